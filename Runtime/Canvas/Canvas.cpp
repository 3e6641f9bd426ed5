/*
 * Maintains a tree of canvases, each with an element list of its own renderers and the batch data
 * that jobs build from it. Changes set rebuild flags; UpdateBatches then refreshes the rect,
 * rebuilds the list, schedules the jobs and descends into the nested canvases. DrawOverlay and
 * EmitBatches wait for those jobs and walk the batches, entering a nested canvas where a
 * placeholder batch stands. An active canvas is listed either by its parent or by the manager,
 * depending on m_ParentCanvas and m_OverrideSorting, so list and fields must change together.
 * Render mode, camera and scale come from the root canvas.
 */
#include "Runtime/Canvas/Canvas.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasManager.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Canvas/CanvasTransfer.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CanvasBatchIntermediateRenderer.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceCallbacks.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/SceneObjectHooks.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"
#include "Runtime/Objects/Names/TagManager.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Player/Objects/ObjectQueries.h"
#include "Runtime/Player/Screen/ScreenManager.h"

namespace UI
{
namespace
{
// SetScaleFactor clamps to this smaller floor, while CheckConsistency raises the stored value to
// the larger one below: 0.0005 is accepted by the setter and becomes 0.001 at the next check. Both
// floors keep the division by m_ScaleFactor in UpdateCanvasRectTransform away from zero.
constexpr float kMinimumScaleFactorSet = 0.0001f;
constexpr float kMinimumScaleFactorValid = 0.001f;
constexpr float kPi = 3.1415927f;
constexpr int kDefaultMaterialHideFlags = 61;
constexpr int32_t kDefaultSortingBucketPixels = 120;

// Kept by identifier: a material destroyed with every object is made again.
PPtr<Deroz::Material> gDefaultCanvasMaterial;

void OnCanvasTransformChanged(Object* receiver, int32_t, const MessageArgument& argument)
{
    // The integer argument carries the kTransform... change bits that TransformChanged tests.
    static_cast<Canvas*>(receiver)->TransformChanged(argument.value.intValue);
}

void OnCanvasHierarchyChanged(Object* receiver, int32_t, const MessageArgument&)
{
    static_cast<Canvas*>(receiver)->CanvasHierarchyChanged();
}

Transform* TransformOf(const Deroz::Component& component)
{
    Deroz::GameObject* const gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

Canvas* FindCanvasInParents(const Transform& transform)
{
    Deroz::GameObject* const gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<Canvas*>(FindComponentInParents(*gameObject, Canvas::kClassID));
}

// The nearest active canvas on the parent's game object or above it.
Canvas* FindActiveParentCanvas(const Canvas& canvas)
{
    const Transform* const transform = TransformOf(canvas);
    const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    while (parent != nullptr)
    {
        Canvas* const found = FindCanvasInParents(*parent);
        if (found == nullptr)
            return nullptr;
        // An inactive canvas does not end the search. With an active A above an inactive B above
        // this canvas, the first hit is B, the walk resumes at B's parent and returns A.
        if (found->IsAddedToManager())
            return found;
        const Transform* const foundTransform = TransformOf(*found);
        parent = foundTransform != nullptr ? foundTransform->GetParent() : nullptr;
    }
    return nullptr;
}

// The combined bounds of a canvas include those of its nested canvases, so a change has to reach
// each ancestor up to the root. A null canvas is accepted and does nothing.
void SetBoundsDirtyUpward(Canvas* canvas)
{
    for (; canvas != nullptr; canvas = canvas->GetParentCanvas())
        canvas->SetBoundsDirty();
}

bool IsIdentity(const Quaternionf& q)
{
    // The comparison is exact: (0, 0, 0, -1), which is the same rotation, does not count as
    // identity and merely leads to one more write by the caller.
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f;
}
} // namespace

Canvas::Canvas(const MemoryLabel label)
    : Behaviour(label), m_RenderMode(kCanvasWorldSpace), m_Camera(), m_ParentCanvas(nullptr), m_HierarchyOrder(0.0f),
      m_ScaleFactor(1.0f), m_ReferencePixelsPerUnit(100.0f), m_PixelPerfect(false), m_OverridePixelPerfect(false),
      m_ReceivesEvents(true), m_PlaneDistance(100.0f), m_SortingLayerID(0), m_SortingOrder(0), m_TargetDisplay(0),
      m_OverrideSorting(false), m_CombinedBounds(EmptyMinMaxAABB()), m_BoundsDirty(true), m_RectUpdatePending(false),
      m_SortingBucketNormalizedSize(0.0f), m_SortingLayerValue(0), m_NestedCanvases(MemoryLabel::DynamicArray)
{
    m_OverlayProjection.SetIdentity();
    // The list is given the address of the fence that ScheduleBatchJobs and the Clear and Free
    // calls work with, so list and batch data refer to one and the same fence.
    m_ElementList.SetBatchJobFence(&m_BatchData.batchJobFence);
}

Canvas::~Canvas() = default;

void Canvas::RegisterClassInfo()
{
    // Canvas is registered with Behaviour as its parent class, so the parent is registered first
    // unless that has already happened.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "Canvas", sizeof(Canvas), &ProduceObject<Canvas>, false);
}

void Canvas::InitializeClass()
{
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnCanvasTransformChanged,
                                              kMessageArgumentInt);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnCanvasHierarchyChanged, &OnCanvasHierarchyChanged,
                                              kMessageArgumentNone);
    CanvasManager::Create();
    GfxDeviceCallbacks::Get().releaseResources.Register(&CanvasManager::ReleaseAllBatchResources);
}

void Canvas::CleanupClass()
{
    // Undoes InitializeClass in reverse order: the callback goes first, so that a release of
    // device resources cannot call into a manager that is already destroyed.
    GfxDeviceCallbacks::Get().releaseResources.Unregister(&CanvasManager::ReleaseAllBatchResources);
    CanvasManager::Destroy();
}

