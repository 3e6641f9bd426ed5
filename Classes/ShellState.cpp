#include "Classes/ShellState.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/Device.h"
#include "Runtime/Core/Logging/Console.h"

namespace
{
ShellState gShellState = {};

bool IsSystemAtLeast(const char* version)
{
    return CompareVersionStrings(UIDevice::systemVersion(), version) >= 0;
}

// Console output goes to the platform log when there is no console.
int PrintConsoleToPlatformLog(int, const char* format, va_list arguments)
{
    char buffer[4096];
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    NSLog("%s", buffer);
    return 0;
}
} // namespace

ShellState& GetShellState()
{
    return gShellState;
}

void ResetShellState()
{
    gShellState = ShellState{};
}

void InitOSVersionFlags()
{
    ShellState& state = gShellState;
    for (bool& legacy : state.systemAtLeastLegacy)
        legacy = true;
    state.systemAtLeast7_0 = IsSystemAtLeast("7.0");
    state.systemAtLeast8_0 = IsSystemAtLeast("8.0");
    state.systemAtLeast8_1 = IsSystemAtLeast("8.1");
    state.systemAtLeast8_2 = IsSystemAtLeast("8.2");
    state.systemAtLeast9_0 = IsSystemAtLeast("9.0");
    state.systemAtLeast9_1 = IsSystemAtLeast("9.1");

    // Pipes and terminals have no position but are consoles all the same:
    // only a standard output that leads nowhere means there is none.
    std::fputc('\n', stdout);
    std::fflush(stdout);
    struct stat info
    {
    };
    if (fstat(STDOUT_FILENO, &info) != 0)
        SetConsoleOutputCallback(&PrintConsoleToPlatformLog);
}

void DisableOptionalInputFeatures()
{
    gShellState.gyroscopeAndMotionEnabled = false;
    gShellState.preciseStylusInputEnabled = false;
}
