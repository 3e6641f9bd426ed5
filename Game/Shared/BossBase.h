#pragma once

#include "Game/Shared/ArmedActor.h"
#include "Game/Shared/Pair.h"

namespace DerozEngine
{
class Sprite;
} // namespace DerozEngine

namespace game
{
// The bosses' base: the boss panel and music, facing the player, health
// thresholds that derived bosses react to, a telegraphed charge and the
// chain of explosions at death.
class BossBase : public ArmedActor
{
    DEROZ_MANAGED_CLASS()

public:
    using Threshold = gameplay::Pair<int32_t, bool>;

    // Managed constructor: these fields' values, then the armed actor's.
    void Construct();

    void Setup() override;
    void Begin() override;
    void OnTriggerEnter2D(DerozEngine::Collider2D* other) override;
    // Takes the damage, then CheckThresholds and the boss bar.
    bool TakeDamage(int32_t attackerTeam, DerozEngine::GameObject* source, float damage) override;
    // Slots appended after the armed actor's.
    virtual void PlayBossMusic();
    virtual void TickBoss();
    virtual void FacePlayer();
    // The first unpassed threshold that health (percent of maximum) has fallen
    // to, marked passed; -1 when none.
    virtual int32_t CheckThresholds();
    virtual void ShowChargeMarker(float x, float y, float duration);

    bool get_SpareFlag() const { return spareFlag; }
    void set_SpareFlag(bool value) { spareFlag = value; }

    int32_t attackState;
    System::Collections::Generic::List<Threshold*>* healthThresholds;
    DerozEngine::GameObject* explosionPrefab;
    DerozEngine::Collider2D* explosionArea;
    DerozEngine::Sprite* markerSprite;
    bool charging;
    bool introRunning;
    float chargeRecover;
    float chargeDuration;
    bool chargeReturning;
    DerozEngine::Vector3 chargeStart;
    DerozEngine::Vector3 chargeTarget;
    bool panelFlag;
    bool facesPlayer;
    bool spareFlag;
    bool contactCooldown;
    bool defeated;
    DerozEngine::AnimationCurve* markerSpinCurve;
};
} // namespace game
