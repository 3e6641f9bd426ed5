/*
 * Translates the engine's small enumeration values into GL enums, almost entirely by array lookup.
 * Two kinds of table exist: constant ones, read by the free functions and the same on every
 * device, and the members of GLEnumTablesGLES, filled by Init from the capabilities and the GL
 * level. Texture and render texture formats take two steps: the engine value gives a row number,
 * optionally moved to its sRGB twin, and the row gives the GL formats, pixel type, flags, swizzle
 * kind and size. Row numbers appear as plain literals in several places, so the order of the
 * format table must not change on its own. The blend and stencil translators at the end build
 * whole device states from the fixed lookups.
 */
#include "Runtime/Graphics/Backends/GLES/GLEnumTablesGLES.h"

#include "Runtime/Graphics/Backends/GLES/IncludesGLES.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
// TextureFormat value -> format row; values not listed give 0.
constexpr GLFormatIndex kTextureFormatRows[kTextureFormatTableSize] = {
    0,  13, 18, 1,  3,  9,  25, 15, 5,  14, // 0-9
    33, 35, 37, 17, 7,  19, 20, 21, 22, 23, // 10-19
    25, 0,  0,  24, 0,  0,  0,  0,  0,  0,  // 20-29
    39, 43, 41, 45, 49, 47, 48, 0,  0,  0,  // 30-39
    0,  57, 58, 59, 60, 51, 53, 55, 61, 63, // 40-49
    65, 67, 69, 71, 61, 63, 65, 67, 69, 71, // 50-59
    0,  0,                                  // 60-61
};

// RenderTextureFormat value -> format row.
constexpr GLFormatIndex kRenderTextureFormatRows[kRTFormatCount] = {
    3, 0, 21, 0, 15, 17, 16, 0, 11, 0, 0, 25, 23, 20, 22, 19, 12, 28, 27, 26, 7, kGLFormatInvalid,
};

// Indexed by the engine's compare function, so the order is fixed. Values 0 and 8 both give
// GL_ALWAYS, which means the mapping cannot be reversed without losing which of the two was meant.
constexpr uint32_t kCompareFunctions[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                          GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

// Entries 3 and 4 clamp at the ends of the stencil range, while 6 and 7 wrap around. Swapping the
// pairs would still compile and would only show once a counter overflows.
constexpr uint32_t kStencilOperations[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                           GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};

// The order follows the engine's blend mode values, not GL's numbering. Ordinary transparency, for
// example, is source 5 and destination 10, which give GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA.
constexpr uint32_t kBlendFactors[] = {GL_ZERO,
                                      GL_ONE,
                                      GL_DST_COLOR,
                                      GL_SRC_COLOR,
                                      GL_ONE_MINUS_DST_COLOR,
                                      GL_SRC_ALPHA,
                                      GL_ONE_MINUS_SRC_COLOR,
                                      GL_DST_ALPHA,
                                      GL_ONE_MINUS_DST_ALPHA,
                                      GL_SRC_ALPHA_SATURATE,
                                      GL_ONE_MINUS_SRC_ALPHA};

// 5-20 are the logical operations, which GL ES lacks.
constexpr uint32_t kBlendOperations[] = {
    GL_FUNC_ADD,
    GL_FUNC_SUBTRACT,
    GL_FUNC_REVERSE_SUBTRACT,
    GL_MIN,
    GL_MAX,
    kGLInvalidEnum,
    kGLInvalidEnum,
    kGLInvalidEnum,
    kGLInvalidEnum,
    kGLInvalidEnum,
    kGLInvalidEnum,
    kGLInvalidEnum,
    kGLInvalidEnum,
    kGLInvalidEnum,
    kGLInvalidEnum,
    kGLInvalidEnum,
    kGLInvalidEnum,
    kGLInvalidEnum,
    kGLInvalidEnum,
    kGLInvalidEnum,
    kGLInvalidEnum,
    GL_MULTIPLY_KHR,
    GL_SCREEN_KHR,
    GL_OVERLAY_KHR,
    GL_DARKEN_KHR,
    GL_LIGHTEN_KHR,
    GL_COLORDODGE_KHR,
    GL_COLORBURN_KHR,
    GL_HARDLIGHT_KHR,
    GL_SOFTLIGHT_KHR,
    GL_DIFFERENCE_KHR,
    GL_EXCLUSION_KHR,
    GL_HSL_HUE_KHR,
    GL_HSL_SATURATION_KHR,
    GL_HSL_COLOR_KHR,
    GL_HSL_LUMINOSITY_KHR,
};
// The array takes its length from its initialisers, so a lost or extra filler would silently shift
// every advanced operation after it. The sum is 5 basic entries, 16 fillers for 5-20 and 15
// advanced ones for 21-35. The check catches a wrong count but not two swapped entries.
static_assert(sizeof(kBlendOperations) / sizeof(kBlendOperations[0]) == 36);

// Read in both directions: by index in GetGLShaderStage and by search in GetShaderStageFromGL. The
// entries must therefore stay distinct, and kShaderStageNames must keep the same order.
constexpr uint32_t kShaderStages[] = {GL_VERTEX_SHADER,   GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                                      GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER,     GL_COMPUTE_SHADER};

// Parallel to kShaderStages; a stage added to one needs an entry at the same position in the
// other.
constexpr const char* kShaderStageNames[] = {"vertex shader",
                                             "tessellation control shader",
                                             "tessellation evaluation shader",
                                             "geometry evaluation shader",
                                             "fragment evaluation shader",
                                             "compute evaluation shader"};

// Quads (2) have no GL topology.
constexpr uint32_t kTopologies[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, kGLInvalidEnum,
                                    GL_LINES,     GL_LINE_STRIP,     GL_POINTS};

// Colour attachment n sits at index n + 3, so index 5 gives GL_COLOR_ATTACHMENT2. Index 1 has no
// GL value and must be handled by the caller before the lookup.
constexpr uint32_t kReadBuffers[] = {GL_NONE,
                                     kGLInvalidEnum,
                                     GL_BACK,
                                     GL_COLOR_ATTACHMENT0,
                                     GL_COLOR_ATTACHMENT1,
                                     GL_COLOR_ATTACHMENT2,
                                     GL_COLOR_ATTACHMENT3,
                                     GL_COLOR_ATTACHMENT4,
                                     GL_COLOR_ATTACHMENT5,
                                     GL_COLOR_ATTACHMENT6,
                                     GL_COLOR_ATTACHMENT7};

// Trilinear filtering without mips has no GL value; callers downgrade it.
constexpr uint32_t kMinFiltersWithoutMips[] = {GL_NEAREST, GL_LINEAR, kGLInvalidEnum};
// The first part of each name is the filter inside a level, the second the choice between levels.
// Only the trilinear entry blends two mip levels; bilinear takes the nearest one.
constexpr uint32_t kMinFiltersWithMips[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                                            GL_LINEAR_MIPMAP_LINEAR};
// Magnification never reads smaller mips, so bilinear and trilinear share GL_LINEAR.
constexpr uint32_t kMagFilters[] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
constexpr uint32_t kWrapModes[] = {GL_REPEAT, GL_CLAMP_TO_EDGE};

// Kinds 0-2 are single buffers and kind 3 is a ready-made combination. The kinds are indices, not
// bits, so they must not be OR-ed; the returned masks can be.
constexpr uint32_t kBlitMasks[] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
                                   GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};

