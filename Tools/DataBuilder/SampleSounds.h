#pragma once

#include <string>
#include <vector>

#include "Tools/SoundBank/SoundBank.h"
#include "Tools/SoundBank/SynthSounds.h"

class AudioClip;

// The sample game's sounds: made in code, encoded as 16-bit PCM or Vorbis and
// packed one bank per clip into a resource file beside the assets, which the
// clips name as their data. Nothing here needs the audio kit or a device.

struct SampleSoundDescription
{
    std::string name;
    int channels;
    int frequency;
    float seconds;
    float baseHz;
    // SampleClip::LoadType.
    int loadType;
    // 0 PCM (WAV entry), 1 Vorbis.
    int compressionFormat;
    bool preload;
    bool loadInBackground;
    // How its samples are made (the game's music and effects), the two
    // sines by default.
    SynthVoice voice = SynthVoice::kTone;
};

constexpr int kSampleSoundPCM = 0;
constexpr int kSampleSoundVorbis = 1;
// The file beside "sharedassets0.assets" that holds the clips' banks.
constexpr const char* kSampleSoundResource = "sharedassets0.resource";

std::vector<SampleSoundDescription> GetSampleSounds();

GeneratedSound MakeSampleSound(const SampleSoundDescription& description);

// Writes every sound's bank into the file at path, in order; regions receives
// where each lies. False (printed) when a sound does not encode or the file
// cannot be written.
bool WriteSampleSoundResource(const std::string& path, const std::vector<SampleSoundDescription>& sounds,
                              std::vector<SoundBankRegion>& regions);

// Sets the clip's stored fields for the sound whose bank lies at region of
// the resource named source (a path relative to the data folder in a build).
void DescribeSampleClip(AudioClip& clip, const SampleSoundDescription& sound, const char* source,
                        const SoundBankRegion& region);
