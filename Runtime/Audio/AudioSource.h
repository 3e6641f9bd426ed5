#pragma once

#include <cstdint>

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioListEntries.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class AudioClip;
class AudioCustomFilter;
class AudioListener;
class AudioManager;
class Transform;
struct SpatializerData;

// A persistent pointer to a mixer group, stored as "PPtr<AudioMixerGroup>".
struct AudioMixerGroupPPtr
{
    int32_t m_InstanceID = 0;

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(const int32_t instanceID) { m_InstanceID = instanceID; }
    static const char* GetTypeString() { return "PPtr<AudioMixerGroup>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(m_InstanceID);
    }
};

template <>
struct SerializeTraits<AudioMixerGroupPPtr> : SerializeTraitsForPPtr<AudioMixerGroupPPtr>
{
    static const char* GetTypeString() { return AudioMixerGroupPPtr::GetTypeString(); }
};

// The component that plays sound for a game object: its stored settings,
// their consistency rules and the conversion of data older versions wrote;
// its clip plays on a main channel plus one-shot channels, all in the dry
// group, which sits in the wet group (holding the game object's script
// filters) unless effects are bypassed, below the manager's output group.
// Main thread only.
class AudioSource : public AudioBehaviour, public AudioSourceEntry, public SoundChannelOwner
{
public:
    static constexpr int32_t kClassID = 82;
    static constexpr int kStreamVersion = 4;

