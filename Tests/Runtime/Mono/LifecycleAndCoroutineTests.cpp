/*
 * Runs scripts frame by frame and compares what they recorded with the expected order, first for
 * lifecycle messages and then for coroutines. Scripts and routines append text to one event list,
 * and RunFrame adds a "frame N" entry ahead of that frame's steps, so an entry's place shows in
 * which frame it ran. Most checks compare the whole list, which makes an extra step fail just like
 * a missing one. The native behaviour is asked as well whether coroutines are left, and operations
 * are asked for their reference count.
 */
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Managed/Engine/Core/AsyncOperation.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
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
    // Nothing to perform: the operation completes only through Finish.
    void Perform() override {}
    void Finish()
    {
        // Set before the callback runs, so that code resumed by it already finds the operation
        // done.
        done = true;
        InvokeCompletionCallback();
    }
    bool done = false;
};

class LifecycleTest : public EngineScriptingTest
{
};

// An enumerator that never ends, and a subclass that gains its own MoveNext
// after coroutines were started from it.
class EndlessEnumerator : public System::Object, public System::Collections::IEnumerator
{
    DEROZ_MANAGED_CLASS()

public:
    bool MoveNext() override { return true; }
    // A null current value counts as a plain yield, so the coroutine waits for its next step.
    System::Object* get_Current() override { return nullptr; }
    void Reset() override {}
};

class LateEnumerator final : public EndlessEnumerator
{
    DEROZ_MANAGED_CLASS()
};

void RegisterEnumeratorClasses()
{
    constexpr uint16_t kPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
    ManagedImage* const image = ManagedImageCreate("CoroutineEnumerators", "CoroutineEnumerators.dll");
    RegisterManagedClass<EndlessEnumerator>(image, "", "EndlessEnumerator")
        .Parent(System::Object::s_Class)
        .Interface(System::Collections::IEnumerator::s_Class)
        .Method<&EndlessEnumerator::MoveNext>("MoveNext", kPublicVirtual)
        .Method<&EndlessEnumerator::get_Current>("get_Current", kPublicVirtual)
        .Method<&EndlessEnumerator::Reset>("Reset", kPublicVirtual);
    // Registered without methods of its own, so a lookup of MoveNext has to go on to the parent.
    RegisterManagedClass<LateEnumerator>(image, "", "LateEnumerator").Parent(EndlessEnumerator::s_Class);
}

TEST_F(LifecycleTest, ThreeFramesOfMessagesAndCoroutineResumesFollowTheLoopOrder)
{
    // Awake and OnEnable run inside AddScript, which is why they stand before "frame 1" in the
    // list, while Start waits for the frame.
    AddScript(*MakeGameObject("first", {}), "Lifecycle");
    RunFrame();
    // A behaviour made during Update starts after the Update pass and updates
    // from the next frame on.
    Lifecycle::s_OnUpdate = [](Lifecycle&) { AddScript(*MakeGameObject("second", {}), "Lifecycle"); };
    // The hook takes effect in a single Update: the expected list has no further Awake in frame 3,
    // although "first" updates there again.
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
    // Awake and OnEnable have already run at this point, but Start has not. Disabling now takes
    // the behaviour out before the frame that would have started it.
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
        // The exception does not leave AddScript: it is logged once and the behaviour is still
        // returned.
        behaviour = AddScript(*MakeGameObject("thrower", {}), "Lifecycle");
        EXPECT_EQ(CountContaining(log, "awake failed"), 1) << log.Text();
    }
    RunFrame();

    EXPECT_FALSE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->DidStart());
    // OnDisable comes without an OnEnable before it, because the failed Awake turns the behaviour
    // off.
    const EventList expected = {"thrower Awake", "thrower OnDisable", "frame 1"};
    EXPECT_EQ(Events(), expected);
}

// Routines that follow a plan, one character a step: F yields a shared
// WaitForFixedUpdate, f a new one, N null, Z a WaitForSeconds(0), S a
// WaitForSeconds(0.03), E a WaitForEndOfFrame; a digit stops the routine
// started under that number and + starts the next plan of gPlans (both then
// yield F). Each step records its routine's letter and number.
constexpr int kMaxScripted = 8;
// Static storage: a root of the collector.
DerozEngine::Coroutine* gScripted[kMaxScripted];
// Parallel to gScripted. A routine is stopped through the behaviour that started it, and a plan
// may stop one that runs on the other behaviour.
Coroutines* gOwners[kMaxScripted];
// A single wait object yielded by many routines at the same time, so a wait must not keep its
// state in the yielded object.
System::Object* gSharedFixedWait;
// Plans of the current case, indexed by the order in which routines start.
const char* const* gPlans;
// The next free number. It is taken before a routine's first step, so a start nested in that step
// gets the following one.
int gStarted;

