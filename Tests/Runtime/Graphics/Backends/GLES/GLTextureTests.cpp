/*
 * Checks the texture and renderbuffer half of the GL call layer against a spy that records each GL
 * call and answers queries from tables the tests fill. A test brings the layer up with InitLayer,
 * sets capabilities or spy answers, clears the recorded calls, then compares one layer method's
 * result with the calls it issued. Clearing matters because binds and set-up calls made earlier
 * would otherwise be counted too. The spy also stands behind extension entry points, which a test
 * has to install in layer.gl by hand before the method that needs them runs.
 */
#include <gtest/gtest.h>

#include "GLESTestSupport.h"
#include "Tests/Support/LogCapture.h"

using GLTextureTests = SpyCallLayerTest;

namespace
{
// The levels argument of the one glTexStorage2D call, or -1.
int64_t TexStorageLevels(const GLSpy& spy)
{
    // Any count other than one gives -1, which matches no level count in these tests, so a missing
    // or repeated allocation fails the comparison as well as a wrong level count does.
    const std::vector<GLSpyCall> calls = spy.CallsNamed("glTexStorage2D");
    return calls.size() == 1 ? static_cast<int64_t>(calls[0].args[1]) : -1;
}
} // namespace

TEST_F(GLTextureTests, AllocationTrimsMipChainsAtTheFormatsSmallestEdge)
{
    InitLayer(kGLESLevelES3);
    GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    struct Case
    {
        GLFormatIndex format;
        TextureDimension dimension;
        int32_t requested;
        int32_t allocated;
    };
    // The trim is the request minus the levels below the smallest edge, but at least 1. Edge 16
    // has five levels (16, 8, 4, 2, 1), four of them below the edge, so 10 becomes 6 and 3 becomes
    // 1. Edge 8 gives 10 - 3 = 7 and edge 4 gives 10 - 2 = 8.
    const Case cases[] = {
        {39, kTexDim2D, 10, 6},   // PVRTC 2-bit: levels of 16 x 16 are 5
        {43, kTexDimCube, 10, 6}, // PVRTC 2-bit has edge 16 for every dimension
        {41, kTexDim2D, 10, 7},   // PVRTC 4-bit 2D: edge 8, 4 levels
        {45, kTexDimCube, 10, 6}, // PVRTC 4-bit cube: edge 16
        {51, kTexDim2D, 10, 8},   // ETC2: edge 4
        {kGLFormatRGBA8, kTexDim2D, 10, 10},
        {39, kTexDim2D, 3, 1}, // fewer levels requested than the edge has
        {39, kTexDim2D, 1, 1},
    };
    for (const bool mipMaxLevel : {false, true})
    {
        gles.hasMipMaxLevel = mipMaxLevel;
        for (const Case& c : cases)
        {
            // TexStorageLevels expects a single storage call, so the calls of the previous row
            // have to go first.
            spy.ClearCalls();
            const int32_t allocated = layer.AllocateTexture(5, c.dimension, c.format, c.requested, 256, 256, 1);
            EXPECT_EQ(allocated, c.allocated) << c.format << " " << c.dimension;
            // With the max-level control the storage keeps the request and
            // the max level hides the trimmed levels.
            EXPECT_EQ(TexStorageLevels(spy), mipMaxLevel ? c.requested : c.allocated) << c.format;
            // Cube maps take their parameters on the cube target itself, not on a face.
            const uint32_t target = c.dimension == kTexDimCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
            EXPECT_TRUE(
                spy.Called("glTexParameteri", {target, GL_TEXTURE_MAX_LEVEL, static_cast<uint64_t>(c.allocated - 1)}))
                << c.format;
            // The filter follows the requested count, not the trimmed one: the row that asks for 3
            // levels and gets 1 still expects the mipmap filter.
            EXPECT_TRUE(spy.Called("glTexParameteri",
                                   {target, GL_TEXTURE_MIN_FILTER,
                                    static_cast<uint64_t>(c.requested > 1 ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)}));
        }
    }
}

