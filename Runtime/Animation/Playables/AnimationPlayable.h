#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Playables/AnimatorStateInfo.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class AnimationClip;
class Object;
namespace zivizad
{
struct AvatarConstant;
struct ControllerClipEntry;
struct HumanPose;
struct HumanPoseMask;
struct RootMotionOutput;
struct ValueArray;
struct ValueArrayConstant;
struct ValueArrayMask;
namespace memory
{
class Allocator;
}
} // namespace zivizad

// Advanced whenever an animation node is made or destroyed, loses its memory or takes an
// input: a tree found allocated at one value is still allocated while the value holds.
// Read inline: every Animator's passes ask it several times a frame.
inline std::atomic<uint64_t> g_AnimationMemoryEpoch{1};
inline uint64_t AnimationMemoryEpoch()
{
    return g_AnimationMemoryEpoch.load(std::memory_order_relaxed);
}
void AdvanceAnimationMemoryEpoch();

// What an animator's evaluation pass hands every node, read-only during the pass.
struct AnimationEvaluationConstant
{
    const zivizad::ValueArrayConstant* values = nullptr;
    const zivizad::ValueArray* defaultValues = nullptr;
    const zivizad::AvatarConstant* avatar = nullptr;
    int32_t gravityWeightIndex = -1;
    // The runtime clip set's records: the clips, their curve counts and binding maps.
    const zivizad::ControllerClipEntry* clips = nullptr;
    uint32_t clipCount = 0;
    // The records' curve counts size the clip memories.
    bool useClipCurveCounts = false;
    bool rootMotion = false;
    bool human = false;
    bool singleHumanPose = true;
};

struct AnimationEvaluationInput
{
    int32_t layerState = 0;
    int32_t state = 0;
    bool noRootMotionScale = false;
    // Evaluated for an additive layer.
    bool additive = false;
    const zivizad::HumanPoseMask* humanMask = nullptr;
    // What the layer sees as already there; may be null.
    const zivizad::ValueArray* currentValues = nullptr;
};

struct AnimationOutput
{
    zivizad::ValueArray* values = nullptr;
    zivizad::ValueArrayMask* mask = nullptr; // the values written
    zivizad::RootMotionOutput* rootMotion = nullptr;
    zivizad::HumanPose* humanPose = nullptr;
    zivizad::HumanPose* secondHumanPose = nullptr;
};

// A clip's events to fire this frame, as a clip playable collects them.
struct ClipEventRecord
{
    const AnimationClip* clip;
    float time;         // the sample time now, normalised in the cycle
    float previousTime; // the previous frame's
    int32_t clipInstanceID;
    float weight;
    float playbackFactor;    // negative plays backwards
    AnimatorStateInfo state; // of the controller state playing the clip; zero outside one
};

using ClipEventList = dynamic_array<ClipEventRecord>;

// A native node producing an animated pose. Nodes live in their owner's allocator, are
// connected by native code with the quiet forms (so only outside connections mark a tree
// dirty) and go with DestroyTree; the director never queues them and they never run
// managed code. The tree walks recurse over the inputs in port order, skipping empty ports.
class AnimationPlayable : public Playable
{
public:
    AnimationPlayable();
    ~AnimationPlayable() override;

    bool CanPrepareInJob() const override { return false; }
    void ReleaseResources() override;
    // Marks the node dirty whatever the result.
    bool SetInputConnection(Playable* node, int32_t port) override;

    virtual void AllocateMemory(const AnimationEvaluationConstant& constant);
    virtual void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                          const AnimationOutput& output) = 0;
    virtual void CollectClips(dynamic_array<const AnimationClip*>& clips);
    // Appends the cache lines of the memory this node's evaluation reads and writes (not its
    // inputs'), for callers that fetch a tree together before evaluating it.
    virtual void GatherEvaluationLines(dynamic_array<const void*>&) const {}
    virtual void PreEvaluate(const AnimationEvaluationConstant& constant, const AnimationOutput& output);
    virtual void CollectAnimationEvents(ClipEventList& events, float weight);
    virtual void InvalidateMemory();
    virtual bool IsDirty() const;
    virtual const Object* GetAsset() const { return nullptr; }
    virtual void SetEventFlags(uint32_t) {}
    // Every input's tree, then this node.
    void DestroyTree(zivizad::memory::Allocator& allocator);
    // Leaves its neighbours, runs the destructor and gives the memory back.
    virtual void DestroySelf(zivizad::memory::Allocator& allocator);

    bool IsAllocated() const { return m_Allocated; }
    // The flags are stored only when they change: the evaluation jobs set them every frame,
    // and an unchanged line stays in the cache of the main thread, which walks the node next.
    void ClearDirty()
    {
        if (m_Dirty)
            m_Dirty = false;
    }

    // Input i as an animation node, or null (an empty port or another kind of node).
    AnimationPlayable* GetAnimationInput(const int32_t port) const
    {
        Playable* const input = GetInput(port);
        return input != nullptr && input->IsAnimationPlayable() ? static_cast<AnimationPlayable*>(input) : nullptr;
    }

protected:
    zivizad::memory::ZivizadAllocator& GetAllocator() { return m_Allocator; }
    void SetAllocated(const bool allocated)
    {
        if (m_Allocated == allocated)
            return;
        m_Allocated = allocated;
        if (!allocated)
            AdvanceAnimationMemoryEpoch();
    }

private:
    bool m_Dirty = false;
    zivizad::memory::ZivizadAllocator m_Allocator{MemoryLabel::Animation};
    bool m_Allocated = false;
};

// The node's memory, then every input's, recursively.
void VisitAllocateMemory(AnimationPlayable& node, const AnimationEvaluationConstant& constant);
// The cache lines of bytes from start (none for null), and of an output's value and mask arrays.
void GatherMemoryLines(const void* start, size_t bytes, dynamic_array<const void*>& lines);
void GatherOutputLines(const AnimationOutput& output, dynamic_array<const void*>& lines);
// Every input's resources depth first, then the node's.
void ReleaseTreeResources(AnimationPlayable& node);
// Native wiring: the connection calls without marking either node dirty.
bool ConnectQuiet(AnimationPlayable* source, AnimationPlayable* target, int32_t sourcePort, int32_t targetPort);
void DisconnectQuiet(AnimationPlayable& node, int32_t port);

// Root motion reset when root motion or human output is wanted; human poses to the rest
// pose when human output is.
void ResetAnimationOutputMotion(const AnimationEvaluationConstant& constant, const AnimationOutput& output);

// Around the root's Evaluate: the mask cleared before; after, the values nobody wrote take
// the defaults.
void ClearAnimationOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                          const AnimationOutput& output);
void FinishAnimationOutput(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                           const AnimationOutput& output);

// Nodes in an owner's allocator.
template <class T, class... Arguments>
T* NewAnimationPlayable(zivizad::memory::Allocator& allocator, Arguments&&... arguments)
{
    void* const memory = allocator.Allocate(sizeof(T), alignof(T));
    return memory != nullptr ? new (memory) T(static_cast<Arguments&&>(arguments)...) : nullptr;
}
