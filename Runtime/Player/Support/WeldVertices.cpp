/*
 * Welds duplicate vertices in place with a temporary hash table. Each vertex is looked up among
 * those already kept: a match only records the kept index in the remap, otherwise the vertex moves
 * down to the next free place and joins its bucket's chain. The arrays are shortened and the
 * indices rewritten only after the whole pass, and only if something merged.
 */
#include "Runtime/Player/Support/WeldVertices.h"

#include <cmath>
#include <cstring>

#include "Runtime/Core/Math/BoneInfluence.h"
#include "Runtime/Core/Math/Vector3f.h"

namespace
{
constexpr float kWeightTolerance = 0.000001f;

uint32_t FloatBits(const float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

uint32_t PositionHash(const Vector3f& position)
{
    const uint32_t hash = FloatBits(position.x) + FloatBits(position.y) * 11u - FloatBits(position.z) * 17u;
    return hash & 0x7FFFFFFFu;
}

// Compares slot by slot, so the same bones listed in another order do not match.
bool SameSkin(const BoneInfluence& a, const BoneInfluence& b)
{
    for (int bone = 0; bone < 4; ++bone)
    {
        if (std::fabs(a.weight[bone] - b.weight[bone]) > kWeightTolerance || a.boneIndex[bone] != b.boneIndex[bone])
            return false;
    }
    return true;
}

// Rounds up to a power of two, so that the count minus one works as a bit mask: 5 vertices give 8
// buckets, 0 give 1.
size_t BucketCountFor(const size_t vertexCount)
{
    size_t count = 1;
    while (count < vertexCount)
        count <<= 1;
    return count;
}
} // namespace

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<BoneInfluence>* const skin,
                  dynamic_array<uint16_t>& indices, dynamic_array<int32_t>& remap)
{
    const size_t vertexCount = positions.size();
    remap.resize_uninitialized(vertexCount);
    if (skin != nullptr && skin->size() != vertexCount)
    {
        // The caller still gets a usable remap here, with each vertex mapped to itself.
        for (size_t vertex = 0; vertex < vertexCount; ++vertex)
            remap[vertex] = static_cast<int32_t>(vertex);
        return false;
    }

    const size_t bucketCount = BucketCountFor(vertexCount);
    dynamic_array<int32_t> bucketHeads(bucketCount, -1, MemoryLabel::TempAlloc);
    dynamic_array<int32_t> nextInBucket(vertexCount, -1, MemoryLabel::TempAlloc);

    size_t keptCount = 0;
    for (size_t vertex = 0; vertex < vertexCount; ++vertex)
    {
        const Vector3f position = positions[vertex];
        const uint32_t hash = PositionHash(position);
        const size_t bucket = ((hash >> 12) ^ hash ^ (hash >> 22)) & (bucketCount - 1);

        int32_t duplicate = -1;
        // Chains hold indices after compaction, and those places are already final, so positions
        // and skin can be read there directly.
        for (int32_t kept = bucketHeads[bucket]; kept != -1; kept = nextInBucket[static_cast<size_t>(kept)])
        {
            if (positions[static_cast<size_t>(kept)] == position &&
                (skin == nullptr || SameSkin((*skin)[static_cast<size_t>(kept)], (*skin)[vertex])))
            {
                duplicate = kept;
                break;
            }
        }
        if (duplicate != -1)
        {
            remap[vertex] = duplicate;
            continue;
        }

        // The kept count never exceeds the current vertex, so this overwrites no vertex still to
        // be read. Positions A, B, A, C become A, B, C with remap 0, 1, 0, 2.
        positions[keptCount] = position;
        if (skin != nullptr)
            (*skin)[keptCount] = (*skin)[vertex];
        remap[vertex] = static_cast<int32_t>(keptCount);
        nextInBucket[keptCount] = bucketHeads[bucket];
        bucketHeads[bucket] = static_cast<int32_t>(keptCount);
        ++keptCount;
    }

    if (keptCount == vertexCount)
        return false;

    positions.resize_uninitialized(keptCount);
    if (skin != nullptr)
        skin->resize_uninitialized(keptCount);
    for (uint16_t& index : indices)
    {
        // Tested against the original count, which is also the remap's size. A remapped index is
        // never larger than the old one, so it still fits in 16 bits.
        if (index < vertexCount)
            index = static_cast<uint16_t>(remap[index]);
    }
    return true;
}
