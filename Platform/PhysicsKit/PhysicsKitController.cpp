/*
 * Creates, tracks and moves upright capsule controllers, each backed by a kinematic actor in the
 * manager's scene. The manager keeps a growable pointer array: creation appends to it, and a
 * controller's release takes its own entry out before freeing itself. A move sweeps a capsule
 * through the Bullet world with a callback that filters candidates and keeps the nearest hit. The
 * actor is then placed at the end of the path or just before the hit, the hit is reported, and its
 * normal is turned into one collision flag. There is no sliding, so the rest of a blocked
 * displacement is dropped.
 */
#include "Platform/PhysicsKit/PhysicsKitController.h"

#include <cstring>

#include "Platform/PhysicsKit/PhysicsKitInternal.h"

namespace PhysicsKit
{
namespace
{
// The kit capsule lies along x; a controller stands along y.
const Quat kUpright{0.0f, 0.0f, 0.70710677f, 0.70710677f};

// The nearest shape the sweep meets that the filters let through.
class ControllerSweep final : public btCollisionWorld::ConvexResultCallback
{
public:
    ControllerSweep(Controller& self, const ControllerFilters& filters) : m_Self(self), m_Filters(filters)
    {
        // needsCollision below replaces the base class's group and mask test, so shapes are chosen
        // by their flags and the caller's filters.
        m_collisionFilterGroup = btBroadphaseProxy::AllFilter;
        m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* const object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Bodies are reached through their shapes' own objects.
        if (KitBodyOf(object) != nullptr)
            return false;
        // The user pointer leads back to the kit shape. The controller's own actor must be
        // skipped, because the sweep starts inside its capsule and would be blocked at once.
        const Shape* const shape = static_cast<const Shape*>(object->getUserPointer());
        if (shape == nullptr || shape->GetActor() == nullptr || shape->GetActor() == m_Self.GetActor())
            return false;
        // Triggers never block a move, and neither do shapes left out of scene queries.
        if ((shape->GetFlags() & kShapeTrigger) != 0 || (shape->GetFlags() & kShapeSceneQuery) == 0)
            return false;
        // The pre-filter runs only when both the callback and its data are given. Only
        // kQueryHitNone rejects the shape; every other answer lets it block.
        if (m_Filters.filterCallback != nullptr && m_Filters.filterData != nullptr &&
            m_Filters.filterCallback->PreFilter(*m_Filters.filterData, *shape, *shape->GetActor()) == kQueryHitNone)
            return false;
        // A shape that belongs to another controller must also pass the controller filter. Without
        // that callback, controllers block each other.
        if (const Controller* const other = m_Self.GetManager().FindController(shape->GetActor()))
        {
            if (m_Filters.controllerFilterCallback != nullptr &&
                !m_Filters.controllerFilterCallback->Filter(m_Self, *other))
                return false;
        }
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        // Keeps the nearest hit whatever order Bullet finds them in. On equal fractions the first
        // one stays, and the returned fraction lets Bullet discard farther candidates.
        if (result.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_Object = result.m_hitCollisionObject;
        // Bullet may give the normal in the hit object's space; turning it by the object's basis
        // makes m_Normal a world direction in both cases.
        m_Normal = normalInWorldSpace ? result.m_hitNormalLocal
                                      : m_Object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Despite its name, Bullet fills this point in world space for convex sweeps, so it needs
        // no transform.
        m_Point = result.m_hitPointLocal;
        return m_closestHitFraction;
    }

    // Stays null when nothing was hit; the normal and the point mean something only once this is
    // set.
    const btCollisionObject* m_Object = nullptr;
    btVector3 m_Normal{0.0f, 0.0f, 0.0f};
    btVector3 m_Point{0.0f, 0.0f, 0.0f};

private:
    Controller& m_Self;
    const ControllerFilters& m_Filters;
};

void WorldPosition(const btVector3& point, double position[3])
{
    position[0] = point.x();
    position[1] = point.y();
    position[2] = point.z();
}
} // namespace

ControllerManager* CreateControllerManager(Physics& physics, Scene& scene)
{
    return KitNew<ControllerManager>("ControllerManager", physics, scene);
}

void ControllerManager::Release()
{
    // Each Release calls Forget, which lowers m_Count and so ends the loop. Going from the back
    // means no entries have to be shifted.
    while (m_Count > 0)
        m_Controllers[m_Count - 1]->Release();
    KitFree(m_Controllers);
    KitDelete(this);
}

Controller* ControllerManager::CreateController(const CapsuleControllerDesc& desc)
{
    // Written as a negated comparison so that a NaN radius is refused too.
    if (!(desc.radius > 0.0f) || desc.height < 0.0f || desc.material == nullptr)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter,
                           "ControllerManager::CreateController: the description is not valid.");
        return nullptr;
    }
    Transform pose;
    pose.p = desc.position;
    RigidDynamic* const actor = m_Physics.CreateRigidDynamic(pose);
    if (actor == nullptr)
        return nullptr;
    actor->SetRigidBodyFlag(kRigidBodyKinematic, true);
    // The geometry takes half the straight part: a height of 1 and a radius of 0.5 give a half
    // height of 0.5 and a capsule 2 units tall in all.
    Shape* const shape = actor->CreateShape(CapsuleGeometry(desc.radius, desc.height * 0.5f), *desc.material,
                                            kShapeSimulation | kShapeSceneQuery);
    // Room in the array is made before the controller exists, so storing the pointer at the end
    // cannot fail.
    if (shape == nullptr || !Reserve(m_Count + 1))
    {
        actor->Release();
        return nullptr;
    }
    Transform upright;
    upright.q = kUpright;
    shape->SetLocalPose(upright);
    Controller* const controller = KitNew<Controller>("Controller", *this, *actor, desc);
    if (controller == nullptr)
    {
        actor->Release();
        return nullptr;
    }
    // The actor enters the scene only after every step that can fail, so the error paths above
    // have just the actor to release.
    m_Scene.AddActor(*actor);
    m_Controllers[m_Count++] = controller;
    return controller;
}