    enum RolloffMode : int32_t
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2,
    };

    explicit AudioSource(MemoryLabel label);
    ~AudioSource() override;

    void Reset() override;
    void CheckConsistency() override;
    void PostLoadSetup(int mode) override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();
    // Registers the "OnTransformChanged" handler the manager's pass relies on.
    static void InitializeClass();
    // The transform or an ancestor changed: the next pass refreshes the source.
    void OnTransformChanged() { m_TransformChangedSinceSnapshot = true; }

    // The distance model: what the 3D refresh gives a channel at a distance
    // from the active listener. Curves are keyed by distance / MaxDistance;
    // a curve with exactly one key (or any curve while MaxDistance is not
    // positive) gives its first key's value.
    float EvaluateDistanceCurve(const AnimationCurve& curve, float distance) const;
    // 0 fully 2D .. 1 fully 3D.
    float GetSpatialBlend(float distance) const;
    // Degrees, 0 .. 360.
    float GetSpreadDegrees(float distance) const;
    // The reverb send level, 0 .. 1.1; 0 while BypassReverbZones is set.
    float GetReverbZoneMix(float distance) const;
    // The distance attenuation of the rolloff mode, 0 .. 1, with the audio
    // manager's rolloff scale (1 without a manager).
    float GetRolloffAttenuation(float distance) const;
    // From the game object to the active listener's last position; 0 without
    // a listener.
    float GetListenerDistance() const;
    // The rolloff attenuation at the listener's distance; a spatializer's
    // distance callback may replace it.
    float GetAttenuation() const;
    // The kit's reverb room level (millibels) of a send level.
    static int ReverbZoneMixToRoomLevel(float level);

    // Playback. Time: 0 now, < 0 after -time seconds, > 0 at that time on
    // the DSP clock (seconds, global pauses excluded).
    void Play(double time = 0.0);
    void PlayOneShot(AudioClip* clip, float volumeScale);
    void Stop(bool stopOneShots);
    void Pause();
    void UnPause();
    bool IsPlaying();

    // Setters: the stored (clamped) value, applied to every live channel.
    void SetVolume(float volume);
    void SetPitch(float pitch);
    void SetPriority(int priority);
    void SetDopplerLevel(float level);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    void SetLoop(bool loop);
    void SetMute(bool mute);
    void SetSpatialize(bool spatialize);
    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const;
    float GetVolume() const { return m_Volume; }
    float GetPitch() const { return m_Pitch; }
    bool GetLoop() const { return m_Loop; }

    void ApplyCachedParameters();
    void CreateGroups();
    void AddFilterDSPsToWetGroup();

    // AudioSourceEntry.
    // The Update's decision; the 3D refresh is left to the manager's pass (RefreshSources3D).
    bool AudioUpdate() override;
    void AudioFixedUpdate() override { FixedUpdate(); }
    void ApplyPauseState() override;
    void UpdateChannels3D() override;
    void SetupGroups() override;
    // The output mixer group's mixer made ready and woken, with its chain.
    void MakeOutputMixerReady();
    void UpdateEffectsActive(bool force) override;
    void Cleanup() override;
    void AudioPostLoadSetup() override { ApplyCachedParameters(); }
    AudioKit::Channel* GetMainChannel() override;
    // The manager wrote the start delay to the kit channel: the channel
    // instance keeps it too, so that pauses can shift it.
    void MarkScheduledStart() override;

    // SoundChannelOwner.
    void OnChannelEnded(SoundChannelInstance& channel) override;

    void Update() override;
    void FixedUpdate() override;
    void UpdateChannel3D(SoundChannelInstance& channel);
    // The 3D refresh of sources (all AudioSources) in one flat pass: the
    // active listener's position and the step time read once, then each
    // source's main channel in one kit write; a source with one-shots, a
    // spatializer or a channel that takes no single write refreshes as
    // UpdateChannels3D does. The same calls and values either way.
    static void RefreshSources3D(AudioSource3DRecord* sources, size_t count);

    const SoundChannel& GetChannel() const { return m_Channel; }
    int GetOneShotCount() const;
    // The newest one-shot's channel; null without one.
    SoundChannelInstance* GetNewestOneShotChannel() const;
    bool IsPaused() const { return m_Paused; }
    AudioKit::ChannelGroup* GetDryGroup() const { return m_dryGroup; }
    AudioKit::ChannelGroup* GetWetGroup() const { return m_wetGroup; }
    bool HasScheduledStart() const { return m_HasScheduledStart; }
    // The spatializer plugin's unit (in the dry group's chain) and the record
    // it shares with the source; both null unless Spatialize is on and the
    // audio manager names a spatializer that could be made.
    AudioKit::DSP* GetSpatializerDSP() const { return m_SpatializerDSP; }
    const SpatializerData* GetSpatializerData() const { return m_SpatializerData; }

    // The kit's rolloff callback for source channels.
    static float RolloffCallback(AudioKit::Channel* channel, float distance);
    // Installs the sound manager hooks of the sources.
    static void RegisterHooks();

    // Rebuilds the rolloff curve from the old volume model (distances as key times).
    void ConvertLegacyRolloff(float minVolume, float maxVolume, float rolloffFactor);
    bool NeedsLegacyConversion() const { return m_NeedsLegacyConversion; }

    // Serialized, in stream order.
    AudioMixerGroupPPtr m_OutputAudioMixerGroup;
    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake;
    float m_Volume;
    float m_Pitch;
    bool m_Loop;
    bool m_Mute;
    bool m_Spatialize;
    int32_t m_Priority;
    float m_DopplerLevel;
    float m_MinDistance;
    float m_MaxDistance;
    float m_Pan2D;
    int32_t m_RolloffMode;
    bool m_BypassEffects;
    bool m_BypassListenerEffects;
    bool m_BypassReverbZones;
    AnimationCurve m_RolloffCustomCurve;
    // The spatial blend: 0 fully 2D, 1 fully 3D.
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // A clip played once beside the main channel; freed when its channel ends.
    struct OneShot
    {
        OneShot() : node(this) {}
        ListNode<OneShot> node;
        SoundChannel channel;
    };

    void DecideUpdateMode();
    // The game object's transform; null without a game object.
    const Transform* GetTransformPtr() const;
    // The audio manager's active listener; null without one.
    static const AudioListener* GetActiveAudioListener();
    // Play without a clip: the first custom filter's unit on a kit channel of
    // its own; false (logged) when the kit gives no channel.
    bool PlayFilterDSP(AudioManager& manager, AudioCustomFilter* filter, AudioKit::DSP* dsp);
    // What a 3D refresh gives each channel of the source.
    struct Refresh3D
    {
        Vector3f position;
        AudioKit::Vector kitPosition;
        AudioKit::Vector kitVelocity;
        float spatialBlend;
        // Of a full circle.
        float spread;
        float stereoPan;
        float reverbZoneMix;
        int roomLevel;
    };
    // The refresh's values at the transform's position and the active
    // listener's distance; the first of a refresh takes its velocity.
    void BeginRefresh3D(const Transform& transform, Refresh3D& refresh);
    // The values that follow from refresh.position, the velocity and the listener distance.
    void ComputeRefresh3D(const Vector3f& velocity, float distance, Refresh3D& refresh);
    // What a pass over many sources reads once.
    struct Frame3D
    {
        Vector3f listenerPosition;
        bool hasListener;
        float inverseStepTime;
        // The velocity of a source that stands where it stood.
        Vector3f restVelocity;
        // Whether sources hear of their transforms' changes.
        bool tracksTransforms;
        // Changes whenever the listener position, hasListener or the rest
        // velocity differ, bit for bit, from the previous pass's.
        uint64_t epoch;
    };
    // What the pass's last one-write refresh of the main channel was made
    // from, bit for bit, and the channel's stamp of it, kept when that refresh
    // found the channel holding its values already (a source at rest). While
    // all of it holds and the transform sent no change, the same refresh would
    // give the same values and the kit would take nothing: the pass leaves the
    // source alone.
    struct Refresh3DSnapshot
    {
        // Null: no snapshot.
        const SoundChannelInstance* channel = nullptr;
        SoundChannelInstance::Refresh3DStamp stamp;
        // The pass's listener values (the velocity written was their rest velocity).
        uint64_t epoch = 0;
        uint32_t volume = 0;
        uint32_t pan2D = 0;
        uint32_t maxDistance = 0;
        bool bypassReverbZones = false;
        // The spatial blend, spread and reverb mix curves: key counts (2 for
        // more) and first values.
        uint8_t curveKeys[3] = {};
        uint32_t curveValues[3] = {};
    };
    // The curves the refresh evaluates, in the snapshot's order.
    const AnimationCurve* Refresh3DCurve(int index) const;
    // Whether the snapshot holds for the main channel instance at this frame.
    bool Refresh3DSnapshotHolds(const Frame3D& frame, const SoundChannelInstance& instance) const;
    // After a one-write refresh the kit took (volume: the stored volume it
    // wrote); none unless the channel held the values already, or when a
    // curve's value depends on more than its first key.
    void TakeRefresh3DSnapshot(const Frame3D& frame, const SoundChannelInstance& instance,
                               const SoundChannelInstance::Refresh3DStamp& stamp, const Vector3f& velocity,
                               float volume);
    // The record's position, channel for the one-write refresh and whether
    // there is anything to refresh.
    void Gather3D(const Frame3D& frame, AudioSource3DRecord& record);
    // The record's channel refreshed in one write; false (nothing done) when
    // the source needs UpdateChannels3D.
    bool RefreshMainChannel3D(const Frame3D& frame, const AudioSource3DRecord& record);
    // The refresh of every channel in one kit write each; false (nothing
    // done) when a channel or a spatializer needs the calls one by one.
    bool UpdateChannels3DAtOnce();
    void ApplyRefresh3D(SoundChannelInstance& channel, const Refresh3D& refresh);
    void ApplySpatialParameters(SoundChannelInstance& channel, const Refresh3D& refresh);
    void ApplyReverbZoneMix(SoundChannelInstance& channel, const Refresh3D& refresh);
    void UpdateSpatializerMatrices();
    // Spatialize on: the configured spatializer's unit made and put into the
    // dry group's chain; off: the unit released.
    void UpdateSpatializer(AudioManager& manager);
    void ReleaseSpatializer();
    void ShiftScheduledDelays(uint64_t delta);
    bool AreAllChannelsVirtual();
    AudioKit::ChannelGroup* GetOutputGroup() const;
    // Calls action with every live channel instance, one-shots first.
    template <class Action>
    void ForEachChannel(Action action);

    // What the pass checks for a source at rest, together and right after the
    // last curve it reads. The single key of each curve the snapshot
    // compares, in its order: a one-key curve views it here once a snapshot
    // is taken (an edit past one key moves the curve's keys back to a buffer
    // of its own).
    Keyframe m_Refresh3DKeys[3];
    SoundChannel m_Channel;
    Refresh3DSnapshot m_Refresh3DSnapshot;
    // The velocity of the current refresh, shared by all channels of a source.
    Vector3f m_RefreshVelocity;
    bool m_RefreshStarted;
    // Set by "OnTransformChanged" (the transform or an ancestor changed),
    // cleared when a snapshot is taken.
    bool m_TransformChangedSinceSnapshot;
    bool m_NeedsLegacyConversion;
    List<OneShot> m_OneShots;
    AudioKit::ChannelGroup* m_dryGroup;
    AudioKit::ChannelGroup* m_wetGroup;
    AudioKit::DSP* m_PlayingDSP;
    AudioKit::DSP* m_SpatializerDSP;
    // Owned by the spatializer's unit: freed when the unit is released.
    SpatializerData* m_SpatializerData;
    bool m_Paused;
    uint64_t m_PauseDSPClock;
    bool m_HasScheduledStart;
    bool m_HasScheduledEnd;
    Vector3f m_LastPosition;
    int32_t m_UpdateMode;
    // The last reverb mix a refresh converted and its room level.
    bool m_HasRoomLevel;
    float m_RoomLevelMix;
    int m_RoomLevel;
};
