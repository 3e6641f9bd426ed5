/*
 * Answers script queries about keys, mouse, touches and text composition by calling the engine's
 * native functions. Methods that are themselves native entries call straight through. Those with a
 * managed body, such as GetKey or get_mousePosition, first run the class's static constructor and
 * then call a native entry or give a fixed answer. No input state is stored here.
 */
#include "Managed/Engine/Input/Input.h"

#include <cstring>

#include "Platform/ManagedRuntime/ManagedClassConstructor.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
using System::String;

namespace
{
// Input's static constructor sets nothing; its managed members still run it
// first, as every class with one does.
void RunInputStaticConstructor()
{
}

// Shared by the methods below that call EnsureRun before their own work.
ManagedClassConstructor s_InputClassConstructor(&RunInputStaticConstructor);
} // namespace

bool Input::GetKeyInt(const int32_t key)
{
    return DEROZ_EXTERN(bool (*)(int32_t), "DerozEngine.Input::GetKeyInt(System.Int32)")(key);
}

bool Input::GetKeyDownInt(const int32_t key)
{
    return DEROZ_EXTERN(bool (*)(int32_t), "DerozEngine.Input::GetKeyDownInt(System.Int32)")(key);
}

bool Input::GetKey(const KeyCode key)
{
    s_InputClassConstructor.EnsureRun();
    // The enumeration value is the engine's key number, so KeyCode::Space arrives as 32.
    return GetKeyInt(static_cast<int32_t>(key));
}

bool Input::GetKeyDown(const KeyCode key)
{
    s_InputClassConstructor.EnsureRun();
    return GetKeyDownInt(static_cast<int32_t>(key));
}

float Input::GetAxisRaw(String* axisName)
{
    return DEROZ_EXTERN(float (*)(String*), "DerozEngine.Input::GetAxisRaw(System.String)")(axisName);
}

bool Input::GetButtonDown(String* buttonName)
{
    return DEROZ_EXTERN(bool (*)(String*), "DerozEngine.Input::GetButtonDown(System.String)")(buttonName);
}

bool Input::GetMouseButton(const int32_t button)
{
    return DEROZ_EXTERN(bool (*)(int32_t), "DerozEngine.Input::GetMouseButton(System.Int32)")(button);
}

bool Input::GetMouseButtonDown(const int32_t button)
{
    return DEROZ_EXTERN(bool (*)(int32_t), "DerozEngine.Input::GetMouseButtonDown(System.Int32)")(button);
}

bool Input::GetMouseButtonUp(const int32_t button)
{
    return DEROZ_EXTERN(bool (*)(int32_t), "DerozEngine.Input::GetMouseButtonUp(System.Int32)")(button);
}

Vector3 Input::get_mousePosition()
{
    s_InputClassConstructor.EnsureRun();
    // Structs come back through an out pointer, not as a return value. Zeroing first gives a
    // defined result even for parts the engine leaves unwritten.
    Vector3 value = {};
    DEROZ_EXTERN(void (*)(Vector3*), "DerozEngine.Input::INTERNAL_get_mousePosition(DerozEngine.Vector3&)")(&value);
    return value;
}

Vector2 Input::get_mouseScrollDelta()
{
    s_InputClassConstructor.EnsureRun();
    Vector2 value = {};
    DEROZ_EXTERN(void (*)(Vector2*), "DerozEngine.Input::INTERNAL_get_mouseScrollDelta(DerozEngine.Vector2&)")(&value);
    return value;
}

bool Input::get_mousePresent()
{
    return DEROZ_EXTERN(bool (*)(), "DerozEngine.Input::get_mousePresent()")();
}

Touch Input::GetTouch(const int32_t index)
{
    s_InputClassConstructor.EnsureRun();
    Touch touch;
    // Clears the whole record, padding included, before the engine fills it. The index is passed
    // on without a range check, so callers should keep it below get_touchCount.
    std::memset(&touch, 0, sizeof(touch));
    DEROZ_EXTERN(void (*)(int32_t, Touch*),
                 "DerozEngine.Input::INTERNAL_CALL_GetTouch(System.Int32,DerozEngine.Touch&)")
    (index, &touch);
    return touch;
}

int32_t Input::get_touchCount()
{
    return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.Input::get_touchCount()")();
}

bool Input::get_touchSupported()
{
    // The answer is fixed and does not ask the engine; a true result says nothing about whether a
    // touch is present, which is what get_touchCount tells.
    s_InputClassConstructor.EnsureRun();
    return true;
}

void Input::set_imeCompositionMode(const IMECompositionMode mode)
{
    DEROZ_EXTERN(void (*)(IMECompositionMode),
                 "DerozEngine.Input::set_imeCompositionMode(DerozEngine.IMECompositionMode)")
    (mode);
}

String* Input::get_compositionString()
{
    return DEROZ_EXTERN(String * (*)(), "DerozEngine.Input::get_compositionString()")();
}

void Input::set_compositionCursorPos(const Vector2& position)
{
    s_InputClassConstructor.EnsureRun();
    // The native setter wants a non-const pointer, so the position is copied to a local that lives
    // until the call returns.
    Vector2 value = position;
    DEROZ_EXTERN(void (*)(Vector2*), "DerozEngine.Input::INTERNAL_set_compositionCursorPos(DerozEngine.Vector2&)")
    (&value);
}
} // namespace DerozEngine
