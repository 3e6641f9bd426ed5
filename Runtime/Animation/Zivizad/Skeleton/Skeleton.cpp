/*
 * Keeps poses as flat arrays with one transform per node and converts them between local and
 * global space. The whole-pose conversions make a single forward pass, while the chain conversions
 * share two walkers, one that runs from the root side down and one that runs from the node up.
 * Nodes of two skeletons are matched by identifier, and the resulting map can be inverted. Bone
 * value bindings link the transforms to a value array, component by component. Functions other
 * than the creators write into storage the caller has already sized, and indices are not
 * range-checked here.
 */
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"

#include <algorithm>

#include "Runtime/Animation/Zivizad/Memory/CreateRules.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"

namespace zivizad
{
using math::float4x4;
using math::xform;

namespace
{
// The array comes back zeroed, which is no usable transform (a zero quaternion, a zero scale), so
// the elements are overwritten with the given identity. The record and its array are two
// allocations, and DestroyPoseOf releases both.
template <class Pose, class Element>
Pose* CreatePoseOf(const uint32_t count, const Element identity, memory::Allocator& allocator)
{
    Pose* const pose = memory::NewRecord<Pose>(allocator, alignof(Pose));
    Element* const elements = static_cast<Element*>(memory::AllocateZeroedArray(allocator, count, sizeof(Element), 16));
    std::fill(elements, elements + count, identity);
    pose->m_X.m_Size = count;
    pose->m_X.m_Data.Set(elements);
    return pose;
}

template <class Pose>
void DestroyPoseOf(Pose* const pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
    {
        return;
    }
    // The array goes first, because its pointer lives in the record that is freed next.
    memory::FreeArray(pose->m_X.m_Data, allocator);
    allocator.Free(pose);
}

int32_t ParentOf(const Skeleton& skeleton, const int32_t node)
{
    return skeleton.m_Node[static_cast<uint32_t>(node)].m_ParentId;
}

// The chain walk shared by the local-to-global forms: the nodes from node up to stop (or
// the root) are recomputed, nearest the root first.
template <class Compose>
void WalkChainDownwards(const Skeleton& skeleton, const int32_t node, const int32_t stop, const Compose& compose)
{
    // The recursion comes before compose, so a parent's global value is fresh when its child reads
    // it. With the chain 0, 1, 2, 3, node 3 and stop 1, the calls are compose(1, 0), compose(2,
    // 1), compose(3, 2). Node 0 is read but not recomputed, so the global value of stop's parent
    // must already be right. Recursion depth equals the chain length, and node must be a valid
    // index, not -1.
    const int32_t parent = ParentOf(skeleton, node);
    if (parent != -1 && node != stop)
    {
        WalkChainDownwards(skeleton, parent, stop, compose);
    }
    compose(node, parent);
}

// The walk of the global-to-local forms, from node upwards, stopping after stop.
template <class Invert>
void WalkChainUpwards(const Skeleton& skeleton, int32_t node, const int32_t stop, const Invert& invert)
{
    while (true)
    {
        const int32_t parent = ParentOf(skeleton, node);
        // The child is inverted before its parent is visited. A parent's entry is therefore still
        // global when its child reads it, even if both poses share storage. Stop itself is
        // converted too, which reads the global value of its parent.
        invert(node, parent);
        if (parent == -1 || node == stop)
        {
            return;
        }
        node = parent;
    }
}

// Each component is bound separately, and an unbound one leaves the value array as it was.
void WriteBoundTransform(const xform& x, const BoneValueBinding& binding, ValueArray& values)
{
    if (binding.m_PositionIndex != kNoValueIndex)
    {
        values.m_PositionValues[binding.m_PositionIndex] = x.t;
    }
    if (binding.m_QuaternionIndex != kNoValueIndex)
    {
        values.m_QuaternionValues[binding.m_QuaternionIndex] = x.q;
    }
    if (binding.m_ScaleIndex != kNoValueIndex)
    {
        values.m_ScaleValues[binding.m_ScaleIndex] = x.s;
    }
}
} // namespace

SkeletonPose* CreateSkeletonPose(const uint32_t count, memory::Allocator& allocator)
{
    return CreatePoseOf<SkeletonPose>(count, math::XformIdentity(), allocator);
}

void DestroySkeletonPose(SkeletonPose* const pose, memory::Allocator& allocator)
{
    DestroyPoseOf(pose, allocator);
}

SkeletonMatrixPose* CreateSkeletonMatrixPose(const uint32_t count, memory::Allocator& allocator)
{
    return CreatePoseOf<SkeletonMatrixPose>(count, math::MatrixIdentity(), allocator);
}

void DestroySkeletonMatrixPose(SkeletonMatrixPose* const pose, memory::Allocator& allocator)
{
    DestroyPoseOf(pose, allocator);
}

void CopyPose(const SkeletonPose& source, SkeletonPose& destination)
{
    // Entries of a longer destination beyond the shared count keep their old values.
    const uint32_t count = std::min(source.m_X.size(), destination.m_X.size());
    std::copy(source.m_X.begin(), source.m_X.begin() + count, destination.m_X.begin());
}

void CopyPoseByIndex(const SkeletonPose& source, SkeletonPose& destination, const uint32_t count,
                     const int32_t* const index)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // The source is read in order and only the destination is scattered: index {2, 0} sends
        // source 0 to entry 2 and source 1 to entry 0. An index of -1 is not skipped, so a map
        // that may hold -1 does not fit here. If an index repeats, the last source wins.
        destination.m_X[static_cast<uint32_t>(index[i])] = source.m_X[i];
    }
}

