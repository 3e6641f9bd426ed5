/*
 * Keeps the cameras in two lists ordered by depth, those drawing to a texture and those drawing to
 * the screen, and culls and renders them in turn. Cameras are held by instance ID and looked up at
 * each use. While a render loop runs, AddCamera and RemoveCamera queue their list changes so that
 * the indices stay valid, and ApplyDeferredChanges carries them out after the loop. The manager
 * also holds render objects keyed by queue and the behaviours called by InvokeOnRenderObject, and
 * tells cameras about released textures.
 */
#include "Runtime/Graphics/Cameras/RenderManager.h"

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/CameraSteps.h"
#include "Runtime/Graphics/Cameras/RenderTargetClears.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererScene.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace
{
RenderManager* gRenderManager = nullptr;

// Null when the ID no longer resolves or names an object that is not a camera, so callers have to
// check the result.
Camera* CameraFromID(const int32_t instanceID)
{
    Object* const object = Object::IDToPointer(instanceID);
    return object != nullptr && object->IsDerivedFromClass(Camera::kClassID) ? static_cast<Camera*>(object) : nullptr;
}

void EraseCameraID(RenderManager::CameraList& list, const int32_t instanceID)
{
    for (size_t i = 0; i < list.size();)
    {
        // Erasing moves the next entry into this slot, so the index advances only when nothing was
        // erased.
        if (list[i] == instanceID)
            list.erase(list.begin() + i);
        else
            ++i;
    }
}

ShaderPassContext& RenderPassContext()
{
    if (ShaderPassContext* const context = GetDefaultPassContextPtr())
        return *context;
    // Static, so whatever is set in the fallback carries over to later calls.
    static ShaderPassContext fallback;
    return fallback;
}
} // namespace

RenderManager::RenderManager() = default;

RenderManager::~RenderManager()
{
    m_OnRenderObjectBehaviours.clear();
}

Camera* RenderManager::GetCurrentCamera() const
{
    return CameraFromID(m_CurrentCamera);
}

void RenderManager::SetCurrentCamera(Camera* const camera)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
}

void RenderManager::AddCamera(Camera* const camera)
{
    if (camera == nullptr)
        return;
    const int32_t id = camera->GetInstanceID();
    // The newest request wins: a queued removal of the same camera is cancelled. A camera queued
    // twice still ends up listed once, because the deferred call erases it before inserting.
    if (m_InsideRendering)
    {
        EraseCameraID(m_PendingRemoves, id);
        m_PendingAdds.push_back(id);
        return;
    }
    // Erasing from every list first makes a repeated call a move: it refiles a camera whose depth
    // or target texture has changed. Depth is compared only here, so a later change has no effect
    // on the order until the camera is added again.
    EraseCameraID(m_PendingAdds, id);
    EraseCameraID(m_PendingRemoves, id);
    EraseCameraID(m_OnScreenCameras, id);
    EraseCameraID(m_OffScreenCameras, id);

    CameraList& list = camera->GetTargetTexture() != nullptr ? m_OffScreenCameras : m_OnScreenCameras;
    const float depth = camera->GetDepth();
    size_t at = list.size();
    for (size_t i = 0; i < list.size(); ++i)
    {
        const Camera* const other = CameraFromID(list[i]);
        // Strictly greater, so equal depths keep the order in which they were added: depth 1
        // joining 0, 1, 1, 2 goes to index 3. Entries that no longer resolve are passed over.
        if (other != nullptr && other->GetDepth() > depth)
        {
            at = i;
            break;
        }
    }
    list.insert(list.begin() + at, id);
}

void RenderManager::RemoveCamera(Camera* const camera)
{
    if (camera == nullptr)
        return;
    const int32_t id = camera->GetInstanceID();
    EraseCameraID(m_PendingAdds, id);
    EraseCameraID(m_PendingRemoves, id);
    // The render loops walk the lists by index, so the entry stays in place until they finish.
    if (m_InsideRendering)
    {
        m_PendingRemoves.push_back(id);
    }
    else
    {
        EraseCameraID(m_OnScreenCameras, id);
        EraseCameraID(m_OffScreenCameras, id);
    }
    // Falls back to the first listed on-screen camera, or to 0 for none.
    if (m_CurrentCamera == id)
        m_CurrentCamera = m_OnScreenCameras.empty() ? 0 : m_OnScreenCameras[0];
}

