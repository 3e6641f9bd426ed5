#pragma once

#include <cstdint>

#include "Runtime/Animation/Zivizad/Clip/Clip.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// EvaluateClip's steps inline, for a caller that samples one clip every frame (a settled
// controller's evaluation): the streamed curves' key walk and values here, the walk past the
// next key frame and the dense and constant curves out of line.

namespace zivizad
{
// WalkStreamedKeys past its quick answers: forward from the cursor, or from the start when the
// time went back. The walk stops at the data's end as well as at the first later frame.
void WalkStreamedFrames(const StreamedClip& streamed, float time, ClipMemory& memory);
// The dense curves' values, then the constant ones, after the streamed ones in values.
void EvaluateDenseAndConstantCurves(const Clip& clip, float time, const ClipMemory& memory, float* values);

// WalkStreamedKeys' quick answers: true, the key cache brought to the time, when the time needs
// no walk; false, nothing changed, when it does.
[[gnu::always_inline]] inline bool KeysStandAt(const float time, ClipMemory& memory)
{
    if (time == memory.m_CachedTime)
    {
        return true;
    }
    // Still before the frame at the cursor: the walk would read that frame and stop.
    if (time >= memory.m_CachedTime && time < memory.m_NextFrameTime)
    {
        memory.m_CachedTime = time;
        return true;
    }
    return false;
}

// Brings the key cache to the time. Most samples stay before the next frame.
[[gnu::always_inline]] inline void WalkStreamedKeys(const StreamedClip& streamed, const float time, ClipMemory& memory)
{
    if (!KeysStandAt(time, memory))
    {
        WalkStreamedFrames(streamed, time, memory);
    }
}

inline float StreamedValue(const ClipMemory::CachedKey& key, const float time)
{
    const float x = time - key.time;
    return ((key.a * x + key.b) * x + key.c) * x + key.d;
}

[[gnu::always_inline]] inline void EvaluateStreamedCurves(const ClipMemory& memory, const float time,
                                                          float* const output)
{
    const uint32_t count = memory.m_CacheCount;
    const ClipMemory::CachedKey* const keys = memory.m_KeyCache;
    uint32_t i = 0;
#if defined(__SSE__)
    // Four curves at a time; the same operations in the same order as StreamedValue.
    const __m128 t = _mm_set1_ps(time);
    for (; i + 4 <= count; i += 4)
    {
        const ClipMemory::CachedKey* const k = keys + i;
        const __m128 x = _mm_sub_ps(t, _mm_setr_ps(k[0].time, k[1].time, k[2].time, k[3].time));
        __m128 value = _mm_add_ps(_mm_mul_ps(_mm_setr_ps(k[0].a, k[1].a, k[2].a, k[3].a), x),
                                  _mm_setr_ps(k[0].b, k[1].b, k[2].b, k[3].b));
        value = _mm_add_ps(_mm_mul_ps(value, x), _mm_setr_ps(k[0].c, k[1].c, k[2].c, k[3].c));
        value = _mm_add_ps(_mm_mul_ps(value, x), _mm_setr_ps(k[0].d, k[1].d, k[2].d, k[3].d));
        _mm_storeu_ps(output + i, value);
    }
    // The last one to three curves without a loop.
    switch (count - i)
    {
    case 3:
        output[i + 2] = StreamedValue(keys[i + 2], time);
        [[fallthrough]];
    case 2:
        output[i + 1] = StreamedValue(keys[i + 1], time);
        [[fallthrough]];
    case 1:
        output[i] = StreamedValue(keys[i], time);
        break;
    default:
        break;
    }
#else
    for (; i < count; ++i)
    {
        output[i] = StreamedValue(keys[i], time);
    }
#endif
}

// EvaluateClip into values (one per curve of the clip).
[[gnu::always_inline]] inline void SampleClip(const Clip& clip, const float time, ClipMemory& memory,
                                              float* const values)
{
    if (clip.m_StreamedClip.curveCount != 0)
    {
        WalkStreamedKeys(clip.m_StreamedClip, time, memory);
        EvaluateStreamedCurves(memory, time, values);
    }
    if (clip.m_DenseClip.m_CurveCount != 0 || (memory.m_ConstantCount != 0 && clip.m_ConstantClip.dataSize != 0))
    {
        EvaluateDenseAndConstantCurves(clip, time, memory, values);
    }
}
} // namespace zivizad
