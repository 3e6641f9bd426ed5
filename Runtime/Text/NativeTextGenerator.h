#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Geometry/UIVertex.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"

namespace TextRenderingPrivate
{
class Font;
}

// What one UI text element asks of a layout, as the managed caller passes it.
struct NativeTextGenerationSettings
{
    ColorRGBA32 color{255, 255, 255, 255};
    int fontSize = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int fontStyle = 0;
    bool richText = false;
    bool bestFit = false;
    int minSize = 0;
    int maxSize = 0;
    // 0 truncate, 1 overflow.
    int verticalOverflow = 0;
    // 0 wrap, 1 overflow.
    int horizontalOverflow = 0;
    bool updateBounds = false;
    // 0 to 8: upper, middle, lower rows of left, centre, right.
    int anchor = 0;
    // The element's width and height.
    Vector2f extents{0.0f, 0.0f};
    // 0 to 1 of the extents.
    Vector2f pivot{0.5f, 0.5f};
    bool generateOutOfBounds = false;
    bool alignByGeometry = false;
};

// The native side of a managed text generator: one UI text element's layout
// in its rectangle with y up, fitted by a binary search over sizes when best
// fit is asked.
class NativeTextGenerator
{
public:
    static constexpr int kMaxFontSize = 500;

    NativeTextGenerator();

    // False (and the arrays left as they were) without a font; a text that does
    // not fit is cut, not refused.
    bool Populate(const char* utf8, TextRenderingPrivate::Font* font, const NativeTextGenerationSettings& settings);

    // The vertex every new slot starts as.
    static UIVertex DefaultVertex();

    dynamic_array<UIVertex> vertices;
    dynamic_array<UICharInfo> characters;
    dynamic_array<UILineInfo> lines;
    bool valid;
    float extentsWidth;
    float extentsHeight;
    int vertexCount;
    int fontSizeUsedForBestFit;
};

// Where the layout's origin goes in a rectangle of the given size.
Vector3f GetAlignmentOffset(const Vector2f& size, int anchor, const Vector2f& pivot, bool snap, float freeHeight);
