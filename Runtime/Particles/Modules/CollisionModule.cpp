/*
 * Bounces particles off planes or scene colliders, and takes lifetime, kills, triggers
 * sub-emitters and records events along the way. Update first runs a search that fills one
 * CollisionResult per particle, then ApplyCollisions turns results into contact points and calls
 * CollisionResponse for each. Results are in simulation space, so TransformPlanesToLocal has to
 * run before Update, and world casts are converted on the way out and back. Between passes, the
 * cast budget and next index live in ParticleRuntimeState, while the cache and the random stream
 * live in the module.
 */
#include "Runtime/Particles/Modules/CollisionModule.h"

#include <cfloat>
#include <cmath>
#include <type_traits>

#include "Runtime/Core/Math/BitField.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/IPhysics2D.h"
#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Particles/Modules/ModuleTransferInstances.h"
#include "Runtime/Particles/Modules/ParticleObjectReference.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRuntimeState.h"
#include "Runtime/Particles/SubEmitterRecord.h"

namespace
{
constexpr float kMinRadiusScale = 0.01f;

// The fast form is built at once, so that isOptimized matches the value just set.
MinMaxCurve ConstantCurve(const float value)
{
    MinMaxCurve curve;
    curve.minMaxState = MinMaxCurve::kModeScalar;
    curve.scalar = value;
    curve.isOptimized = curve.BuildOptimizedCurves();
    return curve;
}

// Only the scalar is limited. With high 1, 1.7 becomes 1 and -0.2 becomes 0; NaN fails the first
// comparison and also becomes 0.
void ClampConstant(MinMaxCurve& curve, const float high)
{
    curve.scalar = curve.scalar > 0.0f ? (curve.scalar < high ? curve.scalar : high) : 0.0f;
    curve.isOptimized = curve.BuildOptimizedCurves();
}

// Each slot is stored under its own field name, so this order ties planes[i] to the saved data.
const char* const kPlaneNames[CollisionModule::kMaxPlanes] = {"plane0", "plane1", "plane2",
                                                              "plane3", "plane4", "plane5"};
} // namespace

// The defaults give a full bounce without damping or lifetime loss, and collide with all layers. A
// minKillSpeed of 0 kills nothing, because a squared speed is never below 0.
CollisionModule::CollisionModule()
    : ParticleSystemModule(false), type(kPlanes), collisionMode(kMode3D), dampen(ConstantCurve(0.0f)),
      bounce(ConstantCurve(1.0f)), energyLossOnCollision(ConstantCurve(0.0f)), minKillSpeed(0.0f), radiusScale(1.0f),
      collidesWithDynamic(true), interiorCollisions(true), maxCollisionShapes(256), collidesWith(0xFFFFFFFFu),
      quality(0), voxelSize(0.5f), collisionMessages(false), planes{}, random(kXorshift128SeedZero)
{
}

void CollisionModule::Validate()
{
    ClampConstant(dampen, 1.0f);
    // A bounce above 1 speeds up the part along the normal. A dampen above 1 would instead make
    // the factor 1 - k in CollisionResponse negative and turn the velocity round.
    ClampConstant(bounce, 2.0f);
    ClampConstant(energyLossOnCollision, 1.0f);
    radiusScale = radiusScale >= kMinRadiusScale ? radiusScale : kMinRadiusScale;
}

// CollisionResponse takes three draws per collision from this one stream, so even with a fixed
// seed the values a particle gets depend on the order in which collisions are handled.
void CollisionModule::SeedRandom(const ParticleSystemSettings& settings)
{
    random.Seed(settings.randomSeed != 0 ? settings.randomSeed : NextAutoRandomSeed());
}

