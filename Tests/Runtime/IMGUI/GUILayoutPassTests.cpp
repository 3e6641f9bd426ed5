/*
 * Drives a managed behaviour's OnGUI through the player loop hooks and checks that later events
 * replay the rectangles requested during the layout event. The script keeps its results in
 * statics, which the tests read once a hook has returned. The fixture sets up the event manager
 * and the GUI module, attaches the script to a game object, and unlinks its GUI node before the
 * module is destroyed. One test checks the replayed position; the other requests more than was
 * recorded and checks the log and the state left behind.
 */
#include <string>

#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Tests/Runtime/IMGUI/IMGUITestSupport.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

namespace IMGUILayoutTestScripts
{
// Asks for two rectangles inside a clip; with m_Extra a third one on every
// event but the layout event, which the replay cannot answer.
class LayoutRequester : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnGUI()
    {
        using DerozEngine::GUILayoutUtility;
        // The clip is open during the requests, so one that raises leaves OnGUI before the Pop
        // below. The second test relies on this to check that the clip is still removed.
        DerozEngine::GUIClip::Push(DerozEngine::Rect(0, 0, 50, 50), DerozEngine::Vector2(0, 0),
                                   DerozEngine::Vector2(0, 0), false);
        GUILayoutUtility::GetRect(40.0f, 12.0f);
        const DerozEngine::Rect second = GUILayoutUtility::GetRect(60.0f, 8.0f);
        if (m_Extra && DerozEngine::Event::get_current()->get_type() != DerozEngine::EventType::Layout)
            GUILayoutUtility::GetRect(10.0f, 10.0f);
        DerozEngine::GUIClip::Pop();
        if (DerozEngine::Event::get_current()->get_type() == DerozEngine::EventType::Repaint)
            s_Repainted = second;
        // Reached only when no request raised, so this counts completed calls, not started ones.
        ++s_Completed;
    }

    bool m_Extra;
    inline static DerozEngine::Rect s_Repainted;
    inline static int s_Completed = 0;
};

inline void Register()
{
    static const bool registered = []
    {
        RegisterManagedClass<LayoutRequester>(ManagedImageFindByAssemblyName("EngineTestScripts.dll"), "",
                                              "LayoutRequester")
            .Parent(DerozEngine::MonoBehaviour::s_Class)
            .Field(DEROZ_FIELD(LayoutRequester, m_Extra))
            .Method<&LayoutRequester::OnGUI>("OnGUI");
        return true;
    }();
    (void)registered;
}
} // namespace IMGUILayoutTestScripts

namespace
{
using IMGUILayoutTestScripts::LayoutRequester;

int Count(const LogCapture& log, const std::string& text)
{
    // Counts log entries that contain the text; an entry that holds it twice still counts once.
    int count = 0;
    for (const LogCapture::Entry& entry : log.Entries())
        count += entry.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// The OnGUI pass of the real module with the engine's own begin and end of
// a GUI call, over behaviours of the test scripts.
class GUILayoutPassTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        EngineScriptingTest::SetUp();
        StandInLayoutTestScreen();
        IMGUILayoutTestScripts::Register();
        // The manager may already exist from an earlier test, so it is created only when absent.
        // Events still queued from such a test are dropped by the Clear below.
        if (GetGUIEventManager() == nullptr)
        {
            static const bool registered = (GUIEventManager::RegisterInitCleanup(), true);
            (void)registered;
            ExecuteInitializeCallbacks();
        }
        GetGUIEventManager()->Clear();
        IMGUIModule::Create();
        ForgetGUIStylesOfEarlierTests();
        LayoutRequester::s_Completed = 0;
    }

    void TearDown() override
    {
        // The pointer stays null in a test that adds no requester.
        if (m_Behaviour != nullptr)
            m_Behaviour->GetGUINode().RemoveFromList();
        IMGUIModule::Destroy();
        GetGUIEventManager()->Clear();
        EngineScriptingTest::TearDown();
    }

    LayoutRequester* AddRequester(const bool extra)
    {
        Deroz::GameObject& gameObject = *MakeGameObject("gui", {});
        m_Behaviour = Create<MonoBehaviour>(MonoBehaviour::kClassID);
        m_Behaviour->Reset();
        gameObject.AppendComponentRaw(m_Behaviour);
        m_Behaviour->SetScriptingClass(ScriptClass("LayoutRequester"), nullptr);
        // The managed object is fetched after the scripting class is set, and m_Extra is written
        // before PostLoadSetup, so the first event already sees it.
        LayoutRequester* const requester = ManagedOf<LayoutRequester>(*m_Behaviour);
        requester->m_Extra = extra;
        m_Behaviour->PostLoadSetup(4);
        return requester;
    }

    static void QueueMouseDown()
    {
        InputEvent event(0);
        event.type = InputEvent::kMouseDown;
        GetGUIEventManager()->QueueEvent(event);
    }

    MonoBehaviour* m_Behaviour = nullptr;
};

TEST_F(GUILayoutPassTest, TheRepaintReplaysWhatTheLayoutEventRecorded)
{
    AddRequester(false);
    LogCapture log;
    GetPlayerLoopHooks().guiRenderDisplay(0);
    // Layout, then repaint: the second request sits under the first.
    EXPECT_EQ(2, LayoutRequester::s_Completed);
    EXPECT_EQ(0.0f, LayoutRequester::s_Repainted.m_XMin);
    EXPECT_EQ(12.0f, LayoutRequester::s_Repainted.m_YMin);
    // The y of 12 is the height of the first request, and 8 is the second request's own height.
    EXPECT_EQ(8.0f, LayoutRequester::s_Repainted.m_Height);
    EXPECT_EQ(0, Count(log, "position in a group"));
}

TEST_F(GUILayoutPassTest, AReplayWithARequestTooManyIsLoggedAndLeavesNoClip)
{
    AddRequester(true);
    LogCapture log;
    // The queued event makes four OnGUI calls in all: a layout and the mouse-down from the event
    // hook, then a layout and the repaint from the render hook.
    QueueMouseDown();
    GetPlayerLoopHooks().guiEventProcessing();
    GetPlayerLoopHooks().guiRenderDisplay(0);
    // The layout events complete; the mouse-down and the repaint raise.
    EXPECT_EQ(2, LayoutRequester::s_Completed);
    // Controls count from 0, so control 2 is the third request, made against the two that the
    // layout event recorded. It is logged once for each of the two calls that raise.
    EXPECT_EQ(2, Count(log, "Getting control 2's position in a group with only 2 controls"));
    EXPECT_EQ(0, Count(log, "GUIClip"));
    EXPECT_EQ(0, GetGUIState(0)->clip.GetCount());
    EXPECT_EQ(0, GetGUIState(0)->guiDepth);
}
} // namespace
