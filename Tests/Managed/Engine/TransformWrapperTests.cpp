/*
 * Runs the managed Transform and RectTransform wrappers against native objects and checks turning,
 * orbiting, child lookup, enumeration and re-parenting. The Quaternion calls that cross into the
 * engine are answered by four small functions over the core's rotation math, which the fixture
 * installs before each test. A test makes nodes through the fixture, acts on their wrappers and
 * reads the outcome back through them. Lookups are compared by pointer, so they rest on a native
 * object keeping one wrapper.
 */
#include <cmath>
#include <string>
#include <vector>

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"
#include "Tests/Support/InternalCallStandIn.h"

namespace
{
using DerozEngine::Quaternion;
using DerozEngine::Space;
using DerozEngine::Vector3;

// The rotation conversions of the value bindings, over the core's math.
void TransformTestAngleAxis(const float angle, const Vector3f* axis, Quaternionf* result)
{
    // The angle comes in degrees and the axis at any length. Dividing by the length gives a unit
    // axis; a length of 1e-6 or less gives no turn, which keeps a zero axis from dividing by zero.
    const float length = Magnitude(*axis);
    *result = length <= 1e-6f ? Quaternionf::identity() : AxisAngleToQuaternion(*axis / length, angle * 0.017453292f);
}

// Takes radians, and must use the same axis order as the conversion back, or angles would not
// survive a round trip.
void TransformTestFromEulerRad(const Vector3f* euler, Quaternionf* result)
{
    *result = EulerToQuaternion(*euler, kOrderZXY);
}

void TransformTestToEulerRad(const Quaternionf* rotation, Vector3f* result)
{
    *result = QuaternionToEuler(Normalize(*rotation), kOrderZXY);
}

// The conjugate equals the inverse only for a quaternion of length 1.
void TransformTestInverse(const Quaternionf* rotation, Quaternionf* result)
{
    *result = Conjugate(*rotation);
}

class TransformWrapperTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        EngineScriptingTest::SetUp();
        StandInInternalCall("DerozEngine.Quaternion::INTERNAL_CALL_AngleAxis", &TransformTestAngleAxis);
        StandInInternalCall("DerozEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad", &TransformTestFromEulerRad);
        StandInInternalCall("DerozEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad", &TransformTestToEulerRad);
        StandInInternalCall("DerozEngine.Quaternion::INTERNAL_CALL_Inverse", &TransformTestInverse);
    }

    template <class T = DerozEngine::Transform>
    static T* WrapperOf(Transform& native)
    {
        // The cast is unchecked: T must match the class that the native object really has.
        return static_cast<T*>(GetOrCreateScriptingWrapper(&native));
    }

    DerozEngine::Transform* MakeNode(const char* name, DerozEngine::Transform* parent = nullptr)
    {
        DerozEngine::Transform* const node = WrapperOf(TransformOf(*MakeGameObject(name, {})));
        if (parent != nullptr)
            node->SetParent(parent, false);
        return node;
    }

    static System::String* Text(const char* text) { return System::String::NewUtf8(text); }

    static void ExpectSameRotation(const Quaternion a, const Quaternion b)
    {
        // Compares component by component, so q and -q count as different although they turn
        // alike.
        EXPECT_NEAR(a.x, b.x, 1e-6f);
        EXPECT_NEAR(a.y, b.y, 1e-6f);
        EXPECT_NEAR(a.z, b.z, 1e-6f);
        EXPECT_NEAR(a.w, b.w, 1e-6f);
    }
};

TEST_F(TransformWrapperTest, RotationsInDegreesAgreeAcrossSpacesAndDirections)
{
    // On an identity rotation, World and Self turn alike.
    DerozEngine::Transform* const self = MakeNode("self");
    DerozEngine::Transform* const world = MakeNode("world");
    const Vector3 angles(10.0f, 20.0f, 30.0f);
    self->Rotate(angles, Space::Self);
    world->Rotate(angles, Space::World);
    ExpectSameRotation(world->get_rotation(), self->get_rotation());
    ExpectSameRotation(self->get_rotation(), Quaternion::Euler(angles));

    // Axis and angle in Self space on a turned transform: about its own up.
    DerozEngine::Transform* const turned = MakeNode("turned");
    // A quarter turn about y takes forward from (0, 0, 1) to (1, 0, 0) and right from (1, 0, 0) to
    // (0, 0, -1).
    turned->set_eulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    const Vector3 forward = turned->get_forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-6f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-6f);
    const Vector3 right = turned->get_right();
    EXPECT_NEAR(right.z, -1.0f, 1e-6f);
    EXPECT_NEAR(turned->get_eulerAngles().y, 90.0f, 1e-4f);
    // 90 + 90 = 180 degrees about up, which leaves forward at (0, 0, -1).
    turned->Rotate(Vector3(0.0f, 1.0f, 0.0f), 90.0f);
    EXPECT_NEAR(turned->get_forward().z, -1.0f, 1e-6f);
}

