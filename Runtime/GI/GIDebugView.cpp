/*
 * Runs a single debug view that shows the GI texture and bounds of one chosen renderer through a
 * camera render hook. Create installs the hook and Destroy removes it. Step picks the target from
 * a list rebuilt out of the scene mapping, and Update rebuilds the texture when its key changes
 * and then draws. Target and texture are kept as instance IDs and looked up at each use, so an
 * object destroyed in the meantime is found missing instead of being reached through a stale
 * pointer.
 */
#include "Runtime/GI/GIDebugView.h"

#include <algorithm>
#include <new>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIChangeDetection.h"
#include "Runtime/GI/GIDebugDrawing.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Meshes/Renderers/LightmapSettings.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/Managers/ManagerContext.h"

namespace
{
GIDebugView* g_View = nullptr;

struct RendererEntry
{
    int32_t object;
    Hash128 systemKey;
};

// One entry per renderer record of the scene; a terrain only for its first.
void BuildRendererList(dynamic_array<RendererEntry>& entries)
{
    LightmapSettings* const settings = GetLightmapSettingsIfLoaded();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    for (const EnlightenRendererInformation& record : mapping.m_Renderers)
    {
        const int32_t id = record.renderer.instanceID;
        // A terrain can have one record per chunk. Keeping only the first lets stepping pass it in
        // one go, and gives the entry the system from which the whole terrain's texture is built.
        if (FindTerrain(id) != nullptr)
        {
            bool listed = false;
            for (const RendererEntry& entry : entries)
                listed = listed || entry.object == id;
            if (listed)
                continue;
        }
        // Stays at its default value when the record refers to no valid system; the renderer is
        // listed all the same.
        Hash128 key;
        if (record.systemId >= 0 && size_t(record.systemId) < mapping.m_Systems.size())
            key = mapping.m_Systems[size_t(record.systemId)].inputSystemHash;
        entries.push_back(RendererEntry{id, key});
    }
}

Texture2D* TextureOf(const int32_t instanceID)
{
    Object* const object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    return object != nullptr && object->IsDerivedFromClass(Texture2D::kClassID) ? static_cast<Texture2D*>(object)
                                                                                : nullptr;
}

void CreateView(void*)
{
    GIDebugView::Create();
}

void DestroyView(void*)
{
    GIDebugView::Destroy();
}
} // namespace

bool GIDebugView::Exists()
{
    return g_View != nullptr;
}

// Must only be called while Exists answers true, as the pointer is not tested.
GIDebugView& GIDebugView::Get()
{
    return *g_View;
}

void GIDebugView::Create()
{
    if (g_View != nullptr)
        return;
    // The object is constructed in memory from the engine's allocator, so Destroy has to run the
    // destructor itself and free the block under the same label; a plain delete would not match.
    g_View = new (DEROZ_MALLOC_ALIGNED(MemoryLabel::GI, sizeof(GIDebugView), alignof(GIDebugView))) GIDebugView();
    GetCameraRenderHooks().updateRealtimeGI = &UpdateGIDebugViewAfterCamera;
}

void GIDebugView::Destroy()
{
    if (g_View == nullptr)
        return;
    // The hook is cleared only if it still points to this view's function, so one installed by
    // someone else since then survives.
    if (GetCameraRenderHooks().updateRealtimeGI == &UpdateGIDebugViewAfterCamera)
        GetCameraRenderHooks().updateRealtimeGI = nullptr;
    g_View->~GIDebugView();
    DEROZ_FREE(MemoryLabel::GI, g_View);
    g_View = nullptr;
}

void GIDebugView::RegisterInitCleanup()
{
    RegisterInitCleanupCallbacks(&CreateView, &DestroyView, 0, nullptr);
}

GIDebugView::~GIDebugView()
{
    ReleaseTexture();
}

Texture2D* GIDebugView::GetTexture() const
{
    return TextureOf(m_Texture);
}

// The ID is cleared even if the texture is already gone.
void GIDebugView::ReleaseTexture()
{
    if (Texture2D* const texture = TextureOf(m_Texture))
        DestroyObjectNow(texture);
    m_Texture = 0;
}

// Moves by any number of entries in either direction and wraps round. With 5 entries, index 4 and
// a step of 1 give 0; index 0 and a step of -1 give -1, which becomes 4. Reducing the step first
// keeps the sum small.
void GIDebugView::Step(const int32_t by)
{
    dynamic_array<RendererEntry> entries(MemoryLabel::TempAlloc);
    BuildRendererList(entries);
    if (entries.empty())
        return;
    const int32_t count = int32_t(entries.size());
    int32_t index = (m_Index + by % count) % count;
    if (index < 0)
        index += count;
    m_Index = std::clamp(index, 0, count - 1);
    const RendererEntry& entry = entries[size_t(m_Index)];
    // If the listed object no longer exists, the old target stays while the index has moved on, so
    // the next step goes past the gap.
    if (entry.object != 0 && Object::IDToPointer(entry.object) != nullptr)
    {
        m_Target = entry.object;
        m_SystemKey = entry.systemKey;
    }
}

void GIDebugView::Update()
{
    EnlightenRuntimeManager* const manager = GetEnlightenRuntimeManager();
    if (!IsGameRunning() || manager == nullptr)
        return;
    if (m_Stepping && !m_Paused)
    {
        const double now = GetTimeSinceStartup();
        if (now > m_NextStepTime)
        {
            // Counted from now and not from the missed time, so a long delay causes one step
            // instead of a burst. It also stops several cameras in the same frame from each taking
            // a step.
            m_NextStepTime = now + double(m_Interval);
            Step(1);
        }
    }
    Object* const target = m_Target != 0 ? Object::IDToPointer(m_Target) : nullptr;
    if (target == nullptr)
        return;

    const Hash128 key = manager->GetGIDebugTextureKey(m_SystemKey, m_TextureType);
    if (key != m_TextureKey)
    {
        m_TextureKey = Hash128();
        ReleaseTexture();
        Texture2D* const built = manager->GetGIDebugTexture(m_SystemKey, m_TextureType);
        m_Texture = built != nullptr ? built->GetInstanceID() : 0;
        // Stored even when no texture could be built, so a failed build is not repeated for every
        // camera but only once the key changes.
        m_TextureKey = key;
    }
    Texture2D* const texture = TextureOf(m_Texture);
    if (texture == nullptr)
        return;
    // The view's filter applies to this drawing alone; the texture's own mode is put back
    // afterwards.
    const int32_t savedFilter = texture->GetSettings().m_FilterMode;
    texture->SetFilterMode(m_FilterMode);
    // Only mesh renderers get a box. Other targets, such as terrains, show just the texture.
    if (target->IsDerivedFromClass(MeshRenderer::kClassID))
    {
        AABB bounds;
        static_cast<MeshRenderer*>(target)->GetTransformInfo(bounds);
        DrawGIBounds(bounds);
    }
    DrawGITexture(texture, kGIDebugRealtimeUVs, target, m_TextureType, 1.0f);
    texture->SetFilterMode(savedFilter);
}

void UpdateGIDebugViewAfterCamera(Camera&)
{
    if (GIDebugView::Exists())
        GIDebugView::Get().Update();
}
