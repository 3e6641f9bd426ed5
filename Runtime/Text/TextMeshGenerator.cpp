/*
 * Lays out text one character at a time into four output vertices per character, plus one end
 * slot. Prepare parses the markup, scales its sizes, requests the glyphs and sizes the arrays;
 * Generate then walks the text, moving a pen that the Insert methods advance. Glyphs are first
 * placed relative to the top of their line. Once a line is complete, WordWrap or InsertLineBreak
 * moves it to its baseline, aligns it and records it. Slots, cursor positions, widths and line
 * heights share the character index, so characters that draw nothing still take an entry in each.
 */
#include "Runtime/Text/TextMeshGenerator.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Text/Font.h"

namespace TextRenderingPrivate
{
namespace
{
constexpr uint16_t kTab = 9;
constexpr uint16_t kLineFeed = 10;
constexpr uint16_t kSpace = 32;
constexpr int kLargestLineSize = 500;

// Truncation towards zero that stays defined for values an int cannot hold
// (markup and font data are outside input): NaN gives 0, the rest saturates.
int TruncateToInt(const double value)
{
    if (std::isnan(value))
        return 0;
    // Both limits of an int are exactly representable in a double, which makes these comparisons
    // exact; in float the upper one would round up to 2147483648.
    if (value <= -2147483648.0)
        return INT32_MIN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return int(value);
}

const Font::KerningEntry* FindKerningPair(const Font::KerningTable& table, const uint16_t first, const uint16_t second)
{
    // A binary search, so the table must be sorted by first character and then by second.
    // lower_bound yields the nearest entry that is not smaller, which may be a different pair,
    // hence the equality test after it.
    const auto found = std::lower_bound(table.begin(), table.end(), Font::KerningKey{first, second},
                                        [](const Font::KerningEntry& entry, const Font::KerningKey& key)
                                        {
                                            if (entry.first.first != key.first)
                                                return entry.first.first < key.first;
                                            return entry.first.second < key.second;
                                        });
    if (found == table.end() || found->first.first != first || found->first.second != second)
        return nullptr;
    return &*found;
}

void SetQuadPositions(UIVertex* slot, const float left, const float top, const float right, const float bottom)
{
    // The corners run top left, top right, bottom right, bottom left, with y growing downwards.
    // AppendQuadIndices builds its triangles on this order, and AlignLine reads the line's edges
    // from corners 0 and 1.
    slot[0].position = Vector3f(left, top, 0.0f);
    slot[1].position = Vector3f(right, top, 0.0f);
    slot[2].position = Vector3f(right, bottom, 0.0f);
    slot[3].position = Vector3f(left, bottom, 0.0f);
}

void SetQuadColor(UIVertex* slot, const ColorRGBA32 color)
{
    for (int v = 0; v < 4; ++v)
        slot[v].color = color;
}
} // namespace

// A size of 0 takes the font's own size, and the scaled size is rounded half up: 15 at a ratio of
// 1.5 is 22.5 and becomes 23. The format stack is initialised from m_BaseSize, so that member must
// be declared before m_Formats. Null text or a length that is not positive leaves the text empty.
TextMeshGenerator::TextMeshGenerator(const uint16_t* text, const int length, Font& font,
                                     dynamic_array<UIVertex>& output, const TextMeshGeneratorSettings& settings)
    : m_Text(MemoryLabel::Font), m_Font(font), m_Output(output), m_Settings(settings),
      m_BaseSize(TruncateToInt(
          std::floor(double(settings.size != 0 ? settings.size : font.m_FontSize) * settings.sizeRatio + 0.5))),
      m_FormatChanges(MemoryLabel::Font), m_Formats(settings.color, m_BaseSize, settings.style),
      m_CursorPositions(MemoryLabel::Font), m_CharacterWidths(MemoryLabel::Font), m_Lines(MemoryLabel::Font),
      m_LineHeights(MemoryLabel::Font)
{
    if (text != nullptr && length > 0)
        m_Text.assign(text, text + length);
    for (dynamic_array<uint16_t>& indices : m_Indices)
        indices.set_memory_label(MemoryLabel::Font);
}

float TextMeshGenerator::Snap(const float value) const
{
    if (!m_Settings.pixelSnapping)
        return value;
    // Rounds to the nearest step of 1 / grid, halves going up: 1.3 on a grid of 2 becomes
    // floor(3.1) / 2 = 1.5.
    const float grid = m_Settings.pixelGrid;
    return std::floor(value * grid + 0.5f) / grid;
}

float TextMeshGenerator::LineHeight(const int size) const
{
    // The font's line spacing belongs to its own size and is scaled in proportion: spacing 18 at
    // font size 16 gives 36 for size 32. Sizes above the cap count as the cap.
    if (size == 0 || m_Font.m_FontSize == 0)
        return m_Font.m_LineSpacing;
    return m_Font.m_LineSpacing * float(std::min(size, kLargestLineSize)) / float(m_Font.m_FontSize);
}

float TextMeshGenerator::SpaceAdvance(const int size, const int style) const
{
    return m_Font.GetCharacterAdvance(kSpace, size, style);
}

bool TextMeshGenerator::Prepare()
{
    const int textLength = int(m_Text.size());
    if (m_Settings.richText)
        ParseRichTextFormatChanges(m_Text.data(), textLength, m_FormatChanges);

    m_MaterialCount = 1;
    for (TextFormatChange& change : m_FormatChanges)
    {
        if ((change.flags & kFormatClosing) != 0)
            continue;
        if ((change.flags & kFormatSize) != 0)
        {
            // An explicit size gets both factors, so 20 with a scale of 1.5 and a ratio of 0.9
            // becomes 27. A size of 0 falls back to the base size, which already contains the
            // ratio and is only scaled.
            const double scaled = change.size != 0 ? double(change.size) * m_Settings.scaleFactor * m_Settings.sizeRatio
                                                   : double(m_BaseSize) * m_Settings.scaleFactor;
            change.size = TruncateToInt(scaled);
        }
        if ((change.flags & (kFormatMaterial | kFormatQuad)) != 0)
        {
            // The unsigned comparison also catches negative indices, which turn into very large
            // values. Such a tag uses material 0.
            if (uint32_t(change.material) >= uint32_t(kMaxMaterials))
            {
                WarningString(FormatString("Only %d materials are allowed per TextMesh.", kMaxMaterials));
                change.material = 0;
            }
            m_MaterialCount = std::max(m_MaterialCount, change.material + 1);
        }
    }

    // Glyph requests may rebuild the atlas; objects must not be destroyed
    // under the callers that refresh then.
    const bool destroyForbidden = IsImmediateDestroyForbidden();
    SetImmediateDestroyForbidden(true);
    const uint16_t space = kSpace;
    // The space is requested on its own because the tab width below needs its advance even when
    // the text contains no space.
    m_Font.CacheFontForText(&space, 1, m_BaseSize, m_Settings.style, nullptr, m_Settings.pixelGrid);
    // The changes go along so that glyphs can be requested in the tags' own sizes, which is why
    // the loop above has to scale them first.
    m_Font.CacheFontForText(m_Text.data(), textLength, m_BaseSize, m_Settings.style, &m_FormatChanges,
                            m_Settings.pixelGrid);
    // Puts back the state found on entry rather than plain false, so a caller that had already
    // forbidden destruction keeps it forbidden.
    SetImmediateDestroyForbidden(destroyForbidden);

    float spaceAdvance = SpaceAdvance(m_BaseSize, m_Settings.style);
    if (spaceAdvance == 0.0f)
        spaceAdvance = 4.0f;
    // The tab stops divide by the width: it is at least one unit.
    m_TabWidth = std::max(TruncateToInt(double(m_Settings.tabSize) * spaceAdvance), 1);

    m_BaseLineHeight = LineHeight(m_BaseSize);
    m_CurrentLineHeight = m_BaseLineHeight;
    // Only the part beyond normal spacing: a height of 20 with spacing 1.5 gives 10, and with 0.5
    // gives -10, which draws the lines closer together.
    m_ExtraLineGap = m_BaseLineHeight * (m_Settings.lineSpacing - 1.0f);

    m_LineHeights.clear();
    m_PenX = 0.0f;
    m_PenY = 0.0f;

    // Fewer than four output vertices leave no end slot: nothing is laid out.
    const int64_t outputSlots = int64_t(m_Output.size()) >= 4 ? (int64_t(m_Output.size()) - 4) / 4 : -1;
    // One slot is kept for the end of the text, so 44 vertices hold 10 characters. A count of -1
    // makes the loop in Generate run zero times.
    int64_t count = std::min<int64_t>(outputSlots, textLength);
    // The indices have 16 bits, so the vertices including the end slot must stay below 65536:
    // 16382 characters need 65532, while 16383 would need 65536.
    if (4 * count + 4 >= 65536)
    {
        ErrorString("String too long for TextMeshGenerator. Cutting off characters.");
        count = kMaxCharacters;
    }
    m_CharacterCount = int(count);

    m_CursorPositions.resize_initialized(size_t(m_CharacterCount + 1), Vector2f(0.0f, 0.0f));
    m_CharacterWidths.resize_initialized(size_t(m_CharacterCount + 1), 0.0f);
    m_SlotCount = 0;

    m_Fits = Snap(m_BaseLineHeight) <= m_Settings.heightLimit;
    return m_Fits;
}

bool TextMeshGenerator::Generate()
{
    const int n = m_CharacterCount;
    // The extra pass at n treats the end of the text like a line feed, which closes the last line
    // and fills the end slot. ApplyFormatChanges may move i past tags, even up to n, so the
    // character is read only after it.
    for (int i = 0; i <= n; ++i)
    {
        if (!ApplyFormatChanges(i))
            return false;
        m_CursorPositions[i] = Vector2f(m_PenX, m_PenY);
        if (i < n)
        {
            const uint16_t code = m_Text[i];
            if (code == kTab)
            {
                if (!InsertTab(i))
                    return false;
                continue;
            }
            if (code == kSpace)
            {
                InsertSpace(i);
                continue;
            }
            if (code != kLineFeed)
            {
                if (!InsertCharacter(i, code))
                    return false;
                continue;
            }
        }

        if (!InsertLineBreak(i))
        {
            // A failing end of the text leaves the flag as it was.
            m_Fits = m_Fits && i == n;
            if (!m_Settings.generateOutOfBounds)
                return m_Fits;
        }
    }
    return m_Fits;
}

bool TextMeshGenerator::ApplyFormatChanges(int& i)
{
    const int n = m_CharacterCount;
    // Depends on the changes being sorted by start. Adjacent tags are consumed in one call: a
    // three-character tag at index 2 fills slots 2 to 4 and leaves i at 5, where a tag starting
    // there is taken next. A quad draws in the slot of its first character and the rest of its tag
    // stays empty.
    while (m_NextFormatChange < m_FormatChanges.size() && m_FormatChanges[m_NextFormatChange].start <= i)
    {
        const TextFormatChange& change = m_FormatChanges[m_NextFormatChange++];
        m_Formats.Apply(change);

        // A tag crossing the end of the laid-out characters is cut there: it
        // only switches formats for what follows, and writes nothing past n.
        const bool openingQuad = (change.flags & (kFormatQuad | kFormatClosing)) == kFormatQuad;
        if (openingQuad && i < n)
        {
            m_CursorPositions[i] = Vector2f(m_PenX, m_PenY);
            if (!PlaceQuad(i, change))
                return false;
            ++i;
        }
        const int tagEnd = int(std::min<int64_t>(int64_t(change.start) + change.length, n));
        for (; i < tagEnd; ++i)
            WriteEmptySlot(i);
    }
    // This is the entry for character i itself. With one entry for each skipped tag character and
    // quad, m_LineHeights now holds exactly i + 1 values, which InsertCharacter and WordWrap rely
    // on when they index it.
    m_LineHeights.push_back(LineHeight(m_Formats.Top().size));
    return true;
}

void TextMeshGenerator::WriteEmptySlot(const int i)
{
    // All corners coincide and no indices are added, so nothing is drawn. The height of 0 keeps
    // tag characters from raising their line.
    UIVertex* slot = &m_Output[size_t(i) * 4];
    SetQuadPositions(slot, m_PenX, m_PenY, m_PenX, m_PenY);
    m_SlotCount = std::max(m_SlotCount, i + 1);
    m_LineHeights.push_back(0.0f);
    m_CursorPositions[i] = Vector2f(m_PenX, m_PenY);
    m_CharacterWidths[i] = 0.0f;
}

bool TextMeshGenerator::PlaceQuad(const int i, const TextFormatChange& quad)
{
    const TextFormat& top = m_Formats.Top();
    float size = Snap(float(top.size));
    if (size == 0.0f)
        size = Snap(float(m_Font.m_FontSize != 0 ? float(m_Font.m_FontSize) : m_Font.m_Ascent));
    const float baseline = Snap(float(m_Font.m_FontSize) - m_Font.m_Ascent);
    // The format size sets the height, and the uv rectangle's proportions set the width: size 20
    // with a rectangle of 1 by 0.5 is 40 wide.
    const float width = Snap(size * quad.width / quad.height);

    const float bottom = m_PenY + baseline;
    UIVertex* slot = &m_Output[size_t(i) * 4];
    SetQuadPositions(slot, m_PenX, bottom - size, m_PenX + width, bottom);
    // Texture coordinates grow upwards while the layout grows downwards, so the top corners take
    // the larger v.
    slot[0].uv0 = Vector2f(quad.x, quad.y + quad.height);
    slot[1].uv0 = Vector2f(quad.x + quad.width, quad.y + quad.height);
    slot[2].uv0 = Vector2f(quad.x + quad.width, quad.y);
    slot[3].uv0 = Vector2f(quad.x, quad.y);
    SetQuadColor(slot, top.color);
    AppendQuadIndices(i, top.material);
    m_SlotCount = std::max(m_SlotCount, i + 1);

    const float quadLineHeight = LineHeight(TruncateToInt(size));
    m_CurrentLineHeight = std::max(m_CurrentLineHeight, quadLineHeight);
    // Has to be pushed before WordWrap is called below, because that reads the heights up to and
    // including i.
    m_LineHeights.push_back(quadLineHeight);
    m_CharacterWidths[i] = width;

    if (m_WhitespaceRun != 0)
    {
        m_WhitespaceRun = 0;
        m_WordStart = i;
        m_WordStartX = m_PenX;
    }
    if (m_Settings.wrapWidth > 0.0f && m_PenX + width > m_Settings.wrapWidth && !WordWrap(i))
        return false;

    m_WidthSinceWordStart += width;
    m_PenX += width;
    m_LineWidth += width;
    // Keeps the next character from being kerned against the one in front of the quad.
    m_PreviousCharacter = 0;
    return true;
}

bool TextMeshGenerator::InsertCharacter(const int i, const uint16_t code)
{
    const TextFormat& top = m_Formats.Top();
    Rectf vert;
    Rectf uv;
    bool flipped = false;
    m_Font.GetCharacterRenderInfo(code, top.size, top.style, vert, uv, flipped);
    const float advance = Snap(m_Font.GetCharacterAdvance(code, top.size, top.style));
    m_CharacterWidths[i] = advance;
    // A glyph with no width still gets the edges of its advance, which AlignLine measures when
    // aligning by geometry.
    if (vert.width == 0.0f)
        vert = Rectf(vert.x, vert.y, advance, 0.0f);

    const float left = Snap(vert.x);
    const float right = Snap(vert.x + vert.width);
    // Glyph rectangles have y pointing up, so signs are reversed: y 12 with height -14 gives a top
    // of -12 and a bottom of 2.
    const float glyphTop = Snap(-vert.y);
    const float glyphBottom = Snap(-(vert.y + vert.height));

    if (!m_Font.m_KerningValues.empty() && m_PreviousCharacter != -1)
    {
        const Font::KerningEntry* pair = FindKerningPair(m_Font.m_KerningValues, uint16_t(m_PreviousCharacter), code);
        if (pair != nullptr)
        {
            float kerning = pair->second;
            // Kerning is stored for the font's own size: -1 at font size 16 becomes -2 at size 32.
            // The pen moves before the vertices are written, so the glyph itself shifts.
            if (m_BaseSize != 0)
                kerning = m_Font.m_FontSize != 0 ? kerning * (float(top.size) / float(m_Font.m_FontSize)) : 0.0f;
            kerning = Snap(kerning);
            m_PenX += kerning;
            m_LineWidth += kerning;
            m_WidthSinceWordStart += kerning;
        }
    }

    UIVertex* slot = &m_Output[size_t(i) * 4];
    SetQuadPositions(slot, m_PenX + left, m_PenY + glyphTop, m_PenX + right, m_PenY + glyphBottom);
    Vector2f topLeft(uv.x, uv.y + uv.height);
    Vector2f bottomRight(uv.x + uv.width, uv.y);
    if (flipped)
        std::swap(topLeft, bottomRight);
    slot[0].uv0 = topLeft;
    slot[1].uv0 = Vector2f(uv.x + uv.width, uv.y + uv.height);
    slot[2].uv0 = bottomRight;
    slot[3].uv0 = Vector2f(uv.x, uv.y);
    SetQuadColor(slot, top.color);
    AppendQuadIndices(i, top.material);
    m_SlotCount = std::max(m_SlotCount, i + 1);

    m_CurrentLineHeight = std::max(m_CurrentLineHeight, m_LineHeights[i]);
    // The first visible character after whitespace starts a word. Its index and x are what
    // WordWrap needs to carry the word to the next line.
    if (m_WhitespaceRun != 0)
    {
        m_WhitespaceRun = 0;
        m_WordStart = i;
        m_WordStartX = m_PenX;
    }
    if (m_Settings.wrapWidth > 0.0f && m_PenX + advance > m_Settings.wrapWidth && !WordWrap(i))
        return false;

    m_WidthSinceWordStart += advance;
    m_PenX += advance;
    m_LineWidth += advance;
    m_PreviousCharacter = code;
    return true;
}

void TextMeshGenerator::InsertSpace(const int i)
{
    const TextFormat& top = m_Formats.Top();
    const float advance = Snap(SpaceAdvance(top.size, top.style));
    UIVertex* slot = &m_Output[size_t(i) * 4];
    SetQuadPositions(slot, m_PenX, m_PenY, m_PenX + advance, m_PenY);
    m_SlotCount = std::max(m_SlotCount, i + 1);
    m_CharacterWidths[i] = advance;

    if (m_WhitespaceRun++ == 0)
        m_LastVisible = i - 1;
    // Spaces never wrap: they may reach past the wrap width.
    m_LineWidth += advance;
    m_WidthSinceWordStart = 0.0f;
    m_PenX += advance;
}

bool TextMeshGenerator::InsertTab(const int i)
{
    if (m_WhitespaceRun++ == 0)
        m_LastVisible = i;

    // Picks the next multiple of the tab width strictly beyond the pen: with a width of 20, x 25
    // goes to 40 and x 40 goes to 60.
    const double stop = std::floor(double(m_PenX) / double(m_TabWidth)) + 1.0;
    const float before = m_PenX;
    m_PenX = Snap(float(stop * m_TabWidth));
    m_LineWidth = m_PenX;

    UIVertex* slot = &m_Output[size_t(i) * 4];
    SetQuadPositions(slot, m_PenX, m_PenY, m_PenX, m_PenY);
    m_SlotCount = std::max(m_SlotCount, i + 1);
    m_CharacterWidths[i] = m_PenX - before;
    m_WidthSinceWordStart = 0.0f;

    // Multiplied in 64 bits, since a saturated stop times the width can exceed an int.
    const int64_t stopX = int64_t(TruncateToInt(stop)) * m_TabWidth;
    if (m_Settings.wrapWidth > 0.0f && double(stopX) > double(m_Settings.wrapWidth))
        return WordWrap(i);
    return true;
}

float TextMeshGenerator::LargestLineHeight(const int first, const int last) const
{
    // An empty range occurs when a line's very first character is already too wide and WordWrap
    // finds nothing in front of it.
    if (first > last)
        return m_LineHeights[size_t(first)];
    float largest = m_LineHeights[size_t(first)];
    for (int c = first + 1; c <= last; ++c)
        largest = std::max(largest, m_LineHeights[size_t(c)]);
    return largest;
}

void TextMeshGenerator::CutResults(const int keptCharacters)
{
    // Cursor, width and height entries past the cut are gone afterwards, so layout must end here;
    // the callers return false and Generate stops at once.
    m_SlotCount = keptCharacters + 1;
    m_CursorPositions.resize_uninitialized(size_t(keptCharacters));
    m_CharacterWidths.resize_uninitialized(size_t(keptCharacters));
    m_LineHeights.resize_uninitialized(size_t(keptCharacters));
}

bool TextMeshGenerator::WordWrap(const int i)
{
    // A single word fills the line: break inside it.
    if (m_WordStart == m_LineStart)
    {
        m_WordStart = i;
        m_WidthSinceWordStart = 0.0f;
        m_WordStartX = m_PenX;
        m_LastVisible = i - 1;
        m_Fits = false;
    }

    // Closes the line in front of m_WordStart and carries the word up to i onto the next one. With
    // the word starting at x 60 and the pen at 95, a character 8 wide exceeds a wrap width of 100:
    // the word moves left by 60 and the pen resumes at 35. The caller then adds the character
    // without testing again, so an overlong one cannot loop.
    const float lineHeight = LargestLineHeight(m_LineStart, m_WordStart - 1);
    m_CurrentLineHeight = std::max(m_BaseLineHeight, LargestLineHeight(m_WordStart, i));

    // The baseline is known only now that the line's tallest character is: height 36, spacing 18
    // and ascent 14 move the vertices down by 28. Cursor positions stay at the top of the line.
    const float baseline = Snap(lineHeight / m_Font.m_LineSpacing * m_Font.m_Ascent);
    MoveVertices(m_LineStart, m_WordStart - 1, 0.0f, baseline);
    m_Lines.push_back(UILineInfo{m_LineStart, TruncateToInt(lineHeight), m_PenY});
    AlignLine(m_LineStart, m_LastVisible, m_WordStart - 1);
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_WordStartX);
    const float lineAdvance = Snap(lineHeight) + Snap(m_ExtraLineGap);
    m_PenY += lineAdvance;

