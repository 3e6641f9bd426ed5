/*
 * Drives InputField inside a scene, both through the on-screen keyboard and with key events
 * handled in place, and checks its value, label, caret and listener events. A typical test makes a
 * field, focuses it, feeds the native keyboard or the event queue, then calls Step so that the
 * field reads the input in that frame. s_Platform picks the path and has to be set before
 * focusing. The display tests rely on a fake text generator with known glyph sizes, so labels and
 * vertex positions can be expected as exact numbers. The listener log is shared static state.
 */
#include <cmath>
#include <string>
#include <vector>

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Input/TouchScreenKeyboard.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Text/TextGenerator.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Managed/UI/Controls/InputField.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/CanvasUpdateRegistry.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/Graphics/VertexHelper.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/UIKit/TextInput.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Platform/OnScreenKeyboard.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Tests/Managed/UI/UIFakeTextGenerator.h"
#include "Tests/Managed/UI/UIFormTestSupport.h"

namespace
{
using DerozEngine::Vector2;
using DerozEngine::EventSystems::PointerEventData;
using DerozEngine::UI::InputField;
using EventList = std::vector<std::string>;
using Validation = InputField::CharacterValidation;

// get_isSupported has to answer false for this platform and true for the next one; the first test
// of the two-path suite checks that for its parameter before it looks at values.
constexpr int32_t kInPlacePlatform = 13;
constexpr int32_t kKeyboardPlatform = 8;

class InputFieldTest : public UIFormSceneTest
{
protected:
    // Focus is asked for and taken in the next frame's late update.
    void Focus(InputField* field)
    {
        field->ActivateInputField();
        Step();
        // A failed ASSERT returns from Focus only, not from the calling test, which then goes on
        // with an unfocused field. When several checks fail together, start with this one.
        ASSERT_TRUE(field->get_isFocused());
    }

    static std::string Value(InputField* field) { return Utf8Of(field->get_text()); }
    static std::string Label(InputField* field) { return Utf8Of(field->get_textComponent()->get_text()); }
    static EventList Log()
    {
        // The swap takes the entries and leaves the shared log empty, so a call returns what was
        // logged since the call before. Tests also call Log and ignore the result, to drop the
        // events of their preparation.
        EventList log;
        log.swap(UIFormListener::s_Log);
        return log;
    }
};

// Both paths: with the on-screen keyboard (platform 8) and in place.
class InputFieldBothPathsTest : public InputFieldTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // The platform is written after the base set-up, so the parameter has the last word on it.
        InputFieldTest::SetUp();
        s_Platform = GetParam() ? kKeyboardPlatform : kInPlacePlatform;
    }
};

TEST_P(InputFieldBothPathsTest, ScriptedValuesPassTheValidationAndOneFewerThanTheLimit)
{
    EXPECT_EQ(DerozEngine::TouchScreenKeyboard::get_isSupported(), GetParam());
    struct Case
    {
        Validation validation;
        int32_t limit;
        const char* assigned;
        const char* kept;
    };
    // A limit of 0 means no limit. With a validation the value stops one short: Alphanumeric with
    // limit 5 turns "abcdefg" into "abcd", while None keeps "abcde". Rejected characters are
    // skipped and the rest goes on, so "-12-3" loses only its second sign. For Name, "john
    // o'neil" gets a capital at the start and after the blank and loses the doubled blank, but the
    // n after the apostrophe stays small.
    const Case cases[] = {
        {Validation::Alphanumeric, 5, "abcdefg", "abcd"},
        {Validation::None, 5, "abcdefg", "abcde"},
        {Validation::Alphanumeric, 1, "abc", ""},
        {Validation::Alphanumeric, 0, "a-b c1", "abc1"},
        {Validation::Integer, 0, "-12-3", "-123"},
        {Validation::Decimal, 0, "1.2.3", "1.23"},
        {Validation::Name, 0, "john  o'neil", "John O'neil"},
        {Validation::EmailAddress, 0, "a..b@@c", "a.b@c"},
    };
    for (const Case& test : cases)
    {
        InputField* const field = MakeField();
        field->set_characterValidation(test.validation);
        // Validation and limit are set before the text, because the assignment itself is what
        // filters and cuts the value.
        field->set_characterLimit(test.limit);
        field->set_text(Managed(test.assigned));
        EXPECT_EQ(Value(field), test.kept) << test.assigned << " limit " << test.limit;
    }
}

