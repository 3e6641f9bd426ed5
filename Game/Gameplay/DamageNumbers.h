#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"

namespace DerozEngine
{
class CanvasGroup;
class GameObject;
class Transform;
} // namespace DerozEngine

namespace game::gameplay
{
// The scene's spawner of damage numbers above hurt actors; it also holds
// the health bars' prefab.
class DamageNumbers final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Engine wake: the instance, unless one is already set.
    void Register();
    DerozEngine::GameObject* get_HealthBarPrefab() const { return healthBarPrefab; }
    // A number reading the damage prefix and the amount, within one world
    // unit of the target's centre across, kept under this object. The variant
    // flag is always false from its callers and changes nothing.
    void Show(DerozEngine::Transform* target, int32_t amount, bool variant);

    DerozEngine::GameObject* damageNumberPrefab;
    DerozEngine::GameObject* healthBarPrefab;

    inline static DamageNumbers* s_Instance = nullptr;
};

// A pooled label drifting up (or down) two units a second while it fades out.
class FloatingLabel final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: fades over 0.5 s.
    void Construct() { fadeDuration = 0.5f; }
    // Engine wake: caches the group.
    void Awake();
    // Alpha 1, then the fade to 0, whose end hands the label back.
    void OnSpawned() override;
    void Update();
    // The fade's completion.
    void ReturnToPool();
    // Hands c's object back to the pool when both still exist.
    static void DespawnObject(DerozEngine::Component* c);

    float fadeDuration;
    DerozEngine::CanvasGroup* group;
    bool moveDown;
};
} // namespace game::gameplay
