/*
 * Carries the device's sensors, game controllers, hardware keys and touches into the engine's
 * input state and event queue. Motion, controllers and touches are read by separate update
 * functions that share gSensors, while location and heading arrive through the delegate, and
 * accelerometer samples through a handler on another thread. Values tied to the screen's x and y
 * are turned to the content orientation, unless compensation is switched off. StartMotionSensors
 * creates the motion manager that UpdateMotionSensors reads, and ResetSensorsAndControllers stops
 * it and puts the state back to its initial values.
 */
#include "Classes/Sensors.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "Classes/DerozAppController.h"
#include "Classes/ShellState.h"
#include "Classes/UI/DerozView.h"
#include "Platform/CoreMotion/MotionManager.h"
#include "Platform/GameController/GameController.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/HardwareKeys.h"
#include "Runtime/Platform/PlatformAccessors.h"
#include "Runtime/Platform/SensorReports.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyCodes.h"
#include "Runtime/Player/Screen/ScreenManagerIPhone.h"

namespace
{
constexpr int kAggregatedButtonCount = 17; // BTN_COUNT
// Controllers beyond the fourth are still reported, but their pause button reads as released.
constexpr int kPausableControllers = 4;

// One "joystick button N" key, which stands for that button on any controller, as opposed to
// "joystick 2 button N".
struct AggregatedJoystickButton
{
    int32_t keyCode;
    bool pressed;
};

// Holds what must survive from one frame to the next. Resetting it by assignment does not destroy
// the motion manager, so StopMotionSensors has to run first.
struct SensorState
{
    CMMotionManager* motionManager = nullptr;
    float gyroscopeUpdateInterval = 0.0f;
    bool controllersInitialised = false;
    bool controllerClassAvailable = false;
    // Indexed by the position in GCController::controllers(). The pause handler flips a flag, and
    // the next controller update reports and clears it.
    bool controllerPauseFlags[kPausableControllers] = {};
    AggregatedJoystickButton aggregatedButtons[kAggregatedButtonCount] = {};
    // Touch-driven mouse.
    Vector2f lastMousePosition{0.0f, 0.0f};
    // The touch count of the last frame, which tells which simulated buttons the touches had held
    // and must now let go.
    unsigned previousActiveTouches = 0;
    // The state last sent as GUI events; a button event is queued only when the new state differs
    // from it.
    bool previousButtonPressed[2] = {};
};

SensorState gSensors;
LocationServiceDelegate gLocationDelegate;
// Atomic because the accelerometer's handler reads it outside the frame. Relaxed order is enough,
// as no other data is published through it.
std::atomic<bool> gOrientationCompensation{true};
// The content orientation as of the last frame: the accelerometer's thread
// reads this copy instead of the engine view.
std::atomic<int> gSensorContentOrientation{0};

ContentOrientationQuery gContentOrientationQuery = nullptr;

// An installed query takes precedence over the view. Without a controller or a view the result is
// 0, which the compensation functions treat as no turn. It may reach into the view, so the
// accelerometer's handler must not call it.
int ContentOrientation()
{
    if (gContentOrientationQuery != nullptr)
        return gContentOrientationQuery();
    const DerozAppController* const controller = GetAppController();
    const DerozView* const view = controller != nullptr ? controller->derozView() : nullptr;
    return view != nullptr ? view->contentOrientation() : 0;
}

void Compensate(const int orientation, float& x, float& y)
{
    if (gOrientationCompensation.load(std::memory_order_relaxed))
        CompensateForOrientation(orientation, x, y);
}

// Runs on the accelerometer's thread, so it touches only the atomics and the sample queue, not
// gSensors. The z axis points out of the screen and is the same in every orientation.
void OnAccelerometerSample(const CMAcceleration& acceleration, const double timestamp)
{
    float x = static_cast<float>(acceleration.x);
    float y = static_cast<float>(acceleration.y);
    Compensate(gSensorContentOrientation.load(std::memory_order_relaxed), x, y);
    QueueAccelerometerSample(x, y, static_cast<float>(acceleration.z), timestamp);
}

// Key state of a key-code name through the input manager.
void ReportJoystickKey(const int keyCode, const bool pressed)
{
    SetJoystickKeyState(keyCode, pressed);
}

void ReportJoystickAxis(const int joystick, const int axis, const float value)
{
    SetGameControllerValue(joystick, axis, value);
}

// Sets the key of this one controller at once, but only collects the shared key, which
// UpdateGameControllers publishes at the end. Joystick 2 with button 14 sets "joystick 2 button
// 14" and marks entry 14.
void ReportAggregatedJoystickButton(const int joystick, const int button, const bool pressed)
{
    char name[32];
    std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
    ReportJoystickKey(NameToKeyCode(name), pressed);
    // The check guards the array below; the controller's own key has been set by then. The button
    // must not be negative.
    if (button >= kAggregatedButtonCount)
    {
        HandleAssertionFailure("ReportAggregatedJoystickButton", "Classes/iPhone_Sensors", 413,
                               "buttonNum < BTN_COUNT");
        return;
    }
    // Or-ing keeps a press from an earlier controller: if pad 1 holds the button and pad 2 does
    // not, the entry stays true.
    gSensors.aggregatedButtons[button].pressed |= pressed;
}

// Reports one element twice, the same number serving as button and as axis. The axis is only 0 or
// 1, so a trigger pulled to 0.3 reads as 1 there.
void ReportControllerElement(const int joystick, const int button, const GCControllerButtonInput& element)
{
    ReportAggregatedJoystickButton(joystick, button, element.isPressed());
    ReportJoystickAxis(joystick, button, element.value != 0.0f ? 1.0f : 0.0f);
}

// The numbers run clockwise from up, and each direction also sets the axis of the same number.
void ReportDirectionPadButtons(const int joystick, const GCControllerDirectionPad& dpad)
{
    ReportControllerElement(joystick, 4, dpad.up);
    ReportControllerElement(joystick, 5, dpad.right);
    ReportControllerElement(joystick, 6, dpad.down);
    ReportControllerElement(joystick, 7, dpad.left);
}

// A template because the plain and the extended gamepad are used alike here: it needs only these
// six member names.
template <class Gamepad>
void ReportFaceButtons(const int joystick, const Gamepad& pad)
{
    ReportControllerElement(joystick, 14, pad.buttonA);
    ReportControllerElement(joystick, 13, pad.buttonB);
    ReportControllerElement(joystick, 12, pad.buttonY);
    ReportControllerElement(joystick, 15, pad.buttonX);
    ReportControllerElement(joystick, 8, pad.leftShoulder);
    ReportControllerElement(joystick, 9, pad.rightShoulder);
}

// Finds the controller by its place in the list, since the flags are kept by index. It flips the
// flag, so a second call before the next update takes the pause back.
void OnGameControllerPaused(GCController* const controller)
{
    const dynamic_array<GCController*>& controllers = GCController::controllers();
    for (size_t i = 0; i < controllers.size() && i < kPausableControllers; ++i)
    {
        if (controllers[i] == controller)
            gSensors.controllerPauseFlags[i] = !gSensors.controllerPauseFlags[i];
    }
}

void InitGameControllers()
{
    if (gSensors.controllersInitialised)
        return;
    // Set before the work, so a framework that failed to load is not tried again each frame;
    // ResetSensorsAndControllers clears it.
    gSensors.controllersInitialised = true;
    gSensors.controllerClassAvailable = NSBundle::LoadFramework(kGameControllerFrameworkPath);
    for (int button = 0; button < kAggregatedButtonCount; ++button)
    {
        // The key codes are looked up once here, which spares the publishing loop a name lookup
        // per button in every frame.
        char name[32];
        std::snprintf(name, sizeof(name), "joystick button %d", button);
        gSensors.aggregatedButtons[button] = AggregatedJoystickButton{NameToKeyCode(name), false};
    }
}

// Joysticks are numbered from 1, so index 0 reports as "joystick 1". The extended profile is
// preferred; the plain one is read only when there is no extended one.
void ReportGameController(const int index, GCController& controller)
{
    const int joystick = index + 1;
    if (controller.controllerPausedHandler() == nullptr)
        controller.setControllerPausedHandler(&OnGameControllerPaused);

    if (const GCExtendedGamepad* const pad = controller.extendedGamepad())
    {
        ReportJoystickAxis(joystick, 0, pad->leftThumbstick.xAxis.value);
        // The framework's y axis is positive upwards and the sign is turned here: a stick pushed
        // fully up reports -1 on axis 1.
        ReportJoystickAxis(joystick, 1, -pad->leftThumbstick.yAxis.value);
        ReportJoystickAxis(joystick, 2, pad->rightThumbstick.xAxis.value);
        ReportJoystickAxis(joystick, 3, -pad->rightThumbstick.yAxis.value);
        ReportDirectionPadButtons(joystick, pad->dpad);
        ReportFaceButtons(joystick, *pad);
        ReportControllerElement(joystick, 10, pad->leftTrigger);
        ReportControllerElement(joystick, 11, pad->rightTrigger);
    }
    else if (const GCGamepad* const pad = controller.gamepad())
    {
        // The plain gamepad has no sticks, so its direction pad drives axes 0 and 1 as well as its
        // own buttons.
        ReportJoystickAxis(joystick, 0, pad->dpad.xAxis.value);
        ReportJoystickAxis(joystick, 1, -pad->dpad.yAxis.value);
        ReportDirectionPadButtons(joystick, pad->dpad);
        ReportFaceButtons(joystick, *pad);
    }

    if (const GCMotion* const motion = controller.motion())
    {
        // The order fixes the axis numbers, counted from 15: gravity 15 to 17, user acceleration
        // 18 to 20, rotation rate 21 to 23 and attitude 24 to 27. Inserting a value shifts all
        // that follow, and the loop's 13 must match the length.
        const double values[] = {motion->gravity.x,          motion->gravity.y,          motion->gravity.z,
                                 motion->userAcceleration.x, motion->userAcceleration.y, motion->userAcceleration.z,
                                 motion->rotationRate.x,     motion->rotationRate.y,     motion->rotationRate.z,
                                 motion->attitude[0],        motion->attitude[1],        motion->attitude[2],
                                 motion->attitude[3]};
        for (int i = 0; i < 13; ++i)
            ReportJoystickAxis(joystick, 15 + i, static_cast<float>(values[i]));
    }

    // Pausing arrives as an event, not as a held button. The flag is reported once as button 0 and
    // then cleared, so the next update reports the release. The index test comes first to stay
    // inside the array.
    const bool paused = index < kPausableControllers && gSensors.controllerPauseFlags[index];
    ReportAggregatedJoystickButton(joystick, 0, paused);
    if (index < kPausableControllers)
        gSensors.controllerPauseFlags[index] = false;
}

float ScreenHeight()
{
    return static_cast<float>(GetScreenStateIPhone().screenHeight);
}

// The input manager measures y from the bottom and GUI events from the top: at a height of 1000, a
// y of 200 becomes 800. The click count is the largest tap count, but at least 1.
InputEvent FillEmulatedMouseEvent(const InputManager& input)
{
    InputEvent event;
    const Vector2f& position = input.GetMousePosition();
    event.mousePosition = Vector2f(position.x, ScreenHeight() - position.y);
    event.delta = input.GetMouseDelta();
    event.pressure = 1.0f;
    const int taps = GetLargestPublishedTapCount();
    event.clickCount = taps > 1 ? taps : 1;
    return event;
}

// Without a GUI event manager the event is dropped.
void QueueGUIEvent(const InputEvent& event)
{
    if (GUIEventManager* const queue = GetGUIEventManager())
        queue->QueueEvent(event);
}

// A release queues two events: the button's own at the pointer, then a mouse-up far outside any
// screen.
void PostEmulatedMouseButton(const InputManager& input, const int button, const bool down)
{
    InputEvent event = FillEmulatedMouseEvent(input);
    event.type = down ? InputEvent::kMouseDown : InputEvent::kMouseUp;
    event.button = button;
    QueueGUIEvent(event);
    if (down)
        return;
    // Nothing stays under a lifted pointer.
    InputEvent away;
    away.type = InputEvent::kMouseUp;
    away.mousePosition = Vector2f(FLT_MAX, FLT_MAX);
    QueueGUIEvent(away);
}

// Motion is queued before the button changes, so the first frame of a press gives a move and then
// a mouse-down, and dragging starts one frame later.
void ReportEmulatedMouseMotion(const InputManager& input, const bool pressed0, const bool pressed1)
{
    const Vector2f& delta = input.GetMouseDelta();
    const Vector2f& scroll = input.GetScrollDelta();
    // Pointer and scroll movement are summed as squares, so the limit of 1e-6 means a combined
    // length of 0.001; anything smaller counts as standing still.
    const float squaredLength = delta.x * delta.x + delta.y * delta.y + scroll.x * scroll.x + scroll.y * scroll.y;
    if (squaredLength > 1e-6f)
    {
        InputEvent event = FillEmulatedMouseEvent(input);
        event.type = InputEvent::kMouseMove;
        event.button = 0;
        if (pressed0 && gSensors.previousButtonPressed[0])
            event.type = InputEvent::kMouseDrag;
        // Tested after button 0, so when both are held the drag is reported for button 1.
        if (pressed1 && gSensors.previousButtonPressed[1])
        {
            event.type = InputEvent::kMouseDrag;
            event.button = 1;
        }
        QueueGUIEvent(event);
    }
    const bool pressed[2] = {pressed0, pressed1};
    for (int button = 0; button < 2; ++button)
    {
        if (pressed[button] == gSensors.previousButtonPressed[button])
            continue;
        PostEmulatedMouseButton(input, button, pressed[button]);
        gSensors.previousButtonPressed[button] = pressed[button];
    }
}
} // namespace

