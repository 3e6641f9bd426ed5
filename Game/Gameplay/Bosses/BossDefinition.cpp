/*
 * Registers the managed side of the boss data: the variant field, its getter and the constructor,
 * on top of the enemy definition's class.
 */
#include "Game/Gameplay/Bosses/BossDefinition.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void BossDefinition::RegisterMembers()
{
    ManagedClassBuilder(BossDefinition::s_Class)
        .Parent(EnemyDefinition::s_Class)
        .Field(DEROZ_FIELD(BossDefinition, bossVariant))
        .Method<&BossDefinition::Construct>(".ctor")
        .Method<&BossDefinition::get_BossVariant>("get_BossVariant");
}
} // namespace game::gameplay
