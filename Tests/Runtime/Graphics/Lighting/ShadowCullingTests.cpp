/*
 * Checks the values that camera shadow culling works with: where the stable fit's sphere sits, how
 * shadows fade with depth, and which matrix and planes are used. The value test calls two formulas
 * directly. The fixture tests set up a camera and a CullResults, run PrepareShadowCulling and read
 * the CameraShadowCullParams it fills. The projection mode comes from the quality settings, so
 * SetShadowProjection must run before the PrepareShadowCulling call that should see it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Graphics/Lighting/ShadowCulling.h"
#include "Tests/Runtime/Graphics/Lighting/LightingTestSupport.h"

namespace
{
class ShadowCullingTest : public LightingTest
{
protected:
    void SetShadowProjection(const int projection)
    {
        // Each level gets the same values, so the tests don't depend on which index is current.
        QualitySettings::QualitySettingList levels = quality->GetLevels();
        for (QualitySetting& level : levels)
        {
            level.shadowProjection = projection;
            level.shadows = 2;
            level.shadowDistance = 50.0f;
        }
        quality->SetLevels(levels, quality->GetCurrentIndex(), 0);
    }
};
} // namespace

TEST(ShadowCullValues, SphereOffsetAndFadeValues)
{
    struct Case
    {
        bool orthographic;
        float fieldOfView;
        float factor;
    };
    // A perspective camera gives 0.4 x (1 - angle / 180): 60 degrees makes 0.4 x 2/3 = 0.2667.
    // Angles outside 0 to 180 act like the nearer end, and an orthographic camera keeps the full
    // 0.4.
    const Case cases[] = {{true, 60.0f, 0.4f},   {false, 60.0f, 0.26666667f}, {false, 0.0f, 0.4f},
                          {false, 180.0f, 0.0f}, {false, 270.0f, 0.0f},       {false, -10.0f, 0.4f}};
    for (const Case& c : cases)
        EXPECT_NEAR(GetShadowSphereOffsetFactor(c.orthographic, c.fieldOfView), c.factor, 1e-6f)
            << c.orthographic << " " << c.fieldOfView;

    // Strength 0.75, distance 20, fading out at 20: from 16 to 20.
    const Vector4f fade = ComputeShadowFadeParams(100.0f, 0.75f, 20.0f, 20.0f);
    // With z and w the fade is depth x 0.25 - 4, so 0 at 16 and 1 at 20. x is 1 - 0.75, and y is
    // 100 / 20.
    EXPECT_FLOAT_EQ(fade.x, 0.25f);
    EXPECT_FLOAT_EQ(fade.y, 5.0f);
    EXPECT_FLOAT_EQ(fade.z, 0.25f);
    EXPECT_FLOAT_EQ(fade.w, -4.0f);
    // Fading out at 0 makes y 100 / 0, hence infinite; z = 0 and w = 1 give a fade of 1 at every
    // depth.
    const Vector4f none = ComputeShadowFadeParams(100.0f, 1.0f, 20.0f, 0.0f);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_TRUE(std::isinf(none.y));
    EXPECT_EQ(none.z, 0.0f);
    EXPECT_EQ(none.w, 1.0f);
}

TEST_F(ShadowCullingTest, TheStableSphereFollowsTheShadowProjection)
{
    Camera& camera = MakeCamera("Main");
    camera.SetFar(100.0f);
    camera.SetFieldOfView(60.0f);
    CullResults results;
    results.parameters.shadowDistance = 50.0f;

    SetShadowProjection(0);
    CameraShadowCullParams params;
    PrepareShadowCulling(camera, results, params);
    float distance = 0.0f;
    float radius = 0.0f;
    Vector4f centerAndType = GetShadowFadeCenterAndType(params, distance, radius);
    EXPECT_EQ(centerAndType.w, 0.0f);
    EXPECT_EQ(radius, 50.0f);
    EXPECT_EQ(distance, 50.0f);
    EXPECT_FALSE(params.stableFit);
    EXPECT_EQ(params.shadowSphereRadius, CameraShadowCullParams::kNoSphereRadius);

    // Stable fit at 60 degrees: the centre 0.2667 x 50 along the view, radius 0.7333 x 50.
    SetShadowProjection(1);
    // params still holds the first fit, so this call has to overwrite stableFit and the sphere.
    PrepareShadowCulling(camera, results, params);
    centerAndType = GetShadowFadeCenterAndType(params, distance, radius);
    EXPECT_EQ(centerAndType.w, 1.0f);
    EXPECT_NEAR(radius, 36.666667f, 1e-3f);
    EXPECT_TRUE(params.stableFit);
    EXPECT_NEAR(params.shadowSphereRadius, 36.666667f, 1e-3f);
    const Vector3f expected = params.position + params.viewDirection * 13.333333f;
    EXPECT_NEAR(Magnitude(params.shadowSphereCenter - expected), 0.0f, 1e-3f);
    EXPECT_NEAR(Magnitude(Vector3f(centerAndType.x, centerAndType.y, centerAndType.z) - expected), 0.0f, 1e-3f);
}

TEST_F(ShadowCullingTest, AnObliqueCameraIsCulledWithTheStandardPerspective)
{
    Camera& camera = MakeCamera("Main");
    camera.SetNear(1.0f);
    camera.SetFar(20.0f);
    camera.SetFieldOfView(60.0f);
    camera.SetAspect(1.0f);
    CullResults results;
    results.parameters.shadowDistance = 20.0f;
    CameraShadowCullParams standard;
    PrepareShadowCulling(camera, results, standard);

    // The same projection with its near plane tilted.
    Matrix4x4f oblique = camera.GetProjectionMatrix();
    // Row 2 yields clip z, so x, y and w keep their standard values. Culling with this matrix as
    // it stands would change that row of worldToClip and fail the comparison below.
    oblique.Get(2, 0) = 0.5f;
    oblique.Get(2, 1) = 0.3f;
    camera.SetProjectionMatrix(oblique);
    CameraShadowCullParams culled;
    PrepareShadowCulling(camera, results, culled);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(culled.worldToClip.m_Data[i], standard.worldToClip.m_Data[i], 1e-5f) << i;
    for (int p = 0; p < 6; ++p)
    {
        EXPECT_NEAR(Magnitude(culled.cullingPlanes[p].normal - standard.cullingPlanes[p].normal), 0.0f, 1e-5f);
        EXPECT_NEAR(culled.cullingPlanes[p].d, standard.cullingPlanes[p].d, 1e-4f);
    }
}
