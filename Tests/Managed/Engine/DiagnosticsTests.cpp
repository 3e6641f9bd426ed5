/*
 * Checks the managed diagnostics layer: log filtering, stack trace text, exception text, unhandled
 * exception reports, the engine exception's result code and composite formatting. Fake internal
 * calls and a recording log handler take the engine's side and turn messages into lines of text in
 * static storage, so a test acts first and compares strings afterwards. The fixture empties that
 * storage and resets the project folder before each test, since both outlive a single test.
 * Expected exceptions are caught with RaisedManagedException, which gives null when nothing was
 * raised.
 */
#include <gtest/gtest.h>

#include "Tests/Support/ManagedExceptionCapture.h"

#include <string>
#include <vector>

#include "Managed/Engine/Core/ApiTexts.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Managed/Engine/Core/DerozString.h"
#include "Managed/Engine/Core/StackTraceUtility.h"
#include "Managed/Engine/Core/UnhandledExceptionHandler.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/SystemAppDomain.h"
#include "Platform/ManagedRuntime/SystemDiagnostics.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"

using DerozEngine::Logger;
using DerozEngine::LogType;
using DerozEngine::StackTraceUtility;
using System::String;

namespace
{
std::string Utf8Of(String* text)
{
    if (text == nullptr)
        return "<null>";
    // A UTF-16 code unit needs at most three UTF-8 bytes (a surrogate pair takes four for its two
    // units), so three per unit plus one for the terminator is enough: 5 units get 16 bytes. The
    // result is then cut at the first zero byte, so text behind an embedded zero would be lost.
    std::string out(static_cast<size_t>(text->GetLength()) * 3 + 1, '\0');
    ManagedStringToUtf8(text, out.data(), out.size());
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

// A log sink that keeps what reaches it.
class RecordingLogHandler final : public System::Object, public DerozEngine::ILogHandler
{
    DEROZ_MANAGED_CLASS()

public:
    // Writes the type's number, the format and then " | " before each argument. The format stays
    // unexpanded, so a test can tell which text came as format and which as argument. A null
    // argument is written as "<null>"; a null array adds nothing.
    void LogFormat(LogType logType, DerozEngine::Object*, String* format,
                   System::ArrayOf<System::Object*>* args) override
    {
        std::string entry = std::to_string(static_cast<int>(logType)) + " " + Utf8Of(format);
        for (int32_t index = 0; args != nullptr && index < args->Length(); ++index)
            entry += " | " + Utf8Of(args->Data()[index] != nullptr ? args->Data()[index]->ToString() : nullptr);
        entries.push_back(entry);
    }
    void LogException(System::Exception*, DerozEngine::Object*) override { entries.push_back("exception"); }

    static inline std::vector<std::string> entries;
};

std::vector<std::string> s_EngineLog;
int s_NativeUnhandledCalls = 0;

// Bound to the logging internal call in SetUp, so it receives what managed code finally hands to
// the engine. Level 3 with the text "hello {0}" is kept as "3 hello {0}".
void DiagnosticsInternalLog(const LogType level, String* message, DerozEngine::Object*)
{
    s_EngineLog.push_back(std::to_string(static_cast<int>(level)) + " " + Utf8Of(message));
}

void DiagnosticsNativeUnhandled()
{
    ++s_NativeUnhandledCalls;
}

class DiagnosticsTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        ManagedImage* const image = RegisterDerozEngineImage();
        // gtest runs SetUp before each test in the same process. The class pointer shows whether
        // an earlier test has registered the class already and keeps it from being registered
        // again.
        if (RecordingLogHandler::s_Class == nullptr)
            RegisterManagedClass<RecordingLogHandler>(image, "DerozEngineTests", "RecordingLogHandler");
        RegisterInternalCall("DerozEngine.DebugLogHandler::Internal_Log", &DiagnosticsInternalLog);
        RegisterInternalCall("DerozEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                             &DiagnosticsNativeUnhandled);
        RecordingLogHandler::entries.clear();
        s_EngineLog.clear();
        s_NativeUnhandledCalls = 0;
        StackTraceUtility::SetProjectFolder(String::Empty());
    }

    // Builds an exception with a chosen inner exception and trace without throwing it. ManagedNew
    // only allocates, so a null message or trace leaves that field untouched; this is how a test
    // gets an exception without a trace.
    template <class E>
    static E* NewException(const char* message, System::Exception* inner, const char* stackTrace)
    {
        E* const exception = ManagedNew<E>();
        if (message != nullptr)
            exception->SetMessage(String::NewUtf8(message));
        exception->SetInnerException(inner);
        if (stackTrace != nullptr)
            exception->SetStackTrace(String::NewUtf8(stackTrace));
        return exception;
    }
};

// Asks each question twice: through IsLogTypeAllowed, and by looking whether Log reached the
// handler. Both answers are compared with the same row, so the query cannot drift away from what
// Log really does.
TEST_F(DiagnosticsTests, LoggerPassesByEnabledFlagAndFilter)
{
    struct Case
    {
        bool enabled;
        LogType filter;
        // One character per type in order, '1' for passing. "11101" for the Warning filter lets
        // types 0, 1, 2 and 4 pass and stops 3, which is Log. Type 4 passes under each of the
        // filters as long as the logger is enabled.
        const char* passes; // for types 0 .. 4
    };
    const Case cases[] = {
        {true, LogType::Error, "10001"},  {true, LogType::Warning, "11101"},  {true, LogType::Log, "11111"},
        {false, LogType::Error, "00000"}, {false, LogType::Warning, "00000"}, {false, LogType::Log, "00000"},
    };
    RecordingLogHandler* const handler = ManagedNew<RecordingLogHandler>();
    for (const Case& entry : cases)
    {
        Logger* const logger = Logger::New(handler);
        logger->set_logEnabled(entry.enabled);
        logger->set_filterLogType(entry.filter);
        std::string allowed;
        std::string delivered;
        for (int type = 0; type <= 4; ++type)
        {
            allowed += logger->IsLogTypeAllowed(static_cast<LogType>(type)) ? '1' : '0';
            // Without this, one delivered message would count for all later types too.
            RecordingLogHandler::entries.clear();
            logger->Log(static_cast<LogType>(type), String::NewUtf8("m"));
            delivered += RecordingLogHandler::entries.empty() ? '0' : '1';
        }
        SCOPED_TRACE(std::string(entry.enabled ? "enabled" : "disabled") + ", filter " +
                     std::to_string(static_cast<int>(entry.filter)));
        EXPECT_EQ(allowed, entry.passes);
        EXPECT_EQ(delivered, entry.passes);

        // Exceptions stop only on the enabled flag.
        RecordingLogHandler::entries.clear();
        logger->LogException(ManagedNew<System::Exception>(), nullptr);
        EXPECT_EQ(RecordingLogHandler::entries.size(), entry.enabled ? 1u : 0u);
    }

    Logger* const fresh = Logger::New(handler);
    EXPECT_TRUE(fresh->get_logEnabled());
    EXPECT_EQ(fresh->get_filterLogType(), LogType::Log);
}

TEST_F(DiagnosticsTests, LoggerSendsNullAsItsTextAndNeedsAHandlerOnlyForPassingMessages)
{
    Logger* const logger = Logger::New(ManagedNew<RecordingLogHandler>());
    logger->Log(LogType::Warning, nullptr);
    ASSERT_EQ(RecordingLogHandler::entries.size(), 1u);
    // Type 2, the one-argument format, then the replacement text as its argument. The null is
    // replaced before the handler sees it; otherwise the entry would end in "<null>".
    EXPECT_EQ(RecordingLogHandler::entries[0], std::string("2 ") + DerozEngine::ApiTexts::kLogFormatOneArgText + " | " +
                                                   DerozEngine::ApiTexts::kLoggerNullText);

    // The Log message fails the Error filter, so the null handler is not touched. The Error
    // message passes and raises a NullReferenceException. With logging off, LogException stops
    // before the handler as well.
    Logger* const bare = Logger::New(nullptr);
    bare->set_filterLogType(LogType::Error);
    EXPECT_EQ(RaisedManagedException([&] { bare->Log(LogType::Log, String::NewUtf8("filtered")); }), nullptr);
    System::Exception* const raised = RaisedManagedException([&] { bare->Log(LogType::Error, nullptr); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
    bare->set_logEnabled(false);
    EXPECT_EQ(RaisedManagedException([&] { bare->LogException(ManagedNew<System::Exception>(), nullptr); }), nullptr);

    // print and the default logger end in the engine's log call at level Log.
    DerozEngine::MonoBehaviour::print(String::NewUtf8("hello {0}"));
    EXPECT_EQ(s_EngineLog, std::vector<std::string>{"3 hello {0}"});
}

// Metadata and frames are built by hand, so the expected text does not depend on how real calls
// are compiled or inlined. The metadata lives on this test's stack and the frames point to it, so
// the trace must not outlive the test.
TEST_F(DiagnosticsTests, FormattedTracesFromSyntheticFrames)
{
    ManagedClass script;
    script.name = "PlayerScript";
    ManagedClass enemy;
    enemy.nameSpace = "Game";
    enemy.name = "Enemy";
    ManagedClass debug;
    debug.nameSpace = "DerozEngine";
    debug.name = "Debug";

    ManagedMethod jump;
    jump.name = "Jump";
    jump.klass = &script;
    jump.parameters = {TypeOf<float>(), TypeOf<String*>()};
    ManagedMethod hit;
    hit.name = "Hit";
    hit.klass = &enemy;
    ManagedMethod log;
    log.name = "Log";
    log.klass = &debug;
    log.parameters = {TypeOf<System::Object*>()};
    // No klass is set. This frame has a file and a line number but must leave nothing in the text,
    // like the fifth frame, which has no method at all.
    ManagedMethod global;
    global.name = "NoDeclaringType";

    using System::Diagnostics::StackFrame;
    System::ArrayOf<StackFrame*>* const frames =
        System::ArrayOf<StackFrame*>::From(System::Array::New(StackFrame::s_Class, 5));
    frames->Data()[0] = StackFrame::New(&jump, String::NewUtf8("/home/dev/game/Assets/PlayerScript.cs"), 42);
    frames->Data()[1] = StackFrame::New(&global, String::NewUtf8("/home/dev/game/Global.cs"), 3);
    frames->Data()[2] = StackFrame::New(&hit, nullptr, 0);
    frames->Data()[3] = StackFrame::New(&log, String::NewUtf8("/engine/Debug.cs"), 7);
    frames->Data()[4] = StackFrame::New(nullptr, nullptr, 0);
    System::Diagnostics::StackTrace* const trace = System::Diagnostics::StackTrace::FromFrames(frames);

    // The folder is cut from the start of a path: "/home/dev/game/Assets/PlayerScript.cs" becomes
    // "Assets/PlayerScript.cs". A folder that does not match, like "/elsewhere/" below, leaves the
    // full path.
    StackTraceUtility::SetProjectFolder(String::NewUtf8("/home/dev/game/"));
    EXPECT_EQ(Utf8Of(StackTraceUtility::ExtractFormattedStackTrace(trace)),
              "PlayerScript:Jump(Single,String) (at Assets/PlayerScript.cs:42)\n"
              "Game.Enemy:Hit()\n"
              "DerozEngine.Debug:Log(Object)\n");
    StackTraceUtility::SetProjectFolder(String::NewUtf8("/elsewhere/"));
    const std::string elsewhere = Utf8Of(StackTraceUtility::ExtractFormattedStackTrace(trace));
    EXPECT_EQ(elsewhere.substr(0, elsewhere.find('\n')),
              "PlayerScript:Jump(Single,String) (at /home/dev/game/Assets/PlayerScript.cs:42)");
}

TEST_F(DiagnosticsTests, ExtractStackTraceListsTheInvocationsAroundIt)
{
    // Called by the engine, the method's own frame is left out: no caller remains.
    ManagedClass* const klass = StackTraceUtility::s_Class;
    const ManagedMethod* extract = nullptr;
    for (const ManagedMethod* const method : klass->methods)
    {
        if (method->name == "ExtractStackTrace")
            extract = method;
    }
    ASSERT_NE(extract, nullptr);
    System::Object* exception = nullptr;
    EXPECT_EQ(Utf8Of(static_cast<String*>(ManagedMethodInvoke(extract, nullptr, nullptr, &exception, false))), "");
    EXPECT_EQ(exception, nullptr);
}

// The chain runs from outer over middle to innermost. The message is the innermost header alone,
// and its blank message text leaves just the class name. The trace starts with the innermost
// frames and then, going outwards, gives each wrapper a "Rethrow as" line followed by its own
// trace.
TEST_F(DiagnosticsTests, ExceptionTextPutsTheInnermostFirst)
{
    System::Exception* const innermost =
        NewException<System::NullReferenceException>("   ", nullptr, "Game.Enemy:Hit()\n");
    System::Exception* const middle =
        NewException<System::InvalidOperationException>("middle", innermost, "Game.Level:Step()\n");
    System::Exception* const outer = NewException<System::ArgumentException>("outer", middle, "PlayerScript:Jump()\n");

    String* message = nullptr;
    String* trace = nullptr;
    StackTraceUtility::ExtractStringFromExceptionInternal(outer, &message, &trace);
    EXPECT_EQ(Utf8Of(message), "NullReferenceException");
    // Each stored trace ends in a newline and gets one more, hence the blank lines. An exception
    // without a trace still adds its newline, which is why the next check expects "\n".
    EXPECT_EQ(Utf8Of(trace), "Game.Enemy:Hit()\n\n"
                             "Rethrow as InvalidOperationException: middle\n"
                             "Game.Level:Step()\n\n"
                             "Rethrow as ArgumentException: outer\n"
                             "PlayerScript:Jump()\n\n");

    StackTraceUtility::ExtractStringFromExceptionInternal(
        NewException<System::InvalidOperationException>("only", nullptr, nullptr), &message, &trace);
    EXPECT_EQ(Utf8Of(message), "InvalidOperationException: only");
    EXPECT_EQ(Utf8Of(trace), "\n");

    System::Exception* const nullArgument = RaisedManagedException(
        [&] { StackTraceUtility::ExtractStringFromExceptionInternal(nullptr, &message, &trace); });
    ASSERT_NE(nullArgument, nullptr);
    EXPECT_EQ(nullArgument->GetManagedClass(), System::ArgumentException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(nullArgument), DerozEngine::ApiTexts::kExceptionNullText);
    System::Exception* const notAnException = RaisedManagedException(
        [&] { StackTraceUtility::ExtractStringFromExceptionInternal(String::NewUtf8("x"), &message, &trace); });
    ASSERT_NE(notAnException, nullptr);
    EXPECT_EQ(ManagedExceptionMessage(notAnException), DerozEngine::ApiTexts::kExceptionWrongTypeText);
}

TEST_F(DiagnosticsTests, PostprocessingKeepsScriptLinesAndStripsEngineOnes)
{
    StackTraceUtility::SetProjectFolder(String::NewUtf8("/home/dev/game"));
    // In both modes the outer spaces, the empty line, the "Rethrow as" line and the wrapper line
    // go. A leading "at " and the bracketed offset are removed, " in path" turns into "(at path)",
    // and backslashes become slashes.
    const char* const raw = "  PlayerScript:Jump(Single) (at Assets/PlayerScript.cs:42)  \n"
                            "\n"
                            "Rethrow as ArgumentException: outer\n"
                            "System.Collections.Generic.List:Add(Object) (at /x/List.cs:10)\n"
                            "System.Linq.Enumerable:Select() (at /x/Linq.cs:5)\n"
                            "(wrapper managed-to-native) Game.Native:Call()\n"
                            "at DerozEngine.Transform:Rotate () [0x00000]\n"
                            "at Game.Boss:Fire (Int32) [0x0001a] in /home/dev/game/Assets/Boss.cs:77\n"
                            "C:\\game\\Win.cs\n"
                            "DerozEngine.Debug:Log(Object)\n"
                            "Game.After:Log()";
    // With stripping on, only the second of the two neighbouring System lines stays, and it loses
    // its location. The Transform line goes, and nothing from DerozEngine.Debug:Log onwards
    // remains, so Game.After is missing too.
    EXPECT_EQ(Utf8Of(StackTraceUtility::PostprocessStacktrace(String::NewUtf8(raw), true)),
              "PlayerScript:Jump(Single) (at PlayerScript.cs:42)\n"
              "System.Linq.Enumerable:Select()\n"
              "Game.Boss:Fire (Int32)  (at Boss.cs:77)\n"
              "C:/game/Win.cs\n");
    EXPECT_EQ(Utf8Of(StackTraceUtility::PostprocessStacktrace(String::NewUtf8(raw), false)),
              "PlayerScript:Jump(Single) (at PlayerScript.cs:42)\n"
              "System.Collections.Generic.List:Add(Object) (at /x/List.cs:10)\n"
              "System.Linq.Enumerable:Select() (at /x/Linq.cs:5)\n"
              "DerozEngine.Transform:Rotate () \n"
              "Game.Boss:Fire (Int32)  (at Boss.cs:77)\n"
              "C:/game/Win.cs\n"
              "DerozEngine.Debug:Log(Object)\n"
              "Game.After:Log()\n");
    EXPECT_EQ(Utf8Of(StackTraceUtility::PostprocessStacktrace(nullptr, true)), "");

    EXPECT_TRUE(StackTraceUtility::IsSystemStacktraceType(String::NewUtf8("System.String:Concat()")));
    EXPECT_FALSE(StackTraceUtility::IsSystemStacktraceType(String::NewUtf8("Game.Enemy:Hit()")));
    System::Exception* const notText =
        RaisedManagedException([] { StackTraceUtility::IsSystemStacktraceType(ManagedNew<System::Exception>()); });
    ASSERT_NE(notText, nullptr);
    EXPECT_EQ(notText->GetManagedClass(), System::InvalidCastException::s_Class);
}

TEST_F(DiagnosticsTests, UnhandledExceptionsAreLoggedWithTheirChainThenHandedToTheEngine)
{
    DerozEngine::UnhandledExceptionHandler::RegisterUECatcher();
    DerozEngine::UnhandledExceptionHandler::RegisterUECatcher(); // the engine's second start-up

    System::Exception* const inner = NewException<System::InvalidOperationException>("inner", nullptr, nullptr);
    ManagedReportUnhandledException(NewException<System::ArgumentException>("outer", inner, nullptr));
    // The outer exception comes first here, the reverse of the stack trace text, and class names
    // carry their namespace. Two lines and one native call also show that the second registration
    // did not add a second catcher.
    EXPECT_EQ(s_EngineLog, (std::vector<std::string>{
                               "0 Unhandled Exception: System.ArgumentException: outer",
                               "0 Inner Exception: System.InvalidOperationException: inner",
                           }));
    EXPECT_EQ(s_NativeUnhandledCalls, 1);

    // An object that is no exception is not printed; the engine still hears of it.
    s_EngineLog.clear();
    ManagedReportUnhandledException(String::NewUtf8("not an exception"));
    EXPECT_TRUE(s_EngineLog.empty());
    EXPECT_EQ(s_NativeUnhandledCalls, 2);
    // Later tests share the current domain, so the catcher must not stay behind. Failed EXPECT
    // checks do not leave the test, so this line is reached even then.
    ManagedResetCurrentDomain();
}

TEST_F(DiagnosticsTests, DerozExceptionCarriesItsResultCode)
{
    using DerozEngine::DerozException;
    DerozException* const plain = ManagedNew<DerozException>();
    plain->Construct();
    DerozException* const withMessage = DerozException::New(String::NewUtf8("Invoke repeat rate"));
    DerozException* const withInner = ManagedNew<DerozException>();
    withInner->Construct(String::NewUtf8("outer"), plain);
    // The comparison goes through uint32_t because the result code is signed: 0x80004003 has its
    // top bit set and would read as a negative number.
    for (DerozException* const exception : {plain, withMessage, withInner})
        EXPECT_EQ(static_cast<uint32_t>(exception->get_HResult()), 0x80004003u);
    EXPECT_EQ(ManagedExceptionMessage(plain), DerozEngine::ApiTexts::kDerozExceptionDefaultText);
    EXPECT_EQ(withInner->get_InnerException(), plain);
    EXPECT_EQ(ManagedNew<DerozException>()->get_HResult(), 0) << "the deserialisation path sets nothing";
}

TEST_F(DiagnosticsTests, CompositeFormatting)
{
    System::ArrayOf<System::Object*>* const args =
        System::ArrayOf<System::Object*>::From(System::Array::New(System::Object::s_Class, 2));
    // Slot 1 stays null for the first two checks. A null argument formats to nothing, so
    // "{1}<{0}>{0}" gives "" + "<a>" + "a".
    args->Data()[0] = String::NewUtf8("a");
    const auto format = [&](const char* text)
    { return Utf8Of(DerozEngine::DerozString::Format(String::NewUtf8(text), args)); };
    EXPECT_EQ(format("{1}<{0}>{0}"), "<a>a");
    EXPECT_EQ(format("{{0}} }}"), "{0} }");
    // 0.125 is exact in binary and so a true tie at two decimals: "0.13" shows rounding away from
    // zero, where rounding to even would give "0.12". A specifier on a string is ignored, and an
    // empty one acts like none.
    const float half = 0.125f;
    args->Data()[1] = ManagedValueBox(ManagedClassOf<float>(), &half);
    EXPECT_EQ(format("{1:F2}|{1}|{0:F2}|{1:}"), "0.13|0.125|a|0.125");
    // In order: an index past the array, an index that is no number, an unclosed item, a lone
    // brace, an unclosed specifier, a brace inside a specifier, and a specifier that is refused
    // for a float.
    for (const char* bad : {"{2}", "{x}", "{0", "}", "{1:F2", "{1:F{0}}", "{1:Q}"})
    {
        SCOPED_TRACE(bad);
        System::Exception* const raised = RaisedManagedException([&] { format(bad); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->GetManagedClass(), System::ArgumentException::s_Class);
    }
}
} // namespace
