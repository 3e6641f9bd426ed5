#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <set>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/DelayedCalls/GameTimeHooks.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"

// Bits of a delayed call's mode. Any bit also selects the passes (by their
// mask) in which the call may run.
enum DelayedCallMode : int
{
    // Time measured on the fixed-step clock.
    kRunFixedFrameRate = 1,
    // Time measured on the frame clock (with kRunFixedFrameRate: the earlier clock).
    kRunDynamicFrameRate = 2,
    kRunStartupFrame = 4,
    // Not before the next frame.
    kWaitForNextFrame = 8,
    kAfterLoadingCompleted = 16,
    kEndOfFrame = 32,
    // Also runs when the manager is cleared.
    kRunOnClearAll = 64,
};

// Runs callbacks for engine objects at a later time: first Starts, Invoke,
// coroutine waits, delayed destruction. A call whose object is gone is dropped
// with its cleanup. Main thread only.
class DelayedCallManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 98;

    using CallbackFunction = void (*)(Object* object, void* userData);
    using CleanupFunction = void (*)(void* userData);
    // Selects among an object's calls by their user data.
    using ShouldCancelCall = bool (*)(void* callUserData, void* cancelUserData);
    // What a call and then its cleanup do, in one, for a live object; a mode
    // instead of 0 asks for the same call again without delay in that mode
    // (same object, user data, callbacks), in place of the cleanup.
    using StepFunction = int (*)(Object* object, void* userData);

    explicit DelayedCallManager(MemoryLabel label);
    ~DelayedCallManager() override;

    // Runs ClearAll before the manager goes.
    void PrepareForDelete() override;
    int GetClassIDVirtual() const override { return kClassID; }
    void TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer) override;
    void TransferTypeTreeRead(TypeTreeReadTransfer& transfer) override;

    // delay in seconds on the mode's clock; repeatRate 0 for a single call.
    void CallDelayed(CallbackFunction call, int32_t objectInstanceID, void* userData, CleanupFunction cleanup, int mode,
                     float delay, float repeatRate);
    // CallDelayed without delay or repeat for a non-null call (a coroutine's
    // next step): the same entry, with fewer tests on the way. Inline, so a
    // mode known where it is called picks its clock there. callAndCleanup,
    // when given, does what call and then cleanup do, in one: the walk of the
    // calls due soon makes the call through it. step, when given, is used
    // likewise, and a call it asks for again is scheduled as this one with
    // the object it was called for kept.
    void CallWithoutDelay(CallbackFunction call, int32_t objectInstanceID, void* userData, CleanupFunction cleanup,
                          int mode, CallbackFunction callAndCleanup = nullptr, StepFunction step = nullptr);
    void CancelCallDelayed(int32_t objectInstanceID, CallbackFunction call, ShouldCancelCall predicate,
                           void* predicateData);
    void CancelCallDelayed2(int32_t objectInstanceID, CallbackFunction callA, CallbackFunction callB);
    bool HasDelayedCall(int32_t objectInstanceID, CallbackFunction call, ShouldCancelCall predicate,
                        void* predicateData) const;

    // One pass: runs the calls that are due and whose mode shares a bit with mask.
    void Update(int mask);
    // Runs the kRunOnClearAll calls of live objects and every cleanup, then empties the set.
    void ClearAll();

    size_t GetCallCount() const { return m_Calls.size() + m_SoonCalls; }

    static void RegisterClassInfo();
    static Object* Produce(MemoryLabel label, CreationMode mode);

