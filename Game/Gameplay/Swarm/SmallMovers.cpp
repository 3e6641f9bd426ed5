/*
 * Holds three small behaviours that share no state: circular motion per update, random tints
 * applied at a bullet's set-up, and destruction of an object on leaving an animator state.
 */
#include "Game/Gameplay/Swarm/SmallMovers.h"

#include <cmath>

#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedException.h"

namespace game::gameplay
{
void CircleMover::Tick()
{
    get_transform()->set_position(DerozEngine::Vector3(radius * std::cos(angle), radius * std::sin(angle), 0.0f));
    // Advancing after the placement lets the first update use the starting angle itself.
    angle += angleStep;
}

void TintedBullet::Setup()
{
    // The base set-up runs first, so the tints are applied last.
    Projectile::Setup();
    DerozEngine::SpriteRenderer* const sprite = GetComponentInChildren<DerozEngine::SpriteRenderer>();
    NullCheck(sprite)->set_color(NullCheck(tintGradient)->Evaluate(DerozEngine::Random::Range(0.0f, 1.0f)));
    DerozEngine::ParticleSystem* const particles = GetComponentInChildren<DerozEngine::ParticleSystem>();
    // A second random draw is made, so particles and sprite usually get different colours. The
    // particles are optional, whereas the sprite and gradient are required.
    if (DerozEngine::Object::op_Implicit(particles))
        particles->set_startColor(tintGradient->Evaluate(DerozEngine::Random::Range(0.0f, 1.0f)));
}

void DestroyOnState::OnStateExit(DerozEngine::Animator* const animator, const DerozEngine::AnimatorStateInfo info,
                                 const int32_t layer)
{
    (void)info;
    (void)layer;
    DerozEngine::Object::Destroy(NullCheck(animator)->get_gameObject());
}
} // namespace game::gameplay
