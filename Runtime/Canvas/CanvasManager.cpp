/*
 * Keeps the list of canvases and, for each canvas, the renderers waiting to be synced, and walks
 * them to update, emit and draw. Create and Destroy tie the single instance to the frame hooks.
 * WillRenderCanvases updates the batches that the emit and overlay methods later submit, and those
 * walk the list from front to back, so the order set by AddCanvas and SortCanvases is the drawing
 * order. Canvases and renderers are held as plain pointers, so they must be taken out before they
 * are destroyed.
 */
#include "Runtime/Canvas/CanvasManager.h"
#include "Runtime/Canvas/CanvasModule.h"

#include <algorithm>

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Canvas/CanvasScriptingClasses.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Player/Screen/ScreenManager.h"

namespace UI
{
namespace
{
CanvasManager* gCanvasManager = nullptr;

// Recurses depth first, so canvases nested at every level below this one are marked too.
void MarkTreeForRebuild(Canvas& canvas)
{
    canvas.MarkForRebuild(kCanvasRebuildElements);
    for (Canvas* const nested : canvas.GetNestedCanvases())
        MarkTreeForRebuild(*nested);
}

// Overlays by sorting order, camera canvases farthest first, world canvases
// as they are; a strict weak order when the render modes are the same.
bool CompareCanvasesOfOneMode(const Canvas* a, const Canvas* b)
{
    // Reads the mode of a alone, so both canvases must share it. Plane distances of 100 and 10 put
    // the 100 first, and the nearer canvas is drawn over it.
    switch (a->GetRenderMode())
    {
    case kCanvasScreenSpaceOverlay:
        return a->GetSortingOrder() < b->GetSortingOrder();
    case kCanvasScreenSpaceCamera:
        return a->GetRootCanvas().GetPlaneDistance() > b->GetRootCanvas().GetPlaneDistance();
    default:
        return false;
    }
}
} // namespace

namespace
{
void SetGUIZTestMode(const float mode)
{
    // The value lives in the default pass context and stays there after the call, so each emit or
    // draw path sets its own before walking the canvases.
    if (ShaderPassContext* const context = GetDefaultPassContextPtr())
    {
        FastPropertyName name;
        name.index = FastPropertyName::InternName("deroz_GUIZTestMode");
        context->properties.SetFloat(name, false, mode);
    }
}

// Copies of the render manager's cameras that resolve, off-screen first.
void CollectCameras(dynamic_array<Camera*>& out)
{
    const RenderManager* const renderManager = GetRenderManagerPtr();
    if (renderManager == nullptr)
        return;
    for (const RenderManager::CameraList* list :
         {&renderManager->GetOffscreenCameras(), &renderManager->GetOnscreenCameras()})
    {
        for (const int32_t id : *list)
        {
            // An id that resolves to nothing, or to an object that is not a camera, gives null
            // here and is left out.
            if (Camera* const camera = dynamic_cast<Camera*>(Object::IDToPointer(id)))
                out.push_back(camera);
        }
    }
}
} // namespace

CanvasManager::CanvasManager() : m_Canvases(MemoryLabel::Renderer)
{
}

CanvasManager* GetCanvasManagerPtr()
{
    return gCanvasManager;
}

// A second call returns early, so the frame hooks are installed once per instance.
void CanvasManager::Create()
{
    if (gCanvasManager != nullptr)
        return;
    gCanvasManager = NewWithLabel<CanvasManager>(MemoryLabel::Renderer);
    InstallCanvasFrameHooks();
}

void CanvasManager::Destroy()
{
    if (gCanvasManager == nullptr)
        return;
    DeleteWithLabel(gCanvasManager, MemoryLabel::Renderer);
    // Clearing the pointer lets a later Create build a new instance instead of returning early.
    gCanvasManager = nullptr;
    RemoveCanvasFrameHooks();
}

void CanvasManager::AddCanvas(Canvas& canvas)
{
    if (canvas.GetRenderMode() != kCanvasScreenSpaceOverlay)
    {
        m_Canvases.push_back(&canvas);
        return;
    }
    // An overlay goes in front of the first canvas with a higher order: adding order 1 to 0, 1, 3
    // gives 0, 1, 1, 3, the new one after its equal. The search looks at canvases of every mode,
    // so the list is grouped by mode only once SortCanvases has run.
    const int16_t order = canvas.GetSortingOrder();
    Canvas** position = std::find_if(m_Canvases.begin(), m_Canvases.end(),
                                     [order](const Canvas* listed) { return listed->GetSortingOrder() > order; });
    m_Canvases.insert(position, &canvas);
}

void CanvasManager::RemoveCanvas(Canvas& canvas)
{
    Canvas** const found = std::find(m_Canvases.begin(), m_Canvases.end(), &canvas);
    if (found != m_Canvases.end())
        m_Canvases.erase(found);
    // Runs even when the canvas was not listed: the dirty map is keyed by its address, and an
    // entry left behind would outlive it.
    RemoveDirtyCanvas(canvas);
}

// The sort is stable, so world canvases, and overlays with equal sorting orders, keep their
// present order among themselves.
void CanvasManager::SortCanvases()
{
    // Grouping by mode first keeps the comparison a strict weak order: the
    // modes' own comparisons treat canvases of different modes as equal.
    std::stable_sort(m_Canvases.begin(), m_Canvases.end(),
                     [](const Canvas* a, const Canvas* b)
                     {
                         const int32_t modeA = a->GetRenderMode();
                         const int32_t modeB = b->GetRenderMode();
                         if (modeA != modeB)
                             return modeA < modeB;
                         return CompareCanvasesOfOneMode(a, b);
                     });
}

// A canvas that is not listed gets the list's size: with three canvases listed the result is 3,
// one past the last valid index.
int CanvasManager::GetRenderOrder(const Canvas& canvas) const
{
    const auto found = std::find(m_Canvases.begin(), m_Canvases.end(), &canvas);
    return static_cast<int>(found - m_Canvases.begin());
}

void CanvasManager::MarkAllForRebuild()
{
    for (Canvas* const canvas : m_Canvases)
        MarkTreeForRebuild(*canvas);
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer)
{
    if (canvas == nullptr)
        return;
    const Deroz::GameObject* const gameObject = canvas->GetGameObjectPtr();
    // A mark for an inactive canvas is dropped, not kept for later.
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    // The index operator creates the canvas's entry on first use; the other methods use find so
    // that a lookup adds none.
    m_DirtyRenderers[canvas].insert(&renderer);
}

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer)
{
    if (canvas == nullptr)
        return;
    const auto found = m_DirtyRenderers.find(canvas);
    if (found != m_DirtyRenderers.end())
        found->second.erase(&renderer);
}

