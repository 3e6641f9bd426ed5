#pragma once

#include <string>
#include <vector>

#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/CameraSteps.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderTestDevice.h"
#include "Tests/Runtime/Objects/SceneObjectFixture.h"
#include "Tests/Support/LogCapture.h"

// A screen of a fixed size.
class CameraTestScreen : public ScreenManager
{
public:
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }

    int width = 1000;
    int height = 500;
};

// What the cameras did, in order: messages to their game objects, managed
// callbacks and camera events, as "<game object> <what>".
struct CameraJournal
{
    static inline std::vector<std::string> entries;
    // Called from the journal's "OnPreCull" handler, when set.
    static inline void (*onPreCull)(Camera& camera) = nullptr;
    // Called from the scene cull stand-in, when set.
    static inline void (*onCullScene)(Camera& camera) = nullptr;
    // Called from the render loop stand-in, when set.
    static inline void (*onRenderLoop)(Camera& camera) = nullptr;

    static void Add(const Camera& camera, const std::string& what)
    {
        // The first space ends the name for readers of the journal, so a name with spaces can't be
        // split off again reliably.
        entries.push_back(std::string(camera.GetGameObject().GetName()) + " " + what);
    }
    // Looks for the text anywhere in an entry, the camera's name included, so a short text can
    // match more than intended.
    static std::vector<std::string> Matching(const std::string& text)
    {
        std::vector<std::string> found;
        for (const std::string& entry : entries)
            if (entry.find(text) != std::string::npos)
                found.push_back(entry);
        return found;
    }

    // The cameras' own steps become stand-ins, all left out but the journal's.
    static void InstallStandIns()
    {
        CameraStepStandIns& standIns = GetCameraStepStandIns();
        // Starting from an empty table drops slots that an earlier test filled and that are not
        // set below.
        standIns = CameraStepStandIns{};
        standIns.active = true;
        standIns.fireScriptCallback = [](Camera& camera, const char* name) { Add(camera, name); };
        standIns.fireEvent = [](Camera& camera, const int32_t event) { Add(camera, "event " + std::to_string(event)); };
        // Records the cull but leaves the output untouched, so no scene results reach the render
        // loop. The hook runs after the entry is added, while the camera is still culling.
        standIns.cullScene = [](Camera& camera, CameraCullOutput&, uint32_t)
        {
            Add(camera, "cull");
            if (onCullScene != nullptr)
                onCullScene(camera);
        };
        standIns.runRenderLoop = [](Camera& camera, CameraCullOutput&, ShaderPassContext&)
        {
            Add(camera, "render loop");
            // The clear and the skybox are still really drawn, so that the device records the
            // calls tests look for.
            camera.ClearCamera(false);
            camera.RenderSkybox();
            if (onRenderLoop != nullptr)
                onRenderLoop(camera);
        };
        standIns.renderGUILayer = [](Camera& camera) { Add(camera, "gui layer"); };
        standIns.renderLensFlares = [](Camera& camera) { Add(camera, "flares"); };
    }

    // The cameras' own steps run as built again.
    static void RemoveStandIns() { GetCameraStepStandIns() = CameraStepStandIns{}; }

    // The real render loop and image-filter steps in place of the journal's,
    // with the lighting materials the loops cache forgotten.
    static void UseTheRealRenderLoop()
    {
        ForgetDeferredLoopMaterials();
        CameraStepStandIns& standIns = GetCameraStepStandIns();
        standIns.runRenderLoop = &RunCameraRenderLoop;
        standIns.prepareImageFilters = &PrepareCameraImageFilters;
        standIns.renderImageFilters = &RenderCameraImageFilters;
    }
};

inline void RegisterCameraTestAssetClasses()
{
    RenderTexture::RegisterClassInfo();
    Shader::RegisterClassInfo();
    QualitySettings::RegisterClassInfo();
}

inline void InitializeCameraTestAssetClasses()
{
    // The base class comes first here and last in the cleanup.
    Texture::InitializeClass();
    RenderTexture::InitializeClass();
}

inline void CleanupCameraTestAssetClasses()
{
    RenderTexture::CleanupClass();
    Texture::CleanupClass();
}

