/*
 * Turns the platform's touch callbacks into a per-frame touch table. Events update a working set
 * of slots at any time between frames; PublishTouchesForFrame then settles each slot's phase,
 * copies the set into a published table, advances the frame number and frees the slots whose touch
 * is over. Readers see the published copy, so their view holds still while events keep arriving.
 * Both tables live in gTouches, which has no lock; only the frame number is atomic.
 */
#include "Runtime/Platform/TouchInput.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Platform/SensorReports.h"
#include "Runtime/Player/Screen/ScreenManagerIPhone.h"

namespace
{
struct TouchSlot
{
    Touch touch;
    // Retained while the slot follows it; null while the slot is free.
    UITouch* platformTouch;
    // Frame of the last update. A value below the current frame means that no event has updated
    // the slot since the last publication.
    uint32_t frame;
    // Platform clock, seconds.
    float lastTimestamp;
    // An end or cancel that arrived in the frame the touch began, else 0.
    int32_t deferredPhase;
};

struct TouchTables
{
    TouchSlot slots[kMaxTouchSlots];
    // One past the highest slot in use, so free slots can lie below it: with slots 0 and 2 taken
    // it is 3. Loops bounded by it still have to test platformTouch.
    int slotCount;
    TouchSlot published[kMaxTouchSlots];
    int publishedCount;
    dynamic_array<UIView*> ignoredViews{MemoryLabel::Input};
    dynamic_array<UIView*> engineCoordinateViews{MemoryLabel::Input};
    UIView* engineView;
    bool forceTouchKnown;
    bool forceTouchAvailable;
    TouchFrameHook publicationHook;
};

TouchTables gTouches{};
// Read by the accelerometer's queue thread too.
std::atomic<uint32_t> gTouchFrame{0};

bool IsEndedOrCancelled(const int32_t phase)
{
    return phase == kTouchEnded || phase == kTouchCanceled;
}

bool ContainsView(const dynamic_array<UIView*>& views, const UIView* const view)
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

void RemoveView(dynamic_array<UIView*>& views, UIView* const view)
{
    const auto found = std::find(views.begin(), views.end(), view);
    if (found != views.end())
        views.erase(found);
}

bool IsSystemAtLeast(const char* version)
{
    return CompareVersionStrings(UIDevice::systemVersion(), version) >= 0;
}

void ReleaseSlotTouch(TouchSlot& slot)
{
    if (slot.platformTouch != nullptr)
        slot.platformTouch->Release();
    slot.platformTouch = nullptr;
}

// Starts the slot's record for a new frame: the deltas go back to zero so that the frame's events
// can be summed into them. lastTimestamp is left alone because the next time delta is measured
// from it, and fingerId because it belongs to the slot.
void ResetSlotForPhase(TouchSlot& slot, const int32_t phase)
{
    slot.touch.positionDelta = Vector2f(0.0f, 0.0f);
    slot.touch.timeDelta = 0.0f;
    slot.touch.tapCount = 0;
    slot.touch.phase = phase;
    slot.deferredPhase = 0;
    slot.touch.pressure = 1.0f;
    slot.touch.maximumPossiblePressure = 1.0f;
    slot.touch.altitudeAngle = 0.0f;
    slot.touch.azimuthAngle = 0.0f;
}

// The slot following the touch that this event may still update, or a newly
// taken free one; null when every slot is taken.
TouchSlot* FindSlotForTouch(const UITouch* const touch, const uint32_t frame)
{
    // A slot whose end is already recorded in this frame is passed over even for the same UITouch.
    // A new touch arriving in the same object then takes a second slot, and the recorded end is
    // still published.
    for (int i = 0; i < gTouches.slotCount; ++i)
    {
        TouchSlot& slot = gTouches.slots[i];
        if (slot.platformTouch == touch && !IsEndedOrCancelled(slot.deferredPhase) &&
            (slot.frame < frame || !IsEndedOrCancelled(slot.touch.phase)))
            return &slot;
    }
    for (int i = 0; i < kMaxTouchSlots; ++i)
    {
        TouchSlot& slot = gTouches.slots[i];
        if (slot.platformTouch != nullptr)
            continue;
        // The reference keeps the object's address from being reused while the slot is matched by
        // pointer; ReleaseSlotTouch gives it back.
        slot.platformTouch = const_cast<UITouch*>(touch)->Retain();
        gTouches.slotCount = std::max(gTouches.slotCount, i + 1);
        return &slot;
    }
    return nullptr;
}

// Merges an event's phase into the slot. The first event of a frame sets the phase outright; after
// that, moved replaces stationary but not the reverse, and an end replaces all but began. Moved
// followed by stationary in one frame is therefore published as moved.
void UpdateSlotPhase(TouchSlot& slot, const UITouch& touch, const uint32_t frame)
{
    const int32_t phase = touch.phase;
    if (phase == kTouchBegan)
    {
        // Makes the first time delta zero, since UpdateSlotFromTouch subtracts this value from the
        // same timestamp.
        slot.lastTimestamp = static_cast<float>(touch.timestamp);
        ResetSlotForPhase(slot, phase);
    }
    else if (slot.frame < frame)
    {
        ResetSlotForPhase(slot, phase);
    }
    else if (phase == kTouchMoved || phase == kTouchStationary)
    {
        if (slot.touch.phase == kTouchStationary && phase == kTouchMoved)
            slot.touch.phase = kTouchMoved;
    }
    else if (slot.touch.phase != kTouchBegan)
    {
        slot.touch.phase = phase;
    }
    else
    {
        // Reported as began this frame and as ended at the next.
        slot.deferredPhase = phase;
    }
}

// Whether force touch is on: decided at the first touch that is no stylus.
bool IsForceTouchAvailable()
{
    if (!gTouches.forceTouchKnown)
    {
        gTouches.forceTouchKnown = true;
        gTouches.forceTouchAvailable = IsSystemAtLeast("9.0") && GetDeviceProfile().forceTouchCapable;
    }
    return gTouches.forceTouchAvailable;
}

// Has to run after UpdateSlotPhase, which clears the sums this adds to and compares the frame
// stamp this overwrites. Two moves of 3 and 4 pixels in one frame give a positionDelta of 7.
void UpdateSlotFromTouch(TouchSlot& slot, const UITouch& touch, const uint32_t frame)
{
    const UIView* const view =
        ContainsView(gTouches.engineCoordinateViews, touch.view) && gTouches.engineView != nullptr ? gTouches.engineView
                                                                                                   : touch.view;
    if (IsSystemAtLeast("9.0"))
        slot.touch.type = touch.type;

    const CGPoint location = touch.locationInView(view);
    const CGPoint previous = touch.previousLocationInView(view);
    const Vector2f position = ConvertViewPointToScreen(location.x, location.y, view);
    slot.touch.position = position;
    slot.touch.rawPosition = Vector2f(static_cast<float>(location.x), static_cast<float>(location.y));
    // Both points go through the same conversion, so the delta follows the screen's upward y: a
    // finger moving down the view gives a negative y.
    slot.touch.positionDelta =
        slot.touch.positionDelta + (position - ConvertViewPointToScreen(previous.x, previous.y, view));

    if (IsSystemAtLeast("8.0"))
    {
        slot.touch.radius = static_cast<float>(touch.majorRadius);
        slot.touch.radiusVariance = static_cast<float>(touch.majorRadiusTolerance);
    }
    slot.touch.tapCount = touch.tapCount;

    const float timestamp = static_cast<float>(touch.timestamp);
    slot.touch.timeDelta += std::max(0.0f, timestamp - slot.lastTimestamp);
    slot.lastTimestamp = timestamp;
    slot.frame = frame;

    // The stylus test comes first, so a stylus does not trigger the force touch decision. When
    // neither holds, the pressures stay at the 1.0 of the reset.
    if (touch.type == UITouchTypeStylus || IsForceTouchAvailable())
    {
        slot.touch.pressure = static_cast<float>(touch.force);
        slot.touch.maximumPossiblePressure = static_cast<float>(touch.maximumPossibleForce);
    }
    if (slot.touch.timeDelta < 0.0f)
        slot.touch.timeDelta = 0.0f;
    if (slot.lastTimestamp < 0.0f)
        slot.lastTimestamp = 0.0f;
}

bool ContainsTouch(const UITouch* const* touches, const int count, const UITouch* const touch)
{
    for (int i = 0; i < count; ++i)
    {
        if (touches[i] == touch)
            return true;
    }
    return false;
}

// Freeing a slot does not lower slotCount, so it is recounted here: freeing slot 2 while slot 0 is
// held takes it from 3 to 1.
void DropCurrentSlotCount()
{
    int count = 0;
    for (int i = 0; i < kMaxTouchSlots; ++i)
    {
        if (gTouches.slots[i].platformTouch != nullptr)
            count = i + 1;
    }
    gTouches.slotCount = count;
}

void ReleasePublishedTouches()
{
    for (int i = 0; i < gTouches.publishedCount; ++i)
        ReleaseSlotTouch(gTouches.published[i]);
    gTouches.publishedCount = 0;
}

void ProcessTouchSet(const UITouchSet& touches, const UIEvent& event)
{
    const int allCount = event.allTouches != nullptr ? static_cast<int>(event.allTouches->size()) : 0;
    ProcessTouches(touches.data(), static_cast<int>(touches.size()), allCount > 0 ? event.allTouches->data() : nullptr,
                   allCount);
}
} // namespace

