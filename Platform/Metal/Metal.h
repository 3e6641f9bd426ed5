#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Platform/UIKit/Geometry.h"

// An in-memory stand-in for the Metal objects the display surfaces and the
// Metal backend use: a device that makes textures and command queues, a
// layer that hands out drawables, and command buffers that record what was
// scheduled on them. Nothing is drawn. Objects are reference counted
// (Retain / Release, created with a count of 1). Main thread only.

enum MTLPixelFormat : uint32_t
{
    MTLPixelFormatInvalid = 0,
    MTLPixelFormatA8Unorm = 1,
    MTLPixelFormatR8Unorm = 10,
    MTLPixelFormatR8Unorm_sRGB = 11,
    MTLPixelFormatR16Unorm = 20,
    MTLPixelFormatR16Float = 25,
    MTLPixelFormatB5G6R5Unorm = 40,
    MTLPixelFormatA1BGR5Unorm = 41,
    MTLPixelFormatABGR4Unorm = 42,
    MTLPixelFormatR32Sint = 53,
    MTLPixelFormatR32Float = 55,
    MTLPixelFormatRG16Float = 65,
    MTLPixelFormatRGBA8Unorm = 70,
    MTLPixelFormatRGBA8Unorm_sRGB = 71,
    MTLPixelFormatBGRA8Unorm = 80,
    MTLPixelFormatBGRA8Unorm_sRGB = 81,
    MTLPixelFormatRGB10A2Unorm = 90,
    MTLPixelFormatRG11B10Float = 92,
    MTLPixelFormatRG32Sint = 104,
    MTLPixelFormatRG32Float = 105,
    MTLPixelFormatRGBA16Float = 115,
    MTLPixelFormatRGBA32Sint = 124,
    MTLPixelFormatRGBA32Float = 125,
    MTLPixelFormatPVRTC_RGB_2BPP = 160,
    MTLPixelFormatPVRTC_RGB_2BPP_sRGB = 161,
    MTLPixelFormatPVRTC_RGB_4BPP = 162,
    MTLPixelFormatPVRTC_RGB_4BPP_sRGB = 163,
    MTLPixelFormatPVRTC_RGBA_2BPP = 164,
    MTLPixelFormatPVRTC_RGBA_2BPP_sRGB = 165,
    MTLPixelFormatPVRTC_RGBA_4BPP = 166,
    MTLPixelFormatPVRTC_RGBA_4BPP_sRGB = 167,
    MTLPixelFormatEAC_R11Unorm = 170,
    MTLPixelFormatEAC_R11Snorm = 172,
    MTLPixelFormatEAC_RG11Unorm = 174,
    MTLPixelFormatEAC_RG11Snorm = 176,
    MTLPixelFormatEAC_RGBA8 = 178,
    MTLPixelFormatEAC_RGBA8_sRGB = 179,
    MTLPixelFormatETC2_RGB8 = 180,
    MTLPixelFormatETC2_RGB8_sRGB = 181,
    MTLPixelFormatETC2_RGB8A1 = 182,
    MTLPixelFormatETC2_RGB8A1_sRGB = 183,
    MTLPixelFormatASTC_4x4_sRGB = 186,
    MTLPixelFormatASTC_5x5_sRGB = 188,
    MTLPixelFormatASTC_6x6_sRGB = 190,
    MTLPixelFormatASTC_8x8_sRGB = 194,
    MTLPixelFormatASTC_10x10_sRGB = 198,
    MTLPixelFormatASTC_12x12_sRGB = 200,
    MTLPixelFormatASTC_4x4_LDR = 204,
    MTLPixelFormatASTC_5x5_LDR = 206,
    MTLPixelFormatASTC_6x6_LDR = 208,
    MTLPixelFormatASTC_8x8_LDR = 212,
    MTLPixelFormatASTC_10x10_LDR = 216,
    MTLPixelFormatASTC_12x12_LDR = 218,
    MTLPixelFormatDepth32Float = 252,
    MTLPixelFormatStencil8 = 253,
};

// Bytes of one pixel of an uncompressed format; 0 for block-compressed and
// unknown formats.
uint32_t MTLPixelFormatBytesPerPixel(MTLPixelFormat format);

