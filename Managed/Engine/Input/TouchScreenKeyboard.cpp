/*
 * Opens the on-screen keyboard and reads or changes its state by forwarding to engine functions
 * bound by their managed signatures. The Open overloads funnel into the longest one, which
 * allocates the handle and runs Construct; that packs the options and has the engine attach its
 * record to the handle. From then on the getters and setters pass the handle across and keep no
 * copy of the state here. Finalize ends the path by releasing the record through Destroy.
 */
#include "Managed/Engine/Input/TouchScreenKeyboard.h"

#include "Managed/Engine/Core/Application.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
using System::String;

void TouchScreenKeyboard::Construct(String* text, const TouchScreenKeyboardType keyboardType, const bool autocorrection,
                                    const bool multiline, const bool secure, const bool alert, String* textPlaceholder)
{
    // The flags are widened to 32-bit words holding exactly 0 or 1, the layout the engine reads.
    // The struct is a local passed by address, so the pointer is good only until the helper
    // returns; the two strings travel beside it as separate arguments.
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments{};
    arguments.keyboardType = static_cast<uint32_t>(keyboardType);
    arguments.autocorrection = autocorrection ? 1u : 0u;
    arguments.multiline = multiline ? 1u : 0u;
    arguments.secure = secure ? 1u : 0u;
    arguments.alert = alert ? 1u : 0u;
    TouchScreenKeyboard_InternalConstructorHelper(&arguments, text, textPlaceholder);
}

void TouchScreenKeyboard::Finalize()
{
    // The engine clears m_Ptr as it frees the record, so it goes once; an
    // exception from the release still lets the base finalizer run first.
    try
    {
        Destroy();
    }
    catch (...)
    {
        // A destructor-like cleanup has to be spelled out on both paths: here the base finalizer
        // runs before the rethrow, and on normal completion the call after the block does it, so
        // it runs once either way.
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

TouchScreenKeyboard* TouchScreenKeyboard::Open(String* text, const TouchScreenKeyboardType keyboardType,
                                               const bool autocorrection, const bool multiline, const bool secure,
                                               const bool alert, String* textPlaceholder)
{
    // Allocation and construction are two steps, and the handle reaches the caller only after
    // Construct returns. If Construct throws, no handle is returned.
    TouchScreenKeyboard* const keyboard = ManagedNew<TouchScreenKeyboard>();
    keyboard->Construct(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
    return keyboard;
}

TouchScreenKeyboard* TouchScreenKeyboard::Open(String* text, const TouchScreenKeyboardType keyboardType,
                                               const bool autocorrection, const bool multiline, const bool secure)
{
    // The shorter overloads fill in what they omit: alert is false and the placeholder is an empty
    // managed string, not null.
    return Open(text, keyboardType, autocorrection, multiline, secure, false, String::NewUtf8(""));
}

TouchScreenKeyboard* TouchScreenKeyboard::Open(String* text, const TouchScreenKeyboardType keyboardType,
                                               const bool autocorrection, const bool multiline)
{
    // Goes straight to the longest overload, with secure also false.
    return Open(text, keyboardType, autocorrection, multiline, false, false, String::NewUtf8(""));
}

bool TouchScreenKeyboard::get_isSupported()
{
    // The answer depends on the platform number alone and needs no handle. A number that is not
    // listed falls to the default: 11 gives true, 12 gives false. A newly supported platform
    // therefore needs its own case.
    switch (Application::get_platform())
    {
    case 8:
    case 11:
    case 21:
    case 22:
    case 23:
    case 26:
    case 30:
    case 31:
        return true;
    default:
        return false;
    }
}

void TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper(
    TouchScreenKeyboard_InternalConstructorHelperArguments* arguments, String* text, String* textPlaceholder)
{
    // The text is the lookup key for the engine function, and the pointer type is how it is
    // called; the compiler cannot compare the two, so change them together. The handle goes first
    // as the instance and does not appear in the text's parameter list.
    DEROZ_EXTERN(
        void (*)(TouchScreenKeyboard*, TouchScreenKeyboard_InternalConstructorHelperArguments*, String*, String*),
        "DerozEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper("
        "DerozEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System.String)")
    (this, arguments, text, textPlaceholder);
}

void TouchScreenKeyboard::Destroy()
{
    DEROZ_EXTERN(void (*)(TouchScreenKeyboard*), "DerozEngine.TouchScreenKeyboard::Destroy()")(this);
}

String* TouchScreenKeyboard::get_text()
{
    return DEROZ_EXTERN(String * (*)(TouchScreenKeyboard*), "DerozEngine.TouchScreenKeyboard::get_text()")(this);
}

void TouchScreenKeyboard::set_text(String* value)
{
    DEROZ_EXTERN(void (*)(TouchScreenKeyboard*, String*), "DerozEngine.TouchScreenKeyboard::set_text(System.String)")
    (this, value);
}

void TouchScreenKeyboard::set_hideInput(const bool value)
{
    // No handle is passed, so the setting is not tied to a particular keyboard.
    DEROZ_EXTERN(void (*)(bool), "DerozEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)")(value);
}

bool TouchScreenKeyboard::get_active()
{
    return DEROZ_EXTERN(bool (*)(TouchScreenKeyboard*), "DerozEngine.TouchScreenKeyboard::get_active()")(this);
}

void TouchScreenKeyboard::set_active(const bool value)
{
    DEROZ_EXTERN(void (*)(TouchScreenKeyboard*, bool), "DerozEngine.TouchScreenKeyboard::set_active(System.Boolean)")
    (this, value);
}

bool TouchScreenKeyboard::get_done()
{
    return DEROZ_EXTERN(bool (*)(TouchScreenKeyboard*), "DerozEngine.TouchScreenKeyboard::get_done()")(this);
}

bool TouchScreenKeyboard::get_wasCanceled()
{
    return DEROZ_EXTERN(bool (*)(TouchScreenKeyboard*), "DerozEngine.TouchScreenKeyboard::get_wasCanceled()")(this);
}
} // namespace DerozEngine
