#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Animation/GenericBinding.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Mono/MonoScript.h"

namespace zivizad
{
struct ClipMuscleConstant;
}

struct Vector3Curve
{
    AnimationCurveVector3f curve;
    EngineString path;

    static const char* GetTypeString() { return "Vector3Curve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(curve);
        TRANSFER(path);
    }
};

struct FloatCurve
{
    AnimationCurve curve;
    EngineString attribute; // the property name
    EngineString path;
    int32_t classID = 0; // the animated component's class
    PPtr<MonoScript> script;

    static const char* GetTypeString() { return "FloatCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(curve);
        TRANSFER(attribute);
        TRANSFER(path);
        TRANSFER(classID);
        TRANSFER(script);
    }
};

struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(time);
        TRANSFER(value);
    }
};

struct PPtrCurve
{
    dynamic_array<PPtrKeyframe> curve{MemoryLabel::Animation};
    EngineString attribute;
    EngineString path;
    int32_t classID = 0;
    PPtr<MonoScript> script;

    static const char* GetTypeString() { return "PPtrCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(curve);
        TRANSFER(attribute);
        TRANSFER(path);
        TRANSFER(classID);
        TRANSFER(script);
    }
};

template <class T>
using AnimationCurveList = std::vector<T, STLLabelAllocator<T, MemoryLabel::Animation>>;

// Receives one selected event of FireEvents; the clip's event list may change meanwhile.
using AnimationEventDispatch = void (*)(const AnimationEvent& event, void* context);

// An animation clip (class 74): the curve lists of a legacy clip and the muscle record the
// runtime samples, with the generic bindings that say what each runtime value drives. The
// muscle record and its arrays live in the clip's own chained allocator.
class AnimationClip : public Motion
{
public:
    static constexpr int32_t kClassID = 74;
    static constexpr uint32_t kBlockSize = 4096;

    explicit AnimationClip(MemoryLabel label);
    ~AnimationClip() override;

    int GetClassIDVirtual() const override { return kClassID; }
    void PrepareForDelete() override;
    void PostLoadSetup(int mode) override;
    void SetName(const char* name) override;
    DECLARE_OBJECT_TRANSFERS;

    // Final, so that calls on a clip are direct: the state walk makes one per playing clip a frame.
    float GetLength() const final;
    float GetAverageAngularSpeed() const override;
    Vector3f GetAverageSpeed() const override;
    bool HasHumanoidCurves() const override;
    bool IsLooping() const override;
    bool IsLegacy() const override { return m_Legacy; }
    // This clip's instance ID, in a new array the caller owns.
    virtual dynamic_array<int32_t> CollectClips() const;

    // Forgets the muscle record, frees every block of the allocator and the binding arrays.
    void ReleaseRuntimeData();

    // Hands the events crossed between two playback times to dispatch, in firing order:
    // forward b < t <= c, or when wrapped t > b then t < c; backward c <= t < b, or when
    // wrapped t < b then t > c (each part from the last event back). Nothing when b == c.
    static void FireEvents(const AnimationEventList& events, float previousTime, float currentTime, bool reverse,
                           AnimationEventDispatch dispatch, void* context);

    // From the start of its deletion: its users rebuild what they hold without it.
    bool IsBeingDeleted() const { return m_BeingDeleted; }

    // The muscle record when the clip has one (the pointer set and a non-zero size).
    const zivizad::ClipMuscleConstant* GetMuscleClip() const { return m_MuscleClipSize != 0 ? m_MuscleClip : nullptr; }
    uint32_t GetMuscleClipSize() const { return m_MuscleClipSize; }

    // Registers Motion (and NamedObject) first when missing.
    static void RegisterClassInfo();
    // The converting reader's former field names of the clip.
    static void InitializeClass();

    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    QuaternionCurveList m_RotationCurves;
    AnimationCurveList<Vector3Curve> m_EulerCurves;
    AnimationCurveList<Vector3Curve> m_PositionCurves;
    AnimationCurveList<Vector3Curve> m_ScaleCurves;
    AnimationCurveList<FloatCurve> m_FloatCurves;
    AnimationCurveList<PPtrCurve> m_PPtrCurves;
    AnimationEventList m_Events;
    bool m_Legacy = false;
    AnimationClipBindingConstant m_ClipBindingConstant;
    AABB m_Bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

private:
    template <class TransferFunction>
    void TransferRotationCurves(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferMuscleClip(TransferFunction& transfer);
    // A default muscle record in the allocator, after reserving reserveBytes there.
    void CreateMuscleClip(uint64_t reserveBytes);
    // After a read: a muscle record whose clip fails its checks is dropped with an error.
    void RefuseInvalidMuscleClip();
    void SendToUsers(const MessageDefinition& message);
    // Older data: generic bindings for the values of the muscle record's clip binding.
    void AppendBindingsOfMuscleValues();

    zivizad::memory::ChainedAllocator m_ClipAllocator;
    zivizad::ClipMuscleConstant* m_MuscleClip = nullptr;
    uint32_t m_MuscleClipSize = 0;
    bool m_BeingDeleted = false;
};
