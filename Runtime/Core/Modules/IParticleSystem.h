#pragma once

// The particle system module as the rest of the engine reaches it.
class IParticleSystem
{
public:
    // Waits for the frame's particle updates and finishes every system, so
    // that particle data may be read.
    virtual void CompletePendingUpdates() = 0;

protected:
    // Freed as raw memory by the module itself, never through this interface.
    ~IParticleSystem() = default;
};
