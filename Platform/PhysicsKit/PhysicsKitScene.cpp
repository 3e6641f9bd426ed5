/*
 * Runs a physics scene on a Bullet world and reports its touches as events. Simulate starts one
 * step as a task, and RunStep moves the bodies, gathers the touching pairs, compares them with the
 * previous step's and queues contact and trigger events. FetchResults then hands the queues to the
 * callback and destroys shapes whose release was deferred. SceneImpl holds what these share: the
 * Bullet objects, the touching pairs and the queues. The filter verdict for a pair sits in the
 * broadphase pair itself, where the near callback writes it and RunStep reads it. A step has to be
 * fetched before the next one can start.
 */
#include <cstring>

#include "Platform/PhysicsKit/PhysicsKitInternal.h"

namespace PhysicsKit
{
namespace
{
// Stands in when the scene description names no shader. A pair with at least one trigger asks for
// found and lost events only. Other pairs ask for detection and solving but set no notify flag, so
// contact callbacks need a shader that sets one.
uint16_t DefaultFilterShader(const uint32_t attributes0, FilterData, const uint32_t attributes1, FilterData,
                             uint16_t& pairFlags, const void*, uint32_t)
{
    if (((attributes0 | attributes1) & kFilterObjectTrigger) != 0)
        pairFlags = kPairNotifyTouchFound | kPairNotifyTouchLost;
    else
        pairFlags = kPairSolveContact | kPairDetectDiscreteContact;
    return kFilterDefault;
}

// The dispatcher that knows its scene, for the filtering near callback.
class KitCollisionDispatcher final : public btCollisionDispatcher
{
public:
    KitCollisionDispatcher(btCollisionConfiguration* configuration, Scene& scene, SimulationFilterShader shader,
                           SceneImpl& impl)
        : btCollisionDispatcher(configuration), scene(scene), shader(shader), impl(impl)
    {
    }
    Scene& scene;
    SimulationFilterShader shader;
    // Gives the near callback the shader's constant block and the pair counter. SceneImpl deletes
    // this dispatcher in its own destructor, so the reference holds for the dispatcher's whole
    // life.
    SceneImpl& impl;
};

// Runs the filter shader the first time a broadphase pair is met (the pair's
// spare word starts at 0 for every new pair) and keeps its verdict there.
void FilteringNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
{
    // The cast holds because the Scene constructor installs this callback on a
    // KitCollisionDispatcher and on no other kind.
    KitCollisionDispatcher& kit = static_cast<KitCollisionDispatcher&>(dispatcher);
    const btCollisionObject* const object0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const btCollisionObject* const object1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // A body's pair is filtered with its first simulation shape.
    const Shape* const shape0 = ShapeOfObject(object0, 0);
    const Shape* const shape1 = ShapeOfObject(object1, 0);
    // Leaves before any verdict is stored, so the pair is still unfiltered and is tried again the
    // next time it gets here.
    if (shape0 == nullptr || shape1 == nullptr)
        return;
    // The verdict lasts as long as the pair keeps this bit. A change to a shape's filter data does
    // not by itself make the shader run again for a pair already met.
    if ((pair.m_internalTmpValue & kPairStateFiltered) == 0)
    {
        uint16_t pairFlags = 0;
        const uint16_t filterFlags = kit.shader(FilterAttributesOf(*shape0), shape0->GetSimulationFilterData(),
                                                FilterAttributesOf(*shape1), shape1->GetSimulationFilterData(),
                                                pairFlags, kit.impl.constantBlock, kit.impl.constantBlockSize);
        // One int carries the filtered bit, the suppressed bit and the shader's pair flags.
        // RunStep later takes the flags back out with kPairStateFlagsMask.
        int state = kPairStateFiltered;
        // Kill and suppress have the same effect here: the pair stays in the cache, is marked and
        // gets no collision work. The flags the shader wrote are dropped.
        if ((filterFlags & (kFilterKill | kFilterSuppress)) != 0)
            state |= kPairStateSuppressed;
        else
            state |= pairFlags;
        pair.m_internalTmpValue = state;
        // Relaxed order is enough because the number is only a statistic and no other data is
        // published through it.
        kit.impl.filteredPairs.fetch_add(1, std::memory_order_relaxed);
    }
    if ((pair.m_internalTmpValue & kPairStateSuppressed) != 0)
        return;
    // Shape flags are read on each pass and are not part of the stored verdict, so switching a
    // shape's simulation or trigger flag takes effect without refiltering the pair.
    const uint8_t takesPart = kShapeSimulation | kShapeTrigger;
    if ((shape0->GetFlags() & takesPart) == 0 || (shape1->GetFlags() & takesPart) == 0)
        return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Builds a key that is the same whichever way round the pair was recorded, by putting the lower
// address first. Shapes at 0x200 (serial 7) and 0x100 (serial 3) give {0x100, 0x200, 3, 7}. The
// serials tell a new shape from a destroyed one whose address it reuses.
void KeyOf(const TouchRecord& record, uintptr_t key[4])
{
    const bool swap = reinterpret_cast<uintptr_t>(record.shapes[1]) < reinterpret_cast<uintptr_t>(record.shapes[0]);
    key[0] = reinterpret_cast<uintptr_t>(record.shapes[swap ? 1 : 0]);
    key[1] = reinterpret_cast<uintptr_t>(record.shapes[swap ? 0 : 1]);
    key[2] = static_cast<uintptr_t>(record.serials[swap ? 1 : 0]);
    key[3] = static_cast<uintptr_t>(record.serials[swap ? 0 : 1]);
}

// Orders records by key, first difference deciding, and gives 0 only for the same two shapes with
// the same serials. It reads just the record's own copies and never follows the shape pointers.
int CompareTouch(const TouchRecord& a, const TouchRecord& b)
{
    uintptr_t keyA[4];
    uintptr_t keyB[4];
    KeyOf(a, keyA);
    KeyOf(b, keyB);
    for (int index = 0; index < 4; ++index)
    {
        if (keyA[index] != keyB[index])
            return keyA[index] < keyB[index] ? -1 : 1;
    }
    return 0;
}

struct TouchLess
{
    bool operator()(const TouchRecord& a, const TouchRecord& b) const { return CompareTouch(a, b) < 0; }
};

bool IsTriggerShape(const Shape& shape)
{
    return (shape.GetFlags() & kShapeTrigger) != 0;
}

// The trigger shape first; either side may be the trigger.
TriggerPair MakeTriggerPair(const TouchRecord& record, const uint16_t status)
{
    // With triggers on both sides, side 0 counts as the trigger. Side 1 is taken without a test,
    // so callers pass only records marked as trigger pairs.
    const int triggerSide = IsTriggerShape(*record.shapes[0]) ? 0 : 1;
    TriggerPair pair;
    pair.triggerShape = record.shapes[triggerSide];
    pair.otherShape = record.shapes[1 - triggerSide];
    // The actors are looked up while the event is made, so both shapes must still be alive at this
    // point.
    pair.triggerActor = pair.triggerShape->GetActor();
    pair.otherActor = pair.otherShape->GetActor();
    pair.status = status;
    return pair;
}

// Stores the position of the first point as an index and not as an address, because the point
// array can still grow and move. FetchResults turns the index into a pointer just before the
// callback.
PendingContact MakePendingContact(const TouchRecord& record, const uint16_t events, const int firstPoint)
{
    PendingContact contact;
    contact.header.actors[0] = record.shapes[0]->GetActor();
    contact.header.actors[1] = record.shapes[1]->GetActor();
    contact.pair.shapes[0] = record.shapes[0];
    contact.pair.shapes[1] = record.shapes[1];
    contact.pair.events = events;
    contact.firstPoint = firstPoint;
    return contact;
}
} // namespace

// Derives the default thresholds from the scene's typical length and speed. A length of 1 and a
// speed of 10 give a contact margin of 0.01 and a bounce threshold of 2.
SceneDesc::SceneDesc(const TolerancesScale& scale)
    : meshContactMargin(0.01f * scale.length), contactCorrelationDistance(0.025f * scale.length),
      bounceThresholdVelocity(0.2f * scale.speed), frictionOffsetThreshold(0.04f * scale.length)
{
}

SceneImpl::SceneImpl(Scene& scene) : stepTask(scene)
{
}

SceneImpl::~SceneImpl()
{
    // The world goes first because its destructor still uses the broadphase and the dispatcher,
    // and the configuration goes last because the dispatcher draws on its pools. If construction
    // stopped early the pointers are null and delete does nothing.
    delete world;
    delete solver;
    delete broadphase;
    delete dispatcher;
    delete configuration;
}

void StepTask::Run()
{
    m_Scene.RunStep();
}

void StepTask::Release()
{
    // The continuation goes first: once the step counts as done its owner may
    // end the scene, and this task with it.
    LightCpuTask::Release();
    SceneImpl& impl = *m_Scene.m_Impl;
    // The flag is set under the mutex that CheckResults waits on, so it cannot slip in between a
    // waiter's test and its sleep and leave the waiter hanging. As the notify also happens under
    // the lock, a woken waiter cannot go on before this block ends.
    std::lock_guard<std::mutex> lock(impl.stepMutex);
    m_Scene.m_StepDone.store(true);
    impl.stepFinished.notify_all();
}

Scene* Physics::CreateScene(const SceneDesc& desc)
{
    if (desc.cpuDispatcher == nullptr)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "Physics::CreateScene: the scene description needs a dispatcher.");
        return nullptr;
    }
    Scene* const scene = KitNew<Scene>("Scene", *this, desc);
    // The constructor cannot return an error, so a failed SceneImpl allocation shows as a null
    // m_Impl. Deleting the half-made scene also takes back its entry in the scene count.
    if (scene != nullptr && scene->m_Impl == nullptr)
    {
        KitDelete(scene);
        return nullptr;
    }
    return scene;
}

