#pragma once

#include <cstdint>

#include "Managed/Engine/Objects/Behaviour.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"

namespace DerozEngine
{
class Camera;
class Material;

// Where a canvas draws: over the screen after its cameras, in front of its
// camera, or in the world like any renderer.
enum class RenderMode : int32_t
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};

// Canvas/WillRenderCanvasesCallback: told once a frame before the canvases
// build their batches.
class WillRenderCanvasesCallback final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    void Invoke();
};

// Wrapper of a UI canvas component. Render settings read from a nested
// canvas are those of its root canvas.
class Canvas : public Behaviour
{
    DEROZ_MANAGED_CLASS()

public:
    RenderMode get_renderMode();
    bool get_isRootCanvas();
    Camera* get_worldCamera();
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    int32_t get_renderOrder();
    bool get_overrideSorting();
    void set_overrideSorting(bool value);
    // The order of the nearest canvas upward (itself included) that
    // overrides sorting, else of the root.
    int32_t get_sortingOrder();
    // Stored in 16 bits: larger values wrap.
    void set_sortingOrder(int32_t value);
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    Canvas* get_rootCanvas();
    static Material* GetDefaultCanvasMaterial();

    static void add_willRenderCanvases(WillRenderCanvasesCallback* handler);
    static void remove_willRenderCanvases(WillRenderCanvasesCallback* handler);
    // Called by the engine's canvas manager by name, once a frame.
    static void SendWillRenderCanvases();
    static void ForceUpdateCanvases();

    inline static WillRenderCanvasesCallback* willRenderCanvases = nullptr;
};
} // namespace DerozEngine
