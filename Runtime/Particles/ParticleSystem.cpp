/*
 * Ties one particle system's modules, particles and runtime state to its game object, from
 * allocation through loading and script access to teardown. Loading reseeds the modules, decides
 * whether procedural mode is possible, and may then start playback and join the update list.
 * Bounds are built in simulation space by UpdateLocalBounds, turned into world space by
 * GetWorldBounds and handed to the renderer through a table of function pointers that may be
 * empty. Update jobs share the runtime state and the particles, so the transform, mesh and
 * deactivation paths wait for them before touching either.
 */
#include "Runtime/Particles/ParticleSystem.h"

#include <cmath>
#include <limits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Geometry/AABBUtility.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/ExternalForcesModule.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleDrawModules.h"
#include "Runtime/Particles/ParticleRuntimeState.h"
#include "Runtime/Particles/ParticleSystemTransfer.h"
#include "Runtime/Particles/ParticleTime.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Zero-initialized, so a hook is null until SetParticleRendererHooks fills it; callers here test
// the pointer before the call.
ParticleRendererHooks s_RendererHooks{};

constexpr MemoryLabel kParticleHeapLabel = MemoryLabel::Particles;
// A load in this mode does not start playback.
constexpr int kPostLoadModeNoPlay = 16;
constexpr float kDefaultParticleFixedStep = 0.02f;

void OnParticleSystemTransformChanged(Object* receiver, int32_t, const MessageArgument& argument)
{
    // The cast relies on InitializeClass registering this handler under ParticleSystem's own class
    // ID. The integer is a bit mask of transform changes.
    static_cast<ParticleSystem*>(receiver)->OnTransformChanged(uint32_t(argument.value.intValue));
}

void OnParticleSystemMeshModified(Object* receiver, int32_t, const MessageArgument& argument)
{
    static_cast<ParticleSystem*>(receiver)->OnShapeMeshChanged(static_cast<const Mesh*>(argument.value.pointerValue),
                                                               false);
}

void OnParticleSystemMeshDeleted(Object* receiver, int32_t, const MessageArgument& argument)
{
    static_cast<ParticleSystem*>(receiver)->OnShapeMeshChanged(static_cast<const Mesh*>(argument.value.pointerValue),
                                                               true);
}

// Reads the scale out of a matrix as the lengths of its axes. Lengths carry no sign, so an axis
// scaled by -2 yields 2.
Vector3f ColumnLengths(const Matrix4x4f& matrix)
{
    return Vector3f(Magnitude(matrix.GetAxisX()), Magnitude(matrix.GetAxisY()), Magnitude(matrix.GetAxisZ()));
}

// Takes the larger end whichever way round the range is: min 3 and max 1 still give 3.
float LargestOf(const CurveRange& range)
{
    return range.max > range.min ? range.max : range.min;
}

} // namespace

void SetParticleRendererHooks(const ParticleRendererHooks& hooks)
{
    // The whole table is replaced, so a hook left null in the argument is switched off.
    s_RendererHooks = hooks;
}

ParticleTime GetParticleTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the delta is zero and nothing advances, but the fixed step stays
    // positive.
    if (time == nullptr)
        return ParticleTime{0.0f, 0.0, kDefaultParticleFixedStep, 0.0};
    return ParticleTime{time->GetDeltaTime(), time->GetCurTime(), time->GetFixedDeltaTime(),
                        time->GetTimeSinceLevelLoad()};
}

void ParticleSystem::RenderCameraCallback(BaseRenderer** const renderers, const int count, Camera& camera)
{
    // Jobs finish before the hook draws, so the renderer does not read particles that are still
    // being written.
    WaitForUpdates(true);
    if (s_RendererHooks.renderCamera != nullptr)
        s_RendererHooks.renderCamera(renderers, count, camera);
}

bool ParticleSystem::HasRenderer() const
{
    return s_RendererHooks.hasRenderer != nullptr && s_RendererHooks.hasRenderer(*this);
}

bool ParticleSystem::GetRendererSettings(ParticleRendererSettings& settings) const
{
    // Without the hook, settings is left untouched, so a caller may read it only after a true
    // result or must initialize it first.
    if (s_RendererHooks.getRendererSettings == nullptr)
        return false;
    return s_RendererHooks.getRendererSettings(*this, settings);
}

