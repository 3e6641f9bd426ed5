#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
template <class... T>
class Action;
} // namespace System

namespace DerozEngine
{
class Animator;
class CanvasGroup;
class GameObject;
namespace UI
{
class Button;
class Selectable;
} // namespace UI
} // namespace DerozEngine

namespace game
{
class InventoryItem;
class StageState;
namespace gameplay
{
class LevelState;
class ShopEntry;
} // namespace gameplay

namespace framework
{
class GameUI;

// The menu's steps run when a fade or a delay ends, each reading the
// values it was made with.
class MenuStep final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // The menu root shown: the callback, then the scene's menu state.
    void MenuShown();
    // The menu root hidden: the callback, then its object deactivated.
    void MenuHidden();
    void DeactivateObject();
    void ActivateObject();
    void SidePanelSettled();
    // The toggled group's object active exactly when its alpha was at most 0.5.
    void SettleToggle();
    // The notice's blink: out, then in again.
    void NoticeBlinkOut();
    void NoticeBlinkIn();
    void NoticeHide();
    void Speak();
    void Nothing() {}

    // One empty callback for the program's life.
    static System::Action<>* Empty();

    GameUI* ui;
    DerozEngine::CanvasGroup* group;
    DerozEngine::GameObject* object;
    System::Action<>* action;
    float alpha;

    inline static System::Action<>* s_Empty = nullptr;
};

// A stage slot's, a level button's or a hint's listener.
class StageRecord final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void StageButton();
    void LevelButton();
    void LockedLevel();
    void FireTrigger();
    // The stage panel's hint closed: its main button enabled again.
    void StageHintClosed();
    // The level hint's callback stored, its object shown.
    void StoreLevelHint();

    GameUI* ui;
    StageState* stage;
    gameplay::LevelState* level;
    DerozEngine::Animator* animator;
    System::String* trigger;
    DerozEngine::UI::Button* button;
    DerozEngine::GameObject* object;
    System::Action<>* action;
};

// A shop tile's, tab's, button's or upgrade slot's listener.
class ShopRecord final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void SelectedTile();
    void OtherTile();
    void KindTab();
    // Owned when shown: equip; affordable: buy; else the refusal sound.
    void BuyOrEquip();
    void UpgradeSlot();
    // The slot's not-bought mark follows the bought list.
    void AfterUpgrade();
    void BuyUpgrade();

    GameUI* ui;
    InventoryItem* item;
    gameplay::ShopEntry* offer;
    DerozEngine::GameObject* mark;
    bool owned;
    int32_t kind;
    System::Action<>* onBought;
};

// The result panel's set-up: the stars, the continue button and the steps
// after it.
class ResultRecord final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void StarTwo();
    void StarThree();
    void Continue();
    void LevelFinishedClosed();
    void TutorialWinClosed();
    void TutorialLossClosed();

    int32_t stars;
    DerozEngine::CanvasGroup* star2;
    DerozEngine::CanvasGroup* star3;
    bool won;
    DerozEngine::UI::Button* continueButton;
    StageState* played;
    GameUI* ui;
};

// A suggested item: the shop opened on it.
class SuggestionRecord final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void OpenShop();

    InventoryItem* item;
    ResultRecord* result;
};

// A control made interactable again after a delay.
class InteractableStep final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    DerozEngine::UI::Selectable* target;
};

// The shop introduction and the level-finished sequence, step by step.
class GuidedStep final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void ShopIntroClosed();
    void ShopPromptTapped();
    void ShopStepOneClosed();
    void ShopStepTwoClosed();
    void ShopStepThreeDue();
    void ShopStepThreeClosed();
    void LevelFinishedClosed();
    void HintPopupClosed();
    void LevelPicked();
    void NextLevelClosed();

    GameUI* ui;
};
} // namespace framework
} // namespace game
