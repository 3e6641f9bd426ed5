#pragma once

#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Game/DerozGameImage.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Tests/Game/Run/GameRunScripts.h"
#include "Tests/Support/ProcessRun.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/GamePrefabs.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

// What one deroz-game-run process left: its exit code, what it printed
// (standard output and error), the game probe's log and its data home (the
// XDG_DATA_HOME it ran with: "Deroz/prefs.json" and the documents folder
// with the save file lie under it).
struct GameRunResult
{
    int exitCode = -1;
    std::string output;
    std::string probeLog;
    std::filesystem::path dataHome;
};

// Tests that build a Data folder with the data builder and run deroz-game-run
// on it headless. Call BuildGameRunData (the game's scenes with the probe
// installed before the first scene, GameRunData()) or BuildGameData with a
// description of your own from SetUpTestSuite (once per suite);
// then each Run is a fresh process with a data home, an events file and a
// probe log of its own, so runs repeat exactly and never share preferences.
class GameRunTest : public ::testing::Test
{
protected:
    // The game's data with the harness's image: the probe and the scene-flow
    // stand-in installed by a run-on-load method before the first scene.
    static PlayerDataDescription GameRunData()
    {
        PlayerDataDescription description = GetGamePlayerData();
        description.assemblies.push_back("DerozGameRun.dll");
        description.runOnLoadAssembly = "DerozGameRun.dll";
        description.runOnLoadNamespace = "";
        // The scene-flow stand-in takes the start scene's loader's place.
        description.beforeAwake = {{"GameProbe", "Install"}};
        description.prefabAreas.push_back(&AddHarnessPrefabs);
        return description;
    }

    // The harness's prefabs: "TapSprite", a half-unit orange square drawn
    // with the built-in sprite material, with the harness's pooled component.
    static bool AddHarnessPrefabs(GamePrefabs& prefabs)
    {
        constexpr int kSide = 16;
        Deroz::GameObject* const prefab = prefabs.MakePrefab("TapSprite");
        if (prefab == nullptr)
            return false;
        const std::vector<ColorRGBA32> pixels(size_t(kSide * kSide), ColorRGBA32(255, 140, 60, 255));
        Texture2D* const texture = prefabs.Keep(MakeTexture("TapSprite", kSide, pixels, kTexFilterNearest));
        Sprite* const sprite = prefabs.Keep(MakeWholeTextureSprite("TapSprite", texture, 2.0f * float(kSide)));
        if (texture == nullptr || sprite == nullptr)
            return false;
        SpriteRenderer& renderer = prefabs.Add<SpriteRenderer>(*prefab);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(prefabs.SpriteMaterial().GetInstanceID(), 0);
        renderer.SetSprite(sprite->GetInstanceID());
        return prefabs.AddScript<DerozGameRun::TapSprite>(*prefab, "DerozGameRun.dll") != nullptr;
    }

    // A fresh folder of this name under the test folder holding the Data the
    // description describes and a link to deroz-game-run; false (reported)
    // when the data does not build.
    static bool BuildGameData(const std::string& name, const PlayerDataDescription& description)
    {
        MakeRunFolder(name);
        const std::filesystem::path data = s_Folder / "Data";
        const bool built = BuildGameDataInto(data, description);
        EXPECT_TRUE(built) << "the game data did not build into " << data.string();
        return built;
    }

    // BuildGameData(name, GameRunData()), or a copy of that data when the
    // test run built it once for every suite: DEROZ_GAME_RUN_SHARED_DATA
    // names the folder (Data and the builder's files beside it), complete
    // once "built" lies in it.
    static bool BuildGameRunData(const std::string& name)
    {
        const char* const shared = std::getenv("DEROZ_GAME_RUN_SHARED_DATA");
        if (shared == nullptr || !std::filesystem::exists(std::filesystem::path(shared) / "built"))
            return BuildGameData(name, GameRunData());
        MakeRunFolder(name);
        std::error_code error;
        for (std::filesystem::directory_iterator entry(shared, error), end; !error && entry != end;
             entry.increment(error))
        {
            if (entry->path().filename() != "built")
                std::filesystem::copy(entry->path(), s_Folder / entry->path().filename(),
                                      std::filesystem::copy_options::recursive, error);
        }
        EXPECT_FALSE(error) << "the shared game data did not copy from " << shared << ": " << error.message();
        return !error;
    }

