/*
 * Plays one audio source at its base volume times the saved music or sound preference, read again
 * before each start so a changed setting is heard.
 */
#include "Game/Shared/SoundEffect.h"

#include "Game/Shared/GameLiterals.h"
#include "Managed/Engine/AudioSource.h"
#include "Managed/Engine/Time.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game
{
void SoundEffect::ApplyVolume()
{
    const char* const key = isMusic != 0 ? literals::PrefMusicVolume : literals::PrefSoundVolume;
    // A base of 0.5 with a saved 0.4 gives 0.2.
    source->set_volume(baseVolume * DerozEngine::PlayerPrefs::GetFloat(System::String::NewUtf8(key)));
}

void SoundEffect::SetMusic(const int32_t flag)
{
    isMusic = flag;
    ApplyVolume();
}

void SoundEffect::Play()
{
    ApplyVolume();
    source->Play();
}

void SoundEffect::OnSpawned()
{
    ApplyVolume();
    if (playOnSpawn)
        source->Play();
}
} // namespace game
