/*
 * Tests the callbacks that filter character controllers against each other and record what they
 * run into, and the lifetime of the controller manager. A small collider class creates a kit
 * controller and ties it to itself through user data. Its move runs the kit move, sends the
 * recorded hits as messages to its game object and then empties the shared hit list. The fixture
 * copies those messages into a static vector that the tests read. The report is shared by the
 * controllers, so a list left full would leak into the next move.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics/CharacterControllerCallbacks.h"
#include "Runtime/Physics/CollisionFilter.h"
#include "Tests/Runtime/Physics/PhysicsBodyFixture.h"

namespace
{
// The test's controller: a collider whose shape is its kit controller's
// capsule; a move delivers the recorded hits and empties the list.
class TestCharacterController : public Collider
{
public:
    static constexpr int32_t kClassID = 143;

    explicit TestCharacterController(const MemoryLabel label) : Collider(label) {}
    // The qualified call runs this class's release while its members still exist; by the time the
    // base destructor runs, this override can no longer be reached.
    ~TestCharacterController() override { TestCharacterController::ReleaseShape(); }
    int GetClassIDVirtual() const override { return kClassID; }

    // Builds the controller at the object's current position. Position and layer are read once,
    // here, so they have to be set before the component is added.
    void CreateShape(Deroz::Component*) override
    {
        // Lets a repeated call replace the old controller instead of leaking it.
        ReleaseShape();
        PhysicsKit::CapsuleControllerDesc desc;
        const Vector3f position = static_cast<const Transform*>(GetGameObject().QueryTransform())->GetPosition();
        desc.position = PhysicsKit::Vec3{position.x, position.y, position.z};
        desc.material = GetDefaultKitMaterial();
        desc.reportCallback = &GetControllerHitReport();
        // Leads from the kit controller back to this collider; the shape gets the same pointer
        // below.
        desc.userData = this;
        controller = GetControllerManager()->CreateController(desc);
        // On failure both the controller and the shape pointer are null, the latter because of the
        // release above.
        if (controller == nullptr)
            return;
        // The shape belongs to the controller's actor and is only borrowed, which is why the
        // release clears this pointer without releasing the shape.
        controller->GetActor()->GetShapes(&m_Shape, 1);
        m_Shape->userData = this;
        PhysicsKit::FilterData query;
        // The query filter carries the layer in word 0 and the collider's identity split over
        // words 1 and 3.
        query.word0 = GetGameObject().GetLayer();
        SplitColliderIdentity(this, query.word1, query.word3);
        m_Shape->SetQueryFilterData(query);
    }
    void ReleaseShape() override
    {
        // The destructor and the first creation can both get here without a controller.
        if (controller != nullptr)
            controller->Release();
        controller = nullptr;
        m_Shape = nullptr;
    }
    // Scale and transform changes are ignored, so after creation only a kit move changes the
    // controller's position.
    void OnScaleChanged() override {}
    void OnTransformChanged(int32_t) override {}

    // Records the pair on this side only; the other collider's list is not touched. The list is
    // sorted again after each insertion and so stays ordered by address.
    void Ignore(Collider& other)
    {
        m_IgnoredColliders.push_back(&other);
        std::sort(m_IgnoredColliders.begin(), m_IgnoredColliders.end());
    }

    void Move(const Vector3f& displacement)
    {
        PhysicsKit::ControllerFilters filters;
        // Without this callback in the filters, the move would not consult the layer matrix or the
        // ignored pairs.
        filters.controllerFilterCallback = &GetControllerFilterCallback();
        controller->Move(PhysicsKit::Vec3{displacement.x, displacement.y, displacement.z}, 0.0f, 0.02f, filters);
        ControllerHitReport& report = GetControllerHitReport();
        for (const ControllerHit& hit : report.GetHits())
        {
            MessageArgument argument = {};
            argument.type = kMessageArgumentScriptObject;
            // The message carries a pointer into the report's own list, valid only until the list
            // is cleared. A handler has to copy what it wants to keep and must treat the hit as
            // read-only, since the cast drops const.
            argument.value.pointerValue = const_cast<ControllerHit*>(&hit);
            GetGameObject().SendNativeMessage(kOnControllerColliderHit, argument);
        }
        // Clearing comes after the loop because the messages point into this list. Skipping it
        // would deliver the same hits again on the next move.
        report.ClearHits();
    }

    // Owned by this object: set when the shape is created, released and nulled together with the
    // shape pointer.
    PhysicsKit::Controller* controller = nullptr;
};

// Registers the class as a child of Collider with its own factory, so that adding a component by
// this ID produces the test's controller.
void RegisterControllerClass()
{
    Object::RegisterClass(TestCharacterController::kClassID, Collider::kClassID, "CharacterController",
                          sizeof(TestCharacterController), &ProduceObject<TestCharacterController>, false);
}

class CharacterControllerTests : public PhysicsBodyTest
{
protected:
    void RegisterTestClasses() override
    {
        PhysicsBodyTest::RegisterTestClasses();
        RegisterClassCallbacks(TestCharacterController::kClassID, &RegisterControllerClass, nullptr, nullptr, nullptr);
    }
    void RegisterHandlers() override
    {
        PhysicsBodyTest::RegisterHandlers();
        // The handler hangs on the listener class, so only an object that carries a listener
        // component handles the hit message.
        Deroz::GameObject::RegisterMessageHandler(PhysicsListener::kClassID, kOnControllerColliderHit, &RecordHit,
                                                  kMessageArgumentScriptObject);
    }
    void SetUp() override
    {
        // The vector and the hit report both outlive a single test, so each is emptied before the
        // next one begins.
        hits.clear();
        PhysicsBodyTest::SetUp();
        GetControllerHitReport().ClearHits();
    }

    // Creates the object, then sets layer and position, and adds the controller last because its
    // creation reads both. The last argument decides whether the object has a listener and thereby
    // handles hits.
    TestCharacterController& MakeController(const char* name, const Vector3f& position, const uint32_t layer,
                                            const bool listens)
    {
        Deroz::GameObject* const gameObject =
            MakeGameObject(name, listens ? std::vector<int32_t>{PhysicsListener::kClassID} : std::vector<int32_t>{});
        gameObject->SetLayer(layer);
        TransformOf(*gameObject).SetPosition(position);
        return *static_cast<TestCharacterController*>(FakeAddComponent(*gameObject, TestCharacterController::kClassID));
    }

    static void RecordHit(Object*, int32_t, const MessageArgument& argument)
    {
        // Copies the hit, since the one pointed to is gone as soon as the mover clears the report.
        hits.push_back(*static_cast<const ControllerHit*>(argument.value.pointerValue));
    }

    static inline std::vector<ControllerHit> hits;
};

TEST_F(CharacterControllerTests, TheFilterFollowsTheLayerMatrixAndIgnoredPairs)
{
    TestCharacterController& a = MakeController("A", Vector3f(0, 0, 0), 8, false);
    TestCharacterController& b = MakeController("B", Vector3f(3, 0, 0), 9, false);
    ASSERT_NE(a.controller, nullptr);
    ASSERT_NE(b.controller, nullptr);
    ControllerFilterCallback& filter = GetControllerFilterCallback();
    // Baseline: the pair is accepted before any rule applies, so the refusals below have a known
    // cause.
    EXPECT_TRUE(filter.Filter(*a.controller, *b.controller));

    m_Manager->SetIgnoreLayerCollision(8, 9, true);
    EXPECT_FALSE(filter.Filter(*a.controller, *b.controller));
    // The layer rule has to hold in either order of the two controllers.
    EXPECT_FALSE(filter.Filter(*b.controller, *a.controller));
    // Lifts the layer rule again so that the next refusal can come only from the ignored pair.
    m_Manager->SetIgnoreLayerCollision(8, 9, false);

    a.Ignore(b);
    EXPECT_FALSE(filter.Filter(*a.controller, *b.controller));

    // A filtered pair does not stop a move: A passes through B.
    a.Move(Vector3f(6.0f, 0.0f, 0.0f));
    EXPECT_NEAR(a.controller->GetPosition().x, 6.0f, 1e-4f);
}

TEST_F(CharacterControllerTests, AHitIsRecordedOnlyForAMoverThatHandlesTheMessage)
{
    TestBoxCollider& wall = MakeBox("Wall", Vector3f(3.0f, 0.0f, 0.0f));
    TestCharacterController& listening = MakeController("Walker", Vector3f(0, 0, 0), 0, true);
    // The wall is centred at x 3 and its near face is at 2.5, where the hit point lies. The
    // capsule stops with its centre at 2, half a unit short of that face, and the normal points
    // back at the mover.
    listening.Move(Vector3f(5.0f, 0.0f, 0.0f));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].other, &wall);
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-3f);
    EXPECT_NEAR(hits[0].point.x, 2.5f, 1e-2f);
    EXPECT_NEAR(hits[0].moveDirection.x, 1.0f, 1e-6f);
    // The length is that of the requested move, 5, and not the 2 or so actually travelled.
    EXPECT_FLOAT_EQ(hits[0].moveLength, 5.0f);
    EXPECT_NEAR(listening.controller->GetPosition().x, 2.0f, 1e-2f) << "stopped at the wall";
    EXPECT_TRUE(GetControllerHitReport().GetHits().empty()) << "the mover emptied the list";

    // At z 4 the path passes beside the wall, so this controller covers the full distance.
    TestCharacterController& deaf = MakeController("Deaf", Vector3f(0, 0, 4), 0, false);
    PhysicsKit::ControllerFilters filters;
    // Calls the kit directly instead of the class's own move. Nothing clears the report on this
    // route, so the empty list at the end shows that no hit was recorded.
    deaf.controller->Move(PhysicsKit::Vec3{5.0f, 0.0f, 0.0f}, 0.0f, 0.02f, filters);
    EXPECT_NEAR(deaf.controller->GetPosition().x, 5.0f, 1e-4f);
    TestCharacterController& blocked = MakeController("Blocked", Vector3f(6, 0, 0), 0, false);
    blocked.controller->Move(PhysicsKit::Vec3{-5.0f, 0.0f, 0.0f}, 0.0f, 0.02f, filters);
    // Coming from x 6, an unhindered move would end at 1. Stopping between 3 and 6 proves that the
    // wall was hit, although no listener was there to have it recorded.
    EXPECT_LT(blocked.controller->GetPosition().x, 6.0f);
    EXPECT_GT(blocked.controller->GetPosition().x, 3.0f);
    EXPECT_TRUE(GetControllerHitReport().GetHits().empty());
}

TEST_F(CharacterControllerTests, ReCreatingTheSceneReplacesTheControllerManager)
{
    ASSERT_NE(GetControllerManager(), nullptr);
    EXPECT_EQ(&GetControllerManager()->GetScene(), GetPhysicsScene());
    PhysicsKit::CapsuleControllerDesc desc;
    desc.material = GetDefaultKitMaterial();
    // This controller is deliberately left to the manager: the count of 1 must drop to 0 once the
    // scene has been replaced.
    ASSERT_NE(GetControllerManager()->CreateController(desc), nullptr);
    EXPECT_EQ(GetControllerManager()->GetNbControllers(), 1u);

    DestroyPhysicsScene();
    CreatePhysicsScene(false);
    ASSERT_NE(GetControllerManager(), nullptr);
    EXPECT_EQ(&GetControllerManager()->GetScene(), GetPhysicsScene());
    EXPECT_EQ(GetControllerManager()->GetNbControllers(), 0u);

    // Destroying the SDK takes the manager with it, and creating the SDK again is enough to get a
    // new one.
    DestroyPhysicsSDK();
    EXPECT_EQ(GetControllerManager(), nullptr);
    CreatePhysicsSDK();
    EXPECT_NE(GetControllerManager(), nullptr);
}
} // namespace
