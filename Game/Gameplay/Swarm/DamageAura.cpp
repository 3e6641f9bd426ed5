/*
 * Switches a contact-damage field on and off, with the active flag deciding whether a touch hurts
 * and the animator and particles showing the state. Begin finds those components and must run
 * before TurnOn can show anything; both are optional. Upgrades leave the field's own damage alone
 * and change the pickup count and magnet time held in the shared game state.
 */
#include "Game/Gameplay/Swarm/DamageAura.h"

#include "Game/Gameplay/Swarm/SwarmLookups.h"
#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::Object;
using framework::GameStateManager;

void DamageAura::Construct()
{
    damage = 5.0f;
}

// Because the run values are reset here, upgrades have to come after it or they are lost.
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
        // Set, not added, so a second type 3 upgrade changes nothing more.
        state->set_MagnetTime(8.0f);
        break;
    case 2:
        // Counts do add up: type 1 followed by type 2 takes the counter from 0 to 3. The upgrade's
        // own value is not read.
        state->set_PickupCount(state->get_PickupCount() + 2);
        break;
    case 1:
        state->set_PickupCount(state->get_PickupCount() + 1);
        break;
    default:
        break;
    }
}

// Objects already inside are not hurt by switching on; damage is dealt only from the trigger-enter
// callback, and entries made while off were ignored.
void DamageAura::TurnOn()
{
    SetTriggerIfAnimated(animator, kOnTrigger);
    active = true;
    if (Object::op_Implicit(particles))
        particles->get_emission().set_enabled(true);
}

// Clearing the flag stops damage at once, whatever the animation or the particles already emitted
// are still doing.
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
    // Projectiles are left out before the damageable lookup, so a shot carrying a damageable part
    // passes unharmed.
    if (Object::op_Implicit(touched->GetComponent<Projectile>()))
        return;
    IDamageable* const damageable = touched->GetComponentInChildren<IDamageable>();
    // The result is an interface pointer, hence the plain null test. Each entry costs the target 5
    // by default, credited to team 0.
    if (damageable != nullptr)
        damageable->TakeDamage(0, get_gameObject(), damage);
}

void DamageAura::RegisterMembers()
{
    ManagedClassBuilder members(DamageAura::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.Interface(IUpgradeTarget::s_Class);
    members.Interface(IActivationTarget::s_Class);
    members.Field(DEROZ_FIELD(DamageAura, active), kGameRunTime);
    members.Field(DEROZ_FIELD(DamageAura, damage));
    DEROZ_FIELDS_FLAGGED(members, DamageAura, kGameRunTime, animator, particles);
    members.Method<&DamageAura::Construct>(".ctor");
    members.Method<&DamageAura::Begin>("Start");
    members.Method<&DamageAura::ApplyUpgrade>("ApplyUpgrade", kGameOverride);
    DEROZ_METHODS(members, DamageAura, TurnOn, TurnOff);
    members.Method<&DamageAura::Activate>("Activate", kGameOverride);
    members.Method<&DamageAura::OnTriggerEnter2D>("OnTriggerEnter2D");
}
} // namespace game::gameplay
