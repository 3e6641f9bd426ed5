#include "Runtime/Physics2D/Solver/SolverContactSolver.h"

#include <algorithm>
#include <cstdint>

#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverContact.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverStackAllocator.h"

namespace
{
// The deepest penetration a converged position pass may leave.
constexpr float kContactSolverAllowedPenetration = -3.0f * kSolverLinearSlop;
constexpr float kContactSolverAllowedTOIPenetration = -1.5f * kSolverLinearSlop;

// Normal, point and separation of one manifold point at the current poses.
struct ContactSolverPositionPoint
{
    SolverVec2 normal;
    SolverVec2 point;
    float separation;
};

[[gnu::always_inline]] inline ContactSolverPositionPoint
EvaluateContactPositionPoint(const SolverContactPositionConstraint& pc, const SolverTransform& transformA,
                             const SolverTransform& transformB, const int32_t index)
{
    ContactSolverPositionPoint result;
    switch (pc.type)
    {
    case SolverManifold::kCircles:
    {
        const SolverVec2 pointA = SolverMul(transformA, pc.localPoint);
        const SolverVec2 pointB = SolverMul(transformB, pc.localPoints[0]);
        result.normal = pointB - pointA;
        result.normal.Normalize();
        result.point = 0.5f * (pointA + pointB);
        result.separation = SolverDot(pointB - pointA, result.normal) - pc.radiusA - pc.radiusB;
        break;
    }
    case SolverManifold::kFaceA:
    {
        result.normal = SolverMul(transformA.q, pc.localNormal);
        const SolverVec2 planePoint = SolverMul(transformA, pc.localPoint);
        const SolverVec2 clipPoint = SolverMul(transformB, pc.localPoints[index]);
        result.separation = SolverDot(clipPoint - planePoint, result.normal) - pc.radiusA - pc.radiusB;
        result.point = clipPoint;
        break;
    }
    case SolverManifold::kFaceB:
    default:
    {
        result.normal = SolverMul(transformB.q, pc.localNormal);
        const SolverVec2 planePoint = SolverMul(transformB, pc.localPoint);
        const SolverVec2 clipPoint = SolverMul(transformA, pc.localPoints[index]);
        result.separation = SolverDot(clipPoint - planePoint, result.normal) - pc.radiusA - pc.radiusB;
        result.point = clipPoint;
        // The normal points from A to B.
        result.normal = -result.normal;
        break;
    }
    }
    return result;
}

// The circles case when both points are the centres of mass.
[[gnu::always_inline]] inline ContactSolverPositionPoint
EvaluateCentredCirclesPoint(const SolverContactPositionConstraint& pc, const SolverVec2& centerA,
                            const SolverVec2& centerB)
{
    ContactSolverPositionPoint result;
    result.normal = centerB - centerA;
    result.normal.Normalize();
    result.point = 0.5f * (centerA + centerB);
    result.separation = SolverDot(centerB - centerA, result.normal) - pc.radiusA - pc.radiusB;
    return result;
}

[[gnu::always_inline]] inline SolverTransform
ContactSolverTransform(const SolverVec2& center, const SolverRot& rotation, const SolverVec2& localCenter)
{
    SolverTransform transform;
    transform.q = rotation;
    transform.p = center - SolverMul(transform.q, localCenter);
    return transform;
}

[[gnu::always_inline]] inline SolverTransform ContactSolverTransform(const SolverPosition& position,
                                                                     const SolverVec2& localCenter)
{
    return ContactSolverTransform(position.c, SolverRot(position.a), localCenter);
}

// Masses and inertias of the two bodies as one position pass sees them.
struct ContactSolverPositionMasses
{
    float mA;
    float iA;
    float mB;
    float iB;
};

// One position pass over the points of a constraint: pushes the two bodies apart along each
// point's normal, leaving a slop of penetration so that contacts stay touching.
[[gnu::always_inline]] inline void SolveContactPositionPoints(const SolverContactPositionConstraint& pc,
                                                              const ContactSolverPositionMasses& masses,
                                                              const float baumgarte, const float maxLinearCorrection,
                                                              SolverPosition& positionA, SolverPosition& positionB,
                                                              float& minSeparation)
{
    const float mA = masses.mA;
    const float iA = masses.iA;
    const float mB = masses.mB;
    const float iB = masses.iB;
    for (int32_t j = 0; j < pc.pointCount; ++j)
    {
        ContactSolverPositionPoint point;
        if (pc.centredCircles)
        {
            point = EvaluateCentredCirclesPoint(pc, positionA.c, positionB.c);
        }
        else
        {
            const SolverTransform transformA = ContactSolverTransform(positionA, pc.localCenterA);
            const SolverTransform transformB = ContactSolverTransform(positionB, pc.localCenterB);
            point = EvaluateContactPositionPoint(pc, transformA, transformB, j);
        }

        const SolverVec2 rA = point.point - positionA.c;
        const SolverVec2 rB = point.point - positionB.c;
        minSeparation = std::min(minSeparation, point.separation);

        const float C = SolverClamp(baumgarte * (point.separation + kSolverLinearSlop), -maxLinearCorrection, 0.0f);

        const float rnA = SolverCross(rA, point.normal);
        const float rnB = SolverCross(rB, point.normal);
        const float K = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
        const float impulse = K > 0.0f ? -C / K : 0.0f;
        const SolverVec2 P = impulse * point.normal;

        positionA.c -= mA * P;
        positionA.a -= iA * SolverCross(rA, P);
        positionB.c += mB * P;
        positionB.a += iB * SolverCross(rB, P);
    }
}

// Copies velocity constraints into the lanes of a batch; the lanes past the
// count repeat the first.
void FillVelocityBatch(SolverContactVelocityBatch* batch, const SolverContactVelocityConstraint* constraints,
                       const int32_t* indices, const int32_t laneCount, const int32_t pointCount)
{
    batch->pointCount = pointCount;
    batch->laneCount = laneCount;
    for (int32_t lane = 0; lane < SolverContactVelocityBatch::kLaneCount; ++lane)
    {
        const int32_t index = indices[lane < laneCount ? lane : 0];
        const SolverContactVelocityConstraint& vc = constraints[index];
        const SolverVec2 tangent = SolverCross(vc.normal, 1.0f);
        batch->invMassA[lane] = vc.invMassA;
        batch->invIA[lane] = vc.invIA;
        batch->invMassB[lane] = vc.invMassB;
        batch->invIB[lane] = vc.invIB;
        batch->normalX[lane] = vc.normal.x;
        batch->normalY[lane] = vc.normal.y;
        batch->tangentX[lane] = tangent.x;
        batch->tangentY[lane] = tangent.y;
        batch->friction[lane] = vc.friction;
        for (int32_t j = 0; j < pointCount; ++j)
        {
            const SolverVelocityConstraintPoint& vcp = vc.points[j];
            SolverContactVelocityBatch::Point& point = batch->points[j];
            point.rnA[lane] = vcp.rnA;
            point.rnB[lane] = vcp.rnB;
            point.rtA[lane] = vcp.rtA;
            point.rtB[lane] = vcp.rtB;
            point.normalImpulse[lane] = vcp.normalImpulse;
            point.tangentImpulse[lane] = vcp.tangentImpulse;
            point.normalMass[lane] = vcp.normalMass;
            point.tangentMass[lane] = vcp.tangentMass;
            point.velocityBias[lane] = vcp.velocityBias;
        }
        if (pointCount == 2)
        {
            batch->kExX[lane] = vc.K.ex.x;
            batch->kExY[lane] = vc.K.ex.y;
            batch->kEyX[lane] = vc.K.ey.x;
            batch->kEyY[lane] = vc.K.ey.y;
            batch->inverseExX[lane] = vc.normalMass.ex.x;
            batch->inverseExY[lane] = vc.normalMass.ex.y;
            batch->inverseEyX[lane] = vc.normalMass.ey.x;
            batch->inverseEyY[lane] = vc.normalMass.ey.y;
        }
        batch->indexA[lane] = vc.indexA;
        batch->indexB[lane] = vc.indexB;
        batch->constraint[lane] = index;
    }
}
} // namespace

