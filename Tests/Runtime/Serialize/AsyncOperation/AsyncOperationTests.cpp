/*
 * Tests the reference count, completion callback and base-class defaults of AsyncOperation by
 * logging events as strings. The test operation logs its destruction, and two callbacks log the
 * waiter's name they receive as user data, so a test can compare the exact sequence in gEvents.
 * That log is a shared global: SetUp empties it before a test body runs, and a test with several
 * scenarios clears it in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Serialize/AsyncOperation/AsyncOperation.h"

namespace
{

std::vector<std::string> gEvents;

class TestOperation : public AsyncOperation
{
public:
    // An operation on the stack logs this when its test ends, after the last expectation.
    ~TestOperation() override { gEvents.push_back("destroyed"); }
    bool IsDone() const override { return true; }
    float GetProgress() const override { return 1.0f; }
    void Perform() override {}
};

// userData is the waiter's name.
void Completed(Object* target, void* userData)
{
    // Dereferences the target, so it must not run once that object is destroyed.
    gEvents.push_back(std::string("completed ") + static_cast<const char*>(userData) + " target " +
                      std::to_string(target->GetInstanceID()));
}

void CleanedUp(void* userData)
{
    gEvents.push_back(std::string("cleanup ") + static_cast<const char*>(userData));
}

class AsyncOperationTests : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        gEvents.clear();
        target = Object::CreateByClassID(2, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    }

    Object* target = nullptr;
};

TEST_F(AsyncOperationTests, TheLastReleaseDestroys)
{
    TestOperation* operation = AsyncOperation::Create<TestOperation>(MemoryLabel::Serialization);
    // Creation hands the caller the first reference, so the count below goes 1, 2, 1 before the
    // final release.
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Retain();
    operation->Release();
    EXPECT_TRUE(gEvents.empty());
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Release();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"destroyed"}));
}

TEST_F(AsyncOperationTests, HoldersOnSeveralThreadsShareTheCount)
{
    TestOperation* operation = AsyncOperation::Create<TestOperation>(MemoryLabel::Serialization);
    std::vector<std::thread> holders;
    for (int i = 0; i < 4; ++i)
    {
        holders.emplace_back(
            [operation]
            {
                // The creator keeps its reference while the pairs run, so the count stays between
                // 1 and 5 and no thread can destroy the operation.
                for (int j = 0; j < 10000; ++j)
                {
                    operation->Retain();
                    operation->Release();
                }
            });
    }
    for (std::thread& holder : holders)
        holder.join();
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Release();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"destroyed"}));
}

TEST_F(AsyncOperationTests, CompletionRunsOnceAndADeadTargetGetsOnlyTheCleanup)
{
    TestOperation live;
    live.SetCompletionCallback(&Completed, target, const_cast<char*>("live"), &CleanedUp);
    live.InvokeCompletionCallback();
    live.InvokeCompletionCallback();
    // The first invoke used up the callback, so neither the second invoke nor this cancel adds an
    // event.
    live.CancelCompletionCallback();
    const std::string targetID = std::to_string(target->GetInstanceID());
    EXPECT_EQ(gEvents, (std::vector<std::string>{"completed live target " + targetID, "cleanup live"}));

    gEvents.clear();
    TestOperation orphaned;
    Object* doomed = Object::CreateByClassID(2, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    orphaned.SetCompletionCallback(&Completed, doomed, const_cast<char*>("orphaned"), &CleanedUp);
    // The target dies before the operation completes. Completed has no object to receive, yet the
    // waiter's user data still needs its cleanup.
    DestroyObjectNow(doomed);
    orphaned.InvokeCompletionCallback();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"cleanup orphaned"}));
    EXPECT_FALSE(orphaned.HasCompletionCallback());

    gEvents.clear();
    TestOperation cancelled;
    cancelled.SetCompletionCallback(&Completed, target, const_cast<char*>("cancelled"), &CleanedUp);
    cancelled.CancelCompletionCallback();
    cancelled.InvokeCompletionCallback();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"cleanup cancelled"}));

    gEvents.clear();
    TestOperation cleared;
    cleared.SetCompletionCallback(&Completed, target, const_cast<char*>("cleared"), &CleanedUp);
    // Setting null drops the callback without running its cleanup, unlike the cancel above.
    cleared.SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
    cleared.InvokeCompletionCallback();
    EXPECT_TRUE(gEvents.empty()) << "the waiter cleared its callback";
}

TEST_F(AsyncOperationTests, DestroyingAnOperationWithItsCallbackSetReleasesTheWaiter)
{
    TestOperation* operation = AsyncOperation::Create<TestOperation>(MemoryLabel::Serialization);
    operation->SetCompletionCallback(&Completed, target, const_cast<char*>("waiter"), &CleanedUp);
    operation->Release();
    // A derived destructor body runs before the base destructor, so this order places the cleanup
    // after the derived part is gone.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"destroyed", "cleanup waiter"}));
}

TEST_F(AsyncOperationTests, TheBaseHasPriorityZeroAndAlwaysAllowsSceneActivation)
{
    TestOperation operation;
    operation.SetPriority(7);
    EXPECT_EQ(operation.GetPriority(), 0);
    operation.SetAllowSceneActivation(false);
    EXPECT_TRUE(operation.GetAllowSceneActivation());
}

} // namespace
