#pragma once

#include <string>
#include <vector>

#include "Tools/DataBuilder/SampleSounds.h"

// The gameplay's prefabs (AddGameplayPrefabs, GamePrefabs.h):
//  "PooledSound": an AudioSource with a 0.5 s 440 Hz tone, played on spawn
//    by its SoundEffect at base volume 0.8.
// the sound bank's 25 clips "BankTone0".."BankTone24", short mono tones a
// semitone apart kept compressed in memory, which the game scene's bank
// holds in its slots; the music player's tracks, stereo tunes streamed from
// the bank file, each in its own key: 1 "IntroMusic" (the stage's intro,
// played once), 2 "MenuMusic", 3 "GameMusic" (the run), 4 "TutorialMusic",
// 5 "BossMusic"; and the scene controller's cues beside the music, listed
// as the resources "Music/Menu" ("MenuCue", as the menu opens) and
// "Music/Play" ("LaunchCue", as a run starts); the game UI's health warnings,
// "LowHealthWarning" and the higher, shorter "CriticalHealthWarning", and the
// player's "PlayerDeath" burst. Every tone is Ogg Vorbis.
inline constexpr const char* kPooledSoundName = "PooledSound";
inline constexpr const char* kGameMusicName = "GameMusic";
inline constexpr const char* kMenuCueName = "MenuCue";
inline constexpr const char* kLaunchCueName = "LaunchCue";
inline constexpr const char* kLowHealthWarningName = "LowHealthWarning";
inline constexpr const char* kCriticalHealthWarningName = "CriticalHealthWarning";
inline constexpr const char* kPlayerDeathSoundName = "PlayerDeath";

// A music player track and the tune it plays.
struct GameMusicTrack
{
    int track;
    SampleSoundDescription tune;
};

SampleSoundDescription PooledSoundTone();
std::string SoundBankToneName(int slot);
SampleSoundDescription SoundBankTone(int slot);
SampleSoundDescription GameMusicTune();
// Every track the game scene's music player holds, the run's among them.
std::vector<GameMusicTrack> GameMusicTracks();
SampleSoundDescription MenuCue();
SampleSoundDescription LaunchCue();
// The health warnings and the death sound the game UI plays.
std::vector<SampleSoundDescription> HealthSounds();
