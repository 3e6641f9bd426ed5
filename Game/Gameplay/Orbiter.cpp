/*
 * Moves an object round a centre and tints its sprites with hues derived from its own colour.
 * Setup, registered as Awake, reads the colour, finds the children, picks the turn rate and puts
 * the object on its orbit; Tick, registered as Update, turns it and corrects its distance each
 * frame. Both use radius, which nothing in this class assigns, so it has to be set from outside.
 */
#include "Game/Gameplay/Orbiter.h"

#include <cmath>

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using DerozEngine::Color;
using DerozEngine::Vector3;

void Orbiter::Construct()
{
    axis = Vector3(0.0f, 0.0f, 1.0f);
    followRate = 0.5f;
}

Color Orbiter::ShiftHue(const Color colour, const float degrees)
{
    float hue = 0.0f;
    float saturation = 0.0f;
    float value = 0.0f;
    Color::RGBToHSV(colour, hue, saturation, value);
    // fmod keeps the sign of its first argument, so a backward turn can leave a negative hue,
    // which the next step lifts by one turn. Hue 0.1 turned by -90 degrees: 36 - 90 = -54, that is
    // -0.15, then 0.85.
    hue = std::fmod(hue * 360.0f + std::fmod(degrees, 360.0f), 360.0f) / 360.0f;
    if (hue < 0.0f)
        hue += 1.0f;
    Color shifted = Color::HSVToRGB(hue, saturation, value);
    // Hue, saturation and value carry no alpha, so a translucent colour comes back opaque.
    shifted.a = 1.0f;
    return shifted;
}

Color Orbiter::ComplementaryColor(const Color colour)
{
    return ShiftHue(colour, 180.0f);
}

void Orbiter::Setup()
{
    body = GetComponent<DerozEngine::SpriteRenderer>();
    baseColor = NullCheck(body)->get_color();
    shiftedColor = ShiftHue(baseColor, 20.0f);
    // Between 35 and 55 degrees, so this tint stays at least 15 degrees beyond the shifted one.
    const Color second = ShiftHue(baseColor, DerozEngine::Random::Range(35.0f, 55.0f));

    DerozEngine::Transform* const transform = get_transform();
    child0Sprite = transform->GetChild(0)->GetComponent<DerozEngine::SpriteRenderer>();
    child1Sprite = transform->GetChild(1)->GetComponent<DerozEngine::SpriteRenderer>();
    child2Sprite = transform->GetChild(2)->GetComponent<DerozEngine::SpriteRenderer>();
    center = transform->GetChild(1);
    NullCheck(child0Sprite)->set_color(shiftedColor);
    NullCheck(child1Sprite)->set_color(baseColor);
    NullCheck(child2Sprite)->set_color(second);

    // Degrees per second; the sign gives the direction of the turn.
    angularSpeed = DerozEngine::Random::Range(-3.0f, 3.0f);
    const Vector3 middle = center->get_position();
    // The centre is a child and moves along with this transform, so its position is read before
    // the move.
    transform->set_position(middle + (transform->get_position() - middle).get_normalized() * radius);
}

void Orbiter::Tick()
{
    DerozEngine::Transform* const transform = get_transform();
    const float deltaTime = DerozEngine::Time::get_deltaTime();
    const Vector3 middle = NullCheck(center)->get_position();
    transform->RotateAround(middle, axis, angularSpeed * deltaTime);
    const Vector3 position = transform->get_position();
    const Vector3 onOrbit = middle + (position - middle).get_normalized() * radius;
    // The turn itself keeps the distance to the centre, so only this step changes it. At a follow
    // rate of 0.5 and a frame of 0.02 s the object moves at most 0.01 units, and it stops on the
    // orbit without overshooting.
    transform->set_position(Vector3::MoveTowards(position, onOrbit, followRate * deltaTime));
}

void Orbiter::RegisterMembers()
{
    ManagedClassBuilder members(Orbiter::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, Orbiter, center, axis, radius, followRate, angularSpeed, body, baseColor, shiftedColor,
                 child0Sprite, child1Sprite, child2Sprite);
    members.Method<&Orbiter::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, Orbiter, kMethodAttributePublic | kMethodAttributeStatic, ShiftHue,
                          ComplementaryColor);
    members.Method<&Orbiter::Setup>("Awake");
    members.Method<&Orbiter::Tick>("Update");
}
} // namespace game::gameplay
