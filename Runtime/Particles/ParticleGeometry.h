#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Particles/MeshParticles.h"

class BaseRenderer;
class Camera;
class InitialModule;
class Mesh;
class ParticleBuffer;
class ParticleSystem;
class ParticleSystemRenderer;
struct ParticleDrawModules;

// The vertex of billboard, stretched, horizontal and vertical particles as
// shaders see it: position, normal, colour, texcoord 0 and a tangent channel
// carrying the next sheet frame's (u, v) and the frame blend.
struct ParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float uv[2];
    float tangent[4];
};
static_assert(sizeof(ParticleVertex) == 52, "the particle vertex is 52 bytes");
static_assert(offsetof(ParticleVertex, normal) == 12 && offsetof(ParticleVertex, color) == 24 &&
                  offsetof(ParticleVertex, uv) == 28 && offsetof(ParticleVertex, tangent) == 36,
              "particle vertex channel offsets");

constexpr uint32_t kParticleVertexStride = sizeof(ParticleVertex);
// Position, normal, colour, texcoord 0, tangent.
constexpr uint32_t kParticleVertexChannelMask = 143;
// Quads per draw section and in the shared quad index range.
constexpr uint32_t kMaxParticleQuadsPerSection = 16384;

enum ParticleRenderMode : uint16_t
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretched = 1,
    kParticleRenderHorizontalBillboard = 2,
    kParticleRenderVerticalBillboard = 3,
    kParticleRenderMesh = 4,
};

enum ParticleSortMode : uint16_t
{
    kParticleSortNone = 0,
    kParticleSortByDepth = 1,
    kParticleSortYoungestFirst = 2,
    kParticleSortOldestFirst = 3,
};

// The renderer's settings a geometry job works with (a copy per job).
struct ParticleRenderSettings
{
    uint16_t renderMode;
    uint16_t sortMode;
    float minParticleSize;
    float maxParticleSize;
    float cameraVelocityScale;
    float velocityScale;
    float lengthScale;
    float sortingFudge;
    float normalDirection;
    // 0 view, 1 world, 2 local (the system's rotation).
    int32_t renderAlignment;
    Vector3f pivot;
    float maxMeshExtent;
    // Usable ones first, null where absent.
    Mesh* usableMeshes[kMaxParticleMeshes];
};

// What one job needs of the camera and the system. V, C, W and K name the
// world-to-camera, camera-to-world, system-to-world and system-to-camera
// matrices.
struct ParticleGeometryParams
{
    Matrix4x4f worldToCamera;
    Matrix4x4f cameraToWorld;
    Matrix4x4f systemToWorld;
    Matrix4x4f systemToCamera;
    // The system's world rotation, no translation.
    Matrix4x4f systemRotation;
    // World space until FinalizeParticleGeometryParams, then camera space.
    Vector3f cameraVelocity;
    uint16_t tilesX;
    // Bit 15 set when the job has a frame array.
    uint16_t tilesY;
    float minSizeSlope;
    float maxSizeSlope;
    float minSizeConstant;
    float maxSizeConstant;
    float frameCount;
    float invTilesX;
    float invTilesY;
    // Quad axes in camera space.
    Vector3f right;
    Vector3f up;
    float bendFactor;
    // World space.
    Vector3f baseNormal;
    Vector3f sizeScale;
    bool uniformRotation;

    bool HasFrames() const { return (tilesY & 0x8000u) != 0; }
    uint32_t GetTilesY() const { return tilesY & 0x7FFFu; }
};

// What the render-time modules made of each particle; frames only with the
// texture sheet module enabled.
struct ParticleRenderScratch
{
    ColorRGBA32* colors;
    float* sizes;
    float* frames;
};

// The sheet cell of one frame value: frame f, its blend towards f + 1 and
// the cell bounds of f.
struct ParticleSheetCell
{
    uint32_t frame;
    float blend;
    float uMin;
    float vMin;
    float uMax;
    float vMax;
};

// Where one renderer's last geometry lives and what it was built for.
struct ParticleGeometryCache
{
    DynamicVBOChunkHandle geometryChunk;
    int32_t vertexByteOffset;
    int32_t indexByteOffset;
    uint32_t renderedParticleCount;
    Matrix4x4f geometryMatrix;
    MeshParticleSections meshSections;
    Matrix4x4f cachedWorldToClip;
    uint32_t cachedCullingMask;

    ParticleGeometryCache();
};

// The cell bounds of frame g of the sheet.
void GetSheetFrameBounds(const ParticleGeometryParams& params, uint32_t frame, float& uMin, float& vMin, float& uMax,
                         float& vMax);
ParticleSheetCell ComputeSheetCell(const ParticleGeometryParams& params, float frameValue);

// Reorders the buffer by the sort mode; ties keep index order.
void SortParticles(const Matrix4x4f& systemToCamera, const Matrix4x4f& cameraToSystem, ParticleBuffer& buffer,
                   uint16_t sortMode);
// The job-side parameters: camera-space matrices and velocity, sorting, the
// render-time values into the scratch, sheet, axes, normals and the uniform
// rotation flag.
void FinalizeParticleGeometryParams(const InitialModule* initial, const ParticleDrawModules* modules,
                                    ParticleRenderScratch& scratch, ParticleBuffer& buffer,
                                    ParticleGeometryParams& params, const ParticleRenderSettings& settings);
// The main-thread parameters of one renderer and camera.
void SetupParticleGeometryParams(const ParticleRenderSettings& settings, ParticleSystem& system, const Camera& camera,
                                 float viewWidth, ParticleGeometryParams& params);
// Four vertices per particle, in buffer order, for render modes 0 to 3.
void GenerateParticleQuads(const ParticleGeometryParams& params, const ParticleRenderSettings& settings,
                           const ParticleBuffer& buffer, const ParticleRenderScratch& scratch, ParticleVertex* out);
// The shared pattern 4q, 4q+1, 4q+2, 4q, 4q+2, 4q+3 for quadCount quads.
void WriteParticleQuadIndices(uint16_t* out, uint32_t quadCount);

// Builds (or keeps) every renderer's geometry for the camera in one batch of
// geometry jobs per kind; places the CPU fence the next update waits for.
void PrepareParticleGeometry(BaseRenderer** renderers, int count, Camera& camera);
// The geometry job function (one renderer, or the shared quad indices).
void GenerateParticleGeometryJob(void* job);
