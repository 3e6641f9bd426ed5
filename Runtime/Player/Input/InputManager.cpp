#include "Runtime/Player/Input/InputManager.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Hash/FNVHash.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

namespace
{
constexpr char kTypeName[] = "InputManager";

enum DefaultAxisKind
{
    kKeyPair,
    kButton,
    kMouse,
    kJoystick,
};

struct DefaultAxis
{
    const char* name;
    DefaultAxisKind kind;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    int32_t axis;
    bool invert;
};

constexpr DefaultAxis kDefaultAxes[] = {
    {"Horizontal", kKeyPair, "right", "left", "d", "a", 0, false},
    {"Vertical", kKeyPair, "up", "down", "w", "s", 0, false},
    {"Fire1", kButton, "left ctrl", "", "mouse 0", "", 0, false},
    {"Fire2", kButton, "left alt", "", "mouse 1", "", 0, false},
    {"Fire3", kButton, "left shift", "", "mouse 2", "", 0, false},
    {"Jump", kButton, "space", "", "", "", 0, false},
    {"Mouse X", kMouse, "", "", "", "", 0, false},
    {"Mouse Y", kMouse, "", "", "", "", 1, false},
    {"Mouse ScrollWheel", kMouse, "", "", "", "", 2, false},
    {"Horizontal", kJoystick, "", "", "", "", 0, false},
    {"Vertical", kJoystick, "", "", "", "", 1, true},
    {"Fire1", kButton, "joystick button 0", "", "", "", 0, false},
    {"Fire2", kButton, "joystick button 1", "", "", "", 0, false},
    {"Fire3", kButton, "joystick button 2", "", "", "", 0, false},
    {"Jump", kButton, "joystick button 3", "", "", "", 0, false},
    {"Submit", kButton, "return", "", "joystick button 0", "", 0, false},
    {"Submit", kButton, "enter", "", "space", "", 0, false},
    {"Cancel", kButton, "escape", "", "joystick button 1", "", 0, false},
};

InputAxis MakeDefaultAxis(const DefaultAxis& row)
{
    InputAxis axis(row.name);
    axis.positiveKey = NameToKeyCode(row.positive);
    axis.negativeKey = NameToKeyCode(row.negative);
    axis.altPositiveKey = NameToKeyCode(row.altPositive);
    axis.altNegativeKey = NameToKeyCode(row.altNegative);
    axis.axis = row.axis;
    axis.invert = row.invert;
    switch (row.kind)
    {
    case kKeyPair:
        axis.gravity = 3.0f;
        axis.sensitivity = 3.0f;
        axis.snap = true;
        break;
    case kButton:
        axis.gravity = 1000.0f;
        axis.sensitivity = 1000.0f;
        break;
    case kMouse:
        axis.type = InputAxis::kMouseMovement;
        axis.dead = 0.0f;
        axis.sensitivity = 0.1f;
        break;
    case kJoystick:
        axis.type = InputAxis::kJoystickAxis;
        axis.gravity = 0.0f;
        axis.dead = 0.19f;
        axis.sensitivity = 1.0f;
        break;
    }
    return axis;
}

// The query value of the named axes with the strictly largest magnitude.
template <class ValueOf>
float LargestOfNamed(const InputManager::AxisList& axes, const char* const name, ValueOf valueOf)
{
    if (name == nullptr)
        return 0.0f;
    const uint32_t hash = HashStringFNV(name);
    float result = 0.0f;
    for (const InputAxis& axis : axes)
    {
        if (axis.GetNameHash() != hash || std::strcmp(axis.GetName().c_str(), name) != 0)
            continue;
        const float value = valueOf(axis);
        if (std::fabs(value) > std::fabs(result))
            result = value;
    }
    return result;
}
} // namespace

InputManager::InputManager(const MemoryLabel label)
    : GlobalGameManager(label), m_MouseDelta(0.0f, 0.0f), m_ScrollDelta(0.0f, 0.0f), m_MousePosition(0.0f, 0.0f),
      m_JoystickAxes(), m_CompositionCursorPosition(0.0f, 0.0f), m_IMECompositionMode(0), m_TextFieldInput(false),
      m_QuitRequested(false), m_MouseEmulation(true)
{
    AddDefaultAxes();
}

void InputManager::Reset()
{
    GlobalGameManager::Reset();
    m_Axes.clear();
    m_CompositionString.clear();
    AddDefaultAxes();
}

void InputManager::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    ResetInputState();
}

void InputManager::AddDefaultAxes()
{
    for (const DefaultAxis& row : kDefaultAxes)
        m_Axes.push_back(MakeDefaultAxis(row));
}

