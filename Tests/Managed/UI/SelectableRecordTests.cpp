/*
 * Checks the plain data behind the UI controls: default colours and triggers, the former names
 * that serialized fields still accept, and the values a control holds straight after its
 * constructor. Apart from the fixture's setup the tests share no state, and they drive no pointer
 * or frame; they read fields and getters directly. The former names come from the attributes
 * registered on each managed class, so those checks fail when a field or its attribute is missing,
 * renamed or listed in another order.
 */
#include <string>
#include <vector>

#include "Managed/Engine/Core/Attributes.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Tests/Managed/UI/UITestSupport.h"

namespace
{
using namespace DerozEngine;
using namespace DerozEngine::UI;

// Turns a null managed string into the text "(null)", so a missing string shows up as a readable
// mismatch in a failed check instead of being converted.
std::string Utf8(const System::String* text)
{
    if (text == nullptr)
        return "(null)";
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

// The former stored names of a registered field, in order.
std::vector<std::string> FormerNames(const ManagedClass* klass, const char* fieldName)
{
    // Stays empty when the field exists but has no former name, which is a valid result that some
    // table rows expect.
    std::vector<std::string> names;
    for (const ManagedField* const field : klass->fields)
    {
        if (field->name != fieldName)
            continue;
        for (const ManagedAttribute& attribute : field->attributes)
        {
            // The class test comes before the cast: a field can carry other attributes, and only
            // an instance created from this class may be read as a FormerlySerializedAsAttribute.
            if (attribute.klass == FormerlySerializedAsAttribute::s_Class)
                names.push_back(Utf8(static_cast<FormerlySerializedAsAttribute*>(attribute.create())->get_oldName()));
        }
        return names;
    }
    // A marker entry rather than an empty list, so that a misspelt or unregistered field cannot
    // pass a row that expects no former names.
    return {"no such field"};
}

class SelectableRecordTest : public UIManagedTest
{
};

TEST_F(SelectableRecordTest, TheDefaultColourBlockIsBuiltFromBytes)
{
    const ColorBlock block = ColorBlock::get_defaultColorBlock();
    EXPECT_EQ(block.m_NormalColor, (Color{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(block.m_HighlightedColor, (Color{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1.0f}));
    EXPECT_EQ(block.m_PressedColor, (Color{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1.0f}));
    // Exact comparison on purpose: 128 / 255 is about 0.50196, so a default written as 0.5 would
    // fail here.
    EXPECT_EQ(block.m_DisabledColor.a, 128 / 255.0f) << "not 0.5";
    EXPECT_EQ(block.m_ColorMultiplier, 1.0f);
    EXPECT_EQ(block.m_FadeDuration, 0.1f);
    EXPECT_EQ(Navigation::get_defaultNavigation().m_Mode, Navigation::Mode::Automatic);
}

TEST_F(SelectableRecordTest, ColourBlocksCompareColoursLooselyAndTheFloatsExactly)
{
    const ColorBlock block = ColorBlock::get_defaultColorBlock();
    ColorBlock other = block;
    // Near 1 a float has steps of about 6e-8 below it, so this subtraction really changes the
    // stored value; the two blocks are equal only because colours are compared with a tolerance.
    other.m_NormalColor.r -= 1e-7f;
    EXPECT_TRUE(ColorBlock::op_Equality(block, other)) << "the engine's colour equality";
    other = block;
    // The same tiny amount, now on a plain float: 0.1f moves by several representable steps, and
    // the blocks must count as different.
    other.m_FadeDuration += 1e-7f;
    EXPECT_TRUE(ColorBlock::op_Inequality(block, other));
    other = block;
    other.m_ColorMultiplier = 5.0f;
    EXPECT_FALSE(block.Equals(other));
    // Two blocks built by separate calls must hash alike, since equal values need equal hash codes
    // to work as keys.
    EXPECT_EQ(block.GetHashCode(), ColorBlock::get_defaultColorBlock().GetHashCode());
}

TEST_F(SelectableRecordTest, AnimationTriggersNameEachLook)
{
    AnimationTriggers* const triggers = AnimationTriggers::New();
    EXPECT_EQ(Utf8(triggers->get_normalTrigger()), "Normal");
    EXPECT_EQ(Utf8(triggers->get_highlightedTrigger()), "Highlighted");
    EXPECT_EQ(Utf8(triggers->get_pressedTrigger()), "Pressed");
    EXPECT_EQ(Utf8(triggers->get_disabledTrigger()), "Disabled");
}

TEST_F(SelectableRecordTest, SerializedFieldsAcceptTheirFormerNames)
{
    using Names = std::vector<std::string>;
    struct Case
    {
        ManagedClass* klass;
        const char* field;
        Names former;
    };
    // The expected lists are compared in order as well as in content. Rows with an empty list
    // check that the field is registered and carries no former name.
    const Case cases[] = {
        {ManagedClassOf<ColorBlock>(), "m_NormalColor", {"normalColor"}},
        {ManagedClassOf<ColorBlock>(), "m_HighlightedColor", {"highlightedColor", "m_SelectedColor"}},
        {ManagedClassOf<ColorBlock>(), "m_DisabledColor", {"disabledColor"}},
        {ManagedClassOf<ColorBlock>(), "m_ColorMultiplier", {}},
        {ManagedClassOf<ColorBlock>(), "m_FadeDuration", {"fadeDuration"}},
        {ManagedClassOf<SpriteState>(), "m_HighlightedSprite", {"m_SelectedSprite", "highlightedSprite"}},
        {AnimationTriggers::s_Class, "m_HighlightedTrigger", {"highlightedTrigger", "m_SelectedTrigger"}},
        {ManagedClassOf<Navigation>(), "m_Mode", {"mode"}},
        {ManagedClassOf<Navigation>(), "m_SelectOnRight", {"selectOnRight"}},
        {Selectable::s_Class, "m_Navigation", {"navigation"}},
        {Selectable::s_Class, "m_Colors", {"colors"}},
        {Selectable::s_Class, "m_TargetGraphic", {"m_HighlightGraphic", "highlightGraphic"}},
        {Selectable::s_Class, "m_Interactable", {}},
        {Button::s_Class, "m_OnClick", {"onClick"}},
        {Toggle::s_Class, "m_IsOn", {"m_IsActive"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormerNames(c.klass, c.field), c.former) << c.klass->name << "." << c.field;
}

TEST_F(SelectableRecordTest, FreshControlsStartFromTheirDefaults)
{
    // Allocation and construction are two steps; the defaults may be read only after Construct. No
    // scene object is involved, so the values come from the constructor.
    Slider* const slider = ManagedNew<Slider>();
    slider->Construct();
    EXPECT_EQ(slider->m_MaxValue, 1.0f);
    EXPECT_EQ(slider->get_stepSize(), 0.1f);
    EXPECT_EQ(slider->get_transition(), Selectable::Transition::ColorTint);
    EXPECT_TRUE(slider->get_interactable());
    Scrollbar* const scrollbar = ManagedNew<Scrollbar>();
    scrollbar->Construct();
    EXPECT_EQ(scrollbar->get_size(), 0.2f);
    EXPECT_EQ(scrollbar->get_stepSize(), 0.1f) << "continuous";
    // The raw write leaves an out-of-range 2 in the field, past the setter. Setting 3 must still
    // end at 1, the top of the range.
    scrollbar->m_Size = 2.0f;
    scrollbar->set_size(3.0f);
    EXPECT_EQ(scrollbar->get_size(), 1.0f) << "clamped";
    Toggle* const toggle = ManagedNew<Toggle>();
    toggle->Construct();
    EXPECT_EQ(toggle->toggleTransition, Toggle::ToggleTransition::Fade);
    EXPECT_FALSE(toggle->get_isOn());
}
} // namespace
