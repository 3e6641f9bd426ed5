#pragma once

// The kit's object records, shared by its sources only.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"

class Thread;

namespace AudioKit
{
namespace Detail
{
struct SystemImpl;
struct ChannelGroupImpl;
struct ChannelImpl;
struct SoundImpl;

// Kit memory: the installed hooks, else the engine allocator (label FMOD).
void* KitAlloc(size_t size, uint32_t type);
// As KitAlloc, the block left as it comes (for one written whole at once).
void* KitAllocUnfilled(size_t size, uint32_t type);
void* KitRealloc(void* pointer, size_t size, uint32_t type);
void KitFree(void* pointer, uint32_t type);

template <class T, class... Arguments>
T* KitNew(const uint32_t type, Arguments&&... arguments)
{
    void* const memory = KitAlloc(sizeof(T), type);
    return memory != nullptr ? ::new (memory) T(std::forward<Arguments>(arguments)...) : nullptr;
}

template <class T>
void KitDelete(T* object, const uint32_t type)
{
    if (object == nullptr)
        return;
    object->~T();
    KitFree(object, type);
}

// Set while a test hook (call log, injected fault) is installed.
extern std::atomic<bool> gHooksArmed;
Result EnterArmedCall(const char* operation);

// Every operation starts here: records the call and answers an injected
// fault (non-zero) that the operation returns at once.
inline Result EnterCall(const char* const operation)
{
    if (!gHooksArmed.load(std::memory_order_acquire))
        return kOK;
    return EnterArmedCall(operation);
}

int GetSimulatedDriverCount();
int GetSimulatedDriverSpeakerMode();
bool TakeDeviceListChange(uint32_t& seenSerial);
uint32_t GetDeviceChangeSerial();
const char* GetDefaultWavPath();
bool AreNonBlockingOpensHeld();
void NoteSystemCreated();
void NoteSystemReleased();

// A block of values that setters on any thread change and readers copy
// whole, without the system lock: a sequence count, odd while a write is in
// progress, around word copies (release stores, acquire loads). Writers wait for each other on the
// count; a reader that meets a write retries, or keeps the copy it had.
template <class T>
class ParameterBlock
{
    static_assert(std::is_trivially_copyable_v<T>);
    using Word = uint32_t;

public:
    // Sets members of the block within one write.
    class Writer
    {
    public:
        // A whole-word member as the block holds it (the writer is alone).
        template <class Member>
        Member Get(Member T::*const member) const
        {
            static_assert(sizeof(Member) % sizeof(Word) == 0 && alignof(Member) >= sizeof(Word));
            Member value;
            const size_t first = OffsetOf(member) / sizeof(Word);
            for (size_t i = 0; i < sizeof(Member) / sizeof(Word); ++i)
                StoreWord(value, i, m_Block.m_Words[first + i].load(std::memory_order_relaxed));
            return value;
        }

        // As Get, into out word by word.
        template <class Member>
        void GetInto(Member T::*const member, Member& out) const
        {
            static_assert(sizeof(Member) % sizeof(Word) == 0 && alignof(Member) >= sizeof(Word));
            const size_t first = OffsetOf(member) / sizeof(Word);
            for (size_t i = 0; i < sizeof(Member) / sizeof(Word); ++i)
                StoreWord(out, i, m_Block.m_Words[first + i].load(std::memory_order_relaxed));
        }

        template <class Member>
        void Set(Member T::*const member, const Member& value)
        {
            if constexpr (sizeof(Member) % sizeof(Word) == 0 && alignof(Member) >= sizeof(Word))
            {
                // Whole words: stored as they are.
                const size_t first = OffsetOf(member) / sizeof(Word);
                for (size_t i = 0; i < sizeof(Member) / sizeof(Word); ++i)
                    m_Block.m_Words[first + i].store(LoadWord(value, i), std::memory_order_release);
            }
            else
            {
                m_Block.StoreBytes(OffsetOf(member), &value, sizeof(Member));
            }
        }

    private:
        friend class ParameterBlock;
        explicit Writer(ParameterBlock& block) : m_Block(block) {}
        ParameterBlock& m_Block;
    };

    explicit ParameterBlock(const T& value = T{}) { StoreBytes(0, &value, sizeof(T)); }

    ParameterBlock(const ParameterBlock&) = delete;
    ParameterBlock& operator=(const ParameterBlock&) = delete;

    // Copies the block into value unless a write overlapped the copy (value
    // is then left as it was).
    bool TryLoad(T& value) const
    {
        Word words[kWords];
        if (!TryLoadWords(0, kWords, words))
            return false;
        std::memcpy(&value, words, sizeof(T));
        return true;
    }

