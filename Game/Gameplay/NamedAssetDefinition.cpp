#include "Game/Gameplay/NamedAssetDefinition.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void NamedAssetDefinition::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(NamedAssetDefinition::s_Class)
        .Parent(DerozEngine::ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(NamedAssetDefinition, primary))
        .Field(DEROZ_FIELD(NamedAssetDefinition, secondary))
        .Method<&NamedAssetDefinition::GetName>("GetName")
        .Method<&NamedAssetDefinition::get_Primary>("get_Primary")
        .Method<&NamedAssetDefinition::get_Secondary>("get_Secondary");
}
} // namespace game::gameplay

namespace game::gameplay
{
void AssetReference::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(AssetReference::s_Class)
        .Parent(DerozEngine::ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(AssetReference, target))
        .Method<&AssetReference::get_Target>("get_Target")
        .Method<&AssetReference::set_Target>("set_Target");
}
} // namespace game::gameplay
