/*
 * Cooks triangle meshes into cloth fabrics and steps the cloths that use them. CookClothFabric
 * turns triangle edges into distance constraints and, on request, ties particles to fixed ones; a
 * Cloth then copies its starting particles and reads the fabric by reference, so the fabric must
 * outlive it. SimulateCloths finds the cloths of a scene and runs Cloth::Simulate on them, which
 * moves the particles in substeps and calls ProjectConstraints after each. Two maps link cloths
 * and scenes in both directions, and AddCloth and RemoveCloth keep them in step with the cloth's
 * own scene pointer.
 */
#include "Platform/PhysicsKit/PhysicsKitCloth.h"

#include <cmath>
#include <cstring>
#include <map>
#include <queue>
#include <utility>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKitInternal.h"

namespace PhysicsKit
{
namespace
{
// The cloths of each scene; scenes without cloths have no entry.
std::map<const Scene*, std::vector<Cloth*>>& ClothsByScene()
{
    static std::map<const Scene*, std::vector<Cloth*>> cloths;
    return cloths;
}

// The reverse lookup lets RemoveCloth find the scene entry from the cloth alone. Both maps hold
// bare pointers and own nothing.
std::map<const Cloth*, const Scene*>& SceneOfCloth()
{
    static std::map<const Cloth*, const Scene*> scenes;
    return scenes;
}

// Returns a bytewise copy that the caller must release with KitFree, so T has to be a plain data
// type. A null source or a zero count gives null, which the setters rely on to clear an optional
// array.
template <class T>
T* CopyArray(const T* source, const uint32_t count, const char* typeName)
{
    if (source == nullptr || count == 0)
        return nullptr;
    T* const copy = static_cast<T*>(KitAllocate(sizeof(T) * count, typeName));
    if (copy != nullptr)
        std::memcpy(copy, source, sizeof(T) * count);
    return copy;
}

btVector3 V(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

Vec3 P(const btVector3& v)
{
    return FromBullet(v);
}

// Moves the point out of the sphere; true when it was inside.
bool PushOutOfSphere(btVector3& point, const btVector3& centre, const float radius)
{
    const btVector3 offset = point - centre;
    const btScalar length = offset.length();
    // A point exactly on the surface counts as outside, and a zero or negative radius leaves every
    // point alone.
    if (length >= radius)
        return false;
    // Scaling the offset puts the point on the surface: with radius 2 and an offset 0.5 long the
    // factor is 4. Near the centre there is no usable direction, so the point goes straight up the
    // y axis instead of being divided by almost zero.
    point = length > 1e-6f ? centre + offset * (radius / length) : centre + btVector3(0.0f, radius, 0.0f);
    return true;
}
} // namespace

// --- Fabric.

ClothFabric::ClothFabric(const uint32_t particleCount, Constraint* constraints, const uint32_t constraintCount,
                         Tether* tethers)
    : m_ParticleCount(particleCount), m_Constraints(constraints), m_ConstraintCount(constraintCount),
      m_Tethers(tethers), m_TetherCount(tethers != nullptr ? particleCount : 0)
{
}

// The fabric owns both arrays from construction on, so they must come from the kit's allocator.
ClothFabric::~ClothFabric()
{
    KitFree(m_Constraints);
    KitFree(m_Tethers);
}

void ClothFabric::Release()
{
    KitDelete(this);
}

// Works in stages: validate and widen the indices, group triangles by shared edge, emit stretch
// and bending constraints, then optionally search for tethers. Working data stays in standard
// containers; the constraints are copied to kit memory at the end.
ClothFabric* CookClothFabric(Physics&, const ClothMeshDesc& desc, const Vec3& gravity, const bool geodesicTethers)
{
    const uint32_t particleCount = desc.points.count;
    // The stride has to match ClothParticle exactly because the points are read below as a plain
    // array of that struct. A mesh without triangles is accepted and yields no constraints.
    if (particleCount == 0 || desc.points.data == nullptr || desc.points.stride != sizeof(ClothParticle) ||
        (desc.triangles.count > 0 && desc.triangles.data == nullptr))
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "CookClothFabric: the cloth mesh description is not valid.");
        return nullptr;
    }
    const ClothParticle* const particles = static_cast<const ClothParticle*>(desc.points.data);
    const uint8_t* const triangleBytes = static_cast<const uint8_t*>(desc.triangles.data);
    // A zero stride means tightly packed triangles, 6 bytes apart.
    const uint32_t triangleStride = desc.triangles.stride != 0 ? desc.triangles.stride : 3 * sizeof(uint16_t);
    std::vector<uint32_t> indices;
    indices.reserve(desc.triangles.count * 3);
    for (uint32_t triangle = 0; triangle < desc.triangles.count; ++triangle)
    {
        const uint16_t* const corners = reinterpret_cast<const uint16_t*>(triangleBytes + triangle * triangleStride);
        for (int corner = 0; corner < 3; ++corner)
        {
            // Checking here lets the later passes index particles and neighbours without further
            // tests.
            if (corners[corner] >= particleCount)
            {
                PHYSICS_KIT_REPORT(kErrorInvalidParameter, "CookClothFabric: a triangle index is out of range.");
                return nullptr;
            }
            indices.push_back(corners[corner]);
        }
    }

