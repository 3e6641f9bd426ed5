/*
 * Turns the solver's fixture contacts into collision and trigger messages for scripts. While the
 * world steps, BeginContact, EndContact and PreSolve update one record per collider pair in
 * m_Contacts. ReportContacts then advances the records' states, copies what has to be told into
 * m_Queue, sorts the copies and hands them to Deliver one at a time. Handlers may invalidate or
 * remove contacts during delivery, so those methods update both the map and the queue.
 * CreateCollision2DObject builds the script's view of a record from the receiver's side.
 */
#include "Runtime/Physics2D/Module/CollisionListener2D.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Physics2D/Components/Collider2D.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Runtime/Physics2D/Module/Effector2DHooks.h"
#include "Runtime/Physics2D/Module/Physics2DScriptingClasses.h"
#include "Runtime/Physics2D/Module/Physics2DSettings.h"
#include "Runtime/Physics2D/Module/Physics2DState.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverContact.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverShape.h"

namespace
{
constexpr size_t kInitialBuckets = 32;

Collider2D* const kDeletedCollider = reinterpret_cast<Collider2D*>(~uintptr_t(0));

// Puts the collider with the smaller instance ID first and a lone null second: IDs 40 and 12 give
// {12, 40} whichever way round they arrive. Lookups depend on this, since the key's equality
// compares the sides in order.
ColliderPair2D MakeKey(Collider2D* first, Collider2D* second)
{
    if (second != nullptr && (first == nullptr || second->GetInstanceID() < first->GetInstanceID()))
        return ColliderPair2D{second, first};
    return ColliderPair2D{first, second};
}

ColliderPair2D KeyOf(const SolverContact* contact)
{
    return MakeKey(contact->GetFixtureA()->GetOwner(), contact->GetFixtureB()->GetOwner());
}

bool IsActiveAndEnabled(const Collider2D* collider)
{
    return collider != nullptr && collider->IsActive() && collider->GetEnabled();
}

// The velocity of the body at the world point p.
SolverVec2 PointVelocity(const SolverBody& body, const SolverVec2& p)
{
    const SolverVec2& v = body.GetLinearVelocity();
    const float w = body.GetAngularVelocity();
    const SolverVec2& c = body.GetWorldCenter();
    // The spin adds its share: with w = 2 and p one unit to the right of the centre, the point's
    // upward velocity is 2 higher than the body's.
    return SolverVec2(v.x - w * (p.y - c.y), v.y + w * (p.x - c.x));
}

const SolverBody* BodyOrGround(const Rigidbody2D* rigidbody)
{
    if (rigidbody != nullptr && rigidbody->GetBody() != nullptr)
        return rigidbody->GetBody();
    return GetPhysics2DGroundBody();
}

// Opens or reopens a record with one touching fixture pair. With retouch it carries on as Stay and
// keeps enterReported; otherwise it starts as Enter with no enter reported. The opened number is
// left alone, so a reopened record keeps its place in the message order, and pointCount 0 hides
// the old manifold until the next PreSolve.
void Fill(ContactRecord2D& record, const ColliderPair2D& key, const SolverContact* contact, const bool retouch)
{
    record.rigidbodyA = key.colliderA != nullptr ? key.colliderA->GetAttachedRigidbody(false) : nullptr;
    record.rigidbodyB = key.colliderB != nullptr ? key.colliderB->GetAttachedRigidbody(false) : nullptr;
    record.colliderA = key.colliderA;
    record.colliderB = key.colliderB;
    record.touchCount = 1;
    record.sideA = 0;
    record.state = retouch ? kContactStateStay : kContactStateEnter;
    if (!retouch)
        record.enterReported = 0;
    record.isTrigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor() ? 1 : 0;
    record.enabled = contact->IsEnabled() ? 1 : 0;
    record.pointCount = 0;
    record.relativeVelocity = Vector2f(0.0f, 0.0f);
}

// Tells Deliver to leave out the remaining recipients once the record's state was set to None or
// Recreated and the settings ask for it. Without a settings object delivery carries on.
bool StopsCallbacks(const ContactRecord2D& record)
{
    const Physics2DSettings* const settings = GetPhysics2DSettingsPtr();
    return settings != nullptr && settings->GetChangeStopsCallbacks() &&
           (record.state == kContactStateNone || record.state == kContactStateRecreated);
}
} // namespace