SolverContactSolver::SolverContactSolver(const SolverContactSolverDef& definition)
    : m_Step(definition.step), m_Positions(definition.positions), m_Velocities(definition.velocities),
      m_Allocator(definition.allocator), m_Contacts(definition.contacts), m_Count(definition.count),
      m_SolveOrder(nullptr), m_SolveOrderCount(0), m_Batches(nullptr), m_BatchCount(0), m_BatchImpulsesNewer(false)
{
    m_PositionConstraints = static_cast<SolverContactPositionConstraint*>(
        m_Allocator->Allocate(m_Count * static_cast<int32_t>(sizeof(SolverContactPositionConstraint))));
    m_VelocityConstraints = static_cast<SolverContactVelocityConstraint*>(
        m_Allocator->Allocate(m_Count * static_cast<int32_t>(sizeof(SolverContactVelocityConstraint))));

    for (int32_t i = 0; i < m_Count; ++i)
    {
        SolverContact* const contact = m_Contacts[i];
        const SolverFixture* const fixtureA = contact->GetFixtureA();
        const SolverFixture* const fixtureB = contact->GetFixtureB();
        const SolverBody* const bodyA = fixtureA->GetBody();
        const SolverBody* const bodyB = fixtureB->GetBody();
        const SolverManifold* const manifold = contact->GetManifold();
        const int32_t indexA = bodyA->m_IslandIndex;
        const int32_t indexB = bodyB->m_IslandIndex;

        // A body whose state is not finite waits for its owner's reset; its
        // contacts apply nothing so that the values do not spread.
        const bool finite = SolverIsFinite(m_Positions[indexA]) && SolverIsFinite(m_Positions[indexB]) &&
                            SolverIsFinite(m_Velocities[indexA]) && SolverIsFinite(m_Velocities[indexB]);
        const int32_t pointCount = finite ? manifold->pointCount : 0;

        SolverContactVelocityConstraint* const vc = m_VelocityConstraints + i;
        vc->friction = contact->m_Friction;
        vc->restitution = contact->m_Restitution;
        vc->indexA = indexA;
        vc->indexB = indexB;
        vc->invMassA = bodyA->m_InvMass;
        vc->invMassB = bodyB->m_InvMass;
        vc->invIA = bodyA->m_InvI;
        vc->invIB = bodyB->m_InvI;
        vc->contactIndex = i;
        vc->pointCount = pointCount;

        SolverContactPositionConstraint* const pc = m_PositionConstraints + i;
        pc->indexA = indexA;
        pc->indexB = indexB;
        pc->invMassA = bodyA->m_InvMass;
        pc->invMassB = bodyB->m_InvMass;
        pc->localCenterA = bodyA->m_Sweep.localCenter;
        pc->localCenterB = bodyB->m_Sweep.localCenter;
        pc->rotationA = bodyA->GetTransform().q;
        pc->rotationB = bodyB->GetTransform().q;
        pc->invIA = bodyA->m_InvI;
        pc->invIB = bodyB->m_InvI;
        pc->localNormal = manifold->localNormal;
        pc->localPoint = manifold->localPoint;
        pc->pointCount = pointCount;
        pc->radiusA = fixtureA->GetShape()->GetRadius();
        pc->radiusB = fixtureB->GetShape()->GetRadius();
        pc->type = manifold->type;
        const SolverVec2 zero(0.0f, 0.0f);
        pc->centredCircles = manifold->type == SolverManifold::kCircles && manifold->localPoint == zero &&
                             manifold->points[0].localPoint == zero && pc->localCenterA == zero &&
                             pc->localCenterB == zero;

        // The rest of a used point is set by InitializeVelocityConstraints;
        // nothing reads an unused one.
        for (int32_t j = 0; j < pointCount; ++j)
        {
            SolverVelocityConstraintPoint* const vcp = vc->points + j;
            const SolverManifoldPoint* const mp = manifold->points + j;
            vcp->normalImpulse = m_Step.warmStarting ? m_Step.dtRatio * mp->normalImpulse : 0.0f;
            vcp->tangentImpulse = m_Step.warmStarting ? m_Step.dtRatio * mp->tangentImpulse : 0.0f;
            pc->localPoints[j] = mp->localPoint;
        }
    }
}

