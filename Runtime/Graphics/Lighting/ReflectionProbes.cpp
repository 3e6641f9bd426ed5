/*
 * Keeps a flat table of box, texture and decode values for the registered probes and picks the two
 * that reflect into a renderer. Registering, unregistering or changing the default reflection
 * rebuilds the tables from the probe list, which also renumbers the probes' blend indices. Blend
 * queries then read mostly the tables, going back to a probe object only for an anchor. The cube
 * arrays run parallel to each other, as do the card arrays, so an index is valid only until the
 * next rebuild.
 */
#include "Runtime/Graphics/Lighting/ReflectionProbes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Lighting/ReflectionProbe.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Image/LightmapDecode.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
ReflectionProbes* g_ReflectionProbes = nullptr;

// Floor for overlap and renderer volumes. A flat renderer has volume 0; with both values floored
// its ratio is 0.00001 / 0.00001 = 1 instead of 0 / 0.
constexpr float kMinimumVolume = 0.00001f;
// Compared with the squared difference of two weights, so overlaps less than about 0.0032 apart
// count as equal.
constexpr float kWeightTolerance = 0.00001f;

const Transform* TransformOf(const Deroz::Component& component)
{
    const Deroz::GameObject* const gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
}

// A component without a game object or transform is placed at the origin.
Vector3f PositionOf(const Deroz::Component& component)
{
    const Transform* const transform = TransformOf(component);
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// A missing texture decodes as format 0 and not linear, still scaled by the intensity. The linear
// flag needs both the active color space to be 1 and the texture's own color space to be non-zero.
Vector4f DecodeValuesOf(const Texture* const texture, const float intensity)
{
    if (texture == nullptr)
        return LightmapDecodeValue(0, false, intensity);
    const bool linear = GetActiveColorSpace() == 1 && texture->GetColorSpace() != 0;
    return LightmapDecodeValue(texture->GetLightmapFormat(), linear, intensity);
}

// Resolves an instance ID on each call instead of keeping a pointer, so callers test the result
// for null.
Texture* TextureOf(const int32_t instanceID)
{
    PPtr<Texture> texture;
    texture.SetInstanceID(instanceID);
    return texture;
}

TextureID BlackCubeID()
{
    return GetBlackCubeTextureID();
}

// Extents are half sizes, hence the factor 2 * 2 * 2 = 8: extents (1, 1, 1) give a volume of 8.
float Volume(const AABB& box)
{
    return 8.0f * box.m_Extent.x * box.m_Extent.y * box.m_Extent.z;
}

// The overlap of two boxes; false when they do not meet.
bool Intersection(const AABB& a, const AABB& b, AABB& out)
{
    const Vector3f minA = a.GetMin(), maxA = a.GetMax(), minB = b.GetMin(), maxB = b.GetMax();
    const Vector3f low(std::max(minA.x, minB.x), std::max(minA.y, minB.y), std::max(minA.z, minB.z));
    const Vector3f high(std::min(maxA.x, maxB.x), std::min(maxA.y, maxB.y), std::min(maxA.z, maxB.z));
    // The comparison is strict, so boxes that only touch still meet, with an overlap of volume 0.
    if (low.x > high.x || low.y > high.y || low.z > high.z)
        return false;
    out.m_Center = (low + high) * 0.5f;
    out.m_Extent = (high - low) * 0.5f;
    return true;
}

// Shared faces count as inside, so two equal boxes contain each other and the order in which a
// caller tests them matters.
bool Contains(const AABB& outer, const AABB& inner)
{
    const Vector3f minO = outer.GetMin(), maxO = outer.GetMax(), minI = inner.GetMin(), maxI = inner.GetMax();
    return minI.x >= minO.x && minI.y >= minO.y && minI.z >= minO.z && maxI.x <= maxO.x && maxI.y <= maxO.y &&
           maxI.z <= maxO.z;
}

// Grows the box just enough to reach the point, which moves the center as well. On one axis, -1 to
// 1 with a point at 3 becomes -1 to 3: center 1, extent 2.
void Encapsulate(AABB& box, const Vector3f& point)
{
    const Vector3f low = box.GetMin();
    const Vector3f high = box.GetMax();
    const Vector3f newLow(std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z));
    const Vector3f newHigh(std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z));
    box.m_Center = (newLow + newHigh) * 0.5f;
    box.m_Extent = (newHigh - newLow) * 0.5f;
}