// Call only after m_InsideRendering is false again, or AddCamera would put each ID straight back
// into the queue. An ID is never in both queues, since each request erases the opposite one.
// Cameras gone by now resolve to null, which AddCamera ignores.
void RenderManager::ApplyDeferredChanges()
{
    // Copies: removing and adding edits the pending lists.
    CameraList removes(MemoryLabel::TempAlloc);
    removes.swap(m_PendingRemoves);
    for (const int32_t id : removes)
    {
        EraseCameraID(m_OnScreenCameras, id);
        EraseCameraID(m_OffScreenCameras, id);
    }
    CameraList adds(MemoryLabel::TempAlloc);
    adds.swap(m_PendingAdds);
    for (const int32_t id : adds)
        AddCamera(CameraFromID(id));
}

void RenderManager::RenderOneCamera(Camera* const camera)
{
    CameraCullOutput results;
    // Created even for a null or disabled camera, and destroyed below on the one way out; an early
    // return would leak it.
    results.sceneResults = CameraStep::CreateCullResults();
    if (camera != nullptr && camera->GetEnabled())
    {
        camera->Cull(results);
        // Checked a second time because the camera may have been disabled during its own culling.
        if (camera->GetEnabled())
            camera->Render(results, RenderPassContext(), nullptr, kRenderSetTargetAndViewport);
    }
    if (results.sceneResults != nullptr)
        CameraStep::DestroyCullResults(results.sceneResults);
}

void RenderManager::RenderOffscreenCameras()
{
    m_InsideRendering = true;
    // Cameras removed meanwhile stay listed until the pass ends; they resolve to null.
    for (size_t i = 0; i < m_OffScreenCameras.size(); ++i)
    {
        Camera* const camera = CameraFromID(m_OffScreenCameras[i]);
        m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
        RenderOneCamera(camera);
    }
    // Still inside the rendering flag, so cameras added or removed during the probe update are
    // deferred as well.
    if (GetCameraRenderHooks().updateRealtimeReflectionProbes != nullptr)
        GetCameraRenderHooks().updateRealtimeReflectionProbes();
    m_InsideRendering = false;
    ApplyDeferredChanges();
}

void RenderManager::RenderCameras(const int displayIndex)
{
    // A one-shot request: the flag is dropped after the clear, so later calls leave the target
    // alone until it is set again.
    if (m_ClearBeforeRendering)
    {
        const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        ClearRenderTarget(kClearAll, black, 1.0f, 0, RenderPassContext());
        m_ClearBeforeRendering = false;
    }
    m_InsideRendering = true;
    for (size_t i = 0; i < m_OnScreenCameras.size(); ++i)
    {
        Camera* const camera = CameraFromID(m_OnScreenCameras[i]);
        // Only display 0 is active on this platform; no camera renders in stereo.
        const int cameraDisplay = camera != nullptr ? camera->GetTargetDisplay() : 0;
        // For any display but 0 every camera is skipped. An entry that resolves to null counts as
        // display 0 and renders nothing.
        if (cameraDisplay != displayIndex || displayIndex != 0)
            continue;
        // Has to happen before this camera culls the scene.
        if (RendererScene* const scene = GetRendererScenePointer())
            scene->RebuildIfNeeded();
        m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
        RenderOneCamera(camera);
        // Waits until RenderOneCamera has returned, when the cull results made from the scene are
        // already destroyed.
        if (RendererScene* const scene = GetRendererScenePointer())
            scene->ApplyPendingRemovals();
    }
    m_InsideRendering = false;
    ApplyDeferredChanges();
}

// Upkeep without drawing: refreshes the scene's dirty bounds, then drops the cameras' intermediate
// renderers.
void RenderManager::CleanupWithoutRendering()
{
    if (RendererScene* const scene = GetRendererScenePointer())
        scene->UpdateDirtyBounds();
    ClearIntermediateRenderers();
}

void RenderManager::ClearIntermediateRenderers()
{
    // Walks the live lists, not copies, so the call on the camera must not add or remove cameras.
    for (const CameraList* list : {&m_OffScreenCameras, &m_OnScreenCameras})
    {
        for (const int32_t id : *list)
        {
            if (Camera* const camera = CameraFromID(id))
                camera->ClearIntermediateRenderers(0);
        }
    }
}

