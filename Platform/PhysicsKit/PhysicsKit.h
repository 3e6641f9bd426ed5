#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The 3D physics kit: foundation, SDK object, cooking library, scenes with a
// simulation filter shader, a CPU dispatcher and a simulation event callback,
// static actors with shapes (flags, two filter records, user data, local pose,
// materials, offsets), materials, and the simulate / fetch-results step. The
// collision work is Bullet's; the kit keeps the object model its callers use.
//
// Memory: every allocation of the kit and of Bullet goes through the
// allocator callback given to the foundation (16-byte aligned blocks).
//
// Threads: objects are created, changed and released on one thread (the
// owner's main thread) while no step is in flight. A step runs as kit tasks
// submitted through the scene's CPU dispatcher; the filter shader is called
// from those tasks, once for each new pair of shapes, and its pair flags
// choose the pair's events. The event callback is called from FetchResults on
// the calling thread.
namespace PhysicsKit
{
class Foundation;
class Physics;
class StepTask;
class Cooking;
class Scene;
class Actor;
class RigidActor;
class RigidStatic;
class RigidDynamic;
class Shape;
class Material;
class TaskManager;
class BaseTask;

constexpr uint32_t kVersion = 0x03030100;

struct Vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// A unit quaternion (x, y, z, w).
struct Quat
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;
};

// A rigid pose: rotation, then position.
struct Transform
{
    Quat q;
    Vec3 p;
};

// a * b: the pose b, given in a's frame, in a's parent frame.
Transform Multiply(const Transform& a, const Transform& b);

struct Bounds3
{
    Vec3 minimum;
    Vec3 maximum;
};

// Four words the filter shader reads; the kit gives them no meaning.
struct FilterData
{
    uint32_t word0 = 0;
    uint32_t word1 = 0;
    uint32_t word2 = 0;
    uint32_t word3 = 0;
};

struct TolerancesScale
{
    float length = 1.0f;
    float mass = 1000.0f;
    float speed = 10.0f;
};

// --- Callbacks the owner supplies.

enum ErrorCode : int32_t
{
    kErrorNone = 0,
    kErrorDebugInfo = 1,
    kErrorDebugWarning = 2,
    kErrorInvalidParameter = 4,
    kErrorInvalidOperation = 8,
    kErrorOutOfMemory = 16,
    kErrorInternal = 32,
    kErrorAbort = 64,
    kErrorPerfWarning = 128,
    kErrorMaskAll = -1,
};

class ErrorCallback
{
public:
    virtual ~ErrorCallback() = default;
    // file and line name the kit's source that reports.
    virtual void ReportError(ErrorCode code, const char* message, const char* file, int line) = 0;
};

class AllocatorCallback
{
public:
    virtual ~AllocatorCallback() = default;
    // Must return 16-byte aligned storage.
    virtual void* Allocate(size_t size, const char* typeName, const char* file, int line) = 0;
    virtual void Deallocate(void* pointer) = 0;
};

// A unit of kit work. Run executes it; Release ends it (for a light task:
// drops the reference it holds on its continuation).
class BaseTask
{
public:
    virtual ~BaseTask() = default;
    virtual void Run() = 0;
    virtual const char* GetName() const = 0;
    virtual void Release() = 0;

    TaskManager* GetTaskManager() const { return m_TaskManager; }

protected:
    TaskManager* m_TaskManager = nullptr;
};

// A task with a reference count: it is submitted when the count falls to 0,
// and its release drops a reference of its continuation.
class LightCpuTask : public BaseTask
{
public:
    ~LightCpuTask() override;

    // Sets the task manager, takes a reference on the continuation (when
    // given) and sets the own count to 1.
    void SetContinuation(TaskManager& taskManager, BaseTask* continuation);
    void SetTaskManager(TaskManager* taskManager) { m_TaskManager = taskManager; }
    void AddReference();
    // The last reference submits the task through its task manager.
    void RemoveReference();
    int32_t GetReference() const;
    void Release() override;
    BaseTask* GetContinuation() const { return m_Continuation.load(); }

protected:
    // Atomic: a finished task's release may still read it while its owner
    // prepares the task for the next step.
    std::atomic<BaseTask*> m_Continuation{nullptr};
    std::atomic<int32_t> m_RefCount{0};
};

class CpuDispatcher
{
public:
    virtual ~CpuDispatcher() = default;
    // Called from any thread; must not run the task inline.
    virtual void SubmitTask(BaseTask& task) = 0;
    virtual uint32_t GetWorkerCount() const = 0;
};

// Hands a scene's tasks to its dispatcher.
class TaskManager
{
public:
    explicit TaskManager(CpuDispatcher* dispatcher) : m_Dispatcher(dispatcher) {}
    void SubmitTask(BaseTask& task);
    CpuDispatcher* GetDispatcher() const { return m_Dispatcher; }

private:
    CpuDispatcher* m_Dispatcher;
};

