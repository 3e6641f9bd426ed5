#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Modules/IAnimationBinding.h"

class Transform;
struct ClipBindingSet;
namespace zivizad
{
struct AvatarConstant;
struct ControllerClipSet;
struct ControllerConstant;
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
    uint32_t floatTargetCount;
    CurveTarget* floatTargets;
    uint32_t objectTargetCount;
    CurveTarget* objectTargets;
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

// The root, then depth first in child order every descendant. rootState is the running
// CRC state of the root's path (0xFFFFFFFF for an empty path).
void CollectHierarchyPaths(Transform& root, uint32_t rootState, const zivizad::AvatarConstant* avatar,
                           dynamic_array<HierarchyPathEntry>& out);

// Binds the set's curves to the hierarchy below root: transform curves to the first
// transform of their path (none on a humanoid bone), property curves through the binding
// registry. With trim, trailing constant transform curves equal to the current pose (within
// 1e-5) are dropped. The value array starts with the targets' current values.
BoundTargetSet* BindGenericTargets(const ClipBindingSet& set, Transform& root, const zivizad::AvatarConstant* avatar,
                                   const zivizad::ControllerConstant* controller, bool trim,
                                   zivizad::memory::Allocator& allocator);
void DestroyBoundTargetSet(BoundTargetSet* set, zivizad::memory::Allocator& allocator);

// Writes the transform targets except excluded (the root); without a rect transform through
// the pending-change setters, to be sent once per hierarchy by the caller.
void ApplyTransformValues(const BoundTargetSet& set, const zivizad::ValueArray& values, const Transform* excluded);
// The root's own curves (position and rotation unless skipped, scale always), then the
// pending changes of the root's hierarchy are sent.
void ApplyRootTransformValues(const BoundTargetSet& set, const zivizad::ValueArray& values, Transform& root,
                              bool skipPositionAndRotation);
bool RootTransformNeedsWrite(const BoundTargetSet& set, bool skipPositionAndRotation);
// Property writes; each run of changed targets sharing an object ends with that object's
// PostLoadSetup(16).
void ApplyFloatValues(const BoundTargetSet& set, const zivizad::ValueArray& values);
void ApplyObjectReferenceValues(const BoundTargetSet& set, const zivizad::ValueArray& values);
