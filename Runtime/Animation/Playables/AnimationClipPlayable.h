#pragma once

#include <bit>
#include <cstdint>

#include "Runtime/Animation/Director/PlayableFrameData.h"
#include "Runtime/Animation/Playables/AnimationPlayable.h"

namespace zivizad
{
struct Clip;
struct ClipMemory;
struct ClipMuscleConstant;
struct ClipOutput;
struct ClipValueBinding;
struct ValueArray;
} // namespace zivizad

// The transition that left the state playing a clip: the state's normalised time when it
// started, its duration (seconds when fixed, else in state cycles) and whether it is fixed.
struct ClipExitRecord
{
    float normalizedTime = 0.0f;
    float duration = 0.0f;
    bool fixedDuration = false;
};

// A leaf sampling one clip into the output through the clip's binding maps. Driven by
// the director's time (PrepareFrame) or, with play state 0, by SetTime alone.
class alignas(64) AnimationClipPlayable final : public AnimationPlayable
{
public:
    // Event state: never advanced, first advancing frame, running.
    static constexpr int32_t kEventsNeverAdvanced = 0;
    static constexpr int32_t kEventsFirstFrame = 1;
    static constexpr int32_t kEventsRunning = 2;
    // Event flags: fire from the clip start this frame; fire up to the exit point of the
    // state that was left (whatever the weight); no special handling.
    static constexpr uint32_t kEventFlagFromStart = 1;
    static constexpr uint32_t kEventFlagToExitPoint = 2;
    static constexpr uint32_t kEventFlagNone = 0x80;

    AnimationClipPlayable() = default;
    ~AnimationClipPlayable() override;

    void PrepareFrame(const PlayableFrameData& frame) override;
    // Keeps whether the node is paused beside the time, which PrepareFrame reads.
    void SetPlayState(int32_t state) override;
    void SetTime(double time) override;
    double GetTime() const override { return m_Time; }
    void ReleaseResources() override;
    void AllocateMemory(const AnimationEvaluationConstant& constant) override;
    void Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                  const AnimationOutput& output) override;
    void CollectClips(dynamic_array<const AnimationClip*>& clips) override;
    void CollectAnimationEvents(ClipEventList& events, float weight) override;
    void InvalidateMemory() override;
    const Object* GetAsset() const override;
    void SetEventFlags(uint32_t flags) override { m_EventFlags = flags; }

    void SetClip(const AnimationClip* clip) { m_Clip = clip; }
    const AnimationClip* GetClip() const { return m_Clip; }
    // Set every frame by the controller, mostly to the value it has.
    void SetSpeed(const float speed)
    {
        if (std::bit_cast<uint32_t>(m_Speed) != std::bit_cast<uint32_t>(speed))
        {
            TellWatchersOfChange();
            m_Speed = speed;
        }
    }
    // PrepareFrame for a node not paused.
    inline void PreparePlayingFrame(const PlayableFrameData& frame);
    void GatherEvaluationLines(dynamic_array<const void*>& lines) const override;
    void SetDirectionSpeed(float speed) { m_DirectionSpeed = speed; }
    void SetCycleOffset(float offset) { m_CycleOffset = offset; }
    void SetWriteDefaultValues(bool write) { m_WriteDefaultValues = write; }
    // Whether an evaluation into an output, the current values a layer's kept ones, writes its
    // unanimated values and every mask byte as the last one into it did, the animated values
    // alone changing: sampled values with defaults at hand, no motion or human pose, no
    // additive layer, loop blend or animated int.
    bool EvaluatesAnimatedValuesAlone(const AnimationEvaluationConstant& constant, bool additive,
                                      const zivizad::ValueArray& output) const;
    // Those animated values at the clip's time, into the output's values and the layer's kept
    // ones. Defined in AnimationClipPlayableValues.h.
    inline void EvaluateAnimatedValues(zivizad::ValueArray& values, zivizad::ValueArray& kept);
    // Keeps where EvaluateAnimatedValues writes each animated value of values and kept, for
    // EvaluateKeptCopies; none kept when there are more than it holds.
    void KeepSettledCopies(zivizad::ValueArray& values, zivizad::ValueArray& kept);
    // EvaluateAnimatedValues into the values and kept ones KeepSettledCopies was last given,
    // through the places it kept; false, nothing done, for other values or none kept. Defined
    // in AnimationClipPlayableValues.h.
    inline bool EvaluateKeptCopies(const zivizad::ValueArray& values);
    void SetExitRecord(const ClipExitRecord& record) { m_ExitRecord = record; }
    float GetSpeed() const { return m_Speed; }
    // A looping clip's sample time where the transition in the exit record ends.
    float ExitPoint() const;
    float GetPreviousTime() const { return m_PreviousTime; }
    int32_t GetEventState() const { return m_EventState; }
    uint32_t GetEventFlags() const { return m_EventFlags; }
    // The sample time of a normalised time, as Evaluate samples it (cycles out).
    float SampleTimeOf(float time, float& normalisedInCycle) const;

