/*
 * Opens kit sounds, shares them through counted handles, starts channels on them and releases them
 * when they are no longer needed. An instance sits in one of the manager's three lists: loading,
 * loaded or disposed. Update polls the loading ones, starts the channels that waited, retries
 * those the kit put off and destroys disposed sounds whose loading has ended. Disposal therefore
 * only queues an instance; the destruction comes in a later step of Update. Apart from creating an
 * instance and dropping one whose creation failed, the work belongs to the main thread, which
 * CheckSoundMainThread enforces.
 */
#include "Runtime/Audio/sound/SoundManager.h"

#include <cstring>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioKitReport.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
constexpr char kSoundManagerUnit[] = "Runtime/Audio/sound/SoundManager";
// Alignment of the raw block into which CreateSoundInstance constructs an instance.
constexpr size_t kInstanceAlignment = 16;
// The shutdown waits at most this many update rounds (10 ms apart) for
// sounds still loading before it releases them as they are.
constexpr int kShutdownLoadingRounds = 100;

#define SOUND_KIT_REPORT(call) AUDIO_KIT_REPORT(kSoundManagerUnit, call)

// Replaces FatalTrap for calls from the wrong thread when set; null keeps the default.
SoundMainThreadTrap gSoundMainThreadTrap = nullptr;

// Hashes the characters without the terminating zero. The result marks which type a user data
// record belongs to, so the two strings hashed this way must differ.
uint32_t TagOfTypeString(const char* text)
{
    return CRC32Finalize(CRC32Update(CRC32Init(), text, std::strlen(text)));
}

// Null while there is no audio manager, so callers check the result before using it.
AudioKit::System* GetKitSystem()
{
    AudioManager* const manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetFMODSystem() : nullptr;
}

// Plays a sound paused on any free kit channel.
int PlayPaused(AudioKit::Sound* sound, AudioKit::Channel** channel)
{
    *channel = nullptr;
    // The caller's pointer is already null here, so an early return leaves no stale channel in it.
    AudioKit::System* const system = GetKitSystem();
    if (system == nullptr)
        return AudioKit::kErrUninitialized;
    return system->playSound(-1, sound, true, channel);
}

// The two refusals that can pass with time, no free channel and not ready, are warnings; any other
// result is an error. The clip's instance ID ties the message to its object.
void LogPlayFailure(const int result, const int32_t clipInstanceID)
{
    if (result == AudioKit::kErrChannelAlloc)
        WarningStringObject("Ran out of virtual channels. Sound will not be played.", clipInstanceID);
    else if (result == AudioKit::kErrNotReady)
        WarningStringObject(FormatString("Streaming system overload -- deferring playback. FMOD Error: %s",
                                         AudioKit::GetErrorText(result)),
                            clipInstanceID);
    else
        ErrorStringObject(FormatString("Sound could not be played. FMOD Error: %s", AudioKit::GetErrorText(result)),
                          clipInstanceID);
}

void DestroyChannelInstance(SoundChannelInstance* channel)
{
    DeleteWithLabel(channel, MemoryLabel::Audio);
}
} // namespace

// ---- User data and the main-thread rule

const char* GetSoundInstanceUserDataString()
{
    // This text is the input of the tag's hash, so any edit changes the tag. It differs from the
    // channel's string in the type named at the end.
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";
}

const char* GetSoundChannelUserDataString()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
}

uint32_t GetSoundInstanceUserDataTag()
{
    // Computed on the first call and kept. Initialisation of a local static is thread-safe in C++,
    // which matters because instances can also be constructed on a loading thread.
    static const uint32_t tag = TagOfTypeString(GetSoundInstanceUserDataString());
    return tag;
}

uint32_t GetSoundChannelUserDataTag()
{
    static const uint32_t tag = TagOfTypeString(GetSoundChannelUserDataString());
    return tag;
}

// Logs the function's signature and then traps. False is returned only if the trap comes back, and
// the callers here go on without looking at the result.
bool CheckSoundMainThread(const char* signature)
{
    if (Thread::CurrentThreadIsMainThread())
        return true;
    ErrorString(FormatString("Function %s may only be called from main thread!", signature));
    if (gSoundMainThreadTrap != nullptr)
        gSoundMainThreadTrap();
    else
        FatalTrap();
    return false;
}

void SetSoundMainThreadTrap(const SoundMainThreadTrap trap)
{
    gSoundMainThreadTrap = trap;
}

// Null without an audio manager, for example during shutdown, so each caller needs a path for that
// case.
SoundManager* GetSoundManager()
{
    CheckSoundMainThread("SoundManager *GetSoundManager()");
    AudioManager* const manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSoundManager() : nullptr;
}

// ---- Handles