// Turns the pair in place by a half or a quarter turn; any other orientation leaves it alone. The
// vector (1, 0) becomes (-1, 0) for 2, (0, 1) for 3 and (0, -1) for 4. The inputs are copied first
// because x is overwritten before y is computed.
void CompensateForOrientation(const int orientation, float& x, float& y)
{
    const float inX = x;
    const float inY = y;
    switch (orientation)
    {
    case 2:
        x = -inX;
        y = -inY;
        break;
    case 3:
        x = -inY;
        y = inX;
        break;
    case 4:
        x = inY;
        y = -inX;
        break;
    default:
        break;
    }
}

// Turns an attitude about the z axis by multiplying it with a fixed unit quaternion. The identity
// (0, 0, 0, 1) comes out as the chosen constant itself, which is a quick check after a change.
void CompensateAttitudeForOrientation(const int orientation, float attitude[4])
{
    float c[4];
    switch (orientation)
    {
    case 3:
        c[0] = 0.0f, c[1] = 0.0f, c[2] = 0.70710677f, c[3] = -0.70710677f;
        break;
    case 2:
        c[0] = 0.0f, c[1] = 0.0f, c[2] = 1.0f, c[3] = 0.0f;
        break;
    case 4:
        c[0] = 0.0f, c[1] = 0.0f, c[2] = -0.70710677f, c[3] = -0.70710677f;
        break;
    default:
        // Must return rather than break, since c has no value for other orientations.
        return;
    }
    // q' = q * c (Hamilton product), quaternions as (x, y, z, w).
    const float x = attitude[0];
    const float y = attitude[1];
    const float z = attitude[2];
    const float w = attitude[3];
    // Each result needs all four old components, so they are read into locals before the first
    // write.
    attitude[0] = w * c[0] + x * c[3] + y * c[2] - z * c[1];
    attitude[1] = w * c[1] - x * c[2] + y * c[3] + z * c[0];
    attitude[2] = w * c[2] + x * c[1] - y * c[0] + z * c[3];
    attitude[3] = w * c[3] - x * c[0] - y * c[1] - z * c[2];
}

