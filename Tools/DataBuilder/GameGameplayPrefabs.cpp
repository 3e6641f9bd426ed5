/*
 * Describes the gameplay's synthesized sounds as plain data and adds them, with the pooled sound
 * prefab, to the prefab set being built. The small functions return descriptions and touch no
 * shared state, so other code can ask for the same name, length or pitch without building
 * anything. AddGameplayPrefabs is where they take effect: it makes the pooled object first, then
 * adds the bank's tones, the music, the two listed cues and the health sounds.
 */
#include "Tools/DataBuilder/GameGameplayPrefabs.h"

#include <cmath>
#include <string>
#include <utility>

#include "Game/Shared/Audio/SoundBank.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/RunFlow/RunFlowLiterals.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Tools/DataBuilder/GamePrefabs.h"

SampleSoundDescription PooledSoundTone()
{
    return {kPooledSoundName,  1, 48000, 0.5f, 440.0f, SampleClip::kCompressedInMemory, kSampleSoundVorbis, true, false,
            SynthVoice::kChirp};
}

std::string SoundBankToneName(const int slot)
{
    return "BankTone" + std::to_string(slot);
}

// The slot must not be negative, since it indexes the voices by its remainder. Slot 12, for
// example, gets 220 * 2^(12/12) = 440 Hz; its remainder 0 picks the chirp, which the interface
// table then replaces with a burst.
SampleSoundDescription SoundBankTone(const int slot)
{
    // Short mono effects a semitone apart from 220 Hz up, in turn a shot's
    // sweep, a burst, a chime and a tick; the interface's slots click (its
    // panels opening and closing, the pause, the shop's tabs and tiles) or
    // chime (a purchase, an equip, an upgrade), a refusal bursts.
    constexpr SynthVoice kVoices[] = {SynthVoice::kChirp, SynthVoice::kBurst, SynthVoice::kChime, SynthVoice::kClick};
    constexpr std::pair<int, SynthVoice> kInterfaceVoices[] = {
        {3, SynthVoice::kClick},  {4, SynthVoice::kClick},  {7, SynthVoice::kClick},  {10, SynthVoice::kClick},
        {11, SynthVoice::kChime}, {12, SynthVoice::kBurst}, {13, SynthVoice::kChime}, {14, SynthVoice::kChime}};
    SynthVoice voice = kVoices[slot % 4];
    // The interface slots are distinct, so at most one entry replaces the voice; the pitch still
    // follows the slot number.
    for (const auto& [interfaceSlot, interfaceVoice] : kInterfaceVoices)
    {
        if (interfaceSlot == slot)
            voice = interfaceVoice;
    }
    // The exponent divides by 12.0, not 12: whole-number division would give slots 0 to 11 one and
    // the same pitch.
    return {SoundBankToneName(slot),
            1,
            48000,
            0.2f,
            float(220.0 * std::pow(2.0, slot / 12.0)),
            SampleClip::kCompressedInMemory,
            kSampleSoundVorbis,
            true,
            false,
            voice};
}

SampleSoundDescription GameMusicTune()
{
    return {kGameMusicName,   2, 48000, 8.0f, 262.0f, SampleClip::kStreaming, kSampleSoundVorbis, true, false,
            SynthVoice::kTune};
}

std::vector<GameMusicTrack> GameMusicTracks()
{
    // Four bars at 120 beats a minute, looping but for the intro's two.
    auto tune = [](const char* const name, const float seconds, const float rootHz)
    {
        // The tunes share stereo, 48 kHz, streaming and Vorbis settings and differ in name, length
        // and root pitch. At 120 beats a minute a beat lasts 0.5 s, so four bars of four beats
        // take 8 s and the intro's two bars 4 s.
        return SampleSoundDescription{name,
                                      2,
                                      48000,
                                      seconds,
                                      rootHz,
                                      SampleClip::kStreaming,
                                      kSampleSoundVorbis,
                                      true,
                                      false,
                                      SynthVoice::kTune};
    };
    // The keys are written out rather than taken from the position in the list. Track 3 reuses
    // GameMusicTune, so the run's tune is described in one place.
    return {{1, tune("IntroMusic", 4.0f, 392.0f)},
            {2, tune("MenuMusic", 8.0f, 294.0f)},
            {3, GameMusicTune()},
            {4, tune("TutorialMusic", 8.0f, 247.0f)},
            {5, tune("BossMusic", 8.0f, 196.0f)}};
}

SampleSoundDescription MenuCue()
{
    return {kMenuCueName,      1, 48000, 0.4f, 523.0f, SampleClip::kCompressedInMemory, kSampleSoundVorbis, true, false,
            SynthVoice::kChime};
}

SampleSoundDescription LaunchCue()
{
    return {kLaunchCueName,    1, 48000, 0.5f, 660.0f, SampleClip::kCompressedInMemory, kSampleSoundVorbis, true, false,
            SynthVoice::kChirp};
}

std::vector<SampleSoundDescription> HealthSounds()
{
    return {{kLowHealthWarningName, 1, 48000, 0.3f, 660.0f, SampleClip::kCompressedInMemory, kSampleSoundVorbis, true,
             false, SynthVoice::kTone},
            {kCriticalHealthWarningName, 1, 48000, 0.15f, 990.0f, SampleClip::kCompressedInMemory, kSampleSoundVorbis,
             true, false, SynthVoice::kTone},
            {kPlayerDeathSoundName, 1, 48000, 1.2f, 110.0f, SampleClip::kCompressedInMemory, kSampleSoundVorbis, true,
             false, SynthVoice::kBurst}};
}

// Both early returns come before the bank, music, cues and health sounds are added, so a false
// result means none of those were added by this call.
bool AddGameplayPrefabs(GamePrefabs& prefabs)
{
    // The pooled sound: its source (nothing on awake) and the effect playing
    // it at 0.8 times the stored sound volume as it spawns.
    Deroz::GameObject* const sound = prefabs.MakePrefab(kPooledSoundName);
    if (sound == nullptr)
        return false;
    ::AudioSource& source = prefabs.Add<::AudioSource>(*sound);
    // The native source refers to its clip by instance ID, so the tone has to be added to the
    // prefabs before the reference can be stored.
    source.m_AudioClip.SetInstanceID(prefabs.AddSound(PooledSoundTone()).GetInstanceID());
    source.m_PlayOnAwake = false;
    source.m_BypassReverbZones = true;
    game::SoundEffect* const effect = prefabs.AddScript<game::SoundEffect>(*sound);
    if (effect == nullptr)
        return false;
    // The effect's field holds the managed AudioSource, hence the conversion from the native
    // component added above.
    effect->source = GamePrefabs::Managed<DerozEngine::AudioSource>(source);
    effect->baseVolume = 0.8f;
    effect->playOnSpawn = true;

    for (int slot = 0; slot < game::SoundBank::kClipCount; ++slot)
        prefabs.AddSound(SoundBankTone(slot));
    for (const GameMusicTrack& track : GameMusicTracks())
        prefabs.AddSound(track.tune);
    prefabs.AddListedSound(game::literals::MenuClipPath, MenuCue());
    prefabs.AddListedSound(game::literals::PlayClipPath, LaunchCue());
    // Inside this loop "sound" is a description and hides the pooled object's pointer of the same
    // name.
    for (const SampleSoundDescription& sound : HealthSounds())
        prefabs.AddSound(sound);
    return true;
}
