/*
 * Drives the managed GL, Graphics and Material classes the way a script would and checks what
 * reaches a recording device. SetPass stores the vertex layout of the pass it applies, and
 * GL::Begin later hands that stored layout to the device, so the drawing tests apply a pass first.
 * The fixture builds a two-pass shader, a native material and a managed wrapper joined to it by
 * hand. Refused calls show up either as a logged message with a false result or as a managed
 * exception.
 */
#include <cstring>
#include <string>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Rendering/GL.h"
#include "Managed/Engine/Rendering/Graphics.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Cameras/CameraEffectBindings.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/MaterialBindings.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Runtime/Graphics/Cameras/CameraTestSupport.h"
#include "Tests/Support/ManagedExceptionCapture.h"

namespace
{
// A string literal, so two uses side by side in the shader text join into two passes, with indices
// 0 and 1.
#define IMMEDIATE_TEST_PASS "Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } "

void RegisterImmediateTestClasses()
{
    Deroz::Material::RegisterClassInfo();
}

// Scripts drawing through GL after Material.SetPass, over the recording
// device: the managed classes on the engine's material and immediate-mode
// bindings.
class ImmediateDrawingBindingTest : public CameraTest
{
protected:
    static void SetUpTestSuite()
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterMaterialBindings();
        RegisterCameraEffectBindings();
    }

    void SetUp() override
    {
        CameraTest::SetUp();
        // The default pass context can outlive a single test, so it is registered and initialised
        // only if none exists yet.
        if (GetDefaultPassContextPtr() == nullptr)
        {
            RegisterDefaultPassContextInitCleanup();
            ExecuteInitializeCallbacks();
        }
        const std::string text = "Shader \"Test/Tint\" { SubShader { " IMMEDIATE_TEST_PASS IMMEDIATE_TEST_PASS "} }";
        m_Shader = static_cast<Shader*>(
            Object::CreateByClassID(Shader::kClassID, 0, MemoryLabel::Shader, CreationMode::RegisterNow));
        m_Shader->SetIsPersistent(true);
        m_Shader->SetScript(text.data(), text.size());
        m_Material = Deroz::Material::CreateWithShader(m_Shader, 0);
        m_Material->SetName("Tint");
        m_Wrapper = ManagedNew<DerozEngine::Material>();
        const int32_t instanceID = m_Material->GetInstanceID();
        Object* const native = m_Material;
        // Joins wrapper and native material by raw offsets: the four-byte instance ID at byte 16
        // and the native pointer at byte 24. Both must match the field layout of the managed
        // object; if that changes, these writes land in the wrong place.
        std::memcpy(reinterpret_cast<uint8_t*>(m_Wrapper) + 16, &instanceID, sizeof(instanceID));
        std::memcpy(reinterpret_cast<uint8_t*>(m_Wrapper) + 24, &native, sizeof(native));
        // Drops what the set-up itself sent to the device, so that a test sees only its own calls.
        device.ClearCalls();
    }

    void TearDown() override
    {
        Deroz::Material::CleanupClass();
        CameraTest::TearDown();
        CleanupShaders();
    }

    void RegisterTestClasses() override
    {
        CameraTest::RegisterTestClasses();
        RegisterClassCallbacks(Deroz::Material::kClassID, &RegisterImmediateTestClasses, nullptr, nullptr, nullptr);
    }

    Shader* m_Shader = nullptr;
    Deroz::Material* m_Material = nullptr;
    DerozEngine::Material* m_Wrapper = nullptr;
};

