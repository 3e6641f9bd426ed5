/*
 * Checks the shadow path from the decision to cast down to the bound map: keywords and pass
 * choice, cascade values, draw keys and tiles, then the drawing, collecting and caching of maps.
 * The fixture makes the graphics and build settings the current managers, and the tests flip their
 * switches along with the quality levels and the graphics caps. The tests of drawing order filter
 * the device's call log and compare it with an expected sequence. Hooks, services and managers
 * that a test installs are global, so they are put back at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Cameras/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Cameras/JobSort.h"
#include "Runtime/Graphics/Cameras/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/PerObjectShaderParams.h"
#include "Runtime/Graphics/Cameras/RenderNodeServices.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Lighting/ShadowKeywords.h"
#include "Runtime/Graphics/Lighting/ShadowMapJob.h"
#include "Runtime/Graphics/Lighting/ShadowMapRendering.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Tests/Runtime/Graphics/Lighting/LightingTestSupport.h"
#include "Tests/Support/CommandBufferWriter.h"

namespace
{
// Used both between adjacent literals, which the compiler joins, and as an operand of + on a
// std::string.
#define COLLECTOR_PROGRAMS "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } "

// Starts each test with shadows allowed: both build flags are on and the shader level is 30. A
// test then turns off the one condition it is about.
class ShadowRenderingTest : public LightingTest
{
protected:
    // The base fixture is set up first and torn down last, so the managers added here live inside
    // its lifetime.
    void SetUp() override
    {
        LightingTest::SetUp();
        graphics = static_cast<GraphicsSettings*>(
            Object::CreateByClassID(GraphicsSettings::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
        graphics->Reset();
        SetManagerInContext(kGraphicsSettings, graphics);
        build = static_cast<BuildSettings*>(
            Object::CreateByClassID(BuildSettings::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
        build->hasShadows = true;
        build->hasSoftShadows = true;
        SetManagerInContext(kBuildSettings, build);
        GetGraphicsCaps().shaderLevel = 30;
    }
    // Both managers leave the context before the base teardown, so that no pointer to them stays
    // behind in it.
    void TearDown() override
    {
        SetManagerInContext(kBuildSettings, nullptr);
        SetManagerInContext(kGraphicsSettings, nullptr);
        LightingTest::TearDown();
    }
    // These classes are created by class ID, the two settings in SetUp and the ScriptMapper in the
    // collector test, so their IDs have to be registered by then.
    void RegisterTestClasses() override
    {
        LightingTest::RegisterTestClasses();
        RegisterClassCallbacks(GraphicsSettings::kClassID, &GraphicsSettings::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
        RegisterClassCallbacks(BuildSettings::kClassID, &BuildSettings::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(ScriptMapper::kClassID, &ScriptMapper::RegisterClassInfo, nullptr, nullptr, nullptr);
    }
    // Writes the same values to every level, so the current index does not matter. The distance of
    // 40 is a non-zero default; a test that needs another one has to set it after this call.
    void SetQuality(const int shadows, const int projection)
    {
        QualitySettings::QualitySettingList levels = quality->GetLevels();
        for (QualitySetting& level : levels)
        {
            level.shadows = shadows;
            level.shadowProjection = projection;
            level.shadowDistance = 40.0f;
        }
        quality->SetLevels(levels, quality->GetCurrentIndex(), 0);
    }
    static bool Has(const ShaderKeywordSet& keywords, const char* name)
    {
        return keywords.IsEnabled(ShaderKeywordRegistry::GetOrCreate(name));
    }

    // Filled in SetUp. The code under test reaches the same objects through the manager context,
    // so a change made here is seen there.
    GraphicsSettings* graphics = nullptr;
    BuildSettings* build = nullptr;
};
} // namespace

TEST_F(ShadowRenderingTest, ShadowKeywordsFollowTheLightTheTypeAndTheProjection)
{
    SetQuality(2, 1);
    // With native comparison off, SHADOWS_NATIVE has to stay off in every row of the table; it is
    // turned on for the second half of the test.
    GetGraphicsCaps().hasShadowCompare = false;
    // The array holds the keywords that must be on, padded with nullptr. Every other name in the
    // full list must be off, so a stray keyword fails as surely as a lacking one.
    struct Case
    {
        int lightType;
        int shadowType;
        bool screenSpace;
        bool soft;
        const char* on[3];
    };
    // Soft filtering needs both shadow type 2 and the soft flag: row two has type 1 and row four
    // has the flag off, so neither gets SHADOWS_SOFT. A screen-space directional light gets
    // SHADOWS_SCREEN in place of SHADOWS_DEPTH.
    const Case cases[] = {
        {kLightDirectional, 2, false, true, {"SHADOWS_DEPTH", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES"}},
        {kLightDirectional, 1, true, true, {"SHADOWS_SCREEN", "SHADOWS_SPLIT_SPHERES", nullptr}},
        {kLightPoint, 2, false, true, {"SHADOWS_CUBE", "SHADOWS_SOFT", nullptr}},
        {kLightSpot, 2, false, false, {"SHADOWS_DEPTH", nullptr, nullptr}},
    };
    const char* const all[] = {"SHADOWS_OFF",  "SHADOWS_DEPTH",         "SHADOWS_SCREEN", "SHADOWS_CUBE",
                               "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"};
    for (const Case& c : cases)
    {
        // Clearing turns SHADOWS_OFF on, as the last checks of this test show. No row lists that
        // keyword, so the loop also proves that SetShadowKeywords takes it off again.
        ShaderKeywordSet keywords;
        ClearShadowKeywords(keywords);
        SetShadowKeywords(keywords, c.lightType, c.shadowType, c.screenSpace, c.soft);
        for (const char* const name : all)
        {
            const bool expected =
                std::any_of(std::begin(c.on), std::end(c.on),
                            [name](const char* on) { return on != nullptr && std::string(on) == name; });
            EXPECT_EQ(Has(keywords, name), expected) << c.lightType << " " << c.shadowType << " " << name;
        }
    }

    // Native shadow maps: depth maps compare natively, screen-space ones only
    // when the settings do not collect them.
    GetGraphicsCaps().hasShadowCompare = true;
    ShaderKeywordSet keywords;
    SetShadowKeywords(keywords, kLightSpot, 1, false, false);
    EXPECT_TRUE(Has(keywords, "SHADOWS_NATIVE"));
    graphics->SetUseScreenSpaceShadows(true);
    // The set is used again and still holds SHADOWS_NATIVE from the spot light, so this call has
    // to remove the keyword and not just leave it unset.
    SetShadowKeywords(keywords, kLightDirectional, 1, true, false);
    EXPECT_FALSE(Has(keywords, "SHADOWS_NATIVE"));

    ClearShadowKeywords(keywords);
    EXPECT_TRUE(Has(keywords, "SHADOWS_OFF"));
    EXPECT_FALSE(Has(keywords, "SHADOWS_SCREEN"));
    EXPECT_FALSE(Has(keywords, "SHADOWS_SPLIT_SPHERES"));
}

TEST_F(ShadowRenderingTest, ALightCastsShadowsOnlyWhereTheBuildTheDeviceAndTheQualityLevelAllowThem)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // Device support is granted for all rows, so that only the columns of the table decide.
    caps.supportsRenderTextures = true;
    caps.hasDepthTextures = true;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = 1;
    struct Case
    {
        bool buildShadows;
        int shaderLevel;
        int qualityShadows;
        float distance;
        int32_t type;
        bool casts;
    };
    // Row one allows everything. The next four each fail on one condition: the build flag, shader
    // level 10, quality 0 and a distance of 0. The last two rows differ only in the light type: a
    // shadow distance of 0 stops a directional light but not a spot.
    const Case cases[] = {
        {true, 30, 1, 40.0f, kLightDirectional, true}, {false, 30, 1, 40.0f, kLightDirectional, false},
        {true, 10, 1, 40.0f, kLightSpot, false},       {true, 30, 0, 40.0f, kLightPoint, false},
        {true, 30, 2, 0.0f, kLightDirectional, false}, {true, 30, 2, 0.0f, kLightSpot, true},
    };
    for (const Case& c : cases)
    {
        build->hasShadows = c.buildShadows;
        caps.shaderLevel = c.shaderLevel;
        SetQuality(c.qualityShadows, 1);
        // SetQuality has just written 40 to every level, so the row's own distance has to go in
        // after it.
        QualitySettings::QualitySettingList levels = quality->GetLevels();
        for (QualitySetting& level : levels)
            level.shadowDistance = c.distance;
        quality->SetLevels(levels, quality->GetCurrentIndex(), 0);
        EXPECT_EQ(LightCastsShadows(c.type), c.casts)
            << c.buildShadows << " " << c.shaderLevel << " " << c.qualityShadows << " " << c.distance << " " << c.type;
    }
    build->hasShadows = true;
    caps.shaderLevel = 30;
}

TEST_F(ShadowRenderingTest, SoftShadowsNeedTheBuildAndQualityAndTheCollectorFallsBackToPassZero)
{
    // Pass 0 has no filter tag and pass 1 is tagged PCF_5x5. The plain shader also has two passes
    // but no tag, which shows that the tag is what gets a pass chosen, not its position.
    const std::string passes = std::string("Pass { ") + COLLECTOR_PROGRAMS + "} " +
                               "Pass { Tags { \"ShadowmapFilter\"=\"PCF_5x5\" } " + COLLECTOR_PROGRAMS + "} ";
    Shader* const filtered = MakeTextShader("Shader \"Test/Collect\" { SubShader { " + passes + "} }");
    Shader* const plain = MakeTextShader("Shader \"Test/CollectPlain\" { SubShader { Pass { " COLLECTOR_PROGRAMS
                                         "} Pass { " COLLECTOR_PROGRAMS "} } }");

    SetQuality(2, 0);
    EXPECT_TRUE(SoftShadowsEnabled());
    // Shadow type 2 picks the filtered pass, while type 1 stays on pass 0 even though the filter
    // is there.
    EXPECT_EQ(ChooseShadowCollectorPass(filtered, 2), 1);
    EXPECT_EQ(ChooseShadowCollectorPass(filtered, 1), 0);
    EXPECT_EQ(ChooseShadowCollectorPass(plain, 2), 0);
    // The filtered pass also depends on the shader level: the same request gives pass 1 at level
    // 30 and falls back to pass 0 at level 20.
    GetGraphicsCaps().shaderLevel = 20;
    EXPECT_EQ(ChooseShadowCollectorPass(filtered, 2), 0);
    GetGraphicsCaps().shaderLevel = 30;

    // Hard shadows only.
    SetQuality(1, 0);
    EXPECT_FALSE(SoftShadowsEnabled());
    EXPECT_EQ(ChooseShadowCollectorPass(filtered, 2), 0);
    // The quality level permits soft shadows again, so the build flag alone is what turns them off
    // below.
    SetQuality(2, 0);
    build->hasSoftShadows = false;
    EXPECT_FALSE(SoftShadowsEnabled());
}

TEST_F(ShadowRenderingTest, CascadeValuesWriteEverySplitAndTheScales)
{
    // Matrix k scales x by 1 / (k + 1) and carries k in element (0, 3). The first makes the
    // expected cascade scales differ, the second tells which matrix ended up in which slot.
    Matrix4x4f matrices[4];
    for (int k = 0; k < 4; ++k)
    {
        matrices[k].SetScale(Vector3f(1.0f / float(k + 1), 1.0f, 1.0f));
        matrices[k].Get(0, 3) = float(k);
    }
    // Five bounds delimit four splits: entry k is the near side of cascade k and entry k + 1 its
    // far side, for example 5 to 10 for cascade 1.
    const float splits[5] = {0.3f, 5.0f, 10.0f, 20.0f, 40.0f};
    const Vector4f spheres[4] = {Vector4f(1, 2, 3, 4), Vector4f(5, 6, 7, 8), Vector4f(9, 10, 11, 12),
                                 Vector4f(13, 14, 15, 16)};
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    ShaderKeywordSet keywords;
    // A count of 1 turns on SHADOWS_SINGLE_CASCADE but does not shorten the output: the checks
    // below find the values of all four splits.
    SetCascadeShadowValues(values, matrices, 1, splits, spheres, keywords);
    EXPECT_TRUE(Has(keywords, "SHADOWS_SINGLE_CASCADE"));
    const Vector4f near = values.GetVector(FindBuiltinVector("_LightSplitsNear"));
    const Vector4f far = values.GetVector(FindBuiltinVector("_LightSplitsFar"));
    EXPECT_EQ(near, Vector4f(0.3f, 5.0f, 10.0f, 20.0f));
    EXPECT_EQ(far, Vector4f(5.0f, 10.0f, 20.0f, 40.0f));
    // The w of each sphere is passed on unchanged, so 4, 8, 12 and 16 come out as they went in.
    EXPECT_EQ(values.GetVector(FindBuiltinVector("deroz_ShadowSplitSqRadii")), Vector4f(4, 8, 12, 16));
    // The spheres occupy consecutive vector slots, so the first index plus 2 is sphere 2.
    EXPECT_EQ(values.GetVector(FindBuiltinVector("deroz_ShadowSplitSpheres0") + 2), spheres[2]);
    EXPECT_EQ(values.GetMatrix(FindBuiltinMatrix("_World2Shadow3")).Get(0, 3), 3.0f);
    const Vector4f scales = values.GetVector(FindBuiltinVector("deroz_ShadowCascadeScales"));
    // d / dk with both lengths of the x axis nudged by 1e-6.
    EXPECT_FLOAT_EQ(scales.x, 1.0f);
    // Cascade 1 has an x axis of length 0.5 against 1 for cascade 0, so its scale is 1.000001 /
    // 0.500001, just under 2. The nudge is part of the expected value, and a plain 2 would not be
    // the same sum.
    EXPECT_FLOAT_EQ(scales.y, 1.000001f / (0.5f + 0.000001f));
    EXPECT_FLOAT_EQ(scales.z, 1.000001f / (1.0f / 3.0f + 0.000001f));
    EXPECT_FLOAT_EQ(scales.w, 1.000001f / (0.25f + 0.000001f));

    // The set still holds the keyword from the first call, so a count of 4 has to remove it.
    SetCascadeShadowValues(values, matrices, 4, splits, spheres, keywords);
    EXPECT_FALSE(Has(keywords, "SHADOWS_SINGLE_CASCADE"));
}

TEST(ShadowDrawItems, KeysPackTheirFieldsAndSortLikeStdSort)
{
    // Bit 63 holds the flag, bits 32 to 62 the second argument, bits 16 to 31 the third and the
    // lowest 14 bits the float. Bits 14 and 15 stay clear, which is why the largest key ends in
    // 3FFF. An ascending sort therefore puts the flagged items last, whatever their other fields
    // are.
    EXPECT_EQ(MakeShadowDrawKey(true, 0x7FFFFFFFu, 0xFFFFu, 1.0f), 0xFFFFFFFFFFFF3FFFull);
    // The float is scaled to 0..16383: half of 16383 is 8191.5, which drops to 8191.
    EXPECT_EQ(MakeShadowDrawKey(false, 3u, 2u, 0.5f), (3ull << 32) | (2ull << 16) | 8191u);
    // Values outside 0 to 1 are clamped, so -4 packs as 0 and 7 as 16383, and neither spills into
    // the field above.
    EXPECT_EQ(MakeShadowDrawKey(false, 0u, 0u, -4.0f), 0u);
    EXPECT_EQ(MakeShadowDrawKey(false, 0u, 0u, 7.0f), 16383u);

    // Run once without workers and once with four, because the result must not depend on how the
    // work is spread.
    for (const int workers : {0, 4})
    {
        InitializeJobSystem(workers);
        // 63 is the largest count below the limit of 64, where no range goes to a job; 100000 is
        // far above it.
        for (const uint32_t count : {63u, 100000u})
        {
            std::vector<ShadowDrawItem> items(count);
            // A fixed seed and a multiply-and-add step give the same keys on every run, so a
            // failure can be repeated. The unsigned arithmetic wraps, which is well defined.
            uint64_t state = 0x9E3779B97F4A7C15ull;
            for (uint32_t i = 0; i < count; ++i)
            {
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                // Every third key is shifted down by 40 bits and keeps at most 24, so small keys
                // are mixed with ones that use the full range.
                items[i] = ShadowDrawItem{state >> (i % 3 == 0 ? 40 : 0), int32_t(i), int64_t(i)};
            }
            // Only the keys are compared, so the order among items with equal keys is left open.
            std::vector<uint64_t> expected;
            for (const ShadowDrawItem& item : items)
                expected.push_back(item.key);
            std::sort(expected.begin(), expected.end());
            JobFence fence;
            SortShadowDrawItems(items.data(), count, fence);
            // Under 64 items the sort hands no range to a job.
            EXPECT_EQ(CalculateJobSortMaxJobs(count) == 0, count < 64);
            // Jobs may still be moving items until the fence is synced; reading the array sooner
            // would race with them.
            SyncJobFence(fence);
            for (uint32_t i = 0; i < count; ++i)
                ASSERT_EQ(items[i].key, expected[i]) << workers << " workers, " << count << " items, at " << i;
        }
        // Shut down in each round, so that the next one can start the system with its own number
        // of workers.
        CleanupJobSystem();
    }
}

TEST_F(ShadowRenderingTest, ASingleCascadeKeepsABorderAndAnUncreatableMapGoesBackToThePool)
{
    ShadowMapJobHeader* const job = NewWithLabel<ShadowMapJobHeader>(MemoryLabel::TempJobAlloc);
    job->tileWidth = 1024;
    job->tileHeight = 1024;
    struct Case
    {
        int cascades;
        int columns;
        int cascade;
        int rect[4];
    };
    // A single cascade is inset by one texel on each side: it starts at 1 and is 1024 - 2 = 1022
    // wide. With more cascades the tiles are whole. Cascade 3 in two columns is in column 3 % 2 =
    // 1 and row 3 / 2 = 1, so it starts at (1024, 1024).
    const Case cases[] = {
        {1, 1, 0, {1, 1, 1022, 1022}}, {2, 2, 1, {1024, 0, 1024, 1024}}, {4, 2, 3, {1024, 1024, 1024, 1024}}};
    for (const Case& c : cases)
    {
        job->cascadeCount = c.cascades;
        job->cascadeColumns = c.columns;
        int rect[4];
        GetShadowCascadeViewport(*job, c.cascade, rect);
        EXPECT_EQ(std::vector<int>(rect, rect + 4), std::vector<int>(c.rect, c.rect + 4)) << c.cascades;
    }

    // The device allows no texture that large.
    GetGraphicsCaps().maxRenderTextureSize = 256;
    // 1024 exceeds the limit of 256 set above, so the submit has to report the failure with a null
    // map.
    job->width = job->height = 1024;
    job->format = kRTFormatDepth;
    EXPECT_EQ(SubmitShadowMapJob(*job, GetDefaultPassContext()), nullptr);
    GetGraphicsCaps().maxRenderTextureSize = 4096;
    // Asks for the same size and format as the failed job. The name on the texture shows that it
    // is the one the job had taken, so the failure did not keep it out of the pool.
    RenderTexture* const again = GetTempRenderTexturePool()->Acquire(1024, 1024, 1, kRTFormatDepth, 0, 1, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->GetName(), "Shadowmap") << "the failed map was reused";
    GetTempRenderTexturePool()->Release(again);
    job->Release(MemoryLabel::TempJobAlloc);
}

TEST_F(ShadowRenderingTest, ALightsCommandBuffersRunAfterItsMapIsClearedAndAfterItsCastersAreDrawn)
{
    for (const int32_t type : {int32_t(kLightDirectional), int32_t(kLightSpot), int32_t(kLightPoint)})
    {
        LightComponent& light = MakeLight("light", type);
        light.UpdateRenderData();
        // One buffer on each of the light's four events, each taking a temporary when it runs.
        RenderingCommandBuffer* buffers[4] = {};
        for (int event = 0; event < 4; ++event)
        {
            FastPropertyName name;
            name.index = FastPropertyName::InternName(("_ShadowEvent" + std::to_string(event)).c_str());
            CommandBufferWriter writer;
            writer.GetTemporaryTexture(name, 8, 8, 0, 24, 0);
            buffers[event] = NewWithLabel<RenderingCommandBuffer>(MemoryLabel::Renderer);
            writer.WriteTo(*buffers[event]);
            light.GetCommandBuffers().Add(event, buffers[event]);
        }
        // The job points at this record, which in turn points at the light's render data, so both
        // have to stay alive until the job has been rendered.
        ActiveLight active = {};
        active.lightData = &light.GetRenderData();
        ShadowMapJobHeader* const job = NewWithLabel<ShadowMapJobHeader>(MemoryLabel::TempJobAlloc);
        job->light = &active;
        job->lightType = type;
        job->range = 10.0f;
        job->cascadeCount = 1;
        job->cascadeColumns = 1;
        job->tileWidth = job->tileHeight = 64;
        // Called directly rather than through SubmitShadowMapJob. Events 0 and 1 belong to the
        // drawing of the map, after its clear and after its casters. Events 2 and 3 belong to the
        // screen-space mask, so their buffers must hold no temporary afterwards.
        RenderShadowMapJob(*job);
        // Point lights clear six faces but run event 0 once.
        for (int event = 0; event < 4; ++event)
            EXPECT_EQ(buffers[event]->GetTemporaries().size(), event < 2 ? 1u : 0u) << type << " event " << event;
        job->Release(MemoryLabel::TempJobAlloc);
        // The temporaries are given up while the light still reaches its buffers. ReleaseAll then
        // detaches the buffers, and the loop drops the test's own hold on each.
        light.GetCommandBuffers().ReleaseTemporaries();
        light.GetCommandBuffers().ReleaseAll();
        for (RenderingCommandBuffer* const buffer : buffers)
            buffer->Release();
    }
}

// A directional light's screen-space mask runs the light's events 2 and 3:
// after the mask is cleared and before the collector draws, then after it.
TEST_F(ShadowRenderingTest, TheScreenSpaceCollectorRunsTheLightsEventsAroundItsDraw)
{
    ScriptMapper* const mapper = static_cast<ScriptMapper*>(
        Object::CreateByClassID(ScriptMapper::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
    // The collector shader is found by this name through the script mapper, so the test registers
    // a one-pass shader under it.
    const char* const collectorName = "Hidden/Internal-PrePassCollectShadows";
    mapper->AddShader(MakeTextShader(std::string("Shader \"") + collectorName +
                                     "\" { SubShader { Pass { " COLLECTOR_PROGRAMS "} } }"),
                      collectorName);
    SetManagerInContext(kScriptMapper, mapper);
    // Drops a collector remembered from earlier, so that the lookup goes to this mapper. The same
    // call at the end keeps this test's shader from being remembered in turn.
    ForgetScreenSpaceShadowCollector();

    LightComponent& light = MakeLight("sun", kLightDirectional);
    light.UpdateRenderData();
    // Each event clears to its own grey.
    RenderingCommandBuffer* buffers[4] = {};
    for (int event = 0; event < 4; ++event)
    {
        CommandBufferWriter writer;
        // The red values 0.125, 0.25, 0.375 and 0.5 identify events 0 to 3 in the logged clears.
        writer.ClearTarget(ColorRGBAf(0.125f * float(event + 1), 0.0f, 0.0f, 1.0f), 1, 1.0f, 0);
        buffers[event] = NewWithLabel<RenderingCommandBuffer>(MemoryLabel::Renderer);
        writer.WriteTo(*buffers[event]);
        light.GetCommandBuffers().Add(event, buffers[event]);
    }
    // The mask takes the size of the camera being rendered.
    Camera& camera = MakeCamera("Main");
    // The hooks are global, so the old set is kept and put back at the end; only the size query is
    // replaced in the copy.
    const RenderTextureCameraHooks savedHooks = GetRenderTextureCameraHooks();
    RenderTextureCameraHooks hooks = savedHooks;
    // The unary plus turns the lambda into a plain function pointer, which works only because it
    // captures nothing.
    hooks.getCurrentCameraPixelSize = +[](int& width, int& height)
    {
        width = 64;
        height = 32;
        return true;
    };
    SetRenderTextureCameraHooks(hooks);
    GetGraphicsCaps().maxRenderTextureSize = 4096;
    RenderTexture* const map = GetTempRenderTexturePool()->Acquire(64, 64, 1, kRTFormatDepth, 0, 1, 1);
    ASSERT_NE(map, nullptr);
    // Empties the log, so that the trace holds only the calls made while collecting.
    device.ClearCalls();
    RenderTexture* const mask =
        CollectScreenSpaceShadows(camera, GetDefaultPassContext(), light.GetRenderData(), map, 1, false);
    ASSERT_NE(mask, nullptr);
    EXPECT_STREQ(mask->GetName(), "Screenspace ShadowMap");

    std::vector<std::string> trace;
    for (const std::string& call : device.Calls())
    {
        // The end of the immediate-mode drawing stands for the collector's draw. Together with the
        // clears it is enough to show the order, and other device calls may change without
        // breaking the test.
        if (call.rfind("Clear(", 0) == 0 || call == "ImmediateEnd()")
            trace.push_back(call);
    }
    // The mask is cleared to white, event 2 runs with 0.375, the collector draws, and event 3 runs
    // with 0.5. The values 0.125 and 0.25 must not appear, since events 0 and 1 belong to the
    // light's own map.
    const std::vector<std::string> expected = {"Clear(1, 1, 1, 1, 1, 1, 0)", "Clear(1, 0.375, 0, 0, 1, 1, 0)",
                                               "ImmediateEnd()", "Clear(1, 0.5, 0, 0, 1, 1, 0)"};
    EXPECT_EQ(trace, expected);

    EXPECT_EQ(mask->GetWidth(), 64);
    GetTempRenderTexturePool()->Release(mask);
    SetRenderTextureCameraHooks(savedHooks);
    ForgetScreenSpaceShadowCollector();
    light.GetCommandBuffers().ReleaseAll();
    for (RenderingCommandBuffer* const buffer : buffers)
        buffer->Release();
    SetManagerInContext(kScriptMapper, nullptr);
}

namespace
{
// A unit box that marks its draws in the device log with its vertex count.
class TraceCasterRenderer : public BaseRenderer
{
public:
    TraceCasterRenderer(const int32_t material, const Vector3f& position, const int mark, const uint8_t castShadows)
        : BaseRenderer(1), m_Material(material), m_Position(position), m_Mark(mark)
    {
        SetCastShadows(castShadows);
        // Fills the cached transform at once, because the golden test reads it through
        // GetCachedTransformInfo without refreshing it first.
        GetTransformInfoRefreshed();
    }
    void Render(int, const VertexChannelBindings&) override
    {
        // The mark goes in as the vertex count, so DrawNullGeometry(0, 21, 1) in the log names the
        // caster with mark 21. Each caster therefore needs a mark of its own.
        GetGfxDevice().DrawNullGeometry(kPrimitiveTriangles, m_Mark, 1);
    }
    int GetLayer() const override { return 0; }
    uint32_t GetLayerMask() const override { return 1; }
    int GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int) const override { return m_Material; }
    void UpdateTransformInfo() override
    {
        m_TransformInfo.worldMatrix.SetTranslate(m_Position);
        m_TransformInfo.transformType = 0;
        // Half extents of 0.5 give the unit box. The world box is the same one moved to the
        // position, which holds because the matrix only translates.
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.worldAABB = AABB(m_Position, Vector3f(0.5f, 0.5f, 0.5f));
    }

private:
    int32_t m_Material;
    Vector3f m_Position;
    int m_Mark;
};
} // namespace

TEST_F(ShadowRenderingTest, ASpotAPointAndAFourCascadeLightDrawTheirMapsAsTheGoldenTrace)
{
    Shader* const casterShader = MakeTextShader(
        "Shader \"Test/Caster\" { SubShader { Pass { Tags { \"LightMode\"=\"ShadowCaster\" } " COLLECTOR_PROGRAMS
        "} } }");
    // Render nodes resolve their materials as in the player.
    InstallRenderNodeServices();
    Deroz::Material* const casterMaterial = Deroz::Material::CreateWithShader(casterShader, 0);
    ASSERT_NE(casterMaterial, nullptr);
    // The renderers hand out their material by instance ID, not by pointer.
    const int32_t material = casterMaterial->GetInstanceID();
    // The spot's two casters, the two-sided one drawn first; the point's
    // caster lies on +x of the light, in face 0's view only; the directional
    // caster is in cascades 0 and 2.
    TraceCasterRenderer spotOneSided(material, Vector3f(0, 0, 4), 11, kShadowCastingOn);
    TraceCasterRenderer spotTwoSided(material, Vector3f(0, 0, 5), 12, kShadowCastingTwoSided);
    TraceCasterRenderer pointCaster(material, Vector3f(3, 0, 0), 21, kShadowCastingOn);
    TraceCasterRenderer directionalCaster(material, Vector3f(0, 0, 0), 31, kShadowCastingOn);
    // Bit k of the mask puts the caster into cascade k: 5 is binary 101, so cascades 0 and 2.
    // Lights with a single cascade use 1.
    struct CasterCase
    {
        TraceCasterRenderer* renderer;
        uint32_t cascadeMask;
    };

    struct LightCase
    {
        int32_t type;
        bool cube;
        int cascades;
        std::vector<CasterCase> casters;
    };
    const LightCase lights[] = {{kLightSpot, false, 1, {{&spotOneSided, 1u}, {&spotTwoSided, 1u}}},
                                {kLightPoint, true, 1, {{&pointCaster, 1u}}},
                                {kLightDirectional, false, 4, {{&directionalCaster, 5u}}}};
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxRenderTextureSize = 4096;
    // The point light needs a cube target and the RFloat format, the other two the shadow map
    // format, so all of these are granted before the loop.
    const bool renderedToCubemaps = caps.hasRenderToCubemap;
    caps.hasRenderToCubemap = true;
    caps.supportsRenderTextureFormat[kRTFormatShadowMap] = 1;
    caps.supportsRenderTextureFormat[kRTFormatRFloat] = 1;
    for (const LightCase& c : lights)
    {
        ShadowMapJobHeader* const job = NewWithLabel<ShadowMapJobHeader>(MemoryLabel::TempJobAlloc);
        job->lightType = c.type;
        job->cube = c.cube;
        job->range = 10.0f;
        job->format = c.cube ? kRTFormatRFloat : kRTFormatShadowMap;
        job->width = job->height = 256;
        job->cascadeCount = c.cascades;
        // Four cascades share the 256 map as two by two tiles of 128; a single one fills the whole
        // map.
        job->cascadeColumns = c.cascades == 4 ? 2 : 1;
        job->tileWidth = job->tileHeight = c.cascades == 4 ? 128 : 256;
        // Every cascade is marked as having casters. Cascades 1 and 3 thus still set their
        // viewports, and it is the caster's mask, not this flag, that leaves them without a draw.
        for (int k = 0; k < c.cascades; ++k)
            job->cascades[k].hasCasters = true;
        // The spot view and the cube faces; the cascades keep their tiles.
        if (c.type != kLightDirectional)
            ComputeShadowMapMatrices(*job);
        // Each caster takes three linked records: a node with its transform, a draw entry with its
        // shader, and a caster record that points at both.
        for (const CasterCase& caster : c.casters)
        {
            const TransformInfo& transform = caster.renderer->GetCachedTransformInfo();
            const int node = job->GetOrAddNode(*caster.renderer, transform.worldMatrix, transform.transformType, -1);
            ASSERT_GE(node, 0);
            // Read before the push, so it is the index of the entry about to be added. The
            // half-open range from entry to entry + 1 then covers just this caster's one draw.
            const int entry = int(job->drawEntries.size());
            job->drawEntries.push_back(ShadowDrawEntry{0, 0, casterShader, 0});
            job->casters.push_back(
                ShadowCasterRecord{transform.worldAABB, 0.0f, node, caster.cascadeMask, entry, entry + 1});
        }
        // The three lights are drawn one after another into the same call log, so their order in
        // the table is also the order of the golden trace.
        RenderTexture* const map = SubmitShadowMapJob(*job, GetDefaultPassContext());
        EXPECT_NE(map, nullptr) << c.type;
        if (map != nullptr)
            GetTempRenderTexturePool()->Release(map);
        job->Release(MemoryLabel::TempJobAlloc);
    }

    caps.hasRenderToCubemap = renderedToCubemaps;
    // An empty set of services undoes InstallRenderNodeServices, now that the last job has been
    // drawn.
    SetRenderNodeServices(RenderNodeServices{});

    // The map's targets (by cube face), clears, viewports, winding, depth bias,
    // forced culling and the casters' draws (by their marks).
    std::vector<std::string> trace;
    for (const std::string& call : device.Calls())
    {
        // rfind with position 0 is a prefix test. Of the target call only the text after the last
        // comma is kept, so an ending of ", 3)" becomes "SetRenderTargets(face 3)". The other
        // arguments are dropped, which leaves the trace independent of them.
        if (call.rfind("SetRenderTargets(", 0) == 0)
            trace.push_back("SetRenderTargets(face " + call.substr(call.rfind(", ") + 2));
        else if (call.rfind("Clear(", 0) == 0 || call.rfind("SetViewport(", 0) == 0 ||
                 call.rfind("SetInvertProjectionMatrix(", 0) == 0 || call.rfind("SetGlobalDepthBias(", 0) == 0 ||
                 call.rfind("SetForceCullMode(", 0) == 0 || call.rfind("DrawNullGeometry(", 0) == 0)
            trace.push_back(call);
    }
    // Face -1 marks a map that is not a cube. The depth bias is set only where a caster is drawn,
    // and it and the culling are reset afterwards, so cube faces 1 to 5 show just target,
    // viewport, winding and clear, and the empty cascades only a viewport. Each light begins and
    // ends with a winding call of its own, so none relies on what the light before it left behind.
    const std::vector<std::string> golden = {
        // Spot: the whole map; its casters between the depth bias and its
        // reset, the two-sided one last with culling off; the winding put back.
        "SetInvertProjectionMatrix(false)", "SetRenderTargets(face -1)", "SetViewport((0 0 256 256))",
        "SetInvertProjectionMatrix(true)", "Clear(7, 1, 1, 1, 1, 1, 0)", "SetGlobalDepthBias(1, 1)",
        "DrawNullGeometry(0, 11, 1)", "SetForceCullMode(0)", "DrawNullGeometry(0, 12, 1)", "SetGlobalDepthBias(0, 0)",
        "SetForceCullMode(-1)", "SetInvertProjectionMatrix(false)",
        // Point: winding inverted, each cube face made the target and cleared;
        // the caster on +x drawn into face 0 only.
        "SetInvertProjectionMatrix(true)", "SetRenderTargets(face 0)", "SetViewport((0 0 256 256))",
        "SetInvertProjectionMatrix(true)", "Clear(7, 1, 1, 1, 1, 1, 0)", "SetGlobalDepthBias(1, 1)",
        "DrawNullGeometry(0, 21, 1)", "SetGlobalDepthBias(0, 0)", "SetForceCullMode(-1)", "SetRenderTargets(face 1)",
        "SetViewport((0 0 256 256))", "SetInvertProjectionMatrix(true)", "Clear(7, 1, 1, 1, 1, 1, 0)",
        "SetRenderTargets(face 2)", "SetViewport((0 0 256 256))", "SetInvertProjectionMatrix(true)",
        "Clear(7, 1, 1, 1, 1, 1, 0)", "SetRenderTargets(face 3)", "SetViewport((0 0 256 256))",
        "SetInvertProjectionMatrix(true)", "Clear(7, 1, 1, 1, 1, 1, 0)", "SetRenderTargets(face 4)",
        "SetViewport((0 0 256 256))", "SetInvertProjectionMatrix(true)", "Clear(7, 1, 1, 1, 1, 1, 0)",
        "SetRenderTargets(face 5)", "SetViewport((0 0 256 256))", "SetInvertProjectionMatrix(true)",
        "Clear(7, 1, 1, 1, 1, 1, 0)", "SetInvertProjectionMatrix(false)",
        // Four cascades: one clear of the whole map, then whole tiles row by
        // row; the caster drawn into cascades 0 and 2.
        "SetInvertProjectionMatrix(false)", "SetRenderTargets(face -1)", "SetViewport((0 0 256 256))",
        "SetInvertProjectionMatrix(true)", "Clear(7, 1, 1, 1, 1, 1, 0)", "SetViewport((0 0 128 128))",
        "SetGlobalDepthBias(1, 1)", "DrawNullGeometry(0, 31, 1)", "SetGlobalDepthBias(0, 0)", "SetForceCullMode(-1)",
        "SetViewport((128 0 128 128))", "SetViewport((0 128 128 128))", "SetGlobalDepthBias(1, 1)",
        "DrawNullGeometry(0, 31, 1)", "SetGlobalDepthBias(0, 0)", "SetForceCullMode(-1)",
        "SetViewport((128 128 128 128))", "SetInvertProjectionMatrix(false)"};
    EXPECT_EQ(trace, golden);
}

namespace
{
// The forward loop's shadow seam with recording stand-ins of the lighting side.
struct SeamJournal
{
    int jobs = 0;
    int renders = 0;
    int collects = 0;
    RenderTexture* map = nullptr;
    RenderTexture* collected = nullptr;
};
// Global because the hooks are plain functions and have nowhere else to keep state. The test sets
// the two maps once and zeroes the counters for each case.
SeamJournal gSeam;

// The returned pointer is only a token: SeamRender ignores the job it is given.
void* SeamCreateJob(const CullResults&, const ActiveLight&, const Vector3f&, const Vector3f&)
{
    ++gSeam.jobs;
    return &gSeam;
}

bool SeamRender(void*, ShaderPassContext&, CachedShadowMap& out)
{
    ++gSeam.renders;
    out.shadowMap = gSeam.map;
    // A scale of 2 is easy to recognise. The test looks for it in the record on both passes, which
    // shows that the matrix is kept in the cache along with the map.
    out.worldToShadow[0].SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    out.cascadeCount = 1;
    return true;
}

RenderTexture* SeamCollect(Camera&, ShaderPassContext&, const ActiveLight&, RenderTexture*)
{
    ++gSeam.collects;
    // Ignores the source map and returns the prepared mask, so the texture that ends up bound
    // tells which path was taken.
    return gSeam.collected;
}

// Reads back what the shaders would sample: the offset of the texture property leads to its slot,
// and the slot to the texture ID. A negative offset means that the context has no such property
// and gives 0.
TextureID BoundShadowMap(const ShaderPassContext& context)
{
    static FastPropertyName name("_ShadowMapTexture");
    const int offset = context.properties.FindTextureOffset(name);
    return offset >= 0 ? context.properties.GetTextureSlot(offset)->texEnv.textureID : 0;
}
} // namespace

TEST_F(ShadowRenderingTest, TheForwardLoopBindsTheCollectedOrTheOwnMapAndNeverRedrawsACachedOne)
{
    // This is a copy, while the reference below refers to the live hooks. Assigning the copy back
    // at the end therefore restores the former ones.
    const ForwardShadowHooks saved = GetForwardShadowHooks();
    ForwardShadowHooks& hooks = GetForwardShadowHooks();
    // Starts from default hooks, so that none set earlier takes part beside the three assigned
    // here.
    hooks = ForwardShadowHooks{};
    hooks.createShadowMapJob = &SeamCreateJob;
    hooks.renderShadowMap = &SeamRender;
    hooks.collectScreenSpaceShadows = &SeamCollect;
    gSeam = SeamJournal{};
    GetGraphicsCaps().maxRenderTextureSize = 4096;
    gSeam.map = GetTempRenderTexturePool()->Acquire(256, 256, 1, kRTFormatDepth, 0, 1, 1);
    // A texture apart from the map above, so that comparing pointers and IDs shows which of the
    // two was bound.
    gSeam.collected = GetTempRenderTexturePool()->Acquire(1000, 500, 0, 0, 0, 1, 1);
    ASSERT_NE(gSeam.map, nullptr);
    ASSERT_NE(gSeam.collected, nullptr);

    SharedLightData* const data = NewWithLabel<SharedLightData>(MemoryLabel::VertexData);
    data->type = kLightDirectional;
    data->shadowType = 1;
    ActiveLight light = {};
    light.lightData = data;
    Camera& camera = MakeCamera("Main");
    CameraRenderLoop& loop = camera.GetRenderLoop();
    CullResults results;
    loop.cullResults = &results;
    ShaderPassContext& context = GetDefaultPassContext();
    const float fade[2] = {40.0f, 40.0f};
    // An empty list: the one record passed alongside it is the only light in play.
    dynamic_array<ShadowedLight> none(MemoryLabel::TempAlloc);

    struct Case
    {
        bool screenSpace;
        int32_t key;
        RenderTexture* bound;
    };
    // The keys differ because the camera's cache outlives the first case. With the same instance
    // ID the second case would find the first one's map and create no job.
    const Case cases[] = {{true, 7, gSeam.collected}, {false, 8, gSeam.map}};
    for (const Case& c : cases)
    {
        graphics->SetUseScreenSpaceShadows(c.screenSpace);
        data->instanceID = c.key;
        gSeam.jobs = gSeam.renders = gSeam.collects = 0;
        for (int pass = 0; pass < 2; ++pass)
        {
            // A new record for each pass, so that nothing but the camera's cache can carry the map
            // from pass 0 to pass 1.
            ShadowedLight record = {};
            record.light = &light;
            // The three steps build on each other: starting creates the job if the cache has no
            // map, completing puts the texture into the record, and the setup binds what the
            // record holds. The start returns the light on both passes, even when there is nothing
            // left to draw.
            EXPECT_EQ(StartForwardShadowMaps(loop, &record, none), &light);
            CompleteForwardShadowMap(loop, record, context, fade);
            ASSERT_EQ(record.shadowTexture, c.bound) << c.screenSpace << " pass " << pass;
            EXPECT_EQ(record.screenSpace != 0, c.screenSpace);
            SetupForwardShadowParams(device, context, light, record, fade);
            EXPECT_EQ(BoundShadowMap(context), c.bound->GetTextureID());
            EXPECT_EQ(record.worldToShadow.Get(0, 0), 2.0f);
        }
        // The second pass found the map in the camera's cache.
        EXPECT_EQ(gSeam.jobs, 1) << c.screenSpace;
        EXPECT_EQ(gSeam.renders, 1) << c.screenSpace;
        // The mask is cached too, so two passes collect once. Without screen-space shadows the
        // collector must not run at all.
        EXPECT_EQ(gSeam.collects, c.screenSpace ? 1 : 0);
    }
    // The maps bound above are held by the camera's cache, so they go back through it and are not
    // released by the test.
    loop.shadowCache.ReleaseAll();
    // The results are a local of this test, while the camera comes from the fixture, so the
    // pointer must not stay behind in its loop.
    loop.cullResults = nullptr;
    data->Release();
    hooks = saved;
}
