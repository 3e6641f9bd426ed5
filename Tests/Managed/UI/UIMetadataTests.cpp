/*
 * Checks the attributes that UI classes and their members carry in the managed class tables: the
 * Add Component menu entries and the obsolete marks with their exact texts. The tests are tables
 * of expected values, compared with what the attribute objects report once created from the
 * class's records. The helpers turn a member's marks into one string, so that a missing member, a
 * missing mark and a doubled mark each give a different result. The last test asks for the same
 * marks through the reflection calls instead of reading the tables directly.
 */
#include <string>
#include <vector>

#include "Managed/Engine/Core/Attributes.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Dropdown.h"
#include "Managed/UI/Controls/InputField.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/EventTrigger.h"
#include "Managed/UI/EventSystem/Physics2DRaycaster.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/StandaloneInputModule.h"
#include "Managed/UI/EventSystem/TouchInputModule.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Tests/Managed/UI/UITestSupport.h"

namespace
{
using namespace DerozEngine;
using namespace DerozEngine::EventSystems;

// Converts a managed string for comparison. Null becomes "(null)", which keeps it apart from an
// empty string. The texts compared here fit the 512 byte buffer.
std::string Text(const System::String* text)
{
    if (text == nullptr)
        return "(null)";
    char buffer[512];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

// Finds the attribute list of the class (empty name) or of the first member with that name. Fields
// are searched before methods, so a field would hide a method of the same name, and of several
// overloads the first is taken. The list stays owned by the class; null means that the class's own
// lists hold no such member.
const std::vector<ManagedAttribute>* AttributesOf(const ManagedClass* klass, const std::string& member)
{
    if (member.empty())
        return &klass->attributes;
    for (const ManagedField* const field : klass->fields)
    {
        if (field->name == member)
            return &field->attributes;
    }
    for (const ManagedMethod* const method : klass->methods)
    {
        if (method->name == member)
            return &method->attributes;
    }
    return nullptr;
}

// "text" or "error: text" for the member's obsolete mark (the class's with
// no member name); "" when it has none; "several" when marked twice.
std::string ObsoleteMarkOf(const ManagedClass* klass, const std::string& member)
{
    const std::vector<ManagedAttribute>* const attributes = AttributesOf(klass, member);
    // A text of its own rather than "", so that a misspelt name in a case that expects no mark
    // fails instead of passing.
    if (attributes == nullptr)
        return "no such member";
    std::string mark;
    for (const ManagedAttribute& attribute : *attributes)
    {
        // Compares class pointers, so an attribute of any other class is passed over.
        if (attribute.klass != System::ObsoleteAttribute::s_Class)
            continue;
        if (!mark.empty())
            return "several";
        // The record holds the attribute's class and a way to create it; the message and the error
        // flag can be read only from the created object.
        const auto* const obsolete = static_cast<System::ObsoleteAttribute*>(attribute.create());
        // A mark with a null message still yields "(null)", so a second mark after it is noticed.
        // An error mark reads like "error: Please use triggers instead ...".
        mark = (obsolete->get_IsError() ? "error: " : "") + Text(obsolete->get_Message());
    }
    return mark;
}

// Adds nothing to its base; it gives these tests a suite of their own.
class UIMetadataTest : public UIManagedTest
{
};

TEST_F(UIMetadataTest, ComponentsNameTheirAddComponentMenuEntry)
{
    struct Case
    {
        ManagedClass* klass;
        const char* path;
        // Rows that give no third value expect an order of 0, as "UI/Text" does.
        int32_t order = 0;
    };
    // The table is local to the test, so the s_Class pointers are read after the fixture's set-up
    // and not at program start.
    const Case cases[] = {
        {EventSystem::s_Class, "Event/Event System"},
        {StandaloneInputModule::s_Class, "Event/Standalone Input Module"},
        {TouchInputModule::s_Class, "Event/Touch Input Module"},
        {PhysicsRaycaster::s_Class, "Event/Physics Raycaster"},
        {Physics2DRaycaster::s_Class, "Event/Physics 2D Raycaster"},
        {EventTrigger::s_Class, "Event/Event Trigger"},
        {UI::GraphicRaycaster::s_Class, "Event/Graphic Raycaster"},
        {UI::LayoutElement::s_Class, "Layout/Layout Element"},
        {UI::Selectable::s_Class, "UI/Selectable", 70},
        {UI::Button::s_Class, "UI/Button", 30},
        {UI::Toggle::s_Class, "UI/Toggle", 31},
        {UI::ToggleGroup::s_Class, "UI/Toggle Group", 32},
        {UI::Slider::s_Class, "UI/Slider", 33},
        {UI::Scrollbar::s_Class, "UI/Scrollbar", 34},
        {UI::Text::s_Class, "UI/Text"},
        {UI::ScrollRect::s_Class, "UI/Scroll Rect", 37},
        {UI::InputField::s_Class, "UI/Input Field", 31},
        {UI::Dropdown::s_Class, "UI/Dropdown", 35},
    };
    for (const Case& c : cases)
    {
        // Counts the entries found, because the checks inside the loop do not run at all for a
        // class that has none.
        int entries = 0;
        for (const ManagedAttribute& attribute : c.klass->attributes)
        {
            if (attribute.klass != ComponentMenuAttribute::s_Class)
                continue;
            ++entries;
            const auto* const entry = static_cast<ComponentMenuAttribute*>(attribute.create());
            EXPECT_EQ(Text(entry->m_MenuPath), c.path) << c.klass->name;
            EXPECT_EQ(entry->m_Order, c.order) << c.klass->name;
        }
        // Fails for a missing entry as well as for a second one, such as a derived control listing
        // its base's entry beside its own.
        EXPECT_EQ(entries, 1) << c.klass->name << ": one entry of its own";
    }
}

TEST_F(UIMetadataTest, ObsoleteMembersCarryTheirTexts)
{
    // The longer texts are named because several rows share them: a property's getter and setter
    // carry the same mark, and the input mode getter shares its text with the enum.
    constexpr char kMobile[] = "allowActivationOnMobileDevice has been deprecated. Use forceModuleActive instead "
                               "(DerozUpgradable) -> forceModuleActive";
    constexpr char kStandalone[] = "allowActivationOnStandalone has been deprecated. Use forceModuleActive instead "
                                   "(DerozUpgradable) -> forceModuleActive";
    constexpr char kMode[] =
        "Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously.";
    constexpr char kPosition[] = "Use either pointerCurrentRaycast.worldPosition or pointerPressRaycast.worldPosition";
    constexpr char kNormal[] = "Use either pointerCurrentRaycast.worldNormal or pointerPressRaycast.worldNormal";
    struct Case
    {
        ManagedClass* klass;
        const char* member; // "" for the class itself
        // The result expected from ObsoleteMarkOf, including its "error: " prefix; "" states that
        // the member exists and has no mark.
        std::string mark;
    };
    // Marked members stand beside unmarked relatives, such as delegates and m_Delegates or
    // get_onValueChange and get_onValueChanged. A mark put on the wrong one of a pair therefore
    // fails two rows.
    const Case cases[] = {
        {EventSystem::s_Class, "get_lastSelectedGameObject", "lastSelectedGameObject is no longer supported"},
        {EventSystem::s_Class, "get_currentSelectedGameObject", ""},
        {PointerEventData::s_Class, "get_worldPosition", kPosition},
        {PointerEventData::s_Class, "set_worldPosition", kPosition},
        {PointerEventData::s_Class, "get_worldNormal", kNormal},
        {PointerEventData::s_Class, "set_worldNormal", kNormal},
        {PointerEventData::s_Class, "get_position", ""},
        {BaseRaycaster::s_Class, "get_priority", "Please use sortOrderPriority and renderOrderPriority"},
        {BaseRaycaster::s_Class, "get_sortOrderPriority", ""},
        {StandaloneInputModule::s_Class, "", ""},
        {StandaloneInputModule::s_Class, "get_inputMode", kMode},
        {ManagedClassOf<StandaloneInputModule::InputMode>(), "", kMode},
        {StandaloneInputModule::s_Class, "get_allowActivationOnMobileDevice", kMobile},
        {StandaloneInputModule::s_Class, "set_allowActivationOnMobileDevice", kMobile},
        {StandaloneInputModule::s_Class, "get_forceModuleActive", ""},
        {TouchInputModule::s_Class, "",
         "TouchInputModule is no longer required as Touch input is now handled in StandaloneInputModule."},
        {TouchInputModule::s_Class, "get_allowActivationOnStandalone", kStandalone},
        {TouchInputModule::s_Class, "set_allowActivationOnStandalone", kStandalone},
        {EventTrigger::s_Class, "delegates", "error: Please use triggers instead (DerozUpgradable) -> triggers"},
        {EventTrigger::s_Class, "m_Delegates", ""},
        {UI::InputField::s_Class, "get_onValueChange", "onValueChange has been renamed to onValueChanged"},
        {UI::InputField::s_Class, "set_onValueChange", "onValueChange has been renamed to onValueChanged"},
        {UI::InputField::s_Class, "get_onValueChanged", ""},
        {UI::InputField::s_Class, "ScreenToLocal",
         "This function is no longer used. Please use RectTransformUtility.ScreenPointToLocalPointInRectangle() "
         "instead."},
    };
    // The class and member are printed on failure, since the rows share this one check; for a
    // class row the member part is empty.
    for (const Case& c : cases)
        EXPECT_EQ(ObsoleteMarkOf(c.klass, c.member), c.mark) << c.klass->name << " " << c.member;
}

// Reflection finds the mark by the class library's attribute type.
TEST_F(UIMetadataTest, ReflectionFindsTheObsoleteMarkOfAClass)
{
    System::Type* const obsoleteType = System::Type::GetType(System::String::NewUtf8("System.ObsoleteAttribute"));
    // The lookup by name has to end at the very class the tables use. The test stops here
    // otherwise, as the searches below would be made with the wrong type.
    ASSERT_EQ(ManagedClassFromSystemType(obsoleteType), System::ObsoleteAttribute::s_Class);

    // The second argument asks for inherited attributes too, so the single result also shows that
    // the base classes add no mark.
    System::ArrayOf<System::Object*>* const marks =
        ManagedClassGetSystemType(TouchInputModule::s_Class)->GetCustomAttributes(obsoleteType, true);
    // Has to stop the test on failure, because the next check reads element 0.
    ASSERT_EQ(marks->Length(), 1);
    // The cast relies on the search having been filtered by this attribute type. The mark is a
    // warning, in line with the table above, where its text has no "error: " prefix.
    EXPECT_FALSE(static_cast<System::ObsoleteAttribute*>(marks->Data()[0])->get_IsError());
    // An unmarked class gives an array of length 0, not null, since the length is read without a
    // check. Base classes are searched here as well.
    EXPECT_EQ(
        ManagedClassGetSystemType(StandaloneInputModule::s_Class)->GetCustomAttributes(obsoleteType, true)->Length(),
        0);
}
} // namespace
