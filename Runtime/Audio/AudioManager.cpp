/*
 * Keeps the kit in step with the engine: stored settings, the lists of sources, listeners and
 * mixers, pause time and the sounds made for clips. PostLoadSetup starts the kit, or resets it
 * when the settings call for it, and then applies volume and 3D factors. Each frame Update drives
 * mixers, scheduled starts, listeners and sources in that order, then the kit itself, and carries
 * out a requested reset after that. List membership and pause flags are kept even without a kit
 * system, while the updates return early.
 */
#include "Runtime/Audio/AudioManager.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioDownloadStream.h"
#include "Runtime/Audio/AudioPluginEffects.h"
#include "Runtime/Audio/AudioSoundManagerHooks.h"
#include "Runtime/Audio/ScriptAudioBuffers.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Files/Web/WWW.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

namespace
{
constexpr char kAudioManagerTypeName[] = "AudioManager";
// The volume's editor flag, kept as stored.
constexpr uint32_t kVolumeMetaFlags = 0x800;
constexpr int32_t kRigidbodyClassID = 54;

// A negative value becomes 0, a value above the maximum the maximum (NaN
// becomes 0 too: it would poison every mix it reaches).
template <class T>
void ClampSetting(T& value, const T minimum, const T maximum)
{
    // Written as a negated >= because an ordered comparison with NaN is false, so value < minimum
    // would let NaN through. A sample rate of 192000 ends at its maximum of 96000.
    if (!(value >= minimum))
        value = minimum;
    if (value > maximum)
        value = maximum;
}

} // namespace

AudioManager::AudioManager(const MemoryLabel label)
    : GlobalGameManager(label), m_Volume(1.0f), m_RolloffScale(1.0f), m_DopplerFactor(1.0f), m_DefaultSpeakerMode(2),
      m_SampleRate(0), m_DSPBufferSize(0), m_VirtualVoiceCount(512), m_RealVoiceCount(32), m_DisableAudio(false),
      m_VirtualizeEffects(true), m_AppliedVolume(1.0f), m_ListenerPaused(false), m_ApplicationPaused(false),
      m_FMODSystem(nullptr), m_ChannelGroup_FMODMaster(nullptr), m_ChannelGroup_FX_IgnoreVol(nullptr),
      m_ChannelGroup_FX_UseVol(nullptr), m_ChannelGroup_NoFX_IgnoreVol(nullptr), m_ChannelGroup_NoFX_UseVol(nullptr),
      m_DriverCaps(0), m_DriverSpeakerMode(2), m_ActiveConfiguration{2, 0, 0, 512, 32, false}, m_PausedDSPTicks(0),
      m_PauseStartDSPClock(0), m_DefaultDSPBufferLength(0), m_SoundManager(nullptr), m_ConfigurationChanged(false),
      m_DeviceWasChanged(false), m_ResetRequested(false), m_ConfigurationChangedDepth(0), m_MasterDSP(nullptr),
      m_EffectList(MemoryLabel::DynamicArray),
      m_Refresh3DSources(MemoryLabel::DynamicArray), m_StoredOutputDeviceID{}, m_OutputDeviceID{},
      m_ScriptBuffers(nullptr)
{
    EngineCallbackRegistry::Get().beforeScriptReload.Register(&AudioManager::RefreshScriptBuffersCallback);
}

AudioManager::~AudioManager()
{
    EngineCallbackRegistry::Get().beforeScriptReload.Unregister(&AudioManager::RefreshScriptBuffersCallback);
}

void AudioManager::Reset()
{
    // The lines below put stored settings and device IDs back to the constructor's defaults, so a
    // changed default belongs in both places. They leave the kit, the lists, the pause flags and
    // the active configuration alone.
    GlobalGameManager::Reset();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = 2;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_DisableAudio = false;
    m_VirtualizeEffects = true;
    std::memset(m_StoredOutputDeviceID, 0, sizeof(m_StoredOutputDeviceID));
    std::memset(m_OutputDeviceID, 0, sizeof(m_OutputDeviceID));
}