Scene::Scene(Physics& physics, const SceneDesc& desc)
    : m_Physics(physics), m_Impl(KitNew<SceneImpl>("SceneImpl", *this)), m_TaskManager(desc.cpuDispatcher),
      m_Callback(desc.simulationEventCallback),
      m_FilterShader(desc.filterShader != nullptr ? desc.filterShader : &DefaultFilterShader), m_Flags(desc.flags),
      m_BounceThresholdVelocity(desc.bounceThresholdVelocity)
{
    // Counted before the early return below, because the destructor lowers the count even for a
    // scene that got no SceneImpl.
    ++m_Physics.m_SceneCount;
    if (m_Impl == nullptr)
        return;
    // The shader data is copied, so the caller may discard its own block after creation. If the
    // allocation fails, the pointer stays null and the size is not set, and the scene is still
    // created.
    if (desc.filterShaderData != nullptr && desc.filterShaderDataSize > 0)
    {
        m_Impl->constantBlock = KitAllocate(desc.filterShaderDataSize, "FilterShaderData");
        if (m_Impl->constantBlock != nullptr)
        {
            std::memcpy(m_Impl->constantBlock, desc.filterShaderData, desc.filterShaderDataSize);
            m_Impl->constantBlockSize = desc.filterShaderDataSize;
        }
    }
    m_Impl->configuration = new btDefaultCollisionConfiguration();
    KitCollisionDispatcher* const dispatcher =
        new KitCollisionDispatcher(m_Impl->configuration, *this, m_FilterShader, *m_Impl);
    dispatcher->setNearCallback(&FilteringNearCallback);
    m_Impl->dispatcher = dispatcher;
    m_Impl->broadphase = new btDbvtBroadphase();
    m_Impl->solver = new btSequentialImpulseConstraintSolver();
    // Bullet's world keeps these pointers without owning them, which is why SceneImpl deletes each
    // one itself.
    m_Impl->world =
        new btDiscreteDynamicsWorld(m_Impl->dispatcher, m_Impl->broadphase, m_Impl->solver, m_Impl->configuration);
    m_Impl->world->setGravity(ToBullet(desc.gravity));
}

