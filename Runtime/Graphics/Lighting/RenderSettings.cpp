/*
 * Keeps a scene's fog, ambient, skybox, sun, halo and reflection settings and pushes them into
 * global rendering state. InitializeClass connects them to the renderer through hooks and
 * callbacks, and CleanupClass takes those connections down again. After loading or a change of
 * active scene, ApplyRenderSettings writes textures, fog and the default reflection and rebuilds
 * the ambient probe in use. Other systems pull values on demand through the free functions at the
 * top, which look up the current settings on each call and cope with there being none.
 */
#include "Runtime/Graphics/Lighting/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/LensFlares/LensFlareManager.h"
#include "Runtime/Graphics/Cameras/RenderLoops/Skybox.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Lighting/DeferredSceneSettings.h"
#include "Runtime/Graphics/Lighting/ForwardLights.h"
#include "Runtime/Graphics/Lighting/ForwardShadows.h"
#include "Runtime/Graphics/Lighting/Light.h"
#include "Runtime/Graphics/Lighting/ReflectionProbes.h"
#include "Runtime/Graphics/Lighting/SceneLightCulling.h"
#include "Runtime/Graphics/Lighting/ShadowCulling.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"

namespace
{
constexpr uint32_t kHideInEditor = 0x800;
constexpr const char* kSpotCookieName = "Soft.psd";

// Built-in vectors the settings write.
enum RenderSettingsBuiltinVector : int32_t
{
    // The numbers are indices handed to GetVector, so a wrong one would overwrite some other
    // built-in vector.
    kShaderVecLightModelAmbient = 33,
    kShaderVecFogStart = 79,
    kShaderVecFogEnd = 80,
    kShaderVecFogDensity = 81,
    kShaderVecFogColor = 82,
    kShaderVecFogParams = 83,
    kShaderVecAmbientSky = 94,
    kShaderVecAmbientEquator = 95,
    kShaderVecAmbientGround = 96,
};

// The fog keywords of the built-in keyword list.
constexpr int kKeywordFogLinear = 20;
// These go straight to the keyword set's Enable and Disable and have to agree with the positions
// in that list.
constexpr int kKeywordFogExp = 21;
constexpr int kKeywordFogExp2 = 22;

// Filled by InitPropertyNames, which must run before ApplyRenderSettings uses them to bind
// textures.
FastPropertyName g_LightTextureB0;
FastPropertyName g_HaloFalloff;

void InitPropertyNames()
{
    g_LightTextureB0.Init("_LightTextureB0");
    g_HaloFalloff.Init("_HaloFalloff");
}

Vector4f Splat(const float value)
{
    return Vector4f(value, value, value, value);
}

// Alpha is scaled along with the colour, whereas DecodedRGB passes alpha through unchanged.
ColorRGBAf Scaled(const ColorRGBAf& color, const float scale)
{
    return ColorRGBAf(color.r * scale, color.g * scale, color.b * scale, color.a * scale);
}

ColorRGBAf DecodedRGB(const ColorRGBAf& color)
{
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}

Vector4f ToVector(const ColorRGBAf& color)
{
    return Vector4f(color.r, color.g, color.b, color.a);
}

// Returns 0, the null reference, while the resource manager does not exist; ApplyRenderSettings
// repeats the lookup later.
int32_t FindSpotCookie()
{
    const BuiltinResourceManager* const resources = GetBuiltinResourceManagerPtr();
    return resources != nullptr ? resources->GetResourceInstanceID(Texture2D::kClassID, kSpotCookieName) : 0;
}

void SetGlobalTexture(const FastPropertyName name, const Texture* const texture)
{
    ShaderPassContext* const context = GetDefaultPassContextPtr();
    if (context != nullptr)
        context->properties.SetTexture(name, texture);
}

// Both scene arguments are ignored, because GetRenderSettings already looks up the current
// manager.
void ApplyActiveSceneSettings(RuntimeScene*, RuntimeScene*)
{
    if (RenderSettings* const settings = GetRenderSettings())
        settings->ApplyRenderSettings();
}

// No settings means no fog, so flares keep their full strength.
float FlareFogStrength(const float depth)
{
    const RenderSettings* const settings = GetRenderSettings();
    return settings != nullptr ? settings->GetFogStrength(depth) : 0.0f;
}

// The render settings' sun for the sky: the direction its transform gives
// (0, 0, -1) and the light's final colour.
bool SkySun(Vector3f& outDirection, Vector4f& outColor)
{
    const RenderSettings* const settings = GetRenderSettings();
    LightComponent* const sun = settings != nullptr ? settings->GetSun() : nullptr;
    const Deroz::GameObject* const gameObject = sun != nullptr ? sun->GetGameObjectPtr() : nullptr;
    const Transform* const transform =
        gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    // Catches each missing link at once: no settings, no sun, no game object or no transform. The
    // outputs are left untouched in that case, and past this point the sun is known to exist.
    if (transform == nullptr)
        return false;
    outDirection = transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f));
    outColor = sun->GetRenderData().vertexLightParams[kVertexLightColor];
    return true;
}

