#pragma once

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class GameObject;
class LineRenderer;
class Transform;
} // namespace DerozEngine

namespace game
{
class InventoryItem;
namespace gameplay
{
class ShopEntry;
} // namespace gameplay

// Fires an equipped kind-0 weapon from its muzzle: the fire interval, the
// muzzle flash and the pooled projectile scaled by the upgrade bonuses.
class WeaponLauncher : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kIntervalNotRead = 99.0f;

    // Managed constructor: last shot at -50, interval not read yet.
    void Construct();

    // Slots in order: fire toward the point after the delay (whether the shot
    // was accepted), and the per-frame aim.
    virtual bool TryFire(float x, float y, float delay);
    // TryFire(p.x, p.y, 0).
    virtual void AimAt(DerozEngine::Vector2 point) { TryFire(point.x, point.y, 0.0f); }

    int32_t get_ShotTeam() const { return shotTeam; }
    void set_ShotTeam(int32_t team) { shotTeam = team; }
    InventoryItem* get_Item() const { return item; }
    void set_Item(InventoryItem* equipped) { item = equipped; }
    // The interval; on first read the weapon definition's fire interval
    // replaces the not-read mark.
    float GetInterval();
    void SetInterval(float seconds) { intervalCache = seconds; }
    // 1: a quarter off the interval; 2, 3: the damage or speed bonus up by a
    // quarter of itself; other types change nothing.
    void ApplyUpgrade(gameplay::ShopEntry* upgrade);
    // The equipped weapon definition's prefabs.
    DerozEngine::GameObject* get_ProjectilePrefab();
    DerozEngine::GameObject* get_MuzzleFlashPrefab();
    virtual void OnRelease() {}
    // The accepted shot, when its delay has passed: the muzzle flash and the
    // pooled projectile turned toward, launched at and scaled for the point.
    void Shoot(float x, float y);

    DerozEngine::Transform* muzzle;
    int32_t shotTeam;
    float lastShotTime;
    float damageBonus;
    float speedBonus;
    float intervalCache;
    InventoryItem* item;
};

namespace gameplay
{
// A launcher that charges while the fire input is held and drives a
// lightning beam toward the target, with an aiming line that grows with the
// charge.
class ChargedBeamWeapon final : public WeaponLauncher
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: the launcher's values, charge bounds and rate.
    void Construct();

    // Charges toward the point instead of a single shot.
    bool TryFire(float x, float y, float delay) override;
    // Start: the beam, a child of the weapon at the muzzle.
    void CreateBeam();
    // Wake: the aiming line on the object; no aim yet.
    void CacheLine();
    // Raises the charge by a frame's worth and holds the beam toward the
    // point; true.
    bool Charge(float x, float y);
    // Every frame: the charge drains unless charged this frame, and the
    // aiming line reaches toward the view's right edge by the charge.
    void Tick();
    float get_Charge() const { return charge; }
    // Clamped to 0..maxCharge.
    void SetCharge(float value);

    DerozEngine::GameObject* beamPrefab;
    DerozEngine::GameObject* beam;
    float charge;
    float maxCharge;
    float chargeRate;
    DerozEngine::LineRenderer* aimLine;
    bool chargedThisFrame;
    DerozEngine::Vector2 lastAim;
};

// A delayed shot of a launcher toward a point.
class LauncherShot final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    WeaponLauncher* launcher;
    float x;
    float y;
};
} // namespace gameplay
} // namespace game
