/*
 * Turns the command line into the settings of one run: unknown arguments are reported, values are
 * checked, and the device profile, audio output, screenshot and event sources are set up from
 * them. The checks come before the reading, so the reading code can take a count as either good or
 * absent. The event sources are chained into a single one that options.events points to, while the
 * objects themselves belong to a record shared within the file. ReleasePlayerShellOptions empties
 * that record, both after a run and when a read fails halfway.
 */
#include "Classes/PlayerOptions.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Classes/Deroz/DisplaySurfaceGLES.h"
#include "Classes/PlayerHooks.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/EventScript.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/SDLWindow.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Paths/PathFileSystem.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/Random/GlobalRandomState.h"

namespace
{

// One row of the option table. The argument check and the usage text both read the table, so a new
// row is recognised and printed without further code, but its effect still has to be written
// elsewhere.
struct KnownOption
{
    // Written without the leading dash and compared without regard to case.
    const char* name;
    // The value's name in the usage; null for an option without a value.
    const char* value;
    const char* description;
};

// Options read by the engine; the player accepts no others.
const KnownOption kKnownOptions[] = {
    {"batchmode", nullptr, "run without a window (the default)"},
    {"automated", nullptr, "mark the run as automated"},
    {"runNativeTests", nullptr, "mark the run as one of native tests"},
    {"stackTraceLogType", "None|ScriptOnly|Full", "stack traces logged with script messages"},
    {"debugallocator", nullptr, "use the debug allocator"},
    {"no-extensions", nullptr, "use no optional GL extensions"},
    {"force-clamped", nullptr, "force the GL device's clamped mode"},
    {"fmoddebuglevel", "N", "the sound system's debug level"},
    {"fmodprofiler", nullptr, "start the sound system's profiler"},
    {"frames", "N", "end the run after N frames"},
    {"device", "<file>", "the device profile to play (JSON)"},
    {"events", "<file>", "play the timed events of an events file"},
    {"window", nullptr, "play in an SDL2 window"},
    {"memoryoverview", nullptr, "print every allocator's use after the last frame and after shutdown"},
    {"record-events", "<file>", "write a window run's input as an events file"},
    {"audio-wav", "<file>", "write the sound as a WAV file"},
    {"screenshot", "<file>", "write the last frame (-frames N) as PNG"},
    {"screenshot-frame", "N", "the frame -screenshot writes, counted from 1"},
    {"screenshot-folder", "<folder>", "where the events file's screenshots are written"},
};

// The argument must start with '-', because the comparison begins one character in: "-Frames" is
// compared as "Frames" and finds the row "frames". Null when no row matches; otherwise the pointer
// leads into the static table and stays valid.
const KnownOption* FindKnownOption(const char* argument)
{
    for (const KnownOption& option : kKnownOptions)
    {
        if (StrICmp(argument + 1, option.name) == 0)
            return &option;
    }
    return nullptr;
}

// Both sources of a window run driven by an events file, the file first.
class CombinedEventSource : public PlatformEventSource
{
public:
    // Neither source is owned. Both must be non-null and outlive the last delivery, since
    // DeliverDueEvents calls them unchecked.
    CombinedEventSource(PlatformEventSource* first, PlatformEventSource* second) : m_First(first), m_Second(second) {}
    void DeliverDueEvents(const int64_t nextTick) override
    {
        m_First->DeliverDueEvents(nextTick);
        m_Second->DeliverDueEvents(nextTick);
    }

private:
    PlatformEventSource* m_First;
    PlatformEventSource* m_Second;
};

// The WAV writer's frame clock, moved on before each display tick's events
// (and so before its frame): a frame's sound changes start in the blocks
// after its tick.
class FrameClockedAudio : public PlatformEventSource
{
public:
    // The wrapped source is not owned and may be null, as in a headless run that writes a WAV
    // without an events file; the clock still moves on then.
    explicit FrameClockedAudio(PlatformEventSource* events) : m_Events(events) {}
    void DeliverDueEvents(const int64_t nextTick) override
    {
        AudioKit::AdvanceOutputFrameClock(nextTick, kDisplayRefreshRate);
        if (m_Events != nullptr)
            m_Events->DeliverDueEvents(nextTick);
    }

private:
    PlatformEventSource* m_Events;
};

// Owns the event objects of the current run. PlayerShellOptions only borrows the outermost of
// them, so deleting through options.events would miss the others.
struct PlayerEventSources
{
    EventScript* script = nullptr;
    SDLWindowEventSource* window = nullptr;
    // Exists only when script and window both do, and borrows both.
    CombinedEventSource* combined = nullptr;
    // Exists only in a window run with -record-events; the window is given a pointer to it.
    EventRecorder* recorder = nullptr;
    // Where the events file's screenshots are written (-screenshot-folder),
    // the working directory when empty.
    EngineString screenshotFolder;
    // Moves the WAV writer's frame clock on with every display tick.
    FrameClockedAudio* audioClock = nullptr;
};

// Kept at file scope because the screenshot handler is a plain function that receives only a name
// and must find the folder here.
PlayerEventSources gPlayerEventSources;

// Builds the path for a screenshot named by the events file: folder "shots" and name "menu" give
// "shots/menu.png", and with no folder the path is just "menu.png".
void TakeEventsFileScreenshot(const std::string_view name)
{
    EngineString path = gPlayerEventSources.screenshotFolder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path.append(name);
    // The length is tested first because size() - 4 would wrap round for a shorter name and substr
    // would throw. The suffix is case-sensitive, so "menu.PNG" becomes "menu.PNG.png".
    if (name.size() < 4 || name.substr(name.size() - 4) != ".png")
        path += ".png";
    RequestPlayerScreenshotOfNextFrame(path.c_str());
}

// A whole-word count from minimum, or -1 when the word is not one.
long ParseOptionCount(const EngineString& value, const long minimum)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would make
    // a good number look bad.
    errno = 0;
    const long parsed = std::strtol(value.c_str(), &end, 10);
    // strtol itself skips leading spaces and takes a plus sign, so both are refused here. With
    // minimum 0, "60" gives 60, while "60x" stops at the x, and "-3" is below the minimum; both
    // give -1. The empty test comes before the look at the first character.
    if (value.empty() || *end != '\0' || errno != 0 || parsed < minimum || value[0] == '+' || value[0] == ' ')
        return -1;
    return parsed;
}

