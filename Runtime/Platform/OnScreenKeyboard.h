#pragma once

#include <string_view>

#include "Platform/UIKit/Geometry.h"
#include "Runtime/Core/Containers/LabelledString.h"

class UIView;
class UITextField;
class UITextView;
class UIToolbar;

// The on-screen keyboard: one text input (a field in a toolbar above the
// keyboard, or a multi-line view) opened by scripts, whose active, done and
// canceled states the engine polls every frame. Main thread only.

// Opens the input: keyboard type 0-7, autocorrection 0 off / 1 default,
// alert 0 default / 1 alert appearance; a null text opens empty. Closes an
// input still open first. Creates the keyboard.
void KeyboardSetParams(int keyboardType, int autocorrection, bool multiline, bool secure, int alert, const char* text,
                       const char* placeholder);
// Brings the input up (it takes the system keyboard) / takes it down; nothing
// before the keyboard exists.
void KeyboardShow();
void KeyboardHide();
// The text as typed; the initial text after a cancel. Creates the keyboard.
void KeyboardSetText(const char* utf8);
EngineString KeyboardGetText();
// False before the keyboard exists.
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
// Hides the input field above the keyboard (only for the keyboard types with
// a return key; the pads keep it). Recorded without a keyboard; applied at
// once to an active one.
void KeyboardSetInputHidden(bool hidden);
// The keyboard's area with the input above it, in the engine view's points;
// zero when hidden.
CGRect KeyboardQueryArea();

// Whether UTF-8 text holds an emoji (the single-line field refuses those).
bool StringContainsEmoji(std::string_view utf8);

// An interface rotation takes an active keyboard down and brings it back.
void KeyboardStartReorientation();
void KeyboardFinishReorientation();

// Creates the keyboard at start-up; a keyboard that exists already is kept
// and the second creation is reported as a broken invariant.
void InitializeKeyboard();

// The engine view the input is placed in (the shell's, at start-up).
void SetKeyboardHostView(UIView* view);
// A script opened the keyboard: the shell shows it at the start of the next
// frame (its request hook); without a hook it shows at once.
void RequestKeyboard();
void SetKeyboardRequestHook(void (*hook)());
// Frees the keyboard (process exit, tests); the hide-input request stays.
void DestroyKeyboard();

// The keyboard's controls (tests); null before the keyboard exists.
UITextField* GetKeyboardTextField();
UITextView* GetKeyboardTextView();
UIToolbar* GetKeyboardFieldToolbar();
UIView* GetKeyboardEditView();
