/*
 * Registers two data asset types with the managed runtime: one offers its pair of references
 * through getters, the other has a setter as well for its single reference.
 */
#include "Game/Gameplay/NamedAssetDefinition.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void NamedAssetDefinition::RegisterMembers()
{
    ManagedClassBuilder members(NamedAssetDefinition::s_Class);
    members.Parent(DerozEngine::ScriptableObject::s_Class);
    DEROZ_FIELDS(members, NamedAssetDefinition, primary, secondary);
    // GetName needs no field above, as it returns the asset's inherited name.
    DEROZ_METHODS(members, NamedAssetDefinition, GetName, get_Primary, get_Secondary);
}

void AssetReference::RegisterMembers()
{
    ManagedClassBuilder members(AssetReference::s_Class);
    members.Parent(DerozEngine::ScriptableObject::s_Class);
    members.Field(DEROZ_FIELD(AssetReference, target));
    DEROZ_METHODS(members, AssetReference, get_Target, set_Target);
}
} // namespace game::gameplay