private:
    // Laid out without padding: the calls due soon are copied down in bulk.
    struct DelayedCall
    {
        double time;
        // Scheduling order: equal times run in it.
        uint64_t order;
        void* userData;
        CallbackFunction call;
        CleanupFunction cleanup;
        // Not null: call and cleanup in one, for a live object.
        CallbackFunction callAndCleanup;
        StepFunction step;
        int frame;
        // Not 0: the call repeats at that rate.
        float repeatRate;
        int32_t objectInstanceID;
        int mode;
        int timeStamp;
        // A run of calls due soon (see m_SoonRuns): its calls' user data and
        // objects are m_SoonRuns[firstRunCall, runEnd), runLive of them not yet
        // taken or cancelled. runLive is 0 for a single call.
        uint32_t firstRunCall;
        uint32_t runEnd;
        uint32_t runLive;
    };
    // One call of a run: the entry holds the rest. A taken or cancelled call
    // has no user data (runs hold only calls with user data). A call asked
    // for again keeps the object it was called for, found while the ID map's
    // erasure count was erasures: it is the ID's object while the count stays.
    struct RunCall
    {
        void* userData;
        Object* object;
        uint64_t erasures;
        int32_t objectInstanceID;
    };
    struct EarlierTime
    {
        bool operator()(const DelayedCall& a, const DelayedCall& b) const { return a.time < b.time; }
    };
    // The order of the passes: time, then scheduling order.
    static bool RunsBefore(const DelayedCall& a, const DelayedCall& b)
    {
        return a.time < b.time || (a.time == b.time && a.order < b.order);
    }
    // Equal times keep the order of scheduling: a multiset inserts after its equals.
    using CallSet = std::multiset<DelayedCall, EarlierTime, STLLabelAllocator<DelayedCall, MemoryLabel::BaseObject>>;

    static double ReadClock(double (*clock)()) { return clock != nullptr ? clock() : 0.0; }
    static int ReadFrameCount();
    // The clock of a call's mode: the earlier of the two when it has both.
    static double ReadBaseTime(int mode);
    // Appends a call due soon: its time is not before the last one's.
    void PushSoon(CallbackFunction call, int32_t objectInstanceID, void* userData, CleanupFunction cleanup, int mode,
                  double time, int frame, CallbackFunction callAndCleanup = nullptr, StepFunction step = nullptr);
    // CallWithoutDelay for a call of a run.
    void ScheduleWithoutDelay(CallbackFunction call, const RunCall& runCall, CleanupFunction cleanup, int mode,
                              CallbackFunction callAndCleanup, StepFunction step);
    // Adds a call to the set (kept out of CallDelayed's path for the calls due soon).
    [[gnu::noinline]] void Insert(const DelayedCall& entry);
    // Removes an entry, moving the running pass's cursor past it first.
    void Erase(CallSet::iterator entry);
    // Empties an entry of the calls due soon (a walk skips it).
    void EraseSoon(size_t index);
    // Appends a call without delay to the run that ends the calls due soon
    // when it has the call's callbacks, mode, time, frame and stamp.
    bool AppendToOpenRun(CallbackFunction call, const RunCall& runCall, CleanupFunction cleanup, int mode, double time,
                         int frame, CallbackFunction callAndCleanup, StepFunction step);
    // Whether the run's time and frame still answer a call of this mode.
    bool RunClocksStand(int mode, const DelayedCall& run, uint64_t& runClocks);
    // AppendToOpenRun for a call a step asked for again, when the open run (run)
    // was last given a call of the same run (its callbacks are known to match).
    bool AppendAgain(const RunCall& runCall, int mode, DelayedCall& run, uint64_t& runClocks);
    // AppendAgain for an open run that keeps its calls in the walked run's
    // slots: the call goes back to its slot.
    bool AppendAgainInPlace(const RunCall& runCall, uint32_t slot, int mode, DelayedCall& run, uint64_t& runClocks);
    // Whether the open run (run) still takes the calls of a walk that keeps
    // them in its slots, as AppendAgainInPlace checks.
    bool InPlaceStands(int mode, DelayedCall& run, uint64_t& runClocks);
    // Makes the call in that slot the open run's last.
    void PutBackInPlace(uint32_t slot, DelayedCall& run);
    // Marks the walked run's call in that slot taken (its user data is
    // cleared by the caller); the run is emptied with its last.
    void TakeFromRun(DelayedCall& run, uint32_t slot, int mode);
    // Starts the run of the calls a walked run's steps ask for again, at the end,
    // with its first call kept in its slot of the run at that index, when
    // the runs' calls stay in the order of their entries so; false otherwise.
    [[gnu::noinline]] bool StartAgainInPlace(size_t index, const RunCall& runCall, uint32_t slot, CallbackFunction call,
                                             CleanupFunction cleanup, int mode, CallbackFunction callAndCleanup,
                                             StepFunction step);
    // Starts a run with a call without delay: its time is not before the last one's.
    [[gnu::noinline]] void StartSoonRun(CallbackFunction call, const RunCall& runCall, CleanupFunction cleanup,
                                        int mode, double time, int frame, CallbackFunction callAndCleanup,
                                        StepFunction step);
    void AddRunCall(const RunCall& runCall);
    // Adds a call to the end of the open run, which stays the last thing scheduled.
    void ExtendOpenRun(DelayedCall& run, const RunCall& runCall);
    // The call of a run at that index, as an entry of its own with the order
    // of its place in the run.
    static DelayedCall RunCallEntry(const DelayedCall& run, const RunCall& runCall, uint64_t place);
    // Takes the run's first live call out (the run is emptied with its last).
    RunCall TakeRunCall(size_t index);
    // Cancels one call of a run.
    void EraseRunCall(size_t index, uint32_t runCall);
    // Runs the live calls of the run at that index in their order, each only
    // while its object lives, then its cleanup (for a live object, both in
    // one through the run's step or callAndCleanup when it has one).
    void RunSoonRun(size_t index, Object::IDLookupCache& objects);
    // RunSoonRun for a run with a step; a call it asks for again keeps its object.
    void RunStepRun(size_t index, Object::IDLookupCache& objects);
    // What a walk of a run with a step knows of the calls it asked for again.
    struct AgainWalk
    {
        // Their mode, and the order that followed them while they went to the
        // open run: while nothing else has been scheduled since, the open run
        // is still run (the calls due soon grow only by scheduling and shrink
        // only outside passes or when cleared, which closes the open run),
        // with the walked run's callbacks.
        int mode = 0;
        uint64_t order = ~uint64_t{0};
        DelayedCall* run = nullptr;
        // The clocks' count when run's time and frame were last read.
        uint64_t clocks = 0;
        // run keeps its calls in the walked run's slots.
        bool inPlace = false;
        // From StepInPlace: the call it took last, from that slot, and its step's answer.
        RunCall taken;
        uint32_t slot;
        int again;
    };
    // Steps the walked run's calls while they go back to their slots (walk.inPlace);
    // true when it stopped at a call it took whose answer does not, false
    // before a call it did not take or when the run is done.
    [[gnu::noinline]] bool StepInPlace(size_t index, StepFunction step, int mode, AgainWalk& walk);
    // Moves the live calls of the runs down over the taken ones.
    void CompactSoonRuns();
    // Drops the emptied entries of the calls due soon (the front by moving the
    // head), unless a pass walks them.
    void CompactSoon();
    void CountSoon(int mode, int change);
    // Whether a live call due soon may run in a pass of the mask.
    bool SoonMayMatch(int mask) const;
    // Past the emptied calls due soon, and past those of other passes that
    // are already due (the pass would skip them); stops at one due later.
    size_t SkipSoon(size_t index, int mask, double now) const;
    // Takes out the first call in the order the passes run them; false when none is left.
    bool TakeFirst(DelayedCall& call);
    template <class Matches>
    void CancelMatching(Matches matches);

    CallSet m_Calls;
    // The calls scheduled without delay (coroutine steps, next-frame waits),
    // flat, in scheduling order; their times never decrease along it, so a
    // pass merges them with the set by time, then order. Emptied entries have
    // no callback.
    dynamic_array<DelayedCall> m_Soon;
    // Entries before it are all emptied: the front a pass used up is skipped,
    // and the live entries move down only once it is several times their number.
    size_t m_SoonHead;
    // Live entries of the calls due soon, and the calls they hold (a run holds several).
    size_t m_SoonLive;
    size_t m_SoonCalls;
    // Live entries due soon per mode bit (a run counts once): a pass whose
    // mask meets none of them leaves the flat array unwalked.
    static constexpr int kModeBits = 7;
    uint32_t m_SoonLivePerBit[kModeBits];
    // The calls of the runs of calls due soon, run by run in their order. A run
    // is an entry of m_Soon for calls without delay scheduled one right after
    // another with the same callbacks, cleanup, mode, time, frame and stamp
    // (the next steps of many coroutines): they take one entry and are walked
    // together. Only the last entry of m_Soon takes more calls, while nothing
    // else was scheduled since its last (m_SoonRunOrder is the next order then).
    // Its first m_SoonRunCalls elements are in use; it is sized to its capacity.
    dynamic_array<RunCall> m_SoonRuns;
    uint32_t m_SoonRunCalls;
    uint64_t m_SoonRunOrder;
    // The entry the running pass examines next.
    CallSet::iterator m_NextEntry;
    int m_PassCounter;
    uint64_t m_NextOrder;
    int m_PassesRunning;
};

