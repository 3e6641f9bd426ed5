/*
 * Checks transform hierarchies from four sides: world matrices and their caching, change messages
 * and their masks, reparenting and sibling order, and lookup by path. The numeric tests use
 * transforms without game objects and compare results with products or steps worked out by hand.
 * The message tests build listening nodes, settle them, fill a cache where its invalidation
 * matters, make one change and compare the recorded text, including its order. A cache check
 * therefore depends on the matrix query made just before the change.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Objects/LoggedLines.h"
#include "Runtime/Objects/Transform/TransformTestFixture.h"

namespace
{

using Deroz::GameObject;

class TransformHierarchyTests : public TransformTest
{
};

// A local scale and the type expected from it on a transform without a parent.
struct ScaleTypeCase
{
    Vector3f scale;
    uint8_t type;
};

// The expected values show 0 for a scale of one, 1 for a uniform scale, 2 for a non-uniform one
// and 4 more for an odd number of negative axes. A uniform negative scale counts as non-uniform,
// so (-1, -1, -1) gives 2 + 4 = 6, while (-2, -2, 2) has two flips and gives 2.
TEST_F(TransformHierarchyTests, ScaleTypeFollowsTheScaleAndNegativeFlipsCancelDownTheChain)
{
    // The rows with 1.00005 and 1.00011 enclose the tolerance: the first still counts as one, the
    // second is already non-uniform.
    const ScaleTypeCase cases[] = {
        {Vector3f(1.0f, 1.0f, 1.0f), 0},    {Vector3f(2.0f, 2.0f, 2.0f), 1},     {Vector3f(1.0f, 1.00005f, 1.0f), 0},
        {Vector3f(-1.0f, -1.0f, -1.0f), 6}, {Vector3f(1.0f, 2.0f, 3.0f), 2},     {Vector3f(-1.0f, 1.0f, 1.0f), 6},
        {Vector3f(-2.0f, -2.0f, 2.0f), 2},  {Vector3f(1.0f, 1.0f, 1.00011f), 2},
    };
    // One transform takes the scales in turn, so the type also has to fall back, as from 1 to 0
    // between the second and third row.
    Transform& transform = MakeBare();
    for (const ScaleTypeCase& testCase : cases)
    {
        transform.SetLocalScale(testCase.scale);
        EXPECT_EQ(transform.GetTransformType(), testCase.type)
            << testCase.scale.x << " " << testCase.scale.y << " " << testCase.scale.z;
    }

    Transform& parent = MakeBare();
    Transform& child = MakeBare(&parent);
    parent.SetLocalScale(Vector3f(-1.0f, 1.0f, 1.0f));
    child.SetLocalScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f matrix;
    // The matrix call returns the type of the whole chain, not of the transform's own scale: the
    // child alone would be 6 below, yet under the flipped parent it is 2.
    EXPECT_EQ(parent.CalculateTransformMatrix(matrix), 6);
    EXPECT_EQ(child.CalculateTransformMatrix(matrix), 2) << "two negative flips cancel";
    child.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(child.CalculateTransformMatrix(matrix), 6) << "uniform under a flip is non-uniform and odd";
}

// Builds a chain longer than one caching pass covers, so that both the product across the boundary
// and the extent of the caching can be seen.
TEST_F(TransformHierarchyTests, FortyDeepChainComputesTheProductAndCachesTheDeepestThirtyTwo)
{
    constexpr int kDepth = 40;
    std::mt19937 random(40);
    std::vector<Transform*> chain;
    for (int i = 0; i < kDepth; ++i)
    {
        chain.push_back(&MakeBare(i > 0 ? chain.back() : nullptr));
        // Scales close to one keep the product of 40 levels in range: 1.1 to the 40th is about 45
        // and 0.9 to the 40th about 0.015.
        SetRandomPose(random, *chain.back(), 0.9f, 1.1f);
    }

    // The reference goes from the root down, multiplying each local matrix on the right. It reads
    // local values only, so it fills no world matrix before the query under test.
    Matrix4x4f expected;
    expected.SetIdentity();
    for (const Transform* node : chain)
    {
        Matrix4x4f local;
        local.SetTRS(node->GetLocalPosition(), node->GetLocalRotation(), node->GetLocalScale());
        Matrix4x4f product;
        MultiplyMatrices4x4(expected, local, product);
        expected = product;
    }

    // This query fills the caches checked at the end. With 40 nodes the limit is 40 - 32 = 8, so
    // depths 8 to 39 are expected valid and 0 to 7 not.
    const Matrix4x4f actual = chain.back()->GetLocalToWorldMatrix();
    // The tolerance grows with the element: one of size 20 may differ by 0.002, one below 1 by
    // 0.0001.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f * std::max(1.0f, std::fabs(expected[i]))) << "element " << i;
    ExpectNearVector(actual.GetPosition(), chain.back()->GetPosition(), 1e-3f);

    // One pass caches the queried transform, its 30 nearest ancestors and the
    // ancestor its chain started from; nothing above.
    for (int i = 0; i < kDepth; ++i)
        EXPECT_EQ(chain[i]->IsWorldMatrixCacheValid(), i >= kDepth - 32) << "depth " << i;
}

// A setter given the value already held must neither notify nor invalidate; the second half shows
// that a real change does both.
TEST_F(TransformHierarchyTests, UnchangedValuesSendNothingAndKeepTheCache)
{
    Transform& parent = MakeNode("Parent");
    Transform& child = MakeNode("Child", &parent);
    // A position other than the default makes the repeated writes below match a stored value and
    // not merely the initial one.
    parent.SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    Settle(parent);
    // Fills the child's cache, which would be dropped if one of the repeated writes on the parent
    // were treated as a change.
    child.GetLocalToWorldMatrix();

    parent.SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    parent.SetLocalRotation(Quaternionf::identity());
    parent.SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    parent.SetLocalTRS(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf::identity(), Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(child.IsWorldMatrixCacheValid());

    parent.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    // Only the position differs here. The position and rotation bits still go out together as 0x3,
    // and the scale bit 0x8 is absent because the scale is the same.
    parent.SetLocalTRS(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity(), Vector3f(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(messages, (std::vector<std::string>{"Parent OnTransformChanged 0xb", "Child OnTransformChanged 0x10b",
                                                  "Parent OnTransformChanged 0x3", "Child OnTransformChanged 0x103"}));
    EXPECT_FALSE(child.IsWorldMatrixCacheValid());
}

// A component that moves its own game object can name itself as the writer and is then left out of
// the message. Both nodes carry a component of the same class, so the test can tell leaving out
// one component from leaving out its class everywhere.
TEST_F(TransformHierarchyTests, AWritersOwnComponentIsPassedByAndEveryOtherListenerHears)
{
    Transform& parent = MakeNode("Parent");
    Transform& child = MakeNode("Child", &parent);
    Settle(parent);
    child.GetLocalToWorldMatrix();
    const MeshFilter& parentFilter = ComponentOf<MeshFilter>(parent.GetGameObject());
    const MeshFilter& childFilter = ComponentOf<MeshFilter>(child.GetGameObject());

    const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), 0.5f);
    // The parent's entry is missing because its only listener is the writer; its new pose and the
    // child's invalid cache show that the write itself was complete.
    parent.SetPositionAndRotation(Vector3f(1.0f, 2.0f, 0.0f), turn, parentFilter);
    EXPECT_EQ(messages, (std::vector<std::string>{"Child OnTransformChanged 0x103"}))
        << "only the writer's game object leaves it out, a descendant's component of its class hears";
    EXPECT_EQ(parent.GetPosition(), Vector3f(1.0f, 2.0f, 0.0f));
    EXPECT_FALSE(child.IsWorldMatrixCacheValid());

    messages.clear();
    // The writer sits on the child while the parent is written, so nobody is left out, not even
    // the writer, which hears of the change it caused in its parent.
    parent.SetPositionAndRotation(Vector3f(3.0f, 2.0f, 0.0f), turn, childFilter);
    EXPECT_EQ(messages, (std::vector<std::string>{"Parent OnTransformChanged 0x3", "Child OnTransformChanged 0x103"}))
        << "a writer elsewhere in the hierarchy is not passed by";

    messages.clear();
    // The silent write leaves 0x8 pending until the send. The child then gets 0x8 with 0x101
    // added, which makes 0x109.
    parent.SetLocalScaleWithoutNotification(Vector3f(2.0f, 2.0f, 2.0f));
    parent.SendPendingTransformChanges(&parentFilter);
    EXPECT_EQ(messages, (std::vector<std::string>{"Child OnTransformChanged 0x109"}))
        << "pending changes sent for a writer pass it by alike";

    messages.clear();
    // The previous send left the cache invalid, so it is filled again; otherwise the check after
    // the next send would prove nothing.
    child.GetLocalToWorldMatrix();
    parent.SetLocalScaleWithoutNotification(Vector3f(3.0f, 3.0f, 3.0f));
    // The second argument names the component that is the only receiver on its game object.
    // Skipping that object must still pass the change down and clear the pending bits.
    parent.SendPendingTransformChanges(&parentFilter, &parentFilter);
    EXPECT_EQ(messages, (std::vector<std::string>{"Child OnTransformChanged 0x109"}))
        << "a writer that is its game object's sole receiver leaves it untold, the children still hear";
    EXPECT_FALSE(child.IsWorldMatrixCacheValid());
    EXPECT_EQ(parent.GetPendingChanges(), 0);
}

// Which components a send is given: passedByOwn picks the leaf's filter over the parent's as the
// one passed by, and soleReceiverOwn picks the leaf's filter over null. told says whether the
// leaf's listener is expected to hear.
struct LeafSendCase
{
    bool passedByOwn;
    bool soleReceiverOwn;
    bool told;
};

// Covers a node without children, where skipping the message leaves nobody to tell. In the four
// rows told is the opposite of passedByOwn: naming the filter as sole receiver does not silence it
// unless it is also the one passed by. The bookkeeping must be the same whether or not a message
// goes out.
TEST_F(TransformHierarchyTests, ALeafsPendingChangeTellsItsListenerUnlessTheWriterIsPassedByOrItsSoleReceiver)
{
    Transform& parent = MakeNode("Parent");
    Transform& leaf = MakeNode("Leaf", &parent);
    Settle(parent);
    const MeshFilter& leafFilter = ComponentOf<MeshFilter>(leaf.GetGameObject());
    const MeshFilter& parentFilter = ComponentOf<MeshFilter>(parent.GetGameObject());
    const LeafSendCase cases[] = {
        {false, false, true},
        {true, false, false},
        {true, true, false},
        {false, true, true},
    };
    // Grows from 2 to 5 over the four rows, so each write is a real change; a repeated scale would
    // leave nothing to send.
    float scale = 2.0f;
    for (const LeafSendCase& testCase : cases)
    {
        messages.clear();
        // Makes the cache valid, so that finding it invalid after the send means something.
        leaf.GetLocalToWorldMatrix();
        leaf.SetLocalScaleWithoutNotification(Vector3f(scale, scale, scale));
        scale += 1.0f;
        // Read after the silent write and before the send, so the one extra write expected below
        // belongs to the send.
        const uint64_t writes = Transform::GetWriteCounts().otherTransforms;
        const Deroz::Component* const passedBy = testCase.passedByOwn ? &leafFilter : &parentFilter;
        leaf.SendPendingTransformChanges(passedBy, testCase.soleReceiverOwn ? &leafFilter : nullptr);
        EXPECT_EQ(messages,
                  testCase.told ? std::vector<std::string>{"Leaf OnTransformChanged 0x8"} : std::vector<std::string>{})
            << testCase.passedByOwn << testCase.soleReceiverOwn;
        EXPECT_EQ(leaf.GetPendingChanges(), 0);
        EXPECT_FALSE(leaf.IsWorldMatrixCacheValid());
        EXPECT_EQ(Transform::GetWriteCounts().otherTransforms, writes + 1) << "the sent change counts as a write";
    }

    // A pending parent change goes out in full: its game object hears of it, sole receiver or not.
    messages.clear();
    // With the same arguments that silenced the scale change, the leaf's filter still receives the
    // parent message.
    leaf.AddPendingChanges(kTransformParentChanged);
    leaf.SendPendingTransformChanges(&leafFilter, &leafFilter);
    EXPECT_EQ(messages, std::vector<std::string>{"Leaf OnTransformParentChanged"});
    EXPECT_EQ(leaf.GetPendingChanges(), 0);
    messages.clear();
    leaf.SendPendingTransformChanges(&leafFilter, &leafFilter);
    EXPECT_TRUE(messages.empty()) << "nothing pending sends nothing";
}

// Compares different routes to the same world values: single queries, the matrix, batch calls and
// inverses. Three levels with rotation and non-uniform scale can produce shear, so rotations are
// compared with each other and not read back from the matrix.
TEST_F(TransformHierarchyTests, WorldQueriesAgreeWithTheCachedMatrixAndInvertEachOther)
{
    std::mt19937 random(7);
    Transform& root = MakeBare();
    Transform& middle = MakeBare(&root);
    Transform& leaf = MakeBare(&middle);
    for (int trial = 0; trial < 50; ++trial)
    {
        // Scales from 0.5 to 2 stay away from zero, which the inverse queries below need to return
        // to the point they began with.
        for (Transform* node : {&root, &middle, &leaf})
            SetRandomPose(random, *node, 0.5f, 2.0f);
        const Matrix4x4f localToWorld = leaf.GetLocalToWorldMatrix();
        ExpectNearVector(leaf.GetPosition(), localToWorld.GetPosition(), 1e-4f);
        const Vector3f point(RandomIn(random, -3.0f, 3.0f), 0.5f, -1.0f);
        ExpectNearVector(leaf.TransformPoint(point), localToWorld.MultiplyPoint3(point), 1e-4f);
        ExpectNearVector(leaf.TransformPoint(leaf.InverseTransformPoint(point)), point, 1e-4f);
        ExpectNearVector(leaf.GetWorldToLocalMatrix().MultiplyPoint3(leaf.TransformPoint(point)), point, 1e-4f);
        ExpectNearVector(leaf.InverseTransformDirection(leaf.TransformDirection(point)), point, 1e-4f);
        // Many points in one walk: TransformPoint's result bit for bit.
        Vector3f points[3] = {point, Vector3f(-point.z, point.x, 7.0f), Vector3f(0.0f, 0.0f, 0.0f)};
        // Overwrites the array in place, so the comparisons below rebuild each input from point.
        // They are exact: the batch has to do the same arithmetic as the single call.
        leaf.TransformPoints(points, 3);
        EXPECT_EQ(points[0], leaf.TransformPoint(point));
        EXPECT_EQ(points[1], leaf.TransformPoint(Vector3f(-point.z, point.x, 7.0f)));
        EXPECT_EQ(points[2], leaf.TransformPoint(Vector3f(0.0f, 0.0f, 0.0f)));

        Vector3f position;
        Quaternionf rotation;
        leaf.GetPositionAndRotation(position, rotation);
        ExpectSameRotation(rotation, leaf.GetRotation(), 1e-6f);
        // The matrix without scale still has the full world position, since the scales of the
        // ancestors move the origin.
        ExpectNearVector(leaf.GetLocalToWorldMatrixNoScale().GetPosition(), position, 1e-5f);
    }

    // Scale only: the lossy world scale is the product of the scales.
    root.SetLocalTRS(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity(), Vector3f(2.0f, 3.0f, 4.0f));
    // With no rotation the scales multiply per axis: (2, 3, 4) times 0.5 gives (1, 1.5, 2), and
    // the scale matrix has these values on its diagonal.
    middle.SetLocalTRS(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf::identity(), Vector3f(0.5f, 0.5f, 0.5f));
    ExpectNearVector(middle.GetWorldScaleLossy(), Vector3f(1.0f, 1.5f, 2.0f), 1e-6f);
    const Matrix4x4f scaleMatrix = middle.GetWorldScaleMatrix();
    ExpectNearVector(Vector3f(scaleMatrix.Get(0, 0), scaleMatrix.Get(1, 1), scaleMatrix.Get(2, 2)),
                     Vector3f(1.0f, 1.5f, 2.0f), 1e-6f);
}

// Feeds in values that have no inverse or no direction and expects a defined result for each, not
// NaN.
TEST_F(TransformHierarchyTests, DegenerateInputsChangeNothingOrMapToZero)
{
    Transform& transform = MakeNode("Hero");
    // A zero scale on x cannot be inverted, so that axis maps to 0 and the others pass through:
    // (5, 3, 2) becomes (0, 3, 2), with a tolerance of zero.
    transform.SetLocalScale(Vector3f(0.0f, 1.0f, 1.0f));
    ExpectNearVector(transform.InverseTransformPoint(Vector3f(5.0f, 3.0f, 2.0f)), Vector3f(0.0f, 3.0f, 2.0f), 0.0f);

    Settle(transform);
    const Quaternionf before = transform.GetLocalRotation();
    // An axis of length zero names no direction, so the rotation keeps its value and nothing is
    // sent.
    transform.RotateAround(Vector3f(0.0f, 0.0f, 0.0f), 1.0f);
    EXPECT_EQ(transform.GetLocalRotation(), before);
    EXPECT_TRUE(messages.empty());

    // A quaternion of zeros is no rotation and is replaced by identity, which also gives the next
    // step a known start.
    transform.SetLocalRotationSafe(Quaternionf(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(transform.GetLocalRotation(), Quaternionf::identity());
    // The axis has length 3 and must be normalized. Half a turn about z then gives z = sin(pi/2) =
    // 1 and w = cos(pi/2) = 0.
    transform.RotateAround(Vector3f(0.0f, 0.0f, 3.0f), 3.14159265f);
    ExpectSameRotation(transform.GetLocalRotation(), Quaternionf(0.0f, 0.0f, 1.0f, 0.0f), 1e-6f);
    EXPECT_EQ(messages.back(), "Hero OnTransformChanged 0x2");
}

// Rebuilds a random forest from the same six transforms in each trial, moves one and compares its
// world pose from before and after.
TEST_F(TransformHierarchyTests, ReparentKeepsWorldPoseOnRandomTrees)
{
    constexpr int kNodes = 6;
    std::mt19937 random(1000);
    std::vector<Transform*> nodes;
    for (int i = 0; i < kNodes; ++i)
        nodes.push_back(&MakeBare());

    for (int trial = 0; trial < 1000; ++trial)
    {
        // Links left from the previous trial go first; one of them could turn a new link into a
        // cycle, which SetParent refuses.
        for (Transform* node : nodes)
            node->SetParent(nullptr, kSetParentWithoutMessages);
        for (int i = 1; i < kNodes; ++i)
        {
            // A node picks its parent among lower indexes, so the links cannot form a loop. Node 3
            // draws from -1 to 2, where -1 leaves it a root.
            const int parent = std::uniform_int_distribution<int>(-1, i - 1)(random);
            if (parent >= 0)
                nodes[i]->SetParent(nodes[parent], kSetParentWithoutMessages);
        }
        for (Transform* node : nodes)
            SetRandomPose(random, *node, 0.5f, 2.0f);

        Transform& moved = *nodes[std::uniform_int_distribution<int>(1, kNodes - 1)(random)];
        Transform* newParent = nodes[std::uniform_int_distribution<int>(0, kNodes - 1)(random)];
        // A target inside the moved subtree would be refused, so that trial moves the node to the
        // root instead.
        if (newParent->IsChildOf(moved))
            newParent = nullptr;
        // The pose is read before the move, because afterwards it can no longer be told from a
        // wrong one.
        Vector3f position;
        Quaternionf rotation;
        moved.GetPositionAndRotation(position, rotation);
        const Vector3f lossyScale = moved.GetWorldScaleLossy();

        ASSERT_TRUE(moved.SetParent(newParent, kSetParentWorldPositionStays));
        SCOPED_TRACE(trial);
        ExpectNearVector(moved.GetPosition(), position, 1e-5f);
        ExpectSameRotation(moved.GetRotation(), rotation, 1e-5f);
        // Only at the root does the local scale equal the world scale; under a parent it also
        // depends on the parent's scale and rotation.
        if (newParent == nullptr)
            ExpectNearVector(moved.GetLocalScale(), lossyScale, 1e-4f);
        // Stops after the first failing trial, since later ones would only bury its output.
        if (HasFailure())
            break;
    }
}

// Reparenting with the world pose kept, against its steps made by hand: the
// pose read before, the link, the world position and rotation, the world
// rotation-scale. Near-identity rotations and scales on every chain.
TEST_F(TransformHierarchyTests, ReparentKeepingWorldPoseMatchesItsStepsBitForBit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Chosen near the point where a shortcut for identity might apply: zeros of either sign, w of
    // -1, and parts off by about one float step. A shortcut that treats these as identity could
    // change the stored bits.
    const Quaternionf rotations[] = {
        Quaternionf(0.0f, 0.0f, 0.0f, 1.0f),
        Quaternionf(-0.0f, 0.0f, -0.0f, 1.0f),
        Quaternionf(-0.0f, -0.0f, -0.0f, 1.0f),
        Quaternionf(0.0f, 0.0f, 0.0f, -1.0f),
        Quaternionf(1e-7f, 0.0f, 0.0f, 1.0f),
        Quaternionf(0.0f, 0.0f, 0.0f, 0.99999994f),
        Quaternionf(0.0f, 0.0f, 0.70710677f, 0.70710677f),
    };
    // The same for scales, with a flip, a plain uniform scale and a NaN, which compares unequal
    // even to itself.
    const Vector3f scales[] = {Vector3f(1.0f, 1.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0000001f),
                               Vector3f(-1.0f, 1.0f, 1.0f), Vector3f(2.0f, 2.0f, 2.0f), Vector3f(1.0f, nan, 1.0f)};
    const Vector3f position(0.5f, -3.0f, 7.25f);
    // Poses by index: rotation and scale of the moved node, its old parent
    // and the new parent's parent; -1 for no such node.
    struct Case
    {
        // A parent's pose packs both indexes: rotation is pose % 7 and scale is pose / 7 % 5. Pose
        // 9 is rotation 2 with scale 1.
        int movedRotation, movedScale, oldParent, newGrandParent;
    };
    std::vector<Case> cases;
    // The first 35 cases vary the moved node between parents of pose 0, which is identity. The
    // next 36 keep the node at identity and vary both parents' pose from -1 to 34.
    for (int rotation = 0; rotation < 7; ++rotation)
        for (int scale = 0; scale < 5; ++scale)
            cases.push_back({rotation, scale, 0, 0});
    for (int pose = -1; pose < 35; ++pose)
        cases.push_back({0, 0, pose, pose});
    // Two more put rotations with negative zeros under a parent on one side only, so the move goes
    // out of or into a chain.
    cases.push_back({1, 0, 2, -1});
    cases.push_back({2, 0, -1, 2});

    const auto poseOf = [&](Transform& node, const int pose)
    { node.SetLocalTRS(position, rotations[pose % 7], scales[pose / 7 % 5]); };
    for (const Case& testCase : cases)
    {
        for (const bool toRoot : {false, true})
        {
            SCOPED_TRACE(testing::Message() << testCase.movedRotation << " " << testCase.movedScale << " "
                                            << testCase.oldParent << " " << testCase.newGrandParent << " " << toRoot);
            Transform* moved[2];
            Transform* newParents[2];
            // Builds the same hierarchy twice: twin 0 is moved by separate steps and twin 1 by the
            // single call, so neither starts from what the other left.
            for (int twin = 0; twin < 2; ++twin)
            {
                Transform* const oldParent = testCase.oldParent >= 0 ? &MakeBare() : nullptr;
                if (oldParent != nullptr)
                    poseOf(*oldParent, testCase.oldParent);
                moved[twin] = &MakeBare(oldParent);
                moved[twin]->SetLocalTRS(position, rotations[testCase.movedRotation], scales[testCase.movedScale]);
                Transform* const grandParent = testCase.newGrandParent >= 0 ? &MakeBare() : nullptr;
                if (grandParent != nullptr)
                    poseOf(*grandParent, testCase.newGrandParent);
                // The new parent keeps its initial local values and takes its pose from the
                // grandparent, so the call has to look past the immediate parent.
                newParents[twin] = toRoot ? nullptr : &MakeBare(grandParent);
            }
            // Moving a root to the root changes no parent, so there is no reparenting to compare.
            if (moved[0]->GetParent() == nullptr && toRoot)
                continue;

            Vector3f worldPosition;
            Quaternionf worldRotation;
            // Both reads come before the link, since with unchanged local values the new parent
            // would alter them.
            moved[0]->GetPositionAndRotation(worldPosition, worldRotation);
            const Matrix3x3f worldRotationAndScale = moved[0]->GetWorldRotationAndScale();
            ASSERT_TRUE(moved[0]->SetParent(newParents[0], kSetParentWithoutMessages));
            moved[0]->SetPositionAndRotationWithoutNotification(worldPosition, worldRotation);
            // Follows the position and rotation, in the order the single call has to match;
            // exchanging the steps could round differently.
            moved[0]->SetWorldRotationAndScale(worldRotationAndScale);

            ASSERT_TRUE(moved[1]->SetParent(newParents[1], kSetParentWorldPositionStays));
            // Bytes are compared because == calls 0.0 and -0.0 equal and NaN unequal to itself;
            // here the sign of a zero counts and equal NaN bits must pass.
            EXPECT_EQ(0, std::memcmp(&moved[0]->GetLocalPosition(), &moved[1]->GetLocalPosition(), sizeof(Vector3f)));
            EXPECT_EQ(0,
                      std::memcmp(&moved[0]->GetLocalRotation(), &moved[1]->GetLocalRotation(), sizeof(Quaternionf)));
            EXPECT_EQ(0, std::memcmp(&moved[0]->GetLocalScale(), &moved[1]->GetLocalScale(), sizeof(Vector3f)));
            EXPECT_EQ(moved[0]->GetTransformType(), moved[1]->GetTransformType());
            if (HasFailure())
                return;
        }
    }
}

// Fixes the full order of a reparent. The whole subtree is warned first, then each node from the
// top gets its change and its parent message, and last the old and the new parent learn of their
// children.
TEST_F(TransformHierarchyTests, ReparentMessagesMasksAndOrder)
{
    Transform& oldParent = MakeNode("OldParent");
    Transform& newParent = MakeNode("NewParent");
    Transform& mover = MakeNode("Mover", &oldParent);
    MakeNode("Kid", &mover);
    // Different offsets let the checks below tell kept local values from a kept world pose.
    newParent.SetLocalPosition(Vector3f(5.0f, 0.0f, 0.0f));
    mover.SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    // The two parents are separate roots, so each tree has to be settled on its own.
    Settle(oldParent);
    Settle(newParent);

    // Option 0 keeps the local values, so the world pose changes and the mask is 0x20 with 0x0b,
    // or 0x2b. The kid gets the same bits with 0x100 added.
    EXPECT_TRUE(mover.SetParent(&newParent, 0));
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Mover OnBeforeTransformParentChanged",
                            "Kid OnBeforeTransformParentChanged",
                            "Mover OnTransformChanged 0x2b",
                            "Mover OnTransformParentChanged",
                            "Kid OnTransformChanged 0x12b",
                            "Kid OnTransformParentChanged",
                            "OldParent OnTransformChildrenChanged",
                            "NewParent OnTransformChildrenChanged",
                        }));
    EXPECT_EQ(mover.GetLocalPosition(), Vector3f(1.0f, 0.0f, 0.0f)) << "without option 1 the local values stay";
    EXPECT_EQ(oldParent.GetChildrenCount(), 0u);
    EXPECT_EQ(newParent.GetChild(0), &mover);

    messages.clear();
    // The world x is 5 + 1 = 6 and the old parent stands at the origin, so the local x becomes 6.
    // The world pose stays, so the mover's mask has 0x20 without 0x0b.
    EXPECT_TRUE(mover.SetParent(&oldParent, kSetParentWorldPositionStays));
    EXPECT_EQ(messages[2], "Mover OnTransformChanged 0x20");
    EXPECT_EQ(messages[4], "Kid OnTransformChanged 0x121");
    EXPECT_EQ(mover.GetLocalPosition(), Vector3f(6.0f, 0.0f, 0.0f));

    messages.clear();
    // Fills the cache, so that the silent move has something to invalidate.
    mover.GetLocalToWorldMatrix();
    EXPECT_TRUE(mover.SetParent(&newParent, kSetParentWithoutMessages));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(mover.IsWorldMatrixCacheValid()) << "the moved subtree is invalidated even without messages";

    // Naming the current parent succeeds without doing anything, whereas a descendant or the node
    // itself is refused because it would close a loop.
    EXPECT_TRUE(mover.SetParent(&newParent, 0)) << "the current parent";
    EXPECT_FALSE(newParent.SetParent(mover.GetChild(0), 0)) << "a descendant";
    EXPECT_FALSE(mover.SetParent(&mover, 0));
    EXPECT_TRUE(messages.empty());
}

// Follows the scene's root list as transforms gain and lose a parent.
TEST_F(TransformHierarchyTests, RootsJoinTheEndOfTheActiveSceneUnlessPersistent)
{
    Transform& first = MakeNode("First");
    Transform& second = MakeNode("Second");
    Transform& child = MakeNode("Child", &first);
    ASSERT_EQ(scene->GetRootCount(), 2u) << "a transform given a parent leaves the root list";

    // Losing its parent makes the child a root again, appended behind First and Second and not put
    // back in its earlier place.
    EXPECT_TRUE(child.SetParent(nullptr, kSetParentWorldPositionStays));
    ASSERT_EQ(scene->GetRootCount(), 3u);
    EXPECT_EQ(scene->GetRoots().last()->GetOwner(), &child);
    EXPECT_EQ(child.GetScene(), scene);

    Transform& prefab = MakeNode("Prefab", &second);
    // Set while the node still has a parent, because the flag is what keeps the detaching below
    // from adding it to the scene.
    prefab.SetIsPersistent(true);
    prefab.SetParent(nullptr, 0);
    EXPECT_EQ(scene->GetRootCount(), 3u) << "a persistent transform joins no scene";
}

// Two refusals with different reporting: one during a change of activation logs a line, one for a
// parent under destruction is silent. Both must leave the old parent in place.
TEST_F(TransformHierarchyTests, ReparentIsRefusedWhileAParentActivatesOrAnObjectIsDestroyed)
{
    GameObject* parent = MakeGameObject("Parent", {MeshFilter::kClassID});
    Transform& other = MakeNode("Other");
    Transform& child = MakeNode("Child", &TransformOf(*parent));
    // Starts as true, so false later proves both that the callback ran and that the move was
    // refused.
    bool result = true;
    // The callback runs inside SetActive below, the moment at which the hierarchy is locked.
    ComponentOf<MeshFilter>(*parent).onDeactivate = [&](Deroz::Component&)
    { result = child.SetParent(&other, kSetParentWorldPositionStays); };

    LogCapture capture;
    parent->SetActive(false);
    EXPECT_FALSE(result);
    EXPECT_EQ(
        LoggedLines(capture),
        (std::vector<std::string>{"Cannot change GameObject hierarchy while activating or deactivating the parent."}));
    EXPECT_EQ(child.GetParent(), &TransformOf(*parent));

    // Drops the line logged by the first refusal, so that an empty log can show the second one is
    // silent.
    capture.Clear();
    other.GetGameObject().WillDestroyGameObject();
    EXPECT_FALSE(child.SetParent(&other, 0));
    EXPECT_TRUE(capture.Entries().empty()) << "refused silently";
    EXPECT_EQ(child.GetParent(), &TransformOf(*parent));
}

// Moves children about and checks the order after each step. An index counts positions after the
// child has been taken out, and a negative or too large one means the end.
TEST_F(TransformHierarchyTests, SiblingIndexMovesWithinTheParentAndOutOfRangeMeansLast)
{
    Transform& parent = MakeNode("Parent");
    const char* const names[] = {"A", "B", "C", "D"};
    std::vector<Transform*> children;
    for (const char* name : names)
        children.push_back(&MakeNode(name, &parent));
    Settle(parent);
    // Joins the children's names in sibling order. The vector stays in creation order, so
    // children[1] remains B wherever it moves.
    auto order = [&parent]()
    {
        std::string text;
        for (size_t i = 0; i < parent.GetChildrenCount(); ++i)
            text += parent.GetChild(i)->GetName();
        return text;
    };

    children[1]->SetSiblingIndex(1, true);
    EXPECT_TRUE(messages.empty()) << "the current index changes nothing";

    // ABCD becomes BCDA. The flag true sends messages to the moved child alone; its siblings and
    // the parent hear nothing.
    children[0]->SetSiblingIndex(-1, true);
    EXPECT_EQ(order(), "BCDA");
    EXPECT_EQ(messages, (std::vector<std::string>{"A OnTransformChanged 0x80", "A OnTransformParentChanged"}));
    // Index 9 is past the end of four children, so B goes last. This and the next two moves pass
    // false, which is why the message count is still 2 at the end.
    children[1]->SetSiblingIndex(4 + 5, false);
    EXPECT_EQ(order(), "CDAB");
    children[1]->SetSiblingIndex(0, false);
    EXPECT_EQ(order(), "BCDA");
    // Taking A out of BCDA leaves BCD, and inserting it at index 2 gives BCAD.
    children[0]->SetSiblingIndex(2, false);
    EXPECT_EQ(order(), "BCAD");

    MakeBare().SetSiblingIndex(3, true);
    EXPECT_EQ(messages.size(), 2u) << "a root has no siblings to move among";
}

// Only one side of the link is cut: the parent's list drops the child, but the child still names
// its parent. Code that runs afterwards must not take GetParent as proof of being in that list.
TEST_F(TransformHierarchyTests, RemoveFromParentLeavesTheFatherAndTellsTheParent)
{
    Transform& parent = MakeNode("Parent");
    Transform& child = MakeNode("Child", &parent);
    MakeNode("Second", &parent);
    Settle(parent);

    child.RemoveFromParent(true);
    EXPECT_EQ(messages,
              (std::vector<std::string>{"Child OnBeforeTransformParentChanged", "Child OnTransformChanged 0x20",
                                        "Child OnTransformParentChanged", "Parent OnTransformChildrenChanged"}));
    EXPECT_EQ(parent.GetChildrenCount(), 1u);
    EXPECT_EQ(child.GetParent(), &parent) << "the destruction that follows needs no parent change";
}

// One lookup: the starting node as a key of the map below, the path, and the name of the node
// expected. Two nodes are called "a", so a match on that name does not tell which was found.
struct FindCase
{
    const char* from;
    const char* path;
    bool onlyActive;
    const char* expected; // null: not found
};

// The tree is Player with children a, a and X, where the first a holds c, the second holds b and X
// holds rest; Enemy is a second root.
TEST_F(TransformHierarchyTests, FindByRelativeAndRootPaths)
{
    Transform& player = MakeNode("Player");
    Transform& firstA = MakeNode("a", &player);
    MakeNode("c", &firstA);
    Transform& secondA = MakeNode("a", &player);
    MakeNode("b", &secondA);
    Transform& x = MakeNode("X", &player);
    MakeNode("rest", &x);
    MakeNode("Enemy");
    // Keys are labels and not paths, with a1 for the first of the two equal names. A case must use
    // a listed key, because operator[] would insert a null pointer for an unknown one.
    std::map<std::string, Transform*> byPath = {{"Player", &player},
                                                {"a1", &firstA},
                                                {"c", firstA.GetChild(0)},
                                                {"b", secondA.GetChild(0)},
                                                {"rest", x.GetChild(0)}};

    // For "a/b" the first a has no b, so the search must go on to the second. A leading slash
    // starts at the roots, where "a" is not found. A trailing slash is ignored, and "..." is a
    // plain name and not a step upward.
    const FindCase cases[] = {
        {"Player", "", false, "Player"},       {"Player", "..", false, nullptr},
        {"a1", "..", false, "Player"},         {"Player", "a", false, "a"},
        {"Player", "a/b", false, "b"},         {"Player", "a/c", false, "c"},
        {"c", "../../X/rest", false, "rest"},  {"Player", "X/rest", false, "rest"},
        {"Player", "/Enemy", false, "Enemy"},  {"Player", "/a", false, nullptr},
        {"Player", "nothing", false, nullptr}, {"Player", "X/", false, "X"},
        {"c", "...", false, nullptr},
    };
    for (const FindCase& testCase : cases)
    {
        Transform* found = byPath[testCase.from]->Find(testCase.path, testCase.onlyActive);
        // EXPECT_STREQ accepts null pointers and matches null only with null, so a failed lookup
        // needs no branch of its own.
        EXPECT_STREQ(found != nullptr ? found->GetName() : nullptr, testCase.expected)
            << testCase.from << " finds '" << testCase.path << "'";
    }

    // The leading slash is optional here. In the next call "Player" is taken off the front and
    // "X/rest" is looked up below it.
    EXPECT_EQ(FindTransformFromRoot("/Player/X/rest"), byPath["rest"]);
    EXPECT_EQ(FindTransformFromRoot("PlayerX/rest"), byPath["rest"]) << "the root's name only has to begin the path";
    EXPECT_EQ(FindTransformFromRoot("/"), nullptr);
    // Deactivating X hides rest from the root lookup, while Find with onlyActive false still
    // reaches it.
    x.GetGameObject().SetActive(false);
    EXPECT_EQ(FindTransformFromRoot("Player/X/rest"), nullptr) << "lookups from the roots see active objects only";
    EXPECT_EQ(player.Find("X/rest", false), byPath["rest"]);

    // Joined copies meet in a double slash, so what follows each "Player/" is again a path from
    // the roots and starts another nested lookup. 100 copies stay within the limit; the loop below
    // brings them to 1100, which go past it.
    std::string nested;
    for (int i = 0; i < 100; ++i)
        nested += "/Player/";
    EXPECT_EQ(FindTransformFromRoot(nested), &player);
    for (int i = 0; i < 1000; ++i)
        nested += "/Player/";
    EXPECT_EQ(FindTransformFromRoot(nested), nullptr) << "nesting beyond 2000 lookups gives up";

    // The given ancestor's own name is left out of the path, which is why a node's path relative
    // to itself is empty.
    EXPECT_EQ(byPath["c"]->GetPath(&player), "a/c");
    EXPECT_EQ(byPath["c"]->GetPath(nullptr), "Player/a/c");
    EXPECT_EQ(byPath["c"]->GetPath(&x), "Player/a/c") << "not an ancestor: up to the root";
    EXPECT_EQ(player.GetPath(&player), "");
    // Depth counts the ancestors: Player is 0, a is 1 and c is 2.
    EXPECT_EQ(byPath["c"]->GetDepth(), 2);
    EXPECT_TRUE(byPath["c"]->IsChildOf(player));
    EXPECT_FALSE(player.IsChildOf(firstA));
}

} // namespace
