/*
 * Checks creation, copying and local to global conversion of skeleton poses, stored either as
 * transforms or as matrices. The fixture holds a five-node skeleton, a local pose with known
 * values and a global pose that the cases fill by a full conversion or with marker values. Chain
 * functions then recompute some of the nodes, and bit comparisons show that the others kept their
 * bytes. Poses come from a CountingAllocator and have to be destroyed through the same one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"
#include "Tests/Runtime/Animation/Support/SkeletonBuilder.h"
#include "Tests/Runtime/Animation/Zivizad/ZivizadExpect.h"
#include "Tests/Support/CountingAllocator.h"

using namespace zivizad;
using zivizad::math::float4;
using zivizad::math::float4x4;
using zivizad::math::xform;

namespace
{
xform Make(const float4 t, const float4 q = math::kQuaternionIdentity, const float4 s = math::kUnitScale)
{
    return {t, q, s};
}

// Exact comparison for nodes that must not be written; recomputed nodes are compared with a
// tolerance instead.
bool BitEqual(const xform& a, const xform& b)
{
    return std::memcmp(&a, &b, sizeof(xform)) == 0;
}

class SkeletonPoseTest : public ::testing::Test
{
protected:
    // 0 - 1 - 2 - 3, and 4 below 1.
    SkeletonBuilder chain{{-1, 0, 1, 2, 1}};
    // Members are initialized in the order of declaration, so the skeleton and the allocator have
    // to stay above the two poses that are created from them.
    CountingAllocator allocator;
    SkeletonPose* local = CreateSkeletonPose(chain.skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(chain.skeleton, allocator);

    SkeletonPoseTest()
    {
        // Only the root has a scale other than 1, so a 2 further down the chain has been
        // inherited. The other nodes each step 1 along z and turn a quarter about y.
        local->m_X[0] = Make({1, 0, 0, 0}, kQuarterY, {2, 2, 2, 1});
        for (uint32_t i = 1; i < 5; ++i)
        {
            local->m_X[i] = Make({0, 0, 1, 0}, kQuarterY);
        }
    }

    // The body runs before the members are destroyed, so allocator is still alive when the poses
    // are given back to it.
    ~SkeletonPoseTest() override
    {
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(local, allocator);
    }
};
} // namespace

TEST(ZivizadSkeletonTests, CreateWritesIdentitiesAndCountZeroHasNoArray)
{
    CountingAllocator allocator;
    SkeletonPose* const empty = CreateSkeletonPose(0, allocator);
    EXPECT_TRUE(empty->m_X.m_Data.IsNull());
    // The single allocation is the pose record itself; no array is requested for zero nodes.
    ASSERT_EQ(allocator.allocated.size(), 1u);
    DestroySkeletonPose(empty, allocator);
    EXPECT_EQ(allocator.freed, allocator.allocated);

    SkeletonPose* const pose = CreateSkeletonPose(3, allocator);
    SkeletonMatrixPose* const matrices = CreateSkeletonMatrixPose(2, allocator);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pose->m_X.begin()) % 16, 0u);
    EXPECT_TRUE(BitEqual(pose->m_X[2], math::XformIdentity()));
    // Affine transforms: four 16-byte aligned columns; identity is the unit 3 x 3
    // part with zero translation and zero fourth components.
    static_assert(alignof(float4x4) == 16 && sizeof(float4x4) == 64);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(matrices->m_X.begin()) % 16, 0u);
    const float4x4 identity = matrices->m_X[1];
    ExpectFloat4Near(identity.c0, {1, 0, 0, 0});
    ExpectFloat4Near(identity.c1, {0, 1, 0, 0});
    ExpectFloat4Near(identity.c2, {0, 0, 1, 0});
    ExpectFloat4Near(identity.c3, {0, 0, 0, 0});
    SkeletonMatrixPose* const noMatrices = CreateSkeletonMatrixPose(0, allocator);
    EXPECT_TRUE(noMatrices->m_X.m_Data.IsNull());
    DestroySkeletonMatrixPose(noMatrices, allocator);
    DestroySkeletonMatrixPose(matrices, allocator);
    DestroySkeletonPose(pose, allocator);
    DestroySkeletonPose(nullptr, allocator);
    // Only the counts are compared here, since these objects are destroyed in another order than
    // they were created. It also shows that destroying a null pose frees nothing.
    EXPECT_EQ(allocator.freed.size(), allocator.allocated.size());
}

TEST(ZivizadSkeletonTests, CopiesTouchOnlyTheCommonPrefix)
{
    CountingAllocator allocator;
    SkeletonPose* const small = CreateSkeletonPose(2, allocator);
    SkeletonPose* const large = CreateSkeletonPose(4, allocator);
    SkeletonMatrixPose* const matrices = CreateSkeletonMatrixPose(3, allocator);
    for (uint32_t i = 0; i < 4; ++i)
    {
        // Node i gets x = i + 1, so a value tells which node it was copied from.
        large->m_X[i].t = {static_cast<float>(i + 1), 0, 0, 0};
    }
    CopyPose(*large, *small);
    EXPECT_EQ(small->m_X[1].t.x, 2.0f);

    small->m_X[0].t.x = 9.0f;
    // Copying two nodes into four leaves nodes 2 and 3 as they were, so node 2 still has its 3.
    CopyPose(*small, *large);
    EXPECT_EQ(large->m_X[0].t.x, 9.0f);
    EXPECT_EQ(large->m_X[2].t.x, 3.0f);

    // Three matrices receive two nodes, and the last one keeps the zero translation it was created
    // with.
    PoseToMatrices(*small, *matrices);
    EXPECT_EQ(matrices->m_X[0].c3.x, 9.0f);
    EXPECT_EQ(matrices->m_X[2].c3.x, 0.0f);

    // The index names the target: source node i goes to node index[i], so node 0 with its 9 lands
    // in node 3 and node 1 with its 2 in node 1.
    const int32_t index[2] = {3, 1};
    CopyPoseByIndex(*small, *large, 2, index);
    EXPECT_EQ(large->m_X[3].t.x, 9.0f);
    EXPECT_EQ(large->m_X[1].t.x, 2.0f);

    DestroySkeletonMatrixPose(matrices, allocator);
    DestroySkeletonPose(large, allocator);
    DestroySkeletonPose(small, allocator);
}

TEST_F(SkeletonPoseTest, WholePoseComposesParentsFirstAndMatricesAgree)
{
    LocalToGlobalPose(chain.skeleton, *local, *global);
    // Root at (1, 0, 0) turned a quarter about y and scaled 2: the child's (0, 0, 1) lands at (3, 0, 0).
    ExpectFloat4Near(global->m_X[1].t, {3, 0, 0, 0}, 1e-5f);
    ExpectFloat4Near(global->m_X[1].s, {2, 2, 2, 1});
    // Three quarters of a turn have a half angle of 135 degrees, hence the negative w. The
    // comparison is by component, so the opposite sign of the same rotation would not match.
    ExpectFloat4Near(global->m_X[2].q, {0, 0.70710677f, 0, -0.70710677f}, 1e-5f); // three quarter turns

    SkeletonMatrixPose* const localM = CreateSkeletonMatrixPose(chain.skeleton, allocator);
    SkeletonMatrixPose* const globalM = CreateSkeletonMatrixPose(chain.skeleton, allocator);
    SkeletonMatrixPose* const expected = CreateSkeletonMatrixPose(chain.skeleton, allocator);
    PoseToMatrices(*local, *localM);
    LocalToGlobalMatrices(chain.skeleton, *localM, *globalM);
    // The reference composes first and converts afterwards, while globalM converts first and
    // composes afterwards. The two can agree because the scale is uniform; a non-uniform scale
    // below a rotation would produce shear, which a translation, rotation and scale cannot hold.
    PoseToMatrices(*global, *expected);
    for (uint32_t i = 0; i < 5; ++i)
    {
        ExpectFloat4Near(globalM->m_X[i].c0, expected->m_X[i].c0, 1e-5f);
        ExpectFloat4Near(globalM->m_X[i].c3, expected->m_X[i].c3, 1e-5f);
    }
    DestroySkeletonMatrixPose(expected, allocator);
    DestroySkeletonMatrixPose(globalM, allocator);
    DestroySkeletonMatrixPose(localM, allocator);
}

TEST_F(SkeletonPoseTest, ChainsRecomputeOnlyTheirNodes)
{
    LocalToGlobalPose(chain.skeleton, *local, *global);
    const xform reference3 = global->m_X[3];
    // A transform that the fixture's chain does not produce, so it reveals both a node that was
    // overwritten and one that was read as a parent.
    const xform marker = Make({7, 7, 7, 0});

    // Stop = node: only node 3, from its parent's current global value.
    global->m_X[2] = marker;
    global->m_X[3] = marker;
    // The last two arguments are the node to compute and the stop, and the stop itself is still
    // recomputed. Node 2 is used as the parent but not refreshed, so its marker goes into the
    // result.
    LocalToGlobalChain(chain.skeleton, *local, *global, 3, 3);
    EXPECT_TRUE(BitEqual(global->m_X[2], marker));
    ExpectXformNear(global->m_X[3], math::XformMul(marker, local->m_X[3]));

    // A stop that is no ancestor (4) runs to the root; node 4 keeps its value.
    global->m_X[4] = marker;
    global->m_X[1] = marker;
    // Nodes 1 and 2 still hold markers. Node 3 can match the reference only if the chain restarts
    // from the root and rewrites them on the way down.
    LocalToGlobalChain(chain.skeleton, *local, *global, 3, 4);
    ExpectXformNear(global->m_X[3], reference3);
    EXPECT_TRUE(BitEqual(global->m_X[4], marker));

    // Back to local on nodes 3 and 2 only.
    SkeletonPose* const back = CreateSkeletonPose(chain.skeleton, allocator);
    // Node 2 is converted against the global value of node 1, which the call above restored. Node
    // 1 itself is above the stop, so it stays at the identity from creation.
    GlobalToLocalChain(chain.skeleton, *global, *back, 3, 2);
    ExpectXformNear(back->m_X[3], local->m_X[3]);
    ExpectXformNear(back->m_X[2], local->m_X[2]);
    EXPECT_TRUE(BitEqual(back->m_X[1], math::XformIdentity()));
    // A stop of -1 continues through the root, which has no parent, so its local value equals its
    // global one.
    GlobalToLocalChain(chain.skeleton, *global, *back, 3, -1);
    ExpectXformNear(back->m_X[0], local->m_X[0]);
    DestroySkeletonPose(back, allocator);
}

TEST_F(SkeletonPoseTest, RotationChainsLeaveTranslationAndScale)
{
    const xform marker = Make({5, 6, 7, 8}, math::kQuaternionIdentity, {3, 3, 3, 3});
    for (uint32_t i = 0; i < 5; ++i)
    {
        global->m_X[i] = marker;
    }
    LocalToGlobalRotationChain(chain.skeleton, *local, *global, 2, -1);
    ExpectFloat4Near(global->m_X[2].q, {0, 0.70710677f, 0, -0.70710677f}, 1e-5f);
    // Each step is the parent's rotation times the local one, normalized.
    ExpectFloat4Near(global->m_X[2].q, math::QuatNormalize(math::QuatMul(global->m_X[1].q, kQuarterY)), 1e-6f);
    // The marker's rotation is put back into the result before comparing, so the bit comparison
    // covers translation and scale.
    EXPECT_TRUE(BitEqual(xform{global->m_X[2].t, marker.q, global->m_X[2].s}, marker));

    SkeletonPose* const back = CreateSkeletonPose(chain.skeleton, allocator);
    GlobalToLocalRotationChain(chain.skeleton, *global, *back, 2, -1);
    // Only the rotation is written back; translation and scale below are the ones from creation.
    ExpectFloat4Near(back->m_X[1].q, kQuarterY, 1e-5f);
    ExpectFloat4Near(back->m_X[1].t, {0, 0, 0, 0});
    ExpectFloat4Near(back->m_X[1].s, {1, 1, 1, 1});
    DestroySkeletonPose(back, allocator);
}

TEST_F(SkeletonPoseTest, DegenerateParentsGiveFiniteLocals)
{
    SkeletonMatrixPose* const globalM = CreateSkeletonMatrixPose(chain.skeleton, allocator);
    SkeletonMatrixPose* const localM = CreateSkeletonMatrixPose(chain.skeleton, allocator);
    globalM->m_X[0] = {{1e-3f, 0, 0, 0}, {0, 1e-3f, 0, 0}, {0, 0, 1e-3f, 0}, {1, 2, 3, 0}}; // det 1e-9
    globalM->m_X[1] = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {5, 5, 5, 0}};
    // The determinant of 1e-9 counts as not invertible. The parent's 3 x 3 part is then left out
    // and its translation alone is removed: (5, 5, 5) - (1, 2, 3) = (4, 3, 2), while the columns
    // keep 2, 3 and 4. Dividing by the small scale would have given 2000 for the first one.
    GlobalToLocalMatrixChain(chain.skeleton, *globalM, *localM, 1, 1);
    ExpectFloat4Near(localM->m_X[1].c0, {2, 0, 0, 0});
    ExpectFloat4Near(localM->m_X[1].c2, {0, 0, 4, 0});
    ExpectFloat4Near(localM->m_X[1].c3, {4, 3, 2, 0});

    // A regular parent inverts exactly.
    globalM->m_X[0] = math::XformToMatrix(local->m_X[0]);
    SkeletonMatrixPose* const localIn = CreateSkeletonMatrixPose(chain.skeleton, allocator);
    PoseToMatrices(*local, *localIn);
    LocalToGlobalMatrices(chain.skeleton, *localIn, *globalM);
    GlobalToLocalMatrixChain(chain.skeleton, *globalM, *localM, 2, 1);
    ExpectFloat4Near(localM->m_X[2].c3, localIn->m_X[2].c3, 1e-5f);
    ExpectFloat4Near(localM->m_X[1].c0, localIn->m_X[1].c0, 1e-5f);

    // A zero scale component of an xform parent gives 0 there, never inf or NaN.
    global->m_X[0] = Make({0, 0, 0, 0}, math::kQuaternionIdentity, {0, 1, 1, 1});
    global->m_X[1] = Make({3, 4, 5, 0}, math::kQuaternionIdentity, {2, 2, 2, 1});
    // The result goes into the fixture's local pose, so node 1 no longer has its original values
    // after this. With scale (0, 1, 1) in the parent, translation (3, 4, 5) becomes (0, 4, 5).
    GlobalToLocalChain(chain.skeleton, *global, *local, 1, 1);
    ExpectFloat4Near(local->m_X[1].t, {0, 4, 5, 0});
    ExpectFloat4Near(local->m_X[1].s, {0, 2, 2, 1});

    DestroySkeletonMatrixPose(localIn, allocator);
    DestroySkeletonMatrixPose(localM, allocator);
    DestroySkeletonMatrixPose(globalM, allocator);
}

TEST(ZivizadSkeletonTests, NodeLookupsAndMaps)
{
    SkeletonBuilder first{{-1, 0, 0, 1}, {10, 20, 20, 30}};
    SkeletonBuilder second{{-1, 0, 1}, {20, 10, 40}};
    // Nodes 1 and 2 share identifier 20, and the lookup returns the lower one.
    EXPECT_EQ(FindSkeletonNode(first.skeleton, 20), 1);
    EXPECT_EQ(FindSkeletonNode(first.skeleton, 99), -1);

    int32_t map[4];
    // Nodes are matched by identifier: 10 is node 1 of the second skeleton, both 20s are its node
    // 0, and 30 does not occur there, which gives -1.
    MapSkeletonNodes(map, first.skeleton, second.skeleton);
    EXPECT_EQ(std::vector<int32_t>(map, map + 4), (std::vector<int32_t>{1, 0, 0, -1}));

    int32_t inverse[3];
    // The -1 of node 3 has no target in the inverse, so it must be skipped and not used as an
    // index.
    InvertNodeMap(inverse, map, first.skeleton, second.skeleton);
    // Nodes 1 and 2 both map to 0: the higher wins; nothing maps to 2.
    EXPECT_EQ(std::vector<int32_t>(inverse, inverse + 3), (std::vector<int32_t>{2, 0, -1}));
}

TEST_F(SkeletonPoseTest, ChainCopiesWithValueArrays)
{
    ValueArray values{};
    std::vector<float4> positions(3, float4{0, 0, 0, 0});
    std::vector<float4> rotations(3, math::kQuaternionIdentity);
    values.m_PositionCount = 3;
    // The value array points into the vectors, so they must not be resized while it is in use.
    // This also lets the checks read the results straight from them.
    values.m_PositionValues.Set(positions.data());
    values.m_QuaternionCount = 3;
    values.m_QuaternionValues.Set(rotations.data());
    BoneValueBinding bindings[3];
    // The three indices are position, rotation and scale. Node 1 has a position but no rotation,
    // so one call covers both a bound and an unbound value.
    bindings[0] = {0, 0, kNoValueIndex};
    bindings[1] = {1, kNoValueIndex, kNoValueIndex};
    bindings[2] = {2, 2, kNoValueIndex};
    // Nodes 3 and 4 have no binding at all.
    const int32_t nodeToBinding[5] = {0, 1, 2, -1, -1};

    // Node equal to stop copies nothing.
    SkeletonChainToValueArray(chain.skeleton, *local, bindings, nodeToBinding, values, 2, 2);
    ExpectFloat4Near(positions[2], {0, 0, 0, 0});

    // From node 2 up to (not including) node 0.
    SkeletonChainToValueArray(chain.skeleton, *local, bindings, nodeToBinding, values, 2, 0);
    // Here the stop is excluded, unlike in the pose chains above, where it is still converted.
    ExpectFloat4Near(positions[1], local->m_X[1].t);
    ExpectFloat4Near(rotations[2], local->m_X[2].q);
    ExpectFloat4Near(positions[0], {0, 0, 0, 0});

    positions[1] = {4, 4, 4, 0};
    SkeletonPose* const defaults = CreateSkeletonPose(3, allocator);
    defaults->m_X[1].q = kQuarterY;
    // With stop -1 the walk covers nodes 2, 1 and 0. Node 1 takes its position from the value
    // array.
    ValueArrayToSkeletonChain(chain.skeleton, *defaults, values, bindings, nodeToBinding, *global, 2, -1);
    ExpectFloat4Near(global->m_X[1].t, {4, 4, 4, 0});
    ExpectFloat4Near(global->m_X[1].q, kQuarterY); // unbound: from the default pose
    ExpectFloat4Near(global->m_X[0].t, {0, 0, 0, 0});

    // The count of 1 limits the copy to the first binding, whose position changes from 0 to the
    // root's (1, 0, 0).
    ValueArrayFromSkeletonPose(1, *local, bindings, values);
    ExpectFloat4Near(positions[0], local->m_X[0].t);
    DestroySkeletonPose(defaults, allocator);
}
