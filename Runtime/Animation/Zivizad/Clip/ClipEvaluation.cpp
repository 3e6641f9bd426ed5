/*
 * Samples a clip at a time and checks a clip's arrays against the blob that holds them. Curve
 * values have one fixed order throughout: streamed curves, then dense, then constant. Streamed
 * curves depend on state kept in ClipMemory: a walk loads the keys up to the sampled time into a
 * cache and remembers where it stopped, so forward playback reads each key frame once, while an
 * earlier time restarts from the first frame. Dense and constant curves are computed afresh from
 * the clip. Sampling relies on the counts and bounds that ValidateClip tests.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Animation/Zivizad/Clip/ClipSampling.h"
#include "Runtime/Animation/Zivizad/Memory/BlobBounds.h"
#include "Runtime/Animation/Zivizad/Memory/CreateRules.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"

namespace zivizad
{
using memory::Allocator;

namespace
{
constexpr uint64_t kKeyCacheAlignment = 64;

// These sizes must equal those of the two structs below, 4 + 4 and 4 + 4 * 4 bytes, because the
// walk steps by the constants while memcpy copies by sizeof.
constexpr uint32_t kKeyFrameHeaderBytes = 8;
constexpr uint32_t kKeyBytes = 20;

struct KeyFrameHeader
{
    float time;
    int32_t keyCount;
};

// The four coefficients belong to a cubic in the time since the key's frame; the key itself holds
// no time, so the walk adds the frame's.
struct StreamedKey
{
    int32_t curve;
    float a, b, c, d;
};

KeyFrameHeader ReadKeyFrameHeader(const uint8_t* const bytes)
{
    KeyFrameHeader header;
    // Copied rather than read through a cast pointer, so the bytes need no particular alignment
    // for the struct.
    std::memcpy(&header, bytes, sizeof(header));
    return header;
}

// Bytes of a key frame of keyCount keys, or 0 when it does not fit in the remaining bytes.
uint64_t KeyFrameBytes(const int32_t keyCount, const uint64_t remaining)
{
    if (keyCount < 0)
    {
        return 0;
    }
    // Computed in 64 bits, since a large key count times 20 would overflow 32. Three keys give 8 +
    // 3 * 20 = 68 bytes. A frame without keys still gives 8, so 0 can only mean failure.
    const uint64_t bytes = kKeyFrameHeaderBytes + static_cast<uint64_t>(keyCount) * kKeyBytes;
    return bytes <= remaining ? bytes : 0;
}

// The two frames around the time and the fraction between them (negative before the first
// frame's time inside it). Positions are clamped before the integer conversion so that a
// NaN or huge time cannot overflow it; clamped positions read the same frames.
struct DenseFrames
{
    const float* a;
    const float* b;
    float fraction;
};

DenseFrames FindDenseFrames(const DenseClip& dense, const float time)
{
    const int64_t frameCount = dense.m_FrameCount;
    float position = (time - dense.m_BeginTime) * dense.m_SampleRate;
    const float limit = static_cast<float>(frameCount + 1);
    // NaN is tested first because clamp would hand it back unchanged.
    position = std::isnan(position) ? 0.0f : std::clamp(position, -limit, limit);

    const int64_t whole = static_cast<int64_t>(position); // toward zero
    // Needs at least one frame, or the clamp's upper bound falls below its lower one. With begin
    // time 0 and rate 30, time 0.05 is position 1.5: frames 1 and 2, fraction 0.5. From the last
    // frame on, both pointers name the last frame and the fraction has no effect.
    const int64_t frameA = std::clamp<int64_t>(whole, 0, frameCount - 1);
    // Position -0.5 truncates to 0, so frames 0 and 1 are extrapolated backwards by half a frame;
    // from -1 downwards both frames are frame 0 and the value holds.
    const int64_t frameB = whole < 0 ? 0 : std::min<int64_t>(whole + 1, frameCount - 1);
    const float* const samples = dense.m_SampleArray.Get();
    return {samples + static_cast<uint64_t>(frameA) * dense.m_CurveCount,
            samples + static_cast<uint64_t>(frameB) * dense.m_CurveCount, position - static_cast<float>(whole)};
}

inline float DenseValue(const DenseFrames& frames, const uint32_t curve)
{
    return frames.a[curve] + frames.fraction * (frames.b[curve] - frames.a[curve]);
}

} // namespace

// With frames at 0, 1 and 2, a sample at 1.5 loads frames 0 and 1, leaves the cursor on frame 2
// and stores 2 as the next frame time. A sample at 1.7 then needs no walk, and one at 0.5 rewinds.
[[gnu::noinline]] void WalkStreamedFrames(const StreamedClip& streamed, const float time, ClipMemory& memory)
{
    // Written as a negation so that a NaN on either side also rewinds; after a NaN sample the
    // stored time is NaN and the next walk starts over.
    if (!(time >= memory.m_CachedTime))
    {
        memory.m_Cursor = 0;
        memory.m_CachedTime = -std::numeric_limits<float>::infinity();
    }

    const uint8_t* const data = reinterpret_cast<const uint8_t*>(streamed.data.Get());
    const uint64_t dataBytes = static_cast<uint64_t>(streamed.dataSize) * 4;
    uint64_t cursor = memory.m_Cursor;
    // Stays infinite when the data runs out, so later finite times are answered without another
    // walk.
    float nextFrameTime = std::numeric_limits<float>::infinity();
    while (cursor + kKeyFrameHeaderBytes <= dataBytes)
    {
        const KeyFrameHeader header = ReadKeyFrameHeader(data + cursor);
        // The cursor is left on this frame, unread, and the next forward walk begins with it.
        if (!(time >= header.time))
        {
            nextFrameTime = header.time;
            break;
        }
        const uint64_t frameBytes = KeyFrameBytes(header.keyCount, dataBytes - cursor);
        if (frameBytes == 0)
        {
            break;
        }
        const uint8_t* key = data + cursor + kKeyFrameHeaderBytes;
        for (int32_t k = 0; k < header.keyCount; ++k, key += kKeyBytes)
        {
            StreamedKey read;
            std::memcpy(&read, key, sizeof(read));
            // The cast turns a negative index into a huge one, so one comparison covers both ends
            // of the range.
            if (static_cast<uint32_t>(read.curve) < memory.m_CacheCount)
            {
                // A later key of the same curve overwrites the earlier one, leaving the latest key
                // at or before the time.
                memory.m_KeyCache[read.curve] = {header.time, read.a, read.b, read.c, read.d};
            }
        }
        cursor += frameBytes;
    }
    memory.m_Cursor = static_cast<uint32_t>(cursor);
    memory.m_CachedTime = time;
    memory.m_NextFrameTime = nextFrameTime;
}

uint32_t GetClipCurveCount(const Clip& clip)
{
    // A 32-bit sum; ValidateClip rejects clips whose counts would overflow it.
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.dataSize;
}

// The total limits how many constant curves are evaluated: a total of 10 with 4 streamed and 3
// dense curves leaves 3. The caller releases the memory with DestroyClipMemory and the same
// allocator.
ClipMemory* CreateClipMemory(const Clip& clip, const uint32_t totalCurveCount, Allocator& allocator)
{
    ClipMemory* const memory = memory::NewRecord<ClipMemory>(allocator, 8);
    const uint32_t streamedCount = clip.m_StreamedClip.curveCount;
    // From a cache line's start: an evaluation reads the keys front to back, a few curves'
    // keys in one line.
    memory->m_KeyCache = static_cast<ClipMemory::CachedKey*>(
        memory::AllocateZeroedArray(allocator, streamedCount, sizeof(ClipMemory::CachedKey), kKeyCacheAlignment));
    memory->m_CacheCount = streamedCount;
    memory->m_CachedTime = -std::numeric_limits<float>::infinity();
    memory->m_Cursor = 0;
    memory->m_NextFrameTime = -std::numeric_limits<float>::infinity(); // nothing walked yet
    // More streamed and dense curves than the total leaves no constant curve.
    const uint64_t sampled = static_cast<uint64_t>(streamedCount) + clip.m_DenseClip.m_CurveCount;
    memory->m_ConstantCount = totalCurveCount > sampled ? static_cast<uint32_t>(totalCurveCount - sampled) : 0;
    return memory;
}

void DestroyClipMemory(ClipMemory* const memory, Allocator& allocator)
{
    if (memory == nullptr)
    {
        return;
    }
    // The cache goes first, since its pointer lives in the record freed after it.
    if (memory->m_KeyCache != nullptr)
    {
        allocator.Free(memory->m_KeyCache);
    }
    allocator.Free(memory);
}

// Has room for every curve of the clip, and starts at zero: constant curves beyond the memory's
// constant count are not written by an evaluation and stay 0.
ClipOutput* CreateClipOutput(const Clip& clip, Allocator& allocator)
{
    ClipOutput* const output = memory::NewRecord<ClipOutput>(allocator, 8);
    output->m_Values =
        static_cast<float*>(memory::AllocateZeroedArray(allocator, GetClipCurveCount(clip), sizeof(float), 4));
    return output;
}

void DestroyClipOutput(ClipOutput* const output, Allocator& allocator)
{
    if (output == nullptr)
    {
        return;
    }
    if (output->m_Values != nullptr)
    {
        allocator.Free(output->m_Values);
    }
    allocator.Free(output);
}

void EvaluateDenseAndConstantCurves(const Clip& clip, const float time, const ClipMemory& memory, float* const values)
{
    const uint32_t streamedCount = clip.m_StreamedClip.curveCount;
    const DenseClip& dense = clip.m_DenseClip;
    if (dense.m_CurveCount != 0)
    {
        const DenseFrames frames = FindDenseFrames(dense, time);
        float* const denseValues = values + streamedCount;
        for (uint32_t curve = 0; curve < dense.m_CurveCount; ++curve)
        {
            denseValues[curve] = DenseValue(frames, curve);
        }
    }

    // The smaller count wins: the memory's limit may leave out constants, and the clip's own size
    // bounds the copy.
    const uint32_t constantCount = std::min(memory.m_ConstantCount, clip.m_ConstantClip.dataSize);
    if (constantCount != 0)
    {
        std::memcpy(values + streamedCount + dense.m_CurveCount, clip.m_ConstantClip.data.Get(),
                    sizeof(float) * constantCount);
    }
}

// The memory and output must belong to this clip: the streamed pass writes as many values as the
// memory caches, whatever size the output has.
void EvaluateClip(const Clip& clip, const float time, ClipMemory& memory, ClipOutput& output)
{
    SampleClip(clip, time, memory, output.m_Values);
}

// Peels the index section by section. With 4 streamed and 3 dense curves, index 5 is dense curve 1
// and index 8 is constant 1; an index past the last constant gives 0. A streamed curve moves the
// same walk state as a whole evaluation.
float EvaluateClipCurve(const Clip& clip, const float time, ClipMemory& memory, const uint32_t curveIndex)
{
    const uint32_t streamedCount = clip.m_StreamedClip.curveCount;
    if (curveIndex < streamedCount)
    {
        WalkStreamedKeys(clip.m_StreamedClip, time, memory);
        return StreamedValue(memory.m_KeyCache[curveIndex], time);
    }
    const uint32_t denseIndex = curveIndex - streamedCount;
    if (denseIndex < clip.m_DenseClip.m_CurveCount)
    {
        return DenseValue(FindDenseFrames(clip.m_DenseClip, time), denseIndex);
    }
    const uint32_t constantIndex = denseIndex - clip.m_DenseClip.m_CurveCount;
    return constantIndex < clip.m_ConstantClip.dataSize ? clip.m_ConstantClip.data[constantIndex] : 0.0f;
}

bool ValidateClip(const Clip& clip, const void* const blobBegin, const void* const blobEnd)
{
    const memory::BlobRange range{blobBegin, blobEnd};
    return ValidateClip(clip, memory::BlobRanges{&range, 1});
}

// Each array's bounds are tested before its contents are read, and the key frames are walked just
// as sampling walks them.
bool ValidateClip(const Clip& clip, const memory::BlobRanges blob)
{
    const StreamedClip& streamed = clip.m_StreamedClip;
    if (!memory::IsArrayInsideBlob(streamed.data.Get(), streamed.dataSize, blob))
    {
        return false;
    }
    // Every streamed curve takes at least one key: more curves than data words cannot be real.
    if (streamed.curveCount > streamed.dataSize)
    {
        return false;
    }
    const uint8_t* const data = reinterpret_cast<const uint8_t*>(streamed.data.Get());
    const uint64_t dataBytes = static_cast<uint64_t>(streamed.dataSize) * 4;
    uint64_t cursor = 0;
    while (cursor + kKeyFrameHeaderBytes <= dataBytes)
    {
        const KeyFrameHeader header = ReadKeyFrameHeader(data + cursor);
        const uint64_t frameBytes = KeyFrameBytes(header.keyCount, dataBytes - cursor);
        if (frameBytes == 0)
        {
            return false;
        }
        for (int32_t k = 0; k < header.keyCount; ++k)
        {
            int32_t curve;
            std::memcpy(&curve, data + cursor + kKeyFrameHeaderBytes + static_cast<uint64_t>(k) * kKeyBytes,
                        sizeof(curve));
            // Sampling skips such a key; here it fails the whole clip.
            if (curve < 0 || static_cast<uint32_t>(curve) >= streamed.curveCount)
            {
                return false;
            }
        }
        cursor += frameBytes;
    }
    // The frames must fill the data exactly. One frame of three keys takes 68 bytes, or 17 words;
    // with 18 words the loop ends at 68 of 72 bytes and the clip is rejected.
    if (cursor != dataBytes)
    {
        return false;
    }

    const DenseClip& dense = clip.m_DenseClip;
    if (!memory::IsArrayInsideBlob(dense.m_SampleArray.Get(), dense.m_SampleArraySize, blob))
    {
        return false;
    }
    // The frame count is tested before its cast to unsigned, and the product is taken in 64 bits.
    // A clip without dense curves may have any frame count, since its frames are never looked up.
    if (dense.m_CurveCount != 0 &&
        (dense.m_FrameCount < 1 ||
         static_cast<uint64_t>(dense.m_FrameCount) * dense.m_CurveCount > dense.m_SampleArraySize))
    {
        return false;
    }

    const ConstantClip& constant = clip.m_ConstantClip;
    if (!memory::IsArrayInsideBlob(constant.data.Get(), constant.dataSize, blob))
    {
        return false;
    }
    // The curve count must fit the 32-bit counts of outputs and memories.
    if (static_cast<uint64_t>(streamed.curveCount) + dense.m_CurveCount + constant.dataSize > UINT32_MAX)
    {
        return false;
    }

    const ValueArrayConstant* const binding = clip.m_Binding.Get();
    if (binding == nullptr)
    {
        return true;
    }
    // The record's own bounds come first, because the second check reads its fields.
    return memory::IsRecordInsideBlob(binding, blob) && ValidateValueArrayConstant(*binding, blob);
}
} // namespace zivizad
