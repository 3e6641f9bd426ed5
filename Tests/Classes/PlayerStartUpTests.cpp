// The player process run on Data folders written here: the whole start-up,
// the frames and the shutdown as the platform runs them, and the start-up's
// failures with their exit code.

#include <gtest/gtest.h>

#include <sndfile.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Tests/Classes/PlayerFolderTest.h"
#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/SampleSounds.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// A folder holding a link to the player and the Data folder it will read.
class PlayerStartUpTests : public PlayerFolderTest
{
protected:
    static void SetUpTestSuite() { StartEngineForProgram("deroz_player_startup_tests"); }

    void SetUp() override { MakePlayerFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()); }

    std::string DataPath(const char* name) const { return (m_Folder / "Data" / name).string(); }

    // The sample data without its scene: nothing is drawn (PlayerFrameTests
    // runs the scene). The GL driver's shader compiler keeps memory through
    // the executable's operator new once a scene draws, which the shutdown
    // report would count.
    bool BuildSampleDataWithoutScene() const
    {
        PlayerDataDescription description = GetSamplePlayerData();
        description.sampleShaderFolder.clear();
        return BuildPlayerData((m_Folder / "Data").string().c_str(), description);
    }
};

// Each text appears, in this order.
void ExpectInOrder(const std::string& output, const std::vector<std::string>& texts)
{
    size_t position = 0;
    for (const std::string& text : texts)
    {
        const size_t found = output.find(text, position);
        ASSERT_NE(found, std::string::npos) << "missing after position " << position << ": " << text << "\n" << output;
        position = found + text.size();
    }
}

// The output without the start's "-> registered mono modules <address>" line
// (standard error, so it may fall anywhere), which must be there once.
std::string WithoutModuleLine(const std::string& output)
{
    static const std::regex kModuleLine("-> registered mono modules 0x[0-9a-f]+\n");
    std::smatch found;
    EXPECT_TRUE(std::regex_search(output, found, kModuleLine)) << output;
    return std::regex_replace(output, kModuleLine, "");
}

size_t CountOf(const std::string& output, const std::string& text)
{
    size_t count = 0;
    for (size_t found = output.find(text); found != std::string::npos; found = output.find(text, found + 1))
        ++count;
    return count;
}

TEST_F(PlayerStartUpTests, ScreenshotsOfTheLastOrAChosenFrameAreWrittenAsPNG)
{
    ASSERT_TRUE(BuildSampleDataWithoutScene());
    const std::string last = (m_Folder / "last.png").string();
    const std::string second = (m_Folder / "second.png").string();
    const PlayerRun lastRun = RunPlayer("-batchmode -frames 3 -screenshot " + last);
    EXPECT_EQ(lastRun.exitCode, 0) << lastRun.output;
    const PlayerRun secondRun = RunPlayer("-batchmode -frames 3 -screenshot " + second + " -screenshot-frame 2");
    EXPECT_EQ(secondRun.exitCode, 0) << secondRun.output;

    // A file the run could not write (its path is a folder) fails the run.
    const PlayerRun unwritten = RunPlayer("-batchmode -frames 3 -screenshot " + (m_Folder / "Data").string());
    EXPECT_EQ(unwritten.exitCode, 1) << unwritten.output;
    EXPECT_NE(unwritten.output.find("The -screenshot file '" + (m_Folder / "Data").string() + "' was not written"),
              std::string::npos)
        << unwritten.output;

    for (const std::string& path : {last, second})
    {
        GoldenImage image;
        std::string error;
        ASSERT_TRUE(ReadGoldenPng(path, image, error)) << path << ": " << error;
        EXPECT_GT(image.width, 0);
        EXPECT_GT(image.height, 0);
    }
}

