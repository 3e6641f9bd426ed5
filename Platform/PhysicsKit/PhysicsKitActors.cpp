/*
 * Builds and maintains the collision side of rigid actors on top of Bullet. An actor holds an
 * ordered array of shapes; each shape keeps a geometry record, and a Bullet collision shape and
 * collision object are derived from that record. Geometry is checked first, then stored, then
 * turned into a Bullet shape, because the builders read the stored record. An object's world
 * transform is the actor's pose times the shape's local pose, so a change to either is pushed to
 * the object and reported to the actor's scene if it has one. Dynamic actors also rebuild their
 * body when shapes, geometry, local poses or the simulation flag change.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "Platform/PhysicsKit/PhysicsKitInternal.h"

namespace PhysicsKit
{
namespace
{
// Atomic, so shapes created on different threads still get distinct serials. Counting starts at 1,
// which leaves 0 unused by the first shapes.
std::atomic<uint64_t> gNextShapeSerial{1};

btCollisionShape* MakeBoxShape(const BoxGeometry& box)
{
    btBoxShape* const shape = new btBoxShape(ToBullet(box.halfExtents));
    // The box is exact: its extents include no collision margin.
    shape->setMargin(0.0f);
    return shape;
}

bool IsIdentityRotation(const Quat& q)
{
    // The comparison is exact, with no tolerance. Bullet's local scaling is a factor per axis and
    // has no place for a rotated scale frame, so anything but the stored identity is turned down.
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f;
}

// Negative factors pass, since they mirror the mesh. A zero factor would flatten it, and an
// infinite or NaN factor would spread into the bounds and the Bullet shape.
bool IsUsableScale(const MeshScale& scale)
{
    return std::isfinite(scale.scale.x) && std::isfinite(scale.scale.y) && std::isfinite(scale.scale.z) &&
           scale.scale.x != 0.0f && scale.scale.y != 0.0f && scale.scale.z != 0.0f &&
           IsIdentityRotation(scale.rotation);
}

btCollisionShape* MakeConvexShape(const ConvexMeshGeometry& geometry)
{
    const ConvexMesh& mesh = *geometry.convexMesh;
    btConvexHullShape* const shape = new btConvexHullShape();
    // Passing false skips the local box recalculation for each point, which would make the loop
    // quadratic. The setLocalScaling call after the loop recalculates it once for the whole hull,
    // so it has to stay after the points are added.
    for (uint32_t vertex = 0; vertex < mesh.GetNbVertices(); ++vertex)
        shape->addPoint(ToBullet(mesh.GetVertices()[vertex]), false);
    shape->setLocalScaling(ToBullet(geometry.scale.scale));
    shape->setMargin(0.0f);
    return shape;
}

btCollisionShape* MakeTriangleShape(const TriangleMeshGeometry& geometry)
{
    // The scaled shape wraps the mesh's own tree and does not copy it, so shapes with different
    // scales can share one tree. The tree must therefore outlive the wrapper, which is why the
    // shape's record holds a reference on the mesh. With no tree the result is null, and Shape's
    // constructor then stops before making a collision object.
    TriangleMeshBvh* const bvh = geometry.triangleMesh->GetBvh();
    if (bvh == nullptr)
        return nullptr;
    return new btScaledBvhTriangleMeshShape(bvh->shape, ToBullet(geometry.scale.scale));
}

// The geometry is one the kit can build: a box, or a mesh geometry with its
// mesh and a scale without rotation and without zero axes.
bool IsSupportedGeometry(const Geometry& geometry)
{
    switch (geometry.GetType())
    {
    case kGeometryBox:
        return true;
    case kGeometrySphere:
        // Written as a greater-than test so that a NaN radius fails along with zero and negative
        // ones.
        return static_cast<const SphereGeometry&>(geometry).radius > 0.0f;
    case kGeometryCapsule:
    {
        const CapsuleGeometry& capsule = static_cast<const CapsuleGeometry&>(geometry);
        // A half height of zero is allowed: the capsule then has no cylindrical part and is a
        // sphere of the same radius.
        return capsule.radius > 0.0f && capsule.halfHeight >= 0.0f;
    }
    case kGeometryConvexMesh:
    {
        const ConvexMeshGeometry& convex = static_cast<const ConvexMeshGeometry&>(geometry);
        return convex.convexMesh != nullptr && IsUsableScale(convex.scale);
    }
    case kGeometryTriangleMesh:
    {
        const TriangleMeshGeometry& triangles = static_cast<const TriangleMeshGeometry&>(geometry);
        return triangles.triangleMesh != nullptr && IsUsableScale(triangles.scale);
    }
    default:
        return false;
    }
}

// Stores the geometry in the shape's record, taking a reference on its mesh
// and dropping the one on the mesh it replaces.
void StoreGeometry(ShapeImpl& impl, const Geometry& geometry)
{
    // The old mesh pointers are read before the type is overwritten, because the type tells which
    // member of the record is in use. They are released last: if the same mesh is stored again
    // with a new scale, its count goes from 1 to 2 and back to 1 and never touches zero.
    ConvexMesh* const oldConvex = impl.type == kGeometryConvexMesh ? impl.convex.convexMesh : nullptr;
    TriangleMesh* const oldTriangles = impl.type == kGeometryTriangleMesh ? impl.triangles.triangleMesh : nullptr;
    impl.type = geometry.GetType();
    if (impl.type == kGeometryBox)
        impl.box = static_cast<const BoxGeometry&>(geometry);
    else if (impl.type == kGeometrySphere)
        impl.sphere = static_cast<const SphereGeometry&>(geometry);
    else if (impl.type == kGeometryCapsule)
        impl.capsule = static_cast<const CapsuleGeometry&>(geometry);
    else if (impl.type == kGeometryConvexMesh)
    {
        impl.convex = static_cast<const ConvexMeshGeometry&>(geometry);
        impl.convex.convexMesh->AcquireReference();
    }
    else if (impl.type == kGeometryTriangleMesh)
    {
        impl.triangles = static_cast<const TriangleMeshGeometry&>(geometry);
        impl.triangles.triangleMesh->AcquireReference();
    }
    if (oldConvex != nullptr)
        oldConvex->Release();
    if (oldTriangles != nullptr)
        oldTriangles->Release();
}

btCollisionShape* MakeCollisionShape(const ShapeImpl& impl)
{
    if (impl.type == kGeometryConvexMesh)
        return MakeConvexShape(impl.convex);
    if (impl.type == kGeometryTriangleMesh)
        return MakeTriangleShape(impl.triangles);
    if (impl.type == kGeometrySphere)
        return new btSphereShape(impl.sphere.radius);
    // Bullet takes the full distance between the cap centres, and the kit stores half of it. A
    // radius of 0.5 and half height of 1 gives a height of 2 and an overall length of 3 along X.
    if (impl.type == kGeometryCapsule)
        return new btCapsuleShapeX(impl.capsule.radius, 2.0f * impl.capsule.halfHeight);
    return MakeBoxShape(impl.box);
}

// The axis-aligned world box of a box of half extents about a centre, both
// in the pose's space.
Bounds3 PlacedBox(const btVector3& centre, const btVector3& half, const Transform& pose, const float inflation)
{
    const btTransform world = ToBullet(pose);
    const btMatrix3x3& basis = world.getBasis();
    // Each world axis extent is the absolute rotated half extents summed.
    btVector3 extent;
    // A row of the basis holds the share of each local axis in one world axis. Half extents (1, 2,
    // 3) turned 90 degrees about Z give world extents (2, 1, 3). Inflation multiplies the extents
    // and leaves the centre alone, so 1.1 grows the box by a tenth about its own middle.
    for (int axis = 0; axis < 3; ++axis)
        extent[axis] = basis[axis].absolute().dot(half) * inflation;
    const btVector3 placed = world * centre;
    Bounds3 bounds;
    bounds.minimum = FromBullet(placed - extent);
    bounds.maximum = FromBullet(placed + extent);
    return bounds;
}

// A mesh's local bounds, scaled (a negative factor mirrors them), at the pose.
Bounds3 PlacedMeshBounds(const Bounds3& local, const MeshScale& scale, const Transform& pose, const float inflation)
{
    const btVector3 factors = ToBullet(scale.scale);
    const btVector3 low = ToBullet(local.minimum) * factors;
    const btVector3 high = ToBullet(local.maximum) * factors;
    // A negative factor swaps low and high, hence the absolute value. Local bounds from -1 to 3
    // with a factor of -2 give low 2 and high -6, so half is 4 and the centre is -2, which covers
    // -6 to 2.
    const btVector3 half = (high - low).absolute() * 0.5f;
    return PlacedBox((low + high) * 0.5f, half, pose, inflation);
}
} // namespace

Bounds3 GetWorldBounds(const Geometry& geometry, const Transform& pose, const float inflation)
{
    Bounds3 bounds;
    // The fallback is a box of no size at the pose's position, returned for a mesh geometry
    // without a mesh and for types not handled below.
    bounds.minimum = pose.p;
    bounds.maximum = pose.p;
    if (geometry.GetType() == kGeometryConvexMesh)
    {
        const ConvexMeshGeometry& convex = static_cast<const ConvexMeshGeometry&>(geometry);
        return convex.convexMesh != nullptr
                   ? PlacedMeshBounds(convex.convexMesh->GetLocalBounds(), convex.scale, pose, inflation)
                   : bounds;
    }
    if (geometry.GetType() == kGeometryTriangleMesh)
    {
        const TriangleMeshGeometry& triangles = static_cast<const TriangleMeshGeometry&>(geometry);
        return triangles.triangleMesh != nullptr
                   ? PlacedMeshBounds(triangles.triangleMesh->GetLocalBounds(), triangles.scale, pose, inflation)
                   : bounds;
    }
    if (geometry.GetType() == kGeometrySphere)
    {
        const float radius = static_cast<const SphereGeometry&>(geometry).radius;
        return PlacedBox(btVector3(0.0f, 0.0f, 0.0f), btVector3(radius, radius, radius), pose, inflation);
    }
    if (geometry.GetType() == kGeometryCapsule)
    {
        const CapsuleGeometry& capsule = static_cast<const CapsuleGeometry&>(geometry);
        return PlacedBox(btVector3(0.0f, 0.0f, 0.0f),
                         btVector3(capsule.halfHeight + capsule.radius, capsule.radius, capsule.radius), pose,
                         inflation);
    }
    if (geometry.GetType() != kGeometryBox)
        return bounds;
    const Vec3& half = static_cast<const BoxGeometry&>(geometry).halfExtents;
    return PlacedBox(btVector3(0.0f, 0.0f, 0.0f), ToBullet(half), pose, inflation);
}

uint32_t FilterAttributesOf(const Shape& shape)
{
    // A shape with no actor is classed as static. The kinematic bit is added just for dynamic
    // actors, and the trigger bit is independent of both.
    uint32_t attributes = shape.GetActor() != nullptr && shape.GetActor()->GetConcreteType() == kConcreteRigidDynamic
                              ? kFilterObjectRigidDynamic
                              : kFilterObjectRigidStatic;
    if (attributes == kFilterObjectRigidDynamic &&
        (static_cast<const RigidDynamic*>(shape.GetActor())->GetRigidBodyFlags() & kRigidBodyKinematic) != 0)
        attributes |= kFilterObjectKinematic;
    if ((shape.GetFlags() & kShapeTrigger) != 0)
        attributes |= kFilterObjectTrigger;
    return attributes;
}

// --- Shapes.

Shape::Shape(RigidActor& actor, const Geometry& geometry, Material* material, const uint8_t flags)
    : m_Actor(&actor), m_Impl(KitNew<ShapeImpl>("ShapeImpl")), m_Serial(gNextShapeSerial.fetch_add(1)), m_Flags(flags),
      m_Material(material)
{
    // The constructor cannot return an error, so a failed step leaves m_Impl or its object null.
    // CreateShape tests both and deletes the incomplete shape.
    if (m_Impl == nullptr)
        return;
    StoreGeometry(*m_Impl, geometry);
    m_Impl->collisionShape = MakeCollisionShape(*m_Impl);
    if (m_Impl->collisionShape == nullptr)
        return;
    m_Impl->object = new btCollisionObject();
    m_Impl->object->setCollisionShape(m_Impl->collisionShape);
    // Lets code that gets this object back from a Bullet query find the Shape it belongs to.
    m_Impl->object->setUserPointer(this);
    m_Impl->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    m_Impl->object->setWorldTransform(ToBullet(Multiply(actor.GetGlobalPose(), m_LocalPose)));
}

Shape::~Shape()
{
    if (m_Impl == nullptr)
        return;
    // The object points at the collision shape without owning it, so both are deleted here, the
    // object first. The mesh reference goes after the collision shape, which for triangle meshes
    // still refers to the mesh's tree.
    delete m_Impl->object;
    delete m_Impl->collisionShape;
    // Storing a plain box is how the mesh reference is dropped: StoreGeometry releases whichever
    // mesh the record held and takes no new one.
    StoreGeometry(*m_Impl, BoxGeometry());
    KitDelete(m_Impl);
}

void DestroyShape(Shape* shape)
{
    KitDelete(shape);
}

GeometryType Shape::GetGeometryType() const
{
    return m_Impl->type;
}

// When the type does not match, the caller's geometry is left untouched. The capsule, box and mesh
// getters follow the same rule.
bool Shape::GetSphereGeometry(SphereGeometry& geometry) const
{
    if (GetGeometryType() != kGeometrySphere)
        return false;
    geometry = m_Impl->sphere;
    return true;
}

bool Shape::GetCapsuleGeometry(CapsuleGeometry& geometry) const
{
    if (GetGeometryType() != kGeometryCapsule)
        return false;
    geometry = m_Impl->capsule;
    return true;
}

// The reference points into the shape's own record. A later SetGeometry overwrites it in place,
// and it dies with the shape, so copy the value if it has to last.
const Geometry& Shape::GetGeometry() const
{
    if (m_Impl->type == kGeometrySphere)
        return m_Impl->sphere;
    if (m_Impl->type == kGeometryCapsule)
        return m_Impl->capsule;
    if (m_Impl->type == kGeometryConvexMesh)
        return m_Impl->convex;
    if (m_Impl->type == kGeometryTriangleMesh)
        return m_Impl->triangles;
    return m_Impl->box;
}

bool Shape::GetConvexMeshGeometry(ConvexMeshGeometry& geometry) const
{
    if (GetGeometryType() != kGeometryConvexMesh)
        return false;
    geometry = m_Impl->convex;
    return true;
}

bool Shape::GetTriangleMeshGeometry(TriangleMeshGeometry& geometry) const
{
    if (GetGeometryType() != kGeometryTriangleMesh)
        return false;
    geometry = m_Impl->triangles;
    return true;
}

void Shape::SetGeometry(const Geometry& geometry)
{
    // The kind of geometry is fixed at creation: a box can take new extents but cannot become a
    // sphere. A refused geometry leaves the record and the Bullet shape as they were.
    if (geometry.GetType() != m_Impl->type || !IsSupportedGeometry(geometry))
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "Shape::SetGeometry: the geometry is not valid for this shape.");
        return;
    }
    StoreGeometry(*m_Impl, geometry);
    btCollisionShape* const replaced = MakeCollisionShape(*m_Impl);
    if (replaced == nullptr)
        return;
    btCollisionShape* const old = m_Impl->collisionShape;
    m_Impl->collisionShape = replaced;
    m_Impl->object->setCollisionShape(replaced);
    if (m_Actor != nullptr && m_Actor->GetConcreteType() == kConcreteRigidDynamic)
        static_cast<RigidDynamic*>(m_Actor)->RebuildBody();
    // The old shape is deleted once the object points at the replacement and a dynamic actor's
    // body has been rebuilt, so the object is not left holding a freed pointer.
    delete old;
    if (m_Actor != nullptr && m_Actor->GetScene() != nullptr)
        m_Actor->GetScene()->ShapeMoved(*this);
}

bool Shape::GetBoxGeometry(BoxGeometry& geometry) const
{
    if (GetGeometryType() != kGeometryBox)
        return false;
    geometry = m_Impl->box;
    return true;
}

void Shape::SetFlags(const uint8_t flags)
{
    if ((flags & kShapeTrigger) != 0 && (flags & kShapeSimulation) != 0)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter,
                           "Shape::SetFlags: a shape cannot be a trigger and a simulation shape at once.");
        return;
    }
    // XOR leaves the bits that differ, so the body is rebuilt when the simulation bit flips and
    // not when other flags change. The new flags are stored before the rebuild, so a read of them
    // during it gets the new value.
    const bool simulationChanged = ((m_Flags ^ flags) & kShapeSimulation) != 0;
    m_Flags = flags;
    if (simulationChanged && m_Actor != nullptr && m_Actor->GetConcreteType() == kConcreteRigidDynamic)
        static_cast<RigidDynamic*>(m_Actor)->RebuildBody();
    // The current flags are read and a single bit is changed, which keeps the static flag set by
    // the constructor. No contact response means overlaps are still detected but nothing is pushed
    // apart.
    int collisionFlags = m_Impl->object->getCollisionFlags();
    if ((flags & kShapeTrigger) != 0)
        collisionFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else
        collisionFlags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    m_Impl->object->setCollisionFlags(collisionFlags);
}

void Shape::SetLocalPose(const Transform& pose)
{
    m_LocalPose = pose;
    if (m_Actor != nullptr && m_Actor->GetConcreteType() == kConcreteRigidDynamic)
        static_cast<RigidDynamic*>(m_Actor)->RebuildBody();
    if (m_Actor != nullptr)
    {
        // The local pose is applied first, then the actor's. Without rotation, an actor at x = 10
        // and a local offset of 2 put the object at x = 12.
        m_Impl->object->setWorldTransform(ToBullet(Multiply(m_Actor->GetGlobalPose(), m_LocalPose)));
        if (m_Actor->GetScene() != nullptr)
            m_Actor->GetScene()->ShapeMoved(*this);
    }
}

// A shape has at most one material, so the result is 0 or 1. With a capacity of 0 the buffer is
// not touched and may be null.
uint32_t Shape::GetMaterials(Material** buffer, const uint32_t capacity) const
{
    if (capacity == 0 || m_Material == nullptr)
        return 0;
    buffer[0] = m_Material;
    return 1;
}

void Shape::SetMaterials(Material* const* materials, const uint32_t count)
{
    if (count == 0 || materials == nullptr || materials[0] == nullptr)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "Shape::SetMaterials: a shape needs one material.");
        return;
    }
    // Entries after the first are ignored.
    m_Material = materials[0];
}

// --- Actors.

RigidActor::RigidActor(Physics& physics, const ConcreteType type, const Transform& pose)
    : Actor(type), m_Physics(physics), m_GlobalPose(pose)
{
    ++m_Physics.m_ActorCount;
}

RigidActor::~RigidActor()
{
    // An actor can be destroyed after its Physics object is gone. The address is checked before
    // the counter is touched, and the test above zero keeps the unsigned count from wrapping.
    if (IsLivePhysics(&m_Physics) && m_Physics.m_ActorCount > 0)
        --m_Physics.m_ActorCount;
}

bool Physics::CheckNewActorPose(const Transform& pose, const char* caller)
{
    const float length = pose.q.x * pose.q.x + pose.q.y * pose.q.y + pose.q.z * pose.q.z + pose.q.w * pose.q.w;
    // The sum is the squared length, so no square root is needed: w = 1.0004 alone gives about
    // 1.0008 and passes, while 1.001 gives about 1.002 and fails. The negated less-than also
    // catches NaN, for which any ordered comparison is false.
    if (!(std::fabs(length - 1.0f) < 1e-3f) || !std::isfinite(pose.p.x) || !std::isfinite(pose.p.y) ||
        !std::isfinite(pose.p.z))
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, (std::string(caller) + ": pose is not valid.").c_str());
        return false;
    }
    // A maximum of 0 means no limit. The count goes up in RigidActor's constructor, so here it
    // does not yet include the new actor: with a limit of 2, the third is refused.
    if (m_MaxActors != 0 && m_ActorCount >= m_MaxActors)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidOperation, (std::string(caller) + ": the actor limit is reached.").c_str());
        return false;
    }
    return true;
}

RigidStatic* Physics::CreateRigidStatic(const Transform& pose)
{
    if (!CheckNewActorPose(pose, "Physics::CreateRigidStatic"))
        return nullptr;
    return KitNew<RigidStatic>("RigidStatic", *this, pose);
}

void RigidActor::Release()
{
    // Kept in a local so the loop below still knows the scene, whatever RemoveActor does to
    // m_Scene.
    Scene* const scene = m_Scene;
    if (scene != nullptr)
        scene->RemoveActor(*this);
    for (uint32_t index = 0; index < m_ShapeCount; ++index)
    {
        // The back pointer is cleared first, because a shape handed to the scene for deferred
        // release can outlive this actor.
        m_Shapes[index]->m_Actor = nullptr;
        if (scene != nullptr)
            scene->DeferShapeRelease(*m_Shapes[index]);
        else
            DestroyShape(m_Shapes[index]);
    }
    KitFree(m_Shapes);
    m_Shapes = nullptr;
    m_ShapeCount = 0;
    // The actor deletes itself, so the caller's pointer is invalid after this call and no member
    // may be touched past this line.
    KitDelete(this);
}

Shape* RigidActor::CreateShape(const Geometry& geometry, Material& material, const uint8_t flags)
{
    if ((flags & kShapeTrigger) != 0 && (flags & kShapeSimulation) != 0)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter,
                           "RigidActor::CreateShape: a shape cannot be a trigger and a simulation shape at once.");
        return nullptr;
    }
    if (!IsSupportedGeometry(geometry))
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "RigidActor::CreateShape: geometry type is not supported.");
        return nullptr;
    }
    // Room is made before the shape exists, so adding it later cannot fail. Capacity runs 1, 2, 4,
    // 8, and the old array is freed after the new one is filled, so a failed allocation leaves the
    // list intact.
    if (m_ShapeCount == m_ShapeCapacity)
    {
        const uint32_t capacity = m_ShapeCapacity == 0 ? 1 : m_ShapeCapacity * 2;
        Shape** const grown = static_cast<Shape**>(KitAllocate(capacity * sizeof(Shape*), "ActorShapes"));
        if (grown == nullptr)
            return nullptr;
        if (m_ShapeCount > 0)
            std::memcpy(grown, m_Shapes, m_ShapeCount * sizeof(Shape*));
        KitFree(m_Shapes);
        m_Shapes = grown;
        m_ShapeCapacity = capacity;
    }
    Shape* const shape = KitNew<Shape>("Shape", *this, geometry, &material, flags);
    if (shape == nullptr || shape->m_Impl == nullptr || shape->m_Impl->object == nullptr)
    {
        KitDelete(shape);
        return nullptr;
    }
    // The constructor has already stored these flags, so no change is seen and no rebuild starts
    // here. The call is needed to put the trigger setting on the collision object.
    shape->SetFlags(flags);
    // The shape joins the list before the scene is told and the body is rebuilt, so both find it
    // among the actor's shapes.
    m_Shapes[m_ShapeCount++] = shape;
    if (m_Scene != nullptr)
        m_Scene->ShapeAdded(*shape);
    if (m_ConcreteType == kConcreteRigidDynamic)
        static_cast<RigidDynamic*>(this)->RebuildBody();
    return shape;
}

void RigidActor::DetachShape(Shape& shape, bool)
{
    for (uint32_t index = 0; index < m_ShapeCount; ++index)
    {
        if (m_Shapes[index] != &shape)
            continue;
        // Closes the gap and keeps the order of the rest. Removing index 1 of 4 moves two pointers
        // down. The ranges overlap, so memcpy would not do.
        std::memmove(m_Shapes + index, m_Shapes + index + 1, (m_ShapeCount - index - 1) * sizeof(Shape*));
        --m_ShapeCount;
        shape.m_Actor = nullptr;
        if (m_Scene != nullptr)
        {
            m_Scene->ShapeRemoved(shape);
            // In a scene the shape is removed first and its destruction is left to the scene.
            // Outside one it is destroyed at once, and the caller's reference is dead on return.
            m_Scene->DeferShapeRelease(shape);
        }
        else
        {
            DestroyShape(&shape);
        }
        if (m_ConcreteType == kConcreteRigidDynamic)
            static_cast<RigidDynamic*>(this)->RebuildBody();
        return;
    }
    PHYSICS_KIT_REPORT(kErrorInvalidParameter, "RigidActor::DetachShape: shape is not attached to this actor.");
}

// Start allows reading in pages: with 5 shapes, a capacity of 2 and start 4, one pointer is
// written. A start at or past the end gives 0.
uint32_t RigidActor::GetShapes(Shape** buffer, const uint32_t capacity, const uint32_t start) const
{
    uint32_t written = 0;
    for (uint32_t index = start; index < m_ShapeCount && written < capacity; ++index)
        buffer[written++] = m_Shapes[index];
    return written;
}

void RigidActor::SetGlobalPose(const Transform& pose, const bool autowake)
{
    // The pose is stored first because UpdateShapePoses works from m_GlobalPose. Waking is limited
    // to dynamic actors that are in a scene.
    m_GlobalPose = pose;
    if (m_ConcreteType == kConcreteRigidDynamic)
    {
        RigidDynamic& dynamic = *static_cast<RigidDynamic*>(this);
        dynamic.PlaceBody();
        if (autowake && m_Scene != nullptr)
            dynamic.WakeUp();
    }
    UpdateShapePoses();
}

void RigidActor::UpdateShapePoses()
{
    for (uint32_t index = 0; index < m_ShapeCount; ++index)
    {
        Shape& shape = *m_Shapes[index];
        // Shape objects do not follow the actor by themselves, so each transform is recomputed
        // here. The scene is told after the transform is set, so it sees the new place.
        shape.m_Impl->object->setWorldTransform(ToBullet(Multiply(m_GlobalPose, shape.GetLocalPose())));
        if (m_Scene != nullptr)
            m_Scene->ShapeMoved(shape);
    }
}
} // namespace PhysicsKit