    // The Data the description describes, written into the folder.
    static bool BuildGameDataInto(const std::filesystem::path& data, const PlayerDataDescription& description)
    {
        std::filesystem::create_directories(data);
        return BuildPlayerDataInFreshEngine(data.string().c_str(), description, "deroz_game_run_tests",
                                            &DerozGameRun::RegisterGameRunImage);
    }

    // s_Folder: a fresh folder of this name under the test folder, with an
    // empty Data folder and a link to deroz-game-run.
    static void MakeRunFolder(const std::string& name)
    {
        s_Folder = std::filesystem::path(DEROZ_GAME_RUN_TEST_FOLDER) / name;
        std::error_code error;
        std::filesystem::remove_all(s_Folder, error);
        std::filesystem::create_directories(s_Folder / "Data");
        std::filesystem::create_hard_link(DEROZ_GAME_RUN_PATH, s_Folder / "deroz-game-run", error);
        if (error)
            std::filesystem::copy_file(DEROZ_GAME_RUN_PATH, s_Folder / "deroz-game-run");
    }

    // The runs' files stay for a look when a test failed, or when
    // DEROZ_GAME_RUN_KEEP is set.
    static void TearDownTestSuite()
    {
        if (::testing::UnitTest::GetInstance()->failed_test_count() > 0 ||
            std::getenv("DEROZ_GAME_RUN_KEEP") != nullptr)
            return;
        std::error_code error;
        std::filesystem::remove_all(s_Folder, error);
    }

    // Runs deroz-game-run headless as run "name" (its own folder of files
    // beside the data) with the events (the events-file lines; none when
    // empty), further arguments (-frames N, -audio-wav <file>, -device
    // <file>, ...) and environment assignments put before the command
    // (DEROZ_GAME_PROBE_AUDIO_TIME=1, ...); the run starts with the stored
    // preferences prefs holds (a "prefs.json" text; none when empty).
    static GameRunResult Run(const std::string& name, const std::string& events, const std::string& arguments,
                             const std::string& environment = "", const std::string& prefs = "")
    {
        return RunLaunched(name, events, "-batchmode " + arguments, environment, prefs, "");
    }

    // Run's process started through a launcher (a command put before the
    // program, such as a virtual X server's); arguments include the mode
    // (-batchmode or -window).
    static GameRunResult RunLaunched(const std::string& name, const std::string& events, const std::string& arguments,
                                     const std::string& environment, const std::string& prefs,
                                     const std::string& launcher)
    {
        const std::filesystem::path folder = RunFolder(name);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
        std::filesystem::create_directories(folder / "data-home");
        if (!prefs.empty())
        {
            std::filesystem::create_directories(folder / "data-home" / "Deroz");
            std::ofstream(folder / "data-home" / "Deroz" / "prefs.json") << prefs;
        }
        // GC_MARKERS=1: the collector marks on the collecting thread and
        // starts no marker threads, which it never stops; the exit-time leak
        // check then stops only the main thread (see GameRunMain.cpp).
        std::string command = std::string(kStartedPlayerSanitizerSettings) +
                              " GC_MARKERS=1 DEROZ_GAME_PROBE_LOG=" + (folder / "probe.log").string() +
                              " XDG_DATA_HOME=" + (folder / "data-home").string() +
                              " XDG_CACHE_HOME=" + (folder / "cache-home").string() + " " + environment + " " +
                              launcher + " " + (s_Folder / "deroz-game-run").string();
        if (!events.empty())
        {
            std::ofstream(folder / "events.txt") << events;
            command += " -events " + (folder / "events.txt").string();
        }
        command += " " + arguments + " 2>&1";

        const ProcessRun process = RunShellCommand(command);
        GameRunResult run;
        run.exitCode = process.exitCode;
        run.output = process.output;
        run.dataHome = folder / "data-home";
        run.probeLog = ReadText(folder / "probe.log");
        return run;
    }

