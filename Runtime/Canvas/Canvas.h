#pragma once

#include <cstdint>

#include "Runtime/Canvas/CanvasBatchData.h"
#include "Runtime/Canvas/CanvasElementList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class Camera;
class Transform;
struct MessageDefinition;

namespace Deroz
{
class Material;
}

namespace UI
{

class RectTransform;

// Render modes of a canvas; only the root canvas's mode counts.
enum CanvasRenderMode : int32_t
{
    kCanvasScreenSpaceOverlay = 0,
    kCanvasScreenSpaceCamera = 1,
    kCanvasWorldSpace = 2,
};

// Turns a hierarchy of UI graphics into draw calls. Every canvas renderer
// below it hands its geometry to the nearest canvas above; the canvas keeps
// them in its element list. A root screen-space canvas drives its own rect
// transform to cover the screen or its camera's view.
class Canvas : public Behaviour
{
public:
    static constexpr int32_t kClassID = 223;

    explicit Canvas(MemoryLabel label);
    ~Canvas() override;

    // Clears the element list and the batch data.
    void PrepareForDelete() override;
    // Out of the manager, tells the renderers below to forget this canvas.
    void WillDestroyComponent() override;
    // Marks for a full rebuild; under mode bits 0 or 2 an active canvas
    // re-drives its rect and tells its subtree the dimensions changed.
    void PostLoadSetup(int mode) override;
    // Scale floor, the list this canvas belongs in, a missing rect transform.
    void CheckConsistency() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    // Derived canvases.
    Canvas& GetRootCanvas();
    const Canvas& GetRootCanvas() const;
    // Follows parents while the canvas does not override sorting.
    const Canvas& GetSortingCanvas() const;
    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }

    // The root's mode; a camera canvas whose camera does not resolve counts as an overlay.
    int32_t GetRenderMode() const;
    int32_t GetTargetDisplay() const { return GetRootCanvas().m_TargetDisplay; }
    Camera* GetRootCamera() const;
    bool GetPixelPerfect() const;

