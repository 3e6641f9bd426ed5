// A 32 x 32 camera of the sample level on the GL device (Mesa): a command
// buffer blits a checker texture behind the opaque geometry, then two image
// filters invert and tint the frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/PlayerHooks.h"
#include "Platform/GLContext/PlatformGLContext.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Cameras/ImageFilters/CameraImageFilters.h"
#include "Runtime/Graphics/Cameras/ImageFilters/ImageBlits.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Screen/ScreenManagerIPhone.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Support/CommandBufferWriter.h"
#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/InProcessGLPlayer.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/BuiltinShaderResources.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// The fixture builds player data into a scratch folder and starts an in-process GL player on it;
// the test then edits the loaded level, hooks its effects onto the camera, renders one frame and
// checks the pixels. Filter callbacks carry no material of their own, so gInvert and gTint hand
// them over: both must be set before the frame is rendered, and teardown clears them once the
// player has stopped. Nothing is drawn while the effects are being set up; the recorded blit and
// the filters take effect inside RenderFrame.
constexpr int kSide = 32;

Deroz::Material* gInvert = nullptr;
Deroz::Material* gTint = nullptr;

// Time stands still at zero, so nothing driven by this clock can change the frame from run to run.
double Clock()
{
    return 0.0;
}

int SelectOpenGLES3()
{
    return kRenderingAPIOpenGLES3;
}

void InvertFilter(Deroz::Component*, RenderTexture* const source, RenderTexture* const destination)
{
    BlitWithMaterial(source, destination, gInvert, -1, true, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

void TintFilter(Deroz::Component*, RenderTexture* const source, RenderTexture* const destination)
{
    BlitWithMaterial(source, destination, gTint, -1, true, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}

// Returns the first loaded object whose name matches, or null. The cast is unchecked, so T has to
// be the class that classID stands for.
template <class T>
T* FindNamed(const int32_t classID, const char* const name)
{
    dynamic_array<Object*> found(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(classID, found, false);
    for (Object* const object : found)
    {
        if (std::string(object->GetName()) == name)
            return static_cast<T*>(object);
    }
    return nullptr;
}

// Null means that the shader could not be made or that the device does not support it; callers
// check once for both. Parsing comes before the support query.
Deroz::Material* MakeFilterMaterial(const char* const file, const char* const name)
{
    Shader* const shader = MakeBakedShader((std::string(DEROZ_TEST_SHADER_FOLDER) + "/" + file).c_str(), name);
    if (shader == nullptr)
        return nullptr;
    shader->Parse();
    return shader->IsSupported() ? Deroz::Material::CreateWithShader(shader, 0) : nullptr;
}

class CameraEffectsGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The final 0 keeps a value already present in the environment. This has to precede the
        // player's start, since Mesa reads the variable when it sets up GL.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        m_Folder = std::filesystem::path(DEROZ_PLAYER_TEST_FOLDER) / "camera-effects";
        std::filesystem::create_directories(m_Folder / "Data");
        const std::string data = (m_Folder / "Data").string();

        // A fatal failure here skips the test body, but TearDown still runs, with m_Device left
        // null.
        ASSERT_TRUE(
            BuildPlayerDataInFreshEngine(data.c_str(), GetSamplePlayerData(), "deroz_camera_effects_gles_tests"));

        m_Device = StartInProcessGLPlayer(data, m_Folder.string(), kSide, &SelectOpenGLES3, &Clock);
        ASSERT_NE(m_Device, nullptr);
    }

    void TearDown() override
    {
        // The player stops first, while its data folder still exists; only then are the material
        // pointers dropped and the folder deleted.
        StopInProcessGLPlayer();
        gInvert = nullptr;
        gTint = nullptr;
        // With an error code passed in, a failed removal does not throw out of the teardown.
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    // One frame's rendering as the player loop does it, read back.
    GoldenImage RenderFrame()
    {
        PlayerRender();
        GoldenImage image(kSide, kSide);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The pixels are read before the hook below ends the device frame.
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kSide, kSide, image.rgba.data()));
        const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        if (hooks.endDeviceFrame != nullptr)
            hooks.endDeviceFrame();
        if (hooks.beginDynamicVBOFrame != nullptr)
            hooks.beginDynamicVBOFrame(0);
        return image;
    }

    std::filesystem::path m_Folder;
    GfxDeviceGLES* m_Device = nullptr;
};
} // namespace

