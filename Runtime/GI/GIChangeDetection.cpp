/*
 * Condenses lights, materials and environment settings into 128-bit hashes, so that a difference
 * between two hashes shows that an input of the GI changed, and also gathers scene lights and
 * looks up objects by instance ID. Each hash is a chain in which one step's result seeds the next,
 * so the order and byte width of the steps are part of the value. The material hash seeds the
 * skybox hash and that one seeds the environment hash, so a skybox material edit reaches both.
 * Nothing is cached: every call reads the live settings and objects. A zero hash stands for a null
 * material, missing settings or ambient light that is off.
 */
#include "Runtime/GI/GIChangeDetection.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Lighting/Light.h"
#include "Runtime/Graphics/Lighting/RenderSettings.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
constexpr uint32_t kEnvironmentSalt = 0x0C02C18Au;
constexpr int32_t kMeshRendererClassID = 23;
constexpr int32_t kTerrainClassID = 218;
constexpr int32_t kLightClassID = 108;
constexpr uint32_t kRealtimeEmissive = 2;
constexpr uint32_t kBakedEmissive = 4;
constexpr uint32_t kEmissionIsBlack = 16;

// A hash chain: each step hashes bytes from the seeds the last one gave.
struct HashChain
{
    // Both words are the seeds going into a step and the result coming out of it, so swapping two
    // steps changes the hash. Initialising them with an earlier hash continues from that hash.
    uint64_t first = 0;
    uint64_t second = 0;

    HashChain& Add(const void* bytes, const size_t size)
    {
        SpookyHash::Hash128(bytes, size, &first, &second);
        return *this;
    }
    // Hashes the object's raw bytes. A type with padding or pointers would make equal values hash
    // differently, and changing an argument from int32_t to int64_t changes the result.
    template <class Value>
    HashChain& Add(const Value& value)
    {
        return Add(&value, sizeof(Value));
    }
    Hash128 Result() const { return Hash128(first, second); }
};

int32_t LinearFlag()
{
    return GetActiveColorSpace() == 1 ? 1 : 0;
}

// Without settings the intensity counts as 1. Alpha is scaled too.
ColorRGBAf Scaled(const ColorRGBAf& color)
{
    const RenderSettings* const settings = GetRenderSettings();
    const float intensity = settings != nullptr ? settings->m_AmbientIntensity : 1.0f;
    return ColorRGBAf(color.r * intensity, color.g * intensity, color.b * intensity, color.a * intensity);
}

ColorRGBAf Linear(const ColorRGBAf& color)
{
    // The intensity goes in before the gamma conversion. The curve is not linear, so converting
    // first would give another colour. Alpha is scaled but not converted.
    const ColorRGBAf scaled = Scaled(color);
    return ColorRGBAf(GammaToLinearSpace(scaled.r), GammaToLinearSpace(scaled.g), GammaToLinearSpace(scaled.b),
                      scaled.a);
}

ColorRGBAf SettingsColor(ColorRGBAf RenderSettings::*const member)
{
    const RenderSettings* const settings = GetRenderSettings();
    return settings != nullptr ? settings->*member : ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
}

// A float of a transform, quantised so that changes below 0.001 vanish.
int32_t Quantised(const float value)
{
    // The cast drops the fraction: 0.5 becomes 500.5 and then 500, 0.5004 becomes 500.9 and also
    // 500, while 0.5006 becomes 501.1 and then 501.
    return static_cast<int32_t>(value * 1000.0f + 0.5f);
}
} // namespace

ColorRGBAf GetAmbientSkyColorLinear()
{
    return Linear(SettingsColor(&RenderSettings::m_AmbientSkyColor));
}
ColorRGBAf GetAmbientEquatorColorLinear()
{
    return Linear(SettingsColor(&RenderSettings::m_AmbientEquatorColor));
}
ColorRGBAf GetAmbientGroundColorLinear()
{
    return Linear(SettingsColor(&RenderSettings::m_AmbientGroundColor));
}
// The scaled variants apply the ambient intensity only and leave the colour on its stored curve.
ColorRGBAf GetAmbientSkyColorScaled()
{
    return Scaled(SettingsColor(&RenderSettings::m_AmbientSkyColor));
}
ColorRGBAf GetAmbientEquatorColorScaled()
{
    return Scaled(SettingsColor(&RenderSettings::m_AmbientEquatorColor));
}
ColorRGBAf GetAmbientGroundColorScaled()
{
    return Scaled(SettingsColor(&RenderSettings::m_AmbientGroundColor));
}

