/*
 * Turns a source's clip, its one-shots or its script filters into kit channels and keeps those
 * channels in step with the source's cached fields. Play and PlayOneShot build the channel groups,
 * create a channel, route it through the dry group, reapply the cached fields and hand the source
 * to the manager. Setters store a value first and then push it to the live channels, so a new
 * channel can be brought up to date from the fields. Positions are refreshed either source by
 * source or in one pass over many sources that skips channels whose last written values still
 * hold. Stop and Cleanup undo it all.
 */
#include <bit>
#include <cmath>
#include <cstring>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioKitReport.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioPluginEffects.h"
#include "Runtime/Audio/AudioSoundManagerHooks.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
constexpr char kSourcePlaybackUnit[] = "Runtime/Audio/AudioSource";
constexpr float kMaxDopplerLevel = 5.0f;
constexpr int kMaxPriority = 256;

// Stop uses the result of this macro as a condition, so it has to stay an expression that tells
// success from failure, not a statement.
#define SOURCE_KIT_CALL(call) AUDIO_KIT_REPORT(kSourcePlaybackUnit, call)

float Clamp(const float value, const float minimum, const float maximum)
{
    // The negated test also catches NaN, for which each comparison is false: Clamp(NaN, 0, 1)
    // gives 0. Written as value < minimum, it would let NaN through to the channels.
    if (!(value >= minimum))
        return minimum;
    return value > maximum ? maximum : value;
}

AudioKit::Vector KitVector(const Vector3f& v)
{
    return AudioKit::Vector{v.x, v.y, v.z};
}

// The custom filter units of the game object's script components, made
// first when create is set; true when there is any.
bool CollectFilterDSPs(Deroz::GameObject* gameObject, dynamic_array<AudioKit::DSP*>& dsps, const bool create)
{
    if (gameObject == nullptr)
        return false;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        MonoBehaviour* const behaviour = AudioCustomFilter::ScriptBehaviourOf(gameObject->GetComponentPtrAtIndex(i));
        if (behaviour == nullptr)
            continue;
        AudioKit::DSP* const dsp =
            create ? behaviour->GetOrCreateAudioCustomFilterDSP() : behaviour->GetAudioCustomFilterDSP();
        // Units are appended in component order, and Play takes the first one as the unit it plays
        // when the source has no clip.
        if (dsp != nullptr)
            dsps.push_back(dsp);
    }
    return !dsps.empty();
}

float RolloffOfKitChannel(AudioKit::Channel* channel, const float distance)
{
    return AudioSource::RolloffCallback(channel, distance);
}
} // namespace

// Only the list nodes are unlinked here. Channels, the spatializer unit and the two groups are
// given back by Cleanup, which RemoveFromManager calls, so that has to run before the destructor.
AudioSource::~AudioSource()
{
    m_ScheduledNode.RemoveFromList();
    m_SourceNode.RemoveFromList();
    m_KitObjectsNode.RemoveFromList();
}

// Calls the action for the one-shots first, newest to oldest, and for the main channel last; the
// flag tells the action which kind it got. Records whose channel has no instance are passed over,
// so an action can rely on its reference.
template <class Action>
void AudioSource::ForEachChannel(Action action)
{
    for (ListNode<OneShot>* node = m_OneShots.first(); node != nullptr && node != m_OneShots.end();)
    {
        // The next node is read before the action runs, because OnChannelEnded deletes the record
        // that holds the node. The loop therefore survives an action that ends the channel it is
        // given.
        ListNode<OneShot>* const next = node->GetNext();
        if (SoundChannelInstance* const instance = node->GetOwner()->channel.GetInstance())
            action(*instance, true);
        node = next;
    }
    if (SoundChannelInstance* const instance = m_Channel.GetInstance())
        action(*instance, false);
}

int AudioSource::GetOneShotCount() const
{
    int count = 0;
    for (const ListNode<OneShot>* node = m_OneShots.first(); node != nullptr && node != m_OneShots.end();
         node = node->GetNext())
        ++count;
    return count;
}

// PlayOneShot pushes to the front of the list, so the first node is the newest. The result is null
// with no one-shots, and also when the newest record's channel has no instance any more.
SoundChannelInstance* AudioSource::GetNewestOneShotChannel() const
{
    const ListNode<OneShot>* const node = m_OneShots.first();
    return node != nullptr ? node->GetOwner()->channel.GetInstance() : nullptr;
}

AudioClip* AudioSource::GetAudioClip() const
{
    return m_AudioClip;
}

AudioKit::Channel* AudioSource::GetMainChannel()
{
    SoundChannelInstance* const instance = m_Channel.GetInstance();
    return instance != nullptr ? instance->GetFMODChannel() : nullptr;
}

// Records that the main channel has a start time on the DSP clock, which makes ApplyPauseState
// move that time when a global pause ends. The flag is set even when there is no kit channel yet
// to read a delay from.
void AudioSource::MarkScheduledStart()
{
    m_HasScheduledStart = true;
    SoundChannelInstance* const instance = m_Channel.GetInstance();
    AudioKit::Channel* const channel = instance != nullptr ? instance->GetFMODChannel() : nullptr;
    if (channel == nullptr)
        return;
    // The delay is read from the kit channel itself and written back through the instance, since
    // ShiftScheduledDelays later reads and moves it through the instance.
    unsigned int high = 0;
    unsigned int low = 0;
    if (channel->getDelay(AudioKit::kDelayDSPClockStart, &high, &low) == AudioKit::kOK)
        instance->setDelay(AudioKit::kDelayDSPClockStart, high, low);
}

void AudioSource::AddToManager()
{
    if (m_PlayOnAwake && IsGameRunning())
        Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    Stop(true);
    Cleanup();
}