enum MTLTextureType : uint32_t
{
    MTLTextureType2D = 2,
    MTLTextureType2DMultisample = 4,
    MTLTextureTypeCube = 5,
    MTLTextureType3D = 7,
};

struct MTLTextureDescriptor
{
    MTLTextureType textureType = MTLTextureType2D;
    MTLPixelFormat pixelFormat = MTLPixelFormatBGRA8Unorm;
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t depth = 1;
    uint32_t mipmapLevelCount = 1;
    uint32_t sampleCount = 1;
    uint32_t arrayLength = 1;
};

struct MTLOrigin
{
    uint32_t x, y, z;
};
struct MTLSize
{
    uint32_t width, height, depth;
};
struct MTLRegion
{
    MTLOrigin origin;
    MTLSize size;
};
struct MTLViewport
{
    double originX, originY, width, height, znear, zfar;
};
struct MTLScissorRect
{
    uint32_t x, y, width, height;
};
struct MTLClearColor
{
    double red, green, blue, alpha;
};

enum MTLLoadAction : uint32_t
{
    MTLLoadActionDontCare = 0,
    MTLLoadActionLoad = 1,
    MTLLoadActionClear = 2,
};
enum MTLStoreAction : uint32_t
{
    MTLStoreActionDontCare = 0,
    MTLStoreActionStore = 1,
    MTLStoreActionMultisampleResolve = 2,
};
enum MTLVertexFormat : uint32_t
{
    MTLVertexFormatInvalid = 0,
    MTLVertexFormatUChar2 = 1,
    MTLVertexFormatUChar3 = 2,
    MTLVertexFormatUChar4 = 3,
    MTLVertexFormatUChar4Normalized = 9,
    MTLVertexFormatHalf2 = 25,
    MTLVertexFormatHalf3 = 26,
    MTLVertexFormatHalf4 = 27,
    MTLVertexFormatFloat = 28,
    MTLVertexFormatFloat2 = 29,
    MTLVertexFormatFloat3 = 30,
    MTLVertexFormatFloat4 = 31,
};
enum MTLVertexStepFunction : uint32_t
{
    MTLVertexStepFunctionConstant = 0,
    MTLVertexStepFunctionPerVertex = 1,
};
enum MTLBlendFactor : uint32_t
{
    MTLBlendFactorZero = 0,
    MTLBlendFactorOne = 1,
    MTLBlendFactorSourceColor = 2,
    MTLBlendFactorOneMinusSourceColor = 3,
    MTLBlendFactorSourceAlpha = 4,
    MTLBlendFactorOneMinusSourceAlpha = 5,
    MTLBlendFactorDestinationColor = 6,
    MTLBlendFactorOneMinusDestinationColor = 7,
    MTLBlendFactorDestinationAlpha = 8,
    MTLBlendFactorOneMinusDestinationAlpha = 9,
    MTLBlendFactorSourceAlphaSaturated = 10,
};
enum MTLBlendOperation : uint32_t
{
    MTLBlendOperationAdd = 0,
    MTLBlendOperationSubtract = 1,
    MTLBlendOperationReverseSubtract = 2,
    MTLBlendOperationMin = 3,
    MTLBlendOperationMax = 4,
};
enum MTLCompareFunction : uint32_t
{
    MTLCompareFunctionNever = 0,
    MTLCompareFunctionLess = 1,
    MTLCompareFunctionEqual = 2,
    MTLCompareFunctionLessEqual = 3,
    MTLCompareFunctionGreater = 4,
    MTLCompareFunctionNotEqual = 5,
    MTLCompareFunctionGreaterEqual = 6,
    MTLCompareFunctionAlways = 7,
};
enum MTLStencilOperation : uint32_t
{
    MTLStencilOperationKeep = 0,
    MTLStencilOperationZero = 1,
    MTLStencilOperationReplace = 2,
    MTLStencilOperationIncrementClamp = 3,
    MTLStencilOperationDecrementClamp = 4,
    MTLStencilOperationInvert = 5,
    MTLStencilOperationIncrementWrap = 6,
    MTLStencilOperationDecrementWrap = 7,
};
enum MTLPrimitiveType : uint32_t
{
    MTLPrimitiveTypePoint = 0,
    MTLPrimitiveTypeLine = 1,
    MTLPrimitiveTypeLineStrip = 2,
    MTLPrimitiveTypeTriangle = 3,
    MTLPrimitiveTypeTriangleStrip = 4,
};
enum MTLIndexType : uint32_t
{
    MTLIndexTypeUInt16 = 0,
    MTLIndexTypeUInt32 = 1,
};
enum MTLCullMode : uint32_t
{
    MTLCullModeNone = 0,
    MTLCullModeFront = 1,
    MTLCullModeBack = 2,
};
enum MTLWinding : uint32_t
{
    MTLWindingClockwise = 0,
    MTLWindingCounterClockwise = 1,
};
enum MTLTriangleFillMode : uint32_t
{
    MTLTriangleFillModeFill = 0,
    MTLTriangleFillModeLines = 1,
};
enum MTLSamplerMinMagFilter : uint32_t
{
    MTLSamplerMinMagFilterNearest = 0,
    MTLSamplerMinMagFilterLinear = 1,
};
enum MTLSamplerMipFilter : uint32_t
{
    MTLSamplerMipFilterNotMipmapped = 0,
    MTLSamplerMipFilterNearest = 1,
    MTLSamplerMipFilterLinear = 2,
};
enum MTLSamplerAddressMode : uint32_t
{
    MTLSamplerAddressModeClampToEdge = 0,
    MTLSamplerAddressModeRepeat = 2,
};

