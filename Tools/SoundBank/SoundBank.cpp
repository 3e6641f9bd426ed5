/*
 * Synthesises test tones, encodes float samples as WAV or Ogg Vorbis, and packs the encoded files
 * into banks. A sound travels as interleaved floats in a GeneratedSound, becomes a byte vector in
 * one of the two encoders, and is then carried as the data of a SoundBankEntry. MakeSoundBank lays
 * out one bank with offsets counted from the bank's own start; WriteSoundBankFile joins several
 * banks in memory, aligns each and writes them in one go. The functions share no state, and
 * integers are put byte by byte, so the output does not depend on the host's byte order.
 */
#include "Tools/SoundBank/SoundBank.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <vorbis/vorbisenc.h>

namespace
{
constexpr double kPi = 3.14159265358979323846;
// Magic, version and entry count, four bytes each. This and the entry size must match what
// MakeSoundBank puts, since it computes the first data offset from them.
constexpr size_t kBankHeaderBytes = 12;
constexpr size_t kBankEntryBytes = 12;
constexpr size_t kBankAlignment = 16;

void PutLE16(std::vector<uint8_t>& bytes, const uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void PutLE32(std::vector<uint8_t>& bytes, const uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Copies header and body at once, because a page only points into the stream's own buffers, which
// later calls on the stream reuse.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
} // namespace

GeneratedSound MakeToneSound(const int channels, const int frequency, const float seconds, const float baseHz)
{
    GeneratedSound sound;
    sound.channels = channels;
    sound.frequency = frequency;
    // The fraction of a frame is dropped: 0.5 s at 48000 Hz gives 24000 frames.
    const size_t frames = static_cast<size_t>(seconds * static_cast<float>(frequency));
    // A two-hundredth of a second in frames, 240 at 48000 Hz. Below 200 Hz it is 0, and then
    // neither fade branch runs, so nothing is divided by zero.
    const size_t fade = static_cast<size_t>(frequency / 200);
    sound.samples.resize(frames * static_cast<size_t>(channels));
    for (size_t frame = 0; frame < frames; ++frame)
    {
        double envelope = 1.0;
        if (frame < fade)
            envelope = static_cast<double>(frame) / fade;
        else if (frames - frame < fade)
            envelope = static_cast<double>(frames - frame) / fade;
        const double t = static_cast<double>(frame) / frequency;
        for (int c = 0; c < channels; ++c)
        {
            // Each channel lies a quarter of the base above the one before: 440 Hz on the first
            // gives 550 Hz on the second, which lets a listener or a test tell them apart.
            const double hz = baseHz * (1.0 + 0.25 * c);
            // The amplitudes add up to 0.7 at most, so the tone stays inside -1..1 without
            // clamping.
            const double value = 0.5 * std::sin(2.0 * kPi * hz * t) + 0.2 * std::sin(2.0 * kPi * hz * 2.5 * t);
            sound.samples[frame * channels + c] = static_cast<float>(value * envelope);
        }
    }
    return sound;
}

std::vector<uint8_t> EncodeWav16(const GeneratedSound& sound)
{
    const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * 2);
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The size field leaves out the tag and itself: 44 header bytes less 8 is 36.
    PutLE32(bytes, 36 + dataBytes);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE32(bytes, 16);
    PutLE16(bytes, 1);
    PutLE16(bytes, static_cast<uint16_t>(sound.channels));
    PutLE32(bytes, static_cast<uint32_t>(sound.frequency));
    // Bytes per second: 48000 Hz in stereo gives 192000.
    PutLE32(bytes, static_cast<uint32_t>(sound.frequency * sound.channels * 2));
    PutLE16(bytes, static_cast<uint16_t>(sound.channels * 2));
    PutLE16(bytes, 16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    PutLE32(bytes, dataBytes);
    for (const float sample : sound.samples)
    {
        // Clamped before scaling, as a value past the 16-bit range would wrap: 1.1 would scale to
        // 36044 and come out negative. Both ends are scaled by 32767, so -1 becomes -32767.
        const float clamped = sample < -1.0f ? -1.0f : (sample > 1.0f ? 1.0f : sample);
        PutLE16(bytes, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767.0f))));
    }
    return bytes;
}

