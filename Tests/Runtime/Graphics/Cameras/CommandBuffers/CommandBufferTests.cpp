#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Cameras/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Device/PluginInterfaceRegistry.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Tests/Runtime/Graphics/Cameras/CameraTestSupport.h"
#include "Tests/Support/CommandBufferWriter.h"

namespace
{
#define COMMAND_TEST_PROGRAMS "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } "

using Target = CommandBufferWriter::Target;

std::vector<int> gPluginEvents;
void RecordPluginEvent(const int event)
{
    gPluginEvents.push_back(event);
}

void RegisterCommandTestClasses()
{
    Deroz::Material::RegisterClassInfo();
}

// The real camera over the recording device, with buffers executed under the
// default pass context.
class CommandBufferTests : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        if (GetDefaultPassContextPtr() == nullptr)
        {
            // The pass context and the once-logged message registry.
            RegisterDefaultPassContextInitCleanup();
            RegisterLoggingInitCleanup();
            ExecuteInitializeCallbacks();
        }
        InitializeMeshVertexFormatManager();
        ClearOnceLoggedMessages();
        gPluginEvents.clear();
        GetGraphicsCaps().maxRenderTextureSize = 4096;
        GetGraphicsCaps().hasHalfFloatRenderTextureFiltering = true;
        for (uint8_t& supported : GetGraphicsCaps().supportsRenderTextureFormat)
            supported = 1;
        GetCameraStepStandIns().fireEvent = &FireCameraCommandBuffers;
        device.ClearCalls();
    }
    void TearDown() override
    {
        for (RenderingCommandBuffer* const buffer : m_Buffers)
            buffer->Release();
        Deroz::Material::CleanupClass();
        CleanupMeshVertexFormatManager();
        CameraTest::TearDown();
        CleanupShaders();
    }
    void RegisterTestClasses() override
    {
        CameraTest::RegisterTestClasses();
        RegisterClassCallbacks(Deroz::Material::kClassID, &RegisterCommandTestClasses, nullptr, nullptr, nullptr);
    }

    RenderingCommandBuffer& NewBuffer(const CommandBufferWriter& writer, const char* name = "Test Buffer")
    {
        RenderingCommandBuffer* const buffer = NewWithLabel<RenderingCommandBuffer>(MemoryLabel::Renderer);
        buffer->SetName(name);
        writer.WriteTo(*buffer);
        m_Buffers.push_back(buffer);
        return *buffer;
    }
    Deroz::Material* NewMaterial(const int passCount)
    {
        static int counter = 0;
        std::string text = "Shader \"Test/Command" + std::to_string(counter++) + "\" { SubShader { ";
        for (int i = 0; i < passCount; ++i)
            text += "Pass { " COMMAND_TEST_PROGRAMS "} ";
        text += "} }";
        Shader* const shader = static_cast<Shader*>(
            Object::CreateByClassID(Shader::kClassID, 0, MemoryLabel::Shader, CreationMode::RegisterNow));
        shader->SetIsPersistent(true);
        shader->SetScript(text.data(), text.size());
        return Deroz::Material::CreateWithShader(shader, 0);
    }
    static void Execute(RenderingCommandBuffer& buffer) { buffer.Execute(GetDefaultPassContext()); }
    static FastPropertyName Name(const char* text)
    {
        FastPropertyName name;
        name.index = FastPropertyName::InternName(text);
        return name;
    }
    RenderSurfaceHandle ActiveColor() const { return device.GetCurrentRenderTargets().color[0]; }

    std::vector<RenderingCommandBuffer*> m_Buffers;
};
} // namespace

TEST_F(CommandBufferTests, AnEmptyStreamSavesAndRestoresNothing)
{
    CommandBufferWriter writer;
    Execute(NewBuffer(writer));
    EXPECT_TRUE(device.Calls().empty());
}