TEST_F(GLTextureTests, TextureWithImmutableStorageIsLeftAloneAndTheUnitKeepsItsTexture)
{
    InitLayer(kGLESLevelES3);
    // Unit 0 holds a cube map while a 2D texture is allocated, so a restore that forgot the
    // dimension would bind 9 to the wrong target.
    layer.BindTexture(0, 9, kTexDimCube);
    spy.textureParameters[GL_TEXTURE_IMMUTABLE_FORMAT] = 1;
    spy.ClearCalls();
    // The request comes back untrimmed, and neither parameters nor storage are touched, because
    // immutable storage cannot be specified a second time.
    EXPECT_EQ(layer.AllocateTexture(5, kTexDim2D, kGLFormatRGBA8, 4, 64, 64, 1), 4);
    EXPECT_EQ(spy.Count("glTexParameteri"), 0u);
    EXPECT_EQ(spy.Count("glTexStorage2D"), 0u);
    EXPECT_TRUE(spy.Called("glBindTexture", {GL_TEXTURE_2D, 5}));
    EXPECT_EQ(layer.GetBoundTexture(0), 9u);
    EXPECT_EQ(layer.GetBoundTextureDimension(0), kTexDimCube);
    // Texture 5 has to be bound for the immutability query, so the last bind must be the one that
    // puts the cube map back.
    EXPECT_EQ(spy.CallsNamed("glBindTexture").back().args, (std::vector<uint64_t>{GL_TEXTURE_CUBE_MAP, 9}));
}

TEST_F(GLTextureTests, DeletingATextureUnbindsEveryUnitHoldingItAndKeepsTheActiveUnit)
{
    InitLayer(kGLESLevelES3);
    // Texture 7 sits in two units under different targets, and texture 8 is the neighbour that
    // must survive.
    layer.BindTexture(0, 7, kTexDim2D);
    layer.BindTexture(3, 7, kTexDimCube);
    layer.BindTexture(4, 8, kTexDim2D);
    layer.ActiveTexture(5);
    spy.ClearCalls();
    uint32_t texture = 7;
    layer.DeleteTexture(texture);
    // DeleteTexture takes the name by reference and resets it, which is what makes the second
    // delete below harmless.
    EXPECT_EQ(texture, GLCallLayerGLES::kNone);
    EXPECT_EQ(layer.GetBoundTexture(0), 0u);
    EXPECT_EQ(layer.GetBoundTexture(3), 0u);
    // The unit forgets the name but keeps its dimension.
    EXPECT_EQ(layer.GetBoundTextureDimension(3), kTexDimCube);
    EXPECT_EQ(layer.GetBoundTexture(4), 8u);
    EXPECT_TRUE(spy.Called("glBindTexture", {GL_TEXTURE_2D, 0}));
    EXPECT_TRUE(spy.Called("glBindTexture", {GL_TEXTURE_CUBE_MAP, 0}));
    // One unbind for each unit that held the texture; unit 4 causes none.
    EXPECT_EQ(spy.Count("glBindTexture"), 2u);
    EXPECT_EQ(layer.GetActiveTextureUnit(), 5u);
    // Unbinding has to switch units, so the last switch must lead back to unit 5.
    EXPECT_EQ(spy.CallsNamed("glActiveTexture").back().args[0], GL_TEXTURE0 + 5u);
    EXPECT_TRUE(spy.Called("glDeleteTextures", {1, 7}));

    spy.ClearCalls();
    layer.DeleteTexture(texture);
    EXPECT_EQ(spy.calls.size(), 0u);
}

