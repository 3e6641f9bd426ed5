// The game UI's scripted run (DEROZ_GAME_UI_RUN="<game-scene frame> <command>;
// ..."): "ui" gives the game UI what the built scene does not have yet (a
// canvas with a raycaster over the pause panel, the message box and hint
// overlay C, laid out in bands across the screen; a pause button, the pause
// group's resume and settings buttons, the settings group's back button,
// the music slider's handle area, the message box's button, hint C's close
// button) and binds them as the scene's events would; "message" opens a
// message, "hint" shows hint 1. Taps from the events file then press them.
// Every game-scene frame logs `uirun frame <n> time <scale> paused <0|1>
// settings <0|1> slider <value> message <0|1> text <typed> hint <0|1>`.

#include "Tests/Game/Run/UIRunScripts.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameUI.h"
#include "Game/Shared/SoundEffect.h"
#include "Managed/Engine/AudioSource.h"
#include "Managed/Engine/Canvas.h"
#include "Managed/Engine/CanvasGroup.h"
#include "Managed/Engine/CanvasRenderer.h"
#include "Managed/Engine/GameObject.h"
#include "Managed/Engine/GenericLookups.h"
#include "Managed/Engine/Input.h"
#include "Managed/Engine/RectTransform.h"
#include "Managed/Engine/Time.h"
#include "Managed/Engine/Touch.h"
#include "Managed/Engine/Transform.h"
#include "Managed/UI/Button.h"
#include "Managed/UI/EventSystem.h"
#include "Managed/UI/GraphicRaycaster.h"
#include "Managed/UI/Image.h"
#include "Managed/UI/Slider.h"
#include "Managed/UI/Text.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tests/Game/Run/GameRunScripts.h"

