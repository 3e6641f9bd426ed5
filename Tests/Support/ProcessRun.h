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

// Put before the command of a sanitized program a test starts that loads the
// GL driver (a player): the address checker's own tracking of the
// thread-local blocks of modules loaded with dlopen stays off. It takes a
// block that starts 16 bytes into a page for an old C library's, reads a size
// and start from the allocator's chunk header before it, and the exit-time
// leak check's thread tracer dies scanning that range ("Tracer caught signal
// 11"), in every run of a program whose driver block lands there. Settings the
// test adds to ASAN_OPTIONS after it still hold.
inline constexpr char kStartedPlayerSanitizerSettings[] = "ASAN_OPTIONS=${ASAN_OPTIONS}:intercept_tls_get_addr=0";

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