TEST_F(CameraEffectsGLESTest, ACommandBufferBlitAndTwoFiltersMatchTheirGolden)
{
    // Only the camera and the red cube, moved to the middle of the view, stay in the level.
    dynamic_array<Object*> gameObjects(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(Deroz::GameObject::kClassID, gameObjects, false);
    Deroz::GameObject* cameraObject = nullptr;
    for (Object* const object : gameObjects)
    {
        Deroz::GameObject& gameObject = *static_cast<Deroz::GameObject*>(object);
        const Transform* const transform = static_cast<Transform*>(gameObject.QueryTransform());
        const std::string name = gameObject.GetName();
        if (name == "Main Camera")
            cameraObject = &gameObject;
        else if (name == "Cube")
            static_cast<Transform*>(gameObject.QueryTransform())->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        else if (transform != nullptr && transform->GetParent() == nullptr && name != "Cube")
            gameObject.SetActive(false);
    }
    ASSERT_NE(cameraObject, nullptr);
    Camera& camera = *static_cast<Camera*>(cameraObject->QueryComponent(Camera::kClassID));
    Texture2D* const checker = FindNamed<Texture2D>(Texture2D::kClassID, "Checker");
    ASSERT_NE(checker, nullptr);

    gInvert = MakeFilterMaterial("Invert.shader", "Test/Invert");
    gTint = MakeFilterMaterial("Tint.shader", "Test/Tint");
    // Built from the same file as the tint but under its own name and as a separate material, so
    // the colour set on gTint below does not reach the checker blit.
    Deroz::Material* const copy = MakeFilterMaterial("Tint.shader", "Test/Copy");
    ASSERT_TRUE(gInvert != nullptr && gTint != nullptr && copy != nullptr);
    gTint->SetColor(FastPropertyName("_Color"), ColorRGBAf(1.0f, 0.75f, 0.5f, 1.0f));

    // The checker behind the opaque geometry, into whatever the camera renders to.
    CommandBufferWriter writer;
    // The blit names its texture and material by instance ID, so both objects must still be loaded
    // when the camera renders.
    writer.Blit(CommandBufferWriter::Target::Texture(checker->GetInstanceID()),
                CommandBufferWriter::Target::Builtin(kBuiltinTargetCameraTarget), copy->GetInstanceID(), 0);
    RenderingCommandBuffer* const buffer = NewWithLabel<RenderingCommandBuffer>(MemoryLabel::Renderer);
    writer.WriteTo(*buffer);
    // Running before the opaque pass lets the cube draw over the checker; a later event could
    // cover it.
    camera.GetCommandBuffers()->Add(kCameraEventBeforeForwardOpaque, buffer);
    // Gives up the test's own reference; the camera's list keeps the buffer for the render below.
    buffer->Release();
    // Same component: the filters run in the order they were added.
    camera.AddImageFilter({&camera, &InvertFilter, false, false});
    camera.AddImageFilter({&camera, &TintFilter, false, false});

    const GoldenImage image = RenderFrame();
    EXPECT_TRUE(MatchesGoldenImage("camera-effects", image, 1));

    // The red cube (0.85, 0.15, 0.1) in the middle: inverted, then tinted.
    const uint8_t* const middle = image.Pixel(kSide / 2, kSide / 2);
    // Worked through: inverting gives (0.15, 0.85, 0.9), and the tint (1, 0.75, 0.5) makes that
    // (0.15, 0.6375, 0.45), about 38, 163 and 115. With the filters swapped, green and blue would
    // be about 226 and 242, so those two channels prove the order; red is the same either way.
    EXPECT_NEAR(middle[0], 0.15 * 255, 2);
    EXPECT_NEAR(middle[1], 0.85 * 0.75 * 255, 2);
    EXPECT_NEAR(middle[2], 0.9 * 0.5 * 255, 2);

    // Removal passes the same four values that were used to add each filter.
    camera.RemoveImageFilter({&camera, &InvertFilter, false, false});
    camera.RemoveImageFilter({&camera, &TintFilter, false, false});
}