// --- Geometry.

enum GeometryType : int32_t
{
    kGeometrySphere = 0,
    kGeometryPlane = 1,
    kGeometryCapsule = 2,
    kGeometryBox = 3,
    kGeometryConvexMesh = 4,
    kGeometryTriangleMesh = 5,
    kGeometryHeightField = 6,
};

class Geometry
{
public:
    GeometryType GetType() const { return m_Type; }

protected:
    explicit Geometry(const GeometryType type) : m_Type(type) {}
    GeometryType m_Type;
};

class BoxGeometry : public Geometry
{
public:
    BoxGeometry() : Geometry(kGeometryBox) {}
    explicit BoxGeometry(const Vec3& halfExtentsValue) : Geometry(kGeometryBox), halfExtents(halfExtentsValue) {}
    Vec3 halfExtents;
};

class SphereGeometry : public Geometry
{
public:
    SphereGeometry() : Geometry(kGeometrySphere) {}
    explicit SphereGeometry(const float radiusValue) : Geometry(kGeometrySphere), radius(radiusValue) {}
    float radius = 0.0f;
};

// A capsule along the shape's x axis: two half spheres of the radius at
// +-halfHeight.
class CapsuleGeometry : public Geometry
{
public:
    CapsuleGeometry() : Geometry(kGeometryCapsule) {}
    CapsuleGeometry(const float radiusValue, const float halfHeightValue)
        : Geometry(kGeometryCapsule), radius(radiusValue), halfHeight(halfHeightValue)
    {
    }
    float radius = 0.0f;
    float halfHeight = 0.0f;
};

class TriangleMesh;
class ConvexMesh;

// A mesh geometry's scale, applied along the axes of its rotation.
struct MeshScale
{
    Vec3 scale{1.0f, 1.0f, 1.0f};
    Quat rotation{0.0f, 0.0f, 0.0f, 1.0f};
};

// The mesh is not owned: the shape made from the geometry keeps it alive.
class ConvexMeshGeometry : public Geometry
{
public:
    ConvexMeshGeometry() : Geometry(kGeometryConvexMesh) {}
    ConvexMeshGeometry(ConvexMesh* mesh, const MeshScale& scaleValue)
        : Geometry(kGeometryConvexMesh), scale(scaleValue), convexMesh(mesh)
    {
    }
    MeshScale scale;
    ConvexMesh* convexMesh = nullptr;
};

class TriangleMeshGeometry : public Geometry
{
public:
    TriangleMeshGeometry() : Geometry(kGeometryTriangleMesh) {}
    TriangleMeshGeometry(TriangleMesh* mesh, const MeshScale& scaleValue)
        : Geometry(kGeometryTriangleMesh), scale(scaleValue), triangleMesh(mesh)
    {
    }
    MeshScale scale;
    uint8_t meshFlags = 0;
    TriangleMesh* triangleMesh = nullptr;
};

// The axis-aligned bounds of a geometry at a pose, grown by inflation times
// its size beyond the exact box (1 = exact).
Bounds3 GetWorldBounds(const Geometry& geometry, const Transform& pose, float inflation);

// --- Materials.

enum CombineMode : int32_t
{
    kCombineAverage = 0,
    kCombineMin = 1,
    kCombineMultiply = 2,
    kCombineMax = 3,
};

enum MaterialFlag : uint16_t
{
    kMaterialDisableFriction = 1,
    kMaterialDisableStrongFriction = 2,
};

class Material
{
public:
    void Release();
    void SetDynamicFriction(float value) { m_DynamicFriction = value; }
    float GetDynamicFriction() const { return m_DynamicFriction; }
    void SetStaticFriction(float value) { m_StaticFriction = value; }
    float GetStaticFriction() const { return m_StaticFriction; }
    void SetRestitution(float value) { m_Restitution = value; }
    float GetRestitution() const { return m_Restitution; }
    void SetFrictionCombineMode(CombineMode mode) { m_FrictionCombine = mode; }
    CombineMode GetFrictionCombineMode() const { return m_FrictionCombine; }
    void SetRestitutionCombineMode(CombineMode mode) { m_RestitutionCombine = mode; }
    CombineMode GetRestitutionCombineMode() const { return m_RestitutionCombine; }
    void SetFlags(uint16_t flags) { m_Flags = flags; }
    uint16_t GetFlags() const { return m_Flags; }

    // Kit use: made by Physics::CreateMaterial, ended by Release.
    Material(Physics& physics, float staticFriction, float dynamicFriction, float restitution);
    ~Material() = default;

private:
    Physics& m_Physics;
    float m_DynamicFriction;
    float m_StaticFriction;
    float m_Restitution;
    CombineMode m_FrictionCombine = kCombineAverage;
    CombineMode m_RestitutionCombine = kCombineAverage;
    uint16_t m_Flags = 0;
};