    // Each edge once, and for each edge the corners opposite it.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> edges;
    for (size_t first = 0; first + 2 < indices.size(); first += 3)
    {
        for (int side = 0; side < 3; ++side)
        {
            const uint32_t a = indices[first + side];
            const uint32_t b = indices[first + (side + 1) % 3];
            const uint32_t opposite = indices[first + (side + 2) % 3];
            // A triangle that repeats a corner has a side of no extent, which would constrain a
            // particle to itself.
            if (a == b)
                continue;
            // The smaller index goes first so that both triangles sharing an edge meet under one
            // key: sides 5 to 2 and 2 to 5 both land on (2, 5).
            edges[{a < b ? a : b, a < b ? b : a}].push_back(opposite);
        }
    }
    // Without gravity there is no direction to normalize, so negative y stands in as down for
    // sorting the edges.
    const btVector3 down = V(gravity).length2() > 0.0f ? V(gravity).normalized() : btVector3(0.0f, -1.0f, 0.0f);
    std::vector<ClothFabric::Constraint> constraints;
    const auto add = [&](const uint32_t a, const uint32_t b, const ClothFabricPhaseType phase)
    {
        const btVector3 delta = V(particles[b].pos) - V(particles[a].pos);
        constraints.push_back(ClothFabric::Constraint{a, b, static_cast<float>(delta.length()), phase});
    };
    for (const auto& [edge, opposites] : edges)
    {
        const btVector3 delta = V(particles[edge.second].pos) - V(particles[edge.first].pos);
        const btScalar length = delta.length();
        // An edge within about 45 degrees of gravity, up or down, is vertical. With gravity along
        // negative y, an edge (1, 3, 0) gives 3 / 3.16 = 0.95 and is vertical, while (3, 1, 0)
        // gives 0.32 and is horizontal. A zero-length edge skips the division and ends up
        // horizontal.
        const bool vertical = length > 0.0f && std::fabs(delta.dot(down)) / length > 0.7071f;
        add(edge.first, edge.second, vertical ? kClothPhaseVertical : kClothPhaseHorizontal);
        // Consecutive opposite corners are paired: a border edge has one and gets no bending
        // constraint, an edge shared by two triangles gets one, and an edge shared by three gets
        // two.
        for (size_t i = 0; i + 1 < opposites.size(); ++i)
        {
            // Two triangles over the same three corners share their opposite corner, and a
            // particle cannot bend against itself.
            if (opposites[i] != opposites[i + 1])
                add(opposites[i], opposites[i + 1], kClothPhaseBending);
        }
    }

