/*
 * Prints the player's hook tables and start-up callbacks to standard output, once, from the
 * behaviour's first update. Each function or data address goes through ImageOffset, which turns it
 * into a distance from the start of its image, so the output does not depend on where the image
 * was loaded. The loop hooks come first, then the camera hooks, then the start-up lists, and the
 * output is flushed at the end. Update runs only after RegisterHookTableImage has made the class
 * known to the managed runtime.
 */
#include "Tests/Classes/HookTable/HookTableProbe.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <utility>

#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"

namespace DerozHookTable
{
namespace
{
// The offset of a function or a static object in its image, or 0 for null
// and for an address outside every image (a heap block). An image other than
// the program's own (an engine built as a shared library) adds its path.
uintmax_t ImageOffset(const void* const address, const char** const image)
{
    // dladdr returns 0 when no loaded image contains the address. Both early cases leave *image
    // untouched, so callers set it to an empty string beforehand.
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0)
        return 0;
    // The program's own image is the one that holds this very function. Load addresses are
    // compared because two loaded images cannot share one, whereas a path can be spelled in
    // several ways.
    Dl_info own{};
    const bool ownImage =
        dladdr(reinterpret_cast<const void*>(&ImageOffset), &own) != 0 && own.dli_fbase == info.dli_fbase;
    *image = ownImage || info.dli_fname == nullptr ? "" : info.dli_fname;
    // With an image loaded at 0x100000000, a function at 0x100004a20 gives 0x4a20. The image's
    // header sits at offset 0, which leaves 0 free to mean that there is no offset.
    return static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase));
}

// Prints "0x<offset>", with "@<image>" for an image not the program's own.
void PrintOffset(const uintmax_t offset, const char* const image)
{
    // The image must not be null: its first character decides whether the "@" is printed. An
    // offset of 0x4a20 prints as "0x4a20" for an empty image and as "0x4a20@" plus the path
    // otherwise.
    std::printf("0x%jx%s%s", offset, *image != '\0' ? "@" : "", image);
}

// A template, because slots differ in their function types. The cast to a plain address, which
// dladdr needs, is made here once for all of them.
template <typename Function>
void PrintSlot(const char* const table, const char* const slot, const Function function)
{
    // An unfilled slot still gets a line, so every slot appears in the output and a missing line
    // cannot be mistaken for an empty slot.
    if (function == nullptr)
    {
        std::printf("HookTable %s.%s empty\n", table, slot);
        return;
    }
    // Stays empty if ImageOffset returns early, which PrintOffset relies on.
    const char* image = "";
    const uintmax_t offset = ImageOffset(reinterpret_cast<const void*>(function), &image);
    std::printf("HookTable %s.%s ", table, slot);
    PrintOffset(offset, image);
    std::printf("\n");
}

// The slot's name is used both as text and as the member to read, so the printed name cannot
// differ from the field.
#define DEROZ_HOOK_SLOT(table, hooks, slot) PrintSlot(table, #slot, hooks.slot)

// A slot added to a table without a line here fails the build.
static_assert(sizeof(PlayerLoopHooks) == 64 * sizeof(void (*)()));
// The check compares sizes and so relies on each slot being one function pointer wide. When a slot
// is added, the number here and the list of print lines have to grow together.
static_assert(sizeof(CameraRenderHooks) == 8 * sizeof(void (*)()));

