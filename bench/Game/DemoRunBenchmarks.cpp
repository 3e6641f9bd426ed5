// The game's demo (Game/Demo/demo.events) played by the player headless on
// the demo's phone screen, frame by frame, against the bare player loop on an
// empty scene over as many frames on the same screen. Each side is a player
// process of its own (this program, linked into a folder beside the Data it
// plays, started with --player): a frame's cost is the main thread's CPU time
// from one rendered frame to the next, the rest of the process's CPU time (llvmpipe's
// rasterising threads, the job workers) is reported apart. A third side plays
// the first level's last stage from a save with the stages before it done,
// and measures the frames of its boss wave: the frames a boss is in the scene.
// A fourth side starts the same stage and, once it runs, takes the built game
// UI through a full update and a raycast once a frame for 600 frames: every
// graphic marked dirty, the canvases' scripts' update and batch jobs run to
// their end, and the event system's raycast at a graphic's point, timed on
// the wall clock apart from the frame's own work. Two more sides play the
// first stage of the first level and measure 600 of its frames, the second
// with the game's own scripts disabled through those frames: the scripts'
// share of the engine's frame.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Classes/DerozAppController.h"
#include "Classes/PlayerMain.h"
#include "Game/Shared/Bosses/BossBase.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Save/SaveFileFormat.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/UIKit/RunLoop.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasManager.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "bench/Support/RatioReporter.h"

extern char** environ;