TEST_P(InputFieldBothPathsTest, TypingStopsAtTheLimit)
{
    InputField* const field = MakeField();
    // No validation is set, so typing fills all five places. The native keyboard accepts all seven
    // characters by itself; the field has to write the shortened value back to it in the next
    // frame.
    field->set_characterLimit(5);
    Focus(field);
    if (GetParam())
        UIKeyboard::typeText("abcdefg");
    else
        QueueCharacters("abcdefg");
    Step();
    EXPECT_EQ(Value(field), "abcde");
    if (GetParam())
    {
        EXPECT_EQ(std::string(KeyboardGetText().c_str()), "abcde") << "the keyboard is cut back";
    }
}

TEST_P(InputFieldBothPathsTest, AValidationCallbackReplacesTheBuiltInOne)
{
    InputField* const field = MakeField();
    // Integer would reject letters, so a value of letters can only come from the callback. As the
    // results show, Upper turns letters into capitals, drops x and lets digits through: "abxc"
    // becomes "ABC".
    field->set_characterValidation(Validation::Integer);
    using Callback = InputField::OnValidateInput;
    field->set_onValidateInput(static_cast<Callback*>(System::Delegate::Create(
        Callback::s_Class, UIFormListener::New('v'), UIFindMethod(UIFormListener::s_Class, "Upper"))));
    field->set_text(Managed("abxc"));
    EXPECT_EQ(Value(field), "ABC");
    Focus(field);
    if (GetParam())
        UIKeyboard::typeText("dx1");
    else
        QueueCharacters("dx1");
    Step();
    // The keyboard adds to the text it was opened with, so "ABC" gains "D1". In place, the whole
    // value is selected on focus and the first typed character replaces it.
    EXPECT_EQ(Value(field), GetParam() ? "ABCD1" : "D1") << "in place, typing replaces the selected value";
}

INSTANTIATE_TEST_SUITE_P(Keyboard, InputFieldBothPathsTest, ::testing::Values(true, false));

TEST_F(InputFieldTest, BuiltInValidationOfOneCharacter)
{
    InputField* const field = MakeField();
    struct Case
    {
        Validation validation;
        const char* text;
        int32_t pos;
        char16_t ch;
        char16_t result;
    };
    // A result of 0 means the character is rejected. A sign is accepted at position 0 of "12" but
    // nothing goes in front of the sign of "-12". Name changes case instead of rejecting: j at the
    // start becomes J, H after "Jo" becomes h, and N after an apostrophe keeps its case. A second
    // apostrophe, decimal point or @ is refused.
    const Case cases[] = {
        {Validation::Integer, "12", 0, u'-', u'-'},     {Validation::Integer, "-12", 0, u'5', 0},
        {Validation::Integer, "-12", 0, u'-', 0},       {Validation::Integer, "12", 2, u'-', 0},
        {Validation::Integer, "12", 2, u'a', 0},        {Validation::Decimal, "1.5", 3, u'.', 0},
        {Validation::Decimal, "15", 2, u'.', u'.'},     {Validation::Alphanumeric, "", 0, u'_', 0},
        {Validation::Name, "", 0, u'j', u'J'},          {Validation::Name, "Jo", 2, u'H', u'h'},
        {Validation::Name, "O'", 2, u'N', u'N'},        {Validation::Name, "O'Ne", 4, u'\'', 0},
        {Validation::Name, "Jo ", 3, u' ', 0},          {Validation::Name, "Jo", 2, u'1', 0},
        {Validation::EmailAddress, "a.", 2, u'.', 0},   {Validation::EmailAddress, "a@b", 3, u'@', 0},
        {Validation::EmailAddress, "a", 1, u'@', u'@'}, {Validation::EmailAddress, "a", 1, u'+', u'+'},
        {Validation::EmailAddress, "a", 1, u' ', 0},
    };
    for (const Case& test : cases)
    {
        field->set_characterValidation(test.validation);
        // Validate gets its text as an argument but also looks at the field's own selection, so
        // the field is given the same value and a known caret for each case.
        field->set_text(Managed(test.text));
        // Both selection ends at the end of the value.
        field->set_caretPosition(field->get_text()->GetLength());
        EXPECT_EQ(int(field->Validate(Managed(test.text), test.pos, test.ch)), int(test.result))
            << test.text << " + " << char(test.ch) << " at " << test.pos;
    }
    field->set_characterValidation(Validation::Integer);
    field->set_text(Managed("12"));
    // The same call with position 2 was refused in the table, where both selection ends stood at
    // the end. Moving one end to 0 is the only thing that makes the sign acceptable here.
    field->set_selectionAnchorPosition(0);
    EXPECT_EQ(int(field->Validate(Managed("12"), 2, u'-')), int(u'-')) << "a selection end at 0 allows the sign";
    // The member is written directly because 9 is no named validation; this reaches the branch for
    // values that no case handles.
    field->m_CharacterValidation = Validation(9);
    EXPECT_EQ(int(field->Validate(Managed(""), 0, u'a')), 0) << "unknown validations reject everything";
}

