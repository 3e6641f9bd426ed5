#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA32.h"

namespace TextRenderingPrivate
{
// Tag numbers; recognition tries the names in this order.
enum RichTextTag
{
    kRichTextBold = 0,
    kRichTextItalic = 1,
    kRichTextColor = 2,
    kRichTextSize = 3,
    kRichTextMaterial = 4,
    kRichTextQuad = 5,
    kRichTextQuadX = 6,
    kRichTextQuadY = 7,
    kRichTextQuadWidth = 8,
    kRichTextQuadHeight = 9,
    kRichTextTagCount = 10
};

enum TextFormatFlags
{
    kFormatBold = 1,
    kFormatItalic = 2,
    kFormatColor = 4,
    kFormatSize = 8,
    kFormatMaterial = 16,
    kFormatQuad = 32,
    kFormatClosing = 0x8000
};

// One recognised tag. start is the index of its "<", length runs to its ">"
// inclusive (0 for the closing half a quad appends for itself). x, y, width
// and height are a quad's rectangle in its texture's uv space.
struct TextFormatChange
{
    int start = 0;
    int length = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int size = 0;
    int material = 0;
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
    int flags = kFormatClosing;
};

using TextFormatChanges = dynamic_array<TextFormatChange>;

// One entry of the format stack; style bit 0 bold, bit 1 italic.
struct TextFormat
{
    int style;
    ColorRGBA32 color;
    int size;
    int material;
    float x;
    float y;
    float width;
    float height;
};

// The formats in effect while a text is walked; the bottom entry holds the
// base settings and is never popped.
class TextFormatStack
{
public:
    TextFormatStack(ColorRGBA32 color, int size, int style);

    void Apply(const TextFormatChange& change);
    const TextFormat& Top() const { return m_Formats.back(); }
    size_t Depth() const { return m_Formats.size(); }

private:
    dynamic_array<TextFormat> m_Formats;
};

// Texts are UTF-16 code units; every index is bounded by length.
void ParseRichTextFormatChanges(const uint16_t* text, int length, TextFormatChanges& changes);
int ParseRichTextTag(const uint16_t* text, int length, int& index, bool& closing);
int ParseTagAttributeName(const uint16_t* text, int length, int& index);
TempString ParseTagValue(const uint16_t* text, int length, int& index, bool stopAtSpace);
void ParseQuadAttributes(const uint16_t* text, int length, int& index, TextFormatChange& change);
bool ValidateFormatChanges(const TextFormatChanges& changes);
} // namespace TextRenderingPrivate
