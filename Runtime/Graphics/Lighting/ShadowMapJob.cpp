/*
 * Builds the shadow map job of one light on the main thread: it checks that there is something to
 * draw, picks a size and format that fit the device, and copies what the worker needs. Everything
 * the job reads is stored in the job itself before it is scheduled, because renderers, materials
 * and settings may only be read on the main thread. The light's caster cull must be finished
 * before its lists are read, so its fence is synced first. Any failure before scheduling releases
 * the job and yields null; after that, results are valid only once the job's fence is done.
 */
#include "Runtime/Graphics/Lighting/ShadowMapJob.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Lighting/ShadowCulling.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassSelection.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
// Spreads the highest set bit downward and adds 1, after a decrement that keeps exact powers
// unchanged: 100 gives 128 and 128 gives 128. A 0 wraps around and comes back as 0, which the
// callers raise to their minimum size.
uint32_t NextPowerOfTwo(uint32_t value)
{
    value -= 1;
    value |= value >> 1;
    value |= value >> 2;
    value |= value >> 4;
    value |= value >> 8;
    value |= value >> 16;
    return value + 1;
}

const QualitySetting* CurrentQuality()
{
    const QualitySettings* const quality = GetQualitySettingsPtr();
    return quality != nullptr ? &quality->GetCurrent() : nullptr;
}

// The casters' nodes and draw entries, in list order: the renderers,
// materials and shaders are read here on the main thread, never by the job.
void GatherDrawEntries(ShadowMapJobHeader& job)
{
    const CullResults* const results = job.camera.sceneResults;
    if (results == nullptr || job.casterEntry == nullptr)
        return;
    // A replacement shader supplies the drawn pass, while the material's own shader still takes
    // part in the sub shader choice.
    Shader* const replacement = results->replacementShader;
    for (int list = 0; list < kCullingInputListCount; ++list)
    {
        const IndexList& indices = job.casterEntry->casters[list];
        const CullingInputList& input = results->parameters.inputs[list];
        for (int i = 0; i < indices.size; ++i)
        {
            // The caster lists hold indices into the input list of the same number, so both must
            // come from the same cull.
            const int index = indices.indices[i];
            if (index < 0 || index >= input.count)
                continue;
            BaseRenderer* const renderer = input.entries[index].renderer;
            if (renderer == nullptr)
                continue;
            const TransformInfo& transform = renderer->GetCachedTransformInfo();
            // Remembers where this renderer's entries start, both for its record and to roll them
            // back.
            const int first = int(job.drawEntries.size());
            const int materialCount = renderer->GetMaterialCount();
            int nodeIndex = -1;
            for (int slot = 0; slot < materialCount; ++slot)
            {
                bool isDefault = false;
                Deroz::Material* const material = GetSlotMaterial(*renderer, slot, isDefault);
                Shader* const shader = material != nullptr ? material->GetShader() : nullptr;
                if (shader == nullptr || isDefault)
                    continue;
                // A slot is drawn only when a sub shader is found and that one has a shadow caster
                // pass; other slots add nothing.
                const int subShader =
                    FindSubShaderForPassType(*shader, replacement, ShaderLab::kLightModeShadowCaster, -1);
                Shader* const drawShader = replacement != nullptr ? replacement : shader;
                int passIndex = 0;
                if (subShader < 0 || drawShader->GetShadowCasterPass(subShader, passIndex) == nullptr)
                    continue;
                // The node is added at the first drawable slot, so renderers without a caster pass
                // cost no node. Later slots share it.
                if (nodeIndex < 0)
                    nodeIndex = job.GetOrAddNode(*renderer, transform.worldMatrix, transform.transformType, -1);
                if (nodeIndex < 0)
                    break;
                job.drawEntries.push_back(ShadowDrawEntry{renderer->GetSubsetIndex(slot), subShader, drawShader, slot});
            }
            if (int(job.drawEntries.size()) == first || nodeIndex < 0)
            {
                // Drops entries pushed for a renderer that gets no record, so that no draw entry
                // is left without an owner.
                job.drawEntries.resize_uninitialized(size_t(first));
                continue;
            }
            ShadowCasterRecord record;
            record.worldBounds = transform.worldAABB;
            record.lodFade = 0.0f;
            record.nodeIndex = nodeIndex;
            // Bit 0 stands for cascade 0. This value stays for point and spot lights and for a
            // single cascade in projection mode 0; otherwise ComputeCasterCascadeMasks replaces
            // it.
            record.cascadeMask = 1;
            record.firstDrawEntry = first;
            // The range is half open: a renderer with two drawable slots starting at entry 5 gets
            // 5 and 7.
            record.endDrawEntry = int(job.drawEntries.size());
            job.casters.push_back(record);
        }
    }
}

