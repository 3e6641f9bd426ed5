#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/ParticleObjectReference.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class Mesh;
class MeshRenderer;
class ParticleBuffer;
class ParticleSystem;
class SkinnedMeshRenderer;
struct Matrix4x4f;
struct ParticleRuntimeState;
struct ParticleSystemSettings;
struct SharedMeshData;
struct SkinMeshInfo;

template <class T>
class ListNode;
class Object;

// The vertex streams of the cached mesh while its vertex data is held: the
// start of each channel and its stride (null where absent).
struct ShapeMeshStreams
{
    const uint8_t* positions = nullptr;
    uint32_t positionStride = 0;
    const uint8_t* normals = nullptr;
    uint32_t normalStride = 0;
    // 32-bit colours.
    const uint8_t* colors = nullptr;
    uint32_t colorStride = 0;
    uint32_t vertexCount = 0;
};

// A mesh or renderer the shape emits from.
template <class Target>
using ShapeReference = ParticleObjectReference<Target>;

// One triangle of a mesh shape, for area-weighted emission.
struct ShapeTriangle
{
    ColorRGBA32 color;
    float area;
    uint16_t index0;
    uint16_t index1;
    uint16_t index2;
};

// Where new particles start relative to the emitter and which way they head.
// Has its own generator so that shape draws leave the start values' sequence
// alone.
class ShapeModule : public ParticleSystemModule
{
public:
    enum ShapeType : int32_t
    {
        kSphereVolume = 0,
        kSphereSurface = 1,
        kHemisphereVolume = 2,
        kHemisphereSurface = 3,
        kConeBase = 4,
        kBox = 5,
        kMeshShape = 6,
        kConeBaseEdge = 7,
        kConeVolume = 8,
        kConeVolumeEdge = 9,
        kCircleArea = 10,
        kCircleArc = 11,
        kLine = 12,
        kMeshRendererShape = 13,
        kSkinnedMeshRendererShape = 14,
    };
    enum PlacementMode : int32_t
    {
        kVertex = 0,
        kEdge = 1,
        kTriangle = 2,
    };

    ShapeModule();
    ShapeModule(const ShapeModule&) = delete;
    // Copies the settings and the mesh cache but neither enabled, the owner
    // nor the generator. The vertex data and skinning data an update holds
    // stay with the source (they are released once, by its update).
    ShapeModule& operator=(const ShapeModule& other);

    // Seeds the generator with the settings' seed, or an automatic one for 0.
    void Seed(const ParticleSystemSettings& settings);
    // Records the owning system and seeds.
    void Attach(ParticleSystem* system, const ParticleSystemSettings& settings);
    // Clamps the type, placement, angle, radius, length, box sizes and arc.
    void Validate();

    bool IsMeshType() const
    {
        return type == kMeshShape || type == kMeshRendererShape || type == kSkinnedMeshRendererShape;
    }
    // Mesh types, main thread. Resolves the mesh (the renderer's for type 13;
    // none for type 14: no skinned renderer exists here), links listener into
    // the mesh's users, clamps the material index and builds the triangles.
    void RebuildMeshData(ListNode<Object>& listener);
    // The selected sub-meshes' triangles, largest area first; a sub-mesh
    // without list or strip indices forgets the mesh.
    void BuildTriangleList();
    // Before an update: resolves the mesh when none is cached and holds its
    // vertex data; nothing when data is already held.
    void AcquireMeshData(ListNode<Object>& listener, const Matrix4x4f& worldToLocal);
    void ReleaseMeshData();
    bool HoldsMeshData() const { return sharedMeshData != nullptr; }
    // The mesh reported a change (triangles rebuilt) or its deletion (the
    // cached mesh is forgotten); other meshes are ignored.
    void OnMeshChanged(const Mesh* mesh, bool deleted);

    // Places and aims the particles [first, Count()) that the initial module
    // has just started: matrix is the emission matrix, setAxis asks for an
    // axis of rotation where the buffer has one. Mesh types emit only while
    // their vertex data is held.
    void Emit(const ParticleSystemSettings& settings, const ParticleRuntimeState& state, ParticleBuffer& particles,
              const Matrix4x4f& matrix, size_t first, bool setAxis);
    // The last step for one particle: local position and direction into the
    // particle's position (offset from the emitter), velocity direction (its
    // speed kept) and axis of rotation.
    void PlaceParticle(const Matrix4x4f& matrix, const Vector3f& scale, ParticleBuffer& particles, size_t index,
                       Vector3f position, Vector3f direction, bool randomDirectionFlag, bool setAxis);
    // Replaces bounds by the shape's box under scale widened by where its
    // particles travel: minTravel and maxTravel are the distances a particle
    // may cover along its start direction.
    void ExpandBounds(MinMaxAABB& bounds, const Vector3f& scale, float minTravel, float maxTravel) const;

    // Version 2; data of version 1 had cone-base directions random.
    static const char* GetTypeString() { return "ShapeModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t type;
    float radius;
    // Degrees.
    float angle;
    float length;
    float boxX;
    float boxY;
    float boxZ;
    // Degrees.
    float arc;
    int32_t placementMode;
    ShapeReference<Mesh> m_Mesh;
    ShapeReference<MeshRenderer> m_MeshRenderer;
    ShapeReference<SkinnedMeshRenderer> m_SkinnedMeshRenderer;
    int32_t m_MeshMaterialIndex;
    float m_MeshNormalOffset;

    // Mesh cache of the mesh types.
    float totalArea;
    Mesh* cachedMesh;
    AABB cachedBounds;
    // Held only during an update.
    SharedMeshData* sharedMeshData;
    dynamic_array<ShapeTriangle> triangles;
    ParticleSystem* owner;
    // The skinned renderer's bone matrices into the system's space; held only
    // during an update, null without a skinned renderer.
    SkinMeshInfo* skinningData;
    ShapeMeshStreams meshStreams;

    Xorshift128 random;
    bool randomDirection;
    bool m_UseMeshMaterialIndex;
    bool m_UseMeshColors;

private:
    // Draw order and formulas per type are fixed: the sequence of particles a
    // seed gives depends on them.
    void EmitOne(const Matrix4x4f& matrix, const Vector3f& scale, ParticleBuffer& particles, size_t index,
                 bool setAxis);
    // A point, normal and colour on the held mesh by the placement mode;
    // false when the mesh cannot emit.
    bool EmitOnMesh(Vector3f& position, Vector3f& normal, ColorRGBA32& color);
};
