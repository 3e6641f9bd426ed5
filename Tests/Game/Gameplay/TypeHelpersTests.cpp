/*
 * Checks the exact-type test and the value field of TypeHelpers against a GUI device that records
 * draws instead of showing them. The field is drawn through a layout pass and a repaint pass, and
 * the draws recorded in the repaint tell which of its two forms was taken: a label with a picture
 * button, or a single box-like button. Styles are compared by pointer with those of the skin made
 * in SetUp, so that skin has to be current before a field is drawn.
 */
#include "Game/Gameplay/TypeHelpers.h"
#include "Game/NodeGraph/NodeGraphGuiTestSupport.h"
#include "Managed/IMGUI/EventType.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Tests/Support/ManagedExceptionCapture.h"

namespace
{
using DerozEngine::EventType;
using game::gameplay::TypeHelpers;

// Buttons drawn, with their content and style.
bool FakeDoButton(DerozEngine::Rect* rect, DerozEngine::GUIContent* content, DerozEngine::GUIStyle* style)
{
    GetFakeGuiDevice().guiDraws.push_back(RecordedGuiDraw{
        "button", *rect, NodeGraphTest::TextForTests(content->get_text()), style, content->get_image()});
    // No click is reported, so the tests see the field only in its unpressed state.
    return false;
}

class TypeHelpersTest : public NodeGraphGuiTest
{
protected:
    static void SetUpTestSuite()
    {
        NodeGraphGuiTest::SetUpTestSuite();
        // Registered once for the suite, after the base has done its own suite setup; the recorded
        // draws are per device and are cleared by the tests.
        RegisterInternalCall(
            "DerozEngine.GUI::INTERNAL_CALL_DoButton(DerozEngine.Rect&,DerozEngine.GUIContent,System.IntPtr)",
            &FakeDoButton);
    }

    void SetUp() override
    {
        NodeGraphGuiTest::SetUp();
        m_Skin = MakeCurrentSkin();
        m_Label = DerozEngine::GUIContent::New(Managed("Value"));
    }

    // A layout event, then a repaint, over the value field alone; the
    // repaint's draws are kept.
    template <class T>
    T* DrawField(T* value)
    {
        T* result = nullptr;
        // The layout pass collects the controls and Layout() works out their rectangles; the
        // repaint then reads them back. Without the first pass the repaint would have no
        // rectangles to draw in.
        for (const EventType pass : {EventType::Layout, EventType::Repaint})
        {
            SetEvent(pass);
            Device().guiDraws.clear();
            // Both passes must hand out the same control IDs in the same order, so the count
            // starts again for each.
            Device().nextControlID = 0;
            System::Exception* const raised = RaisedManagedException(
                [&]
                {
                    DerozEngine::GUILayoutUtility::Begin(kOwnerID);
                    result = TypeHelpers::DrawValueField<T>(m_Label, value);
                    if (pass == EventType::Layout)
                        DerozEngine::GUILayoutUtility::Layout();
                });
            // A raised exception is reported but does not end the loop; the result stays null if
            // neither pass got through the field.
            if (raised != nullptr)
                ADD_FAILURE() << raised->GetManagedClass()->fullName << ": " << ManagedExceptionMessage(raised);
        }
        return result;
    }

    // The number itself does not matter, but both passes must use the same one, as the layout
    // cache is looked up by it.
    static constexpr int kOwnerID = 5151;
    DerozEngine::GUISkin* m_Skin = nullptr;
    DerozEngine::GUIContent* m_Label = nullptr;
};

TEST_F(TypeHelpersTest, TheExactTypeTestRefusesSubclassesAndNull)
{
    DerozEngine::Texture2D* const texture = MakeTexture(2, 2, DerozEngine::Color::get_white());
    EXPECT_TRUE(TypeHelpers::IsExactly<DerozEngine::Texture2D>(texture));
    // A Texture2D is also a Texture, an Object and a System::Object, so an ordinary cast would
    // succeed for all three.
    EXPECT_FALSE(TypeHelpers::IsExactly<DerozEngine::Texture>(texture));
    EXPECT_FALSE(TypeHelpers::IsExactly<DerozEngine::Object>(texture));
    EXPECT_FALSE(TypeHelpers::IsExactly<System::Object>(texture));
    // Null has no class to compare, and the call raises instead of answering false.
    EXPECT_THROW(TypeHelpers::IsExactly<DerozEngine::Texture2D>(nullptr), AotExceptionWrapper);
}

TEST_F(TypeHelpersTest, ATextureValueShowsAsAPictureButtonBesideItsLabel)
{
    DerozEngine::Texture2D* const texture = MakeTexture(128, 128, DerozEngine::Color::get_white());
    EXPECT_EQ(texture, DrawField(texture));
    const std::vector<RecordedGuiDraw> labels = DrawsOf("label");
    ASSERT_EQ(1u, labels.size());
    EXPECT_EQ("Value", labels[0].text);
    EXPECT_EQ(m_Skin->get_label(), labels[0].style);
    const std::vector<RecordedGuiDraw> buttons = DrawsOf("button");
    ASSERT_EQ(1u, buttons.size());
    EXPECT_EQ(m_Skin->get_button(), buttons[0].style);
    EXPECT_EQ(texture, buttons[0].texture);
    // The texture is 128 by 128, so the button has to shrink it to stay within 64.
    EXPECT_LE(buttons[0].rect.get_width(), 64.0f);
    EXPECT_LE(buttons[0].rect.get_height(), 64.0f);
    // Beside the label, not below it.
    EXPECT_FLOAT_EQ(labels[0].rect.get_y(), buttons[0].rect.get_y());
    EXPECT_GT(buttons[0].rect.get_x(), labels[0].rect.get_x());
}

TEST_F(TypeHelpersTest, AnyOtherValueShowsItsLabelInACopyOfTheBoxStyle)
{
    // Another texture class than the field's takes the second form.
    auto* const target = static_cast<DerozEngine::RenderTexture*>(MakeSceneObject(DerozEngine::RenderTexture::s_Class));
    EXPECT_EQ(target, DrawField(target));
    EXPECT_TRUE(DrawsOf("label").empty());
    const std::vector<RecordedGuiDraw> buttons = DrawsOf("button");
    ASSERT_EQ(1u, buttons.size());
    EXPECT_EQ("Value", buttons[0].text);
    ASSERT_NE(nullptr, buttons[0].style);
    // A different pointer with the same font size shows a copy, which can be changed without
    // touching the skin's own box style.
    EXPECT_NE(m_Skin->get_box(), buttons[0].style);
    EXPECT_EQ(m_Skin->get_box()->get_fontSize(), buttons[0].style->get_fontSize());
}

TEST_F(TypeHelpersTest, ANullValueRaisesBeforeAnythingIsDrawn)
{
    SetEvent(EventType::Repaint);
    Device().guiDraws.clear();
    // Called outside any layout bracket, since the exception is expected before the field needs
    // one.
    System::Exception* const raised =
        RaisedManagedException([&] { TypeHelpers::DrawValueField<DerozEngine::Texture2D>(m_Label, nullptr); });
    ASSERT_NE(nullptr, raised);
    EXPECT_EQ("System.NullReferenceException", raised->GetManagedClass()->fullName);
    EXPECT_TRUE(Device().guiDraws.empty());
}
} // namespace
