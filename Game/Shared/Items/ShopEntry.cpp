/*
 * Describes the upgrade offer type to the managed runtime as a public, serializable, sealed class
 * with its fields and getters.
 */
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void ShopEntry::RegisterMembers()
{
    // No parent is named, unlike in the item data types: the class derives directly from
    // System::Object.
    ManagedClassBuilder members(ShopEntry::s_Class);
    members.Flags(kTypeAttributePublic | kTypeAttributeSerializable | kTypeAttributeSealed);
    DEROZ_FIELDS(members, ShopEntry, title, upgradeType, price, amount, value, icon, description);
    DEROZ_METHODS(members, ShopEntry, get_Title, get_Price, get_Amount, get_Value, get_Icon, get_Description);
}
} // namespace game::gameplay