// Reads the live table through a reference, so the output shows the slots as they are at the
// moment of the call. A hook installed after the first update is not seen.
void PrintPlayerLoopHooks()
{
    const char* const table = "PlayerLoopHooks";
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    DEROZ_HOOK_SLOT(table, hooks, cloudServicesUpdate);
    DEROZ_HOOK_SLOT(table, hooks, textRenderingUpdate);
    DEROZ_HOOK_SLOT(table, hooks, canvasUpdate);
    DEROZ_HOOK_SLOT(table, hooks, directorPreFixed);
    DEROZ_HOOK_SLOT(table, hooks, directorFixedBegin);
    DEROZ_HOOK_SLOT(table, hooks, physicsFirstFixedStep);
    DEROZ_HOOK_SLOT(table, hooks, directorAfterFixedBehaviours);
    DEROZ_HOOK_SLOT(table, hooks, physicsFixedSimulate);
    DEROZ_HOOK_SLOT(table, hooks, physics2DFixedSimulate);
    DEROZ_HOOK_SLOT(table, hooks, directorFixedEnd);
    DEROZ_HOOK_SLOT(table, hooks, physicsAfterFixedSteps);
    DEROZ_HOOK_SLOT(table, hooks, physics2DAfterFixedSteps);
    DEROZ_HOOK_SLOT(table, hooks, guiEventProcessing);
    DEROZ_HOOK_SLOT(table, hooks, windUpdate);
    DEROZ_HOOK_SLOT(table, hooks, directorAfterUpdate);
    DEROZ_HOOK_SLOT(table, hooks, directorPreAnimation);
    DEROZ_HOOK_SLOT(table, hooks, directorPostAnimation);
    DEROZ_HOOK_SLOT(table, hooks, particlesPreLate);
    DEROZ_HOOK_SLOT(table, hooks, directorAfterLateUpdate);
    DEROZ_HOOK_SLOT(table, hooks, canvasLateUpdateA);
    DEROZ_HOOK_SLOT(table, hooks, canvasLateUpdateB);
    DEROZ_HOOK_SLOT(table, hooks, physicsFrameSync);
    DEROZ_HOOK_SLOT(table, hooks, particlesAfterAudio);
    DEROZ_HOOK_SLOT(table, hooks, giUpdate);
    DEROZ_HOOK_SLOT(table, hooks, directorAfterAudio);
    DEROZ_HOOK_SLOT(table, hooks, canvasBeforeJobStep);
    DEROZ_HOOK_SLOT(table, hooks, canvasAfterJobStep);
    DEROZ_HOOK_SLOT(table, hooks, canvasRenderDisplay);
    DEROZ_HOOK_SLOT(table, hooks, guiRenderDisplay);
    DEROZ_HOOK_SLOT(table, hooks, startupOverlays);
    DEROZ_HOOK_SLOT(table, hooks, audioFixedUpdate);
    DEROZ_HOOK_SLOT(table, hooks, audioUpdate);
    DEROZ_HOOK_SLOT(table, hooks, audioEndOfFrame);
    DEROZ_HOOK_SLOT(table, hooks, setAsyncUploadSettings);
    DEROZ_HOOK_SLOT(table, hooks, updateAssetBundleStreamLoaders);
    DEROZ_HOOK_SLOT(table, hooks, rendererSceneFrameStart);
    DEROZ_HOOK_SLOT(table, hooks, updateTemporaryRenderTextures);
    DEROZ_HOOK_SLOT(table, hooks, runPlatformCallbacks);
    DEROZ_HOOK_SLOT(table, hooks, sendMouseEvents);
    DEROZ_HOOK_SLOT(table, hooks, updateNetworkManagers);
    DEROZ_HOOK_SLOT(table, hooks, updateProceduralMaterials);
    DEROZ_HOOK_SLOT(table, hooks, updateAllRenderers);
    DEROZ_HOOK_SLOT(table, hooks, prepareSkinning);
    DEROZ_HOOK_SLOT(table, hooks, deliverScriptMessages);
    DEROZ_HOOK_SLOT(table, hooks, deliverGameServiceResult);
    DEROZ_HOOK_SLOT(table, hooks, runPendingFinalizers);
    DEROZ_HOOK_SLOT(table, hooks, shaderPropertySheetMaintenance);
    DEROZ_HOOK_SLOT(table, hooks, targetFrameRateChanged);
    DEROZ_HOOK_SLOT(table, hooks, isDeviceValidState);
    DEROZ_HOOK_SLOT(table, hooks, handleInvalidDeviceState);
    DEROZ_HOOK_SLOT(table, hooks, prepareCamerasForFrame);
    DEROZ_HOOK_SLOT(table, hooks, setBackBufferTarget);
    DEROZ_HOOK_SLOT(table, hooks, beginDeviceFrame);
    DEROZ_HOOK_SLOT(table, hooks, getDisplayCount);
    DEROZ_HOOK_SLOT(table, hooks, setActiveDisplay);
    DEROZ_HOOK_SLOT(table, hooks, renderDisplayCameras);
    DEROZ_HOOK_SLOT(table, hooks, getSRGBWrite);
    DEROZ_HOOK_SLOT(table, hooks, setSRGBWrite);
    DEROZ_HOOK_SLOT(table, hooks, flushPendingReleases);
    DEROZ_HOOK_SLOT(table, hooks, endDeviceFrame);
    DEROZ_HOOK_SLOT(table, hooks, setInvertProjection);
    DEROZ_HOOK_SLOT(table, hooks, presentFrame);
    DEROZ_HOOK_SLOT(table, hooks, beginDynamicVBOFrame);
    DEROZ_HOOK_SLOT(table, hooks, resetDeviceFrameStats);
}