SoundHandleAPI::LoadState SoundHandleAPI::GetLoadState() const
{
    CheckSoundMainThread("SoundHandle::LoadState SoundHandleAPI::GetLoadState() const");
    // The cast down holds only for an object that really is a SoundHandle; an API object on its
    // own must not call this. An empty handle reports kLoadStateNone.
    const SoundHandle::Instance* const instance = static_cast<const SoundHandle*>(this)->GetInstance();
    return instance != nullptr ? instance->GetLoadState() : kLoadStateNone;
}

SoundHandle::SoundHandle(Instance* instance) : m_Data(nullptr)
{
    // An instance that went through Dispose has no weak data any more, and a handle made from it
    // stays empty.
    if (instance != nullptr && instance->m_WeakData != nullptr)
        Assign(instance->m_WeakData);
}

SoundHandle::SoundHandle(const SoundHandle& other) : SoundHandleAPI(), m_Data(other.m_Data)
{
    if (m_Data != nullptr)
        m_Data->Retain();
}

SoundHandle::~SoundHandle()
{
    Assign(nullptr);
}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    Assign(other.m_Data);
    return *this;
}

// Every change and release of a handle after construction goes through here, because dropping a
// reference can be what makes a sound unneeded. Assigning the same record returns early, so the
// count never dips and a self-assignment cannot trigger disposal.
void SoundHandle::Assign(SharedData* data)
{
    if (data == m_Data)
        return;
    // The new record is retained and stored before the old one is let go, so the handle is already
    // consistent when the old instance reacts to the loss.
    if (data != nullptr)
        data->Retain();
    SharedData* const old = m_Data;
    m_Data = data;
    if (old == nullptr)
        return;
    // The instance keeps its own reference, so the record outlives this drop
    // while the instance exists.
    Instance* const instance = old->GetTarget();
    // The target was read before this line because the release may free the record if its instance
    // is already gone.
    old->Release();
    if (instance != nullptr)
        instance->ReleaseIfNotReferenced();
}

SoundHandle::Instance* SoundHandle::GetInstance() const
{
    return m_Data != nullptr ? m_Data->GetTarget() : nullptr;
}

SoundHandle::Instance* SoundHandle::operator->() const
{
    CheckSoundMainThread("SoundHandleAPI *SoundHandle::operator->() const");
    return GetInstance();
}

void SoundHandle::Release()
{
    Assign(nullptr);
}

// Passes the handle itself along, since the instance may point it at a sibling when the sound can
// play only once at a time. A handle that is empty or whose sound failed gives an empty channel.
SoundChannel SoundHandle::CreateChannel(const bool paused)
{
    Instance* const instance = GetInstance();
    if (instance == nullptr || instance->m_LoadState == kLoadStateFailed)
        return SoundChannel();
    return instance->CreateChannel(*this, paused);
}

// ---- Instances

SoundHandle::Instance::Instance(SampleClip* clip)
    : m_ListNode(this), m_UserData{GetSoundInstanceUserDataTag(), this, GetSoundInstanceUserDataString()},
      m_SubSoundIndex(-1), m_FSB(nullptr), m_Sound(nullptr), m_LoadState(kLoadStateNone), m_Mode(0), m_Clip(clip),
      m_Flags(0), m_SiblingPrev(this), m_SiblingNext(this), m_Disposed(false), m_Destroying(false),
      m_Unpublished(false), m_WeakData(new (MemoryLabel::Audio) SharedData(MemoryLabel::Audio, this))
{
}

SoundHandle::Instance::~Instance()
{
    // An instance whose creation failed was never linked anywhere, so it may be dropped on a
    // loading thread; all others must go on the main thread.
    if (!m_Unpublished)
        CheckSoundMainThread("SoundHandle::Instance::~Instance()");
    // Destroying channels below drops their handles to this sound. With this set,
    // ReleaseIfNotReferenced returns at once instead of queueing an instance that is already
    // going.
    m_Destroying = true;
    // Each pass destroys the first channel if it is stopped, or else stops it. Stopping either
    // removes it through the end callback or leaves it marked for the next pass, so a channel
    // takes at most two passes and the loop ends.
    while (ListNode<SoundChannelInstance>* const first = m_Channels.first())
    {
        SoundChannelInstance* const channel = first->GetOwner();
        if (channel->m_Stopped)
        {
            DestroyChannelInstance(channel);
            continue;
        }
        channel->Stop();
        // A kit channel that no longer plays delivers no end callback: the
        // channel is then destroyed as a stopped one.
        if (m_Channels.first() == first)
            channel->m_Stopped = true;
    }
    // Null if Dispose has already emptied the handles.
    if (m_WeakData != nullptr)
    {
        m_WeakData->ClearTarget();
        m_WeakData->Release();
        m_WeakData = nullptr;
    }
    UnlinkSibling();
    // While a container is held, m_Sound is at most a subsound of it, so only the container is
    // released. With no container, m_Sound is the opened sound itself.
    if (m_FSB != nullptr)
        SOUND_KIT_REPORT(m_FSB->release());
    else if (m_Sound != nullptr)
        SOUND_KIT_REPORT(m_Sound->release());
    m_ListNode.RemoveFromList();
    m_Channels.clear();
    m_PendingChannels.clear();
}