TEST_F(InputFieldTest, ContentTypesSetTheFourFieldsAndOwnSettersMakeTheTypeCustom)
{
    InputField* const field = MakeField();
    field->set_contentType(InputField::ContentType::Pin);
    EXPECT_EQ(field->get_inputType(), InputField::InputType::Password);
    EXPECT_EQ(field->get_keyboardType(), 4);
    EXPECT_EQ(field->get_characterValidation(), Validation::Integer);
    EXPECT_EQ(field->get_contentType(), InputField::ContentType::Pin);

    field->set_contentType(InputField::ContentType::Name);
    // Changing one of the settings by hand breaks the match with the preset, so the type becomes
    // Custom while the other values that Name had set stay as they were.
    field->set_inputType(InputField::InputType::AutoCorrect);
    EXPECT_EQ(field->get_contentType(), InputField::ContentType::Custom);
    EXPECT_EQ(field->get_characterValidation(), Validation::Name);
    EXPECT_EQ(field->get_lineType(), InputField::LineType::SingleLine);

    field->set_contentType(InputField::ContentType::Standard);
    // Standard tolerates a different line type, but EmailAddress below does not and turns into
    // Custom.
    field->set_lineType(InputField::LineType::MultiLineNewline);
    EXPECT_EQ(field->get_contentType(), InputField::ContentType::Standard) << "line types keep Standard";
    field->set_contentType(InputField::ContentType::EmailAddress);
    field->set_lineType(InputField::LineType::MultiLineSubmit);
    EXPECT_EQ(field->get_contentType(), InputField::ContentType::Custom);
}

class InPlaceTest : public InputFieldTest
{
protected:
    void SetUp() override
    {
        InputFieldTest::SetUp();
        s_Platform = kInPlacePlatform;
    }
};

TEST_F(InPlaceTest, ReturnInsertsALineFeedOnlyInNewlineFieldsAndEndsTheOthers)
{
    InputField* const field = MakeField(100, 60);
    field->set_lineType(InputField::LineType::MultiLineNewline);
    Focus(field);
    // The Return event carries a line feed as its character, and in a newline field that character
    // goes into the value like any other, between "ab" and "c".
    QueueCharacters("ab");
    QueueKey(13, u'\n');
    QueueCharacters("c");
    Step();
    EXPECT_EQ(Value(field), "ab\nc");
    EXPECT_TRUE(field->get_isFocused());

    for (const InputField::LineType type : {InputField::LineType::SingleLine, InputField::LineType::MultiLineSubmit})
    {
        InputField* const other = MakeField();
        other->set_lineType(type);
        Focus(other);
        Log();
        QueueCharacters("xy");
        QueueKey(271);
        // Queued behind the key that ends editing and due in the same frame, so the value would
        // become "xyz" if the field went on reading its events.
        QueueCharacters("z");
        Step();
        EXPECT_FALSE(other->get_isFocused());
        EXPECT_EQ(Value(other), "xy") << "nothing after the end of editing is read";
        // One value event comes per accepted character, and the end event follows them with the
        // final value.
        EXPECT_EQ(Log(), (EventList{"f:value x", "f:value xy", "f:end xy"}));
        // Drops whatever is still queued, so that a leftover z cannot be typed into the field of
        // the next round.
        GetGUIEventManager()->Clear();
    }
}

