#pragma once

#include <cstdint>

#include "Runtime/Graphics/Backends/GLES/DeviceStatesGLES.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/GraphicsCapsGLES.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

struct GraphicsCaps;

// Engine enumerations turned into GL enums by table lookup. GL enums are
// plain 32-bit words here so that this header needs no GL header.

// Marks an engine value without a GL equivalent. It is passed to GL unchanged
// if a caller uses it, so callers avoid such entries.
constexpr uint32_t kGLInvalidEnum = 0xBEEFBEEF;

// The backend's format index: a row of the GL format table.
using GLFormatIndex = uint32_t;

enum : GLFormatIndex
{
    kGLFormatNone = 0,
    kGLFormatRGB8 = 1,
    kGLFormatSRGB8 = 2,
    kGLFormatRGBA8 = 3,
    kGLFormatSRGB8Alpha8 = 4,
    kGLFormatBGRA8 = 7,
    kGLFormatRGB10A2 = 11,
    kGLFormatR8 = 12,
    kGLFormatAlpha8 = 13,
    kGLFormatR16 = 14,
    kGLFormatRGB565 = 15,
    kGLFormatRGB5A1 = 16,
    kGLFormatRGBA4 = 17,
    kGLFormatR16F = 19,
    kGLFormatRG16F = 20,
    kGLFormatRGBA16F = 21,
    kGLFormatR32F = 22,
    kGLFormatRG32F = 23,
    kGLFormatRGB32F = 24,
    kGLFormatRGBA32F = 25,
    kGLFormatR32I = 26,
    kGLFormatRG32I = 27,
    kGLFormatRGBA32I = 28,
    kGLFormatDepth16 = 29,
    kGLFormatDepth24Stencil8 = 30,
    kGLFormatStencil8 = 31,
    kGLFormatCoverage = 32,
    kGLFormatDXT1 = 33,
    kGLFormatPVRTCRGB2 = 39,
    kGLFormatETC1 = 49,
    kGLFormatETC2RGB = 51,
    kGLFormatEAC_R = 57,
    kGLFormatASTC4x4 = 61,
    kGLFormatCount = 73,
    // A render-texture format without a row; callers check before a lookup.
    kGLFormatInvalid = 0xFFFFFFFF,
};

enum GLFormatFlags : uint32_t
{
    kGLFormatCompressed = 0x01,
    // The smallest mip edge is 4 texels (ETC and EAC).
    kGLFormatMinEdge4 = 0x02,
    // Allocated with immutable storage (glTexStorage2D / glTexStorage3D).
    kGLFormatImmutableStorage = 0x04,
    kGLFormatDepth = 0x08,
    kGLFormatStencil = 0x10,
    kGLFormatFloat32 = 0x20,
    kGLFormatFloat16 = 0x40,
    kGLFormatInteger = 0x80,
};

// One row of the format table. size is bytes per pixel for uncompressed rows,
// bytes per block for compressed rows, 0 for the coverage row. swizzle is a
// swizzle kind 0-8 (GetGLSwizzle). At ES 2.0 uploads use the external format
// as internal format.
struct GLFormatDesc
{
    uint32_t internalFormat;
    uint32_t externalFormat;
    uint32_t type;
    uint32_t flags;
    uint32_t swizzle;
    uint32_t size;
};