void CanvasManager::RemoveDirtyCanvas(const Canvas& canvas)
{
    m_DirtyRenderers.erase(&canvas);
}

void CanvasManager::SyncDirtyRenderers(const Canvas& canvas)
{
    const auto found = m_DirtyRenderers.find(&canvas);
    if (found == m_DirtyRenderers.end())
        return;
    // A sync marks nothing dirty, so the set does not change under the walk.
    for (CanvasRenderer* const renderer : found->second)
        renderer->SyncToElements();
    // Empties the set but keeps the canvas's entry in the map; RemoveDirtyCanvas is what drops the
    // entry.
    found->second.clear();
}

size_t CanvasManager::GetDirtyRendererCount(const Canvas& canvas) const
{
    const auto found = m_DirtyRenderers.find(&canvas);
    return found != m_DirtyRenderers.end() ? found->second.size() : 0;
}

// --- Frame hooks

void CanvasManager::UpdateCanvasRectTransforms()
{
    for (Canvas* const canvas : m_Canvases)
        canvas->UpdateCanvasRectTransform(false);
}

void CanvasManager::UpdateCameraCanvasPlacement()
{
    for (Canvas* const canvas : m_Canvases)
    {
        if (canvas->GetRenderMode() == kCanvasScreenSpaceCamera)
            canvas->ApplyCameraPlacement();
    }
}

