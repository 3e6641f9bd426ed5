/*
 * Fades a sprite by reading its alpha from a curve, either on a plain object or on a bullet. Both
 * classes keep their own copy of the fade state and pass it to FadeStep, which advances the time
 * and writes the colour. Set-up must store the sprite and its colour first, because the fade
 * changes only the alpha. The plain version requires a target and sprite, while the bullet flies
 * on without them.
 */
#include "Game/Gameplay/Effects/SpriteAlphaCurve.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::gameplay
{
namespace
{
// One fade step: elapsed advances by a frame over the duration, and the
// sprite takes the recorded colour at the curve's alpha.
void FadeStep(float& elapsed, const float duration, DerozEngine::Color& colour,
              DerozEngine::AnimationCurve* const curve, DerozEngine::SpriteRenderer* const sprite)
{
    // Elapsed is a fraction of the duration, not seconds: with a duration of 2, a frame of 0.02 s
    // adds 0.01, so 1 is reached after 2 s. The duration must not be 0. Elapsed is not capped, so
    // past 1 the curve itself decides the value.
    elapsed += DerozEngine::Time::get_deltaTime() / duration;
    // A curve can overshoot its keys, so a value of 1.2 becomes 1. The caller's colour is changed
    // through the reference and keeps its red, green and blue.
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
    // Leaving early keeps fadeSprite unset, which FlyAndFade tests before it fades.
    if (!DerozEngine::Object::op_Implicit(fadeTarget))
        return;
    fadeSprite = fadeTarget->GetComponent<DerozEngine::SpriteRenderer>();
    if (DerozEngine::Object::op_Implicit(fadeSprite))
        fadeColor = fadeSprite->get_color();
}

void FadingBullet::FlyAndFade()
{
    Fly();
    // Tested on each frame, so the fade also stops if the sprite has been destroyed.
    if (DerozEngine::Object::op_Implicit(fadeSprite))
        FadeStep(elapsed, duration, fadeColor, alphaCurve, fadeSprite);
}

void FadingBullet::OnSpawned()
{
    Bullet::OnSpawned();
    // Without this a reused bullet would carry on from where its last fade stopped. The sprite's
    // own alpha changes at the next FlyAndFade.
    elapsed = 0.0f;
}

void SpriteAlphaCurve::RegisterMembers()
{
    ManagedClassBuilder members(SpriteAlphaCurve::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    members.Field(DEROZ_FIELD(SpriteAlphaCurve, elapsed), kGameRunTime);
    DEROZ_FIELDS(members, SpriteAlphaCurve, duration, fadeTarget);
    DEROZ_FIELDS_FLAGGED(members, SpriteAlphaCurve, kGameRunTime, fadeSprite, fadeColor);
    members.Field(DEROZ_FIELD(SpriteAlphaCurve, alphaCurve));
    members.Method<&SpriteAlphaCurve::Construct>(".ctor");
    members.Method<&SpriteAlphaCurve::Setup>("Start");
    members.Method<&SpriteAlphaCurve::Tick>("Update");
}

void FadingBullet::RegisterMembers()
{
    ManagedClassBuilder members(FadingBullet::s_Class);
    members.Parent(Bullet::s_Class);
    members.Field(DEROZ_FIELD(FadingBullet, elapsed), kGameRunTime);
    DEROZ_FIELDS(members, FadingBullet, duration, fadeTarget);
    DEROZ_FIELDS_FLAGGED(members, FadingBullet, kGameRunTime, fadeSprite, fadeColor);
    members.Field(DEROZ_FIELD(FadingBullet, alphaCurve));
    members.Method<&FadingBullet::Construct>(".ctor");
    // The fade set-up is bound to Awake and itself calls Projectile::Setup, just as FlyAndFade,
    // bound to Update, calls Fly.
    members.Method<&FadingBullet::SetupFade>("Awake");
    members.Method<&FadingBullet::FlyAndFade>("Update");
    members.Method<&FadingBullet::OnSpawned>("OnSpawned", kGameOverride);
}
} // namespace game::gameplay
