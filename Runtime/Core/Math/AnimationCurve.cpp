/*
 * Evaluates float curves and edits the key lists of float, vector and quaternion curves. Evaluate
 * first tries two cached polynomials, then wraps the time, finds the segment around it and stores
 * that segment's cubic for the next call. The caches are mutable, so evaluation writes to the
 * curve even though it is const. Cached answers are given before keys or wrap modes are looked at,
 * so a change to either must be followed by InvalidateCache. The searches need the keys in
 * ascending time order.
 */
#include "Runtime/Core/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

template <typename T>
T Zero()
{
    T zero;
    // All-zero bytes are 0.0f in each component; for a quaternion this means four zeros, not the
    // identity.
    std::memset(static_cast<void*>(&zero), 0, sizeof(T));
    return zero;
}

template <typename Cache>
void ResetCache(Cache& cache)
{
    using T = std::remove_reference_t<decltype(cache.coeff[0])>;
    cache.index = 0;
    // A window that starts at +infinity and ends at -infinity contains no time, so InCache fails
    // until the cache is filled.
    cache.time = kInfinity;
    cache.timeEnd = -kInfinity;
    for (T& c : cache.coeff)
        c = Zero<T>();
}

void SetConstantCache(AnimationCurve::Cache& cache, const float time, const float timeEnd, const float value)
{
    cache.index = 0;
    cache.time = time;
    cache.timeEnd = timeEnd;
    cache.coeff[0] = 0.0f;
    cache.coeff[1] = 0.0f;
    cache.coeff[2] = 0.0f;
    cache.coeff[3] = value;
}

bool InCache(const AnimationCurve::Cache& cache, const float t)
{
    // The end is exclusive, so a time exactly on a key belongs to the segment that starts there.
    return cache.time <= t && t < cache.timeEnd;
}

float EvaluateCache(const AnimationCurve::Cache& cache, const float t)
{
    const float x = t - cache.time;
    return ((cache.coeff[0] * x + cache.coeff[1]) * x + cache.coeff[2]) * x + cache.coeff[3];
}
} // namespace

template <typename T>
KeyframeTpl<T>::KeyframeTpl(const float inTime, const T& inValue)
    : time(inTime), value(inValue), inSlope(Zero<T>()), outSlope(Zero<T>())
{
}

template <typename T>
AnimationCurveTpl<T>::AnimationCurveTpl() : m_PreInfinity(kClamp), m_PostInfinity(kClamp), m_RotationOrder(4)
{
    // The cache fields have no initial values of their own, so they must be reset before the first
    // Evaluate reads them.
    InvalidateCache();
}

template <typename T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    ResetCache(m_Cache);
    ResetCache(m_ClampCache);
}

template <>
float AnimationCurve::Evaluate(const float t) const
{
    const int count = GetKeyCount();
    if (count == 1)
        return m_Curve[0].value;

    if (InCache(m_Cache, t))
        return EvaluateCache(m_Cache, t);
    if (InCache(m_ClampCache, t))
        return EvaluateCache(m_ClampCache, t);
    // The caches may be asked before this test because the editing methods reset them, but front()
    // and back() below need at least one key.
    if (count == 0)
        return 0.0f;

    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    // Only outside the keys: the time wrapped into the key range. Keys sharing
    // one time leave no range to repeat into.
    const auto repeated = [&]
    {
        const float range = last - first;
        // Floor also handles times before the first key. With keys from 1 to 3, t = 6.5 gives 1 +
        // (5.5 - 2 * 2) = 2.5, and t = 0 gives 1 + (-1 + 2) = 2.
        return range > 0.0f ? first + ((t - first) - range * std::floor((t - first) / range)) : first;
    };

    // The last key's own time counts as outside: in repeat mode it already wraps to the first key.
    if (t >= last)
    {
        if (m_PostInfinity == kClamp)
        {
            SetConstantCache(m_ClampCache, last, kInfinity, m_Curve.back().value);
            return m_Curve.back().value;
        }
        // Ping-pong time runs backwards in every second pass, which a cached polynomial in rising
        // t cannot express.
        if (m_PostInfinity == kPingPong)
            return EvaluateWithoutCache(t);
        return EvaluateRepeated(t, repeated());
    }

    if (t < first)
    {
        if (m_PreInfinity == kClamp)
        {
            // The window starts at a finite time. From -infinity, x in EvaluateCache would be
            // infinite, and multiplying it by the zero coefficients would give NaN.
            SetConstantCache(m_ClampCache, t - 1000.0f, first, m_Curve.front().value);
            return m_Curve.front().value;
        }
        if (m_PreInfinity == kPingPong)
            return EvaluateWithoutCache(t);
        return EvaluateRepeated(t, repeated());
    }

    int left = 0;
    int right = 0;
    FindSegment(t, left, right);
    CalculateCacheData(m_Cache, left, right, 0.0f);
    return EvaluateCache(m_Cache, t);
}

