/*
 * Draws the camera's visible objects in the forward path, opaque or transparent, one entry per
 * object and suitable pass. DoForwardRenderLoop drives it: PrepareEntries picks subshaders, lights
 * and shadow receivers, StartForwardShadowMaps begins the shadow maps, a job sorts the entries,
 * PerformRendering draws them and ReleaseForwardShadowJobs ends the shadow work. ForwardCall
 * carries the state between these steps, so their order matters. Light setup and shadow rendering
 * go through two global hook tables, whose entries may be null and are tested before use.
 */
#include "Runtime/Graphics/Cameras/RenderLoops/ForwardRenderLoop.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/CameraSteps.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DrawCallBatcher.h"
#include "Runtime/Graphics/Cameras/RenderLoops/PerObjectShaderParams.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPassSelection.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
// Only sizes the first reservation of the light buffer: 1000 objects reserve 160000 bytes. Blocks
// that need more just make the buffer grow.
constexpr size_t kLightBytesPerObject = 160;
constexpr uint32_t kSetupRenderTargetAndViewport = 1u << 1;

// Built-in keywords of the shadow state, in registration order.
constexpr int kKeywordShadowsOff = 5;
// The shadow keywords from 6 to 12 are treated as one contiguous range by ResetShadowKeywords, so
// a new one has to be registered inside it or the bounds moved.
constexpr int kKeywordShadowsFirst = 6;
constexpr int kKeywordShadowsLast = 12;

// Per-object facts that live only while PrepareEntries handles one object. They are separate from
// the kForwardEntry flags, which are stored in the entries and survive into sorting and drawing.
enum ForwardObjectFlags : uint32_t
{
    kObjectLightmapped = 1u << 0,
    kObjectVertexLit = 1u << 1,
};

// Brings the context back to the unshadowed state: keywords 6 to 12 off, 5 on. It runs before
// drawing and after each shadowed light, since a keyword left on would carry over into the next
// pass applied with this context.
void ResetShadowKeywords(ShaderPassContext& context)
{
    for (int keyword = kKeywordShadowsFirst; keyword <= kKeywordShadowsLast; ++keyword)
        context.keywords.Disable(keyword);
    context.keywords.Enable(kKeywordShadowsOff);
}

uint32_t TopBits(const float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits >> 24;
}

