/*
 * Implements the managed 2D physics calls as thin native functions and registers them by name with
 * the runtime. A call resolves its managed self to the native component, null-checks the pointers
 * it was given, forwards to the component or query, and converts the result back. Vectors, rays,
 * bounds and hits cross the boundary by pointer as structs laid out like their managed
 * counterparts, while colliders and bodies cross as scripting wrappers. The functions keep no
 * state of their own; RegisterPhysics2DBindings has to run for managed code to reach them.
 */
#include "Runtime/Physics2D/Module/Physics2DBindings.h"

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Physics2D/Components/BoxCollider2D.h"
#include "Runtime/Physics2D/Components/Collider2D.h"
#include "Runtime/Physics2D/Components/ConstantForce2D.h"
#include "Runtime/Physics2D/Components/EdgeCollider2D.h"
#include "Runtime/Physics2D/Components/Joint2D.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Runtime/Physics2D/Module/Physics2DQueries.h"
#include "Runtime/Physics2D/Module/Physics2DScriptingClasses.h"

namespace
{
// The managed records the calls read and write in place.
struct ManagedRay
{
    // Origin comes first, then direction: the struct is laid over managed memory, so swapping the
    // fields would compile and silently exchange the two.
    Vector3f origin;
    Vector3f direction;
};

// The native hit with the collider's managed wrapper in place of the collider.
struct ManagedRaycastHit2D
{
    Vector2f centroid;
    Vector2f point;
    Vector2f normal;
    float distance;
    float fraction;
    // An object reference, which makes the struct more than plain numbers: the native pointer has
    // to be turned into a wrapper by ToManaged, never copied here as it is.
    ScriptingObject collider;
};
// Three vectors of 8 bytes, two floats of 4 and one 8-byte reference give 24 + 8 + 8 = 40. The
// managed array is filled with this size as its stride, so a change of layout would shift the
// elements after the first.
static_assert(sizeof(ManagedRaycastHit2D) == 40 && sizeof(RaycastHit2D) == 40, "hits are 40 bytes in arrays");

// Filled directly in the caller's memory by Collider2D_get_bounds, so the order of the fields has
// to match the managed struct.
struct ManagedBounds
{
    Vector3f center;
    Vector3f extents;
};

// The initialiser is positional, so its order has to follow the fields of ManagedRaycastHit2D;
// several share a type, and a swap would go unnoticed by the compiler. The collider's wrapper is
// created here if it does not exist yet.
ManagedRaycastHit2D ToManaged(const RaycastHit2D& hit)
{
    return ManagedRaycastHit2D{hit.centroid, hit.point,
                               hit.normal,   hit.distance,
                               hit.fraction, GetOrCreateScriptingWrapper(static_cast<Object*>(hit.collider))};
}

// --- Queries

// Without a hit the caller's record stays as it was passed.
int32_t WriteFirstHit(const int count, const RaycastHit2D& hit, ManagedRaycastHit2D* const result)
{
    // The result pointer is checked only when there is something to write, so a miss never touches
    // it.
    if (count > 0)
        *ScriptingArgumentCheckNotNull(result) = ToManaged(hit);
    return count;
}

int32_t Physics2D_Linecast(const Vector2f* const start, const Vector2f* const end, const int32_t layerMask,
                           const float minDepth, const float maxDepth, ManagedRaycastHit2D* const result)
{
    // Room for one hit is enough, since the managed call reports a single one. The returned count
    // tells the caller whether the record was filled.
    RaycastHit2D hit{};
    const int count = Linecast2D(*ScriptingArgumentCheckNotNull(start), *ScriptingArgumentCheckNotNull(end), layerMask,
                                 false, &hit, 1, minDepth, maxDepth);
    return WriteFirstHit(count, hit, result);
}

int32_t Physics2D_Raycast(const Vector2f* const origin, const Vector2f* const direction, const float distance,
                          const int32_t layerMask, const float minDepth, const float maxDepth,
                          ManagedRaycastHit2D* const result)
{
    RaycastHit2D hit{};
    // The argument order differs from the managed call: distance comes third there, but follows
    // the hit buffer and its capacity here.
    const int count = Raycast2D(*ScriptingArgumentCheckNotNull(origin), *ScriptingArgumentCheckNotNull(direction),
                                layerMask, false, &hit, 1, distance, minDepth, maxDepth);
    return WriteFirstHit(count, hit, result);
}

// One element per hit; no hit gives an empty array, not null.
ScriptingArray Physics2D_GetRayIntersectionAll(const ManagedRay* const ray, const float distance,
                                               const int32_t layerMask)
{
    // Checked before the query runs, as the ray is read through this reference.
    const ManagedRay& managedRay = *ScriptingArgumentCheckNotNull(ray);
    dynamic_array<RaycastHit2D> hits;
    GetRayIntersectionAll2D(managedRay.origin, managedRay.direction, layerMask, hits, distance);
    const ScriptingClass hitClass = GetPhysics2DScriptingClasses().raycastHit2D;
    // Null is returned only when no array can be made: the managed hit class is not known here, or
    // the allocation below gives none.
    if (hitClass == nullptr)
        return nullptr;
    const ScriptingArray array = ScriptingArrayNew(hitClass, sizeof(ManagedRaycastHit2D), hits.size());
    // The null test is part of the loop condition, so a failed allocation skips the filling and
    // returns null. The elements are structs and are written in place, each converted on its own.
    for (size_t index = 0; array != nullptr && index < hits.size(); ++index)
    {
        *static_cast<ManagedRaycastHit2D*>(ScriptingArrayElementPtr(
            array, static_cast<intptr_t>(index), sizeof(ManagedRaycastHit2D))) = ToManaged(hits[index]);
    }
    return array;
}

// The colliders' wrappers in result order, as an array of the managed
// Collider2D class.
ScriptingArray Physics2D_OverlapCircleAll(const Vector2f* const point, const float radius, const int32_t layerMask,
                                          const float minDepth, const float maxDepth)
{
    dynamic_array<Collider2D*> colliders;
    OverlapCircle2D(*ScriptingArgumentCheckNotNull(point), layerMask, colliders, radius, minDepth, maxDepth);
    const ScriptingManager* const manager = GetScriptingManager();
    // The class is looked up by the native class ID and is the base one, so a single array can
    // hold colliders of different derived kinds.
    const ScriptingClass colliderClass =
        manager != nullptr ? manager->GetScriptingClassForClassID(Collider2D::kClassID) : nullptr;
    if (colliderClass == nullptr)
        return nullptr;
    const ScriptingArray array = ScriptingArrayNew(colliderClass, sizeof(ScriptingObject), colliders.size());
    // The elements are references, not structs, so they are stored through ScriptingArraySetRef
    // instead of being written in place.
    for (size_t index = 0; array != nullptr && index < colliders.size(); ++index)
        ScriptingArraySetRef(array, static_cast<intptr_t>(index), GetOrCreateScriptingWrapper(colliders[index]));
    return array;
}

// --- Rigid bodies

Rigidbody2D& NativeBody(const ScriptingObjectArg self)
{
    // A wrapper without a native body raises an exception in GetNativeOrThrow, so the body calls
    // below use the reference without a test of their own.
    return *self.GetNativeOrThrow<Rigidbody2D>();
}

void Rigidbody2D_get_position(const ScriptingObjectArg self, Vector2f* const position)
{
    // Resolved in a statement of its own, so that a bad self is reported before the output pointer
    // is checked or written.
    Rigidbody2D& body = NativeBody(self);
    *ScriptingArgumentCheckNotNull(position) = body.GetPosition();
}

void Rigidbody2D_MovePosition(const ScriptingObjectArg self, const Vector2f* const position)
{
    NativeBody(self).MovePosition(*ScriptingArgumentCheckNotNull(position));
}

void Rigidbody2D_get_velocity(const ScriptingObjectArg self, Vector2f* const velocity)
{
    Rigidbody2D& body = NativeBody(self);
    *ScriptingArgumentCheckNotNull(velocity) = body.GetVelocity();
}

void Rigidbody2D_set_velocity(const ScriptingObjectArg self, const Vector2f* const velocity)
{
    NativeBody(self).SetVelocity(*ScriptingArgumentCheckNotNull(velocity));
}

void Rigidbody2D_set_angularVelocity(const ScriptingObjectArg self, const float degreesPerSecond)
{
    // The value is handed on in degrees per second; no conversion to radians happens at this
    // boundary.
    NativeBody(self).SetAngularVelocity(degreesPerSecond);
}

void Rigidbody2D_set_gravityScale(const ScriptingObjectArg self, const float scale)
{
    NativeBody(self).SetGravityScale(scale);
}

void Rigidbody2D_set_isKinematic(const ScriptingObjectArg self, const uint8_t kinematic)
{
    // The managed bool arrives as one byte, and any value but 0 counts as true.
    NativeBody(self).SetIsKinematic(kinematic != 0);
}

void Rigidbody2D_AddForce(const ScriptingObjectArg self, const Vector2f* const force, const int32_t mode)
{
    // The mode is passed on as the plain integer received from managed code; giving it a meaning
    // is left to the body.
    NativeBody(self).AddForce(*ScriptingArgumentCheckNotNull(force), mode);
}

void Rigidbody2D_AddRelativeForce(const ScriptingObjectArg self, const Vector2f* const force, const int32_t mode)
{
    NativeBody(self).AddRelativeForce(*ScriptingArgumentCheckNotNull(force), mode);
}

void Rigidbody2D_AddTorque(const ScriptingObjectArg self, const float torque, const int32_t mode)
{
    NativeBody(self).AddTorque(torque, mode);
}

// --- Colliders, joints, constant forces

ScriptingObject Collider2D_get_attachedRigidbody(const ScriptingObjectArg self)
{
    // The wrapper is looked up from the native body, or created on first use, so managed code gets
    // an object and not a native pointer.
    return GetOrCreateScriptingWrapper(self.GetNativeOrThrow<Collider2D>()->GetAttachedRigidbody(true));
}

void Collider2D_get_bounds(const ScriptingObjectArg self, ManagedBounds* const bounds)
{
    const Collider2D& collider = *self.GetNativeOrThrow<Collider2D>();
    ManagedBounds& result = *ScriptingArgumentCheckNotNull(bounds);
    // GetBounds writes both parts straight into the caller's struct, without a copy in between.
    collider.GetBounds(result.center, result.extents);
}

void BoxCollider2D_get_size(const ScriptingObjectArg self, Vector2f* const size)
{
    const BoxCollider2D& box = *self.GetNativeOrThrow<BoxCollider2D>();
    *ScriptingArgumentCheckNotNull(size) = box.GetSize();
}

// A refused set (fewer than 2 points, a null array among them) keeps the
// edge's points.
void EdgeCollider2D_set_points(const ScriptingObjectArg self, const ScriptingArray points)
{
    EdgeCollider2D& edge = *self.GetNativeOrThrow<EdgeCollider2D>();
    const int count = ScriptingArrayLength(points);
    // An empty array has no element 0 to point at, so the data stays null and SetPoints receives a
    // count of 0, which it refuses.
    const Vector2f* const data =
        count > 0 ? static_cast<const Vector2f*>(ScriptingArrayElementPtr(points, 0, sizeof(Vector2f))) : nullptr;
    // A refusal is logged against the edge's instance ID and not thrown, so the managed setter
    // returns normally.
    if (!edge.SetPoints(data, count))
        ErrorStringObject("Invalid points assigned to 2D edge collider.", edge.GetInstanceID());
}

void Joint2D_set_connectedBody(const ScriptingObjectArg self, const ScriptingObjectArg body)
{
    // Only self is resolved to a native object. The other body is handed on by instance ID, so the
    // joint receives no pointer to it from here.
    self.GetNativeOrThrow<Joint2D>()->SetConnectedBody(body.GetInstanceID());
}

void ConstantForce2D_set_relativeForce(const ScriptingObjectArg self, const Vector2f* const force)
{
    self.GetNativeOrThrow<ConstantForce2D>()->SetRelativeForce(*ScriptingArgumentCheckNotNull(force));
}

void ConstantForce2D_set_torque(const ScriptingObjectArg self, const float torque)
{
    self.GetNativeOrThrow<ConstantForce2D>()->SetTorque(torque);
}
} // namespace

