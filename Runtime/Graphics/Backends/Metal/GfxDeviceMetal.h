#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/RectInt.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceStates.h"
#include "Runtime/Graphics/Device/VertexDeclarationCache.h"

class GpuProgramMetal;
class MTLBlitCommandEncoder;
class MTLBuffer;
class MTLCommandBuffer;
class MTLCommandQueue;
class MTLDepthStencilState;
class MTLDevice;
class MTLLibrary;
class MTLRenderCommandEncoder;
class MTLRenderPipelineState;
class MTLSamplerState;
class MTLTexture;
struct MTLClass;

// An engine surface over Metal textures: the texture rendered into and a
// second one, the single-sampled resolve texture of a multisampled colour
// surface or the stencil texture of a depth surface. Both are retained.
struct RenderSurfaceMetal : RenderSurfaceBase
{
    MTLTexture* texture;
    MTLTexture* secondTexture;
};

inline RenderSurfaceMetal* AsMetal(RenderSurfaceBase* const surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}

// Surface flags the Metal device reads.
enum RenderSurfaceFlagsMetal : int32_t
{
    kSurfaceMetalMipMaps = 0x02,
    kSurfaceMetalSRGB = 0x04,
    kSurfaceMetalNoObjects = 0x40,
    kSurfaceMetalAutoMips = 0x80,
};

// A setup's store action that drops the contents after the pass.
constexpr uint8_t kMetalStoreActionNotNeeded = 1;

// What the device needs of the platform layer; the display glue fills it at
// start-up and tests fill it with the stand-in. An empty entry answers null
// or does nothing.
struct MetalPlatformHooks
{
    MTLDevice* (*getMetalDevice)();
    MTLCommandQueue* (*getMainDisplayCommandQueue)();
    // Sets the main display up for rendering; writes its screen size.
    void (*initMainDisplayRendering)(uint32_t& width, uint32_t& height);
    void (*startFrameRendering)();
    RenderSurfaceBase* (*getMainDisplayColorSurface)();
    RenderSurfaceBase* (*getMainDisplayDepthSurface)();
    // The clear of a part of a target: a quad through the clear shader.
    void (*clearWithQuad)(uint32_t clearFlags, const float color[4]);
    // True on systems from iOS 8.1 on (front and back stencil as given).
    bool (*isSystemAtLeast8_1)();
    // The present notification: the frame's statistics to the platform.
    void (*notifyPresent)(GfxDevice& device);
};
void SetMetalPlatformHooks(const MetalPlatformHooks& hooks);
const MetalPlatformHooks& GetMetalPlatformHooks();

// The sampling parameters of a texture: the sampler cache's key.
struct MetalSamplerKey
{
    uint32_t zero;
    uint8_t filter;
    uint8_t wrap;
    uint8_t anisotropy;
    uint8_t flags; // bit 0: has mips
};
static_assert(sizeof(MetalSamplerKey) == 8);

struct MetalTextureRecord
{
    MTLTexture* texture; // strong
    MetalSamplerKey sampling;
};

// Texture records in blocks of 255; a free record's first byte holds the
// index of the next free one.
class MetalTextureRecordPool
{
public:
    MetalTextureRecordPool() = default;
    ~MetalTextureRecordPool();
    MetalTextureRecordPool(const MetalTextureRecordPool&) = delete;
    MetalTextureRecordPool& operator=(const MetalTextureRecordPool&) = delete;

    MetalTextureRecord* Allocate();
    void Free(MetalTextureRecord* record);
    size_t GetBlockCount() const;

private:
    static constexpr int kRecordsPerBlock = 255;
    struct Block
    {
        MetalTextureRecord records[kRecordsPerBlock];
        Block* next;
        uint8_t firstFree;
        uint8_t freeCount;
    };
    Block* NewBlock();
    Block* m_First = nullptr;
    Block* m_LastWithRoom = nullptr;
};

