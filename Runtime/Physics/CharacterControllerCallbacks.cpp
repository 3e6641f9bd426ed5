/*
 * Holds the one controller manager and answers what a moving controller asks: whether it may
 * collide with another controller, and what to do with a hit. Filter looks the two components'
 * layers up in the layer matrix, then compares the filter data of their shapes. Shape hits and
 * controller hits both go through Record, which appends them to a list that stays until ClearHits.
 * The state is shared at file level and has no lock.
 */
#include "Runtime/Physics/CharacterControllerCallbacks.h"

#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Physics/CollisionFilter.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsSDK.h"

namespace
{
PhysicsKit::ControllerManager* gControllerManager = nullptr;
ControllerFilterCallback gControllerFilter;
ControllerHitReport gControllerHitReport;

// The cast is unchecked, so whoever creates a controller must store a Deroz::Component pointer in
// userData, or null.
const Deroz::Component* ComponentOf(const PhysicsKit::Controller& controller)
{
    return static_cast<const Deroz::Component*>(controller.userData);
}

// A controller with no component or no game object counts as layer 0 and is filtered as such.
uint32_t LayerOf(const Deroz::Component* component)
{
    return component != nullptr && component->GetGameObjectPtr() != nullptr ? component->GetGameObject().GetLayer() : 0;
}

// Asks for the first shape only; without an actor or a shape the result is default filter data.
PhysicsKit::FilterData QueryFilterOf(const PhysicsKit::Controller& controller)
{
    PhysicsKit::Shape* shape = nullptr;
    if (controller.GetActor() != nullptr && controller.GetActor()->GetShapes(&shape, 1) == 1)
        return shape->GetQueryFilterData();
    return PhysicsKit::FilterData();
}
} // namespace

void CreateControllerManager()
{
    PhysicsKit::Physics* const physics = GetPhysicsSDK();
    PhysicsKit::Scene* const scene = GetPhysicsScene();
    if (physics != nullptr && scene != nullptr)
        gControllerManager = PhysicsKit::CreateControllerManager(*physics, *scene);
}

void ReleaseControllerManager()
{
    if (gControllerManager != nullptr)
        gControllerManager->Release();
    gControllerManager = nullptr;
}

void RecreateControllerManager()
{
    if (gControllerManager == nullptr)
        return;
    // Creation overwrites the pointer, so the old manager has to be released first.
    ReleaseControllerManager();
    CreateControllerManager();
}

PhysicsKit::ControllerManager* GetControllerManager()
{
    return gControllerManager;
}

ControllerFilterCallback& GetControllerFilterCallback()
{
    return gControllerFilter;
}

ControllerHitReport& GetControllerHitReport()
{
    return gControllerHitReport;
}

bool ControllerFilterCallback::Filter(const PhysicsKit::Controller& a, const PhysicsKit::Controller& b)
{
    const PhysicsManager* const manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return true;
    const uint32_t layerA = LayerOf(ComponentOf(a));
    const uint32_t layerB = LayerOf(ComponentOf(b));
    const dynamic_array<uint32_t>& matrix = manager->GetLayerCollisionMatrix();
    // The range tests guard the array access and the shift, which is undefined from 32 up; a layer
    // out of range skips this test. For layers 8 and 3 the mask is 8, and a clear bit 3 in
    // matrix[8] keeps the two apart.
    if (layerA < matrix.size() && layerB < 32 && (matrix[layerA] & (1u << layerB)) == 0)
        return false;
    const PhysicsKit::FilterData first = QueryFilterOf(a);
    const PhysicsKit::FilterData second = QueryFilterOf(b);
    // The low byte of word0 is the shape's layer: 0x1203 gives layer 3.
    return !manager->IgnoresLayers(static_cast<int>(first.word0 & 0xFFu), static_cast<int>(second.word0 & 0xFFu)) &&
           !IsPairIgnored(first, second);
}

void ControllerHitReport::Record(const PhysicsKit::Controller& mover, Deroz::Component* other, const double position[3],
                                 const PhysicsKit::Vec3& normal, const PhysicsKit::Vec3& direction, const float length)
{
    const Deroz::Component* const component = ComponentOf(mover);
    if (component == nullptr || component->GetGameObjectPtr() == nullptr ||
        !component->GetGameObject().WillHandleMessage(kOnControllerColliderHit))
        return;
    ControllerHit hit;
    hit.other = other;
    hit.point =
        Vector3f(static_cast<float>(position[0]), static_cast<float>(position[1]), static_cast<float>(position[2]));
    hit.normal = Vector3f(normal.x, normal.y, normal.z);
    hit.moveDirection = Vector3f(direction.x, direction.y, direction.z);
    hit.moveLength = length;
    m_Hits.push_back(hit);
}

void ControllerHitReport::OnShapeHit(const PhysicsKit::ControllerShapeHit& hit)
{
    // A hit without a shape is still recorded, with a null other that readers of the list must
    // expect.
    if (hit.controller != nullptr)
        Record(*hit.controller, hit.shape != nullptr ? static_cast<Deroz::Component*>(hit.shape->userData) : nullptr,
               hit.worldPos, hit.worldNormal, hit.dir, hit.length);
}

void ControllerHitReport::OnControllerHit(const PhysicsKit::ControllersHit& hit)
{
    if (hit.controller != nullptr)
        Record(*hit.controller, hit.other != nullptr ? static_cast<Deroz::Component*>(hit.other->userData) : nullptr,
               hit.worldPos, hit.worldNormal, hit.dir, hit.length);
}

// Obstacle hits add nothing to the list.
void ControllerHitReport::OnObstacleHit(const PhysicsKit::ControllerObstacleHit&)
{
}
