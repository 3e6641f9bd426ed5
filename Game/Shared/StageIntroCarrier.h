#pragma once

#include "Managed/Engine/MonoBehaviour.h"
#include "Managed/Engine/Vector3.h"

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
// its WeaponHolderName child, holds input and movement, then continues 0.01 s
// later.
class StageIntroCarrier final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Begin();

    DerozEngine::Vector3 homePosition;
    DerozEngine::Vector3 dropPoint;
    DerozEngine::Vector3 exitPoint;
    SoundEffect* sound;
    DerozEngine::Animator* animator;

    inline static StageIntroCarrier* Instance = nullptr;
};
} // namespace gameplay
} // namespace game