void ParticleSystem::PushRendererBounds()
{
    // The box comes from the stored localBounds and, for local simulation, localToWorld; both must
    // be up to date before this call.
    if (HasRenderer() && s_RendererHooks.setParticleBounds != nullptr)
        s_RendererHooks.setParticleBounds(*this, GetWorldBounds());
}

// Allocates the modules that live on the heap; the shape and emission modules are held by value.
// The other methods dereference these pointers without a null test, so they must stay set until
// DestroyModules. An updateListIndex of -1 means the system is not in the update list.
ParticleSystem::ParticleSystem(const MemoryLabel label)
    : Component(label), particles(nullptr), shapeMeshListener(this), mainSettings(nullptr), runtimeState(nullptr),
      initialModule(nullptr), drawModules(nullptr), velocityModule(nullptr), inheritVelocityModule(nullptr),
      forceModule(nullptr), externalForcesModule(nullptr), clampVelocityModule(nullptr), collisionModule(nullptr),
      subModule(nullptr), frameFixedDeltaTime(0.0f), frameCurrentTime(0.0), jobDeltaTime(1.0f),
      cachedCollisionQuality(0), collisionInterval(0), collisionCountdown(0), collisionBudget(0), updateListIndex(-1)
{
    runtimeState = NewWithLabel<ParticleRuntimeState>(kParticleHeapLabel);
    mainSettings = NewWithLabel<ParticleSystemSettings>(kParticleHeapLabel);
    initialModule = NewWithLabel<InitialModule>(kParticleHeapLabel);
    drawModules = NewWithLabel<ParticleDrawModules>(kParticleHeapLabel);
    velocityModule = NewWithLabel<VelocityModule>(kParticleHeapLabel);
    inheritVelocityModule = NewWithLabel<InheritVelocityModule>(kParticleHeapLabel);
    forceModule = NewWithLabel<ForceModule>(kParticleHeapLabel);
    externalForcesModule = NewWithLabel<ExternalForcesModule>(kParticleHeapLabel);
    clampVelocityModule = NewWithLabel<ClampVelocityModule>(kParticleHeapLabel);
    collisionModule = NewWithLabel<CollisionModule>(kParticleHeapLabel);
    subModule = NewWithLabel<SubModule>(kParticleHeapLabel);
    particles = NewWithLabel<ParticleBuffer>(kParticleHeapLabel);
    // Seeded after load (ReseedModules).
    shapeModule.owner = this;
}

ParticleSystem::~ParticleSystem()
{
    DestroyModules();
}

// Tears down in a fixed order: leave the update list, free the frame storage, delete what the
// system alone owns, then give up its reference to what the renderer may share. Pointers are
// cleared after deletion.
void ParticleSystem::DestroyModules()
{
    if (updateListIndex >= 0)
    {
        // Its job may still run: the frame ends before the system goes.
        WaitForUpdates(false);
        RemoveFromUpdateList(*this);
    }
    // Must come before runtimeState is deleted, because the snapshots and the sub-emission queue
    // hang off it.
    if (runtimeState != nullptr)
        FreeFrameStorage();
    DeleteWithLabel(velocityModule, kParticleHeapLabel);
    DeleteWithLabel(inheritVelocityModule, kParticleHeapLabel);
    DeleteWithLabel(forceModule, kParticleHeapLabel);
    DeleteWithLabel(externalForcesModule, kParticleHeapLabel);
    DeleteWithLabel(clampVelocityModule, kParticleHeapLabel);
    DeleteWithLabel(collisionModule, kParticleHeapLabel);
    DeleteWithLabel(subModule, kParticleHeapLabel);
    velocityModule = nullptr;
    inheritVelocityModule = nullptr;
    forceModule = nullptr;
    externalForcesModule = nullptr;
    clampVelocityModule = nullptr;
    collisionModule = nullptr;
    subModule = nullptr;
    DeleteWithLabel(runtimeState, kParticleHeapLabel);
    DeleteWithLabel(mainSettings, kParticleHeapLabel);
    runtimeState = nullptr;
    mainSettings = nullptr;
    // These three are released together and not deleted outright, since another holder of the
    // buffer may still need the start values and draw modules that go with it.
    ReleaseRenderShared(particles, initialModule, drawModules);
    particles = nullptr;
    initialModule = nullptr;
    drawModules = nullptr;
}

