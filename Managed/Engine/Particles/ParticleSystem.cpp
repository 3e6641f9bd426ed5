/*
 * Drives particle systems through engine calls and spreads play, stop and clear over a hierarchy.
 * Those three share one walk: the system itself is handled first, then, if asked, the systems on
 * child transforms, with the action passed as a function pointer whose bool result steers the
 * walk. The module types hold a pointer to their system and pass it to the engine with each call,
 * so a setting takes effect on the system itself.
 */
#include "Managed/Engine/Particles/ParticleSystem.h"

#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
// Particle arrays are handed to the engine whole, so both sides must agree on the element size. At
// 112 bytes, element 2 starts 224 bytes after element 0; a field added or resized on this side
// alone would shift every element after the first.
static_assert(sizeof(ParticleSystem::Particle) == 112, "the particle storage's record");

bool ParticleSystem::get_isPlaying()
{
    return DEROZ_EXTERN(bool (*)(ParticleSystem*), "DerozEngine.ParticleSystem::get_isPlaying()")(this);
}

bool ParticleSystem::get_isStopped()
{
    return DEROZ_EXTERN(bool (*)(ParticleSystem*), "DerozEngine.ParticleSystem::get_isStopped()")(this);
}

float ParticleSystem::get_duration()
{
    return DEROZ_EXTERN(float (*)(ParticleSystem*), "DerozEngine.ParticleSystem::get_duration()")(this);
}

float ParticleSystem::get_startSize()
{
    return DEROZ_EXTERN(float (*)(ParticleSystem*), "DerozEngine.ParticleSystem::get_startSize()")(this);
}

float ParticleSystem::get_startLifetime()
{
    return DEROZ_EXTERN(float (*)(ParticleSystem*), "DerozEngine.ParticleSystem::get_startLifetime()")(this);
}

int32_t ParticleSystem::get_maxParticles()
{
    return DEROZ_EXTERN(int32_t(*)(ParticleSystem*), "DerozEngine.ParticleSystem::get_maxParticles()")(this);
}

void ParticleSystem::set_startColor(Color value)
{
    DEROZ_EXTERN(void (*)(ParticleSystem*, Color*),
                 "DerozEngine.ParticleSystem::INTERNAL_set_startColor(DerozEngine.Color&)")
    (this, &value);
}

void ParticleSystem::SetParticles(System::ArrayOf<Particle>* particles, const int32_t size)
{
    // The count travels beside the array, so a buffer longer than the particles to be set can be
    // reused. It is passed on unchecked against the array's length.
    DEROZ_EXTERN(void (*)(ParticleSystem*, System::ArrayOf<Particle>*, int32_t),
                 "DerozEngine.ParticleSystem::SetParticles(DerozEngine.ParticleSystem/Particle[],System.Int32)")
    (this, particles, size);
}

int32_t ParticleSystem::GetParticles(System::ArrayOf<Particle>* particles)
{
    return DEROZ_EXTERN(int32_t(*)(ParticleSystem*, System::ArrayOf<Particle>*),
                        "DerozEngine.ParticleSystem::GetParticles(DerozEngine.ParticleSystem/Particle[])")(this,
                                                                                                           particles);
}

// Static, with the system as an explicit argument, so that its address fits IteratorAction; the
// stop and clear versions share this shape for the same reason.
bool ParticleSystem::Internal_Play(ParticleSystem* self)
{
    return DEROZ_EXTERN(bool (*)(ParticleSystem*),
                        "DerozEngine.ParticleSystem::Internal_Play(DerozEngine.ParticleSystem)")(self);
}

bool ParticleSystem::Internal_Stop(ParticleSystem* self)
{
    return DEROZ_EXTERN(bool (*)(ParticleSystem*),
                        "DerozEngine.ParticleSystem::Internal_Stop(DerozEngine.ParticleSystem)")(self);
}

bool ParticleSystem::Internal_Clear(ParticleSystem* self)
{
    return DEROZ_EXTERN(bool (*)(ParticleSystem*),
                        "DerozEngine.ParticleSystem::Internal_Clear(DerozEngine.ParticleSystem)")(self);
}

void ParticleSystem::Emit(const int32_t count)
{
    DEROZ_EXTERN(void (*)(ParticleSystem*, int32_t),
                 "DerozEngine.ParticleSystem::INTERNAL_CALL_Emit(DerozEngine.ParticleSystem,System.Int32)")
    (this, count);
}

void ParticleSystem::Play(const bool withChildren)
{
    // The walk's result is dropped here, but the action's own result still matters inside it,
    // since true cuts a level of children short.
    IterateParticleSystems(withChildren, &Internal_Play);
}

