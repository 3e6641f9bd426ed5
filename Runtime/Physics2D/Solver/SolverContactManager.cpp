/*
 * Keeps the list of contacts in step with the broad phase. UpdatePairs hands candidate pairs to
 * AddPair, which drops those of one body, those already in contact and those the filters refuse,
 * then links a new contact into three lists: the manager's own and one per body. Collide walks the
 * manager's list, destroying contacts that fail a requested filter test or whose boxes no longer
 * overlap and updating the others that have a moving body. Destroy undoes each link made by
 * AddPair, so both must change together.
 */
#include "Runtime/Physics2D/Solver/SolverContactManager.h"

#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverContact.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverWorldCallbacks.h"

namespace
{
// A static body never counts as moving, even if it is awake, so an awake static body alone does
// not keep a contact updating.
bool IsMoving(const SolverBody* body)
{
    return body->IsAwake() && body->GetType() != kSolverStaticBody;
}

// Pushes the edge at the front of the body's list in constant time. Each contact owns two such
// edges, one per body, each naming the body across.
void LinkEdge(SolverContactEdge* edge, SolverContact* contact, SolverBody* body, SolverBody* other)
{
    edge->contact = contact;
    edge->other = other;
    edge->prev = nullptr;
    edge->next = body->m_ContactList;
    if (body->m_ContactList != nullptr)
        body->m_ContactList->prev = edge;
    body->m_ContactList = edge;
}

void UnlinkEdge(SolverContactEdge* edge, SolverBody* body)
{
    if (edge->prev != nullptr)
        edge->prev->next = edge->next;
    if (edge->next != nullptr)
        edge->next->prev = edge->prev;
    // The first edge has no predecessor, so the head must move on to its successor; the edge's own
    // pointers stay as they were.
    if (edge == body->m_ContactList)
        body->m_ContactList = edge->next;
}
} // namespace

SolverContactManager::SolverContactManager()
    : m_ContactList(nullptr), m_ContactCount(0), m_SensorContactCount(0),
      m_ContactFilter(GetDefaultSolverContactFilter()), m_ContactListener(GetDefaultSolverContactListener()),
      m_Allocator(nullptr)
{
}

void SolverContactManager::AddPair(void* proxyUserDataA, void* proxyUserDataB)
{
    const SolverFixtureProxy* const proxyA = static_cast<const SolverFixtureProxy*>(proxyUserDataA);
    const SolverFixtureProxy* const proxyB = static_cast<const SolverFixtureProxy*>(proxyUserDataB);

    SolverFixture* fixtureA = proxyA->fixture;
    SolverFixture* fixtureB = proxyB->fixture;
    const int32_t indexA = proxyA->childIndex;
    const int32_t indexB = proxyB->childIndex;
    SolverBody* bodyA = fixtureA->GetBody();
    SolverBody* bodyB = fixtureB->GetBody();

    if (bodyA == bodyB)
        return;

    // An existing contact for the same two children, in either order.
    for (const SolverContactEdge* edge = bodyB->GetContactList(); edge != nullptr; edge = edge->next)
    {
        if (edge->other != bodyA)
            continue;
        const SolverContact* const contact = edge->contact;
        const SolverFixture* const fA = contact->GetFixtureA();
        const SolverFixture* const fB = contact->GetFixtureB();
        const int32_t iA = contact->GetChildIndexA();
        const int32_t iB = contact->GetChildIndexB();
        // A contact of child 0 of F with child 3 of G blocks both (F 0, G 3) and (G 3, F 0), while
        // (F 1, G 3) still gets its own.
        if (fA == fixtureA && fB == fixtureB && iA == indexA && iB == indexB)
            return;
        if (fA == fixtureB && fB == fixtureA && iA == indexB && iB == indexA)
            return;
    }

    if (!bodyB->ShouldCollide(bodyA))
        return;
    if (m_ContactFilter != nullptr && !m_ContactFilter->ShouldCollide(fixtureA, fixtureB))
        return;

    SolverContact* const contact = SolverContact::Create(fixtureA, indexA, fixtureB, indexB, m_Allocator);
    // Nothing is linked or counted yet, so returning here leaves the lists and counts unchanged.
    if (contact == nullptr)
        return;

    // Creation may have swapped the fixtures.
    fixtureA = contact->GetFixtureA();
    fixtureB = contact->GetFixtureB();
    // The bodies are read again too, so that m_NodeA goes on the list of fixture A's body, where
    // Destroy looks for it.
    bodyA = fixtureA->GetBody();
    bodyB = fixtureB->GetBody();

    contact->m_Prev = nullptr;
    contact->m_Next = m_ContactList;
    if (m_ContactList != nullptr)
        m_ContactList->m_Prev = contact;
    m_ContactList = contact;

    LinkEdge(&contact->m_NodeA, contact, bodyA, bodyB);
    LinkEdge(&contact->m_NodeB, contact, bodyB, bodyA);

    // Only a pair without sensors wakes its bodies; a sensor overlap leaves sleeping bodies
    // asleep.
    if (!fixtureA->IsSensor() && !fixtureB->IsSensor())
    {
        bodyA->SetAwake(true);
        bodyB->SetAwake(true);
    }
    else
    {
        ++m_SensorContactCount;
    }
    ++m_ContactCount;
}

