/*
 * Runs whole GUI passes over scripted behaviours and checks who is called, with which event and in
 * what order. Recorder scripts and stubs for the begin and end of a GUI call write to one shared
 * list of strings, which the tests compare with the expected sequence. A test adds recorders,
 * queues input events and then runs the player loop's event or repaint hook, so the real
 * dispatcher does the work in between. Events nobody uses stay in the queue after the event hook,
 * and several tests rely on that to run a second pass. The last test checks the managed event
 * class by itself.
 */
#include <functional>
#include <string>
#include <vector>

#include <algorithm>

#include "Managed/IMGUI/Event.h"
#include "Platform/ManagedRuntime/ManagedCallFrames.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Core/Modules/IIMGUI.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/OnGUIDispatcher.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

namespace IMGUITestScripts
{
// Shared by the recorders and the stubs, so its order is the true order of the calls. SetUp
// empties it, and tests that run a second pass clear it in between.
inline std::vector<std::string> gCalls;

// Records each OnGUI call as "<tag> <filtered type>"; uses the event of a
// chosen raw type and runs the test's hook.
class GUIRecorder : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnGUI()
    {
        DerozEngine::Event* const event = DerozEngine::Event::get_current();
        // The type is recorded before the event is used, so an event this call consumes still
        // shows up with its own number.
        gCalls.push_back(std::to_string(m_Tag) + " " + std::to_string(int(event->get_type())));
        if (m_UseOnType == int(event->get_rawType()))
            event->Use();
        // Asks for a keyboard-focusable control, which gives Tab something to stop at in this
        // behaviour.
        if (m_ControlID)
            GetCurrentGUIState()->GetControlID(1, 1);
        // The hook comes last because it may throw; the call is on record by then.
        if (s_Hook)
            s_Hook(*this);
    }

    int32_t m_Tag;
    int32_t m_UseOnType;
    bool m_ControlID;
    // Shared by all recorders, so a hook that is meant for one behaviour has to look at m_Tag.
    inline static std::function<void(GUIRecorder&)> s_Hook;
};

// The calling thread's managed frames as "<innermost method> <count>".
inline std::string FrameText()
{
    // Index 0 is the innermost frame. Without any frame the pointer is null and the name reads
    // "none".
    const ManagedMethod* const innermost = ManagedCallFrameAt(0);
    return (innermost != nullptr ? innermost->name : std::string("none")) + " " +
           std::to_string(ManagedCallFrameCount());
}

// The begin and end of a GUI pass until the managed GUI utility exists.
class StubGUIUtility final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t layout)
    {
        (void)instanceID;
        gCalls.push_back("begin " + std::to_string(skinMode) + " " + std::to_string(layout));
        if (s_Frames != nullptr)
            s_Frames->push_back(FrameText());
    }
    static void EndGUI(int32_t layout)
    {
        // The entry is written before the possible throw, so a failing end is still visible in the
        // list.
        gCalls.push_back("end " + std::to_string(layout));
        if (s_Frames != nullptr)
            s_Frames->push_back(FrameText());
        if (s_ThrowInEndGUI)
            ThrowInvalidOperationException("end failed");
    }
    static bool EndGUIFromException(System::Exception*)
    {
        gCalls.push_back("end from exception");
        if (s_Frames != nullptr)
            s_Frames->push_back(FrameText());
        // The tests with a throwing OnGUI expect its error in the log, and they do so with this
        // false as the answer.
        return false;
    }
    inline static bool s_ThrowInEndGUI = false;
    // Null switches the frame recording off. Otherwise it points at a vector owned by the running
    // test, which is why SetUp resets it before further calls are recorded.
    inline static std::vector<std::string>* s_Frames = nullptr;
};

inline ManagedImage* gImage = nullptr;

