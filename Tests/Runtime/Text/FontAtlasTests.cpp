#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "Runtime/Text/FontTestSupport.h"
#include "Runtime/Text/RichTextMarkup.h"
#include "Support/LogCapture.h"

using TextRenderingPrivate::Font;
using TextRenderingPrivate::GlyphImage;

namespace
{
struct FakeGlyph
{
    int32_t width;
    int32_t height;
    float advance;
    // When not zero, every texel holds it.
    uint8_t fill = 0;
};

// Glyphs of fixed sizes by code (8 x 8, advance 9 for codes not listed); the
// texel at (row j, column i) holds j * 16 + i, or the glyph's fill.
std::map<uint32_t, FakeGlyph> gFakeGlyphs;
std::vector<std::array<int32_t, 2>> gRenderedRequests;
std::vector<uint8_t> gFakePixels;

bool RenderFakeGlyph(Font&, const uint32_t code, const int size, float, const uint32_t style, GlyphImage& image)
{
    gRenderedRequests.push_back({int32_t(code), size});
    const auto found = gFakeGlyphs.find(code);
    const FakeGlyph glyph = found != gFakeGlyphs.end() ? found->second : FakeGlyph{8, 8, 9.0f};
    (void)style;
    image = GlyphImage();
    image.width = glyph.width;
    image.height = glyph.height;
    image.pitch = glyph.width + 3;
    image.advance = glyph.advance;
    image.vert = Rectf(1.0f, float(glyph.height), float(glyph.width), -float(glyph.height));
    gFakePixels.assign(size_t(image.pitch) * size_t(glyph.height), 0);
    for (int32_t j = 0; j < glyph.height; ++j)
        for (int32_t i = 0; i < glyph.width; ++i)
            gFakePixels[size_t(j) * image.pitch + i] = glyph.fill != 0 ? glyph.fill : uint8_t(j * 16 + i);
    image.pixels = glyph.width * glyph.height != 0 ? gFakePixels.data() : nullptr;
    return true;
}

// x, y, width and height of a logged UploadTextureSubData2D call.
std::array<int, 4> SubDataRect(const std::string& call)
{
    std::vector<std::string> parts;
    std::stringstream stream(call.substr(call.find('(') + 1));
    std::string part;
    while (std::getline(stream, part, ','))
        parts.push_back(part);
    const size_t n = parts.size();
    return {std::stoi(parts[n - 6]), std::stoi(parts[n - 5]), std::stoi(parts[n - 4]), std::stoi(parts[n - 3])};
}

std::vector<uint16_t> Utf16(const char* text)
{
    std::vector<uint16_t> units;
    for (const char* c = text; *c != 0; ++c)
        units.push_back(uint8_t(*c));
    return units;
}

// Keeps the bytes of every sub-rectangle upload.
class CapturingDevice : public RecordingGfxDevice
{
public:
    void UploadTextureSubData2D(const TextureID texture, const uint8_t* data, const size_t dataSize, const int mipLevel,
                                const int x, const int y, const int width, const int height, const TextureFormat format,
                                const TextureColorSpace colorSpace) override
    {
        lastBytes.assign(data, data + dataSize);
        everyBytes.push_back(lastBytes);
        RecordingGfxDevice::UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format,
                                                   colorSpace);
    }
    std::vector<uint8_t> lastBytes;
    std::vector<std::vector<uint8_t>> everyBytes;
};
} // namespace

class FontAtlasTests : public FontFixture
{
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        gFakeGlyphs.clear();
        gRenderedRequests.clear();
        TextRenderingPrivate::SetGlyphRenderer(&RenderFakeGlyph);
    }

    bool Cache(Font& font, const char* text, const int size = 0, const int style = 0)
    {
        const std::vector<uint16_t> units = Utf16(text);
        return font.CacheFontForText(units.data(), int(units.size()), size, style, 1.0f);
    }

    std::vector<std::array<int, 4>> GlyphUploads() const
    {
        std::vector<std::array<int, 4>> rects;
        for (const std::string& call : device.CallsNamed("UploadTextureSubData2D"))
        {
            const std::array<int, 4> rect = SubDataRect(call);
            if (rect[0] != 0 || rect[1] != 0 || rect[2] < 256)
                rects.push_back(rect);
        }
        return rects;
    }
};

