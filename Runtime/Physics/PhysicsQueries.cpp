/*
 * Answers ray queries against the main kit scene in two ways. Single and all-hit casts pass from
 * PhysXRaycast to PhysicsManager, which runs one kit raycast with a CastFilter judging the shapes
 * and converts the kit's hits to RaycastHit. BatchIntersect instead gathers candidate shapes once,
 * for the box around all its segments, and then tests each segment against those candidates
 * without another scene query. RaycastAll reuses buffers held by the manager, so the reference it
 * returns is good until the next call.
 */
#include "Runtime/Physics/PhysicsQueries.h"

#include <cfloat>
#include <cmath>

#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/CollisionFilter.h"
#include "Runtime/Physics/PhysicsKitConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsSDK.h"

namespace
{
// Added to the half size of the batch, shape and segment boxes, so that rounding does not reject a
// shape at the very edge and flat boxes keep some thickness.
constexpr float kBoundsSlack = 1e-5f;
constexpr float kMinimumSegmentLength = 1e-6f;
// The prefilter bit is in all three sets because the layer, trigger and ignore rules live in
// PreFilter. Rays add the postfilter bit, as an overlap has no hit distance to judge.
constexpr uint32_t kQueryStaticAndFilter = PhysicsKit::kQueryStatic | PhysicsKit::kQueryPrefilter;
constexpr uint32_t kQueryAllAndFilter = kQueryStaticAndFilter | PhysicsKit::kQueryDynamic;
constexpr uint32_t kRayQueryFlags = kQueryAllAndFilter | PhysicsKit::kQueryPostfilter;

struct SlackBox
{
    Vector3f center;
    Vector3f extent;
};

bool Overlaps(const SlackBox& a, const SlackBox& b)
{
    return std::fabs(a.center.x - b.center.x) <= a.extent.x + b.extent.x &&
           std::fabs(a.center.y - b.center.y) <= a.extent.y + b.extent.y &&
           std::fabs(a.center.z - b.center.z) <= a.extent.z + b.extent.z;
}

// An unlimited ray arrives as infinity; the kit is given the largest finite float in its place.
float RayDistance(const float maxDistance)
{
    return std::isinf(maxDistance) ? FLT_MAX : maxDistance;
}

} // namespace

bool QueryHitsTriggers(const int32_t queryTriggerInteraction)
{
    if (queryTriggerInteraction == kQueryTriggerIgnore)
        return false;
    if (queryTriggerInteraction == kQueryTriggerCollide)
        return true;
    // Any other value defers to the manager's setting, and to hitting triggers when there is no
    // manager.
    const PhysicsManager* const manager = GetPhysicsManagerPtr();
    return manager == nullptr || manager->GetQueriesHitTriggers();
}

PhysicsKit::QueryHitType CastFilter::PreFilter(const PhysicsKit::FilterData& queryData, const PhysicsKit::Shape& shape,
                                               const PhysicsKit::RigidActor& actor)
{
    if (&actor == m_IgnoredActor)
        return PhysicsKit::kQueryHitNone;
    if ((shape.GetFlags() & PhysicsKit::kShapeTrigger) != 0 && !m_HitTriggers)
        return PhysicsKit::kQueryHitNone;
    // A body whose collision detection is off hides its shapes; no body class exists here.
    const PhysicsKit::FilterData shapeData = shape.GetQueryFilterData();
    if (IsPairIgnored(queryData, shapeData))
        return PhysicsKit::kQueryHitNone;
    const uint32_t layer = shapeData.word0 & kFilterLayerMask;
    // The bound is tested first because shifting a 32-bit value by 32 or more is undefined. Layer
    // 8 tests bit 256, so mask 0x100 accepts it and mask 0xFF does not.
    if (layer > 31u || (m_LayerMask & (1u << layer)) == 0)
        return PhysicsKit::kQueryHitNone;
    // The constructor's hit type decides what a surviving shape does to the query: Raycast passes
    // block to get one hit, RaycastAll passes touch to gather them all.
    return m_HitType;
}

PhysicsKit::QueryHitType CastFilter::PostFilter(const PhysicsKit::FilterData&, const PhysicsKit::RaycastHit& hit)
{
    // Reached through the postfilter bit of kRayQueryFlags. BatchIntersect leaves that bit out and
    // applies its own distance rule from zeroDistanceHits.
    return hit.distance > 0.0f ? m_HitType : PhysicsKit::kQueryHitNone;
}

