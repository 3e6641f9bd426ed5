#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Device/RenderSurface.h"

class Behaviour;
class Camera;
class RenderTexture;

// An object drawn by the render loops when their draw order reaches its
// render queue.
class Renderable
{
public:
    virtual ~Renderable() = default;
    virtual void RenderRenderable(int renderQueue) = 0;
};

// The cameras that take part in rendering, in the order they render, and one
// frame of camera rendering: the off-screen cameras, then per display the
// on-screen ones. Changes to the lists made while cameras render are applied
// when the pass ends. Main thread only.
class RenderManager
{
public:
    using CameraList = dynamic_array<int32_t>;
    using RenderObjectMap = std::multimap<int, Renderable*, std::less<int>,
                                          STLLabelAllocator<std::pair<const int, Renderable*>, MemoryLabel::Renderer>>;

    RenderManager();
    ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void RenderOffscreenCameras();
    void RenderCameras(int displayIndex);
    void CleanupWithoutRendering();
    // Every camera's one-frame renderers.
    void ClearIntermediateRenderers();
    void UpdateCameraAspects();
    void OnTextureReleased(RenderSurfaceHandle surface, RenderTexture* texture);
    void OnTargetTextureDestroyed(RenderTexture* texture);

    void AddRenderObject(Renderable* renderable, int renderQueue);
    void RemoveRenderObject(Renderable* renderable);
    // Calls the objects of the queue range [first, last], in queue and insertion order.
    void RenderRenderObjects(int firstQueue, int lastQueue);
    // Ascending by queue; the render loops walk it with a cursor.
    const RenderObjectMap& GetRenderObjects() const { return m_RenderObjects; }

    // Behaviours receiving OnRenderObject; the node's owner is the behaviour.
    void AddOnRenderObject(ListNode<Behaviour>& node) { m_OnRenderObjectBehaviours.push_back(node); }
    // Calls every listed behaviour once; see the .cpp for additions and removals meanwhile.
    void InvokeOnRenderObject();
    // Runs one behaviour's OnRenderObject (its pending Start first); set by scripting.
    using OnRenderObjectCall = void (*)(Behaviour& behaviour);
    void SetOnRenderObjectCall(OnRenderObjectCall call) { m_OnRenderObjectCall = call; }

    Camera* GetCurrentCamera() const;
    int32_t GetCurrentCameraID() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera);
    const CameraList& GetOnscreenCameras() const { return m_OnScreenCameras; }
    const CameraList& GetOffscreenCameras() const { return m_OffScreenCameras; }
    bool IsInsideRendering() const { return m_InsideRendering; }
    void SetClearBeforeRendering(bool clear) { m_ClearBeforeRendering = clear; }
    void SetSkipStereoCameras(bool skip) { m_SkipStereoCameras = skip; }

private:
    void RenderOneCamera(Camera* camera);
    void ApplyDeferredChanges();

    int32_t m_CurrentCamera = 0;
    CameraList m_OnScreenCameras{MemoryLabel::Renderer};
    CameraList m_OffScreenCameras{MemoryLabel::Renderer};
    CameraList m_PendingAdds{MemoryLabel::Renderer};
    CameraList m_PendingRemoves{MemoryLabel::Renderer};
    bool m_InsideRendering = false;
    bool m_SkipStereoCameras = false;
    bool m_ClearBeforeRendering = false;
    RenderObjectMap m_RenderObjects;
    List<Behaviour> m_OnRenderObjectBehaviours;
    OnRenderObjectCall m_OnRenderObjectCall = nullptr;
};

// The process-wide manager: created by the cameras' init entry (CreateRenderManager)
// and destroyed by its cleanup (DestroyRenderManager). A program that starts the
// engine without that entry calls CreateRenderManager in its own set-up; before
// that GetRenderManagerPtr is null.
RenderManager& GetRenderManager();
// The render manager's clearing of every camera's one-frame renderers, when it exists
// (a graphics device callback).
void ClearAllCameraIntermediateRenderers();
RenderManager* GetRenderManagerPtr();
void CreateRenderManager();
void DestroyRenderManager();
