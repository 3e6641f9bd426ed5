#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Collider2D;
} // namespace DerozEngine

namespace game::gameplay
{
// Hurts the player on contact, at most once per 1.5 s, and absorbs the
// player's shots; other shots pass.
class ContactHazard final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr int32_t kContactDamage = 10;
    static constexpr float kCooldown = 1.5f;

    void OnTriggerEnter2D(DerozEngine::Collider2D* other);
    void ClearCooldown() { playerHitCooldown = false; }

    bool playerHitCooldown;
};
} // namespace game::gameplay