    // As TryLoad, and true without copying when the block is still as it
    // was at the copy that left seen (a write's count); seen follows copies.
    bool TryLoadNewer(T& value, uint32_t& seen) const
    {
        const uint32_t before = m_Sequence.load(std::memory_order_acquire);
        if (before == seen)
            return true;
        if ((before & 1u) != 0)
            return false;
        Word words[kWords];
        for (size_t i = 0; i < kWords; ++i)
            words[i] = m_Words[i].load(std::memory_order_acquire);
        if (m_Sequence.load(std::memory_order_relaxed) != before)
            return false;
        std::memcpy(&value, words, sizeof(T));
        seen = before;
        return true;
    }

    T Load() const
    {
        T value;
        for (int attempt = 0; !TryLoad(value); ++attempt)
            Pause(attempt);
        return value;
    }

    // One member, as written by the last write.
    template <class Member>
    Member Get(Member T::*const member) const
    {
        const size_t offset = OffsetOf(member);
        const size_t first = offset / sizeof(Word);
        const size_t end = (offset + sizeof(Member) + sizeof(Word) - 1) / sizeof(Word);
        Word words[kWords];
        for (int attempt = 0; !TryLoadWords(first, end, words); ++attempt)
            Pause(attempt);
        Member value;
        std::memcpy(&value, reinterpret_cast<const char*>(words) + (offset - first * sizeof(Word)), sizeof(Member));
        return value;
    }

    // Whether member holds value's bits now (relaxed loads: a write racing
    // the check may or may not be seen). Whole-word members.
    template <class Member>
    bool Holds(Member T::*const member, const Member& value) const
    {
        static_assert(sizeof(Member) % sizeof(Word) == 0 && alignof(Member) >= sizeof(Word));
        const size_t first = OffsetOf(member) / sizeof(Word);
        for (size_t i = 0; i < sizeof(Member) / sizeof(Word); ++i)
        {
            if (m_Words[first + i].load(std::memory_order_relaxed) != LoadWord(value, i))
                return false;
        }
        return true;
    }

    // As Get, into out word by word (whole-word members; for a value read
    // soon after in parts).
    template <class Member>
    void GetInto(Member T::*const member, Member& out) const
    {
        static_assert(sizeof(Member) % sizeof(Word) == 0 && alignof(Member) >= sizeof(Word));
        constexpr size_t kCount = sizeof(Member) / sizeof(Word);
        const size_t first = OffsetOf(member) / sizeof(Word);
        // Straight into out: a copy through a word array would be merged
        // into wider moves that wait for its word stores.
        for (int attempt = 0;; ++attempt)
        {
            const uint32_t before = m_Sequence.load(std::memory_order_acquire);
            if ((before & 1u) == 0)
            {
                for (size_t i = 0; i < kCount; ++i)
                    StoreWord(out, i, m_Words[first + i].load(std::memory_order_acquire));
                if (m_Sequence.load(std::memory_order_relaxed) == before)
                    return;
            }
            Pause(attempt);
        }
    }

    // The count of writes begun and ended: odd while one is under way; any
    // write changes it.
    uint32_t WriteCount() const { return m_Sequence.load(std::memory_order_acquire); }

    // Runs change (a callable taking Writer&) as one write.
    template <class Change>
    void Update(const Change& change)
    {
        uint32_t sequence = m_Sequence.load(std::memory_order_relaxed);
        for (int attempt = 0;; ++attempt)
        {
            if ((sequence & 1u) == 0 &&
                m_Sequence.compare_exchange_weak(sequence, sequence + 1, std::memory_order_acquire,
                                                 std::memory_order_relaxed))
                break;
            Pause(attempt);
            sequence = m_Sequence.load(std::memory_order_relaxed);
        }
        Writer writer(*this);
        change(writer);
        m_Sequence.store(sequence + 2, std::memory_order_release);
    }

    template <class Member>
    void Set(Member T::*const member, const Member& value)
    {
        Update([member, &value](Writer& writer) { writer.Set(member, value); });
    }

    void Store(const T& value)
    {
        Update([this, &value](Writer&) { StoreBytes(0, &value, sizeof(T)); });
    }

private:
    static constexpr size_t kWords = (sizeof(T) + sizeof(Word) - 1) / sizeof(Word);

    template <class Member>
    static size_t OffsetOf(Member T::*const member)
    {
        static const T probe{};
        return static_cast<size_t>(reinterpret_cast<const char*>(&(probe.*member)) -
                                   reinterpret_cast<const char*>(&probe));
    }

    // Word i of value, read and written one word at a time: values are
    // mostly built from scalars just before, and a wider access than their
    // stores would wait for them to retire.
    template <class Value>
    static Word LoadWord(const Value& value, const size_t i)
    {
        Word word;
        std::memcpy(&word, reinterpret_cast<const char*>(&value) + i * sizeof(Word), sizeof(Word));
        return word;
    }

