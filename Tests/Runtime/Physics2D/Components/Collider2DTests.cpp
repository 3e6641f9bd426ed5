/*
 * Checks how 2D colliders turn their stored values and Transforms into solver fixtures, and when
 * they rebuild, move or drop them. MakeCollider puts a collider on a posed GameObject; a test then
 * changes a value or a Transform, calls Recreate where it wants a rebuild of its own, and reads
 * the outcome from the fixtures. Shapes are held in the frame of the body that owns them: the
 * parent's Rigidbody2D if there is one, otherwise the shared ground body, whose frame is the
 * world. Fixture and shape references last until the next rebuild, and simulated time advances
 * through Step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Physics2D/Solver/SolverChainShape.h"
#include "Runtime/Physics2D/Solver/SolverContact.h"
#include "Runtime/Physics2D/Solver/SolverPolygonShape.h"
#include "Runtime/Physics2D/Solver/SolverWorldCallbacks.h"
#include "Tests/Runtime/Physics2D/Physics2DSceneFixture.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class Collider2DTests : public Physics2DSceneTest
{
public:
    // A GameObject at (x, y) under parent, with a collider added as AddComponent does.
    template <class T>
    T& MakeCollider(const char* name, const float x, const float y, Transform* parent = nullptr)
    {
        Deroz::GameObject* gameObject = MakeGameObject(name, {});
        // Parented first and positioned afterwards, so x and y are world coordinates whatever the
        // parent. The collider is added last so that its first fixtures are built at the final
        // pose.
        if (parent != nullptr)
            TransformOf(*gameObject).SetParent(parent, kSetParentWorldPositionStays);
        TransformOf(*gameObject).SetPosition(Vector3f(x, y, 0.0f));
        return AddComponent<T>(*gameObject);
    }

    static Transform& TransformOfCollider(const Collider2D& collider) { return TransformOf(collider.GetGameObject()); }

    static const SolverPolygonShape& PolygonOf(const Collider2D& collider, const int index = 0)
    {
        // The cast is unchecked: the caller must know that the fixture exists and holds a polygon.
        // Asserting the fixture count first guards the index.
        return *static_cast<const SolverPolygonShape*>(collider.GetFixtures()[index]->GetShape());
    }

    static const SolverCircleShape& CircleOf(const Collider2D& collider)
    {
        return *static_cast<const SolverCircleShape*>(collider.GetFixtures()[0]->GetShape());
    }

    void Step(const int count = 1)
    {
        for (int i = 0; i < count; ++i)
            m_Manager->SimulateStep(0.02f);
    }
};

TEST(IsValidPolygonShapeTests, AcceptsOnlyWhatTheSolverBuildsProperly)
{
    struct Case
    {
        const char* name;
        std::vector<Vector2f> points;
        bool valid;
    };
    // Close points are merged: 0.001 apart they become one, so four points can leave just two,
    // while the 0.003 of the thin box keeps them distinct. Winding does not matter, three points
    // suffice and nine are too many. The 1e30 square has finite coordinates, but their products
    // overflow a float, so it is refused like the infinite and NaN ones.
    const std::vector<Case> cases = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"nine points", {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 3}, {0, 2}, {-1, 1}}, false},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"welded to two", {{0, 0}, {0.001f, 0}, {1, 0}, {1.001f, 0}}, false},
        {"tiny box", {{0, 0}, {1e-4f, 0}, {1e-4f, 1e-4f}, {0, 1e-4f}}, false},
        {"area at the epsilon", {{0, 0}, {0.1f, 0}, {0.1f, 2e-6f}, {0, 2e-6f}}, false},
        {"thin but real", {{0, 0}, {1, 0}, {1, 0.003f}, {0, 0.003f}}, true},
        {"infinite", {{0, 0}, {kInf, 0}, {0, 1}}, false},
        {"not a number", {{0, 0}, {kNaN, 0}, {1, 1}, {0, 1}}, false},
        {"huge", {{-1e30f, -1e30f}, {1e30f, -1e30f}, {1e30f, 1e30f}, {-1e30f, 1e30f}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidPolygonShape(c.points.data(), static_cast<int>(c.points.size())), c.valid) << c.name;
}

TEST_F(Collider2DTests, ColliderWithoutBodyIsPlacedOnTheGroundByItsFullMatrix)
{
    auto& box = MakeCollider<BoxCollider2D>("Ground box", 3.0f, 1.0f);
    TransformOfCollider(box).SetLocalScale(Vector3f(2.0f, 4.0f, 1.0f));
    TransformOfCollider(box).SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5f * kSolverPi));
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    // Without a Rigidbody2D the fixture belongs to the ground body, so the vertices below are
    // world coordinates: centre (3, 1) and half sizes 2 and 1 after the turn, hence x from 1 to 5
    // and y from 0 to 2.
    EXPECT_EQ(box.GetBody(), GetPhysics2DGroundBody());
    EXPECT_EQ(box.GetAttachedRigidbody(true), nullptr);
    const SolverPolygonShape& shape = PolygonOf(box);
    ASSERT_EQ(shape.m_Count, 4);
    // Turned a quarter: width 2 runs along y, height 4 along x.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 4; ++i)
    {
        minX = std::fmin(minX, shape.m_Vertices[i].x);
        maxX = std::fmax(maxX, shape.m_Vertices[i].x);
        minY = std::fmin(minY, shape.m_Vertices[i].y);
        maxY = std::fmax(maxY, shape.m_Vertices[i].y);
    }
    EXPECT_NEAR(minX, 1.0f, 1e-5f);
    EXPECT_NEAR(maxX, 5.0f, 1e-5f);
    EXPECT_NEAR(minY, 0.0f, 1e-5f);
    EXPECT_NEAR(maxY, 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(shape.GetRadius(), GetSolverTuning().shapeSkinRadius);
    EXPECT_FLOAT_EQ(box.GetFixtures()[0]->GetFriction(), 0.4f);
    EXPECT_FLOAT_EQ(box.GetFixtures()[0]->GetRestitution(), 0.0f);
    // Both points would answer the other way for an unturned box, which spans x 2 to 4 and y -1 to
    // 3, so they catch a lost rotation.
    EXPECT_TRUE(box.OverlapPoint(Vector2f(4.5f, 1.5f)));
    EXPECT_FALSE(box.OverlapPoint(Vector2f(3.0f, 2.5f)));

    Vector3f center, extents;
    box.GetBounds(center, extents);
    EXPECT_NEAR(center.x, 3.0f, 1e-5f);
    EXPECT_NEAR(center.y, 1.0f, 1e-5f);
    EXPECT_NEAR(extents.x, 2.0f, 1e-5f);
    EXPECT_NEAR(extents.y, 1.0f, 1e-5f);
    EXPECT_EQ(extents.z, 0.0f);
}

TEST_F(Collider2DTests, BoxUnderARotatedScaledParentBodyIsAParallelogramAndAShearedOneIsDropped)
{
    Rigidbody2D& body = MakeBody("Body", 1.0f, 2.0f);
    TransformOfBody(body).SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.25f * kSolverPi));
    TransformOfBody(body).SetLocalScale(Vector3f(1.0f, 3.0f, 1.0f));
    auto& box = MakeCollider<BoxCollider2D>("Child box", 1.0f, 2.0f, &TransformOfBody(body));
    TransformOfCollider(box).SetLocalRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.25f * kSolverPi));
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    EXPECT_EQ(box.GetBody(), body.GetBody());
    EXPECT_EQ(box.GetAttachedRigidbody(false), &body);
    // In the body's frame: the child's 45-degree turn under the parent's
    // (1, 3) scale, so the corners are no longer at right angles.
    const SolverPolygonShape& shape = PolygonOf(box);
    ASSERT_EQ(shape.m_Count, 4);
    // Neighbouring edges of a rectangle have a dot product of 0. The absolute value keeps the
    // check independent of which corner comes first.
    const SolverVec2 e0 = shape.m_Vertices[1] - shape.m_Vertices[0];
    const SolverVec2 e1 = shape.m_Vertices[2] - shape.m_Vertices[1];
    EXPECT_GT(std::fabs(e0.x * e1.x + e0.y * e1.y), 0.1f);

    // Scale (1, 0) flattens the box into a segment: no fixture, nothing logged.
    TransformOfBody(body).SetLocalScale(Vector3f(1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(box.GetFixtures().empty());
    // The collider survives without fixtures, and the next usable scale brings its fixture back
    // with no Recreate call.
    TransformOfBody(body).SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(box.GetFixtures().size(), 1u);
}

TEST_F(Collider2DTests, CircleRadiusFollowsTheLargerScaleAndItsCentreTheMatrix)
{
    auto& circle = MakeCollider<CircleCollider2D>("Circle", 1.0f, 1.0f);
    circle.SetOffset(Vector2f(1.0f, 1.0f));
    TransformOfCollider(circle).SetLocalScale(Vector3f(2.0f, -3.0f, 1.0f));
    ASSERT_EQ(circle.GetFixtures().size(), 1u);
    // The radius takes the larger absolute scale, 0.5 x 3 = 1.5, while the offset goes through the
    // whole matrix: (1 + 1 x 2, 1 - 1 x 3) = (3, -2).
    EXPECT_FLOAT_EQ(CircleOf(circle).GetRadius(), 1.5f);
    EXPECT_NEAR(CircleOf(circle).m_P.x, 3.0f, 1e-5f);
    EXPECT_NEAR(CircleOf(circle).m_P.y, -2.0f, 1e-5f);

    // The radius is held within 1e-4 to 1e6 after scaling, and NaN becomes the lower bound: 2e6 is
    // cut to 1e6, and so is 0.5 x 1e30. Unlike a flattened box, a circle under zero scale keeps a
    // fixture, since a tiny radius is still a valid shape.
    struct Case
    {
        float radius;
        Vector3f scale;
        float expected;
    };
    const Case cases[] = {
        {0.5f, {0.0f, 0.0f, 1.0f}, 1e-4f},
        {kNaN, {1.0f, 1.0f, 1.0f}, 1e-4f},
        {2e6f, {1.0f, 1.0f, 1.0f}, 1e6f},
        {0.5f, {1e30f, 1.0f, 1.0f}, 1e6f},
    };
    for (const Case& c : cases)
    {
        circle.SetRadius(c.radius);
        circle.SetOffset(Vector2f(0.0f, 0.0f));
        TransformOfCollider(circle).SetLocalScale(c.scale);
        circle.Recreate(false, nullptr);
        ASSERT_EQ(circle.GetFixtures().size(), 1u) << c.radius;
        EXPECT_FLOAT_EQ(CircleOf(circle).GetRadius(), c.expected) << c.radius;
    }
}

TEST_F(Collider2DTests, StoredValuesAreSanitised)
{
    auto& box = MakeCollider<BoxCollider2D>("Box", 0.0f, 0.0f);
    // CheckConsistency repairs the fields by different rules: a negative density becomes 0, an
    // offset with one infinite component is reset as a whole to (0, 0), and a size of 0 is raised
    // to 1e-4 on each axis.
    box.SetDensity(-3.0f);
    box.SetOffset(Vector2f(kInf, 0.0f));
    box.SetSize(Vector2f(0.0f, 0.0f));
    box.CheckConsistency();
    EXPECT_EQ(box.GetDensity(), 0.0f);
    EXPECT_EQ(box.GetOffset(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(box.GetSize(), Vector2f(1e-4f, 1e-4f));
    // Its corners weld together: no fixture.
    box.Recreate(false, nullptr);
    EXPECT_TRUE(box.GetFixtures().empty());

    box.SetDensity(2e6f);
    // One NaN resets the whole size to (1, 1), discarding the -2 beside it, whereas -2 next to a
    // finite 3 is raised alone and gives (1e-4, 3).
    box.SetSize(Vector2f(-2.0f, kNaN));
    box.CheckConsistency();
    EXPECT_EQ(box.GetDensity(), 1e6f);
    EXPECT_EQ(box.GetSize(), Vector2f(1.0f, 1.0f));
    box.SetSize(Vector2f(-2.0f, 3.0f));
    box.CheckConsistency();
    EXPECT_EQ(box.GetSize(), Vector2f(1e-4f, 3.0f));

    auto& circle = MakeCollider<CircleCollider2D>("Circle", 0.0f, 0.0f);
    // The radius is held to the same 1e-4 to 1e6 range when stored as when it is scaled.
    circle.SetRadius(-1.0f);
    circle.CheckConsistency();
    EXPECT_EQ(circle.GetRadius(), 1e-4f);
    circle.SetRadius(5e6f);
    circle.CheckConsistency();
    EXPECT_EQ(circle.GetRadius(), 1e6f);
}

// A circle collider as version 1 stored it: the offset under its old name.
struct CircleCollider2DVersion1
{
    // Member names and their order form the stored layout, because TRANSFER records a field under
    // its member's own name. Renaming m_Center would take away what the conversion test depends
    // on.
    float m_Density = 2.0f;
    bool m_IsTrigger = true;
    Vector2f m_Center = Vector2f(0.25f, -0.5f);
    float m_Radius = 3.0f;
    static const char* GetTypeString() { return "CircleCollider2D"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_Density);
        TRANSFER(m_IsTrigger);
        transfer.Align();
        TRANSFER(m_Center);
        TRANSFER(m_Radius);
    }
};

TEST_F(Collider2DTests, Version1CentreIsReadAsTheOffset)
{
    CircleCollider2D* circle = Create<CircleCollider2D>(CircleCollider2D::kClassID);
    circle->Reset();
    CircleCollider2DVersion1 stored;
    TypeTree tree;
    BuildTypeTree(stored, tree);
    ReadObjectConverted(tree, WriteBinary(stored), *circle);
    EXPECT_EQ(circle->GetOffset(), Vector2f(0.25f, -0.5f));
    EXPECT_EQ(circle->GetRadius(), 3.0f);
    EXPECT_EQ(circle->GetDensity(), 2.0f);
    EXPECT_TRUE(circle->GetIsTrigger());

    // The same tree serves again because only a value changes and not the layout. Loading repairs
    // as well: one NaN component resets the whole offset to (0, 0).
    stored.m_Center = Vector2f(kNaN, 1.0f);
    ReadObjectConverted(tree, WriteBinary(stored), *circle);
    EXPECT_EQ(circle->GetOffset(), Vector2f(0.0f, 0.0f));

    TypeTree current;
    BuildObjectTypeTree(*circle, current);
    EXPECT_EQ(RootVersionOf(current), 2);
    EXPECT_EQ(MetaFlagsOf(current, "m_Offset") & 0x200000u, 0x200000u);
}

TEST_F(Collider2DTests, DensityReachesTheFixtureOnlyUnderAutoMass)
{
    Rigidbody2D& body = MakeBody("Body", 0.0f, 0.0f);
    auto& box = MakeCollider<BoxCollider2D>("Box", 0.0f, 0.0f, &TransformOfBody(body));
    box.SetDensity(5.0f);
    // Recreate follows each change so that the fixture is built from the current values. Without
    // auto mass the stored 5 is ignored and the fixture gets 1; with it the fixture gets 5, and 5
    // x the 1 x 1 box gives a body mass of 5.
    box.Recreate(false, nullptr);
    ASSERT_EQ(box.GetFixtures().size(), 1u);
    EXPECT_EQ(box.GetFixtures()[0]->GetDensity(), 1.0f);

    body.SetUseAutoMass(true);
    box.Recreate(false, nullptr);
    EXPECT_EQ(box.GetFixtures()[0]->GetDensity(), 5.0f);
    EXPECT_NEAR(body.GetMass(), 5.0f, 1e-4f);

    // A collider on the ground body has no Rigidbody2D that could ask for auto mass, so its stored
    // 7 stays unused and the fixture keeps 1.
    auto& ground = MakeCollider<BoxCollider2D>("Ground", 5.0f, 0.0f);
    ground.SetDensity(7.0f);
    ground.Recreate(false, nullptr);
    EXPECT_EQ(ground.GetFixtures()[0]->GetDensity(), 1.0f);
}

TEST_F(Collider2DTests, ChildMovesRebuildButTheBodysOwnMoveDoesNot)
{
    Rigidbody2D& body = MakeBody("Body", 0.0f, 0.0f);
    auto& child = MakeCollider<BoxCollider2D>("Child", 1.0f, 0.0f, &TransformOfBody(body));
    ASSERT_EQ(child.GetFixtures().size(), 1u);
    // A rebuilt fixture comes back with the default filter: the mark tells.
    const auto mark = [&]
    {
        // The filter is a copy and has to be written back. The value 7 need only differ from the
        // default group.
        SolverFilter filter = child.GetFixtures()[0]->GetFilterData();
        filter.groupIndex = 7;
        child.GetFixtures()[0]->SetFilterData(filter);
    };
    const auto rebuilt = [&] { return child.GetFixtures()[0]->GetFilterData().groupIndex != 7; };
    mark();

    // Fixtures are held in the body's frame, so moving or turning the body changes nothing in them
    // and must not trigger a rebuild.
    TransformOfBody(body).SetPosition(Vector3f(5.0f, 5.0f, 0.0f));
    TransformOfBody(body).SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.0f));
    ASSERT_EQ(child.GetFixtures().size(), 1u);
    EXPECT_FALSE(rebuilt());

    TransformOfCollider(child).SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
    ASSERT_EQ(child.GetFixtures().size(), 1u);
    EXPECT_TRUE(rebuilt());
    // The child's local x of 2 reads back as 2, although the body sits at (5, 5) and is turned by
    // 1 rad, because the centroid is in the body's frame.
    EXPECT_NEAR(PolygonOf(child).m_Centroid.x, 2.0f, 1e-5f);
    EXPECT_NEAR(PolygonOf(child).m_Centroid.y, 0.0f, 1e-5f);

    // A scaled body rebuilds its colliders: the cached scale no longer matches.
    mark();
    TransformOfBody(body).SetLocalScale(Vector3f(2.0f, 2.0f, 1.0f));
    ASSERT_EQ(child.GetFixtures().size(), 1u);
    EXPECT_TRUE(rebuilt());
    // Local x of 2 under a body scale of 2 puts the centroid at 4.
    EXPECT_NEAR(PolygonOf(child).m_Centroid.x, 4.0f, 1e-4f);

    // The module's own write-back does not rebuild.
    mark();
    Step(3);
    EXPECT_FALSE(rebuilt());
}

TEST_F(Collider2DTests, ReparentingMovesTheFixturesToTheNewBody)
{
    Rigidbody2D& first = MakeBody("First", 0.0f, 0.0f);
    Rigidbody2D& second = MakeBody("Second", 10.0f, 0.0f);
    auto& circle = MakeCollider<CircleCollider2D>("Circle", 1.0f, 0.0f, &TransformOfBody(first));
    EXPECT_EQ(circle.GetBody(), first.GetBody());

    // The world position is kept, so the circle's centre at x = 1 becomes 1 - 10 = -9 in the
    // second body's frame, and 1 again once the circle hangs on the ground body.
    TransformOfCollider(circle).SetParent(&TransformOfBody(second), kSetParentWorldPositionStays);
    EXPECT_EQ(circle.GetBody(), second.GetBody());
    EXPECT_EQ(first.GetBody()->GetFixtureCount(), 0);
    EXPECT_NEAR(CircleOf(circle).m_P.x, -9.0f, 1e-5f);

    TransformOfCollider(circle).SetParent(nullptr, kSetParentWorldPositionStays);
    EXPECT_EQ(circle.GetBody(), GetPhysics2DGroundBody());
    EXPECT_NEAR(CircleOf(circle).m_P.x, 1.0f, 1e-5f);
}

TEST_F(Collider2DTests, BoundsAndLifecycle)
{
    auto& box = MakeCollider<BoxCollider2D>("Box", 2.0f, 3.0f);
    TransformOfCollider(box).SetPosition(Vector3f(2.0f, 3.0f, 4.0f));
    Vector3f center, extents;
    box.GetBounds(center, extents);
    // Shrunk by the skin radius: the outline's own box.
    EXPECT_NEAR(center.x, 2.0f, 1e-5f);
    EXPECT_NEAR(extents.x, 0.5f, 1e-5f);
    EXPECT_EQ(center.z, 4.0f);

    // Disabling removes the fixtures at once. The bounds then fall back to the Transform's
    // position with zero extents, point tests fail, and Recreate builds nothing until the collider
    // is enabled again.
    box.SetEnabled(false);
    EXPECT_TRUE(box.GetFixtures().empty());
    EXPECT_EQ(GetPhysics2DGroundBody()->GetFixtureCount(), 0);
    box.GetBounds(center, extents);
    EXPECT_EQ(center, Vector3f(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(extents, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(box.OverlapPoint(Vector2f(2.0f, 3.0f)));
    box.Recreate(true, nullptr);
    EXPECT_TRUE(box.GetFixtures().empty());

    box.SetEnabled(true);
    EXPECT_EQ(box.GetFixtures().size(), 1u);
    box.GetGameObject().SetActive(false);
    EXPECT_TRUE(box.GetFixtures().empty());
    box.GetGameObject().SetActive(true);
    EXPECT_EQ(box.GetFixtures().size(), 1u);
    // Entry (0, 3) is the x translation; relative to the ground body it equals the world x of 2.
    EXPECT_TRUE(box.GetRelativeMatrix().Get(0, 3) == 2.0f);
}

TEST_F(Collider2DTests, DisabledColliderMakesNoNewContactsAndLayersRefilter)
{
    Rigidbody2D& body = MakeBody("Falling", 0.0f, 0.6f);
    auto& circle = MakeCollider<CircleCollider2D>("Ball", 0.0f, 0.6f, &TransformOfBody(body));
    auto& ground = MakeCollider<BoxCollider2D>("Floor", 0.0f, 0.0f);
    // The ball's lowest point is at 0.6 - 0.5 = 0.1 and the floor's top at 0.5, so they overlap
    // from the start; the missing contact can only come from the disabled floor.
    ground.SetEnabled(false);
    Step(2);
    EXPECT_EQ(body.GetBody()->GetContactList(), nullptr);

    ground.SetEnabled(true);
    Step(2);
    ASSERT_NE(body.GetBody()->GetContactList(), nullptr);
    EXPECT_TRUE(body.GetBody()->GetContactList()->contact->IsTouching());

    // Layer 3 no longer meets the default layer: the contact ends at the next step.
    m_Settings->m_LayerCollisionMatrix[3] &= ~1u;
    // The pair of layers appears twice in the matrix, so it is cleared in both rows: bit 0 of row
    // 3 and bit 3 of row 0.
    m_Settings->m_LayerCollisionMatrix[0] &= ~(1u << 3);
    circle.GetGameObject().SetLayer(3);
    circle.LayersChanged();
    Step(1);
    EXPECT_EQ(body.GetBody()->GetContactList(), nullptr);
}

TEST_F(Collider2DTests, BoxSettlesOnAStaticBoxWithinTheSkinGap)
{
    auto& floor = MakeCollider<BoxCollider2D>("Floor", 0.0f, 0.0f);
    floor.SetSize(Vector2f(10.0f, 1.0f));
    floor.Recreate(false, nullptr);
    Rigidbody2D& body = MakeBody("Crate", 0.0f, 2.0f);
    auto& crate = MakeCollider<BoxCollider2D>("Crate box", 0.0f, 2.0f, &TransformOfBody(body));
    ASSERT_EQ(crate.GetFixtures().size(), 1u);
    // The crate starts 1 unit above its resting height and has 200 x 0.02 = 4 simulated seconds to
    // settle.
    Step(200);
    // Floor top at 0.5, crate half height 0.5.
    const float gap = body.GetPosition().y - 1.0f;
    EXPECT_GE(gap, -0.005f);
    EXPECT_LE(gap, 0.02f);
    // Sleep may not have set in yet, so a crate that is awake but nearly still passes too.
    EXPECT_TRUE(body.IsSleeping() || std::fabs(body.GetVelocity().y) < 0.01f);
}

// Rebuilds the collider from inside the step, as a contact callback would.
class RecreatingListener : public SolverContactListener
{
public:
    explicit RecreatingListener(Collider2D& collider) : m_Collider(collider) {}
    void BeginContact(SolverContact*) override
    {
        // Both requests arrive in the middle of a step and have to wait for its end. As the
        // disable comes last, the pending rebuild must not leave a fixture behind.
        ++begins;
        m_Collider.Recreate(true, nullptr);
        m_Collider.SetEnabled(false);
    }
    int begins = 0;

private:
    Collider2D& m_Collider;
};

TEST_F(Collider2DTests, ChangesAskedDuringTheStepWaitUntilItReturns)
{
    Rigidbody2D& body = MakeBody("Falling", 0.0f, 0.55f);
    MakeCollider<CircleCollider2D>("Ball", 0.0f, 0.55f, &TransformOfBody(body));
    auto& floor = MakeCollider<BoxCollider2D>("Floor", 0.0f, 0.0f);
    RecreatingListener listener(floor);
    GetPhysics2DWorld()->SetContactListener(&listener);
    Step(3);
    // The listener is a local object, so the world must let go of its pointer before this function
    // returns.
    GetPhysics2DWorld()->SetContactListener(nullptr);
    // Without at least one callback the checks below would say nothing about deferral. The ball's
    // lowest point starts at 0.05, well under the floor's top at 0.5, so the contact begins within
    // the three steps.
    EXPECT_GE(listener.begins, 1);
    // The disable inside the step dropped the fixtures once the step was over.
    EXPECT_TRUE(floor.GetFixtures().empty());
    EXPECT_EQ(GetPhysics2DGroundBody()->GetFixtureCount(), 0);
    EXPECT_FALSE(m_Manager->HasDeferredColliders());
}

TEST_F(Collider2DTests, NonFiniteAndZeroScalesMakeNoBrokenShapes)
{
    // Covers NaN, both infinities, zero, negative zero, and 1e30, which is finite but overflows a
    // float once multiplied by itself.
    const Vector3f scales[] = {{kNaN, 1, 1}, {kInf, 1, 1}, {0, 0, 0}, {1, -kInf, 1}, {1e30f, 1e30f, 1}, {-0.0f, 1, 1}};
    Rigidbody2D& body = MakeBody("Body", 0.0f, 0.0f);
    auto& box = MakeCollider<BoxCollider2D>("Box", 0.0f, 0.0f, &TransformOfBody(body));
    auto& circle = MakeCollider<CircleCollider2D>("Circle", 0.0f, 0.0f, &TransformOfBody(body));
    auto& ground = MakeCollider<BoxCollider2D>("Ground", 0.0f, 0.0f);
    for (const Vector3f& scale : scales)
    {
        // The casts give the braced list a single element type, without which the range-for could
        // not deduce it.
        for (Collider2D* collider :
             {static_cast<Collider2D*>(&box), static_cast<Collider2D*>(&circle), static_cast<Collider2D*>(&ground)})
        {
            TransformOfCollider(*collider).SetLocalScale(scale);
            collider->Recreate(true, nullptr);
            // A collider may answer a bad scale with no fixture at all, and then this loop has
            // nothing to check; a fixture that it does keep must have a finite box.
            for (const SolverFixture* fixture : collider->GetFixtures())
            {
                SolverAABB box2;
                fixture->GetShape()->ComputeAABB(&box2, fixture->GetBody()->GetTransform(), 0);
                EXPECT_TRUE(std::isfinite(box2.lowerBound.x) && std::isfinite(box2.upperBound.y)) << scale.x;
            }
            Vector3f center, extents;
            collider->GetBounds(center, extents);
        }
        Step(1);
    }
}

TEST_F(Collider2DTests, BoxAndCircleKeepTheirDefaultsWithoutARenderer)
{
    auto& box = MakeCollider<BoxCollider2D>("Box", 0.0f, 0.0f);
    // With no renderer on the GameObject the fixed defaults apply: a 1 x 1 box without offset, and
    // below it a circle of radius 0.5.
    box.ResetToDefaults();
    EXPECT_EQ(box.GetSize(), Vector2f(1.0f, 1.0f));
    EXPECT_EQ(box.GetOffset(), Vector2f(0.0f, 0.0f));
    auto& circle = MakeCollider<CircleCollider2D>("Circle", 0.0f, 0.0f);
    circle.ResetToDefaults();
    EXPECT_EQ(circle.GetRadius(), 0.5f);
}
TEST_F(Collider2DTests, EdgePointsWeldAndNeedTwoUsablePoints)
{
    auto& edge = MakeCollider<EdgeCollider2D>("Edge", 0.0f, 0.0f);
    // A new edge already holds the points (-0.5, 0) and (0.5, 0), the ones Reset restores at the
    // end, so it starts with one chain fixture.
    ASSERT_EQ(edge.GetFixtures().size(), 1u);
    EXPECT_EQ(edge.GetFixtures()[0]->GetType(), SolverShape::kChain);

    // The second point lies within 0.0071 of the first: dropped after mapping.
    const Vector2f close[] = {{0.0f, 0.0f}, {0.001f, 0.0f}, {1.0f, 0.0f}};
    EXPECT_TRUE(edge.SetPoints(close, 3));
    ASSERT_EQ(edge.GetFixtures().size(), 1u);
    const auto& chain = *static_cast<const SolverChainShape*>(edge.GetFixtures()[0]->GetShape());
    ASSERT_EQ(chain.m_Count, 2);
    EXPECT_EQ(chain.m_Vertices[0], SolverVec2(0.0f, 0.0f));
    EXPECT_EQ(chain.m_Vertices[1], SolverVec2(1.0f, 0.0f));
    EXPECT_FALSE(chain.m_HasPrevVertex);
    EXPECT_FLOAT_EQ(chain.GetRadius(), GetSolverTuning().shapeSkinRadius);
    // Merging affects only the solver's chain: the collider still returns all three points as they
    // were given.
    EXPECT_EQ(edge.GetPoints().size(), 3u);

    // A single point is refused and leaves points and fixture alone.
    const Vector2f single[] = {{5.0f, 5.0f}};
    EXPECT_FALSE(edge.SetPoints(single, 1));
    EXPECT_EQ(edge.GetPoints().size(), 3u);
    EXPECT_EQ(edge.GetFixtures().size(), 1u);

    // Two identical points are accepted but make no fixture.
    const Vector2f same[] = {{2.0f, 2.0f}, {2.0f, 2.0f}};
    EXPECT_TRUE(edge.SetPoints(same, 2));
    EXPECT_TRUE(edge.GetFixtures().empty());

    // A huge or non-finite point makes no fixture; a long path leaves the stack buffer.
    const Vector2f broken[] = {{0.0f, 0.0f}, {kNaN, 1.0f}, {2.0f, 0.0f}};
    // The NaN costs the whole path and not just its own point, although (0, 0) and (2, 0) alone
    // would make a valid edge.
    EXPECT_TRUE(edge.SetPoints(broken, 3));
    EXPECT_TRUE(edge.GetFixtures().empty());
    std::vector<Vector2f> zigzag;
    // Neighbours lie about 0.14 apart, above the merging distance, so all 300 points remain and
    // give 299 segments.
    for (int i = 0; i < 300; ++i)
        zigzag.emplace_back(0.1f * static_cast<float>(i), (i % 2) * 0.1f);
    EXPECT_TRUE(edge.SetPoints(zigzag.data(), static_cast<int>(zigzag.size())));
    ASSERT_EQ(edge.GetFixtures().size(), 1u);
    EXPECT_EQ(edge.GetFixtures()[0]->GetShape()->GetChildCount(), 299);

    // Offset and a scaled Transform reach every point.
    const Vector2f line[] = {{-1.0f, 0.0f}, {1.0f, 0.0f}};
    edge.SetOffset(Vector2f(0.0f, 1.0f));
    TransformOfCollider(edge).SetLocalScale(Vector3f(2.0f, 3.0f, 1.0f));
    EXPECT_TRUE(edge.SetPoints(line, 2));
    const auto& scaled = *static_cast<const SolverChainShape*>(edge.GetFixtures()[0]->GetShape());
    // The offset is added before the scale is applied: (-1, 0 + 1) x (2, 3) = (-2, 3).
    EXPECT_EQ(scaled.m_Vertices[0], SolverVec2(-2.0f, 3.0f));
    EXPECT_EQ(scaled.m_Vertices[1], SolverVec2(2.0f, 3.0f));
    Vector3f center, extents;
    edge.GetBounds(center, extents);
    EXPECT_NEAR(extents.x, 2.0f, 1e-5f);
    // A level line has zero height here, because the skin radius is not counted in the bounds.
    EXPECT_NEAR(extents.y, 0.0f, 1e-5f);

    edge.Reset();
    EXPECT_EQ(std::vector<Vector2f>(edge.GetPoints().begin(), edge.GetPoints().end()),
              (std::vector<Vector2f>{{-0.5f, 0.0f}, {0.5f, 0.0f}}));
}

TEST_F(Collider2DTests, EdgePointsRoundTripThroughTheStoredForm)
{
    auto& edge = MakeCollider<EdgeCollider2D>("Edge", 0.0f, 0.0f);
    const Vector2f points[] = {{0.0f, 0.0f}, {1.0f, 2.0f}, {3.0f, -1.0f}};
    edge.SetPoints(points, 3);
    // The copy is never put on a GameObject, so its points can come only from the stored bytes.
    const std::vector<uint8_t> bytes = WriteObject(edge);
    EdgeCollider2D* copy = Create<EdgeCollider2D>(EdgeCollider2D::kClassID);
    ReadObject<BinaryReadTransfer>(bytes, *copy);
    EXPECT_EQ(std::vector<Vector2f>(copy->GetPoints().begin(), copy->GetPoints().end()),
              std::vector<Vector2f>(std::begin(points), std::end(points)));
}

Polygon2D::Path MakePath(const std::vector<Vector2f>& points)
{
    Polygon2D::Path path(MemoryLabel::DynamicArray);
    for (const Vector2f& point : points)
        path.push_back(point);
    return path;
}

TEST_F(Collider2DTests, PolygonPathsAreCutIntoValidConvexPieces)
{
    auto& polygon = MakeCollider<PolygonCollider2D>("Polygon", 0.0f, 0.0f);
    const auto rebuild = [&](const std::vector<std::vector<Vector2f>>& paths)
    {
        // Cleared first so that no path of an earlier case remains; the path count then grows
        // before each SetPath so that index i exists.
        polygon.GetPolygon().Clear();
        for (size_t i = 0; i < paths.size(); ++i)
        {
            polygon.GetPolygon().SetPathCount(i + 1);
            polygon.GetPolygon().SetPath(static_cast<int>(i), MakePath(paths[i]));
        }
        polygon.Recreate(false, nullptr);
    };
    const auto area = [&]
    {
        float total = 0.0f;
        for (const SolverFixture* fixture : polygon.GetFixtures())
        {
            SolverMassData mass;
            // With density 1 the mass equals the area, so the sum over the pieces exposes both
            // gaps and overlaps in the cut.
            fixture->GetShape()->ComputeMass(&mass, 1.0f);
            total += mass.mass;
        }
        return total;
    };

    const std::vector<Vector2f> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    rebuild({l});
    // The L has a reflex corner at (1, 1), so one convex piece cannot cover it. Its area is 2 x 2
    // - 1 x 1 = 3.
    EXPECT_GE(polygon.GetFixtures().size(), 2u);
    for (const SolverFixture* fixture : polygon.GetFixtures())
        EXPECT_EQ(fixture->GetBody(), GetPhysics2DGroundBody());
    EXPECT_NEAR(area(), 3.0f, 1e-3f);

    // A square inside a square: only the ring.
    rebuild({{{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}});
    // The ring's area is 4 x 4 - 2 x 2 = 12; the origin lies in the hole and (1.5, 0) in the ring.
    EXPECT_NEAR(area(), 12.0f, 1e-3f);
    EXPECT_FALSE(polygon.OverlapPoint(Vector2f(0.0f, 0.0f)));
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(1.5f, 0.0f)));

    rebuild({{{0, 0}, {1, 0}, {2, 0}}});
    EXPECT_TRUE(polygon.GetFixtures().empty());

    // A far point drops its path; the other path stays.
    rebuild({{{0, 0}, {1e7f, 0}, {0, 1}}});
    EXPECT_TRUE(polygon.GetFixtures().empty());
    rebuild({{{0, 0}, {1, 0}, {0, 1}}, {{5, 5}, {kNaN, 5}, {5, 6}}});
    EXPECT_EQ(polygon.GetFixtures().size(), 1u);

    // Mirrored: the pieces still come out counter-clockwise.
    TransformOfCollider(polygon).SetLocalScale(Vector3f(-1.0f, 1.0f, 1.0f));
    rebuild({l});
    ASSERT_GE(polygon.GetFixtures().size(), 2u);
    for (const SolverFixture* fixture : polygon.GetFixtures())
    {
        const auto& shape = *static_cast<const SolverPolygonShape*>(fixture->GetShape());
        const SolverVec2 e0 = shape.m_Vertices[1] - shape.m_Vertices[0];
        const SolverVec2 e1 = shape.m_Vertices[2] - shape.m_Vertices[1];
        // A positive cross product of the first two edges means counter-clockwise. Mirroring
        // reverses the order of the mapped points, so the sign would flip if the pieces were
        // passed on as they come.
        EXPECT_GT(e0.x * e1.y - e0.y * e1.x, 0.0f);
    }
    EXPECT_NEAR(area(), 3.0f, 1e-3f);
    TransformOfCollider(polygon).SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));

    // 300 points on a circle: the mapped points leave the stack buffer.
    std::vector<Vector2f> ring;
    for (int i = 0; i < 300; ++i)
    {
        const float angle = 2.0f * kSolverPi * static_cast<float>(i) / 300.0f;
        ring.emplace_back(5.0f * std::cos(angle), 5.0f * std::sin(angle));
    }
    rebuild({ring});
    EXPECT_GE(polygon.GetFixtures().size(), 1u);
    // The 300-sided polygon covers about 78.534 against 78.540 for the full circle, well inside
    // the tolerance.
    EXPECT_NEAR(area(), kSolverPi * 25.0f, 0.1f);

    // The first path gates the whole collider.
    rebuild({{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {0, 1}}});
    // The first path has only two points, so not even the valid triangle in the second path gets a
    // fixture. A bad second path, as tested above, costs only itself.
    EXPECT_TRUE(polygon.GetFixtures().empty());
}

TEST_F(Collider2DTests, PolygonWithoutRendererBecomesAUnitPentagonFromTheTop)
{
    auto& polygon = MakeCollider<PolygonCollider2D>("Polygon", 0.0f, 0.0f);
    polygon.Reset();
    EXPECT_EQ(polygon.GetPolygon().GetPathCount(), 0u);
    // Reset leaves the polygon without paths; it is ResetToDefaults that supplies the pentagon
    // when the object has no renderer.
    polygon.ResetToDefaults();
    ASSERT_EQ(polygon.GetPolygon().GetPathCount(), 1u);
    const Polygon2D::Path& path = polygon.GetPolygon().GetPath(0);
    ASSERT_EQ(path.size(), 5u);
    // Five points 72 degrees apart on a unit circle: the first at (0, 1), the second at x = sin 72
    // = 0.95.
    EXPECT_NEAR(path[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(path[0].y, 1.0f, 1e-6f);
    // Clockwise: the second point lies to the right.
    EXPECT_GT(path[1].x, 0.5f);
    polygon.Recreate(false, nullptr);
    EXPECT_GE(polygon.GetFixtures().size(), 1u);
}

// A polygon collider stored with the paths under their older name.
struct PolygonCollider2DWithPoly
{
    // TRANSFER records the paths as m_Poly, so this member must keep its name; the reader has to
    // accept that name for the polygon's paths.
    Polygon2D m_Poly;
    static const char* GetTypeString() { return "PolygonCollider2D"; }
    template <class T>
    void Transfer(T& transfer)
    {
        TRANSFER(m_Poly);
    }
};

TEST_F(Collider2DTests, PolygonReadsItsPathsUnderTheOlderName)
{
    PolygonCollider2D* polygon = Create<PolygonCollider2D>(PolygonCollider2D::kClassID);
    polygon->Reset();
    PolygonCollider2DWithPoly stored;
    stored.m_Poly.Clear();
    stored.m_Poly.SetPath(0, MakePath({{0, 0}, {3, 0}, {0, 3}}));
    TypeTree tree;
    BuildTypeTree(stored, tree);
    ReadObjectConverted(tree, WriteBinary(stored), *polygon);
    ASSERT_EQ(polygon->GetPolygon().GetPathCount(), 1u);
    EXPECT_EQ(polygon->GetPolygon().GetPath(0).size(), 3u);
    // Comparing a point as well as the count shows that the coordinates themselves came through
    // the conversion.
    EXPECT_EQ(polygon->GetPolygon().GetPath(0)[1], Vector2f(3.0f, 0.0f));
}

} // namespace
