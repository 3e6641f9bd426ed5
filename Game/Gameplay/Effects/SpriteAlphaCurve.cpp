#include "Game/Gameplay/Effects/SpriteAlphaCurve.h"

#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedException.h"

namespace game::gameplay
{
namespace
{
// One fade step: elapsed advances by a frame over the duration, and the
// sprite takes the recorded colour at the curve's alpha.
void FadeStep(float& elapsed, const float duration, DerozEngine::Color& colour,
              DerozEngine::AnimationCurve* const curve, DerozEngine::SpriteRenderer* const sprite)
{
    elapsed += DerozEngine::Time::get_deltaTime() / duration;
    colour.a = DerozEngine::Mathf::Clamp(NullCheck(curve)->Evaluate(elapsed), 0.0f, 1.0f);
    NullCheck(sprite)->set_color(colour);
}
} // namespace

void SpriteAlphaCurve::Construct()
{
    duration = 1.0f;
}

void SpriteAlphaCurve::Setup()
{
    fadeSprite = NullCheck(fadeTarget)->GetComponent<DerozEngine::SpriteRenderer>();
    fadeColor = NullCheck(fadeSprite)->get_color();
}

void SpriteAlphaCurve::Tick()
{
    FadeStep(elapsed, duration, fadeColor, alphaCurve, fadeSprite);
}

void FadingBullet::Construct()
{
    Bullet::Construct();
    duration = 1.0f;
}

void FadingBullet::SetupFade()
{
    Projectile::Setup();
    if (!DerozEngine::Object::op_Implicit(fadeTarget))
        return;
    fadeSprite = fadeTarget->GetComponent<DerozEngine::SpriteRenderer>();
    if (DerozEngine::Object::op_Implicit(fadeSprite))
        fadeColor = fadeSprite->get_color();
}

void FadingBullet::FlyAndFade()
{
    Fly();
    if (DerozEngine::Object::op_Implicit(fadeSprite))
        FadeStep(elapsed, duration, fadeColor, alphaCurve, fadeSprite);
}

void FadingBullet::OnSpawned()
{
    Bullet::OnSpawned();
    elapsed = 0.0f;
}
} // namespace game::gameplay
