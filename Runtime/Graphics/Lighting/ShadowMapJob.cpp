#include "Runtime/Graphics/Lighting/ShadowMapJob.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"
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
constexpr float kShadowInfinity = std::numeric_limits<float>::infinity();

// The point faces: right, up, forward.
const Vector3f kCubeFaceAxes[6][3] = {
    {Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)},
    {Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
    {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)},
    {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)},
};

MinMaxAABB EmptyBounds()
{
    return MinMaxAABB(Vector3f(kShadowInfinity, kShadowInfinity, kShadowInfinity),
                      Vector3f(-kShadowInfinity, -kShadowInfinity, -kShadowInfinity));
}

bool IsEmpty(const MinMaxAABB& box)
{
    return (box.m_Min.x == kShadowInfinity && box.m_Min.y == kShadowInfinity && box.m_Min.z == kShadowInfinity) ||
           (box.m_Max.x == -kShadowInfinity && box.m_Max.y == -kShadowInfinity && box.m_Max.z == -kShadowInfinity);
}

void Encapsulate(MinMaxAABB& box, const Vector3f& low, const Vector3f& high)
{
    box.m_Min = Vector3f(std::min(box.m_Min.x, low.x), std::min(box.m_Min.y, low.y), std::min(box.m_Min.z, low.z));
    box.m_Max = Vector3f(std::max(box.m_Max.x, high.x), std::max(box.m_Max.y, high.y), std::max(box.m_Max.z, high.z));
}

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

// x, y and z to [0, 1].
Matrix4x4f TextureSpaceMatrix()
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    for (int i = 0; i < 3; ++i)
    {
        matrix.Get(i, i) = 0.5f;
        matrix.Get(i, 3) = 0.5f;
    }
    return matrix;
}

Matrix4x4f ViewFromBasis(const Vector3f& right, const Vector3f& up, const Vector3f& forward, const Vector3f& eye)
{
    // Rows right, up, forward; translation -basis x eye.
    Matrix4x4f view;
    view.SetIdentity();
    const Vector3f rows[3] = {right, up, forward};
    for (int r = 0; r < 3; ++r)
    {
        view.Get(r, 0) = rows[r].x;
        view.Get(r, 1) = rows[r].y;
        view.Get(r, 2) = rows[r].z;
        view.Get(r, 3) = -Dot(rows[r], eye);
    }
    return view;
}

void SetCascadeWithoutCasters(ShadowCascadeRecord& cascade)
{
    cascade.view.SetIdentity();
    cascade.projection.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
    cascade.hasCasters = false;
}

