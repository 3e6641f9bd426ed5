/*
 * Keeps one rigid body consistent with its fixtures, mass and pose. The sweep follows the centre
 * of mass while m_Xf follows the body origin, and localCenter converts between the two. Fixture,
 * type and rotation-lock changes lead into ResetMassData, which sums the shapes, lets the owner
 * set the total and shifts the centre. New poses reach the broad phase through Synchronize on the
 * fixtures. CreateFixture, DestroyFixture, SetType and SetTransform change nothing while the world
 * is locked.
 */
#include "Runtime/Physics2D/Solver/SolverBody.h"

#include <new>

#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"
#include "Runtime/Physics2D/Solver/SolverBodyOwner.h"
#include "Runtime/Physics2D/Solver/SolverContact.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverWorld.h"

namespace
{
// With these bounds the inverse mass lies between 0.000001 and 10000.
constexpr float kMinOwnerMass = 0.0001f;
constexpr float kMaxOwnerMass = 1000000.0f;

// The component keeps its mass within [0.0001, 1e6]; a value outside (or not
// a number) is brought back so that the inverse mass stays finite.
float SanitizeMass(const float mass)
{
    // Tested first because both comparisons below are false for NaN, which would otherwise pass
    // through. Negative and zero masses rise to 0.0001, and positive infinity drops to 1000000.
    if (std::isnan(mass))
        return 1.0f;
    if (mass < kMinOwnerMass)
        return kMinOwnerMass;
    if (mass > kMaxOwnerMass)
        return kMaxOwnerMass;
    return mass;
}

// One infinite or NaN value would spoil the running sums in ResetMassData for the whole body, so
// the caller skips such a fixture entirely and leaves its m_MassData as it was.
bool IsFiniteMassData(const SolverMassData& data)
{
    return SolverIsFinite(data.mass) && data.center.IsFinite() && SolverIsFinite(data.I) && SolverIsFinite(data.area);
}
} // namespace

SolverBody::SolverBody(const SolverBodyDef* definition, SolverWorld* world)
{
    m_Flags = 0;
    if (definition->bullet)
        m_Flags |= kBulletFlag;
    if (definition->fixedRotation)
        m_Flags |= kFixedRotationFlag;
    if (definition->allowSleep)
        m_Flags |= kAutoSleepFlag;
    if (definition->awake)
        m_Flags |= kAwakeFlag;
    if (definition->active)
        m_Flags |= kActiveFlag;

    m_World = world;
    m_IslandIndex = 0;

    m_Xf.p = definition->position;
    m_Xf.q.Set(definition->angle);

    // Without fixtures the centre of mass coincides with the origin, so both ends of the sweep
    // start at m_Xf.p.
    m_Sweep.localCenter.SetZero();
    m_Sweep.c0 = m_Xf.p;
    m_Sweep.c = m_Xf.p;
    m_Sweep.a0 = definition->angle;
    m_Sweep.a = definition->angle;
    m_Sweep.alpha0 = 0.0f;

    m_JointList = nullptr;
    m_ContactList = nullptr;
    m_Prev = nullptr;
    m_Next = nullptr;

    m_LinearVelocity = definition->linearVelocity;
    m_AngularVelocity = definition->angularVelocity;
    m_LinearDamping = definition->linearDamping;
    m_AngularDamping = definition->angularDamping;
    m_GravityScale = definition->gravityScale;

    m_Force.SetZero();
    m_Torque = 0.0f;
    m_SleepTime = 0.0f;

    m_Type = definition->type;
    // Provisional values until ResetMassData runs. An inverse mass of 0 stands for a body that
    // impulses cannot move.
    if (m_Type == kSolverDynamicBody)
    {
        m_Mass = 1.0f;
        m_InvMass = 1.0f;
    }
    else
    {
        m_Mass = 0.0f;
        m_InvMass = 0.0f;
    }
    m_I = 0.0f;
    m_InvI = 0.0f;

    m_Owner = definition->owner;
    m_FixtureList = nullptr;
    m_FixtureCount = 0;
}

