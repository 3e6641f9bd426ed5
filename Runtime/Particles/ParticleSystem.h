#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleFrame.h"

class BaseRenderer;
class Camera;
class ClampVelocityModule;
class CollisionModule;
class ExternalForcesModule;
class ForceModule;
class InheritVelocityModule;
class InitialModule;
class Mesh;
class ParticleSystem;
class SubModule;
class Transform;
class VelocityModule;
struct Matrix4x4f;
struct ParticleDrawModules;
struct ParticleRuntimeState;
struct ParticleSystemSettings;
struct JobDescription;
struct PendingSubEmission;

// What the bounds and the culling pause read of the particle renderer.
struct ParticleRendererSettings
{
    // 0 billboard, 1 stretched, 2 horizontal, 3 vertical, 4 mesh.
    int32_t renderMode;
    float velocityScale;
    float lengthScale;
    Vector3f pivot;
    // Largest extent of the particle meshes; 0 when unknown.
    float maxMeshExtent;
    // The renderer is in its scene's renderer list.
    bool inScene;
};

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
    // False when the system has no renderer.
    bool (*getRendererSettings)(const ParticleSystem& system, ParticleRendererSettings& settings);
    // The per-camera render of the visible particle renderers, run once the
    // frame's updates are complete.
    void (*renderCamera)(BaseRenderer** renderers, int count, Camera& camera);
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

    void Deactivate(int reason) override;

    static void RegisterClassInfo();
    static void InitializeClass();
    static void CleanupClass();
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
    // Every enabled module has a closed form and nothing depends on the
    // particles' past.
    bool CanRunProcedurally() const;
    void OnTransformChanged(uint32_t changeMask);

    // --- The frame: prepared and finished on the main thread, simulated in
    // between (on a worker while deferredWork is set).
    void PrepareFrame(bool fixed, float dt);
    void SimulateFrame(ParticleBuffer& buffer, bool fixed, bool procedural, int64_t collisionBudget, float dt);
    void FinishFrame();
    // The frame's view of the system on the given buffer.
    ParticleFrame MakeFrame(ParticleBuffer& buffer, bool procedural);
    // Turns on the optional buffer arrays the modules and the renderer need.
    void EnsureBufferChannels();
    // Upper estimate of the sub-emission requests of one frame.
    int32_t EstimateSubEmissions(bool fixed, float dt);
    void ProcessSubEmitQueue();
    // Mesh shapes hold their mesh's vertex data around emission; Release
    // only when this call acquired it.
    bool AcquireShapeMesh();
    void ReleaseShapeMesh(bool acquired);
    // "OnDidModifyMesh" and "OnDidModifyMeshDelete" for the shape's mesh.
    void OnShapeMeshChanged(const Mesh* mesh, bool deleted);
    // The live system in one sub-emitter slot, or null.
    ParticleSystem* GetSubEmitter(int kind, int slot) const;
    // Emits a queued request into the target's staging or main buffer and
    // catches its particles up with the time since the request.
    static void EmitFromSubEmitRecord(ParticleSystem& target, const PendingSubEmission& record, bool intoStaging);

    // --- Playback.
    void Play(bool allowPrewarm);
    void Stop();
    void Clear(bool updateBounds, bool keepPlaying);
    void Pause();
    void RendererBecameInvisible();
    void RendererBecameVisible();
    void Simulate(float time, bool restart);
    void SimulateImmediate(bool fixed, bool procedural, float time);
    void Emit(int32_t count);
    void WakeForEmission();
    // The prewarm span for the requested time; false when there is none.
    bool ComputePrewarm(float requestedTime, float& span);
    // Longest start lifetime down the sub-emitter chains, added to lifetime.
    float MaxSubEmitterLifetime(float lifetime) const;
    void PrewarmOnPlay();
    size_t EstimateMaxParticles() const;
    // The largest start lifetime.
    float GetMaxStartLifetime() const;

    // --- Update scheduling (main thread).
    static void ScheduleAllUpdates();
    static void CompleteAllUpdates();
    static void WaitForUpdates(bool waitForRender);
    static void WaitForRenderFence();
    static void SetRenderFence(uint32_t fence);
    // The particle renderers' per-camera callback: completes the frame's
    // updates, then renders.
    static void RenderCameraCallback(BaseRenderer** renderers, int count, Camera& camera);
    static void AddToUpdateList(ParticleSystem& system);
    static void RemoveFromUpdateList(ParticleSystem& system);
    static void DistributeCollisionBudget();
    static void UpdateJob(void* system);
    // More particles first; equal counts by list index.
    static bool CompareJobsByParticleCount(const JobDescription& a, const JobDescription& b);
    // The order a job group is handed over in: largest first for groups of
    // at most 64 jobs, list order for larger ones.
    static void OrderJobs(JobDescription* jobs, size_t count);
    // The systems updated each frame, in list order.
    static size_t GetUpdateListCount();
    static ParticleSystem* GetUpdateListEntry(size_t index);
    bool IsInUpdateList() const { return updateListIndex >= 0; }
    int32_t GetCollisionBudget() const { return collisionBudget; }
    // Sends the events of the last collision list as "OnParticleCollision".
    void DeliverCollisionMessages();

    // Script access. n is clamped to what the caller's array holds; Get
    // returns the number written. Set clamps each record's remaining
    // lifetime to its start lifetime in place; dead records are killed.
    void SetParticles(ScriptParticle* records, size_t n);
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
    EmissionModule& GetEmissionModule() { return emissionModule; }
    ShapeModule& GetShapeModule() { return shapeModule; }
    VelocityModule& GetVelocityModule() { return *velocityModule; }
    ForceModule& GetForceModule() { return *forceModule; }
    CollisionModule& GetCollisionModule() { return *collisionModule; }
    const CollisionModule& GetCollisionModule() const { return *collisionModule; }
    SubModule& GetSubModule() { return *subModule; }
    InheritVelocityModule& GetInheritVelocityModule() { return *inheritVelocityModule; }
    ExternalForcesModule& GetExternalForcesModule() { return *externalForcesModule; }
    ClampVelocityModule& GetClampVelocityModule() { return *clampVelocityModule; }
    // Size, rotation, colour, texture sheet and their by-speed forms.
    ParticleDrawModules& GetDrawModules() { return *drawModules; }
    const ParticleDrawModules& GetDrawModules() const { return *drawModules; }

    // Drops one holder of a main buffer; the last one frees it together with
    // the render-side modules.
    static void ReleaseRenderShared(ParticleBuffer* particles, InitialModule* initialModule,
                                    ParticleDrawModules* drawModules = nullptr);
    // The frame's hook for bounds between steps.
    static void UpdateLocalBoundsCallback(void* system);

