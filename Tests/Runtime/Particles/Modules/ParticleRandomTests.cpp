/*
 * Checks the xorshift generator against literal values and against a one-step form written out
 * here. SingleStepRandom01 computes the first output for a seed without building the four-word
 * state, and ParticleRandom01(seed, offset) must equal it at seed + offset. The literals pin the
 * seeding and the conversions to float and byte.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Particles/Modules/ParticleRandom.h"

namespace
{
// The single-step form the emission code states for a seed: one generator
// step folded into two words.
float SingleStepRandom01(const uint32_t seed)
{
    const uint32_t x = seed;
    // Seeding collapsed to the last state word: for seed 0 the product vanishes and leaves
    // 0x714ACB3F, the value expected of random.w below.
    const uint32_t w = x * 0x6AB51B9Du + 0x714ACB3Fu;
    const uint32_t t = x ^ (x << 11);
    // w >> 19 has at most 13 bits, so masking before or after that xor gives the same 23-bit
    // result.
    const uint32_t v = ((w ^ t ^ (t >> 8)) & 0x7FFFFFu) ^ (w >> 19);
    // Read as an IEEE float this is 2^-23 * (1 + 2^-23), just enough above 2^-23 for 0x7FFFFF to
    // round to exactly 1.
    constexpr uint32_t kScaleBits = 0x34000001u;
    float scale;
    std::memcpy(&scale, &kScaleBits, sizeof(scale));
    return float(v) * scale;
}
} // namespace

TEST(ParticleRandomTests, SeedZeroStateAndFirstValue)
{
    Xorshift128 random;
    random.Seed(0);
    EXPECT_EQ(random.x, kXorshift128SeedZero.x);
    EXPECT_EQ(random.y, kXorshift128SeedZero.y);
    EXPECT_EQ(random.z, 0x6C078966u);
    EXPECT_EQ(random.w, 0x714ACB3Fu);

    EXPECT_EQ(random.Next() & 0x7FFFFFu, 0x4AC516u);
    EXPECT_FLOAT_EQ(ParticleRandom01(0, 0), 0.5841396f);
    EXPECT_EQ(ParticleRandom01(0, 0), ParticleRandom01(0, 0));
}

TEST(ParticleRandomTests, LargestRawValueIsExactlyOne)
{
    EXPECT_EQ(Xorshift128::ToFloat(0x7FFFFFu), 1.0f);
    // The top nine bits are dropped, so a value with only those set gives 0.
    EXPECT_EQ(Xorshift128::ToFloat(0xFF800000u), 0.0f);
    EXPECT_EQ(Xorshift128::ToByte(0x7F8000u), 0xFFu);
}

TEST(ParticleRandomTests, GeneratorMatchesTheSingleStepFormForEveryOffset)
{
    const uint32_t offsets[] = {
        ParticleRandomOffset::kRotationSign,
        ParticleRandomOffset::kStartSpeed,
        ParticleRandomOffset::kInheritVelocity,
        ParticleRandomOffset::kStartDelay,
        ParticleRandomOffset::kMeshIndex,
        ParticleRandomOffset::kRotationOverLifetime,
        ParticleRandomOffset::kRotationBySpeed,
        ParticleRandomOffset::kLimitVelocity,
        ParticleRandomOffset::kColorOverLifetime,
        ParticleRandomOffset::kColorBySpeed,
        ParticleRandomOffset::kForce,
        ParticleRandomOffset::kSizeOverLifetime,
        ParticleRandomOffset::kSizeBySpeed,
        ParticleRandomOffset::kTextureSheetFrame,
        ParticleRandomOffset::kTextureSheetRow,
        ParticleRandomOffset::kVelocityOverLifetime,
        ParticleRandomOffset::kSubEmitterStartDelay,
    };
    int mismatches = 0;
    for (const uint32_t offset : offsets)
    {
        // Spread over the whole seed range, the top bits included.
        for (uint32_t i = 0; i < 200000; ++i)
        {
            // 200000 steps of 21475 come to just over 2^32, so the last two seeds wrap round to
            // small values.
            const uint32_t seed = i * 21475u + (i >> 3);
            if (ParticleRandom01(seed, offset) != SingleStepRandom01(seed + offset))
                ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(ParticleRandomOffset::kStartSpeed, 0x96AA4DE3u);
    EXPECT_EQ(ParticleRandomOffset::kInheritVelocity, 0x0033E627u);
}

TEST(ParticleRandomTests, AutomaticSeedsAreConsecutive)
{
    const uint32_t first = NextAutoRandomSeed();
    EXPECT_EQ(NextAutoRandomSeed(), first + 1u);
}