    template <class Value>
    static void StoreWord(Value& value, const size_t i, const Word word)
    {
        std::memcpy(reinterpret_cast<char*>(&value) + i * sizeof(Word), &word, sizeof(Word));
    }

    static void Pause(const int attempt)
    {
        if (attempt >= 64)
            std::this_thread::yield();
    }

    bool TryLoadWords(const size_t first, const size_t end, Word* const words) const
    {
        const uint32_t before = m_Sequence.load(std::memory_order_acquire);
        if ((before & 1u) != 0)
            return false;
        // Acquire loads: a word from a later write makes its odd count seen below.
        for (size_t i = first; i < end; ++i)
            words[i - first] = m_Words[i].load(std::memory_order_acquire);
        return m_Sequence.load(std::memory_order_relaxed) == before;
    }

    // Stores bytes [offset, offset + size) of the block (the caller writes alone).
    void StoreBytes(const size_t offset, const void* const bytes, const size_t size)
    {
        const char* source = static_cast<const char*>(bytes);
        size_t position = offset;
        const size_t end = offset + size;
        while (position < end)
        {
            const size_t index = position / sizeof(Word);
            const size_t within = position - index * sizeof(Word);
            const size_t taken = sizeof(Word) - within < end - position ? sizeof(Word) - within : end - position;
            Word word = taken == sizeof(Word) ? 0 : m_Words[index].load(std::memory_order_relaxed);
            std::memcpy(reinterpret_cast<char*>(&word) + within, source, taken);
            // Release: a reader that sees the word sees the odd count before it.
            m_Words[index].store(word, std::memory_order_release);
            source += taken;
            position += taken;
        }
    }

    std::atomic<uint32_t> m_Sequence{0};
    std::atomic<Word> m_Words[kWords] = {};
};

// What a channel's setters change between blocks. The setters write it
// through the channel's parameter block without the system lock; the render
// (at block start) and the system's update copy it under the lock.
struct ChannelParameters
{
    float volume = 1.0f;
    float frequency = 48000.0f;
    float pan = 0.0f;
    float reverbLevel = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
    float dopplerLevel = 1.0f;
    float panLevel = 1.0f;
    float spread = 0.0f;
    int priority = 128;
    bool mute = false;
    Vector position3D{};
    Vector velocity3D{};
    ReverbChannelProperties reverbProperties{0, -10000, 0, nullptr};
};

enum UnitKind : int
{
    kUnitDescribed, // from a description: custom callbacks
    kUnitBuiltin,   // a built-in type
    kUnitRoot,
    kUnitGroupHead,
    kUnitGroupMix,
    kUnitChannel,
};

struct DSPImpl;

// A unit's links as the render walks them: its inputs at their mixes, and
// what it knows of its outputs. Made whole by a kit call, never changed.
struct RenderInput
{
    DSPImpl* unit;
    float mix;
};

struct RenderLinks
{
    unsigned int inputCount = 0;
    unsigned int outputCount = 0;
    // The first output is a group head.
    bool outputIsHead = false;
    RenderInput inputs[1] = {};
};

// What the render reads of a unit, as the last kit call left it.
struct UnitRenderState
{
    const RenderLinks* links = nullptr;
    float* buffer = nullptr;
    float* inputBuffer = nullptr;
    unsigned int bufferFrames = 0;
    bool active = false;
    bool bypass = false;
    float parameters[4] = {};
    float* delayLine = nullptr;
    unsigned int delayLength = 0;
    uint32_t resetCount = 0;
};

struct GroupRenderState
{
    ChannelGroupImpl* parent = nullptr;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool paused = false;
    bool mute = false;
    float* history = nullptr;
    unsigned int historyChannels = 0;
};

struct ChannelRenderState
{
    uint64_t playOrder = 0;
    bool inUse = false;
    // Stopped: silent until its release.
    bool stopped = false;
    bool paused = false;
    bool isVirtual = false;
    SoundImpl* sound = nullptr;
    ChannelGroupImpl* group = nullptr;
    uint32_t mode = 0;
    float gain3D = 1.0f;
    float pan3D = 0.0f;
    float doppler = 1.0f;
    uint64_t startClock = 0;
    uint64_t endClock = 0;
    // A position or loop count set by a call, each with the count of such sets.
    uint64_t position = 0;
    uint32_t positionCount = 0;
    int loopCount = -1;
    uint32_t loopCountCount = 0;
    // The parameters the play began with.
    ChannelParameters start;
};

struct SoundRenderState
{
    uint64_t loopStart = 0;
    uint64_t loopEnd = 0;
    // Seeks of the stream's reader asked by calls: the last frame with the
    // count of such seeks, the count of restarts from the start (a play),
    // and whether the last seek came after the last restart.
    uint64_t seekFrame = 0;
    uint32_t seekCount = 0;
    uint32_t restartCount = 0;
    bool seekFollowsRestart = false;
    // Released: no callback of it runs any more.
    bool released = false;
};

struct SystemRenderState
{
    DSPImpl* reverb = nullptr;
    float* streamWindow = nullptr;
    size_t streamWindowFloats = 0;
};

struct DSPConnectionImpl final : public DSPConnection
{
    DSPImpl* output = nullptr;
    DSPImpl* input = nullptr;
    float mix = 1.0f;
};

struct DSPImpl final : public DSP
{
    SystemImpl* system = nullptr;
    UnitKind kind = kUnitDescribed;
    // What the render reads of every unit each block, together: the tick it
    // rendered, its output for the tick, and its copy of what the calls set.
    uint64_t renderedTick = 0;
    // A group head over one input may leave its output unwritten for the
    // tick: its consumers read (0 + deferred) x deferredScale instead.
    const float* deferred = nullptr;
    float deferredScale = 1.0f;
    // An in-place effect's output for the tick when it is not its buffer.
    float* output = nullptr;
    UnitRenderState render;
    ChannelGroupImpl* group = nullptr;
    ChannelImpl* channel = nullptr;
    int type = kDSPTypeUnknown;
    DSPDescription description{};
    DSPState state{};
    void* userData = nullptr;
    bool bypass = false;
    bool active = false;
    bool created = false; // the create callback ran
    dynamic_array<DSPImpl*> inputs{MemoryLabel::FMOD};
    // The connection of each input, at the input's index.
    dynamic_array<DSPConnectionImpl*> inputConnections{MemoryLabel::FMOD};
    dynamic_array<DSPImpl*> outputs{MemoryLabel::FMOD};
    // The block buffers: output and input mix, length x channels floats.
    float* buffer = nullptr;
    float* inputBuffer = nullptr;
    unsigned int bufferFrames = 0;
    // Built-in unit state.
    float parameters[4] = {};
    double phase = 0.0;
    float filterState[16] = {};
    float* delayLine = nullptr;
    unsigned int delayLength = 0;
    unsigned int delayPosition = 0;
    unsigned int linePositions[8] = {};
    // The links the render was last given, and the count of resets asked
    // (the render clears its state when it sees a new one).
    RenderLinks* links = nullptr;
    uint32_t resetCount = 0;
    bool linksChanged = false;
    bool dirty = false;

