#pragma once

#include <string>
#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererScene.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderInitCleanup.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Names/TagManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Screen/ScreenManager.h"
// The real MeshFilter and SpriteRenderer replace the scene tests' stand-ins.
#define DEROZ_SCENE_TESTS_WITH_REAL_RENDERERS
#include "Tests/Runtime/Graphics/Shaders/ShaderTestDevice.h"
#include "Tests/Runtime/Objects/SceneObjectFixture.h"
#include "Tests/Support/RecordingGfxDevice.h"

// A renderer with a unit box of local bounds whose pass handling can be
// hooked; class 300 stands for any concrete renderer.
class TestRenderer : public Renderer
{
public:
    static constexpr int32_t kClassID = 300;

    explicit TestRenderer(const MemoryLabel label) : Renderer(kRendererTypeMesh, label) {}
    int GetClassIDVirtual() const override { return kClassID; }

    void Render(int, const VertexChannelBindings&) override {}
    void UpdateLocalAABB() override
    {
        ++localBoundsUpdates;
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    }
    void UpdateRenderer() override
    {
        Renderer::UpdateRenderer();
        if (onUpdate != nullptr)
            onUpdate(*this);
    }

    static void RegisterClassInfo()
    {
        Object::RegisterClass(kClassID, Renderer::kClassID, "TestRenderer", sizeof(TestRenderer),
                              &ProduceObject<TestRenderer>, false);
    }

    int localBoundsUpdates = 0;
    void (*onUpdate)(TestRenderer& self) = nullptr;
};

// What the renderers told their game objects and raised as object events,
// in order: "<game object> <what>".
struct RendererJournal
{
    static inline std::vector<std::string> entries;

    static void OnObjectEvent(void*, Object* object, const int eventType)
    {
        entries.push_back(std::string(object->GetName()) + " event " + std::to_string(eventType));
    }
};

// The scene classes with the renderer base and the test renderer, a fresh
// renderer scene, and a script stand-in that journals the visibility messages.
class RendererTest : public SceneObjectTest
{
protected:
    void SetUp() override
    {
        RendererJournal::entries.clear();
        gSceneTestsUseRendererStandIns = false;
        SceneObjectTest::SetUp();
        CreateRendererScene();
    }

