/*
 * Checks how a font loads, saves and looks up its characters, without rendering a glyph. Fonts are
 * built by fixture helpers and filled by hand, then written and read back, or read from small
 * structs that mimic the stored layout of older versions. Tests that push into m_CharacterRects
 * directly must call RebuildCharacterTables before asking for an advance, since lookups go through
 * those tables. Grid fonts take two steps: the read makes the characters, and PostLoadSetup gives
 * them sizes once a texture is set.
 */
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Text/FontTestSupport.h"
#include "Support/LogCapture.h"

using Deroz::Material;
using TextRenderingPrivate::Font;

namespace
{
// The rectangles are the same for every character, so tests tell characters apart by index,
// advance, size and style. Their values are sums of powers of two, which floats hold exactly, so a
// copy can be compared with ==.
CharacterInfo MakeCharacter(const uint32_t index, const float advance, const int size = 0, const int style = 0)
{
    CharacterInfo character;
    character.index = index;
    character.uv = Rectf(0.25f, 0.5f, 0.125f, -0.0625f);
    character.vert = Rectf(1.0f, 2.0f, 3.0f, -4.0f);
    character.advance = advance;
    character.size = size;
    character.style = style;
    return character;
}

// The fields of a version-1 font file that the converting read looks at.
struct StoredFontVersion1
{
    std::string m_Name = "old";
    float m_LineSpacing = 2.5f;

    // Gives the same type name as the real font, so the stored layout stands for a Font and not
    // for a type of its own.
    static const char* GetTypeString() { return "Font"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The version written with the data is what selects the conversion on reading; the two
        // fields alone would not tell an old file from a new one.
        transfer.SetVersion(1);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    }
};

// A version-3 grid font: 16 x 16 cells, with one per-character kerning entry.
struct StoredGridFont
{
    std::string m_Name = "grid";
    int32_t m_AsciiStartOffset = 32;
    float m_LineSpacing = 1.0f;
    float m_PixelScale = 0.5f;
    bool m_GridFont = true;
    int32_t m_FontCountX = 16;
    int32_t m_FontCountY = 16;
    // Keyed by character code, not by cell: with m_AsciiStartOffset 32, code 37 means cell 5.
    std::vector<SerializedPair<int32_t, float>> m_PerCharacterKerning{{32 + 5, 0.5f}};

    static const char* GetTypeString() { return "Font"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_PixelScale, "m_PixelScale");
        transfer.Transfer(m_GridFont, "m_GridFont");
        // The bool before this takes one byte, so the stream is padded here before the 32-bit
        // counts that follow.
        transfer.Align();
        transfer.Transfer(m_FontCountX, "m_FontCountX");
        transfer.Transfer(m_FontCountY, "m_FontCountY");
        transfer.Transfer(m_PerCharacterKerning, "m_PerCharacterKerning");
    }
};
} // namespace

class FontAssetTests : public FontFixture
{
protected:
    // Adds Material to the classes the base fixture registers, because the texture test creates
    // one.
    void RegisterClasses() override
    {
        FontFixture::RegisterClasses();
        RegisterClassCallbacks(Material::kClassID, &Material::RegisterClassInfo, nullptr, nullptr, nullptr);
    }
};

TEST_F(FontAssetTests, TextureIsTheFontsOwnElseItsMaterialsMainTexture)
{
    // A result of -1 means there was no name table yet. The test remembers that, so that at the
    // end it removes a table it made itself and leaves an existing one in place.
    const bool madeNameTable = FastPropertyName::InternName("_MainTex") == -1;
    FastPropertyName::InitializeNameTable();
    Font& font = MakeFont();
    EXPECT_EQ(font.GetTextureInstanceID(), 0);

    Material& material = Make<Material>();
    Texture2D& mainTexture = Make<Texture2D>();
    DerozPropertySheet::TexEnvMap& textures = material.GetSavedProperties().GetTexEnvsMap();
    // A texture under another name comes first, so the lookup has to go by the name _MainTex and
    // cannot just take whatever texture the material holds.
    textures[FastPropertyName::InternName("_Other")].texture = &Make<Texture2D>();
    font.m_DefaultMaterial.m_InstanceID = material.GetInstanceID();
    EXPECT_EQ(font.GetTextureInstanceID(), 0) << "no main texture in the material";
    textures[FastPropertyName::InternName("_MainTex")].texture = &mainTexture;
    EXPECT_EQ(font.GetTextureInstanceID(), mainTexture.GetInstanceID());

    Texture2D& own = Make<Texture2D>();
    // The material still has its main texture here, so this shows that the font's own texture
    // takes precedence over it.
    font.m_Texture = PPtr<Texture>(&own);
    EXPECT_EQ(font.GetTextureInstanceID(), own.GetInstanceID());
    if (madeNameTable)
        FastPropertyName::CleanupNameTable();
}

