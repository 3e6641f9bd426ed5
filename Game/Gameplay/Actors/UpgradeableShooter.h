#pragma once

#include "Game/Gameplay/Actors/AutoTurret.h"
#include "Game/Shared/Items/IUpgradeTarget.h"

namespace game::gameplay
{
// The turret of an item: upgrades fan its shots, shorten its interval or
// swap its bullet; it aims one unit left of its target.
class UpgradeableShooter final : public AutoTurret, public IUpgradeTarget
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct() { AutoTurret::Construct(); }

    // The base set-up, then targeting on.
    void Setup() override;
    // Type 3 spreads the shots, 2 takes a quarter off the interval, 1 swaps
    // in the upgraded bullet; others change nothing.
    void ApplyUpgrade(ShopEntry* upgrade) override;
    bool TryBurst(float interval, DerozEngine::Vector3 point) override;
};
} // namespace game::gameplay
