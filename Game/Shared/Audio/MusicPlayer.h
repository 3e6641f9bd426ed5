#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
template <class T>
class ArrayOf;
template <class... T>
class Action;
} // namespace System

namespace DerozEngine
{
class AudioClip;
class AudioSource;
} // namespace DerozEngine

namespace game
{
// The scene's music: seven tracks (track 3 a random one of several, track 1
// played once) at the stored music volume times the base volume.
class MusicPlayer final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: both volumes 1.
    void Construct();

    // Engine wake: the instance, the source on this object, the stored
    // volume applied.
    void Awake();
    // Restarts the source on the track's clip at the stored music volume
    // times the base volume: track 1 plays once, track 3 (a random clip)
    // fades in over 1 s, any other number keeps the source's clip.
    void PlayMusic(int32_t track);
    void StopMusic();
    // Pauses, or resumes where it paused.
    void SetPaused(bool paused);
    // -1 takes the stored music volume; the source gets it times the base.
    void ApplyVolume(float volume);
    // The volume as passed (not times the base), linearly.
    void FadeVolume(System::Action<>* completion, float duration, float volume);

    DerozEngine::AudioClip* track0;
    DerozEngine::AudioClip* track1;
    DerozEngine::AudioClip* track2;
    System::ArrayOf<DerozEngine::AudioClip*>* track3;
    DerozEngine::AudioClip* track4;
    DerozEngine::AudioClip* track5;
    DerozEngine::AudioClip* track6;
    float BaseVolume;
    DerozEngine::AudioSource* source;
    float CurrentVolume;

    inline static MusicPlayer* Instance = nullptr;
};
} // namespace game