inline void Register()
{
    // The registration holds for the whole process, so later tests return here; registering the
    // classes again is avoided.
    if (gImage != nullptr)
        return;
    // The recording stubs stand in for the engine's begin and end of a GUI pass.
    const ManagedClass* const stub =
        RegisterManagedClass<StubGUIUtility>(GetDerozEngineImage(), "DerozEngineTests", "StubGUIUtility")
            .Method<&StubGUIUtility::BeginGUI>("BeginGUI", kMethodAttributePublic | kMethodAttributeStatic)
            .Method<&StubGUIUtility::EndGUI>("EndGUI", kMethodAttributePublic | kMethodAttributeStatic)
            .Method<&StubGUIUtility::EndGUIFromException>("EndGUIFromException",
                                                          kMethodAttributePublic | kMethodAttributeStatic)
            .Get();
    // The engine's GUIUtility keeps its own method records; just their invokers are exchanged, so
    // whoever calls through them reaches the stub. The match is by name alone, which means a stub
    // has to take the same parameters as the method it replaces.
    for (ManagedMethod* const method :
         ManagedClassFromName(GetDerozEngineImage(), "DerozEngine", "GUIUtility")->methods)
    {
        for (const ManagedMethod* const replacement : stub->methods)
        {
            if (replacement->name == method->name)
                method->invoker = replacement->invoker;
        }
    }
    // Among the game's scripts the engine test fixture loads.
    EngineTestScripts::RegisterEngineTestScripts();
    // The image is found by name, so the engine test scripts have to be registered first.
    // GUIRecorder then joins them in the same image.
    gImage = ManagedImageFindByAssemblyName("EngineTestScripts.dll");
    RegisterManagedClass<GUIRecorder>(gImage, "", "GUIRecorder")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(GUIRecorder, m_Tag))
        .Field(DEROZ_FIELD(GUIRecorder, m_UseOnType))
        .Field(DEROZ_FIELD(GUIRecorder, m_ControlID))
        .Method<&GUIRecorder::OnGUI>("OnGUI");
}
} // namespace IMGUITestScripts

namespace
{
using IMGUITestScripts::gCalls;
using IMGUITestScripts::GUIRecorder;

class OnGUIPassTest : public EngineScriptingTest
{
protected:
    // The runtime, the engine image and the test scripts are registered before the base SetUp
    // runs. The module and the shared test switches follow, so no hook or recorded call of an
    // earlier test leaks in.
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        IMGUITestScripts::Register();
        EngineScriptingTest::SetUp();
        if (GetGUIEventManager() == nullptr)
        {
            // The static makes the registration happen once per process, even if a later test
            // finds no event manager again and runs the callbacks once more.
            static const bool registered = (GUIEventManager::RegisterInitCleanup(), true);
            (void)registered;
            ExecuteInitializeCallbacks();
        }
        // The event manager is kept from test to test, so events left in its queue would otherwise
        // be dispatched in this one.
        GetGUIEventManager()->Clear();
        IMGUIModule::Create();
        gCalls.clear();
        GUIRecorder::s_Hook = nullptr;
        IMGUITestScripts::StubGUIUtility::s_ThrowInEndGUI = false;
        IMGUITestScripts::StubGUIUtility::s_Frames = nullptr;
    }

    // The hook goes first, as it may capture locals of the finished test. The behaviours leave
    // their GUI lists before the module is destroyed.
    void TearDown() override
    {
        GUIRecorder::s_Hook = nullptr;
        DestroyAll();
        IMGUIModule::Destroy();
        GetGUIEventManager()->Clear();
        EngineScriptingTest::TearDown();
    }

    // The order of these steps counts: the managed recorder can be reached only once the script
    // class is set, and its tag and use type are in place before PostLoadSetup. The default of -1
    // for useOnType matches none of the event types queued here, so such a recorder uses nothing.
    MonoBehaviour* AddRecorder(const int32_t tag, const bool useGUILayout = true, const int32_t useOnType = -1)
    {
        Deroz::GameObject& gameObject = *MakeGameObject("gui", {});
        MonoBehaviour* const behaviour = Create<MonoBehaviour>(MonoBehaviour::kClassID);
        behaviour->Reset();
        behaviour->SetUseGUILayout(useGUILayout);
        gameObject.AppendComponentRaw(behaviour);
        behaviour->SetScriptingClass(ScriptClass("GUIRecorder"), nullptr);
        GUIRecorder* const recorder = ManagedOf<GUIRecorder>(*behaviour);
        recorder->m_Tag = tag;
        recorder->m_UseOnType = useOnType;
        behaviour->PostLoadSetup(4);
        m_Behaviours.push_back(behaviour);
        return behaviour;
    }

    // Takes the behaviours out of the GUI lists without deleting them. m_Behaviours holds plain
    // pointers and owns nothing.
    void DestroyAll()
    {
        for (MonoBehaviour* const behaviour : m_Behaviours)
            behaviour->GetGUINode().RemoveFromList();
        m_Behaviours.clear();
    }

    static void Queue(const int32_t type, const int32_t display = 0, const uint16_t character = 0,
                      const int32_t modifiers = 0)
    {
        InputEvent event(display);
        event.type = type;
        event.mousePosition = Vector2f(10.0f, 10.0f);
        event.character = character;
        event.modifiers = modifiers;
        GetGUIEventManager()->QueueEvent(event);
    }

