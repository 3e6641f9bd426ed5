#include "Managed/UI/Graphics/GraphicRaycaster.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics/Physics.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Physics2D.h"
#include "Managed/Engine/Platform/Screen.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/Graphics/GraphicRegistry.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedGC.h"

namespace DerozEngine::UI
{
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

// The screen bounds of a rectangle's corners as the screen-point test places
// them, and the largest magnitude of those coordinates.
struct RectangleTouchBounds
{
    float minX, maxX, minY, maxY, largest;
    int32_t underRectTransformsOnly;
};

// The writes to rect transforms and to the other transforms, and the
// wrappers released from their objects, so far.
struct ChangeCounts
{
    uint64_t rectTransforms = 0;
    uint64_t otherTransforms = 0;
    uint64_t releasedWrappers = 0;
};

ChangeCounts GetChangeCounts()
{
    ChangeCounts counts;
    DEROZ_EXTERN(void (*)(uint64_t*, uint64_t*, uint64_t*),
                 "DerozEngine.RectTransformUtility::INTERNAL_CALL_GetChangeCounts(System.UInt64&,System.UInt64&,"
                 "System.UInt64&)")
    (&counts.rectTransforms, &counts.otherTransforms, &counts.releasedWrappers);
    return counts;
}

// The rectangles of one canvas's graphics in overlay screen space, by the
// set's index, valid while the set holds the same graphics in the same
// order, no transform they depend on was written, no wrapper was released
// (the renderers found live stay live) and no collection ran (the pointers
// here are not scanned, so a collection could give a freed graphic's
// address to another). A graphic without a usable rectangle (none,
// not computed yet, corners not finite) or live renderer has unbounded
// bounds: it is always tested in full.
struct GraphicSetCache
{
    GraphicRegistry::GraphicSet* set = nullptr;
    std::vector<Graphic*> members;
    // Four graphics' minimum x and y and negated maximum x and y, lane by
    // lane; the lanes past the last graphic refuse every point.
    struct BoundsBlock
    {
        float minX[4], minY[4], negatedMaxX[4], negatedMaxY[4];
    };
    std::vector<BoundsBlock> blocks;
    std::vector<uint8_t> usable;
    float largest = 0.0f;
    ChangeCounts changes;
    bool dependsOnOtherTransforms = false;
    GC_word collections = 0;
    // The set's list as the cache was built from it.
    const GraphicRegistry::GraphicSet::ListType* list = nullptr;
    const void* items = nullptr;
    int32_t version = 0;

    // Unchanged counts and collections, and the set's list with the same
    // backing array, size and version: the members are the same (every
    // change of the list but a sort bumps its version, and the set's sort
    // bumps it too).
    bool IsValidFor(GraphicRegistry::GraphicSet* const candidate, const ChangeCounts& now) const
    {
        if (candidate != set || now.rectTransforms != changes.rectTransforms ||
            (dependsOnOtherTransforms && now.otherTransforms != changes.otherTransforms) ||
            now.releasedWrappers != changes.releasedWrappers || GC_get_gc_no() != collections)
            return false;
        const GraphicRegistry::GraphicSet::ListType* const current = candidate->m_List;
        return current == list && current->GetItems() == items && current->_version == version &&
               static_cast<size_t>(current->get_Count()) == members.size();
    }

    void Rebuild(GraphicRegistry::GraphicSet* const source, const ChangeCounts& now)
    {
        set = source;
        changes = now;
        dependsOnOtherTransforms = false;
        largest = 0.0f;
        Graphic* const* const data = source->m_List->GetItems()->Data();
        members.assign(data, data + source->get_Count());
        const size_t count = members.size();
        blocks.assign((count + 3) / 4, BoundsBlock{{INFINITY, INFINITY, INFINITY, INFINITY},
                                                   {INFINITY, INFINITY, INFINITY, INFINITY},
                                                   {INFINITY, INFINITY, INFINITY, INFINITY},
                                                   {INFINITY, INFINITY, INFINITY, INFINITY}});
        list = source->m_List;
        items = list->GetItems();
        version = list->_version;
        usable.resize(count);
        for (size_t index = 0; index < count; ++index)
        {
            Graphic* const graphic = members[index];
            CanvasRenderer* const renderer = graphic->get_canvasRenderer();
            RectTransform* const rect = graphic->get_rectTransform();
            RectangleTouchBounds found{};
            const bool usableRect =
                !IsNone(renderer) && !IsNone(rect) &&
                DEROZ_EXTERN(bool (*)(RectTransform*, RectangleTouchBounds*),
                             "DerozEngine.RectTransformUtility::INTERNAL_CALL_GetRectangleTouchBounds("
                             "DerozEngine.RectTransform,DerozEngine.RectTransformUtility/"
                             "RectangleTouchBounds&)")(rect, &found);
            usable[index] = usableRect ? 1 : 0;
            if (!usableRect)
                found = RectangleTouchBounds{-INFINITY, INFINITY, -INFINITY, INFINITY, 0.0f, 1};
            BoundsBlock& block = blocks[index / 4];
            block.minX[index % 4] = found.minX;
            block.minY[index % 4] = found.minY;
            block.negatedMaxX[index % 4] = -found.maxX;
            block.negatedMaxY[index % 4] = -found.maxY;
            largest = std::fmax(largest, found.largest);
            if (found.underRectTransformsOnly == 0)
                dependsOnOtherTransforms = true;
        }
        // A collection during the look-ups freed none of these graphics: the set holds them.
        collections = GC_get_gc_no();
    }

