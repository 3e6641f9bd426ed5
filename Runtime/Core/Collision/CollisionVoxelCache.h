#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"

// Results of the particle collision module's ray casts, keyed by a voxel of
// space (four times as tall as wide) and the dominant direction of motion.
class CollisionVoxelCache
{
public:
    struct Entry
    {
        float payload[4];
        int32_t a;
        int32_t b;
    };

    CollisionVoxelCache();
    ~CollisionVoxelCache();
    // Copies every entry.
    CollisionVoxelCache(const CollisionVoxelCache& other);
    CollisionVoxelCache& operator=(const CollisionVoxelCache& other);

    // Stores the entry, replacing the one of an equal key. False when the key
    // cannot be stored (it equals the table's empty key).
    bool Insert(const Vector3f& position, const Vector3f& motion, const float payload[4], int32_t a, int32_t b,
                float voxelSize);
    bool Lookup(const Vector3f& position, const Vector3f& motion, float voxelSize, float outPayload[4], int32_t& outA,
                int32_t& outB) const;
    // Back to 32 empty buckets.
    void Clear();

    size_t GetEntryCount() const;
    size_t GetBucketCount() const;

    // Cell (floor(x / s), floor(y / 4s), floor(z / s)) hashed with
    // MurmurHash64A, XOR the face index of the motion.
    static uint64_t ComputeKey(const Vector3f& position, const Vector3f& motion, float voxelSize);
    static uint64_t ComputeCellKey(int32_t x, int32_t y, int32_t z, int face);
    static int ComputeFaceIndex(const Vector3f& motion);

private:
    struct Table;
    Table* m_Table;
};

static_assert(sizeof(CollisionVoxelCache::Entry) == 24, "voxel cache entries are 24 bytes");