void AudioManager::CheckConsistency()
{
    ClampSetting(m_Volume, 0.0f, 1.0f);
    ClampSetting(m_RolloffScale, 0.0f, 10.0f);
    ClampSetting(m_DopplerFactor, 0.0f, 10.0f);
    ClampSetting(m_DefaultSpeakerMode, 1, 7);
    ClampSetting(m_SampleRate, 0, 96000);
    ClampSetting(m_DSPBufferSize, 0, 8192);
    ClampSetting(m_VirtualVoiceCount, 1, 4095);
    ClampSetting(m_RealVoiceCount, 1, 255);
}

template <class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the layout of the binary data, as the same function reads and
    // writes it. Moving or inserting a field breaks existing data that is read without a type
    // tree.
    transfer.Transfer(m_Volume, "m_Volume", kVolumeMetaFlags);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Transfer(m_VirtualizeEffects, "m_VirtualizeEffects");
    transfer.Align();
}

void AudioManager::TransferBinaryWrite(BinaryWriteTransfer& transfer)
{
    Transfer(transfer);
}

void AudioManager::TransferBinaryRead(BinaryReadTransfer& transfer)
{
    Transfer(transfer);
}

void AudioManager::TransferSwappedBinaryRead(SwappedBinaryReadTransfer& transfer)
{
    Transfer(transfer);
}

void AudioManager::TransferPPtrRemap(PPtrRemapTransfer&)
{
    // No persistent pointers.
}

void AudioManager::TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer)
{
    transfer.BeginTransfer(CommonString::kBase, kAudioManagerTypeName, this, kNoTransferMetaFlags);
    Transfer(transfer);
    transfer.EndTransfer();
}

void AudioManager::TransferTypeTreeRead(TypeTreeReadTransfer& transfer)
{
    // When the base is absent no field is touched, and EndTransfer is skipped because nothing was
    // begun.
    if (transfer.BeginTransfer(CommonString::kBase, kAudioManagerTypeName, nullptr, true) ==
        TypeTreeReadTransfer::kFieldAbsent)
        return;
    Transfer(transfer);
    transfer.EndTransfer();
}

void AudioManager::RegisterClassInfo()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, kAudioManagerTypeName, sizeof(AudioManager),
                          &ProduceObject<AudioManager>, false);
}

// ---- Pause

void AudioManager::SetPause(const bool paused)
{
    if (m_ListenerPaused == paused)
        return;
    m_ListenerPaused = paused;
    UpdatePauseState();
}

void AudioManager::SetApplicationPause(const bool paused)
{
    if (m_ApplicationPaused == paused)
        return;
    m_ApplicationPaused = paused;
    UpdatePauseState();
}

bool AudioManager::IsPaused(const bool ignoreListenerPause) const
{
    // An application pause holds whatever the argument says; ignoring the listener pause lifts
    // only that one. With just the listener paused, a source that ignores it gets false.
    return m_ApplicationPaused || (m_ListenerPaused && !ignoreListenerPause);
}

void AudioManager::UpdatePauseState()
{
    if (m_FMODSystem == nullptr)
        return;
    const uint64_t clock = GetDSPClock();
    if (m_ListenerPaused || m_ApplicationPaused)
    {
        // Zero means no pause is being timed. A second flag set during a pause keeps the first
        // start, and time is added only once both flags are off: paused at clock 48000 and resumed
        // at 72000 adds 24000 ticks.
        if (m_PauseStartDSPClock == 0)
            m_PauseStartDSPClock = clock;
    }
    else if (m_PauseStartDSPClock != 0)
    {
        m_PausedDSPTicks += clock - m_PauseStartDSPClock;
        m_PauseStartDSPClock = 0;
    }
    for (ListNode<AudioSourceEntry>* node = m_Sources.first(); node != nullptr && node != m_Sources.end();)
    {
        // Taken before the call, so the walk survives a source that unlinks itself in
        // ApplyPauseState.
        ListNode<AudioSourceEntry>* const next = node->GetNext();
        node->GetOwner()->ApplyPauseState();
        node = next;
    }
}

