// A headless frame through the platform shell (the display link's tick, the
// frame's orientation, surface and shell-request steps, the player loop and
// the input pump) against the player loop called directly, on the sample
// level started through the shell.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/DerozAppController.h"
#include "Classes/PlayerHooks.h"
#include "Classes/ShellState.h"
#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/RunLoop.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "bench/Support/RatioReporter.h"

namespace
{
double gDirectClock = 0.0;

double DirectClock()
{
    return gDirectClock;
}

// The sample data written by one engine start, then the shell started on it
// as the player starts: launch, first activation, the start on the next turn.
struct StartedShell
{
    std::filesystem::path folder;
    DerozAppController* controller = nullptr;

    StartedShell()
    {
        folder = std::filesystem::temp_directory_path() / ("deroz-shell-bench-" + std::to_string(getpid()));
        const std::filesystem::path data = folder / "Data";
        std::filesystem::create_directories(data);

        if (!BuildPlayerDataInFreshEngine(data.string().c_str(), GetSamplePlayerData(), "deroz_classes_bench"))
            std::abort();

        InitializeEngineRuntime();
        // The level's cameras join the render manager, which the player's
        // cameras' init entry makes; this shell registers no player layers.
        CreateRenderManager();
        InitOSVersionFlags();
        NSBundle::SetMainBundlePath(folder.string().c_str());
        controller = NewWithLabel<DerozAppController>(MemoryLabel::Default);
        controller->Init();
        controller->applicationDidFinishLaunchingWithOptions(LaunchOptions{});
        controller->applicationDidBecomeActive();
        RunLoopRunOneTurn();
        if (!GetShellState().engineReady)
            std::abort();
        // Every tick is a frame.
        controller->callbackFramerateChange(60);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

StartedShell& GetShell()
{
    static StartedShell shell;
    return shell;
}

void BM_ShellHeadlessFrame(benchmark::State& state)
{
    StartedShell& shell = GetShell();
    GetTimeManager().SetClock(&CACurrentMediaTime);
    const long before = shell.controller->frameSteps().renderedFrames;
    for (auto _ : state)
    {
        RunLoopRunOneTurn();
        benchmark::DoNotOptimize(RunLoopAdvanceDisplayTick());
    }
    state.counters["frames"] = static_cast<double>(shell.controller->frameSteps().renderedFrames - before);
}
BENCHMARK(BM_ShellHeadlessFrame);

// Peer: the player loop alone, on the same started engine and level.
void BM_PlayerLoopDirect(benchmark::State& state)
{
    GetShell();
    gDirectClock = CACurrentMediaTime();
    GetTimeManager().SetClock(&DirectClock);
    for (auto _ : state)
    {
        gDirectClock += 1.0 / 60.0;
        PlayerLoop();
    }
}
BENCHMARK(BM_PlayerLoopDirect);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Headless frame of the sample level (through the shell vs the player loop called directly)",
                        "BM_ShellHeadlessFrame", "BM_PlayerLoopDirect");
    benchmark::Shutdown();
    return 0;
}
