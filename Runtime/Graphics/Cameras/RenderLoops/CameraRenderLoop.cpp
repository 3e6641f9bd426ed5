/*
 * Draws one camera frame from its culled scene. RunCameraRenderLoop hands the cull output to
 * DoRenderLoop, which refreshes the camera's CameraRenderLoop, splits the visible material slots
 * into an opaque and a transparent list and draws them through the loop of the rendering path,
 * with the skybox and the after-opaque filters in between. The CameraRenderLoop carries the shared
 * state: lists, queue range, texture slots, and the cull and pass pointers that are set while
 * DoRenderLoop runs. The other free functions give the camera its depth passes, filter steps and
 * releases outside that loop.
 */
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"

#include <algorithm>

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/CameraSteps.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DepthPass.h"
#include "Runtime/Graphics/Cameras/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/ReplacementPass.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Objects/PPtr/PPtr.h"

namespace
{
constexpr int kLinearColorSpace = 1;
constexpr int kCameraEventAfterImageEffectsOpaqueBegin = 12;
constexpr int kCameraEventAfterImageEffectsOpaqueEnd = 13;
constexpr int kCameraEventImageEffectsBegin = 18;
constexpr int kCameraEventImageEffectsEnd = 19;
constexpr int kRenderPathPrePassLoop = 2;
constexpr int kRenderPathDeferredShadingLoop = 3;
constexpr uint32_t kSetupLeftovers = 2;
constexpr uint32_t kSetupAfterDepthTextures = 18;
constexpr uint32_t kLeftoverForwardSetupFlags = 0x80;

// An ID of 0 and an ID that no longer resolves both end at the default material, so a slot is
// dropped by the caller only when that is null too.
Deroz::Material* ResolveMaterial(const int32_t instanceID)
{
    if (instanceID != 0)
    {
        PPtr<Deroz::Material> reference;
        reference.SetInstanceID(instanceID);
        if (Deroz::Material* const material = reference)
            return material;
    }
    return Deroz::Material::GetDefaultMaterial();
}

// The replacement subshader of the object's tag value; -1: no render object.
// The camera's tag 0 stands for no tag.
int FindReplacementSubShader(const Deroz::Material& material, Shader* const shader, const Shader& replacement,
                             const int32_t tag)
{
    // Camera tag 0 becomes -1, and the material is then not asked for a value: tag 0 passes (-1,
    // -1) on, while tag 7 passes 7 and the material's value for 7.
    const int32_t replacementTag = tag == 0 ? -1 : tag;
    const int32_t value = replacementTag >= 0 ? material.GetTag(replacementTag) : -1;
    return GetReplacementSubShader(shader, replacement, replacementTag, value);
}

// Adds one entry per usable material slot. Distance, mirroring and lightmap indices belong to the
// whole node, so they are worked out once before the loop.
void AddRenderObjects(CameraRenderLoop& loop, const VisibleNode& node, Shader* const replacement,
                      const int32_t replacementTag)
{
    BaseRenderer& renderer = *node.renderer;
    const Vector3f center = node.transform.worldAABB.m_Center;
    const float viewZ = loop.worldToCamera.MultiplyPoint3(center).z;
    // Both modes give larger values to nearer objects. Along the view axis, z is negative in front
    // of the camera, so -2 beats -10; otherwise the squared distance is negated, so 3 units away
    // gives -9 and 10 units gives -100.
    float sortDistance = loop.sortAlongViewAxis ? viewZ : -SqrMagnitude(center - loop.cameraPosition);
    // A positive fudge lowers the value, which makes the object sort as if it were farther away.
    sortDistance -= renderer.GetSortingFudge();
    const uint16_t mirrored =
        (node.transform.transformType & kTransformTypeOddNegativeScale) != 0 ? kSubShaderOddNegativeScale : uint16_t(0);
    // Static index 3 with dynamic index 1 packs to 0x00010003.
    const uint32_t lightmapIndices =
        uint32_t(renderer.GetLightmapIndex()) | (uint32_t(renderer.GetLightmapIndexDynamic()) << 16);

    const int count = renderer.GetMaterialCount();
    for (int slot = 0; slot < count; ++slot)
    {
        Deroz::Material* const material = ResolveMaterial(renderer.GetMaterial(slot));
        if (material == nullptr)
            continue;
        Shader* const ownShader = material->GetShader();
        int subShader = kSubShaderUnset;
        // The queue picks the list at the end of the loop body: 2500 still goes to the opaque
        // list, 2501 to the transparent one.
        int queue = material->GetActualRenderQueue();
        Shader* shader = ownShader;
        if (replacement != nullptr)
        {
            // With a replacement shader the subshader is fixed here. A slot without a match, or
            // with an index past the replacement's subshaders, produces no entry at all, so the
            // object's other slots can still be drawn.
            subShader = FindReplacementSubShader(*material, ownShader, *replacement, replacementTag);
            if (subShader < 0 || replacement->GetRuntimeShader() == nullptr ||
                subShader >= replacement->GetRuntimeShader()->GetSubShaderCount())
                continue;
            // A negative custom queue means the material sets none itself; the replacement
            // subshader's queue then decides the list. Otherwise the queue read above stays.
            if (material->GetCustomRenderQueue() < 0)
                queue = replacement->GetRuntimeShader()->GetSubShaderQueue(subShader);
            shader = replacement;
        }

        RenderObjectEntry entry;
        entry.material = material;
        entry.queue = int16_t(queue);
        entry.subsetIndex = uint16_t(renderer.GetSubsetIndex(slot));
        // Subshader 2 on a mirrored node gives 0x8002. Without a replacement the index bits stay
        // at 0x7FFF, so a mirrored node gives 0xFFFF, and readers must mask before comparing.
        entry.subShaderWord = uint16_t(subShader) | mirrored;
        entry.materialSlot = uint16_t(slot);
        entry.lightmapIndices = lightmapIndices;
        entry.staticBatchIndex = renderer.GetSharedMeshValueA();
        entry.sortDistance = sortDistance;
        entry.viewDepth = -viewZ;
        // The entry points into the cull results' node array, so that array must not move or
        // shrink until the lists have been drawn.
        entry.node = &node;
        entry.shader = shader;
        entry.sortIndex = uint16_t(renderer.GetSortIndex());
        entry.layeringKey = renderer.GetSortingKey();
        (queue <= kQueueOpaqueLast ? loop.opaqueObjects : loop.transparentObjects).push_back(entry);
    }
}

} // namespace