TEST_F(CommandBufferTests, TargetsAreRestoredAfterATargetCommandAndUntouchedByADrawOnlyBuffer)
{
    RenderTexture& texture = MakeTexture(64, 32);
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    const RenderSurfaceHandle backBuffer = ActiveColor();

    CommandBufferWriter writer;
    writer.SetRenderTarget(Target::Texture(texture.GetInstanceID()));
    writer.ClearTarget(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1, 1.0f, 0);
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    device.ClearCalls();
    Execute(NewBuffer(writer));

    // The clear went to the texture; the back buffer is active again after.
    const std::vector<std::string> targets = device.CallsNamed("SetRenderTargets");
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(device.CountCalls("Clear"), 1u);
    EXPECT_EQ(ActiveColor(), backBuffer);
    EXPECT_TRUE(texture.IsCreated());

    // A buffer that only draws and sets globals never sets targets.
    CommandBufferWriter drawOnly;
    Deroz::Material* const material = NewMaterial(1);
    Matrix4x4f identity;
    identity.SetIdentity();
    drawOnly.DrawProcedural(identity, material->GetInstanceID(), 0, kPrimitiveTriangles, 3, 1);
    drawOnly.SetGlobalFloat(Name("_CommandValue"), 2.5f);
    device.ClearCalls();
    Execute(NewBuffer(drawOnly));
    EXPECT_EQ(device.CountCalls("SetRenderTargets"), 0u);
    EXPECT_EQ(device.CountCalls("DrawNullGeometry"), 1u);
    const ShaderPropertySheet& globals = GetDefaultPassContext().properties;
    const int offset = globals.FindFloatOffset(Name("_CommandValue"));
    ASSERT_GE(offset, 0);
    EXPECT_EQ(*globals.GetFloatValue(offset), 2.5f);
}

TEST_F(CommandBufferTests, BuiltinTargetTwoWithoutATargetTextureIsTheBackBufferAndAMissingSlotWarns)
{
    Camera& camera = MakeCamera("Main");
    RenderTexture& texture = MakeTexture(16, 16);
    GetRenderManager().SetCurrentCamera(&camera);
    device.ClearCalls();
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    const RenderSurfaceHandle backBuffer = ActiveColor();

    // From a texture target, built-in 2 goes to the back buffer.
    static RenderSurfaceHandle s_Active;
    const auto observe = [](int) { s_Active = GetGfxDevice().GetActiveRenderColorSurface(0); };
    ASSERT_TRUE(RegisterPluginRenderEventCallback(observe));
    CommandBufferWriter writer;
    writer.SetRenderTarget(Target::Texture(texture.GetInstanceID()));
    writer.IssuePluginCallback(observe, 0);
    Execute(NewBuffer(writer));
    EXPECT_EQ(s_Active, texture.GetColorSurfaceHandle());
    writer.SetRenderTarget(Target::Builtin(kBuiltinTargetCameraTarget));
    writer.IssuePluginCallback(observe, 1);
    Execute(NewBuffer(writer));
    UnregisterPluginRenderEventCallback(observe);
    EXPECT_EQ(s_Active, backBuffer);

    // Built-in 3 (an empty render-loop slot) warns and leaves the target alone.
    LogCapture log;
    CommandBufferWriter missing;
    missing.SetRenderTarget(Target::Builtin(3));
    device.ClearCalls();
    Execute(NewBuffer(missing, "Missing"));
    EXPECT_EQ(device.CountCalls("SetRenderTargets"), 0u);
    EXPECT_EQ(ActiveColor(), backBuffer);
    EXPECT_NE(log.Text().find("CommandBuffer: built-in render texture type 3 not found while executing Missing "
                              "(SetRenderTarget)"),
              std::string::npos);
    GetRenderManager().SetCurrentCamera(nullptr);
}

TEST_F(CommandBufferTests, AnUnknownCommandStopsItsBufferAndTheNextBufferStillRuns)
{
    CommandBufferEventLists lists(kCameraEventCount);
    CommandBufferWriter bad;
    bad.ClearTarget(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1, 1.0f, 0);
    bad.RawNumber(16);
    bad.ClearTarget(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 2, 1.0f, 0);
    CommandBufferWriter good;
    good.ClearTarget(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 4, 1.0f, 0);
    lists.Add(kCameraEventAfterEverything, &NewBuffer(bad, "Bad"));
    lists.Add(kCameraEventAfterEverything, &NewBuffer(good, "Good"));

    LogCapture log;
    ExecuteCommandBuffers(lists, kCameraEventAfterEverything, GetDefaultPassContext());
    const std::vector<std::string> clears = device.CallsNamed("Clear");
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_EQ(clears[0].rfind("Clear(1,", 0), 0u);
    EXPECT_EQ(clears[1].rfind("Clear(4,", 0), 0u);
    EXPECT_NE(log.Text().find("Unknown RenderingCommandBuffer command: 16 (previous command: 7) in Bad"),
              std::string::npos);
}