// The scene classes with the real camera, over a recording device that
// clears any part of a target, a 1000 x 500 screen and the camera journal.
class CameraTest : public SceneObjectTest
{
protected:
    void SetUp() override
    {
        // Switched before the base SetUp runs, so that the scene classes are set up with the real
        // camera.
        gSceneTestsUseCameraStandIn = false;
        // Copied before the first change, because tests alter the caps freely and TearDown()
        // restores this copy.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().hasPartialClear = true;
        GetGraphicsCaps().supportsRenderTextures = true;
        // The built-in parameter names are looked up through the name table, so it has to exist
        // first and be cleaned up after them.
        FastPropertyName::InitializeNameTable();
        BuiltinShaderParamNames::Init();
        SetScreenManager(&screen);
        CameraJournal::entries.clear();
        CameraJournal::onPreCull = nullptr;
        CameraJournal::onCullScene = nullptr;
        CameraJournal::onRenderLoop = nullptr;
        ResetCameraRenderHooks();
        // Follows the hook reset, and comes before a camera can exist.
        CameraJournal::InstallStandIns();
        CreateRenderManager();
        SceneObjectTest::SetUp();
        // The same size as the screen, so the back buffer and the camera's pixel rectangle agree.
        colorBuffer.width = depthBuffer.width = 1000;
        colorBuffer.height = depthBuffer.height = 500;
        colorBuffer.colorSurface = true;
        colorBuffer.backBuffer = depthBuffer.backBuffer = true;
        device.SetBackBufferColorDepthSurface(&colorBuffer, &depthBuffer);
        CreateRenderSurfaceMap();
        CreateTempRenderTexturePool();
        // Created after the base SetUp, since making an object by class ID needs its class to be
        // registered.
        quality = static_cast<QualitySettings*>(
            Object::CreateByClassID(QualitySettings::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
        quality->Reset();
        SetManagerInContext(kQualitySettings, quality);
        // Drops the calls made during setup, so counts such as that of "BeginFrame" start from the
        // test itself.
        device.ClearCalls();
    }

    void TearDown() override
    {
        // The context is emptied first, so it does not keep a pointer to the settings while
        // objects are taken down.
        SetManagerInContext(kQualitySettings, nullptr);
        DestroyTempRenderTexturePool();
        SceneObjectTest::TearDown();
        DestroyRenderSurfaceMap();
        // Comes after the scene's teardown, because cameras that are still enabled need the
        // manager to remove themselves from.
        DestroyRenderManager();
        ResetCameraRenderHooks();
        CameraJournal::RemoveStandIns();
        SetScreenManager(nullptr);
        BuiltinShaderParamNames::Cleanup();
        FastPropertyName::CleanupNameTable();
        GetGraphicsCaps() = m_SavedCaps;
        gSceneTestsUseCameraStandIn = true;
    }

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(Camera::kClassID, &Camera::RegisterClassInfo, &Camera::InitializeClass, nullptr,
                               &Camera::CleanupClass);
        // One registration covers three classes: the register callback also adds the shader and
        // the quality settings, while the other two callbacks handle the texture classes.
        RegisterClassCallbacks(RenderTexture::kClassID, &RegisterCameraTestAssetClasses,
                               &InitializeCameraTestAssetClasses, nullptr, &CleanupCameraTestAssetClasses);
    }

    void RegisterHandlers() override
    {
        // The script behaviour stand-in journals the camera messages it receives.
        Deroz::GameObject::RegisterMessageHandler(
            ScriptBehaviour::kClassID, kOnPreCull,
            [](Object* receiver, int32_t, const MessageArgument&)
            {
                Camera* const camera = CameraOfComponent(receiver);
                // Recorded before the hook runs, so the message shows up in the journal even if
                // the hook disables the camera.
                CameraJournal::Add(*camera, "OnPreCull");
                if (CameraJournal::onPreCull != nullptr)
                    CameraJournal::onPreCull(*camera);
            },
            kMessageArgumentNone);
        Deroz::GameObject::RegisterMessageHandler(
            ScriptBehaviour::kClassID, kOnPreRender,
            [](Object* receiver, int32_t, const MessageArgument&)
            { CameraJournal::Add(*CameraOfComponent(receiver), "OnPreRender"); },
            kMessageArgumentNone);
        Deroz::GameObject::RegisterMessageHandler(
            ScriptBehaviour::kClassID, kOnPostRender,
            [](Object* receiver, int32_t, const MessageArgument&)
            { CameraJournal::Add(*CameraOfComponent(receiver), "OnPostRender"); },
            kMessageArgumentNone);
    }

    // Finds the camera beside a component by scanning its game object, and returns the first one
    // or null. The cast is unchecked, so the receiver must be a component. The message handlers
    // use the result without a test, which holds for objects made by MakeCamera().
    static Camera* CameraOfComponent(Object* receiver)
    {
        const Deroz::Component* const component = static_cast<Deroz::Component*>(receiver);
        const Deroz::GameObject& gameObject = component->GetGameObject();
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Deroz::Component& candidate = gameObject.GetComponentAtIndex(i);
            if (candidate.IsDerivedFromClass(Camera::kClassID))
                return static_cast<Camera*>(&candidate);
        }
        return nullptr;
    }

    // An active game object with a transform, a camera and a script stand-in.
    static Camera& MakeCamera(const char* name, const float depth = 0.0f)
    {
        Deroz::GameObject* const gameObject = MakeGameObject(name, {Camera::kClassID, ScriptBehaviour::kClassID});
        // Index 1 follows the transform at index 0. The scan covers the whole game object, so the
        // camera is found from whichever component it starts at.
        Camera& camera = *CameraOfComponent(&gameObject->GetComponentAtIndex(1));
        camera.SetDepth(depth);
        return camera;
    }

    // A render texture as code makes one, not created.
    static RenderTexture& MakeTexture(const int width, const int height)
    {
        RenderTexture* const texture = static_cast<RenderTexture*>(
            Object::CreateByClassID(RenderTexture::kClassID, 0, MemoryLabel::Texture, CreationMode::RegisterNow));
        // Reset() fills in the defaults, so the size has to be set after it.
        texture->Reset();
        texture->SetWidth(width);
        texture->SetHeight(height);
        return *texture;
    }

    ShaderDeviceScope scope;
    // Refers into the member above, which must stay declared first so that it is built before this
    // reference is bound.
    ShaderTestDevice& device = scope.device;
    CameraTestScreen screen;
    RecordingGfxDevice::Surface colorBuffer = {};
    RecordingGfxDevice::Surface depthBuffer = {};
    QualitySettings* quality = nullptr;

private:
    GraphicsCaps m_SavedCaps;
};