// Must follow the order of GLCapability entry by entry; index 23, for example, is
// kGLCapScissorTest and gives GL_SCISSOR_TEST. Because the size is given explicitly, too many
// entries fail to compile, but a missing one compiles, shifts those behind it and leaves a 0 at
// the end.
constexpr uint32_t kCapabilities[kGLCapabilityCount] = {GL_BLEND,
                                                        GL_COLOR_LOGIC_OP,
                                                        GL_CULL_FACE,
                                                        GL_DEBUG_OUTPUT,
                                                        GL_DEBUG_OUTPUT_SYNCHRONOUS,
                                                        GL_DEPTH_CLAMP,
                                                        GL_DEPTH_TEST,
                                                        GL_DITHER,
                                                        GL_FRAMEBUFFER_SRGB,
                                                        GL_LINE_SMOOTH,
                                                        GL_MULTISAMPLE,
                                                        GL_POLYGON_OFFSET_FILL,
                                                        GL_POLYGON_OFFSET_LINE,
                                                        GL_POLYGON_OFFSET_POINT,
                                                        GL_POLYGON_SMOOTH,
                                                        GL_PRIMITIVE_RESTART,
                                                        GL_PRIMITIVE_RESTART_FIXED_INDEX,
                                                        GL_RASTERIZER_DISCARD,
                                                        GL_SAMPLE_ALPHA_TO_COVERAGE,
                                                        GL_SAMPLE_ALPHA_TO_ONE,
                                                        GL_SAMPLE_COVERAGE,
                                                        GL_SAMPLE_SHADING,
                                                        GL_SAMPLE_MASK,
                                                        GL_SCISSOR_TEST,
                                                        GL_STENCIL_TEST,
                                                        GL_TEXTURE_CUBE_MAP_SEAMLESS,
                                                        GL_PROGRAM_POINT_SIZE};

// Each entry is one bit of the glMemoryBarrier mask, so a caller can OR the results of several
// lookups into a single barrier.
constexpr uint32_t kMemoryBarrierBits[] = {
    GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT,       GL_UNIFORM_BARRIER_BIT,
    GL_TEXTURE_FETCH_BARRIER_BIT,       GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
    GL_PIXEL_BUFFER_BARRIER_BIT,        GL_TEXTURE_UPDATE_BARRIER_BIT,      GL_BUFFER_UPDATE_BARRIER_BIT,
    GL_FRAMEBUFFER_BARRIER_BIT,         GL_TRANSFORM_FEEDBACK_BARRIER_BIT,  GL_ATOMIC_COUNTER_BARRIER_BIT,
    GL_SHADER_STORAGE_BARRIER_BIT};

// Each row names, for sampled R, G, B and A in turn, the stored channel or constant to read. Kind
// 4 is the identity, kinds 1-3 fill absent colour channels with 0 and alpha with 1, kind 6
// exchanges red and blue, and kind 7 delivers a single red channel as alpha. The format table
// refers to these rows by number.
constexpr uint32_t kSwizzles[9][4] = {
    {GL_ZERO, GL_ZERO, GL_ZERO, GL_ONE},   {GL_RED, GL_ZERO, GL_ZERO, GL_ONE},    {GL_RED, GL_GREEN, GL_ZERO, GL_ONE},
    {GL_RED, GL_GREEN, GL_BLUE, GL_ONE},   {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, {GL_BLUE, GL_GREEN, GL_RED, GL_ONE},
    {GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA}, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED},   {GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE},
};

