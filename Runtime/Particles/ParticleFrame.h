#pragma once

#include <cstddef>
#include <cstdint>

class ClampVelocityModule;
class CollisionModule;
class ColorBySpeedModule;
class ColorModule;
struct ColorRGBA32;
class EmissionModule;
class ExternalForcesModule;
class ForceModule;
class InheritVelocityModule;
class InitialModule;
class ParticleBuffer;
class RotationBySpeedModule;
class RotationModule;
class ShapeModule;
class SizeBySpeedModule;
class SizeModule;
class SubModule;
class UVModule;
class VelocityModule;
struct Matrix4x4f;
struct ParticleRuntimeState;
struct ParticleSystemSettings;
struct PendingSubEmission;
struct Vector3f;

// The modules one frame runs; null or disabled modules are skipped (the
// initial module always runs).
struct ParticleFrameModules
{
    InitialModule* initial;
    EmissionModule* emission;
    ShapeModule* shape;
    VelocityModule* velocity;
    ForceModule* force;
    CollisionModule* collision;
    SubModule* sub;
    RotationModule* rotation;
    InheritVelocityModule* inheritVelocity;
    ExternalForcesModule* externalForces;
    ClampVelocityModule* clampVelocity;
    RotationBySpeedModule* rotationBySpeed;
};

// The modules that change what the renderer draws; null or disabled modules
// are skipped.
struct ParticleRenderModules
{
    const ColorModule* color;
    const ColorBySpeedModule* colorBySpeed;
    const SizeModule* size;
    const SizeBySpeedModule* sizeBySpeed;
    const UVModule* uv;
};

// Everything one system's frame touches; a job owns it for the frame.
struct ParticleFrame
{
    ParticleSystemSettings& settings;
    ParticleRuntimeState& state;
    ParticleBuffer& particles;
    ParticleFrameModules modules;
    // The time manager's fixed delta time and current time, read on the main
    // thread before the frame.
    float fixedDeltaTime;
    double currentTime;
    // Particles handed to this system between steps (sub-emission), appended
    // after every step; null when the frame has none.
    ParticleBuffer* staging;
    // Particles are regenerated from emission records instead of stepped.
    bool procedural;
    // Recomputes the bounds between steps while wind zones are matched
    // against them; null when the frame has no owner to ask.
    void (*updateBounds)(void* context);
    void* boundsContext;
};

namespace ParticleSimulation
{
// Longest variable step, in scaled seconds.
constexpr float kMaxVariableStep = 0.03f;
// Sub-emission requests one frame may queue.
constexpr int32_t kMaxSubEmitQueue = 1024;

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
// Start values, shape placement and start speed of [first, count) at cycle
// time t with the emitter matrix, each particle then advanced over its share
// of the step. spacing and carry spread the first rateCount particles;
// emitterVelocity places each where the emitter was at its birth.
void InitializeNewParticles(ParticleFrame& frame, size_t first, float step, float t, float extraAge, int32_t rateCount,
                            const Matrix4x4f& emitter, float spacing, float carry, const Vector3f& emitterVelocity);
void RunPreSimulationModules(ParticleFrame& frame, size_t first, size_t end, float dt);
// Ages, removes the dead, then moves the survivors from first on.
void IntegrateParticles(ParticleFrame& frame, size_t first, float dt);
// Birth sub-emitters over [first, count), then collisions.
void RunPostSimulationModules(ParticleFrame& frame, size_t first, float dt);
void StepParticles(ParticleFrame& frame, size_t first, float dt);
// Steps pendingTime away in steps of baseStep (grown for long spans).
void AdvanceSteps(ParticleFrame& frame, float baseStep);
// Appends an emission record, the count capped so that all records together
// stay within maxNumParticles.
void QueueProceduralEmission(ParticleFrame& frame, int32_t rateCount, int32_t count, float t, float step);
// Regenerates the particles in closed form from the emission records.
void RebuildProceduralParticles(ParticleFrame& frame);
// Moves the staged particles behind the live ones.
void AppendStaging(ParticleBuffer& particles, ParticleBuffer& staging);
// Queues a sub-emission for the main thread; false (dropped) when the queue
// is full or absent.
bool QueueSubEmission(ParticleRuntimeState& state, const PendingSubEmission& request);
// What the renderer draws for particles [first, end) (element 0 of each
// array belongs to particle first): the stored colours and sizes, changed by
// the enabled render-time modules in the order colour, colour by speed, size,
// size by speed, texture sheet; an existing frame array is zeroed while no
// texture-sheet module writes it. Geometry jobs call it.
void EvaluateRenderProperties(const ParticleBuffer& particles, const ParticleRenderModules& modules,
                              ColorRGBA32* colors, float* sizes, float* frames, size_t first, size_t end);
// The frame: restart, emitter velocity, emission and steps, then the
// procedural rebuild. Returns false when the scaled step is too small to
// simulate (nothing changed); otherwise the caller updates the bounds.
bool SimulateFrame(ParticleFrame& frame, bool fixed, float dt);
} // namespace ParticleSimulation