TEST_F(CommandBufferTests, ShortAndMalformedCommandsStopTheBufferWithAnError)
{
    struct Case
    {
        const char* what;
        void (*write)(CommandBufferWriter& writer);
        size_t cut;
        const char* message;
    };
    const Case cases[] = {
        {"a clear cut short", [](CommandBufferWriter& w) { w.ClearTarget(ColorRGBAf(0, 0, 0, 1), 1, 1.0f, 0); }, 4,
         "Truncated RenderingCommandBuffer command: 7 (previous command: 16)"},
        {"a property block past the end",
         [](CommandBufferWriter& w)
         {
             Matrix4x4f identity;
             identity.SetIdentity();
             w.DrawProcedural(identity, 0, 0, 0, 3, 1);
             // The block size word claims 1 KB that is not there.
             const int32_t size = 1024;
             std::memcpy(const_cast<uint8_t*>(w.Bytes().data()) + 88, &size, 4);
         },
         0, "Truncated RenderingCommandBuffer command: 2"},
        {"nine colour targets",
         [](CommandBufferWriter& w) { w.SetRenderTargetMulti(9, {}, Target::Builtin(kBuiltinTargetActive)); }, 0,
         "invalid color target count 9"},
        {"a negative command number", [](CommandBufferWriter& w) { w.RawNumber(-3); }, 0,
         "Unknown RenderingCommandBuffer command: -3"},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.what);
        ClearOnceLoggedMessages();
        CommandBufferWriter writer;
        testCase.write(writer);
        writer.ClearTarget(ColorRGBAf(0, 0, 0, 1), 2, 1.0f, 0);
        std::vector<uint8_t> bytes = writer.Bytes();
        if (testCase.cut != 0)
            bytes.resize(testCase.cut);
        RenderingCommandBuffer& buffer = NewBuffer(CommandBufferWriter());
        buffer.SetStream(bytes.data(), bytes.size());
        LogCapture log;
        device.ClearCalls();
        Execute(buffer);
        EXPECT_EQ(device.CountCalls("Clear"), 0u);
        EXPECT_NE(log.Text().find(testCase.message), std::string::npos) << log.Text();
    }
}

TEST_F(CommandBufferTests, TemporariesAreAcquiredByNameAndAnUnknownReleaseIsSilent)
{
    const FastPropertyName name = Name("_CommandTemp");
    CommandBufferWriter writer;
    writer.GetTemporaryTexture(name, 32, 16, 0, 24, 0);
    writer.SetRenderTarget(Target::Temporary(name));
    writer.ReleaseTemporaryTexture(Name("_NeverAcquired"));
    RenderingCommandBuffer& buffer = NewBuffer(writer);

    LogCapture log;
    Execute(buffer);
    EXPECT_TRUE(log.Text().empty()) << log.Text();
    ASSERT_EQ(buffer.GetTemporaries().size(), 1u);
    RenderTexture* const texture = buffer.GetTemporaries()[0].texture;
    EXPECT_EQ(texture->GetWidth(), 32);
    EXPECT_EQ(texture->GetDepthFormat(), 2);
    EXPECT_EQ(texture->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 1);

    // The camera's frame end returns what the buffer still holds.
    Camera& camera = MakeCamera("Main");
    camera.GetCommandBuffers()->Add(kCameraEventAfterEverything, &buffer);
    camera.ReleaseTemporaries();
    EXPECT_TRUE(buffer.GetTemporaries().empty());
    EXPECT_EQ(GetTempRenderTexturePool()->GetTakenCount(), 0);

    // A temporary named but not acquired warns and skips the command.
    CommandBufferWriter unknown;
    unknown.SetRenderTarget(Target::Temporary(Name("_Other")));
    device.ClearCalls();
    Execute(NewBuffer(unknown, "Unknown"));
    EXPECT_EQ(device.CountCalls("SetRenderTargets"), 0u);
    EXPECT_NE(log.Text().find("CommandBuffer: temporary render texture _Other not found while executing Unknown "
                              "(SetRenderTarget)"),
              std::string::npos);
}

