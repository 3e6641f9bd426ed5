/*
 * Runs scene culling, the culling filters and the per-object light lists against fake renderers,
 * and compares the results with values worked out by hand. In the scene tests a CullWorld owns the
 * renderers, Prepare points a CullResults at its arrays, CullScene fills the visible nodes, and
 * SyncJobs waits for work still running. The light tests skip the scene cull: a LightFixture
 * builds nodes and lights itself, schedules the light jobs and turns their flat output into one
 * list per node. Engine callbacks, the LOD fade function, the cull-lights function and the job
 * system are shared by the whole process, so a test that sets one must see it undone before the
 * next test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/Culling/CullingFilters.h"
#include "Runtime/Graphics/Cameras/Culling/ObjectLightCulling.h"
#include "Tests/Runtime/Graphics/Cameras/FakeRenderer.h"

namespace
{
// A box world [-10, 10]^3 of planes; renderers on a line along x.
struct CullWorld
{
    // Held by pointer so that a FakeRenderer keeps its address when the vector grows; entries,
    // nodes and the references returned by Add all point at it.
    std::vector<std::unique_ptr<FakeRenderer>> renderers;
    // Parallel to bounds: within a list, element i of both arrays describes the same renderer, so
    // they must grow together.
    std::vector<RendererSceneEntry> entries[kCullingInputListCount];
    std::vector<AABB> bounds[kCullingInputListCount];

    // Creates a renderer inside the world and files it under one input list. The returned
    // reference stays valid as long as the world, even after more calls to Add.
    FakeRenderer& Add(const int list, const Vector3f& center, const int layer = 0, const bool willRender = false,
                      const uint8_t kind = 0)
    {
        renderers.push_back(std::make_unique<FakeRenderer>(center, layer, kind));
        FakeRenderer& renderer = *renderers.back();
        RendererSceneEntry entry{};
        entry.renderer = &renderer;
        entry.layer = layer;
        entry.staticIndex = -1;
        entry.willRenderObject = willRender ? 1 : 0;
        entries[list].push_back(entry);
        // The box is copied at this moment. A later MoveTo changes the renderer but not this copy,
        // and the transform tests depend on that difference.
        AABB box;
        renderer.GetTransformInfo(box);
        bounds[list].push_back(box);
        return renderer;
    }

    // Passes raw pointers into this world's vectors to the results. Add nothing after this call,
    // since a growing vector would leave those pointers dangling, and keep the world alive until
    // the cull is done. The default mask lets all layers through.
    void Prepare(CullResults& results, const uint32_t cullingMask = ~0u) const
    {
        CullingParameters& parameters = results.parameters;
        // Normals point inward, and a point is inside where normal · p + distance is not negative.
        // For the first plane x = -12 gives -12 + 10 = -2, outside, and x = -10 gives 0, on the
        // border.
        const Plane planes[6] = {
            Plane(Vector3f(1, 0, 0), 10),  Plane(Vector3f(-1, 0, 0), 10), Plane(Vector3f(0, 1, 0), 10),
            Plane(Vector3f(0, -1, 0), 10), Plane(Vector3f(0, 0, 1), 10),  Plane(Vector3f(0, 0, -1), 10),
        };
        parameters.SetCullingPlanes(planes, 6);
        parameters.cullingMask = cullingMask;
        for (int list = 0; list < kCullingInputListCount; ++list)
            parameters.inputs[list] =
                CullingInputList{bounds[list].data(), entries[list].data(), static_cast<int32_t>(entries[list].size())};
        results.AllocateOcclusionList(nullptr);
        results.AllocateVisibleLists();
    }
};

// What a cull produced, comparable between runs.
struct CullOutcome
{
    // Renderers are recorded by address, so two outcomes can be compared only if both culls ran on
    // the same world.
    std::vector<const BaseRenderer*> nodes;
    std::vector<const BaseRenderer*> willRender;
    std::vector<const BaseRenderer*> typeThree;
    // Compares the three vectors element by element, so a different order counts as a difference
    // just as a missing renderer does.
    bool operator==(const CullOutcome&) const = default;
};

// Runs one complete cull and copies out what the comparison needs, because the results object ends
// with this function.
CullOutcome CullAndRecord(const CullWorld& world)
{
    CullResults results;
    // Clears bit 5 alone, which hides the renderers that the calling test puts on layer 5.
    world.Prepare(results, ~(1u << 5));
    CullScene(results.parameters, nullptr, results);
    CullOutcome outcome;
    for (const VisibleNode& node : results.visibleNodes)
        outcome.nodes.push_back(node.renderer);
    outcome.willRender.assign(results.willRenderRenderers.begin(), results.willRenderRenderers.end());
    outcome.typeThree.assign(results.rendererTypeLists[3].begin(), results.rendererTypeLists[3].end());
    // Waits for outstanding jobs before the local results they may still use are destroyed.
    results.SyncJobs();
    return outcome;
}

// Does nothing on purpose: it gives renderer type 3 a registered callback, while the test reads
// the per-type list directly.
void IgnoreTypeThree(BaseRenderer**, int, Camera&)
{
}

class SceneCullTests : public testing::Test
{
protected:
    // Runs after a failed assertion too. Callbacks registered by these tests reach locals of the
    // test through static pointers, so one left registered would touch destroyed objects in a
    // later test. The queue check is needed because some tests never start the job system and
    // others have already shut it down.
    void TearDown() override
    {
        EngineCallbackRegistry::ResetForTests();
        SetCullingLODFadeFunction(nullptr);
        if (JobQueueExists())
            CleanupJobSystem();
    }
};
} // namespace

// 1,200 renderers over two lists: the nodes, the will-render list and the
// per-type list come out equal, in the same order, with and without workers.
TEST_F(SceneCullTests, TwelveHundredRenderersCullTheSameWithZeroAndFourWorkers)
{
    CullWorld world;
    int expected = 0;
    for (int i = 0; i < 1200; ++i)
    {
        // The strides 3, 40, 7, 5 and 4 differ, so list, position, layer, will-render flag and
        // kind combine in many ways rather than in step.
        const int list = i % 3 == 0 ? kCullingListDynamicScene : kCullingListStaticScene;
        const float x = static_cast<float>(i % 40) - 20.0f; // half of them beyond x = +-10
        const int layer = i % 7 == 0 ? 5 : 0;               // layer 5 is masked out
        const uint8_t kind = static_cast<uint8_t>(i % 4 == 0 ? 3 : 1);
        world.Add(list, Vector3f(x, 0, 0), layer, i % 5 == 0, kind);
        // x takes whole values, so the limit admits -10 to 10, which is 21 of each 40 positions.
        // That makes 630 of the 1,200 renderers; 90 of them sit on layer 5, leaving 540 expected
        // nodes.
        if (std::fabs(x) <= 10.5f && layer != 5)
            ++expected;
    }
    EngineCallbackRegistry::Get().rendererTypeVisible[3].Register(&IgnoreTypeThree);

    InitializeJobSystem(0);
    const CullOutcome single = CullAndRecord(world);
    // The first job system must be gone before another is started with a different worker count.
    // The second one is left for TearDown.
    CleanupJobSystem();
    InitializeJobSystem(4);
    const CullOutcome parallel = CullAndRecord(world);

    // A count worked out apart from the cull catches the case where both runs agree but are wrong.
    // The two checks for non-empty lists below do the same for the comparison, since two empty
    // lists would be equal as well.
    EXPECT_EQ(static_cast<int>(single.nodes.size()), expected);
    EXPECT_FALSE(single.willRender.empty());
    EXPECT_FALSE(single.typeThree.empty());
    EXPECT_TRUE(single == parallel);
    for (const BaseRenderer* renderer : single.typeThree)
        EXPECT_EQ(renderer->GetRendererKind(), 3);
}

TEST_F(SceneCullTests, NothingVisibleMakesNoNodesAndNoLightJobs)
{
    // Static because the lambda below captures nothing and can still name a static local. The
    // separate assignment resets the count if the test is repeated in one process, when the
    // initializer does not run again.
    static int s_LODFadeCalls = 0;
    s_LODFadeCalls = 0;
    SetCullingLODFadeFunction([](size_t, uint8_t, const uint8_t*, const float*) { return ++s_LODFadeCalls, 0.0f; });
    InitializeJobSystem(4);
    CullWorld world;
    // x runs from 50 to 649, far beyond the plane at 10, so the whole list is rejected.
    for (int i = 0; i < 600; ++i)
        world.Add(kCullingListDynamicScene, Vector3f(50.0f + static_cast<float>(i), 0, 0));

    CullResults results;
    world.Prepare(results);
    // Light culling is switched on, so the empty offsets and the fence without a group below are
    // not simply the result of lights being off.
    results.parameters.cullLights = 1;
    CullScene(results.parameters, nullptr, results);

    EXPECT_TRUE(results.visibleNodes.empty());
    EXPECT_EQ(s_LODFadeCalls, 0);
    EXPECT_FALSE(results.lightJobFence.HasGroup());
    EXPECT_TRUE(results.objectLightOffsets.empty());
    results.SyncJobs();
}

TEST_F(SceneCullTests, IntermediateRenderersGetNoWillRenderObject)
{
    // All three renderers lie well inside the box, at x = 0, 1 and 2, and so become nodes. The
    // will-render flag is set on the scene renderer alone, and the counts show that its callback
    // ran once and the others' not at all.
    CullWorld world;
    FakeRenderer& scene = world.Add(kCullingListDynamicScene, Vector3f(0, 0, 0), 0, true);
    FakeRenderer& global = world.Add(kCullingListIntermediate, Vector3f(1, 0, 0), 0, false, kRendererKindIntermediate);
    FakeRenderer& own =
        world.Add(kCullingListCameraIntermediate, Vector3f(2, 0, 0), 0, false, kRendererKindIntermediate);

    CullResults results;
    world.Prepare(results);
    CullScene(results.parameters, nullptr, results);

    ASSERT_EQ(results.visibleNodes.size(), 3u);
    EXPECT_EQ(scene.willRenderCount, 1);
    EXPECT_EQ(global.willRenderCount, 0);
    EXPECT_EQ(own.willRenderCount, 0);
    EXPECT_EQ(results.output.visible[kCullingListModule].size, 0);
}

// A renderer moved by a culling-finished callback (after the scene cull
// read its bounds) reaches its node with the new transform.
TEST_F(SceneCullTests, NodesCarryTransformsRefreshedAfterTheCull)
{
    // Static so that the captureless callback can reach the renderer. It points into the local
    // world, so it is usable only while this test runs.
    static FakeRenderer* s_Moved = nullptr;
    CullWorld world;
    s_Moved = &world.Add(kCullingListDynamicScene, Vector3f(1, 2, 3));
    EngineCallbackRegistry::Get().sceneCullFinished.Register([](CullingOutput&, const CullingParameters&)
                                                             { s_Moved->MoveTo(Vector3f(4, 5, 6)); });

    CullResults results;
    world.Prepare(results);
    CullScene(results.parameters, nullptr, results);

    ASSERT_EQ(results.visibleNodes.size(), 1u);
    // One check reads the box and the other the matrix, so a node with just one half of its
    // transform refreshed would fail.
    const Vector3f center = results.visibleNodes[0].transform.worldAABB.m_Center;
    EXPECT_EQ(center.x, 4.0f);
    EXPECT_EQ(results.visibleNodes[0].transform.worldMatrix.GetPosition().z, 6.0f);
}

// Renderers of two lists moved by a culling-finished callback, spread over
// every block of the node build: with workers, each node carries its own
// renderer's new transform and the clean ones theirs.
TEST_F(SceneCullTests, NodesOfManyBlocksCarryTheTransformsOfTheirRenderers)
{
    static CullWorld* s_World = nullptr;
    CullWorld world;
    for (int i = 0; i < 1500; ++i)
        world.Add(i % 2 == 0 ? kCullingListStaticScene : kCullingListDynamicScene,
                  Vector3f(static_cast<float>(i % 19) - 9.0f, 0, 0));
    s_World = &world;
    EngineCallbackRegistry::Get().sceneCullFinished.Register(
        [](CullingOutput&, const CullingParameters&)
        {
            // Each moved renderer gets its own index as y, so a node that received a neighbour's
            // transform would not match. z = 1 marks the moved ones, as all others stay at z = 0.
            // Most of the new positions lie outside the box, but the visible set is already
            // decided by then.
            for (size_t i = 0; i < s_World->renderers.size(); i += 7)
                s_World->renderers[i]->MoveTo(Vector3f(0, static_cast<float>(i), 1));
        });
    InitializeJobSystem(4);

    CullResults results;
    world.Prepare(results);
    CullScene(results.parameters, nullptr, results);

    ASSERT_EQ(results.visibleNodes.size(), world.renderers.size());
    size_t moved = 0;
    for (const VisibleNode& node : results.visibleNodes)
    {
        // The expected value is looked up through the node's own renderer, so the check does not
        // depend on how the two lists are ordered among the nodes.
        const TransformInfo& expected = node.renderer->GetCachedTransformInfo();
        // Checked before the comparison: a renderer still dirty would have an outdated cached
        // transform, and a node could match it by mistake.
        ASSERT_FALSE(node.renderer->IsTransformInfoDirty());
        EXPECT_EQ(node.transform.worldAABB.m_Center, expected.worldAABB.m_Center);
        EXPECT_EQ(node.transform.worldMatrix.GetPosition(), expected.worldMatrix.GetPosition());
        moved += node.transform.worldAABB.m_Center.z == 1.0f ? 1 : 0;
    }
    // Rounds up, because index 0 is moved as well: (1500 + 6) / 7 = 215 renderers, from 0 to 1498.
    EXPECT_EQ(moved, (world.renderers.size() + 6) / 7);
    results.SyncJobs();
}

// Renderers moved by "OnWillRenderObject", after the nodes were made: one
// left dirty, one refreshed inside the callback. Both nodes carry the new
// transform, with and without workers.
TEST_F(SceneCullTests, NodesCarryTransformsMovedByWillRenderObject)
{
    static FakeRenderer* s_LeftDirty = nullptr;
    static FakeRenderer* s_Refreshed = nullptr;
    for (const int workers : {0, 4})
    {
        SCOPED_TRACE(workers);
        InitializeJobSystem(workers);
        CullWorld world;
        for (int i = 0; i < 600; ++i)
            world.Add(kCullingListDynamicScene, Vector3f(static_cast<float>(i % 19) - 9.0f, 0, 0));
        // With one list and nothing rejected, renderer i is expected at node i, which is why the
        // checks below can index nodes 100, 300 and 301 directly.
        s_LeftDirty = world.renderers[100].get();
        s_Refreshed = world.renderers[300].get();
        FakeRenderer& sender = world.Add(kCullingListDynamicScene, Vector3f(0, 0, 0), 0, true);
        sender.onWillRender = [](FakeRenderer&)
        {
            s_LeftDirty->MoveTo(Vector3f(1, 2, 3));
            s_Refreshed->MoveTo(Vector3f(4, 5, 6));
            AABB bounds;
            // Asking for the transform inside the callback brings it up to date, so this renderer
            // is no longer dirty afterwards. A node update that looked only for dirty renderers
            // would miss it.
            s_Refreshed->GetTransformInfo(bounds);
        };

        CullResults results;
        world.Prepare(results);
        CullScene(results.parameters, nullptr, results);

        // 600 renderers plus the sender. The assertion stops the test before the fixed indices
        // below are used on a shorter array.
        ASSERT_EQ(results.visibleNodes.size(), 601u);
        EXPECT_EQ(results.visibleNodes[100].transform.worldMatrix.GetPosition().z, 3.0f);
        EXPECT_EQ(results.visibleNodes[300].transform.worldAABB.m_Center.y, 5.0f);
        // Node 301 is an untouched neighbour: 301 % 19 = 16, so its x must still be 7.
        EXPECT_EQ(results.visibleNodes[301].transform.worldAABB.m_Center.x, static_cast<float>(301 % 19) - 9.0f);
        results.SyncJobs();
        // Shut down inside the loop because the next pass starts the job system again with another
        // worker count.
        CleanupJobSystem();
    }
}

TEST_F(SceneCullTests, LODMasksHoldBackOtherLevelsAndGiveTheFade)
{
    SetCullingLODFadeFunction([](size_t group, uint8_t mask, const uint8_t*, const float* fades)
                              { return fades[group] * static_cast<float>(mask); });
    CullWorld world;
    world.Add(kCullingListDynamicScene, Vector3f(0, 0, 0)).SetSortingKey(0); // not in a group
    world.Add(kCullingListDynamicScene, Vector3f(1, 0, 0));
    world.Add(kCullingListDynamicScene, Vector3f(2, 0, 0));
    world.entries[kCullingListDynamicScene][1].lodGroupIndex = 1;
    world.entries[kCullingListDynamicScene][1].lodMask = 1; // level 0: current
    world.entries[kCullingListDynamicScene][2].lodGroupIndex = 1;
    world.entries[kCullingListDynamicScene][2].lodMask = 2; // level 1: held back

    // Indexed by LOD group. Entry 0 is a filler, since index 0 means no group, and its zero mask
    // would hold back the first renderer if it were used. In group 1 the current mask is 1: 1 & 1
    // passes, 2 & 1 is 0 and is held back.
    const uint8_t masks[2] = {0, 1};
    const float fades[2] = {0.0f, 0.25f};
    CullResults results;
    results.lodData.push_back(CullingLODData{masks, fades, 2});
    world.Prepare(results);
    CullScene(results.parameters, nullptr, results);

    ASSERT_EQ(results.visibleNodes.size(), 2u);
    EXPECT_EQ(results.visibleNodes[0].lodFade, 0.0f);
    EXPECT_EQ(results.visibleNodes[1].lodFade, 0.25f);
}

TEST(CullingFilterTests, LayerCullDistanceByMode)
{
    struct Case
    {
        int mode;
        float distance;
        float boxZ;
        bool passes;
    };
    // Camera at the origin looking down -z: the far-plane normal is +z.
    const Case cases[] = {
        {kLayerCullNone, 5.0f, -100.0f, true},    {kLayerCullSpherical, 0.0f, -100.0f, true},
        {kLayerCullSpherical, 5.0f, -5.0f, true}, {kLayerCullSpherical, 5.0f, -5.1f, false},
        {kLayerCullPlanar, 5.0f, -5.4f, true},    {kLayerCullPlanar, 5.0f, -5.6f, false},
        {kLayerCullPlanar, 0.0f, -100.0f, true},
    };
    // The two modes measure differently. Spherical uses the box centre: at -5.1 the box reaches to
    // -4.6, inside 5, and still fails. Planar counts the box's half size of 0.5: at -5.4 the near
    // face is 4.9 deep and passes, at -5.6 it is 5.1 deep and fails. A distance of 0 means no
    // limit in either mode.
    for (const Case& c : cases)
    {
        CullingParameters parameters{};
        parameters.layerCullMode = c.mode;
        parameters.layerCullDistances[3] = c.distance;
        parameters.farPlaneNormal = Vector3f(0, 0, 1);
        parameters.farPlaneOffset = 0.0f;
        const AABB box(Vector3f(0, 0, c.boxZ), Vector3f(0.5f, 0.5f, 0.5f));
        EXPECT_EQ(PassesLayerCullDistance(box, 3, parameters), c.passes) << c.mode << " " << c.boxZ;
        // Layer 4 keeps the zero distance from the value initialization, so it must pass in every
        // case.
        EXPECT_TRUE(PassesLayerCullDistance(box, 4, parameters)) << "a layer without a distance";
    }
}

TEST(CullingFilterTests, ShadowReceiverVolume)
{
    // The leading flag picks the sphere, or the plane when false. The sphere has radius 2,
    // followed by its square. A box counts by its nearest point: centred at 2.5 with half size 1
    // it starts at 1.5 and is visible, while at 5 it starts at 4 and is not.
    ShadowCullData sphere{true, Vector3f(0, 0, 0), 2.0f, 4.0f, Plane()};
    EXPECT_TRUE(sphere.IsVisible(AABB(Vector3f(1, 0, 0), Vector3f(0.1f, 0.1f, 0.1f))));
    EXPECT_TRUE(sphere.IsVisible(AABB(Vector3f(2.5f, 0, 0), Vector3f(1, 1, 1)))); // centre outside, box reaches in
    EXPECT_FALSE(sphere.IsVisible(AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1))));
    ShadowCullData plane{false, Vector3f(), 0, 0, Plane(Vector3f(0, 0, -1), 10)}; // z <= 10
    // The box reaches down to z = 9.5, below the limit of 10. The next one reaches only to 11 and
    // is culled.
    EXPECT_TRUE(plane.IsVisible(AABB(Vector3f(0, 0, 10.5f), Vector3f(1, 1, 1))));
    EXPECT_FALSE(plane.IsVisible(AABB(Vector3f(0, 0, 12), Vector3f(1, 1, 1))));
}

// --- Per-object light lists

namespace
{
// Supplies the light culling with nodes and lights without running a scene cull. Nodes point at
// the renderers, and the light data is held by reference count.
struct LightFixture
{
    std::vector<std::unique_ptr<FakeRenderer>> renderers;
    std::vector<VisibleNode> nodes;
    std::vector<ActiveLight> lights;
    ActiveLightCounts counts{};

    // Gives back the reference that AddLight obtained when it created each light's data; nothing
    // else in the fixture releases it.
    ~LightFixture()
    {
        for (const ActiveLight& light : lights)
            light.lightData->Release();
    }

    // Makes the node from a refreshed transform, so its box and matrix match the renderer at the
    // time of the call.
    void AddRenderer(const Vector3f& center, const int layer = 0)
    {
        renderers.push_back(std::make_unique<FakeRenderer>(center, layer));
        VisibleNode node{};
        node.renderer = renderers.back().get();
        node.transform = renderers.back()->GetTransformInfoRefreshed();
        nodes.push_back(node);
    }

    // Lights must be added group by group.
    ActiveLight& AddLight(const int group, const Vector3f& position, const float brightness)
    {
        SharedLightData* const data = NewWithLabel<SharedLightData>(MemoryLabel::VertexData);
        // Anything that is not directional starts as a point light; a spot light test has to
        // change the type afterwards.
        data->type = group == kActiveLightGroupDirectional ? kLightDirectional : kLightPoint;
        data->worldPosition = position;
        data->range = 10.0f;
        ActiveLight light{};
        light.lightData = data;
        light.cullingMask = ~0u;
        light.brightness = brightness;
        light.boundingSphere = Sphere{position, 10.0f};
        light.boundingBox = AABB(position, Vector3f(10, 10, 10));
        lights.push_back(light);
        // The lights form one flat array, and these counts are what tells the groups apart, so
        // they must change with it.
        ++counts.counts[group];
        // Refers to an element of the vector, so it is valid only until the next AddLight. Later
        // changes go through the lights vector by index.
        return lights.back();
    }

    // Holds raw pointers into the fixture's vectors and a copy of the counts. Call it after the
    // last renderer and light have been added.
    ObjectLightCullingInput Input(const int renderPath = 1) const
    {
        ObjectLightCullingInput input{};
        input.renderPath = renderPath;
        input.nodes = nodes.data();
        input.nodeCount = static_cast<uint32_t>(nodes.size());
        input.lights = lights.data();
        input.lightCounts = counts;
        return input;
    }

    // Light indices per node.
    std::vector<std::vector<int>> Run(const ObjectLightCullingInput& input, int* outJobs = nullptr) const
    {
        dynamic_array<ObjectLightRecord> records(MemoryLabel::TempJobAlloc);
        dynamic_array<int32_t> offsets(MemoryLabel::TempJobAlloc);
        JobFence fence;
        const int jobs = ScheduleObjectLightCulling(fence, input, records, offsets);
        // The jobs write into records and offsets, so neither may be read or destroyed before this
        // wait.
        SyncJobFence(fence);
        if (outJobs != nullptr)
            *outJobs = jobs;
        std::vector<std::vector<int>> lists(nodes.size());
        // No offsets means no light work was scheduled; the caller still gets one empty list per
        // node.
        if (offsets.empty())
            return lists;
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            // Offsets hold one more entry than there are nodes, and node i owns the records from
            // offsets[i] up to but not including offsets[i + 1]. With offsets 0, 2, 3 node 0 has
            // records 0 and 1, and node 1 has record 2.
            for (int32_t r = offsets[i]; r < offsets[i + 1]; ++r)
                lists[i].push_back(records[static_cast<size_t>(r)].lightIndex);
        }
        return lists;
    }
};
} // namespace

TEST(ObjectLightCullingTests, JobCountFollowsLightRendererPairs)
{
    struct Case
    {
        uint32_t lights;
        uint32_t renderers;
        int jobs;
    };
    // The cases fit one job per started 500 pairs: 501 pairs give 2 and no pairs give 0. 8 x 10000
    // would ask for 160 but gives 16, and 600 x 1 would ask for 2 but gives 1, as there is a
    // single renderer to share out.
    const Case cases[] = {{1, 499, 1}, {1, 500, 1}, {1, 501, 2}, {0, 1000, 0}, {3, 0, 0}, {8, 10000, 16}, {600, 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CalculateObjectLightJobCount(c.lights, c.renderers), c.jobs) << c.lights << " x " << c.renderers;

    InitializeJobSystem(4);
    LightFixture fixture;
    fixture.AddLight(kActiveLightGroupDirectional, Vector3f(0, 0, 0), 1.0f);
    for (int i = 0; i < 501; ++i)
        fixture.AddRenderer(Vector3f(static_cast<float>(i), 0, 0));
    int jobs = 0;
    const auto lists = fixture.Run(fixture.Input(), &jobs);
    EXPECT_EQ(jobs, 2);
    // The renderers stretch to x = 500, yet each has the light: a directional light's position and
    // range do not limit it.
    for (const auto& list : lists)
        EXPECT_EQ(list.size(), 1u);
    CleanupJobSystem();
}

TEST(ObjectLightCullingTests, ListsHoldTouchingLightsMostImportantFirst)
{
    LightFixture fixture;
    fixture.AddRenderer(Vector3f(0, 0, 0));
    fixture.AddRenderer(Vector3f(100, 0, 0), 2);
    fixture.AddLight(kActiveLightGroupDirectional, Vector3f(0, 0, 0), 1.0f);                           // 0: 1
    fixture.AddLight(kActiveLightGroupDirectional, Vector3f(0, 0, 0), 1.0f).lightData->shadowType = 1; // 1: 16
    fixture.AddLight(kActiveLightGroupPoint, Vector3f(1, 0, 0), 100.0f);   // 2: 100 / (25/100 + 1) = 80
    fixture.AddLight(kActiveLightGroupPoint, Vector3f(0, 50, 0), 1000.0f); // 3: out of range
    // Changed by index because the references from the earlier AddLight calls ended when the
    // vector grew.
    fixture.lights[0].cullingMask = ~(1u << 2);                            // not on layer 2
    fixture.lights[1].lightData->renderMode = 2;                           // not important: 16 - 1000

    const auto lists = fixture.Run(fixture.Input());
    // Importances are 80 for light 2, 1 for light 0 and 16 - 1000 = -984 for light 1, hence the
    // order. The second renderer shows that a negative importance only sorts a light last: light 1
    // is still listed there, while light 0 is masked out and the point lights are too far away.
    EXPECT_EQ(lists[0], (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(lists[1], (std::vector<int>{1}));
}

TEST(ObjectLightCullingTests, LightmappedRenderersSkipBakedLights)
{
    LightFixture fixture;
    fixture.AddRenderer(Vector3f(0, 0, 0));
    fixture.AddRenderer(Vector3f(0, 0, 0));
    // Having a lightmap index is what makes this renderer skip light 0, whose baked state is set.
    // The other renderer stands at the same place without one and keeps both lights.
    fixture.renderers[1]->SetLightmapIndex(3);
    fixture.AddLight(kActiveLightGroupDirectional, Vector3f(0, 0, 0), 1.0f).bakedState = 1;
    fixture.AddLight(kActiveLightGroupDirectional, Vector3f(0, 0, 0), 1.0f);

    const auto lists = fixture.Run(fixture.Input());
    EXPECT_EQ(lists[0], (std::vector<int>{0, 1}));
    EXPECT_EQ(lists[1], (std::vector<int>{1}));
}

// Equal importances keep the light order, whatever the job split.
TEST(ObjectLightCullingTests, EqualImportanceKeepsLightOrderWithAnyWorkers)
{
    LightFixture fixture;
    for (int i = 0; i < 300; ++i)
        fixture.AddRenderer(Vector3f(0, 0, static_cast<float>(i % 3)));
    for (int i = 0; i < 6; ++i)
        fixture.AddLight(kActiveLightGroupDirectional, Vector3f(0, 0, 0), i % 2 == 0 ? 2.0f : 1.0f);
    // Even lights have brightness 2 and odd ones 1, so the evens come first and each half stays in
    // the order of adding. An unstable sort could swap the ties. 300 renderers with 6 lights are
    // 1,800 pairs, enough for several jobs.
    const std::vector<int> expected = {0, 2, 4, 1, 3, 5};

    for (const int workers : {0, 4})
    {
        InitializeJobSystem(workers);
        const auto lists = fixture.Run(fixture.Input());
        for (const auto& list : lists)
            ASSERT_EQ(list, expected) << workers << " workers";
        CleanupJobSystem();
    }
}

TEST(ObjectLightCullingTests, DeferredPathsListOnlyWhatTheFilterKeeps)
{
    LightFixture fixture;
    fixture.AddRenderer(Vector3f(0, 0, 0), 0);
    fixture.AddRenderer(Vector3f(0, 0, 0), 1); // the "transparent" one
    fixture.AddLight(kActiveLightGroupDirectional, Vector3f(0, 0, 0), 1.0f);

    ObjectLightCullingInput input = fixture.Input(3);
    // Returning true keeps a renderer in the light lists for this render path. The layer 0
    // renderer is refused and gets an empty list even though the light reaches it.
    input.filter = [](BaseRenderer& renderer, int) { return renderer.GetLayer() == 1; };
    auto lists = fixture.Run(input);
    EXPECT_TRUE(lists[0].empty());
    EXPECT_EQ(lists[1].size(), 1u);

    lists = fixture.Run(fixture.Input(1)); // forward: everything is lit, filter or not
    EXPECT_EQ(lists[0].size(), 1u);
}

// A thousand frames of culls with lights, shadow caster entries and light
// lists: everything a frame allocates goes with its results (the leak
// checker of the test build watches the process).
TEST_F(SceneCullTests, AThousandFramesOfCullingLeaveNothingBehind)
{
    // Stands in for the engine's light culling and runs inside each CullScene below. It creates
    // light data whose reference passes to the results, which must release it when they are
    // destroyed.
    SetCullLightsFunction(
        [](CullResults& results)
        {
            for (int i = 0; i < 2; ++i)
            {
                ActiveLight light{};
                light.lightData = NewWithLabel<SharedLightData>(MemoryLabel::VertexData);
                light.lightData->shadowType = 1;
                light.isRelevant = light.isRelevantDeferred = 1;
                light.cullingMask = ~0u;
                light.brightness = 1.0f;
                results.activeLights.push_back(light);
            }
            // Must equal the number of lights pushed above. The shadow caster entries come last,
            // since they cover lights 0 and 1, which have to exist first.
            results.lightCounts.counts[kActiveLightGroupDirectional] = 2;
            results.AddShadowCasterEntries(0, 2);
        });
    InitializeJobSystem(4);
    CullWorld world;
    for (int i = 0; i < 700; ++i)
        world.Add(kCullingListDynamicScene, Vector3f(static_cast<float>(i % 30) - 15.0f, 0, 0), 0, i % 2 == 0);

    for (int frame = 0; frame < 1000; ++frame)
    {
        // Declared inside the loop so that each frame's results are destroyed before the next
        // frame begins.
        CullResults results;
        world.Prepare(results);
        results.parameters.cullLights = 1;
        CullScene(results.parameters, nullptr, results);
        results.SyncJobs();
        // One offset per node plus the closing one, so the last node's range has an end as well.
        ASSERT_EQ(results.objectLightOffsets.size(), results.visibleNodes.size() + 1);
        ASSERT_EQ(results.shadowCasterEntries.size(), 2u);
        // Compares addresses: light 1 must point at the second entry where it is stored now, which
        // would fail if the array had moved after the pointer was set.
        ASSERT_EQ(results.activeLights[1].shadowCasterEntry, &results.shadowCasterEntries[1]);
    }
    // TearDown does not call this setter, so the test removes its own function.
    SetCullLightsFunction(nullptr);
}

// A spot light at the origin shining along +z (its local forward), 90
// degrees wide, range 10: it lights boxes in its cone only.
TEST(ObjectLightCullingTests, SpotLightsLightTheirConeOnly)
{
    struct Case
    {
        Vector3f center;
        bool lit;
    };
    const Case cases[] = {
        {Vector3f(0, 0, 5), true},   {Vector3f(3, 0, 5), true},  {Vector3f(0, 0, -5), false},
        {Vector3f(0, 0, 12), false}, {Vector3f(9, 0, 2), false},
    };
    LightFixture fixture;
    for (const Case& c : cases)
        fixture.AddRenderer(c.center);
    ActiveLight& spot = fixture.AddLight(kActiveLightGroupSpot, Vector3f(0, 0, 0), 1.0f);
    spot.lightData->type = kLightSpot;
    // 1 is the cotangent of 45 degrees, half the cone's width, so a point is in the cone where its
    // sideways distance is at most z. (3, 0, 5) is inside. (9, 0, 2) is outside, though it lies
    // within both the range of 10 and the bounding box, so the cone test alone rejects it.
    spot.lightData->cotanHalfSpotAngle = 1.0f;
    spot.lightData->worldToLocal.SetIdentity();
    // Replaces the cube from AddLight with the half in front of the light, z from 0 to 10.
    spot.boundingBox = AABB(Vector3f(0, 0, 5), Vector3f(10, 10, 5));

    const auto lists = fixture.Run(fixture.Input());
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lists[i].size(), cases[i].lit ? 1u : 0u) << i;
}

TEST(CullingFilterTests, ShadowCastersInRange)
{
    // The order in the array below fixes the indices: 0 is the caster that should survive, and 1
    // to 4 each break one rule, namely shadow casting off, a lightmap, a layer outside the mask,
    // and a distance of 50 against a limit of 20.
    FakeRenderer caster(Vector3f(0, 0, -5), 3);
    FakeRenderer noShadows(Vector3f(0, 0, -5), 3);
    noShadows.SetCastShadows(kShadowCastingOff);
    FakeRenderer lightmapped(Vector3f(0, 0, -5), 3);
    // Index 0 is a real lightmap, so this renderer counts as lightmapped.
    lightmapped.SetLightmapIndex(0);
    FakeRenderer otherLayer(Vector3f(0, 0, -5), 4);
    FakeRenderer far(Vector3f(0, 0, -50), 3);
    FakeRenderer* const renderers[] = {&caster, &noShadows, &lightmapped, &otherLayer, &far};

    std::vector<RendererSceneEntry> entries;
    std::vector<AABB> bounds;
    for (FakeRenderer* renderer : renderers)
    {
        RendererSceneEntry entry{};
        entry.renderer = renderer;
        entry.layer = renderer->GetLayer();
        entries.push_back(entry);
        bounds.push_back(renderer->GetTransformInfoRefreshed().worldAABB);
    }
    float distances[CullingParameters::kLayerCount] = {};
    distances[3] = 20.0f;
    ShadowCasterParameters parameters{};
    parameters.excludeLightmapped = true;
    parameters.lightCullingMask = 1u << 3;
    // Stores a pointer to the local array, so the change to distances[3] further down reaches the
    // second filter without setting the parameters again.
    parameters.layerCullDistances = distances;
    parameters.layerCullSpherical = true;
    parameters.lightSphere = Sphere{Vector3f(0, 0, -48), 5.0f};

    int32_t indices[] = {0, 1, 2, 3, 4};
    // The filter moves the surviving indices to the front of the array and returns how many there
    // are. The light sphere plays no part in this call: the caster kept here is 43 units from its
    // centre.
    EXPECT_EQ(FilterShadowCasters(parameters, entries.data(), bounds.data(), indices, 5), 1);
    EXPECT_EQ(indices[0], 0);

    distances[3] = 0.0f; // no distance: the far caster passes, and only it is near the point light
    // A fresh array, because the first filter has rewritten the other one.
    int32_t pointIndices[] = {0, 1, 2, 3, 4};
    // The sphere is centred at z = -48 with radius 5. The far caster at -50 is 2 away and passes,
    // while the one at -5 is now the one rejected.
    EXPECT_EQ(FilterPointLightShadowCasters(parameters, entries.data(), bounds.data(), pointIndices, 5), 1);
    EXPECT_EQ(pointIndices[0], 4);
}
