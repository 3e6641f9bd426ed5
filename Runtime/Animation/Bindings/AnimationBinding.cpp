/*
 * Connects a clip set's curves to the transforms and objects below a root, and writes evaluated
 * values back to them. Binding hashes the transform paths, matches the clip bindings against them
 * and fills a BoundTargetSet, whose indices count bindings within each kind; the apply functions
 * use the same indices to read a ValueArray. A second route ties an avatar's skeleton nodes to
 * transforms in a SkeletonTransformMap and writes poses through it. Both records register with the
 * objects they point to, so a destroyed object is cleared from them, and both need their destroy
 * function to end those registrations.
 */
#include "Runtime/Animation/Bindings/AnimationBinding.h"

#include <cmath>
#include <cstring>

#include <algorithm>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Animation/Zivizad/Math/Float4.h"
#include "Runtime/Animation/Zivizad/Memory/CreateRules.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// Start state of the running path CRC, and at the same time the mark for "no name added yet",
// which decides whether a slash goes before the next name.
constexpr uint32_t kEmptyPathState = 0xFFFFFFFFu;
// Absolute difference allowed per float when a constant curve is compared with the pose; it
// applies alike to positions, quaternion components, scales and degrees.
constexpr float kTrimTolerance = 1e-5f;
constexpr float kRadiansToDegrees = 57.295776f;
constexpr int kEulerOrderForDefaults = 4;

const zivizad::Skeleton* SkeletonOf(const zivizad::AvatarConstant* const avatar)
{
    return avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
}

// Linear search over the skeleton's path hashes. The first node with the hash wins, and -1 stands
// for no avatar, no skeleton, no ID table or no match, so callers need only test the sign.
int32_t SkeletonNodeOf(const zivizad::AvatarConstant* const avatar, const uint32_t pathHash)
{
    const zivizad::Skeleton* const skeleton = SkeletonOf(avatar);
    if (skeleton == nullptr || skeleton->m_ID.IsNull())
        return -1;
    for (uint32_t node = 0; node < skeleton->m_Node.size(); ++node)
    {
        if (skeleton->m_ID.Get()[node] == pathHash)
            return static_cast<int32_t>(node);
    }
    return -1;
}

// Same contract as SkeletonNodeOf, but against m_SkeletonNameIDArray. Its size is not tied here to
// the skeleton's node count, so users of the resulting index check it against their own array
// before reading.
int32_t NameHashNodeOf(const zivizad::AvatarConstant* const avatar, const uint32_t pathHash)
{
    if (avatar == nullptr)
        return -1;
    const auto& names = avatar->m_SkeletonNameIDArray;
    for (uint32_t node = 0; node < names.size(); ++node)
    {
        if (names[node] == pathHash)
            return static_cast<int32_t>(node);
    }
    return -1;
}

// Appends the transform and then its subtree in preorder. The state passed down is the raw CRC,
// since a finalized hash could not be extended; pathHash is finalized separately for each entry.
// Below an empty start state, a child "Hips" with a child "Spine" yields the entries 0, hash of
// "Hips" and hash of "Hips/Spine".
void CollectChildren(Transform& transform, const uint32_t state, const zivizad::AvatarConstant* const avatar,
                     const bool useSkeletonIDs, dynamic_array<HierarchyPathEntry>& out)
{
    const uint32_t pathHash = state == kEmptyPathState ? 0u : CRC32Finalize(state);
    const int32_t index = useSkeletonIDs ? SkeletonNodeOf(avatar, pathHash) : NameHashNodeOf(avatar, pathHash);
    out.push_back(HierarchyPathEntry{pathHash, &transform, index});
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform* const child = transform.GetChild(i);
        if (child == nullptr)
            continue;
        // Names directly below an empty path get no slash, so for them the path hash equals the
        // hash of the bare name.
        uint32_t childState = state == kEmptyPathState ? state : CRC32Update(state, "/", 1);
        const char* const name = child->GetName();
        childState = CRC32Update(childState, name, std::strlen(name));
        CollectChildren(*child, childState, avatar, useSkeletonIDs, out);
    }
}

// Returns the first entry in preorder, so of siblings with equal names the earlier one is bound.
// The pointer goes into the array's storage and is valid only while entries is not grown.
const HierarchyPathEntry* FindPath(const dynamic_array<HierarchyPathEntry>& entries, const uint32_t pathHash)
{
    for (const HierarchyPathEntry& entry : entries)
    {
        if (entry.pathHash == pathHash)
            return &entry;
    }
    return nullptr;
}

// A humanoid avatar's bones are driven by the human pose, not by generic curves.
bool IsHumanBone(const zivizad::AvatarConstant* const avatar, const int32_t node)
{
    // Without a human part, or with an empty human index array, no node counts as a human bone.
    // Nodes outside the reverse table and nodes mapped to -1 are ordinary ones, so generic curves
    // may drive them.
    if (avatar == nullptr || avatar->m_Human.IsNull() || avatar->m_HumanSkeletonIndexArray.empty() || node < 0)
        return false;
    const auto& reverse = avatar->m_HumanSkeletonReverseIndexArray;
    return static_cast<uint32_t>(node) < reverse.size() && reverse[static_cast<size_t>(node)] != -1;
}

// Leaves the target with kind 0 and no object, the state the apply and default-reading loops skip.
// The element stays in its array, because its position is also the index of its value.
void Clear(CurveTarget& target)
{
    target = CurveTarget{nullptr, 0, nullptr, nullptr};
}

// The transform's current value of an attribute kind, as the clip binding set stores it.
int CurrentValues(const Transform& transform, const int32_t attribute, float* const out)
{
    // The return value is the number of floats written to out, at most 4, so out needs room for
    // four. An unknown attribute writes nothing and returns 0, which KeptTransformCount takes as
    // "cannot differ".
    switch (attribute)
    {
    case kTransformPositionAttribute:
    {
        const Vector3f& p = transform.GetLocalPosition();
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
        return 3;
    }
    case kTransformRotationAttribute:
    {
        const Quaternionf& q = transform.GetLocalRotation();
        out[0] = q.x;
        out[1] = q.y;
        out[2] = q.z;
        out[3] = q.w;
        return 4;
    }
    case kTransformScaleAttribute:
    {
        const Vector3f& s = transform.GetLocalScale();
        out[0] = s.x;
        out[1] = s.y;
        out[2] = s.z;
        return 3;
    }
    case kTransformEulerAttribute:
    {
        // Euler constants are compared in degrees, so the rotation is converted from its
        // quaternion first. DefaultPoseValues uses the same order and factor through EulerDegrees,
        // which keeps both trim comparisons alike.
        const Vector3f euler = QuaternionToEuler(transform.GetLocalRotation(), kEulerOrderForDefaults);
        out[0] = euler.x * kRadiansToDegrees;
        out[1] = euler.y * kRadiansToDegrees;
        out[2] = euler.z * kRadiansToDegrees;
        return 3;
    }
    default:
        return 0;
    }
}

