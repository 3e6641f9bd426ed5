/*
 * Looks up dashed options in the process arguments and keeps the answers to a few of them as
 * flags. ParseCommandLineArguments must run first: until then the argument count is 0, so lookups
 * find nothing and the flags stay false. Lookups scan the stored argument array again on each
 * call, so that array must outlive them.
 */
#include "Runtime/Core/Utilities/CommandLine.h"

#include "Runtime/Core/Logging/LogMessage.h"

namespace
{

int g_ArgumentCount = 0;
char** g_Arguments = nullptr;
bool g_BatchMode = false;
bool g_AutomatedMode = false;
bool g_RunNativeTests = false;

char OptionLowerAscii(const char character)
{
    return (character >= 'A' && character <= 'Z') ? static_cast<char>(character + ('a' - 'A')) : character;
}

// Compares the whole argument after its single dash: for the name "batchmode", "-BatchMode"
// matches, while "-batch" ends too early and "--batchmode" fails on its second dash.
bool IsOption(const char* argument, const std::string_view name)
{
    if (argument == nullptr || argument[0] != '-')
        return false;
    const char* cursor = argument + 1;
    for (const char character : name)
    {
        // The terminator never matches a name character, so a shorter
        // argument stops here.
        if (*cursor == '\0' || OptionLowerAscii(*cursor) != OptionLowerAscii(character))
            return false;
        ++cursor;
    }
    return *cursor == '\0';
}

int FindOption(const std::string_view name)
{
    for (int i = 0; i < g_ArgumentCount; ++i)
    {
        if (IsOption(g_Arguments[i], name))
            return i;
    }
    return -1;
}

} // namespace

void ParseCommandLineArguments(const int argc, char** argv)
{
    // Stored before the lookups below, which read these globals; a null argv gives a count of 0,
    // so the array is never indexed.
    g_ArgumentCount = argv != nullptr && argc > 0 ? argc : 0;
    g_Arguments = argv;

    g_BatchMode = HasCommandLineArgument("batchmode");
    g_AutomatedMode = HasCommandLineArgument("automated");
    g_RunNativeTests = HasCommandLineArgument("runNativeTests");

    if (!HasCommandLineArgument("stackTraceLogType"))
        return;
    const EngineString value = GetCommandLineValue("stackTraceLogType");
    // A missing or unknown value leaves the log type as it was.
    if (value == "None")
        SetStackTraceLogType(kStackTraceLogNone);
    else if (value == "ScriptOnly")
        SetStackTraceLogType(kStackTraceLogScriptOnly);
    else if (value == "Full")
        SetStackTraceLogType(kStackTraceLogFull);
}

bool HasCommandLineArgument(const std::string_view name)
{
    return FindOption(name) >= 0;
}

EngineStringList GetCommandLineValues(const std::string_view name)
{
    EngineStringList values;
    const int option = FindOption(name);
    if (option < 0)
        return values;
    for (int i = option + 1; i < g_ArgumentCount; ++i)
    {
        const char* const argument = g_Arguments[i];
        // A negative number such as "-5" also ends the list, since it begins with a dash.
        if (argument == nullptr || argument[0] == '-')
            break;
        values.emplace_back(argument);
    }
    return values;
}

// Gives an empty string both when the option is absent and when no value follows it;
// HasCommandLineArgument tells the two apart.
EngineString GetCommandLineValue(const std::string_view name)
{
    const int option = FindOption(name);
    if (option < 0 || option + 1 >= g_ArgumentCount)
        return EngineString();
    const char* const argument = g_Arguments[option + 1];
    if (argument == nullptr || argument[0] == '-')
        return EngineString();
    return EngineString(argument);
}

bool IsHumanControllingUs()
{
    return !(g_BatchMode || g_AutomatedMode);
}

bool IsRunningNativeTests()
{
    return g_RunNativeTests;
}
