#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Lighting/NamedObjectReference.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class CommandBufferEventLists;
class LightComponent;
class Texture;

// Every enabled light of the running scenes whose game object is active, in
// the order they were enabled. Created by the render settings' class
// initialisation, emptied and deleted by its cleanup. Main thread.
class SceneLightList
{
public:
    using Lights = List<LightComponent>;
};
SceneLightList::Lights* GetSceneLightList();
// Calls visit(light) for every listed light, in list order; visit must not
// unlink lights.
template <class Visit>
void ForEachSceneLight(Visit&& visit);
void CreateSceneLightList();
void DestroySceneLightList();

// A light of the scene (class 108, "Light"). Its render record is refreshed
// from the fields and the transform whenever the lights are gathered, so
// the culling and the render loops read one current copy.
class LightComponent : public Behaviour
{
public:
    static constexpr int32_t kClassID = 108;

    explicit LightComponent(MemoryLabel label);
    ~LightComponent() override;

    int GetClassIDVirtual() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();
    static Object* Produce(MemoryLabel label, CreationMode mode);

    // The render record, current with the fields and the transform.
    SharedLightData& GetRenderData();
    const SharedLightData& GetRenderDataCached() const { return *m_RenderData; }
    void UpdateRenderData();

    // Halo and flare registrations, from the render settings' values.
    void UpdateHalo();
    void UpdateFlare();
    int32_t GetHaloHandle() const { return m_HaloHandle; }
    int32_t GetFlareHandle() const { return m_FlareHandle; }

    // The light's command buffers of events 0-3; made and freed with it.
    CommandBufferEventLists& GetCommandBuffers() const { return *m_CommandBuffers; }

    int32_t m_Type;
    ColorRGBAf m_Color;
    float m_Intensity;
    float m_Range;
    float m_SpotAngle;
    float m_CookieSize;
    int32_t m_Shadows;
    PPtr<Texture> m_Cookie;
    bool m_DrawHalo;
    FlareReference m_Flare;
    int32_t m_RenderMode;
    uint32_t m_CullingMask;
    int32_t m_BakeMode;
    bool m_IsBaked;
    // The weight of the light in real-time GI (run-time only); 0 keeps it out.
    float m_IndirectMultiplier = 1.0f;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    void RemoveEffects();

    ListNode<LightComponent> m_ListNode;
    SharedLightData* m_RenderData;
    CommandBufferEventLists* m_CommandBuffers;
    int32_t m_HaloHandle;
    int32_t m_FlareHandle;
};

// The lookup of a light's command buffers by instance ID, for the cameras.
void InstallLightCommandBufferLookup();
void RemoveLightCommandBufferLookup();

// 0 halos and flares, 1 halos only, 2 flares only; every listed light.
void RefreshLightEffects(int mode);
// Among the listed directional lights (flag 1: only those that are light
// candidates for every layer) the one the main-light rule picks; null if none.
LightComponent* FindBrightestDirectionalLight(int flag);

template <class Visit>
void ForEachSceneLight(Visit&& visit)
{
    SceneLightList::Lights* const lights = GetSceneLightList();
    if (lights == nullptr)
        return;
    for (ListNode<LightComponent>* node = lights->first(); node != nullptr && node != lights->end();
         node = node->GetNext())
        visit(*node->GetOwner());
}