// The order matters: the values index the three-element counters used while binding and the
// four-element tables in ApplyTransformValues, where kNoSlot, being 3, selects the entry with no
// values.
enum TransformSlotKind
{
    kPositionSlot,
    kRotationSlot,
    kScaleSlot,
    kNoSlot,
};

// Quaternion and Euler curves share the rotation slot, since the value array holds both as
// quaternions. Two bindings of different attributes can therefore count within the same section.
TransformSlotKind SlotKindOf(const int32_t attribute)
{
    switch (attribute)
    {
    case kTransformPositionAttribute:
        return kPositionSlot;
    case kTransformRotationAttribute:
    case kTransformEulerAttribute:
        return kRotationSlot;
    case kTransformScaleAttribute:
        return kScaleSlot;
    default:
        return kNoSlot;
    }
}

// Event handler registered by WatchTargetObjects with the set as userData. It goes through all
// targets without stopping at the first hit, because one object can be driven by several curves,
// and a pointer left behind would be used by the next apply.
void OnTargetDestroyed(void* const userData, Object* const object, const int eventType)
{
    if (eventType != kObjectWillBeDestroyedEvent)
        return;
    BoundTargetSet& set = *static_cast<BoundTargetSet*>(userData);
    // The pairs copy only pointer and count, so clearing targets[i] changes the set's own arrays.
    for (const auto& [targets, count] :
         {std::pair{set.transformTargets, set.transformTargetCount}, std::pair{set.floatTargets, set.floatTargetCount},
          std::pair{set.objectTargets, set.objectTargetCount}})
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (targets[i].targetObject == object)
                Clear(targets[i]);
        }
    }
}

// Calls visit once per bound target, not once per object: an object with three curves is visited
// three times, so visitors have to cope with repeats.
template <class Visit>
void ForEachTargetObject(const BoundTargetSet& set, Visit visit)
{
    for (const auto& [targets, count] :
         {std::pair{set.transformTargets, set.transformTargetCount}, std::pair{set.floatTargets, set.floatTargetCount},
          std::pair{set.objectTargets, set.objectTargetCount}})
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (targets[i].targetObject != nullptr)
                visit(*targets[i].targetObject);
        }
    }
}

CurveTarget* NewTargets(const uint32_t count, zivizad::memory::Allocator& allocator)
{
    return static_cast<CurveTarget*>(zivizad::memory::AllocateZeroedArray(allocator, count, sizeof(CurveTarget), 8));
}

// Builds the value storage and lookup tables that go with a target set. valueCount is the clip
// set's count less the trimmed bindings. The clip set and its m_Values must exist, while avatar
// and controller may be null; the tables that depend on them are then not built.
BindingOutput* CreateBindingOutput(const ClipBindingSet& set, const uint32_t valueCount,
                                   const zivizad::AvatarConstant* const avatar,
                                   const zivizad::ControllerConstant* const controller,
                                   zivizad::memory::Allocator& allocator)
{
    BindingOutput* const output = zivizad::memory::NewRecord<BindingOutput>(allocator, 8);
    // The constants come first because the value array is created from their layout.
    output->values = zivizad::CloneValueArrayConstant(*set.clipSet->m_Values, valueCount, allocator);
    output->valueArray = zivizad::CreateValueArray(*output->values, allocator);
    if (const zivizad::Skeleton* const skeleton = SkeletonOf(avatar))
    {
        output->nodeCount = skeleton->m_Node.size();
        output->nodeMap = static_cast<SkeletonNodeBinding*>(
            zivizad::memory::AllocateZeroedArray(allocator, output->nodeCount, sizeof(SkeletonNodeBinding), 4));
        // -1 means no curve. Zero would be wrong here, as it is the valid index of the first value
        // of a kind, so the zeroed memory has to be overwritten.
        for (uint32_t node = 0; node < output->nodeCount; ++node)
            output->nodeMap[node] = SkeletonNodeBinding{-1, -1, -1};
    }
    if (controller != nullptr)
    {
        const zivizad::Skeleton* const skeleton = SkeletonOf(avatar);
        const int32_t rootNode = avatar != nullptr ? avatar->m_RootMotionBoneIndex : -1;
        // Path hash of the root motion bone, or 0 when there is no usable bone. 0 is also the hash
        // CollectChildren gives to an empty path, so the mask lookup below then searches for the
        // root itself.
        const uint32_t rootID = skeleton != nullptr && rootNode >= 0 && !skeleton->m_ID.IsNull() &&
                                        static_cast<uint32_t>(rootNode) < skeleton->m_Node.size()
                                    ? skeleton->m_ID.Get()[rootNode]
                                    : 0u;
        output->layerCount = controller->m_LayerArray.size();
        output->layerRootFlags =
            static_cast<uint8_t*>(zivizad::memory::AllocateZeroedArray(allocator, output->layerCount, 1, 1));
        for (uint32_t layer = 0; layer < output->layerCount; ++layer)
        {
            const zivizad::LayerConstant* const constant = controller->m_LayerArray[layer].Get();
            const zivizad::SkeletonMask* const mask = constant != nullptr ? constant->m_SkeletonMask.Get() : nullptr;
            // A layer without a mask, or with an empty one, affects the root. A mask with elements
            // has to name the root with a positive weight: weight 0.5 gives 1, weight 0 gives 0,
            // and a mask that does not list the root gives 0.
            uint8_t flag = 1;
            if (mask != nullptr && !mask->m_Data.empty())
            {
                flag = 0;
                for (const zivizad::SkeletonMaskElement& element : mask->m_Data)
                {
                    if (element.m_PathHash == rootID)
                    {
                        flag = element.m_Weight > 0.0f ? 1 : 0;
                        break;
                    }
                }
            }
            output->layerRootFlags[layer] = flag;
        }
    }
    // These three are borrowed pointers: DestroyBindingOutput does not free them, so they have to
    // outlive the output.
    output->avatar = avatar;
    output->controller = controller;
    output->clipSet = set.clipSet;
    return output;
}

// Accepts null, so a set whose output was not created can be torn down the same way. The value
// arrays have their own destroy functions; the plain tables and the record itself go straight back
// to the allocator, which has to be the one they came from.
void DestroyBindingOutput(BindingOutput* const output, zivizad::memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    zivizad::DestroyValueArray(output->valueArray, allocator);
    zivizad::DestroyValueArrayConstant(output->values, allocator);
    allocator.Free(output->nodeMap);
    allocator.Free(output->layerRootFlags);
    allocator.Free(output);
}

// Turns an index into a writable slot, or null for a missing section, a negative index or one past
// the end. Callers can therefore pass the -1 of an unbound curve unchecked.
zivizad::math::float4* SectionSlot(zivizad::math::float4* const section, const uint32_t count, const int32_t index)
{
    return section != nullptr && index >= 0 && static_cast<uint32_t>(index) < count ? &section[index] : nullptr;
}

