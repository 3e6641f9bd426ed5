/*
 * Exposes particle systems to managed scripts as internal calls, in two families that treat a
 * missing system differently. Calls on the system itself go through GetParticleSystemChecked,
 * which throws for a bad reference and completes pending updates before the native method runs.
 * Module views go through GetParticleSystemOrNull and answer with zero, null or no effect instead;
 * their setters use BeginModuleChange, which also waits and blocks the closed-form simulation.
 * RegisterParticleSystemBindings ties the functions to their managed names.
 */
#include "Runtime/Particles/ParticleSystemBindings.h"

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Particles/Modules/ColorModule.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/ParticleDrawModules.h"
#include "Runtime/Particles/ParticleRuntimeState.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
// The managed MinMaxGradient as passed by reference.
struct ScriptMinMaxGradient
{
    // Holds one of the mode constants that ColorOverLifetimeModule_SetColor switches on. Four
    // bytes of padding follow, because the references after it are 8-byte aligned.
    int32_t mode;
    ScriptingObject gradientMin;
    ScriptingObject gradientMax;
    ColorRGBAf colorMin;
    ColorRGBAf colorMax;
};
// The struct overlays memory laid out by the managed side, so a shifted field would read a
// reference out of colour bytes. The references take bytes 8 to 23, colorMin 24 to 39 and colorMax
// 40 to 55, hence the size of 56. The numbers assume 8-byte pointers; a 32-bit build stops here.
static_assert(offsetof(ScriptMinMaxGradient, gradientMin) == 8 && offsetof(ScriptMinMaxGradient, gradientMax) == 16 &&
                  offsetof(ScriptMinMaxGradient, colorMin) == 24 && offsetof(ScriptMinMaxGradient, colorMax) == 40,
              "managed MinMaxGradient layout");
static_assert(sizeof(ScriptMinMaxGradient) == 56, "managed MinMaxGradient size");

// The calls of the ParticleSystem class: the native system, or a
// NullReferenceException for a null or destroyed one; pending updates are
// completed first.
ParticleSystem& GetParticleSystemChecked(const ScriptingObjectArg self)
{
    // Resolved before the wait, so a bad reference throws without first completing the updates.
    ParticleSystem* const system = self.GetNativeOrThrow<ParticleSystem>();
    // Update jobs write the state and particles that the callers read or change; true extends the
    // wait to the render side, which shares the main buffer.
    ParticleSystem::WaitForUpdates(true);
    return *system;
}

// The module views tolerate a null or destroyed system.
ParticleSystem* GetParticleSystemOrNull(const ScriptingObjectArg system)
{
    // The null test has to come first: the cached pointer is read out of the managed object.
    return system.IsNull() ? nullptr : static_cast<ParticleSystem*>(system.GetCachedPtr());
}

// A module view about to change a setting: pending updates complete first,
// and the change keeps the system off the closed-form simulation until a
// Play from stopped.
ParticleSystem* BeginModuleChange(const ScriptingObjectArg system)
{
    ParticleSystem* const native = GetParticleSystemOrNull(system);
    if (native == nullptr)
        return nullptr;
    // Must precede the writes made through the returned pointer, since a running job may still be
    // reading the module.
    ParticleSystem::WaitForUpdates(true);
    // Set even when the new value equals the old one; callers do not compare.
    native->GetState().proceduralBlocked = true;
    return native;
}

// The native gradient behind a managed Gradient; null for a null reference.
const Gradient* NativeGradient(const ScriptingObject gradient)
{
    // Callers use the null result to keep the gradient they have, so it must not be turned into a
    // default gradient.
    if (gradient == nullptr)
        return nullptr;
    return ScriptingPtrArg{gradient}.GetRef<Gradient>();
}

// --- Module views

void EmissionModule_SetEnabled(const ScriptingObjectArg system, const bool enabled)
{
    if (ParticleSystem* const native = BeginModuleChange(system))
        native->GetEmissionModule().enabled = enabled;
}

int32_t ShapeModule_GetShapeType(const ScriptingObjectArg system)
{
    // A plain read that neither waits nor sets proceduralBlocked, so asking for the type does not
    // cost the system its closed-form simulation. The cast is needed because GetShapeModule has no
    // const overload.
    const ParticleSystem* const native = GetParticleSystemOrNull(system);
    return native != nullptr ? const_cast<ParticleSystem*>(native)->GetShapeModule().type : 0;
}

void ShapeModule_SetRadius(const ScriptingObjectArg system, const float radius)
{
    if (ParticleSystem* const native = BeginModuleChange(system))
        native->GetShapeModule().radius = radius;
}

