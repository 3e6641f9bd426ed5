#pragma once

#include <cstdint>

#include "Runtime/Animation/Zivizad/Math/XformMath.h"
#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Core/Blob/BlobArray.h"
#include "Runtime/Core/Blob/OffsetPtr.h"

// Skeletons as flat node lists (a parent always precedes its children), their poses in
// local or global space, and the conversions between them. Nothing here allocates but
// the two creators.
namespace zivizad
{
struct ValueArray;
struct Axes; // rotation frames and limits of the nodes that carry muscles

struct SkeletonNode
{
    int32_t m_ParentId; // -1 for a root
    int32_t m_AxesId;   // -1 when the node has no axes
};

struct Skeleton
{
    BlobArray<SkeletonNode> m_Node;
    OffsetPtr<uint32_t> m_ID; // one identifier per node
    BlobArray<Axes> m_AxesArray;
};

struct SkeletonPose
{
    BlobArray<math::xform> m_X;
};

struct SkeletonMatrixPose
{
    BlobArray<math::float4x4> m_X;
};

constexpr uint32_t kNoValueIndex = 0xFFFFFFFFu;

// Where one bound transform's t, q and s sit in the position, quaternion and scale
// sections of a value array (kNoValueIndex: not bound).
struct BoneValueBinding
{
    uint32_t m_PositionIndex = kNoValueIndex;
    uint32_t m_QuaternionIndex = kNoValueIndex;
    uint32_t m_ScaleIndex = kNoValueIndex;
};

// A pose of count identity transforms; count 0 leaves the array null.
SkeletonPose* CreateSkeletonPose(uint32_t count, memory::Allocator& allocator);
inline SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    return CreateSkeletonPose(skeleton.m_Node.m_Size, allocator);
}
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);
SkeletonMatrixPose* CreateSkeletonMatrixPose(uint32_t count, memory::Allocator& allocator);
inline SkeletonMatrixPose* CreateSkeletonMatrixPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    return CreateSkeletonMatrixPose(skeleton.m_Node.m_Size, allocator);
}
void DestroySkeletonMatrixPose(SkeletonMatrixPose* pose, memory::Allocator& allocator);

// Copies touch the first min(source, destination) entries; the by-index forms write
// destination[index[i]] for i below count.
void CopyPose(const SkeletonPose& source, SkeletonPose& destination);
void CopyPoseByIndex(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* index);
void PoseToMatrices(const SkeletonPose& source, SkeletonMatrixPose& destination);
void PoseToMatricesByIndex(const SkeletonPose& source, SkeletonMatrixPose& destination, uint32_t count,
                           const int32_t* index);

// Whole poses, in one forward pass over the nodes.
void LocalToGlobalPose(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
void LocalToGlobalMatrices(const Skeleton& skeleton, const SkeletonMatrixPose& local, SkeletonMatrixPose& global);

// One chain: node and its ancestors up to and including stop (up to the root when stop
// is no ancestor). Only the chain's nodes are written; the rotation forms write q only.
void LocalToGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                        int32_t stop);
void LocalToGlobalMatrixChain(const Skeleton& skeleton, const SkeletonMatrixPose& local, SkeletonMatrixPose& global,
                              int32_t node, int32_t stop);
void LocalToGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, int32_t node,
                                int32_t stop);
void GlobalToLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node,
                        int32_t stop);
void GlobalToLocalMatrixChain(const Skeleton& skeleton, const SkeletonMatrixPose& global, SkeletonMatrixPose& local,
                              int32_t node, int32_t stop);
void GlobalToLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, int32_t node,
                                int32_t stop);

// First node with the identifier, or -1.
int32_t FindSkeletonNode(const Skeleton& skeleton, uint32_t id);
// map[i] (one per node of first) = the node of second with node i's identifier, or -1.
void MapSkeletonNodes(int32_t* map, const Skeleton& first, const Skeleton& second);
// inverse (one per node of second) = the highest node of first mapped to it, or -1.
void InvertNodeMap(int32_t* inverse, const int32_t* map, const Skeleton& first, const Skeleton& second);

// Copies between poses and the position, quaternion and scale sections of a value array.
void ValueArrayFromSkeletonPose(uint32_t count, const SkeletonPose& pose, const BoneValueBinding* bindings,
                                ValueArray& values);
// The chain from node through its parents, stopping before stop or at the root, nearest
// the root first; nodes without a binding (map entry -1) are skipped.
void SkeletonChainToValueArray(const Skeleton& skeleton, const SkeletonPose& pose, const BoneValueBinding* bindings,
                               const int32_t* nodeToBinding, ValueArray& values, int32_t node, int32_t stop);
void ValueArrayToSkeletonChain(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                               const BoneValueBinding* bindings, const int32_t* nodeToBinding, SkeletonPose& pose,
                               int32_t node, int32_t stop);
} // namespace zivizad