bool ControllerManager::Reserve(const uint32_t count)
{
    if (count <= m_Capacity)
        return true;
    // Capacity goes 4, 8, 16 and so on. One doubling is enough because the caller asks for only
    // one entry more than it has.
    const uint32_t capacity = m_Capacity == 0 ? 4 : m_Capacity * 2;
    Controller** const grown = static_cast<Controller**>(KitAllocate(capacity * sizeof(Controller*), "Controllers"));
    // On failure the old array and capacity are untouched, so the existing controllers stay
    // registered.
    if (grown == nullptr)
        return false;
    if (m_Count > 0)
        std::memcpy(grown, m_Controllers, m_Count * sizeof(Controller*));
    KitFree(m_Controllers);
    m_Controllers = grown;
    m_Capacity = capacity;
    return true;
}

Controller* ControllerManager::FindController(const RigidActor* actor) const
{
    for (uint32_t index = 0; index < m_Count; ++index)
    {
        if (m_Controllers[index]->GetActor() == actor)
            return m_Controllers[index];
    }
    return nullptr;
}

void ControllerManager::Forget(Controller& controller)
{
    for (uint32_t index = 0; index < m_Count; ++index)
    {
        if (m_Controllers[index] != &controller)
            continue;
        // Closes the gap and keeps the order of the rest. With 4 entries and index 1, the two
        // pointers after it move down one place.
        std::memmove(m_Controllers + index, m_Controllers + index + 1, (m_Count - index - 1) * sizeof(Controller*));
        --m_Count;
        return;
    }
}

Controller::Controller(ControllerManager& manager, RigidDynamic& actor, const CapsuleControllerDesc& desc)
    : userData(desc.userData), m_Manager(manager), m_Actor(&actor), m_Radius(desc.radius), m_Height(desc.height),
      m_Report(desc.reportCallback)
{
}

