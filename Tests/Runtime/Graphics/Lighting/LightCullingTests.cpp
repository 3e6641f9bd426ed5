/*
 * Runs light culling on hand-built lights in front of a fixed camera and checks which lights come
 * out, in what order and with what values. The fixture fills the gathered lists, culls them and
 * owns the references on both sides. The tests cover the choice of main light, the sorting of
 * local lights into groups, the candidate rules, and equal results with and without job workers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"
#include "Runtime/Graphics/Lighting/LightCulling.h"

namespace
{
// A camera at the origin looking down +z (60 degrees, square, 0.3 .. 100),
// and light records it owns.
class LightCullFixture
{
public:
    LightCullFixture()
    {
        // Parameters not set below stay zero. This must come first, since it would wipe anything
        // set earlier.
        std::memset(static_cast<void*>(&parameters), 0, sizeof(parameters));
        Matrix4x4f projection, view;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
        // The projection looks down -z, so the view flips z to make the camera face +z. The planes
        // are then taken from the combined matrix and are in world space.
        view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        MultiplyMatrices4x4(projection, view, parameters.worldToClip);
        ExtractProjectionPlanes(parameters.worldToClip, parameters.cullingPlanes);
        parameters.cullingPlaneCount = 6;
        parameters.cullingMask = 0xFFFFFFFFu;
        parameters.position = Vector3f(0, 0, 0);
        parameters.viewDirection = Vector3f(0, 0, 1);
        parameters.nearClip = 0.3f;
        parameters.farClip = 100.0f;
    }
    // A light that was culled in is held twice: once by its active record and once by the fixture
    // since Add. Both references are given back here.
    ~LightCullFixture()
    {
        for (const ActiveLight& light : active)
            light.lightData->Release();
        for (SharedLightData* const light : owned)
            light->Release();
    }

    // The returned record may still be changed before Cull, because the lists hold pointers to it.
    // Position and range are the exception for local lights: the sphere copies them here, so a
    // later change would leave it stale.
    SharedLightData& Add(const int32_t type, const Vector3f& position, const float intensity = 1.0f,
                         const float range = 1.0f)
    {
        SharedLightData* const light = NewWithLabel<SharedLightData>(MemoryLabel::VertexData);
        light->type = type;
        light->intensity = intensity;
        light->range = range;
        light->spotAngle = 60.0f;
        // The cotangent of 30 degrees, half the spot angle above; the two must change together.
        light->cotanHalfSpotAngle = 1.7320508f;
        light->worldPosition = position;
        light->localToWorld.SetIdentity();
        light->localToWorld.Get(0, 3) = position.x;
        light->localToWorld.Get(1, 3) = position.y;
        light->localToWorld.Get(2, 3) = position.z;
        owned.push_back(light);
        if (type == kLightDirectional)
        {
            lights.directional.push_back(light);
            return *light;
        }
        // These three lists run in parallel, one entry per local light at the same index.
        // Directional lights have no sphere and return before this point.
        lights.local.push_back(light);
        lights.spheres.push_back(Sphere{position, range});
        lights.shadowFlags.push_back(0);
        return *light;
    }

    // Can be called again: the references held by the previous results are released before the
    // records are cleared, and the counts start from zero.
    void Cull()
    {
        for (const ActiveLight& light : active)
            light.lightData->Release();
        active.clear();
        std::memset(&counts, 0, sizeof(counts));
        CullGatheredLights(parameters, lights, active, counts);
    }

    CullingParameters parameters;
    GatheredLights lights;
    std::vector<SharedLightData*> owned;
    dynamic_array<ActiveLight> active{MemoryLabel::TempAlloc};
    ActiveLightCounts counts = {};
};
} // namespace

TEST(LightCullingTests, TheMainLightIsTheBrightestDirectionalOneThatMayBeMain)
{
    struct Case
    {
        const char* what;
        float intensities[2];
        int32_t shadows[2];
        int32_t renderModes[2];
        int expectedMain; // -1 none
    };
    // In the second case the scores are 3 x 1 = 3 against 1 x 16 = 16, so the dimmer light with
    // shadows wins. In the third the light of intensity 5 is passed over for its render mode.
    const Case cases[] = {
        {"equal scores: the first", {1.0f, 1.0f}, {0, 0}, {0, 0}, 0},
        {"shadows x16 beat three times the brightness", {3.0f, 1.0f}, {0, 1}, {0, 0}, 1},
        {"render mode 2 is never main", {5.0f, 1.0f}, {0, 0}, {2, 0}, 1},
        {"no light may be main", {1.0f, 1.0f}, {0, 0}, {2, 2}, -1},
    };
    for (const Case& test : cases)
    {
        LightCullFixture fixture;
        SharedLightData* records[2];
        for (int i = 0; i < 2; ++i)
        {
            records[i] = &fixture.Add(kLightDirectional, Vector3f(0, 0, 0), test.intensities[i]);
            records[i]->shadowType = test.shadows[i];
            records[i]->renderMode = test.renderModes[i];
        }
        EXPECT_EQ(FindMainLightIndex(records, 2), test.expectedMain) << test.what;
        fixture.Cull();
        ASSERT_EQ(fixture.active.size(), 2u) << test.what;
        EXPECT_EQ(fixture.counts.hasMainLight, test.expectedMain != -1 ? 1 : 0) << test.what;
        EXPECT_EQ(fixture.counts.counts[kActiveLightGroupDirectional], 2u);
        // The main light is moved to the front of the active list; with no main light the first
        // one added stays there. A light that may not be main is still active, hence two records
        // in each case.
        const int first = test.expectedMain == -1 ? 0 : test.expectedMain;
        EXPECT_EQ(fixture.active[0].lightData, records[first]) << test.what;
        EXPECT_EQ(fixture.active[0].screenRect[2], 1.0f);
        EXPECT_EQ(fixture.counts.anyDirectionalShadows, test.shadows[0] != 0 || test.shadows[1] != 0 ? 1 : 0);
    }
}

TEST(LightCullingTests, LocalLightsAreVisibleFadingOrDropped)
{
    LightCullFixture fixture;
    SharedLightData& visible = fixture.Add(kLightPoint, Vector3f(0, 0, 10), 1.0f, 2.0f);
    // Only the right plane (normal (-cos 30, 0, sin 30) through the origin)
    // has this centre 3 outside: 1.5 radii of 2.
    SharedLightData& fading = fixture.Add(kLightPoint, Vector3f(8.0f / 0.8660254f, 0, 10), 1.0f, 2.0f);
    // Behind the camera and more than ten radii outside the near plane, so it is dropped and three
    // of the four lights remain.
    fixture.Add(kLightPoint, Vector3f(0, 0, -20.0f), 1.0f, 2.0f);
    // Added last but expected first in the results, which shows that the order follows the groups
    // and not the order of adding.
    SharedLightData& spot = fixture.Add(kLightSpot, Vector3f(1, 0, 20), 2.0f, 5.0f);
    fixture.Cull();

    ASSERT_EQ(fixture.active.size(), 3u);
    EXPECT_EQ(fixture.counts.counts[kActiveLightGroupSpot], 1u);
    EXPECT_EQ(fixture.counts.counts[kActiveLightGroupPoint], 1u);
    EXPECT_EQ(fixture.counts.counts[kActiveLightGroupSecondPoint], 1u);
    // Spots first, then points, then the fading lights.
    EXPECT_EQ(fixture.active[0].lightData, &spot);
    EXPECT_EQ(fixture.active[1].lightData, &visible);
    EXPECT_EQ(fixture.active[2].lightData, &fading);
    // The centre lies one unit beyond the radius of 2, half a radius, and half the fade is left.
    EXPECT_NEAR(fixture.active[2].fade, 0.5f, 1e-4f);
    EXPECT_EQ(fixture.active[2].isFading, 1);
    EXPECT_EQ(fixture.active[2].visible, 0);
    EXPECT_EQ(fixture.active[1].isFading, 0);
    EXPECT_EQ(fixture.active[1].fade, 1.0f);
    EXPECT_EQ(fixture.active[1].lightIndex, 0);
    EXPECT_EQ(fixture.active[0].brightness, 2.0f);
    // The point light's rectangle sits around the screen centre.
    const float* rect = fixture.active[1].screenRect;
    EXPECT_NEAR(rect[0] + rect[2] * 0.5f, 0.5f, 1e-5f);
    EXPECT_NEAR(rect[1] + rect[3] * 0.5f, 0.5f, 1e-5f);
    // At distance 10 the view is about 11.5 wide, so a diameter of 4 covers roughly 0.35 of it.
    // The bounds leave room for how the sphere is projected.
    EXPECT_GT(rect[2], 0.1f);
    EXPECT_LT(rect[2], 0.5f);
    EXPECT_EQ(fixture.active[1].boundingBox.m_Extent.x, 2.0f);
    // The sphere spans z from 8 to 12, well between the clip planes at 0.3 and 100.
    EXPECT_EQ(fixture.active[1].intersectsNear, 0);
    EXPECT_EQ(fixture.active[1].intersectsFar, 0);
}

// One record is changed step by step. Each broken field is repaired before the next is broken, so
// a single cause explains each rejection; the order of the lines matters.
TEST(LightCullingTests, CandidatesNeedIntensityRangeAndAMatchingMask)
{
    SharedLightData light;
    light.type = kLightPoint;
    EXPECT_TRUE(IsLightCandidate(light, 1u));
    light.cullingMask = 2u;
    EXPECT_FALSE(IsLightCandidate(light, 1u));
    light.cullingMask = 1u;
    // Small but not zero: the intensity has to exceed a threshold, not just be positive.
    light.intensity = 0.0005f;
    EXPECT_FALSE(IsLightCandidate(light, 1u));
    light.intensity = 1.0f;
    light.range = 0.0f;
    EXPECT_FALSE(IsLightValid(light));
    light.type = kLightSpot;
    light.range = 1.0f;
    light.spotAngle = 0.0f;
    EXPECT_FALSE(IsLightValid(light));
    // The spot angle is still zero, which does not make an area light invalid. It is valid but
    // never a candidate for culling.
    light.type = kLightArea;
    EXPECT_TRUE(IsLightValid(light));
    EXPECT_FALSE(IsLightCandidate(light, 1u));
    light.type = kLightPoint;
    // Being baked rules the light out only while the bake mode is unset; with mode 1 below, the
    // same light is a candidate again.
    light.isBaked = 1;
    EXPECT_FALSE(IsLightCandidate(light, 1u));
    light.bakeMode = 1;
    EXPECT_TRUE(IsLightCandidate(light, 1u));
    EXPECT_EQ(light.GetBakeState(), 1);
}

// 1,000 lights in a grid: the same records, in the same order, with and
// without workers.
TEST(LightCullingTests, AThousandLightsCullTheSameWithZeroAndFourWorkers)
{
    std::vector<std::vector<float>> results;
    for (const int workers : {0, 4})
    {
        InitializeJobSystem(workers);
        LightCullFixture fixture;
        // The grid spans x and y from -30 to 24 and z from -20 to 88, so some lights lie behind
        // the camera and others in view.
        for (int i = 0; i < 1000; ++i)
            fixture.Add(i % 3 == 0 ? kLightSpot : kLightPoint,
                        Vector3f(float(i % 10) * 6.0f - 30.0f, float((i / 10) % 10) * 6.0f - 30.0f,
                                 float(i / 100) * 12.0f - 20.0f),
                        1.0f + float(i % 7), 3.0f);
        fixture.Cull();
        std::vector<float> flat;
        for (const ActiveLight& light : fixture.active)
        {
            // Six floats per active light: index, fade and the four of the rectangle. Including
            // the index makes a changed order fail the comparison.
            flat.push_back(float(light.lightIndex));
            flat.push_back(light.fade);
            flat.insert(flat.end(), light.screenRect, light.screenRect + 4);
        }
        for (const uint64_t count : fixture.counts.counts)
            flat.push_back(float(count));
        results.push_back(flat);
        CleanupJobSystem();
    }
    // Makes sure that around a hundred lights or more came through, so the exact comparison below
    // is not between two nearly empty lists.
    EXPECT_GT(results[0].size(), 6u * 100u);
    EXPECT_EQ(results[0], results[1]);
}