class MTLObject
{
public:
    MTLObject(const MTLObject&) = delete;
    MTLObject& operator=(const MTLObject&) = delete;
    // Null-safe.
    static void Retain(MTLObject* object);
    static void Release(MTLObject* object);
    int referenceCount() const { return m_References.load(std::memory_order_relaxed); }

    // Public for the labelled delete; objects go through Release.
    virtual ~MTLObject();

    // Kept up to 63 bytes.
    void setLabel(const char* label);
    const char* label() const { return m_Label; }

protected:
    MTLObject();

private:
    std::atomic<int> m_References;
    char m_Label[64];
};

class MTLTexture : public MTLObject
{
public:
    explicit MTLTexture(const MTLTextureDescriptor& descriptor);
    ~MTLTexture() override;
    const MTLTextureDescriptor& descriptor() const { return m_Descriptor; }
    MTLPixelFormat pixelFormat() const { return m_Descriptor.pixelFormat; }
    MTLTextureType textureType() const { return m_Descriptor.textureType; }
    uint32_t width() const { return m_Descriptor.width; }
    uint32_t height() const { return m_Descriptor.height; }
    uint32_t depth() const { return m_Descriptor.depth; }
    uint32_t mipmapLevelCount() const { return m_Descriptor.mipmapLevelCount; }
    uint32_t sampleCount() const { return m_Descriptor.sampleCount; }

    // Memory-backed pixels of uncompressed formats, per level and slice (a
    // cube face or a volume slice); block-compressed levels keep the bytes of
    // their last full write. Writes outside the level are refused (counted).
    void replaceRegion(const MTLRegion& region, uint32_t level, uint32_t slice, const void* bytes, uint32_t bytesPerRow,
                       uint32_t bytesPerImage);
    void replaceRegion(const MTLRegion& region, uint32_t level, const void* bytes, uint32_t bytesPerRow)
    {
        replaceRegion(region, level, 0, bytes, bytesPerRow, 0);
    }
    void getBytes(void* bytes, uint32_t bytesPerRow, const MTLRegion& region, uint32_t level) const;

    // Test view: the writes so far, the refused ones, the bytes of a level.
    int replaceCount() const { return m_ReplaceCount; }
    int refusedWrites() const { return m_RefusedWrites; }
    const uint8_t* levelBytes(uint32_t level, uint32_t slice) const;
    uint32_t levelWidth(uint32_t level) const;
    uint32_t levelHeight(uint32_t level) const;

private:
    uint8_t*& Storage(uint32_t level, uint32_t slice) const;

    MTLTextureDescriptor m_Descriptor;
    // mipmapLevelCount x slices pointers (GfxDevice label).
    uint8_t** m_Levels;
    uint32_t m_Slices;
    int m_ReplaceCount;
    int m_RefusedWrites;
};