SolverFixture* SolverBody::CreateFixture(const SolverFixtureDef* definition, const bool resetMass)
{
    if (m_World->IsLocked() || definition == nullptr || definition->shape == nullptr)
        return nullptr;

    SolverBlockAllocator* const allocator = &m_World->GetBlockAllocator();
    // The pool hands out raw memory, hence the placement new. DestroyFixture mirrors this with an
    // explicit destructor call and a Free of the same size.
    void* const memory = allocator->Allocate(sizeof(SolverFixture));
    SolverFixture* const fixture = new (memory) SolverFixture();
    fixture->Create(allocator, this, definition);

    if (IsActive())
        fixture->CreateProxies(&m_World->GetContactManager().m_BroadPhase, m_Xf);

    fixture->m_Next = m_FixtureList;
    m_FixtureList = fixture;
    ++m_FixtureCount;
    fixture->m_Body = this;

    // Without resetMass the body keeps its old mass data until ResetMassData is called, so a batch
    // of fixtures can share one reset.
    if (resetMass && fixture->m_Density > 0.0f)
        ResetMassData();

    // The next step searches for the new fixture's contacts.
    m_World->m_Flags |= SolverWorld::kNewFixtureFlag;
    return fixture;
}

bool SolverBody::DestroyFixture(SolverFixture* fixture, const bool resetMass)
{
    if (fixture == nullptr || m_World->IsLocked() || fixture->m_Body != this)
        return false;

    // The walk holds the address of the link rather than the node, so unlinking the head needs no
    // special case.
    for (SolverFixture** node = &m_FixtureList; *node != nullptr; node = &(*node)->m_Next)
    {
        if (*node == fixture)
        {
            *node = fixture->m_Next;
            break;
        }
    }

    // Contacts of this fixture go first (end events for touching ones).
    SolverContactManager& contactManager = m_World->GetContactManager();
    // This must run while the fixture is still intact, as contacts are matched by its address. The
    // next edge is read before Destroy so that the walk never goes on from a destroyed contact.
    SolverContactEdge* edge = m_ContactList;
    while (edge != nullptr)
    {
        SolverContact* const contact = edge->contact;
        edge = edge->next;
        if (contact->GetFixtureA() == fixture || contact->GetFixtureB() == fixture)
            contactManager.Destroy(contact);
    }

    SolverBlockAllocator* const allocator = &m_World->GetBlockAllocator();
    // Proxies exist only while the body is active, matching the test in CreateFixture. They leave
    // the tree before the fixture's own data is released.
    if (IsActive())
        fixture->DestroyProxies(&contactManager.m_BroadPhase);
    fixture->m_Body = nullptr;
    fixture->m_Next = nullptr;
    fixture->Destroy(allocator);
    fixture->~SolverFixture();
    allocator->Free(fixture, sizeof(SolverFixture));
    --m_FixtureCount;

    if (resetMass)
        ResetMassData();
    return true;
}