TEST_F(FontAtlasTests, FirstResetClearsTheTextureAndCutsPages)
{
    Font& font = MakeDynamicFont(16);
    ASSERT_TRUE(font.ResetDynamicTexture());
    EXPECT_EQ(font.m_PageSize, 128u);
    const std::vector<std::string> clears = device.CallsNamed("UploadTextureSubData2D");
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(SubDataRect(clears[0]), (std::array<int, 4>{0, 0, 256, 256}));
    EXPECT_EQ(font.GetDynamicTexture()->GetDataWidth(), 256);
    // No CPU image: the device storage is made without texels, and the clear
    // above is the only write.
    EXPECT_EQ(font.GetDynamicTexture()->GetTextureData(), nullptr);
    const std::vector<std::string> creations = device.CallsNamed("UploadTexture2D");
    ASSERT_EQ(creations.size(), 1u);
    EXPECT_NE(creations[0].find(", null, 0, 256, 256, "), std::string::npos) << creations[0];
    EXPECT_TRUE(font.GetDynamicTexture()->IsUploaded());

    // Without a texture the request fails quietly.
    Font& bare = MakeFont();
    bare.m_ConvertCase = Font::kDynamicConvertCase;
    EXPECT_FALSE(Cache(bare, "A"));
}

TEST_F(FontAtlasTests, SecondGlyphTakesTheNearestNewCorner)
{
    gFakeGlyphs['A'] = {12, 12, 13.0f};
    gFakeGlyphs['B'] = {5, 5, 6.0f};
    gFakeGlyphs['C'] = {14, 5, 15.0f};
    Font& font = MakeDynamicFont(16);
    ASSERT_TRUE(font.ResetDynamicTexture());
    ASSERT_TRUE(Cache(font, "ABC"));
    const std::vector<std::array<int, 4>> uploads = GlyphUploads();
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[0], (std::array<int, 4>{0, 0, 12, 12}));
    // Corners (13, 0) and (0, 13) tie on x + y: the one below the first cell wins.
    EXPECT_EQ(uploads[1], (std::array<int, 4>{0, 13, 5, 5}));
    // C (stored 5 x 14) goes on from the corner after B's: (13, 0).
    EXPECT_EQ(uploads[2], (std::array<int, 4>{13, 0, 5, 14}));
    EXPECT_EQ(font.GetCharacterAdvance('B', 0, 0), 6.0f);
}