// Parts of the vertex attribute key byte.
constexpr uint8_t kAttribKindBits[] = {0, 1, 2, 3};
// Occupies bits 2-3 and is indexed by count minus one. Four components do not fit as a value of
// their own in two bits, so they are stored as 0.
constexpr uint8_t kAttribCountBits[] = {4, 8, 12, 0}; // component count 1-4
// Occupies bits 4-6, clear of the kind in bits 0-1 and the count in bits 2-3. The codes are not
// simply the type shifted by four: unsigned byte (2) gives 48 and signed byte (3) gives 32.
constexpr uint8_t kAttribTypeBits[] = {0, 16, 48, 32, 64};

// Both values are evaluated before the choice, so it suits constants and plain variables, not
// calls with side effects.
constexpr uint32_t Pick(const bool condition, const uint32_t whenTrue, const uint32_t whenFalse)
{
    return condition ? whenTrue : whenFalse;
}

// The rows of the format table that depend on the device.
struct FormatRules
{
    // OR-ed into the flags of most rows, so that one capability decides between immutable and
    // mutable allocation for them together.
    uint32_t storage;   // kGLFormatImmutableStorage with texture storage, else 0
    bool sized;         // sized internal formats (not ES 2.0, or texture storage)
    uint32_t rgbaPrime; // GL_RGBA8 when sized, else GL_RGBA
    uint32_t halfType;  // half-float pixel type of the level
};

