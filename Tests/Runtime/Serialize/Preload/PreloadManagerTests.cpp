/*
 * Drives the preload manager with operations that write each step into a journal, then checks the
 * order of work on the loading thread and on the main thread. A test queues operations through the
 * fixture, pumps the manager from the main thread and compares journal entries, states and
 * progress. Perform runs on the loading thread while the test body runs on the main thread, so the
 * journal is locked and the two flags that cross threads are atomic. The fixture keeps its own
 * reference to each queued operation, so results can still be inspected after the manager has let
 * go of them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Serialize/Preload/PreloadManager.h"
#include "Support/Eventually.h"

namespace
{
// What the operations of one test did, from either thread.
struct PreloadJournal
{
    // Guards entries, which Perform appends to on the loading thread while integration appends on
    // the main thread.
    std::mutex mutex;
    std::vector<std::string> entries;

    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back(entry);
    }
    // Returns a copy made under the lock and leaves the entries in place, so a later call gives
    // the same entries plus whatever was added since.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return entries;
    }
};

class RecordingOperation : public PreloadManagerOperation
{
public:
    // The journal is held by reference and must outlive the operation; TearDown drops the test's
    // references while the fixture's journal member still exists.
    RecordingOperation(PreloadJournal& journal, std::string name, const int32_t priority)
        : m_Journal(journal), m_Name(std::move(name))
    {
        SetPriority(priority);
    }

    void Perform() override
    {
        // Set ahead of the wait, so QueueBlocker can tell that the thread is inside this call even
        // while it is held.
        performing = true;
        while (holdPerform.load())
            Thread::Sleep(0.001);
        // Comes after the wait, so a held operation is not yet in the journal.
        m_Journal.Add("perform " + m_Name);
        m_Progress = 0.9f;
    }
    // Returns true on each call and keeps the limit it was given, which is how the budget test
    // sees the milliseconds the manager handed out.
    bool IntegrateTimeSliced(const int timeLimitMs) override
    {
        limits.push_back(timeLimitMs);
        return true;
    }
    void IntegrateMainThread() override { m_Journal.Add("integrate " + m_Name); }
    bool GetAllowSceneActivation() const override { return allowActivation; }
    void SetAllowSceneActivation(const bool allow) override { allowActivation = allow; }
    bool MustCompleteNextFrame() const override { return mustCompleteNextFrame; }

    std::atomic<bool> holdPerform{false};
    std::atomic<bool> performing{false};
    bool allowActivation = true;
    bool mustCompleteNextFrame = false;
    std::vector<int> limits;

private:
    PreloadJournal& m_Journal;
    std::string m_Name;
};

// Released by the first forced step, which only a stop takes.
std::atomic<bool>* gReleasedByStop = nullptr;

// Does nothing for ordinary steps or while no flag is registered, so the hook can stay installed
// without freeing a blocker early.
void ReleaseOnForcedStep(const bool forced)
{
    if (forced && gReleasedByStop != nullptr)
        *gReleasedByStop = false;
}

// The user data is an array of two ints: slot 0 counts completions here, slot 1 counts cleanups in
// RecordCleanup.
void RecordCompletion(Object*, void* userData)
{
    ++static_cast<int*>(userData)[0];
}

void RecordCleanup(void* userData)
{
    ++static_cast<int*>(userData)[1];
}

class PreloadManagerTests : public ObjectModelTest
{
protected:
    void TearDown() override
    {
        // The manager goes first, while hooks, journal and operations still exist. The flag
        // pointer is cleared before the loop because it may point into an operation that the
        // loop's Release can free.
        ReleasePreloadManager();
        SetPreloadManagerHooks(PreloadManagerHooks{});
        gReleasedByStop = nullptr;
        for (RecordingOperation* operation : m_Operations)
            operation->Release();
        ObjectModelTest::TearDown();
    }

    // The test keeps one reference of its own.
    RecordingOperation* Queue(const char* name, const int32_t priority = 0)
    {
        RecordingOperation* operation =
            AsyncOperation::Create<RecordingOperation>(MemoryLabel::Serialization, m_Journal, name, priority);
        m_Operations.push_back(operation);
        GetPreloadManager().AddToQueue(operation);
        return operation;
    }

    // Starts the thread on a first operation that holds it busy in Perform.
    RecordingOperation* QueueBlocker()
    {
        RecordingOperation* blocker =
            AsyncOperation::Create<RecordingOperation>(MemoryLabel::Serialization, m_Journal, "blocker", 0);
        blocker->holdPerform = true;
        m_Operations.push_back(blocker);
        GetPreloadManager().AddToQueue(blocker);
        GetPreloadManager().UpdatePreloadingSingleStep(0, 0);
        // Once Perform has been entered, the thread cannot take another operation until
        // holdPerform is cleared, so whatever a test queues next competes by priority and not by
        // timing.
        EXPECT_TRUE(Eventually([blocker] { return blocker->performing.load(); }));
        return blocker;
    }

    PreloadJournal m_Journal;
    std::vector<RecordingOperation*> m_Operations;
};

TEST_F(PreloadManagerTests, TheThreadTakesTheHighestPriorityFirstAndEqualsInArrivalOrder)
{
    // Without the blocker the thread could take "low" before "high" had been queued, and the order
    // would depend on timing.
    RecordingOperation* blocker = QueueBlocker();
    Queue("low", 0);
    Queue("high", 5);
    Queue("high too", 5);
    blocker->holdPerform = false;
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();

    std::vector<std::string> performed;
    std::vector<std::string> integrated;
    // Integrations can fall between two performs, so the mixed journal has no fixed order; each
    // kind is compared by itself. rfind with position 0 matches a prefix only.
    for (const std::string& entry : m_Journal.Take())
        (entry.rfind("perform", 0) == 0 ? performed : integrated).push_back(entry);
    EXPECT_EQ(performed,
              (std::vector<std::string>{"perform blocker", "perform high", "perform high too", "perform low"}));
    // Integration follows the order the thread took them in.
    EXPECT_EQ(integrated,
              (std::vector<std::string>{"integrate blocker", "integrate high", "integrate high too", "integrate low"}));
    for (const RecordingOperation* operation : m_Operations)
        EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
}

TEST_F(PreloadManagerTests, HeldActivationKeepsTheHeadAndEveryOperationBehindIt)
{
    RecordingOperation* held = Queue("held");
    held->SetAllowSceneActivation(false);
    RecordingOperation* next = Queue("next");
    PreloadManager& manager = GetPreloadManager();
    // Seeing "next" reach kPerformed shows that the thread goes on performing behind a head that
    // may not be integrated yet.
    ASSERT_TRUE(Eventually(
        [&]
        {
            manager.UpdatePreloading();
            return next->GetState() == PreloadManagerOperation::kPerformed;
        }));
    // Three more frames give the manager the chance to integrate; neither operation may move,
    // since "next" must not overtake the head.
    for (int frame = 0; frame < 3; ++frame)
        manager.UpdatePreloading();
    EXPECT_EQ(held->GetState(), PreloadManagerOperation::kPerformed);
    EXPECT_FLOAT_EQ(held->GetProgress(), 0.9f);
    EXPECT_FALSE(next->IsDone());

    held->SetAllowSceneActivation(true);
    manager.UpdatePreloading();
    EXPECT_TRUE(held->IsDone());
    // Within the frame's budget, or at the latest a frame later.
    manager.UpdatePreloading();
    EXPECT_TRUE(next->IsDone());
    EXPECT_EQ(m_Journal.Take(),
              (std::vector<std::string>{"perform held", "perform next", "integrate held", "integrate next"}));
}

TEST_F(PreloadManagerTests, TheFrameBudgetFollowsTheLoadingPriority)
{
    // Besides 0, 1, 2 and 4 the table asks for 3, 7 and -1, which all get 4 ms, the same as
    // priority 1.
    const std::pair<int32_t, int> budgets[] = {{0, 2}, {1, 4}, {2, 10}, {3, 4}, {4, 50}, {7, 4}, {-1, 4}};
    for (const auto& [priority, budget] : budgets)
        EXPECT_EQ(PreloadManager::GetIntegrationBudgetMs(priority), budget) << priority;

    PreloadManager& manager = GetPreloadManager();
    // One manager gets both priorities in turn, so the second round also shows that a new setting
    // replaces the old one: 50 ms first, then 4 ms.
    for (const auto& [priority, budget] : {std::pair<int32_t, int>{4, 50}, {3, 4}})
    {
        manager.SetThreadPriority(priority);
        RecordingOperation* operation = Queue("sliced");
        ASSERT_TRUE(Eventually(
            [&]
            {
                manager.UpdatePreloading();
                return operation->IsDone();
            }));
        ASSERT_FALSE(operation->limits.empty());
        EXPECT_EQ(operation->limits.back(), budget) << priority;
    }
}

TEST_F(PreloadManagerTests, StoppingCompletesThePerformedAndOnlyCleansUpTheWaiting)
{
    Object* target = Object::CreateByClassID(1, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    int performedCalls[2] = {0, 0};
    int waitingCalls[2] = {0, 0};

    RecordingOperation* blocker = QueueBlocker();
    blocker->SetCompletionCallback(&RecordCompletion, target, performedCalls, &RecordCleanup);
    RecordingOperation* waiting = Queue("waiting");
    waiting->SetCompletionCallback(&RecordCompletion, target, waitingCalls, &RecordCleanup);
    // The blocker finishes once the stop has asked the thread to quit, so the
    // waiting operation is never taken.
    gReleasedByStop = &blocker->holdPerform;
    SetPreloadManagerHooks(PreloadManagerHooks{&ReleaseOnForcedStep, nullptr, nullptr});
    StopPreloadManager();

    // The blocker was inside Perform when the stop began, so it is still integrated and gets one
    // completion and one cleanup. The waiting operation gets the cleanup alone, so its user data
    // is let go without reporting a completion.
    EXPECT_TRUE(blocker->IsDone());
    EXPECT_EQ(performedCalls[0], 1);
    EXPECT_EQ(performedCalls[1], 1);
    EXPECT_EQ(waiting->GetState(), PreloadManagerOperation::kWaiting);
    EXPECT_EQ(waitingCalls[0], 0);
    EXPECT_EQ(waitingCalls[1], 1);
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    EXPECT_FALSE(GetPreloadManager().IsThreadRunning());
    // Only the test's own reference is left.
    EXPECT_EQ(waiting->GetReferenceCount(), 1);
}

TEST_F(PreloadManagerTests, AnOperationThatMustCompleteNextFrameFinishesEverythingQueued)
{
    RecordingOperation* held = Queue("held");
    held->SetAllowSceneActivation(false);
    RecordingOperation* urgent = Queue("urgent");
    urgent->mustCompleteNextFrame = true;
    // A single update has to finish both: "held" stands in front of "urgent" and is completed
    // although its activation is refused.
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(held->IsDone());
    EXPECT_TRUE(urgent->IsDone());
    EXPECT_EQ(GetPreloadManager().GetThreadPriority(), Thread::kLowPriority);
}

// Operations queued in bursts with mixed priorities while the thread performs
// and the main thread integrates frame by frame: every one completes, and
// integration follows the order the thread performed them in.
TEST_F(PreloadManagerTests, OperationsQueuedWhileTheThreadPerformsAllCompleteInPerformOrder)
{
    PreloadManager& manager = GetPreloadManager();
    int queued = 0;
    // The first 200 frames queue three operations on each even frame, 300 in all; after that the
    // loop runs on until the manager is empty.
    for (int frame = 0; frame < 200 || manager.IsLoadingOrQueued(); ++frame)
    {
        // Turns an operation that never completes into a failure instead of an endless loop.
        ASSERT_LT(frame, 100000);
        if (frame < 200 && frame % 2 == 0)
        {
            // Priorities rotate through 0 to 4: frame 0 queues 0, 1, 2 and frame 4 queues 4, 0, 1,
            // so later arrivals can pass earlier ones.
            for (int i = 0; i < 3; ++i)
                Queue(("op" + std::to_string(queued++)).c_str(), (frame + i) % 5);
        }
        manager.UpdatePreloading();
        // Reads progress from the main thread while Perform may be writing it on the other; the
        // value itself is not checked.
        for (const RecordingOperation* operation : m_Operations)
            operation->GetProgress();
    }
    std::vector<std::string> performed;
    std::vector<std::string> integrated;
    for (const std::string& entry : m_Journal.Take())
    {
        // Cuts off "perform " (8 characters) or "integrate " (10), leaving bare names that can be
        // compared between the two lists.
        if (entry.rfind("perform ", 0) == 0)
            performed.push_back(entry.substr(8));
        else
            integrated.push_back(entry.substr(10));
    }
    EXPECT_EQ(static_cast<int>(performed.size()), queued);
    EXPECT_EQ(integrated, performed);
    for (const RecordingOperation* operation : m_Operations)
        EXPECT_TRUE(operation->IsDone());
}

} // namespace
