#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Graphics/Lighting/NamedObjectReference.h"
#include "Runtime/Objects/Managers/LevelGameManager.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class Cubemap;
class GfxDevice;
class LightComponent;
class Texture2D;
namespace Deroz
{
class Material;
}

// Ambient lighting sources.
enum AmbientMode : int32_t
{
    kAmbientSkybox = 0,
    kAmbientTrilight = 1,
    kAmbientFlat = 3,
    kAmbientCustom = 4,
};

enum FogMode : int32_t
{
    kFogDisabled = 0,
    kFogLinear = 1,
    kFogExp = 2,
    kFogExp2 = 3,
};

// The per-scene render settings (class 104, manager slot 24): fog, ambient
// lighting, skybox, halos and flares, the spot cookie, the default reflection
// and the sun. Applying them writes the device's built-in fog and ambient
// values, the global fog keywords and the global light textures.
class RenderSettings : public LevelGameManager
{
public:
    static constexpr int32_t kClassID = 104;
    static constexpr int kVersion = 6;

    explicit RenderSettings(MemoryLabel label);
    ~RenderSettings() override;

    int GetClassIDVirtual() const override { return kClassID; }
    void PostLoadSetup(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();
    // Old field names, the scene light list, the reflection-probe manager,
    // the active-scene callback and
    // the cameras' skybox seam. The built-in textures come with the render
    // target services.
    static void InitializeClass();
    static void CleanupClass();

    // Everything below, in order: light textures, spot cookie, ambient probe,
    // fog, halo texture, halos and flares, default reflection.
    void ApplyRenderSettings();
    void ApplyFog() const;
    void SetFogEnabled(bool enabled);
    // 1 - exp(-(density distance)^2) with fog on, whatever the mode; else 0.
    float GetFogStrength(float distance) const;
    // Writes deroz_AmbientSky/Equator/Ground and glstate_lightmodel_ambient.
    void SetupAmbient(GfxDevice& device) const;
    void UpdateAmbientProbe();

    Texture2D* GetSpotCookie() const;
    ColorRGBAf GetAmbientSkyColor() const;
    // The set sun, else the brightest directional light, else null.
    LightComponent* GetSun() const;
    Deroz::Material* GetSkyboxMaterial() const;
    const SphericalHarmonicsL2& GetAmbientProbeInUse() const { return m_AmbientProbeInUse; }

    ColorRGBAf m_AmbientSkyColor;
    ColorRGBAf m_AmbientEquatorColor;
    ColorRGBAf m_AmbientGroundColor;
    SphericalHarmonicsL2 m_AmbientProbe;
    float m_AmbientIntensity;
    int32_t m_AmbientMode;
    float m_HaloStrength;
    float m_FlareStrength;
    float m_FlareFadeSpeed;
    bool m_Fog;
    int32_t m_FogMode;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    float m_FogDensity;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Deroz::Material> m_SkyboxMaterial;
    float m_ReflectionIntensity;
    int32_t m_DefaultReflectionMode;
    int32_t m_DefaultReflectionResolution;
    int32_t m_ReflectionBounces;
    PPtr<Cubemap> m_CustomReflection;
    PPtr<Cubemap> m_GeneratedSkyboxReflection;
    LightReference m_Sun;

private:
    template <class TransferFunction>
    void UpgradeOldVersions(TransferFunction& transfer);

    SphericalHarmonicsL2 m_AmbientProbeInUse;
};

// The context's render settings; null while no scene holds them.
RenderSettings* GetRenderSettings();
