#pragma once

#include <cstdint>

// The GL feature level a GL device runs at: 1 ES 2.0, 2 ES 3.0, 3 ES 3.1,
// 4 ES 3.1 extended, 6 to 13 desktop core GL 3.2, 3.3, 4.0, 4.1, 4.2, 4.3,
// 4.4, 4.5. 0 while no GL device exists; 5 is never used.
enum GLESLevel : uint32_t
{
    kGLESLevelNone = 0,
    kGLESLevelES2 = 1,
    kGLESLevelES3 = 2,
    kGLESLevelES31 = 3,
    kGLESLevelES31AEP = 4,
    kGLESLevelGLCore32 = 6,
    kGLESLevelGLCore33 = 7,
    kGLESLevelGLCore40 = 8,
    kGLESLevelGLCore41 = 9,
    kGLESLevelGLCore42 = 10,
    kGLESLevelGLCore43 = 11,
    kGLESLevelGLCore44 = 12,
    kGLESLevelGLCore45 = 13,
};

constexpr bool IsESLevel(const uint32_t level)
{
    return level >= kGLESLevelES2 && level <= kGLESLevelES31AEP;
}
constexpr bool IsES3Level(const uint32_t level)
{
    return level >= kGLESLevelES3 && level <= kGLESLevelES31AEP;
}
constexpr bool IsDesktopGLLevel(const uint32_t level)
{
    return level >= kGLESLevelGLCore32 && level <= kGLESLevelGLCore45;
}

// The GL backend's section at the end of GraphicsCaps, zeroed whole whenever
// the record is reset. The GL capability set-up fills it once per device
// start (InitGraphicsCapsGLES); every GL Part decides by these fields instead
// of asking GL again. GL enum values are stored as plain words so that this
// header needs no GL header.
struct GraphicsCapsGLES
{
    GLESLevel level = kGLESLevelNone;

    // --- Version and texts
    int32_t majorVersion = 0;
    int32_t minorVersion = 0;
    // The x of "OpenGL ES x.y ..." in the version text; 0 for other texts.
    int32_t esMajorVersion = 0;
    // The process was started with "-force-clamped": only what the level
    // guarantees is used, extensions are not asked.
    bool isForceClamped = false;
    // RenderTextureFormat of a 5-6-5 default framebuffer (4), else 0.
    int32_t backBufferRTFormat = 0;

    // --- GPU family
    bool isPowerVR = false;
    bool isMali = false;
    bool isAdreno = false;
    bool isTegra = false;
    bool isIntel = false;
    bool isAMD = false;
    bool isVivante = false;
    bool isNvidia = false;
    bool isAMDGL45 = false;
    bool useAdrenoWorkarounds = false;
    bool usePowerVRMaliWorkarounds = false;
    bool useMaliWorkarounds = false;
    bool useVivanteWorkarounds = false;
    bool useBindBufferWorkaround = false;

    // --- Debug output (entry points are loaded, never used)
    bool hasKHRDebug = false;
    bool hasDebugOutput = false;
    bool hasDebugLabel = false;

    // --- Level flags
    bool isDesktop = false;
    bool isNotES2Level = false;
    bool isNotDesktopGL = false;
    bool isNotESLevel = false;
    bool isES31OrDesktop = false;
    bool isES3OrDesktop = false;
    bool useDesktopContext = false;

    // --- Features
    bool hasRenderToMipLevels = false;
    bool hasDepthNonlinear = false;
    bool hasCoverageSample = false;
    bool hasDrawIndirect = false;
    bool hasDrawBaseVertex = false;
    bool hasMultiDrawIndirect = false;
    bool hasDirectStateAccess = false;
    // 2: buffers for data operations bind to the copy-write target; 1: to the
    // array target.
    int32_t copyBufferMode = 0;
    bool hasSRGB = false;
    bool hasSRGBDecode = false;
    bool hasTextureMultisample = false;
    bool hasStencilTexturing = false;
    bool hasSamplerObjects = false;
    bool hasInternalFormatQuery = false;
    bool hasInvalidateFramebuffer = false;
    bool hasBlitScaled = false;
    bool hasSRGBWriteControl = false;
    bool hasES2Compatibility = false;
    bool useNoES2Compatibility = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;
    bool hasCopyBuffer = false;
    bool hasIndirectParameters = false;
    bool hasQueryBufferObject = false;
    bool hasClearBufferObject = false;
    bool hasGeometryShaders = false;
    bool hasTessellation = false;
    bool hasBufferStorage = false;
    bool hasUniformBuffers = false;
    bool useUniformBuffers = false;
    int32_t maxUniformBlockSize = 0;
    bool hasTimerQuery = false;
    bool hasDisjointTimerQuery = false;
    bool hasSRGBCompressedS3TC = false;
    bool hasSRGBPVRTC = false;
    bool hasMipMaxLevel = false;
    bool hasTextureStorage = false;
    bool hasTextureStorageES2 = false;
    // 0 no swizzle, 1 BGRA textures, 2 texture swizzles.
    int32_t textureSwizzleMode = 0;
    bool hasHalfFloatFilter = false;
    bool hasFloatFilter = false;
    bool hasVertexTextures = false;
    bool hasPackedDepthStencil = false;
    bool hasBlitFramebuffer = false;
    bool hasMSAAResolve = false;
    bool hasDrawBuffers = false;
    bool hasDepth24 = false;
    bool hasImplementationReadFormat = false;
    bool hasFragmentHighp = false;
    bool hasShaderTextureLod = false;
    bool useProgramBinaryCache = false;
    int32_t maxAASamples = 0;
    int32_t maxVertexUniformComponents = 0;
    // The framebuffer target attachments are made on.
    uint32_t resolveFramebufferTarget = 0;
};

inline void ClearGraphicsCapsGLES(GraphicsCapsGLES& section)
{
    section = GraphicsCapsGLES();
}
