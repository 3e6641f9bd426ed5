#pragma once

#include "Game/Shared/Bosses/BossBase.h"

namespace DerozEngine
{
class AudioClip;
class Component;
} // namespace DerozEngine

namespace game::framework
{
// The framework's boss: it enters from beyond the right edge of the view,
// calls in its minion at 75, 50 and 25 percent health, slows down at 10
// percent and releases its part waves every 8 s.
class BossEnemy final : public BossBase
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kStateChangeDelay = 3.1f;
    static constexpr float kActivateDelay = 1.5f;
    static constexpr float kFirstPartsDelay = 5.0f;
    static constexpr float kPartsInterval = 8.0f;
    static constexpr int32_t kRequestedState = 4;

    // Managed constructor: parts released, then the boss base's values.
    void Construct();

    // The base's start, then the four thresholds, inactive and stopped beyond
    // the right edge; state 4 after 3.1 s and Activate after 1.5 s (skipped
    // when the boss is gone by then).
    void Begin() override;
    // Begin's own part after the base's start.
    void PrepareEntry();
    // The armed actor's per-frame behaviour.
    void Tick() override;
    // The base's check: 75, 50 and 25 call in a minion, 10 slows the boss down.
    int32_t CheckThresholds() override;

    // The minion data's prefab just right of the view at the boss's height,
    // registered with the pool manager and given the minion data.
    void SpawnMinion();
    // The mover's rate is the speed of the boss's animator (none: nothing changes).
    void SetMoverRate(float rate);
    // Every part prefab, then the final part, at the boss (when it releases
    // parts); the next wave 8 s later in every case.
    void ReleaseParts();
    // The holder's sound effect at the stored volume plays the clip once.
    static void PlayClip(DerozEngine::Component* holder, DerozEngine::AudioClip* clip);
    void SetStateValue4() { movementMode = kRequestedState; }
    // Active; the first part wave 5 s later.
    void Activate();

    gameplay::EnemyDefinition* MinionData;
    DerozEngine::GameObject* FinalPart;
    System::ArrayOf<DerozEngine::GameObject*>* PartPrefabs;
    bool ReleasesParts;
};
} // namespace game::framework