template <class TransferFunction>
void Canvas::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    // A remap is concerned with object references, and m_Camera is the one reference among the
    // fields serialized below.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        transfer.Transfer(m_Camera, "m_Camera");
    }
    else
    {
        // The initializers are positional, so their order has to match the members of
        // CanvasSerializedData.
        CanvasSerializedData<PPtr<Camera>> data{
            m_RenderMode,     m_Camera,          m_PlaneDistance,        m_PixelPerfect,
            m_ReceivesEvents, m_OverrideSorting, m_OverridePixelPerfect, m_SortingBucketNormalizedSize,
            m_SortingLayerID, m_SortingOrder,    m_TargetDisplay};
        TransferCanvasData(transfer, data);
    }
}

IMPLEMENT_OBJECT_TRANSFERS(Canvas, "Canvas", 2)

void Canvas::PrepareForDelete()
{
    // The intermediate renderers were created with the buffers of m_BatchData, so they are told of
    // the deletion before that data is cleared. The base class comes last, once the canvas has let
    // go of its own lists.
    m_IntermediateUsers.NotifyDeletedAndClear();
    m_ElementList.Clear(m_BatchData.batchJobFence);
    m_BatchData.Clear();
    Behaviour::PrepareForDelete();
}

void Canvas::WillDestroyComponent()
{
    Behaviour::WillDestroyComponent();
    // Renderers find any canvas above them, so they may hold this one while it
    // is out of the manager; leaving the manager told them, nothing else will.
    if (!IsAddedToManager())
        BroadcastFromGameObject(kOnCanvasHierarchyChanged);
}

void Canvas::PostLoadSetup(const int mode)
{
    Behaviour::PostLoadSetup(mode);
    MarkForRebuild(kCanvasRebuildAll);
    if ((mode & 5) != 0 && IsAddedToManager())
    {
        // This just records the request; the next UpdateBatches recomputes the rect and passes the
        // forced update on to the nested canvases.
        m_RectUpdatePending = true;
        BroadcastFromGameObject(kOnRectTransformDimensionsChange);
    }
    // The layer value is not serialized but derived from m_SortingLayerID, so it has to be looked
    // up again after loading. This mask is wider than the one above: mode 8 refreshes the value
    // without touching the rect.
    if ((mode & 13) != 0)
        RefreshSortingLayerValue();
}

// Brings the canvas back in line after its fields were written directly, without the setters and
// their side effects.
void Canvas::CheckConsistency()
{
    Behaviour::CheckConsistency();
    if (m_ScaleFactor < kMinimumScaleFactorValid)
        m_ScaleFactor = kMinimumScaleFactorValid;

    CanvasManager* const manager = GetCanvasManagerPtr();
    if (m_ParentCanvas != nullptr && manager != nullptr)
    {
        // Membership in the parent's list shows which value of m_OverrideSorting the lists still
        // reflect. A nested canvas with the flag set moves to the manager, one that is not nested
        // with the flag clear moves to the parent, and the other two combinations already agree.
        const bool nested = m_ParentCanvas->IsInNestedList(*this);
        if (nested && m_OverrideSorting)
        {
            m_ParentCanvas->RemoveNestedCanvas(*this);
            manager->AddCanvas(*this);
        }
        else if (!nested && !m_OverrideSorting)
        {
            m_ParentCanvas->AddNestedCanvas(*this);
            manager->RemoveCanvas(*this);
        }
    }
    // The sorting order may have changed along with the other fields, and overlay canvases take
    // their order from the manager's sorted list.
    if (GetRenderMode() == kCanvasScreenSpaceOverlay && manager != nullptr)
        manager->SortCanvases();

    Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && GetRectTransform() == nullptr)
    {
        // The component is added through a hook that may not be installed, so the users of
        // GetRectTransform still have to expect null.
        const SceneObjectHooks& hooks = GetSceneObjectHooks();
        if (hooks.addComponent != nullptr)
            hooks.addComponent(*gameObject, RectTransform::kClassID);
    }
    BroadcastFromGameObject(kOnCanvasHierarchyChanged);
    MarkForRebuild(kCanvasRebuildAll);
}

// The canvas enters the manager's list as a root. CanvasHierarchyChanged, the handler of the
// broadcast that follows, looks up the parent and can move the canvas to that parent's list, which
// is why m_ParentCanvas is tested after the broadcast.
void Canvas::AddToManager()
{
    if (CanvasManager* const manager = GetCanvasManagerPtr())
        manager->AddCanvas(*this);
    BroadcastFromGameObject(kOnCanvasHierarchyChanged);
    RefreshElementListMatrix();
    MarkForRebuild(kCanvasRebuildAll);
    if (m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkForRebuild(kCanvasRebuildAll);
}

void Canvas::RemoveFromManager()
{
    // The same condition as in UpdateParentCanvas decides which list holds the canvas; the two
    // must stay in step, or a pointer to this canvas would remain in the other list.
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (CanvasManager* const manager = GetCanvasManagerPtr())
            manager->RemoveCanvas(*this);
    }
    else
    {
        m_ParentCanvas->RemoveNestedCanvas(*this);
    }
    BroadcastFromGameObject(kOnCanvasHierarchyChanged);
    // A parent left here would make UpdateParentCanvas return early after the next AddToManager,
    // and the canvas would stay in the manager's list instead of moving to its parent's. The list
    // removal above still needs the pointer, so it is cleared after that.
    m_ParentCanvas = nullptr;
    m_ElementList.Free(m_BatchData.batchJobFence);
}

void Canvas::ReleaseBatchResources()
{
    m_BatchData.Clear();
    // With the buffers gone, everything is flagged so that the next UpdateBatches builds them
    // anew.
    MarkForRebuild(kCanvasRebuildAll);
}