int32_t SoundHandle::Instance::GetClipInstanceID() const
{
    return m_Clip != nullptr ? m_Clip->GetInstanceID() : 0;
}

// Siblings form a ring, and an instance on its own points at itself both ways. Taking B out of A,
// B, C joins A and C; a second call on B changes nothing, so both Dispose and the destructor can
// make it.
void SoundHandle::Instance::UnlinkSibling()
{
    m_SiblingPrev->m_SiblingNext = m_SiblingNext;
    m_SiblingNext->m_SiblingPrev = m_SiblingPrev;
    m_SiblingPrev = this;
    m_SiblingNext = this;
}

// Null means that the opened sound is to be played itself, because it has no subsounds or the one
// asked for cannot be had. m_SubSoundIndex must be set before this is called.
AudioKit::Sound* SoundHandle::Instance::LookUpSubSound(AudioKit::Sound* container) const
{
    int numSubSounds = 0;
    AudioKit::Sound* const sound = container;
    if (!SOUND_KIT_REPORT(sound->getNumSubSounds(&numSubSounds)) || numSubSounds < 1)
        return nullptr;
    AudioKit::Sound* subSound = nullptr;
    if (sound->getSubSound(m_SubSoundIndex, &subSound) != AudioKit::kOK)
        return nullptr;
    return subSound;
}

// Moves a non-blocking open one step per call: container, then subsound, then loaded. A sound with
// a subsound thus needs at least two polls. If the kit cannot tell the state, nothing changes and
// the next poll asks again.
void SoundHandle::Instance::UpdateLoadState()
{
    CheckSoundMainThread("void SoundHandle::Instance::UpdateLoadState()");
    int openState = 0;
    if (m_LoadState == kLoadStateLoadingSubSound)
    {
        if (m_Sound->getOpenState(&openState, nullptr, nullptr) != AudioKit::kOK)
            return;
        if (openState == AudioKit::kOpenStateReady)
        {
            // The subsound is a kit object of its own, so it needs the user data that the
            // container received when it was opened.
            SOUND_KIT_REPORT(m_Sound->setUserData(&m_UserData));
            m_LoadState = kLoadStateLoaded;
        }
        else if (openState == AudioKit::kOpenStateError)
        {
            m_LoadState = kLoadStateFailed;
        }
    }
    else if (m_LoadState == kLoadStateLoadingContainer)
    {
        if (m_FSB->getOpenState(&openState, nullptr, nullptr) != AudioKit::kOK)
            return;
        if (openState == AudioKit::kOpenStateReady)
        {
            if (AudioKit::Sound* const subSound = LookUpSubSound(m_FSB))
            {
                m_Sound = subSound;
                m_LoadState = kLoadStateLoadingSubSound;
            }
            else
            {
                // The container is the playable sound. It moves from one member to the other, so
                // that the destructor releases it once.
                m_Sound = m_FSB;
                m_FSB = nullptr;
                m_LoadState = kLoadStateLoaded;
            }
        }
        else if (openState == AudioKit::kOpenStateError)
        {
            m_LoadState = kLoadStateFailed;
        }
    }
}

// Starts a waiting channel on the loaded sound. On any failure the channel stays in the pending
// list, and the caller decides whether to retry or give up. logFailures is true for the first try
// and false for the retries made on each update.
int SoundHandle::Instance::StartPendingChannel(SoundChannelInstance& channel, const bool logFailures)
{
    AudioKit::Channel* kitChannel = nullptr;
    int result = PlayPaused(m_Sound, &kitChannel);
    // Success without a channel is turned into an error, so that the code below can rely on having
    // one.
    if (result == AudioKit::kOK && kitChannel == nullptr)
        result = AudioKit::kErrInternal;
    if (result != AudioKit::kOK)
    {
        if (logFailures)
            LogPlayFailure(result, GetClipInstanceID());
        return result;
    }
    channel.SetFMODChannel(kitChannel);
    channel.ApplyBufferedParameters();
    channel.UpdateVolume();
    channel.UpdatePauseState();
    // Leaving the pending list comes last. From here on Stop ends the channel through the kit
    // rather than by marking it.
    channel.m_PendingLink.RemoveFromList();
    return AudioKit::kOK;
}

