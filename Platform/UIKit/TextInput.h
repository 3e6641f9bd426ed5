#pragma once

#include <cstdint>
#include <string_view>

#include "Platform/UIKit/Geometry.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"

// Text entry of the stand-in system: text controls, toolbars and the system
// keyboard that shows while a text control is first responder. The user's
// keys arrive through UIKeyboard (events file, window, tests). Main thread.

// Keyboard types 0-7: default, ASCII capable, numbers and punctuation, URL,
// number pad, phone pad, name phone pad, e-mail address.
struct UITextInputTraits
{
    int64_t keyboardType = 0;
    // 0 default, 1 no autocorrection.
    int64_t autocorrectionType = 0;
    // 0 default, 1 alert.
    int64_t keyboardAppearance = 0;
    // 0 none, 1 words, 2 sentences, 3 all characters.
    int64_t autocapitalizationType = 2;
    // 0 default, 9 done.
    int64_t returnKeyType = 0;
    bool secureTextEntry = false;
};

// A view that takes text from the keyboard.
class UITextInputView : public UIView
{
public:
    explicit UITextInputView(const CGRect& frame);
    ~UITextInputView() override;

    const EngineString& text() const { return m_Text; }
    void setText(std::string_view text) { m_Text.assign(text.data(), text.size()); }
    UITextInputTraits& traits() { return m_Traits; }
    const UITextInputTraits& traits() const { return m_Traits; }
    double fontSize() const { return m_FontSize; }
    void setFontSize(double size) { m_FontSize = size; }
    // Shown above the keyboard while this view is first responder.
    UIView* inputAccessoryView() const { return m_InputAccessoryView; }
    void setInputAccessoryView(UIView* view) { m_InputAccessoryView = view; }

    // The keyboard shows for the first responder; taking over from another
    // view resigns that one first.
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

    // Replaces the whole text as the user would by selecting all and typing.
    void replaceAllText(std::string_view text);

    // A key press: text typed or pasted, the Return key.
    virtual void insertText(std::string_view text) = 0;
    virtual void pressReturn() = 0;

protected:
    virtual bool shouldBeginEditing() { return true; }
    virtual void didEndEditing() {}

private:
    EngineString m_Text;
    UITextInputTraits m_Traits;
    double m_FontSize;
    UIView* m_InputAccessoryView;
};

class UITextField;
class UITextFieldDelegate
{
public:
    virtual ~UITextFieldDelegate() = default;
    // The replacement text the user typed or pasted (UTF-8), taken as a whole.
    virtual bool textFieldShouldChangeCharacters(UITextField& field, std::string_view replacement) = 0;
    virtual bool textFieldShouldReturn(UITextField& field) = 0;
};

class UITextField : public UITextInputView
{
public:
    explicit UITextField(const CGRect& frame);

    const EngineString& placeholder() const { return m_Placeholder; }
    void setPlaceholder(std::string_view text) { m_Placeholder.assign(text.data(), text.size()); }
    // 3 rounded rectangle.
    int borderStyle() const { return m_BorderStyle; }
    void setBorderStyle(int style) { m_BorderStyle = style; }
    // 1 while editing.
    int clearButtonMode() const { return m_ClearButtonMode; }
    void setClearButtonMode(int mode) { m_ClearButtonMode = mode; }
    void setDelegate(UITextFieldDelegate* delegate) { m_Delegate = delegate; }

    void insertText(std::string_view text) override;
    void pressReturn() override;

protected:
    void didEndEditing() override;

private:
    EngineString m_Placeholder;
    int m_BorderStyle;
    int m_ClearButtonMode;
    UITextFieldDelegate* m_Delegate;
};

class UITextView;
class UITextViewDelegate
{
public:
    virtual ~UITextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(UITextView& view) = 0;
};

// Multi-line: Return adds a line; the input ends through its accessory
// toolbar's Done (which UIKeyboard::pressReturn presses for it).
class UITextView : public UITextInputView
{
public:
    explicit UITextView(const CGRect& frame) : UITextInputView(frame), m_Delegate(nullptr) {}

    void setDelegate(UITextViewDelegate* delegate) { m_Delegate = delegate; }

    void insertText(std::string_view text) override;
    void pressReturn() override;

protected:
    bool shouldBeginEditing() override;

private:
    UITextViewDelegate* m_Delegate;
};

// System items: 0 Done, 1 Cancel; -1 a custom view.
struct UIBarButtonItem
{
    int systemItem;
    UIView* customView;
    void (*action)(void* target);
    void* target;
};
constexpr int UIBarButtonSystemItemDone = 0;
constexpr int UIBarButtonSystemItemCancel = 1;

class UIToolbar : public UIView
{
public:
    explicit UIToolbar(const CGRect& frame);

    // Custom views join the toolbar as subviews.
    void setItems(const UIBarButtonItem* items, size_t count);
    const dynamic_array<UIBarButtonItem>& items() const { return m_Items; }
    // Taps the first item of that system kind; false when there is none.
    bool tapSystemItem(int systemItem);

private:
    dynamic_array<UIBarButtonItem> m_Items;
};

// The keyboard's notifications.
class UIKeyboardObserver
{
public:
    virtual ~UIKeyboardObserver() = default;
    // End frames in window coordinates.
    virtual void keyboardDidShow(const CGRect& endFrame) = 0;
    virtual void keyboardWillHide() = 0;
    virtual void keyboardDidChangeFrame(const CGRect& endFrame) = 0;
    // UITextFieldTextDidEndEditingNotification.
    virtual void textFieldDidEndEditing(UITextField& field) = 0;
};

namespace UIKeyboard
{
void addObserver(UIKeyboardObserver* observer);
void removeObserver(UIKeyboardObserver* observer);

UITextInputView* firstResponder();
bool isVisible();
// Where the keyboard is, in window coordinates: the bottom of the screen,
// 216 points high (162 in landscape).
CGRect frame();

// The user's side. Keys go to the first responder; nothing happens without
// one.
void typeText(std::string_view utf8);
void pressReturn();
// The Cancel item of the first responder's toolbar (its accessory or the
// toolbar holding it).
void pressCancel();
// The keyboard moved (undocked, slid off the screen).
void moveTo(const CGRect& endFrame);

// Told when the keyboard starts or stops taking text (the window turns its
// text input on and off).
using TextInputStateHook = void (*)(bool active);
void SetTextInputStateHook(TextInputStateHook hook);

// Drops the first responder and observers (tests).
void Reset();
} // namespace UIKeyboard

// +[UIApplication statusBarFrame]: a 20-point bar across the top of the
// screen, zero when the information dictionary hides it ("UIStatusBarHidden").
CGRect GetStatusBarFrame();