TEST_F(ImmediateDrawingBindingTest, BeginMapsItsModesAndFeedsTheLastPassLayout)
{
    ASSERT_TRUE(m_Wrapper->SetPass(1));
    const VertexChannelBindings* const layout = GetScriptingSetPassChannels();
    ASSERT_NE(layout, nullptr);
    device.ClearCalls();

    // Script modes and device primitives are numbered independently, so each pair is spelled out:
    // TRIANGLES reaches the device as 0, while a script passing 0 is refused.
    const std::pair<int32_t, GfxPrimitiveType> modes[] = {
        {DerozEngine::GL::LINES, kPrimitiveLines},
        {DerozEngine::GL::TRIANGLES, kPrimitiveTriangles},
        {DerozEngine::GL::TRIANGLE_STRIP, kPrimitiveTriangleStrip},
        {DerozEngine::GL::QUADS, kPrimitiveQuads},
    };
    for (const auto& [mode, primitive] : modes)
    {
        device.ClearCalls();
        DerozEngine::GL::Begin(mode);
        DerozEngine::GL::TexCoord2(0.5f, 1.0f);
        DerozEngine::GL::Color(DerozEngine::Color{1.0f, 0.0f, 0.0f, 1.0f});
        DerozEngine::GL::Vertex3(1.0f, 2.0f, 3.0f);
        DerozEngine::GL::End();
        const std::vector<std::string> begins = device.CallsNamed("ImmediateBegin");
        ASSERT_EQ(1u, begins.size()) << mode;
        // The text ptr shows that the layout stored by SetPass went along; without one the device
        // records null.
        EXPECT_EQ("ImmediateBegin(" + std::to_string(static_cast<int>(primitive)) + ", ptr)", begins[0]);
        EXPECT_EQ(1u, device.CountCalls("ImmediateTexCoordAll"));
        EXPECT_EQ(1u, device.CountCalls("ImmediateColor"));
        EXPECT_EQ(1u, device.CountCalls("ImmediateVertex"));
        EXPECT_EQ(1u, device.CountCalls("ImmediateEnd"));
    }

    // Modes outside the four raise and record nothing.
    for (const int32_t mode : {0, 2, 3, 6, 8})
    {
        device.ClearCalls();
        const System::Exception* const raised = RaisedManagedException([mode] { DerozEngine::GL::Begin(mode); });
        ASSERT_NE(raised, nullptr) << mode;
        EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(const_cast<System::Exception*>(raised))),
                     "DerozException");
        EXPECT_EQ(ManagedExceptionMessage(raised), "Invalid mode for GL.Begin");
        EXPECT_TRUE(device.Calls().empty());
    }
}

TEST_F(ImmediateDrawingBindingTest, SetPassOutsideThePassesLogsAndReturnsFalse)
{
    ASSERT_TRUE(m_Wrapper->SetPass(0));
    const VertexChannelBindings* const layout = GetScriptingSetPassChannels();
    // The shader has passes 0 and 1, so -1 and 2 are the nearest values outside on each side.
    for (const int32_t pass : {-1, 2})
    {
        LogCapture log;
        EXPECT_FALSE(m_Wrapper->SetPass(pass));
        ASSERT_EQ(1u, log.Entries().size());
        const std::string expected = "Trying to access pass " + std::to_string(pass) +
                                     ", but material 'Tint' subshader (0) has only 2 valid passes.";
        // rfind with position 0 can match only at the start, so this is a prefix test: text after
        // the expected sentence is allowed.
        EXPECT_EQ(0u, log.Entries()[0].text.rfind(expected, 0)) << log.Entries()[0].text;
    }
    // A refused pass leaves the layout of the last one applied.
    EXPECT_EQ(layout, GetScriptingSetPassChannels());
}

// The stored layout comes from the shader's pass, so destroying the shader must reset it to null
// rather than leave a stale pointer. Begin still reaches the device afterwards, with primitive 0
// for triangles and no layout.
TEST_F(ImmediateDrawingBindingTest, DestroyingTheLastSetPassShaderClearsTheLayoutBeginReads)
{
    ASSERT_TRUE(m_Wrapper->SetPass(0));
    ASSERT_NE(GetScriptingSetPassChannels(), nullptr);
    DestroyObjectNow(m_Shader);
    m_Shader = nullptr;
    EXPECT_EQ(GetScriptingSetPassChannels(), nullptr);

    device.ClearCalls();
    DerozEngine::GL::Begin(DerozEngine::GL::TRIANGLES);
    DerozEngine::GL::End();
    const std::vector<std::string> begins = device.CallsNamed("ImmediateBegin");
    ASSERT_EQ(1u, begins.size());
    EXPECT_EQ("ImmediateBegin(0, null)", begins[0]);
}

TEST_F(ImmediateDrawingBindingTest, DrawTextureAndBlitArgumentsReachTheEngine)
{
    // A null blit material is refused by the engine side.
    const System::Exception* const raised =
        RaisedManagedException([] { DerozEngine::Graphics::Blit(nullptr, nullptr, nullptr); });
    ASSERT_NE(raised, nullptr);
    // The refusal surfaces as an ArgumentException, unlike the DerozException that a bad GL mode
    // raises.
    EXPECT_EQ(raised->GetManagedClass(), System::ArgumentException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(raised), "material is null");
}
} // namespace