// Makes a channel in one of three ways: on a sibling instance if this one is busy and may play
// only once, at once if the sound is loaded, or as a waiting channel while it loads. Failed and
// disposed sounds give an empty channel.
SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, const bool paused)
{
    CheckSoundMainThread("SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle &, bool)");
    if (m_LoadState == kLoadStateFailed)
        return SoundChannel();
    if (m_Disposed)
    {
        ErrorString("Error: Trying to play disposed sound!\n");
        return SoundChannel();
    }
    SoundManager* const manager = GetSoundManager();
    if (manager == nullptr)
        return SoundChannel();

    if ((m_Flags & kFlagInstancePerChannel) != 0 && !m_Channels.empty())
    {
        // The sound plays once at a time: the new channel gets a sibling instance.
        SoundHandle sibling = manager->GetHandle(m_Resource, m_SubSoundIndex, m_Mode, m_Flags, m_Clip, true);
        Instance* const made = sibling.GetInstance();
        if (made == nullptr)
            return SoundChannel();
        // The sibling is put into the ring right after this instance: A, B becomes A, new, B.
        made->m_SiblingPrev = this;
        made->m_SiblingNext = m_SiblingNext;
        m_SiblingNext->m_SiblingPrev = made;
        m_SiblingNext = made;
        if (made->m_LoadState == kLoadStateFailed)
        {
            // The new instance is already in the manager's lists, so it is queued for disposal and
            // not deleted here.
            manager->DisposeSound(made);
            return SoundChannel();
        }
        // The caller's handle now refers to the sibling. The channel made below copies this
        // handle, so it keeps the instance it really plays on.
        handle = sibling;
        // The sibling has no channels yet, so the call takes the loaded path and cannot create
        // another sibling.
        if (made->m_LoadState == kLoadStateLoaded)
            return made->CreateChannel(handle, paused);
        SoundChannel channel = SoundChannel::Create(handle, paused);
        SoundChannelInstance* const instance = channel.GetInstance();
        // A waiting channel is in two lists: the pending one until it starts, and the channel
        // list, through which the sound's destructor finds it.
        made->m_PendingChannels.push_back(instance->m_PendingLink);
        made->m_Channels.push_back(instance->m_InstanceLink);
        return channel;
    }

    if (m_LoadState == kLoadStateLoaded)
    {
        // The channel is created before the kit is asked to play, so that it can be kept and
        // retried if the kit is not ready.
        SoundChannel channel = SoundChannel::Create(handle, paused);
        SoundChannelInstance* const instance = channel.GetInstance();
        AudioKit::Channel* kitChannel = nullptr;
        const int result = PlayPaused(m_Sound, &kitChannel);
        if (result == AudioKit::kOK && kitChannel != nullptr)
        {
            instance->SetFMODChannel(kitChannel);
            m_Channels.push_back(instance->m_InstanceLink);
            return channel;
        }
        LogPlayFailure(result == AudioKit::kOK ? AudioKit::kErrInternal : result, GetClipInstanceID());
        // Only not ready is deferred here. Any other failure, including having no free channel,
        // ends this new playback at once, whereas a channel already pending is retried for both.
        if (result == AudioKit::kErrNotReady)
        {
            // Deferred: the manager's update retries it.
            m_PendingChannels.push_back(instance->m_PendingLink);
            m_Channels.push_back(instance->m_InstanceLink);
            return channel;
        }
        // It has no kit channel and so would get no end callback; it is destroyed directly. The
        // local handle becomes empty with it.
        DestroyChannelInstance(instance);
        return SoundChannel();
    }

    // Still loading: the channel waits, buffering its settings.
    SoundChannel channel = SoundChannel::Create(handle, paused);
    SoundChannelInstance* const instance = channel.GetInstance();
    m_PendingChannels.push_back(instance->m_PendingLink);
    m_Channels.push_back(instance->m_InstanceLink);
    return channel;
}

// Called whenever a handle lets go of this sound. The instance holds one reference on its own
// record, so a count of 1 means that no handle is left; one remaining handle would make it 2.
void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    if (m_Destroying || m_WeakData == nullptr || m_WeakData->GetRefCount() != 1)
        return;
    // A sound still being opened is not queued from here, only one that has loaded or failed.
    if (m_LoadState != kLoadStateLoaded && m_LoadState != kLoadStateFailed)
        return;
    if (SoundManager* const manager = GetSoundManager())
        manager->DisposeSound(this);
}

// Takes the sound away from everyone who holds it: its channels are stopped, every handle to it
// becomes empty, and the instance is queued for destruction.
void SoundHandle::Instance::Dispose()
{
    // Stopping channels drops their handles. This extra reference keeps the count above 1, so the
    // sound is not queued halfway through, and it keeps the record alive past the release below.
    SoundHandle keep(this);
    for (ListNode<SoundChannelInstance>* node = m_Channels.first(); node != nullptr && node != m_Channels.end();)
    {
        // Read before Stop, which may destroy the channel that holds the node.
        ListNode<SoundChannelInstance>* const next = node->GetNext();
        node->GetOwner()->Stop();
        node = next;
    }
    // With the target cleared, handles dropped later, keep included, no longer reach the instance.
    m_WeakData->ClearTarget();
    m_WeakData->Release();
    m_WeakData = nullptr;
    UnlinkSibling();
    if (SoundManager* const manager = GetSoundManager())
        manager->DisposeSound(this);
}

