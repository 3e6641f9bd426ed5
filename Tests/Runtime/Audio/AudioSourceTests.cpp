/*
 * Checks that an audio source bounds its settings, survives serialization, takes over data in
 * older layouts, and turns distance into gain, reverb level, spread and spatial blend. The round
 * trip tests write a source, read the bytes back three ways and compare what the copies write. For
 * older data, two small structs describe the earlier layouts: their Transfer yields both a type
 * tree and the bytes, and the converting read uses the two to fill a current source. The distance
 * tests also need an audio manager in the context, because the rolloff scale is set there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
// The source as version 1 stored it: a volume model in place of the curves.
struct AudioSourceVersion1
{
    PPtr<AudioClip> m_audioClip;
    bool m_PlayOnAwake = false;
    float m_Volume = 1.0f;
    float m_Pitch = 1.5f;
    float m_MinVolume = 0.0f;
    float m_MaxVolume = 1.0f;
    float m_RolloffFactor = 1.0f;
    // Stored without the m_ prefix that its neighbours carry; the read still has to land it in
    // m_Loop.
    bool Loop = true;

    static const char* GetTypeString() { return "AudioSource"; }
    template <class T>
    void Transfer(T& transfer)
    {
        // Both old structs share one type string, so the version number is what tells their
        // layouts apart.
        transfer.SetVersion(1);
        TRANSFER(m_audioClip);
        TRANSFER(m_PlayOnAwake);
        // The bool is narrower than the floats after it, so the stream is aligned before they are
        // written.
        transfer.Align();
        TRANSFER(m_Volume);
        TRANSFER(m_Pitch);
        TRANSFER(m_MinVolume);
        TRANSFER(m_MaxVolume);
        TRANSFER(m_RolloffFactor);
        TRANSFER(Loop);
        transfer.Align();
    }
};

// Version 2: the current fields, curves keyed by distance.
struct AudioSourceVersion2
{
    // The scale for the rolloff curve's times: a key at distance 250 becomes 250 / 500 = 0.5.
    float MaxDistance = 500.0f;
    AnimationCurve rolloffCustomCurve;
    AnimationCurve reverbZoneMixCustomCurve;

    static const char* GetTypeString() { return "AudioSource"; }
    template <class T>
    void Transfer(T& transfer)
    {
        transfer.SetVersion(2);
        TRANSFER(MaxDistance);
        TRANSFER(rolloffCustomCurve);
        TRANSFER(reverbZoneMixCustomCurve);
    }
};

class AudioSourceTest : public SettingsManagerTest
{
protected:
    // No Reset is called here, so the pan level curve starts at 1; a test that wants the 2D state
    // calls Reset itself.
    AudioSource* NewSource() { return Create<AudioSource>(); }
};

// The curve must hold at least one key. Tests here use it for curves whose first key is the
// setting under test.
float FirstValue(const AnimationCurve& curve)
{
    return curve.GetKey(0).value;
}
} // namespace

TEST_F(AudioSourceTest, ConsistencyClampsSettingsAndCurves)
{
    AudioSource* const source = NewSource();
    EXPECT_EQ(FirstValue(source->m_PanLevelCustomCurve), 1.0f);
    source->m_MinDistance = 1.0f;
    // A maximum below the minimum is lifted to just above it, so 0.05 with a minimum of 1 ends at
    // 1.000001 and the range never has zero width.
    source->m_MaxDistance = 0.05f;
    source->m_Priority = 300;
    source->m_Volume = 2.0f;
    // NaN compares false with every number, so a plain range check could let it through; the
    // expected result is the lower bound, -3.
    source->m_Pitch = std::numeric_limits<float>::quiet_NaN();
    source->m_DopplerLevel = 7.0f;
    // An emptied rolloff curve must come back with two keys, the last at time 1 with value 0.
    source->m_RolloffCustomCurve.m_Curve.clear();
    source->m_ReverbZoneMixCustomCurve.m_Curve[0].value = 2.0f;
    source->m_SpreadCustomCurve.m_Curve[0].value = -1.0f;
    source->CheckConsistency();
    EXPECT_FLOAT_EQ(source->m_MaxDistance, 1.000001f);
    EXPECT_EQ(source->m_Priority, 256);
    EXPECT_EQ(source->m_Volume, 1.0f);
    EXPECT_EQ(source->m_Pitch, -3.0f);
    EXPECT_EQ(source->m_DopplerLevel, 5.0f);
    ASSERT_EQ(source->m_RolloffCustomCurve.GetKeyCount(), 2);
    EXPECT_EQ(source->m_RolloffCustomCurve.GetKey(1).time, 1.0f);
    EXPECT_EQ(source->m_RolloffCustomCurve.GetKey(1).value, 0.0f);
    EXPECT_FLOAT_EQ(FirstValue(source->m_ReverbZoneMixCustomCurve), 1.1f);
    EXPECT_EQ(FirstValue(source->m_SpreadCustomCurve), 0.0f);

    // Now the lower ends: a negative priority and a negative minimum distance both stop at 0.
    source->m_Priority = -5;
    source->m_MinDistance = -2.0f;
    source->CheckConsistency();
    EXPECT_EQ(source->m_Priority, 0);
    EXPECT_EQ(source->m_MinDistance, 0.0f);

    // Reset makes the source 2D; a new one is 3D.
    source->Reset();
    EXPECT_EQ(FirstValue(source->m_PanLevelCustomCurve), 0.0f);
    EXPECT_EQ(FirstValue(NewSource()->m_PanLevelCustomCurve), 1.0f);
    EXPECT_EQ(source->m_MaxDistance, 500.0f);
    EXPECT_EQ(source->m_Priority, 128);
}

TEST_F(AudioSourceTest, SettingsRoundTripAndSwap)
{
    AudioSource* const source = NewSource();
    // Reset puts the pan level at 0 where a new source has 1, so the copy can only show 0 if the
    // curve was really read.
    source->Reset();
    source->m_Volume = 0.5f;
    source->m_Priority = 7;
    source->m_Loop = true;
    source->m_BypassReverbZones = true;
    source->m_RolloffMode = AudioSource::kRolloffLinear;
    const std::vector<uint8_t> bytes = WriteObject(*source);
    AudioSource* const read = NewSource();
    // The read returns the bytes it consumed; equality with the buffer's size shows that nothing
    // was left over or skipped at the end.
    EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, *read), bytes.size());
    EXPECT_EQ(WriteObject(*read), bytes);
    EXPECT_EQ(read->m_Priority, 7);
    EXPECT_EQ(FirstValue(read->m_PanLevelCustomCurve), 0.0f);

    // The copy read from swapped bytes is written again in native order, so it can be compared
    // with the same unswapped buffer.
    const std::vector<uint8_t> swapped = WriteObject(*source, kTransferOptionSwapBytes);
    AudioSource* const swappedRead = NewSource();
    EXPECT_EQ(ReadObject<SwappedBinaryReadTransfer>(swapped, *swappedRead), swapped.size());
    EXPECT_EQ(WriteObject(*swappedRead), bytes);

    // The same bytes read through a type tree of the current layout must give an equal source and
    // must not be flagged as legacy data.
    TypeTree tree;
    BuildObjectTypeTree(*source, tree);
    AudioSource* const converted = NewSource();
    ReadObjectConverted(tree, bytes, *converted);
    EXPECT_EQ(WriteObject(*converted), bytes);
    EXPECT_FALSE(converted->NeedsLegacyConversion());
}

TEST_F(AudioSourceTest, Version1VolumeModelBecomesACustomRolloffCurve)
{
    AudioSourceVersion1 stored;
    TypeTree tree;
    BuildTypeTree(stored, tree);
    AudioSource* const source = NewSource();
    ReadObjectConverted(tree, WriteBinary(stored), *source);
    source->CheckConsistency();
    EXPECT_TRUE(source->NeedsLegacyConversion());
    EXPECT_EQ(source->m_RolloffMode, AudioSource::kRolloffCustom);
    EXPECT_TRUE(source->m_Loop);
    EXPECT_FALSE(source->m_PlayOnAwake);
    EXPECT_EQ(source->m_Pitch, 1.5f);
    const AnimationCurve& curve = source->m_RolloffCustomCurve;
    // One key at 0, thirteen whose times double from 0.1 to 0.1 * 4096 = 409.6, and one at 500
    // make fifteen. Key 5 lies at 0.1 * 16 = 1.6; its incoming slope uses the volume at 0.9 * 1.6
    // = 1.44, giving (0.625 - 0.6944) / 0.16, about -0.434.
    ASSERT_EQ(curve.GetKeyCount(), 15);
    EXPECT_EQ(curve.GetKey(0).time, 0.0f);
    EXPECT_EQ(curve.GetKey(0).value, 1.0f);
    float expected = 0.1f;
    for (int i = 1; i <= 13; ++i, expected *= 2.0f)
        EXPECT_FLOAT_EQ(curve.GetKey(i).time, expected) << i;
    EXPECT_FLOAT_EQ(curve.GetKey(13).time, 409.6f);
    EXPECT_EQ(curve.GetKey(14).time, 500.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(14).value, 1.0f / 500.0f);
    // Slopes from the neighbouring volumes: at 1.6, volume 1 / t.
    EXPECT_NEAR(curve.GetKey(5).inSlope, (1.0f / 1.6f - 1.0f / 1.44f) / 0.16f, 1e-4f);
}

TEST_F(AudioSourceTest, Version2CurvesAreKeyedByNormalisedDistance)
{
    AudioSourceVersion2 stored;
    Keyframe key(250.0f, 0.5f);
    // Dividing times by 500 makes the curve 500 times steeper, so the slopes are multiplied: 0.002
    // becomes 1 and -0.004 becomes -2.
    key.inSlope = 0.002f;
    key.outSlope = -0.004f;
    stored.rolloffCustomCurve.AddKey(key);
    // Added second but earlier in time, so it takes index 0 and the key at 250 is checked at index
    // 1.
    stored.rolloffCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
    stored.reverbZoneMixCustomCurve.AddKey(Keyframe(100.0f, 1.0f));
    TypeTree tree;
    BuildTypeTree(stored, tree);
    AudioSource* const source = NewSource();
    ReadObjectConverted(tree, WriteBinary(stored), *source);
    source->CheckConsistency();
    const AnimationCurve& curve = source->m_RolloffCustomCurve;
    ASSERT_EQ(curve.GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(curve.GetKey(1).time, 0.5f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).inSlope, 1.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, -2.0f);
    // The reverb mix keeps its times.
    EXPECT_EQ(source->m_ReverbZoneMixCustomCurve.GetKey(0).time, 100.0f);
}

TEST_F(AudioSourceTest, DistanceModelTables)
{
    AudioManager* const manager = Create<AudioManager>();
    SetManagerInContext(kAudioManager, manager);
    struct RolloffCase
    {
        const char* what;
        int mode;
        float minDistance;
        float maxDistance;
        float rolloffScale;
        float distance;
        float gain;
    };
    // Worked gains: the scaled logarithmic case is 1 / (1 + 2 * (10 - 1)) = 1/19, and the linear
    // one (500 - 250.5) / (500 - 1) = 0.5. Equal minimum and maximum, or a maximum of 0, would
    // divide by zero, so those cases expect full gain.
    const RolloffCase rolloffs[] = {
        {"log: min over distance", AudioSource::kRolloffLogarithmic, 1.0f, 500.0f, 1.0f, 10.0f, 0.1f},
        {"log: inside min is whole", AudioSource::kRolloffLogarithmic, 1.0f, 500.0f, 1.0f, 0.5f, 1.0f},
        {"log: scale stretches past min", AudioSource::kRolloffLogarithmic, 1.0f, 500.0f, 2.0f, 10.0f, 1.0f / 19.0f},
        {"linear: half way", AudioSource::kRolloffLinear, 1.0f, 500.0f, 1.0f, 250.5f, 0.5f},
        {"linear: past max is silent", AudioSource::kRolloffLinear, 1.0f, 500.0f, 1.0f, 600.0f, 0.0f},
        {"linear: min equal to max is whole", AudioSource::kRolloffLinear, 5.0f, 5.0f, 1.0f, 100.0f, 1.0f},
        {"custom: no max distance is whole", AudioSource::kRolloffCustom, 1.0f, 0.0f, 1.0f, 3.0f, 1.0f},
        {"custom: the curve at the normalised distance", AudioSource::kRolloffCustom, 1.0f, 500.0f, 1.0f, 250.0f, 0.5f},
        {"unknown mode is whole", 7, 1.0f, 500.0f, 1.0f, 50.0f, 1.0f},
    };
    for (const RolloffCase& test : rolloffs)
    {
        AudioSource* const source = NewSource();
        source->Reset();
        source->m_RolloffMode = test.mode;
        // CheckConsistency is not called after this, since it would raise a maximum that does not
        // exceed the minimum and the degenerate cases would never reach the function.
        source->m_MinDistance = test.minDistance;
        source->m_MaxDistance = test.maxDistance;
        manager->m_RolloffScale = test.rolloffScale;
        EXPECT_NEAR(source->GetRolloffAttenuation(test.distance), test.gain, 1e-6f) << test.what;
    }

    struct ReverbCase
    {
        float level;
        bool bypass;
        int roomLevel;
    };
    // Room levels are in hundredths of a decibel: a mix of 0.5 gives 2000 * log10(0.5), about
    // -602. The top mix of 1.1 gives 1000, and a bypassed source gets the same floor of -10000 as
    // a mix of 0.
    for (const ReverbCase& test : {ReverbCase{1.1f, false, 1000}, ReverbCase{0.5f, false, -602},
                                   ReverbCase{0.0f, false, -10000}, ReverbCase{1.1f, true, -10000}})
    {
        AudioSource* const source = NewSource();
        source->Reset();
        source->m_ReverbZoneMixCustomCurve.m_Curve[0].value = test.level;
        source->m_BypassReverbZones = test.bypass;
        EXPECT_EQ(AudioSource::ReverbZoneMixToRoomLevel(source->GetReverbZoneMix(40.0f)), test.roomLevel)
            << test.level << (test.bypass ? " bypassed" : "");
    }

    // The curve value is a fraction of 360 degrees. Values outside 0 to 1 are set without
    // CheckConsistency, so GetSpreadDegrees has to limit them itself.
    for (const auto& [value, degrees] : {std::pair{0.5f, 180.0f}, std::pair{-1.0f, 0.0f}, std::pair{2.0f, 360.0f}})
    {
        AudioSource* const source = NewSource();
        source->Reset();
        source->m_SpreadCustomCurve.m_Curve[0].value = value;
        EXPECT_EQ(source->GetSpreadDegrees(100.0f), degrees) << value;
    }

    // A single-key pan level curve holds at every distance.
    AudioSource* const source = NewSource();
    source->Reset();
    source->m_PanLevelCustomCurve.m_Curve[0].value = 0.7f;
    // 10000 is far past the maximum distance of 500 that Reset sets, so the value must hold beyond
    // the curve's range too.
    for (const float distance : {0.0f, 250.0f, 10000.0f})
        EXPECT_EQ(source->GetSpatialBlend(distance), 0.7f) << distance;
    // Leaves the context without this test's manager, so later tests do not pick it up.
    SetManagerInContext(kAudioManager, nullptr);
}
