/*
 * Picks the shader keywords and built-in values that passes read to sample shadows, and collects a
 * directional light's shadow map into a screen texture. Settings from the build, the quality level
 * and the device decide which keywords and which collector pass apply. The collection switches the
 * caller's keyword set twice: to direct map sampling while it draws, then to screen texture
 * sampling for the passes that follow. The collector material is the one object kept between
 * calls; it is made on first need and held until it is forgotten.
 */
#include "Runtime/Graphics/Lighting/ShadowKeywords.h"

#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
// Built-in keyword indices of the shadow state, in registration order.
constexpr int kKeywordShadowsOff = 5;
// ClearShadowKeywords loops from this index to kKeywordShadowsSingleCascade, so the shadow
// keywords in between must stay contiguous.
constexpr int kKeywordShadowsDepth = 6;
constexpr int kKeywordShadowsScreen = 7;
constexpr int kKeywordShadowsCube = 8;
constexpr int kKeywordShadowsSoft = 9;
constexpr int kKeywordShadowsSplitSpheres = 10;
constexpr int kKeywordShadowsNative = 11;
constexpr int kKeywordShadowsSingleCascade = 12;
constexpr int kCollectorHideFlags = 61;

// Filled by the first successful lookup in CollectScreenSpaceShadows and reset by
// ForgetScreenSpaceShadowCollector.
PPtr<Deroz::Material> s_CollectorMaterial;

// Null when there are no quality settings; the callers then treat shadows as disabled or fall back
// to the plain keywords.
const QualitySetting* KeywordQuality()
{
    const QualitySettings* const quality = GetQualitySettingsPtr();
    return quality != nullptr ? &quality->GetCurrent() : nullptr;
}

bool UseScreenSpaceShadows()
{
    const GraphicsSettings* const graphics = GetGraphicsSettingsPtr();
    return graphics != nullptr && graphics->GetUseScreenSpaceShadows();
}

// Length of the matrix's first column. The small addend keeps the result above 0, so
// SetCascadeShadowValues can divide by it even for a zeroed cascade matrix.
float AxisXLength(const Matrix4x4f& matrix)
{
    return std::sqrt(matrix.Get(0, 0) * matrix.Get(0, 0) + matrix.Get(1, 0) * matrix.Get(1, 0) +
                     matrix.Get(2, 0) * matrix.Get(2, 0)) +
           0.000001f;
}
} // namespace

// A linear search with string compares, which is why SetCascadeShadowValues keeps the results in
// function statics.
int FindBuiltinVector(const char* const name)
{
    for (int i = 0; i < kBuiltinVectorParamCount; ++i)
    {
        // The table can hold null names, and strcmp must not get one.
        const char* const candidate = GetBuiltinVectorName(i);
        if (candidate != nullptr && std::strcmp(candidate, name) == 0)
            return i;
    }
    return -1;
}

int FindBuiltinMatrix(const char* const name)
{
    for (int i = 0; i < kBuiltinMatrixParamCount; ++i)
    {
        const char* const candidate = GetBuiltinMatrixName(i);
        if (candidate != nullptr && std::strcmp(candidate, name) == 0)
            return i;
    }
    return -1;
}

bool DeviceSupportsShadows()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.supportsRenderTextures && caps.hasDepthTextures && caps.supportsRenderTextureFormat[kRTFormatDepth] &&
           caps.shaderLevel >= 20;
}

bool LightCastsShadows(const int lightType)
{
    const BuildSettings* const build = GetBuildSettingsPtr();
    const QualitySetting* const quality = KeywordQuality();
    if (build == nullptr || !build->hasShadows || !DeviceSupportsShadows() || quality == nullptr ||
        quality->shadows == 0)
        return false;
    // Only directional lights depend on the shadow distance here; point and spot lights pass with
    // a distance of 0.
    return lightType != kLightDirectional || quality->shadowDistance > 0.0f;
}

bool SoftShadowsEnabled()
{
    const BuildSettings* const build = GetBuildSettingsPtr();
    const QualitySetting* const quality = KeywordQuality();
    // No device here excludes soft shadows.
    return build != nullptr && build->hasShadows && build->hasSoftShadows && quality != nullptr &&
           quality->shadows >= 2 && quality->shadowDistance > 0.0f;
}