    ClothFabric::Tether* tethers = nullptr;
    bool anyFixed = false;
    for (uint32_t particle = 0; particle < particleCount; ++particle)
        anyFixed = anyFixed || particles[particle].invWeight <= 0.0f;
    if (geodesicTethers && anyFixed)
    {
        // Shortest paths along the edges from every fixed particle at once.
        std::vector<std::vector<std::pair<uint32_t, float>>> neighbours(particleCount);
        for (const ClothFabric::Constraint& constraint : constraints)
        {
            // Bending pairs cut across two triangles, so using them as paths would make the
            // tethers shorter than the distance along the edges.
            if (constraint.phase == kClothPhaseBending)
                continue;
            neighbours[constraint.first].push_back({constraint.second, constraint.restLength});
            neighbours[constraint.second].push_back({constraint.first, constraint.restLength});
        }
        tethers =
            static_cast<ClothFabric::Tether*>(KitAllocate(sizeof(ClothFabric::Tether) * particleCount, "Tethers"));
        if (tethers == nullptr)
            return nullptr;
        using Entry = std::pair<float, uint32_t>;
        // Ordered by smallest distance first, so a particle is expanded from its shortest known
        // path.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        for (uint32_t particle = 0; particle < particleCount; ++particle)
        {
            const bool fixed = particles[particle].invWeight <= 0.0f;
            // A fixed particle is its own anchor at distance 0. A length of -1 marks a particle
            // not reached yet; one with no path to a fixed particle keeps it, and
            // ProjectConstraints skips it.
            tethers[particle] = ClothFabric::Tether{particle, fixed ? 0.0f : -1.0f};
            if (fixed)
                open.push({0.0f, particle});
        }
        while (!open.empty())
        {
            const auto [distance, particle] = open.top();
            open.pop();
            // A particle is queued again whenever a shorter path turns up, so older entries go
            // stale. If it was queued at 5 and then at 3, the 3 comes out first and the 5 is
            // dropped here.
            if (distance > tethers[particle].length && tethers[particle].length >= 0.0f)
                continue;
            for (const auto& [next, length] : neighbours[particle])
            {
                const float reached = distance + length;
                if (tethers[next].length < 0.0f || reached < tethers[next].length)
                {
                    // The anchor is handed on along the path. With particle 0 fixed and edges 0-1
                    // and 1-2 of length 1, particle 2 ends with anchor 0 and length 2.
                    tethers[next] = ClothFabric::Tether{tethers[particle].anchor, reached};
                    open.push({reached, next});
                }
            }
        }
    }

    ClothFabric::Constraint* const stored =
        CopyArray(constraints.data(), static_cast<uint32_t>(constraints.size()), "ClothConstraints");
    ClothFabric* const fabric =
        KitNew<ClothFabric>("ClothFabric", particleCount, stored, static_cast<uint32_t>(constraints.size()), tethers);
    // Ownership of the arrays passes to the fabric only when it was created; otherwise they are
    // still this function's to free.
    if (fabric == nullptr)
    {
        KitFree(stored);
        KitFree(tethers);
    }
    return fabric;
}

// --- Cloth.

Cloth* CreateCloth(Physics&, const Transform& pose, ClothFabric& fabric, const ClothParticle* particles,
                   const uint8_t clothFlags)
{
    if (particles == nullptr || fabric.GetNbParticles() == 0)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "CreateCloth: the cloth needs the fabric's particles.");
        return nullptr;
    }
    // The constructor copies as many particles as the fabric has, so the caller's array must hold
    // at least that many.
    Cloth* const cloth = KitNew<Cloth>("Cloth", pose, fabric, particles);
    if (cloth != nullptr && !cloth->IsValid())
    {
        KitDelete(cloth);
        return nullptr;
    }
    // Swept contact is the one bit taken over from clothFlags; other bits are dropped.
    if (cloth != nullptr)
        cloth->SetClothFlag(kClothSweptContact, (clothFlags & kClothSweptContact) != 0);
    return cloth;
}

// Both particle arrays start as the same copy. Velocity is the difference between them, so a new
// cloth starts at rest.
Cloth::Cloth(const Transform& pose, ClothFabric& fabric, const ClothParticle* particles)
    : Actor(static_cast<ConcreteType>(kConcreteCloth)), m_Pose(pose), m_Fabric(fabric),
      m_ParticleCount(fabric.GetNbParticles())
{
    m_Current = CopyArray(particles, m_ParticleCount, "ClothParticles");
    m_Previous = CopyArray(particles, m_ParticleCount, "ClothParticles");
}

Cloth::~Cloth()
{
    KitFree(m_Current);
    KitFree(m_Previous);
    KitFree(m_Motion);
    KitFree(m_Separation);
    KitFree(m_Spheres);
    KitFree(m_Capsules);
}

void Cloth::Release()
{
    // The scene's list holds a bare pointer to this cloth, so it must be taken out before the
    // memory goes away.
    RemoveCloth(*this);
    KitDelete(this);
}

// A null argument leaves that array as it is. Replacing just the current positions also changes
// the velocity, since the next substep reads it as current minus previous; to teleport a cloth
// without a kick, pass the same positions for both.
void Cloth::SetParticles(const ClothParticle* current, const ClothParticle* previous)
{
    if (current != nullptr)
        std::memcpy(m_Current, current, sizeof(ClothParticle) * m_ParticleCount);
    if (previous != nullptr)
        std::memcpy(m_Previous, previous, sizeof(ClothParticle) * m_ParticleCount);
}

