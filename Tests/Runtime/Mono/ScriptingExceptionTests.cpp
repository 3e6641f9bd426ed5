/*
 * Exercises the path of a managed exception from the native code that raises it to the engine log.
 * Tests raise through methods of the fake image and inspect the exception handed back, or pass one
 * to the logging functions and read the entries collected by CaptureLog. The fixture connects the
 * log callback, the stack trace utility methods and the engine image before each test and
 * disconnects them afterwards, since all three are process-wide settings. Further tests cover
 * constructors, the log preprocess hook and finalizers, whose exceptions appear when the pending
 * finalizers are run.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Tests/Runtime/Mono/ScriptingTestImage.h"

using namespace SeamTests;

namespace
{
// Owns its text, because the callback receives string views that need not outlive the call.
struct LoggedEntry
{
    std::string message;
    std::string stackTrace;
    int logType;
};

// Points at the running test's list, as the callback is a plain function without a context
// argument. Null means that messages are dropped.
std::vector<LoggedEntry>* s_Logged = nullptr;

void CaptureLog(const std::string_view message, const std::string_view strippedStackTrace, const int logType, bool)
{
    if (s_Logged != nullptr)
        s_Logged->push_back(LoggedEntry{std::string(message), std::string(strippedStackTrace), logType});
}

// Kept out of line so that the object pointers live in a frame that is gone when the caller
// collects. Inlined, they could stay in the test's own frame and keep the objects reachable.
__attribute__((noinline)) void AllocateThrowingFinalizers()
{
    for (int index = 0; index < 4; ++index)
        ScriptingObjectNew(ThrowingFinalizer::s_Class);
}

// Overwrites 16384 bytes of stack before collecting, so that stale pointers left by earlier calls
// do not hold dead objects for a collector that scans the stack conservatively. The volatile array
// keeps the writes from being optimised away, and noinline puts the array below the caller's
// frame, where those earlier calls ran.
__attribute__((noinline)) void CollectWithClearStack()
{
    volatile char scratch[16384];
    for (char& byte : const_cast<char(&)[16384]>(scratch))
        byte = 0;
    ScriptingGCCollect();
    ScriptingGCCollect();
}

class ScriptingExceptionTests : public ::testing::Test
{
protected:
    // InitializeSeamTests comes first because the class and method lookups below need the
    // registered images. The number after each method name is its parameter count.
    void SetUp() override
    {
        InitializeSeamTests();
        s_Logged = &m_Logged;
        RegisterLogCallback(&CaptureLog);
        ScriptingClass const utility = ScriptingFindClass("DerozEngine.dll", "DerozEngine", "StackTraceUtility");
        SetStackTraceUtilityMethods(
            StackTraceUtilityMethods{ScriptingFindMethod(utility, "ExtractStackTrace", 0),
                                     ScriptingFindMethod(utility, "PostprocessStacktrace", 2),
                                     ScriptingFindMethod(utility, "ExtractStringFromExceptionInternal", 3),
                                     ScriptingFindMethod(utility, "SetProjectFolder", 1)});
        SetScriptingEngineImage(GetFakeEngineImage());
    }
    // The callback is removed before the list pointer is cleared, and both before m_Logged is
    // destroyed with the fixture.
    void TearDown() override
    {
        UnregisterLogCallback(&CaptureLog);
        s_Logged = nullptr;
        SetStackTraceUtilityMethods(StackTraceUtilityMethods{});
        SetScriptingEngineImage(nullptr);
    }

    // Calls a static method of Raiser without target or arguments and returns what it threw, or
    // null when it returned normally. The final false keeps the invocation from logging, so the
    // tests see the exception itself.
    static ScriptingException Invoke(const char* name)
    {
        ScriptingException exception = nullptr;
        ScriptingMethodInvoke(FindStatic(Raiser::s_Class, name), nullptr, nullptr, &exception, false);
        return exception;
    }

    // Needs a non-null exception, since it is dereferenced unchecked; callers assert that first
    // where the exception is their main subject.
    static std::string Message(ScriptingException exception)
    {
        return std::string(ScriptingStringToCpp(static_cast<System::Exception*>(exception)->get_Message()));
    }

    std::vector<LoggedEntry> m_Logged;
};
} // namespace

TEST_F(ScriptingExceptionTests, RaisedMessagesAreCutToTheBuffer)
{
    ScriptingException const exception = Invoke("RaiseLongArgument");
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(exception), System::ArgumentException::s_Class);
    const std::string message = Message(exception);
    // The size is checked apart from the content: the message must end after 5119 characters, and
    // those must be the untouched start of the text with no mark added for the cut.
    EXPECT_EQ(message.size(), 5119u);
    EXPECT_EQ(message, std::string(5119, 'x'));
}

TEST_F(ScriptingExceptionTests, RaisingUnwindsNativeFramesToTheManagedCaller)
{
    // The flag is static and must be cleared first, or a value left by an earlier run would
    // satisfy the check that the guard's destructor ran during unwinding.
    Raiser::s_GuardDestroyed = false;
    ScriptingException const exception = Invoke("RaiseThroughGuard");
    ASSERT_NE(exception, nullptr);
    EXPECT_TRUE(Raiser::s_GuardDestroyed);
    EXPECT_EQ(ScriptingObjectGetClass(exception), System::IndexOutOfRangeException::s_Class);
    EXPECT_EQ(Message(exception), "Scene index \"7\" is out of range.");

    ScriptingException const engine = Invoke("RaiseEngine");
    EXPECT_EQ(ScriptingObjectGetClass(engine), FakeDerozException::s_Class);
    EXPECT_EQ(Message(engine), "Tag: Enemy is not defined.");

    ScriptingException const nullObject = Invoke("RaiseNullObject");
    EXPECT_EQ(ScriptingObjectGetClass(nullObject), System::NullReferenceException::s_Class);
    EXPECT_EQ(Message(nullObject), "");
}

TEST_F(ScriptingExceptionTests, LoggedExceptionCarriesPrefixAndProcessedTrace)
{
    System::Exception* const exception =
        ManagedExceptionFromName(ScriptingGetCoreLibrary(), "System", "InvalidOperationException", "it broke");
    // Reset so that the count covers just the two log calls below. A result of 1 shows that the
    // second call did not set the project folder again.
    StackTraceUtility::s_ProjectFolderCalls = 0;
    LogScriptingException(exception, 0, "");
    LogScriptingException(exception, 0, "Script: ");
    ASSERT_EQ(m_Logged.size(), 2u);
    EXPECT_EQ(m_Logged[0].message, "it broke");
    EXPECT_EQ(m_Logged[1].message, "Script: it broke");
    EXPECT_EQ(m_Logged[0].stackTrace, "processed:at Thrower()");
    EXPECT_EQ(m_Logged[0].logType, kLogTypeException);
    EXPECT_EQ(StackTraceUtility::s_ProjectFolderCalls, 1) << "the project folder is set once";

    // Extraction alone keeps the raw trace, without the "processed:" mark seen in the logged
    // entries. File and line have no real values here, so the line is -1.
    ScriptingExceptionInfo info;
    ExtractScriptingExceptionInfo(exception, info);
    EXPECT_EQ(info.rawStackTrace, "at Thrower()");
    EXPECT_EQ(info.file, "currently not available on aot");
    EXPECT_EQ(info.line, -1);
}

TEST_F(ScriptingExceptionTests, FailingExtractionLogsTheSecondExceptionThenAnEmptyEntry)
{
    // For this exception the fake utility throws an InvalidOperationException during extraction.
    // That second exception is reported first, as an error naming its class; the original then
    // still gets its own exception entry, holding just the prefix and no trace.
    System::Exception* const exception =
        ManagedExceptionFromName(ScriptingGetCoreLibrary(), "System", "ArgumentException", "unprintable");
    LogScriptingException(exception, 0, "Prefix: ");
    ASSERT_EQ(m_Logged.size(), 2u);
    EXPECT_EQ(m_Logged[0].message, "Couldn't extract exception string from exception (another exception of class "
                                   "'InvalidOperationException' was thrown while processing the stack trace)");
    EXPECT_EQ(m_Logged[0].logType, kLogTypeError);
    EXPECT_EQ(m_Logged[1].message, "Prefix: ");
    EXPECT_EQ(m_Logged[1].stackTrace, "");
    EXPECT_EQ(m_Logged[1].logType, kLogTypeException);
}

TEST_F(ScriptingExceptionTests, LogPreprocessAddsTheManagedTraceOnlyWhenAllowed)
{
    struct TraceCase
    {
        int mode;
        std::string raw;
        std::string processed;
    };
    const TraceCase cases[] = {
        {kLogModeError, "at Script.Update()\n[Player.cpp line 12]",
         "processed:at Script.Update()\n[Player.cpp line 12]"},
        {kLogModeError | 16384, "at Script.Update()", "processed:at Script.Update()"},
        {kLogModeError | 262144, "", ""},
    };
    for (const TraceCase& entry : cases)
    {
        SCOPED_TRACE(entry.mode);
        TempString stripped;
        TempString raw;
        TempString file = "Player.cpp";
        int line = 12;
        ExtractStackTraceForLog("message", stripped, raw, 0, file, &line, entry.mode, 0);
        EXPECT_EQ(raw, entry.raw);
        EXPECT_EQ(stripped, entry.processed);
    }

    // The starting text tells an untouched output from one that was cleared to empty. Joining at
    // once makes it valid to read the string here and keeps the captured reference alive for the
    // thread.
    TempString strippedOnWorker = "unchanged";
    std::thread(
        [&]
        {
            TempString raw;
            TempString file;
            int line = 0;
            ExtractStackTraceForLog("message", strippedOnWorker, raw, 0, file, &line, kLogModeError, 0);
        })
        .join();
    EXPECT_EQ(strippedOnWorker, "unchanged") << "threads not attached to the runtime get no trace";
}

TEST_F(ScriptingExceptionTests, UnsupportedEnumMessageNamesTypeFieldAndClass)
{
    EXPECT_EQ(FormatUnsupportedEnumTypeMessage(ScriptingFieldFromName(Base::s_Class, "m_Count")),
              "Unsupported enum type 'Int32' used for field 'm_Count' in class 'Base'");
}

TEST_F(ScriptingExceptionTests, ConstructorsRunOnRequestAndLogTheirExceptions)
{
    // Zero after allocation and 7 after the constructor call separate the two steps: a new object
    // has cleared fields until its constructor is run explicitly.
    Base* const base = static_cast<Base*>(ScriptingObjectNew(Base::s_Class));
    EXPECT_EQ(base->m_Count, 0) << "allocation runs no managed constructor";
    ScriptingObjectRunDefaultConstructor(base);
    EXPECT_EQ(base->m_Count, 7);

    ScriptingObject const faulty = ScriptingObjectNew(Faulty::s_Class);
    ScriptingException exception = nullptr;
    ScriptingObjectRunDefaultConstructorChecked(faulty, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_TRUE(m_Logged.empty()) << "the checked form hands the exception back unlogged";

    // A null object is accepted and ignored, so the entries counted below come from the faulty
    // object alone.
    ScriptingObjectConstructLogged(nullptr);
    EXPECT_TRUE(m_Logged.empty());
    ScriptingObjectConstructLogged(faulty);
    // An entry from the engine into managed code: the exception stops there.
    EXPECT_NO_THROW(ScriptingObjectRunDefaultConstructor(faulty));
    // One entry from ScriptingObjectConstructLogged and one from
    // ScriptingObjectRunDefaultConstructor; the checked call above added none.
    ASSERT_EQ(m_Logged.size(), 2u);
    for (const LoggedEntry& entry : m_Logged)
    {
        EXPECT_EQ(entry.message, "constructor failed");
        EXPECT_EQ(entry.logType, kLogTypeException);
    }
}

TEST_F(ScriptingExceptionTests, EngineLogMessagesCarryTheManagedTraceThroughThePreprocessHook)
{
    // The hook is global, so it is removed before the assertions: a failing ASSERT leaves the test
    // at once and would otherwise keep it installed for later tests.
    SetLogPreprocessCallback(&ExtractStackTraceForLog);
    ErrorString("something failed");
    LogMessage("quiet", 0, "", 3, kLogModeError | 262144, 0, 0, 0);
    SetLogPreprocessCallback(nullptr);
    ASSERT_EQ(m_Logged.size(), 2u);
    EXPECT_EQ(m_Logged[0].message, "something failed");
    // Searching backwards from position 0 tests for a prefix. The comparison stops before the line
    // number, which depends on where ErrorString was called in the source.
    EXPECT_EQ(m_Logged[0].stackTrace.rfind("processed:at Script.Update()\n[ line ", 0), 0u) << m_Logged[0].stackTrace;
    EXPECT_EQ(m_Logged[1].stackTrace, "");
}

TEST_F(ScriptingExceptionTests, FinalizerExceptionsAreLoggedAtTheDrainPointOnTheMainThreadOnly)
{
    AllocateThrowingFinalizers();
    CollectWithClearStack();
    EXPECT_TRUE(m_Logged.empty()) << "nothing runs before the drain point";

    // Starting from -1 shows that the worker really stored a result. It must be 0: another thread
    // runs no finalizers and leaves them pending for the main thread.
    int ranElsewhere = -1;
    std::thread([&] { ranElsewhere = ScriptingRunPendingFinalizers(); }).join();
    EXPECT_EQ(ranElsewhere, 0);
    m_Logged.clear();

    // At least one is required, not all four, because a conservative collector may still find a
    // pointer to some of the objects. Whatever number ran, each must have logged one entry.
    const int ran = ScriptingRunPendingFinalizers();
    EXPECT_GE(ran, 1);
    ASSERT_EQ(static_cast<int>(m_Logged.size()), ran);
    EXPECT_EQ(m_Logged[0].message, "finalizer failed");
    EXPECT_EQ(m_Logged[0].logType, kLogTypeException);
}
