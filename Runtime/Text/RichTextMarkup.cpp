/*
 * Turns rich text markup in UTF-16 text into a list of format changes and applies such changes to
 * a stack of formats. The parsers share one cursor, index: each moves it to the character that
 * ended its part, where the next one starts. The finished list is kept only if openings and
 * closings nest exactly; otherwise it is emptied. Changes must reach TextFormatStack in list
 * order, since an opening pushes a modified copy of the current format and a closing pops it.
 */
#include "Runtime/Text/RichTextMarkup.h"

#include <clocale>
#include <cstdlib>

#include "Runtime/Core/Math/HtmlColor.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace TextRenderingPrivate
{
namespace
{
// A tag's number is its index here, so the order must match the kRichText constants. The first
// five also become format bits by 1 << tag: size, at index 3, gives 8.
constexpr const char* kRichTextTagNames[kRichTextTagCount] = {"b",    "i", "color", "size",  "material",
                                                              "quad", "x", "y",     "width", "height"};

constexpr ColorRGBA32 kMarkupWhite{255, 255, 255, 255};

// Length of tag name `name` when it stands at text[index] (code units compared
// by their low 8 bits, A-Z folded); 0 when it does not. The end of the text
// stops the comparison.
int MatchRichTextName(const uint16_t* text, const int length, const int index, const char* name)
{
    int i = 0;
    for (; name[i] != '\0'; ++i)
    {
        if (index + i >= length)
            return 0;
        char c = char(text[index + i] & 0xff);
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != name[i])
            return 0;
    }
    return i;
}

// Markup numbers are read in the C locale whatever the process locale is.
locale_t MarkupNumberLocale()
{
    // Created once and kept. Under a process locale with a decimal comma, plain strtof would read
    // "1.5" as 1.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    return cLocale;
}

// The value's first float, as a C "%f" conversion reads it; fallback when
// there is none.
float ParseMarkupFloat(const TempString& value, const float fallback)
{
    const char* begin = value.c_str();
    char* end = nullptr;
    const float result = strtof_l(begin, &end, MarkupNumberLocale());
    // "1.5em" gives 1.5, while "wide" leaves end at begin and gives the fallback.
    return end == begin ? fallback : result;
}

ColorRGBA32 ParseMarkupColorValue(const TempString& value)
{
    ColorRGBA32 color = kMarkupWhite;
    if (!ParseHtmlColor(value.c_str(), color))
        color = kMarkupWhite;
    return color;
}
} // namespace

// Returns the tag's number and moves index to the character after the name, or returns -1 and
// leaves index alone. For a color tag with a value at position 0, index ends at 6, on the equals
// sign. The closing flag has meaning only when a tag was found.
int ParseRichTextTag(const uint16_t* text, const int length, int& index, bool& closing)
{
    const int p = index;
    if (p < 0 || p >= length || text[p] != '<' || p + 1 == length)
        return -1;
    closing = text[p + 1] == '/';
    const int nameStart = closing ? p + 2 : p + 1;
    for (int tag = 0; tag < kRichTextTagCount; ++tag)
    {
        const int matched = MatchRichTextName(text, length, nameStart, kRichTextTagNames[tag]);
        if (matched == 0)
            continue;
        const int after = nameStart + matched;
        if (after >= length)
            continue;
        const uint16_t u = text[after];
        // The character after the name must end it, so a tag spelled "bold" is not taken for b. A
        // closing tag admits no equals sign, and quad may be followed by a space because its
        // attributes come next.
        if ((!closing && u == '=') || (tag == kRichTextQuad && u == ' ') || u == '>')
        {
            index = after;
            return tag;
        }
    }
    return -1;
}

// On success index stands on the equals sign that ParseTagValue expects; on failure it does not
// move.
int ParseTagAttributeName(const uint16_t* text, const int length, int& index)
{
    for (int tag = 0; tag < kRichTextTagCount; ++tag)
    {
        const int matched = MatchRichTextName(text, length, index, kRichTextTagNames[tag]);
        if (matched != 0 && index + matched < length && text[index + matched] == '=')
        {
            index += matched;
            return tag;
        }
    }
    return -1;
}

// Leaves index on the character that ended the value, or at length, without consuming it.
TempString ParseTagValue(const uint16_t* text, const int length, int& index, const bool stopAtSpace)
{
    TempString value;
    if (index < 0 || index >= length || text[index] != '=')
        return value;
    ++index;
    for (; index < length; ++index)
    {
        const uint16_t u = text[index];
        if (u == '>' || (stopAtSpace && u == ' '))
            break;
        value.push_back(char(u & 0xff));
    }
    const size_t size = value.size();
    // Matching quotes are removed from three characters up: 'red' becomes red, while an empty pair
    // of quotes stays as it is.
    if (size >= 3 && value[0] == value[size - 1] && (value[0] == '\'' || value[0] == '"'))
        value = value.substr(1, size - 2);
    return value;
}

