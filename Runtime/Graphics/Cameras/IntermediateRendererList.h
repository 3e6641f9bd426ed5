#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"

class BaseRenderer;

// One-frame renderers that cameras cull beside the scene: the renderer
// scene's list is drawn by every camera, a camera's own only by that camera.
// Entries and bounds are parallel flat arrays that culling reads in place.
// The list owns its renderers. Main thread only.
class IntermediateRendererList
{
public:
    IntermediateRendererList();
    ~IntermediateRendererList();
    IntermediateRendererList(const IntermediateRendererList&) = delete;
    IntermediateRendererList& operator=(const IntermediateRendererList&) = delete;

    // Takes the renderer over, listed with its layer and world bounds.
    void Add(BaseRenderer* renderer);
    // Deletes the renderers from start on and shortens the list to start.
    void Clear(int32_t start);

    const RendererSceneEntry* GetEntries() const { return m_Entries.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    int32_t GetCount() const { return static_cast<int32_t>(m_Bounds.size()); }
    CullingInputList AsCullingInput() const { return CullingInputList{GetBounds(), GetEntries(), GetCount()}; }

private:
    dynamic_array<RendererSceneEntry> m_Entries;
    dynamic_array<AABB> m_Bounds;
};