// The manager in manager-context slot 8, or null when it is not loaded.
inline DelayedCallManager* GetDelayedCallManager()
{
    return static_cast<DelayedCallManager*>(GetManagerContext().managers[kDelayedCallManager]);
}

// Destroys the object through the checked destruction after delay seconds.
void DestroyObjectDelayed(Object* object, float delay);

inline int DelayedCallManager::ReadFrameCount()
{
    const GameTimeHooks& hooks = GetGameTimeHooks();
    return hooks.getFrameCount != nullptr ? hooks.getFrameCount() : 0;
}

[[gnu::always_inline]] inline double DelayedCallManager::ReadBaseTime(const int mode)
{
    const GameTimeHooks& hooks = GetGameTimeHooks();
    const bool fixed = (mode & kRunFixedFrameRate) != 0;
    const bool dynamic = (mode & kRunDynamicFrameRate) != 0;
    if (fixed && dynamic)
        return std::min(ReadClock(hooks.getFixedTime), ReadClock(hooks.getFrameTime));
    if (fixed)
        return ReadClock(hooks.getFixedTime);
    if (dynamic)
        return ReadClock(hooks.getFrameTime);
    return ReadClock(hooks.getCurrentTime);
}

[[gnu::always_inline]] inline void DelayedCallManager::CountSoon(const int mode, const int change)
{
    // Most modes have one bit (a coroutine's fixed-step and end-of-frame waits).
    const unsigned modeBits = static_cast<unsigned>(mode) & ((1u << kModeBits) - 1);
    if (modeBits != 0 && (modeBits & (modeBits - 1)) == 0)
    {
        m_SoonLivePerBit[std::countr_zero(modeBits)] += static_cast<uint32_t>(change);
        return;
    }
    for (unsigned bits = static_cast<unsigned>(mode) & ((1u << kModeBits) - 1); bits != 0; bits &= bits - 1)
        m_SoonLivePerBit[std::countr_zero(bits)] += static_cast<uint32_t>(change);
}

