/*
 * Simulation events arrive while the step's results are fetched and are stored as trigger, contact
 * and joint records, then DeliverReports turns the trigger and contact records into native
 * messages. Trigger pairs that touch live on in two maps: one holds pairs that get a stay message
 * on each delivery, the other holds pairs nobody listened to when they began. Map entries are not
 * erased while events or messages are handled. They are flagged retired and their keys queued, and
 * EraseRetiredStays later removes them, so a walk over a map stays valid while handlers change the
 * pairs.
 */
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsKitConversions.h"
#include "Runtime/Physics/PhysicsManager.h"

// The kit's simulation events, recorded during the fetch, and their delivery
// as native messages once the step is over.

namespace
{
MessageArgument ColliderArgument(Collider& collider)
{
    // The argument carries the collider's address, not a copy, so the collider must outlive the
    // send.
    MessageArgument argument = {};
    argument.type = Collider::kClassID;
    argument.value.pointerValue = &collider;
    return argument;
}

MessageArgument ContactArgument(ContactRecord& record)
{
    // Points at the record inside m_ContactRecords. Its point nodes are freed at the end of the
    // delivery, so a receiver must take what it needs during the message.
    MessageArgument argument = {};
    argument.type = kMessageArgumentCollision;
    argument.value.pointerValue = &record;
    return argument;
}

Deroz::Component& BodyOrCollider(Collider& collider)
{
    // Messages go to the attached body when there is one; a collider without a body stands in for
    // itself.
    Deroz::Component* const body = collider.GetAttachedBody();
    return body != nullptr ? *body : static_cast<Deroz::Component&>(collider);
}

bool HandlesTriggerStay(const Deroz::Component& component)
{
    // A component without a game object counts as not listening. Otherwise bit 512 of the object's
    // mask decides.
    const Deroz::GameObject* const gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr && (gameObject->GetSupportedMessages() & kSupportedMessageTriggerStay) != 0;
}

} // namespace

// Marks the entry instead of erasing it, which keeps map iterators valid. A missing or already
// retired entry returns false and leaves found untouched, so one retirement queues one key and a
// second report of the same pair has no effect.
bool PhysicsManager::RetireEntry(TriggerStayMap& map, dynamic_array<TriggerStayKey>& removals,
                                 const TriggerStayKey& key, TriggerStayEntry* found)
{
    const TriggerStayMap::iterator entry = map.find(key);
    if (entry == map.end() || entry->second.retired)
        return false;
    // Copied out so that the caller can still learn the colliders when the shapes' own pointers
    // can no longer be used.
    if (found != nullptr)
        *found = entry->second;
    entry->second.retired = true;
    removals.push_back(key);
    return true;
}

void PhysicsManager::OnConstraintBreak(PhysicsKit::ConstraintInfo* constraints, const uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index)
    {
        // The external reference is read as the joint's instance ID. Zero and IDs without an
        // available object are dropped.
        const int32_t jointID = static_cast<int32_t>(constraints[index].externalReference);
        if (jointID != 0 && Object::IsObjectAvailable(jointID))
            m_BrokenJoints.push_back(jointID);
    }
}

void PhysicsManager::OnWake(PhysicsKit::Actor**, uint32_t)
{
}

void PhysicsManager::OnSleep(PhysicsKit::Actor**, uint32_t)
{
}

void PhysicsManager::OnTrigger(PhysicsKit::TriggerPair* pairs, const uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index)
    {
        const PhysicsKit::TriggerPair& pair = pairs[index];
        TriggerRecord record;
        record.status = pair.status;
        // Either flag is enough: with one shape gone, the pair is resolved through the maps and
        // not through userData.
        const uint8_t removed = PhysicsKit::kTriggerRemovedShapeTrigger | PhysicsKit::kTriggerRemovedShapeOther;
        if ((pair.flags & removed) != 0)
        {
            // A removed shape's own pointer is stale: the pair's colliders are
            // the ones remembered under its key.
            const TriggerStayKey key = MakeTriggerStayKey(pair.triggerShape, pair.otherShape);
            TriggerStayEntry entry;
            // Both maps are tried, because AddTriggerStaysOf copies a pair and leaves the
            // original, so it may be live in both. Retiring just one would leave the other copy
            // alive.
            bool known = false;
            if (RetireEntry(m_StaysReported, m_StaysReportedRemovals, key, &entry))
            {
                record.trigger = entry.trigger;
                record.other = entry.other;
                known = true;
            }
            if (RetireEntry(m_StaysTracked, m_StaysTrackedRemovals, key, &entry))
            {
                record.trigger = entry.trigger;
                record.other = entry.other;
                known = true;
            }
            // A pair with no live entry was not tracked or has already been retired, so there are
            // no colliders to name and no record is made.
            if (!known)
                continue;
        }
        else
        {
            record.trigger = static_cast<Collider*>(pair.triggerShape->userData);
            record.other = static_cast<Collider*>(pair.otherShape->userData);
        }
        m_TriggerRecords.push_back(record);
    }
}