// Each round moves index on, either past a known name and its value or by one character, so the
// loop ends. For " size=20 width=2" it skips the space, reads 20, skips the next space and reads
// 2. A float that cannot be read keeps the value the change already had.
void ParseQuadAttributes(const uint16_t* text, const int length, int& index, TextFormatChange& change)
{
    while (index >= 0 && index < length && text[index] != '>')
    {
        switch (ParseTagAttributeName(text, length, index))
        {
        case kRichTextColor:
            change.flags |= kFormatColor;
            change.color = ParseMarkupColorValue(ParseTagValue(text, length, index, true));
            break;
        case kRichTextSize:
            change.flags |= kFormatSize;
            change.size = int(StringToLong(ParseTagValue(text, length, index, true).c_str()));
            break;
        case kRichTextMaterial:
            change.flags |= kFormatMaterial;
            change.material = int(StringToLong(ParseTagValue(text, length, index, true).c_str()));
            break;
        case kRichTextQuadX:
            change.x = ParseMarkupFloat(ParseTagValue(text, length, index, true), change.x);
            break;
        case kRichTextQuadY:
            change.y = ParseMarkupFloat(ParseTagValue(text, length, index, true), change.y);
            break;
        case kRichTextQuadWidth:
            change.width = ParseMarkupFloat(ParseTagValue(text, length, index, true), change.width);
            break;
        case kRichTextQuadHeight:
            change.height = ParseMarkupFloat(ParseTagValue(text, length, index, true), change.height);
            break;
        default:
            ++index;
            break;
        }
    }
}

// A closing change must carry the same flags as the latest one still open, closing bit aside.
// Closing bold while an inner italic is open fails at once, and a tag left open fails at the end.
bool ValidateFormatChanges(const TextFormatChanges& changes)
{
    dynamic_array<int> open(MemoryLabel::TempAlloc);
    for (const TextFormatChange& change : changes)
    {
        if ((change.flags & kFormatClosing) == 0)
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || open.back() != (change.flags & ~kFormatClosing))
            return false;
        open.pop_back();
    }
    return open.empty();
}

void ParseRichTextFormatChanges(const uint16_t* text, const int length, TextFormatChanges& changes)
{
    changes.clear();
    for (int p = 0; p < length;)
    {
        int index = p;
        bool closing = false;
        const int tag = ParseRichTextTag(text, length, index, closing);
        if (tag < 0)
        {
            ++p;
            continue;
        }

        TextFormatChange change;
        change.start = p;
        // Attribute names such as x are not formats on their own. They get the bare closing bit,
        // which matches no open change, so validation empties the whole list.
        if (tag <= kRichTextQuad)
            change.flags = (1 << tag) | (closing ? kFormatClosing : 0);
        else
            change.flags = kFormatClosing;

        if (!closing)
        {
            switch (tag)
            {
            case kRichTextColor:
                change.color = ParseMarkupColorValue(ParseTagValue(text, length, index, false));
                break;
            case kRichTextSize:
                change.size = int(StringToLong(ParseTagValue(text, length, index, false).c_str()));
                break;
            case kRichTextMaterial:
                change.material = int(StringToLong(ParseTagValue(text, length, index, false).c_str()));
                break;
            case kRichTextQuad:
                ParseQuadAttributes(text, length, index, change);
                break;
            default:
                break;
            }
        }

        // A tag whose value runs to the end of the text has no ">": it ends
        // with the text rather than one character past it.
        change.length = (index < length ? index + 1 : length) - change.start;
        changes.push_back(change);
        if (tag == kRichTextQuad && !closing)
        {
            // The quad is closed at once by a change that covers no text. It copies the flags
            // gathered from the attributes, without which the pair would not match in
            // ValidateFormatChanges.
            TextFormatChange closingHalf = change;
            closingHalf.flags |= kFormatClosing;
            closingHalf.length = 0;
            changes.push_back(closingHalf);
        }
        p = index + 1;
    }

    if (!ValidateFormatChanges(changes))
        changes.clear();
}

TextFormatStack::TextFormatStack(const ColorRGBA32 color, const int size, const int style)
    : m_Formats(MemoryLabel::Font)
{
    // This base entry keeps the stack from being empty, which the back() call in Apply relies on.
    m_Formats.push_back(TextFormat{style, color, size, 0, 0.0f, 0.0f, 1.0f, 1.0f});
}

void TextFormatStack::Apply(const TextFormatChange& change)
{
    if ((change.flags & kFormatClosing) != 0)
    {
        // The bottom entry holds the base settings; a validated list never
        // closes more than it opened.
        if (m_Formats.size() > 1)
            m_Formats.pop_back();
        return;
    }
    // Starting from a copy lets tags nest: over a base size of 20, bold and then size 30 give bold
    // at 30, and closing the size returns to bold at 20.
    TextFormat format = m_Formats.back();
    if ((change.flags & kFormatBold) != 0)
        format.style |= 1;
    if ((change.flags & kFormatItalic) != 0)
        format.style |= 2;
    if ((change.flags & kFormatColor) != 0)
        format.color = change.color;
    if ((change.flags & kFormatSize) != 0)
        format.size = change.size;
    if ((change.flags & kFormatMaterial) != 0)
        format.material = change.material;
    m_Formats.push_back(format);
}
} // namespace TextRenderingPrivate
