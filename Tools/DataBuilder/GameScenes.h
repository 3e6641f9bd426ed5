#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/SampleSounds.h"

class AudioClip;
class GamePrefabs;
class MonoScript;
class Object;
class Sprite;
class Texture2D;
namespace TextRenderingPrivate
{
class Font;
}

namespace DerozEngine::UI
{
class Image;
class Toggle;
} // namespace DerozEngine::UI
namespace game::framework
{
class GameUI;
} // namespace game::framework

// The game's scenes by build index, each "level<N>" with its
// "sharedassets<N>.assets" (its preload data at 1, then its assets):
//  0 "Start": the object "Start".
//  1 "Title" (the scene of the game's alternate name): a camera with the
//    audio listener and a 2D raycaster, the "EventSystem", the placeholder
//    sprite "Logo" and the title menu (GameTitleScene), whose music player
//    plays the generated title tune, looping (its bank in
//    "sharedassets1.resource").
//  2 "Loading": a camera and the object "Loading".
//  3 "Game": the orthographic "Main Camera" (tagged as the main camera, with
//    the audio listener), the "EventSystem" with its standalone input
//    module, the "Managers" object with the game's singletons (game state,
//    level manager, pools, tween runner, music player and sound bank with
//    their sources, scene controller; the bank's slots hold the prefab file's
//    25 tones), the "Player" (placeholder sprite, kinematic body with a
//    trigger circle, character, input, movement, weapon; its children
//    "ModelRoot" with the tilt rig and its "BodyMount", the rig's item
//    mounts "Kind1Mount" (anchor "AnchorB") and "Kind2Mount" ("AnchorC",
//    "AnchorB", "AnchorA"), the "WeaponHolder" and the weapon's parts
//    "HealEffect", "WeaponAudio", "Cooldown" (its fill image) and
//    "WeaponSprite"), the stage's "IntroCarrier" and "GameUI" (the screen
//    overlay's canvas with its graphic raycaster) with its children named as
//    the game UI's wake finds them (rect transforms with the canvas groups
//    and UI controls it takes from them, the controls laid out apart and
//    bound to the game UI's methods: the pause button, the pause panel's
//    buttons, the settings' sliders and toggles; the menu root's subtree
//    inactive, the menu being closed; the pause panel, its settings and the
//    hint overlays hidden) and the value popups' panel.
// Scripts come from the game's image ("DerozGame.dll"), the event system's
// from "DerozEngine.UI.dll": the assemblies must list both.
class GameScenes
{
public:
    static constexpr int kSceneCount = 4;
    // The build settings' scene list, in build index order.
    static const char* const kScenePaths[kSceneCount];

    GameScenes() = default;
    GameScenes(const GameScenes&) = delete;
    GameScenes& operator=(const GameScenes&) = delete;
    ~GameScenes();

    // Makes the scripts, sprites and the title tune's clip; false, with the
    // failure printed, when a script's class is not in the open assemblies.
    bool MakeAssets();
    // Writes the four levels and their shared assets into the folder, the
    // game scene referencing the prefab file's objects; false, printed, when
    // a file cannot be written.
    bool WriteLevels(const char* folder, const GamePrefabs& prefabs) const;

    // The title tune: a generated stereo tone streamed from its bank.
    static SampleSoundDescription TitleMusic();
    // The title menu's taps.
    static SampleSoundDescription TitleClick();

private:
    struct Script
    {
        const char* assembly;
        const char* nameSpace;
        const char* className;
    };
    // The assets of one scene's shared assets, in local identifier order
    // from 2 on.
    struct SceneAssets
    {
        std::vector<Object*> objects;
        std::vector<SampleSoundDescription> sounds;
    };

