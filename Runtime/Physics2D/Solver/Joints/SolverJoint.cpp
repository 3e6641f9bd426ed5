/*
 * Creates and destroys joints of every kind in block allocator memory, and implements what the
 * kinds share. Create checks the bodies, picks the concrete class from the definition's type, and
 * ConstructSolverJoint validates the record before building the joint in place. Destroy goes the
 * other way, using the joint's stored type to find the size of the block to give back. The
 * switches in Create and GetSizeOfType must therefore pair each kind with the same class. The dump
 * helpers print a definition as C++ statements that would recreate the joint.
 */
#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"

#include <new>

#include "Runtime/Physics2D/Solver/Joints/SolverDistanceJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverFrictionJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverGearJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverMotorJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverMouseJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverPrismaticJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverPulleyJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverRevoluteJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverRopeJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverWeldJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverWheelJoint.h"
#include "Runtime/Physics2D/Solver/SolverBlockAllocator.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverMemory.h"

namespace
{
// The cast is unchecked, so each case in Create must name the record type that belongs to the
// kind.
template <typename JointType, typename DefinitionType>
SolverJoint* ConstructSolverJoint(const SolverJointDef* definition, SolverBlockAllocator* allocator)
{
    // A joint class that outgrows the largest pool block stops the build here instead of failing
    // at run time.
    static_assert(sizeof(JointType) <= SolverBlockAllocator::kMaxBlockSize, "joints come from the small-block pools");
    const DefinitionType* const typed = static_cast<const DefinitionType*>(definition);
    // Validation comes before the allocation, so a refused definition leaves no block to return.
    if (!JointType::IsValidDefinition(*typed))
        return nullptr;
    void* const memory = allocator->Allocate(static_cast<int32_t>(sizeof(JointType)));
    return new (memory) JointType(typed);
}

// Two distinct bodies; the gear takes its bodies from its two joints.
bool HasSolverJointBodies(const SolverJointDef* definition)
{
    // A gear may leave its own bodyA and bodyB null; its IsValidDefinition checks the two joints
    // instead.
    if (definition->type == kSolverGearJoint)
        return true;
    return definition->bodyA != nullptr && definition->bodyB != nullptr && definition->bodyA != definition->bodyB;
}
} // namespace

// The joint starts out unlinked, with null list pointers and empty edges. The type copied here
// later decides how many bytes Destroy frees.
SolverJoint::SolverJoint(const SolverJointDef* definition)
    : m_Type(definition->type), m_Prev(nullptr), m_Next(nullptr), m_EdgeA(), m_EdgeB(), m_BodyA(definition->bodyA),
      m_BodyB(definition->bodyB), m_Index(0), m_IslandFlag(false), m_CollideConnected(definition->collideConnected),
      m_SkipSolve(false), m_Owner(definition->owner)
{
}

void SolverJoint::Dump()
{
    SolverLog("// Dump is not supported for this joint type.\n");
}

// Nothing to do for a joint that stores only body-local values; a kind that keeps world-space
// points has to override this.
void SolverJoint::ShiftOrigin(const SolverVec2& newOrigin)
{
    (void)newOrigin;
}

void SolverJoint::DumpHeader(const char* definitionName) const
{
    SolverLog("  %s jd;\n", definitionName);
    // The island indices serve as positions in the printed bodies array, so they must be numbered
    // to match it before a dump.
    SolverLog("  jd.bodyA = bodies[%d];\n", m_BodyA->m_IslandIndex);
    SolverLog("  jd.bodyB = bodies[%d];\n", m_BodyB->m_IslandIndex);
    SolverLog("  jd.collideConnected = bool(%d);\n", m_CollideConnected ? 1 : 0);
}

void SolverJoint::WakeBodies()
{
    m_BodyA->SetAwake(true);
    m_BodyB->SetAwake(true);
}

void SolverJoint::DumpFooter() const
{
    SolverLog("  joints[%d] = m_world->CreateJoint(&jd);\n", m_Index);
}

void SolverJoint::DumpVector(const char* name, const SolverVec2& value)
{
    // Fifteen decimals show the stored float rather than a rounded one: 0.1f prints as
    // 0.100000001490116.
    SolverLog("  jd.%s.Set(%.15lef, %.15lef);\n", name, static_cast<double>(value.x), static_cast<double>(value.y));
}

void SolverJoint::DumpFloat(const char* name, const float value)
{
    SolverLog("  jd.%s = %.15lef;\n", name, static_cast<double>(value));
}

void SolverJoint::DumpBool(const char* name, const bool value)
{
    SolverLog("  jd.%s = bool(%d);\n", name, value ? 1 : 0);
}