Canvas& Canvas::GetRootCanvas()
{
    Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

const Canvas& Canvas::GetRootCanvas() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

// Stops at the first canvas with its own sorting, whereas GetRootCanvas walks past it. For a root
// above A (override set) above B, the sorting canvas of B is A, but its root is still the topmost
// canvas.
const Canvas& Canvas::GetSortingCanvas() const
{
    const Canvas* canvas = this;
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverrideSorting)
        canvas = canvas->m_ParentCanvas;
    return *canvas;
}

// The stored mode of a nested canvas is ignored. A camera-space root whose camera is unset or
// destroyed reports overlay, so a result of kCanvasScreenSpaceCamera guarantees that the root
// camera resolves; UpdateCameraPlacement relies on this.
int32_t Canvas::GetRenderMode() const
{
    const Canvas& root = GetRootCanvas();
    if (root.m_RenderMode == kCanvasScreenSpaceCamera && static_cast<Camera*>(root.m_Camera) == nullptr)
        return kCanvasScreenSpaceOverlay;
    return root.m_RenderMode;
}

Camera* Canvas::GetRootCamera() const
{
    return GetRootCanvas().m_Camera;
}

void Canvas::SetOwnCamera(Camera* camera)
{
    m_Camera = PPtr<Camera>(camera);
}

bool Canvas::GetPixelPerfect() const
{
    const Canvas* canvas = this;
    // The setting is inherited: the nearest canvas that overrides it decides, or else the root.
    while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverridePixelPerfect)
        canvas = canvas->m_ParentCanvas;
    return canvas->m_PixelPerfect;
}

// Works on the root even when called on a nested canvas, since the whole tree shares one scale.
void Canvas::SetScaleFactor(float scaleFactor)
{
    Canvas& root = GetRootCanvas();
    // std::max would pass a NaN first argument through, because the comparison with it is false,
    // so NaN has to be turned away before the clamp.
    if (std::isnan(scaleFactor))
        return;
    scaleFactor = std::max(scaleFactor, kMinimumScaleFactorSet);
    if (scaleFactor == root.m_ScaleFactor)
        return;
    root.m_ScaleFactor = scaleFactor;
    // The rect is recomputed before the broadcast, so that the receivers find the size that
    // belongs to the new scale.
    root.UpdateCanvasRectTransform(true);
    root.BroadcastFromGameObject(kOnRectTransformDimensionsChange);
}

void Canvas::SetReferencePixelsPerUnit(float pixelsPerUnit)
{
    Canvas& root = GetRootCanvas();
    if (pixelsPerUnit < kMinimumScaleFactorSet)
        pixelsPerUnit = kMinimumScaleFactorSet;
    if (pixelsPerUnit == root.m_ReferencePixelsPerUnit)
        return;
    root.m_ReferencePixelsPerUnit = pixelsPerUnit;
    // UpdateCanvasRectTransform does not read this value, so unlike a new scale factor it needs no
    // rect update before the message.
    root.BroadcastFromGameObject(kOnRectTransformDimensionsChange);
}

void Canvas::SetOverrideSorting(const bool overrideSorting)
{
    // A canvas without a parent is sorted by the manager anyway, so the flag is not changed there.
    if (m_ParentCanvas == nullptr || overrideSorting == m_OverrideSorting)
        return;
    m_OverrideSorting = overrideSorting;
    CanvasManager* const manager = GetCanvasManagerPtr();
    if (overrideSorting)
    {
        m_ParentCanvas->RemoveNestedCanvas(*this);
        if (manager != nullptr)
            manager->AddCanvas(*this);
    }
    else
    {
        m_ParentCanvas->AddNestedCanvas(*this);
        if (manager != nullptr)
            manager->RemoveCanvas(*this);
    }
    BroadcastFromGameObject(kOnCanvasHierarchyChanged);
    RefreshElementListMatrix();
    MarkForRebuild(kCanvasRebuildAll);
}

void Canvas::SetSortingOrder(const int16_t order)
{
    if (m_ParentCanvas != nullptr && !m_OverrideSorting)
        return;
    m_SortingOrder = order;
    // Overlay canvases are ordered by the manager's list, which must be sorted again. For the
    // other modes EmitBatch reads the order each time it builds a sorting key.
    if (GetRenderMode() == kCanvasScreenSpaceOverlay)
    {
        if (CanvasManager* const manager = GetCanvasManagerPtr())
            manager->SortCanvases();
    }
}

// Ignored where the layer has no effect: on overlay canvases, and on nested ones that take their
// sorting from a canvas above.
void Canvas::SetSortingLayerID(int32_t id)
{
    if (GetRenderMode() == kCanvasScreenSpaceOverlay || (m_ParentCanvas != nullptr && !m_OverrideSorting))
        return;
    const TagManager* const tags = GetTagManager();
    // An ID that is unknown to the tag manager, or that cannot be checked without one, falls back
    // to 0.
    if (tags == nullptr || !tags->IsSortingLayerUniqueIDValid(static_cast<uint32_t>(id)))
        id = 0;
    if (id == m_SortingLayerID)
        return;
    m_SortingLayerID = id;
    RefreshSortingLayerValue();
}

// The ID identifies the layer, while the value gives its rank among the layers and can differ
// after loading. Without a tag manager the rank is 0.
void Canvas::RefreshSortingLayerValue()
{
    const TagManager* const tags = GetTagManager();
    m_SortingLayerValue = static_cast<int16_t>(
        tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(static_cast<uint32_t>(m_SortingLayerID)) : 0);
}

int Canvas::GetRenderOrder() const
{
    const CanvasManager* const manager = GetCanvasManagerPtr();
    return manager != nullptr ? manager->GetRenderOrder(*this) : 0;
}

void Canvas::MarkNestedForRebuild()
{
    MarkForRebuild(kCanvasRebuildElements);
    for (Canvas* const nested : m_NestedCanvases)
        nested->MarkNestedForRebuild();
}

bool Canvas::IsInNestedList(const Canvas& nested) const
{
    return std::find(m_NestedCanvases.begin(), m_NestedCanvases.end(), &nested) != m_NestedCanvases.end();
}

