/*
 * Checks the translation of engine enums and format indices into GL enums, without a GL context.
 * One group of lookups belongs to a table object built from a GraphicsCaps record, so its rows
 * vary with the level and capabilities; MakeEnumTables builds such tables for a described device.
 * The other group consists of free functions that need no device record. Larger sets of cases sit
 * in arrays that pair an input with its expected value, and the loops name the failing case.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Backends/GLES/GLEnumTablesGLES.h"
#include "Runtime/Graphics/Backends/GLES/IncludesGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
// The tables of a device at the level with the capabilities the table rows
// read; everything else stays at the record's defaults.
struct EnumTablesSetup
{
    // The defaults describe an ES 3 device with all three capabilities, so {} means that device.
    // Tests fill the members by position, which makes their order matter: {kGLESLevelES2, false,
    // true, false} is ES 2.0 with sRGB only.
    GLESLevel level = kGLESLevelES3;
    bool textureStorage = true;
    bool sRGB = true;
    bool msaaResolve = true;
};

GLEnumTablesGLES MakeEnumTables(const EnumTablesSetup& setup)
{
    GraphicsCaps caps;
    caps.gles.level = setup.level;
    caps.gles.hasTextureStorage = setup.textureStorage;
    caps.gles.hasSRGB = setup.sRGB;
    caps.gles.hasMSAAResolve = setup.msaaResolve;
    // Packed depth-stencil, the swizzle mode and 3D textures follow the level instead of having a
    // setup member, so choosing ES 2.0 switches them together.
    caps.gles.hasPackedDepthStencil = setup.level != kGLESLevelES2;
    caps.gles.textureSwizzleMode = setup.level != kGLESLevelES2 ? 2 : 0;
    caps.has3DTextures = setup.level != kGLESLevelES2;
    caps.hasStencil = true;
    GLEnumTablesGLES tables;
    tables.Init(caps, setup.level);
    return tables;
}
} // namespace

TEST(GLEnumTablesGLESTests, RenderTextureFormatsMapToRows)
{
    const GLEnumTablesGLES tables = MakeEnumTables({});
    EXPECT_EQ(tables.FormatIndexFromRenderTextureFormat(kRTFormatReserved21, false), kGLFormatInvalid);
    EXPECT_EQ(tables.FormatIndexFromRenderTextureFormat(kRTFormatARGB32, false), kGLFormatRGBA8);
    EXPECT_EQ(tables.FormatIndexFromRenderTextureFormat(kRTFormatARGB32, true), kGLFormatSRGB8Alpha8);
    // The sRGB flag makes no difference to the half-float format, whereas it moves ARGB32 above to
    // another row.
    EXPECT_EQ(tables.FormatIndexFromRenderTextureFormat(kRTFormatARGBHalf, true), kGLFormatRGBA16F);
    EXPECT_EQ(tables.FormatIndexFromRenderTextureFormat(kRTFormatRInt, false), kGLFormatR32I);
    EXPECT_EQ(tables.FormatDescFromRenderTextureFormat(kRTFormatRGB565, false).internalFormat, uint32_t(GL_RGB565));
    EXPECT_EQ(tables.DepthFormatIndex(kDepthFormat24), kGLFormatDepth24Stencil8);
    EXPECT_TRUE(tables.IsDepthStencilFormat(kGLFormatDepth24Stencil8));
    EXPECT_FALSE(tables.IsDepthStencilFormat(kGLFormatDepth16));
    EXPECT_TRUE(tables.IsFloatFormat(kGLFormatRG16F));
    EXPECT_TRUE(tables.IsIntegerFormat(kGLFormatRGBA32I));
}

TEST(GLEnumTablesGLESTests, SrgbTwins)
{
    // Each of these linear rows has its sRGB twin right behind it: 3 gives 4 and 71 gives 72.
    const GLFormatIndex linear[] = {1, 3, 5, 7, 9, 33, 35, 37, 39, 41, 43, 45, 49, 51, 53, 55, 61, 63, 65, 67, 69, 71};
    for (const GLFormatIndex index : linear)
        EXPECT_EQ(GetSRGBFormatIndex(index), index + 1) << index;
    // Rows without a twin come back unchanged, and so do rows that are sRGB already, such as 2 and
    // 72.
    for (const GLFormatIndex index : {0u, 2u, 12u, 17u, 21u, 30u, 57u, 72u})
        EXPECT_EQ(GetSRGBFormatIndex(index), index) << index;

    const GLEnumTablesGLES tables = MakeEnumTables({});
    EXPECT_EQ(tables.FormatIndexFromTextureFormat(static_cast<TextureFormat>(4), true), 4u);
    // RGBA4444 (row 17) has no sRGB twin.
    EXPECT_EQ(tables.FormatIndexFromTextureFormat(static_cast<TextureFormat>(13), true), 17u);
    EXPECT_EQ(tables.FormatIndexFromTextureFormat(static_cast<TextureFormat>(48), true), 62u);
    EXPECT_EQ(tables.FormatIndexFromTextureFormat(static_cast<TextureFormat>(60), false), 0u);
    EXPECT_EQ(tables.FormatDescFromTextureFormat(static_cast<TextureFormat>(4), true).internalFormat,
              uint32_t(GL_SRGB8_ALPHA8));
}

TEST(GLEnumTablesGLESTests, RowsFollowLevelAndCapabilities)
{
    struct Case
    {
        const char* name;
        EnumTablesSetup setup;
        GLFormatIndex row;
        uint32_t internalFormat;
        uint32_t externalFormat;
        uint32_t flags;
    };
    // The same row changes with the device. Row 2 is GL_RGB on ES 2.0 without sRGB, GL_SRGB_EXT
    // with it and GL_SRGB8 on ES 3; row 30 drops to 16-bit depth without packing. Compressed rows
    // have external format 0, since GL uploads such data without one. Each ES 3 case carries flag
    // 0x04, which the ES 2.0 cases lack: row 49 goes from 0x03 to 0x07, row 30 from 0x18 to 0x1C.
    const Case cases[] = {
        {"ES 2.0 RGBA without storage", {kGLESLevelES2, false, false, false}, 3, GL_RGBA8, GL_RGBA, 0},
        {"ES 2.0 sRGB RGB without sRGB", {kGLESLevelES2, false, false, false}, 2, GL_RGB, GL_RGB, 0},
        {"ES 2.0 sRGB RGB with sRGB", {kGLESLevelES2, false, true, false}, 2, GL_SRGB_EXT, GL_SRGB_EXT, 0},
        {"ES 2.0 sRGB RGBA with sRGB", {kGLESLevelES2, false, true, false}, 4, GL_SRGB_ALPHA_EXT, GL_SRGB_ALPHA_EXT, 0},
        {"ES 2.0 ETC1", {kGLESLevelES2, false, false, false}, 49, GL_ETC1_RGB8_OES, 0, 0x03},
        {"ES 2.0 alpha", {kGLESLevelES2, false, false, false}, 13, GL_ALPHA, GL_ALPHA, 0},
        {"ES 2.0 depth-stencil without packing",
         {kGLESLevelES2, false, false, false},
         30,
         GL_DEPTH_COMPONENT16,
         GL_DEPTH_COMPONENT,
         0x08 | 0x10},
        {"ES 3 RGBA", {}, 3, GL_RGBA8, GL_RGBA, 0x04},
        {"ES 3 sRGB RGB", {}, 2, GL_SRGB8, GL_RGB, 0x04},
        {"ES 3 ETC", {}, 49, GL_COMPRESSED_RGB8_ETC2, 0, 0x07},
        {"ES 3 alpha as red", {}, 13, GL_R8, GL_RED, 0x04},
        {"ES 3 half", {}, 21, GL_RGBA16F, GL_RGBA, 0x44},
        {"ES 3 depth-stencil", {}, 30, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, 0x1C},
        {"ES 3 ASTC sRGB", {}, 72, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 0, 0x05},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const GLEnumTablesGLES tables = MakeEnumTables(test.setup);
        const GLFormatDesc& row = tables.GetFormatDesc(test.row);
        EXPECT_EQ(row.internalFormat, test.internalFormat);
        EXPECT_EQ(row.externalFormat, test.externalFormat);
        EXPECT_EQ(row.flags, test.flags);
    }
    // The extension's half-float enum has a different value from the core one, so an ES 2.0 device
    // needs its own entry.
    EXPECT_EQ(MakeEnumTables({kGLESLevelES2, false, false, false}).GetVertexComponentType(kGLVertexHalf),
              uint32_t(GL_HALF_FLOAT_OES));
    EXPECT_EQ(MakeEnumTables({}).GetVertexComponentType(kGLVertexHalf), uint32_t(GL_HALF_FLOAT));
}

TEST(GLEnumTablesGLESTests, TargetsFollowTheCapabilities)
{
    const GLEnumTablesGLES resolving = MakeEnumTables({});
    // Index 0 is the draw binding and 1 the read binding. They are separate targets in this setup;
    // in the plain one below both become GL_FRAMEBUFFER.
    EXPECT_EQ(resolving.GetFramebufferTarget(0), uint32_t(GL_DRAW_FRAMEBUFFER));
    EXPECT_EQ(resolving.GetFramebufferTarget(1), uint32_t(GL_READ_FRAMEBUFFER));
    EXPECT_EQ(resolving.GetTextureTarget(kTexDim3D), uint32_t(GL_TEXTURE_3D));
    EXPECT_EQ(resolving.GetBufferTarget(kGLBufferAtomicCounter), uint32_t(GL_ATOMIC_COUNTER_BUFFER));
    EXPECT_EQ(resolving.GetObjectLabelKind(kGLObjectTexture), uint32_t(GL_TEXTURE));

    const GLEnumTablesGLES plain = MakeEnumTables({kGLESLevelES2, false, false, false});
    EXPECT_EQ(plain.GetFramebufferTarget(0), uint32_t(GL_FRAMEBUFFER));
    EXPECT_EQ(plain.GetFramebufferTarget(1), uint32_t(GL_FRAMEBUFFER));
    // Core ES 2.0 has no 3D textures, so the lookup reports the invalid enum instead of a target
    // such a driver would reject.
    EXPECT_EQ(plain.GetTextureTarget(kTexDim3D), kGLInvalidEnum);
    EXPECT_EQ(plain.GetTextureTarget(kTexDimCube), uint32_t(GL_TEXTURE_CUBE_MAP));
}

TEST(GLEnumTablesGLESTests, FixedLookups)
{
    struct Case
    {
        const char* name;
        uint32_t actual;
        uint32_t expected;
    };
    // Some inputs have no direct GL counterpart. A disabled compare becomes GL_ALWAYS, so it
    // passes everything; the logical blend operation, quads and a trilinear minification filter
    // without mips give kGLInvalidEnum; trilinear magnification falls to GL_LINEAR, because GL has
    // no mipmapped magnification filter. Read buffer 10 means attachment 7, an offset of 3. The
    // attribute keys are written as ORed parts: 1 | 0 | 48 is 49 and 8 | 16 is 24.
    const Case cases[] = {
        {"compare disabled", GetGLCompareFunction(0), GL_ALWAYS},
        {"compare less-equal", GetGLCompareFunction(4), GL_LEQUAL},
        {"compare always", GetGLCompareFunction(8), GL_ALWAYS},
        {"stencil decrement wrap", GetGLStencilOperation(7), GL_DECR_WRAP},
        {"blend one minus source alpha", GetGLBlendFactor(10), GL_ONE_MINUS_SRC_ALPHA},
        {"logical blend op", GetGLBlendOperation(5), kGLInvalidEnum},
        {"multiply blend op", GetGLBlendOperation(21), GL_MULTIPLY_KHR},
        {"luminosity blend op", GetGLBlendOperation(35), GL_HSL_LUMINOSITY_KHR},
        {"quads", GetGLTopology(kPrimitiveQuads), kGLInvalidEnum},
        {"points", GetGLTopology(kPrimitivePoints), GL_POINTS},
        {"trilinear without mips", GetGLMinFilter(kTexFilterTrilinear, false), kGLInvalidEnum},
        {"trilinear with mips", GetGLMinFilter(kTexFilterTrilinear, true), GL_LINEAR_MIPMAP_LINEAR},
        {"trilinear magnification", GetGLMagFilter(kTexFilterTrilinear), GL_LINEAR},
        {"read buffer leave alone", GetGLReadBuffer(1), kGLInvalidEnum},
        {"read buffer attachment 7", GetGLReadBuffer(10), GL_COLOR_ATTACHMENT7},
        {"compute stage", GetGLShaderStage(5), GL_COMPUTE_SHADER},
        {"stage of fragment", GetShaderStageFromGL(GL_FRAGMENT_SHADER), 4},
        {"stage of a texture enum", GetShaderStageFromGL(GL_TEXTURE_2D), kGLInvalidEnum},
        {"capability seamless", GetGLCapability(kGLCapTextureCubeMapSeamless), GL_TEXTURE_CUBE_MAP_SEAMLESS},
        {"blit colour and depth", GetGLBlitMask(3), GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT},
        {"barrier storage", GetGLMemoryBarrierBit(12), GL_SHADER_STORAGE_BARRIER_BIT},
        {"swizzle 8 red source", GetGLSwizzle(8)[0], GL_ALPHA},
        {"attribute key", GetGLVertexAttribKey(kGLAttribNormalized, 4, kGLVertexUByte), 1 | 0 | 48},
        {"attribute key half pair", GetGLVertexAttribKey(kGLAttribFloat, 2, kGLVertexHalf), 8 | 16},
        {"internal RGBA8", FormatIndexFromInternalFormat(GL_RGBA8), 3},
        {"internal sRGB ETC2", FormatIndexFromInternalFormat(GL_COMPRESSED_SRGB8_ETC2), 3},
        {"internal depth-stencil", FormatIndexFromInternalFormat(GL_DEPTH24_STENCIL8), 30},
        {"internal R16F", FormatIndexFromInternalFormat(GL_R16F), 19},
        {"internal ASTC 12x12 sRGB", FormatIndexFromInternalFormat(GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR), 72},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.actual, test.expected) << test.name;
    EXPECT_STREQ(GetGLShaderStageName(3), "geometry evaluation shader");
}

TEST(GLEnumTablesGLESTests, StateTranslationsCarryGlEnumsAndExtensionMarks)
{
    GfxBlendState blend;
    blend.srcBlend = 5;
    blend.dstBlend = 10;
    blend.blendOp = 4;
    // The mark records which extension the operation depends on: 4 becomes GL_MAX, which needs the
    // min/max one.
    const DeviceBlendStateGLES minMax = TranslateBlendState(blend);
    EXPECT_EQ(minMax.srcFactor, GL_SRC_ALPHA);
    EXPECT_EQ(minMax.dstFactor, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(minMax.blendOp, GL_MAX);
    EXPECT_EQ(minMax.extensionMark, kBlendNeedsMinMax);
    // Marks add up over the colour and the alpha operation: blendOp still asks for min/max while
    // alpha operation 22 adds the advanced bit.
    blend.blendOpAlpha = 22;
    EXPECT_EQ(TranslateBlendState(blend).extensionMark, kBlendNeedsMinMax | kBlendNeedsAdvanced);

    GfxStencilState stencil;
    // Only back-face fields are set, so the front-face results show the defaults, GL_ALWAYS and
    // GL_KEEP, and that the two faces are translated separately.
    stencil.stencilFuncBack = 3;
    stencil.stencilZFailOpBack = 6;
    const DeviceStencilStateGLES translated = TranslateStencilState(stencil);
    EXPECT_EQ(translated.funcFront, GL_ALWAYS);
    EXPECT_EQ(translated.funcBack, GL_EQUAL);
    EXPECT_EQ(translated.zFailBack, GL_INCR_WRAP);
    EXPECT_EQ(translated.passFront, GL_KEEP);
}