// Works from its arguments alone and touches no member, so it does not depend on the system's own
// pointers. The buffer's reference count stands for all three objects.
void ParticleSystem::ReleaseRenderShared(ParticleBuffer* buffer, InitialModule* initial, ParticleDrawModules* draw)
{
    // A false Release means a reference remains; the holder of the last one deletes the buffer and
    // both modules.
    if (buffer == nullptr || !buffer->Release())
        return;
    DeleteWithLabel(initial, kParticleHeapLabel);
    DeleteWithLabel(draw, kParticleHeapLabel);
    DeleteWithLabel(buffer, kParticleHeapLabel);
}

Object* ParticleSystem::Produce(const MemoryLabel label, const CreationMode mode)
{
    return ProduceObject<ParticleSystem>(label, mode);
}

void ParticleSystem::RegisterClassInfo()
{
    // The base class has to be registered first, because the registration below names its class ID
    // as the parent.
    if (Object::FindClassInfo(Deroz::Component::kClassID) == nullptr)
        Deroz::Component::RegisterClassInfo();
    Object::RegisterClass(kClassID, Deroz::Component::kClassID, "ParticleSystem", sizeof(ParticleSystem),
                          &ParticleSystem::Produce, false);
}

void ParticleSystem::InitializeClass()
{
    // Messages are dispatched by class ID, which is what makes the casts in the three handlers
    // valid. The mesh handlers differ only in the deleted flag they pass on.
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnParticleSystemTransformChanged,
                                              kMessageArgumentInt);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMesh, &OnParticleSystemMeshModified,
                                              kOnDidModifyMesh.parameterClassID);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnParticleSystemMeshDeleted,
                                              kOnDidModifyMeshDelete.parameterClassID);
    InitializeScheduling();
}

template <class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Component::Transfer(transfer);
    // Remembered before the transfer can overwrite it, so that a read can tell whether the scaling
    // mode changed.
    const int32_t previousScalingMode = mainSettings->scalingMode;
    ParticleSystemSerializedData data{*mainSettings,          *initialModule,   shapeModule,
                                      emissionModule,         *drawModules,     *velocityModule,
                                      *inheritVelocityModule, *forceModule,     *externalForcesModule,
                                      *clampVelocityModule,   *collisionModule, *subModule};
    TransferParticleSystemData(transfer, data);

    if (transfer.IsReading())
    {
        // Eligibility depends on the modules just read, so it is worked out again after the
        // transfer.
        runtimeState->proceduralAllowed = CanRunProcedurally();
        // Procedural mode stays blocked after a read until PostLoadSetup clears the flag, which it
        // does only for an active system and a nonzero mode.
        runtimeState->proceduralBlocked = true;
        if (mainSettings->scalingMode != previousScalingMode)
            runtimeState->transformDirty = true;
    }
}

IMPLEMENT_OBJECT_TRANSFERS(ParticleSystem, "ParticleSystem", 2)

void ParticleSystem::ReseedModules()
{
    // Seeds are taken from the main settings, so this has to run once those are loaded. Mesh data
    // is rebuilt only when the shape emits from a mesh.
    initialModule->Seed(*mainSettings);
    shapeModule.Attach(this, *mainSettings);
    emissionModule.Seed(*mainSettings);
    collisionModule->SeedRandom(*mainSettings);
    if (shapeModule.IsMeshType())
        shapeModule.RebuildMeshData(shapeMeshListener);
}

void ParticleSystem::PostLoadSetup(const int mode)
{
    Component::PostLoadSetup(mode);
    ReseedModules();
    runtimeState->proceduralAllowed = CanRunProcedurally();
    // Mode 0 and inactive systems stop here: seeded and checked for eligibility, but not played,
    // not listed and with proceduralBlocked left as it was.
    if (mode == 0 || !IsActive())
        return;
    // The matrices are refreshed before Play so that playback starts from the current transform.
    UpdateEmitterTransform();
    runtimeState->maxParticleSize = 0.0f;
    runtimeState->proceduralBlocked = false;
    if (IsGameRunning() && mode != kPostLoadModeNoPlay && mainSettings->playOnAwake)
        Play(true);
    // Particles that already exist are enough to join the list, even if playback did not start.
    if (particles->Count() > 0 || runtimeState->playing)
        AddToUpdateList(*this);
}