void Controller::Release()
{
    // Leaves the manager's array first, so that no lookup can find a controller whose actor is
    // gone. The object is deleted last because the lines before it use its members.
    m_Manager.Forget(*this);
    m_Actor->Release();
    KitDelete(this);
}

Vec3 Controller::GetPosition() const
{
    return m_Actor->GetGlobalPose().p;
}

void Controller::SetPosition(const Vec3& position)
{
    // Starts from the current pose so that the rotation is kept.
    Transform pose = m_Actor->GetGlobalPose();
    pose.p = position;
    m_Actor->SetGlobalPose(pose, false);
}

uint8_t Controller::Move(const Vec3& displacement, const float minDistance, float, const ControllerFilters& filters)
{
    const btVector3 delta = ToBullet(displacement);
    const btScalar length = delta.length();
    // A displacement no longer than minDistance leaves the controller in place and returns 0. The
    // second test keeps a zero length away from the division below even if minDistance is
    // negative; a NaN length fails as well.
    if (!(length > minDistance) || !(length > 0.0f))
        return 0;
    btDiscreteDynamicsWorld& world = *m_Manager.GetScene().m_Impl->world;
    // Bullet's capsule already stands along y and takes the height between the sphere centres, so
    // the sweep uses identity rotations and not kUpright.
    const btCapsuleShape capsule(m_Radius, m_Height);
    const btVector3 start = ToBullet(GetPosition());
    ControllerSweep sweep(*this, filters);
    world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), start),
                          btTransform(btQuaternion::getIdentity(), start + delta), sweep, 0.0f);
    if (sweep.m_Object == nullptr)
    {
        SetPosition(FromBullet(start + delta));
        return 0;
    }
    // Stop just short of the hit.
    const btScalar travelled = btMax(btScalar(0), sweep.m_closestHitFraction * length - btScalar(1e-3));
    const btVector3 direction = delta / length;
    // A displacement of length 2 hit at fraction 0.25 travels 0.5 - 0.001 = 0.499. A hit within
    // the first 0.001 leaves the controller where it was.
    SetPosition(FromBullet(start + direction * travelled));
    // Not null, since needsCollision turns away objects without a shape or an actor.
    Shape* const shape = static_cast<Shape*>(sweep.m_Object->getUserPointer());
    // A zero normal cannot be normalized, so the reverse of the movement stands in for it.
    const btVector3 normal = sweep.m_Normal.length2() > 0.0f ? sweep.m_Normal.normalized() : -direction;
    // The position is already updated here, so a callback that asks for it gets the stopping
    // place.
    if (m_Report != nullptr)
    {
        if (Controller* const other = m_Manager.FindController(shape->GetActor()))
        {
            ControllersHit hit;
            hit.controller = this;
            hit.other = other;
            WorldPosition(sweep.m_Point, hit.worldPos);
            hit.worldNormal = FromBullet(normal);
            hit.dir = FromBullet(direction);
            // The full requested length, not the distance travelled.
            hit.length = static_cast<float>(length);
            m_Report->OnControllerHit(hit);
        }
        else
        {
            ControllerShapeHit hit;
            hit.controller = this;
            hit.shape = shape;
            hit.actor = shape->GetActor();
            WorldPosition(sweep.m_Point, hit.worldPos);
            hit.worldNormal = FromBullet(normal);
            hit.dir = FromBullet(direction);
            hit.length = static_cast<float>(length);
            m_Report->OnShapeHit(hit);
        }
    }
    // The normal points from the surface towards the capsule, so a large upward part means ground
    // below. A 30 degree slope has y of about 0.87 and counts as down; a 60 degree slope has 0.5
    // and counts as sides.
    if (normal.y() > 0.7f)
        return kControllerCollisionDown;
    if (normal.y() < -0.7f)
        return kControllerCollisionUp;
    return kControllerCollisionSides;
}
} // namespace PhysicsKit