Deroz::Material* SkyboxMaterialOfSettings(const Camera&)
{
    const RenderSettings* const settings = GetRenderSettings();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}
} // namespace

RenderSettings::RenderSettings(const MemoryLabel label) : LevelGameManager(label)
{
    // Reset does not touch either probe, so they are cleared here.
    m_AmbientProbe.SetZero();
    m_AmbientProbeInUse.SetZero();
    Reset();
}

RenderSettings::~RenderSettings() = default;

// Restores the defaults, but leaves the skybox material, the sun, the generated reflection and
// both ambient probes as they are.
void RenderSettings::Reset()
{
    LevelGameManager::Reset();
    m_Fog = false;
    m_FogMode = kFogExp2;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_FogDensity = 0.01f;
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = kAmbientSkybox;
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_SpotCookie.SetInstanceID(FindSpotCookie());
    m_HaloTexture = PPtr<Texture2D>();
    m_ReflectionIntensity = 1.0f;
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_CustomReflection = PPtr<Cubemap>();
}

// Forces loaded or edited values into the ranges the rest of the code relies on.
void RenderSettings::CheckConsistency()
{
    LevelGameManager::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    m_DefaultReflectionResolution = std::max(m_DefaultReflectionResolution, 2);
    // A start of 50 with an end of 20 becomes an end of 50.01. Equal values pass through, and
    // ApplyFog deals with the zero distance.
    if (m_LinearFogEnd < m_LinearFogStart)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    // The count drives the loop for full probe renders, which would draw nothing at zero; the
    // upper limit bounds its cost.
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

void RenderSettings::PostLoadSetup(const int mode)
{
    LevelGameManager::PostLoadSetup(mode);
    // Settings that are not the current manager must not overwrite the global state, so they wait
    // until ApplyRenderSettings is called for them.
    if (mode == 0 && GetRenderSettings() == this)
        ApplyRenderSettings();
}

// Describes the stored layout for reading and writing alike. The order of the calls, the Align
// calls and the field names are part of the data format, so changing them affects existing scenes.
template <class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Fog, "m_Fog", kHideInEditor);
    // The bool before this takes one byte; aligning puts the colour back on a four byte boundary.
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", kHideInEditor);
    transfer.Transfer(m_FogMode, "m_FogMode", kHideInEditor);
    transfer.Transfer(m_FogDensity, "m_FogDensity", kHideInEditor);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", kHideInEditor);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", kHideInEditor);
    transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
    transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
    transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode");
    transfer.Align();
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", kHideInEditor);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    transfer.Transfer(m_CustomReflection, "m_CustomReflection", kHideInEditor);
    transfer.Transfer(m_AmbientProbe, "m_AmbientProbe");
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection", kHideInEditor);
    transfer.Transfer(m_Sun, "m_Sun");
    // Must stay after the last field, as the upgrade rewrites values that have just been read.
    // Other transfer types do not compile the call at all.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        UpgradeOldVersions(transfer);
}

// Converts old data step by step, oldest version first. The order matters because the first step
// sets the ambient mode that the later ones test.
template <class TransferFunction>
void RenderSettings::UpgradeOldVersions(TransferFunction& transfer)
{
    if (transfer.IsStoredVersionAtMost(1))
    {
        // The oldest data has a single ambient colour. Starting from the current sky colour keeps
        // that value if the field is absent.
        ColorRGBAf ambient = m_AmbientSkyColor;
        transfer.Transfer(ambient, "m_AmbientLight");
        m_AmbientSkyColor = ambient;
        m_AmbientEquatorColor = ambient;
        m_AmbientGroundColor = ambient;
        m_AmbientMode = kAmbientFlat;
    }
    // Data of version 1 passes through here too, but its three colours are equal by now, so
    // nothing changes.
    if (transfer.IsStoredVersionAtMost(4) && m_AmbientMode == kAmbientFlat)
        m_AmbientSkyColor = m_AmbientEquatorColor;
    // Newer code multiplies a colour by its intensity before decoding to linear, so old linear
    // intensities are converted to gamma. An old value of 0.5 becomes about 0.735.
    if (transfer.IsStoredVersionAtMost(5))
    {
        // The ambient value is converted only in linear colour space and outside trilight mode,
        // the reflection value in both colour spaces.
        if (m_AmbientMode != kAmbientTrilight && GetActiveColorSpace() == 1)
            m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
        m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
    }
}

