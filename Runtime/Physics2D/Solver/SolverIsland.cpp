#include "Runtime/Physics2D/Solver/SolverIsland.h"

#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverContact.h"
#include "Runtime/Physics2D/Solver/SolverContactSolver.h"
#include "Runtime/Physics2D/Solver/SolverStackAllocator.h"
#include "Runtime/Physics2D/Solver/SolverWorldCallbacks.h"

SolverIsland::SolverIsland(const int32_t bodyCapacity, const int32_t contactCapacity, const int32_t jointCapacity,
                           SolverStackAllocator* allocator, SolverContactListener* listener)
    : m_Allocator(allocator), m_Listener(listener), m_BodyCount(0), m_JointCount(0), m_ContactCount(0),
      m_BodyCapacity(bodyCapacity), m_ContactCapacity(contactCapacity), m_JointCapacity(jointCapacity)
{
    m_Bodies =
        static_cast<SolverBody**>(m_Allocator->Allocate(bodyCapacity * static_cast<int32_t>(sizeof(SolverBody*))));
    m_Contacts = static_cast<SolverContact**>(
        m_Allocator->Allocate(contactCapacity * static_cast<int32_t>(sizeof(SolverContact*))));
    m_Joints =
        static_cast<SolverJoint**>(m_Allocator->Allocate(jointCapacity * static_cast<int32_t>(sizeof(SolverJoint*))));
    m_Velocities = static_cast<SolverVelocity*>(
        m_Allocator->Allocate(bodyCapacity * static_cast<int32_t>(sizeof(SolverVelocity))));
    m_Positions = static_cast<SolverPosition*>(
        m_Allocator->Allocate(bodyCapacity * static_cast<int32_t>(sizeof(SolverPosition))));
}

SolverIsland::~SolverIsland()
{
    // Reverse order of allocation.
    m_Allocator->Free(m_Positions);
    m_Allocator->Free(m_Velocities);
    m_Allocator->Free(m_Joints);
    m_Allocator->Free(m_Contacts);
    m_Allocator->Free(m_Bodies);
}

void SolverIsland::Add(SolverBody* body)
{
    body->m_IslandIndex = m_BodyCount;
    m_Bodies[m_BodyCount++] = body;
}

SolverData SolverIsland::MakeSolverData(const SolverTimeStep& step) const
{
    SolverData data;
    data.step = step;
    data.positions = m_Positions;
    data.velocities = m_Velocities;
    data.bodies = m_Bodies;
    data.bodyCount = m_BodyCount;
    return data;
}

void SolverIsland::IntegratePositions(const float h)
{
    const SolverTuning& tuning = GetSolverTuning();
    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        SolverVec2 c = m_Positions[i].c;
        float a = m_Positions[i].a;
        SolverVec2 v = m_Velocities[i].v;
        float w = m_Velocities[i].w;

        // The limits act on the displacement of this step, not on the speed.
        const SolverVec2 translation = h * v;
        if (SolverDot(translation, translation) > tuning.maxTranslationSquared)
            v *= tuning.maxTranslation / translation.Length();

        const float rotation = h * w;
        if (rotation * rotation > tuning.maxRotationSquared)
            w *= tuning.maxRotation / std::fabs(rotation);

        c += h * v;
        a += h * w;

        m_Positions[i].c = c;
        m_Positions[i].a = a;
        m_Velocities[i].v = v;
        m_Velocities[i].w = w;
    }
}