// Copies by value so that the worker does not touch the light's shared data. Must run before the
// job is scheduled.
void CopyLightValues(ShadowMapJobData& job, const SharedLightData& data)
{
    job.lightType = data.type;
    job.range = data.range;
    job.shadowType = data.shadowType;
    job.bias = data.shadowBias;
    job.normalBias = data.shadowNormalBias;
    job.shadowNearPlane = data.shadowNearPlane;
    job.position = data.localToWorld.GetPosition();
    job.direction = data.localToWorld.GetAxisZ();
    job.lightToWorld = data.localToWorld;
    job.worldToLight = data.worldToLocal;
    job.spotCotangent = data.cotanHalfSpotAngle;
}

void PrepareShadowMapJobFunc(void* userData)
{
    PrepareShadowMapJob(*static_cast<ShadowMapJobHeader*>(userData));
}

// Used on the failure paths of CreateShadowMapJob, all before scheduling, so there is no fence to
// wait for. The label matches the one the job was allocated with.
void DestroyJob(ShadowMapJobHeader* const job)
{
    job->Release(MemoryLabel::TempJobAlloc);
}
} // namespace

ShadowMapJobHeader::ShadowMapJobHeader() : light(nullptr), casterEntry(nullptr), shadowMap(nullptr)
{
}

ShadowMapJobHeader::~ShadowMapJobHeader()
{
    nodes.Cleanup();
}

// Rounds the needed pixels up to a power of two, shifts them down by the resolution setting and
// clamps. A spot light with extent 0.25 x 0.25 on 1920 x 1080 needs 2 x 480 = 960, so 1024; shift
// 1 gives 512. A point light needs half of that per face: 480, so 512, then 256.
int ComputeShadowMapSize(const int lightType, const float pixelWidth, const float pixelHeight,
                         const float screenExtent[2], const int shift, const float videoMemoryMB,
                         const int maxCubeMapSize, const int maxRenderTextureSize)
{
    const bool plenty = videoMemoryMB >= 480.0f;
    const float extent = std::max(screenExtent[0] * pixelWidth, screenExtent[1] * pixelHeight);
    switch (lightType)
    {
    case kLightPoint:
    {
        // The clamp to 0 comes before the cast, since converting a negative float to unsigned is
        // undefined.
        const int size = int(NextPowerOfTwo(uint32_t(std::max(0.0f, std::floor(extent)))) >> shift);
        if (size < 16)
            return 16;
        return std::min({size, plenty ? 1024 : 512, maxCubeMapSize});
    }
    case kLightSpot:
    {
        const int size = int(NextPowerOfTwo(uint32_t(std::max(0.0f, std::floor(2.0f * extent)))) >> shift);
        if (size < 16)
            return 16;
        return std::min({size, plenty ? 2048 : 1024, maxRenderTextureSize});
    }
    case kLightDirectional:
    {
        // Directional lights ignore the screen extent and use the longer screen side: 1920 x 3.8 =
        // 7296 rounds to 8192, and shift 1 leaves 4096, which is then capped to 2048 below 480 MB.
        const float screen = std::floor(std::max(pixelWidth, pixelHeight));
        const int size = int(NextPowerOfTwo(uint32_t(std::floor(screen * 3.8f))) >> shift);
        if (size < 32)
            return 32;
        return std::min({size, plenty ? 4096 : 2048, maxRenderTextureSize});
    }
    default:
        return 128;
    }
}

