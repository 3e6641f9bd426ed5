#pragma once

#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Animator;
} // namespace DerozEngine

namespace game
{
class SoundEffect;

namespace gameplay
{
// Flies the player in at a stage's start: shows the managers' object, hides
// its WeaponHolderName child, holds input and movement, carries the player to
// the drop point (the stage starts on the way), hands control back there and
// flies out of the view.
class StageIntroCarrier final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();
    static void RegisterStageFlowMembers();

    static constexpr float kDropPointFactor = -1.4f;
    static constexpr float kFlightHeight = 0.62f;
    static constexpr float kExitX = -25.0f;

    // Engine wake: the sound and the instance.
    void Awake();
    // Engine start: home at the origin, the drop point 1.4 half view widths
    // left of it, the exit far left.
    void Start();
    void ResetToHome();
    void Begin();
    // The steps of the entrance, each called back by the tween runner.
    void GoHome();
    void FlyIn();
    void SetDropTrigger();
    void OnDropPointReached();
    void Hide();

    DerozEngine::Vector3 homePosition;
    DerozEngine::Vector3 dropPoint;
    DerozEngine::Vector3 exitPoint;
    SoundEffect* sound;
    DerozEngine::Animator* animator;

    inline static StageIntroCarrier* Instance = nullptr;
};
} // namespace gameplay
} // namespace game
