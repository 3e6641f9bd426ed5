/*
 * Builds a complete game UI hierarchy for tests: a table of rows gives each child its name, parent
 * and components, and the menu layout's rows then extend that tree by path. SetUp puts the tween
 * runner, the level manager and all the children in place before it adds the GameUI script,
 * because that script looks for its children when it wakes. Building therefore runs parents first,
 * from the root down. The tests share the root, UI and level manager pointers, and TearDown clears
 * the static instances and time scale that would otherwise carry over into the next test.
 */
#pragma once

// The game UI woken over its whole hierarchy: the rows its wake finds and the
// menu's rows, with the tween runner and a level manager.
#include <filesystem>
#include <string>
#include <vector>

#include "DataFolderStandIn.h"
#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ItemDataKind1.h"
#include "Game/Shared/Items/ItemDataKind3.h"
#include "Game/Shared/Items/ItemShop.h"
#include "Game/Shared/Items/Kind2ItemData.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/Save/JsonValue.h"
#include "Game/Shared/Tutorial/GuideCharacter.h"
#include "Game/Shared/Tutorial/GuideProfile.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "Game/Shared/UI/Menus/GameMenuLayout.h"
#include "Game/Shared/UI/Menus/GameMenuLiterals.h"
#include "GameSceneTest.h"
#include "GameTestActions.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Support/LogCapture.h"

namespace
{
using game::framework::GameUI;
using game::framework::TweenRunner;
namespace names = game::literals::ui;
using Calls = std::vector<std::string>;

// Chooses the components AddPart puts on a child. The grouped kinds add a CanvasGroup before their
// control. kWarning is also checked in BuildChildren, since that object has to be created inactive
// and so can't come from MakeRect.
enum class Part
{
    kRect,
    kGroup,
    kSlider,
    kImage,
    kText,
    kButton,
    kToggle,
    kGroupedButton,
    kGroupedSlider,
    kWarning,
};

// One child of the hierarchy. A parent is looked up by name among the children already made, so
// its row has to stand earlier in the table. A parent that isn't found raises no error: the child
// lands directly under the root.
struct ChildRow
{
    const char* name;
    const char* parent; // null: the game UI
    Part part;
};

// The game UI's children as its wake finds them.
const ChildRow kChildren[] = {
    {names::ProgressSlider, nullptr, Part::kGroupedSlider},
    {names::GoalIcon, nullptr, Part::kImage},
    {names::CoinCounter, nullptr, Part::kText},
    {names::HealthSlider, nullptr, Part::kSlider},
    {names::BossHealthGroup, nullptr, Part::kGroup},
    {names::BossHealthSlider, names::BossHealthGroup, Part::kSlider},
    {names::ItemHintRoot, nullptr, Part::kRect},
    {names::HudExtraRoot, nullptr, Part::kRect},
    {names::ItemButton, nullptr, Part::kButton},
    {names::ItemButtonImage, names::ItemButton, Part::kImage},
    {names::CountdownGroup, nullptr, Part::kGroup},
    {"CountdownText", names::CountdownGroup, Part::kText},
    {names::EnemyIntroGroup, nullptr, Part::kGroup},
    {names::MessagePanel, nullptr, Part::kGroupedButton},
    {names::MessageCloseGroup, names::MessagePanel, Part::kGroup},
    {names::MessageText, names::MessagePanel, Part::kText},
    {names::MessageTitleText, names::MessagePanel, Part::kText},
    {names::MessageIcon, names::MessagePanel, Part::kImage},
    {names::HintOverlayA, nullptr, Part::kGroup},
    {names::HintOverlayB, nullptr, Part::kGroup},
    {names::HintOverlayC, nullptr, Part::kGroup},
    {names::LowHealthOverlay, nullptr, Part::kWarning},
    {names::MenuRoot, nullptr, Part::kGroup},
    {names::PausePanel, nullptr, Part::kGroup},
    {names::PauseMainGroup, names::PausePanel, Part::kGroup},
    {names::SettingsGroup, names::PausePanel, Part::kGroup},
    {names::PauseLockedButton, names::PauseMainGroup, Part::kGroupedButton},
    {names::MusicVolume, names::SettingsGroup, Part::kSlider},
    {names::SoundVolume, names::SettingsGroup, Part::kSlider},
    {names::BackgroundMotion, names::SettingsGroup, Part::kToggle},
    {names::Quality, names::SettingsGroup, Part::kSlider},
    {names::TouchOffset, names::SettingsGroup, Part::kToggle},
    {names::TwoWayB, names::SettingsGroup, Part::kToggle},
    {names::TwoWayA, names::SettingsGroup, Part::kToggle},
    {names::WarningSounds, names::SettingsGroup, Part::kToggle},
    {names::CoinTextA, nullptr, Part::kText},
    {names::CoinTextB, nullptr, Part::kText},
    {names::InfoPopup, nullptr, Part::kGroup},
    {names::InfoPopupText, names::InfoPopup, Part::kText},
    {names::ProgressBarRoot, nullptr, Part::kRect},
    {"CompletionFill", names::ProgressBarRoot, Part::kImage},
    {"CompletionText", names::ProgressBarRoot, Part::kText},
    {names::CurrentStageIcon, nullptr, Part::kImage},
    {names::CurrentStageName, nullptr, Part::kText},
    {names::EquippedItemsRoot, nullptr, Part::kRect},
    {names::MenuNoticeButton, names::MenuRoot, Part::kButton},
    {names::MenuBack, names::MenuRoot, Part::kGroupedButton},
    {names::ShopPanel, names::MenuRoot, Part::kGroup},
    {names::ResultPanel, names::MenuRoot, Part::kGroup},
    {names::LevelPanel, names::MenuRoot, Part::kGroup},
    {names::StagePanel, names::MenuRoot, Part::kGroup},
    {names::StageButtonContainer, names::StagePanel, Part::kRect},
    {names::UpgradePopup, names::ShopPanel, Part::kRect},
    {names::ShopTabHolders[0], names::ShopPanel, Part::kRect},
    {names::ShopTab1, names::ShopTabHolders[0], Part::kButton},
    {names::ShopTabHolders[1], names::ShopPanel, Part::kRect},
    {names::ShopTab2, names::ShopTabHolders[1], Part::kButton},
    {names::ShopTabHolders[2], names::ShopPanel, Part::kRect},
    {names::ShopTab3, names::ShopTabHolders[2], Part::kButton},
};

// Copies managed text into a standard string so that tests can compare it by content. The
// conversion goes through a 256-byte buffer, terminator included, so this suits short labels and
// not long passages.
std::string UIText(const System::String* text)
{
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

// The game UI woken over its whole hierarchy, with the tween runner.
class GameUITest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, as the objects and scripts below are made on top of what
        // it sets up.
        GameSceneTest::SetUp();
        AddGameScript<TweenRunner>(*MakeGameObject("Runner", {}), "Framework", "TweenRunner");
        m_Levels = AddGameScript<game::LevelManager>(*MakeGameObject("Levels", {}), "Game", "LevelManager");
        m_Root = MakeRect("GameUI");
        // Null skips nothing, so the whole table is built. This has to come before the GameUI
        // script is added, or its wake would search an empty root.
        BuildChildren(nullptr);
        m_UI = AddGameScript<GameUI>(*m_Root, "Framework", "GameUI");
        // Runs one step after the wake, so each test starts with a UI that has already been
        // through it.
        Step();
    }
    void TearDown() override
    {
        // Statics outlive the fixture object. Left set, these two would still point at this test's
        // scripts after their objects are destroyed below.
        GameUI::Instance = nullptr;
        game::LevelManager::Instance = nullptr;
        // A test may leave time slowed or stopped, and the scale is global, so it returns to
        // normal speed here.
        DerozEngine::Time::set_timeScale(1.0f);
        DestroyRootHierarchies();
        GameSceneTest::TearDown();
    }

