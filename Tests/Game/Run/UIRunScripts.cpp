// The game UI's scripted run (DEROZ_GAME_UI_RUN="<game-scene frame> <command>;
// ..."): "message" opens a message, "hint" shows hint 1; taps from the events
// file press the built scene's controls. Every new touch logs
// `uirun touch at (<x>, <y>) over UI <0|1> hit <frontmost UI object>`, every
// game-scene frame `uirun frame <n> time <scale> paused <0|1> settings <0|1 (drawn)>
// slider <value> message <0|1> text <typed> hint <0|1>`.

#include "Tests/Game/Run/UIRunScripts.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Input/Touch.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tests/Game/Run/GameRunScripts.h"

namespace DerozGameRun
{
namespace
{
using DerozEngine::Object;
using DerozEngine::Vector2;
using game::framework::GameUI;

// One entry of the script: the name runs in the game-scene frame that equals the number exactly.
struct UICommand
{
    int32_t frame;
    std::string name;
};

const std::vector<UICommand>& Commands()
{
    // Parsed once, on the first call, and kept for the life of the process, so later changes to
    // the variable's text are not picked up.
    static const std::vector<UICommand>* const commands = []
    {
        auto* const list = new std::vector<UICommand>();
        const char* const text = std::getenv("DEROZ_GAME_UI_RUN");
        std::istringstream entries(text != nullptr ? text : "");
        for (std::string entry; std::getline(entries, entry, ';');)
        {
            UICommand command{0, ""};
            std::istringstream fields(entry);
            // The frame number must come first: "420 message;480 hint" gives {420, message} and
            // {480, hint}, while an entry without a leading number or without a name is dropped
            // silently.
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
    // A null string is logged as empty text.
    if (text == nullptr)
        return "";
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

// The name of the frontmost UI object under the point, or "-".
std::string HitAt(DerozEngine::EventSystems::EventSystem* const events, const Vector2 position)
{
    using namespace DerozEngine::EventSystems;
    // A fresh pointer event at the touch's position repeats the raycast, because the over-UI check
    // gives only a yes or no and no object name.
    PointerEventData* const data = PointerEventData::New(events);
    data->set_position(position);
    auto* const results = ManagedNew<EventSystem::ResultList>();
    results->Construct();
    events->RaycastAll(data, results);
    return results->get_Count() > 0 ? Utf8(results->get_Item(0).m_GameObject->get_name()) : std::string("-");
}

void Run(const UICommand& command, GameUI* const ui)
{
    // UIRunTests waits for this exact body text in the logged state and times its typing by the 11
    // characters.
    if (command.name == "message")
        ui->ShowMessage(Text("Run"), Text("Hello there"), nullptr, nullptr, 0.0f);
    else if (command.name == "hint")
        ui->ShowHintOverlay(Text(game::literals::HintNameB), false, nullptr);
    else
    {
        // An unknown name is only logged; the frame's other commands and its state line still
        // follow.
        WriteProbeLine(("  uirun " + command.name + " not run").c_str());
        return;
    }
    WriteProbeLine(("  uirun ran " + command.name).c_str());
}

bool Shown(DerozEngine::CanvasGroup* const group)
{
    // The object check must come first, since a missing or destroyed group has no game object to
    // ask. Alpha is ignored, so a panel that is fading out counts as shown until it is
    // deactivated.
    return Object::op_Implicit(group) && group->get_gameObject()->get_activeInHierarchy();
}

// Shown and drawn: the settings switch in without a fade, so they show only
// at full alpha.
bool Opaque(DerozEngine::CanvasGroup* const group)
{
    return Shown(group) && group->get_alpha() >= 1.0f;
}
} // namespace

void DriveUIRun(const int32_t sceneFrame)
{
    // Without the variable nothing is logged; with it set, touches and state are logged even in
    // frames that have no command.
    if (std::getenv("DEROZ_GAME_UI_RUN") == nullptr)
        return;
    // Commands due in a frame without a game UI are skipped, not run later.
    GameUI* const ui = GameUI::Instance;
    if (!Object::op_Implicit(ui))
        return;
    try
    {
        // Commands run before the state is logged, so that line already reflects their immediate
        // effects. Several commands for one frame run in listed order.
        for (const UICommand& command : Commands())
        {
            if (command.frame == sceneFrame)
                Run(command, ui);
        }
        // Where each new touch lands on the UI.
        DerozEngine::EventSystems::EventSystem* const events = DerozEngine::EventSystems::EventSystem::get_current();
        for (int32_t index = 0; index < DerozEngine::Input::get_touchCount(); ++index)
        {
            const DerozEngine::Touch touch = DerozEngine::Input::GetTouch(index);
            // Phase 0 is Began, so a held or dragged finger is logged once, where it went down.
            if (static_cast<int32_t>(touch.phase()) != 0)
                continue;
            // The event system tracks touches by finger id, which can differ from the index in
            // this loop.
            const bool over = Object::op_Implicit(events) && events->IsPointerOverGameObject(touch.fingerId());
            const std::string hit = over ? HitAt(events, touch.position()) : std::string("-");
            char line[200];
            // The object's name must stay last: the test searches for it followed directly by the
            // line's end.
            std::snprintf(line, sizeof(line), "  uirun touch at (%.0f, %.0f) over UI %d hit %s", touch.position().x,
                          touch.position().y, over ? 1 : 0, hit.c_str());
            WriteProbeLine(line);
        }
        DerozEngine::UI::Slider* const slider = ui->musicVolumeSlider;
        char line[256];
        // UIFrames in UIRunTests.cpp reads this line back by field order and wording, taking the
        // text between the first and last quote, so change both together. A slider of -1 means
        // there is no slider object.
        std::snprintf(line, sizeof(line),
                      "  uirun frame %d time %.2f paused %d settings %d slider %.3f message %d "
                      "text '%s' hint %d",
                      sceneFrame, DerozEngine::Time::get_timeScale(), ui->get_IsPaused() ? 1 : 0,
                      Opaque(ui->settingsGroup) ? 1 : 0, Object::op_Implicit(slider) ? slider->get_value() : -1.0f,
                      Shown(ui->messagePanel) ? 1 : 0, Utf8(ui->messageText->get_text()).c_str(),
                      Shown(ui->hintOverlayC) ? 1 : 0);
        WriteProbeLine(line);
    }
    catch (const AotExceptionWrapper&)
    {
        // A managed exception abandons the rest of this frame, including any state line not yet
        // written; the next frame starts afresh.
        WriteProbeLine("  uirun failed");
    }
}

} // namespace DerozGameRun