private:
    // An animated value's curves and where they go: three and w 0 (a position) or 1 (a scale),
    // four, an Euler rotation made a quaternion, or one float.
    enum SettledCopyKind : uint8_t
    {
        kCopyPosition,
        kCopyScale,
        kCopyFour,
        kCopyEuler,
        kCopyFloat
    };
    // value and kept point at a float4 of the value arrays, or at a float for kCopyFloat.
    struct SettledCopy
    {
        void* value;
        void* kept;
        int16_t sample;
        int16_t eulerOrder;
        SettledCopyKind kind;
    };
    static constexpr uint32_t kSettledCopyCapacity = 4;

    // An Euler rotation's or a float's copy, out of the settled evaluation's line.
    static void CopySettledValue(const SettledCopy& copy, const float* source);
    // EvaluateKeptCopies from the sample time on, the curves walked to it when their keys do not
    // stand, for a clip whose frame is not quick.
    [[gnu::noinline]] void EvaluateKeptCopiesInFull(float sampleTime);
    // The kept copies of the samples; one of three or four curves.
    inline void WriteSettledCopies();
    static inline void WriteVectorCopy(const SettledCopy& copy, const float* source);
    void FreeClipMemory();
    // The clip constant's wrapping of a normalised time into a sample time.
    inline float WrapTime(float normalised, bool negative, float& normalisedInCycle) const;
    inline float WrapTimeOf(const zivizad::ClipMuscleConstant& clip, float normalised, bool negative,
                            float& normalisedInCycle) const;
    // SampleTimeOf's steps, inline in the evaluations.
    inline float WrapSampleTime(float time, float& normalisedInCycle) const;

    // What a settled frame reads and writes lies in the node's second and third lines (the node
    // is line aligned): the frame's preparation, the wrap of the time, the clip's memory and
    // KeepSettledCopies' record (the values it was given, null for none kept;
    // the samples, the clip and the copies in EvaluateAnimatedValues' order).
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    float m_Speed = 1.0f;
    int32_t m_LastUpdateId = -1;
    int32_t m_EventState = kEventsNeverAdvanced;
    uint32_t m_EventFlags = kEventFlagNone;
    float m_DirectionSpeed = 1.0f;
    float m_CycleOffset = 0.0f;
    uint16_t m_SettledCopyCount = 0;
    // Streamed curves alone, and copies of three or four curves alone: a frame whose keys stand
    // samples and copies without a call.
    bool m_SettledQuick = false;
    // Play state 0, as the base records it.
    bool m_Paused = false;
    const zivizad::ClipMuscleConstant* m_ClipConstant = nullptr;
    zivizad::ClipMemory* m_ClipMemory = nullptr;
    const zivizad::ValueArray* m_SettledValues = nullptr;
    float* m_SettledSamples = nullptr;
    const zivizad::Clip* m_SettledClip = nullptr;
    SettledCopy m_SettledCopies[kSettledCopyCapacity];

    const zivizad::ClipValueBinding* m_Binding = nullptr;
    // The sampled curves, kept with the clip memory.
    zivizad::ClipOutput* m_Samples = nullptr;
    const AnimationClip* m_Clip = nullptr;
    ClipExitRecord m_ExitRecord;
    bool m_Mirror = false;
    bool m_WriteDefaultValues = true;
};

// Inline: every settled frame of a controller prepares its clip's frame.
inline void AnimationClipPlayable::PrepareFrame(const PlayableFrameData& frame)
{
    if (!m_Paused)
        PreparePlayingFrame(frame);
}

inline void AnimationClipPlayable::PreparePlayingFrame(const PlayableFrameData& frame)
{
    if (frame.m_UpdateId == m_LastUpdateId)
        return;
    const float delta = static_cast<float>(frame.m_Time - frame.m_LastTime);
    m_PreviousTime = m_Time;
    m_Time += m_Speed * delta;
    m_LastUpdateId = frame.m_UpdateId;
    m_EventFlags = kEventFlagNone;
    // Running from the second advancing frame on.
    if (m_EventState == kEventsRunning) [[likely]]
        return;
    if (m_EventState == kEventsFirstFrame)
        m_EventState = kEventsRunning;
    else if (m_EventState == kEventsNeverAdvanced && delta != 0.0f)
    {
        m_EventFlags = kEventFlagFromStart;
        m_EventState = kEventsFirstFrame;
    }
}
