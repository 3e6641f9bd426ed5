/*
 * Publishes the music player as Instance and sets its audio source to the saved volume.
 */
#include "Game/Shared/MusicPlayer.h"

#include "Game/Shared/GameLiterals.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game
{
void MusicPlayer::Construct()
{
    BaseVolume = 1.0f;
    CurrentVolume = 1.0f;
}

void MusicPlayer::Awake()
{
    Instance = this;
    source = GetComponent<DerozEngine::AudioSource>();
    // The preference is scaled by BaseVolume: a saved 0.5 stays 0.5 at the default of 1.
    CurrentVolume = DerozEngine::PlayerPrefs::GetFloat(System::String::NewUtf8(literals::PrefMusicVolume)) * BaseVolume;
    source->set_volume(CurrentVolume);
}
} // namespace game
