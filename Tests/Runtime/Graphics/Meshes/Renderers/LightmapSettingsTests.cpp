#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Modules/IEnlighten.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Lighting/LightProbes.h"
#include "Runtime/Graphics/Meshes/Renderers/LightmapSettings.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Image/LightmapDecode.h"
#include "Runtime/Objects/Managers/LevelGameManager.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Lighting/LightProbeTestSupport.h"
#include "Tests/Runtime/Graphics/Meshes/Renderers/RendererTestSupport.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Runtime/Serialize/Support/SerializeTestSupport.h"

namespace
{
// The expected range strings below spell these handles out as 101 and 102, so changing a value
// here means changing those strings too.
constexpr int32_t kSceneA = 101;
constexpr int32_t kSceneB = 102;
// Passed as the load mode of OnSceneLoaded: 1 merges the loaded settings into the current manager,
// while the full-load tests pass 0 and hand over no objects.
constexpr int kAdditiveLoad = 1;

// The tests that use these entries compare counts and ranges, so the contents stay at whatever
// resize_initialized gives them.
dynamic_array<LightmapData> Lightmaps(const size_t count)
{
    dynamic_array<LightmapData> lightmaps(MemoryLabel::TempAlloc);
    lightmaps.resize_initialized(count);
    return lightmaps;
}

// Lightmap settings as the active scene's manager, over the renderer classes.
class LightmapSettingsTest : public RendererTest
{
protected:
    void SetUp() override
    {
        // Lowered before the base set-up and raised again after the base tear-down, so both run
        // with the real LightmapSettings in force.
        gSceneTestsUseLightmapSettingsStandIn = false;
        RendererTest::SetUp();
    }
    void TearDown() override
    {
        // The slot refers to an object the test created, so it is emptied before the base
        // tear-down. The next test then starts without a current manager, which the GI settings
        // test depends on for its first half.
        SetManagerInContext(kLightmapSettings, nullptr);
        RendererTest::TearDown();
        gSceneTestsUseLightmapSettingsStandIn = true;
    }

