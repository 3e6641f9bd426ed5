#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"

// Kit character controllers: an upright capsule on a kinematic actor of the
// manager's scene, moved by sweeping it along a displacement. A move stops
// at the first shape in the way the filters let through, and reports it to
// the controller's hit report. Main thread only, outside a step.
namespace PhysicsKit
{
class Controller;
class ControllerManager;

struct ControllerShapeHit
{
    Controller* controller = nullptr;
    Shape* shape = nullptr;
    RigidActor* actor = nullptr;
    double worldPos[3] = {0.0, 0.0, 0.0};
    Vec3 worldNormal;
    Vec3 dir;
    float length = 0.0f;
};

struct ControllersHit
{
    Controller* controller = nullptr;
    Controller* other = nullptr;
    double worldPos[3] = {0.0, 0.0, 0.0};
    Vec3 worldNormal;
    Vec3 dir;
    float length = 0.0f;
};

struct ControllerObstacleHit
{
    Controller* controller = nullptr;
    double worldPos[3] = {0.0, 0.0, 0.0};
    Vec3 worldNormal;
    Vec3 dir;
    float length = 0.0f;
};

class UserControllerHitReport
{
public:
    virtual void OnShapeHit(const ControllerShapeHit& hit) = 0;
    virtual void OnControllerHit(const ControllersHit& hit) = 0;
    virtual void OnObstacleHit(const ControllerObstacleHit& hit) = 0;
    virtual ~UserControllerHitReport() = default;
};

// Whether two controllers collide.
class ControllerFilterCallback
{
public:
    virtual ~ControllerFilterCallback() = default;
    virtual bool Filter(const Controller& a, const Controller& b) = 0;
};

struct ControllerFilters
{
    const FilterData* filterData = nullptr;
    QueryFilterCallback* filterCallback = nullptr;
    ControllerFilterCallback* controllerFilterCallback = nullptr;
};

enum ControllerCollisionFlag : uint8_t
{
    kControllerCollisionSides = 1,
    kControllerCollisionUp = 2,
    kControllerCollisionDown = 4,
};

struct CapsuleControllerDesc
{
    // The capsule's centre.
    Vec3 position;
    float radius = 0.5f;
    // The straight part between the two half spheres.
    float height = 1.0f;
    Material* material = nullptr;
    UserControllerHitReport* reportCallback = nullptr;
    void* userData = nullptr;
};

class Controller
{
public:
    void Release();
    RigidDynamic* GetActor() const { return m_Actor; }
    Vec3 GetPosition() const;
    void SetPosition(const Vec3& position);
    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    ControllerManager& GetManager() const { return m_Manager; }
    // Sweeps the capsule along the displacement; returns ControllerCollisionFlag bits.
    uint8_t Move(const Vec3& displacement, float minDistance, float elapsed, const ControllerFilters& filters);

    void* userData = nullptr;

    // Kit use: made by ControllerManager::CreateController.
    Controller(ControllerManager& manager, RigidDynamic& actor, const CapsuleControllerDesc& desc);

private:
    ControllerManager& m_Manager;
    RigidDynamic* m_Actor;
    float m_Radius;
    float m_Height;
    UserControllerHitReport* m_Report;
};

class ControllerManager
{
public:
    // Releases the controllers too.
    void Release();
    Scene& GetScene() const { return m_Scene; }
    uint32_t GetNbControllers() const { return m_Count; }
    Controller* GetController(uint32_t index) const { return index < m_Count ? m_Controllers[index] : nullptr; }
    // Null (with an error) for a radius not above 0, a negative height or a
    // missing material.
    Controller* CreateController(const CapsuleControllerDesc& desc);
    // The controller whose actor this is, or null.
    Controller* FindController(const RigidActor* actor) const;

    // Kit use: made by CreateControllerManager.
    ControllerManager(Physics& physics, Scene& scene) : m_Physics(physics), m_Scene(scene) {}

private:
    friend class Controller;
    void Forget(Controller& controller);
    bool Reserve(uint32_t count);

    Physics& m_Physics;
    Scene& m_Scene;
    Controller** m_Controllers = nullptr;
    uint32_t m_Count = 0;
    uint32_t m_Capacity = 0;
};

ControllerManager* CreateControllerManager(Physics& physics, Scene& scene);
} // namespace PhysicsKit
