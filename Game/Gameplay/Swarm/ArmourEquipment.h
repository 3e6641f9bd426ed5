#pragma once

#include "Game/Shared/Items/IUpgradeTarget.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace game::gameplay
{
// The armour's visual on the player: raises the armour factor and takes the
// armour's upgrade offers.
class ArmourEquipment final : public DerozEngine::MonoBehaviour, public IUpgradeTarget
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr const char* kVisualChildName = "Visual";
    static constexpr const char* kUpgradeChildName = "Upgrade";

    // Managed constructor: 0.2 armour.
    void Construct();
    // Engine start: the visual at the player, the base armour.
    void Attach();
    // Types 1, 2, 3: the upgrade child shown, armour up by 0.04, 0.075, 0.9.
    void ApplyUpgrade(ShopEntry* upgrade) override;

    float baseArmour;
};
} // namespace game::gameplay
