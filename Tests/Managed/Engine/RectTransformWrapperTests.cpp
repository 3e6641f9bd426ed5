#include <map>
#include <string>
#include <vector>

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"
#include "Tests/Support/InternalCallStandIn.h"

namespace
{
using DerozEngine::Rect;
using DerozEngine::RectTransform;
using DerozEngine::RectTransformUtility;
using DerozEngine::Vector2;
using DerozEngine::Vector3;

// What the rectangle bindings would hold for each wrapper, and the order in
// which managed code read and wrote it.
struct RectRecord
{
    // Not computed from the other fields. A test that needs a parent size or corners has to store
    // the rectangle itself, because changing sizeDelta or the anchors leaves this value as it was.
    Rect rect;
    Vector2 anchorMin;
    Vector2 anchorMax;
    Vector2 anchoredPosition;
    Vector2 sizeDelta;
    Vector2 pivot;
};
// Keyed by wrapper address. References into a std::map stay valid when other entries are added, so
// a test can hold one record while it creates more rectangles.
std::map<const RectTransform*, RectRecord> s_RectRecords;
std::vector<std::string> s_RectCalls;

// The member pointer is a template argument, so each property gets its own plain function whose
// address can be registered as a binding. A wrapper without a record gets a default one through
// operator[].
template <Vector2 RectRecord::*Member>
void RectFakeGet(RectTransform* self, Vector2* out)
{
    // The label is picked by comparing the member pointer, with pivot as the final fallback. A
    // Vector2 member added to RectRecord needs its own branch here and in RectFakeSet, or its
    // calls would be logged as pivot.
    s_RectCalls.push_back(std::string("get ") + (Member == &RectRecord::anchorMin          ? "anchorMin"
                                                 : Member == &RectRecord::anchorMax        ? "anchorMax"
                                                 : Member == &RectRecord::anchoredPosition ? "anchoredPosition"
                                                 : Member == &RectRecord::sizeDelta        ? "sizeDelta"
                                                                                           : "pivot"));
    *out = s_RectRecords[self].*Member;
}

template <Vector2 RectRecord::*Member>
void RectFakeSet(RectTransform* self, const Vector2* value)
{
    s_RectCalls.push_back(std::string("set ") + (Member == &RectRecord::anchorMin          ? "anchorMin"
                                                 : Member == &RectRecord::anchorMax        ? "anchorMax"
                                                 : Member == &RectRecord::anchoredPosition ? "anchoredPosition"
                                                 : Member == &RectRecord::sizeDelta        ? "sizeDelta"
                                                                                           : "pivot"));
    // Writes into the same record the tests read, so a later get within one wrapper call sees the
    // new value. The edge offset setters depend on this when they read properties again after a
    // write.
    s_RectRecords[self].*Member = *value;
}

// Leaves no entry in s_RectCalls, so expected call orders list the five Vector2 properties and not
// reads of the rectangle.
void RectFakeGetRect(RectTransform* self, Rect* out)
{
    *out = s_RectRecords[self].rect;
}

// The conjugate equals the inverse only for a unit quaternion, so rotations used in these tests
// must have length one.
void RectFakeInverse(const Quaternionf* rotation, Quaternionf* result)
{
    *result = Conjugate(*rotation);
}

// The angle arrives in degrees and is scaled to radians, so 90 becomes about 1.5708. The axis is
// normalized first, so callers may pass one of any nonzero length.
void RectFakeAngleAxis(const float angle, const Vector3f* axis, Quaternionf* result)
{
    *result = AxisAngleToQuaternion(Normalize(*axis), angle * 0.017453292f);
}

class RectTransformWrapperTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        EngineScriptingTest::SetUp();
        // Without this, records keyed by wrappers of an earlier test would remain, and a new
        // wrapper at a reused address could pick up old values.
        s_RectRecords.clear();
        s_RectCalls.clear();
// Expands to two statements, the getter and the setter, and leaves the last semicolon to the use.
// It therefore belongs directly in a block, not as the body of an unbraced if or loop.
#define DEROZ_RECT_FAKE(name, member)                                                                                  \
    StandInInternalCall("DerozEngine.RectTransform::INTERNAL_get_" name, &RectFakeGet<&RectRecord::member>);           \
    StandInInternalCall("DerozEngine.RectTransform::INTERNAL_set_" name, &RectFakeSet<&RectRecord::member>)
        DEROZ_RECT_FAKE("anchorMin", anchorMin);
        DEROZ_RECT_FAKE("anchorMax", anchorMax);
        DEROZ_RECT_FAKE("anchoredPosition", anchoredPosition);
        DEROZ_RECT_FAKE("sizeDelta", sizeDelta);
        DEROZ_RECT_FAKE("pivot", pivot);
#undef DEROZ_RECT_FAKE
        StandInInternalCall("DerozEngine.RectTransform::INTERNAL_get_rect", &RectFakeGetRect);
        StandInInternalCall("DerozEngine.Quaternion::INTERNAL_CALL_Inverse", &RectFakeInverse);
        StandInInternalCall("DerozEngine.Quaternion::INTERNAL_CALL_AngleAxis", &RectFakeAngleAxis);
    }

    // A game object with a rectangle transform, under the parent when given.
    RectTransform* MakeRect(const char* name, DerozEngine::Transform* parent = nullptr)
    {
        Deroz::GameObject* const gameObject = Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
        gameObject->Reset();
        gameObject->SetName(name);
        gameObject->PostLoadSetup(4);
        gameObject->Activate();
        // The component has to be added before the transform is queried below: the static_cast
        // does no check and relies on the wrapper being that of a rectangle transform.
        FakeAddComponent(*gameObject, UI::RectTransform::kClassID);
        auto* const rect = static_cast<RectTransform*>(GetOrCreateScriptingWrapper(gameObject->QueryTransform()));
        if (parent != nullptr)
            rect->SetParent(parent, false);
        // Stored after parenting, so these defaults replace anything parenting may have written.
        // The values follow the member order of RectRecord: empty rect, both anchors at the
        // centre, no offset, size 100 by 100, pivot in the middle.
        s_RectRecords[rect] = RectRecord{Rect(0.0f, 0.0f, 0.0f, 0.0f), Vector2(0.5f, 0.5f),     Vector2(0.5f, 0.5f),
                                         Vector2(0.0f, 0.0f),          Vector2(100.0f, 100.0f), Vector2(0.5f, 0.5f)};
        return rect;
    }

    // Makes a node whose transform is not a rectangle, for testing how the wrappers treat such
    // parents and children. It gets no record, and a null parent leaves it at the root.
    DerozEngine::Transform* MakePlain(const char* name, DerozEngine::Transform* parent)
    {
        auto* const node =
            static_cast<DerozEngine::Transform*>(GetOrCreateScriptingWrapper(&TransformOf(*MakeGameObject(name, {}))));
        node->SetParent(parent, false);
        return node;
    }

    static System::ArrayOf<Vector3>* Corners(const uintptr_t length)
    {
        return System::ArrayOf<Vector3>::From(System::Array::New(ManagedClassOf<Vector3>(), length));
    }
};