    DSPImpl();
    ~DSPImpl();
};

struct ChannelGroupImpl final : public ChannelGroup
{
    SystemImpl* system = nullptr;
    char name[64] = {};
    DSPImpl* head = nullptr;
    DSPImpl* mix = nullptr;
    ChannelGroupImpl* parent = nullptr;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool paused = false;
    bool mute = false;
    void* userData = nullptr;
    // The newest output frames of the head, kept once a spectrum was asked.
    float* history = nullptr;
    // The next frame of the history the render writes (it starts at 0 with
    // the history: a group records once).
    std::atomic<unsigned int> historyPosition{0};
    unsigned int historyChannels = 0;
    GroupRenderState render;
    bool dirty = false;

    // As the render sees it.
    bool IsAudible() const;
    // The product of the pitches of this group and its ancestors (render).
    float EffectivePitch() const;
};

struct SoundImpl final : public Sound
{
    SystemImpl* system = nullptr;
    uint32_t mode = 0;
    int type = kSoundTypeUnknown;
    int format = kFormatPCMFloat;
    int channels = 1;
    float frequency = 48000.0f;
    int loopCount = -1;
    // Decoded samples, interleaved; frames of it held.
    float* samples = nullptr;
    uint64_t frames = 0;
    // Streams from a read callback: a window of decoded frames.
    bool stream = false;
    bool streamEnded = false;
    // Frames, UINT64_MAX when endless; the render shortens it when the
    // reader fails.
    std::atomic<uint64_t> streamLength{0};
    uint64_t windowStart = 0;
    unsigned int windowFrames = 0;
    // The frames the window reads up to, and the frames allocated for it
    // (at least as many: a play sizes it for any block).
    unsigned int windowCapacity = 0;
    unsigned int windowAllocated = 0;
    float* window = nullptr;
    // The read callback's bytes before conversion, kept between reads.
    uint8_t* rawChunk = nullptr;
    size_t rawChunkBytes = 0;
    unsigned int decodeFrames = 0;
    SoundPCMReadCallback readCallback = nullptr;
    SoundPCMSetPositionCallback setPositionCallback = nullptr;
    void* userData = nullptr;
    int playingChannels = 0;
    // Loop points in frames; loopEnd 0 loops the whole sound.
    uint64_t loopStart = 0;
    uint64_t loopEnd = 0;
    // A non-blocking open is decoded at creation and reports loading until
    // the next System::update publishes openResult.
    int openState = kOpenStateReady;
    bool openPending = false;
    Result openResult = kOK;
    // Bank containers own their entries; an entry points at its container.
    SoundImpl** subSounds = nullptr;
    int numSubSounds = 0;
    int initialSubsound = 0;
    SoundImpl* parent = nullptr;
    // The seeks the calls asked (the copy the render gets) and the render's
    // copy; the seek count the render carried out last, and the next sound
    // with a seek waiting for the end of a drain.
    SoundRenderState requested;
    SoundRenderState render;
    uint32_t seeksDone = 0;
    uint32_t restartsDone = 0;
    SoundImpl* nextSeek = nullptr;
    bool seekListed = false;
    bool dirty = false;