void ParticleSystem::Deactivate(const int reason)
{
    Component::Deactivate(reason);
    // The wait comes first because the lines below change state and particles that a job may be
    // using.
    WaitForUpdates(true);
    ParticleRuntimeState& state = *runtimeState;
    state.stopped = true;
    state.stopEmitting = true;
    // Taken from the time manager, on the same clock as pauseTime.
    state.stopTime = GetParticleTime().currentTime;
    Clear(false, false);
    RemoveFromUpdateList(*this);
}

bool ParticleSystem::IsPlaying() const
{
    return runtimeState->playing;
}

bool ParticleSystem::IsStopped() const
{
    // Not the plain opposite of IsPlaying: with both flags false, the system is neither playing
    // nor stopped.
    return !runtimeState->playing && runtimeState->stopped;
}

float ParticleSystem::GetDuration() const
{
    return mainSettings->lengthInSec;
}

float ParticleSystem::GetStartSize() const
{
    // Returns the curve's scalar as it stands. The bounds use FindMinMax instead, which covers the
    // range of the curve.
    return initialModule->startSize.scalar;
}

float ParticleSystem::GetStartLifetime() const
{
    return initialModule->startLifetime.scalar;
}

int ParticleSystem::GetMaxParticles() const
{
    return initialModule->maxNumParticles;
}

void ParticleSystem::SetStartColor(const float r, const float g, const float b, const float a)
{
    // Only maxColor is written; whatever else startColor holds keeps its value.
    initialModule->startColor.maxColor = ColorRGBA32(ColorRGBAf(r, g, b, a));
}

// Assigns default values into the existing objects, so the module pointers stay valid. The runtime
// state and the particles are not reset here.
void ParticleSystem::ResetToDefaults()
{
    EnsureRenderer();
    *mainSettings = ParticleSystemSettings();
    *initialModule = InitialModule();
    shapeModule = ShapeModule();
    // Turned on explicitly, so a reset system emits from its shape whatever the module's own
    // default is.
    shapeModule.enabled = true;
    emissionModule = EmissionModule();
    *drawModules = ParticleDrawModules();
    *velocityModule = VelocityModule();
    *inheritVelocityModule = InheritVelocityModule();
    *forceModule = ForceModule();
    *externalForcesModule = ExternalForcesModule();
    *clampVelocityModule = ClampVelocityModule();
    *collisionModule = CollisionModule();
    *subModule = SubModule();
}

void ParticleSystem::EnsureRenderer()
{
    // A renderer is created on the game object, so without one there is nothing to do.
    if (GetGameObjectPtr() == nullptr || s_RendererHooks.ensureRenderer == nullptr)
        return;
    const char* reason = nullptr;
    // reason stays null unless the hook sets it, so a failure without a reason is not logged.
    if (!s_RendererHooks.ensureRenderer(*this, &reason) && reason != nullptr)
        LogString(reason);
}