// --- Shapes and actors.

enum ShapeFlag : uint8_t
{
    kShapeSimulation = 1,
    kShapeSceneQuery = 2,
    kShapeTrigger = 4,
    kShapeVisualization = 8,
};

enum ConcreteType : int32_t
{
    kConcreteRigidDynamic = 5,
    kConcreteRigidStatic = 6,
};

enum ActorTypeFlag : uint32_t
{
    kActorRigidStatic = 1,
    kActorRigidDynamic = 2,
};

struct ShapeImpl;
struct RaycastHit;
class Shape;
void DestroyShape(Shape* shape);

class Shape
{
public:
    GeometryType GetGeometryType() const;
    // False when the geometry's type differs.
    bool GetBoxGeometry(BoxGeometry& geometry) const;
    bool GetSphereGeometry(SphereGeometry& geometry) const;
    bool GetCapsuleGeometry(CapsuleGeometry& geometry) const;
    bool GetConvexMeshGeometry(ConvexMeshGeometry& geometry) const;
    bool GetTriangleMeshGeometry(TriangleMeshGeometry& geometry) const;
    // The geometry's type must stay; a mesh geometry needs its mesh.
    void SetGeometry(const Geometry& geometry);
    const Geometry& GetGeometry() const;
    // Null once detached.
    RigidActor* GetActor() const { return m_Actor; }

    uint8_t GetFlags() const { return m_Flags; }
    // A trigger that is also a simulation shape is refused (invalid parameter).
    void SetFlags(uint8_t flags);
    FilterData GetSimulationFilterData() const { return m_SimulationFilter; }
    void SetSimulationFilterData(const FilterData& data) { m_SimulationFilter = data; }
    FilterData GetQueryFilterData() const { return m_QueryFilter; }
    void SetQueryFilterData(const FilterData& data) { m_QueryFilter = data; }
    Transform GetLocalPose() const { return m_LocalPose; }
    void SetLocalPose(const Transform& pose);
    // Copies up to capacity materials; returns how many were written.
    uint32_t GetMaterials(Material** buffer, uint32_t capacity) const;
    void SetMaterials(Material* const* materials, uint32_t count);
    float GetContactOffset() const { return m_ContactOffset; }
    void SetContactOffset(float offset) { m_ContactOffset = offset; }
    float GetRestOffset() const { return m_RestOffset; }
    void SetRestOffset(float offset) { m_RestOffset = offset; }

    // Never the same for two shapes of one process, even at one address.
    uint64_t GetSerial() const { return m_Serial; }

    void* userData = nullptr;

    // Kit use: made by RigidActor::CreateShape, ended with its actor or by DetachShape.
    Shape(RigidActor& actor, const Geometry& geometry, Material* material, uint8_t flags);
    ~Shape();

private:
    friend class RigidActor;
    friend class RigidDynamic;
    friend class Scene;
    friend struct SceneImpl;
    friend void DestroyShape(Shape* shape);
    friend bool RaycastShape(const Shape&, const Vec3&, const Vec3&, float, RaycastHit&);

    RigidActor* m_Actor;
    ShapeImpl* m_Impl;
    uint64_t m_Serial;
    uint8_t m_Flags;
    FilterData m_SimulationFilter;
    FilterData m_QueryFilter;
    Transform m_LocalPose;
    Material* m_Material;
    float m_ContactOffset = 0.02f;
    float m_RestOffset = 0.0f;
};

class Actor
{
public:
    virtual ~Actor() = default;
    // Leaves the scene and releases the actor with its shapes.
    virtual void Release() = 0;
    ConcreteType GetConcreteType() const { return m_ConcreteType; }
    Scene* GetScene() const { return m_Scene; }

    void* userData = nullptr;

protected:
    friend class Scene;
    explicit Actor(const ConcreteType type) : m_ConcreteType(type) {}
    ConcreteType m_ConcreteType;
    Scene* m_Scene = nullptr;
};

class RigidActor : public Actor
{
public:
    void Release() override;

    // The shape starts with one material and the flags; null when refused.
    Shape* CreateShape(const Geometry& geometry, Material& material, uint8_t flags);
    // Detaches and releases the shape; touching pairs are reported lost.
    void DetachShape(Shape& shape, bool wakeOnLostTouch);
    uint32_t GetNbShapes() const { return m_ShapeCount; }
    uint32_t GetShapes(Shape** buffer, uint32_t capacity, uint32_t start = 0) const;

    Transform GetGlobalPose() const { return m_GlobalPose; }
    void SetGlobalPose(const Transform& pose, bool autowake = true);