// Fills every row for one device. The values that vary are worked out first, then the whole table
// is written out as a local array and copied. Taking the destination as a reference to an array of
// exactly kGLFormatCount rows lets the compiler reject a table of another length.
void BuildFormatTable(GLFormatDesc (&rows)[kGLFormatCount], const GraphicsCaps& caps, const GLESLevel level)
{
    const GraphicsCapsGLES& gles = caps.gles;
    FormatRules r;
    r.storage = Pick(gles.hasTextureStorage, kGLFormatImmutableStorage, 0);
    // The texture storage calls accept sized internal formats only, so an ES 2.0 device that has
    // them must use sized names too.
    r.sized = level != kGLESLevelES2 || gles.hasTextureStorage;
    r.rgbaPrime = r.sized ? GL_RGBA8 : GL_RGBA;
    // The ES 2.0 extension and the core API give half float different enum values, so the level
    // has to choose; one is not accepted in place of the other.
    r.halfType = level == kGLESLevelES2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    const uint32_t st = r.storage;

    // (a) sRGB RGB and (b) sRGB RGBA.
    uint32_t srgbInternal = 0, srgbExternal = 0, srgbaInternal = 0, srgbaExternal = 0;
    // Fills the sRGB variants of the RGB and RGBA rows. In the unsized case the external format
    // repeats the internal one, because ES 2.0 requires the two to match. A sized device gets
    // GL_SRGB8 with GL_RGB, for example, while ES 2.0 without texture storage gets GL_SRGB_EXT for
    // both.
    if (gles.hasSRGB)
    {
        srgbInternal = r.sized ? GL_SRGB8 : GL_SRGB_EXT;
        srgbExternal = r.sized ? GL_RGB : GL_SRGB_EXT;
        srgbaInternal = r.sized ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT;
        srgbaExternal = r.sized ? GL_RGBA : GL_SRGB_ALPHA_EXT;
    }
    else
    {
        // Without sRGB support rows 2, 4, 6 and 8 hold linear internal formats. A request for an
        // sRGB twin then still finds a usable row, but sampling does no conversion to linear.
        srgbInternal = r.sized ? GL_RGB8 : GL_RGB;
        srgbExternal = GL_RGB;
        srgbaInternal = r.rgbaPrime;
        srgbaExternal = GL_RGBA;
    }

    // (c) BGRA.
    uint32_t bgraInternal = r.rgbaPrime;
    // By default BGRA pixels are uploaded as if they were RGBA, which leaves red and blue
    // exchanged in the texture; swizzle kind 6 in rows 7 and 8 describes how to put them back.
    uint32_t bgraExternal = GL_RGBA;
    if (gles.textureSwizzleMode == 1)
    {
        bgraExternal = GL_BGRA_EXT;
        // Desktop GL takes BGRA as the order of the source pixels only, so the storage stays
        // GL_RGBA8. On ES the internal format must name BGRA as well, sized for texture storage
        // and unsized otherwise.
        if (IsDesktopGLLevel(level))
            bgraInternal = GL_RGBA8;
        else
            bgraInternal = gles.hasTextureStorage ? GL_BGRA8_EXT : GL_BGRA_EXT;
    }

    // (d) 16-bit depth, (e) depth with stencil.
    const uint32_t depth16 = gles.hasDepthNonlinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    // The starting values describe packed 24-bit depth with 8-bit stencil and stay in force when
    // the device supports that layout.
    uint32_t depthStencilInternal = GL_DEPTH24_STENCIL8;
    uint32_t depthStencilExternal = GL_DEPTH_STENCIL;
    uint32_t depthStencilType = GL_UNSIGNED_INT_24_8;
    // Without the packed layout the row becomes depth only, and the three values must change
    // together to remain a valid combination. With 24-bit depth they are GL_DEPTH_COMPONENT24 and
    // GL_UNSIGNED_INT; without it the row falls back to the 16-bit format chosen above and
    // GL_UNSIGNED_SHORT.
    if (!gles.hasPackedDepthStencil)
    {
        depthStencilExternal = GL_DEPTH_COMPONENT;
        depthStencilInternal = gles.hasDepth24 ? GL_DEPTH_COMPONENT24 : depth16;
        depthStencilType = gles.hasDepth24 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    }
    // Decides whether IsDepthStencilFormat accepts row 30, since that test needs the depth and the
    // stencil flag together.
    const uint32_t stencilFlag = Pick(caps.hasStencil, kGLFormatStencil, 0);

    // In this mode alpha-only textures are stored in the red channel of GL_R8, and swizzle kind 7
    // of row 13 returns that channel as alpha.
    const bool swizzleR8 = gles.textureSwizzleMode == 2;
    const uint32_t alpha8Format = swizzleR8 ? GL_R8 : GL_ALPHA;
    const uint32_t alpha8External = swizzleR8 ? GL_RED : GL_ALPHA;
    const uint32_t alpha8Flags = Pick(level != kGLESLevelES2 && gles.hasTextureStorage && gles.textureSwizzleMode != 0,
                                      kGLFormatImmutableStorage, 0);

    // With the workaround on, the DXT rows lose the immutable storage flag even if the device has
    // texture storage; the other compressed rows keep it.
    const uint32_t dxtFlags = Pick(gles.useVivanteWorkarounds, kGLFormatCompressed, st | kGLFormatCompressed);
    // Also used by the ATC and ASTC rows, which like PVRTC carry no minimum edge flag.
    const uint32_t pvrtcFlags = st | kGLFormatCompressed;
    const uint32_t etcFlags = st | kGLFormatCompressed | kGLFormatMinEdge4;

    // Where the sRGB variant of a compressed family is absent, its twin row repeats the linear
    // format. The row numbers thus stay the same on every device and only the colour conversion is
    // lost.
    const bool srgbS3TC = gles.hasSRGBCompressedS3TC;
    const bool srgbPVRTC = gles.hasSRGBPVRTC;
    const bool es2 = level == kGLESLevelES2;

    // The position of a line is its row number, which the kGLFormat constants, the lookup arrays
    // and both switches below rely on. Each linear row with an sRGB twin is followed directly by
    // it, as with 33 and 34 for DXT1. The columns are internal format, external format, type,
    // flags, swizzle kind and size. Compressed rows leave external format and type at 0, since
    // compressed uploads take neither. Swizzle kind and size do not vary by device.
    const GLFormatDesc table[kGLFormatCount] = {
        {0, 0, 0, 0, 0, 0},
        {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, st, 3, 3},
        {srgbInternal, srgbExternal, GL_UNSIGNED_BYTE, st, 3, 3},
        {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, st, 4, 4},
        {srgbaInternal, srgbaExternal, GL_UNSIGNED_BYTE, st, 4, 4},
        {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, st, 5, 3},
        {srgbInternal, srgbExternal, GL_UNSIGNED_BYTE, st, 5, 3},
        {bgraInternal, bgraExternal, GL_UNSIGNED_BYTE, st, 6, 4},
        {srgbaInternal, bgraExternal, GL_UNSIGNED_BYTE, st, 6, 4},
        {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, st, 8, 4},
        {Pick(r.sized, GL_SRGB8_ALPHA8, GL_SRGB_ALPHA_EXT), GL_RGBA, GL_UNSIGNED_BYTE, st, 8, 4},
        {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, st, 4, 4},
        {GL_R8, GL_RED, GL_UNSIGNED_BYTE, st, 1, 1},
        {alpha8Format, alpha8External, GL_UNSIGNED_BYTE, alpha8Flags, 7, 1},
        {GL_R16, GL_RED, GL_UNSIGNED_SHORT, st, 7, 2},
        {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, st, 3, 2},
        {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, st, 4, 2},
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, st, 4, 2},
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, st, 6, 2},
        {GL_R16F, GL_RED, r.halfType, st | kGLFormatFloat16, 1, 2},
        {GL_RG16F, GL_RG, r.halfType, st | kGLFormatFloat16, 2, 4},
        {GL_RGBA16F, GL_RGBA, r.halfType, st | kGLFormatFloat16, 4, 8},
        {GL_R32F, GL_RED, GL_FLOAT, st | kGLFormatFloat32, 1, 4},
        {GL_RG32F, GL_RG, GL_FLOAT, st | kGLFormatFloat32, 2, 8},
        {GL_RGB32F, GL_RGB, GL_FLOAT, st | kGLFormatFloat32, 3, 12},
        {GL_RGBA32F, GL_RGBA, GL_FLOAT, st | kGLFormatFloat32, 4, 16},
        {GL_R32I, GL_RED_INTEGER, GL_INT, st | kGLFormatInteger, 1, 4},
        {GL_RG32I, GL_RG_INTEGER, GL_INT, st | kGLFormatInteger, 2, 8},
        {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, st | kGLFormatInteger, 4, 16},
        {depth16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, st | kGLFormatDepth, 4, 2},
        {depthStencilInternal, depthStencilExternal, depthStencilType, st | kGLFormatDepth | stencilFlag, 4, 3},
        {GL_STENCIL_INDEX8, 0, 0, st | stencilFlag, 4, 1},
        {GL_COVERAGE_COMPONENT4_NV, 0, 0, st, 4, 0},
        {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 0, dxtFlags, 3, 8},
        {Pick(srgbS3TC, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT), 0, 0, dxtFlags, 3, 8},
        {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, dxtFlags, 4, 16},
        {Pick(srgbS3TC, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT), 0, 0, dxtFlags, 4,
         16},
        {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, dxtFlags, 4, 16},
        {Pick(srgbS3TC, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT), 0, 0, dxtFlags, 4,
         16},
        {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, pvrtcFlags, 3, 32},
        {Pick(srgbPVRTC, GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG), 0, 0, pvrtcFlags, 3,
         32},
        {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, pvrtcFlags, 3, 32},
        {Pick(srgbPVRTC, GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG), 0, 0, pvrtcFlags, 3,
         32},
        {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, pvrtcFlags, 4, 32},
        {Pick(srgbPVRTC, GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG), 0, 0,
         pvrtcFlags, 4, 32},
        {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, pvrtcFlags, 4, 32},
        {Pick(srgbPVRTC, GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG), 0, 0,
         pvrtcFlags, 4, 32},
        {GL_ATC_RGB_AMD, 0, 0, pvrtcFlags, 3, 8},
        {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, pvrtcFlags, 4, 16},
        {Pick(es2, GL_ETC1_RGB8_OES, GL_COMPRESSED_RGB8_ETC2), 0, 0, etcFlags, 3, 8},
        {Pick(es2, GL_ETC1_RGB8_OES, GL_COMPRESSED_SRGB8_ETC2), 0, 0, etcFlags, 3, 8},
        {GL_COMPRESSED_RGB8_ETC2, 0, 0, etcFlags, 3, 8},
        {GL_COMPRESSED_SRGB8_ETC2, 0, 0, etcFlags, 3, 8},
        {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, etcFlags, 4, 8},
        {GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, etcFlags, 4, 8},
        {GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, etcFlags, 4, 16},
        {GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, 0, 0, etcFlags, 4, 16},
        {GL_COMPRESSED_R11_EAC, 0, 0, etcFlags, 1, 8},
        {GL_COMPRESSED_SIGNED_R11_EAC, 0, 0, etcFlags, 1, 8},
        {GL_COMPRESSED_RG11_EAC, 0, 0, etcFlags, 2, 16},
        {GL_COMPRESSED_SIGNED_RG11_EAC, 0, 0, etcFlags, 2, 16},
        {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, 0, 0, pvrtcFlags, 4, 16},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR, 0, 0, pvrtcFlags, 4, 16},
        {GL_COMPRESSED_RGBA_ASTC_5x5_KHR, 0, 0, pvrtcFlags, 4, 16},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR, 0, 0, pvrtcFlags, 4, 16},
        {GL_COMPRESSED_RGBA_ASTC_6x6_KHR, 0, 0, pvrtcFlags, 4, 16},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR, 0, 0, pvrtcFlags, 4, 16},
        {GL_COMPRESSED_RGBA_ASTC_8x8_KHR, 0, 0, pvrtcFlags, 4, 16},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR, 0, 0, pvrtcFlags, 4, 16},
        {GL_COMPRESSED_RGBA_ASTC_10x10_KHR, 0, 0, pvrtcFlags, 4, 16},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR, 0, 0, pvrtcFlags, 4, 16},
        {GL_COMPRESSED_RGBA_ASTC_12x12_KHR, 0, 0, pvrtcFlags, 4, 16},
        {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR, 0, 0, pvrtcFlags, 4, 16},
    };
    // Arrays cannot be assigned as a whole, hence the copy row by row.
    for (uint32_t i = 0; i < kGLFormatCount; ++i)
        rows[i] = table[i];
}
} // namespace