void PhysicsManager::OnContact(const PhysicsKit::ContactPairHeader& header, const PhysicsKit::ContactPair* pairs,
                               const uint32_t count)
{
    // With an actor removed, its userData must not be read, so the whole header is dropped, pairs
    // included.
    if ((header.flags & (PhysicsKit::kHeaderRemovedActor0 | PhysicsKit::kHeaderRemovedActor1)) != 0)
        return;
    Deroz::Component* const bodyA =
        header.actors[0] != nullptr ? static_cast<Deroz::Component*>(header.actors[0]->userData) : nullptr;
    Deroz::Component* const bodyB =
        header.actors[1] != nullptr ? static_cast<Deroz::Component*>(header.actors[1]->userData) : nullptr;
    for (uint32_t index = 0; index < count; ++index)
    {
        const PhysicsKit::ContactPair& pair = pairs[index];
        if ((pair.flags & (PhysicsKit::kContactRemovedShape0 | PhysicsKit::kContactRemovedShape1)) != 0)
            continue;
        // The reference stays valid through this pass because the list does not grow again until
        // the next pair. Assigning a fresh record sets the point list to null and its count to 0,
        // which the linking below relies on.
        ContactRecord& record = m_ContactRecords.push_back();
        record = ContactRecord();
        record.bodyA = bodyA;
        record.bodyB = bodyB;
        record.colliderA = static_cast<Collider*>(pair.shapes[0]->userData);
        record.colliderB = static_cast<Collider*>(pair.shapes[1]->userData);
        record.events = pair.events;
        record.totalImpulse = Vector3f(0.0f, 0.0f, 0.0f);
        const bool hasImpulses = (pair.flags & PhysicsKit::kContactHasImpulses) != 0;
        // Caps the copied points at 16: a pair with 20 points keeps the first 16, and totalImpulse
        // then sums just those.
        const uint32_t recorded = pair.pointCount < static_cast<uint32_t>(kMaxRecordedContactPoints)
                                      ? pair.pointCount
                                      : static_cast<uint32_t>(kMaxRecordedContactPoints);
        for (uint32_t point = 0; point < recorded; ++point)
        {
            const PhysicsKit::ContactPoint& source = pair.points[point];
            // The record owns its nodes through raw pointers, so clearing the list alone would
            // leak them; FreeContactRecords must do it.
            ContactPointNode* const node = NewWithLabel<ContactPointNode>(MemoryLabel::Physics);
            node->colliderA = record.colliderA;
            node->colliderB = record.colliderB;
            node->point = FromKit(source.position);
            node->normal = FromKit(source.normal);
            // Appends at the tail, keeping the kit's point order. The first node has no
            // predecessor and becomes firstPoint.
            node->previous = record.lastPoint;
            if (record.lastPoint != nullptr)
                record.lastPoint->next = node;
            else
                record.firstPoint = node;
            record.lastPoint = node;
            ++record.pointCount;
            // Sums normal times impulse: two points with normal (0, 1, 0) and impulses 2 and 3
            // give (0, 5, 0). Without the flag the total stays zero.
            if (hasImpulses)
                record.totalImpulse += node->normal * source.impulse;
        }
        // Only dynamic actors move, and the kit's actors here are all static.
        record.relativeVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    }
}

void PhysicsManager::FreeContactRecords()
{
    for (ContactRecord& record : m_ContactRecords)
    {
        ContactPointNode* node = record.firstPoint;
        while (node != nullptr)
        {
            // Read before the node is deleted, since the link lives inside it.
            ContactPointNode* const next = node->next;
            DeleteWithLabel(node, MemoryLabel::Physics);
            node = next;
        }
    }
    m_ContactRecords.clear();
}

void PhysicsManager::DeliverReports()
{
    // The previous setting is restored at the end, so a caller that had already forbidden
    // immediate destruction keeps it forbidden. It is set for the whole delivery because the
    // records and maps hold raw pointers to components while handlers run.
    const bool wasForbidden = IsImmediateDestroyForbidden();
    SetImmediateDestroyForbidden(true);
    // Records go before stays: a pair that begins touching in this step enters the map first and
    // gets its enter message and then a stay in the same delivery, while a pair that ended is
    // retired and gets no stay.
    DeliverTriggerRecords();
    DeliverTriggerStays();
    DeliverContactRecords();
    DeliverBrokenJoints();
    SetImmediateDestroyForbidden(wasForbidden);
}