    void RegisterTestClasses() override
    {
        RendererTest::RegisterTestClasses();
        RegisterClassCallbacks(LightmapSettings::kClassID, &LightmapSettings::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
        RegisterClassCallbacks(LightProbes::kClassID, &LightProbes::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    // The expectations in the probe query test show what this yields: four probes whose sh[1]
    // values are 1, 101, 201 and 301, joined into a cell that contains (0.1, 0.2, 0.3).
    static LightProbes& MakeCornerProbes()
    {
        LightProbes* const probes = Create<LightProbes>(LightProbes::kClassID);
        LightProbeTestSupport::BuildCornerProbes(*probes);
        return *probes;
    }

    // Reset runs first because tests count on the defaults, for instance lightmaps mode 1 in the
    // mode mismatch test. The result is not yet the current manager; a test that needs that calls
    // SetManagerInContext itself.
    static LightmapSettings& MakeSettings(const size_t lightmapCount)
    {
        LightmapSettings* const settings = Create<LightmapSettings>(LightmapSettings::kClassID);
        settings->Reset();
        const dynamic_array<LightmapData> lightmaps = Lightmaps(lightmapCount);
        settings->SetLightmaps(lightmaps.data(), lightmaps.size());
        return *settings;
    }

    // Scene A (2 lightmaps) active, scene B (3 lightmaps) loaded on top with
    // renderers at indices 0, 2 and 0xFFFE.
    void LoadBOntoA(std::vector<TestRenderer*>& renderers)
    {
        LightmapSettings& current = MakeSettings(0);
        SetManagerInContext(kLightmapSettings, &current);
        // Appending under A's handle records the range {101,0,2}, which the later unload needs to
        // know which entries belong to A.
        current.AppendLightmaps(kSceneA, Lightmaps(2));

        LightmapSettings& loaded = MakeSettings(3);
        std::vector<Object*> objects = {&loaded};
        // 0 and 2 are the first and last of B's three lightmaps. 0xFFFE is 65534, above the
        // highest index the 65533 limit permits (65532), so it cannot name a lightmap and must
        // come through every shift unchanged.
        for (const uint16_t index : {uint16_t(0), uint16_t(2), uint16_t(0xFFFE)})
        {
            TestRenderer& renderer = MakeRenderer(("r" + std::to_string(index)).c_str());
            renderer.SetLightmapIndex(index);
            renderers.push_back(&renderer);
            // The renderers travel in the same list as the settings, since the merge is given only
            // this list to find the indices it has to raise.
            objects.push_back(&renderer);
        }
        LightmapSettings::OnSceneLoaded(kSceneB, objects.data(), objects.size(), kAdditiveLoad);
    }

    static std::vector<uint16_t> Indices(const std::vector<TestRenderer*>& renderers)
    {
        std::vector<uint16_t> indices;
        for (const TestRenderer* renderer : renderers)
            indices.push_back(renderer->GetLightmapIndex());
        return indices;
    }
};

// Writes each range as {scene,first,count} in stored order, so a single string comparison covers
// the number of ranges, their order and their values. Two scenes with 2 and 3 lightmaps give
// "{101,0,2}{102,2,3}".
std::string Ranges(const LightmapSettings& settings)
{
    std::string text;
    for (const SceneLightmapRange& range : settings.GetSceneLightmapRanges())
        text += "{" + std::to_string(range.sceneHandle) + "," + std::to_string(range.firstIndex) + "," +
                std::to_string(range.count) + "}";
    return text;
}
} // namespace

TEST_F(LightmapSettingsTest, AdditiveLoadShiftsAndUnloadShiftsBack)
{
    std::vector<TestRenderer*> renderers;
    LoadBOntoA(renderers);
    LightmapSettings& current = *GetLightmapSettingsIfLoaded();
    // B's lightmaps land behind A's two, so 0 becomes 2 and 2 becomes 4, while 0xFFFE is left
    // alone.
    EXPECT_EQ(Indices(renderers), std::vector<uint16_t>({2, 4, 0xFFFE}));
    EXPECT_EQ(current.GetLightmaps().size(), 5u);
    // The texture ID list runs parallel to the lightmaps and has to grow with them.
    EXPECT_EQ(current.GetLightmapTextureIDs().size(), 5u);
    EXPECT_EQ(Ranges(current), "{101,0,2}{102,2,3}");

    // Only the scene handle is passed here, so the renderers to correct are found without a list.
    // Entries 0 and 1 go, B's range start drops from 2 to 0, and the renderer indices return from
    // 2 and 4 to 0 and 2.
    LightmapSettings::OnSceneUnloaded(kSceneA);
    EXPECT_EQ(current.GetLightmaps().size(), 3u);
    EXPECT_EQ(Ranges(current), "{102,0,3}");
    EXPECT_EQ(Indices(renderers), std::vector<uint16_t>({0, 2, 0xFFFE}));

    // The last range: nothing moves.
    const LightmapSettings::IndexShift shift = current.RemoveSceneLightmaps(kSceneB);
    // A start of 0xFFFFFFFF lies above every 16-bit lightmap index, so applying this shift would
    // touch no renderer.
    EXPECT_EQ(shift.from, 0xFFFFFFFFu);
    EXPECT_EQ(shift.shift, 0);
    EXPECT_TRUE(current.GetLightmaps().empty());
    // A handle without a range is accepted and yields the same empty shift.
    const LightmapSettings::IndexShift none = current.RemoveSceneLightmaps(999);
    EXPECT_EQ(none.from, 0xFFFFFFFFu);
}

TEST_F(LightmapSettingsTest, ModeMismatchWarnsAndKeepsTheCurrentMode)
{
    LightmapSettings& current = MakeSettings(1);
    SetManagerInContext(kLightmapSettings, &current);
    LightmapSettings& loaded = MakeSettings(1);
    // The loaded scene has a lightmap of its own, so its differing mode matters and is reported;
    // the current mode wins.
    loaded.SetLightmapsMode(2);
    Object* objects[] = {&loaded};
    LogCapture log;
    LightmapSettings::MergeLoadedScene(kSceneB, objects, 1);
    EXPECT_NE(log.Text().find("The loaded level has a different lightmaps mode than the current one. Current: 1. "
                              "Loaded: 2. Will use: 1."),
              std::string::npos)
        << log.Text();
    EXPECT_EQ(current.GetLightmapsMode(), 1);

    // Without lightmaps or realtime systems nothing is logged.
    LightmapSettings& empty = MakeSettings(0);
    // Mode 0 differs from the current 1 as well, which shows that it is the lack of lightmaps, not
    // a matching mode, that keeps the log empty.
    empty.SetLightmapsMode(0);
    Object* emptyObjects[] = {&empty};
    log.Clear();
    LightmapSettings::MergeLoadedScene(kSceneA, emptyObjects, 1);
    EXPECT_EQ(log.Text(), "");
}

// Starts three entries below the limit: 65530 + 4 = 65534 is one too many, whereas 65530 + 3 =
// 65533 just fits.
TEST_F(LightmapSettingsTest, AppendPastTheLimitIsRefusedBeforeAnyShift)
{
    LightmapSettings& current = MakeSettings(0);
    SetManagerInContext(kLightmapSettings, &current);
    current.AppendLightmaps(kSceneA, Lightmaps(65530));
    LightmapSettings& loaded = MakeSettings(4);
    TestRenderer& renderer = MakeRenderer("r");
    renderer.SetLightmapIndex(1);
    Object* objects[] = {&loaded, &renderer};
    LogCapture log;
    LightmapSettings::MergeLoadedScene(kSceneB, objects, 2);
    EXPECT_NE(log.Text().find("Can't append 4 lightmaps, since that would exceed the 65533 lightmaps limit. "),
              std::string::npos)
        << log.Text();
    // The limit has to be checked before the renderers are touched. Shifted first, this index
    // would read 1 + 65530 = 65531 and point at a lightmap that was never added.
    EXPECT_EQ(renderer.GetLightmapIndex(), 1);
    EXPECT_EQ(current.GetLightmaps().size(), 65530u);
    // The refusal is total: no part of the four is added and B gets no range.
    EXPECT_EQ(Ranges(current), "{101,0,65530}");

    // 65533 in all fits.
    current.AppendLightmaps(kSceneB, Lightmaps(3));
    // The limit itself is allowed. The last index is then 65532, still below the 0xFFFE that
    // shifts leave alone.
    EXPECT_EQ(current.GetLightmaps().size(), 65533u);
}

TEST_F(LightmapSettingsTest, AFullLoadAssignsEveryLightmapToTheScene)
{
    // In a full load the manager already holds the scene's lightmaps, so OnSceneLoaded has nothing
    // to merge and only has to record that entries 0 and 1 belong to the scene.
    LightmapSettings& current = MakeSettings(2);
    SetManagerInContext(kLightmapSettings, &current);
    LightmapSettings::OnSceneLoaded(kSceneA, nullptr, 0, 0);
    EXPECT_EQ(Ranges(current), "{101,0,2}");
}

TEST_F(LightmapSettingsTest, GISettingsAreTheCurrentManagersRecord)
{
    // Asked before any manager is set, to cover the fallback record with its default values.
    const GISettings& without = GetGISettings();
    EXPECT_TRUE(without.IsEnvironmentLightingRealtime());
    EXPECT_EQ(without.m_AlbedoBoost, 1.0f);

    LightmapSettings& current = MakeSettings(0);
    SetManagerInContext(kLightmapSettings, &current);
    // Compares addresses, not values: the free function must hand out the manager's own record, so
    // that later changes to it are seen by callers.
    EXPECT_EQ(&GetGISettings(), &current.GetGISettings());
}

TEST_F(LightmapSettingsTest, LightProbeQueriesGoThroughTheReferencedProbes)
{
    LightmapSettings& settings = MakeSettings(0);
    // GetSceneLightProbes takes no settings argument and looks at the current manager, so the slot
    // has to be filled even though the other queries go straight to the object.
    SetManagerInContext(kLightmapSettings, &settings);
    const Vector3f position(0.1f, 0.2f, 0.3f);
    // The hint and the coefficient start at values the query must not leave behind. Without probes
    // it has to write -1 and zeros rather than return early with stale output.
    int32_t hint = 2;
    SphericalHarmonicsL2 coefficients;
    coefficients.sh[0] = 7.0f;
    EXPECT_FALSE(settings.HasLightProbes());
    EXPECT_FALSE(settings.HasLightProbeTetrahedra());
    EXPECT_EQ(GetSceneLightProbes(), nullptr);
    settings.InterpolateLightProbes(position, hint, coefficients);
    EXPECT_EQ(hint, -1);
    EXPECT_EQ(coefficients.sh[0], 0.0f);
    // Dirtied again because the previous call cleared it; otherwise the next check would pass
    // without anything being written.
    coefficients.sh[0] = 7.0f;
    settings.GetLightProbeCoefficients(1, coefficients);
    EXPECT_EQ(coefficients.sh[0], 0.0f);

    // Probe positions without cells.
    LightProbes& probes = MakeCornerProbes();
    // Only the cells are removed and the positions stay, which separates the two queries: there
    // are probes, but none that can be interpolated between.
    probes.GetData().m_Tetrahedralization.m_Tetrahedra.clear();
    settings.SetLightProbesInstanceID(probes.GetInstanceID());
    EXPECT_EQ(GetSceneLightProbes(), &probes);
    EXPECT_TRUE(settings.HasLightProbes());
    EXPECT_FALSE(settings.HasLightProbeTetrahedra());

    // Realtime GI weighs in with the indirect output scale.
    LightProbes& full = MakeCornerProbes();
    dynamic_array<SphericalHarmonicsL2> runtime(MemoryLabel::TempAlloc);
    // One realtime record for each of the four corner probes, each adding 1 to sh[1] before
    // scaling.
    runtime.resize_initialized(4);
    for (SphericalHarmonicsL2& record : runtime)
        record.sh[1] = 1.0f;
    full.SetRuntimeCoefficients(&runtime);
    GISettings gi;
    gi.m_IndirectOutputScale = 2.0f;
    settings.SetGISettings(gi);
    settings.SetLightProbesInstanceID(full.GetInstanceID());
    EXPECT_TRUE(settings.HasLightProbeTetrahedra());
    settings.GetLightProbeCoefficients(1, coefficients);
    // Baked 101 for probe 1, plus the realtime 1.0 times the output scale of 2.
    EXPECT_EQ(coefficients.sh[1], 101.0f + 2.0f);
    // -1 means no cell to start from, so the search has to find the containing one, cell 0, and
    // report it through the hint.
    hint = -1;
    settings.InterpolateLightProbes(position, hint, coefficients);
    EXPECT_EQ(hint, 0);
    // The position's coordinates serve as the weights of probes 1 to 3, and probe 0 gets the rest:
    // 1 - 0.1 - 0.2 - 0.3 = 0.4. The baked part is 0.4 + 10.1 + 40.2 + 90.3 = 141. The realtime
    // part is 2 at every probe, so weighting leaves it at 2, for 143 in total.
    EXPECT_NEAR(coefficients.sh[1], 0.4f * 1 + 0.1f * 101 + 0.2f * 201 + 0.3f * 301 + 2.0f, 1e-3f);
}

TEST_F(LightmapSettingsTest, AnAdditiveLoadTakesTheLoadedScenesProbesWhenItHasAny)
{
    LightmapSettings& current = MakeSettings(0);
    SetManagerInContext(kLightmapSettings, &current);
    LightProbes& first = MakeCornerProbes();
    // Gives the current manager probes of its own, so the load below has to replace a reference
    // and not merely fill an empty one.
    current.SetLightProbesInstanceID(first.GetInstanceID());

    // No lightmaps or realtime systems, but probes: they become the current ones.
    LightmapSettings& withProbes = MakeSettings(0);
    LightProbes& loadedProbes = MakeCornerProbes();
    withProbes.SetLightProbesInstanceID(loadedProbes.GetInstanceID());
    Object* objects[] = {&withProbes};
    LightmapSettings::OnSceneLoaded(kSceneB, objects, 1, kAdditiveLoad);
    EXPECT_EQ(current.GetLightProbes(), &loadedProbes);

    // Probes without positions, or none at all, change nothing.
    LightmapSettings& withEmptyProbes = MakeSettings(1);
    // Created without building any probes, so the reference is valid but there are no positions.
    // Its settings carry one lightmap, which shows that merging lightmaps does not drag empty
    // probes along.
    LightProbes& empty = *Create<LightProbes>(LightProbes::kClassID);
    withEmptyProbes.SetLightProbesInstanceID(empty.GetInstanceID());
    Object* emptyObjects[] = {&withEmptyProbes};
    LightmapSettings::OnSceneLoaded(kSceneA, emptyObjects, 1, kAdditiveLoad);
    EXPECT_EQ(current.GetLightProbes(), &loadedProbes);
    LightmapSettings& without = MakeSettings(0);
    Object* withoutObjects[] = {&without};
    LightmapSettings::MergeLoadedScene(kSceneA, withoutObjects, 1);
    EXPECT_EQ(GetSceneLightProbes(), &loadedProbes);
}

TEST_F(LightmapSettingsTest, FieldsRoundTripAndOldVersionsConvert)
{
    LightmapSettings& settings = MakeSettings(2);
    settings.SetLightmapsMode(2);
    EnlightenSceneMapping& mapping = settings.GetEnlightenSceneMapping();
    mapping.m_Systems.push_back(EnlightenSystemInformation{});
    // A recognisable value deep in the nested mapping, checked after each kind of read to show
    // that the systems array came through.
    mapping.m_Systems[0].atlasOffsetY = 7;
    const std::vector<uint8_t> bytes = WriteBinary(settings);

    LightmapSettings& read = MakeSettings(0);
    // The number of bytes consumed must equal the number written; a field read but not written, or
    // the reverse, would show up here.
    EXPECT_EQ(ReadBinary<BinaryReadTransfer>(bytes, read), bytes.size());
    EXPECT_EQ(read.GetLightmaps().size(), 2u);
    EXPECT_EQ(read.GetLightmapsMode(), 2);
    EXPECT_EQ(read.GetEnlightenSceneMapping().m_Systems[0].atlasOffsetY, 7);
    // Writing the copy again and comparing bytes also covers the fields that are not checked one
    // by one.
    EXPECT_EQ(WriteBinary(read), bytes);

    // Swapped and converting reads of the same fields.
    const std::vector<uint8_t> swapped = WriteBinary(settings, kTransferOptionSwapBytes);
    LightmapSettings& fromSwapped = MakeSettings(0);
    ReadBinary<SwappedBinaryReadTransfer>(swapped, fromSwapped);
    EXPECT_EQ(WriteBinary(fromSwapped), bytes);

    // Stored versions 1 and 3: mode 1; version 1 also turns baked lightmaps on.
    for (const int version : {1, 3, 4})
    {
        // The tree is built from the current layout and only its root version is changed. The
        // bytes therefore still match the tree, and any difference in the result comes from the
        // version conversion.
        TypeTree tree;
        TypeTreeBuildTransfer build(tree, kTransferOptionsNone, &settings, sizeof(settings));
        settings.TransferTypeTreeBuild(build);
        tree.GetNodes()[0].m_Version = version;
        LightmapSettings& old = MakeSettings(0);
        // Starts from a mode that is neither expected result, so the value checked below must come
        // from the read.
        old.SetLightmapsMode(0);
        ReadObjectConverted(tree, bytes, old);
        // The bytes hold mode 2. Versions 1 and 3 override it with 1, and version 4 keeps it.
        EXPECT_EQ(old.GetLightmapsMode(), version <= 3 ? 1 : 2) << version;
        EXPECT_TRUE(old.GetGISettings().m_EnableBakedLightmaps);

        LightmapSettings& oldSwapped = MakeSettings(0);
        // The same tree describes the swapped bytes, so the option is what tells the reader to
        // reverse the byte order.
        ReadObjectConverted(tree, swapped, oldSwapped, kTransferOptionSwapBytes);
        EXPECT_EQ(oldSwapped.GetLightmaps().size(), 2u) << version;
        EXPECT_EQ(oldSwapped.GetEnlightenSceneMapping().m_Systems[0].atlasOffsetY, 7) << version;
    }
}

TEST(LightmapGeometryTests, TriangleBarycentricWeights)
{
    struct Case
    {
        Vector3f a, b, c, p;
        float wa, wb, wc;
    };
    // The first three triangles lie in the xy, xz and yz planes, so the result cannot depend on
    // dropping one fixed axis. In the second, p = 0.25 b + 0.5 c, which leaves 0.25 for a. The
    // last point is outside: (2,0,0) = -1 a + 2 b, so weights are not clamped but still add up to
    // 1.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.25f, 0.25f, 0}, 0.5f, 0.25f, 0.25f},
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0.5f, 0, 0.25f}, 0.25f, 0.25f, 0.5f},
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, 1, 0, 0},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, -1, 2, 0},
    };
    for (const Case& test : cases)
    {
        const BarycentricWeights weights = TriangleBarycentric(test.a, test.b, test.c, test.p);
        EXPECT_NEAR(weights.a, test.wa, 1e-6f);
        EXPECT_NEAR(weights.b, test.wb, 1e-6f);
        EXPECT_NEAR(weights.c, test.wc, 1e-6f);
    }
}

