/*
 * Turns an actor at a random rate and tints its sprites red when another team damages it. Begin
 * gathers the child sprites, the first one's colour and the rate; Spin, registered as the
 * per-frame update, reads the rate, and TakeDamage uses the sprites and the colour. Until Begin
 * has run there is nothing to flash.
 */
#include "Game/Gameplay/Swarm/SpinningActor.h"

#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using DerozEngine::Random;
using framework::TweenRunner;

void SpinningActor::Begin()
{
    Actor::Begin();
    sprites = GetComponentsInChildren<DerozEngine::SpriteRenderer>();
    // An actor without sprites fails here, since the base colour is read from element 0.
    if (sprites->Length() == 0)
        ThrowIndexOutOfRangeException();
    baseColor = (*sprites)[0]->get_color();
    // The two draws are the ends of the final range, so slow turns are likelier than fast ones and
    // either direction can come up. Ends of -5 and 30 give a rate between those two, which Spin
    // scales by the frame time.
    const float low = Random::Range(-10.0f, 10.0f);
    const float high = Random::Range(-40.0f, 40.0f);
    spinSpeed = Random::Range(low, high);
}

void SpinningActor::Spin()
{
    get_transform()->Rotate(DerozEngine::Vector3(0.0f, 0.0f, 1.0f), DerozEngine::Time::get_deltaTime() * spinSpeed);
}

bool SpinningActor::TakeDamage(const int32_t attackerTeam, DerozEngine::GameObject* const source, const float damage)
{
    if (attackerTeam == team)
        return false;
    TweenRunner* const runner = NullCheck(TweenRunner::Instance);
    // With no sprite array yet the flash is skipped, but the damage below still goes through.
    for (int32_t index = 0; sprites != nullptr && index < sprites->Length(); ++index)
    {
        // One callback object per sprite, as each carries its own renderer; all of them share the
        // first sprite's colour.
        ActorFlashReturn* const back = ManagedNew<ActorFlashReturn>();
        back->renderer = (*sprites)[index];
        back->colour = baseColor;
        back->duration = 0.1f;
        runner->TweenSpriteColor(back->renderer, true, MethodAction(back, ActorFlashReturn::s_Class, "Run"), 0.1f,
                                 DerozEngine::Color{1.0f, 0.0f, 0.0f, 1.0f});
    }
    return Actor::TakeDamage(attackerTeam, source, damage);
}

void SpinningActor::RegisterMembers()
{
    ManagedClassBuilder(SpinningActor::s_Class)
        .Parent(Actor::s_Class)
        .Field(DEROZ_FIELD(SpinningActor, baseColor), kGameRunTime)
        .Field(DEROZ_FIELD(SpinningActor, sprites), kGameRunTime)
        .Field(DEROZ_FIELD(SpinningActor, spinSpeed), kGameRunTime)
        .Method<&SpinningActor::Construct>(".ctor")
        .Method<&SpinningActor::Begin>("Begin", kGameOverride)
        .Method<&SpinningActor::TakeDamage>("TakeDamage", kGameOverride)
        .Method<&SpinningActor::Spin>("Spin")
        // Its own per-frame message in place of the actor's.
        .Method<&SpinningActor::Spin>("Update");
}
} // namespace game::gameplay
