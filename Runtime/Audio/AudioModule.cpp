/*
 * Connects the player loop to the audio manager through one IAudio object. RegisterAudioModule
 * records life-cycle callbacks; Create then builds the object, publishes it with SetIAudio and
 * fills three player-loop hooks, and Destroy takes these back. Control runs from a loop hook
 * through GetIAudio to the module and on to the manager, while clip creation, script filters and
 * the sound manager's update go through the table from GetAudioSoundManagerHooks. Without a
 * manager or a table entry a call does nothing or answers null, false or 0, except that
 * SetDSPBypass falls back to the unit itself.
 */
#include "Runtime/Audio/AudioModule.h"

#include <cctype>
#include <cstring>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioBindings.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptingClasses.h"
#include "Runtime/Audio/AudioSoundManagerHooks.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/SoundLayerRegistration.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Objects/Registration/ClassRegistrationList.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"

namespace
{
AudioModule* gAudioModule = nullptr;

// The loop hooks look up the current interface on each call instead of using gAudioModule, so they
// turn into no-ops once SetIAudio(nullptr) has run.
void AudioFixedUpdateHook()
{
    if (IAudio* const audio = GetIAudio())
        audio->FixedUpdate();
}

void AudioUpdateHook()
{
    if (IAudio* const audio = GetIAudio())
        audio->Update();
}

// With AudioModule installed this ends in an empty override; the call has an effect only if
// another IAudio implementation is published.
void AudioFrameHook()
{
    if (IAudio* const audio = GetIAudio())
        audio->VideoTextureFrameHook();
}

void AudioModulePostInitialize()
{
}
} // namespace

void AudioModule::SetPause(const bool paused)
{
    if (AudioManager* const manager = GetAudioManagerPtr())
        manager->SetPause(paused);
}

void AudioModule::SetApplicationPause(const bool paused)
{
    if (AudioManager* const manager = GetAudioManagerPtr())
        manager->SetApplicationPause(paused);
}

void AudioModule::FixedUpdate()
{
    if (AudioManager* const manager = GetAudioManagerPtr())
        manager->FixedUpdate();
}

void AudioModule::Update()
{
    AudioManager* const manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    manager->Update();
    // The sound manager is updated after the manager, and only when both it and its hook exist.
    const AudioSoundManagerHooks& hooks = GetAudioSoundManagerHooks();
    if (SoundManager* const sounds = manager->GetSoundManager(); sounds != nullptr && hooks.updateSoundManager)
        hooks.updateSoundManager(sounds);
}

AudioClip* AudioModule::CreateAudioClipFromStream(WWW* download, const bool stream, const bool secondFlag,
                                                  const int audioType)
{
    const AudioSoundManagerHooks& hooks = GetAudioSoundManagerHooks();
    return hooks.createClipFromStream != nullptr ? hooks.createClipFromStream(download, stream, secondFlag, audioType)
                                                 : nullptr;
}

// Compares without regard to case and expects the bare extension: "MP3" becomes "mp3" and matches,
// while ".mp3" does not. Null and the empty string answer false.
bool AudioModule::IsFormatSupported(const char* extension)
{
    if (extension == nullptr)
        return false;
    // Zero-filled, so the copied text is terminated without an explicit write.
    char lower[8] = {};
    size_t length = 0;
    for (; extension[length] != '\0'; ++length)
    {
        // Keeps the last byte for the terminator: seven characters fit, and an eighth (length 7, 7
        // + 1 >= 8) ends the search, as no supported name is that long.
        if (length + 1 >= sizeof(lower))
            return false;
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which a signed char can hold.
        lower[length] = static_cast<char>(std::tolower(static_cast<unsigned char>(extension[length])));
    }
    for (const char* supported : {"mp2", "mp3", "wav", "it", "xm", "s3m", "mod"})
    {
        if (std::strcmp(lower, supported) == 0)
            return true;
    }
    return false;
}

// Uses the same hook as GetFilterDSP; the true passed here asks for a missing unit to be created,
// where GetFilterDSP passes false.
AudioKit::DSP* AudioModule::GetOrCreateFilterDSP(AudioCustomFilter* filter)
{
    const AudioSoundManagerHooks& hooks = GetAudioSoundManagerHooks();
    return filter != nullptr && hooks.getCustomFilterDSP != nullptr ? hooks.getCustomFilterDSP(filter, true) : nullptr;
}

AudioCustomFilter* AudioModule::CreateAudioCustomFilter(MonoBehaviour* behaviour)
{
    const AudioSoundManagerHooks& hooks = GetAudioSoundManagerHooks();
    return hooks.createCustomFilter != nullptr ? hooks.createCustomFilter(behaviour) : nullptr;
}

void AudioModule::DestroyAudioCustomFilter(AudioCustomFilter* filter)
{
    const AudioSoundManagerHooks& hooks = GetAudioSoundManagerHooks();
    if (filter != nullptr && hooks.destroyCustomFilter != nullptr)
        hooks.destroyCustomFilter(filter);
}