// Indices of the enable-bit capabilities (GLCallLayerGLES::Enable / Disable).
enum GLCapability : uint32_t
{
    kGLCapBlend = 0,
    kGLCapColorLogicOp = 1,
    kGLCapCullFace = 2,
    kGLCapDebugOutput = 3,
    kGLCapDebugOutputSynchronous = 4,
    kGLCapDepthClamp = 5,
    kGLCapDepthTest = 6,
    kGLCapDither = 7,
    kGLCapFramebufferSRGB = 8,
    kGLCapLineSmooth = 9,
    kGLCapMultisample = 10,
    kGLCapPolygonOffsetFill = 11,
    kGLCapPolygonOffsetLine = 12,
    kGLCapPolygonOffsetPoint = 13,
    kGLCapPolygonSmooth = 14,
    kGLCapPrimitiveRestart = 15,
    kGLCapPrimitiveRestartFixedIndex = 16,
    kGLCapRasterizerDiscard = 17,
    kGLCapSampleAlphaToCoverage = 18,
    kGLCapSampleAlphaToOne = 19,
    kGLCapSampleCoverage = 20,
    kGLCapSampleShading = 21,
    kGLCapSampleMask = 22,
    kGLCapScissorTest = 23,
    kGLCapStencilTest = 24,
    kGLCapTextureCubeMapSeamless = 25,
    kGLCapProgramPointSize = 26,
    kGLCapabilityCount = 27,
};

// Buffer target indices (GetBufferTarget); the state cache keeps bindings of
// 0-9.
enum GLBufferTarget : uint32_t
{
    kGLBufferElementArray = 0,
    kGLBufferArray = 1,
    kGLBufferCopyWrite = 2,
    kGLBufferCopyRead = 3,
    kGLBufferPixelPack = 4,
    kGLBufferPixelUnpack = 5,
    kGLBufferDispatchIndirect = 6,
    kGLBufferDrawIndirect = 7,
    kGLBufferParameter = 8,
    kGLBufferQuery = 9,
    kGLBufferUniform = 10,
    kGLBufferTransformFeedback = 11,
    kGLBufferShaderStorage = 12,
    kGLBufferAtomicCounter = 13,
    kGLBufferTargetCount = 14,
    kGLCachedBufferTargetCount = 10,
};

// Object kinds of GLCallLayerGLES::SetObjectLabel (GetObjectLabelKind).
enum GLObjectKind : uint32_t
{
    kGLObjectBuffer = 0,
    kGLObjectShader = 1,
    kGLObjectProgram = 2,
    kGLObjectVertexArray = 3,
    kGLObjectQuery = 4,
    kGLObjectProgramPipeline = 5,
    kGLObjectTransformFeedback = 6,
    kGLObjectSampler = 7,
    kGLObjectTexture = 8,
    kGLObjectRenderbuffer = 9,
    kGLObjectFramebuffer = 10,
    kGLObjectKindCount = 11,
};

// Vertex component types (GetVertexComponentType and the attribute key).
enum GLVertexComponentType : uint32_t
{
    kGLVertexFloat = 0,
    kGLVertexHalf = 1,
    kGLVertexUByte = 2,
    kGLVertexByte = 3,
    kGLVertexUInt = 4,
    kGLVertexComponentTypeCount = 5,
};

// How an attribute's components reach the shader: 0 float, 1 normalized,
// 2 integer, 3 64-bit float.
enum GLVertexAttribKind : uint32_t
{
    kGLAttribFloat = 0,
    kGLAttribNormalized = 1,
    kGLAttribInteger = 2,
    kGLAttribDouble = 3,
};

// The per-device tables: their contents depend on the GL level and the
// capabilities. Lookups do not validate their index.
class GLEnumTablesGLES
{
public:
    void Init(const GraphicsCaps& caps, GLESLevel level);

    // Dimension 2 (2D), 3 (3D) or 4 (cube).
    uint32_t GetTextureTarget(const TextureDimension dimension) const { return m_Targets[dimension]; }
    // 0 draw, 1 read.
    uint32_t GetFramebufferTarget(const int which) const { return m_Targets[which]; }

    const GLFormatDesc& GetFormatDesc(const GLFormatIndex index) const { return m_Formats[index]; }
    // With sRGB wanted, the row's sRGB twin.
    GLFormatIndex FormatIndexFromTextureFormat(TextureFormat format, bool sRGB) const;
    const GLFormatDesc& FormatDescFromTextureFormat(TextureFormat format, bool sRGB) const;
    // kGLFormatInvalid for a format without a row (21).
    GLFormatIndex FormatIndexFromRenderTextureFormat(RenderTextureFormat format, bool sRGB) const;
    const GLFormatDesc& FormatDescFromRenderTextureFormat(RenderTextureFormat format, bool sRGB) const;
    GLFormatIndex DepthFormatIndex(const DepthBufferFormat format) const { return m_DepthFormats[format]; }