    if (m_PenY + Snap(m_CurrentLineHeight) > m_Settings.heightLimit)
    {
        m_Fits = false;
        if (!m_Settings.generateOutOfBounds)
        {
            // The output ends with the first dropped character's slot, which
            // takes the place of the end slot.
            CutResults(m_WordStart);
            return false;
        }
    }

    // Character i moves along with its word, so its slot and cursor position must be written
    // before WordWrap is called.
    MoveCharacters(m_WordStart, i, -m_WordStartX, lineAdvance);
    m_PenX -= m_WordStartX;
    m_LineWidth = m_WidthSinceWordStart;
    m_LineStart = m_WordStart;
    m_WordStartX = 0.0f;
    m_LastVisible = m_WordStart;
    return true;
}

bool TextMeshGenerator::InsertLineBreak(const int i)
{
    UIVertex* slot = &m_Output[size_t(i) * 4];
    SetQuadPositions(slot, m_PenX, m_PenY, m_PenX, m_PenY);
    m_SlotCount = std::max(m_SlotCount, i + 1);
    m_CharacterWidths[i] = 0.0f;

    // Trailing spaces count here, unlike on a wrapped line.
    AlignLine(m_LineStart, i - 1, i);
    const float baseline = Snap(m_CurrentLineHeight / m_Font.m_LineSpacing * m_Font.m_Ascent);
    MoveVertices(m_LineStart, i, 0.0f, baseline);
    m_Lines.push_back(UILineInfo{m_LineStart, TruncateToInt(m_CurrentLineHeight), m_PenY});
    m_MaxLineWidth = std::max(m_MaxLineWidth, m_LineWidth);

    const bool overflows = m_PenY + Snap(m_CurrentLineHeight) > m_Settings.heightLimit;
    if (overflows && !m_Settings.generateOutOfBounds)
    {
        CutResults(m_LineStart);
        return false;
    }

    m_PenY += Snap(m_CurrentLineHeight) + Snap(m_ExtraLineGap);
    // Back to the base height, so that large characters on one line do not stretch the next.
    m_CurrentLineHeight = m_BaseLineHeight;
    m_PenX = 0.0f;
    m_LineWidth = 0.0f;
    m_WhitespaceRun = 0;
    m_LastVisible = i + 1;
    m_WordStart = i + 1;
    m_LineStart = i + 1;
    return !overflows;
}

