#pragma once

// The graphics-device event broadcast and the native plug-in table. Nothing
// in this engine adds a plug-in, so the table stays empty; the broadcast then
// reaches the engine's own device-event listeners only.

// Graphics-device events.
enum GfxDeviceEventType : int
{
    kGfxDeviceEventInitialize = 0,
    kGfxDeviceEventShutdown = 1,
};

// The graphics device's part in plug-in render events, installed by the
// device layer: whether a device exists, and the calls around a plug-in's
// render event.
struct PluginEventDeviceHooks
{
    bool (*isDeviceAvailable)();
    void (*beginPluginEvent)();
    void (*endPluginEvent)();
};
void SetPluginEventDeviceHooks(const PluginEventDeviceHooks& hooks);

// Remembers the type of a device that announces itself (event 0), runs the
// engine's device-event listeners (which native plug-ins join through the
// graphics plug-in interface), then every plug-in's device-event function.
void GfxDeviceEvent(void* device, int deviceType, int eventType);
// For each plug-in with a render-event function, while a device exists.
void IssuePluginEvent(int eventID);
int GetNativePluginCount();
// The audio-effect definitions of a plug-in; their count (0 for none).
int GetNativePluginAudioEffects(int pluginIndex, void*** definitions);
// The device type last announced by an initialise event; 4 (the null
// renderer) before any. Native plug-ins read it as the current renderer kind.
int GetLastAnnouncedDeviceType();
// Test support: back to 4, as at process start.
void ResetLastAnnouncedDeviceType();
