// Splits arbitrary bytes at zero bytes into a process's arguments and reads
// the player's options from them: every value is one of the arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/CommandLine.h"

// -stackTraceLogType reaches the log, which the fuzz targets leave out.
void SetStackTraceLogType(int)
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments(1, "deroz-player");
    std::string current;
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] != 0)
        {
            current += static_cast<char>(data[i]);
            continue;
        }
        arguments.push_back(current);
        current.clear();
    }
    arguments.push_back(current);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    ParseCommandLineArguments(static_cast<int>(arguments.size()), argv.data());
    for (const char* option : {"frames", "screenshot", "screenshot-frame", "device", "events", "audio-wav", "batchmode",
                               "window", "stackTraceLogType", "record-events", ""})
    {
        if (!HasCommandLineArgument(option))
            continue;
        const EngineString value = GetCommandLineValue(option);
        bool found = value.empty();
        for (const std::string& argument : arguments)
            found = found || argument == value.c_str();
        if (!found)
            std::abort();
        GetCommandLineValues(option);
    }
    IsHumanControllingUs();
    IsRunningNativeTests();
    ParseCommandLineArguments(0, nullptr);
    return 0;
}