class MTLBuffer : public MTLObject
{
public:
    explicit MTLBuffer(size_t length);
    ~MTLBuffer() override;
    void* contents() const { return m_Contents; }
    size_t length() const { return m_Length; }

private:
    uint8_t* m_Contents;
    size_t m_Length;
};

// One message an encoder received: the selector, the objects and the numbers
// it was sent with, in order.
struct MTLRecordedCall
{
    static constexpr int kMaxObjects = 2;
    static constexpr int kMaxNumbers = 6;
    const char* selector;
    const MTLObject* objects[kMaxObjects];
    double numbers[kMaxNumbers];
    int objectCount;
    int numberCount;
};
// "selector n1 n2 ..." with the objects as their labels in brackets ("[]" for
// an unlabelled object, "nil" for none).
std::string DescribeMTLCall(const MTLRecordedCall& call);

// Encoders record every message; the command buffer keeps them.
class MTLCommandEncoder : public MTLObject
{
public:
    MTLCommandEncoder();
    ~MTLCommandEncoder() override;
    void endEncoding()
    {
        Record("endEncoding", {}, {});
        m_Ended = true;
    }
    bool ended() const { return m_Ended; }
    int callCount() const { return m_CallCount; }
    const MTLRecordedCall& call(int index) const { return m_Calls[index]; }
    // All calls as DescribeMTLCall lines.
    std::vector<std::string> describeCalls() const;

protected:
    void Record(const char* selector, std::initializer_list<const MTLObject*> objects,
                std::initializer_list<double> numbers);

private:
    MTLRecordedCall* m_Calls;
    int m_CallCount;
    int m_CallCapacity;
    bool m_Ended;
};

struct MTLRenderPassAttachmentDescriptor
{
    MTLTexture* texture = nullptr;
    uint32_t level = 0;
    uint32_t slice = 0;
    MTLLoadAction loadAction = MTLLoadActionDontCare;
    MTLStoreAction storeAction = MTLStoreActionDontCare;
    MTLTexture* resolveTexture = nullptr;
};
struct MTLRenderPassColorAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    MTLClearColor clearColor = {0.0, 0.0, 0.0, 1.0};
};
struct MTLRenderPassDepthAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    double clearDepth = 1.0;
};
struct MTLRenderPassStencilAttachmentDescriptor : MTLRenderPassAttachmentDescriptor
{
    uint32_t clearStencil = 0;
};
struct MTLRenderPassDescriptor
{
    static constexpr int kMaxColorAttachments = 8;
    MTLRenderPassColorAttachmentDescriptor colorAttachments[kMaxColorAttachments];
    MTLRenderPassDepthAttachmentDescriptor depthAttachment;
    MTLRenderPassStencilAttachmentDescriptor stencilAttachment;
};

class MTLFunction;
class MTLLibrary;

struct MTLVertexAttributeDescriptor
{
    MTLVertexFormat format = MTLVertexFormatInvalid;
    uint32_t offset = 0;
    uint32_t bufferIndex = 0;
};
struct MTLVertexBufferLayoutDescriptor
{
    uint32_t stride = 0;
    MTLVertexStepFunction stepFunction = MTLVertexStepFunctionPerVertex;
    uint32_t stepRate = 1;
};
struct MTLVertexDescriptor
{
    static constexpr int kMaxAttributes = 31;
    static constexpr int kMaxLayouts = 31;
    MTLVertexAttributeDescriptor attributes[kMaxAttributes];
    MTLVertexBufferLayoutDescriptor layouts[kMaxLayouts];
};
struct MTLRenderPipelineColorAttachmentDescriptor
{
    MTLPixelFormat pixelFormat = MTLPixelFormatInvalid;
    bool blendingEnabled = false;
    MTLBlendOperation rgbBlendOperation = MTLBlendOperationAdd;
    MTLBlendOperation alphaBlendOperation = MTLBlendOperationAdd;
    MTLBlendFactor sourceRGBBlendFactor = MTLBlendFactorOne;
    MTLBlendFactor destinationRGBBlendFactor = MTLBlendFactorZero;
    MTLBlendFactor sourceAlphaBlendFactor = MTLBlendFactorOne;
    MTLBlendFactor destinationAlphaBlendFactor = MTLBlendFactorZero;
    uint32_t writeMask = 15;
};
struct MTLRenderPipelineDescriptor
{
    const char* label = nullptr;
    MTLFunction* vertexFunction = nullptr;
    MTLFunction* fragmentFunction = nullptr;
    MTLVertexDescriptor vertexDescriptor;
    MTLRenderPipelineColorAttachmentDescriptor colorAttachments[MTLRenderPassDescriptor::kMaxColorAttachments];
    MTLPixelFormat depthAttachmentPixelFormat = MTLPixelFormatInvalid;
    MTLPixelFormat stencilAttachmentPixelFormat = MTLPixelFormatInvalid;
    uint32_t sampleCount = 1;
};

