/*
 * Keeps a light's serialized fields, its shared render record, and its halo and flare
 * registrations in step. Enabling a light links its node into the global scene list and registers
 * its effects; disabling or destroying it undoes both. The record is a copy that UpdateRenderData
 * rebuilds from the fields and the transform, so code that changes a field sees the change in the
 * record only after that call. The scene list may be null before its creation and after its
 * destruction, and its users here test for that.
 */
#include "Runtime/Graphics/Lighting/Light.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Cameras/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Cameras/Halos/HaloManager.h"
#include "Runtime/Graphics/Cameras/LensFlares/Flare.h"
#include "Runtime/Graphics/Cameras/LensFlares/LensFlareManager.h"
#include "Runtime/Graphics/Lighting/LightCulling.h"
#include "Runtime/Graphics/Lighting/RenderSettings.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

const char* const kLightReferenceTypeName = "PPtr<Light>";
const char* const kFlareReferenceTypeName = "PPtr<Flare>";

namespace
{
// Null outside the span between CreateSceneLightList and DestroySceneLightList. It points to list
// nodes that live inside the lights, so it owns no light.
SceneLightList::Lights* g_SceneLights = nullptr;

constexpr float kDegreesToRadians = 0.017453292f;
// Directional flares ignore the layers of the transparent-FX and ignore-raycast kind.
constexpr uint32_t kFlareIgnoreLayers = 6;

// The halo and flare updates use this test to choose between registering and removing, so calling
// them on an inactive light takes its effects away.
bool IsLightActive(const LightComponent& light)
{
    const Deroz::GameObject* const gameObject = light.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy() && light.GetEnabled();
}

// An ID can be set and still lead to no Flare object; the light then counts as having no flare.
bool FlareResolves(const int32_t instanceID)
{
    PPtr<Flare> flare;
    flare.SetInstanceID(instanceID);
    return static_cast<Flare*>(flare) != nullptr;
}

// Layer 5 gives the mask 32. The & 31 keeps the shift below the width of the type, since a wider
// shift is undefined; a light without a game object counts as layer 0.
uint32_t LayerMaskOf(const LightComponent& light)
{
    const Deroz::GameObject* const gameObject = light.GetGameObjectPtr();
    return gameObject != nullptr ? 1u << (gameObject->GetLayer() & 31u) : 1u;
}

// The colour lights shade with: in linear space the colour is decoded before
// the intensity scales it.
ColorRGBAf ShadingColor(const ColorRGBAf& color, const float intensity)
{
    // Alpha is scaled but not decoded. The decoding is not linear, so scaling before it would give
    // a different colour.
    if (GetActiveColorSpace() == 1)
        return ColorRGBAf(GammaToLinearSpace(color.r) * intensity, GammaToLinearSpace(color.g) * intensity,
                          GammaToLinearSpace(color.b) * intensity, color.a * intensity);
    return ColorRGBAf(color.r * intensity, color.g * intensity, color.b * intensity, color.a * intensity);
}
} // namespace

namespace
{
// An ID may belong to a destroyed object or to another class, and both give null. The class test
// is what makes the static_cast valid.
CommandBufferEventLists* CommandBuffersOfLight(const int32_t instanceID)
{
    Object* const object = Object::IDToPointer(instanceID);
    if (object == nullptr || !object->IsDerivedFromClass(LightComponent::kClassID))
        return nullptr;
    return &static_cast<LightComponent*>(object)->GetCommandBuffers();
}
} // namespace

void InstallLightCommandBufferLookup()
{
    SetLightCommandBufferLookup(&CommandBuffersOfLight);
}

void RemoveLightCommandBufferLookup()
{
    // Only this lookup is taken out; one that other code has installed since stays in place.
    if (GetLightCommandBufferLookup() == &CommandBuffersOfLight)
        SetLightCommandBufferLookup(nullptr);
}

SceneLightList::Lights* GetSceneLightList()
{
    return g_SceneLights;
}

