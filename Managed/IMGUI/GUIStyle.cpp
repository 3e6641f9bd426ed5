/*
 * Binds managed style objects to the engine's native style records: most property, measuring and
 * drawing calls go through a DEROZ_EXTERN function named by its managed signature. A style gets
 * its record from Init or InitCopy and gives it up in Finalize, while the state and offset
 * wrappers it hands out hold pointers obtained from that record. Values that layout reads are also
 * kept as managed copies tagged with a stamp, so setters that affect them write to the engine
 * first and then call BumpLayoutStamp. Text drawing also depends on shared state: the current
 * skin's settings, the current event and the hot and keyboard controls.
 */
#include "Managed/IMGUI/GUIStyle.h"

#include <cmath>
#include <cstdio>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
// ---- GUIStyleState ----

void GUIStyleState::Construct()
{
    // A null source style marks a state that has its own native record; Finalize reads this field
    // to decide whether to release it.
    m_SourceStyle = nullptr;
    Init();
}

// Adopts a record that belongs to a style. Init is not called, because it would give the state a
// record of its own, and the non-null sourceStyle later keeps Finalize from releasing the borrowed
// one.
void GUIStyleState::Construct(GUIStyle* const sourceStyle, void* const source)
{
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
}

GUIStyleState* GUIStyleState::New()
{
    GUIStyleState* const state = ManagedNew<GUIStyleState>();
    state->Construct();
    return state;
}

GUIStyleState* GUIStyleState::Wrap(GUIStyle* const style, void* const source)
{
    GUIStyleState* const state = ManagedNew<GUIStyleState>();
    state->Construct(style, source);
    // The engine call receives only the wrapper, so Construct must already have stored the native
    // pointer in it. The result is kept in m_Background, the same field that set_background
    // updates.
    state->m_Background =
        DEROZ_EXTERN(Texture2D * (*)(GUIStyleState*), "DerozEngine.GUIStyleState::GetBackgroundInternal()")(state);
    return state;
}

// The counterpart of Wrap for a style that has just been read: the steps are the same, but the
// background comes through the engine's deserialization getter. InternalOnAfterDeserialize builds
// its states this way, while GetState uses Wrap.
GUIStyleState* GUIStyleState::WrapAfterLoad(GUIStyle* const style, void* const source)
{
    GUIStyleState* const state = ManagedNew<GUIStyleState>();
    state->Construct(style, source);
    state->m_Background = DEROZ_EXTERN(Texture2D * (*)(GUIStyleState*),
                                       "DerozEngine.GUIStyleState::GetBackgroundInternalFromDeserialization()")(state);
    return state;
}

void GUIStyleState::Init()
{
    DEROZ_EXTERN(void (*)(GUIStyleState*), "DerozEngine.GUIStyleState::Init()")(this);
}

void GUIStyleState::Cleanup()
{
    DEROZ_EXTERN(void (*)(GUIStyleState*), "DerozEngine.GUIStyleState::Cleanup()")(this);
}

void GUIStyleState::set_background(Texture2D* const value)
{
    DEROZ_EXTERN(void (*)(GUIStyleState*, Texture2D*),
                 "DerozEngine.GUIStyleState::SetBackgroundInternal(DerozEngine.Texture2D)")
    (this, value);
    // Stored after the engine call, so if that call throws, the field still holds the previous
    // texture.
    m_Background = value;
}

Color GUIStyleState::get_textColor()
{
    Color value;
    // The engine function takes a Color by reference, so the result comes back through a local
    // rather than as a return value. The vector getters below work the same way.
    DEROZ_EXTERN(void (*)(GUIStyleState*, Color*),
                 "DerozEngine.GUIStyleState::INTERNAL_get_textColor(DerozEngine.Color&)")
    (this, &value);
    return value;
}

void GUIStyleState::set_textColor(Color value)
{
    // The parameter is a non-const copy so that its address can be passed as Color*; the caller's
    // color is out of the engine's reach.
    DEROZ_EXTERN(void (*)(GUIStyleState*, Color*),
                 "DerozEngine.GUIStyleState::INTERNAL_set_textColor(DerozEngine.Color&)")
    (this, &value);
}

