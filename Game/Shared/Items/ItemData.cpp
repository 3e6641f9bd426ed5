#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game
{
void ItemData::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(ItemData::s_Class)
        .Parent(ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(ItemData, unusedReference))
        .Field(DEROZ_FIELD(ItemData, itemId))
        .Field(DEROZ_FIELD(ItemData, prefab))
        .Field(DEROZ_FIELD(ItemData, assetRef1))
        .Field(DEROZ_FIELD(ItemData, assetRef2))
        .Field(DEROZ_FIELD(ItemData, price))
        .Field(DEROZ_FIELD(ItemData, assetRef3))
        .Field(DEROZ_FIELD(ItemData, intValue))
        .Field(DEROZ_FIELD(ItemData, floatValue))
        .Field(DEROZ_FIELD(ItemData, sortOrder))
        .Field(DEROZ_FIELD(ItemData, assetRef4))
        .Field(DEROZ_FIELD(ItemData, upgrades))
        .Field(DEROZ_FIELD(ItemData, assetRef5))
        .Method<&ItemData::get_Kind>("get_Kind", kGameSlot)
        .Method<&ItemData::get_DisplayName>("get_DisplayName")
        .Method<&ItemData::get_ItemId>("get_ItemId")
        .Method<&ItemData::get_Prefab>("get_Prefab")
        .Method<&ItemData::get_AssetRef1>("get_AssetRef1")
        .Method<&ItemData::get_AssetRef2>("get_AssetRef2")
        .Method<&ItemData::get_Price>("get_Price")
        .Method<&ItemData::get_AssetRef3>("get_AssetRef3")
        .Method<&ItemData::get_IntValue>("get_IntValue")
        .Method<&ItemData::get_FloatValue>("get_FloatValue")
        .Method<&ItemData::get_SortOrder>("get_SortOrder")
        .Method<&ItemData::get_AssetRef4>("get_AssetRef4")
        .Method<&ItemData::set_AssetRef4>("set_AssetRef4")
        .Method<&ItemData::get_Upgrades>("get_Upgrades")
        .Method<&ItemData::get_AssetRef5>("get_AssetRef5")
        .Method<&ItemData::set_AssetRef5>("set_AssetRef5");
}
} // namespace game