TEST(LightmapGeometryTests, DynamicLightmapDecodeParamsFollowTheColourSpace)
{
    // The query returns 0 for gamma and 1 for linear. Only y reacts to it: 0.45454547 is 1/2.2 in
    // gamma and 1 in linear.
    SetActiveColorSpaceQuery([] { return 0; });
    const Vector4f gamma = GetDynamicLightmapDecodeParams();
    EXPECT_EQ(gamma.x, 5.0f);
    EXPECT_EQ(gamma.y, 0.45454547f);
    EXPECT_EQ(gamma.z, 0.0f);
    SetActiveColorSpaceQuery([] { return 1; });
    EXPECT_EQ(GetDynamicLightmapDecodeParams().y, 1.0f);
    // Removes the query so that later tests do not inherit the linear setting.
    SetActiveColorSpaceQuery(nullptr);
    EXPECT_EQ(GetTextureIDOrBlack(nullptr), GetBlackTextureID());
}

// The lightmap decoding follows the first lightmap's format, linear only when
// the player and the texture both are.
class LightmapDecodeParamsTest : public RendererMaterialTest
{
protected:
    void SetUp() override
    {
        gSceneTestsUseLightmapSettingsStandIn = false;
        RendererMaterialTest::SetUp();
    }
    // No manager slot to clear here, since the test queries its settings object directly and never
    // makes it the current one.
    void TearDown() override
    {
        RendererMaterialTest::TearDown();
        gSceneTestsUseLightmapSettingsStandIn = true;
    }

