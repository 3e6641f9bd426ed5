/*
 * Pulls one hazard through its life: Begin starts a chain of camera shakes and books both the fade
 * and the return to the pool, while contacts kill or weaken what enters. Pulse and ShakeAndPulse
 * call each other through the tween runner, sharing shakeStrength and pulseInterval, so a change
 * to either field shows from the next round. Stop only retunes that chain; it ends when Pulse
 * finds the object destroyed or inactive. Setup publishes the instance as the pool manager's
 * unique actor, which AttractorLauncher checks before making another.
 */
#include "Game/Gameplay/Swarm/Attractor.h"

#include "Game/Gameplay/Swarm/SwarmLookups.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/Bosses/BossBase.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/IActivationTarget.h"
#include "Game/Shared/Items/IUpgradeTarget.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::Object;
using framework::PoolManager;
using framework::TweenRunner;

void Attractor::Construct()
{
    shakeStrength = 0.025f;
    pulseInterval = 0.5f;
}

void Attractor::Setup()
{
    NullCheck(PoolManager::Instance)->set_UniqueActor(this);
    sound = GetComponent<SoundEffect>();
}

// With a lifetime of 8 the fade is booked at 7 and the despawn at 8. A lifetime under 1 would give
// the fade a negative delay.
void Attractor::Begin(const float lifetime)
{
    Pulse();
    NullCheck(TweenRunner::Instance)->DelayedCall(MethodAction(this, "FadeOut"), get_gameObject(), lifetime - 1.0f);
    PoolManager::Despawn(get_gameObject(), lifetime);
}

void Attractor::Pulse()
{
    // This call is booked with no owner object, unlike the fade, so the chain must check for
    // itself. The destroyed test comes first because get_gameObject needs a live object.
    if (!Object::op_Implicit(this) || !get_gameObject()->get_activeInHierarchy())
        return;
    // Strength grows before the shake that uses it: from 0.025 the first shake is 0.035, the next
    // 0.045, each 0.5 s apart.
    shakeStrength += 0.01f;
    NullCheck(TweenRunner::Instance)->DelayedCall(MethodAction(this, "ShakeAndPulse"), nullptr, pulseInterval);
}

void Attractor::ShakeAndPulse()
{
    NullCheck(framework::GameUI::Instance)->ShakeCamera(0.5f, shakeStrength);
    Pulse();
}

void Attractor::Stop()
{
    SetTriggerIfAnimated(GetComponent<DerozEngine::Animator>(), kStopTrigger);
    DerozEngine::Collider2D* const trigger = GetComponent<DerozEngine::Collider2D>();
    if (Object::op_Implicit(trigger))
        trigger->set_enabled(false);
    // The next Pulse adds its step to this, so the first shake booked after a stop has strength
    // 0.06, and later ones come 1 s apart.
    shakeStrength = 0.05f;
    pulseInterval = 1.0f;
}

void Attractor::FadeOut()
{
    Stop();
    if (Object::op_Implicit(sound))
        NullCheck(TweenRunner::Instance)->FadeAudioVolume(sound->get_Source(), nullptr, nullptr, 0.9f, 0.0f);
}

void Attractor::Tick()
{
    if (!NullCheck(framework::GameUI::Instance)->IsOverlayPanelActive())
        return;
    Stop();
    // Besides hiding the object, this ends the shake chain, since the next Pulse finds it
    // inactive.
    get_gameObject()->SetActive(false);
}

void Attractor::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    DerozEngine::GameObject* const touched = NullCheck(other)->get_gameObject();
    Projectile* const shot = touched->GetComponent<Projectile>();
    if (Object::op_Implicit(shot))
    {
        // The shot is disarmed before it is despawned; damage is zeroed ahead of RollDamage so
        // that the roll starts from zero.
        shot->inPlay = false;
        shot->damage = 0.0f;
        shot->RollDamage();
        PoolManager::Despawn(touched, 0.0f);
        shot->active = false;
    }
    // The Actor must sit on the touched object itself, while the damageable may be on a child.
    if (!Object::op_Implicit(touched->GetComponent<Actor>()))
        return;
    IDamageable* const damageable = touched->GetComponentInChildren<IDamageable>();
    if (damageable == nullptr)
        return;
    const bool boss = Object::op_Implicit(touched->GetComponent<BossBase>());
    // Team 0 is passed as the attacker. A boss loses 50 per entry, anything else is dealt 100000.
    damageable->TakeDamage(0, get_gameObject(), boss ? kBossDamage : kLethalDamage);
}

void Attractor::RegisterMembers()
{
    ManagedClassBuilder members(Attractor::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.Field(DEROZ_FIELD(Attractor, sound), kGameRunTime);
    DEROZ_FIELDS(members, Attractor, shakeStrength, pulseInterval);
    members.Method<&Attractor::Construct>(".ctor");
    members.Method<&Attractor::Setup>("Start");
    DEROZ_METHODS(members, Attractor, Begin, Pulse, ShakeAndPulse, Stop, FadeOut);
    members.Method<&Attractor::Tick>("Update");
    members.Method<&Attractor::OnTriggerEnter2D>("OnTriggerEnter2D");
}
} // namespace game::gameplay