// Leaves exactly one of the screen, cube and depth keywords on, with soft, split spheres and
// native added where they apply. For example, a directional light with shadowType 2, softAllowed
// and screenSpace ends with soft and screen, plus split spheres when shadowProjection is 1. The
// single cascade keyword is not touched; SetCascadeShadowValues owns it.
void SetShadowKeywords(ShaderKeywordSet& keywords, const int lightType, const int shadowType, const bool screenSpace,
                       const bool softAllowed)
{
    keywords.Disable(kKeywordShadowsOff);
    keywords.Disable(kKeywordShadowsSoft);
    keywords.Disable(kKeywordShadowsNative);
    if (shadowType == 2 && softAllowed)
        keywords.Enable(kKeywordShadowsSoft);

    const QualitySetting* const quality = KeywordQuality();
    // Split spheres need the sphere fit of projection mode 1, which is made for directional lights
    // only.
    if (quality != nullptr && quality->shadowProjection == 1 && shadowType != 0 && lightType == kLightDirectional)
        keywords.Enable(kKeywordShadowsSplitSpheres);
    else
    {
        keywords.Disable(kKeywordShadowsOff);
        keywords.Disable(kKeywordShadowsSplitSpheres);
        keywords.Disable(kKeywordShadowsNative);
    }

    keywords.Disable(kKeywordShadowsOff);
    keywords.Disable(kKeywordShadowsDepth);
    keywords.Disable(kKeywordShadowsScreen);
    keywords.Disable(kKeywordShadowsCube);
    keywords.Disable(kKeywordShadowsNative);
    const bool native = GetGraphicsCaps().hasShadowCompare;
    // The screen texture takes precedence over the light type, so a point light with screenSpace
    // set gets the screen keyword and not the cube one.
    if (screenSpace)
    {
        keywords.Enable(kKeywordShadowsScreen);
        if (native && !UseScreenSpaceShadows())
            keywords.Enable(kKeywordShadowsNative);
    }
    else if (lightType == kLightPoint)
        keywords.Enable(kKeywordShadowsCube);
    else
    {
        keywords.Enable(kKeywordShadowsDepth);
        if (native)
            keywords.Enable(kKeywordShadowsNative);
    }
}

void ClearShadowKeywords(ShaderKeywordSet& keywords)
{
    for (int keyword = kKeywordShadowsDepth; keyword <= kKeywordShadowsSingleCascade; ++keyword)
        keywords.Disable(keyword);
    keywords.Enable(kKeywordShadowsOff);
}

// Writes matrices 1 to 3 only; matrix 0 is left to the caller. Every name looked up here must
// exist in the built-in tables, because the indices are used as they come.
void SetCascadeShadowValues(BuiltinShaderParamValues& values, const Matrix4x4f worldToShadow[4], const int cascadeCount,
                            const float splitDistances[5], const Vector4f splitSpheres[4], ShaderKeywordSet& keywords)
{
    static const int matrices[3] = {FindBuiltinMatrix("_World2Shadow1"), FindBuiltinMatrix("_World2Shadow2"),
                                    FindBuiltinMatrix("_World2Shadow3")};
    static const int splitsNear = FindBuiltinVector("_LightSplitsNear");
    static const int splitsFar = FindBuiltinVector("_LightSplitsFar");
    static const int spheres = FindBuiltinVector("deroz_ShadowSplitSpheres0");
    static const int radii = FindBuiltinVector("deroz_ShadowSplitSqRadii");
    static const int scales = FindBuiltinVector("deroz_ShadowCascadeScales");

    for (int i = 0; i < 3; ++i)
        values.GetMatrix(matrices[i]) = worldToShadow[i + 1];
    // Cascade i runs from near[i] to far[i], so the far vector is the same list shifted by one.
    // With distances 1, 34, 101, 102.01 and 103.03 the near values start 1, 34 and the far values
    // 34, 101.
    values.GetVector(splitsNear) = Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]);
    values.GetVector(splitsFar) = Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]);
    // Relies on the four sphere vectors having consecutive indices after the first.
    for (int i = 0; i < 4; ++i)
        values.GetVector(spheres + i) = splitSpheres[i];
    // The w of a split sphere is already the squared radius, see ComputeShadowMapMatrices.
    values.GetVector(radii) = Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w);
    // Scales are relative to cascade 0: a cascade whose first matrix column is half as long as
    // cascade 0's gets about 2.
    const float d = AxisXLength(worldToShadow[0]);
    values.GetVector(scales) = Vector4f(1.0f, d / AxisXLength(worldToShadow[1]), d / AxisXLength(worldToShadow[2]),
                                        d / AxisXLength(worldToShadow[3]));
    if (cascadeCount < 2)
        keywords.Enable(kKeywordShadowsSingleCascade);
    else
        keywords.Disable(kKeywordShadowsSingleCascade);
}

