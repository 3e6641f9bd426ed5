#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKitCloth.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/GameObjects/Component.h"

class SkinnedMeshRenderer;
class Transform;

// A pair of sphere colliders (by instance ID) a cloth collides with: the two
// spheres and the capsule between them.
struct ClothSphereColliderPair
{
    int32_t first = 0;
    int32_t second = 0;
};

// Per particle: how far it may leave its skinned position, and how far it
// keeps from the surface behind it (3.4028235e38: no limit).
struct ClothConstraint
{
    float maxDistance = 3.4028235e38f;
    float collisionSphereDistance = 3.4028235e38f;
};

// The cloth on a skinned renderer's game object: the renderer's mesh welded
// into kit cloth particles, driven by each frame's skinned vertices and
// written back into the renderer's vertex stream. The engine registers no
// class under kClassID. Main thread only.
class Cloth : public Deroz::Component
{
public:
    static constexpr int32_t kClassID = 183;

    explicit Cloth(MemoryLabel label);
    ~Cloth() override;
    int GetClassIDVirtual() const override { return kClassID; }
    void Deactivate(int reason) override;

    // (Re)creates the kit cloth from the renderer's mesh; messages on failure.
    void SetUp();
    // Releases the kit cloth and its fabric and the renderer's reference.
    void Release();
    void ApplyParameters();

    // Each checks its range (an error and a clamp) and reaches the kit cloth.
    void SetBendingStiffness(float value);
    void SetStretchingStiffness(float value);
    void SetUseTethers(bool value);
    void SetUseGravity(bool value);
    void SetDamping(float value);
    void SetFriction(float value);
    void SetCollisionMassScale(float value);
    void SetUseContinuousCollision(bool value);
    void SetUseVirtualParticles(bool value);
    void SetSolverFrequency(uint32_t value);
    void SetSleepThreshold(float value);
    void SetEnabled(bool value) { m_Enabled = value; }
    void SetBlend(float blend) { m_Blend = blend; }
    void SetResetParticles() { m_ResetParticles = true; }

    float GetBendingStiffness() const { return m_BendingStiffness; }
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    float GetDamping() const { return m_Damping; }
    float GetFriction() const { return m_Friction; }
    float GetCollisionMassScale() const { return m_CollisionMassScale; }
    uint32_t GetSolverFrequency() const { return m_SolverFrequency; }
    float GetSleepThreshold() const { return m_SleepThreshold; }

    // One frame of skinned vertices (the tangents are not used).
    void UpdateFromSkinning(const Vector3f* positions, const Vector3f* normals, int stride);
    // The simulated particles into the last skinned stream, blended.
    void WriteBack();

    void SetUpCollision();
    void UpdateCollisionSpheres();
    // Area-weighted particle normals; (0, 0, 0) for a particle on no triangle.
    void ComputeNormals();

    dynamic_array<ClothConstraint>& GetCoefficients() { return m_Coefficients; }
    dynamic_array<int32_t>& GetCapsuleColliders() { return m_CapsuleColliders; }
    dynamic_array<ClothSphereColliderPair>& GetSphereColliders() { return m_SphereColliders; }
    PhysicsKit::Cloth* GetKitCloth() const { return m_KitCloth; }
    const dynamic_array<uint16_t>& GetTriangles() const { return m_Triangles; }
    const dynamic_array<Vector3f>& GetParticlePositions() const { return m_ParticlePositions; }
    const dynamic_array<Vector3f>& GetParticleNormals() const { return m_ParticleNormals; }
    const dynamic_array<PhysicsKit::ClothCollisionSphere>& GetCollisionSpheres() const { return m_Spheres; }
    const dynamic_array<uint32_t>& GetCollisionCapsules() const { return m_Capsules; }
    const Vector3f* GetOutputPositions() const { return m_OutputPositions; }
    bool HasFixedParticles() const { return m_HasFixedParticles; }
    // The cloth's world bounds as the kit last gave them.
    const PhysicsKit::Bounds3& GetBounds() const { return m_Bounds; }

private:
    SkinnedMeshRenderer* FindRenderer() const;
    const Transform* GetRoot() const;
    float GetMeanRootScale() const;
    PhysicsKit::Vec3 ToRootFrame(const Vector3f& world) const;

    bool m_Enabled;
    float m_BendingStiffness;
    float m_StretchingStiffness;
    bool m_UseTethers;
    bool m_UseGravity;
    float m_Damping;
    float m_InertiaScale;
    float m_Friction;
    float m_CollisionMassScale;
    bool m_UseContinuousCollision;
    bool m_UseVirtualParticles;
    PhysicsKit::Bounds3 m_Bounds;
    uint32_t m_SolverFrequency;
    float m_SleepThreshold;
    dynamic_array<ClothConstraint> m_Coefficients;
    dynamic_array<int32_t> m_CapsuleColliders;
    dynamic_array<ClothSphereColliderPair> m_SphereColliders;
    PhysicsKit::Cloth* m_KitCloth;
    PhysicsKit::ClothFabric* m_Fabric;
    PhysicsKit::Scene* m_Scene;
    int32_t m_MeshInstanceID;
    uint32_t m_ParticleCount;
    uint32_t m_VertexCount;
    dynamic_array<uint16_t> m_VertexToParticle;
    dynamic_array<uint16_t> m_Triangles;
    dynamic_array<Vector3f> m_ParticlePositions;
    dynamic_array<Vector3f> m_ParticleNormals;
    const Vector3f* m_OutputPositions;
    const Vector3f* m_OutputNormals;
    int m_OutputStride;
    float m_Blend;
    bool m_ResetParticles;
    bool m_HasFixedParticles;
    Vector3f m_LastRootPosition;
    // The colliders the spheres come from, and the spheres in the root's frame.
    dynamic_array<int32_t> m_SphereColliderIDs;
    dynamic_array<PhysicsKit::ClothCollisionSphere> m_Spheres;
    dynamic_array<uint32_t> m_Capsules;
};