// ---- Lists

void AudioManager::AddSource(AudioSourceEntry& source)
{
    m_Sources.push_back(source.m_SourceNode);
}

void AudioManager::RemoveSource(AudioSourceEntry& source)
{
    // m_KitObjectsNode stays linked: a source out of the updates can still hold kit groups that
    // the shutdown must release.
    source.m_ScheduledNode.RemoveFromList();
    source.m_SourceNode.RemoveFromList();
}

void AudioManager::AddKitObjectsHolder(AudioSourceEntry& source)
{
    if (!source.m_KitObjectsNode.IsInList())
        m_KitObjectsHolders.push_back(source.m_KitObjectsNode);
}

void AudioManager::UnscheduleSource(AudioSourceEntry& source)
{
    source.m_ScheduledNode.RemoveFromList();
}

void AudioManager::ScheduleSource(AudioSourceEntry& source, const double time)
{
    // Scheduling again replaces the earlier time and moves the source to the back, so it never
    // stands in the list twice.
    source.m_ScheduledNode.RemoveFromList();
    source.m_ScheduledTime = time;
    m_ScheduledSources.push_back(source.m_ScheduledNode);
}

void AudioManager::AddListener(AudioListenerEntry& listener)
{
    m_Listeners.push_back(listener.m_ListenerNode);
}

void AudioManager::RemoveListener(AudioListenerEntry& listener)
{
    listener.m_ListenerNode.RemoveFromList();
}

AudioListenerEntry* AudioManager::GetActiveListener() const
{
    // Listeners are appended when added, so the last is the newest, and removing it makes the one
    // before it active again.
    ListNode<AudioListenerEntry>* const last = m_Listeners.last();
    return last != nullptr ? last->GetOwner() : nullptr;
}

void AudioManager::AddMixer(AudioMixerEntry& mixer)
{
    m_Mixers.push_back(mixer.m_MixerNode);
}

void AudioManager::RemoveMixer(AudioMixerEntry& mixer)
{
    mixer.m_MixerNode.RemoveFromList();
}

// ---- Updates

uint64_t AudioManager::ScheduledStartClock(const double time, const double sampleRate, const uint64_t pausedTicks,
                                           const uint64_t clockNow)
{
    // A positive time lies on a clock that stands still during pauses, so the paused ticks are
    // added to reach the kit's clock: 2.0 seconds at 48000 with 24000 paused ticks gives 120000.
    // Any other time counts from now: -0.5 at clock 100000 gives 124000. Part ticks are dropped.
    if (time > 0.0)
        return static_cast<uint64_t>(std::trunc(time * sampleRate)) + pausedTicks;
    return static_cast<uint64_t>(std::trunc(-time * sampleRate)) + clockNow;
}

void AudioManager::StartScheduledSources()
{
    // One clock reading serves the whole batch, so sources given the same negative time get the
    // same start tick. Every delay is set before the second loop lets any of these sources follow
    // the pause flags.
    const uint64_t clock = GetDSPClock();
    for (ListNode<AudioSourceEntry>* node = m_ScheduledSources.first();
         node != nullptr && node != m_ScheduledSources.end(); node = node->GetNext())
    {
        AudioSourceEntry& source = *node->GetOwner();
        const double time = source.m_ScheduledTime;
        // Zero means start now: no delay is set and the source isn't marked, but the second loop
        // still moves it.
        if (time == 0.0)
            continue;
        int rate = 0;
        if (m_FMODSystem != nullptr)
            m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
        const uint64_t start = ScheduledStartClock(time, rate, m_PausedDSPTicks, clock);
        if (AudioKit::Channel* const channel = source.GetMainChannel())
        {
            // The kit takes the 64-bit tick as two halves: 0x100000005 goes in as high 1 and low
            // 5.
            channel->setDelay(AudioKit::kDelayDSPClockStart, static_cast<unsigned int>(start >> 32),
                              static_cast<unsigned int>(start & 0xFFFFFFFFu));
            source.MarkScheduledStart();
        }
    }
    // Takes the first node until the list is empty, which works because each is unlinked before
    // its source is called. The 3D refresh precedes the pause state, so the channels are placed
    // before they can be let run.
    while (ListNode<AudioSourceEntry>* const node = m_ScheduledSources.first())
    {
        AudioSourceEntry& source = *node->GetOwner();
        node->RemoveFromList();
        m_Sources.push_back(source.m_SourceNode);
        source.UpdateChannels3D();
        source.ApplyPauseState();
    }
}

