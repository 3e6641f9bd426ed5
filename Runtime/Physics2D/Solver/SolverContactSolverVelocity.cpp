#include "Runtime/Physics2D/Solver/SolverContactSolver.h"

#include <algorithm>

// The velocity iterations, in a file of their own so that they are compiled
// as the scalar chains of dependent updates they are (see CMakeLists.txt).

namespace
{
// The two bodies of a contact while its velocity constraint is solved, as
// scalars so that they stay in registers.
struct ContactSolverVelocities
{
    float mA;
    float iA;
    float mB;
    float iB;
    float vAx;
    float vAy;
    float wA;
    float vBx;
    float vBy;
    float wB;
};

// Relative velocity at a point along a direction: dot(vB - vA, d) + wB rB - wA rA.
[[gnu::always_inline]] inline float RelativeVelocity(const ContactSolverVelocities& v, const float dx, const float dy,
                                                     const float rA, const float rB)
{
    return (((v.vBx - v.vAx) * dx + (v.vBy - v.vAy) * dy) + v.wB * rB) - v.wA * rA;
}

// Applies the impulse (px, py) and the angular velocity changes it makes.
[[gnu::always_inline]] inline void ApplyImpulse(ContactSolverVelocities& v, const float px, const float py,
                                                const float angularA, const float angularB)
{
    v.vAx -= v.mA * px;
    v.vAy -= v.mA * py;
    v.wA -= angularA;
    v.vBx += v.mB * px;
    v.vBy += v.mB * py;
    v.wB += angularB;
}

[[gnu::always_inline]] inline void SolveFrictionPoint(SolverVelocityConstraintPoint& vcp, const float tx,
                                                      const float ty, const float friction, ContactSolverVelocities& v)
{
    const float vt = RelativeVelocity(v, tx, ty, vcp.rtA, vcp.rtB);
    float lambda = vcp.tangentMass * (-vt);

    const float maxFriction = friction * vcp.normalImpulse;
    const float newImpulse = SolverClamp(vcp.tangentImpulse + lambda, -maxFriction, maxFriction);
    lambda = newImpulse - vcp.tangentImpulse;
    vcp.tangentImpulse = newImpulse;

    ApplyImpulse(v, lambda * tx, lambda * ty, v.iA * lambda * vcp.rtA, v.iB * lambda * vcp.rtB);
}
} // namespace

void SolverContactSolver::SolveVelocityConstraints()
{
    for (int32_t i = 0; i < m_Count; ++i)
    {
        SolverContactVelocityConstraint* const vc = m_VelocityConstraints + i;
        const int32_t pointCount = vc->pointCount;
        if (pointCount == 0)
            continue;

        SolverVelocity* const velocityA = m_Velocities + vc->indexA;
        SolverVelocity* const velocityB = m_Velocities + vc->indexB;
        ContactSolverVelocities v{vc->invMassA,   vc->invIA,    vc->invMassB,   vc->invIB,      velocityA->v.x,
                                  velocityA->v.y, velocityA->w, velocityB->v.x, velocityB->v.y, velocityB->w};

        const float nx = vc->normal.x;
        const float ny = vc->normal.y;
        const SolverVec2 tangent = SolverCross(vc->normal, 1.0f);
        const float tx = tangent.x;
        const float ty = tangent.y;
        const float friction = vc->friction;

        // Friction first: its bound depends on the normal impulse, which is
        // the more important constraint to leave last.
        SolveFrictionPoint(vc->points[0], tx, ty, friction, v);
        if (pointCount == 2)
            SolveFrictionPoint(vc->points[1], tx, ty, friction, v);

        if (pointCount == 1)
        {
            SolverVelocityConstraintPoint* const vcp = vc->points + 0;
            const float vn = RelativeVelocity(v, nx, ny, vcp->rnA, vcp->rnB);
            float lambda = -vcp->normalMass * (vn - vcp->velocityBias);

            const float newImpulse = std::max(vcp->normalImpulse + lambda, 0.0f);
            lambda = newImpulse - vcp->normalImpulse;
            vcp->normalImpulse = newImpulse;

            ApplyImpulse(v, lambda * nx, lambda * ny, v.iA * lambda * vcp->rnA, v.iB * lambda * vcp->rnB);
        }
        else
        {
            // Block solver: find the accumulated impulses x >= 0 with
            // vn = K x + b >= 0 and x . vn = 0, trying the four cases of which
            // points are active in turn.
            SolverVelocityConstraintPoint* const cp1 = vc->points + 0;
            SolverVelocityConstraintPoint* const cp2 = vc->points + 1;
            const float ax = cp1->normalImpulse;
            const float ay = cp2->normalImpulse;

            const float dvn = (v.vBx - v.vAx) * nx + (v.vBy - v.vAy) * ny;
            float vn1 = dvn + v.wB * cp1->rnB - v.wA * cp1->rnA;
            float vn2 = dvn + v.wB * cp2->rnB - v.wA * cp2->rnA;

            const SolverMat22& K = vc->K;
            const SolverMat22& normalMass = vc->normalMass;
            const float bx = (vn1 - cp1->velocityBias) - (K.ex.x * ax + K.ey.x * ay);
            const float by = (vn2 - cp2->velocityBias) - (K.ex.y * ax + K.ey.y * ay);

            // The first case whose impulses and resulting normal velocities
            // are all non-negative; none qualifying leaves the impulses.
            float xx = -(normalMass.ex.x * bx + normalMass.ey.x * by);
            float xy = -(normalMass.ex.y * bx + normalMass.ey.y * by);
            bool found = xx >= 0.0f && xy >= 0.0f; // both points active
            if (!found)
            {
                // Only the first point active.
                xx = -cp1->normalMass * bx;
                xy = 0.0f;
                vn2 = K.ex.y * xx + by;
                found = xx >= 0.0f && vn2 >= 0.0f;
            }
            if (!found)
            {
                // Only the second point active.
                xx = 0.0f;
                xy = -cp2->normalMass * by;
                vn1 = K.ey.x * xy + bx;
                found = xy >= 0.0f && vn1 >= 0.0f;
            }
            if (!found)
            {
                // Neither active.
                xx = 0.0f;
                xy = 0.0f;
                vn1 = bx;
                vn2 = by;
                found = vn1 >= 0.0f && vn2 >= 0.0f;
            }

            if (found)
            {
                const float dx = xx - ax;
                const float dy = xy - ay;
                const float d = dx + dy;
                ApplyImpulse(v, d * nx, d * ny, v.iA * (dx * cp1->rnA + dy * cp2->rnA),
                             v.iB * (dx * cp1->rnB + dy * cp2->rnB));
                cp1->normalImpulse = xx;
                cp2->normalImpulse = xy;
            }
        }

        velocityA->v.x = v.vAx;
        velocityA->v.y = v.vAy;
        velocityA->w = v.wA;
        velocityB->v.x = v.vBx;
        velocityB->v.y = v.vBy;
        velocityB->w = v.wB;
    }
}
