/*
 * Describes the IMGUI classes to the managed runtime under their managed names, all in the image
 * the caller passes. RegisterDerozEngineIMGUIClasses runs one Register function per group, and
 * each of these opens builders with RegisterManagedClass and chains flags, parent, fields and
 * methods onto them. Instance fields are described by name, offset and type, methods by a member
 * pointer given as a template argument. The groups share no variables. Inside a group the order
 * matters where a nested class needs the class around it.
 */
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/Engine/Input/TouchScreenKeyboard.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Managed/IMGUI/TextEditor.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

namespace DerozEngine
{
// The strings are the names handed to the runtime and do not follow a rename of the C++ member, so
// both have to be changed together if they are to stay alike. The offsetof and the member pointers
// are checked for access inside this struct, so a private member compiles here only if Event lets
// the struct reach it.
struct EventRegistration
{
    static void Register(ManagedImage* image)
    {
        // Flags given to Method take the place of its default argument, so Public has to be named
        // again beside Static.
        constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
        // GetHashCode, Equals and ToString override virtual methods of System.Object, so their
        // flags carry Virtual as well.
        constexpr uint16_t kPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
        // Construct is overloaded, and a bare member pointer cannot tell a template which overload
        // is meant, so each static_cast spells out the signature. Both go in as .ctor, the name
        // .NET gives instance constructors, and differ only in their parameters: none, or one
        // int32_t. The field m_Ptr is described as a plain void*, with its offset written out.
        RegisterManagedClass<Event>(image, "DerozEngine", "Event")
            .Flags(kTypeAttributePublic | kTypeAttributeSealed)
            .Finalizer()
            .Field("m_Ptr", offsetof(Event, m_Ptr), TypeOf<void*>(), kFieldAttributePrivate)
            .Method<static_cast<void (Event::*)()>(&Event::Construct)>(".ctor")
            .Method<static_cast<void (Event::*)(int32_t)>(&Event::Construct)>(".ctor")
            .Method<&Event::get_rawType>("get_rawType")
            .Method<&Event::get_type>("get_type")
            .Method<&Event::set_type>("set_type")
            .Method<&Event::GetTypeForControl>("GetTypeForControl")
            .Method<&Event::get_mousePosition>("get_mousePosition")
            .Method<&Event::get_mouseDelta>("get_mouseDelta")
            .Method<&Event::set_mouseDelta>("set_mouseDelta")
            .Method<&Event::get_button>("get_button")
            .Method<&Event::get_modifiers>("get_modifiers")
            .Method<&Event::set_modifiers>("set_modifiers")
            .Method<&Event::get_clickCount>("get_clickCount")
            .Method<&Event::get_character>("get_character")
            .Method<&Event::set_character>("set_character")
            .Method<&Event::get_keyCode>("get_keyCode")
            .Method<&Event::set_keyCode>("set_keyCode")
            .Method<&Event::get_commandName>("get_commandName")
            .Method<&Event::set_displayIndex>("set_displayIndex")
            .Method<&Event::get_shiftDown>("get_shiftDown")
            .Method<&Event::get_altDown>("get_altDown")
            .Method<&Event::get_isKeyEvent>("get_isKeyEvent")
            .Method<&Event::get_isMouseEvent>("get_isMouseEvent")
            .Method<&Event::Use>("Use")
            .Method<&Event::get_current>("get_current", kPublicStatic)
            .Method<&Event::Internal_MakeMasterEventCurrent>("Internal_MakeMasterEventCurrent", kPublicStatic)
            .Method<&Event::Internal_SetNativeEvent>("Internal_SetNativeEvent", kPublicStatic)
            .Method<&Event::PopEvent>("PopEvent", kPublicStatic)
            .Method<&Event::ParseKeyboardEvent>("ParseKeyboardEvent", kPublicStatic)
            .Method<&Event::GetHashCode>("GetHashCode", kPublicVirtual)
            .Method<&Event::Equals>("Equals", kPublicVirtual)
            .Method<&Event::ToString>("ToString", kPublicVirtual);
    }
};

// GUIStyleState and GUIStyle each hold an m_Ptr and each get a Finalizer, the same pairing as in
// Event. Keep the two together when changing either class.
struct GUIStyleRegistration
{
    static void Register(ManagedImage* image)
    {
        constexpr uint16_t kPrivate = kFieldAttributePrivate;
        constexpr uint16_t kPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
        // DEROZ_FIELD fills the place of the name, offset and type that the m_Ptr line writes out
        // by hand. Construct is cast to its form without parameters, so that is the one
        // constructor the runtime is told of for this class.
        RegisterManagedClass<GUIStyleState>(image, "DerozEngine", "GUIStyleState")
            .Finalizer()
            .Field("m_Ptr", offsetof(GUIStyleState, m_Ptr), TypeOf<void*>(), kPrivate)
            .Field(DEROZ_FIELD(GUIStyleState, m_SourceStyle), kPrivate)
            .Field(DEROZ_FIELD(GUIStyleState, m_Background), kPrivate)
            .Method<static_cast<void (GUIStyleState::*)()>(&GUIStyleState::Construct)>(".ctor")
            .Method<&GUIStyleState::get_background>("get_background")
            .Method<&GUIStyleState::set_background>("set_background")
            .Method<&GUIStyleState::get_textColor>("get_textColor")
            .Method<&GUIStyleState::set_textColor>("set_textColor");
        // The two constructors are the empty one and the one that takes another GUIStyle.
        // op_Implicit is the name .NET gives a user-defined implicit conversion; such an operator
        // has no instance to work on, which is why it is flagged static like get_none.
        RegisterManagedClass<GUIStyle>(image, "DerozEngine", "GUIStyle")
            .Finalizer()
            .Field("m_Ptr", offsetof(GUIStyle, m_Ptr), TypeOf<void*>(), kPrivate)
            .Field(DEROZ_FIELD(GUIStyle, m_Normal), kPrivate)
            .Field(DEROZ_FIELD(GUIStyle, m_Hover), kPrivate)
            .Field(DEROZ_FIELD(GUIStyle, m_Active), kPrivate)
            .Field(DEROZ_FIELD(GUIStyle, m_Focused), kPrivate)
            .Field(DEROZ_FIELD(GUIStyle, m_OnNormal), kPrivate)
            .Field(DEROZ_FIELD(GUIStyle, m_OnHover), kPrivate)
            .Field(DEROZ_FIELD(GUIStyle, m_OnActive), kPrivate)
            .Field(DEROZ_FIELD(GUIStyle, m_OnFocused), kPrivate)
            .Field(DEROZ_FIELD(GUIStyle, m_Border), kPrivate)
            .Field(DEROZ_FIELD(GUIStyle, m_Padding), kPrivate)
            .Field(DEROZ_FIELD(GUIStyle, m_Margin), kPrivate)
            .Field(DEROZ_FIELD(GUIStyle, m_Overflow), kPrivate)
            .Field(DEROZ_FIELD(GUIStyle, m_FontRef), kPrivate)
            .Method<static_cast<void (GUIStyle::*)()>(&GUIStyle::Construct)>(".ctor")
            .Method<static_cast<void (GUIStyle::*)(GUIStyle*)>(&GUIStyle::Construct)>(".ctor")
            .Method<&GUIStyle::InternalOnAfterDeserialize>("InternalOnAfterDeserialize")
            .Method<&GUIStyle::get_normal>("get_normal")
            .Method<&GUIStyle::set_normal>("set_normal")
            .Method<&GUIStyle::get_name>("get_name")
            .Method<&GUIStyle::set_name>("set_name")
            .Method<&GUIStyle::get_font>("get_font")
            .Method<&GUIStyle::set_font>("set_font")
            .Method<&GUIStyle::get_padding>("get_padding")
            .Method<&GUIStyle::set_padding>("set_padding")
            .Method<&GUIStyle::CalcPaddedSize>("CalcPaddedSize")
            .Method<&GUIStyle::CalcSize>("CalcSize")
            .Method<&GUIStyle::get_lineHeight>("get_lineHeight")
            .Method<&GUIStyle::get_none>("get_none", kMethodAttributePublic | kMethodAttributeStatic)
            .Method<&GUIStyle::op_Implicit>("op_Implicit", kMethodAttributePublic | kMethodAttributeStatic)
            .Method<&GUIStyle::ToString>("ToString", kPublicVirtual);
    }
};

// Covers content, the abort exception, the display attribute and the static helpers. None of these
// classes gets a Finalizer, and none of them describes an m_Ptr.
struct GUIUtilityRegistration
{
    static void Register(ManagedImage* image)
    {
        constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
        // Three constructors share the name .ctor and are told apart by their parameter: none, a
        // System::String* or a GUIContent*. The last is the form GUIWordWrapSizer::Construct calls
        // to copy the content it is given.
        RegisterManagedClass<GUIContent>(image, "DerozEngine", "GUIContent")
            .Field(DEROZ_FIELD(GUIContent, m_Text), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(GUIContent, m_Image), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(GUIContent, m_Tooltip), kFieldAttributePrivate)
            .Method<static_cast<void (GUIContent::*)()>(&GUIContent::Construct)>(".ctor")
            .Method<static_cast<void (GUIContent::*)(System::String*)>(&GUIContent::Construct)>(".ctor")
            .Method<static_cast<void (GUIContent::*)(GUIContent*)>(&GUIContent::Construct)>(".ctor")
            .Method<&GUIContent::get_text>("get_text")
            .Method<&GUIContent::set_text>("set_text")
            .Method<&GUIContent::get_image>("get_image")
            .Method<&GUIContent::set_image>("set_image")
            .Method<&GUIContent::get_tooltip>("get_tooltip")
            .Method<&GUIContent::get_none>("get_none", kPublicStatic);
        // The parent is read from System::Exception::s_Class while this runs, so that class has to
        // be set up before this group. Construct needs no cast as long as it has a single
        // overload; a second one would make this pointer ambiguous.
        RegisterManagedClass<GUIAbortError>(image, "DerozEngine", "GUIAbortError")
            .Parent(System::Exception::s_Class)
            .Method<&GUIAbortError::Construct>(".ctor");
        // An attribute class needs System::Attribute as its parent to count as one in .NET.
        // GetGUITargetAttrValue is static and so can be called without an attribute object at
        // hand.
        RegisterManagedClass<GUITargetAttribute>(image, "DerozEngine", "GUITargetAttribute")
            .Parent(System::Attribute::s_Class)
            .Field(DEROZ_FIELD(GUITargetAttribute, targetDisplayMask))
            .Method<&GUITargetAttribute::Construct>(".ctor")
            .Method<&GUITargetAttribute::GetGUITargetAttrValue>("GetGUITargetAttrValue", kPublicStatic);
        RegisterManagedClass<GUIControlStateCache>(image, "DerozEngine", "GUIControlStateCache")
            .Flags(kTypeAttributePublic | kTypeAttributeSealed)
            .Method<&GUIControlStateCache::GetOrCreate>("GetOrCreate", kPublicStatic);
        // Only the name and the flags are given, so the runtime learns that the type exists but is
        // told of no field or method in it.
        RegisterManagedClass<GUIClip>(image, "DerozEngine", "GUIClip")
            .Flags(kTypeAttributePublic | kTypeAttributeSealed);
        // The methods listed are all static. Names with get_ and set_ follow the .NET convention
        // for property accessors, but they are registered as plain methods, with no property entry
        // beside them. SliderHandler uses the C++ side of the same functions: the hotControl pair
        // to own the mouse, and GetStateObject to find its SliderState.
        RegisterManagedClass<GUIUtility>(image, "DerozEngine", "GUIUtility")
            .Flags(kTypeAttributePublic | kTypeAttributeSealed)
            .Method<&GUIUtility::BeginGUI>("BeginGUI", kPublicStatic)
            .Method<&GUIUtility::EndGUI>("EndGUI", kPublicStatic)
            .Method<&GUIUtility::EndGUIFromException>("EndGUIFromException", kPublicStatic)
            .Method<&GUIUtility::CheckOnGUI>("CheckOnGUI", kPublicStatic)
            .Method<&GUIUtility::get_hotControl>("get_hotControl", kPublicStatic)
            .Method<&GUIUtility::set_hotControl>("set_hotControl", kPublicStatic)
            .Method<&GUIUtility::GetStateObject>("GetStateObject", kPublicStatic);
    }
};
// Besides GUISkin and its settings this group holds the delegate type nested in GUISkin, which is
// why Register works in three stages: the skin, the nested class, then the static field of that
// class's type.
struct GUISkinRegistration
{
    // Makes the attribute object for m_CustomStyles. SerializeField is named by type alone, but
    // this attribute carries a string, so Register passes the address of this function as the way
    // to build it.
    static System::Object* FormerCustomStylesName()
    {
        // ManagedNew supplies the object and Construct then runs its constructor, so the attribute
        // must not be returned between the two steps.
        FormerlySerializedAsAttribute* const attribute = ManagedNew<FormerlySerializedAsAttribute>();
        attribute->Construct(System::String::NewUtf8("customStyles"));
        return attribute;
    }

