/*
 * Builds the stock UI controls through the DefaultControls factory functions, with no sprites
 * supplied, and checks the resulting object trees. A table-driven test covers name, control
 * component, child count and size, then puts the controls under a canvas and runs updates while
 * capturing the log. The other tests look into single controls for label texts, default states and
 * colours, and check how SetParentAndAlign spreads a layer. Built roots are added to the fixture's
 * m_Roots, and children are reached by index, so the order in which a control creates its children
 * matters here.
 */
#include <string>
#include <vector>

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/DefaultControls.h"
#include "Managed/UI/Controls/Dropdown.h"
#include "Managed/UI/Controls/InputField.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/RawImage.h"
#include "Managed/UI/Graphics/Text.h"
#include "Runtime/Canvas/Canvas.h"
#include "Tests/Managed/UI/UIFormTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using DerozEngine::GameObject;
using DerozEngine::Vector2;
using DerozEngine::UI::DefaultControls;
using Builder = GameObject* (*)(DefaultControls::Resources);

class DefaultControlsTest : public UIFormSceneTest
{
protected:
    static std::string NameOf(DerozEngine::Object* object) { return Utf8Of(object->get_name()); }
    // The cast is unchecked, so it must be given an object whose transform is a RectTransform, as
    // the controls built here have.
    static DerozEngine::RectTransform* Rect(GameObject* gameObject)
    {
        return static_cast<DerozEngine::RectTransform*>(gameObject->get_transform());
    }
    // Looks up direct children by position; deeper objects are reached by nesting calls, as in
    // Child(Child(toggle, 0), 0).
    static GameObject* Child(GameObject* gameObject, const int32_t index)
    {
        return gameObject->get_transform()->GetChild(index)->get_gameObject();
    }
};

TEST_F(DefaultControlsTest, EveryControlBuildsWithoutSpritesAndDrawsUnderACanvas)
{
    // One expected control: its factory, the name of the root object, the component class that
    // must sit on the root, the root's sizeDelta and its number of direct children.
    struct Case
    {
        Builder build;
        const char* name;
        ManagedClass* control;
        Vector2 size;
        int32_t children;
    };
    const Case cases[] = {
        {&DefaultControls::CreatePanel, "Panel", DerozEngine::UI::Image::s_Class, {0, 0}, 0},
        {&DefaultControls::CreateButton, "Button", DerozEngine::UI::Button::s_Class, {160, 30}, 1},
        {&DefaultControls::CreateText, "Text", DerozEngine::UI::Text::s_Class, {160, 30}, 0},
        {&DefaultControls::CreateImage, "Image", DerozEngine::UI::Image::s_Class, {100, 100}, 0},
        {&DefaultControls::CreateRawImage, "RawImage", DerozEngine::UI::RawImage::s_Class, {100, 100}, 0},
        {&DefaultControls::CreateSlider, "Slider", DerozEngine::UI::Slider::s_Class, {160, 20}, 3},
        {&DefaultControls::CreateScrollbar, "Scrollbar", DerozEngine::UI::Scrollbar::s_Class, {160, 20}, 1},
        {&DefaultControls::CreateToggle, "Toggle", DerozEngine::UI::Toggle::s_Class, {160, 20}, 2},
        {&DefaultControls::CreateInputField, "InputField", DerozEngine::UI::InputField::s_Class, {160, 30}, 2},
        {&DefaultControls::CreateDropdown, "Dropdown", DerozEngine::UI::Dropdown::s_Class, {160, 30}, 3},
        {&DefaultControls::CreateScrollView, "Scroll View", DerozEngine::UI::ScrollRect::s_Class, {200, 200}, 3},
    };
    // Opened before the first control is built, so messages from building, parenting and both
    // canvas updates all end up in the check at the end.
    LogCapture log;
    for (const Case& c : cases)
    {
        // The functions share one signature, which is what lets the table hold them as plain
        // Builder pointers.
        GameObject* const root = c.build(s_NoSprites);
        m_Roots.push_back(root);
        EXPECT_EQ(NameOf(root), c.name);
        EXPECT_EQ(root->get_transform()->get_parent(), nullptr) << c.name << " comes unparented";
        // The class is known only at run time here, so the lookup goes through its system type
        // instead of the templated GetComponent used in the other tests.
        EXPECT_NE(root->GetComponent(ManagedClassGetSystemType(c.control)), nullptr) << c.name;
        EXPECT_EQ(root->get_transform()->get_childCount(), c.children) << c.name;
        const Vector2 size = Rect(root)->get_sizeDelta();
        EXPECT_EQ(size.x, c.size.x) << c.name;
        EXPECT_EQ(size.y, c.size.y) << c.name;
        // Done last, since the parent check above needs the control as the factory returned it.
        // Passing false keeps the local placement instead of preserving the world position.
        root->get_transform()->SetParent(Wrapper(CanvasObject())->get_transform(), false);
    }
    // One update takes in the freshly parented controls; the second runs after a step, so messages
    // that appear only once the controls have been stepped are caught too.
    PerformUpdate();
    Step();
    PerformUpdate();
    // The test scene's default material has no stencil properties: masks
    // warn that they draw unmasked, and nothing else is reported.
    for (const LogCapture::Entry& entry : log.Entries())
        EXPECT_NE(entry.text.find("_Stencil"), std::string::npos) << entry.text;
}

