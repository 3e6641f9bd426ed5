/*
 * Answers 2D spatial queries: lines, rays, swept circles, 3D rays against the 2D scene, point and
 * circle overlaps, and batches of circle casts for particles. The public functions, directly or
 * through one another, order the depth range, build a short-lived query object and let the solver
 * world call its ReportFixture for the fixtures it meets. FilteredCollider drops those that fail
 * the trigger, layer or depth test, and results are merged so that a collider with several
 * fixtures appears once. Line, ray and circle hits come out by fraction, overlaps and 3D ray hits
 * by depth. Without a physics world the queries find nothing.
 */
#include "Runtime/Physics2D/Module/Physics2DQueries.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "Runtime/Core/Modules/IPhysics2D.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Components/Collider2D.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Runtime/Physics2D/Module/Physics2DSettings.h"
#include "Runtime/Physics2D/Module/Physics2DState.h"
#include "Runtime/Physics2D/Solver/SolverBlockAllocator.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverChainShape.h"
#include "Runtime/Physics2D/Solver/SolverCircleShape.h"
#include "Runtime/Physics2D/Solver/SolverContact.h"
#include "Runtime/Physics2D/Solver/SolverDistance.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverSettings.h"
#include "Runtime/Physics2D/Solver/SolverTimeOfImpact.h"
#include "Runtime/Physics2D/Solver/SolverWorld.h"

namespace
{
// Replaces an infinite distance so that the end point stays finite. Fractions of such a cast are
// multiplied by it afterwards: a hit 25 units away has fraction 0.00025 and is returned with 25.
constexpr float kInfiniteQueryDistance = 100000.0f;
// Segments whose squared length is not above this are not cast; the root is a length of about
// 1.2e-7.
constexpr float kMinimumSegmentLengthSquared = 1.4210855e-14f;
// CircleCast2D reports no hit for a radius that is not above this.
constexpr float kMinimumCastRadius = 1e-4f;
// OverlapCircle2D treats a circle with a smaller radius, negative values included, as a point.
constexpr float kPointCircleRadius = 1e-5f;
constexpr float kOverlapDistance = 2.5e-5f;
// A touch at or before this time counts as lying at the start of the sweep, where FindImpact
// applies extra conditions.
constexpr float kStartTimeOfImpact = 1.1920929e-6f;

struct DepthRange
{
    float minimum;
    float maximum;
};

// Callers may give the two depths in either order: (5, -5) becomes {-5, 5}.
// GetRayIntersectionAll2D relies on this when its ray runs toward smaller z. Open ends are
// replaced by the largest finite floats.
DepthRange OrderDepthRange(float minimum, float maximum)
{
    if (minimum == -INFINITY)
        minimum = -FLT_MAX;
    if (maximum == INFINITY)
        maximum = FLT_MAX;
    if (!(minimum < maximum))
        std::swap(minimum, maximum);
    return DepthRange{minimum, maximum};
}

// A collider's depth is the world z of its GameObject's transform, or 0 without a transform. The
// collider must have a GameObject, which FilteredCollider checks before it calls this.
float TransformDepth(const Collider2D& collider)
{
    const Transform* const transform = static_cast<const Transform*>(collider.GetGameObject().QueryTransform());
    return transform != nullptr ? transform->GetPosition().z : 0.0f;
}

// The filter every query applies to a fixture it meets.
Collider2D* FilteredCollider(const SolverFixture* fixture, const int32_t layerMask, const DepthRange& depth)
{
    // Without a settings object, triggers pass the filter.
    const Physics2DSettings* const settings = GetPhysics2DSettingsPtr();
    if (fixture->IsSensor() && settings != nullptr && !settings->GetQueriesHitTriggers())
        return nullptr;
    Collider2D* const collider = fixture->GetOwner();
    // The layer and depth tests below go through the GameObject, so this check has to come first.
    if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
        return nullptr;
    // Layer n is bit n of the mask, so layer 5 passes when bit value 32 is set. The & 31 keeps the
    // shift below 32, beyond which it would be undefined.
    if ((static_cast<uint32_t>(layerMask) & (1u << (collider->GetGameObject().GetLayer() & 31u))) == 0)
        return nullptr;
    const float z = TransformDepth(*collider);
    // Both ends are inclusive. The negated form also rejects a NaN depth, for which both
    // comparisons are false.
    if (!(z >= depth.minimum && z <= depth.maximum))
        return nullptr;
    return collider;
}

// The override can only switch the behaviour on; passing false leaves the choice to the settings,
// and without settings the answer is false.
bool StartsInColliders(const bool override)
{
    const Physics2DSettings* const settings = GetPhysics2DSettingsPtr();
    return override || (settings != nullptr && settings->GetQueriesStartInColliders());
}

SolverVec2 ToSolver(const Vector2f& v)
{
    return SolverVec2(v.x, v.y);
}

Vector2f FromSolver(const SolverVec2& v)
{
    return Vector2f(v.x, v.y);
}

// A hit of a ray from start where the solver reported it, at fraction of the
// segment; the distance from start is 0 at fraction 0.
RaycastHit2D RayHitAt(const Vector2f& start, const SolverVec2& point, const SolverVec2& normal, const float fraction,
                      Collider2D* const collider)
{
    const Vector2f hitPoint = FromSolver(point);
    const Vector2f offset = hitPoint - start;
    const float distance = fraction > 0.0f ? std::sqrt(offset.x * offset.x + offset.y * offset.y) : 0.0f;
    return RaycastHit2D{hitPoint, hitPoint, FromSolver(normal), distance, fraction, collider};
}

// Sorts by ascending z. Colliders at equal depth have no guaranteed order, since std::sort is not
// stable.
void SortByDepth(dynamic_array<Collider2D*>& colliders)
{
    std::sort(colliders.begin(), colliders.end(),
              [](const Collider2D* a, const Collider2D* b) { return TransformDepth(*a) < TransformDepth(*b); });
}

// Colliders under a point, or touching a circle.
class OverlapQuery2D final : public SolverQueryCallback
{
public:
    // The results array belongs to the caller and is held by reference, so it must outlive the
    // query. Run clears it first, so earlier contents are lost.
    OverlapQuery2D(const int32_t layerMask, const DepthRange& depth, dynamic_array<Collider2D*>& results)
        : m_LayerMask(layerMask), m_Depth(depth), m_Results(results)
    {
    }

