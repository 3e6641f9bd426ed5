#include "Tests/Fuzz/Support/InProcessGamePlayer.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GraphicsDeviceInitCleanup.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

std::string gTemporaryFolder;

void RemoveTemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(gTemporaryFolder, ignored);
}

// The threads of this process, this one included.
int ThreadCount()
{
    int count = 0;
    if (DIR* const tasks = ::opendir("/proc/self/task"))
    {
        while (const dirent* const task = ::readdir(tasks))
            count += task->d_name[0] != '.';
        ::closedir(tasks);
    }
    return count;
}

// The data is built in a child process: an engine shut down in this one
// would leave its memory manager serving every label from its fallback
// pools, where the address checks cannot see freed objects. The child of a
// process with other threads inherits their locks held (the allocator's
// among them) and can wait on them for ever, so the fork happens while this
// thread is the only one. Answers whether the child built it; says on the
// error stream how it failed if not.
bool BuildDataInChild(const std::string& data, const char* const name)
{
    if (ThreadCount() != 1)
    {
        std::fprintf(stderr, "the game data build must start before any other thread (%d threads run)\n",
                     ThreadCount());
        return false;
    }
    const pid_t builder = ::fork();
    if (builder < 0)
    {
        std::fprintf(stderr, "the game data build could not start a process\n");
        return false;
    }
    if (builder == 0)
    {
        const bool built = BuildPlayerDataInFreshEngine(data.c_str(), GetGamePlayerData(), name);
        // What the build logged is still in the stream buffers, which _exit
        // does not write out.
        std::fflush(nullptr);
        ::_exit(built ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(builder, &status, 0) != builder)
    {
        std::fprintf(stderr, "the game data build in %s could not be waited for\n", data.c_str());
        return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    if (WIFSIGNALED(status))
        std::fprintf(stderr, "the game data build in %s stopped on signal %d\n", data.c_str(), WTERMSIG(status));
    else
        std::fprintf(stderr, "the game data build in %s failed (exit status %d)\n", data.c_str(), WEXITSTATUS(status));
    return false;
}
} // namespace

std::vector<uint8_t> ReadWholeFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* const stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr)
        return bytes;
    uint8_t buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), stream)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + count);
    std::fclose(stream);
    return bytes;
}

const InProcessGamePlayer& BuildInProcessGameData(const char* const name)
{
    static const InProcessGamePlayer built = [name]
    {
        std::string pattern = std::string("/tmp/") + name + "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        InProcessGamePlayer started;
        started.folder = pattern;
        started.data = started.folder + "/Data";
        ::mkdir(started.data.c_str(), 0700);
        const std::string home = started.folder + "/home";
        ::mkdir(home.c_str(), 0700);
        ::setenv("XDG_DATA_HOME", home.c_str(), 1);
        // A build that fails is made once more into an empty folder, with
        // why it failed on the error stream: a run beside many others can
        // lose its child to the machine (a kill for memory, say), which says
        // nothing about the engine the target tests.
        bool built = BuildDataInChild(started.data, name);
        if (!built)
        {
            std::fprintf(stderr, "building the game data once more\n");
            std::error_code ignored;
            std::filesystem::remove_all(started.data, ignored);
            ::mkdir(started.data.c_str(), 0700);
            built = BuildDataInChild(started.data, name);
        }
        if (!built)
            std::abort();
        gTemporaryFolder = started.folder;
        std::atexit(&RemoveTemporaryFolder);
        if (std::getenv("DEROZ_FUZZ_CONSOLE") == nullptr)
            SetConsoleOutputCallback(&QuietConsole);
        return started;
    }();
    return built;
}

const InProcessGamePlayer& StartInProcessGamePlayer(const char* const name)
{
    static const InProcessGamePlayer& player = [name]() -> const InProcessGamePlayer&
    {
        const InProcessGamePlayer& started = BuildInProcessGameData(name);
        InitializeEngineRuntime(&RegisterGraphicsDeviceInitCleanup);
        // The level's cameras join the render manager, which the player's
        // cameras' init entry makes and this engine does not register.
        CreateRenderManager();
        if (!PlayerInitEngineNoGraphics(started.data.c_str(), started.folder.c_str()))
            std::abort();
        InstallScriptBehaviourLoadingHooks();
        InstallScriptComponentServices();
        if (!PlayerInitEngineGraphics())
            std::abort();
        return started;
    }();
    return player;
}
