#include "Game/Shared/Audio/SoundEffect.h"

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game
{
void SoundEffect::Start()
{
    source = GetComponent<DerozEngine::AudioSource>();
    ApplyVolume();
}

void SoundEffect::ApplyVolume()
{
    const char* const key = isMusic != 0 ? literals::PrefMusicVolume : literals::PrefSoundVolume;
    NullCheck(source)->set_volume(baseVolume * DerozEngine::PlayerPrefs::GetFloat(System::String::NewUtf8(key)));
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

void SoundEffect::PlayOneShot(DerozEngine::AudioClip* const clip)
{
    ApplyVolume();
    source->PlayOneShot(clip, 1.0f);
}

void SoundEffect::OnSpawned()
{
    if (source == nullptr)
        source = GetComponent<DerozEngine::AudioSource>();
    ApplyVolume();
    if (playOnSpawn)
        source->Play();
}
} // namespace game

namespace game
{
void SoundEffect::RegisterMembers()
{
    ManagedClassBuilder(SoundEffect::s_Class)
        .Parent(PoolableBehaviour::s_Class)
        .Field(DEROZ_FIELD(SoundEffect, source))
        .Field(DEROZ_FIELD(SoundEffect, isMusic))
        .Field(DEROZ_FIELD(SoundEffect, baseVolume))
        .Field(DEROZ_FIELD(SoundEffect, playOnSpawn))
        .Method<&SoundEffect::Construct>(".ctor")
        .Method<&SoundEffect::Start>("Start")
        .Method<&SoundEffect::OnSpawned>("OnSpawned", kGameOverride)
        .Method<&SoundEffect::get_Source>("get_Source")
        .Method<&SoundEffect::SetMusic>("SetMusic")
        .Method<&SoundEffect::ApplyVolume>("ApplyVolume")
        .Method<&SoundEffect::Play>("Play")
        .Method<&SoundEffect::PlayOneShot>("PlayOneShot");
}
} // namespace game