    void RunPoint(const Vector2f& point)
    {
        m_PointMode = true;
        m_Point = ToSolver(point);
        // The zero-size box only gathers candidates; ReportFixture then tests the point against
        // the actual shape.
        Run(SolverAABB{m_Point, m_Point});
    }

    void RunCircle(const Vector2f& center, const float radius)
    {
        m_PointMode = false;
        // The centre is stored in the shape in world coordinates, which is why the identity
        // transform goes with this circle here and in TouchesCircle.
        m_Circle.m_P = ToSolver(center);
        m_Circle.SetRadius(radius);
        SolverTransform identity;
        identity.SetIdentity();
        SolverAABB box;
        m_Circle.ComputeAABB(&box, identity, 0);
        Run(box);
    }

    bool ReportFixture(SolverFixture* const fixture) override
    {
        Collider2D* const collider = FilteredCollider(fixture, m_LayerMask, m_Depth);
        // A collider already found is not tested again through another fixture, while one whose
        // first fixture missed still gets a chance with its later ones.
        if (collider == nullptr || std::find(m_Results.begin(), m_Results.end(), collider) != m_Results.end())
            return true;
        if (m_PointMode ? fixture->TestPoint(m_Point) : TouchesCircle(*fixture))
            m_Results.push_back(collider);
        // True on every path, so that the search goes on to the remaining fixtures.
        return true;
    }

private:
    void Run(const SolverAABB& box)
    {
        m_Results.clear();
        if (const SolverWorld* const world = GetPhysics2DWorld())
            world->QueryAABB(this, box);
        SortByDepth(m_Results);
    }

    bool TouchesCircle(const SolverFixture& fixture) const
    {
        SolverTransform identity;
        identity.SetIdentity();
        const SolverShape& shape = *fixture.GetShape();
        // Only a chain is walked child by child; other shapes are measured through child 0 alone.
        const int32_t children = shape.GetType() == SolverShape::kChain ? shape.GetChildCount() : 1;
        for (int32_t child = 0; child < children; ++child)
        {
            SolverDistanceInput input;
            input.proxyA.Set(&m_Circle, 0);
            input.proxyB.Set(&shape, child);
            input.transformA = identity;
            input.transformB = fixture.GetBody()->GetTransform();
            // With the radii included the distance runs between the outlines. Otherwise the query
            // circle would be measured as its bare centre point.
            input.useRadii = true;
            SolverSimplexCache cache;
            // A count of zero marks the cache as empty, so the solver does not start from its
            // unset contents.
            cache.count = 0;
            SolverDistanceOutput output;
            SolverComputeDistance(&output, &cache, input);
            // A gap up to this tolerance still counts as touching.
            if (output.distance <= kOverlapDistance)
                return true;
        }
        return false;
    }