void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    const TimeManager* const time = GetTimeManagerPtr();
    for (ListNode<AudioMixerEntry>* node = m_Mixers.first(); node != nullptr && node != m_Mixers.end();
         node = node->GetNext())
    {
        AudioMixerEntry& mixer = *node->GetOwner();
        float delta = 0.0f;
        // Without a time manager the step is 0 and the mixer is still updated. Unscaled mixers
        // follow the real time passed.
        if (time != nullptr)
            delta = mixer.UsesUnscaledTime() ? static_cast<float>(time->GetRealtimeDelta()) : time->GetDeltaTime();
        mixer.MixerUpdate(delta);
    }
    // Runs ahead of the source loop, so a source started here gets its AudioUpdate in the same
    // frame.
    StartScheduledSources();
    for (ListNode<AudioListenerEntry>* node = m_Listeners.first(); node != nullptr && node != m_Listeners.end();
         node = node->GetNext())
        node->GetOwner()->AudioUpdate();
    // The sources' updates first, then one pass over those that left their
    // 3D refresh to it.
    m_Refresh3DSources.clear();
    for (ListNode<AudioSourceEntry>* node = m_Sources.first(); node != nullptr && node != m_Sources.end();
         node = node->GetNext())
    {
        AudioSourceEntry* const source = node->GetOwner();
        if (source->AudioUpdate())
            m_Refresh3DSources.push_back(AudioSource3DRecord{source, Vector3f(0.0f, 0.0f, 0.0f), nullptr, true});
    }
    if (!m_Refresh3DSources.empty())
    {
        // An installed hook gets the whole batch in one call; without one each source refreshes
        // itself, so the hook stays optional.
        if (const auto refresh = GetAudioSoundManagerHooks().refreshSources3D)
            refresh(m_Refresh3DSources.data(), m_Refresh3DSources.size());
        else
        {
            for (const AudioSource3DRecord& record : m_Refresh3DSources)
                record.source->UpdateChannels3D();
        }
    }

    AudioEffectHostState& host = GetAudioEffectHostState();
    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Effect instances read these on the mixer thread.
    std::atomic_ref<uint32_t>(host.sampleRate).store(static_cast<uint32_t>(rate), std::memory_order_relaxed);
    std::atomic_ref<uint32_t> flags(host.flags);
    // Replaces the two low bits and keeps the rest: bit 0 is set on each update, bit 1 only while
    // the player is paused. Flags of 8 become 9, or 11 when paused.
    flags.store((flags.load(std::memory_order_relaxed) & ~3u) | 1u | (GetPlayerPause() == kPlayerPaused ? 2u : 0u),
                std::memory_order_relaxed);
    m_FMODSystem->update();
    if (m_ResetRequested)
    {
        // Cleared before the reset, so a request raised while it runs is kept for the next frame.
        // The reset waits until here because it tears down and rebuilds kit objects, which must
        // not happen while the loops above walk the lists.
        m_ResetRequested = false;
        ResetAudio();
    }
    InvokeConfigurationChanged();
}

