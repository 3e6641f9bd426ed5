#pragma once

#include <cstdint>

#include "Runtime/Core/AsyncRead/StreamedResource.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Handles/WeakPtrSharedData.h"

namespace AudioKit
{
class Sound;
struct CreateSoundExInfo;
} // namespace AudioKit

class SampleClip;
class SoundChannel;
class SoundChannelInstance;
class SoundManager;

// Main thread only, unless an operation says otherwise.

// The record handed to the kit as a sound's or channel's user data. A kit
// callback accepts it only when the tag is the one of the type it expects.
struct SoundUserDataGeneric
{
    uint32_t typeTag;
    void* owner;
    const char* typeString;
};

// The tags of the two owner types (stable during a run, different).
uint32_t GetSoundInstanceUserDataTag();
uint32_t GetSoundChannelUserDataTag();
const char* GetSoundInstanceUserDataString();
const char* GetSoundChannelUserDataString();

// Logs "Function %s may only be called from main thread!" with the signature
// and calls the trap when not on the main thread; true on the main thread.
bool CheckSoundMainThread(const char* signature);
// The trap called after the message; null restores the default (the process
// stops). Tests replace it.
using SoundMainThreadTrap = void (*)();
void SetSoundMainThreadTrap(SoundMainThreadTrap trap);

// The shared record behind weak handles: counted, with a target that the
// target clears when it goes.
template <class T>
class WeakPtr
{
public:
    class SharedData final : public WeakPtrSharedData
    {
    public:
        SharedData(const MemoryLabel label, T* target) : WeakPtrSharedData(label), m_Target(target) {}
        T* GetTarget() const { return m_Target; }
        void ClearTarget() { m_Target = nullptr; }

    private:
        T* m_Target;
    };
};

// The handle API without the main-thread checked arrow: the load state of
// the instance behind the handle.
class SoundHandleAPI
{
public:
    enum LoadState : int32_t
    {
        kLoadStateNone = 0,
        // The kit is still opening the container (non-blocking open).
        kLoadStateLoadingContainer = 1,
        // The container is open; the chosen sub-sound is still opening.
        kLoadStateLoadingSubSound = 2,
        kLoadStateLoaded = 3,
        kLoadStateFailed = 4,
    };

    LoadState GetLoadState() const;

protected:
    SoundHandleAPI() = default;
    ~SoundHandleAPI() = default;
};

// A counted handle to one kit sound (a SoundHandle::Instance). The instance
// is released only when no handle refers to it and its loading has ended.
class SoundHandle : public SoundHandleAPI
{
public:
    class Instance;
    using SharedData = WeakPtr<Instance>::SharedData;

    enum Flags : uint32_t
    {
        // A later non-forced GetHandle may return this instance.
        kFlagShareable = 0x1,
        // The sound plays once at a time (streams): each further channel gets its own instance.
        kFlagInstancePerChannel = 0x2,
    };

    SoundHandle() : m_Data(nullptr) {}
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    ~SoundHandle();
    SoundHandle& operator=(const SoundHandle& other);

    // The instance, or null when the handle is empty or the instance is gone.
    Instance* operator->() const;
    Instance* GetInstance() const;
    bool IsNull() const { return GetInstance() == nullptr; }
    bool SharesDataWith(const SoundHandle& other) const { return m_Data == other.m_Data; }
    SharedData* GetSharedData() const { return m_Data; }

    SoundChannel CreateChannel(bool paused);
    void Release();

private:
    void Assign(SharedData* data);
    SharedData* m_Data;
};

class SoundHandle::Instance
{
public:
    explicit Instance(SampleClip* clip);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    void UpdateLoadState();
    // The caller's handle may be replaced by a sibling instance's.
    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    void ReleaseIfNotReferenced();
    // Unloading the clip: stops every channel, cuts every handle and disposes.
    void Dispose();