// Sends two to four messages, each naming the opposite collider. Example: a trigger on a child
// object of a body, touching a plain collider without a body, gives three: to the trigger, to the
// other collider and to the trigger's body.
void PhysicsManager::SendTriggerMessage(Collider& trigger, Collider& other, const MessageDefinition& message)
{
    // Both receivers are resolved before the first send, so a handler that changes an attachment
    // does not redirect the later ones.
    Deroz::Component& triggerBody = BodyOrCollider(trigger);
    Deroz::Component& otherBody = BodyOrCollider(other);
    trigger.SendNativeMessage(message, ColliderArgument(other));
    otherBody.SendNativeMessage(message, ColliderArgument(trigger));
    // When the body sits on another game object, the other collider hears the message itself just
    // if it is a trigger too. On the same object a second send would repeat the first.
    if (otherBody.GetGameObjectPtr() != other.GetGameObjectPtr() && other.GetIsTrigger())
        other.SendNativeMessage(message, ColliderArgument(trigger));
    if (triggerBody.GetGameObjectPtr() != trigger.GetGameObjectPtr())
        triggerBody.SendNativeMessage(message, ColliderArgument(other));
}

void PhysicsManager::DeliverTriggerRecords()
{
    // Scripts may queue no records while they run: the list is only read here.
    for (size_t index = 0; index < m_TriggerRecords.size(); ++index)
    {
        const TriggerRecord record = m_TriggerRecords[index];
        // A collider may have lost its shape since the fetch; no key can then be made and the
        // record is skipped without a message.
        if (record.trigger == nullptr || record.other == nullptr || record.trigger->GetShape() == nullptr ||
            record.other->GetShape() == nullptr)
            continue;
        const TriggerStayKey key = MakeTriggerStayKey(record.trigger->GetShape(), record.other->GetShape());
        const MessageDefinition* message = nullptr;
        if (record.status == PhysicsKit::kPairNotifyTouchLost)
        {
            message = &kOnTriggerExit;
            // The pair may be in either map or in both, so both are tried; a pair already retired
            // is left as it is.
            RetireEntry(m_StaysReported, m_StaysReportedRemovals, key, nullptr);
            RetireEntry(m_StaysTracked, m_StaysTrackedRemovals, key, nullptr);
        }
        else if (record.status == PhysicsKit::kPairNotifyTouchFound)
        {
            message = &kOnTriggerEnter;
            // One listener among the two colliders and their bodies is enough to report stays.
            // Otherwise the pair is merely tracked, so that AddTriggerStaysOf can promote it
            // later.
            const bool reportStays = HandlesTriggerStay(*record.trigger) || HandlesTriggerStay(*record.other) ||
                                     HandlesTriggerStay(BodyOrCollider(*record.other)) ||
                                     HandlesTriggerStay(BodyOrCollider(*record.trigger));
            // Creates the entry or revives a retired one. A revived key may still be in the
            // removal list, but clearing the flag makes EraseRetiredStays pass over it.
            TriggerStayEntry& entry = (reportStays ? m_StaysReported : m_StaysTracked)[key];
            entry.retired = false;
            entry.trigger = record.trigger;
            entry.other = record.other;
        }
        // A status other than found or lost sends nothing.
        if (message != nullptr)
            SendTriggerMessage(*record.trigger, *record.other, *message);
    }
    m_TriggerRecords.clear();
}

void PhysicsManager::DeliverTriggerStays()
{
    // Handlers may add or retire pairs during this walk: std::map iterators survive insertion, and
    // retiring just sets a flag. Erasing the current entry here would break the loop.
    for (TriggerStayMap::iterator entry = m_StaysReported.begin(); entry != m_StaysReported.end(); ++entry)
    {
        if (entry->second.retired)
            continue;
        Collider* const trigger = entry->second.trigger;
        Collider* const other = entry->second.other;
        // The key is rebuilt from the present shapes and compared with the stored one. If a
        // collider got a new shape, the serial differs even at the same address, so the old pair
        // is retired without a stay.
        const bool current = trigger->GetShape() != nullptr && other->GetShape() != nullptr &&
                             MakeTriggerStayKey(trigger->GetShape(), other->GetShape()) == entry->first;
        if (!current)
        {
            entry->second.retired = true;
            m_StaysReportedRemovals.push_back(entry->first);
            continue;
        }
        SendTriggerMessage(*trigger, *other, kOnTriggerStay);
    }
}