void RunCameraRenderLoop(Camera& camera, CameraCullOutput& results, ShaderPassContext& context)
{
    // This may be null: DoRenderLoop then builds no objects but still runs the skybox and filter
    // steps.
    CullResults* const scene = results.sceneResults;
    DoRenderLoop(camera.GetRenderLoop(), camera.GetRenderingPath(), scene, results.replacementShader,
                 results.replacementTag, context);
}

void PrepareCameraImageFilters(Camera& camera, const bool needsIntermediate, const bool hdr, const int antiAliasing)
{
    camera.GetRenderLoop().imageFilters.Prepare(needsIntermediate, hdr, antiAliasing);
}

void RenderCameraImageFilters(Camera& camera, RenderTexture* const target)
{
    camera.GetRenderLoop().RenderImageFilters(target, false);
}

void RenderCameraDepthPass(CameraCullOutput& results, ShaderPassContext& context)
{
    if (results.sceneResults == nullptr)
        return;
    // Tag 0 turns into -1 here just as in DoRenderLoop, so that the depth pass sees one convention
    // for "no tag" from both callers.
    const DepthPassReplacement replacement = {results.replacementShader,
                                              results.replacementTag == 0 ? -1 : results.replacementTag};
    DepthPass::RenderNodes(results.sceneResults->visibleNodes, replacement, false, context);
}

void RenderCameraDepthNormalsPass(CameraCullOutput& results, Shader* const shader, ShaderPassContext& context)
{
    if (results.sceneResults != nullptr && shader != nullptr)
        ReplacementPass::RenderNodes(results.sceneResults->visibleNodes, *shader, "RenderType", context);
}

void ReleaseCameraRenderLoopTemporaries(Camera& camera)
{
    // The peek comes first so that a camera without a render loop returns here without
    // GetRenderLoop being called.
    if (camera.PeekRenderLoop() != nullptr)
        camera.GetRenderLoop().ReleaseTemporaries();
}

void ReleaseCameraShadowMapTemporaries(Camera& camera)
{
    if (camera.PeekRenderLoop() != nullptr)
        camera.GetRenderLoop().shadowCache.ReleaseAll();
}

bool CameraHasImageFilters(const Camera& camera)
{
    return camera.PeekRenderLoop() != nullptr && camera.PeekRenderLoop()->imageFilters.HasFilters();
}

RenderTexture* GetCameraImageFilterActiveTarget(const Camera& camera)
{
    return camera.PeekRenderLoop() != nullptr ? camera.PeekRenderLoop()->imageFilters.GetActiveTarget() : nullptr;
}