    // Every row's child, skipping the one named (to show a missing child).
    void BuildChildren(const char* const skipped)
    {
        // Holds the children made so far, in table order, for the parent lookup and for closing
        // the panels afterwards.
        std::vector<std::pair<std::string, Deroz::GameObject*>> made;
        for (const ChildRow& row : kChildren)
        {
            // Compares the characters, not the pointers, so a test can pass its own literal. Only
            // the named row is left out: skipping MessagePanel still makes MessageText, which then
            // hangs from the root.
            if (skipped != nullptr && std::string(row.name) == skipped)
                continue;
            Deroz::GameObject* parent = m_Root;
            // The root stands unless an earlier child bears the parent's name. MusicVolume, for
            // example, finds SettingsGroup, which was itself placed under PausePanel. The search
            // doesn't stop at a match, so with duplicate names the latest one made wins.
            for (const auto& [name, object] : made)
            {
                if (row.parent != nullptr && name == row.parent)
                    parent = object;
            }
            Deroz::GameObject* const child =
                row.part == Part::kWarning ? MakeWarning(row.name, parent) : MakeRect(row.name, parent);
            made.emplace_back(row.name, child);
            AddPart(*child, row.part);
        }
        // The menu's panels start closed; then the menu's own rows.
        for (const char* const panel : {names::ShopPanel, names::ResultPanel, names::LevelPanel, names::StagePanel})
        {
            // Closing waits until the whole table is built, so the table's children are added
            // while their panels are still active. A panel that was skipped simply matches
            // nothing.
            for (const auto& [name, object] : made)
            {
                if (name == panel)
                    object->Deactivate(0);
            }
        }
        for (const game::menu_layout::Row& row : game::menu_layout::Rows())
            AddMenuRow(row);
    }

