/*
 * Renders one light's shadow map from matrices and casters already stored in a job.
 * SubmitShadowMapJob picks the target texture, waits on the job's fence and passes a command to
 * the device, which ends up in RenderShadowMapJob. That function branches on the light type,
 * writes the light position and bias into the device's shared built-in shader values, and calls
 * RenderShadowCasters per cube face, per cascade with casters, or once for other lights.
 * RenderShadowCasters turns the casters selected by a mask bit into keyed items, sorts them, and
 * batches neighbours that can share a shader pass setup. Device state changed on the way is mostly
 * global, so the order of set, draw and restore matters.
 */
#include "Runtime/Graphics/Lighting/ShadowMapRendering.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/RectInt.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"
#include "Runtime/Graphics/Cameras/JobSort.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DrawCallBatcher.h"
#include "Runtime/Graphics/Cameras/RenderLoops/PerObjectShaderParams.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Lighting/ShadowKeywords.h"
#include "Runtime/Graphics/Lighting/ShadowMapJob.h"
#include "Runtime/Graphics/Meshes/BillboardShaderParams.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"

namespace
{
constexpr uint32_t kShadowTargetFlags = 12;
constexpr uint32_t kClearAll = 7;

// Orders draw items by key alone, so items with equal keys have no defined order between them. The
// sort context is accepted but unused.
struct ShadowKeyOrder
{
    explicit ShadowKeyOrder(const JobSortContext&) {}
    bool operator()(const ShadowDrawItem& a, const ShadowDrawItem& b) const { return a.key < b.key; }
};

// The lookup by name runs on the first call only; later calls return the stored index.
int LightShadowBiasIndex()
{
    static const int index = FindBuiltinVector("deroz_LightShadowBias");
    return index;
}

bool ScreenSpaceShadowsOn()
{
    const GraphicsSettings* const graphics = GetGraphicsSettingsPtr();
    return graphics != nullptr && graphics->GetUseScreenSpaceShadows();
}

// The light's command buffers of a shadow event: 0 after the map's clear, 1
// once its casters are drawn.
void RunShadowLightEvent(ShadowMapJobHeader& job, const int event)
{
    // Lights without light data have no command buffers to run, so both events are skipped for
    // them.
    if (job.light != nullptr && job.light->lightData != nullptr)
        RunLightEvent(*job.light->lightData, event, job.context);
}

void ClearMap(GfxDevice& device)
{
    // Colour and depth are both cleared to their maximum, so a texel no caster covers reads as the
    // farthest distance whichever of the two the map's format keeps.
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    device.Clear(kClearAll, white, 1.0f, 0);
}

void SetViewAndProjection(GfxDevice& device, const Matrix4x4f& view, const Matrix4x4f& projection)
{
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
}

bool LODFadesShareState(const float a, const float b)
{
    if ((a < 0.0f) != (b < 0.0f) || (a > 0.0f) != (b > 0.0f))
        return false;
    if (a < 0.0f)
        return std::fabs(a - b) <= 0.000001f;
    return std::floor(16.0f * a) == std::floor(16.0f * b);
}

// Draws the casters whose cascade mask has the bit, sorted by key.
void RenderShadowCasters(ShadowMapJobHeader& job, const int cascade, const Matrix4x4f& viewProjection)
{
    GfxDevice& device = GetGfxDevice();
    // The caller's view is saved here and put back after the draws. The projection is not saved,
    // so callers set it along with the view before each call.
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();

    dynamic_array<ShadowDrawItem> items(MemoryLabel::TempJobAlloc);
    const uint32_t bit = 1u << cascade;
    for (size_t c = 0; c < job.casters.size(); ++c)
    {
        const ShadowCasterRecord& caster = job.casters[c];
        if ((caster.cascadeMask & bit) == 0)
            continue;
        const RenderNode& node = job.nodes.GetNode(size_t(caster.nodeIndex));
        const Vector3f center = caster.worldBounds.m_Center;
        // Only the z and w rows of the transform are needed, because the centre of the bounds
        // serves just to sort by depth. The division gives -1 to 1, which is remapped to 0 to 1; a
        // zero w yields depth 0 instead of a division by zero.
        const float w = viewProjection.Get(3, 0) * center.x + viewProjection.Get(3, 1) * center.y +
                        viewProjection.Get(3, 2) * center.z + viewProjection.Get(3, 3);
        const float z = viewProjection.Get(2, 0) * center.x + viewProjection.Get(2, 1) * center.y +
                        viewProjection.Get(2, 2) * center.z + viewProjection.Get(2, 3);
        const float depth = w != 0.0f ? (z / w) * 0.5f + 0.5f : 0.0f;
        const RenderNodeMaterial* const materials = job.nodes.GetMaterials(node);
        // Each material slot becomes its own item, so a caster with three entries is sorted as
        // three independent draws. Items store indices into the job's arrays, which must therefore
        // stay unchanged until the draws are done.
        for (int e = caster.firstDrawEntry; e < caster.endDrawEntry; ++e)
        {
            const ShadowDrawEntry& entry = job.drawEntries[size_t(e)];
            const SharedMaterialData* const data = materials[entry.materialSlot].sharedData;
            const uint32_t sortID = data != nullptr ? data->shadowCasterHash : 0u;
            items.push_back(ShadowDrawItem{MakeShadowDrawKey((node.flags & kRenderNodeFlagTwoSidedShadows) != 0, sortID,
                                                             uint32_t(node.valueB), depth),
                                           int32_t(c), int64_t(e)});
        }
    }
    JobFence fence;
    SortShadowDrawItems(items.data(), uint32_t(items.size()), fence);
    // The sort works in place on the local array, so it has to finish before the items are read or
    // the array goes out of scope.
    SyncJobFence(fence);
    // Counts draw entries rather than renderers, and point lights add to it once per face.
    device.GetFrameStats().counters.shadowCasters += int32_t(items.size());
    if (items.empty())
        return;

    // Applies to every draw below and is reset to zero at the end. The early return above comes
    // before any device state is changed, so it needs no cleanup.
    device.SetGlobalDepthBias(1.0f, 1.0f);
    DrawCallBatcher batcher;
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const int biasIndex = LightShadowBiasIndex();
    int cullMode = -1;
    const ShadowDrawItem* previous = nullptr;
    const ShaderLab::Pass* applied = nullptr;
    const VertexChannelBindings* bindings = nullptr;
    for (const ShadowDrawItem& item : items)
    {
        const ShadowCasterRecord& caster = job.casters[size_t(item.casterIndex)];
        const ShadowDrawEntry& entry = job.drawEntries[size_t(item.drawEntryIndex)];
        const RenderNode& node = job.nodes.GetNode(size_t(caster.nodeIndex));
        // The upper half of the key holds the two-sided flag and the material ID, so a difference
        // there always needs a new state. Sort group and depth sit in the lower half and are not
        // seen by this test.
        bool newState = previous == nullptr || (previous->key >> 32) != (item.key >> 32);
        if (!newState)
        {
            const ShadowCasterRecord& last = job.casters[size_t(previous->casterIndex)];
            // The group is compared in full because the key keeps only its low 16 bits: groups 1
            // and 65537 look the same in the key but must not share a state.
            newState = job.nodes.GetNode(size_t(last.nodeIndex)).valueB != node.valueB ||
                       !LODFadesShareState(last.lodFade, caster.lodFade);
        }
        previous = &item;
        if (newState)
        {
            // Draws collected so far belong to the previous pass and cull mode, so they must go
            // out before either changes.
            batcher.Flush();
            const int wantedCull = (node.flags & kRenderNodeFlagTwoSidedShadows) != 0 ? 0 : -1;
            if (wantedCull != cullMode)
            {
                device.SetForceCullMode(wantedCull);
                cullMode = wantedCull;
            }
            SharedMaterialData* const data = job.nodes.GetMaterials(node)[entry.materialSlot].sharedData;
            int passIndex = 0;
            ShaderLab::Pass* const caster = entry.shader->GetShadowCasterPass(entry.subShaderIndex, passIndex);
            // Cleared first so that a missing pass or missing material data skips the whole run of
            // items sharing this state, instead of drawing them with the previous pass.
            applied = nullptr;
            bindings = nullptr;
            if (caster != nullptr && data != nullptr)
            {
                // The material's keywords are added only while its pass is applied. Without the
                // restore below they would carry over into the materials that follow.
                const ShaderKeywordSet saved = job.context.keywords;
                job.context.keywords |= data->keywords;
                const bool billboard = node.rendererKind >= 5 && node.rendererKind <= 8;
                const Vector4f bias = values.GetVector(biasIndex);
                // Billboards get no normal offset. The z component is zeroed just for applying the
                // pass and then restored, since the same value serves the remaining casters of
                // this cascade.
                if (billboard)
                    values.GetVector(biasIndex).z = 0.0f;
                bindings =
                    caster->ApplyPass(int32_t(data->stateHash), &data->sheet, job.context, entry.shader, passIndex);
                if (billboard)
                    values.GetVector(biasIndex) = bias;
                job.context.keywords = saved;
                applied = caster;
            }
        }
        if (applied != nullptr && bindings != nullptr)
            batcher.AddCustomDraw(job.nodes, node, entry.subMeshIndex, *applied, *bindings);
    }
    batcher.Flush();
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    device.SetGlobalDepthBias(0.0f, 0.0f);
    device.SetForceCullMode(-1);
}

void RenderShadowMapCommand(GfxDeviceAsyncCommand::Arg* const argument)
{
    RenderShadowMapJob(*static_cast<ShadowMapJobHeader*>(argument));
}
} // namespace

