/*
 * Works out how many particles a system emits in a step, from a rate over time or distance plus
 * timed bursts. EmissionModule holds the settings and the generator, while CountEmission does the
 * counting on whatever data, state and generator it is given. The fraction of a particle left over
 * from one step is kept in EmissionState and added to the next, so steps must be counted in order,
 * each once. Validate and Transfer bound the burst count to the arrays.
 */
#include "Runtime/Particles/Modules/EmissionModule.h"

#include <cmath>
#include <type_traits>

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/ParticleRuntimeState.h"

namespace
{
constexpr uint16_t kDefaultBurstCount = 30;
// Bursts at the end of a wrapping cycle count up to this far past its length.
constexpr float kBurstEndTolerance = 1e-4f;
// A step emits at most this many particles from its rate (2^30, exact as a
// float): counts from absurd rates or speeds stay representable.
constexpr float kMaxRateCountPerStep = 1073741824.0f;

float NonNegativeRate(const MinMaxCurve& rate, const float x, const float random)
{
    // The comparison is false for a value that is not a number, so that also becomes 0.
    const float value = rate.Evaluate(x, random);
    return value > 0.0f ? value : 0.0f;
}

// Particles of burst i; a random count draws once. The maximum itself is
// never produced when it lies above the minimum.
int32_t DrawBurstCount(const EmissionData& data, const int i, Xorshift128& random)
{
    const uint32_t low = data.burstMinCount[i];
    const uint32_t high = data.burstMaxCount[i];
    // Bounds 10 and 15 give 10 to 14, and reversed bounds 15 and 10 give 11 to 15. Equal bounds
    // are kept apart because the modulus would be 0; they also leave the generator untouched.
    if (low < high)
        return int32_t(low + random.Next() % (high - low));
    if (low > high)
        return int32_t(low - random.Next() % (low - high));
    return int32_t(low);
}

int32_t CountBurstsInWindow(const EmissionData& data, const float from, const float to, Xorshift128& random)
{
    int32_t count = 0;
    const int bursts = data.GetBurstCount();
    for (int i = 0; i < bursts; ++i)
    {
        const float time = data.burstTime[i];
        // The window is half open: with steps 0 to 0.5 and 0.5 to 1, a burst at 0.5 fires only in
        // the second.
        if (time >= from && time < to)
            count += DrawBurstCount(data, i, random);
    }
    return count;
}
} // namespace

EmissionData::EmissionData() : m_Type(0), m_BurstCount(0)
{
    // Fills the slots beyond the burst count too, since Transfer passes all of them.
    for (int i = 0; i < kMaxBursts; ++i)
    {
        burstTime[i] = 0.0f;
        burstMinCount[i] = kDefaultBurstCount;
        burstMaxCount[i] = kDefaultBurstCount;
    }
}

EmissionModule::EmissionModule() : ParticleSystemModule(true), random(kXorshift128SeedZero)
{
}

void EmissionModule::Seed(const ParticleSystemSettings& settings)
{
    random.Seed(settings.randomSeed != 0 ? settings.randomSeed : NextAutoRandomSeed());
}

void EmissionModule::Validate()
{
    MinMaxCurve& rate = data.rate;
    rate.scalar = rate.scalar > 0.0f ? rate.scalar : 0.0f;
    rate.isOptimized = rate.BuildOptimizedCurves();

    // Bounded first because it limits the loop below; slots past the count are left as they are.
    data.m_BurstCount = uint8_t(data.GetBurstCount());
    for (int i = 0; i < data.m_BurstCount; ++i)
    {
        // Written as a negation so that a time that is not a number also becomes 0.
        if (!(data.burstTime[i] > 0.0f))
            data.burstTime[i] = 0.0f;
        // The maximum gives way, not the minimum: 30 and 10 become 30 and 30, a fixed burst of 30.
        if (data.burstMaxCount[i] < data.burstMinCount[i])
            data.burstMaxCount[i] = data.burstMinCount[i];
    }
}

