#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Collider2D;
class GameObject;
} // namespace DerozEngine

namespace game::gameplay
{
// A mine the boss leaves behind: armed, it explodes on its fuse, on the
// player (while the player can be hurt) or on a player-side shot.
class TimedMine final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kExplosionSeconds = 1.5f;

    // Managed constructor: 5 damage, a 5 s fuse.
    void Construct();

    void Arm(int32_t damage);
    // Engine trigger message.
    void OnTriggerEnter2D(DerozEngine::Collider2D* other);
    // The player's touch; false when the player cannot be hurt.
    void TouchPlayer();
    // A shot's touch: a player-side projectile is consumed, an armed mine goes off.
    void TouchObject(DerozEngine::GameObject* touched);
    void Explode();

    bool armed;
    int32_t damage;
    float fuse;
    DerozEngine::GameObject* explosionPrefab;
};
} // namespace game::gameplay
