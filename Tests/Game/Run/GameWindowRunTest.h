#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sndfile.h>

#include "Tests/Game/Run/GameRunTest.h"
#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/TestPaths.h"

// Game runs that also play in an SDL2 window: deroz-game-run under a virtual
// X server (xvfb-run on a 640 x 360 screen; frames rendered by Mesa's
// llvmpipe), on the same virtual 60 Hz clock as the headless runs, so one
// events file lands on the same frames in both. The events file's screenshot
// lines write their pictures into the run's folder.
class GameWindowRunTest : public GameRunTest
{
protected:
    // Why window runs cannot play on this machine; empty when they can.
    static std::string WhyNoWindowRuns()
    {
        for (const char* tool : {"xvfb-run", "Xvfb", "xauth"})
        {
            const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
            if (std::system(command.c_str()) != 0)
                return std::string(tool) +
                       " is not installed: window runs need xvfb and xauth (scripts/packages/window.txt, "
                       "installed by scripts/install-deps)";
        }
        return "";
    }

    // A landscape device of 320 x 180 points at scale 1: the window and the
    // frames are 320 x 180 pixels, inside the virtual screen.
    static std::string SmallLandscapeDevice()
    {
        const std::filesystem::path path = s_Folder / "landscape-device.json";
        std::ofstream(path) << R"({"screen": {"width": 320, "height": 180, "scale": 1}})";
        return path.string();
    }

    // A phone's landscape screen of 1334 x 750 pixels: the same 320 x 180
    // points at a scale of 4.16875, so an events file plays the same taps.
    static std::string PhoneLandscapeDevice()
    {
        const std::filesystem::path path = s_Folder / "phone-device.json";
        std::ofstream(path) << R"({"screen": {"width": 320, "height": 180, "scale": 4.16875}})";
        return path.string();
    }

    // A landscape screen of the same 320 x 180 points at another scale (2
    // for 640 x 360 pixels, 6 for 1920 x 1080), in a device file of that name.
    static std::string ScaledLandscapeDevice(const std::string& name, const float scale)
    {
        const std::filesystem::path path = s_Folder / (name + "-device.json");
        std::ofstream(path) << R"({"screen": {"width": 320, "height": 180, "scale": )" << scale << "}}";
        return path.string();
    }

    // Both kinds of run of one events file and arguments: headless, or in a
    // window (sound goes to SDL's silent driver: the machine has no sound
    // card). The screenshots land in the run's folder.
    static GameRunResult PlayHeadless(const std::string& name, const std::string& events, const std::string& arguments,
                                      const std::string& environment = "", const std::string& prefs = "")
    {
        return RunLaunched(name, events, "-batchmode " + ShotArguments(name) + arguments, environment, prefs, "");
    }
    static GameRunResult PlayInWindow(const std::string& name, const std::string& events, const std::string& arguments,
                                      const std::string& environment = "", const std::string& prefs = "")
    {
        return RunLaunched(name, events, "-window " + ShotArguments(name) + arguments,
                           "SDL_AUDIODRIVER=dummy " + environment, prefs, "xvfb-run -a -s \"-screen 0 640x360x24\"");
    }

    // A window session recorded with -record-events while the pointer taps
    // the window at (x, y) in its points (xdotool, a second after the
    // window shows); the recording is RecordedEvents(name). Needs xdotool
    // beside the virtual X server.
    static GameRunResult RecordTapInWindow(const std::string& name, const std::string& arguments, const int x,
                                           const int y)
    {
        // The tap waits for the title in the run's probe log (at most a minute), as a person waits for the
        // screen: on a busy machine the title can come later than a second after the window.
        const std::string probe = (RunFolder(name) / "probe.log").string();
        const std::string tap = "w=$(xdotool search --sync --name '^Deroz$' | head -1); i=0; until grep -q ' scene 1 "
                                "Title$' " +
                                probe +
                                " 2>/dev/null || [ $i -ge 300 ]; do i=$((i + 1)); sleep 0.2; done; sleep 1; "
                                "xdotool mousemove --window $w " +
                                std::to_string(x) + " " + std::to_string(y) +
                                " mousedown 1; sleep 0.1; xdotool mouseup 1";
        return RunLaunched(name, "",
                           "-window -record-events " + (RunFolder(name) / "recorded.events").string() + " " + arguments,
                           "SDL_AUDIODRIVER=dummy", "",
                           "xvfb-run -a -s \"-screen 0 640x360x24\" sh -c '(" + EscapeForSingleQuotes(tap) +
                               ") & exec \"$0\" \"$@\"'");
    }
    static std::string RecordedEvents(const std::string& name) { return ReadText(RunFolder(name) / "recorded.events"); }

