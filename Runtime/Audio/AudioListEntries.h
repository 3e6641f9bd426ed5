#pragma once

#include "Runtime/Core/Containers/LinkedList.h"

namespace AudioKit
{
class Channel;
}

// What the audio manager's lists hold. Audio sources, listeners and mixers
// derive from these entries and link themselves into the manager's lists when
// they are added to their managers; the manager drives them through the
// operations below (its updates, pauses, scheduled starts and the kit's
// shutdown and reset). Main thread only.

class AudioSourceEntry
{
public:
    AudioSourceEntry() : m_SourceNode(this), m_ScheduledNode(this), m_KitObjectsNode(this) {}
    AudioSourceEntry(const AudioSourceEntry&) = delete;
    AudioSourceEntry& operator=(const AudioSourceEntry&) = delete;

    // The Behaviour update and fixed update of the source.
    virtual void AudioUpdate() = 0;
    virtual void AudioFixedUpdate() = 0;
    // Follows the manager's pause flags.
    virtual void ApplyPauseState() = 0;
    virtual void UpdateChannels3D() = 0;
    // Routes the source's groups below the manager's four groups.
    virtual void SetupGroups() = 0;
    virtual void UpdateEffectsActive(bool force) = 0;
    // Releases every kit object of the source (the kit is shutting down).
    virtual void Cleanup() = 0;
    // Rebuilds the source after the kit restarted (its post-load set-up).
    virtual void AudioPostLoadSetup() = 0;
    // The channel a scheduled start delays; null when the source has none.
    virtual AudioKit::Channel* GetMainChannel() = 0;
    virtual void MarkScheduledStart() = 0;

    ListNode<AudioSourceEntry> m_SourceNode;
    ListNode<AudioSourceEntry> m_ScheduledNode;
    // In the manager's list of sources holding kit groups, whether playing
    // or not: the kit's shutdown cleans them all up.
    ListNode<AudioSourceEntry> m_KitObjectsNode;
    // Seconds: 0 now, < 0 after -t seconds, > 0 on the unpaused DSP clock.
    double m_ScheduledTime = 0.0;

protected:
    ~AudioSourceEntry() = default;
};

class AudioListenerEntry
{
public:
    AudioListenerEntry() : m_ListenerNode(this) {}
    AudioListenerEntry(const AudioListenerEntry&) = delete;
    AudioListenerEntry& operator=(const AudioListenerEntry&) = delete;

    virtual void AudioUpdate() = 0;
    virtual void AudioFixedUpdate() = 0;
    virtual void ReleaseFilters() = 0;
    virtual void ApplyFilters() = 0;

    ListNode<AudioListenerEntry> m_ListenerNode;

protected:
    ~AudioListenerEntry() = default;
};

class AudioMixerEntry
{
public:
    AudioMixerEntry() : m_MixerNode(this) {}
    AudioMixerEntry(const AudioMixerEntry&) = delete;
    AudioMixerEntry& operator=(const AudioMixerEntry&) = delete;

    // Advances the mixer by deltaTime seconds.
    virtual void MixerUpdate(float deltaTime) = 0;
    virtual bool UsesUnscaledTime() const = 0;
    virtual void ReapplyRouting() = 0;
    // Releases the mixer's run time (the kit is shutting down).
    virtual void ReleaseRuntime() = 0;

    ListNode<AudioMixerEntry> m_MixerNode;

protected:
    ~AudioMixerEntry() = default;
};
