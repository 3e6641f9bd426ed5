#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace game::gameplay
{
class EnemyDefinition;
class SpawnSlot;

// Slots spawned together beyond the right edge, at most once in 3 s.
class SpawnGroupSet final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kMinimumGap = 3.0f;

    // One slot per definition.
    void Construct(System::ArrayOf<EnemyDefinition*>* definitions);

    // False while paused or within 3 s of the last group; otherwise every
    // slot spawns its definition's current variant at a point of its own
    // beyond the right edge.
    bool TrySpawnAll();
    void DestroyAll();
    void SignalAll(bool flag);
    float get_LastSpawnTime() const { return lastSpawnTime; }
    void set_LastSpawnTime(float time) { lastSpawnTime = time; }
    bool get_Paused() const { return paused; }
    void set_Paused(bool value) { paused = value; }

    System::ArrayOf<SpawnSlot*>* slots;
    float lastSpawnTime;
    bool paused;
};
} // namespace game::gameplay