namespace DemoBench
{
// The demo's length: its terminate line comes after 2,879 display-link frames
// (30 a second: the game sets no rate).
constexpr int kDemoFrames = 2879;
// The UI side: the frame its measuring starts at (the stage runs by then)
// and how many frames it measures.
constexpr long kGameUIFirstFrame = 300;
constexpr size_t kGameUIFrames = 600;
// The first-stage sides measure the same frames.
constexpr long kStageFirstFrame = kGameUIFirstFrame;
constexpr long kStageFrames = 600;

// The boss side's save: the starter weapon, the first level's first 15
// stages done with a star each, and the tutorial finished.
constexpr const char* kBossSave =
    R"({"coins":0,"inventory":{"owned":[[1,[-1,-1,-1]]],"equipped":[1,0,0,0]},)"
    R"("stageStars":[[0,[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1]],[1,[]],[2,[]]],"currentLevel":0,)"
    R"("levelsCompleted":[false,false,false]})";
// The first-stage sides' save: the starter weapon, no stage done.
constexpr const char* kFirstStageSave =
    R"({"coins":0,"inventory":{"owned":[[1,[-1,-1,-1]]],"equipped":[1,0,0,0]},)"
    R"("stageStars":[[0,[]],[1,[]],[2,[]]],"currentLevel":0,"levelsCompleted":[false,false,false]})";
constexpr const char* kTutorialDone = R"({"entries": {"TutorialProgress": {"type": "int", "value": 100}}})";

double CpuSeconds(const clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The player side: each frame's main-thread and whole-process CPU seconds.
struct FrameClock
{
    double thread = 0.0;
    double process = 0.0;
    long frames = 0;
    // Whether each frame's tick looks for a boss; the look's own CPU time is
    // taken off the next frames' time.
    bool probeBoss = false;
    // Whether each frame's tick takes the game UI through an update and a raycast.
    bool measureUI = false;
    // The first-stage sides: only the frames of the measured window count;
    // with scriptsOff, the game's scripts are disabled through it. Both
    // sides look for the game's scripts on every tick of the window, and the
    // look's CPU time is taken off as the boss probe's is.
    bool stageWindow = false;
    bool scriptsOff = false;
    // Each measured frame's UI wall seconds and main-thread CPU seconds.
    std::vector<double> uiSeconds;
    std::vector<double> uiThreadSeconds;
    double probeSeconds = 0.0;
    long bossFrames = 0;
    std::vector<double> threadSeconds;
    std::vector<double> processSeconds;
    std::vector<char> bossInScene;
};
FrameClock gFrameClock;

// The stage's enemies fell the starter ship in a few hits: the ship takes
// no damage, so that the waves go on.
void KeepShipAlive()
{
    game::ManagerBehaviour* const manager = game::ManagerBehaviour::Instance;
    if (DerozEngine::Object::op_Implicit(manager))
    {
        game::framework::PlayerCharacter* const character = manager->get_PlayerCharacter();
        if (DerozEngine::Object::op_Implicit(character))
            character->DamageImmune = true;
    }
}

using GameUIResults = System::Collections::Generic::List<DerozEngine::EventSystems::RaycastResult>;
// Reachable for the collector: static storage is scanned.
DerozEngine::EventSystems::PointerEventData* gGameUIPointer = nullptr;
GameUIResults* gGameUIResults = nullptr;

// Every enabled behaviour of the game's own classes (its image's, not the
// engine's or the UI toolkit's components), disabled when disable is set.
// Its count.
int FindGameScripts(const bool disable)
{
    System::ArrayOf<DerozEngine::MonoBehaviour*>* const behaviours =
        DerozEngine::Object::FindObjectsOfType<DerozEngine::MonoBehaviour>();
    int count = 0;
    for (intptr_t index = 0; behaviours != nullptr && index < intptr_t(behaviours->Length()); ++index)
    {
        DerozEngine::MonoBehaviour* const behaviour = (*behaviours)[index];
        const ManagedClass* const type = behaviour->GetManagedClass();
        if (type->image == nullptr || type->image->name != "DerozGame" || !behaviour->get_enabled())
            continue;
        ++count;
        if (disable)
            behaviour->set_enabled(false);
    }
    return count;
}

// Every graphic of the scene marked dirty, the canvases updated (scripts'
// rebuilds, then each canvas's batch jobs, waited for) and the event
// system's raycast at one graphic's point: false while the scene has no
// event system, else the wall and main-thread CPU seconds it took.
bool UpdateAndRaycastGameUI(double& wallSeconds, double& threadSeconds)
{
    using DerozEngine::EventSystems::EventSystem;
    using DerozEngine::EventSystems::PointerEventData;
    System::ArrayOf<DerozEngine::UI::Graphic*>* const graphics =
        DerozEngine::Object::FindObjectsOfType<DerozEngine::UI::Graphic>();
    EventSystem* const events = EventSystem::get_current();
    UI::CanvasManager* const canvases = UI::GetCanvasManagerPtr();
    if (graphics == nullptr || !DerozEngine::Object::op_Implicit(events) || canvases == nullptr)
        return false;
    if (gGameUIPointer == nullptr)
    {
        gGameUIPointer = PointerEventData::New(events);
        gGameUIResults = ManagedNew<GameUIResults>();
        gGameUIResults->Construct();
        // The point: the first graphic's pivot (a screen point on an overlay
        // canvas) that the raycast hits, else the last one's.
        for (intptr_t index = 0; index < intptr_t(graphics->Length()); ++index)
        {
            const DerozEngine::Vector3 pivot = (*graphics)[index]->get_rectTransform()->get_position();
            gGameUIPointer->set_position(DerozEngine::Vector2(pivot.x, pivot.y));
            events->RaycastAll(gGameUIPointer, gGameUIResults);
            if (gGameUIResults->get_Count() > 0)
                break;
        }
    }
    const double start = CpuSeconds(CLOCK_MONOTONIC);
    const double threadStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (intptr_t index = 0; index < intptr_t(graphics->Length()); ++index)
        (*graphics)[index]->SetAllDirty();
    canvases->WillRenderCanvases();
    for (UI::Canvas* const canvas : canvases->GetCanvases())
        canvas->WaitForBatchJobs();
    events->RaycastAll(gGameUIPointer, gGameUIResults);
    threadSeconds = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
    wallSeconds = CpuSeconds(CLOCK_MONOTONIC) - start;
    if (gFrameClock.uiSeconds.empty())
        std::printf("deroz_game_demo_bench: the game UI holds %d graphics on %d canvases; the raycast hit %d\n",
                    int(graphics->Length()), int(canvases->GetCanvases().size()), int(gGameUIResults->get_Count()));
    return true;
}

// A display link of its own, added before the shell's frame link and fired
// on every tick: the CPU time since its last call that saw a new frame
// belongs to the frames rendered in between (one, unless a tick rendered
// none), whatever frame rate the game sets.
void OnDisplayTick(void*)
{
    const DerozAppController* const controller = GetAppController();
    const long frames = controller != nullptr ? controller->frameSteps().renderedFrames : 0;
    if (frames == gFrameClock.frames)
        return;
    const double thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    // Whether a boss is in the scene the frames since the last tick drew.
    bool boss = false;
    double probe = 0.0;
    if (gFrameClock.measureUI)
    {
        KeepShipAlive();
        if (frames >= kGameUIFirstFrame && gFrameClock.uiSeconds.size() < kGameUIFrames)
        {
            double wall = 0.0;
            double thread = 0.0;
            if (UpdateAndRaycastGameUI(wall, thread))
            {
                gFrameClock.uiSeconds.push_back(wall);
                gFrameClock.uiThreadSeconds.push_back(thread);
            }
        }
    }
    if (gFrameClock.probeBoss)
    {
        KeepShipAlive();
        boss = DerozEngine::Object::op_Implicit(DerozEngine::Object::FindObjectOfType<game::BossBase>());
        if (boss && gFrameClock.bossFrames == 0)
            std::printf("deroz_game_demo_bench: a boss is in the scene at frame %ld\n", frames);
        probe = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread;
    }
    // The window's frames are marked as the boss side's frames with a boss.
    if (gFrameClock.stageWindow)
    {
        KeepShipAlive();
        // A tick's flag marks the frames rendered before it: the scripts go
        // off one tick before the window's first frame.
        boss = frames >= kStageFirstFrame && frames < kStageFirstFrame + kStageFrames;
        if (frames >= kStageFirstFrame - 1 && frames < kStageFirstFrame + kStageFrames)
        {
            const int scripts = FindGameScripts(gFrameClock.scriptsOff);
            static bool reported = false;
            if (!reported)
                std::printf("deroz_game_demo_bench: %d of the game's scripts enabled at frame %ld%s\n", scripts, frames,
                            gFrameClock.scriptsOff ? ", disabled from now on" : "");
            reported = true;
        }
        probe = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread;
    }
    // The first frame's CPU time holds the start-up: it is not counted.
    if (gFrameClock.frames > 0)
    {
        const double count = double(frames - gFrameClock.frames);
        const double earlierProbe = gFrameClock.probeSeconds;
        for (long frame = gFrameClock.frames; frame < frames; ++frame)
        {
            gFrameClock.threadSeconds.push_back((thread - gFrameClock.thread - earlierProbe) / count);
            gFrameClock.processSeconds.push_back((process - gFrameClock.process - earlierProbe) / count);
            gFrameClock.bossInScene.push_back(boss ? 1 : 0);
            gFrameClock.bossFrames += boss ? 1 : 0;
        }
    }
    gFrameClock.frames = frames;
    gFrameClock.thread = thread;
    gFrameClock.process = process;
    gFrameClock.probeSeconds = probe;
}

// --player <frame file> <look for a boss: 0 or 1; the UI side: 2; the
// first stage: 3, without the game's scripts: 4> <player
// arguments...>: the player's run, its frames' CPU seconds written one frame
// a line ("<main thread> <process> <a boss in the scene: 0 or 1>"); the UI
// side writes its measured frames instead, as "<wall> <wall + main-thread
// CPU> 1", so that its "other threads" figures are the main thread's CPU.
int RunPlayerSide(const int argc, char** argv)
{
    gFrameClock.probeBoss = std::strcmp(argv[3], "1") == 0;
    gFrameClock.measureUI = std::strcmp(argv[3], "2") == 0;
    gFrameClock.scriptsOff = std::strcmp(argv[3], "4") == 0;
    gFrameClock.stageWindow = gFrameClock.scriptsOff || std::strcmp(argv[3], "3") == 0;
    std::vector<char*> arguments = {argv[0]};
    for (int index = 4; index < argc; ++index)
        arguments.push_back(argv[index]);
    // The image registration runs at start-up, before graphics come up and
    // the shell adds its own link.
    SetPlayerImageRegistration([] { CADisplayLink::Create(&OnDisplayTick, nullptr)->AddToRunLoop(); });
    const int exitCode = PlayerMain(int(arguments.size()), arguments.data());
    std::ofstream frames(argv[2]);
    for (size_t index = 0; index < gFrameClock.uiSeconds.size(); ++index)
        frames << gFrameClock.uiSeconds[index] << ' '
               << gFrameClock.uiSeconds[index] + gFrameClock.uiThreadSeconds[index] << " 1\n";
    for (size_t index = 0; !gFrameClock.measureUI && index < gFrameClock.threadSeconds.size(); ++index)
        frames << gFrameClock.threadSeconds[index] << ' ' << gFrameClock.processSeconds[index] << ' '
               << int(gFrameClock.bossInScene[index]) << '\n';
    return exitCode;
}

struct Side
{
    std::filesystem::path folder;
    std::vector<std::string> arguments;
    // The boss side: its data home starts with the save and the preferences,
    // and only the frames with a boss in the scene count.
    bool bossWave = false;
    // The UI side: the boss side's start, and only its UI frames count.
    bool gameUI = false;
    // The first-stage sides: the first stage's start, and only the frames
    // of the measured window count; the second without the game's scripts.
    bool stage = false;
    bool scriptsOff = false;
};

std::filesystem::path gProgram;
std::filesystem::path gRoot;
Side gDemo;
Side gEmpty;
Side gBoss;
Side gGameUI;
Side gStage;
Side gStageWithoutScripts;
bool gBuilt = false;
// A failed side's folder stays for a look at its console.
bool gSideFailed = false;
// A smoke run (--benchmark_min_time=0) plays the demo and the empty scene
// for kSmokeFrames frames, the other sides only until their stage has
// started, and counts all their frames.
bool gSmokeRun = false;
constexpr int kSmokeFrames = 300;

// A folder with the program linked in and its Data built from the description.
bool MakeSide(const std::string& name, const PlayerDataDescription& description, Side& side)
{
    side.folder = gRoot / name;
    std::filesystem::create_directories(side.folder / "Data");
    std::error_code error;
    std::filesystem::create_hard_link(gProgram, side.folder / "player", error);
    if (error)
        std::filesystem::copy_file(gProgram, side.folder / "player", error);
    return !error &&
           BuildPlayerDataInFreshEngine((side.folder / "Data").string().c_str(), description, "deroz_game_demo_bench");
}

// A folder with the program linked in and a copy of what the builder wrote
// for the built side (its Data and the files beside it).
bool CopySide(const std::string& name, const Side& built, Side& side)
{
    side.folder = gRoot / name;
    std::filesystem::create_directories(side.folder);
    std::error_code error;
    std::filesystem::create_hard_link(gProgram, side.folder / "player", error);
    if (error)
        std::filesystem::copy_file(gProgram, side.folder / "player", error);
    for (std::filesystem::directory_iterator entry(built.folder, error), end; !error && entry != end;
         entry.increment(error))
    {
        if (entry->path().filename() != "player")
            std::filesystem::copy(entry->path(), side.folder / entry->path().filename(),
                                  std::filesystem::copy_options::recursive, error);
    }
    return !error;
}

// The sample's settings and built-in resources with nothing in its level.
PlayerDataDescription EmptySceneData()
{
    PlayerDataDescription description = GetSamplePlayerData();
    description.rootObjects = 0;
    description.childrenPerRoot = 0;
    description.sampleShaderFolder.clear();
    description.engineBeforeAwake.clear();
    description.beforeAwake.clear();
    description.engineAfterAwake.clear();
    description.afterAwake.clear();
    description.behaviourClass.clear();
    description.sounds.clear();
    return description;
}

// The boss side's events, on the demo's screen and 60 Hz clock: the title's
// start button, the menu's stages button and the stage panel's play button
// (the panel shows the first stage not done), then a tap every 100 ticks
// where the message box lies, closing the stage's and the boss's messages,
// while the waves go out; the last one brings the boss, fought for about 17 s.
// The run ends at tick end.
std::string BossWaveEvents(const int end)
{
    // Events by tick: the player reads them in the file's order.
    std::vector<std::pair<int, std::string>> events = {
        {50, "touch 2 began 160 99"},   {54, "touch 2 ended 160 99"},   {290, "screenshot boss-menu"},
        {300, "touch 1 began 35 75"},   {304, "touch 1 ended 35 75"},   {370, "screenshot boss-stages"},
        {380, "touch 1 began 280 150"}, {384, "touch 1 ended 280 150"}, {500, "screenshot boss-stage"}};
    for (int tick = 550; tick < end - 10; tick += 100)
    {
        events.emplace_back(tick, "touch 1 began 160 150");
        events.emplace_back(tick + 4, "touch 1 ended 160 150");
    }
    for (const int tick : {3600, 4400, 4800, 5200})
    {
        if (tick < end)
            events.emplace_back(tick, "screenshot boss-wave-" + std::to_string(tick));
    }
    events.emplace_back(end, "terminate");
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& first, const auto& second) { return first.first < second.first; });
    std::string text = "random-seed 20261219\n";
    for (const auto& [tick, event] : events)
        text += "#" + std::to_string(tick) + " " + event + "\n";
    return text;
}

