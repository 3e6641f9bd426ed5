#include "Runtime/Objects/DelayedCalls/DelayedCallManager.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Objects/DelayedCalls/GameTimeHooks.h"
#include "Runtime/Objects/GameObjects/SceneObjectHooks.h"
#include "Runtime/Objects/Managers/ManagerContext.h"

namespace
{

// Delayed destruction may run in any pass and also when the manager is cleared.
constexpr int kDestroyDelayedMode = kRunFixedFrameRate | kRunDynamicFrameRate | kRunOnClearAll;
// No order is this one: no run of calls due soon takes more calls.
constexpr uint64_t kNoOpenRun = ~uint64_t{0};

void DelayedDestroyCallback(Object* object, void*)
{
    const SceneObjectHooks& hooks = GetSceneObjectHooks();
    if (hooks.destroyObjectWithChecks != nullptr)
        hooks.destroyObjectWithChecks(object, 0);
}

} // namespace

GameTimeHooks gGameTimeHooks{};

void SetGameTimeHooks(const GameTimeHooks& hooks)
{
    gGameTimeHooks = hooks;
    AdvanceGameClockChanges();
}

DelayedCallManager::DelayedCallManager(const MemoryLabel label)
    : GlobalGameManager(label), m_Soon(MemoryLabel::BaseObject), m_SoonHead(0), m_SoonLive(0),
      m_SoonCalls(0), m_SoonLivePerBit{}, m_SoonRuns(MemoryLabel::BaseObject), m_SoonRunCalls(0),
      m_SoonRunOrder(kNoOpenRun), m_NextEntry(m_Calls.end()), m_PassCounter(0), m_NextOrder(0), m_PassesRunning(0)
{
}

// The entries go without running anything; ClearAll ran when the manager was prepared for deletion.
DelayedCallManager::~DelayedCallManager() = default;

Object* DelayedCallManager::Produce(const MemoryLabel label, const CreationMode mode)
{
    return ProduceObject<DelayedCallManager>(label, mode);
}

void DelayedCallManager::RegisterClassInfo()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "DelayedCallManager", sizeof(DelayedCallManager),
                          &DelayedCallManager::Produce, false);
}

void DelayedCallManager::PrepareForDelete()
{
    ClearAll();
    GlobalGameManager::PrepareForDelete();
}

void DelayedCallManager::TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer)
{
    TransferRootTypeTreeBuild(transfer, "DelayedCallManager");
}

void DelayedCallManager::TransferTypeTreeRead(TypeTreeReadTransfer& transfer)
{
    TransferRootTypeTreeRead(transfer, "DelayedCallManager");
}

void DelayedCallManager::CallDelayed(const CallbackFunction call, const int32_t objectInstanceID, void* userData,
                                     const CleanupFunction cleanup, const int mode, const float delay,
                                     const float repeatRate)
{
    const double time = ReadBaseTime(mode) + static_cast<double>(delay);
    const int frame = (mode & kWaitForNextFrame) != 0 ? ReadFrameCount() + 1 : -1;
    if (delay == 0.0f && repeatRate == 0.0f && call != nullptr && (m_Soon.empty() || !(time < m_Soon.back().time)))
    {
        PushSoon(call, objectInstanceID, userData, cleanup, mode, time, frame);
        return;
    }
    Insert(DelayedCall{time, m_NextOrder++, userData, call, cleanup, nullptr, nullptr, frame, repeatRate,
                       objectInstanceID, mode, m_PassCounter, 0, 0, 0});
}

void DelayedCallManager::StartSoonRun(const CallbackFunction call, const RunCall& runCall,
                                      const CleanupFunction cleanup, const int mode, const double time, const int frame,
                                      const CallbackFunction callAndCleanup, const StepFunction step)
{
    PushSoon(call, runCall.objectInstanceID, runCall.userData, cleanup, mode, time, frame, callAndCleanup, step);
    DelayedCall& run = m_Soon.back();
    run.firstRunCall = m_SoonRunCalls;
    run.runEnd = run.firstRunCall + 1;
    run.runLive = 1;
    AddRunCall(runCall);
    m_SoonRunOrder = m_NextOrder;
}

