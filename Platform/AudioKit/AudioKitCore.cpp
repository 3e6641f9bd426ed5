/*
 * Holds the process-wide state behind the kit: result texts, memory callbacks, the default output,
 * simulated drivers and the test hooks. Allocations pass through KitAlloc and its companions,
 * which use the caller's callbacks when set and the engine's memory manager otherwise, so the
 * callbacks may change only while no system exists. The test hooks share one lock: faults and the
 * call log are set up through public functions, and EnterArmedCall then logs a named call and
 * decides whether it fails. Device list changes travel as a serial number that each listener
 * compares with the last one it saw.
 */
#include <atomic>
#include <cstdio>
#include <cstring>

#include "Platform/AudioKit/AudioKitInternal.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace AudioKit
{
namespace Detail
{
// Whether a call can be logged or refused: written under the hook lock, read
// by every kit call without it, so calls made while no test hook is set take
// no lock of their own.
std::atomic<bool> gHooksArmed{false};
} // namespace Detail

namespace
{
// Indexed directly by result code, so the order has to follow the numeric values of the codes. An
// entry put in the middle shifts the texts of all codes after it.
const char* const kKitErrorTexts[kErrLastCode + 1] = {
    "No errors.",
    "Tried to call a lock function on a sound that is already locked.",
    "Tried to call a function on a data type that does not allow it.",
    "Neither a CDDA device nor its drives were found.",
    "No free channel was available to play the sound.",
    "The channel was stolen by another sound; the handle is no longer valid.",
    "An internal codec could not be created.",
    "A Dolby Pro Logic II encoding was asked for on a non-stereo output.",
    "A DSP effect was asked for with an unsupported channel count.",
    "The sound format has too many channels for the hardware.",
    "DSP description callbacks gave an error.",
    "The DSP connection would create a loop or join incompatible units.",
    "A DSP unit cannot process data in the format it was given.",
    "The named DSP unit could not be found.",
    "The DSP unit cannot change while the mixer is running it.",
    "A DSP unit has too many connections.",
    "The requested audio format is not available.",
    "The file seek went past the end of the file.",
    "The file disc was ejected while being read.",
    "An error happened while reading from a file.",
    "The file could not seek to the requested position.",
    "Media was ejected while being read.",
    "The end of the file was reached while trying to read its data.",
    "The file was not found.",
    "The file could not be opened without the unsupported feature it uses.",
    "The data format is not supported.",
    "A HTTP request failed.",
    "The HTTP server refused the access rights given.",
    "The HTTP server asked for authentication.",
    "The HTTP server gave an internal error.",
    "The HTTP transfer timed out.",
    "The output device was busy when the system started.",
    "The system was not initialised correctly for this call.",
    "The object cannot be set up twice: it is already initialised.",
    "A fault inside the audio kit: this should not happen.",
    "The operation asked the kit for something it does not do on this output.",
    "The handle is not a valid object or has been released.",
    "An invalid parameter was passed to this function.",
    "A call was made on an object that is not in a valid state for it.",
    "An invalid speaker was given for the speaker mode.",
    "The sync point is not part of this sound.",
    "The vector was not normalised or does not stand at a right angle.",
    "The maximum number of sounds that can be opened at once was reached.",
    "Not enough memory or resources.",
    "Memory could not be allocated from the memory given to the kit.",
    "The call is only valid for sounds made with 3D positioning.",
    "The hardware sound support is not available.",
    "Too few hardware voices are available.",
    "The network could not start.",
    "The network could not connect.",
    "A network transfer failed.",
    "The network name could not be resolved.",
    "A network transfer would block.",
    "The operation timed out on the network.",
    "The data is not ready yet; try again later.",
    "The output is already in use by another program.",
    "The output could not create its hardware buffer.",
    "A call to the output driver failed.",
    "The output driver does not support this call.",
    "The output could not be set to the requested format.",
    "The output device could not be initialised.",
    "The output does not support hardware voices.",
    "The output does not support software voices.",
    "Panning is not supported for this sound.",
    "An external plugin gave an error.",
    "The plugin instance cannot be made with this many instances.",
    "The plugin was not found.",
    "The plugin asks for a resource that is missing.",
    "A recording error happened.",
    "The reverb instance is invalid.",
    "The subsound is not part of this sound.",
    "The subsound is already in use by another sound.",
    "Subsounds cannot be made for this format.",
    "The tag was not found.",
    "The object is not initialised.",
    "The kit was used before the system was created.",
    "The sound cannot play: the system or the sound is not set up for it.",
    "The sound is still playing: stop it first.",
    "The sample format is not supported here.",
    "The streaming thread could not be made.",
    "The operation is not supported by this object.",
    "The operation is not supported with this kind of output.",
    "The speaker mode is not supported by the output.",
    "The object is in use elsewhere and cannot be released yet.",
    "The library version does not match the one the program was built with.",
    "An event failed.",
    "The event was not created because its data failed to load.",
    "The event belongs to a different project.",
    "The event group is infinite and cannot be loaded.",
    "The event player was not found.",
    "The event could not load its music data.",
    "The music project has no entry for this cue.",
    "The music data format is not supported.",
    "The event has not been found.",
    "The event project is out of date.",
    "The event could not be made: its limit was reached.",
};
static_assert(sizeof(kKitErrorTexts) / sizeof(kKitErrorTexts[0]) == kErrLastCode + 1);

MemoryAllocCallback gAlloc = nullptr;
MemoryReallocCallback gRealloc = nullptr;
MemoryFreeCallback gFree = nullptr;
int gDebugLevel = 0;
// Number of live systems; MemoryInitialize refuses to swap callbacks while it is not zero.
std::atomic<int> gSystemCount{0};

// Test hooks, guarded by their own lock (never held while calling out).
Mutex& HookLock()
{
    // A function-local static is built on first use, so the lock works even when a hook is set
    // during static initialisation.
    static Mutex lock;
    return lock;
}

constexpr int kMaxFaults = 16;
constexpr size_t kOperationNameSize = 64;
struct InjectedFault
{
    // A copy of the name, so the caller's string may go away. Matching compares whole strings, so
    // a name must fit in 63 characters plus the terminator to be found.
    char operation[kOperationNameSize];
    // Matching calls still to come, counting the one that fails. With 3, two calls pass (3 to 2, 2
    // to 1) and the third reaches 0 and fails.
    int remaining;
    Result result;
};
InjectedFault gFaults[kMaxFaults];
int gFaultCount = 0;
bool gCallLogEnabled = false;
// Call with the hook lock held, after a change to the log switch or the fault count: the flag is
// derived from both and goes stale if a change skips this.
void UpdateHooksArmed()
{
    Detail::gHooksArmed.store(gCallLogEnabled || gFaultCount > 0, std::memory_order_release);
}
dynamic_array<const char*>& CallLog()
{
    // Stores the pointers it is given, not copies of the text, so operation names must outlive the
    // log, as string literals do.
    static dynamic_array<const char*> log(MemoryLabel::FMOD);
    return log;
}
int gDriverCount = 1;
int gDriverSpeakerMode = 2;
std::atomic<uint32_t> gDeviceChangeSerial{0};
OutputType gDefaultOutput = kOutputNoSound;
char gDefaultWavPath[1024] = "output.wav";

constexpr size_t kKitAlignment = 16;
} // namespace

// Gives a text for out-of-range codes too, so a result can be printed without checking it first.
const char* GetErrorText(const Result result)
{
    if (result < 0 || result > kErrLastCode)
        return "Unknown error.";
    return kKitErrorTexts[result];
}

void SetDefaultOutput(const OutputType type, const char* const wavPath)
{
    gDefaultOutput = type;
    // A null path keeps the path set before, so the output type can change alone. Paths longer
    // than 1023 characters are cut to fit the buffer.
    if (wavPath != nullptr)
        std::snprintf(gDefaultWavPath, sizeof(gDefaultWavPath), "%s", wavPath);
}

OutputType GetDefaultOutput()
{
    return gDefaultOutput;
}

int GetSpeakerModeChannels(const int speakerMode)
{
    // Channel count by speaker mode index: mode 5 gives 6 channels and mode 6 gives 8. A mode
    // outside the table gives 0, which callers can take as invalid.
    static const int kChannels[kSpeakerModeCount] = {2, 1, 2, 4, 5, 6, 8, 2};
    return speakerMode >= 0 && speakerMode < kSpeakerModeCount ? kChannels[speakerMode] : 0;
}

Result MemoryInitialize(const MemoryAllocCallback alloc, const MemoryReallocCallback realloc,
                        const MemoryFreeCallback free, uint32_t)
{
    if (const Result fault = Detail::EnterCall("Memory_Initialize"))
        return fault;
    // Blocks made through one set of callbacks must be freed through the same set, so the set
    // cannot change while a system may still own memory.
    if (gSystemCount.load() != 0)
        return kErrInitialized;
    // Three callbacks replace the allocator and three nulls go back to the memory manager. A
    // partial set is refused because a block could then be allocated by one allocator and freed by
    // the other.
    const bool all = alloc != nullptr && realloc != nullptr && free != nullptr;
    const bool none = alloc == nullptr && realloc == nullptr && free == nullptr;
    if (!all && !none)
        return kErrInvalidParam;
    gAlloc = alloc;
    gRealloc = realloc;
    gFree = free;
    return kOK;
}

Result DebugSetLevel(const int level)
{
    if (const Result fault = Detail::EnterCall("Debug_SetLevel"))
        return fault;
    gDebugLevel = level;
    return kOK;
}

int DebugGetLevel()
{
    return gDebugLevel;
}

// Arms a single failure of the nth matching call from now on. Requests beyond the 16 slots,
// without a name or with nthCall below 1 are dropped without a report.
void InjectFault(const char* const operation, const int nthCall, const Result result)
{
    AutoLock guard(HookLock());
    if (gFaultCount >= kMaxFaults || operation == nullptr || nthCall < 1)
        return;
    InjectedFault& fault = gFaults[gFaultCount++];
    std::snprintf(fault.operation, sizeof(fault.operation), "%s", operation);
    fault.remaining = nthCall;
    fault.result = result;
    UpdateHooksArmed();
}

void ClearFaults()
{
    AutoLock guard(HookLock());
    // Entries past the count are never read, so resetting the count is enough. The hooks stay
    // armed if the call log is still on.
    gFaultCount = 0;
    UpdateHooksArmed();
}

void SetCallLogEnabled(const bool enabled)
{
    AutoLock guard(HookLock());
    gCallLogEnabled = enabled;
    UpdateHooksArmed();
}

// Writes the logged names, one per line, and returns the length without the terminator. Call it
// with a null buffer to learn the size, then pass that size plus one. For a log holding just
// "DSP::reset" it returns 11, so 12 bytes hold it all.
size_t GetCallLog(char* const buffer, const size_t bufferSize)
{
    AutoLock guard(HookLock());
    size_t needed = 0;
    for (const char* name : CallLog())
    {
        const size_t length = std::strlen(name);
        // Running to i == length adds the newline in place of the string's own terminator.
        for (size_t i = 0; i <= length; ++i)
        {
            const char c = i < length ? name[i] : '\n';
            // Keeps one byte free for the terminator while the count goes on. With 5 bytes,
            // indexes 0 to 3 take text and index 4 the terminator.
            if (buffer != nullptr && needed + 1 < bufferSize)
                buffer[needed] = c;
            ++needed;
        }
    }
    if (buffer != nullptr && bufferSize > 0)
        buffer[needed < bufferSize ? needed : bufferSize - 1] = '\0';
    return needed;
}

bool CallLogContains(const char* const operation)
{
    AutoLock guard(HookLock());
    for (const char* name : CallLog())
    {
        if (std::strcmp(name, operation) == 0)
            return true;
    }
    return false;
}

void ClearCallLog()
{
    AutoLock guard(HookLock());
    CallLog().clear_dealloc();
}

// A negative count becomes 0, which simulates a machine without an output device.
void SetSimulatedDrivers(const int count, const int speakerMode)
{
    gDriverCount = count < 0 ? 0 : count;
    gDriverSpeakerMode = speakerMode;
}

void ResetSimulatedDrivers()
{
    gDriverCount = 1;
    gDriverSpeakerMode = 2;
}

void SimulateDeviceListChange()
{
    gDeviceChangeSerial.fetch_add(1);
}

namespace
{
std::atomic<bool> gHoldNonBlockingOpens{false};
}

void HoldNonBlockingOpens(const bool hold)
{
    gHoldNonBlockingOpens.store(hold);
}

namespace Detail
{
bool AreNonBlockingOpensHeld()
{
    return gHoldNonBlockingOpens.load();
}
} // namespace Detail

namespace Detail
{
// The contents are undefined, so use it only for memory that is fully written before it is read.
// The callback takes the size as unsigned int, so a request must fit that type while callbacks are
// set.
void* KitAllocUnfilled(const size_t size, const uint32_t type)
{
    if (gAlloc != nullptr)
        return gAlloc(static_cast<unsigned int>(size), type);
    return MallocWithLabel(size, kKitAlignment, MemoryLabel::FMOD, 0, __FILE__, __LINE__);
}

// Memory comes back zeroed, and callers depend on it: a new delay line or spectrum history starts
// silent without a clearing step of its own. Returns null when the allocation fails.
void* KitAlloc(const size_t size, const uint32_t type)
{
    void* const memory = KitAllocUnfilled(size, type);
    if (memory != nullptr)
        std::memset(memory, 0, size);
    return memory;
}

// Unlike KitAlloc it clears nothing, so the bytes gained by growing a block must be set by the
// caller.
void* KitRealloc(void* const pointer, const size_t size, const uint32_t type)
{
    if (gRealloc != nullptr)
        return gRealloc(pointer, static_cast<unsigned int>(size), type);
    return ReallocWithLabel(pointer, size, kKitAlignment, MemoryLabel::FMOD, 0, __FILE__, __LINE__);
}

void KitFree(void* const pointer, const uint32_t type)
{
    // Null is filtered here, so destructors can pass members that were never allocated and the
    // callback never sees null.
    if (pointer == nullptr)
        return;
    if (gFree != nullptr)
        gFree(pointer, type);
    else
        FreeWithLabel(pointer, MemoryLabel::FMOD);
}

// Logs the call, then counts down the faults armed for it. The log entry comes first, so a call
// that is made to fail is still recorded.
Result EnterArmedCall(const char* const operation)
{
    AutoLock guard(HookLock());
    if (gCallLogEnabled)
        CallLog().push_back(operation);
    for (int i = 0; i < gFaultCount; ++i)
    {
        InjectedFault& fault = gFaults[i];
        if (std::strcmp(fault.operation, operation) != 0)
            continue;
        // Not due yet: go on, since a later entry may name the same operation. An entry that fires
        // ends the loop, so entries behind it are not counted down by this call.
        if (--fault.remaining > 0)
            continue;
        const Result result = fault.result;
        // The last entry fills the gap, and the fault is gone after firing once. The loop returns
        // right away, so the moved entry is not skipped by a running scan.
        gFaults[i] = gFaults[--gFaultCount];
        UpdateHooksArmed();
        return result;
    }
    return kOK;
}

int GetSimulatedDriverCount()
{
    return gDriverCount;
}

int GetSimulatedDriverSpeakerMode()
{
    return gDriverSpeakerMode;
}

// Reports a change once per seenSerial, so several listeners can each notice it. Changes made
// between two calls merge: with serial 3 and seen 1 it returns true once, then false until the
// serial moves again.
bool TakeDeviceListChange(uint32_t& seenSerial)
{
    const uint32_t serial = gDeviceChangeSerial.load();
    if (serial == seenSerial)
        return false;
    seenSerial = serial;
    return true;
}

uint32_t GetDeviceChangeSerial()
{
    return gDeviceChangeSerial.load();
}

const char* GetDefaultWavPath()
{
    return gDefaultWavPath;
}

// Must be paired with one NoteSystemReleased per system, or MemoryInitialize stays refused or is
// allowed too early.
void NoteSystemCreated()
{
    gSystemCount.fetch_add(1);
}

void NoteSystemReleased()
{
    gSystemCount.fetch_sub(1);
}
} // namespace Detail
} // namespace AudioKit
