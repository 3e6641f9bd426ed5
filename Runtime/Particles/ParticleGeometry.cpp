/*
 * Builds the vertex and index data for a batch of particle renderers with geometry jobs.
 * PrepareParticleGeometry skips renderers whose cached chunk still fits the camera, gathers one
 * job for each of the others, and schedules mesh and quad jobs as two groups that each share a
 * chunk. Camera, transform and settings are read before scheduling; the job then sorts the
 * particles, evaluates their draw values and writes vertices. A job holds a reference on its
 * particle buffer, and gives back that reference and its own memory when it ends.
 */
#include "Runtime/Particles/ParticleGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/ParticleDrawModules.h"
#include "Runtime/Particles/ParticleRuntimeState.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace
{
constexpr float kQuarterTurnDegrees = 90.0f * 0.017453292f;

// One renderer's job, or the shared quad index job. The device fills the
// head before the job runs.
struct ParticleGeometryJob
{
    // Must stay the first member: the device is given the address of head, and the job function
    // casts its data pointer to the whole struct.
    DynamicVBOGeometryJobDataHead head;
    ParticleGeometryParams params;
    // Filled for mesh mode, where ReleaseJob also gives back the meshes they name.
    MeshParticleSections sections;
    bool localSpace;
    bool indexJob;
    ParticleRenderSettings settings;
    dynamic_array<ColorRGBA32> colors{MemoryLabel::TempJobAlloc};
    dynamic_array<float> sizes{MemoryLabel::TempJobAlloc};
    // Left empty while the texture-sheet module is off; the job then passes null for it.
    dynamic_array<float> frames{MemoryLabel::TempJobAlloc};
    // One reference held on the buffer, which keeps the modules alive.
    ParticleBuffer* buffer;
    // Both belong to the shared buffer allocation and are released along with the buffer
    // reference, so they need no count of their own.
    InitialModule* initial;
    ParticleDrawModules* modules;
};

// Compares bits, so 0 and -0 count as different. In the cache test that costs at most a needless
// rebuild.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}

// Copied with memcpy because reading a float through an integer pointer is undefined.
uint32_t FloatBits(const float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

Vector3f Multiply3x3(const Matrix4x4f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

// A vector no longer than 1e-5 gives zero instead of a division by almost nothing.
Vector3f SafeNormalize(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

bool ModuleEnabled(const ParticleSystemModule* const module)
{
    return module != nullptr && module->enabled;
}

bool IsConstant(const MinMaxCurve& curve)
{
    return curve.minMaxState == MinMaxCurve::kModeScalar;
}

// Empty and single-element arrays count as the same. Values are compared by their bits, without a
// tolerance.
bool SameValues(const dynamic_array<float>& values)
{
    for (size_t i = 1; i < values.size(); ++i)
        if (FloatBits(values[i]) != FloatBits(values[0]))
            return false;
    return true;
}

// Tells whether one rotation serves the whole buffer. The settings are tested first because they
// are cheap and can rule it out; the stored angles decide the rest, since particles may have been
// started under earlier settings.
bool HasUniformRotation(const InitialModule* const initial, const ParticleDrawModules* const modules,
                        const ParticleBuffer& buffer)
{
    if (ModuleEnabled(initial))
    {
        const bool constant =
            IsConstant(initial->startRotation) &&
            (!initial->rotation3D || (IsConstant(initial->startRotationX) && IsConstant(initial->startRotationY)));
        if (!constant)
            return false;
    }
    // These modules turn particles at different rates, so equal angles now would prove nothing.
    if (modules != nullptr && (modules->rotation.enabled || modules->rotationBySpeed.enabled))
        return false;
    if (buffer.Count() < 2)
        return true;
    if (!SameValues(buffer.rotation))
        return false;
    return !buffer.has3DRotation || (SameValues(buffer.rotationX) && SameValues(buffer.rotationY));
}

Matrix4x4f IdentityMatrix()
{
    Matrix4x4f identity;
    identity.SetIdentity();
    return identity;
}

// The single place where a job's resources end. Mesh and buffer references go first because they
// are reached through the job's own fields. The index job holds neither.
void ReleaseJob(ParticleGeometryJob* const job)
{
    if (!job->indexJob && job->settings.renderMode == kParticleRenderMesh)
        ReleaseMeshParticleMeshes(job->sections);
    if (job->buffer != nullptr)
        ParticleSystem::ReleaseRenderShared(job->buffer, job->initial, job->modules);
    DeleteWithLabel(job, MemoryLabel::TempJobAlloc);
}

// Works for any multiple, not just powers of two: 100 rounded to 36 gives 135 / 36 = 3, times 36 =
// 108.
uint32_t RoundUp(const uint32_t value, const uint32_t multiple)
{
    return multiple == 0 ? value : (value + multiple - 1) / multiple * multiple;
}
} // namespace

// A default chunk handle means there is no geometry to draw; PrepareParticleGeometry resets to the
// same value.
ParticleGeometryCache::ParticleGeometryCache()
    : geometryChunk(), vertexByteOffset(0), indexByteOffset(0), renderedParticleCount(0),
      geometryMatrix(IdentityMatrix()), meshSections(), cachedWorldToClip(IdentityMatrix()), cachedCullingMask(0)
{
}

// Frames run from left to right starting in the top row, while v grows upwards. On a sheet of 4 by
// 2, frame 5 is column 1, row 1, which gives u from 0.25 to 0.5 and v from 0 to 0.5.
void GetSheetFrameBounds(const ParticleGeometryParams& params, const uint32_t frame, float& uMin, float& vMin,
                         float& uMax, float& vMax)
{
    const uint32_t tilesX = params.tilesX;
    const uint32_t column = tilesX != 0 ? frame % tilesX : frame;
    const uint32_t row = tilesX != 0 ? frame / tilesX : 0;
    uMin = float(column) * params.invTilesX;
    vMin = 1.0f - params.invTilesY - float(row) * params.invTilesY;
    uMax = uMin + params.invTilesX;
    vMax = vMin + params.invTilesY;
}

// Splits a sheet position into a frame and the fraction towards the next. A value of 0.3 on 8
// frames scales to 2.4, which is frame 2 with a blend of 0.4.
ParticleSheetCell ComputeSheetCell(const ParticleGeometryParams& params, const float frameValue)
{
    ParticleSheetCell cell;
    const float scaled = frameValue * params.frameCount;
    const float whole = std::trunc(scaled);
    // Negative and NaN values go to frame 0, because converting them to an unsigned integer is
    // undefined.
    cell.frame = whole > 0.0f ? uint32_t(whole) : 0u;
    cell.blend = scaled - whole;
    GetSheetFrameBounds(params, cell.frame, cell.uMin, cell.vMin, cell.uMax, cell.vMax);
    return cell;
}

// Reorders the buffer itself, so the draw values have to be evaluated afterwards to line up with
// it.
void SortParticles(const Matrix4x4f& systemToCamera, const Matrix4x4f& cameraToSystem, ParticleBuffer& buffer,
                   const uint16_t sortMode)
{
    const size_t count = buffer.Count();
    if (count < 2 || sortMode == kParticleSortNone)
        return;

    // The sort moves these small pairs, not whole particles; index names the slot the particle
    // comes from.
    struct Key
    {
        uint32_t index;
        uint32_t bits;
    };
    dynamic_array<Key> keys(count, MemoryLabel::TempJobAlloc);
    if (sortMode == kParticleSortByDepth)
    {
        // The third row is the camera's z axis expressed in system space, so depth takes one dot
        // product per particle instead of a full transform.
        const Vector3f axis =
            SafeNormalize(Vector3f(systemToCamera.Get(2, 0), systemToCamera.Get(2, 1), systemToCamera.Get(2, 2)));
        const float cameraDistance = Dot(axis, cameraToSystem.GetPosition());
        for (size_t i = 0; i < count; ++i)
        {
            // The camera looks along negative z, and among negative floats a larger magnitude has
            // the greater bit pattern. Thus -5 sorts ahead of -2, the farther particle first. The
            // upper bound keeps the sign bit set for points behind the camera too; without it they
            // would compare by the opposite rule.
            const float depth = std::min(Dot(axis, buffer.position[i]) - cameraDistance, -1.1920929e-7f);
            keys[i] = Key{uint32_t(i), FloatBits(depth)};
        }
    }
    else
    {
        const bool youngestFirst = sortMode == kParticleSortYoungestFirst;
        for (size_t i = 0; i < count; ++i)
        {
            const float age = buffer.agePercent[i];
            // Non-negative floats order by bits as they do by value. Youngest first turns ages 10
            // and 60 into keys 90 and 40. Ages above 100 would go negative and break that order,
            // but the simulation has removed such particles.
            keys[i] = Key{uint32_t(i), FloatBits(youngestFirst ? 100.0f - age : age)};
        }
    }
    // Greater bit patterns first; equal keys keep index order, so the result
    // does not depend on the sort's stability.
    std::sort(keys.begin(), keys.end(),
              [](const Key& a, const Key& b) { return a.bits != b.bits ? a.bits > b.bits : a.index < b.index; });

    // Position k receives particle keys[k].index: follow each cycle with swaps.
    dynamic_array<uint8_t> placed(count, MemoryLabel::TempJobAlloc);
    // Marks slots that already hold their final particle, so each cycle is walked once.
    std::fill(placed.begin(), placed.end(), uint8_t(0));
    // For keys with indices 2, 0, 1 the swaps are (0, 2) and (2, 1), which turn A B C into C A B.
    // A cycle of n slots takes n - 1 swaps and no second buffer.
    for (size_t start = 0; start < count; ++start)
    {
        if (placed[start] != 0)
            continue;
        size_t position = start;
        for (;;)
        {
            placed[position] = 1;
            const size_t source = keys[position].index;
            if (source == start)
                break;
            buffer.Swap(position, source);
            position = source;
        }
    }
}

// Gathers what has to be read from the camera, the system and its transform before scheduling.
// FinalizeParticleGeometryParams does the remaining work inside the job.
void SetupParticleGeometryParams(const ParticleRenderSettings& settings, ParticleSystem& system, const Camera& camera,
                                 const float viewWidth, ParticleGeometryParams& params)
{
    if (settings.renderMode == kParticleRenderMesh)
    {
        // Mesh particles need an axis of rotation each. Staging gets the array as well, because
        // its particles are later appended to the main buffer along with their axes.
        if (!system.GetParticleBuffer().hasAxisOfRotation)
            system.GetParticleBuffer().EnableAxisOfRotation();
        if (!system.GetStagingParticles().hasAxisOfRotation)
            system.GetStagingParticles().EnableAxisOfRotation();
    }

    Matrix4x4f localToWorld;
    Vector3f shapeScale;
    Vector3f systemScale;
    system.ComputeEmitterTransform(localToWorld, shapeScale, systemScale);
    // Particles that do not move with the transform are already stored in world space.
    params.systemToWorld = system.GetSettings().moveWithTransform ? localToWorld : IdentityMatrix();
    params.sizeScale = system.GetState().systemScale;

    params.worldToCamera = camera.GetWorldToCameraMatrix();
    params.cameraVelocity = camera.GetVelocity();
    if (camera.GetOrthographic())
    {
        // An orthographic view is equally wide at any distance, so the size limits are constants.
        params.minSizeConstant = settings.minParticleSize * viewWidth;
        params.maxSizeConstant = settings.maxParticleSize * viewWidth;
        params.minSizeSlope = 0.0f;
        params.maxSizeSlope = 0.0f;
    }
    else
    {
        const float far = camera.GetFar();
        // In perspective the view width grows with distance, so the limit is a slope over
        // view-space z, with a minus sign because that z is negative. For a maximum of 0.5, a far
        // width of 1000 and a far plane at 500 the slope is -1, a limit of 10 at z = -10.
        params.minSizeSlope = -settings.minParticleSize * viewWidth / far;
        params.maxSizeSlope = -settings.maxParticleSize * viewWidth / far;
        params.minSizeConstant = 0.0f;
        params.maxSizeConstant = 0.0f;
    }

    // Stays the identity when the system has no game object or transform.
    params.systemRotation.SetIdentity();
    if (const Deroz::GameObject* const gameObject = system.GetGameObjectPtr())
        if (const Transform* const transform = static_cast<const Transform*>(gameObject->QueryTransform()))
            QuaternionToMatrix(transform->GetRotation(), params.systemRotation);

    const UVModule& uv = system.GetDrawModules().uv;
    params.tilesX = uint16_t(uv.enabled ? std::clamp<int32_t>(uv.tilesX, 1, 0xFFFF) : 1);
    // Limited to 15 bits because FinalizeParticleGeometryParams stores a flag in the top bit.
    params.tilesY = uint16_t(uv.enabled ? std::clamp<int32_t>(uv.tilesY, 1, 0x7FFF) : 1);
}

// Completes the parameters inside the job. It overwrites some of its inputs, such as the camera
// velocity, so it may run just once for each set of parameters.
void FinalizeParticleGeometryParams(const InitialModule* const initial, const ParticleDrawModules* const modules,
                                    ParticleRenderScratch& scratch, ParticleBuffer& buffer,
                                    ParticleGeometryParams& params, const ParticleRenderSettings& settings)
{
    const Matrix4x4f& view = params.worldToCamera;
    MultiplyMatrices3x4(view, params.systemToWorld, params.systemToCamera);
    // A view matrix without an inverse falls back to the identity, so later transforms have
    // defined values.
    if (!InvertMatrix4x4_General3D(view.m_Data, params.cameraToWorld.m_Data))
        params.cameraToWorld.SetIdentity();
    // Turned from world into camera space, in place.
    params.cameraVelocity = Multiply3x3(view, params.cameraVelocity);

    if (settings.sortMode != kParticleSortNone)
    {
        Matrix4x4f cameraToSystem;
        if (!InvertMatrix4x4_General3D(params.systemToCamera.m_Data, cameraToSystem.m_Data))
            cameraToSystem.SetIdentity();
        // Has to come before the draw values are evaluated, as scratch element i belongs to
        // particle i of the sorted buffer.
        SortParticles(params.systemToCamera, cameraToSystem, buffer, settings.sortMode);
    }

    // Without modules the pointers are null, and the stored colours and sizes pass through
    // unchanged.
    const ParticleRenderModules renderModules =
        modules != nullptr ? modules->GetRenderModules() : ParticleRenderModules{};
    ParticleSimulation::EvaluateRenderProperties(buffer, renderModules, scratch.colors, scratch.sizes, scratch.frames,
                                                 0, buffer.Count());

    // Read before the flag is packed into the same field below.
    const uint32_t tilesY = params.GetTilesY();
    params.frameCount = float(uint32_t(params.tilesX) * tilesY);
    params.invTilesX = params.tilesX != 0 ? 1.0f / float(params.tilesX) : 0.0f;
    params.invTilesY = tilesY != 0 ? 1.0f / float(tilesY) : 0.0f;
    // The top bit tells that frame values exist; the low 15 bits remain the tile count.
    params.tilesY = uint16_t(tilesY | (scratch.frames != nullptr ? 0x8000u : 0u));

    // World axes of a quad lying flat in the xz plane; the vertical mode replaces both.
    Vector3f alongRight(-1.0f, 0.0f, 0.0f);
    Vector3f alongUp(0.0f, 0.0f, 1.0f);
    if (settings.renderMode == kParticleRenderVerticalBillboard)
    {
        const Vector3f a(view.Get(2, 2), 0.0f, -view.Get(0, 2));
        alongRight = SafeNormalize(a);
        alongUp = Vector3f(0.0f, 1.0f, 0.0f);
    }
    params.right = Multiply3x3(view, alongRight);
    params.up = Multiply3x3(view, alongUp);

    // A normalDirection of 0 gives a full bend and no base normal, and 1 gives a quarter turn: no
    // bend and a base normal of full length. At 0.5 sine and cosine are both about 0.707.
    const float angle = settings.normalDirection * kQuarterTurnDegrees;
    params.bendFactor = std::cos(angle) * (settings.renderMode == kParticleRenderBillboard ? 0.70710677f : 1.0f);
    const bool flatMode = settings.renderMode == kParticleRenderHorizontalBillboard ||
                          settings.renderMode == kParticleRenderVerticalBillboard;
    // The flat modes take the normal of their own plane; the others face the camera along its z
    // axis.
    const Vector3f facing = flatMode ? SafeNormalize(Cross(params.right, params.up)) : Vector3f(0.0f, 0.0f, 1.0f);
    params.baseNormal = Multiply3x3(params.cameraToWorld, facing * std::sin(angle));

    params.uniformRotation = HasUniformRotation(initial, modules, buffer);
}

// Quad 1 gets 4, 5, 6 and 4, 6, 7: two triangles sharing a diagonal. With 16-bit indices the last
// quad that can be addressed is number 16383, whose vertices end at 65535, so callers must limit
// quadCount.
void WriteParticleQuadIndices(uint16_t* out, const uint32_t quadCount)
{
    for (uint32_t q = 0; q < quadCount; ++q)
    {
        const uint16_t first = uint16_t(4 * q);
        *out++ = first;
        *out++ = uint16_t(first + 1);
        *out++ = uint16_t(first + 2);
        *out++ = first;
        *out++ = uint16_t(first + 2);
        *out++ = uint16_t(first + 3);
    }
}

// Runs for renderer jobs and for the shared index job alike, and deletes its own data at the end.
// The pointer is invalid afterwards.
void GenerateParticleGeometryJob(void* const data)
{
    ParticleGeometryJob* const job = static_cast<ParticleGeometryJob*>(data);
    // The device may supply no memory. Writing is skipped then, but the job must still be
    // released.
    const bool hasOutput = job->head.vertexData != nullptr || job->head.indexData != nullptr;
    if (hasOutput && job->indexJob)
    {
        WriteParticleQuadIndices(job->head.indexData, job->head.indexCount / 6);
    }
    else if (hasOutput)
    {
        ParticleRenderScratch scratch{job->colors.data(), job->sizes.data(),
                                      job->frames.empty() ? nullptr : job->frames.data()};
        // Must run before either writer, since it sorts the buffer and fills both params and
        // scratch.
        FinalizeParticleGeometryParams(job->initial, job->modules, scratch, *job->buffer, job->params, job->settings);
        if (job->settings.renderMode == kParticleRenderMesh)
            WriteMeshParticles(job->sections, job->params, scratch, *job->buffer, job->localSpace, job->settings.pivot,
                               static_cast<uint8_t*>(job->head.vertexData), job->head.indexData);
        else
            GenerateParticleQuads(job->params, job->settings, *job->buffer, scratch,
                                  static_cast<ParticleVertex*>(job->head.vertexData));
    }
    ReleaseJob(job);
}

// Quad and mesh renderers go to separate job lists. The cache lists beside them remember who
// receives the chunk handle, which is known only after scheduling.
void PrepareParticleGeometry(BaseRenderer** const renderers, const int count, Camera& camera)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* const vbo = device.GetDynamicVBO();
    if (vbo == nullptr || count <= 0)
        return;
    const GeometryJobFence quadFence = device.CreateGeometryJobFence();
    const GeometryJobFence meshFence = device.CreateGeometryJobFence();
    const Matrix4x4f worldToClip = camera.GetWorldToClipMatrix();
    const uint32_t cullingMask = camera.GetCullingMask();
    const float viewWidth = camera.GetFarPlaneWorldWidth();

    dynamic_array<DynamicVBOGeometryJobData> quadJobs(MemoryLabel::TempAlloc);
    dynamic_array<DynamicVBOGeometryJobData> meshJobs(MemoryLabel::TempAlloc);
    dynamic_array<ParticleGeometryCache*> quadCaches(MemoryLabel::TempAlloc);
    dynamic_array<ParticleGeometryCache*> meshCaches(MemoryLabel::TempAlloc);
    uint32_t quadVertexOffset = 0;
    uint32_t meshVertexOffset = 0;
    uint32_t meshIndexOffset = 0;
    uint32_t largestQuadCount = 0;

    for (int i = 0; i < count; ++i)
    {
        ParticleSystemRenderer& renderer = *static_cast<ParticleSystemRenderer*>(renderers[i]);
        ParticleGeometryCache& cache = renderer.geometry;
        // A valid chunk built for the same view and culling mask is drawn again without a new job.
        if (vbo->IsHandleValid(cache.geometryChunk) && cache.cachedCullingMask == cullingMask &&
            SameMatrix(cache.cachedWorldToClip, worldToClip))
            continue;

        ParticleSystem* const system = renderer.GetParticleSystem();
        const size_t particleCount = system != nullptr ? system->GetParticleBuffer().Count() : 0;
        cache.renderedParticleCount = uint32_t(particleCount);
        cache.cachedWorldToClip = worldToClip;
        cache.cachedCullingMask = cullingMask;
        // Nothing of an earlier build may be drawn for this camera.
        cache.geometryChunk = DynamicVBOChunkHandle();
        const ParticleRenderSettings settings = renderer.GetRenderSettings();
        const bool meshMode = settings.renderMode == kParticleRenderMesh;
        // Mesh mode without a first usable mesh has nothing to build, so the sections are emptied
        // as well.
        if (meshMode && settings.usableMeshes[0] == nullptr)
        {
            cache.meshSections.meshCount = 0;
            continue;
        }
        if (particleCount == 0)
            continue;

        ParticleBuffer& buffer = system->GetParticleBuffer();
        ParticleGeometryJob* const job = NewWithLabel<ParticleGeometryJob>(MemoryLabel::TempJobAlloc);
        job->head = DynamicVBOGeometryJobDataHead{};
        job->indexJob = false;
        // The contents may stay uninitialized because EvaluateRenderProperties writes each element
        // before it is read.
        job->colors.resize_uninitialized(particleCount);
        job->sizes.resize_uninitialized(particleCount);
        if (system->GetDrawModules().uv.enabled)
            job->frames.resize_uninitialized(particleCount);
        // Keeps the buffer and its modules alive until ReleaseJob, even if the system goes away
        // before the job has run.
        buffer.Retain();
        job->buffer = &buffer;
        job->initial = &system->GetInitialModule();
        job->modules = &system->GetDrawModules();
        // Called before scheduling because it may add the axis array to the buffer that the job
        // will read.
        SetupParticleGeometryParams(settings, *system, camera, viewWidth, job->params);
        job->settings = settings;
        job->localSpace = system->GetSettings().moveWithTransform;
        job->sections = MeshParticleSections();

        if (meshMode)
        {
            PrepareMeshParticleSections(renderer, job->sections, buffer);
            // The end values of the last section serve as the totals for the whole job, so there
            // must be at least one section.
            const MeshParticleSection& last = job->sections.sections[job->sections.sectionCount - 1];
            const uint32_t stride = job->sections.stride;
            meshJobs.push_back(DynamicVBOGeometryJobData{meshFence, &job->head, stride, uint32_t(last.endVertex),
                                                         uint32_t(last.endIndex)});
            // Meshes can differ in stride, so the start is rounded up to a whole number of this
            // renderer's vertices.
            meshVertexOffset = RoundUp(meshVertexOffset, stride);
            cache.vertexByteOffset = int32_t(meshVertexOffset);
            meshVertexOffset += uint32_t(last.endVertex) * stride;
            cache.indexByteOffset = int32_t(meshIndexOffset);
            // Two bytes for each 16-bit index.
            meshIndexOffset += uint32_t(last.endIndex) * 2;
            cache.meshSections = job->sections;
            meshCaches.push_back(&cache);
        }
        else
        {
            // Quads ask for no indices of their own; the shared index job added below supplies
            // them.
            quadJobs.push_back(DynamicVBOGeometryJobData{quadFence, &job->head, kParticleVertexStride,
                                                         4 * uint32_t(particleCount), 0});
            cache.vertexByteOffset = int32_t(quadVertexOffset);
            cache.indexByteOffset = 0;
            // The stride is the same for each quad renderer, so the offsets need no rounding.
            quadVertexOffset += uint32_t(particleCount) * 4 * kParticleVertexStride;
            // The shared indices must reach as far as the renderer with the most particles.
            largestQuadCount = std::max(largestQuadCount, uint32_t(particleCount));
            quadCaches.push_back(&cache);
        }
        // Kept with the geometry so that drawing uses the matrix it was built with.
        cache.geometryMatrix = job->params.systemToWorld;
    }

    const bool nativeQuads = GetGraphicsCaps().hasNativeQuad;
    // Hardware without native quads needs triangles, and the index pattern is the same for each
    // renderer. One job therefore writes it once, limited to a section's worth: 300 quads need
    // 1800 indices.
    if (!quadJobs.empty() && !nativeQuads)
    {
        ParticleGeometryJob* const job = NewWithLabel<ParticleGeometryJob>(MemoryLabel::TempJobAlloc);
        job->head = DynamicVBOGeometryJobDataHead{};
        job->indexJob = true;
        job->buffer = nullptr;
        job->initial = nullptr;
        job->modules = nullptr;
        job->settings.renderMode = kParticleRenderBillboard;
        quadJobs.push_back(DynamicVBOGeometryJobData{quadFence, &job->head, 1, 0,
                                                     std::min(largestQuadCount, kMaxParticleQuadsPerSection) * 6});
    }

    if (!meshJobs.empty())
    {
        DynamicVBOChunkHandle chunk;
        device.ScheduleDynamicVBOGeometryJobs(&GenerateParticleGeometryJob, meshJobs.data(), int(meshJobs.size()),
                                              kPrimitiveTriangles, &chunk);
        // The renderers of a group share one chunk and find their parts through the byte offsets
        // set above.
        for (ParticleGeometryCache* const cache : meshCaches)
            cache->geometryChunk = chunk;
    }
    // Both fences are given back, used or not: a batch of one kind (or one
    // drawn from its caches) would otherwise keep a handle every frame.
    device.EndGeometryJob(meshFence);
    if (!quadJobs.empty())
    {
        DynamicVBOChunkHandle chunk;
        device.ScheduleDynamicVBOGeometryJobs(&GenerateParticleGeometryJob, quadJobs.data(), int(quadJobs.size()),
                                              nativeQuads ? kPrimitiveQuads : kPrimitiveTriangles, &chunk);
        for (ParticleGeometryCache* const cache : quadCaches)
            cache->geometryChunk = chunk;
    }
    device.EndGeometryJob(quadFence);
    // The jobs may still be reading and sorting the live particle buffers when this function
    // returns, so ParticleSystem gets a fence for them. Without jobs the previous fence stays in
    // place.
    if (!meshJobs.empty() || !quadJobs.empty())
        ParticleSystem::SetRenderFence(device.InsertCPUFence());
}