template <class TransferFunction>
void CollisionModule::Transfer(TransferFunction& transfer)
{
    // The block at the end depends on this number to recognise data that holds the three curves as
    // floats.
    transfer.SetVersion(2);
    TransferModuleHead(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(collisionMode, "collisionMode");
    for (int i = 0; i < kMaxPlanes; ++i)
        ParticleObjectReference<Transform>::TransferID(transfer, planes[i], kPlaneNames[i]);
    transfer.Transfer(dampen, "m_Dampen");
    transfer.Transfer(bounce, "m_Bounce");
    transfer.Transfer(energyLossOnCollision, "m_EnergyLossOnCollision");
    transfer.Transfer(minKillSpeed, "minKillSpeed");
    transfer.Transfer(radiusScale, "radiusScale");
    BitField mask{collidesWith};
    transfer.Transfer(mask, "collidesWith");
    // Takes over the value when the transfer reads; when it writes, this puts back the same bits.
    collidesWith = mask.m_Bits;
    transfer.Transfer(maxCollisionShapes, "maxCollisionShapes");
    transfer.Transfer(quality, "quality");
    transfer.Transfer(voxelSize, "voxelSize");
    transfer.Transfer(collisionMessages, "collisionMessages");
    transfer.Transfer(collidesWithDynamic, "collidesWithDynamic");
    transfer.Transfer(interiorCollisions, "interiorCollisions");
    transfer.Align();

    // The compile-time test keeps the call to IsStoredVersionAtMost out of the instantiations for
    // other transfer types.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            // Version 1 kept the three as plain floats; a missing one keeps the constant.
            for (auto [curve, name] : {std::pair{&dampen, "dampen"}, std::pair{&bounce, "bounce"},
                                       std::pair{&energyLossOnCollision, "energyLossOnCollision"}})
            {
                float value = curve->scalar;
                transfer.Transfer(value, name);
                curve->scalar = value;
                // The scalar changed after the curve's own transfer, so the fast form has to be
                // rebuilt.
                curve->isOptimized = curve->BuildOptimizedCurves();
            }
        }
    }
}

DEROZ_INSTANTIATE_MODULE_TRANSFERS(CollisionModule)

// --- Collision pass

namespace
{
// World contacts are moved this far along the normal, off the plane itself.
constexpr float kWorldContactRadius = 1e-5f;
constexpr float kCollisionEventWindow = 1e-4f;
constexpr float kCollisionEventCycle = 1.0f;
constexpr uint8_t kCollisionEventsOn = 1;

// Scaling normal and distance by the same factor leaves the plane in place: normal (0, 2, 0) with
// distance -6 and normal (0, 1, 0) with distance -3 both describe y = 3. A normal of zero or NaN
// length is left as it is.
void NormalizePlane(ColliderPlane& plane)
{
    const float length = Magnitude(plane.normal);
    if (!(length > 0.0f))
        return;
    const float inverse = 1.0f / length;
    plane.normal = plane.normal * inverse;
    plane.distance *= inverse;
}

// Marks a slot as having no hit. The results array is resized without initialisation, so each slot
// that ApplyCollisions reads has to be filled first. The exact bit set here is kept when a hit is
// stored later.
void ResetResult(CollisionResult& result, const bool exact)
{
    result.normal = Vector3f(0.0f, 0.0f, 0.0f);
    result.distance = FLT_MAX;
    result.SetCollider(-1, exact);
    result.bodyInstanceID = -1;
}
} // namespace

// Moves each plane by a point on it and its normal, then derives the distance again. For a system
// placed at (0, 5, 0) without rotation or scale, the world plane y = 2 has distance -2; its point
// (0, 2, 0) becomes (0, -3, 0), so the new distance is 3. The snapshot is changed in place, so a
// second call would transform the planes twice.
void CollisionModule::TransformPlanesToLocal(const ParticleSystemSettings& settings, ParticleRuntimeState& state) const
{
    if (type != kPlanes || !settings.moveWithTransform)
        return;
    FrameSnapshot<ColliderPlane>& planeSnapshot = state.colliderSnapshot;
    for (int32_t i = 0; i < planeSnapshot.count; ++i)
    {
        ColliderPlane& plane = planeSnapshot.data[i];
        const Vector3f point = state.worldToLocal.MultiplyPoint3(plane.normal * -plane.distance);
        plane.normal = state.worldToLocal.MultiplyVector3(plane.normal);
        plane.distance = -Dot(plane.normal, point);
        // Divides out any scale the matrix gave to the normal's length, so that plane distances
        // can be compared with a radius.
        NormalizePlane(plane);
    }
}