void AudioManager::FixedUpdate()
{
    if (m_FMODSystem == nullptr)
        return;
    for (ListNode<AudioListenerEntry>* node = m_Listeners.first(); node != nullptr && node != m_Listeners.end();
         node = node->GetNext())
        node->GetOwner()->AudioFixedUpdate();
    for (ListNode<AudioSourceEntry>* node = m_Sources.first(); node != nullptr && node != m_Sources.end();
         node = node->GetNext())
        node->GetOwner()->AudioFixedUpdate();
}

uint64_t AudioManager::GetDSPClock() const
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned int high = 0;
    unsigned int low = 0;
    m_FMODSystem->getDSPClock(&high, &low);
    return (static_cast<uint64_t>(high) << 32) | low;
}

void AudioManager::SetListener3DAttributes(const float position[3], const float velocity[3], const float up[3],
                                           const float forward[3])
{
    if (m_FMODSystem == nullptr)
        return;
    const AudioKit::Vector kitPosition{position[0], position[1], position[2]};
    const AudioKit::Vector kitVelocity{velocity[0], velocity[1], velocity[2]};
    const AudioKit::Vector kitForward{forward[0], forward[1], forward[2]};
    const AudioKit::Vector kitUp{up[0], up[1], up[2]};
    // The kit takes forward before up, the reverse of this method's parameters. Both have the same
    // type, so a swap would compile unnoticed.
    m_FMODSystem->set3DListenerAttributes(0, &kitPosition, &kitVelocity, &kitForward, &kitUp);
}

float AudioManager::GetInverseStepTime()
{
    constexpr float kMinDeltaTime = 0.00001f;
    const TimeManager* const time = GetTimeManagerPtr();
    // A step of zero has no usable inverse; 1.0 makes a velocity equal the distance moved. A
    // normal step of 0.02 seconds gives 50.
    if (time == nullptr || time->GetDeltaTime() <= kMinDeltaTime)
        return 1.0f;
    return time->GetInvDeltaTime();
}

int AudioManager::GetAutomaticUpdateMode(Deroz::GameObject& gameObject)
{
    // Climbs from the object to the root: a body on it or on an ancestor means it moves in fixed
    // steps, which gives 1, otherwise 2. The numbers must match AudioListener::UpdateMode. A
    // listener without a body, parented to a car that has one, gets 1.
    for (Deroz::GameObject* current = &gameObject; current != nullptr;)
    {
        Transform* transform = nullptr;
        for (int i = 0; i < current->GetComponentCount(); ++i)
        {
            if (current->GetComponentClassIDAtIndex(i) == kRigidbodyClassID)
                return 1;
            if (current->GetComponentClassIDAtIndex(i) == Transform::kClassID)
                transform = static_cast<Transform*>(current->GetComponentPtrAtIndex(i));
        }
        // The loop matches exact class IDs only, so this is a second try; with no transform the
        // climb ends.
        if (transform == nullptr)
            transform = static_cast<Transform*>(current->QueryComponent(Transform::kClassID));
        Transform* const parent = transform != nullptr ? transform->GetParent() : nullptr;
        current = parent != nullptr ? &parent->GetGameObject() : nullptr;
    }
    return 2;
}

void AudioManager::ReapplyGroupRouting()
{
    for (ListNode<AudioSourceEntry>* node = m_Sources.first(); node != nullptr && node != m_Sources.end();
         node = node->GetNext())
        node->GetOwner()->SetupGroups();
    for (ListNode<AudioMixerEntry>* node = m_Mixers.first(); node != nullptr && node != m_Mixers.end();
         node = node->GetNext())
        node->GetOwner()->ReapplyRouting();
}

