#pragma once

#include <cstdint>
#include <cstring>

// Per-particle randomness is a pure function of 32-bit seeds: a particle keeps
// one seed and every property adds its own offset to it before seeding a
// fresh generator.
struct Xorshift128
{
    uint32_t x;
    uint32_t y;
    uint32_t z;
    uint32_t w;

    // The words of v(n+1) = v(n) * 1812433253 + 1 started at the seed (mod 2^32).
    void Seed(const uint32_t seed)
    {
        x = seed;
        y = seed * 1812433253u + 1u;
        z = seed * 88293849u + 1812433254u;
        w = seed * 1790253981u + 1900727103u;
    }

    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    float NextFloat() { return ToFloat(Next()); }

    // The low 23 bits times the float just above 2^-23 (bits 0x34000001), so
    // that 0x7FFFFF maps to exactly 1.0: the result lies in [0, 1].
    static float ToFloat(const uint32_t value)
    {
        constexpr uint32_t kScaleBits = 0x34000001u;
        float scale;
        std::memcpy(&scale, &kScaleBits, sizeof(scale));
        return float(value & 0x7FFFFFu) * scale;
    }

    // The interpolation byte of a gradient: bits 15 to 22.
    static uint32_t ToByte(const uint32_t value) { return (value >> 15) & 0xFFu; }
};

// The state every module's constructor stores: a generator seeded with 0.
constexpr Xorshift128 kXorshift128SeedZero = {0u, 1u, 0x6C078966u, 0x714ACB3Fu};

// The first value of a generator seeded with seed + offset (mod 2^32).
inline float ParticleRandom01(const uint32_t seed, const uint32_t offset)
{
    Xorshift128 random;
    random.Seed(seed + offset);
    return random.NextFloat();
}

// The offsets each particle property adds to the particle's seed.
namespace ParticleRandomOffset
{
constexpr uint32_t kRotationSign = uint32_t(-13913692);
constexpr uint32_t kStartSpeed = uint32_t(-1767223837);
constexpr uint32_t kInheritVelocity = 3401255u;
constexpr uint32_t kStartDelay = 0u;
constexpr uint32_t kMeshIndex = uint32_t(-1135456673);
constexpr uint32_t kRotationOverLifetime = 1793934638u;
constexpr uint32_t kRotationBySpeed = uint32_t(-557535583);
constexpr uint32_t kLimitVelocity = 0x13371337u;
constexpr uint32_t kColorOverLifetime = 0x591BC05Cu;
constexpr uint32_t kColorBySpeed = 0x40EB95E4u;
constexpr uint32_t kForce = 0x12460F3Bu;
constexpr uint32_t kSizeOverLifetime = uint32_t(-1926462415);
constexpr uint32_t kSizeBySpeed = uint32_t(-209354897);
constexpr uint32_t kTextureSheetFrame = 326370691u;
constexpr uint32_t kTextureSheetRow = uint32_t(-1353703356);
constexpr uint32_t kVelocityOverLifetime = uint32_t(-520366028);
constexpr uint32_t kSubEmitterStartDelay = 0u;
} // namespace ParticleRandomOffset

// Seeds for generators whose settings leave the seed at 0: 1, 2, 3, ...
// (wrapping); atomic, so systems may be seeded from any thread.
uint32_t NextAutoRandomSeed();