void GUIStyleState::Finalize()
{
    // Only a state made through New releases its record. One made by Wrap or WrapAfterLoad points
    // at a style's record, which GUIStyle::Finalize releases; cleaning it up here as well would
    // release memory the style still uses.
    if (m_SourceStyle == nullptr)
    {
        // An exception from Cleanup ends here, so the base finalizer runs in either case.
        try
        {
            Cleanup();
        }
        catch (...)
        {
        }
    }
    System::Object::Finalize();
}

// ---- GUIStyle ----

void GUIStyle::Construct()
{
    Init();
}

// InitCopy is the only step: the engine fills the new record from the other style. The managed
// wrappers, font reference and cached settings are not copied here.
void GUIStyle::Construct(GUIStyle* const other)
{
    InitCopy(other);
}

GUIStyle* GUIStyle::New()
{
    GUIStyle* const style = ManagedNew<GUIStyle>();
    style->Construct();
    return style;
}

GUIStyle* GUIStyle::New(GUIStyle* const other)
{
    GUIStyle* const style = ManagedNew<GUIStyle>();
    style->Construct(other);
    return style;
}

void GUIStyle::Init()
{
    DEROZ_EXTERN(void (*)(GUIStyle*), "DerozEngine.GUIStyle::Init()")(this);
}

void GUIStyle::InitCopy(GUIStyle* const other)
{
    DEROZ_EXTERN(void (*)(GUIStyle*, GUIStyle*), "DerozEngine.GUIStyle::InitCopy(DerozEngine.GUIStyle)")(this, other);
}

void GUIStyle::Cleanup()
{
    DEROZ_EXTERN(void (*)(GUIStyle*), "DerozEngine.GUIStyle::Cleanup()")(this);
}

void GUIStyle::Finalize()
{
    // There is no ownership test as in GUIStyleState, since both Construct overloads give the
    // style a record of its own. A failure is swallowed so that the base finalizer still runs.
    try
    {
        Cleanup();
    }
    catch (...)
    {
    }
    System::Object::Finalize();
}

namespace
{
// Returns the raw pointer to one state inside the style's native data. The index follows the order
// of the slots table in InternalOnAfterDeserialize.
intptr_t StyleStatePtr(GUIStyle* const style, const int32_t index)
{
    return DEROZ_EXTERN(intptr_t(*)(GUIStyle*, int32_t), "DerozEngine.GUIStyle::GetStyleStatePtr(System.Int32)")(style,
                                                                                                                 index);
}
} // namespace

void GUIStyle::InternalOnAfterDeserialize()
{
    // The read wrote the record behind every wrapper's back.
    BumpLayoutStamp();
    // This uses the engine's loading-thread getter, not the one behind get_font, and refreshes the
    // managed reference that set_font otherwise maintains.
    m_FontRef = DEROZ_EXTERN(Font * (*)(GUIStyle*), "DerozEngine.GUIStyle::GetFontInternalDuringLoadingThread()")(this);
    // A slot's position here is the state index given to the engine: 0 is normal, 3 is focused, 4
    // is onNormal and 7 is onFocused. Reordering the entries would attach wrappers to the wrong
    // states.
    GUIStyleState** const slots[] = {&m_Normal,   &m_Hover,   &m_Active,   &m_Focused,
                                     &m_OnNormal, &m_OnHover, &m_OnActive, &m_OnFocused};
    // Each slot is overwritten even if it is already filled, unlike in GetState, so no wrapper
    // survives with a background read before the load.
    for (int32_t index = 0; index < 8; ++index)
        *slots[index] = GUIStyleState::WrapAfterLoad(this, reinterpret_cast<void*>(StyleStatePtr(this, index)));
}

// Makes the wrapper on the first request and returns the same object afterwards. The slot is a
// reference to the caller's pointer, so the assignment fills it in place; slot and index must name
// the same state, or the wrong wrapper stays cached.
GUIStyleState* GUIStyle::GetState(GUIStyleState*& slot, const int32_t index)
{
    if (slot == nullptr)
        slot = GUIStyleState::Wrap(this, reinterpret_cast<void*>(StyleStatePtr(this, index)));
    return slot;
}