Quaternionf NormalizedRotation(const zivizad::math::float4& value)
{
    const float length = std::sqrt(value.x * value.x + value.y * value.y + value.z * value.z + value.w * value.w);
    // Written as a negated comparison so that a NaN length also takes this branch. A zero
    // quaternion, as blending can leave behind, becomes the identity instead of a division by
    // zero; (0, 0, 0, 2) becomes (0, 0, 0, 1).
    if (!(length > 0.0f))
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    return Quaternionf(value.x / length, value.y / length, value.z / length, value.w / length);
}

// One transform write of a kind, through the setters with a rect transform.
void WriteTransform(Transform& transform, const TransformSlotKind kind, const zivizad::math::float4& value,
                    const bool setters)
{
    // Only x, y and z count for positions and scales. Rotations are normalized on both routes, so
    // callers may pass an unnormalized result.
    switch (kind)
    {
    case kPositionSlot:
        if (setters)
            transform.SetLocalPosition(Vector3f(value.x, value.y, value.z));
        else
            transform.SetLocalPositionWithoutNotification(Vector3f(value.x, value.y, value.z));
        break;
    case kRotationSlot:
        if (setters)
            transform.SetLocalRotation(NormalizedRotation(value));
        else
            transform.SetLocalRotationWithoutNotification(NormalizedRotation(value));
        break;
    case kScaleSlot:
        if (setters)
            transform.SetLocalScale(Vector3f(value.x, value.y, value.z));
        else
            transform.SetLocalScaleWithoutNotification(Vector3f(value.x, value.y, value.z));
        break;
    default:
        break;
    }
}

// Read-only counterpart of SectionSlot that also picks the section from the kind. Null tells the
// caller that there is nothing to write, either because the curve is unbound or because the value
// array is shorter than the index.
const zivizad::math::float4* ValueOf(const zivizad::ValueArray& values, const TransformSlotKind kind,
                                     const int32_t index)
{
    if (index < 0)
        return nullptr;
    const auto slot = static_cast<uint32_t>(index);
    switch (kind)
    {
    case kPositionSlot:
        return slot < values.m_PositionCount ? &values.m_PositionValues.Get()[slot] : nullptr;
    case kRotationSlot:
        return slot < values.m_QuaternionCount ? &values.m_QuaternionValues.Get()[slot] : nullptr;
    case kScaleSlot:
        return slot < values.m_ScaleCount ? &values.m_ScaleValues.Get()[slot] : nullptr;
    default:
        return nullptr;
    }
}

// Notifies each run of changed targets sharing an object once.
class ChangedObjectRuns
{
public:
    // Call this after the write. A change of object notifies the previous one, so the sequence A,
    // A, B, A notifies A, then B, then A again; only neighbouring targets of one object are
    // merged.
    void Changed(Object* const object)
    {
        if (m_Last != nullptr && m_Last != object)
            m_Last->PostLoadSetup(kNotifyMode);
        m_Last = object;
    }
    // The last run has no successor to trigger its notification, so it is sent when the helper
    // goes out of scope, after the apply loop's final write.
    ~ChangedObjectRuns()
    {
        if (m_Last != nullptr)
            m_Last->PostLoadSetup(kNotifyMode);
    }

private:
    static constexpr int kNotifyMode = 16;
    Object* m_Last = nullptr;
};
} // namespace

void CollectHierarchyPaths(Transform& root, const uint32_t rootState, const zivizad::AvatarConstant* const avatar,
                           dynamic_array<HierarchyPathEntry>& out, const bool useSkeletonIDs)
{
    // Entries are appended without clearing out. With a rootState other than the empty one, the
    // root's own entry carries that path's hash and its descendants extend it with slashes.
    CollectChildren(root, rootState, avatar, useSkeletonIDs, out);
}

