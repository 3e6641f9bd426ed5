#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

// One key of a curve. An infinite float slope marks a step: the segment holds
// the left key's value.
template <typename T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl() = default;
    KeyframeTpl(float inTime, const T& inValue);

    // Serialized as "Keyframe": time, value, inSlope, outSlope.
    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

using Keyframe = KeyframeTpl<float>;

// Keyed curve: cubic Hermite segments between keys sorted by time, wrap modes
// outside the key range and a one-segment evaluation cache. The float curve
// evaluates; the Vector3f and Quaternionf curves share its layout and are only
// built and edited here.
template <typename T>
class AnimationCurveTpl
{
public:
    // value(t) = a x^3 + b x^2 + c x + d with x = t - time, for time <= t < timeEnd.
    struct Cache
    {
        int32_t index;
        float time;
        float timeEnd;
        T coeff[4];
    };

    // Any other value repeats.
    enum WrapMode : int32_t
    {
        kPingPong = 0,
        kRepeat = 1,
        kClamp = 2,
    };

    using KeyframeArray = dynamic_array<KeyframeTpl<T>>;

    AnimationCurveTpl();

    void InvalidateCache();
    T Evaluate(float t) const;

    // Index of the inserted key, or -1 when a key with exactly that time exists.
    int AddKey(const KeyframeTpl<T>& key);
    // Erases the keys in [first, last).
    void RemoveKeys(int first, int last);
    void ScaleTime(float factor);
    void StripInvalidKeys();
    void Assign(const KeyframeTpl<T>* first, const KeyframeTpl<T>* last);

    int GetKeyCount() const { return int(m_Curve.size()); }
    const KeyframeTpl<T>& GetKey(const int index) const { return m_Curve[index]; }

    // Serialized as "AnimationCurve" (version 2): the keys, then the wrap
    // modes and rotation order, with no alignment anywhere. A read resets
    // the evaluation caches.
    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Curve, "m_Curve", 0x1);
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", 0x1);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", 0x1);
        transfer.Transfer(m_RotationOrder, "m_RotationOrder", 0x1);
        if (transfer.IsReading())
            InvalidateCache();
    }

    float WrapTime(float t) const;
    void FindSegment(float u, int& left, int& right) const;
    void CalculateCacheData(Cache& cache, int left, int right, float timeOffset) const;

    // Serialized fields, in order; m_RotationOrder is kept for rotation curves.
    mutable Cache m_Cache;
    mutable Cache m_ClampCache;
    KeyframeArray m_Curve;
    int32_t m_PreInfinity;
    int32_t m_PostInfinity;
    int32_t m_RotationOrder;

private:
    T EvaluateWithoutCache(float t) const;
    T EvaluateRepeated(float t, float repeatedTime) const;
};

using AnimationCurve = AnimationCurveTpl<float>;

// Evaluation exists for the float curve only.
template <>
float AnimationCurve::Evaluate(float t) const;
template <>
float AnimationCurve::EvaluateWithoutCache(float t) const;
template <>
float AnimationCurve::EvaluateRepeated(float t, float repeatedTime) const;
template <>
void AnimationCurve::CalculateCacheData(Cache& cache, int left, int right, float timeOffset) const;
template <>
void AnimationCurve::StripInvalidKeys();

using AnimationCurveVector3f = AnimationCurveTpl<Vector3f>;
using QuaternionAnimationCurve = AnimationCurveTpl<Quaternionf>;

static_assert(sizeof(Keyframe) == 16, "float keys are 16 bytes");
static_assert(sizeof(KeyframeTpl<Vector3f>) == 40, "Vector3f keys are 40 bytes");
static_assert(sizeof(KeyframeTpl<Quaternionf>) == 52, "Quaternionf keys are 52 bytes");