    // LightProbes is not registered because this fixture creates none.
    void RegisterTestClasses() override
    {
        RendererMaterialTest::RegisterTestClasses();
        RegisterClassCallbacks(LightmapSettings::kClassID, &LightmapSettings::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
    }
};

TEST_F(LightmapDecodeParamsTest, TheFirstLightmapsFormatAndColourSpaceDecide)
{
    LightmapSettings& settings = *Create<LightmapSettings>(LightmapSettings::kClassID);
    settings.Reset();
    // With no first lightmap to consult, the format falls back to 0 and the decoding to
    // non-linear.
    EXPECT_EQ(settings.GetLightmapDecodeParams(), LightmapDecodeParams(0, false)) << "no lightmaps";

    Texture2D& texture = MakeTexture();
    texture.SetLightmapFormat(5);
    texture.SetColorSpaceSetting(1);
    LightmapData lightmap{};
    lightmap.m_Lightmap = PPtr<Texture2D>(&texture);
    // The format and the colour setting are read through this entry's texture when asked, so later
    // changes to the texture show up without setting the lightmaps again.
    settings.SetLightmaps(&lightmap, 1);

    SetActiveColorSpaceQuery([] { return 0; });
    EXPECT_EQ(settings.GetLightmapDecodeParams(), LightmapDecodeParams(5, false));
    SetActiveColorSpaceQuery([] { return 1; });
    EXPECT_EQ(settings.GetLightmapDecodeParams(), LightmapDecodeParams(5, true));
    // Shows that the comparison looks at the linear flag; if it compared formats alone, the checks
    // around it would prove nothing about the colour space.
    EXPECT_NE(LightmapDecodeParams(5, true), LightmapDecodeParams(5, false));
    texture.SetColorSpaceSetting(0);
    // The player is still linear here, so the texture's own setting alone is enough to turn linear
    // decoding off.
    EXPECT_EQ(settings.GetLightmapDecodeParams(), LightmapDecodeParams(5, false)) << "a gamma texture";
    SetActiveColorSpaceQuery(nullptr);
}

namespace
{
// The realtime GI runtime's stand-in: the scene-data folders it was told of.
class RecordingSceneEnlighten : public IEnlighten
{
public:
    bool UpdateEmissionColor(Renderer&, const ColorRGBAf&) override { return false; }
    bool MarkRendererMaterialsDirty(int32_t) override { return false; }
    void SceneLoaded(int32_t) override {}
    // Copies the text into a std::string, so the caller's buffer need not outlive the call, but
    // the pointer must not be null.
    void UpdateSceneData(const char* const folder) override { folders.emplace_back(folder); }
    void MarkAllMaterialsDirty() override {}