// Clearing the pointer and the count makes a second call do nothing and leaves FindPlaneCollisions
// no planes to loop over.
void CollisionModule::FreePlanes(ParticleRuntimeState& state)
{
    if (state.colliderSnapshot.data != nullptr)
        FreeWithLabel(state.colliderSnapshot.data, MemoryLabel::TempAlloc);
    state.colliderSnapshot = {nullptr, 0};
}

void CollisionModule::Update(const ParticleSystemSettings& settings, ParticleRuntimeState& state,
                             ParticleBuffer& particles, const size_t fromIndex, const float dt)
{
    if (fromIndex >= particles.Count())
        return;
    // Set before the search and response, because CollisionResponse and the sort below read the
    // mode back from the buffer.
    particles.SetCollisionEventMode(collisionMessages ? kCollisionEventsOn : 0);

    CollisionPassResult pass;
    if (type == kPlanes)
    {
        FindPlaneCollisions(state, particles, fromIndex, pass);
    }
    else
    {
        // The parameters hold only the service the mode names; without it
        // nothing collides.
        const IRaycast* raycast = collisionMode == kMode3D ? GetIRaycast() : nullptr;
        IPhysics2D* physics2D = collisionMode == kMode2D ? GetIPhysics2D() : nullptr;
        if (raycast != nullptr || physics2D != nullptr)
            FindWorldCollisions(settings, state, particles, raycast, physics2D, fromIndex, dt, pass);
    }
    // In a world pass the first two counts add up to the number of particles examined, hits or
    // not. So this returns only for a plane pass without a touch or a world pass without its
    // service.
    if (pass.raycastCount + pass.cachedCount + pass.planeHitCount == 0)
        return;
    ApplyCollisions(settings, state, particles, fromIndex, dt, pass);
    if ((particles.GetCollisionEventMode() & kCollisionEventsOn) != 0)
        particles.SortCurrentCollisionEvents();
}

// Records which plane was touched; ApplyCollisions works out the contact point. The distance is
// signed, so a particle behind the plane counts as well: with size 1 and radiusScale 1 the radius
// is 0.5, and distances of 0.4 and -3 are both touches.
void CollisionModule::FindPlaneCollisions(const ParticleRuntimeState& state, const ParticleBuffer& particles,
                                          const size_t fromIndex, CollisionPassResult& pass) const
{
    const size_t count = particles.Count();
    pass.results.resize_uninitialized(count);
    const FrameSnapshot<ColliderPlane>& planeSnapshot = state.colliderSnapshot;
    for (size_t i = fromIndex; i < count; ++i)
    {
        CollisionResult& result = pass.results[i];
        result.distance = FLT_MAX;
        // Zero flags mean collider 0, which keeps CollisionResponse from recording an event for a
        // plane.
        result.flags = 0;
        result.bodyInstanceID = 0;
        const float radius = particles.size[i] * 0.5f * radiusScale;
        for (int32_t p = 0; p < planeSnapshot.count; ++p)
        {
            const ColliderPlane& plane = planeSnapshot.data[p];
            // Only the first plane touched counts.
            if (Dot(plane.normal, particles.position[i]) + plane.distance <= radius)
            {
                result.normal = plane.normal;
                result.distance = plane.distance;
                ++pass.planeHitCount;
                break;
            }
        }
    }
}

