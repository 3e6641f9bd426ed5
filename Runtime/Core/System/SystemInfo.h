#pragma once

// Number of processor cores (at least 1).
int GetProcessorCount();

// Physical memory of the device in MB, read once; 0 when it cannot be read.
int GetPhysicalMemoryMB();

// Seconds since the first call, from the monotonic clock.
double GetTimeSinceStartup();
