/*
 * Connects solver contacts and pair filtering to the effectors that colliders use. The contact
 * hooks visit both sides of a contact, since each side's collider may have its own effector, and
 * hand it a record seen from that side. Records kept at the beginning of a contact stay in the
 * effector's list until the end hook finds them by their contact pointer. The filtering functions
 * come as a pair: one tells whether an effector decides, the other gives the decision, for which
 * both colliders must accept each other.
 */
#include "Runtime/Physics2D/Module/Effector2DHooks.h"

#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Physics2D/Components/Collider2D.h"
#include "Runtime/Physics2D/Components/Effector2D.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverContact.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"

namespace
{
// Gives null for a null collider, for one not marked as used by an effector, and for one whose
// effector pointer is null or of another type, so callers need a single test.
Effector2D* EffectorOf(const Collider2D* collider)
{
    if (collider == nullptr || !collider->GetUsedByEffector())
        return nullptr;
    return dynamic_cast<Effector2D*>(collider->GetEffector());
}

// The record of one side: side 0 is the contact's first fixture.
EffectorContact2D MakeRecord(SolverContact* contact, const int side)
{
    // For side 1 the fixtures and child indices are swapped together, so that the plain fields
    // describe the effector's own side and the "other" fields the opposite one.
    SolverFixture* const fixture = side == 0 ? contact->GetFixtureA() : contact->GetFixtureB();
    SolverFixture* const other = side == 0 ? contact->GetFixtureB() : contact->GetFixtureA();
    EffectorContact2D record;
    record.body = fixture->GetBody();
    record.collider = fixture->GetOwner();
    record.fixture = fixture;
    record.childIndex = side == 0 ? contact->GetChildIndexA() : contact->GetChildIndexB();
    record.otherBody = other->GetBody();
    record.otherCollider = other->GetOwner();
    record.otherFixture = other;
    record.otherChildIndex = side == 0 ? contact->GetChildIndexB() : contact->GetChildIndexA();
    record.contact = contact;
    record.isFixtureA = side == 0;
    return record;
}

Collider2D* SideCollider(const SolverContact* contact, const int side)
{
    return (side == 0 ? contact->GetFixtureA() : contact->GetFixtureB())->GetOwner();
}

// A collider accepts the other one unless its effector refuses it.
bool AcceptsCollider(const Collider2D& collider, const Collider2D& other)
{
    // A collider that uses no effector has no say, which leaves the decision to the other side.
    if (!collider.GetUsedByEffector())
        return true;
    Effector2D* const effector = EffectorOf(&collider);
    // A collider marked as used by an effector but without one to ask refuses the pair.
    if (effector == nullptr || effector->RejectCollider(const_cast<Collider2D*>(&other)))
        return false;
    const Deroz::GameObject* const otherObject = other.GetGameObjectPtr();
    // The mask has one bit per layer: layer 8 tests 1 << 8 = 256. The & 31 keeps the shift below
    // the width of the 32-bit value.
    if (otherObject == nullptr || (effector->GetColliderMask() & (1u << (otherObject->GetLayer() & 31u))) == 0)
        return false;
    const SolverBody* const otherBody = other.GetBody();
    // Static bodies are refused, and so is a collider without a body.
    return otherBody != nullptr && otherBody->GetType() != kSolverStaticBody;
}
} // namespace

void Effector2DBeginContact(SolverContact* const contact)
{
    for (int side = 0; side < 2; ++side)
    {
        Collider2D* const collider = SideCollider(contact, side);
        Effector2D* const effector = EffectorOf(collider);
        if (effector == nullptr)
            continue;
        const EffectorContact2D record = MakeRecord(contact, side);
        if (effector->AcceptRecord(side, collider, record.otherCollider, contact))
            effector->GetContacts().push_back(record);
        // Told whether or not the record was kept above; AcceptRecord only decides on the list.
        if (effector->GetEnabled())
            effector->ContactBegan(record);
    }
}

void Effector2DPreSolve(SolverContact* const contact)
{
    for (int side = 0; side < 2; ++side)
    {
        Effector2D* const effector = EffectorOf(SideCollider(contact, side));
        // The record is built afresh for the call; the list is neither read nor changed.
        if (effector != nullptr && effector->GetEnabled())
            effector->ContactPreSolve(MakeRecord(contact, side));
    }
}

void Effector2DEndContact(SolverContact* const contact)
{
    for (int side = 0; side < 2; ++side)
    {
        const Collider2D* const collider = SideCollider(contact, side);
        // Reads the effector without the used-by-effector test of EffectorOf, so a record is still
        // removed if that flag was cleared while the contact lasted.
        Effector2D* const effector = collider != nullptr ? dynamic_cast<Effector2D*>(collider->GetEffector()) : nullptr;
        if (effector == nullptr)
            continue;
        dynamic_array<EffectorContact2D>& contacts = effector->GetContacts();
        for (size_t i = 0; i < contacts.size(); ++i)
        {
            if (contacts[i].contact == contact)
            {
                // The last record fills the gap, so removal moves one element but does not keep
                // the list's order.
                contacts[i] = contacts.back();
                contacts.pop_back();
                // One record goes per side: an effector shared by both sides may hold two for this
                // contact, and the other pass takes the second.
                break;
            }
        }
    }
}

bool Effector2DGovernsFiltering(const Collider2D& colliderA, const Collider2D& colliderB)
{
    const Effector2D* const effectorA = EffectorOf(&colliderA);
    const Effector2D* const effectorB = EffectorOf(&colliderB);
    return (effectorA != nullptr && effectorA->GovernsFiltering()) ||
           (effectorB != nullptr && effectorB->GovernsFiltering());
}

bool Effector2DShouldCollide(const Collider2D& colliderA, const Collider2D& colliderB)
{
    if (!colliderA.GetEnabled() || !colliderB.GetEnabled())
        return false;
    return AcceptsCollider(colliderA, colliderB) && AcceptsCollider(colliderB, colliderA);
}
