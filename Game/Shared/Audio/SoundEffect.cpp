/*
 * Keeps one audio source at its base volume times either the stored music or the stored sound
 * volume, with isMusic choosing between them. The play methods and SetMusic go through ApplyVolume
 * first, so a changed preference is heard from the next play. The source is fetched in Start or,
 * for a pooled instance, in OnSpawned, whichever runs first.
 */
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
    // With a base volume of 0.5 and a stored volume of 0.6 the source plays at 0.3. The null check
    // here also covers the callers, which use the source unchecked right afterwards.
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
    // The lookup is done just once; later spawns of the same instance reuse the source.
    if (source == nullptr)
        source = GetComponent<DerozEngine::AudioSource>();
    ApplyVolume();
    if (playOnSpawn)
        source->Play();
}

void SoundEffect::RegisterMembers()
{
    ManagedClassBuilder members(SoundEffect::s_Class);
    members.Parent(PoolableBehaviour::s_Class);
    DEROZ_FIELDS(members, SoundEffect, source, isMusic, baseVolume, playOnSpawn);
    members.Method<&SoundEffect::Construct>(".ctor");
    members.Method<&SoundEffect::Start>("Start");
    members.Method<&SoundEffect::OnSpawned>("OnSpawned", kGameOverride);
    DEROZ_METHODS(members, SoundEffect, get_Source, SetMusic, ApplyVolume, Play, PlayOneShot);
}
} // namespace game
