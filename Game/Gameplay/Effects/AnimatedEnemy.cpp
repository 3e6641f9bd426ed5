/*
 * Adds a random opening animation, a limited lifetime, flashes and particle bursts to the armed
 * actor it derives from. Begin and BurstParticles don't wait themselves: they hand delayed calls
 * to the shared TweenRunner, naming the method to run as a string. Those strings match the names
 * registered at the end of the file, so a rename has to touch both places.
 */
#include "Game/Gameplay/Effects/AnimatedEnemy.h"

#include <string>

#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using framework::TweenRunner;

void AnimatedEnemy::Begin()
{
    ArmedActor::Begin();
    // The integer Range leaves out its upper bound, so 5 is never drawn. The number's text is
    // itself the trigger's name.
    const std::string trigger = std::to_string(DerozEngine::Random::Range(1, 5));
    NullCheck(animator)->SetTrigger(System::String::NewUtf8(trigger.c_str()));
    NullCheck(TweenRunner::Instance)->DelayedCall(MethodAction(this, "DespawnSelf"), get_gameObject(), kLifetime);
}

// Passes the contact to the actor's own trigger handler, as if this object had been touched.
void AnimatedEnemy::ForwardContact(DerozEngine::Collider2D* const other)
{
    OnTriggerEnter2D(other);
}

void AnimatedEnemy::Flash(const float duration)
{
    Actor::Flash(flashRenderers, duration);
}

void AnimatedEnemy::BurstParticles()
{
    // A null array means no particles, but a null entry inside it throws.
    if (effectSystems != nullptr)
        for (int32_t i = 0; i < effectSystems->Length(); ++i)
            NullCheck((*effectSystems)[i])->Play();
    TweenRunner* const runner = NullCheck(TweenRunner::Instance);
    // The delays are 0, 0.1, 0.2, 0.3 and 0.4 s. Each equals a whole number of flash durations, so
    // one flash starts as the one before it is due to end.
    for (int32_t i = 0; i < 5; ++i)
        runner->DelayedCall(MethodAction(this, "FlashOnce"), get_gameObject(), 0.1f * static_cast<float>(i));
}

void AnimatedEnemy::PlaceAtSelf(DerozEngine::GameObject* const object)
{
    // The first child marks the spot, so the order of the children matters and at least one must
    // exist.
    NullCheck(object)->get_transform()->set_position(NullCheck(get_transform()->GetChild(0))->get_position());
}

void AnimatedEnemy::DespawnSelf()
{
    framework::PoolManager::Despawn(get_gameObject(), 0.0f);
}

void AnimatedEnemy::TickAndReset()
{
    // The hook runs first, so the three values below hold afterwards whatever it did to them.
    OnArmedTick();
    bursting = false;
    engaged = true;
    movesWhileEngaged = true;
}

void AnimatedEnemy::RegisterMembers()
{
    ManagedClassBuilder members(AnimatedEnemy::s_Class);
    members.Parent(ArmedActor::s_Class);
    DEROZ_FIELDS(members, AnimatedEnemy, flashRenderers, effectSystems);
    members.Method<&AnimatedEnemy::Construct>(".ctor");
    members.Method<&AnimatedEnemy::Begin>("Begin", kGameOverride);
    members.Method<&AnimatedEnemy::ForwardContact>("ForwardContact");
    // The cast picks the overload taking only a duration, because the using declaration also
    // brings in the Actor versions.
    members.Method<static_cast<void (AnimatedEnemy::*)(float)>(&AnimatedEnemy::Flash)>("FlashParts");
    DEROZ_METHODS(members, AnimatedEnemy, BurstParticles, FlashOnce, PlaceAtSelf, DespawnSelf, TickAndReset);
}
} // namespace game::gameplay
