/*
 * Checks the text, level and callback traffic that the logging functions produce. Most tests open
 * a LogCapture, send messages through LogMessage, LogMessageOnce or LogMessageFormatAndDispatch,
 * then compare the captured entries exactly. The stack trace setting, the callback list, the
 * preprocess callback and the once-registry are process-wide state, so a test that changes one of
 * them puts it back before it ends. Callback tests also share the global g_Received, which has to
 * be cleared before each recording.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Support/LogCapture.h"

namespace
{

// Holds the global stack trace setting at one value for a scope. The destructor restores the old
// value even when a failed ASSERT returns from the test early.
class StackTraceTypeScope
{
public:
    // The initialiser list reads the old setting before the body overwrites it; reading it in the
    // body after the call would save the new value instead.
    explicit StackTraceTypeScope(const int type) : m_Previous(GetStackTraceLogType()) { SetStackTraceLogType(type); }
    ~StackTraceTypeScope() { SetStackTraceLogType(m_Previous); }

private:
    int m_Previous;
};

// One row of the dispatch table: the inputs given to LogMessageFormatAndDispatch and the single
// console entry expected back.
struct DispatchCase
{
    const char* name;
    int stackTraceLogType;
    int mode;
    int errorNum;
    const char* stackTrace; // null: no trace
    int expectedLevel;
    const char* expectedText;
};

// Rows differ in few inputs so that each shows one rule. With setting 0, mode 0x1 and no error
// number the location is left out, but error number 7 brings it back. A null trace gives the
// one-line form, while an empty one gives the multi-line form.
const DispatchCase kDispatchCases[] = {
    // LogMessage always passes a trace, so its entries are multi-line.
    {"NoneErrorPrintsMessageOnly", 0, 0x1, 0, "", kConsoleLevelError, "boom\n"},
    {"NoneWarningStillShowsLocation", 0, 0x200, 0, "", kConsoleLevelWarning, "boom\n \n(Filename: f.cpp Line: 25)\n\n"},
    {"ScriptOnlyErrorMultiLine", 1, 0x1, 0, "", kConsoleLevelError, "boom\n \n(Filename: f.cpp Line: 25)\n\n"},
    {"ErrorNumberMultiLine", 0, 0x1, 7, "", kConsoleLevelError, "boom\n \n(Error: 7 Filename: f.cpp Line: 25)\n\n"},
    {"ErrorNumberSingleLine", 0, 0x1, 7, nullptr, kConsoleLevelError, "boom (Error: 7 Filename: f.cpp Line: 25)\n"},
    {"LocationSingleLineWithoutTrace", 1, 0x1, 0, nullptr, kConsoleLevelError, "boom (Filename: f.cpp Line: 25)\n"},
    {"TraceIsAppended", 2, 0x4, 0, "at A\nat B", kConsoleLevelMessage,
     "boom\nat A\nat B \n(Filename: f.cpp Line: 25)\n\n"},
    {"ScriptCacheIsMessageLevel", 0, 0x804, 0, nullptr, kConsoleLevelMessage, "boom\n"},
    {"ExceptionIsMessageLevel", 0, 0x20104, 0, nullptr, kConsoleLevelMessage, "boom (Filename: f.cpp Line: 25)\n"},
    {"AssertionLevel", 0, 0x204000, 0, nullptr, kConsoleLevelAssert, "boom\n"},
    {"SevereError", 0, 0x8011, 0, nullptr, kConsoleLevelError, "boom\n"},
};

class LogDispatchTests : public testing::TestWithParam<DispatchCase>
{
};

} // namespace

TEST_P(LogDispatchTests, PrintsTheExactConsoleText)
{
    const DispatchCase& testCase = GetParam();
    const StackTraceTypeScope scope(testCase.stackTraceLogType);
    LogCapture capture;

    // The same pointer fills both trace parameters, so these rows do not tell which of the two is
    // printed.
    LogMessageFormatAndDispatch("boom", testCase.stackTrace, testCase.stackTrace, testCase.errorNum, "f.cpp", 25,
                                testCase.mode, 0, 0, 0);

    // This has to be an ASSERT: with no entry captured, the indexing below would read past the
    // end.
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].level, testCase.expectedLevel);
    EXPECT_EQ(capture.Entries()[0].text, testCase.expectedText);
}

// The lambda turns the row's name into the test name, so names must be unique and use characters
// that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Modes, LogDispatchTests, testing::ValuesIn(kDispatchCases),
                         [](const testing::TestParamInfo<DispatchCase>& info) { return info.param.name; });

// An empty file name does not suppress the location. It leaves two spaces after "Filename:", and
// the line number still follows.
TEST(LogMessageTests, EmptyFileNameErrorUsesTheMultiLineForm)
{
    const StackTraceTypeScope scope(kStackTraceLogScriptOnly);
    LogCapture capture;
    LogMessage("Something failed", 0, "", 25, kLogModeError, 0, 0, 0);
    EXPECT_EQ(capture.Text(), "Something failed\n \n(Filename:  Line: 25)\n\n");
}

TEST(LogMessageTests, NoneDropsTracesFromThePreprocessCallback)
{
    const StackTraceTypeScope scope(kStackTraceLogNone);
    SetLogPreprocessCallback(
        [](std::string_view, TempString& stripped, TempString& full, int, TempString& file, int* line, int, int)
        {
            stripped = "stripped";
            full = "full trace";
            file = "Script.cs";
            *line = 99;
        });
    LogCapture capture;
    LogMessage("warn", 0, "orig.cpp", 1, kLogModeWarning, 0, 0, 0);
    // The callback is global, so it is removed here to keep it from rewriting messages in later
    // tests.
    SetLogPreprocessCallback(nullptr);
    // The trace is emptied but the callback's file and line stay.
    EXPECT_EQ(capture.Text(), "warn\n \n(Filename: Script.cs Line: 99)\n\n");
}

namespace
{

// Owns copies of the text, because the callback gets string views, which do not keep their
// characters alive.
struct ReceivedLog
{
    std::string message;
    std::string stripped;
    int logType;
    bool isMainThread;
};
// A global, since a log callback is a plain function with no context argument through which to
// pass a container.
std::vector<ReceivedLog> g_Received;

void RecordingCallback(const std::string_view message, const std::string_view stripped, const int logType,
                       const bool isMainThread)
{
    g_Received.push_back(ReceivedLog{std::string(message), std::string(stripped), logType, isMainThread});
}

void LoggingCallback(std::string_view, std::string_view, int, bool)
{
    // Re-entrant logging from a callback is dropped.
    LogMessage("nested", 0, "", 1, kLogModeError, 0, 0, 0);
}

} // namespace

TEST(LogMessageTests, CallbacksReceiveLogTypeByMode)
{
    struct TypeCase
    {
        int mode;
        int logType;
    };
    // Flags combine: 0x4000 occurs in rows of five different types, so the other bits decide. The
    // callback type is also separate from the console level: 0x804 is an error here but prints at
    // message level in the dispatch table.
    const TypeCase cases[] = {
        {0x1, kLogTypeError},         {0x4, kLogTypeLog},       {0x11, kLogTypeError},
        {0x8011, kLogTypeError},      {0x200, kLogTypeWarning}, {0x804, kLogTypeError},
        {0x20104, kLogTypeException}, {0x4100, kLogTypeError},  {0x204000, kLogTypeAssert},
        {0x4200, kLogTypeWarning},    {0x4400, kLogTypeLog},    {0x24000, kLogTypeException},
    };
    LogCapture capture;
    g_Received.clear();
    ASSERT_TRUE(RegisterLogCallback(RecordingCallback));
    for (const TypeCase& typeCase : cases)
        LogMessage("m", 0, "", 1, typeCase.mode, 0, 0, 0);
    UnregisterLogCallback(RecordingCallback);

    // Callbacks run once per message and in order, so entry i belongs to cases[i]. The size check
    // guards the indexing.
    ASSERT_EQ(g_Received.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(g_Received[i].logType, cases[i].logType) << "mode 0x" << std::hex << cases[i].mode;
        EXPECT_TRUE(g_Received[i].isMainThread);
    }

    g_Received.clear();
    ASSERT_TRUE(RegisterLogCallback(RecordingCallback));
    // join() makes the worker's push_back finish before g_Received is read, so no lock is needed.
    std::thread([] { LogMessage("worker", 0, "", 1, kLogModeError, 0, 0, 0); }).join();
    UnregisterLogCallback(RecordingCallback);
    ASSERT_EQ(g_Received.size(), 1u);
    EXPECT_FALSE(g_Received[0].isMainThread);
}

TEST(LogMessageTests, LogFromInsideACallbackIsDropped)
{
    LogCapture capture;
    ASSERT_TRUE(RegisterLogCallback(LoggingCallback));
    LogMessage("outer", 0, "", 1, kLogModeError, 0, 0, 0);
    UnregisterLogCallback(LoggingCallback);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_NE(capture.Entries()[0].text.find("outer"), std::string::npos);
}

TEST(LogMessageTests, CallbackListIsLimitedTo64)
{
    LogCapture capture;
    int registered = 0;
    // The same function may be registered repeatedly and takes a slot each time. The loop's own
    // bound ends it even if registration never fails.
    while (registered < kMaxLogCallbacks && RegisterLogCallback(RecordingCallback))
        ++registered;
    EXPECT_EQ(registered, kMaxLogCallbacks);
    EXPECT_FALSE(RegisterLogCallback(RecordingCallback));
    EXPECT_NE(capture.Text().find("Callback registration failed. Increase kMaxCallback."), std::string::npos);
    // Each call removes one registration, so it is repeated as often as the callback was added.
    for (int i = 0; i < kMaxLogCallbacks; ++i)
        UnregisterLogCallback(RecordingCallback);
}

TEST(LogMessageTests, LogMessageOnceHonoursItsKeyAndTheRegistryLifetime)
{
    const StackTraceTypeScope scope(kStackTraceLogNone);
    LogCapture capture;

    // Before the registry exists every call logs.
    LogMessageOnce("early", kLogModeError, 0);
    LogMessageOnce("early", kLogModeError, 0);
    EXPECT_EQ(capture.Entries().size(), 2u);

    // The registry is created by the initialise callbacks, so registration has to come before they
    // are executed.
    RegisterLoggingInitCleanup();
    ExecuteInitializeCallbacks();
    capture.Clear();

    // The second call matches in text, mode and object, so it is dropped. Changing the object or
    // the mode below makes a new key, which takes the count from 1 to 3.
    LogMessageOnce("once", kLogModeError, 0);
    LogMessageOnce("once", kLogModeError, 0);
    EXPECT_EQ(capture.Entries().size(), 1u);
    LogMessageOnce("once", kLogModeError, 5);   // another object
    LogMessageOnce("once", kLogModeWarning, 0); // another mode
    EXPECT_EQ(capture.Entries().size(), 3u);

    // Clearing forgets the keys but keeps the registry, so the same message logs once more.
    ClearOnceLoggedMessages();
    LogMessageOnce("once", kLogModeError, 0);
    EXPECT_EQ(capture.Entries().size(), 4u);

    // After cleanup the behaviour is that of the start again: with no registry, repeats are not
    // filtered and both calls log.
    ExecuteCleanupCallbacks();
    capture.Clear();
    LogMessageOnce("once", kLogModeError, 0);
    LogMessageOnce("once", kLogModeError, 0);
    EXPECT_EQ(capture.Entries().size(), 2u);
}