// Packs the sort order into 64 bits: bit 63 two-sided, bits 32 to 62 material ID, bits 16 to 31
// sort group, bits 0 to 13 depth. Sorting ascending thus groups by state first and goes by rising
// depth only within a group. Depth is clamped and scaled to 14 bits, so 0.5 becomes floor(8191.5)
// = 8191 and anything above 1 becomes 16383. The state test in RenderShadowCasters relies on this
// layout.
uint64_t MakeShadowDrawKey(const bool twoSided, const uint32_t materialSortID, const uint32_t sortGroup,
                           const float depth)
{
    const float clamped = std::clamp(depth, 0.0f, 1.0f);
    const uint64_t depthBits = uint64_t(std::floor(clamped * 16383.0f)) & 0x3FFFu;
    return (uint64_t(twoSided ? 1u : 0u) << 63) | (uint64_t(materialSortID & 0x7FFFFFFFu) << 32) |
           (uint64_t(sortGroup & 0xFFFFu) << 16) | depthBits;
}

void SortShadowDrawItems(ShadowDrawItem* const items, const uint32_t count, JobFence& outFence)
{
    const JobSortContext context = {nullptr, nullptr};
    StartJobSort<ShadowDrawItem, ShadowKeyOrder>(items, count, context, outFence);
}

