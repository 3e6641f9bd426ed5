/*
 * Encodes small hand-built quaternion curves into packed bit vectors and decodes them again,
 * checking both the stored bits and the decoded curve. The helpers build the input curves and
 * unpack the results, so each test states only the keys it needs. The tests cover time steps,
 * 32-bit rotations, slopes, damaged or empty vectors, and the serialized record in both byte
 * orders. Packing is lossy, so rotations and most slopes are compared within the step size of
 * their packing, while the times chosen here are whole hundredths and must match exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"
#include "Tests/Runtime/Serialize/Support/SerializeTestSupport.h"

namespace
{
// Slopes default to zero, so a curve built without them has constant slopes, which pack to a bit
// size of 0 with no data. The damaged-vector test below relies on that.
KeyframeTpl<Quaternionf> Key(const float time, const Quaternionf value, const Quaternionf inSlope = {0, 0, 0, 0},
                             const Quaternionf outSlope = {0, 0, 0, 0})
{
    KeyframeTpl<Quaternionf> key;
    key.time = time;
    key.value = value;
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

QuaternionCurve Curve(std::initializer_list<KeyframeTpl<Quaternionf>> keys)
{
    QuaternionCurve curve;
    // The record size test counts the ten characters of this path.
    curve.path = "Root/Spine";
    for (const KeyframeTpl<Quaternionf>& key : keys)
    {
        curve.curve.m_Curve.push_back(key);
    }
    // The two modes differ from each other, so a decode or a transfer that swapped them would
    // show.
    curve.curve.m_PreInfinity = 1;
    curve.curve.m_PostInfinity = 2;
    return curve;
}

std::vector<uint32_t> Steps(const CompressedAnimationCurve& compressed)
{
    // DecodeIntegers32 gets a bare pointer, so the buffer must already hold m_NumItems entries.
    std::vector<uint32_t> steps(compressed.m_Times.m_NumItems);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_TRUE(PackedBitVector::DecodeIntegers32(compressed.m_Times, steps.data()));
    return steps;
}

std::vector<float> Times(const QuaternionCurve& curve)
{
    std::vector<float> times;
    for (const KeyframeTpl<Quaternionf>& key : curve.curve.m_Curve)
    {
        times.push_back(key.time);
    }
    return times;
}

constexpr Quaternionf kIdentity(0.0f, 0.0f, 0.0f, 1.0f);
// The text has to carry the clip name that the test passes to CompressRotationCurves, here Walk.
const std::string kNegativeTimeMessage =
    "Animation Clip Walk contains negative time keys. This may cause your animation to look wrong, as negative time "
    "keys are not supported in compressed animation clips!";
} // namespace

TEST(CompressedAnimationCurveTests, TimesAreHundredthStepsFromTheEarlierOfZeroAndTheFirstKey)
{
    QuaternionCurveList curves;
    curves.push_back(Curve({Key(0.0f, kIdentity), Key(0.5f, kIdentity), Key(1.0f, kIdentity)}));
    // The earliest key, -0.5, becomes the start, so the steps are 0, 50, 50 as for the curve
    // above, and the decoded times begin at 0 instead of -0.5.
    curves.push_back(Curve({Key(-0.5f, kIdentity), Key(0.0f, kIdentity), Key(0.5f, kIdentity)}));
    // A second curve with a negative key shows that the message is logged once per clip, not once
    // per curve.
    curves.push_back(Curve({Key(-2.0f, kIdentity)}));

    ErrorLogCapture log;
    CompressedAnimationCurveList compressed;
    CompressRotationCurves(curves, compressed, "Walk", 0);
    EXPECT_EQ(log.Count(kNegativeTimeMessage), 1u);
    ASSERT_EQ(compressed.size(), 3u);

    QuaternionCurveList decoded;
    DecompressRotationCurves(compressed, decoded);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Steps(compressed[i]), (std::vector<uint32_t>{0, 50, 50}));
        // The largest step is 50, which needs six bits: 32 <= 50 < 64.
        EXPECT_EQ(compressed[i].m_Times.m_BitSize, 6);
        EXPECT_EQ(Times(decoded[i]), (std::vector<float>{0.0f, 0.5f, 1.0f}));
        EXPECT_EQ(decoded[i].path, "Root/Spine");
        EXPECT_EQ(decoded[i].curve.m_PreInfinity, 1);
        EXPECT_EQ(decoded[i].curve.m_PostInfinity, 2);
    }

    // A clip without negative keys logs nothing.
    log.Clear();
    // Keeps the first curve alone, whose keys start at 0.
    curves.resize(1);
    CompressRotationCurves(curves, compressed, "Walk", 0);
    EXPECT_TRUE(log.Messages().empty());
}

TEST(CompressedAnimationCurveTests, RotationsTakeThirtyTwoBitsAroundTheirLargestComponent)
{
    CompressedAnimationCurve compressed;
    compressed.Encode(Curve({Key(0.0f, kIdentity)}));
    ASSERT_EQ(compressed.m_Values.m_Data.size(), 4u);
    uint32_t word = 0;
    std::memcpy(&word, compressed.m_Values.m_Data.data(), 4);
    // The low three bits are the header: two for the index of the largest component, x to w as 0
    // to 3, and one for its sign. Here w is the largest and positive, giving 3.
    EXPECT_EQ(word & 7, 3u);
    // The three remaining components take 9, 10 and 10 bits. Zero lies halfway through each range,
    // at 255.5 of 511 and 511.5 of 1023, and is cut down to 255 and 511.
    EXPECT_EQ((word >> 3) & 0x1FF, 255u);
    EXPECT_EQ((word >> 12) & 0x3FF, 511u);
    EXPECT_EQ((word >> 22) & 0x3FF, 511u);

    QuaternionCurve decoded;
    compressed.Decode(decoded);
    ASSERT_EQ(decoded.curve.GetKeyCount(), 1);
    const Quaternionf q = decoded.curve.GetKey(0).value;
    // The cut leaves zero slightly negative: 2 * 255 / 511 - 1 is -0.00196 and 2 * 511 / 1023 - 1
    // is -0.00098. The largest component is not stored, and follows from the unit length as
    // 0.999997.
    EXPECT_NEAR(q.x, -0.00196f, 2e-5f);
    EXPECT_NEAR(q.y, -0.00098f, 2e-5f);
    EXPECT_NEAR(q.z, -0.00098f, 2e-5f);
    EXPECT_NEAR(q.w, 0.999997f, 2e-6f);

    struct Case
    {
        Quaternionf value;
        uint32_t header;
    };
    const float half = std::sqrt(0.5f);
    // A negative largest component adds 4 to the header, so -w gives 3 + 4 = 7 and -z gives 2 + 4
    // = 6. When x and y tie in size, the first one wins and the header is 0.
    for (const Case& test : {Case{{0, 0, 0, -1}, 7}, Case{{half, -half, 0, 0}, 0}, Case{{0, 0.6f, -0.8f, 0}, 6}})
    {
        compressed.Encode(Curve({Key(0.0f, test.value)}));
        std::memcpy(&word, compressed.m_Values.m_Data.data(), 4);
        EXPECT_EQ(word & 7, test.header);
        compressed.Decode(decoded);
        const Quaternionf r = decoded.curve.GetKey(0).value;
        // Truncation to 9 or 10 bits: within two steps of 2 / 511.
        EXPECT_NEAR(r.x, test.value.x, 8e-3f);
        EXPECT_NEAR(r.y, test.value.y, 8e-3f);
        EXPECT_NEAR(r.z, test.value.z, 8e-3f);
        EXPECT_NEAR(r.w, test.value.w, 8e-3f);
    }
}

TEST(CompressedAnimationCurveTests, SlopesPackInSlopesAloneUnlessAnOutSlopeDiffers)
{
    CompressedAnimationCurve compressed;
    QuaternionCurve decoded;

    // Equal slopes everywhere: no bits, every slope the start.
    const Quaternionf same(0.25f, 0.25f, 0.25f, 0.25f);
    compressed.Encode(Curve({Key(0.0f, kIdentity, same, same), Key(1.0f, kIdentity, same, same)}));
    EXPECT_EQ(compressed.m_Slopes.m_NumItems, 8u);
    EXPECT_EQ(compressed.m_Slopes.m_BitSize, 0);
    EXPECT_TRUE(compressed.m_Slopes.m_Data.empty());
    compressed.Decode(decoded);
    EXPECT_EQ(decoded.curve.GetKey(1).outSlope.w, 0.25f);

    // Out-slopes equal to in-slopes: four per key, decoded out-slopes equal the in-slopes.
    const Quaternionf in(0.0f, 1.0f, -1.0f, 0.5f);
    // The values span -1 to 1, so six bits give 63 steps of 2 / 63. The ends, -1 and 1, come back
    // almost exactly, while 0.5 falls between two steps and needs the wider tolerance.
    compressed.Encode(Curve({Key(0.0f, kIdentity, in, in), Key(1.0f, kIdentity, same, same)}));
    EXPECT_EQ(compressed.m_Slopes.m_NumItems, 8u);
    EXPECT_EQ(compressed.m_Slopes.m_BitSize, 6);
    compressed.Decode(decoded);
    EXPECT_NEAR(decoded.curve.GetKey(0).outSlope.z, -1.0f, 1e-6f);
    EXPECT_NEAR(decoded.curve.GetKey(0).outSlope.w, 0.5f, 2.0f / 63.0f);

    // One differing out-slope: both halves, the second decoded as out-slopes.
    const Quaternionf out(1.0f, 0.0f, 0.0f, 0.0f);
    compressed.Encode(Curve({Key(0.0f, kIdentity, in, out), Key(1.0f, kIdentity, same, same)}));
    // Two keys with four components each, once for the in-slopes and once for the out-slopes.
    EXPECT_EQ(compressed.m_Slopes.m_NumItems, 16u);
    compressed.Decode(decoded);
    EXPECT_NEAR(decoded.curve.GetKey(0).inSlope.y, 1.0f, 1e-6f);
    EXPECT_NEAR(decoded.curve.GetKey(0).outSlope.x, 1.0f, 1e-6f);
    EXPECT_NEAR(decoded.curve.GetKey(0).outSlope.y, 0.0f, 2.0f / 63.0f);
}

TEST(CompressedAnimationCurveTests, NoKeysAndDisagreeingVectorsGiveCurvesWithoutKeys)
{
    CompressedAnimationCurve compressed;
    compressed.Encode(Curve({}));
    EXPECT_EQ(compressed.m_Times.m_NumItems, 0u);
    EXPECT_EQ(compressed.m_Values.m_NumItems, 0u);
    EXPECT_EQ(compressed.m_Slopes.m_NumItems, 0u);
    // The bit size stays 6 here, unlike the 0 of equal slopes: an infinite range is not a zero
    // range.
    EXPECT_EQ(compressed.m_Slopes.m_BitSize, 6);
    EXPECT_EQ(compressed.m_Slopes.m_Start, std::numeric_limits<float>::infinity());
    EXPECT_EQ(compressed.m_Slopes.m_Range, -std::numeric_limits<float>::infinity());
    // Starts with a key in place, so Decode has to clear the curve and not merely add nothing to
    // it.
    QuaternionCurve decoded = Curve({Key(3.0f, kIdentity)});
    compressed.Decode(decoded);
    EXPECT_EQ(decoded.curve.GetKeyCount(), 0);

    const QuaternionCurve source = Curve({Key(0.0f, kIdentity), Key(0.5f, kIdentity)});
    struct Case
    {
        const char* what;
        // Each case damages one field of a fresh encoding of the two-key source. Ten slopes match
        // neither 8 nor 16, and a slope bit size of 6 claims 48 bits where no data is stored.
        void (*spoil)(CompressedAnimationCurve&);
    };
    const Case cases[] = {
        {"a rotation short", [](CompressedAnimationCurve& c) { c.m_Values.m_NumItems = 1; }},
        {"a rotation over", [](CompressedAnimationCurve& c) { c.m_Values.m_NumItems = 3; }},
        {"five slopes per key", [](CompressedAnimationCurve& c) { c.m_Slopes.m_NumItems = 10; }},
        {"times past their data", [](CompressedAnimationCurve& c) { c.m_Times.m_NumItems = 100; }},
        {"slopes past their data", [](CompressedAnimationCurve& c) { c.m_Slopes.m_BitSize = 6; }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        compressed.Encode(source);
        test.spoil(compressed);
        decoded = source;
        compressed.Decode(decoded);
        EXPECT_EQ(decoded.curve.GetKeyCount(), 0);
    }
}

TEST(CompressedAnimationCurveTests, TheRecordStoresPathThenTheThreeVectorsThenTheWrapModes)
{
    CompressedAnimationCurve compressed;
    compressed.Encode(Curve({Key(0.0f, kIdentity), Key(0.5f, kIdentity)}));
    const std::vector<uint8_t> bytes = WriteBinary(compressed);
    // "Root/Spine" (4 + 10 + 2 padding); times: count, 1 byte, bit size and padding;
    // rotations: count, count and 8 bytes; slopes: count, range, start, no data, bit size, padding.
    ASSERT_EQ(bytes.size(), 16u + 16u + 16u + 20u + 8u);
    // The last eight bytes are the two wrap modes, the pre-infinity one first, which Curve sets to
    // 1.
    int32_t wrap = 0;
    std::memcpy(&wrap, bytes.data() + bytes.size() - 8, 4);
    EXPECT_EQ(wrap, 1);

    // Writing the read object again in native order and comparing bytes covers every stored field
    // at once, for both byte orders.
    for (const bool swapped : {false, true})
    {
        CompressedAnimationCurve read;
        if (swapped)
        {
            ReadBinary<SwappedBinaryReadTransfer>(WriteBinary(compressed, kTransferOptionSwapBytes), read);
        }
        else
        {
            ReadBinary<BinaryReadTransfer>(bytes, read);
        }
        EXPECT_EQ(WriteBinary(read), bytes);
    }
}
