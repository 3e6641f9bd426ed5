/*
 * Gives the sprites and particle systems on and below this object random colours, each sampled
 * from a gradient at a random point from 0 to 1. Construct turns both kinds on; Apply collects
 * both lists and tints those whose flag is set. The sprites share one gradient, while particle
 * systems are paired with theirs by index.
 */
#include "Game/Gameplay/Effects/RandomTint.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using DerozEngine::Random;

void RandomTint::Construct()
{
    tintSprites = true;
    tintParticles = true;
}

void RandomTint::Apply()
{
    sprites = GetComponentsInChildren<DerozEngine::SpriteRenderer>();
    particles = GetComponentsInChildren<DerozEngine::ParticleSystem>();
    if (tintSprites)
        for (int32_t i = 0; i < sprites->Length(); ++i)
            (*sprites)[i]->set_color(NullCheck(spriteGradient)->Evaluate(Random::Range(0.0f, 1.0f)));
    // The shorter array sets the count: with five systems and three gradients, the last two
    // systems keep their start colour.
    if (tintParticles)
        for (int32_t i = 0; i < particles->Length() && i < NullCheck(particleGradients)->Length(); ++i)
            (*particles)[i]->set_startColor(NullCheck((*particleGradients)[i])->Evaluate(Random::Range(0.0f, 1.0f)));
}

void RandomTint::RegisterMembers()
{
    ManagedClassBuilder members(RandomTint::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, RandomTint, tintSprites, tintParticles, spriteGradient, particleGradients);
    DEROZ_FIELDS_FLAGGED(members, RandomTint, kGameRunTime, sprites, particles);
    members.Method<&RandomTint::Construct>(".ctor");
    members.Method<&RandomTint::Apply>("Start");
}
} // namespace game::gameplay
