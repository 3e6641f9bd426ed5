/*
 * Tracks which text control has the keyboard and passes the user's keys to it. One shared state
 * holds the first responder, the observers and the text input hook; the keyboard counts as visible
 * exactly while there is a first responder. Gaining or losing that role changes the state first,
 * then calls the hook, then tells the observers. Typed text and Return go through the responder's
 * virtual methods, which ask a delegate or tap a toolbar item.
 */
#include "Platform/UIKit/TextInput.h"

#include <algorithm>
#include <iterator>

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/Device.h"

namespace
{
constexpr double kKeyboardHeightPortrait = 216.0;
constexpr double kKeyboardHeightLandscape = 162.0;
constexpr int kMaxKeyboardObservers = 8;

// Holds plain pointers and owns none of them. Empty observer slots are null and may lie between
// used ones.
struct KeyboardState
{
    UITextInputView* firstResponder = nullptr;
    UIKeyboardObserver* observers[kMaxKeyboardObservers] = {};
    UIKeyboard::TextInputStateHook textInputHook = nullptr;
};

KeyboardState& GetKeyboardState()
{
    static KeyboardState state;
    return state;
}

// Observers may remove themselves while told: the list is copied first.
template <typename Notify>
void NotifyKeyboardObservers(Notify notify)
{
    // An observer added during a round is first told in the next one. Showing the keyboard runs
    // two rounds, so one added in keyboardDidShow still gets the keyboardDidChangeFrame that
    // follows.
    UIKeyboardObserver* observers[kMaxKeyboardObservers];
    std::copy(std::begin(GetKeyboardState().observers), std::end(GetKeyboardState().observers), observers);
    for (UIKeyboardObserver* const observer : observers)
    {
        if (observer != nullptr)
            notify(*observer);
    }
}

// The accessory view wins over the superview. Null when neither is a toolbar.
UIToolbar* ToolbarOf(UITextInputView& view)
{
    if (UIToolbar* const accessory = dynamic_cast<UIToolbar*>(view.inputAccessoryView()))
        return accessory;
    return dynamic_cast<UIToolbar*>(view.superview());
}
} // namespace

UITextInputView::UITextInputView(const CGRect& frame)
    : UIView(frame), m_Text(), m_Traits(), m_FontSize(17.0), m_InputAccessoryView(nullptr)
{
}

UITextInputView::~UITextInputView()
{
    // Clearing the pointer keeps later keys from reaching a destroyed view. Derived parts are
    // already gone here, so a call to didEndEditing would reach just the empty base version.
    if (GetKeyboardState().firstResponder == this)
        GetKeyboardState().firstResponder = nullptr;
}

bool UITextInputView::isFirstResponder() const
{
    return GetKeyboardState().firstResponder == this;
}

bool UITextInputView::becomeFirstResponder()
{
    KeyboardState& state = GetKeyboardState();
    if (state.firstResponder == this)
        return true;
    // Asked before the old responder resigns, so a refusal leaves that one and its keyboard in
    // place.
    if (!shouldBeginEditing())
        return false;
    // Handing over from A to B gives this order: hook off, keyboardWillHide, A's didEndEditing,
    // then hook on, keyboardDidShow and keyboardDidChangeFrame for B.
    if (state.firstResponder != nullptr)
        state.firstResponder->resignFirstResponder();
    state.firstResponder = this;
    if (state.textInputHook != nullptr)
        state.textInputHook(true);
    const CGRect frame = UIKeyboard::frame();
    NotifyKeyboardObservers([&](UIKeyboardObserver& observer) { observer.keyboardDidShow(frame); });
    NotifyKeyboardObservers([&](UIKeyboardObserver& observer) { observer.keyboardDidChangeFrame(frame); });
    return true;
}

bool UITextInputView::resignFirstResponder()
{
    KeyboardState& state = GetKeyboardState();
    if (state.firstResponder != this)
        return true;
    // Cleared before anyone is told: observers then see the keyboard as hidden, and a nested
    // resign returns at once instead of repeating the notices.
    state.firstResponder = nullptr;
    if (state.textInputHook != nullptr)
        state.textInputHook(false);
    NotifyKeyboardObservers([](UIKeyboardObserver& observer) { observer.keyboardWillHide(); });
    didEndEditing();
    return true;
}

void UITextInputView::replaceAllText(const std::string_view text)
{
    setText(text);
}

UITextField::UITextField(const CGRect& frame)
    : UITextInputView(frame), m_Placeholder(), m_BorderStyle(0), m_ClearButtonMode(0), m_Delegate(nullptr)
{
}

void UITextField::insertText(const std::string_view text)
{
    // The delegate is asked while the field still has its old text. A refusal drops the whole
    // replacement.
    if (m_Delegate != nullptr && !m_Delegate->textFieldShouldChangeCharacters(*this, text))
        return;
    EngineString changed = this->text();
    changed.append(text.data(), text.size());
    setText(changed);
}

void UITextField::pressReturn()
{
    // The delegate's answer is not used. The field stays first responder unless the delegate
    // resigns it.
    if (m_Delegate != nullptr)
        m_Delegate->textFieldShouldReturn(*this);
}