// Works like GetState for the rect offsets: the first call asks the engine for the offset's
// pointer and wraps it, and later calls return that wrapper without an engine call.
RectOffset* GUIStyle::GetOffset(RectOffset*& slot, const int32_t index)
{
    if (slot == nullptr)
    {
        const intptr_t source = DEROZ_EXTERN(intptr_t(*)(GUIStyle*, int32_t),
                                             "DerozEngine.GUIStyle::GetRectOffsetPtr(System.Int32)")(this, index);
        slot = RectOffset::New(this, reinterpret_cast<void*>(source));
    }
    return slot;
}

void GUIStyle::AssignStyleState(const int32_t index, GUIStyleState* const value)
{
    // The check comes first because the native pointer is read from value below; a null value is
    // reported as a managed null reference exception before the engine is called.
    if (value == nullptr)
        ThrowNullReferenceException();
    DEROZ_EXTERN(void (*)(GUIStyle*, int32_t, intptr_t),
                 "DerozEngine.GUIStyle::AssignStyleState(System.Int32,System.IntPtr)")
    (this, index, reinterpret_cast<intptr_t>(value->GetNativePointer()));
}

void GUIStyle::AssignRectOffset(const int32_t index, RectOffset* const value)
{
    if (value == nullptr)
        ThrowNullReferenceException();
    DEROZ_EXTERN(void (*)(GUIStyle*, int32_t, intptr_t),
                 "DerozEngine.GUIStyle::AssignRectOffset(System.Int32,System.IntPtr)")
    (this, index, reinterpret_cast<intptr_t>(value->GetNativePointer()));
    // ReadPaddingEdges keeps a copy of the padding under a stamp. Bumping after the engine write
    // marks such copies as out of date once the new edges are in place.
    BumpLayoutStamp();
}

Font* GUIStyle::get_font()
{
    // Asks the engine each time and does not read m_FontRef.
    return DEROZ_EXTERN(Font * (*)(GUIStyle*), "DerozEngine.GUIStyle::GetFontInternal()")(this);
}

void GUIStyle::set_font(Font* const value)
{
    DEROZ_EXTERN(void (*)(GUIStyle*, Font*), "DerozEngine.GUIStyle::SetFontInternal(DerozEngine.Font)")(this, value);
    m_FontRef = value;
    BumpLayoutStamp();
}

namespace
{
// The identifier the engine keeps for a default font: 0 for none or a destroyed one.
int32_t LiveFontID(Font* const font)
{
    // A font wrapper can be non-null while its native object is already destroyed, so liveness is
    // tested before the identifier is read.
    return font != nullptr && Object::IsNativeObjectAlive(font) ? font->GetInstanceID() : 0;
}
} // namespace

void GUIStyle::SetDefaultFont(Font* const font)
{
    // The flag stays down until every step is done. If the engine call throws, IsDefaultFont
    // answers false for any font, so a half-made change is not taken for a finished one.
    s_DefaultFontGiven = false;
    DEROZ_EXTERN(void (*)(Font*), "DerozEngine.GUIStyle::SetDefaultFont(DerozEngine.Font)")(font);
    BumpLayoutStamp();
    s_DefaultFont = font;
    s_DefaultFontID = LiveFontID(font);
    s_DefaultFontGiven = true;
}

bool GUIStyle::IsDefaultFont(Font* const font)
{
    // The same pointer is not enough, since the font may have been destroyed after it was set. If
    // it was given with identifier 42 and then destroyed, LiveFontID now yields 0, which differs
    // from 42, and the answer is false. A null font that was given explicitly matches itself, 0
    // against 0.
    return s_DefaultFontGiven && font == s_DefaultFont && LiveFontID(font) == s_DefaultFontID;
}

