/*
 * Builds a soft distance joint in the solver from a rest distance, a damping ratio and a
 * frequency. The values come from Reset, Transfer or the setters, and the loading and consistency
 * passes clamp them through ClampSpring. CreateJoint copies them into a joint definition,
 * measuring the distance first if that is automatic, while PostLoadSetup can push them into a
 * solver joint that already exists.
 */
#include "Runtime/Physics2D/Components/SpringJoint2D.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Physics2D/Components/DistanceJoint2D.h"
#include "Runtime/Physics2D/Solver/Joints/SolverDistanceJoint.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

namespace
{
constexpr int32_t kSpringJoint2DVersion = 4;
constexpr float kMaximumFrequency = 1000000.0f;

} // namespace

SpringJoint2D::SpringJoint2D(const MemoryLabel label)
    : AnchoredJoint2D(label), m_AutoConfigureDistance(true), m_Distance(1.0f), m_DampingRatio(0.0f), m_Frequency(1.0f)
{
}

void SpringJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    SetAutoConfigureConnectedAnchor(false);
    m_AutoConfigureDistance = true;
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 1.0f;
}

void SpringJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    ClampSpring();
}

void SpringJoint2D::ClampSpring()
{
    // A damping ratio of 1.7 becomes 1, and a frequency of -3 becomes 0, which makes the joint
    // rigid.
    m_Distance = DistanceJoint2D::ClampDistance(m_Distance);
    m_DampingRatio = std::clamp(m_DampingRatio, 0.0f, 1.0f);
    m_Frequency = std::clamp(m_Frequency, 0.0f, kMaximumFrequency);
}

template <class TransferFunction>
void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    AnchoredJoint2D::Transfer(transfer);
    // The fields below hold no object references, so a PPtr remap needs only the base class's
    // part.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
    transfer.Align();
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Data stored at version 3 or lower ends with automatic distance off, whatever was read
        // above, so CreateJoint keeps its stored m_Distance.
        if (transfer.IsStoredVersionAtMost(3))
            m_AutoConfigureDistance = false;
    }
}

IMPLEMENT_OBJECT_TRANSFERS(SpringJoint2D, "SpringJoint2D", kSpringJoint2DVersion)

void SpringJoint2D::PostLoadSetup(const int mode)
{
    AnchoredJoint2D::PostLoadSetup(mode);
    if ((mode & 0x10) == 0)
        return;
    ClampSpring();
    // Without a solver joint the clamped fields wait for CreateJoint; the type test guards the
    // static_cast below.
    if (m_Joint == nullptr || m_Joint->GetType() != kSolverDistanceJoint)
        return;
    auto* const joint = static_cast<SolverDistanceJoint*>(m_Joint);
    joint->SetLength(m_Distance);
    joint->SetDampingRatio(m_DampingRatio);
    joint->SetFrequency(m_Frequency);
}

void SpringJoint2D::CreateJoint()
{
    if (!CanCreate())
        return;
    SolverDistanceJointDef definition;
    definition.localAnchorA = SolverVec2(0.0f, 0.0f);
    definition.localAnchorB = SolverVec2(0.0f, 0.0f);
    definition.length = 1.0f;
    definition.frequencyHz = 0.0f;
    definition.dampingRatio = 0.0f;
    ComputeLocalAnchors(definition.localAnchorA, definition.localAnchorB);
    // The measured length replaces the stored m_Distance. ComputeLocalAnchors has to run first, as
    // the distance is taken between its two results.
    if (m_AutoConfigureDistance && !m_Configured)
        m_Distance =
            DistanceJoint2D::ClampDistance(GetAnchorDistance(definition.localAnchorA, definition.localAnchorB));
    definition.length = m_Distance;
    definition.frequencyHz = m_Frequency;
    definition.dampingRatio = m_DampingRatio;
    CreateSolverJoint(definition);
}

void SpringJoint2D::RegisterClassInfo()
{
    if (Object::FindClassInfo(AnchoredJoint2D::kClassID) == nullptr)
        AnchoredJoint2D::RegisterClassInfo();
    Object::RegisterClass(kClassID, AnchoredJoint2D::kClassID, "SpringJoint2D", sizeof(SpringJoint2D),
                          &ProduceObject<SpringJoint2D>, false);
}