void Cloth::SetMotionConstraints(const ClothParticleMotionConstraint* constraints)
{
    // The old array is freed before the new one is read, so the two must not overlap.
    KitFree(m_Motion);
    m_Motion = CopyArray(constraints, m_ParticleCount, "ClothMotion");
}

void Cloth::SetSeparationConstraints(const ClothParticleSeparationConstraint* constraints)
{
    KitFree(m_Separation);
    m_Separation = CopyArray(constraints, m_ParticleCount, "ClothSeparation");
}

void Cloth::SetCollisionSpheres(const ClothCollisionSphere* spheres, const uint32_t count)
{
    // The argument must not be the pointer returned by GetCollisionSpheres, because that array is
    // freed before the copy.
    KitFree(m_Spheres);
    m_Spheres = CopyArray(spheres, count, "ClothSpheres");
    // The count follows the array, so the sphere loop in ProjectConstraints does not run when
    // there is no array.
    m_SphereCount = m_Spheres != nullptr ? count : 0;
}

void Cloth::AddCollisionCapsule(const uint32_t first, const uint32_t second)
{
    // Capsules name their end spheres by index, so the spheres have to be set first.
    if (first >= m_SphereCount || second >= m_SphereCount)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "Cloth::AddCollisionCapsule: a sphere index is out of range.");
        return;
    }
    // Room for one more pair is allocated before the old array is freed, so a failed allocation
    // leaves the existing capsules intact. Capsule k occupies entries 2k and 2k + 1.
    uint32_t* const grown = static_cast<uint32_t*>(KitAllocate(sizeof(uint32_t) * 2 * (m_CapsuleCount + 1), "Caps"));
    if (grown == nullptr)
        return;
    if (m_CapsuleCount > 0)
        std::memcpy(grown, m_Capsules, sizeof(uint32_t) * 2 * m_CapsuleCount);
    grown[2 * m_CapsuleCount] = first;
    grown[2 * m_CapsuleCount + 1] = second;
    KitFree(m_Capsules);
    m_Capsules = grown;
    ++m_CapsuleCount;
}

void Cloth::SetStretchConfig(const ClothFabricPhaseType phase, const ClothStretchConfig& config)
{
    // Phases run from 1 to 3 and index m_Stretch directly, which is why it has four slots and slot
    // 0 stays unused. Other values are ignored.
    if (phase >= kClothPhaseVertical && phase <= kClothPhaseBending)
        m_Stretch[phase] = config;
}

ClothStretchConfig Cloth::GetStretchConfig(const ClothFabricPhaseType phase) const
{
    return phase >= kClothPhaseVertical && phase <= kClothPhaseBending ? m_Stretch[phase] : ClothStretchConfig();
}

void Cloth::SetActorFlag(const ActorFlag flag, const bool value)
{
    m_ActorFlags = value ? static_cast<uint8_t>(m_ActorFlags | flag) : static_cast<uint8_t>(m_ActorFlags & ~flag);
}

void Cloth::SetClothFlag(const ClothFlag flag, const bool value)
{
    m_ClothFlags = value ? static_cast<uint8_t>(m_ClothFlags | flag) : static_cast<uint8_t>(m_ClothFlags & ~flag);
}

void Cloth::SetVirtualParticles(const uint32_t count, const uint32_t*, uint32_t, const Vec3*)
{
    // Virtual particles only refine collisions; the count is kept.
    m_VirtualCount = count;
}