TEST_F(GLTextureTests, SparseTexturesMustFillWholePages)
{
    InitLayer(kGLESLevelES3);
    layer.gl.glTexPageCommitment =
        reinterpret_cast<PFNGLTEXPAGECOMMITMENTEXTPROC>(GLSpy::FakeOf("glTexPageCommitment"));
    // Pages are 256 x 256 texels and the first two mip levels are sparse.
    spy.internalFormatValues = {{GL_VIRTUAL_PAGE_SIZE_X_EXT, 256}, {GL_VIRTUAL_PAGE_SIZE_Y_EXT, 256}};
    spy.textureParameters[GL_NUM_SPARSE_LEVELS_EXT] = 2;
    int32_t pageWidth = 0;
    int32_t pageHeight = 0;
    int32_t sparseLevels = 0;
    {
        LogCapture capture;
        // 512 is two pages, but 1000 is three pages and 232 texels, so the request is refused
        // before any storage is made.
        EXPECT_FALSE(
            layer.CreateSparseTexture(kTexDim2D, kGLFormatRGBA8, 4, 1000, 512, pageWidth, pageHeight, sparseLevels));
        EXPECT_NE(capture.Text().find("Sparse textures on OpenGL must be multiple of tile size. Tile size for this "
                                      "format is 256x256; trying to create texture of size 1000x512"),
                  std::string::npos)
            << capture.Text();
        EXPECT_EQ(spy.Count("glTexStorage2D"), 0u);
    }

    ASSERT_TRUE(
        layer.CreateSparseTexture(kTexDim2D, kGLFormatRGBA8, 4, 1024, 512, pageWidth, pageHeight, sparseLevels));
    EXPECT_EQ(pageWidth, 256);
    EXPECT_EQ(sparseLevels, 2);
    EXPECT_TRUE(spy.Called("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_SPARSE_EXT, GL_TRUE}));
    // All four levels get storage. Level 2, the first past the two sparse ones, measures 1024 / 4
    // by 512 / 4, which is the 256 x 128 region committed next.
    EXPECT_EQ(TexStorageLevels(spy), 4);
    // The mip tail below the sparse levels is committed at once.
    EXPECT_TRUE(spy.Called("glTexPageCommitment", {GL_TEXTURE_2D, 2, 0, 0, 0, 256, 128, 1, GL_TRUE}));

    // A driver answering page size 0 fits nothing.
    spy.internalFormatValues.clear();
    // With the earlier answers 256 x 256 would be exactly one page, so this refusal comes from the
    // missing page size alone.
    LogCapture capture;
    EXPECT_FALSE(
        layer.CreateSparseTexture(kTexDim2D, kGLFormatRGBA8, 1, 256, 256, pageWidth, pageHeight, sparseLevels));
}

TEST_F(GLTextureTests, UploadsReadNoMoreThanTheCallerGave)
{
    InitLayer(kGLESLevelES3);
    // A 6 x 6 ETC2 level is stored as 18 bytes; GL wants 2 x 2 blocks of 8.
    const std::vector<uint8_t> etc(18, 0xAB);
    // 36 texels at 4 bits make the 18 bytes given, while 6 texels round up to two blocks each way,
    // 2 x 2 x 8 = 32 bytes.
    EXPECT_TRUE(layer.UploadTextureImage(5, kTexDim2D, -1, 51, 0, 6, 6, 1, etc.size(), etc.data()));
    const std::vector<GLSpyCall> compressed = spy.CallsNamed("glCompressedTexSubImage2D").empty()
                                                  ? spy.CallsNamed("glCompressedTexImage2D")
                                                  : spy.CallsNamed("glCompressedTexSubImage2D");
    ASSERT_EQ(compressed.size(), 1u);
    EXPECT_EQ(compressed[0].args[6], 32u);
    // GL would read 32 bytes, past the end of the 18-byte vector, so the pointer it gets must
    // belong to a larger copy.
    EXPECT_NE(compressed[0].args[7], reinterpret_cast<uint64_t>(etc.data()));

    // Uncompressed data shorter than the level is refused.
    spy.ClearCalls();
    // 63 bytes, one short of a 4 x 4 RGBA8 level.
    const std::vector<uint8_t> rgba(4 * 4 * 4 - 1, 0);
    LogCapture capture;
    EXPECT_FALSE(layer.UploadTextureImage(5, kTexDim2D, -1, kGLFormatRGBA8, 0, 4, 4, 1, rgba.size(), rgba.data()));
    EXPECT_FALSE(
        layer.UploadTextureSubImage(5, kTexDim2D, kGLFormatRGBA8, 0, 0, 0, 0, 4, 4, 1, rgba.size(), rgba.data()));
    EXPECT_EQ(spy.Count("glTexImage2D") + spy.Count("glTexSubImage2D"), 0u);
    EXPECT_NE(capture.Text().find("needs 64 bytes, only 63 given"), std::string::npos) << capture.Text();
}

TEST_F(GLTextureTests, ParametersFollowCompareAndDecodeModes)
{
    InitLayer(kGLESLevelES3);
    GraphicsCaps& caps = GetGraphicsCaps();
    // Both capabilities are switched on by hand, so the counts below depend on the modes alone.
    caps.hasShadowCompare = true;
    caps.gles.hasSRGBDecode = true;
    struct Case
    {
        int32_t compareMode;
        size_t compareCalls;
        int32_t decodeMode;
        size_t decodeCalls;
    };
    // Compare mode 0 sets both the mode and the function, 1 sets the mode alone, and 2 leaves both
    // untouched. Decode modes 0 and 1 each set the decode parameter once, and 2 skips it.
    for (const Case& c : {Case{0, 2, 0, 1}, Case{1, 1, 1, 1}, Case{2, 0, 2, 0}})
    {
        spy.ClearCalls();
        layer.SetTextureParams(kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 0, false, c.compareMode, 0.0f,
                               c.decodeMode);
        size_t compare = 0;
        size_t decode = 0;
        for (const GLSpyCall& call : spy.CallsNamed("glTexParameteri"))
        {
            compare += call.args[1] == GL_TEXTURE_COMPARE_MODE || call.args[1] == GL_TEXTURE_COMPARE_FUNC ? 1 : 0;
            decode += call.args[1] == GL_TEXTURE_SRGB_DECODE_EXT ? 1 : 0;
        }
        EXPECT_EQ(compare, c.compareCalls) << c.compareMode;
        EXPECT_EQ(decode, c.decodeCalls) << c.decodeMode;
        EXPECT_TRUE(spy.Called("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR}));
        EXPECT_TRUE(spy.Called("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}));
    }
}

TEST_F(GLTextureTests, RenderbuffersAreMultisampledOnlyWhenAskedAndSupported)
{
    InitLayer(kGLESLevelES3);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasMultisampleRenderbuffers = true;
    // The slot may hold a suffixed variant, which the spy does not call.
    layer.gl.glRenderbufferStorageMultisample =
        reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC>(GLSpy::FakeOf("glRenderbufferStorageMultisample"));
    uint32_t renderbuffer = layer.CreateRenderbuffer(4, kGLFormatRGBA8, 8, 8);
    EXPECT_TRUE(spy.Called("glRenderbufferStorageMultisample", {GL_RENDERBUFFER, 4, GL_RGBA8, 8, 8}));
    // The renderbuffer binding is left at 0 after creation.
    EXPECT_EQ(spy.CallsNamed("glBindRenderbuffer").back().args[1], 0u);
    caps.hasMultisampleRenderbuffers = false;
    spy.ClearCalls();
    // Four samples are asked for again, but without the capability the plain storage call is used.
    layer.CreateRenderbuffer(4, kGLFormatRGBA8, 8, 8);
    EXPECT_TRUE(spy.Called("glRenderbufferStorage", {GL_RENDERBUFFER, GL_RGBA8, 8, 8}));
    layer.DeleteRenderbuffer(renderbuffer);
    EXPECT_EQ(renderbuffer, GLCallLayerGLES::kNone);
    EXPECT_EQ(spy.Count("glDeleteRenderbuffers"), 1u);
}
