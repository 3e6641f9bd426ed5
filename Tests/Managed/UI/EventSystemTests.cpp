/*
 * Drives event systems through selection changes and whole frames, then compares the strings that
 * recorders and scripted input modules leave in the shared event list. The fixture adds modules
 * with preset answers and runs a frame at a time, so each test reads as the exact order of
 * Activate, Process and Deactivate. Selection tests call the system directly and need no frame.
 * Modules must be listed again after their answers change, and the event list is emptied before
 * each frame.
 */
#include <string>
#include <vector>

#include "Managed/UI/EventSystem/EventSystem.h"
#include "Tests/Managed/UI/UISceneTestSupport.h"

namespace
{
using namespace DerozEngine::EventSystems;
using EventList = std::vector<std::string>;

class EventSystemTest : public UISceneTest
{
protected:
    // The tag becomes the prefix of the module's events, as in "a:Process". The two answers are
    // plain fields, so a test can change them between frames.
    UIScriptedModule* AddModule(Deroz::GameObject& gameObject, const char tag, const bool wantsToActivate,
                                const bool supported = true)
    {
        UIScriptedModule* const module = Add<UIScriptedModule>(gameObject);
        module->m_Tag = tag;
        module->m_WantsToActivate = wantsToActivate;
        module->m_Supported = supported;
        // Enabled before its answers were set: list it again.
        module->get_eventSystem()->UpdateModules();
        return module;
    }
    // The frame's events after the frame marker.
    EventList Frame()
    {
        // Whatever was recorded while setting up is dropped, so the result holds this frame alone.
        // RunFrame must record at least its marker, because erasing the first element of an empty
        // list is undefined.
        Events().clear();
        RunFrame();
        EventList events = Events();
        events.erase(events.begin());
        return events;
    }
};

TEST_F(EventSystemTest, SelectingTheSelectionSendsNothing)
{
    Deroz::GameObject& system = Make("system");
    EventSystem* const eventSystem = Add<EventSystem>(system);
    Deroz::GameObject& first = Make("first");
    Deroz::GameObject& second = Make("second");
    AddRecorder(first, 'f');
    AddRecorder(second, 's');

    eventSystem->SetSelectedGameObject(Wrapper(first));
    eventSystem->SetSelectedGameObject(Wrapper(first));
    // The first call gives "f:select", the repeated one gives nothing, and this one deselects the
    // old object before selecting the new one.
    eventSystem->SetSelectedGameObject(Wrapper(second));
    EXPECT_EQ(Events(), (EventList{"f:select", "f:deselect", "s:select"}));
    EXPECT_EQ(eventSystem->get_currentSelectedGameObject(), Wrapper(second));
    EXPECT_FALSE(eventSystem->get_alreadySelecting());
}

TEST_F(EventSystemTest, ASelectHandlerSelectingAnotherIsRefusedWithAnError)
{
    Deroz::GameObject& system = Make("system");
    EventSystem* const eventSystem = Add<EventSystem>(system);
    Deroz::GameObject& first = Make("first");
    Deroz::GameObject& second = Make("second");
    AddRecorder(first, 'f');
    AddRecorder(second, 's');
    // The handler lambda captures nothing and reaches its objects through these statics. They are
    // assigned separately from their initialisers, which run once per process.
    static EventSystem* s_System = nullptr;
    static Deroz::GameObject* s_Other = nullptr;
    s_System = eventSystem;
    s_Other = &second;
    UIRecorder::s_OnSelect = [](UIRecorder&) { s_System->SetSelectedGameObject(Wrapper(*s_Other)); };

    LogCapture log;
    eventSystem->SetSelectedGameObject(Wrapper(first));
    EXPECT_EQ(CountContaining(log, "while already selecting an object."), 1);
    // The nested request changes nothing: no "f:deselect" or "s:select" appears, and the flag is
    // down again once the outer call returns.
    EXPECT_EQ(eventSystem->get_currentSelectedGameObject(), Wrapper(first));
    EXPECT_EQ(Events(), (EventList{"f:select"}));
    EXPECT_FALSE(eventSystem->get_alreadySelecting());
}

TEST_F(EventSystemTest, AModuleProcessesFromTheFrameAfterItsActivation)
{
    Deroz::GameObject& system = Make("system");
    EventSystem* const eventSystem = Add<EventSystem>(system);
    EXPECT_EQ(EventSystem::get_current(), eventSystem);
    UIScriptedModule* const idle = AddModule(system, 'i', false);
    UIScriptedModule* const active = AddModule(system, 'a', true);

    EXPECT_EQ(Frame(), (EventList{"a:Activate"}));
    EXPECT_EQ(eventSystem->get_currentInputModule(), active);
    EXPECT_EQ(Frame(), (EventList{"a:Process"}));

    // The module that wants to run takes over, again without processing at once.
    idle->m_WantsToActivate = true;
    // The active module still wants to run here as well, yet the one added before it wins. The old
    // module is deactivated before the new one is activated.
    EXPECT_EQ(Frame(), (EventList{"a:Deactivate", "i:Activate"}));
    EXPECT_EQ(Frame(), (EventList{"i:Process"}));
}

TEST_F(EventSystemTest, WithNoModuleWantingToRunTheFirstSupportedOneIsChosen)
{
    Deroz::GameObject& system = Make("system");
    EventSystem* const eventSystem = Add<EventSystem>(system);
    // The unsupported module is listed first, so picking the other one shows that support is
    // checked and not just position.
    AddModule(system, 'u', false, false);
    UIScriptedModule* const fallback = AddModule(system, 's', false);

    EXPECT_EQ(Frame(), (EventList{"s:Activate"}));
    EXPECT_EQ(eventSystem->get_currentInputModule(), fallback);
    EXPECT_EQ(Frame(), (EventList{"s:Process"}));
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, OnlyTheCurrentSystemTicksAndDisablingItLeavesNoneCurrent)
{
    Deroz::GameObject& system = Make("system");
    EventSystem* const eventSystem = Add<EventSystem>(system);
    AddModule(system, 'a', true);
    Deroz::GameObject& spare = Make("spare");
    EventSystem* const second = Add<EventSystem>(spare);
    AddModule(spare, 'b', true);
    EXPECT_EQ(EventSystem::get_current(), eventSystem);

    // No "b:Activate" appears, although the spare system's module wants to run too.
    EXPECT_EQ(Frame(), (EventList{"a:Activate"}));
    eventSystem->set_enabled(false);
    // Deactivation happens inside set_enabled, without waiting for a frame.
    EXPECT_EQ(Events().back(), "a:Deactivate");
    EXPECT_EQ(EventSystem::get_current(), nullptr);
    EXPECT_EQ(eventSystem->get_currentInputModule(), nullptr);
    // The spare system was enabled while another was current: it stays idle.
    EXPECT_EQ(Frame(), (EventList{}));
    EXPECT_NE(EventSystem::get_current(), second);
}
} // namespace
