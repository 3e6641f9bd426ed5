#pragma once

#include <cstddef>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRuntimeState.h"

// Settings, run-time state and a particle buffer without a component, for
// running particle modules directly: modules take (settings, state, buffer,
// first, end, dt).
struct ParticleTestBed
{
    ParticleSystemSettings settings;
    ParticleRuntimeState state;
    ParticleBuffer particles;

    // Appends count particles at rest at the origin with the given lifetime in
    // seconds and age as a percentage; seeds 1, 2, 3... continue from the count.
    void AddParticles(const size_t count, const float lifetime = 1.0f, const float agePercent = 0.0f)
    {
        const size_t first = particles.Count();
        particles.Resize(first + count);
        for (size_t i = first; i < first + count; ++i)
        {
            particles.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
            particles.velocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            particles.rotation[i] = 0.0f;
            particles.size[i] = 1.0f;
            particles.color[i] = ColorRGBA32(255, 255, 255, 255);
            particles.randomSeed[i] = uint32_t(i + 1);
            particles.agePercent[i] = agePercent;
            particles.invStartLifetime[i] = 1.0f / lifetime;
        }
    }

    // Runs a module's update over every particle: update(settings, state, particles, first, end, dt).
    template <class Update>
    void Step(Update&& update, const float dt)
    {
        update(settings, state, particles, size_t(0), particles.Count(), dt);
    }
};
