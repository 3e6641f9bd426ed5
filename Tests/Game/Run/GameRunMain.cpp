// deroz-game-run: the player with the harness's image (the game probe and
// the scene-flow stand-in). It finds its Data
// folder next to its own path, as the player does.

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Classes/PlayerMain.h"
#include "Tests/Game/Run/GameRunScripts.h"

namespace
{
// The threads besides this one still in the process once the player has
// shut down, by name: the exit-time leak check stops every thread, and one
// still running or exiting then can fault it. The harness starts its runs
// with GC_MARKERS=1, so the collector keeps no marker threads either.
void ReportThreadsAfterShutdown()
{
    const std::string self = std::to_string(gettid());
    std::string names;
    size_t count = 0;
    if (DIR* const tasks = opendir("/proc/self/task"))
    {
        while (const dirent* const task = readdir(tasks))
        {
            if (task->d_name[0] == '.' || self == task->d_name)
                continue;
            std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            names += " " + name;
            ++count;
        }
        closedir(tasks);
    }
    std::printf("Threads left after shutdown: %zu%s\n", count, names.c_str());
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    SetPlayerImageRegistration(&DerozGameRun::RegisterGameRunImage);
    const int exitCode = PlayerMain(argc, argv);
    ReportThreadsAfterShutdown();
    return exitCode;
}
