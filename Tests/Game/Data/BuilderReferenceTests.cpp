// The data builder refuses data whose files reference a sprite, a font or an
// audio clip it did not make for them: the game's build with a prefab that
// points at the content file's stage icon (that file is not mapped into the
// prefab file's) fails naming the sprite, and a file of the prefab's label
// pointing at a clip and a font made outside every file is refused naming
// both; neither file is written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Managed/Engine/Text/Font.h"
#include "Managed/UI/Graphics/FontData.h"
#include "Managed/UI/Graphics/Text.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Text/Font.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/GamePrefabs.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
std::filesystem::path Folder()
{
    return std::filesystem::path(DEROZ_BUILDER_TEST_FOLDER) / "stray";
}

std::filesystem::path LabelFile()
{
    return Folder() / "label.assets";
}

// Whether the label's file was written.
bool s_LabelWritten = true;

Sprite* FindSprite(const char* const name)
{
    dynamic_array<Object*> sprites(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(Sprite::kClassID, sprites, true);
    for (Object* const sprite : sprites)
    {
        if (std::string(sprite->GetName()) == name)
            return static_cast<Sprite*>(sprite);
    }
    return nullptr;
}

// The prefab's sprite renderer draws the content's stage icon; its label's
// audio source and text take a clip and a font made here, which the label's
// own file refuses before they are let go again.
bool AddStrayReferences(GamePrefabs& prefabs)
{
    Deroz::GameObject* const prefab = prefabs.MakePrefab("StrayReferences");
    Sprite* const icon = FindSprite("StageIcon");
    auto* const clip = MakeAsset<AudioClip>(AudioClip::kClassID, "StrayClip");
    auto* const font = MakeAsset<TextRenderingPrivate::Font>(TextRenderingPrivate::Font::kClassID, "StrayFont");
    if (prefab == nullptr || icon == nullptr || clip == nullptr || font == nullptr)
        return false;
    prefabs.Add<SpriteRenderer>(*prefab).SetSprite(icon->GetInstanceID());

    Deroz::GameObject& label = prefabs.AddChild(*prefab, "Label");
    AudioSource& source = prefabs.Add<AudioSource>(label);
    source.m_AudioClip.SetInstanceID(clip->GetInstanceID());
    auto* const text = prefabs.AddScript<DerozEngine::UI::Text>(label, "DerozEngine.UI.dll");
    if (text == nullptr)
        return false;
    text->m_FontData->m_Font = GamePrefabs::Managed<DerozEngine::Font>(*font);
    {
        SerializedFileWriter writer({});
        int64_t localIdentifier = 1;
        writer.AddObject(label, localIdentifier++);
        for (int i = 0; i < label.GetComponentCount(); ++i)
            writer.AddObject(*label.GetComponentPtrAtIndex(i), localIdentifier++);
        s_LabelWritten = WriteBuiltFile(writer, LabelFile().string().c_str());
    }
    source.m_AudioClip.SetInstanceID(0);
    text->m_FontData->m_Font = nullptr;
    DestroyObjectNow(clip);
    DestroyObjectNow(font);
    return true;
}

TEST(BuilderReferenceTests, FilesReferencingASpriteAFontOrAClipTheBuildDidNotMakeForThemAreRefusedByName)
{
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder() / "Data");
    const std::string data = (Folder() / "Data").string();
    PlayerDataDescription description = GetGamePlayerData();
    description.prefabAreas.push_back(&AddStrayReferences);

    testing::internal::CaptureStderr();
    const bool built = BuildPlayerDataInFreshEngine(data.c_str(), description, "deroz_data_builder_reference_tests");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(built);
    const std::string prefabFile = (Folder() / "Data" / GamePrefabs::kPrefabFile).string();
    const std::string refusals[] = {
        "'" + prefabFile + "' references the sprite 'StageIcon', which the build did not make",
        "'" + LabelFile().string() + "' references the audio clip 'StrayClip', which the build did not make",
        "'" + LabelFile().string() + "' references the font 'StrayFont', which the build did not make",
    };
    for (const std::string& refusal : refusals)
        EXPECT_NE(errors.find(refusal), std::string::npos) << refusal << "\n" << errors;
    EXPECT_FALSE(s_LabelWritten);
    EXPECT_FALSE(std::filesystem::exists(LabelFile()));
    EXPECT_FALSE(std::filesystem::exists(prefabFile));
    CleanupScriptingRuntime();
    std::filesystem::remove_all(Folder());
}
} // namespace
