#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Particles/ParticleBuffer.h"

class InitialModule;
class ParticleSystem;
class Transform;
struct Matrix4x4f;
struct ParticleRuntimeState;
struct ParticleSystemSettings;

// What the system asks of the particle renderer on its game object; the
// renderer installs them when its class initialises. Unset hooks mean "no
// renderer".
struct ParticleRendererHooks
{
    bool (*hasRenderer)(const ParticleSystem& system);
    void (*setParticleBounds)(ParticleSystem& system, const AABB& worldBounds);
    // Adds a renderer when the game object has none; false with a reason when
    // the object model refused.
    bool (*ensureRenderer)(ParticleSystem& system, const char** reason);
};

void SetParticleRendererHooks(const ParticleRendererHooks& hooks);

// The component that emits and simulates particles: its settings, modules,
// run-time state and two particle buffers. The main buffer and the modules
// the geometry job reads are shared with render jobs by the buffer's
// reference count. Main thread only.
class ParticleSystem : public Deroz::Component
{
public:
    static constexpr int32_t kClassID = 198;

    explicit ParticleSystem(MemoryLabel label);
    ~ParticleSystem() override;

    int GetClassIDVirtual() const override { return kClassID; }
    void PostLoadSetup(int mode) override;
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();
    static void InitializeClass();
    static Object* Produce(MemoryLabel label, CreationMode mode);

    bool IsPlaying() const;
    bool IsStopped() const;
    float GetDuration() const;
    float GetStartSize() const;
    float GetStartLifetime() const;
    int GetMaxParticles() const;
    void SetStartColor(float r, float g, float b, float a);

    // Settings defaults and default modules; the particles and state stay.
    void ResetToDefaults() override;
    void EnsureRenderer();

    // The emitter matrix by scaling mode, and the scales handed to the shape
    // and the simulation.
    void ComputeEmitterTransform(Matrix4x4f& localToWorld, Vector3f& shapeScale, Vector3f& systemScale) const;
    // Into the run-time state, with the inverse.
    void UpdateEmitterTransform();
    AABB GetWorldBounds() const;
    void UpdateLocalBounds();
    bool UsesProceduralMode() const;
    void OnTransformChanged(uint32_t changeMask);

    // Script access. n is clamped to what the caller's array holds; Get
    // returns the number written.
    void SetParticles(const ScriptParticle* records, size_t n);
    size_t GetParticles(ScriptParticle* records, size_t n);
    // Axis-of-rotation arrays and two accumulator arrays in both buffers.
    void PrepareRecordExchange();

    // The topmost system above (or this one), and playOnAwake down the hierarchy.
    ParticleSystem* FindRootSystem();
    static void SetPlayOnAwakeRecursive(Transform& transform, bool playOnAwake);

    ParticleBuffer& GetParticleBuffer() { return *particles; }
    ParticleBuffer& GetStagingParticles() { return stagingParticles; }
    ParticleSystemSettings& GetSettings() { return *mainSettings; }
    const ParticleSystemSettings& GetSettings() const { return *mainSettings; }
    ParticleRuntimeState& GetState() { return *runtimeState; }
    const ParticleRuntimeState& GetState() const { return *runtimeState; }
    InitialModule& GetInitialModule() { return *initialModule; }

    // Drops one holder of a main buffer; the last one frees it together with
    // the render-side modules.
    static void ReleaseRenderShared(ParticleBuffer* particles, InitialModule* initialModule);

private:
    void DestroyModules();
    Transform* GetTransformPtr() const;

    ParticleBuffer* particles;
    ParticleBuffer stagingParticles;
    ParticleSystemSettings* mainSettings;
    ParticleRuntimeState* runtimeState;
    // Render-shared: lives as long as the main buffer.
    InitialModule* initialModule;
    float jobDeltaTime;
    int32_t cachedCollisionQuality;
    int32_t collisionInterval;
    int32_t collisionCountdown;
    int32_t collisionBudget;
    int32_t updateListIndex;
};
