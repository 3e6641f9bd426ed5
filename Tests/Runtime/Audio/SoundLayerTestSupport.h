/*
 * Starts the audio manager with the sound layer, then builds a tone in memory byte by byte and
 * writes it to the test folder as a WAV and inside a bank. Tests reach the bank through
 * BankResource, whose offset and size must agree with what WriteBank wrote. Teardown stops the
 * manager before the file system and deletes the files last, so nothing is removed while the
 * manager still runs.
 */
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "AudioManagerTestSupport.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/SoundLayerRegistration.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Player/ObjectTransferSupport.h"

// A running audio manager with the sound layer, and sound files in the test
// folder: a mono 16-bit WAV of 0.1 s (a 440 Hz tone) and a bank holding two
// copies of it, the second at half amplitude.
class SoundLayerTest : public AudioManagerTest
{
protected:
    static constexpr int kRate = 48000;
    // 4800 frames at 48000 Hz give 0.1 s, or 44 whole cycles of the 440 Hz tone. Clips that state
    // a length for these files depend on it.
    static constexpr int kFrames = 4800;

    void SetUp() override
    {
        AudioManagerTest::SetUp();
        // A file system that is already running belongs to someone else; only one started here is
        // cleaned up in TearDown.
        if (GetFileSystem() == nullptr)
        {
            InitializeFileSystem();
            m_OwnsFileSystem = true;
        }
        // The hooks have to be in place before Start, or the manager would come up without the
        // sound manager asserted below.
        RegisterSoundLayerHooks();
        Start();
        ASSERT_NE(m_Manager->GetSoundManager(), nullptr);
        // Test programs of several build trees run at once: the files are the process's own.
        const std::string prefix = ::testing::TempDir() + std::to_string(getpid()) + "_";
        m_Wav = prefix + "sound_layer_tone.wav";
        WriteWav(m_Wav, 1.0f);
        m_Bank = prefix + "sound_layer.bank";
        WriteBank(m_Bank);
    }

    void TearDown() override
    {
        // A test may end with opens still held. The hold is set on the kit as a whole, so it is
        // lifted before the manager goes down.
        AudioKit::HoldNonBlockingOpens(false);
        AudioManagerTest::TearDown();
        if (m_OwnsFileSystem)
            CleanupFileSystem();
        std::remove(m_Wav.c_str());
        std::remove(m_Bank.c_str());
    }

    // Dereferences unchecked, relying on the assertion in SetUp.
    SoundManager& Sounds() { return *m_Manager->GetSoundManager(); }

    // Kit update, then the sound manager's (the audio module's order).
    void Frame()
    {
        m_Manager->GetFMODSystem()->update();
        Sounds().Update();
    }

    // A 44-byte header and 4800 two-byte samples, 9644 bytes in all.
    static std::vector<uint8_t> WavBytes(const float amplitude)
    {
        std::vector<uint8_t> bytes(44 + kFrames * 2);
        // WAV fields are little-endian; shifting gives that order on any host. 48000 (0xBB80)
        // becomes 80 BB 00 00.
        auto put32 = [&bytes](size_t at, uint32_t v)
        {
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        auto put16 = [&bytes](size_t at, uint16_t v)
        {
            bytes[at] = static_cast<uint8_t>(v);
            bytes[at + 1] = static_cast<uint8_t>(v >> 8);
        };
        std::memcpy(bytes.data(), "RIFF", 4);
        // The RIFF size leaves out the tag and itself: 9644 - 8 = 9636.
        put32(4, static_cast<uint32_t>(bytes.size() - 8));
        std::memcpy(bytes.data() + 8, "WAVEfmt ", 8);
        put32(16, 16);
        put16(20, 1);
        put16(22, 1);
        put32(24, kRate);
        // Bytes per second: 48000 frames of one 2-byte sample, 96000.
        put32(28, kRate * 2);
        put16(32, 2);
        put16(34, 16);
        std::memcpy(bytes.data() + 36, "data", 4);
        put32(40, kFrames * 2);
        // The peak is 16000 times the amplitude, so amplitudes above about 2.04 would leave the
        // 16-bit range. Going through int16_t first keeps the sign bits: -16000 is stored as 80
        // C1.
        for (int i = 0; i < kFrames; ++i)
            put16(44 + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(
                                  amplitude * 16000.0f * std::sin(2.0 * 3.14159265358979 * 440.0 * i / kRate))));
        return bytes;
    }

    static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        // Binary mode keeps the bytes unchanged. A failed open returns from this function only;
        // the caller carries on.
        FILE* const file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }

    // Has to stay static, like the two helpers it calls: PulledAudioTest uses it without a fixture
    // object.
    static void WriteWav(const std::string& path, const float amplitude) { WriteFile(path, WavBytes(amplitude)); }

    // 16 bytes of padding, then the bank: the resource region starts at 16.
    void WriteBank(const std::string& path)
    {
        const std::vector<uint8_t> first = WavBytes(1.0f);
        const std::vector<uint8_t> second = WavBytes(0.5f);
        std::vector<uint8_t> bank = {'D', 'Z', 'B', 'K', 1, 0, 0, 0, 2, 0, 0, 0};
        auto entry = [&bank](uint32_t offset, uint32_t size)
        {
            for (uint32_t v : {offset, size, 20u})
                for (int i = 0; i < 4; ++i)
                    bank.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        // The data follows the 12-byte header and two 12-byte entries, at 36. Offsets count from
        // the start of the bank, not of the file: the first WAV is at 36, the second at 36 + 9644
        // = 9680. Another entry would move dataStart and change the count in the header.
        const uint32_t dataStart = 12 + 2 * 12;
        entry(dataStart, static_cast<uint32_t>(first.size()));
        entry(dataStart + static_cast<uint32_t>(first.size()), static_cast<uint32_t>(second.size()));
        bank.insert(bank.end(), first.begin(), first.end());
        bank.insert(bank.end(), second.begin(), second.end());
        // Taken before the padding is added: 19324 bytes, while the file has 19340.
        m_BankSize = bank.size();
        std::vector<uint8_t> file(16, 0xEE);
        file.insert(file.end(), bank.begin(), bank.end());
        WriteFile(path, file);
    }

    StreamedResource Resource(const std::string& path, uint64_t offset = 0, uint64_t size = 0) const
    {
        StreamedResource resource;
        resource.m_Source = path.c_str();
        resource.m_Offset = offset;
        resource.m_Size = size;
        return resource;
    }

    // The 16 is the padding WriteBank puts in front, and the size is zero until that has run.
    StreamedResource BankResource() const { return Resource(m_Bank, 16, m_BankSize); }

    static int CountLogged(const char* operation)
    {
        std::vector<char> log(1 << 16);
        AudioKit::GetCallLog(log.data(), log.size());
        // Newlines around both texts make only whole lines match, the first and last included, so
        // "play" does not count "playSound".
        const std::string text = std::string("\n") + log.data() + "\n";
        const std::string line = std::string("\n") + operation + "\n";
        int count = 0;
        // Advancing by one character, not by the match length, lets neighbouring lines share a
        // newline: "\nplay\nplay\n" counts 2.
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    }

    std::string m_Wav;
    std::string m_Bank;
    size_t m_BankSize = 0;
    bool m_OwnsFileSystem = false;
};
