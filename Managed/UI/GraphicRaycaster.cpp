/*
 * Finds the graphics of one canvas under the pointer and appends them to the event system's result
 * list. The public Raycast rejects positions outside the viewport, optionally casts into the 3D
 * and 2D scenes for a blocking distance, and calls the static Raycast to collect candidates by
 * depth. It then drops graphics that face away, lie behind the ray's origin or are no nearer than
 * the blocker. The event camera steers all of this: without one, positions are plain screen
 * pixels.
 */
#include "Managed/UI/GraphicRaycaster.h"

#include <algorithm>
#include <cfloat>
#include <climits>

#include "Managed/Engine/Camera.h"
#include "Managed/Engine/Canvas.h"
#include "Managed/Engine/Collider2D.h"
#include "Managed/Engine/GameObject.h"
#include "Managed/Engine/GenericLookups.h"
#include "Managed/Engine/Physics.h"
#include "Managed/Engine/Physics2D.h"
#include "Managed/Engine/Quaternion.h"
#include "Managed/Engine/RectTransform.h"
#include "Managed/Engine/RectTransformUtility.h"
#include "Managed/Engine/Screen.h"
#include "Managed/Engine/Transform.h"
#include "Managed/UI/Graphic.h"
#include "Managed/UI/GraphicRegistry.h"
#include "Managed/UI/PointerEventData.h"
#include "Managed/UI/UIObjectChecks.h"

