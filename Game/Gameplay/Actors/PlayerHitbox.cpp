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
    return RequireAlive(character)->TakeDamageIf(attackerTeam != 0, damage);
}

bool PlayerHitbox::WouldSurvive(const int32_t attackerTeam, const float damage)
{
    return RequireAlive(character)->WouldSurvive(attackerTeam != 0, damage);
}
} // namespace game::gameplay

namespace game::gameplay
{
void PlayerHitbox::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(PlayerHitbox::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Interface(IDamageable::s_Class)
        .Field(DEROZ_FIELD(PlayerHitbox, character), kGameRunTime)
        .Method<&PlayerHitbox::Setup>("Awake")
        .Method<&PlayerHitbox::TakeDamage>("TakeDamage", kGameSlot)
        .Method<&PlayerHitbox::WouldSurvive>("WouldSurvive", kGameSlot)
        .Method<&PlayerHitbox::IsFalse>("IsFalse", kGameSlot);
}
} // namespace game::gameplay
