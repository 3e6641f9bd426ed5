/*
 * Rasterises a font into its glyph atlas on a GLES device and compares pixels with stored golden
 * pictures. The fixture starts the texture model, font class and font locator. Each test then
 * makes a font with its texture, fills the atlas by caching text or populating a layout, and hands
 * the texture to one of two readback helpers. One helper copies the atlas itself, the other draws
 * the layout's quads with it. Both talk to GL directly, so after their work they invalidate the
 * state the device tracks. The atlas must be filled before a helper runs, since the helpers only
 * read it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Tests/Runtime/Graphics/Textures/GL/TextureObjectModelGLES.h"
#include "Tests/Runtime/Text/GL/DejaVuSansGLES.h"

namespace
{
// Passed to StartTextureObjectModel as a callback, so both classes are registered before SetUp
// initialises the font class.
void RegisterFontGLESClasses()
{
    Texture2D::RegisterClassInfo();
    TextRenderingPrivate::Font::RegisterClassInfo();
}

// Level 0 of the atlas read through a framebuffer: its single channel as grey.
GoldenImage ReadAtlasLevel(GfxDeviceGLES& device, const TextureID texture, const int width, const int height)
{
    const GLFunctionsGLES& gl = device.GetCallLayer().gl;
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // GLES has no call that reads a texture's texels back directly, so the level is attached as a
    // colour target and fetched with glReadPixels.
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GetGLTextureName(texture), 0);
    GoldenImage image;
    if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GLenum(GL_FRAMEBUFFER_COMPLETE))
    {
        image = GoldenImage(width, height);
        // The cast comes first so that the product is computed in size_t. Rows of four-byte texels
        // always meet GL's default pack alignment of 4, so they arrive without padding: 256 x 256
        // takes 262144 bytes.
        std::vector<uint8_t> texels(size_t(width) * height * 4);
        gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        // Golden pictures are stored bottom row first (as the display reads back):
        // texel row 0 goes last, so the picture shows the atlas as uploaded.
        for (int y = 0; y < height; ++y)
        {
            // With height 256, picture row 0 takes texel row 255 and picture row 255 takes texel
            // row 0.
            const uint8_t* row = texels.data() + size_t(height - 1 - y) * width * 4;
            uint8_t* out = image.rgba.data() + size_t(y) * width * 4;
            for (int x = 0; x < width; ++x)
            {
                // The framebuffer read delivers the coverage in red, whereas the text shader below
                // samples it as alpha.
                out[x * 4 + 0] = out[x * 4 + 1] = out[x * 4 + 2] = row[x * 4];
                out[x * 4 + 3] = 255;
            }
        }
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    // The framebuffer binding was changed behind the device's back, so its tracked state can't be
    // relied on by later device calls.
    device.InvalidateState();
    return image;
}
// UI text vertices in a rectangle centred on the origin (pixels, y up) to
// clip space, coloured by their colour and the atlas's coverage.
constexpr const char* kTextVertexText = "#version 300 es\n"
                                        "uniform vec2 halfSize;\n"
                                        "in vec3 position;\n"
                                        "in vec4 color;\n"
                                        "in vec2 uv;\n"
                                        "out vec4 vertexColor;\n"
                                        "out vec2 texcoord;\n"
                                        "void main()\n"
                                        "{\n"
                                        "    vertexColor = color;\n"
                                        "    texcoord = uv;\n"
                                        "    gl_Position = vec4(position.xy / halfSize, 0.0, 1.0);\n"
                                        "}\n";
// Coverage scales only the alpha and leaves the colour unmultiplied, which is what the
// GL_SRC_ALPHA blend factor below expects. Opaque red at coverage 0.5 over black ends up as half
// red.
constexpr const char* kTextFragmentText = "#version 300 es\n"
                                          "precision mediump float;\n"
                                          "uniform sampler2D atlas;\n"
                                          "in vec4 vertexColor;\n"
                                          "in vec2 texcoord;\n"
                                          "out vec4 fragColor;\n"
                                          "void main()\n"
                                          "{\n"
                                          "    fragColor = vec4(vertexColor.rgb, vertexColor.a * "
                                          "texture(atlas, texcoord).a);\n"
                                          "}\n";

// Draws the layout's quads with the atlas into an offscreen width x height
// target over black (alpha blended, the target's alpha kept opaque) and
// reads it back.
GoldenImage DrawTextLayout(GfxDeviceGLES& device, const NativeTextGenerator& layout, const TextureID atlas,
                           const int width, const int height)
{
    GLCallLayerGLES& layer = device.GetCallLayer();
    const GLFunctionsGLES& gl = layer.gl;
    GoldenImage image;

    const uint32_t vertexShader = layer.CreateShader(0, kTextVertexText);
    const uint32_t fragmentShader = layer.CreateShader(4, kTextFragmentText);
    uint32_t program = layer.CreateGraphicsProgram(vertexShader, 0, 0, 0, fragmentShader);
    layer.LinkProgram(program);
    // The linked program no longer needs the shader objects. GL keeps a deleted shader alive for
    // as long as it is still attached to a program.
    gl.glDeleteShader(vertexShader);
    gl.glDeleteShader(fragmentShader);
    if (!layer.CheckProgram(program))
        return image;

    GLuint renderbuffer = 0;
    gl.glGenRenderbuffers(1, &renderbuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);

    // Two triangles per quad of four vertices.
    std::vector<uint16_t> indices;
    for (int quad = 0; quad < layout.vertexCount / 4; ++quad)
    {
        // Sixteen-bit indices reach vertex 65535, so at most 16384 quads can be addressed; the
        // last would start at vertex 65532.
        const uint16_t first = uint16_t(quad * 4);
        // Quad 1 gives 4, 5, 6 and 6, 7, 4: both triangles share the diagonal between its first
        // and third vertices.
        const uint16_t corners[] = {
            first, uint16_t(first + 1), uint16_t(first + 2), uint16_t(first + 2), uint16_t(first + 3), first};
        indices.insert(indices.end(), corners, corners + 6);
    }
    GLuint vertexArray = 0;
    gl.glGenVertexArrays(1, &vertexArray);
    // Bound before the buffers because a vertex array records the element buffer binding and the
    // attribute pointers. The draw call depends on both.
    gl.glBindVertexArray(vertexArray);
    GLuint buffers[2] = {};
    gl.glGenBuffers(2, buffers);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(layout.vertexCount * sizeof(UIVertex)), layout.vertices.data(),
                    GL_STATIC_DRAW);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                    GL_STATIC_DRAW);
    const GLint position = gl.glGetAttribLocation(program, "position");
    const GLint color = gl.glGetAttribLocation(program, "color");
    const GLint uv = gl.glGetAttribLocation(program, "uv");
    gl.glEnableVertexAttribArray(GLuint(position));
    gl.glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                             reinterpret_cast<const void*>(offsetof(UIVertex, position)));
    gl.glEnableVertexAttribArray(GLuint(color));
    // Normalised: the four colour bytes reach the shader as 0 to 1, so 255 becomes 1.0.
    gl.glVertexAttribPointer(GLuint(color), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex),
                             reinterpret_cast<const void*>(offsetof(UIVertex, color)));
    gl.glEnableVertexAttribArray(GLuint(uv));
    gl.glVertexAttribPointer(GLuint(uv), 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                             reinterpret_cast<const void*>(offsetof(UIVertex, uv0)));

    gl.glUseProgram(program);
    // For 96 x 64 this is (48, 32), so a vertex at (-48, 32) lands on clip position (-1, 1), the
    // upper left corner.
    const float halfSize[2] = {float(width) * 0.5f, float(height) * 0.5f};
    // glUniform calls act on the program in use, so they must follow glUseProgram.
    gl.glUniform2fv(gl.glGetUniformLocation(program, "halfSize"), 1, halfSize);
    // Sampler value 0 selects texture unit 0, the unit the atlas is bound to just below.
    gl.glUniform1i(gl.glGetUniformLocation(program, "atlas"), 0);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, GetGLTextureName(atlas));

    gl.glViewport(0, 0, width, height);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_CULL_FACE);
    // Scissor and colour mask also restrict glClear, so both are reset before it; otherwise
    // earlier state could leave parts of the target uncleared.
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glEnable(GL_BLEND);
    gl.glBlendEquation(GL_FUNC_ADD);
    // The separate alpha factors, zero for the source and one for the target, keep the cleared
    // alpha of 1. Glyph edges therefore don't make the picture translucent.
    gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // With an element buffer bound, the null pointer means byte offset 0 in that buffer.
    gl.glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, nullptr);

    image = GoldenImage(width, height);
    // Must run while the offscreen framebuffer is still bound. GL returns the bottom row first,
    // which is already the golden order, so no flip is needed here.
    gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());

    gl.glDisable(GL_BLEND);
    gl.glBindVertexArray(0);
    gl.glDeleteVertexArrays(1, &vertexArray);
    gl.glDeleteBuffers(2, buffers);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    gl.glDeleteRenderbuffers(1, &renderbuffer);
    gl.glUseProgram(0);
    gl.glDeleteProgram(program);
    device.InvalidateState();
    return image;
}
} // namespace

// Owns the set-up and tear-down of the font system around each GL test. The order mirrors itself:
// the locator is installed last and removed first.
class FontAtlasGLESTest : public TextureObjectModelGLESTest
{
protected:
    void SetUp() override
    {
        StartTextureObjectModel(&RegisterFontGLESClasses);
        // A fatal assertion inside a called function returns only from that function, so SetUp has
        // to check for it and stop by itself.
        if (HasFatalFailure())
            return;
        TextRenderingPrivate::Font::InitializeClass();
        SetSystemFontLocator(&m_Locator);
    }
    void TearDown() override
    {
        // The locator is registered by address and is a member of this fixture, so the pointer is
        // dropped before the fixture is destroyed.
        SetSystemFontLocator(nullptr);
        StopTextureObjectModel(&TextRenderingPrivate::Font::CleanupClass);
    }

private:
    NoInstalledFonts m_Locator;
};

TEST_F(FontAtlasGLESTest, CachedTextMatchesItsGolden)
{
    Texture2D* texture = nullptr;
    TextRenderingPrivate::Font* const font = MakeDejaVuSans(texture);
    ASSERT_NE(font, nullptr) << DEROZ_TEST_DEJAVU_SANS;

    const uint16_t text[] = {'D', 'e', 'r', 'o', 'z', ' ', '0', '1', '2', '3'};
    // The count must equal the array's length, as the text has no terminator.
    ASSERT_TRUE(font->CacheFontForText(text, 10, 0, 0, 1.0f));
    const GoldenImage atlas = ReadAtlasLevel(*device, texture->GetTextureID(), 256, 256);
    // Stops here if the framebuffer was incomplete and the helper returned an image that was never
    // given a size.
    ASSERT_EQ(atlas.width, 256);
    EXPECT_TRUE(MatchesGoldenImage("FontAtlasDejaVuSans16", atlas, 0));
}

// Marked-up UI text, centred and wrapped in a 96 x 64 box, drawn from the
// layout's vertices and the atlas.
TEST_F(FontAtlasGLESTest, LaidOutUITextMatchesItsGolden)
{
    Texture2D* texture = nullptr;
    TextRenderingPrivate::Font* const font = MakeDejaVuSans(texture);
    ASSERT_NE(font, nullptr) << DEROZ_TEST_DEJAVU_SANS;

    NativeTextGenerator layout;
    NativeTextGenerationSettings settings;
    settings.fontSize = 16;
    settings.richText = true;
    // Anchor 4 centres the lines on the box, whose middle is the origin that the vertex shader
    // maps to the centre of the target.
    settings.anchor = 4;
    settings.extents = Vector2f(96.0f, 64.0f);
    ASSERT_TRUE(layout.Populate("Deroz <b>UI</b> <color=red>text</color>", font, settings));
    ASSERT_EQ(layout.lines.size(), 2u) << "wrapped after \"UI\"";

    // The size repeats the layout's extents, so one layout unit is one pixel. The texture id is
    // taken after Populate, once the layout's glyphs have been requested.
    const GoldenImage picture = DrawTextLayout(*device, layout, texture->GetTextureID(), 96, 64);
    ASSERT_EQ(picture.width, 96);
    EXPECT_TRUE(MatchesGoldenImage("TextLayoutDejaVuSans16", picture, 1));
}
