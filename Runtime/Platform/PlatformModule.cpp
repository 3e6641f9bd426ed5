/*
 * Joins the platform layer to the player loop and the scripting runtime. Installing sets the frame
 * callback and connects the services; from then on each run of the callback delivers events first
 * and queued messages second.
 */
#include "Runtime/Platform/PlatformModule.h"

#include "Runtime/Platform/AdBindings.h"
#include "Runtime/Platform/GameServiceBindings.h"
#include "Runtime/Platform/InputBindings.h"
#include "Runtime/Platform/KeyboardBindings.h"
#include "Runtime/Platform/NotificationServices.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Platform/PlayerPause.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Platform/SendMessageDelivery.h"
#include "Runtime/Platform/SendMessageQueue.h"
#include "Runtime/Platform/SystemInfoBindings.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"

namespace
{
// The platform's deferred events, then the messages native code posted for
// scripts.
void RunPlatformCallbacks()
{
    // Events go first, so a pause or resume signalled since the last run reaches scripts before
    // the messages queued for them.
    DeliverDeferredPlatformEvents();
    DeliverQueuedMessages(GetSendMessageQueue());
}
} // namespace

void InstallPlatformPlayerHooks()
{
    GetPlayerLoopHooks().runPlatformCallbacks = &RunPlatformCallbacks;
    InstallPlatformServices();
}

void RemovePlatformPlayerHooks()
{
    UninstallPlatformServices();
}

void RegisterPlatformInternalCalls()
{
    RegisterInputBindings();
    RegisterKeyboardBindings();
    RegisterPlayerPrefsBindings();
    RegisterSystemInfoBindings();
    RegisterNotificationBindings();
    RegisterAdBindings();
    RegisterGameServiceBindings();
}