SolverContactSolver::~SolverContactSolver()
{
    if (m_SolveOrder != nullptr)
    {
        m_Allocator->Free(m_Batches);
        m_Allocator->Free(m_SolveOrder);
    }
    m_Allocator->Free(m_VelocityConstraints);
    m_Allocator->Free(m_PositionConstraints);
}

void SolverContactSolver::InitializeVelocityConstraints(const bool unmovedPositions)
{
    const float velocityThreshold = GetSolverTuning().velocityThreshold;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        SolverContactVelocityConstraint* const vc = m_VelocityConstraints + i;
        if (vc->pointCount == 0)
            continue;
        const SolverContactPositionConstraint* const pc = m_PositionConstraints + i;
        const SolverManifold* const manifold = m_Contacts[vc->contactIndex]->GetManifold();

        const int32_t indexA = vc->indexA;
        const int32_t indexB = vc->indexB;
        const float mA = vc->invMassA;
        const float mB = vc->invMassB;
        const float iA = vc->invIA;
        const float iB = vc->invIB;

        const SolverVec2 cA = m_Positions[indexA].c;
        const SolverVec2 vA = m_Velocities[indexA].v;
        const float wA = m_Velocities[indexA].w;
        const SolverVec2 cB = m_Positions[indexB].c;
        const SolverVec2 vB = m_Velocities[indexB].v;
        const float wB = m_Velocities[indexB].w;

        // A body's rotation is always that of its angle, which the island's
        // position starts from.
        const SolverTransform transformA = unmovedPositions
                                               ? ContactSolverTransform(cA, pc->rotationA, pc->localCenterA)
                                               : ContactSolverTransform(m_Positions[indexA], pc->localCenterA);
        const SolverTransform transformB = unmovedPositions
                                               ? ContactSolverTransform(cB, pc->rotationB, pc->localCenterB)
                                               : ContactSolverTransform(m_Positions[indexB], pc->localCenterB);

        SolverWorldManifold worldManifold;
        worldManifold.Initialize(manifold, transformA, pc->radiusA, transformB, pc->radiusB);

        vc->normal = worldManifold.normal;
        const SolverVec2 tangent = SolverCross(vc->normal, 1.0f);

        for (int32_t j = 0; j < vc->pointCount; ++j)
        {
            SolverVelocityConstraintPoint* const vcp = vc->points + j;
            const SolverVec2 rA = worldManifold.points[j] - cA;
            const SolverVec2 rB = worldManifold.points[j] - cB;

            const float rnA = SolverCross(rA, vc->normal);
            const float rnB = SolverCross(rB, vc->normal);
            const float kNormal = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
            vcp->normalMass = kNormal > 0.0f ? 1.0f / kNormal : 0.0f;

            const float rtA = SolverCross(rA, tangent);
            const float rtB = SolverCross(rB, tangent);
            const float kTangent = mA + mB + iA * rtA * rtA + iB * rtB * rtB;
            vcp->tangentMass = kTangent > 0.0f ? 1.0f / kTangent : 0.0f;

            vcp->rnA = rnA;
            vcp->rnB = rnB;
            vcp->rtA = rtA;
            vcp->rtB = rtB;

            // Restitution only for impacts faster than the threshold.
            vcp->velocityBias = 0.0f;
            const float vRel = SolverDot(vc->normal, vB - vA) + wB * rnB - wA * rnA;
            if (vRel < -velocityThreshold)
                vcp->velocityBias = -vc->restitution * vRel;
        }

        if (vc->pointCount == 2)
        {
            const float rn1A = vc->points[0].rnA;
            const float rn1B = vc->points[0].rnB;
            const float rn2A = vc->points[1].rnA;
            const float rn2B = vc->points[1].rnB;

            const float k11 = mA + mB + iA * rn1A * rn1A + iB * rn1B * rn1B;
            const float k22 = mA + mB + iA * rn2A * rn2A + iB * rn2B * rn2B;
            const float k12 = mA + mB + iA * rn1A * rn2A + iB * rn1B * rn2B;

            // Solve both points as a block only while K is well conditioned.
            if (k11 * k11 < kSolverMaxConditionNumber * (k11 * k22 - k12 * k12))
            {
                vc->K.ex.Set(k11, k12);
                vc->K.ey.Set(k12, k22);
                vc->normalMass = vc->K.GetInverse();
            }
            else
            {
                vc->pointCount = 1;
            }
        }
    }

    if (m_SolveOrder == nullptr)
        ScheduleVelocityConstraints();
}

