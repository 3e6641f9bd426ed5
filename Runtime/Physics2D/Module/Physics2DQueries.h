#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"

class Collider2D;
struct ParticleCollisionHit;
struct ParticleCollisionRay;

// One query hit; the managed struct of the same name has this layout with a
// managed reference in place of the collider.
struct RaycastHit2D
{
    // For a cast the centre of the cast shape at contact, for a ray the point.
    Vector2f centroid;
    Vector2f point;
    // Away from the hit collider, toward the query.
    Vector2f normal;
    float distance;
    // 0 at the query's start, 1 at its end.
    float fraction;
    Collider2D* collider;
};

// The queries over the colliders of the 2D world. Each reports a collider at
// most once, only when its layer is in the mask and its Transform's world z
// lies in [minDepth, maxDepth] (infinities clamp to the float range, the two
// are swapped when out of order); triggers only when the 2D settings let
// queries hit them. The copying forms return how many hits they copied, at
// most maxHits (0 returns at once). Main thread only.

// Hits in ascending fraction. startInColliders (or the settings' flag) adds
// the colliders containing the start first, at fraction 0.
int Linecast2D(const Vector2f& start, const Vector2f& end, int32_t layerMask, bool startInColliders, RaycastHit2D* hits,
               int maxHits, float minDepth, float maxDepth);
// An infinite distance casts 100000 units and scales the copied fractions to
// distances along the ray.
int Raycast2D(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, bool startInColliders,
              RaycastHit2D* hits, int maxHits, float distance, float minDepth, float maxDepth);
// Hits in ascending time of impact; nothing for a radius of at most 1e-4.
int CircleCast2D(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, RaycastHit2D* hits, int maxHits,
                 float radius, float distance, float minDepth, float maxDepth);
// A 3D ray (unit direction) through the colliders' planes, nearest plane
// first; a ray of constant z finds nothing.
int GetRayIntersectionAll2D(const Vector3f& origin, const Vector3f& direction, int32_t layerMask,
                            dynamic_array<RaycastHit2D>& hits, float distance);
int GetRayIntersection2D(const Vector3f& origin, const Vector3f& direction, int32_t layerMask, RaycastHit2D* hits,
                         int maxHits, float distance);
// Colliders in ascending Transform z.
int OverlapPoint2D(const Vector2f& point, int32_t layerMask, dynamic_array<Collider2D*>& colliders, float minDepth,
                   float maxDepth);
// A radius below 1e-5 is a point query.
int OverlapCircle2D(const Vector2f& point, int32_t layerMask, dynamic_array<Collider2D*>& colliders, float radius,
                    float minDepth, float maxDepth);
// One circle cast per ray, at most one result each, written in order; stops
// after the result whose index equals limit and never writes more than
// capacity results. Returns the number written.
int CircleCastBatch(const ParticleCollisionRay* rays, size_t rayCount, ParticleCollisionHit* results, size_t capacity,
                    int32_t layerMask, int limit);
