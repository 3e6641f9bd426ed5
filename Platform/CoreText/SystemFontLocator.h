#pragma once

#include "Runtime/Core/Containers/LabelledString.h"

// What the system knows of an installed font file: names, the file, traits.
// Fields are empty (and both traits false) when the lookup found nothing.
struct SystemFontRecord
{
    EngineString postScriptName;
    EngineString familyName;
    EngineString styleName;
    EngineString path;
    bool bold = false;
    bool italic = false;
};

// Finds the installed font file that best matches a family and traits. The
// answer may name another family than the one asked for.
class ISystemFontLocator
{
public:
    virtual ~ISystemFontLocator() = default;
    virtual SystemFontRecord FindSystemFontFile(const char* familyName, bool bold, bool italic) = 0;
};

// The process's locator: fontconfig unless a test installed another.
ISystemFontLocator& GetSystemFontLocator();
// Null restores the fontconfig locator. The locator is not owned.
void SetSystemFontLocator(ISystemFontLocator* locator);
// Releases what the fontconfig locator loaded (its configuration and caches);
// the next lookup loads them again.
void ReleaseSystemFontLocator();
