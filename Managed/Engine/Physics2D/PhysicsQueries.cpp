/*
 * Forwards 3D and 2D physics queries to native engine functions and does the ray-against-plane
 * maths in place. Each engine function is named by the managed signature text given to
 * DEROZ_EXTERN, so that text, the function pointer type and the argument order must change
 * together. The 2D line and ray queries go from the short overload, which adds an unlimited depth
 * range, to the full one, which makes a zeroed hit, to the Internal_ member, which lets the engine
 * fill it. The Plane members call no engine function.
 */
#include <limits>

#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Plane.h"
#include "Managed/Engine/Physics/Physics.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Physics2D.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
namespace
{
// Infinities rather than the largest finite floats, so no finite depth can lie outside the range.
constexpr float kAllDepthsMin = -std::numeric_limits<float>::infinity();
constexpr float kAllDepthsMax = std::numeric_limits<float>::infinity();
} // namespace

System::ArrayOf<RaycastHit>* Physics::RaycastAll(Vector3 origin, Vector3 direction, const float maxDistance,
                                                 const int32_t layerMask,
                                                 const QueryTriggerInteraction queryTriggerInteraction)
{
    // The vectors travel by address, which is why origin and direction are non-const copies: the
    // pointer type takes Vector3*, and the caller's own vectors stay untouched.
    return DEROZ_EXTERN(System::ArrayOf<RaycastHit> * (*)(Vector3*, Vector3*, float, int32_t, QueryTriggerInteraction),
                        "DerozEngine.Physics::INTERNAL_CALL_RaycastAll(DerozEngine.Vector3&,DerozEngine.Vector3&,"
                        "System.Single,System.Int32,DerozEngine.QueryTriggerInteraction)")(
        &origin, &direction, maxDistance, layerMask, queryTriggerInteraction);
}

// hitInfo is the caller's storage and is not cleared here, unlike the hit of the 2D queries, so
// its contents after a miss are whatever the engine leaves there.
bool Physics::Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, const float maxDistance,
                               const int32_t layerMask, const QueryTriggerInteraction queryTriggerInteraction)
{
    return DEROZ_EXTERN(bool (*)(Vector3*, Vector3*, RaycastHit*, float, int32_t, QueryTriggerInteraction),
                        "DerozEngine.Physics::INTERNAL_CALL_Internal_Raycast(DerozEngine.Vector3&,"
                        "DerozEngine.Vector3&,DerozEngine.RaycastHit&,System.Single,System.Int32,"
                        "DerozEngine.QueryTriggerInteraction)")(&origin, &direction, &hitInfo, maxDistance, layerMask,
                                                                queryTriggerInteraction);
}

RaycastHit2D Physics2D::Linecast(const Vector2 start, const Vector2 end, const int32_t layerMask)
{
    return Linecast(start, end, layerMask, kAllDepthsMin, kAllDepthsMax);
}

RaycastHit2D Physics2D::Linecast(const Vector2 start, const Vector2 end, const int32_t layerMask, const float minDepth,
                                 const float maxDepth)
{
    // The braces zero the fields, so a query that writes nothing still answers a null collider;
    // without them the hit would hold indeterminate values.
    RaycastHit2D hit{};
    Internal_Linecast(start, end, layerMask, minDepth, maxDepth, hit);
    return hit;
}

void Physics2D::Internal_Linecast(Vector2 start, Vector2 end, const int32_t layerMask, const float minDepth,
                                  const float maxDepth, RaycastHit2D& hit)
{
    // The int32_t result is dropped: the hit alone carries the answer.
    DEROZ_EXTERN(int32_t(*)(Vector2*, Vector2*, int32_t, float, float, RaycastHit2D*),
                 "DerozEngine.Physics2D::INTERNAL_CALL_Internal_Linecast(DerozEngine.Vector2&,DerozEngine.Vector2&,"
                 "System.Int32,System.Single,System.Single,DerozEngine.RaycastHit2D&)")
    (&start, &end, layerMask, minDepth, maxDepth, &hit);
}