    // Fetches frames [first, first + count) into dest (interleaved, zeros
    // past the end); streams only. Allocates only when the window or the raw
    // chunk is smaller than ReserveStreamBuffers made them.
    void ReadStreamFrames(uint64_t first, unsigned int count, float* dest);
    // Sizes the window for reads of up to frames frames, and the raw chunk.
    bool ReserveStreamBuffers(unsigned int frames);
    bool ReserveWindow(unsigned int frames);
    bool ReserveRawChunk();
};

// Objects of one type in runs of their own, apart from the engine's
// allocations for each sound it plays (kit calls only).
class ObjectRuns
{
public:
    template <class T>
    T* New()
    {
        void* const slot = Take(sizeof(T));
        return slot != nullptr ? ::new (slot) T() : nullptr;
    }
    template <class T>
    void Delete(T* const object)
    {
        if (object == nullptr)
            return;
        object->~T();
        m_Free.push_back(object);
    }
    // Frees the runs (every object in them gone).
    void Clear();

private:
    void* Take(size_t size);
    dynamic_array<void*> m_Runs{MemoryLabel::FMOD};
    dynamic_array<void*> m_Free{MemoryLabel::FMOD};
};

// The render's side of a channel, kept apart from the channels the calls
// walk: its copy, its place, loop count and parameters, and its report.
struct ChannelRenderSide
{
    ChannelRenderState render;
    // The parameters, with the parameter block's write count at the copy.
    ChannelParameters mixing;
    uint32_t mixingSequence = 1;
    // The render's own end of the play it copied.
    bool ended = false;
    int playingSlot = -1;
    int loopCount = -1;
    // Position in source frames, 32.32 fixed point.
    uint64_t position = 0;
    // The place after each block, under a tag of the play and the position
    // set it took last (ChannelImpl::ReportTag): the tag is 0 while the place
    // of a new tag is written. And the last report.
    std::atomic<uint64_t> reportTag{0};
    std::atomic<uint64_t> reportPosition{0};
    uint64_t reportedTag = 0;
    uint64_t reportedPosition = 0;
};

struct ChannelImpl final : public Channel
{
    // Read without the system lock by the parameter setters and getters;
    // written under it. Together with the parameter block's write count,
    // and apart from what the render writes every block.
    std::atomic<bool> inUse{false};
    std::atomic<bool> ended{false};
    std::atomic<uint32_t> mode{0};
    // The setters' values, and the copy the render and the update work from
    // (system lock), taken by SystemImpl::TakeChannelParameters.
    ParameterBlock<ChannelParameters> parameters;
    SystemImpl* system = nullptr;
    int index = 0;
    bool paused = false;
    bool isVirtual = false;
    SoundImpl* sound = nullptr;
    ChannelGroupImpl* group = nullptr;
    DSPImpl* unit = nullptr;
    uint64_t startClock = 0;
    uint64_t endClock = 0;
    // The update's copy of the parameters, with the parameter block's write
    // count at the copy.
    ChannelParameters mainMixing;
    uint32_t mainMixingSequence = 1;
    // This channel's place in the system's list of channels in use, or -1.
    int playingSlot = -1;
    // Worked out by System::update for 3D channels.
    float gain3D = 1.0f;
    float pan3D = 0.0f;
    float doppler = 1.0f;
    ChannelCallback callback = nullptr;
    void* userData = nullptr;
    uint64_t playOrder = 0;
    // The position and loop count last set by a call, with their counts.
    uint64_t requestedPosition = 0;
    uint32_t positionCount = 0;
    int requestedLoopCount = -1;
    uint32_t loopCountCount = 0;
    // What the render keeps of the channel, apart from what the calls touch.
    ChannelRenderSide* side = nullptr;
    // The play the render last found ended (it writes, any thread reads).
    std::atomic<uint64_t> endedPlayOrder{0};
    bool wasVirtual = false;
    bool dirty = false;