// Has to run before any member lookup: until then all tables are zero, so a format lookup would
// give row 0 with empty fields instead of an error. It needs the final capabilities, because
// nothing here is updated when they change later.
void GLEnumTablesGLES::Init(const GraphicsCaps& caps, const GLESLevel level)
{
    // Values that the source array does not list lead to row 0, whose fields are all zero. Several
    // engine values may share a row: 48 and 54 both give row 61.
    for (int i = 0; i < kTextureFormatTableSize; ++i)
        m_TextureFormats[i] = kTextureFormatRows[i];
    for (int i = 0; i < kRTFormatCount; ++i)
        m_RenderTextureFormats[i] = kRenderTextureFormatRows[i];

    // The 24-bit choice names row 30 on every device; what that row really holds, down to 16-bit
    // depth without stencil, was settled by the capabilities in BuildFormatTable.
    m_DepthFormats[kDepthFormatNone] = kGLFormatNone;
    m_DepthFormats[kDepthFormat16] = kGLFormatDepth16;
    m_DepthFormats[kDepthFormat24] = kGLFormatDepth24Stencil8;

    BuildFormatTable(m_Formats, caps, level);

    m_Targets[kTexDim2D] = GL_TEXTURE_2D;
    // Without 3D textures the slot holds the invalid marker, so callers need to check the
    // capability before they bind such a texture.
    m_Targets[kTexDim3D] = Pick(caps.has3DTextures, GL_TEXTURE_3D, kGLInvalidEnum);
    m_Targets[kTexDimCube] = GL_TEXTURE_CUBE_MAP;

    m_VertexComponentTypes[kGLVertexFloat] = GL_FLOAT;
    // The same level-dependent choice as for pixel data in the format table; the two must agree on
    // which enum the context knows.
    m_VertexComponentTypes[kGLVertexHalf] = level == kGLESLevelES2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    m_VertexComponentTypes[kGLVertexUByte] = GL_UNSIGNED_BYTE;
    m_VertexComponentTypes[kGLVertexByte] = GL_BYTE;
    m_VertexComponentTypes[kGLVertexUInt] = GL_UNSIGNED_INT;

    // Listed in the order of GLBufferTarget, so index 10 (kGLBufferUniform) gives
    // GL_UNIFORM_BUFFER. Some targets need a newer context or an extension, and the table does not
    // check for that.
    constexpr uint32_t bufferTargets[kGLBufferTargetCount] = {
        GL_ELEMENT_ARRAY_BUFFER,  GL_ARRAY_BUFFER,         GL_COPY_WRITE_BUFFER,        GL_COPY_READ_BUFFER,
        GL_PIXEL_PACK_BUFFER,     GL_PIXEL_UNPACK_BUFFER,  GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,
        GL_PARAMETER_BUFFER_ARB,  GL_QUERY_BUFFER,         GL_UNIFORM_BUFFER,           GL_TRANSFORM_FEEDBACK_BUFFER,
        GL_SHADER_STORAGE_BUFFER, GL_ATOMIC_COUNTER_BUFFER};
    for (uint32_t i = 0; i < kGLBufferTargetCount; ++i)
        m_BufferTargets[i] = bufferTargets[i];

    // The label extension's identifiers: the debug extension is never used.
    constexpr uint32_t labelKinds[kGLObjectKindCount] = {GL_BUFFER_OBJECT_EXT,
                                                         GL_SHADER_OBJECT_EXT,
                                                         GL_PROGRAM_OBJECT_EXT,
                                                         GL_VERTEX_ARRAY_OBJECT_EXT,
                                                         GL_QUERY_OBJECT_EXT,
                                                         GL_PROGRAM_PIPELINE_OBJECT_EXT,
                                                         GL_TRANSFORM_FEEDBACK,
                                                         GL_SAMPLER,
                                                         GL_TEXTURE,
                                                         GL_RENDERBUFFER,
                                                         GL_FRAMEBUFFER};
    for (uint32_t i = 0; i < kGLObjectKindCount; ++i)
        m_ObjectLabelKinds[i] = labelKinds[i];

    // Slots 0 and 1 share the array with the texture targets, which start at 2. Without separate
    // targets both hold GL_FRAMEBUFFER, so binding for reading also replaces the framebuffer drawn
    // to, and callers cannot keep two bound at once.
    const bool separateTargets = caps.gles.hasMSAAResolve;
    m_Targets[0] = separateTargets ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    m_Targets[1] = separateTargets ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
}