// The new canvas goes to the end; its sorted place is found by RebuildElementList, which the flag
// requests. Duplicates are not looked for, and a canvas added twice would be updated twice, so
// callers must know that it is not yet in the list.
void Canvas::AddNestedCanvas(Canvas& nested)
{
    m_NestedCanvases.push_back(&nested);
    MarkForRebuild(kCanvasRebuildElements);
}

void Canvas::RemoveNestedCanvas(Canvas& nested)
{
    Canvas** const found = std::find(m_NestedCanvases.begin(), m_NestedCanvases.end(), &nested);
    // A canvas that is not in the list is tolerated; the rebuild is flagged either way.
    if (found != m_NestedCanvases.end())
        m_NestedCanvases.erase(found);
    MarkForRebuild(kCanvasRebuildElements);
    if (CanvasManager* const manager = GetCanvasManagerPtr())
        manager->RemoveDirtyCanvas(nested);
}

RectTransform* Canvas::GetRectTransform() const
{
    Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<RectTransform*>(gameObject->QueryComponentExactClass(RectTransform::kClassID));
}

void Canvas::BroadcastFromGameObject(const MessageDefinition& message)
{
    if (Transform* const transform = TransformOf(*this))
        transform->BroadcastNativeMessage(message, MessageArgument{});
}

// Splits the path to the root at each canvas: a call covers the groups between this canvas and its
// parent, and the recursion supplies the alpha accumulated above that parent. The root starts from
// 1.
float Canvas::GetCanvasGroupAlpha() const
{
    const Transform* const transform = TransformOf(*this);
    if (transform == nullptr)
        return 1.0f;
    if (m_ParentCanvas == nullptr)
        return GetCanvasGroupAlphaBetween(*transform, nullptr, 1.0f);
    return GetCanvasGroupAlphaBetween(*transform, TransformOf(*m_ParentCanvas), m_ParentCanvas->GetCanvasGroupAlpha());
}

Matrix4x4f Canvas::GetRootWorldToLocalMatrix() const
{
    const Transform* const transform = TransformOf(GetRootCanvas());
    if (transform == nullptr)
    {
        Matrix4x4f identity;
        return identity.SetIdentity();
    }
    return transform->GetWorldToLocalMatrix();
}

Matrix4x4f Canvas::GetRootLocalToWorldMatrix() const
{
    Matrix4x4f matrix;
    // Set beforehand, so that a root without a transform yields the identity.
    matrix.SetIdentity();
    if (const Transform* const transform = TransformOf(GetRootCanvas()))
        transform->CalculateTransformMatrix(matrix);
    return matrix;
}

// Returns the cached union of the canvas's own batch bounds and those of its nested canvases: 0 to
// 10 and 5 to 20 along x give 0 to 20. The cache holds only if whoever dirties a canvas also
// dirties its ancestors, because a clean ancestor returns without looking below.
const MinMaxAABB& Canvas::GetCombinedBounds()
{
    if (!m_BoundsDirty)
        return m_CombinedBounds;
    m_CombinedBounds = m_BatchData.bounds;
    for (Canvas* const nested : m_NestedCanvases)
        m_CombinedBounds = UniteMinMaxAABB(m_CombinedBounds, nested->GetCombinedBounds());
    m_BoundsDirty = false;
    return m_CombinedBounds;
}

void Canvas::UpdateParentCanvas()
{
    Canvas* const newParent = FindActiveParentCanvas(*this);
    if (newParent == m_ParentCanvas)
        return;

    if (m_ParentCanvas != nullptr)
    {
        m_BoundsDirty = true;
        // Both chains of ancestors are dirtied: the old one still includes this canvas in its
        // bounds, and the new one does not yet.
        SetBoundsDirtyUpward(m_ParentCanvas);
    }
    SetBoundsDirtyUpward(newParent);

    CanvasManager* const manager = GetCanvasManagerPtr();
    // This test uses the old parent to find the list to leave, the one below uses the new parent
    // to find the list to join. m_ParentCanvas therefore keeps its old value until both moves are
    // done.
    if (m_ParentCanvas == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->RemoveCanvas(*this);
    }
    else
    {
        m_ParentCanvas->RemoveNestedCanvas(*this);
    }

    if (newParent == nullptr || m_OverrideSorting)
    {
        if (manager != nullptr)
            manager->AddCanvas(*this);
    }
    else
    {
        newParent->AddNestedCanvas(*this);
    }

    m_ParentCanvas = newParent;
    // Has to follow the assignment, because a new parent can mean a new root, and element matrices
    // are relative to the root.
    RefreshElementListMatrix();
    MarkForRebuild(kCanvasRebuildAll);
}

void Canvas::TransformChanged(const int mask)
{
    // An inactive canvas can skip this, since AddToManager refreshes the matrix and flags a full
    // rebuild when it becomes active.
    if (!IsAddedToManager())
        return;
    // Handled first, so that the sibling test below already sees the new parent.
    if ((mask & kTransformParentChanged) != 0)
        UpdateParentCanvas();
    // Elements are gathered in depth-first order, so a new place among the siblings can move this
    // canvas's placeholder within the parent's list.
    if ((mask & kTransformSiblingOrderChanged) != 0 && m_ParentCanvas != nullptr)
        m_ParentCanvas->MarkForRebuild(kCanvasRebuildElements);
    if (Transform* const transform = TransformOf(*this))
        LatchRendererMoves(*transform);
    RefreshElementListMatrix();
    MarkForRebuild(kCanvasRebuildAll);
}

