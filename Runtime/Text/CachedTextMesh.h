#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Modules/ITextRendering.h"

class Mesh;
class UTF16String;

namespace TextRendering
{
// One finished layout of a text in a font with given settings, as a mesh with
// the cursor positions of its characters (layout space, y down). Entries live
// in one process-wide list; those unused for more than 5 frames are dropped,
// so callers get them again through Get every frame.
class CachedTextMesh
{
public:
    static constexpr int kMaxUnusedFrames = 5;
    static constexpr int kMaxFontSize = 500;

    // Finds or lays out the entry; null font: the built-in "Arial.ttf". Null
    // when there is no font at all.
    static CachedTextMesh* Get(const UTF16String& text, Font* font, const CachedTextMeshSettings& settings);
    static Vector2f GetCursorPosition(const CachedTextMesh& entry, const Rectf& rect, int index);
    static int GetCursorIndexAtPosition(const CachedTextMesh& entry, const Rectf& rect, const Vector2f& point);
    // Where the layout's origin goes inside the rectangle.
    static Vector2f GetTextOffset(const CachedTextMesh& entry, const Rectf& rect);
    // Destroys the entries unused for more than kMaxUnusedFrames frames.
    static void GarbageCollect();
    static void GarbageCollect(int32_t currentFrame);
    // Destroys every entry.
    static void Flush();
    // The number of flushes so far: answers taken from entries before the
    // count moved (a font or atlas rebuilt) may no longer hold.
    static uint32_t GetFlushCount();
    static size_t GetEntryCount();

    Mesh* mesh = nullptr;
    int32_t font = 0;
    Rectf extents{0.0f, 0.0f, 0.0f, 0.0f};
    int anchor = 0;
    bool pixelCorrect = false;
    float wrapWidth = 0.0f;
    int alignment = 0;
    float lineSpacing = 1.0f;
    float tabSize = 4.0f;
    bool richText = true;
    int fontSize = 0;
    float pixelScale = 1.0f;
    int fontStyle = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    dynamic_array<uint16_t> text{MemoryLabel::Font};
    dynamic_array<Vector2f> cursorPositions{MemoryLabel::Font};
    int32_t lastUsedFrame = 0;
    // The lookup's index: the hash of font and text, and the next entry of the
    // same bucket (a bucket's entries in the order they were made).
    uint64_t textHash = 0;
    CachedTextMesh* nextInBucket = nullptr;

private:
    void Generate();
};
} // namespace TextRendering
