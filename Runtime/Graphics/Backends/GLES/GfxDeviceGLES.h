#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/RectInt.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Backends/GLES/ConstantBuffersGLES.h"
#include "Runtime/Graphics/Backends/GLES/DeviceStateGLES.h"
#include "Runtime/Graphics/Backends/GLES/DeviceStatesGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceFactoryGLES.h"
#include "Runtime/Graphics/Device/ComputeShaderTypes.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/VertexDeclarationCache.h"

class ContextTableGLES;
class DataBufferGLES;
class FramebufferCacheGLES;
class GlslGpuProgramGLES;
struct RenderSurfaceGLES;
struct SurfaceDeviceGLES;

// The GL forms of the depth and raster state objects.
struct DeviceDepthStateGLES : DeviceDepthState
{
    uint16_t glFunc = 0;
};
struct DeviceRasterStateGLES : DeviceRasterState
{
};

// A vertex layout as the GL device binds it: a copy of the layout.
class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const ChannelLayout& layout) : VertexDeclaration(layout) {}
};

class VertexDeclarationCacheGLES : public VertexDeclarationCache
{
public:
    ~VertexDeclarationCacheGLES() override { Clear(); }

protected:
    VertexDeclaration* CreateVertexDeclaration(const ChannelLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;
};

// A device vertex or index buffer: its data lives in a pooled GL buffer (or
// in a CPU copy while a write is pending where buffers cannot be mapped).
class DrawBufferDataGLES
{
public:
    explicit DrawBufferDataGLES(uint32_t usage) : usage(usage) {}
    ~DrawBufferDataGLES();
    DrawBufferDataGLES(const DrawBufferDataGLES&) = delete;
    DrawBufferDataGLES& operator=(const DrawBufferDataGLES&) = delete;

    // Returns the GL buffer to the pool when it is smaller than size or still
    // read by the GPU, then takes one of at least size bytes.
    void EnsureBuffer(size_t size);
    void ReleaseBuffer();
    uint32_t GetGLBuffer() const;

    GfxBufferMode mode = kGfxBufferModeImmutable;
    GfxBufferLabel label = kGfxBufferLabelDefault;
    size_t size = 0;
    DataBufferGLES* buffer = nullptr;
    uint32_t usage;
    dynamic_array<uint8_t> cpuCopy{MemoryLabel::DynamicArray};
    bool mapped = false;
    size_t writeOffset = 0;
};

class VertexBufferGLES : public VertexBuffer
{
public:
    VertexBufferGLES() : data(0) {}
    DrawBufferDataGLES data;
};

class IndexBufferGLES : public IndexBuffer
{
public:
    IndexBufferGLES() : data(4) {}
    DrawBufferDataGLES data;
};

// A structured compute buffer: its GL buffer, its shape and flags, the
// device's write counter at its last shader write (0 never), and for a
// buffer with a counter its own 4-byte counter buffer, the counter location
// it was last bound with (binding, byte offset in the counter area), the
// counter-area slot it owns (-1 none) and the write counter of the last use of
// its counter.
struct ComputeBufferGLES
{
    DataBufferGLES* buffer = nullptr;
    size_t count = 0;
    size_t stride = 0;
    uint32_t flags = 0;
    uint64_t lastWrite = 0;
    DataBufferGLES* counterBuffer = nullptr;
    int32_t counterBinding = -1;
    int32_t counterOffset = 0;
    int32_t counterSlot = -1;
    uint64_t lastCounterUse = 0;
};

// A linked compute program.
struct ComputeProgramGLES
{
    uint32_t program = 0;
};

// A compute constant buffer: its identifier and pooled GL buffer.
struct ComputeConstantBufferGLES
{
    ComputeBufferID id = 0;
    DataBufferGLES* buffer = nullptr;
    uint32_t size = 0;
};

// Compute-buffer flags: append and counter buffers have a counter; draw
// arguments feed indirect draws.
enum ComputeBufferFlagsGLES : uint32_t
{
    kComputeBufferAppend = 1,
    kComputeBufferCounter = 2,
    kComputeBufferDrawArguments = 8,
};

// The pool usage kind of a buffer mode: index buffers modes 0-2 give mode + 4
// and others 5; vertex buffers modes 0-3 give the mode and others 1.
uint32_t GetIndexBufferUsageGLES(int32_t mode);
uint32_t GetVertexBufferUsageGLES(int32_t mode);
// The device's data record of a buffer it made (null for null).
DrawBufferDataGLES* GetDrawBufferDataGLES(GfxBuffer* buffer);

// The OpenGL ES (and desktop core GL) device. Runs on the thread that owns
// the GL context (the main thread in this engine): nothing locks.
//
// Fixed-function state objects are made once per distinct description and
// kept for the life of the device; applying one compares it with the current
// object and sends GL only what differs. Render-target changes go through the
// current context's framebuffer cache, which binds them at the next draw,
// clear or read.
class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // --- Lifetime, state validity and plug-in hand-over
    void InvalidateState() override;
    void BeforePluginEvent() override;
    void AfterPluginEvent() override;
    int GetApiLevel() const override;