TEST_F(CommandBufferTests, ShadowSamplingModeSwitchesToPointForTheBufferAndIsRestoredAtTheEnd)
{
    RenderTexture& shadowMap = MakeTexture(64, 64);
    shadowMap.SetColorFormat(kRTFormatShadowMap);
    shadowMap.SetFilterMode(1);
    int modeDuring = -1;
    int filterDuring = -1;
    static RenderTexture* s_ShadowMap = nullptr;
    static int* s_Mode = nullptr;
    static int* s_Filter = nullptr;
    s_ShadowMap = &shadowMap;
    s_Mode = &modeDuring;
    s_Filter = &filterDuring;
    const auto observe = [](int)
    {
        *s_Mode = s_ShadowMap->GetDepthCompareMode();
        *s_Filter = s_ShadowMap->GetSettings().m_FilterMode;
    };
    ASSERT_TRUE(RegisterPluginRenderEventCallback(observe));

    CommandBufferWriter writer;
    writer.SetShadowSamplingMode(Target::Texture(shadowMap.GetInstanceID()), 1);
    writer.IssuePluginCallback(observe, 5);
    Execute(NewBuffer(writer));
    UnregisterPluginRenderEventCallback(observe);

    EXPECT_EQ(modeDuring, 1);
    EXPECT_EQ(filterDuring, 0);
    EXPECT_EQ(shadowMap.GetDepthCompareMode(), 0);
    EXPECT_EQ(shadowMap.GetSettings().m_FilterMode, 1);
}

TEST_F(CommandBufferTests, OnlyRegisteredPluginCallbacksAreCalled)
{
    CommandBufferWriter writer;
    writer.IssuePluginCallback(&RecordPluginEvent, 7);
    writer.ClearTarget(ColorRGBAf(0, 0, 0, 1), 1, 1.0f, 0);

    // Unregistered: the buffer stops with an error and nothing is called.
    LogCapture log;
    Execute(NewBuffer(writer, "Plugin"));
    EXPECT_TRUE(gPluginEvents.empty());
    EXPECT_EQ(device.CountCalls("Clear"), 0u);
    EXPECT_NE(log.Text().find("is not registered in Plugin"), std::string::npos);

    ASSERT_TRUE(RegisterPluginRenderEventCallback(&RecordPluginEvent));
    Execute(NewBuffer(writer, "Plugin"));
    UnregisterPluginRenderEventCallback(&RecordPluginEvent);
    EXPECT_EQ(gPluginEvents, std::vector<int>{7});
    EXPECT_EQ(device.CountCalls("IssuePluginEventAndData"), 1u);
    EXPECT_EQ(device.CountCalls("Clear"), 1u);
}

TEST_F(CommandBufferTests, ACallbackThatSetsTheStreamAnewGoesOnFromTheNextPositionOfTheNewStream)
{
    struct Case
    {
        const char* what;
        void (*write)(CommandBufferWriter& writer);
        const char* clears;
        const char* message;
    };
    const Case cases[] = {
        {"a longer stream",
         [](CommandBufferWriter& w)
         {
             w.ClearTarget(ColorRGBAf(0, 0, 0, 1), 2, 1.0f, 0);
             w.ClearTarget(ColorRGBAf(0, 0, 0, 1), 4, 1.0f, 0);
             w.RawNumber(16);
         },
         "4", "Unknown RenderingCommandBuffer command: 16 (previous command: 7)"},
        {"a bad command right after the callback",
         [](CommandBufferWriter& w)
         {
             w.ClearTarget(ColorRGBAf(0, 0, 0, 1), 2, 1.0f, 0);
             w.RawNumber(16);
         },
         "", "Unknown RenderingCommandBuffer command: 16 (previous command: 15)"},
        {"a shorter stream", [](CommandBufferWriter& w) { w.ClearTarget(ColorRGBAf(0, 0, 0, 1), 2, 1.0f, 0); }, "",
         nullptr},
    };
    static RenderingCommandBuffer* s_Running = nullptr;
    static std::vector<uint8_t> s_Replacement;
    const auto replace = [](int) { s_Running->SetStream(s_Replacement.data(), s_Replacement.size()); };
    ASSERT_TRUE(RegisterPluginRenderEventCallback(replace));
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.what);
        ClearOnceLoggedMessages();
        CommandBufferWriter replacement;
        testCase.write(replacement);
        s_Replacement = replacement.Bytes();
        CommandBufferWriter writer;
        writer.IssuePluginCallback(replace, 0);
        for (int i = 0; i < 3; ++i)
            writer.ClearTarget(ColorRGBAf(0, 0, 0, 1), 1, 1.0f, 0);
        s_Running = &NewBuffer(writer);
        LogCapture log;
        device.ClearCalls();
        Execute(*s_Running);

        std::string clears;
        for (const std::string& call : device.CallsNamed("Clear"))
            clears += call.substr(6, 1);
        EXPECT_EQ(clears, testCase.clears);
        if (testCase.message != nullptr)
            EXPECT_NE(log.Text().find(testCase.message), std::string::npos) << log.Text();
        else
            EXPECT_TRUE(log.Text().empty()) << log.Text();
    }
    UnregisterPluginRenderEventCallback(replace);
}

