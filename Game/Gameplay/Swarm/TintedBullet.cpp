/*
 * Gives a bullet random colours from a gradient when it wakes, after the projectile's own set-up
 * has run.
 */
#include "Game/Gameplay/Swarm/TintedBullet.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void TintedBullet::Setup()
{
    Projectile::Setup();
    DerozEngine::SpriteRenderer* const sprite = GetComponentInChildren<DerozEngine::SpriteRenderer>();
    // The sprite and the gradient are required, while the particle system below may be absent.
    // Each takes its own random draw, so sprite and particles can differ in colour.
    NullCheck(sprite)->set_color(NullCheck(tintGradient)->Evaluate(DerozEngine::Random::Range(0.0f, 1.0f)));
    DerozEngine::ParticleSystem* const particles = GetComponentInChildren<DerozEngine::ParticleSystem>();
    if (DerozEngine::Object::op_Implicit(particles))
        particles->set_startColor(tintGradient->Evaluate(DerozEngine::Random::Range(0.0f, 1.0f)));
}

// Setup is bound to the Awake message, so the colours are drawn on waking and not in a spawn hook.
void TintedBullet::RegisterMembers()
{
    ManagedClassBuilder(TintedBullet::s_Class)
        .Parent(Bullet::s_Class)
        .Field(DEROZ_FIELD(TintedBullet, tintGradient))
        .Method<&TintedBullet::Construct>(".ctor")
        .Method<&TintedBullet::Setup>("Awake");
}
} // namespace game::gameplay