void CreateSceneLightList()
{
    // A second call keeps the existing list and the lights linked in it.
    if (g_SceneLights == nullptr)
        g_SceneLights = NewWithLabel<SceneLightList::Lights>(MemoryLabel::Renderer);
}

void DestroySceneLightList()
{
    if (g_SceneLights == nullptr)
        return;
    // The nodes belong to lights that may outlive the list, so the list is emptied before its
    // memory goes.
    g_SceneLights->clear();
    DeleteWithLabel(g_SceneLights, MemoryLabel::Renderer);
    g_SceneLights = nullptr;
}

// The two handles have different empty values, 0 for the halo and -1 for the flare, and the tests
// below rely on them. Reset then fills the serialized fields.
LightComponent::LightComponent(const MemoryLabel label)
    : Behaviour(label), m_ListNode(this), m_RenderData(NewWithLabel<SharedLightData>(MemoryLabel::VertexData)),
      m_CommandBuffers(CreateCommandBufferEventLists(kLightEventCount)), m_HaloHandle(0), m_FlareHandle(-1)
{
    Reset();
}

LightComponent::~LightComponent()
{
    // The handles are the only link to the registered effects, so those go first.
    RemoveEffects();
    m_ListNode.RemoveFromList();
    DestroyCommandBufferEventLists(m_CommandBuffers);
    // The light gives up its own reference instead of deleting the record, because each
    // ActiveLight made by the culling retains it and may still be in use.
    m_RenderData->Release();
}

Object* LightComponent::Produce(const MemoryLabel label, const CreationMode mode)
{
    return ProduceObject<LightComponent>(label, mode);
}

void LightComponent::RegisterClassInfo()
{
    // The base class has to be known before this class names it as its parent, and the test keeps
    // it from being registered twice.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "Light", sizeof(LightComponent), &LightComponent::Produce,
                          false);
}

// Changes the fields only. The render record keeps its old values until the next UpdateRenderData,
// and the effect handles stay, so that existing registrations can still be removed.
void LightComponent::Reset()
{
    Behaviour::Reset();
    m_Type = kLightPoint;
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_Shadows = 0;
    m_Cookie = PPtr<Texture>();
    m_DrawHalo = false;
    m_Flare = FlareReference();
    m_RenderMode = 0;
    m_CullingMask = 0xFFFFFFFFu;
    m_BakeMode = 0;
    m_IsBaked = false;
}

void LightComponent::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_Range = std::max(m_Range, 0.0f);
    // The half angle stays between 0.5 and 89.5 degrees, where the tangent in UpdateRenderData is
    // positive and finite. A stored angle of 200 becomes 179.
    m_SpotAngle = std::clamp(m_SpotAngle, 1.0f, 179.0f);
    m_Intensity = std::max(m_Intensity, 0.0f);
}

template <class TransferFunction>
void LightComponent::Transfer(TransferFunction& transfer)
{
    // The order of the calls is the order of the data in the stream, so a field cannot be moved
    // without changing the format.
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range");
    transfer.Transfer(m_SpotAngle, "m_SpotAngle");
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo");
    // The bool leaves the stream off its alignment, and the padding has to be passed before the
    // flare reference.
    transfer.Align();
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    // The stored name differs from the member's name; existing data is matched by the stored one.
    transfer.Transfer(m_BakeMode, "m_Lightmapping");
    transfer.Transfer(m_IsBaked, "m_IsBaked");
    transfer.Align();
}

IMPLEMENT_OBJECT_TRANSFERS(LightComponent, "Light", 1)

void LightComponent::AddToManager()
{
    // Unlinking first means that a repeated call moves the light to the end of the list instead of
    // linking one node twice.
    m_ListNode.RemoveFromList();
    if (SceneLightList::Lights* const lights = GetSceneLightList())
        lights->push_back(m_ListNode);
    UpdateHalo();
    UpdateFlare();
}

void LightComponent::RemoveFromManager()
{
    m_ListNode.RemoveFromList();
    RemoveEffects();
}

// Each call hands out the same record, so a reference kept from an earlier call sees the refreshed
// values too.
SharedLightData& LightComponent::GetRenderData()
{
    UpdateRenderData();
    return *m_RenderData;
}