    LoadState GetLoadState() const { return m_LoadState; }
    AudioKit::Sound* GetSound() const { return m_Sound; }
    AudioKit::Sound* GetContainer() const { return m_FSB; }
    SampleClip* GetClip() const { return m_Clip; }
    uint32_t GetMode() const { return m_Mode; }
    uint32_t GetFlags() const { return m_Flags; }
    int GetSubSoundIndex() const { return m_SubSoundIndex; }
    const StreamedResource& GetResource() const { return m_Resource; }
    bool IsDisposed() const { return m_Disposed; }
    int GetReferenceCount() const { return m_WeakData != nullptr ? m_WeakData->GetRefCount() : 0; }
    Instance* GetNextSibling() const { return m_SiblingNext; }
    List<SoundChannelInstance>& GetChannels() { return m_Channels; }
    List<SoundChannelInstance>& GetPendingChannels() { return m_PendingChannels; }
    int32_t GetClipInstanceID() const;

private:
    friend class SoundManager;
    friend class SoundHandle;
    friend void DestroySoundInstance(Instance* instance);
    friend int CreateSoundInstance(Instance** instance, const char* name, uint32_t mode, SampleClip* clip,
                                   unsigned int length, unsigned int fileOffset, AudioKit::CreateSoundExInfo* exInfo);

    // Plays m_Sound paused on a free kit channel for a channel that waits.
    int StartPendingChannel(SoundChannelInstance& channel, bool logFailures);
    // The container's sub-sound at m_SubSoundIndex, or null.
    AudioKit::Sound* LookUpSubSound(AudioKit::Sound* container) const;
    void UnlinkSibling();

    ListNode<Instance> m_ListNode;
    SoundUserDataGeneric m_UserData;
    int32_t m_SubSoundIndex;
    List<SoundChannelInstance> m_Channels;
    AudioKit::Sound* m_FSB;
    AudioKit::Sound* m_Sound;
    LoadState m_LoadState;
    uint32_t m_Mode;
    SampleClip* m_Clip;
    uint32_t m_Flags;
    StreamedResource m_Resource;
    List<SoundChannelInstance> m_PendingChannels;
    Instance* m_SiblingPrev;
    Instance* m_SiblingNext;
    bool m_Disposed;
    bool m_Destroying;
    // Made by CreateSoundInstance and not yet handed out: any thread may drop it.
    bool m_Unpublished;
    SharedData* m_WeakData;
};

// Creates the kit sound of an instance: blocking opens suggest the bank
// container type (retried once without it when the kit answers 25). Safe on
// the loading thread: the instance is linked nowhere. Gives the kit result.
int CreateSoundInstance(SoundHandle::Instance** instance, const char* name, uint32_t mode, SampleClip* clip,
                        unsigned int length, unsigned int fileOffset, AudioKit::CreateSoundExInfo* exInfo);

// Destroys an instance that was never integrated (its kit sound too).
void DestroySoundInstance(SoundHandle::Instance* instance);

// Owns every kit sound made for clips: loading, loaded and disposed sounds,
// every live channel and the clips whose data was loaded on request.
class SoundManager
{
public:
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    SoundHandle GetHandle(const StreamedResource& resource, int subSoundIndex, uint32_t mode, uint32_t flags,
                          SampleClip* clip, bool forceNew);
    SoundHandle IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource, uint32_t flags,
                                   int subSoundIndex, SoundHandle::LoadState state);
    int CreateSoundInternal(const char* name, uint32_t mode, AudioKit::CreateSoundExInfo* exInfo, SoundHandle& handle,
                            uint32_t flags, SampleClip* clip);
    SoundHandle GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t flags, SampleClip* clip);

    void DisposeSound(SoundHandle::Instance* instance);
    void RegisterModifiedClip(SampleClip* clip);
    void UnloadClip(SampleClip* clip);
    void OnExitPlayMode();
    static void OnExitPlayModeStatic();

    void UpdateChannels();
    void Update();
    void FlushDisposedSounds();

    void AddChannel(ListNode<SoundChannelInstance>& node) { m_Channels.push_back(node); }
    const List<SoundChannelInstance>& GetChannels() const { return m_Channels; }
    const List<SoundHandle::Instance>& GetLoadingSounds() const { return m_Loading; }
    const List<SoundHandle::Instance>& GetLoadedSounds() const { return m_Loaded; }
    const List<SoundHandle::Instance>& GetDisposedSounds() const { return m_Disposed; }

private:
    void DestroyInstance(SoundHandle::Instance* instance);
    // Starts the waiting channels of a loaded instance; false when every one
    // of a non-empty list had been stopped.
    bool ServicePendingChannels(SoundHandle::Instance& instance, bool logFailures);

    List<SoundChannelInstance> m_Channels;
    List<SoundHandle::Instance> m_Loading;
    List<SoundHandle::Instance> m_Loaded;
    List<SoundHandle::Instance> m_Disposed;
    List<SampleClip> m_ModifiedClips;
};

// The audio manager's sound manager, or null (main-thread checked).
SoundManager* GetSoundManager();