// At quality 0 every particle from fromIndex on is cast. Otherwise a window of particles is cast
// and those on either side use the cache. With 100 particles, fromIndex 0, next index 40 and
// budget 30, particles 40 to 69 are cast, 0 to 39 and 70 to 99 are looked up, and the next index
// becomes 70.
void CollisionModule::FindWorldCollisions(const ParticleSystemSettings& settings, ParticleRuntimeState& state,
                                          const ParticleBuffer& particles, const IRaycast* const raycast,
                                          IPhysics2D* const physics2D, const size_t fromIndex, const float dt,
                                          CollisionPassResult& pass)
{
    const size_t count = particles.Count();
    const bool cached = quality > 0;
    // A negative budget would turn into a huge unsigned number, so it counts as 0.
    const uint64_t budget = state.frameCollisionBudget > 0 ? uint64_t(state.frameCollisionBudget) : 0;
    size_t castStart = fromIndex;
    size_t castEnd = count;
    if (cached)
    {
        // A next index outside the range, for instance after particles have died, starts again at
        // fromIndex.
        castStart = state.nextRaycastIndex < count && state.nextRaycastIndex > fromIndex
                        ? size_t(state.nextRaycastIndex)
                        : fromIndex;
        // Comparing with the particles left, instead of adding first, keeps a large budget from
        // overflowing.
        castEnd = budget < count - castStart ? castStart + size_t(budget) : count;
    }
    pass.results.resize_uninitialized(count);
    pass.raycastCount = castEnd - castStart;
    pass.cachedCount = (castStart - fromIndex) + (count - castEnd);

    const size_t casts = castEnd - castStart;
    if (casts > 0)
    {
        dynamic_array<ParticleRayQuery> queries(casts, MemoryLabel::TempJobAlloc);
        dynamic_array<ParticleRayHit> hits(casts, MemoryLabel::TempJobAlloc);
        // The default voxelSize of 0.5 gives casts of 2 units.
        const float castLength = voxelSize > 4.0f * voxelSize ? voxelSize : 4.0f * voxelSize;
        for (size_t i = castStart; i < castEnd; ++i)
        {
            ParticleRayQuery& query = queries[i - castStart];
            const Vector3f velocity = particles.velocity[i] + particles.animatedVelocity[i];
            // Counted from castStart to match the queries array; castStart is added back when the
            // hit is stored.
            query.index = uint32_t(i - castStart);
            // The position already includes this step's motion, so the ray starts where the
            // particle was one step ago.
            query.from = particles.position[i] - velocity * dt;
            query.radius = particles.size[i] * 0.5f * radiusScale;
            if (cached)
            {
                // A fixed length ahead: the plane found serves the voxel.
                const Vector3f motion = particles.position[i] - query.from;
                const float length = Magnitude(motion);
                // A particle that has not moved gets a zero direction, and so a ray without
                // length.
                const Vector3f direction = length > 0.0f ? motion / length : Vector3f(0.0f, 0.0f, 0.0f);
                query.to = query.from + direction * castLength;
            }
            else
            {
                query.to = particles.position[i];
            }
            // Without the cache the ray covers just this step's motion, so its hit is exact. With
            // the cache it has a fixed length and may hit something the particle does not reach in
            // this step, which ApplyCollisions then has to check.
            ResetResult(pass.results[i], !cached);
        }
        if (settings.moveWithTransform)
        {
            for (ParticleRayQuery& query : queries)
            {
                query.from = state.localToWorld.MultiplyPoint3(query.from);
                query.to = state.localToWorld.MultiplyPoint3(query.to);
            }
        }

        size_t hitCount = 0;
        if (raycast != nullptr)
        {
            hitCount = raycast->BatchIntersect(queries.data(), casts, hits.data(), casts, collidesWith,
                                               collidesWithDynamic, maxCollisionShapes, 0, interiorCollisions);
        }
        else
        {
            // The 2D service has its own ray and hit types. The tag k does the job of queryIndex,
            // so both branches end with the same kind of entries in hits.
            dynamic_array<ParticleCollisionRay> rays(casts, MemoryLabel::TempJobAlloc);
            dynamic_array<ParticleCollisionHit> found(casts, MemoryLabel::TempJobAlloc);
            for (size_t k = 0; k < casts; ++k)
            {
                const ParticleRayQuery& query = queries[k];
                rays[k] = ParticleCollisionRay{int32_t(k),
                                               {query.from.x, query.from.y, query.from.z},
                                               {query.to.x, query.to.y, query.to.z},
                                               query.radius};
            }
            const int written = physics2D->CircleCastBatch(rays.data(), casts, found.data(), casts,
                                                           int32_t(collidesWith), maxCollisionShapes);
            // A result of zero or less leaves the hit list empty.
            for (int k = 0; k < written; ++k)
            {
                const ParticleCollisionHit& hit = found[size_t(k)];
                hits[hitCount++] = ParticleRayHit{
                    uint32_t(hit.tag), Vector3f(hit.position[0], hit.position[1], hit.position[2]),
                    Vector3f(hit.normal[0], hit.normal[1], hit.normal[2]), hit.colliderInstanceID, hit.bodyInstanceID};
            }
        }
        // The count, and each query index in the loop below, is held to the array size before it
        // is used as a subscript.
        hitCount = hitCount < casts ? hitCount : casts;

        for (size_t h = 0; h < hitCount; ++h)
        {
            ParticleRayHit hit = hits[h];
            if (hit.queryIndex >= casts)
                continue;
            if (settings.moveWithTransform)
            {
                // Results are kept in simulation space because ApplyCollisions compares them with
                // particle positions.
                hit.point = state.worldToLocal.MultiplyPoint3(hit.point);
                hit.normal = state.worldToLocal.MultiplyVector3(hit.normal);
            }
            const ParticleRayQuery& query = queries[hit.queryIndex];
            CollisionResult& result = pass.results[castStart + query.index];
            result.normal = hit.normal;
            // Solves n . p + d = 0 for d at the hit point: normal (0, 1, 0) and a hit at y = 3
            // give -3.
            result.distance = -Dot(hit.point, hit.normal);
            // SetCollider overwrites the whole flags word, so the exact bit has to be read and
            // passed on.
            result.SetCollider(hit.colliderInstanceID, (result.flags & CollisionResult::kExact) != 0);
            result.bodyInstanceID = hit.bodyInstanceID;
            if (cached)
            {
                const float plane[4] = {result.normal.x, result.normal.y, result.normal.z, result.distance};
                // The ray that serves as key is in world space, while the stored plane is in
                // simulation space. LookupCachedCollisions relies on the same convention, so the
                // two have to change together.
                cache.Insert(query.from, query.to - query.from, plane, hit.colliderInstanceID, hit.bodyInstanceID,
                             voxelSize);
            }
        }
    }

    // Look-ups come after the casts, so they can already use the planes inserted in this pass.
    if (cached)
    {
        if (castStart > fromIndex)
            LookupCachedCollisions(settings, state, particles, fromIndex, castStart, dt, pass);
        if (castEnd < count)
            LookupCachedCollisions(settings, state, particles, castEnd, count, dt, pass);
    }

    // One budget serves every step of the frame.
    state.nextRaycastIndex = uint64_t(castStart) + budget;
    // At quality 0 the casts ignore the budget and may exceed it: 100 casts against a budget of 30
    // leave -70, which is stored as 0. The subtraction has to be signed for that.
    const int64_t left = state.frameCollisionBudget - int64_t(pass.raycastCount);
    state.frameCollisionBudget = left > 0 ? left : 0;
}

