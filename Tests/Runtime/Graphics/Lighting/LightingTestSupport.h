/*
 * Gives tests a camera fixture with real render settings and a way to make lights. SetUp lets the
 * base fixture build its part, then creates and resets the settings and places them in the manager
 * context; TearDown takes them out of the context before the base is torn down. A derived fixture
 * that overrides these methods or RegisterTestClasses has to call them here first, since the
 * settings are created by class ID and need their class registered.
 */
#pragma once

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Graphics/Lighting/Light.h"
#include "Runtime/Graphics/Lighting/RenderSettings.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tests/Runtime/Graphics/Cameras/EffectCameraTestSupport.h"

// Registers both texture classes from one callback, which the fixture ties to Texture2D's class
// ID.
inline void RegisterLightingTestAssetClasses()
{
    Texture2D::RegisterClassInfo();
    Cubemap::RegisterClassInfo();
}

// The real camera over the recording device with the real render settings
// (in the context, reset) and the light class.
class LightingTest : public EffectCameraTest
{
protected:
    void SetUp() override
    {
        // Changed before the base SetUp and put back after the base TearDown, so the base fixture
        // meets one value throughout.
        gSceneTestsUseRenderSettingsStandIn = false;
        EffectCameraTest::SetUp();
        settings = static_cast<RenderSettings*>(
            Object::CreateByClassID(RenderSettings::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
        settings->Reset();
        SetManagerInContext(kRenderSettings, settings);
    }
    void TearDown() override
    {
        SetManagerInContext(kRenderSettings, nullptr);
        SetActiveColorSpaceQuery(nullptr);
        EffectCameraTest::TearDown();
        gSceneTestsUseRenderSettingsStandIn = true;
    }
    void RegisterTestClasses() override
    {
        EffectCameraTest::RegisterTestClasses();
        RegisterClassCallbacks(Texture2D::kClassID, &RegisterLightingTestAssetClasses, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(RenderSettings::kClassID, &RenderSettings::RegisterClassInfo,
                               &RenderSettings::InitializeClass, nullptr, &RenderSettings::CleanupClass);
        RegisterClassCallbacks(LightComponent::kClassID, &LightComponent::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    static void UseLinearColorSpace(const bool linear)
    {
        // The unary plus turns each lambda into a plain function pointer, giving both branches one
        // type.
        SetActiveColorSpaceQuery(linear ? +[]() { return 1; } : +[]() { return 0; });
    }

    // An active light of the type at the position, looking down +z.
    LightComponent& MakeLight(const char* name, const int32_t type, const Vector3f& position = Vector3f(0, 0, 0),
                              const float intensity = 1.0f, const ColorRGBAf& color = ColorRGBAf(1, 1, 1, 1))
    {
        // The object stays inactive until its fields and position are set, so activation already
        // meets the finished light.
        Deroz::GameObject* const gameObject = MakeGameObject(name, {LightComponent::kClassID}, false);
        LightComponent& light = ComponentOf<LightComponent>(*gameObject);
        light.m_Type = type;
        light.m_Intensity = intensity;
        light.m_Color = color;
        TransformOf(*gameObject).SetPosition(position);
        gameObject->Activate();
        return light;
    }

    RenderSettings* settings = nullptr;
};