AudioPluginEffect* AudioManager::GetSpatializerDefinition()
{
    if (m_SpatializerPlugin.empty())
        return nullptr;
    dynamic_array<AudioPluginEffect*> spatializers(MemoryLabel::TempAlloc);
    GetSpatializerPluginEffects(spatializers);
    for (AudioPluginEffect* const effect : spatializers)
    {
        const AudioEffectDefinition* const definition = effect->GetDefinition();
        // The compare is bounded by the field, so a name that fills it without a terminator is not
        // overrun. The size test then refuses a setting as long as the field or longer, which
        // could otherwise match on its first characters alone.
        if (definition != nullptr &&
            std::strncmp(definition->name, m_SpatializerPlugin.c_str(), sizeof(definition->name)) == 0 &&
            m_SpatializerPlugin.size() < sizeof(definition->name))
            return effect;
    }
    return nullptr;
}

ScriptAudioBuffers& AudioManager::GetScriptBuffers()
{
    // The usual path takes no lock: this acquire pairs with the release store below, so a thread
    // that sees the pointer also sees the refreshed buffers.
    if (ScriptAudioBuffers* const made = m_ScriptBuffers.load(std::memory_order_acquire))
        return *made;
    AutoLock guard(m_ScriptBuffersLock);
    // Looked at again under the lock, as another thread may have made the buffers while this one
    // waited. Refresh comes before the store, since a published pointer is used without the lock.
    ScriptAudioBuffers* buffers = m_ScriptBuffers.load(std::memory_order_relaxed);
    if (buffers == nullptr)
    {
        buffers = NewWithLabel<ScriptAudioBuffers>(MemoryLabel::NewDelete);
        buffers->Refresh(m_FMODSystem, m_DisableAudio);
        m_ScriptBuffers.store(buffers, std::memory_order_release);
    }
    return *buffers;
}

void AudioManager::RefreshScriptBuffersCallback()
{
    AudioManager* const manager = GetAudioManagerPtr();
    // Buffers not asked for yet are left unmade; GetScriptBuffers refreshes them on creation.
    ScriptAudioBuffers* const buffers =
        manager != nullptr ? manager->m_ScriptBuffers.load(std::memory_order_acquire) : nullptr;
    if (buffers != nullptr)
        buffers->Refresh(manager->m_FMODSystem, manager->m_DisableAudio);
}

void AudioManager::PostLoadSetup(const int mode)
{
    GlobalGameManager::PostLoadSetup(mode);
    if (m_DisableAudio)
        return;
    if (m_FMODSystem == nullptr)
    {
        InitFMOD();
        m_ListenerPaused = false;
        if (m_FMODSystem == nullptr)
            return;
    }
    // A difference in any of these five settings needs a full reset, for example 32 real voices
    // changed to 64. A change of effect virtualization alone is passed on to the listed sources,
    // while volume, Doppler and rolloff are simply applied again at the end.
    const AudioConfiguration& active = m_ActiveConfiguration;
    const bool same = active.sampleRate == m_SampleRate && active.dspBufferSize == m_DSPBufferSize &&
                      active.speakerMode == m_DefaultSpeakerMode && active.virtualVoiceCount == m_VirtualVoiceCount &&
                      active.realVoiceCount == m_RealVoiceCount;
    if (same)
    {
        if (active.virtualizeEffects != m_VirtualizeEffects)
        {
            for (ListNode<AudioSourceEntry>* node = m_Sources.first(); node != nullptr && node != m_Sources.end();
                 node = node->GetNext())
                node->GetOwner()->UpdateEffectsActive(true);
            m_ActiveConfiguration.virtualizeEffects = m_VirtualizeEffects;
        }
    }
    else
    {
        ResetAudio();
        // The reset can end without a kit, and ApplyConfigurationToKit uses the system unchecked.
        if (m_FMODSystem == nullptr)
            return;
    }
    ApplyConfigurationToKit();
}

