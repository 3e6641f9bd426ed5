#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

struct EmissionState;
struct ParticleSystemSettings;

// What decides a system's emission count; sub-emitter snapshots copy it.
struct EmissionData
{
    static constexpr int kMaxBursts = 4;

    EmissionData();

    // The bursts in use: m_BurstCount bounded by the arrays, whatever was stored.
    int GetBurstCount() const { return m_BurstCount < kMaxBursts ? int(m_BurstCount) : kMaxBursts; }

    // 0: particles per second; anything else: particles per unit the emitter moved.
    int32_t m_Type;
    MinMaxCurve rate;
    // Seconds into the cycle.
    float burstTime[kMaxBursts];
    uint16_t burstMinCount[kMaxBursts];
    uint16_t burstMaxCount[kMaxBursts];
    uint8_t m_BurstCount;
};

// How many particles a system emits per step: a rate over time or distance
// plus up to four bursts per cycle.
class EmissionModule : public ParticleSystemModule
{
public:
    EmissionModule();

    // Seeds the generator with the settings' seed, or an automatic one for 0.
    void Seed(const ParticleSystemSettings& settings);
    Xorshift128& GetRandom() { return random; }
    // The rate at 0 or above, burst times at 0 or above, each burst's maximum
    // at least its minimum, at most four bursts.
    void Validate();

    // Version 2; data of version 1 had one count per burst (the maximum takes
    // the minimum). A stored burst count above 4 reads as 4.
    static const char* GetTypeString() { return "EmissionModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    EmissionData data;
    Xorshift128 random;
};

// The particles of the step from system time t0 to t1 (a wrapped cycle has t1
// < t0) of length dt in a cycle of duration seconds. Returns the total and
// writes the part the rate emits to rateCount; the fraction not emitted stays
// in the state's carry. Draws once per call and once per random burst.
int32_t CountEmission(EmissionState& state, int32_t& rateCount, Xorshift128& random, const EmissionData& data,
                      const Vector3f& emitterVelocity, float t0, float t1, float dt, float duration);