// Looks up the linear row first and moves to the twin afterwards. Value 4 gives row 3, or row 4
// with sRGB; value 7 gives row 15 in both cases, because that row has no twin. The format must lie
// inside the table, as nothing checks it.
GLFormatIndex GLEnumTablesGLES::FormatIndexFromTextureFormat(const TextureFormat format, const bool sRGB) const
{
    const GLFormatIndex index = m_TextureFormats[ToInt(format)];
    return sRGB ? GetSRGBFormatIndex(index) : index;
}

// The reference points into this object's table, so it lives as long as the object and shows new
// contents if Init runs again.
const GLFormatDesc& GLEnumTablesGLES::FormatDescFromTextureFormat(const TextureFormat format, const bool sRGB) const
{
    return m_Formats[FormatIndexFromTextureFormat(format, sRGB)];
}

// The marker for a format without a row passes through the sRGB step unchanged, so one comparison
// with kGLFormatInvalid is enough whatever sRGB was.
GLFormatIndex GLEnumTablesGLES::FormatIndexFromRenderTextureFormat(const RenderTextureFormat format,
                                                                   const bool sRGB) const
{
    const GLFormatIndex index = m_RenderTextureFormats[format];
    return sRGB ? GetSRGBFormatIndex(index) : index;
}

// Must not be called for a format whose row is kGLFormatInvalid, since the result is used directly
// as an array index. Check with FormatIndexFromRenderTextureFormat first.
const GLFormatDesc& GLEnumTablesGLES::FormatDescFromRenderTextureFormat(const RenderTextureFormat format,
                                                                        const bool sRGB) const
{
    return m_Formats[FormatIndexFromRenderTextureFormat(format, sRGB)];
}

// True only if both flags are set, hence the comparison with the full mask instead of with zero.
// Depth-only row 29 and stencil-only row 31 are both rejected, and row 30 passes only where the
// device reports stencil.
bool GLEnumTablesGLES::IsDepthStencilFormat(const GLFormatIndex index) const
{
    const uint32_t both = kGLFormatDepth | kGLFormatStencil;
    return (m_Formats[index].flags & both) == both;
}

// Either width is enough, so this tests for a non-zero result, unlike the depth and stencil test
// above.
bool GLEnumTablesGLES::IsFloatFormat(const GLFormatIndex index) const
{
    return (m_Formats[index].flags & (kGLFormatFloat32 | kGLFormatFloat16)) != 0;
}

bool GLEnumTablesGLES::IsIntegerFormat(const GLFormatIndex index) const
{
    return (m_Formats[index].flags & kGLFormatInteger) != 0;
}

// Relies on each twin standing directly after its linear row. The rows are listed one by one
// because being odd is not enough: 11, 47 and 57 are odd but have no twin. An sRGB row falls to
// the default and is returned as it is, so applying the function twice does no harm.
GLFormatIndex GetSRGBFormatIndex(const GLFormatIndex index)
{
    switch (index)
    {
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
    case 33:
    case 35:
    case 37:
    case 39:
    case 41:
    case 43:
    case 45:
    case 49:
    case 51:
    case 53:
    case 55:
    case 61:
    case 63:
    case 65:
    case 67:
    case 69:
    case 71:
        return index + 1;
    default:
        return index;
    }
}