// Rebuilds the particle's last step as a world-space ray and asks the cache for a plane. That
// plane came from another ray, so it is stored as not exact and ApplyCollisions tests it against
// this particle's own motion.
size_t CollisionModule::LookupCachedCollisions(const ParticleSystemSettings& settings,
                                               const ParticleRuntimeState& state, const ParticleBuffer& particles,
                                               const size_t first, const size_t end, const float dt,
                                               CollisionPassResult& pass) const
{
    size_t found = 0;
    for (size_t i = first; i < end; ++i)
    {
        CollisionResult& result = pass.results[i];
        // Done before the look-up, so that a miss leaves the slot marked as no collision.
        ResetResult(result, false);
        const Vector3f velocity = particles.velocity[i] + particles.animatedVelocity[i];
        Vector3f position = particles.position[i];
        Vector3f previous = position - velocity * dt;
        if (settings.moveWithTransform)
        {
            previous = state.localToWorld.MultiplyPoint3(previous);
            position = state.localToWorld.MultiplyPoint3(position);
        }
        float plane[4];
        int32_t collider = 0;
        int32_t body = 0;
        if (!cache.Lookup(previous, position - previous, voxelSize, plane, collider, body))
            continue;
        result.normal = Vector3f(plane[0], plane[1], plane[2]);
        result.distance = plane[3];
        result.SetCollider(collider, false);
        result.bodyInstanceID = body;
        ++found;
    }
    return found;
}

