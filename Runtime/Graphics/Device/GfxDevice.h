#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/RectInt.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/GfxBuffer.h"
#include "Runtime/Graphics/Device/GfxDeviceStats.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/RenderSurface.h"

enum class TextureFormat : int32_t;
enum ShaderGpuProgramType : int32_t;

class DynamicVBO;
class GeometryJobTasks;
class GpuProgram;
class ImmediateModeState;
class GpuProgramParamLayout;
class ImageView;
class ShaderPropertySheet;
class ShaderSubProgram;
class SharedTextureData;
class ThreadSharedObject;
class VertexDeclaration;
struct AsyncUploadRequest;
struct ChannelLayout;
struct CreateGpuProgramOutput;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;
struct DerozFrameStats;
struct DynamicBatchingState;
struct DynamicVBOChunkHandle;
struct DynamicVBOGeometryJobData;
struct GeometryJobData;
struct GfxBlendState;
struct GfxDepthState;
struct GfxPresentParams;
struct GfxRasterState;
struct GfxStencilState;
struct GPUSkinPoseBuffer;
struct VertexBufferData;
struct ComputeConstantBufferList;
struct ComputeProgramParam;
struct ComputeShaderKernel;
struct ComputeShaderResources;

// Work a caller hands the device to run once a job fence is done (on the
// render thread when a device client stands in front). The argument derives
// from GfxDeviceAsyncCommand::Arg (GfxDeviceAsyncCommand.h).
struct GfxDeviceAsyncCommand
{
    class Arg;
    using Func = void (*)(Arg* argument);
};

// A handle of a geometry-job fence (24-bit index, 8-bit version).
using GeometryJobFence = uint32_t;

// A plug-in callback run around GfxDevice::IssuePluginEventAndData.
using GfxPluginEventCallback = void (*)(int eventData);

// Sparse textures are uploaded tile by tile.
struct SparseTextureInfo
{
    int32_t tileWidth;
    int32_t tileHeight;
};

// Backend compute objects as callers hold them; null when absent.
struct ComputeProgramHandle
{
    void* object = nullptr;
};
struct ConstantBufferHandle
{
    void* object = nullptr;
};

// The textures and buffers of one compute dispatch.
struct ComputeResourceBindings
{
    int32_t textureCount;
    const TextureID* textures;
    const int32_t* textureDimensions;
    const int32_t* textureUnits;
    const uint32_t* samplerWords;

    int32_t readBufferCount;
    const ComputeBufferID* readBuffers;
    const int32_t* readBufferBindings;
    const int32_t* readBufferCounterLocations;

    int32_t writtenCount;
    const ComputeBufferID* writtenBuffers;
    const TextureID* writtenTextures;
    const int32_t* writtenBindings;
    const int32_t* writtenCounterLocations;
};

// The one interface through which the engine renders. The order of the
// virtual operations below is fixed: every implementation keeps it, and the
// threaded client records one stream command per operation it hands to the
// render thread. An operation a device does not override keeps the base
// default documented with it; pure operations have none.
//
// A device keeps the value behind every Set operation so that its Get
// counterpart answers without asking the API. Objects an operation hands out
// (state objects, buffers, surfaces, programs) stay owned by the device until
// the Delete, Destroy or Release operation of their family; state objects
// live as long as the device.
class GfxDevice
{
public:
    GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // --- Lifetime, state validity and plug-in hand-over

    virtual ~GfxDevice();
    // Forgets cached render state so the next Set calls reach the API.
    // Default: clears the user-backface flag and the forced cull mode, and
    // resets the immediate-mode current attributes.
    virtual void InvalidateState();
    // Around outside rendering code (native plug-ins). Default: InvalidateState.
    virtual void BeforePluginEvent();
    virtual void AfterPluginEvent();
    // The backend's API level (the GL backend: its GLESLevel). Default 0.
    virtual int GetApiLevel() const;
    // Default: stores the value.
    virtual void SetDeviceSetting(int value);

