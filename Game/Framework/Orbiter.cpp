/*
 * Moves its object around a target at a steady turn rate and eases it towards a fixed distance.
 * SnapToRadius places it on the circle once at start; Orbit then turns and corrects it every
 * frame, and both do nothing without a target.
 */
#include "Game/Framework/Orbiter.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::framework
{
using DerozEngine::Vector3;

namespace
{
// The point at the radius from the target in the direction of the position.
Vector3 OnRadius(const Vector3 centre, const Vector3 position, const float radius)
{
    // A position 3 units from the centre along x with radius 2 gives the point 2 units along x.
    return Vector3::op_Addition(
        centre, Vector3::op_Multiply(Vector3::Normalize(Vector3::op_Subtraction(position, centre)), radius));
}
} // namespace

void Orbiter::Construct()
{
    Axis = Vector3(0.0f, 1.0f, 0.0f);
    Radius = 2.0f;
    RadiusSpeed = 0.5f;
    DegreesPerSecond = 80.0f;
}

void Orbiter::SnapToRadius()
{
    if (!DerozEngine::Object::op_Implicit(Target))
        return;
    DerozEngine::Transform* const transform = get_transform();
    transform->set_position(OnRadius(Target->get_position(), transform->get_position(), Radius));
}

void Orbiter::Orbit()
{
    if (!DerozEngine::Object::op_Implicit(Target))
        return;
    DerozEngine::Transform* const transform = get_transform();
    const float delta = DerozEngine::Time::get_deltaTime();
    const Vector3 centre = Target->get_position();
    // Turning keeps the distance to the centre, so the radius is corrected separately, from the
    // position read after the turn. At 80 degrees a second a circle takes 4.5 s.
    transform->RotateAround(centre, Axis, DegreesPerSecond * delta);
    const Vector3 position = transform->get_position();
    const Vector3 wanted = OnRadius(centre, position, Radius);
    // At 0.5 units a second, being 1 unit off the radius takes 2 s to close.
    transform->set_position(Vector3::MoveTowards(position, wanted, RadiusSpeed * delta));
}

void Orbiter::RegisterMembers()
{
    ManagedClassBuilder members(Orbiter::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, Orbiter, Target, Axis, Radius, RadiusSpeed, DegreesPerSecond);
    members.Method<&Orbiter::Construct>(".ctor");
    members.Method<&Orbiter::SnapToRadius>("Start");
    members.Method<&Orbiter::Orbit>("Update");
}
} // namespace game::framework
