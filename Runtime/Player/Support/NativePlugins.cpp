/*
 * Broadcasts graphics-device events, remembers the device type last announced, and walks a
 * constant plug-in table for device, render and audio calls. The table pointer is null and its
 * count 0, so the count must bound every access before the table is indexed. Render events also
 * depend on the device hooks, which are replaced as one set.
 */
#include "Runtime/Player/Support/NativePlugins.h"

#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"

namespace
{
struct NativePluginRecord
{
    void (*deviceEvent)(void* device, int deviceType, int eventType);
    void (*renderEvent)(int eventID);
    int (*audioEffectDefinitions)(void*** definitions);
};

// No plug-in is ever added: an empty table.
constexpr int kNativePluginCount = 0;
constexpr NativePluginRecord* kNativePlugins = nullptr;

// The null renderer until a device announces itself.
constexpr int kNoDeviceType = 4;
int gLastDeviceType = kNoDeviceType;
PluginEventDeviceHooks gDeviceHooks{};
} // namespace

void SetPluginEventDeviceHooks(const PluginEventDeviceHooks& hooks)
{
    gDeviceHooks = hooks;
}

void GfxDeviceEvent(void* const device, const int deviceType, const int eventType)
{
    // Stored before the listeners run, so one that asks for the current type already gets the new
    // one. A shutdown event leaves the type unchanged.
    if (eventType == kGfxDeviceEventInitialize)
        gLastDeviceType = deviceType;
    EngineCallbackRegistry::Get().deviceEvent.Invoke(eventType, deviceType);
    for (int index = 0; index < kNativePluginCount; ++index)
    {
        if (kNativePlugins[index].deviceEvent != nullptr)
            kNativePlugins[index].deviceEvent(device, deviceType, eventType);
    }
}

void IssuePluginEvent(const int eventID)
{
    // Until hooks are installed this pointer is null and the event is dropped. The begin and end
    // hooks are called unchecked, so a set must supply all three.
    if (gDeviceHooks.isDeviceAvailable == nullptr || !gDeviceHooks.isDeviceAvailable())
        return;
    for (int index = 0; index < kNativePluginCount; ++index)
    {
        if (kNativePlugins[index].renderEvent == nullptr)
            continue;
        gDeviceHooks.beginPluginEvent();
        kNativePlugins[index].renderEvent(eventID);
        gDeviceHooks.endPluginEvent();
    }
}

int GetNativePluginCount()
{
    return kNativePluginCount;
}

int GetNativePluginAudioEffects(const int pluginIndex, void*** const definitions)
{
    if (pluginIndex < 0 || pluginIndex >= kNativePluginCount ||
        kNativePlugins[pluginIndex].audioEffectDefinitions == nullptr)
        return 0;
    return kNativePlugins[pluginIndex].audioEffectDefinitions(definitions);
}

int GetLastAnnouncedDeviceType()
{
    return gLastDeviceType;
}

void ResetLastAnnouncedDeviceType()
{
    gLastDeviceType = kNoDeviceType;
}