// Adding 360 before the offset keeps the sum positive for headings from 0 up, as fmod would
// otherwise return a negative angle. A heading of 10 in orientation 3 gives 10 + 360 - 270 = 100;
// one of 350 in orientation 4 gives 620, which wraps to 260.
float CompensateHeadingForOrientation(const int orientation, const float degrees)
{
    float offset = 0.0f;
    switch (orientation)
    {
    case 2:
        offset = -180.0f;
        break;
    case 3:
        offset = -270.0f;
        break;
    case 4:
        offset = -90.0f;
        break;
    default:
        break;
    }
    return std::fmod(degrees + 360.0f + offset, 360.0f);
}

// Null goes back to asking the engine view.
void SetContentOrientationQuery(const ContentOrientationQuery query)
{
    gContentOrientationQuery = query;
}

void SetOrientationCompensationEnabled(const bool enabled)
{
    gOrientationCompensation.store(enabled, std::memory_order_relaxed);
}

// May be called again while running: the manager is kept, and the gyroscope and device motion are
// started again with the current setting.
void StartMotionSensors()
{
    LocationFake::SetDelegate(&gLocationDelegate);
    // Stored before the accelerometer starts, so its first sample is already turned to the right
    // orientation.
    gSensorContentOrientation.store(ContentOrientation(), std::memory_order_relaxed);
    const bool created = gSensors.motionManager == nullptr;
    if (created)
        gSensors.motionManager = CMMotionManager::Create();
    CMMotionManager& manager = *gSensors.motionManager;

    if (GetShellState().gyroscopeAndMotionEnabled)
    {
        if (manager.isGyroAvailable())
        {
            manager.startGyroUpdates();
            manager.setGyroUpdateInterval(gSensors.gyroscopeUpdateInterval);
        }
        if (manager.isDeviceMotionAvailable())
        {
            manager.startDeviceMotionUpdates();
            manager.setDeviceMotionUpdateInterval(gSensors.gyroscopeUpdateInterval);
        }
    }

    // The accelerometer starts with the manager only: it cannot be restarted.
    const int frequency = GetAccelerometerFrequency();
    // A frequency below 1 leaves the accelerometer off and also keeps the division below from a
    // zero. At 60 the interval is 1/60 of a second.
    if (created && manager.isAccelerometerAvailable() && frequency >= 1)
    {
        manager.startAccelerometerUpdates(&OnAccelerometerSample);
        manager.setAccelerometerUpdateInterval(1.0 / frequency);
    }
}

