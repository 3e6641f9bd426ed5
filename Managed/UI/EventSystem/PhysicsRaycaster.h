#pragma once

#include <cstdint>

#include "Managed/Engine/Math/LayerMask.h"
#include "Managed/Engine/Math/Ray.h"
#include "Managed/Engine/Physics/RaycastHit.h"
#include "Managed/UI/EventSystem/BaseRaycaster.h"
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
    // The answer of the query (ray, length, mask) cast through the pointer
    // from the event camera over its clip range on the final event mask;
    // null without a camera or an answer.
    template <class Hit, class Query>
    System::ArrayOf<Hit>* CastThroughPointer(PointerEventData* eventData, Camera*& camera, const Query& query)
    {
        Ray ray{};
        float distance = 0.0f;
        if (!PrepareRay(eventData, camera, ray, distance))
            return nullptr;
        return query(ray, distance, get_finalEventMask());
    }

private:
    bool PrepareRay(PointerEventData* eventData, Camera*& camera, Ray& ray, float& distance);
};
} // namespace DerozEngine::EventSystems