void AudioManager::ApplyConfigurationToKit()
{
    // Needs a running system, though the groups may be null. Volume goes only to the two UseVol
    // groups, so sounds under the IgnoreVol groups are not scaled by it. The middle 3D setting,
    // the distance factor, is fixed at 1.
    m_AppliedVolume = m_Volume;
    if (m_ChannelGroup_FX_UseVol != nullptr)
        m_ChannelGroup_FX_UseVol->setVolume(m_AppliedVolume);
    if (m_ChannelGroup_NoFX_UseVol != nullptr)
        m_ChannelGroup_NoFX_UseVol->setVolume(m_AppliedVolume);
    m_FMODSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

// ---- Sounds for clips

uint32_t AudioManager::DownloadSoundMode(const int audioType, const bool stream, const bool secondFlag)
{
    // MPEG data gets the search flag, other types ignore tags. Exactly one create flag follows,
    // with stream winning over secondFlag: a raw stream ends up with kModeIgnoreTags,
    // kModeCreateStream and kModeOpenRaw beside the base bits.
    uint32_t mode = audioType == AudioKit::kSoundTypeMPEG ? (AudioKit::kModeMpegSearch | 0x51u)
                                                          : (AudioKit::kModeIgnoreTags | 0x51u);
    if (stream)
        mode |= AudioKit::kModeCreateStream;
    else if (secondFlag)
        mode |= AudioKit::kModeCreateCompressedSample;
    else
        mode |= AudioKit::kModeCreateSample;
    if (audioType == AudioKit::kSoundTypeRaw)
        mode |= AudioKit::kModeOpenRaw;
    return mode;
}

SoundHandle::Instance* AudioManager::CreateSoundFromDownload(WWW* download, const int audioType, const int sampleFormat,
                                                             const int frequency, const int channels, const bool stream,
                                                             const bool secondFlag, SampleClip* clip)
{
    if (m_FMODSystem == nullptr)
        return nullptr;
    AudioKit::CreateSoundExInfo info{};
    info.size = sizeof(info);
    info.numChannels = channels;
    info.defaultFrequency = frequency;
    info.format = sampleFormat;
    info.decodeBufferSize = 16384;
    info.userData = download;
    info.suggestedSoundType = audioType;
    info.userOpen = &DownloadStreamOpen;
    info.userClose = &DownloadStreamClose;
    info.userRead = &DownloadStreamRead;
    info.userSeek = &DownloadStreamSeek;
    // The kit hands the download (the name) to the file callbacks.
    SoundHandle::Instance* instance = nullptr;
    // The cast pointer is no string and must not be printed or measured as one. It makes sense
    // only together with the four user callbacks set above. Any failure comes back as null.
    if (CreateSoundInstance(&instance, reinterpret_cast<const char*>(download),
                            DownloadSoundMode(audioType, stream, secondFlag), clip, 0, 0, &info) != AudioKit::kOK)
        return nullptr;
    return instance;
}

SoundHandle::Instance* AudioManager::CreateMovieSound(SampleClip* clip)
{
    if (m_FMODSystem == nullptr)
        return nullptr;
    AudioKit::CreateSoundExInfo info{};
    info.size = sizeof(info);
    info.length = 0xFFFFFFFFu;
    info.numChannels = 1;
    info.defaultFrequency = 22050;
    info.format = AudioKit::kFormatPCM16;
    info.decodeBufferSize = 4096;
    // Samples are pulled through this callback, as there is no name or file to open; userData
    // carries the clip so that the callback can find it.
    info.pcmReadCallback = GetAudioSoundManagerHooks().moviePCMRead;
    info.userData = clip;
    SoundHandle::Instance* instance = nullptr;
    if (CreateSoundInstance(&instance, nullptr, 0x20004D1u, clip, 0, 0, &info) != AudioKit::kOK)
        return nullptr;
    return instance;
}

AudioManager* GetAudioManagerPtr()
{
    return static_cast<AudioManager*>(GetManagerPointerFromContext(kAudioManager));
}

AudioManager& GetAudioManager()
{
    // Dereferences without a check, so it is for callers that know the manager exists. Others use
    // GetAudioManagerPtr and test for null, as the listener does.
    return *GetAudioManagerPtr();
}