void UITextField::didEndEditing()
{
    // Runs at the end of resignFirstResponder, after keyboardWillHide, when the field is no longer
    // first responder.
    NotifyKeyboardObservers([this](UIKeyboardObserver& observer) { observer.textFieldDidEndEditing(*this); });
}

void UITextView::insertText(const std::string_view text)
{
    // No delegate is asked; a line break in the text is appended like any other character.
    EngineString changed = this->text();
    changed.append(text.data(), text.size());
    setText(changed);
}

void UITextView::pressReturn()
{
    // Adds no line break. Without a toolbar or a Done item nothing happens.
    if (UIToolbar* const toolbar = ToolbarOf(*this))
        toolbar->tapSystemItem(UIBarButtonSystemItemDone);
}

bool UITextView::shouldBeginEditing()
{
    return m_Delegate == nullptr || m_Delegate->textViewShouldBeginEditing(*this);
}

UIToolbar::UIToolbar(const CGRect& frame) : UIView(frame), m_Items(MemoryLabel::Default)
{
}

void UIToolbar::setItems(const UIBarButtonItem* const items, const size_t count)
{
    m_Items.assign(items, items + count);
    for (const UIBarButtonItem& item : m_Items)
    {
        // The check keeps a custom view that is already in this toolbar from being added again
        // when the same items are set twice.
        if (item.customView != nullptr && item.customView->superview() != this)
            addSubview(item.customView);
    }
}

bool UIToolbar::tapSystemItem(const int systemItem)
{
    for (const UIBarButtonItem& item : m_Items)
    {
        if (item.systemItem == systemItem)
        {
            if (item.action != nullptr)
                item.action(item.target);
            // A match counts as tapped even without an action. The list is not read again after
            // the action, so an action may replace the items.
            return true;
        }
    }
    return false;
}

namespace UIKeyboard
{
void addObserver(UIKeyboardObserver* const observer)
{
    // All slots are checked for the observer before a free one is taken. Removal leaves gaps: with
    // the slots null, A, a single pass would put A in the first slot too and it would be told
    // twice.
    for (UIKeyboardObserver*& slot : GetKeyboardState().observers)
    {
        if (slot == observer)
            return;
    }
    for (UIKeyboardObserver*& slot : GetKeyboardState().observers)
    {
        if (slot == nullptr)
        {
            slot = observer;
            return;
        }
    }
}

void removeObserver(UIKeyboardObserver* const observer)
{
    for (UIKeyboardObserver*& slot : GetKeyboardState().observers)
    {
        // The other observers keep their slots, so the order of notices follows the slots and not
        // the order of registration.
        if (slot == observer)
            slot = nullptr;
    }
}

UITextInputView* firstResponder()
{
    return GetKeyboardState().firstResponder;
}

bool isVisible()
{
    return GetKeyboardState().firstResponder != nullptr;
}

CGRect frame()
{
    const CGRect screen = UIScreen::bounds();
    const int orientation = UIApplication::statusBarOrientation();
    const bool landscape = orientation == 3 || orientation == 4;
    // The bounds are taken as portrait and swapped for orientations 3 and 4. A 320 x 480 screen
    // gives a keyboard at y 264, 320 wide and 216 high; in landscape it is at y 158, 480 wide and
    // 162 high.
    const double width = landscape ? screen.size.height : screen.size.width;
    const double height = landscape ? screen.size.width : screen.size.height;
    const double keyboardHeight = landscape ? kKeyboardHeightLandscape : kKeyboardHeightPortrait;
    return CGRect{{0.0, height - keyboardHeight}, {width, keyboardHeight}};
}

void typeText(const std::string_view utf8)
{
    if (UITextInputView* const responder = firstResponder())
        responder->insertText(utf8);
}

void pressReturn()
{
    if (UITextInputView* const responder = firstResponder())
        responder->pressReturn();
}

void pressCancel()
{
    UITextInputView* const responder = firstResponder();
    if (responder == nullptr)
        return;
    // The responder is not resigned here; that is left to the Cancel item's action.
    if (UIToolbar* const toolbar = ToolbarOf(*responder))
        toolbar->tapSystemItem(UIBarButtonSystemItemCancel);
}

void moveTo(const CGRect& endFrame)
{
    // Just the observers learn of the move: frame() goes on answering the docked position, and the
    // first responder stays.
    NotifyKeyboardObservers([&](UIKeyboardObserver& observer) { observer.keyboardDidChangeFrame(endFrame); });
}

void SetTextInputStateHook(const TextInputStateHook hook)
{
    GetKeyboardState().textInputHook = hook;
}

void Reset()
{
    KeyboardState& state = GetKeyboardState();
    // Neither the hook nor the observers are told, and the hook stays set.
    state.firstResponder = nullptr;
    for (UIKeyboardObserver*& slot : state.observers)
        slot = nullptr;
}
} // namespace UIKeyboard

CGRect GetStatusBarFrame()
{
    bool hidden = false;
    // The bar is empty when the lookup succeeds and the value is true; otherwise it is shown.
    if (NSBundle::InfoBool("UIStatusBarHidden", &hidden) && hidden)
        return CGRect{};
    const CGRect screen = UIScreen::bounds();
    const int orientation = UIApplication::statusBarOrientation();
    const bool landscape = orientation == 3 || orientation == 4;
    return CGRect{{0.0, 0.0}, {landscape ? screen.size.height : screen.size.width, 20.0}};
}
