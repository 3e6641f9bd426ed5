/*
 * Stores ray cast results in a dense hash map under a 64-bit hash of the voxel and the dominant
 * motion axis. Insert and Lookup both build the key with ComputeKey, so a hit needs the same cell,
 * face and voxelSize scaling. The map keeps the hash and not the cell, so two cells with equal
 * hashes share one entry. One key value marks unused buckets, and both methods turn it away before
 * they touch the map. Each cache owns its table from construction to destruction.
 */
#include "Runtime/Core/Collision/CollisionVoxelCache.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>

#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

namespace
{
constexpr uint64_t kCellSeed = 0xdeadbeef186726feull;

// Buckets are chosen by the high half of the key.
struct VoxelKeyHash
{
    // The face index changes only the low three bits of a key, so the faces of one cell start at
    // the same bucket and are told apart by comparing the whole key.
    size_t operator()(const uint64_t key) const { return size_t(key >> 32); }
};

// floor(value) as int32; NaN and values out of range give INT32_MIN, as the
// hardware conversion does, without undefined behaviour.
int32_t FloorToInt32(const float value)
{
    // Rounds down and not towards zero: -0.2 belongs to cell -1, not to cell 0.
    const float floored = std::floor(value);
    // Written as a negated range test because NaN fails both comparisons and so takes this branch
    // too.
    if (!(floored >= -2147483648.0f && floored < 2147483648.0f))
        return INT32_MIN;
    return int32_t(floored);
}

// The largest float below 2^31 is 2147483520, so FloorToInt32 never yields INT32_MAX. A real
// position can meet this key only through a hash collision.
uint64_t EmptyKey()
{
    return CollisionVoxelCache::ComputeCellKey(INT32_MAX, INT32_MAX, INT32_MAX, 0);
}
} // namespace

// The deleted key is never set: single entries are never erased, so the key
// of cell (0, 0, 0) with face 0 stays an ordinary key.
struct CollisionVoxelCache::Table
{
    google::dense_hash_map<uint64_t, Entry, VoxelKeyHash, std::equal_to<uint64_t>,
                           STLLabelAllocator<std::pair<const uint64_t, Entry>, MemoryLabel::STL>>
        map;

    // dense_hash_map needs its empty key before the first insertion.
    Table() { map.set_empty_key(EmptyKey()); }
};

CollisionVoxelCache::CollisionVoxelCache()
{
    m_Table = NewWithLabel<Table>(MemoryLabel::STL);
}

CollisionVoxelCache::CollisionVoxelCache(const CollisionVoxelCache& other)
{
    m_Table = NewWithLabel<Table>(MemoryLabel::STL);
    m_Table->map = other.m_Table->map;
}

CollisionVoxelCache& CollisionVoxelCache::operator=(const CollisionVoxelCache& other)
{
    if (this != &other)
        m_Table->map = other.m_Table->map;
    return *this;
}

CollisionVoxelCache::~CollisionVoxelCache()
{
    DeleteWithLabel(m_Table, MemoryLabel::STL);
}

int CollisionVoxelCache::ComputeFaceIndex(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    // Ties prefer x, then y: (1, 1, 0) gives face 0. A zero vector passes this test and gives face
    // 1.
    if (ax >= ay && ax >= az)
        return d.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y > 0.0f ? 2 : 3;
    return d.z > 0.0f ? 4 : 5;
}

uint64_t CollisionVoxelCache::ComputeCellKey(const int32_t x, const int32_t y, const int32_t z, const int face)
{
    const int32_t cell[3] = {x, y, z};
    return MurmurHash64A(cell, int(sizeof(cell)), kCellSeed) ^ uint64_t(face);
}

uint64_t CollisionVoxelCache::ComputeKey(const Vector3f& position, const Vector3f& motion, const float voxelSize)
{
    // With voxelSize 0.5, position (1.2, 3.0, -0.1) falls in cell (2, 1, -1), since y is divided
    // by 2.0.
    return ComputeCellKey(FloorToInt32(position.x / voxelSize), FloorToInt32(position.y / (4.0f * voxelSize)),
                          FloorToInt32(position.z / voxelSize), ComputeFaceIndex(motion));
}

bool CollisionVoxelCache::Insert(const Vector3f& position, const Vector3f& motion, const float payload[4],
                                 const int32_t a, const int32_t b, const float voxelSize)
{
    const uint64_t key = ComputeKey(position, motion, voxelSize);
    if (key == m_Table->map.empty_key())
        return false;

    // Creates the entry when the key is new; the reference holds only until the next insertion.
    Entry& entry = m_Table->map[key];
    std::memcpy(entry.payload, payload, sizeof(entry.payload));
    entry.a = a;
    entry.b = b;
    return true;
}

bool CollisionVoxelCache::Lookup(const Vector3f& position, const Vector3f& motion, const float voxelSize,
                                 float outPayload[4], int32_t& outA, int32_t& outB) const
{
    const uint64_t key = ComputeKey(position, motion, voxelSize);
    if (key == m_Table->map.empty_key())
        return false;

    const auto found = m_Table->map.find(key);
    // A miss leaves the three outputs untouched.
    if (found == m_Table->map.end())
        return false;
    std::memcpy(outPayload, found->second.payload, sizeof(found->second.payload));
    outA = found->second.a;
    outB = found->second.b;
    return true;
}

void CollisionVoxelCache::Clear()
{
    // A fresh table starts at 32 buckets; clear() alone would shrink further.
    m_Table->~Table();
    // Rebuilt in the same memory, so m_Table stays valid, and the constructor sets the empty key
    // again.
    new (m_Table) Table();
}

size_t CollisionVoxelCache::GetEntryCount() const
{
    return m_Table->map.size();
}

size_t CollisionVoxelCache::GetBucketCount() const
{
    return m_Table->map.bucket_count();
}
