#pragma once

#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Items/IUpgradeTarget.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Collider2D;
class GameObject;
class SpriteRenderer;
class TrailRenderer;
} // namespace DerozEngine

namespace game
{
class ItemData;
class SoundEffect;
} // namespace game

namespace game::gameplay
{
// A crate drifting left across the view that equips one of its items when
// the player touches it.
class ItemPickup final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: 3 units a second, collectable.
    void Construct();
    // Engine wake: the first child's sprite and the object's sound.
    void CacheComponents();
    // Engine start: a random candidate, its icon shown.
    void ChooseItem();
    // Engine per-frame update: back to the pool once left of the view, the drift.
    void Tick();
    void OnTriggerEnter2D(DerozEngine::Collider2D* other);

    float speed;
    bool collectable;
    DerozEngine::SpriteRenderer* iconRenderer;
    SoundEffect* pickupSound;
    System::ArrayOf<ItemData*>* candidates;
    ItemData* item;
};

// Hurts the player on contact, at most once per 1.5 s, and absorbs the
// player's shots; other shots pass.
class ContactHazard final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr int32_t kContactDamage = 10;
    static constexpr float kCooldown = 1.5f;

    void OnTriggerEnter2D(DerozEngine::Collider2D* other);
    void ClearCooldown() { playerHitCooldown = false; }

    bool playerHitCooldown;
};

// The armour's visual on the player: raises the armour factor and takes the
// armour's upgrade offers.
class ArmourEquipment final : public DerozEngine::MonoBehaviour, public IUpgradeTarget
{
    DEROZ_MANAGED_CLASS()

public:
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

// A one-shot bullet killing the first actor it reaches outright.
class KillerBullet final : public Bullet
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() { Bullet::Construct(); }
    void OnTriggerEnter2D(DerozEngine::Collider2D* other) override;
};

// A shot that fans out into child bullets around its aimed point and leaves.
class SpreadShot final : public Bullet
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: four children 0.4 apart in y.
    void Construct();
    void Launch(int32_t shotTeam, float x, float y) override;

    int32_t childCount;
    float spreadStep;
    DerozEngine::GameObject* childPrefab;
};

// A bullet with a trail that is cleared when it goes back to the pool.
class TrailBullet final : public Bullet
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() { Bullet::Construct(); }
    // Engine wake: the projectile's set-up, the trail and its time.
    void Setup();
    // Pool hook: the trail cleared at once, its time back 0.01 s later.
    void OnDespawned() override { ClearTrail(); }
    void ClearTrail();
    void RestoreTrail();
    void OnSpawned() override;

    DerozEngine::TrailRenderer* trail;
    float trailTime;
};

// Bullets without behaviour of their own, for prefabs of distinct types.
class PlainBulletA final : public Bullet
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() { Bullet::Construct(); }
};

class PlainBulletB final : public Bullet
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() { Bullet::Construct(); }
};
} // namespace game::gameplay