// Starts or resumes the main channel. A paused channel goes on from where it was; a running one is
// stopped and replaced. Without a clip, the first script filter of the game object is played as a
// generator instead. One-shots already sounding are left alone.
void AudioSource::Play(const double time)
{
    AudioManager* const manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return;
    if (!IsActive() || !GetEnabled())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    // The groups come first because MakeOutputMixerReady ends in SetupGroups, which does nothing
    // while either group is missing. CreateGroups may attach to the manager's group while the
    // mixer is not ready; the second call then moves the source under the mixer's group.
    CreateGroups();
    MakeOutputMixerReady();

    AudioClip* const clip = m_AudioClip;
    if (clip != nullptr && clip->GetLoadState() == SoundHandleAPI::kLoadStateNone)
        clip->LoadAudioData();

    if (SoundChannelInstance* const instance = m_Channel.GetInstance())
    {
        // The group is set again before the pause test, so a resumed channel is also routed
        // through this source's dry group.
        SOURCE_KIT_CALL(instance->setChannelGroup(m_dryGroup));
        // A paused (or still scheduled) channel resumes instead of restarting.
        if (instance->m_Paused)
        {
            ApplyCachedParameters();
            // Cleared before ApplyPauseState, which reads it. A channel held only by the manager's
            // global pause also takes this branch: it stays paused until that pause ends, and it
            // is not restarted.
            m_Paused = false;
            ApplyPauseState();
            return;
        }
    }
    // The argument false keeps the one-shots. Besides ending the old main channel, this clears the
    // scheduled start and end flags, so the new playback does not inherit them.
    Stop(false);

    if (clip != nullptr)
    {
        m_Channel = clip->CreateChannel(true, 0);
        // The back pointer is what leads RolloffCallback from a kit channel to this source. Stop
        // clears it before it stops the channel.
        if (SoundChannelInstance* const instance = m_Channel.GetInstance())
            instance->m_Source = this;
    }
    else
    {
        // No clip, so the sound has to come from a script filter. Passing true makes the units on
        // demand, and only a game object without such a script ends in the warning.
        dynamic_array<AudioKit::DSP*> dsps(MemoryLabel::TempAlloc);
        if (!CollectFilterDSPs(GetGameObjectPtr(), dsps, true))
        {
            const Deroz::GameObject* const gameObject = GetGameObjectPtr();
            WarningString(FormatString("Only custom filters can be played. Please add a custom filter or an "
                                       "audioclip to the audiosource (%s).",
                                       gameObject != nullptr ? gameObject->GetName() : ""));
            return;
        }
        void* userData = nullptr;
        dsps[0]->getUserData(&userData);
        // The unit carries its filter as user data. A filter that a listener already holds is not
        // taken over, as one unit cannot serve both chains.
        AudioCustomFilter* const filter = static_cast<AudioCustomFilter*>(userData);
        if (filter != nullptr && filter->m_Listener != nullptr)
        {
            WarningStringObject(
                "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like "
                "lowpass are instantiated separately, the custom script DSP filter components may only be used by "
                "either the AudioSource or AudioListener at a time. In this case it was attached to the "
                "AudioListener first, so it remains connected to this.",
                GetInstanceID());
            return;
        }
        if (!PlayFilterDSP(*manager, filter, dsps[0]))
            return;
    }

    // Fetched again because either branch above has replaced m_Channel. It is null when the clip
    // gave no channel, and Play then ends without scheduling anything.
    SoundChannelInstance* const instance = m_Channel.GetInstance();
    if (instance == nullptr)
        return;
    SOURCE_KIT_CALL(instance->setChannelGroup(m_dryGroup));
    // Runs after PlayFilterDSP has set m_PlayingDSP, which is the unit this call leaves out. In
    // the other order the generator would be pulled off its own channel and placed in the wet
    // group as an effect.
    AddFilterDSPsToWetGroup();
    ApplyCachedParameters();
    // Only the flag is cleared here; unlike in PlayOneShot, ApplyPauseState is not called. The
    // rewound channel goes to the manager together with the requested time.
    m_Paused = false;
    instance->SetPositionPCM(0);
    manager->ScheduleSource(*this, time);
}

// Plays a clip beside the main channel, on a record of its own in m_OneShots, so repeated calls
// overlap and do not cut each other off. The list owns the record: OnChannelEnded frees it when
// its channel ends, Stop(true) frees whatever is left.
void AudioSource::PlayOneShot(AudioClip* clip, const float volumeScale)
{
    AudioManager* const manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || clip == nullptr)
        return;
    if (!IsActive() || !GetEnabled())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    CreateGroups();
    MakeOutputMixerReady();
    if (clip->GetLoadState() == SoundHandleAPI::kLoadStateNone)
        clip->LoadAudioData();

    OneShot* const oneShot = NewWithLabel<OneShot>(MemoryLabel::Audio);
    oneShot->channel = clip->CreateChannel(true, 0);
    SoundChannelInstance* const instance = oneShot->channel.GetInstance();
    if (instance == nullptr)
    {
        // The record is not in the list yet, so nothing else would free it.
        DeleteWithLabel(oneShot, MemoryLabel::Audio);
        return;
    }
    instance->m_Flags |= 1;
    instance->m_OneShotVolumeScale = volumeScale;
    // The scale is stored just before this call so that the first volume the channel gets already
    // includes it. Later SetVolume calls change m_Volume only and leave the scale as it is.
    instance->UpdateVolume();
    instance->SetLoop(false);
    instance->m_Source = this;

    AddFilterDSPsToWetGroup();
    if (m_dryGroup != nullptr)
        SOURCE_KIT_CALL(instance->setChannelGroup(m_dryGroup));
    const Transform* const transform = static_cast<const Transform*>(GetGameObject().QueryTransform());
    const AudioKit::Vector position =
        KitVector(transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f));
    const AudioKit::Vector still{0.0f, 0.0f, 0.0f};
    instance->set3DAttributes(&position, &still);
    // Linked before ApplyCachedParameters below, since the setters reach channels through the
    // list. A record linked later would miss the pitch, priority, distances and mute of the
    // source.
    m_OneShots.push_front(oneShot->node);
    // The manager's pass refreshes channel by channel from now on.
    m_Refresh3DSnapshot.channel = nullptr;

    ApplyCachedParameters();
    UpdateChannel3D(*instance);
    manager->AddSource(*this);
    m_Paused = false;
    ApplyPauseState();
}

// Plays a filter's unit directly on a kit channel and wraps that channel as the main one. False
// means the kit refused to play it, which has been logged by then. True does not promise an
// instance, so Play still checks for one.
bool AudioSource::PlayFilterDSP(AudioManager& manager, AudioCustomFilter* const filter, AudioKit::DSP* const dsp)
{
    if (filter != nullptr)
        filter->m_PlayingSource = this;
    m_PlayingDSP = dsp;
    // The unit may still sit in a group's chain from earlier use as an effect, so it is detached
    // before it becomes the source of a channel.
    SOURCE_KIT_CALL(m_PlayingDSP->remove());
    AudioKit::System* const system = manager.GetFMODSystem();
    AudioKit::Channel* fmodChannel = nullptr;
    const AudioKit::Result result = system->playDSP(-1, m_PlayingDSP, true, &fmodChannel);
    if (result == AudioKit::kErrChannelAlloc)
    {
        WarningStringObject("Ran out of virtual channels. Sound will not be played.", GetInstanceID());
        return false;
    }
    if (result != AudioKit::kOK)
    {
        ErrorStringObject(FormatString("Sound could not be played. FMOD Error: %s", AudioKit::GetErrorText(result)),
                          GetInstanceID());
        return false;
    }
    // Software mixed, 3D, looping.
    const uint32_t mode = AudioKit::kModeSoftware | AudioKit::kMode3D | AudioKit::kModeLoopNormal;
    ReportAudioKitResult(fmodChannel->setMode(mode), kSourcePlaybackUnit, __LINE__, "fmodChannel->setMode (mode)");
    // A generated signal has no sample rate of its own, so the channel takes the mixer's. With an
    // output rate of 48000 the channel frequency becomes 48000.0, and the unit's samples play at
    // the speed they were made for.
    int samplerate = 0;
    ReportAudioKitResult(system->getSoftwareFormat(&samplerate, nullptr, nullptr, nullptr, nullptr, nullptr),
                         kSourcePlaybackUnit, __LINE__,
                         "GetAudioManager().GetFMODSystem()->getSoftwareFormat(&samplerate, NULL, NULL, NULL, NULL, "
                         "NULL)");
    ReportAudioKitResult(fmodChannel->setFrequency(static_cast<float>(samplerate)), kSourcePlaybackUnit, __LINE__,
                         "fmodChannel->setFrequency(samplerate)");
    // Made from an empty handle, as there is no clip behind it; SetFMODChannel then ties the
    // instance to the channel the kit just returned.
    m_Channel = SoundChannel::Create(SoundHandle(), true);
    if (SoundChannelInstance* const instance = m_Channel.GetInstance())
    {
        instance->SetFMODChannel(fmodChannel);
        instance->m_Source = this;
    }
    return true;
}