void LightComponent::UpdateRenderData()
{
    SharedLightData& data = *m_RenderData;
    data.type = m_Type;
    data.color = m_Color;
    data.cullingMask = m_CullingMask;
    data.intensity = m_Intensity;
    data.range = m_Range;
    data.spotAngle = m_SpotAngle;
    data.cookieSize = m_CookieSize;
    const float halfAngle = m_SpotAngle * 0.5f * kDegreesToRadians;
    const float tangent = std::tan(halfAngle);
    // At a spot angle of 90 degrees the tangent of 45 is 1 and so is the cotangent; at 60 degrees
    // it is about 1.732. The culling divides the range by this value to size the cone's far end,
    // and 0 there means no width.
    data.cotanHalfSpotAngle = tangent != 0.0f ? 1.0f / tangent : 0.0f;
    data.spotRangeScale = 1.0f;
    data.shadowType = m_Shadows;
    data.renderMode = m_RenderMode;
    data.bakeMode = m_BakeMode;
    data.hasCookie = m_Cookie.IsNull() ? 0 : 1;
    data.drawHalo = m_DrawHalo ? 1 : 0;
    data.isBaked = m_IsBaked ? 1 : 0;
    data.flareID = m_Flare.instanceID;
    data.cookieID = m_Cookie.GetInstanceID();
    data.instanceID = GetInstanceID();

    const Deroz::GameObject* const gameObject = GetGameObjectPtr();
    const Transform* const transform =
        gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    // The matrix leaves out scale, so the size of the light comes from its range and angle alone.
    // A light without a transform sits at the origin.
    if (transform != nullptr)
        data.localToWorld = transform->GetLocalToWorldMatrixNoScale();
    else
        data.localToWorld.SetIdentity();
    // Needs the matrix set just above; one that cannot be inverted gives the identity instead of
    // stale or partial numbers.
    if (!InvertMatrix4x4_General3D(data.localToWorld.m_Data, data.worldToLocal.m_Data))
        data.worldToLocal.SetIdentity();
    data.worldPosition = data.localToWorld.GetPosition();

    // Read from the record, so the matrix must already be the new one.
    const Vector3f forward = data.GetForward();
    const bool directional = m_Type == kLightDirectional;
    const ColorRGBAf shading = ShadingColor(m_Color, m_Intensity);
    const float rangeSquared = m_Range * m_Range;
    // The fourth component tells the two meanings apart: 0 marks a direction, 1 a position.
    data.vertexLightParams[kVertexLightPosition] =
        directional ? Vector4f(forward.x, forward.y, forward.z, 0.0f)
                    : Vector4f(data.worldPosition.x, data.worldPosition.y, data.worldPosition.z, 1.0f);
    data.vertexLightParams[kVertexLightSpotDirection] = Vector4f(forward.x, forward.y, forward.z, 0.0f);
    data.vertexLightParams[kVertexLightColor] = Vector4f(shading.r, shading.g, shading.b, shading.a);
    // Range, 25 / range squared, spot angle and a directional flag. A range of 10 gives 25 / 100 =
    // 0.25, and a range of 0 gives 0 instead of a division by zero. An angle of -1 marks a light
    // that is not a spot.
    data.vertexLightParams[kVertexLightAttenuation] =
        Vector4f(m_Range, rangeSquared > 0.0f ? 25.0f / rangeSquared : 0.0f, m_Type == kLightSpot ? m_SpotAngle : -1.0f,
                 directional ? 1.0f : 0.0f);
    data.shColor = shading;
}

