#pragma once

#include <cstdint>

class Transform;
namespace zivizad
{
struct Skeleton;
}

// Where in a game object's hierarchy an avatar's skeleton starts: the transform whose
// descendants match the skeleton's transform paths (or its node names) best.
constexpr uint32_t kEmptyPathState = 0xFFFFFFFFu;

// The running CRC-32 state of a transform path extended by one name ("/" between names).
uint32_t AppendPathHash(uint32_t parentState, const char* name);
// The number of skeleton nodes below nodeIndex reached through children whose paths match.
int CountSkeletonPathMatches(const Transform& transform, const zivizad::Skeleton& skeleton, int32_t nodeIndex,
                             uint32_t nodeState);
// The number of skeleton name hashes that equal a direct child's name hash.
int CountSkeletonNameMatches(const Transform& transform, const zivizad::Skeleton& skeleton, const uint32_t* nameHashes);
// root or a transform below it, the first of the best; null when nothing matched.
Transform* FindAvatarRoot(const zivizad::Skeleton& skeleton, const uint32_t* nameHashes, Transform& root,
                          bool matchPaths);