// Goes from a GL enum back to a row, but is not an exact inverse of the table, since several rows
// share one internal format. GL_RGB8 always gives row 1, never row 5, which differs only in its
// swizzle. Take the row from the engine format where it is known, as the channel order cannot be
// recovered here.
GLFormatIndex FormatIndexFromInternalFormat(const uint32_t internalFormat)
{
    switch (internalFormat)
    {
    case GL_RGB8:
        return 1;
    case GL_SRGB8:
        return 2;
    // The unsized and the sized name both lead to row 4, matching the two forms that
    // BuildFormatTable may store there.
    case GL_SRGB_ALPHA_EXT:
    case GL_SRGB8_ALPHA8:
        return 4;
    case GL_BGRA8_EXT:
        return 7;
    case GL_RGB10_A2:
        return 11;
    case GL_ALPHA:
    case GL_ALPHA8:
        return 13;
    case GL_ALPHA16:
        return 14;
    case GL_RGB565:
        return 15;
    case GL_RGB5_A1:
        return 16;
    case GL_RGBA4:
        return 17;
    case GL_R16:
    case GL_R16F:
        return 19;
    case GL_RG16F:
        return 20;
    case GL_RGBA16F:
        return 21;
    case GL_R32F:
        return 22;
    case GL_RG32F:
        return 23;
    case GL_RGB32F:
        return 24;
    case GL_RGBA32F:
        return 25;
    // Both enums that the table may choose for 16-bit depth come back to the same row.
    case GL_DEPTH_COMPONENT16:
    case GL_DEPTH_COMPONENT16_NONLINEAR_NV:
        return 29;
    // Row 30 holds one or the other depending on packed depth-stencil support. If it had to fall
    // back to 16 bits, its internal format is found above and gives row 29 instead.
    case GL_DEPTH_COMPONENT24:
    case GL_DEPTH24_STENCIL8:
        return 30;
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
        return 33;
    case GL_COMPRESSED_SRGB_S3TC_DXT1_EXT:
        return 34;
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
        return 35;
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT:
        return 36;
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
        return 37;
    case GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT:
        return 38;
    case GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG:
        return 39;
    case GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT:
        return 40;
    case GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG:
        return 41;
    case GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT:
        return 42;
    case GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG:
        return 43;
    case GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT:
        return 44;
    case GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG:
        return 45;
    case GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT:
        return 46;
    case GL_ATC_RGB_AMD:
        return 47;
    case GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD:
        return 48;
    // Row 49 holds this enum only at ES 2.0. At higher levels it holds GL_COMPRESSED_RGB8_ETC2,
    // and a lookup of that enum gives row 51, not 49.
    case GL_ETC1_RGB8_OES:
        return 49;
    case GL_COMPRESSED_RGB8_ETC2:
        return 51;
    case GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2:
        return 53;
    case GL_COMPRESSED_RGBA8_ETC2_EAC:
        return 55;
    case GL_COMPRESSED_R11_EAC:
        return 57;
    case GL_COMPRESSED_SIGNED_R11_EAC:
        return 58;
    case GL_COMPRESSED_RG11_EAC:
        return 59;
    case GL_COMPRESSED_SIGNED_RG11_EAC:
        return 60;
    case GL_COMPRESSED_RGBA_ASTC_4x4_KHR:
        return 61;
    case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4_KHR:
        return 62;
    case GL_COMPRESSED_RGBA_ASTC_5x5_KHR:
        return 63;
    case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5_KHR:
        return 64;
    case GL_COMPRESSED_RGBA_ASTC_6x6_KHR:
        return 65;
    case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6_KHR:
        return 66;
    case GL_COMPRESSED_RGBA_ASTC_8x8_KHR:
        return 67;
    case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8_KHR:
        return 68;
    case GL_COMPRESSED_RGBA_ASTC_10x10_KHR:
        return 69;
    case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10_KHR:
        return 70;
    case GL_COMPRESSED_RGBA_ASTC_12x12_KHR:
        return 71;
    case GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12_KHR:
        return 72;
    // GL_RGBA8 itself has no case and arrives here too, so a caller cannot tell it from an unknown
    // format by the result.
    default:
        return kGLFormatRGBA8;
    }
}

uint32_t GetGLCompareFunction(const uint32_t function)
{
    return kCompareFunctions[function];
}

uint32_t GetGLStencilOperation(const uint32_t operation)
{
    return kStencilOperations[operation];
}

uint32_t GetGLBlendFactor(const uint32_t factor)
{
    return kBlendFactors[factor];
}

// Operations 5-20 return kGLInvalidEnum, and the advanced ones from 21 on need an extension;
// TranslateBlendState records that need in its mark.
uint32_t GetGLBlendOperation(const uint32_t operation)
{
    return kBlendOperations[operation];
}

uint32_t GetGLShaderStage(const uint32_t stage)
{
    return kShaderStages[stage];
}

// A linear search over six entries, the reverse of GetGLShaderStage: GL_FRAGMENT_SHADER gives 4.
// The failure value is not a usable stage, so test for it before indexing with the result.
uint32_t GetShaderStageFromGL(const uint32_t glShaderType)
{
    for (uint32_t stage = 0; stage < sizeof(kShaderStages) / sizeof(kShaderStages[0]); ++stage)
    {
        if (kShaderStages[stage] == glShaderType)
            return stage;
    }
    return kGLInvalidEnum;
}

// Returns a string literal, which the caller must not free.
const char* GetGLShaderStageName(const uint32_t stage)
{
    return kShaderStageNames[stage];
}

