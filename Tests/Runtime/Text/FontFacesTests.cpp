/*
 * Checks how fonts find, open, share and close their faces, and that glyphs render alike whatever
 * was rendered before them. Tests built on the fixture replace the system font lookup with a
 * table, so a face comes from bytes loaded into the font or from an entry the test has added. The
 * table also logs the requests it gets, and many checks read that log: a lookup answered from the
 * face cache leaves no trace there. The FreeType start-up test and the test of the real system
 * lookup run without the fixture and manage that global state themselves.
 */
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/CoreText/SystemFontLocator.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontTestSupport.h"
#include "Support/LogCapture.h"

using TextRenderingPrivate::Font;

namespace
{
// Answers family requests from a table and logs every request as
// "family/bold/italic"; unknown families get an empty record.
class TableFontLocator : public ISystemFontLocator
{
public:
    // Logs before looking up, so misses are recorded too. The match is exact on all three parts: a
    // bold request does not fall back here to a regular entry, which leaves any such fallback to
    // the calling code.
    SystemFontRecord FindSystemFontFile(const char* familyName, const bool bold, const bool italic) override
    {
        requests.push_back(std::string(familyName) + "/" + (bold ? "1" : "0") + "/" + (italic ? "1" : "0"));
        const auto found = table.find(std::make_tuple(std::string(familyName), bold, italic));
        return found != table.end() ? found->second : SystemFontRecord();
    }

    // Keyed by family, bold, italic, in that order.
    std::map<std::tuple<std::string, bool, bool>, SystemFontRecord> table;
    // Kept in call order with duplicates, so a repeated request shows up as an extra entry.
    std::vector<std::string> requests;
};

// The record names the family "DejaVu Sans" whatever family the table files it under; that
// difference is what makes an entry an alias. The bold flag is the caller's claim and need not
// agree with the file at the path.
SystemFontRecord DejaVuRecord(const char* path, const bool bold)
{
    SystemFontRecord record;
    record.familyName = "DejaVu Sans";
    record.path = path;
    record.bold = bold;
    return record;
}
} // namespace

// Installs the table as the system lookup for the length of one test.
class FontFacesTests : public FontFixture
{
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        SetSystemFontLocator(&locator);
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture is destroyed; otherwise it would dangle into the next test.
        SetSystemFontLocator(nullptr);
        FontFixture::TearDown();
    }

    // Adds the names in the order given, which is the order the search tries them in. The font has
    // no font data yet: a test that wants some assigns it and then loads it.
    Font& MakeNamedFont(std::initializer_list<const char*> names)
    {
        Font& font = MakeDynamicFont(16);
        for (const char* name : names)
            font.m_FontNames.emplace_back(name);
        return font;
    }

    // GoogleTest builds a new fixture object for each test, so table and log start out empty.
    TableFontLocator locator;
};

TEST_F(FontFacesTests, SystemFamiliesAreAliasedOnlyWhenIndexed)
{
    locator.table[{"Helvetica", false, false}] = DejaVuRecord(DEROZ_TEST_DEJAVU_SANS, false);
    // The system claims a bold match, but the file it names is the regular face.
    locator.table[{"Courier", true, false}] = DejaVuRecord(DEROZ_TEST_DEJAVU_SANS, true);
    Font& font = MakeNamedFont({});

    // The file's style bits are 0 and the key asks for style 0, so the face is accepted under the
    // requested name although the file calls itself DejaVu Sans.
    FontFace kept = LoadSystemFace(font.GetFaceCache(), FaceKey{"Helvetica", 0});
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(GetFaceStyleBits(kept), 0u);

    // The key asks for style 1 but the opened face has style 0, so it is refused in spite of the
    // record's bold flag.
    EXPECT_EQ(LoadSystemFace(font.GetFaceCache(), FaceKey{"Courier", 1}), nullptr);
    // Both keys are missing from now on: no second system request.
    EXPECT_EQ(LoadSystemFace(font.GetFaceCache(), FaceKey{"Courier", 1}), nullptr);
    // This key was never requested directly. The failed Courier attempt settled it, because its
    // record named DejaVu Sans in bold; hence the log holds two entries, not three.
    EXPECT_EQ(LoadSystemFace(font.GetFaceCache(), FaceKey{"DejaVu Sans", 1}), nullptr);
    EXPECT_EQ(locator.requests, (std::vector<std::string>{"Helvetica/0/0", "Courier/1/0"}));
}