// Works as the loop table's printer does, with the table's name in front of each slot to keep the
// two sets of lines apart.
void PrintCameraRenderHooks()
{
    const char* const table = "CameraRenderHooks";
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    DEROZ_HOOK_SLOT(table, hooks, updateQueuedRenderers);
    DEROZ_HOOK_SLOT(table, hooks, calculateLODData);
    DEROZ_HOOK_SLOT(table, hooks, prepareShadowCulling);
    DEROZ_HOOK_SLOT(table, hooks, prepareStandaloneRender);
    DEROZ_HOOK_SLOT(table, hooks, getSkyboxMaterial);
    DEROZ_HOOK_SLOT(table, hooks, removeLODCameraState);
    DEROZ_HOOK_SLOT(table, hooks, updateRealtimeGI);
    DEROZ_HOOK_SLOT(table, hooks, updateRealtimeReflectionProbes);
}

#undef DEROZ_HOOK_SLOT
// Prints " <field>=0x<offset>[@<image>]", or the field with "none" for null and
// "heap" for an address outside every image.
void PrintAddress(const char* const field, const void* const address)
{
    const char* image = "";
    const uintmax_t offset = ImageOffset(address, &image);
    // An offset of 0 stands for two cases, which the address itself then separates: null prints
    // "none", anything else prints "heap".
    if (offset != 0)
    {
        std::printf(" %s=", field);
        PrintOffset(offset, image);
    }
    else
        std::printf(" %s=%s", field, address == nullptr ? "none" : "heap");
}

// The init/cleanup table as the init pass left it (sorted by order, then the
// entries registered later; the cleanup pass runs it backwards), then the
// module life-cycle lists in call order.
void PrintStartUpOrder()
{
    // The printed index is the entry's position in the table; the order value it was registered
    // with is printed beside it, so both can be compared.
    for (int i = 0; i < GetInitCleanupCallbackCount(); ++i)
    {
        const InitCleanupCallbackInfo entry = GetInitCleanupCallback(i);
        std::printf("StartUpOrder InitCleanup.%d order=%d", i, entry.order);
        PrintAddress("init", reinterpret_cast<const void*>(entry.init));
        PrintAddress("cleanup", reinterpret_cast<const void*>(entry.cleanup));
        // The user data can be null, a static object or a heap block. A heap address changes from
        // run to run, so only the word is printed for it.
        PrintAddress("data", entry.userData);
        std::printf("\n");
    }
    const ModuleLifecycleCallbacks& modules = ModuleLifecycleCallbacks::Get();
    // Holds pointers, so the registered lists are read in place and not copied. The names become
    // part of the output lines.
    const std::pair<const char*, const CallbackArray<ModuleLifecycleCallbacks::Callback>*> lists[] = {
        {"initialize", &modules.initialize},
        {"postInitialize", &modules.postInitialize},
        {"cleanup", &modules.cleanup},
        {"afterStaticInitialize", &modules.afterStaticInitialize},
    };
    for (const auto& [name, list] : lists)
    {
        // A list with nothing registered prints no line at all, unlike an empty hook slot.
        for (uint32_t i = 0; i < list->GetNumRegistered(); ++i)
        {
            std::printf("StartUpOrder ModuleLifecycle.%s.%u", name, i);
            PrintAddress("call", reinterpret_cast<const void*>(list->GetCallback(i)));
            std::printf("\n");
        }
    }
}
} // namespace

void HookTableProbe::Update()
{
    // Update is called again on later frames; the flag belongs to the instance, so each probe
    // object prints one full set.
    if (m_Printed)
        return;
    m_Printed = true;
    PrintPlayerLoopHooks();
    PrintCameraRenderHooks();
    PrintStartUpOrder();
    // Output to a pipe or a file is normally buffered in blocks; without the flush the lines could
    // stay in the buffer, and be lost if the process ended abnormally.
    std::fflush(stdout);
}

// The static flag makes repeated calls harmless: the image and its class are created on the first
// call and later calls return at once.
void RegisterHookTableImage()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ManagedImage* const image = ManagedImageCreate("DerozHookTable", "DerozHookTable.dll");
    // The parent makes the class a behaviour, and the method is registered under the name "Update"
    // so that it can be found by that name. A new field or method of the probe needs its own entry
    // in this chain.
    RegisterManagedClass<HookTableProbe>(image, "", "HookTableProbe")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(HookTableProbe, m_Printed), kFieldAttributePrivate)
        .Method<&HookTableProbe::Update>("Update");
}
} // namespace DerozHookTable