void PoseToMatrices(const SkeletonPose& source, SkeletonMatrixPose& destination)
{
    const uint32_t count = std::min(source.m_X.size(), destination.m_X.size());
    for (uint32_t i = 0; i < count; ++i)
    {
        destination.m_X[i] = math::XformToMatrix(source.m_X[i]);
    }
}

void PoseToMatricesByIndex(const SkeletonPose& source, SkeletonMatrixPose& destination, const uint32_t count,
                           const int32_t* const index)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        destination.m_X[static_cast<uint32_t>(index[i])] = math::XformToMatrix(source.m_X[i]);
    }
}

void LocalToGlobalPose(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    // The count comes from the skeleton, so both poses must hold at least that many entries.
    const uint32_t count = skeleton.m_Node.size();
    const SkeletonNode* const nodes = skeleton.m_Node.begin();
    const xform* const in = local.m_X.begin();
    xform* const out = global.m_X.begin();
    for (uint32_t i = 0; i < count; ++i)
    {
        const int32_t parent = nodes[i].m_ParentId;
        // Relies on parents preceding children: out[parent] was finished earlier in this same
        // loop. A root's global transform is simply its local one.
        out[i] = parent == -1 ? in[i] : math::XformMul(out[parent], in[i]);
    }
}

void LocalToGlobalMatrices(const Skeleton& skeleton, const SkeletonMatrixPose& local, SkeletonMatrixPose& global)
{
    const uint32_t count = skeleton.m_Node.size();
    const SkeletonNode* const nodes = skeleton.m_Node.begin();
    const float4x4* const in = local.m_X.begin();
    float4x4* const out = global.m_X.begin();
    for (uint32_t i = 0; i < count; ++i)
    {
        const int32_t parent = nodes[i].m_ParentId;
        out[i] = parent == -1 ? in[i] : math::MatrixMul(out[parent], in[i]);
    }
}

void LocalToGlobalChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, const int32_t node,
                        const int32_t stop)
{
    // Each link multiplies the parent's global by the node's local transform. Ancestors above stop
    // are taken from the global pose as they stand, so refresh them first if their locals have
    // changed.
    WalkChainDownwards(skeleton, node, stop,
                       [&](const int32_t n, const int32_t parent) {
                           global.m_X[n] =
                               parent == -1 ? local.m_X[n] : math::XformMul(global.m_X[parent], local.m_X[n]);
                       });
}

void LocalToGlobalMatrixChain(const Skeleton& skeleton, const SkeletonMatrixPose& local, SkeletonMatrixPose& global,
                              const int32_t node, const int32_t stop)
{
    WalkChainDownwards(skeleton, node, stop,
                       [&](const int32_t n, const int32_t parent) {
                           global.m_X[n] =
                               parent == -1 ? local.m_X[n] : math::MatrixMul(global.m_X[parent], local.m_X[n]);
                       });
}

void LocalToGlobalRotationChain(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                const int32_t node, const int32_t stop)
{
    WalkChainDownwards(skeleton, node, stop,
                       [&](const int32_t n, const int32_t parent)
                       {
                           // Only rotations are composed, so t and s in the global pose keep
                           // whatever they held. Normalizing at every link keeps rounding errors
                           // from building up along a long chain.
                           global.m_X[n].q =
                               parent == -1 ? local.m_X[n].q
                                            : math::QuatNormalize(math::QuatMul(global.m_X[parent].q, local.m_X[n].q));
                       });
}

void GlobalToLocalChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local, const int32_t node,
                        const int32_t stop)
{
    WalkChainUpwards(skeleton, node, stop,
                     [&](const int32_t n, const int32_t parent) {
                         // Undoes the composition of LocalToGlobalChain: the inverse of the
                         // parent's global times the node's global gives the local transform.
                         local.m_X[n] =
                             parent == -1 ? global.m_X[n] : math::XformInvMul(global.m_X[parent], global.m_X[n]);
                     });
}

void GlobalToLocalMatrixChain(const Skeleton& skeleton, const SkeletonMatrixPose& global, SkeletonMatrixPose& local,
                              const int32_t node, const int32_t stop)
{
    WalkChainUpwards(skeleton, node, stop,
                     [&](const int32_t n, const int32_t parent) {
                         local.m_X[n] =
                             parent == -1 ? global.m_X[n] : math::MatrixInvMul(global.m_X[parent], global.m_X[n]);
                     });
}

void GlobalToLocalRotationChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                const int32_t node, const int32_t stop)
{
    WalkChainUpwards(skeleton, node, stop,
                     [&](const int32_t n, const int32_t parent)
                     {
                         // The conjugate serves as the inverse of the parent's rotation, which
                         // holds only for unit quaternions, so the global rotations must be
                         // normalized.
                         local.m_X[n].q = parent == -1 ? global.m_X[n].q
                                                       : math::QuatNormalize(math::QuatMul(
                                                             math::QuatConj(global.m_X[parent].q), global.m_X[n].q));
                     });
}

int32_t FindSkeletonNode(const Skeleton& skeleton, const uint32_t id)
{
    const uint32_t count = skeleton.m_Node.size();
    // A linear search over m_ID, which runs parallel to m_Node and so takes its length from there.
    const uint32_t* const ids = skeleton.m_ID.Get();
    for (uint32_t i = 0; i < count; ++i)
    {
        if (ids[i] == id)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void MapSkeletonNodes(int32_t* const map, const Skeleton& first, const Skeleton& second)
{
    const uint32_t count = first.m_Node.size();
    for (uint32_t i = 0; i < count; ++i)
    {
        // One search per node, so the cost grows with the product of both node counts. Nodes of
        // the first skeleton that share an identifier all map to the same node of the second.
        map[i] = FindSkeletonNode(second, first.m_ID[i]);
    }
}

void InvertNodeMap(int32_t* const inverse, const int32_t* const map, const Skeleton& first, const Skeleton& second)
{
    // Nodes that nothing maps to must read -1, so the whole inverse is reset first. Later nodes
    // then overwrite earlier ones: map {2, -1, 2} onto three nodes gives {-1, -1, 2}.
    std::fill(inverse, inverse + second.m_Node.size(), -1);
    const uint32_t count = first.m_Node.size();
    for (uint32_t i = 0; i < count; ++i)
    {
        if (map[i] != -1)
        {
            inverse[map[i]] = static_cast<int32_t>(i);
        }
    }
}

void ValueArrayFromSkeletonPose(const uint32_t count, const SkeletonPose& pose, const BoneValueBinding* const bindings,
                                ValueArray& values)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // Pose entry i pairs directly with binding i here, with no node map between them.
        WriteBoundTransform(pose.m_X[i], bindings[i], values);
    }
}

void SkeletonChainToValueArray(const Skeleton& skeleton, const SkeletonPose& pose,
                               const BoneValueBinding* const bindings, const int32_t* const nodeToBinding,
                               ValueArray& values, const int32_t node, const int32_t stop)
{
    // Unlike the local-to-global chains, stop is excluded here. The -1 test ends the walk above a
    // root and also makes a call with node -1 do nothing. Passing -1 as stop walks the whole
    // chain.
    if (node == -1 || node == stop)
    {
        return;
    }
    // Ancestors are written first, so if two nodes of the chain share a value slot, the one nearer
    // to the starting node wins.
    SkeletonChainToValueArray(skeleton, pose, bindings, nodeToBinding, values, ParentOf(skeleton, node), stop);
    const int32_t binding = nodeToBinding[node];
    if (binding != -1)
    {
        WriteBoundTransform(pose.m_X[node], bindings[binding], values);
    }
}

void ValueArrayToSkeletonChain(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                               const BoneValueBinding* const bindings, const int32_t* const nodeToBinding,
                               SkeletonPose& pose, const int32_t node, const int32_t stop)
{
    if (node == -1 || node == stop)
    {
        return;
    }
    ValueArrayToSkeletonChain(skeleton, defaultPose, values, bindings, nodeToBinding, pose, ParentOf(skeleton, node),
                              stop);
    // A node without a binding keeps what the pose already holds; it is not reset to the default.
    const int32_t b = nodeToBinding[node];
    if (b == -1)
    {
        return;
    }
    const BoneValueBinding& binding = bindings[b];
    // The default pose is indexed by binding number, not by node, so its entries must follow the
    // order of the bindings. Each unbound component falls back on its own: a binding with only a
    // rotation takes q from the values and t and s from the default.
    const xform& fallback = defaultPose.m_X[b];
    xform& x = pose.m_X[node];
    x.t = binding.m_PositionIndex != kNoValueIndex ? values.m_PositionValues[binding.m_PositionIndex] : fallback.t;
    x.q =
        binding.m_QuaternionIndex != kNoValueIndex ? values.m_QuaternionValues[binding.m_QuaternionIndex] : fallback.q;
    x.s = binding.m_ScaleIndex != kNoValueIndex ? values.m_ScaleValues[binding.m_ScaleIndex] : fallback.s;
}
} // namespace zivizad
