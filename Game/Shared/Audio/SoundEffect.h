#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"

namespace DerozEngine
{
class AudioClip;
class AudioSource;
} // namespace DerozEngine

namespace game
{
// A pooled sound: one audio source played at its base volume times the
// stored sound or music volume.
class SoundEffect : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: base volume 1.
    void Construct() { baseVolume = 1.0f; }

    // Engine start: the audio source on this object, its volume applied.
    void Start();

    DerozEngine::AudioSource* get_Source() const { return source; }
    // 0 scales by the sound volume, nonzero by the music volume; applied at once.
    void SetMusic(int32_t flag);
    // Volume = base volume x the stored music or sound volume.
    void ApplyVolume();
    // Applies the volume, then plays from the start.
    void Play();
    // Applies the volume, then plays the clip once over the source at volume
    // scale 1.
    void PlayOneShot(DerozEngine::AudioClip* clip);
    // Taken from the pool: applies the volume, plays when it plays on spawn.
    // A pooled instance is spawned before it first starts: it fetches its
    // source then.
    void OnSpawned() override;

    DerozEngine::AudioSource* source;
    int32_t isMusic;
    float baseVolume;
    bool playOnSpawn;
};
} // namespace game
