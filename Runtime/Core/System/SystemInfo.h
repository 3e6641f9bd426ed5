#pragma once

// Number of processor cores the caller may run on (at least 1).
int GetProcessorCount();

// Physical memory of the device in MB, read once; 0 when it cannot be read.
int GetPhysicalMemoryMB();

// Seconds since start-up, from the monotonic clock; any thread. The start is
// taken by InitializeTimeSinceStartup at process start, so that it does not
// depend on which thread asks first; without it, the first call takes it.
double GetTimeSinceStartup();
void InitializeTimeSinceStartup();