TEST_F(FontFacesTests, NamesAreTriedAsTheyStandThenWithoutStyleSuffixes)
{
    // Three cases of suffix handling: "Family Bold Italic" yields "Family" with both styles, "
    // Bold" yields an empty family name in bold, and "Plain bold" yields nothing more because the
    // lower-case word is not taken as a suffix.
    Font& font = MakeNamedFont({"Family Bold Italic", " Bold", "Plain bold"});
    // The table is empty, so the search runs through its whole list of candidates before giving
    // up.
    EXPECT_EQ(FindFaceForCharacter(font, 0, 'A'), nullptr);
    // Each derived key with a style is also tried in the regular style.
    const std::vector<std::string> expectedStart = {
        "Family Bold Italic/0/0", "Family/1/1", "Family/0/0", " Bold/0/0", "/1/0", "/0/0", "Plain bold/0/0"};
    // Stops the test unless there are at least eight requests, which the fixed index 7 below
    // relies on.
    ASSERT_GT(locator.requests.size(), expectedStart.size());
    EXPECT_EQ(std::vector<std::string>(locator.requests.begin(), locator.requests.begin() + 7), expectedStart);
    // Then the fallback families, "Arial" first and "LastResort" last.
    EXPECT_EQ(locator.requests[7], "Arial/0/0");
    EXPECT_EQ(locator.requests.back(), "LastResort/0/0");

    // A second search asks the system nothing new.
    const size_t asked = locator.requests.size();
    // Another character is used, so the silence comes from remembered missing keys and not from a
    // remembered answer for 'A'.
    EXPECT_EQ(FindFaceForCharacter(font, 0, 'B'), nullptr);
    EXPECT_EQ(locator.requests.size(), asked);
}

TEST_F(FontFacesTests, FallbackFamilyServesMissingCharacters)
{
    // Arial is one of the fallback families, so it is reached after "Nowhere" fails.
    locator.table[{"Arial", false, false}] = DejaVuRecord(DEROZ_TEST_DEJAVU_SANS, false);
    Font& font = MakeNamedFont({"Nowhere"});
    EXPECT_NE(FindFaceForCharacter(font, 0, 'A'), nullptr);
    // Style 1 falls back to the regular face of the family.
    EXPECT_NE(FindFaceForCharacter(font, 1, 'A'), nullptr);
}

TEST_F(FontFacesTests, BoldFontDataIsReachableUnderBothKeys)
{
    // No names are set, so the name checked below must come from loading the data.
    Font& font = MakeDynamicFont(16);
    const std::vector<uint8_t> bytes = ReadFontFile(DEROZ_TEST_DEJAVU_SANS_BOLD);
    ASSERT_FALSE(bytes.empty());
    font.m_FontData.assign(bytes.data(), bytes.data() + bytes.size());
    font.LoadFontData();
    ASSERT_FALSE(font.m_FontNames.empty());
    EXPECT_TRUE(font.m_FontNames[0] == "DejaVu Sans");
    bool found = false;
    // The data holds one bold face. It is cached under its own style and also under style 0, so
    // that a regular search can reach it.
    EXPECT_NE(FindCachedFace(font.GetFaceCache(), FaceKey{"DejaVu Sans", 1}, found), nullptr);
    EXPECT_NE(FindCachedFace(font.GetFaceCache(), FaceKey{"DejaVu Sans", 0}, found), nullptr);
    EXPECT_GT(font.m_Ascent, 14.0f);
    EXPECT_GT(font.m_LineSpacing, font.m_Ascent);
    EXPECT_TRUE(locator.requests.empty());
}

