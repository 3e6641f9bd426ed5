#pragma once

#include "Game/Shared/Actors/IDamageable.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class GameObject;
} // namespace DerozEngine

namespace game
{
class Actor;
namespace gameplay
{
// A separate hit area of an actor: damage queries go to the actor on the
// parent object.
class HitboxForwarder final : public DerozEngine::MonoBehaviour, public IDamageable
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Setup();
    void Noop() {}
    bool TakeDamage(int32_t attackerTeam, DerozEngine::GameObject* source, float damage) override;
    bool WouldSurvive(int32_t attackerTeam, float damage) override;
    bool IsFalse(bool flag) override;

    Actor* owner;
};
} // namespace gameplay
} // namespace game
