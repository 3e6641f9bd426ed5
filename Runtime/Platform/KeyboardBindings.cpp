/*
 * Backs the managed keyboard class with native functions that all drive the single on-screen
 * keyboard. Construction allocates a record, hands its settings and the initial text to the
 * keyboard, requests it, then stores the record in the managed object's pointer field. From then
 * on the record mostly serves as proof that the object is alive: the per-object getters and
 * setters check for it, then ask the shared keyboard. Two managed objects with records therefore
 * see the same text and the same state. Destroying an object frees its record and nothing else.
 */
#include "Runtime/Platform/KeyboardBindings.h"

#include <cstring>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Platform/OnScreenKeyboard.h"

namespace
{
// The engine's keyboard record: what the script opened the keyboard with.
struct KeyboardRecord
{
    int32_t keyboardType;
    // The record's own copy, because the string converted from the managed argument is gone once
    // the constructor helper returns.
    EngineString placeholder;
    bool autocorrection;
    bool multiline;
    bool secure;
    bool alert;
};

// The record in the managed object's first field; null without one (never
// constructed, destroyed, or not a keyboard object).
void** KeyboardRecordSlot(ScriptingObject object)
{
    if (object == nullptr)
        return nullptr;
    ScriptingField const field = ScriptingClassGetNativePointerField(ScriptingObjectGetClass(object));
    if (field == nullptr)
        return nullptr;
    // The field's address is returned rather than its content, so that construction and
    // destruction can write the slot as well as read it.
    return reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(object) + ScriptingFieldGetOffset(field));
}

// Null in two cases: the object has no slot, or its slot is empty because it was never constructed
// or was already destroyed.
KeyboardRecord* GetKeyboardRecord(const ScriptingPtrArg self)
{
    void** const slot = KeyboardRecordSlot(self.object);
    return slot != nullptr ? static_cast<KeyboardRecord*>(*slot) : nullptr;
}
} // namespace

void TouchScreenKeyboard_InternalConstructorHelper(
    const ScriptingPtrArg self, TouchScreenKeyboard_InternalConstructorHelperArguments* const arguments,
    const ScriptingStringArg text, const ScriptingStringArg placeholder)
{
    // Checked before anything is allocated: without a slot the new record would have no owner.
    void** const slot = KeyboardRecordSlot(self.object);
    if (slot == nullptr || arguments == nullptr)
        return;
    KeyboardRecord* const record = NewWithLabel<KeyboardRecord>(MemoryLabel::Default);
    if (record == nullptr)
        return;
    record->keyboardType = arguments->keyboardType;
    record->autocorrection = arguments->autocorrection != 0;
    record->multiline = arguments->multiline != 0;
    record->secure = arguments->secure != 0;
    record->alert = arguments->alert != 0;
    const TempString placeholderText = placeholder.IsNull() ? TempString() : placeholder.ToCpp();
    record->placeholder = placeholderText.c_str();
    // Kept in a named local because the pointer from c_str() must stay valid through the
    // KeyboardSetParams call below.
    const TempString initialText = text.IsNull() ? TempString() : text.ToCpp();
    // A null initial text is passed on as nullptr, distinct from an empty one, while a null
    // placeholder has already become an empty string.
    KeyboardSetParams(record->keyboardType, record->autocorrection ? 1 : 0, record->multiline, record->secure,
                      record->alert ? 1 : 0, text.IsNull() ? nullptr : initialText.c_str(),
                      record->placeholder.c_str());
    // Comes after KeyboardSetParams, so the request is made with this object's settings in place.
    RequestKeyboard();
    // A second construction of one object replaces its record.
    if (*slot != nullptr)
        DeleteWithLabel(static_cast<KeyboardRecord*>(*slot), MemoryLabel::Default);
    *slot = record;
}

// Leaves the on-screen keyboard as it is; hiding it takes set_active(false) while the record still
// exists. Clearing the slot makes a second call return early instead of freeing twice.
void TouchScreenKeyboard_Destroy(const ScriptingPtrArg self)
{
    void** const slot = KeyboardRecordSlot(self.object);
    if (slot == nullptr || *slot == nullptr)
        return;
    DeleteWithLabel(static_cast<KeyboardRecord*>(*slot), MemoryLabel::Default);
    *slot = nullptr;
}

ScriptingString TouchScreenKeyboard_get_text(const ScriptingPtrArg self)
{
    if (GetKeyboardRecord(self) == nullptr)
        return ScriptingStringNew("");
    const EngineString text = KeyboardGetText();
    // Passes the length along, so the managed string is built from the size and not from a
    // terminator.
    return ScriptingStringNewLength(text.data(), text.size());
}

void TouchScreenKeyboard_set_text(const ScriptingPtrArg self, const ScriptingStringArg text)
{
    if (GetKeyboardRecord(self) == nullptr)
        return;
    // A null text clears the keyboard's text, since it is sent as an empty string.
    const TempString value = text.IsNull() ? TempString() : text.ToCpp();
    KeyboardSetText(value.c_str());
}

// Takes no object and checks no record: the setting belongs to the shared keyboard.
void TouchScreenKeyboard_set_hideInput(const bool hidden)
{
    KeyboardSetInputHidden(hidden);
}

bool TouchScreenKeyboard_get_active(const ScriptingPtrArg self)
{
    return GetKeyboardRecord(self) != nullptr && KeyboardIsActive();
}

void TouchScreenKeyboard_set_active(const ScriptingPtrArg self, const bool active)
{
    if (GetKeyboardRecord(self) == nullptr)
        return;
    if (active)
        KeyboardShow();
    else
        KeyboardHide();
}

bool TouchScreenKeyboard_get_done(const ScriptingPtrArg self)
{
    return GetKeyboardRecord(self) != nullptr && KeyboardIsDone();
}

bool TouchScreenKeyboard_get_wasCanceled(const ScriptingPtrArg self)
{
    return GetKeyboardRecord(self) != nullptr && KeyboardWasCanceled();
}

void RegisterKeyboardBindings()
{
    // Each name is the managed class and method that the function serves, so renaming either side
    // means changing the string here too.
    RegisterInternalCall("DerozEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
                         &TouchScreenKeyboard_InternalConstructorHelper);
    RegisterInternalCall("DerozEngine.TouchScreenKeyboard::Destroy", &TouchScreenKeyboard_Destroy);
    RegisterInternalCall("DerozEngine.TouchScreenKeyboard::get_text", &TouchScreenKeyboard_get_text);
    RegisterInternalCall("DerozEngine.TouchScreenKeyboard::set_text", &TouchScreenKeyboard_set_text);
    RegisterInternalCall("DerozEngine.TouchScreenKeyboard::set_hideInput", &TouchScreenKeyboard_set_hideInput);
    RegisterInternalCall("DerozEngine.TouchScreenKeyboard::get_active", &TouchScreenKeyboard_get_active);
    RegisterInternalCall("DerozEngine.TouchScreenKeyboard::set_active", &TouchScreenKeyboard_set_active);
    RegisterInternalCall("DerozEngine.TouchScreenKeyboard::get_done", &TouchScreenKeyboard_get_done);
    RegisterInternalCall("DerozEngine.TouchScreenKeyboard::get_wasCanceled", &TouchScreenKeyboard_get_wasCanceled);
}