Scene::~Scene()
{
    --m_Physics.m_SceneCount;
}

// Takes the scene apart in dependency order: finish the step, detach the actors, destroy the
// deferred shapes, then free the storage. The actors themselves are only detached, not destroyed.
void Scene::Release()
{
    // Waits for a running step, since the task still uses the world. This fetch also delivers that
    // step's events, so the callback object must still exist when Release is called.
    if (m_StepInFlight)
        FetchResults(true);
    if (m_Impl != nullptr)
    {
        // Each RemoveActor shortens the list by one, which ends the loop. Lost events queued by
        // these removals go away with SceneImpl and are not delivered.
        while (m_Impl->actorsInScene.size() > 0)
            RemoveActor(*m_Impl->actorsInScene[m_Impl->actorsInScene.size() - 1]);
        // No fetch happens when no step was running, so shapes deferred since the last one can
        // still be waiting here.
        for (int index = 0; index < m_Impl->releasedShapes.size(); ++index)
            DestroyShape(m_Impl->releasedShapes[index]);
        m_Impl->releasedShapes.clear();
        // SceneImpl's destructor does not free this block, so it has to go while m_Impl can still
        // be read.
        KitFree(m_Impl->constantBlock);
        KitDelete(m_Impl);
        m_Impl = nullptr;
    }
    KitDelete(this);
}