// Ends the main channel and, when asked, the one-shots, then releases the filter units and the
// manager's hold on this source once nothing sounds any more. It may be called with nothing
// playing: each part tests for its own object.
void AudioSource::Stop(const bool stopOneShots)
{
    m_HasScheduledStart = false;
    m_HasScheduledEnd = false;
    if (SoundChannelInstance* const instance = m_Channel.GetInstance())
    {
        // The link back is cut before the channel stops, so code that follows m_Source during the
        // stop no longer arrives at this source.
        instance->m_Source = nullptr;
        instance->Stop();
    }
    m_Channel = SoundChannel();

    if (stopOneShots)
    {
        // Each record leaves the list before its channel stops, so the end
        // report of the stop finds nothing left to free.
        while (ListNode<OneShot>* const node = m_OneShots.first())
        {
            OneShot* const oneShot = node->GetOwner();
            node->RemoveFromList();
            if (SoundChannelInstance* const instance = oneShot->channel.GetInstance())
            {
                instance->m_Source = nullptr;
                instance->Stop();
            }
            DeleteWithLabel(oneShot, MemoryLabel::Audio);
        }
    }

    // A filter was playing as generator. Its unit is detached and the filter's own link to this
    // source is cleared too, otherwise the filter would keep pointing at a source that no longer
    // plays it.
    if (m_PlayingDSP != nullptr)
    {
        SOURCE_KIT_CALL(m_PlayingDSP->remove());
        AudioCustomFilter* filter = nullptr;
        if (SOURCE_KIT_CALL(m_PlayingDSP->getUserData((void**)&filter)) && filter != nullptr)
            filter->m_PlayingSource = nullptr;
        m_PlayingDSP = nullptr;
    }

    // After Stop(false) one-shots may still sound. They run through the filter units in the wet
    // group and need the manager's updates, so both stay in place until a Stop finds the list
    // empty.
    if (m_OneShots.empty())
    {
        dynamic_array<AudioKit::DSP*> dsps(MemoryLabel::TempAlloc);
        // False: units that do not exist yet are not created just to be removed.
        CollectFilterDSPs(GetGameObjectPtr(), dsps, false);
        for (AudioKit::DSP* const dsp : dsps)
            SOURCE_KIT_CALL(dsp->remove());
        if (AudioManager* const manager = GetAudioManagerPtr())
            manager->RemoveSource(*this);
    }
}

// Forgets a channel that has ended. The channel is matched by instance address, first against the
// main channel and then against the one-shots; an instance that belongs to neither changes
// nothing.
void AudioSource::OnChannelEnded(SoundChannelInstance& channel)
{
    if (m_Channel.GetInstance() == &channel)
    {
        // The handle is dropped and the schedule flags go with it, since they describe this
        // channel's delays. Left set, they would make the end of a later global pause try to shift
        // delays that are gone.
        m_Channel = SoundChannel();
        m_HasScheduledStart = false;
        m_HasScheduledEnd = false;
        if (AudioManager* const manager = GetAudioManagerPtr())
            manager->UnscheduleSource(*this);
        return;
    }
    for (ListNode<OneShot>* node = m_OneShots.first(); node != nullptr && node != m_OneShots.end();)
    {
        // Read first, because the record holding this node may be deleted below.
        ListNode<OneShot>* const next = node->GetNext();
        if (node->GetOwner()->channel.GetInstance() == &channel)
        {
            node->RemoveFromList();
            DeleteWithLabel(node->GetOwner(), MemoryLabel::Audio);
        }
        node = next;
    }
}

void AudioSource::Pause()
{
    m_Paused = true;
    ApplyPauseState();
}

void AudioSource::UnPause()
{
    m_Paused = false;
    ApplyPauseState();
}

// A source waiting in the manager's schedule counts as playing although its channel may not have
// started, and so does one with one-shots, unless it is paused.
bool AudioSource::IsPlaying()
{
    if (m_ScheduledNode.IsInList() && !m_Paused)
        return true;
    if (!m_OneShots.empty() && !m_Paused)
        return true;
    SoundChannelInstance* const instance = m_Channel.GetInstance();
    if (instance == nullptr)
        return false;
    bool playing = false;
    if (instance->isPlaying(&playing) != AudioKit::kOK)
        return false;
    // For a source that is not paused, having a channel that answers the query is enough; the
    // kit's own playing state matters only below.
    if (!m_Paused)
        return true;
    if (!playing)
        return false;
    // The source is flagged as paused here, so this is true only while the pause has not been
    // passed on to the channel.
    return !instance->m_Paused;
}

void AudioSource::SetVolume(const float volume)
{
    m_Volume = Clamp(volume, 0.0f, 1.0f);
    // A spatializer's source gets its distance attenuation only here: the
    // kit's rolloff callback answers 1 for it.
    float channelVolume = m_Volume;
    // Blends between no attenuation and full attenuation. With volume 0.8, attenuation 0.4 and
    // blend 0.5 the factor is (0.4 - 1) * 0.5 + 1 = 0.7 and the channel gets 0.56. At blend 0 the
    // factor is 1, whatever the distance. m_Volume keeps 0.8, so repeated calls do not add up.
    if (m_SpatializerData != nullptr)
        channelVolume *= (GetAttenuation() - 1.0f) * m_SpatializerData->spatialBlend + 1.0f;
    ForEachChannel(
        [channelVolume](SoundChannelInstance& channel, bool)
        {
            channel.m_Volume = channelVolume;
            channel.UpdateVolume();
        });
}

// Each refusal returns before m_Pitch is written, so the source and its channels keep the last
// accepted pitch.
void AudioSource::SetPitch(const float pitch)
{
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!",
                            GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    const AudioClip* const clip = m_AudioClip;
    // Backward playback passes when either the compression format or the load type is 0. Without a
    // clip a negative pitch is accepted as well.
    if (pitch < 0.0f && clip != nullptr && clip->GetCompressionFormat() != 0 && clip->m_LoadType != 0)
    {
        WarningStringObject("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only "
                            "supported for AudioClips which are stored in an uncompressed format or will be "
                            "decompressed at load time.",
                            GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    ForEachChannel(
        [this](SoundChannelInstance& channel, bool)
        {
            channel.m_Pitch = m_Pitch;
            channel.UpdatePitch();
        });
}

void AudioSource::SetPriority(const int priority)
{
    // Kept within 0 to 256: -5 becomes 0 and 300 becomes 256.
    m_Priority = priority < 0 ? 0 : priority > kMaxPriority ? kMaxPriority : priority;
    ForEachChannel([this](SoundChannelInstance& channel, bool) { channel.setPriority(m_Priority); });
}

void AudioSource::SetDopplerLevel(const float level)
{
    m_DopplerLevel = Clamp(level, 0.0f, kMaxDopplerLevel);
    ForEachChannel([this](SoundChannelInstance& channel, bool) { channel.set3DDopplerLevel(m_DopplerLevel); });
}

void AudioSource::SetMinDistance(const float distance)
{
    // Negative values and NaN both fail the comparison and become 0.
    m_MinDistance = distance > 0.0f ? distance : 0.0f;
    ForEachChannel([this](SoundChannelInstance& channel, bool)
                   { channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance); });
}

void AudioSource::SetMaxDistance(const float distance)
{
    // The maximum never drops below the minimum in force: with a minimum of 10, a request for 5
    // stores 10. The stored minimum therefore has to be current before this is called.
    m_MaxDistance = distance < m_MinDistance ? m_MinDistance : distance;
    ForEachChannel([this](SoundChannelInstance& channel, bool)
                   { channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance); });
}