template <>
float AnimationCurve::EvaluateRepeated(const float t, const float repeatedTime) const
{
    // Rounding in the wrap can land slightly outside the key range.
    const float u = std::clamp(repeatedTime, m_Curve.front().time, m_Curve.back().time);
    int left = 0;
    int right = 0;
    FindSegment(u, left, right);
    // The offset moves the segment to where t lies, so later times in the same repetition hit the
    // cache. With t = 6.5 and u = 2.5, a segment from 1 to 3 is cached as 5 to 7, and x is 1.5
    // either way.
    CalculateCacheData(m_Cache, left, right, t - u);
    return EvaluateCache(m_Cache, t);
}

template <>
float AnimationCurve::EvaluateWithoutCache(const float t) const
{
    const float u = WrapTime(t);
    int left = 0;
    int right = 0;
    FindSegment(u, left, right);

    const Keyframe& l = m_Curve[left];
    const Keyframe& r = m_Curve[right];
    const float dx = r.time - l.time;
    // Both indices are equal at the last key, which would make dx a zero divisor below. Steps hold
    // the left value.
    if (dx == 0.0f || l.outSlope == kInfinity || r.inSlope == kInfinity)
        return l.value;

    const float s = (u - l.time) / dx;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite form over s from 0 to 1; the slopes are per unit of time, hence the factor dx. It
    // yields l.value at s = 0 and r.value at s = 1.
    return l.value * (2.0f * s3 - 3.0f * s2 + 1.0f) + dx * l.outSlope * (s3 - 2.0f * s2 + s) +
           dx * r.inSlope * (s3 - s2) + r.value * (3.0f * s2 - 2.0f * s3);
}

template <typename T>
float AnimationCurveTpl<T>::WrapTime(const float t) const
{
    const float begin = m_Curve.front().time;
    const float end = m_Curve.back().time;
    if (t >= begin && t <= end)
        return t;

    const int32_t mode = t < begin ? m_PreInfinity : m_PostInfinity;
    const float range = end - begin;
    // The negated comparison also catches a NaN range.
    if (mode == kClamp || !(range > 0.0f))
        return t < begin ? begin : end;

    const float c = t - begin;
    // A triangle wave with period 2 * range. With keys from 1 to 3 and t = 6, c is 5, the fabs
    // term is |5 - 4 - 2| = 1, and the result is 1 + (2 - 1) = 2.
    if (mode == kPingPong)
        return begin + (range - std::fabs(c - 2.0f * range * std::floor(c / (2.0f * range)) - range));
    return begin + c - range * std::floor(c / range);
}

template <typename T>
void AnimationCurveTpl<T>::FindSegment(const float u, int& left, int& right) const
{
    const int count = GetKeyCount();
    // Starts from the segment cached last, since successive evaluations tend to be close in time.
    // There must be at least one key.
    const int hint = std::min(std::max(m_Cache.index, 0), count - 1);

    if (u > m_Curve[hint].time)
    {
        for (int j = 0; j < 3; ++j)
        {
            // No lower bound needs testing, because the failed previous step showed that u is not
            // before this key. With keys at 0, 1, 2, 3, hint 0 and u = 2.5, the third step finds
            // segment 2 to 3.
            if (hint + j + 1 < count && u < m_Curve[hint + j + 1].time)
            {
                left = hint + j;
                right = std::min(hint + j + 1, count - 1);
                return;
            }
        }
    }
    else
    {
        for (int j = 0; j < 3; ++j)
        {
            if (hint - j >= 0 && u >= m_Curve[hint - j].time)
            {
                left = hint - j;
                right = std::min(hint - j + 1, count - 1);
                return;
            }
        }
    }

    // Finds the first key later than u. Before the first key both indices become 0; from the last
    // key on, both become count - 1.
    const auto upper = std::upper_bound(m_Curve.begin(), m_Curve.end(), u,
                                        [](const float time, const KeyframeTpl<T>& key) { return time < key.time; });
    const int k = int(upper - m_Curve.begin());
    left = std::max(k - 1, 0);
    right = std::min(k, count - 1);
}

