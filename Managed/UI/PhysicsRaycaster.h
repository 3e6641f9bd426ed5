#pragma once

#include <cstdint>

#include "Managed/Engine/LayerMask.h"
#include "Managed/Engine/Ray.h"
#include "Managed/Engine/RaycastHit.h"
#include "Managed/UI/BaseRaycaster.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace DerozEngine::EventSystems
{
// Finds the 3D colliders under a pointer through the camera on its object
// (the main camera when the object has none), nearest first.
class PhysicsRaycaster : public BaseRaycaster
{
    DEROZ_MANAGED_CLASS()

public:
    // Field initialisers.
    void Construct();

    Camera* get_eventCamera() override;
    void Raycast(PointerEventData* eventData,
                 System::Collections::Generic::List<RaycastResult>* resultAppendList) override;

    // The event camera's depth as an int; 0xFFFFFF without a camera.
    virtual int32_t get_depth();
    // The camera's culling mask within the event mask; -1 without a camera.
    int32_t get_finalEventMask();
    LayerMask get_eventMask() const { return m_EventMask; }
    void set_eventMask(const LayerMask value) { m_EventMask = value; }

    static int32_t CompareHitDistances(RaycastHit lhs, RaycastHit rhs);

    // Registered fields, in declaration order.
    Camera* m_EventCamera;
    LayerMask m_EventMask;

    static System::Comparison<RaycastHit>* s_RaycastHitComparer;

    static constexpr int32_t kNoEventMaskSet = -1;
    static constexpr int32_t kNoCameraDepth = 0xFFFFFF;

protected:
    // The camera and the length of a cast through the pointer; false without
    // a camera.
    bool PrepareRay(PointerEventData* eventData, Camera*& camera, Ray& ray, float& distance);
};
} // namespace DerozEngine::EventSystems