// A null object counts as identifier 0, so it sorts between objects with negative and those with
// positive identifiers.
int32_t InstanceIDOf(const Object* const object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// Signed comparison of two instance identifiers, only when the objects differ.
int CompareObjects(const Object* const a, const Object* const b)
{
    if (a == b)
        return 0;
    const int32_t ia = InstanceIDOf(a);
    const int32_t ib = InstanceIDOf(b);
    // Compared rather than subtracted, because the difference of two 32-bit identifiers of
    // opposite sign can overflow.
    return ia < ib ? -1 : ia > ib ? 1 : 0;
}

template <class T>
int Compare(const T a, const T b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

int CompareFirstPass(const ForwardPassEntry& a, const ForwardPassEntry& b)
{
    // Entries with the first-pass bit come first.
    return Compare(b.flags & kForwardEntryFirstPass, a.flags & kForwardEntryFirstPass);
}

// Decides for the whole loop whether objects may receive shadows. A false result leaves
// PrepareEntries without any shadow records, for the main light and the additional lights alike.
bool CanUseScreenSpaceShadows(const Camera& camera, const QualitySetting* const quality)
{
    if (quality == nullptr || quality->shadows == 0 || quality->shadowDistance <= 0.0f)
        return false;
    const Matrix4x4f& projection = camera.GetProjectionMatrix();
    return projection.Get(2, 0) == 0.0f && projection.Get(2, 1) == 0.0f;
}

// The lighting seam's base-pass lights for no light.
void SetupForwardBaseLightsOff(GfxDevice& device)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    values.GetVector(kShaderVecLightColor0) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    values.GetVector(kShaderVecWorldSpaceLightPos0) = Vector4f(0.0f, 0.0f, 1.0f, 0.0f);
    SetupVertexLightsOff(values);
}

// Zero-initialised, so every hook is null until someone fills it in through
// GetForwardLightingHooks. Callers in this loop test each one and fall back to no light or skip
// the step.
ForwardLightingHooks g_ForwardLightingHooks = {};

// The object's ranked lights from the cull's per-object lists; none when the
// cull made no lists.
ForwardRankedLights RankedLightsOf(const CullResults* const results, const RenderObjectEntry& object)
{
    if (results == nullptr || object.node == nullptr || results->visibleNodes.empty())
        return ForwardRankedLights{nullptr, 0};
    // The node's position in the visible list is its index into the offsets, so object.node has to
    // point into that same array.
    const ptrdiff_t node = object.node - results->visibleNodes.data();
    // The offsets hold one more element than there are nodes, since a node's list ends where the
    // next begins. With offsets 0, 3, 3, 5 node 0 has three lights, node 1 none and node 2 two,
    // starting at 3.
    if (node < 0 || size_t(node) + 1 >= results->objectLightOffsets.size())
        return ForwardRankedLights{nullptr, 0};
    const int32_t first = results->objectLightOffsets[size_t(node)];
    const int32_t last = results->objectLightOffsets[size_t(node) + 1];
    return ForwardRankedLights{results->objectLights.data() + first, last - first};
}

// Working state of one DoForwardRenderLoop call. The arrays use temporary memory and the sort jobs
// write to entries, so the sort fence has to be waited on before this object goes away.
struct ForwardCall
{
    CameraRenderLoop& loop;
    dynamic_array<RenderObjectEntry>& objects;
    // Byte offset of each object's light block in lightBuffer, indexed like objects. Offsets are
    // kept instead of pointers because the buffer may move while blocks are being appended.
    dynamic_array<int32_t> lightOffsets{MemoryLabel::TempAlloc};
    dynamic_array<uint8_t> lightBuffer{MemoryLabel::TempAlloc};
    dynamic_array<ForwardPassEntry> entries{MemoryLabel::TempAlloc};
    dynamic_array<ShadowedLight> additionalShadows{MemoryLabel::TempAlloc};
    const ActiveLight* mainShadowLight = nullptr;
    ShadowedLight mainShadow = {};
    float shadowFade[2] = {0.0f, 0.0f};

    // The returned pointer stays valid only until lightBuffer grows again. During drawing the
    // buffer no longer changes, so PerformRendering can keep pointers in its draw keys.
    const ForwardObjectLights* LightsOf(const int objectIndex) const
    {
        return reinterpret_cast<const ForwardObjectLights*>(lightBuffer.data() + lightOffsets[size_t(objectIndex)]);
    }
};

// Also null until filled in. Without createShadowMapJob no new shadow map is started and only maps
// already in the loop's cache are used.
ForwardShadowHooks g_ForwardShadowHooks = {};

// Looks only through the additional records. A light whose map could not be made has a record
// without a texture and is reported as unshadowed, so it is drawn with the shadow keywords off.
const ShadowedLight* FindShadowedLight(const ForwardCall& call, const ActiveLight* const light)
{
    if (light == nullptr)
        return nullptr;
    for (const ShadowedLight& record : call.additionalShadows)
    {
        if (record.light == light)
            return record.shadowTexture != nullptr ? &record : nullptr;
    }
    return nullptr;
}

// The light's shadow keywords and values before its pass is applied.
void SetupShadowedLight(GfxDevice& device, ShaderPassContext& context, const ShadowedLight& record,
                        const float shadowFade[2])
{
    // The keywords are chosen by what the record's texture holds, a collected screen-space result
    // or a plain shadow map, which CompleteForwardShadowMap has noted in screenSpace.
    if (g_ForwardShadowHooks.setShadowKeywords != nullptr)
        g_ForwardShadowHooks.setShadowKeywords(context, *record.light, record.screenSpace != 0);
    SetupForwardShadowParams(device, context, *record.light, record, shadowFade);
}

// Identifies a light in the shadow cache. The records built by PrepareEntries are for lights with
// light data, so the 0 for a light without it does not arise from there.
int32_t ShadowCacheKey(const ActiveLight& light)
{
    return light.lightData != nullptr ? light.lightData->instanceID : 0;
}

// Copies what the per-light setup needs out of the shadow map data. A null map clears identifier
// and size as well, so nothing of an earlier texture remains. Only the first matrix is taken; the
// full data goes to the cascade hook.
void TakeShadowData(ShadowedLight& record, const CachedShadowMap& data)
{
    record.shadowTexture = data.shadowMap;
    record.shadowTextureID = data.shadowMap != nullptr ? data.shadowMap->GetTextureID() : 0;
    record.shadowTextureWidth = data.shadowMap != nullptr ? data.shadowMap->GetWidth() : 0;
    record.shadowTextureHeight = data.shadowMap != nullptr ? data.shadowMap->GetHeight() : 0;
    record.worldToShadow = data.worldToShadow[0];
}

// The renderables of the queue range from the cursor on, up to and including maxQueue.
template <class Iterator>
void DrawRenderables(Iterator& cursor, const Iterator end, const int lowerQueue, const int maxQueue)
{
    // The cursor is the caller's and moves on with each call, so a renderable is drawn at most
    // once per loop. Stopping at the first larger queue relies on the map being ordered by queue.
    for (; cursor != end && cursor->first <= maxQueue; ++cursor)
    {
        // Renderables below the range are stepped over but still consumed, which moves the cursor
        // up to the range on the first call.
        if (cursor->first < lowerQueue)
            continue;
        cursor->second->RenderRenderable(cursor->first);
    }
}

// Walks the objects once and fills the light blocks, the shadow records and the entries. Each
// object gets a light block even when it ends up with no entry, because the blocks are found by
// object index.
void PrepareEntries(ForwardCall& call, const bool opaque, const dynamic_array<ActiveLight>* const activeLights)
{
    const QualitySettings* const qualitySettings = GetQualitySettingsPtr();
    const QualitySetting* const quality = qualitySettings != nullptr ? &qualitySettings->GetCurrent() : nullptr;
    const bool vertexLitPath = call.loop.renderingPath == 0;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool rgbmLightmaps = caps.shaderLevel > 20 && caps.hasRGBMLightmaps;

    ForwardLightSelectionSettings settings = {};
    // A limit of 0 asks for no per-pixel lights, both on the vertex-lit path and when there are no
    // quality settings to read a count from.
    settings.pixelLightLimit = vertexLitPath || quality == nullptr ? 0 : quality->pixelLightCount;
    settings.ambientProbe = ZeroSphericalHarmonics();
    if (g_ForwardLightingHooks.getAmbientProbe != nullptr)
        g_ForwardLightingHooks.getAmbientProbe(settings.ambientProbe);
    CullResults* const results = call.loop.cullResults;
    // The culling's light job has to be finished before its per-object lists and counts are read
    // below.
    if (results != nullptr)
        SyncJobFence(results->lightJobFence);
    const ActiveLightCounts* const counts = results != nullptr ? &results->lightCounts : nullptr;

    // Only the opaque loop gathers shadow receivers. The vertex-lit path has none either, and
    // localShadows further narrows this by the build's setting.
    const bool receiveShadows = opaque && !vertexLitPath && CanUseScreenSpaceShadows(call.loop.GetCamera(), quality);
    const BuildSettings* const build = GetBuildSettingsPtr();
    const bool localShadows = receiveShadows && build != nullptr && build->hasLocalLightShadows;
    const float shadowDistance = quality != nullptr && !vertexLitPath ? quality->shadowDistance : 0.0f;

    call.lightOffsets.reserve(call.objects.size());
    call.lightBuffer.reserve(call.objects.size() * kLightBytesPerObject);
    for (size_t index = 0; index < call.objects.size(); ++index)
    {
        RenderObjectEntry& object = call.objects[index];
        uint32_t flags = (object.lightmapIndices & 0xFFFFu) < kFirstNoLightmapIndex ? kObjectLightmapped : 0u;
        // Taken before Compute appends the block, so it is the block's start. It is pushed ahead
        // of every continue to keep the offsets in step with the object indices.
        call.lightOffsets.push_back(int32_t(call.lightBuffer.size()));

        const ShaderLab::RuntimeShader* const runtime =
            object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
        const ForwardRankedLights ranked = RankedLightsOf(results, object);
        if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        {
            // An object without a usable shader gets no entries but still needs its block, as the
            // offset recorded above points to it.
            ForwardLightSelection::Compute(settings, object, ranked, activeLights, counts, call.lightBuffer);
            continue;
        }
        int subShader = object.GetSubShaderIndex();
        // An unset subshader is looked up per render path. The forward one is tried first; on the
        // vertex-lit path, or when the shader has none (-1), the vertex-lit one matching the
        // object's lightmapping is taken and the object is marked vertex lit.
        if (subShader == kSubShaderUnset)
        {
            subShader = runtime->pathSubShaders[ShaderLab::kRenderPathForward];
            if (vertexLitPath || subShader == -1)
            {
                const int path = (flags & kObjectLightmapped) != 0 ? ShaderLab::kRenderPathVertexLitLightmaps
                                                                   : ShaderLab::kRenderPathVertexLit;
                subShader = runtime->pathSubShaders[path];
                flags |= kObjectVertexLit;
            }
        }
        // A copy per object, so that the vertex-lit flag set for one does not stay on for the
        // next.
        ForwardLightSelectionSettings objectSettings = settings;
        if ((flags & kObjectVertexLit) != 0)
            objectSettings.flags |= kForwardLightsVertexLit;
        ForwardLightSelection::Compute(objectSettings, object, ranked, activeLights, counts, call.lightBuffer);
        // The shader may have no subshader for the chosen path either, in which case the index is
        // still -1. The object then has its light block but is not drawn.
        if (subShader < 0 || subShader >= runtime->GetSubShaderCount())
            continue;
        // Stores the choice in the object while keeping its mirrored-scale bit. Both are compared
        // as one word in the draw key, so mirrored and unmirrored objects do not share state.
        object.subShaderWord = uint16_t(subShader) | (object.subShaderWord & kSubShaderOddNegativeScale);

        // Fetched after Compute, since appending the block may have moved the buffer. The
        // reference must not be kept past this object.
        const ForwardObjectLights& lights = *call.LightsOf(int(index));
        const ShaderLab::SubShader& sub = runtime->GetSubShader(subShader);
        if (receiveShadows && object.node != nullptr && object.node->renderer->GetReceiveShadows())
        {
            const AABB& bounds = object.node->transform.worldAABB;
            const ActiveLight* const main = lights.mainLight;
            if (main != nullptr && main->lightData != nullptr && main->lightData->shadowType != 0)
            {
                // The first receiving object whose main light casts shadows decides the loop's
                // main shadow light. Its bounds start the receiver box, and later objects with the
                // same main light widen it.
                if (call.mainShadowLight == nullptr)
                {
                    call.mainShadowLight = main;
                    call.mainShadow.light = main;
                    call.mainShadow.worldToShadow.SetIdentity();
                    call.mainShadow.receiverMin = bounds.GetMin();
                    call.mainShadow.receiverMax = bounds.GetMax();
                }
                if (main == call.mainShadowLight)
                {
                    const Vector3f low = bounds.GetMin();
                    const Vector3f high = bounds.GetMax();
                    ShadowedLight& record = call.mainShadow;
                    record.receiverMin =
                        Vector3f(std::fmin(record.receiverMin.x, low.x), std::fmin(record.receiverMin.y, low.y),
                                 std::fmin(record.receiverMin.z, low.z));
                    record.receiverMax =
                        Vector3f(std::fmax(record.receiverMax.x, high.x), std::fmax(record.receiverMax.y, high.y),
                                 std::fmax(record.receiverMax.z, high.z));
                }
                else
                    AddShadowReceiver(bounds.GetMin(), bounds.GetMax(), *main, call.loop.worldToCamera,
                                      call.additionalShadows, shadowDistance);
            }
            // Per-pixel lights are drawn by additive passes, so they are worth a shadow map only
            // when the subshader's additive passes support shadows.
            if (localShadows && sub.forwardAddShadows)
            {
                for (int i = 0; i < lights.pixelLightCount; ++i)
                {
                    const ActiveLight* const light = lights.GetLights()[i];
                    // The main shadow light already has its own record and would otherwise get a
                    // second map here.
                    if (light != nullptr && light != call.mainShadowLight && light->lightData != nullptr &&
                        light->lightData->shadowType != 0 && light->visible)
                        AddShadowReceiver(bounds.GetMin(), bounds.GetMax(), *light, call.loop.worldToCamera,
                                          call.additionalShadows, shadowDistance);
                }
            }
        }

        const bool lightmapped = (flags & kObjectLightmapped) != 0;
        const bool vertexLit = (flags & kObjectVertexLit) != 0;
        const bool hasPixelLights = lights.pixelLightCount != 0;
        int suitable = 0;
        // Only the question whether there is more than one suitable pass matters, so counting
        // stops at two. It has to come before the entries are made, because the first of them
        // already carries the multi-pass flag.
        for (int i = 0; i < sub.GetPassCount() && suitable < 2; ++i)
        {
            const ShaderLab::Pass& pass = *sub.GetPass(i);
            if (PassOptionsSatisfied(pass) &&
                IsForwardPassSuitable(pass.lightMode, lightmapped, rgbmLightmaps, vertexLit, hasPixelLights))
                ++suitable;
        }
        bool first = true;
        for (int i = 0; i < sub.GetPassCount(); ++i)
        {
            ShaderLab::Pass* const pass = sub.GetPass(i);
            if (!PassOptionsSatisfied(*pass) ||
                !IsForwardPassSuitable(pass->lightMode, lightmapped, rgbmLightmaps, vertexLit, hasPixelLights))
                continue;
            // Bits 0 to 7 hold the pass index and bits 8 to 15 the light mode: pass 2 with light
            // mode 4 gives 0x0402. The sort orders by the first and PerformRendering reads back
            // both.
            uint32_t entryFlags = uint32_t(i & 0xFF) | (uint32_t(pass->lightMode & 0xFF) << 8);
            if (first)
                entryFlags |= kForwardEntryFirstPass;
            if (suitable >= 2)
                entryFlags |= kForwardEntryMultiPass;
            first = false;
            call.entries.push_back(ForwardPassEntry{pass, int32_t(index), entryFlags, {0, 0}});
        }
    }
}

// Completes the shadow maps, sets up the camera's target, waits for the sort and then draws the
// entries in order, changing device state only where the draw key changes. Renderables registered
// by queue are woven in between the objects.
void PerformRendering(ForwardCall& call, JobFence& sortFence, const bool disableDynamicBatching, const bool clearTarget,
                      const bool opaque, const uint32_t setupFlags)
{
    Camera& camera = call.loop.GetCamera();
    ShaderPassContext& context = call.loop.passContext != nullptr ? *call.loop.passContext : GetDefaultPassContext();
    GfxDevice& device = GetGfxDevice();

    const RenderManager::RenderObjectMap& renderables = GetRenderManager().GetRenderObjects();
    auto cursor = renderables.begin();
    const int lowerQueue = call.loop.queueRange[0];
    const int upperQueue = call.loop.queueRange[1];
    ResetShadowKeywords(context);
    // The scissor state is remembered because setting up per-pixel lights can change it; it is put
    // back after each object's additive draws and at the end.
    const bool scissorEnabled = device.IsScissorEnabled();
    const RectInt scissorRect = device.GetScissorRect();

    if (g_ForwardShadowHooks.computeShadowFade != nullptr)
        g_ForwardShadowHooks.computeShadowFade(camera, call.shadowFade);
    // The shadow maps render into their own targets; the camera's comes back after.
    if (call.mainShadowLight != nullptr || !call.additionalShadows.empty())
    {
        if (call.mainShadowLight != nullptr)
            CompleteForwardShadowMap(call.loop, call.mainShadow, context, call.shadowFade);
        for (ShadowedLight& record : call.additionalShadows)
            CompleteForwardShadowMap(call.loop, record, context, call.shadowFade);
        // The target and viewport bit is added whatever the caller passed, since the shadow maps
        // have just replaced both. Caller flags of 0 become 2.
        camera.SetupRender(context, camera.GetCameraMatrices(), setupFlags | kSetupRenderTargetAndViewport);
        ResetShadowKeywords(context);
    }

    device.SetViewMatrix(call.loop.worldToCamera);
    if (g_ForwardLightingHooks.setupAmbient != nullptr)
        g_ForwardLightingHooks.setupAmbient(device);
    int currentQueue = lowerQueue;
    if (clearTarget)
        camera.ClearCamera(false);
    else
        device.ResetActiveSurfaceMarks();
    CameraStep::FireEvent(camera, opaque ? kCameraEventBeforeForwardOpaque : kCameraEventBeforeForwardAlpha);

    // The sort jobs reorder call.entries until this fence is reached. Nothing above reads the
    // entries, which lets the sort overlap with the shadow maps and the clear.
    SyncJobFence(sortFence);
    DrawCallBatcher batcher;
    batcher.SetAllowDynamicBatching(!disableDynamicBatching);
    ObjectLightmapSTCache lightmapCache;
    // The caches write their per-object properties to the batcher, which applies them before it
    // queues the next draw. That is why they are set for each entry ahead of AddRendererDraw.
    lightmapCache.Init(batcher, batcher);
    ObjectSHCache shCache;
    shCache.Init(batcher, batcher);
    SphericalHarmonicsL2 lastSH = ZeroSphericalHarmonics();
    ObjectReflectionProbeCache probeCache;
    probeCache.Init(batcher, batcher);

    // The empty key has no pass, while each real key has one, so the first entry is always seen as
    // a change and sets up its state.
    ForwardDrawKey previous = {};
    previous.lodFade = -1.0f;
    const VertexChannelBindings* applied = nullptr;
    for (const ForwardPassEntry& entry : call.entries)
    {
        RenderObjectEntry& object = call.objects[size_t(entry.objectIndex)];
        const ForwardObjectLights* const lights = call.LightsOf(entry.objectIndex);
        const int lightMode = int((entry.flags >> 8) & 0xFF);
        BaseRenderer& renderer = *object.node->renderer;

        // Entering a higher queue first sends out the queued draws, then draws the renderables up
        // to and including the new queue. Going from 2000 to 2450 draws those at 2450 before the
        // objects at 2450. currentQueue only rises, so a lower queue in a later layer draws none
        // again.
        if (object.queue > currentQueue)
        {
            batcher.Flush();
            DrawRenderables(cursor, renderables.end(), lowerQueue, object.queue);
            currentQueue = object.queue;
        }

        ForwardDrawKey key = ForwardDrawKeyOf(object);
        key.pass = entry.pass;
        key.lights = lights;

        // Objects outside static batches are not merged with queued draws when dynamic batching is
        // off or the object has several passes. With an equal key they still reuse the applied
        // pass; only the queue is flushed.
        const bool cannotBatch =
            object.staticBatchIndex == 0 && (disableDynamicBatching || (entry.flags & kForwardEntryMultiPass) != 0);
        bool stateChanged = false;
        // Additive entries always take the other branch, because their lights are applied
        // separately for each draw and no earlier state can be reused.
        if (lightMode != ShaderLab::kLightModeForwardAdd && ForwardDrawKeysEqual(key, previous))
        {
            if (cannotBatch || (object.shader != nullptr && object.shader->IsBatchingDisabled(key.lodFade)))
                batcher.Flush();
        }
        else
        {
            // The queued draws depend on the state applied for the previous key, so they have to
            // go out before any of it changes.
            batcher.Flush();
            previous = key;
            SetLODFade(device, context, key.lodFade);
            SetMirroredTransformSign(device, object.IsMirrored());
            stateChanged = true;
        }

        lightmapCache.Set(renderer, object.staticBatchIndex);
        // Only the base pass adds the ambient term; other passes get zeros, which keeps it from
        // being counted once per pass. Being handled here for each entry, ambient light is not
        // part of the draw key.
        const SphericalHarmonicsL2& sh =
            lightMode == ShaderLab::kLightModeForwardBase ? lights->ambient : shCache.GetZero();
        // A bitwise compare that skips setting unchanged coefficients. At worst, 0 and -0 are
        // taken as different, which costs one extra set.
        if (std::memcmp(sh.sh, lastSH.sh, sizeof(sh.sh)) != 0)
        {
            lastSH = sh;
            shCache.Set(sh);
        }
        // No reflection probes exist yet: every object sees the empty data.
        const ReflectionProbeBlendData probes = {};
        probeCache.Set(probes);

        Shader* const shader = object.shader;
        if (lightMode == ShaderLab::kLightModeForwardAdd)
        {
            // One draw per additional per-pixel light; none without lights.
            for (int i = 0; i < lights->pixelLightCount; ++i)
            {
                const ActiveLight* const light = lights->GetLights()[i];
                // Full strength for all lights but the last, which uses the block's fade. With
                // three lights the factors are 1, 1 and lastPixelLightFade.
                if (g_ForwardLightingHooks.setupPixelLight != nullptr && light != nullptr)
                    g_ForwardLightingHooks.setupPixelLight(
                        *light, context, i == lights->pixelLightCount - 1 ? lights->lastPixelLightFade : 1.0f);
                const ShadowedLight* const shadowed =
                    renderer.GetReceiveShadows() ? FindShadowedLight(call, light) : nullptr;
                if (shadowed != nullptr)
                    SetupShadowedLight(device, context, *shadowed, call.shadowFade);
                // Applied once per light, after the light's values and shadow keywords are set,
                // since the pass is applied from the context they were written to. A null result
                // means the pass could not be applied and this light is not drawn.
                const VertexChannelBindings* const bindings =
                    object.material->ApplyMaterialPass(*entry.pass, context, shader, int(entry.flags & 0xFF));
                if (bindings != nullptr)
                    batcher.DrawRendererNow(renderer, *object.node, object.subsetIndex, *bindings);
                // Done before the next light, which may have no shadow and would otherwise use
                // this one's keywords.
                if (shadowed != nullptr)
                    ResetShadowKeywords(context);
            }
            // The lights' scissor rectangles end with the object's additive passes.
            if (lights->pixelLightCount != 0)
            {
                if (scissorEnabled)
                    device.SetScissorRect(scissorRect);
                else
                    device.DisableScissor();
            }
            // The additive passes replaced the applied pass. The next non-additive entry has a
            // different pass from the key just stored, so it counts as changed and applies its
            // own.
            applied = nullptr;
            continue;
        }
        if (stateChanged)
        {
            // Covers the three vertex-lit modes, plain, lightmapped and RGBM lightmapped, which
            // relies on their values lying next to each other in the enum.
            if (lightMode >= ShaderLab::kLightModeVertex && lightMode <= ShaderLab::kLightModeVertexLMRGBM)
            {
                Matrix4x4f identity;
                identity.SetIdentity();
                device.SetWorldMatrix(identity);
                if (g_ForwardLightingHooks.setupVertexLitLights != nullptr)
                    g_ForwardLightingHooks.setupVertexLitLights(lights->vertexLightCount, lights->GetLights(), context);
                else
                    SetupVertexLightsOff(device.GetBuiltinParamValues());
            }
            else if (lightMode == ShaderLab::kLightModeForwardBase)
            {
                if (g_ForwardLightingHooks.setupBasePassLights != nullptr)
                    g_ForwardLightingHooks.setupBasePassLights(*lights, context);
                else
                    SetupForwardBaseLightsOff(device);
                // Shadow values are set before ApplyMaterialPass below. They are used when the
                // object's own main light is the one the main map was made for and that map has a
                // texture.
                if (lights->mainLight != nullptr && lights->mainLight == call.mainShadowLight &&
                    renderer.GetReceiveShadows() && call.mainShadow.shadowTexture != nullptr)
                    SetupShadowedLight(device, context, call.mainShadow, call.shadowFade);
            }
            else
                SetupVertexLightsOff(device.GetBuiltinParamValues());
            applied = object.material->ApplyMaterialPass(*entry.pass, context, shader, int(entry.flags & 0xFF));
        }
        // On an unchanged key this still holds the bindings from the last applied pass. If
        // applying failed, the entries sharing that key are skipped too.
        if (applied != nullptr)
            batcher.AddRendererDraw(renderer, *object.node, object.subsetIndex, *entry.pass, *applied);
        if (lightMode == ShaderLab::kLightModeForwardBase)
            ResetShadowKeywords(context);
    }

    batcher.Flush();
    ResetShadowKeywords(context);
    if (scissorEnabled)
        device.SetScissorRect(scissorRect);
    else
        device.DisableScissor();
    // The upper end of the queue range is exclusive, hence the minus one. This also draws the
    // renderables of the lowest queue when no object reached a higher one.
    DrawRenderables(cursor, renderables.end(), lowerQueue, upperQueue - 1);

    // Set again so that the handlers of the closing event find the camera's view matrix, whatever
    // the renderables left on the device.
    device.SetViewMatrix(call.loop.worldToCamera);
    CameraStep::FireEvent(camera, opaque ? kCameraEventAfterForwardOpaque : kCameraEventAfterForwardAlpha);
}
} // namespace

