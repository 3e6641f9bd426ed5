/*
 * Holds DecompressImage to independent decoders, texel by texel. ETC input is random bytes
 * compared with the GL driver; ASTC input is a generated picture that astcenc encodes, and the
 * result is compared with both astcenc's own decode and the driver's. The fixture owns the GL
 * context and the sampling program, and SampleWithDriver creates and deletes its remaining GL
 * objects per call. Comparisons end in FirstTexelApart, whose empty string means a match and whose
 * text otherwise names the first differing texel.
 */
#include <gtest/gtest.h>

#include <astcenc.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Platform/GLContext/GLContext.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/GraphicsCapsInitGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Image/TextureDecompression.h"

// The CPU decoders against Mesa's (surfaceless EGL, llvmpipe): the same
// compressed bytes uploaded to a GL texture and sampled with NEAREST, one
// fragment per texel, into an RGBA8 target that is read back.

namespace
{
constexpr uint32_t kGLEtc1Rgb8 = 0x8D64;
constexpr uint32_t kGLCompressedRgb8Etc2 = 0x9274;
constexpr uint32_t kGLCompressedRgb8PunchthroughAlpha1Etc2 = 0x9276;
constexpr uint32_t kGLCompressedRgba8Etc2Eac = 0x9278;

// Needs no vertex buffer: vertex ids 0 to 3 give the corners (-1, -1), (3, -1), (-1, 3) and (3,
// 3). The visible range ends at 1, so the first triangle of the strip already covers the whole
// viewport.
constexpr const char* kOracleVertexText = "#version 300 es\n"
                                          "void main()\n"
                                          "{\n"
                                          "    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), "
                                          "float((gl_VertexID & 2) * 2 - 1));\n"
                                          "    gl_Position = vec4(corner, 0.0, 1.0);\n"
                                          "}\n";
// gl_FragCoord is the pixel centre, so each fragment samples the centre of
// the texel under it; texture row 0 (the first in the data) lands on
// framebuffer row 0, the first row glReadPixels returns.
constexpr const char* kOracleFragmentText = "#version 300 es\n"
                                            "precision highp float;\n"
                                            "uniform highp sampler2D source;\n"
                                            "uniform vec2 size;\n"
                                            "out vec4 color;\n"
                                            "void main() { color = texture(source, gl_FragCoord.xy / size); }\n";

// Ties together the three names of one square block size: the edge for astcenc, the format for the
// CPU decoder and the GL number for the driver. A row that mixed sizes would have the same blocks
// read in different layouts.
struct AstcBlockCase
{
    int32_t edge;
    TextureFormat format;
    uint32_t glFormat;
};

constexpr AstcBlockCase kAstcBlockCases[] = {
    {4, TextureFormat::ASTC_RGBA_4x4, 0x93B0},    {5, TextureFormat::ASTC_RGBA_5x5, 0x93B2},
    {6, TextureFormat::ASTC_RGBA_6x6, 0x93B4},    {8, TextureFormat::ASTC_RGBA_8x8, 0x93B7},
    {10, TextureFormat::ASTC_RGBA_10x10, 0x93BB}, {12, TextureFormat::ASTC_RGBA_12x12, 0x93BD},
};

class CompressedDecodeOracleTest : public ::testing::Test
{
protected:
    // The capability state is global, so it is reset both before and after each test. The context
    // must be current before the call layer is set up, and the level is ES 3 because the shaders
    // are written in version 300 es.
    void SetUp() override
    {
        ResetGraphicsCapsForTests();
        ResetGraphicsCapsGLESPointerForTests();
        ASSERT_TRUE(InitializeGLDisplay());
        context = CreateGLContext(GLContextParams(), nullptr);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(MakeGLContextCurrent(context));
        GLESLevel level = kGLESLevelES3;
        layer.Init(level);

        const uint32_t vertex = layer.CreateShader(0, kOracleVertexText);
        const uint32_t fragment = layer.CreateShader(4, kOracleFragmentText);
        program = layer.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
        layer.LinkProgram(program);
        ASSERT_TRUE(layer.CheckProgram(program));
        // Once the program is linked the shader objects are no longer needed; GL keeps an attached
        // shader until its program lets go of it.
        layer.gl.glDeleteShader(vertex);
        layer.gl.glDeleteShader(fragment);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, and then the program may still be 0. The
        // program has to go before the context that holds it.
        if (program != 0 && program != GLCallLayerGLES::kNone)
            layer.gl.glDeleteProgram(program);
        DestroyGLContext(context);
        ResetGraphicsCapsForTests();
        ResetGraphicsCapsGLESPointerForTests();
    }