TEST_F(FontAssetTests, RoundTripsThroughEveryKind)
{
    Font& source = MakeFont();
    source.SetName("pixel");
    source.m_AsciiStartOffset = 3;
    source.m_Tracking = 1.5f;
    source.m_LineSpacing = 12.0f;
    source.m_CharacterSpacing = 2;
    source.m_CharacterPadding = 1;
    source.m_PixelScale = 0.25f;
    source.m_FontSize = 17;
    source.m_Ascent = 9.5f;
    source.m_DefaultStyle = 2;
    source.m_FontRenderingMode = 1;
    source.m_CharacterRects.push_back(MakeCharacter(65, 7.0f));
    source.m_CharacterRects.push_back(MakeCharacter(0x4E00, 9.0f));
    // Only the second character is flipped, so the flag has to travel with its own element.
    source.m_CharacterRects.back().flipped = true;
    source.m_KerningValues.push_back(Font::KerningEntry{Font::KerningKey{65, 86}, -1.5f});
    source.m_FontData.push_back(1);
    source.m_FontData.push_back(2);
    source.m_FontData.push_back(3);
    source.m_FontNames.emplace_back("Pixel Sans");
    source.m_FontNames.emplace_back("Fallback");

    Font& binary = MakeFont();
    ReadBinary<BinaryReadTransfer>(WriteBinary(source), binary);
    Font& swapped = MakeFont();
    // The swap option is needed on both sides: the writer stores the bytes swapped and the reader
    // swaps them back.
    ReadBinary<SwappedBinaryReadTransfer>(WriteBinary(source, kTransferOptionSwapBytes), swapped,
                                          kTransferOptionSwapBytes);
    Font& converted = MakeFont();
    // Reads through a type tree, which matches fields by their description instead of relying on
    // the current layout.
    TypeTreeRoundTrip(source, converted);
    for (Font* copy : {&binary, &swapped, &converted})
    {
        EXPECT_STREQ(copy->GetName(), "pixel");
        EXPECT_EQ(copy->m_AsciiStartOffset, 3);
        EXPECT_EQ(copy->m_Tracking, 1.5f);
        EXPECT_EQ(copy->m_LineSpacing, 12.0f);
        EXPECT_EQ(copy->m_CharacterSpacing, 2);
        EXPECT_EQ(copy->m_CharacterPadding, 1);
        EXPECT_EQ(copy->m_PixelScale, 0.25f);
        EXPECT_EQ(copy->m_FontSize, 17);
        EXPECT_EQ(copy->m_Ascent, 9.5f);
        EXPECT_EQ(copy->m_DefaultStyle, 2u);
        EXPECT_EQ(copy->m_FontRenderingMode, 1);
        ASSERT_EQ(copy->m_CharacterRects.size(), 2u);
        EXPECT_EQ(copy->m_CharacterRects[1].index, 0x4E00u);
        EXPECT_EQ(copy->m_CharacterRects[1].advance, 9.0f);
        EXPECT_TRUE(copy->m_CharacterRects[1].flipped);
        EXPECT_TRUE(copy->m_CharacterRects[0].uv == Rectf(0.25f, 0.5f, 0.125f, -0.0625f));
        ASSERT_EQ(copy->m_KerningValues.size(), 1u);
        EXPECT_EQ(copy->m_KerningValues[0].first.second, 86);
        EXPECT_EQ(copy->m_KerningValues[0].second, -1.5f);
        EXPECT_EQ(copy->m_FontData.size(), 3u);
        ASSERT_EQ(copy->m_FontNames.size(), 2u);
        EXPECT_TRUE(copy->m_FontNames[1] == "Fallback");
    }
}

