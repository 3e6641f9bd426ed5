#pragma once

#include <cstdint>

class Joint2D;
class SolverBody;
class SolverJoint;

// A joint's entry in one body's joint list.
struct SolverJointEdge
{
    SolverBody* other;
    SolverJoint* joint;
    SolverJointEdge* prev;
    SolverJointEdge* next;
};

// The part every joint shares: its links into the world and both bodies.
class SolverJoint
{
public:
    virtual ~SolverJoint() = default;

    int32_t GetType() const { return m_Type; }
    SolverBody* GetBodyA() const { return m_BodyA; }
    SolverBody* GetBodyB() const { return m_BodyB; }
    SolverJoint* GetNext() const { return m_Next; }
    bool GetCollideConnected() const { return m_CollideConnected; }
    Joint2D* GetOwner() const { return m_Owner; }

    int32_t m_Type;
    SolverJoint* m_Prev;
    SolverJoint* m_Next;
    SolverJointEdge m_EdgeA;
    SolverJointEdge m_EdgeB;
    SolverBody* m_BodyA;
    SolverBody* m_BodyB;
    int32_t m_Index;
    bool m_IslandFlag;
    bool m_CollideConnected;
    Joint2D* m_Owner;
};
