#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/GraphicsCapsGLES.h"

// What the current graphics device can do. One process-wide record
// (GetGraphicsCaps, never null): constructed with the defaults below, filled by
// the backend when its device is created, then completed by
// ComputeDerivedFlags; read-only, and read without locks, from then on. Every
// rendering subsystem decides by these fields instead of asking the API.
//
// Texts are fixed-size and cut to fit, so the record needs no allocation and
// can be reset by assignment.
struct GraphicsCaps
{
    static constexpr int kTextSize = 256;
    // One entry per TextureFormat value 0 to 61.
    static constexpr int kTextureFormatCount = 62;

    constexpr GraphicsCaps() = default;

    // --- Texts: GPU renderer, vendor, API version, API name with version, driver.
    char rendererText[kTextSize] = {};
    char vendorText[kTextSize] = {};
    char versionText[kTextSize] = {};
    char fullVersionText[kTextSize] = {};
    char driverText[kTextSize] = {};
    // For the GL devices: the one name in a sub-program's renderer list this
    // device runs ("gles ", "gles3 ", "glcore ", trailing space included).
    char programRendererName[16] = {};

    // --- Levels
    // 30, 40, 41 or 50 once a device fills it; 20 before.
    int32_t shaderLevel = 20;
    // Lightmaps may be RGBM-encoded: with a shader level above 20, vertex-lit
    // lightmapped objects draw their "VERTEXLMRGBM" passes.
    bool hasRGBMLightmaps = false;
    bool isNotES2 = false;
    bool isDesktopLevel = false;
    bool isESLevel = false;
    bool isES2 = false;
    // A desktop context can run ES 3.0 (ES 3.1) programs.
    bool hasES3Compatibility = false;
    bool hasES31Compatibility = false;

    // --- Memory and limits
    float videoMemoryMB = 0.0f;
    int32_t maxTextureUnits = 0;
    int32_t maxTextureUnitsVS = 0;
    // The number of texture slots the device tracks.
    int32_t maxTextureBinds = 0;
    int32_t maxTextureSize = 0;
    int32_t maxCubeMapSize = 0;
    int32_t maxRenderBufferSize = 0;
    int32_t maxRenderTextureSize = 0;
    int32_t maxMRTs = 0; // 1 to 8
    int32_t maxVertexAttribs = 0;
    int32_t maxUniformBufferBindings = 0;
    int32_t maxTransformFeedbackBuffers = 0;
    int32_t maxShaderStorageBufferBindings = 0;
    int32_t maxAtomicCounterBufferBindings = 0;
    int32_t maxAnisotropy = 0;
    bool hasAnisotropicFilter = false;

    // --- Vertex input
    // Shader channels (mask) every vertex declaration may include, from the
    // default vertex streams when a mesh lacks them.
    uint32_t alwaysPresentChannels = 0;
    // The byte order in which the device reads colour-byte vertex channels,
    // compared with a mesh's colour-order bit.
    bool vertexColorsSwizzled = false;
    // Quads can be drawn without conversion to triangles.
    bool hasNativeQuad = false;
    // Vertex attributes use separate input slots (immediate-mode bindings).
    bool hasSeparateVertexInputSlots = false;
    // Immediate mode may draw through the dynamic VBO.
    bool useDynamicVBOForImmediateMode = true;
    bool hasHalfFloatVertex = false;
    bool hasByteVertex = false;

    // --- Textures
    // 0 where the device cannot sample that TextureFormat.
    uint8_t supportsTextureFormat[kTextureFormatCount] = {};
    bool hasS3TC = false;
    bool has3DTextures = false;
    // 0 none, 1 restricted (compressed textures need power-of-two sizes), 2 full.
    int32_t npotSupport = 0;
    int32_t npotRenderTextureSupport = 0;
    bool hasTextureMaxLevel = false;
    // Textures take a mip level-of-detail bias.
    bool hasMipLevelBias = false;
    // sRGB textures and render targets usable, so linear rendering is possible.
    bool hasSRGBReadWrite = false;
    bool hasSparseTextures = false;