// A copy of the channel layout a declaration was made from.
class VertexDeclarationMetal : public VertexDeclaration
{
public:
    explicit VertexDeclarationMetal(const ChannelLayout& layout) : VertexDeclaration(layout) {}
};

class VertexDeclarationCacheMetal : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheMetal() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const ChannelLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

// A device buffer with four rotating copies for data rewritten every frame.
template <typename Base>
class BufferMetalImpl : public Base
{
public:
    static constexpr int kCopyCount = 4;
    struct Copy
    {
        MTLBuffer* buffer;
        int64_t mappedOffset;
        int64_t mappedSize;
        uint32_t lastUseFrame;
    };

    explicit BufferMetalImpl(const int bufferKind) : kind(bufferKind) {}
    ~BufferMetalImpl() override;
    // Replaces the current copy with a new buffer of the buffer's size.
    virtual void DiscardContents();

    MTLBuffer* GetCurrent() const { return copies[current].buffer; }

    int kind; // 1 index, 0 vertex
    GfxBufferMode mode = kGfxBufferModeImmutable;
    GfxBufferLabel label = kGfxBufferLabelDefault;
    size_t size = 0;
    Copy copies[kCopyCount] = {{nullptr, -1, -1, 0}, {nullptr, -1, -1, 0}, {nullptr, -1, -1, 0}, {nullptr, -1, -1, 0}};
    bool dynamic = false;
    int current = 0;
    uint32_t lastRotationFrame = 0xFFFFFFFF;
    MTLDevice* device = nullptr;
};
using IndexBufferMetal = BufferMetalImpl<IndexBuffer>;
using VertexBufferMetal = BufferMetalImpl<VertexBuffer>;

// The pipeline cache's key; every other byte zero, compared byte-wise.
struct MetalPipelineKey
{
    const GpuProgramMetal* vertexProgram;
    const GpuProgramMetal* fragmentProgram;
    const VertexDeclaration* declaration;
    const DeviceBlendState* blendState;
    VertexChannelBindings bindings;
    uint8_t strides[4];
    uint64_t colorFormats[8];
    uint64_t depthFormat;
    uint64_t stencilFormat;
    uint32_t sampleCount;
    uint8_t depthWrite;
    uint8_t hasStencil;
    uint8_t missingAttribute;
    uint8_t padding;
};

struct MetalDepthStencilKey
{
    const DeviceDepthState* depth;
    const DeviceStencilState* stencil;
    uint8_t invertedProjection;
    uint8_t hasDepthAttachment;
    uint8_t hasStencilAttachment;
    uint8_t padding[5];
};

template <typename Key>
struct MetalKeyLess
{
    bool operator()(const Key& a, const Key& b) const { return std::memcmp(&a, &b, sizeof(Key)) < 0; }
};

// The last frame whose command buffer completed, written by completion
// handlers; shared by the device and its pending handlers.
struct MetalFrameTracker
{
    std::atomic<uint32_t> lastCompleted{0};
    std::atomic<int> references{1};
};
void ReleaseFrameTracker(MetalFrameTracker* tracker);

