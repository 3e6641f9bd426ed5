#pragma once

#include "Runtime/Core/Modules/IAudio.h"

// The audio module's interface object: no state; every operation forwards to
// the audio manager, the sound layer, the script filters or the kit.
class AudioModule final : public IAudio
{
public:
    void SetPause(bool paused) override;
    void SetApplicationPause(bool paused) override;
    void FixedUpdate() override;
    void Update() override;
    void VideoTextureQuitHook() override {}
    void VideoTextureFrameHook() override {}
    void VideoTextureSceneLoadHook() override {}
    void VideoTextureHookA() override {}
    void VideoTextureHookB() override {}
    AudioClip* CreateAudioClipFromStream(WWW* download, bool stream, bool secondFlag, int audioType) override;
    bool IsFormatSupported(const char* extension) override;
    AudioKit::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) override;
    AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour* behaviour) override;
    void DestroyAudioCustomFilter(AudioCustomFilter* filter) override;
    AudioKit::DSP* GetFilterDSP(AudioCustomFilter* filter) override;
    int SetDSPBypass(AudioKit::DSP* dsp, bool bypass) override;
    void ApplyAudioSettings(int loadMode) override;
    bool SetOutputDevice(const uint8_t* deviceID) override;
    void StoreOutputDeviceID(const uint8_t* deviceID) override;
    int GetNumOutputDrivers() override;

    static void Create();
    static void Destroy();
};

// Adds the module's three life-cycle callbacks (create, nothing, destroy).
void RegisterAudioModule();

class ClassRegistrationList;

// The audio subsystem's classes, for the class list (RegisterAllClasses).
void RegisterAudioClasses(ClassRegistrationList& list);
// The audio subsystem's internal calls, for the internal-call list (RegisterAllInternalCalls).
void RegisterAudioInternalCalls();
