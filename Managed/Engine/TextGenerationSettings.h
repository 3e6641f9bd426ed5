#pragma once

#include <cstdint>

#include "Managed/Engine/Color.h"
#include "Managed/Engine/Vector2.h"

namespace DerozEngine
{
class Font;

// How the engine's text generator lays a string out. Passed by value; the
// generator keeps the settings of its last layout and compares them with
// Equals.
struct TextGenerationSettings
{
    Font* font;
    Color color;
    int32_t fontSize;
    float lineSpacing;
    bool richText;
    float scaleFactor;
    int32_t fontStyle;
    int32_t textAnchor;
    bool alignByGeometry;
    bool resizeTextForBestFit;
    int32_t resizeTextMinSize;
    int32_t resizeTextMaxSize;
    bool updateBounds;
    // 1 means overflow.
    int32_t verticalOverflow;
    int32_t horizontalOverflow;
    Vector2 generationExtents;
    Vector2 pivot;
    bool generateOutOfBounds;

    // The fields that decide the layout: floats within Mathf.Approximately,
    // the fonts by engine-object equality; generateOutOfBounds takes no part.
    bool Equals(const TextGenerationSettings& other) const;
    static bool CompareColors(const Color& left, const Color& right);
    static bool CompareVector2(const Vector2& left, const Vector2& right);
};
} // namespace DerozEngine