// Packing glyphs of random sizes places each where a step-by-step packer
// puts it: corners ordered by x + y then x, searched from the cursor, each
// placed cell slid left and then up one texel at a time while it still fits.
// Small glyphs, and small ones mixed with large ones, which send the search
// back to the first corner again and again.
TEST_F(FontAtlasTests, PlacementsMatchAStepByStepPackerOnTheFirstPage)
{
    struct Sizes
    {
        unsigned seed;
        int widthRange;
        int heightExtra;
        int largeEvery;
        int minCompared;
    };
    for (const Sizes& sizes : {Sizes{7, 12, 6, 0, 40}, Sizes{11, 6, 3, 3, 80}, Sizes{3, 4, 3, 5, 150}})
    {
        SCOPED_TRACE(sizes.seed);
        struct Cell
        {
            int x, y, w, h;
        };
        const auto cornerLess = [](const std::array<int, 2>& a, const std::array<int, 2>& b)
        { return a[0] + a[1] != b[0] + b[1] ? a[0] + a[1] < b[0] + b[1] : a[0] < b[0]; };
        std::set<std::array<int, 2>, decltype(cornerLess)> corners(cornerLess);
        corners.insert({0, 0});
        auto cursor = corners.begin();
        std::vector<Cell> placed;
        int slides = 0;
        int wraps = 0;

        Font& font = MakeDynamicFont(16);
        ASSERT_TRUE(font.ResetDynamicTexture());
        const int page = int(font.m_PageSize);
        const auto fits = [&](const Cell& c)
        {
            if (c.x < 0 || c.y < 0 || c.x + c.w > page || c.y + c.h > page)
                return false;
            for (const Cell& p : placed)
                if (c.x < p.x + p.w && c.y < p.y + p.h && p.x < c.x + c.w && p.y < c.y + c.h)
                    return false;
            return true;
        };
        // The reference's placement of a cell, or false when the page is full.
        const auto place = [&](const int w, const int h, Cell& out)
        {
            for (;;)
            {
                const bool fromFirst = cursor == corners.begin();
                for (auto corner = cursor; corner != corners.end(); ++corner)
                {
                    Cell c{(*corner)[0], (*corner)[1], w, h};
                    if (!fits(c))
                        continue;
                    while (c.x - 1 >= 1 && fits(Cell{c.x - 1, c.y, w, h}))
                        --c.x;
                    while (c.y - 1 >= 1 && fits(Cell{c.x, c.y - 1, w, h}))
                        --c.y;
                    slides += c.x != (*corner)[0] || c.y != (*corner)[1] ? 1 : 0;
                    placed.push_back(c);
                    cursor = corners.erase(corner);
                    corners.insert({c.x + w, c.y});
                    corners.insert({c.x, c.y + h});
                    out = c;
                    return true;
                }
                if (fromFirst)
                    return false;
                cursor = corners.begin();
                ++wraps;
            }
        };

        std::mt19937 random(sizes.seed);
        int compared = 0;
        for (uint16_t code = 0x100; code < 0x400; ++code)
        {
            const bool large = sizes.largeEvery != 0 && code % sizes.largeEvery == 0;
            const int width = int(random() % unsigned(sizes.widthRange)) + 1 + (large ? 12 : 0);
            const int height = width + int(random() % unsigned(sizes.heightExtra));
            gFakeGlyphs[code] = {width, height, float(width + 1)};
            Cell expected{};
            if (!place(width + font.m_CharacterSpacing, height + font.m_CharacterSpacing, expected))
                break;
            device.ClearCalls();
            ASSERT_TRUE(font.CacheFontForText(&code, 1, 0, 0, 1.0f));
            const std::vector<std::array<int, 4>> uploads = GlyphUploads();
            ASSERT_EQ(uploads.size(), 1u) << code;
            ASSERT_EQ(uploads[0], (std::array<int, 4>{expected.x, expected.y, width, height})) << code;
            ++compared;
        }
        // Enough glyphs to fill the page, with slides on the way; the mixed
        // sizes send the search back to the first corner.
        EXPECT_GT(compared, sizes.minCompared);
        EXPECT_GT(slides, 0);
        if (sizes.largeEvery != 0)
            EXPECT_GT(wraps, 2);
    }
}

TEST_F(FontAtlasTests, WideGlyphsAreStoredTransposed)
{
    CapturingDevice capture;
    SetGfxDevice(&capture);
    gFakeGlyphs['W'] = {20, 10, 21.0f};
    Font& font = MakeDynamicFont(16);
    ASSERT_TRUE(font.ResetDynamicTexture());
    ASSERT_TRUE(Cache(font, "W"));
    const std::vector<std::string> uploads = capture.CallsNamed("UploadTextureSubData2D");
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(SubDataRect(uploads[1]), (std::array<int, 4>{0, 0, 10, 20}));
    // Source (row j, column i) is stored at row 19 - i, column 9 - j.
    ASSERT_EQ(capture.lastBytes.size(), 200u);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(capture.lastBytes[size_t(19 - i) * 10 + size_t(9 - j)], uint8_t(j * 16 + i)) << j << " " << i;
    const CharacterInfo& stored = font.m_CharacterRects[0];
    EXPECT_TRUE(stored.flipped);
    EXPECT_TRUE(stored.uv == Rectf(0.0f, 20.0f / 256, 10.0f / 256, -20.0f / 256));
    SetGfxDevice(&device);
}

