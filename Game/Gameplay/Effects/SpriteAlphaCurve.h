#pragma once

#include "Game/Shared/Actors/Projectile.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class AnimationCurve;
class GameObject;
class SpriteRenderer;
} // namespace DerozEngine

namespace game::gameplay
{
// Drives a sprite's alpha along a curve over a duration, from its start.
class SpriteAlphaCurve final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: a 1 s duration.
    void Construct();
    // Start: the target's sprite and its colour.
    void Setup();
    // Every frame: elapsed advances by dt / duration; alpha = curve(elapsed).
    void Tick();

    float elapsed;
    float duration;
    DerozEngine::GameObject* fadeTarget;
    DerozEngine::SpriteRenderer* fadeSprite;
    DerozEngine::Color fadeColor;
    DerozEngine::AnimationCurve* alphaCurve;
};

// A bullet whose sprite fades like SpriteAlphaCurve, again from the start of
// each life, in the colour of its first set-up.
class FadingBullet final : public Bullet
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct();
    // Wake: the bullet's own, then the fade's sprite when there is one.
    void SetupFade();
    // Every frame: the bullet's flight, then the fade when it has a sprite.
    void FlyAndFade();
    void OnSpawned() override;

    float elapsed;
    float duration;
    DerozEngine::GameObject* fadeTarget;
    DerozEngine::SpriteRenderer* fadeSprite;
    DerozEngine::Color fadeColor;
    DerozEngine::AnimationCurve* alphaCurve;
};
} // namespace game::gameplay
