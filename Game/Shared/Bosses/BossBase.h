#pragma once

#include "Game/Shared/Actors/ArmedActor.h"
#include "Game/Shared/Pair.h"

namespace System
{
template <class... T>
class Action;
namespace Collections
{
class IEnumerator;
} // namespace Collections
} // namespace System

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
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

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

    // Flash, shake and stop; with the dash the marker shows at the player's
    // position and the boss dashes there and back after half the duration,
    // else onDone runs after the duration. A duration of -1 is the default.
    void Charge(System::Action<>* onDone, bool withDash, float duration);
    // Shakes the boss about where it stands, full strength for three
    // quarters of the duration, then fading; the magnitude is clamped to 0..1.
    void StartShake(System::Action<>* onDone, float duration, float magnitude);
    System::Collections::IEnumerator* DashRoutine(System::Action<>* onDone);
    System::Collections::IEnumerator* ShakeRoutine(System::Action<>* onDone, float duration, float magnitude);
    // Explosions within the area's bounds over 3 s, every other registered
    // actor killed; false (nothing done) without prefab or area.
    bool Explode(int32_t count);
    // Once: the explosions, death 3 s later (at once without them), then the
    // level resumes 1.5 s after.
    void Defeat();
    // Delayed-call steps.
    void EndIntro() { introRunning = false; }
    void EndContactCooldown() { contactCooldown = false; }
    void DieDefeated();

    bool get_FacesPlayer() const { return facesPlayer; }
    void set_FacesPlayer(bool value) { facesPlayer = value; }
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

// The steps of a boss's delayed work that carry values: the dash started
// after the charge's telegraph, one explosion, the marker's fades.
class BossStep final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    void StartDash();
    void ExplodeOnce();
    void ResumeLevel();
    void MarkerShown();
    void MarkerHeld();
    void MarkerFading();
    void MarkerGone();

    BossBase* boss;
    System::Action<>* onDone;
    DerozEngine::Vector3 extents;
    DerozEngine::SpriteRenderer* marker;
    float duration;
};
} // namespace game
