/*
 * Tests how a light's shadow map job is sized, created and given its matrices. Helpers build the
 * inputs by hand: a camera, a shadowed sun in a CullResults, and either a scene with a renderer
 * for CreateShadowMapJob or a bare header for ComputeShadowMapMatrices. A job from
 * CreateShadowMapJob has a jobFence that must be synced before its results are read, while the
 * hand-filled ones are computed inline. Quality settings, graphics caps and the current camera are
 * shared state, set before the job that depends on them is made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Lighting/ShadowMapJob.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Tests/Runtime/Graphics/Lighting/LightingTestSupport.h"

namespace
{
// A camera at the position looking down -z: 60 degrees, square, 1 .. 10,
// shadows to 8, 512 x 512 pixels.
CameraShadowCullParams CameraAt(const Vector3f& position)
{
    CameraShadowCullParams params = {};
    Matrix4x4f projection, view;
    projection.SetPerspective(60.0f, 1.0f, 1.0f, 10.0f);
    view.SetTranslate(-position);
    MultiplyMatrices4x4(projection, view, params.worldToClip);
    InvertMatrix4x4_Full(params.worldToClip.m_Data, params.clipToWorld.m_Data);
    ExtractProjectionPlanes(params.worldToClip, params.cullingPlanes);
    params.position = position;
    params.viewDirection = Vector3f(0.0f, 0.0f, -1.0f);
    params.nearClip = 1.0f;
    params.farClip = 10.0f;
    params.shadowDistance = 8.0f;
    params.shadowDistanceOverFar = 0.8f;
    params.fieldOfView = 60.0f;
    params.aspect = 1.0f;
    params.pixelWidth = 512.0f;
    params.pixelHeight = 512.0f;
    const float along = Dot(params.viewDirection, position);
    // These replace two planes written by ExtractProjectionPlanes, so they must come after it. A
    // point is inside where dot(normal, point) + d is positive: for a camera at the origin the
    // near plane keeps z below -1 and the far one keeps z above -8, which is the shadow distance
    // and not the far clip at 10.
    params.cullingPlanes[kShadowCullPlaneNear] = Plane(params.viewDirection, -(along + 1.0f));
    params.cullingPlanes[kShadowCullPlaneFar] = Plane(-params.viewDirection, along + 8.0f);
    return params;
}

// A hard-shadowed directional light at the origin covering the whole screen,
// with an empty caster entry.
void AddShadowedSun(CullResults& results)
{
    SharedLightData* const data = NewWithLabel<SharedLightData>(MemoryLabel::VertexData);
    data->type = kLightDirectional;
    data->shadowType = 1;
    data->localToWorld.SetIdentity();
    data->worldToLocal.SetIdentity();
    ActiveLight active = {};
    active.lightData = data;
    active.isRelevant = active.isRelevantDeferred = 1;
    active.screenRect[2] = active.screenRect[3] = 1.0f;
    results.activeLights.push_back(active);
    results.AddShadowCasterEntries(0, 1);
}

// The header is given back through Release with the label the tests allocate it with, not through
// delete. A job that was started must have its fence synced before the pointer goes out of scope,
// or a worker could still be using the memory.
struct JobReleaser
{
    void operator()(ShadowMapJobHeader* job) const { job->Release(MemoryLabel::TempJobAlloc); }
};
using JobPointer = std::unique_ptr<ShadowMapJobHeader, JobReleaser>;

// A directional job looking straight down over the camera, with casters
// above the ground and receivers on it.
JobPointer DirectionalJob(const CameraShadowCullParams& camera, const int cascades, const MinMaxAABB& receivers)
{
    JobPointer job(NewWithLabel<ShadowMapJobHeader>(MemoryLabel::TempJobAlloc));
    // SetupShadowSplits gets no camera argument and needs the near clip and shadow distance, so
    // the camera goes into the job first.
    job->camera = camera;
    job->lightType = kLightDirectional;
    job->direction = Vector3f(0.0f, -1.0f, 0.0f);
    job->lightToWorld.SetAxesAndPosition(Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), job->direction);
    job->width = 1024;
    // Two cascades lie side by side, so half the height keeps their tiles square: 1024 x 512 gives
    // two of 512 x 512.
    job->height = cascades == 2 ? 512 : 1024;
    job->receiverBounds = receivers;
    job->visibleCasterBounds = MinMaxAABB(Vector3f(-2.0f, 0.0f, -9.0f), Vector3f(2.0f, 2.0f, -1.0f));
    SetupShadowSplits(*job, cascades, 0.5f, Vector3f(0.1f, 0.3f, 0.6f));
    // The projection mode isn't an argument of this helper. It reaches the job from the quality
    // settings here, so a test calls SetQuality first.
    CopyShadowMapSettings(*job);
    return job;
}

class ShadowMapJobTest : public LightingTest
{
protected:
    void SetUp() override
    {
        LightingTest::SetUp();
        graphics = static_cast<GraphicsSettings*>(
            Object::CreateByClassID(GraphicsSettings::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
        graphics->Reset();
        SetManagerInContext(kGraphicsSettings, graphics);
    }
    void TearDown() override
    {
        // The slot is cleared before the base teardown, which then finds no graphics settings in
        // the context.
        SetManagerInContext(kGraphicsSettings, nullptr);
        LightingTest::TearDown();
    }
    void RegisterTestClasses() override
    {
        LightingTest::RegisterTestClasses();
        RegisterClassCallbacks(GraphicsSettings::kClassID, &GraphicsSettings::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
    }
    // Writes the same values to each level, so the current index doesn't matter. The distance of 8
    // matches CameraAt, and the split of 0.5 puts the border between two cascades at 1 + 0.5 x (8
    // - 1) = 4.5.
    void SetQuality(const int projection, const int cascades)
    {
        QualitySettings::QualitySettingList levels = quality->GetLevels();
        for (QualitySetting& level : levels)
        {
            level.shadows = 2;
            level.shadowProjection = projection;
            level.shadowCascades = cascades;
            level.shadowResolution = 3;
            level.shadowDistance = 8.0f;
            level.shadowCascade2Split = 0.5f;
        }
        quality->SetLevels(levels, quality->GetCurrentIndex(), 0);
    }

    GraphicsSettings* graphics = nullptr;
};

// A renderer that can be listed as a caster but has no material, so it draws nothing. Its
// constructor refreshes the transform info because the scenes read the cached world bounds without
// refreshing them. The 1 passed to the base is the type that selects the rendererTypeVisible[1]
// callbacks.
class EmptyRenderer : public BaseRenderer
{
public:
    EmptyRenderer() : BaseRenderer(1) { GetTransformInfoRefreshed(); }
    void Render(int, const VertexChannelBindings&) override {}
    int GetLayer() const override { return 0; }
    uint32_t GetLayerMask() const override { return 1; }
    int GetMaterialCount() const override { return 0; }
    int32_t GetMaterial(int) const override { return 0; }
    void UpdateTransformInfo() override
    {
        m_TransformInfo.worldMatrix.SetIdentity();
        m_TransformInfo.transformType = 0;
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
        m_TransformInfo.worldAABB = m_TransformInfo.localAABB;
    }
};

// One renderer in the static list under a shadowed sun, for a camera at the
// origin; the sun's caster list stays empty until ListTheRenderer.
struct OneRendererScene
{
    explicit OneRendererScene(BaseRenderer& renderer) : bounds(renderer.GetCachedTransformInfo().worldAABB)
    {
        entry.renderer = &renderer;
        // The input list points at this object's own bounds and entry, and the camera points at
        // its results. A scene must therefore not be copied or moved, and the renderer has to
        // outlive it.
        results.parameters.inputs[kCullingListStaticScene] = CullingInputList{&bounds, &entry, 1};
        AddShadowedSun(results);
        camera = CameraAt(Vector3f(0, 0, 0));
        camera.sceneResults = &results;
    }
    void ListTheRenderer()
    {
        IndexList& casters = results.shadowCasterEntries[0].casters[kCullingListStaticScene];
        casters = AllocateIndexList(1);
        casters.indices[0] = 0;
        casters.size = 1;
    }

    RendererSceneEntry entry = {};
    AABB bounds;
    CullResults results;
    CameraShadowCullParams camera;
};
} // namespace

TEST(ShadowMapSize, TheMapFollowsTheScreenTheLightAndTheDeviceMemory)
{
    struct Case
    {
        int lightType;
        float width;
        float height;
        float extent;
        int shift;
        float memory;
        int size;
    };
    // Rows that differ in one input show its effect. With 256 instead of 480 for memory, the 1280
    // x 720 map drops from 4096 to 2048. The shift halves the size once per step: 2048 >> 3 = 256.
    // Small inputs still give a usable map: 4 x 4 pixels make 32, and a point light's extent of
    // 0.001 makes 16.
    const Case cases[] = {
        {kLightDirectional, 1280.0f, 720.0f, 1.0f, 0, 480.0f, 4096},
        {kLightDirectional, 1280.0f, 720.0f, 1.0f, 0, 256.0f, 2048},
        {kLightDirectional, 512.0f, 512.0f, 1.0f, 0, 480.0f, 2048},
        {kLightDirectional, 512.0f, 512.0f, 1.0f, 3, 480.0f, 256},
        {kLightDirectional, 4.0f, 4.0f, 1.0f, 0, 480.0f, 32},
        {kLightSpot, 1000.0f, 500.0f, 0.25f, 0, 480.0f, 512},
        {kLightSpot, 1000.0f, 500.0f, 1.0f, 0, 256.0f, 1024},
        {kLightPoint, 1000.0f, 500.0f, 0.3f, 0, 480.0f, 512},
        {kLightPoint, 1000.0f, 500.0f, 1.0f, 0, 480.0f, 1024},
        {kLightPoint, 1000.0f, 500.0f, 0.001f, 0, 480.0f, 16},
        {kLightArea, 1000.0f, 500.0f, 1.0f, 0, 480.0f, 128},
    };
    for (const Case& c : cases)
    {
        const float extent[2] = {c.extent, c.extent};
        EXPECT_EQ(ComputeShadowMapSize(c.lightType, c.width, c.height, extent, c.shift, c.memory, 2048, 8192), c.size)
            << c.lightType << " " << c.width << " x " << c.height << " extent " << c.extent << " memory " << c.memory;
    }

    // A 4096 map in a small budget halves until it fits.
    int width = 4096;
    int height = 4096;
    // Width and height are changed in place, which is why both are set to 4096 again for the
    // second call. The first call leaves the final size open and asks only that the map shrinks
    // and stays square. No size fits a budget of 0, so the second returns false.
    EXPECT_TRUE(FitShadowMapToMemoryBudget(width, height, 1, false, 64.0f, 0));
    EXPECT_LT(width, 4096);
    EXPECT_EQ(width, height);
    width = height = 4096;
    EXPECT_FALSE(FitShadowMapToMemoryBudget(width, height, 1, false, 0.0f, 0));
}

TEST_F(ShadowMapJobTest, NoReceiversOrNoCastersMakeNoJobAndTwoCascadesSitSideBySide)
{
    SetQuality(0, 2);
    GetGraphicsCaps().videoMemoryMB = 512.0f;
    GetGraphicsCaps().maxRenderTextureSize = 8192;
    graphics->SetUseScreenSpaceShadows(true);

    EmptyRenderer renderer;
    OneRendererScene scene(renderer);
    const CameraShadowCullParams& camera = scene.camera;
    const ActiveLight& light = scene.results.activeLights[0];

    const MinMaxAABB receivers(Vector3f(-1, -1, -5), Vector3f(1, 0, -3));
    // The receivers are valid here, so only the empty caster list can make the result null.
    // ListTheRenderer then removes that cause. In the next call the receivers' minimum is infinite
    // and so above their maximum of 1, which makes the box empty.
    EXPECT_EQ(CreateShadowMapJob(camera, light, receivers), nullptr) << "no casters";
    scene.ListTheRenderer();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(CreateShadowMapJob(camera, light, MinMaxAABB(Vector3f(inf, inf, inf), Vector3f(1, 1, 1))), nullptr)
        << "no receivers";

    // 512 x 512 at the highest resolution: 2048 wide, two 1024 tiles.
    JobPointer job(CreateShadowMapJob(camera, light, receivers));
    ASSERT_NE(job, nullptr);
    SyncJobFence(job->jobFence);
    EXPECT_EQ(job->width, 2048);
    EXPECT_EQ(job->height, 1024);
    EXPECT_EQ(job->cascadeCount, 2);
    EXPECT_EQ(job->format, GetGraphicsCaps().hasShadowCompare ? kRTFormatShadowMap : kRTFormatDepth);
    // Without a caster that draws, the job holds no casters and no tiles.
    EXPECT_TRUE(job->casters.empty());
    // Being listed was enough for a job to be made, but a renderer without materials leaves no
    // record. One record and matching bounds are added by hand so that the matrices and tiles can
    // be computed. This edit relies on the sync above, after which no worker uses the job.
    job->casters.push_back(ShadowCasterRecord{AABB(Vector3f(0, 0, -4), Vector3f(1, 1, 1)), 0.0f, 0, 1, 0, 0});
    job->visibleCasterBounds = MinMaxAABB(Vector3f(-1, -1, -5), Vector3f(1, 1, -3));
    ComputeShadowMapMatrices(*job);
    EXPECT_EQ(job->tileWidth, 1024);
    EXPECT_EQ(job->tileHeight, 1024);
    EXPECT_EQ(job->cascadeColumns, 2);
    EXPECT_EQ(job->cascadeRows, 1);
    // Splits: near, halfway to the shadow distance, the shadow distance, then padded.
    EXPECT_FLOAT_EQ(job->splitDistances[1], 4.5f);
    // The last split is padded by one percent: 8 x 1.01 = 8.08, and as a fraction 8.08 / 8 = 1.01.
    EXPECT_FLOAT_EQ(job->splitDistances[2], 8.0f);
    EXPECT_FLOAT_EQ(job->splitDistances[3], 8.08f);
    EXPECT_FLOAT_EQ(job->splitFractions[3], 1.01f);
}

namespace
{
// The registry takes plain function pointers, which carry no object, so the callbacks leave what
// they saw in static members. Prepare copies the pointers out because the array belongs to its
// caller.
struct CasterCallbackLog
{
    static inline int collections = 0;
    static inline const CullResults* collectedResults = nullptr;
    static inline std::vector<BaseRenderer*> prepared;
    static inline Camera* preparedCamera = nullptr;
    static void BeforeCollection(const ShadowCasterCullEntry& casters, const CullResults* results)
    {
        ++collections;
        collectedResults = results;
        EXPECT_EQ(casters.casters[kCullingListStaticScene].size, 2);
    }
    static void Prepare(BaseRenderer** renderers, const int count, Camera& camera)
    {
        prepared.assign(renderers, renderers + count);
        preparedCamera = &camera;
    }
};
} // namespace

TEST_F(ShadowMapJobTest, CastersAreAnnouncedBeforeCollectionAndHandedToTheirTypesPreparation)
{
    SetQuality(0, 1);
    GetGraphicsCaps().videoMemoryMB = 512.0f;
    GetGraphicsCaps().maxRenderTextureSize = 8192;
    Camera& current = MakeCamera("Current");
    // CreateShadowMapJob gets only CameraShadowCullParams, while Prepare is handed a Camera. That
    // Camera is the current one set here.
    GetRenderManager().SetCurrentCamera(&current);

    // Two casters of kind 1, listed in reverse scene order.
    EmptyRenderer first;
    EmptyRenderer second;
    RendererSceneEntry entries[2] = {};
    entries[0].renderer = &first;
    entries[1].renderer = &second;
    const AABB bounds[2] = {first.GetCachedTransformInfo().worldAABB, second.GetCachedTransformInfo().worldAABB};
    CullResults results;
    results.parameters.inputs[kCullingListStaticScene] = CullingInputList{bounds, entries, 2};
    AddShadowedSun(results);
    IndexList& casters = results.shadowCasterEntries[0].casters[kCullingListStaticScene];
    casters = AllocateIndexList(2);
    // Index 1 comes before 0, so Prepare has to see second and then first: the order is that of
    // the caster list, not of the scene.
    casters.indices[0] = 1;
    casters.indices[1] = 0;
    casters.size = 2;
    CameraShadowCullParams camera = CameraAt(Vector3f(0, 0, 0));
    camera.sceneResults = &results;

    EngineCallbackRegistry& registry = EngineCallbackRegistry::Get();
    registry.beforeShadowCasterCollection.Register(&CasterCallbackLog::BeforeCollection);
    registry.rendererTypeVisible[1].Register(&CasterCallbackLog::Prepare);
    const MinMaxAABB receivers(Vector3f(-1, -1, -5), Vector3f(1, 0, -3));
    JobPointer job(CreateShadowMapJob(camera, results.activeLights[0], receivers));
    // The registry is shared, so both callbacks are removed before the assertion, which on failure
    // would leave the test and keep them registered for later ones.
    registry.beforeShadowCasterCollection.Unregister(&CasterCallbackLog::BeforeCollection);
    registry.rendererTypeVisible[1].Unregister(&CasterCallbackLog::Prepare);
    ASSERT_NE(job, nullptr);
    SyncJobFence(job->jobFence);
    GetRenderManager().SetCurrentCamera(nullptr);

    EXPECT_EQ(CasterCallbackLog::collections, 1);
    EXPECT_EQ(CasterCallbackLog::collectedResults, &results);
    EXPECT_EQ(CasterCallbackLog::prepared, (std::vector<BaseRenderer*>{&second, &first}));
    EXPECT_EQ(CasterCallbackLog::preparedCamera, &current);
}

namespace
{
// A caster with one empty slot that notes the threads reading its slots.
class SlotReadingRenderer : public EmptyRenderer
{
public:
    int GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int) const override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        readers.push_back(std::this_thread::get_id());
        return 0;
    }
    mutable std::mutex mutex;
    mutable std::vector<std::thread::id> readers;
};

// Tests declare this before the renderer, the scene and the job. Destruction runs in reverse, so
// the workers stop only after the job is released, even when an assertion ends the test early.
struct FourWorkers
{
    FourWorkers() { InitializeJobSystem(4); }
    ~FourWorkers() { CleanupJobSystem(); }
};
} // namespace

// The casters' renderers and materials are read while the job is set up, on
// the main thread: on a worker they would be read beside the main thread's
// work on the next light, and an empty slot's default material made there.
TEST_F(ShadowMapJobTest, CastersSlotsAreReadOnTheMainThreadBeforeTheJobStarts)
{
    SetQuality(0, 1);
    GetGraphicsCaps().videoMemoryMB = 512.0f;
    GetGraphicsCaps().maxRenderTextureSize = 8192;
    const FourWorkers workers;
    SlotReadingRenderer renderer;
    OneRendererScene scene(renderer);
    scene.ListTheRenderer();

    JobPointer job(CreateShadowMapJob(scene.camera, scene.results.activeLights[0],
                                      MinMaxAABB(Vector3f(-1, -1, -5), Vector3f(1, 0, -3))));
    ASSERT_NE(job, nullptr);
    // A worker runs the job (the wait would run it here).
    while (!IsFenceDone(job->jobFence))
        std::this_thread::yield();
    SyncJobFence(job->jobFence);
    // The empty slot draws nothing.
    EXPECT_TRUE(job->casters.empty());
    // Without any recorded read the loop below would pass and prove nothing. It would prove just
    // as little if this thread had run the job itself, since reads made by the job would then
    // carry the expected id as well.
    ASSERT_FALSE(renderer.readers.empty());
    for (const std::thread::id reader : renderer.readers)
        EXPECT_EQ(reader, std::this_thread::get_id());
}

TEST_F(ShadowMapJobTest, ACascadeWithoutReceiversTakesTheMatrixOfTheFirstThatHasThem)
{
    SetQuality(0, 2);
    // Receivers only beyond the first split (4.5): the first slice extrudes to nothing.
    JobPointer job =
        DirectionalJob(CameraAt(Vector3f(0, 0, 0)), 2, MinMaxAABB(Vector3f(-1, -1, -8), Vector3f(1, 0, -6)));
    ComputeShadowMapMatrices(*job);
    // The slices run from 1 to 4.5 and from 4.5 to 8, and the receivers lie at depths 6 to 8, so
    // slice 0 has none. Slots 2 and 3 have no cascade of their own. All three must equal slot 1
    // exactly.
    EXPECT_FALSE(job->cascades[0].hasCasters);
    ASSERT_TRUE(job->cascades[1].hasCasters);
    for (const int slot : {0, 2, 3})
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(job->worldToShadow[slot].m_Data[i], job->worldToShadow[1].m_Data[i]) << slot << " " << i;
    }
    // Cascade 1 sits in the right half of the atlas.
    Matrix4x4f expected;
    // Halves x and adds 0.5, so a cascade's 0 to 1 lands on 0.5 to 1: 0.4 becomes 0.7. The atlas
    // matrix stands on the left because it applies after worldToShadow. y is unchanged, as there
    // is a single row.
    Matrix4x4f atlas;
    atlas.SetIdentity();
    atlas.Get(0, 0) = 0.5f;
    atlas.Get(0, 3) = 0.5f;
    MultiplyMatrices4x4(atlas, job->cascades[1].worldToShadow, expected);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(job->worldToShadow[1].m_Data[i], expected.m_Data[i]) << i;
    const Vector3f onReceiver = job->worldToShadow[1].MultiplyPoint3(Vector3f(0.0f, 0.0f, -7.0f));
    EXPECT_GT(onReceiver.x, 0.5f);
    EXPECT_LT(onReceiver.x, 1.0f);
}

TEST_F(ShadowMapJobTest, AStableMapKeepsItsMatricesWhenTheCameraMovesLessThanATexel)
{
    SetQuality(1, 4);
    const MinMaxAABB receivers(Vector3f(-10, -1, -10), Vector3f(10, 0, 0));
    JobPointer first = DirectionalJob(CameraAt(Vector3f(0.2f, 0, 0)), 4, receivers);
    ComputeShadowMapMatrices(*first);
    ASSERT_TRUE(first->cascades[0].hasCasters);
    // The moves are measured in texels of the nearest cascade because the stable fit shifts in
    // whole texels. A thousandth of one stays within the same step. One texel of the 1024 wide
    // atlas is 1 / 1024 = 0.00098, so the tolerance of 1e-5 is about a hundredth of it, and the
    // two-texel move of about 0.002 is well above 1e-4.
    const float texel = first->cascades[0].texelSizeX;
    ASSERT_GT(texel, 0.0f);

    JobPointer moved = DirectionalJob(CameraAt(Vector3f(0.2f + texel * 0.001f, 0, 0)), 4, receivers);
    ComputeShadowMapMatrices(*moved);
    for (int k = 0; k < 4; ++k)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(moved->worldToShadow[k].m_Data[i], first->worldToShadow[k].m_Data[i], 1e-5f) << k << " " << i;
    }

    // Two texels further the map moves.
    JobPointer far = DirectionalJob(CameraAt(Vector3f(0.2f + texel * 2.0f, 0, 0)), 4, receivers);
    ComputeShadowMapMatrices(*far);
    EXPECT_GT(std::fabs(far->worldToShadow[0].Get(0, 3) - first->worldToShadow[0].Get(0, 3)), 1e-4f);
}

TEST_F(ShadowMapJobTest, PointFacesLookAlongTheSixAxesWithARightAngle)
{
    // Point faces need no camera, cascades or quality settings; position, range and near plane are
    // enough. The expected far plane of 10.1 lies slightly beyond the range of 10.
    JobPointer job(NewWithLabel<ShadowMapJobHeader>(MemoryLabel::TempJobAlloc));
    job->lightType = kLightPoint;
    job->range = 10.0f;
    job->shadowNearPlane = 0.2f;
    job->position = Vector3f(1.0f, 2.0f, 3.0f);
    ComputeShadowMapMatrices(*job);
    Matrix4x4f expected;
    expected.SetPerspective(90.0f, 1.0f, 0.2f, 10.1f);
    // The world axis that becomes +z in each face's view; cubeFaceDirections holds its opposite.
    // Face 0 has -x here and so the direction +x. With the light at (1, 2, 3), its view takes the
    // point (0, 2, 3) to (0, 0, 1).
    const Vector3f forwards[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0),  Vector3f(0, -1, 0),
                                  Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};
    for (int f = 0; f < 6; ++f)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(job->cubeFaceProjections[f].m_Data[i], expected.m_Data[i]) << f << " " << i;
        EXPECT_EQ(job->cubeFaceDirections[f], -forwards[f]) << f;
        // One unit along the face's forward axis lies straight ahead of the face's view.
        const Vector3f ahead = job->cubeFaceViews[f].MultiplyPoint3(job->position + forwards[f]);
        EXPECT_NEAR(Magnitude(ahead - Vector3f(0.0f, 0.0f, 1.0f)), 0.0f, 1e-5f) << f;
    }
}
