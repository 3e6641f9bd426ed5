#pragma once

// Number of processor cores (at least 1).
int GetProcessorCount();

// Seconds since the first call, from the monotonic clock.
double GetTimeSinceStartup();
