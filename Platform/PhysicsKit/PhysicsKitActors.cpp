#include <cmath>
#include <cstring>

#include "Platform/PhysicsKit/PhysicsKitInternal.h"

namespace PhysicsKit
{
namespace
{
std::atomic<uint64_t> gNextShapeSerial{1};

btCollisionShape* MakeCollisionShape(const BoxGeometry& box)
{
    btBoxShape* const shape = new btBoxShape(ToBullet(box.halfExtents));
    // The box is exact: its extents include no collision margin.
    shape->setMargin(0.0f);
    return shape;
}
} // namespace

Bounds3 GetWorldBounds(const Geometry& geometry, const Transform& pose, const float inflation)
{
    Bounds3 bounds;
    bounds.minimum = pose.p;
    bounds.maximum = pose.p;
    if (geometry.GetType() != kGeometryBox)
        return bounds;
    const Vec3& half = static_cast<const BoxGeometry&>(geometry).halfExtents;
    const btMatrix3x3 basis(btQuaternion(pose.q.x, pose.q.y, pose.q.z, pose.q.w));
    const btVector3 halfVector = ToBullet(half);
    // Each world axis extent is the absolute rotated half extents summed.
    btVector3 extent;
    for (int axis = 0; axis < 3; ++axis)
        extent[axis] = basis[axis].absolute().dot(halfVector) * inflation;
    bounds.minimum = FromBullet(ToBullet(pose.p) - extent);
    bounds.maximum = FromBullet(ToBullet(pose.p) + extent);
    return bounds;
}

uint32_t FilterAttributesOf(const Shape& shape)
{
    uint32_t attributes = shape.GetActor() != nullptr && shape.GetActor()->GetConcreteType() == kConcreteRigidDynamic
                              ? kFilterObjectRigidDynamic
                              : kFilterObjectRigidStatic;
    if ((shape.GetFlags() & kShapeTrigger) != 0)
        attributes |= kFilterObjectTrigger;
    return attributes;
}

// --- Shapes.

Shape::Shape(RigidActor& actor, const Geometry& geometry, Material* material, const uint8_t flags)
    : m_Actor(&actor), m_Impl(KitNew<ShapeImpl>("ShapeImpl")), m_Serial(gNextShapeSerial.fetch_add(1)), m_Flags(flags),
      m_Material(material)
{
    if (m_Impl == nullptr)
        return;
    if (geometry.GetType() == kGeometryBox)
        m_Impl->box = static_cast<const BoxGeometry&>(geometry);
    m_Impl->collisionShape = MakeCollisionShape(m_Impl->box);
    m_Impl->object = new btCollisionObject();
    m_Impl->object->setCollisionShape(m_Impl->collisionShape);
    m_Impl->object->setUserPointer(this);
    m_Impl->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    m_Impl->object->setWorldTransform(ToBullet(Multiply(actor.GetGlobalPose(), m_LocalPose)));
}

Shape::~Shape()
{
    if (m_Impl == nullptr)
        return;
    delete m_Impl->object;
    delete m_Impl->collisionShape;
    KitDelete(m_Impl);
}

void DestroyShape(Shape* shape)
{
    KitDelete(shape);
}

GeometryType Shape::GetGeometryType() const
{
    return m_Impl->box.GetType();
}

const Geometry& Shape::GetGeometry() const
{
    return m_Impl->box;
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
    m_Flags = flags;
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
    if (m_Actor != nullptr)
    {
        m_Impl->object->setWorldTransform(ToBullet(Multiply(m_Actor->GetGlobalPose(), m_LocalPose)));
        if (m_Actor->GetScene() != nullptr)
            m_Actor->GetScene()->ShapeMoved(*this);
    }
}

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
    --m_Physics.m_ActorCount;
}

RigidStatic* Physics::CreateRigidStatic(const Transform& pose)
{
    const float length = pose.q.x * pose.q.x + pose.q.y * pose.q.y + pose.q.z * pose.q.z + pose.q.w * pose.q.w;
    if (!(std::fabs(length - 1.0f) < 1e-3f) || !std::isfinite(pose.p.x) || !std::isfinite(pose.p.y) ||
        !std::isfinite(pose.p.z))
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "Physics::CreateRigidStatic: pose is not valid.");
        return nullptr;
    }
    if (m_MaxActors != 0 && m_ActorCount >= m_MaxActors)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidOperation, "Physics::CreateRigidStatic: the actor limit is reached.");
        return nullptr;
    }
    return KitNew<RigidStatic>("RigidStatic", *this, pose);
}

void RigidActor::Release()
{
    Scene* const scene = m_Scene;
    if (scene != nullptr)
        scene->RemoveActor(*this);
    for (uint32_t index = 0; index < m_ShapeCount; ++index)
    {
        m_Shapes[index]->m_Actor = nullptr;
        if (scene != nullptr)
            scene->DeferShapeRelease(*m_Shapes[index]);
        else
            DestroyShape(m_Shapes[index]);
    }
    KitFree(m_Shapes);
    m_Shapes = nullptr;
    m_ShapeCount = 0;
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
    if (geometry.GetType() != kGeometryBox)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "RigidActor::CreateShape: geometry type is not supported.");
        return nullptr;
    }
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
    shape->SetFlags(flags);
    m_Shapes[m_ShapeCount++] = shape;
    if (m_Scene != nullptr)
        m_Scene->ShapeAdded(*shape);
    return shape;
}

void RigidActor::DetachShape(Shape& shape, bool)
{
    for (uint32_t index = 0; index < m_ShapeCount; ++index)
    {
        if (m_Shapes[index] != &shape)
            continue;
        std::memmove(m_Shapes + index, m_Shapes + index + 1, (m_ShapeCount - index - 1) * sizeof(Shape*));
        --m_ShapeCount;
        shape.m_Actor = nullptr;
        if (m_Scene != nullptr)
        {
            m_Scene->ShapeRemoved(shape);
            m_Scene->DeferShapeRelease(shape);
        }
        else
        {
            DestroyShape(&shape);
        }
        return;
    }
    PHYSICS_KIT_REPORT(kErrorInvalidParameter, "RigidActor::DetachShape: shape is not attached to this actor.");
}

uint32_t RigidActor::GetShapes(Shape** buffer, const uint32_t capacity, const uint32_t start) const
{
    uint32_t written = 0;
    for (uint32_t index = start; index < m_ShapeCount && written < capacity; ++index)
        buffer[written++] = m_Shapes[index];
    return written;
}

void RigidActor::SetGlobalPose(const Transform& pose, bool)
{
    m_GlobalPose = pose;
    UpdateShapePoses();
}

void RigidActor::UpdateShapePoses()
{
    for (uint32_t index = 0; index < m_ShapeCount; ++index)
        m_Shapes[index]->SetLocalPose(m_Shapes[index]->GetLocalPose());
}
} // namespace PhysicsKit
