#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "Runtime/Core/Containers/dynamic_array.h"

namespace UI
{

class Canvas;
class CanvasRenderer;

// The process-wide owner of canvas drawing: the sorting-root canvases in
// drawing order, and per canvas the renderers changed since it last synced.
class CanvasManager
{
public:
    CanvasManager();

    // The manager of the process; Create replaces none that exists.
    static void Create();
    static void Destroy();

    // Overlay canvases go before the first listed canvas with a greater
    // sorting order; the others are appended.
    void AddCanvas(Canvas& canvas);
    // The first occurrence, and the canvas's dirty set.
    void RemoveCanvas(Canvas& canvas);
    // Stable: by render mode, then overlays by sorting order, camera canvases
    // farthest first, world canvases as they are.
    void SortCanvases();
    // Position in the list; the list length when absent.
    int GetRenderOrder(const Canvas& canvas) const;
    // Every listed canvas and, recursively, its nested canvases get the element-list rebuild flag.
    void MarkAllForRebuild();

    const dynamic_array<Canvas*>& GetCanvases() const { return m_Canvases; }

    // Recorded only for a canvas whose game object is active in the hierarchy.
    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer);
    void RemoveDirtyCanvas(const Canvas& canvas);
    // Syncs the canvas's dirty renderers in ascending pointer order, then empties its set.
    void SyncDirtyRenderers(const Canvas& canvas);
    // How many renderers wait for the canvas's next sync.
    size_t GetDirtyRendererCount(const Canvas& canvas) const;

private:
    dynamic_array<Canvas*> m_Canvases;
    std::map<const Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
};

// Null before the Canvas class is initialised and after its cleanup.
CanvasManager* GetCanvasManager();

} // namespace UI