// The candidate array is borrowed: it needs room for capacity entries and has to outlive the
// query. The terrain list is reserved to the same limit, so PreFilter does not reallocate it
// during the query.
CollectBroadphaseTerrain::CollectBroadphaseTerrain(const uint32_t layerMask, const bool hitTriggers,
                                                   CastCandidate* candidates, const uint32_t capacity)
    : CastFilter(PhysicsKit::kQueryHitTouch, layerMask, hitTriggers), m_Candidates(candidates), m_Capacity(capacity),
      m_Terrain(MemoryLabel::TempAlloc)
{
    m_Terrain.reserve(capacity);
}

// Collecting is a side effect of filtering, so the query's flags must include the prefilter bit or
// nothing is gathered.
PhysicsKit::QueryHitType CollectBroadphaseTerrain::PreFilter(const PhysicsKit::FilterData& queryData,
                                                             const PhysicsKit::Shape& shape,
                                                             const PhysicsKit::RigidActor& actor)
{
    if (CastFilter::PreFilter(queryData, shape, actor) == PhysicsKit::kQueryHitNone)
        return PhysicsKit::kQueryHitNone;
    const CastCandidate candidate{&actor, &shape, -1};
    // Height fields and other shapes are limited separately. With capacity 4, six boxes and two
    // height fields leave four boxes and two height fields; the surplus is dropped in the order
    // the kit reports it.
    if (shape.GetGeometryType() == PhysicsKit::kGeometryHeightField)
    {
        if (m_Terrain.size() < m_Capacity)
            m_Terrain.push_back(candidate);
    }
    else if (m_Count < m_Capacity)
    {
        m_Candidates[m_Count++] = candidate;
    }
    // Accepted shapes are refused too, so the overlap itself yields no hits and the two lists are
    // its whole result.
    return PhysicsKit::kQueryHitNone;
}

RaycastHit ConvertRaycastHit(const PhysicsKit::RaycastHit& hit)
{
    RaycastHit converted;
    // Relies on userData of each shape pointing to its Collider. A hit without a shape gets a null
    // collider, which GetHitGameObject answers with null.
    converted.collider = hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr;
    converted.point = FromKit(hit.position);
    converted.normal = FromKit(hit.normal);
    converted.distance = hit.distance;
    // Only triangle-mesh shapes name a face; the kit's "none" reads as -1.
    converted.faceIndex = static_cast<int32_t>(hit.faceIndex);
    converted.textureCoord = Vector2f(hit.u, hit.v);
    return converted;
}

// May be called several times for one ray, so it appends and leaves clearing to RaycastAll.
bool RaycastCallback::ProcessTouches(const PhysicsKit::RaycastHit* buffer, const uint32_t count)
{
    for (uint32_t index = 0; index < count; ++index)
        m_Results.push_back(ConvertRaycastHit(buffer[index]));
    return true;
}

// --- The manager's queries.

bool PhysicsManager::Raycast(const Ray& ray, RaycastHit& hit, const uint32_t layerMask,
                             const int32_t queryTriggerInteraction, const float maxDistance)
{
    const PhysicsKit::Scene* const scene = GetPhysicsScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(PhysicsKit::kQueryHitBlock, layerMask, QueryHitsTriggers(queryTriggerInteraction));
    PhysicsKit::QueryFilterData filterData;
    filterData.flags = kRayQueryFlags;
    // With a null touch buffer of size 0 there is room for the blocking hit alone, which is all
    // this query asks for; ProcessTouches has nothing to do.
    struct SingleHit final : PhysicsKit::RaycastHitCallback
    {
        SingleHit() : RaycastHitCallback(nullptr, 0) {}
        bool ProcessTouches(const PhysicsKit::RaycastHit*, uint32_t) override { return true; }
    } single;
    scene->Raycast(ToKit(ray.origin), ToKit(ray.direction), RayDistance(maxDistance), single, filterData, &filter);
    // On a miss, as without a scene, hit keeps the caller's value.
    if (!single.hasBlock)
        return false;
    hit = ConvertRaycastHit(single.block);
    return true;
}