template <>
void AnimationCurve::CalculateCacheData(Cache& cache, const int left, const int right, const float timeOffset) const
{
    const Keyframe& l = m_Curve[left];
    const Keyframe& r = m_Curve[right];
    cache.index = left;
    cache.time = l.time + timeOffset;
    cache.timeEnd = r.time + timeOffset;

    // The lower limit keeps the divisions below finite when both keys share one time.
    const float dx = std::max(r.time - l.time, 0.0001f);
    const float dy = r.value - l.value;
    const float m1 = l.outSlope;
    const float m2 = r.inSlope;
    // An infinite slope would turn the coefficients into NaN, so a step is stored as a constant.
    // The window set above ends it at the right key.
    if (m1 == kInfinity || m2 == kInfinity)
    {
        cache.coeff[0] = 0.0f;
        cache.coeff[1] = 0.0f;
        cache.coeff[2] = 0.0f;
        cache.coeff[3] = l.value;
        return;
    }

    const float dx2 = dx * dx;
    // With times 0 to 2, values 1 to 5 and flat slopes, the coefficients are -1, 3, 0 and 1, which
    // give 1 at x = 0, 3 at x = 1 and 5 at x = 2.
    cache.coeff[0] = (dx * m1 + dx * m2 - 2.0f * dy) / (dx2 * dx);
    cache.coeff[1] = (3.0f * dy - 2.0f * dx * m1 - dx * m2) / dx2;
    cache.coeff[2] = m1;
    cache.coeff[3] = l.value;
}

template <typename T>
int AnimationCurveTpl<T>::AddKey(const KeyframeTpl<T>& key)
{
    const auto position = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                                           [](const KeyframeTpl<T>& k, const float time) { return k.time < time; });
    if (position != m_Curve.end() && position->time == key.time)
        return -1;

    // Taken before the insertion, which may move the storage and leave the iterator invalid.
    const int index = int(position - m_Curve.begin());
    m_Curve.insert(position, key);
    InvalidateCache();
    return index;
}

template <typename T>
void AnimationCurveTpl<T>::RemoveKeys(const int first, const int last)
{
    const int count = GetKeyCount();
    const int begin = std::clamp(first, 0, count);
    // Clamping against begin turns a reversed range into an empty one: (3, 1) on five keys erases
    // nothing.
    const int end = std::clamp(last, begin, count);
    m_Curve.erase(m_Curve.begin() + begin, m_Curve.begin() + end);
    InvalidateCache();
}

template <typename T>
void AnimationCurveTpl<T>::ScaleTime(const float factor)
{
    for (KeyframeTpl<T>& key : m_Curve)
    {
        key.time *= factor;
        // Slopes are value per time, so stretching time by 2 halves them and the curve keeps its
        // shape. A positive factor also keeps the key order.
        key.inSlope = key.inSlope / factor;
        key.outSlope = key.outSlope / factor;
    }
    InvalidateCache();
}

template <>
void AnimationCurve::StripInvalidKeys()
{
    Keyframe* const kept =
        std::remove_if(m_Curve.begin(), m_Curve.end(),
                       [](const Keyframe& key) { return !std::isfinite(key.time) || !std::isfinite(key.value); });
    m_Curve.erase(kept, m_Curve.end());
    InvalidateCache();
}

template <typename T>
void AnimationCurveTpl<T>::Assign(const KeyframeTpl<T>* first, const KeyframeTpl<T>* last)
{
    // The keys are taken in the order given, without sorting or a check for duplicates, so the
    // caller must supply them sorted by time.
    m_Curve.assign(first, last);
    InvalidateCache();
}

template struct KeyframeTpl<float>;
template struct KeyframeTpl<Vector3f>;
template struct KeyframeTpl<Quaternionf>;

// The template bodies are visible only here, so other sources can link only to the members
// instantiated below. ScaleTime, WrapTime and FindSegment are provided for float curves alone.
template AnimationCurveTpl<float>::AnimationCurveTpl();
template void AnimationCurveTpl<float>::InvalidateCache();
template int AnimationCurveTpl<float>::AddKey(const Keyframe&);
template void AnimationCurveTpl<float>::RemoveKeys(int, int);
template void AnimationCurveTpl<float>::ScaleTime(float);
template void AnimationCurveTpl<float>::Assign(const Keyframe*, const Keyframe*);
template float AnimationCurveTpl<float>::WrapTime(float) const;
template void AnimationCurveTpl<float>::FindSegment(float, int&, int&) const;

template AnimationCurveTpl<Vector3f>::AnimationCurveTpl();
template void AnimationCurveTpl<Vector3f>::InvalidateCache();
template int AnimationCurveTpl<Vector3f>::AddKey(const KeyframeTpl<Vector3f>&);
template void AnimationCurveTpl<Vector3f>::RemoveKeys(int, int);
template void AnimationCurveTpl<Vector3f>::Assign(const KeyframeTpl<Vector3f>*, const KeyframeTpl<Vector3f>*);

template AnimationCurveTpl<Quaternionf>::AnimationCurveTpl();
template void AnimationCurveTpl<Quaternionf>::InvalidateCache();
template int AnimationCurveTpl<Quaternionf>::AddKey(const KeyframeTpl<Quaternionf>&);
template void AnimationCurveTpl<Quaternionf>::RemoveKeys(int, int);
template void AnimationCurveTpl<Quaternionf>::Assign(const KeyframeTpl<Quaternionf>*, const KeyframeTpl<Quaternionf>*);