TEST_F(InPlaceTest, EscapeRestoresTheValueAndTheEndOfEditCarriesIt)
{
    InputField* const field = MakeField();
    field->set_text(Managed("old"));
    Focus(field);
    // Drops the selection made on focus and puts the caret at the end; without it "er" would
    // replace "old" instead of extending it.
    QueueKey(279);
    QueueCharacters("er");
    Step();
    EXPECT_EQ(Value(field), "older");
    Log();
    QueueKey(27);
    Step();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_TRUE(field->get_wasCanceled());
    EXPECT_EQ(Value(field), "old");
    // Restoring counts as a change, so the listener hears of the old value first and then of the
    // end of editing with that same value.
    EXPECT_EQ(Log(), (EventList{"f:value old", "f:end old"}));
}

TEST_F(InPlaceTest, EditingKeysMoveTheCaretAndTheClipboardNeverGetsAPassword)
{
    InputField* const field = MakeField();
    field->set_text(Managed("one two"));
    Focus(field);
    // All selected on focus: typing replaces it.
    QueueKey(279);
    // The caret goes from 7 to 4, the backspace leaves "onetwo" with the caret at 3, and
    // shift+home then selects positions 0 to 3, so the cut takes "one" and leaves "two".
    QueueKey(276, 0, 2);    // ctrl+left: start of "two"
    QueueKey(8);            // backspace: the blank
    QueueKey(278, 0, 1);    // shift+home: select "one"
    QueueKey(120, u'x', 2); // ctrl+x
    Step();
    EXPECT_EQ(Value(field), "two");
    EXPECT_EQ(Utf8Of(DerozEngine::GUIUtility::get_systemCopyBuffer()), "one");
    // Pasting at the end gives "twoone"; going back to the start and deleting forwards removes the
    // t.
    QueueKey(279);
    QueueKey(118, u'v', 2); // ctrl+v
    QueueKey(278);
    QueueKey(127); // delete forwards
    Step();
    EXPECT_EQ(Value(field), "woone");

    field->set_inputType(InputField::InputType::Password);
    QueueKey(97, u'a', 2);
    QueueKey(99, u'c', 2);
    Step();
    EXPECT_EQ(Utf8Of(DerozEngine::GUIUtility::get_systemCopyBuffer()), "");
    // The label shows one star for each character of "woone", while the value itself is unchanged.
    EXPECT_EQ(Label(field), "*****");
}

TEST_F(InPlaceTest, ReadOnlyFieldsRefuseEveryEdit)
{
    InputField* const field = MakeField();
    field->set_text(Managed("fixed"));
    field->set_readOnly(true);
    Focus(field);
    // Covers three ways of changing a value: typed characters, backspace and ctrl+v.
    QueueCharacters("ab");
    QueueKey(8);
    QueueKey(118, u'v', 2);
    Step();
    EXPECT_EQ(Value(field), "fixed");
}

TEST_F(InPlaceTest, APendingCompositionShowsAtTheCaretAndHoldsTheSelection)
{
    InputField* const field = MakeField();
    field->set_text(Managed("ad"));
    Focus(field);
    field->set_caretPosition(1);
    GetInputManager().SetCompositionString("bc");
    // No frame runs in between, so the label is rebuilt by hand to pick up the composition string,
    // which is held by the input manager and not by the field.
    field->ForceLabelUpdate();
    EXPECT_EQ(Label(field), "abcd");
    // The stored caret stays at 1; the getter adds the two characters of "bc" and answers 3. That
    // is why the raw members are read further down to show that the setters changed nothing.
    EXPECT_EQ(field->get_caretPosition(), 3) << "positions count the composition";
    field->set_selectionAnchorPosition(0);
    field->set_selectionFocusPosition(0);
    EXPECT_EQ(field->m_CaretPosition, 1) << "ignored while composing";
    EXPECT_EQ(field->m_CaretSelectPosition, 1);
    GetInputManager().SetCompositionString("");
    field->ForceLabelUpdate();
    EXPECT_EQ(Label(field), "ad");
}