    // --- Clearing and fixed-function render state

    // flags: GfxClearFlags.
    virtual void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) = 0;
    // Flips rendering vertically (the render-texture convention). Default:
    // when the flag changes, stores it, sets the x of _ProjectionParams to -1
    // or 1 and negates the y scale and offset of the stored projection.
    virtual void SetInvertProjectionMatrix(bool invert);
    virtual void BlendBarrier();
    virtual const DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual const DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual const DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual const DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    virtual void SetBlendState(const DeviceBlendState* state) = 0;
    // The global depth bias and the forced cull mode are merged in.
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef) = 0;
    // Bits renderers OR into every stencil reference. Default: stores them.
    virtual void SetStencilRefBits(int bits);
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() const = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;
    // -1 removes the override.
    virtual void SetForceCullMode(int cullMode) = 0;
    virtual void SetWireframe(bool wireframe) = 0;
    virtual bool GetWireframe() const = 0;

    // --- Transform matrices

    // Default: SetWorldMatrix, then the mirrored winding from bit 2 of the type.
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, TransformType type);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    // view x world, recomputed when either changed.
    virtual const Matrix4x4f& GetWorldViewMatrix() const = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    // The projection as sent to the GPU.
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const = 0;
    // Adapts a GL-style projection to the backend's clip space. Default: GL
    // clip space leaves it unchanged; otherwise row 1 is negated when invertY
    // and the depth row remapped from -w..w to 0..w.
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLClipSpace, bool invertY) const;
    // Default: deroz_LODFade = (fade, min(floor(16 fade) / 16, 15/16), 0, 0).
    virtual void SetLODFade(float fade);
    virtual void SetNegativeScaleWinding(bool negativeScale) = 0;

    // --- Viewport and scissor

    virtual void SetViewport(const RectInt& rect) = 0;
    virtual RectInt GetViewport() const = 0;
    virtual void SetScissorRect(const RectInt& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual RectInt GetScissorRect() const = 0;

    // --- Textures, properties and GPU programs

    virtual void SetTextures(ShaderType stage, int count, const GfxTextureBinding* bindings) = 0;
    virtual void SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter,
                                  TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMaps,
                                  TextureColorSpace colorSpace, TextureShadowSamplingMode shadowSampling) = 0;
    virtual void ApplyPropertySheet(const ShaderPropertySheet& sheet) = 0;
    // The same for a shared, reference-counted sheet. Default: ApplyPropertySheet.
    virtual void ApplySharedPropertySheet(const ShaderPropertySheet& sheet);
    // The backend program for a shader variant, or null. Default: the
    // program factory of GpuProgram.h for the backend device's renderer and
    // the capabilities' GL level.
    virtual GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const char* source, CreateGpuProgramOutput& output);
    // Sets the programs of every stage from the main thread; threadable
    // devices refuse it.
    virtual void SetShadersMainThread(ShaderSubProgram* const programs[kShaderTypeCount],
                                      const GpuProgramParamLayout* const layouts[kShaderTypeCount],
                                      const ShaderPropertySheet* sheet) = 0;
    virtual bool IsShaderActive(ShaderType stage) const = 0;
    // Destroys and frees a sub-program once the GPU is done with it.
    virtual void DestroySubProgram(ShaderSubProgram* subProgram) = 0;
    // Default: deletes the program (GfxDevice label).
    virtual void DestroyGpuProgram(GpuProgram* program);
    virtual void RegisterConstantBuffer(int propertyIndex, int size);

    // --- Buffers and buffer drawing (defaults: null, no-op)

    virtual IndexBuffer* CreateIndexBuffer();
    virtual VertexBuffer* CreateVertexBuffer();
    virtual void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size,
                              const void* data, uint32_t flags);
    virtual void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size);
    virtual void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten);
    virtual void DeleteBuffer(GfxBuffer* buffer);
    virtual VertexDeclaration* GetVertexDeclaration(const ChannelLayout& layout);
    virtual void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                             const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                             const VertexChannelBindings& bindings);

    // --- Geometry jobs, dynamic batching and statistics counters
    // Geometry jobs fill vertex and index data on worker threads, straight
    // into mapped device buffers or into one dynamic-VBO chunk; each caller
    // takes a fence handle (CreateGeometryJobFence), schedules its jobs with
    // it and ends it before drawing what they wrote. Dynamic batching
    // transforms small meshes into one dynamic-VBO chunk and draws it once.

    virtual void ScheduleGeometryJobs(JobFunc* jobFunction, const GeometryJobData* jobs, int count);
    virtual void ScheduleDynamicVBOGeometryJobs(JobFunc* jobFunction, const DynamicVBOGeometryJobData* jobs, int count,
                                                GfxPrimitiveType topology, DynamicVBOChunkHandle* outChunk);
    virtual void EndGeometryJob(GeometryJobFence fence);
    virtual void EndAllGeometryJobs();
    // Default: one static batch of the given draws, triangles and vertices.
    virtual void AddBatchingStats(int triangles, int vertices, int draws);
    virtual void BeginDynamicBatching(const VertexChannelBindings& bindings, uint32_t channelMask,
                                      uint32_t vertexStride, VertexDeclaration* declaration, uint32_t maxVertices,
                                      uint32_t maxIndices, GfxPrimitiveType topology);
    // indices: the mesh's own (they are moved to where its vertices land);
    // transformFlags: VertexTransformFlags.
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertexData, uint32_t firstVertex,
                                  uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                                  int transformFlags);
    virtual void EndDynamicBatching(TransformType transformType);
    // Default: one dynamic batch of the given meshes, primitives and vertices.
    virtual void AddDrawCallStats(int primitives, int vertices, int calls);
    virtual void AddSetPassCall();

    // --- Release of shared data (safe from the render thread)

    // Default: releases with the VertexData label.
    virtual void ReleaseSharedMeshData(ThreadSharedObject* meshData);
    // Default: releases with the Texture label.
    virtual void ReleaseSharedTextureData(SharedTextureData* textureData);
    // Default: releases with the TempJobAlloc label.
    virtual void ReleaseAsyncCommandArg(GfxDeviceAsyncCommand::Arg* argument);

    // --- GPU skinning (defaults: null, no-op)

    virtual GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer();
    virtual void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer);
    virtual void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* bones, int boneCount);
    // lastThisFrame: the frame's last device-skinned mesh, after which the
    // device may run the skinning it queued.
    virtual void SkinOnGPU(VertexBuffer* source, GfxBuffer* skinData, GPUSkinPoseBuffer* poseBuffer,
                           VertexBuffer* destination, int vertexCount, int bonesPerVertex, const ChannelLayout& layout,
                           bool lastThisFrame);

    // --- Render targets and render surfaces

    virtual void SetRenderTargets(const RenderTargetSetup& setup) = 0;
    // Allocates the record and creates its API objects; when that fails the
    // record still comes back, with kSurfaceCreateFailed set.
    virtual RenderSurfaceHandle CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                         int depth, TextureDimension dimension,
                                                         RenderTextureFormat format, uint32_t createFlags);
    virtual RenderSurfaceHandle CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                         TextureDimension dimension, DepthBufferFormat format,
                                                         uint32_t createFlags);
    // Destroys a surface and clears the handle; an empty handle or a
    // back-buffer record is left as it is.
    virtual void DestroyRenderSurface(RenderSurfaceHandle& handle);
    virtual void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) = 0;
    virtual void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth);
    virtual void DiscardContents(RenderSurfaceHandle& handle) = 0;
    virtual void ResetActiveSurfaceMarks();
    virtual void ResetSurfaceMark(RenderSurfaceBase* surface);
    virtual RenderSurfaceHandle GetActiveRenderColorSurface(int index) const = 0;
    virtual RenderSurfaceHandle GetActiveRenderDepthSurface() const = 0;
    virtual int GetActiveRenderTargetCount() const = 0;
    // Size of active colour surface 0 (0 without one).
    virtual int GetCurrentTargetWidth() const;
    virtual int GetCurrentTargetHeight() const;
    virtual RenderSurfaceHandle GetBackBufferColorSurface();
    virtual RenderSurfaceHandle GetBackBufferDepthSurface();
    // Copies both records into the device's back-buffer records.
    virtual void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    // Bytes of the backend's surface record (at least sizeof(RenderSurfaceBase)).
    virtual int GetRenderSurfaceRecordSize() const = 0;
    // A zero-filled record of the backend size, one sample.
    virtual RenderSurfaceBase* AllocRenderSurface(bool colorSurface);
    virtual void DeallocRenderSurface(RenderSurfaceBase* surface);
    virtual bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) = 0;
    virtual bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format) = 0;
    virtual void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) = 0;
    // Default: byte copy of the backend record size.
    virtual void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source);
    // Default: neither side above the caps' maximum render-texture size.
    virtual bool IsRenderSizeSupported(int width, int height, RenderTextureFormat format,
                                       DepthBufferFormat depthFormat) const;
    // A hint on a surface's contents that no device of this engine reads.
    virtual void EndRenderingToSurface(RenderSurfaceHandle surface, int value, int mask) = 0;

    // --- Texture identifiers and texture data

    // A new process-wide identifier (atomic; any thread).
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID texture);
    // Binds an API texture made outside the engine in the device texture
    // map (inserted or replaced).
    virtual void RegisterNativeTexture(TextureID texture, void* nativeTexture, TextureDimension dimension);
    virtual void UnregisterNativeTexture(TextureID texture);
    // Null data makes the levels' storage without texels (an uncompressed
    // format's), for a texture written with sub-data uploads.
    virtual void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, size_t dataSize,
                                 int width, int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                                 TextureColorSpace colorSpace, int encoding) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* data, size_t dataSize, int mipLevel, int x,
                                        int y, int width, int height, TextureFormat format,
                                        TextureColorSpace colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* data, size_t dataSize, size_t faceDataSize,
                                   int size, TextureFormat format, int mipCount, uint32_t uploadFlags,
                                   TextureColorSpace colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height,
                                 int depth, TextureFormat format, int mipCount, uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    // Default: tiles of 1 x 1.
    virtual SparseTextureInfo CreateSparseTexture(TextureID texture, int width, int height, TextureFormat format,
                                                  int mipCount, TextureColorSpace colorSpace);
    virtual void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data,
                                         size_t dataSize, int rowPitch);

    // --- Frames, presentation, device loss and CPU fences

    virtual bool IsThreadable() const = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    // Default: PresentFrame.
    virtual void PresentFrameWithParams(const GfxPresentParams* parameters);
    // Default: creates the dynamic VBO when needed and tells it.
    virtual void SetDynamicVBOFrameIndex(uint16_t frameIndex);
    virtual bool IsValidState() = 0;
    // Tries to recover a lost device. Default: true.
    virtual bool HandleInvalidState();
    virtual void BackendHook();
    virtual void FinishRendering() = 0;
    virtual uint32_t InsertCPUFence();
    virtual uint32_t GetNextCPUFence();
    virtual void WaitOnCPUFence(uint32_t fence);
    virtual void AcquireThreadOwnership();
    virtual void ReleaseThreadOwnership();

    // --- Immediate mode
    // A primitive is begun, vertices are emitted with the current normal,
    // color and texture coordinates, and the end draws them (in batches of
    // 768 vertices; strips continue across a batch).

    virtual void ImmediateShape(ImmediateShapeType shape, const VertexChannelBindings* bindings, float x, float y,
                                float z, float size);
    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float x, float y, float z);
    virtual void ImmediateTexCoord(int unit, float x, float y, float z);
    virtual void ImmediateBegin(GfxPrimitiveType type, const VertexChannelBindings* bindings);
    virtual void ImmediateEnd();

    // --- Read-back and grabbing

    // A rectangle of the current target as RGBA32.
    virtual bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) = 0;
    virtual bool ReadbackImage(ImageView& image, int left, int bottom, int width, int height, int destinationX,
                               int destinationY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                                       int height) = 0;

    // --- Draw preparation, contexts and frame statistics

    // Flushes pending matrices and built-ins into the programs.
    virtual void BeforeDrawCall() = 0;
    virtual void NoOpHook();
    virtual void SetActiveContext(void* context);
    virtual void ResetFrameStats();
    virtual void BeginFrameStats();
    virtual void EndFrameStats();
    virtual void SaveStats();
    virtual void RestoreStats();
    virtual void SynchronizeStats();
    // Default: stores both; added to every raster state.
    virtual void SetGlobalDepthBias(float bias, float slopeBias);

    // --- Debug labels (defaults: no-op)

    virtual void SetTextureName(TextureID texture, const char* name);
    virtual void SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name);
    virtual void SetBufferName(GfxBuffer* buffer, const char* name);
    virtual void SetGpuProgramName(GpuProgram* program, const char* name);

    // --- Resources, defaults and native access

    // Recreates API objects after a context loss.
    virtual void ReloadResources() = 0;
    virtual void KickRenderThread();
    // Default: ARGB32.
    virtual RenderTextureFormat GetDefaultRTFormat() const;
    // Default: four 16-bit float channels.
    virtual RenderTextureFormat GetDefaultHDRRTFormat() const;
    virtual void* GetNativeGfxDevice();
    virtual void* GetNativeTexturePointer(TextureID texture);
    // Default: every native plug-in's render event, each between
    // BeforePluginEvent and AfterPluginEvent.
    virtual void IssuePluginEvent(int eventID);
    // Default: BeforePluginEvent, the callback with the word, AfterPluginEvent.
    virtual void IssuePluginEventAndData(GfxPluginEventCallback callback, int eventData);
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID buffer);

    // --- Compute and random-write targets (defaults: no-op, null, false)

    virtual void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size);
    virtual void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size);
    virtual void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset);
    virtual void SetRandomWriteTargetTexture(int index, TextureID texture);
    virtual void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer);
    virtual void ClearRandomWriteTargets();
    virtual bool HasRandomWriteTargets() const;
    virtual ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t size);
    virtual void DestroyComputeProgram(ComputeProgramHandle& program);
    virtual void ResolveComputeProgramResources(ComputeProgramHandle program, ComputeShaderKernel& kernel,
                                                ComputeConstantBufferList& constantBuffers,
                                                ComputeShaderResources& resources, bool preResolved);
    virtual void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ConstantBufferHandle* outBuffers);
    virtual void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* buffers);
    virtual void CreateComputeBuffer(ComputeBufferID buffer, size_t count, size_t stride, uint32_t flags);
    virtual void DestroyComputeBuffer(ComputeBufferID buffer);
    virtual void SetComputeUniform(ComputeProgramHandle program, const ComputeProgramParam& parameter, size_t elements,
                                   const void* data);
    virtual void UpdateComputeConstantBuffers(int count, ConstantBufferHandle* buffers, uint32_t dirtyMask,
                                              size_t dataSize, const uint8_t* data, const uint32_t* sizes,
                                              const uint32_t* offsets, const int32_t* bindings);
    virtual void UpdateComputeResources(const ComputeResourceBindings& resources);
    virtual void ResetComputeProgram(ComputeProgramHandle& program);
    virtual void DispatchComputeProgram(ComputeProgramHandle program, int threadGroupsX, int threadGroupsY,
                                        int threadGroupsZ);
    virtual void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount);
    virtual void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID argumentsBuffer,
                                          uint32_t argumentsOffset);

    // --- Stereo, displays and backend queries

    virtual void SetStereoTarget(int eye);
    // Forwarded to the stereo display device when one is registered.
    virtual void StereoHookA(int value);
    virtual void StereoHookB(int value);
    virtual void StereoHookC(int value);
    virtual bool QueryFlagDefaultTrue();
    virtual int GetFrameCounter();
    virtual bool QueryFlagDefaultFalse();
    // Announces which display the next rendering is for. Default: false.
    virtual bool SetDisplayTarget(int displayIndex);

    // --- Asynchronous uploads, built-in parameters, asynchronous commands and
    // the dynamic VBO

    virtual void ProcessAsyncTextureUploads(int timeSliceMilliseconds, int bufferSizeMB);
    // Runs uploads until the request is done; true.
    virtual bool SyncAsyncTextureUpload(void* unused, AsyncUploadRequest* request, uint32_t ticket, int bufferSizeMB);
    // Byte copy of the other device's built-in parameter values.
    virtual void CopyBuiltinParamsFrom(const GfxDevice& other);
    // Waits for the fence, then runs the command with its argument.
    virtual void ExecuteAsyncCommand(GfxDeviceAsyncCommand::Func command, GfxDeviceAsyncCommand::Arg* argument,
                                     JobFence& fence);
    // The device's dynamic VBO, allocated with the GfxDevice label; the base
    // destructor deletes it.
    virtual DynamicVBO* CreateDynamicVBO() = 0;

    // --- Shared state (not virtual)

    GfxDeviceRenderer GetRenderer() const { return m_Renderer; }
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParamValues; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParamValues; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetFrameStats() const { return m_Stats; }
    bool IsInsideFrame() const { return m_InsideFrame; }
    bool GetInvertProjectionMatrix() const { return m_InvertProjectionMatrix; }
    int GetStencilRefBits() const { return m_StencilRefBits; }
    float GetGlobalDepthBias() const { return m_GlobalDepthBias; }
    float GetGlobalSlopeDepthBias() const { return m_GlobalSlopeDepthBias; }
    bool GetUserBackfaceMode() const { return m_UserBackfaceMode; }
    int GetForceCullMode() const { return m_ForceCullMode; }
    float GetLODFade() const { return m_LODFade; }
    int GetDeviceSetting() const { return m_DeviceSetting; }
    // The device's dynamic VBO, created on first use; null when the device
    // makes none.
    DynamicVBO* GetDynamicVBO();
    // A new geometry-job fence handle (see ScheduleGeometryJobs).
    GeometryJobFence CreateGeometryJobFence();
    // The job fence of the jobs last scheduled with the handle, for waiting on
    // them without ending the handle; empty when none is pending.
    JobFence GetGeometryJobFence(GeometryJobFence fence) const;
    // The present hand-over: fills the record from the frame's statistics
    // and the player loop's phase times (DerozFrameStats::kPhaseCount of
    // them), then zeroes the counters so that the next frame's record holds
    // that frame alone.
    void HandOverFrameStats(const int64_t* phaseTimes, int32_t fixedUpdateCount, DerozFrameStats& out);
    const ImmediateModeState& GetImmediateModeState() const { return *m_ImmediateMode; }
    // The six frustum planes (left, right, bottom, top, near, far) of the
    // current view and projection that culling reads; kept current by
    // UpdateDeviceFrustumPlanes.
    Plane* GetFrustumPlanes() { return m_FrustumPlanes; }
    const Plane* GetFrustumPlanes() const { return m_FrustumPlanes; }
    // Every live buffer of one kind, linked by RegisterGfxBuffer.
    List<GfxBuffer>& GetBufferList(const GfxBufferTarget target) { return m_BufferLists[target]; }
    // Whether passes hand this device their programs in the threadable form
    // (GfxThreadableDevice::SetShadersThreadable) rather than through
    // SetShadersMainThread: set by the threadable devices, never by the
    // device client, which takes the main-thread form even when threaded.
    bool TakesThreadablePrograms() const { return m_ThreadablePrograms; }

