/*
 * Keeps a sorted list of GUI element IDs and uses it to draw the elements for a camera and to find
 * the one under a screen point. Registration only queues a change; rendering and hit testing first
 * apply the queue, then look up each ID again, so an element destroyed since then drops out. Both
 * filter by the camera's culling mask and use the transform's local z as depth. The registry is
 * shared by all layers and lives until the class cleanup.
 */
#include "Runtime/Graphics/Cameras/GUILayer.h"

#include <algorithm>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{
// Layer 2 ignores hit tests (it still draws).
constexpr uint32_t kIgnoreRaycastLayerMask = 1u << 2;

// Changes are replayed in the order they were queued, so an add followed by a remove of the same
// ID leaves it unregistered.
struct PendingChange
{
    int32_t instanceID;
    bool add;
};

// Sorted unique IDs and the queue of changes to them.
struct GUIElementRegistry
{
    dynamic_array<int32_t> ids{MemoryLabel::Renderer};
    dynamic_array<PendingChange> pending{MemoryLabel::Renderer};
};
// Null before the first use and again after CleanupClass; go through Registry() to reach it,
// except when tearing it down.
GUIElementRegistry* gRegistry = nullptr;

// Creates the registry on demand, so an element may queue a change before InitializeClass has run.
GUIElementRegistry& Registry()
{
    if (gRegistry == nullptr)
        gRegistry = NewWithLabel<GUIElementRegistry>(MemoryLabel::Renderer);
    return *gRegistry;
}

// A registered element that still exists, with its component.
struct LiveElement
{
    GUIElement* element;
    Deroz::Component* component;
    float localZ;
};

// Turns an ID into pointers usable for the current pass. GUIElement is not derived from Object, so
// dynamic_cast is needed to cross from one base to the other; on a null object it yields null,
// which covers IDs that no longer resolve. When this returns false, out may be partly filled and
// must not be used. An element without a transform counts as z 0.
bool ResolveElement(const int32_t instanceID, LiveElement& out)
{
    Object* const object = Object::IDToPointer(instanceID);
    out.element = dynamic_cast<GUIElement*>(object);
    out.component = dynamic_cast<Deroz::Component*>(object);
    if (out.element == nullptr || out.component == nullptr || out.component->GetGameObjectPtr() == nullptr)
        return false;
    const Transform* const transform = static_cast<const Transform*>(out.component->GetGameObject().QueryTransform());
    out.localZ = transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
    return true;
}
} // namespace

void RenderGUILayerOfCamera(Camera& camera)
{
    const Deroz::GameObject* const gameObject = camera.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Deroz::Component* const component = gameObject->GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->IsDerivedFromClass(GUILayer::kClassID))
            continue;
        GUILayer& layer = static_cast<GUILayer&>(*component);
        if (layer.GetEnabled())
            layer.Render(camera);
        // The search ends at the first GUI layer found, even a disabled one, so a second layer on
        // the same object is not drawn.
        return;
    }
}

// The ID is not checked here. Adding one already present or removing an absent one has no effect
// when the queue is applied.
void QueueGUIElementChange(const int32_t instanceID, const bool add)
{
    Registry().pending.push_back(PendingChange{instanceID, add});
}

void ApplyPendingGUIElementChanges()
{
    GUIElementRegistry& registry = Registry();
    for (const PendingChange& change : registry.pending)
    {
        int32_t* const end = registry.ids.data() + registry.ids.size();
        int32_t* const at = std::lower_bound(registry.ids.data(), end, change.instanceID);
        const bool present = at != end && *at == change.instanceID;
        // The position is kept as an index because push_back may reallocate the array and leave
        // the pointer dangling.
        const size_t index = size_t(at - registry.ids.data());
        if (change.add && !present)
        {
            registry.ids.push_back(change.instanceID);
            // Moves the new last entry into its sorted place. Adding 5 to 3, 8 finds index 1,
            // appends to get 3, 8, 5 and rotates to 3, 5, 8.
            std::rotate(registry.ids.data() + index, registry.ids.data() + registry.ids.size() - 1,
                        registry.ids.data() + registry.ids.size());
        }
        else if (!change.add && present)
        {
            // Shifts the entry to the end, keeping the others in order, so that pop_back removes
            // it. The sort order must hold for the binary search of the next change.
            std::rotate(registry.ids.data() + index, registry.ids.data() + index + 1,
                        registry.ids.data() + registry.ids.size());
            registry.ids.pop_back();
        }
    }
    registry.pending.clear();
}

