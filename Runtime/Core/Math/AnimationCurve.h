#pragma once

#include <cstdint>
#include <vector>

// One key of a float curve. An infinite slope marks a step: the segment holds
// the left key's value.
struct Keyframe
{
    float time;
    float value;
    float inSlope;
    float outSlope;

    Keyframe() = default;
    Keyframe(const float inTime, const float inValue) : time(inTime), value(inValue), inSlope(0.0f), outSlope(0.0f) {}
};

// Keyed float curve: cubic Hermite segments between keys sorted by time, wrap
// modes outside the key range and a one-segment evaluation cache.
class AnimationCurve
{
public:
    // value(t) = a x^3 + b x^2 + c x + d with x = t - time, for time <= t < timeEnd.
    struct Cache
    {
        int32_t index;
        float time;
        float timeEnd;
        float coeff[4];
    };

    // Any other value repeats.
    enum WrapMode : int32_t
    {
        kPingPong = 0,
        kRepeat = 1,
        kClamp = 2,
    };

    using KeyframeArray = std::vector<Keyframe>;

    AnimationCurve();

    void InvalidateCache();
    float Evaluate(float t) const;

    // Index of the inserted key, or -1 when a key with exactly that time exists.
    int AddKey(const Keyframe& key);
    // Erases the keys in [first, last).
    void RemoveKeys(int first, int last);
    void ScaleTime(float factor);
    void StripInvalidKeys();
    void Assign(const Keyframe* first, const Keyframe* last);

    int GetKeyCount() const { return int(m_Curve.size()); }
    const Keyframe& GetKey(const int index) const { return m_Curve[index]; }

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
    float EvaluateWithoutCache(float t) const;
    float EvaluateRepeated(float t, float repeatedTime) const;
};
