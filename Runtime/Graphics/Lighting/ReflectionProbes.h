#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class ReflectionProbe;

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

private:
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