void ParticleSystem::Stop(const bool withChildren)
{
    IterateParticleSystems(withChildren, &Internal_Stop);
}

void ParticleSystem::Clear(const bool withChildren)
{
    IterateParticleSystems(withChildren, &Internal_Clear);
}

bool ParticleSystem::IterateParticleSystems(const bool withChildren, const IteratorAction action)
{
    bool result = action(this);
    // A true result from this system does not hold back the children: the |= evaluates its right
    // side regardless, and only merges the two answers.
    if (withChildren)
        result |= IterateParticleSystemsRecursive(get_transform(), action);
    return result;
}

// Goes depth first, acting on a child before its descendants. Returns true as soon as an action on
// a direct child does, and false when the children run out, including when there are none.
bool ParticleSystem::IterateParticleSystemsRecursive(Transform* transform, const IteratorAction action)
{
    // The transform's enumeration: the child count is read again at every step.
    for (int32_t index = 0; index < NullCheck(transform)->get_childCount(); ++index)
    {
        Transform* const child = transform->GetChild(index);
        ParticleSystem* const system = NullCheck(child)->get_gameObject()->GetComponent<ParticleSystem>();
        // A child without a particle system ends its branch: the walk moves to the next sibling
        // without descending, so a system beneath a plain grouping object is not reached from
        // here.
        if (!Object::op_Implicit(system))
            continue;
        // With siblings A and B, true for A returns at once, leaving A's descendants and B
        // untouched.
        if (action(system))
            return true;
        // The nested result is ignored, so true from a grandchild ends only the loop it occurred
        // in, and this level goes on to its next child.
        IterateParticleSystemsRecursive(child, action);
    }
    return false;
}

void ParticleSystem::EmissionModule::set_enabled(const bool value)
{
    // The target is the system the module points to, so a call through a copy of the module
    // changes the same system.
    DEROZ_EXTERN(void (*)(ParticleSystem*, bool),
                 "DerozEngine.ParticleSystem/EmissionModule::SetEnabled(DerozEngine.ParticleSystem,System.Boolean)")
    (m_ParticleSystem, value);
}

int32_t ParticleSystem::ShapeModule::get_shapeType()
{
    return DEROZ_EXTERN(int32_t(*)(ParticleSystem*),
                        "DerozEngine.ParticleSystem/ShapeModule::GetShapeType(DerozEngine.ParticleSystem)")(
        m_ParticleSystem);
}

void ParticleSystem::ShapeModule::set_radius(const float value)
{
    DEROZ_EXTERN(void (*)(ParticleSystem*, float),
                 "DerozEngine.ParticleSystem/ShapeModule::SetRadius(DerozEngine.ParticleSystem,System.Single)")
    (m_ParticleSystem, value);
}

Vector3 ParticleSystem::ShapeModule::get_box()
{
    return GetBox(m_ParticleSystem);
}

Vector3 ParticleSystem::ShapeModule::GetBox(ParticleSystem* system)
{
    // The engine writes the box through a pointer; this static step turns that into a plain return
    // value for get_box.
    Vector3 box{};
    DEROZ_EXTERN(void (*)(ParticleSystem*, Vector3*),
                 "DerozEngine.ParticleSystem/ShapeModule::INTERNAL_CALL_GetBox(DerozEngine.ParticleSystem,"
                 "DerozEngine.Vector3&)")
    (system, &box);
    return box;
}

Mesh* ParticleSystem::ShapeModule::get_mesh()
{
    return DEROZ_EXTERN(Mesh * (*)(ParticleSystem*),
                        "DerozEngine.ParticleSystem/ShapeModule::GetMesh(DerozEngine.ParticleSystem)")(
        m_ParticleSystem);
}

void ParticleSystem::ColorOverLifetimeModule::set_enabled(const bool value)
{
    DEROZ_EXTERN(void (*)(ParticleSystem*, bool),
                 "DerozEngine.ParticleSystem/ColorOverLifetimeModule::SetEnabled(DerozEngine.ParticleSystem,"
                 "System.Boolean)")
    (m_ParticleSystem, value);
}

void ParticleSystem::ColorOverLifetimeModule::set_color(MinMaxGradient value)
{
    // The gradient goes by address because the engine's signature takes a reference. It points at
    // this call's own copy, which is gone once the call returns.
    DEROZ_EXTERN(void (*)(ParticleSystem*, MinMaxGradient*),
                 "DerozEngine.ParticleSystem/ColorOverLifetimeModule::SetColor(DerozEngine.ParticleSystem,"
                 "DerozEngine.ParticleSystem/MinMaxGradient&)")
    (m_ParticleSystem, &value);
}
} // namespace DerozEngine