    void TearDown() override
    {
        SetManagerInContext(kTagManager, nullptr);
        SceneObjectTest::TearDown();
        DestroyRendererScene();
        gSceneTestsUseRendererStandIns = true;
    }

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(Renderer::kClassID, &Renderer::RegisterClassInfo, &Renderer::InitializeClass, nullptr,
                               &Renderer::CleanupClass);
        RegisterClassCallbacks(TestRenderer::kClassID, &TestRenderer::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(TagManager::kClassID, &TagManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    void RegisterHandlers() override
    {
        for (const MessageDefinition* message : {&kOnBecameVisible, &kOnBecameInvisible})
        {
            Deroz::GameObject::RegisterMessageHandler(
                ScriptBehaviour::kClassID, *message,
                [](Object* receiver, const int32_t messageID, const MessageArgument&)
                {
                    const char* const name =
                        messageID == kOnBecameVisible.messageID ? "OnBecameVisible" : "OnBecameInvisible";
                    RendererJournal::entries.push_back(std::string(receiver->GetName()) + " " + name);
                },
                kMessageArgumentNone);
        }
    }

    // A game object with a script stand-in and a test renderer whose object
    // events are journalled.
    static TestRenderer& MakeRenderer(const char* name, const bool active = true)
    {
        Deroz::GameObject* const gameObject =
            MakeGameObject(name, {ScriptBehaviour::kClassID, TestRenderer::kClassID}, active);
        TestRenderer& renderer = ComponentOf<TestRenderer>(*gameObject);
        // As the engine's add-component path does.
        renderer.ResetToDefaults();
        renderer.AddEvent(&RendererJournal::OnObjectEvent, nullptr);
        return renderer;
    }
};

// The renderer classes and the mesh class (the vertex formats of the draws)
// over a recording device; the graphics caps come back after each test.
class RendererDeviceTest : public RendererTest
{
protected:
    void SetUp() override
    {
        m_SavedCaps = GetGraphicsCaps();
        SetGfxDevice(&device);
        RendererTest::SetUp();
    }

    void TearDown() override
    {
        RendererTest::TearDown();
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    void RegisterTestClasses() override
    {
        RendererTest::RegisterTestClasses();
        RegisterClassCallbacks(Mesh::kClassID, &Mesh::RegisterClassInfo, &Mesh::InitializeClass, nullptr,
                               &Mesh::CleanupClass);
    }

    // Programs of the materials' shaders are made as the shader tests make them.
    ShaderTestDevice device;

private:
    GraphicsCaps m_SavedCaps;
};

// A screen of a fixed size for the cameras.
class RendererTestScreen : public ScreenManager
{
public:
    int GetWidth() const override { return 1000; }
    int GetHeight() const override { return 500; }
};

// The renderer classes over the recording device with real cameras.
class RendererCameraTest : public RendererDeviceTest
{
protected:
    void SetUp() override
    {
        gSceneTestsUseCameraStandIn = false;
        SetScreenManager(&screen);
        CreateRenderManager();
        RendererDeviceTest::SetUp();
    }

    void TearDown() override
    {
        RendererDeviceTest::TearDown();
        DestroyRenderManager();
        SetScreenManager(nullptr);
        gSceneTestsUseCameraStandIn = true;
    }

    void RegisterTestClasses() override
    {
        RendererDeviceTest::RegisterTestClasses();
        RegisterClassCallbacks(Camera::kClassID, &Camera::RegisterClassInfo, &Camera::InitializeClass, nullptr,
                               &Camera::CleanupClass);
    }

    // A camera at position looking along rotation's forward.
    static Camera& MakeCamera(const char* name, const Vector3f& position, const Quaternionf& rotation)
    {
        Deroz::GameObject* const gameObject = MakeGameObject(name, {Camera::kClassID});
        Transform& transform = TransformOf(*gameObject);
        transform.SetPosition(position);
        transform.SetRotation(rotation);
        return ComponentOf<Camera>(*gameObject);
    }

    RendererTestScreen screen;
};

// The renderer classes over the recording device with shaders, materials,
// textures and sprites. The shader registries live for the test; the
// property-name table, once made, for the whole run, as in the engine: the
// renderers' property names are interned once.
class RendererMaterialTest : public RendererDeviceTest
{
protected:
    void SetUp() override
    {
        ShaderKeywordRegistry::Initialize();
        ShaderTagRegistry::Initialize();
        InstallShaderDeviceHooks();
        FastPropertyName::InitializeNameTable();
        RendererDeviceTest::SetUp();
    }

    void TearDown() override
    {
        RendererDeviceTest::TearDown();
        CleanupShaders();
        ShaderTagRegistry::Cleanup();
        ShaderKeywordRegistry::Cleanup();
    }

    void RegisterTestClasses() override
    {
        RendererDeviceTest::RegisterTestClasses();
        RegisterClassCallbacks(Shader::kClassID, &Shader::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(Deroz::Material::kClassID, &Deroz::Material::RegisterClassInfo, nullptr, nullptr,
                               &Deroz::Material::CleanupClass);
        RegisterClassCallbacks(Texture::kClassID, &Texture::RegisterClassInfo, &Texture::InitializeClass, nullptr,
                               &Texture::CleanupClass);
        RegisterClassCallbacks(Texture2D::kClassID, &Texture2D::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(Sprite::kClassID, &Sprite::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(SpriteRenderer::kClassID, &SpriteRenderer::RegisterClassInfo,
                               &SpriteRenderer::InitializeClass, nullptr, &SpriteRenderer::CleanupClass);
    }

    // A material over a one-pass shader declaring the given properties.
    static Deroz::Material& MakeMaterial(const std::string& properties)
    {
        Shader* const shader = Create<Shader>(Shader::kClassID);
        const std::string text = "Shader \"S\" { Properties { " + properties +
                                 " } SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } "
                                 "Program \"fp\" { SubProgram { \"f\" } } } } }";
        shader->SetScript(text.data(), text.size());
        return *Deroz::Material::CreateWithShader(shader, 0);
    }

    static Texture2D& MakeTexture() { return *Create<Texture2D>(Texture2D::kClassID); }

    static Sprite& MakeSprite(Texture2D* texture, Texture2D* alphaTexture)
    {
        Sprite& sprite = *Create<Sprite>(Sprite::kClassID);
        sprite.GetRenderData().texture = PPtr<Texture2D>(texture);
        sprite.GetRenderData().alphaTexture = PPtr<Texture2D>(alphaTexture);
        return sprite;
    }
};
