#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class ShaderPropertySheet;
namespace Deroz
{
class Material;
}

// Renderer kinds (BaseRenderer::GetRendererKind) of the component renderers.
enum RendererType : uint8_t
{
    kRendererTypeMesh = 1,
    kRendererTypeSprite = 4,
    kRendererTypeTrail = 6,
    kRendererTypeLine = 7,
};

// The abstract component every renderer on a game object derives from. It
// keeps itself in the renderer scene exactly while it should be drawn: a
// change of enabled, renderable or activation state queues it, and the next
// pending pass (ProcessPendingRendererUpdates) registers or removes it. It
// owns the material slots, the static-batching subset indices and the
// sorting layer and order packed into the sort key. Subclasses supply the
// geometry: Render, UpdateLocalAABB and the drawing hooks of BaseRenderer.
// Main thread only.
class Renderer : public Deroz::Component, public BaseRenderer
{
public:
    static constexpr int32_t kClassID = 25;

    Renderer(RendererType type, MemoryLabel label);
    ~Renderer() override;

    void PrepareForDelete() override;
    void PostLoadSetup(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    void SupportedMessagesDidChange(uint32_t supported) override;
    void Deactivate(int reason) override;

    // --- Scene membership
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsRenderable() const { return m_Renderable; }
    // Subclasses call it when they gain or lose something to draw.
    void SetRenderable(bool renderable);
    bool ShouldBeInScene() const;
    // Queues (true) or unqueues (false) the renderer for the next pending pass.
    void QueueSceneUpdate(bool queue);
    bool IsQueued() const { return m_PendingNode.IsInList(); }
    bool IsInScene() const { return GetSceneHandle() != -1; }
    virtual void UpdateRenderer();
    virtual void AddToScene();
    virtual void RemoveFromScene();
    void UpdateSceneNode();
    void UpdateSceneLODInfo();
    // Marks the bounds dirty and queues the scene node for a bounds refresh.
    void SetDirty();
    void OnTransformChanged();
    void OnLayersChanged();
    bool IsVisibleInScene() const { return IsVisible(); }

    // --- Placement
    // The game object's transform; for a statically batched renderer the
    // batch root's, or the identity fallback when the root is gone.
    Transform* GetTransform() const;
    void UpdateTransformInfo() override;
    virtual void UpdateLocalAABB() {}
    // The world matrix and transform type from the transform, when dirty.
    void UpdateWorldMatrix();

    // --- Materials and subset indices
    int GetMaterialCount() const override { return static_cast<int>(m_Materials.size()); }
    int32_t GetMaterial(int index) const override { return m_Materials[static_cast<size_t>(index)].GetInstanceID(); }
    void SetMaterialCount(int count);
    // No range check, no dirty marking: callers keep index below the count.
    void SetMaterial(int32_t materialInstanceID, int index);
    // The private copy of slot index that the scripting API hands out;
    // grows the list when index is past its end.
    Deroz::Material* GetMaterialInstance(int index, bool allowInEditMode);
    int GetSubsetIndex(int index) const override;
    void SetSubsetIndex(int index, uint32_t value);
    void ResizeSubsetIndices();
    void ClearSubsetIndices();
    const dynamic_array<uint32_t>& GetSubsetIndices() const { return m_SubsetIndices; }
    const PPtr<Transform>& GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    void SetStaticBatchRoot(const PPtr<Transform>& root) { m_StaticBatchRoot = root; }

    // --- Custom properties: copy-on-write while render nodes share the sheet.
    ShaderPropertySheet& GetOrCreateCustomProperties();
    void ClearCustomProperties();

    // --- Sorting
    int32_t GetSortingLayerID() const { return m_SortingLayerID; }
    void SetSortingLayerID(int32_t id);
    const char* GetSortingLayerName() const;
    void SetSortingLayerName(const char* name);
    int16_t GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int16_t order);
    int16_t GetSortingLayerValue() const { return m_SortingLayerValue; }

    // --- BaseRenderer
    int GetLayer() const override;
    uint32_t GetLayerMask() const override { return 1u << (GetLayer() & 31); }
    void SendWillRenderObject() override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;

    static void RegisterClassInfo();
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();
    // The material slot and material property bindings, registered with the
    // animation module when there is one (defined with the bindings).
    static void InitializeAnimationBindings();
    static void CleanupAnimationBindings();

    // Handles the queued renderers: the pending list first (most recently
    // queued first), then, with includeDeferred, the deferred list. Renderers
    // queued during the pass wait in the deferred list.
    static void ProcessPendingRendererUpdates(bool includeDeferred);
    // The hidden transform that never moves (class post-initialisation).
    static Transform* GetIdentityFallbackTransform();

private:
    void UpdateSortingLayerValue();
    void UpdateSortingKey();
    void UnlinkFromLists() { m_PendingNode.RemoveFromList(); }

    dynamic_array<PPtr<Deroz::Material>> m_Materials;
    dynamic_array<uint32_t> m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    ListNode<Renderer> m_PendingNode;
    bool m_Enabled;
    bool m_Renderable;
    int32_t m_SortingLayerID;
    int16_t m_SortingOrder;
    int16_t m_SortingLayerValue;
};

// The sort key of a sorting layer value and order.
constexpr uint32_t MakeRendererSortingKey(const int16_t layerValue, const int16_t order)
{
    return (static_cast<uint32_t>(static_cast<uint16_t>(layerValue + 0x8000)) << 16) |
           static_cast<uint32_t>(static_cast<uint16_t>(order + 0x8000));
}
