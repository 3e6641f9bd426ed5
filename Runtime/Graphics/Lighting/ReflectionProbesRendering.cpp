/*
 * Renders reflection probes into pooled textures, filters the result and copies it into a texture
 * that outlives the pool entry. ScheduleRender turns a probe into queued requests, and
 * UpdateRealtimeProbes drains them: the whole immediate list, but a single sliced request per
 * call. ProcessRequest then drives RenderProbeFaces and ConvolveProbe, which must run in the order
 * render, convolve, finish, because the finishing step hands the pool entry back. One hidden
 * camera is shared by probe renders and the default reflection, so its settings carry over from
 * one render to the next.
 */
#include "Runtime/Graphics/Lighting/ReflectionProbes.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/Cubemaps/CubemapFilters.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Lighting/ReflectionProbe.h"
#include "Runtime/Graphics/Lighting/RenderSettings.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Components/AddComponent.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
constexpr int kHideAndDontSave = 61;
constexpr int kRuntimeSetupMode = 4;

// Without a time manager the frame reads as 0, so scheduled and last rendered frames are 0 too.
int32_t CurrentFrame()
{
    const TimeManager* const time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

// Missing settings count as one bounce, which selects the path in RenderProbeFaces that blanks the
// other probes.
int32_t ReflectionBounces()
{
    const RenderSettings* const settings = GetRenderSettings();
    return settings != nullptr ? settings->m_ReflectionBounces : 1;
}

bool IsLinear()
{
    return GetActiveColorSpace() == 1;
}

// Can return null, in which case RenderProbeFaces falls back to the origin, a forward of +Z and a
// scale of one.
Transform* TransformOfProbe(const ReflectionProbe& probe)
{
    Deroz::GameObject* const gameObject = probe.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

// The default reflection sees only the sky.
void CullNothing(CullingParameters& parameters)
{
    // These are the parameters of a single cull, so the shared camera's own culling mask keeps its
    // value.
    parameters.cullingMask = 0;
    parameters.cullLights = 0;
}

// A level of exactly 20 still gives no mip maps. Probe textures then have one level and
// ConvolveProbe skips its filter passes.
bool UseMipMaps()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.shaderLevel > 20;
}

// Background colours go through 8 bits, alpha forced opaque.
ColorRGBAf QuantisedBackground(const ColorRGBAf& color)
{
    // Adding 0.5 before the cast rounds to the nearest step: 0.5 becomes int(128.0) = 128 and
    // returns as 128 / 255, about 0.502. An HDR value such as 2.0 is clamped to 1 first.
    const auto channel = [](const float value)
    { return float(int(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f)) / 255.0f; };
    return ColorRGBAf(channel(color.r), channel(color.g), channel(color.b), 1.0f);
}
} // namespace

// Creates the camera on first use and finds it again by instance ID. Since no pointer is kept, a
// camera destroyed in between is looked up as null and replaced by a new one. Callers must still
// handle null, as creation can fail.
Camera* ReflectionProbes::GetCamera()
{
    PPtr<Camera> existing;
    existing.SetInstanceID(m_ProbeCamera);
    if (Camera* const camera = existing)
        return camera;
    Deroz::GameObject* const gameObject =
        CreateGameObjectWithHideFlags("Reflection Probes Camera", true, kHideAndDontSave, "Camera", nullptr);
    if (gameObject == nullptr)
        return nullptr;
    Camera* const camera = static_cast<Camera*>(gameObject->QueryComponentExactClass(Camera::kClassID));
    if (camera == nullptr)
        return nullptr;
    // Disabled so that ordinary frame rendering leaves it out; it draws when a probe render asks
    // it to.
    camera->SetEnabled(false);
    m_ProbeCamera = camera->GetInstanceID();
    return camera;
}

