/*
 * Finds the transform in a hierarchy that best fits as the start of an avatar's skeleton.
 * FindAvatarRoot lists the root and its descendants in preorder, scores them by path hashes or by
 * child name hashes, and keeps the first with the highest score. Path scoring walks skeleton and
 * transforms down together, handing a running, unfinalized CRC state from parent to child, so no
 * path string is built.
 */
#include "Runtime/Animation/AvatarRootSearch.h"

#include <cstring>

#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
struct ChildMatch
{
    Transform* child;
    uint32_t state;
};

// Each child once, from position startHint round; the first whose path hashes as expected.
ChildMatch FindChildByPathHash(const Transform& transform, const uint32_t parentState, const uint32_t expectedHash,
                               const size_t startHint)
{
    // Without children the loop body never runs, so the modulo never divides by zero. With 3
    // children and a hint of 2, the order is 2, 0, 1.
    const size_t count = transform.GetChildrenCount();
    for (size_t i = 0; i < count; ++i)
    {
        Transform* const child = transform.GetChild((startHint + i) % count);
        const uint32_t state = AppendPathHash(parentState, child->GetName());
        if (CRC32Finalize(state) == expectedHash)
        {
            return {child, state};
        }
    }
    return {nullptr, 0};
}

void CollectPreorder(Transform& transform, dynamic_array<Transform*>& candidates)
{
    candidates.push_back(&transform);
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
    {
        CollectPreorder(*transform.GetChild(i), candidates);
    }
}
} // namespace

uint32_t AppendPathHash(const uint32_t parentState, const char* const name)
{
    // The empty state is also the CRC's start value, so a first name gets no leading slash: "Hips"
    // then "Spine" gives the state of "Hips/Spine".
    if (parentState == kEmptyPathState)
    {
        return CRC32Update(kEmptyPathState, name, std::strlen(name));
    }
    return CRC32Update(CRC32Update(parentState, "/", 1), name, std::strlen(name));
}

int CountSkeletonPathMatches(const Transform& transform, const zivizad::Skeleton& skeleton, const int32_t nodeIndex,
                             const uint32_t nodeState)
{
    const int32_t count = static_cast<int32_t>(skeleton.m_Node.size());
    if (count <= nodeIndex)
    {
        return 0;
    }
    int sum = 0;
    // The matches so far: when children stand in skeleton order, the next one is found at the
    // first probe.
    size_t hint = 0;
    // Starting at nodeIndex relies on children being stored after their parent.
    for (int32_t j = nodeIndex; j < count; ++j)
    {
        if (skeleton.m_Node[static_cast<uint32_t>(j)].m_ParentId != nodeIndex)
        {
            continue;
        }
        const ChildMatch match =
            FindChildByPathHash(transform, nodeState, skeleton.m_ID[static_cast<uint32_t>(j)], hint);
        if (match.child != nullptr)
        {
            sum += 1 + CountSkeletonPathMatches(*match.child, skeleton, j, match.state);
            ++hint;
        }
    }
    return sum;
}

int CountSkeletonNameMatches(const Transform& transform, const zivizad::Skeleton& skeleton,
                             const uint32_t* const nameHashes)
{
    const uint32_t count = skeleton.m_Node.size();
    int sum = 0;
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
    {
        const char* const name = transform.GetChild(i)->GetName();
        const uint32_t hash = CRC32Finalize(CRC32Update(CRC32Init(), name, std::strlen(name)));
        // Counts pairs, so two children sharing a name both score; nameHashes needs one entry per
        // skeleton node.
        for (uint32_t n = 0; n < count; ++n)
        {
            sum += nameHashes[n] == hash ? 1 : 0;
        }
    }
    return sum;
}

Transform* FindAvatarRoot(const zivizad::Skeleton& skeleton, const uint32_t* const nameHashes, Transform& root,
                          const bool matchPaths)
{
    dynamic_array<Transform*> candidates(MemoryLabel::TempAlloc);
    candidates.reserve(2 * static_cast<size_t>(skeleton.m_Node.size()));
    CollectPreorder(root, candidates);

    int best = 0;
    Transform* bestTransform = nullptr;
    const size_t count = candidates.size();
    for (size_t i = 0; i < count; ++i)
    {
        const int score = matchPaths ? CountSkeletonPathMatches(*candidates[i], skeleton, 0, kEmptyPathState)
                                     : CountSkeletonNameMatches(*candidates[i], skeleton, nameHashes);
        // The strict comparison keeps the earlier of two equal scores, and a score of 0 never
        // wins, which leaves the result null.
        if (score > best)
        {
            best = score;
            bestTransform = candidates[i];
        }
        // No later candidate has enough transforms below it to do better.
        if (static_cast<size_t>(best) >= count - 1 - i)
        {
            break;
        }
    }
    return bestTransform;
}
