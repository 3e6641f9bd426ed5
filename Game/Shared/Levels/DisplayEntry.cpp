/*
 * Registers the award asset type with the managed runtime as a ScriptableObject with an icon, a
 * label and an amount; only the amount has a setter.
 */
#include "Game/Shared/Levels/DisplayEntry.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void DisplayEntry::RegisterMembers()
{
    ManagedClassBuilder members(DisplayEntry::s_Class);
    members.Parent(ScriptableObject::s_Class);
    DEROZ_FIELDS(members, DisplayEntry, icon, label, amount);
    DEROZ_METHODS(members, DisplayEntry, get_Icon, get_Label, get_Amount, set_Amount);
}
} // namespace game::gameplay
