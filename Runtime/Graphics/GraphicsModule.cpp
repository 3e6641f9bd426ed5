/*
 * Connects the graphics subsystem to the engine layers below it, which reach it through registered
 * callbacks and hook tables. RegisterGraphicsServices comes first and sets up init/cleanup
 * entries, device factories and the render-thread hooks. InstallGraphicsPlayerHooks then fills the
 * entries used by preloading, loading, player settings, screenshots, the player life cycle and
 * level resets, and RemoveGraphicsPlayerHooks takes them out at shutdown. The small functions at
 * the top are mostly the targets of those entries, and several test for a device, pool or settings
 * object because a hook may run while none exists. The last two functions supply the class and
 * internal-call lists.
 */
#include "Runtime/Graphics/GraphicsModule.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceFactoryGLES.h"
#include "Runtime/Graphics/Backends/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraBindings.h"
#include "Runtime/Graphics/Cameras/CameraEffectBindings.h"
#include "Runtime/Graphics/Cameras/CameraInitCleanup.h"
#include "Runtime/Graphics/Cameras/CameraServices.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGroupBindings.h"
#include "Runtime/Graphics/Cameras/GUILayer.h"
#include "Runtime/Graphics/Cameras/LensFlares/Flare.h"
#include "Runtime/Graphics/Cameras/LensFlares/FlareLayer.h"
#include "Runtime/Graphics/Cameras/RenderTargetServices.h"
#include "Runtime/Graphics/Cameras/Skybox.h"
#include "Runtime/Graphics/Cameras/SupersizedCapture.h"
#include "Runtime/Graphics/Cameras/WindZone/WindZone.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Device/GraphicsDeviceInitCleanup.h"
#include "Runtime/Graphics/Device/GraphicsSurvey.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/LOD/LODCullingHooks.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Lighting/LightProbes.h"
#include "Runtime/Graphics/Lighting/RenderSettings.h"
#include "Runtime/Graphics/Meshes/BillboardShaderParams.h"
#include "Runtime/Graphics/Meshes/GenericDynamicVBO.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshBindings.h"
#include "Runtime/Graphics/Meshes/Renderers/LightmapSettings.h"
#include "Runtime/Graphics/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererBindings.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererServices.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/TrailRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/MaterialBindings.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderBindings.h"
#include "Runtime/Graphics/Shaders/ShaderInitCleanup.h"
#include "Runtime/Graphics/Shaders/ShaderProgram.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderVariantCollection.h"
#include "Runtime/Graphics/Shaders/SystemInfoGraphicsBindings.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteBindings.h"
#include "Runtime/Graphics/Sprites/SpriteOutlineTracer.h"
#include "Runtime/Graphics/Textures/AsyncTextureUploader.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Image/PngEncoder.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Graphics/Textures/TextureBindings.h"
#include "Runtime/Objects/Registration/ClassRegistrationList.h"
#include "Runtime/Player/Levels/LevelTransition.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Screenshot/ScreenshotCapture.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Serialize/Preload/LoadOperation.h"
#include "Runtime/Serialize/Preload/PreloadManager.h"