bool BuildSides()
{
    gRoot = std::filesystem::temp_directory_path() / ("deroz-game-demo-bench-" + std::to_string(getpid()));
    const std::filesystem::path demo = DEROZ_GAME_DEMO_FOLDER;
    const std::string device = (demo / "demo-device.json").string();
    // The game's sides play the same data, built once.
    if (!MakeSide("demo", GetGamePlayerData(), gDemo) || !MakeSide("empty", EmptySceneData(), gEmpty) ||
        !CopySide("boss", gDemo, gBoss) || !CopySide("ui", gDemo, gGameUI) || !CopySide("stage", gDemo, gStage) ||
        !CopySide("stage-without-scripts", gDemo, gStageWithoutScripts))
        return false;
    // A side that plays an events file keeps the screenshots it takes in its own folder.
    const auto playEvents = [&device](Side& side, const std::filesystem::path& events)
    {
        std::filesystem::create_directories(side.folder / "shots");
        side.arguments = {"-batchmode",
                          "-device",
                          device,
                          "-events",
                          events.string(),
                          "-screenshot-folder",
                          (side.folder / "shots").string()};
    };
    // The boss side's events written for a side, ending at the given tick.
    const auto playBossWave = [&playEvents](Side& side, const char* name, const int end)
    {
        const std::filesystem::path events = side.folder / name;
        std::ofstream(events) << BossWaveEvents(end);
        playEvents(side, events);
    };
    playEvents(gDemo, demo / "demo.events");
    if (gSmokeRun)
        gDemo.arguments.insert(gDemo.arguments.end(), {"-frames", std::to_string(kSmokeFrames)});
    gEmpty.arguments = {"-batchmode", "-device", device, "-frames",
                        std::to_string(gSmokeRun ? kSmokeFrames : kDemoFrames)};
    playBossWave(gBoss, "boss.events", gSmokeRun ? 600 : 5400);
    gBoss.bossWave = true;
    // The stage runs from about tick 500; 600 frames from frame 300 on end
    // near tick 1,800.
    playBossWave(gGameUI, "ui.events", gSmokeRun ? 700 : 2100);
    gGameUI.gameUI = true;
    // The window ends near tick 1,800, as the UI side's.
    for (Side* const side : {&gStage, &gStageWithoutScripts})
    {
        playBossWave(*side, "stage.events", gSmokeRun ? 700 : 2100);
        side->stage = true;
    }
    gStageWithoutScripts.scriptsOff = true;
    return true;
}

