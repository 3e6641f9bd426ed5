#include "Runtime/Core/Utilities/CommandLine.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{

int g_ArgumentCount = 0;
char** g_Arguments = nullptr;
bool g_BatchMode = false;
bool g_AutomatedMode = false;
bool g_RunNativeTests = false;

bool IsOption(const char* argument, const std::string& name)
{
    return argument != nullptr && argument[0] == '-' && StrICmp(argument + 1, name.c_str()) == 0;
}

int FindOption(const std::string& name)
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
    g_ArgumentCount = argv != nullptr && argc > 0 ? argc : 0;
    g_Arguments = argv;

    g_BatchMode = HasCommandLineArgument("batchmode");
    g_AutomatedMode = HasCommandLineArgument("automated");
    g_RunNativeTests = HasCommandLineArgument("runNativeTests");

    if (!HasCommandLineArgument("stackTraceLogType"))
        return;
    const std::string value = GetCommandLineValue("stackTraceLogType");
    if (value == "None")
        SetStackTraceLogType(kStackTraceLogNone);
    else if (value == "ScriptOnly")
        SetStackTraceLogType(kStackTraceLogScriptOnly);
    else if (value == "Full")
        SetStackTraceLogType(kStackTraceLogFull);
}

bool HasCommandLineArgument(const std::string& name)
{
    return FindOption(name) >= 0;
}

std::vector<std::string> GetCommandLineValues(const std::string& name)
{
    std::vector<std::string> values;
    const int option = FindOption(name);
    if (option < 0)
        return values;
    for (int i = option + 1; i < g_ArgumentCount; ++i)
    {
        const char* const argument = g_Arguments[i];
        if (argument == nullptr || argument[0] == '-')
            break;
        values.emplace_back(argument);
    }
    return values;
}

std::string GetCommandLineValue(const std::string& name)
{
    const std::vector<std::string> values = GetCommandLineValues(name);
    return values.empty() ? std::string() : values.front();
}

bool IsHumanControllingUs()
{
    return !(g_BatchMode || g_AutomatedMode);
}

bool IsRunningNativeTests()
{
    return g_RunNativeTests;
}
