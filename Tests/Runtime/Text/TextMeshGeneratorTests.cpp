/*
 * Lays out short texts with a font of fixed metrics and checks the vertices, lines, cursors and
 * indices against hand-computed numbers. An ordinary character here advances the pen by 10, a line
 * is 10 high and its baseline lies 8 below the top, with y growing downwards. Layout converts the
 * text, sizes the vertex output, then runs Prepare and Generate in that order, leaving their
 * results in the fixture for the tests to read. Each text unit owns a slot of four vertices, and
 * one more slot marks the end of the text.
 */
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Text/FixedMetricFont.h"
#include "Runtime/Text/FontTestSupport.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Support/LogCapture.h"

using TextRenderingPrivate::Font;
using TextRenderingPrivate::TextMeshGenerator;
using TextRenderingPrivate::TextMeshGeneratorSettings;

namespace
{
// The tests compare floats exactly, so they start from settings with pixel snapping on.
TextMeshGeneratorSettings SnappedSettings()
{
    TextMeshGeneratorSettings settings;
    settings.pixelSnapping = true;
    return settings;
}

// Widens each char to one unit without decoding, so test texts have to be plain ASCII.
std::vector<uint16_t> Units(const std::string& text)
{
    return std::vector<uint16_t>(text.begin(), text.end());
}
} // namespace

class TextMeshGeneratorTests : public FontFixture
{
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        font = &MakeFont();
        MakeFixedMetricFont(*font);
    }

    // Lays the text out over an output of `slots` slots (default: one per
    // character plus the end slot); Generate's result in `generated`.
    TextMeshGenerator& Layout(const std::string& text, const TextMeshGeneratorSettings& settings = SnappedSettings(),
                              int slots = -1)
    {
        // The generator receives a pointer to these units, so they live in the fixture and not in
        // a local.
        units = Units(text);
        if (slots < 0)
            slots = int(units.size()) + 1;
        // Four vertices per slot: "abc" gets 4 slots, hence 16 vertices. Passing a smaller slot
        // count forces the text to be cut.
        output.resize_initialized(size_t(slots) * 4, UIVertex{});
        // Replaces the previous generator, so a reference returned by an earlier Layout call must
        // not be used after this.
        generator = std::make_unique<TextMeshGenerator>(units.data(), int(units.size()), *font, output, settings);
        prepared = generator->Prepare();
        generated = generator->Generate();
        return *generator;
    }

    // Vertex 0 is the upper left corner of a glyph's quad, 1 the upper right and 2 the lower
    // right. Corner(2, 0) reads output[8].
    Vector3f Corner(const int character, const int vertex) const
    {
        return output[size_t(character) * 4 + vertex].position;
    }

    Font* font = nullptr;
    std::vector<uint16_t> units;
    dynamic_array<UIVertex> output;
    std::unique_ptr<TextMeshGenerator> generator;
    bool prepared = false;
    bool generated = false;
};

TEST_F(TextMeshGeneratorTests, EmptyTextIsOneLineWithTheEndSlotOnTheBaseline)
{
    const TextMeshGenerator& layout = Layout("");
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(generated);
    ASSERT_EQ(layout.GetLines().size(), 1u);
    EXPECT_EQ(layout.GetLines()[0].startCharIdx, 0);
    EXPECT_EQ(layout.GetLines()[0].height, 10);
    EXPECT_EQ(layout.GetLines()[0].topY, 0.0f);
    ASSERT_EQ(layout.GetCursorPositions().size(), 1u);
    EXPECT_EQ(layout.GetCursorPositions()[0].x, 0.0f);
    // Only the end slot was written. Its four vertices coincide, so it covers no area.
    EXPECT_EQ(layout.GetVertexWritePosition(), 1);
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_EQ(Corner(0, v).x, 0.0f);
        EXPECT_EQ(Corner(0, v).y, 8.0f) << "d = R(H0 / line spacing x ascent)";
    }
    const Rectf extents = layout.GetTextExtents();
    EXPECT_EQ(extents.height, 10.0f);
    EXPECT_EQ(extents.width, 0.0f);
}