void Scene::SetGravity(const Vec3& gravity)
{
    m_Impl->world->setGravity(ToBullet(gravity));
}

Vec3 Scene::GetGravity() const
{
    return FromBullet(m_Impl->world->getGravity());
}

// Puts the actor's shapes into the world and, for a dynamic actor, rebuilds its body. An actor
// belongs to one scene at a time, and the actor list must not change under a running step, so both
// cases are reported and leave the actor as it was.
void Scene::AddActor(Actor& actor)
{
    if (actor.m_Scene != nullptr)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidOperation, "Scene::AddActor: the actor already belongs to a scene.");
        return;
    }
    if (m_StepInFlight)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidOperation, "Scene::AddActor: not allowed while the simulation is running.");
        return;
    }
    // The back pointer is set before the shapes and the body are handled, so code reached from
    // here on already sees the actor as part of this scene.
    actor.m_Scene = this;
    m_Impl->actorsInScene.push_back(&actor);
    RigidActor& rigid = static_cast<RigidActor&>(actor);
    for (uint32_t index = 0; index < rigid.GetNbShapes(); ++index)
        ShapeAdded(*rigid.m_Shapes[index]);
    if (actor.GetConcreteType() == kConcreteRigidDynamic)
        static_cast<RigidDynamic&>(actor).RebuildBody();
}

void Scene::RemoveActor(Actor& actor)
{
    if (actor.m_Scene != this)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidParameter, "Scene::RemoveActor: the actor is not in this scene.");
        return;
    }
    RigidActor& rigid = static_cast<RigidActor&>(actor);
    // Shapes leave first, while the actor is still bound to the scene, because each removal may
    // queue lost events that name the actor.
    for (uint32_t index = 0; index < rigid.GetNbShapes(); ++index)
        ShapeRemoved(*rigid.m_Shapes[index]);
    if (actor.GetConcreteType() == kConcreteRigidDynamic)
    {
        RigidDynamicImpl& dynamic = *static_cast<RigidDynamic&>(actor).GetImpl();
        if (dynamic.inWorld)
            m_Impl->world->removeRigidBody(dynamic.body);
        dynamic.inWorld = false;
    }
    btAlignedObjectArray<Actor*>& actors = m_Impl->actorsInScene;
    for (int index = 0; index < actors.size(); ++index)
    {
        if (actors[index] == &actor)
        {
            // Swapping with the last entry avoids shifting the rest, at the price of the order:
            // removing A from A, B, C leaves C, B.
            actors.swap(index, actors.size() - 1);
            actors.pop_back();
            break;
        }
    }
    actor.m_Scene = nullptr;
}

uint32_t Scene::GetNbActors(const uint32_t actorTypeFlags) const
{
    uint32_t count = 0;
    for (int index = 0; index < m_Impl->actorsInScene.size(); ++index)
    {
        const ConcreteType type = m_Impl->actorsInScene[index]->GetConcreteType();
        // Whatever is not a rigid static counts as a rigid dynamic, so each actor matches exactly
        // one of the two flags.
        const uint32_t flag = type == kConcreteRigidStatic ? kActorRigidStatic : kActorRigidDynamic;
        count += (actorTypeFlags & flag) != 0 ? 1 : 0;
    }
    return count;
}

// Enters the shape's own collision object into the world. Calling it again for a shape already
// inside does nothing, as inWorld guards it.
void Scene::ShapeAdded(Shape& shape)
{
    ShapeImpl& impl = *shape.m_Impl;
    if (impl.inWorld)
        return;
    // The transform comes first because Bullet computes the object's bounding box from it on
    // entry. World pose is the actor's pose combined with the shape's local pose.
    impl.object->setWorldTransform(ToBullet(Multiply(shape.GetActor()->GetGlobalPose(), shape.GetLocalPose())));
    // Mask 0 keeps a dynamic actor's shape object from pairing with anything; it is there for
    // queries, while contacts come from the actor's body. The static mask below starts from all
    // bits and clears the static and query-only ones.
    if (shape.GetActor()->GetConcreteType() == kConcreteRigidDynamic)
        m_Impl->world->addCollisionObject(impl.object, kQueryOnlyGroup, 0);
    else
        // Static shapes never pair with each other.
        m_Impl->world->addCollisionObject(impl.object, btBroadphaseProxy::StaticFilter,
                                          btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter ^
                                              kQueryOnlyGroup);
    impl.inWorld = true;
}