void Canvas::LatchRendererMoves(Transform& node)
{
    Deroz::GameObject* const gameObject = node.GetGameObjectPtr();
    if (gameObject != nullptr)
    {
        // The walk ends at any other canvas, active or not, since the renderers below it are not
        // this canvas's own. The starting node carries this canvas itself and must not end the
        // walk.
        if (&node != TransformOf(*this) && gameObject->QueryComponentExactClass(kClassID) != nullptr)
            return;
        if (CanvasRenderer* const renderer =
                static_cast<CanvasRenderer*>(gameObject->QueryComponentExactClass(CanvasRenderer::kClassID)))
            renderer->SetCanvasMovedLatch();
    }
    for (size_t i = 0; i < node.GetChildrenCount(); ++i)
    {
        if (Transform* const child = node.GetChild(i))
            LatchRendererMoves(*child);
    }
}

void Canvas::CanvasHierarchyChanged()
{
    // The manager is told even if this canvas is inactive; just the search for a parent depends on
    // it being active.
    if (CanvasManager* const manager = GetCanvasManagerPtr())
        manager->MarkAllForRebuild();
    if (IsAddedToManager())
        UpdateParentCanvas();
}

void Canvas::UpdateCanvasRectTransform(const bool placeCamera)
{
    RectTransform* const rectTransform = GetRectTransform();
    if (m_RenderMode != kCanvasWorldSpace && m_ParentCanvas == nullptr && rectTransform != nullptr)
    {
        // Anchored to the lower left corner with a centred pivot, the rect covers the screen once
        // its anchored position is half the screen size.
        rectTransform->SetAnchorMin(Vector2f(0.0f, 0.0f));
        rectTransform->SetAnchorMax(Vector2f(0.0f, 0.0f));
        rectTransform->SetPivot(Vector2f(0.5f, 0.5f));

        // Without a camera the canvas is placed as an overlay, whatever mode a
        // damaged file stored.
        const Camera* const camera = m_Camera;
        const int32_t mode = camera != nullptr ? GetRenderMode() : kCanvasScreenSpaceOverlay;
        float width = 0.0f;
        float height = 0.0f;
        float scale = m_ScaleFactor;
        if (mode == kCanvasScreenSpaceOverlay)
        {
            if (const ScreenManager* const screen = GetScreenManagerPtr())
            {
                width = static_cast<float>(screen->GetWidth());
                height = static_cast<float>(screen->GetHeight());
            }
        }
        else
        {
            // The camera is not null here, because a missing camera has already selected the
            // overlay branch.
            const Rectf pixelRect = camera->GetPixelRect();
            width = pixelRect.width;
            height = pixelRect.height;
            float unitsPerPixel = 1.0f;
            // A zero or NaN height would spoil the division below, so the ratio then stays at 1.
            if (height != 0.0f && !std::isnan(height))
            {
                // The height of the view in world units at the canvas plane. Orthographic size 5
                // gives 10; a field of view of 90 degrees at plane distance 100 gives 2 * 100 *
                // tan(45 degrees) = 200.
                const float viewHeight =
                    camera->GetOrthographic()
                        ? 2.0f * camera->GetOrthographicSize()
                        : 2.0f * m_PlaneDistance * std::tan(camera->GetFieldOfView() * 0.5f / 360.0f * 2.0f * kPi);
                unitsPerPixel = viewHeight / height;
            }
            scale = unitsPerPixel * m_ScaleFactor;
        }

        // Dividing by the scale factor cancels the factor contained in the local scale. For a 1000
        // pixel high orthographic view of size 5 and factor 2, the rect is 500 high and the scale
        // 0.01 * 2 = 0.02, which makes 10 units, the full view.
        rectTransform->SetSizeDelta(Vector2f(width / m_ScaleFactor, height / m_ScaleFactor));

        uint32_t changed = 0;
        const Vector3f wantedScale(scale, scale, mode == kCanvasScreenSpaceOverlay ? 1.0f : scale);
        if (!(rectTransform->GetLocalScale() == wantedScale))
        {
            // Scale, rotation and camera position are written silently and collected in the mask,
            // so that one message at the end reports them together.
            rectTransform->SetLocalScaleWithoutNotification(wantedScale);
            changed |= kTransformScaleChanged;
        }
        if (mode == kCanvasScreenSpaceOverlay)
        {
            // At 1920 by 1080 this puts the centred pivot at (960, 540).
            rectTransform->SetAnchoredPosition(Vector2f(width * 0.5f, height * 0.5f));
            if (!IsIdentity(rectTransform->GetRotation()))
            {
                rectTransform->SetRotationWithoutNotification(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
                changed |= kTransformRotationChanged;
            }
        }
        else if (placeCamera)
        {
            changed |= UpdateCameraPlacement(*rectTransform);
        }
        if (changed != 0)
            rectTransform->SendTransformChanged(changed);
    }

    for (Canvas* const nested : m_NestedCanvases)
        nested->UpdateCanvasRectTransform(true);
}

// Writes without notification and returns the change bits; the caller has to send the message.
uint32_t Canvas::UpdateCameraPlacement(RectTransform& rectTransform)
{
    if (m_ParentCanvas != nullptr || GetRenderMode() != kCanvasScreenSpaceCamera)
        return 0;
    const Camera* const camera = m_Camera;
    const Transform* const cameraTransform = TransformOf(*camera);
    // Moving the canvas would also move a camera that sits below it, and the target would shift
    // again with each update, so such a canvas is left where it is.
    if (cameraTransform == nullptr || cameraTransform->IsChildOf(rectTransform))
        return 0;

    uint32_t changed = 0;
    const Quaternionf cameraRotation = cameraTransform->GetRotation();
    // The canvas is put m_PlaneDistance along the camera's forward axis: a camera at (0, 0, -10)
    // without rotation and a distance of 100 give (0, 0, 90).
    const Vector3f target =
        cameraTransform->GetPosition() + RotateVectorByQuat(cameraRotation, Vector3f(0.0f, 0.0f, m_PlaneDistance));
    if (!(rectTransform.GetPosition() == target))
    {
        rectTransform.SetPositionWithoutNotification(target);
        changed |= kTransformPositionChanged;
    }
    if (!(rectTransform.GetRotation() == cameraRotation))
    {
        rectTransform.SetRotationWithoutNotification(cameraRotation);
        changed |= kTransformRotationChanged;
    }
    return changed;
}

void Canvas::ApplyCameraPlacement()
{
    RectTransform* const rectTransform = GetRectTransform();
    if (rectTransform == nullptr)
        return;
    const uint32_t changed = UpdateCameraPlacement(*rectTransform);
    if (changed != 0)
        rectTransform->SendTransformChanged(changed);
}

int Canvas::GetSortingBucketPixelSize() const
{
    const RectTransform* const rectTransform = GetRectTransform();
    if (rectTransform == nullptr)
        return kDefaultSortingBucketPixels;
    const Vector2f& size = rectTransform->GetSizeDelta();
    // The normalized size is a setting of the root, but it is applied to the extent of this
    // canvas.
    return SortingBucketPixels(GetRootCanvas().m_SortingBucketNormalizedSize, size.x, size.y);
}

// Creates the shared material on first use, and again when the stored identifier no longer
// resolves. If creation fails, null is stored and returned, and the next call tries once more.
Deroz::Material* Canvas::GetDefaultCanvasMaterial()
{
    if (Deroz::Material* const existing = gDefaultCanvasMaterial)
        return existing;
    const ScriptMapper* const mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("UI/Default") : nullptr;
    // Without a script mapper or the named shader the error shader takes its place, so the
    // material can still be created.
    if (shader == nullptr)
        shader = GetErrorShader();
    Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, kDefaultMaterialHideFlags);
    if (material != nullptr)
        material->SetName("Default UI Material");
    gDefaultCanvasMaterial = PPtr<Deroz::Material>(material);
    return material;
}