TEST_F(FontFacesTests, UnreadableFontDataIsReportedAndSearchGoesOn)
{
    Font& font = MakeNamedFont({"Nowhere"});
    const uint8_t junk[] = {0, 1, 0, 0, 9, 9, 9, 9};
    font.m_FontData.assign(junk, junk + sizeof(junk));
    // Must exist before the load, so that the message is captured.
    LogCapture log;
    font.LoadFontData();
    EXPECT_NE(log.Text().find("Failed to load font from memory"), std::string::npos);
    // With the data unusable, the names are looked up through the system instead; the table is
    // empty, so no face supplies an ascent.
    EXPECT_FALSE(locator.requests.empty());
    EXPECT_EQ(font.m_Ascent, 0.0f);
}

TEST_F(FontFacesTests, DejaVuSansFillsTheAtlas)
{
    Font& font = MakeNamedFont({"DejaVu Sans"});
    const std::vector<uint8_t> bytes = ReadFontFile(DEROZ_TEST_DEJAVU_SANS);
    font.m_FontData.assign(bytes.data(), bytes.data() + bytes.size());
    font.PostLoadSetup(1);
    // The family name read from the data is already listed and is not added twice.
    EXPECT_EQ(font.m_FontNames.size(), 1u);
    EXPECT_EQ(font.m_PageSize, 128u);
    // Ten different characters, the space among them, so ten rectangles are expected.
    const uint16_t text[] = {'D', 'e', 'r', 'o', 'z', ' ', '0', '1', '2', '3'};
    ASSERT_TRUE(font.CacheFontForText(text, 10, 0, 0, 1.0f));
    EXPECT_EQ(font.m_CharacterRects.size(), 10u);
    EXPECT_GT(font.GetCharacterAdvance('D', 0, 0), 8.0f);
    EXPECT_GT(font.GetCharacterAdvance(' ', 0, 0), 3.0f);
    Rectf vert;
    Rectf uv;
    // Starts as true so that the check below proves the call wrote it.
    bool flipped = true;
    font.GetCharacterRenderInfo('0', 0, 0, vert, uv, flipped);
    EXPECT_FALSE(flipped);
    // The height is negative because the rectangle starts at the glyph's top edge and extends
    // downwards; the digit is thus between 10 and 14 units tall.
    EXPECT_GT(vert.height, -14.0f);
    EXPECT_LT(vert.height, -10.0f);
    EXPECT_TRUE(locator.requests.empty());
    // Bold italic: the system has no such face, so the regular one is slanted and widened.
    ASSERT_TRUE(font.CacheFontForText(text, 1, 0, 3, 1.0f));
    EXPECT_GT(font.GetCharacterAdvance('D', 0, 3), font.GetCharacterAdvance('D', 0, 0));
    EXPECT_EQ(locator.requests, (std::vector<std::string>{"DejaVu Sans/1/1"}));
}

namespace
{
// A glyph image copied by value, so it can be compared after later renders on the same face.
struct RenderedGlyph
{
    bool rendered = false;
    int32_t width = 0;
    int32_t height = 0;
    float advance = 0.0f;
    // Rows are stored back to back, without the padding a pitch may add.
    std::vector<uint8_t> pixels;

