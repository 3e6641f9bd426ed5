/*
 * Checks how CountEmission turns a rate and a list of bursts into whole particles per step, and
 * how EmissionModule seeds, validates and stores that data. A call looks at the window from t0 to
 * t1, draws from the caller's generator, keeps the unspent fraction of a particle in the state's
 * carry for the next step, and reports the rate's share through rateCount apart from the bursts.
 * The later tests use the module itself: Validate repairs values set directly, reading limits the
 * stored burst count, and version 1 data is converted through a type tree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ParticleModuleTestSupport.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/ParticleRuntimeState.h"

namespace
{
// The rate is zero, so what CountEmission returns comes from the burst in slot 0 alone. Equal
// minimum and maximum counts give a fixed burst size.
EmissionData OneBurst(const float time, const uint16_t minCount, const uint16_t maxCount)
{
    EmissionData data;
    data.rate.scalar = 0.0f;
    data.m_BurstCount = 1;
    data.burstTime[0] = time;
    data.burstMinCount[0] = minCount;
    data.burstMaxCount[0] = maxCount;
    return data;
}

// The stored layout of version 1: one count per burst.
struct EmissionModuleVersion1
{
    bool enabled = true;
    int32_t m_Type = 0;
    MinMaxCurve rate;
    uint16_t counts[4] = {5, 6, 7, 8};
    float times[4] = {0.5f, 1.0f, 1.5f, 2.0f};
    uint8_t m_BurstCount = 2;

    static const char* GetTypeString() { return "EmissionModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(rate, "rate");
        const char* const countNames[4] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        const char* const timeNames[4] = {"time0", "time1", "time2", "time3"};
        // All counts come before all times: the order of these calls is the order of the bytes.
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(counts[i], countNames[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(times[i], timeNames[i]);
        transfer.Transfer(m_BurstCount, "m_BurstCount");
        transfer.Align();
    }
};
} // namespace

// 10 per second over steps of 0.016 s is 0.16 particles per step, so a step emits none or one and
// the rest waits in the carry. After 1000 steps, 16 s, the sum must be about 160; without the
// carry each step would round down to none.
TEST(EmissionModuleTests, RateOverTimeTracksTheRateWithACarryBelowOne)
{
    ParticleSystemSettings settings;
    ParticleRuntimeState state;
    EmissionData data;
    data.rate.scalar = 10.0f;
    Xorshift128 random = kXorshift128SeedZero;

    int32_t total = 0;
    for (int step = 0; step < 1000; ++step)
    {
        // Read before AdvanceTime moves state.time and wraps it at the cycle's end; the two times
        // are the window of this step.
        const float t0 = state.time;
        state.AdvanceTime(settings, 0.016f);
        // Starts at -1, so a call that leaves it unwritten fails the comparison below.
        int32_t rateCount = -1;
        const int32_t count = CountEmission(state.emissionState, rateCount, random, data, Vector3f(0.0f, 0.0f, 0.0f),
                                            t0, state.time, 0.016f, settings.lengthInSec);
        ASSERT_TRUE(count == 0 || count == 1) << "step " << step;
        EXPECT_EQ(rateCount, count);
        ASSERT_GE(state.emissionState.carry, 0.0f);
        ASSERT_LT(state.emissionState.carry, 1.0f);
        total += count;
    }
    EXPECT_GT(state.loopCount, 0);
    EXPECT_NEAR(total, 160, 1);
    // The interval is the spacing of particles in steps: 1 / 0.16 = 6.25.
    EXPECT_NEAR(state.emissionState.interval, 6.25f, 0.01f);
}

// A burst fires when its time lies in the half-open window from t0 up to t1. A wrapping step
// covers t0 to the cycle's end plus the start up to t1, so 0.99 to 0.006 catches a burst at 0.
// Neighbouring windows share an edge but only the later one holds it, so a burst on the edge
// neither fires twice nor gets lost.
TEST(EmissionModuleTests, BurstWindows)
{
    // Cycle of 1 s; a step wraps when t1 < t0.
    struct Case
    {
        float t0, t1, burstTime;
        bool fires;
    };
    const Case cases[] = {
        {0.0f, 0.016f, 0.0f, true},     // first step of the cycle
        {0.016f, 0.032f, 0.0f, false},  //
        {0.99f, 0.006f, 0.0f, true},    // wrapping step
        {0.4f, 0.5f, 0.5f, false},      // the window's end is open
        {0.5f, 0.6f, 0.5f, true},       //
        {0.9f, 1.0f, 1.0f, false},      // a step ending at the cycle length
        {1.0f, 0.1f, 1.0f, true},       // the wrapping step after it
        {0.95f, 0.05f, 1.0f, true},     //
        {0.95f, 0.05f, 1.00005f, true}, // within the tolerance past the end
        {0.95f, 0.05f, 1.0002f, false}, //
    };
    for (const Case& c : cases)
    {
        const EmissionData data = OneBurst(c.burstTime, 7, 7);
        EmissionState state{0.0f, 0.0f};
        Xorshift128 random = kXorshift128SeedZero;
        int32_t rateCount = -1;
        const int32_t count =
            CountEmission(state, rateCount, random, data, Vector3f(0.0f, 0.0f, 0.0f), c.t0, c.t1, 0.016f, 1.0f);
        EXPECT_EQ(count, c.fires ? 7 : 0) << c.t0 << ".." << c.t1 << " burst at " << c.burstTime;
        // rateCount leaves bursts out: 7 particles from a burst still report 0 here.
        EXPECT_EQ(rateCount, 0);
    }
}

// The maximum is exclusive: 10 and 20 give 10 to 19. Reversed limits count down from the first
// value, so 20 and 10 give 20 down to 11, and equal limits give that one count.
TEST(EmissionModuleTests, RandomBurstCountsNeverReachTheUpperEnd)
{
    struct Case
    {
        uint16_t minCount, maxCount;
        int32_t lowest, highest;
    };
    const Case cases[] = {{10, 20, 10, 19}, {20, 10, 11, 20}, {12, 12, 12, 12}};
    for (const Case& c : cases)
    {
        const EmissionData data = OneBurst(0.0f, c.minCount, c.maxCount);
        Xorshift128 random = kXorshift128SeedZero;
        random.Seed(99);
        int32_t lowest = std::numeric_limits<int32_t>::max();
        int32_t highest = std::numeric_limits<int32_t>::min();
        for (int draw = 0; draw < 10000; ++draw)
        {
            EmissionState state{0.0f, 0.0f};
            int32_t rateCount = 0;
            const int32_t count =
                CountEmission(state, rateCount, random, data, Vector3f(0.0f, 0.0f, 0.0f), 0.0f, 0.1f, 0.1f, 1.0f);
            lowest = count < lowest ? count : lowest;
            highest = count > highest ? count : highest;
        }
        EXPECT_EQ(lowest, c.lowest) << c.minCount << "/" << c.maxCount;
        EXPECT_EQ(highest, c.highest) << c.minCount << "/" << c.maxCount;
    }

    // One draw per call plus one per random burst.
    const EmissionData data = OneBurst(0.0f, 10, 20);
    // Starts from the same state as expected below, so two Next calls must bring both to the same
    // w. An extra or missing draw would shift the random values that follow.
    Xorshift128 random = kXorshift128SeedZero;
    EmissionState state{0.0f, 0.0f};
    int32_t rateCount = 0;
    CountEmission(state, rateCount, random, data, Vector3f(0.0f, 0.0f, 0.0f), 0.0f, 0.1f, 0.1f, 1.0f);
    Xorshift128 expected = kXorshift128SeedZero;
    expected.Next();
    expected.Next();
    EXPECT_EQ(random.w, expected.w);
}

TEST(EmissionModuleTests, RateOverDistanceAndSmallCounts)
{
    EmissionData data;
    data.m_Type = 1;
    data.rate.scalar = 5.0f;
    // Bursts do not fire in distance mode.
    data.m_BurstCount = 1;
    data.burstTime[0] = 0.0f;
    Xorshift128 random = kXorshift128SeedZero;

    EmissionState state{0.0f, 0.0f};
    int32_t rateCount = -1;
    EXPECT_EQ(CountEmission(state, rateCount, random, data, Vector3f(0.0f, 0.0f, 0.0f), 0.0f, 0.5f, 0.5f, 5.0f), 0);
    EXPECT_EQ(state.interval, 1.0f);
    EXPECT_EQ(state.carry, 0.0f);

    // 4 units per second for 0.5 s: 2 units at 5 per unit.
    state.carry = 0.25f;
    EXPECT_EQ(CountEmission(state, rateCount, random, data, Vector3f(0.0f, 4.0f, 0.0f), 0.0f, 0.5f, 0.5f, 5.0f), 10);
    EXPECT_EQ(rateCount, 10);
    // 10 plus the carried 0.25 emits 10 whole particles and hands the 0.25 on.
    EXPECT_EQ(state.carry, 0.25f);
    EXPECT_FLOAT_EQ(state.interval, 0.1f);

    // Below 1e-4 particles the interval is 1; negative rates emit nothing.
    data.m_Type = 0;
    data.m_BurstCount = 0;
    // 0.001 * 0.05 = 5e-5 particles is below the limit; -20 * 0.05 = -1 could drive the carry
    // below zero if it were simply added.
    for (const float rate : {1e-3f, -20.0f})
    {
        data.rate.scalar = rate;
        state = EmissionState{0.5f, 0.0f};
        EXPECT_EQ(CountEmission(state, rateCount, random, data, Vector3f(0.0f, 0.0f, 0.0f), 0.0f, 0.05f, 0.05f, 5.0f),
                  0);
        EXPECT_EQ(state.interval, 1.0f);
        EXPECT_GE(state.carry, 0.0f);
    }

    // An absurd rate stays a representable count.
    data.rate.scalar = 3.0e38f;
    state = EmissionState{0.0f, 0.0f};
    // 3e38 does not fit an int32_t, and C++ leaves such a float conversion undefined, so the count
    // has to stop at 2^30; nothing is carried over.
    const int32_t huge =
        CountEmission(state, rateCount, random, data, Vector3f(0.0f, 0.0f, 0.0f), 0.0f, 1.0f, 1.0f, 5.0f);
    EXPECT_EQ(huge, 1 << 30);
    EXPECT_EQ(state.carry, 0.0f);
}

TEST(EmissionModuleTests, SeedAndValidate)
{
    EmissionModule module;
    EXPECT_TRUE(module.enabled);
    EXPECT_EQ(module.random.w, kXorshift128SeedZero.w);
    ParticleSystemSettings settings;
    settings.randomSeed = 5;
    module.Seed(settings);
    Xorshift128 expected;
    expected.Seed(5);
    EXPECT_EQ(module.random.z, expected.z);
    EXPECT_EQ(&module.GetRandom(), &module.random);

    // NaN compares false with everything, so a plain range comparison can let it through; Validate
    // has to turn it into 0.
    module.data.rate.scalar = std::numeric_limits<float>::quiet_NaN();
    module.data.m_BurstCount = 255;
    module.data.burstTime[0] = -1.0f;
    module.data.burstTime[1] = std::numeric_limits<float>::quiet_NaN();
    module.data.burstTime[2] = 2.0f;
    module.data.burstMinCount[3] = 40;
    module.data.burstMaxCount[3] = 10;
    module.Validate();
    EXPECT_EQ(module.data.rate.scalar, 0.0f);
    EXPECT_TRUE(module.data.rate.isOptimized);
    EXPECT_EQ(module.data.m_BurstCount, 4);
    EXPECT_EQ(module.data.burstTime[0], 0.0f);
    EXPECT_EQ(module.data.burstTime[1], 0.0f);
    EXPECT_EQ(module.data.burstTime[2], 2.0f);
    // The maximum is raised to the minimum, 10 to 40, rather than the two being swapped.
    EXPECT_EQ(module.data.burstMaxCount[3], 40);
}

TEST(EmissionModuleTests, StoredFormAndOldData)
{
    EmissionModule module;
    int version = 0;
    const std::vector<std::string> expected = {
        "bool enabled", "int m_Type",     "MinMaxCurve rate", "UInt16 cnt0",       "UInt16 cnt1",    "UInt16 cnt2",
        "UInt16 cnt3",  "UInt16 cntmax0", "UInt16 cntmax1",   "UInt16 cntmax2",    "UInt16 cntmax3", "float time0",
        "float time1",  "float time2",    "float time3",      "UInt8 m_BurstCount"};
    EXPECT_EQ(ModuleFieldNames(module, &version), expected);
    EXPECT_EQ(version, 2);

    module.enabled = false;
    module.data.m_Type = 1;
    module.data.rate.scalar = 3.5f;
    module.data.m_BurstCount = 3;
    module.data.burstTime[2] = 1.25f;
    module.data.burstMinCount[1] = 9;
    module.data.burstMaxCount[1] = 900;
    ExpectModuleRoundTrip(module);

    // A stored burst count past the four bursts reads as 4.
    module.data.m_BurstCount = 255;
    // Without the limit on reading, a loop over 255 bursts would run far past the four slots.
    const std::vector<uint8_t> bytes = WriteBinary(module);
    EmissionModule read;
    ReadBinary<BinaryReadTransfer>(bytes, read);
    EXPECT_EQ(read.data.m_BurstCount, 4);
    EXPECT_EQ(read.data.burstMaxCount[1], 900);
    EmissionState state{0.0f, 0.0f};
    int32_t rateCount = 0;
    // Back to rate over time, since bursts are skipped in distance mode and the call below would
    // not reach them.
    read.data.m_Type = 0;
    EXPECT_GE(
        CountEmission(state, rateCount, read.random, read.data, Vector3f(0.0f, 0.0f, 0.0f), 0.0f, 2.0f, 2.0f, 5.0f), 0);

    // Version 1 had one count per burst: the maximum takes it too.
    EmissionModuleVersion1 old;
    TypeTree oldTree;
    BuildTypeTree(old, oldTree);
    EmissionModule converted;
    ReadConverted(oldTree, WriteBinary(old), converted);
    EXPECT_EQ(converted.data.m_BurstCount, 2);
    // Slot 3 is converted too, although only two bursts are in use.
    EXPECT_EQ(converted.data.burstTime[3], 2.0f);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(converted.data.burstMinCount[i], old.counts[i]);
        EXPECT_EQ(converted.data.burstMaxCount[i], old.counts[i]);
    }
}
