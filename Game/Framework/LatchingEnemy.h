#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"

namespace System::Collections
{
class IEnumerator;
} // namespace System::Collections

namespace DerozEngine
{
class Joint2D;
class Transform;
} // namespace DerozEngine

namespace game::framework
{
// A pooled enemy that latches onto the player's body with a 2D joint and
// hurts the player every second until shaken off by the player's moves.
class LatchingEnemy final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr const char* kLatchAttachName = "AttachPoint";
    static constexpr const char* kLatchJointName = "Latch";
    static constexpr const char* kPlayerBodyName = "Body";
    static constexpr float kFullGrip = 100.0f;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kReleaseDespawnDelay = 1.0f;
    static constexpr float kHitInterval = 1.0f;
    static constexpr int32_t kHitDamage = 2;

    // Managed constructor: attached with full grip.
    void Construct();
    // Faded in, joined to the player's body, full grip, the damage routine.
    void OnSpawned() override;
    // The routine stops with the life, then the base's hook.
    void OnDespawned() override;
    // Engine start: an instance placed in the scene prepares as if spawned.
    void Start();
    // Engine update: the player's moves loosen the grip until it lets go;
    // the menu sends it back to the pool at once.
    void UpdateGrip();
    // Faded out, detached, back to the pool a second later.
    void Release();
    System::Collections::IEnumerator* DamageRoutine();

    bool attached;
    DerozEngine::Transform* attachPoint;
    float grip;
    DerozEngine::Joint2D* latchJoint;
};
} // namespace game::framework
