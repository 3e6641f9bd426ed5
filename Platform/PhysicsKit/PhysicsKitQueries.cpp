/*
 * Answers ray and bounds queries from Bullet's broadphase trees, leaving the choice of shapes to
 * the caller's filter. A scene ray walks the trees, and each leaf passes through the actor type
 * test, the pre-filter, an exact cast and the post-filter before its hit is collected. Only after
 * the walk is the nearest block chosen and are the touches in front of it handed out in batches.
 * The collected hits live on the calling thread's stack frame, not in the scene. RaycastShape
 * shares the exact cast but uses no filter, and OverlapBounds stops at the broadphase's boxes.
 */
#include <cmath>
#include <new>
#include <type_traits>

#include "Platform/PhysicsKit/PhysicsKitInternal.h"

namespace PhysicsKit
{
namespace
{
// Squared this is 1e30, still well below a float's limit of about 3.4e38, so squared lengths do
// not overflow.
constexpr float kMaxRayLength = 1e15f;

// Every hit of one ray, with the hit type its shape's pre-filter chose.
struct CollectedHit
{
    RaycastHit hit;
    QueryHitType type;
};

// The hits of one ray in the order found: the first few in place, the rest
// on the heap, so that a ray meeting few shapes allocates nothing.
class CollectedHits
{
public:
    CollectedHits() = default;
    CollectedHits(const CollectedHits&) = delete;
    CollectedHits& operator=(const CollectedHits&) = delete;

    void push_back(const CollectedHit& hit)
    {
        // The slot holds no object yet, so the hit is constructed in place rather than assigned.
        // The ninth hit, at index 8, becomes element 0 of the heap array.
        if (m_Count < kInPlace)
            new (&m_InPlace[m_Count].hit) CollectedHit(hit);
        else
            m_More.push_back(hit);
        ++m_Count;
    }
    int size() const { return m_Count; }
    const CollectedHit& operator[](const int index) const
    {
        // The index must be below size(): a slot past the count was never constructed.
        return index < kInPlace ? m_InPlace[index].hit : m_More[index - kInPlace];
    }

private:
    static constexpr int kInPlace = 8;
    // Left unconstructed until a hit is stored (the hits are trivially
    // destroyed).
    union Slot
    {
        // The empty body is what leaves the slot unconstructed; the union has no destructor call
        // for the hit, which the assertion below makes acceptable.
        Slot() {}
        CollectedHit hit;
    };
    static_assert(std::is_trivially_destructible_v<CollectedHit>);

    Slot m_InPlace[kInPlace];
    btAlignedObjectArray<CollectedHit> m_More;
    int m_Count = 0;
};

bool ActorTypeWanted(const RigidActor& actor, const uint32_t queryFlags)
{
    // Every actor that is not static counts as dynamic here.
    const uint32_t wanted = actor.GetConcreteType() == kConcreteRigidStatic ? kQueryStatic : kQueryDynamic;
    return (queryFlags & wanted) != 0;
}

// A box contains the ray's origin: the hit is at the origin, facing the ray.
bool StartsInsideBox(const Shape& shape, const btTransform& world, const btVector3& origin)
{
    BoxGeometry box;
    if (!shape.GetBoxGeometry(box))
        return false;
    // The origin is taken into the box's own frame, where the test is one comparison per axis.
    // Points on the surface count as inside: with a half extent of 1, x = 1 passes.
    const btVector3 local = world.inverse() * origin;
    return std::fabs(local.x()) <= box.halfExtents.x && std::fabs(local.y()) <= box.halfExtents.y &&
           std::fabs(local.z()) <= box.halfExtents.z;
}

RaycastHit MakeHit(const Shape& shape, const btVector3& origin, const btVector3& direction, const float distance,
                   const btVector3& normal, const int triangleIndex)
{
    RaycastHit hit;
    hit.shape = const_cast<Shape*>(&shape);
    hit.actor = shape.GetActor();
    hit.distance = distance;
    hit.position = FromBullet(origin + direction * distance);
    hit.normal = FromBullet(normal);
    TriangleMeshGeometry triangles;
    // Bullet's triangle index follows the cooked mesh, so it is translated through the remap
    // table. For -1, another geometry or an index past the table, faceIndex keeps its initial
    // value.
    if (triangleIndex >= 0 && shape.GetTriangleMeshGeometry(triangles) &&
        static_cast<uint32_t>(triangleIndex) < triangles.triangleMesh->GetNbTriangles())
        hit.faceIndex = triangles.triangleMesh->GetTrianglesRemap()[triangleIndex];
    return hit;
}

// Bullet's ray against one object: the nearest hit on it.
class NearestOnObject final : public btCollisionWorld::RayResultCallback
{
public:
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, const bool normalInWorldSpace) override
    {
        // Lowering the closest fraction makes Bullet pass over anything farther on this object, so
        // the last result reported is the nearest.
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        // Bullet may report the normal in the object's frame; the basis turns it into world space,
        // which is what MakeHit expects.
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        triangleIndex = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }
    btVector3 normal{0.0f, 0.0f, 0.0f};
    int triangleIndex = -1;
};

bool RaycastObject(const Shape& shape, btCollisionObject* object, const btVector3& origin, const btVector3& direction,
                   const float distance, RaycastHit& hit)
{
    const btTransform& world = object->getWorldTransform();
    // Comes before Bullet's cast, so an origin in a box gives distance 0 and a normal against the
    // ray.
    if (StartsInsideBox(shape, world, origin))
    {
        hit = MakeHit(shape, origin, direction, 0.0f, -direction, -1);
        return true;
    }
    const btVector3 end = origin + direction * distance;
    NearestOnObject nearest;
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), origin),
                                    btTransform(btQuaternion::getIdentity(), end), object, object->getCollisionShape(),
                                    world, nearest);
    if (!nearest.hasHit())
        return false;
    // Bullet reports a fraction of the segment: 0.25 on a ray of length 40 is a distance of 10.
    // This holds only if the direction has unit length.
    hit = MakeHit(shape, origin, direction, static_cast<float>(nearest.m_closestHitFraction) * distance, nearest.normal,
                  nearest.triangleIndex);
    return true;
}