// Allocates an instance and opens a kit sound for it. On success the sound is in m_FSB and the
// instance is in no list; the caller must hand it to the manager for integration. On failure
// nothing is left behind and the output is null.
int CreateSoundInstance(SoundHandle::Instance** instance, const char* name, const uint32_t mode, SampleClip* clip,
                        const unsigned int length, const unsigned int fileOffset, AudioKit::CreateSoundExInfo* exInfo)
{
    if (instance == nullptr)
        return AudioKit::kErrInvalidParam;
    *instance = nullptr;
    AudioKit::CreateSoundExInfo local{};
    // Without the caller's own information, size and offset describe where the data lies. For a
    // blocking open the bank type is suggested as well.
    if (exInfo == nullptr)
    {
        local.size = sizeof(local);
        local.length = length;
        local.fileOffset = fileOffset;
        if ((mode & AudioKit::kModeNonBlocking) == 0)
            local.suggestedSoundType = AudioKit::kSoundTypeBank;
        exInfo = &local;
    }
    void* const memory =
        MallocWithLabel(sizeof(SoundHandle::Instance), kInstanceAlignment, MemoryLabel::Audio, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return AudioKit::kErrMemory;
    SoundHandle::Instance* const made = new (memory) SoundHandle::Instance(clip);
    const bool nonBlocking = (mode & AudioKit::kModeNonBlocking) != 0;
    made->m_LoadState = nonBlocking ? SoundHandle::kLoadStateLoadingContainer : SoundHandle::kLoadStateLoadingSubSound;
    made->m_Mode = mode;
    // The address is written into the caller's structure too, if one was given. It points into the
    // instance, which must therefore stay where it is for as long as the kit sound exists.
    exInfo->userData = &made->m_UserData;

    AudioKit::System* const system = GetKitSystem();
    AudioKit::Sound* sound = nullptr;
    int result = system != nullptr ? system->createSound(name, mode, exInfo, &sound) : AudioKit::kErrUninitialized;
    // A format error is answered with one more try in which the suggested type is unknown, leaving
    // the kit to detect the format. Other errors are final.
    if (result == AudioKit::kErrFormat)
    {
        exInfo->suggestedSoundType = AudioKit::kSoundTypeUnknown;
        result = system->createSound(name, mode, exInfo, &sound);
    }
    if (result != AudioKit::kOK)
    {
        ErrorString(FormatString("Error: Cannot create FMOD::Sound instance for resource %s, (%s)",
                                 name != nullptr ? name : "", AudioKit::GetErrorText(result)));
        // Linked nowhere yet: the loading thread of a preloaded clip drops it
        // as the main thread would, instead of stopping the process.
        made->m_Unpublished = true;
        DestroySoundInstance(made);
        return result;
    }
    // The opened sound is always filed as a container at first. Integration or a later poll finds
    // out whether it is the playable sound itself.
    made->m_FSB = sound;
    made->m_Sound = nullptr;
    *instance = made;
    return AudioKit::kOK;
}

// The counterpart of the placement construction in CreateSoundInstance: the destructor is called
// by hand and the block is freed under the same memory label. A plain delete would not match.
void DestroySoundInstance(SoundHandle::Instance* instance)
{
    if (instance == nullptr)
        return;
    instance->m_Destroying = true;
    instance->~Instance();
    FreeWithLabel(instance, MemoryLabel::Audio);
}

// ---- The manager

SoundManager::SoundManager()
{
    EngineCallbackRegistry::Get().exitPlayMode.Register(&SoundManager::OnExitPlayModeStatic);
}

SoundManager::~SoundManager()
{
    // Unregistered first, so that leaving play mode cannot call into a manager that is being taken
    // down.
    EngineCallbackRegistry::Get().exitPlayMode.Unregister(&SoundManager::OnExitPlayModeStatic);
    AudioKit::System* const system = GetKitSystem();
    // Sounds still loading finish first; a bounded wait keeps a kit that
    // never completes an open from hanging the shutdown.
    int rounds = 0;
    // With 100 rounds and a sleep of 10 ms, the sleeping adds up to about one second at most.
    while (!m_Loading.empty() && rounds++ < kShutdownLoadingRounds)
    {
        Update();
        if (system != nullptr)
            system->update();
        if (!m_Loading.empty())
            Thread::Sleep(0.01);
    }
    // DisposeSound moves the node to the disposed list, so first() gives another sound each time
    // and the loop ends.
    while (ListNode<SoundHandle::Instance>* const node = m_Loaded.first())
        DisposeSound(node->GetOwner());
    while (ListNode<SoundHandle::Instance>* const node = m_Loading.first())
    {
        SoundHandle::Instance* const instance = node->GetOwner();
        ErrorString(FormatString("The sound manager shut down while a sound was still loading (%s); it is released "
                                 "unfinished.",
                                 instance->m_Resource.m_Source.c_str()));
        // Marked as failed so that the flush below destroys it; in a loading state it would be
        // polled and waited for.
        instance->m_LoadState = SoundHandle::kLoadStateFailed;
        DisposeSound(instance);
    }
    // Sounds disposed earlier may also be stuck in loading. They get the same mark, because
    // FlushDisposedSounds has no time limit of its own.
    for (ListNode<SoundHandle::Instance>* node = m_Disposed.first(); node != nullptr;)
    {
        SoundHandle::Instance* const instance = node->GetOwner();
        if (instance->m_LoadState != SoundHandle::kLoadStateLoaded)
            instance->m_LoadState = SoundHandle::kLoadStateFailed;
        node = node->GetNext() != m_Disposed.end() ? node->GetNext() : nullptr;
    }
    FlushDisposedSounds();
    m_Channels.clear();
    m_ModifiedClips.clear();
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, const int subSoundIndex, const uint32_t mode,
                                    const uint32_t flags, SampleClip* clip, const bool forceNew)
{
    CheckSoundMainThread("SoundHandle SoundManager::GetHandle(const StreamedResource &, int, FMOD_MODE, UInt32, "
                         "SampleClip *, bool)");
    // Only loaded sounds that are marked shareable are reused, and resource, subsound index and
    // mode must all match. A sound still loading is not found here, so a second request for it
    // opens another instance. Siblings skip the search with forceNew.
    if (!forceNew)
    {
        for (ListNode<SoundHandle::Instance>* node = m_Loaded.first(); node != nullptr && node != m_Loaded.end();
             node = node->GetNext())
        {
            SoundHandle::Instance* const instance = node->GetOwner();
            if ((instance->m_Flags & SoundHandle::kFlagShareable) != 0 && instance->m_Resource == resource &&
                instance->m_SubSoundIndex == subSoundIndex && instance->m_Mode == mode)
                return SoundHandle(instance);
        }
    }
    SoundHandle::Instance* instance = nullptr;
    // The kit takes a 32-bit length, so a size above that range is capped instead of losing its
    // upper bits: 0x140000000 becomes 0xFFFFFFFF and not 0x40000000.
    const unsigned int length =
        resource.m_Size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(resource.m_Size);
    const unsigned int offset =
        resource.m_Offset > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(resource.m_Offset);
    if (CreateSoundInstance(&instance, resource.m_Source.c_str(), mode, clip, length, offset, nullptr) != AudioKit::kOK)
        return SoundHandle();
    // The loading state is right for a non-blocking open; integration changes it to loaded for a
    // blocking one.
    return IntegrateFMODSound(instance, resource, flags, subSoundIndex, SoundHandle::kLoadStateLoadingContainer);
}

// Completes a freshly opened instance and puts it in the list that fits its state. From here on
// the manager owns it.
SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource,
                                             const uint32_t flags, const int subSoundIndex,
                                             SoundHandle::LoadState state)
{
    CheckSoundMainThread("SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance *, const "
                         "StreamedResource &, UInt32, int, SoundHandle::LoadState)");
    // Set before anything else because LookUpSubSound reads it.
    instance->m_SubSoundIndex = subSoundIndex;
    if (state == SoundHandle::kLoadStateLoadingContainer && (instance->m_Mode & AudioKit::kModeNonBlocking) == 0)
    {
        // A blocking open is complete already.
        if (AudioKit::Sound* const subSound =
                instance->m_FSB != nullptr ? instance->LookUpSubSound(instance->m_FSB) : nullptr)
        {
            // m_FSB is kept beside the subsound, since releasing the container is what frees both.
            instance->m_Sound = subSound;
        }
        else
        {
            instance->m_Sound = instance->m_FSB;
            instance->m_FSB = nullptr;
        }
        state = SoundHandle::kLoadStateLoaded;
    }
    instance->m_Flags = flags;
    instance->m_LoadState = state;
    instance->m_Resource = resource;
    if (instance->m_Sound != nullptr)
        SOUND_KIT_REPORT(instance->m_Sound->setUserData(&instance->m_UserData));
    if (state == SoundHandle::kLoadStateLoaded)
        m_Loaded.push_back(instance->m_ListNode);
    else
        m_Loading.push_back(instance->m_ListNode);
    // Goes to the subsound or single sound if it is known already, otherwise to the container that
    // is still opening.
    if (AudioKit::Sound* const sound = instance->m_Sound != nullptr ? instance->m_Sound : instance->m_FSB)
        AdjustLoopPointsForCompressionFormat(instance->m_Clip, sound);
    return SoundHandle(instance);
}

