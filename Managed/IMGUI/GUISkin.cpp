/*
 * Keeps a skin's control styles and custom styles, and finds them by name without regard to ASCII
 * case. Two parallel arrays, names and styles, form the map; RebuildStyleMap makes both afresh,
 * either when a setter goes through Refresh or at the first lookup, count or enumeration that
 * finds no map. Lookups scan the arrays in order, and GetStyle turns a miss into a warning and the
 * shared error style. Activate makes a skin the current one, hands its font to GUIStyle as the
 * default and then runs the change callbacks.
 */
#include "Managed/IMGUI/GUISkin.h"

#include <cstdio>
#include <string>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
namespace
{
// Folds ASCII letters only, so 'b' matches 'B' while an accented letter matches nothing but
// itself.
char16_t FoldCase(const char16_t unit)
{
    return unit >= u'a' && unit <= u'z' ? char16_t(unit - (u'a' - u'A')) : unit;
}

// Ordinal comparison without regard to case.
bool EqualIgnoringCase(const System::String* const left, const System::String* const right)
{
    // Both strings must be non-null; StoreStyle and TryFindStyle turn null names away before they
    // compare.
    const int32_t length = left->GetLength();
    if (length != right->GetLength())
        return false;
    const char16_t* const a = left->GetChars();
    const char16_t* const b = right->GetChars();
    for (int32_t index = 0; index < length; ++index)
    {
        if (FoldCase(a[index]) != FoldCase(b[index]))
            return false;
    }
    return true;
}

std::string Utf8(const System::String* const text)
{
    if (text == nullptr)
        return std::string();
    // One UTF-16 unit needs at most three UTF-8 bytes (a surrogate pair takes four for its two
    // units), and one byte more holds the terminator: 5 units reserve 16 bytes. The buffer is then
    // cut at the first zero byte.
    std::string buffer(static_cast<size_t>(text->GetLength()) * 3 + 1, '\0');
    ManagedStringToUtf8(text, buffer.data(), buffer.size());
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

template <class T>
System::ArrayOf<T>* NewArray(const int32_t length)
{
    System::Array* const array = System::Array::New(ManagedClassOf<T>(), static_cast<uintptr_t>(length));
    if (array == nullptr)
        ThrowOutOfMemoryException();
    return System::ArrayOf<T>::From(array);
}

// The first count styles of the cache as it is when enumerating starts.
ManagedIterator EnumerateStyles(System::ArrayOf<GUIStyle*>* const styles, const int32_t count)
{
    // The body runs step by step as the caller advances, holding the array it was given. A rebuild
    // replaces the skin's arrays instead of clearing them, so an enumeration under way goes on
    // over the old styles.
    for (int32_t index = 0; index < count; ++index)
        co_yield styles->Data()[index];
}
} // namespace

void GUISkinChangedCallback::Invoke()
{
    DynamicInvoke(nullptr);
}

// ---- GUISettings ----

void GUISettings::Construct()
{
    m_WordOnDoubleClick = true;
    m_LineOnTripleClick = true;
    m_CursorColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    // Any negative speed means that none is set, and get_cursorFlashSpeed then asks the engine;
    // zero counts as a set speed and is returned as it is.
    m_CursorFlashSpeed = -1.0f;
    m_SelectionColor = Color{0.5f, 0.5f, 1.0f, 1.0f};
}

GUISettings* GUISettings::New()
{
    GUISettings* const settings = ManagedNew<GUISettings>();
    settings->Construct();
    return settings;
}

float GUISettings::get_cursorFlashSpeed()
{
    if (m_CursorFlashSpeed >= 0.0f)
        return m_CursorFlashSpeed;
    return DEROZ_EXTERN(float (*)(), "DerozEngine.GUISettings::Internal_GetCursorFlashSpeed()")();
}

// ---- GUISkin ----

const char* const GUISkin::kSlotNames[kSlotCount] = {
    "box",
    "button",
    "toggle",
    "label",
    "window",
    "textfield",
    "textarea",
    "horizontalslider",
    "horizontalsliderthumb",
    "verticalslider",
    "verticalsliderthumb",
    "horizontalscrollbar",
    "horizontalscrollbarthumb",
    "horizontalscrollbarleftbutton",
    "horizontalscrollbarrightbutton",
    "verticalscrollbar",
    "verticalscrollbarthumb",
    "verticalscrollbarupbutton",
    "verticalscrollbardownbutton",
    "scrollview",
};

void GUISkin::Construct()
{
    m_Settings = GUISettings::New();
    ScriptableObject::Construct();
    // The single element starts as null, which RebuildStyleMap skips. The map itself is not built
    // here but at its first use or the first Refresh.
    m_CustomStyles = NewArray<GUIStyle*>(1);
}

GUISkin* GUISkin::New()
{
    GUISkin* const skin = ManagedNew<GUISkin>();
    skin->Construct();
    return skin;
}

void GUISkin::set_font(Font* const value)
{
    // Stored before the default font is touched, because the current skin's new font has to reach
    // GUIStyle at once; for another skin that waits until Activate.
    m_Font = value;
    if (Object::CompareBaseObjects(s_Current, this))
        GUIStyle::SetDefaultFont(m_Font);
    Refresh();
}

void GUISkin::SetSlot(GUIStyle*& slot, GUIStyle* const value)
{
    // Null is accepted: the rebuild in Refresh puts a new style into an empty slot. The rebuild
    // also renames the style after its slot, so one style set into two slots ends up with the name
    // of the later one, though both names find it.
    slot = value;
    Refresh();
}

void GUISkin::set_customStyles(System::ArrayOf<GUIStyle*>* const value)
{
    m_CustomStyles = value;
    Refresh();
}

GUIStyle* GUISkin::get_errorStyle()
{
    // A new one when the record went with an earlier GUI shutdown.
    if (s_ErrorStyle == nullptr || s_ErrorStyle->GetNativePointer() == nullptr)
        s_ErrorStyle = GUIStyle::New();
    return s_ErrorStyle;
}

void GUISkin::Refresh()
{
    if (m_CustomStyles == nullptr)
        Debug::Log(System::String::NewUtf8("The skin has no custom styles: only its control styles are found by name"));
    RebuildStyleMap();
}

void GUISkin::StoreStyle(System::String* const name, GUIStyle* const style)
{
    if (name == nullptr)
        return;
    // A name already present keeps its place and its first spelling and only gets the new style,
    // so names stay unique and the last style stored wins.
    for (int32_t index = 0; index < m_StyleCount; ++index)
    {
        if (EqualIgnoringCase(m_StyleNames->Data()[index], name))
        {
            m_StylesByName->Data()[index] = style;
            return;
        }
    }
    if (m_StyleCount == m_StyleNames->Length())
    {
        // RebuildStyleMap allocates at least 21 places, so doubling always makes room (21 becomes
        // 42). Both arrays grow together because an index must mean the same entry in each.
        const int32_t grown = m_StyleCount * 2;
        System::ArrayOf<System::String*>* const names = NewArray<System::String*>(grown);
        System::ArrayOf<GUIStyle*>* const styles = NewArray<GUIStyle*>(grown);
        for (int32_t index = 0; index < m_StyleCount; ++index)
        {
            names->Data()[index] = m_StyleNames->Data()[index];
            styles->Data()[index] = m_StylesByName->Data()[index];
        }
        m_StyleNames = names;
        m_StylesByName = styles;
    }
    m_StyleNames->Data()[m_StyleCount] = name;
    m_StylesByName->Data()[m_StyleCount] = style;
    ++m_StyleCount;
}

void GUISkin::RebuildStyleMap()
{
    // The order must match kSlotNames, since one index picks both the slot and its name. The
    // pointers lead to the fields themselves, so a style made for an empty slot stays in the skin.
    GUIStyle** const slots[kSlotCount] = {&m_Box,
                                          &m_Button,
                                          &m_Toggle,
                                          &m_Label,
                                          &m_Window,
                                          &m_TextField,
                                          &m_TextArea,
                                          &m_HorizontalSlider,
                                          &m_HorizontalSliderThumb,
                                          &m_VerticalSlider,
                                          &m_VerticalSliderThumb,
                                          &m_HorizontalScrollbar,
                                          &m_HorizontalScrollbarThumb,
                                          &m_HorizontalScrollbarLeftButton,
                                          &m_HorizontalScrollbarRightButton,
                                          &m_VerticalScrollbar,
                                          &m_VerticalScrollbarThumb,
                                          &m_VerticalScrollbarUpButton,
                                          &m_VerticalScrollbarDownButton,
                                          &m_ScrollView};
    for (GUIStyle** const slot : slots)
    {
        if (*slot == nullptr)
            *slot = GUIStyle::New();
    }
    // A null array counts as no custom styles. With 3 custom styles the arrays get 20 + 3 + 1 = 24
    // places, enough for every name to be different.
    const int32_t customCount = m_CustomStyles != nullptr ? m_CustomStyles->Length() : 0;
    m_StyleNames = NewArray<System::String*>(kSlotCount + customCount + 1);
    m_StylesByName = NewArray<GUIStyle*>(kSlotCount + customCount + 1);
    m_StyleCount = 0;
    for (int index = 0; index < kSlotCount; ++index)
    {
        System::String* const name = System::String::NewUtf8(kSlotNames[index]);
        StoreStyle(name, *slots[index]);
        (*slots[index])->set_name(name);
    }
    // Stored after the control styles so that a custom style can take over a control's name: one
    // called "Button" replaces the map entry "button", while m_Button keeps its own style and the
    // count stays the same.
    for (int32_t index = 0; index < customCount; ++index)
    {
        GUIStyle* const style = m_CustomStyles->Data()[index];
        if (style != nullptr)
            StoreStyle(style->get_name(), style);
    }
    GUIStyle* const error = get_errorStyle();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
}

GUIStyle* GUISkin::TryFindStyle(System::String* const styleName)
{
    // Checked before the map is used, so a destroyed skin answers null even when its arrays are
    // still there.
    if (!Object::IsNativeObjectAlive(this))
    {
        Debug::LogError(System::String::NewUtf8("The GUI skin was destroyed: its styles can no longer be found"));
        return nullptr;
    }
    if (m_StyleNames == nullptr)
        RebuildStyleMap();
    if (styleName == nullptr)
        return nullptr;
    // Neither loop of RebuildStyleMap stores a null style, so null from here means that no style
    // was found.
    for (int32_t index = 0; index < m_StyleCount; ++index)
    {
        if (EqualIgnoringCase(m_StyleNames->Data()[index], styleName))
            return m_StylesByName->Data()[index];
    }
    return nullptr;
}

GUIStyle* GUISkin::GetStyle(System::String* const styleName)
{
    if (GUIStyle* const style = TryFindStyle(styleName))
        return style;
    // Reached only on a miss. The event may be absent here, in which case the message says "none"
    // instead of the type's number.
    Event* const current = Event::get_current();
    const std::string eventType =
        current != nullptr ? std::to_string(static_cast<int32_t>(current->get_type())) : std::string("none");
    // A destroyed skin has no name to read.
    const std::string skinName = Object::IsNativeObjectAlive(this) ? Utf8(get_name()) : std::string("(destroyed)");
    const std::string message =
        "Unable to find style '" + Utf8(styleName) + "' in skin '" + skinName + "' (event type " + eventType + ")";
    Debug::LogWarning(System::String::NewUtf8(message.c_str()));
    return get_errorStyle();
}

void GUISkin::Activate()
{
    // Set before the callbacks run, so that they already see this skin as the current one.
    s_Current = this;
    // Setting the default font to the one it holds changes nothing.
    if (!GUIStyle::IsDefaultFont(m_Font))
        GUIStyle::SetDefaultFont(m_Font);
    if (s_SkinChangedCallbacks != nullptr)
        s_SkinChangedCallbacks->Invoke();
}

System::Collections::IEnumerator* GUISkin::GetEnumerator()
{
    // Must come before m_StylesByName is read: counting builds the map when there is none, and the
    // array pointer would otherwise be taken too early.
    const int32_t count = GetStyleCount();
    return EnumerateStyles(m_StylesByName, count).GetEnumerator();
}

int32_t GUISkin::GetStyleCount()
{
    if (m_StyleNames == nullptr)
        RebuildStyleMap();
    return m_StyleCount;
}

GUIStyle* GUISkin::GetStyleAt(const int32_t index)
{
    // GetStyleCount also builds a missing map, so the array read below exists once the test has
    // passed. Indices 0 to 19 are the control slots, and custom styles with new names follow in
    // their array's order.
    if (index < 0 || index >= GetStyleCount())
        ThrowIndexOutOfRangeException();
    return m_StylesByName->Data()[index];
}
} // namespace DerozEngine
