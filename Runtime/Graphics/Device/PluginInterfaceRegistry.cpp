/*
 * Keeps two independent tables for native plug-ins: a map from identifiers to interface pointers,
 * and a fixed array of render-event callbacks. Plug-ins reach the map through the function
 * pointers of the registry record, and the engine publishes its graphics interface there the same
 * way. The map has to be created before anything is added, whereas the callback array is ready
 * from the start.
 */
#include "Runtime/Graphics/Device/PluginInterfaceRegistry.h"

#include <functional>
#include <map>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Player/Support/NativePlugins.h"

namespace
{
using PluginInterfaceMap =
    std::map<PluginInterfaceGUID, void*, std::less<PluginInterfaceGUID>,
             STLLabelAllocator<std::pair<const PluginInterfaceGUID, void*>, MemoryLabel::Permanent>>;

// Null before creation and after destruction. In both states lookups return null and additions are
// dropped silently.
PluginInterfaceMap* gPluginInterfaceMap = nullptr;

void* FindPluginInterface(const PluginInterfaceGUID guid)
{
    if (gPluginInterfaceMap == nullptr)
        return nullptr;
    const PluginInterfaceMap::const_iterator found = gPluginInterfaceMap->find(guid);
    return found != gPluginInterfaceMap->end() ? found->second : nullptr;
}

void AddPluginInterface(const PluginInterfaceGUID guid, void* const pluginInterface)
{
    // emplace leaves an existing entry alone, so a second interface under the same identifier is
    // ignored.
    if (gPluginInterfaceMap != nullptr)
        gPluginInterfaceMap->emplace(guid, pluginInterface);
}

PluginInterfaceRegistry gPluginInterfaceRegistry{&FindPluginInterface, &AddPluginInterface};

uint32_t CurrentGfxRendererKind()
{
    // The kind is read on each call, so a plug-in that kept the interface still sees a later
    // device change.
    return static_cast<uint32_t>(GetLastAnnouncedDeviceType());
}

void AddGfxDeviceEventCallback(const GfxDeviceEventCallback callback)
{
    EngineCallbackRegistry::Get().deviceEvent.Register(callback);
}

void RemoveGfxDeviceEventCallback(const GfxDeviceEventCallback callback)
{
    EngineCallbackRegistry::Get().deviceEvent.Unregister(callback);
}

// The registry hands out this object's address, so it needs static storage: plug-ins may hold the
// pointer for as long as they run.
GraphicsPluginInterface gGraphicsPluginInterface{};

// The first gRenderEventCallbackCount entries are in use, without gaps or duplicates; the entries
// behind them are null.
PluginRenderEventCallback gRenderEventCallbacks[kMaxPluginRenderEventCallbacks] = {};
int gRenderEventCallbackCount = 0;
} // namespace

bool RegisterPluginRenderEventCallback(const PluginRenderEventCallback callback)
{
    if (callback == nullptr)
        return false;
    // Testing for a duplicate before testing for space lets a repeated registration succeed even
    // when the table is full.
    if (FindPluginRenderEventCallback(reinterpret_cast<uintptr_t>(callback)) != nullptr)
        return true;
    if (gRenderEventCallbackCount == kMaxPluginRenderEventCallbacks)
        return false;
    gRenderEventCallbacks[gRenderEventCallbackCount++] = callback;
    return true;
}

void UnregisterPluginRenderEventCallback(const PluginRenderEventCallback callback)
{
    for (int i = 0; i < gRenderEventCallbackCount; ++i)
    {
        if (gRenderEventCallbacks[i] != callback)
            continue;
        // The last entry fills the gap, so order is not kept: removing A from A, B, C leaves C, B.
        // When the last entry itself is removed, it is copied onto itself and then cleared.
        gRenderEventCallbacks[i] = gRenderEventCallbacks[--gRenderEventCallbackCount];
        gRenderEventCallbacks[gRenderEventCallbackCount] = nullptr;
        return;
    }
}

PluginRenderEventCallback FindPluginRenderEventCallback(const uint64_t address)
{
    for (int i = 0; i < gRenderEventCallbackCount; ++i)
    {
        // The given address is only compared, never turned into a function pointer. Address 0
        // finds nothing, because null is refused at registration.
        if (reinterpret_cast<uintptr_t>(gRenderEventCallbacks[i]) == address)
            return gRenderEventCallbacks[i];
    }
    return nullptr;
}

PluginInterfaceRegistry& GetPluginInterfaceRegistry()
{
    return gPluginInterfaceRegistry;
}

void CreatePluginInterfaceMap(void*)
{
    if (gPluginInterfaceMap == nullptr)
        gPluginInterfaceMap = NewWithLabel<PluginInterfaceMap>(MemoryLabel::Permanent);
}

void DestroyPluginInterfaceMap(void*)
{
    // This frees the map and its nodes; the interfaces are held as plain pointers and stay with
    // their owners.
    DeleteWithLabel(gPluginInterfaceMap, MemoryLabel::Permanent);
    gPluginInterfaceMap = nullptr;
}

void RegisterGraphicsPluginInterface(void*)
{
    gGraphicsPluginInterface.CurrentRendererKind = &CurrentGfxRendererKind;
    gGraphicsPluginInterface.AddDeviceEventCallback = &AddGfxDeviceEventCallback;
    gGraphicsPluginInterface.RemoveDeviceEventCallback = &RemoveGfxDeviceEventCallback;
    GetPluginInterfaceRegistry().AddInterface(kGraphicsPluginInterfaceGUID, &gGraphicsPluginInterface);
}
