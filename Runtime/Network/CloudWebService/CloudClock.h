#pragma once

#include <cstdint>

namespace DerozEngine::CloudWebService
{
// The one clock of the cloud services: the flush timer, retries and pacing
// read the seconds since start-up, block ids and archive expiry the seconds
// since 1970. Tests install their own before any service starts.
struct CloudClock
{
    double (*secondsSinceStartup)();
    int64_t (*secondsSince1970)();
};

// Null restores the system clock.
void SetCloudClock(const CloudClock* clock);
double CloudSecondsSinceStartup();
int64_t CloudSecondsSince1970();
} // namespace DerozEngine::CloudWebService
