#pragma once

#include <cstdio>
#include <vector>

#include "Platform/CoreText/SystemFontLocator.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Text/Font.h"

// A system without fonts: the atlas holds only what the font's own data renders.
class NoInstalledFonts : public ISystemFontLocator
{
public:
    SystemFontRecord FindSystemFontFile(const char*, bool, bool) override { return SystemFontRecord(); }
};

inline std::vector<uint8_t> ReadDejaVuSansFile()
{
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(DEROZ_TEST_DEJAVU_SANS, "rb");
    if (file == nullptr)
        return bytes;
    uint8_t buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + count);
    std::fclose(file);
    return bytes;
}

// DejaVu Sans, dynamic at 16, with an atlas texture of its own; null when the
// file cannot be read. The font and texture classes must be registered.
inline TextRenderingPrivate::Font* MakeDejaVuSans(Texture2D*& texture)
{
    const std::vector<uint8_t> bytes = ReadDejaVuSansFile();
    if (bytes.empty())
        return nullptr;
    auto* const font = static_cast<TextRenderingPrivate::Font*>(Object::CreateByClassID(
        TextRenderingPrivate::Font::kClassID, 0, MemoryLabel::Default, CreationMode::RegisterNow));
    font->SetName("DejaVu Sans");
    font->m_ConvertCase = TextRenderingPrivate::Font::kDynamicConvertCase;
    font->m_FontSize = 16;
    font->m_FontNames.emplace_back("DejaVu Sans");
    font->m_FontData.assign(bytes.data(), bytes.data() + bytes.size());
    texture = static_cast<Texture2D*>(
        Object::CreateByClassID(Texture2D::kClassID, 0, MemoryLabel::Default, CreationMode::RegisterNow));
    font->m_Texture = PPtr<Texture>(texture);
    font->PostLoadSetup(1);
    return font;
}
