#include "Runtime/Core/System/SystemInfo.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <sched.h>
#include <unistd.h>

// The processors the caller may run on: a process confined to fewer
// processors than are online starts no more threads than it can run.
int GetProcessorCount()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0)
    {
        const int count = CPU_COUNT(&allowed);
        if (count >= 1)
            return count;
    }
    const long count = sysconf(_SC_NPROCESSORS_ONLN);
    return count < 1 ? 1 : static_cast<int>(count);
}

int GetPhysicalMemoryMB()
{
    static const int memoryMB = []
    {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        if (pages <= 0 || pageSize <= 0)
            return 0;
        return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
    }();
    return memoryMB;
}

namespace
{
// Nanoseconds of the monotonic clock at start-up; -1 until taken.
std::atomic<int64_t> gStartupNanoseconds{-1};

int64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}
} // namespace

void InitializeTimeSinceStartup()
{
    int64_t unset = -1;
    gStartupNanoseconds.compare_exchange_strong(unset, MonotonicNanoseconds(), std::memory_order_relaxed);
}

double GetTimeSinceStartup()
{
    if (gStartupNanoseconds.load(std::memory_order_relaxed) < 0)
        InitializeTimeSinceStartup();
    return static_cast<double>(MonotonicNanoseconds() - gStartupNanoseconds.load(std::memory_order_relaxed)) * 1e-9;
}
