#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"

class Collider2D;
class SolverBody;
class SolverContact;
class SolverFixture;

// One side of a touching contact as an effector sees it: the collider it
// governs against the other one.
struct EffectorContact2D
{
    SolverBody* body;
    Collider2D* collider;
    SolverFixture* fixture;
    int32_t childIndex;
    SolverBody* otherBody;
    Collider2D* otherCollider;
    SolverFixture* otherFixture;
    int32_t otherChildIndex;
    SolverContact* contact;
    // The collider owns the contact's first fixture.
    bool isFixtureA;
};

// The base of the components that take over the contacts of colliders used by
// an effector (class 248 and its derived classes). The engine registers none:
// the contact hooks and the contact filter reach any such component through
// this interface.
class Effector2D : public Behaviour
{
public:
    static constexpr int32_t kClassID = 248;

    explicit Effector2D(const MemoryLabel label) : Behaviour(label), m_Contacts(label) {}

    // The effector decides which colliders may touch the ones it governs.
    virtual bool GovernsFiltering() const = 0;
    // One bit per layer whose colliders the effector accepts.
    virtual uint32_t GetColliderMask() const = 0;
    virtual void ContactBegan(const EffectorContact2D& record) = 0;
    virtual void ContactPreSolve(const EffectorContact2D& record) = 0;
    // Side 0 for the contact's first collider, 1 for its second; true keeps
    // the record in the effector's list.
    virtual bool AcceptRecord(int side, Collider2D* collider, Collider2D* otherCollider, SolverContact* contact) = 0;
    virtual bool RejectCollider(Collider2D* otherCollider) = 0;

    dynamic_array<EffectorContact2D>& GetContacts() { return m_Contacts; }

private:
    dynamic_array<EffectorContact2D> m_Contacts;
};
