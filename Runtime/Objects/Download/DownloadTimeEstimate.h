#pragma once

#include <cstdint>

// Seconds still needed at the rate measured since startTime (seconds on the
// GetTimeSinceStartup clock; at least 0.1 s counts as elapsed). Infinity (or
// NaN with a total of 0) before any byte arrived; 0 once the total is reached.
double EstimateRemainingDownloadTime(int32_t receivedBytes, int32_t expectedTotalBytes, double startTime);
// The same at the given time on that clock.
double EstimateRemainingDownloadTime(int32_t receivedBytes, int32_t expectedTotalBytes, double startTime, double now);
