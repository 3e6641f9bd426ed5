/*
 * Prepares the lighting inputs of one renderer. SetupRendererLightmaps unpacks the static and
 * dynamic lightmap indices, selects one shader keyword in each of three groups and writes the
 * textures into the device's built-in slots. SetLightmapDecodeValues supplies the matching decode
 * vectors through a property sheet. Renderers without lightmaps can take light-probe lighting
 * instead: UsesLightProbes decides, GetRendererLightProbeSH computes it, and the fallback variant
 * substitutes given coefficients. InstallRendererLightProbeHooks hands the probe functions to the
 * forward lights and must run before they need them.
 */
#include "Runtime/Graphics/Meshes/Renderers/RendererLighting.h"

#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Lighting/ForwardLights.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/LightmapSettings.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// The built-in lightmap keywords, in registration order.
enum LightmapKeyword : int
{
    // The values of a group have to stay consecutive, because Choose walks from the first to the
    // last of it.
    kKeywordLightmapOff = 13,
    kKeywordLightmapOn = 14,
    kKeywordDirLightmapOff = 15,
    kKeywordDirLightmapCombined = 16,
    kKeywordDirLightmapSeparate = 17,
    kKeywordDynamicLightmapOff = 18,
    kKeywordDynamicLightmapOn = 19,
};

constexpr uint16_t kNoStaticLightmap = 0xFFFE;
// Compared for equality, so 0xFFFE is an ordinary dynamic index although it means none for a
// static one.
constexpr uint16_t kNoDynamicLightmap = 0xFFFF;
constexpr int32_t kRuntimeLightmapModeSeparateOff = 2;

FastPropertyName g_LightmapHDR;
FastPropertyName g_DynamicLightmapHDR;

void Bind(GfxDevice& device, const char* const slot, const TextureID texture)
{
    int index = -1;
    // A slot name that is not a built-in texture is skipped silently.
    if (!BuiltinShaderParamNames::FindTexture(slot, index))
        return;
    BuiltinTextureEntry& entry = device.GetBuiltinParamValues().textures[index];
    entry.textureID = texture;
    entry.assignedDimension = kTexDim2D;
}

void Choose(ShaderKeywordSet& keywords, const int chosen, const int first, const int last)
{
    // The whole group is cleared first, so exactly one of its keywords is on afterwards, whatever
    // the set held before.
    for (int keyword = first; keyword <= last; ++keyword)
        keywords.Disable(keyword);
    keywords.Enable(chosen);
}

bool UsesProbesHook(const BaseRenderer& renderer, const uint32_t firstFlag, const uint32_t secondFlag)
{
    return UsesLightProbes(renderer, firstFlag, secondFlag);
}

bool ProbesAvailableHook()
{
    const LightmapSettings* const settings = GetLightmapSettingsIfLoaded();
    return settings != nullptr && settings->HasLightProbes();
}
} // namespace

void SetupRendererLightmaps(const LightmapSettings& settings, const uint32_t lightmapIndices,
                            ShaderKeywordSet& keywords, GfxDevice& device)
{
    // For example, 0xFFFF0003 means static lightmap 3 and no dynamic lightmap.
    const uint16_t staticIndex = uint16_t(lightmapIndices & 0xFFFFu);
    const uint16_t dynamicIndex = uint16_t(lightmapIndices >> 16);
    const bool noStatic = staticIndex >= kNoStaticLightmap;
    const int32_t mode = settings.GetLightmapsMode();

    // A directional keyword needs a static or dynamic lightmap and a runtime mode other than 2.
    // Then mode 2 selects separate, mode 1 combined, and other modes stay off.
    int directional = kKeywordDirLightmapOff;
    if (!(noStatic && dynamicIndex == kNoDynamicLightmap) &&
        settings.GetRuntimeLightmapMode() != kRuntimeLightmapModeSeparateOff)
        directional = mode == 2 ? kKeywordDirLightmapSeparate
                                : (mode == 1 ? kKeywordDirLightmapCombined : kKeywordDirLightmapOff);
    Choose(keywords, directional, kKeywordDirLightmapOff, kKeywordDirLightmapSeparate);

    if (noStatic)
    {
        Choose(keywords, kKeywordLightmapOff, kKeywordLightmapOff, kKeywordLightmapOn);
    }
    else
    {
        Choose(keywords, kKeywordLightmapOn, kKeywordLightmapOff, kKeywordLightmapOn);
        const auto& lightmaps = settings.GetLightmapTextureIDs();
        // An index past the list keeps the keyword on and binds texture 0, which replaces whatever
        // the slots held before.
        const LightmapTextureIDPair pair =
            staticIndex < lightmaps.size() ? lightmaps[staticIndex] : LightmapTextureIDPair{0, 0};
        Bind(device, "deroz_Lightmap", pair.main);
        Bind(device, "deroz_LightmapInd", pair.indirect);
    }

    // Without a dynamic index only the keyword changes; the dynamic texture slots keep their
    // contents.
    if (dynamicIndex == kNoDynamicLightmap)
    {
        Choose(keywords, kKeywordDynamicLightmapOff, kKeywordDynamicLightmapOff, kKeywordDynamicLightmapOn);
        return;
    }
    Choose(keywords, kKeywordDynamicLightmapOn, kKeywordDynamicLightmapOff, kKeywordDynamicLightmapOn);
    const auto& dynamic = settings.GetRealtimeLightmapTextures();
    const RealtimeLightmapTextures textures =
        dynamicIndex < dynamic.size() ? dynamic[dynamicIndex] : RealtimeLightmapTextures{0, 0, 0};
    Bind(device, "deroz_DynamicLightmap", textures.dynamicLightmap);
    // Mode 1 adds the directionality texture and mode 2 also the normal texture. In mode 0 neither
    // slot is written.
    if (mode != 0)
        Bind(device, "deroz_DynamicDirectionality", textures.dynamicDirectionality);
    if (mode == 2)
        Bind(device, "deroz_DynamicNormal", textures.dynamicNormal);
}