// Quads return kGLInvalidEnum, so they have to be turned into another topology before a draw call
// is issued.
uint32_t GetGLTopology(const GfxPrimitiveType topology)
{
    return kTopologies[topology];
}

uint32_t GetGLReadBuffer(const uint32_t index)
{
    return kReadBuffers[index];
}

// A trilinear filter on a texture without mips returns kGLInvalidEnum, so the filter has to be
// lowered to bilinear first. The flag matters for correctness too: a mipmap filter on a texture
// that lacks its levels makes it incomplete in GL.
uint32_t GetGLMinFilter(const TextureFilterMode filter, const bool hasMips)
{
    return hasMips ? kMinFiltersWithMips[filter] : kMinFiltersWithoutMips[filter];
}

uint32_t GetGLMagFilter(const TextureFilterMode filter)
{
    return kMagFilters[filter];
}

uint32_t GetGLWrapMode(const TextureWrapMode wrap)
{
    return kWrapModes[wrap];
}

uint32_t GetGLBlitMask(const uint32_t kind)
{
    return kBlitMasks[kind];
}

uint32_t GetGLCapability(const uint32_t capability)
{
    return kCapabilities[capability];
}

uint32_t GetGLMemoryBarrierBit(const uint32_t barrier)
{
    return kMemoryBarrierBits[barrier];
}

// Points at four consecutive entries of a static table. They stay valid for the whole run and must
// not be read past the fourth.
const uint32_t* GetGLSwizzle(const uint32_t kind)
{
    return kSwizzles[kind];
}

// The three parts use separate bits, so different combinations give different keys. Four
// normalized unsigned bytes give 1 | 0 | 48 = 49, and three plain floats give 0 | 12 | 0 = 12.
// Four plain floats give 0, so 0 is a real key and cannot stand for an unset one. A component
// count of 0 is not allowed: the subtraction would wrap and index far outside the array.
uint8_t GetGLVertexAttribKey(const uint32_t kind, const uint32_t componentCount, const uint32_t componentType)
{
    return static_cast<uint8_t>(kAttribKindBits[kind] | kAttribCountBits[componentCount - 1] |
                                kAttribTypeBits[componentType]);
}

// Converts factors and operations for colour and alpha separately, then notes which extensions the
// operations depend on, so that later code need not examine them again.
DeviceBlendStateGLES TranslateBlendState(const GfxBlendState& state)
{
    DeviceBlendStateGLES result;
    result.sourceState = state;
    // The GL blend enums fit in 16 bits, which keeps the state small. The invalid marker does not:
    // it would shrink to 0xBEEF, so a comparison of a stored field with kGLInvalidEnum never
    // matches.
    result.srcFactor = static_cast<uint16_t>(GetGLBlendFactor(state.srcBlend));
    result.dstFactor = static_cast<uint16_t>(GetGLBlendFactor(state.dstBlend));
    result.srcFactorAlpha = static_cast<uint16_t>(GetGLBlendFactor(state.srcBlendAlpha));
    result.dstFactorAlpha = static_cast<uint16_t>(GetGLBlendFactor(state.dstBlendAlpha));
    result.blendOp = static_cast<uint16_t>(GetGLBlendOperation(state.blendOp));
    result.blendOpAlpha = static_cast<uint16_t>(GetGLBlendOperation(state.blendOpAlpha));

    const auto isMinMax = [](const uint8_t op) { return op == kBlendOpMin || op == kBlendOpMax; };
    // A range test, so it depends on the advanced operations being numbered without a gap from
    // multiply to HSL luminosity, as in kBlendOperations.
    const auto isAdvanced = [](const uint8_t op) { return op >= kBlendOpMultiply && op <= kBlendOpHSLLuminosity; };
    // Has to be cleared before the flags are OR-ed in. Both may end up set, for instance with a
    // minimum for colour and an advanced operation for alpha.
    result.extensionMark = 0;
    // One of the two operations is enough to require the feature: minimum for colour with plain
    // addition for alpha still sets the mark.
    if (isMinMax(state.blendOp) || isMinMax(state.blendOpAlpha))
        result.extensionMark |= kBlendNeedsMinMax;
    if (isAdvanced(state.blendOp) || isAdvanced(state.blendOpAlpha))
        result.extensionMark |= kBlendNeedsAdvanced;
    return result;
}

// Front and back faces are translated independently, so two-sided stencil needs no special case.
// The operations and compare functions index their tables unchecked and must be valid even if
// stencil testing is off.
DeviceStencilStateGLES TranslateStencilState(const GfxStencilState& state)
{
    DeviceStencilStateGLES result;
    // The engine state is stored beside the translated values, so both views of it can be read
    // from the one result.
    result.sourceState = state;
    result.funcFront = static_cast<uint16_t>(GetGLCompareFunction(state.stencilFuncFront));
    result.passFront = static_cast<uint16_t>(GetGLStencilOperation(state.stencilPassOpFront));
    result.failFront = static_cast<uint16_t>(GetGLStencilOperation(state.stencilFailOpFront));
    result.zFailFront = static_cast<uint16_t>(GetGLStencilOperation(state.stencilZFailOpFront));
    result.funcBack = static_cast<uint16_t>(GetGLCompareFunction(state.stencilFuncBack));
    result.passBack = static_cast<uint16_t>(GetGLStencilOperation(state.stencilPassOpBack));
    result.failBack = static_cast<uint16_t>(GetGLStencilOperation(state.stencilFailOpBack));
    result.zFailBack = static_cast<uint16_t>(GetGLStencilOperation(state.stencilZFailOpBack));
    return result;
}