// The frame limit of -frames N; -1 when absent (CheckPlayerOptionValues
// refused every bad value).
long ReadFrameLimit()
{
    return HasCommandLineArgument("frames") ? ParseOptionCount(GetCommandLineValue("frames"), 0) : -1;
}

// The frame -screenshot <file> takes: the last one (-frames N), or
// -screenshot-frame N.
long ReadScreenshotFrame(const long frameLimit)
{
    // Without -screenshot-frame the result is the frame limit, which is -1 when -frames is absent
    // as well. Callers treat anything below 1 as no frame.
    if (!HasCommandLineArgument("screenshot-frame"))
        return frameLimit;
    return ParseOptionCount(GetCommandLineValue("screenshot-frame"), 1);
}

// False, with the reason logged, when the folder a file option writes into
// does not exist.
bool CheckOutputFolder(const char* option)
{
    if (!HasCommandLineArgument(option))
        return true;
    const EngineString path = GetCommandLineValue(option);
    const EngineString folder = DeleteLastPathNameComponent(path);
    // An empty folder part stands for the working directory and needs no lookup. An empty path is
    // refused, since there is no file to write.
    if (!path.empty() && (folder.empty() || GetPathFileSystem().IsExistingDirectory(folder.c_str())))
        return true;
    ErrorString(
        FormatString("Cannot write -%s '%s': the folder '%s' does not exist", option, path.c_str(), folder.c_str()));
    return false;
}

// Clears an earlier request first, so a run without -screenshot takes no picture.
// CheckPlayerOptionValues must have passed, which makes the frame at least 1 here.
void ReadScreenshotOption(const long frameLimit)
{
    SetPlayerScreenshot(nullptr, 0);
    if (HasCommandLineArgument("screenshot"))
        SetPlayerScreenshot(GetCommandLineValue("screenshot").c_str(), ReadScreenshotFrame(frameLimit));
}
} // namespace

// Only warns and never stops the run. The loop remembers the last option so that it can tell a
// value from a stray word: in "-frames 60 extra", 60 belongs to -frames and clears the memory, so
// extra draws the warning.
void ReportUnrecognizedPlayerOptions(const int argc, char** argv)
{
    // The known option just read, whose value may follow.
    const KnownOption* previous = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        const char* const argument = argv[i];
        if (argument[0] != '-')
        {
            if (previous == nullptr || previous->value == nullptr)
                WarningString(
                    FormatString("Ignoring command-line argument '%s': options are written as -name", argument));
            previous = nullptr;
            continue;
        }
        previous = FindKnownOption(argument);
        if (previous == nullptr)
        {
            WarningString(FormatString("Ignoring unknown command-line option '%s'", argument));
            continue;
        }
        // A following word that starts with '-' counts as the next option, not as a value.
        // "-frames -1" therefore gives two warnings, one for the missing value and one for the
        // unknown option "-1".
        if (previous->value != nullptr && (i + 1 >= argc || argv[i + 1][0] == '-'))
            WarningString(FormatString("Command-line option '%s' expects a value", argument));
    }

    if (HasCommandLineArgument("stackTraceLogType"))
    {
        const EngineString value = GetCommandLineValue("stackTraceLogType");
        // The names are compared with their exact case. An empty value is passed over, because an
        // option left without a value was already reported in the loop.
        if (value != "None" && value != "ScriptOnly" && value != "Full" && !value.empty())
            WarningString(FormatString("Unknown stackTraceLogType '%s': expected None, ScriptOnly or Full; keeping "
                                       "ScriptOnly",
                                       value.c_str()));
    }
}