// A command line the run cannot keep is refused before anything starts: a bad
// value with the usage (exit 2), an output file with no folder to go to (exit 1).
TEST_F(PlayerStartUpTests, OptionValuesTheRunCannotKeepAreRefusedBeforeItStarts)
{
    const std::string none = (m_Folder / "none.png").string();
    const std::string missing = (m_Folder / "missing" / "out").string();
    struct Case
    {
        std::string arguments;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"-frames -1", 2, "Invalid -frames '': expected a frame count from 0"},
        {"-frames abc", 2, "Invalid -frames 'abc': expected a frame count from 0"},
        {"-frames 1e3", 2, "Invalid -frames '1e3'"},
        {"-frames \"\"", 2, "Invalid -frames ''"},
        {"-frames 3 -screenshot " + none + " -screenshot-frame 5", 2,
         "Invalid -screenshot-frame 5: the run ends after -frames 3"},
        {"-frames 3 -screenshot " + none + " -screenshot-frame 0", 2, "Invalid -screenshot-frame '0'"},
        {"-frames 3 -screenshot-frame 2", 2, "Invalid -screenshot-frame: it needs -screenshot <file>"},
        {"-frames 0 -screenshot " + none, 2, "Invalid -screenshot: give the file and -frames N"},
        {"-frames 3 -screenshot " + missing + ".png", 1,
         "Cannot write -screenshot '" + missing + ".png': the folder '" + (m_Folder / "missing").string() +
             "' does not exist"},
        {"-frames 3 -audio-wav " + missing + ".wav", 1, "Cannot write -audio-wav '" + missing + ".wav'"},
    };
    for (const Case& refused : cases)
    {
        const PlayerRun run = RunPlayer("-batchmode " + refused.arguments);
        EXPECT_EQ(run.exitCode, refused.exitCode) << refused.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(refused.message), std::string::npos) << refused.arguments << "\n" << run.output;
        EXPECT_EQ(run.output.find("Usage: deroz-player") != std::string::npos, refused.exitCode == 2)
            << refused.arguments << "\n"
            << run.output;
        EXPECT_EQ(CountOf(run.output, "applicationDidFinishLaunching"), 0u) << refused.arguments << "\n" << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(none));
}

// The options the README's account of the player names (`-name`).
std::vector<std::string> ReadmePlayerOptions()
{
    std::ifstream file(DEROZ_README_PATH);
    EXPECT_TRUE(file.good()) << DEROZ_README_PATH;
    std::stringstream text;
    text << file.rdbuf();
    const std::string readme = text.str();
    const size_t start = readme.find("## What the player does today");
    EXPECT_NE(start, std::string::npos);
    const std::string section = readme.substr(start, readme.find("\n## ", start + 1) - start);
    static const std::regex kOption("`(-[A-Za-z][A-Za-z-]*)");
    std::vector<std::string> options;
    for (std::sregex_iterator it(section.begin(), section.end(), kOption), end; it != end; ++it)
    {
        if (std::find(options.begin(), options.end(), (*it)[1].str()) == options.end())
            options.push_back((*it)[1].str());
    }
    return options;
}