Transform* ParticleSystem::GetTransformPtr() const
{
    const Deroz::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

// Splits the transform's scale according to scalingMode. For a parent scaled by 2 and an object
// scaled by 3, unrotated, mode 0 gives systemScale 6, mode 2 gives shapeScale 6 with systemScale
// 1, and the default gives systemScale 3. The results go to the arguments, so callers can compute
// a transform without changing the runtime state.
void ParticleSystem::ComputeEmitterTransform(Matrix4x4f& localToWorld, Vector3f& shapeScale,
                                             Vector3f& systemScale) const
{
    const Vector3f one(1.0f, 1.0f, 1.0f);
    const Transform* transform = GetTransformPtr();
    if (transform == nullptr)
    {
        localToWorld.SetIdentity();
        shapeScale = one;
        systemScale = one;
        return;
    }

    switch (mainSettings->scalingMode)
    {
    // The whole hierarchy's scale is in the matrix, and systemScale is read back from its axes.
    case 0:
        transform->CalculateTransformMatrix(localToWorld);
        shapeScale = one;
        systemScale = ColumnLengths(localToWorld);
        break;
    // Scale affects the emitter's shape alone; the matrix carries position and rotation.
    case 2:
        localToWorld = transform->GetLocalToWorldMatrixNoScale();
        shapeScale = transform->GetWorldScaleLossy();
        systemScale = one;
        break;
    // Any other mode uses the object's own scale and ignores its parents' scale.
    default:
        systemScale = transform->GetLocalScale();
        shapeScale = one;
        localToWorld = transform->GetLocalToWorldMatrixNoScale();
        localToWorld.Scale(systemScale);
        break;
    }
}

// Stores the matrix and its inverse together. They must stay a pair, because OnTransformChanged
// uses the inverse to find how far the emitter has moved since this call.
void ParticleSystem::UpdateEmitterTransform()
{
    ParticleRuntimeState& state = *runtimeState;
    ComputeEmitterTransform(state.localToWorld, state.shapeScale, state.systemScale);
    InvertMatrix4x4_General3D(state.localToWorld.m_Data, state.worldToLocal.m_Data);
}

AABB ParticleSystem::GetWorldBounds() const
{
    const MinMaxAABB& bounds = runtimeState->localBounds;
    AABB box;
    // Converts corners to center and half size: -1 and 3 on an axis give center 1 and extent 2.
    box.m_Center = (bounds.m_Min + bounds.m_Max) * 0.5f;
    box.m_Extent = (bounds.m_Max - bounds.m_Min) * 0.5f;
    // With moveWithTransform the particles live in emitter space and need the matrix; otherwise
    // the box is already in world space.
    if (mainSettings->moveWithTransform)
        box = TransformAABB(box, runtimeState->localToWorld);
    return box;
}

// Combines three conditions: the renderer does not stretch billboards, the settings allow the
// mode, and no script write or fresh load blocks it. renderer is left uninitialized and is read
// only after the getter succeeds.
bool ParticleSystem::UsesProceduralMode() const
{
    ParticleRendererSettings renderer;
    if (GetRendererSettings(renderer) && renderer.renderMode == 1)
        return false;
    return runtimeState->proceduralAllowed && !runtimeState->proceduralBlocked;
}

// Judges by the settings alone. Transfer and PostLoadSetup cache the answer in proceduralAllowed,
// so a later change to one of these modules has no effect until the check runs again.
bool ParticleSystem::CanRunProcedurally() const
{
    // World-space particles stay behind when the emitter moves, so their positions depend on its
    // past path and not just on their age.
    if (!mainSettings->moveWithTransform)
        return false;
    if (emissionModule.enabled && emissionModule.data.m_Type == 1)
        return false;
    if (collisionModule->enabled || subModule->enabled || externalForcesModule->enabled ||
        clampVelocityModule->enabled || drawModules->rotationBySpeed.enabled)
        return false;
    // Rotation is no obstacle as long as its curves can be integrated over a particle's age.
    if (drawModules->rotation.enabled && !drawModules->rotation.CanIntegrate())
        return false;
    // One axis that does not fit is enough to rule the mode out.
    if (velocityModule->enabled &&
        !(velocityModule->x.FitsPolynomialCurves() && velocityModule->y.FitsPolynomialCurves() &&
          velocityModule->z.FitsPolynomialCurves()))
        return false;
    // A force drawn anew each frame has no fixed curve to integrate, so it is excluded even when
    // all three axes would fit.
    if (forceModule->enabled && (forceModule->randomizePerFrame || !forceModule->x.FitsPolynomialCurves() ||
                                 !forceModule->y.FitsPolynomialCurves() || !forceModule->z.FitsPolynomialCurves()))
        return false;
    return true;
}

float ParticleSystem::GetMaxStartLifetime() const
{
    return LargestOf(initialModule->startLifetime.FindMinMax());
}

// Rebuilds localBounds in one of three ways: from the settings in procedural mode, as a point at
// the origin when there are no particles, or from the stored positions. The result is then padded
// for particle size, mesh extent and pivot. It reads the shape scale and worldToLocal from the
// runtime state.
void ParticleSystem::UpdateLocalBounds()
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // The box starts inside out, so the first point passed to expand sets both corners.
    MinMaxAABB bounds(Vector3f(kInfinity, kInfinity, kInfinity), Vector3f(-kInfinity, -kInfinity, -kInfinity));
    const auto expand = [&bounds](const Vector3f& point)
    {
        bounds.m_Min = Min(bounds.m_Min, point);
        bounds.m_Max = Max(bounds.m_Max, point);
    };
    ParticleRendererSettings renderer{};
    const bool hasRenderer = GetRendererSettings(renderer);

    if (UsesProceduralMode())
    {
        // Everything a particle can reach in its longest lifetime from the emitter.
        const float lifetime = GetMaxStartLifetime();
        const CurveRange speed = initialModule->startSpeed.FindMinMax();
        expand(Vector3f(0.0f, 0.0f, 0.0f));
        // Without a shape, particles leave along local z. Speeds from -1 to 5 and a lifetime of 2
        // reach from z -2 to z 10; the origin is included above because both speeds may have the
        // same sign.
        expand(Vector3f(0.0f, 0.0f, lifetime * speed.min));
        expand(Vector3f(0.0f, 0.0f, lifetime * speed.max));
        if (shapeModule.enabled)
        {
            // United with the box so far, never replacing it.
            MinMaxAABB shapeBox = bounds;
            shapeModule.ExpandBounds(shapeBox, runtimeState->shapeScale, lifetime * speed.min, lifetime * speed.max);
            expand(shapeBox.m_Min);
            expand(shapeBox.m_Max);
        }
        // Distance fallen from rest is half the acceleration times time squared: -9.81 over 2
        // seconds gives -19.62.
        const Vector3f fall = initialModule->GetGravity(*mainSettings, *runtimeState) * (0.5f * lifetime * lifetime);
        for (int axis = 0; axis < 3; ++axis)
        {
            // Gravity pulls one way per axis, so just that side grows. A fall of -19.62 on y
            // lowers the minimum by that much and leaves the maximum alone, which still covers the
            // newest particles.
            if (fall[axis] > 0.0f)
                bounds.m_Max[axis] += fall[axis];
            else
                bounds.m_Min[axis] += fall[axis];
        }
        if (velocityModule->enabled)
        {
            MinMaxAABB travel;
            velocityModule->GetVelocityBounds(travel, runtimeState->worldToLocal, lifetime);
            // Travel is added to the box instead of being united with it, because the displacement
            // can start from any point already inside.
            bounds.m_Min += travel.m_Min;
            bounds.m_Max += travel.m_Max;
        }
        if (forceModule->enabled)
        {
            MinMaxAABB travel;
            forceModule->GetDisplacementBounds(travel, runtimeState->worldToLocal, lifetime);
            bounds.m_Min += travel.m_Min;
            bounds.m_Max += travel.m_Max;
        }
    }
    else if (particles->Count() == 0)
    {
        // Without this point the infinite, inverted corners would be stored as the bounds.
        expand(Vector3f(0.0f, 0.0f, 0.0f));
    }
    else
    {
        const ParticleBuffer& buffer = *particles;
        const size_t count = buffer.Count();
        for (size_t i = 0; i < count; ++i)
            expand(buffer.position[i]);
        if (hasRenderer && renderer.renderMode == 1)
        {
            // Stretched billboards reach back along their velocity.
            for (size_t i = 0; i < count; ++i)
            {
                const Vector3f velocity = buffer.velocity[i] + buffer.animatedVelocity[i];
                const float speedSqr = SqrMagnitude(velocity);
                // Skips particles that are almost at rest, where the division below would blow up.
                // Written as a negation, it also skips a NaN speed.
                if (!(speedSqr > 1e-5f))
                    continue;
                const float w = 1.0019569f / std::sqrt(speedSqr);
                // The reach back has a part that grows with speed and a part that depends on size.
                // With velocity 4, no animated velocity, velocityScale 0.5, lengthScale 2 and size
                // 1, the point lies about 2 + 2 = 4 units behind the particle.
                expand(buffer.position[i] -
                       buffer.velocity[i] * (renderer.velocityScale + renderer.lengthScale * buffer.size[i] * w));
            }
        }
    }

    // Positions are particle centers, so the box needs a margin. The factor is just over half the
    // diagonal of a unit square (about 0.707), so a quad of size 2 gets 1.42 and fits at any roll
    // angle.
    float padding = 0.71f * LargestOf(initialModule->startSize.FindMinMax());
    // Sizes written by a script may exceed what the start size allows, so the larger margin wins.
    padding = padding > runtimeState->maxParticleSize ? padding : runtimeState->maxParticleSize;
    // For this mode the margin scales with the mesh. An extent of zero is left out, as it would
    // wipe out the padding.
    if (hasRenderer && renderer.renderMode == 4 && renderer.maxMeshExtent != 0.0f)
        padding *= renderer.maxMeshExtent;
    if (hasRenderer)
    {
        // A pivot can shift the particle either way, and its rotation may point the shift along
        // any axis, so the largest absolute component is added on all sides.
        const Vector3f pivot = Abs(renderer.pivot);
        padding += std::max(pivot.x, std::max(pivot.y, pivot.z));
    }
    const Vector3f grow(padding, padding, padding);
    runtimeState->localBounds = MinMaxAABB(bounds.m_Min - grow, bounds.m_Max + grow);
}