// A probe in the running for one renderer. The index points into the cube arrays, and the weight
// is the overlap volume, or 1 for a probe forced by the anchor.
struct ProbeCandidate
{
    int32_t index;
    float weight;
    int32_t importance;
};

// Gives the cube probe that sits on the anchor's game object, or null. A blend index of -1 means
// the probe is not in the tables and cannot be used; a card probe is refused because its index
// belongs to the card arrays.
const ReflectionProbe* CubeProbeOf(const int32_t transformInstanceID)
{
    Object* const object = Object::IDToPointer(transformInstanceID);
    if (object == nullptr || !object->IsDerivedFromClass(Transform::kClassID))
        return nullptr;
    const Deroz::GameObject* const gameObject = static_cast<Transform*>(object)->GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    const Deroz::Component* const component = gameObject->QueryComponentExactClass(ReflectionProbe::kClassID);
    const ReflectionProbe* const probe = static_cast<const ReflectionProbe*>(component);
    return probe != nullptr && probe->m_Type == ReflectionProbe::kTypeCube && probe->blendIndex != -1 ? probe : nullptr;
}
// The render manager's step right after the off-screen cameras.
void UpdateRealtimeProbesOfTheFrame()
{
    if (ReflectionProbes* const probes = GetReflectionProbes())
        probes->UpdateRealtimeProbes();
}
} // namespace

ReflectionProbes* GetReflectionProbes()
{
    return g_ReflectionProbes;
}

// A second call does nothing, so the callback is registered once per Create and Destroy pair.
void ReflectionProbes::Create()
{
    if (g_ReflectionProbes != nullptr)
        return;
    g_ReflectionProbes = NewWithLabel<ReflectionProbes>(MemoryLabel::Renderer);
    EngineCallbackRegistry::Get().activeSceneChanged.Register(&ReflectionProbes::OnActiveSceneChanged);
    GetCameraRenderHooks().updateRealtimeReflectionProbes = &UpdateRealtimeProbesOfTheFrame;
}

void ReflectionProbes::Destroy()
{
    if (g_ReflectionProbes == nullptr)
        return;
    EngineCallbackRegistry::Get().activeSceneChanged.Unregister(&ReflectionProbes::OnActiveSceneChanged);
    // The hook is cleared only if it still points here, so a function installed by someone else
    // survives.
    if (GetCameraRenderHooks().updateRealtimeReflectionProbes == &UpdateRealtimeProbesOfTheFrame)
        GetCameraRenderHooks().updateRealtimeReflectionProbes = nullptr;
    // The pool is released while the manager still exists. The global is set to null last, after
    // which probes that go away later skip their unregistering.
    g_ReflectionProbes->ReleaseTexturePool(false);
    DeleteWithLabel(g_ReflectionProbes, MemoryLabel::Renderer);
    g_ReflectionProbes = nullptr;
}

void ReflectionProbes::SetDefaultReflection(const int32_t textureInstanceID, const float intensity)
{
    m_DefaultTexture = textureInstanceID;
    m_DefaultIntensity = intensity;
    RebuildProbeData();
}

void ReflectionProbes::Register(ReflectionProbe& probe)
{
    // A probe already in the list is not added twice, but the tables are rebuilt either way, so
    // registering again also refreshes its data.
    if (std::find(m_Probes.begin(), m_Probes.end(), &probe) == m_Probes.end())
        m_Probes.push_back(&probe);
    RebuildProbeData();
}

void ReflectionProbes::Unregister(ReflectionProbe& probe)
{
    const auto found = std::find(m_Probes.begin(), m_Probes.end(), &probe);
    if (found != m_Probes.end())
        m_Probes.erase(found);
    // Queued requests hold raw probe pointers, so they must go before the probe can be deleted.
    ForgetRequests(probe);
    // The rebuild visits only listed probes and would leave the old index in place, so it is
    // cleared by hand.
    probe.blendIndex = -1;
    RebuildProbeData();
}

TextureID ReflectionProbes::GetDefaultTextureID() const
{
    const Texture* const texture = TextureOf(m_DefaultTexture);
    return texture != nullptr ? texture->GetTextureID() : BlackCubeID();
}

Vector4f ReflectionProbes::GetDefaultDecodeValues() const
{
    return DecodeValuesOf(TextureOf(m_DefaultTexture), m_DefaultIntensity);
}