TEST_F(FontAtlasTests, AGlyphAfterAWideOneIsUploadedWithItsOwnRows)
{
    // Both go through one copy buffer: the transposed 20 x 10 image, then
    // the 8 x 8 one compacted from its padded rows.
    CapturingDevice capture;
    SetGfxDevice(&capture);
    gFakeGlyphs['W'] = {20, 10, 21.0f};
    Font& font = MakeDynamicFont(16);
    ASSERT_TRUE(font.ResetDynamicTexture());
    ASSERT_TRUE(Cache(font, "WA"));
    ASSERT_EQ(capture.CallsNamed("UploadTextureSubData2D").size(), 3u);
    ASSERT_EQ(capture.lastBytes.size(), 64u);
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
            ASSERT_EQ(capture.lastBytes[size_t(j) * 8 + size_t(i)], uint8_t(j * 16 + i)) << j << " " << i;
    SetGfxDevice(&device);
}

TEST_F(FontAtlasTests, PaddingSurroundsTheImage)
{
    gFakeGlyphs['P'] = {10, 12, 11.0f};
    gFakeGlyphs['Q'] = {10, 12, 11.0f};
    Font& font = MakeDynamicFont(16);
    font.m_CharacterPadding = 2;
    ASSERT_TRUE(font.ResetDynamicTexture());
    ASSERT_TRUE(Cache(font, "PQ"));
    const std::vector<std::array<int, 4>> uploads = GlyphUploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0], (std::array<int, 4>{2, 2, 10, 12}));
    // Cells are 14 + 1 wide and 16 + 1 high: Q takes the corner (15, 0).
    EXPECT_EQ(uploads[1], (std::array<int, 4>{17, 2, 10, 12}));
    const CharacterInfo& p = font.m_CharacterRects[0];
    EXPECT_TRUE(p.uv == Rectf(0.0f, 16.0f / 256, 14.0f / 256, -16.0f / 256));
    EXPECT_TRUE(p.vert == Rectf(-1.0f, 14.0f, 14.0f, -16.0f));
}

TEST_F(FontAtlasTests, GrowthDoublesOneSideAtATime)
{
    Font& font = MakeDynamicFont(16);
    const std::array<uint32_t, 2> expected[] = {{256, 512}, {512, 512}, {512, 1024}, {1024, 1024}};
    for (const std::array<uint32_t, 2>& size : expected)
    {
        font.GrowTexture(40);
        EXPECT_EQ(font.m_TextureWidth, size[0]);
        EXPECT_EQ(font.m_TextureHeight, size[1]);
    }
    EXPECT_EQ(font.m_PageSize, 256u);
}

TEST_F(FontAtlasTests, AtlasThatCannotHoldTheTextFailsAtTheLimit)
{
    // Glyphs larger than the 128-texel pages fit nowhere: the atlas grows to the limit.
    gFakeGlyphs['M'] = {200, 200, 201.0f};
    Font& font = MakeDynamicFont(16);
    ASSERT_TRUE(font.ResetDynamicTexture());
    LogCapture log;
    EXPECT_FALSE(Cache(font, "M"));
    EXPECT_NE(log.Text().find("Failed to update dynamic font (dynamic) texture; all the needed characters do not fit "
                              "onto a single texture (max size 4096). Try using less text or a smaller font size."),
              std::string::npos);
    EXPECT_EQ(font.m_TextureWidth, 4096u);
    EXPECT_EQ(font.m_TextureHeight, 4096u);
    std::vector<std::string> sizes;
    for (const std::string& call : device.CallsNamed("UploadTexture2D"))
        sizes.push_back(call);
    // 256 x 256 up to 4096 x 4096: nine sizes, each created on the device.
    EXPECT_EQ(sizes.size(), 9u);
}