TEST_F(FontAssetTests, DynamicFontsPersistNoCharacters)
{
    Font& source = MakeFont();
    source.m_ConvertCase = Font::kDynamicConvertCase;
    source.m_CharacterRects.push_back(MakeCharacter(65, 7.0f));

    Font& binary = MakeFont();
    ReadBinary<BinaryReadTransfer>(WriteBinary(source), binary);
    Font& converted = MakeFont();
    TypeTreeRoundTrip(source, converted);
    for (Font* copy : {&binary, &converted})
    {
        // The dynamic flag itself must survive, as it is what marks the empty character list as
        // intended.
        EXPECT_TRUE(copy->IsDynamic());
        EXPECT_TRUE(copy->m_CharacterRects.empty());
    }

    // A static writer's characters read into a dynamic font are dropped too.
    source.m_ConvertCase = 0;
    const std::vector<uint8_t> bytes = WriteBinary(source);
    Font& reread = MakeFont();
    reread.m_ConvertCase = Font::kDynamicConvertCase;
    ReadBinary<BinaryReadTransfer>(bytes, reread);
    EXPECT_EQ(reread.m_CharacterRects.size(), 1u);
}

TEST_F(FontAssetTests, OldVersionsConvertOnRead)
{
    StoredFontVersion1 version1;
    Font& old = MakeFont();
    ReadStoredLayout(version1, old);
    // The version-1 conversion adds one to the stored spacing: 2.5 becomes 3.5.
    EXPECT_EQ(old.m_LineSpacing, 3.5f);

    StoredGridFont grid;
    Font& font = MakeFont();
    ReadStoredLayout(grid, font);
    // The stored 0.5 is replaced by a negative scale, which stays only until PostLoadSetup works
    // out the real one from the texture.
    EXPECT_EQ(font.m_PixelScale, -16.0f);
    ASSERT_EQ(font.m_CharacterRects.size(), 256u);
    // Cell 17 is column 1, row 1 of the 16 x 16 grid. Rows count from the top while v runs
    // upwards, so v is 1 - 1/16 - 1/16 = 0.875.
    EXPECT_TRUE(font.m_CharacterRects[17].uv == Rectf(1.0f / 16, 1.0f - 1.0f / 16 - 1.0f / 16, 1.0f / 16, 1.0f / 16));

    // The texture is deliberately not square: a cell is 256 / 16 = 16 texels wide but 64 / 16 = 4
    // high. The expected scale, spacing and quads all use 16, so they follow the width.
    Texture2D& texture = MakePatterned(256, 64, TextureFormat::Alpha8);
    font.m_Texture = PPtr<Texture>(&texture);
    // The texture must be assigned before this call, because the cell size is derived from it.
    font.PostLoadSetup(1);
    EXPECT_EQ(font.m_PixelScale, 1.0f / 16);
    EXPECT_EQ(font.m_LineSpacing, 16.0f);
    for (const uint32_t index : {0u, 17u, 255u})
    {
        EXPECT_TRUE(font.m_CharacterRects[index].vert == Rectf(0, 0, 16, -16)) << index;
        EXPECT_EQ(font.m_CharacterRects[index].advance, 16.0f) << index;
    }
    // The kerning entry of code 37 is cell 37 - 32.
    EXPECT_EQ(font.m_CharacterRects[5].advance, 8.0f);
}

TEST_F(FontAssetTests, GridsOutsideTheBoundsMakeNoCharacters)
{
    // Zero, a negative count, one just above 256 and a huge one; the row count stays at a valid
    // 16, so the column count alone causes the refusal.
    for (const int32_t count : {0, -3, 257, 1 << 20})
    {
        StoredGridFont grid;
        grid.m_FontCountX = count;
        Font& font = MakeFont();
        // A new capture for each count, so every refused grid has to log its own message.
        LogCapture log;
        ReadStoredLayout(grid, font);
        EXPECT_TRUE(font.m_CharacterRects.empty()) << count;
        // A refused grid leaves the stored scale as it was, without the negative value a valid
        // grid gets.
        EXPECT_EQ(font.m_PixelScale, 0.5f) << count;
        EXPECT_NE(log.Text().find("character grid"), std::string::npos) << count;
    }
}