size_t ColliderPair2DHash::operator()(const ColliderPair2D& pair) const
{
    // Instance IDs are hashed instead of addresses, so a pair's bucket does not depend on where
    // its colliders were allocated. Null and the deleted marker cannot be asked for an ID and use
    // their pointer bits.
    const uint32_t a = pair.colliderA != nullptr && pair.colliderA != kDeletedCollider
                           ? static_cast<uint32_t>(pair.colliderA->GetInstanceID())
                           : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pair.colliderA));
    const uint32_t b = pair.colliderB != nullptr && pair.colliderB != kDeletedCollider
                           ? static_cast<uint32_t>(pair.colliderB->GetInstanceID())
                           : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pair.colliderB));
    uint32_t h = (a + 0x7ED55D16u) + (a << 12);
    h = (h ^ 0xC761C23Cu) ^ (h >> 19) ^ b;
    h = (h + 0x165667B1u) + (h << 5);
    return (h + 0xD3A2646Cu) ^ (h << 9);
}

// Asking for 15 items gives 32 buckets, since the map stays at most half full; 16 would already
// give 64. dense_hash_map needs its empty key before the first insert and its deleted key before
// the first erase.
CollisionListener2D::CollisionListener2D() : m_Contacts(kInitialBuckets / 2 - 1), m_Queue(MemoryLabel::Physics2D)
{
    m_Contacts.set_empty_key(ColliderPair2D{nullptr, nullptr});
    m_Contacts.set_deleted_key(ColliderPair2D{kDeletedCollider, kDeletedCollider});
}

CollisionListener2D::~CollisionListener2D() = default;

void CollisionListener2D::BeginContact(SolverContact* const contact)
{
    Effector2DBeginContact(contact);
    const ColliderPair2D key = KeyOf(contact);
    const auto found = m_Contacts.find(key);
    if (found == m_Contacts.end())
    {
        ContactRecord2D record = {};
        Fill(record, key, contact, false);
        record.opened = m_NextOpened++;
        m_Contacts.insert(std::make_pair(key, record));
        return;
    }
    ContactRecord2D& record = found->second;
    record.enabled = contact->IsEnabled() ? 1 : 0;
    // Another fixture pair of the same two colliders only raises the count. With two pairs
    // touching, the first EndContact lowers it from 2 to 1 and the second closes the record.
    if (record.state == kContactStateEnter || record.state == kContactStateStay)
    {
        ++record.touchCount;
        return;
    }
    // From Recreated the record goes on as Stay, so rebuilding a collider's fixtures while it
    // touches something sends neither an exit nor another enter. From the other closed states it
    // starts again as Enter.
    Fill(record, key, contact, record.state == kContactStateRecreated);
}

void CollisionListener2D::EndContact(SolverContact* const contact)
{
    Effector2DEndContact(contact);
    const auto found = m_Contacts.find(KeyOf(contact));
    if (found == m_Contacts.end())
        return;
    ContactRecord2D& record = found->second;
    if (record.touchCount-- != 1)
        return;
    // With either collider missing, inactive or disabled, the record closes as None and sends no
    // exit. Otherwise a reported enter leads to Exit and an unreported one to EnterExit, so a
    // touch that begins and ends within one step still yields both messages. None and Recreated
    // stay as they are until BeginContact or ReportContacts handles them.
    if (IsActiveAndEnabled(record.colliderA) && IsActiveAndEnabled(record.colliderB))
    {
        if (record.state != kContactStateNone && record.state != kContactStateRecreated)
            record.state = record.enterReported != 0 ? kContactStateExit : kContactStateEnterExit;
    }
    else
    {
        record.state = kContactStateNone;
    }
}

