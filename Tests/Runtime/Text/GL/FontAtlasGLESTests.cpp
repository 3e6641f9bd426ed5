#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "Platform/CoreText/SystemFontLocator.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Text/Font.h"
#include "Tests/Runtime/Graphics/Textures/GL/TextureObjectModelGLES.h"

namespace
{
void RegisterFontGLESClasses()
{
    Texture2D::RegisterClassInfo();
    TextRenderingPrivate::Font::RegisterClassInfo();
}

// A system without fonts: the atlas holds only what the font's own data renders.
class NoInstalledFonts : public ISystemFontLocator
{
public:
    SystemFontRecord FindSystemFontFile(const char*, bool, bool) override { return SystemFontRecord(); }
};

std::vector<uint8_t> ReadWholeFile(const char* path)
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

// Level 0 of the atlas read through a framebuffer: its single channel as grey.
GoldenImage ReadAtlasLevel(GfxDeviceGLES& device, const TextureID texture, const int width, const int height)
{
    const GLFunctionsGLES& gl = device.GetCallLayer().gl;
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GetGLTextureName(texture), 0);
    GoldenImage image;
    if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GLenum(GL_FRAMEBUFFER_COMPLETE))
    {
        image = GoldenImage(width, height);
        std::vector<uint8_t> texels(size_t(width) * height * 4);
        gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // Golden pictures are stored bottom row first (as the display reads back):
        // texel row 0 goes last, so the picture shows the atlas as uploaded.
        for (int y = 0; y < height; ++y)
        {
            const uint8_t* row = texels.data() + size_t(height - 1 - y) * width * 4;
            uint8_t* out = image.rgba.data() + size_t(y) * width * 4;
            for (int x = 0; x < width; ++x)
            {
                out[x * 4 + 0] = out[x * 4 + 1] = out[x * 4 + 2] = row[x * 4];
                out[x * 4 + 3] = 255;
            }
        }
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    device.InvalidateState();
    return image;
}
} // namespace

class FontAtlasGLESTest : public TextureObjectModelGLESTest
{
protected:
    void SetUp() override
    {
        StartTextureObjectModel(&RegisterFontGLESClasses);
        if (HasFatalFailure())
            return;
        TextRenderingPrivate::Font::InitializeClass();
        SetSystemFontLocator(&m_Locator);
    }
    void TearDown() override
    {
        SetSystemFontLocator(nullptr);
        StopTextureObjectModel(&TextRenderingPrivate::Font::CleanupClass);
    }

    template <class T>
    T& Make()
    {
        return *static_cast<T*>(
            Object::CreateByClassID(T::kClassID, 0, MemoryLabel::Default, CreationMode::RegisterNow));
    }

private:
    NoInstalledFonts m_Locator;
};

TEST_F(FontAtlasGLESTest, CachedTextMatchesItsGolden)
{
    const std::vector<uint8_t> bytes = ReadWholeFile(DEROZ_TEST_DEJAVU_SANS);
    ASSERT_FALSE(bytes.empty());
    TextRenderingPrivate::Font& font = Make<TextRenderingPrivate::Font>();
    font.SetName("DejaVu Sans");
    font.m_ConvertCase = TextRenderingPrivate::Font::kDynamicConvertCase;
    font.m_FontSize = 16;
    font.m_FontNames.emplace_back("DejaVu Sans");
    font.m_FontData.assign(bytes.data(), bytes.data() + bytes.size());
    Texture2D& texture = Make<Texture2D>();
    font.m_Texture = PPtr<Texture>(&texture);
    font.PostLoadSetup(1);

    const uint16_t text[] = {'D', 'e', 'r', 'o', 'z', ' ', '0', '1', '2', '3'};
    ASSERT_TRUE(font.CacheFontForText(text, 10, 0, 0, 1.0f));
    const GoldenImage atlas = ReadAtlasLevel(*device, texture.GetTextureID(), 256, 256);
    ASSERT_EQ(atlas.width, 256);
    EXPECT_TRUE(MatchesGoldenImage("FontAtlasDejaVuSans16", atlas, 0));
}
