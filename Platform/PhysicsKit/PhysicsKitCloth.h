#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"

// Kit cloth: particles held together by the distance constraints of a
// fabric cooked from their triangles, kept within motion spheres, outside
// separation spheres and outside collision spheres and capsules, stepped by
// SimulateCloths in the scene they were added to. Particles live in the
// cloth's own frame. Main thread only.
namespace PhysicsKit
{
struct ClothParticle
{
    Vec3 pos;
    // 0 fixes the particle.
    float invWeight = 1.0f;
};

struct ClothMeshDesc
{
    // Positions with the inverse mass after them (stride 16, offset 12).
    StridedData points;
    // Three 16-bit indices each.
    StridedData triangles;
};

enum ClothFabricPhaseType : int32_t
{
    kClothPhaseVertical = 1,
    kClothPhaseHorizontal = 2,
    kClothPhaseBending = 3,
};

// The constraints of a fabric: particle pairs with their rest lengths and
// phase, and for each particle the fixed particle it is tethered to.
class ClothFabric
{
public:
    void Release();
    uint32_t GetNbParticles() const { return m_ParticleCount; }
    uint32_t GetNbConstraints() const { return m_ConstraintCount; }
    uint32_t GetNbTethers() const { return m_TetherCount; }

    struct Constraint
    {
        uint32_t first;
        uint32_t second;
        float restLength;
        ClothFabricPhaseType phase;
    };
    struct Tether
    {
        uint32_t anchor;
        float length;
    };
    const Constraint* GetConstraints() const { return m_Constraints; }
    // One per particle, or none when no particle is fixed.
    const Tether* GetTethers() const { return m_Tethers; }

    // Kit use: made by CookClothFabric.
    ClothFabric(uint32_t particleCount, Constraint* constraints, uint32_t constraintCount, Tether* tethers);
    ~ClothFabric();
    ClothFabric(const ClothFabric&) = delete;
    ClothFabric& operator=(const ClothFabric&) = delete;

private:
    uint32_t m_ParticleCount;
    Constraint* m_Constraints;
    uint32_t m_ConstraintCount;
    Tether* m_Tethers;
    uint32_t m_TetherCount;
};

// Edges of the triangles stretch (vertical along gravity, else horizontal),
// the vertices across shared edges bend; with geodesic tethers each free
// particle is tied to its nearest fixed particle along the edges. Null (with
// an error) for no particles, an index out of range or a stride other than 16.
ClothFabric* CookClothFabric(Physics& physics, const ClothMeshDesc& desc, const Vec3& gravity, bool geodesicTethers);

struct ClothStretchConfig
{
    float stiffness = 1.0f;
};

struct ClothTetherConfig
{
    float stiffness = 1.0f;
    float scale = 1.0f;
};

// A particle's motion sphere (it stays inside) or separation sphere (it stays outside).
struct ClothParticleMotionConstraint
{
    Vec3 pos;
    float radius = 0.0f;
};
using ClothParticleSeparationConstraint = ClothParticleMotionConstraint;

struct ClothCollisionSphere
{
    Vec3 pos;
    float radius = 0.0f;
};

enum ClothFlag : uint8_t
{
    kClothSweptContact = 2,
};

constexpr int32_t kConcreteCloth = 7;

class Cloth : public Actor
{
public:
    // Leaves its scene; the fabric stays the caller's.
    void Release() override;

    uint32_t GetNbParticles() const { return m_ParticleCount; }
    const ClothParticle* GetCurrentParticles() const { return m_Current; }
    const ClothParticle* GetPreviousParticles() const { return m_Previous; }
    // Copies both arrays (GetNbParticles entries each; previous may be null).
    void SetParticles(const ClothParticle* current, const ClothParticle* previous);

    Transform GetGlobalPose() const { return m_Pose; }
    void SetGlobalPose(const Transform& pose) { m_Pose = pose; }
    void SetTargetPose(const Transform& pose) { m_Pose = pose; }

    // Null removes them.
    void SetMotionConstraints(const ClothParticleMotionConstraint* constraints);
    bool HasMotionConstraints() const { return m_Motion != nullptr; }
    void SetSeparationConstraints(const ClothParticleSeparationConstraint* constraints);
    bool HasSeparationConstraints() const { return m_Separation != nullptr; }
    void SetCollisionSpheres(const ClothCollisionSphere* spheres, uint32_t count);
    uint32_t GetNbCollisionSpheres() const { return m_SphereCount; }
    const ClothCollisionSphere* GetCollisionSpheres() const { return m_Spheres; }
    void AddCollisionCapsule(uint32_t first, uint32_t second);
    uint32_t GetNbCollisionCapsules() const { return m_CapsuleCount; }
    const uint32_t* GetCollisionCapsules() const { return m_Capsules; }

