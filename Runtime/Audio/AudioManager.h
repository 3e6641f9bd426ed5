#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Audio/AudioListEntries.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"

namespace AudioKit
{
class System;
class ChannelGroup;
class DSP;
class Sound;
} // namespace AudioKit

class AudioPluginEffect;
class ScriptAudioBuffers;
class SoundManager;
class WWW;
class GameObjectLike;
namespace Deroz
{
class GameObject;
}

// The configuration the kit runs with, in the serialized order.
struct AudioConfiguration
{
    int32_t speakerMode;
    int32_t sampleRate;
    int32_t dspBufferSize;
    int32_t virtualVoiceCount;
    int32_t realVoiceCount;
    bool virtualizeEffects;
};

// The project's audio settings (context slot 3) and the owner of what the
// audio subsystem shares at run time: the kit system and its channel-group
// tree, the lists of sources, scheduled sources, listeners and mixers, the
// pause bookkeeping on the DSP clock, the plug-in effect list and the script
// sample buffers. Main thread only, except the kit hooks (see the sources).
class AudioManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 11;

    explicit AudioManager(MemoryLabel label);
    ~AudioManager() override;

    void PrepareForDelete() override;
    void PostLoadSetup(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    int GetClassIDVirtual() const override { return kClassID; }
    void TransferBinaryWrite(BinaryWriteTransfer& transfer) override;
    void TransferBinaryRead(BinaryReadTransfer& transfer) override;
    void TransferPPtrRemap(PPtrRemapTransfer& transfer) override;
    void TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer) override;
    void TransferSwappedBinaryRead(SwappedBinaryReadTransfer& transfer) override;
    void TransferTypeTreeRead(TypeTreeReadTransfer& transfer) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClassInfo();

    // Pause.
    void SetPause(bool paused);
    void SetApplicationPause(bool paused);
    bool IsPaused(bool ignoreListenerPause) const;
    uint64_t GetPausedDSPTicks() const { return m_PausedDSPTicks; }

    // Lists.
    void AddSource(AudioSourceEntry& source);
    void RemoveSource(AudioSourceEntry& source);
    void UnscheduleSource(AudioSourceEntry& source);
    void ScheduleSource(AudioSourceEntry& source, double time);
    // Sources that made kit objects register here until their Cleanup.
    void AddKitObjectsHolder(AudioSourceEntry& source);
    void AddListener(AudioListenerEntry& listener);
    void RemoveListener(AudioListenerEntry& listener);
    AudioListenerEntry* GetActiveListener() const;
    void AddMixer(AudioMixerEntry& mixer);
    void RemoveMixer(AudioMixerEntry& mixer);
    const List<AudioSourceEntry>& GetSources() const { return m_Sources; }
    const List<AudioSourceEntry>& GetScheduledSources() const { return m_ScheduledSources; }

    // Updates.
    void Update();
    void FixedUpdate();
    void StartScheduledSources();
    // The start clock of a scheduled time (see ScheduleSource) at a rate,
    // with the clock read at the start of the pass.
    static uint64_t ScheduledStartClock(double time, double sampleRate, uint64_t pausedTicks, uint64_t clockNow);

    uint64_t GetDSPClock() const;
    void SetListener3DAttributes(const float position[3], const float velocity[3], const float up[3],
                                 const float forward[3]);
    // 1 when the game object or one of its parents has a 3D rigid body (class 54), else 2.
    static int GetAutomaticUpdateMode(Deroz::GameObject& gameObject);
    // The time manager's inverse delta time of the current step (the fixed
    // step's inside the fixed update); 1 when the step is at most 0.00001 s
    // or there is no time manager. Velocities of listeners and sources.
    static float GetInverseStepTime();
    void ReapplyGroupRouting();
    bool HasSpatializerPlugin() const { return !m_SpatializerPlugin.empty(); }
    AudioPluginEffect* GetSpatializerDefinition();
    ScriptAudioBuffers& GetScriptBuffers();
    static void RefreshScriptBuffersCallback();

    // Sound instances (not yet integrated) for clips; null on failure or
    // without a kit system.
    SoundHandle::Instance* CreateSoundFromDownload(WWW* download, int audioType, int sampleFormat, int frequency,
                                                   int channels, bool stream, bool secondFlag, SampleClip* clip);
    SoundHandle::Instance* CreateMovieSound(SampleClip* clip);
    // The mode bits and record CreateSoundFromDownload uses; for tests.
    static uint32_t DownloadSoundMode(int audioType, bool stream, bool secondFlag);

    // Start-up, reset and shutdown of the kit system.
    bool InitFMOD();
    bool InitOutput();
    bool CheckFMODResult(int result, const char* prefix) const;
    void RerouteReverb();
    void ShutdownFMOD();
    void ResetAudio();
    void InvokeConfigurationChanged();
    bool SetOutputDevice(const uint8_t* deviceID);
    void StoreOutputDeviceID(const uint8_t* deviceID);
    int GetNumOutputDrivers() const;
    void RequestReset() { m_ResetRequested = true; }

    AudioKit::System* GetFMODSystem() const { return m_FMODSystem; }
    AudioKit::ChannelGroup* GetChannelGroup_FMODMaster() const { return m_ChannelGroup_FMODMaster; }
    AudioKit::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVol; }
    AudioKit::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVol; }
    AudioKit::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVol; }
    AudioKit::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVol; }
    AudioKit::DSP* GetMasterDSP() const { return m_MasterDSP; }
    SoundManager* GetSoundManager() const { return m_SoundManager; }
    const AudioConfiguration& GetActiveConfiguration() const { return m_ActiveConfiguration; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    float GetRolloffScale() const { return m_RolloffScale; }
    dynamic_array<AudioPluginEffect*>& GetEffectList() { return m_EffectList; }
    int32_t GetDriverSpeakerMode() const { return m_DriverSpeakerMode; }

    // Serialized settings (public so that loaders and tests set what stored data would).
    float m_Volume;
    float m_RolloffScale;
    float m_DopplerFactor;
    int32_t m_DefaultSpeakerMode;
    int32_t m_SampleRate;
    int32_t m_DSPBufferSize;
    int32_t m_VirtualVoiceCount;
    int32_t m_RealVoiceCount;
    EngineString m_SpatializerPlugin;
    bool m_DisableAudio;
    bool m_VirtualizeEffects;

    float m_AppliedVolume;
    bool m_ListenerPaused;
    bool m_ApplicationPaused;

private:
    void UpdatePauseState();
    void ApplyConfigurationToKit();

    List<AudioSourceEntry> m_Sources;
    List<AudioListenerEntry> m_Listeners;
    List<AudioSourceEntry> m_ScheduledSources;
    List<AudioSourceEntry> m_KitObjectsHolders;
    List<AudioMixerEntry> m_Mixers;

    AudioKit::System* m_FMODSystem;
    AudioKit::ChannelGroup* m_ChannelGroup_FMODMaster;
    AudioKit::ChannelGroup* m_ChannelGroup_FX_IgnoreVol;
    AudioKit::ChannelGroup* m_ChannelGroup_FX_UseVol;
    AudioKit::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVol;
    AudioKit::ChannelGroup* m_ChannelGroup_NoFX_UseVol;
    uint32_t m_DriverCaps;
    int32_t m_DriverSpeakerMode;
    AudioConfiguration m_ActiveConfiguration;
    uint64_t m_PausedDSPTicks;
    uint64_t m_PauseStartDSPClock;
    uint32_t m_DefaultDSPBufferLength;
    SoundManager* m_SoundManager;
    bool m_ConfigurationChanged;
    bool m_DeviceWasChanged;
    bool m_ResetRequested;
    int32_t m_ConfigurationChangedDepth;
    AudioKit::DSP* m_MasterDSP;
    dynamic_array<AudioPluginEffect*> m_EffectList;
    // This frame's sources whose 3D refresh is the manager's (kept for its storage).
    dynamic_array<AudioSource3DRecord> m_Refresh3DSources;
    uint8_t m_StoredOutputDeviceID[16];
    uint8_t m_OutputDeviceID[16];
    // Made by the first asker: the mixer thread's script readers or the main
    // thread's filters, whichever comes first (under m_ScriptBuffersLock).
    std::atomic<ScriptAudioBuffers*> m_ScriptBuffers;
    Mutex m_ScriptBuffersLock;

    friend int AudioManagerSystemCallbackImpl(AudioKit::System* system, int type, void* data1, void* data2);
};

// The manager in context slot 3, or null while none is loaded.
AudioManager* GetAudioManagerPtr();
AudioManager& GetAudioManager();