TEST_F(RectTransformWrapperTest, EdgePlacementAndSizingFollowTheExamples)
{
    RectTransform* const parent = MakeRect("parent");
    s_RectRecords[parent].rect = Rect(-100.0f, -50.0f, 200.0f, 100.0f);
    RectTransform* const child = MakeRect("child", parent);

    // Stretched anchors on a 200-wide parent.
    s_RectRecords[child].anchorMin = Vector2(0.0f, 0.0f);
    s_RectRecords[child].anchorMax = Vector2(1.0f, 1.0f);
    // The size delta is the wanted size less the part the anchors already span: 150 - 200 * (1 -
    // 0) = -50. The vertical delta must keep its default of 100.
    child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 150.0f);
    EXPECT_EQ(s_RectRecords[child].sizeDelta.x, -50.0f);
    EXPECT_EQ(s_RectRecords[child].sizeDelta.y, 100.0f);

    // Without a rectangle parent the size is taken as it is.
    RectTransform* const orphan = MakeRect("orphan", MakePlain("holder", nullptr));
    orphan->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 70.0f);
    EXPECT_EQ(s_RectRecords[orphan].sizeDelta.y, 70.0f);

    struct EdgeCase
    {
        RectTransform::Edge edge;
        float anchor;
        float position;
    };
    // With the pivot at 0.5, the left edge gives 10 + 100 * 0.5 = 60 and the right edge mirrors it
    // as -(10 + 100 * 0.5) = -60. Both anchors collapse onto the chosen edge, so the size delta
    // becomes the full size.
    for (const EdgeCase& example :
         {EdgeCase{RectTransform::Edge::Left, 0.0f, 60.0f}, EdgeCase{RectTransform::Edge::Right, 1.0f, -60.0f}})
    {
        child->SetInsetAndSizeFromParentEdge(example.edge, 10.0f, 100.0f);
        const RectRecord& record = s_RectRecords[child];
        EXPECT_EQ(record.anchorMin.x, example.anchor);
        EXPECT_EQ(record.anchorMax.x, example.anchor);
        EXPECT_EQ(record.sizeDelta.x, 100.0f);
        EXPECT_EQ(record.anchoredPosition.x, example.position);
        EXPECT_EQ(record.anchorMin.y, 0.0f) << "the other axis stays";
    }
    // The top edge measures downwards from anchor 1: -(5 + 20 * 0.5) = -15.
    child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5.0f, 20.0f);
    EXPECT_EQ(s_RectRecords[child].anchorMax.y, 1.0f);
    EXPECT_EQ(s_RectRecords[child].anchoredPosition.y, -15.0f);

    // An axis outside 0..1 raises from the vector indexer before any write.
    s_RectCalls.clear();
    System::Exception* const raised =
        RaisedManagedException([&] { child->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(2), 10.0f); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::IndexOutOfRangeException::s_Class);
    // Reads before the exception are allowed; a single logged set would mean the record had been
    // changed before the axis was rejected.
    for (const std::string& call : s_RectCalls)
        EXPECT_EQ(call.rfind("set ", 0), std::string::npos) << call;
}

