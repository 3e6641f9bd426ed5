/*
 * Drives RuntimeEditorGui's number fields, sliders, labels, texture display, lenient parsing,
 * change scopes and row layout through simulated GUI events. Pass runs one event over a number
 * field at a fixed rect; LayoutPass runs a Layout event and then the wanted one over an
 * automatic-layout row. Both restart the control identifiers and turn a managed exception into a
 * test failure. Type and Backspace place the cursor, set the key on the device and go through
 * Pass. The focused field's identifier and text are static in RuntimeEditorGui, so they live on
 * between passes.
 */
#include <gtest/gtest.h>

#include "Game/NodeGraph/NodeGraphGuiTestSupport.h"
#include "Game/NodeGraph/RuntimeEditorGui.h"
#include "Game/NodeGraph/ScaledGuiRegions.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Managed/IMGUI/TextEditor.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Tests/Support/ManagedExceptionCapture.h"

using DerozEngine::EventType;
using DerozEngine::GUI;
using DerozEngine::GUIContent;
using DerozEngine::Rect;
using DerozEngine::Vector2;
using DerozGame::RuntimeEditorGui;

namespace
{
class RuntimeEditorGuiFieldTest : public NodeGraphGuiTest
{
protected:
    void SetUp() override
    {
        NodeGraphGuiTest::SetUp();
        // Focus state is static and could carry over from an earlier test; -1 means that no number
        // field holds focus.
        RuntimeEditorGui::focusedNumberId = -1;
    }

    // One GUI event over a number field alone in its pass (its identifier
    // is therefore the same in every pass).
    float Pass(EventType type, float value)
    {
        SetEvent(type);
        Device().nextControlID = 0;
        // A pass cut short by an exception returns its input unchanged, next to the reported
        // failure.
        float result = value;
        System::Exception* const raised =
            RaisedManagedException([&] { result = RuntimeEditorGui::NumberField(kFieldRect, value); });
        if (raised != nullptr)
            ADD_FAILURE() << raised->GetManagedClass()->fullName << ": " << ManagedExceptionMessage(raised);
        return result;
    }

    // A key typed at the end of the focused field's text.
    static void CursorToEnd(const int id = kFieldID, const bool selectAll = false)
    {
        DerozEngine::TextEditor* const editor = static_cast<DerozEngine::TextEditor*>(
            DerozEngine::GUIUtility::GetStateObject(ManagedClassGetSystemType(DerozEngine::TextEditor::s_Class), id));
        // 1000 is past the end of the texts used here. A selection index equal to the cursor
        // selects nothing, so the next key is added; index 0 selects the whole text, so the next
        // key replaces it.
        editor->set_cursorIndex(1000);
        editor->set_selectIndex(selectAll ? 0 : 1000);
    }

    // A layout event, then the event itself, over an automatic-layout row.
    template <class Row>
    static auto LayoutPass(EventType type, Row row)
    {
        // Holds the result of the second pass in the end. row runs twice, side effects included,
        // and must return a value, since a void result could not be stored.
        decltype(row()) result{};
        for (const EventType pass : {EventType::Layout, type})
        {
            SetEvent(pass);
            // Both passes must hand out the same identifiers, or keyboard focus would point at
            // another control in the second.
            Device().nextControlID = 0;
            System::Exception* const raised = RaisedManagedException(
                [&]
                {
                    // The same owner identifier in both passes lets the second one find the sizes
                    // that Layout worked out in the first.
                    DerozEngine::GUILayoutUtility::Begin(kOwnerID);
                    result = row();
                    if (pass == EventType::Layout)
                        DerozEngine::GUILayoutUtility::Layout();
                });
            if (raised != nullptr)
                ADD_FAILURE() << raised->GetManagedClass()->fullName << ": " << ManagedExceptionMessage(raised);
        }
        return result;
    }

    static constexpr int kOwnerID = 4242;

    float Type(char16_t character, float value)
    {
        CursorToEnd();
        Device().character = character;
        Device().keyCode = DerozEngine::KeyCode::None;
        Device().modifiers = DerozEngine::EventModifiers::None;
        return Pass(EventType::KeyDown, value);
    }