    void SetStretchConfig(ClothFabricPhaseType phase, const ClothStretchConfig& config);
    ClothStretchConfig GetStretchConfig(ClothFabricPhaseType phase) const;
    void SetTetherConfig(const ClothTetherConfig& config) { m_Tether = config; }
    ClothTetherConfig GetTetherConfig() const { return m_Tether; }
    void SetActorFlag(ActorFlag flag, bool value);
    uint8_t GetActorFlags() const { return m_ActorFlags; }
    void SetClothFlag(ClothFlag flag, bool value);
    uint8_t GetClothFlags() const { return m_ClothFlags; }
    void SetDampingCoefficient(const Vec3& damping) { m_Damping = damping; }
    Vec3 GetDampingCoefficient() const { return m_Damping; }
    void SetLinearInertiaScale(const Vec3& scale) { m_LinearInertia = scale; }
    void SetAngularInertiaScale(const Vec3& scale) { m_AngularInertia = scale; }
    Vec3 GetLinearInertiaScale() const { return m_LinearInertia; }
    void SetFrictionCoefficient(float friction) { m_Friction = friction; }
    float GetFrictionCoefficient() const { return m_Friction; }
    void SetCollisionMassScale(float scale) { m_CollisionMassScale = scale; }
    float GetCollisionMassScale() const { return m_CollisionMassScale; }
    // Extra particles on triangles: four words each (three particles and a
    // weight index), weights three floats each. A count of 0 removes them.
    void SetVirtualParticles(uint32_t count, const uint32_t* indices, uint32_t weightCount, const Vec3* weights);
    uint32_t GetNbVirtualParticles() const { return m_VirtualCount; }
    void SetSolverFrequency(float frequency) { m_SolverFrequency = frequency; }
    float GetSolverFrequency() const { return m_SolverFrequency; }
    void SetSleepLinearVelocity(float velocity) { m_SleepVelocity = velocity; }
    float GetSleepLinearVelocity() const { return m_SleepVelocity; }

    // The particles' bounds in the world, grown by inflation times their size.
    Bounds3 GetWorldBounds(float inflation = 1.0f) const;

    // One step of the given seconds under the gravity.
    void Simulate(float elapsed, const Vec3& gravity);

    // Kit use: made by CreateCloth, ended by Release.
    Cloth(const Transform& pose, ClothFabric& fabric, const ClothParticle* particles);
    ~Cloth() override;
    bool IsValid() const { return m_Current != nullptr; }

private:
    friend void AddCloth(Scene& scene, Cloth& cloth);
    friend void RemoveCloth(Cloth& cloth);
    void ProjectConstraints(float dt);

    Transform m_Pose;
    ClothFabric& m_Fabric;
    uint32_t m_ParticleCount;
    ClothParticle* m_Current = nullptr;
    ClothParticle* m_Previous = nullptr;
    ClothParticleMotionConstraint* m_Motion = nullptr;
    ClothParticleSeparationConstraint* m_Separation = nullptr;
    ClothCollisionSphere* m_Spheres = nullptr;
    uint32_t m_SphereCount = 0;
    uint32_t* m_Capsules = nullptr;
    uint32_t m_CapsuleCount = 0;
    ClothStretchConfig m_Stretch[4];
    ClothTetherConfig m_Tether;
    uint8_t m_ActorFlags = 0;
    uint8_t m_ClothFlags = 0;
    Vec3 m_Damping;
    Vec3 m_LinearInertia{1.0f, 1.0f, 1.0f};
    Vec3 m_AngularInertia{1.0f, 1.0f, 1.0f};
    float m_Friction = 0.0f;
    float m_CollisionMassScale = 0.0f;
    uint32_t m_VirtualCount = 0;
    float m_SolverFrequency = 60.0f;
    float m_SleepVelocity = 0.0f;
};

// Null (with an error) when the particle count differs from the fabric's.
Cloth* CreateCloth(Physics& physics, const Transform& pose, ClothFabric& fabric, const ClothParticle* particles,
                   uint8_t clothFlags);

// The cloths of a scene, in the order they were added.
void AddCloth(Scene& scene, Cloth& cloth);
void RemoveCloth(Cloth& cloth);
uint32_t GetNbCloths(const Scene& scene);
uint32_t GetCloths(const Scene& scene, Cloth** buffer, uint32_t capacity);
// Steps every cloth of the scene under the scene's gravity.
void SimulateCloths(Scene& scene, float elapsed);
} // namespace PhysicsKit