TEST_F(InPlaceTest, APressInAFocusedFieldPutsTheCaretUnderThePointer)
{
    InputField* const field = MakeField(100, 20);
    field->set_text(Managed("abcdef"));
    // The press has to find the field already focused to place the caret, and PerformUpdate lays
    // out the label so that there are glyph positions to compare with.
    Focus(field);
    PerformUpdate();
    PointerEventData* const press = PointerEventData::New(m_EventSystem);
    press->set_button(PointerEventData::InputButton::Left);
    // The fake generator lays the glyphs out from the label's origin, the
    // screen's centre: the third character starts 20 pixels right of it.
    press->set_position(Vector2(181, 240));
    field->OnPointerDown(press);
    // With the centre at x 160, the press lands 21 pixels into the label. Glyphs are 10 pixels
    // wide, so that is one pixel into c, nearer to its left edge, and the caret goes before it.
    // Anchor and focus agree, so nothing is selected.
    EXPECT_EQ(field->get_selectionAnchorPosition(), 2);
    EXPECT_EQ(field->get_selectionFocusPosition(), 2);
    EXPECT_TRUE(press->get_used());
}

TEST_F(InPlaceTest, TheCaretObjectSitsBehindTheLabelAndIsNeverSaved)
{
    InputField* const field = MakeField();
    field->set_text(Managed("ab"));
    Focus(field);
    PerformUpdate();
    ASSERT_NE(field->caretRectTrans, nullptr);
    DerozEngine::GameObject* const caret = field->caretRectTrans->get_gameObject();
    EXPECT_EQ(Utf8Of(caret->get_name()), "InputField Input Caret");
    EXPECT_EQ(int(caret->get_hideFlags()), 52);
    // Siblings are drawn in child order, so being child 0 of the label's parent puts the caret
    // behind the label.
    EXPECT_EQ(field->caretRectTrans->get_parent()->GetChild(0), field->caretRectTrans);
    EXPECT_EQ(field->caretRectTrans->get_parent(), field->get_textComponent()->get_transform()->get_parent());
    DerozEngine::UI::VertexHelper* const helper = DerozEngine::UI::VertexHelper::New();
    // Called directly with an empty helper, so the four vertices counted next are the caret's
    // alone.
    field->GenerateCaret(helper, Vector2::get_zero());
    EXPECT_EQ(helper->get_currentVertCount(), 4) << "the caret quad";
    DerozEngine::UIVertex corner{};
    helper->PopulateUIVertex(corner, 0);
    // After "ab" (20 pixels) from the label's left edge, one line high.
    EXPECT_FLOAT_EQ(corner.position.x, 20.0f);
    EXPECT_FLOAT_EQ(corner.position.y, -20.0f);
    helper->Dispose();
}

// Sets no platform of its own and runs on the one the base fixture leaves, which has to be one
// with an on-screen keyboard.
class KeyboardTest : public InputFieldTest
{
};

TEST_F(KeyboardTest, AssigningTheValueWhileTheKeyboardIsOpenUpdatesIt)
{
    InputField* const field = MakeField();
    Focus(field);
    // No Step follows, so the setter itself has to pass the text on to the native keyboard.
    field->set_text(Managed("scripted"));
    EXPECT_EQ(std::string(KeyboardGetText().c_str()), "scripted");
}

TEST_F(KeyboardTest, WithTheKeyboardShowingItsTextNoCaretIsDrawn)
{
    InputField* const field = MakeField();
    field->set_text(Managed("ab"));
    Focus(field);
    PerformUpdate();
    EXPECT_FALSE(field->get_shouldHideMobileInput());
    EXPECT_EQ(field->caretRectTrans, nullptr);
    field->set_shouldHideMobileInput(true);
    // The option changes what the field has to draw itself. Marking the geometry dirty gives the
    // next PerformUpdate a rebuild in which the caret object is created.
    field->MarkGeometryAsDirty();
    PerformUpdate();
    EXPECT_NE(field->caretRectTrans, nullptr);
}

