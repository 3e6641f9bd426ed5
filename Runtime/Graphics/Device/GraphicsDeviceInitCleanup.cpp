/*
 * Connects the device layer to start-up, shutdown and the player's support code through function
 * pointers. RegisterGraphicsDeviceInitCleanup hands over the set-up and teardown callbacks for the
 * plug-in interface map and the property name table, then the hooks through which plug-in events
 * reach the backend device and script property names reach the name table.
 */
#include "Runtime/Graphics/Device/GraphicsDeviceInitCleanup.h"

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/PluginInterfaceRegistry.h"
#include "Runtime/Player/Support/NativePlugins.h"
#include "Runtime/Player/Support/ShaderPropertyID.h"

namespace
{
void InitializePropertyNameTable(void*)
{
    FastPropertyName::InitializeNameTable();
}

void CleanupPropertyNameTable(void*)
{
    FastPropertyName::CleanupNameTable();
}

// Plug-in code runs where the real device does: on the render thread when a
// client stands in front of a backend.
void BeginPluginEventOnDevice()
{
    GetBackendGfxDevice().BeforePluginEvent();
}

void EndPluginEventOnDevice()
{
    GetBackendGfxDevice().AfterPluginEvent();
}

int InternPropertyNameForScripts(const char* const name)
{
    return FastPropertyName::InternName(name);
}
} // namespace

void RegisterGraphicsDeviceInitCleanup()
{
    RegisterInitCleanupCallbacks(&CreatePluginInterfaceMap, &DestroyPluginInterfaceMap, -1, nullptr);
    // Null in the cleanup position: this step has no teardown of its own, while the map and the
    // name table are each paired with one.
    RegisterInitCleanupCallbacks(&RegisterGraphicsPluginInterface, nullptr, 0, nullptr);
    RegisterInitCleanupCallbacks(&InitializePropertyNameTable, &CleanupPropertyNameTable, 0, nullptr);

    SetPluginEventDeviceHooks(
        PluginEventDeviceHooks{&IsGfxDeviceAvailable, &BeginPluginEventOnDevice, &EndPluginEventOnDevice});
    SetShaderPropertyNameHook(&InternPropertyNameForScripts);
}