namespace
{
// Asks the shared binding code how many curves an attribute has, so the walk over the constant
// values advances by the same step as the data was laid out with.
uint32_t CurveCountOfAttribute(const int32_t attribute)
{
    GenericBinding binding;
    binding.classID = 4;
    binding.attribute = static_cast<uint32_t>(attribute);
    return GetBindingCurveCount(binding);
}

// With trim, one past the last constant transform binding that differs from its current
// value, at least the animated count. current(i, out) gives the compared floats of binding
// i, or 0 when it cannot differ.
template <class Current>
uint32_t KeptTransformCount(const ClipBindingSet& set, const bool trim, Current current)
{
    if (!trim)
        return set.transformBindingCount;
    // Animated bindings come first and are always kept, so the search starts behind them. Only the
    // tail can go, because removing a binding from the middle would shift the indices of those
    // after it. With 3 animated bindings of 6, where only binding 4 differs, the result is 5:
    // binding 3 stays although it is equal, and binding 5 is dropped.
    uint32_t kept = set.animatedTransformCount;
    uint32_t constant = 0;
    for (uint32_t i = set.animatedTransformCount; i < set.transformBindingCount; ++i)
    {
        const uint32_t count = CurveCountOfAttribute(set.transformBindings[i].attribute);
        // A binding whose floats would run past the stored constants is not read; it counts as not
        // differing and can be dropped.
        const float* const stored =
            constant + count <= set.constantValueCount ? set.constantValues + constant : nullptr;
        // The offset moves on for bindings that are not compared too, otherwise the next one would
        // read its neighbour's floats. A position followed by a quaternion puts the third binding
        // at 3 + 4 = 7.
        constant += count;
        float values[4] = {};
        const int compared = stored != nullptr ? current(i, values) : 0;
        bool differs = false;
        for (int k = 0; k < compared; ++k)
            differs = differs || std::fabs(values[k] - stored[k]) > kTrimTolerance;
        // The loop does not end at the first difference, since the last differing binding decides
        // the count.
        if (differs)
            kept = i + 1;
    }
    return kept;
}

// Allocates one element per binding, bound or not, so that target i and binding i stay in step.
// transformTargets is passed separately because trimming shortens it, and because skeleton binding
// asks for 0.
BoundTargetSet* NewTargetSet(const ClipBindingSet& set, const uint32_t transformTargets,
                             zivizad::memory::Allocator& allocator)
{
    BoundTargetSet* const targets = zivizad::memory::NewRecord<BoundTargetSet>(allocator, 8);
    targets->transformTargetCount = transformTargets;
    targets->transformTargets = NewTargets(transformTargets, allocator);
    targets->transformValueIndices =
        static_cast<int32_t*>(zivizad::memory::AllocateZeroedArray(allocator, transformTargets, sizeof(int32_t), 4));
    targets->floatTargetCount = set.floatBindingCount;
    targets->floatTargets = NewTargets(set.floatBindingCount, allocator);
    targets->objectTargetCount = set.objectBindingCount;
    targets->objectTargets = NewTargets(set.objectBindingCount, allocator);
    // -1 says that no curve drives the root's position, rotation or scale; 0 would name the first
    // value of that kind.
    targets->rootPositionIndex = -1;
    targets->rootRotationIndex = -1;
    targets->rootScaleIndex = -1;
    return targets;
}

// Property curves bind below the transform find(path) gives, or stay unbound.
template <class Find>
void BindPropertyTargets(const ClipBindingSet& set, BoundTargetSet& targets, Find find)
{
    // Without a registry every property target stays cleared, but the arrays keep their full
    // length, so float target i still belongs to float value i.
    AnimationBindingRegistry* const registry = GetAnimationBindingRegistry();
    for (uint32_t i = 0; i < set.floatBindingCount; ++i)
    {
        CurveTarget& target = targets.floatTargets[i];
        Clear(target);
        Transform* const transform = find(set.floatBindings[i].path);
        if (transform != nullptr && registry != nullptr)
            BindFloatCurve(*registry, set.floatBindings[i], *transform, target);
    }
    for (uint32_t i = 0; i < set.objectBindingCount; ++i)
    {
        CurveTarget& target = targets.objectTargets[i];
        Clear(target);
        Transform* const transform = find(set.objectBindings[i].path);
        if (transform != nullptr && registry != nullptr)
            BindObjectReferenceCurve(*registry, set.objectBindings[i], *transform, target);
    }
}

// Registers the set's address as userData, so the set must stay where it is until
// DestroyBoundTargetSet has removed the handler with the same function and pointer. The HasEvent
// test keeps an object with several curves from being registered more than once.
void WatchTargetObjects(BoundTargetSet& targets)
{
    BoundTargetSet* const watcher = &targets;
    ForEachTargetObject(targets,
                        [watcher](Object& object)
                        {
                            if (!object.HasEvent(&OnTargetDestroyed, watcher))
                                object.AddEvent(&OnTargetDestroyed, watcher);
                        });
}

// Seeds the property values with what the bound objects hold, then overrides those that drive
// controller parameters. targets.output must be set before the call, since controller and clip set
// are reached through it; without them the function ends after the object values.
void ReadPropertyDefaults(const BoundTargetSet& targets, zivizad::ValueArray& values)
{
    for (uint32_t i = 0; i < targets.floatTargetCount && i < values.m_FloatCount; ++i)
    {
        // Unbound targets keep the value the array was created with.
        if (targets.floatTargets[i].kind != 0)
            values.m_FloatValues.Get()[i] = ReadCurveTargetFloat(targets.floatTargets[i]);
    }
    for (uint32_t i = 0; i < targets.objectTargetCount && i < values.m_IntCount; ++i)
    {
        if (targets.objectTargets[i].kind != 0)
            values.m_IntValues.Get()[i] = ReadCurveTargetObject(targets.objectTargets[i]);
    }

    // A curve that drives a controller parameter takes the parameter's default as its own: a
    // state without the curve leaves the parameter where the controller starts it. The
    // controller's values are its asset's, shared by every Animator, and only read.
    const BindingOutput* const output = targets.output;
    const zivizad::ControllerConstant* const controller = output != nullptr ? output->controller : nullptr;
    const zivizad::ControllerClipSet* const clipSet = output != nullptr ? output->clipSet : nullptr;
    if (controller == nullptr || clipSet == nullptr || controller->m_Values.IsNull() ||
        controller->m_DefaultValues.IsNull())
        return;
    const zivizad::ValueArrayConstant& parameters = *controller->m_Values;
    const zivizad::ValueArray& defaults = *controller->m_DefaultValues;
    for (uint32_t p = 0; p < parameters.m_Count && p < clipSet->m_ParameterMapCount; ++p)
    {
        // The map leads from a parameter to the float value that drives it, negative for none. If
        // entry 2 is 5 and parameter 2 has m_Index 1, float value 5 receives float default 1.
        // Parameters of other types are skipped.
        const int32_t value = clipSet->m_ParameterMap[p];
        const zivizad::ValueConstant& parameter = parameters.m_Values.Get()[p];
        if (value < 0 || parameter.m_Type != zivizad::kFloatValue ||
            static_cast<uint32_t>(value) >= values.m_FloatCount || parameter.m_Index >= defaults.m_FloatCount)
            continue;
        // Runs after the reads above on purpose, so the parameter's default replaces whatever the
        // target object held.
        values.m_FloatValues.Get()[value] = defaults.m_FloatValues.Get()[parameter.m_Index];
    }
}

// The kept transform bindings' curves per skeleton node: node(i) names binding i's node.
template <class Node>
void FillNodeMap(const ClipBindingSet& set, const uint32_t kept, BindingOutput& output, Node node)
{
    if (output.nodeMap == nullptr)
        return;
    // The counters number the kept bindings within each kind. Position of A, rotation of A and
    // position of B give A the indices 0 and 0, and B position index 1.
    int32_t counts[3] = {0, 0, 0};
    for (uint32_t i = 0; i < kept; ++i)
    {
        const TransformSlotKind kind = SlotKindOf(set.transformBindings[i].attribute);
        if (kind == kNoSlot)
            continue;
        const int32_t index = node(i);
        if (index >= 0 && static_cast<uint32_t>(index) < output.nodeCount)
        {
            // With two bindings of the same kind for one node, the later one overwrites the index.
            SkeletonNodeBinding& binding = output.nodeMap[index];
            (kind == kPositionSlot   ? binding.positionIndex
             : kind == kRotationSlot ? binding.rotationIndex
                                     : binding.scaleIndex) = counts[kind];
        }
        // Counts bindings without a node too, because their values still take up a place in the
        // section. Leaving them out would move every later node to the wrong value.
        ++counts[kind];
    }
}

// Writes one starting value into the section of its kind. An index of -1, one past the section or
// kNoSlot is ignored, which lets callers loop over nodes without testing whether each has a curve.
void WriteDefault(zivizad::ValueArray& values, const TransformSlotKind kind, const int32_t index,
                  const zivizad::math::float4& value)
{
    zivizad::math::float4* slot = nullptr;
    switch (kind)
    {
    case kPositionSlot:
        slot = SectionSlot(values.m_PositionValues.Get(), values.m_PositionCount, index);
        break;
    case kRotationSlot:
        slot = SectionSlot(values.m_QuaternionValues.Get(), values.m_QuaternionCount, index);
        break;
    case kScaleSlot:
        slot = SectionSlot(values.m_ScaleValues.Get(), values.m_ScaleCount, index);
        break;
    default:
        break;
    }
    if (slot != nullptr)
        *slot = value;
}

int EulerDegrees(const Quaternionf& rotation, float* const out)
{
    const Vector3f euler = QuaternionToEuler(rotation, kEulerOrderForDefaults);
    out[0] = euler.x * kRadiansToDegrees;
    out[1] = euler.y * kRadiansToDegrees;
    out[2] = euler.z * kRadiansToDegrees;
    return 3;
}

// The avatar's default local pose of a node in the attribute's form.
int DefaultPoseValues(const zivizad::AvatarConstant& avatar, const int32_t node, const int32_t attribute,
                      float* const out)
{
    // Returns 0 when the pose or the node is missing, so a constant curve for a path outside the
    // skeleton never counts as differing and can be trimmed from the tail.
    const zivizad::SkeletonPose* const pose = avatar.m_DefaultPose.Get();
    if (pose == nullptr || node < 0 || static_cast<uint32_t>(node) >= pose->m_X.size())
        return 0;
    const zivizad::math::xform& x = pose->m_X[static_cast<size_t>(node)];
    switch (attribute)
    {
    case kTransformPositionAttribute:
        out[0] = x.t.x;
        out[1] = x.t.y;
        out[2] = x.t.z;
        return 3;
    case kTransformRotationAttribute:
        out[0] = x.q.x;
        out[1] = x.q.y;
        out[2] = x.q.z;
        out[3] = x.q.w;
        return 4;
    case kTransformScaleAttribute:
        out[0] = x.s.x;
        out[1] = x.s.y;
        out[2] = x.s.z;
        return 3;
    case kTransformEulerAttribute:
        return EulerDegrees(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), out);
    default:
        return 0;
    }
}