namespace
{
// A null sub-program is accepted and gives a null program, so the query can be asked about an
// empty slot.
GpuProgram* GpuProgramOfSubProgram(ShaderSubProgram* const subProgram)
{
    return subProgram != nullptr ? subProgram->GetGpuProgram() : nullptr;
}
// A sub-program runs in the stage of the slot it is set in.
const GfxSubProgramQuery kGfxSubProgramQuery{&GpuProgramOfSubProgram, nullptr};

// Property sheets travel to the render thread as their flat copy; the
// rebuilt sheet views the stream's bytes while the command runs.
ShaderPropertySheet* ReadTravellingSheet(const uint8_t* const bytes, const size_t size)
{
    // The first label is the one the block is allocated under, and every delete of the sheet has
    // to name the same one. The second is the constructor's own argument.
    ShaderPropertySheet* const sheet =
        NewWithLabel<ShaderPropertySheet>(MemoryLabel::GfxThread, MemoryLabel::GfxThread);
    // ReadFlat takes a non-const pointer, hence the cast. The buffer has to outlive the returned
    // sheet, because the sheet keeps looking into it.
    if (sheet->ReadFlat(const_cast<uint8_t*>(bytes), size))
        return sheet;
    // When ReadFlat refuses the bytes, the sheet is freed here and the caller gets null with
    // nothing to destroy. On success the caller owns the sheet and gives it back through
    // DestroyTravellingSheet.
    DeleteWithLabel(sheet, MemoryLabel::GfxThread);
    return nullptr;
}
// Frees under GfxThread, the label ReadTravellingSheet allocated with; the two must change
// together.
void DestroyTravellingSheet(ShaderPropertySheet* const sheet)
{
    DeleteWithLabel(sheet, MemoryLabel::GfxThread);
}
// Gives the byte count a stream has to reserve before WriteTravellingSheet runs on the same sheet.
// The sheet must not change between the two calls, or the reserved space and the written data
// could differ.
size_t TravellingSheetSize(const ShaderPropertySheet& sheet)
{
    return sheet.GetFlatSize();
}
// No capacity is passed along, so the destination must already hold at least TravellingSheetSize
// bytes for this sheet.
void WriteTravellingSheet(const ShaderPropertySheet& sheet, void* const bytes)
{
    sheet.WriteFlat(bytes);
}
// The entries are positional and must follow the member order of GfxPropertySheetHooks; the third
// one stays unset.
const GfxPropertySheetHooks kGfxPropertySheetHooks{&ReadTravellingSheet, &DestroyTravellingSheet, nullptr,
                                                   &TravellingSheetSize, &WriteTravellingSheet};

// Each integration step of the loading thread's operations moves the
// streamed texture uploads on, as the frame does.
void PrepareIntegrationStep(bool)
{
    // Without quality settings there is no time slice or buffer size to work with, so the step
    // does nothing.
    const QualitySettings* const quality = GetQualitySettingsPtr();
    if (quality == nullptr)
        return;
    // The level is looked up again on each step, so a change of quality level during a load takes
    // effect from the next step.
    const QualitySetting& current = quality->GetCurrent();
    ProcessAsyncTextureUploadsWithSettings(current.asyncUploadTimeSlice, current.asyncUploadBufferSize);
}

// The graphics steps of the reset after a level load.
void ReleaseUnusedTemporaryRenderTextures()
{
    // The pool may not exist, in which case there is nothing to release.
    if (TempRenderTexturePool* const pool = GetTempRenderTexturePool())
        pool->ReleaseStale(0);
}

// The device is fetched only after the availability test, so a level reset that runs without a
// device passes through quietly.
void InvalidateGraphicsState()
{
    if (IsGfxDeviceAvailable())
        GetGfxDevice().InvalidateState();
}

// The reset asks for the current level (-1) without forcing; the quality
// settings have no other level to switch to here.
void ApplyCurrentQualitySettings(const int level, bool)
{
    // Only a negative level applies the settings. A call with level 2, for example, is ignored, as
    // is the second argument whatever its value.
    QualitySettings* const quality = GetQualitySettingsPtr();
    if (quality != nullptr && level < 0)
        quality->ApplySettings();
}

// Installs or clears the three graphics entries of the level transition hooks.
// InstallGraphicsPlayerHooks passes true and RemoveGraphicsPlayerHooks passes false, so one list
// of entries serves both directions.
void SetLevelResetGraphicsHooks(const bool installed)
{
    // The current set is copied, changed and written back, which keeps the entries that other
    // subsystems have put there.
    LevelTransitionHooks hooks = GetLevelTransitionHooks();
    hooks.releaseUnusedTemporaryRenderTextures = installed ? &ReleaseUnusedTemporaryRenderTextures : nullptr;
    hooks.invalidateGraphicsState = installed ? &InvalidateGraphicsState : nullptr;
    hooks.applyQualitySettings = installed ? &ApplyCurrentQualitySettings : nullptr;
    SetLevelTransitionHooks(hooks);
}

// The capabilities are read only when a device exists; without one the answer is false.
bool DeviceSupportsSRGB()
{
    return IsGfxDeviceAvailable() && GetGraphicsCaps().hasSRGBReadWrite;
}

// Reads a width by height block starting at (0, 0). It returns false when there is no device or
// the capture fails, and without a device the buffer is left untouched.
bool ReadDeviceFrame(const int width, const int height, uint8_t* rgba)
{
    return IsGfxDeviceAvailable() && GetGfxDevice().CaptureScreenshot(0, 0, width, height, rgba);
}

// Sink for EncodePNG: the untyped pointer must be the dynamic_array that EncodeScreenshotPNG
// passes in. Bytes go after whatever the array already holds.
bool AppendPngBytes(void* sink, const uint8_t* bytes, const size_t count)
{
    dynamic_array<uint8_t>& output = *static_cast<dynamic_array<uint8_t>*>(sink);
    const size_t needed = output.size() + count;
    // Grows by at least half the capacity, so many small chunks don't each cause a reallocation.
    // With capacity 100 and 110 bytes needed it reserves 150; with 190 needed it reserves exactly
    // 190.
    if (needed > output.capacity())
        output.reserve(needed > output.capacity() * 3 / 2 ? needed : output.capacity() * 3 / 2);
    output.insert(output.end(), bytes, bytes + count);
    // Appending reports no failure of its own, so it never asks the encoder to stop.
    return true;
}

// The source is tightly packed RGB, so a row is width * 3 bytes; 100 pixels make a stride of 300
// with no padding. The output is not cleared first, so a caller that wants only the PNG must pass
// an empty array.
bool EncodeScreenshotPNG(const uint8_t* rgb, const int width, const int height, dynamic_array<uint8_t>& output)
{
    return EncodePNG(rgb, width, height, width * 3, TextureFormat::RGB24, &output, &AppendPngBytes);
}
} // namespace

