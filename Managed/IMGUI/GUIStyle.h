#pragma once

#include <atomic>
#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
class Font;
class GUIContent;
class GUIStyle;
class Texture2D;

// How a style draws in one interaction state. A wrapper made over a style's
// record (source style set) borrows it and keeps the style alive; one made
// by the public constructor owns a record and frees it when finalized.
class GUIStyleState final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct();
    void Construct(GUIStyle* sourceStyle, void* source);
    static GUIStyleState* New();
    static GUIStyleState* Wrap(GUIStyle* style, void* source);
    // Safe while the loading thread deserializes: loads no background.
    static GUIStyleState* WrapAfterLoad(GUIStyle* style, void* source);

    Texture2D* get_background() { return m_Background; }
    void set_background(Texture2D* value);
    Color get_textColor();
    void set_textColor(Color value);

    void* GetNativePointer() const { return m_Ptr; }
    void Finalize() override;

private:
    friend struct GUIStyleRegistration;
    void Init();
    void Cleanup();

    void* m_Ptr;
    GUIStyle* m_SourceStyle;
    Texture2D* m_Background;
};

// What automatic layout reads of a style, in one call: the fixed sizes, the
// stretch flags, the margin, and what decides whether the height depends on
// the width.
struct GUIStyleLayoutSettings
{
    float fixedWidth;
    float fixedHeight;
    int32_t stretchWidth;
    int32_t stretchHeight;
    int32_t marginLeft;
    int32_t marginRight;
    int32_t marginTop;
    int32_t marginBottom;
    int32_t wordWrap;
    int32_t imagePosition;

    // GUIStyle::get_heightDependsOnWidth of these settings.
    bool HeightDependsOnWidth() const { return fixedHeight == 0.0f && wordWrap != 0 && imagePosition != 2; }
};

// The managed face of a native style record (m_Ptr, owned from the
// constructor to the finalizer): states and offsets are wrapped lazily, one
// wrapper per slot. Measuring is virtual so that layout tests can stand in.
class GUIStyle : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructors: defaults, and a copy of other's record.
    void Construct();
    void Construct(GUIStyle* other);
    static GUIStyle* New();
    static GUIStyle* New(GUIStyle* other);

    // After the script-field read filled the record (any thread).
    void InternalOnAfterDeserialize();

    GUIStyleState* get_normal() { return GetState(m_Normal, 0); }
    GUIStyleState* get_hover() { return GetState(m_Hover, 1); }
    GUIStyleState* get_active() { return GetState(m_Active, 2); }
    GUIStyleState* get_focused() { return GetState(m_Focused, 3); }
    GUIStyleState* get_onNormal() { return GetState(m_OnNormal, 4); }
    GUIStyleState* get_onHover() { return GetState(m_OnHover, 5); }
    GUIStyleState* get_onActive() { return GetState(m_OnActive, 6); }
    GUIStyleState* get_onFocused() { return GetState(m_OnFocused, 7); }
    void set_normal(GUIStyleState* value) { AssignStyleState(0, value); }
    void set_hover(GUIStyleState* value) { AssignStyleState(1, value); }
    void set_active(GUIStyleState* value) { AssignStyleState(2, value); }
    void set_focused(GUIStyleState* value) { AssignStyleState(3, value); }
    void set_onNormal(GUIStyleState* value) { AssignStyleState(4, value); }
    void set_onHover(GUIStyleState* value) { AssignStyleState(5, value); }
    void set_onActive(GUIStyleState* value) { AssignStyleState(6, value); }
    void set_onFocused(GUIStyleState* value) { AssignStyleState(7, value); }

    RectOffset* get_border() { return GetOffset(m_Border, 0); }
    RectOffset* get_margin() { return GetOffset(m_Margin, 1); }
    RectOffset* get_padding() { return GetOffset(m_Padding, 2); }
    RectOffset* get_overflow() { return GetOffset(m_Overflow, 3); }
    void set_border(RectOffset* value) { AssignRectOffset(0, value); }
    void set_margin(RectOffset* value) { AssignRectOffset(1, value); }
    void set_padding(RectOffset* value) { AssignRectOffset(2, value); }
    void set_overflow(RectOffset* value) { AssignRectOffset(3, value); }

    Font* get_font();
    void set_font(Font* value);
    static void SetDefaultFont(Font* font);
    // Whether the last SetDefaultFont was given this font, and it is as live
    // as it was then: setting it again would change nothing.
    static bool IsDefaultFont(Font* font);

    System::String* get_name();
    void set_name(System::String* value);
    int32_t get_imagePosition();
    void set_imagePosition(int32_t value);
    int32_t get_alignment();
    void set_alignment(int32_t value);
    bool get_wordWrap();
    void set_wordWrap(bool value);
    int32_t get_clipping();
    void set_clipping(int32_t value);
    float get_fixedWidth();
    void set_fixedWidth(float value);
    float get_fixedHeight();
    void set_fixedHeight(float value);
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    int32_t get_fontSize();
    void set_fontSize(int32_t value);
    int32_t get_fontStyle();
    void set_fontStyle(int32_t value);
    bool get_richText();
    void set_richText(bool value);
    Vector2 get_contentOffset();
    void set_contentOffset(Vector2 value);
    Vector2 get_clipOffset();
    void set_clipOffset(Vector2 value);

    // The settings and the padding as the last read found them while no write
    // to a style's layout settings, offsets or fonts happened since; else read.
    GUIStyleLayoutSettings GetLayoutSettings()
    {
        const uint64_t stamp = LayoutStamp();
        if (m_LayoutSettingsStamp == stamp) [[likely]]
            return m_LayoutSettings;
        return ReadLayoutSettings(stamp);
    }
    // The margin edges of GetLayoutSettings.
    RectOffsetEdges GetLayoutMarginEdges()
    {
        const uint64_t stamp = LayoutStamp();
        if (m_LayoutSettingsStamp != stamp) [[unlikely]]
            ReadLayoutSettings(stamp);
        return RectOffsetEdges{m_LayoutSettings.marginLeft, m_LayoutSettings.marginRight, m_LayoutSettings.marginTop,
                               m_LayoutSettings.marginBottom};
    }
    RectOffsetEdges GetPaddingEdges()
    {
        const uint64_t stamp = LayoutStamp();
        if (m_PaddingStamp == stamp) [[likely]]
            return m_PaddingEdges;
        return ReadPaddingEdges(stamp);
    }
    // Changes with every write to any style's fixed sizes, stretch flags, word
    // wrap, image position, offsets, loaded record or fonts; never 0.
    static uint64_t LayoutStamp()
    {
        return s_LayoutWrites.load(std::memory_order_relaxed) + RectOffset::StyleEdgeWrites();
    }

    // Fixed sizes when set, else the content size plus padding, rounded up.
    Vector2 CalcPaddedSize(Vector2 contentSize);
    bool get_heightDependsOnWidth();

    void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, System::String* text, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, GUIContent* content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    // Hover, active and focus follow the control; a null content is logged.
    void Draw(Rect position, GUIContent* content, int32_t controlID, bool on = false);

    // The blinking cursor and the selection, on repaint only.
    void DrawCursor(Rect position, GUIContent* content, int32_t controlID, int32_t characterIndex);
    void DrawWithTextSelection(Rect position, GUIContent* content, int32_t controlID, int32_t firstSelectedCharacter,
                               int32_t lastSelectedCharacter, bool drawSelectionAsComposition = false);

    Vector2 CalcSize(GUIContent* content);
    Vector2 CalcSizeWithConstraints(GUIContent* content, Vector2 constraints);
    Vector2 GetCursorPixelPosition(Rect position, GUIContent* content, int32_t cursorStringIndex);
    int32_t GetCursorStringIndex(Rect position, GUIContent* content, Vector2 cursorPixelPosition);
    int32_t GetNumCharactersThatFitWithinWidth(System::String* text, float width);
    // The native line height rounded to the nearest integer, halves to even.
    float get_lineHeight();
    static float RoundLineHeight(float height);

    virtual void CalcMinMaxWidth(GUIContent* content, float* minWidth, float* maxWidth);
    virtual float CalcHeight(GUIContent* content, float width);

    // The style of that name in the current skin; the skin's error style, with
    // an error, without a live current skin.
    static GUIStyle* op_Implicit(System::String* styleName);
    // The cursor colour elapsed seconds after the last input: visible in the
    // first half of every flash period, always visible for period 0.
    static Color GetCursorFlashColor(Color cursorColor, float flashSpeed, float elapsed);

    static GUIStyle* get_none()
    {
        GUIStyle* const none = s_None;
        return none != nullptr ? none : MakeNone();
    }
    System::String* ToString() override;
    void Finalize() override;

    void* GetNativePointer() const { return m_Ptr; }

    inline static bool s_DrawKeyboardFocus = true;
    inline static GUIStyle* s_None = nullptr;