void TouchesBegan(const UITouchSet& touches, const UIEvent& event)
{
    ProcessTouchSet(touches, event);
}

void TouchesMoved(const UITouchSet& touches, const UIEvent& event)
{
    ProcessTouchSet(touches, event);
}

void TouchesEnded(const UITouchSet& touches, const UIEvent& event)
{
    ProcessTouchSet(touches, event);
}

void TouchesCancelled(const UITouchSet& touches, const UIEvent& event)
{
    ProcessTouchSet(touches, event);
}

void ProcessTouches(const UITouch* const* touches, const int count, const UITouch* const* allTouches,
                    const int allCount)
{
    const uint32_t frame = gTouchFrame.load(std::memory_order_relaxed);
    for (int i = 0; i < count; ++i)
    {
        const UITouch& touch = *touches[i];
        if (ContainsView(gTouches.ignoredViews, touch.view))
            continue;
        TouchSlot* const slot = FindSlotForTouch(&touch, frame);
        if (slot == nullptr)
        {
            LogMessageString("Out of free touches!", kLogModeError, 157);
            continue;
        }
        UpdateSlotPhase(*slot, touch, frame);
        UpdateSlotFromTouch(*slot, touch, frame);
    }

    // A touch the platform stopped reporting without an end is cancelled.
    for (int i = 0; i < gTouches.slotCount; ++i)
    {
        TouchSlot& slot = gTouches.slots[i];
        if (slot.platformTouch == nullptr || IsEndedOrCancelled(slot.touch.phase) || slot.deferredPhase != 0 ||
            ContainsTouch(allTouches, allCount, slot.platformTouch))
            continue;
        // Set directly, even over began; the next publication shows the cancel and then frees the
        // slot.
        slot.touch.phase = kTouchCanceled;
        LogMessageString("Stale touch detected!", kLogModeError, 397);
    }
}