void SolverContactSolver::ScheduleVelocityConstraints()
{
    constexpr int32_t kLanes = SolverContactVelocityBatch::kLaneCount;
    int32_t bodyCount = 0;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const SolverContactVelocityConstraint& vc = m_VelocityConstraints[i];
        if (vc.pointCount > 0)
            bodyCount = std::max(bodyCount, std::max(vc.indexA, vc.indexB) + 1);
    }

    m_SolveOrder = static_cast<int32_t*>(m_Allocator->Allocate(m_Count * static_cast<int32_t>(sizeof(int32_t))));
    // Every batch holds at least two contacts.
    m_Batches = static_cast<SolverContactVelocityBatch*>(
        m_Allocator->Allocate(m_Count / 2 * static_cast<int32_t>(sizeof(SolverContactVelocityBatch))));

    // A contact's wave is the one after the last wave that used either of
    // its bodies.
    int32_t* const waves =
        static_cast<int32_t*>(m_Allocator->Allocate(m_Count * static_cast<int32_t>(sizeof(int32_t))));
    int32_t* const bodyWaves =
        static_cast<int32_t*>(m_Allocator->Allocate(bodyCount * static_cast<int32_t>(sizeof(int32_t))));
    std::fill(bodyWaves, bodyWaves + bodyCount, 0);
    int32_t waveCount = 0;
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const SolverContactVelocityConstraint& vc = m_VelocityConstraints[i];
        if (vc.pointCount == 0)
        {
            waves[i] = -1;
            continue;
        }
        const int32_t wave = std::max(bodyWaves[vc.indexA], bodyWaves[vc.indexB]);
        waves[i] = wave;
        bodyWaves[vc.indexA] = wave + 1;
        bodyWaves[vc.indexB] = wave + 1;
        waveCount = std::max(waveCount, wave + 1);
    }

    // The contacts by wave, each wave in contact order.
    int32_t* const waveStarts =
        static_cast<int32_t*>(m_Allocator->Allocate((waveCount + 1) * static_cast<int32_t>(sizeof(int32_t))));
    int32_t* const byWave =
        static_cast<int32_t*>(m_Allocator->Allocate(m_Count * static_cast<int32_t>(sizeof(int32_t))));
    std::fill(waveStarts, waveStarts + waveCount + 1, 0);
    for (int32_t i = 0; i < m_Count; ++i)
    {
        if (waves[i] >= 0)
            ++waveStarts[waves[i] + 1];
    }
    for (int32_t wave = 0; wave < waveCount; ++wave)
        waveStarts[wave + 1] += waveStarts[wave];
    for (int32_t i = 0; i < m_Count; ++i)
    {
        if (waves[i] >= 0)
            byWave[waveStarts[waves[i]]++] = i;
    }

    // waveStarts[wave] is now the end of the wave.
    int32_t waveBegin = 0;
    for (int32_t wave = 0; wave < waveCount; ++wave)
    {
        const int32_t waveEnd = waveStarts[wave];
        int32_t pending[kSolverMaxManifoldPoints][kLanes];
        int32_t pendingCount[kSolverMaxManifoldPoints] = {};
        for (int32_t k = waveBegin; k < waveEnd; ++k)
        {
            const int32_t index = byWave[k];
            const int32_t slot = m_VelocityConstraints[index].pointCount - 1;
            pending[slot][pendingCount[slot]++] = index;
            if (pendingCount[slot] < kLanes)
                continue;
            AddBatch(pending[slot], kLanes, slot + 1);
            pendingCount[slot] = 0;
        }
        // A contact alone is solved alone.
        for (int32_t slot = 0; slot < kSolverMaxManifoldPoints; ++slot)
        {
            if (pendingCount[slot] == 1)
                m_SolveOrder[m_SolveOrderCount++] = pending[slot][0];
            else if (pendingCount[slot] > 1)
                AddBatch(pending[slot], pendingCount[slot], slot + 1);
        }
        waveBegin = waveEnd;
    }

    m_Allocator->Free(byWave);
    m_Allocator->Free(waveStarts);
    m_Allocator->Free(bodyWaves);
    m_Allocator->Free(waves);
}