void DelayedCallManager::Insert(const DelayedCall& entry)
{
    m_Calls.insert(entry);
}

void DelayedCallManager::Erase(const CallSet::iterator entry)
{
    if (m_NextEntry == entry)
        ++m_NextEntry;
    m_Calls.erase(entry);
}

inline void DelayedCallManager::EraseSoon(const size_t index)
{
    m_Soon[index].call = nullptr;
    --m_SoonLive;
    --m_SoonCalls;
    CountSoon(m_Soon[index].mode, -1);
}

DelayedCallManager::DelayedCall DelayedCallManager::RunCallEntry(const DelayedCall& run, const RunCall& runCall,
                                                                 const uint64_t place)
{
    DelayedCall entry = run;
    entry.order = run.order + place;
    entry.userData = runCall.userData;
    entry.objectInstanceID = runCall.objectInstanceID;
    entry.firstRunCall = entry.runEnd = entry.runLive = 0;
    return entry;
}

[[gnu::always_inline]] inline DelayedCallManager::RunCall DelayedCallManager::TakeRunCall(const size_t index)
{
    DelayedCall& run = m_Soon[index];
    uint32_t first = run.firstRunCall;
    while (m_SoonRuns[first].userData == nullptr)
        ++first;
    const RunCall taken = m_SoonRuns[first];
    m_SoonRuns[first].userData = nullptr;
    run.firstRunCall = first + 1;
    if (--run.runLive == 0)
    {
        run.call = nullptr;
        --m_SoonLive;
        CountSoon(run.mode, -1);
    }
    --m_SoonCalls;
    return taken;
}

void DelayedCallManager::EraseRunCall(const size_t index, const uint32_t runCall)
{
    DelayedCall& run = m_Soon[index];
    m_SoonRuns[runCall].userData = nullptr;
    if (--run.runLive == 0)
    {
        run.call = nullptr;
        --m_SoonLive;
        CountSoon(run.mode, -1);
        // A walk keeping its calls in place sees its open run gone.
        ++m_NextOrder;
    }
    --m_SoonCalls;
}

// Whether the run's time and frame are the clocks' answers for a call of this
// mode; runClocks is the clock-change count they were last found so under.
[[gnu::always_inline]] inline bool DelayedCallManager::RunClocksStand(const int mode, const DelayedCall& run,
                                                                      uint64_t& runClocks)
{
    const uint64_t* const clockChanges = gGameTimeHooks.clockChanges;
    if (clockChanges != nullptr && *clockChanges == runClocks)
        return true;
    const double time = ReadBaseTime(mode) + 0.0;
    const int frame = (mode & kWaitForNextFrame) != 0 ? ReadFrameCount() + 1 : -1;
    if (run.time != time || run.frame != frame)
        return false;
    runClocks = clockChanges != nullptr ? *clockChanges : 0;
    return true;
}

// The open run's callbacks are the caller's: the rest of its key is checked.
[[gnu::always_inline]] inline bool DelayedCallManager::AppendAgain(const RunCall& runCall, const int mode,
                                                                   DelayedCall& run, uint64_t& runClocks)
{
    if (m_SoonRunOrder != m_NextOrder || run.runLive == 0 || run.timeStamp != m_PassCounter ||
        run.runEnd != m_SoonRunCalls)
        return false;
    if (!RunClocksStand(mode, run, runClocks))
        return false;
    ExtendOpenRun(run, runCall);
    return true;
}

// The run's slot just before its taken call's is at most the open run's end:
// the call goes back to its slot, now the open run's last.
[[gnu::always_inline]] inline bool DelayedCallManager::AppendAgainInPlace(const RunCall& runCall, const uint32_t slot,
                                                                          const int mode, DelayedCall& run,
                                                                          uint64_t& runClocks)
{
    if (!InPlaceStands(mode, run, runClocks))
        return false;
    m_SoonRuns.data()[slot] = runCall;
    PutBackInPlace(slot, run);
    return true;
}