    uint32_t GetVertexComponentType(const uint32_t type) const { return m_VertexComponentTypes[type]; }
    uint32_t GetBufferTarget(const uint32_t target) const { return m_BufferTargets[target]; }
    uint32_t GetObjectLabelKind(const uint32_t kind) const { return m_ObjectLabelKinds[kind]; }

    bool IsDepthStencilFormat(GLFormatIndex index) const;
    bool IsFloatFormat(GLFormatIndex index) const;
    bool IsIntegerFormat(GLFormatIndex index) const;

private:
    // [0] draw and [1] read framebuffer targets, [2..4] texture targets by
    // dimension: one array, so only dimensions 2-4 are valid lookups.
    uint32_t m_Targets[5] = {};
    GLFormatDesc m_Formats[kGLFormatCount] = {};
    GLFormatIndex m_TextureFormats[kTextureFormatTableSize] = {};
    GLFormatIndex m_RenderTextureFormats[kRTFormatCount] = {};
    GLFormatIndex m_DepthFormats[kDepthFormatCount] = {};
    uint32_t m_VertexComponentTypes[kGLVertexComponentTypeCount] = {};
    uint32_t m_BufferTargets[kGLBufferTargetCount] = {};
    uint32_t m_ObjectLabelKinds[kGLObjectKindCount] = {};
};

// The sRGB twin of a row: the next row for the linear rows that have one,
// else the row itself.
GLFormatIndex GetSRGBFormatIndex(GLFormatIndex index);
// The row of a GL internal format; every unknown format gives the RGBA8 row.
GLFormatIndex FormatIndexFromInternalFormat(uint32_t internalFormat);

// --- Fixed lookups, the same for every device.

uint32_t GetGLCompareFunction(uint32_t function);   // CompareFunction 0-8
uint32_t GetGLStencilOperation(uint32_t operation); // StencilOperation 0-7
uint32_t GetGLBlendFactor(uint32_t factor);         // BlendMode 0-10
uint32_t GetGLBlendOperation(uint32_t operation);   // BlendOp 0-35
// Stage 0 vertex, 1 tessellation control, 2 tessellation evaluation,
// 3 geometry, 4 fragment, 5 compute.
uint32_t GetGLShaderStage(uint32_t stage);
// The stage of a GL shader type; kGLInvalidEnum for other enums.
uint32_t GetShaderStageFromGL(uint32_t glShaderType);
const char* GetGLShaderStageName(uint32_t stage);
uint32_t GetGLTopology(GfxPrimitiveType topology);
// 0 none, 1 (leave alone) invalid, 2 back buffer, 3-10 colour attachments 0-7.
uint32_t GetGLReadBuffer(uint32_t index);
uint32_t GetGLMinFilter(TextureFilterMode filter, bool hasMips);
uint32_t GetGLMagFilter(TextureFilterMode filter);
uint32_t GetGLWrapMode(TextureWrapMode wrap);
// 0 colour, 1 depth, 2 stencil, 3 colour and depth.
uint32_t GetGLBlitMask(uint32_t kind);
uint32_t GetGLCapability(uint32_t capability);
uint32_t GetGLMemoryBarrierBit(uint32_t barrier); // 0-12
// The four GL sources (R, G, B, A) of a swizzle kind 0-8.
const uint32_t* GetGLSwizzle(uint32_t kind);
// The attribute key byte of the state cache: kind, component count (1-4) and
// component type OR-ed together.
uint8_t GetGLVertexAttribKey(uint32_t kind, uint32_t componentCount, uint32_t componentType);

DeviceBlendStateGLES TranslateBlendState(const GfxBlendState& state);
DeviceStencilStateGLES TranslateStencilState(const GfxStencilState& state);