    // The first index from the given one whose graphic may hold the point.
    // A graphic passed over would be refused by the screen-point test (its
    // bounds lie beyond twice that test's margin, so rounding never decides)
    // after a depth read that cannot raise (its renderer lives on).
    size_t NextCandidate(size_t index, const Vector2 point) const
    {
        const float pointLargest = std::fmax(std::fabs(point.x), std::fabs(point.y));
        const float margin = std::fmax(largest, pointLargest) * 2e-5f + 1e-29f;
        // Outside when any of these is below the matching bound.
        const float left = point.x + margin;
        const float bottom = point.y + margin;
        const float negatedRight = -(point.x - margin);
        const float negatedTop = -(point.y - margin);
        const size_t count = members.size();
        while (index < count)
        {
            const BoundsBlock& block = blocks[index / 4];
#if defined(__SSE__)
            const __m128 outside =
                _mm_or_ps(_mm_or_ps(_mm_cmplt_ps(_mm_set1_ps(left), _mm_loadu_ps(block.minX)),
                                    _mm_cmplt_ps(_mm_set1_ps(bottom), _mm_loadu_ps(block.minY))),
                          _mm_or_ps(_mm_cmplt_ps(_mm_set1_ps(negatedRight), _mm_loadu_ps(block.negatedMaxX)),
                                    _mm_cmplt_ps(_mm_set1_ps(negatedTop), _mm_loadu_ps(block.negatedMaxY))));
            unsigned candidates = ~static_cast<unsigned>(_mm_movemask_ps(outside)) & 0xfu;
#else
            unsigned candidates = 0;
            for (unsigned lane = 0; lane < 4; ++lane)
            {
                const bool outside = (left < block.minX[lane]) | (bottom < block.minY[lane]) |
                                     (negatedRight < block.negatedMaxX[lane]) | (negatedTop < block.negatedMaxY[lane]);
                candidates |= (outside ? 0u : 1u) << lane;
            }
#endif
            candidates &= ~0u << (index % 4);
            if (candidates != 0)
                return index - index % 4 + static_cast<size_t>(__builtin_ctz(candidates));
            index += 4 - index % 4;
        }
        return count;
    }
};

// A few canvases' caches, the oldest replaced.
std::array<GraphicSetCache, 4> s_GraphicSetCaches;
size_t s_NextGraphicSetCache = 0;

GraphicSetCache& GetGraphicSetCache(GraphicRegistry::GraphicSet* const set)
{
    const ChangeCounts now = GetChangeCounts();
    GraphicSetCache* slot = nullptr;
    for (GraphicSetCache& cache : s_GraphicSetCaches)
    {
        if (cache.set == set)
            slot = &cache;
    }
    if (slot != nullptr && slot->IsValidFor(set, now))
        return *slot;
    if (slot == nullptr)
    {
        slot = &s_GraphicSetCaches[s_NextGraphicSetCache];
        s_NextGraphicSetCache = (s_NextGraphicSetCache + 1) % s_GraphicSetCaches.size();
    }
    slot->Rebuild(set, now);
    return *slot;
}

} // namespace

void GraphicRaycaster::Construct()
{
    m_IgnoreReversedGraphics = true;
    m_BlockingObjects = BlockingObjects::None;
    m_BlockingMask = LayerMask{-1};
    m_RaycastResults = NewGraphicList();
}