void PublishTouchesForFrame()
{
    const uint32_t frame = gTouchFrame.load(std::memory_order_relaxed);
    // Handles the slots that no event has updated since the last publication. A held-back end now
    // becomes the phase, one frame after began was shown; otherwise the finger is resting.
    for (int i = 0; i < gTouches.slotCount; ++i)
    {
        TouchSlot& slot = gTouches.slots[i];
        if (slot.platformTouch == nullptr || slot.frame >= frame || IsEndedOrCancelled(slot.touch.phase))
            continue;
        if (IsEndedOrCancelled(slot.deferredPhase))
        {
            slot.touch.phase = slot.deferredPhase;
            slot.deferredPhase = 0;
        }
        else
        {
            slot.touch.phase = kTouchStationary;
        }
        slot.touch.positionDelta = Vector2f(0.0f, 0.0f);
        slot.frame = frame;
    }

    // The old copies have to go first, because the assignment below overwrites platformTouch
    // without releasing it. Each working slot yields at most one entry, so the published table
    // cannot overflow.
    ReleasePublishedTouches();
    for (int i = 0; i < gTouches.slotCount; ++i)
    {
        const TouchSlot& slot = gTouches.slots[i];
        if (slot.platformTouch == nullptr)
            continue;
        TouchSlot& published = gTouches.published[gTouches.publishedCount++];
        published = slot;
        published.platformTouch->Retain();
    }

    // Ended slots are freed only after they were copied, so their end is seen for one frame. The
    // raised number makes the next event on a remaining slot count as the first of its frame.
    gTouchFrame.store(frame + 1, std::memory_order_relaxed);
    for (int i = 0; i < gTouches.slotCount; ++i)
    {
        TouchSlot& slot = gTouches.slots[i];
        if (slot.platformTouch != nullptr && slot.frame < frame + 1 && IsEndedOrCancelled(slot.touch.phase))
            ReleaseSlotTouch(slot);
    }
    DropCurrentSlotCount();

    // Runs last, so the hook already reads the new published table and frame number.
    if (gTouches.publicationHook != nullptr)
        gTouches.publicationHook();
}

