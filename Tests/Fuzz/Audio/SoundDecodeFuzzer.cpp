// Download-fed clips hand remote bytes to the audio kit's decoders: any bytes
// given as a sound, a bank container or raw PCM must be refused or decoded
// within bounds. The first byte picks the suggested type and mode.
#include <cstddef>
#include <cstdint>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Core/Memory/MemoryManager.h"

// The kit's output threads need no per-thread allocator state here.
void InitializeMemoryForCurrentThread()
{
}

void CleanupMemoryForCurrentThread()
{
}

namespace
{
AudioKit::System* FuzzSystem()
{
    static AudioKit::System* const system = []
    {
        AudioKit::System* created = nullptr;
        AudioKit::System_Create(&created);
        created->setOutput(AudioKit::kOutputManual);
        created->setDSPBufferSize(256, 2);
        created->init(8, 0, nullptr);
        return created;
    }();
    return system;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > (1u << 20))
        return 0;
    static const int kTypes[] = {AudioKit::kSoundTypeUnknown, AudioKit::kSoundTypeBank, AudioKit::kSoundTypeOggVorbis,
                                 AudioKit::kSoundTypeWAV, AudioKit::kSoundTypeRaw};
    const uint8_t selector = data[0];
    const int type = kTypes[selector % 5];
    AudioKit::CreateSoundExInfo info{};
    info.size = sizeof(info);
    info.length = static_cast<unsigned int>(size - 1);
    info.suggestedSoundType = type;
    info.initialSubsound = (selector >> 4) & 3;
    uint32_t mode = AudioKit::kModeOpenMemory;
    if (type == AudioKit::kSoundTypeRaw)
    {
        mode |= AudioKit::kModeOpenRaw;
        info.numChannels = 1 + ((selector >> 3) & 1);
        info.defaultFrequency = 8000;
        info.format = 1 + ((selector >> 6) & 3);
    }
    AudioKit::System* const system = FuzzSystem();
    AudioKit::Sound* sound = nullptr;
    if (system->createSound(reinterpret_cast<const char*>(data + 1), mode, &info, &sound) != AudioKit::kOK)
        return 0;
    int subSounds = 0;
    if (sound->getNumSubSounds(&subSounds) == AudioKit::kOK)
    {
        for (int i = 0; i < subSounds; ++i)
        {
            AudioKit::Sound* entry = nullptr;
            unsigned int length = 0;
            if (sound->getSubSound(i, &entry) == AudioKit::kOK)
                entry->getLength(&length, AudioKit::kTimeUnitPCM);
        }
    }
    // Mix one block of it, then let it go.
    AudioKit::Channel* channel = nullptr;
    if (system->playSound(-1, sound, false, &channel) == AudioKit::kOK)
        system->renderBlock(nullptr);
    sound->release();
    return 0;
}