// Rebuilds the default blend and both table pairs from nothing. Indices follow the order of the
// probe list within each type: cube, card, cube become cube 0, card 0, cube 1.
void ReflectionProbes::RebuildProbeData()
{
    const size_t count = m_Probes.size();
    m_CubeBoxes.clear();
    m_CubeData.clear();
    m_CardFrames.clear();
    m_CardData.clear();
    m_CubeBoxes.reserve(count);
    m_CubeData.reserve(count);
    m_CardFrames.reserve(count);
    m_CardData.reserve(count);

    const float infinity = std::numeric_limits<float>::infinity();
    ReflectionBlendEntry entry = {};
    // Infinite extents make the default reflection a box without limits. Its box projection stays
    // 0, which keeps it out of the box growing at the end of ComputeBlendInfo.
    entry.boxExtents = Vector3f(infinity, infinity, infinity);
    entry.textureID = GetDefaultTextureID();
    entry.hdrDecode = GetDefaultDecodeValues();
    m_DefaultBlendInfo.entries[0] = entry;
    m_DefaultBlendInfo.entries[1] = entry;
    m_DefaultBlendInfo.blend = 0.0f;

    for (ReflectionProbe* const probe : m_Probes)
    {
        int32_t index = 0;
        if (probe->m_Type == ReflectionProbe::kTypeCube)
        {
            index = int32_t(m_CubeBoxes.size());
            // An empty slot is added to both arrays first, because UpdateProbeData writes by index
            // and never grows them.
            m_CubeBoxes.push_back(AABB());
            m_CubeData.push_back(ReflectionCubeData{});
        }
        else if (probe->m_Type == ReflectionProbe::kTypeCard)
        {
            index = int32_t(m_CardFrames.size());
            m_CardFrames.push_back(ReflectionCardFrame{});
            m_CardData.push_back(ReflectionCardData{});
        }
        UpdateProbeData(*probe, index);
    }
}

// Refreshes one entry in place and stores the index in the probe. The slot must already exist for
// the probe's current type; -1 is ignored, so an unregistered probe can be passed with its own
// index.
void ReflectionProbes::UpdateProbeData(ReflectionProbe& probe, const int32_t index)
{
    if (index == -1)
        return;
    const Texture* const texture = TextureOf(GetProbeTextureID(probe));
    // An ID of 0 covers both a missing texture and one without a device texture; either way black
    // is used below.
    const TextureID textureID = texture != nullptr ? texture->GetTextureID() : 0;
    probe.blendIndex = index;
    if (probe.m_Type == ReflectionProbe::kTypeCube)
    {
        m_CubeBoxes[size_t(index)] = GetProbeBounds(probe);
        ReflectionCubeData& data = m_CubeData[size_t(index)];
        data.textureID = textureID != 0 ? textureID : BlackCubeID();
        data.hdrDecode = DecodeValuesOf(texture, probe.m_IntensityMultiplier);
        data.position = PositionOf(probe);
        data.boxProjection = probe.m_BoxProjection ? 1.0f : 0.0f;
        data.importance = probe.m_Importance;
    }
    else if (probe.m_Type == ReflectionProbe::kTypeCard)
    {
        const Transform* const transform = TransformOf(probe);
        Matrix4x4f frame;
        frame.SetIdentity();
        Vector3f scale(1.0f, 1.0f, 1.0f);
        if (transform != nullptr)
        {
            frame = transform->GetLocalToWorldMatrixNoScale();
            scale = transform->GetWorldScaleLossy();
        }
        m_CardFrames[size_t(index)] = ReflectionCardFrame{frame.GetPosition(), frame.GetAxisZ()};
        ReflectionCardData& data = m_CardData[size_t(index)];
        // The axes are divided by the scale, so a card scaled by 2 gets a tangent of length 0.5
        // and a position along it maps to the same range at any size. The floor of 0.01 prevents a
        // division by zero and caps the length at 100.
        data.tangent = frame.GetAxisX() / std::max(scale.x, 0.01f);
        data.bitangent = frame.GetAxisY() / std::max(scale.y, 0.01f);
        data.textureID = textureID != 0 ? textureID : GetBlackTextureID();
        data.hdrDecode = DecodeValuesOf(texture, probe.m_IntensityMultiplier);
    }
}

