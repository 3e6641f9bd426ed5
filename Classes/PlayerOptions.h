#pragma once

class PlatformEventSource;

// Warns about arguments the player does not know and option values it cannot
// use; the player then carries on with its defaults.
void ReportUnrecognizedPlayerOptions(int argc, char** argv);

// The exit code of a run refused for its command line.
constexpr int kPlayerUsageExitCode = 2;

// The options the player takes, one a line with its value.
void PrintPlayerUsage();

// True when the command line asks for the usage (-help, --help or -h).
bool IsPlayerHelpRequested(int argc, char** argv);

// Checks the option values before anything starts: a bad -frames or
// -screenshot-frame value (kPlayerUsageExitCode), or a -screenshot or
// -audio-wav file whose folder does not exist (1). 0 when the run can go on;
// the reason is logged.
int CheckPlayerOptionValues();

// -device <file>: the device profile the run plays; false, with the reason
// logged, when the file cannot be used.
bool LoadPlayerDeviceProfile();

// How the shell runs: headless (the default) or in a window (-window), the
// platform and input events of an events file (-events <file>), the window's
// input recorded as one (-record-events <file>), and -frames N. Reading them
// also chooses the audio output (-audio-wav <file> writes the sound).
struct PlayerShellOptions
{
    bool window = false;
    // -1 runs until the application quits or terminates.
    long frameLimit = -1;
    PlatformEventSource* events = nullptr;
};
// False, with the reason logged, when the events file or the window cannot
// be used.
bool ReadPlayerShellOptions(PlayerShellOptions& options);
void ReleasePlayerShellOptions(PlayerShellOptions& options);