Bounds3 Cloth::GetWorldBounds(const float inflation) const
{
    const btTransform pose = ToBullet(m_Pose);
    // Starting from an inverted box lets the first particle set both corners.
    btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
    btVector3 high(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    for (uint32_t particle = 0; particle < m_ParticleCount; ++particle)
    {
        const btVector3 world = pose * V(m_Current[particle].pos);
        low.setMin(world);
        high.setMax(world);
    }
    const btVector3 centre = (low + high) * 0.5f;
    // Inflation multiplies the half size about the centre: 1 gives the tight box, and 1.5 turns a
    // width of 4 into 6.
    const btVector3 half = (high - low) * 0.5f * inflation;
    Bounds3 bounds;
    bounds.minimum = P(centre - half);
    bounds.maximum = P(centre + half);
    return bounds;
}

void Cloth::Simulate(const float elapsed, const Vec3& gravity)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (!(elapsed > 0.0f))
        return;
    // Rounding up keeps substeps no longer than the solver period: 0.04 seconds at 60 per second
    // gives 2.4, hence 3 substeps of about 0.0133. A frequency of zero or less still gives one
    // substep.
    const int iterations = std::max(1, static_cast<int>(std::ceil(elapsed * m_SolverFrequency)));
    const float dt = elapsed / static_cast<float>(iterations);
    // Gravity acts in the cloth's frame.
    const btVector3 localGravity = (m_ActorFlags & kActorDisableGravity) != 0
                                       ? btVector3(0.0f, 0.0f, 0.0f)
                                       : quatRotate(ToBullet(m_Pose).getRotation().inverse(), V(gravity));
    // The share of velocity kept on each axis per substep: damping 0.1 keeps 90 percent. As it
    // applies once per substep, a higher solver frequency damps more over the same time.
    const btVector3 keep(1.0f - m_Damping.x, 1.0f - m_Damping.y, 1.0f - m_Damping.z);
    for (int iteration = 0; iteration < iterations; ++iteration)
    {
        for (uint32_t particle = 0; particle < m_ParticleCount; ++particle)
        {
            ClothParticle& current = m_Current[particle];
            if (current.invWeight <= 0.0f)
                continue;
            const btVector3 position = V(current.pos);
            // This velocity is a displacement per substep, not per second, which is why gravity is
            // scaled by dt squared below. A particle that went from 1.0 to 1.1 moves another 0.1
            // when undamped and without gravity.
            const btVector3 velocity = (position - V(m_Previous[particle].pos)) * keep;
            // The old position must be saved before the current one is overwritten, or the next
            // velocity would be lost.
            m_Previous[particle].pos = current.pos;
            current.pos = P(position + velocity + localGravity * (dt * dt));
        }
        ProjectConstraints(dt);
    }
}

// One pass in a fixed order: fabric distances, tethers, motion spheres, separation spheres,
// collision spheres, capsules. Later steps can undo earlier ones, so collisions win over stretch.
// Only current positions change, so each correction also feeds into the next substep's velocity.
void Cloth::ProjectConstraints(float)
{
    const ClothFabric::Constraint* const constraints = m_Fabric.GetConstraints();
    for (uint32_t index = 0; index < m_Fabric.GetNbConstraints(); ++index)
    {
        const ClothFabric::Constraint& constraint = constraints[index];
        ClothParticle& a = m_Current[constraint.first];
        ClothParticle& b = m_Current[constraint.second];
        const float weights = a.invWeight + b.invWeight;
        // Two fixed particles have nothing to share the correction, and the division below needs a
        // positive sum.
        if (!(weights > 0.0f))
            continue;
        const btVector3 delta = V(b.pos) - V(a.pos);
        const btScalar length = delta.length();
        if (!(length > 1e-9f))
            continue;
        const float stiffness = m_Stretch[constraint.phase].stiffness;
        // The error is split by inverse weight. At rest length 1, length 1.5, stiffness 1 and
        // weights 1 and 1, the correction is 0.25 long and both ends move by that much. With one
        // end fixed it is 0.5 and the free end takes it all.
        const btVector3 correction = delta * ((length - constraint.restLength) / length * stiffness / weights);
        a.pos = P(V(a.pos) + correction * a.invWeight);
        b.pos = P(V(b.pos) - correction * b.invWeight);
    }
    if (const ClothFabric::Tether* const tethers = m_Fabric.GetTethers())
    {
        for (uint32_t particle = 0; particle < m_ParticleCount && m_Tether.stiffness > 0.0f; ++particle)
        {
            ClothParticle& current = m_Current[particle];
            if (current.invWeight <= 0.0f || tethers[particle].length < 0.0f)
                continue;
            const btVector3 anchor = V(m_Current[tethers[particle].anchor].pos);
            const btVector3 offset = V(current.pos) - anchor;
            // A tether acts only when overstretched and moves just the particle, as its anchor is
            // fixed. With length 2 and scale 1.1 the limit is 2.2, so a particle 2.5 away is
            // pulled in by 0.3 at full stiffness.
            const btScalar limit = tethers[particle].length * m_Tether.scale;
            const btScalar length = offset.length();
            if (length > limit && length > 1e-9f)
                current.pos = P(V(current.pos) - offset * ((length - limit) / length * m_Tether.stiffness));
        }
    }
    for (uint32_t particle = 0; particle < m_ParticleCount; ++particle)
    {
        ClothParticle& current = m_Current[particle];
        if (current.invWeight <= 0.0f)
            continue;
        btVector3 position = V(current.pos);
        if (m_Motion != nullptr)
        {
            const btVector3 centre = V(m_Motion[particle].pos);
            const btVector3 offset = position - centre;
            const btScalar length = offset.length();
            // A negative radius counts as zero, which pins the particle to the centre of its
            // motion sphere.
            const float radius = m_Motion[particle].radius > 0.0f ? m_Motion[particle].radius : 0.0f;
            if (length > radius)
                position = length > 1e-9f ? centre + offset * (radius / length) : centre;
        }
        if (m_Separation != nullptr)
            PushOutOfSphere(position, V(m_Separation[particle].pos), m_Separation[particle].radius);
        for (uint32_t sphere = 0; sphere < m_SphereCount; ++sphere)
            PushOutOfSphere(position, V(m_Spheres[sphere].pos), m_Spheres[sphere].radius);
        for (uint32_t capsule = 0; capsule < m_CapsuleCount; ++capsule)
        {
            const ClothCollisionSphere& first = m_Spheres[m_Capsules[2 * capsule]];
            const ClothCollisionSphere& second = m_Spheres[m_Capsules[2 * capsule + 1]];
            const btVector3 start = V(first.pos);
            const btVector3 axis = V(second.pos) - start;
            const btScalar axisLength2 = axis.length2();
            // The nearest point on the axis, as a fraction clamped to the two ends so the caps act
            // as spheres. When both spheres share a centre there is no axis, and the first sphere
            // is used.
            const btScalar t = axisLength2 > 0.0f
                                   ? btClamped((position - start).dot(axis) / axisLength2, btScalar(0), btScalar(1))
                                   : 0;
            // The radius is blended along the axis, so the capsule may taper: radii 1 and 3 give 2
            // halfway.
            PushOutOfSphere(position, start + axis * t, first.radius + (second.radius - first.radius) * t);
        }
        current.pos = P(position);
    }
}