bool FitShadowMapToMemoryBudget(int& width, int& height, const int format, const bool cube, const float videoMemoryMB,
                                const int64_t usedTextureBytes)
{
    // In KB: with 1024 MB of memory and 200 MB in use, the budget is 0.3 x (1048576 - 204800),
    // about 253133 KB.
    const double budget = 0.3 * (double(videoMemoryMB) * 1024.0 - double(usedTextureBytes) / 1024.0);
    while (double(GetRenderTextureMemorySize(width, height, 1, format, 0, cube ? kTexDimCube : kTexDim2D, false)) /
               1024.0 >=
           budget)
    {
        const int previousWidth = width;
        const int previousHeight = height;
        width /= 2;
        height /= 2;
        // Ends the loop when the budget is zero or negative and no size can fit. From 16 x 16 the
        // map goes to 8, then 4, and the size check below answers false.
        if (previousHeight < 10 || previousWidth <= 9)
            break;
    }
    return width >= 5 && height > 4;
}

void DispatchShadowCasterPreparation(const ShadowCasterCullEntry& casters, const CameraShadowCullParams& camera)
{
    const CullResults* const results = camera.sceneResults;
    const RenderManager* const manager = GetRenderManagerPtr();
    Camera* const current = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (results == nullptr || current == nullptr)
        return;
    EngineCallbackRegistry& registry = EngineCallbackRegistry::Get();
    dynamic_array<BaseRenderer*> ofType(MemoryLabel::TempJobAlloc);
    // The type is the outer loop so that each callback gets all casters of its type from every
    // list in one array.
    for (int type = 0; type < kRendererTypeCount; ++type)
    {
        // Skips the walk over the lists for types nobody listens to.
        if (registry.rendererTypeVisible[type].GetNumRegistered() == 0)
            continue;
        ofType.clear();
        for (int list = 0; list < kCullingInputListCount; ++list)
        {
            const IndexList& indices = casters.casters[list];
            const CullingInputList& input = results->parameters.inputs[list];
            for (int i = 0; i < indices.size; ++i)
            {
                const int index = indices.indices[i];
                if (index < 0 || index >= input.count)
                    continue;
                BaseRenderer* const renderer = input.entries[index].renderer;
                if (renderer != nullptr && renderer->GetRendererKind() == type)
                    ofType.push_back(renderer);
            }
        }
        if (!ofType.empty())
            registry.rendererTypeVisible[type].Invoke(ofType.data(), static_cast<int>(ofType.size()), *current);
    }
}

