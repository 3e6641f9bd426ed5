#pragma once

#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"

class ParticleSystem;
struct PendingSubEmission;

// A frame's copy of one sub-emitter's emission settings, so that the parent's
// job counts emissions without touching the sub-emitter. Lives from
// PrepareFrame to FinishFrame.
struct SubEmitterRecord
{
    EmissionData emission;
    Xorshift128 random;
    // Birth sub-emitters only: start delay at time 0 with the sub-emitter's
    // seed, cycle length (FLT_MAX when looping) and "startLifetime" scalar.
    float startDelay;
    float cycleLength;
    float startLifetime;
    // The sub-emitter and how it emits a request at once (frames that are not
    // deferred); emit is null where no component stands behind the record.
    ParticleSystem* system;
    void (*emit)(ParticleSystem& system, const PendingSubEmission& request);
};