// A pipeline keeps a copy of the descriptor it was made from.
class MTLRenderPipelineState : public MTLObject
{
public:
    explicit MTLRenderPipelineState(const MTLRenderPipelineDescriptor& descriptor);
    ~MTLRenderPipelineState() override;
    const MTLRenderPipelineDescriptor& descriptor() const { return m_Descriptor; }

private:
    MTLRenderPipelineDescriptor m_Descriptor;
};

struct MTLStencilDescriptor
{
    MTLCompareFunction stencilCompareFunction = MTLCompareFunctionAlways;
    MTLStencilOperation stencilFailureOperation = MTLStencilOperationKeep;
    MTLStencilOperation depthFailureOperation = MTLStencilOperationKeep;
    MTLStencilOperation depthStencilPassOperation = MTLStencilOperationKeep;
    uint32_t readMask = 0xFFFFFFFF;
    uint32_t writeMask = 0xFFFFFFFF;
};
struct MTLDepthStencilDescriptor
{
    const char* label = nullptr;
    MTLCompareFunction depthCompareFunction = MTLCompareFunctionAlways;
    bool depthWriteEnabled = false;
    // Absent: the stencil test passes and writes nothing.
    bool hasFrontFaceStencil = false;
    bool hasBackFaceStencil = false;
    MTLStencilDescriptor frontFaceStencil;
    MTLStencilDescriptor backFaceStencil;
};
class MTLDepthStencilState : public MTLObject
{
public:
    explicit MTLDepthStencilState(const MTLDepthStencilDescriptor& descriptor);
    const MTLDepthStencilDescriptor& descriptor() const { return m_Descriptor; }

private:
    MTLDepthStencilDescriptor m_Descriptor;
};

struct MTLSamplerDescriptor
{
    const char* label = nullptr;
    MTLSamplerMinMagFilter minFilter = MTLSamplerMinMagFilterNearest;
    MTLSamplerMinMagFilter magFilter = MTLSamplerMinMagFilterNearest;
    MTLSamplerMipFilter mipFilter = MTLSamplerMipFilterNotMipmapped;
    uint32_t maxAnisotropy = 1;
    MTLSamplerAddressMode sAddressMode = MTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode tAddressMode = MTLSamplerAddressModeClampToEdge;
    MTLSamplerAddressMode rAddressMode = MTLSamplerAddressModeClampToEdge;
};
class MTLSamplerState : public MTLObject
{
public:
    explicit MTLSamplerState(const MTLSamplerDescriptor& descriptor);
    const MTLSamplerDescriptor& descriptor() const { return m_Descriptor; }

private:
    MTLSamplerDescriptor m_Descriptor;
};

class MTLRenderCommandEncoder : public MTLCommandEncoder
{
public:
    explicit MTLRenderCommandEncoder(const MTLRenderPassDescriptor& pass);
    ~MTLRenderCommandEncoder() override;
    const MTLRenderPassDescriptor& passDescriptor() const { return m_Pass; }

