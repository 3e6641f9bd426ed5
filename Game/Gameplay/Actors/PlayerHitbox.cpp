/*
 * Passes damage that reaches the player's body on to the player character on the same object.
 * Setup has to run first, as both damage calls raise without a living character.
 */
#include "Game/Gameplay/Actors/PlayerHitbox.h"

#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void PlayerHitbox::Setup()
{
    character = GetComponent<framework::PlayerCharacter>();
}

bool PlayerHitbox::TakeDamage(const int32_t attackerTeam, DerozEngine::GameObject* const source, const float damage)
{
    (void)source;
    // The character learns just whether the attacker is hostile: team 0 gives false, any other
    // number, a negative one included, gives true.
    return RequireAlive(character)->TakeDamageIf(attackerTeam != 0, damage);
}

bool PlayerHitbox::WouldSurvive(const int32_t attackerTeam, const float damage)
{
    return RequireAlive(character)->WouldSurvive(attackerTeam != 0, damage);
}

void PlayerHitbox::RegisterMembers()
{
    ManagedClassBuilder members(PlayerHitbox::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.Interface(IDamageable::s_Class);
    members.Field(DEROZ_FIELD(PlayerHitbox, character), kGameRunTime);
    // Registered under the engine's own message name, so the engine calls Setup when the object
    // wakes.
    members.Method<&PlayerHitbox::Setup>("Awake");
    DEROZ_METHODS_FLAGGED(members, PlayerHitbox, kGameSlot, TakeDamage, WouldSurvive, IsFalse);
}
} // namespace game::gameplay