TEST_F(RectTransformWrapperTest, EdgeOffsetsKeepTheOppositeEdgeInTheirReadOrder)
{
    RectTransform* const rect = MakeRect("rect");
    RectRecord& record = s_RectRecords[rect];
    record.anchoredPosition = Vector2(10.0f, 20.0f);
    record.sizeDelta = Vector2(100.0f, 50.0f);
    record.pivot = Vector2(0.25f, 0.5f);

    // The current lower-left offset: a - s * p = (-15, -5); nothing moves.
    s_RectCalls.clear();
    // Even with no change in value, the setter writes both properties. Position and pivot are read
    // again after the size is written, so the expected order pins that sequence as well as the
    // result.
    rect->set_offsetMin(Vector2(-15.0f, -5.0f));
    EXPECT_EQ(record.sizeDelta.x, 100.0f);
    EXPECT_EQ(record.anchoredPosition.x, 10.0f);
    const std::vector<std::string> order = {
        "get anchoredPosition", "get sizeDelta",        "get pivot", "get sizeDelta",
        "set sizeDelta",        "get anchoredPosition", "get pivot", "set anchoredPosition"};
    EXPECT_EQ(s_RectCalls, order);

    // Lower-left edge 10 further left: 10 wider, pivot moves by 10 * 0.75.
    rect->set_offsetMin(Vector2(-25.0f, -5.0f));
    EXPECT_EQ(record.sizeDelta.x, 110.0f);
    EXPECT_EQ(record.anchoredPosition.x, 2.5f);
    // Upper-right edge (a + s * (1 - p) = 85) 15 further right.
    rect->set_offsetMax(Vector2(100.0f, 45.0f));
    EXPECT_EQ(record.sizeDelta.x, 125.0f);
    EXPECT_EQ(record.anchoredPosition.x, 6.25f);
    EXPECT_EQ(record.sizeDelta.y, 50.0f);
}