// Offers each object the broadphase finds to the pre-filter, then casts the
// ray against the accepted ones and applies the post-filter.
class FilteringRayCallback final : public btBroadphaseRayCallback
{
public:
    FilteringRayCallback(const btVector3& origin, const btVector3& direction, const float distance,
                         const QueryFilterData& filterData, QueryFilterCallback* filter, CollectedHits& hits)
        : m_Origin(origin), m_Direction(direction), m_Distance(distance), m_FilterData(filterData), m_Filter(filter),
          m_Hits(hits)
    {
        // As Bullet's own ray walk: the unit direction's inverse, the length as the walk's limit.
        for (int axis = 0; axis < 3; ++axis)
            m_rayDirectionInverse[axis] =
                direction[axis] == 0.0f ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0f) / direction[axis];
        m_signs[0] = m_rayDirectionInverse[0] < 0.0f;
        m_signs[1] = m_rayDirectionInverse[1] < 0.0f;
        m_signs[2] = m_rayDirectionInverse[2] < 0.0f;
        m_lambda_max = distance;
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        btCollisionObject* const object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const Shape* const shape = static_cast<const Shape*>(object->getUserPointer());
        // A dynamic actor's body has a null user pointer and is skipped here; its shapes are met
        // through their own collision objects, so they are not reported twice.
        if (shape == nullptr || shape->GetActor() == nullptr ||
            !ActorTypeWanted(*shape->GetActor(), m_FilterData.flags))
            return true;
        // Without a pre-filter every shape blocks.
        QueryHitType type = kQueryHitBlock;
        if (m_Filter != nullptr && (m_FilterData.flags & kQueryPrefilter) != 0)
            type = m_Filter->PreFilter(m_FilterData.data, *shape, *shape->GetActor());
        if (type == kQueryHitNone)
            return true;
        RaycastHit hit;
        // The tree only compares bounding boxes, so a shape that passed the filter can still be
        // missed by the ray.
        if (!RaycastObject(*shape, object, m_Origin, m_Direction, m_Distance, hit))
            return true;
        // The post-filter's answer replaces the pre-filter's type, so it can turn a block into a
        // touch or drop the hit altogether.
        if (m_Filter != nullptr && (m_FilterData.flags & kQueryPostfilter) != 0)
            type = m_Filter->PostFilter(m_FilterData.data, hit);
        if (type != kQueryHitNone)
            m_Hits.push_back(CollectedHit{hit, type});
        return true;
    }

private:
    btVector3 m_Origin;
    btVector3 m_Direction;
    float m_Distance;
    const QueryFilterData& m_FilterData;
    QueryFilterCallback* m_Filter;
    CollectedHits& m_Hits;
};

// Hands the leaves a tree's ray walk meets to the ray callback.
struct LeafToRayCallback final : btDbvt::ICollide
{
    explicit LeafToRayCallback(btBroadphaseRayCallback& callback) : m_Callback(callback) {}
    void Process(const btDbvtNode* leaf) override
    {
        // Bullet's broadphase keeps the proxy in the leaf's data, which is what the cast relies
        // on. The result is ignored, so a callback cannot end the walk early.
        m_Callback.process(static_cast<const btBroadphaseProxy*>(leaf->data));
    }
    btBroadphaseRayCallback& m_Callback;
};