AudioKit::DSP* AudioModule::GetFilterDSP(AudioCustomFilter* filter)
{
    const AudioSoundManagerHooks& hooks = GetAudioSoundManagerHooks();
    return filter != nullptr && hooks.getCustomFilterDSP != nullptr ? hooks.getCustomFilterDSP(filter, false) : nullptr;
}

// A null unit is answered with the kit's invalid-parameter code before the hook is consulted, so
// neither the hook nor the direct setBypass call sees null.
int AudioModule::SetDSPBypass(AudioKit::DSP* dsp, const bool bypass)
{
    if (dsp == nullptr)
        return AudioKit::kErrInvalidParam;
    const AudioSoundManagerHooks& hooks = GetAudioSoundManagerHooks();
    return hooks.setDSPBypass != nullptr ? hooks.setDSPBypass(dsp, bypass) : dsp->setBypass(bypass);
}

void AudioModule::ApplyAudioSettings(const int loadMode)
{
    if (AudioManager* const manager = GetAudioManagerPtr())
        manager->PostLoadSetup(loadMode);
}

bool AudioModule::SetOutputDevice(const uint8_t* deviceID)
{
    AudioManager* const manager = GetAudioManagerPtr();
    return manager != nullptr && manager->SetOutputDevice(deviceID);
}

void AudioModule::StoreOutputDeviceID(const uint8_t* deviceID)
{
    if (AudioManager* const manager = GetAudioManagerPtr())
        manager->StoreOutputDeviceID(deviceID);
}

int AudioModule::GetNumOutputDrivers()
{
    const AudioManager* const manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetNumOutputDrivers() : 0;
}

// Does nothing when the module already exists, so a repeated call neither leaks the object nor
// overwrites hooks set since.
void AudioModule::Create()
{
    if (gAudioModule != nullptr)
        return;
    gAudioModule = NewWithLabel<AudioModule>(MemoryLabel::Audio);
    SetIAudio(gAudioModule);
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.audioFixedUpdate = &AudioFixedUpdateHook;
    hooks.audioUpdate = &AudioUpdateHook;
    hooks.audioEndOfFrame = &AudioFrameHook;
}

// Unhooks and unpublishes before deleting, so that neither the loop hooks nor GetIAudio can lead
// to the dead object.
void AudioModule::Destroy()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    // Each hook is cleared only while it still holds this module's function; one that has been
    // replaced in the meantime stays in place.
    if (hooks.audioFixedUpdate == &AudioFixedUpdateHook)
        hooks.audioFixedUpdate = nullptr;
    if (hooks.audioUpdate == &AudioUpdateHook)
        hooks.audioUpdate = nullptr;
    if (hooks.audioEndOfFrame == &AudioFrameHook)
        hooks.audioEndOfFrame = nullptr;
    // Another implementation may have been published since Create; only this module's own pointer
    // is withdrawn.
    if (GetIAudio() == gAudioModule)
        SetIAudio(nullptr);
    DeleteWithLabel(gAudioModule, MemoryLabel::Audio);
    gAudioModule = nullptr;
}

// Creates no module itself: the object appears when the initialize callback runs. The sound layer,
// filter and source hooks are installed right away.
void RegisterAudioModule()
{
    ModuleLifecycleCallbacks& callbacks = ModuleLifecycleCallbacks::Get();
    callbacks.initialize.Register(&AudioModule::Create);
    callbacks.postInitialize.Register(&AudioModulePostInitialize);
    callbacks.cleanup.Register(&AudioModule::Destroy);
    RegisterSoundLayerHooks();
    AudioCustomFilter::RegisterHooks();
    AudioSource::RegisterHooks();
    // Lets the sound manager side reach the script callback through the table instead of calling
    // the scripting code directly.
    GetAudioSoundManagerHooks().invokeConfigurationChangedScript = &InvokeAudioConfigurationChangedScript;
}

// AudioListener and AudioSource pass a third function, their InitializeClass; the other classes
// register their class info alone.
void RegisterAudioClasses(ClassRegistrationList& list)
{
    list.Add(AudioClip::kClassID, &AudioClip::RegisterClassInfo);
    list.Add(SampleClip::kClassID, &SampleClip::RegisterClassInfo);
    list.Add(AudioListener::kClassID, &AudioListener::RegisterClassInfo, &AudioListener::InitializeClass);
    list.Add(AudioBehaviour::kClassID, &AudioBehaviour::RegisterClassInfo);
    list.Add(AudioSource::kClassID, &AudioSource::RegisterClassInfo, &AudioSource::InitializeClass);
    list.Add(AudioManager::kClassID, &AudioManager::RegisterClassInfo);
}

void RegisterAudioInternalCalls()
{
    RegisterAudioBindings();
}