void FitCascade(ShadowMapJobHeader& job, const int k, const int projectionMode, const float nearPlaneOffset)
{
    ShadowCascadeRecord& cascade = job.cascades[k];
    cascade.worldToShadow.SetIdentity();
    cascade.sphereCenter = Vector3f(0.0f, 0.0f, 0.0f);
    cascade.sphereRadius = -1e9f;
    cascade.hasCasters = false;
    if (IsEmpty(job.visibleCasterBounds))
    {
        SetCascadeWithoutCasters(cascade);
        return;
    }
    const CameraShadowCullParams& camera = job.camera;
    const float nearClip = camera.nearClip;
    const float farClip = camera.farClip;

    float zoom = 1.0f;
    if (projectionMode == 1)
    {
        Matrix4x4f projection, inverse;
        projection.SetPerspective(camera.fieldOfView, camera.aspect, nearClip, farClip);
        InvertMatrix4x4_Full(projection.m_Data, inverse.m_Data);
        const float w = inverse.Get(3, 0) + inverse.Get(3, 1) + inverse.Get(3, 2) + inverse.Get(3, 3);
        if (std::fabs(w) > 1e-7f)
        {
            const float x = inverse.Get(0, 0) + inverse.Get(0, 1) + inverse.Get(0, 2) + inverse.Get(0, 3);
            const float y = inverse.Get(1, 0) + inverse.Get(1, 1) + inverse.Get(1, 2) + inverse.Get(1, 3);
            const float z = inverse.Get(2, 0) + inverse.Get(2, 1) + inverse.Get(2, 2) + inverse.Get(2, 3);
            const Vector3f far(x / w, y / w, z / w);
            const float t = SqrMagnitude(far) / (farClip * farClip);
            const float b = GetShadowSphereOffsetFactor(camera.orthographic, camera.fieldOfView);
            zoom = (b + std::sqrt(b * b + (1.0f - b) * (1.0f - b) * t - b * b * t)) / t;
        }
    }

    const float r = (camera.shadowDistance * zoom - nearClip) / (farClip - nearClip);
    if (r <= 0.00001f)
    {
        SetCascadeWithoutCasters(cascade);
        return;
    }
    cascade.splitNear = nearClip + (farClip - nearClip) * r * job.splitFractions[k];
    cascade.splitFar = nearClip + (farClip - nearClip) * r * job.splitFractions[k + 1];

    Vector3f frustum[8];
    Vector3f slice[8];
    ExtractFrustumCorners(camera.clipToWorld, frustum);
    LerpFrustumCorners(frustum, (cascade.splitNear - nearClip) / (farClip - nearClip),
                       (cascade.splitFar - nearClip) / (farClip - nearClip), slice);

    const Vector3f right = job.lightToWorld.GetAxisX();
    const Vector3f up = job.lightToWorld.GetAxisY();
    const Vector3f forward = job.direction;

    dynamic_array<Vector3f> extruded(MemoryLabel::TempJobAlloc);
    if (projectionMode == 0)
    {
        ClipFrustumToBoxAndExtrude(slice, forward, job.receiverBounds, extruded);
        if (extruded.empty())
        {
            SetCascadeWithoutCasters(cascade);
            return;
        }
    }

    const MinMaxAABB& casters = job.visibleCasterBounds;
    const Vector3f center = (casters.m_Min + casters.m_Max) * 0.5f;
    const float radius = Magnitude(casters.m_Max - casters.m_Min) * 0.5f;
    const Vector3f eye = center - forward * (1.2f * radius);
    cascade.lightFrame.SetAxesAndPosition(eye, right, up, forward);

    MinMaxAABB depthBox = casters;
    Encapsulate(depthBox, job.receiverBounds.m_Min, job.receiverBounds.m_Max);
    Vector3f boxCorners[8];
    depthBox.GetCorners(boxCorners);
    float minDepth = kShadowInfinity;
    float maxDepth = -kShadowInfinity;
    for (const Vector3f& corner : boxCorners)
    {
        const float depth = Dot(forward, corner - eye);
        minDepth = std::min(minDepth, depth);
        maxDepth = std::max(maxDepth, depth);
    }
    const float mid = (minDepth + maxDepth) * 0.5f;
    const float halfDepth = (maxDepth - minDepth) * 0.5f;

    float minX = kShadowInfinity, maxX = -kShadowInfinity, minY = kShadowInfinity, maxY = -kShadowInfinity;
    const auto grow = [&](const Vector3f& point)
    {
        const float x = Dot(right, point - eye);
        const float y = Dot(up, point - eye);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    if (projectionMode == 0)
    {
        for (const Vector3f& point : extruded)
            grow(point);
    }
    else
    {
        Vector3f sphereCenter;
        float sphereRadius = 0.0f;
        FrustumSliceBoundingSphere(slice, sphereCenter, sphereRadius);
        const float viewDepth = std::fabs(Dot(camera.viewDirection, sphereCenter - camera.position));
        cascade.splitFar = std::min(viewDepth + sphereRadius, camera.shadowDistance);
        cascade.sphereCenter = sphereCenter;
        cascade.sphereRadius = sphereRadius;
        const float x = Dot(right, sphereCenter - eye);
        const float y = Dot(up, sphereCenter - eye);
        minX = x - sphereRadius;
        maxX = x + sphereRadius;
        minY = y - sphereRadius;
        maxY = y + sphereRadius;
    }

    float width = maxX - minX;
    float height = maxY - minY;
    if (job.cascadeCount > 1)
    {
        width += width / float(job.tileWidth) * 10.0f;
        height += height / float(job.tileHeight) * 10.0f;
    }
    cascade.texelSizeX = width / float(job.tileWidth);
    cascade.texelSizeY = height / float(job.tileHeight);

    // The centre snaps to whole texels so that small camera moves keep the map.
    const Vector3f worldCenter = eye + right * ((minX + maxX) * 0.5f) + up * ((minY + maxY) * 0.5f) + forward * mid;
    const double snapX = std::fmod(double(Dot(right, worldCenter)), double(cascade.texelSizeX));
    const double snapY = std::fmod(double(Dot(up, worldCenter)), double(cascade.texelSizeY));
    const Vector3f snappedEye = worldCenter - right * float(snapX) - up * float(snapY) - forward * (halfDepth * 1.1f);

    cascade.nearClip = halfDepth * 0.1f - std::max(0.0f, nearPlaneOffset);
    cascade.farClip = halfDepth * 2.2f;
    cascade.projection.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, cascade.nearClip,
                                cascade.farClip);
    cascade.lightFrame.SetAxesAndPosition(snappedEye, right, up, forward);
    cascade.view = ViewFromBasis(right, up, -forward, snappedEye);
    MultiplyMatrices4x4(cascade.projection, cascade.view, cascade.viewProjection);
    MultiplyMatrices4x4(TextureSpaceMatrix(), cascade.viewProjection, cascade.worldToShadow);
    cascade.hasCasters = true;
}

