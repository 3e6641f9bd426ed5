/*
 * Puts the armour's visual at the player and sets the player's armour value. Attach, registered as
 * Start, passes on the base value, while ApplyUpgrade adds to what the player has at that moment.
 * The order matters: an Attach after an upgrade would set the armour back to the base.
 */
#include "Game/Gameplay/Swarm/ArmourEquipment.h"

#include "Game/Gameplay/Swarm/SwarmLookups.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
using DerozEngine::Object;

void ArmourEquipment::Construct()
{
    baseArmour = 0.2f;
}

void ArmourEquipment::Attach()
{
    DerozEngine::Transform* const visual = get_transform()->Find(System::String::NewUtf8(kVisualChildName));
    // The visual is optional; without it the armour is still set.
    if (Object::op_Implicit(visual))
        visual->set_position(PlayerObject()->get_transform()->get_position());
    RequireAlive(ManagerBehaviour::Instance->get_PlayerCharacter())->SetArmour(baseArmour);
}

void ArmourEquipment::ApplyUpgrade(ShopEntry* const upgrade)
{
    const int32_t type = NullCheck(upgrade)->get_UpgradeType();
    // A type below 1 changes nothing, neither the upgrade child nor the armour.
    if (type < 1)
        return;
    DerozEngine::Transform* const child = get_transform()->Find(System::String::NewUtf8(kUpgradeChildName));
    if (Object::op_Implicit(child))
        child->get_gameObject()->SetActive(true);
    // A type above 3 raises by 0, though the upgrade child has been shown by then.
    const float raise = type == 1 ? 0.04f : type == 2 ? 0.075f : type == 3 ? 0.9f : 0.0f;
    framework::PlayerCharacter* const player = RequireAlive(ManagerBehaviour::Instance->get_PlayerCharacter());
    // Raises add up over calls: from a base of 0.2, type 1 asks for 0.24, and type 2 after it for
    // 0.315.
    player->SetArmour(player->get_Armour() + raise);
}

void ArmourEquipment::RegisterMembers()
{
    ManagedClassBuilder(ArmourEquipment::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Interface(IUpgradeTarget::s_Class)
        .Field(DEROZ_FIELD(ArmourEquipment, baseArmour))
        .Method<&ArmourEquipment::Construct>(".ctor")
        .Method<&ArmourEquipment::Attach>("Start")
        .Method<&ArmourEquipment::ApplyUpgrade>("ApplyUpgrade", kGameOverride);
}
} // namespace game::gameplay
