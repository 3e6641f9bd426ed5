#pragma once

#include "Game/Shared/Actors/ArmedActor.h"

namespace game::gameplay
{
// One look of the variant shooter on a child object: its weapon item and
// the mount the weapon sits on. Its object's animator is the shooter's.
class ShooterVariant final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    ItemData* weaponItem;
    DerozEngine::Transform* weaponMount;
};

// A hostile whose look, weapon and mount are picked by the current level's
// tier, and which closes in on the player when near (in within 3.5, out
// past 5.5).
class VariantShooter final : public ArmedActor
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kCloseInDistance = 3.5f;
    static constexpr float kBreakOffDistance = 5.5f;
    static constexpr float kShotDelay = 0.75f;
    static constexpr int32_t kChaseMode = 2;
    static constexpr int32_t kWaveMode = 1;
    // The look's trigger for each accepted shot.
    static constexpr const char* kShotTrigger = "Shoot";

    // Managed constructor: the armed actor's values.
    void Construct() { ArmedActor::Construct(); }

    // The variant of the current level's tier, then the armed actor's set-up.
    void Setup() override;
    // Tier 2 the second variant, 1 the first, any other the third; the
    // chosen one shown with its weapon and mount, the others hidden.
    void SelectVariant(int32_t tier);
    void Begin() override;
    // The armed actor's step, then closing in or breaking off.
    void Tick() override;
    // A shot 0.75 s after the aim.
    void FireAt(bool flag, DerozEngine::Vector2 point) override;

    ShooterVariant* variantA;
    ShooterVariant* variantB;
    ShooterVariant* variantC;
    ShooterVariant* activeVariant;
    bool closeIn;
};
} // namespace game::gameplay
