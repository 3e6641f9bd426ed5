/*
 * Tests a cache that stores a small payload and two integers per voxel cell and direction of
 * motion. A position is floored to a cell, the motion is reduced to one of six faces, and both
 * together form the key for Insert and Lookup. The static key functions are checked first, then
 * storage, growth, clearing and copying. The voxel size is passed with each call, so a lookup must
 * use the same size as the insert to reach the same key.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "Runtime/Core/Collision/CollisionVoxelCache.h"

namespace
{
constexpr float kVoxel = 0.5f;
const float kPayload[4] = {1.0f, 2.0f, 3.0f, 4.0f};
} // namespace

TEST(CollisionVoxelCacheTests, CellsAreFourTimesTallerThanWide)
{
    const Vector3f motion(1.0f, 0.0f, 0.0f);
    // With a voxel of 0.5 a cell is 0.5 wide and 2 high. The base y is 0.025; adding 3.9 * 0.5
    // gives 1.975, still in the same cell. In x half a voxel is enough to leave it: 0.4 is in cell
    // 0 and 0.65 in cell 1.
    const Vector3f base(0.1f, 0.05f * kVoxel, 0.1f);
    for (const float apart : {0.5f, 3.9f})
    {
        EXPECT_EQ(CollisionVoxelCache::ComputeKey(base, motion, kVoxel),
                  CollisionVoxelCache::ComputeKey(Vector3f(0.1f, base.y + apart * kVoxel, 0.1f), motion, kVoxel));
    }
    EXPECT_NE(CollisionVoxelCache::ComputeKey(Vector3f(0.4f, 0.1f, 0.1f), motion, kVoxel),
              CollisionVoxelCache::ComputeKey(Vector3f(0.4f + 0.5f * kVoxel, 0.1f, 0.1f), motion, kVoxel));
    // Negative coordinates floor downwards.
    EXPECT_EQ(CollisionVoxelCache::ComputeKey(Vector3f(-0.1f, 0.0f, 0.0f), motion, kVoxel),
              CollisionVoxelCache::ComputeCellKey(-1, 0, 0, 0));
}

TEST(CollisionVoxelCacheTests, FaceIndexFromDominantAxis)
{
    struct Case
    {
        Vector3f motion;
        int face;
    };
    // Faces run +x, -x, +y, -y, +z, -z. On a tie x wins over y, and y over z, as in (0, -3, 3)
    // giving 3. A zero motion counts as x without a positive sign, hence 1.
    const Case cases[] = {
        {Vector3f(1.0f, 1.0f, 0.0f), 0},  {Vector3f(1.0f, 0.5f, 0.0f), 0},  {Vector3f(0.0f, 0.0f, 0.0f), 1},
        {Vector3f(-2.0f, 1.0f, 1.0f), 1}, {Vector3f(0.0f, 3.0f, 1.0f), 2},  {Vector3f(0.0f, -3.0f, 3.0f), 3},
        {Vector3f(0.0f, 1.0f, 3.0f), 4},  {Vector3f(0.0f, 1.0f, -3.0f), 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CollisionVoxelCache::ComputeFaceIndex(c.motion), c.face) << c.motion.x << c.motion.y << c.motion.z;

    // The face is part of the key, so opposite motions from one point have separate entries.
    EXPECT_NE(CollisionVoxelCache::ComputeKey(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 1.0f, 0.0f), kVoxel),
              CollisionVoxelCache::ComputeKey(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, -1.0f, 0.0f), kVoxel));
}

TEST(CollisionVoxelCacheTests, LookupFindsEntryFromAnyPointOfTheCellWithTheSameFace)
{
    CollisionVoxelCache cache;
    ASSERT_TRUE(cache.Insert(Vector3f(1.1f, 2.1f, 3.1f), Vector3f(0.0f, 0.0f, 2.0f), kPayload, 7, -8, kVoxel));

    float payload[4] = {};
    int32_t a = 0, b = 0;
    // Both points fall into cell (2, 1, 6), as 3.9 / 2 still floors to 1, and both motions are
    // mainly +z. Turning z negative changes the face from 4 to 5, and the same point misses.
    ASSERT_TRUE(cache.Lookup(Vector3f(1.4f, 3.9f, 3.4f), Vector3f(0.1f, 0.2f, 0.3f), kVoxel, payload, a, b));
    EXPECT_EQ(payload[3], 4.0f);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, -8);
    EXPECT_FALSE(cache.Lookup(Vector3f(1.4f, 3.9f, 3.4f), Vector3f(0.1f, 0.2f, -0.3f), kVoxel, payload, a, b));

    // An equal key replaces the value.
    ASSERT_TRUE(cache.Insert(Vector3f(1.2f, 2.2f, 3.2f), Vector3f(0.0f, 0.0f, 1.0f), kPayload, 9, 9, kVoxel));
    ASSERT_TRUE(cache.Lookup(Vector3f(1.1f, 2.1f, 3.1f), Vector3f(0.0f, 0.0f, 1.0f), kVoxel, payload, a, b));
    EXPECT_EQ(a, 9);
    EXPECT_EQ(cache.GetEntryCount(), 1u);
}

TEST(CollisionVoxelCacheTests, DeletedKeyCellIsOrdinaryAndWildPositionsAreSafe)
{
    CollisionVoxelCache cache;
    float payload[4];
    int32_t a = 0, b = 0;

    // Cell (0, 0, 0) with face 0 is the key sparsehash tables usually reserve for
    // erased entries; here it is stored like any other.
    const Vector3f origin(0.1f, 0.1f, 0.1f);
    ASSERT_EQ(CollisionVoxelCache::ComputeKey(origin, Vector3f(1, 0, 0), kVoxel),
              CollisionVoxelCache::ComputeCellKey(0, 0, 0, 0));
    ASSERT_TRUE(cache.Insert(origin, Vector3f(1, 0, 0), kPayload, 1, 2, kVoxel));
    EXPECT_TRUE(cache.Lookup(origin, Vector3f(1, 0, 0), kVoxel, payload, a, b));

    // Out-of-range and NaN coordinates land in the INT32_MIN cell.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Even the large positive coordinate goes to INT32_MIN, not to the maximum, and a motion made
    // of NaN gets face 5.
    EXPECT_EQ(CollisionVoxelCache::ComputeKey(Vector3f(nan, 1e30f, -1e30f), Vector3f(nan, nan, nan), kVoxel),
              CollisionVoxelCache::ComputeCellKey(INT32_MIN, INT32_MIN, INT32_MIN, 5));
}

TEST(CollisionVoxelCacheTests, GrowsPastHalfFullAndClearsBackTo32Buckets)
{
    CollisionVoxelCache cache;
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    // Half of 32 buckets is 16, so the seventeenth entry doubles the table to 64.
    for (int i = 0; i < 17; ++i)
        ASSERT_TRUE(cache.Insert(Vector3f(float(i), 0.0f, 0.0f), Vector3f(1, 0, 0), kPayload, i, i, 1.0f));
    EXPECT_EQ(cache.GetBucketCount(), 64u);
    // At voxel size 1 a height of 1 is still in layer 0, so the first 17 of these replace the
    // entries from above and the rest are new.
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(cache.Insert(Vector3f(float(i), 1.0f, 0.0f), Vector3f(1, 0, 0), kPayload, i, i, 1.0f));
    float payload[4];
    int32_t a = 0, b = 0;
    ASSERT_TRUE(cache.Lookup(Vector3f(500.5f, 1.0f, 0.0f), Vector3f(1, 0, 0), 1.0f, payload, a, b));
    EXPECT_EQ(a, 500);

    cache.Clear();
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    // Clearing also gives up the grown table, not just its entries.
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    EXPECT_FALSE(cache.Lookup(Vector3f(500.5f, 1.0f, 0.0f), Vector3f(1, 0, 0), 1.0f, payload, a, b));
}

TEST(CollisionVoxelCacheTests, CopiesHoldEveryEntryAndStayApart)
{
    CollisionVoxelCache cache;
    ASSERT_TRUE(cache.Insert(Vector3f(1.1f, 2.1f, 3.1f), Vector3f(0.0f, 0.0f, 2.0f), kPayload, 7, -8, kVoxel));
    CollisionVoxelCache copy(cache);
    CollisionVoxelCache assigned;
    assigned = cache;
    // Inserted after both copies were made, so it must appear in the source alone: two entries
    // there and one in each copy.
    ASSERT_TRUE(cache.Insert(Vector3f(9.0f, 9.0f, 9.0f), Vector3f(1.0f, 0.0f, 0.0f), kPayload, 1, 1, kVoxel));

    for (const CollisionVoxelCache* held : {&copy, &assigned})
    {
        float payload[4] = {};
        int32_t a = 0, b = 0;
        EXPECT_TRUE(held->Lookup(Vector3f(1.1f, 2.1f, 3.1f), Vector3f(0.0f, 0.0f, 1.0f), kVoxel, payload, a, b));
        EXPECT_EQ(a, 7);
        EXPECT_EQ(held->GetEntryCount(), 1u);
    }
    EXPECT_EQ(cache.GetEntryCount(), 2u);
}
