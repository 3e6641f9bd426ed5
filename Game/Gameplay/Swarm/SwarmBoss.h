#pragma once

#include "Game/Shared/Actors/ArmedActor.h"
#include "Game/Shared/Bosses/BossBase.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class AudioClip;
class GameObject;
} // namespace DerozEngine

namespace game
{
class ItemData;
} // namespace game

namespace game::gameplay
{
class EnemyDefinition;
class TetherNode;

// A boss fighting behind a ring of six tethered nodes orbiting it and waves
// of minions: phase 0 before the first ring, 1 ring with waves, 2 the
// change at 40 %, 3 the second ring without waves, 4 the ring destroyed.
class SwarmBoss final : public BossBase
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr int32_t kRingSize = 6;
    static constexpr float kRingRadius = 3.0f;
    static constexpr const char* kWaveTrigger = "Wave";

    // Managed constructor: the boss's values, a wave every 10 s.
    void Construct();

    // The boss's start, the thresholds 85, 40 and 25, off-screen; the entry
    // 3.1 s later.
    void Begin() override;
    // The glide in; hovering once there.
    void Enter();
    void StartHover() { movementMode = kHoverMode; }
    // The armed actor's frame, then the boss's tick.
    void Tick() override;
    void TickBoss() override;
    void UpdateRing();
    void OnArmedTick() override;
    int32_t CheckThresholds() override;
    // The nodes gone, a new ring 0.01 s later.
    void ResetRing();
    void SpawnRing();
    // Four minions at the view's right edge.
    void SpawnWave();
    static void PlayClip(DerozEngine::GameObject* owner, DerozEngine::AudioClip* clip);

    int32_t phase;
    ItemData* finalWeapon;
    ItemData* initialWeapon;
    EnemyDefinition* minionDefinition;
    DerozEngine::GameObject* ringNodePrefab;
    float lastWaveTime;
    float waveInterval;
    System::ArrayOf<TetherNode*>* ringNodes;
};

// An armed actor that always aims and runs its armed tick from the start.
class SteadyShooter final : public ArmedActor
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct() { ArmedActor::Construct(); }
    void Begin() override;
};
} // namespace game::gameplay
