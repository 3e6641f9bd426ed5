#pragma once

#include "Game/Gameplay/Actors/AutoTurret.h"

namespace game::gameplay
{
class StageBoss;

// The gun on the stage boss: bursts at the player through the turret base;
// after every eight it stops the boss, glides it to the centre and sprays a
// 6.5 s stream of shots along its slowly turning barrel.
class BossGun final : public AutoTurret
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr int32_t kBurstsBeforeStream = 8;
    static constexpr float kStreamSeconds = 6.5f;
    static constexpr float kStreamInterval = 0.01f;

    // Managed constructor: the turret's values.
    void Construct() { AutoTurret::Construct(); }

    // The turret's start, then the boss two levels up.
    void Setup() override;
    // Always the player.
    void FindTarget() override;
    // Nothing while the boss holds fire; uncounted during the stream; the
    // pause at the eighth; else counted, never while paused.
    bool TryBurst(float interval, DerozEngine::Vector3 point) override;
    // Along the barrel in the stream, at the player otherwise (aiming
    // without firing while paused), else back to rest.
    void AimAndFire() override;
    // The gun has no aim line.
    void SetupAimLine() override {}
    void DrawAimLine() override {}
    void HideAimLine() override {}

    // The pause and stream's steps; each stops while the boss is finishing.
    void StartPause();
    void EndTweensForGlide();
    void GlideToCentre();
    void StartStream();
    void EndStream();

    StageBoss* boss;
    int32_t burstsFired;
    int32_t savedBurstCount;
    float savedFireInterval;
};
} // namespace game::gameplay
