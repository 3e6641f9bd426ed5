#pragma once

// The time manager's values the particle frame reads, all on the main
// thread. Without a time manager: no frame time, the default fixed step.
struct ParticleTime
{
    float deltaTime;
    double currentTime;
    float fixedDeltaTime;
    // Seconds since the last scene load: the wind pulse's clock.
    double timeSinceLevelLoad;
};

ParticleTime GetParticleTime();
