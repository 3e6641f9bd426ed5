/*
 * Builds one of two solver joints from a single distance value. CreateJoint lets the base compute
 * the anchors, may measure the distance between them, and passes the chosen definition to
 * CreateSolverJoint. PostLoadSetup later writes a changed distance into the live joint without
 * building it again. Both paths, and CheckConsistency, clamp to the same range.
 */
#include "Runtime/Physics2D/Components/DistanceJoint2D.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Physics2D/Solver/Joints/SolverDistanceJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverRopeJoint.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

namespace
{
constexpr int32_t kDistanceJoint2DVersion = 4;
} // namespace

DistanceJoint2D::DistanceJoint2D(const MemoryLabel label)
    : AnchoredJoint2D(label), m_AutoConfigureDistance(true), m_Distance(1.0f), m_MaxDistanceOnly(false)
{
}

void DistanceJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    // Comes after the base Reset so that the base's defaults cannot override it.
    SetAutoConfigureConnectedAnchor(false);
    m_AutoConfigureDistance = true;
    m_Distance = 1.0f;
    m_MaxDistanceOnly = false;
}

void DistanceJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_Distance = ClampDistance(m_Distance);
}

template <class TransferFunction>
void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    AnchoredJoint2D::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
    // Pads after the bool so the float starts aligned; this is part of the stored layout, so
    // removing it would shift the data that follows.
    transfer.Align();
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_MaxDistanceOnly, "m_MaxDistanceOnly");
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Turned off for old data so that CreateJoint keeps the loaded distance instead of
        // measuring a new one. It must stay after the field's own transfer, which could otherwise
        // overwrite it.
        if (transfer.IsStoredVersionAtMost(3))
            m_AutoConfigureDistance = false;
    }
}

IMPLEMENT_OBJECT_TRANSFERS(DistanceJoint2D, "DistanceJoint2D", kDistanceJoint2DVersion)

void DistanceJoint2D::PostLoadSetup(const int mode)
{
    AnchoredJoint2D::PostLoadSetup(mode);
    // Modes without this bit stop after the base setup and leave the live joint's length alone.
    if ((mode & 0x10) == 0)
        return;
    m_Distance = ClampDistance(m_Distance);
    // The live joint is of the kind it was made as, whatever the flag says now.
    if (m_Joint == nullptr)
        return;
    if (m_Joint->GetType() == kSolverRopeJoint)
        static_cast<SolverRopeJoint*>(m_Joint)->SetMaxLength(m_Distance);
    else if (m_Joint->GetType() == kSolverDistanceJoint)
        static_cast<SolverDistanceJoint*>(m_Joint)->SetLength(m_Distance);
}

void DistanceJoint2D::CreateJoint()
{
    if (!CanCreate())
        return;
    SolverRopeJointDef rope;
    rope.localAnchorA = SolverVec2(-1.0f, 0.0f);
    rope.localAnchorB = SolverVec2(1.0f, 0.0f);
    rope.maxLength = 0.0f;
    SolverDistanceJointDef distance;
    distance.localAnchorA = SolverVec2(0.0f, 0.0f);
    distance.localAnchorB = SolverVec2(0.0f, 0.0f);
    distance.length = 1.0f;
    distance.frequencyHz = 0.0f;
    distance.dampingRatio = 0.0f;

    // The references pick the definition that will be used, so the anchors are written straight
    // into it; the other one is discarded.
    SolverVec2& anchorA = m_MaxDistanceOnly ? rope.localAnchorA : distance.localAnchorA;
    SolverVec2& anchorB = m_MaxDistanceOnly ? rope.localAnchorB : distance.localAnchorB;
    ComputeLocalAnchors(anchorA, anchorB);
    // Needs the anchors computed above. The result replaces m_Distance, so GetDistance returns it
    // afterwards; coincident anchors measure 0 and become 0.005.
    if (m_AutoConfigureDistance && !m_Configured)
        m_Distance = ClampDistance(GetAnchorDistance(anchorA, anchorB));
    if (m_MaxDistanceOnly)
    {
        rope.maxLength = m_Distance;
        CreateSolverJoint(rope);
    }
    else
    {
        distance.length = m_Distance;
        // Zero frequency asks for a rigid joint rather than a springy one.
        distance.frequencyHz = 0.0f;
        distance.dampingRatio = 1.0f;
        CreateSolverJoint(distance);
    }
}

void DistanceJoint2D::RegisterClassInfo()
{
    if (Object::FindClassInfo(AnchoredJoint2D::kClassID) == nullptr)
        AnchoredJoint2D::RegisterClassInfo();
    Object::RegisterClass(kClassID, AnchoredJoint2D::kClassID, "DistanceJoint2D", sizeof(DistanceJoint2D),
                          &ProduceObject<DistanceJoint2D>, false);
}