// Refreshes the orientation copy even without a manager, then hands the latest gyroscope and
// motion values to the engine as device 0.
void UpdateMotionSensors()
{
    const int orientation = ContentOrientation();
    gSensorContentOrientation.store(orientation, std::memory_order_relaxed);
    const CMMotionManager* const manager = gSensors.motionManager;
    if (manager == nullptr)
        return;

    CMRotationRate gyroRate{};
    manager->gyroData(&gyroRate);
    CMDeviceMotion motion{};
    // Together with the zeroed fields this makes the starting attitude the identity, as an
    // all-zero quaternion is not a rotation.
    motion.attitude.w = 1.0;
    manager->deviceMotion(&motion);

    // Takes the setter as a parameter because the four vectors need the same treatment: x and y
    // are turned with the screen, z is passed on.
    const auto report =
        [orientation](void (*setter)(int, float, float, float), const double x, const double y, const double z)
    {
        float compensatedX = static_cast<float>(x);
        float compensatedY = static_cast<float>(y);
        Compensate(orientation, compensatedX, compensatedY);
        setter(0, compensatedX, compensatedY, static_cast<float>(z));
    };
    report(&SetGyroRotationRate, gyroRate.x, gyroRate.y, gyroRate.z);
    report(&SetGyroRotationRateUnbiased, motion.rotationRate.x, motion.rotationRate.y, motion.rotationRate.z);
    report(&SetGyroUserAcceleration, motion.userAcceleration.x, motion.userAcceleration.y, motion.userAcceleration.z);
    report(&SetGyroGravity, motion.gravity.x, motion.gravity.y, motion.gravity.z);

    float attitude[4] = {static_cast<float>(motion.attitude.x), static_cast<float>(motion.attitude.y),
                         static_cast<float>(motion.attitude.z), static_cast<float>(motion.attitude.w)};
    // The vector helper tests the switch itself, but the quaternion function does not, so it is
    // tested here.
    if (gOrientationCompensation.load(std::memory_order_relaxed))
        CompensateAttitudeForOrientation(orientation, attitude);
    SetGyroAttitude(0, attitude[0], attitude[1], attitude[2], attitude[3]);
}