ForwardLightingHooks& GetForwardLightingHooks()
{
    return g_ForwardLightingHooks;
}

// Appends one light block at the end of the buffer, where the caller has already recorded the
// offset. Any replacement through buildLights has to keep to this.
void ForwardLightSelection::Compute(const ForwardLightSelectionSettings& settings, const RenderObjectEntry& object,
                                    const ForwardRankedLights& ranked, const dynamic_array<ActiveLight>* activeLights,
                                    const ActiveLightCounts* counts, dynamic_array<uint8_t>& buffer)
{
    if (g_ForwardLightingHooks.buildLights != nullptr && activeLights != nullptr && counts != nullptr)
    {
        g_ForwardLightingHooks.buildLights(settings, object, ranked, *activeLights, *counts, buffer);
        return;
    }
    ForwardObjectLights block;
    // Clearing the whole block gives a null main light and zero counts, so the drawing code runs
    // no light loop for it and padding bytes are defined before the copy.
    std::memset(&block, 0, sizeof(block));
    block.ambient = settings.ambientProbe;
    block.ambient.SetZero();
    const size_t offset = buffer.size();
    buffer.resize_uninitialized(offset + sizeof(block));
    std::memcpy(buffer.data() + offset, &block, sizeof(block));
}

// For a vertex-lit object the three vertex modes exclude each other, so lightmapping and its
// encoding select one of them. Otherwise base passes are always drawn and additive ones only when
// there are per-pixel lights. Always passes suit both.
bool IsForwardPassSuitable(const int lightMode, const bool lightmapped, const bool rgbmLightmaps, const bool vertexLit,
                           const bool hasPixelLights)
{
    if (vertexLit)
    {
        return lightMode == ShaderLab::kLightModeAlways || (lightMode == ShaderLab::kLightModeVertex && !lightmapped) ||
               (lightMode == ShaderLab::kLightModeVertexLM && lightmapped && !rgbmLightmaps) ||
               (lightMode == ShaderLab::kLightModeVertexLMRGBM && lightmapped && rgbmLightmaps);
    }
    return lightMode == ShaderLab::kLightModeAlways || lightMode == ShaderLab::kLightModeForwardBase ||
           (lightMode == ShaderLab::kLightModeForwardAdd && hasPixelLights);
}

