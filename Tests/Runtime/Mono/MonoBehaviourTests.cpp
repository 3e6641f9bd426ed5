/*
 * Runs scripted loggers through hand-driven frames and compares the messages they receive with an
 * exact expected order. AddLogger makes an awakened behaviour, RunFrame calls the managers and the
 * delayed calls, and frame markers and managed messages land in the one list gEvents, so a marker
 * shows which frame a message belongs to. A hook that EventLogger's Update calls once lets a test
 * disable, destroy, spawn or throw in the middle of a pass. The list, the hook and the throw flag
 * are static, so SetUp resets them before each test.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "Platform/ManagedRuntime/ManagedCallFrames.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Tests/Runtime/Mono/GlueTestFixture.h"

namespace BehaviourTests
{
std::vector<std::string> gEvents;

// Logs each message it receives; Awake throws for the instance told to.
class EventLogger : public GlueTests::Engine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Awake()
    {
        // Logged before the throw, so an Awake that fails still shows in the list.
        gEvents.push_back("Awake");
        if (s_ThrowInAwake)
            ThrowInvalidOperationException("awake failed");
    }
    void OnEnable() { gEvents.push_back("OnEnable"); }
    void Start() { gEvents.push_back("Start"); }
    void FixedUpdate() { gEvents.push_back("FixedUpdate"); }
    void Update()
    {
        gEvents.push_back("Update");
        if (s_OnUpdate != nullptr)
        {
            // The hook is taken out of the static before it is called. It therefore runs for one
            // Update only, even if it throws, and a hook that stores itself again while running
            // stays set for the next call; clearing after the call would undo that. No member is
            // read after the call, so a hook may destroy the behaviour it runs in.
            auto* const hook = s_OnUpdate;
            s_OnUpdate = nullptr;
            hook();
        }
    }
    void LateUpdate() { gEvents.push_back("LateUpdate"); }
    void OnDisable() { gEvents.push_back("OnDisable"); }
    void OnDestroy() { gEvents.push_back("OnDestroy"); }

    // Shared by all loggers and read during set-up, so a test sets it before AddLogger.
    static inline bool s_ThrowInAwake = false;
    // Goes to whichever logger is updated next, not to a chosen one.
    static inline void (*s_OnUpdate)() = nullptr;
};

void RegisterBehaviourTestImage()
{
    // The image is registered once per process, while the fixture asks for it at each set-up;
    // later calls return here and leave the first registration as it is.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The file name has to match the entry in AssemblyNames and the class lookup in AddLogger.
    ManagedImage* const image = ManagedImageCreate("BehaviourScripts", "BehaviourScripts.dll");
    RegisterManagedClass<EventLogger>(image, "", "EventLogger")
        .Parent(GlueTests::Engine::MonoBehaviour::s_Class)
        .Method<&EventLogger::Awake>("Awake")
        .Method<&EventLogger::OnEnable>("OnEnable")
        .Method<&EventLogger::Start>("Start")
        .Method<&EventLogger::FixedUpdate>("FixedUpdate")
        .Method<&EventLogger::Update>("Update")
        .Method<&EventLogger::LateUpdate>("LateUpdate")
        .Method<&EventLogger::OnDisable>("OnDisable")
        .Method<&EventLogger::OnDestroy>("OnDestroy");
}
} // namespace BehaviourTests

namespace
{
using BehaviourTests::EventLogger;
using BehaviourTests::gEvents;

class MonoBehaviourTest : public ScriptingGlueTest
{
protected:
    void SetUp() override
    {
        ScriptingGlueTest::SetUp();
        MonoBehaviour::InitializeClass();
        gEvents.clear();
        EventLogger::s_ThrowInAwake = false;
        EventLogger::s_OnUpdate = nullptr;
        // Hooks are plain function pointers and can capture nothing, so they reach the running
        // fixture through this static.
        s_Test = this;
    }

    // After the engine image: the loggers derive from its MonoBehaviour.
    void RegisterExtraTestImages() override { BehaviourTests::RegisterBehaviourTestImage(); }
    std::vector<const char*> AssemblyNames() const override
    {
        return {"DerozEngine.dll", "Assembly-CSharp.dll", "BehaviourScripts.dll"};
    }

    void RegisterTestClasses() override
    {
        // The base's classes stay registered; MonoBehaviour is added to them, as AddLogger makes
        // the real class.
        ScriptingGlueTest::RegisterTestClasses();
        RegisterClassCallbacks(MonoBehaviour::kClassID, &MonoBehaviour::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

public:
    // A logger on a new active game object, set up as code adds one.
    MonoBehaviour* AddLogger(const char* name)
    {
        Deroz::GameObject* const gameObject = MakeGameObject(name, {});
        // The scene fixture's class table holds a stand-in under 114: make the
        // real class directly.
        auto* const behaviour = NewWithLabel<MonoBehaviour>(MemoryLabel::BaseObject, MemoryLabel::BaseObject);
        Object::AssignNewInstanceID(behaviour);
        behaviour->Reset();
        gameObject->AddComponentInternal(behaviour);
        // The script class has to be known before PostLoadSetup, which brings the script to life:
        // by the time AddLogger returns, Awake and OnEnable are already in gEvents, ahead of any
        // frame marker.
        behaviour->SetScriptingClass(ScriptingFindClass("BehaviourScripts.dll", "", "EventLogger"), nullptr);
        behaviour->PostLoadSetup(4);
        return behaviour;
    }

    // One frame in the player loop's order: start-up delayed calls, one fixed
    // step with its delayed pass, Update, dynamic delayed calls, LateUpdate,
    // dynamic delayed calls again, end of frame.
    void RunFrame(const char* marker)
    {
        // The marker goes in before any pass runs, so what follows it up to the next marker was
        // logged by this frame or by calls made between the two frames.
        gEvents.push_back(marker);
        m_DelayedCalls->Update(kRunStartupFrame);
        GetFixedBehaviourManager().Update();
        m_DelayedCalls->Update(kRunFixedFrameRate);
        GetBehaviourManager().Update();
        m_DelayedCalls->Update(kRunDynamicFrameRate);
        GetLateBehaviourManager().Update();
        m_DelayedCalls->Update(kRunDynamicFrameRate);
        m_DelayedCalls->Update(kEndOfFrame);
    }

    static inline MonoBehaviourTest* s_Test = nullptr;
};

TEST_F(MonoBehaviourTest, MessagesFollowTheFrameOrderAndALateBehaviourStartsAfterUpdate)
{
    AddLogger("first");
    RunFrame("frame1");
    // Set between two frames, so it fires in the first logger's Update of frame2. It is used up
    // there, and frame3 spawns no third logger.
    EventLogger::s_OnUpdate = []
    {
        gEvents.push_back("spawn");
        s_Test->AddLogger("second");
    };
    RunFrame("frame2");
    RunFrame("frame3");

    // The second logger wakes inside the first one's Update in frame2, so its Awake and OnEnable
    // follow "spawn" directly. It gets no Update in that pass, but its Start comes before
    // LateUpdate, which is then logged twice. In frame3 both loggers get each message.
    const std::vector<std::string> expected = {
        "Awake",       "OnEnable",    "frame1",      "Start",  "FixedUpdate", "Update",     "LateUpdate", "frame2",
        "FixedUpdate", "Update",      "spawn",       "Awake",  "OnEnable",    "Start",      "LateUpdate", "LateUpdate",
        "frame3",      "FixedUpdate", "FixedUpdate", "Update", "Update",      "LateUpdate", "LateUpdate"};
    EXPECT_EQ(gEvents, expected);
}

TEST_F(MonoBehaviourTest, EnabledThenDisabledBeforeStartGetsNoStartUntilEnabledAgain)
{
    MonoBehaviour* const behaviour = AddLogger("toggled");
    // Disabled before any frame ran, so the Start still to come is dropped and frame1 logs nothing
    // but its marker. Enabling again logs OnEnable at once, ahead of "frame2", and Start then
    // comes ahead of FixedUpdate. Awake is not repeated.
    behaviour->SetEnabled(false);
    RunFrame("frame1");
    behaviour->SetEnabled(true);
    RunFrame("frame2");

    const std::vector<std::string> expected = {"Awake",  "OnEnable", "OnDisable",   "frame1", "OnEnable",
                                               "frame2", "Start",    "FixedUpdate", "Update", "LateUpdate"};
    EXPECT_EQ(gEvents, expected);
}

TEST_F(MonoBehaviourTest, ThrowingAwakeLeavesTheBehaviourDisabled)
{
    EventLogger::s_ThrowInAwake = true;
    MonoBehaviour* behaviour = nullptr;
    {
        LogCapture log;
        behaviour = AddLogger("thrower");
        // The stand-in engine image has no stack-trace utility: the entry
        // carries the exception's position only.
        EXPECT_EQ(CountContaining(log, "currently not available on aot"), 1) << log.Text();
    }
    RunFrame("frame1");

    // A throwing Awake still counts as done: the behaviour is disabled but reports that it did
    // awake.
    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_TRUE(behaviour->DidAwake());
    // Disabling goes through the managers' removal: an awakened behaviour
    // gets OnDisable, never OnEnable or Start.
    const std::vector<std::string> expected = {"Awake", "OnDisable", "frame1"};
    EXPECT_EQ(gEvents, expected);
}

// Once started, a script's Update is called straight from the pass: what
// another script does to it in the same pass still takes effect at once.
TEST_F(MonoBehaviourTest, AStartedScriptLeftDuringAPassIsNotCalledAndRejoinsInTheNextPass)
{
    enum class Change
    {
        Disable,
        Deactivate,
        Destroy
    };
    struct Case
    {
        Change change;
        // Everything logged from frame2 on; the entries of set-up and frame1 are cleared first.
        std::vector<std::string> afterFrame1;
    };
    // Both loggers get FixedUpdate in frame2, then the first one's Update takes the second out, so
    // one Update and one LateUpdate remain. A second logger that is enabled or activated again
    // logs OnEnable before "frame3", gets no second Start, and all passes count two again. A
    // destroyed one also logs OnDestroy and leaves frame3 to the first alone.
    const Case cases[] = {
        {Change::Disable,
         {"frame2", "FixedUpdate", "FixedUpdate", "Update", "OnDisable", "LateUpdate", "OnEnable", "frame3",
          "FixedUpdate", "FixedUpdate", "Update", "Update", "LateUpdate", "LateUpdate"}},
        {Change::Deactivate,
         {"frame2", "FixedUpdate", "FixedUpdate", "Update", "OnDisable", "LateUpdate", "OnEnable", "frame3",
          "FixedUpdate", "FixedUpdate", "Update", "Update", "LateUpdate", "LateUpdate"}},
        {Change::Destroy,
         {"frame2", "FixedUpdate", "FixedUpdate", "Update", "OnDisable", "OnDestroy", "LateUpdate", "frame3",
          "FixedUpdate", "Update", "LateUpdate"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(static_cast<int>(test.change));
        gEvents.clear();
        MonoBehaviour* const first = AddLogger("first");
        // Static so that the hook, which captures nothing, can read them. They are assigned apart
        // from their declarations because a static's initializer would run in the first case only.
        static MonoBehaviour* second;
        static Change change;
        second = AddLogger("second");
        change = test.change;
        // Takes both loggers past their Start, so that frame2 calls their Update straight from the
        // pass.
        RunFrame("frame1");
        gEvents.clear();

        EventLogger::s_OnUpdate = []
        {
            if (change == Change::Disable)
                second->SetEnabled(false);
            else if (change == Change::Deactivate)
                second->GetGameObjectPtr()->Deactivate(Deroz::kDeactivateNormal);
            else
                FakeDestroyObjectWithChecks(second->GetGameObjectPtr(), 0);
        };
        RunFrame("frame2");
        if (change == Change::Disable)
            second->SetEnabled(true);
        else if (change == Change::Deactivate)
            second->GetGameObjectPtr()->Activate();
        RunFrame("frame3");
        EXPECT_EQ(gEvents, test.afterFrame1);

        // A logger left alive would add its messages to the next case. In the Destroy case the
        // second one went with its game object in frame2, so its pointer must not be used again.
        FakeDestroyObjectWithChecks(first->GetGameObjectPtr(), 0);
        if (change != Change::Destroy)
            FakeDestroyObjectWithChecks(second->GetGameObjectPtr(), 0);
    }
}

TEST_F(MonoBehaviourTest, AnUpdateThatThrowsAfterStartIsLoggedEachTimeAndStillCalled)
{
    AddLogger("thrower");
    RunFrame("frame1");
    gEvents.clear();
    LogCapture log;
    for (const char* const frame : {"frame2", "frame3"})
    {
        // Each hook serves one Update, so it is set anew for both throwing frames. Frame4 runs
        // without one and shows that, unlike a throw in Awake, these throws leave the behaviour
        // enabled; LateUpdate follows in the throwing frames too.
        EventLogger::s_OnUpdate = [] { ThrowInvalidOperationException("update failed"); };
        RunFrame(frame);
    }
    RunFrame("frame4");

    EXPECT_EQ(CountContaining(log, "update failed"), 2) << log.Text();
    const std::vector<std::string> expected = {"frame2", "FixedUpdate", "Update", "LateUpdate",
                                               "frame3", "FixedUpdate", "Update", "LateUpdate",
                                               "frame4", "FixedUpdate", "Update", "LateUpdate"};
    EXPECT_EQ(gEvents, expected);
}

// A script that destroys its own behaviour at once and then throws: the
// exception is logged under the behaviour's ID, taken before the call.
TEST_F(MonoBehaviourTest, AnUpdateThatDestroysItsBehaviourAtOnceAndThrowsIsLoggedWithoutTouchingIt)
{
    static MonoBehaviour* s_Doomed = nullptr;
    s_Doomed = AddLogger("selfdestruct");
    LogCapture log;
    EventLogger::s_OnUpdate = []
    {
        FakeDestroyObjectWithChecks(s_Doomed, 0);
        ThrowInvalidOperationException("update after destroy");
    };
    RunFrame("frame1");
    RunFrame("frame2");

    EXPECT_EQ(CountContaining(log, "update after destroy"), 1) << log.Text();
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "Update"), 1) << "gone after its first Update";
    // Nothing follows the last marker: the destroyed behaviour has left the fixed and late passes
    // as well.
    EXPECT_EQ(gEvents.back(), "frame2");
}

// Past its Start the pass calls the script itself: one that destroys its own
// behaviour and then throws is still logged under the behaviour's ID.
TEST_F(MonoBehaviourTest, AStartedUpdateThatDestroysItsBehaviourAndThrowsIsLoggedUnderItsID)
{
    static MonoBehaviour* s_Doomed = nullptr;
    static std::vector<int32_t> s_LoggedIDs;
    s_Doomed = AddLogger("selfdestruct");
    // Read now, because the behaviour is gone by the time the logged IDs are compared.
    const int32_t doomedID = s_Doomed->GetInstanceID();
    RunFrame("frame1");
    s_LoggedIDs.clear();
    EventLogger::s_OnUpdate = []
    {
        FakeDestroyObjectWithChecks(s_Doomed, 0);
        ThrowInvalidOperationException("update after destroy");
    };
    // The setter hands back the logger it replaces, which is put back after the frame so that
    // later exceptions do not end up in this test's list.
    const BehaviourScriptExceptionLogger engineLogger =
        SetBehaviourScriptExceptionLogger([](void*, const int32_t instanceID) { s_LoggedIDs.push_back(instanceID); });
    RunFrame("frame2");
    SetBehaviourScriptExceptionLogger(engineLogger);

    EXPECT_EQ(s_LoggedIDs, std::vector<int32_t>{doomedID});
    // One Update from frame1, which got the script past its Start, and one from frame2, which
    // destroyed it.
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "Update"), 2);
}

// Started scripts of one class are called as a run: one that throws amid
// them is logged under its own ID, and the scripts after it are still called.
TEST_F(MonoBehaviourTest, AStartedUpdateThatThrowsAmidScriptsOfItsClassIsLoggedUnderItsIDAndTheRestRun)
{
    static std::vector<int32_t> s_LoggedIDs;
    static int s_Calls = 0;
    static void (*const s_ThrowOnSecondCall)() = []
    {
        // Sets itself again first, since Update has just cleared the hook. After the throw on the
        // second call this line would not be reached, and the third logger would go uncounted.
        EventLogger::s_OnUpdate = s_ThrowOnSecondCall;
        if (++s_Calls == 2)
            ThrowInvalidOperationException("second failed");
    };
    MonoBehaviour* const loggers[] = {AddLogger("first"), AddLogger("second"), AddLogger("third")};
    RunFrame("frame1");
    s_LoggedIDs.clear();
    s_Calls = 0;
    EventLogger::s_OnUpdate = s_ThrowOnSecondCall;
    const BehaviourScriptExceptionLogger engineLogger =
        SetBehaviourScriptExceptionLogger([](void*, const int32_t instanceID) { s_LoggedIDs.push_back(instanceID); });
    // Only the Update pass runs: the first logger makes call 1, the second makes call 2 and
    // throws, the third makes call 3. One ID is logged, that of loggers[1].
    GetBehaviourManager().Update();
    SetBehaviourScriptExceptionLogger(engineLogger);
    // The third call armed the hook once more, so it has to be cleared by hand.
    EventLogger::s_OnUpdate = nullptr;

    EXPECT_EQ(s_LoggedIDs, std::vector<int32_t>{loggers[1]->GetInstanceID()});
    EXPECT_EQ(s_Calls, 3);
    for (MonoBehaviour* const logger : loggers)
        FakeDestroyObjectWithChecks(logger->GetGameObjectPtr(), 0);
}

// Every Update sees its own frame alone, the first one (made by the behaviour)
// and the later ones (made by the pass), and the pass leaves no frame behind.
TEST_F(MonoBehaviourTest, EachUpdateSeesItsOwnFrameAloneAndThePassLeavesNone)
{
    static std::vector<std::string> s_Frames;
    static void (*const s_Record)() = []
    {
        const ManagedMethod* const innermost = ManagedCallFrameAt(0);
        // Records the number of managed frames and the name of the innermost, so "1 Update" means
        // that Update was called with no other managed frame around it.
        s_Frames.push_back(std::to_string(ManagedCallFrameCount()) + " " +
                           (innermost != nullptr ? innermost->name : std::string("none")));
        EventLogger::s_OnUpdate = s_Record;
    };
    s_Frames.clear();
    AddLogger("first");
    AddLogger("second");
    EventLogger::s_OnUpdate = s_Record;
    RunFrame("frame1");
    RunFrame("frame2");
    EventLogger::s_OnUpdate = nullptr;

    // Two loggers in two frames make four calls, all with the same record.
    EXPECT_EQ(s_Frames, std::vector<std::string>(4, "1 Update"));
    EXPECT_EQ(ManagedCallFrameCount(), 0);
}

TEST_F(MonoBehaviourTest, DestroyingCallsOnDisableThenOnDestroyOnlyAfterAwake)
{
    MonoBehaviour* const behaviour = AddLogger("doomed");
    Deroz::GameObject* const gameObject = behaviour->GetGameObjectPtr();
    // Drops Awake and OnEnable from set-up. No frame is run, so the object goes before its Start
    // and still gets both messages.
    gEvents.clear();
    FakeDestroyObjectWithChecks(gameObject, 0);

    const std::vector<std::string> expected = {"OnDisable", "OnDestroy"};
    EXPECT_EQ(gEvents, expected);
}
} // namespace