System::String* GUIStyle::get_name()
{
    return DEROZ_EXTERN(System::String * (*)(GUIStyle*), "DerozEngine.GUIStyle::get_name()")(this);
}

void GUIStyle::set_name(System::String* const value)
{
    DEROZ_EXTERN(void (*)(GUIStyle*, System::String*), "DerozEngine.GUIStyle::set_name(System.String)")(this, value);
}

// Defines a getter and setter whose engine names are built from the property name, so the name
// must be spelled as the engine spells it. The managed type appears only in the setter's
// signature, which lets enums travel as int32_t: alignment gives
// "set_alignment(DerozEngine.TextAnchor)" with an int32_t argument.
#define DEROZ_STYLE_PROPERTY(Type, name, managedType)                                                                  \
    Type GUIStyle::get_##name()                                                                                        \
    {                                                                                                                  \
        return DEROZ_EXTERN(Type(*)(GUIStyle*), "DerozEngine.GUIStyle::get_" #name "()")(this);                        \
    }                                                                                                                  \
    void GUIStyle::set_##name(const Type value)                                                                        \
    {                                                                                                                  \
        DEROZ_EXTERN(void (*)(GUIStyle*, Type), "DerozEngine.GUIStyle::set_" #name "(" managedType ")")(this, value);  \
    }

// A property that layout reads (through the settings or the fonts): its
// setter bumps the layout stamp.
#define DEROZ_STYLE_LAYOUT_PROPERTY(Type, name, managedType)                                                           \
    Type GUIStyle::get_##name()                                                                                        \
    {                                                                                                                  \
        return DEROZ_EXTERN(Type(*)(GUIStyle*), "DerozEngine.GUIStyle::get_" #name "()")(this);                        \
    }                                                                                                                  \
    void GUIStyle::set_##name(const Type value)                                                                        \
    {                                                                                                                  \
        DEROZ_EXTERN(void (*)(GUIStyle*, Type), "DerozEngine.GUIStyle::set_" #name "(" managedType ")")(this, value);  \
        BumpLayoutStamp();                                                                                             \
    }

// The macro chosen decides whether a change invalidates cached layout data. Alignment, clipping
// and richText use the plain one and leave the stamp alone. Moving a property that layout reads to
// the plain macro would let copies made by ReadLayoutSettings stay in use after the property
// changed.
DEROZ_STYLE_LAYOUT_PROPERTY(int32_t, imagePosition, "DerozEngine.ImagePosition")
DEROZ_STYLE_PROPERTY(int32_t, alignment, "DerozEngine.TextAnchor")
DEROZ_STYLE_LAYOUT_PROPERTY(bool, wordWrap, "System.Boolean")
DEROZ_STYLE_PROPERTY(int32_t, clipping, "DerozEngine.TextClipping")
DEROZ_STYLE_LAYOUT_PROPERTY(float, fixedWidth, "System.Single")
DEROZ_STYLE_LAYOUT_PROPERTY(float, fixedHeight, "System.Single")
DEROZ_STYLE_LAYOUT_PROPERTY(bool, stretchWidth, "System.Boolean")
DEROZ_STYLE_LAYOUT_PROPERTY(bool, stretchHeight, "System.Boolean")
DEROZ_STYLE_LAYOUT_PROPERTY(int32_t, fontSize, "System.Int32")
DEROZ_STYLE_LAYOUT_PROPERTY(int32_t, fontStyle, "DerozEngine.FontStyle")
DEROZ_STYLE_PROPERTY(bool, richText, "System.Boolean")

#undef DEROZ_STYLE_PROPERTY
#undef DEROZ_STYLE_LAYOUT_PROPERTY

GUIStyleLayoutSettings GUIStyle::ReadLayoutSettings(const uint64_t stamp)
{
    // One engine call fills the whole struct, instead of one call per property. The copy and its
    // stamp are stored only after the call returns, so a call that throws leaves the earlier pair
    // matching each other.
    GUIStyleLayoutSettings settings;
    DEROZ_EXTERN(void (*)(GUIStyle*, GUIStyleLayoutSettings*),
                 "DerozEngine.GUIStyle::Internal_GetLayoutSettings(DerozEngine.GUIStyleLayoutSettings&)")
    (this, &settings);
    m_LayoutSettings = settings;
    m_LayoutSettingsStamp = stamp;
    return settings;
}

// Follows the pattern of ReadLayoutSettings but with a stamp of its own, so the padding copy and
// the settings copy can be refreshed independently.
RectOffsetEdges GUIStyle::ReadPaddingEdges(const uint64_t stamp)
{
    const RectOffsetEdges edges = get_padding()->GetEdges();
    m_PaddingEdges = edges;
    m_PaddingStamp = stamp;
    return edges;
}

Vector2 GUIStyle::get_contentOffset()
{
    Vector2 value;
    DEROZ_EXTERN(void (*)(GUIStyle*, Vector2*),
                 "DerozEngine.GUIStyle::INTERNAL_get_contentOffset(DerozEngine.Vector2&)")
    (this, &value);
    return value;
}

void GUIStyle::set_contentOffset(Vector2 value)
{
    // Neither this setter nor set_clipOffset bumps the layout stamp, unlike the size and font
    // setters.
    DEROZ_EXTERN(void (*)(GUIStyle*, Vector2*),
                 "DerozEngine.GUIStyle::INTERNAL_set_contentOffset(DerozEngine.Vector2&)")
    (this, &value);
}

Vector2 GUIStyle::get_clipOffset()
{
    Vector2 value;
    DEROZ_EXTERN(void (*)(GUIStyle*, Vector2*),
                 "DerozEngine.GUIStyle::INTERNAL_get_Internal_clipOffset(DerozEngine.Vector2&)")
    (this, &value);
    return value;
}

void GUIStyle::set_clipOffset(Vector2 value)
{
    DEROZ_EXTERN(void (*)(GUIStyle*, Vector2*),
                 "DerozEngine.GUIStyle::INTERNAL_set_Internal_clipOffset(DerozEngine.Vector2&)")
    (this, &value);
}

// Adds the padding to a content size and rounds up, so a fraction of a unit is not cut off.
// Content 50.2 wide with 4 of padding on each side gives 58.2 and so 59. A nonzero fixed size
// replaces the result for its axis without padding or rounding: fixedWidth 100 gives exactly 100,
// while the height may still be computed.
Vector2 GUIStyle::CalcPaddedSize(const Vector2 contentSize)
{
    RectOffset* const padding = get_padding();
    const float fixedWidth = get_fixedWidth();
    const float fixedHeight = get_fixedHeight();
    const float width = fixedWidth != 0.0f
                            ? fixedWidth
                            : std::ceil(contentSize.x + float(padding->get_left()) + float(padding->get_right()));
    const float height = fixedHeight != 0.0f
                             ? fixedHeight
                             : std::ceil(contentSize.y + float(padding->get_top()) + float(padding->get_bottom()));
    return Vector2(width, height);
}

bool GUIStyle::get_heightDependsOnWidth()
{
    // The tests run in order and stop at the first false one, so a fixed height saves the other
    // two engine reads. An imagePosition of 2 rules out the dependence even when word wrap is on.
    return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != 2;
}

void GUIStyle::CalcMinMaxWidth(GUIContent* const content, float* const minWidth, float* const maxWidth)
{
    DEROZ_EXTERN(void (*)(GUIStyle*, GUIContent*, float*, float*),
                 "DerozEngine.GUIStyle::Internal_CalcMinMaxWidth(DerozEngine.GUIStyle,DerozEngine.GUIContent,System."
                 "Single&,System.Single&)")
    (this, content, minWidth, maxWidth);
}

float GUIStyle::CalcHeight(GUIContent* const content, const float width)
{
    return DEROZ_EXTERN(float (*)(GUIStyle*, GUIContent*, float),
                        "DerozEngine.GUIStyle::Internal_CalcHeight(DerozEngine.GUIStyle,DerozEngine.GUIContent,System."
                        "Single)")(this, content, width);
}

namespace
{
// DerozEngine.Internal_DrawArguments.
struct InternalDrawArguments
{
    // The engine reads this struct through a pointer, so the order and types of the fields must
    // match the managed struct. The flags are 0 or 1 in an int32_t, not bool, and target holds the
    // style's native pointer, not the managed object.
    intptr_t target;
    Rect position;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
};

void InternalDraw(void* const style, const Rect position, GUIContent* const content, const bool isHover,
                  const bool isActive, const bool on, const bool hasKeyboardFocus)
{
    InternalDrawArguments arguments{
        reinterpret_cast<intptr_t>(style), position, isHover ? 1 : 0, isActive ? 1 : 0, on ? 1 : 0,
        hasKeyboardFocus ? 1 : 0};
    DEROZ_EXTERN(void (*)(GUIContent*, InternalDrawArguments*),
                 "DerozEngine.GUIStyle::Internal_Draw(DerozEngine.GUIContent,DerozEngine.Internal_DrawArguments&)")
    (content, &arguments);
}
} // namespace

void GUIStyle::Draw(const Rect position, const bool isHover, const bool isActive, const bool on,
                    const bool hasKeyboardFocus)
{
    // The engine call takes a content object, so drawing a bare style passes
    // GUIContent::get_none().
    InternalDraw(m_Ptr, position, GUIContent::get_none(), isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::Draw(const Rect position, System::String* const text, const bool isHover, const bool isActive,
                    const bool on, const bool hasKeyboardFocus)
{
    // The text goes through GUIContent::Temp for the same reason: the engine call takes a content
    // object, not a string.
    InternalDraw(m_Ptr, position, GUIContent::Temp(text), isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::Draw(const Rect position, GUIContent* const content, const bool isHover, const bool isActive,
                    const bool on, const bool hasKeyboardFocus)
{
    InternalDraw(m_Ptr, position, content, isHover, isActive, on, hasKeyboardFocus);
}

// This overload passes a control ID and the on flag in place of explicit hover, active and focus
// flags, leaving those to the engine. Null content logs an error and draws nothing.
void GUIStyle::Draw(Rect position, GUIContent* const content, const int32_t controlID, const bool on)
{
    if (content == nullptr)
    {
        Debug::LogError(System::String::NewUtf8("Style.Draw may not be called with GUIContent that is null."));
        return;
    }
    DEROZ_EXTERN(void (*)(GUIStyle*, Rect*, GUIContent*, int32_t, bool),
                 "DerozEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(DerozEngine.GUIStyle,DerozEngine.Rect&,"
                 "DerozEngine.GUIContent,System.Int32,System.Boolean)")
    (this, &position, content, controlID, on);
}

namespace
{
// DerozEngine.Internal_DrawWithTextSelectionArguments.
struct InternalDrawWithTextSelectionArguments
{
    // The layout rule of InternalDrawArguments applies here too: field order and types are shared
    // with the engine, and the flags are int32_t.
    intptr_t target;
    Rect position;
    int32_t firstPos;
    int32_t lastPos;
    Color cursorColor;
    Color selectionColor;
    int32_t isHover;
    int32_t isActive;
    int32_t on;
    int32_t hasKeyboardFocus;
    int32_t drawSelectionAsComposition;
};

// Returns null when no skin is current. Both callers allow for that and fall back to fixed colors.
GUISettings* CurrentSettings()
{
    GUIUtility::CheckOnGUI();
    GUISkin* const skin = GUISkin::s_Current;
    return skin != nullptr ? skin->get_settings() : nullptr;
}

Color FlashingCursorColor(GUISettings* const settings)
{
    // Without settings the cursor is fully transparent, so the draw call still runs but shows no
    // cursor.
    if (settings == nullptr)
        return Color{0.0f, 0.0f, 0.0f, 0.0f};
    // The offset moves the start of the flash cycle: at 12.5 seconds since startup with an offset
    // of 12.0, the elapsed time is 0.5.
    const float offset = DEROZ_EXTERN(float (*)(), "DerozEngine.GUIStyle::Internal_GetCursorFlashOffset()")();
    return GUIStyle::GetCursorFlashColor(settings->get_cursorColor(), settings->get_cursorFlashSpeed(),
                                         Time::get_realtimeSinceStartup() - offset);
}
} // namespace

void GUIStyle::DrawCursor(Rect position, GUIContent* const content, const int32_t, const int32_t characterIndex)
{
    Event* const current = Event::get_current();
    // The cursor is drawn only while a Repaint event is being handled; other events, or no event,
    // return before the settings are read.
    if (current == nullptr || current->get_type() != EventType::Repaint)
        return;
    Color color = FlashingCursorColor(CurrentSettings());
    DEROZ_EXTERN(void (*)(GUIStyle*, Rect*, GUIContent*, int32_t, Color*),
                 "DerozEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor(DerozEngine.GUIStyle,DerozEngine.Rect&,"
                 "DerozEngine.GUIContent,System.Int32,DerozEngine.Color&)")
    (this, &position, content, characterIndex, &color);
}

void GUIStyle::DrawWithTextSelection(const Rect position, GUIContent* const content, const int32_t controlID,
                                     const int32_t firstSelectedCharacter, const int32_t lastSelectedCharacter,
                                     const bool drawSelectionAsComposition)
{
    Event* const current = Event::get_current();
    GUISettings* const settings = CurrentSettings();
    InternalDrawWithTextSelectionArguments arguments{};
    arguments.target = reinterpret_cast<intptr_t>(m_Ptr);
    arguments.position = position;
    arguments.firstPos = firstSelectedCharacter;
    arguments.lastPos = lastSelectedCharacter;
    arguments.cursorColor = FlashingCursorColor(settings);
    // Without a skin the selection falls back to an opaque light blue, while the cursor color
    // falls back to transparent in FlashingCursorColor.
    arguments.selectionColor = settings != nullptr ? settings->get_selectionColor() : Color{0.5f, 0.5f, 1.0f, 1.0f};
    // The mouse position comes from the current event, so with no event the style counts as not
    // hovered.
    arguments.isHover = current != nullptr && position.Contains(current->get_mousePosition()) ? 1 : 0;
    arguments.isActive = controlID == GUIUtility::get_hotControl() ? 1 : 0;
    arguments.on = 0;
    // Both conditions must hold: with s_DrawKeyboardFocus off, even the control that has keyboard
    // focus is drawn without it.
    arguments.hasKeyboardFocus = controlID == GUIUtility::get_keyboardControl() && s_DrawKeyboardFocus ? 1 : 0;
    arguments.drawSelectionAsComposition = drawSelectionAsComposition ? 1 : 0;
    DEROZ_EXTERN(void (*)(GUIContent*, InternalDrawWithTextSelectionArguments*),
                 "DerozEngine.GUIStyle::Internal_DrawWithTextSelection(DerozEngine.GUIContent,DerozEngine.Internal_"
                 "DrawWithTextSelectionArguments&)")
    (content, &arguments);
}

Vector2 GUIStyle::CalcSize(GUIContent* const content)
{
    Vector2 value;
    DEROZ_EXTERN(void (*)(GUIStyle*, GUIContent*, Vector2*),
                 "DerozEngine.GUIStyle::Internal_CalcSize(DerozEngine.GUIStyle,DerozEngine.GUIContent,DerozEngine."
                 "Vector2&)")
    (this, content, &value);
    return value;
}

Vector2 GUIStyle::CalcSizeWithConstraints(GUIContent* const content, Vector2 constraints)
{
    Vector2 value;
    DEROZ_EXTERN(void (*)(GUIStyle*, GUIContent*, Vector2*, Vector2*),
                 "DerozEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints(DerozEngine.GUIStyle,"
                 "DerozEngine.GUIContent,DerozEngine.Vector2&,DerozEngine.Vector2&)")
    (this, content, &constraints, &value);
    return value;
}

// Turns a character index into a point; GetCursorStringIndex goes the other way, from a point to
// an index. Both need the same rectangle and content for their answers to correspond.
Vector2 GUIStyle::GetCursorPixelPosition(Rect position, GUIContent* const content, const int32_t cursorStringIndex)
{
    Vector2 value;
    DEROZ_EXTERN(void (*)(GUIStyle*, Rect*, GUIContent*, int32_t, Vector2*),
                 "DerozEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(DerozEngine.GUIStyle,"
                 "DerozEngine.Rect&,DerozEngine.GUIContent,System.Int32,DerozEngine.Vector2&)")
    (this, &position, content, cursorStringIndex, &value);
    return value;
}

int32_t GUIStyle::GetCursorStringIndex(Rect position, GUIContent* const content, Vector2 cursorPixelPosition)
{
    return DEROZ_EXTERN(int32_t(*)(GUIStyle*, Rect*, GUIContent*, Vector2*),
                        "DerozEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex(DerozEngine.GUIStyle,"
                        "DerozEngine.Rect&,DerozEngine.GUIContent,DerozEngine.Vector2&)")(this, &position, content,
                                                                                          &cursorPixelPosition);
}

int32_t GUIStyle::GetNumCharactersThatFitWithinWidth(System::String* const text, const float width)
{
    return DEROZ_EXTERN(int32_t(*)(GUIStyle*, System::String*, float),
                        "DerozEngine.GUIStyle::Internal_GetNumCharactersThatFitWithinWidth(DerozEngine.GUIStyle,"
                        "System.String,System.Single)")(this, text, width);
}

float GUIStyle::get_lineHeight()
{
    const float height =
        DEROZ_EXTERN(float (*)(GUIStyle*), "DerozEngine.GUIStyle::Internal_GetLineHeight(DerozEngine.GUIStyle)")(this);
    return RoundLineHeight(height);
}

// Rounds to a whole number in the current floating-point mode, by default to nearest with halves
// going to the even neighbor: 16.4 and 16.5 both give 16, and 17.5 gives 18.
float GUIStyle::RoundLineHeight(const float height)
{
    return std::nearbyint(height);
}

GUIStyle* GUIStyle::op_Implicit(System::String* const styleName)
{
    GUISkin* const skin = GUISkin::s_Current;
    // The skin's native object may be gone while the pointer remains, so both are checked. The
    // DerozEngine qualifier is needed because inside this class a plain Object means the base
    // class System::Object. GetStyle handles an unknown name itself, so both paths end in the
    // error style for a style that cannot be found.
    if (skin != nullptr && DerozEngine::Object::IsNativeObjectAlive(skin))
        return skin->GetStyle(styleName);
    Debug::LogError(System::String::NewUtf8("There is no GUI skin to find a style in: the error style is used"));
    return GUISkin::get_errorStyle();
}

Color GUIStyle::GetCursorFlashColor(const Color cursorColor, const float flashSpeed, const float elapsed)
{
    // flashSpeed is the length of a full cycle: the cursor shows during the first half and is
    // transparent during the second. With 0.8, an elapsed time of 1.0 leaves 0.2, a fraction of
    // 0.25, and is shown; 1.4 leaves 0.6, a fraction of 0.75, and is hidden. Zero means a steady
    // cursor, and testing it first avoids dividing by zero.
    if (flashSpeed == 0.0f || std::fmod(elapsed, flashSpeed) / flashSpeed < 0.5f)
        return cursorColor;
    return Color{0.0f, 0.0f, 0.0f, 0.0f};
}

// Makes a new style on every call without looking for an existing one, so a second call replaces
// the shared object that s_None refers to.
GUIStyle* GUIStyle::MakeNone()
{
    s_None = New();
    return s_None;
}

System::String* GUIStyle::ToString()
{
    // The buffer leaves room for the fixed text around the name: 399 characters of name plus 11 of
    // prefix and quotes and the terminator come to 411 of the 512 bytes.
    char buffer[512];
    char name[400];
    ManagedStringToUtf8(get_name(), name, sizeof(name));
    std::snprintf(buffer, sizeof(buffer), "GUIStyle '%s'", name);
    return System::String::NewUtf8(buffer);
}
} // namespace DerozEngine
