/*
 * Sets up a small physics world for tests and keeps a journal of the messages its objects receive.
 * The fixture creates the time and physics managers, MakeBox adds game objects with a listener and
 * a box collider, and the Inject helpers queue pairs as if the kit had reported them. The
 * manager's FixedUpdate then delivers those pairs, and RecordMessage, the handler for all six
 * trigger and collision messages, writes down what arrives. The journal is static because the
 * handler has no fixture instance, so its content stays until ClearHeard is called.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/SceneObjectFixture.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsSDK.h"
#include "Runtime/Player/Time/TimeManager.h"

// The test-only concrete collider: a box of `size` (scaled by the transform),
// on a static actor of its own, or on one that `body` owns when set.
class TestBoxCollider : public Collider
{
public:
    static constexpr int32_t kClassID = 65;

    explicit TestBoxCollider(const MemoryLabel label) : Collider(label) {}
    int GetClassIDVirtual() const override { return kClassID; }

    // Can be called again at any time to replace the shape. Without a body the box gets an actor
    // of its own from CreateActorAndShape; with one it goes on a new static actor that carries the
    // body in userData.
    void CreateShape(Deroz::Component* ignoredBody) override
    {
        ReleaseShape();
        const Transform& transform = *static_cast<const Transform*>(GetGameObject().QueryTransform());
        const Vector3f scale = transform.GetLocalScale();
        // The kit takes half extents, hence the 0.5: a size of 1 at scale 2 gives 1 * 2 * 0.5 = 1
        // on that axis.
        const PhysicsKit::BoxGeometry box(
            PhysicsKit::Vec3{size.x * scale.x * 0.5f, size.y * scale.y * 0.5f, size.z * scale.z * 0.5f});
        if (body == nullptr)
        {
            CreateActorAndShape(box, ignoredBody);
            return;
        }
        bodyActor = GetPhysicsSDK()->CreateRigidStatic(PhysicsKit::Transform());
        bodyActor->userData = body;
        CreateKitShape(box, *bodyActor, 0, false);
        // The actor was created at the default pose, so it is placed here, before it joins the
        // scene.
        SetStaticActorPose();
        GetPhysicsScene()->AddActor(*bodyActor);
    }
    void OnScaleChanged() override { RebuildShape(); }
    // A scale change comes first because the scale is baked into the box's extents and needs a new
    // shape. A move or a turn alone keeps the shape and just updates the actor's pose. When both
    // happen at once, only the rebuild runs.
    void OnTransformChanged(const int32_t flags) override
    {
        Collider::OnTransformChanged(flags);
        if ((flags & kTransformScaleChanged) != 0)
            OnScaleChanged();
        else if ((flags & (kTransformPositionChanged | kTransformRotationChanged)) != 0)
            SetStaticActorPose();
    }
    const Object* GetSharedMeshForMessages() const override { return mesh; }

    // A body's actor outlives the shapes it loses: the test ends it.
    void ReleaseBodyActor()
    {
        if (bodyActor != nullptr)
            bodyActor->Release();
        // Clearing the pointer makes a second call harmless and keeps the released actor out of
        // reach.
        bodyActor = nullptr;
    }

    // Read only when a shape is created, so a test that changes it must call RebuildShape for the
    // change to count.
    Vector3f size = Vector3f(1.0f, 1.0f, 1.0f);
    // Takes effect at the next CreateShape as well. Setting it does not move a shape that already
    // exists.
    Deroz::Component* body = nullptr;
    // Stays null for a box without a body. Otherwise the test has to end it with ReleaseBodyActor,
    // after ReleaseShape.
    PhysicsKit::RigidStatic* bodyActor = nullptr;
    // Borrowed, not owned. It is what GetSharedMeshForMessages hands out, and null means that
    // there is no mesh to name.
    const Object* mesh = nullptr;
};

// A component that writes every physics message its game object gets into
// the journal: "<game object> <message> <other game object>".
using PhysicsListener = TestComponent<295>;
// A component that owns a collider's actor (TestBoxCollider::body) without
// being a rigid body: colliders never find it as their body.
using TestRigidbody = TestComponent<296>;

// Collider is registered before TestBoxCollider, which names it as its base class.
inline void RegisterPhysicsSceneClasses()
{
    GlobalGameManager::RegisterClassInfo();
    TimeManager::RegisterClassInfo();
    PhysicsManager::RegisterClassInfo();
    Collider::RegisterClassInfo();
    Object::RegisterClass(TestBoxCollider::kClassID, Collider::kClassID, "BoxCollider", sizeof(TestBoxCollider),
                          &ProduceObject<TestBoxCollider>, false);
    Object::RegisterClass(PhysicsListener::kClassID, Deroz::Component::kClassID, "PhysicsListener",
                          sizeof(PhysicsListener), &ProduceObject<PhysicsListener>, false);
    Object::RegisterClass(TestRigidbody::kClassID, Deroz::Component::kClassID, "TestBody", sizeof(TestRigidbody),
                          &ProduceObject<TestRigidbody>, false);
}

inline void InitializePhysicsSceneClasses()
{
    PhysicsManager::InitializeClass();
    Collider::InitializeClass();
}

class PhysicsSceneTest : public SceneObjectTest
{
protected:
    // The base set-up comes first, then each manager is created, reset and put in its context
    // slot. PostLoadSetup runs last, when both slots are filled.
    void SetUp() override
    {
        SceneObjectTest::SetUp();
        m_Time = Create<TimeManager>(TimeManager::kClassID);
        m_Time->Reset();
        SetManagerInContext(kTimeManager, m_Time);
        m_Manager = Create<PhysicsManager>(PhysicsManager::kClassID);
        m_Manager->Reset();
        SetManagerInContext(kPhysicsManager, m_Manager);
        m_Manager->PostLoadSetup(0);
    }

    void TearDown() override { SceneObjectTest::TearDown(); }

    void RegisterTestClasses() override
    {
        // CleanupClass is the counterpart of PhysicsManager::InitializeClass, which runs through
        // InitializePhysicsSceneClasses.
        RegisterClassCallbacks(0, &RegisterPhysicsSceneClasses, &InitializePhysicsSceneClasses, nullptr,
                               &PhysicsManager::CleanupClass);
    }

    void RegisterHandlers() override
    {
        for (const MessageDefinition* message : {&kOnTriggerEnter, &kOnTriggerExit, &kOnTriggerStay, &kOnCollisionEnter,
                                                 &kOnCollisionExit, &kOnCollisionStay})
        {
            // The third letter tells the two families apart: 'T' in "OnTriggerEnter", 'C' in
            // "OnCollisionEnter". Trigger messages carry the other collider, the rest a contact
            // record. RecordMessage relies on these types to cast the argument.
            const int32_t argument =
                message->name[2] == 'T' ? Collider::kClassID : static_cast<int32_t>(kMessageArgumentCollision);
            Deroz::GameObject::RegisterMessageHandler(PhysicsListener::kClassID, *message, &RecordMessage, argument);
        }
    }

    static inline std::vector<std::string> messages;
    // Grows with collision messages only, so its indices match those of messages only while no
    // trigger message is heard. The copies' firstPoint must not be followed after the step; use
    // heardContactPoints, which has the same indices.
    static inline std::vector<ContactRecord> heardContacts;
    // The points of each heard contact as its message saw them: the records'
    // point lists are freed once the step's reports are delivered.
    static inline std::vector<std::vector<Vector3f>> heardContactPoints;
    static inline std::vector<bool> destroyForbiddenWhileHeard;

    // Runs in the middle of delivery, once per receiver, so the order of the entries is the order
    // of delivery.
    static void RecordMessage(Object* receiver, const int32_t messageID, const MessageArgument& argument)
    {
        std::string entry =
            std::string(receiver->GetName()) + " " + Deroz::GameObject::GetMessageHandler().GetMessageName(messageID);
        if (argument.type == Collider::kClassID)
            entry += std::string(" ") + static_cast<Collider*>(argument.value.pointerValue)->GetName();
        if (argument.type == kMessageArgumentCollision)
        {
            const ContactRecord& record = *static_cast<const ContactRecord*>(argument.value.pointerValue);
            heardContacts.push_back(record);
            std::vector<Vector3f>& points = heardContactPoints.emplace_back();
            for (const ContactPointNode* node = record.firstPoint; node != nullptr; node = node->next)
                points.push_back(node->point);
            // A collision entry ends in the side of the receiver instead of the other object's
            // name.
            entry += record.receiverSideB ? " B" : " A";
        }
        // Sampled here because the ban holds during delivery and is over by the time a test gets
        // control back.
        destroyForbiddenWhileHeard.push_back(IsImmediateDestroyForbidden());
        messages.push_back(entry);
    }

    static void ClearHeard()
    {
        messages.clear();
        heardContacts.clear();
        heardContactPoints.clear();
        destroyForbiddenWhileHeard.clear();
    }

    // An active game object at the position with a listener and a box collider.
    TestBoxCollider& MakeBox(const char* name, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f),
                             const uint32_t supportedMessages = 0)
    {
        Deroz::GameObject* const gameObject = MakeGameObject(name, {PhysicsListener::kClassID});
        // Position and message flags are set before the collider is added, so its first shape
        // needs no later move.
        TransformOf(*gameObject).SetPosition(position);
        SetSupportedMessages(*gameObject, supportedMessages);
        Deroz::Component* const collider = FakeAddComponent(*gameObject, TestBoxCollider::kClassID);
        return *static_cast<TestBoxCollider*>(collider);
    }

    // The game object must have a PhysicsListener. Changing the listener's field is not enough:
    // UpdateSupportedMessages makes the game object take up the new flags.
    static void SetSupportedMessages(Deroz::GameObject& gameObject, const uint32_t supported)
    {
        static_cast<PhysicsListener*>(gameObject.QueryComponentExactClass(PhysicsListener::kClassID))
            ->supportedMessages = supported;
        gameObject.UpdateSupportedMessages();
    }

    // Matches anywhere in an entry, object names included, so a box called "Stay" would turn up in
    // a search for stays.
    static std::vector<std::string> Heard(const std::string& text)
    {
        std::vector<std::string> found;
        for (const std::string& entry : messages)
        {
            if (entry.find(text) != std::string::npos)
                found.push_back(entry);
        }
        return found;
    }

    // A snapshot of the current shapes and their actors. To report a shape as lost, take it before
    // the collider is disabled or rescaled. A collider without a shape gives null for both shape
    // and actor, and flags are left for the caller to set.
    static PhysicsKit::TriggerPair TriggerPairOf(const Collider& trigger, const Collider& other, const uint16_t status)
    {
        PhysicsKit::TriggerPair pair;
        pair.triggerShape = trigger.GetShape();
        pair.otherShape = other.GetShape();
        pair.triggerActor = pair.triggerShape != nullptr ? pair.triggerShape->GetActor() : nullptr;
        pair.otherActor = pair.otherShape != nullptr ? pair.otherShape->GetActor() : nullptr;
        pair.status = status;
        return pair;
    }

    static void InjectTrigger(const Collider& trigger, const Collider& other, const uint16_t status)
    {
        GetPhysicsScene()->InjectTriggerPair(TriggerPairOf(trigger, other, status));
    }

    // Both colliders need a shape, since their actors are read through it.
    static void InjectContact(const Collider& a, const Collider& b, const uint16_t events,
                              const std::vector<PhysicsKit::ContactPoint>& points = {})
    {
        PhysicsKit::ContactPairHeader header;
        header.actors[0] = a.GetShape()->GetActor();
        header.actors[1] = b.GetShape()->GetActor();
        PhysicsKit::ContactPair pair;
        pair.shapes[0] = a.GetShape();
        pair.shapes[1] = b.GetShape();
        pair.events = events;
        // The pair points into the caller's vector and holds no copy. The test that passes points
        // keeps its vector alive through FixedUpdate.
        pair.points = points.empty() ? nullptr : points.data();
        pair.pointCount = static_cast<uint32_t>(points.size());
        pair.flags = PhysicsKit::kContactHasImpulses;
        GetPhysicsScene()->InjectContactPair(header, pair);
    }

    TimeManager* m_Time = nullptr;
    PhysicsManager* m_Manager = nullptr;
};
