/*
 * Checks that PrepareShadowMapJob gives the same bytes on a worker as on the calling thread. A
 * fixed camera, a fixed table of lights and a repeatable set of boxes feed FillLightRecords, which
 * fills a ShadowMapJobData without any settings or managers. The test first prepares each light
 * inline as the reference, then schedules the same records on workers and compares light by light.
 * A job's data must be complete before it is scheduled and stay untouched until its fence is
 * synced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"
#include "Runtime/Graphics/Lighting/ShadowMapJobData.h"

namespace
{
struct LightSetup
{
    int type;
    Vector3f position;
    Vector3f direction;
    float range;
    int cascades;
    int projection;
};

// The test picks lights by index: 0 is a directional light with four cascades, 1 a spot light and
// 3 a point light. Changing the order would aim its checks at the wrong type.
const LightSetup kLights[] = {
    {kLightDirectional, Vector3f(0, 0, 0), Vector3f(0.3f, -0.9f, -0.3f), 0.0f, 4, 1},
    {kLightSpot, Vector3f(2, 6, -6), Vector3f(0, -1, 0), 12.0f, 1, 0},
    {kLightDirectional, Vector3f(0, 0, 0), Vector3f(-0.5f, -0.8f, 0.2f), 0.0f, 2, 0},
    {kLightPoint, Vector3f(-3, 2, -4), Vector3f(0, 0, 1), 6.0f, 1, 0},
    {kLightDirectional, Vector3f(0, 0, 0), Vector3f(0.1f, -1.0f, 0.1f), 0.0f, 4, 0},
    {kLightSpot, Vector3f(-4, 5, -12), Vector3f(0.2f, -1, 0.3f), 15.0f, 1, 0},
    {kLightDirectional, Vector3f(0, 0, 0), Vector3f(0.7f, -0.7f, 0.0f), 0.0f, 1, 1},
    {kLightPoint, Vector3f(4, 1, -10), Vector3f(0, 0, 1), 8.0f, 1, 0},
};
constexpr int kLightCount = int(sizeof(kLights) / sizeof(kLights[0]));

CameraShadowCullParams FrameCamera()
{
    CameraShadowCullParams camera = {};
    Matrix4x4f projection, view;
    projection.SetPerspective(60.0f, 1.5f, 0.3f, 40.0f);
    view.SetTranslate(Vector3f(0.0f, -1.5f, 0.0f));
    MultiplyMatrices4x4(projection, view, camera.worldToClip);
    InvertMatrix4x4_Full(camera.worldToClip.m_Data, camera.clipToWorld.m_Data);
    ExtractProjectionPlanes(camera.worldToClip, camera.cullingPlanes);
    camera.position = Vector3f(0.0f, 1.5f, 0.0f);
    camera.viewDirection = Vector3f(0.0f, 0.0f, -1.0f);
    camera.nearClip = 0.3f;
    camera.farClip = 40.0f;
    camera.shadowDistance = 25.0f;
    camera.shadowDistanceOverFar = 25.0f / 40.0f;
    camera.fieldOfView = 60.0f;
    camera.aspect = 1.5f;
    camera.pixelWidth = 960.0f;
    camera.pixelHeight = 640.0f;
    const float along = Dot(camera.viewDirection, camera.position);
    // Replaces the extracted far plane, so culling ends at the shadow distance of 25 and not at
    // the far clip of 40. along is 0 here, so the plane keeps z above -25.
    camera.cullingPlanes[kShadowCullPlaneFar] = Plane(-camera.viewDirection, along + camera.shadowDistance);
    return camera;
}

// Boxes scattered over the ground in front of and around the camera, some
// out of its view.
std::vector<AABB> SceneBounds()
{
    std::vector<AABB> boxes;
    uint32_t seed = 12345u;
    const auto next = [&seed]()
    {
        // The fixed seed repeats the same sequence on each call, and unsigned arithmetic wraps by
        // definition. Shifting out 8 bits leaves 24, which a float holds exactly, so the result
        // runs from 0 up to but not including 1.
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < 300; ++i)
    {
        const Vector3f center(next() * 40.0f - 20.0f, next() * 3.0f, -next() * 35.0f + 5.0f);
        const Vector3f extent(0.2f + next(), 0.2f + next() * 2.0f, 0.2f + next());
        boxes.push_back(AABB(center, extent));
    }
    return boxes;
}

// What the main thread does before a light's job starts: the light's caster
// cull over the scene (everything for a directional light, what lies in
// range of a local one) and the job's records.
void FillLightRecords(ShadowMapJobData& job, const CameraShadowCullParams& camera, const LightSetup& light,
                      const std::vector<AABB>& scene)
{
    job.camera = camera;
    SetupShadowSplits(job, light.cascades, 0.33f, Vector3f(0.0667f, 0.2f, 0.467f));
    job.lightType = light.type;
    job.range = light.range;
    job.shadowNearPlane = 0.2f;
    job.position = light.position;
    job.direction = Normalize(light.direction);
    const Vector3f across = Cross(Vector3f(0, 1, 0), job.direction);
    // For a light pointing straight up or down the cross product is zero and can't be normalized,
    // so x serves as the right axis. Light 1 points along (0, -1, 0) and takes this path.
    const Vector3f right = SqrMagnitude(across) > 1e-6f ? Normalize(across) : Vector3f(1, 0, 0);
    job.lightToWorld.SetAxesAndPosition(light.position, right, Cross(job.direction, right), job.direction);
    InvertMatrix4x4_Full(job.lightToWorld.m_Data, job.worldToLight.m_Data);
    job.spotCotangent = 1.0f / std::tan(0.4363323f);
    job.shadowProjection = light.projection;
    job.shadowNearPlaneOffset = 0.1f;
    job.sphereOffsetFactor = 0.4f * (1.0f - camera.fieldOfView / 180.0f);
    job.width = job.height = 2048;
    if (light.cascades == 2)
        job.height /= 2;
    job.receiverBounds = MinMaxAABB(Vector3f(-20, 0, -30), Vector3f(20, 0.1f, 5));
    for (int i = 0; i < int(scene.size()); ++i)
    {
        // The type is tested first because directional lights have range 0. Only box centres
        // count, by squared distance: for light 3 at (-3, 2, -4) with range 6, a centre at (-3, 2,
        // -11) gives 49 > 36 and is left out.
        if (light.type != kLightDirectional &&
            SqrMagnitude(scene[size_t(i)].m_Center - light.position) > light.range * light.range)
            continue;
        job.casters.push_back(ShadowCasterRecord{scene[size_t(i)], 0.0f, i, 1u, i, i + 1});
    }
}

void PrepareJob(void* userData)
{
    PrepareShadowMapJob(*static_cast<ShadowMapJobData*>(userData));
}

template <class T>
bool SameBytes(const T& a, const T& b)
{
    // Stricter than comparing floats: 0.0 and -0.0 differ, while two NaNs with the same bits
    // match.
    return std::memcmp(static_cast<const void*>(&a), static_cast<const void*>(&b), sizeof(T)) == 0;
}

// Compares the view, cascade and cube face fields whatever the light's type, so a job that wrote
// to fields of another type on one side only would show up.
void ExpectSameResults(const ShadowMapJobData& inlineJob, const ShadowMapJobData& threaded, const int light)
{
    EXPECT_TRUE(SameBytes(inlineJob.visibleCasterBounds, threaded.visibleCasterBounds)) << light;
    EXPECT_TRUE(SameBytes(inlineJob.worldToShadow, threaded.worldToShadow)) << light;
    EXPECT_TRUE(SameBytes(inlineJob.cascades, threaded.cascades)) << light;
    EXPECT_TRUE(SameBytes(inlineJob.splitSpheres, threaded.splitSpheres)) << light;
    EXPECT_TRUE(SameBytes(inlineJob.cubeFaceViews, threaded.cubeFaceViews)) << light;
    EXPECT_TRUE(SameBytes(inlineJob.cubeFaceProjections, threaded.cubeFaceProjections)) << light;
    EXPECT_TRUE(SameBytes(inlineJob.spotView, threaded.spotView)) << light;
    EXPECT_TRUE(SameBytes(inlineJob.spotProjection, threaded.spotProjection)) << light;
    EXPECT_EQ(inlineJob.tileWidth, threaded.tileWidth) << light;
    EXPECT_EQ(inlineJob.tileHeight, threaded.tileHeight) << light;
    // A failed ASSERT leaves only this helper, so the loop can't index past a shorter list and the
    // test still goes on to the next light.
    ASSERT_EQ(inlineJob.casters.size(), threaded.casters.size()) << light;
    for (size_t i = 0; i < inlineJob.casters.size(); ++i)
        EXPECT_EQ(inlineJob.casters[i].cascadeMask, threaded.casters[i].cascadeMask) << light << " " << i;
}

class ShadowMapJobThreadTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeJobSystem(4); }
    void TearDown() override { CleanupJobSystem(); }
};
} // namespace

// Eight lights' preparation jobs on four workers, each started as soon as the
// main thread has culled its casters and filled its records, while the main
// thread goes on with the next light: every job leaves the bytes the same
// records give when prepared inline, two frames running.
TEST_F(ShadowMapJobThreadTest, JobsPrepareTheirMapsWhileTheMainThreadFillsTheNextLight)
{
    const CameraShadowCullParams camera = FrameCamera();
    const std::vector<AABB> scene = SceneBounds();

    std::vector<std::unique_ptr<ShadowMapJobData>> expected;
    for (const LightSetup& light : kLights)
    {
        expected.push_back(std::make_unique<ShadowMapJobData>());
        FillLightRecords(*expected.back(), camera, light, scene);
        PrepareShadowMapJob(*expected.back());
    }
    // The cases reach the paths that matter: cascades with casters, casters
    // left out of some cascades, cube faces and a spot view.
    int maskedCasters = 0;
    // Light 0 has four cascades, so the mask 0xF stands for all of them, and any other value means
    // the caster was left out of at least one.
    for (const ShadowCasterRecord& caster : expected[0]->casters)
        maskedCasters += caster.cascadeMask != 0xFu ? 1 : 0;
    EXPECT_TRUE(expected[0]->cascades[0].hasCasters && expected[0]->cascades[3].hasCasters);
    EXPECT_GT(maskedCasters, 0);
    EXPECT_FALSE(expected[3]->casters.empty());
    EXPECT_NE(expected[3]->cubeFaceViews[0].Get(0, 3), 0.0f);
    EXPECT_NE(expected[1]->worldToShadow[0].Get(3, 3), 0.0f);

    for (int frame = 0; frame < 2; ++frame)
    {
        // A scheduled job keeps a raw pointer to its data. Holding each one by unique_ptr keeps
        // that address valid when the vector grows, and the fences are allocated up front so that
        // they don't move either.
        std::vector<std::unique_ptr<ShadowMapJobData>> jobs;
        std::vector<JobFence> fences(kLightCount);
        for (int light = 0; light < kLightCount; ++light)
        {
            jobs.push_back(std::make_unique<ShadowMapJobData>());
            FillLightRecords(*jobs.back(), camera, kLights[light], scene);
            ScheduleJob(fences[size_t(light)], &PrepareJob, jobs.back().get());
        }
        for (int light = 0; light < kLightCount; ++light)
        {
            // Later lights may still be running while this one is compared. Each fence is synced
            // before the frame's scope ends and frees the job data.
            SyncJobFence(fences[size_t(light)]);
            ExpectSameResults(*expected[size_t(light)], *jobs[size_t(light)], light);
        }
    }
}