void ReflectionProbes::SetProbeTexture(const ReflectionProbe& probe, const Texture* const texture)
{
    if (probe.blendIndex < 0)
        return;
    const size_t index = size_t(probe.blendIndex);
    const TextureID textureID = texture != nullptr ? texture->GetTextureID() : 0;
    const Vector4f decode = DecodeValuesOf(texture, probe.m_IntensityMultiplier);
    // The type is a public field and may have changed since the index was assigned, so the index
    // is checked against the array it is about to address.
    if (probe.m_Type == ReflectionProbe::kTypeCube && index < m_CubeData.size())
    {
        m_CubeData[index].textureID = textureID != 0 ? textureID : BlackCubeID();
        m_CubeData[index].hdrDecode = decode;
    }
    else if (probe.m_Type == ReflectionProbe::kTypeCard && index < m_CardData.size())
    {
        m_CardData[index].textureID = textureID != 0 ? textureID : GetBlackTextureID();
        m_CardData[index].hdrDecode = decode;
    }
}

// The result is an instance ID, not a device texture ID, and has to be resolved before use.
int32_t ReflectionProbes::GetProbeTextureID(const ReflectionProbe& probe) const
{
    switch (probe.m_Mode)
    {
    case ReflectionProbe::kModeCustom:
        return probe.m_CustomBakedTexture.GetInstanceID();
    case ReflectionProbe::kModeRealtime:
    {
        // Until a real-time result is marked valid, the probe shows the black cube rather than a
        // texture with undefined content.
        if (probe.realtimeTextureValid && probe.realtimeTexture.GetInstanceID() != 0)
            return probe.realtimeTexture.GetInstanceID();
        const Cubemap* const black = GetBlackCubeTexture();
        return black != nullptr ? black->GetInstanceID() : 0;
    }
    case ReflectionProbe::kModeBaked:
        return probe.m_BakedTexture.GetInstanceID();
    default:
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Unknown probe mode: %d", int(probe.m_Mode));
        ErrorString(message);
        return 0;
    }
    }
}

Vector4f ReflectionProbes::GetProbeDecodeValues(const ReflectionProbe& probe) const
{
    return DecodeValuesOf(TextureOf(GetProbeTextureID(probe)), probe.m_IntensityMultiplier);
}

AABB ReflectionProbes::GetProbeBounds(const ReflectionProbe& probe)
{
    const Vector3f& size = probe.m_BoxSize;
    // Negative sizes are folded to positive, so the minimum stays below the maximum in the overlap
    // tests: a size of -10 gives an extent of 5.
    return AABB(PositionOf(probe) + probe.m_BoxOffset,
                Vector3f(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f));
}

void ReflectionProbes::ResetBlendInfo(ReflectionBlendInfo& info)
{
    info = ReflectionBlendInfo{};
}

void ReflectionProbes::GetRendererBlendInfo(const RendererProbeInputs& renderer, const AABB& worldBounds,
                                            const ReflectionBlendInfo& fallback, ReflectionBlendInfo& out) const
{
    // Renderers that do not use probes get the caller's fallback unchanged, not the manager's
    // default.
    if (renderer.reflectionProbeUsage <= kReflectionProbeUsageOff)
    {
        out = fallback;
        return;
    }
    ComputeBlendInfo(worldBounds, renderer.probeAnchor, renderer.reflectionProbeUsage, out);
}