    std::vector<std::string> folders;
};

// One system per renderer, each system in its own atlas; a terrain chunk on
// the last system.
EnlightenSceneMapping MappingOf(const std::vector<TestRenderer*>& renderers)
{
    EnlightenSceneMapping mapping;
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        EnlightenRendererInformation renderer;
        renderer.renderer.instanceID = renderers[i]->GetInstanceID();
        renderer.systemId = int32_t(i);
        mapping.m_Renderers.push_back(renderer);
        EnlightenSystemInformation system;
        system.rendererIndex = uint32_t(i);
        system.rendererSize = 1;
        system.atlasIndex = int32_t(i);
        mapping.m_Systems.push_back(system);
        EnlightenSystemAtlasInformation atlas;
        atlas.firstSystemId = int32_t(i);
        mapping.m_SystemAtlases.push_back(atlas);
    }
    EnlightenTerrainChunksInformation chunks;
    chunks.firstSystemId = int32_t(renderers.size()) - 1;
    mapping.m_TerrainChunks.push_back(chunks);
    return mapping;
}

// Uses the same {scene,first,count} form as Ranges, but counts realtime systems instead of
// lightmaps.
std::string SystemRanges(const EnlightenSceneMapping& mapping)
{
    std::string text;
    for (const SceneLightmapRange& range : mapping.m_SceneRanges)
        text += "{" + std::to_string(range.sceneHandle) + "," + std::to_string(range.firstIndex) + "," +
                std::to_string(range.count) + "}";
    return text;
}
} // namespace