// Declared ahead because the routine body and this function call each other.
DerozEngine::Coroutine* StartScripted(Coroutines* owner);

ManagedIterator ScriptedBody(Coroutines* const owner, const int index, const char* const plan)
{
    for (int step = 0; plan[step] != '\0'; ++step)
    {
        // Recorded before the code is acted on, so a start nested in this step logs after it: a +
        // at step 1 of the third routine gives "c1 d0". The letter comes from the index, 0 being
        // a.
        EngineTestScripts::Record(std::string(1, static_cast<char>('a' + index)) + std::to_string(step));
        const char code = plan[step];
        // Plan "FF0FF" on the second routine stops the first at b2, and no a3 follows. A routine
        // may also name itself: "FF3FF", started fourth, stops itself at d2 and records nothing
        // more.
        if (code >= '0' && code <= '9')
            gOwners[code - '0']->StopCoroutine(gScripted[code - '0']);
        else if (code == '+')
            StartScripted(owner);
        // A new chain rather than a further else: digits and + have acted above and still reach
        // the last branch, where they yield the shared wait.
        if (code == 'f')
            co_yield ManagedNew<DerozEngine::WaitForFixedUpdate>();
        else if (code == 'N')
            co_yield nullptr;
        else if (code == 'Z')
            co_yield DerozEngine::WaitForSeconds::New(0.0f);
        else if (code == 'S')
            co_yield DerozEngine::WaitForSeconds::New(0.03f);
        else if (code == 'E')
            co_yield ManagedNew<DerozEngine::WaitForEndOfFrame>();
        else
            co_yield gSharedFixedWait;
    }
    // Reached only when the plan runs out. A stopped routine is never resumed and so leaves no
    // "done".
    EngineTestScripts::Record(std::string(1, static_cast<char>('a' + index)) + " done");
}

DerozEngine::Coroutine* StartScripted(Coroutines* const owner)
{
    const int index = gStarted++;
    gOwners[index] = owner;
    // The first step runs inside StartCoroutine, before its handle is stored. The owner has to be
    // set by then, and a plan can stop its own routine only from step 1 on.
    gScripted[index] = owner->StartCoroutine(ScriptedBody(owner, index, gPlans[index]));
    return gScripted[index];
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

    // Two sides of one script: the native behaviour tells whether coroutines are left, and the
    // managed object below starts and stops them.
    MonoBehaviour* m_Behaviour = nullptr;
    Coroutines* m_Script = nullptr;
};

TEST_F(CoroutineTest, AStartFindsTheMoveNextAnEnumeratorsClassGainedAfterAnEarlierStart)
{
    RegisterEnumeratorClasses();
    // The subclass has no MoveNext yet, so the coroutine takes the parent's. If that answer were
    // remembered for the class, the second start would miss the method added in between.
    Coroutine* const first = m_Behaviour->CreateCoroutine(ManagedNew<LateEnumerator>(), ScriptingMethod{});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_MoveNext.method->klass, EndlessEnumerator::s_Class);
    // The class has no C++ override, so the pointer names the inherited function. What counts is
    // that the registration gives the class a method entry of its own.
    ManagedClassBuilder(LateEnumerator::s_Class)
        .Method<&LateEnumerator::MoveNext>("MoveNext", kMethodAttributePublic | kMethodAttributeVirtual);
    Coroutine* const second = m_Behaviour->CreateCoroutine(ManagedNew<LateEnumerator>(), ScriptingMethod{});
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_MoveNext.method->klass, LateEnumerator::s_Class);
    // Only MoveNext was added, so Current still comes from the parent: each method is looked up by
    // itself.
    EXPECT_EQ(second->m_Current.method->klass, EndlessEnumerator::s_Class);
    // These enumerators never finish, so the coroutines have to be stopped.
    m_Behaviour->StopAllCoroutines();
}

TEST_F(CoroutineTest, ACoroutineThatNeverYieldsGivesANullHandle)
{
    // The routine ends within the step that the start itself runs. A null result here means that
    // nothing is left to wait for, not that the start failed.
    EXPECT_EQ(m_Script->StartCoroutine(m_Script->NoYield()), nullptr);
    EXPECT_EQ(Events(), EventList{"NoYield ran"});
    EXPECT_FALSE(m_Behaviour->HasCoroutines());
}