    // The row's object under the object its path names (the game UI's
    // children by name, one level at a time).
    void AddMenuRow(const game::menu_layout::Row& row)
    {
        // Walks every part of the path but the last. For "A/B/C" the first slash is at 1, so A is
        // found under the root; start moves to 2 and the next slash is at 3, so B is found under
        // A; no slash remains, and C becomes the new object's name. A path without a slash goes
        // straight under the root.
        Transform* parent = &TransformOf(*m_Root);
        size_t start = 0;
        size_t slash = row.path.find('/');
        while (slash != std::string::npos)
        {
            const std::string name = row.path.substr(start, slash - start);
            Transform* found = nullptr;
            // Stops at the first child with a matching name and looks at direct children only,
            // inactive ones included.
            for (size_t index = 0; index < parent->GetChildrenCount() && found == nullptr; ++index)
            {
                if (name == parent->GetChild(index)->GetGameObject().GetName())
                    found = parent->GetChild(index);
            }
            // A failed assertion leaves only this function, so BuildChildren carries on with the
            // next row. It fires when a path runs through a skipped child or when a row comes
            // before its own parent.
            ASSERT_NE(found, nullptr) << row.path;
            parent = found;
            start = slash + 1;
            slash = row.path.find('/', start);
        }
        const std::string name = row.path.substr(start);
        Deroz::GameObject* const child = MakeRect(name.c_str(), &parent->GetGameObject());
        namespace layout = game::menu_layout;
        // The parts are bit flags, tested one by one, so a single row can carry several: one with
        // both kGroup and kButton gets a CanvasGroup and a button.
        if ((row.parts & layout::kGroup) != 0)
            FakeAddComponent(*child, ::UI::CanvasGroup::kClassID);
        if ((row.parts & layout::kImage) != 0)
            AddUIScript<DerozEngine::UI::Image>(*child, "Image");
        if ((row.parts & layout::kText) != 0)
            AddUIScript<DerozEngine::UI::Text>(*child, "Text");
        if ((row.parts & layout::kButton) != 0)
            AddUIScript<System::Object>(*child, "Button");
        // Comes last, so the components above are added before the object itself is switched off.
        if ((row.parts & layout::kInactive) != 0)
            child->Deactivate(0);
    }

    // The low-health overlay: its group and a silent source, woken after
    // the source is told not to play on awake.
    static Deroz::GameObject* MakeWarning(const char* name, Deroz::GameObject* parent)
    {
        Deroz::GameObject* const child = MakeGameObject(
            name, {::UI::RectTransform::kClassID, ::UI::CanvasGroup::kClassID, ::AudioSource::kClassID}, false);
        // Must be set before Activate, since a source that plays on awake would start as soon as
        // the object wakes.
        ComponentOf<::AudioSource>(*child).m_PlayOnAwake = false;
        TransformOf(*child).SetParent(&TransformOf(*parent), false);
        child->Activate();
        return child;
    }

    // Adds the components for one kind to an object that already has its place in the tree. The
    // rect kind needs nothing more than what MakeRect gave it.
    void AddPart(Deroz::GameObject& child, const Part part)
    {
        switch (part)
        {
        case Part::kRect:
            break;
        case Part::kGroup:
            FakeAddComponent(child, ::UI::CanvasGroup::kClassID);
            break;
        case Part::kSlider:
            AddUIScript<DerozEngine::UI::Slider>(child, "Slider");
            break;
        case Part::kImage:
            AddUIScript<DerozEngine::UI::Image>(child, "Image");
            break;
        case Part::kText:
            AddUIScript<DerozEngine::UI::Text>(child, "Text");
            break;
        case Part::kButton:
            AddUIScript<System::Object>(child, "Button");
            break;
        case Part::kToggle:
            AddUIScript<System::Object>(child, "Toggle");
            break;
        case Part::kGroupedButton:
            FakeAddComponent(child, ::UI::CanvasGroup::kClassID);
            AddUIScript<System::Object>(child, "Button");
            break;
        case Part::kGroupedSlider:
            FakeAddComponent(child, ::UI::CanvasGroup::kClassID);
            AddUIScript<DerozEngine::UI::Slider>(child, "Slider");
            break;
        case Part::kWarning:
        {
            // MakeWarning has already added the CanvasGroup and the AudioSource, so only the
            // script is missing here. Its source field is filled by hand with the wrapper of that
            // same AudioSource.
            game::SoundEffect* const sound = AddGameScript<game::SoundEffect>(child, "Game", "SoundEffect");
            sound->source = WrapperOf<DerozEngine::AudioSource>(&ComponentOf<::AudioSource>(child));
            break;
        }
        }
    }

    // Usable only after SetUp and once the UI has its low-health sound, as neither pointer is
    // checked.
    DerozEngine::AudioSource* WarningSource() { return m_UI->lowHealthSound->get_Source(); }
    // SetUp doesn't call this, so a test that needs the warning sounds has to. Each field gets a
    // clip from its own MakeToneClip call.
    void GiveWarningClips()
    {
        m_UI->lowHealthClip = WrapperOf<DerozEngine::AudioClip>(MakeToneClip());
        m_UI->criticalHealthClip = WrapperOf<DerozEngine::AudioClip>(MakeToneClip());
        m_UI->deathClip = WrapperOf<DerozEngine::AudioClip>(MakeToneClip());
    }

    // Must be set before BuildChildren runs: it is the fallback parent for table rows and the
    // starting point of every menu path.
    Deroz::GameObject* m_Root = nullptr;
    // Still null while the children are being built, because the script is added after them.
    GameUI* m_UI = nullptr;
    game::LevelManager* m_Levels = nullptr;
};
} // namespace
