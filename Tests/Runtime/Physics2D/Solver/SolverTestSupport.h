#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverBodyOwner.h"
#include "Runtime/Physics2D/Solver/SolverCircleShape.h"
#include "Runtime/Physics2D/Solver/SolverContact.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverPolygonShape.h"
#include "Runtime/Physics2D/Solver/SolverWorld.h"
#include "Runtime/Physics2D/Solver/SolverWorldCallbacks.h"

// The rigid-body component as the solver sees it.
class PlainBodyOwner : public SolverBodyOwner
{
public:
    float GetOwnerMass() const override { return mass; }
    bool GetOwnerUseAutoMass() const override { return useAutoMass; }
    void WriteBackMass(const float value) override { mass = value; }
    void UpdateConstraints() override { ++updateConstraintsCalls; }

    float mass = 1.0f;
    bool useAutoMass = false;
    int updateConstraintsCalls = 0;
};

// Records every contact event in order.
class RecordingListener : public SolverContactListener
{
public:
    enum Kind
    {
        kBegin,
        kEnd,
        kPreSolve
    };
    struct Event
    {
        Kind kind;
        SolverContact* contact;
    };

    void BeginContact(SolverContact* contact) override { events.push_back({kBegin, contact}); }
    void EndContact(SolverContact* contact) override { events.push_back({kEnd, contact}); }
    void PreSolve(SolverContact* contact, const SolverManifold*) override { events.push_back({kPreSolve, contact}); }

    int Count(const Kind kind) const
    {
        int count = 0;
        for (const Event& event : events)
            count += event.kind == kind ? 1 : 0;
        return count;
    }

    std::vector<Event> events;
};

// A world on the heap (the stack arena makes it large) with a recording
// listener and shape helpers.
class SolverWorldFixture
{
public:
    SolverWorldFixture();
    ~SolverWorldFixture();

    SolverBody* AddBody(SolverBodyType type, const SolverVec2& position, float angle = 0.0f,
                        SolverBodyOwner* owner = nullptr);
    SolverFixture* AddBox(SolverBody* body, float hx, float hy, float density = 1.0f, bool sensor = false);
    SolverFixture* AddCircle(SolverBody* body, float radius, const SolverVec2& center = SolverVec2(0.0f, 0.0f),
                             float density = 1.0f, bool sensor = false);
    // Pair search then collide, as the first phases of a step.
    void FindAndCollide();
    // The contacts between two bodies.
    int ContactsBetween(const SolverBody* a, const SolverBody* b) const;

    SolverWorld* world;
    RecordingListener listener;
};

// Restores the process-wide tuning values when a test that changed them ends.
class SolverTuningScope
{
public:
    SolverTuningScope() : m_Saved(GetSolverTuning()) {}
    ~SolverTuningScope() { GetSolverTuning() = m_Saved; }
    SolverTuningScope(const SolverTuningScope&) = delete;
    SolverTuningScope& operator=(const SolverTuningScope&) = delete;

private:
    SolverTuning m_Saved;
};

constexpr float kSolverTestDt = 1.0f / 60.0f;

// Steps the world as the 2D physics module does (8 velocity and 3 position
// iterations unless told otherwise).
void StepSolverWorld(SolverWorld* world, int steps, float dt = kSolverTestDt, int velocityIterations = 8,
                     int positionIterations = 3);

// Live Physics2D-labelled allocations and bytes.
int32_t Physics2DAllocationCount();
size_t Physics2DAllocatedBytes();