IMPLEMENT_OBJECT_TRANSFERS(RenderSettings, "RenderSettings", RenderSettings::kVersion)

void RenderSettings::RegisterClassInfo()
{
    // The base class has to be known first, since its ID is given as the parent below.
    if (Object::FindClassInfo(LevelGameManager::kClassID) == nullptr)
        LevelGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, LevelGameManager::kClassID, "RenderSettings", sizeof(RenderSettings),
                          &ProduceObject<RenderSettings>, false);
}

// Sets up the property names, the light list and the probe manager, then installs the functions
// other systems call. Whatever is added here needs its counterpart in CleanupClass.
void RenderSettings::InitializeClass()
{
    InitPropertyNames();
    // Fields stored under these older names are matched to the newer ones. UpgradeOldVersions asks
    // for m_AmbientLight, so it also finds data saved as m_Ambient.
    RegisterRenamedField("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterRenamedField("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    CreateSceneLightList();
    ReflectionProbes::Create();
    EngineCallbackRegistry::Get().activeSceneChanged.Register(&ApplyActiveSceneSettings);
    GetCameraRenderHooks().getSkyboxMaterial = &SkyboxMaterialOfSettings;
    SetCullLightsFunction(&CullLights);
    GetCameraRenderHooks().prepareShadowCulling = &PrepareShadowCullingHook;
    InstallForwardLightingHooks();
    InstallForwardShadowHooks();
    InstallDeferredSceneHooks();
    SetLensFlareFogFunction(&FlareFogStrength);
    SetSkySunFunction(&SkySun);
    InstallLightCommandBufferLookup();
}

// Removes the hooks and callbacks first and destroys the probe manager and light list last, so
// that no installed function outlives the data behind it.
void RenderSettings::CleanupClass()
{
    // Cleared only if it is still ours, so a function installed later by someone else survives.
    // The two camera hooks below get the same check.
    if (GetSkySunFunction() == &SkySun)
        SetSkySunFunction(nullptr);
    SetLensFlareFogFunction(nullptr);
    RemoveLightCommandBufferLookup();
    RemoveDeferredSceneHooks();
    RemoveForwardShadowHooks();
    RemoveForwardLightingHooks();
    SetCullLightsFunction(nullptr);
    CameraRenderHooks& hooks = GetCameraRenderHooks();
    if (hooks.prepareShadowCulling == &PrepareShadowCullingHook)
        hooks.prepareShadowCulling = nullptr;
    if (hooks.getSkyboxMaterial == &SkyboxMaterialOfSettings)
        hooks.getSkyboxMaterial = nullptr;
    EngineCallbackRegistry::Get().activeSceneChanged.Unregister(&ApplyActiveSceneSettings);
    ReflectionProbes::Destroy();
    DestroySceneLightList();
}

// Pushes all settings into global state. It can be called repeatedly, as it overwrites what was
// there before.
void RenderSettings::ApplyRenderSettings()
{
    SetGlobalTexture(g_LightTextureB0, GetAttenuationTexture());
    // Covers a cookie that was never set, was lost, or could not be found when Reset ran.
    if (static_cast<Texture2D*>(m_SpotCookie) == nullptr)
        m_SpotCookie.SetInstanceID(FindSpotCookie());
    UpdateAmbientProbe();
    ApplyFog();
    Texture2D* const halo = m_HaloTexture;
    // A scene without a halo texture of its own gets the built-in one.
    SetGlobalTexture(g_HaloFalloff, halo != nullptr ? halo : GetHaloTexture());
    RefreshLightEffects(0);
    if (ReflectionProbes* const probes = GetReflectionProbes())
    {
        // Mode 0 takes the reflection generated from the sky, any other value the custom cubemap.
        // The instance ID is passed on, so an unassigned reference simply arrives as such.
        const PPtr<Cubemap>& reflection =
            m_DefaultReflectionMode == 0 ? m_GeneratedSkyboxReflection : m_CustomReflection;
        probes->SetDefaultReflection(reflection.GetInstanceID(), m_ReflectionIntensity);
    }
}

// Writes the fog vectors and then selects the matching shader keyword. Without a graphics device
// there is nowhere to write, and it returns at once.
void RenderSettings::ApplyFog() const
{
    if (!IsGfxDeviceAvailable())
        return;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    // Folds the on/off switch into the mode, so a single value decides the vectors and the
    // keywords below.
    const int mode = m_Fog ? m_FogMode : kFogDisabled;
    if (mode == kFogDisabled)
    {
        // With fog off, zero density and zero parameters give no fog, and the start and end are
        // moved far away.
        values.GetVector(kShaderVecFogStart) = Splat(10000.0f);
        values.GetVector(kShaderVecFogEnd) = Splat(20000.0f);
        values.GetVector(kShaderVecFogDensity) = Splat(0.0f);
        values.GetVector(kShaderVecFogParams) = Splat(0.0f);
    }
    else
    {
        values.GetVector(kShaderVecFogStart) = Splat(m_LinearFogStart);
        values.GetVector(kShaderVecFogEnd) = Splat(m_LinearFogEnd);
        values.GetVector(kShaderVecFogDensity) = Splat(m_FogDensity);
        // The factors equal 1/sqrt(ln 2) and 1/ln 2. They turn base 2 powers into base e ones:
        // 2^-(y * d) is the same as e^-(density * d).
        Vector4f params(m_FogDensity * 1.2011224f, m_FogDensity * 1.442695f, 0.0f, 0.0f);
        if (mode == kFogLinear)
        {
            const float distance = m_LinearFogEnd - m_LinearFogStart;
            // Guards against start and end being equal or nearly so; a scale of 0 then replaces a
            // division by zero.
            const float scale = std::fabs(distance) > 0.0001f ? 1.0f / distance : 0.0f;
            // Together z * d + w equals (end - d) / (end - start), the share of the scene colour
            // left at distance d. For a range of 0 to 300, z is -1/300 and w is 1, so distance 150
            // gives 0.5.
            params.z = -scale;
            params.w = m_LinearFogEnd * scale;
        }
        values.GetVector(kShaderVecFogParams) = params;
    }
    const ColorRGBAf color = GetActiveColorSpace() == 1 ? DecodedRGB(m_FogColor) : m_FogColor;
    values.GetVector(kShaderVecFogColor) = ToVector(color);

    ShaderPassContext* const context = GetDefaultPassContextPtr();
    if (context == nullptr)
        return;
    // All three are switched off first, so at most one is on afterwards. With fog disabled none is
    // switched back on.
    context->keywords.Disable(kKeywordFogLinear);
    context->keywords.Disable(kKeywordFogExp);
    context->keywords.Disable(kKeywordFogExp2);
    if (mode == kFogLinear)
        context->keywords.Enable(kKeywordFogLinear);
    else if (mode == kFogExp)
        context->keywords.Enable(kKeywordFogExp);
    else if (mode == kFogExp2)
        context->keywords.Enable(kKeywordFogExp2);
}

// Takes effect at once, and rewrites just the fog state, not the other settings.
void RenderSettings::SetFogEnabled(const bool enabled)
{
    m_Fog = enabled;
    ApplyFog();
}

// Share of fog at a distance, from 0 for none up towards 1. The squared exponential curve is used
// whatever the mode. A density of 0.01 at distance 100 gives 1 - e^-1, about 0.63.
float RenderSettings::GetFogStrength(const float distance) const
{
    if (!m_Fog)
        return 0.0f;
    const float scaled = m_FogDensity * distance;
    return 1.0f - std::exp(-(scaled * scaled));
}

// Writes the three ambient colours to the device given, ready for shaders that read them directly
// instead of the ambient probe.
void RenderSettings::SetupAmbient(GfxDevice& device) const
{
    const bool linear = GetActiveColorSpace() == 1;
    const auto prepared = [&](const ColorRGBAf& color)
    {
        // Intensity is applied before decoding, so it acts as a gamma value. In linear space a
        // channel of 0.5 at intensity 1 comes out as about 0.214.
        const ColorRGBAf scaled = Scaled(color, m_AmbientIntensity);
        return ToVector(linear ? DecodedRGB(scaled) : scaled);
    };
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const Vector4f sky = prepared(m_AmbientSkyColor);
    values.GetVector(kShaderVecAmbientSky) = sky;
    values.GetVector(kShaderVecAmbientEquator) = prepared(m_AmbientEquatorColor);
    values.GetVector(kShaderVecAmbientGround) = prepared(m_AmbientGroundColor);
    // Half the prepared sky colour, alpha included.
    values.GetVector(kShaderVecLightModelAmbient) = Vector4f(sky.x * 0.5f, sky.y * 0.5f, sky.z * 0.5f, sky.w * 0.5f);
}

// Chooses or builds the ambient probe in use. The stored probe is copied for custom mode and for
// skybox mode with a material; otherwise one is built from the colours, and m_AmbientProbe itself
// is never changed.
void RenderSettings::UpdateAmbientProbe()
{
    const bool hasSkybox = GetSkyboxMaterial() != nullptr;
    if (m_AmbientMode == kAmbientCustom || (m_AmbientMode == kAmbientSkybox && hasSkybox))
    {
        m_AmbientProbeInUse = m_AmbientProbe;
        return;
    }
    const ColorRGBAf sky = DecodedRGB(Scaled(m_AmbientSkyColor, m_AmbientIntensity));
    const ColorRGBAf equator = DecodedRGB(Scaled(m_AmbientEquatorColor, m_AmbientIntensity));
    const ColorRGBAf ground = DecodedRGB(Scaled(m_AmbientGroundColor, m_AmbientIntensity));
    ColorRGBAf base = equator;
    ColorRGBAf upper(0.0f, 0.0f, 0.0f, 0.0f);
    ColorRGBAf lower(0.0f, 0.0f, 0.0f, 0.0f);
    // Skybox mode gets here only without a skybox material and is then treated as flat. The upper
    // and lower parts stay zero, so the two directional lights add nothing.
    if (m_AmbientMode == kAmbientFlat || m_AmbientMode == kAmbientSkybox)
    {
        base = sky;
    }
    else
    {
        // The equator is the base and the other two colours are stored as differences from it.
        // Decoded values of 0.5, 0.3 and 0.1 for sky, equator and ground give an upper part of 0.2
        // and a lower part of -0.2, so light from below can be negative.
        upper = ColorRGBAf(sky.r - equator.r, sky.g - equator.g, sky.b - equator.b, sky.a - equator.a);
        lower = ColorRGBAf(ground.r - equator.r, ground.g - equator.g, ground.b - equator.b, ground.a - equator.a);
    }
    // The Add calls accumulate, so the previous probe has to be cleared first.
    m_AmbientProbeInUse.SetZero();
    m_AmbientProbeInUse.AddAmbient(base);
    m_AmbientProbeInUse.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), upper);
    m_AmbientProbeInUse.AddDirectionalLight(Vector3f(0.0f, -1.0f, 0.0f), lower);
}