// Works on the raw arguments because PlayerMain asks before the engine's command line is
// initialised. These spellings must match exactly, unlike the options of the table.
bool IsPlayerHelpRequested(const int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view argument = argv[i];
        if (argument == "-help" || argument == "--help" || argument == "-h")
            return true;
    }
    return false;
}

void PrintPlayerUsage()
{
    // Plain strings: the usage of -help prints before the engine's memory
    // manager starts.
    std::string usage = "Usage: deroz-player [options]\n";
    const auto addLine = [&usage](std::string line, const char* description)
    {
        constexpr size_t kDescriptionColumn = 42;
        // Pads the option to the description column: "  -frames N" has 11 characters and gets 31
        // spaces. A line that reaches the column still gets one space, so the two texts cannot run
        // together.
        line.append(line.size() < kDescriptionColumn ? kDescriptionColumn - line.size() : 1, ' ');
        usage += line + description + "\n";
    };
    for (const KnownOption& option : kKnownOptions)
        addLine(std::string("  -") + option.name + (option.value != nullptr ? std::string(" ") + option.value : ""),
                option.description);
    addLine("  -help, --help, -h", "print this usage and exit");
    ConsolePrintf("%s", usage.c_str());
}

// The order of the checks matters: once -frames has passed, a limit of -1 can only mean that the
// option is absent, and the screenshot checks rely on that.
int CheckPlayerOptionValues()
{
    const bool hasFrames = HasCommandLineArgument("frames");
    const long frameLimit = ReadFrameLimit();
    // ReadFrameLimit gives -1 for an absent option and for a bad one, so the presence test
    // separates the two.
    if (hasFrames && frameLimit < 0)
    {
        ErrorString(
            FormatString("Invalid -frames '%s': expected a frame count from 0", GetCommandLineValue("frames").c_str()));
        return kPlayerUsageExitCode;
    }
    if (HasCommandLineArgument("screenshot-frame"))
    {
        const EngineString value = GetCommandLineValue("screenshot-frame");
        const long frame = ReadScreenshotFrame(frameLimit);
        if (!HasCommandLineArgument("screenshot"))
        {
            ErrorString("Invalid -screenshot-frame: it needs -screenshot <file>");
            return kPlayerUsageExitCode;
        }
        if (frame < 1)
        {
            ErrorString(FormatString("Invalid -screenshot-frame '%s': expected a frame number from 1", value.c_str()));
            return kPlayerUsageExitCode;
        }
        // Frames are counted from 1, so with -frames 100 the frame 100 can still be taken and 101
        // is refused. Without a limit there is nothing to compare against.
        if (frameLimit >= 0 && frame > frameLimit)
        {
            ErrorString(
                FormatString("Invalid -screenshot-frame %ld: the run ends after -frames %ld", frame, frameLimit));
            return kPlayerUsageExitCode;
        }
    }
    // A given -screenshot-frame is valid by now, so this refuses a screenshot with neither option,
    // or with -frames 0, where no last frame exists.
    if (HasCommandLineArgument("screenshot") && ReadScreenshotFrame(frameLimit) < 1)
    {
        ErrorString("Invalid -screenshot: give the file and -frames N (from 1) or -screenshot-frame N");
        return kPlayerUsageExitCode;
    }
    // A missing folder is a failure of the surroundings rather than of the usage, so the exit code
    // is 1 and PlayerMain does not print the usage.
    if (!CheckOutputFolder("screenshot") || !CheckOutputFolder("audio-wav"))
        return 1;
    return 0;
}

// Loads over a copy of the default profile and installs it only on success, so a refused file
// leaves the current profile in place.
bool LoadPlayerDeviceProfile()
{
    if (!HasCommandLineArgument("device"))
        return true;
    DeviceProfile profile = GetDefaultDeviceProfile();
    if (!LoadDeviceProfile(GetCommandLineValue("device").c_str(), profile))
        return false;
    SetDeviceProfile(profile);
    return true;
}