    bool HasExtension(const char* name)
    {
        GLint count = 0;
        layer.gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i)
        {
            // Extensions are listed one by one and compared whole, so a name that merely begins
            // with the wanted one does not count. glGetStringi returns null on error, which
            // std::string could not take.
            const char* const extension = reinterpret_cast<const char*>(layer.gl.glGetStringi(GL_EXTENSIONS, i));
            if (extension != nullptr && std::string(extension) == name)
                return true;
        }
        return false;
    }

    // The driver's texels of the compressed image, rows first to last; empty
    // when the driver refuses the upload.
    std::vector<uint8_t> SampleWithDriver(const uint32_t glFormat, const int32_t width, const int32_t height,
                                          const std::vector<uint8_t>& blocks)
    {
        GLuint texture = 0;
        layer.gl.glGenTextures(1, &texture);
        layer.gl.glActiveTexture(GL_TEXTURE0);
        layer.gl.glBindTexture(GL_TEXTURE_2D, texture);
        layer.gl.glCompressedTexImage2D(GL_TEXTURE_2D, 0, glFormat, width, height, 0, GLsizei(blocks.size()),
                                        blocks.data());
        // Reading the error here clears it, so the check after glReadPixels reports problems of
        // drawing and reading alone.
        const GLenum uploadError = layer.gl.glGetError();
        // Only level 0 is uploaded. The default minifying filter expects mipmaps, so without this
        // setting the texture would be incomplete and would not give its texels.
        layer.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        layer.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        GLuint renderbuffer = 0;
        layer.gl.glGenRenderbuffers(1, &renderbuffer);
        layer.gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        layer.gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        GLuint framebuffer = 0;
        layer.gl.glGenFramebuffers(1, &framebuffer);
        layer.gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        layer.gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
        EXPECT_EQ(layer.gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        // The viewport matches the image size, which gives one fragment per texel; the size
        // uniform then turns pixel centres into texture coordinates.
        layer.gl.glViewport(0, 0, width, height);

        layer.gl.glUseProgram(program);
        // The sampler uniform takes a texture unit, not a texture name: 0 stands for GL_TEXTURE0,
        // where the texture was bound.
        layer.gl.glUniform1i(layer.gl.glGetUniformLocation(program, "source"), 0);
        const GLfloat size[2] = {GLfloat(width), GLfloat(height)};
        layer.gl.glUniform2fv(layer.gl.glGetUniformLocation(program, "size"), 1, size);
        layer.gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

        std::vector<uint8_t> texels(size_t(width) * height * 4, 0xCD);
        layer.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        layer.gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        EXPECT_EQ(layer.gl.glGetError(), GLenum(GL_NO_ERROR));

        layer.gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        layer.gl.glDeleteFramebuffers(1, &framebuffer);
        layer.gl.glDeleteRenderbuffers(1, &renderbuffer);
        layer.gl.glDeleteTextures(1, &texture);
        // A refusal is reported after the clean-up, so the GL objects are deleted on both paths.
        // Callers stop at the empty result.
        if (uploadError != GL_NO_ERROR)
        {
            ADD_FAILURE() << "the driver refused format 0x" << std::hex << glFormat << ": error 0x" << uploadError;
            return {};
        }
        return texels;
    }

    GLContext* context = nullptr;
    GLCallLayerGLES layer;
    uint32_t program = 0;
};

// A failed decode is recorded but the buffer is still returned. A texel that the decoder leaves
// out keeps 0xCD, which the comparison then reports unless the reference holds the same value
// there.
std::vector<uint8_t> DecodeOnCpu(const TextureFormat format, const int32_t width, const int32_t height,
                                 const std::vector<uint8_t>& blocks)
{
    std::vector<uint8_t> texels(size_t(width) * height * 4, 0xCD);
    EXPECT_TRUE(DecompressImage(format, width, height, blocks.data(), blocks.size(), width, height, texels.data()));
    return texels;
}

// First texel where the two decodes differ by more than the tolerance, as
// "(x, y): cpu r g b a, driver r g b a"; empty when none does.
std::string FirstTexelApart(const std::vector<uint8_t>& cpu, const std::vector<uint8_t>& driver, const int32_t width,
                            const int tolerance)
{
    // Keeps the loop from reading past the shorter buffer, and makes an empty result count as a
    // difference.
    if (cpu.size() != driver.size())
        return "sizes differ";
    for (size_t i = 0; i < cpu.size(); ++i)
    {
        if (std::abs(int(cpu[i]) - int(driver[i])) <= tolerance)
            continue;
        // The index counts bytes, four to a texel. At width 61, byte 500 belongs to texel 125,
        // which is (3, 2) because 125 = 2 * 61 + 3.
        const size_t texel = i / 4;
        std::string text =
            "(" + std::to_string(texel % size_t(width)) + ", " + std::to_string(texel / size_t(width)) + "): cpu";
        for (int c = 0; c < 4; ++c)
            text += " " + std::to_string(cpu[texel * 4 + c]);
        text += ", driver";
        for (int c = 0; c < 4; ++c)
            text += " " + std::to_string(driver[texel * 4 + c]);
        return text;
    }
    return {};
}

// A picture astcenc has work to do on: gradients, a diagonal edge, noise and
// an alpha ramp.
std::vector<uint8_t> MakeAstcSourcePicture(const int32_t width, const int32_t height)
{
    // The fixed seed gives the same picture on every run, so a mismatch can be reproduced.
    std::mt19937 random(7);
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            uint8_t* const p = rgba.data() + (size_t(y) * width + x) * 4;
            // Dividing by width - 1 lets the ramp reach 255 in the last column, and it means that
            // both sides must be at least 2.
            p[0] = uint8_t(x * 255 / (width - 1));
            p[1] = uint8_t(y * 255 / (height - 1));
            p[2] = x > y ? uint8_t(200 + random() % 56) : uint8_t(random() % 40);
            // At 61 x 37 the largest x + y is 96, which gives 255 - 192 = 63. The cast would wrap
            // once x + y passed 127.
            p[3] = uint8_t(255 - (x + y) * 2);
        }
    }
    return rgba;
}