    // Compares all fields exactly, the advance included, with no tolerance for rounding.
    bool operator==(const RenderedGlyph&) const = default;
};

// A render alone, or one in a row through the memo.
RenderedGlyph RenderCopy(Font& font, const uint32_t code, const int size, const uint32_t style = 0,
                         GlyphRenderMemo* const memo = nullptr)
{
    TextRenderingPrivate::GlyphImage image;
    RenderedGlyph glyph;
    glyph.rendered = memo != nullptr
                         ? TextRenderingPrivate::RenderBatchedGlyph(font, code, size, 1.0f, style, image, *memo)
                         : TextRenderingPrivate::RenderGlyph(font, code, size, 1.0f, style, image);
    glyph.width = image.width;
    glyph.height = image.height;
    glyph.advance = image.advance;
    // An image may have no pixels, as for a blank glyph. Otherwise just the visible part of each
    // row is copied: with width 6 and pitch 8, row 2 takes bytes 16 to 21. Padding bytes would
    // make equal glyphs compare as different.
    if (image.pixels != nullptr)
        for (int32_t row = 0; row < image.height; ++row)
            glyph.pixels.insert(glyph.pixels.end(), image.pixels + size_t(row) * size_t(image.pitch),
                                image.pixels + size_t(row) * size_t(image.pitch) + size_t(image.width));
    return glyph;
}
} // namespace

// Sizes set on the shared face in between (other glyph sizes, the font's
// metrics at another pixel size) never leak into a glyph's image.
TEST_F(FontFacesTests, AGlyphRendersTheSameWhateverSizeTheFaceWasSetToBefore)
{
    Font& font = MakeNamedFont({"DejaVu Sans"});
    const std::vector<uint8_t> bytes = ReadFontFile(DEROZ_TEST_DEJAVU_SANS);
    font.m_FontData.assign(bytes.data(), bytes.data() + bytes.size());
    font.PostLoadSetup(1);
    const RenderedGlyph first = RenderCopy(font, 'D', 16);
    ASSERT_TRUE(first.rendered);
    // Two empty images would compare equal and prove nothing.
    ASSERT_GT(first.width * first.height, 0);
    EXPECT_EQ(RenderCopy(font, 'D', 16), first);
    const RenderedGlyph large = RenderCopy(font, 'D', 40);
    EXPECT_GT(large.height, first.height);
    EXPECT_EQ(RenderCopy(font, 'D', 16), first);
    float ascent = 0.0f;
    float lineSpacing = 0.0f;
    // Computing metrics at 40 changes the size on the same face by a route other than rendering.
    ASSERT_TRUE(ComputeFontMetrics(font, font.m_FontNames.data(), font.m_FontNames.size(), 40, ascent, lineSpacing));
    EXPECT_EQ(RenderCopy(font, 'D', 16), first);
    // Repeated because the render at 16 has changed the size again. The next glyph is also 40, so
    // this covers metrics and glyph asking for the same size in a row.
    ASSERT_TRUE(ComputeFontMetrics(font, font.m_FontNames.data(), font.m_FontNames.size(), 40, ascent, lineSpacing));
    EXPECT_EQ(RenderCopy(font, 'D', 40), large);
}

TEST(FontFreeTypeTests, MemoryIsLabelledAndReturned)
{
    InitializeFontFaces();
    ASSERT_TRUE(IsFreeTypeStarted());
    // Starting FreeType allocates through the counted memory functions, so the count is above zero
    // while it runs and must be back at zero after clean-up.
    EXPECT_GT(GetFreeTypeLiveBlockCount(), 0);
    CleanupFontFaces();
    EXPECT_EQ(GetFreeTypeLiveBlockCount(), 0);

    // Has to be set before the start it is meant to break.
    FailNextFreeTypeRecordAllocation();
    LogCapture log;
    InitializeFontFaces();
    EXPECT_FALSE(IsFreeTypeStarted());
    EXPECT_NE(log.Text().find("FT_Init_FreeType: cannot allocate memory manager"), std::string::npos);
    EXPECT_NE(log.Text().find("Could not initialize FreeType"), std::string::npos);
    // Clean-up is called here after a start that failed.
    CleanupFontFaces();
}