    float Backspace(float value)
    {
        CursorToEnd();
        // Editing keys come with the function-key modifier.
        Device().character = 0;
        Device().keyCode = DerozEngine::KeyCode::Backspace;
        Device().modifiers = DerozEngine::EventModifiers::FunctionKey;
        return Pass(EventType::KeyDown, value);
    }

    static constexpr Rect kFieldRect = Rect(10.0f, 10.0f, 100.0f, 20.0f);
    // The field's own identifier is 1; its text field's, 2.
    static constexpr int kFieldID = 2;
};

TEST_F(RuntimeEditorGuiFieldTest, ATypedNumberWithALetterKeepsItsValueUntilFocusLeaves)
{
    EXPECT_FLOAT_EQ(3.0f, Pass(EventType::Layout, 3.0f));
    Device().keyboardControl = kFieldID;
    // The field takes note of focus during a pass, and what it stores is the text field's
    // identifier 2, not its own 1.
    EXPECT_FLOAT_EQ(3.0f, Pass(EventType::Layout, 3.0f));
    EXPECT_EQ(kFieldID, RuntimeEditorGui::focusedNumberId);

    float value = Type(u'7', 3.0f);
    EXPECT_FLOAT_EQ(37.0f, value);
    // 37x is not a number, so the value stays 37 while the text keeps the x. The Layout pass that
    // follows must not rewrite the text from the value.
    value = Type(u'x', value);
    EXPECT_FLOAT_EQ(37.0f, value);
    EXPECT_EQ("37x", Text(RuntimeEditorGui::focusedNumberText));
    value = Pass(EventType::Layout, value);
    EXPECT_FLOAT_EQ(37.0f, value);
    EXPECT_EQ("37x", Text(RuntimeEditorGui::focusedNumberText));

    // Focus leaves: the text is read leniently once.
    Device().keyboardControl = 0;
    // 30 is passed in so that 37 can only come from the held text, 37x. That text is read once;
    // the next pass just returns its input.
    value = Pass(EventType::Layout, 30.0f);
    EXPECT_FLOAT_EQ(37.0f, value);
    EXPECT_EQ(-1, RuntimeEditorGui::focusedNumberId);
    EXPECT_FLOAT_EQ(37.0f, Pass(EventType::Layout, value));
}

TEST_F(RuntimeEditorGuiFieldTest, ClearingGivesZeroAtOnceAndACodeChangeReplacesTheText)
{
    Device().keyboardControl = kFieldID;
    Pass(EventType::Layout, 4.0f);
    float value = Type(u'y', 4.0f);
    EXPECT_EQ("4y", Text(RuntimeEditorGui::focusedNumberText));
    // Changed from code while focused: the new value's text is shown.
    value = Pass(EventType::Layout, 9.5f);
    EXPECT_FLOAT_EQ(9.5f, value);
    EXPECT_EQ("9.5", Text(RuntimeEditorGui::focusedNumberText));

    value = Type(u'2', value);
    EXPECT_FLOAT_EQ(9.52f, value);
    // 9.52 shrinks to 9.5, 9., 9 and then nothing. A cleared field counts as 0 at once, unlike one
    // with a stray letter, which keeps its last value.
    for (int key = 0; key < 4; ++key)
        value = Backspace(value);
    EXPECT_FLOAT_EQ(0.0f, value);
}

TEST_F(RuntimeEditorGuiFieldTest, SlidersKeepTheirRangeAndIntegerSlidersTruncate)
{
    GUIContent* const label = GUIContent::New(Managed("Delay"));
    for (const EventType type : {EventType::Repaint, EventType::MouseDown})
    {
        // 25 is held to the top of the range, -3 to the bottom, and 4.5 passes through. The
        // MouseDown round shows that the limit does not depend on drawing.
        EXPECT_FLOAT_EQ(
            10.0f, LayoutPass(type, [&] { return RuntimeEditorGui::SliderField(label, 25.0f, 0.0f, 10.0f, nullptr); }));
        EXPECT_FLOAT_EQ(
            0.0f, LayoutPass(type, [&] { return RuntimeEditorGui::SliderField(label, -3.0f, 0.0f, 10.0f, nullptr); }));
        EXPECT_FLOAT_EQ(
            4.5f, LayoutPass(type, [&] { return RuntimeEditorGui::SliderField(label, 4.5f, 0.0f, 10.0f, nullptr); }));
    }

    // The integer slider's number field typed to 15.9 gives 15: the slider,
    // its number field and that field's text field take identifiers 1 to 3.
    constexpr int kSliderTextID = 3;
    int value = 0;
    // value is captured by reference, so each key works on the integer that the key before it
    // produced.
    const auto slider = [&] { return RuntimeEditorGui::IntegerSlider(label, value, 0, 20, nullptr); };
    Device().keyboardControl = kSliderTextID;
    value = LayoutPass(EventType::MouseMove, slider);
    bool first = true;
    for (const char16_t key : {u'1', u'5', u'.', u'9'})
    {
        // The first key replaces the 0 already shown; the others are added, giving 1, 15, 15. and
        // 15.9.
        CursorToEnd(kSliderTextID, first);
        first = false;
        Device().character = key;
        Device().keyCode = DerozEngine::KeyCode::None;
        Device().modifiers = DerozEngine::EventModifiers::None;
        value = LayoutPass(EventType::KeyDown, slider);
    }
    EXPECT_EQ("15.9", Text(RuntimeEditorGui::focusedNumberText));
    // 15.9 is cut to 15, where rounding would give 16; the text keeps the fraction.
    EXPECT_EQ(15, value);
    EXPECT_FALSE(DrawsOf("label").empty());
}

TEST_F(RuntimeEditorGuiFieldTest, ChoiceAndPowerSliders)
{
    GUIContent* const label = GUIContent::New(Managed("Mode"));
    System::ArrayOf<System::String*>* const choices =
        System::ArrayOf<System::String*>::From(System::Array::New(System::String::s_Class, 3));
    choices->Data()[0] = Managed("Slow");
    choices->Data()[1] = Managed("Fast");
    choices->Data()[2] = Managed("Faster");
    EXPECT_EQ(1, LayoutPass(EventType::Repaint,
                            [&] { return RuntimeEditorGui::ChoiceSlider(label, 1, choices, nullptr, nullptr); }));
    const std::vector<RecordedGuiDraw> labels = DrawsOf("label");
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ("Fast", labels.back().text);

    // No texts: nothing drawn, the selection comes back.
    Device().guiDraws.clear();
    System::ArrayOf<System::String*>* const none =
        System::ArrayOf<System::String*>::From(System::Array::New(System::String::s_Class, 0));
    // 7 is no valid index here and must still come back untouched, as there is no range to hold it
    // to.
    EXPECT_EQ(7, LayoutPass(EventType::Repaint,
                            [&] { return RuntimeEditorGui::ChoiceSlider(label, 7, none, nullptr, nullptr); }));
    EXPECT_TRUE(Device().guiDraws.empty());

    // The two numbers after the value are the least and greatest power of 2. 8 is 2^3 and stays;
    // 11, in the next call, lies between 2^3 and 2^4 and drops to 8.
    EXPECT_EQ(8, LayoutPass(EventType::Repaint,
                            [&] { return RuntimeEditorGui::PowerValueSlider(label, 2.0f, 8, 0, 10, nullptr); }));
    EXPECT_EQ("8", DrawsOf("label").back().text);
    EXPECT_EQ(8, LayoutPass(EventType::Repaint,
                            [&] { return RuntimeEditorGui::PowerValueSlider(label, 2.0f, 11, 0, 10, nullptr); }));
    // A value at or below 0 starts at the least power.
    EXPECT_EQ(4, LayoutPass(EventType::Repaint,
                            [&] { return RuntimeEditorGui::PowerValueSlider(label, 2.0f, 0, 2, 10, nullptr); }));
    // The least power is 2, so the result is 2^2 = 4. Zero and negative numbers have no real
    // logarithm and need this separate rule.
    EXPECT_EQ(4, LayoutPass(EventType::Repaint,
                            [&] { return RuntimeEditorGui::PowerValueSlider(label, 2.0f, -5, 2, 10, nullptr); }));
}

TEST_F(RuntimeEditorGuiFieldTest, ValueLabelsShowTheSameTextEveryFrameAndLeaveTheirLabel)
{
    GUIContent* const label = GUIContent::New(Managed("Count"));
    // Both frames share one label object. If the value were written into it, the second frame
    // would read "Count: 7: 7".
    for (int frame = 0; frame < 2; ++frame)
    {
        EXPECT_EQ(7, LayoutPass(EventType::Repaint, [&] { return RuntimeEditorGui::ValueLabel(label, 7); }));
        LayoutPass(EventType::Repaint, [&] { return RuntimeEditorGui::ValueLabel(Managed("ready")); });
    }
    const std::vector<RecordedGuiDraw> labels = DrawsOf("label");
    // Two calls a frame, one draw each on Repaint: entries 2 and 3 are the second frame's. The
    // form without a label still draws the separator.
    ASSERT_EQ(4u, labels.size());
    EXPECT_EQ("Count: 7", labels[0].text);
    EXPECT_EQ(": ready", labels[1].text);
    EXPECT_EQ(labels[0].text, labels[2].text);
    EXPECT_EQ(labels[1].text, labels[3].text);
    EXPECT_EQ("Count", Text(label->get_text()));
}

TEST_F(RuntimeEditorGuiFieldTest, AZoomRegionCanOffsetItsLayout)
{
    // The list is static, so the count before the call is taken as the index at which BeginZoom
    // must add its entry; EndZoom has to remove it again.
    const int32_t open = DerozGame::ScaledGuiRegions::layoutOffsets->get_Count();
    LayoutPass(EventType::Repaint,
               [&]
               {
                   Rect rect(0.0f, 0.0f, 200.0f, 100.0f);
                   DerozGame::ScaledGuiRegions::BeginZoom(rect, Vector2(100.0f, 50.0f), 1.0f, true);
                   EXPECT_TRUE(DerozGame::ScaledGuiRegions::layoutOffsets->get_Item(open));
                   RuntimeEditorGui::ValueLabel(Managed("inside"));
                   DerozGame::ScaledGuiRegions::EndZoom();
                   return 0;
               });
    EXPECT_EQ(open, DerozGame::ScaledGuiRegions::layoutOffsets->get_Count());
    EXPECT_TRUE(Device().clips.empty());
    EXPECT_EQ(": inside", DrawsOf("label").back().text);
}

TEST_F(RuntimeEditorGuiFieldTest, TexturesShowThroughTheChannelMaterialInASquareOnRepaint)
{
    DerozEngine::Texture2D* const texture = MakeTexture(8, 8, DerozEngine::Color::get_white());
    LayoutPass(EventType::MouseDown,
               [&]
               {
                   RuntimeEditorGui::ShowTexture(texture, 32.0f, nullptr, 3, 3, 3, 4, nullptr);
                   return 0;
               });
    EXPECT_TRUE(DrawsOf("texture").empty());
    // The channels reach the material even though these passes draw nothing.
    EXPECT_FLOAT_EQ(3.0f, Device().materialFloats["_RedChannel"]);
    EXPECT_FLOAT_EQ(4.0f, Device().materialFloats["_AlphaChannel"]);
    LayoutPass(EventType::Repaint,
               [&]
               {
                   // The shorter form sets the channels too: red goes from 3 to 1 instead of
                   // keeping the previous call's choice. The 8 x 8 texture is drawn 32 wide and
                   // high, as requested.
                   RuntimeEditorGui::ShowTexture(texture, 32.0f, nullptr, nullptr);
                   return 0;
               });
    ASSERT_EQ(1u, DrawsOf("texture").size());
    EXPECT_EQ(texture, DrawsOf("texture")[0].texture);
    EXPECT_FLOAT_EQ(32.0f, DrawsOf("texture")[0].rect.get_width());
    EXPECT_FLOAT_EQ(32.0f, DrawsOf("texture")[0].rect.get_height());
    EXPECT_FLOAT_EQ(1.0f, Device().materialFloats["_RedChannel"]);
}

TEST_F(RuntimeEditorGuiFieldTest, LenientParseTable)
{
    struct Case
    {
        const char* text;
        float expected;
    };
    // The leading part that reads as a number counts: 3.4.5 stops at the second point and gives
    // 3.4, while 1e3 keeps its exponent and gives 1000. Letters with no number in front give 0
    // without an error.
    const Case cases[] = {
        {"12.5", 12.5f}, {"12.5x", 12.5f}, {"3.4.5", 3.4f}, {"7 apples", 7.0f},
        {"abc", 0.0f},   {"", 0.0f},       {"-2", -2.0f},   {"1e3", 1000.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected, RuntimeEditorGui::LenientParse(Managed(c.text))) << c.text;
    EXPECT_TRUE(Errors().empty());
    // A point with no digit also gives 0 but logs an error. The log was empty just before, so the
    // one entry comes from here.
    EXPECT_FLOAT_EQ(0.0f, RuntimeEditorGui::LenientParse(Managed(".x")));
    EXPECT_EQ(1u, Errors().size());
}

TEST_F(RuntimeEditorGuiFieldTest, AnInnerChangeIsSeenByBothChecks)
{
    GUI::set_changed(false);
    RuntimeEditorGui::PushChangeScope();
    RuntimeEditorGui::PushChangeScope();
    GUI::set_changed(true);
    // PopChangeScope reports whether the flag was set since its push and, if so, leaves it set.
    // Putting back the old false would hide the change from the outer scope.
    EXPECT_TRUE(RuntimeEditorGui::PopChangeScope());
    EXPECT_TRUE(GUI::get_changed()) << "the enclosing check sees the change";
    EXPECT_TRUE(RuntimeEditorGui::PopChangeScope());
    EXPECT_TRUE(GUI::get_changed());

    // Without a change neither reports one and the flag before comes back;
    // an extra end warns.
    GUI::set_changed(false);
    RuntimeEditorGui::PushChangeScope();
    RuntimeEditorGui::PushChangeScope();
    EXPECT_FALSE(RuntimeEditorGui::PopChangeScope());
    EXPECT_FALSE(RuntimeEditorGui::PopChangeScope());
    // One push and two pops: the second pop finds no scope, returns false and gives the only
    // warning of the whole test.
    RuntimeEditorGui::PushChangeScope();
    EXPECT_FALSE(RuntimeEditorGui::PopChangeScope());
    EXPECT_FALSE(RuntimeEditorGui::PopChangeScope());
    EXPECT_EQ(1u, Warnings().size());
}

TEST_F(RuntimeEditorGuiFieldTest, LabelColumnsAndRowParts)
{
    const Rect row(10.0f, 20.0f, 400.0f, 18.0f);
    const Rect rest = RuntimeEditorGui::LabelColumn(row, DerozEngine::GUIContent::New(Managed("Speed")),
                                                    GUI::get_skin()->get_label());
    // The label takes 150 of the 400, so the rest starts at 10 + 150 = 160 and is 250 wide. The
    // form with a fraction takes 0.5 x 400 = 200 and starts the rest at 210.
    EXPECT_FLOAT_EQ(160.0f, rest.get_x());
    EXPECT_FLOAT_EQ(250.0f, rest.get_width());
    ASSERT_EQ(1u, DrawsOf("label").size());
    EXPECT_FLOAT_EQ(150.0f, DrawsOf("label")[0].rect.get_width());
    const Rect half = RuntimeEditorGui::LabelColumn(row, 0.5f, DerozEngine::GUIContent::New(Managed("Speed")),
                                                    GUI::get_skin()->get_label());
    EXPECT_FLOAT_EQ(210.0f, half.get_x());
    // The shared empty content suppresses the label.
    const Rect whole = RuntimeEditorGui::LabelColumn(row, DerozEngine::GUIContent::get_none(), nullptr);
    EXPECT_FLOAT_EQ(10.0f, whole.get_x());
    EXPECT_EQ(2u, DrawsOf("label").size());

    // The number part is the last 50 of the row, from 10 + 400 - 50 = 360. A gap of 5 leaves the
    // slider 400 - 50 - 5 = 345.
    EXPECT_FLOAT_EQ(345.0f, RuntimeEditorGui::SliderRect(row).get_width());
    EXPECT_FLOAT_EQ(360.0f, RuntimeEditorGui::NumberPart(row).get_x());
    // At a stored width of 0 the getter falls back to 50. The field is static, so it is set to 50
    // again for the tests that follow.
    RuntimeEditorGui::numberWidth = 0.0f;
    EXPECT_FLOAT_EQ(50.0f, RuntimeEditorGui::get_numberWidth());
    RuntimeEditorGui::numberWidth = 50.0f;
}
} // namespace