void InputManager::SetKeyState(const int keyCode, const bool down)
{
    // The key sets hold exactly the table's codes; a platform event outside
    // it must not write past them.
    if (!KeySet::IsKeyCode(keyCode))
        return;
    if (down)
    {
        if (!m_HeldKeys.Test(keyCode))
            m_PressedKeys.Set(keyCode);
        m_HeldKeys.Set(keyCode);
    }
    else
    {
        if (m_HeldKeys.Test(keyCode))
            m_ReleasedKeys.Set(keyCode);
        m_HeldKeys.Reset(keyCode);
    }
}

void InputManager::SetJoystickAxis(const int joystick, const int axis, const float value)
{
    if (joystick < 0 || joystick >= kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_JoystickAxes[joystick][axis] = value;
}

float InputManager::GetJoystickAxis(const int joystick, const int axis) const
{
    if (joystick < 0 || joystick >= kJoystickCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0f;
    return m_JoystickAxes[joystick][axis];
}

void InputManager::ProcessInput()
{
    for (int axis = 0; axis < kJoystickAxisCount; ++axis)
    {
        float combined = 0.0f;
        for (int joystick = 1; joystick < kJoystickCount; ++joystick)
        {
            const float value = m_JoystickAxes[joystick][axis];
            if (std::fabs(value) > std::fabs(combined))
                combined = value;
        }
        m_JoystickAxes[0][axis] = combined;
    }

    const TimeManager* const time = GetTimeManagerPtr();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (InputAxis& axis : m_Axes)
        axis.Update(deltaTime, *this);
}

void InputManager::ResetFrameInput()
{
    m_PressedKeys.Clear();
    m_ReleasedKeys.Clear();
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_ScrollDelta = Vector2f(0.0f, 0.0f);
}

void InputManager::ResetInputState()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.value = 0.0f;
        axis.rawValue = 0.0f;
    }
    m_HeldKeys.Clear();
    m_PressedKeys.Clear();
    m_ReleasedKeys.Clear();
    std::memset(m_JoystickAxes, 0, sizeof(m_JoystickAxes));
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_ScrollDelta = Vector2f(0.0f, 0.0f);
}

float InputManager::GetAxis(const char* const name) const
{
    return LargestOfNamed(m_Axes, name, [](const InputAxis& axis) { return axis.value; });
}

float InputManager::GetAxisRaw(const char* const name) const
{
    return LargestOfNamed(m_Axes, name, [](const InputAxis& axis) { return axis.GetValueForQuery(); });
}

bool InputManager::GetButtonDown(const char* const name) const
{
    if (name == nullptr)
        return false;
    const uint32_t hash = HashStringFNV(name);
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.type == InputAxis::kKeyOrButton && axis.GetNameHash() == hash &&
            std::strcmp(axis.GetName().c_str(), name) == 0 && axis.AnyKeyIn(m_PressedKeys))
            return true;
    }
    return false;
}

template <class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    // Read axes start from the new-axis defaults: fields a stored layout lacks
    // must not take the values of whatever axis had that index before. A
    // stored layout without the list keeps the current axes.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        AxisList axes;
        transfer.Transfer(axes, "m_Axes");
        if (transfer.DidReadLastField())
            m_Axes.swap(axes);
    }
    else
    {
        if (transfer.IsReading())
            m_Axes.clear();
        transfer.Transfer(m_Axes, "m_Axes");
    }
}

void InputManager::TransferBinaryWrite(BinaryWriteTransfer& transfer)
{
    Transfer(transfer);
}

void InputManager::TransferBinaryRead(BinaryReadTransfer& transfer)
{
    Transfer(transfer);
}

void InputManager::TransferSwappedBinaryRead(SwappedBinaryReadTransfer& transfer)
{
    Transfer(transfer);
}

void InputManager::TransferPPtrRemap(PPtrRemapTransfer&)
{
    // No persistent pointers.
}

void InputManager::TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer)
{
    transfer.BeginTransfer(CommonString::kBase, kTypeName, this, kNoTransferMetaFlags);
    Transfer(transfer);
    transfer.EndTransfer();
}

void InputManager::TransferTypeTreeRead(TypeTreeReadTransfer& transfer)
{
    if (transfer.BeginTransfer(CommonString::kBase, kTypeName, nullptr, true) == TypeTreeReadTransfer::kFieldAbsent)
        return;
    Transfer(transfer);
    transfer.EndTransfer();
}

void InputManager::RegisterClassInfo()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, kTypeName, sizeof(InputManager),
                          &ProduceObject<InputManager>, false);
}

void InputManager::InitializeClass()
{
    BuildKeyNameMap();
}

void InputManager::CleanupClass()
{
    ReleaseKeyNameMap();
}

InputManager& GetInputManager()
{
    return *static_cast<InputManager*>(GetManagerFromContext(kInputManager));
}

InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetManagerPointerFromContext(kInputManager));
}