    int32_t m_LayerMask;
    DepthRange m_Depth;
    dynamic_array<Collider2D*>& m_Results;
    SolverCircleShape m_Circle;
    SolverVec2 m_Point = SolverVec2(0.0f, 0.0f);
    bool m_PointMode = true;
};

// The normal of a hit at the start: against the segment, zero for a segment
// too short to cast.
Vector2f StartHitNormal(const Vector2f& segment, const float lengthSquared)
{
    if (!(lengthSquared > kMinimumSegmentLengthSquared))
        return Vector2f(0.0f, 0.0f);
    // A segment of (3, 4) has length 5 and gives the normal (-0.6, -0.8).
    const float length = std::sqrt(lengthSquared);
    return Vector2f(-segment.x / length, -segment.y / length);
}

// The hits of one query: the first few on the stack, so that most queries
// allocate nothing; more move to the heap.
class QueryHitList
{
public:
    // Pointers taken from begin or end stop being valid once push_back spills to the heap or grows
    // the heap array, because the storage moves.
    RaycastHit2D* begin() { return m_Spilled ? m_Heap.data() : m_Inline; }
    RaycastHit2D* end() { return begin() + size(); }
    size_t size() const { return m_Spilled ? m_Heap.size() : m_InlineCount; }

    void push_back(const RaycastHit2D& hit)
    {
        if (!m_Spilled && m_InlineCount < kInlineHits)
        {
            m_Inline[m_InlineCount++] = hit;
            return;
        }
        // The 17th hit copies the 16 inline ones to the heap. From then on the heap array holds
        // the whole list, and the inline copy is no longer read.
        if (!m_Spilled)
        {
            m_Heap.assign(m_Inline, m_Inline + m_InlineCount);
            m_Spilled = true;
        }
        m_Heap.push_back(hit);
    }

private:
    static constexpr size_t kInlineHits = 16;
    RaycastHit2D m_Inline[kInlineHits];
    size_t m_InlineCount = 0;
    bool m_Spilled = false;
    dynamic_array<RaycastHit2D> m_Heap{MemoryLabel::Physics2D};
};

// Collects one hit per collider along the whole segment, sorted by fraction. An object serves a
// single Run, because m_Hits is not cleared, and the returned list is a member, so the query must
// outlive its use.
class Raycast2DQuery final : public SolverRayCastCallback
{
public:
    Raycast2DQuery(const int32_t layerMask, const DepthRange& depth, const Vector2f& start, const Vector2f& end)
        : m_LayerMask(layerMask), m_Depth(depth), m_Start(start), m_End(end)
    {
    }