namespace DerozEngine::UI
{
// Scratch list shared by all raycasters, created on the first static Raycast and emptied at the
// end of each.
GraphicRaycaster::GraphicList* GraphicRaycaster::s_SortedGraphics = nullptr;

namespace
{
constexpr Vector3 kForward{0.0f, 0.0f, 1.0f};

GraphicRaycaster::GraphicList* NewGraphicList()
{
    GraphicRaycaster::GraphicList* const list = ManagedNew<GraphicRaycaster::GraphicList>();
    list->Construct();
    return list;
}
} // namespace

void GraphicRaycaster::Construct()
{
    m_IgnoreReversedGraphics = true;
    m_BlockingObjects = BlockingObjects::None;
    // Minus one has all bits set, so every layer can block.
    m_BlockingMask = LayerMask{-1};
    m_RaycastResults = NewGraphicList();
}

Canvas* GraphicRaycaster::get_canvas()
{
    if (IsNone(m_Canvas))
        m_Canvas = GetComponent<Canvas>();
    return m_Canvas;
}

// Only an overlay canvas ranks by its own order; others return the lowest integer and so come
// after any overlay canvas with a higher value.
int32_t GraphicRaycaster::get_sortOrderPriority()
{
    Canvas* const canvas = get_canvas();
    if (!IsNone(canvas) && canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay)
        return canvas->get_sortingOrder();
    return INT32_MIN;
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    Canvas* const canvas = get_canvas();
    if (!IsNone(canvas) && canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay)
        return canvas->get_renderOrder();
    return INT32_MIN;
}

// Null means that screen coordinates are used directly: without a canvas, for an overlay canvas,
// and for a camera canvas with no camera assigned. A canvas in any other mode falls back to the
// main camera.
Camera* GraphicRaycaster::get_eventCamera()
{
    Canvas* const canvas = get_canvas();
    if (IsNone(canvas))
        return nullptr;
    const RenderMode mode = canvas->get_renderMode();
    if (mode == RenderMode::ScreenSpaceOverlay)
        return nullptr;
    Camera* const worldCamera = canvas->get_worldCamera();
    if (mode == RenderMode::ScreenSpaceCamera && IsNone(worldCamera))
        return nullptr;
    return !IsNone(worldCamera) ? worldCamera : Camera::get_main();
}

void GraphicRaycaster::Raycast(EventSystems::PointerEventData* eventData,
                               System::Collections::Generic::List<EventSystems::RaycastResult>* resultAppendList)
{
    Canvas* const canvas = get_canvas();
    if (IsNone(canvas))
        return;

    Camera* eventCamera = get_eventCamera();
    // A destroyed camera becomes a real null here, so the plain pointer comparisons below are
    // enough.
    if (IsNone(eventCamera))
        eventCamera = nullptr;
    const Vector2 position = NullCheck(eventData)->position;
    const Vector3 screenPoint{position.x, position.y, 0.0f};
    Vector2 viewport{};
    // Without a camera the viewport is the whole screen: x = 960 on a width of 1920 gives 0.5.
    if (eventCamera == nullptr)
        viewport = Vector2{position.x / static_cast<float>(Screen::get_width()),
                           position.y / static_cast<float>(Screen::get_height())};
    else
    {
        const Vector3 point = eventCamera->ScreenToViewportPoint(screenPoint);
        viewport = Vector2{point.x, point.y};
    }
    // Outside this camera's viewport nothing is hit.
    if (viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f)
        return;

    const bool overlay = canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay;
    // Stays at the largest float when nothing blocks, so the distance test below rejects no
    // ordinary distance.
    float hitDistance = FLT_MAX;
    const Ray ray = eventCamera != nullptr ? eventCamera->ScreenPointToRay(screenPoint) : Ray{};
    // An overlay canvas is drawn over the scene, so scene objects cannot block it.
    if (!overlay && m_BlockingObjects != BlockingObjects::None)
    {
        // The casts reach no further than the depth the camera can see, or 100 units without a
        // camera.
        const float distanceToClipPlane =
            eventCamera != nullptr ? eventCamera->get_farClipPlane() - eventCamera->get_nearClipPlane() : 100.0f;
        if (m_BlockingObjects == BlockingObjects::ThreeD || m_BlockingObjects == BlockingObjects::All)
        {
            RaycastHit hit{};
            hitDistance =
                Physics::Raycast(ray, hit, distanceToClipPlane, m_BlockingMask.m_Mask) ? hit.m_Distance : FLT_MAX;
        }
        if (m_BlockingObjects == BlockingObjects::TwoD || m_BlockingObjects == BlockingObjects::All)
        {
            const Vector3 origin = ray.get_origin();
            const Vector3 direction = ray.get_direction();
            const RaycastHit2D hit = Physics2D::Raycast(Vector2{origin.x, origin.y}, Vector2{direction.x, direction.y},
                                                        distanceToClipPlane, m_BlockingMask.m_Mask);
            // The 2D hit gives a fraction of the cast length: 0.25 of a length of 100 is a
            // distance of 25.
            if (!IsNone(hit.m_Collider))
                hitDistance = hit.m_Fraction * distanceToClipPlane;
        }
    }

    // The member list is reused between calls, so candidates of the previous one must go first.
    m_RaycastResults->Clear();
    Raycast(canvas, eventCamera, position, m_RaycastResults);

    // The viewing direction in world space; without a camera it is the positive z axis.
    const Vector3 viewerFacing =
        eventCamera != nullptr ? eventCamera->get_transform()->get_rotation() * kForward : kForward;
    for (int32_t index = 0; index < m_RaycastResults->get_Count(); ++index)
    {
        Graphic* const graphic = m_RaycastResults->get_Item(index);
        GameObject* const gameObject = graphic->get_gameObject();
        Transform* const transform = gameObject->get_transform();
        // The dot product is positive when the graphic faces the same way as the viewer. Zero, a
        // graphic seen exactly edge-on, counts as reversed too.
        if (m_IgnoreReversedGraphics && Vector3::Dot(viewerFacing, transform->get_rotation() * kForward) <= 0.0f)
            continue;

        // Overlay graphics and those tested without a camera keep distance zero.
        float distance = 0.0f;
        if (eventCamera != nullptr && !overlay)
        {
            // Distance along the ray to the graphic's plane: with forward and ray direction both
            // (0, 0, 1), the origin at z = 0 and the graphic at z = 10, it is 10 / 1 = 10. A
            // negative value puts the plane behind the ray's origin.
            const Vector3 forward = transform->get_forward();
            distance = Vector3::Dot(forward, transform->get_position() - ray.get_origin()) /
                       Vector3::Dot(forward, ray.get_direction());
            if (distance < 0.0f)
                continue;
        }
        // At equal distance the blocker wins.
        if (distance >= hitDistance)
            continue;

        EventSystems::RaycastResult result{};
        result.m_GameObject = gameObject;
        result.module = this;
        result.distance = distance;
        // The list may already hold results, so numbering continues from its count: after three
        // entries the next index is 3.
        result.index = static_cast<float>(NullCheck(resultAppendList)->get_Count());
        result.depth = graphic->get_depth();
        result.sortingLayer = canvas->get_sortingLayerID();
        result.sortingOrder = canvas->get_sortingOrder();
        result.screenPosition = position;
        resultAppendList->Add(result);
    }
}

// Appends the hit graphics of the canvas to results without clearing it, topmost first. Facing and
// distance are left to the caller.
void GraphicRaycaster::Raycast(Canvas* canvas, Camera* eventCamera, const Vector2 pointerPosition, GraphicList* results)
{
    if (s_SortedGraphics == nullptr)
        s_SortedGraphics = NewGraphicList();
    GraphicRegistry::GraphicSet* const foundGraphics = GraphicRegistry::GetGraphicsForCanvas(canvas);
    for (int32_t index = 0; index < foundGraphics->get_Count(); ++index)
    {
        Graphic* const graphic = foundGraphics->get_Item(index);
        // Depth -1 marks a graphic that has not been drawn by the canvas, so it cannot be hit.
        if (!graphic->get_raycastTarget() || graphic->get_depth() == -1)
            continue;
        // The cheap rectangle test comes before the graphic's own Raycast, which can still refuse
        // the point.
        if (!RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(), pointerPosition,
                                                                eventCamera))
            continue;
        if (graphic->Raycast(pointerPosition, eventCamera))
            s_SortedGraphics->Add(graphic);
    }

    // Higher depth first; equal depths keep the registry's order.
    Graphic** const items = s_SortedGraphics->GetItems()->Data();
    // Bounds the sort to the filled part, as the list's backing array can be longer than its
    // count.
    const int32_t count = s_SortedGraphics->get_Count();
    std::stable_sort(items, items + count,
                     [](Graphic* left, Graphic* right) { return left->get_depth() > right->get_depth(); });
    for (int32_t index = 0; index < count; ++index)
        NullCheck(results)->Add(items[index]);
    // The next call, perhaps for another canvas, must start with an empty list.
    s_SortedGraphics->Clear();
}
} // namespace DerozEngine::UI
