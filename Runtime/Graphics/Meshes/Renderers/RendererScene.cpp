/*
 * Keeps the renderers that take part in culling and tells them when they come into or go out of
 * view. A renderer's handle is its index into three parallel arrays of nodes, bounds and
 * visibility flags, with static nodes in front of dynamic ones. PrepareCullingInputs exposes the
 * arrays to a cull, the finished cull comes back through NotifyVisible, and UpdateVisibilityFlags
 * closes the frame. While the scene is locked, additions and removals are queued so that indices
 * stay put, and ApplyPendingRemovals carries them out after the lock is released. One global
 * instance serves the whole program.
 */
#include "Runtime/Graphics/Meshes/Renderers/RendererScene.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"

namespace
{
RendererScene* s_RendererScene = nullptr;

void NotifySceneVisible(CullingOutput& output, const CullingParameters& parameters)
{
    // The registry calls a plain function, so the scene is found through the global pointer, which
    // may be null.
    if (s_RendererScene != nullptr)
        s_RendererScene->NotifyVisible(output, parameters);
}

RendererSceneEntry MakeSceneEntry(BaseRenderer* const renderer, const int32_t layer)
{
    RendererSceneEntry entry;
    // Zeroing leaves the node enabled and not dirty. staticIndex is then set to -1, because 0
    // would read as a real index.
    std::memset(&entry, 0, sizeof(entry));
    entry.renderer = renderer;
    entry.layer = layer;
    entry.staticIndex = -1;
    return entry;
}
} // namespace

// m_Nodes, m_Bounds and m_Visibility share one index, so code that adds, moves or drops a slot has
// to do it in all three.
RendererScene::RendererScene()
    : m_PendingRemovals(MemoryLabel::DynamicArray), m_PendingAdds(MemoryLabel::DynamicArray),
      m_Nodes(MemoryLabel::DynamicArray), m_Bounds(MemoryLabel::DynamicArray), m_Visibility(MemoryLabel::DynamicArray),
      m_DirtyHandles(MemoryLabel::DynamicArray), m_LockCount(0), m_NeedsRebuild(0)
{
    EngineCallbackRegistry::Get().sceneCullFinished.Register(&NotifySceneVisible);
}

RendererScene::~RendererScene()
{
    ClearIntermediateRenderers();
    DetachStaticScene();
    EngineCallbackRegistry::Get().sceneCullFinished.Unregister(&NotifySceneVisible);
}

// Gives the new slot's index, so the sixth renderer gets handle 5. A result of -1 means either a
// null renderer or a queued one, and a queued renderer receives its handle later through
// SetSceneHandle.
int32_t RendererScene::AddRenderer(BaseRenderer* const renderer)
{
    if (renderer == nullptr)
        return -1;
    // Deferred, not dropped: the renderer would otherwise never be culled.
    if (m_LockCount != 0)
    {
        m_PendingAdds.push_back(renderer);
        return -1;
    }

    AABB bounds;
    renderer->GetTransformInfo(bounds);
    m_Nodes.push_back(MakeSceneEntry(renderer, renderer->GetLayer()));
    m_Bounds.push_back(bounds);
    m_Visibility.push_back(0);
    return static_cast<int32_t>(m_Nodes.size() - 1);
}

// A queued renderer has no handle yet, so it is found by pointer. One that is destroyed while
// waiting must be cancelled first, because ApplyPendingRemovals calls into the pointers left in
// the queue.
bool RendererScene::CancelPendingAdd(const BaseRenderer* const renderer)
{
    for (BaseRenderer*& pending : m_PendingAdds)
    {
        if (pending != renderer)
            continue;
        // Erasing shifts the elements under the loop, so the function returns at once.
        m_PendingAdds.erase(&pending);
        return true;
    }
    return false;
}

BaseRenderer* RendererScene::RemoveRenderer(const int32_t handle)
{
    ErrorAndReturnValueIf(handle < 0 || handle >= GetNodeCount(), "Invalid SceneHandle", nullptr);
    BaseRenderer* const removed = m_Nodes[static_cast<size_t>(handle)].renderer;
    if (m_LockCount != 0)
    {
        // The node keeps its slot until the lock is gone, and the disabled mark stops the
        // notification and bounds passes from calling its renderer.
        m_PendingRemovals.push_back(handle);
        m_Nodes[static_cast<size_t>(handle)].disabled = 1;
        return removed;
    }
    RemoveNow(handle);
    return removed;
}