const dynamic_array<RaycastHit>& PhysicsManager::RaycastAll(const Ray& ray, const uint32_t layerMask,
                                                            const int32_t queryTriggerInteraction,
                                                            const float maxDistance)
{
    // Cleared before the scene test, so a missing scene gives an empty list rather than the hits
    // of the previous ray.
    m_RaycastAllResults.clear();
    const PhysicsKit::Scene* const scene = GetPhysicsScene();
    if (scene == nullptr)
        return m_RaycastAllResults;
    CastFilter filter(PhysicsKit::kQueryHitTouch, layerMask, QueryHitsTriggers(queryTriggerInteraction));
    PhysicsKit::QueryFilterData filterData;
    filterData.flags = kRayQueryFlags;
    // The size of m_RaycastTouches sets how many touches fit in one batch, not how many hits can
    // be returned.
    RaycastCallback callback(m_RaycastTouches.data(), static_cast<uint32_t>(m_RaycastTouches.size()),
                             m_RaycastAllResults);
    scene->Raycast(ToKit(ray.origin), ToKit(ray.direction), RayDistance(maxDistance), callback, filterData, &filter);
    return m_RaycastAllResults;
}

// --- The service.

bool PhysXRaycast::Raycast(const Ray& ray, const uint32_t layerMask, const int32_t queryTriggerInteraction,
                           RaycastHit& hit, const float maxDistance) const
{
    PhysicsManager* const manager = GetPhysicsManagerPtr();
    // The manager takes hit as its second argument, the service as its fourth.
    return manager != nullptr && manager->Raycast(ray, hit, layerMask, queryTriggerInteraction, maxDistance);
}

void PhysXRaycast::RaycastAll(const Ray& ray, const uint32_t layerMask, const int32_t queryTriggerInteraction,
                              dynamic_array<RaycastHit>& hits, const float maxDistance) const
{
    PhysicsManager* const manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    const dynamic_array<RaycastHit>& found = manager->RaycastAll(ray, layerMask, queryTriggerInteraction, maxDistance);
    // Hits are added after what the caller already has; the list is not cleared. Copying also
    // frees the caller from the manager's shared result buffer.
    hits.reserve(hits.size() + found.size());
    for (const RaycastHit& hit : found)
        hits.push_back(hit);
}

Deroz::GameObject* PhysXRaycast::GetHitGameObject(const RaycastHit& hit) const
{
    const Collider* const collider = static_cast<const Collider*>(hit.collider);
    if (collider == nullptr)
        return nullptr;
    // The attached body wins over the collider's own object, so a hit on a child collider reports
    // the object that carries the body.
    if (const Deroz::Component* const body = collider->GetAttachedBody())
        return body->GetGameObjectPtr();
    return collider->GetGameObjectPtr();
}