void ShapeModule_GetBox(const ScriptingObjectArg system, Vector3f* const box)
{
    ParticleSystem* const native = GetParticleSystemOrNull(system);
    // The out parameter is written on this path too, so the script sees a zero box rather than
    // whatever its variable held.
    if (native == nullptr)
    {
        *box = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    const ShapeModule& shape = native->GetShapeModule();
    *box = Vector3f(shape.boxX, shape.boxY, shape.boxZ);
}

ScriptingObject ShapeModule_GetMesh(const ScriptingObjectArg system)
{
    ParticleSystem* const native = GetParticleSystemOrNull(system);
    if (native == nullptr)
        return nullptr;
    // Instance ID 0 means that no mesh is assigned. Other IDs are resolved to the object first,
    // and the script receives that object's managed wrapper.
    const int32_t id = native->GetShapeModule().m_Mesh.m_InstanceID;
    return id != 0 ? GetOrCreateScriptingWrapper(ResolveInstanceID(id, false)) : nullptr;
}

void ColorOverLifetimeModule_SetEnabled(const ScriptingObjectArg system, const bool enabled)
{
    // Colour lives with the draw modules, which are shared with render jobs; the full wait in
    // BeginModuleChange matters here for that reason.
    if (ParticleSystem* const native = BeginModuleChange(system))
        native->GetDrawModules().color.enabled = enabled;
}

// Gradients named by the mode are copied; a null gradient reference leaves
// the gradient it would replace.
void ColorOverLifetimeModule_SetColor(const ScriptingObjectArg system, const ScriptMinMaxGradient* const value)
{
    // Runs before the test of value, so a null value still completes the updates and blocks the
    // closed-form simulation, though no colour changes.
    ParticleSystem* const native = BeginModuleChange(system);
    if (native == nullptr || value == nullptr)
        return;
    MinMaxGradient& gradient = native->GetDrawModules().color.gradient;
    // Stored before the gradients are looked at: with a null gradient reference the mode still
    // switches, and the gradient already held is used under the new mode.
    gradient.minMaxState = int16_t(value->mode);
    switch (value->mode)
    {
    case MinMaxGradient::kModeTwoColors:
        gradient.minColor = ColorRGBA32(value->colorMin);
        gradient.maxColor = ColorRGBA32(value->colorMax);
        break;
    // A single colour is kept in the max slot; minColor retains its earlier value.
    case MinMaxGradient::kModeColor:
        gradient.maxColor = ColorRGBA32(value->colorMax);
        break;
    // Like the single colour, a single gradient uses the max slot and leaves minGradient as it
    // was.
    case MinMaxGradient::kModeGradient:
        if (const Gradient* const source = NativeGradient(value->gradientMax))
            gradient.maxGradient = *source;
        break;
    // Takes the two-gradient mode and also any value not listed above. The two references are
    // tested separately, so one may be replaced while the other stays.
    default:
        if (const Gradient* const source = NativeGradient(value->gradientMin))
            gradient.minGradient = *source;
        if (const Gradient* const source = NativeGradient(value->gradientMax))
            gradient.maxGradient = *source;
        break;
    }
}

// --- ParticleSystem

bool ParticleSystem_get_isPlaying(const ScriptingObjectArg self)
{
    return GetParticleSystemChecked(self).IsPlaying();
}

bool ParticleSystem_get_isStopped(const ScriptingObjectArg self)
{
    return GetParticleSystemChecked(self).IsStopped();
}

float ParticleSystem_get_duration(const ScriptingObjectArg self)
{
    return GetParticleSystemChecked(self).GetDuration();
}

float ParticleSystem_get_startSize(const ScriptingObjectArg self)
{
    return GetParticleSystemChecked(self).GetStartSize();
}

void ParticleSystem_set_startColor(const ScriptingObjectArg self, const ColorRGBAf* const color)
{
    GetParticleSystemChecked(self).SetStartColor(color->r, color->g, color->b, color->a);
}

float ParticleSystem_get_startLifetime(const ScriptingObjectArg self)
{
    return GetParticleSystemChecked(self).GetStartLifetime();
}

int32_t ParticleSystem_get_maxParticles(const ScriptingObjectArg self)
{
    return GetParticleSystemChecked(self).GetMaxParticles();
}

// The first size records (all when size is negative or not below the
// length); a null array holds none.
void ParticleSystem_SetParticles(const ScriptingObjectArg self, const ScriptingArray particles, const int32_t size)
{
    ParticleSystem& system = GetParticleSystemChecked(self);
    const int32_t length = ScriptingArrayLength(particles);
    // For an array of 100 records, size 30 gives 30, size 500 gives 100, size -1 gives 100 and
    // size 0 gives 0.
    const int32_t n = size >= 0 && size < length ? size : length;
    // The element address is taken just for a non-empty range, as an empty array has no element 0.
    // The stride is the native record size, so the managed struct must have the same size.
    ScriptParticle* const records =
        n > 0 ? static_cast<ScriptParticle*>(ScriptingArrayElementPtr(particles, 0, sizeof(ScriptParticle))) : nullptr;
    system.SetParticles(records, size_t(n));
}

int32_t ParticleSystem_GetParticles(const ScriptingObjectArg self, const ScriptingArray particles)
{
    // Completing the updates first means the copied particles come from a finished frame, not from
    // one half simulated.
    ParticleSystem& system = GetParticleSystemChecked(self);
    const int32_t length = ScriptingArrayLength(particles);
    ScriptParticle* const records =
        length > 0 ? static_cast<ScriptParticle*>(ScriptingArrayElementPtr(particles, 0, sizeof(ScriptParticle)))
                   : nullptr;
    // The array length is the upper limit of the copy; the result tells the script how many
    // leading records were filled.
    return int32_t(system.GetParticles(records, size_t(length)));
}

// Play, Stop and Clear answer false: the managed walk over the children goes on.
bool ParticleSystem_Internal_Play(const ScriptingObjectArg self)
{
    // Prewarm is allowed for a Play that comes from a script.
    GetParticleSystemChecked(self).Play(true);
    return false;
}

bool ParticleSystem_Internal_Stop(const ScriptingObjectArg self)
{
    GetParticleSystemChecked(self).Stop();
    return false;
}

bool ParticleSystem_Internal_Clear(const ScriptingObjectArg self)
{
    // The arguments ask for the bounds to be updated and for the system not to be kept playing.
    GetParticleSystemChecked(self).Clear(true, false);
    return false;
}

void ParticleSystem_Emit(const ScriptingObjectArg self, const int32_t count)
{
    // Fetched before count is tested, so a destroyed system throws even for a count of zero or
    // less, which otherwise does nothing.
    ParticleSystem& system = GetParticleSystemChecked(self);
    if (count > 0)
        system.Emit(count);
}
} // namespace