void CollisionListener2D::PreSolve(SolverContact* const contact, const SolverManifold* const oldManifold)
{
    (void)oldManifold;
    Effector2DPreSolve(contact);
    const ColliderPair2D key = KeyOf(contact);
    const auto found = m_Contacts.find(key);
    if (found == m_Contacts.end())
        return;
    ContactRecord2D& record = found->second;
    record.enabled = contact->IsEnabled() ? 1 : 0;
    // A record that is closing keeps the manifold and velocity it last had, and its exit message
    // carries them.
    if (record.state != kContactStateEnter && record.state != kContactStateStay &&
        record.state != kContactStateRecreated)
        return;

    const SolverFixture* const fixtureA = contact->GetFixtureA();
    const SolverFixture* const fixtureB = contact->GetFixtureB();
    record.pointCount = contact->GetManifold()->pointCount;
    record.worldManifold.Initialize(contact->GetManifold(), fixtureA->GetBody()->GetTransform(),
                                    fixtureA->GetShape()->GetRadius(), fixtureB->GetBody()->GetTransform(),
                                    fixtureB->GetShape()->GetRadius());
    // The solver's normal runs from its first fixture to its second; the record's
    // from colliderA to colliderB.
    if (fixtureA->GetOwner() != key.colliderA)
        record.worldManifold.normal = -record.worldManifold.normal;

    // The bodies come from the record, not the fixtures, so they match sides A and B even when the
    // solver has the fixtures the other way round.
    const SolverBody* const bodyA = BodyOrGround(record.rigidbodyA);
    const SolverBody* const bodyB = BodyOrGround(record.rigidbodyB);
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    const SolverVec2& point = record.worldManifold.points[0];
    const SolverVec2 velocity = PointVelocity(*bodyB, point) - PointVelocity(*bodyA, point);
    record.relativeVelocity = Vector2f(velocity.x, velocity.y);
}

void CollisionListener2D::InvalidateColliderContacts(const Collider2D& collider, const ContactState2D state)
{
    for (auto& entry : m_Contacts)
    {
        if (entry.second.state != kContactStateNone &&
            (entry.first.colliderA == &collider || entry.first.colliderB == &collider))
            entry.second.state = state;
    }
    // The queue holds copies of the records, so changing the map does not reach them.
    DropQueued([&collider](const ContactRecord2D& queued)
               { return queued.colliderA == &collider || queued.colliderB == &collider; });
}

void CollisionListener2D::RemoveColliderContacts(const Collider2D& collider)
{
    for (auto entry = m_Contacts.begin(); entry != m_Contacts.end(); ++entry)
    {
        // Erasing marks the bucket with the deleted key and does not move or shrink the table, so
        // the loop can step on from the erased entry.
        if (entry->first.colliderA == &collider || entry->first.colliderB == &collider)
            m_Contacts.erase(entry);
    }
    DropQueued([&collider](const ContactRecord2D& queued)
               { return queued.colliderA == &collider || queued.colliderB == &collider; });
}

void CollisionListener2D::RemoveRigidbodyContacts(const Rigidbody2D& rigidbody)
{
    for (auto entry = m_Contacts.begin(); entry != m_Contacts.end(); ++entry)
    {
        // Compares the bodies stored when the record was last filled, so it is found even if a
        // collider has changed bodies since.
        if (entry->second.rigidbodyA == &rigidbody || entry->second.rigidbodyB == &rigidbody)
            m_Contacts.erase(entry);
    }
    DropQueued([&rigidbody](const ContactRecord2D& queued)
               { return queued.rigidbodyA == &rigidbody || queued.rigidbodyB == &rigidbody; });
}

const ContactRecord2D* CollisionListener2D::FindRecord(const Collider2D& first, const Collider2D& second) const
{
    // Callers may pass the colliders in either order. The returned pointer leads into the map,
    // where a later insert can move the records, so it must not be kept.
    const auto found = m_Contacts.find(MakeKey(const_cast<Collider2D*>(&first), const_cast<Collider2D*>(&second)));
    return found != m_Contacts.end() ? &found->second : nullptr;
}