void ParticleSystem::OnTransformChanged(const uint32_t changeMask)
{
    // The code below reads bounds and matrices that an update job may still be writing.
    WaitForUpdates(false);
    // Handles a change of this object's own parent, not of an ancestor's. The system may now sit
    // under a different root, whose playOnAwake is then applied to the whole hierarchy.
    if ((changeMask & kTransformParentChanged) != 0 && (changeMask & kTransformChangedByAncestor) == 0)
    {
        ParticleSystem* root = FindRootSystem();
        if (Transform* rootTransform = root->GetTransformPtr())
            SetPlayOnAwakeRecursive(*rootTransform, root->mainSettings->playOnAwake);
    }

    if (!IsActive() || s_RendererHooks.hasRenderer == nullptr || !s_RendererHooks.hasRenderer(*this) ||
        s_RendererHooks.setParticleBounds == nullptr)
        return;

    // The state keeps last frame's matrices: the move is the new emitter
    // matrix after the inverse of the old one.
    Matrix4x4f localToWorld;
    Vector3f shapeScale;
    Vector3f systemScale;
    ComputeEmitterTransform(localToWorld, shapeScale, systemScale);
    Matrix4x4f move;
    // For an unrotated emitter moved from x 1 to x 4, this is a shift of 3 along x. The renderer's
    // box follows at once, while the runtime state stays as it was.
    MultiplyMatrices4x4(localToWorld, runtimeState->worldToLocal, move);
    s_RendererHooks.setParticleBounds(*this, TransformAABB(GetWorldBounds(), move));
}

