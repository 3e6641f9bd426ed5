/*
 * Keeps one pending flag for each deferred platform event and turns the flags into script
 * callbacks when the frame delivers them. Mark and signal functions only set flags, so several
 * marks between two deliveries cause one callback. Pause has two routes: an announced one, whose
 * message waits for the delivery, and a direct one, where SetPlayerPaused sends it at once;
 * gPauseSignalled keeps the two from both sending.
 */
#include "Runtime/Platform/PlayerPause.h"

#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Player/Objects/ObjectQueries.h"
#include "Runtime/Player/PlayerInitialization.h"

namespace
{
// The values index the flag array and the callback table, so the first six, 0 to 5, must keep the
// table's order. kWillPause (6) and kWillResume (7) have no table row and are sent as messages
// instead.
enum DeferredPlatformEvent : int
{
    kDisplaysUpdated,
    kBannerWasClicked,
    kBannerWasLoaded,
    kBannerFailedToLoad,
    kInterstitialWasLoaded,
    kInterstitialWasViewed,
    kWillPause,
    kWillResume,
    kDeferredPlatformEventCount,
};

struct DeferredManagedCallback
{
    const char* nameSpace;
    const char* className;
    const char* methodName;
};

// Delivery order of the managed callbacks; indexed by DeferredPlatformEvent.
constexpr DeferredManagedCallback kDeferredManagedCallbacks[] = {
    {"DerozEngine", "Display", "FireDisplaysUpdated"},
    {"DerozEngine.iOS", "ADBannerView", "FireBannerWasClicked"},
    {"DerozEngine.iOS", "ADBannerView", "FireBannerWasLoaded"},
    {"DerozEngine.iOS", "ADBannerView", "FireBannerFailedToLoad"},
    {"DerozEngine.iOS", "ADInterstitialAd", "FireInterstitialWasLoaded"},
    {"DerozEngine.iOS", "ADInterstitialAd", "FireInterstitialWasViewed"},
};

bool gDeferredPlatformEvents[kDeferredPlatformEventCount] = {};
bool gPauseSignalled = false;

void SendApplicationPause(const bool paused)
{
    MessageArgument argument{};
    argument.type = kMessageArgumentBool;
    argument.value.intValue = paused ? 1 : 0;
    SendMessageToEveryone(kOnApplicationPause, argument);
}

// True once when the flag was set.
bool TakeDeferredPlatformEvent(const DeferredPlatformEvent event)
{
    const bool set = gDeferredPlatformEvents[event];
    gDeferredPlatformEvents[event] = false;
    return set;
}
} // namespace

void SetPlayerPaused(const bool paused)
{
    // After PlayerWillPause, SetPlayerPaused(true) sends nothing here and the next delivery sends
    // true. The signal covers one call: a second SetPlayerPaused without a new signal sends its
    // own message.
    if (!gPauseSignalled)
        SendApplicationPause(paused);
    gPauseSignalled = false;
    SetPlayerPause(paused ? kPlayerPaused : kPlayerRunning, true);
    if (GetPlayerLifecycleHooks().writePreferences != nullptr)
        GetPlayerLifecycleHooks().writePreferences();
}

bool IsPlayerPaused()
{
    return GetPlayerPause() == kPlayerPaused;
}

void PlayerWillPause()
{
    gPauseSignalled = true;
    gDeferredPlatformEvents[kWillPause] = true;
}

void PlayerWillResume()
{
    gPauseSignalled = true;
    gDeferredPlatformEvents[kWillResume] = true;
}

void MarkDisplaysUpdated()
{
    gDeferredPlatformEvents[kDisplaysUpdated] = true;
}

void MarkBannerWasClicked()
{
    gDeferredPlatformEvents[kBannerWasClicked] = true;
}

void MarkBannerWasLoaded()
{
    gDeferredPlatformEvents[kBannerWasLoaded] = true;
}

void MarkBannerFailedToLoad()
{
    gDeferredPlatformEvents[kBannerFailedToLoad] = true;
}

void MarkInterstitialWasLoaded()
{
    gDeferredPlatformEvents[kInterstitialWasLoaded] = true;
}

void MarkInterstitialWasViewed()
{
    gDeferredPlatformEvents[kInterstitialWasViewed] = true;
}

void DeliverDeferredPlatformEvents()
{
    for (int event = kDisplaysUpdated; event <= kInterstitialWasViewed; ++event)
    {
        // The flag is cleared before the callback runs, so an event marked again inside its own
        // callback is kept for the next delivery.
        if (!TakeDeferredPlatformEvent(static_cast<DeferredPlatformEvent>(event)))
            continue;
        const DeferredManagedCallback& callback = kDeferredManagedCallbacks[event];
        ScriptingInvocation invocation("DerozEngine.dll", callback.nameSpace, callback.className, callback.methodName);
        if (!invocation.method.IsNull())
            invocation.InvokeChecked();
    }
    // With both flags set, scripts get true and then false, whichever was signalled last.
    if (TakeDeferredPlatformEvent(kWillPause))
        SendApplicationPause(true);
    if (TakeDeferredPlatformEvent(kWillResume))
        SendApplicationPause(false);
}

void ResetDeferredPlatformEvents()
{
    for (bool& flag : gDeferredPlatformEvents)
        flag = false;
    gPauseSignalled = false;
}