// Stops every kind of update before destroying the manager. The cleared pointer makes a repeated
// call do nothing, and lets the next StartMotionSensors create a manager and start the
// accelerometer again.
void StopMotionSensors()
{
    CMMotionManager* const manager = gSensors.motionManager;
    if (manager == nullptr)
        return;
    manager->stopGyroUpdates();
    manager->stopDeviceMotionUpdates();
    manager->stopAccelerometerUpdates();
    CMMotionManager::Destroy(manager);
    gSensors.motionManager = nullptr;
}

// Works in three steps: clear the shared buttons, let each controller add its presses, then
// publish. Publishing inside the controller loop would let an idle second pad release what the
// first one holds.
void UpdateGameControllers()
{
    InitGameControllers();
    for (AggregatedJoystickButton& button : gSensors.aggregatedButtons)
        button.pressed = false;

    if (gSensors.controllerClassAvailable)
    {
        const dynamic_array<GCController*>& controllers = GCController::controllers();
        for (size_t i = 0; i < controllers.size(); ++i)
            ReportGameController(static_cast<int>(i), *controllers[i]);
    }

    // Runs even without controllers, so a shared button is released once its pad is gone.
    for (const AggregatedJoystickButton& button : gSensors.aggregatedButtons)
        ReportJoystickKey(button.keyCode, button.pressed);
}