void AudioSource::SetLoop(const bool loop)
{
    m_Loop = loop;
    // One-shots never loop.
    ForEachChannel([loop](SoundChannelInstance& channel, const bool oneShot) { channel.SetLoop(!oneShot && loop); });
}

void AudioSource::SetMute(const bool mute)
{
    m_Mute = mute;
    ForEachChannel([mute](SoundChannelInstance& channel, bool) { channel.setMute(mute); });
}

void AudioSource::SetSpatialize(const bool spatialize)
{
    m_Spatialize = spatialize;
    // The groups are revisited only if the wish and the existing unit disagree; CreateGroups then
    // makes or releases the unit through UpdateSpatializer. If the unit could not be made, the two
    // still disagree and the next call tries again.
    if (spatialize != (m_SpatializerDSP != nullptr))
        CreateGroups();
}

// Compares instance IDs, with 0 for no clip, so setting the same clip again does not interrupt
// playback. For a different clip all channels, one-shots included, stop before the reference
// changes.
void AudioSource::SetAudioClip(AudioClip* clip)
{
    const int32_t instanceID = clip != nullptr ? clip->GetInstanceID() : 0;
    if (instanceID == m_AudioClip.GetInstanceID())
        return;
    Stop(true);
    m_AudioClip.SetInstanceID(instanceID);
}

// Pushes each cached field to the channels by calling its setter with the stored value. Used after
// a channel was created or is about to resume, when it may hold other values than the source.
void AudioSource::ApplyCachedParameters()
{
    SetupGroups();
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    // The minimum goes before the maximum, because SetMaxDistance clamps against m_MinDistance.
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    m_Pan2D = Clamp(m_Pan2D, -1.0f, 1.0f);
    UpdateChannels3D();
    // Comes after the 3D refresh: for a source with a spatializer the volume depends on the
    // spatial blend that the refresh stores in the plugin's data.
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    SetSpatialize(m_Spatialize);
}

// Brings groups, spatializer and routing to the state the fields ask for. It can be repeated:
// groups that exist are kept, and only a missing one is created. Without a manager or a kit system
// it does nothing, and SetupGroups copes with the missing groups.
void AudioSource::CreateGroups()
{
    AudioManager* const manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetFMODSystem() == nullptr)
        return;
    if (m_dryGroup == nullptr)
        SOURCE_KIT_CALL(GetAudioManager().GetFMODSystem()->createChannelGroup("ASrcDryGroup", &m_dryGroup));
    if (m_wetGroup == nullptr)
        SOURCE_KIT_CALL(GetAudioManager().GetFMODSystem()->createChannelGroup("ASrcWetGroup", &m_wetGroup));
    manager->AddKitObjectsHolder(*this);
    // Between creating the groups and refreshing the channels on purpose: a new unit is added to
    // the dry group, so that must exist, and the refresh below picks its path by whether there is
    // a unit.
    UpdateSpatializer(*manager);
    SetupGroups();
    UpdateChannels3D();
}

AudioKit::ChannelGroup* AudioSource::GetOutputGroup() const
{
    // A resolved mixer group takes the place of the manager's group once its mixer is ready.
    AudioMixerGroupRef group;
    if (ResolveAudioMixerGroup(m_OutputAudioMixerGroup.m_InstanceID, group) && group.mixer->GetMemory() != nullptr)
    {
        if (AudioKit::ChannelGroup* const mixerGroup = group.mixer->GetGroupChannelGroup(group.guid))
            return mixerGroup;
    }
    const AudioManager& manager = GetAudioManager();
    // Only this fallback looks at m_BypassListenerEffects; a source routed to a ready mixer group
    // is not affected by it.
    return m_BypassListenerEffects ? manager.GetChannelGroup_NoFX_UseVolume() : manager.GetChannelGroup_FX_UseVolume();
}

// Makes the unit when spatializing is on and none exists, releases it when it is off. An existing
// unit is kept as it is. No spatializer plugin in the project is a normal case and stays silent; a
// plugin that cannot be found or created is reported, and the source goes on without a unit.
void AudioSource::UpdateSpatializer(AudioManager& manager)
{
    if (!m_Spatialize)
    {
        ReleaseSpatializer();
        return;
    }
    if (m_SpatializerDSP != nullptr || !manager.HasSpatializerPlugin())
        return;
    const AudioPluginEffect* const definition = manager.GetSpatializerDefinition();
    if (definition == nullptr)
    {
        WarningStringObject("Audio source failed to initialize audio spatializer. An audio spatializer is specified "
                            "in the audio project settings, but the associated plugin was not found or initialized "
                            "properly. Please make sure that the selected spatializer is compatible with the target.",
                            GetInstanceID());
        return;
    }
    SpatializerData* data = nullptr;
    AudioKit::DSP* const dsp = definition->CreateDSP(manager.GetFMODSystem(), nullptr, nullptr, 0, &data);
    if (dsp == nullptr)
    {
        WarningStringObject("Audio source failed to initialize audio spatializer. Please check that the project "
                            "audio settings and make sure that the selected spatializer is compatible with the "
                            "target.",
                            GetInstanceID());
        return;
    }
    m_SpatializerDSP = dsp;
    m_SpatializerData = data;
    // The main channel's recorded values were written without a spatializer. Gather3D tests the
    // snapshot before it looks for a unit, so an old one would keep this source from being
    // refreshed.
    m_Refresh3DSnapshot.channel = nullptr;
    if (m_dryGroup != nullptr)
        SOURCE_KIT_CALL(m_dryGroup->addDSP(m_SpatializerDSP, 0));
}

void AudioSource::ReleaseSpatializer()
{
    // The data came from CreateDSP along with the unit, so the pointer is dropped before the unit
    // is released.
    m_SpatializerData = nullptr;
    if (m_SpatializerDSP == nullptr)
        return;
    // Taken out of the dry group's chain first: a released unit would leave
    // the channels below it cut off from the group.
    SOURCE_KIT_CALL(m_SpatializerDSP->remove());
    SOURCE_KIT_CALL(m_SpatializerDSP->release());
    m_SpatializerDSP = nullptr;
}

// Initialises and wakes the mixer behind the output group, then routes again, as GetOutputGroup
// prefers the mixer's group only once its memory exists. With no such group, or if the mixer fails
// to initialise, the routing stays as it was.
void AudioSource::MakeOutputMixerReady()
{
    AudioMixerGroupRef group;
    if (!ResolveAudioMixerGroup(m_OutputAudioMixerGroup.m_InstanceID, group) || !group.mixer->EnsureInitialized())
        return;
    group.mixer->WakeChain();
    SetupGroups();
}

// Channels play into the dry group. Normally that feeds the wet group, which holds the script
// filters, and the wet group feeds the output. With m_BypassEffects the dry group is attached
// straight to the output, so the sound passes the filters by. The spatializer sits in the dry
// group and works either way.
void AudioSource::SetupGroups()
{
    if (m_dryGroup == nullptr || m_wetGroup == nullptr || GetAudioManagerPtr() == nullptr)
        return;
    AudioKit::ChannelGroup* const newParentGroup = GetOutputGroup();
    if (newParentGroup == nullptr)
        return;
    AudioKit::ChannelGroup* parentGroup = nullptr;
    if (m_BypassEffects)
    {
        SOURCE_KIT_CALL(m_dryGroup->getParentGroup(&parentGroup));
        // A group is attached only if its parent differs, so repeated calls leave an unchanged
        // graph alone.
        if (parentGroup != newParentGroup)
            SOURCE_KIT_CALL(newParentGroup->addGroup(m_dryGroup));
    }
    else
    {
        SOURCE_KIT_CALL(m_dryGroup->getParentGroup(&parentGroup));
        if (parentGroup != m_wetGroup)
            SOURCE_KIT_CALL(m_wetGroup->addGroup(m_dryGroup));
    }
    SOURCE_KIT_CALL(m_wetGroup->getParentGroup(&parentGroup));
    if (parentGroup != newParentGroup)
        SOURCE_KIT_CALL(newParentGroup->addGroup(m_wetGroup));
    UpdateEffectsActive(false);
}

