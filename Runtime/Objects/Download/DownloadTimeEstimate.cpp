/*
 * Estimates the seconds a download still needs by dividing the bytes left by the average rate
 * since its start.
 */
#include "Runtime/Objects/Download/DownloadTimeEstimate.h"

#include <algorithm>

#include "Runtime/Core/System/SystemInfo.h"

double EstimateRemainingDownloadTime(const int32_t receivedBytes, const int32_t expectedTotalBytes,
                                     const double startTime)
{
    return EstimateRemainingDownloadTime(receivedBytes, expectedTotalBytes, startTime, GetTimeSinceStartup());
}

double EstimateRemainingDownloadTime(const int32_t receivedBytes, const int32_t expectedTotalBytes,
                                     const double startTime, const double now)
{
    const int32_t remaining = int32_t(uint32_t(expectedTotalBytes) - uint32_t(receivedBytes));
    // The floor keeps this divisor above zero: 250 of 1000 bytes after 5 s give 50 per second, so
    // 15 s remain.
    const double elapsed = std::max(now - startTime, 0.1);
    const double rate = double(receivedBytes) / elapsed;
    return double(std::max(remaining, 0)) / rate;
}
