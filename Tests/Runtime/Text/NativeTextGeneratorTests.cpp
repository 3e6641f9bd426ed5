#include <vector>

#include "Runtime/Text/FixedMetricFont.h"
#include "Runtime/Text/FontTestSupport.h"
#include "Runtime/Text/NativeTextGenerator.h"

using TextRenderingPrivate::Font;
using TextRenderingPrivate::GlyphImage;

namespace
{
std::vector<int> gSpaceSizes;

// Records the size of every space rendered, which is the base size of each
// layout probe.
bool RenderProbeGlyph(Font&, const uint32_t code, const int size, float, uint32_t, GlyphImage& image)
{
    if (code == ' ')
        gSpaceSizes.push_back(size);
    return RenderSixByEightGlyph(code, image);
}

NativeTextGenerationSettings BoxSettings(const float width, const float height)
{
    NativeTextGenerationSettings settings;
    settings.fontSize = 10;
    settings.extents = Vector2f(width, height);
    return settings;
}
} // namespace

class NativeTextGeneratorTests : public FontFixture
{
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        font = &MakeFont();
        MakeFixedMetricFont(*font);
        gSpaceSizes.clear();
    }

    // A dynamic font whose line height equals the size asked for.
    Font& MakeProbeFont()
    {
        Font& dynamic = MakeDynamicFont(16);
        dynamic.m_LineSpacing = 16.0f;
        dynamic.m_Ascent = 12.0f;
        TextRenderingPrivate::SetGlyphRenderer(&RenderProbeGlyph);
        EXPECT_TRUE(dynamic.ResetDynamicTexture());
        return dynamic;
    }

    Font* font = nullptr;
};

TEST_F(NativeTextGeneratorTests, BestFitSearchesSizesByHalving)
{
    Font& probeFont = MakeProbeFont();
    NativeTextGenerator generator;
    NativeTextGenerationSettings settings = BoxSettings(200.0f, 27.0f);
    settings.fontSize = 14;
    settings.bestFit = true;
    settings.minSize = 10;
    settings.maxSize = 40;
    ASSERT_TRUE(generator.Populate("a", &probeFont, settings));
    const std::vector<int> probes = {14, 27, 34, 30, 28};
    EXPECT_EQ(gSpaceSizes, probes);
    EXPECT_EQ(generator.fontSizeUsedForBestFit, 27) << "the largest size that fits";
    EXPECT_EQ(generator.lines[0].height, 27);

    // With both overflows best fit is ignored.
    gSpaceSizes.clear();
    settings.verticalOverflow = 1;
    settings.horizontalOverflow = 1;
    settings.fontSize = 15;
    ASSERT_TRUE(generator.Populate("a", &probeFont, settings));
    EXPECT_EQ(gSpaceSizes, std::vector<int>{15});
    EXPECT_EQ(generator.fontSizeUsedForBestFit, 15);

    settings.fontSize = 600;
    ASSERT_TRUE(generator.Populate("a", &probeFont, settings));
    EXPECT_EQ(generator.fontSizeUsedForBestFit, 500);
}

TEST_F(NativeTextGeneratorTests, AnchorsPlaceTheTextInItsBox)
{
    const auto firstCursor = [this](const int anchor, const float height)
    {
        NativeTextGenerator generator;
        NativeTextGenerationSettings settings = BoxSettings(100.0f, height);
        settings.anchor = anchor;
        EXPECT_TRUE(generator.Populate("ab", font, settings));
        return generator.characters[0].cursorPos;
    };

    // Pivot at the centre: an upper-left text starts at (-w/2, +h/2).
    // (The box is 0.0001 larger than asked.)
    EXPECT_NEAR(firstCursor(0, 40.0f).x, -50.0f, 1e-3f);
    EXPECT_NEAR(firstCursor(0, 40.0f).y, 20.0f, 1e-3f);
    EXPECT_NEAR(firstCursor(4, 40.0f).x, -10.0f, 1e-3f) << "a centred line is centred on the box";
    EXPECT_NEAR(firstCursor(8, 40.0f).x, 30.0f, 1e-3f);
    EXPECT_NEAR(firstCursor(8, 40.0f).y, -10.0f, 1e-3f) << "the 30 free units above the lower line";

    // A box lower than one line shows a lower-right text from its top.
    EXPECT_EQ(firstCursor(8, 5.0f).y, firstCursor(2, 5.0f).y);
    EXPECT_EQ(firstCursor(5, 5.0f).y, firstCursor(2, 5.0f).y);
    // Anchor 9 is upper left for the offset and left for alignment.
    EXPECT_EQ(firstCursor(9, 40.0f).x, firstCursor(0, 40.0f).x);
    EXPECT_EQ(firstCursor(9, 40.0f).y, firstCursor(0, 40.0f).y);
}

TEST_F(NativeTextGeneratorTests, ResultsAndExtents)
{
    NativeTextGenerator generator;
    EXPECT_EQ(generator.extentsWidth, 0.0f) << "before the first populate";
    EXPECT_EQ(generator.extentsHeight, 0.0f);

    ASSERT_TRUE(generator.Populate("", font, BoxSettings(100.0f, 40.0f)));
    EXPECT_EQ(generator.lines.size(), 1u);
    EXPECT_EQ(generator.characters.size(), 1u);
    EXPECT_EQ(generator.vertexCount, 4);
    EXPECT_EQ(generator.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(generator.extentsWidth, 100.0001f);

    NativeTextGenerationSettings overflow = BoxSettings(100.0f, 40.0f);
    overflow.horizontalOverflow = 1;
    overflow.updateBounds = true;
    ASSERT_TRUE(generator.Populate("abc", font, overflow));
    EXPECT_EQ(generator.extentsWidth, 30.0f) << "the text's own width";
    EXPECT_EQ(generator.vertexCount, 16);
    EXPECT_EQ(generator.characters.size(), 4u);
    // y points up: the glyph's top is above its bottom.
    EXPECT_GT(generator.vertices[0].position.y, generator.vertices[3].position.y);
    EXPECT_EQ(generator.vertices[0].normal.z, -1.0f) << "new slots start as the default vertex";

    // Without a font nothing changes but the flag.
    EXPECT_FALSE(generator.Populate("abcdef", nullptr, overflow));
    EXPECT_FALSE(generator.valid);
    EXPECT_EQ(generator.characters.size(), 4u);
}
