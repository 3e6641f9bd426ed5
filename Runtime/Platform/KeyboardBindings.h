#pragma once

#include <cstdint>

#include "Runtime/Mono/InternalCalls.h"

// The internal calls of DerozEngine.TouchScreenKeyboard. A managed keyboard
// owns a native record (its creation parameters) in its first field; every
// query goes to the one on-screen keyboard. Nothing here raises: a keyboard
// without a record answers "" and false and ignores setters.
void RegisterKeyboardBindings();

// The constructor's argument record as managed code passes it: the four
// flags are 32-bit booleans (any non-zero value is true).
struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    int32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};
static_assert(sizeof(TouchScreenKeyboard_InternalConstructorHelperArguments) == 20,
              "the managed argument record is five 32-bit fields");

void TouchScreenKeyboard_InternalConstructorHelper(ScriptingPtrArg self,
                                                   TouchScreenKeyboard_InternalConstructorHelperArguments* arguments,
                                                   ScriptingStringArg text, ScriptingStringArg placeholder);
void TouchScreenKeyboard_Destroy(ScriptingPtrArg self);
ScriptingString TouchScreenKeyboard_get_text(ScriptingPtrArg self);
void TouchScreenKeyboard_set_text(ScriptingPtrArg self, ScriptingStringArg text);
void TouchScreenKeyboard_set_hideInput(bool hidden);
bool TouchScreenKeyboard_get_active(ScriptingPtrArg self);
void TouchScreenKeyboard_set_active(ScriptingPtrArg self, bool active);
bool TouchScreenKeyboard_get_done(ScriptingPtrArg self);
bool TouchScreenKeyboard_get_wasCanceled(ScriptingPtrArg self);