RenderTexture* GetCameraImageFilterFirstTemporary(const Camera& camera)
{
    return camera.PeekRenderLoop() != nullptr ? camera.PeekRenderLoop()->imageFilters.GetFirstTemporary() : nullptr;
}

// Until the first Prepare the record holds an identity matrix and a zero viewport; the constructor
// stores the camera reference but reads nothing from it.
CameraRenderLoop::CameraRenderLoop(Camera& camera)
    : opaqueObjects(MemoryLabel::Renderer), transparentObjects(MemoryLabel::Renderer), m_Camera(camera)
{
    worldToCamera.SetIdentity();
}

CameraRenderLoop::~CameraRenderLoop() = default;

void CameraRenderLoop::Prepare()
{
    worldToCamera = m_Camera.GetWorldToCameraMatrix();
    const Rectf rect = m_Camera.GetCurrentTargetRect();
    viewport[0] = rect.x;
    viewport[1] = rect.y;
    viewport[2] = rect.width;
    viewport[3] = rect.height;
    cameraPosition = m_Camera.GetPosition();
    const int sortMode = m_Camera.GetTransparencySortMode();
    // Mode 2 forces sorting along the view axis and mode 1 forces sorting by distance. Any other
    // mode follows the projection: orthographic cameras use the axis, perspective ones the
    // distance.
    sortAlongViewAxis = sortMode == 2 ? true : sortMode == 1 ? false : m_Camera.GetOrthographic();
    opaqueObjects.clear();
    transparentObjects.clear();
    // The slots are forgotten here, not given back to the pool. ReleaseTemporaries therefore has
    // to run before the next Prepare, or the loop loses track of the textures it still holds.
    for (RenderTexture*& texture : m_Textures)
        texture = nullptr;
}

// Runs one of two steps with the same code; afterOpaque chooses the pair of events, the source
// texture and whether the camera's target may change afterwards.
void CameraRenderLoop::RenderImageFilters(RenderTexture* const target, const bool afterOpaque)
{
    CameraStep::FireEvent(m_Camera,
                          afterOpaque ? kCameraEventAfterImageEffectsOpaqueBegin : kCameraEventImageEffectsBegin);

    const bool useTemporaries = m_Camera.NeedsIntermediateTarget();
    // True only when there are filters to run and the camera could draw without an intermediate
    // target, which means that the chain has no texture to read from yet.
    const bool wentToBackBuffer = imageFilters.HasFilters() && m_Camera.CanRenderDirectly(useTemporaries);
    if (wentToBackBuffer && IsGfxDeviceAvailable())
    {
        // The camera drew straight into the back buffer: the chain starts from a copy of it.
        RenderTexture* const source =
            afterOpaque ? (imageFilters.HasOpaqueFilters() ? imageFilters.GetFirstTemporary() : nullptr)
                        : imageFilters.GetSourceTexture(useTemporaries, true);
        if (source != nullptr)
        {
            GfxDevice& device = GetGfxDevice();
            device.ResetActiveSurfaceMarks();
            const RectInt rect = RoundRectToPixels(m_Camera.GetPixelRect());
            DeviceRectAdjustStub(device, rect);
            // The grab is limited to the source's size: a 1920x1080 camera rectangle with a
            // 1280x720 source copies 1280x720 pixels.
            source->GrabPixels(rect.x, rect.y, std::min(rect.width, source->GetWidth()),
                               std::min(rect.height, source->GetHeight()));
            source->FixTexelSizeSign(false);
        }
    }
    // This runs even when no copy was grabbed, for instance without a device, so the chain is told
    // through wentToBackBuffer where the image was drawn.
    imageFilters.Render(target, useTemporaries, afterOpaque, wentToBackBuffer, m_Camera.IsUsingHDR());
    // Without a temporary the camera goes on drawing where it was.
    if (afterOpaque && !wentToBackBuffer && imageFilters.GetFirstTemporary() != nullptr)
        m_Camera.SetCurrentTarget(imageFilters.GetSourceTexture(useTemporaries, false));

    // No path returns between the two events, so a begin event is followed by its matching end
    // event even when there are no filters.
    CameraStep::FireEvent(m_Camera, afterOpaque ? kCameraEventAfterImageEffectsOpaqueEnd : kCameraEventImageEffectsEnd);
}

