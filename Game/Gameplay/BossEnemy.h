#pragma once

#include "Game/Shared/Bosses/BossBase.h"

namespace DerozEngine
{
class AudioClip;
class GameObject;
} // namespace DerozEngine

namespace game::gameplay
{
// The gameplay's boss: it enters from the right, invulnerable at first,
// charges until its shield breaks, and changes its tactics at 50, 25 and 10
// percent health.
class BossEnemy final : public BossBase
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: the boss base's values.
    void Construct() { BossBase::Construct(); }

    // The base's start, then off the right edge of the view with its three
    // thresholds, charging; it enters a second later.
    void Begin() override;
    // Glides to its hover point over 3 s, unhurt for the first 2 s.
    void Enter();
    // Shooting (state 1) fires in bursts; otherwise a dash charge whenever no
    // charge or rest runs.
    void OnArmedTick() override;
    // 50: the second weapon, a rage charge, then shooting faster; 25: back to
    // charging; 10: shooting again at half speed.
    int32_t CheckThresholds() override;
    // 1.5 s later while charging, else at once: shooting with half the pause.
    void OnShieldBroken();
    // Plays the clip once over the owner's sound effect at its volume.
    static void PlayClip(DerozEngine::GameObject* owner, DerozEngine::AudioClip* clip);

    // Delayed-call steps.
    void BecomeDamageable() { damageable = true; }
    void Arrive();
    void EndRage();
    void RecoverFromShield();

    ItemData* secondWeapon;
    DerozEngine::AudioClip* chargeClip;
    DerozEngine::AudioClip* rageClip;
};
} // namespace game::gameplay