    // Kit use: made by Physics::CreateRigidStatic, ended by Release.
    RigidActor(Physics& physics, ConcreteType type, const Transform& pose);
    ~RigidActor() override;

protected:
    friend class Physics;
    friend class Scene;
    friend class Shape;
    friend class RigidDynamic;
    void UpdateShapePoses();

    Physics& m_Physics;
    Transform m_GlobalPose;
    Shape** m_Shapes = nullptr;
    uint32_t m_ShapeCount = 0;
    uint32_t m_ShapeCapacity = 0;
};

class RigidStatic : public RigidActor
{
public:
    RigidStatic(Physics& physics, const Transform& pose) : RigidActor(physics, kConcreteRigidStatic, pose) {}
};

enum RigidBodyFlag : uint8_t
{
    kRigidBodyKinematic = 1,
    kRigidBodyEnableCcd = 4,
};

enum ActorFlag : uint8_t
{
    kActorDisableGravity = 2,
};

struct RigidDynamicImpl;

// A moving actor: its simulation shapes collide as one body with the mass,
// centre of mass and mass-space inertia tensor it is given (a zero inertia
// component locks that axis). A kinematic actor is moved only by its target
// and pushes others. The global pose is the actor's frame; the centre of mass
// is given in it.
class RigidDynamic : public RigidActor
{
public:
    void Release() override;

    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    Vec3 GetMassSpaceInertiaTensor() const { return m_Inertia; }
    void SetMassSpaceInertiaTensor(const Vec3& inertia);
    Transform GetCMassLocalPose() const { return m_MassPose; }
    void SetCMassLocalPose(const Transform& pose);
    // Sets the mass and takes the centre of mass and inertia from the
    // simulation shapes (trigger and query-only shapes add nothing); with a
    // mass centre given, the centre stays there. False when no shape has a
    // volume (centre and tensor are then reset to the origin and (1, 1, 1)
    // times the mass).
    bool SetMassAndUpdateInertia(float mass, const Vec3* massCentre = nullptr);

    float GetLinearDamping() const { return m_LinearDamping; }
    void SetLinearDamping(float damping);
    float GetAngularDamping() const { return m_AngularDamping; }
    void SetAngularDamping(float damping);
    Vec3 GetLinearVelocity() const;
    void SetLinearVelocity(const Vec3& velocity, bool autowake = true);
    Vec3 GetAngularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity, bool autowake = true);

    uint8_t GetRigidBodyFlags() const { return m_BodyFlags; }
    void SetRigidBodyFlag(RigidBodyFlag flag, bool value);
    uint8_t GetActorFlags() const { return m_ActorFlags; }
    void SetActorFlag(ActorFlag flag, bool value);
    // Kinematic actors only: the pose the next step moves the actor to.
    void SetKinematicTarget(const Transform& target);
    bool GetKinematicTarget(Transform& target) const;

    void SetSolverIterationCounts(uint32_t positionIterations, uint32_t velocityIterations = 1);
    void GetSolverIterationCounts(uint32_t& positionIterations, uint32_t& velocityIterations) const;
    // Mass-normalised kinetic energy below which the actor may fall asleep.
    float GetSleepThreshold() const { return m_SleepThreshold; }
    void SetSleepThreshold(float threshold);
    bool IsSleeping() const;
    void WakeUp();
    void PutToSleep();

    // Kit use: made by Physics::CreateRigidDynamic, ended by Release.
    RigidDynamic(Physics& physics, const Transform& pose);
    ~RigidDynamic() override;
    RigidDynamicImpl* GetImpl() const { return m_Impl; }

private:
    friend class RigidActor;
    friend class Scene;
    friend class Shape;
    void ApplyMassProperties();
    void RebuildBody();
    void PlaceBody();
    void ReadBackPose();

    RigidDynamicImpl* m_Impl;
    float m_Mass = 1.0f;
    Vec3 m_Inertia{1.0f, 1.0f, 1.0f};
    Transform m_MassPose;
    float m_LinearDamping = 0.0f;
    float m_AngularDamping = 0.05f;
    uint8_t m_BodyFlags = 0;
    uint8_t m_ActorFlags = 0;
    uint32_t m_PositionIterations = 4;
    uint32_t m_VelocityIterations = 1;
    float m_SleepThreshold = 0.005f;
    bool m_HasTarget = false;
    Transform m_Target;
};

// --- Simulation events.

enum PairFlag : uint16_t
{
    kPairSolveContact = 0x0001,
    kPairModifyContacts = 0x0002,
    kPairNotifyTouchFound = 0x0004,
    kPairNotifyTouchPersists = 0x0008,
    kPairNotifyTouchLost = 0x0010,
    kPairNotifyThresholdForceFound = 0x0020,
    kPairNotifyContactPoints = 0x0200,
    kPairDetectDiscreteContact = 0x0400,
    kPairDetectCcdContact = 0x0800,
};

