#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

struct ManagedCoreLibrary;

namespace System
{
// The class library's seeded generator (a subtractive generator of 55 terms):
// one seed always gives the same sequence; the seedless constructor takes the
// tick count.
class Random final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    static Random* New(int32_t seed);
    static Random* New();
    void Construct();
    void Construct(int32_t seed);

    // 0 to 2^31 - 2.
    int32_t Next();
    // 0 to maxValue - 1 (0 for 0); a negative bound raises ArgumentException.
    int32_t Next(int32_t maxValue);
    // minValue to maxValue - 1 (minValue when equal); min above max raises
    // ArgumentException.
    int32_t Next(int32_t minValue, int32_t maxValue);
    // [0, 1).
    double NextDouble();
    // Each byte from one step; null raises ArgumentNullException.
    void NextBytes(ArrayOf<uint8_t>* buffer);

private:
    friend struct ::ManagedCoreLibrary;
    int32_t InternalSample();
    double Sample();
    double GetSampleForLargeRange();

    ArrayOf<int32_t>* m_SeedArray;
    int32_t m_Next;
    int32_t m_NextP;
};
} // namespace System