// Combines the manager's pause with the source's own and passes the result to the channels.
// m_PauseDSPClock is the clock at which a global pause was first seen here, 0 when there is none,
// so further calls during the same pause do not overwrite it.
void AudioSource::ApplyPauseState()
{
    AudioManager* const manager = GetAudioManagerPtr();
    const bool globalPause = manager != nullptr && manager->IsPaused(false);
    if (globalPause && m_PauseDSPClock == 0)
        m_PauseDSPClock = manager->GetDSPClock();
    else if (!globalPause && m_PauseDSPClock != 0)
    {
        // The DSP clock ran on during the pause, so scheduled times move by its length. Paused at
        // clock 1000 and resumed at 5000, a start set for 3000 moves to 7000. Without this it
        // would be overdue and the sound would begin at once.
        if ((m_HasScheduledStart || m_HasScheduledEnd) && manager != nullptr)
            ShiftScheduledDelays(manager->GetDSPClock() - m_PauseDSPClock);
        m_PauseDSPClock = 0;
    }
    const bool paused = globalPause || m_Paused;
    ForEachChannel(
        [paused](SoundChannelInstance& channel, bool)
        {
            channel.m_Paused = paused;
            channel.UpdatePauseState();
        });
    UpdateEffectsActive(false);
}

void AudioSource::ShiftScheduledDelays(const uint64_t delta)
{
    SoundChannelInstance* const instance = m_Channel.GetInstance();
    if (instance == nullptr)
        return;
    for (const int type :
         {static_cast<int>(AudioKit::kDelayDSPClockStart), static_cast<int>(AudioKit::kDelayDSPClockEnd)})
    {
        // A delay that was not scheduled is left untouched; shifting it would turn an unset time
        // into a real one.
        if ((type == AudioKit::kDelayDSPClockStart && !m_HasScheduledStart) ||
            (type == AudioKit::kDelayDSPClockEnd && !m_HasScheduledEnd))
            continue;
        uint32_t high = 0;
        uint32_t low = 0;
        instance->getDelay(type, &high, &low);
        // The halves are joined before adding so that a carry reaches the high word: high 0, low
        // 0xFFFFFFF0 plus 0x20 gives high 1, low 0x10.
        const uint64_t shifted = ((static_cast<uint64_t>(high) << 32) | low) + delta;
        instance->setDelay(type, static_cast<uint32_t>(shifted >> 32), static_cast<uint32_t>(shifted & 0xFFFFFFFFu));
    }
}

bool AudioSource::AreAllChannelsVirtual()
{
    bool allVirtual = true;
    ForEachChannel(
        [&allVirtual](SoundChannelInstance& channel, bool)
        {
            // Starts as true, so a query that leaves it unset counts as virtual. A source without
            // channels also yields true, which lets its spatializer rest.
            bool isVirtual = true;
            channel.isVirtual(&isVirtual);
            allVirtual = allVirtual && isVirtual;
        });
    return allVirtual;
}

void AudioSource::UpdateEffectsActive(const bool force)
{
    // Only the spatializer unit follows the state: with virtual effects on, it
    // rests while every channel of the source is virtual.
    const AudioManager* const manager = GetAudioManagerPtr();
    if (manager == nullptr || (!force && !manager->m_VirtualizeEffects))
        return;
    // Without virtual effects only a forced call gets this far, and active is then true. That is
    // how a resting unit is switched on again after the setting changes.
    const bool active = !manager->m_VirtualizeEffects || !AreAllChannelsVirtual();
    if (m_SpatializerDSP != nullptr)
        SOURCE_KIT_CALL(m_SpatializerDSP->setActive(active));
}

void AudioSource::AddFilterDSPsToWetGroup()
{
    if (m_wetGroup == nullptr)
        return;
    dynamic_array<AudioKit::DSP*> dsps(MemoryLabel::TempAlloc);
    CollectFilterDSPs(GetGameObjectPtr(), dsps, true);
    for (AudioKit::DSP* const dsp : dsps)
    {
        // The unit being played as generator belongs to its channel and must not be moved into the
        // group.
        if (dsp == m_PlayingDSP)
            continue;
        // Removed first, as the unit may already be in this group's chain from an earlier Play.
        SOURCE_KIT_CALL(dsp->remove());
        SOURCE_KIT_CALL(m_wetGroup->addDSP(dsp, 0));
    }
}

// Gives back all kit objects of the source. The sound stops first, then the filters and the
// spatializer go while the groups they sit in still exist, and the groups are released last.
// Clearing the pointers lets CreateGroups build new ones later.
void AudioSource::Cleanup()
{
    Stop(true);
    if (Deroz::GameObject* const gameObject = GetGameObjectPtr())
    {
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            MonoBehaviour* const behaviour =
                AudioCustomFilter::ScriptBehaviourOf(gameObject->GetComponentPtrAtIndex(i));
            if (AudioCustomFilter* const filter = behaviour != nullptr ? behaviour->GetAudioCustomFilter() : nullptr)
                filter->Cleanup();
        }
    }
    ReleaseSpatializer();
    if (m_dryGroup != nullptr)
        SOURCE_KIT_CALL(m_dryGroup->release());
    if (m_wetGroup != nullptr)
        SOURCE_KIT_CALL(m_wetGroup->release());
    m_dryGroup = nullptr;
    m_wetGroup = nullptr;
    m_KitObjectsNode.RemoveFromList();
}

void AudioSource::DecideUpdateMode()
{
    // Mode 0 means undecided. It is resolved from the game object once and then kept, so a mode
    // that is already set is not replaced. Mode 1 refreshes in FixedUpdate, mode 2 in Update.
    if (m_UpdateMode == 0)
        m_UpdateMode = AudioManager::GetAutomaticUpdateMode(GetGameObject());
}

// Refreshes nothing itself; it only answers whether this source is due for a refresh outside the
// fixed step.
bool AudioSource::AudioUpdate()
{
    DecideUpdateMode();
    return m_UpdateMode == 2 && IsActive() && GetEnabled();
}

void AudioSource::Update()
{
    DecideUpdateMode();
    if (m_UpdateMode == 2 && IsActive() && GetEnabled())
        UpdateChannels3D();
}

void AudioSource::FixedUpdate()
{
    DecideUpdateMode();
    if (m_UpdateMode == 1)
        UpdateChannels3D();
}