// distance is a float and layerMask an integer, so swapped arguments would still compile through
// implicit conversion.
RaycastHit2D Physics2D::Raycast(const Vector2 origin, const Vector2 direction, const float distance,
                                const int32_t layerMask)
{
    return Raycast(origin, direction, distance, layerMask, kAllDepthsMin, kAllDepthsMax);
}

RaycastHit2D Physics2D::Raycast(const Vector2 origin, const Vector2 direction, const float distance,
                                const int32_t layerMask, const float minDepth, const float maxDepth)
{
    RaycastHit2D hit{};
    Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, hit);
    return hit;
}

void Physics2D::Internal_Raycast(Vector2 origin, Vector2 direction, const float distance, const int32_t layerMask,
                                 const float minDepth, const float maxDepth, RaycastHit2D& hit)
{
    DEROZ_EXTERN(int32_t(*)(Vector2*, Vector2*, float, int32_t, float, float, RaycastHit2D*),
                 "DerozEngine.Physics2D::INTERNAL_CALL_Internal_Raycast(DerozEngine.Vector2&,DerozEngine.Vector2&,"
                 "System.Single,System.Int32,System.Single,System.Single,DerozEngine.RaycastHit2D&)")
    (&origin, &direction, distance, layerMask, minDepth, maxDepth, &hit);
}

System::ArrayOf<RaycastHit2D>* Physics2D::GetRayIntersectionAll(Ray ray, const float distance, const int32_t layerMask)
{
    return DEROZ_EXTERN(System::ArrayOf<RaycastHit2D> * (*)(Ray*, float, int32_t),
                        "DerozEngine.Physics2D::INTERNAL_CALL_GetRayIntersectionAll(DerozEngine.Ray&,System.Single,"
                        "System.Int32)")(&ray, distance, layerMask);
}

System::ArrayOf<Collider2D*>* Physics2D::OverlapCircleAll(Vector2 point, const float radius)
{
    // The mask is fixed: -5 is ~4, all bits set but bit 2, so colliders on layer 2 are not
    // reported.
    return DEROZ_EXTERN(System::ArrayOf<Collider2D*> * (*)(Vector2*, float, int32_t, float, float),
                        "DerozEngine.Physics2D::INTERNAL_CALL_OverlapCircleAll(DerozEngine.Vector2&,System.Single,"
                        "System.Int32,System.Single,System.Single)")(&point, radius, kDefaultRaycastLayers,
                                                                     kAllDepthsMin, kAllDepthsMax);
}

// m_Distance is computed from m_Normal, so m_Normal must stay declared before it in the class,
// since members are initialised in declaration order. Direction (0, 2, 0) through point (0, 3, 0)
// gives normal (0, 1, 0) and distance -3.
Plane::Plane(const Vector3 direction, const Vector3 point)
    : m_Normal(Vector3::Normalize(direction)), m_Distance(-Vector3::Dot(m_Normal, point))
{
}

// Solves for the multiple of the ray's direction that reaches the plane. With the plane y = 3
// (distance -3), a ray from (0, 10, 0) along (0, -1, 0) has along -1 and toPlane -10 + 3 = -7, so
// enter is 7 and the answer is true.
bool Plane::Raycast(const Ray ray, float& enter) const
{
    const float along = Vector3::Dot(ray.get_direction(), m_Normal);
    const float toPlane = -Vector3::Dot(ray.get_origin(), m_Normal) - m_Distance;
    // A ray parallel to the plane would divide by nearly zero below, so it is answered as a miss
    // with enter 0, even when it lies in the plane.
    if (Mathf::Approximately(along, 0.0f))
    {
        enter = 0.0f;
        return false;
    }
    enter = toPlane / along;
    // A plane behind the origin answers false but still leaves the negative value in enter; an
    // origin on the plane gives zero and also answers false.
    return enter > 0.0f;
}
} // namespace DerozEngine