TEST_F(CoroutineTest, YieldNullAndWaitForZeroSecondsResumeOncePerFrameAfterTheUpdates)
{
    EXPECT_NE(m_Script->StartCoroutine(m_Script->YieldNull()), nullptr);
    m_Script->StartCoroutine(m_Script->WaitZeroSeconds());
    // YieldNull yields three times: step 0 ran at the start, steps 1 and 2 run in frames 1 and 2,
    // and frame 3 brings it to its end. The wait for zero seconds needs only the first frame.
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

    // YieldNull still has its last resume pending here, and deactivating the object drops it.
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
    // The frame count runs on after the list was cleared. A lone "frame 3" shows that the refused
    // routine did not run even its first step.
    EXPECT_EQ(Events(), EventList{"frame 3"});
}

TEST_F(CoroutineTest, AYieldedChildResumesItsParentWithinItsLastStep)
{
    m_Script->StartCoroutine(m_Script->Parent());
    RunFrame();

    // "Child 1" and "Parent end" fall in the same frame: the parent does not need a further frame
    // once its child is done.
    const EventList expected = {"Parent start", "Child 0", "frame 1", "Child 1", "Parent end"};
    EXPECT_EQ(Events(), expected);
    EXPECT_FALSE(m_Behaviour->HasCoroutines());
}

TEST_F(CoroutineTest, ASecondWaiterOnOneHandleLogsAndEnds)
{
    m_Script->m_Awaited = m_Script->StartCoroutine(m_Script->YieldNull());
    // A routine that had already finished would give a null handle, and the waiters below would
    // have nothing to wait for.
    ASSERT_NE(m_Script->m_Awaited, nullptr);
    m_Script->StartCoroutine(m_Script->WaitForHandle(Text("first")));
    {
        LogCapture log;
        // The refusal comes at the yield, within this start, and ends the second routine, so
        // "second resumed" never appears.
        m_Script->StartCoroutine(m_Script->WaitForHandle(Text("second")));
        EXPECT_EQ(CountContaining(log, "Another coroutine is already waiting for this coroutine!\nCurrently only one "
                                       "coroutine can wait for another coroutine!"),
                  1);
    }
    // Three frames take YieldNull to its end in frame 3, and the first waiter resumes right behind
    // it.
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
    // Points the managed operation at the native one. The reference from Create stays with the
    // test until its Release at the end.
    m_Script->m_Operation->m_Ptr = operation;
    m_Script->StartCoroutine(m_Script->WaitForOperation(Text("first")));
    {
        LogCapture log;
        m_Script->StartCoroutine(m_Script->WaitForOperation(Text("second")));
        EXPECT_EQ(CountContaining(log, "This asynchronous operation is already being yielded from another coroutine. "
                                       "An asynchronous operation can only be yielded once."),
                  1);
    }
    // The refused waiter goes on as if it had made a plain yield and resumes in frame 1, while the
    // first keeps waiting for the operation.
    RunFrame();
    // The first waiter resumes inside this call, through the completion callback, so no "frame 2"
    // stands before "first resumed".
    operation->Finish();

    const EventList expected = {"first waits", "second waits", "frame 1", "second resumed", "first resumed"};
    EXPECT_EQ(Events(), expected);
    // Only the test's own reference is left, so the coroutines have given back any they took.
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Release();
}

TEST_F(CoroutineTest, StopByNameByEnumeratorAndByHandle)
{
    // Kept in a variable because the same enumerator object has to be handed to both the start and
    // the stop.
    System::Collections::IEnumerator* const byEnumerator = m_Script->YieldNull();
    m_Script->StartCoroutine(byEnumerator);
    DerozEngine::Coroutine* const byHandle = m_Script->StartCoroutine(m_Script->WaitZeroSeconds());
    m_Script->StartCoroutine(Text("Child"));
    m_Script->StopCoroutine(Text("Child"));
    m_Script->StopCoroutine(byEnumerator);
    m_Script->StopCoroutine(byHandle);
    // All three are gone before a frame has run. The two frames that follow show that no scheduled
    // step was left behind.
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
    // The stop has to take the callback off the operation, since the operation outlives the
    // coroutine and is finished afterwards.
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
    // Disabling the behaviour does not hold back its coroutines, so step 1 still runs in frame 1.
    // Only the inactive game object ends them.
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
    // The first step passes and the throw comes with the resume in frame 1, so the log is captured
    // around that frame.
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
    // The first step is run by the start and the second by the frame loop. Both record the same
    // helper, so neither path calls the routine directly.
    m_Script->StartCoroutine(m_Script->NameFrames());
    RunFrame();
    RunFrame();
    EXPECT_EQ(Events(), (EventList{"step in InvokeMoveNext", "frame 1", "step in InvokeMoveNext", "frame 2"}));
    EXPECT_FALSE(m_Behaviour->HasCoroutines());
}