// Counterpart of OnTargetDestroyed for skeleton maps. Entries become null but are not removed,
// since a transform's position in the array is its node index and the scale flags are matched to
// exposed by position.
void OnMapTransformDestroyed(void* const userData, Object* const object, const int eventType)
{
    if (eventType != kObjectWillBeDestroyedEvent)
        return;
    SkeletonTransformMap& map = *static_cast<SkeletonTransformMap*>(userData);
    for (uint32_t node = 0; node < map.nodeCount; ++node)
    {
        if (map.transforms[node] == object)
            map.transforms[node] = nullptr;
    }
    for (uint32_t i = 0; i < map.exposedCount; ++i)
    {
        if (map.exposed[i].transform == object)
            map.exposed[i].transform = nullptr;
    }
}

// Visits node transforms first and exposed ones after them. A transform present in both lists is
// visited twice.
template <class Visit>
void ForEachMapTransform(const SkeletonTransformMap& map, Visit visit)
{
    for (uint32_t node = 0; node < map.nodeCount; ++node)
    {
        if (map.transforms[node] != nullptr)
            visit(*map.transforms[node]);
    }
    for (uint32_t i = 0; i < map.exposedCount; ++i)
    {
        if (map.exposed[i].transform != nullptr)
            visit(*map.exposed[i].transform);
    }
}

// The map's address is the registration key, which DestroySkeletonTransformMap uses again to
// remove the handler; the map must not be moved or copied in between.
void WatchMapTransforms(SkeletonTransformMap& map)
{
    SkeletonTransformMap* const watcher = &map;
    ForEachMapTransform(map,
                        [watcher](Transform& transform)
                        {
                            if (!transform.HasEvent(&OnMapTransformDestroyed, watcher))
                                transform.AddEvent(&OnMapTransformDestroyed, watcher);
                        });
}

// Sets up the parts both kinds of map share: one null transform per node and a pose of equal
// length. The exposed list is left to BindExposedTransforms, and the root's instance ID is 0 when
// it has no game object.
SkeletonTransformMap* NewTransformMap(Transform& root, const uint32_t nodeCount, zivizad::memory::Allocator& allocator)
{
    SkeletonTransformMap* const map = zivizad::memory::NewRecord<SkeletonTransformMap>(allocator, 8);
    map->nodeCount = nodeCount;
    map->transforms =
        static_cast<Transform**>(zivizad::memory::AllocateZeroedArray(allocator, nodeCount, sizeof(Transform*), 8));
    map->rootInstanceID = root.GetGameObjectPtr() != nullptr ? root.GetGameObjectPtr()->GetInstanceID() : 0;
    map->pose = zivizad::CreateSkeletonPose(nodeCount, allocator);
    return map;
}
} // namespace

// Binds curves straight to transforms found by path below root. The returned set belongs to the
// caller and goes back through DestroyBoundTargetSet with the same allocator. set.clipSet and its
// m_Values are read without a null check.
BoundTargetSet* BindGenericTargets(const ClipBindingSet& set, Transform& root,
                                   const zivizad::AvatarConstant* const avatar,
                                   const zivizad::ControllerConstant* const controller, const bool trim,
                                   zivizad::memory::Allocator& allocator)
{
    dynamic_array<HierarchyPathEntry> entries(MemoryLabel::TempAlloc);
    // found keeps pointers into this array, so nothing may be added to it from here on.
    CollectHierarchyPaths(root, kEmptyPathState, avatar, entries, true);

    // The transform of every transform binding, or none.
    dynamic_array<const HierarchyPathEntry*> found(MemoryLabel::TempAlloc);
    dynamic_array<Transform*> bound(MemoryLabel::TempAlloc);
    for (uint32_t i = 0; i < set.transformBindingCount; ++i)
    {
        const HierarchyPathEntry* const entry = FindPath(entries, set.transformBindings[i].path);
        found.push_back(entry);
        // A human bone gets no transform to write, but found still records its entry. Its value
        // therefore keeps its place, and FillNodeMap can still connect it to the skeleton node.
        bound.push_back(entry != nullptr && !IsHumanBone(avatar, entry->index) ? entry->transform : nullptr);
    }

    // Trailing constant curves equal to the current pose are dropped.
    const uint32_t kept = KeptTransformCount(
        set, trim,
        [&bound, &set](const uint32_t i, float* const out)
        { return bound[i] != nullptr ? CurrentValues(*bound[i], set.transformBindings[i].attribute, out) : 0; });
    const uint32_t dropped = set.transformBindingCount - kept;

    BoundTargetSet* const targets = NewTargetSet(set, kept, allocator);
    // One rect transform, be it the root or any bound target, switches the whole set to the
    // notifying setters in ApplyTransformValues.
    targets->hasRectTransform = root.GetClassID() == UI::RectTransform::kClassID;
    // Numbers the bindings per kind in the same way as FillNodeMap and the default loop below; the
    // three have to agree, or curves would read each other's values.
    int32_t counts[3] = {0, 0, 0};
    for (uint32_t i = 0; i < kept; ++i)
    {
        const int32_t attribute = set.transformBindings[i].attribute;
        const TransformSlotKind kind = SlotKindOf(attribute);
        Transform* const transform = bound[i];
        CurveTarget& target = targets->transformTargets[i];
        target.kind = attribute;
        target.targetObject = transform;
        // Euler curves get a rotation index like quaternion curves. -1 marks attributes that have
        // no slot.
        targets->transformValueIndices[i] = kind == kNoSlot ? -1 : counts[kind];
        if (kind == kNoSlot)
            continue;
        if (transform != nullptr)
        {
            // 11 is 3 with bit 8 added, so a single scale curve adds that bit to the mask of the
            // whole set.
            targets->transformChangeMask |= kind == kScaleSlot ? 11 : 3;
            targets->hasRectTransform =
                targets->hasRectTransform || transform->GetClassID() == UI::RectTransform::kClassID;
            if (transform == &root)
            {
                // Remembers which value drives the root, so ApplyRootPositionAndRotation can write
                // it without going through all targets.
                int32_t& rootIndex = kind == kPositionSlot   ? targets->rootPositionIndex
                                     : kind == kRotationSlot ? targets->rootRotationIndex
                                                             : targets->rootScaleIndex;
                rootIndex = counts[kind];
            }
        }
        // Also reached for unbound targets, whose values still occupy an index.
        ++counts[kind];
    }
    BindPropertyTargets(set, *targets,
                        [&entries](const uint32_t path)
                        {
                            const HierarchyPathEntry* const entry = FindPath(entries, path);
                            return entry != nullptr ? entry->transform : nullptr;
                        });

    // Each dropped binding takes away one value, whatever its number of curves: 20 values with 3
    // dropped bindings leave 17.
    targets->output = CreateBindingOutput(set, set.clipSet->m_Values->m_Count - dropped, avatar, controller, allocator);
    FillNodeMap(set, kept, *targets->output,
                [&found](const uint32_t i) { return found[i] != nullptr ? found[i]->index : -1; });
    // Comes after transform and property binding, so that the objects of all three target lists
    // are registered.
    WatchTargetObjects(*targets);

    // The value array starts with what the targets hold now.
    zivizad::ValueArray& values = *targets->output->valueArray;
    int32_t defaults[3] = {0, 0, 0};
    for (uint32_t i = 0; i < kept; ++i)
    {
        const CurveTarget& target = targets->transformTargets[i];
        const TransformSlotKind kind = SlotKindOf(target.kind);
        if (kind == kNoSlot)
            continue;
        // Advanced before the null test, so an unbound target leaves its slot as created and those
        // after it still land on their own.
        const int32_t index = defaults[kind]++;
        const Transform* const transform = static_cast<const Transform*>(target.targetObject);
        if (transform == nullptr)
            continue;
        const Vector3f& p = transform->GetLocalPosition();
        const Quaternionf& q = transform->GetLocalRotation();
        const Vector3f& s = transform->GetLocalScale();
        WriteDefault(values, kind, index,
                     kind == kPositionSlot   ? zivizad::math::float4{p.x, p.y, p.z, 0.0f}
                     : kind == kRotationSlot ? zivizad::math::float4{q.x, q.y, q.z, q.w}
                                             : zivizad::math::float4{s.x, s.y, s.z, 1.0f});
    }
    // Needs targets->output, hence its place after CreateBindingOutput.
    ReadPropertyDefaults(*targets, values);
    // True only if trimming was asked for and no constant binding remained; a single one that
    // differs from the pose makes it false, even if others were dropped.
    targets->constantsTrimmed = trim && kept == set.animatedTransformCount;
    return targets;
}

