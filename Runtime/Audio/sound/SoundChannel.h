#pragma once

#include <bit>
#include <cstdint>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/sound/SoundManager.h"

// What a channel tells the source that plays it (the audio source). Main thread.
class SoundChannelOwner
{
public:
    virtual void OnChannelEnded(SoundChannelInstance& channel) = 0;
    virtual void UpdateEffectsActive(bool force) = 0;

protected:
    ~SoundChannelOwner() = default;
};

struct SoundChannelSharedDefs
{
};

// One playback of a sound. It exists from the moment playback is asked for:
// while its sound loads there is no kit channel, and every parameter set
// meanwhile is buffered and applied in a fixed order when the channel
// arrives. Main thread only.
class SoundChannelInstance : public SoundChannelSharedDefs
{
public:
    // Dirty flags A.
    enum : uint16_t
    {
        kA_Position = 1u << 0,
        kA_Velocity = 1u << 1,
        kA_DopplerLevel = 1u << 6,
        kA_MinDistance = 1u << 7,
        kA_MaxDistance = 1u << 8,
        kA_PanLevel = 1u << 9,
        kA_Spread = 1u << 10,
        kA_ChannelGroup = 1u << 12,
    };
    // Dirty flags B; bits 0-3 the delay high words and 4-7 the low words by type.
    enum : uint16_t
    {
        kB_Pan = 1u << 8,
        kB_PositionPCM = 1u << 9,
        kB_Priority = 1u << 11,
        kB_Reverb = 1u << 12,
        kB_Mute = 1u << 13,
        kB_Loop = 1u << 14,
        kB_Buffered = 1u << 15,
    };

    struct ParameterBuffer
    {
        AudioKit::Vector position;
        AudioKit::Vector velocity;
        float dopplerLevel;
        float minDistance;
        float maxDistance;
        float panLevel;
        float spread;
        AudioKit::ChannelGroup* channelGroup;
        uint32_t delayHigh[4];
        uint32_t delayLow[4];
        float pan;
        uint32_t positionPCM;
        int32_t priority;
        AudioKit::ReverbChannelProperties reverbProperties;
        bool mute;
        bool loop;
        uint16_t flagsA;
        uint16_t flagsB;

        void Apply(AudioKit::Channel* channel);
    };

    SoundChannelInstance(const SoundHandle& handle, bool paused);
    virtual ~SoundChannelInstance();
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    void SetFMODChannel(AudioKit::Channel* channel);
    void ApplyBufferedParameters();

    // Setters: buffered without a kit channel, sent at once with one; each
    // gives the kit result (0 without a channel).
    int set3DAttributes(const AudioKit::Vector* position, const AudioKit::Vector* velocity);
    int set3DDopplerLevel(float level);
    int set3DMinMaxDistance(float minDistance, float maxDistance);
    int set3DPanLevel(float level);
    int set3DSpread(float angle);
    int setChannelGroup(AudioKit::ChannelGroup* group);
    int setDelay(int delayType, uint32_t high, uint32_t low);
    int setMute(bool mute);
    int setPan(float pan);
    int setPriority(int priority);
    int setReverbProperties(const AudioKit::ReverbChannelProperties* properties);
    int SetLoop(bool loop);
    int SetPositionPCM(uint32_t position);
    // Whether Apply3DRefresh can be made: a kit channel that takes one write.
    bool Accepts3DRefresh() const;
    // In one kit call, what set3DAttributes, set3DPanLevel, set3DSpread,
    // setPan, the reverb properties with their room replaced and
    // UpdateVolume give (values as given to those: unclamped, the volume
    // left to m_Volume). Changes nothing and answers the kit's result when the
    // kit does not take it. A taken refresh fills stamp, when given.
    struct Refresh3DStamp
    {
        // Null: nothing to compare with (the kit channel did not hold the
        // values already, or the one-shot scale applies).
        const AudioKit::Channel* kitChannel = nullptr;
        uint32_t kitWritten = 0;
        float volume = 0.0f;
    };
    int Apply3DRefresh(const AudioKit::Channel3DRefresh& values, Refresh3DStamp* stamp = nullptr);
    // Whether the same Apply3DRefresh as the one that filled stamp would
    // change nothing now: the same kit channel, volume and scale, and no kit
    // parameter set since.
    bool Holds3DRefresh(const Refresh3DStamp& stamp) const
    {
        // The volume bit for bit: the refresh writes the stored one.
        return stamp.kitChannel != nullptr && stamp.kitChannel == m_FMODChannel && (m_Flags & 1) == 0 &&
               std::bit_cast<uint32_t>(m_Volume) == std::bit_cast<uint32_t>(stamp.volume) &&
               m_FMODChannel->holds3DRefresh(stamp.kitWritten);
    }

    int getDelay(int delayType, uint32_t* high, uint32_t* low) const;
    int getReverbProperties(AudioKit::ReverbChannelProperties* properties);
    int isPlaying(bool* playing);
    int isVirtual(bool* isVirtual);

    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    void Stop();
    // Retries a PCM position the kit refused as not ready.
    void Update();

    static int FMODChannelCallback(AudioKit::Channel* channel, int type, void* data1, void* data2);

    const ParameterBuffer& GetBuffer() const { return m_Buffer; }
    AudioKit::Channel* GetFMODChannel() const { return m_FMODChannel; }
    const SoundHandle& GetHandle() const { return m_Handle; }
    bool IsPending() const { return m_PendingLink.IsInList(); }
    bool IsStopped() const { return m_Stopped; }
    void MarkStopped() { m_Stopped = true; }
    WeakPtr<SoundChannelInstance>::SharedData* GetWeakData() const { return m_WeakData; }

    // Set by the owning source.
    float m_Volume;
    float m_OneShotVolumeScale;
    float m_Pitch;
    float m_BaseFrequency;
    bool m_Paused;
    SoundChannelOwner* m_Source;
    // Bit 0: the one-shot volume scale applies.
    uint8_t m_Flags;

private:
    friend class SoundManager;
    friend class SoundHandle::Instance;

    // Stores a buffered value's flags: dirty without a kit channel, clean with one.
    void MarkBuffered(uint16_t flagsA, uint16_t flagsB);

    // Beside the volume and flags: the manager's 3D pass reads them together.
    AudioKit::Channel* m_FMODChannel;
    ParameterBuffer m_Buffer;
    SoundUserDataGeneric m_UserData;
    SoundHandle m_Handle;
    // In the sound instance's channel list.
    ListNode<SoundChannelInstance> m_InstanceLink;
    // In the sound instance's pending list while its sound loads.
    ListNode<SoundChannelInstance> m_PendingLink;
    // In the sound manager's channel list.
    ListNode<SoundChannelInstance> m_ManagerLink;
    bool m_Stopped;
    WeakPtr<SoundChannelInstance>::SharedData* m_WeakData;
};

// A weak handle to a channel: empty once the playback ended and its
// instance was destroyed.
class SoundChannel
{
public:
    using SharedData = WeakPtr<SoundChannelInstance>::SharedData;

    SoundChannel() : m_Data(nullptr) {}
    explicit SoundChannel(SharedData* data);
    SoundChannel(const SoundChannel& other);
    ~SoundChannel();
    SoundChannel& operator=(const SoundChannel& other);

    static SoundChannel Create(const SoundHandle& handle, bool paused);

    SoundChannelInstance* operator->() const;
    SoundChannelInstance* GetInstance() const { return m_Data != nullptr ? m_Data->GetTarget() : nullptr; }
    bool IsNull() const { return GetInstance() == nullptr; }

private:
    SharedData* m_Data;
};