protected:
    GfxDeviceRenderer m_Renderer;
    bool m_ThreadablePrograms = false;
    bool m_InsideFrame;
    bool m_UserBackfaceMode;
    int m_ForceCullMode;
    int m_DeviceSetting;

private:
    friend VertexBuffer* GetDefaultVertexStream(GfxDevice& device, int stream, uint32_t vertexCount, uint32_t& stride);
    friend void ReleaseDeviceBaseResources(GfxDevice& device);

    BuiltinShaderParamValues m_BuiltinParamValues;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;

    float m_GlobalDepthBias;
    float m_GlobalSlopeDepthBias;
    int m_StencilRefBits;
    bool m_InvertProjectionMatrix;
    float m_LODFade;

    RenderSurfaceBase* m_BackBufferColor;
    RenderSurfaceBase* m_BackBufferDepth;
    ImmediateModeState* m_ImmediateMode;
    GeometryJobTasks* m_GeometryJobs;
    DynamicBatchingState* m_DynamicBatching;
    List<GfxBuffer> m_BufferLists[2];
    VertexBuffer* m_DefaultVertexStreams[2];
    uint32_t m_DefaultStreamVertexCount[2];
    DynamicVBO* m_DynamicVBO;
    Plane m_FrustumPlanes[6] = {};
};