struct SideRun
{
    bool played = false;
    double wallSeconds = 0.0;
    std::vector<double> threadSeconds;
    std::vector<double> processSeconds;
};

// One run of a side's player from a fresh data home.
SideRun RunSide(const Side& side)
{
    SideRun run;
    const std::filesystem::path home = side.folder / "data-home";
    const std::filesystem::path frames = side.folder / "frames.txt";
    std::error_code error;
    std::filesystem::remove_all(home, error);
    std::filesystem::remove(frames, error);
    if (side.bossWave || side.gameUI || side.stage)
    {
        std::filesystem::create_directories(home / "Deroz" / "Documents");
        std::ofstream(home / "Deroz" / "prefs.json") << kTutorialDone;
        std::ofstream(home / "Deroz" / "Documents" / "progress.sav", std::ios::binary)
            << game::framework::SaveFileFormat::Encode(side.stage ? kFirstStageSave : kBossSave);
    }
    const std::string player = (side.folder / "player").string();
    const std::string log = (side.folder / "console.log").string();
    std::vector<std::string> words = {player, "--player", frames.string(),
                                      side.bossWave     ? "1"
                                      : side.gameUI     ? "2"
                                      : side.scriptsOff ? "4"
                                      : side.stage      ? "3"
                                                        : "0"};
    words.insert(words.end(), side.arguments.begin(), side.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = {"XDG_DATA_HOME=" + home.string(),
                                          "XDG_CACHE_HOME=" + (side.folder / "cache-home").string()};
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        if (std::strncmp(*variable, "XDG_DATA_HOME=", 14) != 0 && std::strncmp(*variable, "XDG_CACHE_HOME=", 15) != 0)
            envp.push_back(*variable);
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const double start = CpuSeconds(CLOCK_MONOTONIC);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, player.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid)
        return run;
    run.wallSeconds = CpuSeconds(CLOCK_MONOTONIC) - start;
    std::ifstream lines(frames);
    // The boss side counts the frames of its boss wave alone (all of a short run's).
    for (double thread = 0.0, process = 0.0; lines >> thread >> process;)
    {
        int boss = 0;
        lines >> boss;
        if (!(side.bossWave || side.gameUI || side.stage) || boss == 1 || gSmokeRun)
        {
            run.threadSeconds.push_back(thread);
            run.processSeconds.push_back(process);
        }
    }
    run.played = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !run.threadSeconds.empty();
    return run;
}

