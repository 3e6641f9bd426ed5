/*
 * Checks how an object's scored lights are split into a main light, pixel lights and vertex
 * lights, and which shader values and keywords the pass setup calls write for them. Tests fill the
 * fixture's light array, then Build packs the split into a byte buffer and hands back a view of
 * it. The setup calls take that block, or a plain list of lights, and the results are read back
 * from the device's built-in vectors and the pass context. The block lives in the buffer and
 * points at elements of the light array, so neither may change while a test still reads it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Lighting/ForwardLights.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Tests/Runtime/Graphics/Lighting/LightingTestSupport.h"

namespace
{
// Active lights over records the fixture owns, and the object they light.
class ForwardLightsTest : public LightingTest
{
protected:
    // The reserved 16 slots are a ceiling: a test that adds more lights can move the array and
    // leave its references and the block's light pointers dangling.
    void SetUp() override
    {
        LightingTest::SetUp();
        // Tests keep references to the lights they add.
        lights.reserve(16);
    }
    void TearDown() override
    {
        // The fixture holds one reference per light record and gives it back here, before the base
        // class tears down. The active lights only carry raw pointers to these records.
        for (SharedLightData* const light : m_Owned)
            light->Release();
        LightingTest::TearDown();
    }

    // Type, render mode and cookie state go into both the shared record and the active light, so
    // the two agree whichever one is read.
    ActiveLight& Add(const int32_t type, const int32_t renderMode = 0, const bool cookie = false)
    {
        SharedLightData* const data = NewWithLabel<SharedLightData>(MemoryLabel::VertexData);
        data->type = type;
        data->renderMode = renderMode;
        data->cookieID = cookie ? 77 : 0;
        data->localToWorld.SetIdentity();
        data->worldToLocal.SetIdentity();
        data->shColor = ColorRGBAf(1, 1, 1, 1);
        data->vertexLightParams[kVertexLightColor] = Vector4f(0.5f, 0.5f, 0.5f, 1.0f);
        m_Owned.push_back(data);
        ActiveLight light;
        // Clears each field not set below, such as the screen rectangle; it has to come before the
        // assignments or it would wipe them.
        std::memset(static_cast<void*>(&light), 0, sizeof(light));
        light.lightData = data;
        light.cullingMask = 0xFFFFFFFFu;
        light.renderMode = renderMode;
        light.type = type;
        light.hasCookie = cookie ? 1 : 0;
        light.fade = 1.0f;
        lights.push_back(light);
        return lights.back();
    }

    // Ranked by the given scores, in light order.
    const ForwardObjectLights& Build(const std::vector<float>& scores, const uint32_t flags = 0, const int limit = 4)
    {
        // Each call starts over, so a second Build in the same test invalidates the reference
        // returned by the first. Finish checking one block before building the next.
        entries.clear();
        // A record pairs a light's index with its score. Nothing is sorted here, so tests pass
        // their scores from highest to lowest.
        for (size_t i = 0; i < scores.size(); ++i)
            entries.push_back(ObjectLightRecord{int32_t(i), scores[i]});
        buffer.clear();
        SphericalHarmonicsL2 ambient;
        ambient.SetZero();
        ForwardLightObject object{};
        object.layerMask = 1u;
        object.bounds = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        BuildForwardLightsBlock(buffer, entries.data(), int(entries.size()), lights, counts, object, flags, limit,
                                ambient);
        return *reinterpret_cast<const ForwardObjectLights*>(buffer.data());
    }

    dynamic_array<ActiveLight> lights{MemoryLabel::TempAlloc};
    ActiveLightCounts counts = {};
    std::vector<ObjectLightRecord> entries;
    dynamic_array<uint8_t> buffer{MemoryLabel::TempAlloc};

private:
    std::vector<SharedLightData*> m_Owned;
};

// Returns whatever the last setup call left in that slot, so a setup call must come first.
Vector4f ForwardBuiltin(const int index)
{
    return GetGfxDevice().GetBuiltinParamValues().GetVector(index);
}
} // namespace

TEST(ForwardLightValueTests, AttenuationCurves)
{
    EXPECT_EQ(AttenuationTextureValue(0.0f), 1.0f);
    // 1 / (1 + 25 * 0.64) = 1 / 17, the plain falloff before any fade to zero.
    EXPECT_FLOAT_EQ(AttenuationTextureValue(0.64f), 1.0f / 17.0f);
    EXPECT_EQ(AttenuationTextureValue(1.0f), 0.0f);
    EXPECT_EQ(AttenuationTextureValue(2.0f), 0.0f);
    // 0.82 lies halfway between 0.64 and 1, so the plain value 1 / (1 + 25 * 0.82) = 1 / 21.5 is
    // halved.
    EXPECT_FLOAT_EQ(AttenuationTextureValue(0.82f), 1.0f / 21.5f * 0.5f);
    // The built-in texture's curve is the same one.
    for (const float x : {0.0f, 0.3f, 0.64f, 0.7f, 1.0f, 1.5f})
        EXPECT_EQ(BuiltinAttenuationFalloff(x), AttenuationTextureValue(x)) << x;
    // A squared distance of 9 at range 3 gives 9 / 9 = 1, hence 1 / (1 + 25). Unlike the texture
    // curve, this one doesn't drop to zero at the range.
    EXPECT_FLOAT_EQ(LightAttenuation(9.0f, 3.0f), 1.0f / 26.0f);
    EXPECT_EQ(LightRenderModeBias(1), 1000.0f);
    EXPECT_EQ(LightRenderModeBias(2), -1000.0f);
    EXPECT_EQ(LightRenderModeBias(3), 0.0f);
}

TEST_F(ForwardLightsTest, RenderModesDecidePixelAndVertexLights)
{
    Add(kLightPoint, 0);
    Add(kLightPoint, 1);
    Add(kLightPoint, 2);
    Add(kLightPoint, 0);
    // A limit of one: the first auto light fills it, the important one is a
    // pixel light beyond it, the unimportant one is never one.
    const ForwardObjectLights& block = Build({5.0f, 4.0f, 3.0f, 2.0f}, 0, 1);
    EXPECT_EQ(block.mainLight, nullptr);
    ASSERT_EQ(block.pixelLightCount, 2);
    EXPECT_EQ(block.GetLights()[0], &lights[0]);
    EXPECT_EQ(block.GetLights()[1], &lights[1]);
    ASSERT_EQ(block.vertexLightCount, 2);
    // Vertex lights follow the pixel lights in one array, so the first of them sits at index
    // pixelLightCount, here 2.
    EXPECT_EQ(block.GetLights()[2], &lights[2]);
    // Only main and pixel lights: no vertex lights.
    EXPECT_EQ(Build({5.0f, 4.0f, 3.0f, 2.0f}, kForwardLightsMainAndPixelOnly, 1).vertexLightCount, 0);
}

TEST_F(ForwardLightsTest, ADirectionalCookieIsAdditiveAndNeverMain)
{
    Add(kLightDirectional, 0, true);
    Add(kLightDirectional, 0, false);
    // Add doesn't touch the counts, so a test that expects a main light has to set this itself.
    counts.hasMainLight = 1;
    const ForwardObjectLights& block = Build({2.0f, 1.0f});
    // The list's first record has a cookie: the plain one becomes main.
    EXPECT_EQ(block.mainLight, &lights[1]);
    ASSERT_EQ(block.pixelLightCount, 1);
    EXPECT_EQ(block.GetLights()[0], &lights[0]);
}

TEST_F(ForwardLightsTest, FadesFollowTheScoreGaps)
{
    for (int i = 0; i < 4; ++i)
        Add(kLightPoint);
    // The last pixel light (index 1) scores as the one after it: fade 0, and
    // it goes on as the first vertex light.
    const ForwardObjectLights& equal = Build({3.0f, 2.0f, 2.0f, 1.0f}, 0, 2);
    // Lights 0 and 1 fill the limit of two, and the scores on either side of the cut are both 2.
    // Light 1 is therefore listed twice, giving vertex lights 1, 2 and 3.
    EXPECT_EQ(equal.lastPixelLightFade, 0.0f);
    ASSERT_EQ(equal.vertexLightCount, 3);
    EXPECT_EQ(equal.GetLights()[2], &lights[1]);
    // Scores a render-mode bias apart keep it whole.
    const ForwardObjectLights& gap = Build({2000.0f, 1500.0f, 1000.0f, 1.0f}, 0, 2);
    // The scores drop from 1500 to 1000 across the cut, so light 1 isn't repeated and just lights
    // 2 and 3 are vertex lights.
    EXPECT_EQ(gap.lastPixelLightFade, 1.0f);
    EXPECT_EQ(gap.vertexLightCount, 2);
}

TEST_F(ForwardLightsTest, VertexLitModeTakesEightLights)
{
    // One light more than the eight that fit, to show that the list is cut.
    for (int i = 0; i < 9; ++i)
        Add(i == 0 ? kLightDirectional : kLightPoint);
    const ForwardObjectLights& block = Build(std::vector<float>(9, 1.0f), kForwardLightsVertexLit);
    ASSERT_EQ(block.vertexLightCount, 8);
    EXPECT_EQ(block.pixelLightCount, 0);
    SetupVertexLitLights(GetGfxDevice(), block.vertexLightCount, block.GetLights(), GetDefaultPassContext());
    const Vector4f params = ForwardBuiltin(32);
    EXPECT_EQ(params.x, 8.0f);
    EXPECT_EQ(params.y, 0.0f);
    EXPECT_EQ(params.z, 1.0f);
    // This list has point lights but no spot light; the spot test below expects keyword 0 on
    // instead.
    EXPECT_TRUE(GetDefaultPassContext().keywords.IsEnabled(3));
    EXPECT_FALSE(GetDefaultPassContext().keywords.IsEnabled(0));
}

TEST_F(ForwardLightsTest, ASixtyDegreeSpotsVertexAttenuation)
{
    ActiveLight& spot = Add(kLightSpot);
    spot.lightData->vertexLightParams[kVertexLightAttenuation] = Vector4f(5.0f, 1.0f, 60.0f, 0.0f);
    spot.lightData->vertexLightParams[kVertexLightSpotDirection] = Vector4f(0, 0, 1, 0);
    const ActiveLight* list[1] = {&spot};
    SetupVertexLitLights(GetGfxDevice(), 1, list, GetDefaultPassContext());
    const Vector4f attenuation = ForwardBuiltin(24);
    // For a 60 degree cone, x is cos(30) = 0.866 and y is 1 / (cos(15) - cos(30)) = 1 / 0.0999 =
    // 10.01. The w checked below is the range squared, 5 * 5 = 25.
    EXPECT_NEAR(attenuation.x, 0.866f, 1e-3f);
    EXPECT_NEAR(attenuation.y, 10.01f, 0.01f);
    EXPECT_EQ(attenuation.z, 1.0f);
    EXPECT_EQ(attenuation.w, 25.0f);
    EXPECT_TRUE(GetDefaultPassContext().keywords.IsEnabled(0));
    // The unused slots are black lights along +z.
    EXPECT_EQ(ForwardBuiltin(8 + 1).z, 1.0f);
    EXPECT_EQ(ForwardBuiltin(1).x, 0.0f);
}

TEST_F(ForwardLightsTest, BaseAndPixelPassesWriteTheLightValues)
{
    ActiveLight& sun = Add(kLightDirectional);
    ActiveLight& point = Add(kLightPoint);
    point.lightData->worldPosition = Vector3f(1, 2, 3);
    point.lightData->range = 5.0f;
    counts.hasMainLight = 1;
    // A limit of zero leaves the point light as a vertex light, while the directional light still
    // becomes main.
    const ForwardObjectLights& block = Build({2.0f, 1.0f}, 0, 0);
    ASSERT_EQ(block.mainLight, &sun);
    ASSERT_EQ(block.vertexLightCount, 1);
    ShaderPassContext& context = GetDefaultPassContext();
    SetupBasePassLights(GetGfxDevice(), block, context);
    EXPECT_EQ(ForwardBuiltin(34).z, -1.0f);
    EXPECT_EQ(ForwardBuiltin(35).x, 0.5f);
    EXPECT_EQ(ForwardBuiltin(75).x, 1.0f);
    EXPECT_EQ(ForwardBuiltin(78).x, 1.0f);
    EXPECT_EQ(ForwardBuiltin(78).y, 1.0f);
    EXPECT_TRUE(context.keywords.IsEnabled(24));
    EXPECT_TRUE(context.keywords.IsEnabled(1));

    point.screenRect[2] = 0.5f;
    point.screenRect[3] = 0.5f;
    // Writes slots 34 and 35 again, so the base pass values had to be checked before this call.
    SetupPixelLight(GetGfxDevice(), point, context, 0.5f);
    EXPECT_EQ(ForwardBuiltin(34).w, 1.0f);
    // The last argument scales the colour: 0.5 * 0.5 = 0.25.
    EXPECT_EQ(ForwardBuiltin(35).x, 0.25f);
    EXPECT_TRUE(context.keywords.IsEnabled(3));
    // The base pass turned this keyword on for the directional light; setting up a point light
    // must turn it off again.
    EXPECT_FALSE(context.keywords.IsEnabled(1));
    Matrix4x4f matrix;
    ASSERT_TRUE(ComputeLightMatrix(*point.lightData, matrix));
    // With an identity transform the scale is one over the range, 1 / 5 = 0.2.
    EXPECT_FLOAT_EQ(matrix.Get(0, 0), 0.2f);
    // A directional light without a cookie has no light matrix, which the return value reports.
    EXPECT_FALSE(ComputeLightMatrix(*sun.lightData, matrix));
}