// The filter itself is the receiver of this query: it is called for each shape of a wanted actor
// type whose broadphase box overlaps, and its answer is not used. No exact shape test follows.
class BoundsCallback final : public btBroadphaseAabbCallback
{
public:
    BoundsCallback(const QueryFilterData& filterData, QueryFilterCallback& filter)
        : m_FilterData(filterData), m_Filter(filter)
    {
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        const btCollisionObject* const object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Shape* const shape = static_cast<const Shape*>(object->getUserPointer());
        if (shape != nullptr && shape->GetActor() != nullptr && ActorTypeWanted(*shape->GetActor(), m_FilterData.flags))
            m_Filter.PreFilter(m_FilterData.data, *shape, *shape->GetActor());
        return true;
    }

private:
    const QueryFilterData& m_FilterData;
    QueryFilterCallback& m_Filter;
};
} // namespace

bool RaycastShape(const Shape& shape, const Vec3& origin, const Vec3& unitDirection, const float distance,
                  RaycastHit& hit)
{
    btCollisionObject* const object = shape.m_Impl->object;
    // The negated comparison refuses a NaN distance as well as zero and negative ones.
    if (object == nullptr || !(distance > 0.0f))
        return false;
    return RaycastObject(shape, object, ToBullet(origin), ToBullet(unitDirection),
                         distance < kMaxRayLength ? distance : kMaxRayLength, hit);
}

bool Scene::Raycast(const Vec3& origin, const Vec3& unitDirection, const float distance, RaycastHitCallback& hits,
                    const QueryFilterData& filterData, QueryFilterCallback* filter) const
{
    hits.hasBlock = false;
    hits.nbTouches = 0;
    // This early exit reports no block and no touches, and it does not call Finalize.
    if (!(distance > 0.0f))
        return false;
    // An unlimited ray ends far beyond any scene, where Bullet's sums stay finite.
    const float length = distance < kMaxRayLength ? distance : kMaxRayLength;
    const btVector3 from = ToBullet(origin);
    const btVector3 direction = ToBullet(unitDirection);
    const btVector3 to = from + direction * length;
    CollectedHits collected;
    FilteringRayCallback callback(from, direction, length, filterData, filter, collected);
    // The broadphase's own ray walk keeps one shared stack; the trees' walk
    // keeps its own, so rays may be cast from several threads at once.
    LeafToRayCallback leaves(callback);
    // Bullet keeps moving and settled proxies in separate trees, and a proxy sits in one of them
    // at a time, so both are walked and no shape is offered twice. A tree without leaves has a
    // null root, which the walk accepts.
    for (const btDbvt& tree : m_Impl->broadphase->m_sets)
        btDbvt::rayTest(tree.m_root, from, to, leaves);

    // The nearest block ends the ray; touches beyond it are dropped.
    for (int index = 0; index < collected.size(); ++index)
    {
        const CollectedHit& found = collected[index];
        // The strict comparison keeps the first found of two blocks at equal distance.
        if (found.type == kQueryHitBlock && (!hits.hasBlock || found.hit.distance < hits.block.distance))
        {
            hits.block = found.hit;
            hits.hasBlock = true;
        }
    }
    bool proceed = true;
    bool anyTouch = false;
    for (int index = 0; proceed && index < collected.size(); ++index)
    {
        const CollectedHit& found = collected[index];
        // A touch at exactly the block's distance is dropped too: with a block at 5, touches at 3,
        // 5 and 7 leave only the one at 3. Touches keep the order in which they were found, not
        // that of distance.
        if (found.type != kQueryHitTouch || (hits.hasBlock && found.hit.distance >= hits.block.distance))
            continue;
        // Set before the buffer check, so a caller without a touch buffer still learns that
        // something was touched.
        anyTouch = true;
        if (hits.touches == nullptr || hits.maxTouches == 0)
            continue;
        hits.touches[hits.nbTouches++] = found.hit;
        // A full buffer is handed over and reused: with room for 4, ten touches arrive as 4, 4 and
        // 2. A false answer ends the delivery and also suppresses the final partial batch.
        if (hits.nbTouches == hits.maxTouches)
        {
            proceed = hits.ProcessTouches(hits.touches, hits.nbTouches);
            hits.nbTouches = 0;
        }
    }
    if (proceed && hits.nbTouches > 0)
        hits.ProcessTouches(hits.touches, hits.nbTouches);
    // Runs after the last batch, even if the caller stopped the touches or nothing was hit.
    hits.Finalize();
    return hits.hasBlock || anyTouch;
}

void Scene::OverlapBounds(const Bounds3& bounds, const QueryFilterData& filterData, QueryFilterCallback& filter) const
{
    BoundsCallback callback(filterData, filter);
    // Only bounding boxes are compared, so the filter may see shapes that do not themselves reach
    // into the bounds.
    m_Impl->broadphase->aabbTest(ToBullet(bounds.minimum), ToBullet(bounds.maximum), callback);
}
} // namespace PhysicsKit
