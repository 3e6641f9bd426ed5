#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ParticleBuffer;
struct EmissionRecord;
struct Matrix4x4f;
struct ParticleRuntimeState;
struct ParticleSystemSettings;

// The start values of new particles, gravity and the particle cap. The system
// runs it whatever its enabled flag says, first on every particle range.
class InitialModule : public ParticleSystemModule
{
public:
    InitialModule();

    // Seeds the generator with the settings' seed, or an automatic one for 0.
    void Seed(const ParticleSystemSettings& settings);
    // Clamps the start lifetime to [0.05, 100000], the start size, the cap and
    // the rotation-direction fraction to their ranges.
    void Validate();

    // Gravity in simulation space times gravityModifier.
    Vector3f GetGravity(const ParticleSystemSettings& settings, const ParticleRuntimeState& state) const;
    // The change of velocity gravity gives in dt; false when too small to apply.
    bool GetGravityStep(const ParticleSystemSettings& settings, const ParticleRuntimeState& state, float dt,
                        Vector3f& step) const;
    // Gravity into velocity, animated velocity cleared, angular velocity
    // cleared when asked, over [first, end).
    void UpdateStep(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                    ParticleBuffer& particles, size_t first, size_t end, bool resetAngularVelocity, float dt);
    // Creates the living particles of one procedural emission at the end of the buffer.
    void StartBatch(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                    ParticleBuffer& particles, const EmissionRecord& batch);
    // Fills [first, count) that the caller appended, emitted at once with the
    // emission matrix at the system time.
    void StartParticles(const ParticleSystemSettings& settings, const ParticleRuntimeState& state,
                        ParticleBuffer& particles, const Matrix4x4f& matrix, size_t first, float time);

    // Version 2; "inheritVelocity" is read only from data of version 1. The
    // module is always written as enabled.
    static const char* GetTypeString() { return "InitialModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    // The fraction of particles whose rotations run the other way, [0, 1].
    float randomizeRotationDirection;
    float gravityModifier;
    // Version-1 data only; the component turns it into the inherit-velocity module.
    float inheritVelocity;
    int32_t maxNumParticles;
    bool rotation3D;
    Xorshift128 random;

private:
    struct StartValues
    {
        uint32_t color;
        float size;
        float lifetime;
        float rotationRandom;
    };
    StartValues DrawStartValues(float t);
    void WriteRotation(ParticleBuffer& particles, size_t index, uint32_t seed, float t, float rotationRandom,
                       bool withXY) const;
};

// The one-time warning of gravity without a physics module is process-wide;
// tests reset it.
void ResetParticleGravityWarning();
