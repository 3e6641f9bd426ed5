/*
 * Runs dynamic actors on Bullet rigid bodies and converts between two frames, since an actor is
 * addressed by its own pose while its body sits at the centre of mass. The actor's fields hold the
 * requested settings, and ApplyMassProperties and RebuildBody derive the body's state from them,
 * so settings outlive a rebuild. PlaceBody pushes the actor's pose to Bullet and ReadBackPose
 * undoes that step through the same mass pose. MoveKinematicTargets has to run before the world
 * steps and ReadBackDynamicPoses after it. A children array parallel to the compound lets
 * ShapeOfObject turn a child index into a shape.
 */
#include <cmath>

#include "Platform/PhysicsKit/PhysicsKitInternal.h"

namespace PhysicsKit
{
namespace
{
// Inverts rotation and translation together: the resulting offset is the negated one turned by the
// inverse rotation, not simply -p. ReadBackPose relies on this to get from the centre of mass back
// to the actor's frame.
Transform Inverse(const Transform& pose)
{
    const btTransform inverse = ToBullet(pose).inverse();
    const btQuaternion rotation = inverse.getRotation();
    Transform result;
    result.q = Quat{static_cast<float>(rotation.x()), static_cast<float>(rotation.y()),
                    static_cast<float>(rotation.z()), static_cast<float>(rotation.w())};
    result.p = FromBullet(inverse.getOrigin());
    return result;
}

Transform FromBulletTransform(const btTransform& transform)
{
    const btQuaternion rotation = transform.getRotation();
    Transform result;
    result.q = Quat{static_cast<float>(rotation.x()), static_cast<float>(rotation.y()),
                    static_cast<float>(rotation.z()), static_cast<float>(rotation.w())};
    result.p = FromBullet(transform.getOrigin());
    return result;
}

// Bullet sleeps on speeds; the kit's threshold is a kinetic energy per mass.
float SleepSpeedFor(const float threshold)
{
    // Kinetic energy per mass is v * v / 2, so a threshold of 0.005 gives a speed of 0.1. A
    // negative threshold counts as zero, which keeps the root real.
    return std::sqrt(2.0f * (threshold > 0.0f ? threshold : 0.0f));
}

// A shape's volume, centre and inertia tensor per unit mass about its centre
// in the actor's frame; false for shapes without a volume.
bool ShapeMassProperties(const Shape& shape, float& volume, btVector3& centre, btMatrix3x3& unitInertia)
{
    btVector3 half;
    btVector3 localCentre(0.0f, 0.0f, 0.0f);
    const Geometry& geometry = shape.GetGeometry();
    if (geometry.GetType() == kGeometryBox)
    {
        half = ToBullet(static_cast<const BoxGeometry&>(geometry).halfExtents);
    }
    else if (geometry.GetType() == kGeometryConvexMesh)
    {
        // The hull's scaled bounds stand for it.
        const ConvexMeshGeometry& convex = static_cast<const ConvexMeshGeometry&>(geometry);
        const Bounds3& bounds = convex.convexMesh->GetLocalBounds();
        const btVector3 factors = ToBullet(convex.scale.scale);
        const btVector3 low = ToBullet(bounds.minimum) * factors;
        const btVector3 high = ToBullet(bounds.maximum) * factors;
        // A negative scale swaps low and high, hence the absolute value. Bounds from 1 to 3 scaled
        // by -1 give low -1 and high -3, so half is 1 and the centre is -2.
        half = (high - low).absolute() * 0.5f;
        localCentre = (low + high) * 0.5f;
    }
    else if (geometry.GetType() == kGeometrySphere)
    {
        const float radius = static_cast<const SphereGeometry&>(geometry).radius;
        volume = 4.0f / 3.0f * SIMD_PI * radius * radius * radius;
        const btTransform pose = ToBullet(shape.GetLocalPose());
        centre = pose.getOrigin();
        // A solid sphere has 2/5 of the squared radius about every axis, so its local rotation
        // cannot change the tensor and the box formula below is skipped.
        const btScalar inertia = 0.4f * radius * radius;
        unitInertia = btMatrix3x3(inertia, 0, 0, 0, inertia, 0, 0, 0, inertia);
        return volume > 0.0f;
    }
    else if (geometry.GetType() == kGeometryCapsule)
    {
        // A capsule counts as its bounding box.
        const Bounds3 bounds = GetWorldBounds(geometry, Transform(), 1.0f);
        half = (ToBullet(bounds.maximum) - ToBullet(bounds.minimum)) * 0.5f;
    }
    else
    {
        return false;
    }
    volume = 8.0f * half.x() * half.y() * half.z();
    // Written as a negation so that a NaN volume is rejected along with zero.
    if (!(volume > 0.0f))
        return false;
    const btTransform pose = ToBullet(shape.GetLocalPose());
    centre = pose * localCentre;
    // About x a box has (hy * hy + hz * hz) / 3 per unit mass; half extents of 1, 2 and 3 give
    // 13/3, 10/3 and 5/3.
    const btVector3 squared = half * half;
    const btMatrix3x3 diagonal(btScalar((squared.y() + squared.z()) / 3.0f), 0, 0, 0,
                               btScalar((squared.x() + squared.z()) / 3.0f), 0, 0, 0,
                               btScalar((squared.x() + squared.y()) / 3.0f));
    // Turns the tensor from the shape's axes to the actor's. The shape's offset is left out here;
    // SetMassAndUpdateInertia adds it with PointInertia.
    unitInertia = pose.getBasis() * diagonal * pose.getBasis().transpose();
    return true;
}

// The inertia of a unit point mass at offset r about the origin.
btMatrix3x3 PointInertia(const btVector3& r)
{
    // This is the parallel-axis term: an offset of (1, 0, 0) gives 0 about x and 1 about y and z.
    const btScalar xx = r.x() * r.x();
    const btScalar yy = r.y() * r.y();
    const btScalar zz = r.z() * r.z();
    return btMatrix3x3(yy + zz, -r.x() * r.y(), -r.x() * r.z(), -r.x() * r.y(), xx + zz, -r.y() * r.z(), -r.x() * r.z(),
                       -r.y() * r.z(), xx + yy);
}
} // namespace

Shape* ShapeOfObject(const btCollisionObject* object, const int childIndex)
{
    if (const KitRigidBody* const body = KitBodyOf(object))
    {
        const btAlignedObjectArray<Shape*>& children = body->actor.GetImpl()->children;
        if (children.size() == 0)
            return nullptr;
        // RebuildBody fills this array in step with the compound, so Bullet's child index fits
        // directly. With three children, index 2 gives the third, while -1 and 3 give the first.
        return children[childIndex >= 0 && childIndex < children.size() ? childIndex : 0];
    }
    return static_cast<Shape*>(object->getUserPointer());
}

RigidDynamic* Physics::CreateRigidDynamic(const Transform& pose)
{
    if (!CheckNewActorPose(pose, "Physics::CreateRigidDynamic"))
        return nullptr;
    RigidDynamic* const actor = KitNew<RigidDynamic>("RigidDynamic", *this, pose);
    // A constructor cannot return failure, so a failed inner allocation shows up as a null impl.
    // The destructor accepts that half-built state.
    if (actor != nullptr && actor->GetImpl() == nullptr)
    {
        KitDelete(actor);
        return nullptr;
    }
    return actor;
}

RigidDynamic::RigidDynamic(Physics& physics, const Transform& pose)
    : RigidActor(physics, kConcreteRigidDynamic, pose), m_Impl(KitNew<RigidDynamicImpl>("RigidDynamicImpl"))
{
    if (m_Impl == nullptr)
        return;
    // The compound starts empty and the body belongs to no world until RebuildBody finds a
    // simulation shape for it.
    m_Impl->compound = new btCompoundShape(false);
    // There is no motion state, so poses pass only through PlaceBody, ReadBackPose and
    // MoveKinematicTargets.
    btRigidBody::btRigidBodyConstructionInfo info(m_Mass, nullptr, m_Impl->compound, ToBullet(m_Inertia));
    info.m_linearDamping = m_LinearDamping;
    info.m_angularDamping = m_AngularDamping;
    info.m_friction = 0.6f;
    m_Impl->body = new KitRigidBody(*this, info);
    // KitBodyOf recognises an actor's body by this null; with a value here, ShapeOfObject would
    // take the pointer for a Shape.
    m_Impl->body->setUserPointer(nullptr);
    m_Impl->body->setSleepingThresholds(SleepSpeedFor(m_SleepThreshold), SleepSpeedFor(m_SleepThreshold));
    PlaceBody();
}

RigidDynamic::~RigidDynamic()
{
    if (m_Impl == nullptr)
        return;
    // The body refers to the compound, so it goes first. Deleting a compound leaves its child
    // shapes alone; they belong to the kit's shapes.
    delete m_Impl->body;
    delete m_Impl->compound;
    KitDelete(m_Impl);
}

void RigidDynamic::Release()
{
    RigidActor::Release();
}

void RigidDynamic::SetMass(const float mass)
{
    m_Mass = mass;
    ApplyMassProperties();
}

void RigidDynamic::SetMassSpaceInertiaTensor(const Vec3& inertia)
{
    m_Inertia = inertia;
    ApplyMassProperties();
}

void RigidDynamic::SetCMassLocalPose(const Transform& pose)
{
    // The body sits at the centre of mass: keep the actor's frame where it is.
    m_MassPose = pose;
    RebuildBody();
}

// Shares the mass among the simulation shapes by volume, sums their tensors about one centre and
// diagonalises the sum, because Bullet stores only three principal moments. Two boxes of side 1 at
// x = -1 and x = 1 with mass 2 give a centre of 0, a moment of 1/3 about x and 7/3 about y and z.
bool RigidDynamic::SetMassAndUpdateInertia(const float mass, const Vec3* massCentre)
{
    m_Mass = mass;
    float totalVolume = 0.0f;
    btVector3 weightedCentre(0.0f, 0.0f, 0.0f);
    struct Part
    {
        float volume;
        btVector3 centre;
        btMatrix3x3 unitInertia;
    };
    btAlignedObjectArray<Part> parts;
    for (uint32_t index = 0; index < m_ShapeCount; ++index)
    {
        const Shape& shape = *m_Shapes[index];
        if ((shape.GetFlags() & kShapeSimulation) == 0)
            continue;
        Part part;
        if (!ShapeMassProperties(shape, part.volume, part.centre, part.unitInertia))
            continue;
        parts.push_back(part);
        totalVolume += part.volume;
        weightedCentre += part.centre * part.volume;
    }
    // With no volume to spread the mass over, the centre falls back to the actor's origin and each
    // moment to the mass itself; false tells the caller so.
    if (!(totalVolume > 0.0f))
    {
        m_MassPose = Transform();
        m_Inertia = Vec3{mass, mass, mass};
        RebuildBody();
        return false;
    }
    // A given centre replaces the computed one, and the parts are shifted to it below, so the
    // inertia is always about the centre in use.
    const btVector3 centre = massCentre != nullptr ? ToBullet(*massCentre) : weightedCentre / totalVolume;
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int index = 0; index < parts.size(); ++index)
    {
        const Part& part = parts[index];
        const float partMass = mass * part.volume / totalVolume;
        const btMatrix3x3 own = part.unitInertia.scaled(btVector3(partMass, partMass, partMass));
        const btMatrix3x3 shift = PointInertia(part.centre - centre).scaled(btVector3(partMass, partMass, partMass));
        for (int row = 0; row < 3; ++row)
            tensor[row] = tensor[row] + own[row] + shift[row];
    }
    btMatrix3x3 rotation;
    rotation.setIdentity();
    // Leaves the principal moments on the tensor's diagonal and, in rotation, the turn from the
    // principal axes to the actor's frame. That turn becomes the mass pose's orientation, so the
    // three moments match the body's axes.
    tensor.diagonalize(rotation, 1e-9f, 32);
    btQuaternion q;
    rotation.getRotation(q);
    m_MassPose.q = Quat{static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
                        static_cast<float>(q.w())};
    m_MassPose.p = FromBullet(centre);
    m_Inertia =
        Vec3{static_cast<float>(tensor[0][0]), static_cast<float>(tensor[1][1]), static_cast<float>(tensor[2][2])};
    // Applying the mass alone would not do: the compound's children are stored relative to the
    // mass pose, which has just changed.
    RebuildBody();
    return true;
}