// Writes x, y, width and height of a cascade's tile, filling the atlas row by row. With 2 columns
// and 1024 texel tiles, cascade 3 lands in column 1, row 1, at (1024, 1024). The column count is
// raised to at least 1 to avoid dividing by zero.
void GetShadowCascadeViewport(const ShadowMapJobHeader& job, const int cascade, int outRect[4])
{
    const int column = cascade % std::max(job.cascadeColumns, 1);
    const int row = cascade / std::max(job.cascadeColumns, 1);
    const int x = column * job.tileWidth;
    const int y = row * job.tileHeight;
    // A single cascade is inset by one texel on each side, so a 2048 tile gives (1, 1, 2046,
    // 2046). The border keeps its cleared value.
    if (job.cascadeCount == 1)
    {
        outRect[0] = x + 1;
        outRect[1] = y + 1;
        outRect[2] = job.tileWidth - 2;
        outRect[3] = job.tileHeight - 2;
        return;
    }
    outRect[0] = x;
    outRect[1] = y;
    outRect[2] = job.tileWidth;
    outRect[3] = job.tileHeight;
}

// Returns the map with the casters drawn, or null if there is no pool or device or the texture
// can't be had. On null the job has not run and its fence has not been waited on. The returned map
// comes from the temporary pool and is not released here on success, so that is left to the
// caller.
RenderTexture* SubmitShadowMapJob(ShadowMapJobHeader& job, ShaderPassContext& context)
{
    TempRenderTexturePool* const pool = GetTempRenderTexturePool();
    if (pool == nullptr || !IsGfxDeviceAvailable())
        return nullptr;
    RenderTexture* const map = pool->Acquire(job.width, job.height, 1, job.format,
                                             job.cube ? kTempRenderTextureCube : 0u, kRTReadWriteLinear, 1);
    if (map == nullptr)
        return nullptr;
    map->SetName("Shadowmap");
    const GraphicsCaps& caps = GetGraphicsCaps();
    // No device here always filters shadow maps.
    const bool filter = job.format == kRTFormatShadowMap && (ScreenSpaceShadowsOn() || job.shadowType == 2) &&
                        caps.hasDepthRenderTextureFiltering;
    map->SetFilterMode(filter ? kTexFilterBilinear : kTexFilterNearest);
    if (!map->IsCreated() && !map->Create())
    {
        pool->Release(map);
        return nullptr;
    }

    job.shadowMap = map;
    job.context.CopyFrom(context);
    // The command reads matrices, cascades and casters from the job, so work behind this fence
    // must be complete first.
    SyncJobFence(job.jobFence);
    GfxDevice& device = GetGfxDevice();
    // No render thread runs here: the device runs the command at once.
    job.Retain();
    device.ExecuteAsyncCommand(&RenderShadowMapCommand, &job, job.jobFence);
    // Balances the Retain above, which keeps the job alive while the device holds it as an
    // argument.
    device.ReleaseAsyncCommandArg(&job);
    // Light command buffers run with the job's copy of the context, so the properties are copied
    // back for the caller. Keywords are not. This works only because the command has already run
    // by now.
    context.properties.CopyFrom(job.context.properties);
    return map;
}

