#include "Game/Shared/Levels/DisplayEntry.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void DisplayEntry::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(DisplayEntry::s_Class)
        .Parent(ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(DisplayEntry, icon))
        .Field(DEROZ_FIELD(DisplayEntry, label))
        .Field(DEROZ_FIELD(DisplayEntry, amount))
        .Method<&DisplayEntry::get_Icon>("get_Icon")
        .Method<&DisplayEntry::get_Label>("get_Label")
        .Method<&DisplayEntry::get_Amount>("get_Amount")
        .Method<&DisplayEntry::set_Amount>("set_Amount");
}
} // namespace game::gameplay