TEST_F(DefaultControlsTest, LabelsReadTheirControlsNameAndTheDropdownShowsItsFirstOption)
{
    GameObject* const button = DefaultControls::CreateButton(s_NoSprites);
    GameObject* const toggle = DefaultControls::CreateToggle(s_NoSprites);
    GameObject* const dropdown = DefaultControls::CreateDropdown(s_NoSprites);
    m_Roots.insert(m_Roots.end(), {button, toggle, dropdown});
    // The text sits on a child of the button, so it is searched for from the root downwards.
    EXPECT_EQ(Utf8Of(button->GetComponentInChildren<DerozEngine::UI::Text>()->get_text()), "Button");
    DerozEngine::UI::Toggle* const toggleControl = toggle->GetComponent<DerozEngine::UI::Toggle>();
    EXPECT_TRUE(toggleControl->get_isOn());
    // Child 1 of the toggle is the label; child 0 is the background, which holds the checkmark as
    // its own first child.
    EXPECT_EQ(Utf8Of(Child(toggle, 1)->GetComponent<DerozEngine::UI::Text>()->get_text()), "Toggle");
    EXPECT_EQ(NameOf(Child(Child(toggle, 0), 0)), "Checkmark");

    DerozEngine::UI::Dropdown* const control = dropdown->GetComponent<DerozEngine::UI::Dropdown>();
    EXPECT_EQ(control->get_options()->get_Count(), 3);
    // The caption already shows the first option although the test never refreshes it, so the
    // factory leaves the dropdown in a consistent state.
    EXPECT_EQ(Utf8Of(control->get_captionText()->get_text()), "Option A");
    EXPECT_EQ(Utf8Of(control->get_itemText()->get_text()), "Option A");
    // The template must stay inactive, because it is the pattern for the open list and would
    // otherwise be visible while the dropdown is closed.
    EXPECT_FALSE(control->get_template()->get_gameObject()->get_activeSelf());
    EXPECT_EQ(NameOf(control->get_template()), "Template");

    // The input field's placeholder is its text's colour at half alpha.
    GameObject* const field = DefaultControls::CreateInputField(s_NoSprites);
    m_Roots.push_back(field);
    DerozEngine::UI::InputField* const input = field->GetComponent<DerozEngine::UI::InputField>();
    EXPECT_FLOAT_EQ(input->get_placeholder()->get_color().a, input->get_textComponent()->get_color().a * 0.5f);
    EXPECT_FALSE(input->get_textComponent()->get_supportRichText());
}

TEST_F(DefaultControlsTest, SetParentAndAlignGivesTheParentsLayerAndANullParentChangesNothing)
{
    GameObject* const slider = DefaultControls::CreateSlider(s_NoSprites);
    m_Roots.push_back(slider);
    // Layer 3 is set by hand so that a call which wrongly reset or copied a layer would show up in
    // the check after the null parent.
    slider->set_layer(3);
    DefaultControls::SetParentAndAlign(slider, nullptr);
    EXPECT_EQ(slider->get_layer(), 3);
    EXPECT_EQ(slider->get_transform()->get_parent(), nullptr);

    GameObject* const parent = DefaultControls::CreatePanel(s_NoSprites);
    m_Roots.push_back(parent);
    // A different layer from the slider's 3, so the check for 5 can pass only if the parent's
    // layer was copied.
    parent->set_layer(5);
    DefaultControls::SetParentAndAlign(slider, parent);
    EXPECT_EQ(slider->get_transform()->get_parent()->get_gameObject(), parent);
    EXPECT_EQ(slider->get_layer(), 5);
    // Child 1 of the slider, then its child 0: the layer reaches descendants, not just the object
    // that was passed in.
    EXPECT_EQ(Child(Child(slider, 1), 0)->get_layer(), 5) << "the fill, two levels down";
}
} // namespace
