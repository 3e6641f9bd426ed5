#pragma once

#include "Game/Shared/Actors/ArmedActor.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Collider2D;
class GameObject;
class ParticleSystem;
class SpriteRenderer;
} // namespace DerozEngine

namespace game::gameplay
{
// An armed enemy that starts one of four animations, flashes its own
// renderers, bursts its particles and places objects at its first child.
class AnimatedEnemy final : public ArmedActor
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kLifetime = 9.0f;
    static constexpr float kFlashDuration = 0.1f;

    void Construct() { ArmedActor::Construct(); }
    // The armed start, then trigger "1"-"4" at random; despawned 9 s later.
    void Begin() override;
    void ForwardContact(DerozEngine::Collider2D* other);
    using Actor::Flash;
    void Flash(float duration);
    // Five short flashes 0.1 s apart after the particles start.
    void BurstParticles();
    void FlashOnce() { Flash(kFlashDuration); }
    void PlaceAtSelf(DerozEngine::GameObject* object);
    void DespawnSelf();
    // The armed tick hook; then out of its burst, engaged and moving.
    void TickAndReset();

    System::ArrayOf<DerozEngine::SpriteRenderer*>* flashRenderers;
    System::ArrayOf<DerozEngine::ParticleSystem*>* effectSystems;
};
} // namespace game::gameplay