void TextMeshGenerator::AlignLine(const int first, const int measured, const int last)
{
    // A line with nothing to measure stays at x 0, which suits every alignment.
    if (measured < first)
        return;
    float left;
    float right;
    if (m_Settings.alignByGeometry)
    {
        left = m_Output[size_t(first) * 4].position.x;
        right = m_Output[size_t(measured) * 4 + 1].position.x;
    }
    else
    {
        left = m_CursorPositions[first].x;
        right = m_CursorPositions[measured].x + m_CharacterWidths[measured];
    }

    float shift;
    // Lines are placed relative to x 0: one reaching from 0 to 50 shifts by -25 when centred and
    // by -50 when right-aligned. The shift is snapped, so snapped glyphs stay on the grid.
    switch (m_Settings.alignment)
    {
    case 0:
        shift = -Snap(left);
        break;
    case 1:
        shift = -Snap((left + right) * 0.5f);
        break;
    case 2:
        shift = -Snap(right);
        break;
    default:
        return;
    }
    MoveCharacters(first, last, shift, 0.0f);
}

void TextMeshGenerator::AppendQuadIndices(const int i, const int material)
{
    dynamic_array<uint16_t>& indices = m_Indices[uint32_t(material) < uint32_t(kMaxMaterials) ? material : 0];
    const uint16_t base = uint16_t(4 * i);
    // Two triangles share corners 0 and 2: character 3 starts at vertex 12 and gives 13, 14, 12
    // and 14, 15, 12. Prepare's character limit keeps these values within 16 bits.
    const uint16_t quad[6] = {uint16_t(base + 1), uint16_t(base + 2), base,
                              uint16_t(base + 2), uint16_t(base + 3), base};
    indices.insert(indices.end(), quad, quad + 6);
}