[[gnu::always_inline]] inline bool DelayedCallManager::InPlaceStands(const int mode, DelayedCall& run,
                                                                     uint64_t& runClocks)
{
    if (m_SoonRunOrder != m_NextOrder || run.runLive == 0 || run.timeStamp != m_PassCounter)
        return false;
    return RunClocksStand(mode, run, runClocks);
}

[[gnu::always_inline]] inline void DelayedCallManager::PutBackInPlace(const uint32_t slot, DelayedCall& run)
{
    run.runEnd = slot + 1;
    ++run.runLive;
    m_SoonRunOrder = ++m_NextOrder;
    ++m_SoonCalls;
}

[[gnu::always_inline]] inline void DelayedCallManager::TakeFromRun(DelayedCall& run, const uint32_t slot,
                                                                   const int mode)
{
    run.firstRunCall = slot + 1;
    --m_SoonCalls;
    if (--run.runLive == 0)
    {
        run.call = nullptr;
        --m_SoonLive;
        CountSoon(mode, -1);
    }
}

// The runs' calls stay in the order of their entries: the walked run's calls
// are the last ones and no later entry holds any, so a run started at the end
// may begin at the walked run's slot (its calls before it are all taken). Not
// in a nested pass, whose runs the outer walk could still be taking calls of.
bool DelayedCallManager::StartAgainInPlace(const size_t index, const RunCall& runCall, const uint32_t slot,
                                           const CallbackFunction call, const CleanupFunction cleanup, const int mode,
                                           const CallbackFunction callAndCleanup, const StepFunction step)
{
    // (Cleared meanwhile: the run is gone.)
    if (m_PassesRunning != 1 || index >= m_Soon.size() || m_Soon[index].runEnd != m_SoonRunCalls)
        return false;
    // A run opened in this pass takes the call as it would have.
    if (m_SoonRunOrder == m_NextOrder && !m_Soon.empty() && m_Soon.back().runLive != 0 &&
        m_Soon.back().timeStamp == m_PassCounter)
        return false;
    const double time = ReadBaseTime(mode) + 0.0;
    const int frame = (mode & kWaitForNextFrame) != 0 ? ReadFrameCount() + 1 : -1;
    if (!m_Soon.empty() && time < m_Soon.back().time)
        return false;
    PushSoon(call, runCall.objectInstanceID, runCall.userData, cleanup, mode, time, frame, callAndCleanup, step);
    DelayedCall& run = m_Soon.back();
    run.firstRunCall = slot;
    run.runEnd = slot + 1;
    run.runLive = 1;
    m_SoonRuns.data()[slot] = runCall;
    m_SoonRunOrder = m_NextOrder;
    return true;
}

// The run's calls are taken one at a time, each before it runs: a call may
// cancel the run's later calls, run them in a nested pass, or add to the
// calls due soon (the run is then found again by its index).
void DelayedCallManager::RunSoonRun(const size_t index, Object::IDLookupCache& objects)
{
    if (m_Soon[index].step != nullptr)
    {
        RunStepRun(index, objects);
        return;
    }
    while (m_Soon[index].call != nullptr)
    {
        const CallbackFunction function = m_Soon[index].call;
        const CleanupFunction cleanup = m_Soon[index].cleanup;
        const CallbackFunction callAndCleanup = m_Soon[index].callAndCleanup;
        const RunCall taken = TakeRunCall(index);
        Object* const object = Object::IDToPointer(taken.objectInstanceID, objects);
        if (object != nullptr && callAndCleanup != nullptr)
        {
            callAndCleanup(object, taken.userData);
            continue;
        }
        if (object != nullptr)
            function(object, taken.userData);
        if (cleanup != nullptr)
            cleanup(taken.userData);
    }
}