void SetLightmapDecodeValues(const LightmapSettings& settings, ShaderPropertySheet& sheet)
{
    g_LightmapHDR.Init("deroz_Lightmap_HDR");
    g_DynamicLightmapHDR.Init("deroz_DynamicLightmap_HDR");
    sheet.SetVector(g_LightmapHDR, settings.GetLightmapDecodeParams(), false);
    sheet.SetVector(g_DynamicLightmapHDR, GetDynamicLightmapDecodeParams(), false);
}

bool UsesLightProbes(const BaseRenderer& renderer, const uint32_t firstFlag, const uint32_t secondFlag)
{
    // Either kind of lightmap rules probes out.
    if (renderer.GetLightmapIndex() < kNoStaticLightmap || renderer.GetLightmapIndexDynamic() != kNoDynamicLightmap)
        return false;
    const int usage = renderer.GetLightProbeUsage();
    // The flags are tested differently: firstFlag must equal 1 exactly, while secondFlag needs
    // only bit 0, so 3 passes for usage 2 and fails for usage 1.
    return (usage == 1 && firstFlag == 1) || (usage == 2 && (secondFlag & 1u) != 0);
}

bool GetRendererLightProbeSH(BaseRenderer& renderer, const AABB& worldBounds, SphericalHarmonicsL2& out)
{
    const LightmapSettings* const settings = GetLightmapSettingsIfLoaded();
    const int usage = renderer.GetLightProbeUsage();
    if (usage == 2)
    {
        // Here the hint is the probe's index itself, so a negative one names no probe and must be
        // rejected before the unsigned cast below.
        if (settings == nullptr || !settings->HasLightProbes() || renderer.GetLightProbeInterpolationHint() < 0)
            return false;
        settings->GetLightProbeCoefficients(uint32_t(renderer.GetLightProbeInterpolationHint()), out);
        return true;
    }
    if (usage != 1)
        return false;
    const Transform* const anchor = renderer.GetProbeAnchor();
    const Vector3f position = anchor != nullptr ? anchor->GetPosition() : worldBounds.m_Center;
    // Usage 1 succeeds with zero lighting when no settings are loaded, so the caller's fallback is
    // not used. The accessor returns a reference, so the assignment resets the renderer's own
    // hint.
    if (settings == nullptr)
    {
        out.SetZero();
        renderer.GetLightProbeInterpolationHint() = -1;
        return true;
    }
    settings->InterpolateLightProbes(position, renderer.GetLightProbeInterpolationHint(), out);
    return true;
}

void GetRendererLightProbeSHOrFallback(BaseRenderer& renderer, const AABB& worldBounds,
                                       const SphericalHarmonicsL2& fallback, const bool useProbes,
                                       SphericalHarmonicsL2& out)
{
    // With useProbes false the lookup is not run at all, which also leaves the interpolation hint
    // alone.
    if (useProbes && GetRendererLightProbeSH(renderer, worldBounds, out))
        return;
    out = fallback;
}

void InstallRendererLightProbeHooks()
{
    SetForwardLightProbeHooks(ForwardLightProbeHooks{&ProbesAvailableHook, &UsesProbesHook, &GetRendererLightProbeSH});
}
