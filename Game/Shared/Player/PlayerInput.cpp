/*
 * Turns touches or keys and mouse into the world point the player should move to, and separately
 * into the point the player aims at. GetTargetPosition keeps state between calls in target,
 * trackedFingerId and lastTouchWorld: it picks one finger, follows it until it lifts, and leaves
 * target in place between touches. Start must run before the first query, because it sets the
 * marker that means "no previous touch point" and replaces the constructor's touch offset with the
 * stored preference. GetAimPoint works from the fire flags and inputEnabled instead and leaves the
 * target alone.
 */
#include "Game/Shared/Player/PlayerInput.h"

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game
{
using DerozEngine::Input;
using DerozEngine::Mathf;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using DerozEngine::EventSystems::EventSystem;

namespace
{
constexpr int32_t kKeyE = 101;
constexpr int32_t kKeyQ = 113;
constexpr int32_t kPhaseBegan = 0;
constexpr int32_t kPhaseEnded = 3;
constexpr int32_t kPhaseCancelled = 4;
constexpr float kKeyStep = 2.3f;
constexpr float kCaptureDistance = 8.0f;

// Raises the managed null reference exception at the point of use, so callers can chain a member
// access onto the result.
template <class T>
T* Required(T* const instance)
{
    if (instance == nullptr)
        ThrowNullReferenceException();
    return instance;
}

Vector2 ViewExtents()
{
    return Required(GameSceneController::Instance)->get_ViewExtents();
}

// Here z is the depth passed to the camera, not a world coordinate; the world z that comes back is
// dropped. A missing main camera raises.
Vector2 ScreenToWorld(const Vector2 screen, const float z)
{
    DerozEngine::Camera* const camera = DerozEngine::Camera::get_main();
    if (!DerozEngine::Object::op_Implicit(camera))
        ThrowNullReferenceException();
    const Vector3 world = camera->ScreenToWorldPoint(Vector3(screen.x, screen.y, z));
    return Vector2(world.x, world.y);
}

// A lifted finger can still be listed in the frame it ends, so cancelled and ended touches are
// both filtered out before tracking.
bool Ends(const DerozEngine::Touch& touch)
{
    const int32_t phase = static_cast<int32_t>(touch.phase());
    return phase == kPhaseEnded || phase == kPhaseCancelled;
}

// The event system answers from its last update: a touch that began this
// frame and is read before that update (the scenery's fixed step reads the
// target first) is raycast against the UI here, so a finger landing on the UI
// is never tracked, whichever reader asks first.
bool OverUI(PlayerInput& input, const DerozEngine::Touch& touch)
{
    if (Required(EventSystem::get_current())->IsPointerOverGameObject(touch.fingerId()))
        return true;
    // The phase is tested first because RaycastUI allocates a pointer and a list on each call.
    return static_cast<int32_t>(touch.phase()) == kPhaseBegan && input.RaycastUI(touch.position())->get_Count() > 0;
}

System::String* Key(const char* text)
{
    return System::String::NewUtf8(text);
}
} // namespace

void PlayerInput::Construct()
{
    inputEnabled = true;
    autoFire = true;
    touchOffset = Vector2(1.75f, 0.0f);
    // Finger ids start at 0, so -1 is the value that can stand for no finger.
    trackedFingerId = -1;
}

void PlayerInput::Start()
{
    ApplyFireSettings();
    ResetTouchTracking();
}

// manualFire is the setting and autoFire is derived from it, so a change to manualFire has no
// effect until this runs again.
void PlayerInput::ApplyFireSettings()
{
    autoFire = !manualFire;
    if (forceTouchMode)
        mode = kTouchMode;
}

// Drag control compares lastTouchWorld with noTouchMarker for equality, so both must hold the same
// value here. The value lies far outside the play area so that a real touch point does not match
// it.
void PlayerInput::ResetTouchTracking()
{
    noTouchMarker = Vector2(999.0f, 999.0f);
    lastTouchWorld = Vector2(999.0f, 999.0f);
    ApplyTouchOffsetSetting();
}

// The target moves to the body both when locking and when unlocking. Locked, GetTargetPosition
// keeps returning that point; once freed in touch mode, the player stays there until a touch sets
// a new target.
void PlayerInput::SetTargetLocked(const bool locked)
{
    targetLocked = locked;
    const Vector3 position = get_transform()->get_position();
    target = Vector2(position.x, position.y);
}

bool PlayerInput::GetKeyE()
{
    return mode == kKeysAndMouseMode && Input::GetKeyInt(kKeyE);
}

bool PlayerInput::GetKeyQ()
{
    return mode == kKeysAndMouseMode && Input::GetKeyInt(kKeyQ);
}

void PlayerInput::ApplyTouchOffsetSetting()
{
    // Writes the default on first use, so the key exists afterwards for other readers of the
    // preference.
    if (!DerozEngine::PlayerPrefs::HasKey(Key(literals::PrefTouchOffset)))
        DerozEngine::PlayerPrefs::SetInt(Key(literals::PrefTouchOffset), 0);
    const bool small = DerozEngine::PlayerPrefs::GetInt(Key(literals::PrefTouchOffset), 0) != 0;
    touchOffset = small ? Vector2(0.5f, 0.0f) : Vector2(1.5f, 0.0f);
}

PlayerInput::RaycastResults* PlayerInput::RaycastUI(const Vector2 screenPosition)
{
    EventSystem* const eventSystem = Required(EventSystem::get_current());
    DerozEngine::EventSystems::PointerEventData* const pointer =
        ManagedNew<DerozEngine::EventSystems::PointerEventData>();
    pointer->Construct(eventSystem);
    pointer->set_position(screenPosition);
    RaycastResults* const results = ManagedNew<RaycastResults>();
    results->Construct();
    eventSystem->RaycastAll(pointer, results);
    return results;
}

// The checks run in priority order: lock, overlay, then the input mode. Except for the final
// fallback, results are stored in target, so in touch mode a frame without touches returns the
// last one and the player keeps heading there.
Vector2 PlayerInput::GetTargetPosition()
{
    if (targetLocked)
        return target;
    if (Required(framework::GameUI::Instance)->IsOverlayPanelActive())
    {
        // With a horizontal extent of 10 the parking point is (-7.5, 0). It is stored, so it
        // remains the target in touch mode after the overlay closes.
        target = Vector2(-0.75f * ViewExtents().x, 0.0f);
        return target;
    }

    if (mode == kTouchMode)
    {
        const bool drag = DerozEngine::PlayerPrefs::GetInt(Key(literals::PrefTwoWayOption), 0) != 0;
        for (int32_t index = 0; index < Input::get_touchCount(); ++index)
        {
            const DerozEngine::Touch touch = Input::GetTouch(index);
            if (Ends(touch))
                continue;
            if (drag)
            {
                const Vector2 current = ScreenToWorld(touch.position(), 0.0f);
                // The first sample has no predecessor and yields no movement; without this test
                // the delta would be measured from the marker at (999, 999).
                const Vector2 delta = Vector2::op_Equality(lastTouchWorld, noTouchMarker) ? Vector2(0.0f, 0.0f)
                                                                                          : current - lastTouchWorld;
                lastTouchWorld = current;
                if (trackedFingerId == -1)
                {
                    if (OverUI(*this, touch))
                    {
                        lastTouchWorld = noTouchMarker;
                        continue;
                    }
                    // The finger is adopted without applying delta, since lastTouchWorld may still
                    // hold the point where an earlier drag ended. Movement starts with the next
                    // call.
                    trackedFingerId = touch.fingerId();
                    return target;
                }
                if (touch.fingerId() != trackedFingerId)
                {
                    lastTouchWorld = noTouchMarker;
                    continue;
                }
                target = target + delta;
                // Clamping the stored sum, not just the result, keeps a drag past the edge from
                // building up, so reversing direction responds at once. With extents (10, 5) the
                // limits are 10 and 4.5 either way.
                target.x = Mathf::Clamp(target.x, -ViewExtents().x, ViewExtents().x);
                target.y = Mathf::Clamp(target.y, -0.9f * ViewExtents().y, 0.9f * ViewExtents().y);
                return target;
            }

            const Vector2 world = ScreenToWorld(touch.position(), 0.0f);
            // A finger already tracked skips the UI and distance tests, so it may slide over a
            // button or far from the player without losing control.
            if (trackedFingerId != -1)
            {
                if (touch.fingerId() != trackedFingerId)
                    continue;
            }
            else
            {
                if (OverUI(*this, touch))
                    continue;
                const Vector3 position = get_transform()->get_position();
                // A new finger takes control only when it lands less than 8 units from the player;
                // others are passed over and the next touch is tried.
                if (Vector2::Distance(Vector2(position.x, position.y), world) >= kCaptureDistance)
                    continue;
                trackedFingerId = touch.fingerId();
            }
            // The offset keeps the player to the right of the finger: a touch at (1, 2) with
            // offset (1.5, 0) gives (2.5, 2). No clamping happens here; PlayerMovement::Step
            // limits the point.
            target = world + touchOffset;
            return target;
        }
        // Reached when no touch returned a target, which includes the tracked finger having
        // lifted. Releasing it lets a later call adopt another finger.
        trackedFingerId = -1;
    }
    else if (mode == kKeysAndMouseMode)
    {
        const Vector3 position = get_transform()->get_position();
        if (Input::GetMouseButton(1))
        {
            const Vector3 mouse = Input::get_mousePosition();
            target = ScreenToWorld(Vector2(mouse.x, mouse.y), position.z);
            return target;
        }
        // Key steps are measured from the current position rather than the old target, so with no
        // key held the target is the player's own place. When opposite keys are held the later
        // test wins: from y = 1 both vertical keys give -1.3.
        target = Vector2(position.x, position.y);
        if (Input::GetKeyInt(119) || Input::GetKeyInt(273))
            target.y = position.y + kKeyStep;
        if (Input::GetKeyInt(115) || Input::GetKeyInt(274))
            target.y = position.y - kKeyStep;
        if (Input::GetKeyInt(100) || Input::GetKeyInt(275))
            target.x = position.x + kKeyStep;
        if (Input::GetKeyInt(97) || Input::GetKeyInt(276))
            target.x = position.x - kKeyStep;
    }

    // A target of exactly (0, 0) counts as not set yet, which keeps the player in place before the
    // first touch.
    if (Vector2::op_Equality(target, Vector2(0.0f, 0.0f)))
    {
        const Vector3 position = get_transform()->get_position();
        return Vector2(position.x, position.y);
    }
    return target;
}

using DerozEngine::Vector2;
using DerozEngine::Vector3;

namespace
{
// How far ahead of the player the aim point lies.
constexpr float kAimAhead = 6.0f;
} // namespace

// GetTargetPosition does not look at inputEnabled, so disabling input suppresses aiming but does
// not by itself stop the target from following touches or keys.
void PlayerInput::SetInputEnabled(const bool enabled)
{
    inputEnabled = enabled;
    if (enabled)
        return;
    const Vector3 position = get_transform()->get_position();
    target = Vector2(position.x, position.y);
}

// (0, 0) is the answer for "do not aim", which PlayerCharacter's update checks for. Otherwise a
// player at (-5, 1) aims at (1, 1), straight ahead.
Vector2 PlayerInput::GetAimPoint()
{
    framework::GameUI* const ui = framework::GameUI::Instance;
    if (ui == nullptr)
        ThrowNullReferenceException();
    if (ui->IsOverlayPanelActive() || !inputEnabled)
        return Vector2(0.0f, 0.0f);
    if (autoFire || (mode == kKeysAndMouseMode && DerozEngine::Input::GetMouseButton(0)))
    {
        if (ManagerBehaviour::Instance == nullptr)
            ThrowNullReferenceException();
        const Vector3 position = ManagerBehaviour::Instance->get_transform()->get_position();
        return Vector2(position.x + kAimAhead, position.y);
    }
    return Vector2(0.0f, 0.0f);
}

void PlayerInput::RegisterMembers()
{
    ManagedClassBuilder members(PlayerInput::s_Class);
    members.Parent(ManagerBehaviour::s_Class);
    DEROZ_FIELDS(members, PlayerInput, inputEnabled, forceTouchMode, autoFire, manualFire, targetLocked, mode,
                 noTouchMarker, target, touchOffset, lastTouchWorld, trackedFingerId);
    members.Method<&PlayerInput::Construct>(".ctor");
    DEROZ_METHODS(members, PlayerInput, Start, ApplyFireSettings, ResetTouchTracking, GetTargetPosition,
                  get_InputEnabled, get_TargetLocked, SetTargetLocked, GetKeyE, GetKeyQ, ApplyTouchOffsetSetting,
                  RaycastUI);
}

// Adds to the class that RegisterMembers describes; the parent and the fields are set there and
// not repeated.
void PlayerInput::RegisterRunFlowMembers()
{
    ManagedClassBuilder members(PlayerInput::s_Class);
    DEROZ_METHODS(members, PlayerInput, SetInputEnabled, GetAimPoint);
}
} // namespace game