    void setViewport(const MTLViewport& v)
    {
        Record("setViewport:", {}, {v.originX, v.originY, v.width, v.height, v.znear, v.zfar});
    }
    void setScissorRect(const MTLScissorRect& r)
    {
        Record("setScissorRect:", {}, {double(r.x), double(r.y), double(r.width), double(r.height)});
    }
    void setRenderPipelineState(MTLRenderPipelineState* state) { Record("setRenderPipelineState:", {state}, {}); }
    void setDepthStencilState(MTLDepthStencilState* state) { Record("setDepthStencilState:", {state}, {}); }
    void setStencilReferenceValue(uint32_t value) { Record("setStencilReferenceValue:", {}, {double(value)}); }
    void setCullMode(MTLCullMode mode) { Record("setCullMode:", {}, {double(mode)}); }
    void setFrontFacingWinding(MTLWinding winding) { Record("setFrontFacingWinding:", {}, {double(winding)}); }
    void setDepthBias(float bias, float slopeScale, float clamp)
    {
        Record("setDepthBias:slopeScale:clamp:", {}, {bias, slopeScale, clamp});
    }
    void setTriangleFillMode(MTLTriangleFillMode mode) { Record("setTriangleFillMode:", {}, {double(mode)}); }
    void setVertexBuffer(MTLBuffer* buffer, size_t offset, uint32_t index)
    {
        Record("setVertexBuffer:offset:atIndex:", {buffer}, {double(offset), double(index)});
    }
    void setFragmentBuffer(MTLBuffer* buffer, size_t offset, uint32_t index)
    {
        Record("setFragmentBuffer:offset:atIndex:", {buffer}, {double(offset), double(index)});
    }
    void setVertexTexture(MTLTexture* texture, uint32_t index)
    {
        Record("setVertexTexture:atIndex:", {texture}, {double(index)});
    }
    void setFragmentTexture(MTLTexture* texture, uint32_t index)
    {
        Record("setFragmentTexture:atIndex:", {texture}, {double(index)});
    }
    void setVertexSamplerState(MTLSamplerState* sampler, uint32_t index)
    {
        Record("setVertexSamplerState:atIndex:", {sampler}, {double(index)});
    }
    void setFragmentSamplerState(MTLSamplerState* sampler, uint32_t index)
    {
        Record("setFragmentSamplerState:atIndex:", {sampler}, {double(index)});
    }
    void drawPrimitives(MTLPrimitiveType type, uint32_t vertexStart, uint32_t vertexCount, uint32_t instanceCount)
    {
        Record("drawPrimitives:vertexStart:vertexCount:instanceCount:", {},
               {double(type), double(vertexStart), double(vertexCount), double(instanceCount)});
    }
    void drawIndexedPrimitives(MTLPrimitiveType type, uint32_t indexCount, MTLIndexType indexType,
                               MTLBuffer* indexBuffer, size_t indexBufferOffset, uint32_t instanceCount)
    {
        Record("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:", {indexBuffer},
               {double(type), double(indexCount), double(indexType), double(indexBufferOffset), double(instanceCount)});
    }

private:
    MTLRenderPassDescriptor m_Pass;
};

class MTLBlitCommandEncoder : public MTLCommandEncoder
{
public:
    // Records; the stand-in fills no mip levels.
    void generateMipmapsForTexture(MTLTexture* texture) { Record("generateMipmapsForTexture:", {texture}, {}); }
    // Copies the pixels of uncompressed formats at once.
    void copyFromTexture(MTLTexture* source, uint32_t sourceSlice, uint32_t sourceLevel, MTLOrigin sourceOrigin,
                         MTLSize sourceSize, MTLTexture* destination, uint32_t destinationSlice,
                         uint32_t destinationLevel, MTLOrigin destinationOrigin);
};

class CAMetalDrawable;
class MTLDevice;

// Records the drawables scheduled for presentation and the encoders made on
// it (both retained until the buffer goes). Completion handlers run when the
// buffer completes: at commit, or, while the device holds completions back
// (a stalled GPU), when the device releases them.
class MTLCommandBuffer : public MTLObject
{
public:
    static constexpr int kMaxPresents = 8;
    using CompletedHandler = void (*)(void* context, MTLCommandBuffer* buffer);

    explicit MTLCommandBuffer(MTLDevice* device = nullptr);
    ~MTLCommandBuffer() override;
    void presentDrawable(CAMetalDrawable* drawable);
    void commit();
    void waitUntilCompleted();
    bool committed() const { return m_Committed; }
    bool completed() const { return m_Completed; }
    void addCompletedHandler(CompletedHandler handler, void* context);
    int presentCount() const { return m_PresentCount; }
    CAMetalDrawable* presentedDrawable(int index) const
    {
        return index >= 0 && index < m_PresentCount ? m_Presents[index] : nullptr;
    }

