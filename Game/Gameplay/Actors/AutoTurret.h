#pragma once

#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Animator;
class GameObject;
class LineRenderer;
class Transform;
} // namespace DerozEngine

namespace game
{
class Actor;

namespace gameplay
{
// An automatic shooter: picks the last registered hostile, swings its barrel
// toward it, draws a flickering aim line and fires bursts of pooled bullets
// at a jittered point on it. Fights for the player's side (team 0) unless
// set otherwise. Fields and virtual slots in declaration order.
class AutoTurret : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kShotSpacing = 0.1f;
    static constexpr float kSpreadOffset = 0.2f;
    static constexpr float kSpreadDamageFactor = 0.33f;

    // Managed constructor: one shot a burst, a burst a second, targeting on.
    void Construct();

    // Engine start; derived types call it first.
    virtual void Setup();
    // Engine per-frame update: FindTarget, then AimAndFire.
    virtual void Tick();
    virtual void AimAndFire();
    virtual void SetupAimLine();
    virtual void FindTarget();
    // Adds the frame to the burst timer; at the interval schedules the
    // burst's shots 0.1 s apart, bound to the turret's object, and answers true.
    virtual bool TryBurst(float interval, DerozEngine::Vector3 point);
    virtual void DrawAimLine();
    virtual void HideAimLine();

    int32_t get_Team() const { return team; }
    void set_Team(int32_t value) { team = value; }
    // One shot of a burst at the point: trigger, muzzle flash, one bullet or
    // three fanned ones.
    void FireShot(DerozEngine::Vector3 point);

    DerozEngine::LineRenderer* aimLine;
    DerozEngine::Animator* animator;
    int32_t tripleBurst;
    int32_t burstCount;
    DerozEngine::GameObject* target;
    Actor* targetActor;
    bool hasTarget;
    float burstTimer;
    float fireInterval;
    float jitterScale;
    float aimJitter;
    bool targetingEnabled;
    DerozEngine::GameObject* projectilePrefab;
    DerozEngine::GameObject* muzzleFlashPrefab;
    DerozEngine::GameObject* barrel;
    DerozEngine::Transform* muzzle;
    DerozEngine::Transform* lineOrigin;
    float turnRate;
    int32_t team;
    float damageBonus;
    float speedBonus;
    bool spread;
    DerozEngine::GameObject* upgradedProjectilePrefab;
};

// One scheduled shot of a burst: the aim point taken when the burst began.
class TurretShot final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    DerozEngine::Vector3 point;
    AutoTurret* turret;
};
} // namespace gameplay
} // namespace game
