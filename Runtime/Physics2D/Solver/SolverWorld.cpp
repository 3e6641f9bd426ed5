/*
 * Owns the bodies and joints of a simulation in doubly linked lists and moves them forward one
 * step at a time. Step finds contacts for new fixtures, locks the world, updates the contacts
 * through the contact manager, then runs Solve, which floods connected bodies into islands, and
 * SolveTOI, which replays the step's fast impacts of bullets in time order. Creating or destroying
 * bodies and joints is refused while the lock is held, because callbacks can run in the middle of
 * a walk over these lists. Bodies, joints and fixtures take their memory from the world's block
 * allocator, while the solvers' scratch arrays come from its stack allocator. Island flags on
 * bodies, contacts and joints are shared by both solvers, so each solver relies on them being
 * cleared before it starts.
 */
#include "Runtime/Physics2D/Solver/SolverWorld.h"

#include <new>

#include "Runtime/Physics2D/Solver/Joints/SolverGearJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverContact.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverIsland.h"
#include "Runtime/Physics2D/Solver/SolverTimeOfImpact.h"
#include "Runtime/Physics2D/Solver/SolverTimeStep.h"
#include "Runtime/Physics2D/Solver/SolverWorldCallbacks.h"

namespace
{
// SolveTOI and RefreshSensors skip a pair when this is false for both of its bodies. One awake,
// non-static body is enough to keep the pair.
bool IsMovingBody(const SolverBody* body)
{
    return body->IsAwake() && body->GetType() != kSolverStaticBody;
}

// SolveTOI asks this before it advances a sweep or hands it to SolverTimeOfImpact, so a NaN or
// infinity in one body does not reach the search for the earliest event.
bool IsFiniteSweep(const SolverSweep& sweep)
{
    return sweep.c0.IsFinite() && sweep.c.IsFinite() && SolverIsFinite(sweep.a0) && SolverIsFinite(sweep.a) &&
           SolverIsFinite(sweep.alpha0);
}

// Pushes the edge at the head of the body's joint list in constant time. The edge is a member of
// the joint, so linking allocates nothing, and the joint must be unlinked from both bodies before
// its memory goes.
void LinkJointEdge(SolverJointEdge* edge, SolverJoint* joint, SolverBody* body, SolverBody* other)
{
    edge->joint = joint;
    edge->other = other;
    edge->prev = nullptr;
    edge->next = body->m_JointList;
    if (body->m_JointList != nullptr)
        body->m_JointList->prev = edge;
    body->m_JointList = edge;
}

// Leaves the edge's own pointers as they were, so the edge must not be used for walking
// afterwards; DestroyJoint frees the joint that holds it straight after.
void UnlinkJointEdge(SolverJointEdge* edge, SolverBody* body)
{
    if (edge->prev != nullptr)
        edge->prev->next = edge->next;
    if (edge->next != nullptr)
        edge->next->prev = edge->prev;
    if (edge == body->m_JointList)
        body->m_JointList = edge->next;
}

// The contacts of body B with body A are filtered again at the next collide.
void FlagContactsForFiltering(SolverBody* bodyA, SolverBody* bodyB)
{
    // Walking one body's list is enough, since an edge names the body on the other side of the
    // contact.
    for (SolverContactEdge* edge = bodyB->m_ContactList; edge != nullptr; edge = edge->next)
    {
        if (edge->other == bodyA)
            edge->contact->FlagForFiltering();
    }
}

// Tree callbacks of the world's queries: proxies to fixtures.
struct WorldQueryWrapper
{
    bool QueryCallback(const int32_t proxyId)
    {
        const SolverFixtureProxy* const proxy =
            static_cast<const SolverFixtureProxy*>(broadPhase->GetUserData(proxyId));
        // The callback's answer goes back to the broad phase unchanged.
        return callback->ReportFixture(proxy->fixture);
    }

