#include <string>
#include <vector>

#include "Managed/Engine/Core/AsyncOperation.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Serialize/AsyncOperation/AsyncOperation.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

namespace
{
using EngineTestScripts::Coroutines;
using EngineTestScripts::Lifecycle;
using EventList = std::vector<std::string>;

// An operation the test finishes by hand.
class ManualOperation final : public AsyncOperation
{
public:
    bool IsDone() const override { return done; }
    float GetProgress() const override { return done ? 1.0f : 0.0f; }
    void Perform() override {}
    void Finish()
    {
        done = true;
        InvokeCompletionCallback();
    }
    bool done = false;
};

class LifecycleTest : public EngineScriptingTest
{
};

TEST_F(LifecycleTest, ThreeFramesOfMessagesAndCoroutineResumesFollowTheLoopOrder)
{
    AddScript(*MakeGameObject("first", {}), "Lifecycle");
    RunFrame();
    // A behaviour made during Update starts after the Update pass and updates
    // from the next frame on.
    Lifecycle::s_OnUpdate = [](Lifecycle&) { AddScript(*MakeGameObject("second", {}), "Lifecycle"); };
    RunFrame();
    RunFrame();

    // Waits due in one pass resume by time, then in scheduling order: in
    // frame 2 the second Start yielded before the first resumed.
    const EventList expected = {"first Awake",
                                "first OnEnable",
                                "frame 1",
                                "first Start",
                                "first FixedUpdate",
                                "first Update",
                                "first LateUpdate",
                                "frame 2",
                                "first FixedUpdate",
                                "first Update",
                                "second Awake",
                                "second OnEnable",
                                "second Start",
                                "first Start resumed",
                                "first LateUpdate",
                                "second LateUpdate",
                                "frame 3",
                                "first FixedUpdate",
                                "second FixedUpdate",
                                "first Update",
                                "second Update",
                                "second Start resumed",
                                "first Start resumed again",
                                "first LateUpdate",
                                "second LateUpdate"};
    EXPECT_EQ(Events(), expected);
}

TEST_F(LifecycleTest, EnabledAndDisabledBeforeStartGetsNoStart)
{
    MonoBehaviour* const behaviour = AddScript(*MakeGameObject("toggled", {}), "Lifecycle");
    behaviour->SetEnabled(false);
    RunFrame();

    const EventList expected = {"toggled Awake", "toggled OnEnable", "toggled OnDisable", "frame 1"};
    EXPECT_EQ(Events(), expected);
    EXPECT_FALSE(behaviour->DidStart());
}

TEST_F(LifecycleTest, ThrowingAwakeLeavesTheBehaviourDisabled)
{
    Lifecycle::s_ThrowInAwake = true;
    MonoBehaviour* behaviour = nullptr;
    {
        LogCapture log;
        behaviour = AddScript(*MakeGameObject("thrower", {}), "Lifecycle");
        EXPECT_EQ(CountContaining(log, "awake failed"), 1) << log.Text();
    }
    RunFrame();

    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->DidStart());
    const EventList expected = {"thrower Awake", "thrower OnDisable", "frame 1"};
    EXPECT_EQ(Events(), expected);
}

class CoroutineTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        EngineScriptingTest::SetUp();
        m_Behaviour = AddScript(*MakeGameObject("runner", {}), "Coroutines");
        m_Script = ManagedOf<Coroutines>(*m_Behaviour);
    }

    System::String* Text(const char* text) { return System::String::NewUtf8(text); }

    MonoBehaviour* m_Behaviour = nullptr;
    Coroutines* m_Script = nullptr;
};

TEST_F(CoroutineTest, ACoroutineThatNeverYieldsGivesANullHandle)
{
    EXPECT_EQ(m_Script->StartCoroutine(m_Script->NoYield()), nullptr);
    EXPECT_EQ(Events(), EventList{"NoYield ran"});
    EXPECT_FALSE(m_Behaviour->HasCoroutines());
}