// Collects candidate probes, sorts them, copies the best two into the entries and derives the
// weight of the first. With fewer than two candidates the default reflection fills the rest, so
// both entries are set on every path.
void ReflectionProbes::ComputeBlendInfo(const AABB& worldBounds, const int32_t probeAnchor, int32_t usage,
                                        ReflectionBlendInfo& out) const
{
    AABB bounds = worldBounds;
    dynamic_array<ProbeCandidate> candidates(MemoryLabel::TempAlloc);
    if (probeAnchor != 0)
    {
        if (const ReflectionProbe* const forced = CubeProbeOf(probeAnchor))
        {
            candidates.push_back(ProbeCandidate{forced->blendIndex, 1.0f, forced->m_Importance});
            // A probe on the anchor overrides the search: it is the only candidate, and simple
            // usage gives it full weight wherever the renderer is.
            usage = kReflectionProbeUsageSimple;
        }
        else if (Object* const object = Object::IDToPointer(probeAnchor);
                 object != nullptr && object->IsDerivedFromClass(Transform::kClassID))
        {
            // No terrain module exists here: the anchor only moves the bounds.
            bounds.m_Center = static_cast<Transform*>(object)->GetPosition();
        }
    }
    if (m_CubeBoxes.empty())
    {
        out = m_DefaultBlendInfo;
        return;
    }
    // Without a forced probe, each cube box that meets the bounds becomes a candidate weighted by
    // the shared volume. The floor keeps a touching or flat overlap above zero, so the division by
    // the sum of two weights further down is defined.
    if (candidates.empty())
    {
        for (size_t i = 0; i < m_CubeBoxes.size(); ++i)
        {
            AABB overlap;
            if (!Intersection(bounds, m_CubeBoxes[i], overlap))
                continue;
            candidates.push_back(
                ProbeCandidate{int32_t(i), std::max(Volume(overlap), kMinimumVolume), m_CubeData[i].importance});
        }
        if (candidates.empty())
        {
            out = m_DefaultBlendInfo;
            return;
        }
    }

    // Taken after the anchor has been applied, so distances are measured from the anchor when
    // there is one.
    const Vector3f center = bounds.m_Center;
    std::sort(candidates.begin(), candidates.end(),
              [&](const ProbeCandidate& a, const ProbeCandidate& b)
              {
                  // Importance outranks overlap: a probe of importance 2 that barely touches the
                  // renderer comes before one of importance 1 that covers it. Next comes the
                  // larger overlap, and for near-equal overlaps the box center closer to the
                  // renderer.
                  if (a.importance != b.importance)
                      return a.importance > b.importance;
                  const float difference = a.weight - b.weight;
                  if (difference * difference > kWeightTolerance)
                      return a.weight > b.weight;
                  return SqrMagnitude(m_CubeBoxes[size_t(a.index)].m_Center - center) <
                         SqrMagnitude(m_CubeBoxes[size_t(b.index)].m_Center - center);
              });

    for (int e = 0; e < 2; ++e)
    {
        if (size_t(e) >= candidates.size())
        {
            out.entries[e] = m_DefaultBlendInfo.entries[e];
            continue;
        }
        const size_t index = size_t(candidates[size_t(e)].index);
        const ReflectionCubeData& data = m_CubeData[index];
        ReflectionBlendEntry& entry = out.entries[e];
        entry.boxCenter = m_CubeBoxes[index].m_Center;
        entry.boxExtents = m_CubeBoxes[index].m_Extent;
        entry.textureID = data.textureID;
        entry.hdrDecode = data.hdrDecode;
        entry.probePosition = data.position;
        entry.boxProjection = data.boxProjection;
    }

    if (usage == kReflectionProbeUsageSimple)
    {
        // Both entries are still filled, but full weight on the first leaves the second without
        // influence.
        out.blend = 1.0f;
    }
    else
    {
        const float volume = std::max(Volume(bounds), kMinimumVolume);
        const ProbeCandidate& first = candidates[0];
        if (candidates.size() == 1)
        {
            // The second entry is the default reflection here. With the skybox usage a renderer of
            // volume 8 that is half inside the box gets 4 / 8 = 0.5 of the probe; without it the
            // probe counts fully even when it covers only a part.
            out.blend = usage == kReflectionProbeUsageBlendProbesAndSkybox
                            ? std::clamp(first.weight / volume, 0.0f, 1.0f)
                            : 1.0f;
        }
        else
        {
            const ProbeCandidate& second = candidates[1];
            if (first.importance > second.importance)
                out.blend = first.weight / volume;
            else if (second.importance > first.importance)
                out.blend = 1.0f - second.weight / volume;
            else
            {
                const AABB& box0 = m_CubeBoxes[size_t(first.index)];
                const AABB& box1 = m_CubeBoxes[size_t(second.index)];
                // With equal importance a nested box wins inside its own region, and the enclosing
                // probe fills the rest. If the second box is the inner one, with an overlap of 2
                // in a volume of 8, it gets 0.25 and the first 0.75.
                if (Contains(box1, box0))
                    out.blend = first.weight / volume;
                else if (Contains(box0, box1))
                    out.blend = 1.0f - second.weight / volume;
                else
                    out.blend = first.weight / (first.weight + second.weight);
            }
        }
    }

    const Vector3f low = bounds.GetMin();
    const Vector3f high = bounds.GetMax();
    for (ReflectionBlendEntry& entry : out.entries)
    {
        // Only projected entries grow. The default entry must be skipped, since averaging its
        // infinite minimum and maximum would make the center NaN.
        if (entry.boxProjection <= 0.0f)
            continue;
        AABB box(entry.boxCenter, entry.boxExtents);
        // The box is stretched over both corners of the bounds so that the whole renderer lies
        // inside the projection box. Only the output copy changes; the table keeps the probe's
        // real box.
        Encapsulate(box, low);
        Encapsulate(box, high);
        entry.boxCenter = box.m_Center;
        entry.boxExtents = box.m_Extent;
    }
}