int SoundManager::CreateSoundInternal(const char* name, const uint32_t mode, AudioKit::CreateSoundExInfo* exInfo,
                                      SoundHandle& handle, const uint32_t flags, SampleClip* clip)
{
    CheckSoundMainThread("FMOD_RESULT SoundManager::CreateSoundInternal(const char *, FMOD_MODE, "
                         "FMOD_CREATESOUNDEXINFO *, SoundHandle &, UInt32, SampleClip *)");
    SoundHandle::Instance* instance = nullptr;
    const int result = CreateSoundInstance(&instance, name, mode, clip, 0, 0, exInfo);
    // On failure the caller's handle is emptied, so it does not go on referring to an earlier
    // sound.
    if (result != AudioKit::kOK)
    {
        handle.Release();
        return result;
    }
    // The opened sound is used as it is, without a subsound lookup: it is moved to m_Sound, and
    // integration is told that it is loaded.
    instance->m_Sound = instance->m_FSB;
    instance->m_FSB = nullptr;
    handle = IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandle::kLoadStateLoaded);
    return AudioKit::kOK;
}

SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance* instance, const uint32_t flags,
                                                 SampleClip* clip)
{
    CheckSoundMainThread("SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance *, UInt32, "
                         "SampleClip *)");
    if (instance == nullptr)
        return SoundHandle();
    // The kit sound may be in either member, depending on how far the instance has come.
    AudioKit::Sound* const sound = instance->m_Sound != nullptr ? instance->m_Sound : instance->m_FSB;
    if (sound == nullptr)
        return SoundHandle();
    for (ListNode<SoundHandle::Instance>* node = m_Loaded.first(); node != nullptr && node != m_Loaded.end();
         node = node->GetNext())
    {
        // If a loaded instance already plays this kit sound, its handle is returned and the one
        // passed in is not integrated.
        if (node->GetOwner()->m_Sound == sound)
            return SoundHandle(node->GetOwner());
    }
    instance->m_Clip = clip;
    // Moved back to the container member, so that integration resolves it like a newly opened
    // sound whichever member held it.
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    return IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandle::kLoadStateLoadingContainer);
}

