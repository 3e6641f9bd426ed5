/*
 * Makes the sample sounds in code, encodes each into a bank of a shared resource file, and fills
 * in the clip fields that point into that file. One description drives both halves:
 * WriteSampleSoundResource reports a region per sound, and DescribeSampleClip needs the region of
 * the same sound, so the file is written before the clips are described.
 */
#include "Tools/DataBuilder/SampleSounds.h"

#include <cstdio>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"

namespace
{
constexpr float kVorbisQuality = 0.5f;
} // namespace

std::vector<SampleSoundDescription> GetSampleSounds()
{
    // A short effect decompressed when it loads, a pickup kept compressed in
    // memory, and music streamed from the resource file.
    return {
        {"Jump", 1, 48000, 0.25f, 660.0f, SampleClip::kDecompressOnLoad, kSampleSoundPCM, true, false},
        {"Coin", 1, 48000, 0.6f, 990.0f, SampleClip::kCompressedInMemory, kSampleSoundVorbis, true, false},
        {"Music", 2, 48000, 2.0f, 220.0f, SampleClip::kStreaming, kSampleSoundVorbis, true, false},
    };
}

GeneratedSound MakeSampleSound(const SampleSoundDescription& description)
{
    return MakeSynthSound(description.voice, description.channels, description.frequency, description.seconds,
                          description.baseHz);
}

bool WriteSampleSoundResource(const std::string& path, const std::vector<SampleSoundDescription>& sounds,
                              std::vector<SoundBankRegion>& regions)
{
    std::vector<std::vector<SoundBankEntry>> banks;
    for (const SampleSoundDescription& sound : sounds)
    {
        const GeneratedSound generated = MakeSampleSound(sound);
        SoundBankEntry entry;
        // Any format other than Vorbis takes the WAV branch, so an unknown value is stored as
        // 16-bit PCM.
        if (sound.compressionFormat == kSampleSoundVorbis)
        {
            entry.data = EncodeVorbis(generated, kVorbisQuality);
            entry.soundType = AudioKit::kSoundTypeOggVorbis;
        }
        else
        {
            entry.data = EncodeWav16(generated);
            entry.soundType = AudioKit::kSoundTypeWAV;
        }
        // Empty data is how a failed encode shows. Returning here leaves the resource file
        // unwritten, since all banks go out together after the loop.
        if (entry.data.empty())
        {
            std::fprintf(stderr, "Could not encode the sound '%s'\n", sound.name.c_str());
            return false;
        }
        // One entry per bank is what lets each clip be found by its region alone.
        banks.push_back({entry});
    }
    if (WriteSoundBankFile(path, banks, regions))
        return true;
    std::fprintf(stderr, "Could not write '%s'\n", path.c_str());
    return false;
}

void DescribeSampleClip(AudioClip& clip, const SampleSoundDescription& sound, const char* source,
                        const SoundBankRegion& region)
{
    clip.SetName(sound.name.c_str());
    clip.m_Frequency = sound.frequency;
    clip.m_Channels = sound.channels;
    clip.m_BitsPerSample = 16;
    clip.m_IsTrackerFormat = false;
    // The sound is generated again just to count its frames, so the length matches the samples
    // made, not the seconds asked for: 12000 frames at 48000 Hz give 0.25.
    clip.m_Length = static_cast<float>(MakeSampleSound(sound).GetFrames()) / static_cast<float>(sound.frequency);
    clip.m_LoadType = sound.loadType;
    // Each bank holds a single entry, so its index is 0 for every clip.
    clip.m_SubsoundIndex = 0;
    clip.m_PreloadAudioData = sound.preload;
    clip.m_LoadInBackground = sound.loadInBackground;
    clip.m_Legacy3D = false;
    clip.m_Resource.m_Source = source;
    clip.m_Resource.m_Offset = region.offset;
    clip.m_Resource.m_Size = region.size;
    clip.m_CompressionFormat = sound.compressionFormat;
}