// Queued changes are not included until they are applied. The pointer refers to the registry's own
// storage, so do not keep it across ApplyPendingGUIElementChanges or CleanupClass.
const int32_t* GetGUIElementIDs(int& outCount)
{
    GUIElementRegistry& registry = Registry();
    outCount = int(registry.ids.size());
    return registry.ids.data();
}

GUILayer::GUILayer(const MemoryLabel label) : Behaviour(label)
{
}

void GUILayer::RegisterClassInfo()
{
    // The base class is registered first because the registration below names it as the parent.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "GUILayer", sizeof(GUILayer), &GUILayer::Produce, false);
}

void GUILayer::InitializeClass()
{
    Registry();
}

// Changes still queued are dropped along with the registry. Calling this twice does no harm, since
// the pointer is reset to null.
void GUILayer::CleanupClass()
{
    if (gRegistry != nullptr)
        DeleteWithLabel(gRegistry, MemoryLabel::Renderer);
    gRegistry = nullptr;
}

Object* GUILayer::Produce(const MemoryLabel label, const CreationMode mode)
{
    return ProduceObject<GUILayer>(label, mode);
}

void GUILayer::Render(Camera& camera)
{
    ApplyPendingGUIElementChanges();
    int count = 0;
    const int32_t* const ids = GetGUIElementIDs(count);
    if (count == 0)
        return;

    // Elements whose object is gone are skipped.
    dynamic_array<LiveElement> elements(MemoryLabel::TempAlloc);
    for (int i = 0; i < count; ++i)
    {
        LiveElement element;
        if (ResolveElement(ids[i], element))
            elements.push_back(element);
    }
    // Lower z is drawn first and so ends up behind. The sort is stable, so elements with equal z
    // keep their ascending ID order from frame to frame.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const LiveElement& a, const LiveElement& b) { return a.localZ < b.localZ; });

    const uint32_t cullingMask = camera.GetCullingMask();
    const Rectf pixelRect = camera.GetPixelRect();
    GfxDevice* const device = IsGfxDeviceAvailable() ? &GetGfxDevice() : nullptr;
    // The sRGB write state is remembered, turned off for the elements and restored after the loop,
    // so later drawing sees the state it had before.
    const bool sRGBWrite = device != nullptr && device->GetSRGBWrite();
    if (device != nullptr)
        device->SetSRGBWrite(false);
    // The entries are raw pointers resolved above, so no element may be destroyed while this loop
    // runs.
    for (const LiveElement& element : elements)
    {
        if ((cullingMask & (1u << element.component->GetGameObject().GetLayer())) != 0)
            element.element->DrawGUIElement(pixelRect);
    }
    if (device != nullptr)
        device->SetSRGBWrite(sRGBWrite);
}

Object* GUILayer::HitTest(Camera& camera, const Vector3f& screenPosition)
{
    ApplyPendingGUIElementChanges();
    const Vector3f viewport =
        camera.ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, camera.GetNear()));
    // The range is half open: 0 is inside and 1 is outside, as with the element rectangles below.
    if (viewport.x < 0.0f || viewport.x >= 1.0f || viewport.y < 0.0f || viewport.y >= 1.0f)
        return nullptr;
    const ScreenManager* const screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return nullptr;
    const float x = viewport.x * float(screen->GetWidth());
    const float y = viewport.y * float(screen->GetHeight());

    // Clears bit 2 on top of the camera's own mask: a mask of 7 becomes 3.
    const uint32_t mask = camera.GetCullingMask() & ~kIgnoreRaycastLayerMask;
    const Rectf pixelRect = camera.GetPixelRect();
    int count = 0;
    const int32_t* const ids = GetGUIElementIDs(count);
    Object* best = nullptr;
    float bestZ = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        LiveElement element;
        if (!ResolveElement(ids[i], element))
            continue;
        if ((mask & (1u << element.component->GetGameObject().GetLayer())) == 0)
            continue;
        const Rectf rect = element.element->GetScreenRect(pixelRect);
        const bool inside = rect.x <= x && x < rect.x + rect.width && rect.y <= y && y < rect.y + rect.height;
        // The null test lets the first hit win even with a negative z. The strict comparison means
        // that among equal z the lowest ID is kept.
        if (inside && (best == nullptr || element.localZ > bestZ))
        {
            best = element.component;
            bestZ = element.localZ;
        }
    }
    return best;
}
