#pragma once

#include <cstdint>

#include "Runtime/Physics2D/Solver/SolverMath.h"

class Joint2D;
class SolverBlockAllocator;
class SolverBody;
class SolverJoint;
struct SolverData;

enum SolverJointType : int32_t
{
    kSolverUnknownJoint = 0, // the factory builds nothing
    kSolverRevoluteJoint = 1,
    kSolverPrismaticJoint = 2,
    kSolverDistanceJoint = 3,
    kSolverPulleyJoint = 4,
    kSolverMouseJoint = 5,
    kSolverGearJoint = 6,
    kSolverWheelJoint = 7,
    kSolverWeldJoint = 8,
    kSolverFrictionJoint = 9,
    kSolverRopeJoint = 10,
    kSolverMotorJoint = 11
};

enum SolverLimitState : int32_t
{
    kSolverInactiveLimit = 0,
    kSolverAtLowerLimit = 1,
    kSolverAtUpperLimit = 2,
    kSolverEqualLimits = 3
};

// A joint's entry in one body's joint list.
struct SolverJointEdge
{
    SolverBody* other;
    SolverJoint* joint;
    SolverJointEdge* prev;
    SolverJointEdge* next;
};

// The part every joint definition shares. Each kind derives its own record,
// whose constructor sets the kind.
struct SolverJointDef
{
    SolverJointType type = kSolverUnknownJoint;
    // The component that made the joint; none for a rigid body's constraints.
    Joint2D* owner = nullptr;
    SolverBody* bodyA = nullptr;
    SolverBody* bodyB = nullptr;
    // When false, contacts between the two bodies are filtered out.
    bool collideConnected = false;
};

// Constrains the relative motion of two bodies. Built and destroyed only by
// the world (CreateJoint/DestroyJoint) through the factory below; the island
// drives the three solver operations.
class SolverJoint
{
public:
    SolverJointType GetType() const { return m_Type; }
    SolverBody* GetBodyA() const { return m_BodyA; }
    SolverBody* GetBodyB() const { return m_BodyB; }
    SolverJoint* GetNext() const { return m_Next; }
    bool GetCollideConnected() const { return m_CollideConnected; }
    Joint2D* GetOwner() const { return m_Owner; }

    // World positions of the anchors.
    virtual SolverVec2 GetAnchorA() const = 0;
    virtual SolverVec2 GetAnchorB() const = 0;
    // The accumulated impulses of the last step times the inverse time step.
    virtual SolverVec2 GetReactionForce(float invDt) const = 0;
    virtual float GetReactionTorque(float invDt) const = 0;
    // Writes the joint as definition text through the solver log.
    virtual void Dump();
    virtual void ShiftOrigin(const SolverVec2& newOrigin);
    virtual ~SolverJoint() = default;

    // Caches body data and effective masses and warm-starts (or zeroes) the
    // accumulated impulses.
    virtual void InitVelocityConstraints(const SolverData& data) = 0;
    // One sequential-impulse iteration.
    virtual void SolveVelocityConstraints(const SolverData& data) = 0;
    // One position iteration; true when the error is within tolerance.
    virtual bool SolvePositionConstraints(const SolverData& data) = 0;

    // Builds the joint of the definition's kind in the allocator; null for
    // kind 0, a kind outside 1..11 or a definition the kind cannot use
    // (missing or equal bodies, values that are not numbers).
    static SolverJoint* Create(const SolverJointDef* definition, SolverBlockAllocator* allocator);
    static void Destroy(SolverJoint* joint, SolverBlockAllocator* allocator);
    // Size of the record of a joint of the kind; 0 outside 1..11.
    static int32_t GetSizeOfType(SolverJointType type);

    SolverJointType m_Type;
    SolverJoint* m_Prev;
    SolverJoint* m_Next;
    SolverJointEdge m_EdgeA;
    SolverJointEdge m_EdgeB;
    SolverBody* m_BodyA;
    SolverBody* m_BodyB;
    int32_t m_Index; // printed by Dump only
    bool m_IslandFlag;
    bool m_CollideConnected;
    // Set by the island for one solve when a body's state is not finite (or
    // a gear's other bodies are not in the island): the joint applies nothing.
    bool m_SkipSolve;
    Joint2D* m_Owner;

protected:
    explicit SolverJoint(const SolverJointDef* definition);
    SolverJoint(const SolverJoint&) = delete;
    SolverJoint& operator=(const SolverJoint&) = delete;

    // Wakes both bodies before a change to the joint's drive or limits.
    void WakeBodies();

    // The common lines of every dump: the bodies' island indices and the
    // collide flag after the record's name, and the closing creation line.
    void DumpHeader(const char* definitionName) const;
    void DumpFooter() const;
    static void DumpVector(const char* name, const SolverVec2& value);
    static void DumpFloat(const char* name, float value);
    static void DumpBool(const char* name, bool value);
};

// Per-step body data every kind caches at its velocity setup.
struct SolverJointBodies
{
    int32_t indexA;
    int32_t indexB;
    SolverVec2 localCenterA;
    SolverVec2 localCenterB;
    float invMassA;
    float invMassB;
    float invIA;
    float invIB;

    void Set(const SolverBody* bodyA, const SolverBody* bodyB);
};

// A soft constraint from a frequency and a damping ratio for the effective
// mass m and the step h: gamma = 1 / (h (d + h k)) (0 when that is 0) with
// d = 2 m zeta omega and k = m omega^2, and bias = C h k gamma for the
// position error C.
struct SolverSoftConstraint
{
    float gamma;
    float bias;
};

inline SolverSoftConstraint SolverComputeSoftConstraint(const float mass, const float omega, const float dampingRatio,
                                                        const float h, const float C)
{
    const float d = 2.0f * mass * dampingRatio * omega;
    const float k = mass * omega * omega;
    SolverSoftConstraint soft;
    soft.gamma = h * (d + h * k);
    soft.gamma = soft.gamma != 0.0f ? 1.0f / soft.gamma : 0.0f;
    soft.bias = C * h * k * soft.gamma;
    return soft;
}

constexpr float kSolverTwoPi = 6.2831855f;

// Definition values the joints accept: every value must be finite, except
// limits of force and torque, which may be infinite (no limit) but not NaN.
inline bool SolverIsFiniteDefValue(const SolverVec2& value)
{
    return value.IsFinite();
}
inline bool SolverIsFiniteDefValue(const float value)
{
    return SolverIsFinite(value);
}
inline bool SolverIsLimitDefValue(const float value)
{
    return !std::isnan(value);
}
