#pragma once

#include "Game/Shared/Items/IActivationTarget.h"
#include "Game/Shared/Items/IUpgradeTarget.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class GameObject;
} // namespace DerozEngine

namespace game::gameplay
{
// Releases one attractor at the player's height unless one lives.
class AttractorLauncher final : public DerozEngine::MonoBehaviour, public IUpgradeTarget, public IActivationTarget
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kBaseLifetime = 8.0f;

    // Engine start: the game state's cooldown bonus 0.
    void Begin();
    // Type 3: bonus and duration up by the value; 2: the duration; 1: the bonus.
    void ApplyUpgrade(ShopEntry* upgrade) override;
    // False while the pool manager has a unique actor.
    bool Launch();
    bool Activate(DerozEngine::Vector2 point) override;

    DerozEngine::GameObject* attractorPrefab;
    float bonusDuration;
};
} // namespace game::gameplay