void TextMeshGenerator::MoveVertices(const int first, const int last, const float dx, const float dy)
{
    for (int v = first * 4; v < (last + 1) * 4; ++v)
    {
        m_Output[size_t(v)].position.x += dx;
        m_Output[size_t(v)].position.y += dy;
    }
}

void TextMeshGenerator::MoveCharacters(const int first, const int last, const float dx, const float dy)
{
    MoveVertices(first, last, dx, dy);
    for (int c = first; c <= last; ++c)
    {
        m_CursorPositions[c].x += dx;
        m_CursorPositions[c].y += dy;
    }
}

Rectf TextMeshGenerator::GetTextExtents() const
{
    // The final line break also added the gap that separates lines, so one gap is taken off: two
    // lines of 20 with a gap of 10 leave the pen at 60 and the height is 50.
    const float height = m_PenY - Snap(m_ExtraLineGap);
    const float width = Snap(m_MaxLineWidth);
    switch (m_Settings.alignment)
    {
    case 0:
        return Rectf(0.0f, 0.0f, width, height);
    case 1:
        return Rectf(-Snap(m_MaxLineWidth * 0.5f), 0.0f, width, height);
    case 2:
        return Rectf(-width, 0.0f, std::fabs(width), height);
    default:
        return Rectf(0.0f, 0.0f, 0.0f, height);
    }
}
} // namespace TextRenderingPrivate
