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

namespace game::gameplay
{
void SpriteAlphaCurve::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(SpriteAlphaCurve::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(SpriteAlphaCurve, elapsed), kGameRunTime)
        .Field(DEROZ_FIELD(SpriteAlphaCurve, duration))
        .Field(DEROZ_FIELD(SpriteAlphaCurve, fadeTarget))
        .Field(DEROZ_FIELD(SpriteAlphaCurve, fadeSprite), kGameRunTime)
        .Field(DEROZ_FIELD(SpriteAlphaCurve, fadeColor), kGameRunTime)
        .Field(DEROZ_FIELD(SpriteAlphaCurve, alphaCurve))
        .Method<&SpriteAlphaCurve::Construct>(".ctor")
        .Method<&SpriteAlphaCurve::Setup>("Start")
        .Method<&SpriteAlphaCurve::Tick>("Update");
}
} // namespace game::gameplay

namespace game::gameplay
{
void FadingBullet::RegisterMembers()
{
    ManagedClassBuilder(FadingBullet::s_Class)
        .Parent(Bullet::s_Class)
        .Field(DEROZ_FIELD(FadingBullet, elapsed), kGameRunTime)
        .Field(DEROZ_FIELD(FadingBullet, duration))
        .Field(DEROZ_FIELD(FadingBullet, fadeTarget))
        .Field(DEROZ_FIELD(FadingBullet, fadeSprite), kGameRunTime)
        .Field(DEROZ_FIELD(FadingBullet, fadeColor), kGameRunTime)
        .Field(DEROZ_FIELD(FadingBullet, alphaCurve))
        .Method<&FadingBullet::Construct>(".ctor")
        .Method<&FadingBullet::SetupFade>("Awake")
        .Method<&FadingBullet::FlyAndFade>("Update")
        .Method<&FadingBullet::OnSpawned>("OnSpawned", kGameOverride);
}
} // namespace game::gameplay