void SolverContactSolver::AddBatch(const int32_t* indices, const int32_t laneCount, const int32_t pointCount)
{
    FillVelocityBatch(m_Batches + m_BatchCount, m_VelocityConstraints, indices, laneCount, pointCount);
    m_SolveOrder[m_SolveOrderCount++] = -1 - m_BatchCount;
    ++m_BatchCount;
}

void SolverContactSolver::GatherBatchImpulses()
{
    if (!m_BatchImpulsesNewer)
        return;
    for (int32_t b = 0; b < m_BatchCount; ++b)
    {
        const SolverContactVelocityBatch& batch = m_Batches[b];
        for (int32_t lane = 0; lane < batch.laneCount; ++lane)
        {
            SolverContactVelocityConstraint& vc = m_VelocityConstraints[batch.constraint[lane]];
            for (int32_t j = 0; j < batch.pointCount; ++j)
            {
                vc.points[j].normalImpulse = batch.points[j].normalImpulse[lane];
                vc.points[j].tangentImpulse = batch.points[j].tangentImpulse[lane];
            }
        }
    }
    m_BatchImpulsesNewer = false;
}

const SolverContactVelocityConstraint* SolverContactSolver::GetVelocityConstraints()
{
    GatherBatchImpulses();
    return m_VelocityConstraints;
}