TEST_F(FontFacesTests, ReadingNewFontDataClosesTheFacesOpenedFromTheOld)
{
    Font& font = MakeNamedFont({"DejaVu Sans"});
    const std::vector<uint8_t> regular = ReadFontFile(DEROZ_TEST_DEJAVU_SANS);
    font.m_FontData.assign(regular.data(), regular.data() + regular.size());
    font.LoadFontData();
    // Without an open face, the empty cache checked later would prove nothing.
    ASSERT_FALSE(IsFaceCacheEmpty(font.GetFaceCache()));

    // Serves as a source of serialized data; its own faces are never loaded.
    Font& bold = MakeNamedFont({});
    const std::vector<uint8_t> boldBytes = ReadFontFile(DEROZ_TEST_DEJAVU_SANS_BOLD);
    bold.m_FontData.assign(boldBytes.data(), boldBytes.data() + boldBytes.size());
    // Overwrites the font's fields with those of the bold font, font data included. Faces opened
    // from the old bytes must not outlive them, so the cache is emptied. Reading opens nothing by
    // itself: the new face appears after the explicit load.
    ReadBinary<BinaryReadTransfer>(WriteBinary(bold), font);
    EXPECT_TRUE(IsFaceCacheEmpty(font.GetFaceCache()));
    font.LoadFontData();
    bool found = false;
    EXPECT_NE(FindCachedFace(font.GetFaceCache(), FaceKey{"DejaVu Sans", 1}, found), nullptr);
}

// Uses the real lookup, so DejaVu Sans must be installed at exactly the paths the build defines.
TEST(SystemFontLocatorTests, FontconfigFindsInstalledFamilies)
{
    const SystemFontRecord bold = GetSystemFontLocator().FindSystemFontFile("DejaVu Sans", true, false);
    EXPECT_EQ(std::string(bold.path.c_str()), DEROZ_TEST_DEJAVU_SANS_BOLD);
    EXPECT_TRUE(bold.familyName == "DejaVu Sans");
    EXPECT_TRUE(bold.bold);
    EXPECT_FALSE(bold.italic);
    // The next call to get the locator must work again after this release.
    ReleaseSystemFontLocator();
    const SystemFontRecord regular = GetSystemFontLocator().FindSystemFontFile("DejaVu Sans", false, false);
    EXPECT_EQ(std::string(regular.path.c_str()), DEROZ_TEST_DEJAVU_SANS);
    EXPECT_FALSE(regular.bold);
    ReleaseSystemFontLocator();
}

// Searches in a row with another style, another first name, a character the
// face lacks, or after the faces were closed each find what a first search would.
TEST_F(FontFacesTests, RepeatedSearchesFollowStyleNamesAndClosedFaces)
{
    // The regular face comes from the font's own data and the bold one from the system, so the two
    // styles are different faces.
    locator.table[{"DejaVu Sans", true, false}] = DejaVuRecord(DEROZ_TEST_DEJAVU_SANS_BOLD, true);
    Font& font = MakeNamedFont({"DejaVu Sans"});
    const std::vector<uint8_t> regular = ReadFontFile(DEROZ_TEST_DEJAVU_SANS);
    font.m_FontData.assign(regular.data(), regular.data() + regular.size());
    font.LoadFontData();

    const FontFace plain = FindFaceForCharacter(font, 0, 'A');
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(GetFaceStyleBits(plain), 0u);
    EXPECT_EQ(FindFaceForCharacter(font, 0, 'B'), plain);
    const FontFace bold = FindFaceForCharacter(font, 1, 'A');
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(GetFaceStyleBits(bold), 1u);
    EXPECT_EQ(FindFaceForCharacter(font, 0, 'A'), plain);
    // A marker value: a failed search must leave the caller's index untouched.
    uint32_t glyphIndex = 7;
    EXPECT_EQ(FindFaceForCharacter(font, 0, 0x4E00, &glyphIndex), nullptr);
    EXPECT_EQ(glyphIndex, 7u);

    EXPECT_EQ(FindFaceForCharacter(font, 0, 'A'), plain);
    // "DejaVu Sans Bold" has no face of its own: its derived key is the bold face.
    font.m_FontNames.emplace(font.m_FontNames.begin(), "DejaVu Sans Bold");
    // With no entry for the full name, the suffix is removed and "DejaVu Sans" in bold is tried,
    // which is already cached. The changed first name must override the answer of the previous
    // search.
    EXPECT_EQ(FindFaceForCharacter(font, 0, 'A'), bold);
    font.m_FontNames.erase(font.m_FontNames.begin());

    EXPECT_EQ(FindFaceForCharacter(font, 0, 'A'), plain);
    Font& boldData = MakeNamedFont({});
    const std::vector<uint8_t> boldBytes = ReadFontFile(DEROZ_TEST_DEJAVU_SANS_BOLD);
    boldData.m_FontData.assign(boldBytes.data(), boldBytes.data() + boldBytes.size());
    // Closes the faces behind the earlier pointers, so neither is used from here on.
    ReadBinary<BinaryReadTransfer>(WriteBinary(boldData), font);
    font.LoadFontData();
    const FontFace reopened = FindFaceForCharacter(font, 0, 'A', &glyphIndex);
    ASSERT_NE(reopened, nullptr);
    // A style 0 search now returns a bold face, since the new data has no other.
    EXPECT_EQ(GetFaceStyleBits(reopened), 1u);
    EXPECT_NE(glyphIndex, 0u);
    // Closed, and the system has no regular face.
    ClearFaceCache(font.GetFaceCache());
    // The font still holds its data, but a search does not reopen it; that takes another load. The
    // table has bold only, so the regular requests fail.
    EXPECT_EQ(FindFaceForCharacter(font, 0, 'A'), nullptr);
}