TEST_F(FontAtlasTests, ControlCodesAreNeverRequestedAndSizesAreCapped)
{
    Font& font = MakeDynamicFont(16);
    ASSERT_TRUE(font.ResetDynamicTexture());
    ASSERT_TRUE(Cache(font, "\t\nA\x1f"));
    ASSERT_TRUE(Cache(font, "A", 16));
    ASSERT_TRUE(Cache(font, "A", 700));
    ASSERT_TRUE(Cache(font, "A", 800));
    ASSERT_EQ(gRenderedRequests.size(), 2u);
    EXPECT_EQ(gRenderedRequests[0], (std::array<int32_t, 2>{'A', 0}));
    EXPECT_EQ(gRenderedRequests[1], (std::array<int32_t, 2>{'A', 500}));
    EXPECT_EQ(font.m_CharacterRects.size(), 2u);
}

TEST_F(FontAtlasTests, FormatChangesSetSizeAndStyleAndSkipTagCharacters)
{
    Font& font = MakeDynamicFont(16);
    ASSERT_TRUE(font.ResetDynamicTexture());
    const std::vector<uint16_t> units = Utf16("a<size=20>b</size><b>c</b>");
    TextRenderingPrivate::TextFormatChanges changes(MemoryLabel::Font);
    TextRenderingPrivate::ParseRichTextFormatChanges(units.data(), int(units.size()), changes);
    ASSERT_EQ(changes.size(), 4u);
    ASSERT_TRUE(font.CacheFontForText(units.data(), int(units.size()), 16, 0, &changes, 1.0f));
    const std::vector<std::array<int32_t, 2>> expected = {{'a', 0}, {'b', 20}, {'c', 0}};
    EXPECT_EQ(gRenderedRequests, expected);
    EXPECT_TRUE(font.TouchCharacter('c', 16, 1)) << "bold";
    EXPECT_FALSE(font.TouchCharacter('c', 16, 0));
}

TEST_F(FontAtlasTests, FullAtlasRebuildsWithThisFramesCharacters)
{
    // 100 x 100 glyphs: one per 128-texel page, four pages in 256 x 256.
    for (const char code : std::string("ABCDEFGH"))
        gFakeGlyphs[uint32_t(code)] = {100, 100, 101.0f};
    Font& font = MakeDynamicFont(16);
    ASSERT_TRUE(font.ResetDynamicTexture());
    ASSERT_TRUE(Cache(font, "ABCD"));
    EXPECT_EQ(font.m_TextureHeight, 256u);
    ASSERT_TRUE(Cache(font, "E"));
    // A to E are all this frame's: more than 80 % of the four held, so it grew.
    EXPECT_EQ(font.m_TextureHeight, 512u);
    EXPECT_EQ(font.m_CharacterRects.size(), 5u);
    for (const char code : std::string("ABCDE"))
        EXPECT_EQ(font.GetCharacterAdvance(uint32_t(code), 0, 0), 101.0f) << code;
}