TEST_F(KeyboardTest, OnPlatform31SelectingDoesNotActivateButAClickDoes)
{
    s_Platform = 31;
    InputField* const field = MakeField();
    // On this platform selection alone must leave the field unfocused even after the frame in
    // which a request would be served; the click then goes through the same wait and succeeds.
    m_EventSystem->SetSelectedGameObject(field->get_gameObject());
    Step();
    EXPECT_FALSE(field->get_isFocused());
    PointerEventData* const click = PointerEventData::New(m_EventSystem);
    click->set_button(PointerEventData::InputButton::Left);
    field->OnPointerClick(click);
    Step();
    EXPECT_TRUE(field->get_isFocused());
}

TEST_F(KeyboardTest, CancellingTheKeyboardRestoresTheValueAndEndsWithIt)
{
    InputField* const field = MakeField();
    field->set_text(Managed("old"));
    Focus(field);
    EXPECT_EQ(std::string(KeyboardGetText().c_str()), "old");
    UIKeyboard::typeText("new");
    Step();
    // The keyboard was opened with "old" and typing adds to it, so the value differs from the
    // original before the cancel and the restore can be seen.
    EXPECT_EQ(Value(field), "oldnew");
    Log();
    UIKeyboard::pressCancel();
    Step();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ(Value(field), "old");
    EXPECT_EQ(Log().back(), "f:end old");
}

TEST_F(KeyboardTest, ALineFeedEndsASubmitFieldAndCutsTheKeyboardBack)
{
    InputField* const field = MakeField(100, 60);
    field->set_lineType(InputField::LineType::MultiLineSubmit);
    Focus(field);
    // The line feed arrives in the middle of the text. The field takes what comes before it, ends
    // editing and ignores "cd", which the native keyboard already holds and must lose again.
    UIKeyboard::typeText("ab\ncd");
    Step();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_EQ(std::string(KeyboardGetText().c_str()), "ab") << "the keyboard got the value built before it";
    EXPECT_EQ(Value(field), "ab");
    EXPECT_EQ(Log().back(), "f:end ab");
}

TEST_F(KeyboardTest, ReadOnlyFieldsPutTheirValueBackIntoTheKeyboard)
{
    InputField* const field = MakeField();
    field->set_text(Managed("fixed"));
    field->set_readOnly(true);
    Focus(field);
    // The native keyboard knows nothing of the read-only flag and accepts the characters; the
    // field undoes them in the next frame by writing its own value back.
    UIKeyboard::typeText("zz");
    Step();
    EXPECT_EQ(Value(field), "fixed");
    EXPECT_EQ(std::string(KeyboardGetText().c_str()), "fixed");
}

TEST_F(KeyboardTest, TwoRequestsInAFrameOpenOneKeyboardAndPasswordsOpenASecureOne)
{
    InputField* const field = MakeField();
    field->set_contentType(InputField::ContentType::Password);
    field->ActivateInputField();
    // Both requests fall before the frame's late update, where they are served together.
    field->ActivateInputField();
    Step();
    DerozEngine::TouchScreenKeyboard* const keyboard = field->m_Keyboard;
    ASSERT_NE(keyboard, nullptr);
    EXPECT_TRUE(GetKeyboardTextField()->traits().secureTextEntry);
    field->ActivateInputField();
    Step();
    // Comparing the pointer shows that the open keyboard was kept and not replaced by a new one.
    EXPECT_EQ(field->m_Keyboard, keyboard) << "a request while focused opens no second keyboard";
}

TEST_F(KeyboardTest, DeactivatingAFieldThatStoppedBeingInteractableStillClosesItsKeyboard)
{
    InputField* const field = MakeField();
    field->set_text(Managed("kept"));
    Focus(field);
    ASSERT_TRUE(KeyboardIsActive());
    // Makes the value differ from the one at focus; otherwise "not restored" could not be told
    // from "restored".
    UIKeyboard::typeText("x");
    Step();
    Log();
    // Set by hand so that an interactable field would put "kept" back on deactivation. With
    // interactable off, both the restore and the end event are skipped, but focus and keyboard
    // still have to go.
    field->m_WasCanceled = true;
    field->set_interactable(false);
    field->DeactivateInputField();
    EXPECT_FALSE(field->get_isFocused());
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_EQ(field->m_Keyboard, nullptr);
    EXPECT_EQ(Value(field), "keptx") << "not restored";
    EXPECT_EQ(Log(), EventList{}) << "no end of edit";
}