bool ForwardLODFadesEqual(const float a, const float b)
{
    // Fades of different sign use different LOD keywords, so they are never equal, not even 0 and
    // 0.01, which would fall into the same step below.
    const int signA = a > 0.0f ? 1 : a < 0.0f ? -1 : 0;
    const int signB = b > 0.0f ? 1 : b < 0.0f ? -1 : 0;
    if (signA != signB)
        return false;
    // Non-negative fades are compared in sixteenths so that close values can share a batch: 0.50
    // and 0.55 both give step 8, while 0.49 gives 7. Negative ones have to match almost exactly.
    if (signA >= 0)
        return std::floor(16.0f * a) == std::floor(16.0f * b);
    return std::fabs(a - b) <= 1e-6f;
}

// Tells whether two objects can be drawn with one light setup. The lights have to be the same ones
// in the same order.
bool ForwardLightBlocksEquivalent(const ForwardObjectLights* const a, const ForwardObjectLights* const b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    if (a->mainLight != b->mainLight || a->pixelLightCount != b->pixelLightCount ||
        a->vertexLightCount != b->vertexLightCount)
        return false;
    // Per-pixel and vertex lights lie one after the other in a single array, so one loop over the
    // sum covers both.
    const int count = a->pixelLightCount + a->vertexLightCount;
    for (int i = 0; i < count; ++i)
    {
        if (a->GetLights()[i] != b->GetLights()[i])
            return false;
    }
    return std::fabs(a->lastPixelLightFade - b->lastPixelLightFade) <= 1e-6f &&
           std::fabs(a->lastVertexLightFade - b->lastVertexLightFade) <= 1e-6f;
}