void SolverIsland::Solve(const SolverTimeStep& step, const SolverVec2& gravity, const bool allowSleep)
{
    const float h = step.dt;

    // Integrate velocities: gravity, forces and damping.
    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        SolverBody* const body = m_Bodies[i];
        const SolverVec2 c = body->m_Sweep.c;
        const float a = body->m_Sweep.a;
        SolverVec2 v = body->m_LinearVelocity;
        float w = body->m_AngularVelocity;

        body->m_Sweep.c0 = c;
        body->m_Sweep.a0 = a;

        if (body->m_Type == kSolverDynamicBody)
        {
            v += h * (body->m_GravityScale * gravity + body->m_InvMass * body->m_Force);
            w += h * body->m_InvI * body->m_Torque;
            v *= 1.0f / (1.0f + h * body->m_LinearDamping);
            w *= 1.0f / (1.0f + h * body->m_AngularDamping);
        }

        m_Positions[i].c = c;
        m_Positions[i].a = a;
        m_Velocities[i].v = v;
        m_Velocities[i].w = w;
    }

    const SolverData data = MakeSolverData(step);

    SolverContactSolverDef contactSolverDef;
    contactSolverDef.step = step;
    contactSolverDef.contacts = m_Contacts;
    contactSolverDef.count = m_ContactCount;
    contactSolverDef.positions = m_Positions;
    contactSolverDef.velocities = m_Velocities;
    contactSolverDef.allocator = m_Allocator;
    SolverContactSolver contactSolver(contactSolverDef);
    contactSolver.InitializeVelocityConstraints(true);
    if (step.warmStarting)
        contactSolver.WarmStart();

    // A joint of a body whose state is not finite applies nothing this step.
    for (int32_t i = 0; i < m_JointCount; ++i)
    {
        SolverJoint* const joint = m_Joints[i];
        const int32_t indexA = joint->m_BodyA->m_IslandIndex;
        const int32_t indexB = joint->m_BodyB->m_IslandIndex;
        joint->m_SkipSolve = !SolverIsFinite(m_Positions[indexA]) || !SolverIsFinite(m_Positions[indexB]) ||
                             !SolverIsFinite(m_Velocities[indexA]) || !SolverIsFinite(m_Velocities[indexB]);
        if (!joint->m_SkipSolve)
            joint->InitVelocityConstraints(data);
    }

    for (int32_t iteration = 0; iteration < step.velocityIterations; ++iteration)
    {
        for (int32_t i = 0; i < m_JointCount; ++i)
        {
            if (!m_Joints[i]->m_SkipSolve)
                m_Joints[i]->SolveVelocityConstraints(data);
        }
        contactSolver.SolveVelocityConstraints();
    }

    contactSolver.StoreImpulses();

    IntegratePositions(h);

    bool positionSolved = false;
    for (int32_t iteration = 0; iteration < step.positionIterations; ++iteration)
    {
        const bool contactsOkay = contactSolver.SolvePositionConstraints();
        bool jointsOkay = true;
        for (int32_t i = 0; i < m_JointCount; ++i)
        {
            if (m_Joints[i]->m_SkipSolve)
                continue;
            const bool jointOkay = m_Joints[i]->SolvePositionConstraints(data);
            jointsOkay = jointsOkay && jointOkay;
        }
        if (contactsOkay && jointsOkay)
        {
            positionSolved = true;
            break;
        }
    }

    // Static bodies are never written back, so their transforms stay exact.
    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        SolverBody* const body = m_Bodies[i];
        if (body->m_Type == kSolverStaticBody)
            continue;
        body->m_Sweep.c = m_Positions[i].c;
        body->m_Sweep.a = m_Positions[i].a;
        body->m_LinearVelocity = m_Velocities[i].v;
        body->m_AngularVelocity = m_Velocities[i].w;
        body->SynchronizeTransform();
    }

    Report(contactSolver.GetVelocityConstraints());

    if (!allowSleep)
        return;

    const SolverTuning& tuning = GetSolverTuning();
    const float linearToleranceSquared = tuning.linearSleepTolerance * tuning.linearSleepTolerance;
    const float angularToleranceSquared = tuning.angularSleepTolerance * tuning.angularSleepTolerance;
    float minSleepTime = kSolverMaxFloat;
    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        SolverBody* const body = m_Bodies[i];
        if (body->m_Type == kSolverStaticBody)
            continue;
        if ((body->m_Flags & SolverBody::kAutoSleepFlag) == 0 ||
            body->m_AngularVelocity * body->m_AngularVelocity > angularToleranceSquared ||
            SolverDot(body->m_LinearVelocity, body->m_LinearVelocity) > linearToleranceSquared)
        {
            body->m_SleepTime = 0.0f;
            minSleepTime = 0.0f;
        }
        else
        {
            body->m_SleepTime += h;
            minSleepTime = minSleepTime < body->m_SleepTime ? minSleepTime : body->m_SleepTime;
        }
    }

    if (minSleepTime >= tuning.timeToSleep && positionSolved)
    {
        for (int32_t i = 0; i < m_BodyCount; ++i)
            m_Bodies[i]->SetAwake(false);
    }
}

