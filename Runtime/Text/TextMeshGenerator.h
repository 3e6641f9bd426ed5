#pragma once

#include <cfloat>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Geometry/UIVertex.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Text/RichTextMarkup.h"

namespace TextRenderingPrivate
{
class Font;

// How one text is laid out; fixed when the generator is built.
struct TextMeshGeneratorSettings
{
    ColorRGBA32 color{255, 255, 255, 255};
    // 0: the font's own size.
    int size = 0;
    bool richText = false;
    // Bit 0 bold, bit 1 italic.
    int style = 0;
    // Multiplies sizes given in markup.
    float scaleFactor = 1.0f;
    // Multiplies the line height.
    float lineSpacing = 1.0f;
    float pixelGrid = 1.0f;
    // The base size is floor(size x sizeRatio + 0.5).
    float sizeRatio = 1.0f;
    // 0 left, 1 centre, 2 right; other values leave lines where they are.
    int alignment = 0;
    // Tab stop distance in spaces.
    int tabSize = 4;
    // 0 or less: no wrapping.
    float wrapWidth = 0.0f;
    // Lines whose bottom passes it are dropped.
    float heightLimit = FLT_MAX;
    bool pixelSnapping = false;
    bool generateOutOfBounds = false;
    // Align lines by the drawn glyph edges instead of the advance boxes.
    bool alignByGeometry = false;
};

// The one layout engine of all text. Lays out a UTF-16 text in a font into
// one four-vertex slot per character (tags, spaces and line ends included)
// plus an end slot, with cursor positions, widths, line records and one index
// list per material. Layout space: x right, y down, origin at the top-left of
// the first line; z stays 0. Use once: construct, Prepare, Generate, read.
class TextMeshGenerator
{
public:
    static constexpr int kMaxMaterials = 8;
    // 4n + 4 vertices must stay addressable by 16-bit indices.
    static constexpr int kMaxCharacters = 16382;

    // The output's slots are the caller's, already sized; its size limits how
    // many characters are laid out. The generator writes positions, and uv0
    // and colour of glyphs and quads; everything else keeps what is there.
    TextMeshGenerator(const uint16_t* text, int length, Font& font, dynamic_array<UIVertex>& output,
                      const TextMeshGeneratorSettings& settings);

    // Parses markup, requests glyphs and sizes the results; whether the first
    // line fits the height limit.
    bool Prepare();
    // Lays out every character; false when a line passed the height limit or
    // a word had to be broken inside.
    bool Generate();
    Rectf GetTextExtents() const;

    // Slots written into the output (characters laid out plus the end slot).
    int GetVertexWritePosition() const { return m_SlotCount; }
    const dynamic_array<uint16_t>& GetIndices(const int material) const { return m_Indices[material]; }
    // The index list of one material, for a caller that preallocates it.
    dynamic_array<uint16_t>& GetIndices(const int material) { return m_Indices[material]; }
    int GetMaterialCount() const { return m_MaterialCount; }
    int GetCharacterCount() const { return m_CharacterCount; }
    const dynamic_array<Vector2f>& GetCursorPositions() const { return m_CursorPositions; }
    const dynamic_array<float>& GetCharacterWidths() const { return m_CharacterWidths; }
    const dynamic_array<UILineInfo>& GetLines() const { return m_Lines; }
    float GetMaxLineWidth() const { return m_MaxLineWidth; }
    float GetPenY() const { return m_PenY; }
    float GetCurrentLineHeight() const { return m_CurrentLineHeight; }
    int GetBaseSize() const { return m_BaseSize; }

private:
    float Snap(float value) const;
    float LineHeight(int size) const;
    float SpaceAdvance(int size, int style) const;

    bool ApplyFormatChanges(int& i);
    void WriteEmptySlot(int i);
    bool PlaceQuad(int i, const TextFormatChange& quad);
    bool InsertCharacter(int i, uint16_t code);
    void InsertSpace(int i);
    bool InsertTab(int i);
    bool InsertLineBreak(int i);
    bool WordWrap(int i);
    void AlignLine(int first, int measured, int last);
    void AppendQuadIndices(int i, int material);
    void MoveVertices(int first, int last, float dx, float dy);
    void MoveCharacters(int first, int last, float dx, float dy);
    float LargestLineHeight(int first, int last) const;
    void CutResults(int keptCharacters);

    dynamic_array<uint16_t> m_Text;
    Font& m_Font;
    dynamic_array<UIVertex>& m_Output;
    TextMeshGeneratorSettings m_Settings;
    int m_BaseSize;
    TextFormatChanges m_FormatChanges;
    TextFormatStack m_Formats;

    // Results.
    int m_SlotCount = 0;
    dynamic_array<uint16_t> m_Indices[kMaxMaterials];
    int m_MaterialCount = 1;
    int m_CharacterCount = 0;
    dynamic_array<Vector2f> m_CursorPositions;
    dynamic_array<float> m_CharacterWidths;
    dynamic_array<UILineInfo> m_Lines;
    float m_MaxLineWidth = 0.0f;

    // Working state.
    float m_PenX = 0.0f;
    float m_PenY = 0.0f;
    float m_BaseLineHeight = 0.0f;
    float m_CurrentLineHeight = 0.0f;
    float m_ExtraLineGap = 0.0f;
    dynamic_array<float> m_LineHeights;
    int m_TabWidth = 1;
    int m_LineStart = 0;
    int m_WordStart = 0;
    int m_LastVisible = 0;
    int m_WhitespaceRun = 0;
    float m_WordStartX = 0.0f;
    float m_LineWidth = 0.0f;
    float m_WidthSinceWordStart = 0.0f;
    int m_PreviousCharacter = -1;
    bool m_Fits = true;
    size_t m_NextFormatChange = 0;
};
} // namespace TextRenderingPrivate