void GatherDrawEntries(ShadowMapJobHeader& job)
{
    const CullResults* const results = job.camera.sceneResults;
    if (results == nullptr || job.casterEntry == nullptr)
        return;
    Shader* const replacement = results->replacementShader;
    MinMaxAABB allCasters = EmptyBounds();
    for (int list = 0; list < kCullingInputListCount; ++list)
    {
        const IndexList& indices = job.casterEntry->casters[list];
        const CullingInputList& input = results->parameters.inputs[list];
        for (int i = 0; i < indices.size; ++i)
        {
            const int index = indices.indices[i];
            if (index < 0 || index >= input.count)
                continue;
            BaseRenderer* const renderer = input.entries[index].renderer;
            if (renderer == nullptr)
                continue;
            const TransformInfo& transform = renderer->GetCachedTransformInfo();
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
                const int subShader =
                    FindSubShaderForPassType(*shader, replacement, ShaderLab::kLightModeShadowCaster, -1);
                Shader* const drawShader = replacement != nullptr ? replacement : shader;
                int passIndex = 0;
                if (subShader < 0 || drawShader->GetShadowCasterPass(subShader, passIndex) == nullptr)
                    continue;
                if (nodeIndex < 0)
                    nodeIndex = job.GetOrAddNode(*renderer, transform.worldMatrix, transform.transformType, -1);
                if (nodeIndex < 0)
                    break;
                job.drawEntries.push_back(ShadowDrawEntry{renderer->GetSubsetIndex(slot), subShader, drawShader, slot});
            }
            if (int(job.drawEntries.size()) == first || nodeIndex < 0)
            {
                job.drawEntries.resize_uninitialized(size_t(first));
                continue;
            }
            ShadowCasterRecord record;
            record.worldBounds = transform.worldAABB;
            record.lodFade = 0.0f;
            record.nodeIndex = nodeIndex;
            record.cascadeMask = 1;
            record.firstDrawEntry = first;
            record.endDrawEntry = int(job.drawEntries.size());
            job.casters.push_back(record);

            const Vector3f low = transform.worldAABB.GetMin();
            const Vector3f high = transform.worldAABB.GetMax();
            if (job.lightType == kLightDirectional &&
                IntersectAABBFrustum(transform.worldAABB, job.camera.cullingPlanes))
                Encapsulate(job.visibleCasterBounds, low, high);
            else
                Encapsulate(allCasters, low, high);
        }
    }
    if (IsEmpty(job.visibleCasterBounds))
        job.visibleCasterBounds = allCasters;
}

void PrepareShadowMapJobFunc(void* userData)
{
    PrepareShadowMapJob(*static_cast<ShadowMapJobHeader*>(userData));
}

void DestroyJob(ShadowMapJobHeader* const job)
{
    job->Release(MemoryLabel::TempJobAlloc);
}
} // namespace

