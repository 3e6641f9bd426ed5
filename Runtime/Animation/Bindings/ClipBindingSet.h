#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Modules/IAnimationBinding.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class AnimationClip;
namespace zivizad
{
struct ClipMuscleConstant;
struct ControllerClipSet;
struct ControllerConstant;
struct ValueArrayConstant;
namespace memory
{
class Allocator;
}
} // namespace zivizad

// Attribute kinds of transform bindings (class 4).
constexpr uint32_t kTransformPositionAttribute = 1;
constexpr uint32_t kTransformRotationAttribute = 2;
constexpr uint32_t kTransformScaleAttribute = 3;
constexpr uint32_t kTransformEulerAttribute = 4;

struct TransformBinding
{
    uint32_t path;
    int32_t attribute;
};

// The union of the bindings of several clips: one slot per animated property of one value
// array, in value order, and per clip the maps from its curves to those slots (in the
// runtime clip set). Transform bindings that some clip animates come first in the transform
// list; the others are constant in every clip that has them, with their one value kept.
struct ClipBindingSet
{
    uint32_t floatBindingCount;
    GenericBinding* floatBindings;
    uint32_t objectBindingCount;
    GenericBinding* objectBindings;
    uint32_t animatedTransformCount;
    uint32_t transformBindingCount;
    TransformBinding* transformBindings;
    // 3 or 4 values per constant transform binding, in transform-list order.
    uint32_t constantValueCount;
    float* constantValues;
    zivizad::ControllerClipSet* clipSet;
};

// What one clip contributes: its muscle record (null: nothing), its bindings in curve order
// and the objects its object-reference curves switch between.
struct ClipBindingSource
{
    const zivizad::ClipMuscleConstant* muscleClip;
    const GenericBinding* bindings;
    uint32_t bindingCount;
    const PPtr<Object>* objectMapping;
    uint32_t objectMappingCount;
};

// The set of the clips for layerCount layers; with parameter values, the Animator's own
// float curves feed the controller parameters of the same name.
ClipBindingSet* BuildClipBindingSet(const ClipBindingSource* clips, uint32_t clipCount, uint32_t layerCount,
                                    const zivizad::ValueArrayConstant* parameterValues,
                                    zivizad::memory::Allocator& allocator);
// The set of a controller's clips with a value mask per layer; null without a controller.
ClipBindingSet* BuildClipBindingSetForController(const zivizad::ControllerConstant* controller,
                                                 const dynamic_array<PPtr<AnimationClip>>& clips,
                                                 zivizad::memory::Allocator& allocator);
// Per controller layer, the set's value mask: everything for a layer without a skeleton
// mask, else floats and the values whose path the mask weighs above 0 (the root, path 0,
// with any weighted element).
void BuildClipBindingSetMasks(const zivizad::ControllerConstant& controller, ClipBindingSet& set,
                              zivizad::memory::Allocator& allocator);
// One layer, no parameters; null entries allowed.
ClipBindingSet* BuildClipBindingSetForClips(const AnimationClip* const* clips, uint32_t clipCount,
                                            zivizad::memory::Allocator& allocator);
void DestroyClipBindingSet(ClipBindingSet* set, zivizad::memory::Allocator& allocator);

// How many floats a binding's curves take: 3 for positions, scales and Euler rotations, 4
// for quaternions, else 1.
uint32_t GetBindingCurveCount(const GenericBinding& binding);
