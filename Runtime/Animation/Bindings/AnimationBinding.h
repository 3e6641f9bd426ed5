#pragma once

#include <cstdint>

#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Modules/IAnimationBinding.h"
#include "Runtime/Objects/Transform/Transform.h"

struct ClipBindingSet;
namespace Deroz
{
class Component;
}
namespace zivizad
{
struct AvatarConstant;
struct ControllerClipSet;
struct ControllerConstant;
struct SkeletonPose;
struct ValueArray;
struct ValueArrayConstant;
namespace memory
{
class Allocator;
}
} // namespace zivizad

// One transform of the animated hierarchy: the CRC-32 of its slash-separated path below
// the root (0 for the root), the transform, and the index of that hash in the avatar's
// skeleton node IDs (-1 when absent or without an avatar).
struct HierarchyPathEntry
{
    uint32_t pathHash;
    Transform* transform;
    int32_t index;
};

// The curves of the set's skeleton node, per kind; -1 where no curve drives it.
struct SkeletonNodeBinding
{
    int32_t positionIndex;
    int32_t rotationIndex;
    int32_t scaleIndex;
};

// The value array the bound targets are written from, laid out by the first entries of
// the set's value constant (the trimmed constant transform curves left out).
struct BindingOutput
{
    zivizad::ValueArrayConstant* values;
    zivizad::ValueArray* valueArray;
    uint32_t nodeCount;
    SkeletonNodeBinding* nodeMap; // with an avatar skeleton, else null
    uint32_t layerCount;
    uint8_t* layerRootFlags; // with a controller: the layer's mask includes the root-motion node
    const zivizad::AvatarConstant* avatar;
    const zivizad::ControllerConstant* controller;
    const zivizad::ControllerClipSet* clipSet;
};

// The targets of one animated hierarchy. A transform target's kind is its attribute kind
// (1 position, 2 rotation, 3 scale, 4 Euler rotation) and its target object the transform,
// null when unbound. Targets whose objects are destroyed are cleared.
struct BoundTargetSet
{
    uint32_t transformTargetCount;
    CurveTarget* transformTargets;
    // Per transform target, its value's index in its kind's section (-1 without a kind), kept
    // from binding so that a cleared target leaves the others' indices as they were.
    int32_t* transformValueIndices;
    uint32_t floatTargetCount;
    CurveTarget* floatTargets;
    uint32_t objectTargetCount;
    CurveTarget* objectTargets;
    // Skeleton form: 1 per exposed transform whose driving node or an ancestor is scaled.
    uint32_t scaleFlagCount;
    uint8_t* scaleFlags;
    // Bit 0 and 1 with any bound transform target, bit 3 with a bound scale target.
    int32_t transformChangeMask;
    // The root or a bound transform is a rect transform: writes go through the setters.
    bool hasRectTransform;
    BindingOutput* output;
    // Trimming was asked for and dropped every constant transform curve.
    bool constantsTrimmed;
    // The root's own curves among the position, quaternion and scale values; -1 without one.
    int32_t rootPositionIndex;
    int32_t rootRotationIndex;
    int32_t rootScaleIndex;
};

// A transform the skeleton form keeps writable: a direct child of the root that the avatar
// names, and the node whose pose drives it (here the same node).
struct ExposedTransform
{
    Transform* transform;
    int32_t ownNode;
    int32_t drivingNode;
};

// The transforms of an avatar's skeleton nodes below an animated root. Transforms that are
// destroyed become null.
struct SkeletonTransformMap
{
    uint32_t nodeCount;
    Transform** transforms;      // one per skeleton node, null where none is bound
    int32_t transformChangeMask; // 3 when any transform is bound
    int32_t rootInstanceID;
    uint32_t exposedCount;
    ExposedTransform* exposed;
    zivizad::SkeletonPose* pose; // one local pose per node
};

// The root, then depth first in child order every descendant. rootState is the running
// CRC state of the root's path (0xFFFFFFFF for an empty path). Indices come from the
// skeleton node IDs, or with useSkeletonIDs false from the avatar's node name hashes.
void CollectHierarchyPaths(Transform& root, uint32_t rootState, const zivizad::AvatarConstant* avatar,
                           dynamic_array<HierarchyPathEntry>& out, bool useSkeletonIDs = true);

// Hierarchy form: the transforms of the human description's nodes and their ancestors, the
// first of each path, with the pose buffer holding their local pose.
SkeletonTransformMap* BindSkeletonToHierarchy(Transform& root, const zivizad::AvatarConstant& avatar,
                                              zivizad::memory::Allocator& allocator);
