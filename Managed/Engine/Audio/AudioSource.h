#pragma once

#include <cstdint>

#include "Managed/Engine/Objects/Behaviour.h"

namespace DerozEngine
{
class AudioClip;

// The wrapper of an audio source component. Every member forwards to the
// audio engine; the defaults below are the only managed logic.
class AudioSource final : public Behaviour
{
    DEROZ_MANAGED_CLASS()

public:
    float get_volume();
    void set_volume(float value);
    AudioClip* get_clip();
    // Null is allowed.
    void set_clip(AudioClip* value);
    // A nonzero delay in samples is accepted and reported deprecated natively.
    void Play(uint64_t delay);
    void Play() { Play(0); }
    void Stop();
    void Pause();
    void UnPause();
    bool get_isPlaying();
    void PlayOneShot(AudioClip* clip, float volumeScale);
    void PlayOneShot(AudioClip* clip) { PlayOneShot(clip, 1.0f); }
    void set_loop(bool value);
};
} // namespace DerozEngine
