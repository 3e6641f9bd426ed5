/*
 * Splits a combined shader text by stage name and recognises array uniforms by name or size.
 * Extraction is a plain text scan that repeatedly finds an opening key, then its matching end, and
 * copies body and surrounding text apart. It does not interpret comments or conditions.
 */
#include "Runtime/Graphics/Device/ShaderTextSections.h"

#include <cstring>

namespace
{
constexpr std::string_view kSectionEndMarker = "#endif";
constexpr std::string_view kConditionalMarker = "#if";

// Independent of the locale, and valid for negative char values, which std::isspace does not
// accept.
bool IsSectionBlank(const char character)
{
    return character == '\t' || character == '\n' || character == '\v' || character == '\f' || character == '\r' ||
           character == ' ';
}

// Where the key opens a block of exactly that name, from position on.
size_t FindSectionKey(const std::string_view source, const std::string_view key, size_t position)
{
    position = source.find(key, position);
    while (position != std::string_view::npos)
    {
        // A search for "#ifdef VERT" also hits "#ifdef VERTEX"; the character after the key tells
        // them apart. A key at the very end of the text has no body and does not count.
        const size_t after = position + key.size();
        if (after < source.size() && IsSectionBlank(source[after]))
            return position;
        // Only a prefix of a longer name: look further while the key still fits.
        if (source.size() - (position + 1) < key.size())
            return std::string_view::npos;
        position = source.find(key, position + 1);
    }
    return position;
}

// The "#endif" that closes a block whose body starts at position, or npos.
size_t FindSectionEnd(const std::string_view source, size_t position)
{
    int depth = 1;
    for (;;)
    {
        const size_t end = source.find(kSectionEndMarker, position);
        if (end == std::string_view::npos)
            return std::string_view::npos;
        // This marker also matches "#ifdef" and "#ifndef", but not "#endif". In "#if A #endif
        // #endif" the depth goes from 1 to 2, back to 1, then to 0 at the second "#endif".
        const size_t nested = source.find(kConditionalMarker, position);
        if (nested != std::string_view::npos && nested < end)
        {
            ++depth;
            position = nested + kConditionalMarker.size();
            continue;
        }
        --depth;
        if (depth == 0)
            return end;
        position = end + kSectionEndMarker.size();
    }
}
} // namespace

TempString ExtractIfdefSection(const std::string_view name, const std::string_view source, TempString* const remainder)
{
    TempString key("#ifdef ");
    key.append(name);

    if (remainder != nullptr)
        remainder->clear();
    TempString result;
    // The remainder resumes after each "#endif" and the character after it.
    size_t resumeAt = 0;
    bool foundBlock = false;
    size_t position = 0;
    for (;;)
    {
        const size_t keyAt = FindSectionKey(source, key, position);
        if (keyAt == std::string_view::npos)
            break;
        const size_t bodyAt = keyAt + key.size();
        const size_t endAt = FindSectionEnd(source, bodyAt);
        if (endAt == std::string_view::npos)
            break;

        // The body starts right behind the name, so it includes the blank that ended the name.
        result.append(source.substr(bodyAt, endAt - bodyAt));
        // The comparison also prevents a wrapped length when a block opens directly behind the
        // previous "#endif", where resumeAt is one past keyAt.
        if (remainder != nullptr && resumeAt < keyAt)
            remainder->append(source.substr(resumeAt, keyAt - resumeAt));
        resumeAt = endAt + kSectionEndMarker.size() + 1;
        foundBlock = true;
        position = endAt + 1;
    }

    if (remainder != nullptr)
    {
        // After a final "#endif" with nothing behind it, resumeAt is one past the text's size, and
        // substr would throw without the size test.
        if (!foundBlock)
            remainder->assign(source);
        else if (resumeAt < source.size())
            remainder->append(source.substr(resumeAt));
    }
    return result;
}

bool IsArrayUniformName(const char* const name, const size_t length, const int32_t arraySize, bool* const bracketed)
{
    // The length test keeps memcmp inside the name and asks for at least one character before the
    // brackets: "a[0]" passes, "[0]" does not.
    const bool endsWithFirstElement = length >= 4 && std::memcmp(name + length - 3, "[0]", 3) == 0;
    if (bracketed != nullptr)
        *bracketed = endsWithFirstElement;
    return endsWithFirstElement || arraySize > 1;
}
