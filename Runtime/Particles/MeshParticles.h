#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Device/ChannelLayout.h"

class MeshVertexFormat;
class ParticleBuffer;
class ParticleSystem;
class ParticleSystemRenderer;
struct ParticleGeometryParams;
struct ParticleRenderScratch;
struct SharedMeshData;

constexpr int kMaxParticleMeshes = 4;
constexpr int kMaxMeshParticleSections = 8;
// A draw section stays below this many vertices (16-bit indices).
constexpr int32_t kMeshParticleSectionVertexLimit = 0x8000;

// Running totals at the end of one draw section.
struct MeshParticleSection
{
    int32_t endParticle;
    int32_t endVertex;
    int32_t endIndex;
};

// One usable mesh as a job reads it; the job holds a reference on sharedData.
struct MeshParticleMesh
{
    uint8_t texCoordDimensions[4];
    int32_t indexCount;
    // Triangle-list indices, owned by the renderer.
    const uint16_t* indices;
    SharedMeshData* sharedData;
};

// The layout of one renderer's mesh-particle geometry: meshes, vertex format
// and the draw sections.
struct MeshParticleSections
{
    uint16_t meshCount;
    uint16_t stride;
    uint16_t texCoordChannelCount;
    uint16_t sectionCount;
    int32_t maxMeshVertexCount;
    // 130 (normals and tangents), 2 (normals) or 0.
    int32_t normalTangentMask;
    uint32_t channelMask;
    ChannelLayout layout;
    MeshVertexFormat* format;
    MeshParticleSection sections[kMaxMeshParticleSections];
    MeshParticleMesh meshes[kMaxParticleMeshes];
};

// The mesh of one particle (an index below meshCount).
int ChooseParticleMesh(uint32_t randomSeed, int meshCount);
// Fixes meshes, layout and sections for the particles of the system; takes a
// reference on each used mesh's shared data. Logs a warning when the
// particles need more than eight sections.
void PrepareMeshParticleSections(const ParticleSystemRenderer& renderer, MeshParticleSections& sections,
                                 const ParticleBuffer& buffer);
// The layout and sections of the meshes already in place (their dimensions,
// indices and shared data filled in).
void FinishMeshParticleSections(MeshParticleSections& sections, const ParticleBuffer& buffer);
// Writes every particle's mesh instance and the offset indices; stops after
// the last section.
void WriteMeshParticles(const MeshParticleSections& sections, const ParticleGeometryParams& params,
                        const ParticleRenderScratch& scratch, const ParticleBuffer& buffer, bool localSpace,
                        const Vector3f& pivot, uint8_t* vertexOut, uint16_t* indexOut);
// Drops the job's references on the meshes' shared data.
void ReleaseMeshParticleMeshes(MeshParticleSections& sections);
