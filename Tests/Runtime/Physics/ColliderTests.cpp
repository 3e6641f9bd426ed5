/*
 * Checks box colliders against a live physics scene by reading back what reached the kit: the
 * shape, its actor, its flags and its filter words. Tests get their collider from MakeBox in the
 * scene fixture, change it through its own setters, its game object or its transform, and then
 * look at the shape or at the scene's count of static actors. A shape exists only while the
 * collider is enabled and its object is active, so the shape pointer is fetched again after steps
 * that can drop or rebuild it.
 */
#include <gtest/gtest.h>

#include "Runtime/Physics/CollisionFilter.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Tests/Runtime/Physics/PhysicsSceneFixture.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"

namespace
{
using ColliderTests = PhysicsSceneTest;

constexpr uint8_t kSolidFlags =
    PhysicsKit::kShapeSimulation | PhysicsKit::kShapeSceneQuery | PhysicsKit::kShapeVisualization;

TEST_F(ColliderTests, ACollidersShapeSitsOnAStaticActorAtItsPose)
{
    TestBoxCollider& box = MakeBox("Box", Vector3f(1.0f, 2.0f, 3.0f));
    PhysicsKit::Shape* const shape = box.GetShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->userData, &box);
    ASSERT_NE(shape->GetActor(), nullptr);
    EXPECT_EQ(shape->GetActor()->GetConcreteType(), PhysicsKit::kConcreteRigidStatic);
    // The way from kit to collider runs through the shape's userData. The actor's stays null here,
    // which goes with the null GetAttachedBody() further down.
    EXPECT_EQ(shape->GetActor()->userData, nullptr);
    EXPECT_EQ(shape->GetActor()->GetScene(), GetPhysicsScene());
    EXPECT_FLOAT_EQ(shape->GetActor()->GetGlobalPose().p.y, 2.0f);
    EXPECT_EQ(shape->GetFlags(), kSolidFlags);
    EXPECT_FLOAT_EQ(shape->GetContactOffset(), 0.01f);
    EXPECT_FLOAT_EQ(shape->GetRestOffset(), 0.0f);
    PhysicsKit::Material* material = nullptr;
    // No material was assigned, so the single slot holds the default kit material.
    ASSERT_EQ(shape->GetMaterials(&material, 1), 1u);
    EXPECT_EQ(material, GetDefaultKitMaterial());
    EXPECT_EQ(box.GetAttachedBody(), nullptr);

    const AABB bounds = box.GetWorldBounds();
    EXPECT_EQ(bounds.m_Center, Vector3f(1.0f, 2.0f, 3.0f));
    // Extents are half sizes: a box one unit wide reports 0.5 on each axis.
    EXPECT_EQ(bounds.m_Extent, Vector3f(0.5f, 0.5f, 0.5f));

    // Moving the transform moves the actor.
    TransformOf(box.GetGameObject()).SetPosition(Vector3f(-1.0f, 0.0f, 0.0f));
    // The shape pointer from the start of the test is used again here, so the move has to keep the
    // shape and only change its actor's pose.
    EXPECT_FLOAT_EQ(shape->GetActor()->GetGlobalPose().p.x, -1.0f);
}

TEST_F(ColliderTests, TriggerFlagsAreSetAndTakenBack)
{
    TestBoxCollider& box = MakeBox("Box");
    box.SetIsTrigger(true);
    // The mask clears the low three flag bits, then the query and trigger bits are put back.
    // Simulation stays off, so a trigger is still found by queries but no longer collides. The
    // result is 0x0E, the literal used after the rebuild.
    EXPECT_EQ(box.GetShape()->GetFlags(),
              (kSolidFlags & 0xF8) | PhysicsKit::kShapeSceneQuery | PhysicsKit::kShapeTrigger);
    box.SetIsTrigger(false);
    EXPECT_EQ(box.GetShape()->GetFlags(), kSolidFlags);

    // A shape built while the collider is a trigger starts as one.
    box.SetIsTrigger(true);
    box.RebuildShape();
    EXPECT_EQ(box.GetShape()->GetFlags(), 0x0E);
}

