/*
 * Runs tweens as coroutines of one component: a starter claims its target in BusyTargets, enters
 * it in the running lists and starts a body that writes the value step by step. A body usually
 * ends through Finish, which drops the running entry, releases the claim and queues the completion
 * for the next Update. Beside the claimed targets and the running ones stands a hash table keyed
 * by address, so the usual lookups need no scan. Awake creates the lists and has to run before a
 * starter is called. OnDisable releases what is still running and queues its actions. Blinks are
 * claimed but not entered as running, and their completion is called directly.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Animation/Keyframe.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::framework
{
using DerozEngine::AnimationCurve;
using DerozEngine::Keyframe;
using DerozEngine::Object;
using ObjectList = System::Collections::Generic::List<Object*>;
using ActionList = System::Collections::Generic::List<System::Action<>*>;

namespace
{
// Allocation and construction are separate steps, so the list is handed out after its own
// Construct has run.
template <class List>
List* NewList()
{
    List* const list = ManagedNew<List>();
    list->Construct();
    return list;
}

// The busy-target table's removal marker: no object lives at address 1.
Object* const kRemovedBusySlot = reinterpret_cast<Object*>(uintptr_t{1});
// Has to be a power of two: capacities start here and are doubled, and the probing code uses
// length - 1 as its bit mask. It also serves as the least number of ended entries before Untrack
// considers a compaction.
constexpr int32_t kMinimumBusySlots = 32;

// Mixes the address and keeps the bits under the mask. The mask has to be a power of two less one;
// as it is not negative, the result isn't either, even when the cast gives a negative number.
// Since the address is the key, a target is still found after its engine object is destroyed, as
// long as the managed object stays where it is.
int32_t BusySlotOf(const Object* const target, const int32_t mask)
{
    const uint64_t address = reinterpret_cast<uintptr_t>(target);
    return static_cast<int32_t>(((address >> 4) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

// An ended routine's entry in the runner's running routines.
Object* const kEndedRoutine = kRemovedBusySlot;

// The slot holding the target, or -1.
int32_t FindBusySlot(const System::ArrayOf<Object*>* const slots, const Object* const target)
{
    // No table exists until the first target is added, so nothing can be found.
    if (slots == nullptr)
        return -1;
    const int32_t mask = slots->Length() - 1;
    // Walks from the home slot, wrapping at the end: with mask 31, slot 31 is followed by slot 0.
    // The walk ends because the adding code keeps at least half of the slots null. A removal
    // marker equals neither the target nor null, so the search passes over it to entries placed
    // further on.
    for (int32_t slot = BusySlotOf(target, mask);; slot = (slot + 1) & mask)
    {
        const Object* const entry = slots->Data()[slot];
        if (entry == target)
            return slot;
        if (entry == nullptr)
            return -1;
    }
}

System::ArrayOf<int32_t>* NewIndexArray(const int32_t length)
{
    // An index or a count in such an array has a meaning only while the slot of the same number in
    // runningSlots holds a target.
    return System::ArrayOf<int32_t>::From(
        System::Array::New(ManagedClassOf<int32_t>(), static_cast<uintptr_t>(length)));
}

// Hashes every target of the running routines anew, in a table at least
// four times their number: the one in use when it is large enough (a
// compaction), emptied in place.
void RebuildRunningSlots(TweenRunner* const runner)
{
    ObjectList* const targets = runner->runningTargets;
    int32_t capacity = kMinimumBusySlots;
    // Sized by the live entries. With 9 of them 36 slots are wanted, so 32 is doubled to 64.
    while (capacity < (targets->get_Count() - runner->runningEnded) * 4)
        capacity *= 2;
    if (runner->runningSlots != nullptr && runner->runningSlots->Length() >= capacity)
    {
        capacity = runner->runningSlots->Length();
        // Clearing the slots is enough: runningFirst and runningCounts are written when a slot is
        // taken and are not read for an empty one, so their old numbers do no harm.
        std::fill_n(runner->runningSlots->Data(), capacity, nullptr);
    }
    else
    {
        // The three arrays are replaced together because they share slot numbers and have to stay
        // equally long.
        runner->runningSlots = System::ArrayOf<Object*>::From(
            System::Array::New(ManagedClassOf<Object*>(), static_cast<uintptr_t>(capacity)));
        runner->runningFirst = NewIndexArray(capacity);
        runner->runningCounts = NewIndexArray(capacity);
    }
    runner->runningSlotsFilled = 0;
    Object** const slots = runner->runningSlots->Data();
    const int32_t mask = capacity - 1;
    for (int32_t index = 0; index < targets->get_Count(); ++index)
    {
        Object* const target = targets->get_Item(index);
        // Null marks a free slot and can't be a key. Entries with a null target stay in the list,
        // where Untrack finds them by a scan.
        if (target == nullptr || target == kEndedRoutine)
            continue;
        int32_t slot = BusySlotOf(target, mask);
        // The table holds no removal markers at this point, so the walk stops either at the
        // target's own slot or at the first free one.
        while (slots[slot] != nullptr && slots[slot] != target)
            slot = (slot + 1) & mask;
        if (slots[slot] == target)
        {
            // A further entry of a target already seen. The list is read upwards, so runningFirst
            // keeps the lowest index: a target at entries 2 and 5 gets first 2 and count 2.
            ++runner->runningCounts->Data()[slot];
            continue;
        }
        slots[slot] = target;
        runner->runningFirst->Data()[slot] = index;
        runner->runningCounts->Data()[slot] = 1;
        ++runner->runningSlotsFilled;
    }
}

// No routine is running: both lists and the table empty. A table grown past
// a few times its least size goes, and the next routine starts a small one.
void ClearRunning(TweenRunner* const runner)
{
    // 128 slots: a table of that length or less is emptied and kept, one of 256 is let go.
    constexpr int32_t kKeptSlots = 4 * kMinimumBusySlots;
    runner->runningTargets->Clear();
    runner->runningActions->Clear();
    runner->runningEnded = 0;
    if (runner->runningSlots != nullptr && runner->runningSlots->Length() > kKeptSlots)
    {
        // With no table, Track sees a capacity of 0 and has a new one built for its first target
        // that isn't null.
        runner->runningSlots = nullptr;
        runner->runningFirst = nullptr;
        runner->runningCounts = nullptr;
    }
    else if (runner->runningSlots != nullptr)
        std::fill_n(runner->runningSlots->Data(), runner->runningSlots->Length(), nullptr);
    runner->runningSlotsFilled = 0;
}

// Drops the ended entries, the others keeping their order.
void CompactRunning(TweenRunner* const runner)
{
    ObjectList* const targets = runner->runningTargets;
    ActionList* const actions = runner->runningActions;
    // Both lists are packed by the same index, since an action belongs to the target at its own
    // position. The write position never passes the read position, so this works in place: A,
    // ended, B, ended becomes A, B and two leftovers.
    int32_t kept = 0;
    for (int32_t index = 0; index < targets->get_Count(); ++index)
    {
        Object* const target = targets->get_Item(index);
        if (target == kEndedRoutine)
            continue;
        targets->set_Item(kept, target);
        actions->set_Item(kept, actions->get_Item(index));
        ++kept;
    }
    // Cuts the leftovers from the back, where a removal has no later entries to shift.
    while (targets->get_Count() > kept)
    {
        targets->RemoveAt(targets->get_Count() - 1);
        actions->RemoveAt(actions->get_Count() - 1);
    }
    // Has to be reset before the rebuild, which subtracts it from the list's count to find the
    // table's size. The rebuild itself is needed because packing has changed the indices that
    // runningFirst holds.
    runner->runningEnded = 0;
    RebuildRunningSlots(runner);
}

// Copies the keys into a managed array, the form in which AnimationCurve::New takes them.
AnimationCurve* CurveOf(std::initializer_list<Keyframe> keys)
{
    System::ArrayOf<Keyframe>* const array = System::ArrayOf<Keyframe>::From(
        System::Array::New(ManagedClassOf<Keyframe>(), static_cast<uintptr_t>(keys.size())));
    int32_t index = 0;
    for (const Keyframe& key : keys)
        (*array)[index++] = key;
    return AnimationCurve::New(array);
}

// Scaled time stands still while the game's time scale is 0; unscaled time lets a fade run on
// during such a pause.
float FrameTime(const bool scaledTime)
{
    return scaledTime ? DerozEngine::Time::get_deltaTime() : DerozEngine::Time::get_unscaledDeltaTime();
}

// The waits hold no state: every routine yields the same two objects
// (static storage is a root of the collector).
System::Object* s_EndOfFrame = nullptr;
System::Object* s_AfterPhysicsStep = nullptr;

// Made at the first request and then shared by all routines that wait for the frame's end.
System::Object* EndOfFrame()
{
    if (s_EndOfFrame == nullptr)
        s_EndOfFrame = ManagedNew<DerozEngine::WaitForEndOfFrame>();
    return s_EndOfFrame;
}

// Inline in the routines' steps, as are Progress and Place below.
[[gnu::always_inline]] inline System::Object* AfterPhysicsStep()
{
    if (s_AfterPhysicsStep == nullptr) [[unlikely]]
        s_AfterPhysicsStep = ManagedNew<DerozEngine::WaitForFixedUpdate>();
    return s_AfterPhysicsStep;
}

// The wait of the last delay asked for, yielded again for the same delay: a
// wait holds only its seconds, which nothing changes.
System::Object* s_DelayWait = nullptr;
uint32_t s_DelayWaitBits = 0;

System::Object* DelayWait(const float delay)
{
    // Compared as bits, not as numbers: a NaN delay is unequal to itself and would otherwise get a
    // new wait at every call. The price is that 0.0 and -0.0 count as different delays.
    const uint32_t bits = std::bit_cast<uint32_t>(delay);
    // The null test is needed because the stored bits start at 0, which are also the bits of a
    // delay of 0.0. One wait is remembered, so delays that alternate between two values create a
    // new object each time.
    if (s_DelayWait == nullptr || s_DelayWaitBits != bits)
    {
        s_DelayWait = DerozEngine::WaitForSeconds::New(delay);
        s_DelayWaitBits = bits;
    }
    return s_DelayWait;
}

[[gnu::always_inline]] inline float Progress(const float startTime, const float duration)
{
    // Not clamped: with start 2 and duration 4, time 3 gives 0.25 and time 7 gives 1.25. There is
    // no test for a zero duration; the callers keep it away from here.
    return (DerozEngine::Time::get_time() - startTime) / duration;
}

// Used together with Place under the same flag, so that a tween reads and writes its positions in
// one space, either the parent's or the world's.
DerozEngine::Vector3 PositionOf(DerozEngine::Transform* const target, const bool local)
{
    return local ? target->get_localPosition() : target->get_position();
}

[[gnu::always_inline]] inline void Place(DerozEngine::Transform* const target, const bool local,
                                         const DerozEngine::Vector3 position)
{
    if (local)
        target->set_localPosition(position);
    else
        target->set_position(position);
}

// Rounds half to even, saturating at the int range (NaN gives 0): counts and
// character numbers never wrap.
int32_t RoundToIntSaturated(const double value)
{
    // Tested first because comparisons with NaN are false, so it would slip past both range tests
    // and reach the cast, where its result is undefined.
    if (std::isnan(value))
        return 0;
    // The range tests have to come before the cast, since converting a double outside the int
    // range is undefined. Both limits can be held exactly by a double, so the comparisons are
    // exact too.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    return static_cast<int32_t>(std::nearbyint(value));
}

// Game-time progress of a tween that needs a positive duration; one that has
// none ends at its first step.
float PositiveProgress(const float startTime, const float duration)
{
    // Phrased as a test for greater than 0, so a NaN duration also counts as none and gives 1.
    return duration > 0.0f ? (DerozEngine::Time::get_time() - startTime) / duration : 1.0f;
}

System::String* DecimalText(const int32_t value)
{
    return System::String::NewUtf8(std::to_string(value).c_str());
}

// Starter durations of the fades: exactly 0 ends at once, a negative one
// becomes 0.1 s.
float FadeDuration(const float duration)
{
    // The fades deal with a duration of exactly 0 before they come here, so the result can be used
    // as a divisor.
    return duration < 0.0f ? 0.1f : duration;
}
} // namespace

void TweenRunner::Construct()
{
    DefaultOvershoot = OvershootCurve();
}

void TweenRunner::Awake()
{
    // Set without a test, so the runner that wakes last is the one registered.
    Instance = this;
    PendingCallbacks = NewList<ActionList>();
    BusyTargets = NewList<ObjectList>();
    // The tables stay null here; the first claim and the first running entry find a capacity of 0
    // and build them.
    busySlots = nullptr;
    busySlotsFilled = 0;
    busyReleaseSlot = 0;
    defaultLinear = nullptr;
    runningTargets = NewList<ObjectList>();
    runningActions = NewList<ActionList>();
    runningEnded = 0;
    runningSlots = nullptr;
    runningFirst = nullptr;
    runningCounts = nullptr;
    runningSlotsFilled = 0;
}

void TweenRunner::Update()
{
    if (PendingCallbacks == nullptr || PendingCallbacks->get_Count() == 0)
        return;
    // The count is read again before each entry: an action may queue more.
    for (int32_t index = 0; index < PendingCallbacks->get_Count(); ++index)
    {
        // Entries stay in the list while the pass goes on, so an index keeps pointing at the same
        // action even when an action appends another. One appended this way still runs in this
        // pass.
        System::Action<>* const action = PendingCallbacks->get_Item(index);
        // Finish and OnDisable queue the completion as it was given, so a tween started without
        // one leaves a null entry here.
        if (action == nullptr)
            continue;
        try
        {
            action->Invoke();
        }
        catch (const AotExceptionWrapper& raised)
        {
            // The actions after the throwing one stay queued for the next pass.
            DerozEngine::Debug::LogException(raised.GetException());
            // Removes the actions already run and the one that threw, otherwise the next pass
            // would run them again. If the entry at index 2 throws, three are removed and the
            // former entry 3 comes first next time.
            for (int32_t done = 0; done <= index; ++done)
                PendingCallbacks->RemoveAt(0);
            return;
        }
    }
    PendingCallbacks->Clear();
}

void TweenRunner::OnDisable()
{
    // The lists are null when Awake hasn't run; then there is nothing to release.
    if (runningTargets == nullptr)
        return;
    for (int32_t index = 0; index < runningTargets->get_Count(); ++index)
    {
        Object* const target = runningTargets->get_Item(index);
        if (target == kEndedRoutine)
            continue;
        // Called without the action, which is queued instead, so no completion runs in the middle
        // of the disabling. EndTween doesn't touch the running lists, so the loop over them stays
        // valid.
        EndTween(target, nullptr);
        PendingCallbacks->Add(runningActions->get_Item(index));
    }
    // A routine that is resumed later finds no entry for its target, and Untrack then returns
    // without a change.
    ClearRunning(this);
}

// The claim that keeps two tweens from driving one target. A starter that gets false returns at
// once: the new tween doesn't run and its completion is not queued, while the tween already
// running carries on.
bool TweenRunner::TryBeginTween(Object* const target)
{
    if (IsTweening(target))
        return false;
    BusyTargets->Add(target);
    // Has to follow the addition to the list, because AddBusySlot may rebuild the table from the
    // list and then counts on finding the new target there.
    AddBusySlot(target);
    return true;
}

bool TweenRunner::IsTweening(Object* const target)
{
    // A null target is listed, never hashed (null marks a free slot).
    if (target == nullptr || BusyTargets->get_Count() == 0)
        return BusyTargets->IndexOf(target) >= 0;
    return FindBusySlot(busySlots, target) >= 0;
}

// Inline in the routines that step in claim order (its only callers).
[[gnu::always_inline]] inline bool TweenRunner::IsTweeningAt(Object* const target, int32_t& listed)
{
    // A listed target other than null is busy, and is hashed.
    const int32_t count = BusyTargets->get_Count();
    // The raw array may be longer than the list, so an index counts only when it is below the
    // count. Nothing in this method adds to the list, so the array isn't replaced while it is
    // read.
    Object* const* const items = BusyTargets->GetItems()->Data();
    // The shortcut for a routine that asks at every step: when its remembered index still fits,
    // one comparison replaces the hashing.
    if (target != nullptr && listed >= 0 && listed < count && items[listed] == target)
        return true;
    if (!IsTweening(target))
    {
        // The hint is dropped with the claim, so a later call can't start from an outdated index.
        listed = -1;
        return false;
    }
    // Still busy: releases before it moved it down the list, most often by
    // one. Farther off, the hint is given up.
    constexpr int32_t kSearched = 8;
    // Removals move entries to lower indices, so the search goes down from just below the old one.
    // With hint 20 and 30 entries it looks at 19 down to 11; with hint 10 and 9 entries left it
    // starts at 8. A hint of -1 gives -2, and the loop doesn't run.
    const int32_t from = std::min(listed, count) - 1;
    listed = -1;
    for (int32_t index = from; index >= 0 && index >= from - kSearched; --index)
    {
        if (items[index] == target)
        {
            listed = index;
            break;
        }
    }
    return true;
}

// One curve for all tweens that were given none, made on first use. Because it is shared, changing
// its keys would change all those tweens at once.
AnimationCurve* TweenRunner::DefaultLinearCurve()
{
    if (defaultLinear == nullptr)
        defaultLinear = LinearCurve();
    return defaultLinear;
}

int32_t TweenRunner::ListedIndexOf(Object* const target)
{
    Object* const* const items = BusyTargets->GetItems()->Data();
    // Searched from the back because a target just claimed stands at the end; MoveTo asks for its
    // index right after claiming.
    for (int32_t index = BusyTargets->get_Count() - 1; index >= 0; --index)
    {
        if (items[index] == target)
            return index;
    }
    return -1;
}

// Releases a claim and calls the callback in either case. The result tells whether the target was
// claimed: true after a release, false when there was none to make.
bool TweenRunner::EndTween(Object* const target, System::Action<>* const callback)
{
    if (IsTweening(target))
    {
        // A claimed target is listed once (null aside); claims are often
        // released in the order they were made, so the slot the last release
        // left is looked at first.
        int32_t index = busyReleaseSlot;
        // The remembered slot is used only if it still exists and holds this target. A null target
        // goes straight to the search.
        if (target == nullptr || index >= BusyTargets->get_Count() || BusyTargets->get_Item(index) != target)
            index = BusyTargets->IndexOf(target);
        BusyTargets->RemoveAt(index);
        // After the removal the following entry has moved into this index, so releasing A, B and C
        // in claim order finds each of them at once, without a search.
        busyReleaseSlot = index;
        RemoveBusySlot(target);
        // Called after the release, so the callback can start a new tween on the same target.
        if (callback != nullptr)
            callback->Invoke();
        return true;
    }

    // Entries whose engine object is gone compare equal to null.
    for (int32_t entry = BusyTargets->get_Count() - 1; entry >= 0; --entry)
    {
        Object* const busy = BusyTargets->get_Item(entry);
        if (!DerozEngine::Object::op_Implicit(busy))
        {
            BusyTargets->RemoveAt(entry);
            // Works for a destroyed object because the slot is found by address. Without it the
            // table would still report the target as claimed after the list has dropped it.
            RemoveBusySlot(busy);
        }
    }
    if (callback != nullptr)
        callback->Invoke();
    return false;
}

void TweenRunner::AddBusySlot(Object* const target)
{
    if (target == nullptr)
        return;
    // At most half full, markers counted: rebuilt from the list when more.
    const int32_t capacity = busySlots != nullptr ? busySlots->Length() : 0;
    // With 32 slots, 16 may be filled; the next one gives 17 * 2 = 34, more than 32, and leads to
    // a rebuild. Before the first claim the capacity is 0, which takes the same way.
    if ((busySlotsFilled + 1) * 2 > capacity)
    {
        RebuildBusySlots();
        // Nothing is left to add: the target was listed before this call, so the rebuild has
        // already hashed it.
        return;
    }
    const int32_t mask = capacity - 1;
    int32_t slot = BusySlotOf(target, mask);
    // The first free or marked slot will do, without looking further for the target, because
    // TryBeginTween has already made sure that it isn't in the table.
    while (busySlots->Data()[slot] != nullptr && busySlots->Data()[slot] != kRemovedBusySlot)
        slot = (slot + 1) & mask;
    // A reused marker was counted when its slot was first filled; counting it again would bring on
    // rebuilds too early.
    if (busySlots->Data()[slot] == nullptr)
        ++busySlotsFilled;
    busySlots->Data()[slot] = target;
}

void TweenRunner::RemoveBusySlot(Object* const target)
{
    if (target == nullptr)
        return;
    const int32_t slot = FindBusySlot(busySlots, target);
    // Marked, not set to null: a null here would end the search for targets that were placed
    // beyond this slot. busySlotsFilled stays as it is, because a marker lengthens the walks just
    // as an entry does; the next rebuild gets rid of it.
    if (slot >= 0)
        busySlots->Data()[slot] = kRemovedBusySlot;
}

void TweenRunner::RebuildBusySlots()
{
    int32_t capacity = kMinimumBusySlots;
    // 17 targets want 68 slots, so the capacity goes from 32 over 64 to 128. That leaves room for
    // many more claims before the next rebuild.
    while (capacity < BusyTargets->get_Count() * 4)
        capacity *= 2;
    busySlots =
        System::ArrayOf<Object*>::From(System::Array::New(ManagedClassOf<Object*>(), static_cast<uintptr_t>(capacity)));
    busySlotsFilled = 0;
    const int32_t mask = capacity - 1;
    for (int32_t index = 0; index < BusyTargets->get_Count(); ++index)
    {
        Object* const target = BusyTargets->get_Item(index);
        // Null can't be hashed, and a target listed twice takes one slot.
        if (target == nullptr || FindBusySlot(busySlots, target) >= 0)
            continue;
        int32_t slot = BusySlotOf(target, mask);
        while (busySlots->Data()[slot] != nullptr)
            slot = (slot + 1) & mask;
        busySlots->Data()[slot] = target;
        ++busySlotsFilled;
    }
}

// Neither claims the owner nor enters the running lists: several calls may wait for one owner, and
// OnDisable has nothing to queue for them. The owner serves as a condition, checked when the delay
// is over.
void TweenRunner::DelayedCall(System::Action<>* const action, Object* const owner, const float delay)
{
    StartCoroutineWithoutHandle(DelayedCallRoutine(action, owner, delay));
}

namespace
{
ManagedIterator DelayedCallBody(TweenRunner* const runner, System::Action<>* const action, Object* const owner,
                                const float delay)
{
    // Remembered before the wait, because afterwards a destroyed owner and one that was not given
    // both test as missing. Without an owner the call is made in any case; with one, it has to
    // exist still.
    const bool hadOwner = owner != nullptr;
    // Read now because the name of a destroyed object can't be asked for later, and the warning
    // below needs it.
    System::String* const ownerName =
        hadOwner && DerozEngine::Object::op_Implicit(owner) ? owner->get_name() : System::String::Empty();
    co_yield DelayWait(delay);

    if (!hadOwner || DerozEngine::Object::op_Implicit(owner))
    {
        NullCheck(action)->Invoke();
        co_return;
    }
    // Reached when the owner was destroyed during the delay. The action is dropped; the flag
    // decides only whether that is logged.
    if (runner->LogSkippedCalls)
    {
        System::String* const text = System::String::Concat(
            System::String::Concat(System::String::NewUtf8(literals::SkippedCallPrefix), ownerName),
            System::String::NewUtf8(literals::SkippedCallSuffix));
        DerozEngine::Debug::LogWarning(text);
    }
}
} // namespace

System::Collections::IEnumerator* TweenRunner::DelayedCallRoutine(System::Action<>* const action, Object* const owner,
                                                                  const float delay)
{
    return DelayedCallBody(this, action, owner, delay);
}

// Curves: keys (time, value, in-tangent, out-tangent).

AnimationCurve* TweenRunner::LinearCurve()
{
    // Both slopes are 1, so the value equals the time: 0.3 gives 0.3.
    return CurveOf({Keyframe(0.0f, 0.0f, 1.0f, 1.0f), Keyframe(1.0f, 1.0f, 1.0f, 1.0f)});
}

// Covers 80 percent of the way in the first quarter of the time and spends the other three
// quarters on the rest.
AnimationCurve* TweenRunner::EaseOutCurve()
{
    return CurveOf({Keyframe(0.0f, 0.0f, 1.0f, 1.0f), Keyframe(0.25f, 0.8f, 1.0f, 1.0f), Keyframe(1.0f, 1.0f)});
}

// Returns the same keys as EaseOutCurve in a curve object of its own, so a caller may change one
// without affecting another.
AnimationCurve* TweenRunner::DecelerateCurve()
{
    return EaseOutCurve();
}

// The key at three quarters of the time still has the value 0, so the whole way is left for the
// last quarter.
AnimationCurve* TweenRunner::EaseInCurve()
{
    return CurveOf({Keyframe(0.0f, 0.0f, 1.0f, 1.0f), Keyframe(0.75f, 0.0f, 1.0f, 1.0f), Keyframe(1.0f, 1.0f)});
}

AnimationCurve* TweenRunner::AccelerateCurve()
{
    return EaseInCurve();
}

// Goes past the end, falls short of it and then settles. ScaleBy multiplies its offset by this
// value, so an offset of 10 passes through 11 and 9 before it reaches 10.
AnimationCurve* TweenRunner::OvershootCurve()
{
    return CurveOf({Keyframe(0.0f, 0.0f), Keyframe(0.75f, 1.1f), Keyframe(0.85f, 0.9f), Keyframe(1.0f, 1.0f)});
}

// Has the same heights as OvershootCurve, but the peak comes at 0.7, which leaves more time for
// the fall to 0.9.
AnimationCurve* TweenRunner::EarlyOvershootCurve()
{
    return CurveOf({Keyframe(0.0f, 0.0f), Keyframe(0.7f, 1.1f), Keyframe(0.85f, 0.9f), Keyframe(1.0f, 1.0f)});
}

AnimationCurve* TweenRunner::LateRiseCurve()
{
    return CurveOf({Keyframe(0.0f, 0.0f), Keyframe(0.75f, 0.0f), Keyframe(1.0f, 1.0f)});
}

// Ends at 0 after a swing to both sides. Used with an offset, as in ScaleBy, it brings the target
// back to the scale it started with.
AnimationCurve* TweenRunner::WobbleCurve()
{
    return CurveOf({Keyframe(0.0f, 0.0f), Keyframe(0.25f, 1.0f), Keyframe(0.75f, -1.0f), Keyframe(1.0f, 0.0f)});
}

AnimationCurve* TweenRunner::PunchCurve()
{
    return CurveOf({Keyframe(0.0f, 0.0f), Keyframe(0.5f, 1.0f), Keyframe(1.0f, 0.0f)});
}

// Runs backwards from 1 to 0: a tween between two values begins at its end value and finishes at
// its start value.
AnimationCurve* TweenRunner::FallCurve()
{
    return CurveOf({Keyframe(0.0f, 1.0f), Keyframe(1.0f, 0.0f)});
}

// Starters. A routine is tracked from its start to its end so that a runner
// stopped in mid-course still releases the target and queues the action.

namespace
{
void Track(TweenRunner* const runner, Object* const target, System::Action<>* const action)
{
    // The position is taken before the additions, so it is the index of the new entry. Target and
    // action are added as a pair, which keeps the two lists in step.
    const int32_t index = runner->runningTargets->get_Count();
    runner->runningTargets->Add(target);
    runner->runningActions->Add(action);
    if (target == nullptr)
        return;
    // At most half full, markers counted: rebuilt from the list when more.
    const int32_t capacity = runner->runningSlots != nullptr ? runner->runningSlots->Length() : 0;
    if ((runner->runningSlotsFilled + 1) * 2 > capacity)
    {
        // The new entry is already in the list, so the rebuild hashes it too, and nothing remains
        // to be done here.
        RebuildRunningSlots(runner);
        return;
    }
    Object** const slots = runner->runningSlots->Data();
    const int32_t mask = capacity - 1;
    int32_t free = -1;
    int32_t slot = BusySlotOf(target, mask);
    for (; slots[slot] != nullptr; slot = (slot + 1) & mask)
    {
        if (slots[slot] == target)
        {
            // The target has an earlier running entry, and runningFirst keeps pointing at that
            // one. This happens with material tweens that make no claim, or when a target is
            // released and claimed again before its old routine has ended.
            ++runner->runningCounts->Data()[slot];
            return;
        }
        // A marker is remembered but not taken yet. The target may stand further along the walk,
        // and using the marker at once would put it in the table twice.
        if (free < 0 && slots[slot] == kRemovedBusySlot)
            free = slot;
    }
    // Taking over a marker leaves runningSlotsFilled unchanged, since that slot is still counted.
    if (free >= 0)
        slot = free;
    else
        ++runner->runningSlotsFilled;
    slots[slot] = target;
    runner->runningFirst->Data()[slot] = index;
    runner->runningCounts->Data()[slot] = 1;
}

// Ends a routine that neither releases its target nor queues its action:
// the first entry of its target ends.
void Untrack(TweenRunner* const runner, Object* const target)
{
    ObjectList* const targets = runner->runningTargets;
    int32_t index = -1;
    if (target == nullptr)
        index = targets->IndexOf(nullptr);
    else
    {
        const int32_t slot = FindBusySlot(runner->runningSlots, target);
        // The entry is already gone, for instance after OnDisable has cleared the lists.
        if (slot < 0)
            return;
        index = runner->runningFirst->Data()[slot];
        // With entries 2 and 5 the count goes from 2 to 1, entry 2 ends and the slot's first index
        // becomes 5. At 0 the slot gets the removal marker, so that probing still passes over it.
        if (--runner->runningCounts->Data()[slot] == 0)
            runner->runningSlots->Data()[slot] = kRemovedBusySlot;
        else
        {
            // Its next entry (a target moved by two routines).
            int32_t next = index + 1;
            // Needs no bound: the count that remains shows that a later entry of this target
            // exists.
            while (targets->get_Item(next) != target)
                ++next;
            runner->runningFirst->Data()[slot] = next;
        }
    }
    if (index < 0)
        return;
    // The entry is overwritten, not removed, because a removal would shift the later ones and make
    // the indices in runningFirst wrong.
    targets->set_Item(index, kEndedRoutine);
    runner->runningActions->set_Item(index, nullptr);
    ++runner->runningEnded;
    // When all have ended, the lists are emptied at once. Otherwise they are packed when more than
    // 32 entries have ended and these make up over half of the list: 33 ended of 65 are packed, 33
    // of 66 are not yet. This spreads the cost over many endings.
    if (runner->runningEnded == targets->get_Count())
        ClearRunning(runner);
    else if (runner->runningEnded > kMinimumBusySlots && runner->runningEnded * 2 > targets->get_Count())
        CompactRunning(runner);
}

// Ends a routine: release, then the action queued for the next update.
void Finish(TweenRunner* const runner, Object* const target, System::Action<>* const action, const bool queue)
{
    // The entry is dropped together with the claim; if it stayed, OnDisable would later queue the
    // action a second time.
    Untrack(runner, target);
    runner->EndTween(target, nullptr);
    // Most bodies pass false when the target was destroyed, which drops the completion. Queued
    // actions run in Update, outside the routine that ends here.
    if (queue)
        runner->PendingCallbacks->Add(action);
}

ManagedIterator FadeCanvasGroupBody(TweenRunner* const runner, DerozEngine::CanvasGroup* const target,
                                    const bool scaledTime, System::Action<>* const completion, const float duration,
                                    const float alpha)
{
    // A duration of exactly 0 skips the loop and sets the alpha in the first step, with no frame
    // in between.
    if (duration != 0.0f)
    {
        const float endAlpha = DerozEngine::Mathf::Clamp01(alpha);
        const float span = FadeDuration(duration);
        float elapsed = 0.0f;
        const float startAlpha = target->get_alpha();
        // Alpha per second: a fade from 1 to 0 over 2 s has the rate -0.5, so after 0.5 s the
        // alpha is 0.75.
        const float rate = (endAlpha - startAlpha) / span;
        // Other code can end the fade early with EndTween. The loop then stops, the end alpha is
        // set and the completion is queued, just as after the full time.
        while (elapsed < span && runner->IsTweening(target))
        {
            target->set_alpha(startAlpha + elapsed * rate);
            elapsed += FrameTime(scaledTime);
            co_yield EndOfFrame();
            // The target may have been destroyed during the wait, so it is tested before the next
            // access.
            if (!DerozEngine::Object::op_Implicit(target))
            {
                Finish(runner, target, completion, false);
                co_return;
            }
        }
        // The last step in the loop lies before the end, so the exact value has to be written
        // here.
        target->set_alpha(endAlpha);
    }
    else
        target->set_alpha(alpha);
    Finish(runner, target, completion, true);
}

ManagedIterator FadeSpriteBody(TweenRunner* const runner, DerozEngine::SpriteRenderer* const target,
                               const bool scaledTime, System::Action<>* const completion, const float duration,
                               const float alpha)
{
    // Taken before the first step: the final write uses the red, green and blue from the start
    // with the new alpha.
    DerozEngine::Color endColour = target->get_color();
    endColour.a = alpha;
    if (duration != 0.0f)
    {
        const float span = FadeDuration(duration);
        float elapsed = 0.0f;
        const float startAlpha = target->get_color().a;
        const float rate = (alpha - startAlpha) / span;
        while (elapsed < span)
        {
            // Read anew each time, so that during the fade only the alpha is replaced and a tint
            // set by other code is kept.
            DerozEngine::Color colour = target->get_color();
            colour.a = startAlpha + elapsed * rate;
            target->set_color(colour);
            elapsed += FrameTime(scaledTime);
            co_yield EndOfFrame();
            if (!DerozEngine::Object::op_Implicit(target))
            {
                Finish(runner, target, completion, false);
                co_return;
            }
        }
    }
    target->set_color(endColour);
    Finish(runner, target, completion, true);
}

ManagedIterator TweenSpriteColorBody(TweenRunner* const runner, DerozEngine::SpriteRenderer* const target,
                                     const bool scaledTime, System::Action<>* const completion, const float duration,
                                     const DerozEngine::Color colour)
{
    // With a duration of 0 the loop is left out and the colour is set directly below.
    if (duration != 0.0f)
    {
        const float startTime = DerozEngine::Time::get_time();
        float elapsed = 0.0f;
        bool missing = false;
        while (elapsed < duration && runner->IsTweening(target))
        {
            // A renderer gone inside the loop is noticed here; one more frame,
            // then it is released and the action queued once.
            if (!DerozEngine::Object::op_Implicit(target))
            {
                if (missing)
                    break;
                missing = true;
                co_yield EndOfFrame();
                continue;
            }
            const float t = (DerozEngine::Time::get_time() - startTime) / duration;
            // Blends from the present colour, not from the one at the start, so the steps build on
            // each other. For a channel going from 0 to 1, steps at 0.25 and 0.5 give 0.25 and
            // then 0.625.
            target->set_color(
                DerozEngine::Color::Lerp(target->get_color(), colour, runner->DefaultLinearCurve()->Evaluate(t)));
            elapsed += FrameTime(scaledTime);
            co_yield EndOfFrame();
        }
    }
    // Sets the exact colour after the loop, also when the claim was released early. A renderer
    // that is gone is left out, but the completion is queued all the same.
    if (DerozEngine::Object::op_Implicit(target))
        target->set_color(colour);
    Finish(runner, target, completion, true);
}

ManagedIterator PulseCanvasGroupBody(TweenRunner* const runner, DerozEngine::CanvasGroup* const target,
                                     const bool startAtMinimum, const float period, const float minimum,
                                     const float maximum, const float duration)
{
    // A period of 0 or below has no swing: released at once, like an empty range.
    if (!(minimum < maximum) || !(period > 0.0f))
    {
        // The tests are negated, so a NaN bound or period ends up here as well. No action is
        // passed because a pulse has none.
        Finish(runner, target, nullptr, false);
        co_return;
    }
    // Shifts the sine by a quarter period, so that it starts at one of its extremes. With range
    // 0.2 to 1, period 2 and a start at the minimum, the phase is -pi/2 and the alpha 0.2; one
    // second later the phase is pi/2 and the alpha 1.
    const float side = startAtMinimum ? -1.0f : 1.0f;
    float elapsed = 0.0f;
    // A duration of 0 means no time limit: the pulse goes on until its claim is released or the
    // target is gone. The alpha then stays where the last step left it.
    while ((elapsed < duration || duration == 0.0f) && runner->IsTweening(target))
    {
        const float phase = 6.2831855f * (elapsed + period * side * 0.25f) / period;
        target->set_alpha((maximum + minimum) / 2.0f + (maximum - minimum) / 2.0f * std::sin(phase));
        elapsed += DerozEngine::Time::get_deltaTime();
        co_yield EndOfFrame();
        if (!DerozEngine::Object::op_Implicit(target))
        {
            Finish(runner, target, nullptr, false);
            co_return;
        }
    }
    Finish(runner, target, nullptr, false);
}

ManagedIterator TweenLineColorsBody(TweenRunner* const runner, DerozEngine::LineRenderer* const target,
                                    System::ArrayOf<DerozEngine::Color>* const from,
                                    System::ArrayOf<DerozEngine::Color>* const to, AnimationCurve* curve,
                                    const bool scaledTime, System::Action<>* const completion, const float duration)
{
    // Too few colours: the tween cannot go on and ends as if done.
    if (from == nullptr || to == nullptr || from->Length() < 2 || to->Length() < 2)
    {
        Finish(runner, target, completion, true);
        co_return;
    }
    if (curve == nullptr)
        curve = runner->DefaultLinearCurve();
    const float startTime = DerozEngine::Time::get_time();
    float elapsed = 0.0f;
    bool missing = false;
    while (duration != 0.0f && elapsed < duration && runner->IsTweening(target))
    {
        if (!DerozEngine::Object::op_Implicit(target))
        {
            if (missing)
                break;
            missing = true;
            co_yield EndOfFrame();
            continue;
        }
        const float k = curve->Evaluate(Progress(startTime, duration));
        // Both ends of the line are blended from the given arrays, whatever colours the line has
        // now. Entries after the second are not read.
        target->SetColors(DerozEngine::Color::Lerp((*from)[0], (*to)[0], k),
                          DerozEngine::Color::Lerp((*from)[1], (*to)[1], k));
        elapsed += FrameTime(scaledTime);
        co_yield EndOfFrame();
    }
    Finish(runner, target, completion, true);
}

ManagedIterator TweenMaterialBody(TweenRunner* const runner, DerozEngine::Material* const target, const int32_t mode,
                                  System::String* const property, AnimationCurve* curve,
                                  System::Action<>* const completion, const float duration,
                                  const DerozEngine::Color endColour, const float endValue)
{
    if (curve == nullptr)
        curve = runner->DefaultLinearCurve();
    DerozEngine::Color startColour{1.0f, 1.0f, 1.0f, 1.0f};
    float startValue = 0.0f;
    // Mode 1 tweens a float property and mode 0 a colour. Any other mode writes nothing, but still
    // takes its time and queues the completion.
    if (mode == 1)
        startValue = target->GetFloat(property);
    else if (mode == 0)
        startColour = target->GetColor(property);
    const float startTime = DerozEngine::Time::get_time();
    float t = 0.0f;
    bool first = true;
    // The claim isn't tested here, because the tween may run without one; calling EndTween on the
    // material therefore doesn't stop it.
    while (t < 1.0f)
    {
        if (!first && !DerozEngine::Object::op_Implicit(target))
        {
            Finish(runner, target, completion, false);
            co_return;
        }
        first = false;
        // Without a positive duration the first step already uses 1, writes the end value and
        // leaves the loop before a wait.
        t = duration > 0.0f ? Progress(startTime, duration) : 1.0f;
        if (mode == 1)
            target->SetFloat(property, DerozEngine::Mathf::Lerp(startValue, endValue, curve->Evaluate(t)));
        else if (mode == 0)
            target->SetColor(property, DerozEngine::Color::Lerp(startColour, endColour, curve->Evaluate(t)));
        if (t >= 1.0f)
            break;
        co_yield EndOfFrame();
    }
    Finish(runner, target, completion, true);
}

ManagedIterator CountTextBody(TweenRunner* const runner, DerozEngine::UI::Text* const target, const int32_t start,
                              const int32_t delta, AnimationCurve* const scaleCurve, System::Action<>* const completion,
                              const float duration)
{
    const float startTime = DerozEngine::Time::get_time();
    // Added in 64 bits, as the sum may leave the int range: 2147483000 plus 1000 is then held at
    // 2147483647 and doesn't turn negative.
    const int64_t wideEnd = static_cast<int64_t>(start) + delta;
    const int32_t end = RoundToIntSaturated(static_cast<double>(wideEnd));
    int32_t current = start;
    DerozEngine::RectTransform* const rect = target->get_rectTransform();
    // The scale at the start is the basis for all steps; multiplying the live scale would make the
    // factors pile up.
    const DerozEngine::Vector3 scale = rect->get_localScale();
    float t = 0.0f;
    // If start and end are already equal, for example because the sum was held at the limit, the
    // loop is skipped and the number is written once below.
    while (current != end && t < 1.0f)
    {
        t = PositiveProgress(startTime, duration);
        const double clamped = t < 0.0f ? 0.0 : (t > 1.0f ? 1.0 : static_cast<double>(t));
        // Worked out in double, which holds int values exactly. From 10 to 15 at half time gives
        // 12.5, shown as 12.
        current = RoundToIntSaturated(start + (static_cast<double>(end) - start) * clamped);
        target->set_text(DecimalText(current));
        // The factor is kept between 0 and 1, so the curve can shrink the text but not enlarge it
        // beyond its starting scale.
        if (scaleCurve != nullptr)
            rect->set_localScale(scale * DerozEngine::Mathf::Clamp01(scaleCurve->Evaluate(t)));
        // Rounding can reach the end before the time is up: a count from 0 to 10 shows 10 once a
        // little over 95 percent has passed, and ends there.
        if (current == end || t >= 1.0f)
            break;
        co_yield EndOfFrame();
        if (!DerozEngine::Object::op_Implicit(target))
        {
            Finish(runner, target, completion, false);
            co_return;
        }
    }
    target->set_text(DecimalText(end));
    Finish(runner, target, completion, true);
}

ManagedIterator TypeTextBody(TweenRunner* const runner, DerozEngine::UI::Text* const target, System::String* const text,
                             const bool erase, AnimationCurve* curve, System::Action<>* const completion,
                             const float duration)
{
    if (curve == nullptr)
        curve = runner->DefaultLinearCurve();
    // A null text counts as empty. The number shown then stays 0, and the text's characters are
    // not touched.
    const int32_t length = text != nullptr ? text->GetLength() : 0;
    target->set_text(System::String::Empty());
    const float startTime = DerozEngine::Time::get_time();
    float t = 0.0f;
    while (t < 1.0f)
    {
        t = PositiveProgress(startTime, duration);
        // Clamped because a curve may go below 0 or above 1; a value of 1.1 would ask for more
        // characters than the text has.
        const int32_t typed =
            DerozEngine::Mathf::Clamp(RoundToIntSaturated(static_cast<double>(curve->Evaluate(t)) * length), 0, length);
        // Erasing shows what has not been taken away yet: of 8 characters at half way, 4 remain.
        // As no wait comes before the first step, the text cleared above is not seen empty before
        // erasing starts.
        const int32_t shown = erase ? length - typed : typed;
        target->set_text(shown > 0 ? System::String::New(text->GetChars(), shown) : System::String::Empty());
        if (t >= 1.0f)
            break;
        co_yield EndOfFrame();
        if (!DerozEngine::Object::op_Implicit(target))
        {
            Finish(runner, target, completion, false);
            co_return;
        }
        // Released by other code: the completion is still queued, but the text stays as far as it
        // was typed or erased.
        if (!runner->IsTweening(target))
        {
            Finish(runner, target, completion, true);
            co_return;
        }
    }
    target->set_text(erase || length == 0 ? System::String::Empty() : text);
    Finish(runner, target, completion, true);
}

ManagedIterator FadeAudioVolumeBody(TweenRunner* const runner, DerozEngine::AudioSource* const target,
                                    AnimationCurve* curve, System::Action<>* const completion, const float duration,
                                    const float volume)
{
    if (curve == nullptr)
        curve = runner->DefaultLinearCurve();
    // Start volume and start time are taken once, so each step is worked out from the beginning
    // and doesn't depend on the frame rate.
    const float startVolume = target->get_volume();
    const float startTime = DerozEngine::Time::get_time();
    // A duration of 0 or below ends at the end volume in the first step.
    float t = 0.0f;
    while (t < 1.0f)
    {
        t = duration > 0.0f ? (DerozEngine::Time::get_time() - startTime) / duration : 1.0f;
        target->set_volume(DerozEngine::Mathf::Lerp(startVolume, volume, curve->Evaluate(t)));
        if (t >= 1.0f)
            break;
        co_yield EndOfFrame();
        // A source destroyed during the wait ends the fade, and its completion is dropped.
        if (!DerozEngine::Object::op_Implicit(target))
        {
            Finish(runner, target, completion, false);
            co_return;
        }
    }
    Finish(runner, target, completion, true);
}
} // namespace

namespace
{
using DerozEngine::Vector3;

ManagedIterator MoveToBody(TweenRunner* const runner, DerozEngine::Transform* const target, const bool local,
                           AnimationCurve* curve, System::Action<>* const completion, const float duration,
                           const Vector3 end)
{
    if (duration == 0.0f)
    {
        Place(target, local, end);
        // Queued by hand, so Finish below is told not to queue; passing true there would run the
        // action twice.
        runner->PendingCallbacks->Add(completion);
        Finish(runner, target, completion, false);
        co_return;
    }
    if (curve == nullptr)
        curve = runner->DefaultLinearCurve();
    const Vector3 start = PositionOf(target, local);
    const float startTime = DerozEngine::Time::get_time();
    // A hint for the claim test in the loop, which keeps it up to date as other targets are
    // released.
    int32_t listed = runner->ListedIndexOf(target);
    for (;;)
    {
        // Released by other code: it stays where it is, its action is dropped.
        if (!runner->IsTweeningAt(target, listed))
        {
            Untrack(runner, target);
            co_return;
        }
        const float t = Progress(startTime, duration);
        const Vector3 position = Vector3::Lerp(start, end, curve->Evaluate(t));
        // Tested before the write, and before the first one too. Untrack drops the running entry;
        // the claim of the destroyed target stays listed until a later EndTween sweeps it out.
        if (!DerozEngine::Object::op_Implicit(target))
        {
            Untrack(runner, target);
            co_return;
        }
        Place(target, local, position);
        if (t >= 1.0f)
            break;
        // Goes on in step with the physics, unlike the fades and UI tweens, which wait for the
        // frame's end.
        co_yield AfterPhysicsStep();
    }
    Finish(runner, target, completion, true);
}

ManagedIterator MoveToAdditiveBody(TweenRunner* const runner, DerozEngine::Transform* const target, const bool local,
                                   AnimationCurve* curve, System::Action<>* const completion, const float duration,
                                   Vector3 end)
{
    if (curve == nullptr)
        curve = runner->DefaultLinearCurve();
    // Start and watched position in the space the writes go to.
    Vector3 start = PositionOf(target, local);
    // The position as the tween last left it. A difference from it at the next step means that
    // something else has moved the target.
    Vector3 last = start;
    const float startTime = DerozEngine::Time::get_time();
    for (;;)
    {
        const float t = duration > 0.0f ? Progress(startTime, duration) : 1.0f;
        if (t >= 1.0f || !DerozEngine::Object::op_Implicit(target))
            break;
        const Vector3 now = PositionOf(target, local);
        if (Vector3::op_Inequality(now, last))
        {
            // Start and end are both moved by the foreign shift, so the two motions add up. On a
            // way from 0 to 10 with the target left at 5, a push to 7 makes the way run from 2 to
            // 12.
            const Vector3 shift = now - last;
            start = start + shift;
            end = end + shift;
        }
        Place(target, local, Vector3::Lerp(start, end, curve->Evaluate(t)));
        // Read back, not copied from the value written: a conversion between spaces can round, and
        // the small difference would look like a push from outside.
        last = PositionOf(target, local);
        co_yield AfterPhysicsStep();
    }
    // Also reached when the target was destroyed, so here the completion is queued in that case as
    // well, unlike in MoveTo.
    Finish(runner, target, completion, true);
}

ManagedIterator ScaleByBody(TweenRunner* const runner, DerozEngine::Transform* const target, AnimationCurve* curve,
                            System::Action<>* const completion, const Vector3 offset, const float duration)
{
    const Vector3 start = target->get_localScale();
    const float startTime = DerozEngine::Time::get_time();
    if (curve == nullptr)
        curve = runner->DefaultLinearCurve();
    for (;;)
    {
        if (!DerozEngine::Object::op_Implicit(target))
        {
            Untrack(runner, target);
            co_return;
        }
        const float t = duration > 0.0f ? Progress(startTime, duration) : 1.0f;
        // The offset is added to the starting scale, not multiplied: scale 1 with offset 0.5 ends
        // at 1.5 when the curve ends at 1. Curve values above 1 or below 0 go through unchanged.
        target->set_localScale(start + offset * curve->Evaluate(t));
        if (t >= 1.0f)
            break;
        co_yield AfterPhysicsStep();
    }
    Finish(runner, target, completion, true);
}

float AngleAbout(const Vector3 euler, const Vector3 axis)
{
    // The first component that isn't 0 decides, in the order x, y, z, so this suits an axis along
    // one coordinate: (0, 1, 0) gives the y angle. An axis of zeros falls through to z.
    if (axis.x != 0.0f)
        return euler.x;
    return axis.y != 0.0f ? euler.y : euler.z;
}

ManagedIterator RotateByBody(TweenRunner* const runner, DerozEngine::Transform* const target, AnimationCurve* curve,
                             System::Action<>* const completion, const float duration, const float angle,
                             const Vector3 axis)
{
    const float startTime = DerozEngine::Time::get_time();
    if (curve == nullptr)
        curve = runner->DefaultLinearCurve();
    for (;;)
    {
        if (!DerozEngine::Object::op_Implicit(target))
        {
            Untrack(runner, target);
            co_return;
        }
        const float t = duration > 0.0f ? Progress(startTime, duration) : 1.0f;
        // The base is read anew each step, so every step adds its share.
        const float base = AngleAbout(target->get_rotation().get_eulerAngles(), axis);
        // Sets a rotation about this axis alone, so turns about other axes are replaced. As the
        // base already holds the earlier steps, an angle of 10 with curve values 0, 0.5 and 1 in
        // three steps adds up to 15.
        target->set_rotation(DerozEngine::Quaternion::AngleAxis(base + angle * curve->Evaluate(t), axis));
        if (t >= 1.0f)
            break;
        co_yield AfterPhysicsStep();
    }
    Finish(runner, target, completion, true);
}

// A UI value tweened towards its end until within the threshold; the live
// value is tested, so a value moved near the end by other code ends it.
template <class Target>
ManagedIterator ValueTowardsBody(TweenRunner* const runner, Target* const target, AnimationCurve* const curve,
                                 System::Action<>* const completion, const float duration, const float end,
                                 const float threshold, float (*get)(Target*), void (*set)(Target*, float))
{
    if (curve == nullptr)
    {
        // No default curve is used here: without a curve the value stays as it is and the
        // completion is queued at once.
        Finish(runner, target, completion, true);
        co_return;
    }
    const float startTime = DerozEngine::Time::get_time();
    const float start = get(target);
    float t = 0.0f;
    // A value already within the threshold is not written at all. The time test is needed as well,
    // because a control that limits or rounds its value might never come close enough to the end.
    while (std::fabs(get(target) - end) > threshold && t < 1.0f)
    {
        t = duration > 0.0f ? Progress(startTime, duration) : 1.0f;
        set(target, DerozEngine::Mathf::Lerp(start, end, curve->Evaluate(t)));
        co_yield EndOfFrame();
        if (!DerozEngine::Object::op_Implicit(target))
        {
            Finish(runner, target, completion, false);
            co_return;
        }
    }
    Finish(runner, target, completion, true);
}

// This and the next five functions give the controls' differently named properties one signature,
// so ValueTowardsBody can take them as plain function pointers.
float FillOf(DerozEngine::UI::Image* const image)
{
    return image->get_fillAmount();
}
void SetFill(DerozEngine::UI::Image* const image, const float value)
{
    image->set_fillAmount(value);
}
float SliderValueOf(DerozEngine::UI::Slider* const slider)
{
    return slider->get_value();
}
void SetSliderValue(DerozEngine::UI::Slider* const slider, const float value)
{
    slider->set_value(value);
}
float LayoutHeightOf(DerozEngine::UI::LayoutElement* const element)
{
    return element->get_preferredHeight();
}
void SetLayoutHeight(DerozEngine::UI::LayoutElement* const element, const float value)
{
    element->set_preferredHeight(value);
}

ManagedIterator RotateByEulerBody(TweenRunner* const runner, DerozEngine::Transform* const target,
                                  AnimationCurve* const curve, System::Action<>* const completion, const float duration,
                                  const Vector3 angles)
{
    // As with the UI values, a missing curve ends the tween at once, with the rotation unchanged.
    if (curve == nullptr)
    {
        Finish(runner, target, completion, true);
        co_return;
    }
    const float startTime = DerozEngine::Time::get_time();
    const DerozEngine::Quaternion start = target->get_rotation();
    // Multiplied on the right, so the angles turn about the target's own axes. The end is an
    // orientation and doesn't count turns: 360 degrees about one axis ends where it began.
    const DerozEngine::Quaternion end = start * DerozEngine::Quaternion::Euler(angles);
    for (;;)
    {
        const float t = duration > 0.0f ? Progress(startTime, duration) : 1.0f;
        target->set_rotation(DerozEngine::Quaternion::Slerp(start, end, curve->Evaluate(t)));
        co_yield EndOfFrame();
        if (!DerozEngine::Object::op_Implicit(target))
        {
            Finish(runner, target, completion, false);
            co_return;
        }
        // Tested after the wait, so the completion is queued one frame after the last write, and
        // is dropped if the target is destroyed in that frame.
        if (t >= 1.0f)
            break;
    }
    Finish(runner, target, completion, true);
}

ManagedIterator MoveAnchoredByBody(TweenRunner* const runner, DerozEngine::RectTransform* const target,
                                   AnimationCurve* const curve, System::Action<>* const completion,
                                   const float duration, const DerozEngine::Vector2 offset)
{
    if (curve == nullptr)
    {
        Finish(runner, target, completion, true);
        co_return;
    }
    const float startTime = DerozEngine::Time::get_time();
    const DerozEngine::Vector2 start = target->get_anchoredPosition();
    // The offset is fixed to the position at the start; a change by other code during the tween
    // doesn't move the end.
    const DerozEngine::Vector2 end(start.x + offset.x, start.y + offset.y);
    float t = 0.0f;
    // Half a unit counts as arrived, so an offset as short as (0.3, 0) writes nothing and goes
    // straight to the completion.
    while (DerozEngine::Vector2::Distance(target->get_anchoredPosition(), end) > 0.5f && t < 1.0f)
    {
        t = duration > 0.0f ? Progress(startTime, duration) : 1.0f;
        target->set_anchoredPosition(DerozEngine::Vector2::Lerp(start, end, curve->Evaluate(t)));
        co_yield EndOfFrame();
        if (!DerozEngine::Object::op_Implicit(target))
        {
            Finish(runner, target, completion, false);
            co_return;
        }
    }
    Finish(runner, target, completion, true);
}

ManagedIterator TweenSizeBody(TweenRunner* const runner, DerozEngine::RectTransform* const target,
                              AnimationCurve* const curve, System::Action<>* const completion, const float duration,
                              const float width, const float height)
{
    // The curve is read only for a side that is to change, so a missing one matters only if at
    // least one side is chosen.
    if (curve == nullptr && (width > -1.0f || height > -1.0f))
    {
        Finish(runner, target, completion, true);
        co_return;
    }
    using Axis = DerozEngine::RectTransform::Axis;
    const float startTime = DerozEngine::Time::get_time();
    const DerozEngine::Vector2 start = target->get_sizeDelta();
    for (;;)
    {
        const float t = duration > 0.0f ? Progress(startTime, duration) : 1.0f;
        // A width or height of -1 or less leaves that side alone: width 200 with height -1 changes
        // only the width.
        if (width > -1.0f)
            target->SetSizeWithCurrentAnchors(Axis::Horizontal,
                                              DerozEngine::Mathf::Lerp(start.x, width, curve->Evaluate(t)));
        if (height > -1.0f)
            target->SetSizeWithCurrentAnchors(Axis::Vertical,
                                              DerozEngine::Mathf::Lerp(start.y, height, curve->Evaluate(t)));
        co_yield EndOfFrame();
        if (!DerozEngine::Object::op_Implicit(target))
        {
            Finish(runner, target, completion, false);
            co_return;
        }
        if (t >= 1.0f)
            break;
    }
    Finish(runner, target, completion, true);
}
} // namespace

void TweenRunner::MoveTo(DerozEngine::Transform* const target, const bool local, AnimationCurve* const curve,
                         System::Action<>* const completion, const float duration, const float x, const float y,
                         const float z)
{
    // The claim comes first, so a refused call leaves no running entry behind. The other starters
    // follow the same order: claim, track, start.
    if (!TryBeginTween(target))
        return;
    // Has to come before the coroutine starts, since a body can finish in its first step, as a
    // move with duration 0 does. An entry made after that would stay in the lists with no routine
    // to end it.
    Track(this, target, completion);
    StartCoroutineWithoutHandle(MoveToBody(this, target, local, curve, completion, duration, Vector3(x, y, z)));
}

void TweenRunner::MoveToAdditive(DerozEngine::Transform* const target, const bool local, AnimationCurve* const curve,
                                 System::Action<>* const completion, const float duration, const float x, const float y,
                                 const float z)
{
    if (!TryBeginTween(target))
        return;
    Track(this, target, completion);
    // The vector is a position to reach, as in MoveTo; it is additive in that it gives way to
    // other movement of the target.
    StartCoroutineWithoutHandle(MoveToAdditiveBody(this, target, local, curve, completion, duration, Vector3(x, y, z)));
}

// The three offsets come before the duration here, while most of the other starters take the
// duration first; all are floats, so the compiler won't notice a mix-up.
void TweenRunner::ScaleBy(DerozEngine::Transform* const target, AnimationCurve* const curve,
                          System::Action<>* const completion, const float x, const float y, const float z,
                          const float duration)
{
    if (!TryBeginTween(target))
        return;
    Track(this, target, completion);
    StartCoroutineWithoutHandle(ScaleByBody(this, target, curve, completion, Vector3(x, y, z), duration));
}

void TweenRunner::RotateBy(DerozEngine::Transform* const target, AnimationCurve* const curve,
                           System::Action<>* const completion, const float duration, const float angle,
                           const float axisX, const float axisY, const float axisZ)
{
    if (!TryBeginTween(target))
        return;
    Track(this, target, completion);
    StartCoroutineWithoutHandle(
        RotateByBody(this, target, curve, completion, duration, angle, Vector3(axisX, axisY, axisZ)));
}

void TweenRunner::TweenFillAmount(DerozEngine::UI::Image* const target, AnimationCurve* const curve,
                                  System::Action<>* const completion, const float duration, const float fill)
{
    if (!TryBeginTween(target))
        return;
    Track(this, target, completion);
    // The fill amount runs from 0 to 1, so the tween counts as finished within a hundredth of the
    // range.
    StartCoroutineWithoutHandle(
        ValueTowardsBody(this, target, curve, completion, duration, fill, 0.01f, &FillOf, &SetFill));
}

void TweenRunner::RotateByEuler(DerozEngine::Transform* const target, AnimationCurve* const curve,
                                System::Action<>* const completion, const float duration, const float x, const float y,
                                const float z)
{
    if (!TryBeginTween(target))
        return;
    Track(this, target, completion);
    StartCoroutineWithoutHandle(RotateByEulerBody(this, target, curve, completion, duration, Vector3(x, y, z)));
}

void TweenRunner::MoveAnchoredBy(DerozEngine::RectTransform* const target, AnimationCurve* const curve,
                                 System::Action<>* const completion, const float duration, const float x, const float y)
{
    if (!TryBeginTween(target))
        return;
    Track(this, target, completion);
    StartCoroutineWithoutHandle(
        MoveAnchoredByBody(this, target, curve, completion, duration, DerozEngine::Vector2(x, y)));
}

void TweenRunner::TweenSize(DerozEngine::RectTransform* const target, AnimationCurve* const curve,
                            System::Action<>* const completion, const float duration, const float width,
                            const float height)
{
    if (!TryBeginTween(target))
        return;
    Track(this, target, completion);
    StartCoroutineWithoutHandle(TweenSizeBody(this, target, curve, completion, duration, width, height));
}

void TweenRunner::TweenLayoutHeight(DerozEngine::UI::LayoutElement* const target, AnimationCurve* const curve,
                                    System::Action<>* const completion, const float height, const float duration)
{
    if (!TryBeginTween(target))
        return;
    Track(this, target, completion);
    // The threshold is in layout units: a height less than half a unit from its end counts as
    // reached.
    StartCoroutineWithoutHandle(
        ValueTowardsBody(this, target, curve, completion, duration, height, 0.5f, &LayoutHeightOf, &SetLayoutHeight));
}

void TweenRunner::TweenSliderValue(DerozEngine::UI::Slider* const target, AnimationCurve* const curve,
                                   System::Action<>* const completion, const float duration, const float value)
{
    if (!TryBeginTween(target))
        return;
    Track(this, target, completion);
    // The threshold is in the slider's own units, so on a slider with a wide range it is a much
    // smaller part of the way than on one from 0 to 1.
    StartCoroutineWithoutHandle(
        ValueTowardsBody(this, target, curve, completion, duration, value, 0.01f, &SliderValueOf, &SetSliderValue));
}

void TweenRunner::FadeCanvasGroup(DerozEngine::CanvasGroup* const target, const bool scaledTime,
                                  System::Action<>* const completion, const float duration, const float alpha)
{
    if (!TryBeginTween(target))
        return;
    Track(this, target, completion);
    StartCoroutineWithoutHandle(FadeCanvasGroupBody(this, target, scaledTime, completion, duration, alpha));
}

void TweenRunner::BlinkCanvasGroup(DerozEngine::CanvasGroup* const target, const int32_t count,
                                   System::Action<>* const completion, const float hiddenTime, const float shownTime)
{
    // One claim covers the whole series of blinks. It is released when the count reaches 0 or the
    // target is gone.
    if (!TryBeginTween(target))
        return;
    // A negative count would never reach 0: it blinks no time at all.
    BlinkStep(target, count < 0 ? 0 : count, completion, hiddenTime, shownTime);
}

namespace
{
ManagedIterator BlinkBody(TweenRunner* const runner, DerozEngine::CanvasGroup* const target, const int32_t count,
                          System::Action<>* const completion, const float hiddenTime, const float shownTime)
{
    // One blink: visible for shownTime, hidden for hiddenTime, then visible again. The target is
    // tested after both waits, and if it is gone, the claim is released and the completion
    // dropped.
    co_yield DerozEngine::WaitForSeconds::New(shownTime);
    if (!DerozEngine::Object::op_Implicit(target))
    {
        runner->EndTween(target, nullptr);
        co_return;
    }
    target->set_alpha(0.0f);
    co_yield DerozEngine::WaitForSeconds::New(hiddenTime);
    if (!DerozEngine::Object::op_Implicit(target))
    {
        runner->EndTween(target, nullptr);
        co_return;
    }
    // Leaves the group fully opaque, whatever its alpha was before the blinking.
    target->set_alpha(1.0f);
    // The next blink is a new coroutine, started with the count one lower. A count of 2 therefore
    // takes twice the sum of both times before the completion is called.
    runner->BlinkStep(target, count - 1, completion, hiddenTime, shownTime);
}
} // namespace

void TweenRunner::BlinkStep(DerozEngine::CanvasGroup* const target, const int32_t count,
                            System::Action<>* const completion, const float hiddenTime, const float shownTime)
{
    if (count > 0)
    {
        StartCoroutineWithoutHandle(BlinkBody(this, target, count, completion, hiddenTime, shownTime));
        return;
    }
    // The completion is called right here, not in the next Update; with a count of 0 that happens
    // before BlinkCanvasGroup returns.
    EndTween(target, completion);
}

void TweenRunner::PulseCanvasGroup(DerozEngine::CanvasGroup* const target, const bool startAtMinimum,
                                   const float period, const float minimum, const float maximum, const float duration)
{
    if (!TryBeginTween(target))
        return;
    Track(this, target, nullptr);
    // The bounds are clamped before the body compares them, so 1.2 and 1.5 both become 1 and count
    // as an empty range. A negative duration becomes 0, which stands for a pulse without a time
    // limit.
    StartCoroutineWithoutHandle(
        PulseCanvasGroupBody(this, target, startAtMinimum, period, DerozEngine::Mathf::Clamp01(minimum),
                             DerozEngine::Mathf::Clamp01(maximum), duration < 0.0f ? 0.0f : duration));
}

void TweenRunner::TweenLineColors(DerozEngine::LineRenderer* const target,
                                  System::ArrayOf<DerozEngine::Color>* const from,
                                  System::ArrayOf<DerozEngine::Color>* const to, AnimationCurve* const curve,
                                  const bool scaledTime, System::Action<>* const completion, const float duration)
{
    if (!TryBeginTween(target))
        return;
    Track(this, target, completion);
    StartCoroutineWithoutHandle(TweenLineColorsBody(this, target, from, to, curve, scaledTime, completion, duration));
}

void TweenRunner::TweenMaterial(DerozEngine::Material* const target, const int32_t mode, System::String* const property,
                                AnimationCurve* const curve, System::Action<>* const completion, const bool claimTarget,
                                const float duration, const DerozEngine::Color colour, const float value)
{
    // Unclaimed, several tweens of one material may run at once.
    if (claimTarget && !TryBeginTween(target))
        return;
    // Tracked even when nothing was claimed. One material can thus have several running entries,
    // which is why the running table keeps a count and a first index for a target.
    Track(this, target, completion);
    StartCoroutineWithoutHandle(
        TweenMaterialBody(this, target, mode, property, curve, completion, duration, colour, value));
}

void TweenRunner::FadeSprite(DerozEngine::SpriteRenderer* const target, const bool scaledTime,
                             System::Action<>* const completion, const float duration, const float alpha)
{
    if (!TryBeginTween(target))
        return;
    Track(this, target, completion);
    StartCoroutineWithoutHandle(FadeSpriteBody(this, target, scaledTime, completion, duration, alpha));
}

void TweenRunner::FadeOutSprite(DerozEngine::SpriteRenderer* const target, System::Action<>* const completion,
                                const float duration)
{
    // Uses scaled time, so this fade stops along with the game's time scale.
    FadeSprite(target, true, completion, duration, 0.0f);
}

void TweenRunner::FadeInSprite(DerozEngine::SpriteRenderer* const target, const float duration)
{
    // Runs on scaled time to full opacity; with no completion given, a null entry is queued at its
    // end, which Update skips.
    FadeSprite(target, true, nullptr, duration, 1.0f);
}

void TweenRunner::TweenSpriteColor(DerozEngine::SpriteRenderer* const target, const bool scaledTime,
                                   System::Action<>* const completion, const float duration,
                                   const DerozEngine::Color colour)
{
    if (!TryBeginTween(target))
        return;
    Track(this, target, completion);
    StartCoroutineWithoutHandle(TweenSpriteColorBody(this, target, scaledTime, completion, duration, colour));
}

void TweenRunner::FadeAudioVolume(DerozEngine::AudioSource* const target, AnimationCurve* const curve,
                                  System::Action<>* const completion, const float duration, const float volume)
{
    if (!TryBeginTween(target))
        return;
    Track(this, target, completion);
    StartCoroutineWithoutHandle(FadeAudioVolumeBody(this, target, curve, completion, duration, volume));
}

void TweenRunner::CountText(DerozEngine::UI::Text* const target, const int32_t start, const int32_t delta,
                            AnimationCurve* const scaleCurve, System::Action<>* const completion, const float duration)
{
    // A change of 0 returns before the claim: the text isn't rewritten and the completion is not
    // called. Callers that wait for it have to handle this case themselves.
    if (delta == 0 || !TryBeginTween(target))
        return;
    Track(this, target, completion);
    StartCoroutineWithoutHandle(CountTextBody(this, target, start, delta, scaleCurve, completion, duration));
}

void TweenRunner::TypeText(DerozEngine::UI::Text* const target, System::String* const text, const bool erase,
                           AnimationCurve* const curve, System::Action<>* const completion, const float duration)
{
    if (!TryBeginTween(target))
        return;
    Track(this, target, completion);
    StartCoroutineWithoutHandle(TypeTextBody(this, target, text, erase, curve, completion, duration));
}

// Tells the managed runtime which fields and methods the class has, and under which names. Helpers
// such as IsTweeningAt, ListedIndexOf and AddBusySlot are not listed, so they are for native
// callers.
void TweenRunner::RegisterMembers()
{

    ManagedClassBuilder members(TweenRunner::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    DEROZ_FIELDS_FLAGGED(members, TweenRunner, kGameRunTime, PendingCallbacks, BusyTargets);
    members.Field(DEROZ_FIELD(TweenRunner, LogSkippedCalls));
    members.Field(DEROZ_FIELD(TweenRunner, DefaultOvershoot), kGameRunTime);
    DEROZ_FIELDS_FLAGGED(members, TweenRunner, kGameRunTime | kFieldAttributePrivate, runningTargets, runningActions);
    members.StaticField("Instance", &TweenRunner::Instance, TypeOf<TweenRunner*>());
    // ".ctor" is the name .NET gives an instance constructor, so Construct is registered under
    // that and not under its own name.
    members.Method<&TweenRunner::Construct>(".ctor");
    DEROZ_METHODS(members, TweenRunner, Awake, Update, OnDisable, TryBeginTween, IsTweening, EndTween, DelayedCall,
                  DelayedCallRoutine);
    // The curve makers need no runner and are registered as static.
    DEROZ_METHODS_FLAGGED(members, TweenRunner, kGamePublicStatic, LinearCurve, EaseOutCurve, DecelerateCurve,
                          EaseInCurve, AccelerateCurve, OvershootCurve, EarlyOvershootCurve, LateRiseCurve, WobbleCurve,
                          PunchCurve, FallCurve);
    DEROZ_METHODS(members, TweenRunner, FadeCanvasGroup, BlinkCanvasGroup, BlinkStep, FadeSprite, FadeOutSprite,
                  FadeInSprite, TweenSpriteColor, FadeAudioVolume, MoveTo, MoveToAdditive, ScaleBy, RotateBy,
                  TweenFillAmount, PulseCanvasGroup, TweenLineColors, TweenMaterial, RotateByEuler, MoveAnchoredBy,
                  TweenSize, TweenLayoutHeight, TweenSliderValue);
}

// Adds two more methods to the same class; the parent is set in RegisterMembers and isn't repeated
// here.
void TweenRunner::RegisterFrameworkMembers()
{
    ManagedClassBuilder members(TweenRunner::s_Class);
    DEROZ_METHODS(members, TweenRunner, CountText, TypeText);
}
} // namespace game::framework