    float Audibility() const;
    static uint64_t ReportTag(const uint64_t playOrder, const uint32_t positionCount)
    {
        return (playOrder << 24) | (positionCount & 0xFFFFFFu);
    }
    // Stopped, or its play ended in the render.
    bool IsEnded() const
    {
        return ended.load(std::memory_order_relaxed) || endedPlayOrder.load(std::memory_order_acquire) == playOrder;
    }
    void Release();
};

struct PendingChannelEnd
{
    ChannelImpl* channel;
    uint64_t playOrder;
};

// One object's render copy on its way to the render.
struct SyncRecord
{
    enum Kind : uint8_t
    {
        kUnit,
        kGroup,
        kChannel,
        kSound,
        kSystem,
    };
    Kind kind;
    void* target;
    union
    {
        UnitRenderState unit;
        GroupRenderState group;
        ChannelRenderState channel;
        SoundRenderState sound;
        SystemRenderState system;
    };
    SyncRecord() : kind(kSystem), target(nullptr), system() {}
};

// Memory the render may still reach: freed once the render has taken the
// records published up to serial.
struct RetiredMemory
{
    enum Kind : uint8_t
    {
        kBlock, // KitFree of pointer
        kUnit,  // a unit (its blocks go back)
        kGroup, // a group
        kSound, // a sound and its sub-sounds
        kLinks, // a unit's links back to the system
    };
    Kind kind;
    uint32_t type;
    void* pointer;
    uint64_t serial;
};

struct SystemImpl final : public System
{
    // Guards the graph, channels and sounds against the render (lock order:
    // this lock, then any lock a DSP callback takes).
    Mutex lock;
    bool initialized = false;
    int outputType = kOutputAutoDetect;
    int activeOutput = kOutputNoSound;
    int driver = 0;
    int speakerMode = 2;
    int sampleRate = 48000;
    int format = kFormatPCM16;
    int resampler = 1;
    int outputChannels = 2;
    int maxInputChannels = 6;
    int softwareChannels = 64;
    int maxChannels = 0;
    unsigned int dspBufferLength = 1024;
    int dspBufferCount = 4;
    unsigned int streamBufferSize = 16384;
    FileOpenCallback fileOpen = nullptr;
    FileCloseCallback fileClose = nullptr;
    FileReadCallback fileRead = nullptr;
    FileSeekCallback fileSeek = nullptr;
    SystemCallback callback = nullptr;
    RolloffCallback rolloff = nullptr;
    float dopplerScale = 1.0f;
    float distanceFactor = 1.0f;
    float rolloffScale = 1.0f;
    Vector listenerPosition{};
    Vector listenerVelocity{};
    Vector listenerForward{0.0f, 0.0f, 1.0f};
    Vector listenerUp{0.0f, 1.0f, 0.0f};
    std::atomic<uint64_t> dspClock{0};
    uint64_t tick = 0;
    uint64_t playCounter = 0;
    uint32_t deviceChangeSerial = 0;
    DSPImpl* root = nullptr;
    DSPImpl* reverb = nullptr;
    ChannelGroupImpl* master = nullptr;
    float* reverbSend = nullptr;
    dynamic_array<ChannelGroupImpl*> groups{MemoryLabel::FMOD};
    dynamic_array<DSPImpl*> units{MemoryLabel::FMOD};
    dynamic_array<SoundImpl*> sounds{MemoryLabel::FMOD};
    ChannelImpl* channels = nullptr;
    ChannelRenderSide* channelSides = nullptr;
    // The channels in use, in no order (lock held).
    dynamic_array<ChannelImpl*> playing{MemoryLabel::FMOD};
    void* userData = nullptr;
    // Output.
    Thread* outputThread = nullptr;
    std::atomic<bool> outputRunning{false};
    // The WAV writer follows the frame clock; the samples it has written.
    bool frameClocked = false;
    std::atomic<uint64_t> frameClockedSamples{0};
    // Wake the frame-clocked writer when the clock moves (or the output
    // stops), and the clock's mover when the writer has caught up.
    Semaphore frameClockMoved;
    Semaphore frameClockCaughtUp;
    void* wavFile = nullptr;
    uint32_t sdlDevice = 0;
    float* outputBlock = nullptr;
    // The block a channel's unit renders into when it has no buffers of its
    // own (ChannelRendersIntoScratch): its one consumer sums it at once.
    float* channelScratch = nullptr;
    // Units and groups in runs of their own. Links of few inputs come from
    // runs of slots; longer ones, by powers of two of inputs, are kept for
    // reuse once given back (a group's mix gets new ones for every channel
    // that joins or leaves it): all apart from the engine's allocations.
    ObjectRuns unitRuns;
    ObjectRuns groupRuns;
    static constexpr unsigned int kLinkSlotInputs = 7;
    static constexpr int kLinkSizeClasses = 32;
    dynamic_array<void*> linkSlotRuns{MemoryLabel::FMOD};
    dynamic_array<RenderLinks*> freeLinkSlots{MemoryLabel::FMOD};
    dynamic_array<RenderLinks*> freeLongLinks[kLinkSizeClasses];
    dynamic_array<float*> unitBlockRuns{MemoryLabel::FMOD};
    dynamic_array<float*> freeUnitBlocks{MemoryLabel::FMOD};
    size_t unitBlocksMade = 0;
    // The decoded window a stream mixes from, kept from block to block and
    // sized by the plays of streams for any block (lock held).
    float* streamWindow = nullptr;
    size_t streamWindowFloats = 0;
    float* sdlPending = nullptr;
    unsigned int sdlPendingFrames = 0;
    unsigned int sdlPendingOffset = 0;

