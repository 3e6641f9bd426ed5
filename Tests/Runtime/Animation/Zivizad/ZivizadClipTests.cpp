/*
 * Checks that a clip's streamed, dense and constant curves give the right values at a time, and
 * that validation accepts a well-formed blob and refuses a damaged one. The fixture builds a clip
 * into one flat buffer and creates evaluation memory and output for it on the heap. Streamed
 * evaluation keeps a cursor and cached keys in that memory, so results at one time must not depend
 * on the times asked before. Several tests therefore compare a kept memory with a separate one,
 * bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Core/Blob/InPlaceAllocator.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Tools/AnimationData/ClipBuilder.h"

using namespace zivizad;

namespace
{
// A clip built into one flat buffer, so that validation sees the blob's extent, with its
// memory and output on the heap.
class ZivizadClipTest : public ::testing::Test
{
protected:
    // The clip lives inside m_Blob, so the buffer must not be resized while m_Clip is in use.
    // Calling this a second time replaces the memory and output pointers; the old ones have to be
    // destroyed first.
    Clip& Build(const ClipBuilder& builder)
    {
        m_Blob.assign(64 * 1024, 0);
        memory::InPlaceAllocator inPlace(m_Blob.data(), m_Blob.size());
        m_Clip = builder.Build(inPlace);
        // The cursor marks where the written data ends, so validation is held to the clip's own
        // bytes and not to the zeroed rest of the 64 KiB.
        m_End = inPlace.GetCursor();
        m_Memory = CreateClipMemory(*m_Clip, GetClipCurveCount(*m_Clip), m_Heap);
        m_Output = CreateClipOutput(*m_Clip, m_Heap);
        return *m_Clip;
    }

    bool Valid() const { return ValidateClip(*m_Clip, m_Blob.data(), m_End); }

    void TearDown() override
    {
        DestroyClipMemory(m_Memory, m_Heap);
        DestroyClipOutput(m_Output, m_Heap);
    }

    memory::ZivizadAllocator m_Heap{MemoryLabel::Animation};
    std::vector<uint8_t> m_Blob;
    Clip* m_Clip = nullptr;
    const uint8_t* m_End = nullptr;
    ClipMemory* m_Memory = nullptr;
    ClipOutput* m_Output = nullptr;
};

// The key arguments are time, curve and the cubic's coefficients from the highest power down. At
// 0.5 the first key gives 0.125 + 0.5 + 1.5 + 4 = 6.125; from time 1 on the second gives 5 + 2 x
// (time - 1).
ClipBuilder TwoKeyStream()
{
    ClipBuilder builder;
    const int curve = builder.AddStreamedCurve();
    builder.AddStreamedKey(0, curve, 1, 2, 3, 4);
    builder.AddStreamedKey(1, curve, 0, 0, 2, 5);
    return builder;
}

// Comparing bits tells 0 from -0 and lets equal NaNs match, which a float comparison does not.
uint32_t Bits(const float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
} // namespace

TEST_F(ZivizadClipTest, StreamedKeysAreWalkedForwardAndRewalkedBackward)
{
    Clip& clip = Build(TwoKeyStream());
    ASSERT_TRUE(Valid());
    EXPECT_FLOAT_EQ(EvaluateClipCurve(clip, 0.5f, *m_Memory, 0), 6.125f);
    EXPECT_FLOAT_EQ(EvaluateClipCurve(clip, 1.5f, *m_Memory, 0), 6.0f);
    EvaluateClip(clip, 2.5f, *m_Memory, *m_Output);
    EXPECT_FLOAT_EQ(m_Output->m_Values[0], 8.0f);
    // The cursor already stands behind the key at 1, so this earlier time forces a walk from the
    // start; the first key then gives 4.890625.
    EvaluateClip(clip, 0.25f, *m_Memory, *m_Output);
    EXPECT_FLOAT_EQ(m_Output->m_Values[0], 4.890625f);

    // The same time again walks nothing: the cursor stays, even over a cleared cache.
    const uint32_t cursor = m_Memory->m_Cursor;
    m_Memory->m_KeyCache[0] = {};
    EvaluateClip(clip, 0.25f, *m_Memory, *m_Output);
    EXPECT_EQ(m_Memory->m_Cursor, cursor);
    // Zeroed coefficients evaluate to 0. A new walk would have refilled the cache and returned
    // 4.890625 again.
    EXPECT_EQ(m_Output->m_Values[0], 0.0f);
}

TEST_F(ZivizadClipTest, DenseFramesInterpolateAndClampToTheirEnds)
{
    ClipBuilder builder;
    // Three frames from time 1 at two per second lie at 1, 1.5 and 2. Time 1.75 is frame position
    // 1.5, halfway between 11 and 13, which gives 12.
    builder.SetDenseSampling(1.0f, 2.0f, 3);
    builder.AddDenseFrames({10, 11, 13});
    Clip& clip = Build(builder);
    ASSERT_TRUE(Valid());
    const struct
    {
        float time;
        float value;
    } cases[] = {
        {1.25f, 10.5f},
        {1.75f, 12.0f},
        {2.2f, 13.0f},
        {50.0f, 13.0f},
        {0.5f, 10.0f},
        {0.75f, 9.5f}, // a negative fraction inside the first frame, before the begin time
        {1e30f, 13.0f},
        {-1e30f, 10.0f},
        {std::numeric_limits<float>::quiet_NaN(), 10.0f},
    };
    for (const auto& entry : cases)
    {
        EXPECT_FLOAT_EQ(EvaluateClipCurve(clip, entry.time, *m_Memory, 0), entry.value) << entry.time;
    }
}

// Output slots follow this order: slot 0 is streamed, slot 1 is dense and reads 2 halfway between
// 1 and 3, and slots 2 and 3 are constants.
TEST_F(ZivizadClipTest, CurvesRunStreamedThenDenseThenConstant)
{
    ClipBuilder builder = TwoKeyStream();
    builder.SetDenseSampling(0.0f, 1.0f, 2);
    builder.AddDenseFrames({1, 3});
    builder.AddConstant(42.0f);
    builder.AddConstant(-1.0f);
    Clip& clip = Build(builder);
    ASSERT_EQ(GetClipCurveCount(clip), 4u);
    EvaluateClip(clip, 0.5f, *m_Memory, *m_Output);
    EXPECT_FLOAT_EQ(m_Output->m_Values[0], 6.125f);
    EXPECT_FLOAT_EQ(m_Output->m_Values[1], 2.0f);
    EXPECT_EQ(m_Output->m_Values[2], 42.0f);
    EXPECT_EQ(m_Output->m_Values[3], -1.0f);
    EXPECT_EQ(EvaluateClipCurve(clip, 0.5f, *m_Memory, 3), -1.0f);
    EXPECT_EQ(EvaluateClipCurve(clip, 0.5f, *m_Memory, 4), 0.0f); // past the curves

    ClipBuilder constantsOnly;
    constantsOnly.AddConstant(7.0f);
    // Build overwrites both pointers, so the first clip's memory and output are released before
    // the second is made.
    DestroyClipMemory(m_Memory, m_Heap);
    DestroyClipOutput(m_Output, m_Heap);
    Clip& only = Build(constantsOnly);
    EvaluateClip(only, 3.0f, *m_Memory, *m_Output);
    EXPECT_EQ(m_Output->m_Values[0], 7.0f);
}

TEST_F(ZivizadClipTest, WholeClipEvaluationEqualsSingleCurvesBitForBit)
{
    ClipBuilder builder;
    // 61 frames at 30 per second cover 0 to 2 s, the same span as the keys; the time loop below
    // runs on to 2.5 s to include the part past the end.
    builder.SetDenseSampling(0.0f, 30.0f, 61);
    for (int i = 0; i < 11; ++i) // not a multiple of four: the vector loop and its tail
    {
        AnimationCurve curve;
        for (int k = 0; k <= 8; ++k)
        {
            Keyframe key(0.25f * static_cast<float>(k), std::sin(static_cast<float>(k + i)));
            key.inSlope = key.outSlope = std::cos(static_cast<float>(k * i));
            curve.AddKey(key);
        }
        builder.AddStreamed(curve);
        if (i < 3)
        {
            builder.AddDense(curve);
        }
    }
    Clip& clip = Build(builder);
    ASSERT_TRUE(Valid());
    // The single-curve path gets its own memory, so neither path can profit from a cursor the
    // other has moved.
    ClipMemory* const single = CreateClipMemory(clip, GetClipCurveCount(clip), m_Heap);
    for (float time = 0.0f; time < 2.5f; time += 0.0173f)
    {
        EvaluateClip(clip, time, *m_Memory, *m_Output);
        for (uint32_t curve = 0; curve < GetClipCurveCount(clip); ++curve)
        {
            ASSERT_EQ(Bits(m_Output->m_Values[curve]), Bits(EvaluateClipCurve(clip, time, *single, curve)))
                << "curve " << curve << " at " << time;
        }
    }
    DestroyClipMemory(single, m_Heap);
}

// A kept memory skips the walk while the time stays before the next frame: every step of
// the table must give the bits a fresh memory gives at that time.
TEST_F(ZivizadClipTest, KeptWalkEqualsAFreshWalkBitForBit)
{
    AnimationCurve keyed;
    for (int k = 0; k <= 4; ++k)
    {
        Keyframe key(0.5f * static_cast<float>(k), std::sin(static_cast<float>(k)));
        key.inSlope = key.outSlope = std::cos(static_cast<float>(k));
        keyed.AddKey(key);
    }
    // A curve with one key and a flat one join the keyed curve, so the stream holds curves with
    // few changes next to one with many.
    AnimationCurve oneKey;
    oneKey.AddKey(Keyframe(0.0f, 2.0f));
    AnimationCurve constant;
    constant.AddKey(Keyframe(0.0f, 3.0f));
    constant.AddKey(Keyframe(2.0f, 3.0f));
    ClipBuilder builder;
    builder.AddStreamed(keyed);
    builder.AddStreamed(oneKey);
    builder.AddStreamed(constant);
    Clip& clip = Build(builder);
    ASSERT_TRUE(Valid());

    const float inf = std::numeric_limits<float>::infinity();
    // Inside a frame, on keys, just before a key, past the end, looping back across the end,
    // the same time twice and the end at infinity.
    const float times[] = {0.1f, 0.2f,  0.5f, 0.5f, 0.74f, 0.75f, 0.9f, 1.4999f, 1.5f, 2.0f, 2.5f,
                           9.0f, 0.05f, 0.3f, 1.9f, 0.0f,  0.1f,  inf,  0.3f,    1.0f, 1.0f};
    ClipOutput* const fresh = CreateClipOutput(clip, m_Heap);
    for (const float time : times)
    {
        EvaluateClip(clip, time, *m_Memory, *m_Output);
        // A new memory for each time has no earlier walk behind it, which makes it the reference
        // for the kept one.
        ClipMemory* const reference = CreateClipMemory(clip, GetClipCurveCount(clip), m_Heap);
        EvaluateClip(clip, time, *reference, *fresh);
        for (uint32_t curve = 0; curve < GetClipCurveCount(clip); ++curve)
        {
            EXPECT_EQ(Bits(m_Output->m_Values[curve]), Bits(fresh->m_Values[curve]))
                << "curve " << curve << " at " << time;
        }
        EXPECT_EQ(m_Memory->m_Cursor, reference->m_Cursor) << time;
        DestroyClipMemory(reference, m_Heap);
    }
    DestroyClipOutput(fresh, m_Heap);
}

// Compares the stream with the curve it was built from, on keys, between them and past the last
// key. The tolerance allows for the rounding of cubic coefficients.
TEST_F(ZivizadClipTest, StreamedCurvesFollowTheirKeyedCurves)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 1.0f));
    curve.AddKey(Keyframe(0.5f, 3.0f));
    curve.AddKey(Keyframe(2.0f, -1.0f));
    ClipBuilder builder;
    builder.AddStreamed(curve);
    Clip& clip = Build(builder);
    for (const float time : {0.0f, 0.3f, 0.5f, 1.1f, 1.99f, 2.0f, 3.0f})
    {
        EXPECT_NEAR(EvaluateClipCurve(clip, time, *m_Memory, 0), curve.Evaluate(time), 1e-5f) << time;
    }
}

TEST_F(ZivizadClipTest, ValidationRefusesWhatLiesOutsideTheBlob)
{
    ClipBuilder builder = TwoKeyStream();
    builder.SetDenseSampling(0.0f, 1.0f, 2);
    builder.AddDenseFrames({1, 3}, "Dense");
    builder.AddConstant(1.0f, "Constant");
    Clip& clip = Build(builder);
    ASSERT_TRUE(Valid());

    // Applies one change, validates and restores the whole blob. Assigning a vector of equal size
    // reuses its storage, so clip, words and the end pointer stay valid from one check to the
    // next.
    const auto refused = [&](const auto change)
    {
        const std::vector<uint8_t> saved = m_Blob;
        change();
        const bool valid = Valid();
        m_Blob = saved;
        return !valid;
    };
    // The first frame starts with its time, followed by its key count in word 1 and the first
    // key's curve index in word 2.
    uint32_t* const words = clip.m_StreamedClip.data.Get();
    EXPECT_TRUE(refused([&] { clip.m_StreamedClip.data.SetOffset(1 << 20); }));
    EXPECT_TRUE(refused([&] { clip.m_ConstantClip.data.SetOffset(-(1 << 20)); }));
    // Four times this count is 0x100000004, which would shrink to 4 in 32 bits and look small
    // enough.
    EXPECT_TRUE(refused([&] { clip.m_DenseClip.m_SampleArraySize = 0x40000001; })); // count x 4 past 32 bits
    EXPECT_TRUE(refused([&] { words[1] = 3; }));                                    // a key frame past the data
    EXPECT_TRUE(refused([&] { words[1] = 0xFFFFFFFF; }));                           // a negative key count
    EXPECT_TRUE(refused([&] { words[2] = 1; }));                      // a key of curve 1 of one streamed curve
    EXPECT_TRUE(refused([&] { clip.m_StreamedClip.dataSize -= 1; })); // a cut frame
    EXPECT_TRUE(refused([&] { clip.m_DenseClip.m_FrameCount = 0; }));
    // One dense curve with three frames needs three samples, and two are stored.
    EXPECT_TRUE(refused([&] { clip.m_DenseClip.m_FrameCount = 3; })); // short samples
    EXPECT_TRUE(refused([&] { clip.m_StreamedClip.curveCount = 100000; }));
    EXPECT_TRUE(refused([&] { clip.m_Binding->m_Values[1].m_Index = 2; })); // slot past its section
    EXPECT_TRUE(refused([&] { clip.m_Binding.SetOffset(1 << 24); }));
    EXPECT_TRUE(refused([&] { clip.m_Binding.SetOffset(clip.m_Binding.GetOffset() + 1); })); // misaligned
    EXPECT_TRUE(refused([&] { clip.m_Binding.SetOffset(INT64_MAX); }));                      // wraps the address
    // With no change the blob must pass, which also shows that the earlier checks restored it
    // fully.
    EXPECT_FALSE(refused([] {}));
}

TEST_F(ZivizadClipTest, AStreamWithoutItsTerminalFrameStopsAtTheDataEnd)
{
    ClipBuilder builder = TwoKeyStream();
    builder.OmitTerminalFrame();
    Clip& clip = Build(builder);
    ASSERT_TRUE(Valid());
    // With no later frame the last key goes on as a line: 5 + 2 x 99 = 203 at time 100.
    EXPECT_FLOAT_EQ(EvaluateClipCurve(clip, 100.0f, *m_Memory, 0), 5.0f + 2.0f * 99.0f);
    // The data size counts 32-bit words and the cursor counts bytes, hence the factor 4; the walk
    // has stopped exactly at the end.
    EXPECT_EQ(m_Memory->m_Cursor, clip.m_StreamedClip.dataSize * 4);
}