TEST_F(CoroutineTest, YieldNullAndWaitForZeroSecondsResumeOncePerFrameAfterTheUpdates)
{
    EXPECT_NE(m_Script->StartCoroutine(m_Script->YieldNull()), nullptr);
    m_Script->StartCoroutine(m_Script->WaitZeroSeconds());
    RunFrame();
    RunFrame();
    RunFrame();

    const EventList expected = {"YieldNull 0",
                                "WaitZeroSeconds before",
                                "frame 1",
                                "YieldNull 1",
                                "WaitZeroSeconds after",
                                "frame 2",
                                "YieldNull 2",
                                "frame 3",
                                "YieldNull done"};
    EXPECT_EQ(Events(), expected);
    EXPECT_FALSE(m_Behaviour->HasCoroutines());
}

// Without a handle a routine steps as one started with it; one stopped while
// it waits goes with its pending step, and an inactive object refuses it alike.
TEST_F(CoroutineTest, AStartWithoutAHandleStepsStopsAndFailsAsAStartWithOne)
{
    m_Script->StartCoroutineWithoutHandle(m_Script->YieldNull());
    m_Script->StartCoroutineWithoutHandle(m_Script->WaitZeroSeconds());
    RunFrame();
    RunFrame();
    EXPECT_EQ(Events(), (EventList{"YieldNull 0", "WaitZeroSeconds before", "frame 1", "YieldNull 1",
                                   "WaitZeroSeconds after", "frame 2", "YieldNull 2"}));

    m_Behaviour->GetGameObjectPtr()->SetActive(false);
    EXPECT_FALSE(m_Behaviour->HasCoroutines());
    Events().clear();
    {
        LogCapture log;
        m_Script->StartCoroutineWithoutHandle(m_Script->YieldNull());
        EXPECT_EQ(
            CountContaining(log, "Coroutine couldn't be started because the the game object 'runner' is inactive!"), 1);
    }
    RunFrame();
    EXPECT_EQ(Events(), EventList{"frame 3"});
}

TEST_F(CoroutineTest, AYieldedChildResumesItsParentWithinItsLastStep)
{
    m_Script->StartCoroutine(m_Script->Parent());
    RunFrame();

    const EventList expected = {"Parent start", "Child 0", "frame 1", "Child 1", "Parent end"};
    EXPECT_EQ(Events(), expected);
    EXPECT_FALSE(m_Behaviour->HasCoroutines());
}

TEST_F(CoroutineTest, ASecondWaiterOnOneHandleLogsAndEnds)
{
    m_Script->m_Awaited = m_Script->StartCoroutine(m_Script->YieldNull());
    ASSERT_NE(m_Script->m_Awaited, nullptr);
    m_Script->StartCoroutine(m_Script->WaitForHandle(Text("first")));
    {
        LogCapture log;
        m_Script->StartCoroutine(m_Script->WaitForHandle(Text("second")));
        EXPECT_EQ(CountContaining(log, "Another coroutine is already waiting for this coroutine!\nCurrently only one "
                                       "coroutine can wait for another coroutine!"),
                  1);
    }
    for (int frame = 0; frame < 3; ++frame)
        RunFrame();

    const EventList expected = {"YieldNull 0", "first waits", "second waits", "frame 1",        "YieldNull 1",
                                "frame 2",     "YieldNull 2", "frame 3",      "YieldNull done", "first resumed"};
    EXPECT_EQ(Events(), expected);
}

TEST_F(CoroutineTest, ASecondWaiterOnOneOperationLogsAndResumesNextFrame)
{
    ManualOperation* const operation = AsyncOperation::Create<ManualOperation>(MemoryLabel::Serialization);
    m_Script->m_Operation = ManagedNew<DerozEngine::AsyncOperation>();
    m_Script->m_Operation->m_Ptr = operation;
    m_Script->StartCoroutine(m_Script->WaitForOperation(Text("first")));
    {
        LogCapture log;
        m_Script->StartCoroutine(m_Script->WaitForOperation(Text("second")));
        EXPECT_EQ(CountContaining(log, "This asynchronous operation is already being yielded from another coroutine. "
                                       "An asynchronous operation can only be yielded once."),
                  1);
    }
    RunFrame();
    operation->Finish();

    const EventList expected = {"first waits", "second waits", "frame 1", "second resumed", "first resumed"};
    EXPECT_EQ(Events(), expected);
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Release();
}

