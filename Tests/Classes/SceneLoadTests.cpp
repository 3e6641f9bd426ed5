// The player started in this process on the sample data, then the level
// loaded again in single mode while objects are kept across loads.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Cameras/StartupOverlays.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Device/GraphicsDeviceInitCleanup.h"
#include "Runtime/Graphics/Lighting/RenderSettings.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Player/Components/AddComponent.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Text/Font.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderTestDevice.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// A component holding a followed reference to another object.
class ReferenceHolder : public Deroz::Component
{
public:
    // RegisterClassInfo, the creation in the test and the cast back all rely on this one number,
    // so it has to stay distinct from the ID of every class registered in the same process.
    static constexpr int32_t kClassID = 311; // unused by the engine and the other scene test classes

    explicit ReferenceHolder(const MemoryLabel label) : Deroz::Component(label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    // Reports the reference to the remap pass after the base class has reported its own.
    // kMetaFlagFollowReference marks it as one to be followed, which is how the single-mode load
    // can reach the target from a kept object; a reference left out here would be unknown to that
    // pass.
    void TransferPPtrRemap(PPtrRemapTransfer& transfer) override
    {
        Deroz::Component::TransferPPtrRemap(transfer);
        transfer.Transfer(target, "target", kMetaFlagFollowReference);
    }

    // Passed as a callback by SetUp. It registers the class under Component with ProduceObject as
    // its factory, so that Object::CreateByClassID can make a holder from the number alone.
    static void RegisterClassInfo()
    {
        Object::RegisterClass(kClassID, Deroz::Component::kClassID, "ReferenceHolder", sizeof(ReferenceHolder),
                              &ProduceObject<ReferenceHolder>, false);
    }

    PPtr<Object> target;
};

// Scans the game objects alive at the moment of the call and compares whole names, so "Level Root
// 0" does not count "Level Root 01". Each match adds one, which lets a test tell a replaced object
// (1) from a doubled one (2) or a destroyed one (0).
size_t CountGameObjectsNamed(const std::string& name)
{
    dynamic_array<Object*> gameObjects(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(Deroz::GameObject::kClassID, gameObjects, false);
    size_t count = 0;
    for (Object* object : gameObjects)
        count += name == object->GetName();
    return count;
}

// Every test gets its own complete start and shutdown of the player in this process, since nothing
// is shared through a suite-wide set-up. All tests use the same folder, which is built anew before
// each and removed after it.
class SceneLoadTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::path(DEROZ_PLAYER_TEST_FOLDER) / "scene-load";
        std::filesystem::create_directories(m_Folder / "Data");
        const std::string data = (m_Folder / "Data").string();

        // The data is written before the engine runtime below is initialized, because the builder
        // brings up an engine of its own. A failed build ends SetUp here, and GoogleTest then
        // skips the test body.
        ASSERT_TRUE(BuildPlayerDataInFreshEngine(data.c_str(), GetSamplePlayerData(), "deroz_player_scene_load_tests"));

        InitializeEngineRuntime(&RegisterGraphicsDeviceInitCleanup);
        // The level's cameras join the render manager, which the player's
        // cameras' init entry makes and this engine does not register.
        CreateRenderManager();
        // Comes before the player's initialization, so the test class is known by the time a test
        // creates a holder by its class ID.
        RegisterClassCallbacks(ReferenceHolder::kClassID, &ReferenceHolder::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
        ASSERT_TRUE(PlayerInitEngineNoGraphics(data.c_str(), m_Folder.string().c_str()));
        // The script hooks and component services go in between the two initialization stages and
        // ahead of LoadFirstLevel, so they are in place when the level's script components load.
        InstallScriptBehaviourLoadingHooks();
        InstallScriptComponentServices();
        ASSERT_TRUE(PlayerInitEngineGraphics());
        LoadFirstLevel();
    }

    void TearDown() override
    {
        // Takes things down against the order of SetUp: the player and its objects first, then the
        // script services, the scripting runtime and last the engine runtime they all stand on.
        PlayerCleanup(true);
        UninstallScriptComponentServices();
        CleanupScriptingRuntime();
        ShutdownEngineRuntime();
        // The overload with an error code does not throw on a file system failure, so a folder
        // that cannot be removed does not fail the test.
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    // The player's root folder. Its Data subfolder holds the built files, and initialization is
    // given both paths.
    std::filesystem::path m_Folder;
};

TEST_F(SceneLoadTests, LoadedGameObjectsPointAtTheirComponents)
{
    // Each game object is stored before its components: the list must still
    // hold them once the level is read.
    dynamic_array<Object*> gameObjects(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(Deroz::GameObject::kClassID, gameObjects, false);
    // Counted so that the checks inside the branch below cannot pass by never running: a level
    // that loaded no roots would otherwise go unnoticed.
    size_t levelRoots = 0;
    for (Object* object : gameObjects)
    {
        const Deroz::GameObject& gameObject = *static_cast<Deroz::GameObject*>(object);
        ASSERT_GT(gameObject.GetComponentCount(), 0) << gameObject.GetName();
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            const Deroz::Component* const component = gameObject.GetComponentPtrAtIndex(i);
            ASSERT_NE(component, nullptr) << gameObject.GetName() << " component " << i;
            // The link is checked from both ends: the game object's list leads to the component,
            // and the component must lead back to that same game object.
            EXPECT_EQ(component->GetGameObjectPtr(), &gameObject);
        }
        // A search backwards from position 0 can match only at the start, so this is a prefix
        // test: "Level Root 0" and "Level Root 1" pass, "Child 1.1" does not.
        if (std::string(gameObject.GetName()).rfind("Level Root", 0) == 0)
        {
            ++levelRoots;
            EXPECT_NE(gameObject.QueryComponent(MonoBehaviour::kClassID), nullptr) << gameObject.GetName();
        }
    }
    EXPECT_EQ(levelRoots, 2u);
}

TEST_F(SceneLoadTests, ASingleModeLoadKeepsTheKeptObjectsAndWhatTheyReference)
{
    // Fixes the starting point: with one root before the load, a count of one afterwards means the
    // old one was replaced, while two would mean it survived beside the new one.
    ASSERT_EQ(CountGameObjectsNamed("Level Root 0"), 1u);
    // Three cases for the load: an object marked to be kept, one reached only through the holder's
    // reference, and one with neither, which shows that the load does destroy what nothing keeps.
    Deroz::GameObject* const kept = CreateGameObject("Kept", "Transform", nullptr);
    Deroz::GameObject* const referenced = CreateGameObject("Referenced", "Transform", nullptr);
    CreateGameObject("Unreferenced", "Transform", nullptr);
    ReferenceHolder* const holder = static_cast<ReferenceHolder*>(
        Object::CreateByClassID(ReferenceHolder::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    kept->AddComponentInternal(holder);
    holder->target = PPtr<Object>(referenced);
    ASSERT_TRUE(GetRuntimeSceneManager().DontDestroyOnLoad(kept));
    // Instance IDs are noted before the load because the pointers would dangle if their objects
    // were destroyed. Looking an ID up afterwards gives null for a destroyed object, so the check
    // never touches freed memory.
    const int32_t keptID = kept->GetInstanceID();
    const int32_t referencedID = referenced->GetInstanceID();

    // Loads the same scene file the player started with, so the old and the new level have equal
    // names and only the counts tell them apart.
    GetRuntimeSceneManager().LoadScene("Assets/Scenes/Sample.deroz", "level0", "sharedassets0.assets", nullptr, 0,
                                       kLoadSceneSingle);

    EXPECT_NE(Object::IDToPointer(keptID), nullptr);
    EXPECT_NE(Object::IDToPointer(referencedID), nullptr);
    EXPECT_EQ(CountGameObjectsNamed("Unreferenced"), 0u);
    // The previous level's objects went; the new level's are there once.
    EXPECT_EQ(CountGameObjectsNamed("Level Root 0"), 1u);
    EXPECT_EQ(CountGameObjectsNamed("Child 1.1"), 1u);
    // The kept mark lasts only for the load.
    EXPECT_EQ(Object::IDToPointer(referencedID)->GetHideFlags() & 4, 0);
}

TEST_F(SceneLoadTests, BuiltinShadersComeFromTheResourceFileAndTheScriptMapper)
{
    // A device for their programs while they load and parse; they go before it does.
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    // The capabilities are global, so the level is raised before any shader loads and the saved
    // copy is put back at the end, where later tests would otherwise see ES3.
    GetGraphicsCaps().gles.level = kGLESLevelES3;
    ShaderTestDevice device;
    SetGfxDevice(&device);

    dynamic_array<Shader*> loaded(MemoryLabel::TempAlloc);
    // A failed ASSERT in this lambda leaves only the lambda, and the test goes on with the next
    // shader. The shader is therefore recorded right after the null check, so that it is destroyed
    // below even when a later check fails.
    const auto expectBaked = [&loaded](Shader* const shader, const char* const name, const int passes)
    {
        ASSERT_NE(shader, nullptr) << name;
        loaded.push_back(shader);
        EXPECT_STREQ(shader->GetName(), name);
        EXPECT_TRUE(shader->IsBaked()) << name;
        ASSERT_TRUE(shader->IsSupported()) << name;
        EXPECT_EQ(shader->GetRuntimeShader()->GetActiveSubShader().GetPassCount(), passes) << name;
    };
    // By file name through the built-in resource table.
    BuiltinResourceManager& resources = GetBuiltinResourceManager();
    expectBaked(static_cast<Shader*>(resources.GetResource(Shader::kClassID, "Internal-ErrorShader.shader")),
                "Hidden/InternalErrorShader", 1);
    Shader* const clearShader = static_cast<Shader*>(resources.GetResource(Shader::kClassID, "Internal-Clear.shader"));
    expectBaked(clearShader, "Hidden/InternalClear", 8);
    expectBaked(static_cast<Shader*>(resources.GetResource(Shader::kClassID, "Internal-GUITexture.shader")),
                "Hidden/Internal-GUITexture", 1);
    // By shader name through the script mapper.
    expectBaked(GetScriptMapper().FindShader("Standard"), "Standard", 6);
    // Both lookups must give the very same object, not a second copy. It is compared directly
    // instead of through expectBaked, which would record the shader twice and have it destroyed
    // twice.
    EXPECT_EQ(GetScriptMapper().FindShader("Hidden/InternalClear"), clearShader);
    EXPECT_GT(device.createdPrograms, 0);

    // The shaders go while the device is still set, as their programs were created on it; the
    // device itself is a local that ends with the test.
    for (Shader* const shader : loaded)
        DestroyObjectNow(shader);
    SetGfxDevice(nullptr);
    GetGraphicsCaps() = savedCaps;
}

TEST_F(SceneLoadTests, TheSpriteDefaultMaterialLoadsWhenGraphicsStartEvenWithoutADevice)
{
    // Graphics started without a device: the material and its shader loaded,
    // their programs wait for a device.
    Deroz::Material* const material = static_cast<Deroz::Material*>(
        GetBuiltinResourceManager().GetResource(Deroz::Material::kClassID, "Sprites-Default.mat"));
    ASSERT_NE(material, nullptr);
    EXPECT_STREQ(material->GetName(), "Sprites-Default");
    Shader* const shader = material->GetShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->GetName(), "Sprites/Default");
    EXPECT_TRUE(shader->IsBaked());
    ASSERT_TRUE(shader->IsSupported());
    EXPECT_EQ(shader->GetRuntimeShader()->GetActiveSubShader().GetPassCount(), 1);

    // New sprite renderers get it.
    SpriteRenderer* const renderer = static_cast<SpriteRenderer*>(
        Object::CreateByClassID(SpriteRenderer::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    renderer->ResetToDefaults();
    // The renderer holds its material as an instance ID, so equal IDs mean it refers to the
    // built-in material itself and not to a copy with the same name.
    EXPECT_EQ(renderer->GetMaterial(0), material->GetInstanceID());
    DestroyObjectNow(renderer);
}

TEST_F(SceneLoadTests, TheBuiltinFontIsADynamicFontThatLaysOutOnItsOwnAtlas)
{
    // The font makes its atlas on the device when it loads, and its material's
    // shader parses for it; all go before the device does.
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    GetGraphicsCaps().gles.level = kGLESLevelES3;
    RecordingGfxDevice device;
    SetGfxDevice(&device);

    Object* const object = GetBuiltinResourceManager().GetResource(TextRenderingPrivate::Font::kClassID, "Arial.ttf");
    ASSERT_NE(object, nullptr);
    // GetResource returns a plain Object and static_cast checks nothing, so the class is confirmed
    // before the cast.
    ASSERT_TRUE(object->IsDerivedFromClass(TextRenderingPrivate::Font::kClassID));
    TextRenderingPrivate::Font& font = *static_cast<TextRenderingPrivate::Font*>(object);
    EXPECT_TRUE(font.IsDynamic());
    EXPECT_EQ(font.m_FontSize, 16);
    ASSERT_EQ(font.m_FontNames.size(), 2u);
    EXPECT_STREQ(font.m_FontNames[0].c_str(), "Liberation Sans") << "the file's own family first";
    EXPECT_STREQ(font.m_FontNames[1].c_str(), "Arial");

    Texture2D* const texture = font.GetDynamicTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 256);
    // Five 16-bit code units without a terminator; the length passed below has to match the array.
    const uint16_t text[] = {'D', 'e', 'r', 'o', 'z'};
    EXPECT_TRUE(font.CacheFontForText(text, 5, 0, 0, 1.0f));
    EXPECT_GT(font.GetCharacterAdvance('D', 0, 0), 0.0f);

    // Its material: the text shader over the atlas texture.
    Deroz::Material* const material =
        static_cast<Deroz::Material*>(GetBuiltinResourceManager().GetResource(Deroz::Material::kClassID, "Arial.ttf"));
    ASSERT_NE(material, nullptr);
    // The table entry "Arial.ttf" is looked up by class as well as by name: asked for as a Font it
    // gave the font, asked for as a Material it gives the font's own default material.
    EXPECT_EQ(material->GetInstanceID(), font.m_DefaultMaterial.m_InstanceID);
    EXPECT_STREQ(material->GetName(), "Font Material");
    Shader* const shader = material->GetShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(GetBuiltinResourceManager().GetResource(Shader::kClassID, "Font.shader"), shader);
    EXPECT_STREQ(shader->GetName(), "GUI/Text Shader");
    EXPECT_TRUE(shader->IsBaked());
    ASSERT_TRUE(shader->IsSupported());
    EXPECT_EQ(shader->GetRuntimeShader()->GetActiveSubShader().GetPassCount(), 1);
    FastPropertyName mainTexture;
    // Texture slots are found by interned name index, not by string, so the name is interned
    // first. The result must be the atlas the font returned above.
    mainTexture.index = FastPropertyName::InternName("_MainTex");
    EXPECT_EQ(material->GetTexture(mainTexture), texture);

    DestroyObjectNow(material);
    DestroyObjectNow(shader);
    DestroyObjectNow(&font);
    DestroyObjectNow(texture);
    SetGfxDevice(nullptr);
    GetGraphicsCaps() = savedCaps;
}

// The level's own render settings, stored with their defaults; the default
// spot cookie is the built-in "Soft.psd", soft towards its rim.
TEST_F(SceneLoadTests, TheLevelHoldsItsRenderSettingsAndTheSpotCookieIsTheBuiltinSoftTexture)
{
    const RenderSettings* const settings = GetRenderSettings();
    ASSERT_NE(settings, nullptr);
    // Loaded from the level: the default a level without them gets is made at run time, with a negative ID.
    EXPECT_GT(settings->GetInstanceID(), 0);
    EXPECT_FALSE(settings->m_Fog);
    EXPECT_EQ(settings->m_AmbientMode, kAmbientSkybox);

    Texture2D* const cookie =
        static_cast<Texture2D*>(GetBuiltinResourceManager().GetResource(Texture2D::kClassID, "Soft.psd"));
    ASSERT_NE(cookie, nullptr);
    // A pointer comparison: the settings resolve their default cookie to the one loaded built-in
    // texture.
    EXPECT_EQ(settings->GetSpotCookie(), cookie);
    EXPECT_EQ(cookie->GetDataWidth(), 32);
    EXPECT_EQ(cookie->GetDataHeight(), 32);
}

TEST_F(SceneLoadTests, AStartupOverlayTextureTheResourceTableLacksIsSkippedWithoutAnError)
{
    LogCapture log;
    EXPECT_EQ(GetWatermarkTexture("DerozWaterMark-dev.png"), nullptr);
    // Asked a second time because a repeated miss has to stay as quiet as the first.
    EXPECT_EQ(GetWatermarkTexture("DerozWaterMark-dev.png"), nullptr);
    // Has to come before the next lookup, which is expected to write to this same log.
    EXPECT_TRUE(log.Entries().empty()) << log.Text();
    // A table entry whose object the file lacks still reports it.
    EXPECT_EQ(GetBuiltinResourceManager().GetResource(Texture2D::kClassID, "WarningSign.psd"), nullptr);
    EXPECT_NE(log.Text().find("The resource WarningSign.psd could not be loaded from the resource file!"),
              std::string::npos);
    ResetStartupOverlaysForTests();
}

} // namespace