enum FilterFlag : uint16_t
{
    kFilterDefault = 0,
    kFilterKill = 1,
    kFilterSuppress = 2,
};

// Attribute bits of a shape handed to the filter shader.
enum FilterObjectFlag : uint32_t
{
    kFilterObjectRigidStatic = 0,
    kFilterObjectRigidDynamic = 1,
    kFilterObjectKinematic = 0x10,
    kFilterObjectTrigger = 0x20,
};

// Called once for each new pair (possibly on a task thread); writes the pair
// flags unless it returns kill or suppress.
using SimulationFilterShader = uint16_t (*)(uint32_t attributes0, FilterData filterData0, uint32_t attributes1,
                                            FilterData filterData1, uint16_t& pairFlags, const void* constantBlock,
                                            uint32_t constantBlockSize);

enum TriggerPairFlag : uint8_t
{
    kTriggerRemovedShapeTrigger = 1,
    kTriggerRemovedShapeOther = 2,
};

struct TriggerPair
{
    Shape* triggerShape = nullptr;
    RigidActor* triggerActor = nullptr;
    Shape* otherShape = nullptr;
    RigidActor* otherActor = nullptr;
    // kPairNotifyTouchFound or kPairNotifyTouchLost.
    uint16_t status = 0;
    uint8_t flags = 0;
};

enum ContactPairHeaderFlag : uint16_t
{
    kHeaderRemovedActor0 = 1,
    kHeaderRemovedActor1 = 2,
};

struct ContactPairHeader
{
    RigidActor* actors[2] = {nullptr, nullptr};
    uint16_t flags = 0;
};

enum ContactPairFlag : uint16_t
{
    kContactRemovedShape0 = 1,
    kContactRemovedShape1 = 2,
    kContactHasImpulses = 0x40,
};

struct ContactPoint
{
    Vec3 position;
    // From shape 1 towards shape 0.
    Vec3 normal;
    float separation = 0.0f;
    float impulse = 0.0f;
};

struct ContactPair
{
    Shape* shapes[2] = {nullptr, nullptr};
    const ContactPoint* points = nullptr;
    uint32_t pointCount = 0;
    uint16_t flags = 0;
    // PairFlag touch bits: found, persists, lost.
    uint16_t events = 0;
};

struct ConstraintInfo
{
    void* constraint = nullptr;
    // The joint's identity as its owner stored it.
    uint32_t externalReference = 0;
};

class SimulationEventCallback
{
public:
    virtual ~SimulationEventCallback() = default;
    virtual void OnConstraintBreak(ConstraintInfo* constraints, uint32_t count) = 0;
    virtual void OnWake(Actor** actors, uint32_t count) = 0;
    virtual void OnSleep(Actor** actors, uint32_t count) = 0;
    virtual void OnContact(const ContactPairHeader& header, const ContactPair* pairs, uint32_t count) = 0;
    virtual void OnTrigger(TriggerPair* pairs, uint32_t count) = 0;
};

// --- Scene queries.

enum HitFlag : uint16_t
{
    kHitPosition = 1,
    kHitNormal = 2,
    kHitDistance = 4,
    kHitUV = 8,
};

enum QueryFlag : uint32_t
{
    kQueryStatic = 1,
    kQueryDynamic = 2,
    kQueryPrefilter = 4,
    kQueryPostfilter = 8,
};

enum QueryHitType : int32_t
{
    kQueryHitNone = 0,
    kQueryHitTouch = 1,
    kQueryHitBlock = 2,
};

struct RaycastHit
{
    Shape* shape = nullptr;
    RigidActor* actor = nullptr;
    Vec3 position;
    Vec3 normal;
    float distance = 0.0f;
    // The triangle of a triangle-mesh shape, else 0xFFFFFFFF.
    uint32_t faceIndex = 0xFFFFFFFFu;
    float u = 0.0f;
    float v = 0.0f;
};

struct QueryFilterData
{
    FilterData data;
    uint32_t flags = kQueryStatic | kQueryDynamic;
};

// Chooses per shape whether a query may hit it, and per hit whether it
// counts; called on the querying thread.
class QueryFilterCallback
{
public:
    virtual ~QueryFilterCallback() = default;
    virtual QueryHitType PreFilter(const FilterData& queryData, const Shape& shape, const RigidActor& actor) = 0;
    virtual QueryHitType PostFilter(const FilterData& queryData, const RaycastHit& hit) = 0;
};