void DelayedCallManager::RunStepRun(const size_t index, Object::IDLookupCache& objects)
{
    // Only the entry's call changes while the run is walked (it is emptied
    // with its last call): the rest is read once.
    const DelayedCall& entry = m_Soon[index];
    const CallbackFunction function = entry.call;
    const CleanupFunction cleanup = entry.cleanup;
    const CallbackFunction callAndCleanup = entry.callAndCleanup;
    const StepFunction step = entry.step;
    const int mode = entry.mode;
    AgainWalk walk;
    for (;;)
    {
        RunCall taken;
        uint32_t first;
        int again;
        if (walk.inPlace && StepInPlace(index, step, mode, walk))
        {
            taken = walk.taken;
            first = walk.slot;
            again = walk.again;
        }
        else
        {
            DelayedCall& run = m_Soon.data()[index];
            if (run.call == nullptr)
                return;
            RunCall* const calls = m_SoonRuns.data();
            first = run.firstRunCall;
            while (calls[first].userData == nullptr)
                ++first;
            taken = calls[first];
            calls[first].userData = nullptr;
            TakeFromRun(run, first, mode);

            // Read before the look-up: an erase after it shows as a new count.
            const uint64_t erasures = Object::GetIDMapErasures();
            if (taken.object == nullptr || taken.erasures != erasures)
            {
                taken.object = Object::IDToPointer(taken.objectInstanceID, objects);
                if (taken.object == nullptr)
                {
                    if (cleanup != nullptr)
                        cleanup(taken.userData);
                    continue;
                }
                taken.erasures = erasures;
            }
            again = step(taken.object, taken.userData);
            if (again == 0)
                continue;
            if (again == walk.mode && walk.order == m_NextOrder &&
                (walk.inPlace ? AppendAgainInPlace(taken, first, again, *walk.run, walk.clocks)
                              : AppendAgain(taken, again, *walk.run, walk.clocks)))
            {
                walk.order = m_NextOrder;
                continue;
            }
        }
        walk.mode = again;
        walk.order = kNoOpenRun;
        walk.inPlace = StartAgainInPlace(index, taken, first, function, cleanup, again, callAndCleanup, step);
        if (!walk.inPlace)
            ScheduleWithoutDelay(function, taken, cleanup, again, callAndCleanup, step);
        if (walk.inPlace || m_SoonRunOrder == m_NextOrder)
        {
            walk.order = m_NextOrder;
            walk.run = &m_Soon.data()[m_Soon.size() - 1];
            const uint64_t* const clockChanges = gGameTimeHooks.clockChanges;
            walk.clocks = clockChanges != nullptr ? *clockChanges : 0;
        }
    }
}

// The steady state of a walk whose calls go back to their slots: a call whose
// object is the one its slot keeps stays there, its user data marking it
// taken meanwhile, and goes back as the open run's last while the open run
// stands (nothing rewrites the slots then: they are written only in place by
// the outermost walk, appended to past every run, or moved outside passes).
bool DelayedCallManager::StepInPlace(const size_t index, const StepFunction step, const int mode, AgainWalk& walk)
{
    DelayedCall& againRun = *walk.run;
    const int againMode = walk.mode;
    uint64_t order = walk.order;
    uint64_t clocks = walk.clocks;
    DelayedCall* run = &m_Soon.data()[index];
    RunCall* calls = m_SoonRuns.data();
    uint32_t first = run->firstRunCall;
    for (;;)
    {
        if (run->call == nullptr)
            break;
        while (calls[first].userData == nullptr)
            ++first;
        RunCall& slot = calls[first];
        Object* const object = slot.object;
        if (object == nullptr || slot.erasures != Object::GetIDMapErasures())
            break;
        void* const userData = slot.userData;
        const int32_t objectInstanceID = slot.objectInstanceID;
        slot.userData = nullptr;
        TakeFromRun(*run, first, mode);

        const int again = step(object, userData);
        if (again == 0)
        {
            // The step may have scheduled, cancelled or run a pass: the run,
            // its calls and its first live call are found again.
            run = &m_Soon.data()[index];
            calls = m_SoonRuns.data();
            first = run->firstRunCall;
            continue;
        }
        // Nothing scheduled, no pass, no run emptied by a cancel and no
        // clearing since (each moves the next order on): the open run still
        // takes the call, and the slots were not moved either; nor were the
        // calls due soon, and the walked run's next call is past this one.
        if (again == againMode && order == m_NextOrder && RunClocksStand(again, againRun, clocks))
        {
            slot.userData = userData;
            PutBackInPlace(first, againRun);
            order = m_NextOrder;
            ++first;
            continue;
        }
        // Handed back without the object kept: the next walk looks it up.
        walk.taken = RunCall{userData, nullptr, 0, objectInstanceID};
        walk.slot = first;
        walk.again = again;
        walk.order = order;
        walk.clocks = clocks;
        return true;
    }
    walk.order = order;
    walk.clocks = clocks;
    return false;
}