void SolverIsland::SolveTOI(const SolverTimeStep& subStep, const int32_t toiIndexA, const int32_t toiIndexB)
{
    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        const SolverBody* const body = m_Bodies[i];
        m_Positions[i].c = body->m_Sweep.c;
        m_Positions[i].a = body->m_Sweep.a;
        m_Velocities[i].v = body->m_LinearVelocity;
        m_Velocities[i].w = body->m_AngularVelocity;
    }

    SolverContactSolverDef contactSolverDef;
    contactSolverDef.step = subStep;
    contactSolverDef.contacts = m_Contacts;
    contactSolverDef.count = m_ContactCount;
    contactSolverDef.positions = m_Positions;
    contactSolverDef.velocities = m_Velocities;
    contactSolverDef.allocator = m_Allocator;
    SolverContactSolver contactSolver(contactSolverDef);

    for (int32_t iteration = 0; iteration < subStep.positionIterations; ++iteration)
    {
        if (contactSolver.SolveTOIPositionConstraints(toiIndexA, toiIndexB))
            break;
    }

    // The event bodies start the rest of the step from the solved positions.
    m_Bodies[toiIndexA]->m_Sweep.c0 = m_Positions[toiIndexA].c;
    m_Bodies[toiIndexA]->m_Sweep.a0 = m_Positions[toiIndexA].a;
    m_Bodies[toiIndexB]->m_Sweep.c0 = m_Positions[toiIndexB].c;
    m_Bodies[toiIndexB]->m_Sweep.a0 = m_Positions[toiIndexB].a;

    // No warm start, and the impulses are not stored: they must not seed
    // the next step.
    contactSolver.InitializeVelocityConstraints(false);
    for (int32_t iteration = 0; iteration < subStep.velocityIterations; ++iteration)
        contactSolver.SolveVelocityConstraints();

    IntegratePositions(subStep.dt);

    // As in the main solve, static bodies keep their transforms exactly.
    for (int32_t i = 0; i < m_BodyCount; ++i)
    {
        SolverBody* const body = m_Bodies[i];
        if (body->m_Type == kSolverStaticBody)
            continue;
        body->m_Sweep.c = m_Positions[i].c;
        body->m_Sweep.a = m_Positions[i].a;
        body->m_LinearVelocity = m_Velocities[i].v;
        body->m_AngularVelocity = m_Velocities[i].w;
        body->SynchronizeTransform();
    }

    Report(contactSolver.GetVelocityConstraints());
}

void SolverIsland::Report(const SolverContactVelocityConstraint* constraints)
{
    if (m_Listener == nullptr)
        return;

    for (int32_t i = 0; i < m_ContactCount; ++i)
    {
        const SolverContactVelocityConstraint* const vc = constraints + i;
        SolverContactImpulse impulse;
        impulse.count = vc->pointCount;
        for (int32_t j = 0; j < kSolverMaxManifoldPoints; ++j)
        {
            impulse.normalImpulses[j] = j < vc->pointCount ? vc->points[j].normalImpulse : 0.0f;
            impulse.tangentImpulses[j] = j < vc->pointCount ? vc->points[j].tangentImpulse : 0.0f;
        }
        m_Listener->PostSolve(m_Contacts[i], &impulse);
    }
}