ParticleSystem* ParticleSystem::FindRootSystem()
{
    ParticleSystem* root = this;
    const Transform* transform = GetTransformPtr();
    // Climbs to the top of the hierarchy, and the highest system found wins. Ancestors without a
    // system are passed over and do not end the search: a system, a plain object and another
    // system in a chain give the topmost one.
    for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        const Deroz::GameObject* gameObject = parent->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        if (Deroz::Component* system = gameObject->QueryComponentExactClass(kClassID))
            root = static_cast<ParticleSystem*>(system);
    }
    return root;
}

void ParticleSystem::SetPlayOnAwakeRecursive(Transform& transform, const bool playOnAwake)
{
    if (const Deroz::GameObject* gameObject = transform.GetGameObjectPtr())
    {
        if (Deroz::Component* system = gameObject->QueryComponentExactClass(kClassID))
            static_cast<ParticleSystem*>(system)->mainSettings->playOnAwake = playOnAwake;
    }
    // Children are visited even when this object has no system, so systems below plain objects are
    // reached too.
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
        SetPlayOnAwakeRecursive(*transform.GetChild(i), playOnAwake);
}

// Gives both buffers the optional arrays a record exchange needs, so that their layouts stay
// alike. Arrays already present are kept, which makes repeated calls cheap.
void ParticleSystem::PrepareRecordExchange()
{
    for (ParticleBuffer* buffer : {particles, &stagingParticles})
    {
        if (!buffer->hasAxisOfRotation)
            buffer->EnableAxisOfRotation();
        if (buffer->subEmitterCount < ParticleBuffer::kMaxSubEmitterAccumulators)
            buffer->SetSubEmitterCount(ParticleBuffer::kMaxSubEmitterAccumulators);
    }
}