void SolverContactManager::FindNewContacts()
{
    m_BroadPhase.UpdatePairs(this);
}

void SolverContactManager::Destroy(SolverContact* contact)
{
    SolverBody* const bodyA = contact->GetFixtureA()->GetBody();
    SolverBody* const bodyB = contact->GetFixtureB()->GetBody();
    if (contact->IsSensor())
        --m_SensorContactCount;

    // The listener hears of the end while the contact is still linked and alive.
    if (m_ContactListener != nullptr && contact->IsTouching())
        m_ContactListener->EndContact(contact);

    if (contact->m_Prev != nullptr)
        contact->m_Prev->m_Next = contact->m_Next;
    if (contact->m_Next != nullptr)
        contact->m_Next->m_Prev = contact->m_Prev;
    if (contact == m_ContactList)
        m_ContactList = contact->m_Next;

    UnlinkEdge(&contact->m_NodeA, bodyA);
    UnlinkEdge(&contact->m_NodeB, bodyB);

    SolverContact::Destroy(contact, m_Allocator);
    --m_ContactCount;
}

void SolverContactManager::Collide()
{
    SolverContact* contact = m_ContactList;
    while (contact != nullptr)
    {
        SolverFixture* const fixtureA = contact->GetFixtureA();
        SolverFixture* const fixtureB = contact->GetFixtureB();
        SolverBody* const bodyA = fixtureA->GetBody();
        SolverBody* const bodyB = fixtureB->GetBody();
        // The step's island search, which follows, starts from clear flags.
        contact->m_Flags &= ~static_cast<uint32_t>(SolverContact::kIslandFlag);

        // Only flagged contacts are filtered again; passing clears the flag, so the test is not
        // repeated on each step.
        if ((contact->m_Flags & SolverContact::kFilterFlag) != 0)
        {
            if (!bodyB->ShouldCollide(bodyA) ||
                (m_ContactFilter != nullptr && !m_ContactFilter->ShouldCollide(fixtureA, fixtureB)))
            {
                // The successor is read before Destroy releases the contact that holds it.
                SolverContact* const doomed = contact;
                contact = contact->GetNext();
                Destroy(doomed);
                continue;
            }
            contact->m_Flags &= ~static_cast<uint32_t>(SolverContact::kFilterFlag);
        }

        // Sleeping pairs keep their state.
        if (!IsMoving(bodyA) && !IsMoving(bodyB))
        {
            contact = contact->GetNext();
            continue;
        }

        const int32_t proxyIdA = fixtureA->GetProxy(contact->GetChildIndexA()).proxyId;
        const int32_t proxyIdB = fixtureB->GetProxy(contact->GetChildIndexB()).proxyId;
        if (!m_BroadPhase.TestOverlap(proxyIdA, proxyIdB))
        {
            SolverContact* const doomed = contact;
            contact = contact->GetNext();
            Destroy(doomed);
            continue;
        }

        contact->Update(m_ContactListener);
        contact = contact->GetNext();
    }
}