    // --- Clearing and fixed-function render state
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    void BlendBarrier() override;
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

    // --- Transform matrices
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

    // --- Textures, properties and GPU programs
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

    // --- Buffers and buffer drawing
    IndexBuffer* CreateIndexBuffer() override;
    VertexBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data,
                      uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const ChannelLayout& layout) override;
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* bones, int boneCount) override;
    // Skins at once, so nothing waits for the frame's last mesh: a queued
    // job would outlive a renderer dropped before that last one.
    void SkinOnGPU(VertexBuffer* source, GfxBuffer* skinData, GPUSkinPoseBuffer* poseBuffer, VertexBuffer* destination,
                   int vertexCount, int bonesPerVertex, const ChannelLayout& layout, bool lastThisFrame) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const VertexChannelBindings& bindings) override;

    // --- Render targets and render surfaces
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    int GetRenderSurfaceRecordSize() const override;
    bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) override;
    bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void EndRenderingToSurface(RenderSurfaceHandle surface, int value, int mask) override;

    // --- Texture identifiers and texture data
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
    SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format, int mipCount,
                                          TextureColorSpace colorSpace) override;
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, size_t dataSize,
                                 int rowPitch) override;

    // --- Frames, presentation, device loss
    bool IsThreadable() const override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    // --- Read-back and grabbing
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageView& image, int left, int bottom, int width, int height, int destinationX,
                       int destinationY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;

    // --- Draw preparation, contexts
    void BeforeDrawCall() override;
    void SetActiveContext(void* context) override;
    // The platform context is going away: its per-context data is dropped.
    void ForgetContext(void* context);
    // The number of GL contexts the device keeps data for.
    size_t GetContextCount() const;

    // --- Debug labels
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;

    // --- Resources, defaults and native access
    void ReloadResources() override;
    RenderTextureFormat GetDefaultRTFormat() const override;
    RenderTextureFormat GetDefaultHDRRTFormat() const override;
    void* GetNativeTexturePointer(TextureID texture) override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID argumentsBuffer,
                                  uint32_t argumentsOffset) override;
    void SetStereoTarget(int eye) override;
    bool QueryFlagDefaultFalse() override;
    bool SetDisplayTarget(int displayIndex) override;
    DynamicVBO* CreateDynamicVBO() override;

    // --- Compute buffers and random-write targets
    void CreateComputeBuffer(ComputeBufferID buffer, size_t count, size_t stride, uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID buffer) override;
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size) override;
    void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() const override;

    // --- Compute programs, constant buffers and dispatch
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t size) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    void ResolveComputeProgramResources(ComputeProgramHandle program, ComputeShaderKernel& kernel,
                                        ComputeConstantBufferList& constantBuffers, ComputeShaderResources& resources,
                                        bool preResolved) override;
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ConstantBufferHandle* outBuffers) override;
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* buffers) override;
    void SetComputeUniform(ComputeProgramHandle program, const ComputeProgramParam& parameter, size_t elements,
                           const void* data) override;
    void UpdateComputeConstantBuffers(int count, ConstantBufferHandle* buffers, uint32_t dirtyMask, size_t dataSize,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int32_t* bindings) override;
    void UpdateComputeResources(const ComputeResourceBindings& resources) override;
    void DispatchComputeProgram(ComputeProgramHandle program, int threadGroupsX, int threadGroupsY,
                                int threadGroupsZ) override;

    // --- GfxThreadableDevice
    void OnDeviceCreated(bool onRenderThread) override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParamLayout* const layouts[kShaderTypeCount],
                              const uint8_t* const parameterBuffers[kShaderTypeCount]) override;

    // --- The GL device's own operations

    // Takes the platform's GL context and starts the device at the level.
    // False when the platform has no GL context; the device must then be
    // destroyed without further use.
    virtual bool Init(GLESLevel level);
    // 0: the framebuffer the current context's cache has bound; 1: its
    // default (back-buffer) framebuffer; -1 for other values.
    virtual int QueryContextValue(int which);
    virtual void SetLineSmoothing(bool on);

    GLCallLayerGLES& GetCallLayer() { return m_CallLayer; }
    DeviceStateGLES& GetDeviceState() { return m_State; }
    // The framebuffer cache of the current context.
    FramebufferCacheGLES& GetFramebufferCache() const;
    GLESLevel GetLevel() const { return m_Level; }
    const DeviceBlendState* GetDefaultBlendState() const { return m_DefaultBlendState; }
    const DeviceBlendState* GetCurrentBlendState() const { return m_State.blendState; }
    const DeviceRasterState* GetAppliedRasterState() const { return m_State.rasterState; }
    const GlslGpuProgramGLES* GetCurrentProgram() const { return m_Program; }
    size_t GetQueuedMipGenerationCount() const { return m_MipQueue.size(); }
    const ComputeBufferGLES* FindComputeBuffer(ComputeBufferID buffer) const;
    // The slots of the random-write targets (0 empty) and the highest used.
    static constexpr int kRandomWriteTargetCount = 8;
    TextureID GetRandomWriteTexture(int index) const { return m_RandomWriteTextures[index]; }
    ComputeBufferID GetRandomWriteBuffer(int index) const { return m_RandomWriteBuffers[index]; }
    int GetHighestRandomWriteTarget() const { return m_HighestRandomWriteTarget; }

    // Binds a compute buffer's GL buffer as shader-storage buffer at the
    // binding (none for INT32_MAX) and its counter at the counter location
    // (binding, byte offset in the shared counter area; none when either is
    // negative), with the barriers the last writes need. written: the shader
    // writes the buffer; reset: its counter starts at 0.
    void BindComputeBuffer(ComputeBufferID buffer, int32_t storageBinding, int32_t counterBinding,
                           int32_t counterOffset, bool reset, bool recordUse, bool written);
    // Binds a texture as write-only image at the unit; warns and binds nothing
    // for a format GL images cannot take.
    void BindRandomWriteImage(TextureID texture, uint32_t unit);

    // The framebuffer cache's clear: the derived states with all channels,
    // depth and stencil writes enabled, then the GL clear. flags: bit 0
    // colour, 1 depth, 2 stencil.
    void PrepareAndClear(uint32_t flags, const float color[4], float depth, int32_t stencil);
    void QueueMipGeneration(RenderSurfaceGLES* surface);
    void ForgetQueuedSurface(RenderSurfaceGLES* surface);
    void RunQueuedMipGeneration();

