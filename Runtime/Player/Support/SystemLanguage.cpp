/*
 * Maps a language value to its code by position in a fixed table, so the table's order is the
 * mapping itself.
 */
#include "Runtime/Player/Support/SystemLanguage.h"

namespace
{
constexpr const char* kLanguageCodes[] = {
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi",
    "fr", "de", "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt", "no", "pl",
    "pt", "ro", "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi",
};
constexpr int kLanguageCount = static_cast<int>(sizeof(kLanguageCodes) / sizeof(kLanguageCodes[0]));
// Stops the build when a code is added or dropped; a changed order would still compile.
static_assert(kLanguageCount == 40);
} // namespace

const char* SystemLanguageToCode(const int language)
{
    if (language < 0 || language >= kLanguageCount)
        return "";
    return kLanguageCodes[language];
}