Hash128 ComputeSkyboxHash()
{
    const RenderSettings* const settings = GetRenderSettings();
    if (settings == nullptr)
        return Hash128();
    // This direction stands in when there is no sun, or when the sun has no game object or
    // transform, so the hash stays defined.
    Vector3f direction(0.0f, 0.0f, -1.0f);
    if (LightComponent* const sun = settings->GetSun())
    {
        const Deroz::GameObject* const gameObject = sun->GetGameObjectPtr();
        const Transform* const transform =
            gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
        if (transform != nullptr)
            direction = transform->TransformDirection(direction);
    }
    const Hash128 material = ComputeMaterialHash(settings->GetSkyboxMaterial());
    const int32_t quantised[3] = {Quantised(direction.x), Quantised(direction.y), Quantised(direction.z)};
    const Hash128 sunHash = HashChain().Add(quantised).Result();
    // The material hash seeds the chain. A null skybox material gives zero seeds, and the sun
    // direction, colour space and intensity still count.
    HashChain chain{material.hashData.u64[0], material.hashData.u64[1]};
    return chain.Add(sunHash).Add(LinearFlag()).Add(settings->m_AmbientIntensity).Result();
}

Hash128 ComputeEnvironmentHash()
{
    const RenderSettings* const settings = GetRenderSettings();
    // Written as a negated comparison so that a NaN intensity also ends here, along with zero and
    // negative ones.
    if (settings == nullptr || !(settings->m_AmbientIntensity > 0.0f))
        return Hash128();
    // Mode 0 without a skybox material falls through to the single sky colour below.
    if (settings->m_AmbientMode == 0 && settings->GetSkyboxMaterial() != nullptr)
    {
        const Hash128 skybox = ComputeSkyboxHash();
        // The salt keeps this value apart from the plain skybox hash of the same settings.
        return HashChain{skybox.hashData.u64[0], skybox.hashData.u64[1]}.Add(kEnvironmentSalt).Result();
    }
    HashChain chain;
    if (settings->m_AmbientMode == 1)
    {
        chain.Add(GetAmbientSkyColorLinear())
            .Add(GetAmbientEquatorColorLinear())
            .Add(GetAmbientGroundColorLinear())
            .Add(LinearFlag());
    }
    else
    {
        const ColorRGBAf sky = GetAmbientSkyColorLinear();
        // A black sky adds neither colour nor colour space, so with black the hash depends on the
        // intensity and the salt alone. Alpha is not looked at.
        if (sky.r != 0.0f || sky.g != 0.0f || sky.b != 0.0f)
            chain.Add(sky).Add(LinearFlag());
    }
    return chain.Add(settings->m_AmbientIntensity).Add(kEnvironmentSalt).Result();
}

Hash128 ComputeMaterialHash(const Deroz::Material* const material)
{
    if (material == nullptr)
        return Hash128();
    const DerozPropertySheet& properties = material->GetSavedProperties();
    dynamic_array<Hash128> entries(MemoryLabel::TempAlloc);
    const auto nameChain = [](const int32_t nameIndex)
    {
        FastPropertyName name;
        name.index = nameIndex;
        const char* const text = name.GetName();
        // Hashes the property's text rather than its index, so the result does not depend on which
        // number the name was given.
        return HashChain().Add(text, std::strlen(text));
    };
    for (const auto& [name, texEnv] : properties.GetTexEnvsMap())
    {
        // The texture counts by its instance ID: assigning another texture changes the hash,
        // changing the pixels of the same one does not.
        const int64_t texture = texEnv.texture.GetInstanceID();
        entries.push_back(nameChain(name).Add(texture).Add(texEnv.scale).Result());
    }
    for (const auto& [name, value] : properties.GetFloatsMap())
        entries.push_back(nameChain(name).Add(value).Result());
    for (const auto& [name, color] : properties.GetColorsMap())
        entries.push_back(nameChain(name).Add(color).Result());
    // Sorting the entry hashes makes the result independent of the order in which the maps are
    // walked. Both words are compared, so only identical entries tie.
    std::sort(entries.begin(), entries.end(),
              [](const Hash128& a, const Hash128& b)
              {
                  if (a.hashData.u64[0] != b.hashData.u64[0])
                      return a.hashData.u64[0] < b.hashData.u64[0];
                  return a.hashData.u64[1] < b.hashData.u64[1];
              });
    HashChain chain;
    chain.Add(entries.data(), entries.size() * sizeof(Hash128));
    const EngineString& keywords = material->GetShaderKeywords();
    return chain.Add(material->GetLightmapFlags()).Add(keywords.c_str(), keywords.size()).Result();
}

