#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Vector2.h"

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
    bool Equals(TextGenerationSettings other) const;
    // Every channel, or both components, within Mathf.Approximately.
    static bool CompareColors(Color left, Color right);
    static bool CompareVector2(Vector2 left, Vector2 right);
};
} // namespace DerozEngine
