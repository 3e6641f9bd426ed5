#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector2f.h"

class UTF16String;
struct Rectf;

namespace TextRendering
{
class Font;
class CachedTextMesh;
struct CachedTextMeshSettings;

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
