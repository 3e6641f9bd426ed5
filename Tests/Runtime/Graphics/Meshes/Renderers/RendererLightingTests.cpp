/*
 * Checks which shader keywords and textures a renderer's lightmap indices select, and when a
 * renderer takes its lighting from light probes. The fixture puts a real LightmapSettings object
 * into the manager context, and the results are read back from a keyword set and from the
 * recording device's built-in texture slots. The lightmap tests fill those slots with a marker
 * first, which tells a slot that was left alone from one bound to texture 0.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Lighting/LightProbes.h"
#include "Runtime/Graphics/Meshes/Renderers/LightmapSettings.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererLighting.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Graphics/Lighting/LightProbeTestSupport.h"
#include "Tests/Runtime/Graphics/Meshes/Renderers/RendererTestSupport.h"

namespace
{
// Keyword numbers written out by hand. They have to agree with the numbering the runtime uses, or
// the tests would look at the wrong keywords.
enum
{
    kLightmapOff = 13,
    kLightmapOn = 14,
    kDirLightmapOff = 15,
    kDirLightmapCombined = 16,
    kDirLightmapSeparate = 17,
    kDynamicLightmapOff = 18,
    kDynamicLightmapOn = 19,
};

// The lightmap settings in the context over the recording device.
class RendererLightingTest : public RendererMaterialTest
{
protected:
    void SetUp() override
    {
        gSceneTestsUseLightmapSettingsStandIn = false;
        RendererMaterialTest::SetUp();
        BuiltinShaderParamNames::Init();
        settings = Create<LightmapSettings>(LightmapSettings::kClassID);
        settings->Reset();
        SetManagerInContext(kLightmapSettings, settings);
    }
    void TearDown() override
    {
        // The context lets go of the settings object before the base teardown runs.
        SetManagerInContext(kLightmapSettings, nullptr);
        RendererMaterialTest::TearDown();
        gSceneTestsUseLightmapSettingsStandIn = true;
    }
    void RegisterTestClasses() override
    {
        RendererMaterialTest::RegisterTestClasses();
        RegisterClassCallbacks(LightmapSettings::kClassID, &LightmapSettings::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
        RegisterClassCallbacks(LightProbes::kClassID, &LightProbes::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    TextureID Slot(const char* const name) const
    {
        int index = -1;
        EXPECT_TRUE(BuiltinShaderParamNames::FindTexture(name, index)) << name;
        return device.GetBuiltinParamValues().textures[index].textureID;
    }
    void FillSlots(const TextureID value)
    {
        for (BuiltinTextureEntry& entry : device.GetBuiltinParamValues().textures)
            entry.textureID = value;
    }

    LightmapSettings* settings = nullptr;
    ShaderKeywordSet keywords;
};
} // namespace

TEST_F(RendererLightingTest, NoLightmapsSwitchEverythingOffAndBindNothing)
{
    FillSlots(99);
    // Both "on" keywords start enabled, so the test shows that they are switched off and not
    // merely left unset.
    keywords.Enable(kLightmapOn);
    keywords.Enable(kDynamicLightmapOn);
    // The number packs two indices: the baked lightmap in the low 16 bits and the real-time one in
    // the high 16. Here they are 0xFFFE and 0xFFFF, and neither selects a lightmap.
    SetupRendererLightmaps(*settings, 0xFFFFFFFEu, keywords, device);
    EXPECT_TRUE(keywords.IsEnabled(kLightmapOff));
    EXPECT_FALSE(keywords.IsEnabled(kLightmapOn));
    EXPECT_TRUE(keywords.IsEnabled(kDirLightmapOff));
    EXPECT_TRUE(keywords.IsEnabled(kDynamicLightmapOff));
    EXPECT_FALSE(keywords.IsEnabled(kDynamicLightmapOn));
    EXPECT_EQ(Slot("deroz_Lightmap"), 99);
    EXPECT_EQ(Slot("deroz_DynamicLightmap"), 99);
}

TEST_F(RendererLightingTest, AnIndexPastTheLightmapsBindsTextureZero)
{
    FillSlots(99);
    settings->SetLightmapsMode(2);
    // The low half is 5 while the settings hold no lightmaps. The keyword still goes on, and
    // binding texture 0 keeps a lightmap of an earlier renderer from being sampled.
    SetupRendererLightmaps(*settings, 0xFFFF0005u, keywords, device);
    EXPECT_TRUE(keywords.IsEnabled(kLightmapOn));
    EXPECT_FALSE(keywords.IsEnabled(kLightmapOff));
    EXPECT_TRUE(keywords.IsEnabled(kDirLightmapSeparate));
    EXPECT_EQ(Slot("deroz_Lightmap"), 0);
    EXPECT_EQ(Slot("deroz_LightmapInd"), 0);
    // The run-time mode 2 turns the directional lightmaps off.
    settings->SetRuntimeLightmapMode(2);
    SetupRendererLightmaps(*settings, 0xFFFF0005u, keywords, device);
    EXPECT_TRUE(keywords.IsEnabled(kDirLightmapOff));
    EXPECT_FALSE(keywords.IsEnabled(kDirLightmapSeparate));
}

TEST_F(RendererLightingTest, CombinedDirectionalModeBindsNoDynamicNormalMap)
{
    FillSlots(99);
    const RealtimeLightmapTextures textures{21, 22, 23};
    settings->SetRealtimeLightmapTextures(&textures, 1);
    settings->SetLightmapsMode(1);
    // The high half is 0, the first real-time entry, and the low half 0xFFFE means no baked
    // lightmap. Mode 1 leaves the normal slot at its marker 99; mode 2 below fills it with 23.
    SetupRendererLightmaps(*settings, 0x0000FFFEu, keywords, device);
    EXPECT_TRUE(keywords.IsEnabled(kDynamicLightmapOn));
    EXPECT_TRUE(keywords.IsEnabled(kDirLightmapCombined));
    EXPECT_TRUE(keywords.IsEnabled(kLightmapOff));
    EXPECT_EQ(Slot("deroz_DynamicLightmap"), 21);
    EXPECT_EQ(Slot("deroz_DynamicDirectionality"), 22);
    EXPECT_EQ(Slot("deroz_DynamicNormal"), 99);
    settings->SetLightmapsMode(2);
    SetupRendererLightmaps(*settings, 0x0000FFFEu, keywords, device);
    EXPECT_EQ(Slot("deroz_DynamicNormal"), 23);
}

TEST_F(RendererLightingTest, LightmappedRenderersNeverUseProbes)
{
    TestRenderer& renderer = MakeRenderer("renderer");
    renderer.SetLightProbeUsage(1);
    renderer.SetLightmapIndex(0xFFFF);
    renderer.SetLightmapIndexDynamic(0xFFFF);
    // With usage 1 the answer follows the second argument; with usage 2 the third is enough.
    EXPECT_TRUE(UsesLightProbes(renderer, 1, 0));
    EXPECT_FALSE(UsesLightProbes(renderer, 0, 1));
    renderer.SetLightProbeUsage(2);
    EXPECT_TRUE(UsesLightProbes(renderer, 0, 1));
    renderer.SetLightmapIndex(0);
    EXPECT_FALSE(UsesLightProbes(renderer, 1, 1));
    // A real-time index alone also rules probes out: 3 selects a lightmap while 0xFFFE does not.
    renderer.SetLightmapIndex(0xFFFE);
    renderer.SetLightmapIndexDynamic(3);
    EXPECT_FALSE(UsesLightProbes(renderer, 1, 1));
}

TEST_F(RendererLightingTest, ProbeLightingInterpolatesThroughTheRenderersHint)
{
    LightProbes* const probes = Create<LightProbes>(LightProbes::kClassID);
    LightProbeTestSupport::BuildCornerProbes(*probes);
    settings->SetLightProbesInstanceID(probes->GetInstanceID());
    TestRenderer& renderer = MakeRenderer("renderer");
    renderer.SetLightProbeUsage(1);
    SphericalHarmonicsL2 sh;
    const AABB bounds(Vector3f(0.1f, 0.1f, 0.1f), Vector3f(0.1f, 0.1f, 0.1f));
    ASSERT_TRUE(GetRendererLightProbeSH(renderer, bounds, sh));
    EXPECT_GE(renderer.GetLightProbeInterpolationHint(), 0);
    SphericalHarmonicsL2 expected;
    int32_t hint = -1;
    // The same lookup done directly, at the center of the box and with a fresh hint of -1, has to
    // give exactly the same coefficients.
    settings->InterpolateLightProbes(bounds.m_Center, hint, expected);
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        EXPECT_EQ(sh.sh[i], expected.sh[i]) << i;

    // Other usages take the fallback.
    renderer.SetLightProbeUsage(0);
    SphericalHarmonicsL2 fallback;
    fallback.SetZero();
    fallback.sh[0] = 4.0f;
    // The result still holds the probe values from above, so reading 4 shows that the fallback
    // replaced them.
    GetRendererLightProbeSHOrFallback(renderer, bounds, fallback, true, sh);
    EXPECT_EQ(sh.sh[0], 4.0f);
}