    // Autoreleased encoders: the buffer keeps them; null while another one
    // has not ended.
    MTLRenderCommandEncoder* renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor& pass);
    MTLBlitCommandEncoder* blitCommandEncoder();
    int encoderCount() const { return m_EncoderCount; }
    MTLCommandEncoder* encoder(int index) const { return m_Encoders[index]; }

    // Runs the handlers once (the device's release of held completions).
    void Complete();

private:
    bool AddEncoder(MTLCommandEncoder* encoder);

    CAMetalDrawable* m_Presents[kMaxPresents];
    int m_PresentCount;
    bool m_Committed;
    bool m_Completed;
    struct Handler
    {
        CompletedHandler function;
        void* context;
    };
    static constexpr int kMaxHandlers = 4;
    Handler m_Handlers[kMaxHandlers];
    int m_HandlerCount;
    MTLCommandEncoder** m_Encoders;
    int m_EncoderCount;
    int m_EncoderCapacity;
    // Not retained: devices outlive their queues' buffers.
    MTLDevice* m_Device;
};

class MTLDevice;

class MTLCommandQueue : public MTLObject
{
public:
    explicit MTLCommandQueue(MTLDevice* device = nullptr) : m_Device(device) {}
    // A new buffer, count 1 (the caller releases it).
    MTLCommandBuffer* commandBuffer();

private:
    MTLDevice* m_Device;
};

// A compile error's texts.
class NSError : public MTLObject
{
public:
    NSError(const char* description, const char* failureReason);
    ~NSError() override;
    // Null when absent.
    const char* localizedDescription() const { return m_Description; }
    const char* localizedFailureReason() const { return m_Reason; }

private:
    char* m_Description;
    char* m_Reason;
};

class MTLFunction : public MTLObject
{
public:
    explicit MTLFunction(const char* name);
    const char* name() const { return m_Name; }

private:
    char m_Name[64];
};

// The stand-in's "compiler": a source compiles when it holds no syntax-error
// marker ("#error" or "syntax error"); its functions are the names written as
// "xlatMtlMain", "vprog" and "fshader" that it contains. A source holding
// "#warning" compiles with an error object (warnings).
class MTLLibrary : public MTLObject
{
public:
    explicit MTLLibrary(const char* source);
    ~MTLLibrary() override;
    // Count 1, or null when the source holds no function of that name.
    MTLFunction* newFunctionWithName(const char* name) const;

private:
    char* m_Source;
};

// What the device reports of itself; settable by tests.
struct MTLDeviceProfile
{
    const char* name = "Metal Stand-in GPU";
    int physicalMemoryMB = 1024;
    bool respondsToSupportsTextureSampleCount = true;
    // Bit n: n samples supported.
    uint32_t supportedSampleCounts = (1u << 2) | (1u << 4) | (1u << 8);
};

class MTLDevice : public MTLObject
{
public:
    MTLDevice();
    ~MTLDevice() override;

    const char* name() const { return m_Profile.name; }
    const MTLDeviceProfile& profile() const { return m_Profile; }
    void setProfile(const MTLDeviceProfile& profile) { m_Profile = profile; }
    bool respondsToSelector(const char* selector) const;
    bool supportsTextureSampleCount(uint32_t count) const;

