/*
 * Checks how the contact and trigger pairs that the kit reports turn into messages, in which order
 * and for which game objects. The tests inject pairs into the scene by hand, call FixedUpdate to
 * deliver them, and read the journal that the fixture's RecordMessage fills. Making boxes and
 * injecting pairs is kept apart from delivery, so ClearHeard can run just before the step whose
 * messages are compared. The manager's tracked and reported stays show what it remembers between
 * steps.
 */
#include <gtest/gtest.h>

#include "Tests/Runtime/Physics/PhysicsSceneFixture.h"

namespace
{
using PhysicsReportsTests = PhysicsSceneTest;

using Messages = std::vector<std::string>;

TEST_F(PhysicsReportsTests, ATouchFoundAndLostInOneStepEntersBeforeItExits)
{
    TestBoxCollider& a = MakeBox("A");
    TestBoxCollider& b = MakeBox("B");
    ClearHeard();
    // One pair with three events gives six messages, grouped by kind: both sides hear the enter,
    // then the exit, then the stay.
    InjectContact(a, b,
                  PhysicsKit::kPairNotifyTouchFound | PhysicsKit::kPairNotifyTouchLost |
                      PhysicsKit::kPairNotifyTouchPersists);
    m_Manager->FixedUpdate();
    // The last letter is the receiver's side of the pair, taken from receiverSideB. It matches the
    // box names only because A was injected as the first collider.
    EXPECT_EQ(messages, (Messages{"A OnCollisionEnter A", "B OnCollisionEnter B", "A OnCollisionExit A",
                                  "B OnCollisionExit B", "A OnCollisionStay A", "B OnCollisionStay B"}));
    ASSERT_EQ(heardContacts.size(), 6u);
    EXPECT_EQ(heardContacts[0].colliderA, &a);
    EXPECT_EQ(heardContacts[0].colliderB, &b);
    EXPECT_EQ(heardContacts[0].bodyA, nullptr);
    // The manager's records are gone after the step, which is why the checks above use the
    // journal's copies.
    EXPECT_TRUE(m_Manager->GetContactRecords().empty());
}

TEST_F(PhysicsReportsTests, AtMostSixteenPointsAreRecorded)
{
    TestBoxCollider& a = MakeBox("A");
    TestBoxCollider& b = MakeBox("B");
    // Every point pushes with impulse 1 along +y, so the total shows how many were counted: 16 if
    // capped, 20 if not.
    std::vector<PhysicsKit::ContactPoint> points(20);
    for (size_t index = 0; index < points.size(); ++index)
    {
        points[index].position = PhysicsKit::Vec3{static_cast<float>(index), 0.0f, 0.0f};
        points[index].normal = PhysicsKit::Vec3{0.0f, 1.0f, 0.0f};
        points[index].impulse = 1.0f;
    }
    ClearHeard();
    InjectContact(a, b, PhysicsKit::kPairNotifyTouchFound, points);
    m_Manager->FixedUpdate();
    ASSERT_EQ(heardContacts.size(), 2u);
    const ContactRecord& record = heardContacts[0];
    EXPECT_EQ(record.pointCount, 16);
    EXPECT_EQ(record.totalImpulse, Vector3f(0.0f, 16.0f, 0.0f));
    const std::vector<Vector3f>& walked = heardContactPoints[0];
    ASSERT_EQ(walked.size(), 16u);
    // x holds the index of the injected point, so this proves that the first sixteen were kept, in
    // their order.
    for (size_t index = 0; index < walked.size(); ++index)
        EXPECT_FLOAT_EQ(walked[index].x, static_cast<float>(index));
}

TEST_F(PhysicsReportsTests, StaysStartTheStepAfterAStayScriptAppears)
{
    TestBoxCollider& trigger = MakeBox("Trigger");
    trigger.SetIsTrigger(true);
    TestBoxCollider& other = MakeBox("Other");
    ClearHeard();
    // The pair is reported as found just once. The second step gets no new pair and must not
    // repeat the enter.
    InjectTrigger(trigger, other, PhysicsKit::kPairNotifyTouchFound);
    m_Manager->FixedUpdate();
    m_Manager->FixedUpdate();
    EXPECT_EQ(messages, (Messages{"Trigger OnTriggerEnter Other", "Other OnTriggerEnter Trigger"}));
    // The pair is remembered although neither listener wants stays yet; otherwise a stay script
    // added later would have nothing to start from.
    EXPECT_EQ(m_Manager->GetTrackedStays().size(), 1u);

    // One listener that supports stays is enough for both sides to hear them. Setting the flag
    // sends nothing by itself; the next step does.
    SetSupportedMessages(other.GetGameObject(), kSupportedMessageTriggerStay);
    EXPECT_TRUE(Heard("Stay").empty());
    m_Manager->FixedUpdate();
    EXPECT_EQ(Heard("Stay"), (Messages{"Trigger OnTriggerStay Other", "Other OnTriggerStay Trigger"}));

    ClearHeard();
    InjectTrigger(trigger, other, PhysicsKit::kPairNotifyTouchLost);
    m_Manager->FixedUpdate();
    EXPECT_EQ(messages, (Messages{"Trigger OnTriggerExit Other", "Other OnTriggerExit Trigger"}));
    EXPECT_TRUE(m_Manager->GetReportedStays().empty());
    EXPECT_TRUE(m_Manager->GetTrackedStays().empty());
}

TEST_F(PhysicsReportsTests, DisablingAColliderRetiresItsPairsWithoutAnExit)
{
    TestBoxCollider& trigger = MakeBox("Trigger", Vector3f(0.0f, 0.0f, 0.0f), kSupportedMessageTriggerStay);
    trigger.SetIsTrigger(true);
    TestBoxCollider& other = MakeBox("Other");
    InjectTrigger(trigger, other, PhysicsKit::kPairNotifyTouchFound);
    m_Manager->FixedUpdate();
    ASSERT_EQ(m_Manager->GetReportedStays().size(), 1u);

    // The kit reports the pair lost with the trigger's shape removed.
    PhysicsKit::TriggerPair lost = TriggerPairOf(trigger, other, PhysicsKit::kPairNotifyTouchLost);
    trigger.SetEnabled(false);
    lost.flags = PhysicsKit::kTriggerRemovedShapeTrigger;
    GetPhysicsScene()->InjectTriggerPair(lost);
    ClearHeard();
    m_Manager->FixedUpdate();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(m_Manager->GetReportedStays().empty());
    // A second step with nothing injected shows that the retired pair produces no late stay
    // either.
    m_Manager->FixedUpdate();
    EXPECT_TRUE(messages.empty());
}

TEST_F(PhysicsReportsTests, ARebuiltShapeExitsFromTheOldPairAndEntersTheNewOne)
{
    TestBoxCollider& trigger = MakeBox("Trigger", Vector3f(0.0f, 0.0f, 0.0f), kSupportedMessageTriggerStay);
    trigger.SetIsTrigger(true);
    TestBoxCollider& other = MakeBox("Other");
    InjectTrigger(trigger, other, PhysicsKit::kPairNotifyTouchFound);
    m_Manager->FixedUpdate();

    // Taken before the scale changes, because scaling rebuilds the shape and the lost pair has to
    // name the old one.
    PhysicsKit::TriggerPair lost = TriggerPairOf(trigger, other, PhysicsKit::kPairNotifyTouchLost);
    lost.flags = PhysicsKit::kTriggerRemovedShapeTrigger;
    TransformOf(trigger.GetGameObject()).SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    ASSERT_NE(trigger.GetShape(), lost.triggerShape);
    // The loss of the old shape's pair and the find of the new one go into the same step, so the
    // exit must come before the enter, and the stay belongs to the new pair.
    GetPhysicsScene()->InjectTriggerPair(lost);
    InjectTrigger(trigger, other, PhysicsKit::kPairNotifyTouchFound);
    ClearHeard();
    m_Manager->FixedUpdate();
    EXPECT_EQ(messages,
              (Messages{"Trigger OnTriggerExit Other", "Other OnTriggerExit Trigger", "Trigger OnTriggerEnter Other",
                        "Other OnTriggerEnter Trigger", "Trigger OnTriggerStay Other", "Other OnTriggerStay Trigger"}));
    ASSERT_EQ(m_Manager->GetReportedStays().size(), 1u);
    // Stays are keyed by shapes, not colliders, so the same two colliders get a new key after a
    // rebuild.
    EXPECT_EQ(m_Manager->GetReportedStays().begin()->first, MakeTriggerStayKey(trigger.GetShape(), other.GetShape()));
}

TEST_F(PhysicsReportsTests, ABodyOnAParentHearsItsChildsTrigger)
{
    Deroz::GameObject* const parent = MakeGameObject("Body", {PhysicsListener::kClassID, TestRigidbody::kClassID});
    TestBoxCollider& child = MakeBox("Child");
    TransformOf(child.GetGameObject()).SetParent(&TransformOf(*parent), kSetParentWorldPositionStays);
    child.body = parent->QueryComponentExactClass(TestRigidbody::kClassID);
    child.SetIsTrigger(true);
    child.RebuildShape();
    ASSERT_EQ(child.GetAttachedBody(), child.body);
    TestBoxCollider& other = MakeBox("Other");

    ClearHeard();
    InjectTrigger(child, other, PhysicsKit::kPairNotifyTouchFound);
    m_Manager->FixedUpdate();
    // The body's game object hears the enter last, in addition to the child. The other side hears
    // about the child's collider once and nothing about the body.
    EXPECT_EQ(messages,
              (Messages{"Child OnTriggerEnter Other", "Other OnTriggerEnter Child", "Body OnTriggerEnter Other"}));

    child.ReleaseShape();
    child.ReleaseBodyActor();
}

TEST_F(PhysicsReportsTests, ScriptsCannotDestroyImmediatelyDuringDelivery)
{
    TestBoxCollider& trigger = MakeBox("Trigger", Vector3f(0.0f, 0.0f, 0.0f), kSupportedMessageTriggerStay);
    trigger.SetIsTrigger(true);
    TestBoxCollider& other = MakeBox("Other", Vector3f(0.0f, 0.0f, 0.0f), kSupportedMessageCollisionStay);
    ClearHeard();
    InjectTrigger(trigger, other, PhysicsKit::kPairNotifyTouchFound);
    InjectContact(trigger, other, PhysicsKit::kPairNotifyTouchFound);
    m_Manager->FixedUpdate();
    // Two trigger enters, two trigger stays and two collision enters make six. The contact has no
    // persists event, so no collision stay is added.
    ASSERT_EQ(destroyForbiddenWhileHeard.size(), 6u);
    for (const bool forbidden : destroyForbiddenWhileHeard)
        EXPECT_TRUE(forbidden);
    // The ban must end with the delivery, or later immediate destruction would stay blocked.
    EXPECT_FALSE(IsImmediateDestroyForbidden());
}

TEST_F(PhysicsReportsTests, PairsOfRemovedShapesThatWereNeverTrackedAreDropped)
{
    TestBoxCollider& trigger = MakeBox("Trigger");
    trigger.SetIsTrigger(true);
    TestBoxCollider& other = MakeBox("Other");
    PhysicsKit::TriggerPair lost = TriggerPairOf(trigger, other, PhysicsKit::kPairNotifyTouchLost);
    // No earlier step saw this pair as found, so the manager has no stay entry to match the loss
    // against.
    lost.flags = PhysicsKit::kTriggerRemovedShapeOther;
    GetPhysicsScene()->InjectTriggerPair(lost);
    // Built by hand because InjectContact leaves the header's flags alone, and the removed-actor
    // flag is the point here.
    PhysicsKit::ContactPairHeader header;
    header.flags = PhysicsKit::kHeaderRemovedActor1;
    PhysicsKit::ContactPair pair;
    pair.shapes[0] = trigger.GetShape();
    pair.shapes[1] = other.GetShape();
    pair.events = PhysicsKit::kPairNotifyTouchLost;
    GetPhysicsScene()->InjectContactPair(header, pair);
    ClearHeard();
    m_Manager->FixedUpdate();
    EXPECT_TRUE(messages.empty());
}
} // namespace