    // A window session a person plays with the pointer (play-with-pointer.sh
    // in mode "tutorial" or "menu", answering what the run's probe log shows)
    // until it closes the window. Needs xdotool beside the virtual X server.
    static GameRunResult PlayWithPointerInWindow(const std::string& name, const std::string& mode,
                                                 const std::string& arguments, const std::string& environment)
    {
        const std::string person = "bash " + std::string(DEROZ_GAME_RUN_SCRIPT_FOLDER) + "/play-with-pointer.sh " +
                                   (RunFolder(name) / "probe.log").string() + " " + DEROZ_WINDOW_CLOSE_PATH + " " +
                                   mode;
        return RunLaunched(name, "", "-window " + arguments, "SDL_AUDIODRIVER=dummy " + environment, "",
                           "xvfb-run -a -s \"-screen 0 640x360x24\" sh -c '(" + EscapeForSingleQuotes(person) +
                               ") & exec \"$0\" \"$@\"'");
    }

    // The largest absolute sample of a sound file between two times in
    // seconds, 0 to 1; -1 when it cannot be read. A WAV of -audio-wav follows
    // the frame clock: display frame f (f >= 3) is presented at tick
    // 2 (f - 2), (f - 2) / 30 seconds in.
    static double PeakOfSoundFileBetween(const std::filesystem::path& path, const double from, const double to)
    {
        SF_INFO info{};
        SNDFILE* const file = sf_open(path.string().c_str(), SFM_READ, &info);
        if (file == nullptr || info.channels <= 0 || info.samplerate <= 0)
        {
            if (file != nullptr)
                sf_close(file);
            return -1.0;
        }
        const sf_count_t first = static_cast<sf_count_t>(from * info.samplerate);
        const sf_count_t last = static_cast<sf_count_t>(to * info.samplerate);
        std::vector<float> samples(size_t(info.channels));
        double peak = 0.0;
        if (sf_seek(file, first, SEEK_SET) == first)
        {
            for (sf_count_t frame = first; frame < last && sf_readf_float(file, samples.data(), 1) == 1; ++frame)
            {
                for (const float sample : samples)
                    peak = std::max(peak, double(std::fabs(sample)));
            }
        }
        sf_close(file);
        return peak;
    }

    // The probe's first frame in the scene ("scene 3 Game"); 0 when the run
    // never reached it.
    static int FirstFrameOfScene(const std::string& log, const std::string& scene)
    {
        const size_t at = log.find(" " + scene + "\n");
        if (at == std::string::npos)
            return 0;
        const size_t line = log.rfind("frame ", at);
        return line == std::string::npos ? 0 : std::atoi(log.c_str() + line + 6);
    }

    // A screenshot the run wrote, by its events-file name; false (reported)
    // when it is missing or unreadable.
    static bool ReadShot(const std::string& run, const std::string& name, GoldenImage& image)
    {
        std::string error;
        const bool read = ReadGoldenPng((RunFolder(run) / (name + ".png")).string(), image, error);
        EXPECT_TRUE(read) << error;
        return read;
    }

    // The golden pictures of the game runs: Tests/Fixtures/Game/<name>.png.
    static ::testing::AssertionResult MatchesGameGolden(const std::string& name, const GoldenImage& image,
                                                        const int tolerance = 2)
    {
        return MatchesGoldenImageIn(DEROZ_GAME_RUN_FIXTURE_FOLDER, name, image, tolerance);
    }

private:
    // The text inside a single-quoted shell word: each quote ends the word,
    // adds an escaped quote and starts it again.
    static std::string EscapeForSingleQuotes(const std::string& text)
    {
        std::string escaped;
        for (const char c : text)
            escaped += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return escaped;
    }

    static std::string ShotArguments(const std::string& name)
    {
        return "-screenshot-folder " + RunFolder(name).string() + " ";
    }
};