// Builds one texture to fit the probe's type, resolution and HDR flag. It serves both pool
// textures and the probe's own realtime texture, and returns null if the object can't be created.
// All size and format settings have to be in place before Create.
RenderTexture* ReflectionProbes::CreateProbeTexture(const ReflectionProbe& probe, const bool mipMaps) const
{
    Object* const object =
        Object::CreateByClassID(RenderTexture::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    if (object == nullptr)
        return nullptr;
    RenderTexture* const texture = static_cast<RenderTexture*>(object);
    texture->Reset();
    texture->SetHideFlags(kHideAndDontSave);
    texture->SetName(probe.GetName());
    texture->SetWidth(probe.resolution);
    texture->SetHeight(probe.resolution);
    const bool device = IsGfxDeviceAvailable();
    // The device is asked for its preferred format, so the plain ARGB32 format stands in when
    // there is no device to ask.
    const RenderTextureFormat format =
        !device ? kRTFormatARGB32
                : (probe.hdr ? GetGfxDevice().GetDefaultHDRRTFormat() : GetGfxDevice().GetDefaultRTFormat());
    texture->SetColorFormat(format);
    texture->SetDepthFormat(0);
    texture->SetDimension(probe.m_Type == ReflectionProbe::kTypeCube ? kTexDimCube : kTexDim2D);
    // Only low range colours in linear colour space are stored as sRGB; HDR formats hold linear
    // values already.
    texture->SetSRGB(!probe.hdr && IsLinear());
    texture->SetMipMap(mipMaps);
    // Automatic generation stays off because ConvolveProbe runs its own filter passes over the mip
    // chain.
    texture->SetGenerateMips(false);
    if (mipMaps)
        texture->SetFilterMode(kTexFilterTrilinear);
    texture->GetSettings().m_Aniso = 0;
    texture->Create();
    texture->PostLoadSetup(kRuntimeSetupMode);
    return texture;
}

// Gives the probe a pool entry, reusing a free one whose key matches and otherwise adding a new
// one. Two probes of equal type, resolution and HDR setting can therefore take turns with the same
// textures, but never hold them at once, since an entry in use has its free flag cleared.
void ReflectionProbes::AcquireTextures(ReflectionProbe& probe)
{
    uint64_t first = 0, second = 0;
    const uint64_t deviceValue = 0;
    const int32_t colorSpace = GetActiveColorSpace();
    const uint8_t hdr = probe.hdr ? 1 : 0;
    const uint8_t linearLDR = colorSpace == 1 && !probe.hdr ? 1 : 0;
    // The fields are packed by hand so that no struct padding gets into the hash. The size must
    // equal the sum of the put calls below, 22 bytes; a field added to the key needs room here as
    // well.
    uint8_t bytes[8 + 4 + 4 + 1 + 4 + 1];
    size_t at = 0;
    const auto put = [&](const void* value, const size_t size)
    {
        std::memcpy(bytes + at, value, size);
        at += size;
    };
    put(&deviceValue, 8);
    put(&probe.m_Type, 4);
    put(&probe.resolution, 4);
    put(&hdr, 1);
    // Colour space is part of the key because it decides the sRGB flag, so textures made before a
    // colour space change are not matched after it.
    put(&colorSpace, 4);
    put(&linearLDR, 1);
    SpookyHash::Hash128(bytes, at, &first, &second);
    const Hash128 key(first, second);

    for (ProbeTextureSet* const entry : m_TexturePool)
    {
        if (entry->free && entry->key == key)
        {
            entry->free = false;
            probe.poolEntry = entry;
            return;
        }
    }
    ProbeTextureSet* const entry = NewWithLabel<ProbeTextureSet>(MemoryLabel::Renderer);
    const bool mipMaps = UseMipMaps();
    entry->key = key;
    entry->free = false;
    entry->renderTexture = CreateProbeTexture(probe, mipMaps);
    entry->convolutionTexture = CreateProbeTexture(probe, mipMaps);
    entry->ownsTextures = true;
    m_TexturePool.push_back(entry);
    probe.poolEntry = entry;
}

// Deletes all entries, and their textures too when asked and when the entry owns them.
void ReflectionProbes::ReleaseTexturePool(const bool destroyTextures)
{
    for (ProbeTextureSet* const entry : m_TexturePool)
    {
        if (destroyTextures && entry->ownsTextures)
        {
            Object::Delete(entry->renderTexture);
            Object::Delete(entry->convolutionTexture);
        }
        DeleteWithLabel(entry, MemoryLabel::Renderer);
    }
    m_TexturePool.clear();
    // The entries are gone, so probes must not keep pointers to them. A null poolEntry makes the
    // next render or convolve step acquire a new one.
    for (ReflectionProbe* const probe : m_Probes)
        probe->poolEntry = nullptr;
}

void ReflectionProbes::OnActiveSceneChanged(RuntimeScene*, RuntimeScene*)
{
    if (ReflectionProbes* const probes = GetReflectionProbes())
        probes->ReleaseTexturePool(true);
}

// Drops everything the queues and the pool hold for a probe. Requests carry raw probe pointers, so
// both queues have to be purged before the probe goes away.
void ReflectionProbes::ForgetRequests(ReflectionProbe& probe)
{
    const auto ofProbe = [&probe](const ProbeRenderRequest& request) { return request.probe == &probe; };
    m_ImmediateRequests.erase(std::remove_if(m_ImmediateRequests.begin(), m_ImmediateRequests.end(), ofProbe),
                              m_ImmediateRequests.end());
    m_SlicedRequests.erase(std::remove_if(m_SlicedRequests.begin(), m_SlicedRequests.end(), ofProbe),
                           m_SlicedRequests.end());
    // The entry is marked free before the pointer is cleared; otherwise it would stay taken and
    // never be matched again until the pool is released.
    if (probe.poolEntry != nullptr)
        probe.poolEntry->free = true;
    probe.poolEntry = nullptr;
    probe.renderScheduled = false;
}

void ReflectionProbes::QueueRequest(const ProbeRenderRequest& request)
{
    // Only registered probes may be queued, since ProcessRequest dereferences the pointer without
    // checking it.
    if (std::find(m_Probes.begin(), m_Probes.end(), request.probe) == m_Probes.end())
        return;
    if (request.type == kRenderAll)
    {
        // One full render per probe is enough, so a second one is dropped while the first still
        // waits. Sliced requests are not compared, because several of them make up one render.
        for (const ProbeRenderRequest& queued : m_ImmediateRequests)
        {
            if (queued.probe == request.probe && queued.type == kRenderAll)
                return;
        }
        m_ImmediateRequests.push_back(request);
        request.probe->renderScheduled = true;
        return;
    }
    m_SlicedRequests.push_back(request);
}

// Marks the probe as pending in any mode, but queues work only for realtime probes.
void ReflectionProbes::RequestRender(ReflectionProbe& probe)
{
    probe.renderPending = true;
    if (probe.m_Mode == ReflectionProbe::kModeRealtime)
        QueueRequest(ProbeRenderRequest{&probe, kAllFaces, kRenderAll});
}

// Starts a render and returns the frame it was scheduled in. While one is outstanding an unforced
// call changes nothing and returns the earlier frame, so calling it each frame does not restart a
// sliced render.
int32_t ReflectionProbes::ScheduleRender(ReflectionProbe& probe, const int32_t timeSlicing,
                                         const int32_t targetTextureID, const bool force)
{
    if (probe.renderScheduled && !force)
        return probe.scheduledFrame;
    probe.renderScheduled = false;
    // A forced call may interrupt a render that holds an entry, which goes back to the pool here.
    if (probe.poolEntry != nullptr)
        probe.poolEntry->free = true;
    probe.poolEntry = nullptr;
    probe.targetTexture = targetTextureID;
    if (timeSlicing == ReflectionProbe::kSliceNone)
        RequestRender(probe);
    else
    {
        if (timeSlicing == ReflectionProbe::kSliceIndividualFaces)
        {
            // One request per face, with masks 1, 2, 4 up to 32. With the two convolve steps that
            // makes eight requests, so at least eight updates, against three when all faces are
            // drawn together.
            for (uint32_t face = 0; face < 6; ++face)
                QueueRequest(ProbeRenderRequest{&probe, 1u << face, kRenderFaces});
        }
        else
            QueueRequest(ProbeRenderRequest{&probe, kAllFaces, kRenderFaces});
        // The queue is first in, first out, so these two steps run after the faces queued above.
        QueueRequest(ProbeRenderRequest{&probe, kAllFaces, kConvolve});
        QueueRequest(ProbeRenderRequest{&probe, kAllFaces, kConvolveAndFinish});
        probe.renderScheduled = true;
    }
    probe.scheduledFrame = CurrentFrame();
    return probe.scheduledFrame;
}

// Draws the faces in the mask into the pool entry's render texture, acquiring an entry if the
// probe has none. Nothing is drawn if the camera, its transform or the target is missing.
void ReflectionProbes::RenderProbeFaces(ReflectionProbe& probe, const uint32_t faceMask)
{
    // With one bounce a probe sees every probe black, not as it was rendered.
    const bool oneBounce = ReflectionBounces() == 1;
    if (oneBounce)
    {
        for (const ReflectionProbe* const other : m_Probes)
            SetProbeTexture(*other, nullptr);
    }
    if (probe.poolEntry == nullptr)
        AcquireTextures(probe);
    RenderTexture* const target = probe.poolEntry->renderTexture;
    Camera* const camera = GetCamera();
    Transform* const cameraTransform =
        camera != nullptr ? static_cast<Transform*>(camera->GetGameObject().QueryTransform()) : nullptr;
    const Transform* const probeTransform = TransformOfProbe(probe);
    if (camera != nullptr && cameraTransform != nullptr && target != nullptr &&
        (probe.m_Type == ReflectionProbe::kTypeCube || probe.m_Type == ReflectionProbe::kTypeCard))
    {
        // Old contents are given up in full only when all faces are redrawn; a partial mask has to
        // keep the faces drawn by earlier slices.
        RenderTexture::DiscardContents(target, faceMask == kAllFaces, true);
        QualitySettings* const quality = GetQualitySettingsPtr();
        // The shadow distance is a global quality setting, so it is saved here and put back after
        // the render.
        const float shadowDistance = quality != nullptr ? quality->GetShadowDistance() : 0.0f;
        if (quality != nullptr)
            quality->SetShadowDistance(probe.shadowDistance);
        camera->SetNear(probe.nearClip);
        camera->SetFar(probe.farClip);
        camera->SetClearFlags(probe.clearFlags);
        camera->SetBackgroundColor(QuantisedBackground(probe.backgroundColor));
        camera->SetCullingMask(probe.cullingMask);
        const Vector3f position =
            probeTransform != nullptr ? probeTransform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
        if (probe.m_Type == ReflectionProbe::kTypeCube)
        {
            // No rotation keeps the cube faces on the world axes, whatever way the probe object is
            // turned.
            cameraTransform->SetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
            camera->SetOrthographic(false);
            cameraTransform->SetPosition(position);
            camera->SetAspect(1.0f);
            camera->RenderToCubemap(target, faceMask);
        }
        else
        {
            const Vector3f forward =
                probeTransform != nullptr ? probeTransform->TransformDirection(Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
            const Vector3f scale =
                probeTransform != nullptr ? probeTransform->GetWorldScaleLossy() : Vector3f(1.0f, 1.0f, 1.0f);
            // The camera sits nearClip in front of the probe and looks back along -forward, so its
            // near plane passes through the probe's position. With the probe at z = 0, forward +Z
            // and nearClip 0.3, it stands at z = 0.3 and starts seeing at z = 0.
            cameraTransform->SetPosition(position + forward * probe.nearClip);
            Quaternionf rotation;
            // If no rotation can be built from the two directions, the camera keeps the one it
            // had.
            if (LookRotationToQuaternion(-forward, Vector3f(0.0f, -1.0f, 0.0f), rotation))
                cameraTransform->SetRotation(rotation);
            camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
            camera->SetOrthographic(true);
            // The lower limit prevents a division by zero in the aspect and also catches negative
            // scales. A scale of 4 by 2 gives size 2 and aspect 2.
            const float height = std::max(scale.y, 0.01f);
            camera->SetOrthographicSize(height);
            camera->SetAspect(std::max(scale.x, 0.01f) / height);
            camera->SetTargetTexture(target);
            camera->StandaloneRender(2, nullptr, "");
            // Detached again so that the shared camera does not go on pointing at a pooled
            // texture.
            camera->SetTargetTexture(nullptr);
        }
        if (quality != nullptr)
            quality->SetShadowDistance(shadowDistance);
    }
    // The textures blanked at the start have to be restored for normal rendering.
    if (oneBounce)
        RebuildProbeData();
}

// Renders the sky from the origin into the given cubemap. It returns without touching the target
// when there is no camera.
void ReflectionProbes::RenderDefaultReflection(RenderTexture& target, const uint32_t faceMask)
{
    Camera* const camera = GetCamera();
    Transform* const cameraTransform =
        camera != nullptr ? static_cast<Transform*>(camera->GetGameObject().QueryTransform()) : nullptr;
    if (camera == nullptr || cameraTransform == nullptr)
        return;
    cameraTransform->SetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    cameraTransform->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    camera->SetOrthographic(false);
    camera->SetClearFlags(kCameraClearSkybox);
    camera->SetAspect(1.0f);
    camera->RenderToCubemap(&target, faceMask, &CullNothing);
}

// Filters the rendered faces in two passes, one per request type. The finishing pass also copies
// the result out, refreshes the probe data and frees the pool entry.
void ReflectionProbes::ConvolveProbe(ReflectionProbe& probe, const int32_t type)
{
    if (probe.poolEntry == nullptr)
        AcquireTextures(probe);
    ProbeTextureSet& entry = *probe.poolEntry;
    RenderTexture* const source = entry.renderTexture;
    // A texture with a single level has nothing to filter, yet the finishing copy below still
    // runs.
    if (source != nullptr && source->CountMipmaps() > 1)
    {
        if (type == kConvolve)
            CubemapGPUFilter(source, entry.convolutionTexture, 1, kAllFaces, 1, 1, false);
        else
            CubemapGPUFilter(source, entry.convolutionTexture, 1, kAllFaces, 2, -1, true);
    }
    if (type != kConvolveAndFinish)
        return;

    PPtr<RenderTexture> named;
    named.SetInstanceID(probe.targetTexture);
    // An ID of 0, or one whose texture no longer exists, leads to the probe's own realtime texture
    // instead.
    if (RenderTexture* const target = probe.targetTexture != 0 ? static_cast<RenderTexture*>(named) : nullptr)
    {
        // Both blend inputs are the same texture, so the blend amounts to a copy.
        if (source != nullptr)
            CubemapGPUBlend(source, source, *target, 1.0f);
        if (RenderTexture* const own = probe.realtimeTexture)
            Object::Delete(own);
        probe.realtimeTexture.SetInstanceID(0);
        probe.realtimeTextureValid = false;
    }
    else
    {
        RenderTexture* own = probe.realtimeTexture;
        if (own == nullptr)
        {
            // Made on the first finish and kept for later renders, so the probe holds its
            // reflection while the pool textures go to others.
            own = CreateProbeTexture(probe, UseMipMaps());
            probe.realtimeTexture.SetInstanceID(own != nullptr ? own->GetInstanceID() : 0);
        }
        if (source != nullptr && own != nullptr)
            CubemapGPUBlend(source, source, *own, 1.0f);
        probe.realtimeTextureValid = true;
        probe.renderScheduled = false;
        probe.lastRenderedFrame = CurrentFrame();
    }
    UpdateProbeData(probe, probe.blendIndex);
    probe.renderPending = false;
    // Freed only after the copy, because the next probe with the same key may overwrite these
    // textures.
    entry.free = true;
    probe.poolEntry = nullptr;
}

void ReflectionProbes::ProcessRequest(const ProbeRenderRequest& request)
{
    ReflectionProbe& probe = *request.probe;
    switch (request.type)
    {
    case kRenderFaces:
        RenderProbeFaces(probe, request.faceMask);
        break;
    case kConvolve:
    case kConvolveAndFinish:
        ConvolveProbe(probe, request.type);
        break;
    case kRenderAll:
    {
        const int32_t bounces = ReflectionBounces();
        // Each bounce runs through to the finish, so the next one can see the reflections the
        // previous one produced. Three bounces mean three renders and six convolve calls.
        for (int32_t i = 0; i < bounces; ++i)
        {
            RenderProbeFaces(probe, kAllFaces);
            ConvolveProbe(probe, kConvolve);
            ConvolveProbe(probe, kConvolveAndFinish);
        }
        break;
    }
    default:
        break;
    }
}

// Schedules the every-frame probes, then works off the queues. Returns true if a full render ran
// or a sliced one reached its last step; a slice that only drew a face or did the first convolve
// does not count.
bool ReflectionProbes::UpdateRealtimeProbes()
{
    for (ReflectionProbe* const probe : m_Probes)
    {
        if (probe->refreshMode == ReflectionProbe::kRefreshEveryFrame &&
            probe->m_Mode == ReflectionProbe::kModeRealtime)
            ScheduleRender(*probe, probe->timeSlicingMode, 0, false);
    }
    RebuildProbeData();

    const QualitySettings* const quality = GetQualitySettingsPtr();
    const int32_t enabled = quality != nullptr && quality->GetCurrent().realtimeReflectionProbes ? 1 : 0;
    if (m_RealtimeEnabledCache == -1 || m_RealtimeEnabledCache != enabled)
        m_RealtimeEnabledCache = enabled;
    // With realtime probes switched off the queues are left as they are, and their requests wait
    // until the setting is on.
    if (m_RealtimeEnabledCache == 0)
        return false;

    bool finished = false;
    // A request may unregister probes: work on a copy of the list.
    dynamic_array<ProbeRenderRequest> immediate(MemoryLabel::TempAlloc);
    // After the swap the member list is empty, so requests queued while these run are kept for the
    // next call.
    immediate.swap(m_ImmediateRequests);
    for (const ProbeRenderRequest& request : immediate)
    {
        ProcessRequest(request);
        finished = true;
    }
    if (!m_SlicedRequests.empty())
    {
        // Copied and popped before it runs, since processing may change the queue.
        const ProbeRenderRequest request = m_SlicedRequests.front();
        m_SlicedRequests.pop_front();
        ProcessRequest(request);
        finished = finished || request.type == kConvolveAndFinish;
    }
    return finished;
}
