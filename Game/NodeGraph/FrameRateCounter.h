#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozGame
{
// Frames per second in real time for the canvas editor's display: counts
// calls and publishes the rate every interval.
class FrameRateCounter final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    using RealtimeClock = float (*)();

    static void EnsureInstance();
    // Once per frame: counts the frame and publishes when the deadline has
    // passed (the next deadline is the previous one plus the interval, so a
    // long pause publishes on every call until caught up).
    static void Update();
    // The real-time clock read (null: Time.realtimeSinceStartup).
    static void SetClock(RealtimeClock clock) { s_Clock = clock; }

    static inline float interval = 0.1f;
    static inline int32_t framesPerSecond = 0;
    static inline FrameRateCounter* instance = nullptr;

    int32_t frames;
    float nextUpdate;

private:
    static float Now();
    static inline RealtimeClock s_Clock = nullptr;
};
} // namespace DerozGame
