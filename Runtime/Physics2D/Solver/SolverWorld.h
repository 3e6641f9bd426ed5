#pragma once

#include <cstdint>

#include "Runtime/Physics2D/Solver/SolverBlockAllocator.h"
#include "Runtime/Physics2D/Solver/SolverContactManager.h"
#include "Runtime/Physics2D/Solver/SolverMath.h"
#include "Runtime/Physics2D/Solver/SolverStackAllocator.h"

class SolverBody;
class SolverContactFilter;
class SolverContactListener;
class SolverJoint;
class SolverQueryCallback;
class SolverRayCastCallback;
struct SolverAABB;
struct SolverBodyDef;
struct SolverJointDef;
struct SolverTimeStep;

// The root of the solver core: it owns the memory pools, the contact manager
// with its broad phase, the bodies and joints and the gravity. Main thread
// only. While a step runs the world is locked and calls that would change it
// are ignored.
class SolverWorld
{
public:
    enum Flags : uint32_t
    {
        kNewFixtureFlag = 0x1,
        kLockedFlag = 0x2,
        kClearForcesFlag = 0x4
    };

    explicit SolverWorld(const SolverVec2& gravity);
    // Frees every body, fixture, shape, contact and joint through the pools at
    // once, without listener calls.
    ~SolverWorld();
    SolverWorld(const SolverWorld&) = delete;
    SolverWorld& operator=(const SolverWorld&) = delete;

    // Null filter or listener allowed.
    void SetContactFilter(SolverContactFilter* filter) { m_ContactManager.m_ContactFilter = filter; }
    void SetContactListener(SolverContactListener* listener) { m_ContactManager.m_ContactListener = listener; }

    // Null while locked.
    SolverBody* CreateBody(const SolverBodyDef* definition);
    // Destroys the body's joints, contacts (end events for touching ones) and
    // fixtures, then the body. Refused (false) while locked.
    bool DestroyBody(SolverBody* body);

    // Builds the joint of the definition's kind and links it to its bodies;
    // it does not wake them. Null while locked, for kind 0 or an unknown
    // kind, and for a definition the kind cannot use (missing or equal
    // bodies, bodies of another world, values that are not numbers).
    SolverJoint* CreateJoint(const SolverJointDef* definition);
    // Wakes both bodies and destroys the joint, and first every gear joint
    // built on it. Refused (false) while locked.
    bool DestroyJoint(SolverJoint* joint);

    // Advances the world by dt seconds: pair search, collide, solve, bullet
    // continuous collision, force clearing and the sensor refresh. A dt that
    // is not positive (or not finite) collides and refreshes sensors only.
    // Refused (false) while a step runs, that is from a listener or filter.
    bool Step(float dt, int32_t velocityIterations, int32_t positionIterations);

    // Reports every fixture proxy whose fat box overlaps the box.
    void QueryAABB(SolverQueryCallback* callback, const SolverAABB& box) const;
    // Casts the segment from point1 to point2 against every fixture child.
    void RayCast(SolverRayCastCallback* callback, const SolverVec2& point1, const SolverVec2& point2) const;

    // A gravity that is not finite is refused and the old one kept.
    bool SetGravity(const SolverVec2& gravity);
    const SolverVec2& GetGravity() const { return m_Gravity; }
    bool IsLocked() const { return (m_Flags & kLockedFlag) != 0; }
    uint32_t GetFlags() const { return m_Flags; }

    SolverBody* GetBodyList() const { return m_BodyList; }
    SolverJoint* GetJointList() const { return m_JointList; }
    int32_t GetBodyCount() const { return m_BodyCount; }
    int32_t GetJointCount() const { return m_JointCount; }
    int32_t GetContactCount() const { return m_ContactManager.m_ContactCount; }
    int32_t GetProxyCount() const { return m_ContactManager.m_BroadPhase.GetProxyCount(); }
    SolverContact* GetContactList() const { return m_ContactManager.m_ContactList; }

    SolverBlockAllocator& GetBlockAllocator() { return m_BlockAllocator; }
    SolverStackAllocator& GetStackAllocator() { return m_StackAllocator; }
    SolverContactManager& GetContactManager() { return m_ContactManager; }
    const SolverContactManager& GetContactManager() const { return m_ContactManager; }

private:
    // Builds and solves the islands of awake bodies.
    void Solve(const SolverTimeStep& step);
    // Resolves the time-of-impact events of bullet bodies within the step.
    void SolveTOI(const SolverTimeStep& step);
    // Updates sensor contacts at the poses reached by the step.
    void RefreshSensors();
    void ClearForces();

public:
    SolverBlockAllocator m_BlockAllocator;
    SolverStackAllocator m_StackAllocator;
    uint32_t m_Flags;
    SolverContactManager m_ContactManager;
    SolverBody* m_BodyList;
    SolverJoint* m_JointList;
    int32_t m_BodyCount;
    int32_t m_JointCount;
    SolverVec2 m_Gravity;
    // The inverse time step of the last step with a positive time step.
    float m_InvDt0;
};
