/*
 * Connects the deferred render loops to scene state through a table of function pointers. The
 * file-local functions look up the render settings or reflection probes afresh on each call, so a
 * change of settings shows at the next call and nothing is cached here. Where the manager is null,
 * they return a neutral value, do nothing or leave their outputs alone. Installing stores their
 * addresses in the shared hook table, and removing overwrites that table with an empty one.
 */
#include "Runtime/Graphics/Lighting/DeferredSceneSettings.h"

#include "Runtime/Graphics/Cameras/RenderLoops/DeferredLights.h"
#include "Runtime/Graphics/Lighting/Light.h"
#include "Runtime/Graphics/Lighting/ReflectionProbe.h"
#include "Runtime/Graphics/Lighting/ReflectionProbes.h"
#include "Runtime/Graphics/Lighting/RenderSettings.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/PPtr/PPtr.h"

namespace
{
ColorRGBAf AmbientColor()
{
    const RenderSettings* const settings = GetRenderSettings();
    return settings != nullptr ? settings->GetAmbientSkyColor() : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
}

bool FogEnabled()
{
    const RenderSettings* const settings = GetRenderSettings();
    return settings != nullptr && settings->m_Fog;
}

void SetFog(const bool enabled)
{
    if (RenderSettings* const settings = GetRenderSettings())
        settings->SetFogEnabled(enabled);
}

Texture* SpotCookie()
{
    const RenderSettings* const settings = GetRenderSettings();
    return settings != nullptr ? settings->GetSpotCookie() : nullptr;
}

// Leaves both outputs untouched when there are no reflection probes, so the caller must set them
// to usable values first.
void DefaultReflection(TextureID& texture, Vector4f& hdrDecode)
{
    if (const ReflectionProbes* const probes = GetReflectionProbes())
    {
        texture = probes->GetDefaultTextureID();
        hdrDecode = probes->GetDefaultDecodeValues();
    }
}

// Appends to the list without clearing it; null probes are skipped, so indices need not match
// those of GetProbes().
void CollectProbes(dynamic_array<DeferredReflectionProbe>& out)
{
    const ReflectionProbes* const probes = GetReflectionProbes();
    if (probes == nullptr)
        return;
    for (const ReflectionProbe* const probe : probes->GetProbes())
    {
        if (probe == nullptr)
            continue;
        const AABB bounds = ReflectionProbes::GetProbeBounds(*probe);
        DeferredReflectionProbe entry = {};
        entry.importance = probe->m_Importance;
        entry.center = bounds.m_Center;
        entry.extents = bounds.m_Extent;
        // Probes here have no blend distance of their own.
        entry.blendDistance = 0.0f;
        entry.boxProjection = probe->m_BoxProjection;
        PPtr<Texture> texture;
        texture.SetInstanceID(probes->GetProbeTextureID(*probe));
        // The conversion resolves the instance ID to an object. If it yields null, the entry is
        // still added, with texture ID 0.
        const Texture* const resolved = texture;
        entry.texture = resolved != nullptr ? resolved->GetTextureID() : TextureID(0);
        entry.hdrDecode = probes->GetProbeDecodeValues(*probe);
        // Takes the box offset back out of the bounds centre: centre (5, 2, 0) with offset (1, 0,
        // 0) gives position (4, 2, 0).
        entry.position = bounds.m_Center - probe->m_BoxOffset;
        out.push_back(entry);
    }
}

void CollectLightMasks(dynamic_array<uint32_t>& out)
{
    // Adds one mask per visited light, duplicates included.
    ForEachSceneLight([&out](LightComponent& light) { out.push_back(light.m_CullingMask); });
}
} // namespace

void InstallDeferredSceneHooks()
{
    DeferredSceneHooks& hooks = GetDeferredSceneHooks();
    hooks.getAmbientColor = &AmbientColor;
    hooks.getFog = &FogEnabled;
    hooks.setFog = &SetFog;
    hooks.getSpotCookie = &SpotCookie;
    hooks.getDefaultReflection = &DefaultReflection;
    hooks.collectReflectionProbes = &CollectProbes;
    hooks.collectSceneLightMasks = &CollectLightMasks;
}

void RemoveDeferredSceneHooks()
{
    GetDeferredSceneHooks() = DeferredSceneHooks{};
}