// Variant for a hierarchy that need not contain the skeleton's transforms. Transform curves reach
// skeleton nodes through the node map alone, and only properties bind to objects. map supplies the
// exposed transforms; scaleFlags is laid out to match its list, so the two have to be used
// together.
BoundTargetSet* BindGenericTargetsToSkeleton(const ClipBindingSet& set, Transform& root,
                                             const zivizad::AvatarConstant& avatar,
                                             const zivizad::ControllerConstant* const controller,
                                             const SkeletonTransformMap& map, const bool trim,
                                             zivizad::memory::Allocator& allocator)
{
    dynamic_array<HierarchyPathEntry> entries(MemoryLabel::TempAlloc);
    CollectHierarchyPaths(root, kEmptyPathState, &avatar, entries, false);
    const zivizad::Skeleton* const skeleton = SkeletonOf(&avatar);
    const uint32_t nodeCount = skeleton != nullptr ? skeleton->m_Node.size() : 0;

    // Trimming compares with the avatar's default pose.
    const uint32_t kept = KeptTransformCount(set, trim,
                                             [&avatar, &set](const uint32_t i, float* const out)
                                             {
                                                 const TransformBinding& binding = set.transformBindings[i];
                                                 return DefaultPoseValues(avatar, SkeletonNodeOf(&avatar, binding.path),
                                                                          binding.attribute, out);
                                             });
    const uint32_t dropped = set.transformBindingCount - kept;
    // Zero transform targets: ApplyTransformValues has nothing to do for this set, and the root
    // indices stay -1.
    BoundTargetSet* const targets = NewTargetSet(set, 0, allocator);

    // Scale flags: scaled nodes and their descendants down to a human bone, per exposed transform.
    dynamic_array<uint8_t> scaled(nodeCount, uint8_t{0}, MemoryLabel::TempAlloc);
    // Looks at all bindings, including those trimmed above, so a dropped constant scale curve
    // still marks its node.
    for (uint32_t i = 0; i < set.transformBindingCount; ++i)
    {
        if (set.transformBindings[i].attribute != static_cast<int32_t>(kTransformScaleAttribute))
            continue;
        const int32_t node = SkeletonNodeOf(&avatar, set.transformBindings[i].path);
        if (node >= 0)
            scaled[static_cast<size_t>(node)] = 1;
    }
    // A single ascending pass is enough as long as parents come before their children. If node 1
    // is scaled, 2 is its child, 3 a human bone below 2 and 4 a child of 3, the flags become 1, 1,
    // 0, 0; node 4 is set only by a scale curve of its own.
    for (uint32_t node = 1; node < nodeCount; ++node)
    {
        const int32_t parent = skeleton->m_Node[node].m_ParentId;
        if (IsHumanBone(&avatar, static_cast<int32_t>(node)))
            scaled[node] = 0;
        else if (parent >= 0 && static_cast<uint32_t>(parent) < nodeCount && scaled[static_cast<size_t>(parent)] != 0)
            scaled[node] = 1;
    }
    targets->scaleFlagCount = map.exposedCount;
    targets->scaleFlags =
        static_cast<uint8_t*>(zivizad::memory::AllocateZeroedArray(allocator, map.exposedCount, 1, 1));
    for (uint32_t i = 0; i < map.exposedCount; ++i)
    {
        // drivingNode comes from the name table, so it is checked against the skeleton's size
        // before use.
        const int32_t driving = map.exposed[i].drivingNode;
        targets->scaleFlags[i] =
            driving >= 0 && static_cast<uint32_t>(driving) < nodeCount ? scaled[static_cast<size_t>(driving)] : 0;
    }

    // Properties bind below the skeleton node their path names.
    BindPropertyTargets(set, *targets,
                        [&entries, &avatar](const uint32_t path) -> Transform*
                        {
                            // Resolved in two steps: the path gives a skeleton node, and the first
                            // entry carrying that node's index gives the transform. The entries
                            // were indexed through the name table, so the transform's own path can
                            // differ from the binding's.
                            const int32_t node = SkeletonNodeOf(&avatar, path);
                            if (node < 0)
                                return nullptr;
                            for (const HierarchyPathEntry& entry : entries)
                            {
                                if (entry.index == node)
                                    return entry.transform;
                            }
                            return nullptr;
                        });

    targets->output =
        CreateBindingOutput(set, set.clipSet->m_Values->m_Count - dropped, &avatar, controller, allocator);
    BindingOutput& output = *targets->output;
    FillNodeMap(set, kept, output,
                [&avatar, &set](const uint32_t i) { return SkeletonNodeOf(&avatar, set.transformBindings[i].path); });
    WatchTargetObjects(*targets);

    // Transform defaults from the avatar's default pose, through the node map.
    zivizad::ValueArray& values = *output.valueArray;
    const zivizad::SkeletonPose* const pose = avatar.m_DefaultPose.Get();
    // Goes node by node, unlike BindGenericTargets, which goes by target, as there are no
    // transform targets here. Nodes without a curve hold -1, and WriteDefault ignores those.
    for (uint32_t node = 0; node < output.nodeCount && pose != nullptr && node < pose->m_X.size(); ++node)
    {
        const SkeletonNodeBinding& binding = output.nodeMap[node];
        const zivizad::math::xform& x = pose->m_X[node];
        WriteDefault(values, kPositionSlot, binding.positionIndex, zivizad::math::float4{x.t.x, x.t.y, x.t.z, 0.0f});
        WriteDefault(values, kRotationSlot, binding.rotationIndex, x.q);
        WriteDefault(values, kScaleSlot, binding.scaleIndex, zivizad::math::float4{x.s.x, x.s.y, x.s.z, 1.0f});
    }
    ReadPropertyDefaults(*targets, values);
    targets->constantsTrimmed = trim && kept == set.animatedTransformCount;
    return targets;
}

