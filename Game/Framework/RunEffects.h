#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class... T>
class Action;
} // namespace System

namespace game::framework
{
// Returns a particle effect's object to its pool once the first particle
// system among its children has played out.
class EffectDespawner final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Engine start: the despawn after the system's duration plus its start
    // lifetime; nothing without a particle system.
    void ScheduleDespawn();
};

// A temporary armour (kind 0) or speed (kind 1) bonus while the component
// runs. The undo takes the amount off the value it then finds, so a clamp at
// the start is not reversed exactly.
class StatBonus final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr int32_t kArmour = 0;
    static constexpr int32_t kSpeed = 1;

    // Engine start.
    void Apply();
    // Engine end: runs the undo when there is one.
    void Revert();
    void UndoArmour();
    void UndoSpeed();

    int32_t Kind;
    float Amount;
    System::Action<>* Undo;
};
} // namespace game::framework
