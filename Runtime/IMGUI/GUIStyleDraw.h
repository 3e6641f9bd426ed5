#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"

struct GUIStyle;
struct GUIStyleState;
struct GUIContentData;

// The state a style draws in: hover, focus and active only where their
// background exists; a disabled GUI draws normal (onNormal when on). The
// chosen state gives both background and text colour.
const GUIStyleState& ChooseGUIStyleState(const GUIStyle& style, bool isHover, bool isActive, bool on,
                                         bool hasKeyboardFocus, bool enabled);

// Where image and text go inside the content rect (zero width: not drawn).
struct GUIContentPlacement
{
    Rectf image{0.0f, 0.0f, 0.0f, 0.0f};
    Rectf text{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f total{0.0f, 0.0f};
};
GUIContentPlacement PlaceGUIContent(const GUIStyle& style, const Rectf& contentRect, Vector2f imageSize,
                                    Vector2f textSize);

// Draws background and content in the current display's GUI state (repaint).
void DrawGUIStyle(const GUIStyle& style, const Rectf& rect, const GUIContentData& content, bool isHover, bool isActive,
                  bool on, bool hasKeyboardFocus);
// Hover, active and focus from the control identifier and the mouse.
void DrawGUIStyleWithControlID(const GUIStyle& style, const Rectf& rect, const GUIContentData& content,
                               int32_t controlID, bool on);

// The rectangles of a selection from p1 to p2 (cursor positions, p1 first)
// in the content rect: one on a single line, else the first line's rest, the
// full lines between and the last line's start (none when p2 starts a line).
// Returns the count written to out (at most 3).
int CalcGUISelectionRects(const Rectf& contentRect, Vector2f p1, Vector2f p2, float lineHeight, Rectf out[3]);
// The underline of an input-method composition from p1 to p2, one rectangle
// per line at its foot, max(0.03 L, 1) thick: to the content rect's end (+1)
// on all lines but the last, which ends at p2.x + 1. Returns the count
// written to out (at most maxCount).
int CalcGUICompositionUnderlineRects(const Rectf& contentRect, Vector2f p1, Vector2f p2, float lineHeight, Rectf* out,
                                     int maxCount);
// The 1 pixel wide cursor at pos, moved 1 pixel left at the text's end when it
// would lie at or beyond the content rect's right edge.
Rectf CalcGUICursorRect(const Rectf& contentRect, Vector2f pos, float lineHeight, bool atTextEnd);

// The cursor of the character index, and drawing with a selection or cursor.
void DrawGUIStyleCursor(const GUIStyle& style, const Rectf& rect, const GUIContentData& content, int32_t index,
                        const ColorRGBAf& cursorColor);
void DrawGUIStyleWithTextSelection(const GUIStyle& style, const Rectf& rect, const GUIContentData& content,
                                   bool isHover, bool isActive, bool on, bool hasKeyboardFocus,
                                   bool drawSelectionAsComposition, int32_t first, int32_t last,
                                   const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor);

// The native label, button and toggle of the current event.
void DoGUILabel(const Rectf& rect, const GUIContentData& content, const GUIStyle& style);
bool DoGUIButton(const Rectf& rect, const GUIContentData& content, const GUIStyle& style);
bool DoGUIToggle(const Rectf& rect, int32_t controlID, bool value, const GUIContentData& content,
                 const GUIStyle& style);

constexpr int32_t kGUIButtonHint = 2001146706;
