#include "Managed/Engine/Audio/AudioSource.h"

#include "Managed/Engine/Audio/AudioClip.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
float AudioSource::get_volume()
{
    return DEROZ_EXTERN(float (*)(AudioSource*), "DerozEngine.AudioSource::get_volume()")(this);
}

void AudioSource::set_volume(const float value)
{
    DEROZ_EXTERN(void (*)(AudioSource*, float), "DerozEngine.AudioSource::set_volume(System.Single)")(this, value);
}

AudioClip* AudioSource::get_clip()
{
    return DEROZ_EXTERN(AudioClip * (*)(AudioSource*), "DerozEngine.AudioSource::get_clip()")(this);
}

void AudioSource::set_clip(AudioClip* value)
{
    DEROZ_EXTERN(void (*)(AudioSource*, AudioClip*), "DerozEngine.AudioSource::set_clip(DerozEngine.AudioClip)")
    (this, value);
}

void AudioSource::Play(const uint64_t delay)
{
    DEROZ_EXTERN(void (*)(AudioSource*, uint64_t), "DerozEngine.AudioSource::Play(System.UInt64)")(this, delay);
}

void AudioSource::Stop()
{
    DEROZ_EXTERN(void (*)(AudioSource*), "DerozEngine.AudioSource::Stop()")(this);
}

void AudioSource::Pause()
{
    DEROZ_EXTERN(void (*)(AudioSource*), "DerozEngine.AudioSource::INTERNAL_CALL_Pause(DerozEngine.AudioSource)")
    (this);
}

void AudioSource::UnPause()
{
    DEROZ_EXTERN(void (*)(AudioSource*), "DerozEngine.AudioSource::INTERNAL_CALL_UnPause(DerozEngine.AudioSource)")
    (this);
}

bool AudioSource::get_isPlaying()
{
    return DEROZ_EXTERN(bool (*)(AudioSource*), "DerozEngine.AudioSource::get_isPlaying()")(this);
}

void AudioSource::PlayOneShot(AudioClip* clip, const float volumeScale)
{
    DEROZ_EXTERN(void (*)(AudioSource*, AudioClip*, float),
                 "DerozEngine.AudioSource::PlayOneShot(DerozEngine.AudioClip,System.Single)")
    (this, clip, volumeScale);
}

void AudioSource::set_loop(const bool value)
{
    DEROZ_EXTERN(void (*)(AudioSource*, bool), "DerozEngine.AudioSource::set_loop(System.Boolean)")(this, value);
}
} // namespace DerozEngine
