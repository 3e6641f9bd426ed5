/*
 * Follows lights from the scene's light list through gathering and camera culling, and through the
 * halos they draw. Tests make lights with the shared fixture, change their state, run one stage
 * and inspect the list, record or log it leaves. The halo manager lives exactly as long as one
 * test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Runtime/Graphics/Cameras/CameraSceneCull.h"
#include "Runtime/Graphics/Cameras/Halos/HaloManager.h"
#include "Runtime/Graphics/Lighting/LightCulling.h"
#include "Runtime/Graphics/Lighting/SceneLightCulling.h"
#include "Tests/Runtime/Graphics/Lighting/LightingTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class SceneLightTest : public LightingTest
{
protected:
    // The halo manager is set up on top of the base fixture and taken down before it, in reverse
    // order.
    void SetUp() override
    {
        LightingTest::SetUp();
        CreateHaloManager();
    }
    void TearDown() override
    {
        DestroyHaloManager();
        LightingTest::TearDown();
    }
};
} // namespace

TEST_F(SceneLightTest, LightsAreListedWhileEnabledAndActive)
{
    LightComponent& first = MakeLight("first", kLightPoint);
    LightComponent& second = MakeLight("second", kLightSpot);
    EXPECT_EQ(GetSceneLightList()->size(), 2u);
    second.SetEnabled(false);
    EXPECT_EQ(GetSceneLightList()->size(), 1u);
    // The component itself stays enabled here; an inactive owner alone is enough to take it off
    // the list.
    first.GetGameObject().SetActive(false);
    EXPECT_TRUE(GetSceneLightList()->empty());
    second.SetEnabled(true);
    ASSERT_EQ(GetSceneLightList()->size(), 1u);
    EXPECT_EQ(GetSceneLightList()->first()->GetOwner(), &second);
}

TEST_F(SceneLightTest, GatheringSkipsBakingLightsSilentlyAndReportsUnknownTypes)
{
    MakeLight("point", kLightPoint);
    MakeLight("area", kLightArea);
    MakeLight("odd", 5);
    MakeLight("sun", kLightDirectional);
    CullingParameters parameters = {};
    parameters.cullingMask = 0xFFFFFFFFu;
    GatheredLights lights;
    // The capture has to exist before the gathering starts. Of the four lights two are kept, the
    // area light is dropped without a word and type 5 leaves the single log entry.
    LogCapture capture;
    GatherLights(parameters, lights);
    EXPECT_EQ(lights.directional.size(), 1u);
    EXPECT_EQ(lights.local.size(), 1u);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_NE(capture.Text().find("Unsupported light type"), std::string::npos);
}

TEST_F(SceneLightTest, HalosTakeTheGammaEncodedStrengthAndGoWithTheLight)
{
    LightComponent& light = MakeLight("halo", kLightPoint, Vector3f(1, 2, 3));
    light.m_DrawHalo = true;
    light.m_Range = 4.0f;
    settings->m_HaloStrength = 0.5f;
    // The halo record appears only with this refresh; a handle of 0 means there is none. Disabling
    // the light further down removes the record at once, with no second refresh.
    RefreshLightEffects(0);
    ASSERT_NE(light.GetHaloHandle(), 0);
    const HaloRecord& halo = GetHaloManager()->GetHalos()[0];
    // 0.5 encoded is 0.7354.
    EXPECT_NEAR(halo.color.r, 0.7354f * 255.0f, 1.0f);
    EXPECT_EQ(halo.size, 2.0f);
    EXPECT_EQ(halo.position.z, 3.0f);
    EXPECT_EQ(halo.layerMask, 1u);

    light.SetEnabled(false);
    EXPECT_EQ(light.GetHaloHandle(), 0);
    EXPECT_TRUE(GetHaloManager()->GetHalos().empty());
}

TEST_F(SceneLightTest, TheCameraCullListsTheLightsInFront)
{
    Camera& camera = MakeCamera("camera");
    MakeLight("ahead", kLightPoint, Vector3f(0, 0, 10));
    MakeLight("behind", kLightPoint, Vector3f(0, 0, -50));
    MakeLight("sun", kLightDirectional);
    CullResults results;
    FillCameraCullingParameters(camera, results.parameters);
    CullLights(results);
    ASSERT_EQ(results.activeLights.size(), 2u);
    EXPECT_EQ(results.lightCounts.counts[kActiveLightGroupDirectional], 1u);
    EXPECT_EQ(results.lightCounts.counts[kActiveLightGroupPoint], 1u);
    EXPECT_EQ(results.lightCounts.hasMainLight, 1);
    // Directional lights come first in the list, so index 1 is the point light ahead.
    EXPECT_EQ(results.activeLights[1].lightData->worldPosition.z, 10.0f);
    // A second cull of the same record replaces its lights.
    CullLights(results);
    EXPECT_EQ(results.activeLights.size(), 2u);
}