    static void Register(ManagedImage* image)
    {
        constexpr uint16_t kPrivate = kFieldAttributePrivate;
        constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
        // Each Attribute call follows the field it marks. A new field therefore goes in after the
        // previous field's Attribute line, never between a field and its attribute, or the mark
        // would land on the wrong one.
        RegisterManagedClass<GUISettings>(image, "DerozEngine", "GUISettings")
            .Field(DEROZ_FIELD(GUISettings, m_WordOnDoubleClick), kPrivate)
            .Attribute<SerializeField>()
            .Field(DEROZ_FIELD(GUISettings, m_LineOnTripleClick), kPrivate)
            .Attribute<SerializeField>()
            .Field(DEROZ_FIELD(GUISettings, m_CursorColor), kPrivate)
            .Attribute<SerializeField>()
            .Field(DEROZ_FIELD(GUISettings, m_CursorFlashSpeed), kPrivate)
            .Attribute<SerializeField>()
            .Field(DEROZ_FIELD(GUISettings, m_SelectionColor), kPrivate)
            .Attribute<SerializeField>()
            .Method<&GUISettings::Construct>(".ctor")
            .Method<&GUISettings::get_cursorFlashSpeed>("get_cursorFlashSpeed");
        // The builder is kept in a variable because GUISkin is described over several statements:
        // the slot macro adds to it, the nested callback asks it for the class, and the static
        // field is added at the end.
        ManagedClassBuilder skin = RegisterManagedClass<GUISkin>(image, "DerozEngine", "GUISkin");
        skin.Parent(ScriptableObject::s_Class)
            .Field(DEROZ_FIELD(GUISkin, m_Font), kPrivate)
            .Attribute<SerializeField>();
// Each use becomes a full statement that adds one private, serialized field. The semicolon is part
// of the macro, so the uses carry none. It relies on the local names skin and kPrivate, and is
// undefined after the last slot so that it cannot be used where they do not exist.
#define DEROZ_SKIN_SLOT(member) skin.Field(DEROZ_FIELD(GUISkin, member), kPrivate).Attribute<SerializeField>();
        // The argument serves as the C++ member name, so a misspelled slot fails to compile
        // instead of registering a field that is not there.
        DEROZ_SKIN_SLOT(m_Box)
        DEROZ_SKIN_SLOT(m_Button)
        DEROZ_SKIN_SLOT(m_Toggle)
        DEROZ_SKIN_SLOT(m_Label)
        DEROZ_SKIN_SLOT(m_TextField)
        DEROZ_SKIN_SLOT(m_TextArea)
        DEROZ_SKIN_SLOT(m_Window)
        DEROZ_SKIN_SLOT(m_HorizontalSlider)
        DEROZ_SKIN_SLOT(m_HorizontalSliderThumb)
        DEROZ_SKIN_SLOT(m_VerticalSlider)
        DEROZ_SKIN_SLOT(m_VerticalSliderThumb)
        DEROZ_SKIN_SLOT(m_HorizontalScrollbar)
        DEROZ_SKIN_SLOT(m_HorizontalScrollbarThumb)
        DEROZ_SKIN_SLOT(m_HorizontalScrollbarLeftButton)
        DEROZ_SKIN_SLOT(m_HorizontalScrollbarRightButton)
        DEROZ_SKIN_SLOT(m_VerticalScrollbar)
        DEROZ_SKIN_SLOT(m_VerticalScrollbarThumb)
        DEROZ_SKIN_SLOT(m_VerticalScrollbarUpButton)
        DEROZ_SKIN_SLOT(m_VerticalScrollbarDownButton)
        DEROZ_SKIN_SLOT(m_ScrollView)
#undef DEROZ_SKIN_SLOT
        skin.Field(DEROZ_FIELD(GUISkin, m_CustomStyles), kPrivate)
            .Attribute<SerializeField>()
            .Attribute(FormerlySerializedAsAttribute::s_Class, &FormerCustomStylesName)
            .Field(DEROZ_FIELD(GUISkin, m_Settings), kPrivate)
            .Attribute<SerializeField>()
            .Method<&GUISkin::Construct>(".ctor")
            .Method<&GUISkin::OnEnable>("OnEnable", kMethodAttributePrivate)
            .Method<&GUISkin::get_font>("get_font")
            .Method<&GUISkin::set_font>("set_font")
            .Method<&GUISkin::get_button>("get_button")
            .Method<&GUISkin::get_label>("get_label")
            .Method<&GUISkin::get_settings>("get_settings")
            .Method<&GUISkin::GetStyle>("GetStyle")
            .Method<&GUISkin::FindStyle>("FindStyle")
            .Method<&GUISkin::get_errorStyle>("get_errorStyle", kPublicStatic)
            .Method<&GUISkin::GetEnumerator>("GetEnumerator", kMethodAttributePublic | kMethodAttributeVirtual);
        // The slash separates the outer class from the nested one, and Nested makes the same link
        // through the class object, so GUISkin has to be registered first. The parent is
        // MulticastDelegate, as for every .NET delegate type, and Invoke is the method through
        // which a delegate is called.
        RegisterManagedClass<GUISkinChangedCallback>(image, "DerozEngine", "GUISkin/SkinChangedCallback")
            .Parent(System::MulticastDelegate::s_Class)
            .Nested(skin.Get())
            .Method<&GUISkinChangedCallback::Invoke>("Invoke", kMethodAttributePublic | kMethodAttributeVirtual);
        // A static field has no offset within an object, so StaticField takes the address of the
        // variable itself. It comes after the callback class because its type refers to that
        // class, and its flags name Static beside Private.
        skin.StaticField("s_SkinChangedCallbacks", &GUISkin::s_SkinChangedCallbacks, TypeOf<GUISkinChangedCallback*>(),
                         kFieldAttributePrivate | kFieldAttributeStatic);
    }
};

// Registers the clock, GUI with its nested window callback, and the text editor. SliderHandler
// takes the time for its repeats from the same LocalClock::get_now.
struct GUIRegistration
{
    static void Register(ManagedImage* image)
    {
        constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
        // The flags leave out kTypeAttributePublic, which the other Flags calls in these groups
        // include.
        RegisterManagedClass<LocalClock>(image, "DerozEngine", "LocalClock")
            .Flags(kTypeAttributeSealed)
            .Method<&LocalClock::get_now>("get_now", kPublicStatic);
        // Get ends the chain with the class instead of the builder. GUI gets no further members
        // after this statement, so the class is all that the nested callback below needs.
        ManagedClass* const gui = RegisterManagedClass<GUI>(image, "DerozEngine", "GUI")
                                      .Flags(kTypeAttributePublic | kTypeAttributeSealed)
                                      .Method<&GUI::get_skin>("get_skin", kPublicStatic)
                                      .Method<&GUI::set_skin>("set_skin", kPublicStatic)
                                      .Method<&GUI::get_changed>("get_changed", kPublicStatic)
                                      .Method<&GUI::set_changed>("set_changed", kPublicStatic)
                                      .Method<&GUI::CallWindowDelegate>("CallWindowDelegate", kPublicStatic)
                                      .Get();
        // This has to follow GUI, since Nested takes the class object made above.
        RegisterManagedClass<GUIWindowCallback>(image, "DerozEngine", "GUI/WindowCallback")
            .Parent(System::MulticastDelegate::s_Class)
            .Nested(gui)
            .Method<&GUIWindowCallback::Invoke>("Invoke", kMethodAttributePublic | kMethodAttributeVirtual);
        // Fields without flags take the default of Field, while those with kFieldAttributePrivate
        // are marked private. The m_ prefix does not decide this: m_OnScreenKeyboard is listed
        // without flags.
        RegisterManagedClass<TextEditor>(image, "DerozEngine", "TextEditor")
            .Field(DEROZ_FIELD(TextEditor, m_OnScreenKeyboard))
            .Field(DEROZ_FIELD(TextEditor, controlID))
            .Field(DEROZ_FIELD(TextEditor, style))
            .Field(DEROZ_FIELD(TextEditor, multiline))
            .Field(DEROZ_FIELD(TextEditor, m_HasFocus), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(TextEditor, scrollOffset))
            .Field(DEROZ_FIELD(TextEditor, m_Content), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(TextEditor, m_Position), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(TextEditor, m_CursorIndex), kFieldAttributePrivate)
            .Field(DEROZ_FIELD(TextEditor, m_SelectIndex), kFieldAttributePrivate)
            .Method<&TextEditor::Construct>(".ctor")
            .Method<&TextEditor::get_text>("get_text")
            .Method<&TextEditor::set_text>("set_text")
            .Method<&TextEditor::HandleKeyEvent>("HandleKeyEvent");
    }
};
} // namespace DerozEngine

// Stands outside the namespace, so the groups are named in full. Each receives the same image, and
// the layout classes come last through a registration function of their own.
void RegisterDerozEngineIMGUIClasses(ManagedImage* const image)
{
    DerozEngine::EventRegistration::Register(image);
    DerozEngine::GUIStyleRegistration::Register(image);
    DerozEngine::GUIUtilityRegistration::Register(image);
    DerozEngine::GUISkinRegistration::Register(image);
    DerozEngine::GUIRegistration::Register(image);
    RegisterDerozEngineGUILayoutClasses(image);
}
