/*
 * Creates shaders, programs, textures and blits on a live ES 3 context and checks the results by
 * reading pixels, querying GL or searching the captured log. The fixture helpers make a source
 * texture registered under an engine identifier and a framebuffer to draw into; a blit is prepared
 * for a variant, drawn, and its pixels are read back. Functions that take a GL name by reference
 * set it to kNone when they delete the object, so tests copy a name they still need. The last test
 * checks the generated shader texts alone and needs no context.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GLESLiveContextTest.h"
#include "Platform/GLContext/GLContext.h"
#include "Runtime/Graphics/Backends/GLES/DeviceStateGLES.h"
#include "Runtime/Graphics/Backends/GLES/FullscreenBlitGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/GraphicsCapsInitGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Device/DeviceTextureMap.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

// glIsProgram is not in the call layer's table.
bool IsGLProgramName(const uint32_t name)
{
    const auto isProgram = reinterpret_cast<PFNGLISPROGRAMPROC>(GetGLProcAddress("glIsProgram"));
    return isProgram(name) == GL_TRUE;
}

// GL objects on a real context: Mesa's surfaceless display with llvmpipe.
class GLESResourceTest : public GLESLiveContextTest
{
protected:
    void SetUp() override
    {
        GLESLiveContextTest::SetUp();
        if (HasFatalFailure())
            return;
        // The map must exist before MakeTexture registers its first record. It is skipped after a
        // failed setup, since the ASSERTs in the base SetUp do not end this function.
        CreateDeviceTextureMap();
    }
    void TearDown() override
    {
        // The identifiers start at 100 again in the next test, so records left behind would point
        // to textures of a destroyed context. The GL textures themselves are not deleted here;
        // they go with the context.
        for (const TextureID id : textureIds)
            EraseGLTextureRecord(id);
        GLESLiveContextTest::TearDown();
    }

    // A 2D RGBA8 texture of the pixels, registered under a new identifier.
    TextureID MakeTexture(const int width, const int height, const std::vector<uint8_t>& rgba)
    {
        GLuint texture = 0;
        layer.gl.glGenTextures(1, &texture);
        layer.BindTextureOnActiveUnit(texture, kTexDim2D);
        layer.gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // GL's default minification filter expects mipmaps, and with level 0 alone the texture
        // would be incomplete and not sample its pixels. Nearest filtering also keeps the copied
        // values exact.
        layer.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        layer.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // The identifier comes from the number of textures made so far: the first is 100, the
        // second 101.
        const TextureID id = 100 + static_cast<TextureID>(textureIds.size());
        FindOrCreateGLTextureRecord(id)->texture = texture;
        textureIds.push_back(id);
        return id;
    }

    // A framebuffer with an RGBA8 renderbuffer of the size, bound for drawing
    // and reading.
    GLuint MakeTarget(const int width, const int height)
    {
        GLuint renderbuffer = 0;
        layer.gl.glGenRenderbuffers(1, &renderbuffer);
        layer.gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        layer.gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        const GLuint framebuffer = layer.GenFramebuffer();
        // Both bindings are needed: the attachment call and the blit use the draw framebuffer,
        // while glReadPixels reads from the read framebuffer.
        layer.BindFramebuffer(0, framebuffer);
        layer.BindFramebuffer(1, framebuffer);
        layer.gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        EXPECT_TRUE(layer.CheckFramebuffer(framebuffer, true));
        layer.gl.glViewport(0, 0, width, height);
        return framebuffer;
    }

    std::vector<uint8_t> ReadPixels(const int width, const int height)
    {
        // The filler byte makes a read that fails visible, where zeros could pass for black
        // pixels. A 4 x 4 target needs 64 bytes.
        std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 0xCD);
        layer.gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    DeviceStateGLES state;
    RecordingGfxDevice device;
    std::vector<TextureID> textureIds;
};

TEST_F(GLESResourceTest, BrokenShaderIsReportedWithItsSourceAndDeleted)
{
    const char* const source = "#version 300 es\nprecision mediump float;\nvoid main() { undeclared = 1.0; }\n";
    LogCapture capture;
    uint32_t shader = layer.CreateShader(4, source);
    ASSERT_NE(shader, 0u);
    EXPECT_FALSE(layer.CheckShader(shader));
    // CheckShader deletes a shader that did not compile and clears the caller's variable, so the
    // name cannot be used again by mistake.
    EXPECT_EQ(shader, GLCallLayerGLES::kNone);

    const std::string text = capture.Text();
    const size_t banner = text.find("-------- Shader compilation failed\n");
    const size_t sourceAt = text.find("void main() { undeclared = 1.0; }");
    const size_t failed = text.find("-------- failed compiling:\n");
    const size_t stage = text.find("fragment evaluation shader");
    ASSERT_NE(banner, std::string::npos) << text;
    ASSERT_NE(sourceAt, std::string::npos) << text;
    ASSERT_NE(failed, std::string::npos) << text;
    ASSERT_NE(stage, std::string::npos) << text;
    // The order matters to whoever reads the log: the banner first, then the source, then the line
    // that closes it, and the stage name last.
    EXPECT_LT(banner, sourceAt);
    EXPECT_LT(sourceAt, failed);
    EXPECT_LT(failed, stage);
    EXPECT_NE(text.find("GLSL compile error"), std::string::npos) << text;

    // A good shader passes and keeps its name.
    uint32_t good = layer.CreateShader(0, "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n");
    EXPECT_TRUE(layer.CheckShader(good));
    EXPECT_NE(good, GLCallLayerGLES::kNone);
    layer.DeleteShader(good);
    EXPECT_EQ(good, GLCallLayerGLES::kNone);
}

TEST_F(GLESResourceTest, FailedLinkIsLoggedAndDeletingTheCurrentProgramClearsTheCache)
{
    // A vertex shader alone does not link on ES.
    uint32_t vertex = layer.CreateShader(0, "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n");
    uint32_t program = layer.CreateGraphicsProgram(vertex, 0, 0, 0, 0);
    layer.LinkProgram(program);
    {
        LogCapture capture;
        // The failed program is deleted by the check, but its vertex shader lives on and is linked
        // again below with a fragment shader.
        EXPECT_FALSE(layer.CheckProgram(program));
        EXPECT_EQ(program, GLCallLayerGLES::kNone);
        EXPECT_NE(capture.Text().find("-------- GLSL link"), std::string::npos) << capture.Text();
    }

    uint32_t fragment = layer.CreateShader(
        4, "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n");
    uint32_t linked = layer.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
    layer.LinkProgram(linked);
    ASSERT_TRUE(layer.CheckProgram(linked));
    layer.UseProgram(linked, true);
    // DeleteProgram overwrites its argument with kNone, so the raw name is copied first for the
    // glIsProgram query.
    const uint32_t deleted = linked;
    layer.DeleteProgram(linked);
    EXPECT_EQ(linked, GLCallLayerGLES::kNone);
    EXPECT_EQ(layer.GetCurrentProgram(), 0u);
    EXPECT_FALSE(layer.CurrentProgramUsesTessellation());
    EXPECT_EQ(layer.GetInteger(GL_CURRENT_PROGRAM), 0);
    // GL keeps a deleted program alive for as long as it is current, so the name is gone only if
    // the layer also unbound the program.
    EXPECT_FALSE(IsGLProgramName(deleted));
    layer.DeleteShader(vertex);
    layer.DeleteShader(fragment);
}

TEST_F(GLESResourceTest, BlitCopiesATextureIntoTheTarget)
{
    // 4 x 4: red, with one green pixel at (1, 2) and alpha 128 everywhere.
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {255, 0, 0, 128});
    // Row 2, column 1 of a 4-pixel row at 4 bytes per pixel starts at byte 36. The pixel is off
    // centre on purpose: a vertical flip would move it to byte 20 and swapped axes to byte 24, so
    // either mistake changes the result.
    const size_t green = (2 * 4 + 1) * 4;
    pixels[green] = 0;
    pixels[green + 1] = 255;
    const TextureID texture = MakeTexture(4, 4, pixels);
    MakeTarget(4, 4);

    // The recording device keeps its states away from GL: what the blit's
    // raster state would do on the GL device (the reset culls back faces).
    layer.SetCullMode(0);

    FullscreenBlitGLES blit;
    // Alpha mode 0 writes opaque alpha; then mode 1 gets its own program.
    ASSERT_TRUE(blit.Prepare(layer, device, 0, false));
    const uint32_t opaqueProgram = blit.GetProgram();
    blit.DrawFull(layer, state, device, texture);
    std::vector<uint8_t> expected = pixels;
    // Alpha is the fourth byte of a pixel, so the loop changes bytes 3, 7 and so on up to 63, and
    // leaves the colours as they were.
    for (size_t i = 3; i < expected.size(); i += 4)
        expected[i] = 255;
    EXPECT_EQ(ReadPixels(4, 4), expected);

    ASSERT_TRUE(blit.Prepare(layer, device, 1, false));
    EXPECT_NE(blit.GetProgram(), opaqueProgram);
    blit.DrawFull(layer, state, device, texture);
    // Mode 1 must keep the source alpha of 128. The target still holds the first blit, so the
    // match also shows that the draw replaces the old pixels and does not blend with them.
    EXPECT_EQ(ReadPixels(4, 4), pixels);

    // Choosing the first variant again reuses its program.
    ASSERT_TRUE(blit.Prepare(layer, device, 0, false));
    // The same program name comes back, so a variant stays built while another one is in use.
    EXPECT_EQ(blit.GetProgram(), opaqueProgram);
    blit.Release(layer);
    EXPECT_EQ(blit.GetProgram(), 0u);
    // The first program was chosen again just before the release, so this shows that the program
    // is deleted in GL and not merely forgotten by the blit.
    EXPECT_FALSE(IsGLProgramName(opaqueProgram));
}

TEST_F(GLESResourceTest, RedTextureBlittedIntoAFramebufferMatchesItsGolden)
{
    std::vector<uint8_t> red;
    for (int i = 0; i < 16; ++i)
        red.insert(red.end(), {255, 0, 0, 255});
    const TextureID texture = MakeTexture(4, 4, red);
    MakeTarget(4, 4);
    layer.SetCullMode(0);
    FullscreenBlitGLES blit;
    ASSERT_TRUE(blit.Prepare(layer, device, 0, false));
    blit.DrawFull(layer, state, device, texture);
    GoldenImage image(4, 4);
    image.rgba = ReadPixels(4, 4);
    EXPECT_TRUE(MatchesGoldenImage("blit-red-4x4", image));
    blit.Release(layer);
}

TEST_F(GLESResourceTest, ShortCompressedLevelsUploadFromWholeBlocks)
{
    // GL itself refuses the 18 stored bytes of a 6 x 6 ETC2 level.
    const std::vector<uint8_t> level(18, 0);
    uint32_t texture = layer.GenTexture();
    layer.BindTextureOnActiveUnit(texture, kTexDim2D);
    layer.gl.glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGB8_ETC2, 6, 6, 0, 18, level.data());
    // Reading the error also clears it, so the checks below see only errors raised after this
    // point.
    EXPECT_EQ(layer.gl.glGetError(), static_cast<GLenum>(GL_INVALID_VALUE));
    layer.DeleteTexture(texture);

    texture = layer.CreateTexture(kTexDim2D, 51, 1, 6, 6, 1);
    EXPECT_EQ(layer.gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The same 18 bytes that GL has just refused are passed in; the layer has to make up the
    // missing part of the blocks for GL to accept the level.
    EXPECT_TRUE(layer.UploadTextureImage(texture, kTexDim2D, -1, 51, 0, 6, 6, 1, level.size(), level.data()));
    EXPECT_EQ(layer.gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    layer.DeleteTexture(texture);
}

TEST_F(GLESResourceTest, BlitRefusesWhenItsProgramFailsToBuild)
{
    // Desktop texts ("#version 150") do not compile on an ES context.
    GetGraphicsCaps().gles.level = kGLESLevelGLCore32;
    FullscreenBlitGLES blit;
    LogCapture capture;
    EXPECT_FALSE(blit.Prepare(layer, device, 1, false));
    EXPECT_EQ(blit.GetProgram(), 0u);
    EXPECT_NE(capture.Text().find("-------- Shader compilation failed\n"), std::string::npos);
    EXPECT_NE(capture.Text().find("Fullscreen blit: the copy program failed to build"), std::string::npos);
    // The failed variant is not compiled again.
    capture.Clear();
    EXPECT_FALSE(blit.Prepare(layer, device, 1, false));
    EXPECT_EQ(capture.Text().find("Shader compilation failed"), std::string::npos);
}

TEST(FullscreenBlitTexts, LevelOneHasNoVersionLineAndUsesTheEsTwoBuiltins)
{
    const EngineString vertex = GetFullscreenBlitVertexText(kGLESLevelES2);
    const EngineString fragment = GetFullscreenBlitFragmentText(kGLESLevelES2, 1, false);
    // The ES 2 text has an empty version line, so the newline that ends it is the first character.
    EXPECT_EQ(vertex.c_str()[0], '\n');
    EXPECT_EQ(fragment.c_str()[0], '\n');
    const std::string text = fragment.c_str();
    EXPECT_NE(text.find("#define FRAG_COLOR gl_FragColor"), std::string::npos);
    EXPECT_NE(text.find("#define SAMPLE_TEXTURE_2D texture2D"), std::string::npos);
    // ES 2 writes to the built-in gl_FragColor, so the text must not declare an output of its own.
    EXPECT_EQ(text.find("DECLARE_FRAG_COLOR out"), std::string::npos);
    EXPECT_NE(text.find("FRAG_COLOR = c;"), std::string::npos);

    struct Case
    {
        GLESLevel level;
        const char* versionLine;
    };
    for (const Case& c : {Case{kGLESLevelES3, "#version 300 es\n"}, Case{kGLESLevelES31AEP, "#version 300 es\n"},
                          Case{kGLESLevelGLCore32, "#version 150\n"}})
        EXPECT_EQ(std::string(GetFullscreenBlitVertexText(c.level).c_str()).rfind(c.versionLine, 0), 0u) << c.level;
    // Mode 0 fixes alpha at 1.0 and the true flag adds the sRGB conversion to the colour alone;
    // with mode 1 and false, above, the sampled value is written unchanged.
    EXPECT_NE(std::string(GetFullscreenBlitFragmentText(kGLESLevelES3, 0, true).c_str())
                  .find("FRAG_COLOR = vec4(LinearToSRGB(c.rgb), 1.0);"),
              std::string::npos);
}
