/*
 * Casts a ray from the event camera through a pointer and appends the 3D hits, nearest first, to
 * the caller's list. PrepareRay supplies the camera, ray and length for the CastThroughPointer
 * template, which adds the final event mask and runs the query. The comparer for sorting hits is
 * static, hence shared by the raycasters.
 */
#include "Managed/UI/EventSystem/PhysicsRaycaster.h"

#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Physics/Collider.h"
#include "Managed/Engine/Physics/Physics.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/ListSort.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Platform/ManagedRuntime/ManagedArray.h"

namespace DerozEngine::EventSystems
{
System::Comparison<RaycastHit>* PhysicsRaycaster::s_RaycastHitComparer = nullptr;

void PhysicsRaycaster::Construct()
{
    m_EventMask = LayerMask{kNoEventMaskSet};
}

Camera* PhysicsRaycaster::get_eventCamera()
{
    // A camera found on this object is cached. The main camera is not, so it is asked for again on
    // each call that finds none here.
    if (DerozEngine::Object::op_Equality(m_EventCamera, nullptr))
        m_EventCamera = GetComponent<Camera>();
    if (m_EventCamera != nullptr)
        return m_EventCamera;
    return Camera::get_main();
}

int32_t PhysicsRaycaster::get_depth()
{
    Camera* const camera = get_eventCamera();
    if (DerozEngine::Object::op_Equality(camera, nullptr))
        return kNoCameraDepth;
    // The cast drops the fraction toward zero, so depths 1.2 and 1.9 both become 1.
    return static_cast<int32_t>(camera->get_depth());
}

int32_t PhysicsRaycaster::get_finalEventMask()
{
    Camera* const camera = get_eventCamera();
    if (DerozEngine::Object::op_Equality(camera, nullptr))
        return -1;
    // A layer must be in both masks: culling 0110 with event mask 0011 leaves 0010. The initial
    // event mask of -1 has all bits set and leaves the culling mask as it is.
    return camera->get_cullingMask() & m_EventMask.m_Mask;
}

int32_t PhysicsRaycaster::CompareHitDistances(const RaycastHit lhs, const RaycastHit rhs)
{
    // Compared rather than subtracted, because 1.2 - 1.5 cast to an int would be 0 and make the
    // two hits equal.
    if (lhs.m_Distance < rhs.m_Distance)
        return -1;
    return lhs.m_Distance > rhs.m_Distance ? 1 : 0;
}

// On false, camera has been overwritten but ray and distance are untouched, so callers must not
// use them.
bool PhysicsRaycaster::PrepareRay(PointerEventData* eventData, Camera*& camera, Ray& ray, float& distance)
{
    camera = get_eventCamera();
    if (DerozEngine::Object::op_Equality(camera, nullptr))
        return false;
    const Vector2 position = NullCheck(eventData)->position;
    ray = camera->ScreenPointToRay(Vector3{position.x, position.y, 0.0f});
    // With clip planes at 0.5 and 100 the ray is 99.5 long.
    distance = camera->get_farClipPlane() - camera->get_nearClipPlane();
    return true;
}

void PhysicsRaycaster::Raycast(PointerEventData* eventData,
                               System::Collections::Generic::List<RaycastResult>* resultAppendList)
{
    Camera* camera = nullptr;
    System::ArrayOf<RaycastHit>* const hits =
        CastThroughPointer<RaycastHit>(eventData, camera,
                                       [](const Ray ray, const float distance, const int32_t mask)
                                       { return Physics::RaycastAll(ray, distance, mask); });
    if (hits == nullptr)
        return;
    if (hits->Length() > 1)
    {
        if (s_RaycastHitComparer == nullptr)
            s_RaycastHitComparer = System::Comparison<RaycastHit>::FromFunction(
                &PhysicsRaycaster::CompareHitDistances, NullCheck(UIFindMethod(s_Class, "CompareHitDistances")));
        // Sorts the hit array in place, so the loop below gives nearer hits the lower index.
        UI::SortItems(hits->Data(), hits->Length(), s_RaycastHitComparer);
    }

    for (int32_t index = 0; index < hits->Length(); ++index)
    {
        const RaycastHit& hit = hits->Data()[index];
        RaycastResult result{};
        result.m_GameObject = NullCheck(hit.m_Collider)->get_gameObject();
        result.module = this;
        result.distance = hit.m_Distance;
        result.worldPosition = hit.m_Point;
        result.worldNormal = hit.m_Normal;
        result.screenPosition = eventData->position;
        result.index = static_cast<float>(NullCheck(resultAppendList)->get_Count());
        resultAppendList->Add(result);
    }
}
} // namespace DerozEngine::EventSystems
