#pragma once

#include <string>

#include "Tools/DataBuilder/SampleSounds.h"

// The gameplay's prefabs (AddGameplayPrefabs, GamePrefabs.h):
//  "PooledSound": an AudioSource with a 0.5 s 440 Hz tone, played on spawn
//    by its SoundEffect at base volume 0.8.
// and the sound bank's 25 clips "BankTone0".."BankTone24", short tones a
// semitone apart, which the game scene's bank holds in its slots. Every tone
// is mono Ogg Vorbis, kept compressed in memory.
inline constexpr const char* kPooledSoundName = "PooledSound";

SampleSoundDescription PooledSoundTone();
std::string SoundBankToneName(int slot);
SampleSoundDescription SoundBankTone(int slot);
