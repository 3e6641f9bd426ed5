#pragma once

#include <cstdint>

#include "Runtime/Objects/Transform/TransformType.h"

// The small value types of the graphics device interface: identifiers, the
// enumerations its operations take and the records of a buffer draw. Kept
// free of heavy includes: every rendering header reaches it.

// Process-wide texture identifier; 0 means no texture. Handed out by
// GfxDevice::CreateTextureID, the first one is 11.
using TextureID = int32_t;
// The same for compute buffers; the first one is 1.
using ComputeBufferID = int32_t;

// The renderer a device talks to; stored in the device and reported to native
// plug-ins with the device events.
enum GfxDeviceRenderer : int32_t
{
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererMetal = 16,
    kGfxRendererOpenGLCore = 17,
};

// The rendering API the platform layer prepares at start-up.
enum RenderingAPI : int32_t
{
    kRenderingAPINone = 0,
    kRenderingAPIOpenGLES2 = 2,
    kRenderingAPIOpenGLES3 = 3,
    kRenderingAPIMetal = 4,
};

enum GfxPrimitiveType : int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

// Shader stages; arrays indexed by stage have kShaderTypeCount entries and
// leave index 0 unused.
enum ShaderType : int32_t
{
    kShaderNone = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
    kShaderGeometry = 3,
    kShaderHull = 4,
    kShaderDomain = 5,
    kShaderTypeCount = 6,
};

enum TextureDimension : int32_t
{
    kTexDimNone = 0,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
    kTexDimAny = 5,
};

enum TextureFilterMode : int32_t
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2,
};

enum TextureWrapMode : int32_t
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1,
};

// How a texture's bytes are read: 0 as stored, 1 as sRGB (only with the
// linear colour space).
enum TextureColorSpace : int32_t
{
    kTexColorSpaceLinear = 0,
    kTexColorSpaceSRGB = 1,
};

// Depth-compare sampling of a texture: the values of a texture's depth-compare
// mode (a shadow-map render texture's is 0, every other texture's 2).
enum TextureShadowSamplingMode : int32_t
{
    kTexShadowSamplingCompareDepths = 0,
    kTexShadowSamplingNone = 1,
    kTexShadowSamplingUnchanged = 2,
};

// Render-texture colour formats; values 0 to 21 are stored in assets. 7 and 9
// stand for the device's default and default HDR format.
enum RenderTextureFormat : int32_t
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
    kRTFormatRGB565 = 4,
    kRTFormatARGB4444 = 5,
    kRTFormatARGB1555 = 6,
    kRTFormatDefault = 7,
    kRTFormatA2R10G10B10 = 8,
    kRTFormatDefaultHDR = 9,
    kRTFormatARGB64 = 10,
    kRTFormatARGBFloat = 11,
    kRTFormatRGFloat = 12,
    kRTFormatRGHalf = 13,
    kRTFormatRFloat = 14,
    kRTFormatRHalf = 15,
    kRTFormatR8 = 16,
    kRTFormatARGBInt = 17,
    kRTFormatRGInt = 18,
    kRTFormatRInt = 19,
    kRTFormatBGRA32 = 20,
    kRTFormatReserved21 = 21,
    kRTFormatCount = 22,
};

enum DepthBufferFormat : int32_t
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    // 24-bit depth with 8-bit stencil.
    kDepthFormat24 = 2,
    kDepthFormatCount = 3,
};

// How a device buffer is used: 0 filled once, 1 rewritten often; backends
// map the other values their callers use.
enum GfxBufferMode : int32_t
{
    kGfxBufferModeImmutable = 0,
    kGfxBufferModeDynamic = 1,
    kGfxBufferModeStreamOut = 2,
    kGfxBufferModeCircular = 3,
};

// What a device buffer holds, for statistics and debuggers.
enum GfxBufferLabel : int32_t
{
    kGfxBufferLabelDefault = 0,
    kGfxBufferLabelInternal = 1,
    kGfxBufferLabelDynamicVB = 2,
    kGfxBufferLabelDynamicIB = 3,
};

// Bits of GfxDevice::Clear.
enum GfxClearFlags : uint32_t
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7,
};

enum ImmediateShapeType : int32_t
{
    kImmediateShapeCube = 0,
    kImmediateShapeDodecahedron = 1,
};

// One range of GfxDevice::DrawBuffers. Byte offsets and counts are those of
// the bound index buffer (or of the vertices without one).
struct DrawBuffersRange
{
    GfxPrimitiveType topology;
    uint32_t firstIndexByte;
    uint32_t indexCount;
    uint32_t baseVertex;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t instanceCount;
};
static_assert(sizeof(DrawBuffersRange) == 28, "draw ranges are streamed as seven 32-bit words");

// One texture bound to a shader stage by GfxDevice::SetTextures.
struct GfxTextureBinding
{
    int32_t textureUnit;
    int32_t samplerUnit;
    TextureID texture;
};
static_assert(sizeof(GfxTextureBinding) == 12, "texture bindings are 12-byte records of the parameter buffer");

// Which mesh channel feeds which shader input slot; one per GPU program.
struct VertexChannelBindings
{
    static constexpr int kMaxInputSlots = 28;

    uint32_t inputSlotMask;
    uint32_t channelMask;
    // Source channel of each input slot, -1 for none.
    int8_t slotChannels[kMaxInputSlots];

    // Empty masks and every slot unbound.
    VertexChannelBindings() : inputSlotMask(0), channelMask(0)
    {
        for (int8_t& channel : slotChannels)
            channel = -1;
    }

    // Records that the channel is read; with a slot (not -1) the slot takes it.
    void Bind(const int channel, const int slot)
    {
        if (slot >= 0 && slot < kMaxInputSlots)
        {
            slotChannels[slot] = static_cast<int8_t>(channel);
            inputSlotMask |= 1u << slot;
        }
        if (channel >= 0 && channel < 32)
            channelMask |= 1u << channel;
    }
};
static_assert(sizeof(VertexChannelBindings) == 36, "channel bindings are streamed as a 36-byte record");

class GfxBuffer;

// One vertex stream of a buffer draw.
struct VertexStreamSource
{
    GfxBuffer* buffer;
    uint32_t stride;
};
