#pragma once

#include "Game/Shared/Items/IUpgradeTarget.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace game::framework
{
// The model of the regeneration item: while a stage is played it heals the
// player a few steps at a fixed interval.
class RegenerationItem final : public DerozEngine::MonoBehaviour, public IUpgradeTarget
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: 2 steps every 5 s.
    void Construct();
    // Engine start: the first tick after the interval, dropped with the object.
    void Start();
    // While playing, the player heals healSteps steps; the next tick follows
    // after the interval in every state.
    void Tick();
    // Kind 3: a second shorter interval; kind 2: two more steps; kind 1: one more.
    void ApplyUpgrade(gameplay::ShopEntry* upgrade) override;

    int32_t healSteps;
    float healInterval;
};
} // namespace game::framework