    // Kit calls change the objects under the lock and note the ones whose
    // render copy changed; the outermost call's end hands the copies over
    // (KitCall). With a mixing thread they go through the sync ring, which
    // the render drains at a block edge; else they apply at once.
    int callDepth = 0;
    bool renderThreaded = false;
    SystemRenderState render;
    bool dirty = false;
    dynamic_array<DSPImpl*> dirtyUnits{MemoryLabel::FMOD};
    dynamic_array<ChannelGroupImpl*> dirtyGroups{MemoryLabel::FMOD};
    dynamic_array<ChannelImpl*> dirtyChannels{MemoryLabel::FMOD};
    dynamic_array<SoundImpl*> dirtySounds{MemoryLabel::FMOD};
    SyncRecord* ring = nullptr;
    size_t ringCapacity = 0;
    uint64_t ringWritten = 0;
    std::atomic<uint64_t> ringPublished{0};
    std::atomic<uint64_t> ringTaken{0};
    // Odd while the render works on a block (or drains the ring).
    std::atomic<uint64_t> renderPass{0};
    dynamic_array<RetiredMemory> retiring{MemoryLabel::FMOD};
    dynamic_array<RetiredMemory> retired{MemoryLabel::FMOD};
    // The channels the render plays (render's list).
    ChannelImpl** renderPlaying = nullptr;
    size_t renderPlayingCount = 0;
    // Ends the render found, for the next update: a ring the render writes
    // and the update reads.
    PendingChannelEnd* endRing = nullptr;
    size_t endRingCapacity = 0;
    std::atomic<uint64_t> endsWritten{0};
    std::atomic<uint64_t> endsRead{0};
    // The render found an end with the ring full.
    std::atomic<bool> endsDropped{false};

    SystemImpl();
    ~SystemImpl();

    // Renders one block into outputBlock; advances the clock. The manual
    // outputs render in a kit call; the mixing thread renders on its own
    // copies (RenderThreadedBlock), taking the calls' changes first.
    void RenderBlock();
    void RenderThreadedBlock();
    // A pass of the mixing thread between blocks: takes the calls' changes.
    void DrainBetweenBlocks();
    Result StartOutput();
    void StopOutput();
    // Gives the frame clock up, when this system's writer followed it.
    void StopFollowingFrameClock();
    void CloseLocked();
    DSPImpl* NewUnit(UnitKind kind);
    void DestroyUnit(DSPImpl* unit);
    // Unlinks a unit and takes it off the system's lists.
    void DetachUnit(DSPImpl* unit);
    ChannelGroupImpl* NewGroup(const char* name);
    void DestroyGroup(ChannelGroupImpl* group);
    // Gives a unit its block buffers when it is linked (the render only
    // checks them).
    bool EnsureUnitBuffers(DSPImpl* unit);
    // Unit blocks (dspBufferLength x outputChannels floats, silent when
    // taken) come from runs of many, apart from the engine's allocations for
    // each sound it plays; taken and given back by kit calls, never the
    // render.
    float* TakeUnitBlock();
    void GiveUnitBlock(float* block);
    RenderLinks* TakeLinks(size_t inputs);
    void GiveLinks(RenderLinks* links);
    bool HasUnitBuffers(const DSPImpl* unit) const
    {
        return unit->buffer != nullptr && unit->bufferFrames == dspBufferLength;
    }
    // Readies a stream for its play: its buffers and the system's window.
    void ReserveStreamPlay(SoundImpl& sound);
    // Copies each playing channel's parameter block for the update and the
    // virtual voices (lock held), and for the render (its own copies); a
    // block being written keeps the older copy.
    void TakeChannelParameters();
    void TakeRenderParameters();
    void Update3D();
    // One channel in use's 3D gain, pan and Doppler; right is the listener's
    // right vector.
    void Update3DChannel(ChannelImpl& channel, const Vector& right);
    void UpdateVirtualVoices();

