#pragma once

#include "Game/Shared/Actors/IDamageable.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace game::framework
{
class PlayerCharacter;
} // namespace game::framework

namespace game::gameplay
{
// The player's damage receiver: shots and other damage dealers find it on
// the player's body like an actor's, and it hands hostile damage to the
// player character (its own side's passes through).
class PlayerHitbox final : public DerozEngine::MonoBehaviour, public IDamageable
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Engine wake: the character on the same object.
    void Setup();
    // Whether the character took the damage: never from team 0, nor while
    // it is inactive or the weapon takes no hits.
    bool TakeDamage(int32_t attackerTeam, DerozEngine::GameObject* source, float damage) override;
    // True for team 0, else whether the player's health stays above 0.
    bool WouldSurvive(int32_t attackerTeam, float damage) override;
    bool IsFalse(bool flag) override { return !flag; }

    framework::PlayerCharacter* character;
};
} // namespace game::gameplay