// The shared record must be empty on entry, because its pointers are overwritten without being
// deleted. On failure everything created so far has been released and options.events is null.
bool ReadPlayerShellOptions(PlayerShellOptions& options)
{
    options = PlayerShellOptions();
    options.window = HasCommandLineArgument("window");
    // Sound goes to a WAV file, to the window's audio device, or nowhere (a
    // mixer thread that discards it).
    if (HasCommandLineArgument("audio-wav"))
    {
        // The WAV follows the frame clock, so a run writes the same samples
        // at the same frames each time.
        AudioKit::SetDefaultOutput(AudioKit::kOutputWavWriter, GetCommandLineValue("audio-wav").c_str());
        AudioKit::SetWavOutputFollowsFrameClock(true);
    }
    else
        AudioKit::SetDefaultOutput(options.window ? AudioKit::kOutputSDL : AudioKit::kOutputNoSound, nullptr);
    options.frameLimit = ReadFrameLimit();
    ReadScreenshotOption(options.frameLimit);
    PlayerEventSources& sources = gPlayerEventSources;
    if (HasCommandLineArgument("events"))
    {
        // Stored in the record before loading, so that the release on failure finds and deletes
        // it. The window and the recorder below follow the same rule.
        sources.script = NewWithLabel<EventScript>(MemoryLabel::Input);
        if (!sources.script->LoadFile(GetCommandLineValue("events").c_str()))
        {
            ReleasePlayerShellOptions(options);
            return false;
        }
        // The engine's random numbers were seeded from the clock; a file that
        // names its run's seed replays what that run drew.
        if (sources.script->HasRandomSeed())
            SeedGlobalRandomState(*GetGlobalRandomState(), sources.script->GetRandomSeed());
        sources.script->SetScreenshotHandler(&TakeEventsFileScreenshot);
        if (HasCommandLineArgument("screenshot-folder"))
            sources.screenshotFolder = GetCommandLineValue("screenshot-folder");
        options.events = sources.script;
    }
    else if (HasCommandLineArgument("screenshot-folder"))
    {
        WarningString("Ignoring -screenshot-folder: only an events file (-events) takes screenshots by name");
    }
    if (options.window)
    {
        sources.window = NewWithLabel<SDLWindowEventSource>(MemoryLabel::Input);
        if (!sources.window->Open("Deroz"))
        {
            ReleasePlayerShellOptions(options);
            return false;
        }
        options.events = sources.window;
        // The main display's presented frames are shown in the window.
        SetMainScreenFramePresenter([](void* window, const uint8_t* rgba, const int width, const int height)
                                    { static_cast<SDLWindowEventSource*>(window)->PresentFrame(rgba, width, height); },
                                    sources.window);
        if (HasCommandLineArgument("record-events"))
        {
            // Opened after the events file was read, so if that file named a seed, the same seed
            // goes into the recording.
            sources.recorder = NewWithLabel<EventRecorder>(MemoryLabel::Input);
            if (!sources.recorder->Open(GetCommandLineValue("record-events").c_str()))
            {
                ReleasePlayerShellOptions(options);
                return false;
            }
            // Nothing has drawn yet: the state's first word is the seed.
            sources.recorder->RecordRandomSeed(GetGlobalRandomState()->x);
            sources.window->SetRecorder(sources.recorder);
        }
    }
    else if (HasCommandLineArgument("record-events"))
    {
        WarningString("Ignoring -record-events: only a window run (-window) records its input");
    }
    // Replaces the window as the run's source; without this step the events file would load but
    // its events would not be delivered.
    if (sources.script != nullptr && sources.window != nullptr)
    {
        sources.combined = NewWithLabel<CombinedEventSource>(MemoryLabel::Input, sources.script, sources.window);
        options.events = sources.combined;
    }
    if (HasCommandLineArgument("audio-wav"))
    {
        // Wrapped last, around whatever source was chosen above, so the audio clock moves before
        // any of that tick's events.
        sources.audioClock = NewWithLabel<FrameClockedAudio>(MemoryLabel::Input, options.events);
        options.events = sources.audioClock;
    }
    return true;
}

// Also serves a half-finished read: the sources not created are still null. The screen presenter
// is removed before the window it points to is deleted.
void ReleasePlayerShellOptions(PlayerShellOptions& options)
{
    PlayerEventSources& sources = gPlayerEventSources;
    if (sources.window != nullptr)
        SetMainScreenFramePresenter(nullptr, nullptr);
    DeleteWithLabel(sources.combined, MemoryLabel::Input);
    DeleteWithLabel(sources.window, MemoryLabel::Input);
    DeleteWithLabel(sources.recorder, MemoryLabel::Input);
    DeleteWithLabel(sources.script, MemoryLabel::Input);
    DeleteWithLabel(sources.audioClock, MemoryLabel::Input);
    AudioKit::SetWavOutputFollowsFrameClock(false);
    // Clears the pointers and the screenshot folder, so that a second release or a later read
    // starts from an empty record.
    sources = PlayerEventSources();
    options.events = nullptr;
}
