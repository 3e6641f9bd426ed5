#pragma once

#include <cstdint>

// Native rendering plug-ins reach engine services through interfaces keyed
// by 128-bit identifiers. The registry is a record of two functions; the
// engine registers its graphics interface in it at start-up. Registration
// and lookup run on the main thread (start-up, plug-in loading), without locks.

struct PluginInterfaceGUID
{
    uint64_t high;
    uint64_t low;

    bool operator<(const PluginInterfaceGUID& other) const
    {
        return high != other.high ? high < other.high : low < other.low;
    }
    bool operator==(const PluginInterfaceGUID& other) const { return high == other.high && low == other.low; }
};

struct PluginInterfaceRegistry
{
    // The registered interface, or null.
    void* (*FindInterface)(PluginInterfaceGUID guid);
    // An identifier registered earlier keeps its first interface.
    void (*AddInterface)(PluginInterfaceGUID guid, void* pluginInterface);
};

PluginInterfaceRegistry& GetPluginInterfaceRegistry();

// The registry's map: created by an init callback of order -1, before the
// interfaces of order 0 are added, and freed by its cleanup callback.
void CreatePluginInterfaceMap(void* userData);
void DestroyPluginInterfaceMap(void* userData);

// --- The graphics plug-in interface

// Called with the device event (0 initialised, 1 shut down) and the renderer kind.
using GfxDeviceEventCallback = void (*)(int eventType, int rendererKind);

struct GraphicsPluginInterface
{
    // The renderer kind announced by the last device-initialise event; 4
    // (the null renderer) before any.
    uint32_t (*CurrentRendererKind)();
    // Appends to the engine's device-event list (64 entries at most: a full
    // list logs "Callback registration failed. Increase kMaxCallback.").
    void (*AddDeviceEventCallback)(GfxDeviceEventCallback callback);
    // Removes the first entry equal to the callback; absent, nothing changes.
    void (*RemoveDeviceEventCallback)(GfxDeviceEventCallback callback);
};

constexpr PluginInterfaceGUID kGraphicsPluginInterfaceGUID{0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull};

// Fills the interface table and adds it to the registry (an order-0 init callback).
void RegisterGraphicsPluginInterface(void* userData);

// --- Render-event callbacks
// The native functions that recorded command streams may call on the device:
// a stream names a callback by address, and only a registered address is
// called. At most kMaxPluginRenderEventCallbacks; main thread.

using PluginRenderEventCallback = void (*)(int eventData);
constexpr int kMaxPluginRenderEventCallbacks = 64;
// False when the table is full; a registered callback stays registered once.
bool RegisterPluginRenderEventCallback(PluginRenderEventCallback callback);
void UnregisterPluginRenderEventCallback(PluginRenderEventCallback callback);
// The registered callback at the address, else null.
PluginRenderEventCallback FindPluginRenderEventCallback(uint64_t address);