// Only moves the instance to the disposed list, so the caller can still use it until the next pass
// over that list. The flag makes repeated calls harmless; a sound may be disposed by its last
// handle and by Dispose.
void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    if (instance->m_Disposed)
        return;
    m_Disposed.push_back(instance->m_ListNode);
    instance->m_Disposed = true;
}

void SoundManager::RegisterModifiedClip(SampleClip* clip)
{
    m_ModifiedClips.push_back(clip->GetModifiedClipNode());
}

// Disposes every loading or loaded sound with the clip's resource, including siblings, then waits
// until they are gone. The match is by resource, so sounds opened through another clip with an
// equal resource are taken as well.
void SoundManager::UnloadClip(SampleClip* clip)
{
    const StreamedResource& resource = clip->GetResource();
    for (List<SoundHandle::Instance>* list : {&m_Loading, &m_Loaded})
    {
        for (ListNode<SoundHandle::Instance>* node = list->first(); node != nullptr && node != list->end();)
        {
            // Dispose moves the node to another list, so its successor has to be read first.
            ListNode<SoundHandle::Instance>* const next = node->GetNext();
            if (node->GetOwner()->m_Resource == resource)
                node->GetOwner()->Dispose();
            node = next;
        }
    }
    // Blocks until the whole disposed list is empty, not just this clip's sounds, and may sleep
    // several times if one is still loading.
    FlushDisposedSounds();
    clip->GetModifiedClipNode().RemoveFromList();
}

// Clips changed during play go back to their stored state: those that preload or are not loaded on
// request are restored from disk, and the others are unloaded.
void SoundManager::OnExitPlayMode()
{
    for (ListNode<SampleClip>* node = m_ModifiedClips.first(); node != nullptr && node != m_ModifiedClips.end();)
    {
        // Handling a clip can take its node out of this list, as UnloadClip does, so the next node
        // is read beforehand.
        ListNode<SampleClip>* const next = node->GetNext();
        SampleClip* const clip = node->GetOwner();
        if (clip->PreloadsAudioData() || !clip->IsLoadedOnRequest())
            clip->RestoreFromDisk();
        else
            clip->UnloadAudioData();
        node = next;
    }
}

// The callback registry takes a plain function, so the manager is looked up at the time of the
// call and may be missing by then.
void SoundManager::OnExitPlayModeStatic()
{
    if (SoundManager* const manager = GetSoundManager())
        manager->OnExitPlayMode();
}

