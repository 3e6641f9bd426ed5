#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/Vector3f.h"

namespace AudioKit
{
class Channel;
}
class SoundChannelInstance;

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

    // The Behaviour update and fixed update of the source. The update answers
    // true when the source's 3D refresh this frame is left to the manager,
    // which makes it for all such sources in one pass after the updates.
    virtual bool AudioUpdate() = 0;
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

// A source in the manager's per-frame 3D pass: the manager names the
// source, the pass gathers the rest for all sources before it refreshes any.
struct AudioSource3DRecord
{
    AudioSourceEntry* source;
    // Where the source stands and the one channel refreshed in one write;
    // null when the source refreshes as its own UpdateChannels3D does.
    Vector3f position;
    SoundChannelInstance* channel;
    // False when the source has nothing to refresh.
    bool refresh;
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