// Refreshes only the broadphase box, so the object's transform must already be the new one.
void Scene::ShapeMoved(Shape& shape)
{
    if (shape.m_Impl->inWorld)
        m_Impl->world->updateSingleAabb(shape.m_Impl->object);
}

// Takes the shape out of the world and ends its touches at once, because the next RunStep could no
// longer read the shape behind such a record.
void Scene::ShapeRemoved(Shape& shape)
{
    ShapeImpl& impl = *shape.m_Impl;
    if (!impl.inWorld)
        return;
    m_Impl->world->removeCollisionObject(impl.object);
    impl.inWorld = false;

    // Its touching pairs end now; the next fetch reports them with the
    // removed side marked.
    btAlignedObjectArray<TouchRecord>& touching = m_Impl->touching;
    // Compacts the array in place: records of other shapes move down to the next kept slot and
    // stay in the order RunStep sorted them in.
    int kept = 0;
    for (int index = 0; index < touching.size(); ++index)
    {
        const TouchRecord record = touching[index];
        // Gives the side the shape is on, or -1 if the record does not involve it.
        const int side = record.shapes[0] == &shape ? 0 : (record.shapes[1] == &shape ? 1 : -1);
        if (side < 0)
        {
            touching[kept++] = record;
            continue;
        }
        // A pair that never asked for lost events is dropped without one.
        if ((record.pairFlags & kPairNotifyTouchLost) == 0)
            continue;
        if (record.trigger)
        {
            TriggerPair pair = MakeTriggerPair(record, kPairNotifyTouchLost);
            // Compared with the side chosen by MakeTriggerPair. If both shapes are triggers and
            // the one on side 1 is removed, it counts as the other shape.
            pair.flags = pair.triggerShape == &shape ? kTriggerRemovedShapeTrigger : kTriggerRemovedShapeOther;
            m_Impl->triggers.push_back(pair);
            continue;
        }
        // A lost contact copies no points, so index 0 refers to nothing.
        PendingContact contact = MakePendingContact(record, kPairNotifyTouchLost, 0);
        contact.pair.flags = side == 0 ? kContactRemovedShape0 : kContactRemovedShape1;
        m_Impl->contacts.push_back(contact);
    }
    touching.resize(kept);
}

// Keeps a released shape alive until queued events that may point to it have been delivered.
// FetchResults destroys it afterwards, or Release does if no fetch comes first.
void Scene::DeferShapeRelease(Shape& shape)
{
    m_Impl->releasedShapes.push_back(&shape);
}

// Starts a step and returns without waiting for it. Returns false if the previous step was not
// fetched, and ignores the last three parameters.
bool Scene::Simulate(const float elapsed, BaseTask* completionTask, void*, uint32_t, bool)
{
    if (m_StepInFlight)
    {
        PHYSICS_KIT_REPORT(kErrorInvalidOperation,
                           "Scene::Simulate: the previous step's results have not been fetched.");
        return false;
    }
    // Everything the step reads is written before the reference is dropped below, since from then
    // on the task may run on another thread.
    m_Elapsed = elapsed;
    m_CompletionTask = completionTask;
    m_StepInFlight = true;
    m_StepDone.store(false);
    StepTask& task = m_Impl->stepTask;
    task.SetContinuation(m_TaskManager, completionTask);
    task.RemoveReference();
    return true;
}

