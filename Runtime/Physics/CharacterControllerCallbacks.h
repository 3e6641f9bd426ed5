#pragma once

#include "Platform/PhysicsKit/PhysicsKitController.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3f.h"

namespace Deroz
{
class Component;
}

// The physics scene's one controller manager, and the filter and hit report
// that controllers' moves call. The engine registers no controller class;
// a controller component creates its kit controller in this manager with
// these callbacks. Main thread only.

// Made for the main scene when it is created; null before and after.
void CreateControllerManager();
void ReleaseControllerManager();
// A new manager for the current scene when one exists.
void RecreateControllerManager();
PhysicsKit::ControllerManager* GetControllerManager();

// Two controllers collide unless their game objects' layers are set apart
// in the layer matrix, their shapes' layers are ignored or the pair is.
class ControllerFilterCallback final : public PhysicsKit::ControllerFilterCallback
{
public:
    bool Filter(const PhysicsKit::Controller& a, const PhysicsKit::Controller& b) override;
};

// A hit a controller's move produced, for "OnControllerColliderHit".
struct ControllerHit
{
    // The collider hit, or the other controller's component.
    Deroz::Component* other = nullptr;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength = 0.0f;
};

// Records the hits of moving controllers whose game objects handle
// "OnControllerColliderHit"; the mover that delivers them empties the list.
class ControllerHitReport final : public PhysicsKit::UserControllerHitReport
{
public:
    void OnShapeHit(const PhysicsKit::ControllerShapeHit& hit) override;
    void OnControllerHit(const PhysicsKit::ControllersHit& hit) override;
    void OnObstacleHit(const PhysicsKit::ControllerObstacleHit& hit) override;

    const dynamic_array<ControllerHit>& GetHits() const { return m_Hits; }
    void ClearHits() { m_Hits.clear(); }

private:
    void Record(const PhysicsKit::Controller& mover, Deroz::Component* other, const double position[3],
                const PhysicsKit::Vec3& normal, const PhysicsKit::Vec3& direction, float length);

    dynamic_array<ControllerHit> m_Hits{MemoryLabel::Physics};
};

ControllerFilterCallback& GetControllerFilterCallback();
ControllerHitReport& GetControllerHitReport();