// A query's result: the nearest blocking hit, and the touching hits nearer
// than it, handed over in batches of the touch buffer's size.
class RaycastHitCallback
{
public:
    RaycastHitCallback(RaycastHit* touchBuffer, const uint32_t touchCapacity)
        : touches(touchBuffer), maxTouches(touchCapacity)
    {
    }
    virtual ~RaycastHitCallback() = default;
    // False stops the query.
    virtual bool ProcessTouches(const RaycastHit* buffer, uint32_t count) = 0;
    virtual void Finalize() {}

    RaycastHit block;
    bool hasBlock = false;
    RaycastHit* touches;
    uint32_t maxTouches;
    uint32_t nbTouches = 0;
};

// A ray from the origin along the unit direction against one shape where it
// is now. A ray starting inside the shape hits it at distance 0. Safe from
// several threads at once while nothing changes the shape.
bool RaycastShape(const Shape& shape, const Vec3& origin, const Vec3& unitDirection, float distance, RaycastHit& hit);

// --- Scenes.

enum SceneFlag : uint32_t
{
    kSceneEnableActiveTransforms = 1,
    kSceneEnableCcd = 2,
    kSceneDisableCcdResweep = 4,
    kSceneAdaptiveForce = 16,
};

struct SceneDesc
{
    explicit SceneDesc(const TolerancesScale& scale);

    Vec3 gravity;
    SimulationFilterShader filterShader = nullptr;
    const void* filterShaderData = nullptr;
    uint32_t filterShaderDataSize = 0;
    CpuDispatcher* cpuDispatcher = nullptr;
    SimulationEventCallback* simulationEventCallback = nullptr;
    uint32_t flags = 0;
    float meshContactMargin;
    float contactCorrelationDistance;
    float bounceThresholdVelocity;
    float frictionOffsetThreshold;
    uint32_t dynamicTreeRebuildRateHint = 100;
    uint32_t solverBatchSize = 128;
    uint32_t maxContactDataBlocks = 65536;
    uint32_t contactReportStreamBufferSize = 8192;
    uint32_t ccdMaxPasses = 1;
    float wakeCounterResetValue = 0.4f;
};

struct SceneImpl;

class Scene
{
public:
    void Release();

    void SetGravity(const Vec3& gravity);
    Vec3 GetGravity() const;
    void SetBounceThresholdVelocity(float velocity) { m_BounceThresholdVelocity = velocity; }
    float GetBounceThresholdVelocity() const { return m_BounceThresholdVelocity; }
    void SetSimulationEventCallback(SimulationEventCallback* callback) { m_Callback = callback; }
    SimulationEventCallback* GetSimulationEventCallback() const { return m_Callback; }
    uint32_t GetFlags() const { return m_Flags; }
    TaskManager* GetTaskManager() { return &m_TaskManager; }

    void AddActor(Actor& actor);
    void RemoveActor(Actor& actor);
    uint32_t GetNbActors(uint32_t actorTypeFlags) const;

    // Every shape the ray meets up to the distance passes the filter; true
    // when the callback got a blocking hit or touches. Safe from several
    // threads at once while nothing changes the scene.
    bool Raycast(const Vec3& origin, const Vec3& unitDirection, float distance, RaycastHitCallback& hits,
                 const QueryFilterData& filterData, QueryFilterCallback* filter) const;
    // Offers the pre-filter every shape whose world bounds overlap the box.
    // Safe from several threads at once while nothing changes the scene.
    void OverlapBounds(const Bounds3& bounds, const QueryFilterData& filterData, QueryFilterCallback& filter) const;

    // Starts a step of elapsed seconds as tasks on the dispatcher; the
    // completion task (when given) runs after them. False while a step is in
    // flight.
    bool Simulate(float elapsed, BaseTask* completionTask, void* scratch, uint32_t scratchSize,
                  bool controlSimulation = true);
    // Whether the step's tasks are done.
    bool CheckResults(bool block);
    // Ends the step: waits for it when block is set, then calls the event
    // callback. True when results were fetched (or no step was in flight).
    bool FetchResults(bool block);

    // Test hooks: pairs handed to the event callback at the next fetch, after
    // the step's own. A contact pair's points are copied.
    void InjectTriggerPair(const TriggerPair& pair);
    void InjectContactPair(const ContactPairHeader& header, const ContactPair& pair);

    // Number of shape pairs the filter shader has classified so far.
    uint64_t GetFilteredPairCount() const;

    // Kit use: made by Physics::CreateScene, ended by Release.
    Scene(Physics& physics, const SceneDesc& desc);
    ~Scene();

private:
    friend class Physics;
    friend class RigidActor;
    friend class RigidDynamic;
    friend class Shape;
    friend class Controller;
    friend struct SceneImpl;
    friend class StepTask;
    void RunStep();
    void ShapeAdded(Shape& shape);
    void ShapeRemoved(Shape& shape);
    void ShapeMoved(Shape& shape);
    void DeferShapeRelease(Shape& shape);
    void MoveKinematicTargets(float elapsed);
    void ReadBackDynamicPoses();