TEST_F(TransformWrapperTest, RotateAroundByZeroChangesNothingAndAQuarterTurnMovesThePosition)
{
    DerozEngine::Transform* const node = MakeNode("node");
    node->set_position(Vector3(1.0f, 2.0f, 3.0f));
    node->set_eulerAngles(Vector3(0.0f, 30.0f, 0.0f));
    const Quaternion before = node->get_rotation();
    // The pivot is (4, -2, -3) away from the node, so a turn of any real size would show in the
    // position as well as in the rotation.
    node->RotateAround(Vector3(5.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), 0.0f);
    const Vector3 position = node->get_position();
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(position.z, 3.0f);
    ExpectSameRotation(node->get_rotation(), before);

    // A quarter turn about y through (0, 0, 0): (1, 2, 3) goes to (3, 2, -1).
    node->RotateAround(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f), 90.0f);
    EXPECT_NEAR(node->get_position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(node->get_position().z, -1.0f, 1e-5f);
    // Orbiting also turns the node itself: 30 + 90 = 120 degrees.
    EXPECT_NEAR(node->get_eulerAngles().y, 120.0f, 1e-3f);
}

TEST_F(TransformWrapperTest, ChildLookupsAndTheirRefusals)
{
    DerozEngine::Transform* const root = MakeNode("root");
    DerozEngine::Transform* const arm = MakeNode("arm", root);
    DerozEngine::Transform* const hand = MakeNode("hand", arm);
    EXPECT_EQ(root->Find(Text("arm/hand")), hand);
    EXPECT_EQ(root->FindChild(Text("arm")), arm);
    // The first step of the path matches and the second does not; the result is null, not the arm.
    EXPECT_EQ(root->Find(Text("arm/foot")), nullptr);
    EXPECT_EQ(root->Find(Text("leg")), nullptr);
    EXPECT_EQ(root->GetChild(0), arm);

    // With a single child only index 0 is valid, so these are the nearest misses on both sides.
    for (const int32_t index : {-1, 1})
    {
        System::Exception* const raised = RaisedManagedException([&] { root->GetChild(index); });
        ASSERT_NE(raised, nullptr) << index;
        EXPECT_EQ(raised->GetManagedClass(), DerozEngine::DerozException::s_Class);
        EXPECT_EQ(ManagedExceptionMessage(raised), "Transform child out of bounds");
    }
}

TEST_F(TransformWrapperTest, EnumerationAsksTheEngineAtEveryStep)
{
    DerozEngine::Transform* const empty = MakeNode("empty");
    EXPECT_FALSE(empty->GetEnumerator()->MoveNext());

    DerozEngine::Transform* const root = MakeNode("root");
    DerozEngine::Transform* const first = MakeNode("first", root);
    MakeNode("second", root);
    System::Collections::IEnumerator* const children = root->GetEnumerator();
    std::vector<System::Object*> seen;
    while (children->MoveNext())
    {
        seen.push_back(children->get_Current());
        // Grows the list from two to three children in the middle of the loop. The size check
        // makes this happen once; adding at each step would keep the loop from ending.
        if (seen.size() == 1)
            MakeNode("added", root);
    }
    ASSERT_EQ(seen.size(), 3u) << "the child added during enumeration is seen";
    EXPECT_EQ(seen[0], first);
    EXPECT_EQ(seen[2], root->GetChild(2));
}

TEST_F(TransformWrapperTest, RectTransformReparentedThroughParentWarnsAndStillMoves)
{
    // MakeNode is not used here because this object needs a RectTransform as its transform.
    Deroz::GameObject* const panel = Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
    panel->Reset();
    panel->SetName("panel");
    panel->PostLoadSetup(4);
    panel->Activate();
    FakeAddComponent(*panel, UI::RectTransform::kClassID);
    auto* const rect = WrapperOf<DerozEngine::RectTransform>(TransformOf(*panel));
    // Confirms the unchecked cast in WrapperOf before rect is used.
    ASSERT_EQ(rect->GetManagedClass(), DerozEngine::RectTransform::s_Class);
    DerozEngine::Transform* const holder = MakeNode("holder");
    DerozEngine::Transform* const plain = MakeNode("plain");

    {
        // Each capture has its own block, so messages from one assignment are not counted with the
        // other.
        LogCapture log;
        rect->set_parent(holder);
        EXPECT_EQ(CountContaining(log, "Parent of RectTransform is being set with parent property"), 1);
    }
    EXPECT_EQ(rect->get_parent(), holder);
    {
        LogCapture log;
        plain->set_parent(holder);
        EXPECT_TRUE(log.Entries().empty()) << "a plain transform is re-parented quietly";
    }
    EXPECT_EQ(holder->get_childCount(), 2);
}
} // namespace
