/*
 * Checks the hashes that tell whether the lighting inputs have changed, for the environment,
 * materials and lights, and the choice of lights that take part in GI. The tests mostly work the
 * same way: take a hash, change one input, and compare with the hash from before. Inputs that
 * don't matter have to leave the hash alone, and those that do have to change it. Values are put
 * back between steps where a later comparison should see one difference only.
 */
#include <gtest/gtest.h>

#include "Runtime/GI/GIChangeDetection.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Tests/Runtime/Graphics/Lighting/LightingTestSupport.h"

namespace
{
class GIChangeDetectionTest : public LightingTest
{
protected:
    Deroz::Material& MakeMaterial()
    {
        return *static_cast<Deroz::Material*>(
            Object::CreateByClassID(Deroz::Material::kClassID, 0, MemoryLabel::Material, CreationMode::RegisterNow));
    }
};
} // namespace

TEST_F(GIChangeDetectionTest, AmbientIntensityZeroHashesToZero)
{
    settings->m_AmbientMode = 1;
    settings->m_AmbientSkyColor = ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f);
    settings->m_AmbientIntensity = 1.0f;
    const Hash128 lit = ComputeEnvironmentHash();
    EXPECT_NE(lit, Hash128());
    settings->m_AmbientSkyColor = ColorRGBAf(0.3f, 0.4f, 0.6f, 1.0f);
    EXPECT_NE(ComputeEnvironmentHash(), lit) << "a colour change shows";
    // The sky colour stays set. With an intensity of 0 it adds no light, so the hash has to drop
    // to the empty one whatever the colour.
    settings->m_AmbientIntensity = 0.0f;
    EXPECT_EQ(ComputeEnvironmentHash(), Hash128());

    // Linear colours: gamma-converted red, green and blue times the intensity,
    // alpha only scaled.
    settings->m_AmbientIntensity = 2.0f;
    // Times the intensity of 2 this is (0.5, 0.02, 1.2, 1.0). Green falls on the straight part of
    // the sRGB curve and is divided by 12.92, while blue goes above 1 and has to stay unclamped.
    settings->m_AmbientSkyColor = ColorRGBAf(0.25f, 0.01f, 0.6f, 0.5f);
    const ColorRGBAf linear = GetAmbientSkyColorLinear();
    EXPECT_FLOAT_EQ(linear.r, GammaToLinearSpace(0.5f));
    EXPECT_FLOAT_EQ(linear.g, 0.02f / 12.92f);
    EXPECT_FLOAT_EQ(linear.b, GammaToLinearSpace(1.2f));
    EXPECT_FLOAT_EQ(linear.a, 1.0f);
    EXPECT_FLOAT_EQ(GetAmbientSkyColorScaled().b, 1.2f);
}

TEST_F(GIChangeDetectionTest, MaterialHashesFollowTheValuesNotTheirOrder)
{
    const FastPropertyName first("_GIFirst");
    const FastPropertyName second("_GISecond");
    Deroz::Material& a = MakeMaterial();
    a.GetSavedProperties().GetFloatsMap()[first.index] = 1.0f;
    a.GetSavedProperties().GetColorsMap()[second.index] = ColorRGBAf(1, 0, 0, 1);
    // The same two values as in the first material, written in the opposite order.
    Deroz::Material& b = MakeMaterial();
    b.GetSavedProperties().GetColorsMap()[second.index] = ColorRGBAf(1, 0, 0, 1);
    b.GetSavedProperties().GetFloatsMap()[first.index] = 1.0f;

    EXPECT_EQ(ComputeMaterialHash(nullptr), Hash128());
    EXPECT_EQ(ComputeMaterialHash(&a), ComputeMaterialHash(&b));
    b.GetSavedProperties().GetFloatsMap()[first.index] = 2.0f;
    EXPECT_NE(ComputeMaterialHash(&a), ComputeMaterialHash(&b));
    // The float goes back to its old value first, so that the flags are the one difference left.
    b.GetSavedProperties().GetFloatsMap()[first.index] = 1.0f;
    b.SetLightmapFlags(2);
    EXPECT_NE(ComputeMaterialHash(&a), ComputeMaterialHash(&b)) << "GI flags count";

    // Bit 2 stands for realtime and bit 4 for baked, and 6 sets both. 18 is 2 with 16 added, and
    // that extra bit turns the realtime answer off.
    const struct
    {
        uint32_t flags;
        bool realtime;
        bool baked;
    } emissive[] = {{0, false, false}, {2, true, false}, {4, false, true}, {6, true, true}, {18, false, false}};
    for (const auto& each : emissive)
    {
        a.SetLightmapFlags(each.flags);
        EXPECT_EQ(MaterialIsRealtimeEmissive(a), each.realtime) << each.flags;
        EXPECT_EQ(MaterialIsBakedEmissive(a), each.baked) << each.flags;
    }
}