void RegisterGraphicsServices()
{
    // These calls only register; the objects behind the init/cleanup entries are created later,
    // when the registered callbacks run.
    RegisterGraphicsDeviceInitCleanup();
    RegisterShaderInitCleanup();
    RegisterBillboardPropertyNames();
    RegisterRenderTargetServices();
    RegisterCameraServices();
    RegisterRendererServices();
    RegisterAsyncTextureUploaderInitCleanup();
    RegisterSpriteOutlineTracerInitCleanup();
    RegisterLODGroupManagerInitCleanup();
    RegisterCameraInitCleanup();
    // Has to come after RegisterCameraServices, since it writes into the camera render hooks.
    InstallLODCullingHooks();
    GenericDynamicVBO::RegisterFactory();
    GetPlayerLoopHooks().beginDynamicVBOFrame = &GenericDynamicVBO::EndPlayerFrame;
    RegisterGfxDeviceGLES();
    // Metal creation answers "unavailable" unless the platform has a Metal device.
    RegisterGfxDeviceMetal();
    // Supplies the creator of the client device through a function pointer, so the code that asks
    // for one needs no direct dependency on the threaded device.
    RegisterGfxClientDeviceFactory(&CreateGfxDeviceClient);
    // The query and the sheet hooks are handed over by address. Both tables are namespace-scope
    // constants, so the pointers stay valid for the whole run.
    SetGfxSubProgramQuery(&kGfxSubProgramQuery);
    SetGfxPropertySheetHooks(&kGfxPropertySheetHooks);
}