TEST_F(FontAtlasTests, RendersEachMissingCharacterOnceInTextOrder)
{
    // x renders with no advance: its slot never answers, so each x renders again.
    struct Case
    {
        const char* cached;
        const char* text;
        const char* rendered;
        size_t characters;
    };
    const Case cases[] = {
        {"", "ABAB", "AB", 2},
        {"", "xAxx", "xAxx", 4},
        {"BD", "ABCDA", "AC", 4},
        {"", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz", 26},
    };
    for (const Case& test : cases)
    {
        gFakeGlyphs.clear();
        gFakeGlyphs['x'] = {6, 6, 0.0f};
        Font& font = MakeDynamicFont(16);
        ASSERT_TRUE(font.ResetDynamicTexture());
        ASSERT_TRUE(Cache(font, test.cached));
        gRenderedRequests.clear();
        ASSERT_TRUE(Cache(font, test.text)) << test.text;
        std::string rendered;
        for (const std::array<int32_t, 2>& request : gRenderedRequests)
            rendered += char(request[0]);
        EXPECT_EQ(rendered, test.rendered) << test.text;
        EXPECT_EQ(font.m_CharacterRects.size(), test.characters) << test.text;
        std::set<std::array<float, 2>> cells;
        for (const CharacterInfo& character : font.m_CharacterRects)
            cells.insert({character.uv.x, character.uv.y});
        EXPECT_EQ(cells.size(), test.characters) << test.text << ": a cell placed twice";
    }
}

TEST_F(FontAtlasTests, RebuildRendersNoCharacterMoreOftenThanOneAtATime)
{
    // Four 100 x 100 glyphs fit: E does not, F and G come after it. One at a
    // time renders A to E, then all seven again in the grown atlas.
    for (const char code : std::string("ABCDEFG"))
        gFakeGlyphs[uint32_t(code)] = {100, 100, 101.0f};
    Font& font = MakeDynamicFont(16);
    ASSERT_TRUE(font.ResetDynamicTexture());
    ASSERT_TRUE(Cache(font, "ABCDEFG"));
    std::map<int32_t, int> renders;
    for (const std::array<int32_t, 2>& request : gRenderedRequests)
        ++renders[request[0]];
    const std::map<int32_t, int> expected = {{'A', 2}, {'B', 2}, {'C', 2}, {'D', 2}, {'E', 2}, {'F', 1}, {'G', 1}};
    EXPECT_EQ(renders, expected);
    EXPECT_EQ(font.m_TextureHeight, 512u);
    ASSERT_EQ(font.m_CharacterRects.size(), 7u);
    const std::vector<std::array<int, 4>> uploads = GlyphUploads();
    ASSERT_GE(uploads.size(), 7u);
    // The grown atlas's seven uploads, one to a 128-texel page in order.
    for (size_t i = 0; i < 7; ++i)
    {
        const std::array<int, 4> rect = uploads[uploads.size() - 7 + i];
        EXPECT_EQ(rect, (std::array<int, 4>{int(i % 2) * 128, int(i / 2) * 128, 100, 100})) << i;
        EXPECT_EQ(font.m_CharacterRects[i].index, uint32_t("ABCDEFG"[i])) << i;
    }
}

TEST_F(FontAtlasTests, GlyphsPastARunsFirstImagesAreRenderedOnceWithTheirOwnTexels)
{
    // Eight 100 x 100 glyphs: a run renders seven images' bytes at once, then
    // H. Four fit the first atlas: E does not, and F and G, rendered after it,
    // are taken again in the grown atlas, where H is rendered for the first time.
    CapturingDevice capture;
    SetGfxDevice(&capture);
    const std::string text = "ABCDEFGH";
    for (const char code : text)
        gFakeGlyphs[uint32_t(code)] = {100, 100, 101.0f, uint8_t(code)};
    Font& font = MakeDynamicFont(16);
    ASSERT_TRUE(font.ResetDynamicTexture());
    ASSERT_TRUE(Cache(font, text.c_str()));
    std::map<int32_t, int> renders;
    for (const std::array<int32_t, 2>& request : gRenderedRequests)
        ++renders[request[0]];
    const std::map<int32_t, int> expected = {{'A', 2}, {'B', 2}, {'C', 2}, {'D', 2},
                                             {'E', 2}, {'F', 1}, {'G', 1}, {'H', 1}};
    EXPECT_EQ(renders, expected);
    ASSERT_EQ(font.m_CharacterRects.size(), text.size());
    std::vector<const std::vector<uint8_t>*> glyphUploads;
    for (const std::vector<uint8_t>& bytes : capture.everyBytes)
        if (bytes.size() == 100u * 100u)
            glyphUploads.push_back(&bytes);
    ASSERT_GE(glyphUploads.size(), text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const std::vector<uint8_t>& bytes = *glyphUploads[glyphUploads.size() - text.size() + i];
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), uint8_t(text[i])), 100 * 100) << text[i];
    }
    SetGfxDevice(&device);
}