// --- Batches and drawing

void Canvas::UpdateBatches(const bool forceRect)
{
    // Jobs of an earlier update may still be reading the element list, so they have to finish
    // before it is changed.
    if (m_BatchData.batchJobFence.HasGroup())
        SyncJobFence(m_BatchData.batchJobFence);

    bool forceNested = false;
    if (forceRect || m_RectUpdatePending)
    {
        UpdateCanvasRectTransform(true);
        m_RectUpdatePending = false;
        // A rect change in this canvas forces the update on the nested canvases too, even if they
        // have no request of their own pending.
        forceNested = true;
    }

    const float alpha = GetCanvasGroupAlpha();
    // Comes before the flag test below, because a rebuilt list raises kCanvasRebuildBatches.
    RebuildElementList();
    if (CanvasManager* const manager = GetCanvasManagerPtr())
        manager->SyncDirtyRenderers(*this);

    if (m_ElementList.HasFlags(kCanvasRebuildBatches))
    {
        const Canvas& root = GetRootCanvas();
        // Zero means that the root has no size set, and 0.1 is used instead.
        const float bucketSize = root.m_SortingBucketNormalizedSize != 0.0f ? root.m_SortingBucketNormalizedSize : 0.1f;
        const CanvasBatchSettings settings = {GetRenderMode() != kCanvasWorldSpace, bucketSize,
                                              GetSortingBucketPixelSize()};
        // A fully transparent canvas schedules no elements. Its placeholders vanish with them,
        // which the drawing methods handle as the case of an empty batch list.
        const int32_t elementCount = alpha > 0.0f ? m_ElementList.GetElementCount() : 0;
        m_BatchData.ScheduleBatchJobs(elementCount, m_ElementList.GetElements(), m_ElementList.GetVertexTotal(),
                                      m_ElementList.GetIndexTotal(), settings, alpha);
        m_ElementList.ClearFlags(kCanvasRebuildBatches);
        // New batches bring new bounds, so the cached unions of this canvas and its ancestors are
        // out of date.
        for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
            canvas->SetBoundsDirty();
    }

    // Nested canvases come after their parent, whose rebuild may just have sorted this list.
    for (Canvas* const nested : m_NestedCanvases)
        nested->UpdateBatches(forceNested);
}

void Canvas::WaitForBatchJobs()
{
    m_BatchData.WaitForJobs();
}

void Canvas::DrawOverlay()
{
    WaitForBatchJobs();
    // Without batches there are no placeholders to lead to the nested canvases, so they are drawn
    // directly in list order.
    if (m_BatchData.batches.empty())
    {
        for (Canvas* const nested : m_NestedCanvases)
            nested->DrawOverlay();
        return;
    }
    // Placeholders are matched by count, not by identity: the first one draws the first canvas in
    // sorted order. If A with sorting order 5 precedes B with order 0 in the hierarchy, the first
    // placeholder draws B and the second A.
    size_t cursor = 0;
    for (const CanvasBatch& batch : m_BatchData.batches)
    {
        if (batch.nested != 0)
        {
            // Canvases can leave the list after the batches were built, so there may be more
            // placeholders than canvases.
            if (cursor < m_NestedCanvases.size())
                m_NestedCanvases[cursor++]->DrawOverlay();
            continue;
        }
        SetupOverlayMatrices();
        DrawBatch(batch);
    }
}

// Maps the screen's pixels to clip space and folds in the root's transform. Vertices in root space
// therefore need no further matrix, and SetupOverlayMatrices sets world and view to identity.
Matrix4x4f Canvas::GetOverlayProjection() const
{
    const ScreenManager& screen = GetScreenManager();
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, float(screen.GetWidth()), 0.0f, float(screen.GetHeight()), -1000.0f, 1000.0f);
    const Matrix4x4f rootToWorld = GetRootLocalToWorldMatrix();
    Matrix4x4f projection;
    MultiplyMatrices4x4(ortho, rootToWorld, projection);
    return projection;
}

void Canvas::SetupOverlayMatrices()
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetProjectionMatrix(GetOverlayProjection());
    device.SetWorldMatrix(identity);
    device.SetViewMatrix(identity);
}