// Maps human bones and the nodes above them to transforms with matching paths, and takes their
// current local position and rotation into the map's pose. Other nodes keep a null transform,
// which WriteSkeletonPoseToTransforms skips.
SkeletonTransformMap* BindSkeletonToHierarchy(Transform& root, const zivizad::AvatarConstant& avatar,
                                              zivizad::memory::Allocator& allocator)
{
    dynamic_array<HierarchyPathEntry> entries(MemoryLabel::TempAlloc);
    CollectHierarchyPaths(root, kEmptyPathState, &avatar, entries, true);
    const zivizad::Skeleton* const skeleton = SkeletonOf(&avatar);
    const uint32_t nodeCount = skeleton != nullptr ? skeleton->m_Node.size() : 0;
    SkeletonTransformMap* const map = NewTransformMap(root, nodeCount, allocator);

    // The human description's nodes and their ancestors; the first transform of each wins.
    dynamic_array<uint8_t> wanted(nodeCount, uint8_t{0}, MemoryLabel::TempAlloc);
    for (const int32_t humanNode : avatar.m_HumanSkeletonIndexArray)
    {
        // Climbs towards the root and stops at a node already marked, because its ancestors were
        // marked along with it. For the chain 0, 1, 2 with human nodes 2 and 1, the second climb
        // ends at once. A negative or too large human index marks nothing.
        for (int32_t node = humanNode; node >= 0 && static_cast<uint32_t>(node) < nodeCount && wanted[node] == 0;
             node = skeleton->m_Node[static_cast<size_t>(node)].m_ParentId)
            wanted[static_cast<size_t>(node)] = 1;
    }
    for (const HierarchyPathEntry& entry : entries)
    {
        if (entry.index < 0 || wanted[static_cast<size_t>(entry.index)] == 0)
            continue;
        // Clearing the mark makes a second transform with the same path fall through the test
        // above.
        wanted[static_cast<size_t>(entry.index)] = 0;
        map->transforms[entry.index] = entry.transform;
        // Set only when at least one transform was bound.
        map->transformChangeMask = 3;
        zivizad::math::xform& x = map->pose->m_X[static_cast<size_t>(entry.index)];
        const Vector3f& p = entry.transform->GetLocalPosition();
        const Quaternionf& q = entry.transform->GetLocalRotation();
        // The scale in the pose is left as CreateSkeletonPose made it.
        x.t = zivizad::math::float4{p.x, p.y, p.z, 0.0f};
        x.q = zivizad::math::float4{q.x, q.y, q.z, q.w};
    }
    WatchMapTransforms(*map);
    return map;
}

// Collects the direct children of root that the avatar's name table knows. The transforms array
// stays null throughout, so poses reach this map's transforms only through
// WriteSkeletonPoseToExposedTransforms.
SkeletonTransformMap* BindExposedTransforms(Transform& root, const zivizad::AvatarConstant& avatar,
                                            zivizad::memory::Allocator& allocator)
{
    dynamic_array<HierarchyPathEntry> entries(MemoryLabel::TempAlloc);
    CollectHierarchyPaths(root, kEmptyPathState, &avatar, entries, false);
    const zivizad::Skeleton* const skeleton = SkeletonOf(&avatar);
    SkeletonTransformMap* const map =
        NewTransformMap(root, skeleton != nullptr ? skeleton->m_Node.size() : 0, allocator);
    uint32_t count = 0;
    // Counts first to size the array exactly. The filling loop below must use the same condition,
    // or it would write past the end.
    for (const HierarchyPathEntry& entry : entries)
        count += entry.transform->GetParent() == &root && entry.index >= 0 ? 1 : 0;
    map->exposed = static_cast<ExposedTransform*>(
        zivizad::memory::AllocateZeroedArray(allocator, count, sizeof(ExposedTransform), 8));
    for (const HierarchyPathEntry& entry : entries)
    {
        if (entry.transform->GetParent() == &root && entry.index >= 0)
            map->exposed[map->exposedCount++] = ExposedTransform{entry.transform, entry.index, entry.index};
    }
    WatchMapTransforms(*map);
    return map;
}

void DestroySkeletonTransformMap(SkeletonTransformMap* const map, zivizad::memory::Allocator& allocator)
{
    if (map == nullptr)
        return;
    // The handlers are removed before anything is freed; a transform destroyed later would
    // otherwise make OnMapTransformDestroyed write into released memory.
    ForEachMapTransform(*map, [map](Transform& transform) { transform.RemoveEvent(&OnMapTransformDestroyed, map); });
    allocator.Free(map->transforms);
    allocator.Free(map->exposed);
    zivizad::DestroySkeletonPose(map->pose, allocator);
    allocator.Free(map);
}

// Copies local positions and rotations for the nodes from firstNode on, so a firstNode of 1 leaves
// node 0 alone. Scale is not written, and the shorter of map and pose sets the limit. No
// notification goes out from here.
void WriteSkeletonPoseToTransforms(const SkeletonTransformMap& map, const zivizad::SkeletonPose& pose,
                                   const uint32_t firstNode)
{
    for (uint32_t node = firstNode; node < map.nodeCount && node < pose.m_X.size(); ++node)
    {
        Transform* const transform = map.transforms[node];
        if (transform == nullptr)
            continue;
        const zivizad::math::xform& x = pose.m_X[node];
        transform->SetLocalPositionWithoutNotification(Vector3f(x.t.x, x.t.y, x.t.z));
        transform->SetLocalRotationWithoutNotification(NormalizedRotation(x.q));
    }
}