void QueueHardwareKey(const HardwareKeyEvent& key)
{
    InputEvent event;
    event.type = key.down ? InputEvent::kKeyDown : InputEvent::kKeyUp;
    event.keyCode = uint16_t(key.keyCode);
    event.character = key.character;
    event.modifiers = key.modifiers;
    QueueGUIEvent(event);
}

void QueueHardwareKeys()
{
    PlatformHardwareKeys::Drain(&QueueHardwareKey);
}

// Plays the mouse from touches: n touches hold the first n of three buttons, and the pointer
// follows their mean. Key states and pointer are set before the GUI events are built from them.
void TouchMouseEmulation()
{
    InputManager* const input = GetInputManagerPtr();
    if (input == nullptr)
        return;

    bool pressed[3] = {};
    unsigned active = 0;
    for (int button = 0; button < 3; ++button)
    {
        active = CountActiveDirectTouches();
        // Two active touches give true, true, false.
        pressed[button] = static_cast<unsigned>(button) < active;
        // With the simulation off, the key states stay untouched, but the pressed flags are still
        // filled in and lead to GUI events below.
        if (!input->GetSimulateMouseWithTouches())
            continue;
        // A release is sent only for a button the touches held last frame: going from three
        // touches to one releases buttons 1 and 2. Other buttons are left alone, so an idle touch
        // screen does not override them.
        if (pressed[button])
            input->SetKeyState(kMouseButtonKeyCode + button, true);
        else if (static_cast<unsigned>(button) < gSensors.previousActiveTouches)
            input->SetKeyState(kMouseButtonKeyCode + button, false);
    }
    gSensors.previousActiveTouches = active;

    // The pointer is the mean of the direct and stylus touches (indirect
    // ones do not point at the screen).
    const unsigned count = GetPublishedTouchCount();
    Vector2f sum(0.0f, 0.0f);
    unsigned summed = 0;
    for (unsigned i = 0; i < count; ++i)
    {
        Touch touch;
        if (!CopyPublishedTouch(i, &touch) || touch.type == UITouchTypeIndirect)
            continue;
        sum = sum + touch.position;
        ++summed;
    }
    // With no touch left there is no mean to take, and the pointer stays at its last place.
    // Touches at (100, 200) and (300, 400) put it at (200, 300).
    if (summed > 0)
    {
        const Vector2f average = sum * (1.0f / static_cast<float>(summed));
        input->SetMousePosition(average);
        input->SetMouseDelta(average - gSensors.lastMousePosition);
        input->SetScrollDelta(Vector2f(0.0f, 0.0f));
        gSensors.lastMousePosition = average;
    }

    // Only the first two buttons produce GUI events; the third affects the key state alone.
    ReportEmulatedMouseMotion(*input, pressed[0], pressed[1]);
}