void Canvas::DrawBatch(const CanvasBatch& batch)
{
    // The batch keeps an identifier instead of a pointer, so a material destroyed since the
    // batches were built resolves to null and the batch is skipped.
    Deroz::Material* const material = dynamic_cast<Deroz::Material*>(Object::IDToPointer(batch.material));
    ShaderPassContext* const context = GetDefaultPassContextPtr();
    if (material == nullptr || context == nullptr)
        return;
    const Shader* const shader = material->GetShader();
    const ShaderLab::RuntimeShader* const runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const VertexStreamSource stream = {m_BatchData.vertexBuffer, uint32_t(m_BatchData.vertexStride)};
    const int passCount = material->GetPassCount();
    for (int pass = 0; pass < passCount; ++pass)
    {
        const VertexChannelBindings* const channels = material->SetPass(pass, *context, runtime->activeSubShader);
        // A pass that yields no channel bindings is skipped, and the remaining ones are still
        // tried.
        if (channels == nullptr)
            continue;
        for (int32_t i = 0; i < batch.subBatchCount; ++i)
        {
            if (m_BatchData.vertexBuffer == nullptr || m_BatchData.indexBuffer == nullptr)
                break;
            // The sub-batches of a batch are contiguous: first 3 and count 2 mean entries 3 and 4.
            // Each pass draws all of them again with their own property sheets.
            const CanvasSubBatch& subBatch = m_BatchData.subBatches[size_t(batch.firstSubBatch + i)];
            device.ApplyPropertySheet(*subBatch.properties);
            device.DrawBuffers(m_BatchData.indexBuffer, &stream, 1, &subBatch.range, 1, m_BatchData.vertexDeclaration,
                               *channels);
        }
    }
}

// The counter is shared through the whole recursion and so numbers the batches in drawing order.
// Starting from 0, a batch, a nested canvas with two batches and a further batch get 1, 2, 3 and
// 4.
void Canvas::EmitBatches(Camera* const camera, uint16_t& counter, const bool force)
{
    WaitForBatchJobs();
    // A camera that is not active gets nothing unless forced. A null camera passes this test and
    // is handed on to the renderers.
    if (camera != nullptr && !force && !camera->IsAddedToManager())
        return;
    const int32_t layer = GetGameObject().GetLayer();
    const Matrix4x4f matrix = GetRootLocalToWorldMatrix();

    if (m_BatchData.batches.empty())
    {
        for (Canvas* const nested : m_NestedCanvases)
            nested->EmitBatches(camera, counter, force);
        return;
    }
    size_t cursor = 0;
    for (const CanvasBatch& batch : m_BatchData.batches)
    {
        if (batch.nested != 0)
        {
            if (cursor < m_NestedCanvases.size())
                m_NestedCanvases[cursor++]->EmitBatches(camera, counter, force);
            continue;
        }
        ++counter;
        EmitBatch(batch, matrix, layer, camera, counter);
    }
}

void Canvas::EmitBatch(const CanvasBatch& batch, const Matrix4x4f& matrix, const int32_t layer, Camera* const camera,
                       const uint16_t order)
{
    const Canvas& sorting = GetSortingCanvas();
    // Every batch below one sorting canvas gets the bounds of that whole canvas, not its own. The
    // cast is needed because GetCombinedBounds may refresh its cache.
    const MinMaxAABB& bounds = const_cast<Canvas&>(sorting).GetCombinedBounds();
    const float inf = std::numeric_limits<float>::infinity();
    // Infinite corners mark empty bounds. Their centre would be infinity minus infinity, which is
    // NaN, so nothing is emitted.
    if ((bounds.m_Min.x == inf && bounds.m_Min.y == inf && bounds.m_Min.z == inf) ||
        (bounds.m_Max.x == -inf && bounds.m_Max.y == -inf && bounds.m_Max.z == -inf))
        return;

    // Converts corners to centre and half size: 2 to 6 becomes centre 4 and extent 2.
    const AABB localBounds((bounds.m_Min + bounds.m_Max) * 0.5f, (bounds.m_Max - bounds.m_Min) * 0.5f);
    CanvasBatchIntermediateRenderer* const renderer = CanvasBatchIntermediateRenderer::Create(
        &m_IntermediateUsers, m_BatchData.vertexBuffer, m_BatchData.vertexDeclaration, m_BatchData.vertexStride,
        m_BatchData.indexBuffer, matrix, order, localBounds, batch.material, layer, kShadowCastingOff, false, camera);
    if (renderer == nullptr)
        return;

    const TagManager* const tags = GetTagManager();
    const int32_t layerValue =
        tags != nullptr ? tags->GetSortingLayerValueFromUniqueID(uint32_t(sorting.m_SortingLayerID)) : 0;
    // The layer fills the high 16 bits and the order the low ones, so the layer decides first.
    // Adding 0x8000 shifts signed 16-bit values to 0 to 65535, which keeps negatives below
    // positives in an unsigned comparison: layer 0 gives 0x80007FFF for order -1 and 0x80008000
    // for order 0.
    renderer->SetSortingKey((uint32_t(layerValue + 0x8000) << 16) | uint32_t(int32_t(sorting.m_SortingOrder) + 0x8000));
    for (int32_t i = 0; i < batch.subBatchCount; ++i)
    {
        const CanvasSubBatch& subBatch = m_BatchData.subBatches[size_t(batch.firstSubBatch + i)];
        renderer->AddDrawCall(subBatch.range, subBatch.properties);
    }
}

// The element list of a canvas is rebuilt from the transform hierarchy: its
// own renderers in depth-first order, a placeholder for each nested canvas at
// its first renderer, pop elements after their renderer's subtree.