TEST_F(KeyboardTest, AHeadlessRunTapsTheFieldTypesAndEndsWithReturn)
{
    InputField* const field = MakeField();
    // The touch finds the field through this listed rectangle, which the point 160, 240 falls
    // into.
    UIRectRaycaster::s_Targets.push_back({&NativeObject(field), 100, 223, 220, 256});
    const int64_t tick = m_Timeline.GetTick();
    // The gaps between the ticks matter: the tap is over at tick + 3, and focus and keyboard need
    // a frame after it before the text arrives at tick + 6.
    ASSERT_TRUE(m_Timeline.AddEventsText("#" + std::to_string(tick + 2) + " touch 1 began 160 240\n#" +
                                         std::to_string(tick + 3) + " touch 1 ended 160 240\n#" +
                                         std::to_string(tick + 6) + " text \"abc\"\n#" + std::to_string(tick + 8) +
                                         " key-return\n"));
    RunUntil(m_Timeline.Now() + 0.2);
    EXPECT_FALSE(field->get_isFocused());
    const EventList log = Log();
    // back() on an empty vector is undefined, so the test stops here if nothing was logged.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "f:end abc");
}

// Display

class InputFieldDisplayTest : public InPlaceTest
{
};

TEST_F(InputFieldDisplayTest, TheObsoleteScreenToLocalMapsIntoTheLabelOnAnOverlayCanvas)
{
    InputField* const field = MakeField();
    const DerozEngine::Vector3 label = field->get_textComponent()->get_transform()->get_position();
    // The result is relative to the label: a point 5 right of and 3 above its position has to come
    // back as (5, 3).
    const Vector2 local = field->ScreenToLocal(Vector2(label.x + 5.0f, label.y + 3.0f));
    EXPECT_FLOAT_EQ(local.x, 5.0f);
    EXPECT_FLOAT_EQ(local.y, 3.0f);
}

TEST_F(InputFieldDisplayTest, TheLabelShowsTheWindowAroundTheCaret)
{
    InputField* const field = MakeField(100, 20);
    // At 10 pixels a glyph, 100 pixels hold ten of the fifteen characters. With the caret at the
    // end the window covers indexes 5 to 14, which is "fghijklmno".
    field->set_text(Managed("abcdefghijklmno"));
    EXPECT_EQ(Label(field), "abcdefghij") << "unfocused: the start of the value";
    Focus(field);
    field->MoveTextEnd(false);
    EXPECT_EQ(Label(field), "fghijklmno");
    field->MoveLeft(false, false);
    // Rebuilds the label after the move, so that the check sees a freshly chosen window and not
    // merely an old label.
    field->ForceLabelUpdate();
    EXPECT_EQ(Label(field), "fghijklmno") << "a caret inside the window keeps it";
    field->MoveTextStart(false);
    EXPECT_EQ(Label(field), "abcdefghij");
}

TEST_F(InputFieldDisplayTest, AGlyphWiderThanTheFieldIsHiddenWhileTheCaretFollowsIt)
{
    InputField* const field = MakeField(100, 20);
    field->set_text(System::String::New(u"ab\u2014", 3));
    Focus(field);
    field->MoveTextEnd(false);
    EXPECT_EQ(Label(field), "");
    // The start of the window equals the length of the value: it has moved past the wide glyph
    // too, because no window containing that glyph would fit.
    EXPECT_EQ(field->m_DrawStart, 3);
}

TEST_F(InputFieldDisplayTest, SeveralLinesScrollByWholeLines)
{
    // Two lines of 20 pixels fit into 40. From the last line, the first step up reaches c, which
    // is still shown; the second reaches b and scrolls the window by one line.
    InputField* const field = MakeField(100, 40);
    field->set_lineType(InputField::LineType::MultiLineNewline);
    field->set_text(Managed("a\nb\nc\nd"));
    Focus(field);
    field->MoveTextEnd(false);
    EXPECT_EQ(Label(field), "c\nd");
    field->MoveUp(false, true);
    field->MoveUp(false, true);
    field->ForceLabelUpdate();
    EXPECT_EQ(Label(field), "b\nc");
    field->MoveTextStart(false);
    EXPECT_EQ(Label(field), "a\nb");
}

