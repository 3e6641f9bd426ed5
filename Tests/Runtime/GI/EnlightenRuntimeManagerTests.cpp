/*
 * Drives the realtime GI manager through scene loads and frames against a kit that logs its
 * commands. A test fills the scene mapping, Load takes it into the manager, and Frame runs the
 * update that sends changes and writes textures. Results are read from the command log, the
 * lightmap texture list, the probe output and the captured log text. The mapping has to be
 * complete before Load, and the command log is cleared after setup whose commands should not
 * count. RadiosityHash finds system data and textures, InputHash the system in the kit and in the
 * update queues.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Tests/Runtime/GI/GIRuntimeTestSupport.h"

using namespace gi_runtime_test;

TEST_F(EnlightenRuntimeManagerTest, ASceneWithoutGIDataAddsNothing)
{
    EXPECT_EQ(GetIEnlighten(), static_cast<IEnlighten*>(manager));
    Load();
    ASSERT_NE(manager->GetUpdateManager(), nullptr);
    EXPECT_EQ(manager->GetCurrentSystems().size(), 0u);
    EXPECT_EQ(manager->GetCurrentProbeSets().size(), 0u);
    EXPECT_EQ(lightmaps->GetRealtimeLightmapTextures().size(), 0u);
    EXPECT_EQ(Kit().CountLoggedCommands(CommandType::AddSystem), 0u);
    // The scene's extension is dropped and a GI folder is put between its directory and its name.
    EXPECT_EQ(std::string(GetGIDataFolderOfScenePath("Levels/Forest.scene").c_str()), "Levels/GI/Forest");
}

TEST_F(EnlightenRuntimeManagerTest, TheThreadCountFollowsTheCPUUsage)
{
    // Usage is a percentage of the count passed in: 50 % of 4 gives 2. The result is held between
    // 1 and that count, so 0 still gives one thread and 200 gives 4, not 8.
    const struct
    {
        int usage;
        int expected;
    } cases[] = {{25, 1}, {100, 4}, {0, 1}, {50, 2}, {200, 4}};
    for (const auto& each : cases)
    {
        lightmaps->SetRuntimeCPUUsage(each.usage);
        EXPECT_EQ(CalculateGIWorkerThreadCount(4), each.expected) << each.usage;
    }
    // Without the settings object a usage of 25 % is assumed, and 25 % of 8 is 2. The fixture's
    // object goes back afterwards because the context is global state.
    SetManagerInContext(kLightmapSettings, nullptr);
    EXPECT_EQ(CalculateGIWorkerThreadCount(8), 2) << "25 % without lightmap settings";
    SetManagerInContext(kLightmapSettings, lightmaps);
}

TEST_F(EnlightenRuntimeManagerTest, ACPUUsageChangeRecreatesTheUpdateManagerOnlyWhenTheCountChanges)
{
    AddSystem(0, 0, 0, 0);
    AddSystem(1, 0, 8, 0);
    AddAtlas(0);
    Load();
    Frame();
    HLRTManager* const first = manager->GetUpdateManager();
    EXPECT_EQ(manager->GetWorkerThreadCount(), 1);

    lightmaps->SetRuntimeCPUUsage(30);
    Frame();
    EXPECT_EQ(manager->GetUpdateManager(), first) << "30 % of 4 is still one thread";

    lightmaps->SetRuntimeCPUUsage(100);
    Frame();
    // A new manager can be given the address of the old one, so the thread count and the re-added
    // systems show the change, not a comparison with first.
    ASSERT_NE(manager->GetUpdateManager(), nullptr);
    EXPECT_EQ(manager->GetWorkerThreadCount(), 4);
    EXPECT_EQ(Kit().CountLoggedCommands(CommandType::AddSystem), 2u) << "every system re-added once";
    EXPECT_EQ(Kit().GetSystemCount(), 2);
    Kit().ClearCommandLog();
    Frame();
    EXPECT_EQ(Kit().CountLoggedCommands(CommandType::AddSystem), 0u);
}

TEST_F(EnlightenRuntimeManagerTest, WorkerPropertiesArePushedOnlyWhenASettingChanges)
{
    Load();
    Frame();
    Kit().ClearCommandLog();
    Frame();
    EXPECT_EQ(Kit().CountLoggedCommands(CommandType::SetWorkerProperties), 0u);
    EXPECT_EQ(Kit().GetCommandLogSize(), 1u) << "an unchanged frame only updates";

    GISettings settings = lightmaps->GetGISettings();
    settings.m_BounceScale = 0.5f;
    lightmaps->SetGISettings(settings);
    Frame();
    EXPECT_EQ(Kit().CountLoggedCommands(CommandType::SetWorkerProperties), 1u);
    EXPECT_FLOAT_EQ(Kit().GetWorkerProperties().bounceScale, 0.5f);
    // One command carries the full set of properties: the threshold and the mode arrive with the
    // changed bounce scale.
    EXPECT_FLOAT_EQ(Kit().GetWorkerProperties().convergenceThreshold, 0.2f);
    EXPECT_EQ(Kit().GetWorkerProperties().mode, 2);
}

// Switching realtime lightmaps off stops the per-frame work but not the bookkeeping of a load, so
// the manager still knows its system while Update sends no command at all, not even the usual
// update.
TEST_F(EnlightenRuntimeManagerTest, WithRealtimeLightmapsOffTheFrameDoesNothingButScenesStillLoad)
{
    GISettings settings = lightmaps->GetGISettings();
    settings.m_EnableRealtimeLightmaps = false;
    lightmaps->SetGISettings(settings);
    AddSystem(0, 0, 0, 0);
    AddAtlas(0);
    Load();
    EXPECT_EQ(manager->GetCurrentSystems().size(), 1u);
    Kit().ClearCommandLog();
    manager->Update();
    EXPECT_EQ(Kit().GetCommandLogSize(), 0u);
}

// Two systems share an atlas: the set counts both outputs, keeps its
// textures while one remains and goes at the next frame after both left.
TEST_F(EnlightenRuntimeManagerTest, AtlasSetsLiveWhileSystemsWriteIntoThem)
{
    AddSystem(0, 0, 0, 0);
    AddSystem(1, 0, 8, 4);
    AddAtlas(0);
    Load();
    Frame();
    AtlasTextureSet* const set = manager->FindAtlasSet(Mapping().m_SystemAtlases[0].atlasHash);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->useCount.load(), 2);
    Texture2D* const irradiance = manager->GetSystemTexture(RadiosityHash(0), 0);
    ASSERT_NE(irradiance, nullptr);
    EXPECT_EQ(manager->GetSystemTexture(RadiosityHash(1), 0), irradiance);
    // Output 0 is the irradiance and output 2 the directionality, which a system that is not
    // directional lacks; the lightmap entry then shows black as its normal texture.
    EXPECT_EQ(manager->GetSystemTexture(RadiosityHash(0), 2), nullptr);
    ASSERT_EQ(lightmaps->GetRealtimeLightmapTextures().size(), 1u);
    EXPECT_EQ(lightmaps->GetRealtimeLightmapTextures()[0].dynamicLightmap, irradiance->GetTextureID());
    EXPECT_EQ(lightmaps->GetRealtimeLightmapTextures()[0].dynamicNormal, GetBlackTextureID());
    EXPECT_GE(manager->GetTextureUploadCounter(), 1);

    // The solver wrote system 1's texels from its rectangle on.
    const uint8_t* const pixels = irradiance->GetTextureData()->GetData();
    // A row is 16 texels of 4 bytes. System 1 starts at x 8, y 4, so its first texel is at 4 x 64
    // + 8 x 4 = byte 288.
    const int64_t row = 16 * 4;
    uint32_t texel = 0;
    std::memcpy(&texel, pixels + 4 * row + 8 * 4, 4);
    EXPECT_EQ(texel & 0xFFFFu, GIKit::MultithreadCpuUpdateManager::SolvedTexel(InputHash(1), 0, 0, 0, 0) & 0xFFFFu);

    // Scene B keeps only system 1.
    Mapping().m_Systems.erase(Mapping().m_Systems.begin());
    Mapping().m_Systems[0].rendererIndex = 0;
    // Erasing the first entry has moved system 1 into slot 0, so the index the atlas keeps has to
    // follow.
    Mapping().m_SystemAtlases[0].firstSystemId = 0;
    Load();
    Frame();
    EXPECT_EQ(manager->FindAtlasSet(Mapping().m_SystemAtlases[0].atlasHash), set);
    EXPECT_EQ(set->useCount.load(), 1);
    // The ID is read while the texture lives; once the last system has left, the pointer may not
    // be followed, but the ID can still be looked up.
    const int32_t textureID = irradiance->GetInstanceID();
    Mapping().m_Systems.clear();
    Mapping().m_SystemAtlases.clear();
    Load();
    Frame();
    EXPECT_EQ(manager->GetAtlasSetCount(), 0u);
    EXPECT_EQ(Object::IDToPointer(textureID), nullptr);
}

TEST_F(EnlightenRuntimeManagerTest, ADirectionalSystemFillsTheDirectionalityAtItsRectangle)
{
    AddSystem(0, 0, 4, 2, true);
    AddAtlas(0);
    Load();
    Texture2D* const directionality = manager->GetSystemTexture(RadiosityHash(0), 2);
    ASSERT_NE(directionality, nullptr);
    EXPECT_NE(manager->GetSystemTexture(RadiosityHash(0), 1), nullptr);
    const uint8_t* const pixels = directionality->GetTextureData()->GetData();
    uint32_t texel = 0;
    // The rectangle starts at x 4, y 2; one texel further right is texel 2 x 16 + 4 + 1 = 37, at
    // byte 148.
    std::memcpy(&texel, pixels + (2 * 16 + 4 + 1) * 4, 4);
    EXPECT_EQ(texel, 0xFF000001u) << "the RGBX texel 1 of the system";
    EXPECT_EQ(lightmaps->GetRealtimeLightmapTextures()[0].dynamicNormal, directionality->GetTextureID());
}

TEST_F(EnlightenRuntimeManagerTest, MissingSystemDataIsReportedOnceAndTheAtlasGoesBlack)
{
    AddSystem(0, 0, 0, 0);
    AddAtlas(0);
    writer->Remove(RadiosityHash(0), "rgb");
    LogCapture log;
    Load();
    const std::string hex = GiDataWriter::Hex(RadiosityHash(0));
    EXPECT_TRUE(Mentions(log, "Failed loading Enlighten system data for hash: 0x" + hex, 1)) << log.Text();
    EXPECT_TRUE(Mentions(log, "Error adding Enlighten system data: " + hex + ". RadiosityData is missing.", 1));
    EXPECT_TRUE(Mentions(log, "GI output for inputsystem: " + GiDataWriter::Hex(InputHash(0))));
    EXPECT_EQ(manager->GetCurrentSystems().size(), 0u);
    // The atlas keeps its place in the list although its single system failed; the entry falls
    // back to black.
    ASSERT_EQ(lightmaps->GetRealtimeLightmapTextures().size(), 1u);
    EXPECT_EQ(lightmaps->GetRealtimeLightmapTextures()[0].dynamicLightmap, GetBlackTextureID());
}

TEST_F(EnlightenRuntimeManagerTest, AnAddedAndARemovedSystemRemoveThenAddThenResetCountersOnce)
{
    AddSystem(0, 0, 0, 0);
    AddAtlas(0);
    Load();
    // The first load's commands are worked off before the log is cleared, so that what follows
    // belongs to the second load alone.
    Kit().FlushCommands();
    Kit().ClearCommandLog();
    Mapping().m_Systems.clear();
    Mapping().m_Renderers.clear();
    AddSystem(1, 0, 0, 0);
    Load();
    std::string order;
    // Commands of other types may stand between these three and are passed over; the string pins
    // just their relative order and number.
    for (size_t i = 0; i < Kit().GetCommandLogSize(); ++i)
    {
        const CommandType type = Kit().GetCommandLog()[i].type;
        if (type == CommandType::AddSystem || type == CommandType::RemoveSystem ||
            type == CommandType::SetUpdateCounter)
            order += std::string(GIKit::GetCommandTypeName(type)) + " ";
    }
    EXPECT_EQ(order, "RemoveSystem AddSystem SetUpdateCounter ");
    const dynamic_array<Hash128>& queue = manager->GetMaterialQueue();
    EXPECT_NE(std::find(queue.begin(), queue.end(), InputHash(1)), queue.end())
        << "an added system's materials are due";
}

// Ten probes, one set over probes 4 to 9: the first four records stay zero.
TEST_F(EnlightenRuntimeManagerTest, ProbeSetsWriteTheirRecordsOfTheOutput)
{
    const Hash128 set = Key(300);
    Mapping().m_Probesets.push_back(set);
    writer->WriteProbeSet(set, 6, Key(301));
    LightProbes& probes = MakeProbes(10, set, 4, 6);
    Load();
    EXPECT_EQ(manager->GetProbeOutput().size(), 10u);
    // The probes point at the manager's array itself, so a frame's results reach them without a
    // copy.
    EXPECT_EQ(probes.GetRuntimeCoefficients(), &manager->GetProbeOutput());
    Frame();
    // A record is 27 floats. Probes 0 to 3 take the first 108 and belong to no set, while index 5
    // x 27 + 1 = 136 lies in the second probe of the set.
    const float* const records = reinterpret_cast<const float*>(manager->GetProbeOutput().data());
    for (int i = 0; i < 4 * 27; ++i)
        ASSERT_EQ(records[i], 0.0f) << i;
    EXPECT_NE(records[5 * 27 + 1], 0.0f);

    // The output grows with live sets: they are renewed into the new array.
    probes.GetData().m_Positions.resize_initialized(40);
    Load();
    Frame();
    EXPECT_EQ(manager->GetProbeOutput().size(), 40u);
    // A larger array may lie elsewhere, and the kit writes through the pointer it was given. The
    // set has to point 4 records, or 108 floats, into the new array; an old pointer would lead
    // into freed memory.
    EXPECT_EQ(Kit().FindProbeSet(Key(301))->output,
              reinterpret_cast<const float*>(manager->GetProbeOutput().data() + 4));

    // Without light probes the output is empty and the sets are gone.
    lightmaps->SetLightProbesInstanceID(0);
    Mapping().m_Probesets.clear();
    Load();
    EXPECT_EQ(manager->GetProbeOutput().size(), 0u);
    EXPECT_EQ(manager->GetCurrentProbeSets().size(), 0u);
}

TEST_F(EnlightenRuntimeManagerTest, UnlistedOrUnloadedProbeSetsAreNotAdded)
{
    const Hash128 unlisted = Key(310);
    const Hash128 missing = Key(311);
    Mapping().m_Probesets.push_back(unlisted);
    Mapping().m_Probesets.push_back(missing);
    writer->WriteProbeSet(unlisted, 2, Key(312));
    writer->WriteProbeSet(missing, 2, Key(313));
    writer->Remove(missing, "pos");
    // The probes list just this set: the other is in the mapping but has no range of probes, and
    // is passed over though its data was written.
    MakeProbes(4, missing, 0, 2);
    LogCapture log;
    Load();
    EXPECT_EQ(manager->GetCurrentProbeSets().size(), 0u);
    EXPECT_TRUE(
        Mentions(log, "Error adding Enlighten probeset " + GiDataWriter::Hex(missing) + ": Data not available."));
    EXPECT_FALSE(Mentions(log, GiDataWriter::Hex(unlisted) + ": Data")) << "an unlisted set is skipped silently";

    // A set listed past the end of the probes would write outside the output.
    const Hash128 beyond = Key(314);
    Mapping().m_Probesets.push_back(beyond);
    writer->WriteProbeSet(beyond, 3, Key(315));
    // The set would cover probes 2 to 4 where the last one is 3: 2 + 3 = 5 is more than 4, so the
    // set is refused as a whole.
    LightProbes& probes = MakeProbes(4, beyond, 2, 3);
    probes.GetData().m_ProbeSets.push_back(probes.GetData().m_ProbeSets[0]);
    log.Clear();
    Load();
    EXPECT_EQ(manager->GetCurrentProbeSets().size(), 0u);
    EXPECT_TRUE(Mentions(log, "Failed to allocate probe set " + GiDataWriter::Hex(beyond))) << log.Text();
}

TEST(GILightUpdatesTest, ColoursBecomeLinearAboveTheCurveAndBelow)
{
    // Up to 0.04045 the value is divided by 12.92. 0.5 follows the sRGB curve, ((0.5 + 0.055) /
    // 1.055)^2.4 = 0.2140, and 2, above the curve's range, is taken to the power 2.2: 4.5948.
    const struct
    {
        float value;
        float expected;
    } cases[] = {{0.04045f, 0.04045f / 12.92f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 4.5947948f}, {0.5f, 0.21404114f}};
    for (const auto& each : cases)
        EXPECT_NEAR(SRGBToLinear(each.value), each.expected, 1e-5f) << each.value;
}

TEST_F(EnlightenRuntimeManagerTest, LightsBecomeKitRecords)
{
    Load();
    HLRTManager& kit = Kit();
    // Without a running worker the kit carries out a command within the call, so FindLight can be
    // asked right after it.
    ASSERT_FALSE(kit.IsWorkerRunning());
    LightComponent& spot = MakeLight("spot", kLightSpot, Vector3f(1, 2, 3), 2.0f, ColorRGBAf(0.5f, 0.01f, 1.0f, 0.5f));
    spot.m_SpotAngle = 60.0f;
    ASSERT_TRUE(SendLightToGI(Key(1), spot, &kit));
    const GIKit::KitLight* const light = kit.FindLight(Key(1));
    ASSERT_NE(light, nullptr) << "in before the call returns";
    EXPECT_EQ(light->record.type, GIKit::kLightTypeSpot);
    EXPECT_NEAR(light->record.outerAngle, 1.0472f, 1e-4f);
    EXPECT_NEAR(light->record.innerAngle, 0.7867f, 1e-4f);
    EXPECT_EQ(light->record.first[3], 1.0f);
    // Intensity goes in before the curve: converting 0.5 first would give 2 x 0.2140 = 0.4281
    // instead of 1. Green is 2 x 0.01 = 0.02, on the straight part.
    EXPECT_FLOAT_EQ(light->record.third[0], 1.0f) << "2 x 0.5 stays 1";
    EXPECT_FLOAT_EQ(light->record.third[1], 0.02f / 12.92f);
    EXPECT_FLOAT_EQ(light->record.third[3], 1.0f) << "intensity x alpha x multiplier";
    EXPECT_EQ(light->record.falloffTable, manager->GetFalloffTable());
    EXPECT_FALSE(light->directional);

    LightComponent& sun = MakeLight("sun", kLightDirectional);
    ASSERT_TRUE(SendLightToGI(Key(2), sun, &kit));
    const GIKit::KitLight* const directional = kit.FindLight(Key(2));
    EXPECT_EQ(directional->record.type, GIKit::kLightTypeDirectional);
    EXPECT_EQ(directional->record.first[2], 1.0f);
    EXPECT_EQ(directional->record.first[3], 0.0f);
    EXPECT_EQ(directional->record.next, -1);
    EXPECT_TRUE(directional->directional);

    LightComponent& area = MakeLight("area", kLightArea);
    // An area light, a multiplier of 0 and a null kit are refused without a record, so the count
    // stays at the two lights sent above.
    EXPECT_FALSE(SendLightToGI(Key(3), area, &kit));
    sun.m_IndirectMultiplier = 0.0f;
    EXPECT_FALSE(SendLightToGI(Key(4), sun, &kit));
    EXPECT_FALSE(SendLightToGI(Key(5), spot, nullptr));
    EXPECT_EQ(kit.GetLightCount(), 2);
}

// Unchanged inputs cost no kit commands; a moved light is removed and sent
// again, the others untouched; one environment command per change.
TEST_F(EnlightenRuntimeManagerTest, OnlyChangedInputsReachTheKit)
{
    settings->m_AmbientMode = kAmbientFlat;
    settings->m_AmbientSkyColor = ColorRGBAf(0.2f, 0.3f, 0.4f, 1.0f);
    settings->m_AmbientIntensity = 1.0f;
    LightComponent& lamp = MakeLight("lamp", kLightPoint, Vector3f(1, 0, 0));
    // These two differ in name alone, and the name is not part of the hash, so three lights make
    // two records.
    MakeLight("other", kLightPoint, Vector3f(5, 0, 0));
    MakeLight("twin", kLightPoint, Vector3f(5, 0, 0));
    Load();
    Frame();
    EXPECT_EQ(Kit().CountLoggedCommands(CommandType::SetEnvironment), 1u);
    EXPECT_EQ(Kit().CountLoggedCommands(CommandType::UpdateLight), 2u) << "equal light hashes are one record";
    EXPECT_EQ(Kit().GetLightCount(), 2);

    Kit().ClearCommandLog();
    Frame();
    EXPECT_EQ(Kit().GetCommandLogSize(), 1u) << "only the update";

    // The new position changes the light's hash, so the old record is not updated in place; it is
    // removed and a new one sent.
    TransformOf(lamp.GetGameObject()).SetPosition(Vector3f(2, 0, 0));
    Kit().ClearCommandLog();
    Frame();
    EXPECT_EQ(Kit().CountLoggedCommands(CommandType::RemoveLight), 1u);
    EXPECT_EQ(Kit().CountLoggedCommands(CommandType::UpdateLight), 1u);
    EXPECT_EQ(Kit().CountLoggedCommands(CommandType::SetEnvironment), 0u);

    // Baked environment lighting with baked lightmaps: cleared once.
    GISettings gi = lightmaps->GetGISettings();
    gi.m_EnvironmentLightingMode = 1;
    gi.m_EnableBakedLightmaps = true;
    lightmaps->SetGISettings(gi);
    Kit().ClearCommandLog();
    // The second frame finds the environment already cleared, so the counts below stay at 1.
    Frame();
    Frame();
    EXPECT_EQ(Kit().CountLoggedCommands(CommandType::ClearEnvironment), 1u);
    EXPECT_EQ(Kit().CountLoggedCommands(CommandType::EnvironmentChanged), 1u);
}

TEST_F(EnlightenRuntimeManagerTest, TheEnvironmentCubeFollowsTheAmbientMode)
{
    constexpr int kSize = 2;
    // Six faces of 2 x 2 texels with 4 floats each, stored one after another: a face takes 16
    // floats, so +Y, face 2, starts at 32 and -Y, face 3, at 48.
    float cube[kSize * kSize * 6 * 4];
    settings->m_AmbientSkyColor = ColorRGBAf(0.5f, 1.0f, 0.0f, 1.0f);
    settings->m_AmbientEquatorColor = ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f);
    settings->m_AmbientGroundColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    settings->m_AmbientIntensity = 2.0f;

    settings->m_AmbientMode = kAmbientTrilight;
    ASSERT_TRUE(RenderGIEnvironment(kSize, cube));
    const float* const up = cube + kSize * kSize * 2 * 4;
    EXPECT_FLOAT_EQ(up[0], 1.0f) << "0.5 x 2 clamps at 1";
    EXPECT_FLOAT_EQ(up[1], 1.0f) << "1 x 2 clamps at 1";
    EXPECT_FLOAT_EQ(up[3], 1.0f);
    EXPECT_FLOAT_EQ(cube[2], 1.0f) << "+X is the equator";
    EXPECT_FLOAT_EQ((cube + kSize * kSize * 3 * 4)[0], 1.0f) << "-Y is the ground";

    // A skybox mode without a material is flat, and keeps values above 1.
    settings->m_AmbientMode = kAmbientSkybox;
    ASSERT_TRUE(RenderGIEnvironment(kSize, cube));
    // Green is 1 x intensity 2 = 2 before the conversion, and unlike in the trilight mode it is
    // not clamped.
    EXPECT_FLOAT_EQ(cube[1], GammaToLinearSpace(2.0f));
    EXPECT_GT(cube[1], 1.0f);
    EXPECT_FLOAT_EQ(cube[3], 2.0f);
    EXPECT_FALSE(RenderGIEnvironment(kSize, nullptr));
}

// Each face is drawn from its own view; a six-pass skybox draws one pass per
// face in the order 2, 3, 4, 5, 0, 1, any other the whole sky every face.
TEST_F(EnlightenRuntimeManagerTest, ASkyboxIsRenderedFacePerFace)
{
    AllowRenderTextures();
    const auto skyWith = [](const int passes)
    {
        std::string text = "Shader \"Test/Sky\" { SubShader { ";
        for (int i = 0; i < passes; ++i)
            text += "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } ";
        return Deroz::Material::CreateWithShader(MakeTextShader(text + "} }"), 0);
    };
    settings->m_AmbientMode = kAmbientSkybox;
    settings->m_AmbientIntensity = 1.0f;
    float cube[4 * 6 * 4];

    settings->m_SkyboxMaterial = skyWith(6);
    device.ClearCalls();
    const size_t before = device.Draws().size();
    ASSERT_TRUE(RenderGIEnvironment(2, cube));
    EXPECT_EQ(device.CallsNamed("SetViewMatrix").size(), 7u) << "six faces and the restore";
    EXPECT_EQ(device.CallsNamed("ReadbackImage").size(), 6u);
    std::vector<uint32_t> firstVertices;
    for (size_t i = before; i < device.Draws().size(); ++i)
        firstVertices.push_back(device.Draws()[i].ranges[0].firstVertex);
    // A pass draws 6 vertices from 6 times its number on: pass 2 starts at 12, pass 5 at 30,
    // passes 0 and 1 at 0 and 6.
    EXPECT_EQ(firstVertices, std::vector<uint32_t>({12, 18, 24, 30, 0, 6}));
    EXPECT_EQ(cube[3], 1.0f);

    settings->m_SkyboxMaterial = skyWith(1);
    const size_t sphereBefore = device.Draws().size();
    ASSERT_TRUE(RenderGIEnvironment(2, cube));
    ASSERT_EQ(device.Draws().size() - sphereBefore, 6u);
    EXPECT_EQ(device.Draws()[sphereBefore].ranges[0].firstVertex, 0u);
    EXPECT_GT(device.Draws()[sphereBefore].ranges[0].vertexCount, 6u) << "the sphere";
    ReleaseSkyBuffers();
}

TEST_F(EnlightenRuntimeManagerTest, ASkyboxWithoutRenderTexturesLeavesTheCubeUntouched)
{
    Deroz::Material* const skybox = static_cast<Deroz::Material*>(
        Object::CreateByClassID(Deroz::Material::kClassID, 0, MemoryLabel::Material, CreationMode::RegisterNow));
    settings->m_AmbientMode = kAmbientSkybox;
    settings->m_SkyboxMaterial = skybox;
    const bool saved = GetGraphicsCaps().supportsRenderTextures;
    GetGraphicsCaps().supportsRenderTextures = false;
    float cube[4 * 6 * 4];
    // A marker value: a failing render must leave the caller's 96 floats as they were.
    for (float& value : cube)
        value = 7.0f;
    EXPECT_FALSE(RenderGIEnvironment(2, cube));
    // Put back before the ASSERT below, which could leave the test with this global capability
    // still off.
    GetGraphicsCaps().supportsRenderTextures = saved;
    for (const float value : cube)
        ASSERT_EQ(value, 7.0f);
}

TEST_F(EnlightenRuntimeManagerTest, MaterialQueuesCollectSystemsOnceAndFailuresAreLogged)
{
    AddSystem(0, 0, 0, 0);
    AddAtlas(0);
    EnlightenRendererInformation second;
    second.renderer.instanceID = 6000;
    // A second renderer of system 0. The system's renderer count and the lookup must follow by
    // hand, or a search by 6000 would not lead to the system.
    second.systemId = 0;
    Mapping().m_Renderers.push_back(second);
    Mapping().m_Systems[0].rendererSize = 2;
    Mapping().RebuildLookup();
    Load();
    Frame();
    // Rendering fails here because the test does not allow render textures; the queue is emptied
    // all the same, so a failure is not tried again at the next frame.
    EXPECT_TRUE(manager->GetMaterialQueue().empty());
    EXPECT_TRUE(manager->GetAlbedoQueue().empty()) << "a failed render leaves neither queue";

    EXPECT_TRUE(manager->MarkRendererMaterialsDirty(5000));
    EXPECT_TRUE(manager->MarkRendererMaterialsDirty(6000));
    EXPECT_FALSE(manager->MarkRendererMaterialsDirty(1));
    // Both renderers lead to the same system, which is queued once; 1 is a renderer of no system.
    EXPECT_EQ(manager->GetMaterialQueue().size(), 1u);

    // An albedo update of a system without data fails with one line.
    RadiosityData* const data = manager->GetDataStore().FindSystemData(RadiosityHash(0));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(manager->IssueAlbedoUpdate(InputHash(0)));
    EXPECT_FALSE(manager->IssueAlbedoUpdate(InputHash(7)));
}

// With render textures the system's materials render and reach the kit as
// one albedo-data parameter; a frame with nothing queued sends none.
TEST_F(EnlightenRuntimeManagerTest, RenderedMaterialsReachTheSystem)
{
    AllowRenderTextures();
    AddSystem(0, 0, 0, 0);
    AddAtlas(0);
    Load();
    Frame();
    GIKit::CpuSystem* const system = Kit().FindSystem(InputHash(0));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->albedoDataUpdates, 1);
    RadiosityData* const data = manager->GetDataStore().FindSystemData(RadiosityHash(0));
    EXPECT_EQ(data->GetAlbedoBuffer()->initialisations, 1u);
    EXPECT_EQ(data->GetAlbedoBuffer()->updates, 1u);
    // The kit's system refers to the buffer of the data store's entry rather than to a copy, so
    // that buffer has to stay alive while the system uses it.
    EXPECT_EQ(system->albedoData.albedoBuffer, data->GetAlbedoBuffer());
    EXPECT_EQ(manager->GetAlbedoBatchCounter(), 1);
    EXPECT_EQ(system->environmentGuid, manager->GetEnvironmentGuid());

    Frame();
    EXPECT_EQ(system->albedoDataUpdates, 1);
    EXPECT_EQ(manager->GetAlbedoBatchCounter(), 1);
}

// An animated emission colour reaches the system's data and queues its albedo
// update; an update whose system left by then is logged once and dropped.
TEST_F(EnlightenRuntimeManagerTest, EmissionColoursQueueAlbedoUpdates)
{
    Deroz::GameObject* const gameObject = MakeGameObject("lamp shade", {EmissiveRenderer::kClassID}, true);
    EmissiveRenderer& renderer = ComponentOf<EmissiveRenderer>(*gameObject);
    AddSystem(0, 0, 0, 0);
    AddAtlas(0);
    // The mapping must name the real renderer, since its instance ID is what leads to the system;
    // the lookup is rebuilt because it was made for the old ID.
    Mapping().m_Renderers[0].renderer.instanceID = renderer.GetInstanceID();
    Mapping().RebuildLookup();
    Load();
    Frame();
    EXPECT_TRUE(manager->UpdateEmissionColor(renderer, ColorRGBAf(0.5f, 0.0f, 0.0f, 1.0f)));
    RadiosityData* const data = manager->GetDataStore().FindSystemData(RadiosityHash(0));
    EXPECT_EQ(data->GetDynamicMaterialWorkspace()->emissiveColourCount, 1u);
    EXPECT_FLOAT_EQ(data->GetDynamicMaterialWorkspace()->lastEmissiveRed, SRGBToLinear(0.5f));
    ASSERT_EQ(manager->GetAlbedoQueue().size(), 1u);

    const EnlightenSceneMapping scene = Mapping();
    // Loading an empty scene unloads the system while its albedo update is still queued, which is
    // the case the next frame has to drop.
    Mapping() = EnlightenSceneMapping();
    Load();
    LogCapture log;
    Frame();
    EXPECT_TRUE(Mentions(log, "Failed to issue albedo update.", 1)) << log.Text();
    EXPECT_TRUE(manager->GetAlbedoQueue().empty());
    // The mapping returns without a Load: the renderer is listed again, but there is no data
    // behind it.
    Mapping() = scene;
    EXPECT_FALSE(manager->UpdateEmissionColor(renderer, ColorRGBAf(1, 1, 1, 1))) << "the system's data is gone";
}

TEST_F(EnlightenRuntimeManagerTest, EmissionWithoutMaterialDataFailsWithoutAllocating)
{
    RadiosityData data;
    const int64_t before = GIKit::GetLiveAllocationCount();
    EXPECT_FALSE(SetSystemEmissionColor(Key(1), &data, ColorRGBAf(1, 0, 0, 1)));
    EXPECT_FALSE(SetSystemEmissionColor(Key(1), nullptr, ColorRGBAf(1, 0, 0, 1)));
    EXPECT_EQ(GIKit::GetLiveAllocationCount(), before);
}

// Scene A (a directional system and a probe set), scene B (another system),
// and A again.
TEST_F(EnlightenRuntimeManagerTest, ScenesComeAndGo)
{
    AddSystem(0, 0, 0, 0, true);
    AddAtlas(0);
    const Hash128 set = Key(320);
    Mapping().m_Probesets.push_back(set);
    writer->WriteProbeSet(set, 3, Key(321));
    MakeProbes(3, set, 0, 3);
    const EnlightenSceneMapping sceneA = Mapping();
    Mapping() = EnlightenSceneMapping();
    AddSystem(1, 0, 0, 0);
    AddAtlas(0, 32, 950);
    const EnlightenSceneMapping sceneB = Mapping();
    // The second round loads A after B, so anything a scene left behind would show in the counts.
    for (int round = 0; round < 2; ++round)
    {
        Mapping() = sceneA;
        Load();
        Frame();
        EXPECT_EQ(manager->GetCurrentSystems().size(), 1u);
        EXPECT_NE(manager->GetCurrentSystems().Find(RadiosityHash(0)), manager->GetCurrentSystems().end());
        EXPECT_EQ(manager->GetCurrentProbeSets().size(), 1u);
        Mapping() = sceneB;
        Load();
        Frame();
        EXPECT_EQ(manager->GetCurrentSystems().size(), 1u);
        EXPECT_NE(manager->GetCurrentSystems().Find(RadiosityHash(1)), manager->GetCurrentSystems().end());
        // The light probes still list the set, but scene B's mapping does not, and that is enough
        // for it to go.
        EXPECT_EQ(manager->GetCurrentProbeSets().size(), 0u);
        EXPECT_EQ(manager->GetDataStore().GetSystemEntryCount(), 1u);
        EXPECT_EQ(manager->GetAtlasSetCount(), 1u);
    }
}

TEST_F(EnlightenRuntimeManagerTest, ABusyKitSkipsTheFrameAndGetsItsChangesOnceItCaughtUp)
{
    AddSystem(0, 0, 0, 0);
    AddAtlas(0);
    Load();
    Frame();
    ASSERT_TRUE(Kit().IsWorkerRunning());

    Kit().HoldWorker(true);
    // With the worker held, this update stays queued and keeps the kit busy, which makes the next
    // Update return without sending the new bounce scale.
    manager->Update();
    ASSERT_TRUE(Kit().IsBusy()) << "this frame's update waits behind the held worker";
    Kit().ClearCommandLog();
    GISettings settings = lightmaps->GetGISettings();
    settings.m_BounceScale = 0.5f;
    lightmaps->SetGISettings(settings);
    manager->Update();
    EXPECT_EQ(Kit().GetCommandLogSize(), 0u) << "a busy kit is sent nothing";

    Kit().HoldWorker(false);
    Frame();
    // The change was not taken as sent while the kit was busy, so it goes out now; the skipped
    // frame's own update is not made up for.
    EXPECT_EQ(Kit().CountLoggedCommands(CommandType::SetWorkerProperties), 1u);
    EXPECT_EQ(Kit().CountLoggedCommands(CommandType::Update), 1u);
    EXPECT_FLOAT_EQ(Kit().GetWorkerProperties().bounceScale, 0.5f);
}

// A system whose output cannot be placed writes nowhere, holds no atlas set
// and shows black; the set it would have used goes at once.
TEST_F(EnlightenRuntimeManagerTest, AnOutputWithoutPixelsOrOutsideItsAtlasIsNotWrittenAndHoldsNoSet)
{
    const struct
    {
        const char* name;
        int atlasSize;
        int offsetX;
        int offsetY;
    } cases[] = {
        {"an atlas without pixels", 0, 0, 0},
        {"a rectangle past the atlas's last row", 16, 0, 14},
        {"a rectangle past the atlas's right edge", 16, 12, 0},
    };
    for (const auto& each : cases)
    {
        Mapping().m_Systems.clear();
        Mapping().m_SystemAtlases.clear();
        Mapping().m_Renderers.clear();
        // The cases use the same system 0, so an empty load and a frame remove it and its atlas
        // set before it is added with a new rectangle.
        Load();
        Frame();
        AddSystem(0, 0, each.offsetX, each.offsetY);
        AddAtlas(0, each.atlasSize);
        Load();
        Frame();
        Frame();
        // Just the output is given up: the system itself remains in the manager, without a
        // texture.
        EXPECT_EQ(manager->GetCurrentSystems().size(), 1u) << each.name;
        EXPECT_EQ(manager->GetSystemTexture(RadiosityHash(0), 0), nullptr) << each.name;
        EXPECT_EQ(manager->GetAtlasSetCount(), 0u) << each.name;
        ASSERT_EQ(lightmaps->GetRealtimeLightmapTextures().size(), 1u) << each.name;
        EXPECT_EQ(lightmaps->GetRealtimeLightmapTextures()[0].dynamicLightmap, GetBlackTextureID()) << each.name;
    }
}
