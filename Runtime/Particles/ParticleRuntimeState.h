#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"

struct ParticleSystemSettings;
struct SubEmitterRecord;
struct WindSample;

// The emission count's state between windows: the time between two
// rate-emitted particles and the fraction of a particle carried over.
struct EmissionState
{
    float interval;
    float carry;
};

// One procedural emission.
struct EmissionRecord
{
    // Cycle time of the emission.
    float time;
    // Seconds since the emission, advanced by every later step.
    float elapsed;
    // Emission carry at the emission.
    float offset;
    // Seconds between two rate-emitted particles.
    float interval;
    int32_t count;
    // The rate-emitted part of count.
    int64_t intervalCount;
};

// A sub-emission a job queued for the main thread.
struct PendingSubEmission
{
    float interval;
    float carry;
    // Parent particle position and velocity, world space.
    Vector3f position;
    Vector3f velocity;
    // 0 birth, 1 collision, 2 death.
    int32_t kind;
    int32_t slot;
    int32_t count;
    int32_t rateCount;
    float dt;
    float time;
    // Seconds since the trigger; grows with the owner's time.
    float elapsed;
};

// A collision plane of the frame, in simulation space.
struct ColliderPlane
{
    Vector3f normal;
    float distance;
};

template <class T>
struct FrameSnapshot
{
    T* data;
    int32_t count;
};

// The unserialized state of one particle system.
struct ParticleRuntimeState
{
    ParticleRuntimeState();

    // Adds dt to the cycle time and to every pending sub-emission; a looping
    // cycle past lengthInSec (strictly) wraps once and counts a loop, a
    // non-looping one stops at lengthInSec.
    void AdvanceTime(const ParticleSystemSettings& settings, float dt);

    // Scaled time accumulated and not yet stepped.
    float pendingTime;
    float delayRemaining;
    bool playing;
    // Set by a stop, deactivation, the end of a non-looping cycle and at
    // construction; the next play restarts the cycle.
    bool stopped;
    bool stopEmitting;
    int64_t frameCollisionBudget;
    bool isSubEmitter;
    // The frame runs as a job: sub-emissions are queued.
    bool deferredWork;
    bool proceduralAllowed;
    // Particles were written by a script, or the system was just loaded.
    bool proceduralBlocked;
    bool transformDirty;
    bool paused;
    // The next frame takes the current position as the previous one and
    // re-evaluates the start delay.
    bool restartPending;
    // Time manager times; pauseTime 0 means not paused.
    double pauseTime;
    double stopTime;
    int32_t loopCount;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f previousPosition;
    Vector3f systemVelocity;
    Vector3f shapeScale;
    Vector3f systemScale;
    // Bounds of the particles in simulation space.
    MinMaxAABB localBounds;
    // Largest size a script wrote.
    float maxParticleSize;
    // Seconds within the current cycle, 0 to lengthInSec.
    float time;
    // Birth, collision and death sub-emitters of the frame.
    FrameSnapshot<SubEmitterRecord> subEmitterSnapshots[3];
    FrameSnapshot<WindSample> forceFieldSnapshot;
    FrameSnapshot<ColliderPlane> colliderSnapshot;
    PendingSubEmission* subEmitQueue;
    int32_t subEmitQueueCount;
    int32_t subEmitQueueCapacity;
    dynamic_array<EmissionRecord> emissionRecords;
    EmissionState emissionState;
    // Persists across frames: where the collision budget continues.
    uint64_t nextRaycastIndex;
};