    // All count 1; null on failure.
    MTLTexture* newTexture(const MTLTextureDescriptor& descriptor);
    MTLTexture* newTextureWithDescriptor(const MTLTextureDescriptor& descriptor) { return newTexture(descriptor); }
    MTLCommandQueue* newCommandQueue();
    MTLBuffer* newBufferWithLength(size_t length, uint32_t options);
    MTLBuffer* newBufferWithBytes(const void* bytes, size_t length, uint32_t options);
    // Fails (error set, count 1) without a vertex function, or when the label
    // is the one the test asked to fail.
    MTLRenderPipelineState* newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& descriptor,
                                                                 NSError** error);
    MTLDepthStencilState* newDepthStencilStateWithDescriptor(const MTLDepthStencilDescriptor& descriptor);
    MTLSamplerState* newSamplerStateWithDescriptor(const MTLSamplerDescriptor& descriptor);
    // A library, or null with the error; a library with warnings comes with
    // an error too.
    MTLLibrary* newLibraryWithSource(const char* source, NSError** error);

    // Counts of objects made, for tests.
    int texturesMade() const { return m_TexturesMade; }
    int buffersMade() const { return m_BuffersMade; }
    int pipelinesMade() const { return m_PipelinesMade; }
    int depthStencilStatesMade() const { return m_DepthStencilStatesMade; }
    int samplersMade() const { return m_SamplersMade; }

    // Test controls: pipelines with this label fail to build; command
    // buffers committed while held complete only at ReleaseHeldCompletions.
    void setFailingPipelineLabel(const char* label) { m_FailingPipelineLabel = label; }
    void setCompletionsHeld(bool held) { m_CompletionsHeld = held; }
    bool completionsHeld() const { return m_CompletionsHeld; }
    void holdCompletion(MTLCommandBuffer* buffer);
    // Completes the held buffers in commit order, all but the newest keep.
    void releaseHeldCompletions(int keep = 0);
    int heldCompletionCount() const { return m_HeldCount; }
    // The states made last (retained), for tests.
    const MTLRenderPipelineState* lastPipelineState() const { return m_LastPipeline; }
    const MTLDepthStencilState* lastDepthStencilState() const { return m_LastDepthStencil; }
    const MTLSamplerState* lastSamplerState() const { return m_LastSampler; }

private:
    MTLDeviceProfile m_Profile;
    int m_TexturesMade;
    int m_BuffersMade;
    int m_PipelinesMade;
    int m_DepthStencilStatesMade;
    int m_SamplersMade;
    const char* m_FailingPipelineLabel;
    bool m_CompletionsHeld;
    MTLCommandBuffer** m_Held;
    int m_HeldCount;
    int m_HeldCapacity;
    MTLRenderPipelineState* m_LastPipeline;
    MTLDepthStencilState* m_LastDepthStencil;
    MTLSamplerState* m_LastSampler;
};

class CAMetalDrawable : public MTLObject
{
public:
    // Takes a reference to the texture (may be null: a drawable without one).
    explicit CAMetalDrawable(MTLTexture* texture);
    ~CAMetalDrawable() override;
    MTLTexture* texture() const { return m_Texture; }

private:
    MTLTexture* m_Texture;
};

class CAMetalLayer : public MTLObject
{
public:
    CAMetalLayer();
    ~CAMetalLayer() override;

    MTLDevice* device() const { return m_Device; }
    void setDevice(MTLDevice* device);
    MTLPixelFormat pixelFormat() const { return m_PixelFormat; }
    void setPixelFormat(MTLPixelFormat format) { m_PixelFormat = format; }
    bool framebufferOnly = true;
    bool presentsWithTransaction = false;
    bool drawsAsynchronously = false;
    bool opaque = false;
    // Background colour, device RGB with alpha.
    float backgroundColor[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    // The drawables' size in pixels.
    CGSize drawableSize{0.0, 0.0};

    // A new drawable (count 1, the caller releases it) with a texture of the
    // drawable size and pixel format; null without a device, or when the
    // layer is told to have none.
    CAMetalDrawable* nextDrawable();
    // Test controls: no drawable at all, or drawables without a texture.
    void setDrawablesUnavailable(bool unavailable) { m_NoDrawables = unavailable; }
    void setDrawablesWithoutTexture(bool without) { m_NoTexture = without; }
    int drawablesHandedOut() const { return m_DrawablesHandedOut; }

private:
    MTLDevice* m_Device;
    MTLPixelFormat m_PixelFormat;
    bool m_NoDrawables;
    bool m_NoTexture;
    int m_DrawablesHandedOut;
};

// The Metal framework's classes as the backend looks them up by name: the
// descriptor classes of the published interface. A class a test hid answers
// null.
struct MTLClass
{
    const char* name;
};
const MTLClass* MetalBundleClassNamed(const char* name);
// Test control: hide (or show again) a class of the bundle.
void SetMetalBundleClassHidden(const char* name, bool hidden);

// Metal objects alive now (tests check that every object was released).
int GetLiveMetalObjectCount();