TEST_F(TextMeshGeneratorTests, LineFeedTakesASlotAtThePenAndStartsALine)
{
    const TextMeshGenerator& layout = Layout("a\nb");
    EXPECT_TRUE(generated);
    ASSERT_EQ(layout.GetLines().size(), 2u);
    EXPECT_EQ(layout.GetLines()[1].startCharIdx, 2);
    EXPECT_EQ(layout.GetLines()[1].topY, 10.0f);
    for (int v = 0; v < 4; ++v)
    {
        // The pen stands at 10 after "a", and the line feed's four vertices collapse onto that
        // point.
        EXPECT_EQ(Corner(1, v).x, 10.0f);
        EXPECT_EQ(Corner(1, v).y, 8.0f);
    }
    EXPECT_EQ(layout.GetCharacterWidths()[1], 0.0f);
    // The glyph quads hang from the line top after the baseline shift.
    EXPECT_EQ(Corner(0, 0).y, 0.0f);
    EXPECT_EQ(Corner(0, 2).y, 10.0f);
    EXPECT_EQ(Corner(2, 0).x, 0.0f);
    EXPECT_EQ(Corner(2, 0).y, 10.0f);
    EXPECT_EQ(layout.GetCursorPositions()[2].y, 10.0f);
    // Slots for "a", the line feed, "b" and the end.
    EXPECT_EQ(layout.GetVertexWritePosition(), 4);
    EXPECT_EQ(layout.GetTextExtents().height, 20.0f);
}

TEST_F(TextMeshGeneratorTests, TabsMoveToTheNextStop)
{
    const TextMeshGenerator& layout = Layout("\t\t");
    EXPECT_EQ(layout.GetCursorPositions()[1].x, 40.0f);
    EXPECT_EQ(layout.GetCursorPositions()[2].x, 80.0f);
    EXPECT_EQ(layout.GetCharacterWidths()[0], 40.0f);
    EXPECT_EQ(layout.GetCharacterWidths()[1], 40.0f);

    // A tab width below one unit is raised to one.
    TextMeshGeneratorSettings noTabs = SnappedSettings();
    // With a tab size of 0 the stops would coincide and the pen could not advance.
    noTabs.tabSize = 0;
    const TextMeshGenerator& narrow = Layout("\t\t", noTabs);
    EXPECT_EQ(narrow.GetCursorPositions()[1].x, 1.0f);
    EXPECT_EQ(narrow.GetCursorPositions()[2].x, 2.0f);
}

TEST_F(TextMeshGeneratorTests, LongWordBreaksInsideAndDoesNotFit)
{
    TextMeshGeneratorSettings settings = SnappedSettings();
    settings.wrapWidth = 35.0f;
    const TextMeshGenerator& layout = Layout("abcdef", settings);
    EXPECT_FALSE(generated) << "a word broken inside never fits";
    ASSERT_EQ(layout.GetLines().size(), 2u);
    // Three characters reach 30 and a fourth would reach 40, past the width of 35, so the second
    // line starts at character 3.
    EXPECT_EQ(layout.GetLines()[1].startCharIdx, 3);
    EXPECT_EQ(layout.GetCursorPositions()[3].x, 0.0f);
    EXPECT_EQ(layout.GetCursorPositions()[3].y, 10.0f);
    // The right edge of "f", the third character of the second line.
    EXPECT_EQ(Corner(5, 1).x, 30.0f);
    EXPECT_EQ(layout.GetVertexWritePosition(), 7) << "every character laid out";
    EXPECT_EQ(layout.GetTextExtents().width, 30.0f);
}

TEST_F(TextMeshGeneratorTests, TrailingSpacesCountBeforeALineFeedButNotOnAWrap)
{
    TextMeshGeneratorSettings right = SnappedSettings();
    right.alignment = 2;
    // Right alignment shifts a line left by its width: "ab" and two spaces count as 4 x 10 = 40.
    EXPECT_EQ(Layout("ab  \ncd", right).GetCursorPositions()[0].x, -40.0f);

    right.wrapWidth = 45.0f;
    const TextMeshGenerator& wrapped = Layout("ab  cd", right);
    EXPECT_TRUE(generated);
    // The wrap drops the two spaces from the width, leaving 20 for "ab". The break falls between
    // words, so the text still counts as fitting.
    EXPECT_EQ(wrapped.GetCursorPositions()[0].x, -20.0f);
    EXPECT_EQ(wrapped.GetLines().size(), 2u);
}

