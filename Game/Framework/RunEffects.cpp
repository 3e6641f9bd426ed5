/*
 * Holds two components tied to their object's life: one returns a particle effect to the pool once
 * it has played out, the other adds a stat bonus at start and takes it off when disabled. Apply
 * changes the stat and stores the matching undo action, and Revert runs that action; Undo is thus
 * the only record that a bonus is in force.
 */
#include "Game/Framework/RunEffects.h"

#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::framework
{
namespace
{
PlayerCharacter* Character()
{
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    return RequireAlive(ManagerBehaviour::Instance->get_PlayerCharacter());
}
} // namespace

void EffectDespawner::ScheduleDespawn()
{
    DerozEngine::ParticleSystem* const particles = GetComponentInChildren<DerozEngine::ParticleSystem>();
    if (!DerozEngine::Object::op_Implicit(particles))
        return;
    // A particle born at the very end of the emission still lives its full lifetime: 2 s of
    // emission and 1.5 s of lifetime give a despawn after 3.5 s.
    PoolManager::Despawn(get_gameObject(), particles->get_duration() + particles->get_startLifetime());
}

void StatBonus::Apply()
{
    switch (Kind)
    {
    case kSpeed:
    {
        LevelManager* const levels = RequireAlive(LevelManager::Instance);
        // Added to the current value, so bonuses can overlap: a factor of 1.0 with 0.2 and 0.3
        // becomes 1.5, and ending the first leaves 1.3.
        levels->set_SpeedFactor(levels->get_SpeedFactor() + Amount);
        Undo = MethodAction(this, "UndoSpeed");
        break;
    }
    case kArmour:
    {
        PlayerCharacter* const character = Character();
        character->SetArmour(character->get_Armour() + Amount);
        Undo = MethodAction(this, "UndoArmour");
        break;
    }
    // Any other kind stores no undo, so Revert changes nothing for it.
    default:
        break;
    }
}

void StatBonus::Revert()
{
    // Once per apply: a component ended again without a new start takes
    // nothing off twice.
    System::Action<>* const undo = Undo;
    Undo = nullptr;
    if (undo != nullptr)
        undo->Invoke();
}

void StatBonus::UndoArmour()
{
    PlayerCharacter* const character = Character();
    // Amount must be the same here as it was in Apply, or part of the bonus would stay behind.
    character->SetArmour(character->get_Armour() - Amount);
}

void StatBonus::UndoSpeed()
{
    LevelManager* const levels = RequireAlive(LevelManager::Instance);
    levels->set_SpeedFactor(levels->get_SpeedFactor() - Amount);
}

void EffectDespawner::RegisterMembers()
{
    ManagedClassBuilder(EffectDespawner::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&EffectDespawner::ScheduleDespawn>("Start");
}

void StatBonus::RegisterMembers()
{
    ManagedClassBuilder members(StatBonus::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, StatBonus, Kind, Amount);
    members.Field(DEROZ_FIELD(StatBonus, Undo), kFieldAttributePublic | kFieldAttributeNotSerialized);
    members.Method<&StatBonus::Apply>("Start");
    members.Method<&StatBonus::Revert>("OnDisable");
    DEROZ_METHODS(members, StatBonus, UndoArmour, UndoSpeed);
}
} // namespace game::framework