bool SolverBody::SetType(const SolverBodyType type)
{
    if (m_World->IsLocked())
        return false;
    if (m_Type == type)
        return true;

    m_Type = type;
    // Runs after m_Type is stored because the reset branches on the new type.
    ResetMassData();

    if (m_Type == kSolverStaticBody)
    {
        m_LinearVelocity.SetZero();
        m_AngularVelocity = 0.0f;
        // Start and end of the sweep are made equal so that SynchronizeFixtures sees no motion
        // left over from the time before the body became static.
        m_Sweep.a0 = m_Sweep.a;
        m_Sweep.c0 = m_Sweep.c;
        SynchronizeFixtures();
    }

    SetAwake(true);
    m_Force.SetZero();
    m_Torque = 0.0f;

    // Which pairs may collide depends on the body type, so no existing contact is kept across the
    // change.
    SolverContactManager& contactManager = m_World->GetContactManager();
    SolverContactEdge* edge = m_ContactList;
    while (edge != nullptr)
    {
        SolverContactEdge* const current = edge;
        edge = edge->next;
        contactManager.Destroy(current->contact);
    }
    m_ContactList = nullptr;

    // Pair the proxies again at the next pair search.
    SolverBroadPhase* const broadPhase = &contactManager.m_BroadPhase;
    // UpdatePairs searches only from buffered proxies. A body that has not moved would otherwise
    // not look for the contacts just destroyed.
    for (SolverFixture* fixture = m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
    {
        for (int32_t i = 0; i < fixture->m_ProxyCount; ++i)
            broadPhase->TouchProxy(fixture->m_Proxies[i].proxyId);
    }
    return true;
}

void SolverBody::ResetMassData()
{
    m_Mass = 0.0f;
    m_InvMass = 0.0f;
    m_I = 0.0f;
    m_InvI = 0.0f;
    m_Sweep.localCenter.SetZero();

    // These bodies keep zero mass and inertia, and their centre returns to the origin. The owner
    // is not consulted on this path.
    if (m_Type == kSolverStaticBody || m_Type == kSolverKinematicBody)
    {
        m_Sweep.c0 = m_Xf.p;
        m_Sweep.c = m_Xf.p;
        m_Sweep.a0 = m_Sweep.a;
        return;
    }

    // Accumulate the shapes' mass, centre and inertia about the body origin.
    SolverVec2 localCenter(0.0f, 0.0f);
    for (SolverFixture* fixture = m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
    {
        // Skipped fixtures add nothing to the sums and keep their previous m_MassData.
        if (fixture->m_Density == 0.0f || fixture->m_IsSensor)
            continue;
        SolverMassData massData;
        fixture->m_Shape->ComputeMass(&massData, fixture->m_Density);
        if (!IsFiniteMassData(massData))
            continue;
        m_Mass += massData.mass;
        // Weighted by mass and divided by the total afterwards: masses 2 at (1, 0) and 6 at (3, 0)
        // sum to (20, 0), and dividing by 8 gives the centre (2.5, 0).
        localCenter += massData.mass * massData.center;
        m_I += massData.I;
        fixture->m_MassData = massData;
    }

    if (m_Mass > 0.0f)
    {
        m_InvMass = 1.0f / m_Mass;
        localCenter *= m_InvMass;
    }
    else
    {
        // No contributing fixture: the centre stays the unscaled sum.
        m_Mass = 1.0f;
        m_InvMass = 1.0f;
    }

    // The automatic mass is written back before GetOwnerMass is read below, so an owner that
    // stores it reports the same total.
    const bool useAutoMass = m_Owner != nullptr && m_Owner->GetOwnerUseAutoMass();
    if (useAutoMass)
    {
        m_Mass = SanitizeMass(m_Mass);
        m_Owner->WriteBackMass(m_Mass);
    }

    // The component's mass gives the total; without an owner the shapes do.
    const float ownerMass = m_Owner != nullptr ? SanitizeMass(m_Owner->GetOwnerMass()) : SanitizeMass(m_Mass);
    // Zero inverse inertia keeps torque and off-centre impulses from turning the body, while the
    // mass still comes from the owner.
    if (IsFixedRotation())
    {
        m_Mass = ownerMass;
        m_InvMass = 1.0f / m_Mass;
        m_I = 0.0f;
        m_InvI = 0.0f;
    }
    else
    {
        const float shapeMass = m_Mass;
        float inertia = 0.0f;
        // The parallel axis theorem moves the inertia from the origin to the centre. With shape
        // mass 8, centre (2.5, 0) and m_I 60, it is 60 - 8 * 6.25 = 10; an owner mass of 4 scales
        // that to 5, so m_InvI becomes 0.2.
        if (m_I > 0.0f)
        {
            // Centre the inertia, then scale it with the component's mass.
            inertia = m_I - shapeMass * SolverDot(localCenter, localCenter);
            inertia *= ownerMass / shapeMass;
        }
        // A centred inertia that is not positive counts as none.
        if (!(inertia > 0.0f) || !SolverIsFinite(inertia))
            inertia = 1.0f;
        m_Mass = ownerMass;
        m_I = inertia;
        m_InvI = 1.0f / m_I;
        m_InvMass = 1.0f / m_Mass;
    }

    // Move the centre of mass and keep the velocity of the origin.
    const SolverVec2 oldCenter = m_Sweep.c;
    m_Sweep.localCenter = localCenter;
    m_Sweep.c0 = SolverMul(m_Xf, m_Sweep.localCenter);
    m_Sweep.c = m_Sweep.c0;
    // m_LinearVelocity belongs to the centre of mass, so moving that point on a spinning body
    // changes it. At angular velocity 2, a shift of (1, 0) adds (0, 2).
    m_LinearVelocity += SolverCross(m_AngularVelocity, m_Sweep.c - oldCenter);

    if (m_Owner != nullptr)
        m_Owner->UpdateConstraints();
}

bool SolverBody::SetTransform(const SolverVec2& position, const float angle)
{
    if (m_World->IsLocked())
        return false;

    m_Xf.q.Set(angle);
    m_Xf.p = position;
    // Needs the new m_Xf, since the centre is found by transforming localCenter.
    m_Sweep.c = SolverMul(m_Xf, m_Sweep.localCenter);
    m_Sweep.a = angle;
    // The start of the sweep jumps along with the end, so the teleport does not count as motion
    // during the step.
    m_Sweep.c0 = m_Sweep.c;
    m_Sweep.a0 = angle;

    SolverBroadPhase* const broadPhase = &m_World->GetContactManager().m_BroadPhase;
    for (SolverFixture* fixture = m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
        fixture->Synchronize(broadPhase, m_Xf, m_Xf);
    return true;
}

void SolverBody::SetFixedRotation(const bool flag)
{
    if (flag == IsFixedRotation())
        return;
    if (flag)
        m_Flags |= kFixedRotationFlag;
    else
        m_Flags &= static_cast<uint16_t>(~kFixedRotationFlag);
    // Cleared in both directions, and before the reset, so that a shift of the centre there adds
    // no linear velocity.
    m_AngularVelocity = 0.0f;
    ResetMassData();
}

void SolverBody::SetAwake(const bool flag)
{
    if (flag)
    {
        // Waking a body that is already awake leaves its sleep timer running.
        if ((m_Flags & kAwakeFlag) == 0)
        {
            m_Flags |= kAwakeFlag;
            m_SleepTime = 0.0f;
        }
    }
    else
    {
        // Velocities and accumulated forces are dropped, so the body is at rest when it wakes
        // again.
        m_Flags &= static_cast<uint16_t>(~kAwakeFlag);
        m_SleepTime = 0.0f;
        m_LinearVelocity.SetZero();
        m_AngularVelocity = 0.0f;
        m_Force.SetZero();
        m_Torque = 0.0f;
    }
}

bool SolverBody::ShouldCollide(const SolverBody* other) const
{
    if (m_Type == kSolverStaticBody && other->m_Type == kSolverStaticBody)
        return false;
    // One joint that forbids collision is enough, whatever other joints between the two bodies
    // allow.
    for (const SolverJointEdge* edge = m_JointList; edge != nullptr; edge = edge->next)
    {
        if (edge->other == other && !edge->joint->GetCollideConnected())
            return false;
    }
    return true;
}

void SolverBody::SynchronizeFixtures()
{
    // Rebuilds the origin's pose at the start of the step from the centre: with angle 0, c0 (5, 2)
    // and localCenter (1, 0), the origin is (4, 2). m_Xf must already hold the end pose.
    SolverTransform start;
    start.q.Set(m_Sweep.a0);
    start.p = m_Sweep.c0 - SolverMul(start.q, m_Sweep.localCenter);

    SolverBroadPhase* const broadPhase = &m_World->GetContactManager().m_BroadPhase;
    for (SolverFixture* fixture = m_FixtureList; fixture != nullptr; fixture = fixture->m_Next)
        fixture->Synchronize(broadPhase, start, m_Xf);
}

void SolverBody::Advance(const float alpha)
{
    m_Sweep.Advance(alpha);
    // The end of the sweep is pulled back to the advanced start, which discards the rest of the
    // step's motion. The proxies are not moved here.
    m_Sweep.c = m_Sweep.c0;
    m_Sweep.a = m_Sweep.a0;
    SynchronizeTransform();
}

void SolverBody::SynchronizeTransform()
{
    // The rotation is set first because the next line turns localCenter with it.
    m_Xf.q.Set(m_Sweep.a);
    m_Xf.p = m_Sweep.c - SolverMul(m_Xf.q, m_Sweep.localCenter);
}