void InstallGraphicsPlayerHooks()
{
    RegisterHardwareSurvey();
    // Preload, load and life cycle hooks are read, changed and written back, because other code
    // may own the remaining entries. The player settings and screenshot hooks below are replaced
    // as whole sets instead.
    PreloadManagerHooks preload = GetPreloadManagerHooks();
    preload.prepareIntegrationStep = &PrepareIntegrationStep;
    SetPreloadManagerHooks(preload);
    GetPlayerLoopHooks().setAsyncUploadSettings = &ProcessAsyncTextureUploadsWithSettings;
    LoadOperationHooks load = GetLoadOperationHooks();
    // The two upload entries belong together: one starts an upload for a loaded object, the other
    // tells the load operation when that upload has finished.
    load.startAsyncUpload = &StartAsyncUploadHandleIfTexture2D;
    load.isAsyncUploadComplete = &IsAsyncUploadHandleDone;
    SetLoadOperationHooks(load);
    SetPlayerSettingsHooks(PlayerSettingsHooks{&IsGfxDeviceAvailable, &DeviceSupportsSRGB, nullptr});
    // Value-initialised, so an entry not assigned below is null rather than garbage.
    ScreenshotHooks screenshots{};
    screenshots.readFrame = &ReadDeviceFrame;
    // The three supersized entries form one sequence of begin, render and end, so they should be
    // set and cleared together.
    screenshots.beginSupersizedCapture = &BeginSupersizedCapture;
    screenshots.renderSupersizedFrame = &RenderSupersizedFrame;
    screenshots.endSupersizedCapture = &EndSupersizedCapture;
    screenshots.encodePNG = &EncodeScreenshotPNG;
    SetScreenshotHooks(screenshots);
    PlayerLifecycleHooks lifecycle = GetPlayerLifecycleHooks();
    lifecycle.checkGpuSupport = &CheckGraphicsMinimumVersion;
    SetPlayerLifecycleHooks(lifecycle);
    // Shares its entry list with the removal path, where the same call is made with false.
    SetLevelResetGraphicsHooks(true);
}

void RemoveGraphicsPlayerHooks()
{
    UnregisterHardwareSurvey();
    // Only the graphics entry is cleared; the rest of the set is written back as it was found.
    PreloadManagerHooks preload = GetPreloadManagerHooks();
    preload.prepareIntegrationStep = nullptr;
    SetPreloadManagerHooks(preload);
    LoadOperationHooks load = GetLoadOperationHooks();
    // Both upload entries go at once, so a load can't start an upload whose completion nobody
    // could then report.
    load.startAsyncUpload = nullptr;
    load.isAsyncUploadComplete = nullptr;
    SetLoadOperationHooks(load);
    // Whole default sets are written here, matching the installation, which replaced these two
    // sets completely.
    SetPlayerSettingsHooks(PlayerSettingsHooks{});
    SetScreenshotHooks(ScreenshotHooks{});
    PlayerLifecycleHooks lifecycle = GetPlayerLifecycleHooks();
    lifecycle.checkGpuSupport = nullptr;
    SetPlayerLifecycleHooks(lifecycle);
    SetLevelResetGraphicsHooks(false);
}