void RenderShadowMapJob(ShadowMapJobHeader& job)
{
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    BillboardParamsScope billboard(job.context.keywords, values);
    const GraphicsCaps& caps = GetGraphicsCaps();
    const float range = job.range;
    const int biasIndex = LightShadowBiasIndex();
    const bool point = job.lightType == kLightPoint;
    const bool wasInverted = device.GetInvertProjectionMatrix();
    // Switched on for point lights only. It is set before any projection goes to the device, and
    // the earlier setting is restored after the last draw.
    device.SetInvertProjectionMatrix(point);

    if (point)
    {
        values.GetVector(kShaderVecLightPositionRange) =
            Vector4f(job.position.x, job.position.y, job.position.z, range != 0.0f ? 1.0f / range : 0.0f);
        values.GetVector(kShaderVecWorldSpaceLightPos0) =
            Vector4f(job.position.x, job.position.y, job.position.z, 1.0f);
        values.GetVector(biasIndex) = Vector4f(job.bias, 0.0f, 0.0f, 0.0f);
        for (int face = 0; face < 6; ++face)
        {
            RenderTexture::SetActive(job.shadowMap, 0, face, kShadowTargetFlags);
            ClearMap(device);
            // The event fires once per map, not once per face. View and projection are set after
            // it, so whatever the command buffers leave there is replaced.
            if (face == 0)
                RunShadowLightEvent(job, 0);
            SetViewAndProjection(device, job.cubeFaceViews[face], job.cubeFaceProjections[face]);
            billboard.Set(true, job.cubeFaceViews[face], job.position);
            Matrix4x4f viewProjection;
            MultiplyMatrices4x4(job.cubeFaceProjections[face], job.cubeFaceViews[face], viewProjection);
            Plane planes[6];
            ExtractProjectionPlanes(viewProjection, planes);
            // The cascade mask is reused as a flag for the current face: bit 0 is rewritten for
            // each face, and the draw below asks for cascade 0. Earlier mask contents are lost.
            for (ShadowCasterRecord& caster : job.casters)
                caster.cascadeMask = IntersectAABBPlanes(caster.worldBounds, planes, 4) ? 1u : 0u;
            RenderShadowCasters(job, 0, viewProjection);
        }
    }
    else if (job.lightType == kLightDirectional)
    {
        values.GetVector(kShaderVecWorldSpaceLightPos0) =
            Vector4f(job.direction.x, job.direction.y, job.direction.z, 0.0f);
        RenderTexture::SetActive(job.shadowMap, 0, -1, kShadowTargetFlags);
        // Clears before any cascade viewport is set, so tiles of cascades skipped for lack of
        // casters also hold the cleared value.
        ClearMap(device);
        RunShadowLightEvent(job, 0);
        const bool softBias =
            job.shadowType == 2 && caps.shaderLevel >= 30 && ScreenSpaceShadowsOn() && SoftShadowsEnabled();
        for (int k = 0; k < job.cascadeCount; ++k)
        {
            const ShadowCascadeRecord& cascade = job.cascades[k];
            if (!cascade.hasCasters)
                continue;
            SetViewAndProjection(device, cascade.view, cascade.projection);
            billboard.Set(false, cascade.view, job.position);
            // Must be read after the projection is set. This element scales view depth to device
            // depth, so it turns the bias from world units into depth units: with p = -0.01, a
            // bias of 0.05 becomes 0.0005.
            const float p = device.GetDeviceProjectionMatrix().Get(2, 2);
            const float normalBias = softBias ? job.normalBias * 2.5f : job.normalBias;
            // The normal offset grows with the coarser texel side, so wide cascades get a larger
            // one. With a normal bias of 0.4 and texels of 0.02 by 0.03, z is 0.012, or 0.03 when
            // the soft factor of 2.5 applies. The y of 1 is set only here; the other light types
            // write 0.
            values.GetVector(biasIndex) =
                Vector4f(-job.bias * p, 1.0f, normalBias * std::max(cascade.texelSizeX, cascade.texelSizeY), 0.0f);
            int rect[4];
            GetShadowCascadeViewport(job, k, rect);
            device.SetViewport(RectInt(rect[0], rect[1], rect[2], rect[3]));
            RenderShadowCasters(job, k, cascade.viewProjection);
        }
    }
    else
    {
        values.GetVector(kShaderVecWorldSpaceLightPos0) =
            Vector4f(job.position.x, job.position.y, job.position.z, 1.0f);
        RenderTexture::SetActive(job.shadowMap, 0, -1, kShadowTargetFlags);
        ClearMap(device);
        RunShadowLightEvent(job, 0);
        SetViewAndProjection(device, job.spotView, job.spotProjection);
        billboard.Set(false, job.spotView, job.position);
        values.GetVector(biasIndex) = Vector4f(job.bias, 0.0f, 0.0f, 0.0f);
        Matrix4x4f viewProjection;
        MultiplyMatrices4x4(job.spotProjection, job.spotView, viewProjection);
        // Draws the casters with mask bit 0 set. Unlike the point branch, this one does not fill
        // the masks, so they must be in place beforehand.
        RenderShadowCasters(job, 0, viewProjection);
    }

    device.SetInvertProjectionMatrix(wasInverted);
    RunShadowLightEvent(job, 1);
    // Comes last because casters refer to nodes by index; after it the job can't be drawn again
    // with the same nodes.
    job.nodes.Cleanup();
}
