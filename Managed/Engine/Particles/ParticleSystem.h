#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Color32.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/Component.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Gradient;
class Mesh;
class Transform;

// Wrapper of a particle system component. Play, Stop and Clear with
// children reach this system and every descendant linked to it by an
// unbroken chain of particle systems, depth first in child order: a child
// without one hides its own children.
class ParticleSystem final : public Component
{
    DEROZ_MANAGED_CLASS()

public:
    // The record copied to and from the particle storage (field order and
    // widths are the storage's).
    struct Particle
    {
        Vector3 m_Position;
        Vector3 m_Velocity;
        Vector3 m_AnimatedVelocity;
        Vector3 m_InitialVelocity;
        Vector3 m_AxisOfRotation;
        Vector3 m_Rotation;
        Vector3 m_AngularVelocity;
        float m_Size;
        Color32 m_Color;
        uint32_t m_RandomSeed;
        float m_Lifetime;
        float m_StartLifetime;
        float m_EmitAccumulator0;
        float m_EmitAccumulator1;

        void set_size(const float value) { m_Size = value; }
    };

    // A colour source: 0 one colour, 1 one gradient, 2 random between two
    // colours, 3 random between two gradients. Passed by address.
    struct MinMaxGradient
    {
        int32_t m_Mode;
        Gradient* m_GradientMin;
        Gradient* m_GradientMax;
        Color m_ColorMin;
        Color m_ColorMax;

        void set_mode(const int32_t value) { m_Mode = value; }
        void set_gradientMax(Gradient* value) { m_GradientMax = value; }
        void set_gradientMin(Gradient* value) { m_GradientMin = value; }
    };

    // Modules act on their system; one whose system is null or destroyed
    // does nothing and answers zero values.
    struct EmissionModule
    {
        ParticleSystem* m_ParticleSystem;
        void set_enabled(bool value);
    };
    struct ShapeModule
    {
        ParticleSystem* m_ParticleSystem;
        int32_t get_shapeType();
        void set_radius(float value);
        Vector3 get_box();
        Mesh* get_mesh();
        static Vector3 GetBox(ParticleSystem* system);
    };
    struct ColorOverLifetimeModule
    {
        ParticleSystem* m_ParticleSystem;
        void set_enabled(bool value);
        void set_color(MinMaxGradient value);
    };

    bool get_isPlaying();
    bool get_isStopped();
    float get_duration();
    float get_startSize();
    float get_startLifetime();
    int32_t get_maxParticles();
    void set_startColor(Color value);

    EmissionModule get_emission() { return EmissionModule{this}; }
    ShapeModule get_shape() { return ShapeModule{this}; }
    ColorOverLifetimeModule get_colorOverLifetime() { return ColorOverLifetimeModule{this}; }

    // The first size records (all when size is negative or too large)
    // become the system's particles.
    void SetParticles(System::ArrayOf<Particle>* particles, int32_t size);
    // Fills from the start with at most the array's length; the count written.
    int32_t GetParticles(System::ArrayOf<Particle>* particles);

    void Play() { Play(true); }
    void Play(bool withChildren);
    void Stop() { Stop(true); }
    void Stop(bool withChildren);
    void Clear() { Clear(true); }
    void Clear(bool withChildren);
    void Emit(int32_t count);

    // The engine's operations; each answers false.
    static bool Internal_Play(ParticleSystem* self);
    static bool Internal_Stop(ParticleSystem* self);
    static bool Internal_Clear(ParticleSystem* self);

    using IteratorAction = bool (*)(ParticleSystem*);

private:
    bool IterateParticleSystems(bool withChildren, IteratorAction action);
    static bool IterateParticleSystemsRecursive(Transform* transform, IteratorAction action);
};
} // namespace DerozEngine