double Mean(const std::vector<double>& values)
{
    double sum = 0.0;
    for (const double value : values)
        sum += value;
    return values.empty() ? 0.0 : sum / double(values.size());
}

double Percentile99(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(double(values.size()) * 0.99))];
}

// Manual time: an iteration is one whole run, timed as its mean frame's
// main-thread CPU time.
void MeasureSide(benchmark::State& state, const Side& side)
{
    if (!gBuilt)
    {
        gSideFailed = true;
        state.SkipWithError("the players' data did not build");
        return;
    }
    std::vector<double> thread;
    std::vector<double> other;
    double wall = 0.0;
    for (auto _ : state)
    {
        const SideRun run = RunSide(side);
        if (!run.played)
        {
            gSideFailed = true;
            state.SkipWithError(("the player did not play: see " + (side.folder / "console.log").string()).c_str());
            return;
        }
        state.SetIterationTime(Mean(run.threadSeconds));
        thread.insert(thread.end(), run.threadSeconds.begin(), run.threadSeconds.end());
        for (size_t index = 0; index < run.threadSeconds.size(); ++index)
            other.push_back(run.processSeconds[index] - run.threadSeconds[index]);
        wall += run.wallSeconds;
    }
    state.counters["frames"] = double(thread.size()) / double(state.iterations());
    state.counters["mean_ms"] = Mean(thread) * 1e3;
    state.counters["p99_ms"] = Percentile99(thread) * 1e3;
    state.counters["other_threads_ms"] = Mean(other) * 1e3;
    state.counters["other_threads_p99_ms"] = Percentile99(other) * 1e3;
    state.counters["wall_s"] = wall / double(state.iterations());
}