TEST_F(RectTransformWrapperTest, CornersOfTheRectangleAndArraysTooShort)
{
    RectTransform* const rect = MakeRect("rect");
    s_RectRecords[rect].rect = Rect(-50.0f, -25.0f, 100.0f, 50.0f);

    System::ArrayOf<Vector3>* const five = Corners(5);
    (*five)[4] = Vector3(7.0f, 7.0f, 7.0f);
    rect->GetLocalCorners(five);
    // The order is lower left, upper left, upper right, lower right, and callers that index the
    // array depend on it.
    const float expected[4][2] = {{-50.0f, -25.0f}, {-50.0f, 25.0f}, {50.0f, 25.0f}, {50.0f, -25.0f}};
    for (int index = 0; index < 4; ++index)
    {
        EXPECT_EQ((*five)[index].x, expected[index][0]) << index;
        EXPECT_EQ((*five)[index].y, expected[index][1]) << index;
        EXPECT_EQ((*five)[index].z, 0.0f) << index;
    }
    EXPECT_EQ((*five)[4].x, 7.0f) << "the fifth element stays";

    // World corners go through the transform.
    rect->set_position(Vector3(100.0f, 50.0f, 0.0f));
    // The position is added to the local corners: -50 + 100 = 50 for the first x, and 25 + 50 = 75
    // for the third y.
    rect->GetWorldCorners(five);
    EXPECT_EQ((*five)[0].x, 50.0f);
    EXPECT_EQ((*five)[2].y, 75.0f);

    System::ArrayOf<Vector3>* const three = Corners(3);
    (*three)[0] = Vector3(1.0f, 2.0f, 3.0f);
    LogCapture log;
    rect->GetLocalCorners(three);
    rect->GetLocalCorners(nullptr);
    rect->GetWorldCorners(three);
    // Two comes from the short array and the null one. The world call must stop at its own check,
    // since going on to GetLocalCorners would raise this count to three.
    EXPECT_EQ(CountContaining(log, "Calling GetLocalCorners with an array that is null or has less than 4 elements."),
              2);
    EXPECT_EQ(CountContaining(log, "Calling GetWorldCorners with an array that is null or has less than 4 elements."),
              1);
    EXPECT_EQ((*three)[0].x, 1.0f) << "nothing written";
}

// Not emptied by SetUp, so each test that uses it clears it before the events it wants to count.
std::vector<std::string> s_Reapplied;

// A static handler method that records its name and whether it got the rectangle.
ManagedMethod ReapplyRecorder(const char* name)
{
    // The invoker is left for the caller to assign before the delegate is raised. The static flag
    // goes with the null target passed to Delegate::Create.
    ManagedMethod method;
    method.name = name;
    method.flags = kMethodAttributePublic | kMethodAttributeStatic;
    return method;
}