TEST_F(InputFieldDisplayTest, ASelectionOverThreeLinesDrawsThreeRectangles)
{
    InputField* const field = MakeField(100, 60);
    field->set_lineType(InputField::LineType::MultiLineNewline);
    field->set_text(Managed("ab\ncd\nef"));
    Focus(field);
    field->SelectAll();
    field->UpdateLabel();
    PerformUpdate();
    DerozEngine::UI::VertexHelper* const helper = DerozEngine::UI::VertexHelper::New();
    field->GenerateHighlight(helper, Vector2::get_zero());
    // Four vertices for each of the three lines, so the middle line owns vertices 4 to 7. Numbers
    // 4 and 5 are its left and right corners, 20 pixels apart for the two glyphs of "cd"; the line
    // feed adds no width.
    EXPECT_EQ(helper->get_currentVertCount(), 12);
    DerozEngine::UIVertex middleLeft{};
    DerozEngine::UIVertex middleRight{};
    helper->PopulateUIVertex(middleLeft, 4);
    helper->PopulateUIVertex(middleRight, 5);
    EXPECT_FLOAT_EQ(middleRight.position.x - middleLeft.position.x, 20.0f);
    helper->Dispose();
}

TEST_F(InputFieldDisplayTest, TheCaretBlinksAtItsRateAfterEachEdit)
{
    InputField* const field = MakeField();
    field->set_caretBlinkRate(0.0f);
    Focus(field);
    for (int frame = 0; frame < 40; ++frame)
    {
        Step();
        ASSERT_TRUE(field->m_CaretVisible) << "a rate of 0 keeps the caret on";
    }
    // Editing is ended and begun again, so that the blink starts anew at the new rate and its
    // phase can be measured from the moment after focusing.
    field->DeactivateInputField();
    Step();
    field->set_caretBlinkRate(2.0f);
    Focus(field);
    const double start = m_Timeline.Now();
    int on = 0;
    int off = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        Step();
        const double phase = std::fmod(m_Timeline.Now() - start, 0.5);
        // At 2 blinks a second a period lasts 0.5 seconds, lit for the first half. Frames within
        // 0.02 of a switch are not counted, since they may fall on either side of it.
        if (phase > 0.02 && phase < 0.23)
            on += field->m_CaretVisible ? 1 : 0;
        else if (phase > 0.27 && phase < 0.48)
            off += field->m_CaretVisible ? 0 : 1;
    }
    EXPECT_GT(on, 20);
    EXPECT_GT(off, 20);
}

TEST_F(InputFieldDisplayTest, DraggingLeftOfTheFieldScrollsOneCharacterEveryTwentiethOfASecond)
{
    InputField* const field = MakeField(100, 20);
    field->set_text(Managed("abcdefghijklmnopqrst"));
    Focus(field);
    // Puts the caret at 20 with the window well away from the start, so there is text to scroll
    // through on the left.
    field->MoveTextEnd(false);
    PerformUpdate();
    PointerEventData* const drag = PointerEventData::New(m_EventSystem);
    drag->set_button(PointerEventData::InputButton::Left);
    drag->set_position(Vector2(60, 240));
    field->OnBeginDrag(drag);
    field->OnDrag(drag);
    // Read after OnDrag, so a jump made by the drag event itself is not counted as scrolling.
    const int32_t first = field->get_selectionFocusPosition();
    RunUntil(m_Timeline.Now() + 0.2);
    const int32_t moved = first - field->get_selectionFocusPosition();
    // 0.2 seconds at 0.05 a step make four characters; one more or less is allowed because steps
    // fall on whole frames.
    EXPECT_GE(moved, 3);
    EXPECT_LE(moved, 5);
    // Ending the drag has to stop the scrolling even though the pointer still lies left of the
    // field.
    field->OnEndDrag(drag);
    const int32_t stopped = field->get_selectionFocusPosition();
    RunUntil(m_Timeline.Now() + 0.2);
    EXPECT_EQ(field->get_selectionFocusPosition(), stopped);
}
} // namespace