// Settles the whole map before any message goes out, because handlers may change it while Deliver
// runs. A lasting touch gives Enter in its first report, Stay in later ones and Exit once it has
// ended.
void CollisionListener2D::ReportContacts()
{
    for (auto entry = m_Contacts.begin(); entry != m_Contacts.end(); ++entry)
    {
        ContactRecord2D& record = entry->second;
        switch (record.state)
        {
        case kContactStateNone:
            m_Contacts.erase(entry);
            break;
        case kContactStateEnter:
            record.enterReported = 1;
            m_Queue.push_back(record);
            record.state = kContactStateStay;
            break;
        case kContactStateStay:
            record.enterReported = 1;
            // A stay needs an awake Rigidbody2D on at least one side; a sleeping pair keeps its
            // record and can still send its exit later.
            if ((record.rigidbodyA != nullptr && !record.rigidbodyA->IsSleeping()) ||
                (record.rigidbodyB != nullptr && !record.rigidbodyB->IsSleeping()))
                m_Queue.push_back(record);
            break;
        case kContactStateExit:
            m_Queue.push_back(record);
            m_Contacts.erase(entry);
            break;
        case kContactStateEnterExit:
            // Queues two copies, one as Enter and one as Exit. Both have the same opened number,
            // so only a stable sort keeps the enter in front.
            record.state = kContactStateEnter;
            m_Queue.push_back(record);
            record.state = kContactStateExit;
            m_Queue.push_back(record);
            m_Contacts.erase(entry);
            break;
        case kContactStateRecreated:
            record.state = kContactStateExit;
            m_Queue.push_back(record);
            m_Contacts.erase(entry);
            break;
        default:
            break;
        }
    }
    // The map's order follows the colliders' instance IDs, which any object
    // made elsewhere shifts: the messages go out in the records' opening
    // order (an enter before its exit), so a step's outcome does not hang on
    // unrelated objects.
    std::stable_sort(m_Queue.begin(), m_Queue.end(),
                     [](const ContactRecord2D& a, const ContactRecord2D& b) { return a.opened < b.opened; });
    // Deliveries may drop queued records (their state becomes None) but never
    // add any: the queue does not move while a message is out.
    for (size_t i = 0; i < m_Queue.size(); ++i)
        Deliver(i);
    m_Queue.clear_dealloc();
}

void CollisionListener2D::Deliver(const size_t queueIndex)
{
    // Read before the first message, since a handler can change the record's state while later
    // recipients still have to get the same message.
    const int32_t kind = m_Queue[queueIndex].state;
    const bool trigger = m_Queue[queueIndex].isTrigger != 0;
    const MessageDefinition& message = trigger ? (kind == kContactStateEnter  ? kOnTriggerEnter2D
                                                  : kind == kContactStateExit ? kOnTriggerExit2D
                                                                              : kOnTriggerStay2D)
                                               : (kind == kContactStateEnter  ? kOnCollisionEnter2D
                                                  : kind == kContactStateExit ? kOnCollisionExit2D
                                                                              : kOnCollisionStay2D);

    // Turns 0 and 1 serve side A's body and collider, turns 2 and 3 side B's. The collider gets
    // its own turn only when it sits on a GameObject other than the body's; otherwise that
    // GameObject would be told twice.
    for (int turn = 0; turn < 4; ++turn)
    {
        ContactRecord2D& record = m_Queue[queueIndex];
        const bool onSideA = turn < 2;
        Rigidbody2D* const rigidbody = onSideA ? record.rigidbodyA : record.rigidbodyB;
        Collider2D* const collider = onSideA ? record.colliderA : record.colliderB;
        Deroz::Component* recipient = nullptr;
        if (turn % 2 == 0)
            recipient = rigidbody;
        else if (collider != nullptr &&
                 (rigidbody == nullptr || rigidbody->GetGameObjectPtr() != collider->GetGameObjectPtr()))
            recipient = collider;

        if (recipient != nullptr && recipient->GetGameObjectPtr() != nullptr)
        {
            MessageArgument argument = {};
            if (trigger)
            {
                argument.type = Collider2D::kClassID;
                argument.value.pointerValue = onSideA ? record.colliderB : record.colliderA;
            }
            else
            {
                // Both sides are sent this same record, so sideA is set again for each recipient
                // before CreateCollision2DObject can read it.
                record.sideA = onSideA ? 1 : 0;
                argument.type = kMessageArgumentCollision2D;
                argument.value.pointerValue = &record;
            }
            recipient->GetGameObjectPtr()->SendNativeMessage(message, argument);
        }
        if (turn < 3 && StopsCallbacks(m_Queue[queueIndex]))
            return;
    }
}

