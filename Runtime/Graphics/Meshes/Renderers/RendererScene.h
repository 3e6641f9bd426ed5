#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/IntermediateRendererList.h"

class BaseRenderer;

// Visibility byte bits of a scene handle.
enum RendererSceneVisibility : uint8_t
{
    kSceneVisibleNow = 1,
    kSceneVisibleLastFrame = 2,
    kSceneBecameVisibleSent = 4,
};

// The process-wide table of every cullable renderer. A renderer's scene
// handle is its index in the node array; nodes, bounds and visibility bytes
// are parallel flat arrays that culling jobs read in place. Handles below the
// static count belong to a static occlusion scene (none is loaded in this
// engine, so every renderer is dynamic and holes never appear).
//
// While locked (lockCount > 0: callers iterate the nodes or run script
// callbacks) removals and additions are deferred to ApplyPendingRemovals.
// Main thread only.
class RendererScene
{
public:
    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // The new handle; -1 while locked, when the add is deferred: the renderer
    // then gets its handle through BaseRenderer::SetSceneHandle later.
    int32_t AddRenderer(BaseRenderer* renderer);
    // The removed renderer, or null for a handle out of range ("Invalid
    // SceneHandle"). Moves the last node into the freed slot.
    BaseRenderer* RemoveRenderer(int32_t handle);
    // Drops an add deferred while locked; false when none was queued.
    bool CancelPendingAdd(const BaseRenderer* renderer);
    // Marks the handle's bounds for refreshing (once while marked).
    void SetDirty(int32_t handle);
    // Stores a registered renderer's refreshed world bounds.
    void SetRendererBounds(int32_t handle, const AABB& bounds);
    void UpdateDirtyBounds();
    void SetLocked(bool locked);
    bool IsLocked() const { return m_LockCount != 0; }
    // Applies the removals, then the additions deferred while locked.
    void ApplyPendingRemovals();

    // The culling-finished callback: flags the visible handles and tells the
    // newly visible renderers.
    void NotifyVisible(const CullingOutput& output, const CullingParameters& parameters);
    // End of frame: tells the renderers that stopped being visible, then
    // shifts this frame's visibility into the previous frame's bit.
    void UpdateVisibilityFlags();
    void RebuildStaticScene();
    void RebuildIfNeeded();

    // Inputs 0 and 1 (static and dynamic nodes) and 2 (the intermediate list).
    void PrepareCullingInputs(CullingParameters& parameters) const;

    // The one-frame renderers drawn by every camera; cleared after each frame's rendering.
    IntermediateRendererList& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    void ClearIntermediateRenderers() { m_IntermediateRenderers.Clear(0); }

    int32_t GetStaticCount() const { return 0; }
    int32_t GetNodeCount() const { return static_cast<int32_t>(m_Nodes.size()); }
    int32_t GetDynamicCount() const { return GetNodeCount() - GetStaticCount(); }
    RendererSceneNode* GetNodes() { return m_Nodes.data(); }
    const RendererSceneNode* GetNodes() const { return m_Nodes.data(); }
    RendererSceneNode* GetDynamicNodes() { return m_Nodes.data() + GetStaticCount(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    const AABB* GetDynamicBounds() const { return m_Bounds.data() + GetStaticCount(); }
    const uint8_t* GetVisibility() const { return m_Visibility.data(); }
    int32_t GetPendingCount() const { return static_cast<int32_t>(m_PendingRemovals.size() + m_PendingAdds.size()); }

private:
    void RemoveNow(int32_t handle);
    void DetachStaticScene();

    IntermediateRendererList m_IntermediateRenderers;
    dynamic_array<int32_t> m_PendingRemovals;
    dynamic_array<BaseRenderer*> m_PendingAdds;
    dynamic_array<RendererSceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<uint8_t> m_Visibility;
    dynamic_array<int32_t> m_DirtyHandles;
    int32_t m_LockCount;
    uint8_t m_NeedsRebuild;
};

// The scene; created on first use, destroyed by the camera subsystem's
// clean-up.
RendererScene& GetRendererScene();
// The scene when it exists, else null.
RendererScene* GetRendererScenePointer();
void CreateRendererScene();
void DestroyRendererScene();