// Even an empty update marks the service as running. Core Location orders the list by time, so the
// last entry is the newest and the others are skipped.
void LocationServiceDelegate::locationManagerDidUpdateLocations(const CLLocation* const locations, const int count)
{
    locationStatus = kRunning;
    if (count <= 0)
        return;
    const CLLocation& last = locations[count - 1];
    SetLastLocation(last.timestamp, static_cast<float>(last.latitude), static_cast<float>(last.longitude),
                    static_cast<float>(last.altitude), static_cast<float>(last.horizontalAccuracy),
                    static_cast<float>(last.verticalAccuracy));
}

void LocationServiceDelegate::locationManagerDidUpdateHeading(const CLHeading& heading)
{
    headingStatus = kRunning;
    const int orientation = ContentOrientation();
    float x = static_cast<float>(heading.x);
    float y = static_cast<float>(heading.y);
    Compensate(orientation, x, y);
    float magnetic = static_cast<float>(heading.magneticHeading);
    float trueHeading = static_cast<float>(heading.trueHeading);
    // The field vector was turned by Compensate, which tests the switch itself; the two angles
    // need an offset in degrees instead and their own test.
    if (gOrientationCompensation.load(std::memory_order_relaxed))
    {
        magnetic = CompensateHeadingForOrientation(orientation, magnetic);
        trueHeading = CompensateHeadingForOrientation(orientation, trueHeading);
    }
    SetLastHeading(magnetic, trueHeading, x, y, static_cast<float>(heading.z), heading.timestamp);
}

// The error does not tell which service it concerns here, so both are marked as failed; the next
// update of either sets it running again.
void LocationServiceDelegate::locationManagerDidFailWithError()
{
    locationStatus = kFailed;
    headingStatus = kFailed;
}

LocationServiceDelegate& GetLocationServiceDelegate()
{
    return gLocationDelegate;
}

void ResetSensorsAndControllers()
{
    // Must come before gSensors is overwritten, since the only pointer to the manager is kept
    // there.
    StopMotionSensors();
    LocationFake::SetDelegate(nullptr);
    // Also forgets that the controllers were initialised, so the next update loads the framework
    // and looks up the key codes again. The installed orientation query is kept.
    gSensors = SensorState();
    PlatformHardwareKeys::Clear();
    gLocationDelegate.locationStatus = LocationServiceDelegate::kStopped;
    gLocationDelegate.headingStatus = LocationServiceDelegate::kStopped;
    gOrientationCompensation.store(true, std::memory_order_relaxed);
    gSensorContentOrientation.store(0, std::memory_order_relaxed);
}
