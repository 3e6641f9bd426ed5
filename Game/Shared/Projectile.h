#pragma once

#include "Game/Shared/PoolableBehaviour.h"
#include "Managed/Engine/Vector2.h"

namespace DerozEngine
{
class Animator;
class AudioClip;
class AudioSource;
class GameObject;
class Rigidbody2D;
} // namespace DerozEngine

namespace game
{
// The base of every shot: speed, a damage roll and the team it flies for.
class Projectile : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: speed 5, damage 1 +- 1, in play.
    void Construct();

    float speed;
    float damage;
    float damageVariance;
    DerozEngine::GameObject* impactPrefab;
    DerozEngine::AudioClip* launchClip;
    DerozEngine::AudioSource* audioSource;
    bool active;
    DerozEngine::Rigidbody2D* body;
    DerozEngine::Animator* animator;
    float rolledDamage;
    int32_t team;
    float configuredSpeed;
    float configuredDamage;
    float configuredVariance;
    bool inPlay;
};

// A projectile flying in a straight direction (at twice the speed).
class Bullet : public Projectile
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() { Projectile::Construct(); }

    DerozEngine::Vector2 direction;
};

namespace framework
{
// The framework's specialisation of the bullet; no fields of its own.
class HomingMoverVariant final : public Bullet
{
    DEROZ_MANAGED_CLASS()
};
} // namespace framework
} // namespace game