TEST_F(TextMeshGeneratorTests, KerningAppliesAcrossASpace)
{
    struct Case
    {
        const char* text;
        int character;
        float left;
    };
    // The pair A, V pulls the second glyph 2 units left: 10 - 2 = 8, and with a space between them
    // 20 - 2 = 18. The reverse order V, A has no kerning and stays at 10.
    const Case cases[] = {{"AV", 1, 8.0f}, {"A V", 2, 18.0f}, {"VA", 1, 10.0f}};
    for (const Case& c : cases)
    {
        Layout(c.text);
        EXPECT_EQ(Corner(c.character, 0).x, c.left) << c.text;
    }
}

TEST_F(TextMeshGeneratorTests, HeightLimitCutsTheResults)
{
    TextMeshGeneratorSettings settings = SnappedSettings();
    settings.heightLimit = 25.0f;
    const TextMeshGenerator& lines = Layout("a\nb\nc\nd", settings);
    EXPECT_FALSE(generated);
    // Lines end at 10, 20 and 30, so the third exceeds 25. Four slots belong to the two kept lines
    // and the fifth to "c".
    EXPECT_EQ(lines.GetVertexWritePosition(), 5) << "the output ends with the dropped line's first slot";
    EXPECT_EQ(lines.GetCursorPositions().size(), 4u);
    EXPECT_EQ(lines.GetCharacterWidths().size(), 4u);

    // The end of the text failing leaves the flag as it was.
    Layout("a\nb\nc", settings);
    EXPECT_TRUE(generated);

    settings.heightLimit = 15.0f;
    settings.wrapWidth = 25.0f;
    const TextMeshGenerator& wrapped = Layout("ab cd", settings);
    EXPECT_FALSE(generated);
    // The second line would end at 20, over the limit of 15. The slots of "ab " are kept, plus the
    // one for "c", which stays at pen position 30.
    EXPECT_EQ(wrapped.GetVertexWritePosition(), 4);
    EXPECT_EQ(wrapped.GetCursorPositions().size(), 3u);
    EXPECT_EQ(Corner(3, 0).x, 30.0f) << "the first dropped character stays on the previous line";

    settings.generateOutOfBounds = true;
    const TextMeshGenerator& all = Layout("ab cd", settings);
    EXPECT_FALSE(generated);
    // All five characters and the end slot are written, while the result still reports that the
    // text doesn't fit.
    EXPECT_EQ(all.GetVertexWritePosition(), 6);

    settings.heightLimit = 5.0f;
    Layout("a", settings);
    EXPECT_FALSE(prepared) << "one base line is taller than the limit";
}

TEST_F(TextMeshGeneratorTests, TooLongTextIsCutAt16382Characters)
{
    LogCapture log;
    const TextMeshGenerator& layout = Layout(std::string(16383, 'a'));
    EXPECT_NE(log.Text().find("String too long for TextMeshGenerator. Cutting off characters."), std::string::npos);
    // With the end slot this makes 16383 slots or 65532 vertices, so the highest index is 65531
    // and still fits in 16 bits.
    EXPECT_EQ(layout.GetCharacterCount(), 16382);
    EXPECT_EQ(layout.GetVertexWritePosition(), 16383);

    log.Clear();
    // One slot is always set aside for the end, so 0 slots leave a count of -1 and nothing is
    // written.
    EXPECT_EQ(Layout("abc", SnappedSettings(), 0).GetCharacterCount(), -1) << "no end slot";
    EXPECT_EQ(generator->GetVertexWritePosition(), 0);
    EXPECT_TRUE(log.Text().empty());
}