// The Metal device. Runs on the thread that owns it (the main thread, or the
// render thread behind a device client); only the frame numbers are shared
// with the platform layer and the completion handlers.
class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    static constexpr int kConstantRingSize = 4;
    static constexpr size_t kConstantBufferSize = 524288;
    static constexpr int kTextureStages = 6;
    static constexpr int kTextureSlots = 32;
    static constexpr int kDefaultAttributeIndex = 5;

    GfxDeviceMetal(MTLDevice* device, MTLCommandQueue* queue);
    ~GfxDeviceMetal() override;

    // --- Lifetime and render state
    void InvalidateState() override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() const override;
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int cullMode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;

    // --- Matrices
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override;
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override;
    const Matrix4x4f& GetDeviceProjectionMatrix() const override;
    void SetNegativeScaleWinding(bool negativeScale) override;

    // --- Viewport and scissor
    void SetViewport(const RectInt& rect) override;
    RectInt GetViewport() const override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override;
    RectInt GetScissorRect() const override;

    // --- Textures and programs
    void SetTextures(ShaderType stage, int count, const GfxTextureBinding* bindings) override;
    void SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, float mipBias, bool hasMipMaps, TextureColorSpace colorSpace,
                          TextureShadowSamplingMode shadowSampling) override;
    void ApplyPropertySheet(const ShaderPropertySheet& sheet) override;
    void SetShadersMainThread(ShaderSubProgram* const programs[kShaderTypeCount],
                              const GpuProgramParamLayout* const layouts[kShaderTypeCount],
                              const ShaderPropertySheet* sheet) override;
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(ShaderSubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void RegisterConstantBuffer(int propertyIndex, int size) override;

    // --- Buffers and draws
    IndexBuffer* CreateIndexBuffer() override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data,
                      uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const ChannelLayout& layout) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const VertexChannelBindings& bindings) override;

    // --- Render targets and surfaces
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    int GetRenderSurfaceRecordSize() const override;
    bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) override;
    bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void EndRenderingToSurface(RenderSurfaceHandle surface, int value, int mask) override;

    // --- Texture data
    void RegisterNativeTexture(TextureID texture, void* nativeTexture, TextureDimension dimension) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, size_t dataSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                         TextureColorSpace colorSpace, int encoding) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, size_t dataSize, int mipLevel, int x, int y,
                                int width, int height, TextureFormat format, TextureColorSpace colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, size_t dataSize, size_t faceDataSize, int size,
                           TextureFormat format, int mipCount, uint32_t uploadFlags,
                           TextureColorSpace colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height, int depth,
                         TextureFormat format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;

    // --- Frames
    bool IsThreadable() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    void FinishRendering() override {}

    // --- Read-back
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageView& image, int left, int bottom, int width, int height, int destinationX,
                       int destinationY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;

    void BeforeDrawCall() override;

    // --- Labels and native access
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void ReloadResources() override {}
    void* GetNativeGfxDevice() override;
    void* GetNativeTexturePointer(TextureID texture) override;
    bool QueryFlagDefaultFalse() override { return false; }
    bool SetDisplayTarget(int) override { return false; }
    DynamicVBO* CreateDynamicVBO() override;

    // --- GfxThreadableDevice
    void OnDeviceCreated(bool) override {}
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParamLayout* const layouts[kShaderTypeCount],
                              const uint8_t* const parameterBuffers[kShaderTypeCount]) override;

    // --- The device's own four operations (each answers 0)
    virtual int MetalQueryA() { return 0; }
    virtual int MetalQueryB() { return 0; }
    virtual int MetalQueryC() { return 0; }
    virtual int MetalQueryD() { return 0; }

    // --- For the platform layer
    void StartFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    MTLCommandBuffer* TakeCommandBufferForCommit();
    MTLCommandBuffer* GetCurrentCommandBuffer() const { return m_CommandBuffer; }
    void SetRenderTargetsImmediate(const RenderTargetSetup& setup);
    void PrepareFinalBlit(RenderSurfaceBase* target);
    void DrawFinalBlit(TextureID source);
    // Binds a Metal texture to an identifier (a new record, or the record's
    // texture replaced).
    void SetTextureObject(TextureID texture, MTLTexture* object);

    // --- Read by the programs, the platform glue and tests
    MTLDevice* GetMetalDevice() const { return m_Device; }
    MTLRenderCommandEncoder* GetEncoder() const { return m_Encoder; }
    bool IsPassOpen() const { return m_PassOpen; }
    uint32_t GetFrameNumber() const { return m_FrameNumber.load(std::memory_order_relaxed); }
    uint32_t GetLastCompletedFrame() const { return m_FrameTracker->lastCompleted.load(std::memory_order_acquire); }
    const RenderTargetSetup& GetActiveSetup() const { return m_ActiveSetup; }
    const RectInt& GetMetalViewport() const { return m_MetalViewport; }
    const RectInt& GetMetalScissor() const { return m_MetalScissor; }
    // The stage's block of the constant ring, written by ApplyGpuProgram.
    uint8_t* GetStageConstants(int stage);
    MTLBuffer* GetConstantBuffer() const { return m_ConstantRing[m_ConstantIndex].buffer; }
    size_t GetConstantBlockOffset() const { return m_BlockOffset; }
    size_t GetConstantBlockSize() const { return m_BlockSize; }
    const MetalTextureRecord* FindTextureRecord(TextureID texture) const;
    TextureID GetBoundTexture(int stage, int slot) const { return m_TextureTable[stage][slot]; }
    size_t GetPipelineCacheSize() const { return m_Pipelines.size(); }
    size_t GetDepthStencilCacheSize() const { return m_DepthStencilStates.size(); }
    MTLSamplerState* GetSamplerState(const MetalSamplerKey& key);
    MetalTextureRecordPool& GetTextureRecordPool() { return m_RecordPool; }

    // Ends the open pass (and regenerates automatic mips); the active setup
    // falls back to the back buffer.
    void EndPass();
    // Opens a pass when none is open (for drawing: no clears).
    void EnsurePass();

