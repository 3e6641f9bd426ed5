/*
 * Answers font lookups through fontconfig, or through a replacement locator when one is installed.
 * The fontconfig library is initialised on the first lookup and shut down by the release call,
 * after which a later lookup initialises it again.
 */
#include "Platform/CoreText/SystemFontLocator.h"

#include <fontconfig/fontconfig.h>

namespace
{
// Matches through fontconfig: family, weight (bold at FC_WEIGHT_BOLD and
// above) and slant (anything but roman is italic).
class FontconfigLocator : public ISystemFontLocator
{
public:
    SystemFontRecord FindSystemFontFile(const char* familyName, const bool bold, const bool italic) override
    {
        SystemFontRecord record;
        if (!m_Loaded)
        {
            // A failed start leaves m_Loaded false, so the next lookup tries again and this one
            // returns an empty record.
            if (!FcInit())
                return record;
            m_Loaded = true;
        }
        FcPattern* pattern = FcPatternCreate();
        if (pattern == nullptr)
            return record;
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        // The configuration's rules (such as family aliases) run first and the defaults then fill
        // what is still unset; FcFontMatch expects both to have been done.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (match == nullptr)
            return record;
        // The strings fetched below belong to the match pattern, so they must be read before it is
        // destroyed. A property the match lacks leaves its record field at the default.
        FcChar8* text = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch)
            record.path = reinterpret_cast<const char*>(text);
        if (FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch)
            record.familyName = reinterpret_cast<const char*>(text);
        if (FcPatternGetString(match, FC_STYLE, 0, &text) == FcResultMatch)
            record.styleName = reinterpret_cast<const char*>(text);
        if (FcPatternGetString(match, FC_POSTSCRIPT_NAME, 0, &text) == FcResultMatch)
            record.postScriptName = reinterpret_cast<const char*>(text);
        int value = 0;
        // Traits describe the font found, not the one requested: asking for bold where only a
        // regular face exists gives false. Semi-bold lies below the threshold and is not bold,
        // while an oblique slant counts as italic.
        if (FcPatternGetInteger(match, FC_WEIGHT, 0, &value) == FcResultMatch)
            record.bold = value >= FC_WEIGHT_BOLD;
        if (FcPatternGetInteger(match, FC_SLANT, 0, &value) == FcResultMatch)
            record.italic = value != FC_SLANT_ROMAN;
        FcPatternDestroy(match);
        return record;
    }

    void Release()
    {
        // Guarded so that FcFini runs only after a successful FcInit, and a repeated release does
        // nothing.
        if (m_Loaded)
            FcFini();
        m_Loaded = false;
    }

private:
    bool m_Loaded = false;
};

FontconfigLocator gFontconfigLocator;
ISystemFontLocator* gSystemFontLocator = nullptr;
} // namespace

ISystemFontLocator& GetSystemFontLocator()
{
    return gSystemFontLocator != nullptr ? *gSystemFontLocator : gFontconfigLocator;
}

void SetSystemFontLocator(ISystemFontLocator* locator)
{
    gSystemFontLocator = locator;
}

void ReleaseSystemFontLocator()
{
    gFontconfigLocator.Release();
}