TEST_F(CommandBufferTests, PassMinusOneDrawsEveryPassAndABadPassLogsOnce)
{
    Deroz::Material* const material = NewMaterial(3);
    Matrix4x4f identity;
    identity.SetIdentity();
    CommandBufferWriter writer;
    writer.DrawProcedural(identity, material->GetInstanceID(), -1, kPrimitiveTriangles, 6, 1);
    Execute(NewBuffer(writer));
    EXPECT_EQ(device.CountCalls("DrawNullGeometry"), 3u);

    LogCapture log;
    CommandBufferWriter bad;
    bad.DrawProcedural(identity, material->GetInstanceID(), 3, kPrimitiveTriangles, 6, 1);
    bad.DrawProcedural(identity, material->GetInstanceID(), 3, kPrimitiveTriangles, 6, 1);
    device.ClearCalls();
    Execute(NewBuffer(bad));
    EXPECT_EQ(device.CountCalls("DrawNullGeometry"), 0u);
    const std::string text = log.Text();
    const std::string message = "RenderingCommandBuffer: invalid pass index 3 in DrawProcedural";
    ASSERT_NE(text.find(message), std::string::npos);
    EXPECT_EQ(text.find(message, text.find(message) + 1), std::string::npos) << text;
}

TEST_F(CommandBufferTests, CameraEventsRunTheCameraListsAndDeletingTheCameraDropsItsReferences)
{
    Camera& camera = MakeCamera("Main");
    CommandBufferWriter writer;
    writer.ClearTarget(ColorRGBAf(0, 0, 0, 1), 1, 1.0f, 0);
    RenderingCommandBuffer& buffer = NewBuffer(writer);
    camera.GetCommandBuffers()->Add(kCameraEventBeforeSkybox, &buffer);
    EXPECT_EQ(buffer.GetRefCount(), 2);

    FireCameraCommandBuffers(camera, kCameraEventBeforeSkybox);
    FireCameraCommandBuffers(camera, kCameraEventAfterSkybox);
    EXPECT_EQ(device.CountCalls("Clear"), 1u);

    FakeDestroyObjectWithChecks(&camera.GetGameObject(), 0);
    EXPECT_EQ(buffer.GetRefCount(), 1);
}

TEST_F(CommandBufferTests, AMaterialBlitDrawsEveryPassForMinusOneAndLogsAPassPastTheEnd)
{
    RenderTexture& source = MakeTexture(16, 16);
    Deroz::Material* const material = NewMaterial(2);
    material->SetName("TwoPasses");
    RenderTexture::SetActive(nullptr, 0, -1, 0);

    CommandBufferWriter writer;
    writer.Blit(Target::Texture(source.GetInstanceID()), Target::Builtin(kBuiltinTargetActive),
                material->GetInstanceID(), -1);
    device.ClearCalls();
    Execute(NewBuffer(writer));
    EXPECT_EQ(device.CountCalls("ImmediateBegin"), 2u);
    // The quad covers the unit square at depth 0.1 under a pixel-ortho projection.
    EXPECT_EQ(device.CountCalls("ImmediateVertex"), 8u);

    LogCapture log;
    CommandBufferWriter bad;
    bad.Blit(Target::Texture(source.GetInstanceID()), Target::Builtin(kBuiltinTargetActive), material->GetInstanceID(),
             2);
    device.ClearCalls();
    Execute(NewBuffer(bad));
    EXPECT_EQ(device.CountCalls("ImmediateBegin"), 0u);
    EXPECT_NE(log.Text().find("Invalid pass number (2) for Graphics.Blit. Material=TwoPasses, npasses=2"),
              std::string::npos);
}