void RigidDynamic::ApplyMassProperties()
{
    KitRigidBody& body = *m_Impl->body;
    if ((m_BodyFlags & kRigidBodyKinematic) != 0)
    {
        // A zero mass makes Bullet mark the body static, so the static flag must be cleared after
        // this call.
        body.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                               ~btCollisionObject::CF_STATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        body.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    }
    else
    {
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(m_Mass, ToBullet(m_Inertia));
        // Bullet's ordinary setActivationState does not leave DISABLE_DEACTIVATION, so a body that
        // stops being kinematic has to be forced out of it or it would never sleep.
        if (body.getActivationState() == DISABLE_DEACTIVATION)
            body.forceActivationState(ACTIVE_TAG);
    }
    if ((m_ActorFlags & kActorDisableGravity) != 0)
    {
        // The flag keeps the world from giving the body its gravity; the zero vector removes what
        // the body already holds.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    else
    {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        if (m_Scene != nullptr)
            body.setGravity(ToBullet(m_Scene->GetGravity()));
    }
    body.updateInertiaTensor();
}

// Replaces the compound but keeps the body object, so pointers to the body and a dynamic body's
// velocities survive. Needed whenever the mass pose or the set of simulation shapes changes.
void RigidDynamic::RebuildBody()
{
    if (m_Impl == nullptr)
        return;
    SceneImpl* const scene = m_Scene != nullptr ? m_Scene->m_Impl : nullptr;
    KitRigidBody& body = *m_Impl->body;
    // The body leaves the world before its shape is swapped, because the world's bounds and cached
    // pairs were made for the old compound.
    if (m_Impl->inWorld && scene != nullptr)
        scene->world->removeRigidBody(&body);
    m_Impl->inWorld = false;

    btCompoundShape* const compound = new btCompoundShape(false);
    m_Impl->children.clear();
    const btTransform toMass = ToBullet(m_MassPose).inverse();
    for (uint32_t index = 0; index < m_ShapeCount; ++index)
    {
        Shape& shape = *m_Shapes[index];
        if ((shape.GetFlags() & kShapeSimulation) == 0 || shape.m_Impl->collisionShape == nullptr)
            continue;
        // Children are placed relative to the centre of mass. With the centre at x = 1 and a shape
        // at x = 3, the child sits at 2 and the body at 1, which puts the shape back at 3.
        compound->addChildShape(toMass * ToBullet(shape.GetLocalPose()), shape.m_Impl->collisionShape);
        m_Impl->children.push_back(&shape);
    }
    // The body must point at the new compound before the old one is deleted.
    body.setCollisionShape(compound);
    delete m_Impl->compound;
    m_Impl->compound = compound;
    ApplyMassProperties();
    PlaceBody();
    if (scene != nullptr && m_Impl->children.size() > 0)
    {
        scene->world->addRigidBody(&body, btBroadphaseProxy::DefaultFilter,
                                   btBroadphaseProxy::AllFilter & ~kQueryOnlyGroup);
        // Adding takes the world's gravity; a body without gravity keeps none.
        ApplyMassProperties();
        m_Impl->inWorld = true;
    }
}

void RigidDynamic::PlaceBody()
{
    KitRigidBody& body = *m_Impl->body;
    const btTransform world = ToBullet(Multiply(m_GlobalPose, m_MassPose));
    body.setWorldTransform(world);
    // Matching both poses makes this a teleport; a difference could be read as motion.
    body.setInterpolationWorldTransform(world);
    if (m_Impl->inWorld && m_Scene != nullptr)
        m_Scene->m_Impl->world->updateSingleAabb(&body);
}

void RigidDynamic::ReadBackPose()
{
    m_GlobalPose = Multiply(FromBulletTransform(m_Impl->body->getWorldTransform()), Inverse(m_MassPose));
    UpdateShapePoses();
}

void RigidDynamic::SetLinearDamping(const float damping)
{
    m_LinearDamping = damping;
    // Bullet sets both dampings in one call, so the other stored value is passed along.
    m_Impl->body->setDamping(damping, m_AngularDamping);
}

void RigidDynamic::SetAngularDamping(const float damping)
{
    m_AngularDamping = damping;
    m_Impl->body->setDamping(m_LinearDamping, damping);
}

Vec3 RigidDynamic::GetLinearVelocity() const
{
    return FromBullet(m_Impl->body->getLinearVelocity());
}

void RigidDynamic::SetLinearVelocity(const Vec3& velocity, const bool autowake)
{
    m_Impl->body->setLinearVelocity(ToBullet(velocity));
    if (autowake)
        WakeUp();
}

Vec3 RigidDynamic::GetAngularVelocity() const
{
    return FromBullet(m_Impl->body->getAngularVelocity());
}

void RigidDynamic::SetAngularVelocity(const Vec3& velocity, const bool autowake)
{
    m_Impl->body->setAngularVelocity(ToBullet(velocity));
    if (autowake)
        WakeUp();
}

void RigidDynamic::SetRigidBodyFlag(const RigidBodyFlag flag, const bool value)
{
    const uint8_t flags = value ? static_cast<uint8_t>(m_BodyFlags | flag) : static_cast<uint8_t>(m_BodyFlags & ~flag);
    // Leaving early on an unchanged flag keeps a pending kinematic target, which the code below
    // would drop.
    if (flags == m_BodyFlags)
        return;
    m_BodyFlags = flags;
    if (flag == kRigidBodyKinematic)
    {
        m_HasTarget = false;
        ApplyMassProperties();
    }
    // Bullet takes a zero motion threshold as continuous detection switched off.
    if (flag == kRigidBodyEnableCcd)
        m_Impl->body->setCcdMotionThreshold(value ? 0.01f : 0.0f);
}

void RigidDynamic::SetActorFlag(const ActorFlag flag, const bool value)
{
    m_ActorFlags = value ? static_cast<uint8_t>(m_ActorFlags | flag) : static_cast<uint8_t>(m_ActorFlags & ~flag);
    ApplyMassProperties();
}

void RigidDynamic::SetKinematicTarget(const Transform& target)
{
    if ((m_BodyFlags & kRigidBodyKinematic) == 0)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidOperation, "RigidDynamic::SetKinematicTarget: the actor is not kinematic.");
        return;
    }
    // Only stored here; MoveKinematicTargets consumes it. A second call before then replaces the
    // first.
    m_Target = target;
    m_HasTarget = true;
}