void PhysicsManager::DeliverContactRecords()
{
    // Sets the message order within one record: enter, exit, stay. Events 12 (4 + 8) send enter
    // and then stay; events 20 (4 + 16) send enter and then exit. The two arrays must keep
    // matching positions.
    static const int32_t kEventOrder[] = {PhysicsKit::kPairNotifyTouchFound, PhysicsKit::kPairNotifyTouchLost,
                                          PhysicsKit::kPairNotifyTouchPersists};
    const MessageDefinition* const messages[] = {&kOnCollisionEnter, &kOnCollisionExit, &kOnCollisionStay};
    for (ContactRecord& record : m_ContactRecords)
    {
        for (int index = 0; index < 3; ++index)
        {
            if ((record.events & kEventOrder[index]) == 0)
                continue;
            // Falls back to the collider when its actor had no component, so static colliders hear
            // collisions too.
            Deroz::Component* const receiverA =
                record.bodyA != nullptr ? record.bodyA : static_cast<Deroz::Component*>(record.colliderA);
            Deroz::Component* const receiverB =
                record.bodyB != nullptr ? record.bodyB : static_cast<Deroz::Component*>(record.colliderB);
            // Both sides share one record, so the flag must be set just before each send for the
            // receiver to read the pair from its own side.
            record.receiverSideB = false;
            if (receiverA != nullptr)
                receiverA->SendNativeMessage(*messages[index], ContactArgument(record));
            record.receiverSideB = true;
            if (receiverB != nullptr)
                receiverB->SendNativeMessage(*messages[index], ContactArgument(record));
        }
    }
    // Must come after the loop, since the messages point at these records and their nodes.
    FreeContactRecords();
}

void PhysicsManager::DeliverBrokenJoints()
{
    // Joints are components of the body classes, which this engine does not
    // register; a joint that broke has nothing here to tell.
    m_BrokenJoints.clear();
}

// Must not run while either map is being walked, because it erases entries.
void PhysicsManager::EraseRetiredStays()
{
    const auto erase = [](TriggerStayMap& map, dynamic_array<TriggerStayKey>& removals)
    {
        for (const TriggerStayKey& key : removals)
        {
            const TriggerStayMap::iterator entry = map.find(key);
            // A key can be queued twice, or its pair can have begun again since. The lookup
            // ignores a key already erased, and the flag keeps a revived pair.
            if (entry != map.end() && entry->second.retired)
                map.erase(entry);
        }
        removals.clear();
    };
    erase(m_StaysReported, m_StaysReportedRemovals);
    erase(m_StaysTracked, m_StaysTrackedRemovals);
}

// Copies the collider's live tracked pairs into the reported map, so they get stays from then on.
// The tracked entries remain. Inserting is possible during the loop because it goes into the other
// map.
void PhysicsManager::AddTriggerStaysOf(const Collider& collider)
{
    for (const auto& [key, entry] : m_StaysTracked)
    {
        if (entry.retired || (entry.trigger != &collider && entry.other != &collider))
            continue;
        if (entry.trigger == nullptr || entry.other == nullptr || entry.trigger->GetShape() == nullptr ||
            entry.other->GetShape() == nullptr)
            continue;
        TriggerStayEntry& reported =
            m_StaysReported[MakeTriggerStayKey(entry.trigger->GetShape(), entry.other->GetShape())];
        reported.retired = false;
        reported.trigger = entry.trigger;
        reported.other = entry.other;
    }
}

// Searches both maps in full, since keys hold shapes and not colliders. No exit message is sent,
// and a later removed-shape report for such a pair finds no live entry and is dropped.
void PhysicsManager::RetirePairsOf(const Collider& collider)
{
    const auto retire = [&collider](TriggerStayMap& map, dynamic_array<TriggerStayKey>& removals)
    {
        for (auto& [key, entry] : map)
        {
            if (entry.retired || (entry.trigger != &collider && entry.other != &collider))
                continue;
            entry.retired = true;
            removals.push_back(key);
        }
    };
    retire(m_StaysTracked, m_StaysTrackedRemovals);
    retire(m_StaysReported, m_StaysReportedRemovals);
}

// Forgets the pairs without exit messages. The removal lists go with the maps, as their keys refer
// to entries that no longer exist.
void PhysicsManager::ClearTriggerStays()
{
    m_StaysReported.clear();
    m_StaysReportedRemovals.clear();
    m_StaysTracked.clear();
    m_StaysTrackedRemovals.clear();
}