template <class TransferFunction>
void EmissionModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferModuleHead(transfer);

    static const char* const kMinCountNames[EmissionData::kMaxBursts] = {"cnt0", "cnt1", "cnt2", "cnt3"};
    static const char* const kMaxCountNames[EmissionData::kMaxBursts] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
    static const char* const kTimeNames[EmissionData::kMaxBursts] = {"time0", "time1", "time2", "time3"};

    transfer.Transfer(data.m_Type, "m_Type");
    transfer.Transfer(data.rate, "rate");
    for (int i = 0; i < EmissionData::kMaxBursts; ++i)
        transfer.Transfer(data.burstMinCount[i], kMinCountNames[i]);
    for (int i = 0; i < EmissionData::kMaxBursts; ++i)
        transfer.Transfer(data.burstMaxCount[i], kMaxCountNames[i]);
    for (int i = 0; i < EmissionData::kMaxBursts; ++i)
        transfer.Transfer(data.burstTime[i], kTimeNames[i]);
    transfer.Transfer(data.m_BurstCount, "m_BurstCount");
    transfer.Align();

    if (transfer.IsReading())
        data.m_BurstCount = uint8_t(data.GetBurstCount());
    // Resolved at compile time, so the other transfer types need no IsStoredVersionAtMost. It runs
    // after the minimums are read, and equal bounds make DrawBurstCount return exactly the stored
    // count.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            for (int i = 0; i < EmissionData::kMaxBursts; ++i)
                data.burstMaxCount[i] = data.burstMinCount[i];
        }
    }
}

template void EmissionModule::Transfer(BinaryWriteTransfer& transfer);
template void EmissionModule::Transfer(BinaryReadTransfer& transfer);
template void EmissionModule::Transfer(SwappedBinaryReadTransfer& transfer);
template void EmissionModule::Transfer(PPtrRemapTransfer& transfer);
template void EmissionModule::Transfer(TypeTreeBuildTransfer& transfer);
template void EmissionModule::Transfer(TypeTreeReadTransfer& transfer);

int32_t CountEmission(EmissionState& state, int32_t& rateCount, Xorshift128& random, const EmissionData& data,
                      const Vector3f& emitterVelocity, const float t0, const float t1, const float dt,
                      const float duration)
{
    // Drawn even when the rate or mode has no use for it, so the draws that follow for bursts do
    // not shift with the kind of rate.
    const float r = Xorshift128::ToFloat(random.Next());

    const bool overTime = data.m_Type == 0;
    // Time before 0 emits nothing: a step from -0.2 to 0.1 counts as 0.1 seconds.
    const float a = t0 > 0.0f ? t0 : 0.0f;
    const float b = t1 > 0.0f ? t1 : 0.0f;
    const bool wrapped = overTime && b < a;
    // A wrapped step adds the new cycle's start to the old cycle's end. With duration 5, a step
    // from 4.9 to 0.1 at a constant rate of 10 gives 0.1 * 10 + 0.1 * 10 = 2. By distance, rate 2
    // at speed 3 for 0.5 seconds gives 3.
    float n;
    if (!overTime)
        n = NonNegativeRate(data.rate, t1 / duration, r) * dt * Magnitude(emitterVelocity);
    else if (!wrapped)
        n = (b - a) * NonNegativeRate(data.rate, b / duration, r);
    else
        n = b * NonNegativeRate(data.rate, b / duration, r) + (duration - a) * NonNegativeRate(data.rate, 1.0f, r);

    state.interval = n < 1e-4f ? 1.0f : 1.0f / n;

    // At 0.4 per step the sums run 0.4, 0.8, 1.2: the third step emits one particle and carries
    // 0.2.
    const float sum = n + state.carry;
    int32_t whole;
    // The limits keep the cast to int32_t in range. A sum between -1 and 0 truncates to 0 and
    // stays in the carry.
    if (sum > -1.0f && sum < kMaxRateCountPerStep)
    {
        whole = int32_t(sum);
        state.carry = sum - float(whole);
    }
    else
    {
        // Not a number, or a count no step can hold: nothing is carried.
        whole = sum >= kMaxRateCountPerStep ? int32_t(kMaxRateCountPerStep) : 0;
        state.carry = 0.0f;
    }
    rateCount = whole;

    int32_t total = whole;
    if (!overTime)
        return total;
    // The two windows cannot overlap because b < a. The tolerance lets a burst placed exactly at
    // the cycle's end fire, which the half open window would otherwise leave out.
    if (wrapped)
    {
        total += CountBurstsInWindow(data, 0.0f, b, random);
        total += CountBurstsInWindow(data, a, duration + kBurstEndTolerance, random);
    }
    else
    {
        total += CountBurstsInWindow(data, a, b, random);
    }
    return total;
}