void SolverContactSolver::WarmStart()
{
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const SolverContactVelocityConstraint* const vc = m_VelocityConstraints + i;
        if (vc->pointCount == 0)
            continue;
        const int32_t indexA = vc->indexA;
        const int32_t indexB = vc->indexB;
        const float mA = vc->invMassA;
        const float iA = vc->invIA;
        const float mB = vc->invMassB;
        const float iB = vc->invIB;

        SolverVec2 vA = m_Velocities[indexA].v;
        float wA = m_Velocities[indexA].w;
        SolverVec2 vB = m_Velocities[indexB].v;
        float wB = m_Velocities[indexB].w;

        const SolverVec2 normal = vc->normal;
        const SolverVec2 tangent = SolverCross(normal, 1.0f);
        for (int32_t j = 0; j < vc->pointCount; ++j)
        {
            const SolverVelocityConstraintPoint* const vcp = vc->points + j;
            const SolverVec2 P = vcp->normalImpulse * normal + vcp->tangentImpulse * tangent;
            wA -= iA * (vcp->normalImpulse * vcp->rnA + vcp->tangentImpulse * vcp->rtA);
            vA -= mA * P;
            wB += iB * (vcp->normalImpulse * vcp->rnB + vcp->tangentImpulse * vcp->rtB);
            vB += mB * P;
        }

        m_Velocities[indexA].v = vA;
        m_Velocities[indexA].w = wA;
        m_Velocities[indexB].v = vB;
        m_Velocities[indexB].w = wB;
    }
}

void SolverContactSolver::StoreImpulses()
{
    GatherBatchImpulses();
    for (int32_t i = 0; i < m_Count; ++i)
    {
        const SolverContactVelocityConstraint* const vc = m_VelocityConstraints + i;
        SolverManifold* const manifold = m_Contacts[vc->contactIndex]->GetManifold();
        for (int32_t j = 0; j < vc->pointCount; ++j)
        {
            manifold->points[j].normalImpulse = vc->points[j].normalImpulse;
            manifold->points[j].tangentImpulse = vc->points[j].tangentImpulse;
        }
    }
}

bool SolverContactSolver::SolvePositionConstraints()
{
    const SolverTuning& tuning = GetSolverTuning();
    float minSeparation = 0.0f;

    for (int32_t i = 0; i < m_Count; ++i)
    {
        const SolverContactPositionConstraint* const pc = m_PositionConstraints + i;
        const int32_t indexA = pc->indexA;
        const int32_t indexB = pc->indexB;
        const float mA = pc->invMassA;
        const float iA = pc->invIA;
        const float mB = pc->invMassB;
        const float iB = pc->invIB;

        SolverPosition positionA = m_Positions[indexA];
        SolverPosition positionB = m_Positions[indexB];

        SolveContactPositionPoints(*pc, ContactSolverPositionMasses{mA, iA, mB, iB}, tuning.baumgarte,
                                   tuning.maxLinearCorrection, positionA, positionB, minSeparation);

        m_Positions[indexA] = positionA;
        m_Positions[indexB] = positionB;
    }

    return minSeparation >= kContactSolverAllowedPenetration;
}

bool SolverContactSolver::SolveTOIPositionConstraints(const int32_t toiIndexA, const int32_t toiIndexB)
{
    const SolverTuning& tuning = GetSolverTuning();
    float minSeparation = 0.0f;

    for (int32_t i = 0; i < m_Count; ++i)
    {
        const SolverContactPositionConstraint* const pc = m_PositionConstraints + i;
        const int32_t indexA = pc->indexA;
        const int32_t indexB = pc->indexB;

        // Every body but the two of the event counts as immovable.
        float mA = 0.0f;
        float iA = 0.0f;
        if (indexA == toiIndexA || indexA == toiIndexB)
        {
            mA = pc->invMassA;
            iA = pc->invIA;
        }
        float mB = 0.0f;
        float iB = 0.0f;
        if (indexB == toiIndexA || indexB == toiIndexB)
        {
            mB = pc->invMassB;
            iB = pc->invIB;
        }

        SolverPosition positionA = m_Positions[indexA];
        SolverPosition positionB = m_Positions[indexB];

        SolveContactPositionPoints(*pc, ContactSolverPositionMasses{mA, iA, mB, iB}, tuning.toiBaumgarte,
                                   tuning.maxLinearCorrection, positionA, positionB, minSeparation);

        m_Positions[indexA] = positionA;
        m_Positions[indexB] = positionB;
    }

    return minSeparation >= kContactSolverAllowedTOIPenetration;
}