// Scene A (one realtime system) loaded in full, scene B (two) added on top:
// B's systems, renderers, atlases and chunks are rebased and its renderers'
// realtime indices raised by A's atlas count; unloading A removes its part
// and moves B's back, and the GI runtime rebuilds its systems.
TEST_F(LightmapSettingsTest, RealtimeSystemsFollowAdditiveLoadsAndUnloads)
{
    RecordingSceneEnlighten enlighten;
    // The runtime is reached through a pointer to this local object, so it has to be unset before
    // the test returns.
    SetIEnlighten(&enlighten);
    LightmapSettings& current = MakeSettings(0);
    SetManagerInContext(kLightmapSettings, &current);
    TestRenderer& a = MakeRenderer("a");
    current.GetEnlightenSceneMapping() = MappingOf({&a});
    LightmapSettings::OnSceneLoaded(kSceneA, nullptr, 0, 0);
    // Held across the load and the unload below, so the checks look at the manager's own mapping
    // as it is changed in place.
    EnlightenSceneMapping& mapping = current.GetEnlightenSceneMapping();
    EXPECT_EQ(SystemRanges(mapping), "{101,0,1}");

    LightmapSettings& loaded = MakeSettings(0);
    TestRenderer& b0 = MakeRenderer("b0");
    TestRenderer& b1 = MakeRenderer("b1");
    // Local to B's two atlases; the load has to raise them to 1 and 2 because A already occupies
    // atlas 0.
    b0.SetLightmapIndexDynamic(0);
    b1.SetLightmapIndexDynamic(1);
    loaded.GetEnlightenSceneMapping() = MappingOf({&b0, &b1});
    std::vector<Object*> objects = {&loaded, &b0, &b1};
    LightmapSettings::OnSceneLoaded(kSceneB, objects.data(), objects.size(), kAdditiveLoad);

    // An ASSERT, because the checks below index element 2 and must not run on a shorter array.
    ASSERT_EQ(mapping.m_Systems.size(), 3u);
    EXPECT_EQ(SystemRanges(mapping), "{101,0,1}{102,1,2}");
    // This is b1's system, local number 1. Every cross reference moves by A's single entry, so
    // renderer, atlas, system and chunk numbers all read 2.
    EXPECT_EQ(mapping.m_Systems[2].rendererIndex, 2u);
    EXPECT_EQ(mapping.m_Systems[2].atlasIndex, 2);
    EXPECT_EQ(mapping.m_Renderers[2].systemId, 2);
    EXPECT_EQ(mapping.m_SystemAtlases[2].firstSystemId, 2);
    EXPECT_EQ(mapping.m_TerrainChunks.size(), 2u);
    EXPECT_EQ(mapping.m_TerrainChunks[1].firstSystemId, 2);
    // Returns the position in the merged renderer list: a at 0, b0 at 1, b1 at 2.
    EXPECT_EQ(mapping.FindRenderer(b1.GetInstanceID()), 2);
    EXPECT_EQ(b0.GetLightmapIndexDynamic(), 1);
    EXPECT_EQ(b1.GetLightmapIndexDynamic(), 2);

    LightmapSettings::OnSceneUnloaded(kSceneA);
    EXPECT_EQ(SystemRanges(mapping), "{102,0,2}");
    ASSERT_EQ(mapping.m_Systems.size(), 2u);
    // B's numbers fall back by one to their local values, so b1's system points at renderer 1 and
    // atlas 1 again.
    EXPECT_EQ(mapping.m_Systems[1].rendererIndex, 1u);
    EXPECT_EQ(mapping.m_Systems[1].atlasIndex, 1);
    EXPECT_EQ(mapping.m_Renderers[1].systemId, 1);
    EXPECT_EQ(mapping.m_SystemAtlases[0].firstSystemId, 0);
    ASSERT_EQ(mapping.m_TerrainChunks.size(), 1u) << "A's chunk went with its system";
    EXPECT_EQ(mapping.m_TerrainChunks[0].firstSystemId, 1);
    // A renderer that left with its scene is reported as -1, not as a stale position.
    EXPECT_EQ(mapping.FindRenderer(a.GetInstanceID()), -1);
    EXPECT_EQ(mapping.FindRenderer(b1.GetInstanceID()), 1);
    EXPECT_EQ(b0.GetLightmapIndexDynamic(), 0);
    EXPECT_EQ(b1.GetLightmapIndexDynamic(), 1);
    // Exactly one call is recorded over the two loads and the unload together.
    EXPECT_EQ(enlighten.folders, std::vector<std::string>{""});

    // The last range: no atlas moves.
    const LightmapIndexShift shift = mapping.RemoveScene(mapping.FindSceneRange(kSceneB));
    // The same marker as for lightmaps: no atlas follows the removed range, so there is no index
    // to lower.
    EXPECT_EQ(shift.from, 0xFFFFFFFFu);
    EXPECT_TRUE(mapping.m_Systems.empty());
    EXPECT_TRUE(mapping.m_Renderers.empty());
    // The scene's range entry has to go along with its systems, or a later lookup would find a
    // range over nothing.
    EXPECT_EQ(mapping.FindSceneRange(kSceneB), EnlightenSceneMapping::kNoRange);
    SetIEnlighten(nullptr);
}
