/*
 * Checks the fixed-size callback lists of the engine registry: capacity, order, duplicates, and
 * changes made while a list is being run. Callbacks write numbers to gCallbackTrace, and Run
 * returns that trace, so a test compares call orders as plain vectors. The registry is
 * process-wide and is therefore reset before and after each test. The last test goes through the
 * logging functions to show that they use the registry's own log list.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Support/LogCapture.h"

namespace
{

std::vector<int> gCallbackTrace;

// Each number makes a separate function with its own address, which is what registration and
// removal work with. A callback takes no arguments, so the number has to be part of the function.
template <int kNumber>
void TraceNumbered()
{
    gCallbackTrace.push_back(kNumber);
}

template <size_t... kNumbers>
constexpr std::array<EngineCallback, sizeof...(kNumbers)> MakeNumberedCallbacks(std::index_sequence<kNumbers...>)
{
    // Expands to the addresses of TraceNumbered<0>, TraceNumbered<1> and so on, so index i holds
    // the function that records i.
    return {&TraceNumbered<static_cast<int>(kNumbers)>...};
}

// 65 distinct functions: one more than a list holds.
constexpr auto kNumberedCallbacks = MakeNumberedCallbacks(std::make_index_sequence<65>());

CallbackArray<EngineCallback>& TestList()
{
    return EngineCallbackRegistry::Get().afterLevelLoad;
}

void AppendNumberTwoDuringRun()
{
    // 100 here and 200 below lie outside the numbers 0 to 64 of the plain callbacks, so a trace
    // shows which kind ran.
    gCallbackTrace.push_back(100);
    TestList().Register(kNumberedCallbacks[2]);
}

void RemoveItselfDuringRun()
{
    gCallbackTrace.push_back(200);
    TestList().Unregister(&RemoveItselfDuringRun);
}

class EngineCallbackRegistryTests : public testing::Test
{
protected:
    void SetUp() override
    {
        EngineCallbackRegistry::ResetForTests();
        gCallbackTrace.clear();
    }
    void TearDown() override { EngineCallbackRegistry::ResetForTests(); }

    // Clears the trace first, so the result covers this one pass even when a test runs the list
    // several times.
    static std::vector<int> Run()
    {
        gCallbackTrace.clear();
        TestList().Invoke();
        return gCallbackTrace;
    }
};

TEST_F(EngineCallbackRegistryTests, FullListRefusesTheSixtyFifthWithOneMessageAndKeepsTheFirstInOrder)
{
    EXPECT_TRUE(Run().empty());

    std::vector<int> expected;
    for (int i = 0; i < 64; ++i)
    {
        ASSERT_TRUE(TestList().Register(kNumberedCallbacks[i]));
        expected.push_back(i);
    }

    LogCapture capture;
    EXPECT_FALSE(TestList().Register(kNumberedCallbacks[64]));

    const std::string message = "Callback registration failed. Increase kMaxCallback.";
    const std::string text = capture.Text();
    ASSERT_NE(text.find(message), std::string::npos) << text;
    // Searching again from one character past the first hit proves that the message was logged
    // exactly once.
    EXPECT_EQ(text.find(message, text.find(message) + 1), std::string::npos) << text;
    EXPECT_EQ(TestList().GetNumRegistered(), 64u);
    EXPECT_EQ(Run(), expected);
}

TEST_F(EngineCallbackRegistryTests, DuplicatesRunTwiceAndOneRemovalTakesOnlyTheFirst)
{
    TestList().Register(kNumberedCallbacks[0]);
    TestList().Register(kNumberedCallbacks[1]);
    TestList().Register(kNumberedCallbacks[0]);
    EXPECT_EQ(Run(), (std::vector<int>{0, 1, 0}));

    // The list 0, 1, 0 loses its first entry and the rest close up in order, giving 1, 0.
    TestList().Unregister(kNumberedCallbacks[0]);
    EXPECT_EQ(Run(), (std::vector<int>{1, 0}));

    // Removing what is not there changes nothing.
    TestList().Unregister(kNumberedCallbacks[5]);
    EXPECT_EQ(Run(), (std::vector<int>{1, 0}));
}

TEST_F(EngineCallbackRegistryTests, FunctionAddedDuringARunIsCalledInThatRun)
{
    // The list grows from two entries to three while the first one runs, and the runner still
    // reaches the new one. Each further run would add another copy of number 2, so the test runs
    // the list once.
    TestList().Register(&AppendNumberTwoDuringRun);
    TestList().Register(kNumberedCallbacks[1]);
    EXPECT_EQ(Run(), (std::vector<int>{100, 1, 2}));
}

TEST_F(EngineCallbackRegistryTests, SelfRemovalMakesTheSuccessorMissThatRunOnly)
{
    // The runner is at index 1 when the entry there removes itself. The list becomes 0, 1, 2, the
    // runner goes on to index 2, and number 1 is passed over until the next run.
    TestList().Register(kNumberedCallbacks[0]);
    TestList().Register(&RemoveItselfDuringRun);
    TestList().Register(kNumberedCallbacks[1]);
    TestList().Register(kNumberedCallbacks[2]);

    // Entry 1 moves into the freed slot after the runner passed it.
    EXPECT_EQ(Run(), (std::vector<int>{0, 200, 2}));
    EXPECT_EQ(Run(), (std::vector<int>{0, 1, 2}));
}

std::vector<std::string> gLoggedMessages;

// Copies the text, because a string_view does not own its characters.
void RecordLoggedMessage(const std::string_view message, std::string_view, int, bool)
{
    gLoggedMessages.emplace_back(message);
}

TEST_F(EngineCallbackRegistryTests, LogDispatcherRunsTheRegistrysLogList)
{
    gLoggedMessages.clear();
    ASSERT_TRUE(RegisterLogCallback(&RecordLoggedMessage));
    EXPECT_EQ(EngineCallbackRegistry::Get().logCallbacks.GetNumRegistered(), 1u);

    LogCapture capture;
    ErrorString("first");
    // Removed before the second error, so "second" must not reach the recorder.
    UnregisterLogCallback(&RecordLoggedMessage);
    ErrorString("second");
    EXPECT_EQ(gLoggedMessages, std::vector<std::string>{"first"});
}

} // namespace