TEST_F(RectTransformWrapperTest, ReapplyHandlersRunInRegistrationOrderUntilRemoved)
{
    RectTransform* const rect = MakeRect("rect");
    s_Reapplied.clear();
    RectTransform::SendReapplyDrivenProperties(rect); // no handler: nothing happens

    static ManagedMethod first = ReapplyRecorder("First");
    static ManagedMethod second = ReapplyRecorder("Second");
    // Static so that the captureless lambda can use it, and assigned separately because a static
    // initializer runs once while each run of the test makes a new rectangle.
    static const RectTransform* s_Expected = nullptr;
    s_Expected = rect;
    first.invoker = [](const ManagedMethod*, void*, void** args) -> System::Object*
    {
        // A static handler has no instance argument, so the first entry of args is the rectangle
        // reference itself.
        s_Reapplied.push_back(args[0] == s_Expected ? "first" : "first without the rectangle");
        return nullptr;
    };
    second.invoker = [](const ManagedMethod*, void*, void**) -> System::Object*
    {
        s_Reapplied.push_back("second");
        return nullptr;
    };
    using DerozEngine::ReapplyDrivenProperties;
    auto* const firstHandler = static_cast<ReapplyDrivenProperties*>(
        System::Delegate::Create(ReapplyDrivenProperties::s_Class, nullptr, &first));
    auto* const secondHandler = static_cast<ReapplyDrivenProperties*>(
        System::Delegate::Create(ReapplyDrivenProperties::s_Class, nullptr, &second));
    RectTransform::add_reapplyDrivenProperties(firstHandler);
    RectTransform::add_reapplyDrivenProperties(secondHandler);
    RectTransform::SendReapplyDrivenProperties(rect);
    RectTransform::remove_reapplyDrivenProperties(firstHandler);
    RectTransform::SendReapplyDrivenProperties(rect);
    RectTransform::remove_reapplyDrivenProperties(secondHandler);
    RectTransform::SendReapplyDrivenProperties(rect);
    // The first send reaches both handlers, the next only the second, and the last none. The event
    // must then be null, as it is static and would carry leftover handlers into later tests.
    EXPECT_EQ(s_Reapplied, (std::vector<std::string>{"first", "second", "second"}));
    EXPECT_EQ(RectTransform::reapplyDrivenProperties, nullptr);
}

TEST_F(RectTransformWrapperTest, DeactivationAsksTheManagedSideToReapplyDrivenProperties)
{
    RectTransform* const rect = MakeRect("rect");
    Object* const native = GetCachedPtrFromScriptingWrapper(rect);
    ASSERT_NE(native, nullptr);
    Deroz::GameObject& gameObject = static_cast<UI::RectTransform*>(native)->GetGameObject();

    static ManagedMethod handler = ReapplyRecorder("Handler");
    static const RectTransform* s_Expected = nullptr;
    s_Expected = rect;
    handler.invoker = [](const ManagedMethod*, void*, void** args) -> System::Object*
    {
        s_Reapplied.push_back(args[0] == s_Expected ? "rect" : "another");
        return nullptr;
    };
    using DerozEngine::ReapplyDrivenProperties;
    auto* const reapply = static_cast<ReapplyDrivenProperties*>(
        System::Delegate::Create(ReapplyDrivenProperties::s_Class, nullptr, &handler));
    RectTransform::add_reapplyDrivenProperties(reapply);
    // Cleared just before the deactivation, so the single expected entry can only come from
    // SetActive.
    s_Reapplied.clear();
    gameObject.SetActive(false);
    RectTransform::remove_reapplyDrivenProperties(reapply);
    EXPECT_EQ(s_Reapplied, (std::vector<std::string>{"rect"}));
}

TEST_F(RectTransformWrapperTest, ScreenPointsMapOntoTheRectanglesPlane)
{
    RectTransform* const rect = MakeRect("rect");
    rect->set_position(Vector3(100.0f, 50.0f, 0.0f));
    Vector2 local(9.0f, 9.0f);
    // Without a camera the ray starts at (110, 70, -100) and runs along +z. It meets the
    // rectangle's plane at (110, 70, 0), which is (10, 20) from the rectangle's position.
    EXPECT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, Vector2(110.0f, 70.0f), nullptr, &local));
    EXPECT_EQ(local.x, 10.0f);
    EXPECT_EQ(local.y, 20.0f);

    // Facing along x, as a quarter turn about y makes it, the overlay ray runs
    // along the surface. This turn (x to y, y to z, z to x) is exact in single
    // precision; a quarter turn about y leaves the normal 6e-8 off the plane.
    rect->set_rotation(DerozEngine::Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
    // Guards the setup: the turn takes (0, 0, -1) to (-1, 0, 0), so the normal has no z part and a
    // ray along z can never meet the plane. Any rounding left here could turn the expected miss
    // into a far-off hit.
    ASSERT_EQ((rect->get_rotation() * Vector3::get_back()).z, 0.0f);
    Vector3 world(9.0f, 9.0f, 9.0f);
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, Vector2(110.0f, 70.0f), nullptr, &world));
    // A miss must overwrite the output with zero, which is why the variables start at 9 or hold
    // the earlier hit.
    EXPECT_EQ(world.x, 0.0f);
    EXPECT_EQ(world.y, 0.0f);
    EXPECT_EQ(world.z, 0.0f);
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, Vector2(110.0f, 70.0f), nullptr, &local));
    EXPECT_EQ(local.x, 0.0f);
    EXPECT_EQ(local.y, 0.0f);

    const DerozEngine::Ray overlay = RectTransformUtility::ScreenPointToRay(nullptr, Vector2(3.0f, 4.0f));
    EXPECT_EQ(overlay.get_origin().z, -100.0f);
    EXPECT_EQ(overlay.get_direction().z, 1.0f);
}