TEST_F(FontAssetTests, CharacterLookups)
{
    Font& upper = MakeFont();
    upper.m_ConvertCase = 1;
    upper.m_AsciiStartOffset = 32;
    EXPECT_EQ(upper.MapCharacter('a'), uint32_t('A' - 32));
    // Code 0xE9 is 233, which is -23 as a signed 8-bit character. Upper-casing leaves it alone,
    // and subtracting the offset gives -55, which wraps to a large unsigned index. Stored
    // characters have to use that same wrapped index to be found.
    EXPECT_EQ(upper.MapCharacter(0x00E9), uint32_t(-23 - 32));
    upper.m_CharacterRects.push_back(MakeCharacter(uint32_t(-23 - 32), 6.0f));
    upper.RebuildCharacterTables();
    EXPECT_EQ(upper.GetCharacterAdvance(0x00E9, 0, 0), 6.0f);
    EXPECT_TRUE(upper.HasCharacter(0x00E9, 0, 0));
    // A static font has only what is stored: 'e' maps to 'E' - 32 = 37, and no character has that
    // index.
    EXPECT_FALSE(upper.HasCharacter('e', 0, 0));

    Font& lower = MakeFont();
    lower.m_ConvertCase = 2;
    EXPECT_EQ(lower.MapCharacter('Q'), uint32_t('q'));

    // Sizes: the font's own size is size 0; above 500 is 500.
    Font& dynamic = MakeDynamicFont(20);
    dynamic.m_Tracking = 2.0f;
    dynamic.m_CharacterRects.push_back(MakeCharacter('x', 5.0f));
    dynamic.m_CharacterRects.push_back(MakeCharacter('x', 7.0f, 500));
    dynamic.RebuildCharacterTables();
    // Advances are multiplied by the tracking: 5 * 2 = 10 here, and 7 * 2 = 14 for size 800, which
    // is capped to 500. Size 30 has no entry and answers 0.
    EXPECT_EQ(dynamic.GetCharacterAdvance('x', 20, 0), 10.0f);
    EXPECT_EQ(dynamic.GetCharacterAdvance('x', 800, 0), 14.0f);
    EXPECT_EQ(dynamic.GetCharacterAdvance('x', 30, 0), 0.0f);
    EXPECT_TRUE(dynamic.HasCharacter(32, 0, 0));
    EXPECT_FALSE(dynamic.HasCharacter(31, 0, 0));
    // A dynamic font claims codes from 32 up even when, as here, no such character is in its list.
    EXPECT_TRUE(dynamic.HasCharacter(0x4E00, 40, 3));

    // Duplicate keys: the last wins an ASCII slot, the first a sized entry.
    Font& duplicates = MakeDynamicFont(10);
    duplicates.m_CharacterRects.push_back(MakeCharacter('d', 1.0f));
    duplicates.m_CharacterRects.push_back(MakeCharacter('d', 2.0f));
    duplicates.m_CharacterRects.push_back(MakeCharacter('d', 3.0f, 12));
    duplicates.m_CharacterRects.push_back(MakeCharacter('d', 4.0f, 12));
    duplicates.RebuildCharacterTables();
    EXPECT_EQ(duplicates.GetCharacterAdvance('d', 0, 0), 2.0f);
    EXPECT_EQ(duplicates.GetCharacterAdvance('d', 12, 0), 3.0f);

    // Static fonts refuse size and style overrides and answer size 0.
    LogCapture log;
    // The font stays usable after the message: the override is ignored and the advance of the size
    // 0 character comes back.
    EXPECT_EQ(upper.GetCharacterAdvance(0x00E9, 12, 1), 6.0f);
    EXPECT_NE(log.Text().find("Font size and style overrides are only supported for dynamic fonts."),
              std::string::npos);
}

TEST_F(FontAssetTests, UnassignedIndicesTakeTheirPosition)
{
    Font& font = MakeFont();
    font.m_CharacterRects.push_back(MakeCharacter(CharacterInfo::kUnassignedIndex, 1.0f));
    font.m_CharacterRects.push_back(MakeCharacter(CharacterInfo::kUnassignedIndex, 2.0f));
    font.RebuildCharacterTables();
    EXPECT_EQ(font.m_CharacterRects[1].index, 1u);
    // The different advances show that code 1 finds the second character, not the first.
    EXPECT_EQ(font.GetCharacterAdvance(1, 0, 0), 2.0f);
}

TEST_F(FontAssetTests, DynamicFontWithoutNamesGetsArial)
{
    Font& font = MakeDynamicFont(16);
    LogCapture log;
    font.PostLoadSetup(1);
    EXPECT_NE(log.Text().find("Font does not contain font names!"), std::string::npos);
    ASSERT_FALSE(font.m_FontNames.empty());
    EXPECT_TRUE(font.m_FontNames.back() == "Arial");
}