    // --- Render textures
    bool supportsRenderTextures = false;
    bool supportsRenderToTexture = false;
    uint8_t supportsRenderTextureFormat[kRTFormatCount] = {};
    // The format render textures asking for the default (7) get.
    RenderTextureFormat defaultRenderTextureFormat = kRTFormatARGB32;
    uint8_t supportsRandomWriteFormat[kRTFormatCount] = {};
    bool hasMipmappedRenderTextures = false;
    // Render textures keep the sign of their texel height.
    bool keepsTexelSizeSign = false;
    // Multisampled renderbuffers with explicit resolve.
    bool hasMultisampleRenderbuffers = false;
    // Multisampled render-to-texture resolved implicitly.
    bool hasMultisampleAutoResolve = false;
    // Bit n set: n samples possible, per colour format (linear and sRGB) and
    // per depth format.
    uint32_t sampleCountMask[kRTFormatCount] = {};
    uint32_t sampleCountMaskSRGB[kRTFormatCount] = {};
    uint32_t depthSampleCountMask[kDepthFormatCount] = {};
    bool hasRenderToCubemap = false;
    bool hasRenderTo3DTexture = false;
    // Depth (format 1) and shadow-map (format 3) render textures are made as
    // depth textures.
    bool hasDepthRenderTextureAsDepthTexture = false;
    bool hasShadowMapRenderTextureAsDepthTexture = false;
    bool hasSampleableDepthBuffer = false;
    bool forbidsSampleableDepthBuffer = false;
    bool forbidsMipmappedCubeRenderTextures = false;
    bool forbidsMipmappedVolumeRenderTextures = false;
    bool hasHalfFloatRenderTextureFiltering = false;
    bool hasFloatRenderTextureFiltering = false;
    bool hasDepthRenderTextureFiltering = false;
    // Image effects a device supports; scripts see image effects as supported
    // when render textures are and this is above 0.
    int32_t imageEffectCount = 0;

    // --- Depth and stencil
    bool hasStencil = false;
    bool hasTwoSidedStencil = false;
    // Native shadow-map comparison (shader variants of that keyword are kept).
    bool hasShadowCompare = false;
    bool hasShadowCompareSampler = false;
    // A depth-stencil format attaches its stencil part with the depth.
    bool hasDepthStencilAttachment = false;
    bool hasDepthTextures = false;
    bool hasDepthStencilTextures = false;

    // --- Blending and output
    // Source-colour and destination-colour factors in the other position.
    bool hasExtendedBlendFactors = false;
    bool hasSeparateAlphaBlend = false;
    bool hasBlendSubtract = false;
    bool hasBlendMinMax = false;
    bool hasBlendLogicOps = false;
    bool hasAdvancedBlend = false;
    bool hasAdvancedBlendCoherent = false;
    // Clears honour a viewport smaller than the target; otherwise such a
    // clear is drawn as a quad.
    bool hasPartialClear = false;
    bool forceClearWithQuad = false;
    // Pixel-exact drawing needs projections shifted by half a texel.
    bool needsHalfTexelOffset = false;
    // Passed to GfxDevice::CalculateDeviceProjectionMatrix.
    bool usesOpenGLClipSpace = false;
    bool hasStereo = false;

    // --- Features
    bool hasComputeShaders = false;
    bool has3DRandomWrite = false;
    bool hasInstancing = false;
    bool hasTransformFeedback = false;
    bool hasTimerQuery = false;
    bool hasGPUSkinning = false;
    // Processor-skinned vertex buffers take the stream-out usage rather than
    // the dynamic one.
    bool streamsProcessorSkinnedVertices = false;
    // Render targets are cleared when made current; framebuffers start with a
    // clear load action.
    bool isTileBasedGPU = false;
    // Cameras with the default opaque sort skip front-to-back sorting.
    bool hasHiddenSurfaceRemoval = false;

    // --- Derived by ComputeDerivedFlags
    // Light pre-pass rendering: level 30 or more, depth render textures, depth
    // textures and stencil, and more than 449 MB of memory (or an unknown amount).
    bool hasPrePassRenderLoop = false;
    // Passes tagged for deferred shading are kept; never set in this engine.
    bool hasDeferredShading = false;

    // --- The GL backend's section (last).
    GraphicsCapsGLES gles;

    // Runs once, after the backend filled the record (CreateGfxDevice).
    void ComputeDerivedFlags();
    // Empty when the GL version of the record meets what the renderer kind
    // needs (OpenGL ES by its level, desktop core 3.2); else the message
    // naming the GPU and its version. Other renderer kinds always pass.
    EngineString GetMinimumVersionError(GfxDeviceRenderer renderer) const;
    // The same for the current device's renderer (none: passes).
    EngineString GetMinimumVersionError() const;
    // The same with the physical memory given (MB; 0 = unknown).
    void ComputeDerivedFlags(int physicalMemoryMB);
};

GraphicsCaps& GetGraphicsCaps();

// The graphics start-up's GPU check (the player's lifecycle hook): the
// minimum-version message of the current device, empty when it is supported
// or no device exists. The start-up stage prints a non-empty one and fails.
// The text stays valid until the next call. Main thread.
const char* CheckGraphicsMinimumVersion();

// Copies a text into one of the record's text fields, cut to fit.
void SetGraphicsCapsText(char (&field)[GraphicsCaps::kTextSize], const char* text);

// Test support: back to the construction defaults (the GL section zeroed).
void ResetGraphicsCapsForTests();
