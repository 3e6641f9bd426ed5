#pragma once

#include "Game/Shared/Items/IActivationTarget.h"
#include "Game/Shared/Items/IUpgradeTarget.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Animator;
class Collider2D;
class ParticleSystem;
} // namespace DerozEngine

namespace game::gameplay
{
// A player-side field that, while on, hurts every damageable it touches
// except projectiles.
class DamageAura final : public DerozEngine::MonoBehaviour, public IUpgradeTarget, public IActivationTarget
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr const char* kOnTrigger = "On";
    static constexpr const char* kOffTrigger = "Off";

    // Managed constructor: 5 damage a touch.
    void Construct();
    // Engine start: animator and particles, emission off; the run's pickup
    // counter 0 and magnet time 1.5 s.
    void Begin();
    // Type 3: magnet time 8 s; 2 and 1: that many more pickups.
    void ApplyUpgrade(ShopEntry* upgrade) override;
    void TurnOn();
    void TurnOff();
    // The ability: on (the point is not used); always taken.
    bool Activate(DerozEngine::Vector2 point) override;
    void OnTriggerEnter2D(DerozEngine::Collider2D* other);

    bool active;
    float damage;
    DerozEngine::Animator* animator;
    DerozEngine::ParticleSystem* particles;
};
} // namespace game::gameplay