// Adds, updates or deletes the halo, whichever brings the registration in line with the light's
// present state, so it can be called after any change.
void LightComponent::UpdateHalo()
{
    HaloManager* const halos = GetHaloManager();
    if (m_DrawHalo && IsLightActive(*this) && halos != nullptr)
    {
        if (m_HaloHandle == 0)
            m_HaloHandle = halos->AddHalo();
        // AddHalo can come back without a handle; the next update then tries again.
        if (m_HaloHandle == 0)
            return;
        const RenderSettings* const settings = GetRenderSettings();
        const float strength = settings != nullptr ? settings->m_HaloStrength : 0.5f;
        const float g = LinearToGammaSpace(strength);
        // The colour uses the strength after gamma conversion, but the size uses it as it is:
        // strength 0.5 and range 10 give a size of 5.
        const float scale = m_Intensity * g;
        const ColorRGBAf color(m_Color.r * scale, m_Color.g * scale, m_Color.b * scale, m_Color.a * scale);
        // The position passed on comes from the record, which may be older than the transform.
        UpdateRenderData();
        halos->UpdateHalo(m_HaloHandle, m_RenderData->worldPosition, ColorRGBA32(color), LayerMaskOf(*this),
                          strength * m_Range);
        return;
    }
    if (m_HaloHandle != 0)
    {
        // Without a manager there is nothing to delete from, but the handle is still cleared so
        // that it cannot be used later.
        if (halos != nullptr)
            halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
}

void LightComponent::UpdateFlare()
{
    // A flare that no longer resolves and a light that is not active both fall through to the
    // removal below.
    if (FlareResolves(m_Flare.instanceID) && IsLightActive(*this))
    {
        LensFlareManager& flares = GetLensFlareManager();
        if (m_FlareHandle == -1)
            m_FlareHandle = flares.AddFlare();
        const RenderSettings* const settings = GetRenderSettings();
        const float brightness = settings != nullptr ? settings->m_FlareStrength : 1.0f;
        const float fadeSpeed = settings != nullptr ? settings->m_FlareFadeSpeed : 3.0f;
        UpdateRenderData();
        const bool directional = m_Type == kLightDirectional;
        // A directional light has no useful position, so the manager gets its direction in that
        // place, with the flag telling which it is.
        const Vector3f position = directional ? m_RenderData->GetForward() : m_RenderData->worldPosition;
        // The colour is scaled as stored, without the linear-space decoding that ShadingColor
        // does.
        const ColorRGBAf color(m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity,
                               m_Color.a * m_Intensity);
        flares.UpdateFlare(m_FlareHandle, m_Flare.instanceID, position, directional, color, LayerMaskOf(*this),
                           kFlareIgnoreLayers, brightness, fadeSpeed);
        return;
    }
    if (m_FlareHandle != -1)
    {
        GetLensFlareManager().DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

// Removes without looking at the light's state, since UpdateHalo and UpdateFlare would keep the
// effects of a light that still counts as active. The cleared handles make a second call do
// nothing.
void LightComponent::RemoveEffects()
{
    if (m_HaloHandle != 0)
    {
        if (HaloManager* const halos = GetHaloManager())
            halos->DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        GetLensFlareManager().DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

void RefreshLightEffects(const int mode)
{
    ForEachSceneLight(
        [mode](LightComponent& light)
        {
            // A mode other than 0, 1 or 2 changes nothing.
            if (mode == 0 || mode == 1)
                light.UpdateHalo();
            if (mode == 0 || mode == 2)
                light.UpdateFlare();
        });
}

LightComponent* FindBrightestDirectionalLight(const int flag)
{
    // The two arrays grow together, so the index found among the records also picks the light.
    dynamic_array<LightComponent*> candidates(MemoryLabel::TempAlloc);
    dynamic_array<const SharedLightData*> records(MemoryLabel::TempAlloc);
    ForEachSceneLight(
        [&](LightComponent& light)
        {
            const SharedLightData& data = light.GetRenderData();
            if (data.type != kLightDirectional || (flag == 1 && !IsLightCandidate(data, 0xFFFFFFFFu)))
                return;
            candidates.push_back(&light);
            // The pointer stays valid while more lights are visited, because the record is a
            // separate allocation held by its light.
            records.push_back(&data);
        });
    // The result is -1 when no light was collected or when each one has render mode 2.
    const int best = FindMainLightIndex(records.data(), int(records.size()));
    return best >= 0 ? candidates[size_t(best)] : nullptr;
}
