/*
 * Parses marked-up UTF-16 strings and checks the flat list of format changes that comes out, in
 * text order, with an opening and a closing entry for each accepted tag. Entries carry a start and
 * length in UTF-16 units, flags that say which values were set, and the values themselves. Markup
 * that breaks the nesting rules gives an empty list instead of a partial one. The last test feeds
 * such a list to the format stack, which turns it into the format in force at each point.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Text/RichTextMarkup.h"

using namespace TextRenderingPrivate;

namespace
{
// The length is passed explicitly, so the parser has a definite end even where a text stops in the
// middle of a tag.
TextFormatChanges ParseMarkupOf(const std::u16string& text)
{
    TextFormatChanges changes;
    ParseRichTextFormatChanges(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), changes);
    return changes;
}

// The colour expected when a value is missing or can't be read; the tag itself still counts as
// markup.
constexpr ColorRGBA32 kMarkupTestWhite{255, 255, 255, 255};

struct MarkupColorCase
{
    const char16_t* text;
    ColorRGBA32 expected;
};
} // namespace

TEST(RichTextMarkup, ColourValuesAndNames)
{
    // Eight digits are RGBA, so 80 gives alpha 128. Three or four digits are doubled: F00 is
    // opaque red, and FF00 is yellow with alpha 0. Seven digits fit no form. Names ignore case and
    // may be quoted, but the space in "red " spoils the match.
    const MarkupColorCase cases[] = {
        {u"<Color=#FF000080>a</color>", {255, 0, 0, 128}}, {u"<color=#F00>a</color>", {255, 0, 0, 255}},
        {u"<color=#FF00>a</color>", {255, 255, 0, 0}},     {u"<color=#FF0000F>a</color>", kMarkupTestWhite},
        {u"<color=RED>a</color>", {255, 0, 0, 255}},       {u"<color='lime'>a</color>", {0, 255, 0, 255}},
        {u"<color=\"navy\">a</color>", {0, 0, 128, 255}},  {u"<color=red >a</color>", kMarkupTestWhite},
        {u"<color=nope>a</color>", kMarkupTestWhite},      {u"<color>a</color>", kMarkupTestWhite},
    };
    for (const MarkupColorCase& c : cases)
    {
        const TextFormatChanges changes = ParseMarkupOf(c.text);
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].flags, kFormatColor);
        EXPECT_EQ(changes[0].color, c.expected)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(changes[1].flags, kFormatColor | kFormatClosing);
    }
}

TEST(RichTextMarkup, TagsCasesAndNesting)
{
    // Capital names are recognised; starts and lengths cover "<" to ">".
    TextFormatChanges changes = ParseMarkupOf(u"x<B>y<i>z</I></b>");
    ASSERT_EQ(changes.size(), 4u);
    // In x<B>y<i>z</I></b> the first tag fills units 1 to 3, and </I> fills units 9 to 12.
    EXPECT_EQ(changes[0].start, 1);
    EXPECT_EQ(changes[0].length, 3);
    EXPECT_EQ(changes[0].flags, kFormatBold);
    EXPECT_EQ(changes[1].flags, kFormatItalic);
    EXPECT_EQ(changes[2].start, 9);
    EXPECT_EQ(changes[2].length, 4);
    EXPECT_EQ(changes[2].flags, kFormatItalic | kFormatClosing);
    EXPECT_EQ(changes[3].flags, kFormatBold | kFormatClosing);

    // Texts whose markup is plain text or fails the nesting check.
    const char16_t* plain[] = {
        u"<bold>a</bold>", u"<b></i>", u"<b><i></b></i>", u"<b>open", u"</b>", u"<x=1>", u"a<", u"<", u"</", u"<b",
        u"<quad></quad>",
    };
    // One bad tag discards everything: in <b><i></b></i> each tag has a partner, yet the crossing
    // order leaves no change at all.
    for (const char16_t* text : plain)
        EXPECT_TRUE(ParseMarkupOf(text).empty()) << std::string(text, text + std::char_traits<char16_t>::length(text));

    // Deep nesting has no limit.
    std::u16string deep;
    for (int i = 0; i < 200; ++i)
        deep += u"<size=3>";
    for (int i = 0; i < 200; ++i)
        deep += u"</size>";
    // 200 opening and 200 closing changes.
    EXPECT_EQ(ParseMarkupOf(deep).size(), 400u);
}

TEST(RichTextMarkup, BoldWithValueCoversOnlyUpToTheEquals)
{
    const TextFormatChanges changes = ParseMarkupOf(u"<b=1>a</b>");
    ASSERT_EQ(changes.size(), 2u);
    // Units 0 to 2 are "<b=", so "1>" lies outside the change and </b> starts at unit 6.
    EXPECT_EQ(changes[0].start, 0);
    EXPECT_EQ(changes[0].length, 3);
    EXPECT_EQ(changes[0].flags, kFormatBold);
    EXPECT_EQ(changes[1].start, 6);
}

TEST(RichTextMarkup, SizeAndMaterialValues)
{
    const TextFormatChanges changes = ParseMarkupOf(u"<size=24><material=3>a</material></size><size=big></size>");
    ASSERT_EQ(changes.size(), 6u);
    EXPECT_EQ(changes[0].flags, kFormatSize);
    EXPECT_EQ(changes[0].size, 24);
    EXPECT_EQ(changes[1].flags, kFormatMaterial);
    EXPECT_EQ(changes[1].material, 3);
    // Entry 4 is <size=big>: a value that isn't a number reads as 0, but the tag is kept.
    EXPECT_EQ(changes[4].size, 0);
}

TEST(RichTextMarkup, QuadAttributes)
{
    TextFormatChanges changes = ParseMarkupOf(u"a<quad size=20 x=0.5 y=0 width=0.5 height=1>b");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].start, 1);
    // Five units for "<quad", 8 for the size, 6 for x, 4 for y, 10 for the width, 9 for the height
    // and 1 for ">" make 43.
    EXPECT_EQ(changes[0].length, 43);
    EXPECT_EQ(changes[0].flags, kFormatQuad | kFormatSize);
    EXPECT_EQ(changes[0].size, 20);
    EXPECT_FLOAT_EQ(changes[0].x, 0.5f);
    EXPECT_FLOAT_EQ(changes[0].y, 0.0f);
    EXPECT_FLOAT_EQ(changes[0].width, 0.5f);
    EXPECT_FLOAT_EQ(changes[0].height, 1.0f);
    // A quad needs no closing tag. The parser adds a closing entry of length 0 at the quad's own
    // start, with the same flags, so that a stack can undo it.
    EXPECT_EQ(changes[1].start, 1);
    EXPECT_EQ(changes[1].length, 0);
    EXPECT_EQ(changes[1].flags, kFormatQuad | kFormatSize | kFormatClosing);

    // "=" and a value are skipped as non-names: a quad with default attributes.
    changes = ParseMarkupOf(u"<quad=5>");
    ASSERT_EQ(changes.size(), 2u);
    // No size flag here: a flag is set only for an attribute that was given, even though the
    // others hold defaults.
    EXPECT_EQ(changes[0].flags, kFormatQuad);
    EXPECT_EQ(changes[0].length, 8);
    EXPECT_FLOAT_EQ(changes[0].width, 1.0f);

    changes = ParseMarkupOf(u"<quad color=#00F material=2 bogus=1>");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].flags, kFormatQuad | kFormatColor | kFormatMaterial);
    EXPECT_EQ(changes[0].color, ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(changes[0].material, 2);
}

TEST(RichTextMarkup, TagWithoutClosingBracketEndsAtTheTextsEnd)
{
    TextFormatChanges changes = ParseMarkupOf(u"ab<quad size=7");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].start, 2);
    // The text has 14 units and the tag starts at unit 2, so it covers the remaining 12. Being a
    // quad, it still gets its closing entry.
    EXPECT_EQ(changes[0].length, 12);
    EXPECT_EQ(changes[0].size, 7);

    // A colour tag running to the end never closes, so it fails nesting.
    EXPECT_TRUE(ParseMarkupOf(u"<color=red").empty());
}

TEST(RichTextMarkup, FormatStackPushesAndPops)
{
    TextFormatStack stack(ColorRGBA32(1, 2, 3, 4), 12, 0);
    const TextFormatChanges changes =
        ParseMarkupOf(u"<b><i><color=red><size=30><quad material=5></size></color></i></b>");
    // Four opening entries, the quad's opening and closing, then four closing entries.
    ASSERT_EQ(changes.size(), 10u);

    for (int i = 0; i < 4; ++i)
        stack.Apply(changes[i]);
    // Bold and italic combine into style 3, and the later colour and size entries inherit it.
    EXPECT_EQ(stack.Top().style, 3);
    EXPECT_EQ(stack.Top().color, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(stack.Top().size, 30);

    stack.Apply(changes[4]);
    // The quad's entry overrides the material and keeps the inherited size of 30; its closing
    // entry brings material 0 back.
    EXPECT_EQ(stack.Top().material, 5);
    EXPECT_EQ(stack.Top().size, 30);
    EXPECT_FLOAT_EQ(stack.Top().width, 1.0f);
    stack.Apply(changes[5]);
    EXPECT_EQ(stack.Top().material, 0);

    for (size_t i = 6; i < changes.size(); ++i)
        stack.Apply(changes[i]);
    EXPECT_EQ(stack.Depth(), 1u);
    EXPECT_EQ(stack.Top().style, 0);
    EXPECT_EQ(stack.Top().color, ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(stack.Top().size, 12);

    // The bottom entry survives a stray closing change.
    stack.Apply(changes.back());
    EXPECT_EQ(stack.Depth(), 1u);
}
