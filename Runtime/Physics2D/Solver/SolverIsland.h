#pragma once

#include <cstdint>

#include "Runtime/Physics2D/Solver/SolverTimeStep.h"

class SolverBody;
class SolverContact;
class SolverContactListener;
class SolverJoint;
class SolverStackAllocator;
struct SolverContactVelocityConstraint;

// Awake bodies that touch or are jointed, solved together: forces are
// integrated, contacts and joints solved, positions integrated and written
// back, impulses reported, and resting islands put to sleep. One island
// object serves every island of a step; its arrays come from the world's
// stack allocator.
class SolverIsland
{
public:
    SolverIsland(int32_t bodyCapacity, int32_t contactCapacity, int32_t jointCapacity, SolverStackAllocator* allocator,
                 SolverContactListener* listener);
    ~SolverIsland();
    SolverIsland(const SolverIsland&) = delete;
    SolverIsland& operator=(const SolverIsland&) = delete;

    void Clear()
    {
        m_BodyCount = 0;
        m_ContactCount = 0;
        m_JointCount = 0;
    }

    // Stores the body's island index.
    void Add(SolverBody* body);
    void Add(SolverContact* contact) { m_Contacts[m_ContactCount++] = contact; }
    void Add(SolverJoint* joint) { m_Joints[m_JointCount++] = joint; }

    void Solve(const SolverTimeStep& step, const SolverVec2& gravity, bool allowSleep);
    // A continuous-collision sub-step: only the two event bodies are moved
    // out of penetration, then the velocities are solved for the rest of the
    // step (contacts only, no warm start).
    void SolveTOI(const SolverTimeStep& subStep, int32_t toiIndexA, int32_t toiIndexB);
    // PostSolve of every contact with the impulses the solver applied.
    void Report(const SolverContactVelocityConstraint* constraints);

    int32_t GetBodyCount() const { return m_BodyCount; }
    int32_t GetContactCount() const { return m_ContactCount; }
    int32_t GetBodyCapacity() const { return m_BodyCapacity; }
    int32_t GetContactCapacity() const { return m_ContactCapacity; }
    SolverBody* GetBody(const int32_t index) const { return m_Bodies[index]; }

private:
    // Moves every body by its velocity over the step, the displacement held
    // within the per-step translation and rotation limits.
    void IntegratePositions(float h);
    SolverData MakeSolverData(const SolverTimeStep& step) const;

    SolverStackAllocator* m_Allocator;
    SolverContactListener* m_Listener;
    SolverBody** m_Bodies;
    SolverContact** m_Contacts;
    SolverJoint** m_Joints;
    SolverPosition* m_Positions;
    SolverVelocity* m_Velocities;
    int32_t m_BodyCount;
    int32_t m_JointCount;
    int32_t m_ContactCount;
    int32_t m_BodyCapacity;
    int32_t m_ContactCapacity;
    int32_t m_JointCapacity;
};