// -help, --help and -h print every option, one a line, and end before anything
// of the engine starts; other options beside them change nothing.
TEST_F(PlayerStartUpTests, HelpPrintsTheUsageOfEveryOptionWithoutStartingTheEngine)
{
    const std::vector<std::string> readmeOptions = ReadmePlayerOptions();
    ASSERT_GE(readmeOptions.size(), 10u);
    for (const char* help : {"-help", "--help", "-h", "-batchmode -frames 3 -help"})
    {
        const PlayerRun run = RunPlayer(help);
        EXPECT_EQ(run.exitCode, 0) << help << "\n" << run.output;
        EXPECT_EQ(run.output.rfind("Usage: deroz-player [options]\n", 0), 0u) << help << "\n" << run.output;
        for (const char* started : {"-> registered mono modules", "applicationDidFinishLaunching", "Ignoring"})
            EXPECT_EQ(run.output.find(started), std::string::npos) << help << ": " << started << "\n" << run.output;
        for (const std::string& option : readmeOptions)
        {
            const std::regex line("\n  (-[^ ]+, )*" + option + "[ ,][^\n]* [a-z]");
            EXPECT_TRUE(std::regex_search(run.output, line)) << help << ": " << option << "\n" << run.output;
        }
        EXPECT_NE(run.output.find("\n  -frames N "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("\n  -record-events <file> "), std::string::npos) << run.output;
    }
}

// An option the player does not know is reported and the run goes on.
TEST_F(PlayerStartUpTests, AnUnknownOptionIsReportedAndIgnored)
{
    ASSERT_TRUE(BuildSampleDataWithoutScene());
    const PlayerRun run = RunPlayer("-batchmode -frames 1 -helpme");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ExpectInOrder(run.output, {"Ignoring unknown command-line option '-helpme'", "applicationDidFinishLaunching"});
    EXPECT_EQ(run.output.find("Usage: deroz-player"), std::string::npos) << run.output;
}

TEST_F(PlayerStartUpTests, TheSampleDataRunsItsFramesAndShutsDownClean)
{
    ASSERT_TRUE(BuildSampleDataWithoutScene());
    // The level probe reports only when asked to.
    const PlayerRun quiet = RunPlayer("-batchmode -frames 40");
    EXPECT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_NE(quiet.output.find("Run-on-load AfterSceneLoad"), std::string::npos) << quiet.output;
    EXPECT_EQ(quiet.output.find("LevelProbe"), std::string::npos) << quiet.output;
    const PlayerRun run = RunPlayer("-batchmode -frames 300", "DEROZ_SAMPLE_PROBE_LOG=1");

    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The run-on-load methods before and after the level's objects awake, in
    // their stored order; the script components' coroutines run over frames.
    // Headless at the default 30 frames per second: the display link fires
    // every second tick of the virtual 60 Hz clock, and two frames run before
    // it starts, the first one rendered but not presented.
    ExpectInOrder(
        run.output,
        {"-> applicationDidFinishLaunching()\n", "-> applicationDidBecomeActive()\n",
         "Initialize engine version: 5.3.5p7 (27325a5697c6)\n", "UnloadTime: ", "Run-on-load EngineBeforeSceneLoad",
         "Run-on-load BeforeSceneLoad", "Run-on-load BeforeSceneLoadSecond", "LevelProbe Awake Level Root 0",
         "LevelProbe Awake Level Root 1", "Run-on-load EngineAfterSceneLoad", "Run-on-load AfterSceneLoad",
         "LevelProbe Start Level Root 0", "LevelProbe coroutine resumed at update 2",
         "LevelProbe coroutine finished at update 32", "-> applicationWillTerminate()\n",
         "Ran 302 frames; scene 'Sample' holds 2 root objects, 7 game objects alive\n",
         "Objects alive after shutdown: 0\n", "Memory at shutdown: every allocator holds what it held at start-up\n"});
    EXPECT_EQ(CountOf(run.output, "Initialize engine version"), 1u);
    EXPECT_EQ(CountOf(run.output, "corrupted"), 0u) << run.output;
}

TEST_F(PlayerStartUpTests, AHeadlessRunWritesTheSoundOfAPlayingSceneSourceToItsWav)
{
    PlayerDataDescription description = GetSamplePlayerData();
    description.sampleShaderFolder.clear();
    description.speakerSound = "Jump";
    ASSERT_TRUE(BuildPlayerData((m_Folder / "Data").string().c_str(), description));
    const std::string wav = (m_Folder / "sound.wav").string();
    const PlayerRun run = RunPlayer("-batchmode -frames 3000 -audio-wav " + wav);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    SF_INFO info{};
    SNDFILE* const file = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr) << "\n" << run.output;
    std::vector<float> written(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(file, written.data(), info.frames);
    sf_close(file);
    ASSERT_EQ(info.channels, 2);

    // The clip from where it starts (the mixer thread writes at the device's pace,
    // so how much follows depends on the run's speed): the 2D source's mono clip
    // on both sides at its own level, to the 16-bit step.
    const SampleSoundDescription& jump = description.sounds[0];
    ASSERT_EQ(jump.name, "Jump");
    ASSERT_EQ(info.samplerate, jump.frequency);
    const GeneratedSound clip = MakeSampleSound(jump);
    const auto firstSound = [](const std::vector<float>& samples, const size_t stride)
    {
        size_t frame = 0;
        while (frame * stride < samples.size() && std::fabs(samples[frame * stride]) < 1e-3f)
            ++frame;
        return frame;
    };
    const size_t start = firstSound(written, 2);
    const size_t clipStart = firstSound(clip.samples, 1);
    // The player's shutdown stops the source a block before the kit's, which writes silence.
    size_t end = static_cast<size_t>(info.frames);
    while (end > start && std::fabs(written[(end - 1) * 2]) < 1e-3f)
        --end;
    const size_t compared = std::min(clip.samples.size() - clipStart, end - start);
    ASSERT_GE(compared, static_cast<size_t>(jump.frequency / 20))
        << "sound from frame " << start << " of " << info.frames << "\n"
        << run.output;
    const float step = 1.0f / 32768.0f;
    for (size_t i = 0; i < compared; ++i)
    {
        const float left = written[(start + i) * 2];
        ASSERT_NEAR(left, clip.samples[clipStart + i], 2.0f * step) << "frame " << start + i;
        ASSERT_EQ(written[(start + i) * 2 + 1], left) << "frame " << start + i;
    }
}

TEST_F(PlayerStartUpTests, AnEventsFileDrivesTheLifeCycleOfAHeadlessRun)
{
    ASSERT_TRUE(BuildSampleDataWithoutScene());
    const std::string events = (m_Folder / "events.txt").string();
    FILE* const file = std::fopen(events.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // At 30 frames per second the display link fires on even ticks: two
    // frames at the start, ticks 2 to 8, the last frame the resign renders
    // before tick 10, then ticks 20 to 58 until the termination before tick 60.
    std::fputs("#10 resign\n#20 activate\n#30 background\n#31 foreground\n#32 memory-warning\n1000 terminate\n", file);
    std::fclose(file);
    const PlayerRun run = RunPlayer("-events " + events);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ExpectInOrder(run.output, {"-> applicationDidFinishLaunching()\n", "-> applicationDidBecomeActive()\n",
                               "-> applicationWillResignActive()\n", "-> applicationDidBecomeActive()\n",
                               "-> applicationDidEnterBackground()\n", "-> applicationWillEnterForeground()\n",
                               "WARNING -> applicationDidReceiveMemoryWarning()\n", "-> applicationWillTerminate()\n",
                               "Ran 27 frames;", "Objects alive after shutdown: 0\n"});

    std::filesystem::remove(events);
    const PlayerRun missing = RunPlayer("-events " + events);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("Events file '" + events + "' cannot be read"), std::string::npos) << missing.output;
}

// What the player cannot read is named: a device profile or Info.json that is
// a folder and a missing first scene end the start (exit 1); a missing
// shared-assets file is named as such.
TEST_F(PlayerStartUpTests, MissingOrUnreadableStartFilesAreNamed)
{
    ASSERT_TRUE(BuildSampleDataWithoutScene());
    std::filesystem::create_directory(m_Folder / "device.json");
    const PlayerRun device = RunPlayer("-batchmode -frames 1 -device " + (m_Folder / "device.json").string());
    EXPECT_EQ(device.exitCode, 1) << device.output;
    EXPECT_NE(device.output.find("Device profile '" + (m_Folder / "device.json").string() +
                                 "' cannot be read: it is not a file"),
              std::string::npos)
        << device.output;

    std::filesystem::rename(m_Folder / "Info.json", m_Folder / "Info.kept");
    std::filesystem::create_directory(m_Folder / "Info.json");
    const PlayerRun info = RunPlayer("-batchmode -frames 1");
    EXPECT_EQ(info.exitCode, 1) << info.output;
    EXPECT_NE(info.output.find("The bundle's information dictionary '" + (m_Folder / "Info.json").string() +
                               "' is not a file"),
              std::string::npos)
        << info.output;
    std::filesystem::remove(m_Folder / "Info.json");
    std::filesystem::rename(m_Folder / "Info.kept", m_Folder / "Info.json");

    std::filesystem::rename(DataPath("sharedassets0.assets"), DataPath("moved.assets"));
    const PlayerRun shared = RunPlayer("-batchmode -frames 1");
    EXPECT_NE(shared.output.find("The file 'sharedassets0.assets' is missing: the objects it holds cannot be loaded"),
              std::string::npos)
        << shared.output;
    EXPECT_EQ(CountOf(shared.output, "Recursive Serialization"), 0u) << shared.output;

    std::filesystem::remove(DataPath("level0"));
    const PlayerRun level = RunPlayer("-batchmode -frames 1");
    EXPECT_EQ(level.exitCode, 1) << level.output;
    ExpectInOrder(level.output, {"Initialize engine version: ",
                                 "The first scene's file 'level0' was not found in the data folder, quitting player!\n",
                                 "   first scene load failed\n"});
}

TEST_F(PlayerStartUpTests, WithoutGlobalManagersTheFirstStageFails)
{
    const PlayerRun run = RunPlayer("-batchmode -frames 1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(WithoutModuleLine(run.output),
              "\n-> applicationDidFinishLaunching()\nNo GlobalGameManagers file was found, "
              "quitting player!\n   engine intialization failed\n");
}

TEST_F(PlayerStartUpTests, AMissingInputManagerStopsTheEarlyManagersWithItsSlot)
{
    // Only the player settings, at local identifier 1.
    Object* const settings = Object::CreateByClassID(GetManagerContext().classIDs[kPlayerSettings], 0,
                                                     MemoryLabel::BaseObject, CreationMode::RegisterNow);
    ASSERT_NE(settings, nullptr);
    settings->Reset();
    SerializedFileWriter writer({});
    writer.AddObject(*settings, kPlayerSettings + 1);
    ASSERT_TRUE(writer.WriteToFile(DataPath("globalgamemanagers").c_str()));
    DestroyObjectNow(settings);

    const PlayerRun run = RunPlayer("-batchmode -frames 1");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(WithoutModuleLine(run.output),
              "\n-> applicationDidFinishLaunching()\nPlayerInitEngineNoGraphics settings: Failed to load InputManager "
              "(internal index "
              "#1).\r\nMost likely data file is corrupted, or built with mismatching\r\neditor and "
              "platform support versions.\n   engine intialization failed\n");
}

TEST_F(PlayerStartUpTests, AssetsWithoutPreloadDataFailTheGraphicsStage)
{
    ASSERT_TRUE(BuildSampleDataWithoutScene());
    std::filesystem::remove(DataPath("globalgamemanagers.assets"));
    const PlayerRun run = RunPlayer("-batchmode -frames 1");
    EXPECT_EQ(run.exitCode, 1);
    ExpectInOrder(run.output, {"Initialize engine version: ",
                               "PlayerInitEngineGraphics: PreloadData is missing. It should always be there.\n",
                               "   gfx intialization failed\n"});
}

TEST_F(PlayerStartUpTests, WithoutAGraphicsContextTheDeviceStageFails)
{
    ASSERT_TRUE(BuildSampleDataWithoutScene());
    // No EGL vendor to load: no rendering interface can be chosen, and no
    // device created.
    const PlayerRun run = RunPlayer("-batchmode -frames 1", "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    ExpectInOrder(run.output, {"-> applicationDidFinishLaunching()\n", "-> applicationDidBecomeActive()\n",
                               "   gfx device intialization failed\n"});
    // The last line: no assertion, and the engine's graphics never started.
    const std::string last = "\n   gfx device intialization failed\n";
    EXPECT_EQ(run.output.compare(run.output.size() - std::min(run.output.size(), last.size()), last.size(), last), 0)
        << run.output;
    EXPECT_EQ(CountOf(run.output, "Initialize engine version"), 0u) << run.output;
}

} // namespace