Texture2D* RenderSettings::GetSpotCookie() const
{
    return m_SpotCookie;
}

// Scaled by intensity but not decoded, unlike the value SetupAmbient writes.
ColorRGBAf RenderSettings::GetAmbientSkyColor() const
{
    return Scaled(m_AmbientSkyColor, m_AmbientIntensity);
}

// Prefers the assigned light and otherwise falls back to the brightest directional light. An
// assigned ID that no longer resolves, or that names something other than a light, takes the
// fallback too.
LightComponent* RenderSettings::GetSun() const
{
    if (m_Sun.instanceID != 0)
    {
        Object* const object = Object::IDToPointer(m_Sun.instanceID);
        if (object != nullptr && object->IsDerivedFromClass(LightComponent::kClassID))
            return static_cast<LightComponent*>(object);
    }
    return FindBrightestDirectionalLight(0);
}

Deroz::Material* RenderSettings::GetSkyboxMaterial() const
{
    return m_SkyboxMaterial;
}

// Null when no manager is set or the object is of another class. Callers have to check the result,
// as the functions above do.
RenderSettings* GetRenderSettings()
{
    Object* const manager = GetManagerPointerFromContext(kRenderSettings);
    return manager != nullptr && manager->IsDerivedFromClass(RenderSettings::kClassID)
               ? static_cast<RenderSettings*>(manager)
               : nullptr;
}