int ChooseShadowCollectorPass(const Shader* const shader, const int shadowType)
{
    // The filtered pass needs shader level 30; all other cases use pass 0, which the collector
    // must therefore provide.
    if (shadowType != 2 || !SoftShadowsEnabled() || GetGraphicsCaps().shaderLevel < 30)
        return 0;
    const ShaderLab::RuntimeShader* const runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return 0;
    // Tags are compared as registered integer ids, so both strings are resolved once before the
    // loop.
    const int32_t tag = ShaderTagRegistry::GetOrCreate("ShadowmapFilter");
    const int32_t value = ShaderTagRegistry::GetOrCreate("PCF_5x5");
    const ShaderLab::SubShader& subShader = runtime->GetActiveSubShader();
    for (int i = 0; i < subShader.GetPassCount(); ++i)
    {
        if (subShader.GetPass(i)->GetTag(tag) == value)
            return i > 0 ? i : 0;
    }
    return 0;
}

// On a null return the shadow map has not been released, whatever keepShadowMap says, so the
// caller still holds it.
RenderTexture* CollectScreenSpaceShadows(Camera& camera, ShaderPassContext& context, const SharedLightData& light,
                                         RenderTexture* const shadowMap, const int shadowType, const bool keepShadowMap)
{
    static FastPropertyName shadowMapTexture("_ShadowMapTexture");
    Deroz::Material* material = s_CollectorMaterial;
    if (material == nullptr)
    {
        ScriptMapper* const mapper = GetScriptMapperPtr();
        Shader* const shader =
            mapper != nullptr ? mapper->FindShader("Hidden/Internal-PrePassCollectShadows") : nullptr;
        if (shader == nullptr)
            return nullptr;
        material = Deroz::Material::CreateWithShader(shader, kCollectorHideFlags);
        s_CollectorMaterial = material;
    }
    TempRenderTexturePool* const pool = GetTempRenderTexturePool();
    if (material == nullptr || pool == nullptr || !IsGfxDeviceAvailable())
        return nullptr;

    // The collector reads the shadow map itself, hence screenSpace false, which selects the depth
    // keyword. Soft stays off because filtering is chosen by the pass, not by a keyword.
    SetShadowKeywords(context.keywords, kLightDirectional, shadowType, false, false);
    RenderTexture* const target = pool->Acquire(-1, -1, 0, 0, 0, kRTReadWriteLinear, 1);
    if (target == nullptr)
        return nullptr;
    target->SetName("Screenspace ShadowMap");
    // The target must be active before the clear and before the event 2 command buffers run. If
    // SetPass yields no bindings below, the texture simply stays white.
    RenderTexture::SetActive(target, 0, -1, 0);
    GfxDevice& device = GetGfxDevice();
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    device.Clear(kGfxClearColor, white, 1.0f, 0);

    LoadPixelOrthoMatrix(false, device, -1.0f, 100.0f);
    material->SetTexture(shadowMapTexture, shadowMap);
    // Runs after the target is cleared and the map is set on the material, but before SetPass, so
    // state changed by the light's command buffers is followed by the collector's own pass state.
    RunLightEvent(light, 2, context);

    const Shader* const shader = material->GetShader();
    const int pass = ChooseShadowCollectorPass(shader, shadowType);
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    const VertexChannelBindings* const bindings = material->SetPass(pass, context, subShader);
    if (bindings != nullptr)
    {
        const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
        const float corners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        device.ImmediateBegin(kPrimitiveQuads, bindings);
        for (const auto& corner : corners)
        {
            // Each corner carries its far plane point in camera space through the normal channel.
            // Interpolated over the quad, this gives every pixel a ray to the far plane. The z is
            // negated because camera space looks down negative z.
            const Vector3f world = camera.ViewportToWorldPoint(Vector3f(corner[0], corner[1], camera.GetFar()));
            const Vector3f view = worldToCamera.MultiplyPoint3(world);
            device.ImmediateTexCoord(0, corner[0], corner[1], 0.0f);
            device.ImmediateNormal(view.x, view.y, -view.z);
            // The vertex call comes last: it emits the vertex with the texture coordinate and
            // normal set just before.
            device.ImmediateVertex(corner[0], corner[1], 0.1f);
        }
        device.ImmediateEnd();
    }

    // The map can go back to the pool only after the quad that samples it has been issued.
    if (!keepShadowMap && shadowMap != nullptr)
        pool->Release(shadowMap);
    // Later passes sample the collected texture, so the set changes to the screen keyword, and
    // soft is allowed again. This precedes event 3 so that its command buffers see the final
    // keywords.
    SetShadowKeywords(context.keywords, kLightDirectional, shadowType, true, true);
    RunLightEvent(light, 3, context);
    return target;
}

void ForgetScreenSpaceShadowCollector()
{
    // Only the handle is dropped, the material is not destroyed here. The next collection looks
    // the shader up again and makes a new material.
    s_CollectorMaterial = PPtr<Deroz::Material>();
}