bool RigidDynamic::GetKinematicTarget(Transform& target) const
{
    if (!m_HasTarget)
        return false;
    target = m_Target;
    return true;
}

void RigidDynamic::SetSolverIterationCounts(const uint32_t positionIterations, const uint32_t velocityIterations)
{
    // Both counts are held within 1 to 255: 0 becomes 1 and 300 becomes 255.
    m_PositionIterations = positionIterations < 1 ? 1 : (positionIterations > 255 ? 255 : positionIterations);
    m_VelocityIterations = velocityIterations < 1 ? 1 : (velocityIterations > 255 ? 255 : velocityIterations);
}

void RigidDynamic::GetSolverIterationCounts(uint32_t& positionIterations, uint32_t& velocityIterations) const
{
    positionIterations = m_PositionIterations;
    velocityIterations = m_VelocityIterations;
}

void RigidDynamic::SetSleepThreshold(const float threshold)
{
    m_SleepThreshold = threshold;
    m_Impl->body->setSleepingThresholds(SleepSpeedFor(threshold), SleepSpeedFor(threshold));
}

bool RigidDynamic::IsSleeping() const
{
    // A body that merely wants to deactivate still counts as awake, and so does a kinematic one.
    const int state = m_Impl->body->getActivationState();
    return state == ISLAND_SLEEPING || state == DISABLE_SIMULATION;
}