    Physics& m_Physics;
    SceneImpl* m_Impl;
    TaskManager m_TaskManager;
    SimulationEventCallback* m_Callback;
    SimulationFilterShader m_FilterShader;
    uint32_t m_Flags;
    float m_BounceThresholdVelocity;
    float m_Elapsed = 0.0f;
    BaseTask* m_CompletionTask = nullptr;
    std::atomic<bool> m_StepDone{true};
    bool m_StepInFlight = false;
};

// --- Streams and collision meshes.

class OutputStream
{
public:
    virtual ~OutputStream() = default;
    // Returns the number of bytes taken.
    virtual uint32_t Write(const void* source, uint32_t count) = 0;
};

class InputStream
{
public:
    virtual ~InputStream() = default;
    // Returns the number of bytes read, fewer at the stream's end.
    virtual uint32_t Read(void* destination, uint32_t count) = 0;
};

struct StridedData
{
    const void* data = nullptr;
    uint32_t stride = 0;
    uint32_t count = 0;
};

enum ConvexFlag : uint16_t
{
    kConvexComputeHull = 4,
};

enum MeshFlag : uint16_t
{
    kMeshFlipNormals = 1,
    kMesh16BitIndices = 2,
};

struct ConvexMeshDesc
{
    StridedData points;
    uint16_t flags = 0;
    uint16_t vertexLimit = 256;
};

struct TriangleMeshDesc
{
    StridedData points;
    // Three indices each, 16-bit with kMesh16BitIndices, else 32-bit.
    StridedData triangles;
    uint16_t flags = 0;
};

// A cooked triangle mesh: positions, 16-bit triangles without degenerate
// ones, and for each kept triangle the index it had in the cooked input.
struct TriangleMeshBvh;

class TriangleMesh
{
public:
    // Drops the caller's reference; shapes made from the mesh hold their own.
    void Release();
    void AcquireReference() { m_References.fetch_add(1); }
    uint32_t GetReferenceCount() const { return m_References.load(); }
    uint32_t GetNbVertices() const { return m_VertexCount; }
    const Vec3* GetVertices() const { return m_Vertices; }
    uint32_t GetNbTriangles() const { return m_TriangleCount; }
    const uint16_t* GetTriangles() const { return m_Triangles; }
    const uint32_t* GetTrianglesRemap() const { return m_Remap; }
    // The vertices' bounds in the mesh's own space.
    const Bounds3& GetLocalBounds() const { return m_LocalBounds; }

    // Kit use: made by Physics::CreateTriangleMesh.
    TriangleMesh(Vec3* vertices, uint32_t vertexCount, uint16_t* triangles, uint32_t* remap, uint32_t triangleCount);
    ~TriangleMesh();
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;
    // Kit use: the Bullet tree over the triangles, built on first use.
    TriangleMeshBvh* GetBvh();

private:
    std::atomic<uint32_t> m_References{1};
    TriangleMeshBvh* m_Bvh = nullptr;
    Bounds3 m_LocalBounds;
    Vec3* m_Vertices;
    uint16_t* m_Triangles;
    uint32_t* m_Remap;
    uint32_t m_VertexCount;
    uint32_t m_TriangleCount;
};

// A cooked convex hull: its vertices.
class ConvexMesh
{
public:
    // Drops the caller's reference; shapes made from the mesh hold their own.
    void Release();
    void AcquireReference() { m_References.fetch_add(1); }
    uint32_t GetReferenceCount() const { return m_References.load(); }
    uint32_t GetNbVertices() const { return m_VertexCount; }
    const Vec3* GetVertices() const { return m_Vertices; }
    // The vertices' bounds in the mesh's own space.
    const Bounds3& GetLocalBounds() const { return m_LocalBounds; }

    // Kit use: made by Physics::CreateConvexMesh.
    ConvexMesh(Vec3* vertices, uint32_t vertexCount);
    ~ConvexMesh();
    ConvexMesh(const ConvexMesh&) = delete;
    ConvexMesh& operator=(const ConvexMesh&) = delete;

private:
    std::atomic<uint32_t> m_References{1};
    Bounds3 m_LocalBounds;
    Vec3* m_Vertices;
    uint32_t m_VertexCount;
};

// --- The foundation, the SDK object, the cooking library.

class Foundation
{
public:
    void Release();
    // Bits of the error codes that reach the error callback.
    void SetErrorLevel(int32_t mask) { m_ErrorLevel = mask; }
    int32_t GetErrorLevel() const { return m_ErrorLevel; }
    AllocatorCallback& GetAllocator() const { return m_Allocator; }
    void Report(ErrorCode code, const char* file, int line, const char* message);

