#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Ray.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Physics2D/RaycastHit2D.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Collider2D;

// The static 2D queries. Depth bounds default to the whole range, so that no
// collider is left out for its depth; a query that finds nothing answers a
// zeroed hit (null collider).
class Physics2D final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Every layer except layer 2.
    static constexpr int32_t kDefaultRaycastLayers = -5;

    static RaycastHit2D Linecast(Vector2 start, Vector2 end, int32_t layerMask);
    static RaycastHit2D Linecast(Vector2 start, Vector2 end, int32_t layerMask, float minDepth, float maxDepth);
    static void Internal_Linecast(Vector2 start, Vector2 end, int32_t layerMask, float minDepth, float maxDepth,
                                  RaycastHit2D& hit);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth);
    static void Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                 float maxDepth, RaycastHit2D& hit);
    // The 2D hits of a 3D ray through the 2D colliders; empty when none.
    static System::ArrayOf<RaycastHit2D>* GetRayIntersectionAll(Ray ray, float distance, int32_t layerMask);
    static System::ArrayOf<Collider2D*>* OverlapCircleAll(Vector2 point, float radius);
};
} // namespace DerozEngine