void CameraRenderLoop::SetTexture(const int slot, RenderTexture* const texture)
{
    // Slots outside 0 to 14 and slot 1 are ignored without a message, so the caller keeps
    // responsibility for a texture passed with such a slot.
    if (slot < 0 || slot >= kCameraTextureSlotCount || slot == kCameraTextureSlotActive)
        return;
    // A texture already in the slot is overwritten without being released, so a filled slot should
    // not be set again before ReleaseTemporaries.
    m_Textures[slot] = texture;
}

RenderTexture* CameraRenderLoop::GetTexture(const int slot) const
{
    if (slot == kCameraTextureSlotActive)
        return RenderTexture::GetActive(0);
    if (slot < 0 || slot >= kCameraTextureSlotCount)
        return nullptr;
    return m_Textures[slot];
}

void CameraRenderLoop::ReleaseTemporaries()
{
    TempRenderTexturePool* const pool = GetTempRenderTexturePool();
    for (RenderTexture*& texture : m_Textures)
    {
        // Slots are cleared even when there is no pool, and a second call finds them null, so a
        // texture is not released twice through the same slot.
        if (texture != nullptr && pool != nullptr)
            pool->Release(texture);
        texture = nullptr;
    }
}

void BuildRenderObjects(CameraRenderLoop& loop, const CullResults& results, Shader* const replacement,
                        const int32_t replacementTag)
{
    for (const VisibleNode& node : results.visibleNodes)
    {
        // The null test also lets AddRenderObjects dereference the renderer without checking it
        // again.
        if (node.renderer == nullptr || node.renderer->GetCastShadows() == kShadowCastingShadowsOnly)
            continue;
        AddRenderObjects(loop, node, replacement, replacementTag);
    }
}

void DoRenderLoop(CameraRenderLoop& loop, const int renderingPath, CullResults* const results,
                  Shader* const replacement, const int32_t replacementTag, ShaderPassContext& context)
{
    GfxDevice* const device = IsGfxDeviceAvailable() ? &GetGfxDevice() : nullptr;
    // Read before any drawing and put back at the end, so a wireframe change made by a pass does
    // not outlast the frame.
    const bool wireframe = device != nullptr && device->GetWireframe();
    loop.cullResults = results;
    loop.passContext = &context;
    loop.renderingPath = renderingPath;

    // Prepare must come before BuildRenderObjects: it empties the lists and supplies the matrix,
    // position and sort mode from which the sort distances are computed.
    loop.Prepare();
    if (results != nullptr)
        BuildRenderObjects(loop, *results, replacement, replacementTag);
    if (device != nullptr)
        device->SetSRGBWrite(GetActiveColorSpace() == kLinearColorSpace);

    const dynamic_array<ActiveLight>* const lights = results != nullptr ? &results->activeLights : nullptr;
    // The upper bound is exclusive, so 0 to 2501 covers queue 2500 and matches the split made in
    // AddRenderObjects.
    loop.queueRange[0] = 0;
    loop.queueRange[1] = kQueueTransparentFirst;
    DeferredLoopOutput deferred;
    const DepthPassReplacement depthReplacement = {replacement, replacementTag == 0 ? -1 : replacementTag};
    // Both deferred paths need a device. Without one, a camera set to them takes the forward
    // branch, and its deferred output stays unfilled.
    if (device != nullptr &&
        (renderingPath == kRenderPathDeferredShadingLoop || renderingPath == kRenderPathPrePassLoop))
    {
        // The path's loop fills this list with the opaque objects it did not draw itself; they are
        // drawn forward right after it, still ahead of the skybox.
        dynamic_array<RenderObjectEntry> leftovers(MemoryLabel::TempAlloc);
        if (renderingPath == kRenderPathDeferredShadingLoop)
            RenderDeferredShading(loop, loop.opaqueObjects, leftovers, deferred);
        else
            DoPrePassRenderLoop(loop, loop.opaqueObjects, leftovers, deferred);
        RenderDeferredLeftovers(renderingPath, loop, deferred, leftovers, depthReplacement);
    }
    else
        DoForwardRenderLoop(loop, loop.opaqueObjects, true, false, lights, true, 0);

    Camera& camera = loop.GetCamera();
    // The skybox comes after the opaque objects and before the transparent ones, which have to
    // blend over it. The after-opaque filters therefore see the sky but no transparent object.
    camera.RenderSkybox();
    loop.RenderImageFilters(camera.GetTargetTexture(), true);

    loop.queueRange[0] = kQueueTransparentFirst;
    loop.queueRange[1] = kQueueLast;
    DoForwardRenderLoop(loop, loop.transparentObjects, false, false, lights, false, 0);
    // Called for each path; on the forward path there is no deferred depth texture and the call
    // returns at once.
    RenderObjectsIntoDepthTextures(loop, deferred, loop.transparentObjects, depthReplacement, false, false);

    // Results and context belong to the caller, so the record must not keep pointers to them after
    // this call.
    loop.cullResults = nullptr;
    loop.passContext = nullptr;
    if (device != nullptr)
        device->SetWireframe(wireframe);
}