// The runs' calls lie in the order of their entries: the live ones move down
// in place, and each run's range follows them.
void DelayedCallManager::CompactSoonRuns()
{
    // The live calls of a run mostly lie together: they move a span at a time.
    static_assert(std::is_trivially_copyable_v<RunCall>);
    RunCall* const calls = m_SoonRuns.data();
    uint32_t kept = 0;
    for (size_t index = m_SoonHead; index < m_Soon.size(); ++index)
    {
        DelayedCall& run = m_Soon[index];
        if (run.call == nullptr || run.runLive == 0)
            continue;
        const uint32_t first = kept;
        const uint32_t end = run.runEnd;
        for (uint32_t runCall = run.firstRunCall; runCall < end;)
        {
            while (runCall < end && calls[runCall].userData == nullptr)
                ++runCall;
            const uint32_t span = runCall;
            while (runCall < end && calls[runCall].userData != nullptr)
                ++runCall;
            if (span != kept)
                std::memmove(calls + kept, calls + span, (runCall - span) * sizeof(RunCall));
            kept += runCall - span;
        }
        run.firstRunCall = first;
        run.runEnd = kept;
    }
    m_SoonRunCalls = kept;
}

bool DelayedCallManager::SoonMayMatch(const int mask) const
{
    for (unsigned bits = static_cast<unsigned>(mask) & ((1u << kModeBits) - 1); bits != 0; bits &= bits - 1)
    {
        if (m_SoonLivePerBit[std::countr_zero(bits)] != 0)
            return true;
    }
    return false;
}

// Skipping a due call of another pass changes nothing: the walk would pass it
// without effect, and the calls it reaches meanwhile are the same.
size_t DelayedCallManager::SkipSoon(size_t index, const int mask, const double now) const
{
    while (index < m_Soon.size() &&
           (m_Soon[index].call == nullptr || ((m_Soon[index].mode & mask) == 0 && !(m_Soon[index].time > now))))
        ++index;
    return index;
}

