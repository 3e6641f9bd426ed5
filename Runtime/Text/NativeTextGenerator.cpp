/*
 * Lays out one UI text element into vertices, character cursors and line records with y up.
 * Populate converts the text to UTF-16, then runs one layout pass per trial size, narrowing a size
 * range when best fit is on; the last pass supplies the results. The layout itself has y pointing
 * down, so the three arrays get the same alignment offset and a negated y. The valid flag is
 * cleared on entry and set again only once the results are complete.
 */
#include "Runtime/Text/NativeTextGenerator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Handles/UTF16String.h"
#include "Runtime/Text/TextMeshGenerator.h"

namespace
{
// Keeps the element's own rectangle from cutting a text that fills it exactly.
constexpr float kExtentsSlack = 0.0001f;

int HorizontalAlignment(const int anchor)
{
    if (anchor == 1 || anchor == 4 || anchor == 7)
        return 1;
    if (anchor == 2 || anchor == 5 || anchor == 8)
        return 2;
    return 0;
}

// 14 at scale 1.5 gives 21. Results of 500 or more, and NaN, become 500; the lower bound keeps the
// cast to int in range.
int ScaledSize(const int size, const float scaleFactor)
{
    const double scaled = std::floor(double(size) * scaleFactor);
    if (!(scaled < NativeTextGenerator::kMaxFontSize))
        return NativeTextGenerator::kMaxFontSize;
    return scaled <= -2147483648.0 ? INT32_MIN : int(scaled);
}
} // namespace

NativeTextGenerator::NativeTextGenerator()
    : vertices(MemoryLabel::DynamicArray), characters(MemoryLabel::DynamicArray), lines(MemoryLabel::DynamicArray),
      valid(false), extentsWidth(0.0f), extentsHeight(0.0f), vertexCount(0), fontSizeUsedForBestFit(0)
{
}

UIVertex NativeTextGenerator::DefaultVertex()
{
    UIVertex vertex;
    vertex.position = Vector3f(0.0f, 0.0f, 0.0f);
    vertex.normal = Vector3f(0.0f, 0.0f, -1.0f);
    vertex.color = ColorRGBA32(255, 255, 255, 255);
    vertex.uv0 = Vector2f(0.0f, 0.0f);
    vertex.uv1 = Vector2f(0.0f, 0.0f);
    vertex.tangent = Vector4f(1.0f, 0.0f, 0.0f, -1.0f);
    return vertex;
}

// Works in the layout's y-down space. For a 200 by 100 box, anchor 4, pivot (0.5, 0.5) and 40 of
// free height, x is 100 - 100 = 0 and y is 20 - 50 = -30, so a layout y of 0 lands at 30 once
// negated. An anchor outside 0 to 8 acts as upper left.
Vector3f GetAlignmentOffset(const Vector2f& size, const int anchor, const Vector2f& pivot, const bool snap,
                            const float freeHeight)
{
    const auto snapped = [snap](const float value) { return snap ? std::floor(value + 0.5f) : value; };
    float x = 0.0f;
    float y = 0.0f;
    if (anchor >= 0 && anchor <= 8)
    {
        const int column = anchor % 3;
        const int row = anchor / 3;
        if (column == 1)
            x = snapped(size.x * 0.5f);
        else if (column == 2)
            x = snapped(size.x);
        if (row == 1)
            y = snapped(freeHeight * 0.5f);
        else if (row == 2)
            y = snapped(freeHeight);
    }
    x -= pivot.x * size.x;
    y -= (1.0f - pivot.y) * size.y;
    return Vector3f(x, y, 0.0f);
}

