#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

// What a process started through the shell printed (standard output, and
// standard error where the command sends it there) and its exit code (-1
// when it did not exit by itself).
struct ProcessRun
{
    std::string output;
    int exitCode = -1;
};

// Runs the shell command to its end.
inline ProcessRun RunShellCommand(const std::string& command)
{
    ProcessRun run;
    FILE* const pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, read);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
