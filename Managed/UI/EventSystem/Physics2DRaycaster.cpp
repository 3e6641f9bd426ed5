/*
 * Turns the 2D colliders crossed by the camera's ray through a pointer into RaycastResult entries
 * on the caller's list. The inherited CastThroughPointer picks the camera, builds the ray and runs
 * the query passed in as a lambda, so this class only converts hits. They are appended in the
 * order the query gave them, without sorting here.
 */
#include "Managed/UI/EventSystem/Physics2DRaycaster.h"

#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Physics2D.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Platform/ManagedRuntime/ManagedArray.h"

namespace DerozEngine::EventSystems
{
void Physics2DRaycaster::Raycast(PointerEventData* eventData,
                                 System::Collections::Generic::List<RaycastResult>* resultAppendList)
{
    Camera* camera = nullptr;
    System::ArrayOf<RaycastHit2D>* const hits =
        CastThroughPointer<RaycastHit2D>(eventData, camera,
                                         [](const Ray ray, const float distance, const int32_t mask)
                                         { return Physics2D::GetRayIntersectionAll(ray, distance, mask); });
    if (hits == nullptr)
        return;
    // No camera check is needed: a non-null hits means that PrepareRay found a camera and stored
    // it here.
    const Vector3 cameraPosition = camera->get_transform()->get_position();
    for (int32_t index = 0; index < hits->Length(); ++index)
    {
        const RaycastHit2D& hit = hits->Data()[index];
        GameObject* const hitObject = NullCheck(hit.m_Collider)->get_gameObject();
        SpriteRenderer* const spriteRenderer = hitObject->GetComponent<SpriteRenderer>();

        RaycastResult result{};
        result.m_GameObject = hitObject;
        result.module = this;
        // Measured from the camera to the position of the hit's transform, not to m_Point.
        result.distance = Vector3::Distance(cameraPosition, NullCheck(hit.get_transform())->get_position());
        result.worldPosition = Vector3{hit.m_Point.x, hit.m_Point.y, 0.0f};
        result.worldNormal = Vector3{hit.m_Normal.x, hit.m_Normal.y, 0.0f};
        result.screenPosition = eventData->position;
        // The count before Add, so numbering continues over entries already there: with three in
        // the list this one gets 3.
        result.index = static_cast<float>(NullCheck(resultAppendList)->get_Count());
        if (!DerozEngine::Object::op_Equality(spriteRenderer, nullptr))
        {
            result.sortingLayer = spriteRenderer->get_sortingLayerID();
            result.sortingOrder = spriteRenderer->get_sortingOrder();
        }
        resultAppendList->Add(result);
    }
}
} // namespace DerozEngine::EventSystems