    // The OnGUI calls only (begin and end of the stub left out).
    static std::vector<std::string> OnGUICalls()
    {
        std::vector<std::string> calls;
        for (const std::string& call : gCalls)
        {
            // rfind with position 0 is a test for a prefix. Recorder entries start with their
            // numeric tag, so they cannot be mistaken for stub entries.
            if (call.rfind("begin", 0) != 0 && call.rfind("end", 0) != 0)
                calls.push_back(call);
        }
        return calls;
    }

    // One frame's event processing; the frame's end empties the queue.
    static void RunFrameEvents()
    {
        GetPlayerLoopHooks().guiEventProcessing();
        GetGUIEventManager()->Clear();
    }
    // Leaves the queue as the pass left it, unlike RunFrameEvents. Calling this twice offers an
    // unused event a second time.
    static void RunEventHook() { GetPlayerLoopHooks().guiEventProcessing(); }
    static void RunRepaintHook(const int display) { GetPlayerLoopHooks().guiRenderDisplay(display); }

    std::vector<MonoBehaviour*> m_Behaviours;
};

using Calls = std::vector<std::string>;
} // namespace

TEST_F(OnGUIPassTest, WithoutBehavioursEventsStayQueued)
{
    Queue(InputEvent::kMouseDown);
    // With nobody to call, neither hook may even begin a GUI call, and the press has to survive
    // for other readers of the queue.
    RunEventHook();
    RunRepaintHook(0);
    EXPECT_EQ(1, GetGUIEventManager()->GetCount());
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(OnGUIPassTest, InputGoesInRegistrationOrderAndRepaintInReverse)
{
    AddRecorder(1);
    AddRecorder(2);
    Queue(InputEvent::kKeyDown);
    RunEventHook();
    // A layout event for each, then the key for each in order.
    EXPECT_EQ((Calls{"1 8", "2 8", "1 4", "2 4"}), OnGUICalls());
    // Every OnGUI call is wrapped in its own begin and end, so the list starts with begin, "1 8",
    // end. The final 1 in both stub entries says that layout is on.
    EXPECT_EQ("begin 0 1", gCalls[0]);
    EXPECT_EQ("end 1", gCalls[2]);

    gCalls.clear();
    RunRepaintHook(0);
    // Layout keeps the registration order, but the repaint (7) is reversed. The behaviour that is
    // asked first about input is thus painted last, on top of the others.
    EXPECT_EQ((Calls{"1 8", "2 8", "2 7", "1 7"}), OnGUICalls());
}

TEST_F(OnGUIPassTest, UsedEventsLeaveTheQueueAndTheOthersStayForPopEvent)
{
    AddRecorder(1, true, InputEvent::kKeyDown);
    Queue(InputEvent::kKeyDown, 0, 'a');
    Queue(InputEvent::kKeyUp, 0, 'b');
    Queue(InputEvent::kMouseMove);
    // Both key events get a layout call of their own in front. Of the three queued events the used
    // key-down leaves, so the key-up and the mouse move remain.
    RunEventHook();
    // Mouse moves are not offered; the key-down was used.
    EXPECT_EQ((Calls{"1 8", "1 4", "1 8", "1 5"}), OnGUICalls());
    ASSERT_EQ(2, GetGUIEventManager()->GetCount());

    DerozEngine::Event* const event = DerozEngine::Event::New(0);
    ASSERT_TRUE(DerozEngine::Event::PopEvent(event));
    EXPECT_EQ(DerozEngine::EventType::KeyUp, event->get_rawType());
    EXPECT_EQ(u'b', event->get_character());
    ASSERT_TRUE(DerozEngine::Event::PopEvent(event));
    // PopEvent on an empty queue returns false and does not touch the event passed in, which
    // therefore still holds the mouse move.
    EXPECT_FALSE(DerozEngine::Event::PopEvent(event));
    EXPECT_EQ(DerozEngine::EventType::MouseMove, event->get_rawType());
}

TEST_F(OnGUIPassTest, BehavioursWithoutLayoutRunFirstAndAUsedEventGoesNoFurther)
{
    AddRecorder(1);
    AddRecorder(2, false, InputEvent::kMouseDown);
    AddRecorder(3, false);
    Queue(InputEvent::kMouseDown);
    RunEventHook();
    // Behaviour 2 runs without a layout event and uses the press: 3 is
    // skipped, 1 only gets its layout event, and the event leaves the queue.
    EXPECT_EQ((Calls{"2 0", "1 8"}), OnGUICalls());
    // The trailing 0 shows that behaviour 2 was begun without layout, which also explains why it
    // has no entry of type 8.
    EXPECT_EQ("begin 0 0", gCalls[0]);
    EXPECT_EQ(0, GetGUIEventManager()->GetCount());
}

TEST_F(OnGUIPassTest, UnusedMouseDownClearsTheFocusAndTabMovesIt)
{
    MonoBehaviour* const first = AddRecorder(1);
    MonoBehaviour* const second = AddRecorder(2);
    ManagedOf<GUIRecorder>(*first)->m_ControlID = true;
    ManagedOf<GUIRecorder>(*second)->m_ControlID = true;
    // Character 9 is the tab. Nothing has the focus yet, so the first frame focuses the first
    // behaviour's control. RunFrameEvents empties the queue, so no step sees the key of an earlier
    // one.
    Queue(InputEvent::kKeyDown, 0, 9);
    RunFrameEvents();
    // The identifiers exist only after a pass has called both OnGUI methods, so they cannot be
    // read before the first frame.
    const int32_t firstID = first->GetObjectGUIState().entries[0].identifier;
    const int32_t secondID = second->GetObjectGUIState().entries[0].identifier;
    EXPECT_EQ(firstID, GetGUIState(0)->keyboardControl);

    Queue(InputEvent::kKeyDown, 0, 9);
    RunFrameEvents();
    EXPECT_EQ(secondID, GetGUIState(0)->keyboardControl);
    // Modifier 1 is Shift, which turns the direction round and brings the focus back from the
    // second control to the first.
    Queue(InputEvent::kKeyDown, 0, 9, 1);
    RunFrameEvents();
    EXPECT_EQ(firstID, GetGUIState(0)->keyboardControl);

    // Neither recorder uses the press, and it is this unused press that resets the focus to 0.
    Queue(InputEvent::kMouseDown);
    RunFrameEvents();
    EXPECT_EQ(0, GetGUIState(0)->keyboardControl);
}

TEST_F(OnGUIPassTest, AThrowingOnGUILeavesNoClipsAndAFailingEndGUIEndsTheCall)
{
    AddRecorder(1);
    // The hook pushes two clips and throws before popping them, so the pass has to unwind the clip
    // stack and the GUI depth by itself.
    GUIRecorder::s_Hook = [](GUIRecorder&)
    {
        DisplayGUIState& state = *GetCurrentGUIState();
        for (int i = 0; i < 2; ++i)
            state.clip.Push(state.GetCurrentEvent(), Rectf(0.0f, 0.0f, 5.0f, 5.0f), Vector2f(0.0f, 0.0f),
                            Vector2f(0.0f, 0.0f), false);
        ThrowInvalidOperationException("gui failed");
    };
    LogCapture log;
    Queue(InputEvent::kKeyDown);
    RunEventHook();
    EXPECT_EQ(0, GetGUIState(0)->clip.GetCount());
    EXPECT_EQ(0, GetGUIState(0)->guiDepth);
    // The hook throws in the layout call and again in the key call, hence two errors and two ends
    // from exception. The leftover clips must not add a complaint of their own.
    EXPECT_EQ(2, CountContaining(log, "gui failed"));
    EXPECT_EQ(0, CountContaining(log, "GUIClips"));
    EXPECT_EQ(2, static_cast<int>(std::count(gCalls.begin(), gCalls.end(), "end from exception")));

    // An error out of EndGUI is logged; the GUI depth and the clip stack end.
    GUIRecorder::s_Hook = nullptr;
    IMGUITestScripts::StubGUIUtility::s_ThrowInEndGUI = true;
    log.Clear();
    // The repaint pass also makes a layout call first, so EndGUI fails twice.
    RunRepaintHook(0);
    EXPECT_EQ(2, CountContaining(log, "end failed"));
    EXPECT_EQ(0, GetGUIState(0)->clip.GetCount());
    EXPECT_EQ(0, GetGUIState(0)->guiDepth);
}

// Each call around and of OnGUI runs in its own frame one above the pass's
// caller, also after an OnGUI that raised; the pass leaves the frames as it
// found them.
// A pass calls the behaviours it found at its start that still take part: one
// disabled (by another or by itself) or added by an OnGUI call takes part
// again, or first, in the next.
TEST_F(OnGUIPassTest, BehavioursAddedOrRemovedDuringAPassTakePartFromTheNextOne)
{
    AddRecorder(1, false);
    MonoBehaviour* const second = AddRecorder(2, false);
    MonoBehaviour* const third = AddRecorder(3, false);
    MonoBehaviour* const laidOut = AddRecorder(5);
    MonoBehaviour* const removedInLayout = AddRecorder(6);
    bool changed = false;
    // The flag stops the hook after its one round of changes; without it the second pass would add
    // behaviour 4 again and disable more.
    GUIRecorder::s_Hook = [&](GUIRecorder& recorder)
    {
        if (changed)
            return;
        if (recorder.m_Tag == 1)
        {
            second->SetEnabled(false);
            AddRecorder(4, false);
        }
        if (recorder.m_Tag == 3)
            third->SetEnabled(false);
        if (recorder.m_Tag == 5)
        {
            removedInLayout->SetEnabled(false);
            changed = true;
        }
    };
    Queue(InputEvent::kKeyDown);
    RunEventHook();
    // Behaviour 1 disables 2 before its turn and adds 4 too late for this pass. Behaviour 3
    // disables itself during its own call, which is already recorded. Behaviour 5 disables 6 in
    // its layout call, so 6 gets neither layout nor key.
    EXPECT_EQ((Calls{"1 4", "3 4", "5 8", "5 4"}), OnGUICalls());

    gCalls.clear();
    // Enabling 2 again puts it at the end, behind the newly added 4. Behaviours 3 and 6 are still
    // disabled and 5 is now as well, so 1, 4 and 2 remain. The key was never used and is still
    // queued, so no new event is needed.
    second->SetEnabled(true);
    laidOut->SetEnabled(false);
    RunEventHook();
    EXPECT_EQ((Calls{"1 4", "4 4", "2 4"}), OnGUICalls());
}

TEST_F(OnGUIPassTest, EveryCallOfAStepSeesItsOwnFrameAndThePassLeavesTheFramesAsFound)
{
    AddRecorder(1, false);
    AddRecorder(2);
    std::vector<std::string> frames;
    IMGUITestScripts::StubGUIUtility::s_Frames = &frames;
    GUIRecorder::s_Hook = [&frames](GUIRecorder& recorder)
    {
        frames.push_back(IMGUITestScripts::FrameText());
        if (recorder.m_Tag == 1)
            ThrowInvalidOperationException("gui failed");
    };
    LogCapture log;
    // Taken outside the pass as the base count. Every recorded call must show exactly one frame
    // more, and a frame left behind by the throwing call would raise the counts after it.
    const int32_t before = ManagedCallFrameCount();
    const std::string above = " " + std::to_string(before + 1);
    Queue(InputEvent::kKeyDown);
    RunEventHook();
    // Behaviour 1 has no layout and throws, which gives the first three entries. Behaviour 2 runs
    // once for layout and once for the key, with three entries each time.
    EXPECT_EQ((Calls{"BeginGUI" + above, "OnGUI" + above, "EndGUIFromException" + above, "BeginGUI" + above,
                     "OnGUI" + above, "EndGUI" + above, "BeginGUI" + above, "OnGUI" + above, "EndGUI" + above}),
              frames);
    EXPECT_EQ(1, CountContaining(log, "gui failed"));
    EXPECT_EQ(before, ManagedCallFrameCount());
}

// The pass reaches each behaviour through the published module: another
// one published in place of the module made by Create gets every call.
TEST_F(OnGUIPassTest, APassGoesThroughTheModulePublishedAtTheTime)
{
    struct RecordingModule final : IIMGUI
    {
        bool DoOnGUI(int32_t displayIndex, ControlIDList&, const bool layout, int32_t, MonoBehaviour&) override
        {
            // Writes down the display and whether layout was asked for. The false it returns means
            // the event was not used, so the pass goes on to the next call and the key stays
            // queued.
            calls.push_back(std::to_string(displayIndex) + (layout ? " layout" : " plain"));
            return false;
        }
        ManagedClass* GetGUIStyleScriptingClass() override { return nullptr; }
        std::vector<std::string> calls;
    };
    AddRecorder(1);
    AddRecorder(2, false);
    IIMGUI* const created = GetIIMGUI();
    RecordingModule other;
    SetIIMGUI(&other);
    Queue(InputEvent::kKeyDown);
    RunEventHook();
    // The local module must be unpublished before it goes out of scope, and TearDown expects the
    // one made by Create.
    SetIIMGUI(created);
    EXPECT_TRUE(gCalls.empty());
    // The behaviour without layout comes first. The other is reached twice through the module,
    // once for its layout event and once for the key.
    EXPECT_EQ((Calls{"0 plain", "0 layout", "0 layout"}), other.calls);

    // The key left over from the pass above now goes through the created module and reaches the
    // recorders.
    RunEventHook();
    EXPECT_EQ((Calls{"2 4", "1 8", "1 4"}), OnGUICalls());
}

TEST_F(OnGUIPassTest, WithoutTheDisplayAttributeOnlyDisplayZero)
{
    AddRecorder(1);
    // The key belongs to display 1, so the recorder is not called for it or for that display's
    // repaint, and the event stays in the queue.
    Queue(InputEvent::kKeyDown, 1);
    RunEventHook();
    RunRepaintHook(1);
    EXPECT_TRUE(OnGUICalls().empty());
    EXPECT_EQ(1, GetGUIEventManager()->GetCount());

    LogCapture log;
    // Display 8 is out of range: one message is logged and the queue still holds just the earlier
    // event.
    Queue(InputEvent::kKeyDown, 8);
    EXPECT_EQ(1, CountContaining(log, "displays are 0 to 7"));
    EXPECT_EQ(1, GetGUIEventManager()->GetCount());
}

TEST_F(OnGUIPassTest, ManagedEventParsesKeysAndComparesWithoutCapsLock)
{
    using DerozEngine::Event;
    using DerozEngine::EventType;
    struct Case
    {
        const char* text;
        int character;
        int keyCode;
        int modifiers;
    };
    // The prefixes add up as bits: # is 1 and ^ is 2, and & and % supply the other 12 of the 15.
    // Names such as "up" and "f12" add 64, so "^f12" is 66, while "LeftArrow" does not. A plain
    // "a" carries its character 97, but "#a" has character 0 and is known by its key code alone.
    const Case cases[] = {
        {"#a", 0, 97, 1},       {"a", 97, 97, 0},      {"&^%#x", 0, 120, 15},     {"[enter]", 10, 271, 0},
        {"[5]", '5', 261, 0},   {"up", 0, 273, 64},    {"page down", 0, 281, 64}, {"^f12", 0, 293, 66},
        {"tab", 0, 9, 0},       {"return", 10, 13, 0}, {"#space", 32, 32, 1},     {"LeftArrow", 0, 276, 0},
        {"keypad7", 0, 263, 0},
    };
    for (const Case& c : cases)
    {
        Event* const event = Event::ParseKeyboardEvent(System::String::NewUtf8(c.text));
        EXPECT_EQ(EventType::KeyDown, event->get_rawType()) << c.text;
        EXPECT_EQ(c.character, int(event->get_character())) << c.text;
        EXPECT_EQ(c.keyCode, int(event->get_keyCode())) << c.text;
        EXPECT_EQ(c.modifiers, int(event->get_modifiers())) << c.text;
    }
    LogCapture log;
    // An unknown name still yields an event rather than null, with key code 0. The message quotes
    // the text as it was passed, prefix included.
    Event* const unknown = Event::ParseKeyboardEvent(System::String::NewUtf8("#nosuchkey"));
    EXPECT_EQ(1, CountContaining(log, "#nosuchkey"));
    EXPECT_EQ(0, int(unknown->get_keyCode()));

    // Bit 32 is not compared; other modifiers and key codes are.
    Event* const a = Event::ParseKeyboardEvent(System::String::NewUtf8("#a"));
    Event* const b = Event::ParseKeyboardEvent(System::String::NewUtf8("#a"));
    b->set_modifiers(DerozEngine::EventModifiers(1 | 32));
    EXPECT_TRUE(a->Equals(b));
    // Two separately parsed events that are equal must also hash alike, or they could not be found
    // as keys in a hash table.
    EXPECT_EQ(a->GetHashCode(), Event::ParseKeyboardEvent(System::String::NewUtf8("#a"))->GetHashCode());
    EXPECT_FALSE(a->Equals(Event::ParseKeyboardEvent(System::String::NewUtf8("a"))));
    EXPECT_FALSE(a->Equals(Event::ParseKeyboardEvent(System::String::NewUtf8("#b"))));
    EXPECT_FALSE(a->Equals(nullptr));

    // A display outside 0..7 is refused.
    log.Clear();
    a->set_displayIndex(9);
    EXPECT_EQ(1, CountContaining(log, "displays are 0 to 7"));
}
