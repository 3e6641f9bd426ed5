// The services a font read reaches beyond the texture classes: no clock (frame
// 0), no built-in resources, no managed side, no material textures, and a
// system without fonts, so that only the fuzzed bytes are ever opened.
#include <cstdlib>

#include "Platform/CoreText/SystemFontLocator.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Text/Font.h"

namespace
{
class NoSystemFonts : public ISystemFontLocator
{
public:
    SystemFontRecord FindSystemFontFile(const char*, bool, bool) override { return SystemFontRecord(); }
};

NoSystemFonts gNoSystemFonts;
} // namespace

TimeManager* GetTimeManagerPtr()
{
    return nullptr;
}

BuiltinResourceManager* GetBuiltinResourceManagerPtr()
{
    return nullptr;
}

Object* BuiltinResourceManager::GetResource(int32_t, const char*)
{
    std::abort();
}

ISystemFontLocator& GetSystemFontLocator()
{
    return gNoSystemFonts;
}

void TextRenderingPrivate::Font::InvokeTextureRebuilt()
{
}

void ReleaseSystemFontLocator()
{
}

Texture* Deroz::Material::GetTexture(FastPropertyName) const
{
    return nullptr;
}