void SoundManager::UpdateChannels()
{
    for (ListNode<SoundChannelInstance>* node = m_Channels.first(); node != nullptr && node != m_Channels.end();)
    {
        ListNode<SoundChannelInstance>* const next = node->GetNext();
        node->GetOwner()->Update();
        node = next;
    }
}

// Tries to start each waiting channel and drops the stopped ones from the pending list. False
// means that there were waiting channels and all had been stopped, so nobody wants the sound any
// more; an empty list gives true.
bool SoundManager::ServicePendingChannels(SoundHandle::Instance& instance, const bool logFailures)
{
    bool allStopped = !instance.m_PendingChannels.empty();
    for (ListNode<SoundChannelInstance>* node = instance.m_PendingChannels.first();
         node != nullptr && node != instance.m_PendingChannels.end();)
    {
        ListNode<SoundChannelInstance>* const next = node->GetNext();
        SoundChannelInstance& channel = *node->GetOwner();
        if (channel.m_Stopped)
        {
            // Only the pending link is removed. The channel stays in the sound's channel list and
            // is destroyed with the sound.
            node->RemoveFromList();
        }
        else
        {
            allStopped = false;
            const int result = instance.StartPendingChannel(channel, logFailures);
            // A retry that fails for good gives the channel up.
            if (!logFailures && result != AudioKit::kOK && result != AudioKit::kErrChannelAlloc &&
                result != AudioKit::kErrNotReady)
            {
                // StartPendingChannel was silent on this retry, so the reason is logged here once.
                // Stop then tells the source and marks the channel, and the next pass removes it.
                LogPlayFailure(result, instance.GetClipInstanceID());
                channel.Stop();
            }
        }
        node = next;
    }
    return !allStopped;
}

void SoundManager::DestroyInstance(SoundHandle::Instance* instance)
{
    DestroySoundInstance(instance);
}

// The order of the steps lets a sound move on within one call: one that has just loaded joins the
// list that the second loop retries, and one disposed here can already be destroyed by the last
// loop.
void SoundManager::Update()
{
    CheckSoundMainThread("void SoundManager::Update()");
    UpdateChannels();

    for (ListNode<SoundHandle::Instance>* node = m_Loading.first(); node != nullptr && node != m_Loading.end();)
    {
        ListNode<SoundHandle::Instance>* const next = node->GetNext();
        SoundHandle::Instance* const instance = node->GetOwner();
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::kLoadStateLoaded)
        {
            // If every channel that waited was stopped while the sound loaded, it is disposed of
            // instead of kept.
            if (!ServicePendingChannels(*instance, true))
                DisposeSound(instance);
            else
                m_Loaded.push_back(instance->m_ListNode);
        }
        else if (instance->m_LoadState == SoundHandle::kLoadStateFailed)
        {
            // Channels still waiting on the failed sound are stopped when the instance is
            // destroyed.
            DisposeSound(instance);
        }
        node = next;
    }

    // Channels of loaded sounds that the kit could not start yet (out of
    // channels, streaming overload) are retried every update.
    for (ListNode<SoundHandle::Instance>* node = m_Loaded.first(); node != nullptr && node != m_Loaded.end();)
    {
        ListNode<SoundHandle::Instance>* const next = node->GetNext();
        SoundHandle::Instance* const instance = node->GetOwner();
        if (!instance->m_PendingChannels.empty())
            ServicePendingChannels(*instance, false);
        node = next;
    }

    // Disposed sounds go once their loading ended; one still loading stays
    // listed and keeps being polled, so that its kit sound is released too.
    for (ListNode<SoundHandle::Instance>* node = m_Disposed.first(); node != nullptr && node != m_Disposed.end();)
    {
        // Destroying the instance unlinks and frees its node, so the successor is read first.
        ListNode<SoundHandle::Instance>* const next = node->GetNext();
        SoundHandle::Instance* const instance = node->GetOwner();
        if (instance->m_LoadState != SoundHandle::kLoadStateLoaded &&
            instance->m_LoadState != SoundHandle::kLoadStateFailed)
            instance->UpdateLoadState();
        // Tested again because the poll just above may have finished the loading; the sound then
        // goes in this same update.
        if (instance->m_LoadState == SoundHandle::kLoadStateLoaded ||
            instance->m_LoadState == SoundHandle::kLoadStateFailed)
            DestroyInstance(instance);
        node = next;
    }
}

// Runs whole manager updates until no disposed sound is left, so other sounds advance meanwhile
// too. The kit is updated in each round as well, and the thread sleeps 10 ms between rounds. There
// is no limit on the wait.
void SoundManager::FlushDisposedSounds()
{
    AudioKit::System* const system = GetKitSystem();
    while (!m_Disposed.empty())
    {
        Update();
        if (system != nullptr)
            system->update();
        if (m_Disposed.empty())
            return;
        Thread::Sleep(0.01);
    }
}