Hash128 ComputeLightHash(LightComponent& light)
{
    const SharedLightData& data = light.GetRenderData();
    Matrix4x4f matrix = data.localToWorld;
    if (data.type == kLightDirectional)
    {
        // Clears the translation, so moving a directional light without turning it leaves its hash
        // unchanged.
        matrix.Get(0, 3) = 0.0f;
        matrix.Get(1, 3) = 0.0f;
        matrix.Get(2, 3) = 0.0f;
        matrix.Get(3, 3) = 1.0f;
    }
    int32_t quantised[16];
    for (int i = 0; i < 16; ++i)
        quantised[i] = Quantised(matrix[i]);
    const Hash128 placement = HashChain().Add(quantised).Result();
    const uint8_t zeros[16] = {};
    return HashChain()
        .Add(data.type)
        .Add(placement)
        .Add(data.range)
        .Add(data.spotAngle)
        .Add(data.color)
        .Add(data.intensity)
        .Add(light.m_BakeMode)
        .Add(data.shadowType)
        .Add(zeros, 4)
        .Add(zeros, 4)
        .Add(zeros, 8)
        .Result();
}

bool MaterialIsRealtimeEmissive(const Deroz::Material& material)
{
    const uint32_t flags = material.GetLightmapFlags();
    // The black flag overrides the emissive one: flags 2 pass, 18 (2 + 16) do not. Flags 6 pass
    // both this test and the baked one.
    return (flags & kRealtimeEmissive) != 0 && (flags & kEmissionIsBlack) == 0;
}

bool MaterialIsBakedEmissive(const Deroz::Material& material)
{
    const uint32_t flags = material.GetLightmapFlags();
    return (flags & kBakedEmissive) != 0 && (flags & kEmissionIsBlack) == 0;
}

// Appends to the list without clearing it and returns how many lights this call added, not the
// list's size. The pointers are borrowed from the scene.
int32_t CollectGILights(const int32_t lightmappingMask, const bool includeAll, dynamic_array<LightComponent*>& lights)
{
    int32_t count = 0;
    ForEachSceneLight(
        [&](LightComponent& light)
        {
            const Deroz::GameObject* const gameObject = light.GetGameObjectPtr();
            // These tests hold even with includeAll, which lifts the mask test only.
            if (light.IsPersistent() || !light.GetEnabled() || gameObject == nullptr ||
                !gameObject->IsActiveInHierarchy())
                return;
            // An area light counts as mode 2 whatever its bake mode says.
            const int32_t lightmapping = light.m_Type == kLightArea ? 2 : light.m_BakeMode;
            // Every bit of the mode must lie in the mask: with mask 4, mode 4 passes and mode 1 is
            // skipped, while mode 0 passes any mask.
            if (!includeAll && (lightmapping & ~lightmappingMask) != 0)
                return;
            lights.push_back(&light);
            ++count;
        });
    return count;
}

Object* FindObjectByInstanceID(const int32_t instanceID)
{
    return Object::IDToPointer(instanceID);
}

namespace
{
// Demands the exact class ID, so an object whose ID is that of a derived class gives null, just as
// an unknown instance ID does. Callers may therefore rely on the class of a non-null result.
Object* FindOfClass(const int32_t instanceID, const int32_t classID)
{
    Object* const object = FindObjectByInstanceID(instanceID);
    return object != nullptr && object->GetClassID() == classID ? object : nullptr;
}
} // namespace

Object* FindMeshRenderer(const int32_t instanceID)
{
    return FindOfClass(instanceID, kMeshRendererClassID);
}
Object* FindTerrain(const int32_t instanceID)
{
    return FindOfClass(instanceID, kTerrainClassID);
}
Object* FindLight(const int32_t instanceID)
{
    return FindOfClass(instanceID, kLightClassID);
}