void DelayedCallManager::CompactSoon()
{
    if (m_PassesRunning != 0 || m_SoonLive + m_SoonHead == m_Soon.size())
        return;
    if (m_SoonLive == 0)
    {
        m_Soon.resize_uninitialized(0);
        m_SoonRunCalls = 0;
        m_SoonHead = 0;
        return;
    }
    // A pass empties its calls in runs, most often the whole front: the head
    // moves past the emptied front, and live entries behind it move down a
    // run at a time.
    static_assert(std::is_trivially_copyable_v<DelayedCall>);
    const size_t size = m_Soon.size();
    DelayedCall* const entries = m_Soon.data();
    size_t head = m_SoonHead;
    while (entries[head].call == nullptr)
        ++head;
    // Live from the head on (the pass used up the front only): nothing moves down.
    size_t kept = m_SoonLive + head == size ? size : head;
    while (kept < size && entries[kept].call != nullptr)
        ++kept;
    for (size_t index = kept; index < size;)
    {
        while (index < size && entries[index].call == nullptr)
            ++index;
        const size_t run = index;
        while (index < size && entries[index].call != nullptr)
            ++index;
        if (index > run)
            std::memmove(entries + kept, entries + run, (index - run) * sizeof(DelayedCall));
        kept += index - run;
    }
    // Moved to the start once the emptied front outgrows them: each live entry
    // is copied about once every few passes instead of once a pass.
    constexpr size_t kFrontPerLiveEntry = 3;
    if (head > kFrontPerLiveEntry * m_SoonLive)
    {
        std::memmove(entries, entries + head, m_SoonLive * sizeof(DelayedCall));
        kept = m_SoonLive;
        head = 0;
    }
    m_Soon.resize_uninitialized(kept);
    m_SoonHead = head;
    // The runs' taken calls go once they outnumber the live calls.
    constexpr size_t kRunCallsPerLiveCall = 2;
    if (m_SoonRunCalls > kRunCallsPerLiveCall * m_SoonCalls)
        CompactSoonRuns();
}

bool DelayedCallManager::TakeFirst(DelayedCall& call)
{
    size_t soon = m_SoonHead;
    while (soon < m_Soon.size() && m_Soon[soon].call == nullptr)
        ++soon;
    const bool haveSet = !m_Calls.empty();
    const bool haveSoon = soon < m_Soon.size();
    if (!haveSet && !haveSoon)
        return false;
    if (haveSoon && (!haveSet || RunsBefore(m_Soon[soon], *m_Calls.begin())))
    {
        if (m_Soon[soon].runLive != 0)
        {
            const DelayedCall run = m_Soon[soon];
            call = RunCallEntry(run, TakeRunCall(soon), 0);
            return true;
        }
        call = m_Soon[soon];
        EraseSoon(soon);
        return true;
    }
    call = *m_Calls.begin();
    Erase(m_Calls.begin());
    return true;
}

// Matching entries leave the set first; their cleanups run afterwards, in the
// order the passes would have run the calls, so a cleanup that schedules or
// cancels calls never meets a half-walked set.
template <class Matches>
void DelayedCallManager::CancelMatching(Matches matches)
{
    dynamic_array<DelayedCall> cancelled(MemoryLabel::TempAlloc);
    for (CallSet::iterator it = m_Calls.begin(); it != m_Calls.end();)
    {
        const CallSet::iterator entry = it++;
        if (!matches(*entry))
            continue;
        cancelled.push_back(*entry);
        Erase(entry);
    }
    for (size_t index = m_SoonHead; index < m_Soon.size(); ++index)
    {
        if (m_Soon[index].call == nullptr)
            continue;
        if (m_Soon[index].runLive != 0)
        {
            const DelayedCall run = m_Soon[index];
            uint64_t place = 0;
            for (uint32_t runCall = run.firstRunCall; runCall < run.runEnd; ++runCall)
            {
                if (m_SoonRuns[runCall].userData == nullptr)
                    continue;
                const DelayedCall entry = RunCallEntry(run, m_SoonRuns[runCall], place++);
                if (!matches(entry))
                    continue;
                cancelled.push_back(entry);
                EraseRunCall(index, runCall);
            }
            continue;
        }
        if (!matches(m_Soon[index]))
            continue;
        cancelled.push_back(m_Soon[index]);
        EraseSoon(index);
    }
    CompactSoon();
    std::sort(cancelled.begin(), cancelled.end(), RunsBefore);
    for (const DelayedCall& entry : cancelled)
    {
        if (entry.cleanup != nullptr)
            entry.cleanup(entry.userData);
    }
}

void DelayedCallManager::CancelCallDelayed(const int32_t objectInstanceID, const CallbackFunction call,
                                           const ShouldCancelCall predicate, void* predicateData)
{
    CancelMatching(
        [=](const DelayedCall& entry)
        {
            return entry.objectInstanceID == objectInstanceID && entry.call == call &&
                   (predicate == nullptr || predicate(entry.userData, predicateData));
        });
}

