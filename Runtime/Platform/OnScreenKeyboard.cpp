/*
 * Runs one text input above the system keyboard, either a field inside a toolbar or a multi-line
 * view, and reports its text, area and state. A single KeyboardDelegate, held in gKeyboard, owns
 * the controls and receives the keyboard and text callbacks. KeyboardSetParams comes first and
 * selects and fills a control; KeyboardShow then makes it first responder, and the keyboard's
 * frame callbacks place and unhide it. Done, Cancel and Return all end in hide(), while the active
 * state is worked out again when the system keyboard leaves. The host view, the request hook and
 * the hide-input request live outside the delegate and outlast it.
 */
#include "Runtime/Platform/OnScreenKeyboard.h"

#include <algorithm>

#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/TextInput.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/TouchInput.h"

namespace
{
constexpr double kToolbarHeight = 64.0;
constexpr int64_t kKeyboardTypeURL = 3;
constexpr int64_t kKeyboardTypeEmailAddress = 7;
constexpr int64_t kReturnKeyDone = 9;

bool IsHighSurrogate(const uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(const uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Code points that extend the character before them into one composed
// sequence: combining marks, variation selectors, the enclosing keycap, skin
// tone modifiers and a zero-width joiner (with what it joins).
bool ExtendsComposedSequence(const uint32_t codePoint)
{
    return (codePoint >= 0x0300 && codePoint <= 0x036F) || (codePoint >= 0x1AB0 && codePoint <= 0x1AFF) ||
           (codePoint >= 0x1DC0 && codePoint <= 0x1DFF) || (codePoint >= 0x20D0 && codePoint <= 0x20FF) ||
           (codePoint >= 0xFE00 && codePoint <= 0xFE0F) || (codePoint >= 0xFE20 && codePoint <= 0xFE2F) ||
           (codePoint >= 0x1F3FB && codePoint <= 0x1F3FF) || (codePoint >= 0xE0100 && codePoint <= 0xE01EF) ||
           codePoint == 0x200D;
}

// The code point at units[index] and how many units it takes.
uint32_t CodePointAt(const uint16_t* units, const size_t count, const size_t index, size_t& length)
{
    if (IsHighSurrogate(units[index]) && index + 1 < count && IsLowSurrogate(units[index + 1]))
    {
        length = 2;
        return 0x10000 + ((static_cast<uint32_t>(units[index]) - 0xD800) << 10) + (units[index + 1] - 0xDC00);
    }
    length = 1;
    return units[index];
}

// Judges a whole composed sequence by its first code point, or by its first two units when it
// starts below U+10000. The length counts UTF-16 units, so one code point above U+FFFF already
// arrives here with length 2.
bool SequenceIsEmoji(const uint16_t* sequence, const size_t length)
{
    const uint32_t high = sequence[0];
    if (length > 1)
    {
        const uint32_t low = sequence[1];
        if (IsHighSurrogate(high))
        {
            if (!IsLowSurrogate(low))
                return false;
            const uint32_t codePoint = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
            // Whatever was joined on behind the first code point plays no part: 0x1F600 passes
            // with or without a skin tone, and 0x20000, an ideograph, lies above the range and
            // does not.
            return codePoint >= 0x1D000 && codePoint <= 0x1F9FF;
        }
        // A plain character counts when the enclosing keycap follows directly, as in "1" then
        // 20E3. 270A to 270D count with any extension, such as 270A followed by the skin tone D83C
        // DFFB.
        return low == 0x20E3 || (high >= 0x270A && high <= 0x270D);
    }
    return (high >= 0x2100 && high <= 0x27FF) || (high >= 0x2900 && high <= 0x297F) ||
           (high >= 0x2B05 && high <= 0x2BFF);
}

// UTF-16 units of UTF-8 text; a malformed sequence becomes U+FFFD.
void AppendUTF16OfUTF8(const std::string_view utf8, dynamic_array<uint16_t>& units)
{
    size_t i = 0;
    while (i < utf8.size())
    {
        const uint8_t lead = static_cast<uint8_t>(utf8[i]);
        // The lead byte's top bits give the sequence length; 0 marks a byte that cannot start one,
        // such as a continuation byte.
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        uint32_t codePoint = 0xFFFD;
        // A sequence cut off by the end of the text is given up here, before the loop below could
        // read past the view. One byte is consumed, so the bytes after it are looked at again.
        if (length == 0 || i + static_cast<size_t>(length) > utf8.size())
        {
            ++i;
            units.push_back(static_cast<uint16_t>(codePoint));
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. Example: E2 82 AC starts with 0x2, becomes 0x82, then 0x20AC.
        codePoint = length == 1 ? lead : lead & (0xFF >> (length + 1));
        bool valid = true;
        for (int k = 1; k < length; ++k)
        {
            const uint8_t next = static_cast<uint8_t>(utf8[i + static_cast<size_t>(k)]);
            valid = valid && (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // After a bad continuation byte only the lead is skipped, since the byte that broke the
        // sequence may itself start a good character. A well-formed sequence above 0x10FFFF is
        // skipped whole and yields a single U+FFFD.
        i += valid ? static_cast<size_t>(length) : 1;
        if (!valid || codePoint > 0x10FFFF)
            codePoint = 0xFFFD;
        if (codePoint >= 0x10000)
        {
            // Example: 0x1F600 less 0x10000 is 0xF600; its upper ten bits 0x3D give D83D and its
            // lower ten bits 0x200 give DE00.
            units.push_back(static_cast<uint16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
        }
        else
            units.push_back(static_cast<uint16_t>(codePoint));
    }
}

// An empty rectangle is not ignored: its origin is still taken into the result.
CGRect RectUnion(const CGRect& a, const CGRect& b)
{
    const double left = std::min(a.origin.x, b.origin.x);
    const double top = std::min(a.origin.y, b.origin.y);
    const double right = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const double bottom = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return CGRect{{left, top}, {right - left, bottom - top}};
}

// A rectangle in window coordinates in a view's coordinates (views are only
// moved, never turned, below the window).
CGRect ConvertFromWindow(const UIView* view, CGRect rect)
{
    // The walk stops at the view without a superview, the window, whose own origin must not be
    // subtracted. Adding the bounds origin accounts for scrolled content. Example: a host view 20
    // points down the window turns y 264 into 244. A null view leaves the rectangle unchanged.
    for (; view != nullptr && view->superview() != nullptr; view = view->superview())
    {
        rect.origin.x -= view->frame().origin.x - view->bounds().origin.x;
        rect.origin.y -= view->frame().origin.y - view->bounds().origin.y;
    }
    return rect;
}

// The text pointers are borrowed from the caller for the length of one setKeyboardParams call; the
// initial text is copied into m_InitialText there, since a cancel needs it later.
struct KeyboardRequest
{
    const char* text;
    const char* placeholder;
    int64_t keyboardType;
    int64_t autocorrectionType;
    int64_t keyboardAppearance;
    bool multiline;
    bool secure;
};

// One object serves both kinds of input. Both controls are built once and reused, so each
// setKeyboardParams must overwrite the text and traits left by the previous input.
class KeyboardDelegate final : public UIKeyboardObserver, public UITextFieldDelegate, public UITextViewDelegate
{
public:
    KeyboardDelegate();
    ~KeyboardDelegate() override;
    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    void setKeyboardParams(const KeyboardRequest& request);
    void show() { showUI(); }
    void hide();
    EngineString getText() const;
    void setText(const char* utf8);
    CGRect queryArea() const;
    void updateInputHidden();
    void startReorientation();
    void finishReorientation();

    bool active() const { return m_Active; }
    bool done() const { return m_Done; }
    bool canceled() const { return m_Canceled; }
    UITextField* textField() const { return m_TextField; }
    UITextView* textView() const { return m_TextView; }
    UIToolbar* fieldToolbar() const { return m_FieldToolbar; }
    UIView* editView() const { return m_EditView; }

    void keyboardDidShow(const CGRect& endFrame) override;
    void keyboardWillHide() override;
    void keyboardDidChangeFrame(const CGRect& endFrame) override;
    void textFieldDidEndEditing(UITextField& field) override;
    bool textFieldShouldChangeCharacters(UITextField& field, std::string_view replacement) override;
    bool textFieldShouldReturn(UITextField& field) override;
    bool textViewShouldBeginEditing(UITextView& view) override;

private:
    UIToolbar* createToolbarWithView(UIView* view);
    void showUI();
    void hideUI();
    void systemHideKeyboard();
    void positionInput(const CGRect& keyboard, double x, double y);
    void shouldHideInput(bool hide);
    UITextInputView* activeInput() const;

    static void textInputDone(void* target) { static_cast<KeyboardDelegate*>(target)->hide(); }
    static void textInputCancel(void* target);

    UITextView* m_TextView;
    UIToolbar* m_ViewToolbar;
    UITextField* m_TextField;
    UIToolbar* m_FieldToolbar;
    // The control that takes the typing, and below it the view placed in the host view. For
    // multi-line input both are m_TextView; for the field the second is the toolbar around it.
    // They are null until the first setKeyboardParams and are set together, so a check of one
    // covers the other.
    UITextInputView* m_InputView;
    UIView* m_EditView;
    // The system keyboard's rectangle in the host view's coordinates, without the input above it;
    // zeroed when the keyboard leaves.
    CGRect m_Area;
    EngineString m_InitialText;
    int64_t m_KeyboardType;
    bool m_Multiline;
    bool m_InputHidden;
    // True from setKeyboardParams on, before anything is visible. hide() does not clear it itself;
    // systemHideKeyboard() recomputes it.
    bool m_Active;
    bool m_Done;
    // A cancel sets m_Done as well, so a caller that sees done must check this to tell the two
    // endings apart.
    bool m_Canceled;
    bool m_Rotating;
};

// Kept apart from the delegate so that a host view, hook or hide-input request can be set before
// the keyboard exists. The host view is only pointed to, not owned.
struct KeyboardGlobals
{
    KeyboardDelegate* instance = nullptr;
    UIView* hostView = nullptr;
    void (*requestHook)() = nullptr;
    bool hideInputRequested = false;
    bool hideInputChanged = false;
};

KeyboardGlobals gKeyboard;

KeyboardDelegate& KeyboardInstance()
{
    if (gKeyboard.instance == nullptr)
        gKeyboard.instance = NewWithLabel<KeyboardDelegate>(MemoryLabel::Default);
    return *gKeyboard.instance;
}

KeyboardDelegate::KeyboardDelegate()
    : m_TextView(nullptr), m_ViewToolbar(nullptr), m_TextField(nullptr), m_FieldToolbar(nullptr), m_InputView(nullptr),
      m_EditView(nullptr), m_Area{}, m_InitialText(), m_KeyboardType(0), m_Multiline(false), m_InputHidden(false),
      m_Active(false), m_Done(false), m_Canceled(false), m_Rotating(false)
{
    m_TextView = NewWithLabel<UITextView>(MemoryLabel::Default, CGRect{{0.0, 480.0}, {480.0, 30.0}});
    m_TextView->setFontSize(18.0);
    m_TextView->setHidden(true);
    m_TextView->setDelegate(this);
    m_ViewToolbar = createToolbarWithView(nullptr);

    m_TextField = NewWithLabel<UITextField>(MemoryLabel::Default, CGRect{{0.0, 0.0}, {120.0, 30.0}});
    m_TextField->setBorderStyle(3);
    m_TextField->setFontSize(20.0);
    m_TextField->setClearButtonMode(1);
    m_TextField->setDelegate(this);
    m_FieldToolbar = createToolbarWithView(m_TextField);

    // Registered last, so a keyboard callback finds both controls and toolbars in place.
    UIKeyboard::addObserver(this);
}

KeyboardDelegate::~KeyboardDelegate()
{
    // Unregistered before the responder is resigned, so the keyboard going down does not call back
    // into an object being destroyed. The resign in turn must come while the controls still exist.
    UIKeyboard::removeObserver(this);
    if (m_InputView != nullptr)
        m_InputView->resignFirstResponder();
    UnregisterNativeOverlayView(m_ViewToolbar);
    UnregisterNativeOverlayView(m_FieldToolbar);
    // The field goes with its toolbar.
    UIView::Destroy(m_FieldToolbar);
    UIView::Destroy(m_ViewToolbar);
    UIView::Destroy(m_TextView);
}

UIToolbar* KeyboardDelegate::createToolbarWithView(UIView* const view)
{
    UIToolbar* const toolbar = NewWithLabel<UIToolbar>(MemoryLabel::Default, CGRect{{0.0, 160.0}, {320.0, 64.0}});
    toolbar->setHidden(false);
    UIBarButtonItem items[3];
    size_t count = 0;
    // The toolbar around the field gets three items, field, Done and Cancel; the one for the
    // multi-line view gets just the two buttons. Each toolbar is also registered as a native
    // overlay, which the destructor has to undo before destroying it.
    if (view != nullptr)
        items[count++] = UIBarButtonItem{-1, view, nullptr, nullptr};
    items[count++] = UIBarButtonItem{UIBarButtonSystemItemDone, nullptr, &KeyboardDelegate::textInputDone, this};
    items[count++] = UIBarButtonItem{UIBarButtonSystemItemCancel, nullptr, &KeyboardDelegate::textInputCancel, this};
    toolbar->setItems(items, count);
    RegisterNativeOverlayView(toolbar, 0);
    return toolbar;
}

UITextInputView* KeyboardDelegate::activeInput() const
{
    return m_Multiline ? static_cast<UITextInputView*>(m_TextView) : m_TextField;
}

void KeyboardDelegate::setKeyboardParams(const KeyboardRequest& request)
{
    // Must run before the members below change: hideUI() takes down whatever m_InputView and
    // m_EditView point to, which is still the old input. The m_Done it sets is cleared again
    // further down.
    if (m_Active)
        hide();
    m_InitialText = request.text != nullptr ? request.text : "";
    m_Multiline = request.multiline;
    m_KeyboardType = request.keyboardType;
    // In UIKit's numbering 0 is no capitalization and 2 is sentences; addresses should not begin
    // with a forced capital.
    const int64_t capitalization =
        request.keyboardType == kKeyboardTypeURL || request.keyboardType == kKeyboardTypeEmailAddress ? 0 : 2;

    // Depends on m_Multiline having been set above; just as shouldHideInput() below reads the new
    // m_KeyboardType.
    UITextInputView* const input = activeInput();
    input->setText(m_InitialText);
    UITextInputTraits& traits = input->traits();
    traits.keyboardType = request.keyboardType;
    traits.autocorrectionType = request.autocorrectionType;
    traits.secureTextEntry = request.secure;
    traits.keyboardAppearance = request.keyboardAppearance;
    traits.autocapitalizationType = capitalization;
    if (!m_Multiline)
        m_TextField->setPlaceholder(request.placeholder != nullptr ? request.placeholder : "");

    m_InputView = input;
    m_EditView = m_Multiline ? static_cast<UIView*>(m_TextView) : m_FieldToolbar;
    shouldHideInput(gKeyboard.hideInputRequested);
    m_Done = false;
    m_Canceled = false;
    m_Active = true;
}

void KeyboardDelegate::showUI()
{
    if (m_EditView == nullptr)
        return;
    // Added hidden because its place depends on the keyboard's frame, not known yet.
    // positionInput() sets the frame and then unhides it, once the keyboard reports where it is.
    m_EditView->setHidden(true);
    if (gKeyboard.hostView != nullptr)
        gKeyboard.hostView->addSubview(m_EditView);
    m_InputView->becomeFirstResponder();
}

void KeyboardDelegate::hideUI()
{
    if (m_EditView == nullptr)
        return;
    m_InputView->resignFirstResponder();
    m_EditView->removeFromSuperview();
    m_EditView->setHidden(true);
}

void KeyboardDelegate::hide()
{
    hideUI();
    m_Done = true;
}

void KeyboardDelegate::textInputCancel(void* const target)
{
    KeyboardDelegate* const keyboard = static_cast<KeyboardDelegate*>(target);
    // Set before hide(), so that an end-of-editing callback during the hide already finds the
    // input canceled and getText() returns the initial text.
    keyboard->m_Canceled = true;
    keyboard->hide();
}

EngineString KeyboardDelegate::getText() const
{
    if (m_Canceled)
        return m_InitialText;
    // Before the first setKeyboardParams there is no selected input, so the result is empty even
    // if setText() has already written to the field.
    return m_InputView != nullptr ? m_InputView->text() : EngineString();
}

void KeyboardDelegate::setText(const char* const utf8)
{
    UITextInputView* const input = activeInput();
    const std::string_view text = utf8 != nullptr ? utf8 : "";
    // The 7.x text controls keep their old text unless it is replaced as an
    // edit of the whole document.
    const char* const version = UIDevice::systemVersion();
    if (CompareVersionStrings(version, "7.0") >= 0 && CompareVersionStrings(version, "8.0") < 0)
        input->replaceAllText(text);
    input->setText(text);
}

CGRect KeyboardDelegate::queryArea() const
{
    if (m_EditView == nullptr || m_EditView->hidden())
        return m_Area;
    // Example: a 320 by 216 keyboard at y 264 with the toolbar at y 180 gives one area from y 180
    // to 480, 300 points high.
    return RectUnion(m_Area, m_EditView->frame());
}

void KeyboardDelegate::positionInput(const CGRect& keyboard, const double x, const double y)
{
    if (m_Multiline)
    {
        const double height = GetScreenDPI() > 300.0f ? 75.0 : 100.0;
        m_EditView->setFrame(CGRect{{0.0, y - kToolbarHeight}, {keyboard.size.width, height}});
    }
    else
    {
        // The status bar height is cut to whole points. Example: keyboard 320 wide at y 264,
        // status bar 20: the toolbar goes to 264 - 64 - 20 = 180 and the field inside becomes 320
        // - 154 = 166 wide.
        const double statusBar = static_cast<double>(static_cast<long>(GetStatusBarFrame().size.height));
        m_EditView->setFrame(CGRect{{0.0, y - kToolbarHeight - statusBar}, {keyboard.size.width, kToolbarHeight}});
        CGRect field = m_TextField->frame();
        field.size.width = keyboard.size.width - (54.0 + 100.0);
        m_TextField->setFrame(field);
    }
    m_Area = CGRect{{x, y}, {keyboard.size.width, keyboard.size.height}};
    updateInputHidden();
}

void KeyboardDelegate::shouldHideInput(const bool hide)
{
    // A request to hide is dropped for types 4 to 6, whose input stays visible. The answer depends
    // on m_KeyboardType, so it has to be worked out again for every new input.
    m_InputHidden = hide && ((m_KeyboardType >= 0 && m_KeyboardType <= 3) || m_KeyboardType == 7);
}

void KeyboardDelegate::updateInputHidden()
{
    // A request made while no input was active waits behind this flag and is picked up the next
    // time the input is positioned.
    if (gKeyboard.hideInputChanged)
    {
        shouldHideInput(gKeyboard.hideInputRequested);
        gKeyboard.hideInputChanged = false;
    }
    // Hiding the toolbar hides its Done and Cancel buttons too, so the return key, which
    // textFieldShouldReturn() turns into hide(), is labelled Done instead.
    m_TextField->traits().returnKeyType = m_InputHidden ? kReturnKeyDone : 0;
    if (m_EditView != nullptr)
        m_EditView->setHidden(m_InputHidden);
    if (m_InputView != nullptr)
        m_InputView->setHidden(m_InputHidden);
}

void KeyboardDelegate::systemHideKeyboard()
{
    // The multi-line view is its own edit view and stays active if it is still first responder.
    // For the field the edit view is the toolbar, which is not what showUI() made first responder,
    // so the input becomes inactive.
    m_Active = m_EditView != nullptr && UIKeyboard::firstResponder() == m_EditView;
    if (m_EditView != nullptr)
        m_EditView->setHidden(true);
    m_Area = CGRect{};
}

void KeyboardDelegate::keyboardDidShow(const CGRect& endFrame)
{
    if (m_InputView == nullptr)
        return;
    const CGRect keyboard = ConvertFromWindow(gKeyboard.hostView, endFrame);
    positionInput(keyboard, keyboard.origin.x, keyboard.origin.y);
    m_Active = true;
}

void KeyboardDelegate::keyboardDidChangeFrame(const CGRect& endFrame)
{
    // Set before the test below, because systemHideKeyboard() may have to clear it again. A frame
    // starting at or below the view's bottom edge means the keyboard has left: in a view 480 high,
    // y 480 hides and y 264 positions.
    m_Active = true;
    const CGRect keyboard = ConvertFromWindow(gKeyboard.hostView, endFrame);
    const double viewHeight =
        gKeyboard.hostView != nullptr ? gKeyboard.hostView->bounds().size.height : UIScreen::bounds().size.height;
    if (keyboard.origin.y >= viewHeight)
        systemHideKeyboard();
    else if (m_InputView != nullptr)
        positionInput(keyboard, keyboard.origin.x, keyboard.origin.y);
}

void KeyboardDelegate::keyboardWillHide()
{
    systemHideKeyboard();
}

void KeyboardDelegate::textFieldDidEndEditing(UITextField&)
{
    hide();
}

bool KeyboardDelegate::textFieldShouldChangeCharacters(UITextField&, const std::string_view replacement)
{
    // A deletion arrives as an empty replacement, which holds no emoji and is let through.
    return !StringContainsEmoji(replacement);
}

bool KeyboardDelegate::textFieldShouldReturn(UITextField&)
{
    hide();
    return true;
}

bool KeyboardDelegate::textViewShouldBeginEditing(UITextView& view)
{
    // The multi-line view has no buttons of its own, so the Done and Cancel toolbar is attached on
    // top of the keyboard just before editing starts.
    view.setInputAccessoryView(m_ViewToolbar);
    return true;
}

void KeyboardDelegate::startReorientation()
{
    if (!m_Active)
        return;
    hideUI();
    // Remembered separately because taking the keyboard down can clear m_Active;
    // finishReorientation() relies on this flag alone to know that an input must come back.
    m_Rotating = true;
}

void KeyboardDelegate::finishReorientation()
{
    if (!m_Rotating)
        return;
    showUI();
    m_Rotating = false;
}
} // namespace

bool StringContainsEmoji(const std::string_view utf8)
{
    if (utf8.empty())
        return false;
    dynamic_array<uint16_t> units(MemoryLabel::TempAlloc);
    // One reservation is enough: a UTF-8 byte yields at most one UTF-16 unit, and four-byte
    // characters yield two.
    units.reserve(utf8.size());
    AppendUTF16OfUTF8(utf8, units);
    const size_t count = units.size();
    size_t index = 0;
    while (index < count)
    {
        const size_t start = index;
        size_t length = 0;
        CodePointAt(units.data(), count, index, length);
        index += length;
        // Gathers everything that belongs to the character at start, so a base and its marks are
        // judged together. The base is consumed before this loop, so each outer pass advances.
        while (index < count)
        {
            const uint32_t next = CodePointAt(units.data(), count, index, length);
            if (!ExtendsComposedSequence(next))
                break;
            index += length;
            // A joiner takes the character after it into the sequence.
            if (next == 0x200D && index < count)
            {
                CodePointAt(units.data(), count, index, length);
                index += length;
            }
        }
        if (SequenceIsEmoji(units.data() + start, index - start))
            return true;
    }
    return false;
}

void KeyboardSetParams(const int keyboardType, const int autocorrection, const bool multiline, const bool secure,
                       const int alert, const char* const text, const char* const placeholder)
{
    KeyboardRequest request{};
    request.text = text;
    request.placeholder = placeholder;
    // Out-of-range types are pulled to the nearest end: -1 becomes 0 and 9 becomes 7. In the next
    // line UIKit's numbering runs the other way round, with 1 for no autocorrection and 0 for the
    // default.
    request.keyboardType = std::clamp(keyboardType, 0, 7);
    request.autocorrectionType = autocorrection == 0 ? 1 : 0;
    request.keyboardAppearance = alert == 1 ? 1 : 0;
    request.multiline = multiline;
    request.secure = secure;
    KeyboardInstance().setKeyboardParams(request);
}

void KeyboardShow()
{
    // Without an earlier KeyboardSetParams nothing appears, as no input is selected. Showing again
    // does not reset the done or canceled state.
    if (gKeyboard.instance != nullptr)
        gKeyboard.instance->show();
}

void KeyboardHide()
{
    if (gKeyboard.instance != nullptr)
        gKeyboard.instance->hide();
}

void KeyboardSetText(const char* const utf8)
{
    KeyboardInstance().setText(utf8);
}

EngineString KeyboardGetText()
{
    return KeyboardInstance().getText();
}

bool KeyboardIsActive()
{
    return gKeyboard.instance != nullptr && gKeyboard.instance->active();
}

bool KeyboardIsDone()
{
    return gKeyboard.instance != nullptr && gKeyboard.instance->done();
}

bool KeyboardWasCanceled()
{
    return gKeyboard.instance != nullptr && gKeyboard.instance->canceled();
}

void KeyboardSetInputHidden(const bool hidden)
{
    gKeyboard.hideInputRequested = hidden;
    gKeyboard.hideInputChanged = true;
    // Without an active input only the request is stored; setKeyboardParams() reads it when the
    // next input opens.
    if (gKeyboard.instance != nullptr && gKeyboard.instance->active())
        gKeyboard.instance->updateInputHidden();
}

CGRect KeyboardQueryArea()
{
    return gKeyboard.instance != nullptr ? gKeyboard.instance->queryArea() : CGRect{};
}

void KeyboardStartReorientation()
{
    if (gKeyboard.instance != nullptr)
        gKeyboard.instance->startReorientation();
}

void KeyboardFinishReorientation()
{
    if (gKeyboard.instance != nullptr)
        gKeyboard.instance->finishReorientation();
}

void SetKeyboardHostView(UIView* const view)
{
    gKeyboard.hostView = view;
}

void InitializeKeyboard()
{
    // KeyboardSetParams, KeyboardSetText and KeyboardGetText create the keyboard on demand, so
    // this has to run before the first of them.
    if (gKeyboard.instance != nullptr)
    {
        HandleAssertionFailure("+[KeyboardDelegate Initialize]", "Classes/Keyboard", 0,
                               "[KeyboardDelegate Initialize] called after creating keyboard");
        return;
    }
    KeyboardInstance();
}

void RequestKeyboard()
{
    if (gKeyboard.requestHook != nullptr)
        gKeyboard.requestHook();
    else
        KeyboardShow();
}

void SetKeyboardRequestHook(void (*const hook)())
{
    gKeyboard.requestHook = hook;
}

void DestroyKeyboard()
{
    // The label must match the one used in KeyboardInstance(). With the pointer cleared
    // afterwards, a later KeyboardSetParams builds a new keyboard.
    if (gKeyboard.instance != nullptr)
        DeleteWithLabel(gKeyboard.instance, MemoryLabel::Default);
    gKeyboard.instance = nullptr;
}

UITextField* GetKeyboardTextField()
{
    return gKeyboard.instance != nullptr ? gKeyboard.instance->textField() : nullptr;
}

UITextView* GetKeyboardTextView()
{
    return gKeyboard.instance != nullptr ? gKeyboard.instance->textView() : nullptr;
}

UIToolbar* GetKeyboardFieldToolbar()
{
    return gKeyboard.instance != nullptr ? gKeyboard.instance->fieldToolbar() : nullptr;
}

UIView* GetKeyboardEditView()
{
    return gKeyboard.instance != nullptr ? gKeyboard.instance->editView() : nullptr;
}
