#include "Game/Shared/Audio/SoundBank.h"

#include "Game/Shared/GameLiterals.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game
{
namespace
{
float StoredSoundVolume()
{
    return DerozEngine::PlayerPrefs::GetFloat(System::String::NewUtf8(literals::PrefSoundVolume));
}
} // namespace

void SoundBank::Setup()
{
    Instance = this;
    source = GetComponent<DerozEngine::AudioSource>();
    NullCheck(source)->set_volume(StoredSoundVolume());
}

int32_t SoundBank::SlotOf(const int32_t sound)
{
    if (sound < 0 || sound >= kClipCount)
        return -1;
    if (sound == 7)
        return 23;
    if (sound >= 8 && sound <= 20)
        return sound - 1;
    if (sound == 21)
        return 22;
    if (sound == 22)
        return 20;
    if (sound == 23)
        return 21;
    return sound;
}

void SoundBank::ApplyVolume()
{
    NullCheck(source)->set_volume(StoredSoundVolume() * baseVolume);
}

void SoundBank::PlaySound(const int32_t sound)
{
    ApplyVolume();
    const int32_t slot = SlotOf(sound);
    if (slot >= 0)
        NullCheck(source)->PlayOneShot(clips[slot], 1.0f);
}
} // namespace game
