/*
 * Routes the cloud services' time reads through one atomic pointer, which starts at the system
 * clock and is never null, so the readers need no check.
 */
#include "Runtime/Network/CloudWebService/CloudClock.h"

#include <atomic>
#include <ctime>

#include "Runtime/Core/System/SystemInfo.h"

namespace DerozEngine::CloudWebService
{
namespace
{
int64_t SystemSecondsSince1970()
{
    return static_cast<int64_t>(std::time(nullptr));
}

constexpr CloudClock kSystemClock = {&GetTimeSinceStartup, &SystemSecondsSince1970};
std::atomic<const CloudClock*> gClock{&kSystemClock};
} // namespace

void SetCloudClock(const CloudClock* const clock)
{
    // Only the pointer is stored, not a copy, so an installed clock must outlive its last reader.
    gClock.store(clock != nullptr ? clock : &kSystemClock, std::memory_order_release);
}

double CloudSecondsSinceStartup()
{
    return gClock.load(std::memory_order_acquire)->secondsSinceStartup();
}

int64_t CloudSecondsSince1970()
{
    return gClock.load(std::memory_order_acquire)->secondsSince1970();
}
} // namespace DerozEngine::CloudWebService
