/*
 * Keeps the list of connected controllers and lets a script drive them by element name. Connect
 * allocates a controller and appends it to the list that GCController::controllers exposes;
 * SetButton and SetAxis look a name up and write the value straight into the controller's profile,
 * where the next read finds it. The list owns its controllers: Disconnect and Reset free them, so
 * a pointer taken earlier must not be used afterwards.
 */
#include "Platform/GameController/GameController.h"

#include <algorithm>
#include <cstring>

#include "Platform/UIKit/Bundle.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// A controller's number is its index plus one, so erasing an entry renumbers the ones after it.
dynamic_array<GCController*> gConnectedControllers{MemoryLabel::Input};

// Bounds the numbers ControllerNumbered accepts, so a huge number cannot make it allocate without
// end; Connect does not check it.
constexpr int kMaxFakeControllers = 16;

// The element a button name stands for; null for "pause" and unknown names.
// Both profiles are kept in step so that either reads the value.
GCControllerButtonInput* FindButton(GCController& controller, const char* name)
{
    GCExtendedGamepad* const pad = controller.extendedGamepad();
    GCGamepad* const plain = controller.gamepad();
    const struct
    {
        const char* name;
        GCControllerButtonInput* extended;
        GCControllerButtonInput* plain;
    } buttons[] = {
        {"a", pad ? &pad->buttonA : nullptr, plain ? &plain->buttonA : nullptr},
        {"b", pad ? &pad->buttonB : nullptr, plain ? &plain->buttonB : nullptr},
        {"x", pad ? &pad->buttonX : nullptr, plain ? &plain->buttonX : nullptr},
        {"y", pad ? &pad->buttonY : nullptr, plain ? &plain->buttonY : nullptr},
        {"leftShoulder", pad ? &pad->leftShoulder : nullptr, plain ? &plain->leftShoulder : nullptr},
        {"rightShoulder", pad ? &pad->rightShoulder : nullptr, plain ? &plain->rightShoulder : nullptr},
        {"leftTrigger", pad ? &pad->leftTrigger : nullptr, nullptr},
        {"rightTrigger", pad ? &pad->rightTrigger : nullptr, nullptr},
        {"up", pad ? &pad->dpad.up : nullptr, plain ? &plain->dpad.up : nullptr},
        {"down", pad ? &pad->dpad.down : nullptr, plain ? &plain->dpad.down : nullptr},
        {"left", pad ? &pad->dpad.left : nullptr, plain ? &plain->dpad.left : nullptr},
        {"right", pad ? &pad->dpad.right : nullptr, plain ? &plain->dpad.right : nullptr},
    };
    for (const auto& button : buttons)
    {
        // A known name can still give null: on a plain gamepad "leftTrigger" matches its row, but
        // both pointers there are null.
        if (std::strcmp(button.name, name) == 0)
            return button.extended != nullptr ? button.extended : button.plain;
    }
    return nullptr;
}

GCControllerAxisInput* FindAxis(GCController& controller, const char* name)
{
    GCExtendedGamepad* const pad = controller.extendedGamepad();
    GCGamepad* const plain = controller.gamepad();
    // The plain profile is present whenever the extended one is not, so the pointer followed here
    // is not null.
    GCControllerDirectionPad* const dpad = pad != nullptr ? &pad->dpad : &plain->dpad;
    const struct
    {
        const char* name;
        GCControllerAxisInput* axis;
    } axes[] = {
        {"leftX", pad ? &pad->leftThumbstick.xAxis : nullptr},
        {"leftY", pad ? &pad->leftThumbstick.yAxis : nullptr},
        {"rightX", pad ? &pad->rightThumbstick.xAxis : nullptr},
        {"rightY", pad ? &pad->rightThumbstick.yAxis : nullptr},
        {"dpadX", &dpad->xAxis},
        {"dpadY", &dpad->yAxis},
    };
    for (const auto& axis : axes)
    {
        if (std::strcmp(axis.name, name) == 0)
            return axis.axis;
    }
    return nullptr;
}
} // namespace

GCController::GCController(const bool extended, const bool motion)
    : m_ExtendedGamepad(), m_Gamepad(), m_Motion(), m_PausedHandler(nullptr), m_Extended(extended), m_HasMotion(motion)
{
    // The attitude is a quaternion with w last; all zeros would not be a rotation, so w = 1 makes
    // the resting attitude the identity.
    m_Motion.attitude[3] = 1.0;
}

const dynamic_array<GCController*>& GCController::controllers()
{
    return gConnectedControllers;
}

namespace GameControllerFake
{
void InstallFramework()
{
    NSBundle::AddSystemFramework(kGameControllerFrameworkPath);
}

bool IsFrameworkInstalled()
{
    return NSBundle::IsSystemFramework(kGameControllerFrameworkPath);
}

GCController* Connect(const bool extended, const bool motion)
{
    GCController* const controller = NewWithLabel<GCController>(MemoryLabel::Input, extended, motion);
    gConnectedControllers.push_back(controller);
    return controller;
}

void Disconnect(GCController* const controller)
{
    // Only pointers are compared, so null or a controller no longer in the list is ignored.
    const auto found = std::find(gConnectedControllers.begin(), gConnectedControllers.end(), controller);
    if (found == gConnectedControllers.end())
        return;
    gConnectedControllers.erase(found);
    DeleteWithLabel(controller, MemoryLabel::Input);
}

void PressPause(GCController* const controller)
{
    // The handler runs inside this call, before SetButton returns to its caller.
    if (controller->controllerPausedHandler() != nullptr)
        controller->controllerPausedHandler()(controller);
}

GCController* ControllerNumbered(const int number)
{
    if (number < 1 || number > kMaxFakeControllers)
        return nullptr;
    // With one controller connected, number 3 connects two more and returns index 2.
    while (static_cast<int>(gConnectedControllers.size()) < number)
        Connect(true, false);
    return gConnectedControllers[static_cast<size_t>(number - 1)];
}

bool IsButtonName(const char* const name)
{
    // The probe is extended because that profile has every name in both tables. "leftTrigger" is
    // therefore a button name here, though SetButton returns false for it on a plain gamepad.
    GCController probe(true, false);
    return std::strcmp(name, "pause") == 0 || FindButton(probe, name) != nullptr;
}

bool IsAxisName(const char* const name)
{
    GCController probe(true, false);
    return FindAxis(probe, name) != nullptr;
}

bool SetButton(GCController* const controller, const char* const name, const float value)
{
    if (std::strcmp(name, "pause") == 0)
    {
        // Zero is the release: the name is still accepted, but the handler is not called.
        if (value != 0.0f)
            PressPause(controller);
        return true;
    }
    GCControllerButtonInput* const button = FindButton(*controller, name);
    if (button == nullptr)
        return false;
    // The value is stored unclamped and no other element follows it: setting "up" to 1 leaves
    // "dpadY" as it was.
    button->value = value;
    return true;
}

bool SetAxis(GCController* const controller, const char* const name, const float value)
{
    GCControllerAxisInput* const axis = FindAxis(*controller, name);
    if (axis == nullptr)
        return false;
    axis->value = value;
    return true;
}

void Reset()
{
    // The list holds dangling pointers from this loop until the clear, so nothing may read it in
    // between.
    for (GCController* const controller : gConnectedControllers)
        DeleteWithLabel(controller, MemoryLabel::Input);
    gConnectedControllers.clear();
    NSBundle::RemoveSystemFramework(kGameControllerFrameworkPath);
}
} // namespace GameControllerFake
