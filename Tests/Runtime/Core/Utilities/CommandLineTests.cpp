/*
 * Parses small argument lists and checks what the query functions answer afterwards. The parsed
 * options and the stack trace log type are process-wide, so each test builds a CommandLine object
 * that parses on construction and clears the options when it goes out of scope. The queries are
 * valid only while that object lives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/CommandLine.h"

namespace
{

// Keeps the argument strings alive for the parsed command line.
class CommandLine
{
public:
    // The pointers are collected after the strings have reached their final place, since moving a
    // short string can move its characters. The closing null follows the argv convention and is
    // not counted. The log type is reset before parsing, so a missing or unknown value shows up as
    // 1, not as a leftover of the previous case.
    explicit CommandLine(std::vector<std::string> arguments) : m_Storage(std::move(arguments))
    {
        for (std::string& argument : m_Storage)
            m_Pointers.push_back(argument.data());
        m_Pointers.push_back(nullptr);
        SetStackTraceLogType(kStackTraceLogScriptOnly);
        ParseCommandLineArguments(static_cast<int>(m_Storage.size()), m_Pointers.data());
    }
    ~CommandLine() { ParseCommandLineArguments(0, nullptr); }

private:
    std::vector<std::string> m_Storage;
    std::vector<char*> m_Pointers;
};

} // namespace

TEST(CommandLineTests, RunModeOptionsAreMatchedWithOneDashInAnyCase)
{
    struct ModeCase
    {
        std::vector<std::string> arguments;
        bool human;
        bool nativeTests;
    };
    // Just one dash is taken off, so "--batchmode" leaves "-batchmode", which matches no option.
    const ModeCase cases[] = {
        {{"player"}, true, false},
        {{"player", "-BATCHMODE"}, false, false},
        {{"player", "--batchmode"}, true, false},
        {{"player", "batchmode"}, true, false},
        {{"player", "-automated"}, false, false},
        {{"player", "-runnativetests"}, true, true},
        {{"-batchmode"}, false, false}, // found in the program-path position too
    };
    for (const ModeCase& testCase : cases)
    {
        const CommandLine commandLine(testCase.arguments);
        EXPECT_EQ(IsHumanControllingUs(), testCase.human) << testCase.arguments.back();
        EXPECT_EQ(IsRunningNativeTests(), testCase.nativeTests) << testCase.arguments.back();
    }
}

TEST(CommandLineTests, StackTraceLogTypeValueIsCaseSensitive)
{
    struct TraceCase
    {
        std::vector<std::string> arguments;
        int expected;
    };
    // The option name matches in any case but its value does not: "none" is not accepted and the
    // type stays 1.
    const TraceCase cases[] = {
        {{"p", "-stackTraceLogType", "None"}, 0},       {{"p", "-stacktracelogtype", "Full"}, 2},
        {{"p", "-stackTraceLogType", "ScriptOnly"}, 1}, {{"p", "-stackTraceLogType", "none"}, 1},
        {{"p", "-stackTraceLogType", "-Full"}, 1},      {{"p", "-stackTraceLogType"}, 1},
    };
    for (const TraceCase& testCase : cases)
    {
        const CommandLine commandLine(testCase.arguments);
        EXPECT_EQ(GetStackTraceLogType(), testCase.expected) << testCase.arguments.back();
    }
    // The destructor of CommandLine does not restore the type, so it is put back here for later
    // tests.
    SetStackTraceLogType(kStackTraceLogScriptOnly);
}

TEST(CommandLineTests, ValuesFollowTheFirstOccurrenceOnly)
{
    // Values run up to the next argument with a dash, so the first "-level" owns "a" and "b".
    // "-LEVEL" names the same option, and its "d" is ignored.
    const CommandLine commandLine({"p", "-level", "a", "b", "-other", "c", "-LEVEL", "d"});
    EXPECT_EQ(GetCommandLineValues("level"), (EngineStringList{EngineString("a"), EngineString("b")}));
    EXPECT_EQ(GetCommandLineValue("level"), "a");
    EXPECT_EQ(GetCommandLineValues("other"), EngineStringList{EngineString("c")});
    EXPECT_TRUE(GetCommandLineValues("missing").empty());
    EXPECT_EQ(GetCommandLineValue("missing"), "");
    EXPECT_EQ(GetCommandLineValue("LEVEL"), "a");
    // Names must match in full; neither a shorter nor a longer one finds "level".
    EXPECT_FALSE(HasCommandLineArgument("leve"));
    EXPECT_FALSE(HasCommandLineArgument("levels"));
}