    QueryHitList& Run(const bool startInColliders)
    {
        const Vector2f segment = m_End - m_Start;
        const float lengthSquared = segment.x * segment.x + segment.y * segment.y;
        if (StartsInColliders(startInColliders))
        {
            // Colliders holding the start enter the list before the cast, with fraction 0.
            // ReportFixture replaces a known hit only by a smaller fraction, so these entries
            // survive if the cast meets the same collider again.
            dynamic_array<Collider2D*> inside(MemoryLabel::Physics2D);
            OverlapQuery2D(m_LayerMask, m_Depth, inside).RunPoint(m_Start);
            const Vector2f normal = StartHitNormal(segment, lengthSquared);
            for (Collider2D* const collider : inside)
                m_Hits.push_back(RaycastHit2D{m_Start, m_Start, normal, 0.0f, 0.0f, collider});
        }
        // A segment this short has no usable direction; only the overlaps at the start can then
        // give hits.
        if (lengthSquared > kMinimumSegmentLengthSquared)
        {
            if (const SolverWorld* const world = GetPhysics2DWorld())
                world->RayCast(this, ToSolver(m_Start), ToSolver(m_End));
        }
        std::sort(m_Hits.begin(), m_Hits.end(),
                  [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
        return m_Hits;
    }

    float ReportFixture(SolverFixture* const fixture, const SolverVec2& point, const SolverVec2& normal,
                        const float fraction) override
    {
        Collider2D* const collider = FilteredCollider(fixture, m_LayerMask, m_Depth);
        // A rejected fixture is answered with -1 rather than a fraction, so that it does not clip
        // the segment for the others.
        if (collider == nullptr)
            return -1.0f;
        const RaycastHit2D hit = RayHitAt(m_Start, point, normal, fraction, collider);
        for (RaycastHit2D& known : m_Hits)
        {
            if (known.collider == collider)
            {
                // Fixtures of one collider may be reported in any order. If one arrives at 0.6 and
                // another at 0.2, the entry ends up with the hit at 0.2.
                if (known.fraction > fraction)
                    known = hit;
                // 1 keeps the full segment in play, since colliders behind this one are wanted
                // too.
                return 1.0f;
            }
        }
        m_Hits.push_back(hit);
        return 1.0f;
    }

private:
    int32_t m_LayerMask;
    DepthRange m_Depth;
    Vector2f m_Start;
    Vector2f m_End;
    QueryHitList m_Hits;
};

// The nearest hit of a ray alone, as the first of Raycast2DQuery's list:
// every hit clips the rest of the segment, so the tree and the shapes skip
// what lies beyond it. Of equal fractions the hit met first stays.
class FirstRaycast2DQuery final : public SolverRayCastCallback
{
public:
    FirstRaycast2DQuery(const int32_t layerMask, const DepthRange& depth, const Vector2f& start, const Vector2f& end)
        : m_LayerMask(layerMask), m_Depth(depth), m_Start(start), m_End(end)
    {
    }

    bool Run(const bool startInColliders, RaycastHit2D& hit)
    {
        const Vector2f segment = m_End - m_Start;
        const float lengthSquared = segment.x * segment.x + segment.y * segment.y;
        if (StartsInColliders(startInColliders))
        {
            // A collider holding the start comes before any hit of the cast.
            dynamic_array<Collider2D*> inside(MemoryLabel::Physics2D);
            OverlapQuery2D(m_LayerMask, m_Depth, inside).RunPoint(m_Start);
            if (!inside.empty())
            {
                // OverlapQuery2D sorts by depth, so inside[0] is the collider with the smallest z
                // among those holding the start.
                hit = RaycastHit2D{m_Start, m_Start, StartHitNormal(segment, lengthSquared), 0.0f, 0.0f, inside[0]};
                return true;
            }
        }
        if (lengthSquared > kMinimumSegmentLengthSquared)
        {
            if (const SolverWorld* const world = GetPhysics2DWorld())
                world->RayCast(this, ToSolver(m_Start), ToSolver(m_End));
        }
        // The caller's hit is written only on success and is otherwise left as it was.
        if (m_Found)
            hit = m_Best;
        return m_Found;
    }

    float ReportFixture(SolverFixture* const fixture, const SolverVec2& point, const SolverVec2& normal,
                        const float fraction) override
    {
        // A fixture that is no nearer is dropped before the costlier filter runs. Returning the
        // best fraction keeps the clip where it already is.
        if (m_Found && !(fraction < m_Best.fraction))
            return m_Best.fraction;
        Collider2D* const collider = FilteredCollider(fixture, m_LayerMask, m_Depth);
        // A filtered fixture must not shorten the cast: if one at 0.2 clipped the segment, an
        // accepted collider at 0.6 would be lost.
        if (collider == nullptr)
            return -1.0f;
        m_Best = RayHitAt(m_Start, point, normal, fraction, collider);
        m_Found = true;
        // 0 ends the cast: nothing comes before the start.
        return fraction;
    }

private:
    int32_t m_LayerMask;
    DepthRange m_Depth;
    Vector2f m_Start;
    Vector2f m_End;
    RaycastHit2D m_Best{};
    bool m_Found = false;
};

// The first hit of a ray into hits[0], its fraction scaled as CopyHits does.
int FirstRayHit(const int32_t layerMask, const DepthRange& depth, const Vector2f& start, const Vector2f& end,
                const bool startInColliders, RaycastHit2D* const hits, const bool scaleFractions)
{
    // Writes straight into hits[0], so the caller's buffer needs room for at least one hit.
    if (!FirstRaycast2DQuery(layerMask, depth, start, end).Run(startInColliders, hits[0]))
        return 0;
    if (scaleFractions)
        hits[0].fraction *= kInfiniteQueryDistance;
    return 1;
}

// A circle swept from start to end at a constant angle.
class CircleCast2DQuery final : public SolverQueryCallback
{
public:
    CircleCast2DQuery(const int32_t layerMask, const DepthRange& depth, const Vector2f& start, const Vector2f& end,
                      const float radius)
        : m_LayerMask(layerMask), m_Depth(depth), m_Start(start), m_End(end)
    {
        // The circle sits at the local origin and the sweep alone places it, with both angles zero
        // so that it moves without turning.
        m_Circle.m_P = SolverVec2(0.0f, 0.0f);
        m_Circle.SetRadius(radius);
        // The fixture points at this object's own m_Circle, so a copied query would hold a pointer
        // into the original.
        m_CastFixture.m_Shape = &m_Circle;
        m_Sweep.localCenter = SolverVec2(0.0f, 0.0f);
        m_Sweep.c0 = ToSolver(start);
        m_Sweep.c = ToSolver(end);
        m_Sweep.a0 = 0.0f;
        m_Sweep.a = 0.0f;
        m_Sweep.alpha0 = 0.0f;
    }

    // Works in stages: a box query gathers fixtures near the path, FindImpact keeps those the
    // circle really reaches, and AddHit turns them into contact points in order of time. The
    // returned array is a member, so the query must outlive its use.
    dynamic_array<RaycastHit2D>& Run(const bool startInColliders)
    {
        const bool startInside = StartsInColliders(startInColliders);
        SolverTransform atStart;
        m_Sweep.GetTransform(&atStart, 0.0f);
        SolverTransform atEnd;
        m_Sweep.GetTransform(&atEnd, 1.0f);
        SolverAABB startBox;
        SolverAABB endBox;
        m_Circle.ComputeAABB(&startBox, atStart, 0);
        m_Circle.ComputeAABB(&endBox, atEnd, 0);
        SolverAABB swept;
        // The motion is straight and the radius constant, so the box around both end positions
        // covers the whole path.
        swept.Combine(startBox, endBox);

        m_Candidates.clear();
        if (const SolverWorld* const world = GetPhysics2DWorld())
            world->QueryAABB(this, swept);

        SolverDistanceProxy castProxy;
        castProxy.Set(&m_Circle, 0);
        // An erase moves the next candidate into slot i, so the index advances only when the
        // current one is kept.
        for (size_t i = 0; i < m_Candidates.size();)
        {
            if (FindImpact(m_Candidates[i], castProxy, atStart, startInside))
                ++i;
            else
                m_Candidates.erase(m_Candidates.begin() + i);
        }
        // Ascending time means that AddHit meets the earliest impact of each collider first.
        std::sort(m_Candidates.begin(), m_Candidates.end(),
                  [](const Candidate& a, const Candidate& b) { return a.time < b.time; });
        for (const Candidate& candidate : m_Candidates)
            AddHit(candidate);
        return m_Hits;
    }

    bool ReportFixture(SolverFixture* const fixture) override
    {
        // Child -1 means that no impact is known yet; FindImpact reports success by whether it was
        // replaced.
        if (FilteredCollider(fixture, m_LayerMask, m_Depth) != nullptr)
            m_Candidates.push_back(Candidate{fixture, -1, 0.0f, 0.0f, m_Start, SolverTransform()});
        return true;
    }

private:
    struct Candidate
    {
        SolverFixture* fixture;
        int32_t child;
        float time;
        float distance;
        Vector2f centroid;
        SolverTransform bodyTransform;
    };

    // Finds the earliest impact of the circle over the children of one fixture and records its
    // time, child and centroid in the candidate. Returns false when no child gives an acceptable
    // impact.
    bool FindImpact(Candidate& candidate, const SolverDistanceProxy& castProxy, const SolverTransform& atStart,
                    const bool startInside) const
    {
        const SolverBody& body = *candidate.fixture->GetBody();
        candidate.bodyTransform = body.GetTransform();
        SolverTOIInput input;
        input.proxyA = castProxy;
        input.sweepA = m_Sweep;
        input.sweepB.localCenter = body.GetLocalCenter();
        // Start and end of the body's sweep are the same pose, so the body stands still during the
        // query and only the circle moves.
        input.sweepB.c0 = body.GetWorldCenter();
        input.sweepB.c = body.GetWorldCenter();
        input.sweepB.a0 = body.GetAngle();
        input.sweepB.a = body.GetAngle();
        input.sweepB.alpha0 = 0.0f;
        input.tMax = 1.0f;
        const SolverShape& shape = *candidate.fixture->GetShape();
        for (int32_t child = 0; child < shape.GetChildCount(); ++child)
        {
            input.proxyB.Set(&shape, child);
            SolverTOIOutput output;
            SolverTimeOfImpact(&output, input);
            bool hit = false;
            // A touch after the start is a hit. At the start it counts if starting inside is
            // allowed or the shapes do not yet overlap there, which keeps a circle that merely
            // rests against a collider. A state of kOverlapped counts only when starting inside is
            // allowed.
            if (output.state == SolverTOIOutput::kTouching)
                hit = output.t > kStartTimeOfImpact || startInside ||
                      !SolverTestOverlap(&m_Circle, 0, &shape, child, atStart, candidate.bodyTransform);
            else if (output.state == SolverTOIOutput::kOverlapped)
                hit = startInside;
            if (!hit)
                continue;
            const float t = output.state == SolverTOIOutput::kTouching ? output.t : 0.0f;
            // For a sweep from (0, 0) to (10, 0) and t = 0.3 the centroid is (3, 0) and the
            // distance 3.
            candidate.centroid = m_Start + (m_End - m_Start) * t;
            const Vector2f travelled = candidate.centroid - m_Start;
            candidate.distance = std::sqrt(travelled.x * travelled.x + travelled.y * travelled.y);
            candidate.child = child;
            candidate.time = t;
            // Later children are searched only up to this time, so a replacement cannot be a later
            // impact.
            input.tMax = t;
        }
        return candidate.child >= 0;
    }

    void AddHit(const Candidate& candidate)
    {
        const Collider2D* const collider = candidate.fixture->GetOwner();
        // One entry per collider, even when several of its fixtures were reached. If no contact
        // point came out of the earlier fixture, there is no entry yet and a later fixture can
        // still supply the hit.
        for (RaycastHit2D& known : m_Hits)
        {
            if (known.collider == collider)
            {
                if (candidate.time < known.fraction)
                    ComputeHit(candidate, known);
                return;
            }
        }
        RaycastHit2D hit;
        if (ComputeHit(candidate, hit))
            m_Hits.push_back(hit);
    }

    // The contact point and normal from a temporary contact between the cast
    // circle at its centroid and the fixture's child.
    bool ComputeHit(const Candidate& candidate, RaycastHit2D& hit)
    {
        SolverContact* const contact =
            SolverContact::Create(&m_CastFixture, 0, candidate.fixture, candidate.child, &m_Allocator);
        // No contact object for this pair of shapes means no hit from this fixture.
        if (contact == nullptr)
            return false;
        SolverTransform castTransform;
        castTransform.p = ToSolver(candidate.centroid);
        castTransform.q.Set(0.0f);
        // The contact may hold the two fixtures in either order, so the transforms have to be
        // matched to the slots it chose; swapped transforms would put each shape at the other's
        // position.
        const bool castIsA = contact->GetFixtureA() == &m_CastFixture;
        const SolverTransform& transformA = castIsA ? castTransform : candidate.bodyTransform;
        const SolverTransform& transformB = castIsA ? candidate.bodyTransform : castTransform;
        contact->Evaluate(contact->GetManifold(), transformA, transformB);
        // Read before the count is reset below, since the return value depends on it.
        const bool found = contact->GetManifold()->pointCount > 0;
        if (found)
        {
            SolverWorldManifold world;
            world.Initialize(contact->GetManifold(), transformA, contact->GetFixtureA()->GetShape()->GetRadius(),
                             transformB, contact->GetFixtureB()->GetShape()->GetRadius());
            // Negated when the circle is fixture A, so that the normal keeps the same orientation
            // relative to the collider in both slot orders.
            const SolverVec2 normal = castIsA ? -world.normal : world.normal;
            hit = RaycastHit2D{candidate.centroid, FromSolver(world.points[0]),  FromSolver(normal), candidate.distance,
                               candidate.time,     candidate.fixture->GetOwner()};
        }
        // Not a world contact: destroying it must not wake the body.
        contact->GetManifold()->pointCount = 0;
        // The contact goes back to the allocator it was created from.
        SolverContact::Destroy(contact, &m_Allocator);
        return found;
    }

    int32_t m_LayerMask;
    DepthRange m_Depth;
    Vector2f m_Start;
    Vector2f m_End;
    SolverCircleShape m_Circle;
    SolverFixture m_CastFixture;
    SolverSweep m_Sweep;
    SolverBlockAllocator m_Allocator;
    dynamic_array<Candidate> m_Candidates{MemoryLabel::Physics2D};
    dynamic_array<RaycastHit2D> m_Hits{MemoryLabel::Physics2D};
};

// Works for both QueryHitList and dynamic_array. The hits buffer must have room for maxHits
// entries; surplus results are dropped from the end, so the order of the list decides which ones
// the caller gets.
template <class HitList>
int CopyHits(HitList& found, RaycastHit2D* const hits, const int maxHits, const bool scaleFractions)
{
    const int count = std::min(maxHits, static_cast<int>(found.size()));
    const RaycastHit2D* const first = found.begin();
    for (int i = 0; i < count; ++i)
    {
        hits[i] = first[i];
        if (scaleFractions)
            hits[i].fraction *= kInfiniteQueryDistance;
    }
    return count;
}

// A zero direction stays zero instead of dividing by 0. A ray built from it has no length, so it
// can only report colliders that hold its origin.
Vector2f Normalized(const Vector2f& direction)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    return length > 0.0f ? Vector2f(direction.x / length, direction.y / length) : Vector2f(0.0f, 0.0f);
}
} // namespace

int Linecast2D(const Vector2f& start, const Vector2f& end, const int32_t layerMask, const bool startInColliders,
               RaycastHit2D* const hits, const int maxHits, const float minDepth, const float maxDepth)
{
    if (maxHits <= 0)
        return 0;
    const DepthRange depth = OrderDepthRange(minDepth, maxDepth);
    // With room for one hit, the cheaper query that clips the segment at each nearer hit is
    // enough.
    if (maxHits == 1)
        return FirstRayHit(layerMask, depth, start, end, startInColliders, hits, false);
    Raycast2DQuery query(layerMask, depth, start, end);
    // The query is a named local because Run returns a reference to its own list, which must live
    // until CopyHits has finished.
    return CopyHits(query.Run(startInColliders), hits, maxHits, false);
}

int Raycast2D(const Vector2f& origin, const Vector2f& direction, const int32_t layerMask, const bool startInColliders,
              RaycastHit2D* const hits, const int maxHits, float distance, const float minDepth, const float maxDepth)
{
    if (maxHits <= 0)
        return 0;
    const Vector2f unit = Normalized(direction);
    // Remembered before the distance is replaced, because the fractions are scaled back only for a
    // cast that was asked to be infinite.
    const bool infinite = distance == INFINITY;
    if (infinite)
        distance = kInfiniteQueryDistance;
    Vector2f end = origin + unit * distance;
    const Vector2f segment = end - origin;
    // A finite distance can still overflow when squared: 1e20 squared exceeds the float range. The
    // end point is then rebuilt with the finite limit.
    if (!std::isfinite(std::sqrt(segment.x * segment.x + segment.y * segment.y)))
        end = origin + unit * kInfiniteQueryDistance;
    const DepthRange depth = OrderDepthRange(minDepth, maxDepth);
    if (maxHits == 1)
        return FirstRayHit(layerMask, depth, origin, end, startInColliders, hits, infinite);
    Raycast2DQuery query(layerMask, depth, origin, end);
    return CopyHits(query.Run(startInColliders), hits, maxHits, infinite);
}

int CircleCast2D(const Vector2f& origin, const Vector2f& direction, const int32_t layerMask, RaycastHit2D* const hits,
                 const int maxHits, const float radius, float distance, const float minDepth, const float maxDepth)
{
    // Written as a negated comparison so that a NaN radius is turned away as well.
    if (!(radius > kMinimumCastRadius) || maxHits <= 0)
        return 0;
    const bool infinite = distance == INFINITY;
    if (infinite)
        distance = kInfiniteQueryDistance;
    CircleCast2DQuery query(layerMask, OrderDepthRange(minDepth, maxDepth), origin,
                            origin + Normalized(direction) * distance, radius);
    // Passing false leaves it to the settings whether a circle that starts inside a collider
    // reports it.
    return CopyHits(query.Run(false), hits, maxHits, infinite);
}

// Projects the 3D ray onto the XY plane, gathers the colliders under that segment within the ray's
// z range, and then checks each at the point where the ray crosses the collider's own depth.
int GetRayIntersectionAll2D(const Vector3f& origin, const Vector3f& direction, const int32_t layerMask,
                            dynamic_array<RaycastHit2D>& hits, const float distance)
{
    hits.clear();
    const float length = distance == INFINITY ? kInfiniteQueryDistance : distance;
    const float endZ = origin.z + length * direction.z;
    // A ray that stays at one depth crosses no collider plane. The check also keeps direction.z
    // from being 0 in the division below.
    if (std::fabs(origin.z - endZ) <= 1e-6f)
        return 0;
    const Vector2f start(origin.x, origin.y);
    Raycast2DQuery query(layerMask, OrderDepthRange(origin.z, endZ), start,
                         start + Vector2f(direction.x, direction.y) * length);
    // Starting inside is forced on because a ray straight along z has an XY segment of zero
    // length, which is not cast; its hits all come from the overlap test at the start.
    QueryHitList& found = query.Run(true);
    const bool towardLargerZ = origin.z < endZ;
    // Replaces the order by XY fraction with the order in which the ray passes the collider
    // depths, nearest to the origin first.
    std::sort(found.begin(), found.end(),
              [towardLargerZ](const RaycastHit2D& a, const RaycastHit2D& b)
              {
                  const float za = TransformDepth(*a.collider);
                  const float zb = TransformDepth(*b.collider);
                  return towardLargerZ ? za < zb : za > zb;
              });
    for (RaycastHit2D hit : found)
    {
        // The ray meets the plane z = the collider's depth at parameter s.
        const float s = (TransformDepth(*hit.collider) - origin.z) / direction.z;
        // With origin.z = -10, direction.z = 1 and a collider at depth 0, s is 10. A negative s
        // lies behind the origin.
        if (!std::isfinite(s) || s < 0.0f)
            continue;
        const Vector2f point(origin.x + s * direction.x, origin.y + s * direction.y);
        // Crossing the collider in the XY projection is not enough: at the collider's depth the
        // ray may be at a point outside its shape.
        if (!hit.collider->OverlapPoint(point))
            continue;
        hit.point = point;
        hit.distance = distance == INFINITY ? s : s / distance;
        hit.fraction = hit.distance;
        hits.push_back(hit);
    }
    return static_cast<int>(hits.size());
}

int GetRayIntersection2D(const Vector3f& origin, const Vector3f& direction, const int32_t layerMask,
                         RaycastHit2D* const hits, const int maxHits, const float distance)
{
    if (maxHits <= 0)
        return 0;
    // The full list is gathered and sorted before it is cut to maxHits, so the caller gets the
    // hits that come first along the ray.
    dynamic_array<RaycastHit2D> found(MemoryLabel::Physics2D);
    GetRayIntersectionAll2D(origin, direction, layerMask, found, distance);
    return CopyHits(found, hits, maxHits, false);
}

int OverlapPoint2D(const Vector2f& point, const int32_t layerMask, dynamic_array<Collider2D*>& colliders,
                   const float minDepth, const float maxDepth)
{
    OverlapQuery2D(layerMask, OrderDepthRange(minDepth, maxDepth), colliders).RunPoint(point);
    return static_cast<int>(colliders.size());
}

int OverlapCircle2D(const Vector2f& point, const int32_t layerMask, dynamic_array<Collider2D*>& colliders,
                    const float radius, const float minDepth, const float maxDepth)
{
    OverlapQuery2D query(layerMask, OrderDepthRange(minDepth, maxDepth), colliders);
    // The point test replaces the distance test for circles too small to matter.
    if (radius < kPointCircleRadius)
        query.RunPoint(point);
    else
        query.RunCircle(point, radius);
    return static_cast<int>(colliders.size());
}

// Casts one circle per particle ray and packs the hits without gaps. Rays that miss write nothing,
// so a result's index does not match its ray's index and the tag links the two.
int CircleCastBatch(const ParticleCollisionRay* const rays, const size_t rayCount, ParticleCollisionHit* const results,
                    const size_t capacity, const int32_t layerMask, const int limit)
{
    size_t written = 0;
    for (size_t i = 0; i < rayCount && written < capacity; ++i)
    {
        const ParticleCollisionRay& ray = rays[i];
        const Vector2f start(ray.start[0], ray.start[1]);
        const Vector2f along = Vector2f(ray.end[0], ray.end[1]) - start;
        RaycastHit2D hit;
        // The ray's own length is the cast distance, at most one hit is taken, and the open depth
        // range lets colliders at any finite depth count. A ray with a radius not above
        // kMinimumCastRadius yields no result.
        if (CircleCast2D(start, along, layerMask, &hit, 1, ray.radius, std::sqrt(along.x * along.x + along.y * along.y),
                         -INFINITY, INFINITY) == 0)
            continue;
        const float skin = GetSolverTuning().shapeSkinRadius;
        ParticleCollisionHit& result = results[written];
        result.tag = ray.tag;
        // The point is moved along the normal by the solver's skin radius: with x = 2, normal x =
        // -1 and a skin of 0.01 the result is 1.99. The z value comes from the ray's end, as the
        // 2D hit has none.
        result.position[0] = hit.point.x + hit.normal.x * skin;
        result.position[1] = hit.point.y + hit.normal.y * skin;
        result.position[2] = ray.end[2];
        result.normal[0] = hit.normal.x;
        result.normal[1] = hit.normal.y;
        result.normal[2] = 0.0f;
        result.colliderInstanceID = hit.collider->GetInstanceID();
        const Rigidbody2D* const rigidbody = hit.collider->GetAttachedRigidbody(false);
        // A collider without a rigidbody is identified by its own instance ID here, so the field
        // is filled in both cases.
        result.bodyInstanceID = rigidbody != nullptr ? rigidbody->GetInstanceID() : hit.collider->GetInstanceID();
        if (static_cast<int>(written++) == limit)
            break;
    }
    return static_cast<int>(written);
}