// Writes at most one hit per segment, the nearest, and returns how many were written. Hits come in
// segment order, but segments that miss leave no entry, so queryIndex is what ties a hit to its
// segment.
size_t PhysXRaycast::BatchIntersect(const ParticleRayQuery* queries, const size_t queryCount, ParticleRayHit* hits,
                                    const size_t hitCapacity, const uint32_t layerMask, const bool includeDynamic,
                                    const int32_t maxCollisionShapes, const int32_t queryTriggerInteraction,
                                    const bool zeroDistanceHits) const
{
    const PhysicsKit::Scene* const scene = GetPhysicsScene();
    // These tests have to come first: queries[0] is read below, and a negative shape limit would
    // become a huge capacity when cast.
    if (maxCollisionShapes < 1 || queryCount == 0 || scene == nullptr)
        return 0;

    // The batch's box, then the shapes near it.
    Vector3f minimum = queries[0].from;
    Vector3f maximum = queries[0].from;
    for (size_t index = 0; index < queryCount; ++index)
    {
        // fmin and fmax return the other operand when one is NaN, so a single bad coordinate does
        // not spoil the box of the whole batch.
        for (const Vector3f& point : {queries[index].from, queries[index].to})
        {
            minimum =
                Vector3f(std::fmin(minimum.x, point.x), std::fmin(minimum.y, point.y), std::fmin(minimum.z, point.z));
            maximum =
                Vector3f(std::fmax(maximum.x, point.x), std::fmax(maximum.y, point.y), std::fmax(maximum.z, point.z));
        }
    }
    const Vector3f slack(kBoundsSlack, kBoundsSlack, kBoundsSlack);
    PhysicsKit::Bounds3 batchBounds;
    batchBounds.minimum = ToKit(minimum - slack);
    batchBounds.maximum = ToKit(maximum + slack);

    const uint32_t capacity = static_cast<uint32_t>(maxCollisionShapes);
    // The collector writes through the data pointer taken below, so this array must not be resized
    // while it is in use.
    dynamic_array<CastCandidate> candidates(capacity, MemoryLabel::TempJobAlloc);
    CollectBroadphaseTerrain collect(layerMask, QueryHitsTriggers(queryTriggerInteraction), candidates.data(),
                                     capacity);
    PhysicsKit::QueryFilterData filterData;
    filterData.flags = includeDynamic ? kQueryAllAndFilter : kQueryStaticAndFilter;
    scene->OverlapBounds(batchBounds, filterData, collect);

    // Height fields fill the allowed range from its end, over the last others.
    uint32_t count = collect.GetCount();
    const dynamic_array<CastCandidate>& terrain = collect.GetTerrain();
    for (size_t index = 0; index < terrain.size(); ++index)
        candidates[capacity - 1 - index] = terrain[index];
    if (!terrain.empty())
        count = capacity < count + terrain.size() ? capacity : count + static_cast<uint32_t>(terrain.size());
    if (count == 0)
        return 0;

    dynamic_array<SlackBox> boxes(count, MemoryLabel::TempJobAlloc);
    for (uint32_t index = 0; index < count; ++index)
    {
        const PhysicsKit::Shape& shape = *candidates[index].shape;
        // Shape space goes to actor space by the local pose and on to world space by the actor's
        // pose, so the order of the factors matters.
        const PhysicsKit::Transform pose =
            PhysicsKit::Multiply(candidates[index].actor->GetGlobalPose(), shape.GetLocalPose());
        const PhysicsKit::Bounds3 bounds = PhysicsKit::GetWorldBounds(shape.GetGeometry(), pose, 1.0f);
        const Vector3f low = FromKit(bounds.minimum);
        const Vector3f high = FromKit(bounds.maximum);
        // Computed once per shape here, as the loop below compares each box with every segment it
        // casts.
        boxes[index] = SlackBox{(low + high) * 0.5f, (high - low) * 0.5f + slack};
    }

    size_t written = 0;
    // Once hits is full the remaining segments are not tested at all.
    for (size_t segment = 0; segment < queryCount && written < hitCapacity; ++segment)
    {
        const Vector3f delta = queries[segment].to - queries[segment].from;
        const float length = Magnitude(delta);
        // Too short a segment has no usable direction to divide out. Written as a negated
        // comparison, the test also skips a NaN length.
        if (!(length > kMinimumSegmentLength))
            continue;
        const Vector3f direction = delta / length;
        const Vector3f half = delta * 0.5f;
        // The fabs is needed because a segment may run towards negative axes. From (4, 0, 0) to
        // (0, 0, 0) half is (-2, 0, 0), giving centre (2, 0, 0) and extent (2, 0, 0) before slack.
        const SlackBox segmentBox{queries[segment].from + half,
                                  Vector3f(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)) + slack};
        float nearest = FLT_MAX;
        PhysicsKit::RaycastHit best;
        const Collider* bestCollider = nullptr;
        for (uint32_t index = 0; index < count; ++index)
        {
            // A cheap rejection before the exact cast, which matters as the work grows with
            // segments times shapes.
            if (!Overlaps(segmentBox, boxes[index]))
                continue;
            const PhysicsKit::Shape& shape = *candidates[index].shape;
            const Collider* const collider = static_cast<const Collider*>(shape.userData);
            if (collider == nullptr || (collider->AcceptsTrigger() && collider->GetIsTrigger()))
                continue;
            PhysicsKit::RaycastHit hit;
            if (!PhysicsKit::RaycastShape(shape, ToKit(queries[segment].from), ToKit(direction), length, hit))
                continue;
            if (!zeroDistanceHits && !(hit.distance > 0.0f))
                continue;
            const float squared = SqrMagnitude(FromKit(hit.position) - queries[segment].from);
            // Squared lengths order hits the same way without a square root. The strict comparison
            // lets the earlier candidate win a tie.
            if (squared < nearest)
            {
                nearest = squared;
                best = hit;
                bestCollider = collider;
            }
        }
        if (bestCollider == nullptr)
            continue;
        const Deroz::Component* const body = bestCollider->GetAttachedBody();
        ParticleRayHit& out = hits[written++];
        out.queryIndex = static_cast<uint32_t>(segment);
        out.point = FromKit(best.position);
        out.normal = FromKit(best.normal);
        out.colliderInstanceID = bestCollider->GetInstanceID();
        // A collider without a body reports its own ID here, so the field is filled for static
        // hits as well.
        out.bodyInstanceID = body != nullptr ? body->GetInstanceID() : bestCollider->GetInstanceID();
    }
    return written;
}