// Refreshes position, velocity, panning, reverb and volume of the live channels. A single combined
// write per channel is tried first; if that path does not apply, the separate kit calls follow.
void AudioSource::UpdateChannels3D()
{
    // One velocity and one set of listener-relative values per refresh: every
    // channel gets the displacement since the previous refresh, not only the
    // first one refreshed, and all stand at the game object's position.
    m_RefreshStarted = false;
    if (UpdateChannels3DAtOnce())
        return;
    Refresh3D refresh;
    bool begun = false;
    ForEachChannel(
        [this, &refresh, &begun](SoundChannelInstance& channel, bool)
        {
            bool playing = false;
            if (channel.isPlaying(&playing) == AudioKit::kErrInvalidHandle)
                return;
            // Begun at the first channel that still has a valid handle. Without one,
            // m_LastPosition stays as it was.
            if (!begun)
            {
                const Transform* const transform = GetTransformPtr();
                if (transform == nullptr)
                    return;
                BeginRefresh3D(*transform, refresh);
                begun = true;
            }
            ApplyRefresh3D(channel, refresh);
        });
    m_RefreshStarted = false;
}

// Returns false before anything was changed, so the caller can start over with the separate calls.
// A channel that accepts but then fails its write is repaired here with those calls, and the
// result is still true.
bool AudioSource::UpdateChannels3DAtOnce()
{
    // A spatializer pans and attenuates on its own: the calls one by one.
    if (m_SpatializerDSP != nullptr || m_SpatializerData != nullptr)
        return false;
    // All channels are asked before one is written. A source without channels also leaves through
    // the false return, which is what any is for.
    bool accepted = true;
    bool any = false;
    ForEachChannel(
        [&accepted, &any](SoundChannelInstance& channel, bool)
        {
            accepted = accepted && channel.Accepts3DRefresh();
            any = true;
        });
    const Transform* const transform = any && accepted ? GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return false;
    Refresh3D refresh;
    BeginRefresh3D(*transform, refresh);
    m_Volume = Clamp(m_Volume, 0.0f, 1.0f);
    // The spread is kept as a fraction of a circle and goes out in degrees: 0.25 becomes 90.
    const AudioKit::Channel3DRefresh values{refresh.kitPosition,
                                            refresh.kitVelocity,
                                            refresh.spatialBlend,
                                            refresh.spread * 360.0f,
                                            refresh.stereoPan,
                                            refresh.roomLevel,
                                            m_Volume};
    ForEachChannel(
        [this, &values, &refresh](SoundChannelInstance& channel, bool)
        {
            channel.m_Volume = m_Volume;
            if (channel.Apply3DRefresh(values) != AudioKit::kOK)
                ApplyRefresh3D(channel, refresh);
        });
    m_LastPosition = refresh.position;
    m_RefreshStarted = false;
    return true;
}

void AudioSource::UpdateChannel3D(SoundChannelInstance& channel)
{
    bool playing = false;
    if (channel.isPlaying(&playing) == AudioKit::kErrInvalidHandle)
        return;
    const Transform* const transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    Refresh3D refresh;
    BeginRefresh3D(*transform, refresh);
    ApplyRefresh3D(channel, refresh);
}

// Refreshes many sources in two passes. Gather3D decides for each source whether it needs a
// refresh at all and whether its main channel alone will do; the second loop does the work. The
// listener and the step time are read once for the whole batch.
void AudioSource::RefreshSources3D(AudioSource3DRecord* const sources, const size_t count)
{
    const AudioListener* const listener = GetActiveAudioListener();
    const float inverseStepTime = AudioManager::GetInverseStepTime();
    // Without the transforms' change messages a move would go unseen: no source is left alone.
    const MessageHandler* const handler = ::GetMessageHandler();
    // The fourth value is the velocity of a source that has not moved, computed with the same
    // multiplication as the real ones. Its bits then match what the refresh of a resting source
    // produces, which the snapshot compares exactly.
    Frame3D frame{listener != nullptr ? listener->GetLastPosition() : Vector3f(0.0f, 0.0f, 0.0f),
                  listener != nullptr,
                  inverseStepTime,
                  Vector3f(0.0f, 0.0f, 0.0f) * inverseStepTime,
                  handler != nullptr && handler->HasSupport(kClassID, kOnTransformChanged.messageID),
                  0};
    // The pass runs on the main thread only.
    static uint32_t lastListener[7] = {};
    // Numbers the runs of passes that share one listener state. It goes up when the listener
    // position, the rest velocity or the presence of a listener changes, so a snapshot compares
    // one number in place of seven values. The first pass makes it 1.
    static uint64_t epoch = 0;
    const uint32_t listenerBits[7] = {std::bit_cast<uint32_t>(frame.listenerPosition.x),
                                      std::bit_cast<uint32_t>(frame.listenerPosition.y),
                                      std::bit_cast<uint32_t>(frame.listenerPosition.z),
                                      std::bit_cast<uint32_t>(frame.restVelocity.x),
                                      std::bit_cast<uint32_t>(frame.restVelocity.y),
                                      std::bit_cast<uint32_t>(frame.restVelocity.z),
                                      uint32_t(frame.hasListener)};
    if (epoch == 0 || std::memcmp(listenerBits, lastListener, sizeof(listenerBits)) != 0)
    {
        std::memcpy(lastListener, listenerBits, sizeof(listenerBits));
        ++epoch;
    }
    frame.epoch = epoch;
    // Positions and channels first, in a loop small enough that the loads of
    // many sources' objects overlap.
    bool any = false;
    for (size_t i = 0; i < count; ++i)
    {
        static_cast<AudioSource*>(sources[i].source)->Gather3D(frame, sources[i]);
        any |= sources[i].refresh;
    }
    for (size_t i = 0; any && i < count; ++i)
    {
        const AudioSource3DRecord& record = sources[i];
        if (!record.refresh)
            continue;
        AudioSource* const source = static_cast<AudioSource*>(record.source);
        // The full refresh serves sources without a gathered channel, such as those with one-shots
        // or a spatializer, and channels that refused the combined write.
        if (record.channel == nullptr || !source->RefreshMainChannel3D(frame, record))
            source->UpdateChannels3D();
    }
}

// Fills in the record for the second loop. With refresh false the source is left alone; with
// refresh true and a channel, only that channel is written; with refresh true and no channel, the
// source gets the full refresh.
void AudioSource::Gather3D(const Frame3D& frame, AudioSource3DRecord& record)
{
    // These defaults ask for the full refresh, so each early return below that changes nothing
    // falls back to it.
    record.channel = nullptr;
    record.refresh = true;
    SoundChannelInstance* const instance = m_Channel.GetInstance();
    // A snapshot is never kept with one-shots or a spatializer (making either drops it).
    const bool holds = instance != nullptr && Refresh3DSnapshotHolds(frame, *instance);
    if (!holds && (m_SpatializerDSP != nullptr || m_SpatializerData != nullptr || !m_OneShots.empty()))
        return;
    // No main channel and, by the test above, no one-shots either: nothing is there to refresh.
    // The other case is a channel that still holds what would be written.
    if (instance == nullptr || holds)
    {
        // As UpdateChannels3D without a channel, or as the refresh that
        // would write what the channel holds (the source's line left clean).
        if (m_RefreshStarted)
            m_RefreshStarted = false;
        record.refresh = false;
        return;
    }
    const Transform* const transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    record.position = transform->GetPosition();
    record.channel = instance;
    // What the refresh reads next: the source's last position, its curves'
    // keys and the kit channel's parameters.
    __builtin_prefetch(&m_LastPosition);
    for (const AnimationCurve* const curve :
         {&m_PanLevelCustomCurve, &m_SpreadCustomCurve, &m_ReverbZoneMixCustomCurve})
    {
        if (curve->GetKeyCount() > 0)
            __builtin_prefetch(&curve->GetKey(0));
    }
    if (const AudioKit::Channel* const channel = instance->GetFMODChannel())
        __builtin_prefetch(channel);
}