namespace DerozGameRun
{
namespace
{
using DerozEngine::GameObject;
using DerozEngine::Object;
using DerozEngine::RectTransform;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using game::framework::GameUI;

// The bands' centres in pixels from the bottom of the 1334-pixel screen (the
// events file's points from the top: (1334 - y) / 2).
constexpr float kPauseBandY = 1200.0f;   // 67 points
constexpr float kMessageBandY = 900.0f;  // 217
constexpr float kMiddleBandY = 667.0f;   // 333: the slider, hint C's button
constexpr float kSettingsBandY = 400.0f; // 467
constexpr float kBottomBandY = 150.0f;   // 592: resume, back
constexpr float kBandHeight = 120.0f;
constexpr float kSliderWidth = 600.0f;

struct UICommand
{
    int32_t frame;
    std::string name;
};

const std::vector<UICommand>& Commands()
{
    static const std::vector<UICommand>* const commands = []
    {
        auto* const list = new std::vector<UICommand>();
        const char* const text = std::getenv("DEROZ_GAME_UI_RUN");
        std::istringstream entries(text != nullptr ? text : "");
        for (std::string entry; std::getline(entries, entry, ';');)
        {
            UICommand command{0, ""};
            std::istringstream fields(entry);
            if (fields >> command.frame >> command.name)
                list->push_back(command);
        }
        return list;
    }();
    return *commands;
}

System::String* Text(const char* text)
{
    return System::String::NewUtf8(text);
}

std::string Utf8(System::String* text)
{
    if (text == nullptr)
        return "";
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

RectTransform* RectOf(GameObject* const object)
{
    RectTransform* const rect = object->GetComponent<RectTransform>();
    return Object::op_Implicit(rect) ? rect : object->AddComponent<RectTransform>();
}

// A band of the screen: the object's rect at the height, across the width.
void PlaceInBand(GameObject* const object, const float centreY, const float width)
{
    RectTransform* const rect = RectOf(object);
    rect->set_sizeDelta(Vector2(width, kBandHeight));
    rect->set_position(Vector3(375.0f, centreY, 0.0f));
}

// An image the raycaster finds, on the object unless it has one.
void MakeTappable(GameObject* const object)
{
    if (!Object::op_Implicit(object->GetComponent<DerozEngine::CanvasRenderer>()))
        object->AddComponent<DerozEngine::CanvasRenderer>();
    if (!Object::op_Implicit(object->GetComponent<DerozEngine::UI::Image>()))
        object->AddComponent<DerozEngine::UI::Image>();
}

DerozEngine::UI::Button* AddButton(DerozEngine::Transform* const parent, const char* const name, const float centreY,
                                   DerozEngine::Events::EventAction<>* const action)
{
    GameObject* const object = GameObject::New(Text(name));
    RectTransform* const rect = object->AddComponent<RectTransform>();
    rect->SetParent(parent, false);
    MakeTappable(object);
    PlaceInBand(object, centreY, 750.0f);
    DerozEngine::UI::Button* const button = object->AddComponent<DerozEngine::UI::Button>();
    if (action != nullptr)
        button->get_onClick()->AddListener(action);
    return button;
}

UIRunDriver* s_Driver = nullptr;
float s_ForwardedSlider = -1.0f;

void InstallUI(GameUI* const ui)
{
    using namespace DerozEngine;
    GameObject* const host = GameObject::New(Text("UIRunCanvas"));
    host->AddComponent<RectTransform>();
    Canvas* const canvas = host->AddComponent<Canvas>();
    canvas->set_overrideSorting(true);
    canvas->set_sortingOrder(900);
    host->AddComponent<UI::GraphicRaycaster>();
    s_Driver = host->AddComponent<UIRunDriver>();
    s_Driver->ui = ui;
    Transform* const root = host->get_transform();

    AddButton(root, "PauseButton", kPauseBandY, game::MethodEventAction(ui, "Pause"));

    for (CanvasGroup* const group : {ui->pausePanel, ui->messagePanel, ui->hintOverlayC})
        group->get_transform()->SetParent(root, false);
    Transform* const main = ui->pauseMainGroup->get_transform();
    AddButton(main, "ResumeButton", kBottomBandY, game::MethodEventAction(ui, "Resume"));
    AddButton(main, "SettingsButton", kSettingsBandY, game::MethodEventAction(ui, "ShowSettingsGroup"));
    AddButton(ui->settingsGroup->get_transform(), "BackButton", kBottomBandY,
              game::MethodEventAction(ui, "ShowPauseMainGroup"));

    // The music slider drags along its handle area, a band of the screen.
    UI::Slider* const slider = ui->musicVolumeSlider;
    GameObject* const sliderObject = slider->get_gameObject();
    MakeTappable(sliderObject);
    PlaceInBand(sliderObject, kMiddleBandY, kSliderWidth);
    GameObject* const area = GameObject::New(Text("HandleArea"));
    area->AddComponent<RectTransform>()->SetParent(sliderObject->get_transform(), false);
    PlaceInBand(area, kMiddleBandY, kSliderWidth);
    GameObject* const handle = GameObject::New(Text("Handle"));
    RectTransform* const handleRect = handle->AddComponent<RectTransform>();
    handleRect->SetParent(area->get_transform(), false);
    handleRect->set_sizeDelta(Vector2(20.0f, kBandHeight));
    slider->set_handleRect(handleRect);

    // The message box's own button covers its band; hint C's close button
    // the middle one.
    GameObject* const panel = ui->messagePanel->get_gameObject();
    MakeTappable(panel);
    PlaceInBand(panel, kMessageBandY, 750.0f);
    if (!Object::op_Implicit(panel->GetComponent<UI::Button>()))
        panel->AddComponent<UI::Button>();
    AddButton(ui->hintOverlayC->get_transform(), "HintCloseButton", kMiddleBandY,
              game::MethodEventAction(s_Driver, "HideHint"));
    // The pause stops the low-health warning's sound and locks one of its
    // group's buttons in the tutorial: both are missing from the built scene.
    GameObject* const warning = ui->lowHealthOverlay->get_gameObject();
    if (!Object::op_Implicit(warning->GetComponent<game::SoundEffect>()))
    {
        AudioSource* const source = warning->AddComponent<AudioSource>();
        warning->AddComponent<game::SoundEffect>()->source = source;
    }
    if (!Object::op_Implicit(main->Find(Text(game::literals::ui::PauseLockedButton))))
    {
        UI::Button* const locked = AddButton(main, game::literals::ui::PauseLockedButton, -1000.0f, nullptr);
        locked->get_gameObject()->AddComponent<CanvasGroup>();
    }
    WriteProbeLine("  uirun ui up");
}

void Run(const UICommand& command, GameUI* const ui)
{
    if (command.name == "ui")
        InstallUI(ui);
    else if (command.name == "message")
        ui->ShowMessage(Text("Run"), Text("Hello there"), nullptr, nullptr, 0.0f);
    else if (command.name == "hint")
        ui->ShowHintOverlay(Text(game::literals::HintNameB), false, nullptr);
    else
    {
        WriteProbeLine(("  uirun " + command.name + " not run").c_str());
        return;
    }
    WriteProbeLine(("  uirun ran " + command.name).c_str());
}

bool Shown(DerozEngine::CanvasGroup* const group)
{
    return Object::op_Implicit(group) && group->get_gameObject()->get_activeInHierarchy();
}
} // namespace

void UIRunDriver::HideHint()
{
    NullCheck(ui)->ShowHintOverlay(Text(game::literals::HintNameB), true, nullptr);
}

void DriveUIRun(const int32_t sceneFrame)
{
    if (Commands().empty())
        return;
    GameUI* const ui = GameUI::Instance;
    if (!Object::op_Implicit(ui))
        return;
    try
    {
        for (const UICommand& command : Commands())
        {
            if (command.frame == sceneFrame)
                Run(command, ui);
        }
        // The slider's changes reach the game UI as the scene's
        // value-changed binding would pass them.
        DerozEngine::UI::Slider* const slider = ui->musicVolumeSlider;
        if (s_Driver != nullptr && Object::op_Implicit(slider) && slider->get_value() != s_ForwardedSlider)
        {
            s_ForwardedSlider = slider->get_value();
            ui->OnMusicVolumeSlider();
        }
        // Where each new touch lands on the UI.
        for (int32_t index = 0; index < DerozEngine::Input::get_touchCount(); ++index)
        {
            const DerozEngine::Touch touch = DerozEngine::Input::GetTouch(index);
            if (static_cast<int32_t>(touch.phase()) != 0)
                continue;
            DerozEngine::EventSystems::EventSystem* const events =
                DerozEngine::EventSystems::EventSystem::get_current();
            char hit[160];
            std::snprintf(hit, sizeof(hit), "  uirun touch at (%.0f, %.0f) over UI %d", touch.position().x,
                          touch.position().y,
                          Object::op_Implicit(events) && events->IsPointerOverGameObject(touch.fingerId()) ? 1 : 0);
            WriteProbeLine(hit);
        }
        char line[256];
        std::snprintf(line, sizeof(line),
                      "  uirun frame %d time %.2f paused %d settings %d slider %.3f message %d "
                      "text '%s' hint %d",
                      sceneFrame, DerozEngine::Time::get_timeScale(), ui->get_IsPaused() ? 1 : 0,
                      Shown(ui->settingsGroup) ? 1 : 0, Object::op_Implicit(slider) ? slider->get_value() : -1.0f,
                      Shown(ui->messagePanel) ? 1 : 0, Utf8(ui->messageText->get_text()).c_str(),
                      Shown(ui->hintOverlayC) ? 1 : 0);
        WriteProbeLine(line);
    }
    catch (const AotExceptionWrapper&)
    {
        WriteProbeLine("  uirun failed");
    }
}

void RegisterUIRunClasses(ManagedImage* const image)
{
    RegisterManagedClass<UIRunDriver>(image, "", "UIRunDriver")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(UIRunDriver, ui), kFieldAttributePrivate)
        .Method<&UIRunDriver::HideHint>("HideHint");
}
} // namespace DerozGameRun