ShadowMapJobHeader::ShadowMapJobHeader()
    : light(nullptr), casterEntry(nullptr), width(0), height(0), cube(false), resolutionShift(0),
      format(kRTFormatShadowMap), casters(MemoryLabel::TempJobAlloc), drawEntries(MemoryLabel::TempJobAlloc),
      lightType(kLightDirectional), range(0.0f), shadowType(0), bias(0.0f), normalBias(0.0f), shadowNearPlane(0.0f),
      position(0.0f, 0.0f, 0.0f), direction(0.0f, 0.0f, 1.0f), spotCotangent(1.0f), shadowMap(nullptr),
      cascadeColumns(1), cascadeRows(1), tileWidth(0), tileHeight(0), cascadeCount(1)
{
    std::memset(static_cast<void*>(&camera), 0, sizeof(camera));
    screenExtent[0] = screenExtent[1] = 0.0f;
    receiverBounds = EmptyBounds();
    visibleCasterBounds = EmptyBounds();
    lightToWorld.SetIdentity();
    worldToLight.SetIdentity();
    for (Matrix4x4f& matrix : worldToShadow)
        matrix.SetZero();
    std::memset(static_cast<void*>(cascades), 0, sizeof(cascades));
    for (Vector4f& sphere : splitSpheres)
        sphere = Vector4f(0.0f, 0.0f, 0.0f, -kShadowInfinity);
    for (int i = 0; i <= kMaxShadowCascades; ++i)
        splitDistances[i] = splitFractions[i] = 0.0f;
    for (int i = 0; i < 6; ++i)
    {
        cubeFaceViews[i].SetIdentity();
        cubeFaceProjections[i].SetIdentity();
        cubeFaceDirections[i] = Vector3f(0.0f, 0.0f, 0.0f);
    }
    spotView.SetIdentity();
    spotProjection.SetIdentity();
}

ShadowMapJobHeader::~ShadowMapJobHeader()
{
    nodes.Cleanup();
}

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
    const double budget = 0.3 * (double(videoMemoryMB) * 1024.0 - double(usedTextureBytes) / 1024.0);
    while (double(GetRenderTextureMemorySize(width, height, 1, format, 0, cube ? kTexDimCube : kTexDim2D, false)) /
               1024.0 >=
           budget)
    {
        const int previousWidth = width;
        const int previousHeight = height;
        width /= 2;
        height /= 2;
        if (previousHeight < 10 || previousWidth <= 9)
            break;
    }
    return width >= 5 && height > 4;
}