    // A script among the shared assets of the scene (the game scene's by
    // default).
    MonoScript* MakeScript(const Script& script, int scene = 3);
    MonoScript* FindScript(const char* className, int scene = 3) const;
    bool WriteLevel(const char* folder, int index, const GamePrefabs& prefabs) const;
    bool WriteSharedAssets(const char* folder, int index, const GamePrefabs& prefabs) const;
    // The level's objects; the game UI's root, or null in the other scenes.
    Deroz::GameObject* AddObjects(int index, const GamePrefabs& prefabs, BuiltObjects& objects,
                                  SerializedFileWriter& writer, int64_t& localIdentifier) const;
    void AddPlayerParts(BuiltObjects& objects, Deroz::GameObject& player, SerializedFileWriter& writer,
                        int64_t& localIdentifier) const;
    void AddIntroCarrier(BuiltObjects& objects, const GamePrefabs& prefabs, SerializedFileWriter& writer,
                         int64_t& localIdentifier) const;
    void AddGuide(BuiltObjects& objects, Deroz::GameObject& ui, SerializedFileWriter& writer,
                  int64_t& localIdentifier) const;
    Deroz::GameObject* AddValuePopupTemplate(BuiltObjects& objects, Deroz::GameObject& ui, SerializedFileWriter& writer,
                                             int64_t& localIdentifier) const;
    void AddBackdropLook(BuiltObjects& objects, Deroz::GameObject& backdrop, SerializedFileWriter& writer,
                         int64_t& localIdentifier) const;
    void LayOutMessageBox(BuiltObjects& objects, Deroz::GameObject& panel, SerializedFileWriter& writer,
                          int64_t& localIdentifier) const;
    void AddAbilityButton(BuiltObjects& objects, Deroz::GameObject& image, SerializedFileWriter& writer,
                          int64_t& localIdentifier) const;
    void AddWeaponParts(BuiltObjects& objects, Deroz::GameObject& player, SerializedFileWriter& writer,
                        int64_t& localIdentifier) const;
    // The game UI's object: a rect transform on the screen's canvas with its
    // raycaster.
    Deroz::GameObject* AddGameUIRoot(BuiltObjects& objects, SerializedFileWriter& writer,
                                     int64_t& localIdentifier) const;
    // Its children, laid out, with the scene's bindings of their events to
    // the game UI's methods.
    void AddGameUIChildren(BuiltObjects& objects, Deroz::GameObject& ui, game::framework::GameUI* gameUI,
                           SerializedFileWriter& writer, int64_t& localIdentifier) const;
    void AddSliderHandle(BuiltObjects& objects, Deroz::GameObject& slider, SerializedFileWriter& writer,
                         int64_t& localIdentifier) const;
    void AddBarFill(BuiltObjects& objects, Deroz::GameObject& bar, SerializedFileWriter& writer,
                    int64_t& localIdentifier) const;
    void DressImage(DerozEngine::UI::Image& image, const char* name, unsigned parts) const;
    void DressRatingStars(const std::vector<std::pair<std::string, Deroz::GameObject*>>& made) const;
    // One child of the game UI: a rect transform, its controls and group.
    void AddCaption(BuiltObjects& objects, Deroz::GameObject& control, SerializedFileWriter& writer,
                    int64_t& localIdentifier) const;
    void AddToggleCheck(BuiltObjects& objects, Deroz::GameObject& control, DerozEngine::UI::Toggle& toggle,
                        SerializedFileWriter& writer, int64_t& localIdentifier) const;
    Deroz::GameObject* AddUIChild(BuiltObjects& objects, Deroz::GameObject& parent, const char* name, unsigned parts,
                                  bool active, SerializedFileWriter& writer, int64_t& localIdentifier) const;

    BuiltObjects m_Scripts;
    std::vector<MonoScript*> m_GameScripts;
    Texture2D* m_LogoTexture = nullptr;
    Sprite* m_Logo = nullptr;
    Texture2D* m_PlayerTexture = nullptr;
    Sprite* m_PlayerSprite = nullptr;
    AudioClip* m_TitleMusic = nullptr;
    AudioClip* m_TitleClick = nullptr;
    // The built-in font's stand-in, which every text draws with.
    TextRenderingPrivate::Font* m_Font = nullptr;
    // The interface's rounded panel, which its images stretch.
    Texture2D* m_PanelTexture = nullptr;
    Sprite* m_PanelSprite = nullptr;
    // The HUD's stage badge until the menu shows a stage's own icon.
    Texture2D* m_StageBadgeTexture = nullptr;
    Sprite* m_StageBadge = nullptr;
    // The star of a stage's rating, white for its images to tint.
    Texture2D* m_StarTexture = nullptr;
    Sprite* m_StarSprite = nullptr;
    SceneAssets m_Assets[kSceneCount];
};