// A directional light hashes its rotation, not its position; other lights
// both, down to a thousandth.
TEST_F(GIChangeDetectionTest, LightHashesSeeWhatLightsTheScene)
{
    LightComponent& sun = MakeLight("sun", kLightDirectional, Vector3f(1, 2, 3));
    const Hash128 before = ComputeLightHash(sun);
    TransformOf(sun.GetGameObject()).SetPosition(Vector3f(-40, 5, 9));
    EXPECT_EQ(ComputeLightHash(sun), before);
    // A quarter turn about the y axis, which changes the direction the light shines in.
    TransformOf(sun.GetGameObject()).SetRotation(Quaternionf(0.0f, 0.7071068f, 0.0f, 0.7071068f));
    EXPECT_NE(ComputeLightHash(sun), before);

    LightComponent& lamp = MakeLight("lamp", kLightPoint, Vector3f(1, 2, 3));
    const Hash128 placed = ComputeLightHash(lamp);
    // A move of 0.0001 is below the thousandth that the hash keeps; the move to 1.5 further down
    // is well above it.
    TransformOf(lamp.GetGameObject()).SetPosition(Vector3f(1.0001f, 2, 3));
    EXPECT_EQ(ComputeLightHash(lamp), placed);
    TransformOf(lamp.GetGameObject()).SetPosition(Vector3f(1.5f, 2, 3));
    EXPECT_NE(ComputeLightHash(lamp), placed);
    lamp.m_Intensity = 3.0f;
    const Hash128 brighter = ComputeLightHash(lamp);
    lamp.m_Intensity = 1.0f;
    EXPECT_NE(ComputeLightHash(lamp), brighter);
}

TEST_F(GIChangeDetectionTest, CollectedLightsAreThoseOfTheMask)
{
    // Four lights for three ways of being left out: a bake mode outside the mask, the area type,
    // and being disabled.
    LightComponent& realtime = MakeLight("realtime", kLightPoint);
    realtime.m_BakeMode = 4;
    LightComponent& mixed = MakeLight("mixed", kLightPoint);
    mixed.m_BakeMode = 1;
    LightComponent& area = MakeLight("area", kLightArea);
    area.m_BakeMode = 4;
    LightComponent& off = MakeLight("off", kLightPoint);
    off.m_BakeMode = 4;
    off.SetEnabled(false);

    dynamic_array<LightComponent*> lights(MemoryLabel::TempAlloc);
    // The area light's bake mode fits the mask, yet it isn't collected. That leaves the realtime
    // and the mixed light.
    EXPECT_EQ(CollectGILights(4 | 1, false, lights), 2);
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_EQ(lights[0], &realtime);
    EXPECT_EQ(lights[1], &mixed);
    lights.clear();
    EXPECT_EQ(CollectGILights(4, false, lights), 1) << "bake mode 1 lies outside";
    lights.clear();
    // The mask is 0, so the three lights come from the include-all flag alone: realtime, mixed and
    // now the area light too.
    EXPECT_EQ(CollectGILights(0, true, lights), 3) << "include-all still skips the disabled light";
}
