#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

// Game controllers as a scripted fake: controllers connect and disconnect,
// and their elements take values, through GameControllerFake. Main thread
// only.

// Where the platform keeps the controller framework.
constexpr const char* kGameControllerFrameworkPath = "/System/Library/Frameworks/GameController.framework";

struct GCControllerButtonInput
{
    float value;
    bool isPressed() const { return value > 0.0f; }
};

struct GCControllerAxisInput
{
    float value;
};

struct GCControllerDirectionPad
{
    GCControllerAxisInput xAxis;
    GCControllerAxisInput yAxis;
    GCControllerButtonInput up;
    GCControllerButtonInput down;
    GCControllerButtonInput left;
    GCControllerButtonInput right;
};

struct GCGamepad
{
    GCControllerDirectionPad dpad;
    GCControllerButtonInput buttonA;
    GCControllerButtonInput buttonB;
    GCControllerButtonInput buttonX;
    GCControllerButtonInput buttonY;
    GCControllerButtonInput leftShoulder;
    GCControllerButtonInput rightShoulder;
};

struct GCExtendedGamepad
{
    GCControllerDirectionPad dpad;
    GCControllerButtonInput buttonA;
    GCControllerButtonInput buttonB;
    GCControllerButtonInput buttonX;
    GCControllerButtonInput buttonY;
    GCControllerButtonInput leftShoulder;
    GCControllerButtonInput rightShoulder;
    GCControllerDirectionPad leftThumbstick;
    GCControllerDirectionPad rightThumbstick;
    GCControllerButtonInput leftTrigger;
    GCControllerButtonInput rightTrigger;
};

struct GCVector3
{
    double x;
    double y;
    double z;
};

struct GCMotion
{
    GCVector3 gravity;
    GCVector3 userAcceleration;
    GCVector3 rotationRate;
    // x, y, z, w.
    double attitude[4];
};

class GCController
{
public:
    using PausedHandler = void (*)(GCController* controller);

    // The connected controllers, in connection order.
    static const dynamic_array<GCController*>& controllers();

    // Exactly one of the two gamepad profiles is present; motion is optional.
    GCExtendedGamepad* extendedGamepad() { return m_Extended ? &m_ExtendedGamepad : nullptr; }
    GCGamepad* gamepad() { return m_Extended ? nullptr : &m_Gamepad; }
    GCMotion* motion() { return m_HasMotion ? &m_Motion : nullptr; }

    PausedHandler controllerPausedHandler() const { return m_PausedHandler; }
    void setControllerPausedHandler(PausedHandler handler) { m_PausedHandler = handler; }

    // Use GameControllerFake::Connect.
    GCController(bool extended, bool motion);

private:
    GCExtendedGamepad m_ExtendedGamepad;
    GCGamepad m_Gamepad;
    GCMotion m_Motion;
    PausedHandler m_PausedHandler;
    bool m_Extended;
    bool m_HasMotion;
};

namespace GameControllerFake
{
// Makes the controller framework present (it is absent until then).
void InstallFramework();
bool IsFrameworkInstalled();
// A new controller with all elements at rest (label Input).
GCController* Connect(bool extended, bool motion);
void Disconnect(GCController* controller);
// The controller's pause button: calls its paused handler, if any.
void PressPause(GCController* controller);
// The controller numbered n (1 the first), connecting extended gamepads
// until there are n; null for n below 1 or above 16.
GCController* ControllerNumbered(int number);
// Element names of the events file: buttons "a", "b", "x", "y",
// "leftShoulder", "rightShoulder", "leftTrigger", "rightTrigger", "up",
// "down", "left", "right" and "pause" (pressed when the value is not 0);
// axes "leftX", "leftY", "rightX", "rightY", "dpadX", "dpadY".
bool IsButtonName(const char* name);
bool IsAxisName(const char* name);
// False for an unknown name.
bool SetButton(GCController* controller, const char* name, float value);
bool SetAxis(GCController* controller, const char* name, float value);
// Disconnects every controller and removes the framework (tests, exit).
void Reset();
} // namespace GameControllerFake