    const SolverBroadPhase* broadPhase;
    SolverQueryCallback* callback;
};

struct WorldRayCastWrapper
{
    float RayCastCallback(const SolverRayCastInput& input, const int32_t proxyId)
    {
        const SolverFixtureProxy* const proxy =
            static_cast<const SolverFixtureProxy*>(broadPhase->GetUserData(proxyId));
        SolverFixture* const fixture = proxy->fixture;
        SolverRayCastOutput output;
        // A miss returns the fraction that came in, so this proxy asks for no change to the ray's
        // reach.
        if (!fixture->RayCast(&output, input, proxy->childIndex))
            return input.maxFraction;
        const float fraction = output.fraction;
        // Blends the end points by the hit fraction: from (0, 0) to (10, 0) with fraction 0.25 the
        // point is (2.5, 0).
        const SolverVec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
        return callback->ReportFixture(fixture, point, output.normal, fraction);
    }

    const SolverBroadPhase* broadPhase;
    SolverRayCastCallback* callback;
};
} // namespace

// The previous inverse time step starts at 0, so the first step gets a dtRatio of 0 and carries
// over no warm-start impulses. Forces are cleared after each step by default.
SolverWorld::SolverWorld(const SolverVec2& gravity)
    : m_Flags(kClearForcesFlag), m_BodyList(nullptr), m_JointList(nullptr), m_BodyCount(0), m_JointCount(0),
      m_Gravity(gravity), m_InvDt0(0.0f)
{
    m_ContactManager.m_Allocator = &m_BlockAllocator;
}

