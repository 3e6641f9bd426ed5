/*
 * Connects the managed physics calls to the native PhysicsManager and Collider. A raycast call
 * checks its pointer arguments, normalises the direction into a ray, lets the manager run the
 * query and copies native hits into the managed layout, where the collider becomes its scripting
 * wrapper. A direction that is too short or an absent manager counts as a miss, not an error.
 * RegisterPhysicsBindings ties the functions to their managed names, so names and signatures have
 * to match the managed declarations.
 */
#include "Runtime/Physics/PhysicsBindings.h"

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsScriptingClasses.h"

namespace
{
constexpr float kMinimumDirectionLength = 1e-5f;

// The managed struct, field for field; its collider slot holds the wrapper.
struct ManagedRaycastHit
{
    Vector3f point;
    Vector3f normal;
    int32_t faceIndex;
    float distance;
    Vector2f textureCoord;
    ScriptingObject collider;
};
// Guards the size only; field order has to be kept by hand in the struct and in the initializer in
// ToManaged.
static_assert(sizeof(ManagedRaycastHit) == sizeof(RaycastHit), "managed and native hits share one layout");

ManagedRaycastHit ToManaged(const RaycastHit& hit)
{
    return ManagedRaycastHit{hit.point,    hit.normal,       hit.faceIndex,
                             hit.distance, hit.textureCoord, GetOrCreateScriptingWrapper(hit.collider)};
}

// False for a direction too short to name one.
bool MakeRay(const Vector3f& origin, const Vector3f& direction, Ray& ray)
{
    const float length = Magnitude(direction);
    // The negated comparison also refuses a NaN length. A direction of (0, 0, 2) becomes (0, 0,
    // 1), so maxDistance does not scale with the length passed in.
    if (!(length > kMinimumDirectionLength))
        return false;
    ray = Ray{origin, direction / length};
    return true;
}

bool Physics_INTERNAL_CALL_Internal_Raycast(const Vector3f* const origin, const Vector3f* const direction,
                                            ManagedRaycastHit* const hit, const float maxDistance,
                                            const int32_t layerMask, const int32_t queryTriggerInteraction)
{
    ManagedRaycastHit& result = *ScriptingArgumentCheckNotNull(hit);
    // Cleared before the query so that a miss leaves no stale collider in the caller's struct; its
    // other fields stay as they were.
    result.collider = nullptr;
    Ray ray;
    PhysicsManager* const manager = GetPhysicsManagerPtr();
    // The ray is built first, so origin and direction are checked even when there is no manager.
    if (!MakeRay(*ScriptingArgumentCheckNotNull(origin), *ScriptingArgumentCheckNotNull(direction), ray) ||
        manager == nullptr)
        return false;
    RaycastHit found = {};
    if (!manager->Raycast(ray, found, static_cast<uint32_t>(layerMask), queryTriggerInteraction, maxDistance))
        return false;
    result = ToManaged(found);
    return true;
}

ScriptingArray Physics_INTERNAL_CALL_RaycastAll(const Vector3f* const origin, const Vector3f* const direction,
                                                const float maxDistance, const int32_t layerMask,
                                                const int32_t queryTriggerInteraction)
{
    const ScriptingClass hitClass = GetPhysicsScriptingClasses().raycastHit;
    // Without the element class no array can be made, so this case gives null, while a miss gives
    // an empty array.
    if (hitClass == nullptr)
        return nullptr;
    Ray ray;
    PhysicsManager* const manager = GetPhysicsManagerPtr();
    if (!MakeRay(*ScriptingArgumentCheckNotNull(origin), *ScriptingArgumentCheckNotNull(direction), ray) ||
        manager == nullptr)
        return ScriptingArrayNew(hitClass, sizeof(ManagedRaycastHit), 0);
    const dynamic_array<RaycastHit>& hits =
        manager->RaycastAll(ray, static_cast<uint32_t>(layerMask), queryTriggerInteraction, maxDistance);
    const ScriptingArray array = ScriptingArrayNew(hitClass, sizeof(ManagedRaycastHit), hits.size());
    // If the array could not be made, the loop writes nothing and null is returned.
    for (size_t index = 0; array != nullptr && index < hits.size(); ++index)
    {
        *static_cast<ManagedRaycastHit*>(ScriptingArrayElementPtr(array, static_cast<intptr_t>(index),
                                                                  sizeof(ManagedRaycastHit))) = ToManaged(hits[index]);
    }
    return array;
}

ScriptingObject Collider_get_attachedRigidbody(const ScriptingObjectArg self)
{
    const Collider& collider = *self.GetNativeOrThrow<Collider>();
    Deroz::Component* const body = collider.GetAttachedBody();
    return body != nullptr ? GetOrCreateScriptingWrapper(body) : nullptr;
}
} // namespace

void RegisterPhysicsBindings()
{
    RegisterInternalCall("DerozEngine.Physics::INTERNAL_CALL_Internal_Raycast",
                         &Physics_INTERNAL_CALL_Internal_Raycast);
    RegisterInternalCall("DerozEngine.Physics::INTERNAL_CALL_RaycastAll", &Physics_INTERNAL_CALL_RaycastAll);
    RegisterInternalCall("DerozEngine.Collider::get_attachedRigidbody", &Collider_get_attachedRigidbody);
}