void RegisterParticleSystemBindings()
{
    // Mono finds internal calls by these strings: namespace and class, a slash before a nested
    // class, then the method. Renaming a managed method or changing its parameters therefore needs
    // the matching edit here, which the C++ compiler cannot demand.
    RegisterInternalCall("DerozEngine.ParticleSystem/EmissionModule::SetEnabled", &EmissionModule_SetEnabled);
    RegisterInternalCall("DerozEngine.ParticleSystem/ShapeModule::GetShapeType", &ShapeModule_GetShapeType);
    RegisterInternalCall("DerozEngine.ParticleSystem/ShapeModule::SetRadius", &ShapeModule_SetRadius);
    RegisterInternalCall("DerozEngine.ParticleSystem/ShapeModule::INTERNAL_CALL_GetBox", &ShapeModule_GetBox);
    RegisterInternalCall("DerozEngine.ParticleSystem/ShapeModule::GetMesh", &ShapeModule_GetMesh);
    RegisterInternalCall("DerozEngine.ParticleSystem/ColorOverLifetimeModule::SetEnabled",
                         &ColorOverLifetimeModule_SetEnabled);
    RegisterInternalCall("DerozEngine.ParticleSystem/ColorOverLifetimeModule::SetColor",
                         &ColorOverLifetimeModule_SetColor);
    RegisterInternalCall("DerozEngine.ParticleSystem::get_isPlaying", &ParticleSystem_get_isPlaying);
    RegisterInternalCall("DerozEngine.ParticleSystem::get_isStopped", &ParticleSystem_get_isStopped);
    RegisterInternalCall("DerozEngine.ParticleSystem::get_duration", &ParticleSystem_get_duration);
    RegisterInternalCall("DerozEngine.ParticleSystem::get_startSize", &ParticleSystem_get_startSize);
    RegisterInternalCall("DerozEngine.ParticleSystem::INTERNAL_set_startColor", &ParticleSystem_set_startColor);
    RegisterInternalCall("DerozEngine.ParticleSystem::get_startLifetime", &ParticleSystem_get_startLifetime);
    RegisterInternalCall("DerozEngine.ParticleSystem::get_maxParticles", &ParticleSystem_get_maxParticles);
    RegisterInternalCall("DerozEngine.ParticleSystem::SetParticles", &ParticleSystem_SetParticles);
    RegisterInternalCall("DerozEngine.ParticleSystem::GetParticles", &ParticleSystem_GetParticles);
    RegisterInternalCall("DerozEngine.ParticleSystem::Internal_Play", &ParticleSystem_Internal_Play);
    RegisterInternalCall("DerozEngine.ParticleSystem::Internal_Stop", &ParticleSystem_Internal_Stop);
    RegisterInternalCall("DerozEngine.ParticleSystem::Internal_Clear", &ParticleSystem_Internal_Clear);
    RegisterInternalCall("DerozEngine.ParticleSystem::INTERNAL_CALL_Emit", &ParticleSystem_Emit);
}