SolverJoint* SolverJoint::Create(const SolverJointDef* definition, SolverBlockAllocator* allocator)
{
    // The null test has to come first, because HasSolverJointBodies dereferences the definition.
    if (definition == nullptr || !HasSolverJointBodies(definition))
        return nullptr;

    switch (definition->type)
    {
    case kSolverRevoluteJoint:
        return ConstructSolverJoint<SolverRevoluteJoint, SolverRevoluteJointDef>(definition, allocator);
    case kSolverPrismaticJoint:
        return ConstructSolverJoint<SolverPrismaticJoint, SolverPrismaticJointDef>(definition, allocator);
    case kSolverDistanceJoint:
        return ConstructSolverJoint<SolverDistanceJoint, SolverDistanceJointDef>(definition, allocator);
    case kSolverPulleyJoint:
        return ConstructSolverJoint<SolverPulleyJoint, SolverPulleyJointDef>(definition, allocator);
    case kSolverMouseJoint:
        return ConstructSolverJoint<SolverMouseJoint, SolverMouseJointDef>(definition, allocator);
    case kSolverGearJoint:
        return ConstructSolverJoint<SolverGearJoint, SolverGearJointDef>(definition, allocator);
    case kSolverWheelJoint:
        return ConstructSolverJoint<SolverWheelJoint, SolverWheelJointDef>(definition, allocator);
    case kSolverWeldJoint:
        return ConstructSolverJoint<SolverWeldJoint, SolverWeldJointDef>(definition, allocator);
    case kSolverFrictionJoint:
        return ConstructSolverJoint<SolverFrictionJoint, SolverFrictionJointDef>(definition, allocator);
    case kSolverRopeJoint:
        return ConstructSolverJoint<SolverRopeJoint, SolverRopeJointDef>(definition, allocator);
    case kSolverMotorJoint:
        return ConstructSolverJoint<SolverMotorJoint, SolverMotorJointDef>(definition, allocator);
    case kSolverUnknownJoint:
    // Also catches numbers that are not enumerators, so a damaged type gives null instead of a
    // wrong cast.
    default:
        return nullptr;
    }
}

// Every kind that Create can build needs a case here. For a kind that returned 0, Destroy would
// leave the joint neither destructed nor freed.
int32_t SolverJoint::GetSizeOfType(const SolverJointType type)
{
    switch (type)
    {
    case kSolverRevoluteJoint:
        return static_cast<int32_t>(sizeof(SolverRevoluteJoint));
    case kSolverPrismaticJoint:
        return static_cast<int32_t>(sizeof(SolverPrismaticJoint));
    case kSolverDistanceJoint:
        return static_cast<int32_t>(sizeof(SolverDistanceJoint));
    case kSolverPulleyJoint:
        return static_cast<int32_t>(sizeof(SolverPulleyJoint));
    case kSolverMouseJoint:
        return static_cast<int32_t>(sizeof(SolverMouseJoint));
    case kSolverGearJoint:
        return static_cast<int32_t>(sizeof(SolverGearJoint));
    case kSolverWheelJoint:
        return static_cast<int32_t>(sizeof(SolverWheelJoint));
    case kSolverWeldJoint:
        return static_cast<int32_t>(sizeof(SolverWeldJoint));
    case kSolverFrictionJoint:
        return static_cast<int32_t>(sizeof(SolverFrictionJoint));
    case kSolverRopeJoint:
        return static_cast<int32_t>(sizeof(SolverRopeJoint));
    case kSolverMotorJoint:
        return static_cast<int32_t>(sizeof(SolverMotorJoint));
    case kSolverUnknownJoint:
    default:
        return 0;
    }
}

void SolverJoint::Destroy(SolverJoint* joint, SolverBlockAllocator* allocator)
{
    if (joint == nullptr)
        return;
    // Read before the destructor runs, since m_Type belongs to the object that is about to end.
    const int32_t size = GetSizeOfType(joint->m_Type);
    if (size == 0)
        return;
    // The memory came from the allocator through placement new, so delete must not be used. The
    // virtual destructor runs the concrete class's cleanup, and Free then gets the same sizeof
    // that Allocate was given.
    joint->~SolverJoint();
    allocator->Free(joint, size);
}

// Takes a snapshot, so later changes to a body are not seen until the next call. The joints
// refresh it at their velocity setup, when the island indices are those of the current solve.
void SolverJointBodies::Set(const SolverBody* bodyA, const SolverBody* bodyB)
{
    indexA = bodyA->m_IslandIndex;
    indexB = bodyB->m_IslandIndex;
    localCenterA = bodyA->m_Sweep.localCenter;
    localCenterB = bodyB->m_Sweep.localCenter;
    invMassA = bodyA->m_InvMass;
    invMassB = bodyB->m_InvMass;
    invIA = bodyA->m_InvI;
    invIB = bodyB->m_InvI;
}