private:
    [[gnu::noinline]] static GUIStyle* MakeNone();
    friend struct GUIStyleRegistration;
    GUIStyleState* GetState(GUIStyleState*& slot, int32_t index);
    RectOffset* GetOffset(RectOffset*& slot, int32_t index);
    void AssignStyleState(int32_t index, GUIStyleState* value);
    void AssignRectOffset(int32_t index, RectOffset* value);
    void Init();
    void InitCopy(GUIStyle* other);
    void Cleanup();
    [[gnu::noinline]] GUIStyleLayoutSettings ReadLayoutSettings(uint64_t stamp);
    [[gnu::noinline]] RectOffsetEdges ReadPaddingEdges(uint64_t stamp);
    static void BumpLayoutStamp() { s_LayoutWrites.fetch_add(1, std::memory_order_relaxed); }

    // Bumped from any thread (a load's record read ends on the loading thread).
    inline static std::atomic<uint64_t> s_LayoutWrites{1};
    // What the last SetDefaultFont was given: the font and its identifier
    // while it lived (0 for none or a destroyed one).
    inline static bool s_DefaultFontGiven = false;
    inline static Font* s_DefaultFont = nullptr;
    inline static int32_t s_DefaultFontID = 0;

    void* m_Ptr;
    GUIStyleState* m_Normal;
    GUIStyleState* m_Hover;
    GUIStyleState* m_Active;
    GUIStyleState* m_Focused;
    GUIStyleState* m_OnNormal;
    GUIStyleState* m_OnHover;
    GUIStyleState* m_OnActive;
    GUIStyleState* m_OnFocused;
    RectOffset* m_Border;
    RectOffset* m_Padding;
    RectOffset* m_Margin;
    RectOffset* m_Overflow;
    Font* m_FontRef;
    // The last reads, each valid while the stamp it carries is current (0:
    // none, as a new wrapper has: making a style or a record changes no other).
    GUIStyleLayoutSettings m_LayoutSettings;
    RectOffsetEdges m_PaddingEdges;
    uint64_t m_LayoutSettingsStamp;
    uint64_t m_PaddingStamp;
};
} // namespace DerozEngine