// The device a render thread drives: both backends derive from it.
class GfxThreadableDevice : public GfxDevice
{
public:
    GfxThreadableDevice() { m_ThreadablePrograms = true; }
    // Called once on the main thread with false and, with a render thread,
    // once on it with true.
    virtual void OnDeviceCreated(bool onRenderThread) = 0;
    // The render-thread form of setting shaders: program, parameter layout
    // and parameter buffer per stage.
    virtual void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                      const GpuProgramParamLayout* const layouts[kShaderTypeCount],
                                      const uint8_t* const parameterBuffers[kShaderTypeCount]) = 0;
};

// Links a buffer at the head of its kind's list (unlinking it first); every
// backend's Create...Buffer calls it.
void RegisterGfxBuffer(GfxDevice& device, GfxBuffer& buffer);
// Unlinks a linked buffer; DeleteBuffer calls it before destroying.
void UnregisterGfxBuffer(GfxDevice& device, GfxBuffer& buffer);

// The vertex buffer of default stream 0 (white colour) or 1 (default normal and
// tangent) holding at least vertexCount (at least 1) records of stride 8;
// null when the device makes no vertex buffers.
VertexBuffer* GetDefaultVertexStream(GfxDevice& device, int stream, uint32_t vertexCount, uint32_t& stride);

// Finishes the pending geometry jobs and releases what the base class
// created on demand (the immediate-mode buffers, the default streams, the
// dynamic vertex buffer and its buffers); each
// backend's destructor calls it while its buffer operations still work.
void ReleaseDeviceBaseResources(GfxDevice& device);

// What a backend reloads after its API context was lost and recreated.
enum DeviceResourceReloadFlags : uint32_t
{
    kReloadRenderTextures = 1,
    kReloadShaders = 2,
    kReloadTextures = 4,
    kReloadAll = 7,
};

// The texture layer's part of a reload, installed when it starts.
struct DeviceResourceReloadHooks
{
    void (*reloadAllTextures)();
    // Releases every render texture so that it is recreated on next use.
    void (*releaseAllRenderTextures)();
};
void SetDeviceResourceReloadHooks(const DeviceResourceReloadHooks& hooks);

// Test support: the texture and compute-buffer identifier counters start
// again as at process start (the next texture identifier is 11).
void ResetGfxDeviceIdentifierCounters();

// In this order: the release callbacks (GfxDeviceCallbacks), textures, shaders
// (which this platform cannot reload: an error), render textures, the recreate
// callbacks.
void ReloadDeviceResources(uint32_t flags);
