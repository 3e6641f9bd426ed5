#pragma once

#include <cstdint>

#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Core/Blob/OffsetPtr.h"

namespace zivizad
{
struct ValueArrayConstant;
namespace memory
{
struct BlobRanges;
}

// Cubic key segments ordered by time. The words of data form key frames: time (float),
// key count k (int32), then k keys of curve index (int32) and coefficients a, b, c, d,
// value(t) = ((a x + b) x + c) x + d with x = t - frame time. A final frame lies above
// every sampled time.
struct StreamedClip
{
    uint32_t dataSize;
    OffsetPtr<uint32_t> data;
    uint32_t curveCount;

    // Serialized as "data" (a vector of unsigned int) and "curveCount".
    static const char* GetTypeString() { return "StreamedClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Uniform frames of m_CurveCount samples each.
struct DenseClip
{
    int32_t m_FrameCount;
    uint32_t m_CurveCount;
    float m_SampleRate; // frames per second
    float m_BeginTime;  // seconds
    uint32_t m_SampleArraySize;
    OffsetPtr<float> m_SampleArray;

    static const char* GetTypeString() { return "DenseClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ConstantClip
{
    uint32_t dataSize;
    OffsetPtr<float> data;

    static const char* GetTypeString() { return "ConstantClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Curve indices run through the streamed, then the dense, then the constant curves.
struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    OffsetPtr<ValueArrayConstant> m_Binding;

    static const char* GetTypeString() { return "Clip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The streamed curves' current keys for one playing clip.
struct ClipMemory
{
    struct CachedKey
    {
        float time;
        float a, b, c, d;
    };

    CachedKey* m_KeyCache;
    uint32_t m_CacheCount;
    float m_CachedTime;
    uint32_t m_Cursor;     // byte position of the first key frame not walked yet
    float m_NextFrameTime; // time of the frame at the cursor; +inf when the walk cannot go on
    uint32_t m_ConstantCount;
};

struct ClipOutput
{
    float* m_Values; // one per curve of the clip
};

uint32_t GetClipCurveCount(const Clip& clip);

ClipMemory* CreateClipMemory(const Clip& clip, uint32_t totalCurveCount, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);
ClipOutput* CreateClipOutput(const Clip& clip, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);

// Every curve's value at the time: streamed, dense, then constant curves.
void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output);
// One curve's value at the time; 0 for an index past the clip's curves.
float EvaluateClipCurve(const Clip& clip, float time, ClipMemory& memory, uint32_t curveIndex);

// Checks a clip read from outside data once after loading: arrays inside the blob [begin,
// end), key frames inside the data with their curves below the streamed count, dense
// frames present with all their samples, the binding constant valid. The runtime reads a
// clip only after this passed.
bool ValidateClip(const Clip& clip, const void* blobBegin, const void* blobEnd);
// The same for a blob spread over several extents (a blob read into allocator blocks).
bool ValidateClip(const Clip& clip, memory::BlobRanges blob);
} // namespace zivizad
