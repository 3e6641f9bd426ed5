#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sounds made in code and the bank files the audio kit reads: a bank is
// "DZBK", version 1, an entry count and 12-byte entries (data offset, data
// size, sound type of the entry), all little-endian, then the entries' data.
// Entries are whole files of their own (16-bit PCM WAV or Ogg Vorbis).

struct GeneratedSound
{
    int channels = 1;
    int frequency = 48000;
    // Interleaved, -1..1.
    std::vector<float> samples;

    size_t GetFrames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// A sum of two sines per channel (each channel a little higher), faded in and
// out over 5 ms so that it starts and ends at rest.
GeneratedSound MakeToneSound(int channels, int frequency, float seconds, float baseHz);

std::vector<uint8_t> EncodeWav16(const GeneratedSound& sound);
// Variable bit rate at the quality given (-0.1 .. 1); empty on failure.
std::vector<uint8_t> EncodeVorbis(const GeneratedSound& sound, float quality);

struct SoundBankEntry
{
    std::vector<uint8_t> data;
    // The kit's sound type: 14 Ogg Vorbis, 20 WAV, 0 to detect.
    uint32_t soundType = 0;
};

std::vector<uint8_t> MakeSoundBank(const std::vector<SoundBankEntry>& entries);

// Where an entry's bank lies in a file of several banks.
struct SoundBankRegion
{
    uint64_t offset;
    uint64_t size;
};

// Appends one bank per entry list to a file (one bank per clip), each
// starting 16-byte aligned; the regions in order. False when it cannot write.
bool WriteSoundBankFile(const std::string& path, const std::vector<std::vector<SoundBankEntry>>& banks,
                        std::vector<SoundBankRegion>& regions);
