#pragma once

#include <cstdint>

#include "Runtime/Physics2D/Solver/SolverMath.h"

class SolverBodyOwner;
class SolverFixture;
class SolverWorld;
struct SolverContactEdge;
struct SolverFixtureDef;
struct SolverJointEdge;

enum SolverBodyType : int32_t
{
    kSolverStaticBody = 0,
    kSolverKinematicBody = 1,
    kSolverDynamicBody = 2
};

// Filled completely by its creator.
struct SolverBodyDef
{
    SolverBodyType type = kSolverStaticBody;
    SolverVec2 position = SolverVec2(0.0f, 0.0f);
    float angle = 0.0f;
    SolverVec2 linearVelocity = SolverVec2(0.0f, 0.0f);
    float angularVelocity = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool allowSleep = true;
    bool awake = true;
    bool fixedRotation = false;
    bool bullet = false;
    bool active = true;
    SolverBodyOwner* owner = nullptr;
    float gravityScale = 1.0f;
};

// The solver's rigid body: a pose, the sweep of the current step, velocities,
// accumulated force, mass properties and the lists that tie it to fixtures,
// joints and contacts. Made and destroyed by the world.
class SolverBody
{
public:
    enum Flags : uint16_t
    {
        kIslandFlag = 0x1,
        kAwakeFlag = 0x2,
        kAutoSleepFlag = 0x4,
        kBulletFlag = 0x8,
        kFixedRotationFlag = 0x10,
        kActiveFlag = 0x20
    };

    SolverBody(const SolverBodyDef* definition, SolverWorld* world);

    // Null while the world is locked. With resetMass, a fixture of positive
    // density resets the mass data at once.
    SolverFixture* CreateFixture(const SolverFixtureDef* definition, bool resetMass);
    // Refused (false) while the world is locked or for another body's
    // fixture.
    bool DestroyFixture(SolverFixture* fixture, bool resetMass);

    // Refused (false) while the world is locked; true also when the type
    // already is the one asked for.
    bool SetType(SolverBodyType type);
    void ResetMassData();
    // Teleports the body; new contacts appear at the next pair search.
    // Refused (false) while the world is locked.
    bool SetTransform(const SolverVec2& position, float angle);
    void SetFixedRotation(bool flag);
    void SetAwake(bool flag);
    // False for two static bodies and for bodies joined by a joint that does
    // not let them collide.
    bool ShouldCollide(const SolverBody* other) const;

    // Moves every fixture's proxies from the step's start pose to its end pose.
    void SynchronizeFixtures();
    // Moves the sweep start to alpha and the body there.
    void Advance(float alpha);
    void SynchronizeTransform();

    SolverBodyType GetType() const { return m_Type; }
    const SolverTransform& GetTransform() const { return m_Xf; }
    const SolverVec2& GetPosition() const { return m_Xf.p; }
    float GetAngle() const { return m_Sweep.a; }
    const SolverVec2& GetWorldCenter() const { return m_Sweep.c; }
    const SolverVec2& GetLocalCenter() const { return m_Sweep.localCenter; }
    const SolverSweep& GetSweep() const { return m_Sweep; }
    SolverVec2 GetWorldPoint(const SolverVec2& localPoint) const { return SolverMul(m_Xf, localPoint); }
    SolverVec2 GetWorldVector(const SolverVec2& localVector) const { return SolverMul(m_Xf.q, localVector); }
    SolverVec2 GetLocalPoint(const SolverVec2& worldPoint) const { return SolverMulT(m_Xf, worldPoint); }
    SolverVec2 GetLocalVector(const SolverVec2& worldVector) const { return SolverMulT(m_Xf.q, worldVector); }
    const SolverVec2& GetLinearVelocity() const { return m_LinearVelocity; }
    void SetLinearVelocity(const SolverVec2& velocity) { m_LinearVelocity = velocity; }
    float GetAngularVelocity() const { return m_AngularVelocity; }
    void SetAngularVelocity(const float velocity) { m_AngularVelocity = velocity; }
    float GetMass() const { return m_Mass; }
    float GetInverseMass() const { return m_InvMass; }
    // Rotational inertia about the centre of mass.
    float GetInertia() const { return m_I; }
    float GetInverseInertia() const { return m_InvI; }
    bool IsAwake() const { return (m_Flags & kAwakeFlag) != 0; }
    bool IsActive() const { return (m_Flags & kActiveFlag) != 0; }
    bool IsBullet() const { return (m_Flags & kBulletFlag) != 0; }
    bool IsFixedRotation() const { return (m_Flags & kFixedRotationFlag) != 0; }
    bool IsSleepingAllowed() const { return (m_Flags & kAutoSleepFlag) != 0; }
    uint16_t GetFlags() const { return m_Flags; }

    SolverFixture* GetFixtureList() const { return m_FixtureList; }
    int32_t GetFixtureCount() const { return m_FixtureCount; }
    SolverContactEdge* GetContactList() const { return m_ContactList; }
    SolverJointEdge* GetJointList() const { return m_JointList; }
    SolverBody* GetNext() const { return m_Next; }
    SolverWorld* GetWorld() const { return m_World; }
    SolverBodyOwner* GetOwner() const { return m_Owner; }

    SolverBodyType m_Type;
    uint16_t m_Flags;
    int32_t m_IslandIndex;
    SolverTransform m_Xf;
    SolverSweep m_Sweep;
    SolverVec2 m_LinearVelocity;
    float m_AngularVelocity;
    SolverVec2 m_Force;
    float m_Torque;
    SolverWorld* m_World;
    SolverBody* m_Prev;
    SolverBody* m_Next;
    SolverFixture* m_FixtureList;
    int32_t m_FixtureCount;
    SolverJointEdge* m_JointList;
    SolverContactEdge* m_ContactList;
    float m_Mass;
    float m_InvMass;
    float m_I;
    float m_InvI;
    float m_LinearDamping;
    float m_AngularDamping;
    float m_GravityScale;
    float m_SleepTime;
    SolverBodyOwner* m_Owner;
};
