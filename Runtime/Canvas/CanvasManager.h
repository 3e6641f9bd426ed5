#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "Runtime/Core/Containers/dynamic_array.h"

class Camera;

namespace UI
{

class Canvas;

// "deroz_GUIZTestMode" of the UI shaders: the depth compare while overlays
// are drawn, and while canvases are handed to cameras.
constexpr float kGUIZTestModeOverlay = 8.0f;
constexpr float kGUIZTestModeCamera = 4.0f;
class CanvasRenderer;

// The process-wide owner of canvas drawing: the sorting-root canvases in
// drawing order, and per canvas the renderers changed since it last synced.
class CanvasManager
{
public:
    CanvasManager();

    // The manager of the process and its frame hooks; Create replaces none
    // that exists. The per-camera callback joins the on-demand camera
    // render's list (a full list logs and leaves it out).
    static void Create();
    static void Destroy();

    // --- The frame, in the order the player loop calls it.
    // Rect sizing of every listed canvas (twice a frame).
    void UpdateCanvasRectTransforms();
    // Camera canvases placed in front of their cameras.
    void UpdateCameraCanvasPlacement();
    // Scripts' "SendWillRenderCanvases", then every canvas starts its batch jobs.
    void WillRenderCanvases();
    // World canvases to every camera, off-screen cameras first.
    void EmitWorldCanvases();
    // Camera canvases to their cameras.
    void EmitCameraCanvases();
    // The display's overlay canvases, after its cameras.
    void RenderOverlays(int display);
    // An on-demand render of the camera: its camera canvases and every world canvas.
    void EmitCanvasesForCamera(Camera& camera);
    // Every canvas drops its device buffers (graphics reset).
    static void ReleaseAllBatchResources();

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
CanvasManager* GetCanvasManagerPtr();

} // namespace UI