    void MarkDirty(DSPImpl* unit);
    void MarkLinksChanged(DSPImpl* unit);
    void MarkDirty(ChannelGroupImpl* group);
    void MarkDirty(ChannelImpl* channel);
    void MarkDirty(SoundImpl* sound);
    void MarkSystemDirty() { dirty = true; }
    // Memory the render may reach, freed after the render has let go of it.
    void Retire(RetiredMemory::Kind kind, void* pointer, uint32_t type = 0);
    // Hands the dirty objects' copies to the render (the outermost call's end).
    void Commit();
    // Frees retired memory the render no longer reaches.
    void CollectRetired(bool all);
    // Returns once no block begun before the call is under way.
    void WaitForRenderPass();
    // The render's side (block edge): applies the published copies.
    void DrainSyncRing();
    void ApplyRecord(const SyncRecord& record);
    // Takes the ends the render found since the last call.
    void TakeChannelEnds(dynamic_array<PendingChannelEnd>& ends);
    // The render's: notes a play's end for the next update.
    void QueueEnd(ChannelImpl& channel);
    // Carries out the stream seeks the drain took (the render's).
    void RunSeeks();
    // Reports the channels' places after a block (the render's).
    void ReportChannels();
    SoundImpl* seeks = nullptr;
};

// A kit call: holds the system lock; the outermost one hands what it
// changed to the render when it ends.
class KitCall
{
public:
    explicit KitCall(SystemImpl& system) : m_System(system)
    {
        m_System.lock.Lock();
        ++m_System.callDepth;
    }
    ~KitCall()
    {
        if (--m_System.callDepth == 0)
            m_System.Commit();
        m_System.lock.Unlock();
    }
    KitCall(const KitCall&) = delete;
    KitCall& operator=(const KitCall&) = delete;

private:
    SystemImpl& m_System;
};

// A getter's answer: the value through its required out-parameter.
template <typename Out, typename Value>
Result ReturnThrough(Out* const out, const Value& value)
{
    if (out == nullptr)
        return kErrInvalidParam;
    *out = value;
    return kOK;
}

inline SystemImpl* Impl(System* system)
{
    return static_cast<SystemImpl*>(system);
}
inline DSPConnectionImpl* Impl(DSPConnection* connection)
{
    return static_cast<DSPConnectionImpl*>(connection);
}
inline DSPImpl* Impl(DSP* dsp)
{
    return static_cast<DSPImpl*>(dsp);
}
inline ChannelGroupImpl* Impl(ChannelGroup* group)
{
    return static_cast<ChannelGroupImpl*>(group);
}
inline SoundImpl* Impl(Sound* sound)
{
    return static_cast<SoundImpl*>(sound);
}
inline ChannelImpl* Impl(Channel* channel)
{
    return static_cast<ChannelImpl*>(channel);
}

// Whether a channel's unit renders into the system's scratch block: it plays
// a sound (no inputs) into one consumer that sums it before anything else
// renders (a group head can hand its input on unsummed).
bool ChannelRendersIntoScratch(const DSPImpl& unit);
// Graph helpers (lock held).
// Answers the connection (the existing one when the units are already linked), or null
// when it cannot be made.
DSPConnectionImpl* ConnectUnits(DSPImpl* output, DSPImpl* input);
// The connection of output's input, or null.
DSPConnectionImpl* FindConnection(const DSPImpl* output, const DSPImpl* input);
void DisconnectUnits(DSPImpl* output, DSPImpl* input);
float* RenderUnit(DSPImpl* unit, unsigned int frames);
// A unit's block for this tick: samples, or (0 + samples) x scale when scaled.
struct RenderedBlock
{
    const float* samples;
    float scale;
    bool scaled;
};
RenderedBlock RenderUnitBlock(DSPImpl* unit, unsigned int frames);
// Mixes a playing channel into out (frames x system output channels).
void MixChannel(ChannelImpl& channel, float* out, unsigned int frames);
// A channel playing a unit (no sound): its input, the unit's output, scaled by
// the channel's gain into out (which it overwrites).
void MixUnitChannel(ChannelImpl& channel, const float* in, float* out, unsigned int frames);
void ProcessBuiltinUnit(DSPImpl& unit, const float* in, float* out, unsigned int frames, int channels);
void SetBuiltinDefaults(DSPImpl& unit);
// Gives a built-in unit the delay line its parameters need (creation and
// parameter changes; the render only uses it). False when it cannot be had.
bool PrepareBuiltinLine(DSPImpl& unit);
// The most source frames a channel reads for one block (the fastest step).
unsigned int MaxBlockSourceFrames(const SystemImpl& system);
// Stops the channels playing a sound or its sub-sounds and takes it off the
// system's list (lock held).
void UnlinkSoundLocked(SoundImpl* sound);
// Frees a sound, its sub-sounds and its entry in the system's list (lock held).
void DestroySoundLocked(SoundImpl* sound);
// Frees a sound's memory and its sub-sounds'.
void FreeSoundMemory(SoundImpl* sound);
// Publishes the non-blocking opens that finished (lock held).
void PublishNonBlockingOpensLocked(SystemImpl& system);
// Decodes a file or memory image; fills the sound's samples.
Result DecodeSoundData(SoundImpl& sound, const uint8_t* data, size_t size, int suggestedType);
} // namespace Detail
} // namespace AudioKit