// --- Scenes.

void AddCloth(Scene& scene, Cloth& cloth)
{
    // A cloth belongs to one scene at a time; moving it means calling RemoveCloth first.
    if (cloth.m_Scene != nullptr)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidOperation, "AddCloth: the cloth already belongs to a scene.");
        return;
    }
    cloth.m_Scene = &scene;
    ClothsByScene()[&scene].push_back(&cloth);
    SceneOfCloth()[&cloth] = &scene;
}

void RemoveCloth(Cloth& cloth)
{
    const auto found = SceneOfCloth().find(&cloth);
    // A cloth outside any scene is left alone, so Release can call this without checking.
    if (found == SceneOfCloth().end())
        return;
    std::vector<Cloth*>& cloths = ClothsByScene()[found->second];
    for (size_t index = 0; index < cloths.size(); ++index)
    {
        if (cloths[index] == &cloth)
        {
            // Erasing in place keeps the remaining cloths in the order they were added.
            cloths.erase(cloths.begin() + static_cast<long>(index));
            break;
        }
    }
    // An emptied list is dropped to keep the map free of scenes without cloths. This has to come
    // before the next erase, which invalidates the iterator holding the scene.
    if (cloths.empty())
        ClothsByScene().erase(found->second);
    SceneOfCloth().erase(found);
    cloth.m_Scene = nullptr;
}

uint32_t GetNbCloths(const Scene& scene)
{
    const auto found = ClothsByScene().find(&scene);
    return found != ClothsByScene().end() ? static_cast<uint32_t>(found->second.size()) : 0;
}

// Returns the number written, which stops at capacity and may be less than GetNbCloths.
uint32_t GetCloths(const Scene& scene, Cloth** buffer, const uint32_t capacity)
{
    const auto found = ClothsByScene().find(&scene);
    if (found == ClothsByScene().end())
        return 0;
    uint32_t written = 0;
    for (Cloth* const cloth : found->second)
    {
        if (written == capacity)
            break;
        buffer[written++] = cloth;
    }
    return written;
}

void SimulateCloths(Scene& scene, const float elapsed)
{
    // The lookup uses find because indexing the map would create an entry for a scene without
    // cloths.
    const auto found = ClothsByScene().find(&scene);
    if (found == ClothsByScene().end())
        return;
    const Vec3 gravity = scene.GetGravity();
    for (Cloth* const cloth : found->second)
        cloth->Simulate(elapsed, gravity);
}
} // namespace PhysicsKit