void BM_DemoFrame(benchmark::State& state)
{
    MeasureSide(state, gDemo);
}
BENCHMARK(BM_DemoFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_EmptySceneFrame(benchmark::State& state)
{
    MeasureSide(state, gEmpty);
}
BENCHMARK(BM_EmptySceneFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BossWaveFrame(benchmark::State& state)
{
    MeasureSide(state, gBoss);
}
BENCHMARK(BM_BossWaveFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The UI side's "frames" are its measured UI updates and raycasts, on the wall clock.
void BM_GameUIUpdateAndRaycast(benchmark::State& state)
{
    MeasureSide(state, gGameUI);
}
BENCHMARK(BM_GameUIUpdateAndRaycast)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstStageFrame(benchmark::State& state)
{
    MeasureSide(state, gStage);
}
BENCHMARK(BM_FirstStageFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Peer: the same frames with the game's scripts disabled.
void BM_FirstStageFrameWithoutScripts(benchmark::State& state)
{
    MeasureSide(state, gStageWithoutScripts);
}
BENCHMARK(BM_FirstStageFrameWithoutScripts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace DemoBench

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--player") == 0)
        return DemoBench::RunPlayerSide(argc, argv);

    DemoBench::gProgram = std::filesystem::canonical("/proc/self/exe");
    for (int index = 1; index < argc; ++index)
        DemoBench::gSmokeRun = DemoBench::gSmokeRun || std::strcmp(argv[index], "--benchmark_min_time=0") == 0;
    DemoBench::gBuilt = DemoBench::BuildSides();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double demoMean = reporter.Counter("BM_DemoFrame", "mean_ms");
    const double emptyMean = reporter.Counter("BM_EmptySceneFrame", "mean_ms");
    const double bossMean = reporter.Counter("BM_BossWaveFrame", "mean_ms");
    const bool played = demoMean > 0.0 && emptyMean > 0.0 && bossMean > 0.0;
    if (played)
    {
        std::printf("Demo frame (main thread CPU): mean %.2f ms, p99 %.2f ms over %.0f frames (target mean <= 8 ms); "
                    "other threads %.2f ms a frame\n",
                    demoMean, reporter.Counter("BM_DemoFrame", "p99_ms"), reporter.Counter("BM_DemoFrame", "frames"),
                    reporter.Counter("BM_DemoFrame", "other_threads_ms"));
        std::printf("Empty-scene frame (main thread CPU): mean %.2f ms, p99 %.2f ms; other threads %.2f ms a frame\n",
                    emptyMean, reporter.Counter("BM_EmptySceneFrame", "p99_ms"),
                    reporter.Counter("BM_EmptySceneFrame", "other_threads_ms"));
        std::printf("Demo / empty scene mean frame: %.2f\n", demoMean / emptyMean);
        const double bossOther = reporter.Counter("BM_BossWaveFrame", "other_threads_ms");
        std::printf("Boss wave frame (main thread CPU): mean %.2f ms, p99 %.2f ms over %.0f frames; other threads "
                    "(llvmpipe, job workers) %.2f ms a frame, p99 %.2f ms; main thread / other threads mean: %.2f\n",
                    bossMean, reporter.Counter("BM_BossWaveFrame", "p99_ms"),
                    reporter.Counter("BM_BossWaveFrame", "frames"), bossOther,
                    reporter.Counter("BM_BossWaveFrame", "other_threads_p99_ms"),
                    bossOther > 0.0 ? bossMean / bossOther : 0.0);
    }
    const double uiMean = reporter.Counter("BM_GameUIUpdateAndRaycast", "mean_ms");
    if (uiMean > 0.0)
        std::printf("Game UI, every graphic dirty, updated and raycast once a frame: wall mean %.3f ms, p99 %.3f ms "
                    "over %.0f frames; main-thread CPU mean %.3f ms, p99 %.3f ms\n",
                    uiMean, reporter.Counter("BM_GameUIUpdateAndRaycast", "p99_ms"),
                    reporter.Counter("BM_GameUIUpdateAndRaycast", "frames"),
                    reporter.Counter("BM_GameUIUpdateAndRaycast", "other_threads_ms"),
                    reporter.Counter("BM_GameUIUpdateAndRaycast", "other_threads_p99_ms"));
    const double stageMean = reporter.Counter("BM_FirstStageFrame", "mean_ms");
    const double withoutScriptsMean = reporter.Counter("BM_FirstStageFrameWithoutScripts", "mean_ms");
    if (stageMean > 0.0 && withoutScriptsMean > 0.0)
        std::printf("First stage frame (main thread CPU, %.0f frames): mean %.3f ms, p99 %.3f ms; with the game's "
                    "scripts disabled %.3f ms, p99 %.3f ms; the scripts' share %.1f %%\n",
                    reporter.Counter("BM_FirstStageFrame", "frames"), stageMean,
                    reporter.Counter("BM_FirstStageFrame", "p99_ms"), withoutScriptsMean,
                    reporter.Counter("BM_FirstStageFrameWithoutScripts", "p99_ms"),
                    100.0 * (stageMean - withoutScriptsMean) / stageMean);
    std::error_code error;
    if (!DemoBench::gSideFailed)
        std::filesystem::remove_all(DemoBench::gRoot, error);
    benchmark::Shutdown();
    return 0;
}