Canvas* GraphicRaycaster::get_canvas()
{
    if (IsNone(m_Canvas))
        m_Canvas = GetComponent<Canvas>();
    return m_Canvas;
}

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
    if (IsNone(eventCamera))
        eventCamera = nullptr;
    const Vector2 position = NullCheck(eventData)->position;
    const Vector3 screenPoint{position.x, position.y, 0.0f};
    Vector2 viewport{};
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
    float hitDistance = FLT_MAX;
    const Ray ray = eventCamera != nullptr ? eventCamera->ScreenPointToRay(screenPoint) : Ray{};
    if (!overlay && m_BlockingObjects != BlockingObjects::None)
    {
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
            if (!IsNone(hit.m_Collider))
                hitDistance = hit.m_Fraction * distanceToClipPlane;
        }
    }

    m_RaycastResults->Clear();
    Raycast(canvas, eventCamera, position, m_RaycastResults);

    const Vector3 viewerFacing =
        eventCamera != nullptr ? eventCamera->get_transform()->get_rotation() * kForward : kForward;
    for (int32_t index = 0; index < m_RaycastResults->get_Count(); ++index)
    {
        Graphic* const graphic = m_RaycastResults->get_Item(index);
        GameObject* const gameObject = graphic->get_gameObject();
        Transform* const transform = gameObject->get_transform();
        if (m_IgnoreReversedGraphics && Vector3::Dot(viewerFacing, transform->get_rotation() * kForward) <= 0.0f)
            continue;

        float distance = 0.0f;
        if (eventCamera != nullptr && !overlay)
        {
            const Vector3 forward = transform->get_forward();
            distance = Vector3::Dot(forward, transform->get_position() - ray.get_origin()) /
                       Vector3::Dot(forward, ray.get_direction());
            if (distance < 0.0f)
                continue;
        }
        if (distance >= hitDistance)
            continue;

        EventSystems::RaycastResult result{};
        result.m_GameObject = gameObject;
        result.module = this;
        result.distance = distance;
        result.index = static_cast<float>(NullCheck(resultAppendList)->get_Count());
        result.depth = graphic->get_depth();
        result.sortingLayer = canvas->get_sortingLayerID();
        result.sortingOrder = canvas->get_sortingOrder();
        result.screenPosition = position;
        resultAppendList->Add(result);
    }
}

void GraphicRaycaster::Raycast(Canvas* canvas, Camera* eventCamera, const Vector2 pointerPosition, GraphicList* results)
{
    if (s_SortedGraphics == nullptr)
        s_SortedGraphics = NewGraphicList();
    GraphicRegistry::GraphicSet* const foundGraphics = GraphicRegistry::GetGraphicsForCanvas(canvas);
    // Overlay: graphics clearly away from the point are passed over unread.
    const bool pointFinite = std::isfinite(pointerPosition.x) && std::isfinite(pointerPosition.y);
    const GraphicSetCache* cache = eventCamera == nullptr && pointFinite ? &GetGraphicSetCache(foundGraphics) : nullptr;
    for (int32_t index = 0; index < foundGraphics->get_Count(); ++index)
    {
        bool usable = false;
        if (cache != nullptr)
        {
            index = static_cast<int32_t>(cache->NextCandidate(static_cast<size_t>(index), pointerPosition));
            if (index >= foundGraphics->get_Count())
                break;
            usable = cache->usable[static_cast<size_t>(index)] != 0;
        }
        Graphic* const graphic = foundGraphics->get_Item(index);
        if (!graphic->get_raycastTarget() || graphic->get_depth() == -1)
            continue;
        const bool inside = RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(),
                                                                               pointerPosition, eventCamera);
        if (inside && graphic->Raycast(pointerPosition, eventCamera))
            s_SortedGraphics->Add(graphic);
        // Filters and the first computation of a rectangle run scripts,
        // which may change the set or the transforms.
        if (cache != nullptr && (inside || !usable) && !cache->IsValidFor(foundGraphics, GetChangeCounts()))
            cache = nullptr;
    }

    // Higher depth first; equal depths keep the registry's order.
    Graphic** const items = s_SortedGraphics->GetItems()->Data();
    const int32_t count = s_SortedGraphics->get_Count();
    std::stable_sort(items, items + count,
                     [](Graphic* left, Graphic* right) { return left->get_depth() > right->get_depth(); });
    for (int32_t index = 0; index < count; ++index)
        NullCheck(results)->Add(items[index]);
    s_SortedGraphics->Clear();
}
} // namespace DerozEngine::UI
