// The game UI's scripted run (DEROZ_GAME_UI_RUN="<game-scene frame> <command>;
// ..."): "ui" gives the game UI what the built scene does not have yet (a
// canvas with a raycaster holding the music slider, the message box and hint
// overlay C, laid out in bands across the screen; pause, resume, settings and
// back buttons; the slider's handle area, the message box's button, hint C's
// close button unless the scene's tip button is there) and binds them as the
// scene's events would; "message" opens a
// message, "hint" shows hint 1. Taps from the events file press them (the
// pause button's tap does not pause yet: open point of the scripted run).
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

// The bands, as fractions of the screen's height from the bottom; the events
// file's points from the top are (1 - fraction) x 667.
struct Band
{
    float bottom;
    float top;
};
constexpr Band kPauseBand{0.85f, 0.95f};    // 67 points
constexpr Band kMessageBand{0.62f, 0.72f};  // 220
constexpr Band kSliderBand{0.45f, 0.55f};   // 333, across the middle 80 %
constexpr Band kSettingsBand{0.28f, 0.38f}; // 447
constexpr Band kBackBand{0.15f, 0.25f};     // 534
constexpr Band kResumeBand{0.02f, 0.12f};   // 620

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

// The object's rect stretched over the band of its parent (the canvas, which
// covers the screen), between the horizontal fractions.
void PlaceInBand(GameObject* const object, const Band band, const float left = 0.0f, const float right = 1.0f)
{
    RectTransform* const rect = RectOf(object);
    rect->set_anchorMin(Vector2(left, band.bottom));
    rect->set_anchorMax(Vector2(right, band.top));
    rect->set_sizeDelta(Vector2(0.0f, 0.0f));
    rect->set_anchoredPosition(Vector2(0.0f, 0.0f));
}

// An image the raycaster finds, on the object unless it has one.
void MakeTappable(GameObject* const object)
{
    if (!Object::op_Implicit(object->GetComponent<DerozEngine::CanvasRenderer>()))
        object->AddComponent<DerozEngine::CanvasRenderer>();
    if (!Object::op_Implicit(object->GetComponent<DerozEngine::UI::Image>()))
        object->AddComponent<DerozEngine::UI::Image>();
}

DerozEngine::UI::Button* AddButton(DerozEngine::Transform* const parent, const char* const name, const Band band,
                                   DerozEngine::Events::EventAction<>* const action)
{
    GameObject* const object = GameObject::New(Text(name));
    RectTransform* const rect = object->AddComponent<RectTransform>();
    rect->SetParent(parent, false);
    MakeTappable(object);
    PlaceInBand(object, band);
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

    // The music slider drags along its handle area, across the middle band.
    UI::Slider* const slider = ui->musicVolumeSlider;
    GameObject* const sliderObject = slider->get_gameObject();
    sliderObject->get_transform()->SetParent(root, false);
    MakeTappable(sliderObject);
    PlaceInBand(sliderObject, kSliderBand, 0.1f, 0.9f);
    GameObject* const area = GameObject::New(Text("HandleArea"));
    area->AddComponent<RectTransform>()->SetParent(sliderObject->get_transform(), false);
    PlaceInBand(area, Band{0.0f, 1.0f});
    GameObject* const handle = GameObject::New(Text("Handle"));
    RectTransform* const handleRect = handle->AddComponent<RectTransform>();
    handleRect->SetParent(area->get_transform(), false);
    handleRect->set_sizeDelta(Vector2(20.0f, 0.0f));
    slider->set_handleRect(handleRect);

    // The buttons the scene's panels lack, on the canvas itself and above the
    // slider: a pressed button of a hidden group does what the game UI allows
    // then.
    AddButton(root, "PauseButton", kPauseBand, game::MethodEventAction(ui, "Pause"));
    AddButton(root, "SettingsButton", kSettingsBand, game::MethodEventAction(ui, "ShowSettingsGroup"));
    AddButton(root, "BackButton", kBackBand, game::MethodEventAction(ui, "ShowPauseMainGroup"));
    AddButton(root, "ResumeButton", kResumeBand, game::MethodEventAction(ui, "Resume"));

    // The message box's own button covers its band; hint 1's overlay, last
    // and so on top, keeps the scene's tip button.
    GameObject* const panel = ui->messagePanel->get_gameObject();
    panel->get_transform()->SetParent(root, false);
    MakeTappable(panel);
    PlaceInBand(panel, kMessageBand);
    if (!Object::op_Implicit(panel->GetComponent<UI::Button>()))
        panel->AddComponent<UI::Button>();
    ui->hintOverlayC->get_transform()->SetParent(root, false);
    // The built scene starts with it showing, its tip button over the whole
    // screen: hidden until a hint shows it.
    ui->hintOverlayC->get_gameObject()->SetActive(false);
    if (!Object::op_Implicit(ui->hintOverlayC->get_transform()->Find(Text("TutorialTipButton"))))
        AddButton(ui->hintOverlayC->get_transform(), "HintCloseButton", kSliderBand,
                  game::MethodEventAction(s_Driver, "HideHint"));

    // The pause stops the low-health warning's sound and locks one of its
    // group's buttons in the tutorial: both are missing from the built scene.
    GameObject* const warning = ui->lowHealthOverlay->get_gameObject();
    if (!Object::op_Implicit(warning->GetComponent<game::SoundEffect>()))
    {
        AudioSource* const source = warning->AddComponent<AudioSource>();
        warning->AddComponent<game::SoundEffect>()->source = source;
    }
    Transform* const main = ui->pauseMainGroup->get_transform();
    if (!Object::op_Implicit(main->Find(Text(game::literals::ui::PauseLockedButton))))
    {
        GameObject* const locked = GameObject::New(Text(game::literals::ui::PauseLockedButton));
        locked->AddComponent<RectTransform>()->SetParent(main, false);
        locked->AddComponent<UI::Button>();
        locked->AddComponent<CanvasGroup>();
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
