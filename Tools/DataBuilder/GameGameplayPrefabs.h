#pragma once

#include <string>

#include "Tools/DataBuilder/SampleSounds.h"

// The gameplay's prefabs (AddGameplayPrefabs, GamePrefabs.h):
//  "PooledSound": an AudioSource with a 0.5 s 440 Hz tone, played on spawn
//    by its SoundEffect at base volume 0.8.
// the sound bank's 25 clips "BankTone0".."BankTone24", short mono tones a
// semitone apart kept compressed in memory, which the game scene's bank
// holds in its slots; and the music player's track 3 "GameMusic", a stereo
// tune streamed from the bank file. Every tone is Ogg Vorbis.
inline constexpr const char* kPooledSoundName = "PooledSound";
inline constexpr const char* kGameMusicName = "GameMusic";

SampleSoundDescription PooledSoundTone();
std::string SoundBankToneName(int slot);
SampleSoundDescription SoundBankTone(int slot);
SampleSoundDescription GameMusicTune();