bool NativeTextGenerator::Populate(const char* utf8, TextRenderingPrivate::Font* font,
                                   const NativeTextGenerationSettings& settings)
{
    using TextRenderingPrivate::TextMeshGenerator;
    using TextRenderingPrivate::TextMeshGeneratorSettings;

    valid = false;
    if (font == nullptr)
        return false;

    const int alignment = HorizontalAlignment(settings.anchor);
    const float width = settings.extents.x * settings.scaleFactor + kExtentsSlack;
    const float height = settings.extents.y * settings.scaleFactor + kExtentsSlack;
    const float wrapWidth = settings.horizontalOverflow == 1 ? FLT_MAX : width;
    const float heightLimit = settings.verticalOverflow == 1 ? FLT_MAX : height;
    // With both directions overflowing there is no limit for a size to fail against, so no search
    // is made.
    const bool bestFit = settings.bestFit && !(settings.verticalOverflow == 1 && settings.horizontalOverflow == 1);

    const int size = ScaledSize(settings.fontSize, settings.scaleFactor);
    int low = ScaledSize(settings.minSize, settings.scaleFactor);
    int high = ScaledSize(std::max(settings.minSize, settings.maxSize), settings.scaleFactor);
    int requested = size;
    // The asked size, moved into the range, is the first probe. The range keeps its own maximum,
    // so the search may end above the asked size.
    if (bestFit)
        requested = size < low ? low : std::min(size, high);
    int probe = requested;

    // UTF-16 never needs more units than UTF-8 has bytes.
    const uint32_t byteLength = utf8 != nullptr ? uint32_t(std::strlen(utf8)) : 0;
    dynamic_array<uint16_t> text(byteLength, MemoryLabel::TempAlloc);
    uint32_t length = 0;
    if (byteLength != 0)
        ConvertUTF8ToUTF16Lenient(utf8, byteLength, text.data(), length);

    for (;;)
    {
        // One quad per UTF-8 byte and one more: 3 bytes give 16 vertices. Only slots the resize
        // adds are filled, since it leaves them uninitialised.
        const size_t slotVertices = size_t(byteLength) * 4 + 4;
        const size_t previous = vertices.size();
        vertices.resize_uninitialized(slotVertices);
        for (size_t v = previous; v < slotVertices; ++v)
            vertices[v] = DefaultVertex();

        TextMeshGeneratorSettings layoutSettings;
        layoutSettings.color = settings.color;
        layoutSettings.size = requested;
        layoutSettings.richText = settings.richText;
        layoutSettings.style = settings.fontStyle;
        layoutSettings.scaleFactor = settings.scaleFactor;
        layoutSettings.lineSpacing = settings.lineSpacing;
        layoutSettings.pixelGrid = 1.0f;
        // The base size is the same in each pass and the ratio carries the trial: probe 33 over
        // requested 30 is 1.1.
        layoutSettings.sizeRatio = requested != 0 ? float(probe) / float(requested) : 1.0f;
        layoutSettings.alignment = alignment;
        layoutSettings.tabSize = 4;
        layoutSettings.wrapWidth = wrapWidth;
        layoutSettings.heightLimit = heightLimit;
        layoutSettings.pixelSnapping = true;
        layoutSettings.generateOutOfBounds = settings.generateOutOfBounds;
        layoutSettings.alignByGeometry = settings.alignByGeometry;

        TextMeshGenerator layout(text.data(), int(length), *font, vertices, layoutSettings);
        bool fits = layout.Prepare();
        if (fits)
            fits = layout.Generate();

        // Take a range of 10 to 40, a first probe of 30 and 33 as the largest size that fits: 30
        // fits, 35 fails, 32 and 33 fit, 34 fails, and low meets high at 33. One more pass then
        // lays out that size. Rounding up keeps the probe above low while the range is open;
        // rounding down would repeat low forever for two neighbouring sizes. If low itself fails,
        // high drops below it and the last pass uses low anyway.
        if (bestFit && low < high)
        {
            if (fits)
                low = probe;
            else
                high = probe - 1;
            probe = low + int(std::ceil(double(high - low) * 0.5));
            continue;
        }

        fontSizeUsedForBestFit = probe;
        // The change below alters only the row (7 becomes 1), so the horizontal alignment already
        // given to the layout still holds.
        int anchor = settings.anchor;
        // A box lower than one line shows the text from its top.
        if (layout.GetCurrentLineHeight() > heightLimit && anchor >= 3 && anchor <= 8)
            anchor %= 3;

        const Rectf textExtents = layout.GetTextExtents();
        extentsWidth = settings.updateBounds && settings.horizontalOverflow == 1 ? textExtents.width : width;
        extentsHeight = settings.updateBounds && settings.verticalOverflow == 1 ? textExtents.height : height;
        const Vector3f offset = GetAlignmentOffset(Vector2f(extentsWidth, extentsHeight), anchor, settings.pivot, true,
                                                   extentsHeight - textExtents.height);

        const int written = layout.GetVertexWritePosition() * 4;
        for (int v = 0; v < written; ++v)
        {
            Vector3f& position = vertices[size_t(v)].position;
            position = Vector3f(position.x + offset.x, -(position.y + offset.y), position.z + offset.z);
        }

        const dynamic_array<Vector2f>& cursors = layout.GetCursorPositions();
        const dynamic_array<float>& widths = layout.GetCharacterWidths();
        characters.resize_uninitialized(cursors.size());
        // Widths are read by the cursors' index, so that array must be at least as long.
        for (size_t c = 0; c < cursors.size(); ++c)
            characters[c] = UICharInfo{Vector2f(cursors[c].x + offset.x, -(cursors[c].y + offset.y)), widths[c]};

        const dynamic_array<UILineInfo>& layoutLines = layout.GetLines();
        lines.resize_uninitialized(layoutLines.size());
        for (size_t l = 0; l < layoutLines.size(); ++l)
            lines[l] =
                UILineInfo{layoutLines[l].startCharIdx, layoutLines[l].height, -(layoutLines[l].topY + offset.y)};

        // The slots the layout did not use are dropped, so the array's size equals vertexCount.
        vertexCount = written;
        vertices.resize_uninitialized(size_t(written));
        valid = true;
        return true;
    }
}