void Scene::RunStep()
{
    SceneImpl& impl = *m_Impl;
    MoveKinematicTargets(m_Elapsed);
    // With zero substeps Bullet advances by the whole elapsed time in a single step of that
    // length. A time of zero or less skips the simulation, but the touching pairs are still
    // gathered and compared.
    if (m_Elapsed > 0.0f)
        impl.world->stepSimulation(m_Elapsed, 0);
    ReadBackDynamicPoses();

    // The pairs touching now, with their points.
    btAlignedObjectArray<TouchRecord> current;
    // All points lie in one flat array, and each record marks its own part with firstPoint and
    // pointCount.
    btAlignedObjectArray<ContactPoint> points;
    btCollisionDispatcher& dispatcher = *impl.dispatcher;
    btOverlappingPairCache& pairCache = *impl.world->getPairCache();
    for (int index = 0; index < dispatcher.getNumManifolds(); ++index)
    {
        const btPersistentManifold* const manifold = dispatcher.getManifoldByIndexInternal(index);
        int touchingPoints = 0;
        // Bullet also keeps points that are close but still apart. Only a distance of zero or less
        // counts as touch: distances 0.01 and -0.002 make one touching point.
        for (int point = 0; point < manifold->getNumContacts(); ++point)
            touchingPoints += manifold->getContactPoint(point).getDistance() <= 0.0f ? 1 : 0;
        if (touchingPoints == 0)
            continue;
        const btCollisionObject* const object0 = manifold->getBody0();
        const btCollisionObject* const object1 = manifold->getBody1();
        const btBroadphasePair* const pair =
            pairCache.findPair(const_cast<btCollisionObject*>(object0)->getBroadphaseHandle(),
                               const_cast<btCollisionObject*>(object1)->getBroadphaseHandle());
        // The notify flags live in the broadphase pair, so a manifold without one cannot be
        // reported.
        if (pair == nullptr || (pair->m_internalTmpValue & kPairStateSuppressed) != 0)
            continue;
        int firstTouching = 0;
        // Needs no bounds test, because at least one touching point was counted above.
        while (manifold->getContactPoint(firstTouching).getDistance() > 0.0f)
            ++firstTouching;
        TouchRecord record;
        // A body's child is named by the touching point.
        record.shapes[0] = ShapeOfObject(object0, manifold->getContactPoint(firstTouching).m_index0);
        record.shapes[1] = ShapeOfObject(object1, manifold->getContactPoint(firstTouching).m_index1);
        if (record.shapes[0] == nullptr || record.shapes[1] == nullptr)
            continue;
        // Serials are copied into the record so that later comparisons work without reading the
        // shapes.
        record.serials[0] = record.shapes[0]->GetSerial();
        record.serials[1] = record.shapes[1]->GetSerial();
        // The flags travel with the record, so they are still known in the next step if the
        // broadphase pair has gone by then.
        record.pairFlags = static_cast<uint16_t>(pair->m_internalTmpValue & kPairStateFlagsMask);
        record.trigger = IsTriggerShape(*record.shapes[0]) || IsTriggerShape(*record.shapes[1]);
        record.firstPoint = points.size();
        record.pointCount = 0;
        for (int point = 0; point < manifold->getNumContacts(); ++point)
        {
            const btManifoldPoint& source = manifold->getContactPoint(point);
            if (source.getDistance() > 0.0f)
                continue;
            ContactPoint contact;
            contact.position = FromBullet(source.getPositionWorldOnB());
            contact.normal = FromBullet(source.m_normalWorldOnB);
            // Negative when the shapes overlap, by the depth of the overlap.
            contact.separation = static_cast<float>(source.getDistance());
            contact.impulse = static_cast<float>(source.getAppliedImpulse());
            points.push_back(contact);
            ++record.pointCount;
        }
        current.push_back(record);
    }
    current.quickSort(TouchLess());

    // Found, persisting and lost pairs against the previous step.
    const btAlignedObjectArray<TouchRecord>& previous = impl.touching;
    int previousIndex = 0;
    int currentIndex = 0;
    while (previousIndex < previous.size() || currentIndex < current.size())
    {
        int order = 0;
        if (previousIndex >= previous.size())
            order = 1;
        else if (currentIndex >= current.size())
            order = -1;
        else
            order = -CompareTouch(previous[previousIndex], current[currentIndex]);
        const TouchRecord& record = order < 0 ? previous[previousIndex] : current[currentIndex];
        uint16_t events = 0;
        if (order > 0)
            events = kPairNotifyTouchFound;
        else if (order == 0)
            events = kPairNotifyTouchPersists;
        else
            events = kPairNotifyTouchLost;
        // Leaves only the events the pair's filter flags asked for; zero means nothing is queued.
        events &= record.pairFlags;
        // Triggers report found and lost only. A persisting trigger touch is dropped even if the
        // shader asked for it.
        if (events != 0 && record.trigger && events != kPairNotifyTouchPersists)
        {
            impl.triggers.push_back(MakeTriggerPair(record, events));
        }
        else if (events != 0 && !record.trigger)
        {
            PendingContact contact = MakePendingContact(record, events, impl.contactPoints.size());
            // Points are copied only for a record of the current step. The firstPoint of an older
            // record refers to the previous step's array, not to the local one.
            if (order >= 0 && (record.pairFlags & kPairNotifyContactPoints) != 0)
            {
                for (int point = 0; point < record.pointCount; ++point)
                    impl.contactPoints.push_back(points[record.firstPoint + point]);
                contact.pair.pointCount = static_cast<uint32_t>(record.pointCount);
                contact.pair.flags |= kContactHasImpulses;
            }
            impl.contacts.push_back(contact);
        }
        if (order <= 0)
            ++previousIndex;
        if (order >= 0)
            ++currentIndex;
    }
    // Replaced only after the loop, because previous is a reference to this same array.
    impl.touching = current;
    impl.touchingPoints = points;
}