// Never touches the removed renderer: after a deferred removal it may be gone.
void RendererScene::RemoveNow(const int32_t handle)
{
    const size_t slot = static_cast<size_t>(handle);
    // A static slot becomes a hole instead of being filled, so the other static nodes keep their
    // indices.
    if (handle < GetStaticCount())
    {
        RendererSceneNode& node = m_Nodes[slot];
        node.renderer = nullptr;
        node.dirty = 0;
        m_Visibility[slot] = 0;
        return;
    }

    // The last node fills the gap: removing handle 2 of six moves node 5 to slot 2, tells its
    // renderer the new handle and leaves five. If the last slot is a hole, it is only popped and
    // the requested slot stays, which is why DetachStaticScene looks at the same index again.
    const size_t last = m_Nodes.size() - 1;
    if (slot != last && m_Nodes[last].renderer != nullptr)
    {
        m_Nodes[slot] = m_Nodes[last];
        m_Bounds[slot] = m_Bounds[last];
        m_Visibility[slot] = m_Visibility[last];
        // The old entry of the last slot is skipped later: out of range.
        if (m_Nodes[slot].dirty != 0)
            m_DirtyHandles.push_back(handle);
        m_Nodes[slot].renderer->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
}

void RendererScene::SetDirty(const int32_t handle)
{
    if (handle < 0 || handle >= GetNodeCount())
        return;
    RendererSceneNode& node = m_Nodes[static_cast<size_t>(handle)];
    // The flag keeps a handle from being queued again for every change before the next update.
    if (node.dirty != 0)
        return;
    node.dirty = 1;
    m_DirtyHandles.push_back(handle);
}

void RendererScene::SetRendererBounds(const int32_t handle, const AABB& bounds)
{
    // Leaves the dirty flag alone, so a node already queued is recomputed over this box by
    // UpdateDirtyBounds.
    if (handle >= 0 && handle < GetNodeCount())
        m_Bounds[static_cast<size_t>(handle)] = bounds;
}

void RendererScene::UpdateDirtyBounds()
{
    for (const int32_t handle : m_DirtyHandles)
    {
        // Removals can shrink the arrays after a handle was queued. The flag test below likewise
        // skips entries whose slot is now a hole or was already updated.
        if (handle >= GetNodeCount())
            continue;
        RendererSceneNode& node = m_Nodes[static_cast<size_t>(handle)];
        if (node.dirty == 0)
            continue;
        if (node.renderer != nullptr && node.disabled == 0)
            node.renderer->GetTransformInfo(m_Bounds[static_cast<size_t>(handle)]);
        node.dirty = 0;
    }
    m_DirtyHandles.clear();
}

void RendererScene::SetLocked(const bool locked)
{
    // A count, so locks nest: each true needs its own false before changes take effect again.
    m_LockCount += locked ? 1 : -1;
}

void RendererScene::ApplyPendingRemovals()
{
    if (m_LockCount != 0)
        return;

    // Highest first: a swap from the end never moves a handle still waiting.
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    // With six nodes and handles 2 and 5 queued, 5 is popped first and node 4 then fills slot 2.
    // In ascending order node 5 would move to slot 2 and its own removal would be skipped as out
    // of range.
    int32_t previous = -1;
    for (size_t i = m_PendingRemovals.size(); i-- > 0;)
    {
        const int32_t handle = m_PendingRemovals[i];
        // A handle queued twice must not take its moved-in successor along.
        if (handle == previous || handle >= GetNodeCount())
            continue;
        previous = handle;
        RemoveNow(handle);
    }
    m_PendingRemovals.clear_dealloc();

    // Taken out first: an add may run code that queues more.
    dynamic_array<BaseRenderer*> adds(MemoryLabel::DynamicArray);
    // Additions come after the removals, so the queued handles still mean the nodes they were
    // queued for.
    adds.swap(m_PendingAdds);
    for (BaseRenderer* const renderer : adds)
        renderer->SetSceneHandle(AddRenderer(renderer));
}

void RendererScene::NotifyVisible(const CullingOutput& output, const CullingParameters& parameters)
{
    // Only a cull of this scene's own node arrays names its handles.
    const int32_t staticCount = GetStaticCount();
    const CullingInputList& staticInput = parameters.inputs[kCullingListStaticScene];
    const CullingInputList& dynamicInput = parameters.inputs[kCullingListDynamicScene];
    const bool staticIsOurs = staticInput.entries == m_Nodes.data() && staticInput.count <= staticCount;
    const bool dynamicIsOurs =
        dynamicInput.entries == m_Nodes.data() + staticCount && dynamicInput.count <= GetDynamicCount();

    const IndexList& visibleStatic = output.visible[kCullingListStaticScene];
    if (staticIsOurs)
    {
        for (int32_t i = 0; i < visibleStatic.size; ++i)
            m_Visibility[static_cast<size_t>(visibleStatic.indices[i])] |= kSceneVisibleNow;
    }
    const IndexList& visibleDynamic = output.visible[kCullingListDynamicScene];
    if (dynamicIsOurs)
    {
        // Dynamic results count from the start of the dynamic part: with 10 static nodes, index 3
        // is handle 13.
        for (int32_t i = 0; i < visibleDynamic.size; ++i)
            m_Visibility[static_cast<size_t>(visibleDynamic.indices[i] + staticCount)] |= kSceneVisibleNow;
    }

    // The notifications run scripts: whatever they remove or add waits.
    SetLocked(true);
    for (size_t handle = 0; handle < m_Nodes.size(); ++handle)
    {
        // Equality, not a bit test: a renderer also seen last frame, or already told during an
        // earlier cull of this frame, carries a further bit and is passed over.
        if (m_Visibility[handle] != kSceneVisibleNow)
            continue;
        RendererSceneNode& node = m_Nodes[handle];
        if (node.renderer != nullptr && node.disabled == 0)
            node.renderer->RendererBecameVisible();
        m_Visibility[handle] |= kSceneBecameVisibleSent;
    }
    // The queues are not applied here, so the indices in the culling output still fit the arrays
    // on return.
    SetLocked(false);
}

void RendererScene::UpdateVisibilityFlags()
{
    // Locked like the became-visible pass: a removal from a script must not
    // move an unvisited node into a visited slot.
    SetLocked(true);
    for (size_t handle = 0; handle < m_Nodes.size(); ++handle)
    {
        uint8_t& visibility = m_Visibility[handle];
        // Holds only for a node seen last frame and not in this one, so the invisible call is sent
        // once and the flags then drop to 0.
        if (visibility == kSceneVisibleLastFrame)
        {
            RendererSceneNode& node = m_Nodes[handle];
            if (node.renderer != nullptr && node.disabled == 0)
                node.renderer->RendererBecameInvisible();
        }
        // The shift moves this frame's bit into the last-frame position and drops the rest,
        // including the sent mark. It relies on kSceneVisibleLastFrame being the bit directly
        // above kSceneVisibleNow.
        visibility = static_cast<uint8_t>((visibility & kSceneVisibleNow) << 1);
    }
    SetLocked(false);
    ApplyPendingRemovals();
}

void RendererScene::DetachStaticScene()
{
    for (RendererSceneNode& node : m_Nodes)
        node.staticIndex = -1;
    // Holes exist only below the static count; re-examine each slot after a
    // removal, which may move another hole into it.
    for (int32_t handle = 0; handle < GetNodeCount();)
    {
        if (m_Nodes[static_cast<size_t>(handle)].renderer == nullptr)
            RemoveNow(handle);
        else
            ++handle;
    }
}

void RendererScene::RebuildStaticScene()
{
    // Flushed first, so the moves made while detaching find no dirty nodes to queue again.
    UpdateDirtyBounds();
    DetachStaticScene();
    // No occlusion-culling module is registered: the scene stays dynamic.
}

void RendererScene::RebuildIfNeeded()
{
    if (m_NeedsRebuild == 0)
        return;
    // Cleared before the work, so a request made during the rebuild survives for the next call.
    m_NeedsRebuild = 0;
    RebuildStaticScene();
}

void RendererScene::PrepareCullingInputs(CullingParameters& parameters) const
{
    const int32_t staticCount = GetStaticCount();
    // The inputs point straight into the arrays, so adding or removing nodes can invalidate them.
    // NotifyVisible compares these same pointers to recognise a cull of this scene.
    parameters.inputs[kCullingListStaticScene] = CullingInputList{m_Bounds.data(), m_Nodes.data(), staticCount};
    parameters.inputs[kCullingListDynamicScene] =
        CullingInputList{m_Bounds.data() + staticCount, m_Nodes.data() + staticCount, GetDynamicCount()};
    parameters.inputs[kCullingListIntermediate] = m_IntermediateRenderers.AsCullingInput();
}

RendererScene& GetRendererScene()
{
    // Creates the scene on first use, whereas GetRendererScenePointer gives null until it exists.
    CreateRendererScene();
    return *s_RendererScene;
}

RendererScene* GetRendererScenePointer()
{
    return s_RendererScene;
}

void CreateRendererScene()
{
    if (s_RendererScene == nullptr)
        s_RendererScene = NewWithLabel<RendererScene>(MemoryLabel::Renderer);
}

void DestroyRendererScene()
{
    DeleteWithLabel(s_RendererScene, MemoryLabel::Renderer);
    // Cleared so that the callback and the pointer getter see no scene, and a later
    // CreateRendererScene builds a new one.
    s_RendererScene = nullptr;
}
