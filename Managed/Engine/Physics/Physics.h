#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Ray.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Physics/RaycastHit.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
// Whether the 3D queries hit trigger colliders: UseGlobal leaves it to the
// physics settings; other values override them per query.
enum class QueryTriggerInteraction : int32_t
{
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};

// The static 3D ray queries; every overload ends in one of two internal
// calls. The engine normalises the direction; one of length 1e-05 or less
// hits nothing.
class Physics final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask,
                        QueryTriggerInteraction queryTriggerInteraction)
    {
        return Internal_Raycast(origin, direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
    }
    static bool Raycast(const Ray ray, RaycastHit& hitInfo, const float maxDistance, const int32_t layerMask)
    {
        return Raycast(ray, hitInfo, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
    }
    static bool Raycast(const Ray ray, RaycastHit& hitInfo, const float maxDistance, const int32_t layerMask,
                        const QueryTriggerInteraction queryTriggerInteraction)
    {
        return Raycast(ray.get_origin(), ray.get_direction(), hitInfo, maxDistance, layerMask, queryTriggerInteraction);
    }

    // Every hit in the order the physics scene reports them.
    static System::ArrayOf<RaycastHit>* RaycastAll(const Ray ray, const float maxDistance, const int32_t layerMask)
    {
        return RaycastAll(ray, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
    }
    static System::ArrayOf<RaycastHit>* RaycastAll(const Ray ray, const float maxDistance, const int32_t layerMask,
                                                   const QueryTriggerInteraction queryTriggerInteraction)
    {
        return RaycastAll(ray.get_origin(), ray.get_direction(), maxDistance, layerMask, queryTriggerInteraction);
    }
    static System::ArrayOf<RaycastHit>* RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                   int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction);

    static bool Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance,
                                 int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction);
};
} // namespace DerozEngine
