#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct EmissionState;
struct ParticleRuntimeState;
struct ParticleSystemSettings;
struct SubEmitterRecord;
struct Vector3f;

// The systems this one spawns particles into: two slots for each trigger
// kind, as instance identifiers of ParticleSystem components (0 = empty).
// The owning system resolves them into sub-emitter records for each frame.
class SubModule : public ParticleSystemModule
{
public:
    enum Kind : int32_t
    {
        kBirth = 0,
        kCollision = 1,
        kDeath = 2,
        kKindCount = 3,
    };
    static constexpr int kSlotsPerKind = 2;

    SubModule() : ParticleSystemModule(false), subEmitters{} {}

    // The birth pass over particles [first, end) of one step of dt seconds:
    // each birth record emits from every particle whose age, less the
    // record's start delay, lies within the record's cycle.
    void UpdateBirth(const ParticleSystemSettings& settings, ParticleRuntimeState& state, ParticleBuffer& particles,
                     size_t first, size_t end, float dt) const;

    // Six "PPtr<ParticleSystem>" fields: birth, birth 1, collision,
    // collision 1, death, death 1.
    static const char* GetTypeString() { return "SubModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int32_t subEmitters[kKindCount][kSlotsPerKind];
};

// World position and world velocity (velocity + animated velocity) of one
// particle.
void GetParticleWorldState(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                           const ParticleBuffer& particles, size_t index, Vector3f& position, Vector3f& velocity);

// Counts what the record's sub-emitter emits for particle index over the
// window (max(time - dt, 0), time] of a cycle of duration seconds, with the
// given emission state. A deferred frame queues the request; otherwise the
// record's system emits at once.
void TriggerSubEmitter(EmissionState& emission, SubEmitterRecord& record, const ParticleSystemSettings& settings,
                       ParticleRuntimeState& state, const ParticleBuffer& particles, int32_t kind, int32_t slot,
                       size_t index, float time, float dt, float duration);

// Fires the frame's death sub-emitters for particle index, then moves the
// last particle (count - 1) into its slot and lowers count. The caller
// resizes the buffer to the final count.
void KillParticle(const ParticleSystemSettings& settings, ParticleRuntimeState& state, ParticleBuffer& particles,
                  size_t index, size_t& count);