void ClearAllCameraIntermediateRenderers()
{
    if (RenderManager* const manager = GetRenderManagerPtr())
        manager->ClearIntermediateRenderers();
}

void RenderManager::UpdateCameraAspects()
{
    for (const int32_t id : m_OnScreenCameras)
    {
        Camera* const camera = CameraFromID(id);
        // Cameras with an explicitly set aspect keep it, and off-screen cameras are not visited.
        if (camera != nullptr && camera->IsImplicitAspect())
            camera->ResetAspect();
    }
}

void RenderManager::OnTextureReleased(const RenderSurfaceHandle surface, RenderTexture* const texture)
{
    // The second list is copied only after the first is done, so a camera that moves from
    // off-screen to on-screen meanwhile is told twice.
    for (const CameraList* list : {&m_OffScreenCameras, &m_OnScreenCameras})
    {
        // A camera may leave the off-screen list while it is told.
        CameraList ids(MemoryLabel::TempAlloc);
        ids.assign(list->begin(), list->end());
        for (const int32_t id : ids)
        {
            if (Camera* const camera = CameraFromID(id))
                camera->OnRenderBufferReleased(surface, texture);
        }
    }
}

// Asks only the off-screen list, where AddCamera files cameras with a target texture. It walks a
// copy because a camera may be refiled while it is told.
void RenderManager::OnTargetTextureDestroyed(RenderTexture* const texture)
{
    CameraList ids(MemoryLabel::TempAlloc);
    ids.assign(m_OffScreenCameras.begin(), m_OffScreenCameras.end());
    for (const int32_t id : ids)
    {
        if (Camera* const camera = CameraFromID(id))
            camera->OnRenderTextureReleased(texture);
    }
}

void RenderManager::AddRenderObject(Renderable* const renderable, const int renderQueue)
{
    // Equal keys go after the existing ones.
    m_RenderObjects.emplace(renderQueue, renderable);
}

// Drops every entry of the object, since one object can be registered under several queues.
void RenderManager::RemoveRenderObject(Renderable* const renderable)
{
    for (auto it = m_RenderObjects.begin(); it != m_RenderObjects.end();)
    {
        if (it->second == renderable)
            it = m_RenderObjects.erase(it);
        else
            ++it;
    }
}

// Both ends are included: 2000 to 2500 draws queue 2500 but not 2501. An object must not remove
// itself while it is drawn, as the loop still needs its iterator.
void RenderManager::RenderRenderObjects(const int firstQueue, const int lastQueue)
{
    for (auto it = m_RenderObjects.lower_bound(firstQueue); it != m_RenderObjects.end() && it->first <= lastQueue; ++it)
        it->second->RenderRenderable(it->first);
}

void RenderManager::InvokeOnRenderObject()
{
    if (m_OnRenderObjectBehaviours.empty())
        return;
    // Each behaviour is moved back before it is called, so one that removes
    // itself leaves the list and those added meanwhile wait for the next round.
    List<Behaviour> pending;
    pending.append(m_OnRenderObjectBehaviours);
    while (ListNode<Behaviour>* const node = pending.first())
    {
        // Linking the node back takes it out of pending, which is what ends the loop. This happens
        // even with no call set, so the list is never lost.
        m_OnRenderObjectBehaviours.push_back(*node);
        if (m_OnRenderObjectCall != nullptr)
            m_OnRenderObjectCall(*node->GetOwner());
    }
}

// Needs CreateRenderManager to have run; where the manager may not exist, use GetRenderManagerPtr
// and test for null.
RenderManager& GetRenderManager()
{
    DebugAssert(gRenderManager != nullptr);
    return *gRenderManager;
}

RenderManager* GetRenderManagerPtr()
{
    return gRenderManager;
}

void CreateRenderManager()
{
    if (gRenderManager == nullptr)
        gRenderManager = NewWithLabel<RenderManager>(MemoryLabel::Renderer);
}

void DestroyRenderManager()
{
    DeleteWithLabel(gRenderManager, MemoryLabel::Renderer);
    // Lets GetRenderManagerPtr report that there is none and a later CreateRenderManager build a
    // new one.
    gRenderManager = nullptr;
}
