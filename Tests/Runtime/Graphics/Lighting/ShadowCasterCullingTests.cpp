/*
 * Checks the planes that decide which objects can throw a shadow into view, then the full culling
 * of casters for several lights. The first part builds planes for chosen and for sampled lights
 * and requires that none cuts off the shadowed part of the view. The second part fills a large
 * grid scene, starts the culling jobs and waits on each light's fence before reading its result.
 * Runs with zero and with four workers must give the same lists in the same order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"
#include "Runtime/Graphics/Lighting/ShadowCasterCulling.h"

namespace
{
// A camera at the origin looking down -z: 60 degrees, square, 1 .. 10, the
// shadow distance at 8.
struct CasterPlaneFixture
{
    // The matrix comes first because its inverse and the planes derive from it. The far plane is
    // then replaced by one at the shadow distance: normal +z with offset 8 keeps points with z of
    // -8 or more, while the matrix still reaches to 10.
    CasterPlaneFixture()
    {
        worldToClip.SetPerspective(60.0f, 1.0f, 1.0f, 10.0f);
        InvertMatrix4x4_Full(worldToClip.m_Data, clipToWorld.m_Data);
        ExtractProjectionPlanes(worldToClip, planes);
        planes[kShadowCullPlaneFar] = Plane(Vector3f(0.0f, 0.0f, 1.0f), kShadowDistance);
    }

    // For a directional light the vector is the direction in which it shines, for others it is the
    // position. The result is the number of planes written, and out must have room for the
    // maximum. The last argument is the shadow distance as a fraction of the far distance, 0.8.
    int Build(const bool directional, const Vector3f& light, Plane out[kMaxShadowCasterCullPlanes]) const
    {
        return BuildShadowCasterCullPlanes(false, planes, clipToWorld, Vector3f(0.0f, 0.0f, 0.0f), directional, light,
                                           out, 0u, 1.0f, kShadowDistance / 10.0f);
    }

    // The eight corners of the volume whose shadows count (near to shadow distance).
    void ViewCorners(Vector3f out[8]) const
    {
        Vector3f corners[8];
        ExtractFrustumCorners(clipToWorld, corners);
        for (int i = 0; i < 4; ++i)
        {
            out[i] = corners[i];
            // Scaling a far corner by 0.8 slides it along its view ray from z = -10 to z = -8.
            // This works only because the camera sits at the origin.
            out[i + 4] = corners[i + 4] * (kShadowDistance / 10.0f);
        }
    }

    static constexpr float kShadowDistance = 8.0f;
    Matrix4x4f worldToClip;
    Matrix4x4f clipToWorld;
    Plane planes[6];
};

// Every plane is a unit plane that keeps the whole shadowed view volume.
void ExpectPlanesKeepTheView(const CasterPlaneFixture& fixture, const Plane* planes, const int count, const char* what)
{
    Vector3f corners[8];
    fixture.ViewCorners(corners);
    for (int p = 0; p < count; ++p)
    {
        EXPECT_NEAR(Magnitude(planes[p].normal), 1.0f, 1e-4f) << what << " plane " << p;
        // The corners lie on some of the planes themselves, so a small negative distance from
        // rounding is allowed.
        for (const Vector3f& corner : corners)
            EXPECT_GE(planes[p].GetDistanceToPoint(corner), -1e-3f) << what << " plane " << p;
    }
}

// The comparison includes the direction of the normal, so the same plane facing the other way does
// not match.
bool HasPlane(const Plane* planes, const int count, const Plane& wanted)
{
    for (int p = 0; p < count; ++p)
    {
        if (SqrMagnitude(planes[p].normal - wanted.normal) < 1e-8f && std::fabs(planes[p].d - wanted.d) < 1e-4f)
            return true;
    }
    return false;
}

} // namespace

TEST(ShadowCasterPlanes, LightsKeepTheFacingPlanesAndTheirSilhouetteEdges)
{
    const CasterPlaneFixture fixture;
    Plane out[kMaxShadowCasterCullPlanes];

    // Straight down: only the bottom plane faces the light; its two side
    // edges and its near and far edges close the volume.
    int count = fixture.Build(true, Vector3f(0.0f, -1.0f, 0.0f), out);
    // One facing plane and four edge planes make five.
    EXPECT_EQ(count, 5);
    EXPECT_TRUE(HasPlane(out, count, fixture.planes[kShadowCullPlaneBottom]));
    ExpectPlanesKeepTheView(fixture, out, count, "down");

    // Along the left-bottom edge of the frustum the edge plane would have no
    // normal: whatever faces, nothing degenerate is built.
    Vector3f corners[8];
    ExtractFrustumCorners(fixture.clipToWorld, corners);
    count = fixture.Build(true, Normalize(corners[4] - corners[0]), out);
    EXPECT_LE(count, kMaxShadowCasterCullPlanes);
    // The check for unit normals is what would catch a degenerate edge plane here.
    ExpectPlanesKeepTheView(fixture, out, count, "along an edge");

    // A point light on the left plane, beyond the far plane: the far plane
    // goes, the left one stays but builds no edge, the other three sides
    // build their far edges.
    const Plane& left = fixture.planes[kShadowCullPlaneLeft];
    Vector3f onLeft(0.0f, 0.0f, -12.0f);
    // Subtracting the normal times the distance drops the point onto the plane. From (0, 0, -12)
    // the distance is 6 and the result is about (-5.2, 0, -9), still beyond the shadow distance of
    // 8.
    onLeft = onLeft - left.normal * left.GetDistanceToPoint(onLeft);
    ASSERT_NEAR(left.GetDistanceToPoint(onLeft), 0.0f, 1e-5f);
    count = fixture.Build(false, onLeft, out);
    // Five of the six planes stay, all but the far one, and three edges are added.
    EXPECT_EQ(count, 8);
    EXPECT_TRUE(HasPlane(out, count, left));
    EXPECT_FALSE(HasPlane(out, count, fixture.planes[kShadowCullPlaneFar]));
    ExpectPlanesKeepTheView(fixture, out, count, "point on the left plane");
}

TEST(ShadowCasterPlanes, NoLightEverGetsMoreThanTenPlanesOrOnesThatCutTheView)
{
    const CasterPlaneFixture fixture;
    Plane out[kMaxShadowCasterCullPlanes];
    int most = 0;
    for (int i = 0; i < 400; ++i)
    {
        const float a = float(i) * 0.61803398f * 6.2831853f;
        // The angle from the vertical runs from 0 to pi in 36 steps, so lights straight up and
        // straight down are included, while the other angle spreads them around the axis.
        const float b = float(i % 37) / 36.0f * 3.1415926f;
        const Vector3f direction(std::sin(b) * std::cos(a), std::cos(b), std::sin(b) * std::sin(a));
        for (const bool directional : {true, false})
        {
            // Point lights sit 3, 9, 15, 21 or 27 units from the camera, so both near and distant
            // positions are covered.
            const Vector3f light = directional ? direction : direction * (3.0f + float(i % 5) * 6.0f);
            const int count = fixture.Build(directional, light, out);
            // This has to stop the test before the planes are read, as a larger count would run
            // past the array.
            ASSERT_LE(count, kMaxShadowCasterCullPlanes);
            most = std::max(most, count);
            ExpectPlanesKeepTheView(fixture, out, count, directional ? "directional" : "point");
        }
    }
    // Some lights reach the cap.
    EXPECT_EQ(most, kMaxShadowCasterCullPlanes);
}

namespace
{
class CasterTestRenderer : public BaseRenderer
{
public:
    CasterTestRenderer(const Vector3f& position, const uint8_t castShadows) : BaseRenderer(1), m_Position(position)
    {
        SetCastShadows(castShadows);
        // Fills the cached box that CasterSceneFixture copies. The virtual call reaches the
        // override below because it is made in this class's own constructor, after m_Position has
        // been set.
        GetTransformInfoRefreshed();
    }
    void Render(int, const VertexChannelBindings&) override {}
    int GetLayer() const override { return 0; }
    uint32_t GetLayerMask() const override { return 1; }
    int GetMaterialCount() const override { return 0; }
    int32_t GetMaterial(int) const override { return 0; }
    void UpdateTransformInfo() override
    {
        m_TransformInfo.worldMatrix.SetTranslate(m_Position);
        m_TransformInfo.transformType = 0;
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.worldAABB = AABB(m_Position, Vector3f(0.5f, 0.5f, 0.5f));
    }

private:
    Vector3f m_Position;
};

// A grid of renderers around and beyond the camera of CasterPlaneFixture
// in two input lists, with a directional, a spot and a point light.
struct CasterSceneFixture
{
    explicit CasterSceneFixture(const int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // One layer holds 40 by 25 renderers, and each further thousand lies 0.4 deeper. Index
            // 1234 lands at x = 14, y = -7, z = -0.9, and 20000 renderers reach from z = -0.5 to z
            // = -8.1.
            const Vector3f position(float(i % 40) - 20.0f, float((i / 40) % 25) - 12.0f,
                                    -float(i / 1000) * 0.4f - 0.5f);
            renderers.push_back(
                std::make_unique<CasterTestRenderer>(position, i % 7 == 0 ? kShadowCastingOff : kShadowCastingOn));
            RendererSceneEntry entry = {};
            // The entry only borrows the renderer. The vector of owners may grow and move, but the
            // renderers themselves stay where they are.
            entry.renderer = renderers.back().get();
            entry.staticIndex = -1;
            // Every 11th entry is disabled and every 7th does not cast, so some are only one of
            // the two and some, like 77, are both.
            entry.disabled = i % 11 == 0 ? 1 : 0;
            entries.push_back(entry);
            bounds.push_back(renderers.back()->GetCachedTransformInfo().worldAABB);
        }
        const int half = count / 2;
        // The lists point into the vectors, so they are set after the last push_back; growing a
        // vector later would leave them dangling. Both arrays share one index, and the second list
        // starts halfway through them.
        results.parameters.inputs[kCullingListStaticScene] = CullingInputList{bounds.data(), entries.data(), half};
        results.parameters.inputs[kCullingListDynamicScene] =
            CullingInputList{bounds.data() + half, entries.data() + half, count - half};
        results.parameters.cullingMask = 0xFFFFFFFFu;

        params = {};
        params.worldToClip = planes.worldToClip;
        params.clipToWorld = planes.clipToWorld;
        for (int p = 0; p < 6; ++p)
            params.cullingPlanes[p] = planes.planes[p];
        params.shadowDistance = CasterPlaneFixture::kShadowDistance;
        params.nearClip = 1.0f;
        params.farClip = 10.0f;
        params.shadowDistanceOverFar = 0.8f;

        AddLight(kLightDirectional, Vector3f(0, 0, 0), Vector3f(0.3f, -0.8f, -0.3f));
        AddLight(kLightSpot, Vector3f(0, 6, -4), Vector3f(0, -1, 0));
        AddLight(kLightPoint, Vector3f(-3, 0, -5), Vector3f(0, 0, 1));
        // One caster entry per light, so this has to follow the last AddLight.
        results.AddShadowCasterEntries(0, int(results.activeLights.size()));
    }

    void AddLight(const int32_t type, const Vector3f& position, const Vector3f& forward)
    {
        SharedLightData* const light = NewWithLabel<SharedLightData>(MemoryLabel::VertexData);
        light->type = type;
        light->shadowType = 1;
        light->range = 6.0f;
        // A cotangent of 1 is a half angle of 45 degrees.
        light->cotanHalfSpotAngle = 1.0f;
        light->worldPosition = position;
        const Vector3f z = Normalize(forward);
        // The helper axis must not be parallel to z, or the cross product would vanish. The spot
        // light, pointing straight down, takes the x axis; the directional light's normalised y is
        // about -0.88, so it still uses the y axis.
        const Vector3f x = Normalize(Cross(std::fabs(z.y) > 0.9f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0), z));
        light->localToWorld.SetAxesAndPosition(position, x, Cross(z, x), z);
        InvertMatrix4x4_Full(light->localToWorld.m_Data, light->worldToLocal.m_Data);
        ActiveLight active = {};
        active.lightData = light;
        active.isRelevant = 1;
        active.isRelevantDeferred = 1;
        active.type = type;
        results.activeLights.push_back(active);
    }

    std::vector<int32_t> Casters(const int light, const int list)
    {
        // The jobs may still be writing until the fence is synced. The indices are then copied
        // out, so they can be compared after the scene is gone.
        SyncJobFence(results.shadowCasterEntries[size_t(light)].fence);
        const IndexList& indices = results.shadowCasterEntries[size_t(light)].casters[list];
        return std::vector<int32_t>(indices.indices, indices.indices + indices.size);
    }

    CasterPlaneFixture planes;
    std::vector<std::unique_ptr<CasterTestRenderer>> renderers;
    std::vector<RendererSceneEntry> entries;
    std::vector<AABB> bounds;
    CullResults results;
    CameraShadowCullParams params;
};
} // namespace

TEST(ShadowCasterCulling, EachLightKeepsItsCastersInOrderWithZeroAndFourWorkers)
{
    std::vector<std::vector<int32_t>> outputs[2];
    for (const int workers : {0, 4})
    {
        InitializeJobSystem(workers);
        {
            // The inner block destroys the scene before the job system is shut down.
            CasterSceneFixture scene(20000);
            CullShadowCastersForLights(scene.results, scene.params);
            for (int light = 0; light < 3; ++light)
            {
                for (int list = 0; list < 2; ++list)
                    outputs[workers == 0 ? 0 : 1].push_back(scene.Casters(light, list));
            }
            if (workers == 0)
            {
                // The plain filters over the same lists agree (point light, list 0).
                LightShadowCasterCulling culling;
                SetupLightShadowCasterCulling(*scene.results.activeLights[2].lightData, scene.params,
                                              scene.results.parameters, culling);
                std::vector<int32_t> expected;
                for (int i = 0; i < 10000; ++i)
                {
                    // The disabled entries are left out by hand, so that the filter starts from
                    // the enabled ones only.
                    if (scene.entries[size_t(i)].disabled == 0)
                        expected.push_back(i);
                }
                // The filter packs the surviving indices at the front of the same array and
                // returns their number; the resize cuts off the rest.
                expected.resize(
                    size_t(FilterPointLightShadowCasters(culling.casters, scene.entries.data(), scene.bounds.data(),
                                                         expected.data(), int(expected.size()))));
                EXPECT_EQ(scene.Casters(2, 0), expected);
            }
        }
        CleanupJobSystem();
    }
    // Three lights times two lists, stored light by light: index 0 is the directional light's
    // first list and index 4 the point light's.
    ASSERT_EQ(outputs[0].size(), 6u);
    for (size_t i = 0; i < outputs[0].size(); ++i)
    {
        // Two empty lists would also be equal, so each one has to hold something.
        EXPECT_FALSE(outputs[0][i].empty()) << i;
        EXPECT_EQ(outputs[0][i], outputs[1][i]) << i;
    }
    // The directional light keeps more than the point light's sphere.
    EXPECT_GT(outputs[0][0].size(), outputs[0][4].size());
}