namespace
{
// Orders by layer, then sorting order, then place in the hierarchy. Asking one canvas for the
// render mode is enough, since the canvases of one list share a root.
bool CompareNestedCanvases(const Canvas* a, const Canvas* b)
{
    if (a->GetRenderMode() != kCanvasScreenSpaceOverlay && a->GetSortingLayerValue() != b->GetSortingLayerValue())
        return a->GetSortingLayerValue() < b->GetSortingLayerValue();
    if (a->GetSortingOrder() != b->GetSortingOrder())
        return a->GetSortingOrder() < b->GetSortingOrder();
    // A nested canvas not met by the rebuild (-1) goes last.
    if (a->GetHierarchyOrder() == -1.0f)
        return false;
    // Two canvases that are both at -1 compare as equal, which keeps the ordering strict as
    // std::stable_sort requires and leaves them in their previous order.
    return a->GetHierarchyOrder() < b->GetHierarchyOrder() || b->GetHierarchyOrder() == -1.0f;
}
} // namespace

void Canvas::RebuildElementList()
{
    if (!m_ElementList.HasFlags(kCanvasRebuildElements))
        return;
    m_ElementList.Clear(m_BatchData.batchJobFence);
    // The value -1 means not met yet. CollectElements relies on it to add a single placeholder for
    // each nested canvas, so the reset has to precede the walk.
    for (Canvas* const nested : m_NestedCanvases)
        nested->m_HierarchyOrder = -1.0f;

    int order = 0;
    Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (Transform* const transform =
            gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr)
        CollectElements(*transform, order);
    // Sorting has to wait for the walk, which assigns the hierarchy orders used to break ties.
    std::stable_sort(m_NestedCanvases.begin(), m_NestedCanvases.end(), &CompareNestedCanvases);

    int counter = 0;
    // A change here shifts the depths of whatever follows in the same sorting group, so the
    // numbering restarts from the sorting canvas instead of this one.
    const_cast<Canvas&>(GetSortingCanvas()).AssignAbsoluteDepths(counter);
    m_ElementList.ClearFlags(kCanvasRebuildElements);
    m_ElementList.SetFlags(kCanvasRebuildBatches);
}

void Canvas::CollectElements(Transform& node, int& order)
{
    Deroz::GameObject* const gameObject = node.GetGameObjectPtr();
    CanvasRenderer* const renderer =
        gameObject != nullptr
            ? static_cast<CanvasRenderer*>(gameObject->QueryComponentExactClass(CanvasRenderer::kClassID))
            : nullptr;
    bool own = false;
    if (renderer != nullptr && gameObject->IsActiveInHierarchy())
    {
        Canvas* owner = static_cast<Canvas*>(FindComponentInParents(*gameObject, kClassID));
        if (owner == this)
        {
            CanvasRenderer::AttachToCanvas(*renderer, this, false);
            own = true;
        }
        else
        {
            // Climbs to the canvas directly below this one. If the first renderer met belongs to
            // B, and B is nested in A, the placeholder has to stand for A.
            while (owner != nullptr && owner->m_ParentCanvas != this && owner->m_ParentCanvas != nullptr)
                owner = owner->m_ParentCanvas;
            // Later renderers of the same nested canvas find the order already set and add
            // nothing.
            if (owner != nullptr && owner->m_HierarchyOrder == -1.0f)
            {
                CanvasElement& placeholder = m_ElementList.AddElement();
                placeholder.orderIndex = m_ElementList.GetElementCount() - 1;
                placeholder.nestedPlaceholder = true;
                if (RectTransform* const rect = owner->GetRectTransform())
                {
                    Matrix4x4f localToWorld;
                    rect->CalculateTransformMatrix(localToWorld);
                    // Takes the placeholder's rect from its local space through world space into
                    // the space of the element list's root matrix.
                    MultiplyMatrices3x4(m_ElementList.GetRootMatrix(), localToWorld, placeholder.matrix);
                    const Rectf bounds = rect->GetRect();
                    placeholder.localBounds =
                        MinMaxAABB(Vector3f(bounds.x, bounds.y, 0.0f),
                                   Vector3f(bounds.x + bounds.width, bounds.y + bounds.height, 0.0f));
                }
                UpdateCanvasElementBounds(placeholder);
                // Placeholders are numbered 0, 1, 2 and so on as the walk meets them.
                owner->m_HierarchyOrder = static_cast<float>(order);
                ++order;
            }
            // The subtree belongs to the nested canvas.
            return;
        }
    }

    for (size_t i = 0; i < node.GetChildrenCount(); ++i)
    {
        if (Transform* const child = node.GetChild(i))
            CollectElements(*child, order);
    }

    // Added after the children so that it closes the renderer's subtree: a renderer M with
    // children a and b gives M, a, b and then the pop element of M. When own is set, renderer is
    // known to be non-null.
    if (own && renderer->GetHasPopInstruction() && gameObject->IsActiveInHierarchy())
        CanvasRenderer::AttachToCanvas(*renderer, this, true);
}

// Numbers the renderers of a sorting group in drawing order, descending into nested canvases at
// their placeholders. With elements renderer, placeholder, renderer and two renderers in the
// nested canvas, the first handle gets 0, the nested ones 1 and 2, and the last handle 3.
void Canvas::AssignAbsoluteDepths(int& counter)
{
    int32_t slot = 0;
    size_t cursor = 0;
    for (int32_t i = 0; i < m_ElementList.GetHandleCount(); ++i)
    {
        CanvasElementHandle* const handle = m_ElementList.GetHandle(i);
        // Each gap between the slot and the handle's element is a placeholder.
        while (handle != nullptr && handle->elementIndex > slot && cursor < m_NestedCanvases.size())
        {
            m_NestedCanvases[cursor++]->AssignAbsoluteDepths(counter);
            ++slot;
        }
        if (handle != nullptr)
            handle->absoluteDepth = counter++;
        // Advances for a null handle as well, since it still takes up a slot.
        ++slot;
    }
    // Covers placeholders behind the last handle and nested canvases for which the walk added
    // none.
    while (cursor < m_NestedCanvases.size())
        m_NestedCanvases[cursor++]->AssignAbsoluteDepths(counter);
}
} // namespace UI
