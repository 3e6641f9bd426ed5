#pragma once

#include "Game/Shared/BossBase.h"

namespace game::framework
{
// The framework's boss: at health thresholds of 75, 50, 25 and 10 percent it
// calls in its minion and releases its part waves.
class BossEnemy final : public BossBase
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: the boss base's values, parts released.
    void Construct();

    void Begin() override;
    void Tick() override;
    int32_t CheckThresholds() override;

    gameplay::EnemyDefinition* MinionData;
    DerozEngine::GameObject* FinalPart;
    System::ArrayOf<DerozEngine::GameObject*>* PartPrefabs;
    bool ReleasesParts;
};
} // namespace game::framework
