/*
 * Passes the reads and writes of a 2D body to the native engine and keeps no state of its own.
 * Vectors cross by address: getters give the engine a zeroed local to fill, and setters take a
 * non-const copy whose address fits the parameter. Scalars, flags and force modes cross by value.
 */
#include "Managed/Engine/Physics2D/Rigidbody2D.h"

#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
Vector2 Rigidbody2D::get_position()
{
    // Zeroed so that the returned value is defined even if the engine writes nothing.
    Vector2 value{};
    DEROZ_EXTERN(void (*)(Rigidbody2D*, Vector2*),
                 "DerozEngine.Rigidbody2D::INTERNAL_get_position(DerozEngine.Vector2&)")
    (this, &value);
    return value;
}

void Rigidbody2D::MovePosition(Vector2 position)
{
    // The INTERNAL_CALL_ names list the body as an explicit parameter, while names such as
    // INTERNAL_get_position leave it out; the function pointer takes it first in both cases.
    DEROZ_EXTERN(void (*)(Rigidbody2D*, Vector2*),
                 "DerozEngine.Rigidbody2D::INTERNAL_CALL_MovePosition(DerozEngine.Rigidbody2D,DerozEngine.Vector2&)")
    (this, &position);
}

Vector2 Rigidbody2D::get_velocity()
{
    Vector2 value{};
    DEROZ_EXTERN(void (*)(Rigidbody2D*, Vector2*),
                 "DerozEngine.Rigidbody2D::INTERNAL_get_velocity(DerozEngine.Vector2&)")
    (this, &value);
    return value;
}

void Rigidbody2D::set_velocity(Vector2 value)
{
    DEROZ_EXTERN(void (*)(Rigidbody2D*, Vector2*),
                 "DerozEngine.Rigidbody2D::INTERNAL_set_velocity(DerozEngine.Vector2&)")
    (this, &value);
}

void Rigidbody2D::set_angularVelocity(const float value)
{
    // A single float for the 2D body, where the linear velocity above is a vector passed by
    // address.
    DEROZ_EXTERN(void (*)(Rigidbody2D*, float), "DerozEngine.Rigidbody2D::set_angularVelocity(System.Single)")
    (this, value);
}

void Rigidbody2D::set_gravityScale(const float value)
{
    DEROZ_EXTERN(void (*)(Rigidbody2D*, float), "DerozEngine.Rigidbody2D::set_gravityScale(System.Single)")
    (this, value);
}

void Rigidbody2D::set_isKinematic(const bool value)
{
    DEROZ_EXTERN(void (*)(Rigidbody2D*, bool), "DerozEngine.Rigidbody2D::set_isKinematic(System.Boolean)")
    (this, value);
}

// The mode is fixed to Force here because the engine function wants one and the method offers no
// choice; an impulse cannot be asked for through this overload.
void Rigidbody2D::AddForce(Vector2 force)
{
    DEROZ_EXTERN(void (*)(Rigidbody2D*, Vector2*, ForceMode2D),
                 "DerozEngine.Rigidbody2D::INTERNAL_CALL_AddForce(DerozEngine.Rigidbody2D,DerozEngine.Vector2&,"
                 "DerozEngine.ForceMode2D)")
    (this, &force, ForceMode2D::Force);
}

void Rigidbody2D::AddRelativeForce(Vector2 relativeForce)
{
    // Differs from AddForce only in the engine function named, so the vector is passed on without
    // being rotated here.
    DEROZ_EXTERN(void (*)(Rigidbody2D*, Vector2*, ForceMode2D),
                 "DerozEngine.Rigidbody2D::INTERNAL_CALL_AddRelativeForce(DerozEngine.Rigidbody2D,"
                 "DerozEngine.Vector2&,DerozEngine.ForceMode2D)")
    (this, &relativeForce, ForceMode2D::Force);
}

// The caller picks the mode, which goes on unchanged.
void Rigidbody2D::AddTorque(const float torque, const ForceMode2D mode)
{
    DEROZ_EXTERN(void (*)(Rigidbody2D*, float, ForceMode2D),
                 "DerozEngine.Rigidbody2D::AddTorque(System.Single,DerozEngine.ForceMode2D)")
    (this, torque, mode);
}
} // namespace DerozEngine