private:
    struct RingSlot
    {
        MTLBuffer* buffer;
        uint32_t lastUseFrame;
    };
    template <typename T>
    struct StateBytesLess
    {
        bool operator()(const T& a, const T& b) const { return std::memcmp(&a, &b, sizeof(T)) < 0; }
    };
    template <typename Description, typename Object>
    using StateMap = std::map<Description, Object*, StateBytesLess<Description>,
                              STLLabelAllocator<std::pair<const Description, Object*>, MemoryLabel::GfxDevice>>;
    template <typename Key, typename Value>
    using CacheMap =
        std::map<Key, Value, MetalKeyLess<Key>, STLLabelAllocator<std::pair<const Key, Value>, MemoryLabel::GfxDevice>>;

    void BeginPass(uint32_t clearFlags, const float color[4], float depth, int stencil);
    void EnsureCommandBuffer();
    void ApplyViewportAndScissor();
    RectInt ToMetalRect(const RectInt& rect) const;
    void SetViewportAndScissorToTarget();
    void ApplySetup(const RenderTargetSetup& setup);

    // Constant ring
    void AdvanceConstantRing();
    void TakeFreshConstantBuffer();
    void StartConstantBlock();
    void ReserveConstants(int stage, size_t size);
    void CloseConstantBlock();
    void BindConstants(int stage);
    void CopyConstantsForward();

    // State caches
    MTLRenderPipelineState* GetPipelineState(const MetalPipelineKey& key);
    MTLDepthStencilState* GetDepthStencilState(const MetalDepthStencilKey& key);
    void ApplyRasterState();
    void BindTexture(int stage, int textureIndex, int samplerIndex, TextureID texture);
    void RebindTextures();

    // Textures
    void UploadTextureData(TextureID texture, TextureDimension dimension, TextureFormat format, const uint8_t* data,
                           size_t dataSize, size_t faceDataSize, int width, int height, int depth, int mipCount,
                           TextureColorSpace colorSpace);
    void RemoveTexture(TextureID texture);
    // The region read back into a new buffer (TempAlloc); null when nothing.
    uint8_t* ReadbackRegion(RenderSurfaceMetal* surface, int x, int y, int width, int height, TextureFormat& format,
                            size_t& rowBytes);
    void FinishReadback();
    void WriteBuiltinMatrices(int stage);

    MTLDevice* m_Device;
    MTLCommandQueue* m_Queue;
    MTLCommandBuffer* m_CommandBuffer = nullptr;
    MTLRenderCommandEncoder* m_Encoder = nullptr;
    bool m_PassOpen = false;
    std::atomic<uint32_t> m_FrameNumber{0};
    MetalFrameTracker* m_FrameTracker;
    int64_t m_TakenOverFrame = -1;

    RenderTargetSetup m_ActiveSetup = {};
    RectInt m_Viewport = {};
    RectInt m_Scissor = {};
    RectInt m_MetalViewport = {};
    RectInt m_MetalScissor = {};

    // Constant ring
    RingSlot m_ConstantRing[kConstantRingSize] = {};
    int m_ConstantIndex = 0;
    size_t m_BlockOffset = 0;
    size_t m_BlockSize = 0;
    size_t m_StageOffsets[kShaderTypeCount] = {};

    // State
    StateMap<GfxBlendState, DeviceBlendState> m_BlendStates;
    StateMap<GfxDepthState, DeviceDepthState> m_DepthStates;
    StateMap<GfxStencilState, DeviceStencilState> m_StencilStates;
    StateMap<GfxRasterState, DeviceRasterState> m_RasterStates;
    CacheMap<MetalDepthStencilKey, MTLDepthStencilState*> m_DepthStencilStates;
    CacheMap<MetalPipelineKey, MTLRenderPipelineState*> m_Pipelines;
    CacheMap<MetalSamplerKey, MTLSamplerState*> m_Samplers;
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
    int m_StencilRef = -1;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    bool m_TexturesDirty = true;
    bool m_NegativeScale = false;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    MTLRenderPipelineState* m_CurrentPipeline = nullptr;

    // Textures
    TextureID m_TextureTable[kTextureStages][kTextureSlots] = {};
    MetalTextureRecordPool m_RecordPool;

    // Programs and buffers
    VertexDeclarationCacheMetal m_VertexDeclarations;
    MTLBuffer* m_DefaultAttributes = nullptr;
    GpuProgramMetal* m_Programs[kShaderTypeCount] = {};
    const GpuProgramParamLayout* m_Layouts[kShaderTypeCount] = {};
    dynamic_array<uint8_t> m_ScratchParams{MemoryLabel::GfxDevice};
    MTLBuffer* m_CurrentVertexBuffers[4] = {};
    int64_t m_CurrentVertexOffsets[4] = {-1, -1, -1, -1};

    // Matrices
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    Matrix4x4f m_DeviceProjection;
    mutable Matrix4x4f m_WorldView;
    mutable bool m_WorldViewDirty = true;

    // The Final Blit
    MTLLibrary* m_BlitLibrary = nullptr;
    MTLBuffer* m_BlitVertices = nullptr;
    MTLBuffer* m_BlitIndices = nullptr;
    MTLRenderPipelineState* m_BlitPipeline = nullptr;
    uint32_t m_BlitFormat = 0;
    MTLTexture* m_BlitTarget = nullptr;
};