// The index moves on only when the particle in the slot is finished with and still alive. A kill
// lowers count and puts another particle into the same slot, which then has to be examined too.
void CollisionModule::ApplyCollisions(const ParticleSystemSettings& settings, ParticleRuntimeState& state,
                                      ParticleBuffer& particles, const size_t fromIndex, const float dt,
                                      CollisionPassResult& pass)
{
    const float minKillSpeedSqr = minKillSpeed * minKillSpeed;
    size_t count = particles.Count();
    for (size_t i = fromIndex; i < count;)
    {
        const CollisionResult result = pass.results[i];
        if (result.distance == FLT_MAX)
        {
            ++i;
            continue;
        }
        const Vector3f velocity = particles.velocity[i] + particles.animatedVelocity[i];
        const Vector3f& n = result.normal;
        Vector3f contact;
        if (type == kWorld)
        {
            const Vector3f displacement = velocity * dt;
            const float den = Dot(n, displacement);
            const bool exact = (result.flags & CollisionResult::kExact) != 0;
            // Motion parallel to the plane has no crossing point and would divide by almost zero.
            // A plane from the cached mode also counts only when the particle moves against its
            // normal.
            if (std::fabs(den) < FLT_EPSILON || (!exact && den >= 0.0f))
            {
                ++i;
                continue;
            }
            const Vector3f previous = particles.position[i] - displacement;
            // The share of the step at which the path meets the plane. For the plane y = 0 and a
            // step from y = 3 to y = -1, den is -4 and t is 0.75.
            const float t = -(result.distance + Dot(n, previous)) / den;
            // The particle does not cross this plane within the step, so the plane does not apply
            // to it.
            if (!exact && (t < 0.0f || t > 1.0f))
            {
                ++i;
                continue;
            }
            contact = previous + displacement * t + n * kWorldContactRadius;
        }
        else
        {
            const float radius = particles.size[i] * 0.5f * radiusScale;
            const float distance = result.distance + Dot(n, particles.position[i]);
            const float den = Dot(n, velocity);
            if (distance > radius || std::fabs(den) < FLT_EPSILON)
            {
                ++i;
                continue;
            }
            // The centre's position at the moment the sphere just touches the plane. For the plane
            // y = 0, radius 0.5 and a particle at y = 0.1 with velocity -2 along y, the time is
            // -0.2 s and the contact lies at y = 0.5.
            contact = particles.position[i] + velocity * (-(distance - radius) / den);
        }

        CollisionResponse(settings, state, particles, i, contact, n, result.GetColliderInstanceID(),
                          result.bodyInstanceID);

        const Vector3f after = particles.velocity[i] + particles.animatedVelocity[i];
        // Tests the age and velocity that CollisionResponse has just written. The negated
        // comparison also treats a NaN age as dead.
        if (!(particles.agePercent[i] <= 100.0f) || SqrMagnitude(after) < minKillSpeedSqr)
        {
            // The last particle and its result take the slot, examined next.
            pass.results[i] = pass.results[count - 1];
            // Takes count and lowers it, so the last result has to be copied before this call.
            KillParticle(settings, state, particles, i, count);
            continue;
        }
        ++i;
    }
    // The loop only lowers its own count; this cuts the buffer down to the survivors.
    particles.Resize(count);
}