TEST_F(RectTransformWrapperTest, FlippingMirrorsTheLayoutAndSkipsPlainChildren)
{
    RectTransform* const root = MakeRect("root");
    RectTransform* const child = MakeRect("child", root);
    DerozEngine::Transform* const plain = MakePlain("plain", root);
    RectTransform* const belowPlain = MakeRect("belowPlain", plain);
    // The values are exact binary fractions and differ between the axes, so flips can be compared
    // with plain equality and a mixed-up axis shows.
    const RectRecord start{Rect(0.0f, 0.0f, 0.0f, 0.0f), Vector2(0.25f, 0.0f),   Vector2(0.5f, 1.0f),
                           Vector2(0.25f, 0.5f),         Vector2(200.0f, 50.0f), Vector2(0.0f, 0.5f)};
    for (RectTransform* const rect : {root, child, belowPlain})
        s_RectRecords[rect] = start;

    // Keeping the root's positioning still flips its children fully.
    RectTransformUtility::FlipLayoutOnAxis(root, 0, true, true);
    EXPECT_EQ(s_RectRecords[root].pivot.x, 1.0f);
    EXPECT_EQ(s_RectRecords[root].anchoredPosition.x, 0.25f);
    EXPECT_EQ(s_RectRecords[child].pivot.x, 1.0f);
    EXPECT_EQ(s_RectRecords[child].anchoredPosition.x, -0.25f);
    // Mirroring swaps the roles of the anchors: the new minimum is 1 - 0.5 = 0.5 and the new
    // maximum 1 - 0.25 = 0.75, which keeps the minimum below the maximum.
    EXPECT_EQ(s_RectRecords[child].anchorMin.x, 0.5f);
    EXPECT_EQ(s_RectRecords[child].anchorMax.x, 0.75f);
    EXPECT_EQ(s_RectRecords[belowPlain].pivot.x, 0.0f) << "below a plain transform nothing flips";

    // Twice restores exactly.
    RectTransformUtility::FlipLayoutOnAxis(child, 0, false, false);
    EXPECT_EQ(s_RectRecords[child].pivot.x, start.pivot.x);
    EXPECT_EQ(s_RectRecords[child].anchoredPosition.x, start.anchoredPosition.x);
    EXPECT_EQ(s_RectRecords[child].anchorMin.x, start.anchorMin.x);
    EXPECT_EQ(s_RectRecords[child].anchorMax.x, start.anchorMax.x);

    // Swaps x and y instead of mirroring, so size (200, 50) becomes (50, 200) and the upper anchor
    // (0.5, 1) becomes (1, 0.5). It relies on the second flip above having restored the start
    // values.
    RectTransformUtility::FlipLayoutAxes(child, false, false);
    EXPECT_EQ(s_RectRecords[child].sizeDelta.x, 50.0f);
    EXPECT_EQ(s_RectRecords[child].sizeDelta.y, 200.0f);
    EXPECT_EQ(s_RectRecords[child].anchorMax.x, 1.0f);
    EXPECT_EQ(s_RectRecords[child].anchorMax.y, 0.5f);
    RectTransformUtility::FlipLayoutAxes(nullptr, false, true); // null: nothing
}
} // namespace