TEST_F(FontAtlasTests, RebuildGrowsPagesByTheSizesUpToTheCharacterThatDidNotFit)
{
    // E does not fit the four 128-texel pages; F, rendered ahead at size 100,
    // comes after it and must not widen the grown atlas's pages.
    for (const char code : std::string("ABCDE"))
        gFakeGlyphs[uint32_t(code)] = {100, 100, 101.0f};
    Font& font = MakeDynamicFont(16);
    ASSERT_TRUE(font.ResetDynamicTexture());
    const std::vector<uint16_t> units = Utf16("ABCDE<size=100>F</size>");
    TextRenderingPrivate::TextFormatChanges changes(MemoryLabel::Font);
    TextRenderingPrivate::ParseRichTextFormatChanges(units.data(), int(units.size()), changes);
    ASSERT_TRUE(font.CacheFontForText(units.data(), int(units.size()), 16, 0, &changes, 1.0f));
    EXPECT_EQ(font.m_TextureHeight, 512u);
    EXPECT_EQ(font.m_PageSize, 128u);
    EXPECT_EQ(font.m_CharacterRects.size(), 6u);
}

TEST_F(FontAtlasTests, RebuildTakesSizedAndStyledCharactersInKeyOrder)
{
    // Four 100 x 100 glyphs fit; the fifth rebuilds with the text first, then
    // the sized and styled ones by (index, size, style), not as cached.
    for (const char code : std::string("ABC"))
        gFakeGlyphs[uint32_t(code)] = {100, 100, 101.0f};
    Font& font = MakeDynamicFont(16);
    ASSERT_TRUE(font.ResetDynamicTexture());
    ASSERT_TRUE(Cache(font, "B", 20));
    ASSERT_TRUE(Cache(font, "A", 30));
    ASSERT_TRUE(Cache(font, "A", 20));
    ASSERT_TRUE(Cache(font, "A", 0, 1));
    ASSERT_TRUE(Cache(font, "C"));
    EXPECT_EQ(font.m_TextureHeight, 512u);
    const std::vector<std::array<int32_t, 3>> expected = {
        {'C', 0, 0}, {'A', 0, 1}, {'A', 20, 0}, {'A', 30, 0}, {'B', 20, 0}};
    std::vector<std::array<int32_t, 3>> order;
    for (const CharacterInfo& character : font.m_CharacterRects)
        order.push_back({int32_t(character.index), character.size, character.style});
    EXPECT_EQ(order, expected);
    for (const std::array<int32_t, 3>& key : expected)
        EXPECT_EQ(font.GetCharacterAdvance(uint32_t(key[0]), key[1], key[2]), 101.0f) << char(key[0]) << key[1];
    EXPECT_EQ(font.GetCharacterAdvance('B', 30, 0), 0.0f);
    EXPECT_EQ(font.GetCharacterAdvance('B', 20, 1), 0.0f);
}

TEST_F(FontAtlasTests, CharacterTableAnswersEveryKeyAndKeepsTheFirstOfAKey)
{
    // Enough keys to grow the table several times, differing in index, size
    // or style only; then a second character of a taken key.
    Font& font = MakeDynamicFont(16);
    std::vector<std::array<int32_t, 3>> keys;
    for (int32_t index = 250; index < 330; ++index)
        for (const std::array<int32_t, 2> sizeStyle : {std::array<int32_t, 2>{0, 0}, {0, 2}, {24, 0}, {24, 3}})
            if (index >= 256 || sizeStyle != std::array<int32_t, 2>{0, 0})
                keys.push_back({index, sizeStyle[0], sizeStyle[1]});
    for (size_t i = 0; i < keys.size(); ++i)
        font.AppendCharacter(Rectf(), Rectf(), uint32_t(keys[i][0]), false, keys[i][1], keys[i][2], float(i + 1));
    font.AppendCharacter(Rectf(), Rectf(), uint32_t(keys[7][0]), false, keys[7][1], keys[7][2], 9999.0f);
    for (int pass = 0; pass < 2; ++pass)
    {
        for (size_t i = 0; i < keys.size(); ++i)
            ASSERT_EQ(font.GetCharacterAdvance(uint32_t(keys[i][0]), keys[i][1], keys[i][2]), float(i + 1))
                << keys[i][0] << " " << keys[i][1] << " " << keys[i][2] << " pass " << pass;
        EXPECT_EQ(font.GetCharacterAdvance(300, 24, 1), 0.0f);
        EXPECT_EQ(font.GetCharacterAdvance(330, 0, 0), 0.0f);
        font.RebuildCharacterTables();
    }
}