TEST_F(TextMeshGeneratorTests, MaterialsFromMarkup)
{
    TextMeshGeneratorSettings rich = SnappedSettings();
    rich.richText = true;
    {
        LogCapture log;
        // A material number out of range falls back to material 0, which receives the six indices
        // of the "x" quad.
        EXPECT_EQ(Layout("<material=9>x</material>", rich).GetMaterialCount(), 1);
        EXPECT_NE(log.Text().find("Only 8 materials are allowed per TextMesh."), std::string::npos);
        EXPECT_EQ(generator->GetIndices(0).size(), 6u);
    }
    const TextMeshGenerator& layout = Layout("<material=2>x</material>", rich);
    // The count is the highest material used plus one, so the unused materials 0 and 1 are
    // included.
    EXPECT_EQ(layout.GetMaterialCount(), 3);
    // The opening tag takes slots 0 to 11, so "x" is slot 12 and its vertices are 48 to 51.
    const std::vector<uint16_t> expected = {49, 50, 48, 50, 51, 48};
    EXPECT_EQ(std::vector<uint16_t>(layout.GetIndices(2).begin(), layout.GetIndices(2).end()), expected);
    EXPECT_TRUE(layout.GetIndices(0).empty()) << "tag characters draw nothing";
    EXPECT_EQ(layout.GetCursorPositions()[13].x, 10.0f) << "tag characters take no width";
}

TEST_F(TextMeshGeneratorTests, QuadTakesItsSlotWithItsRectangle)
{
    TextMeshGeneratorSettings rich = SnappedSettings();
    rich.richText = true;
    const TextMeshGenerator& layout = Layout("<quad size=20 x=0.5 width=0.5>a", rich);
    const int a = int(units.size()) - 1;
    EXPECT_EQ(Corner(0, 0).x, 0.0f);
    // In numbers: 0 + (10 - 8) - 20 = -18, and the shift of 16, the ascent at size 20, gives -2.
    // The lower edge is 20 further down, at 18.
    EXPECT_EQ(Corner(0, 0).y, -2.0f) << "pen y + (size - ascent) - 20, then the 16 baseline shift";
    EXPECT_EQ(Corner(0, 2).x, 10.0f) << "20 x the rectangle's aspect";
    EXPECT_EQ(Corner(0, 2).y, 18.0f);
    EXPECT_EQ(output[0].uv0.x, 0.5f);
    EXPECT_EQ(output[0].uv0.y, 1.0f);
    EXPECT_EQ(output[2].uv0.x, 1.0f);
    EXPECT_EQ(layout.GetCharacterWidths()[0], 10.0f);
    EXPECT_EQ(layout.GetLines()[0].height, 20);
    EXPECT_EQ(layout.GetCursorPositions()[size_t(a)].x, 10.0f);
    // Six indices for the quad and six for "a"; the other units of the tag add none.
    EXPECT_EQ(layout.GetIndices(0).size(), 12u);
}

TEST_F(TextMeshGeneratorTests, TagCrossingTheCutWritesNothingPastIt)
{
    TextMeshGeneratorSettings rich = SnappedSettings();
    rich.richText = true;
    const struct
    {
        const char* text;
        int slots;
    } cases[] = {{"ab<b>cd</b>", 4}, {"ab<quad size=20>", 3}, {"a<b>b</b>", 3}};
    for (const auto& c : cases)
    {
        const TextMeshGenerator& layout = Layout(c.text, rich, c.slots);
        // One slot goes to the end, so the cuts leave "ab<", "ab" and "a<": two fall inside a tag
        // and one right before it.
        const int n = c.slots - 1;
        EXPECT_EQ(layout.GetCharacterCount(), n) << c.text;
        EXPECT_EQ(layout.GetVertexWritePosition(), n + 1) << c.text;
        EXPECT_EQ(layout.GetCursorPositions().size(), size_t(n + 1)) << c.text;
        EXPECT_EQ(layout.GetLines().size(), 1u) << c.text;
    }
}

TEST_F(TextMeshGeneratorTests, AlignmentPlacesLinesAroundTheOrigin)
{
    // The widest line, "abc", is 30 wide, so centring starts it at -15 and right alignment at -30.
    // Alignment 3 places lines as 0 does. The extents start at the same x as that line.
    const struct
    {
        int alignment;
        float firstX;
        float extentsX;
    } cases[] = {{0, 0.0f, 0.0f}, {1, -15.0f, -15.0f}, {2, -30.0f, -30.0f}, {3, 0.0f, 0.0f}};
    for (const auto& c : cases)
    {
        TextMeshGeneratorSettings settings = SnappedSettings();
        settings.alignment = c.alignment;
        const TextMeshGenerator& layout = Layout("abc\nd", settings);
        EXPECT_EQ(Corner(0, 0).x, c.firstX) << c.alignment;
        EXPECT_EQ(layout.GetTextExtents().x, c.extentsX) << c.alignment;
    }
}