// astcenc's own round trip of the picture at one block size: the blocks and
// the library's decode of them.
struct AstcReference
{
    std::vector<uint8_t> blocks;
    std::vector<uint8_t> decoded;
};

// Takes the picture by value because astcenc's image struct wants pointers to writable data. If
// the codec cannot be set up, the blocks stay empty, and the caller checks for that.
AstcReference EncodeWithAstcenc(const int32_t edge, const int32_t width, const int32_t height,
                                std::vector<uint8_t> picture)
{
    AstcReference reference;
    astcenc_config config;
    astcenc_context* codec = nullptr;
    if (astcenc_config_init(ASTCENC_PRF_LDR, unsigned(edge), unsigned(edge), 1, ASTCENC_PRE_FAST, 0, &config) !=
            ASTCENC_SUCCESS ||
        astcenc_context_alloc(&config, 1, &codec) != ASTCENC_SUCCESS)
    {
        ADD_FAILURE() << "astcenc context for " << edge << " x " << edge;
        return reference;
    }
    // Rounds up so that partial blocks count: 61 x 37 at edge 12 needs 6 x 4 = 24 blocks, or 384
    // bytes.
    const size_t blockCount = size_t((width + edge - 1) / edge) * size_t((height + edge - 1) / edge);
    reference.blocks.resize(blockCount * 16);
    reference.decoded.resize(size_t(width) * height * 4);

    void* sourceSlices[1] = {picture.data()};
    astcenc_image image{unsigned(width), unsigned(height), 1, ASTCENC_TYPE_U8, sourceSlices};
    const astcenc_swizzle identity = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    EXPECT_EQ(astcenc_compress_image(codec, &image, &identity, reference.blocks.data(), reference.blocks.size(), 0),
              ASTCENC_SUCCESS);
    void* decodedSlices[1] = {reference.decoded.data()};
    // The same image description serves both directions; pointing it at the other buffer keeps the
    // decode from overwriting the source picture.
    image.data = decodedSlices;
    EXPECT_EQ(astcenc_decompress_image(codec, reference.blocks.data(), reference.blocks.size(), &image, &identity, 0),
              ASTCENC_SUCCESS);
    astcenc_context_free(codec);
    return reference;
}
} // namespace

