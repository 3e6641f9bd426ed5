#pragma once

#include <cstdint>

#include <deque>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class Camera;
class RuntimeScene;
class ReflectionProbe;
class RenderTexture;
class Texture;

// One queued step of a real-time probe render: 0 renders the faces of the
// mask, 1 and 2 run the convolution (2 then finishes), 3 does all of it.
struct ProbeRenderRequest
{
    ReflectionProbe* probe;
    uint32_t faceMask;
    int32_t type;
};

// A pair of render textures a probe renders into, reused by renders of equal
// settings.
struct ProbeTextureSet
{
    Hash128 key;
    bool free;
    RenderTexture* renderTexture;
    RenderTexture* convolutionTexture;
    bool ownsTextures;
};

struct ReflectionCubeData
{
    TextureID textureID;
    Vector4f hdrDecode;
    Vector3f position;
    float boxProjection; // 1 or 0
    int32_t importance;
};

struct ReflectionCardFrame
{
    Vector3f position;
    Vector3f normal;
};

struct ReflectionCardData
{
    Vector3f tangent;
    Vector3f bitangent;
    TextureID textureID;
    Vector4f hdrDecode;
};

// One probe of a renderer's blend, 15 floats.
struct ReflectionBlendEntry
{
    Vector3f boxCenter;
    Vector3f boxExtents;
    TextureID textureID;
    Vector4f hdrDecode;
    Vector3f probePosition;
    float boxProjection;
};
static_assert(sizeof(ReflectionBlendEntry) == 15 * 4, "a blend entry is 15 floats");

struct ReflectionBlendInfo
{
    ReflectionBlendEntry entries[2];
    // The weight of the first entry.
    float blend;
};

// The reflection-probe usage of a renderer.
enum ReflectionProbeUsage : int32_t
{
    kReflectionProbeUsageOff = 0,
    kReflectionProbeUsageBlendProbes = 1,
    kReflectionProbeUsageBlendProbesAndSkybox = 2,
    kReflectionProbeUsageSimple = 3,
};

// What the manager reads of a renderer besides its world bounds.
struct RendererProbeInputs
{
    int32_t reflectionProbeUsage;
    // Instance ID of the probe anchor transform; 0 none.
    int32_t probeAnchor;
};

// The process-wide manager of the registered reflection probes: for each
// the box, texture and decode values shaders sample, and per renderer the
// two probes that reflect into it with their blend weight. The scene's
// default reflection stands in wherever no probe applies. Main thread.
class ReflectionProbes
{
public:
    static void Create();
    static void Destroy();

    void SetDefaultReflection(int32_t textureInstanceID, float intensity);
    void RebuildProbeData();
    void UpdateProbeData(ReflectionProbe& probe, int32_t index);
    // Overwrites the texture and decode values of the probe's cube or card
    // entry; null gives the black cube (cards: the black texture) with the
    // decode values of no texture. The next rebuild restores the probe's own.
    void SetProbeTexture(const ReflectionProbe& probe, const Texture* texture);

    void Register(ReflectionProbe& probe);
    void Unregister(ReflectionProbe& probe);
    const dynamic_array<ReflectionProbe*>& GetProbes() const { return m_Probes; }

    // Mode 2 the custom texture, 1 the real-time result or the black cube, 0
    // the baked texture; other modes log "Unknown probe mode: %d" and give 0.
    int32_t GetProbeTextureID(const ReflectionProbe& probe) const;
    Vector4f GetProbeDecodeValues(const ReflectionProbe& probe) const;
    TextureID GetDefaultTextureID() const;
    Vector4f GetDefaultDecodeValues() const;
    // Centre = position + offset (not rotated), extents = |size| / 2.
    static AABB GetProbeBounds(const ReflectionProbe& probe);