TEST_F(CoroutineTest, StopByNameByEnumeratorAndByHandle)
{
    System::Collections::IEnumerator* const byEnumerator = m_Script->YieldNull();
    m_Script->StartCoroutine(byEnumerator);
    DerozEngine::Coroutine* const byHandle = m_Script->StartCoroutine(m_Script->WaitZeroSeconds());
    m_Script->StartCoroutine(Text("Child"));
    m_Script->StopCoroutine(Text("Child"));
    m_Script->StopCoroutine(byEnumerator);
    m_Script->StopCoroutine(byHandle);
    EXPECT_FALSE(m_Behaviour->HasCoroutines());
    RunFrame();
    RunFrame();

    const EventList expected = {"YieldNull 0", "WaitZeroSeconds before", "Child 0", "frame 1", "frame 2"};
    EXPECT_EQ(Events(), expected);
}

TEST_F(CoroutineTest, AStoppedCoroutineWaitingForAnOperationIsNeverResumed)
{
    ManualOperation* const operation = AsyncOperation::Create<ManualOperation>(MemoryLabel::Serialization);
    m_Script->m_Operation = ManagedNew<DerozEngine::AsyncOperation>();
    m_Script->m_Operation->m_Ptr = operation;
    m_Script->StartCoroutine(Text("WaitForOperation"), Text("waiter"));
    m_Script->StopCoroutine(Text("WaitForOperation"));
    EXPECT_FALSE(operation->HasCompletionCallback());
    {
        LogCapture log;
        operation->Finish();
        EXPECT_EQ(CountContaining(log, "Coroutine continue failure"), 0);
    }
    RunFrame();

    EXPECT_EQ(Events(), (EventList{"waiter waits", "frame 1"}));
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Release();
}

TEST_F(CoroutineTest, DisablingKeepsCoroutinesAndDeactivatingStopsThem)
{
    m_Script->StartCoroutine(m_Script->YieldNull());
    m_Behaviour->SetEnabled(false);
    RunFrame();
    m_Behaviour->GetGameObjectPtr()->SetActive(false);
    EXPECT_FALSE(m_Behaviour->HasCoroutines());
    RunFrame();

    const EventList expected = {"YieldNull 0", "frame 1", "YieldNull 1", "frame 2"};
    EXPECT_EQ(Events(), expected);
}

TEST_F(CoroutineTest, AnExceptionEndsTheCoroutine)
{
    m_Script->StartCoroutine(m_Script->Throwing());
    {
        LogCapture log;
        RunFrame();
        EXPECT_EQ(CountContaining(log, "coroutine failed"), 1) << log.Text();
    }
    RunFrame();
    EXPECT_EQ(Events(), (EventList{"Throwing 0", "frame 1", "frame 2"}));
    EXPECT_FALSE(m_Behaviour->HasCoroutines());
}

TEST_F(CoroutineTest, EveryStepRunsInsideTheMoveNextHelpersFrame)
{
    m_Script->StartCoroutine(m_Script->NameFrames());
    RunFrame();
    RunFrame();
    EXPECT_EQ(Events(), (EventList{"step in InvokeMoveNext", "frame 1", "step in InvokeMoveNext", "frame 2"}));
    EXPECT_FALSE(m_Behaviour->HasCoroutines());
}

TEST_F(CoroutineTest, StartFailuresLogTheirMessages)
{
    LogCapture log;
    EXPECT_EQ(m_Script->StartCoroutine(Text("Missing")), nullptr);
    EXPECT_EQ(CountContaining(log, "Coroutine 'Missing' couldn't be started!"), 1);

    m_Behaviour->GetGameObjectPtr()->SetActive(false);
    EXPECT_EQ(m_Script->StartCoroutine(m_Script->YieldNull()), nullptr);
    EXPECT_EQ(CountContaining(log, "Coroutine couldn't be started because the the game object 'runner' is inactive!"),
              1);
    EXPECT_TRUE(Events().empty());
}

} // namespace
