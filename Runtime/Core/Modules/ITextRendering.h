#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector2f.h"

class UTF16String;
struct Rectf;

namespace TextRendering
{
class Font;
class CachedTextMesh;

// The layout settings that, with the text and the font, key a cached layout.
struct CachedTextMeshSettings
{
    // 0 to 8: upper, middle, lower rows of left, centre, right; 9 matches any.
    int anchor = 0;
    // 0 left, 1 centre, 2 right; 3 takes the anchor's column.
    int alignment = 0;
    bool richText = true;
    // Snap positions to pixels.
    bool pixelCorrect = false;
    ColorRGBA32 color{255, 255, 255, 255};
    // 0: the font's own size.
    int fontSize = 0;
    // 0: no wrapping.
    float wrapWidth = 0.0f;
    float tabSize = 4.0f;
    float lineSpacing = 1.0f;
    float pixelScale = 1.0f;
    int fontStyle = 0;
};

// The text rendering module's interface, reached through GetITextRendering:
// cached layouts, caret placement, hit tests and fitting text into a width.
// Null means a build without text rendering. The module object is never
// deleted through this interface.
class ITextRendering
{
public:
    // The cached layout of the text (null font: the built-in "Arial.ttf").
    virtual CachedTextMesh* GetCachedTextMesh(const UTF16String& text, Font* font,
                                              const CachedTextMeshSettings& settings) = 0;
    virtual Vector2f GetCursorPosition(CachedTextMesh* mesh, const Rectf& rect, int characterIndex) = 0;
    virtual int GetCursorIndexAtPosition(CachedTextMesh* mesh, const Rectf& rect, const Vector2f& position) = 0;
    // Destroys every cached layout.
    virtual void FlushCachedTextMeshes() = 0;
    // The index of the first character whose advance takes the running sum past
    // width; the text's length when none does, -1 when a character has no glyph.
    virtual int32_t GetCharacterIndexAtWidth(Font* font, const UTF16String& text, int size, int style, float width) = 0;

protected:
    ~ITextRendering() = default;
};
} // namespace TextRendering