// The managed callback runs first so that what scripts change can still reach the batches updated
// below. Its exception is taken into a local, and the batches are updated whatever it holds.
void CanvasManager::WillRenderCanvases()
{
    const ScriptingMethod method = GetCanvasScriptingClasses().sendWillRenderCanvases;
    if (!method.IsNull())
    {
        ScriptingInvocation invocation(method);
        ScriptingException exception = nullptr;
        invocation.Invoke(&exception);
    }
    // Scripts may add or remove canvases: walk a copy.
    dynamic_array<Canvas*> canvases(m_Canvases);
    for (Canvas* const canvas : canvases)
        canvas->UpdateBatches(false);
}

// Every world canvas is emitted once for each camera, canvas by canvas: two canvases and three
// cameras make six calls, all given the same counter variable.
void CanvasManager::EmitWorldCanvases()
{
    SetGUIZTestMode(kGUIZTestModeCamera);
    dynamic_array<Camera*> cameras(MemoryLabel::TempAlloc);
    CollectCameras(cameras);
    uint16_t counter = 0;
    for (Canvas* const canvas : m_Canvases)
    {
        if (canvas->GetRenderMode() != kCanvasWorldSpace)
            continue;
        for (Camera* const camera : cameras)
            canvas->EmitBatches(camera, counter, false);
    }
}

void CanvasManager::EmitCameraCanvases()
{
    SetGUIZTestMode(kGUIZTestModeCamera);
    uint16_t counter = 0;
    for (Canvas* const canvas : m_Canvases)
    {
        // A camera canvas is emitted just once, for its own root camera, so no camera list is
        // collected here.
        if (canvas->GetRenderMode() == kCanvasScreenSpaceCamera)
            canvas->EmitBatches(canvas->GetRootCamera(), counter, false);
    }
}

void CanvasManager::EmitCanvasesForCamera(Camera& camera)
{
    SetGUIZTestMode(kGUIZTestModeCamera);
    uint16_t counter = 0;
    for (Canvas* const canvas : m_Canvases)
    {
        const int32_t mode = canvas->GetRenderMode();
        // World canvases show in any camera, camera canvases only in the one they are bound to,
        // and overlays are left to RenderOverlays.
        if (mode == kCanvasWorldSpace || (mode == kCanvasScreenSpaceCamera && canvas->GetRootCamera() == &camera))
            canvas->EmitBatches(&camera, counter, true);
    }
}

void CanvasManager::RenderOverlays(const int display)
{
    // Frames without a screen or a device (headless tools) draw no overlays.
    const ScreenManager* const screenPointer = GetScreenManagerPtr();
    if (screenPointer == nullptr || !IsGfxDeviceAvailable())
        return;
    const ScreenManager& screen = *screenPointer;
    const RectInt viewport = RoundRectToPixels(Rectf(0.0f, 0.0f, float(screen.GetWidth()), float(screen.GetHeight())));
    GfxDevice& device = GetGfxDevice();
    DeviceRectAdjustStub(device, viewport).SetViewport(viewport);
    const float width = float(viewport.width);
    const float height = float(viewport.height);
    int index = -1;
    // The last two components are one plus the size of a pixel: a width of 1920 gives about
    // 1.00052. If the name is not found, the device's values stay as they were.
    if (BuiltinShaderParamNames::FindVector("_ScreenParams", index))
        device.GetBuiltinParamValues().GetVector(index) =
            Vector4f(width, height, 1.0f + 1.0f / width, 1.0f + 1.0f / height);
    SetGUIZTestMode(kGUIZTestModeOverlay);

    for (Canvas* const canvas : m_Canvases)
    {
        // Overlays for other displays are skipped; among the rest, a later one in the list is
        // drawn over an earlier one.
        if (canvas->GetTargetDisplay() == display && canvas->GetRenderMode() == kCanvasScreenSpaceOverlay)
            canvas->DrawOverlay();
    }
}

// Asks the object system for the canvases instead of walking the manager's list, so one that is
// not listed can give up its resources too.
void CanvasManager::ReleaseAllBatchResources()
{
    dynamic_array<Object*> canvases(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(Canvas::kClassID, canvases, false);
    for (Object* const object : canvases)
        static_cast<Canvas*>(object)->ReleaseBatchResources();
}

} // namespace UI