private:
    static void InitializeScheduling();
    void DestroyModules();
    Transform* GetTransformPtr() const;
    bool HasRenderer() const;
    bool GetRendererSettings(ParticleRendererSettings& settings) const;
    void PushRendererBounds();
    // The systems in the sub-emitter slots of one kind, resolved and
    // compacted; systems that lead back to this one are left out.
    int GetSubEmitters(int kind, ParticleSystem* out[]) const;
    // Whether target is this system or reachable down its sub-emitters.
    bool ReachesSubEmitter(const ParticleSystem& target, dynamic_array<const ParticleSystem*>& visited) const;
    // A trigger of a frame that is not deferred: into the target's staging.
    static void EmitSubEmissionNow(ParticleSystem& target, const PendingSubEmission& request);
    void BuildSubEmitterSnapshots();
    void FreeFrameStorage();
    void ReseedModules();

    ParticleBuffer* particles;
    ParticleBuffer stagingParticles;
    // The shape module's link into its mesh's users.
    ListNode<Object> shapeMeshListener;
    ParticleSystemSettings* mainSettings;
    ParticleRuntimeState* runtimeState;
    // Render-shared: live as long as the main buffer.
    InitialModule* initialModule;
    ParticleDrawModules* drawModules;
    ShapeModule shapeModule;
    EmissionModule emissionModule;
    VelocityModule* velocityModule;
    InheritVelocityModule* inheritVelocityModule;
    ForceModule* forceModule;
    ExternalForcesModule* externalForcesModule;
    ClampVelocityModule* clampVelocityModule;
    CollisionModule* collisionModule;
    SubModule* subModule;
    // The time manager's fixed delta time and time, read by PrepareFrame for
    // the frame that follows.
    float frameFixedDeltaTime;
    double frameCurrentTime;
    float jobDeltaTime;
    int32_t cachedCollisionQuality;
    int32_t collisionInterval;
    int32_t collisionCountdown;
    int32_t collisionBudget;
    int32_t updateListIndex;
};