// Runs each format at both sizes with a tolerance of 0, so the two decoders must agree to the bit.
// The mode that a block uses follows from its random bytes.
TEST_F(CompressedDecodeOracleTest, RandomEtcBlocksDecodeLikeTheDriver)
{
    struct Etc2Case
    {
        TextureFormat format;
        uint32_t glFormat;
        int32_t blockBytes;
        // ETC1 data has no T, H or planar blocks: differential blocks whose
        // sums overflow are made individual ones.
        bool etc1Only;
    };
    const Etc2Case cases[] = {
        {TextureFormat::ETC_RGB4, kGLEtc1Rgb8, 8, true},
        {TextureFormat::ETC2_RGB, kGLCompressedRgb8Etc2, 8, false},
        {TextureFormat::ETC2_RGBA1, kGLCompressedRgb8PunchthroughAlpha1Etc2, 8, false},
        {TextureFormat::ETC2_RGBA8, kGLCompressedRgba8Etc2Eac, 16, false},
    };
    // Random words reach every mode (individual, differential, T, H, planar,
    // punch-through, every alpha table); 30 x 18 also ends in partial blocks.
    struct Size
    {
        int32_t width;
        int32_t height;
    };
    const Size sizes[] = {{64, 64}, {30, 18}};
    // One generator runs through all cases, so formats and sizes get different blocks while the
    // sequence stays the same from run to run.
    std::mt19937 random(45);
    for (const Etc2Case& test : cases)
    {
        for (const Size size : sizes)
        {
            // 30 x 18 takes 8 x 5 = 40 blocks, the last column and row of them only partly inside
            // the image.
            const size_t blockCount = size_t((size.width + 3) / 4) * size_t((size.height + 3) / 4);
            std::vector<uint8_t> blocks(blockCount * size_t(test.blockBytes));
            for (uint8_t& byte : blocks)
                byte = uint8_t(random());
            if (test.etc1Only)
            {
                for (size_t block = 0; block < blocks.size(); block += 8)
                {
                    // Bytes 0, 1, 2: 5-bit base and 3-bit delta of red, green, blue; byte 3 bit 1: differential.
                    for (int channel = 0; channel < 3; ++channel)
                    {
                        // Flipping bit 2 and subtracting 4 reads the low three bits as a signed
                        // number: 7 becomes -1 and 4 becomes -4. The byte 0xF9 has base 31 and
                        // delta 1, so its sum of 32 is out of range and the block loses its
                        // differential bit.
                        const int sum = (blocks[block + channel] >> 3) + (((blocks[block + channel] & 7) ^ 4) - 4);
                        if (sum < 0 || sum > 31)
                            blocks[block + 3] &= uint8_t(~0x02);
                    }
                }
            }
            const std::vector<uint8_t> driver = SampleWithDriver(test.glFormat, size.width, size.height, blocks);
            // Stops at a refused upload, which SampleWithDriver has already reported.
            ASSERT_FALSE(driver.empty());
            const std::vector<uint8_t> cpu = DecodeOnCpu(test.format, size.width, size.height, blocks);
            EXPECT_EQ(FirstTexelApart(cpu, driver, size.width, 0), "")
                << "format " << int(test.format) << ", " << size.width << " x " << size.height;
        }
    }
}

// One encoding per block size feeds all three decoders, so a difference can only come from
// decoding and not from the encoder's choices.
TEST_F(CompressedDecodeOracleTest, AstcencImagesDecodeLikeTheLibraryAndTheDriverAtEveryBlockSize)
{
    // Missing ASTC support fails the test here; it is not passed over as a skip.
    ASSERT_TRUE(HasExtension("GL_KHR_texture_compression_astc_ldr"));
    // Not a multiple of any block edge but 1: every size ends in partial blocks.
    const int32_t width = 61;
    const int32_t height = 37;
    const std::vector<uint8_t> picture = MakeAstcSourcePicture(width, height);
    for (const AstcBlockCase& test : kAstcBlockCases)
    {
        const AstcReference reference = EncodeWithAstcenc(test.edge, width, height, picture);
        ASSERT_FALSE(reference.blocks.empty());
        const std::vector<uint8_t> cpu = DecodeOnCpu(test.format, width, height, reference.blocks);
        // Both sides are integer decodes of the same blocks, so no difference is allowed, unlike
        // in the driver comparison below.
        EXPECT_EQ(FirstTexelApart(cpu, reference.decoded, width, 0), "") << test.edge << " x " << test.edge;

        // The driver decodes through floats: within one step of 8 bits.
        const std::vector<uint8_t> driver = SampleWithDriver(test.glFormat, width, height, reference.blocks);
        ASSERT_FALSE(driver.empty());
        EXPECT_EQ(FirstTexelApart(cpu, driver, width, 1), "") << test.edge << " x " << test.edge;
    }
}
