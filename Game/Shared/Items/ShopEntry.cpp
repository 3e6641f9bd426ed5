#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void ShopEntry::RegisterMembers()
{
    ManagedClassBuilder(ShopEntry::s_Class)
        .Flags(kTypeAttributePublic | kTypeAttributeSerializable | kTypeAttributeSealed)
        .Field(DEROZ_FIELD(ShopEntry, title))
        .Field(DEROZ_FIELD(ShopEntry, upgradeType))
        .Field(DEROZ_FIELD(ShopEntry, price))
        .Field(DEROZ_FIELD(ShopEntry, amount))
        .Field(DEROZ_FIELD(ShopEntry, value))
        .Field(DEROZ_FIELD(ShopEntry, icon))
        .Field(DEROZ_FIELD(ShopEntry, description))
        .Method<&ShopEntry::get_Title>("get_Title")
        .Method<&ShopEntry::get_Price>("get_Price")
        .Method<&ShopEntry::get_Amount>("get_Amount")
        .Method<&ShopEntry::get_Value>("get_Value")
        .Method<&ShopEntry::get_Icon>("get_Icon")
        .Method<&ShopEntry::get_Description>("get_Description");
}
} // namespace game::gameplay
