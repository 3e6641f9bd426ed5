#include "Game/Gameplay/Swarm/Attractor.h"

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/Bosses/BossBase.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::Object;
using framework::GameStateManager;
using framework::PoolManager;
using framework::TweenRunner;

namespace
{
GameStateManager* RunState()
{
    // The managers' instance is any of the player's manager components; the
    // game state is the one beside it.
    return RequireAlive(RequireAlive(ManagerBehaviour::Instance)->get_GameState());
}

void SetTriggerIfAnimated(DerozEngine::Animator* const animator, const char* const trigger)
{
    if (Object::op_Implicit(animator))
        animator->SetTrigger(System::String::NewUtf8(trigger));
}
} // namespace

void DamageAura::Construct()
{
    damage = 5.0f;
}

void DamageAura::Begin()
{
    animator = GetComponentInChildren<DerozEngine::Animator>();
    particles = GetComponentInChildren<DerozEngine::ParticleSystem>();
    if (Object::op_Implicit(particles))
        particles->get_emission().set_enabled(false);
    GameStateManager* const state = RunState();
    state->set_PickupCount(0);
    state->set_MagnetTime(1.5f);
}

void DamageAura::ApplyUpgrade(ShopEntry* const upgrade)
{
    GameStateManager* const state = RunState();
    switch (NullCheck(upgrade)->get_UpgradeType())
    {
    case 3:
        state->set_MagnetTime(8.0f);
        break;
    case 2:
        state->set_PickupCount(state->get_PickupCount() + 2);
        break;
    case 1:
        state->set_PickupCount(state->get_PickupCount() + 1);
        break;
    default:
        break;
    }
}

void DamageAura::TurnOn()
{
    SetTriggerIfAnimated(animator, kOnTrigger);
    active = true;
    if (Object::op_Implicit(particles))
        particles->get_emission().set_enabled(true);
}

void DamageAura::TurnOff()
{
    SetTriggerIfAnimated(animator, kOffTrigger);
    active = false;
    if (Object::op_Implicit(particles))
        particles->get_emission().set_enabled(false);
}

bool DamageAura::Activate(const DerozEngine::Vector2 point)
{
    (void)point;
    TurnOn();
    active = true;
    return true;
}

void DamageAura::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    if (!active)
        return;
    DerozEngine::GameObject* const touched = NullCheck(other)->get_gameObject();
    if (Object::op_Implicit(touched->GetComponent<Projectile>()))
        return;
    IDamageable* const damageable = touched->GetComponentInChildren<IDamageable>();
    if (damageable != nullptr)
        damageable->TakeDamage(0, get_gameObject(), damage);
}

void AttractorLauncher::Begin()
{
    RunState()->CooldownBonus = 0.0f;
}

void AttractorLauncher::ApplyUpgrade(ShopEntry* const upgrade)
{
    GameStateManager* const state = RunState();
    const float value = NullCheck(upgrade)->get_Value();
    switch (upgrade->get_UpgradeType())
    {
    case 3:
        state->CooldownBonus += value;
        bonusDuration += value;
        break;
    case 2:
        bonusDuration += value;
        break;
    case 1:
        state->CooldownBonus += value;
        break;
    default:
        break;
    }
}

bool AttractorLauncher::Launch()
{
    if (Object::op_Implicit(NullCheck(PoolManager::Instance)->get_UniqueActor()))
        return false;
    const float playerY = RequireAlive(ManagerBehaviour::Instance)->get_transform()->get_position().y;
    Object* const made = Object::Instantiate(attractorPrefab, DerozEngine::Vector3(0.0f, playerY, 0.0f),
                                             DerozEngine::Quaternion::get_identity());
    if (made == nullptr || !ManagedIsAssignableTo(made->GetManagedClass(), DerozEngine::GameObject::s_Class))
        return false;
    auto* const object = static_cast<DerozEngine::GameObject*>(made);
    Attractor* const attractor = object->GetComponent<Attractor>();
    if (!Object::op_Implicit(attractor))
        return false;
    attractor->Begin(bonusDuration + kBaseLifetime);
    return true;
}

bool AttractorLauncher::Activate(const DerozEngine::Vector2 point)
{
    (void)point;
    return Launch();
}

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

void Attractor::Begin(const float lifetime)
{
    Pulse();
    NullCheck(TweenRunner::Instance)->DelayedCall(MethodAction(this, "FadeOut"), get_gameObject(), lifetime - 1.0f);
    PoolManager::Despawn(get_gameObject(), lifetime);
}

void Attractor::Pulse()
{
    if (!Object::op_Implicit(this) || !get_gameObject()->get_activeInHierarchy())
        return;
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
    get_gameObject()->SetActive(false);
}

void Attractor::OnTriggerEnter2D(DerozEngine::Collider2D* const other)
{
    DerozEngine::GameObject* const touched = NullCheck(other)->get_gameObject();
    Projectile* const shot = touched->GetComponent<Projectile>();
    if (Object::op_Implicit(shot))
    {
        shot->inPlay = false;
        shot->damage = 0.0f;
        shot->RollDamage();
        PoolManager::Despawn(touched, 0.0f);
        shot->active = false;
    }
    if (!Object::op_Implicit(touched->GetComponent<Actor>()))
        return;
    IDamageable* const damageable = touched->GetComponentInChildren<IDamageable>();
    if (damageable == nullptr)
        return;
    const bool boss = Object::op_Implicit(touched->GetComponent<BossBase>());
    damageable->TakeDamage(0, get_gameObject(), boss ? kBossDamage : kLethalDamage);
}
} // namespace game::gameplay
