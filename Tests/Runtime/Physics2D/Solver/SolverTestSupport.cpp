/*
 * Builds and drives the world that the solver tests run in. A global test environment prepares
 * memory for the main thread; each fixture then allocates a world under the Physics2D label,
 * attaches its recording listener and adds bodies and shapes through definitions that live on the
 * stack. The two counters read that same label's allocator, so a test can compare their values
 * around a piece of work.
 */
#include "SolverTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
// Memory set up for the main thread, as engine start-up does, so that the
// Physics2D label is counted by its allocator.
class SolverMemoryEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        Thread::SetCurrentThreadAsMainThread();
        InitializeMemoryForCurrentThread();
    }
};

// GoogleTest takes ownership of the environment and deletes it, so it must come from new and must
// not be freed here.
const testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new SolverMemoryEnvironment);
} // namespace

int32_t Physics2DAllocationCount()
{
    return GetMemoryManager().GetAllocator(MemoryLabel::Physics2D)->GetNumberOfAllocations();
}

size_t Physics2DAllocatedBytes()
{
    return GetMemoryManager().GetAllocator(MemoryLabel::Physics2D)->GetAllocatedMemorySize();
}

SolverWorldFixture::SolverWorldFixture()
{
    world = NewWithLabel<SolverWorld>(MemoryLabel::Physics2D, SolverVec2(0.0f, -9.81f));
    world->SetContactListener(&listener);
}

SolverWorldFixture::~SolverWorldFixture()
{
    // Members are destroyed after this body, so the listener is still alive for any callback made
    // while the world goes.
    DeleteWithLabel(world, MemoryLabel::Physics2D);
}

SolverBody* SolverWorldFixture::AddBody(const SolverBodyType type, const SolverVec2& position, const float angle,
                                        SolverBodyOwner* owner)
{
    SolverBodyDef definition;
    definition.type = type;
    definition.position = position;
    definition.angle = angle;
    definition.owner = owner;
    return world->CreateBody(&definition);
}

SolverFixture* SolverWorldFixture::AddBox(SolverBody* body, const float hx, const float hy, const float density,
                                          const bool sensor)
{
    SolverPolygonShape box;
    box.SetAsBox(hx, hy);
    SolverFixtureDef definition;
    definition.shape = &box;
    definition.density = density;
    definition.isSensor = sensor;
    definition.friction = 0.4f;
    return body->CreateFixture(&definition, true);
}

SolverFixture* SolverWorldFixture::AddCircle(SolverBody* body, const float radius, const SolverVec2& center,
                                             const float density, const bool sensor)
{
    SolverCircleShape circle;
    circle.SetRadius(radius);
    circle.m_P = center;
    SolverFixtureDef definition;
    definition.shape = &circle;
    definition.density = density;
    definition.isSensor = sensor;
    return body->CreateFixture(&definition, true);
}

void SolverWorldFixture::FindAndCollide()
{
    // Pairs come first, so that a pair found now is also collided in this call.
    world->GetContactManager().FindNewContacts();
    world->GetContactManager().Collide();
}

int SolverWorldFixture::ContactsBetween(const SolverBody* a, const SolverBody* b) const
{
    int count = 0;
    // Counts one per contact, so bodies with several fixtures can give more than one. No touching
    // flag is checked.
    for (const SolverContactEdge* edge = a->GetContactList(); edge != nullptr; edge = edge->next)
        count += edge->other == b ? 1 : 0;
    return count;
}

void StepSolverWorld(SolverWorld* world, const int steps, const float dt, const int velocityIterations,
                     const int positionIterations)
{
    for (int i = 0; i < steps; ++i)
        world->Step(dt, velocityIterations, positionIterations);
}