// Needs an object with a node and a renderer. Pass and lights are left null here, and the caller
// fills them in before comparing.
ForwardDrawKey ForwardDrawKeyOf(const RenderObjectEntry& object)
{
    const ShaderPropertySheet* const block = object.node->renderer->GetCustomProperties();
    ForwardDrawKey key = {};
    key.material = object.material;
    key.shader = object.shader;
    // Property blocks are compared by hash, so two renderers with separate blocks of equal content
    // can still share state. A renderer without a block gets 0.
    key.propertyBlock = block != nullptr ? int32_t(block->GetHash()) : 0;
    key.subShaderWord = object.subShaderWord;
    key.lightmapIndices = object.lightmapIndices;
    key.lodFade = object.node->lodFade;
    return key;
}

// Equal keys let the next object reuse the applied pass and join the queued draws. A new piece of
// per-object state has to be added here, or be set through the batcher's properties, or objects
// will take over their predecessor's.
bool ForwardDrawKeysEqual(const ForwardDrawKey& a, const ForwardDrawKey& b)
{
    return a.material == b.material && a.shader == b.shader && a.propertyBlock == b.propertyBlock &&
           a.subShaderWord == b.subShaderWord && a.lightmapIndices == b.lightmapIndices &&
           ForwardLODFadesEqual(a.lodFade, b.lodFade) && a.pass == b.pass &&
           ForwardLightBlocksEquivalent(a.lights, b.lights);
}

// Only whether the second pointer is null matters: it switches the distance buckets on and is not
// read through.
ForwardOpaqueOrder::ForwardOpaqueOrder(const JobSortContext& context)
    : objects(static_cast<const RenderObjectEntry*>(context.first)), distanceBuckets(context.second != nullptr)
{
}

// State changes are kept low by grouping on shader and material before exact distance. Within the
// layer and queue, first passes precede the rest, and with buckets the rough distance comes ahead
// of the grouping.
bool ForwardOpaqueOrder::operator()(const ForwardPassEntry& a, const ForwardPassEntry& b) const
{
    const RenderObjectEntry& ra = objects[a.objectIndex];
    const RenderObjectEntry& rb = objects[b.objectIndex];
    int c = Compare(ra.layeringKey, rb.layeringKey);
    if (c == 0)
        c = Compare(ra.queue, rb.queue);
    if (c == 0)
        c = CompareFirstPass(a, b);
    if (c == 0 && distanceBuckets)
        c = Compare(TopBits(ra.sortDistance), TopBits(rb.sortDistance));
    if (c == 0)
        c = Compare(ra.lightmapIndices, rb.lightmapIndices);
    // Operands swapped for a descending order: objects of higher static batch indices come first,
    // and those with index 0 come after the positive ones.
    if (c == 0)
        c = Compare(rb.staticBatchIndex, ra.staticBatchIndex);
    if (c == 0)
        c = CompareObjects(ra.shader, rb.shader);
    if (c == 0)
        c = CompareObjects(ra.material, rb.material);
    if (c == 0)
        c = Compare(a.flags & 0xFFu, b.flags & 0xFFu);
    if (c == 0)
        c = Compare(rb.sortDistance, ra.sortDistance);
    if (c == 0)
        c = Compare(rb.sortIndex, ra.sortIndex);
    // Last resort so that the order does not depend on how the jobs split the work. Entries still
    // equal here belong to one object and have the same pass index byte.
    if (c == 0)
        c = Compare(a.objectIndex, b.objectIndex);
    return c < 0;
}