// The order in which waiting routines resume: by pass, then by the order
// their waits were scheduled, with routines stopped, ended and started
// within a pass, over two behaviours.
TEST_F(CoroutineTest, ScriptedRoutinesResumeByPassThenInTheOrderTheyWaited)
{
    struct Case
    {
        // Fewer plans than slots leave null entries at the end, which mark where the list stops.
        const char* plans[kMaxScripted];
        // Which routines run on the second behaviour.
        const char* onOther;
        // Steps before the first bar ran while the routines were being started; each bar then
        // opens a frame.
        const char* expected;
    };
    // In the second case a1 yields null while b and c wait for the fixed update, so frame 2 gives
    // "b2 c2 a2". In frame 3, c3 waits for the end of the frame, and c4 follows within that same
    // frame.
    const Case cases[] = {
        {{"FFFF", "FFFF", "FFFF"}, "", "a0 b0 c0|a1 b1 c1|a2 b2 c2|a3 b3 c3|a done b done c done"},
        {{"FNFZF", "FfFSFF", "NFFEFF"}, "", "a0 b0 c0|a1 b1 c1|b2 c2 a2|b3 c3 a3 c4|c5 a4|c done a done b4|b5|b done"},
        {{"FFFFFF", "FF0FF", "F+FFNF", "FFFF"},
         "",
         "a0 b0 c0|a1 b1 c1 d0|a2 b2 d1 c2|b3 d2 c3|b4 d3 c4|b done d done c5|c done"},
        {{"FFFFF", "FFFFF", "F+F0FF", "FF3FF"},
         "",
         "a0 b0 c0|a1 b1 c1 d0|a2 b2 d1 c2|a3 b3 d2 c3|b4 c4|b done c5|c done"},
        {{"FFFFF", "fFNFF", "FF1F+F", "FNFF"},
         "b",
         "a0 b0 c0|a1 b1 c1|a2 b2 c2|a3 c3|a4 c4 d0|a done d1 c5|c done d2|d3|d done"},
    };
    gSharedFixedWait = ManagedNew<DerozEngine::WaitForFixedUpdate>();
    MonoBehaviour* const other = AddScript(*MakeGameObject("other", {}), "Coroutines");
    for (const Case& entry : cases)
    {
        Events().clear();
        gPlans = entry.plans;
        // Numbers begin at 0 again, so each case has its routines lettered from a.
        gStarted = 0;
        int planned = 0;
        while (planned < kMaxScripted && entry.plans[planned] != nullptr)
            ++planned;
        // The first routines start here, the rest from within a pass.
        const int startedHere = std::min(planned, 3);
        for (int index = 0; index < startedHere; ++index)
        {
            // onOther holds letters: "b" puts the routine with index 1 on the second behaviour.
            const bool onOther = std::strchr(entry.onOther, 'a' + index) != nullptr;
            StartScripted(ManagedOf<Coroutines>(onOther ? *other : *m_Behaviour));
        }
        // More frames than the longest case needs. The idle ones only add bars, which are trimmed
        // below.
        for (int frame = 0; frame < 12; ++frame)
            RunFrame();

        // A bar a frame, the steps between them.
        std::string order;
        for (const std::string& event : Events())
        {
            if (event.rfind("frame", 0) == 0)
                order += '|';
            else
                order += (order.empty() || order.back() == '|' ? "" : " ") + event;
        }
        // Cuts the bars after the last step. With no step at all the search gives npos, and adding
        // 1 wraps to 0, which clears the string.
        order.erase(order.find_last_not_of('|') + 1);
        EXPECT_EQ(order, entry.expected) << entry.plans[0];
    }
    EXPECT_FALSE(m_Behaviour->HasCoroutines());
    EXPECT_FALSE(other->HasCoroutines());
    // The static pointer is a collector root and would keep the wait object alive after the test.
    gSharedFixedWait = nullptr;
}

TEST_F(CoroutineTest, StartFailuresLogTheirMessages)
{
    LogCapture log;
    // An unknown name is logged and answered with null; no managed exception is raised.
    EXPECT_EQ(m_Script->StartCoroutine(Text("Missing")), nullptr);
    EXPECT_EQ(CountContaining(log, "Coroutine 'Missing' couldn't be started!"), 1);

    m_Behaviour->GetGameObjectPtr()->SetActive(false);
    EXPECT_EQ(m_Script->StartCoroutine(m_Script->YieldNull()), nullptr);
    EXPECT_EQ(CountContaining(log, "Coroutine couldn't be started because the the game object 'runner' is inactive!"),
              1);
    // Calling YieldNull only builds the enumerator. Its first step belongs to the start, which was
    // refused.
    EXPECT_TRUE(Events().empty());
}

} // namespace