// The strings have to match the managed class and method names exactly, and each function's
// parameters the managed declaration in order and type. Names containing INTERNAL_ belong to
// functions that take a vector, ray or struct by pointer; those without it take only numbers,
// objects or arrays. A new binding needs both its function above and a line here.
void RegisterPhysics2DBindings()
{
    RegisterInternalCall("DerozEngine.Physics2D::INTERNAL_CALL_Internal_Linecast", &Physics2D_Linecast);
    RegisterInternalCall("DerozEngine.Physics2D::INTERNAL_CALL_Internal_Raycast", &Physics2D_Raycast);
    RegisterInternalCall("DerozEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll",
                         &Physics2D_GetRayIntersectionAll);
    RegisterInternalCall("DerozEngine.Physics2D::INTERNAL_CALL_OverlapCircleAll", &Physics2D_OverlapCircleAll);
    RegisterInternalCall("DerozEngine.Rigidbody2D::INTERNAL_get_position", &Rigidbody2D_get_position);
    RegisterInternalCall("DerozEngine.Rigidbody2D::INTERNAL_CALL_MovePosition", &Rigidbody2D_MovePosition);
    RegisterInternalCall("DerozEngine.Rigidbody2D::INTERNAL_get_velocity", &Rigidbody2D_get_velocity);
    RegisterInternalCall("DerozEngine.Rigidbody2D::INTERNAL_set_velocity", &Rigidbody2D_set_velocity);
    RegisterInternalCall("DerozEngine.Rigidbody2D::set_angularVelocity", &Rigidbody2D_set_angularVelocity);
    RegisterInternalCall("DerozEngine.Rigidbody2D::set_gravityScale", &Rigidbody2D_set_gravityScale);
    RegisterInternalCall("DerozEngine.Rigidbody2D::set_isKinematic", &Rigidbody2D_set_isKinematic);
    RegisterInternalCall("DerozEngine.Rigidbody2D::INTERNAL_CALL_AddForce", &Rigidbody2D_AddForce);
    RegisterInternalCall("DerozEngine.Rigidbody2D::INTERNAL_CALL_AddRelativeForce", &Rigidbody2D_AddRelativeForce);
    RegisterInternalCall("DerozEngine.Rigidbody2D::AddTorque", &Rigidbody2D_AddTorque);
    RegisterInternalCall("DerozEngine.Collider2D::get_attachedRigidbody", &Collider2D_get_attachedRigidbody);
    RegisterInternalCall("DerozEngine.Collider2D::INTERNAL_get_bounds", &Collider2D_get_bounds);
    RegisterInternalCall("DerozEngine.BoxCollider2D::INTERNAL_get_size", &BoxCollider2D_get_size);
    RegisterInternalCall("DerozEngine.EdgeCollider2D::set_points", &EdgeCollider2D_set_points);
    RegisterInternalCall("DerozEngine.Joint2D::set_connectedBody", &Joint2D_set_connectedBody);
    RegisterInternalCall("DerozEngine.ConstantForce2D::INTERNAL_set_relativeForce", &ConstantForce2D_set_relativeForce);
    RegisterInternalCall("DerozEngine.ConstantForce2D::set_torque", &ConstantForce2D_set_torque);
}
