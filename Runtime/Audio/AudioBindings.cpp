#include "Runtime/Audio/AudioBindings.h"

#include <cstdint>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
// Delayed playback through Play's argument counts the delay in samples at an
// assumed 44100 Hz.
constexpr double kLegacyDelaySecondsPerSample = -0.000022675736961451248;

// --- AudioListener

void AudioListener_set_pause(const bool paused)
{
    if (AudioManager* const manager = GetAudioManagerPtr())
        manager->SetPause(paused);
}

// Bad lengths and windows are refused by the kit and leave the array as it was.
void AudioListener_GetSpectrumDataHelper(const ScriptingArray samples, const int32_t channel, const int32_t window)
{
    AudioManager* const manager = GetAudioManagerPtr();
    AudioKit::System* const system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr)
    {
        if (manager != nullptr && manager->IsAudioDisabled())
            ErrorString("Audio system is disabled, so AudioSettings.GetSpectrumData cannot be called. Please check "
                        "the audio project settings.");
        return;
    }
    AudioKit::ChannelGroup* master = nullptr;
    if (system->getMasterChannelGroup(&master) != AudioKit::kOK || master == nullptr)
        return;
    int outputChannels = 0;
    const int result = system->getSoftwareFormat(nullptr, nullptr, &outputChannels, nullptr, nullptr, nullptr);
    if (channel < 0 || result != AudioKit::kOK || channel >= outputChannels)
        RaiseArgumentException("%s", "AudioListener.GetSpectrumDataHelper failed; invalid channel");
    if (samples == nullptr)
        RaiseNullExceptionObject(nullptr);
    const int length = ScriptingArrayLength(samples);
    float* const values =
        length > 0 ? static_cast<float*>(ScriptingArrayElementPtr(samples, 0, sizeof(float))) : nullptr;
    master->getSpectrum(values, length, channel, window);
}

// --- AudioSource

AudioSource& NativeSource(const ScriptingObjectArg self)
{
    return *self.GetNativeOrThrow<AudioSource>();
}

// The clip behind a wrapper; null for a null wrapper, a destroyed clip or an
// object of another class.
AudioClip* NativeClip(const ScriptingObjectArg clip)
{
    Object* const object = GetCachedPtrFromScriptingWrapper(clip.object);
    return object != nullptr && object->IsDerivedFromClass(AudioClip::kClassID) ? static_cast<AudioClip*>(object)
                                                                                : nullptr;
}

float AudioSource_get_volume(const ScriptingObjectArg self)
{
    return NativeSource(self).GetVolume();
}

void AudioSource_set_volume(const ScriptingObjectArg self, const float volume)
{
    NativeSource(self).SetVolume(volume);
}

ScriptingObject AudioSource_get_clip(const ScriptingObjectArg self)
{
    return GetOrCreateScriptingWrapper(NativeSource(self).GetAudioClip());
}

void AudioSource_set_clip(const ScriptingObjectArg self, const ScriptingObjectArg clip)
{
    AudioSource& source = NativeSource(self);
    source.SetAudioClip(NativeClip(clip));
}

void AudioSource_Play(const ScriptingObjectArg self, const uint64_t delaySamples)
{
    if (delaySamples != 0)
    {
        const Object* const native = static_cast<const Object*>(self.GetCachedPtr());
        WarningStringObject(
            "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
            native != nullptr ? native->GetInstanceID() : 0);
    }
    NativeSource(self).Play(static_cast<double>(delaySamples) * kLegacyDelaySecondsPerSample);
}

void AudioSource_Stop(const ScriptingObjectArg self)
{
    NativeSource(self).Stop(true);
}

void AudioSource_Pause(const ScriptingObjectArg self)
{
    NativeSource(self).Pause();
}

void AudioSource_UnPause(const ScriptingObjectArg self)
{
    NativeSource(self).UnPause();
}

bool AudioSource_get_isPlaying(const ScriptingObjectArg self)
{
    return NativeSource(self).IsPlaying();
}

// Without a clip nothing plays and nothing is raised, whatever the source.
void AudioSource_PlayOneShot(const ScriptingObjectArg self, const ScriptingObjectArg clip, const float volumeScale)
{
    AudioClip* const nativeClip = NativeClip(clip);
    if (nativeClip == nullptr)
        return;
    NativeSource(self).PlayOneShot(nativeClip, volumeScale);
}

void AudioSource_set_loop(const ScriptingObjectArg self, const bool loop)
{
    NativeSource(self).SetLoop(loop);
}
} // namespace

void RegisterAudioBindings()
{
    RegisterInternalCall("DerozEngine.AudioListener::set_pause", &AudioListener_set_pause);
    RegisterInternalCall("DerozEngine.AudioListener::GetSpectrumDataHelper", &AudioListener_GetSpectrumDataHelper);
    RegisterInternalCall("DerozEngine.AudioSource::get_volume", &AudioSource_get_volume);
    RegisterInternalCall("DerozEngine.AudioSource::set_volume", &AudioSource_set_volume);
    RegisterInternalCall("DerozEngine.AudioSource::get_clip", &AudioSource_get_clip);
    RegisterInternalCall("DerozEngine.AudioSource::set_clip", &AudioSource_set_clip);
    RegisterInternalCall("DerozEngine.AudioSource::Play", &AudioSource_Play);
    RegisterInternalCall("DerozEngine.AudioSource::Stop", &AudioSource_Stop);
    RegisterInternalCall("DerozEngine.AudioSource::INTERNAL_CALL_Pause", &AudioSource_Pause);
    RegisterInternalCall("DerozEngine.AudioSource::INTERNAL_CALL_UnPause", &AudioSource_UnPause);
    RegisterInternalCall("DerozEngine.AudioSource::get_isPlaying", &AudioSource_get_isPlaying);
    RegisterInternalCall("DerozEngine.AudioSource::PlayOneShot", &AudioSource_PlayOneShot);
    RegisterInternalCall("DerozEngine.AudioSource::set_loop", &AudioSource_set_loop);
}