private:
    // Ordered by the description's bytes: equal descriptions give one object.
    template <typename T>
    struct StateBytesLess
    {
        bool operator()(const T& a, const T& b) const
        {
            return std::memcmp(&a.sourceState, &b.sourceState, sizeof(a.sourceState)) < 0;
        }
    };
    template <typename T>
    using StateSet = std::set<T, StateBytesLess<T>, STLLabelAllocator<T, MemoryLabel::GfxDevice>>;

    void ApplyBlendState(const DeviceBlendStateGLES* state);
    void ApplyDepthState(const DeviceDepthStateGLES* state);
    void ApplyRasterState(const DeviceRasterState* state);
    void ApplyFrontFace();
    void ApplyPerDrawMatrices();
    // Whether the first colour (or the depth) surface of the active setup
    // was made without storage.
    bool ActiveColorHasNoStorage() const;
    bool ActiveDepthHasNoStorage() const;
    const RenderTargetSetup& GetActiveSetup() const;
    SurfaceDeviceGLES MakeSurfaceDevice();
    void SetupVertexInput(const VertexStreamSource* streams, int streamCount, const VertexDeclaration* declaration,
                          const VertexChannelBindings& bindings, uint32_t firstVertex, uint32_t defaultVertexCount);
    uint32_t EnsureTextureObject(TextureID texture, TextureDimension dimension);
    void ReleaseDeviceResources();
    ComputeBufferGLES* FindComputeBufferRecord(ComputeBufferID buffer);
    void BindRandomWriteTargets();
    void ReleaseComputeBuffers();
    void ReleaseComputeConstantBuffers();

    ContextTableGLES* m_ContextTable = nullptr;
    GLCallLayerGLES m_CallLayer;
    DeviceStateGLES m_State;
    VertexDeclarationCacheGLES m_VertexDeclarations;
    ConstantBuffersGLES m_ConstantBuffers;
    GLESLevel m_Level = kGLESLevelNone;
    bool m_Initialized = false;

    StateSet<DeviceBlendStateGLES> m_BlendStates;
    StateSet<DeviceDepthStateGLES> m_DepthStates;
    StateSet<DeviceStencilStateGLES> m_StencilStates;
    StateSet<DeviceRasterStateGLES> m_RasterStates;
    // The blend state that writes no channel: every such state becomes it.
    const DeviceBlendState* m_DefaultBlendState = nullptr;
    const DeviceDepthState* m_DefaultDepthState = nullptr;
    int m_StencilRef = 0;
    // The raster state last set, before the global bias and forced cull mode.
    const DeviceRasterState* m_RequestedRasterState = nullptr;

    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    // view x world, valid until the world or view matrix changes.
    mutable Matrix4x4f m_WorldView;
    mutable bool m_WorldViewValid = true;
    RectInt m_Viewport{0, 0, 0, 0};
    RectInt m_Scissor{0, 0, 0, 0};
    bool m_ScissorEnabled = false;
    bool m_NegativeScale = false;
    bool m_SRGBWrite = false;

    GlslGpuProgramGLES* m_Program = nullptr;
    const GpuProgramParamLayout* m_ProgramLayout = nullptr;
    dynamic_array<uint8_t> m_ScratchParams{MemoryLabel::GfxDevice};
    dynamic_array<RenderSurfaceGLES*> m_MipQueue{MemoryLabel::GfxDevice};

    std::map<ComputeBufferID, ComputeBufferGLES*, std::less<ComputeBufferID>,
             STLLabelAllocator<std::pair<const ComputeBufferID, ComputeBufferGLES*>, MemoryLabel::GfxDevice>>
        m_ComputeBuffers;
    // The shared counter area: 256 four-byte slots, made on first need, and
    // the compute buffer owning each slot (0 none).
    static constexpr int kCounterSlotCount = 256;
    DataBufferGLES* m_CounterArea = nullptr;
    ComputeBufferID m_CounterSlotOwners[kCounterSlotCount] = {};
    std::map<ComputeBufferID, ComputeConstantBufferGLES*, std::less<ComputeBufferID>,
             STLLabelAllocator<std::pair<const ComputeBufferID, ComputeConstantBufferGLES*>, MemoryLabel::GfxDevice>>
        m_ComputeConstantBuffers;
    TextureID m_RandomWriteTextures[kRandomWriteTargetCount] = {};
    ComputeBufferID m_RandomWriteBuffers[kRandomWriteTargetCount] = {};
    int m_HighestRandomWriteTarget = -1;
};
