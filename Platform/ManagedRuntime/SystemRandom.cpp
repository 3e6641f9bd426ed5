/*
 * Generates repeatable pseudo-random numbers with a subtractive generator over a table of 55
 * terms. Construct must run first, as it allocates and mixes the table and sets the two positions
 * that InternalSample advances. Every other draw goes through InternalSample, so mixing the public
 * methods shifts one shared sequence.
 */
#include "Platform/ManagedRuntime/SystemRandom.h"

#include <chrono>
#include <limits>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace System
{
namespace
{
constexpr int32_t kBig = std::numeric_limits<int32_t>::max();
constexpr int32_t kSeed = 161803398;
// Slots 1 to 55 are used; both the seeding loops and the wraps in InternalSample pass over slot 0.
constexpr int kTerms = 56;

int32_t TickCount()
{
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<int32_t>(static_cast<uint32_t>(milliseconds.count()));
}
} // namespace

Random* Random::New(const int32_t seed)
{
    Random* const random = ManagedNew<Random>();
    random->Construct(seed);
    return random;
}

Random* Random::New()
{
    Random* const random = ManagedNew<Random>();
    random->Construct();
    return random;
}

void Random::Construct()
{
    Construct(TickCount());
}

void Random::Construct(const int32_t seed)
{
    m_SeedArray = ArrayOf<int32_t>::From(Array::New(ManagedClassOf<int32_t>(), kTerms));
    int32_t* const terms = m_SeedArray->Data();
    // The minimum has no positive counterpart in 32 bits, so it maps to kBig. A seed and its
    // negative give the same sequence.
    const int32_t subtraction = seed == std::numeric_limits<int32_t>::min() ? kBig : (seed < 0 ? -seed : seed);
    int32_t mj = kSeed - subtraction;
    terms[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; ++i)
    {
        // 21 and 55 share no factor, so i from 1 to 54 reaches each slot from 1 to 54 once,
        // starting 21, 42, 8.
        const int ii = (21 * i) % 55;
        terms[ii] = mk;
        mk = mj - mk;
        if (mk < 0)
            mk += kBig;
        mj = terms[ii];
    }
    for (int round = 1; round < 5; ++round)
    {
        for (int i = 1; i < kTerms; ++i)
        {
            terms[i] -= terms[1 + (i + 30) % 55];
            if (terms[i] < 0)
                terms[i] += kBig;
        }
    }
    m_Next = 0;
    m_NextP = 21;
}

int32_t Random::InternalSample()
{
    int32_t* const terms = m_SeedArray->Data();
    int32_t next = m_Next + 1;
    if (next >= kTerms)
        next = 1;
    int32_t nextP = m_NextP + 1;
    if (nextP >= kTerms)
        nextP = 1;
    // The positions start 21 apart and wrap alike, so the first draw is terms[1] - terms[22]. The
    // result stays below kBig, which keeps Sample below 1.
    int32_t value = terms[next] - terms[nextP];
    if (value == kBig)
        --value;
    if (value < 0)
        value += kBig;
    terms[next] = value;
    m_Next = next;
    m_NextP = nextP;
    return value;
}

double Random::Sample()
{
    return InternalSample() * (1.0 / kBig);
}

double Random::GetSampleForLargeRange()
{
    // Takes two draws, the second choosing the sign. Shifting by kBig - 1 gives 0 to 2 * kBig - 2,
    // so the quotient stays below 1.
    int32_t value = InternalSample();
    if (InternalSample() % 2 == 0)
        value = -value;
    double sample = value;
    sample += kBig - 1;
    return sample / (2.0 * kBig - 1);
}

int32_t Random::Next()
{
    return InternalSample();
}

int32_t Random::Next(const int32_t maxValue)
{
    if (maxValue < 0)
        ThrowArgumentException("'maxValue' must be greater than zero.", "maxValue");
    return static_cast<int32_t>(Sample() * maxValue);
}

int32_t Random::Next(const int32_t minValue, const int32_t maxValue)
{
    if (minValue > maxValue)
        ThrowArgumentException("'minValue' cannot be greater than maxValue.", "minValue");
    // Widened because the span can exceed 32 bits: -2000000000 to 2000000000 is 4000000000, which
    // takes the large-range path.
    const int64_t range = static_cast<int64_t>(maxValue) - minValue;
    if (range <= kBig)
        return static_cast<int32_t>(Sample() * static_cast<double>(range)) + minValue;
    return static_cast<int32_t>(static_cast<int64_t>(GetSampleForLargeRange() * static_cast<double>(range)) + minValue);
}

double Random::NextDouble()
{
    return Sample();
}

void Random::NextBytes(ArrayOf<uint8_t>* const buffer)
{
    if (buffer == nullptr)
        ThrowArgumentNullException("buffer");
    for (int32_t i = 0; i < buffer->Length(); ++i)
        (*buffer)[i] = static_cast<uint8_t>(InternalSample() % 256);
}
} // namespace System