TEST_F(ColliderTests, FilterWordsFollowScriptsAndLayer)
{
    struct Case
    {
        uint32_t supported;
        uint32_t reportBits;
    };
    // The report bits sit above the layer in word0: stay alone gives 0x21C00 and, with layer 5,
    // 0x21C05. Adding enter and exit to stay changes nothing, while enter and exit alone lack the
    // 0x800 bit. Trigger messages add no report bits.
    const Case cases[] = {
        {kSupportedMessageCollisionStay, 0x21C00u},
        {kSupportedMessageCollisionStay | kSupportedMessageCollisionEnterExit, 0x21C00u},
        {kSupportedMessageCollisionEnterExit, 0x21400u},
        {kSupportedMessageTriggerStay, 0u},
        {0, 0u},
    };
    for (const Case& c : cases)
    {
        TestBoxCollider& box = MakeBox("Box", Vector3f(0.0f, 0.0f, 0.0f), c.supported);
        box.GetGameObject().SetLayer(5);
        // After the rebuild both records come from shape creation, with the scripts and the layer
        // already in place.
        box.RebuildShape();
        const PhysicsKit::FilterData simulation = box.GetShape()->GetSimulationFilterData();
        const PhysicsKit::FilterData query = box.GetShape()->GetQueryFilterData();
        EXPECT_EQ(simulation.word0, c.reportBits | 5u) << c.supported;
        EXPECT_EQ(query.word0, c.reportBits | 5u) << c.supported;
        EXPECT_EQ(simulation.word2, kFilterStaticActor) << c.supported;
        EXPECT_EQ(query.word2, 0u) << c.supported;
        // Words 1 and 3 together identify the collider; neither is enough alone for the lookup.
        EXPECT_EQ(ColliderFromFilterData(simulation.word1, simulation.word3), &box);
    }

    // A script appearing later changes the simulation record's report bits only.
    TestBoxCollider& box = MakeBox("Late");
    box.GetGameObject().SetLayer(7);
    SetSupportedMessages(box.GetGameObject(), kSupportedMessageCollisionEnterExit);
    EXPECT_EQ(box.GetShape()->GetSimulationFilterData().word0, 0x21400u | 7u);

    // A layer change keeps the report bits.
    box.GetGameObject().SetLayer(9);
    EXPECT_EQ(box.GetShape()->GetSimulationFilterData().word0, 0x21400u | 9u);
    // The query record missed the report bits when the script appeared. The layer change writes
    // word0 of both records, so the query side catches up and both read 0x21409.
    EXPECT_EQ(box.GetShape()->GetQueryFilterData().word0, 0x21400u | 9u);
}

TEST_F(ColliderTests, EnablingAndActivationDecideTheShape)
{
    TestBoxCollider& box = MakeBox("Box");
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(GetPhysicsScene()->GetNbActors(PhysicsKit::kActorRigidStatic), 1u);
    box.SetEnabled(false);
    EXPECT_EQ(box.GetShape(), nullptr);
    // The static actor leaves the scene with its shape; a leftover actor would keep the count at
    // 1.
    EXPECT_EQ(GetPhysicsScene()->GetNbActors(PhysicsKit::kActorRigidStatic), 0u);
    box.SetEnabled(false);
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_FALSE(box.GetEnabled());
    box.SetEnabled(true);
    EXPECT_NE(box.GetShape(), nullptr);

    box.GetGameObject().SetActive(false);
    EXPECT_EQ(box.GetShape(), nullptr);
    // Toggling the collider on an inactive object changes the stored flag only. The shape waits
    // for SetActive(true), since both conditions must hold.
    box.SetEnabled(false);
    box.SetEnabled(true);
    EXPECT_TRUE(box.GetEnabled());
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_EQ(GetPhysicsScene()->GetNbActors(PhysicsKit::kActorRigidStatic), 0u);
    box.GetGameObject().SetActive(true);
    EXPECT_NE(box.GetShape(), nullptr);
    box.OnForceRecreate();
    EXPECT_NE(box.GetShape(), nullptr);
    // A count of 1 shows that the forced recreation removed the former actor instead of adding a
    // second.
    EXPECT_EQ(GetPhysicsScene()->GetNbActors(PhysicsKit::kActorRigidStatic), 1u);
}

TEST_F(ColliderTests, WithoutAShapeTheBoundsAreAPointAtTheTransform)
{
    TestBoxCollider& box = MakeBox("Box", Vector3f(4.0f, 5.0f, 6.0f));
    box.SetEnabled(false);
    const AABB bounds = box.GetWorldBounds();
    EXPECT_EQ(bounds.m_Center, Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(bounds.m_Extent, Vector3f(0.0f, 0.0f, 0.0f));
}

TEST_F(ColliderTests, AnActorTheKitRefusesIsReported)
{
    MakeBox("First");
    // "First" already uses up the limit of one actor, so the next collider's actor is refused.
    GetPhysicsSDK()->SetMaxActors(1);
    // The capture has to exist before the second box is made, because the error is logged during
    // that call.
    ErrorLogCapture log;
    TestBoxCollider& box = MakeBox("Second");
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_EQ(log.Count("Could not create actor. Maybe you are using too many colliders or rigidbodies in your "
                        "scene?"),
              1u);
    // Zero lifts the limit. The refused collider is still enabled, so recreating it is enough to
    // give it a shape.
    GetPhysicsSDK()->SetMaxActors(0);
    box.OnForceRecreate();
    EXPECT_NE(box.GetShape(), nullptr);
}

TEST_F(ColliderTests, StoredFieldsRoundTrip)
{
    TestBoxCollider& box = MakeBox("Box");
    box.SetIsTrigger(true);
    box.SetEnabled(false);
    TypeTree tree;
    TypeTreeBuildTransfer build(tree, kTransferOptionsNone);
    box.TransferTypeTreeBuild(build);
    // Masking first leaves the other meta flags free. Comparing with the mask, not with zero,
    // matters for 0x101 below, where both bits must be set.
    EXPECT_EQ(MetaFlagsOf(tree, "m_Material", "PPtr<PhysicMaterial>") & 0x800u, 0x800u);
    EXPECT_EQ(MetaFlagsOf(tree, "m_IsTrigger", "bool") & 0x800u, 0x800u);
    EXPECT_EQ(MetaFlagsOf(tree, "m_Enabled", "bool") & 0x101u, 0x101u);
}
} // namespace