// The pose is relative to the root, and exposed transforms are direct children of the root when
// bound, so its values serve as local ones. scaleFlags may be null, which leaves all scales alone;
// otherwise it needs one entry per exposed transform, in the same order.
void WriteSkeletonPoseToExposedTransforms(const SkeletonTransformMap& map, const zivizad::SkeletonPose& rootRelative,
                                          const uint8_t* const scaleFlags)
{
    for (uint32_t i = 0; i < map.exposedCount; ++i)
    {
        const ExposedTransform& exposed = map.exposed[i];
        if (exposed.transform == nullptr || exposed.drivingNode < 0 ||
            static_cast<uint32_t>(exposed.drivingNode) >= rootRelative.m_X.size())
            continue;
        const zivizad::math::xform& x = rootRelative.m_X[static_cast<uint32_t>(exposed.drivingNode)];
        exposed.transform->SetLocalPositionWithoutNotification(Vector3f(x.t.x, x.t.y, x.t.z));
        exposed.transform->SetLocalRotationWithoutNotification(NormalizedRotation(x.q));
        if (scaleFlags != nullptr && scaleFlags[i] != 0)
            exposed.transform->SetLocalScaleWithoutNotification(Vector3f(x.s.x, x.s.y, x.s.z));
    }
}

void DestroyBoundTargetSet(BoundTargetSet* const set, zivizad::memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    // Has to come first: it needs the target arrays to find the objects, and no handler may stay
    // behind that points to the freed set.
    ForEachTargetObject(*set, [set](Object& object) { object.RemoveEvent(&OnTargetDestroyed, set); });
    DestroyBindingOutput(set->output, allocator);
    allocator.Free(set->scaleFlags);
    allocator.Free(set->transformTargets);
    allocator.Free(set->transformValueIndices);
    allocator.Free(set->floatTargets);
    allocator.Free(set->objectTargets);
    allocator.Free(set);
}

// Writes every bound transform except excluded, which lets a caller treat one transform, such as
// the root, separately. Values whose index lies outside the array are skipped.
void ApplyTransformValues(const BoundTargetSet& set, const zivizad::ValueArray& values, const Transform* const excluded)
{
    // The transforms are fetched together before the writes, which each read one.
    for (uint32_t i = 0; i < set.transformTargetCount; ++i)
    {
        // Only the address is taken here; nothing is read from the position before the write loop.
        if (const Transform* const transform = static_cast<const Transform*>(set.transformTargets[i].targetObject))
            __builtin_prefetch(&transform->GetLocalPosition());
    }
    // By slot kind; no kind has no values.
    const zivizad::math::float4* const sections[4] = {
        values.m_PositionCount != 0 ? values.m_PositionValues.Get() : nullptr,
        values.m_QuaternionCount != 0 ? values.m_QuaternionValues.Get() : nullptr,
        values.m_ScaleCount != 0 ? values.m_ScaleValues.Get() : nullptr, nullptr};
    const uint32_t counts[4] = {values.m_PositionCount, values.m_QuaternionCount, values.m_ScaleCount, 0};
    const bool setters = set.hasRectTransform;
    for (uint32_t i = 0; i < set.transformTargetCount; ++i)
    {
        const CurveTarget& target = set.transformTargets[i];
        Transform* const transform = static_cast<Transform*>(target.targetObject);
        if (transform == nullptr || transform == excluded)
            continue;
        const TransformSlotKind kind = SlotKindOf(target.kind);
        // Negative for no kind, so past every count.
        const auto index = static_cast<uint32_t>(set.transformValueIndices[i]);
        // An index of -1 turns into 4294967295 and fails this test, as does any index for kNoSlot,
        // whose count is 0. An empty section also has count 0, so its null pointer is never
        // indexed.
        if (index >= counts[kind])
            continue;
        const zivizad::math::float4& value = sections[kind][index];
        // The route without setters repeats the cases of WriteTransform inline; the final else is
        // scale, because kNoSlot was ruled out by the count test.
        if (setters)
            WriteTransform(*transform, kind, value, true);
        else if (kind == kPositionSlot)
            transform->SetLocalPositionWithoutNotification(Vector3f(value.x, value.y, value.z));
        else if (kind == kRotationSlot)
            transform->SetLocalRotationWithoutNotification(NormalizedRotation(value));
        else
            transform->SetLocalScaleWithoutNotification(Vector3f(value.x, value.y, value.z));
    }
}

// Writes only what a curve drives: an index of -1 makes ValueOf return null, and that part of the
// root stays as it is. The root's scale is not handled here.
void ApplyRootPositionAndRotation(const BoundTargetSet& set, const zivizad::ValueArray& values, Transform& root)
{
    if (const zivizad::math::float4* const position = ValueOf(values, kPositionSlot, set.rootPositionIndex))
        WriteTransform(root, kPositionSlot, *position, set.hasRectTransform);
    if (const zivizad::math::float4* const rotation = ValueOf(values, kRotationSlot, set.rootRotationIndex))
        WriteTransform(root, kRotationSlot, *rotation, set.hasRectTransform);
}

// Skipping position and rotation does not cover scale, so a driven root scale asks for a write in
// either case.
bool RootTransformNeedsWrite(const BoundTargetSet& set, const bool skipPositionAndRotation)
{
    if (!skipPositionAndRotation && (set.rootPositionIndex != -1 || set.rootRotationIndex != -1))
        return true;
    return set.rootScaleIndex != -1;
}

void ApplyFloatValues(const BoundTargetSet& set, const zivizad::ValueArray& values)
{
    // Declared outside the loop so that its destructor notifies the last object once all values
    // are written.
    ChangedObjectRuns runs;
    for (uint32_t i = 0; i < set.floatTargetCount && i < values.m_FloatCount; ++i)
    {
        const CurveTarget& target = set.floatTargets[i];
        if (target.kind == 0)
            continue;
        // Targets for which the write reports false cause no notification.
        if (!WriteCurveTargetFloat(target, values.m_FloatValues.Get()[i]))
            continue;
        // A rect field moved the rect: its position goes out with the hierarchy's changes.
        if (target.targetObject != nullptr && target.targetObject->GetClassID() == UI::RectTransform::kClassID)
            static_cast<Transform*>(target.targetObject)->AddPendingChanges(kTransformPositionChanged);
        runs.Changed(target.targetObject);
    }
}

// Works like ApplyFloatValues on the integer section, with object target i reading integer value
// i. The smaller of the two counts ends the loop, so a shorter value array leaves the remaining
// targets untouched.
void ApplyObjectReferenceValues(const BoundTargetSet& set, const zivizad::ValueArray& values)
{
    ChangedObjectRuns runs;
    for (uint32_t i = 0; i < set.objectTargetCount && i < values.m_IntCount; ++i)
    {
        const CurveTarget& target = set.objectTargets[i];
        if (target.kind == 0)
            continue;
        if (WriteCurveTargetObject(target, values.m_IntValues.Get()[i]))
            runs.Changed(target.targetObject);
    }
}