void DelayedCallManager::CancelCallDelayed2(const int32_t objectInstanceID, const CallbackFunction callA,
                                            const CallbackFunction callB)
{
    CancelMatching(
        [=](const DelayedCall& entry)
        { return entry.objectInstanceID == objectInstanceID && (entry.call == callA || entry.call == callB); });
}

bool DelayedCallManager::HasDelayedCall(const int32_t objectInstanceID, const CallbackFunction call,
                                        const ShouldCancelCall predicate, void* predicateData) const
{
    const auto matches = [&](const DelayedCall& entry)
    {
        return entry.objectInstanceID == objectInstanceID && entry.call == call &&
               (predicate == nullptr || predicate(entry.userData, predicateData));
    };
    if (std::any_of(m_Calls.begin(), m_Calls.end(), matches))
        return true;
    if (call == nullptr)
        return false;
    for (size_t index = m_SoonHead; index < m_Soon.size(); ++index)
    {
        const DelayedCall& entry = m_Soon[index];
        if (entry.call == nullptr)
            continue;
        if (entry.runLive == 0)
        {
            if (matches(entry))
                return true;
            continue;
        }
        for (uint32_t runCall = entry.firstRunCall; runCall < entry.runEnd; ++runCall)
        {
            if (m_SoonRuns[runCall].userData != nullptr && matches(RunCallEntry(entry, m_SoonRuns[runCall], 0)))
                return true;
        }
    }
    return false;
}

// The set and the calls due soon are walked together, the earlier by time,
// then scheduling order, first: the order of one set holding both.
void DelayedCallManager::Update(const int mask)
{
    const double now = ReadClock(gGameTimeHooks.getCurrentTime);
    const int currentFrame = ReadFrameCount();
    const int pass = ++m_PassCounter;
    // A walk keeping its calls in place sees the pass (see StepInPlace).
    ++m_NextOrder;
    ++m_PassesRunning;

    // Calls of one object in a row (a behaviour's coroutines) look it up once.
    Object::IDLookupCache objects;
    CallSet::iterator entry = m_Calls.begin();
    // Indices of the calls due soon hold while a pass runs: removal only empties an entry.
    size_t soon = m_SoonHead;
    // The calls this pass schedules carry its stamp and wait for the next one:
    // the walk of the flat array ends where it ended when the pass began. Calls
    // scheduled after a nested pass carry that pass's stamp, so from then on
    // the walk goes to the end.
    const size_t soonAtStart = m_Soon.size();
    for (;;)
    {
        // No live call due soon runs in this pass: the flat array is left alone
        // (a call added to it meanwhile brings the walk back to where it was).
        bool haveSoon = false;
        if (SoonMayMatch(mask))
        {
            soon = SkipSoon(soon, mask, now);
            haveSoon = soon < (m_PassCounter == pass ? std::min(soonAtStart, m_Soon.size()) : m_Soon.size());
        }
        const bool haveSet = entry != m_Calls.end();
        if (!haveSet && !haveSoon)
            break;
        const bool fromSoon = haveSoon && (!haveSet || RunsBefore(m_Soon[soon], *entry));
        const DelayedCall& next = fromSoon ? m_Soon[soon] : *entry;
        if (next.time > now)
            break;
        // The set's cursor: its next entry, or its current one while a call due soon runs.
        m_NextEntry = fromSoon ? entry : std::next(entry);

        // Calls scheduled during this pass (their stamp is the pass's) wait for the next one.
        if ((next.mode & mask) == 0 || next.timeStamp == pass || next.frame > currentFrame)
        {
            if (fromSoon)
                ++soon;
            entry = m_NextEntry;
            continue;
        }
        if (fromSoon && next.runLive != 0)
        {
            RunSoonRun(soon++, objects);
            entry = m_NextEntry;
            continue;
        }
        if (next.repeatRate == 0.0f)
        {
            // What the calls need, copied: the callbacks may add or remove calls.
            const CallbackFunction function = next.call;
            const CleanupFunction cleanup = next.cleanup;
            void* const userData = next.userData;
            Object* const object = Object::IDToPointer(next.objectInstanceID, objects);
            if (fromSoon)
                EraseSoon(soon++);
            else
                Erase(entry);
            if (object != nullptr)
                function(object, userData);
            if (cleanup != nullptr)
                cleanup(userData);
            // The callbacks may have cancelled the entry the cursor pointed at; Erase moved it on.
            entry = m_NextEntry;
            continue;
        }
        const DelayedCall call = next;

        Object* object = Object::IDToPointer(call.objectInstanceID, objects);
        if (fromSoon)
            EraseSoon(soon++);
        else
            Erase(entry);
        if (object != nullptr)
        {
            // The copy takes this pass's stamp: a repeat shorter than the time
            // that passed runs once per pass instead of catching up in a burst
            // (a long stall would otherwise run it thousands of times at once).
            DelayedCall next = call;
            next.time += static_cast<double>(call.repeatRate);
            if ((call.mode & kWaitForNextFrame) != 0)
                next.frame = currentFrame + 1;
            next.timeStamp = pass;
            next.order = m_NextOrder++;
            m_Calls.insert(next);
            call.call(object, call.userData);
        }
        else if (call.cleanup != nullptr)
            call.cleanup(call.userData);
        // The callbacks may have cancelled the entry the cursor pointed at; Erase moved it on.
        entry = m_NextEntry;
    }
    m_NextEntry = m_Calls.end();
    --m_PassesRunning;
    CompactSoon();
}