void SetTouchPublicationHook(const TouchFrameHook hook)
{
    gTouches.publicationHook = hook;
}

unsigned GetPublishedTouchCount()
{
    return static_cast<unsigned>(gTouches.publishedCount);
}

bool CopyPublishedTouch(const unsigned index, Touch* const out)
{
    if (index >= static_cast<unsigned>(gTouches.publishedCount))
        return false;
    std::memcpy(out, &gTouches.published[index].touch, sizeof(Touch));
    return true;
}

unsigned CountActiveDirectTouches()
{
    unsigned count = 0;
    for (int i = 0; i < gTouches.publishedCount; ++i)
    {
        const TouchSlot& slot = gTouches.published[i];
        if (slot.platformTouch != nullptr && !IsEndedOrCancelled(slot.touch.phase) &&
            slot.touch.type != UITouchTypeIndirect)
            ++count;
    }
    return count;
}

int GetLargestPublishedTapCount()
{
    int largest = 0;
    for (int i = 0; i < gTouches.publishedCount; ++i)
        largest = std::max(largest, gTouches.published[i].touch.tapCount);
    return largest;
}

void RegisterNativeOverlayView(UIView* const view, const int kind)
{
    // Removing the view from both lists first lets it change its kind and keeps it from being
    // listed twice.
    RemoveView(gTouches.ignoredViews, view);
    RemoveView(gTouches.engineCoordinateViews, view);
    if (kind == 1)
        gTouches.engineCoordinateViews.push_back(view);
    else if (kind == 0)
        gTouches.ignoredViews.push_back(view);
}

void UnregisterNativeOverlayView(UIView* const view)
{
    RemoveView(gTouches.ignoredViews, view);
    RemoveView(gTouches.engineCoordinateViews, view);
}

void SetTouchEngineView(UIView* const view)
{
    gTouches.engineView = view;
}

// Also gives the slots their finger ids, equal to the slot index; nothing else here writes them,
// so this has to run before the first event. Touches still held are dropped without being
// published as cancelled.
void ClearTouchSlots()
{
    gTouches.slotCount = 0;
    ReleasePublishedTouches();
    for (int i = 0; i < kMaxTouchSlots; ++i)
    {
        TouchSlot& slot = gTouches.slots[i];
        slot.touch.fingerId = i;
        ReleaseSlotTouch(slot);
        slot.frame = 0;
        slot.touch.phase = kTouchCanceled;
        slot.deferredPhase = 0;
    }
}

void ResetTouchInput()
{
    // Starts above the 0 that ClearTouchSlots stamps, so a cleared slot counts as not yet updated.
    gTouchFrame.store(1, std::memory_order_relaxed);
    ClearTouchSlots();
    ClearAccelerometerQueue();
}

void ShutdownTouchInput()
{
    ClearTouchSlots();
    ClearAccelerometerQueue();
    if (UIDevice::isGeneratingDeviceOrientationNotifications())
        UIDevice::endGeneratingDeviceOrientationNotifications();
}

void ReleaseTouchInput()
{
    ClearTouchSlots();
    // The lists' memory goes too: nothing of them outlives the engine.
    gTouches.ignoredViews.clear_dealloc();
    gTouches.engineCoordinateViews.clear_dealloc();
    gTouches.engineView = nullptr;
    gTouches.forceTouchKnown = false;
    gTouches.publicationHook = nullptr;
}

uint32_t GetTouchFrameNumber()
{
    return gTouchFrame.load(std::memory_order_relaxed);
}

// Scales by the fraction of the view and flips y. With a 1000 by 2000 screen and a 500 by 1000
// view, the point (100, 250) becomes x = 1000 * 0.2 = 200 and y = 2000 * (1 - 0.25) = 1500.
Vector2f ConvertViewPointToScreen(const double x, const double y, const UIView* const view)
{
    const ScreenStateIPhone& screen = GetScreenStateIPhone();
    const CGSize& size = view->bounds().size;
    return Vector2f(static_cast<float>(screen.screenWidth * (x / size.width)),
                    static_cast<float>(screen.screenHeight * (1.0 - y / size.height)));
}