    // The folder of run "name": a WAV the run writes belongs there.
    static std::filesystem::path RunFolder(const std::string& name) { return s_Folder / ("run-" + name); }

    static std::string ReadText(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The scripts' preferences of a run, and the game's save file in its
    // persistent data folder (the documents folder beside them); empty when
    // the run wrote none.
    static std::string ReadPrefs(const GameRunResult& run) { return ReadText(run.dataHome / "Deroz" / "prefs.json"); }
    static std::string ReadSave(const GameRunResult& run)
    {
        return ReadText(run.dataHome / "Deroz" / "Documents" / "progress.sav");
    }

    // The stored value of the preference in a "prefs.json" text, "" when
    // the key is missing.
    static std::string StoredValue(const std::string& prefs, const std::string& key)
    {
        const size_t at = prefs.find("\"" + key + "\"");
        if (at == std::string::npos)
            return "";
        const size_t value = prefs.find("\"value\": ", at);
        if (value == std::string::npos)
            return "";
        const size_t begin = value + 9;
        return prefs.substr(begin, prefs.find_first_of(",\n}", begin) - begin);
    }

    // The log without the sound bank's lines: its one-shots (the menu's
    // sounds at the game scene's start) end on the mixer's clock, not the
    // frames', in runs without -audio-wav.
    static std::string WithoutBankAudio(const std::string& log)
    {
        std::string kept;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind("  audio SoundBank ", 0) != 0)
                kept += line + "\n";
        }
        return kept;
    }

    // The log without the particle systems' lines: the scenery's decor is
    // drawn at random as the tutorial starts, and its draws differ between
    // runs.
    static std::string WithoutParticles(const std::string& log)
    {
        std::string kept;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind("  particles ", 0) != 0)
                kept += line + "\n";
        }
        return kept;
    }

    // The scene of each frame line where it changes, in the order the run
    // reached them ("scene <index> <name>" each).
    static std::string SceneOrder(const std::string& log)
    {
        std::string order;
        std::string last;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind("frame ", 0) != 0)
                continue;
            const std::string scene = line.substr(line.find(" scene ") + 1);
            if (scene != last)
                order += scene + "\n";
            last = scene;
        }
        return order;
    }

    // One of the text probe's `text` lines (Tests/Game/Run/TextProbe.cpp).
    struct ProbedText
    {
        std::string name;
        int glyphs = 0;
        bool inside = false;
        float side = 0.0f;
        bool box = false;
        float middle = 0.0f;
        bool whole = false;
    };

    // The line's text probe fields; false when it is no `text` line.
    static bool ReadProbedText(const std::string& line, ProbedText& probed)
    {
        char name[128] = {};
        int inside = 0;
        int box = 0;
        int whole = 0;
        if (std::sscanf(line.c_str(), "  text %127s glyphs %d inside %d side %f box %d middle %f whole %d", name,
                        &probed.glyphs, &inside, &probed.side, &box, &probed.middle, &whole) != 7)
            return false;
        probed.name = name;
        probed.inside = inside != 0;
        probed.box = box != 0;
        probed.whole = whole != 0;
        return true;
    }

    // The probe's lines of the frames whose header line starts with the
    // prefix ("frame 12 ", "frame 40 scene 3 "), each header with the lines
    // below it up to the next frame.
    static std::vector<std::string> ProbeFrames(const std::string& log, const std::string& prefix)
    {
        std::vector<std::string> frames;
        std::istringstream lines(log);
        bool inside = false;
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind("frame ", 0) == 0)
            {
                inside = line.rfind(prefix, 0) == 0;
                if (inside)
                    frames.push_back("");
            }
            if (inside)
                frames.back() += line + "\n";
        }
        return frames;
    }

    // Where a sound file first sounds and how loud it gets: the time of its
    // first sample that is not 0 (-1 when all are) and its largest absolute
    // sample, 0 to 1; both -1 when it cannot be read.
    struct SoundProfile
    {
        double firstAudibleSeconds = -1.0;
        double peak = -1.0;
    };
    static SoundProfile ProfileOfSoundFile(const std::filesystem::path& path)
    {
        SoundProfile profile;
        SF_INFO info{};
        SNDFILE* const file = sf_open(path.string().c_str(), SFM_READ, &info);
        if (file == nullptr || info.channels <= 0 || info.samplerate <= 0)
        {
            if (file != nullptr)
                sf_close(file);
            return profile;
        }
        std::vector<float> samples(size_t(4096 * info.channels));
        profile.peak = 0.0;
        sf_count_t frame = 0;
        for (sf_count_t read = 0; (read = sf_readf_float(file, samples.data(), 4096)) > 0; frame += read)
        {
            for (sf_count_t i = 0; i < read * info.channels; ++i)
            {
                const double value = std::fabs(samples[size_t(i)]);
                if (value > 0.0 && profile.firstAudibleSeconds < 0.0)
                    profile.firstAudibleSeconds = double(frame + i / info.channels) / info.samplerate;
                profile.peak = std::max(profile.peak, value);
            }
        }
        sf_close(file);
        return profile;
    }

    // A sound file's samples, interleaved; empty when it cannot be read.
    static std::vector<float> SamplesOfSoundFile(const std::filesystem::path& path)
    {
        SF_INFO info{};
        SNDFILE* const file = sf_open(path.string().c_str(), SFM_READ, &info);
        if (file == nullptr)
            return {};
        std::vector<float> samples(size_t(info.frames * info.channels));
        samples.resize(size_t(sf_readf_float(file, samples.data(), info.frames) * info.channels));
        sf_close(file);
        return samples;
    }

    // The probe's frames in the game scene (build index 3), in order.
    static std::vector<std::string> GameSceneFrames(const std::string& log)
    {
        std::vector<std::string> frames;
        for (std::string& frame : ProbeFrames(log, "frame "))
        {
            if (frame.find(" scene 3 Game\n") != std::string::npos)
                frames.push_back(std::move(frame));
        }
        return frames;
    }

    // The probe's animator lines (`animator <object> state <name>`, `... speed <s>`), in
    // order, unindented.
    // The log without its audio lines: whether a one-shot still plays follows
    // the mixer's own clock, not the frames.
    static std::string WithoutAudio(const std::string& log)
    {
        std::string kept;
        std::istringstream lines(log);
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind("  audio ", 0) != 0)
                kept += line + "\n";
        }
        return kept;
    }

    static std::vector<std::string> AnimatorLines(const std::string& log)
    {
        std::vector<std::string> lines;
        std::istringstream text(log);
        for (std::string line; std::getline(text, line);)
        {
            if (line.rfind("  animator ", 0) == 0)
                lines.push_back(line.substr(2));
        }
        return lines;
    }

    // The largest absolute sample of a sound file, 0 to 1; -1 when it cannot
    // be read.
    static double PeakOfSoundFile(const std::filesystem::path& path)
    {
        SF_INFO info{};
        SNDFILE* const file = sf_open(path.string().c_str(), SFM_READ, &info);
        if (file == nullptr)
            return -1.0;
        std::vector<float> samples(4096);
        double peak = 0.0;
        for (sf_count_t read = 0; (read = sf_read_float(file, samples.data(), sf_count_t(samples.size()))) > 0;)
        {
            for (sf_count_t i = 0; i < read; ++i)
                peak = std::max(peak, double(std::fabs(samples[size_t(i)])));
        }
        sf_close(file);
        return peak;
    }

    static inline std::filesystem::path s_Folder;
};