// Replaces all particles with the given records, drops those past their lifetime, then refreshes
// the bounds.
void ParticleSystem::SetParticles(ScriptParticle* const records, const size_t n)
{
    ParticleRuntimeState& state = *runtimeState;
    // Particles written by hand cannot be derived from the settings, so procedural mode is blocked
    // from here on.
    state.proceduralBlocked = true;
    for (size_t k = 0; k < n; ++k)
    {
        // A remaining lifetime above the start lifetime is clamped, in the caller's records too.
        if (records[k].remainingLifetime > records[k].startLifetime)
            records[k].remainingLifetime = records[k].startLifetime;
        const float size = records[k].size;
        // The maximum only grows across calls; PostLoadSetup sets it back to zero.
        state.maxParticleSize = size > state.maxParticleSize ? size : state.maxParticleSize;
    }

    // The optional arrays must exist before the buffer is resized and filled from the records.
    PrepareRecordExchange();
    particles->Resize(n);
    particles->CopyFromRecords(records, n);

    // The dead leave through the kill routine, so that their death
    // sub-emitters fire at once.
    const bool subEmitters = subModule->enabled;
    if (subEmitters)
    {
        // With deferredWork off, sub-emissions run during the kills below and are not queued for
        // later.
        state.deferredWork = false;
        BuildSubEmitterSnapshots();
    }
    size_t count = n;
    for (size_t i = 0; i < count;)
    {
        // An age of exactly 100 percent survives. The negated test also removes a particle whose
        // age is NaN. After a kill, i stays put, because another particle may now occupy that slot
        // and count has changed.
        if (!(particles->agePercent[i] <= 100.0f))
            KillParticle(*mainSettings, state, *particles, i, count);
        else
            ++i;
    }
    particles->Resize(count);
    if (subEmitters)
        FreeFrameStorage();
    // Runs after the kills so that the box fits the survivors, and before the push below, which
    // reads it.
    UpdateLocalBounds();

    if (HasRenderer())
    {
        // The push converts the bounds with localToWorld, which could otherwise date from an
        // earlier frame.
        UpdateEmitterTransform();
        PushRendererBounds();
    }
}

// n is the capacity of records and the result is the number written: room for 10 with 3 particles
// alive returns 3.
size_t ParticleSystem::GetParticles(ScriptParticle* records, const size_t n)
{
    PrepareRecordExchange();
    const size_t count = n < particles->Count() ? n : particles->Count();
    particles->CopyToRecords(records, count);
    return count;
}

// Returns true only if this call obtained the mesh data. The caller passes that result to
// ReleaseShapeMesh, so data that was already held is not released by a nested use.
bool ParticleSystem::AcquireShapeMesh()
{
    if (!shapeModule.enabled || !shapeModule.IsMeshType() || shapeModule.HoldsMeshData())
        return false;
    Matrix4x4f localToWorld;
    Vector3f shapeScale;
    Vector3f systemScale;
    ComputeEmitterTransform(localToWorld, shapeScale, systemScale);
    Matrix4x4f worldToLocal;
    // A transform with a zero scale on some axis has no inverse; identity stands in for it.
    if (!InvertMatrix4x4_Full(localToWorld.m_Data, worldToLocal.m_Data))
        worldToLocal.SetIdentity();
    shapeModule.AcquireMeshData(shapeMeshListener, worldToLocal);
    return shapeModule.HoldsMeshData();
}

void ParticleSystem::ReleaseShapeMesh(const bool acquired)
{
    if (acquired)
        shapeModule.ReleaseMeshData();
}

void ParticleSystem::OnShapeMeshChanged(const Mesh* const mesh, const bool deleted)
{
    // An update job may be emitting from the mesh.
    WaitForUpdates(false);
    shapeModule.OnMeshChanged(mesh, deleted);
    // A modified mesh may change again, so the listener stays linked; after a deletion there is
    // nothing left to listen to.
    if (deleted)
        shapeMeshListener.RemoveFromList();
}
