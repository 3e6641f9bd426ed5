#pragma once

#include "Game/Shared/Actors/EnemyDefinition.h"

namespace game::gameplay
{
// The stage boss's enemy data with the boss variant (1 to 3) it plays.
class BossDefinition final : public EnemyDefinition
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: the enemy definition's.
    void Construct() { EnemyDefinition::Construct(); }

    int32_t get_BossVariant() const { return bossVariant; }

    int32_t bossVariant;
};
} // namespace game::gameplay