// Renders in a row through one memo, across styles with their own face, styles
// slanted or widened on the regular face, characters no face has and another
// font between, each give what the render alone gives.
TEST_F(FontFacesTests, RendersInARowGiveWhatEachGivesAlone)
{
    locator.table[{"DejaVu Sans", true, false}] = DejaVuRecord(DEROZ_TEST_DEJAVU_SANS_BOLD, true);
    const std::vector<uint8_t> regular = ReadFontFile(DEROZ_TEST_DEJAVU_SANS);
    Font& font = MakeNamedFont({"DejaVu Sans"});
    font.m_FontData.assign(regular.data(), regular.data() + regular.size());
    font.PostLoadSetup(1);
    // Same name and same bytes as the first font, but a separate object with its own face cache,
    // so the memo must tell the two apart.
    Font& other = MakeNamedFont({"DejaVu Sans"});
    other.m_FontData.assign(regular.data(), regular.data() + regular.size());
    other.PostLoadSetup(1);

    struct Render
    {
        Font* font;
        uint32_t code;
        uint32_t style;
    };
    // The order matters: entry 8 follows a character without a face, entry 9 switches font and
    // style together, and entry 11 switches back.
    const Render row[] = {{&font, 'D', 0},  {&font, 'e', 0}, {&font, 'D', 3},    {&font, 'e', 2}, {&font, 'D', 0},
                          {&font, 'D', 1},  {&font, 'e', 1}, {&font, 0x4E00, 0}, {&font, 'e', 0}, {&other, 'D', 2},
                          {&other, 'D', 0}, {&font, 'D', 2}, {&font, 'D', 0}};
    std::vector<RenderedGlyph> alone;
    // Rendered before the memo exists, which gives the expected result for each entry.
    for (const Render& render : row)
        alone.push_back(RenderCopy(*render.font, render.code, 16, render.style));
    EXPECT_FALSE(alone[7].rendered);
    // Entries 2 and 5 show the same letter as entry 0 in other styles. They must differ, or a
    // style carried over by the memo would go unnoticed.
    EXPECT_NE(alone[2], alone[0]);
    EXPECT_NE(alone[3], alone[0]);
    EXPECT_NE(alone[5], alone[0]);

    // One memo serves the whole row, so whatever it keeps from one entry is present when the next
    // is rendered.
    GlyphRenderMemo memo;
    for (size_t i = 0; i < std::size(row); ++i)
        EXPECT_EQ(RenderCopy(*row[i].font, row[i].code, 16, row[i].style, &memo), alone[i]) << i;
}