// Writes the main channel with the values gathered for the batch. False means the channel was left
// to the full refresh. m_LastPosition is untouched then, so UpdateChannels3D computes the same
// displacement again.
bool AudioSource::RefreshMainChannel3D(const Frame3D& frame, const AudioSource3DRecord& record)
{
    SoundChannelInstance* const instance = record.channel;
    Refresh3D refresh;
    refresh.position = record.position;
    const Vector3f velocity = (refresh.position - m_LastPosition) * frame.inverseStepTime;
    const float distance = frame.hasListener ? Magnitude(refresh.position - frame.listenerPosition) : 0.0f;
    ComputeRefresh3D(velocity, distance, refresh);
    const float volume = Clamp(m_Volume, 0.0f, 1.0f);
    // Member by member: the refresh's values were just stored as scalars.
    const AudioKit::Channel3DRefresh values{{refresh.position.x, refresh.position.y, refresh.position.z},
                                            {velocity.x, velocity.y, velocity.z},
                                            refresh.spatialBlend,
                                            refresh.spread * 360.0f,
                                            refresh.stereoPan,
                                            refresh.roomLevel,
                                            volume};
    // Kept so the instance's volume can be put back if the channel refuses; the write needs the
    // new one in place.
    const float channelVolume = instance->m_Volume;
    instance->m_Volume = volume;
    SoundChannelInstance::Refresh3DStamp stamp;
    const int result = instance->Apply3DRefresh(values, &stamp);
    // An invalid parameter is the one error handled here, with the separate calls below. Any other
    // error hands the channel back to the caller. Neither leaves a snapshot behind.
    if (result != AudioKit::kOK && result != AudioKit::kErrInvalidParam)
    {
        // Refused before any check of the values: the channel takes the calls one by one.
        instance->m_Volume = channelVolume;
        m_Refresh3DSnapshot.channel = nullptr;
        return false;
    }
    m_Volume = volume;
    m_RefreshVelocity = velocity;
    // Values the single write refused: the calls one by one, as UpdateChannels3D makes them.
    if (result != AudioKit::kOK)
        ApplyRefresh3D(*instance, refresh);
    m_LastPosition = refresh.position;
    m_RefreshStarted = false;
    if (result == AudioKit::kOK)
        TakeRefresh3DSnapshot(frame, *instance, stamp, velocity, volume);
    else
        m_Refresh3DSnapshot.channel = nullptr;
    return true;
}

// The order pan level, spread, reverb mix is also the index order of the snapshot's curve fields.
// Refresh3DSnapshotHolds passes the same indices by hand, so both must change together.
const AnimationCurve* AudioSource::Refresh3DCurve(const int index) const
{
    return index == 0 ? &m_PanLevelCustomCurve : (index == 1 ? &m_SpreadCustomCurve : &m_ReverbZoneMixCustomCurve);
}

// Remembers the inputs of a refresh so later passes can tell that repeating it would change
// nothing. Taken only for a source at rest, whose transform changes are reported, and whose curves
// give a fixed value.
void AudioSource::TakeRefresh3DSnapshot(const Frame3D& frame, const SoundChannelInstance& instance,
                                        const SoundChannelInstance::Refresh3DStamp& stamp, const Vector3f& velocity,
                                        const float volume)
{
    Refresh3DSnapshot& snapshot = m_Refresh3DSnapshot;
    // Dropped first and set again as the last field but one, so each early return leaves no
    // snapshot and not a half-filled one.
    snapshot.channel = nullptr;
    // Only a refresh that wrote the rest velocity: the next refresh of a
    // source that stays where it is writes that velocity again.
    if (stamp.kitChannel == nullptr || !frame.tracksTransforms)
        return;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::bit_cast<uint32_t>(velocity[axis]) != std::bit_cast<uint32_t>(frame.restVelocity[axis]))
            return;
    }
    for (int i = 0; i < 3; ++i)
    {
        AnimationCurve& curve = *const_cast<AnimationCurve*>(Refresh3DCurve(i));
        const int keys = curve.GetKeyCount();
        // A curve evaluated between keys: left to the refresh.
        if (keys > 1 && m_MaxDistance > 0.0f)
            return;
        Keyframe* const key = &m_Refresh3DKeys[i];
        // A one-key curve is made to use the key stored in this source, next to the snapshot, so
        // the later check need not follow a pointer to a separate allocation. The key is copied
        // before the curve is pointed at the copy. A curve already set up this way is skipped.
        if (keys == 1 && curve.m_Curve.data() != key)
        {
            *key = curve.m_Curve[0];
            curve.m_Curve.assign_external(key, key + 1);
        }
        // Counts are capped at 2: 0, 1 and 5 keys are stored as 0, 1 and 2. An empty curve stores
        // the value 0, which the check does not look at.
        snapshot.curveKeys[i] = uint8_t(keys < 2 ? keys : 2);
        snapshot.curveValues[i] = keys > 0 ? std::bit_cast<uint32_t>(curve.GetKey(0).value) : 0u;
    }
    // Member by member: the stamp was just stored as scalars.
    snapshot.stamp.kitChannel = stamp.kitChannel;
    snapshot.stamp.kitWritten = stamp.kitWritten;
    snapshot.stamp.volume = stamp.volume;
    snapshot.epoch = frame.epoch;
    snapshot.bypassReverbZones = m_BypassReverbZones;
    // The stored volume as just written, not read back (a wide load would wait for the store).
    snapshot.volume = std::bit_cast<uint32_t>(volume);
    snapshot.pan2D = std::bit_cast<uint32_t>(m_Pan2D);
    snapshot.maxDistance = std::bit_cast<uint32_t>(m_MaxDistance);
    snapshot.channel = &instance;
    m_TransformChangedSinceSnapshot = false;
}

// True if a refresh now would write what the channel already holds. It compares the source's
// inputs with those recorded and finally asks the channel whether its own state still matches the
// stamp.
bool AudioSource::Refresh3DSnapshotHolds(const Frame3D& frame, const SoundChannelInstance& instance) const
{
    const Refresh3DSnapshot& snapshot = m_Refresh3DSnapshot;
    // The channel is compared by address only, so a snapshot of an instance that no longer exists
    // is not read through.
    if (snapshot.channel != &instance || m_TransformChangedSinceSnapshot || !frame.tracksTransforms)
        return false;
    // Every difference or-ed together, bit for bit, then one test.
    const auto bits = [](const float value) { return std::bit_cast<uint32_t>(value); };
    // The same listener values as the snapshot's pass: the refresh now gives
    // the rest velocity the channel was found holding.
    uint32_t differs =
        uint32_t(snapshot.epoch != frame.epoch) | uint32_t(snapshot.bypassReverbZones != m_BypassReverbZones);
    // XOR gives 0 only for identical bits. 0.0 and -0.0 count as different, which costs one
    // needless refresh but never skips a needed one.
    differs |= (snapshot.volume ^ bits(m_Volume)) | (snapshot.pan2D ^ bits(m_Pan2D)) |
               (snapshot.maxDistance ^ bits(m_MaxDistance));
    for (int axis = 0; axis < 3; ++axis)
        differs |= bits(m_RefreshVelocity[axis]) ^ bits(frame.restVelocity[axis]);
    // The key counts (2 for more) and the first keys, which a one-key curve
    // keeps beside the snapshot.
    const auto curveDiffers = [&snapshot, &bits](const AnimationCurve& curve, const int index)
    {
        const int keys = curve.GetKeyCount();
        uint32_t curveDiffers = uint32_t((keys < 2 ? keys : 2) ^ snapshot.curveKeys[index]);
        if (keys > 0)
            curveDiffers |= bits(curve.GetKey(0).value) ^ snapshot.curveValues[index];
        return curveDiffers;
    };
    differs |= curveDiffers(m_PanLevelCustomCurve, 0) | curveDiffers(m_SpreadCustomCurve, 1) |
               curveDiffers(m_ReverbZoneMixCustomCurve, 2);
    return differs == 0 && instance.Holds3DRefresh(snapshot.stamp);
}

