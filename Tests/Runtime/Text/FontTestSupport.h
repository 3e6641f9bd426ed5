#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Graphics/Textures/TextureTestSupport.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"

inline std::vector<uint8_t> ReadFontFile(const char* path)
{
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return bytes;
    uint8_t buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + count);
    std::fclose(file);
    return bytes;
}

// A fake glyph: 6 x 8 coverage (nothing for a space), advancing 7.
inline bool RenderSixByEightGlyph(const uint32_t code, TextRenderingPrivate::GlyphImage& image)
{
    static const uint8_t pixels[6 * 8] = {};
    image = TextRenderingPrivate::GlyphImage();
    image.width = code == ' ' ? 0 : 6;
    image.height = code == ' ' ? 0 : 8;
    image.pitch = image.width;
    image.pixels = code == ' ' ? nullptr : pixels;
    image.vert = Rectf(0.0f, 8.0f, float(image.width), -float(image.height));
    image.advance = 7.0f;
    return true;
}

// Textures and fonts over a recording device; FreeType runs from the font
// class's initialisation to its clean-up.
class FontFixture : public TextureFixture
{
protected:
    void RegisterClasses() override
    {
        TextureFixture::RegisterClasses();
        RegisterClassCallbacks(TextRenderingPrivate::Font::kClassID, &TextRenderingPrivate::Font::RegisterClassInfo,
                               nullptr, nullptr, nullptr);
    }

    void SetUp() override
    {
        TextureFixture::SetUp();
        TextRenderingPrivate::Font::InitializeClass();
    }
    // Fonts close their faces when the base deletes them: FreeType stops after.
    void TearDown() override
    {
        TextRenderingPrivate::SetGlyphRenderer(nullptr);
        TextureFixture::TearDown();
        TextRenderingPrivate::Font::CleanupClass();
    }

    TextRenderingPrivate::Font& MakeFont() { return Make<TextRenderingPrivate::Font>(); }

    // A dynamic font of the given size with an atlas texture of its own.
    TextRenderingPrivate::Font& MakeDynamicFont(const int size)
    {
        TextRenderingPrivate::Font& font = MakeFont();
        font.SetName("dynamic");
        font.m_ConvertCase = TextRenderingPrivate::Font::kDynamicConvertCase;
        font.m_FontSize = size;
        font.m_Texture = PPtr<Texture>(&Make<Texture2D>());
        return font;
    }
};