SolverWorld::~SolverWorld()
{
    // The broad phase goes whole, so proxies are not removed one by one.
    for (SolverBody* body = m_BodyList; body != nullptr; body = body->m_Next)
    {
        for (SolverFixture* fixture = body->m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
        {
            // The count is zeroed by hand where DestroyBody would call DestroyProxies. Destroy
            // does not free the fixture itself, as DestroyBody shows by freeing it separately, so
            // m_Next can still be read when the loop moves on.
            fixture->m_ProxyCount = 0;
            fixture->Destroy(&m_BlockAllocator);
        }
    }
}

// Returns null while the world is locked or without a definition. The body is built in place in
// allocator memory and becomes the new head, so walks over the list meet the newest body first.
SolverBody* SolverWorld::CreateBody(const SolverBodyDef* definition)
{
    if (IsLocked() || definition == nullptr)
        return nullptr;

    void* const memory = m_BlockAllocator.Allocate(sizeof(SolverBody));
    SolverBody* const body = new (memory) SolverBody(definition, this);

    body->m_Prev = nullptr;
    body->m_Next = m_BodyList;
    if (m_BodyList != nullptr)
        m_BodyList->m_Prev = body;
    m_BodyList = body;
    ++m_BodyCount;
    return body;
}

// Takes the body apart in order: joints, contacts, fixtures, then the body itself. Joints and
// contacts point at the body, and contacts at its fixtures, so they have to go while those still
// exist. Returns false, changing nothing, when locked or when the body is null or of another
// world.
bool SolverWorld::DestroyBody(SolverBody* body)
{
    if (IsLocked() || body == nullptr || body->m_World != this)
        return false;

    // Joints first. Destroying one may take gear joints of this body with
    // it, so always restart from the head of the list.
    while (body->m_JointList != nullptr)
        DestroyJoint(body->m_JointList->joint);

    SolverContactEdge* edge = body->m_ContactList;
    while (edge != nullptr)
    {
        // The next edge is read before the contact is destroyed, since the walk must not touch an
        // edge of a contact that is gone.
        SolverContactEdge* const current = edge;
        edge = edge->next;
        m_ContactManager.Destroy(current->contact);
    }
    body->m_ContactList = nullptr;

    SolverFixture* fixture = body->m_FixtureList;
    while (fixture != nullptr)
    {
        SolverFixture* const current = fixture;
        fixture = fixture->m_Next;
        if (body->IsActive())
            current->DestroyProxies(&m_ContactManager.m_BroadPhase);
        current->Destroy(&m_BlockAllocator);
        current->~SolverFixture();
        m_BlockAllocator.Free(current, sizeof(SolverFixture));
        // List head and count follow each fixture freed, so the body never lists freed memory
        // while the loop goes on.
        body->m_FixtureList = fixture;
        --body->m_FixtureCount;
    }
    body->m_FixtureList = nullptr;
    body->m_FixtureCount = 0;

    if (body->m_Prev != nullptr)
        body->m_Prev->m_Next = body->m_Next;
    if (body->m_Next != nullptr)
        body->m_Next->m_Prev = body->m_Prev;
    if (body == m_BodyList)
        m_BodyList = body->m_Next;
    --m_BodyCount;

    // Placement new built the body, so the destructor is called by hand, and the size given back
    // must equal the one CreateBody allocated.
    body->~SolverBody();
    m_BlockAllocator.Free(body, sizeof(SolverBody));
    return true;
}

// Infinite bounds are let through; a NaN bound or a null callback ends the query with nothing
// reported.
void SolverWorld::QueryAABB(SolverQueryCallback* callback, const SolverAABB& box) const
{
    if (callback == nullptr)
        return;
    // A box with a NaN bound has no defined overlap.
    if (std::isnan(box.lowerBound.x) || std::isnan(box.lowerBound.y) || std::isnan(box.upperBound.x) ||
        std::isnan(box.upperBound.y))
        return;
    WorldQueryWrapper wrapper{&m_ContactManager.m_BroadPhase, callback};
    m_ContactManager.m_BroadPhase.Query(&wrapper, box);
}

void SolverWorld::RayCast(SolverRayCastCallback* callback, const SolverVec2& point1, const SolverVec2& point2) const
{
    if (callback == nullptr || !point1.IsFinite() || !point2.IsFinite())
        return;
    WorldRayCastWrapper wrapper{&m_ContactManager.m_BroadPhase, callback};
    SolverRayCastInput input;
    input.p1 = point1;
    input.p2 = point2;
    // A fraction of 1 covers the whole segment from point1 to point2; hits are reported as
    // fractions of that length.
    input.maxFraction = 1.0f;
    m_ContactManager.m_BroadPhase.RayCast(&wrapper, input);
}

// A vector that is not finite is refused and the old gravity stays. Sleeping bodies are not woken
// here. Solve works on its own copy, so a change made while it runs counts from the next step.
bool SolverWorld::SetGravity(const SolverVec2& gravity)
{
    if (!gravity.IsFinite())
        return false;
    m_Gravity = gravity;
    return true;
}

SolverJoint* SolverWorld::CreateJoint(const SolverJointDef* definition)
{
    if (IsLocked() || definition == nullptr)
        return nullptr;

    // Every body the joint will reach must belong to this world.
    if (definition->type == kSolverGearJoint)
    {
        // A gear is checked through its two joints instead of the definition's bodies. One body of
        // each joint is enough, because a joint made here has both its bodies in the same world.
        const SolverGearJointDef* const gear = static_cast<const SolverGearJointDef*>(definition);
        if (gear->joint1 == nullptr || gear->joint2 == nullptr || gear->joint1->m_BodyA->m_World != this ||
            gear->joint2->m_BodyA->m_World != this)
            return nullptr;
    }
    else if (definition->bodyA == nullptr || definition->bodyB == nullptr || definition->bodyA->m_World != this ||
             definition->bodyB->m_World != this)
    {
        return nullptr;
    }

    SolverJoint* const joint = SolverJoint::Create(definition, &m_BlockAllocator);
    if (joint == nullptr)
        return nullptr;

    joint->m_Prev = nullptr;
    joint->m_Next = m_JointList;
    if (m_JointList != nullptr)
        m_JointList->m_Prev = joint;
    m_JointList = joint;
    ++m_JointCount;

    // The joint's bodies, not the definition's: a gear takes its own.
    SolverBody* const bodyA = joint->m_BodyA;
    SolverBody* const bodyB = joint->m_BodyB;
    LinkJointEdge(&joint->m_EdgeA, joint, bodyA, bodyB);
    LinkJointEdge(&joint->m_EdgeB, joint, bodyB, bodyA);

    // When the joined bodies must not collide, contacts they already have would otherwise stay, so
    // they are marked for another look.
    if (!joint->m_CollideConnected)
        FlagContactsForFiltering(bodyA, bodyB);
    return joint;
}

// Unlinks the joint from the world and from both bodies, wakes the bodies and frees it. Destroying
// a revolute or prismatic joint can destroy gears too, so callers must not keep a saved next
// pointer across this call.
bool SolverWorld::DestroyJoint(SolverJoint* joint)
{
    if (IsLocked() || joint == nullptr)
        return false;

    // A gear reads its two joints' bodies at every step; it goes with them.
    if (joint->m_Type == kSolverRevoluteJoint || joint->m_Type == kSolverPrismaticJoint)
    {
        SolverJoint* other = m_JointList;
        while (other != nullptr)
        {
            // Saved before the gear is freed. It stays valid because the nested call has a gear as
            // its argument, skips this scan and so removes just that one joint.
            SolverJoint* const next = other->m_Next;
            if (other->m_Type == kSolverGearJoint)
            {
                const SolverGearJoint* const gear = static_cast<const SolverGearJoint*>(other);
                if (gear->GetJoint1() == joint || gear->GetJoint2() == joint)
                    DestroyJoint(other);
            }
            other = next;
        }
    }

    // Copied now because the joint's memory is gone by the time the flag is needed at the end.
    const bool collideConnected = joint->m_CollideConnected;

    if (joint->m_Prev != nullptr)
        joint->m_Prev->m_Next = joint->m_Next;
    if (joint->m_Next != nullptr)
        joint->m_Next->m_Prev = joint->m_Prev;
    if (joint == m_JointList)
        m_JointList = joint->m_Next;

    SolverBody* const bodyA = joint->m_BodyA;
    SolverBody* const bodyB = joint->m_BodyB;
    // Sleeping bodies may have been held in place by this joint, so they have to be simulated
    // again once it is gone.
    bodyA->SetAwake(true);
    bodyB->SetAwake(true);

    UnlinkJointEdge(&joint->m_EdgeA, bodyA);
    UnlinkJointEdge(&joint->m_EdgeB, bodyB);

    SolverJoint::Destroy(joint, &m_BlockAllocator);
    --m_JointCount;

    if (!collideConnected)
        FlagContactsForFiltering(bodyA, bodyB);
    return true;
}

// Returns false if called from within a step, true otherwise, even when no time passes. With a
// zero, negative or non-finite dt the contacts and sensors are still updated, but Solve and
// SolveTOI are skipped.
bool SolverWorld::Step(const float dt, const int32_t velocityIterations, const int32_t positionIterations)
{
    if (IsLocked())
        return false;

    // Pairs of fixtures created since the last step get their contacts now.
    if ((m_Flags & kNewFixtureFlag) != 0)
    {
        m_ContactManager.FindNewContacts();
        m_Flags &= ~static_cast<uint32_t>(kNewFixtureFlag);
    }

    m_Flags |= kLockedFlag;

    // A time step that is not finite counts as no time at all.
    const float stepDt = SolverIsFinite(dt) ? dt : 0.0f;
    SolverTimeStep step;
    step.dt = stepDt;
    step.velocityIterations = velocityIterations;
    step.positionIterations = positionIterations;
    step.invDt = stepDt > 0.0f ? 1.0f / stepDt : 0.0f;
    // Rescales the last impulses to the new step length: after a step of 0.02 s the stored inverse
    // is 50, so a step of 0.01 s gives 50 * 0.01 = 0.5 and halves them.
    step.dtRatio = m_InvDt0 * stepDt;
    step.warmStarting = true;

    m_ContactManager.Collide();

    if (step.dt > 0.0f)
    {
        Solve(step);
        SolveTOI(step);
        // Stored only after a step that took time, so a pause with dt 0 does not lose the ratio
        // for the step that follows it.
        m_InvDt0 = step.invDt;
    }

    // With the flag off, forces stay on the bodies and act again in the next step until
    // ClearForces is called.
    if ((m_Flags & kClearForcesFlag) != 0)
        ClearForces();

    // Sensors come after both solvers so that they see where the bodies ended up, and still under
    // the lock because updating a contact is given the listener.
    RefreshSensors();

    m_Flags &= ~static_cast<uint32_t>(kLockedFlag);
    return true;
}

void SolverWorld::ClearForces()
{
    for (SolverBody* body = m_BodyList; body != nullptr; body = body->m_Next)
    {
        body->m_Force.SetZero();
        body->m_Torque = 0.0f;
    }
}

// Updates the enabled sensor contacts that have at least one awake, non-static body. The solvers
// leave sensors out of their islands, so without this their touching state would date from
// Collide, before the bodies moved.
void SolverWorld::RefreshSensors()
{
    if (m_ContactManager.m_SensorContactCount == 0)
        return;
    SolverContactListener* const listener = m_ContactManager.m_ContactListener;
    for (SolverContact* contact = m_ContactManager.m_ContactList; contact != nullptr; contact = contact->m_Next)
    {
        if (!contact->IsEnabled())
            continue;
        if (!contact->IsSensor())
            continue;
        if (!IsMovingBody(contact->m_FixtureA->m_Body) && !IsMovingBody(contact->m_FixtureB->m_Body))
            continue;
        contact->Update(listener);
    }
}

// Splits the bodies into islands linked by touching contacts and joints, solves each on its own,
// then updates the fixtures of the bodies that took part and looks for new pairs.
void SolverWorld::Solve(const SolverTimeStep& step)
{
    // A gravity written into the field directly is checked here too.
    const SolverVec2 gravity = m_Gravity.IsFinite() ? m_Gravity : SolverVec2(0.0f, 0.0f);

    // One island for the worst case, reused for every island of the step.
    SolverIsland island(m_BodyCount, m_ContactManager.m_ContactCount, m_JointCount, &m_StackAllocator,
                        m_ContactManager.m_ContactListener);

    for (SolverBody* body = m_BodyList; body != nullptr; body = body->m_Next)
        body->m_Flags &= static_cast<uint16_t>(~SolverBody::kIslandFlag);
    // The contacts' island flags were cleared by Collide, just before, in its walk over them.
    for (SolverJoint* joint = m_JointList; joint != nullptr; joint = joint->m_Next)
        joint->m_IslandFlag = false;

    // Depth-first flood from each awake, active, non-static seed. Every body
    // is pushed at most once per island, so body count entries suffice.
    SolverBody** const stack =
        static_cast<SolverBody**>(m_StackAllocator.Allocate(m_BodyCount * static_cast<int32_t>(sizeof(SolverBody*))));

    for (SolverBody* seed = m_BodyList; seed != nullptr; seed = seed->m_Next)
    {
        if ((seed->m_Flags & SolverBody::kIslandFlag) != 0)
            continue;
        if (!seed->IsAwake() || !seed->IsActive())
            continue;
        if (seed->m_Type == kSolverStaticBody)
            continue;

        island.Clear();
        int32_t stackCount = 0;
        stack[stackCount++] = seed;
        seed->m_Flags |= SolverBody::kIslandFlag;

        // Take box A on box B on static ground G, with A as seed. A is popped and its contact
        // pushes B; B is popped and its contact pushes G; G is popped and added but not searched.
        // A box elsewhere on G therefore gets an island of its own.
        while (stackCount > 0)
        {
            SolverBody* const body = stack[--stackCount];
            island.Add(body);
            // A sleeping body reached from an awake one is woken, because the island is solved as
            // a whole.
            body->SetAwake(true);

            // Islands do not grow through static bodies.
            if (body->m_Type == kSolverStaticBody)
                continue;

            for (SolverContactEdge* edge = body->m_ContactList; edge != nullptr; edge = edge->next)
            {
                SolverContact* const contact = edge->contact;
                // A contact can be reached from both of its bodies; the flag keeps it from being
                // added twice.
                if ((contact->m_Flags & SolverContact::kIslandFlag) != 0)
                    continue;
                if (!contact->IsEnabled() || !contact->IsTouching())
                    continue;
                if (contact->IsSensor())
                    continue;

                island.Add(contact);
                contact->m_Flags |= SolverContact::kIslandFlag;

                SolverBody* const other = edge->other;
                if ((other->m_Flags & SolverBody::kIslandFlag) != 0)
                    continue;
                stack[stackCount++] = other;
                // Flagged when pushed, not when popped. Otherwise a second contact or joint
                // leading to the same body could push it again and overrun the stack.
                other->m_Flags |= SolverBody::kIslandFlag;
            }

            for (SolverJointEdge* edge = body->m_JointList; edge != nullptr; edge = edge->next)
            {
                SolverJoint* const joint = edge->joint;
                if (joint->m_IslandFlag)
                    continue;
                SolverBody* const other = edge->other;
                // A joint to an inactive body is left out of the island, and that body is not
                // pulled in.
                if (!other->IsActive())
                    continue;

                island.Add(joint);
                joint->m_IslandFlag = true;

                if ((other->m_Flags & SolverBody::kIslandFlag) != 0)
                    continue;
                stack[stackCount++] = other;
                other->m_Flags |= SolverBody::kIslandFlag;
            }
        }

        island.Solve(step, gravity, true);

        // Static bodies may join further islands.
        for (int32_t i = 0; i < island.GetBodyCount(); ++i)
        {
            SolverBody* const body = island.GetBody(i);
            // Without this reset a second pile on the same ground would have its ground contacts
            // in the island but not the ground body. Other bodies keep the flag, so they join no
            // second island and the loop after this one can tell who was solved.
            if (body->m_Type == kSolverStaticBody)
                body->m_Flags &= static_cast<uint16_t>(~SolverBody::kIslandFlag);
        }
    }

    // Released before the island goes out of scope, in the reverse of the order in which the two
    // were allocated.
    m_StackAllocator.Free(stack);

    for (SolverBody* body = m_BodyList; body != nullptr; body = body->m_Next)
    {
        if ((body->m_Flags & SolverBody::kIslandFlag) == 0)
            continue;
        if (body->m_Type == kSolverStaticBody)
            continue;
        body->SynchronizeFixtures();
    }

    // Moved proxies find their new pairs.
    m_ContactManager.FindNewContacts();
}

// Handles impacts within the step one by one, earliest first. Each pass finds the contact with the
// smallest fraction, moves its bodies there, solves a small island around them for the rest of the
// step, and drops the cached fractions this made stale. It ends when no event is left before
// kSolverTOIEndFraction.
void SolverWorld::SolveTOI(const SolverTimeStep& step)
{
    // Only pairs with a bullet take part: without one there is nothing to
    // search, and the per-step state below is reset before the next search.
    bool anyBullet = false;
    for (const SolverBody* body = m_BodyList; body != nullptr && !anyBullet; body = body->m_Next)
        anyBullet = body->IsBullet();
    if (!anyBullet)
        return;

    SolverContactListener* const listener = m_ContactManager.m_ContactListener;
    SolverIsland island(kSolverMaxTOIBodies, kSolverMaxTOIContacts, 0, &m_StackAllocator, listener);

    for (SolverBody* body = m_BodyList; body != nullptr; body = body->m_Next)
    {
        body->m_Flags &= static_cast<uint16_t>(~SolverBody::kIslandFlag);
        // alpha0 is how far into the step a sweep's start has been moved; every body begins the
        // search at 0.
        body->m_Sweep.alpha0 = 0.0f;
    }
    for (SolverContact* contact = m_ContactManager.m_ContactList; contact != nullptr; contact = contact->m_Next)
    {
        contact->m_Flags &= ~static_cast<uint32_t>(SolverContact::kTOIFlag | SolverContact::kIslandFlag);
        contact->m_ToiCount = 0;
        // m_Toi is a cache that counts only while kTOIFlag is set, so clearing the flag is what
        // forces a new computation.
        contact->m_Toi = 1.0f;
    }

    for (;;)
    {
        // The earliest event; the first contact wins a tie.
        SolverContact* minContact = nullptr;
        float minAlpha = 1.0f;

        for (SolverContact* contact = m_ContactManager.m_ContactList; contact != nullptr; contact = contact->m_Next)
        {
            if (!contact->IsEnabled())
                continue;
            // A contact that keeps producing events leaves the search.
            if (contact->m_ToiCount > kSolverMaxSubSteps)
                continue;

            float alpha = 1.0f;
            if ((contact->m_Flags & SolverContact::kTOIFlag) != 0)
            {
                alpha = contact->m_Toi;
            }
            else
            {
                if (contact->IsSensor())
                    continue;
                SolverFixture* const fixtureA = contact->m_FixtureA;
                SolverFixture* const fixtureB = contact->m_FixtureB;

                SolverBody* const bodyA = fixtureA->m_Body;
                SolverBody* const bodyB = fixtureB->m_Body;
                if (!IsMovingBody(bodyA) && !IsMovingBody(bodyB))
                    continue;
                // Only pairs with a bullet take part, whatever the body types.
                if (!bodyA->IsBullet() && !bodyB->IsBullet())
                    continue;
                // A body whose state is not finite waits for its reset.
                if (!IsFiniteSweep(bodyA->m_Sweep) || !IsFiniteSweep(bodyB->m_Sweep))
                    continue;

                // Bring both sweeps to the same start fraction.
                float alpha0 = bodyA->m_Sweep.alpha0;
                // The sweep that lags is moved up, since both must describe the same span of time.
                // If A was stopped at 0.25 by an earlier event and B is still at 0, B advances to
                // 0.25.
                if (bodyA->m_Sweep.alpha0 < bodyB->m_Sweep.alpha0)
                {
                    alpha0 = bodyB->m_Sweep.alpha0;
                    bodyA->m_Sweep.Advance(alpha0);
                }
                else if (bodyB->m_Sweep.alpha0 < bodyA->m_Sweep.alpha0)
                {
                    alpha0 = bodyA->m_Sweep.alpha0;
                    bodyB->m_Sweep.Advance(alpha0);
                }

                SolverTOIInput input;
                input.proxyA.Set(fixtureA->GetShape(), contact->m_IndexA);
                input.proxyB.Set(fixtureB->GetShape(), contact->m_IndexB);
                input.sweepA = bodyA->m_Sweep;
                input.sweepB = bodyB->m_Sweep;
                input.tMax = 1.0f;

                SolverTOIOutput output;
                SolverTimeOfImpact(&output, input);

                // The fraction of the whole step.
                const float beta = output.t;
                if (output.state == SolverTOIOutput::kTouching)
                {
                    // The result is a fraction of what remains after alpha0, so it is mapped back
                    // to the whole step: alpha0 0.25 and beta 0.4 give 0.25 + 0.75 * 0.4 = 0.55.
                    const float fraction = alpha0 + (1.0f - alpha0) * beta;
                    alpha = fraction < 1.0f ? fraction : 1.0f;
                }
                else
                {
                    // Every other state, overlap and failure included, counts as no event in this
                    // step.
                    alpha = 1.0f;
                }

                contact->m_Toi = alpha;
                contact->m_Flags |= SolverContact::kTOIFlag;
            }

            // The strict test keeps the first contact on a tie and never picks a fraction of 1, as
            // minAlpha starts there.
            if (alpha < minAlpha)
            {
                minContact = contact;
                minAlpha = alpha;
            }
        }

        if (minContact == nullptr || minAlpha > kSolverTOIEndFraction)
            break;

        SolverFixture* const fixtureA = minContact->m_FixtureA;
        SolverFixture* const fixtureB = minContact->m_FixtureB;
        SolverBody* const bodyA = fixtureA->m_Body;
        SolverBody* const bodyB = fixtureB->m_Body;

        // Advance changes the sweeps, so copies are kept in case the event is rejected below.
        const SolverSweep backupA = bodyA->m_Sweep;
        const SolverSweep backupB = bodyB->m_Sweep;
        bodyA->Advance(minAlpha);
        bodyB->Advance(minAlpha);

        minContact->Update(listener);
        minContact->m_Flags &= ~static_cast<uint32_t>(SolverContact::kTOIFlag);
        // Counted even if the event is rejected, so the limit on events per contact covers both
        // outcomes.
        ++minContact->m_ToiCount;

        // The listener disabled it, or the bodies do not meet there after all.
        if (!minContact->IsEnabled() || !minContact->IsTouching())
        {
            // With the sweeps put back, the same event would be found again on the next pass;
            // disabling the contact makes the search skip it. The transforms are then rebuilt to
            // match the restored sweeps.
            minContact->SetEnabled(false);
            bodyA->m_Sweep = backupA;
            bodyB->m_Sweep = backupB;
            bodyA->SynchronizeTransform();
            bodyB->SynchronizeTransform();
            continue;
        }

        bodyA->SetAwake(true);
        bodyB->SetAwake(true);

        island.Clear();
        island.Add(bodyA);
        island.Add(bodyB);
        island.Add(minContact);
        bodyA->m_Flags |= SolverBody::kIslandFlag;
        bodyB->m_Flags |= SolverBody::kIslandFlag;
        minContact->m_Flags |= SolverContact::kIslandFlag;

        // The event bodies' other contacts at the event time.
        SolverBody* const eventBodies[2] = {bodyA, bodyB};
        for (SolverBody* const body : eventBodies)
        {
            // The island grows only from dynamic event bodies; a static or kinematic one brings in
            // none of its other contacts.
            if (body->m_Type != kSolverDynamicBody)
                continue;

            for (SolverContactEdge* edge = body->m_ContactList; edge != nullptr; edge = edge->next)
            {
                // When the fixed-size island is full, the remaining contacts are left out of this
                // sub-step.
                if (island.GetBodyCount() == island.GetBodyCapacity())
                    break;
                if (island.GetContactCount() == island.GetContactCapacity())
                    break;

                SolverContact* const contact = edge->contact;
                if ((contact->m_Flags & SolverContact::kIslandFlag) != 0)
                    continue;

                SolverBody* const other = edge->other;
                // Two dynamic bodies need a bullet between them to be joined here; a static or
                // kinematic neighbour is accepted without one.
                if (other->m_Type == kSolverDynamicBody && !body->IsBullet() && !other->IsBullet())
                    continue;
                if (contact->IsSensor())
                    continue;

                const SolverSweep backup = other->m_Sweep;
                // A body already in the island stands at the event time, so it is not advanced
                // again. For such a body the backup equals its present sweep, and restoring it
                // below changes nothing.
                if ((other->m_Flags & SolverBody::kIslandFlag) == 0)
                    other->Advance(minAlpha);

                contact->Update(listener);

                if (!contact->IsEnabled() || !contact->IsTouching())
                {
                    other->m_Sweep = backup;
                    other->SynchronizeTransform();
                    continue;
                }

                contact->m_Flags |= SolverContact::kIslandFlag;
                island.Add(contact);

                // The contact is added even when its other body is already in the island, but the
                // body must not be added twice.
                if ((other->m_Flags & SolverBody::kIslandFlag) != 0)
                    continue;
                other->m_Flags |= SolverBody::kIslandFlag;
                if (other->m_Type != kSolverStaticBody)
                    other->SetAwake(true);
                island.Add(other);
            }
        }

        SolverTimeStep subStep;
        // The island is solved for the time left after the event: an event at 0.25 of a 0.02 s
        // step leaves 0.75 * 0.02 = 0.015 s. minAlpha is below 1 here, so the remaining share is
        // above zero.
        subStep.dt = (1.0f - minAlpha) * step.dt;
        subStep.invDt = 1.0f / subStep.dt;
        subStep.dtRatio = 1.0f;
        subStep.positionIterations = kSolverTOIPositionIterations;
        subStep.velocityIterations = step.velocityIterations;
        subStep.warmStarting = false;
        island.SolveTOI(subStep, bodyA->m_IslandIndex, bodyB->m_IslandIndex);

        // The island's bodies moved: their contacts' cached fractions are
        // stale.
        for (int32_t i = 0; i < island.GetBodyCount(); ++i)
        {
            SolverBody* const body = island.GetBody(i);
            // Cleared for static and kinematic bodies as well, so that the next event can take
            // them into its island.
            body->m_Flags &= static_cast<uint16_t>(~SolverBody::kIslandFlag);
            if (body->m_Type != kSolverDynamicBody)
                continue;
            body->SynchronizeFixtures();
            // Contacts outside the island are included, since their cached fractions were computed
            // from the sweep this body had before the sub-step.
            for (SolverContactEdge* edge = body->m_ContactList; edge != nullptr; edge = edge->next)
                edge->contact->m_Flags &= ~static_cast<uint32_t>(SolverContact::kTOIFlag | SolverContact::kIslandFlag);
        }

        // Done after every event, so pairs that the sub-step brought together have contacts before
        // the next pass searches.
        m_ContactManager.FindNewContacts();
    }
}
