/*
 * Gives a system's state its starting values, stopped and with a restart pending, and advances its
 * cycle clock together with the ages of the queued sub-emissions.
 */
#include "Runtime/Particles/ParticleRuntimeState.h"

#include "Runtime/Particles/Modules/ParticleSystemSettings.h"

ParticleRuntimeState::ParticleRuntimeState()
    : pendingTime(0.0f), delayRemaining(0.0f), playing(false), stopped(true), stopEmitting(false),
      frameCollisionBudget(0), isSubEmitter(false), deferredWork(false), proceduralAllowed(true),
      proceduralBlocked(false), transformDirty(false), paused(false), restartPending(true), pauseTime(0.0),
      stopTime(0.0), loopCount(0), previousPosition(0.0f, 0.0f, 0.0f), systemVelocity(0.0f, 0.0f, 0.0f),
      shapeScale(1.0f, 1.0f, 1.0f), systemScale(1.0f, 1.0f, 1.0f), maxParticleSize(0.0f), time(0.0f),
      subEmitQueue(nullptr), subEmitQueueCount(0), subEmitQueueCapacity(0),
      emissionRecords(MemoryLabel::DynamicArray), emissionState{0.0f, 0.0f}, nextRaycastIndex(0)
{
    // Both matrices start as identity, so they are each other's inverse before the first transform
    // update.
    localToWorld.SetIdentity();
    worldToLocal.SetIdentity();
    localBounds.m_Min = Vector3f(0.0f, 0.0f, 0.0f);
    localBounds.m_Max = Vector3f(0.0f, 0.0f, 0.0f);
    for (FrameSnapshot<SubEmitterRecord>& snapshot : subEmitterSnapshots)
        snapshot = {nullptr, 0};
    forceFieldSnapshot = {nullptr, 0};
    colliderSnapshot = {nullptr, 0};
}

void ParticleRuntimeState::AdvanceTime(const ParticleSystemSettings& settings, const float dt)
{
    time += dt;
    for (int32_t i = 0; i < subEmitQueueCount; ++i)
        subEmitQueue[i].elapsed += dt;

    if (settings.looping)
    {
        // With lengthInSec 5, time 4.9 and dt 0.2, time reaches 5.1, wraps to 0.1 and loopCount
        // goes up by one. A single subtraction brings time back into range only while dt is no
        // longer than the cycle.
        if (time > settings.lengthInSec)
        {
            time -= settings.lengthInSec;
            ++loopCount;
        }
    }
    else if (time > settings.lengthInSec)
    {
        time = settings.lengthInSec;
    }
}