[[gnu::always_inline]] inline void
DelayedCallManager::PushSoon(const CallbackFunction call, const int32_t objectInstanceID, void* userData,
                             const CleanupFunction cleanup, const int mode, const double time, const int frame,
                             const CallbackFunction callAndCleanup, const StepFunction step)
{
    // Filled where it is kept: a copy of a just-written entry stalls on its stores.
    DelayedCall& entry = m_Soon.push_back();
    entry.time = time;
    entry.order = m_NextOrder++;
    entry.userData = userData;
    entry.call = call;
    entry.cleanup = cleanup;
    entry.callAndCleanup = callAndCleanup;
    entry.step = step;
    entry.frame = frame;
    entry.repeatRate = 0.0f;
    entry.objectInstanceID = objectInstanceID;
    entry.mode = mode;
    entry.timeStamp = m_PassCounter;
    entry.firstRunCall = 0;
    entry.runEnd = 0;
    entry.runLive = 0;
    ++m_SoonLive;
    ++m_SoonCalls;
    CountSoon(mode, 1);
}

[[gnu::always_inline]] inline void DelayedCallManager::AddRunCall(const RunCall& runCall)
{
    if (m_SoonRunCalls == m_SoonRuns.size()) [[unlikely]]
        m_SoonRuns.resize_uninitialized(m_SoonRunCalls < 32 ? 64 : 2 * size_t{m_SoonRunCalls});
    m_SoonRuns.data()[m_SoonRunCalls++] = runCall;
}

