#pragma once

#include <cstdint>

class AudioClip;
class AudioCustomFilter;
class MonoBehaviour;
class WWW;
namespace AudioKit
{
class DSP;
}

// The audio module as the rest of the engine reaches it. The five video
// texture hooks do nothing in this engine (it has no video textures).
class IAudio
{
public:
    virtual void SetPause(bool paused) = 0;
    virtual void SetApplicationPause(bool paused) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual void VideoTextureQuitHook() = 0;
    virtual void VideoTextureFrameHook() = 0;
    virtual void VideoTextureSceneLoadHook() = 0;
    virtual void VideoTextureHookA() = 0;
    virtual void VideoTextureHookB() = 0;
    // A clip streaming from the download; audio type 0 takes the type from
    // the extension of the download's URL. Null on failure.
    virtual AudioClip* CreateAudioClipFromStream(WWW* download, bool stream, bool secondFlag, int audioType) = 0;
    virtual bool IsFormatSupported(const char* extension) = 0;
    virtual AudioKit::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) = 0;
    virtual AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour* behaviour) = 0;
    virtual void DestroyAudioCustomFilter(AudioCustomFilter* filter) = 0;
    virtual AudioKit::DSP* GetFilterDSP(AudioCustomFilter* filter) = 0;
    virtual int SetDSPBypass(AudioKit::DSP* dsp, bool bypass) = 0;
    virtual void ApplyAudioSettings(int loadMode) = 0;
    virtual bool SetOutputDevice(const uint8_t* deviceID) = 0;
    virtual void StoreOutputDeviceID(const uint8_t* deviceID) = 0;
    virtual int GetNumOutputDrivers() = 0;

protected:
    // Freed as raw memory by the module itself, never through this interface.
    ~IAudio() = default;
};
