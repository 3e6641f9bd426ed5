/*
 * Turns calls of Update into a rate, using one lazily created counter for the frame count and
 * deadline and a static field for the result.
 */
#include "Game/NodeGraph/FrameRateCounter.h"

#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Managed/Engine/Core/Time.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace DerozGame
{
float FrameRateCounter::Now()
{
    return s_Clock != nullptr ? s_Clock() : DerozEngine::Time::get_realtimeSinceStartup();
}

void FrameRateCounter::EnsureInstance()
{
    if (instance != nullptr)
        return;
    instance = ManagedNew<FrameRateCounter>();
    // The first deadline lies one interval ahead, so the first rate covers a full interval.
    instance->nextUpdate = Now() + interval;
}

void FrameRateCounter::Update()
{
    EnsureInstance();
    ++instance->frames;
    if (Now() > instance->nextUpdate)
    {
        // The cast truncates. With the default interval of 0.1, 6 counted frames publish 60, so
        // the rate moves in steps of 10.
        framesPerSecond = static_cast<int32_t>(static_cast<float>(instance->frames) / interval);
        instance->frames = 0;
        instance->nextUpdate += interval;
    }
}

void FrameRateCounter::RegisterMembers()
{
    ManagedClassBuilder members(FrameRateCounter::s_Class);
    DEROZ_FIELDS(members, FrameRateCounter, frames, nextUpdate);
    members.StaticField("interval", &FrameRateCounter::interval, TypeOf<float>(), kPublicStaticField);
    members.StaticField("framesPerSecond", &FrameRateCounter::framesPerSecond, TypeOf<int32_t>(), kPublicStaticField);
    members.StaticField("instance", &FrameRateCounter::instance, TypeOf<FrameRateCounter*>(), kPublicStaticField);
}
} // namespace DerozGame
