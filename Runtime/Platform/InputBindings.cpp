/*
 * Managed input queries are checked here and then passed on to the input manager or, for touches,
 * to the published touch list. Bad arguments raise a managed exception before either is asked. No
 * input state is kept here; RegisterInputBindings has to run before managed code can make these
 * calls.
 */
#include "Runtime/Platform/InputBindings.h"

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/Input/InputManager.h"

namespace
{
// Key code 0 (no key) is valid and never down; other codes must be in 1..569.
bool IsQueryableKeyCode(const int keyCode)
{
    if (keyCode == 0)
        return false;
    // The upper bound is exclusive. Callers go on to use the code, so they rely on the raise not
    // returning.
    if (keyCode < 0 || keyCode >= kKeyCodeCount)
        RaiseArgumentException("%s", "Invalid KeyCode enum.");
    return true;
}

int MouseButtonKeyCode(const int button)
{
    // Mouse buttons are ordinary key codes in one consecutive run: button 2 is kMouseButtonKeyCode
    // + 2. That is why the key queries below serve them as well.
    if (button < 0 || button >= kMouseButtonCount)
        RaiseArgumentException("%s", "Invalid mouse button index.");
    return kMouseButtonKeyCode + button;
}

bool Input_GetKeyInt(const int keyCode)
{
    // The left side decides first, so key code 0 gives false without asking the input manager.
    return IsQueryableKeyCode(keyCode) && GetInputManager().GetKey(keyCode);
}

bool Input_GetKeyDownInt(const int keyCode)
{
    return IsQueryableKeyCode(keyCode) && GetInputManager().GetKeyDown(keyCode);
}

bool Input_GetMouseButton(const int button)
{
    return GetInputManager().GetKey(MouseButtonKeyCode(button));
}

bool Input_GetMouseButtonDown(const int button)
{
    return GetInputManager().GetKeyDown(MouseButtonKeyCode(button));
}

bool Input_GetMouseButtonUp(const int button)
{
    return GetInputManager().GetKeyUp(MouseButtonKeyCode(button));
}

float Input_GetAxisRaw(const ScriptingStringArg axisName)
{
    // The null check has to come before the conversion, which reads the string.
    ScriptingArgumentCheckNotNull(axisName.string);
    return GetInputManager().GetAxisRaw(axisName.ToCpp().c_str());
}

bool Input_GetButtonDown(const ScriptingStringArg buttonName)
{
    ScriptingArgumentCheckNotNull(buttonName.string);
    return GetInputManager().GetButtonDown(buttonName.ToCpp().c_str());
}

void Input_INTERNAL_get_mousePosition(Vector3f* const value)
{
    // The position has two dimensions; z is always 0.
    const Vector2f& position = GetInputManager().GetMousePosition();
    *value = Vector3f(position.x, position.y, 0.0f);
}

void Input_INTERNAL_get_mouseScrollDelta(Vector2f* const value)
{
    *value = GetInputManager().GetScrollDelta();
}

bool Input_get_mousePresent()
{
    // Constant, and independent of the mouse button and position queries, which still answer from
    // the input manager.
    return false;
}

int Input_get_touchCount()
{
    return static_cast<int>(GetPublishedTouchCount());
}

void Input_INTERNAL_CALL_GetTouch(const int index, Touch* const touch)
{
    // The sign is tested before the cast, since -1 as unsigned would be a huge index. With no
    // touches published, every index is out of bounds.
    if (index < 0 || static_cast<unsigned>(index) >= GetPublishedTouchCount())
        RaiseArgumentException("%s", "Index out of bounds.");
    // A copy that fails for an index within range is reported as an internal error, not as a bad
    // argument.
    if (!CopyPublishedTouch(static_cast<unsigned>(index), touch))
        RaiseDerozException("%s", "Internal error.");
}

void Input_set_imeCompositionMode(const int mode)
{
    GetInputManager().SetIMECompositionMode(mode);
}

ScriptingString Input_get_compositionString()
{
    return ScriptingStringNew(GetInputManager().GetCompositionString().c_str());
}

// The pointer is read without a check, so the caller has to supply a position.
void Input_INTERNAL_set_compositionCursorPos(const Vector2f* const position)
{
    GetInputManager().SetCompositionCursorPosition(*position);
}
} // namespace

void RegisterInputBindings()
{
    // The text must match the managed class and method name, and the function's parameters must
    // match the managed declaration. Vectors and touches travel through pointers, not as return
    // values.
    RegisterInternalCall("DerozEngine.Input::GetKeyInt", &Input_GetKeyInt);
    RegisterInternalCall("DerozEngine.Input::GetKeyDownInt", &Input_GetKeyDownInt);
    RegisterInternalCall("DerozEngine.Input::GetMouseButton", &Input_GetMouseButton);
    RegisterInternalCall("DerozEngine.Input::GetMouseButtonDown", &Input_GetMouseButtonDown);
    RegisterInternalCall("DerozEngine.Input::GetMouseButtonUp", &Input_GetMouseButtonUp);
    RegisterInternalCall("DerozEngine.Input::GetAxisRaw", &Input_GetAxisRaw);
    RegisterInternalCall("DerozEngine.Input::GetButtonDown", &Input_GetButtonDown);
    RegisterInternalCall("DerozEngine.Input::INTERNAL_get_mousePosition", &Input_INTERNAL_get_mousePosition);
    RegisterInternalCall("DerozEngine.Input::INTERNAL_get_mouseScrollDelta", &Input_INTERNAL_get_mouseScrollDelta);
    RegisterInternalCall("DerozEngine.Input::get_mousePresent", &Input_get_mousePresent);
    RegisterInternalCall("DerozEngine.Input::get_touchCount", &Input_get_touchCount);
    RegisterInternalCall("DerozEngine.Input::INTERNAL_CALL_GetTouch", &Input_INTERNAL_CALL_GetTouch);
    RegisterInternalCall("DerozEngine.Input::set_imeCompositionMode", &Input_set_imeCompositionMode);
    RegisterInternalCall("DerozEngine.Input::get_compositionString", &Input_get_compositionString);
    RegisterInternalCall("DerozEngine.Input::INTERNAL_set_compositionCursorPos",
                         &Input_INTERNAL_set_compositionCursorPos);
}