void RegisterGraphicsClasses(ClassRegistrationList& list)
{
    // The arguments are the class ID, then the register, initialise, post-initialise and cleanup
    // functions. A null keeps an unused position filled so that a later function lands in the
    // right place, as here between InitializeClass and CleanupClass.
    list.Add(Mesh::kClassID, &Mesh::RegisterClassInfo, &Mesh::InitializeClass, nullptr, &Mesh::CleanupClass);
    // The one class in this list with a post-initialise step.
    list.Add(Renderer::kClassID, &Renderer::RegisterClassInfo, &Renderer::InitializeClass,
             &Renderer::PostInitializeClass, &Renderer::CleanupClass);
    list.Add(TrailRenderer::kClassID, &TrailRenderer::RegisterClassInfo, &TrailRenderer::InitializeClass, nullptr,
             &TrailRenderer::CleanupClass);
    list.Add(LineRenderer::kClassID, &LineRenderer::RegisterClassInfo, &LineRenderer::InitializeClass, nullptr,
             &LineRenderer::CleanupClass);
    list.Add(GUILayer::kClassID, &GUILayer::RegisterClassInfo, &GUILayer::InitializeClass, nullptr,
             &GUILayer::CleanupClass);
    list.Add(Texture::kClassID, &Texture::RegisterClassInfo, &Texture::InitializeClass, nullptr,
             &Texture::CleanupClass);
    list.Add(Texture2D::kClassID, &Texture2D::RegisterClassInfo);
    list.Add(RenderTexture::kClassID, &RenderTexture::RegisterClassInfo, &RenderTexture::InitializeClass, nullptr,
             &RenderTexture::CleanupClass);
    list.Add(Shader::kClassID, &Shader::RegisterClassInfo);
    // Needs cleanup but no initialisation, so both middle positions are null.
    list.Add(Deroz::Material::kClassID, &Deroz::Material::RegisterClassInfo, nullptr, nullptr,
             &Deroz::Material::CleanupClass);
    list.Add(Sprite::kClassID, &Sprite::RegisterClassInfo, &Sprite::InitializeClass, nullptr, &Sprite::CleanupClass);
    list.Add(SpriteRenderer::kClassID, &SpriteRenderer::RegisterClassInfo, &SpriteRenderer::InitializeClass, nullptr,
             &SpriteRenderer::CleanupClass);
    list.Add(Camera::kClassID, &Camera::RegisterClassInfo, &Camera::InitializeClass, nullptr, &Camera::CleanupClass);
    list.Add(MeshRenderer::kClassID, &MeshRenderer::RegisterClassInfo, &MeshRenderer::InitializeClass);
    list.Add(Cubemap::kClassID, &Cubemap::RegisterClassInfo);
    list.Add(Texture3D::kClassID, &Texture3D::RegisterClassInfo);
    list.Add(MeshFilter::kClassID, &MeshFilter::RegisterClassInfo, &MeshFilter::InitializeClass);
    list.Add(ScriptMapper::kClassID, &ScriptMapper::RegisterClassInfo);
    list.Add(RenderSettings::kClassID, &RenderSettings::RegisterClassInfo, &RenderSettings::InitializeClass, nullptr,
             &RenderSettings::CleanupClass);
    list.Add(FlareLayer::kClassID, &FlareLayer::RegisterClassInfo);
    // Scene callbacks take the places of initialise and cleanup, so what is registered at class
    // initialisation is unregistered at class cleanup.
    list.Add(LightmapSettings::kClassID, &LightmapSettings::RegisterClassInfo,
             &LightmapSettings::RegisterSceneCallbacks, nullptr, &LightmapSettings::UnregisterSceneCallbacks);
    list.Add(WindZone::kClassID, &WindZone::RegisterClassInfo, &WindZone::InitializeClass, nullptr,
             &WindZone::CleanupClass);
    list.Add(LightProbes::kClassID, &LightProbes::RegisterClassInfo);
    list.Add(Flare::kClassID, &Flare::RegisterClassInfo);
    list.Add(ShaderVariantCollection::kClassID, &ShaderVariantCollection::RegisterClassInfo,
             &ShaderVariantCollection::InitializeClass, nullptr, &ShaderVariantCollection::CleanupClass);
    list.Add(Skybox::kClassID, &Skybox::RegisterClassInfo);
}

void RegisterGraphicsInternalCalls()
{
    // Each call adds the script-facing functions of one area; a new group of graphics bindings
    // needs its own call in this list.
    RegisterCameraBindings();
    RegisterCameraEffectBindings();
    RegisterCullingGroupBindings();
    RegisterMaterialBindings();
    RegisterMeshBindings();
    RegisterRendererBindings();
    RegisterShaderBindings();
    RegisterSpriteBindings();
    RegisterSystemInfoGraphicsBindings();
    RegisterTextureBindings();
}
