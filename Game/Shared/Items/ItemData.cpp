/*
 * Registers the item definition class, its serialized fields and its accessors with the managed
 * runtime. Fields are listed in the order of their declaration, so a field added to the class must
 * be added at the same place here.
 */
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
    ManagedClassBuilder members(ItemData::s_Class);
    members.Parent(ScriptableObject::s_Class);
    DEROZ_FIELDS(members, ItemData, unusedReference, itemId, prefab, assetRef1, assetRef2, price, assetRef3, intValue,
                 floatValue, sortOrder, assetRef4, upgrades, assetRef5);
    // Given a slot of its own because the kind subclasses override it.
    members.Method<&ItemData::get_Kind>("get_Kind", kGameSlot);
    DEROZ_METHODS(members, ItemData, get_DisplayName, get_ItemId, get_Prefab, get_AssetRef1, get_AssetRef2, get_Price,
                  get_AssetRef3, get_IntValue, get_FloatValue, get_SortOrder, get_AssetRef4, set_AssetRef4,
                  get_Upgrades, get_AssetRef5, set_AssetRef5);
}
} // namespace game