[[gnu::always_inline]] inline void DelayedCallManager::ExtendOpenRun(DelayedCall& run, const RunCall& runCall)
{
    AddRunCall(runCall);
    ++run.runEnd;
    ++run.runLive;
    m_SoonRunOrder = ++m_NextOrder;
    ++m_SoonCalls;
}

[[gnu::always_inline]] inline bool
DelayedCallManager::AppendToOpenRun(const CallbackFunction call, const RunCall& runCall, const CleanupFunction cleanup,
                                    const int mode, const double time, const int frame,
                                    const CallbackFunction callAndCleanup, const StepFunction step)
{
    if (m_SoonRunOrder != m_NextOrder || m_Soon.empty())
        return false;
    DelayedCall& run = m_Soon.back();
    if (run.runLive == 0 || run.call != call || run.cleanup != cleanup || run.callAndCleanup != callAndCleanup ||
        run.step != step || run.mode != mode || run.time != time || run.frame != frame ||
        run.timeStamp != m_PassCounter || run.runEnd != m_SoonRunCalls)
        return false;
    ExtendOpenRun(run, runCall);
    return true;
}

[[gnu::always_inline]] inline void
DelayedCallManager::ScheduleWithoutDelay(const CallbackFunction call, const RunCall& runCall,
                                         const CleanupFunction cleanup, const int mode,
                                         const CallbackFunction callAndCleanup, const StepFunction step)
{
    // The sum CallDelayed forms with its zero delay (it turns -0 into +0).
    const double time = ReadBaseTime(mode) + 0.0;
    const int frame = (mode & kWaitForNextFrame) != 0 ? ReadFrameCount() + 1 : -1;
    // The open run ends the calls due soon, at this very time.
    if (runCall.userData != nullptr && AppendToOpenRun(call, runCall, cleanup, mode, time, frame, callAndCleanup, step))
        return;
    if (m_Soon.empty() || !(time < m_Soon.back().time))
    {
        if (runCall.userData != nullptr)
            StartSoonRun(call, runCall, cleanup, mode, time, frame, callAndCleanup, step);
        else
            PushSoon(call, runCall.objectInstanceID, runCall.userData, cleanup, mode, time, frame);
        return;
    }
    Insert(DelayedCall{time, m_NextOrder++, runCall.userData, call, cleanup, nullptr, nullptr, frame, 0.0f,
                       runCall.objectInstanceID, mode, m_PassCounter, 0, 0, 0});
}

[[gnu::always_inline]] inline void DelayedCallManager::CallWithoutDelay(const CallbackFunction call,
                                                                        const int32_t objectInstanceID, void* userData,
                                                                        const CleanupFunction cleanup, const int mode,
                                                                        const CallbackFunction callAndCleanup,
                                                                        const StepFunction step)
{
    ScheduleWithoutDelay(call, RunCall{userData, nullptr, 0, objectInstanceID}, cleanup, mode, callAndCleanup, step);
}