void CollisionModule::CollisionResponse(const ParticleSystemSettings& settings, ParticleRuntimeState& state,
                                        ParticleBuffer& particles, const size_t index, const Vector3f& contact,
                                        const Vector3f& normal, const int32_t colliderInstanceID,
                                        const int32_t bodyInstanceID)
{
    // All three curves are read at time 0 with a fresh draw each. Changing the order of these
    // lines changes the outcome for a given seed.
    const float b = bounce.Evaluate(0.0f, random.NextFloat());
    const float e = energyLossOnCollision.Evaluate(0.0f, random.NextFloat());
    const float k = dampen.Evaluate(0.0f, random.NextFloat());

    // The offset past the contact and the velocity are mirrored, damped, and
    // their normal parts scaled by the bounce.
    Vector3f offset = particles.position[index] - contact;
    // The offset is the part of the motion beyond the contact, so mirroring it puts the particle
    // back on the side it came from. With bounce 0 it ends on the plane through the contact.
    offset = offset - normal * (2.0f * Dot(offset, normal));
    offset = offset * (1.0f - k);
    offset = offset - normal * ((1.0f - b) * Dot(offset, normal));
    particles.position[index] = contact + offset;

    const Vector3f velocity = particles.velocity[index] + particles.animatedVelocity[index];
    // Velocity (3, -4, 0) against normal (0, 1, 0) is mirrored to (3, 4, 0). A dampen of 0.5 makes
    // that (1.5, 2, 0), and a bounce of 0.5 then halves only the normal part, giving (1.5, 1, 0).
    Vector3f reflected = velocity - normal * (2.0f * Dot(velocity, normal));
    reflected = reflected * (1.0f - k);
    reflected = reflected - normal * ((1.0f - b) * Dot(reflected, normal));
    // The animated part is taken off again, since the other steps add it whenever they need the
    // total velocity.
    particles.velocity[index] = reflected - particles.animatedVelocity[index];

    FrameSnapshot<SubEmitterRecord>& collisions = state.subEmitterSnapshots[SubModule::kCollision];
    for (int32_t s = 0; s < collisions.count; ++s)
    {
        // Fresh for each sub-emitter, so no emission state carries over from one collision to the
        // next.
        EmissionState emission{0.0f, 0.0f};
        TriggerSubEmitter(emission, collisions.data[s], settings, state, particles, SubModule::kCollision, s, index,
                          kCollisionEventWindow, kCollisionEventWindow, kCollisionEventCycle);
    }

    // A loss of 0.25 adds 25 points of age. This comes after the sub-emitters, which therefore see
    // the age from before the collision; ApplyCollisions checks the new age once this method
    // returns.
    particles.agePercent[index] += e * 100.0f;

    // Planes (collider 0) never report.
    if ((particles.GetCollisionEventMode() & kCollisionEventsOn) == 0 || colliderInstanceID == 0)
        return;
    Vector3f position = contact;
    Vector3f eventNormal = normal;
    // The event carries the velocity from before the bounce.
    Vector3f eventVelocity = velocity;
    if (settings.moveWithTransform)
    {
        // Events hold world-space values, so a locally simulated system converts all three
        // vectors.
        position = state.localToWorld.MultiplyPoint3(position);
        eventNormal = state.localToWorld.MultiplyVector3(eventNormal);
        eventVelocity = state.localToWorld.MultiplyVector3(eventVelocity);
    }
    particles.AddCollisionEvent(
        ParticleCollisionRecord(position, eventNormal, eventVelocity, colliderInstanceID, bodyInstanceID));
}