    // Kit use: made by CreateFoundation, ended by Release.
    Foundation(AllocatorCallback& allocator, ErrorCallback& errors) : m_Allocator(allocator), m_Errors(errors) {}

private:
    AllocatorCallback& m_Allocator;
    ErrorCallback& m_Errors;
    int32_t m_ErrorLevel = kErrorMaskAll;
};

// Null when the version differs from kVersion or a foundation exists.
Foundation* CreateFoundation(uint32_t version, AllocatorCallback& allocator, ErrorCallback& errors);
// Null while no foundation exists.
Foundation* GetFoundation();

class Physics
{
public:
    void Release();
    const TolerancesScale& GetTolerancesScale() const { return m_Scale; }

    void RegisterArticulations() { m_Modules |= 1u; }
    void RegisterHeightFields() { m_Modules |= 2u; }
    void RegisterParticles() { m_Modules |= 4u; }
    uint32_t GetRegisteredModules() const { return m_Modules; }

    Scene* CreateScene(const SceneDesc& desc);
    // Null (with an error) for a pose that is not a rigid transform, or when
    // the actor limit is reached.
    RigidStatic* CreateRigidStatic(const Transform& pose);
    // Null (with an error) as CreateRigidStatic.
    RigidDynamic* CreateRigidDynamic(const Transform& pose);
    // The most actors alive at once; 0 leaves them unlimited.
    void SetMaxActors(uint32_t count) { m_MaxActors = count; }
    Material* CreateMaterial(float staticFriction, float dynamicFriction, float restitution);
    // From cooked bytes; null (with an error) for bytes of another kind,
    // version or a truncated stream.
    TriangleMesh* CreateTriangleMesh(InputStream& stream);
    ConvexMesh* CreateConvexMesh(InputStream& stream);
    uint32_t GetNbMaterials() const { return m_MaterialCount; }
    // Materials in creation order from start; returns how many were written.
    uint32_t GetMaterials(Material** buffer, uint32_t capacity, uint32_t start = 0) const;

    // Storage from the foundation's allocator.
    void* Allocate(size_t size, const char* typeName, const char* file, int line) const;
    void Free(void* pointer) const;
    Foundation& GetFoundation() const { return m_Foundation; }

    // Kit use: made by CreatePhysics, ended by Release.
    Physics(Foundation& foundation, const TolerancesScale& scale) : m_Foundation(foundation), m_Scale(scale) {}
    ~Physics() = default;

private:
    friend class Material;
    friend class RigidActor;
    friend class Scene;
    bool CheckNewActorPose(const Transform& pose, const char* caller);
    void MaterialReleased(Material& material);

    Foundation& m_Foundation;
    TolerancesScale m_Scale;
    uint32_t m_Modules = 0;
    Material** m_Materials = nullptr;
    uint32_t m_MaterialCount = 0;
    uint32_t m_MaterialCapacity = 0;
    uint32_t m_SceneCount = 0;
    uint32_t m_ActorCount = 0;
    uint32_t m_MaxActors = 0;
};

Physics* CreatePhysics(uint32_t version, Foundation& foundation, const TolerancesScale& scale, bool trackAllocations);

bool InitExtensions(Physics& physics);
void CloseExtensions();

enum CookingPlatform : int32_t
{
    kCookingPlatformPC = 0,
    kCookingPlatformXenon = 1,
    kCookingPlatformPlaystation3 = 2,
    kCookingPlatformARM = 3,
};

struct CookingParams
{
    explicit CookingParams(const TolerancesScale& scaleValue) : scale(scaleValue) {}

    CookingPlatform targetPlatform = kCookingPlatformPC;
    float skinWidth = 0.0f;
    float areaTestEpsilon = 0.0f;
    TolerancesScale scale;
    float meshSizePerformanceTradeOff = 0.55f;
    float meshWeldTolerance = 0.0f;
    uint32_t meshPreprocessParams = 0;
    uint32_t buildGPUData = 0;
};

class Cooking
{
public:
    void Release();
    const CookingParams& GetParams() const { return m_Params; }
    void SetParams(const CookingParams& params) { m_Params = params; }
    // Writes the kit's cooked form; false (with an error) for bad input.
    bool CookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream) const;
    bool CookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream) const;

    // Kit use: made by CreateCooking, ended by Release.
    Cooking(Foundation& foundation, const CookingParams& params) : m_Foundation(foundation), m_Params(params) {}

private:
    Foundation& m_Foundation;
    CookingParams m_Params;
};

Cooking* CreateCooking(uint32_t version, Foundation& foundation, const CookingParams& params);

// The vehicle module: set up once per SDK, closed before it goes.
bool InitVehicleSDK(Physics& physics);
void CloseVehicleSDK();
} // namespace PhysicsKit