// Tells whether results are ready, and waits for them if block is set. With no step running the
// answer is true at once.
bool Scene::CheckResults(const bool block)
{
    if (!m_StepInFlight)
        return true;
    if (block)
    {
        std::unique_lock<std::mutex> lock(m_Impl->stepMutex);
        // The condition covers both a step that finished before the wait began and a wakeup
        // without cause.
        m_Impl->stepFinished.wait(lock, [this] { return m_StepDone.load(); });
    }
    return m_StepDone.load();
}

// Ends the step and delivers what has been queued. Without a running step it still delivers events
// from removed shapes and injected pairs, and destroys the deferred shapes. Returns false only if
// the step is unfinished.
bool Scene::FetchResults(const bool block)
{
    if (m_StepInFlight)
    {
        if (!CheckResults(block))
            return false;
        // Dropped before the callbacks run, so AddActor no longer refuses an actor from inside
        // them.
        m_StepInFlight = false;
        m_CompletionTask = nullptr;
    }

    SceneImpl& impl = *m_Impl;
    const auto deliver = [this](btAlignedObjectArray<TriggerPair>& triggers,
                                btAlignedObjectArray<PendingContact>& contacts,
                                btAlignedObjectArray<ContactPoint>& points)
    {
        // Contacts go out one call per pair and triggers in one batch after them. Without a
        // callback the queues are still emptied, so they do not pile up from step to step.
        if (m_Callback != nullptr)
        {
            for (int index = 0; index < contacts.size(); ++index)
            {
                PendingContact& contact = contacts[index];
                // Taken only now, when the array has stopped growing; a pointer stored while
                // points were being added could be left dangling.
                contact.pair.points = contact.pair.pointCount > 0 ? &points[contact.firstPoint] : nullptr;
                m_Callback->OnContact(contact.header, &contact.pair, 1);
            }
            if (triggers.size() > 0)
                m_Callback->OnTrigger(&triggers[0], static_cast<uint32_t>(triggers.size()));
        }
        triggers.clear();
        contacts.clear();
        points.clear();
    };
    deliver(impl.triggers, impl.contacts, impl.contactPoints);
    deliver(impl.injectedTriggers, impl.injectedContacts, impl.injectedPoints);

    // Comes after both deliveries, since the events hand out pointers to these shapes.
    for (int index = 0; index < impl.releasedShapes.size(); ++index)
        DestroyShape(impl.releasedShapes[index]);
    impl.releasedShapes.clear();
    return true;
}

void Scene::InjectTriggerPair(const TriggerPair& pair)
{
    m_Impl->injectedTriggers.push_back(pair);
}

void Scene::InjectContactPair(const ContactPairHeader& header, const ContactPair& pair)
{
    PendingContact contact;
    contact.header = header;
    contact.pair = pair;
    // The points are copied into the scene's own array, so the caller's may go away after the
    // call. The copied pointer is cleared below and rebuilt from this index on delivery.
    contact.firstPoint = m_Impl->injectedPoints.size();
    for (uint32_t point = 0; point < pair.pointCount; ++point)
        m_Impl->injectedPoints.push_back(pair.points[point]);
    contact.pair.points = nullptr;
    m_Impl->injectedContacts.push_back(contact);
}

uint64_t Scene::GetFilteredPairCount() const
{
    return m_Impl->filteredPairs.load(std::memory_order_relaxed);
}
} // namespace PhysicsKit
