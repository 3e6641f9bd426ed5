#pragma once

#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"
#include "Runtime/Physics2D/Solver/SolverMath.h"
#include "Runtime/Physics2D/Solver/SolverTimeStep.h"

// Steps the joint kinds share. Each copies the two bodies' island state into
// locals, works on those and writes them back A first, then B; the helpers keep
// that order and every floating-point operation as the kinds wrote it, so the
// solver's results do not change with them.

inline void SolverLoadJointVelocities(const SolverData& data, const SolverJointBodies& bodies, SolverVec2& vA,
                                      float& wA, SolverVec2& vB, float& wB)
{
    vA = data.velocities[bodies.indexA].v;
    wA = data.velocities[bodies.indexA].w;
    vB = data.velocities[bodies.indexB].v;
    wB = data.velocities[bodies.indexB].w;
}

inline void SolverStoreJointVelocities(const SolverData& data, const SolverJointBodies& bodies, const SolverVec2& vA,
                                       const float wA, const SolverVec2& vB, const float wB)
{
    data.velocities[bodies.indexA].v = vA;
    data.velocities[bodies.indexA].w = wA;
    data.velocities[bodies.indexB].v = vB;
    data.velocities[bodies.indexB].w = wB;
}

inline void SolverLoadJointPositions(const SolverData& data, const SolverJointBodies& bodies, SolverVec2& cA, float& aA,
                                     SolverVec2& cB, float& aB)
{
    cA = data.positions[bodies.indexA].c;
    aA = data.positions[bodies.indexA].a;
    cB = data.positions[bodies.indexB].c;
    aB = data.positions[bodies.indexB].a;
}

inline void SolverStoreJointPositions(const SolverData& data, const SolverJointBodies& bodies, const SolverVec2& cA,
                                      const float aA, const SolverVec2& cB, const float aB)
{
    data.positions[bodies.indexA].c = cA;
    data.positions[bodies.indexA].a = aA;
    data.positions[bodies.indexB].c = cB;
    data.positions[bodies.indexB].a = aB;
}

// Applies the linear impulse P at the anchors: -P at rA on body A and +P at rB
// on body B. Serves velocities (v, w) and position corrections (c, a) alike.
inline void SolverApplyJointImpulse(const SolverJointBodies& bodies, const SolverVec2& rA, const SolverVec2& rB,
                                    const SolverVec2& P, SolverVec2& linearA, float& angularA, SolverVec2& linearB,
                                    float& angularB)
{
    linearA -= bodies.invMassA * P;
    angularA -= bodies.invIA * SolverCross(rA, P);
    linearB += bodies.invMassB * P;
    angularB += bodies.invIB * SolverCross(rB, P);
}

// Warm start of one row along the unit axis u: the impulse carried over from
// the last step is scaled by the step ratio and applied, or dropped when warm
// starting is off.
inline void SolverWarmStartAxialRow(const SolverTimeStep& step, const SolverJointBodies& bodies, const SolverVec2& rA,
                                    const SolverVec2& rB, const SolverVec2& u, float& impulse, SolverVec2& vA,
                                    float& wA, SolverVec2& vB, float& wB)
{
    if (step.warmStarting)
    {
        impulse *= step.dtRatio;
        SolverApplyJointImpulse(bodies, rA, rB, impulse * u, vA, wA, vB, wB);
    }
    else
    {
        impulse = 0.0f;
    }
}

// Relative velocity of the anchors along the axis u.
inline float SolverAxialRelativeVelocity(const SolverVec2& u, const SolverVec2& rA, const SolverVec2& rB,
                                         const SolverVec2& vA, const float wA, const SolverVec2& vB, const float wB)
{
    const SolverVec2 vpA = vA + SolverCross(wA, rA);
    const SolverVec2 vpB = vB + SolverCross(wB, rB);
    return SolverDot(u, vpB - vpA);
}

// An angular row whose accumulated impulse stays within [-maxImpulse, maxImpulse]
// (friction torque, motor torque).
inline void SolverSolveClampedAngularRow(const SolverJointBodies& bodies, const float Cdot, const float angularMass,
                                         const float maxImpulse, float& accumulatedImpulse, float& wA, float& wB)
{
    float impulse = -angularMass * Cdot;
    const float oldImpulse = accumulatedImpulse;
    accumulatedImpulse = SolverClamp(accumulatedImpulse + impulse, -maxImpulse, maxImpulse);
    impulse = accumulatedImpulse - oldImpulse;

    wA -= bodies.invIA * impulse;
    wB += bodies.invIB * impulse;
}

// The two linear rows at the anchors with their accumulated impulse kept within
// a circle of radius maxImpulse (friction force, motor force).
inline void SolverSolveCircleClampedLinearRows(const SolverJointBodies& bodies, const SolverVec2& rA,
                                               const SolverVec2& rB, const SolverVec2& Cdot,
                                               const SolverMat22& linearMass, const float maxImpulse,
                                               SolverVec2& accumulatedImpulse, SolverVec2& vA, float& wA,
                                               SolverVec2& vB, float& wB)
{
    SolverVec2 impulse = -SolverMul(linearMass, Cdot);
    const SolverVec2 oldImpulse = accumulatedImpulse;
    accumulatedImpulse += impulse;

    if (accumulatedImpulse.LengthSquared() > maxImpulse * maxImpulse)
    {
        accumulatedImpulse.Normalize();
        accumulatedImpulse *= maxImpulse;
    }
    impulse = accumulatedImpulse - oldImpulse;

    SolverApplyJointImpulse(bodies, rA, rB, impulse, vA, wA, vB, wB);
}
