#include "Runtime/Graphics/Device/GfxDeviceStats.h"

void GfxDeviceStats::SetScreenParams(const int32_t width, const int32_t height, const int32_t firstBytes,
                                     const int32_t singleBytes, const int32_t secondBytes, const int32_t samples)
{
    screenWidth = width;
    screenHeight = height;
    if (firstBytes >= 0)
        firstSampleBytes = firstBytes;
    if (singleBytes >= 0)
        screenBytesPerPixel = singleBytes;
    if (secondBytes >= 0)
        secondSampleBytes = secondBytes;
    if (samples >= 0)
        antiAliasingSamples = samples;

    const int64_t sampleCount = antiAliasingSamples > 1 ? antiAliasingSamples : 1;
    screenMemory = int64_t(screenWidth) * int64_t(screenHeight) *
                   (int64_t(screenBytesPerPixel) + sampleCount * (int64_t(firstSampleBytes) + secondSampleBytes));
}

void GfxDeviceStats::CopyCountersFrom(const GfxDeviceStats& other)
{
    counters = other.counters;
    frameTime = other.frameTime;
    frameWord = other.frameWord;
}
