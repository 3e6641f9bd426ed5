#pragma once

#include <cstddef>
#include <cstdint>
#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Physics2D/Solver/SolverCollision.h"
#include "Runtime/Physics2D/Solver/SolverWorldCallbacks.h"

class Collider2D;
class Rigidbody2D;
namespace System
{
class Object;
} // namespace System

enum ContactState2D : int32_t
{
    kContactStateNone = 0,
    kContactStateEnter = 1,
    kContactStateExit = 2,
    kContactStateEnterExit = 3,
    kContactStateStay = 4,
    kContactStateRecreated = 5,
};

// The key of one collision: the collider with the smaller instance ID first.
struct ColliderPair2D
{
    Collider2D* colliderA;
    Collider2D* colliderB;

    bool operator==(const ColliderPair2D& other) const
    {
        return colliderA == other.colliderA && colliderB == other.colliderB;
    }
};

struct ColliderPair2DHash
{
    size_t operator()(const ColliderPair2D& pair) const;
};

// One collision between two colliders, however many fixtures touch. Also the
// parameter of the collision messages (sideA tells the receiver's side).
struct ContactRecord2D
{
    Rigidbody2D* rigidbodyA;
    Rigidbody2D* rigidbodyB;
    Collider2D* colliderA;
    Collider2D* colliderB;
    int32_t pointCount;
    int32_t touchCount;
    // Normal from colliderA towards colliderB.
    SolverWorldManifold worldManifold;
    // B's point velocity minus A's at the first contact point.
    Vector2f relativeVelocity;
    int32_t state;
    // When the record was opened: a step's messages go out in this order, the
    // order the world began the contacts, whatever the map's buckets hold.
    uint64_t opened;
    uint8_t sideA;
    uint8_t isTrigger;
    uint8_t enterReported;
    uint8_t enabled;
};

// The world's contact listener: folds fixture contacts into one record per
// collider pair while the world steps, then turns the records into the
// collision and trigger messages of the step. Main thread only.
class CollisionListener2D final : public SolverContactListener
{
public:
    CollisionListener2D();
    ~CollisionListener2D() override;
    CollisionListener2D(const CollisionListener2D&) = delete;
    CollisionListener2D& operator=(const CollisionListener2D&) = delete;

    void BeginContact(SolverContact* contact) override;
    void EndContact(SolverContact* contact) override;
    void PreSolve(SolverContact* contact, const SolverManifold* oldManifold) override;

    // Open records of the collider take the state (Recreated: its fixtures are
    // being rebuilt; None: dropped); queued ones are dropped.
    void InvalidateColliderContacts(const Collider2D& collider, ContactState2D state);
    // The records go without a message; queued ones are dropped.
    void RemoveColliderContacts(const Collider2D& collider);
    void RemoveRigidbodyContacts(const Rigidbody2D& rigidbody);
    // Delivers the step's enter, stay and exit messages.
    void ReportContacts();
    // The managed Collision2D of a record as its receiver sees it (sideA set:
    // the receiver is on A's side): the other body and collider, the normals
    // pointing towards the receiver, its velocity relative to the other's.
    // Null without the managed class.
    static System::Object* CreateCollision2DObject(const ContactRecord2D& record);

    // Null when the pair has no record.
    const ContactRecord2D* FindRecord(const Collider2D& first, const Collider2D& second) const;
    size_t GetRecordCount() const { return m_Contacts.size(); }
    size_t GetBucketCount() const { return m_Contacts.bucket_count(); }

private:
    using ContactMap =
        google::dense_hash_map<ColliderPair2D, ContactRecord2D, ColliderPair2DHash, std::equal_to<ColliderPair2D>,
                               STLLabelAllocator<std::pair<const ColliderPair2D, ContactRecord2D>, MemoryLabel::STL>>;

    void Deliver(size_t queueIndex);
    // Queued records the predicate names are not delivered (state None).
    template <class Predicate>
    void DropQueued(Predicate names)
    {
        for (ContactRecord2D& queued : m_Queue)
        {
            if (names(queued))
                queued.state = kContactStateNone;
        }
    }

    ContactMap m_Contacts;
    dynamic_array<ContactRecord2D> m_Queue;
    uint64_t m_NextOpened = 0;
};

// The listener of the 2D physics record; null without one.
CollisionListener2D* GetCollisionListener2D();
