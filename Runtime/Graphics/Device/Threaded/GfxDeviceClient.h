/*
 * Stands between engine code on the main thread and a graphics backend that a render thread may
 * own. Setters update the client's copies and go either into the current command stream or
 * straight to the backend, and many getters answer from those copies without asking the other
 * side. Objects the engine creates are handed out as proxy records whose backend part is filled in
 * when the creation command runs. A recording context gathers what becomes a display list, and the
 * stream pointer decides where commands land. AttachBackend has to come before work that reaches
 * the backend, and BeginRecording before EndRecording.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Core/Buffers/StreamBuffer.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceStates.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandTable.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedResources.h"

// Only pointers to these two classes appear in this header, so a declaration is enough and their
// definitions need not be included here.
class GfxDeviceWorker;
class ThreadedDisplayList;

// One place commands are written to: the main ring, or the growable stream of
// a display list being recorded, with what the recording gathers.
struct GfxRecordingContext
{
    StreamBuffer stream;
    // A display list can be given fresh property values when it is called. The worker's
    // CallDisplayList handler writes them into the list's bytes before the replay, so the places
    // to patch have to be gathered while those bytes are recorded.
    ParamPatchLists patches;
    // Once this is set the recording cannot be used: EndRecording then gives false and a null
    // list. It belongs to the context, so a spoiled recording does not mark the other context.
    bool recordingFailed = false;
    bool shadersSet = false;
    // One byte for each shader stage, indexed by stage. A new context starts with all of them
    // zero, so no stage counts as active before shaders are set in it.
    uint8_t stageActive[kShaderTypeCount] = {};
    int32_t stencilRefBits = 0;
    // Lists called while recording: the new list holds their references.
    dynamic_array<ThreadedDisplayList*> calledLists{MemoryLabel::GfxThread};
};

// What the client needs of a shader sub-program; the shader layer installs it.
struct GfxSubProgramQuery
{
    // Plain function pointers keep the shader layer's classes out of this header; a sub-program is
    // only passed through as a pointer.
    GpuProgram* (*gpuProgram)(ShaderSubProgram* subProgram);
    // The shader stage the program runs in (6: vertex and fragment at once);
    // null: the stage of the slot it is set in.
    int (*stageKind)(ShaderSubProgram* subProgram);
};
void SetGfxSubProgramQuery(const GfxSubProgramQuery* query);

// The device engine code talks to when a render thread owns the backend. It
// answers what the engine reads back from its own copies, hands out proxies
// at once and writes every other operation into the command stream while it
// serialises (threaded and not holding the backend, or recording a display
// list); otherwise it calls the backend directly. Main thread only.
class GfxDeviceClient : public GfxDevice
{
public:
    // flags: GfxDeviceCreationFlags. A threaded client writes into an 8 MiB
    // ring; a worker is made unless kGfxCreateClientWithoutWorker.
    GfxDeviceClient(bool threaded, uint32_t flags);
    // The override compiles only because the base destructor is virtual, so deleting a client
    // through the GfxDevice pointer that CreateGfxDeviceClient returns still runs this destructor.
    ~GfxDeviceClient() override;

    // Takes the backend the worker made and creates the pre-made states on it.
    void AttachBackend(GfxThreadableDevice* backend);
    // Null while there is no worker, which stays so for a client created with
    // kGfxCreateClientWithoutWorker. Test it before use.
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    // Null until AttachBackend has run. Operations that are called directly instead of written
    // need this pointer, so they must not come earlier.
    GfxThreadableDevice* GetBackend() const { return m_Backend; }
    // Not the same as IsThreaded. A threaded client that currently holds the backend calls it
    // directly and gives false here, while an unthreaded client that records a display list gives
    // true.
    bool IsSerializing() const { return m_Serializing; }
    bool IsThreaded() const { return m_Threaded; }
    bool IsRecording() const { return m_RecordingDepth > 0; }
    // Fetch this again after a recording begins or ends: the pointer behind it changes then, and a
    // kept reference would go on writing to the previous target.
    StreamBuffer& GetCurrentStream() { return *m_Stream; }
    // There are two contexts, so the index has to stay 0 or 1; nothing here checks it.
    GfxRecordingContext& GetCurrentContext() { return m_Contexts[m_CurrentContext]; }
    // The size of a state map (tests).
    size_t GetStateMapSize(int kind) const;
    // Whether creation requests the pre-made state tables.
    void SetUsePremadeStates(bool use) { m_UsePremadeStates = use; }

    // Commands go into a new display list until EndRecording.
    bool BeginRecording();
    // The recorded list, also run once now; false and null when the recording
    // was spoiled (an upload, a name, a synchronous operation ...).
    bool EndRecording(ThreadedDisplayList** outList, const ShaderPropertySheet* sheet);

    // A data block whose size and by-address flag the command carried.
    void WriteBufferData(const void* data, size_t size, bool byAddress);

    // --- GfxDevice
    void InvalidateState() override;
    // Empty on this side. The plug-in event itself travels as a command, and the worker's handler
    // calls IssuePluginEvent on the backend.
    void BeforePluginEvent() override {}
    void AfterPluginEvent() override {}
    int GetApiLevel() const override;
    void SetDeviceSetting(int value) override;
    void Clear(uint32_t clearFlags, const float color[4], float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool invert) override;
    void BlendBarrier() override;
    // The returned record can be used at once even though its backend state does not exist yet.
    // The creation command fills that in from the description, and a later SetBlendState command
    // looks it up only when it runs, which is after the creation in stream order.
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    // The reference value travels beside the state and is not part of its description, so one
    // state record serves draws with different reference values.
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetStencilRefBits(int bits) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int cullMode) override;
    void SetWireframe(bool wireframe) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    // Const, yet it may write: the cached product and its dirty word are mutable, so the matrix
    // can be brought up to date on demand. That makes even this getter unfit for calls from
    // several threads at once.
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    // Gives the same matrix as GetProjectionMatrix. The client keeps no second copy in the form a
    // particular backend might want.
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }
    void SetLODFade(float fade) override;
    void SetNegativeScaleWinding(bool negativeScale) override;
    void SetViewport(const RectInt& rect) override;
    // An empty rectangle at the origin until a viewport is first set; the backend is not asked.
    RectInt GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }
    void SetTextures(ShaderType stage, int count, const GfxTextureBinding* bindings) override;
    void SetTextureParams(TextureID texture, TextureDimension dimension, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, float mipBias, bool hasMipMaps, TextureColorSpace colorSpace,
                          TextureShadowSamplingMode shadowSampling) override;
    // When written, the sheet travels as bytes: the worker rebuilds one from them through the
    // deserialize hook, applies it and destroys it. The caller's sheet is not referred to
    // afterwards.
    void ApplyPropertySheet(const ShaderPropertySheet& sheet) override;
    // Here only the pointer is sent. The worker applies the caller's sheet itself and then calls
    // the release hook, so a reference has to travel with the command and the sheet must not
    // change until it has run.
    void ApplySharedPropertySheet(const ShaderPropertySheet& sheet) override;
    // The worker gets pointers to the source text, the output and a reply slot and works on them
    // directly, so all of them must stay alive until the command is done.
    GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const char* source,
                                 CreateGpuProgramOutput& output) override;
    // The backend's counterpart is SetShadersThreadable. It receives one block of parameter bytes
    // for each stage whose program is not null, so the values are gathered on this side.
    void SetShadersMainThread(ShaderSubProgram* const programs[kShaderTypeCount],
                              const GpuProgramParamLayout* const layouts[kShaderTypeCount],
                              const ShaderPropertySheet* sheet) override;
    bool IsShaderActive(ShaderType stage) const override;
    void DestroySubProgram(ShaderSubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void RegisterConstantBuffer(int propertyIndex, int size) override;
    IndexBuffer* CreateIndexBuffer() override;
    VertexBuffer* CreateVertexBuffer() override;
    // When bit 0 of flags is set, only the address of the data is sent. The memory must then stay
    // unchanged until the render thread has used it; otherwise the bytes go into the stream.
    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data,
                      uint32_t flags) override;
    // When threaded, this does not map the backend's buffer. The data goes out with
    // EndBufferWrite, whose handler maps the backend's buffer, copies and unmaps it. The offset
    // given here has to be remembered until then, because EndBufferWrite is told only the size.
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    // The render thread deletes both the backend's buffer and the proxy when the command runs, so
    // the pointer must not be used after this call.
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const ChannelLayout& layout) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const VertexChannelBindings& bindings) override;
    void AddBatchingStats(int triangles, int vertices, int draws) override;
    void AddDrawCallStats(int primitives, int vertices, int calls) override;
    void AddSetPassCall() override;
    // Geometry jobs run on the client's side: they map its buffer proxies
    // and its dynamic VBO, whose releases send the data, since callers free
    // the jobs' data once EndGeometryJob returns.
    void EndAllGeometryJobs() override;
    void BeginDynamicBatching(const VertexChannelBindings& bindings, uint32_t channelMask, uint32_t vertexStride,
                              VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices,
                              GfxPrimitiveType topology) override;
    // The command carries the index pointer as it is, so the index memory must live until the
    // render thread has run the command. Release shared mesh data through ReleaseSharedMeshData,
    // which keeps its place in the stream behind the batch.
    void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertexData, uint32_t firstVertex,
                          uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                          int transformFlags) override;
    void EndDynamicBatching(TransformType transformType) override;
    // The reference is dropped when the command runs and not at the call, so earlier commands in
    // the stream can still read the data.
    void ReleaseSharedMeshData(ThreadSharedObject* meshData) override;
    void ReleaseSharedTextureData(SharedTextureData* textureData) override;
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* bones, int boneCount) override;
    void SkinOnGPU(VertexBuffer* source, GfxBuffer* skinData, GPUSkinPoseBuffer* poseBuffer, VertexBuffer* destination,
                   int vertexCount, int bonesPerVertex, const ChannelLayout& layout, bool lastThisFrame) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    void ResetActiveSurfaceMarks() override;
    void ResetSurfaceMark(RenderSurfaceBase* surface) override;
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_ActiveDepth; }
    int GetActiveRenderTargetCount() const override { return m_ActiveColorCount; }
    int GetCurrentTargetWidth() const override;
    int GetCurrentTargetHeight() const override;
    RenderSurfaceHandle GetBackBufferColorSurface() override;
    RenderSurfaceHandle GetBackBufferDepthSurface() override;
    // The client's back-buffer records take the new descriptions and stay
    // bound to the backend's, which the backend refreshes.
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    // Code that sizes a surface record has to ask for this instead of using the base type's size,
    // because the client's record also holds the pointer to the backend's record.
    int GetRenderSurfaceRecordSize() const override { return sizeof(ThreadedRenderSurface); }
    RenderSurfaceBase* AllocRenderSurface(bool colorSurface) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    // The command has no reply slot. When the backend refuses the surface, the worker sets
    // kSurfaceCreateFailed in the flags of both records, so that flag is where a late failure
    // shows.
    bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) override;
    bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, DepthBufferFormat format) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    bool IsRenderSizeSupported(int width, int height, RenderTextureFormat format,
                               DepthBufferFormat depthFormat) const override;
    void EndRenderingToSurface(RenderSurfaceHandle surface, int value, int mask) override;
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, size_t dataSize, int width,
                         int height, TextureFormat format, int mipCount, uint32_t uploadFlags,
                         TextureColorSpace colorSpace, int encoding) override;
    // Unlike the whole-texture uploads, this one has no by-address form: the worker takes the
    // bytes from the stream, so the caller's memory is free once the call returns.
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
    bool IsThreadable() const override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void PresentFrameWithParams(const GfxPresentParams* parameters) override;
    void SetDynamicVBOFrameIndex(uint16_t frameIndex) override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void FinishRendering() override;
    // The worker raises its own count by one for each of these commands and compares numbers
    // alone. The counts on the two sides agree only as long as each number handed out has one
    // command behind it.
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    // While a threaded client holds the backend, operations are called directly instead of
    // written. Pair this with ReleaseThreadOwnership; a depth is kept, so pairs may nest.
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(GfxPrimitiveType type, const VertexChannelBindings* bindings) override;
    void ImmediateEnd() override;
    // The render thread writes the pixels and the result through the caller's pointers, so the
    // call has to wait for the command before it can return.
    bool CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageView& image, int left, int bottom, int width, int height, int destinationX,
                       int destinationY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
                               int height) override;
    void BeforeDrawCall() override;
    void SetActiveContext(void* context) override;
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveStats() override;
    void RestoreStats() override;
    void SynchronizeStats() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void ReloadResources() override {}
    void KickRenderThread() override;
    RenderTextureFormat GetDefaultRTFormat() const override;
    RenderTextureFormat GetDefaultHDRRTFormat() const override;
    void* GetNativeGfxDevice() override;
    void* GetNativeTexturePointer(TextureID texture) override;
    void IssuePluginEvent(int eventID) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() const override;
    void DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount) override;
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID argumentsBuffer,
                                  uint32_t argumentsOffset) override;
    void SetComputeBufferData(ComputeBufferID buffer, const void* data, size_t size) override;
    void GetComputeBufferData(ComputeBufferID buffer, void* destination, size_t size) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override;
    // The handle given out stands for a box. The backend's own handle is stored in that box when
    // the command runs, and later compute commands look it up there.
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t size) override;
    void DestroyComputeProgram(ComputeProgramHandle& program) override;
    void ResetComputeProgram(ComputeProgramHandle& program) override;
    void DispatchComputeProgram(ComputeProgramHandle program, int threadGroupsX, int threadGroupsY,
                                int threadGroupsZ) override;
    void ResolveComputeProgramResources(ComputeProgramHandle program, ComputeShaderKernel& kernel,
                                        ComputeConstantBufferList& constantBuffers, ComputeShaderResources& resources,
                                        bool preResolved) override;
    // Constant buffers are boxes (at most 16 a call) the backend handles fill.
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, ConstantBufferHandle* outBuffers) override;
    // The render thread deletes the boxes while it runs the command, so the handles are dead for
    // the caller after this.
    void DestroyComputeConstantBuffers(int count, ConstantBufferHandle* buffers) override;
    void UpdateComputeConstantBuffers(int count, ConstantBufferHandle* buffers, uint32_t dirtyMask, size_t dataSize,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int32_t* bindings) override;
    void UpdateComputeResources(const ComputeResourceBindings& resources) override;
    void CreateComputeBuffer(ComputeBufferID buffer, size_t count, size_t stride, uint32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID buffer) override;
    void RegisterNativeTexture(TextureID texture, void* nativeTexture, TextureDimension dimension) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void IssuePluginEventAndData(GfxPluginEventCallback callback, int eventData) override;
    void EndGeometryJob(GeometryJobFence fence) override;
    void ReleaseAsyncCommandArg(GfxDeviceAsyncCommand::Arg* argument) override;
    void SetStereoTarget(int eye) override;
    void StereoHookA(int value) override;
    void StereoHookB(int value) override;
    void StereoHookC(int value) override;
    bool SetDisplayTarget(int displayIndex) override;
    void SetRenderSurfaceName(RenderSurfaceHandle surface, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    bool QueryFlagDefaultTrue() override;
    // Both run on the render thread when there is one.
    void ProcessAsyncTextureUploads(int timeSliceMilliseconds, int bufferSizeMB) override;
    bool SyncAsyncTextureUpload(void* unused, AsyncUploadRequest* request, uint32_t ticket, int bufferSizeMB) override;
    int GetFrameCounter() override { return m_FrameCounter; }
    void CopyBuiltinParamsFrom(const GfxDevice& other) override;
    DynamicVBO* CreateDynamicVBO() override;

private:
    // Whether the operation of this command is written rather than called.
    template <GfxCommand command>
    bool Writes() const;
    // Marks the recording as failed when the command spoils one.
    template <GfxCommand command>
    void NoteRecording();
    // A synchronous command: into the ring even while recording (nothing
    // would run the list while the caller waits); the recording is spoiled.
    template <GfxCommand command, class... Arguments>
    void WriteSync(const Arguments&... arguments);
    // Whether a synchronous operation goes to the render thread now.
    bool SendsSync();
    // The worker signals once for each command flagged as synchronous. Waits must pair with such
    // commands one to one: an extra wait blocks with nothing to wake it, and a missing one lets a
    // later wait return too early.
    void WaitForWorker();
    bool WaitsForWorker() const;

    void ReleaseStreams();
    void ClearSurfaceMarks();
    void MarkActiveSurfaces(int32_t mark);
    RenderSurfaceBase* BackendRecord(RenderSurfaceHandle handle) const;

    // A template so that the four kinds of state share one path; the command argument says which
    // creation command a new record needs.
    template <class Record, class Description>
    Record* FindOrCreateState(std::map<std::string, Record*>& map, const Description& description, GfxCommand command);

    // Held by value, so their addresses last as long as the client does. Commands carry pointers
    // to these records, so the client must outlive each command that names one.
    ThreadedBlendState m_PremadeBlend[16];
    ThreadedDepthState m_PremadeDepth[18];
    ThreadedRasterState m_PremadeRaster[3];
    uint32_t m_Flags;
    // With a worker this is a borrowed pointer: the worker's destructor destroys the backend, so
    // it must not be used after the worker is gone.
    GfxThreadableDevice* m_Backend = nullptr;
    GfxDeviceWorker* m_Worker = nullptr;
    bool m_Threaded;
    // A stored answer, not worked out on each call, so it has to be refreshed whenever ownership
    // of the backend or the recording state changes.
    bool m_Serializing;
    bool m_UsePremadeStates = true;
    // Must not be null, since GetCurrentStream dereferences it without a test.
    StreamBuffer* m_Stream;
    GfxRecordingContext m_Contexts[2];
    int m_CurrentContext = 0;
    int m_RecordingDepth = 0;
    std::map<std::string, ThreadedBlendState*> m_BlendStates;
    std::map<std::string, ThreadedDepthState*> m_DepthStates;
    std::map<std::string, ThreadedStencilState*> m_StencilStates;
    std::map<std::string, ThreadedRasterState*> m_RasterStates;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    mutable Matrix4x4f m_WorldView;
    mutable uint32_t m_MatrixDirty = 7;
    RectInt m_Viewport{0, 0, 0, 0};
    RectInt m_Scissor{0, 0, 0, 0};
    bool m_ScissorEnabled = false;
    VertexDeclarationCache* m_DeclarationCache;
    RenderSurfaceHandle m_ActiveColor[RenderTargetSetup::kMaxColorSurfaces];
    RenderSurfaceHandle m_ActiveDepth;
    int m_ActiveColorCount = 1;
    int32_t m_ActiveTargetWord = 0;
    int m_FrameCounter = 0;
    uint32_t m_PresentCounter = 0;
    bool m_PresentPending = false;
    // The client's half of the CPU fence numbering; the worker counts the same commands as it runs
    // them.
    uint32_t m_CPUFenceCount = 0;
    int m_OwnershipDepth = 0;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
    bool m_RandomWriteTargetSet = false;
    ThreadedRenderSurface* m_BackBufferColor;
    ThreadedRenderSurface* m_BackBufferDepth;
    dynamic_array<uint8_t> m_PreparedValues;
    GfxDeviceStats m_ClientStats;
    GfxDeviceStats m_SavedClientStats;
};

// The client factory of CreateClientGfxDevice: a client in front of the
// renderer's backend, or null when the worker cannot start.
GfxDevice* CreateGfxDeviceClient(GfxDeviceRenderer renderer, uint32_t flags);