namespace
{
template <class T>
void WriteAt(void* const base, const int offset, const T& value)
{
    std::memcpy(static_cast<uint8_t*>(base) + offset, &value, sizeof(T));
}
} // namespace

System::Object* CollisionListener2D::CreateCollision2DObject(const ContactRecord2D& record)
{
    const Physics2DScriptingClasses& classes = GetPhysics2DScriptingClasses();
    if (classes.collision2D == nullptr)
        return nullptr;
    const ScriptingObject collision = ScriptingObjectNew(classes.collision2D);
    if (collision == nullptr)
        return nullptr;

    const bool sideA = record.sideA != 0;
    const ScriptingObject rigidbody = GetOrCreateScriptingWrapper(sideA ? record.rigidbodyB : record.rigidbodyA);
    const ScriptingObject collider = GetOrCreateScriptingWrapper(sideA ? record.colliderB : record.colliderA);
    const ScriptingObject ownCollider = GetOrCreateScriptingWrapper(sideA ? record.colliderA : record.colliderB);
    // The record's normal runs from A to B and its velocity is B's minus A's, which already suits
    // a receiver on side B. For one on side A both are negated: a normal of (1, 0) becomes (-1,
    // 0).
    const float sign = sideA ? -1.0f : 1.0f;

    ScriptingArray contacts = nullptr;
    if (classes.contactPoint2D != nullptr)
    {
        // The clamp keeps the loop within the manifold's points; a count of 0 gives an empty
        // array, not a null one.
        const int pointCount = std::clamp(record.pointCount, 0, static_cast<int>(kSolverMaxManifoldPoints));
        contacts = ScriptingArrayNew(classes.contactPoint2D, classes.contactElementSize, pointCount);
        const SolverWorldManifold& manifold = record.worldManifold;
        const Vector2f normal(manifold.normal.x * sign, manifold.normal.y * sign);
        for (int index = 0; contacts != nullptr && index < pointCount; ++index)
        {
            void* const element = ScriptingArrayElementPtr(contacts, index, classes.contactElementSize);
            WriteAt(element, classes.contactPointOffset, Vector2f(manifold.points[index].x, manifold.points[index].y));
            WriteAt(element, classes.contactNormalOffset, normal);
            WriteAt(element, classes.contactColliderOffset, collider);
            WriteAt(element, classes.contactOtherColliderOffset, ownCollider);
        }
    }

    WriteAt(collision, classes.collisionRigidbodyOffset, rigidbody);
    WriteAt(collision, classes.collisionColliderOffset, collider);
    WriteAt(collision, classes.collisionContactsOffset, contacts);
    WriteAt(collision, classes.collisionRelativeVelocityOffset,
            Vector2f(record.relativeVelocity.x * sign, record.relativeVelocity.y * sign));
    WriteAt(collision, classes.collisionEnabledOffset, record.enabled);
    return collision;
}

CollisionListener2D* GetCollisionListener2D()
{
    Physics2DState* const state = GetPhysics2DState();
    return state != nullptr ? state->listener : nullptr;
}
