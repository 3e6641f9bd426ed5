#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <condition_variable>
#include <mutex>
#include <new>
#include <utility>

#include "Platform/PhysicsKit/PhysicsKit.h"

// Reports through the foundation with the kit's file and line.
#define PHYSICS_KIT_REPORT(code, message) ::PhysicsKit::ReportToFoundation((code), __FILE__, __LINE__, (message))

namespace PhysicsKit
{
void ReportToFoundation(ErrorCode code, const char* file, int line, const char* message);

// Kit objects live in storage of the foundation's allocator.
void* KitAllocate(size_t size, const char* typeName);
void KitFree(void* pointer);

template <class T, class... Arguments>
T* KitNew(const char* typeName, Arguments&&... arguments)
{
    void* const storage = KitAllocate(sizeof(T), typeName);
    return storage != nullptr ? new (storage) T(std::forward<Arguments>(arguments)...) : nullptr;
}

template <class T>
void KitDelete(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    KitFree(object);
}

inline btVector3 ToBullet(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

inline Vec3 FromBullet(const btVector3& v)
{
    return Vec3{static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}

inline btTransform ToBullet(const Transform& t)
{
    return btTransform(btQuaternion(t.q.x, t.q.y, t.q.z, t.q.w), ToBullet(t.p));
}

// The Bullet side of a shape: its collision shape and its collision object
// (one object per shape, at actor pose times local pose).
struct ShapeImpl
{
    btCollisionShape* collisionShape = nullptr;
    btCollisionObject* object = nullptr;
    GeometryType type = kGeometryBox;
    BoxGeometry box;
    SphereGeometry sphere;
    CapsuleGeometry capsule;
    ConvexMeshGeometry convex;
    TriangleMeshGeometry triangles;
    bool inWorld = false;
};

// A cooked triangle mesh's Bullet side, shared by every shape made from it.
struct TriangleMeshBvh
{
    btTriangleIndexVertexArray* triangles = nullptr;
    btBvhTriangleMeshShape* shape = nullptr;
};

// Pair state kept in a broadphase pair's spare word once the filter shader
// has seen the pair.
constexpr int kPairStateFiltered = 0x10000;
constexpr int kPairStateSuppressed = 0x20000;
constexpr int kPairStateFlagsMask = 0xFFFF;

// A pair of touching shapes, its two shapes in the order the kit reports them.
struct TouchRecord
{
    Shape* shapes[2];
    uint64_t serials[2];
    uint16_t pairFlags;
    bool trigger;
    int firstPoint;
    int pointCount;
};

struct PendingContact
{
    ContactPairHeader header;
    ContactPair pair;
    int firstPoint;
};

class StepTask final : public LightCpuTask
{
public:
    explicit StepTask(Scene& scene) : m_Scene(scene) {}
    void Run() override;
    const char* GetName() const override { return "Physics Kit Step"; }
    void Release() override;

private:
    Scene& m_Scene;
};

struct SceneImpl
{
    explicit SceneImpl(Scene& scene);
    ~SceneImpl();

    btDefaultCollisionConfiguration* configuration = nullptr;
    btCollisionDispatcher* dispatcher = nullptr;
    btDbvtBroadphase* broadphase = nullptr;
    btSequentialImpulseConstraintSolver* solver = nullptr;
    btDiscreteDynamicsWorld* world = nullptr;
    StepTask stepTask;
    std::mutex stepMutex;
    std::condition_variable stepFinished;

    btAlignedObjectArray<Actor*> actorsInScene;

    // The touching pairs after the last step, sorted by key.
    btAlignedObjectArray<TouchRecord> touching;
    btAlignedObjectArray<ContactPoint> touchingPoints;

    // What the next fetch reports: the step's own events, then the injected ones.
    btAlignedObjectArray<TriggerPair> triggers;
    btAlignedObjectArray<PendingContact> contacts;
    btAlignedObjectArray<ContactPoint> contactPoints;
    btAlignedObjectArray<TriggerPair> injectedTriggers;
    btAlignedObjectArray<PendingContact> injectedContacts;
    btAlignedObjectArray<ContactPoint> injectedPoints;

    // Shapes released while a report may still name them: freed after the
    // next fetch, so no new shape takes their address before it.
    btAlignedObjectArray<Shape*> releasedShapes;

    std::atomic<uint64_t> filteredPairs{0};
    void* constantBlock = nullptr;
    uint32_t constantBlockSize = 0;
};

// A dynamic actor's Bullet body: a compound of its simulation shapes, placed
// at the centre of mass. Its user pointer stays null (queries and the filter
// reach the shapes themselves).
class KitRigidBody final : public btRigidBody
{
public:
    KitRigidBody(RigidDynamic& actor, const btRigidBody::btRigidBodyConstructionInfo& info)
        : btRigidBody(info), actor(actor)
    {
    }
    RigidDynamic& actor;
};

struct RigidDynamicImpl
{
    KitRigidBody* body = nullptr;
    btCompoundShape* compound = nullptr;
    // The shape of each compound child, in child order.
    btAlignedObjectArray<Shape*> children;
    bool inWorld = false;
};

// Broadphase groups: a dynamic actor's shapes stay in the world for queries
// only and pair with nothing; its body does the colliding.
constexpr int kQueryOnlyGroup = 0x40;

// The body of a collision object that is a dynamic actor's, or null.
inline KitRigidBody* KitBodyOf(const btCollisionObject* object)
{
    return object->getInternalType() == btCollisionObject::CO_RIGID_BODY && object->getUserPointer() == nullptr
               ? static_cast<KitRigidBody*>(const_cast<btCollisionObject*>(object))
               : nullptr;
}

// The shape an object stands for: its own, or for a body the child's (the
// first child when the index is out of range).
Shape* ShapeOfObject(const btCollisionObject* object, int childIndex);

// False once the SDK object was released (its actors may still be ended).
bool IsLivePhysics(const Physics* physics);

uint32_t FilterAttributesOf(const Shape& shape);
// Frees the shape's Bullet objects and the shape.
void DestroyShape(Shape* shape);
} // namespace PhysicsKit