void DelayedCallManager::ClearAll()
{
    // Calls scheduled while clearing are dropped with their cleanups, not run.
    DelayedCall taken;
    dynamic_array<DelayedCall> soon(MemoryLabel::TempAlloc);
    for (const DelayedCall& entry : m_Soon)
    {
        if (entry.call == nullptr)
            continue;
        if (entry.runLive == 0)
        {
            soon.push_back(entry);
            continue;
        }
        uint64_t place = 0;
        for (uint32_t runCall = entry.firstRunCall; runCall < entry.runEnd; ++runCall)
        {
            if (m_SoonRuns[runCall].userData != nullptr)
                soon.push_back(RunCallEntry(entry, m_SoonRuns[runCall], place++));
        }
    }
    dynamic_array<DelayedCall> clearing(m_Calls.size() + soon.size(), MemoryLabel::TempAlloc);
    std::merge(m_Calls.begin(), m_Calls.end(), soon.begin(), soon.end(), clearing.begin(), RunsBefore);
    m_Calls.clear();
    m_NextEntry = m_Calls.end();
    m_Soon.clear();
    m_SoonRunCalls = 0;
    m_SoonRunOrder = kNoOpenRun;
    ++m_NextOrder;
    m_SoonHead = 0;
    m_SoonLive = 0;
    m_SoonCalls = 0;
    std::fill(std::begin(m_SoonLivePerBit), std::end(m_SoonLivePerBit), 0u);
    for (const DelayedCall& entry : clearing)
    {
        if ((entry.mode & kRunOnClearAll) != 0)
        {
            if (Object* object = Object::IDToPointer(entry.objectInstanceID))
                entry.call(object, entry.userData);
        }
        if (entry.cleanup != nullptr)
            entry.cleanup(entry.userData);
    }
    while (TakeFirst(taken))
    {
        if (taken.cleanup != nullptr)
            taken.cleanup(taken.userData);
    }
    CompactSoon();
}

void DestroyObjectDelayed(Object* object, const float delay)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
    {
        ErrorString("Delayed destruction needs the DelayedCallManager, which is not loaded");
        return;
    }
    manager->CallDelayed(&DelayedDestroyCallback, object != nullptr ? object->GetInstanceID() : 0, nullptr, nullptr,
                         kDestroyDelayedMode, delay, 0.0f);
}
