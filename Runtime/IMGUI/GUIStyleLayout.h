#pragma once

#include <cstdint>

#include "Runtime/Core/Handles/UTF16String.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"

struct GUIStyle;
namespace TextRendering
{
class Font;
class CachedTextMesh;
} // namespace TextRendering

// The native copy of a managed GUIContent for one call: the text and tooltip
// borrow the managed strings' characters, the image is an instance
// identifier (0: none).
struct GUIContentData
{
    UTF16String text;
    UTF16String tooltip;
    int32_t image = 0;
};

// The font a style draws with: its own, else the default font of styles,
// else the built-in "Arial.ttf" (looked up once; its absence is logged).
TextRendering::Font* GetGUIStyleFont(const GUIStyle& style);

// The cached text layout of the content's text in the style for the rect;
// null without text module, font, text, or for image-only word-wrapped
// styles. A non-null font receives the style's font the layout was made in.
TextRendering::CachedTextMesh* GetGUIStyleTextLayout(const GUIStyle& style, const Rectf& rect,
                                                     const GUIContentData& content, ColorRGBA32 color,
                                                     TextRendering::Font** font = nullptr);
// The colour of the layouts used for measuring and cursor queries.
ColorRGBA32 GetGUIStyleMeasureColor(const GUIStyle& style);

// Measuring (GUI coordinates).
float GetGUIStyleLineHeight(const GUIStyle& style);
Vector2f CalcGUIStyleSize(const GUIStyle& style, const GUIContentData& content, Vector2f constraints);
float CalcGUIStyleHeight(const GUIStyle& style, const GUIContentData& content, float width);
void CalcGUIStyleMinMaxWidth(const GUIStyle& style, const GUIContentData& content, float& minWidth, float& maxWidth);
int32_t GetGUIStyleCharactersFittingWidth(const GUIStyle& style, const UTF16String& text, float width);
Vector2f GetGUIStyleCursorPixelPosition(const GUIStyle& style, const Rectf& rect, const GUIContentData& content,
                                        int32_t index);
int32_t GetGUIStyleCursorStringIndex(const GUIStyle& style, const Rectf& rect, const GUIContentData& content,
                                     const Vector2f& position);

// The image's size in pixels; (0, 0) without a live texture.
Vector2f GetGUIImageSize(int32_t imageInstanceID);