void RigidDynamic::WakeUp()
{
    if ((m_BodyFlags & kRigidBodyKinematic) != 0)
        return;
    m_Impl->body->activate(true);
}

void RigidDynamic::PutToSleep()
{
    if ((m_BodyFlags & kRigidBodyKinematic) != 0)
        return;
    // The velocities are cleared so that a later wake-up does not resume the old motion.
    m_Impl->body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    m_Impl->body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    m_Impl->body->setActivationState(ISLAND_SLEEPING);
}

void Scene::MoveKinematicTargets(const float elapsed)
{
    for (int index = 0; index < m_Impl->actorsInScene.size(); ++index)
    {
        Actor* const actor = m_Impl->actorsInScene[index];
        if (actor->GetConcreteType() != kConcreteRigidDynamic)
            continue;
        RigidDynamic& dynamic = *static_cast<RigidDynamic*>(actor);
        if (!dynamic.m_HasTarget)
            continue;
        // Each target is used once; without a new one the body stays where it is.
        dynamic.m_HasTarget = false;
        KitRigidBody& body = *dynamic.m_Impl->body;
        // Bullet derives the kinematic body's velocity from these two poses.
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body.setWorldTransform(ToBullet(Multiply(dynamic.m_Target, dynamic.m_MassPose)));
        // With no time elapsed there is no velocity to derive, so equal poses turn the move into a
        // jump. Otherwise a move of 0.1 in 0.02 seconds reads as a speed of 5.
        if (!(elapsed > 0.0f))
            body.setInterpolationWorldTransform(body.getWorldTransform());
    }
}

void Scene::ReadBackDynamicPoses()
{
    for (int index = 0; index < m_Impl->actorsInScene.size(); ++index)
    {
        Actor* const actor = m_Impl->actorsInScene[index];
        if (actor->GetConcreteType() == kConcreteRigidDynamic)
            static_cast<RigidDynamic*>(actor)->ReadBackPose();
    }
}
} // namespace PhysicsKit