    float GetScaleFactor() const { return GetRootCanvas().m_ScaleFactor; }
    // On the root: below 0.0001 becomes 0.0001; NaN or an unchanged value does nothing.
    void SetScaleFactor(float scaleFactor);
    float GetReferencePixelsPerUnit() const { return GetRootCanvas().m_ReferencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float pixelsPerUnit);

    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool overrideSorting);
    int16_t GetSortingOrder() const { return GetSortingCanvas().m_SortingOrder; }
    // Ignored on a nested canvas that does not override sorting.
    void SetSortingOrder(int16_t order);
    int32_t GetSortingLayerID() const { return GetSortingCanvas().m_SortingLayerID; }
    // Ignored on overlays and nested canvases that do not override sorting;
    // an identifier the tag manager does not know becomes 0.
    void SetSortingLayerID(int32_t id);
    int16_t GetSortingLayerValue() const { return GetSortingCanvas().m_SortingLayerValue; }
    int GetRenderOrder() const;

    // Fields as loaded data sets them; the caller validates afterwards
    // (CheckConsistency, PostLoadSetup), as after a load.
    int32_t GetOwnRenderMode() const { return m_RenderMode; }
    void SetOwnRenderMode(const int32_t mode) { m_RenderMode = mode; }
    void SetOwnCamera(Camera* camera);
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(const float distance) { m_PlaneDistance = distance; }
    void SetOwnPixelPerfect(const bool pixelPerfect) { m_PixelPerfect = pixelPerfect; }
    void SetOverridePixelPerfect(const bool overridePixelPerfect) { m_OverridePixelPerfect = overridePixelPerfect; }
    void SetOwnTargetDisplay(const int8_t display) { m_TargetDisplay = display; }
    float GetSortingBucketNormalizedSize() const { return m_SortingBucketNormalizedSize; }
    void SetSortingBucketNormalizedSize(const float size) { m_SortingBucketNormalizedSize = size; }

    // Element list, rebuild flags and batch data.
    CanvasElementList& GetElementList() { return m_ElementList; }
    const CanvasElementList& GetElementList() const { return m_ElementList; }
    CanvasBatchData& GetBatchData() { return m_BatchData; }
    void MarkForRebuild(const uint16_t flags) { m_ElementList.SetFlags(flags); }
    void MarkNestedForRebuild();
    // Builds the element list from the transform hierarchy when flag 4 asks for it.
    void RebuildElementList();
    // Pixel cell of the overlap grid: 120 without a rect transform, else at least 1.
    int GetSortingBucketPixelSize() const;
    float GetHierarchyOrder() const { return m_HierarchyOrder; }
    bool IsRectUpdatePending() const { return m_RectUpdatePending; }

    // Nested canvases (active, not overriding sorting) in their parent's order.
    const dynamic_array<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases; }
    void AddNestedCanvas(Canvas& nested);
    void RemoveNestedCanvas(Canvas& nested);

    // The product of the canvas groups' alphas from this canvas up to the root.
    float GetCanvasGroupAlpha() const;
    Matrix4x4f GetRootWorldToLocalMatrix() const;
    Matrix4x4f GetRootLocalToWorldMatrix() const;
    // This canvas's batch bounds united with its nested canvases', cached.
    const MinMaxAABB& GetCombinedBounds();
    void SetBoundsDirty() { m_BoundsDirty = true; }

    // A root screen-space canvas covers the screen (overlay) or the camera's
    // view (camera); then the nested canvases are visited.
    void UpdateCanvasRectTransform(bool placeCamera);
    // Places a camera canvas in front of its camera and announces the move.
    void ApplyCameraPlacement();
    // Device buffers dropped (graphics reset); marks for a full rebuild.
    void ReleaseBatchResources();

    // The frame: rebuilds what changed and starts the batch jobs of this
    // canvas and its nested canvases; forceRect re-drives the rect first.
    void UpdateBatches(bool forceRect);
    // Waits for the batch jobs and the geometry job.
    void WaitForBatchJobs();
    // Draws an overlay canvas's batches, nested canvases at their placeholders.
    void DrawOverlay();
    void DrawBatch(const CanvasBatch& batch);
    void SetupOverlayMatrices();
    // The screen's orthographic projection times the root's local-to-world matrix.
    Matrix4x4f GetOverlayProjection() const;
    // Hands the batches to the camera (all cameras when null) as one-frame
    // renderers; counter numbers them. Nothing for an inactive camera unless forced.
    void EmitBatches(Camera* camera, uint16_t& counter, bool force);
    void EmitBatch(const CanvasBatch& batch, const Matrix4x4f& matrix, int32_t layer, Camera* camera, uint16_t order);

    // Notifications.
    void TransformChanged(int mask);
    void CanvasHierarchyChanged();
    void UpdateParentCanvas();

    // "Default UI Material": made once for the process with "UI/Default" or
    // the error shader.
    static Deroz::Material* GetDefaultCanvasMaterial();

    static void RegisterClassInfo();
    // The message handlers and the canvas manager.
    static void InitializeClass();
    static void CleanupClass();

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // Transform-changed bits this adds to the caller's.
    uint32_t UpdateCameraPlacement(RectTransform& rectTransform);
    void RefreshSortingLayerValue();
    void RefreshElementListMatrix() { m_ElementList.SetRootMatrix(GetRootWorldToLocalMatrix()); }
    void BroadcastFromGameObject(const MessageDefinition& message);
    void LatchRendererMoves(Transform& node);
    bool IsInNestedList(const Canvas& nested) const;
    void CollectElements(Transform& node, int& order);
    void AssignAbsoluteDepths(int& counter);
    RectTransform* GetRectTransform() const;

    int32_t m_RenderMode;
    PPtr<Camera> m_Camera;
    Matrix4x4f m_OverlayProjection;
    CanvasElementList m_ElementList;
    CanvasBatchData m_BatchData;
    // The one-frame renderers drawing this canvas's batches; told when it goes.
    IntermediateUserList m_IntermediateUsers;
    Canvas* m_ParentCanvas;
    float m_HierarchyOrder;
    float m_ScaleFactor;
    float m_ReferencePixelsPerUnit;
    bool m_PixelPerfect;
    bool m_OverridePixelPerfect;
    bool m_ReceivesEvents;
    float m_PlaneDistance;
    int32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    int8_t m_TargetDisplay;
    bool m_OverrideSorting;
    MinMaxAABB m_CombinedBounds;
    bool m_BoundsDirty;
    bool m_RectUpdatePending;
    float m_SortingBucketNormalizedSize;
    int16_t m_SortingLayerValue;
    dynamic_array<Canvas*> m_NestedCanvases;
};

} // namespace UI