std::vector<uint8_t> EncodeVorbis(const GeneratedSound& sound, const float quality)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    // The channel count is tested first, so the encoder is not set up without channels. On failure
    // only info exists yet, and the empty vector tells the caller.
    if (sound.channels < 1 || vorbis_encode_init_vbr(&info, sound.channels, sound.frequency, quality) != 0)
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x445A);

    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing here ends the page after the three headers, so that audio packets start on a fresh
    // page as Ogg Vorbis requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    const size_t frames = sound.GetFrames();
    constexpr size_t kChunk = 1024;
    size_t done = 0;
    bool ended = false;
    while (!ended)
    {
        // done never passes frames, so the unsigned difference cannot wrap. 2500 frames go in as
        // 1024, 1024 and 452, followed by a pass with 0.
        const size_t count = frames - done < kChunk ? frames - done : kChunk;
        if (count == 0)
        {
            // Zero samples tell the encoder that the input is over; it then pads its last block
            // and marks the final packet as the end of the stream. An empty sound comes straight
            // here.
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            float** const buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t frame = 0; frame < count; ++frame)
            {
                // The encoder wants one array per channel, while the samples are interleaved.
                for (int c = 0; c < sound.channels; ++c)
                    buffer[c][frame] = sound.samples[(done + frame) * sound.channels + c];
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        // One chunk may complete no block or several, so the blocks are drained before more
        // samples are handed in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            // No packet is asked for here, since the bitrate manager takes the block and hands out
            // the packets below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
        // Ends the loop after the closing pass even when no page carried the end mark.
        if (count == 0)
            ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);
    // The block and the analysis state are cleared before info, which the analysis state refers
    // to.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<uint8_t> MakeSoundBank(const std::vector<SoundBankEntry>& entries)
{
    std::vector<uint8_t> bank = {'D', 'Z', 'B', 'K'};
    PutLE32(bank, 1);
    PutLE32(bank, static_cast<uint32_t>(entries.size()));
    // Offsets count from the start of the bank. Two entries of 100 and 50 bytes have their data at
    // 36 and 136, right behind the table and without padding between them.
    uint32_t offset = static_cast<uint32_t>(kBankHeaderBytes + kBankEntryBytes * entries.size());
    for (const SoundBankEntry& entry : entries)
    {
        PutLE32(bank, offset);
        PutLE32(bank, static_cast<uint32_t>(entry.data.size()));
        PutLE32(bank, entry.soundType);
        offset += static_cast<uint32_t>(entry.data.size());
    }
    for (const SoundBankEntry& entry : entries)
        bank.insert(bank.end(), entry.data.begin(), entry.data.end());
    return bank;
}

bool WriteSoundBankFile(const std::string& path, const std::vector<std::vector<SoundBankEntry>>& banks,
                        std::vector<SoundBankRegion>& regions)
{
    std::vector<uint8_t> file;
    regions.clear();
    for (const std::vector<SoundBankEntry>& entries : banks)
    {
        // Padding goes before a bank and belongs to no region: after a first bank of 37 bytes the
        // second starts at 48.
        while (file.size() % kBankAlignment != 0)
            file.push_back(0);
        const std::vector<uint8_t> bank = MakeSoundBank(entries);
        regions.push_back(SoundBankRegion{file.size(), bank.size()});
        file.insert(file.end(), bank.begin(), bank.end());
    }
    FILE* const out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // The file is closed even after a short write, and a failing close counts as failure, because
    // buffered bytes may only reach the disk then. The regions are filled in either way.
    return std::fclose(out) == 0 && written;
}
