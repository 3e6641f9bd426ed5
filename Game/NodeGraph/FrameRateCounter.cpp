#include "Game/NodeGraph/FrameRateCounter.h"

#include "Managed/Engine/Core/Time.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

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
    instance->nextUpdate = Now() + interval;
}

void FrameRateCounter::Update()
{
    EnsureInstance();
    ++instance->frames;
    if (Now() > instance->nextUpdate)
    {
        framesPerSecond = static_cast<int32_t>(static_cast<float>(instance->frames) / interval);
        instance->frames = 0;
        instance->nextUpdate += interval;
    }
}
} // namespace DerozGame
