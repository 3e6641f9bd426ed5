/*
 * Plays one music track at a time on the audio source attached to the same object, at the stored
 * music volume times BaseVolume. Awake has to run before the playback methods, because it fetches
 * the source they use and publishes Instance. PlayMusic and ApplyVolume read the stored volume
 * again when they need it, so a changed preference takes effect at the next such call. FadeVolume
 * hands the source to the shared TweenRunner, which must exist by then.
 */
#include "Game/Shared/Audio/MusicPlayer.h"

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"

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
    // BaseVolume scales the player's setting: a stored 0.5 with a BaseVolume of 0.8 gives 0.4.
    CurrentVolume = DerozEngine::PlayerPrefs::GetFloat(System::String::NewUtf8(literals::PrefMusicVolume)) * BaseVolume;
    source->set_volume(CurrentVolume);
}

using framework::TweenRunner;

namespace
{
float StoredMusicVolume()
{
    return DerozEngine::PlayerPrefs::GetFloat(System::String::NewUtf8(literals::PrefMusicVolume));
}
} // namespace

void MusicPlayer::PlayMusic(const int32_t track)
{
    source->Stop();
    // Looping is switched back on before the switch because track 1 turns it off on this same
    // source; without this the track after it would also play just once.
    source->set_loop(true);
    switch (track)
    {
    case 0:
        source->set_clip(track0);
        break;
    case 1:
        source->set_clip(track1);
        source->set_loop(false);
        break;
    case 2:
        source->set_clip(track2);
        break;
    case 3:
        // An empty list raises the index error here: the source stays stopped.
        source->set_clip((*NullCheck(track3))[DerozEngine::Random::Range(static_cast<int32_t>(0), track3->Length())]);
        break;
    case 4:
        source->set_clip(track4);
        break;
    case 5:
        source->set_clip(track5);
        break;
    case 6:
        source->set_clip(track6);
        break;
    default:
        break;
    }

    const float volume = StoredMusicVolume() * BaseVolume;
    source->set_volume(volume);
    CurrentVolume = volume;
    // Track 3 starts silent and is faded up by the runner. CurrentVolume already holds the end
    // volume, so during that second it differs from what the source plays at. The zero is set
    // before Play, so the clip does not begin at full volume.
    if (track == 3)
    {
        source->set_volume(0.0f);
        NullCheck(TweenRunner::Instance)->FadeAudioVolume(source, nullptr, nullptr, 1.0f, volume);
    }
    source->Play();
}

void MusicPlayer::StopMusic()
{
    source->Stop();
}

void MusicPlayer::SetPaused(const bool paused)
{
    if (paused)
        source->Pause();
    else
        source->UnPause();
}

void MusicPlayer::ApplyVolume(float volume)
{
    // The comparison is exact, so 0 is an ordinary volume that mutes the source.
    if (volume == -1.0f)
        volume = StoredMusicVolume();
    CurrentVolume = volume * BaseVolume;
    source->set_volume(CurrentVolume);
}

void MusicPlayer::FadeVolume(System::Action<>* const completion, const float duration, const float volume)
{
    // CurrentVolume is not touched here and keeps the value from before the fade.
    NullCheck(TweenRunner::Instance)->FadeAudioVolume(source, TweenRunner::LinearCurve(), completion, duration, volume);
}

void MusicPlayer::RegisterMembers()
{
    ManagedClassBuilder members(MusicPlayer::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, MusicPlayer, track0, track1, track2, track3, track4, track5, track6, BaseVolume, source,
                 CurrentVolume);
    members.StaticField("Instance", &MusicPlayer::Instance, TypeOf<MusicPlayer*>());
    members.Method<&MusicPlayer::Construct>(".ctor");
    DEROZ_METHODS(members, MusicPlayer, Awake, PlayMusic, StopMusic, SetPaused, ApplyVolume, FadeVolume);
}
} // namespace game