void SetupShadowSplits(ShadowMapJobHeader& job, const int cascadeCount, const float cascade2Split,
                       const Vector3f& cascade4Split)
{
    const float nearClip = job.camera.nearClip;
    const float distance = job.camera.shadowDistance;
    job.cascadeCount = cascadeCount;
    job.splitDistances[0] = nearClip;
    job.splitDistances[cascadeCount] = distance;
    job.splitFractions[0] = 0.0f;
    job.splitFractions[cascadeCount] = 1.0f;
    if (cascadeCount == 2)
        job.splitFractions[1] = cascade2Split;
    else if (cascadeCount == 4)
    {
        job.splitFractions[1] = cascade4Split.x;
        job.splitFractions[2] = cascade4Split.y;
        job.splitFractions[3] = cascade4Split.z;
    }
    for (int i = 1; i < cascadeCount; ++i)
        job.splitDistances[i] = nearClip + (distance - nearClip) * job.splitFractions[i];
    for (int i = cascadeCount + 1; i <= kMaxShadowCascades; ++i)
    {
        job.splitDistances[i] = job.splitDistances[i - 1] * 1.01f;
        job.splitFractions[i] = job.splitFractions[i - 1] * 1.01f;
    }
    for (Vector4f& sphere : job.splitSpheres)
        sphere = Vector4f(0.0f, 0.0f, 0.0f, -kShadowInfinity);
    for (int i = cascadeCount; i < kMaxShadowCascades; ++i)
        job.worldToShadow[i].SetZero();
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
    for (int type = 0; type < kRendererTypeCount; ++type)
    {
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
    if (IsEmpty(receiverBounds) || light.lightData == nullptr)
        return nullptr;
    const SharedLightData& data = *light.lightData;
    const QualitySetting* const quality = CurrentQuality();
    const GraphicsSettings* const graphics = GetGraphicsSettingsPtr();
    const bool screenSpace = graphics != nullptr && graphics->GetUseScreenSpaceShadows();

    ShadowMapJobHeader* const job = NewWithLabel<ShadowMapJobHeader>(MemoryLabel::TempJobAlloc);
    job->camera = camera;
    job->light = &light;
    job->casterEntry = light.shadowCasterEntry;
    job->screenExtent[0] = light.screenRect[2];
    job->screenExtent[1] = light.screenRect[3];
    job->receiverBounds = receiverBounds;
    const int resolution = data.shadowResolution >= 0 ? data.shadowResolution
                           : quality != nullptr       ? quality->shadowResolution
                                                      : 0;
    job->resolutionShift = 3 - std::clamp(resolution, 0, 3);
    int cascades = 1;
    if (data.type == kLightDirectional && !camera.orthographic && screenSpace && quality != nullptr)
        cascades = quality->shadowCascades == 2 || quality->shadowCascades == 4 ? quality->shadowCascades : 1;
    SetupShadowSplits(*job, cascades, quality != nullptr ? quality->shadowCascade2Split : 0.33f,
                      quality != nullptr ? quality->shadowCascade4Split : Vector3f(0.0667f, 0.2f, 0.467f));

    if (job->casterEntry != nullptr)
    {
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
    job->casters.reserve(size_t(casterCount));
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

    if (JobQueueExists())
        ScheduleJob(job->jobFence, &PrepareShadowMapJobFunc, job);
    else
        PrepareShadowMapJob(*job);
    return job;
}

void PrepareShadowMapJob(ShadowMapJobHeader& job)
{
    if (job.light != nullptr && job.light->lightData != nullptr)
    {
        const SharedLightData& data = *job.light->lightData;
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
    GatherDrawEntries(job);
    if (job.casters.empty())
        return;
    ComputeShadowMapMatrices(job);
}

void ComputeShadowMapMatrices(ShadowMapJobHeader& job)
{
    const float nearPlane = std::max(std::min(job.range * 0.01f, 0.1f), job.shadowNearPlane);
    if (job.lightType == kLightPoint)
    {
        for (int f = 0; f < 6; ++f)
        {
            const Vector3f* const axes = kCubeFaceAxes[f];
            job.cubeFaceViews[f] = ViewFromBasis(axes[0], axes[1], axes[2], job.position);
            job.cubeFaceDirections[f] = -axes[2];
            job.cubeFaceProjections[f].SetPerspective(90.0f, 1.0f, nearPlane, job.range * 1.01f);
        }
        return;
    }
    if (job.lightType == kLightSpot)
    {
        Matrix4x4f flip, viewProjection;
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        MultiplyMatrices4x4(flip, job.worldToLight, job.spotView);
        job.spotProjection.SetPerspectiveCotan(job.spotCotangent, nearPlane, job.range);
        MultiplyMatrices4x4(job.spotProjection, job.spotView, viewProjection);
        MultiplyMatrices4x4(TextureSpaceMatrix(), viewProjection, job.worldToShadow[0]);
        return;
    }

    const QualitySetting* const quality = CurrentQuality();
    const int projectionMode = quality != nullptr ? quality->shadowProjection : 0;
    const float nearPlaneOffset = quality != nullptr ? quality->shadowNearPlaneOffset : 0.0f;
    job.cascadeColumns = job.cascadeCount == 4 || job.cascadeCount == 2 ? 2 : 1;
    job.cascadeRows = job.cascadeCount == 4 ? 2 : 1;
    job.tileWidth = std::max(job.width / job.cascadeColumns, 1);
    job.tileHeight = std::max(job.height / job.cascadeRows, 1);
    for (int k = 0; k < job.cascadeCount; ++k)
    {
        FitCascade(job, k, projectionMode, nearPlaneOffset);
        job.worldToShadow[k] = job.cascades[k].worldToShadow;
        const ShadowCascadeRecord& cascade = job.cascades[k];
        job.splitSpheres[k] = Vector4f(cascade.sphereCenter.x, cascade.sphereCenter.y, cascade.sphereCenter.z,
                                       cascade.sphereRadius * cascade.sphereRadius);
    }
    ComputeCasterCascadeMasks(job);

    int firstWithCasters = -1;
    for (int k = 0; k < job.cascadeCount; ++k)
    {
        if (!job.cascades[k].hasCasters)
        {
            job.worldToShadow[k].SetZero();
            continue;
        }
        const int column = k % job.cascadeColumns;
        const int row = k / job.cascadeColumns;
        Matrix4x4f atlas;
        atlas.SetIdentity();
        atlas.Get(0, 0) = 1.0f / float(job.cascadeColumns);
        atlas.Get(1, 1) = 1.0f / float(job.cascadeRows);
        atlas.Get(0, 3) = float(column) / float(job.cascadeColumns);
        atlas.Get(1, 3) = float(row) / float(job.cascadeRows);
        Matrix4x4f placed;
        MultiplyMatrices4x4(atlas, job.worldToShadow[k], placed);
        job.worldToShadow[k] = placed;
        if (firstWithCasters < 0)
            firstWithCasters = k;
    }
    const int source = firstWithCasters >= 0 ? firstWithCasters : 3;
    for (int k = 0; k < kMaxShadowCascades; ++k)
    {
        if (k >= job.cascadeCount || !job.cascades[k].hasCasters)
        {
            if (k != source)
                job.worldToShadow[k] = job.worldToShadow[source];
        }
    }
}

void ComputeCasterCascadeMasks(ShadowMapJobHeader& job)
{
    const QualitySetting* const quality = CurrentQuality();
    const int projectionMode = quality != nullptr ? quality->shadowProjection : 0;
    if (job.cascadeCount == 1 && projectionMode == 0)
        return;
    const Vector3f right = job.lightToWorld.GetAxisX();
    const Vector3f up = job.lightToWorld.GetAxisY();

    float sphereX[kMaxShadowCascades] = {};
    float sphereY[kMaxShadowCascades] = {};
    Plane planes[kMaxShadowCascades][kMaxShadowCasterCullPlanes];
    int planeCounts[kMaxShadowCascades] = {};
    for (int k = 0; k < job.cascadeCount; ++k)
    {
        const ShadowCascadeRecord& cascade = job.cascades[k];
        if (!cascade.hasCasters)
            continue;
        if (projectionMode == 1)
        {
            sphereX[k] = Dot(right, cascade.sphereCenter);
            sphereY[k] = Dot(up, cascade.sphereCenter);
        }
        if (job.cascadeCount > 1)
        {
            uint32_t skip = (1u << kShadowCullPlaneLeft) | (1u << kShadowCullPlaneRight) |
                            (1u << kShadowCullPlaneBottom) | (1u << kShadowCullPlaneTop);
            if (k == 0)
                skip |= 1u << kShadowCullPlaneNear;
            if (k == job.cascadeCount - 1)
                skip |= 1u << kShadowCullPlaneFar;
            const CameraShadowCullParams& camera = job.camera;
            Plane cameraPlanes[6];
            std::memcpy(cameraPlanes, camera.cullingPlanes, sizeof(cameraPlanes));
            const float along = Dot(camera.viewDirection, camera.position);
            cameraPlanes[kShadowCullPlaneNear] = Plane(camera.viewDirection, -(along + cascade.splitNear));
            cameraPlanes[kShadowCullPlaneFar] = Plane(-camera.viewDirection, along + cascade.splitFar);
            planeCounts[k] = BuildShadowCasterCullPlanes(
                camera.orthographic, cameraPlanes, camera.clipToWorld, camera.position, true, job.direction, planes[k],
                skip, cascade.splitNear / camera.nearClip, cascade.splitFar / camera.farClip);
        }
    }

    for (ShadowCasterRecord& caster : job.casters)
    {
        caster.cascadeMask = (1u << job.cascadeCount) - 1u;
        for (int k = 0; k < job.cascadeCount; ++k)
        {
            const ShadowCascadeRecord& cascade = job.cascades[k];
            if (!cascade.hasCasters)
                continue;
            if (projectionMode == 1)
            {
                const float dx = Dot(right, caster.worldBounds.m_Center) - sphereX[k];
                const float dy = Dot(up, caster.worldBounds.m_Center) - sphereY[k];
                if (std::sqrt(dx * dx + dy * dy) > Magnitude(caster.worldBounds.m_Extent) + cascade.sphereRadius)
                    caster.cascadeMask &= ~(1u << k);
            }
            if (job.cascadeCount > 1 && !IntersectAABBPlanes(caster.worldBounds, planes[k], planeCounts[k]))
                caster.cascadeMask &= ~(1u << k);
        }
    }
}
