/*
 * Drives the on-screen keyboard from both sides: requests go in through the Keyboard functions,
 * typing, key presses and movement come from UIKeyboard, and the outcome is read from the queries
 * and the views. KeyboardSetParams prepares the input and already makes it count as active;
 * KeyboardShow then puts it in the host view and gives it the focus. The keyboard is one state
 * shared by the whole process, so the fixture gives each test a fresh host view and takes the
 * keyboard down before that host. The emoji check, which decides what the single-line field
 * accepts, is tested apart from it.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/TextInput.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/OnScreenKeyboard.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Player/PlayerInitialization.h"

namespace
{
class OnScreenKeyboardTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept because a test may switch to another device model, which must not carry over to the
        // next test.
        m_Saved = GetDeviceProfile();
        m_Host = NewWithLabel<UIView>(MemoryLabel::Default, UIScreen::bounds());
        SetKeyboardHostView(m_Host);
        KeyboardSetInputHidden(false);
    }
    void TearDown() override
    {
        // The order matters: the keyboard goes while its host still exists, then the host is
        // unset, and only then destroyed, so nothing is left pointing at a deleted view.
        DestroyKeyboard();
        SetKeyboardHostView(nullptr);
        UIView::Destroy(m_Host);
        UIKeyboard::Reset();
        KeyboardSetInputHidden(false);
        SetDeviceProfile(m_Saved);
        // Device answers are cached, so restoring the profile alone could leave the values of the
        // previous model in use.
        ResetDeviceInfoCaches();
    }
    // Opens with fixed settings: autocorrection 1, no secure entry, appearance 0 and the
    // placeholder "Name". Tests of those settings call KeyboardSetParams themselves.
    static void Open(int type, bool multiline, const char* text)
    {
        KeyboardSetParams(type, 1, multiline, false, 0, text, "Name");
        KeyboardShow();
    }
    double HostHeight() const { return m_Host->bounds().size.height; }

    DeviceProfile m_Saved;
    UIView* m_Host = nullptr;
};

TEST(KeyboardEmojiTests, EmojiSequencesAreRecognised)
{
    // The large range is tested at its edges: F0 9F A7 BF decodes to U+1F9FF and counts, while
    // U+1FA00 just past it does not. A digit counts only through the keycap mark after it, a
    // combining accent is not enough, and one emoji within plain text marks the whole string.
    const struct
    {
        const char* text;
        bool emoji;
    } cases[] = {
        {"", false},
        {"plain text", false},
        {"\xC3\xA9t\xC3\xA9", false},                  // été
        {"\xE4\xB8\xAD\xE6\x96\x87", false},           // CJK
        {"\xF0\x9F\x98\x80", true},                    // U+1F600
        {"\xF0\x9D\x80\x80", true},                    // U+1D000, the range's start
        {"\xF0\x9F\xA7\xBF", true},                    // U+1F9FF, its end
        {"\xF0\x9F\xA8\x80", false},                   // U+1FA00, past it
        {"\xF0\x90\x80\x80", false},                   // U+10000, another plane's letter
        {"1\xE2\x83\xA3", true},                       // keycap one
        {"\xE2\x9C\x8A", true},                        // U+270A alone
        {"\xE2\x9C\x8A\xEF\xB8\x8F", true},            // with a variation selector
        {"\xE2\x84\xA2", true},                        // U+2122, trade mark
        {"\xE2\xA4\xB4", true},                        // U+2934
        {"\xE2\xAC\x85", true},                        // U+2B05
        {"\xE2\xAC\x80", false},                       // U+2B00
        {"a\xCC\x81", false},                          // a with a combining acute
        {"ok \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", true}, // a thumb with a skin tone
    };
    for (const auto& test : cases)
        EXPECT_EQ(StringContainsEmoji(test.text), test.emoji) << test.text;
}

TEST_F(OnScreenKeyboardTests, TheEnginesKeyboardHidingReachesTheKeyboard)
{
    InstallPlatformServices();
    Open(0, false, "typed");
    ASSERT_TRUE(KeyboardIsActive());
    // Asserted first because the hook is called on the next line. It is set only between
    // installing and uninstalling the platform services.
    ASSERT_NE(GetPlayerLifecycleHooks().hideKeyboard, nullptr);
    GetPlayerLifecycleHooks().hideKeyboard();
    EXPECT_FALSE(KeyboardIsActive());
    UninstallPlatformServices();
    EXPECT_EQ(GetPlayerLifecycleHooks().hideKeyboard, nullptr);
}

TEST_F(OnScreenKeyboardTests, NullTextAndCancelGiveTheInitialText)
{
    // Before any request the keyboard is neither active nor done, so a caller cannot take "not
    // active" to mean "finished".
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    Open(0, false, nullptr);
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_EQ(KeyboardGetText(), "");
    UIKeyboard::typeText("typed");
    EXPECT_EQ(KeyboardGetText(), "typed");
    // Cancel throws away what was typed and returns to the initial text, which was null here and
    // so reads as empty.
    UIKeyboard::pressCancel();
    EXPECT_TRUE(KeyboardWasCanceled());
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_EQ(KeyboardGetText(), "");

    Open(0, false, "start");
    // The new request has to clear the done and canceled marks that the canceled input left
    // behind.
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    UIKeyboard::typeText("ed");
    UIKeyboard::pressReturn();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_EQ(KeyboardGetText(), "started");
    EXPECT_EQ(UIKeyboard::firstResponder(), nullptr);
}

TEST_F(OnScreenKeyboardTests, TheFieldRefusesEmojiTheTextViewTakesThem)
{
    Open(0, false, "a");
    // An insertion with an emoji is refused as a whole: the "b" in front of it is lost too, and
    // the text stays "a" until the plain "c" makes it "ac".
    UIKeyboard::typeText("b\xF0\x9F\x98\x80");
    EXPECT_EQ(KeyboardGetText(), "a");
    UIKeyboard::typeText("c");
    EXPECT_EQ(KeyboardGetText(), "ac");

    Open(0, true, "a");
    UIKeyboard::typeText("b\xF0\x9F\x98\x80");
    EXPECT_EQ(KeyboardGetText(), "ab\xF0\x9F\x98\x80");
    // Return in the text view ends the input through its toolbar's Done.
    UIKeyboard::pressReturn();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
}

TEST_F(OnScreenKeyboardTests, TheInputSitsAboveTheKeyboardAndSlidingOffHidesIt)
{
    Open(0, false, "x");
    const CGRect keyboard = UIKeyboard::frame();
    UIView* const edit = GetKeyboardEditView();
    ASSERT_EQ(edit, static_cast<UIView*>(GetKeyboardFieldToolbar()));
    EXPECT_EQ(edit->superview(), m_Host);
    EXPECT_FALSE(edit->hidden());
    const double statusBar = GetStatusBarFrame().size.height;
    // The toolbar starts 64 points and the status bar's height above the keyboard. With a keyboard
    // at 300 and a status bar of 20, its top would be at 216.
    EXPECT_EQ(edit->frame().origin.y, keyboard.origin.y - 64.0 - statusBar);
    EXPECT_EQ(edit->frame().size.width, keyboard.size.width);
    EXPECT_EQ(static_cast<UIView*>(GetKeyboardTextField())->frame().size.width, keyboard.size.width - 154.0);
    const CGRect area = KeyboardQueryArea();
    EXPECT_EQ(area.origin.y, edit->frame().origin.y);
    // The area reaches from the top of the input to the bottom of the keyboard. With the input at
    // 216 and a keyboard from 300 to 500, the height would be 284.
    EXPECT_EQ(area.size.height, keyboard.origin.y + keyboard.size.height - edit->frame().origin.y);

    // The keyboard slides off the bottom of the view.
    UIKeyboard::moveTo(CGRect{{0.0, HostHeight()}, keyboard.size});
    // The keyboard's top now lies on the host's lower edge, so none of it is visible and the input
    // goes with it.
    EXPECT_TRUE(edit->hidden());
    const CGRect cleared = KeyboardQueryArea();
    EXPECT_EQ(cleared.size.width, 0.0);
    EXPECT_EQ(cleared.size.height, 0.0);
    // The field is no longer first responder's edit view: not active.
    EXPECT_FALSE(KeyboardIsActive());
}

TEST_F(OnScreenKeyboardTests, HideInputAppliesToKeyboardsWithAReturnKey)
{
    // Recorded without a keyboard.
    KeyboardSetInputHidden(true);
    EXPECT_EQ(GetKeyboardTextField(), nullptr);

    // Type 4 ignores the recorded setting: its input stays visible and its return key type stays
    // 0. Type 0 below hides both the view and the field, and its return key type becomes 9.
    Open(4, false, "");
    EXPECT_FALSE(GetKeyboardEditView()->hidden());
    EXPECT_EQ(GetKeyboardTextField()->traits().returnKeyType, 0);

    Open(0, false, "");
    EXPECT_TRUE(GetKeyboardEditView()->hidden());
    EXPECT_TRUE(GetKeyboardTextField()->hidden());
    EXPECT_EQ(GetKeyboardTextField()->traits().returnKeyType, 9);
    // Applied at once to the active keyboard.
    KeyboardSetInputHidden(false);
    EXPECT_FALSE(GetKeyboardEditView()->hidden());
    EXPECT_EQ(GetKeyboardTextField()->traits().returnKeyType, 0);
}

TEST_F(OnScreenKeyboardTests, TraitsFollowTheRequest)
{
    // Types 0, 1 and 4 capitalize with 2, while types 3 and 7 turn capitalization off with 0.
    const struct
    {
        int type;
        int64_t capitalization;
    } cases[] = {{0, 2}, {1, 2}, {3, 0}, {4, 2}, {7, 0}};
    for (const auto& test : cases)
    {
        // The autocorrection argument and the trait run opposite ways: 0 here gives the trait 1,
        // and the 1 passed for the text view below gives 0. No KeyboardShow is needed, as the
        // traits are set with the parameters.
        KeyboardSetParams(test.type, 0, false, true, 1, "t", "p");
        const UITextInputTraits& traits = GetKeyboardTextField()->traits();
        EXPECT_EQ(traits.keyboardType, test.type);
        EXPECT_EQ(traits.autocapitalizationType, test.capitalization) << test.type;
        EXPECT_EQ(traits.autocorrectionType, 1);
        EXPECT_EQ(traits.keyboardAppearance, 1);
        EXPECT_TRUE(traits.secureTextEntry);
        EXPECT_EQ(GetKeyboardTextField()->placeholder(), "p");
    }
    KeyboardSetParams(0, 1, true, false, 0, "t", "p");
    EXPECT_EQ(GetKeyboardTextView()->traits().autocorrectionType, 0);
    EXPECT_EQ(GetKeyboardTextView()->traits().keyboardAppearance, 0);
}

TEST_F(OnScreenKeyboardTests, TheTextViewHeightFollowsTheScreenDensity)
{
    const struct
    {
        const char* model;
        double height;
    } cases[] = {{"iPhone8,1", 75.0}, {"iPad2,5", 100.0}};
    for (const auto& test : cases)
    {
        DeviceProfile profile = m_Saved;
        std::snprintf(profile.model, sizeof(profile.model), "%s", test.model);
        SetDeviceProfile(profile);
        // Without this the second model could be laid out with the density cached for the first.
        ResetDeviceInfoCaches();
        Open(0, true, "");
        EXPECT_EQ(GetKeyboardEditView()->frame().size.height, test.height) << test.model;
        // The text view's top is 64 points above the keyboard with no status bar height taken off,
        // unlike the single-line toolbar's.
        EXPECT_EQ(GetKeyboardEditView()->frame().origin.y, UIKeyboard::frame().origin.y - 64.0);
        KeyboardHide();
    }
}

TEST_F(OnScreenKeyboardTests, OpeningAgainClosesTheOpenInputAndSetTextReplacesIt)
{
    Open(0, false, "first");
    KeyboardSetText("replaced");
    EXPECT_EQ(KeyboardGetText(), "replaced");
    // New parameters alone close the open input: the focus is gone, the field is back in its
    // toolbar and the toolbar has left the host. The new text is already answered, though nothing
    // has the focus until KeyboardShow.
    KeyboardSetParams(0, 1, true, false, 0, "second", "");
    EXPECT_EQ(UIKeyboard::firstResponder(), nullptr);
    EXPECT_EQ(GetKeyboardTextField()->superview(), static_cast<UIView*>(GetKeyboardFieldToolbar()));
    EXPECT_EQ(GetKeyboardFieldToolbar()->superview(), nullptr);
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_EQ(KeyboardGetText(), "second");
    KeyboardShow();
    EXPECT_EQ(UIKeyboard::firstResponder(), static_cast<UITextInputView*>(GetKeyboardTextView()));
    KeyboardHide();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_EQ(GetKeyboardTextView()->superview(), nullptr);
}
} // namespace
