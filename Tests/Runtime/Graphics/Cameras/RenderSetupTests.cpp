#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Graphics/Cameras/CameraServices.h"
#include "Runtime/Graphics/Cameras/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/LensFlares/Flare.h"
#include "Runtime/Graphics/Cameras/RenderLoops/Skybox.h"
#include "Runtime/Graphics/Cameras/Skybox.h"
#include "Runtime/Graphics/Device/DeviceTextureMap.h"
#include "Runtime/Graphics/Meshes/BillboardShaderParams.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderVariantCollection.h"
#include "Runtime/Graphics/Textures/LowerResBlitTexture.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Tests/Runtime/Graphics/Lighting/LightingTestSupport.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Support/CommandBufferWriter.h"

namespace
{
// The record the stand-in cull hands to the camera's render; null: none.
CullResults* gFrameResults = nullptr;

// Writes a journal entry and passes on gFrameResults as it is, so a test that sets no record
// renders with null scene results.
void CullIntoFrameResults(Camera& camera, CameraCullOutput& output, uint32_t)
{
    CameraJournal::Add(camera, "cull");
    output.sceneResults = gFrameResults;
}

// Moves one instance ID to another, counting its calls.
class MovingRemapper final : public GenerateIDFunctor
{
public:
    // Only 77 is changed, to 88; any other ID comes back as it went in. The count shows how many
    // references a transfer visited.
    int32_t GenerateInstanceID(const int32_t instanceID, uint32_t) override
    {
        ++calls;
        return instanceID == 77 ? 88 : instanceID;
    }
    int calls = 0;
};

// Cameras, lights and render settings with the graphics settings in the
// context, a skybox component class and temporary render textures of any
// format.
class RenderSetupTest : public LightingTest
{
protected:
    void SetUp() override
    {
        LightingTest::SetUp();
        // Comes after the base SetUp and the class registration, since the object is created by
        // class ID.
        graphicsSettings = static_cast<GraphicsSettings*>(
            Object::CreateByClassID(GraphicsSettings::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
        graphicsSettings->Reset();
        SetManagerInContext(kGraphicsSettings, graphicsSettings);
        // A reference to the global caps, so these values stay in force beyond this function.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextureSupport = 2;
        for (uint8_t& supported : caps.supportsRenderTextureFormat)
            supported = 1;
        // Resetting comes first; after the install it would drop the camera hooks again.
        ResetPlayerLoopHooks();
        InstallCameraRenderStepHooks();
        // Replaces the cull step once the hooks are installed, so that Frame reaches the test's
        // own record.
        GetCameraStepStandIns().cullScene = &CullIntoFrameResults;
        gFrameResults = nullptr;
    }
    void TearDown() override
    {
        // A test may have pointed this at a local of its body, which no longer exists here, so it
        // is cleared before anything else.
        gFrameResults = nullptr;
        // Gives back the reference NewBuffer kept for each buffer. A buffer the test has released
        // itself must not be in this list.
        for (RenderingCommandBuffer* const buffer : m_Buffers)
            buffer->Release();
        ResetPlayerLoopHooks();
        // The context stops naming the graphics settings before the base fixture tears down the
        // rest.
        SetManagerInContext(kGraphicsSettings, nullptr);
        LightingTest::TearDown();
    }
    // Adds the classes these tests create by ID to those of the lighting fixture. A class left out
    // here could not be created by Object::CreateByClassID.
    void RegisterTestClasses() override
    {
        LightingTest::RegisterTestClasses();
        RegisterClassCallbacks(GraphicsSettings::kClassID, &GraphicsSettings::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
        RegisterClassCallbacks(Skybox::kClassID, &Skybox::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(Flare::kClassID, &Flare::RegisterClassInfo, nullptr, nullptr, nullptr);
        // The one class here that also brings callbacks for its own initialization and cleanup.
        RegisterClassCallbacks(ShaderVariantCollection::kClassID, &ShaderVariantCollection::RegisterClassInfo,
                               &ShaderVariantCollection::InitializeClass, nullptr,
                               &ShaderVariantCollection::CleanupClass);
    }

    // The render step of one frame, then its end.
    void Frame()
    {
        // Emptied first, so that Journaled speaks of the latest frame only.
        CameraJournal::entries.clear();
        PlayerRender();
        GetPlayerLoopHooks().endDeviceFrame();
    }

    // Changes three fields of the current quality level and leaves the other levels, the current
    // index and the stripped LOD level as they were.
    void SetQuality(const int shadows, const float shadowDistance, const bool billboardsFaceCamera)
    {
        // A copy: the edits take effect only through SetLevels below.
        QualitySettings::QualitySettingList levels = quality->GetLevels();
        QualitySetting& level = levels[size_t(quality->GetCurrentIndex())];
        level.shadows = shadows;
        level.shadowDistance = shadowDistance;
        level.billboardsFaceCameraPosition = billboardsFaceCamera;
        quality->SetLevels(levels, quality->GetCurrentIndex(), quality->GetStrippedMaximumLODLevel());
    }

    // Makes a buffer from the commands recorded in the writer. The fixture keeps the creation
    // reference until TearDown, so the caller must not release it.
    RenderingCommandBuffer& NewBuffer(const CommandBufferWriter& writer)
    {
        RenderingCommandBuffer* const buffer = NewWithLabel<RenderingCommandBuffer>(MemoryLabel::Renderer);
        buffer->SetName("Light Buffer");
        writer.WriteTo(*buffer);
        m_Buffers.push_back(buffer);
        return *buffer;
    }

    static Deroz::Material* NewMaterial()
    {
        return static_cast<Deroz::Material*>(
            Object::CreateByClassID(Deroz::Material::kClassID, 0, MemoryLabel::Shader, CreationMode::RegisterNow));
    }

    // Looks for an exact match of the whole entry, such as "main cull" for the camera named main.
    static bool Journaled(const std::string& entry)
    {
        return std::find(CameraJournal::entries.begin(), CameraJournal::entries.end(), entry) !=
               CameraJournal::entries.end();
    }

    GraphicsSettings* graphicsSettings = nullptr;
    std::vector<RenderingCommandBuffer*> m_Buffers;
};
} // namespace

TEST_F(RenderSetupTest, SetupSwitchesTheBillboardKeywordByQualityAndEveryClearAddsItsTime)
{
    Camera& camera = MakeCamera("main");
    // The default context is shared, so the keyword state written by SetupRender can be read back
    // from it.
    ShaderPassContext& context = GetDefaultPassContext();
    // The billboard keyword is registered by the init step the meshes add.
    RegisterBillboardPropertyNames();
    ExecuteInitializeCallbacks();
    const int keyword = GetBillboardFaceCameraPositionKeyword();
    // Checked with ASSERT because the value is used as a keyword index below.
    ASSERT_GE(keyword, 0);
    // True comes before false, so the second pass shows that the setup also switches the keyword
    // off, not just on.
    for (const bool face : {true, false})
    {
        SetQuality(0, 0.0f, face);
        camera.SetupRender(context, camera.GetCameraMatrices(), 0);
        EXPECT_EQ(context.keywords.IsEnabled(keyword), face);
    }

    // The counter grows by the time of each clear. Three readings around two clears must rise
    // strictly, so the second clear adds to the first instead of replacing it.
    const int64_t before = device.GetFrameStats().clearTicks;
    camera.ClearCamera(false);
    const int64_t afterOne = device.GetFrameStats().clearTicks;
    camera.ClearCamera(false);
    EXPECT_GT(afterOne, before);
    EXPECT_GT(device.GetFrameStats().clearTicks, afterOne);
}

TEST_F(RenderSetupTest, ScreenSpaceShadowsOfADirectionalLightAskTheForwardPathForADepthTexture)
{
    Camera& camera = MakeCamera("main");
    camera.SetRenderingPath(1);
    CullResults results;
    gFrameResults = &results;
    struct Case
    {
        bool screenSpaceShadows;
        float shadowDistance;
        bool directionalShadows;
        bool depthTexture;
    };
    // The first row meets all three conditions and gets the depth texture. Each later row drops
    // one of them: the setting, the shadow distance (0), or the directional shadows in the cull
    // record. A single missing condition is enough to leave it out.
    const Case cases[] = {
        {true, 50.0f, true, true},
        {false, 50.0f, true, false},
        {true, 0.0f, true, false},
        {true, 50.0f, false, false},
    };
    for (const Case& c : cases)
    {
        graphicsSettings->SetUseScreenSpaceShadows(c.screenSpaceShadows);
        SetQuality(1, c.shadowDistance, false);
        results.lightCounts.anyDirectionalShadows = c.directionalShadows ? 1 : 0;
        Frame();
        // This entry stands for the depth texture step. Frame cleared the journal, so an entry
        // from an earlier row cannot be mistaken for this one.
        EXPECT_EQ(Journaled("main event 0"), c.depthTexture)
            << c.screenSpaceShadows << " " << c.shadowDistance << " " << c.directionalShadows;
    }
}

TEST_F(RenderSetupTest, AnEnabledSkyboxComponentWithAMaterialWinsOverTheRenderSettings)
{
    // Camera and skybox sit on the same game object, which is how the camera finds the component.
    Deroz::GameObject* const gameObject = MakeGameObject("main", {Camera::kClassID, Skybox::kClassID});
    Camera& camera = ComponentOf<Camera>(*gameObject);
    Skybox& skybox = ComponentOf<Skybox>(*gameObject);
    Deroz::Material* const settingsSky = NewMaterial();
    Deroz::Material* const ownSky = NewMaterial();
    settings->m_SkyboxMaterial = settingsSky;

    // No material yet: the settings' sky.
    EXPECT_EQ(camera.GetSkyboxMaterial(), settingsSky);
    skybox.SetMaterial(ownSky);
    EXPECT_EQ(camera.GetSkyboxMaterial(), ownSky);
    skybox.SetEnabled(false);
    EXPECT_EQ(camera.GetSkyboxMaterial(), settingsSky);
    // The component query does not fall back: a disabled skybox gives null even though its
    // material is still set. The fallback to the settings belongs to GetSkyboxMaterial.
    EXPECT_EQ(GetSkyboxComponentMaterial(camera), nullptr);
}

TEST_F(RenderSetupTest, ALightsEventBuffersRunPerEventAndTheirTemporariesGoAtCameraEnd)
{
    LightComponent& light = MakeLight("light", kLightDirectional);
    // Brings the render data up to date before GetRenderDataCached is used below.
    light.UpdateRenderData();
    FastPropertyName name;
    name.index = FastPropertyName::InternName("_LightScratch");
    CommandBufferWriter writer;
    // The buffer's one command asks for a temporary texture, so the number of temporaries counts
    // how often the buffer has run.
    writer.GetTemporaryTexture(name, 32, 16, 0, 24, 0);
    RenderingCommandBuffer& buffer = NewBuffer(writer);
    // Added under event 1 only; running event 0 must therefore leave the buffer untouched.
    light.GetCommandBuffers().Add(1, &buffer);

    ShaderPassContext& context = GetDefaultPassContext();
    RunLightEvent(light.GetRenderDataCached(), 0, context);
    EXPECT_TRUE(buffer.GetTemporaries().empty());
    RunLightEvent(light.GetRenderDataCached(), 1, context);
    EXPECT_EQ(buffer.GetTemporaries().size(), 1u);
    // A second run adds another temporary under the same name instead of reusing the first, giving
    // two.
    RunLightEvent(light.GetRenderDataCached(), 1, context);
    ASSERT_EQ(buffer.GetTemporaries().size(), 2u);
    // Events past the light's four run nothing.
    RunLightEvent(light.GetRenderDataCached(), 4, context);
    EXPECT_EQ(buffer.GetTemporaries().size(), 2u);

    // The camera whose cull listed the light returns them when it ends.
    Camera& camera = MakeCamera("main");
    (void)camera;
    CullResults results;
    SharedLightData& data = light.GetRenderData();
    // Takes a reference for the list entry that stores the pointer below.
    data.Retain();
    ActiveLight active = {};
    active.lightData = &data;
    results.activeLights.push_back(active);
    gFrameResults = &results;
    // The frame lists the light without drawing anything from it. Ending the camera is what
    // returns both temporaries.
    Frame();
    EXPECT_TRUE(Journaled("main cull"));
    EXPECT_TRUE(buffer.GetTemporaries().empty());
}

TEST_F(RenderSetupTest, ADestroyedLightFreesItsListsAndTheirBuffers)
{
    LightComponent& light = MakeLight("light", kLightPoint);
    light.UpdateRenderData();
    // Copied now, because the light can't be asked for its ID after it is destroyed.
    const int32_t lightID = light.GetInstanceID();
    // Not made with NewBuffer: that would put it in the fixture's list, and TearDown would release
    // a reference the test has already given up.
    RenderingCommandBuffer* const buffer = NewWithLabel<RenderingCommandBuffer>(MemoryLabel::Renderer);
    // The same buffer goes into the list of every event, so each list must drop its own reference
    // when the light goes.
    for (int event = 0; event < kLightEventCount; ++event)
        light.GetCommandBuffers().Add(event, buffer);
    // The lists hold the only references once the test lets go of its own.
    buffer->Release();
    ASSERT_NE(GetLightCommandBufferLookup(), nullptr);
    // The lookup is a function from a light's instance ID to its lists. It returns the light's own
    // object, not a copy.
    EXPECT_EQ(GetLightCommandBufferLookup()(lightID), &light.GetCommandBuffers());

    // Destroying the game object takes the light component with it, after which the ID must find
    // nothing.
    FakeDestroyObjectWithChecks(&light.GetGameObject(), 0);
    EXPECT_EQ(GetLightCommandBufferLookup()(lightID), nullptr);
}

TEST_F(RenderSetupTest, TheScreensBlitTextureIsMadeOnceAndLeavesTheTextureMapWithIt)
{
    // Created only when there is none yet, as the map is global.
    if (GetDeviceTextureMap() == nullptr)
        CreateDeviceTextureMap();
    // Both IDs are kept outside the block so that they can be looked up after the screen and its
    // texture are gone.
    int32_t instanceID = 0;
    TextureID textureID = 0;
    {
        CameraTestScreen screen;
        LowerResBlitTexture* const texture = screen.GetLowerResBlitTexture();
        ASSERT_NE(texture, nullptr);
        // The second request returns the same texture, so the first one created it and the screen
        // kept it.
        EXPECT_EQ(screen.GetLowerResBlitTexture(), texture);
        EXPECT_EQ(texture->GetDimension(), 2);
        EXPECT_EQ(texture->GetHideFlags(), 61);
        instanceID = texture->GetInstanceID();
        EXPECT_NE(instanceID, 0);
        EXPECT_EQ(Object::IDToPointer(instanceID), texture);

        // The presentation maps the texture to the frame's colour surface.
        texture->SetSize(320, 180);
        EXPECT_EQ(texture->GetDataWidth(), 320);
        textureID = texture->GetTextureID();
        ASSERT_NE(textureID, 0);
        // Only the address matters: it stands for a device surface and is never read.
        static int frameSurface = 0;
        GetDeviceTextureMap()->Set(textureID, &frameSurface);
    }
    // The screen's end destroyed the texture, which must take its entry out of the map. Otherwise
    // the ID would still lead to the old surface.
    EXPECT_EQ(GetDeviceTextureMap()->Find(textureID), nullptr);
    EXPECT_EQ(Object::IDToPointer(instanceID), nullptr);
}

TEST_F(RenderSetupTest, AFlareAssetRoundTripsInEveryTransferKindAndShowsItsFieldsToTheFlares)
{
    // Created by class ID and then Reset, the same start for each of the flares compared below.
    const auto makeFlare = []()
    {
        Flare* const flare = static_cast<Flare*>(
            Object::CreateByClassID(Flare::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        flare->Reset();
        return flare;
    };
    Flare& source = *makeFlare();
    source.SetName("Sun");
    // No object has this ID in the test; it only serves as a value to carry through the transfers
    // and to remap later.
    source.m_FlareTexture.SetInstanceID(77);
    source.m_TextureLayout = 3;
    source.m_UseFog = false;
    // The two elements set different fields, so a flag read into its neighbour's place or an
    // element out of order changes the bytes.
    FlareElement first;
    first.m_ImageIndex = 2;
    first.m_Position = 0.5f;
    first.m_Size = 12.0f;
    first.m_Color = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    first.m_Rotate = true;
    first.m_Fade = true;
    FlareElement second;
    second.m_UseLightColor = true;
    second.m_Zoom = true;
    source.m_Elements = {first, second};
    // The reference bytes. Each copy read below is written again and compared with them, which
    // covers all transferred fields at once.
    const std::vector<uint8_t> written = WriteObject(source);

    Flare& binary = *makeFlare();
    // The reader must use up exactly the bytes written, neither stopping early nor running past
    // them.
    EXPECT_EQ(ReadObject<BinaryReadTransfer>(written, binary), written.size());
    EXPECT_EQ(WriteObject(binary), written);
    Flare& swapped = *makeFlare();
    const std::vector<uint8_t> swappedBytes = WriteObject(source, kTransferOptionSwapBytes);
    EXPECT_EQ(ReadObject<SwappedBinaryReadTransfer>(swappedBytes, swapped), swappedBytes.size());
    // The swapped copy is written back in native order, so equality shows that each multi-byte
    // field was swapped exactly once on reading.
    EXPECT_EQ(WriteObject(swapped), written);
    TypeTree tree;
    // The converting read takes its layout from this tree instead of assuming that the data match
    // the current class.
    BuildObjectTypeTree(source, tree);
    Flare& converted = *makeFlare();
    ReadObjectConverted(tree, written, converted);
    EXPECT_EQ(WriteObject(converted), written);
    EXPECT_STREQ(converted.GetName(), "Sun");

    MovingRemapper remapper;
    PPtrRemapTransfer remap(kTransferOptionsNone, &remapper, true);
    converted.TransferPPtrRemap(remap);
    // A flare holds one object reference, so the remapper is asked once; 77 then becomes 88.
    EXPECT_EQ(remapper.calls, 1);
    EXPECT_EQ(converted.m_FlareTexture.GetInstanceID(), 88);

    // Taken from the binary copy, which the remap did not touch, so this view shows fields that
    // have been through a transfer.
    const FlareAsset& asset = binary.GetAsset();
    EXPECT_EQ(asset.textureLayout, 3);
    EXPECT_FALSE(asset.useFog);
    ASSERT_EQ(asset.elementCount, 2);
    EXPECT_EQ(asset.elements[0].imageIndex, 2u);
    EXPECT_EQ(asset.elements[0].size, 12.0f);
    EXPECT_EQ(asset.elements[0].color.b, 0.75f);
    EXPECT_TRUE(asset.elements[0].rotate && asset.elements[0].fade && !asset.elements[0].zoom);
    EXPECT_TRUE(asset.elements[1].useLightColor && asset.elements[1].zoom);
    // No texture object behind the reference.
    EXPECT_EQ(asset.texture, nullptr);
}

TEST_F(RenderSetupTest, PreloadedVariantCollectionsWarmUpOnceEachWithOneDrawPerVariant)
{
#define WARM_UP_PROGRAMS "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } "
    // Two passes with different light modes; a variant draws only if one of them has its mode.
    Shader* const shader = MakeTextShader("Shader \"Test/WarmUp\" { SubShader { "
                                          "Pass { Tags { \"LightMode\" = \"ForwardBase\" } " WARM_UP_PROGRAMS "} "
                                          "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } " WARM_UP_PROGRAMS "} } }");
#undef WARM_UP_PROGRAMS
    // Builds a collection with a single shader entry that holds the given variants.
    const auto makeCollection = [shader](const std::vector<ShaderVariant>& variants)
    {
        ShaderVariantCollection* const collection = static_cast<ShaderVariantCollection*>(Object::CreateByClassID(
            ShaderVariantCollection::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        collection->Reset();
        ShaderVariantList list;
        list.m_Shader = shader;
        list.m_Variants.assign(variants.begin(), variants.end());
        collection->m_Shaders.push_back(list);
        return collection;
    };
    const auto variant = [](const int32_t passType, const char* keywords)
    {
        ShaderVariant result;
        result.m_PassType = passType;
        result.m_Keywords = keywords;
        return result;
    };
    // A light mode the shader has no pass of draws nothing.
    ShaderVariantCollection* const first = makeCollection({variant(4, "WARM_A"), variant(8, ""), variant(5, "WARM_A")});
    // The extra spaces before, between and after the keywords must not create empty keywords or
    // prevent the draw.
    ShaderVariantCollection* const second = makeCollection({variant(4, " WARM_A  WARM_B ")});
    GraphicsSettings::VariantCollectionList& preloaded = graphicsSettings->GetPreloadedShaders();
    preloaded.push_back(ShaderVariantCollectionReference{first->GetInstanceID()});
    // A null reference in the middle must be skipped without ending the walk, so the second
    // collection is still reached.
    preloaded.push_back(ShaderVariantCollectionReference{0});
    preloaded.push_back(ShaderVariantCollectionReference{second->GetInstanceID()});

    ShaderPassContext& context = GetDefaultPassContext();
    // Enabled before the warm-up and used by no variant, so it shows whether the caller's keywords
    // come back.
    const int keptKeyword = ShaderKeywordRegistry::GetOrCreate("WARM_KEPT");
    context.keywords.Reset();
    context.keywords.Enable(keptKeyword);
    const ShaderKeywordSet keywordsBefore = context.keywords;
    Matrix4x4f projection;
    // Not the identity, so a projection matrix that was merely reset would be noticed.
    projection.SetScale(Vector3f(2.0f, 3.0f, 4.0f));
    device.SetProjectionMatrix(projection);
    device.ClearCalls();

    graphicsSettings->PreloadShaderVariants();
    // One vertex chunk and one frame per collection, two of each. The four variants give three
    // draws: the one whose light mode has no pass is left out.
    EXPECT_EQ(device.CountCalls("DynamicVBO.GetChunk"), 2);
    EXPECT_EQ(device.CountCalls("DynamicVBO.DrawChunk"), 3);
    EXPECT_EQ(device.CountCalls("BeginFrame"), 2);
    EXPECT_EQ(device.CountCalls("EndFrame"), 2);
    EXPECT_TRUE(first->IsWarmedUp() && second->IsWarmedUp());
    // The pixel matrix stays finite on a device whose viewport is not set.
    for (const std::string& call : device.CallsNamed("SetProjectionMatrix"))
        EXPECT_TRUE(call.find("nan") == std::string::npos && call.find("inf") == std::string::npos) << call;
    // The warm-up switches keywords and matrices on the shared context and device, and must put
    // both back.
    EXPECT_EQ(context.keywords.words[0], keywordsBefore.words[0]);
    EXPECT_EQ(context.keywords.words[1], keywordsBefore.words[1]);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(device.GetProjectionMatrix()[i], projection[i]);

    device.ClearCalls();
    // Both collections are marked as warmed up, so a second call draws nothing.
    graphicsSettings->PreloadShaderVariants();
    EXPECT_EQ(device.CountCalls("DynamicVBO.DrawChunk"), 0);
}

TEST_F(RenderSetupTest, OnlyALightWhoseFlareAssetResolvesRegistersAFlare)
{
    LightComponent& light = MakeLight("light", kLightPoint);
    // No object behind the reference.
    light.m_Flare.instanceID = 424242;
    light.UpdateFlare();
    // A handle of -1 means that no flare is registered.
    EXPECT_EQ(light.GetFlareHandle(), -1);

    Flare* const flare = static_cast<Flare*>(
        Object::CreateByClassID(Flare::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    flare->Reset();
    light.m_Flare.instanceID = flare->GetInstanceID();
    light.UpdateFlare();
    EXPECT_NE(light.GetFlareHandle(), -1);
    // A material is no flare: the reference reads as null, with the engine's message.
    light.m_Flare.instanceID = NewMaterial()->GetInstanceID();
    // Starts after the material has been created, so the single entry expected below can only come
    // from UpdateFlare.
    LogCapture log;
    light.UpdateFlare();
    // The light had a valid handle from the step before, so a reference that stops resolving also
    // takes back the earlier registration.
    EXPECT_EQ(light.GetFlareHandle(), -1);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("expects a 'Flare' but the object is a 'Material'"), std::string::npos);
}