// --- Creation and the platform layer's calls

// A started device, or null when the platform has no Metal device (the
// renderer must be 16).
GfxDevice* CreateGfxDeviceMetal(GfxDeviceRenderer renderer);
// Registers the Metal device and program factories with the device layer.
void RegisterGfxDeviceMetal();
// The Metal device behind the engine's device, or null.
GfxDeviceMetal* FindGfxDeviceMetal();

void StartMetalFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// The frame's command buffer, removed from the device (the caller commits and
// releases it); null when none.
MTLCommandBuffer* TakeMetalCommandBufferForCommit();
MTLCommandBuffer* GetCurrentMetalDeviceCommandBuffer();
void SetMetalBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void SetRenderTargetsImmediate(const RenderTargetSetup& setup);
void PrepareFinalBlit(RenderSurfaceBase* target);
void DrawFinalBlit(TextureID source);

// Texture binding for display surfaces.
RenderSurfaceBase* CreateMetalPlaceholderSurface(bool colorSurface, int width, int height, bool backBuffer);
TextureID RegisterMetalSurfaceTexture(RenderSurfaceBase* surface, MTLTexture* texture);
void BindMetalTextureID(TextureID texture, MTLTexture* object);

// Fills the capabilities for the device (before the device object exists).
void InitializeMetalCaps(MTLDevice& device);