    const ReflectionBlendInfo& GetDefaultBlendInfo() const { return m_DefaultBlendInfo; }
    static void ResetBlendInfo(ReflectionBlendInfo& info);
    void GetRendererBlendInfo(const RendererProbeInputs& renderer, const AABB& worldBounds,
                              const ReflectionBlendInfo& fallback, ReflectionBlendInfo& out) const;
    void ComputeBlendInfo(const AABB& worldBounds, int32_t probeAnchor, int32_t usage, ReflectionBlendInfo& out) const;

    const dynamic_array<AABB>& GetCubeBoxes() const { return m_CubeBoxes; }
    const dynamic_array<ReflectionCubeData>& GetCubeData() const { return m_CubeData; }
    const dynamic_array<ReflectionCardFrame>& GetCardFrames() const { return m_CardFrames; }
    const dynamic_array<ReflectionCardData>& GetCardData() const { return m_CardData; }

    // --- Real-time rendering (ReflectionProbesRendering.cpp)

    enum RequestType : int32_t
    {
        kRenderFaces = 0,
        kConvolve = 1,
        kConvolveAndFinish = 2,
        kRenderAll = 3,
    };
    static constexpr uint32_t kAllFaces = 63;

    // Queues a render by the time-slicing mode; answers the render's ID (the
    // frame it was scheduled), the earlier one when already scheduled and
    // not forced.
    int32_t ScheduleRender(ReflectionProbe& probe, int32_t timeSlicing, int32_t targetTextureID, bool force);
    void RequestRender(ReflectionProbe& probe);
    // Once a frame: schedules the every-frame probes, runs every immediate
    // request and at most one time-sliced step. True when a render finished.
    bool UpdateRealtimeProbes();
    void ReleaseTexturePool(bool destroyTextures);
    // The hidden camera probes render through, made on first use.
    Camera* GetCamera();
    // The default reflection: the faces of the mask rendered from the origin
    // into the cube render texture, cleared to the skybox, culling nothing.
    void RenderDefaultReflection(RenderTexture& target, uint32_t faceMask);

    const dynamic_array<ProbeRenderRequest>& GetImmediateRequests() const { return m_ImmediateRequests; }
    const std::deque<ProbeRenderRequest>& GetSlicedRequests() const { return m_SlicedRequests; }
    const dynamic_array<ProbeTextureSet*>& GetTexturePool() const { return m_TexturePool; }

private:
    void QueueRequest(const ProbeRenderRequest& request);
    void ProcessRequest(const ProbeRenderRequest& request);
    void RenderProbeFaces(ReflectionProbe& probe, uint32_t faceMask);
    void ConvolveProbe(ReflectionProbe& probe, int32_t type);
    void AcquireTextures(ReflectionProbe& probe);
    RenderTexture* CreateProbeTexture(const ReflectionProbe& probe, bool mipMaps) const;
    // Drops the probe's queued requests and gives back its pool entry.
    void ForgetRequests(ReflectionProbe& probe);
    static void OnActiveSceneChanged(RuntimeScene* previous, RuntimeScene* active);

    int32_t m_ProbeCamera = 0;
    int32_t m_RealtimeEnabledCache = -1;
    dynamic_array<ProbeTextureSet*> m_TexturePool{MemoryLabel::Renderer};
    dynamic_array<ProbeRenderRequest> m_ImmediateRequests{MemoryLabel::Renderer};
    std::deque<ProbeRenderRequest> m_SlicedRequests;

    int32_t m_DefaultTexture = 0;
    float m_DefaultIntensity = 1.0f;
    dynamic_array<ReflectionProbe*> m_Probes{MemoryLabel::Renderer};
    dynamic_array<AABB> m_CubeBoxes{MemoryLabel::Renderer};
    dynamic_array<ReflectionCubeData> m_CubeData{MemoryLabel::Renderer};
    dynamic_array<ReflectionCardFrame> m_CardFrames{MemoryLabel::Renderer};
    dynamic_array<ReflectionCardData> m_CardData{MemoryLabel::Renderer};
    ReflectionBlendInfo m_DefaultBlendInfo = {};
};

// Null before Create and after Destroy.
ReflectionProbes* GetReflectionProbes();
