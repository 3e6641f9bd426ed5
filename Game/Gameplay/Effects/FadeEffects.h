#pragma once

#include "Game/Shared/Actors/Projectile.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class AnimationCurve;
class GameObject;
class Material;
class Renderer;
class Rigidbody2D;
class SpriteRenderer;
} // namespace DerozEngine

namespace game::gameplay
{
// Drives a sprite's alpha along a curve over a duration, from its start.
class SpriteAlphaCurve final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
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

// Ramps a float of the renderer's own material from 0 past 1.
class MaterialFloatRamp final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr float kRate = 1.2f;

    void Setup();
    // Every frame: up by 1.2 dt while at most 1; the float written each frame.
    void Tick();
    void Restart() { value = 0.0f; }

    DerozEngine::Material* material;
    DerozEngine::Renderer* ramped;
    float value;
};

// Debris thrown once at start and spun about its own z axis.
class TumblingDebris final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: 690 degrees a second.
    void Construct();
    void Launch();
    void Tick();

    float spinSpeed;
    DerozEngine::Rigidbody2D* body;
};
} // namespace game::gameplay
