#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Meshes/PackedBitVector.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

// A rotation curve of a clip: its keys and the transform path it animates.
struct QuaternionCurve
{
    QuaternionAnimationCurve curve;
    EngineString path;

    static const char* GetTypeString() { return "QuaternionCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(curve);
        TRANSFER(path);
    }
};

// A rotation curve in lossy packed form: key time steps in hundredths of a second, each
// rotation in 32 bits, slopes in 6 bits per component. Times are stored relative to the
// smaller of 0 and the first key time, which is not stored, so negative key times come
// back shifted to start at 0.
class CompressedAnimationCurve
{
public:
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;
    EngineString m_Path;

    void Encode(const QuaternionCurve& source);
    // Vectors that disagree (rotation count other than the time count, slopes other than 4 or
    // 8 per key, data short of its items) give a curve without keys.
    void Decode(QuaternionCurve& destination) const;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Path);
        TRANSFER(m_Times);
        TRANSFER(m_Values);
        TRANSFER(m_Slopes);
        TRANSFER(m_PreInfinity);
        TRANSFER(m_PostInfinity);
    }
};

using QuaternionCurveList = std::vector<QuaternionCurve, STLLabelAllocator<QuaternionCurve, MemoryLabel::Animation>>;
using CompressedAnimationCurveList =
    std::vector<CompressedAnimationCurve, STLLabelAllocator<CompressedAnimationCurve, MemoryLabel::Animation>>;

// The rotation curves of a clip packed one by one, in order. The first curve with keys
// whose first key lies before -0.00001 s logs, once, that compressed clips cannot hold
// negative times (with the clip's name, the clip as context); the curves are packed anyway.
void CompressRotationCurves(const QuaternionCurveList& curves, CompressedAnimationCurveList& compressed,
                            const char* clipName, int32_t clipInstanceID);
void DecompressRotationCurves(const CompressedAnimationCurveList& compressed, QuaternionCurveList& curves);
