#pragma once

#include <cstddef>
#include <cstdint>

class EmissionModule;
class ForceModule;
class InitialModule;
class ParticleBuffer;
class ShapeModule;
class VelocityModule;
struct ParticleRuntimeState;
struct ParticleSystemSettings;

// The modules one frame runs; null or disabled modules are skipped (the
// initial module always runs).
struct ParticleFrameModules
{
    InitialModule* initial;
    EmissionModule* emission;
    ShapeModule* shape;
    VelocityModule* velocity;
    ForceModule* force;
};

// Everything one system's frame touches; a job owns it for the frame.
struct ParticleFrame
{
    ParticleSystemSettings& settings;
    ParticleRuntimeState& state;
    ParticleBuffer& particles;
    ParticleFrameModules modules;
    // The time manager's fixed delta time, read on the main thread.
    float fixedDeltaTime;
};

namespace ParticleSimulation
{
// Longest variable step, in scaled seconds.
constexpr float kMaxVariableStep = 0.03f;

// Fixed: the fixed delta time; else dt, split evenly into steps of at most 0.03 s.
float ComputeStepSize(bool fixed, float fixedDeltaTime, float dt);
// Takes the start delay out of a time span.
void ConsumeStartDelay(float& delay, float& time);

// Grows the buffer by count, capped at maxNumParticles; returns the index of
// the first new particle.
size_t ReserveForEmission(const ParticleFrame& frame, size_t count);
// Emits count particles (the first rateCount spread over the step) at cycle
// time t, aged by extraAge steps more.
void EmitParticles(ParticleFrame& frame, int32_t rateCount, int32_t count, float t, float step, float extraAge);
void RunPreSimulationModules(ParticleFrame& frame, size_t first, size_t end, float dt);
// Ages, removes the dead, then moves the survivors from first on.
void IntegrateParticles(ParticleFrame& frame, size_t first, float dt);
void StepParticles(ParticleFrame& frame, size_t first, float dt);
// Steps pendingTime away in steps of baseStep (grown for long spans).
void AdvanceSteps(ParticleFrame& frame, float baseStep);
// The frame on stepped particles: restart, emitter velocity, emission and
// steps. Returns false when the scaled step is too small to simulate (nothing
// changed); otherwise the caller updates the bounds.
bool SimulateFrame(ParticleFrame& frame, bool fixed, float dt);
} // namespace ParticleSimulation