namespace
{
// Has to match the cases of OpaqueKeyField, where the default stands for field 11, and the
// assignments in OpaqueKeyFields.
constexpr int kOpaqueKeyFieldCount = 12;

uint32_t AscendingDistanceBits(const float sortDistance)
{
    // Both zeros compare equal.
    const float distance = sortDistance == 0.0f ? 0.0f : sortDistance;
    uint32_t bits = 0;
    std::memcpy(&bits, &distance, sizeof(bits));
    // Turns float bits into unsigned values of the same order. Positive values get the top bit,
    // negative ones are inverted: -2.0 gives 0x3FFFFFFF, -1.0 gives 0x407FFFFF, 0 gives 0x80000000
    // and 1.0 gives 0xBF800000.
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

// Field f of the opaque order as an unsigned value, ascending where the order
// is and equal exactly where the order's compare of that field is.
[[gnu::always_inline]] inline uint32_t OpaqueKeyField(const int field, const RenderObjectEntry& object,
                                                      const ForwardPassEntry& entry, const bool distanceBuckets)
{
    // The field numbers follow the compares in ForwardOpaqueOrder, most significant first. A
    // change to one needs the same change in the other, because the packed key and the tie compare
    // have to agree.
    switch (field)
    {
    case 0:
        return object.layeringKey;
    case 1:
        // Flipping the sign bit orders signed queues as unsigned values: -1 becomes 0x7FFF, 0
        // becomes 0x8000 and 2000 becomes 0x87D0. The queue has to fit in 16 signed bits.
        return uint32_t(uint16_t(object.queue)) ^ 0x8000u;
    case 2:
        return (entry.flags & kForwardEntryFirstPass) != 0 ? 0u : 1u;
    case 3:
        // The buckets take the raw bits.
        return distanceBuckets ? TopBits(object.sortDistance) : 0u;
    case 4:
        return object.lightmapIndices;
    case 5:
        // The sign flip gives an ascending order and the inversion reverses it: index 5 becomes
        // 0x7FFFFFFA and index 0 becomes 0x7FFFFFFF, so the batched object sorts first.
        return ~(uint32_t(object.staticBatchIndex) ^ 0x80000000u);
    case 6:
        return uint32_t(InstanceIDOf(object.shader)) ^ 0x80000000u;
    case 7:
        return uint32_t(InstanceIDOf(object.material)) ^ 0x80000000u;
    case 8:
        return entry.flags & 0xFFu;
    case 9:
        // Inverted because the order puts the larger distance value first at this point.
        return ~AscendingDistanceBits(object.sortDistance);
    case 10:
        return 0xFFFFu - object.sortIndex;
    default:
        return uint32_t(entry.objectIndex) ^ 0x80000000u;
    }
}

// Every field, with constant indices so that the switch folds away.
[[gnu::always_inline]] inline void OpaqueKeyFields(const RenderObjectEntry& object, const ForwardPassEntry& entry,
                                                   const bool distanceBuckets, uint32_t fields[kOpaqueKeyFieldCount])
{
    fields[0] = OpaqueKeyField(0, object, entry, distanceBuckets);
    fields[1] = OpaqueKeyField(1, object, entry, distanceBuckets);
    fields[2] = OpaqueKeyField(2, object, entry, distanceBuckets);
    fields[3] = OpaqueKeyField(3, object, entry, distanceBuckets);
    fields[4] = OpaqueKeyField(4, object, entry, distanceBuckets);
    fields[5] = OpaqueKeyField(5, object, entry, distanceBuckets);
    fields[6] = OpaqueKeyField(6, object, entry, distanceBuckets);
    fields[7] = OpaqueKeyField(7, object, entry, distanceBuckets);
    fields[8] = OpaqueKeyField(8, object, entry, distanceBuckets);
    fields[9] = OpaqueKeyField(9, object, entry, distanceBuckets);
    fields[10] = OpaqueKeyField(10, object, entry, distanceBuckets);
    fields[11] = OpaqueKeyField(11, object, entry, distanceBuckets);
}

int BitWidth(const uint32_t bits)
{
    // Zero is handled apart, since __builtin_clz has no defined result for it. 0x0E42 gives 12,
    // the position of its highest set bit counted from one.
    return bits == 0 ? 0 : 32 - __builtin_clz(bits);
}
} // namespace

// Packs the sort fields into a 128-bit key per entry, so that most compares need only two
// integers. Returns true when all fields fit, and then equal keys need no further compare.
bool BuildForwardOpaqueKeys(const RenderObjectEntry* const objects, ForwardPassEntry* const entries, const size_t count,
                            const bool distanceBuckets)
{
    // There is no first entry to measure against, and an empty list needs no tie compare either.
    if (count == 0)
        return true;
    // The bits where some entry's field differs from the first entry's: above
    // them every value is the same, so the bits below order the values.
    uint32_t first[kOpaqueKeyFieldCount];
    OpaqueKeyFields(objects[entries[0].objectIndex], entries[0], distanceBuckets, first);
    uint32_t differing[kOpaqueKeyFieldCount] = {};
    for (size_t i = 1; i < count; ++i)
    {
        uint32_t fields[kOpaqueKeyFieldCount];
        OpaqueKeyFields(objects[entries[i].objectIndex], entries[i], distanceBuckets, fields);
        // Collects the differing bits over the list. For queues 2000 and 2450 the fields are
        // 0x87D0 and 0x8992, which differ in 0x0E42, so 12 bits of the queue go into the key.
        for (int f = 0; f < kOpaqueKeyFieldCount; ++f)
            differing[f] |= fields[f] ^ first[f];
    }

    // The leading fields that fit in the key's 128 bits; a field of one value
    // over the whole list takes none.
    int keyFields[kOpaqueKeyFieldCount];
    int widths[kOpaqueKeyFieldCount];
    int keyFieldCount = 0;
    int used = 0;
    int fieldCount = 0;
    for (; fieldCount < kOpaqueKeyFieldCount; ++fieldCount)
    {
        const int width = BitWidth(differing[fieldCount]);
        // Stops at the first field that does not fit instead of trying smaller ones after it,
        // since a later field must not outrank this one. With 110 bits used, a field of 20 ends
        // the key and the tie compare takes over.
        if (used + width > 128)
            break;
        used += width;
        // Leaving out fields of width 0 also keeps the packing shifts below in range, as shifts by
        // 32 or 64 bits would be undefined.
        if (width == 0)
            continue;
        keyFields[keyFieldCount] = fieldCount;
        widths[keyFieldCount] = width;
        ++keyFieldCount;
    }

    for (size_t i = 0; i < count; ++i)
    {
        ForwardPassEntry& entry = entries[i];
        const RenderObjectEntry& object = objects[entry.objectIndex];
        uint64_t upper = 0;
        uint64_t lower = 0;
        for (int k = 0; k < keyFieldCount; ++k)
        {
            const int width = widths[k];
            const uint64_t value =
                OpaqueKeyField(keyFields[k], object, entry, distanceBuckets) & (0xFFFFFFFFu >> (32 - width));
            // Shifts the two words left as one 128-bit number and puts the field at the bottom, so
            // fields added earlier rank higher. The bits leaving the lower word are taken over
            // before it is shifted itself.
            upper = (upper << width) | (lower >> (64 - width));
            lower = (lower << width) | value;
        }
        entry.sortKey[0] = upper;
        entry.sortKey[1] = lower;
    }
    // The count stays below the total only if the loop broke off early.
    return fieldCount == kOpaqueKeyFieldCount;
}

ForwardTransparentOrder::ForwardTransparentOrder(const JobSortContext& context)
    : objects(static_cast<const RenderObjectEntry*>(context.first)), distanceBuckets(context.second != nullptr)
{
}

// The exact distance comes right after layer and queue, before any grouping by state, since
// blended objects depend on their drawing order. The state fields only decide among entries of
// equal distance, sort index and material slot.
bool ForwardTransparentOrder::operator()(const ForwardPassEntry& a, const ForwardPassEntry& b) const
{
    const RenderObjectEntry& ra = objects[a.objectIndex];
    const RenderObjectEntry& rb = objects[b.objectIndex];
    int c = Compare(ra.layeringKey, rb.layeringKey);
    if (c == 0)
        c = Compare(ra.queue, rb.queue);
    if (c == 0)
        c = Compare(ra.sortDistance, rb.sortDistance);
    if (c == 0)
        c = Compare(ra.sortIndex, rb.sortIndex);
    if (c == 0)
        c = Compare(ra.materialSlot, rb.materialSlot);
    if (c == 0)
        c = CompareFirstPass(a, b);
    // With the exact distances already equal, this can separate only 0 from -0, whose top bytes
    // are 0x00 and 0x80.
    if (c == 0 && distanceBuckets)
        c = Compare(TopBits(ra.sortDistance), TopBits(rb.sortDistance));
    if (c == 0)
        c = Compare(ra.lightmapIndices, rb.lightmapIndices);
    if (c == 0)
        c = Compare(rb.staticBatchIndex, ra.staticBatchIndex);
    if (c == 0)
        c = CompareObjects(ra.shader, rb.shader);
    if (c == 0)
        c = CompareObjects(ra.material, rb.material);
    if (c == 0)
        c = Compare(a.flags & 0xFFu, b.flags & 0xFFu);
    if (c == 0)
        c = Compare(a.objectIndex, b.objectIndex);
    return c < 0;
}

bool ForwardDistanceBucketsEnabled(const int opaqueSortMode)
{
    // Both graphics backends of this platform report the capability that
    // turns the default off.
    return opaqueSortMode == 1;
}

// Widens the record of a light already in the list, or adds one. Adding may move the array, so no
// pointer to a record may be held while receivers are being gathered.
void AddShadowReceiver(const Vector3f& boundsMin, const Vector3f& boundsMax, const ActiveLight& light,
                       const Matrix4x4f& worldToCamera, dynamic_array<ShadowedLight>& records,
                       const float shadowDistance)
{
    for (ShadowedLight& record : records)
    {
        if (record.light != &light)
            continue;
        record.receiverMin =
            Vector3f(std::fmin(record.receiverMin.x, boundsMin.x), std::fmin(record.receiverMin.y, boundsMin.y),
                     std::fmin(record.receiverMin.z, boundsMin.z));
        record.receiverMax =
            Vector3f(std::fmax(record.receiverMax.x, boundsMax.x), std::fmax(record.receiverMax.y, boundsMax.y),
                     std::fmax(record.receiverMax.z, boundsMax.z));
        return;
    }
    const SharedLightData* const data = light.lightData;
    if (data != nullptr && data->type != kLightDirectional)
    {
        // Depth in front of the camera, which looks along negative z in view space. A light 55
        // away with range 10 starts at 45 and is left out for a shadow distance of 40; with range
        // 20 it starts at 35 and is kept.
        const float viewDepth = -worldToCamera.MultiplyPoint3(data->worldPosition).z;
        if (shadowDistance < viewDepth - data->range)
            return;
    }
    ShadowedLight record = {};
    record.light = &light;
    record.worldToShadow.SetIdentity();
    record.receiverMin = boundsMin;
    record.receiverMax = boundsMax;
    records.push_back(record);
}

// Writes the shadow texture, matrix, fade data and sample offsets for one light. The record must
// have gone through CompleteForwardShadowMap, as its texture fields are filled there.
void SetupForwardShadowParams(GfxDevice& device, ShaderPassContext& context, const ActiveLight& light,
                              const ShadowedLight& record, const float shadowFade[2])
{
    // Static so that the property name is looked up once and not for each light.
    static FastPropertyName shadowMapTexture("_ShadowMapTexture");
    // A point light's map is a cube and is bound as one.
    const int dimension = record.shadowTexture != nullptr ? record.shadowTexture->GetDimension() : kTexDim2D;
    context.properties.SetTextureID(shadowMapTexture, record.shadowTextureID, dimension);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    values.GetMatrix(kShaderMatWorldToShadow) = record.worldToShadow;
    const SharedLightData* const data = light.lightData;
    if (data != nullptr && data->type == kLightPoint)
    {
        const Vector3f& p = data->worldPosition;
        values.GetVector(kShaderVecLightPositionRange) = Vector4f(p.x, p.y, p.z, 1.0f / data->range);
    }
    // The lighting subsystem's light shadow data: strength against the fades.
    const Vector4f shadowData = g_ForwardShadowHooks.computeLightShadowData != nullptr
                                    ? g_ForwardShadowHooks.computeLightShadowData(light, shadowFade)
                                    : Vector4f(0.0f, shadowFade[0], shadowFade[1], 0.0f);
    values.GetVector(kShaderVecLightmapFade) = shadowData;
    values.GetVector(kShaderVecLightShadowData) = shadowData;
    // The fallback size of 1 avoids a division by zero for a record without a texture.
    const float w = record.shadowTextureWidth > 0 ? float(record.shadowTextureWidth) : 1.0f;
    const float h = record.shadowTextureHeight > 0 ? float(record.shadowTextureHeight) : 1.0f;
    // Half a texel in each direction, giving four samples around the centre. A map 1024 wide has
    // dx = 0.00048828125.
    const float dx = 0.5f / w;
    const float dy = 0.5f / h;
    values.GetVector(kShaderVecShadowOffsets0) = Vector4f(-dx, -dy, 0.0f, 0.0f);
    values.GetVector(kShaderVecShadowOffsets0 + 1) = Vector4f(dx, -dy, 0.0f, 0.0f);
    values.GetVector(kShaderVecShadowOffsets0 + 2) = Vector4f(-dx, dy, 0.0f, 0.0f);
    values.GetVector(kShaderVecShadowOffsets0 + 3) = Vector4f(dx, dy, 0.0f, 0.0f);
}

// Runs one forward loop from selection to release. Without a graphics device it returns at once,
// before anything is computed.
void DoForwardRenderLoop(CameraRenderLoop& context, dynamic_array<RenderObjectEntry>& objects, const bool opaque,
                         const bool disableDynamicBatching, const dynamic_array<ActiveLight>* const activeLights,
                         const bool clearTarget, const uint32_t setupFlags)
{
    if (!IsGfxDeviceAvailable())
        return;
    ForwardCall call{context, objects};
    PrepareEntries(call, opaque, activeLights);

    // The result replaces the candidate chosen by PrepareEntries. It is null if its map is neither
    // cached nor started, and the base passes are then drawn without the main shadow.
    call.mainShadowLight = StartForwardShadowMaps(context, call.mainShadowLight != nullptr ? &call.mainShadow : nullptr,
                                                  call.additionalShadows);

    const bool buckets = ForwardDistanceBucketsEnabled(context.GetCamera().GetOpaqueSortMode());
    // The object array serves as the second pointer merely because it is not null; any other valid
    // pointer would switch the buckets on as well.
    const JobSortContext sortContext = {objects.data(), buckets ? objects.data() : nullptr};
    // Read by the sort's jobs, which end before PerformRendering draws.
    const ForwardOpaqueOrder tieOrder(sortContext);
    JobFence fence;
    if (opaque)
    {
        const bool complete = BuildForwardOpaqueKeys(objects.data(), call.entries.data(), call.entries.size(), buckets);
        // Keys that hold all fields need no tie compare, so the order is handed over only when
        // some did not fit.
        const JobSortContext keyContext = {complete ? nullptr : &tieOrder, nullptr};
        StartJobSort<ForwardPassEntry, ForwardOpaqueKeyOrder>(call.entries.data(), uint32_t(call.entries.size()),
                                                              keyContext, fence);
    }
    else
        StartJobSort<ForwardPassEntry, ForwardTransparentOrder>(call.entries.data(), uint32_t(call.entries.size()),
                                                                sortContext, fence);
    // Waits on the fence before reading the entries, so the sort has ended when this returns. The
    // shadow jobs are released only afterwards, because rendering the maps uses them.
    PerformRendering(call, fence, disableDynamicBatching, clearTarget, opaque, setupFlags);
    ReleaseForwardShadowJobs(&call.mainShadow, call.additionalShadows);
}

ForwardShadowHooks& GetForwardShadowHooks()
{
    return g_ForwardShadowHooks;
}

// Looks up or starts a map for the main record and each additional one. Nothing is rendered yet,
// so the jobs can run while the entries are sorted.
const ActiveLight* StartForwardShadowMaps(CameraRenderLoop& loop, ShadowedLight* const mainShadow,
                                          dynamic_array<ShadowedLight>& additional)
{
    const auto start = [&loop](ShadowedLight& record)
    {
        // A map already cached for this light is taken as it is and no job is started for it.
        if (const CachedShadowMap* const cached = loop.shadowCache.Find(ShadowCacheKey(*record.light)))
        {
            record.cachedData = cached;
            TakeShadowData(record, *cached);
            return;
        }
        // The record then has neither cached data nor a job. CompleteForwardShadowMap leaves such
        // a record without a texture and its light is drawn unshadowed.
        if (g_ForwardShadowHooks.createShadowMapJob == nullptr || loop.cullResults == nullptr)
            return;
        // Widens the receiver box by 0.01 on each side, so a flat floor with no height still gives
        // a box 0.02 high.
        const Vector3f margin(0.01f, 0.01f, 0.01f);
        record.shadowJob = g_ForwardShadowHooks.createShadowMapJob(
            *loop.cullResults, *record.light, record.receiverMin - margin, record.receiverMax + margin);
    };
    if (mainShadow != nullptr && mainShadow->light != nullptr)
        start(*mainShadow);
    for (ShadowedLight& record : additional)
        start(record);
    if (mainShadow == nullptr || mainShadow->light == nullptr)
        return nullptr;
    if (mainShadow->cachedData == nullptr && mainShadow->shadowJob == nullptr)
        return nullptr;
    return mainShadow->light;
}

// Turns a started record into one that can be bound, from the cache or by rendering its job. It
// changes render targets and keywords, so PerformRendering sets up the camera again afterwards.
void CompleteForwardShadowMap(CameraRenderLoop& loop, ShadowedLight& record, ShaderPassContext& context,
                              const float shadowFade[2])
{
    if (record.light == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    if (g_ForwardShadowHooks.setShadowKeywords != nullptr)
        g_ForwardShadowHooks.setShadowKeywords(context, *record.light, false);
    device.SetViewMatrix(loop.worldToCamera);

    CachedShadowMap data = {};
    const bool fromCache = record.cachedData != nullptr;
    if (fromCache)
        data = *record.cachedData;
    else if (record.shadowJob == nullptr || g_ForwardShadowHooks.renderShadowMap == nullptr ||
             !g_ForwardShadowHooks.renderShadowMap(record.shadowJob, context, data))
        data.shadowMap = nullptr;
    TakeShadowData(record, data);

    const GraphicsSettings* const graphics = GetGraphicsSettingsPtr();
    const bool directional = record.light->lightData != nullptr && record.light->lightData->type == kLightDirectional;
    // Screen-space collection is done for directional lights only; other lights keep their plain
    // map.
    if (graphics != nullptr && graphics->GetUseScreenSpaceShadows() && record.shadowTexture != nullptr && directional)
    {
        record.screenSpace = 1;
        if (!fromCache)
        {
            if (g_ForwardShadowHooks.setShadowKeywords != nullptr)
                g_ForwardShadowHooks.setShadowKeywords(context, *record.light, true);
            Camera& camera = loop.GetCamera();
            camera.SetupRender(context, camera.GetCameraMatrices(), 0);
            // The collect step samples the plain map, so that map is bound first. The record still
            // describes it at this point and is switched to the collected texture afterwards.
            SetupForwardShadowParams(device, context, *record.light, record, shadowFade);
            if (g_ForwardShadowHooks.setCascadeShadowValues != nullptr)
                g_ForwardShadowHooks.setCascadeShadowValues(device, context, data);
            if (g_ForwardLightingHooks.setupPixelLight != nullptr)
                g_ForwardLightingHooks.setupPixelLight(*record.light, context, 1.0f);
            RenderTexture* const collected =
                g_ForwardShadowHooks.collectScreenSpaceShadows != nullptr
                    ? g_ForwardShadowHooks.collectScreenSpaceShadows(camera, context, *record.light, data.shadowMap)
                    : nullptr;
            if (collected != nullptr)
            {
                data.shadowMap = collected;
                // Taken a second time because identifier and size now belong to the collected
                // texture, and the sample offsets are derived from that size.
                TakeShadowData(record, data);
            }
            else
                record.screenSpace = 0;
        }
    }
    ResetShadowKeywords(context);
    // Inserted after the collect step, so the cache gets the texture the record ended up with.
    // Failed maps are not stored, which lets a later loop try that light again.
    if (!fromCache && data.shadowMap != nullptr)
        loop.shadowCache.Insert(data, ShadowCacheKey(*record.light));
}

// Has to follow PerformRendering, which still needs the jobs. The pointers are cleared, so a
// second call for the same records does nothing.
void ReleaseForwardShadowJobs(ShadowedLight* const mainShadow, dynamic_array<ShadowedLight>& additional)
{
    const auto release = [](ShadowedLight& record)
    {
        if (record.shadowJob != nullptr && g_ForwardShadowHooks.releaseShadowJob != nullptr)
            g_ForwardShadowHooks.releaseShadowJob(record.shadowJob);
        record.shadowJob = nullptr;
    };
    if (mainShadow != nullptr)
        release(*mainShadow);
    for (ShadowedLight& record : additional)
        release(record);
}