// Fills in the values for one refresh from the transform and the active listener. Without a
// listener the distance is 0.
void AudioSource::BeginRefresh3D(const Transform& transform, Refresh3D& refresh)
{
    refresh.position = transform.GetPosition();
    const AudioListener* const listener = GetActiveAudioListener();
    const float distance = listener != nullptr ? Magnitude(refresh.position - listener->GetLastPosition()) : 0.0f;
    // The velocity is computed once per refresh and reused for the other channels, since
    // ApplyRefresh3D moves m_LastPosition after each channel and a second computation would give
    // 0. Moving 0.5 units in a step of 0.02 seconds gives 0.5 * 50 = 25 units per second.
    if (!m_RefreshStarted)
    {
        const Vector3f velocity = (refresh.position - m_LastPosition) * AudioManager::GetInverseStepTime();
        m_RefreshVelocity = velocity;
        m_RefreshStarted = true;
        ComputeRefresh3D(velocity, distance, refresh);
    }
    else
    {
        ComputeRefresh3D(m_RefreshVelocity, distance, refresh);
    }
}

void AudioSource::ComputeRefresh3D(const Vector3f& velocity, const float distance, Refresh3D& refresh)
{
    refresh.kitPosition = KitVector(refresh.position);
    refresh.kitVelocity = KitVector(velocity);
    refresh.spatialBlend = GetSpatialBlend(distance);
    refresh.spread = GetSpreadDegrees(distance) / 360.0f;
    refresh.stereoPan = Clamp(m_Pan2D, -1.0f, 1.0f);
    refresh.reverbZoneMix = GetReverbZoneMix(distance);
    // The room level of the previous refresh's mix is kept: the mix changes
    // only with the distance on a curve of more than one key.
    if (!m_HasRoomLevel || !(refresh.reverbZoneMix == m_RoomLevelMix))
    {
        m_RoomLevelMix = refresh.reverbZoneMix;
        m_RoomLevel = ReverbZoneMixToRoomLevel(refresh.reverbZoneMix);
        m_HasRoomLevel = true;
    }
    refresh.roomLevel = m_RoomLevel;
}

void AudioSource::ApplyRefresh3D(SoundChannelInstance& channel, const Refresh3D& refresh)
{
    channel.set3DAttributes(&refresh.kitPosition, &refresh.kitVelocity);
    ApplySpatialParameters(channel, refresh);
    ApplyReverbZoneMix(channel, refresh);
    // The matrices go to the plugin's data after the spatial values, and the volume is set last,
    // because for a spatializer it uses the blend that ApplySpatialParameters has just stored.
    // SetVolume reaches all channels of the source, not only this one.
    UpdateSpatializerMatrices();
    m_LastPosition = refresh.position;
    SetVolume(m_Volume);
}

void AudioSource::ApplySpatialParameters(SoundChannelInstance& channel, const Refresh3D& refresh)
{
    const float spatialBlendLevel = refresh.spatialBlend;
    const float spread = refresh.spread;
    const float stereoPan = refresh.stereoPan;
    if (m_SpatializerDSP != nullptr)
    {
        // The plugin pans: the kit's own 3D panning is neutralised.
        SOURCE_KIT_CALL(channel.set3DPanLevel(1.0f));
        SOURCE_KIT_CALL(channel.set3DSpread(180.0f));
        SOURCE_KIT_CALL(channel.setPan(0.0f));
    }
    else
    {
        SOURCE_KIT_CALL(channel.set3DPanLevel(spatialBlendLevel));
        SOURCE_KIT_CALL(channel.set3DSpread(spread * 360.0f));
        SOURCE_KIT_CALL(channel.setPan(stereoPan));
    }
    // The plugin receives the real blend, spread and pan, although the kit channel above was given
    // fixed values.
    if (m_SpatializerData != nullptr)
    {
        m_SpatializerData->spatialBlend = spatialBlendLevel;
        m_SpatializerData->spread = spread * 360.0f;
        m_SpatializerData->stereoPan = stereoPan;
    }
}

void AudioSource::ApplyReverbZoneMix(SoundChannelInstance& channel, const Refresh3D& refresh)
{
    AudioKit::ReverbChannelProperties props{};
    // Read before writing so that only the room level changes and the channel's other reverb
    // properties survive.
    SOURCE_KIT_CALL(channel.getReverbProperties(&props));
    props.room = refresh.roomLevel;
    SOURCE_KIT_CALL(channel.setReverbProperties(&props));
    if (m_SpatializerData != nullptr)
        m_SpatializerData->reverbZoneMix = refresh.reverbZoneMix;
}

void AudioSource::UpdateSpatializerMatrices()
{
    if (m_SpatializerDSP == nullptr || m_SpatializerData == nullptr)
        return;
    const Transform* const transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    const Matrix4x4f localToWorld = transform->GetLocalToWorldMatrix();
    const AudioListener* const listener = GetActiveAudioListener();
    const Matrix4x4f& listenerMatrix = listener != nullptr ? listener->GetWorldToLocal() : localToWorld;
    std::memcpy(m_SpatializerData->sourceMatrix, localToWorld.m_Data, sizeof(m_SpatializerData->sourceMatrix));
    std::memcpy(m_SpatializerData->listenerMatrix, listenerMatrix.m_Data, sizeof(m_SpatializerData->listenerMatrix));
}

// Finds the source behind a kit channel by way of the channel's user data. Each missing link, such
// as a channel whose source has been cut by Stop, answers 1, which means no attenuation. The
// distance argument goes unused; GetAttenuation takes none.
float AudioSource::RolloffCallback(AudioKit::Channel* channel, float)
{
    void* userData = nullptr;
    if (channel == nullptr || channel->getUserData(&userData) != AudioKit::kOK || userData == nullptr)
        return 1.0f;
    const SoundUserDataGeneric* const record = static_cast<const SoundUserDataGeneric*>(userData);
    // User data is an untyped pointer, so the tag is checked before the owner is taken for a
    // channel instance.
    if (record->typeTag != GetSoundChannelUserDataTag() || record->owner == nullptr)
        return 1.0f;
    SoundChannelOwner* const owner = static_cast<SoundChannelInstance*>(record->owner)->m_Source;
    if (owner == nullptr)
        return 1.0f;
    // A spatializer's source is attenuated through its volume instead.
    const AudioSource* const source = static_cast<AudioSource*>(owner);
    return source->m_SpatializerDSP != nullptr ? 1.0f : source->GetAttenuation();
}

// Puts this class's rolloff and batch refresh into the shared hook table, through which they can
// be called without naming AudioSource.
void AudioSource::RegisterHooks()
{
    GetAudioSoundManagerHooks().sourceRolloff = &RolloffOfKitChannel;
    GetAudioSoundManagerHooks().refreshSources3D = &RefreshSources3D;
}
