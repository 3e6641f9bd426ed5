/*
 * Holds the data a GUI control is drawn from (eight visual states, spacing, font and layout
 * settings) and the routines that serialize it. Transfer is a template over the transfer object,
 * so one list of fields and names serves whichever kind of transfer is run. A style hands its
 * states to that object, and each state in turn hands on its texture pointer and colour. Textures
 * and fonts are held by instance identifier, so copying a style loads no asset.
 */
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/RectOffset.h"
#include "Runtime/Core/Math/Vector2f.h"

// The persistent pointers of a style, by instance identifier; serialized as
// {m_FileID, m_PathID} under their own type names.
struct GUIStyleTexturePointer
{
    // 0 means no texture. ChooseGUIStyleState passes over a state with 0 here, apart from the
    // normal states it falls back on.
    int32_t m_InstanceID;

    static const char* GetTypeString() { return "PPtr<Texture2D>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(m_InstanceID);
    }
};

struct GUIStyleFontPointer
{
    int32_t m_InstanceID;

    static const char* GetTypeString() { return "PPtr<Font>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(m_InstanceID);
    }
};

// How a style draws in one of its states.
struct GUIStyleState
{
    GUIStyleTexturePointer m_Background{};
    ColorRGBAf m_TextColor{0.0f, 0.0f, 0.0f, 1.0f};

    static const char* GetTypeString() { return "GUIStyleState"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Background, "m_Background");
        transfer.Transfer(m_TextColor, "m_TextColor");
    }
};

// The native style record that a managed GUIStyle wraps (its first field
// points here). Copy-assignable field by field.
struct GUIStyle
{
    EngineString m_Name;
    // Also the last fallback: it is used, even without a background, when no other state
    // qualifies.
    GUIStyleState m_Normal;
    GUIStyleState m_Hover;
    GUIStyleState m_Active;
    GUIStyleState m_Focused;
    GUIStyleState m_OnNormal;
    GUIStyleState m_OnHover;
    GUIStyleState m_OnActive;
    GUIStyleState m_OnFocused;
    RectOffset m_Border{};
    RectOffset m_Margin{};
    RectOffset m_Padding{};
    // Grows the background beyond the control's rect, while content is still placed by the rect
    // itself. Left 2 and right 3 turn a width of 100 into 105.
    RectOffset m_Overflow{};
    GUIStyleFontPointer m_Font{};
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    // Row times 3 plus column, 0 to 8: 5 is the middle row, right column. Drawing clamps other
    // values into that range.
    int32_t m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = 0;
    // 0 puts the image left of the text, 1 above it; 2 shows the image alone, 3 the text alone.
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset{0.0f, 0.0f};
    // Set while drawing; not serialized.
    Vector2f m_ClipOffset{0.0f, 0.0f};
    // 0 leaves the size to the rect passed in; a nonzero value replaces it.
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    // Serialized as "GUIStyle": the string and every run of booleans are
    // followed by an alignment of the stream.
    static const char* GetTypeString() { return "GUIStyle"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Align();
        transfer.Transfer(m_Normal, "m_Normal");
        transfer.Transfer(m_Hover, "m_Hover");
        transfer.Transfer(m_Active, "m_Active");
        transfer.Transfer(m_Focused, "m_Focused");
        transfer.Transfer(m_OnNormal, "m_OnNormal");
        transfer.Transfer(m_OnHover, "m_OnHover");
        transfer.Transfer(m_OnActive, "m_OnActive");
        transfer.Transfer(m_OnFocused, "m_OnFocused");
        transfer.Transfer(m_Border, "m_Border");
        transfer.Transfer(m_Margin, "m_Margin");
        transfer.Transfer(m_Padding, "m_Padding");
        transfer.Transfer(m_Overflow, "m_Overflow");
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_Alignment, "m_Alignment");
        transfer.Transfer(m_WordWrap, "m_WordWrap");
        transfer.Transfer(m_RichText, "m_RichText");
        transfer.Align();
        transfer.Transfer(m_TextClipping, "m_TextClipping");
        transfer.Transfer(m_ImagePosition, "m_ImagePosition");
        transfer.Transfer(m_ContentOffset, "m_ContentOffset");
        transfer.Transfer(m_FixedWidth, "m_FixedWidth");
        transfer.Transfer(m_FixedHeight, "m_FixedHeight");
        transfer.Transfer(m_StretchWidth, "m_StretchWidth");
        transfer.Transfer(m_StretchHeight, "m_StretchHeight");
        transfer.Align();
    }
};
