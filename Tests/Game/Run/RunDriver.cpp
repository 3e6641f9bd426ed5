/*
 * Plays a script of commands, taken from an environment variable, against the running game scene
 * and logs the outcome for the tests to read. DriveGameScene runs the commands due in the given
 * frame through Run, in script order, and then takes a step of the save loop; LogDriverState
 * writes a line with the game's state, unless the script is empty. The game's objects are looked
 * up through their static instances at each call, since they may not exist yet or be destroyed by
 * then. The level button works the other way round: the game calls DriverButton by its method's
 * name, so the class has to be registered under that name.
 */
#include "Tests/Game/Run/RunDriver.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/PercentValue.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Application.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Platform/Screen.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/Image.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Tests/Game/Run/GameRunScripts.h"

namespace DerozGameRun
{
namespace
{
using game::GameSceneController;
using game::LevelManager;
using game::framework::GameStateManager;
using game::framework::GameUI;

// One entry of the script: "20 tile 0 1" becomes frame 20, name "tile" and argument "0 1". Each
// command reads its argument itself, as a number, a path or a pair.
struct Command
{
    int32_t frame = 0;
    std::string name;
    std::string argument;
};

// The script is parsed at the first call and kept, so a later change of the variable has no
// effect. The order of the entries is kept too, which decides the order of commands due in the
// same frame.
const std::vector<Command>& Commands()
{
    static const std::vector<Command> commands = []
    {
        std::vector<Command> parsed;
        const char* const text = std::getenv("DEROZ_GAME_DRIVER");
        // A string can't be built from a null pointer, so an unset variable is read as an empty
        // script.
        std::istringstream entries(text != nullptr ? text : "");
        for (std::string entry; std::getline(entries, entry, ';');)
        {
            std::istringstream words(entry);
            Command command;
            // An entry needs at least a number and a word. This also drops the blank piece that a
            // doubled semicolon leaves.
            if (!(words >> command.frame >> command.name))
                continue;
            // The rest of the entry is taken whole, so an argument may contain spaces; for a
            // command without one it stays empty.
            std::getline(words >> std::ws, command.argument);
            parsed.push_back(command);
        }
        return parsed;
    }();
    return commands;
}

bool Drives()
{
    // A script with nothing but a watch command counts as well, which is the way to get the state
    // lines without touching the game.
    return !Commands().empty();
}

void Log(const std::string& line)
{
    // The tests find their lines by this prefix, the two spaces included.
    WriteProbeLine(("  driver " + line).c_str());
}

template <class T>
bool Alive(T* object)
{
    // The engine's own conversion to bool also gives false for an object that was destroyed while
    // its pointer is still set, which a comparison with nullptr would miss. Plain data such as an
    // inventory item is compared with nullptr instead.
    return DerozEngine::Object::op_Implicit(object);
}

GameStateManager* GameState()
{
    game::ManagerBehaviour* const managers = game::ManagerBehaviour::Instance;
    return Alive(managers) ? managers->get_GameState() : nullptr;
}

System::String* Text(const std::string& text)
{
    return System::String::NewUtf8(text.c_str());
}

int32_t LevelIndex(LevelManager* const levels)
{
    // -1 stands for no level manager or no list, and also for a current level that is not in the
    // list, since IndexOf answers the same.
    if (!Alive(levels) || levels->get_Levels() == nullptr)
        return -1;
    return levels->get_Levels()->IndexOf(levels->get_CurrentLevel());
}

int32_t StageIndex(LevelManager* const levels)
{
    // The stages are reached through the current level, so it is checked before the stage.
    if (!Alive(levels) || levels->get_CurrentLevel() == nullptr || levels->get_CurrentStage() == nullptr)
        return -1;
    return levels->get_CurrentLevel()->get_Stages()->IndexOf(levels->get_CurrentStage());
}

// The current level's first stage not completed becomes current (as the
// menu's stage selection makes it), the waves are held (the driver stands in
// for them) and the scene enters its play state.
void Play()
{
    LevelManager* const levels = LevelManager::Instance;
    GameSceneController* const controller = GameSceneController::Instance;
    if (!Alive(levels) || !Alive(controller) || levels->get_CurrentLevel() == nullptr)
    {
        // Names the first thing found missing, tested in the same order as in the condition above.
        Log(std::string("play failed: ") + (!Alive(levels)       ? "no level manager"
                                            : !Alive(controller) ? "no scene controller"
                                                                 : "no current level"));
        return;
    }
    // The stage is chosen and the clock held before the state changes, so that the play state
    // begins with both in place.
    levels->set_CurrentStage(levels->FirstIncompleteStage());
    levels->ClockHeld = true;
    game::RequireAlive(GameUI::Instance)->StartRun();
    controller->SetState(GameSceneController::kPlayingState);
    Log("play stage " + std::to_string(StageIndex(levels)));
}

// The button at the path under the game UI pressed as a tap does: refused
// while it is inactive or not interactable.
void Press(const std::string& path)
{
    GameUI* const ui = GameUI::Instance;
    // Each lookup depends on the one before, so a missing UI, path or button all end in the same
    // "missing" line.
    DerozEngine::Transform* const found = Alive(ui) ? ui->get_transform()->Find(Text(path)) : nullptr;
    DerozEngine::UI::Button* const button = Alive(found) ? found->GetComponent<DerozEngine::UI::Button>() : nullptr;
    if (!Alive(button))
    {
        Log("press " + path + " missing");
        return;
    }
    // Invoking the click event directly skips the checks a real tap goes through, so they are made
    // here.
    if (!button->IsActive() || !button->IsInteractable())
    {
        Log("press " + path + " refused");
        return;
    }
    // What the button's own press does once it passed the same checks.
    button->get_onClick()->Invoke();
    Log("press " + path + " ok");
}

// The shop's selected item: `tile item <id> price <p> upgrade <type>
// <price>` (its first offer; 0 0 without one).
void LogSelectedItem()
{
    GameUI* const ui = GameUI::Instance;
    game::InventoryItem* const item = Alive(ui) ? ui->selectedShopItem : nullptr;
    // Nothing is logged without a selection, so a test that waits for this line fails when the tap
    // selected nothing.
    if (item == nullptr || item->get_Data() == nullptr)
        return;
    game::ItemData* const data = item->get_Data();
    System::ArrayOf<game::gameplay::ShopEntry*>* const offers = data->get_Upgrades();
    // The length is checked before the first element is read, as an item may have no upgrades.
    game::gameplay::ShopEntry* const offer = offers != nullptr && offers->Length() > 0 ? (*offers)[0] : nullptr;
    char line[160];
    std::snprintf(line, sizeof(line), "tile item %d price %d upgrade %d %d", data->get_ItemId(), data->get_Price(),
                  offer != nullptr ? offer->get_UpgradeType() : 0, offer != nullptr ? offer->get_Price() : 0);
    Log(line);
}

// The shop grid's tile of the kind showing the item of the id pressed:
// the shown tiles are tapped in order until the shop selects that item.
void PressTile(const std::string& argument)
{
    // Numbers that can't be read stay 0. The argument "0 2" looks for item 2 in ShopGrid0.
    int32_t kind = 0;
    int32_t id = 0;
    std::sscanf(argument.c_str(), "%d %d", &kind, &id);
    const std::string grid = "MenuRoot/ShopPanel/ShopGrid" + std::to_string(kind);
    GameUI* const ui = GameUI::Instance;
    DerozEngine::Transform* const root = Alive(ui) ? ui->get_transform()->Find(Text(grid)) : nullptr;
    for (int32_t child = 0; Alive(root) && child < root->get_childCount(); ++child)
    {
        DerozEngine::Transform* const tile = root->GetChild(child);
        // The click event fires on hidden tiles too, so they have to be left out here.
        if (!tile->get_gameObject()->get_activeSelf())
            continue;
        DerozEngine::UI::Button* const button = tile->GetComponent<DerozEngine::UI::Button>();
        if (!Alive(button))
            continue;
        // The tiles are not asked which item they show: each is pressed and the shop's selection
        // is read afterwards. The tiles before the right one are therefore selected for a moment
        // as well, and after a search without a match the last one pressed stays selected.
        button->get_onClick()->Invoke();
        game::InventoryItem* const item = ui->selectedShopItem;
        if (item != nullptr && item->get_Data() != nullptr && item->get_Data()->get_ItemId() == id)
        {
            LogSelectedItem();
            return;
        }
    }
    Log("tile " + argument + " missing");
}

// A full-screen button above every other canvas: a tap anywhere selects the
// second level. Its canvas is nested in the game UI's screen overlay (a
// canvas added at run time draws in the world) and sorts above it.
void AddLevelButton()
{
    using namespace DerozEngine;
    GameObject* const host = GameObject::New(Text("DriverButtonCanvas"));
    RectTransform* const hostRect = host->AddComponent<RectTransform>();
    if (Alive(GameUI::Instance))
        hostRect->SetParent(GameUI::Instance->get_transform(), false);
    Canvas* const canvas = host->AddComponent<Canvas>();
    // A nested canvas follows its parent's order unless it overrides the sorting, so the order set
    // next would have no effect without this.
    canvas->set_overrideSorting(true);
    canvas->set_sortingOrder(1000);
    // A nested canvas needs a raycaster of its own to receive touches.
    host->AddComponent<UI::GraphicRaycaster>();
    GameObject* const object = GameObject::New(Text("DriverButton"));
    RectTransform* const rect = object->AddComponent<RectTransform>();
    rect->SetParent(host->get_transform(), false);
    object->AddComponent<CanvasRenderer>();
    // The image is the graphic that a touch hits; a button alone has no area.
    object->AddComponent<UI::Image>();
    UI::Button* const button = object->AddComponent<UI::Button>();
    DriverButton* const target = object->AddComponent<DriverButton>();
    // The method is bound by its name, which must stay the same as in RegisterRunDriverClasses.
    button->get_onClick()->AddListener(game::MethodEventAction(target, "SelectSecondLevel"));
    const float width = static_cast<float>(Screen::get_width());
    const float height = static_cast<float>(Screen::get_height());
    // The size is in canvas units, while the screen is measured in pixels. The factor of four
    // keeps the screen covered even where the canvas is scaled down to a quarter: 400 by 800
    // pixels give a button of 1600 by 3200 units.
    rect->set_sizeDelta(Vector2(4.0f * width, 4.0f * height));
    rect->set_position(Vector3(0.5f * width, 0.5f * height, 0.0f));
    Log("level button up");
}

// Set by the saveloop command and not cleared again, so the loop goes on until the game ends.
bool s_SaveLoop = false;
constexpr int32_t kSavesPerFrame = 20;

void SaveLoopStep()
{
    GameStateManager* const state = GameState();
    if (!s_SaveLoop || !Alive(state))
        return;
    for (int32_t save = 0; save < kSavesPerFrame; ++save)
    {
        // The balance changes before each save, so successive records differ: from 500 coins, one
        // frame leaves 520.
        state->SetCoins(state->get_Coins() + 1);
        state->SaveProgress();
    }
}

// The conditions join the command's name with the objects it needs. When such an object is
// missing, the command falls through to the last branch and is logged as not run, just like an
// unknown name.
void Run(const Command& command)
{
    GameSceneController* const controller = GameSceneController::Instance;
    GameStateManager* const state = GameState();
    game::framework::PlayerCharacter* const character =
        Alive(game::ManagerBehaviour::Instance) ? game::ManagerBehaviour::Instance->get_PlayerCharacter() : nullptr;
    // Gives 0 for an empty argument or one that is no number, so "book" alone does the same as
    // "book 0".
    const int32_t value = std::atoi(command.argument.c_str());
    if (command.name == "start")
    {
        // The scene controller's start, until the built scene runs it itself:
        // only while no start has set a state.
        if (!Alive(controller) || controller->get_State() != 0)
        {
            Log("start skipped");
            return;
        }
        if (game::ManagerBehaviour::Instance == nullptr)
            Log("start: no managers' instance");
        controller->Start();
    }
    else if (command.name == "play")
        Play();
    else if (command.name == "vulnerable" && Alive(character))
        character->DamageImmune = false;
    else if (command.name == "damage" && Alive(character))
    {
        // This only explains the log: the hit is passed on in either case, and the player's own
        // rules decide what it does.
        if (character->DamageImmune || character->Invulnerable)
            Log("damage refused: the player takes no damage now");
        character->TakeDamage(value);
    }
    else if (command.name == "heal" && Alive(character))
        character->HealOverTime(value);
    else if (command.name == "health" && Alive(state) && state->Health != nullptr)
        state->Health->set_Value(static_cast<float>(value));
    else if (command.name == "win" && Alive(controller))
        controller->FinishRun(true);
    else if (command.name == "lose" && Alive(controller))
        controller->FinishRun(false);
    else if (command.name == "book" && Alive(controller))
        controller->CompleteRun(value != 0);
    else if (command.name == "panel" && Alive(GameUI::Instance))
        GameUI::Instance->ReturnToPanel(value);
    else if (command.name == "save" && Alive(state))
        state->SaveProgress();
    else if (command.name == "press")
        Press(command.argument);
    else if (command.name == "tile")
        PressTile(command.argument);
    else if (command.name == "button")
        AddLevelButton();
    else if (command.name == "saveloop")
        s_SaveLoop = true;
    else if (command.name == "watch")
    {
        // Nothing to run: the driver only logs its state lines.
    }
    else
    {
        Log(command.name + " " + command.argument + " not run");
        return;
    }
    // Says that the command was carried out, not that it succeeded: a press that found no button
    // logs "missing" first and then this line. The start that was skipped returns before it.
    Log("ran " + command.name + (command.argument.empty() ? "" : " " + command.argument));
}

// The result's stars faded in that draw a picture: a group at full alpha
// whose image is enabled, has a sprite and is not clear.
int32_t ShownStars(GameUI* const ui)
{
    // The stars are the children of this element, so a missing UI or path gives 0.
    DerozEngine::Transform* const stars =
        Alive(ui) ? ui->get_transform()->Find(Text("MenuRoot/ResultPanel/ResultStars")) : nullptr;
    int32_t shown = 0;
    for (int32_t index = 0; Alive(stars) && index < stars->get_childCount(); ++index)
    {
        DerozEngine::Transform* const star = stars->GetChild(index);
        DerozEngine::CanvasGroup* const group = star->GetComponent<DerozEngine::CanvasGroup>();
        DerozEngine::UI::Image* const image = star->GetComponent<DerozEngine::UI::Image>();
        // An image under a hidden parent is not active and enabled, so the count drops to 0 as
        // soon as the result panel closes.
        const bool drawn = Alive(image) && image->get_isActiveAndEnabled() && image->get_sprite() != nullptr &&
                           image->get_color().a > 0.0f;
        // The fade's end is compared with a small margin, as a float need not land exactly on 1.
        shown += Alive(group) && group->get_alpha() > 0.99f && drawn ? 1 : 0;
    }
    return shown;
}

// The level the game's save file holds (the documents folder's): -1
// without a file, -2 when the file names none.
int32_t SavedLevel()
{
    char folder[1024];
    ManagedStringToUtf8(DerozEngine::Application::get_persistentDataPath(), folder, sizeof(folder));
    // The file is read from the disk at each call, so the state line tells what a new start would
    // find and not what the game holds in memory.
    std::ifstream file(std::string(folder) + game::literals::SaveFileName, std::ios::binary);
    if (!file)
        return -1;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The key is looked for in the raw bytes, without decoding the record: for "currentLevel":1,
    // the number after the colon is read up to the comma, giving 1.
    const std::string key = std::string("\"") + game::literals::RecordCurrentLevel + "\":";
    const size_t at = bytes.find(key);
    return at == std::string::npos ? -2 : std::atoi(bytes.c_str() + at + key.size());
}

bool ActiveSelf(DerozEngine::Component* const component)
{
    // This is the object's own switch and ignores its parents, so a panel can count as active
    // while the menu around it is hidden.
    return Alive(component) && component->get_gameObject()->get_activeSelf();
}

// The ids of the equipped items of kinds 0 to 3 (0 for none) and each owned
// item as <id>:<first upgrade id>.
std::string Inventory(GameStateManager* const state)
{
    // An example of the text is "2 0 0 0 owned 2:4": item 2 worn as kind 0, nothing worn of the
    // other kinds, and item 2 owned with upgrade 4 in its first slot.
    if (!Alive(state) || state->EquippedItems == nullptr || state->OwnedItems == nullptr)
        return "none";
    std::string text;
    for (int32_t kind = 0; kind < 4; ++kind)
    {
        game::InventoryItem* item = nullptr;
        // The dictionary takes its key as an object, so the number is boxed. A kind without an
        // entry leaves the item null and is written as 0.
        state->EquippedItems->TryGetValue(ManagedValueBox(ManagedClassOf<int32_t>(), &kind), item);
        text += std::to_string(item != nullptr ? item->get_Data()->get_ItemId() : 0) + " ";
    }
    text += "owned";
    for (int32_t kind = 0; kind < 4; ++kind)
    {
        System::Collections::Generic::List<game::InventoryItem*>* items = nullptr;
        state->OwnedItems->TryGetValue(ManagedValueBox(ManagedClassOf<int32_t>(), &kind), items);
        for (int32_t index = 0; items != nullptr && index < items->get_Count(); ++index)
        {
            game::InventoryItem* const item = items->get_Item(index);
            System::Array* const upgrades = item->GetUpgradeIds();
            const int32_t first =
                *static_cast<int32_t*>(ManagedValueUnbox(System::ArrayOf<System::Object*>::From(upgrades)->Data()[0]));
            text += " " + std::to_string(item->get_Data()->get_ItemId()) + ":" + std::to_string(first);
        }
    }
    return text;
}
} // namespace

void DriverButton::SelectSecondLevel()
{
    LevelManager* const levels = game::RequireAlive(LevelManager::Instance);
    // The list counts from 0, so item 1 is the second level and the game needs at least two.
    levels->SetCurrentLevel(NullCheck(levels->get_Levels())->get_Item(1));
    // Logged after the change has returned, so the line also shows that the change raised nothing.
    Log("level button tapped");
}

void DriveGameScene(const int32_t sceneFrame)
{
    for (const Command& command : Commands())
    {
        // The frame has to match exactly: a command for a frame that the caller skips is not made
        // up for later.
        if (command.frame != sceneFrame)
            continue;
        // Each command has its own catch, so one that throws does not keep the others of the same
        // frame from running.
        try
        {
            Run(command);
        }
        catch (const AotExceptionWrapper& error)
        {
            System::Exception* const exception = error.GetException();
            // Stays "?" when the exception gives no text, so that the line is still complete.
            char text[1024] = "?";
            if (exception != nullptr && exception->ToString() != nullptr)
                ManagedStringToUtf8(exception->ToString(), text, sizeof(text));
            Log(command.name + " raised " + text);
        }
    }
    // After the commands, so a saveloop command takes its first step in the same frame.
    SaveLoopStep();
}

void LogDriverState()
{
    if (!Drives())
        return;
    GameSceneController* const controller = GameSceneController::Instance;
    GameStateManager* const state = GameState();
    GameUI* const ui = GameUI::Instance;
    LevelManager* const levels = LevelManager::Instance;
    char line[512];
    // The tests look for each word with a space on both sides and read the number after it, so the
    // names and the spacing are a format shared with them. -1 marks a value whose object is
    // missing.
    std::snprintf(line, sizeof(line),
                  "state %d health %.1f coins %d collected %d level %d stage %d result %d stars %d menu %d shop %d",
                  Alive(controller) ? controller->get_State() : -1,
                  Alive(state) && state->Health != nullptr ? state->Health->get_Value() : -1.0f,
                  Alive(state) ? state->get_Coins() : -1, Alive(state) ? state->get_CoinsCollected() : -1,
                  LevelIndex(levels), StageIndex(levels), Alive(ui) && ActiveSelf(ui->resultPanel) ? 1 : 0,
                  ShownStars(ui), Alive(ui) && ActiveSelf(ui->menuRoot) ? 1 : 0,
                  Alive(ui) && ActiveSelf(ui->shopPanel) ? 1 : 0);
    // The inventory grows with the number of owned items, so it is joined as a string and kept out
    // of the fixed buffer. The word stages right after it also marks its end for the shop test.
    Log(std::string(line) + " saved-level " + std::to_string(SavedLevel()) + " equipped " + Inventory(state) +
        " stages " + (Alive(ui) && ActiveSelf(ui->stagePanel) ? "1" : "0") + " levels " +
        (Alive(ui) && ActiveSelf(ui->levelPanel) ? "1" : "0") + " side " +
        (Alive(ui) && ui->sidePanelOpen ? "1" : "0"));
}

void RegisterRunDriverClasses(ManagedImage* const image)
{
    // The parent makes the class a component that can be added to an object, and the method's name
    // is the one the button's listener asks for.
    RegisterManagedClass<DriverButton>(image, "", "DriverButton")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&DriverButton::SelectSecondLevel>("SelectSecondLevel");
}
} // namespace DerozGameRun