ShadowMapJobHeader* CreateShadowMapJob(const CameraShadowCullParams& camera, const ActiveLight& light,
                                       const MinMaxAABB& receiverBounds)
{
    if (IsEmptyShadowBounds(receiverBounds) || light.lightData == nullptr)
        return nullptr;
    const SharedLightData& data = *light.lightData;
    const QualitySetting* const quality = CurrentQuality();
    const GraphicsSettings* const graphics = GetGraphicsSettingsPtr();
    const bool screenSpace = graphics != nullptr && graphics->GetUseScreenSpaceShadows();

    // From here on, each early return has to release the job.
    ShadowMapJobHeader* const job = NewWithLabel<ShadowMapJobHeader>(MemoryLabel::TempJobAlloc);
    job->camera = camera;
    job->light = &light;
    job->casterEntry = light.shadowCasterEntry;
    job->screenExtent[0] = light.screenRect[2];
    job->screenExtent[1] = light.screenRect[3];
    job->receiverBounds = receiverBounds;
    // A light's own resolution wins when it is 0 or more; a negative value defers to the quality
    // level.
    const int resolution = data.shadowResolution >= 0 ? data.shadowResolution
                           : quality != nullptr       ? quality->shadowResolution
                                                      : 0;
    // Resolution 3 gives shift 0, the full size, and resolution 0 gives shift 3, an eighth of it.
    job->resolutionShift = 3 - std::clamp(resolution, 0, 3);
    int cascades = 1;
    // Cascades need a perspective camera and screen space shadows. Any quality value other than 2
    // or 4 counts as one cascade.
    if (data.type == kLightDirectional && !camera.orthographic && screenSpace && quality != nullptr)
        cascades = quality->shadowCascades == 2 || quality->shadowCascades == 4 ? quality->shadowCascades : 1;
    // Reads the near clip and shadow distance from job->camera, which must already be copied.
    SetupShadowSplits(*job, cascades, quality != nullptr ? quality->shadowCascade2Split : 0.33f,
                      quality != nullptr ? quality->shadowCascade4Split : Vector3f(0.0667f, 0.2f, 0.467f));

    if (job->casterEntry != nullptr)
    {
        // The cull writes the caster lists, so they may be read only after this sync. The cast is
        // needed because syncing changes the fence of an otherwise read-only entry.
        SyncJobFence(const_cast<ShadowCasterCullEntry*>(job->casterEntry)->fence);
        EngineCallbackRegistry::Get().beforeShadowCasterCollection.Invoke(*job->casterEntry, camera.sceneResults);
    }
    int casterCount = 0;
    if (job->casterEntry != nullptr)
    {
        for (const IndexList& list : job->casterEntry->casters)
            casterCount += list.size;
    }
    if (casterCount == 0)
    {
        DestroyJob(job);
        return nullptr;
    }
    // An upper bound: a renderer gets at most one record, and some get none.
    job->casters.reserve(size_t(casterCount));
    // Runs before GatherDrawEntries so that the callbacks can update a renderer before its
    // transform and materials are read.
    DispatchShadowCasterPreparation(*job->casterEntry, camera);

    const GraphicsCaps& caps = GetGraphicsCaps();
    const int size =
        ComputeShadowMapSize(data.type, camera.pixelWidth, camera.pixelHeight, job->screenExtent, job->resolutionShift,
                             caps.videoMemoryMB, caps.maxCubeMapSize, caps.maxRenderTextureSize);
    job->width = job->height = size;
    if (data.type == kLightPoint)
    {
        const int candidates[3] = {kRTFormatRFloat, kRTFormatRGFloat, kRTFormatRHalf};
        int format = -1;
        for (const int candidate : candidates)
        {
            // The first supported candidate wins, so the array order is the order of preference.
            if (format < 0 && caps.supportsRenderTextureFormat[candidate] != 0)
                format = candidate;
        }
        if (!caps.hasRenderToCubemap || format < 0)
        {
            DestroyJob(job);
            return nullptr;
        }
        job->format = format;
        job->cube = true;
    }
    else
    {
        // Two cascades lie side by side, so half the height keeps the tiles square: a 2048 map
        // becomes 2048 x 1024 with two 1024 tiles. This precedes the budget check, which halves
        // both sides together.
        if (cascades == 2)
            job->height /= 2;
        job->format = caps.hasShadowCompare ? kRTFormatShadowMap : kRTFormatDepth;
    }
    const int64_t used = IsGfxDeviceAvailable() ? GetGfxDevice().GetFrameStats().renderTextureMemory : 0;
    if (!FitShadowMapToMemoryBudget(job->width, job->height, job->format, job->cube, caps.videoMemoryMB, used))
    {
        DestroyJob(job);
        return nullptr;
    }

    CopyLightValues(*job, data);
    CopyShadowMapSettings(*job);
    // Left until all checks have passed, since a rejected job needs no nodes or draw entries.
    GatherDrawEntries(*job);
    // Without a job queue the work is done here, and the returned job is already prepared. With
    // one, the matrices and masks may be read only after jobFence is synced.
    if (JobQueueExists())
        ScheduleJob(job->jobFence, &PrepareShadowMapJobFunc, job);
    else
        PrepareShadowMapJob(*job);
    return job;
}

// Needs job.camera to be filled. Without quality settings the projection mode and near plane
// offset are 0. A perspective field of view of 60 gives a sphere offset factor of 0.4 x (1 - 60 /
// 180), about 0.267.
void CopyShadowMapSettings(ShadowMapJobData& job)
{
    const QualitySetting* const quality = CurrentQuality();
    job.shadowProjection = quality != nullptr ? quality->shadowProjection : 0;
    job.shadowNearPlaneOffset = quality != nullptr ? quality->shadowNearPlaneOffset : 0.0f;
    job.sphereOffsetFactor = GetShadowSphereOffsetFactor(job.camera.orthographic, job.camera.fieldOfView);
}