// Skeleton form: the direct children of the root that the avatar's node names list.
SkeletonTransformMap* BindExposedTransforms(Transform& root, const zivizad::AvatarConstant& avatar,
                                            zivizad::memory::Allocator& allocator);
void DestroySkeletonTransformMap(SkeletonTransformMap* map, zivizad::memory::Allocator& allocator);
// Local positions and rotations of the bound nodes from firstNode on; scale is left alone.
void WriteSkeletonPoseToTransforms(const SkeletonTransformMap& map, const zivizad::SkeletonPose& pose,
                                   uint32_t firstNode);
// Skeleton form: each exposed transform takes its driving node's pose relative to the root
// (global poses of a skeleton whose root node is the identity): position and rotation, and
// the scale where scaleFlags (one byte per exposed transform, may be null) says it is scaled.
void WriteSkeletonPoseToExposedTransforms(const SkeletonTransformMap& map, const zivizad::SkeletonPose& rootRelative,
                                          const uint8_t* scaleFlags);

// Binds the set's curves to the hierarchy below root: transform curves to the first
// transform of their path (none on a humanoid bone), property curves through the binding
// registry. With trim, trailing constant transform curves equal to the current pose (within
// 1e-5) are dropped. The value array starts with the targets' current values.
BoundTargetSet* BindGenericTargets(const ClipBindingSet& set, Transform& root, const zivizad::AvatarConstant* avatar,
                                   const zivizad::ControllerConstant* controller, bool trim,
                                   zivizad::memory::Allocator& allocator);
// Skeleton form: transform curves only fill the value array, whose defaults and trimming
// come from the avatar's default pose; property curves bind below the skeleton node their
// path names; scaleFlags has a byte per exposed transform of the map.
BoundTargetSet* BindGenericTargetsToSkeleton(const ClipBindingSet& set, Transform& root,
                                             const zivizad::AvatarConstant& avatar,
                                             const zivizad::ControllerConstant* controller,
                                             const SkeletonTransformMap& map, bool trim,
                                             zivizad::memory::Allocator& allocator);
void DestroyBoundTargetSet(BoundTargetSet* set, zivizad::memory::Allocator& allocator);

// Writes the transform targets except excluded (the root); without a rect transform through
// the pending-change setters, to be sent once per hierarchy by the caller.
void ApplyTransformValues(const BoundTargetSet& set, const zivizad::ValueArray& values, const Transform* excluded);
// ApplyRootTransformValues' writes of the root's position and rotation curves.
void ApplyRootPositionAndRotation(const BoundTargetSet& set, const zivizad::ValueArray& values, Transform& root);
// The root's own curves (position and rotation unless skipped, scale always), then the
// pending changes of the root's hierarchy are sent, the root's own to every component of its
// game object but passedBy (none when passedBy is also the sole receiver, as
// Transform::SendPendingTransformChanges takes it). Inline: every animated root takes it
// each frame, most often for its scale alone.
inline void ApplyRootTransformValues(const BoundTargetSet& set, const zivizad::ValueArray& values, Transform& root,
                                     const bool skipPositionAndRotation,
                                     const Deroz::Component* const passedBy = nullptr,
                                     const Deroz::Component* const soleReceiver = nullptr)
{
    if (!skipPositionAndRotation && (set.rootPositionIndex >= 0 || set.rootRotationIndex >= 0))
        ApplyRootPositionAndRotation(set, values, root);
    const zivizad::math::float4* const scales = values.m_ScaleValues.Get();
    const auto scale = static_cast<uint32_t>(set.rootScaleIndex);
    // Negative for no curve, so past every count.
    if (set.rootScaleIndex >= 0 && scale < values.m_ScaleCount && scales != nullptr)
    {
        const Vector3f value(scales[scale].x, scales[scale].y, scales[scale].z);
        if (set.hasRectTransform)
            root.SetLocalScale(value);
        else
            root.SetLocalScaleWithoutNotification(value);
    }
    root.SendPendingTransformChanges(passedBy, soleReceiver);
}
bool RootTransformNeedsWrite(const BoundTargetSet& set, bool skipPositionAndRotation);
// Property writes; each run of changed targets sharing an object ends with that object's
// PostLoadSetup(16).
void ApplyFloatValues(const BoundTargetSet& set, const zivizad::ValueArray& values);
void ApplyObjectReferenceValues(const BoundTargetSet& set, const zivizad::ValueArray& values);