void RenderDeferredLeftovers(const int path, CameraRenderLoop& loop, const DeferredLoopOutput& deferred,
                             dynamic_array<RenderObjectEntry>& leftovers, const DepthPassReplacement& replacement)
{
    if (leftovers.empty())
        return;
    const DeferredSceneHooks& hooks = GetDeferredSceneHooks();
    const bool switchFog = path == kRenderPathDeferredShadingLoop && hooks.getFog != nullptr && hooks.setFog != nullptr;
    // Fog counts as on only if it was on before, so the restore below cannot enable fog that the
    // scene had switched off.
    const bool fog = switchFog && hooks.getFog();
    if (fog)
        hooks.setFog(false);
    const dynamic_array<ActiveLight>* const lights =
        loop.cullResults != nullptr ? &loop.cullResults->activeLights : nullptr;
    DoForwardRenderLoop(loop, leftovers, true, true, lights, false, kLeftoverForwardSetupFlags);
    // The first flag skips the depth pass, so here the leftovers can reach only the depth-normals
    // texture.
    RenderObjectsIntoDepthTextures(loop, deferred, leftovers, replacement, true, true);
    if (fog)
        hooks.setFog(true);
}

void RenderObjectsIntoDepthTextures(CameraRenderLoop& loop, const DeferredLoopOutput& deferred,
                                    const dynamic_array<RenderObjectEntry>& objects,
                                    const DepthPassReplacement& replacement, const bool skipDepth,
                                    const bool leftoverSetup)
{
    // The depth texture gates both passes: without it the depth-normals texture is not drawn
    // either.
    if (deferred.depthTexture == nullptr || objects.empty() || !IsGfxDeviceAvailable())
        return;
    Camera& camera = loop.GetCamera();
    ShaderPassContext& context = loop.passContext != nullptr ? *loop.passContext : GetDefaultPassContext();
    const uint32_t setupFlags = leftoverSetup ? kSetupLeftovers : kSetupAfterDepthTextures;
    RenderTexture* const target = camera.GetCurrentTarget();
    // A null current target means the camera draws to the back buffer, so the back buffer's depth
    // surface is used instead.
    const RenderSurfaceHandle targetDepth =
        target != nullptr ? target->GetDepthSurfaceHandle() : GetGfxDevice().GetBackBufferDepthSurface();
    // Bit 1 of the mode asks for depth and bit 2 for depth-normals, so mode 3 runs both passes.
    if (!skipDepth && GetGraphicsCaps().hasDepthTextures && (camera.GetDepthTextureMode() & 1) != 0)
    {
        // A texture with its own depth buffer is bound alone. Otherwise its color surface is
        // paired with the depth buffer the camera is using.
        if (deferred.depthTextureHasOwnDepth)
            RenderTexture::SetActive(deferred.depthTexture, 0, -1, 0);
        else
        {
            RenderSurfaceHandle color = deferred.depthTexture->GetColorSurfaceHandle();
            RenderTexture* const textures[1] = {deferred.depthTexture};
            RenderTexture::SetRenderTargets(1, &color, targetDepth, textures, 0, -1, 0);
        }
        DepthPass::Render(objects, replacement, false, context);
        // The pass has switched render targets, so the camera is set up again before anything else
        // draws; the depth-normals pass below does the same.
        camera.SetupRender(context, camera.GetCameraMatrices(), setupFlags);
    }
    if (deferred.depthNormalsTexture != nullptr && (camera.GetDepthTextureMode() & 2) != 0)
    {
        const ScriptMapper* const mapper = GetScriptMapperPtr();
        Shader* const shader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthNormalTexture") : nullptr;
        // When the shader is missing or unsupported, the depth-normals texture simply goes without
        // these objects.
        if (shader != nullptr && shader->IsSupported())
        {
            RenderSurfaceHandle color = deferred.depthNormalsTexture->GetColorSurfaceHandle();
            RenderTexture* const textures[1] = {deferred.depthNormalsTexture};
            RenderTexture::SetRenderTargets(1, &color, targetDepth, textures, 0, -1, 0);
            ReplacementPass::Render(objects, *shader, "RenderType", context);
            camera.SetupRender(context, camera.GetCameraMatrices(), setupFlags);
        }
    }
}
