/*
 * Stands in for a graphics backend without a GPU: Record turns an operation into a text line, then
 * the operation goes to the GfxDevice default, is kept in a field for its getter, or ends there.
 * The line normally comes before the default runs, so lines caused by the default's own virtual
 * calls follow it; creators that log their result write the line afterwards. Draws, render states
 * and dynamic chunks are also kept as structured records. The nested pool and declaration cache
 * write to the same log through a reference to the device, so the relative order of all calls can
 * be read from it.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/DrawableMesh.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/GfxBuffer.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceStates.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Device/VertexDeclarationCache.h"
#include "Runtime/Graphics/Meshes/GenericDynamicVBO.h"

// A graphics device for tests: it logs every call of the interface as one
// line, "Name(argument, ...)", and otherwise behaves as a plain device:
// operations with a base default run that default, Set operations keep
// their values for the Get ones, state objects are cached by description,
// buffers keep their bytes, surfaces are records with one extra word. Knobs
// let a test make surface creation fail or leave the device without
// buffers. Pointers are logged as "null" or "ptr", buffers by their number
// ("vb1", "ib2"), matrices by their 16 floats.
class RecordingGfxDevice : public GfxThreadableDevice
{
public:
    // A device buffer holding its bytes.
    class Buffer
    {
    public:
        // Given by MakeBuffer from one counter shared by vertex and index buffers, so creating a
        // vertex, an index and a vertex buffer gives vb1, ib2, vb3. 0 means MakeBuffer has not
        // numbered it.
        int number = 0;
        // Mode and label are those of the last UpdateBuffer call; until then the defaults here
        // stand.
        GfxBufferMode mode = kGfxBufferModeImmutable;
        GfxBufferLabel label = kGfxBufferLabelDefault;
        // UpdateBuffer replaces the whole content and sets the size; BeginBufferWrite hands out
        // pointers into this storage, which end with the next UpdateBuffer or DeleteBuffer.
        std::vector<uint8_t> bytes;
    };

    // The backend record of a surface: the base record and one word.
    struct Surface : RenderSurfaceBase
    {
        // Numbered from 1 by the two Create...SurfacePlatform methods when they succeed. It makes
        // the record larger than RenderSurfaceBase, which is why GetRenderSurfaceRecordSize has to
        // report this type's size.
        int32_t platformObject;
    };

    // The values are looked up during each call, so a change takes effect from the next call on
    // and leaves objects made earlier as they are.
    struct Knobs
    {
        // Makes CreateColorSurfacePlatform answer false. The attempt is still logged, and it uses
        // up no platform object number.
        bool failColorSurfaceCreation = false;
        // The same for CreateDepthSurfacePlatform; being separate, it lets a test have the colour
        // surface succeed and the depth surface fail.
        bool failDepthSurfaceCreation = false;
        // Without buffers CreateVertexBuffer and CreateIndexBuffer answer null.
        bool makesBuffers = true;
        // The dynamic VBO's buffer writes are refused while it makes a chunk,
        // so it refuses every chunk that needs space.
        bool failDynamicVBOChunks = false;
        // Without it the call log stays empty (benchmarks drive the device).
        bool recordsCalls = true;
    };

    // One GfxDevice::DrawBuffers call as it was made.
    struct DrawRecord
    {
        // Null for a draw without indices. The pointer is borrowed: after DeleteBuffer it may
        // still be compared but not followed.
        GfxBuffer* indexBuffer;
        // Copies of the caller's arrays, so the caller may reuse its own after the call. The
        // buffers named inside the stream sources are not copied.
        std::vector<VertexStreamSource> streams;
        std::vector<DrawBuffersRange> ranges;
        // Belongs to whoever made it, normally the device's declaration cache; the record does not
        // keep it alive.
        VertexDeclaration* declaration;
        // Taken from the bindings' channelMask, the one part of the bindings that is kept.
        uint32_t channelMask;
    };

    // A chunk of the dynamic VBO as its user asked for and wrote it: the
    // asked layout, the vertices and indices written (copied when the chunk
    // is released), the released counts and how often it was drawn.
    struct DynamicChunk
    {
        // Bytes per vertex; ReleaseChunk multiplies it by the released vertex count to know how
        // much to copy.
        uint32_t stride = 0;
        // The upper limits passed to GetChunk. The counts really used arrive with the release, so
        // a chunk asked for with 100 vertices and released with 4 has maxVertices 100 and
        // vertexCount 4.
        uint32_t maxVertices = 0;
        uint32_t maxIndices = 0;
        GfxPrimitiveType topology = kPrimitiveTriangles;
        // Raw bytes, stride times vertexCount of them: stride 16 and 4 vertices give 64. Empty
        // before the release, or if the handle had no vertex memory.
        std::vector<uint8_t> vertices;
        // One element per index, not per byte, with the values as they stood when ReleaseChunk was
        // entered.
        std::vector<uint16_t> indices;
        bool released = false;
        // Both counts stay 0 until the release; test the released flag to tell a chunk released
        // empty from one still being written.
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
        // Counts DrawChunk calls, not ranges: one call with three ranges adds 1 here and three
        // entries to drawnRanges.
        int drawCount = 0;
        // The ranges of every draw from the chunk, in order.
        std::vector<ChunkDrawRange> drawnRanges;
    };

    // The device's dynamic VBO: the engine's pool (one buffer per chunk, as
    // the OpenGL ES device makes it) with its calls logged as
    // "DynamicVBO.<Operation>(...)" and every chunk kept, in the order they
    // were obtained, for the test to read. A new pool starts a new frame, so
    // the chunk identifiers of each test count from 0.
    class RecordingDynamicVBO : public GenericDynamicVBO
    {
    public:
        // The device is passed on to the engine's pool and also kept here, because the overrides
        // write to its log and raise its write-refusal flag.
        explicit RecordingDynamicVBO(RecordingGfxDevice& device) : GenericDynamicVBO(device, 1, 0, 0), m_Device(device)
        {
            // Has to run before the first GetChunk, since the identifiers handed out there belong
            // to the current frame.
            GenericDynamicVBO::AdvanceFrame();
        }

        // Logs the request, lets the engine's pool serve it, and adds a DynamicChunk when that
        // succeeds. Logging comes first, so a refused request is in the log too, but it leaves no
        // entry in Chunks().
        bool GetChunk(const uint32_t vertexStride, const uint32_t maxVertices, const uint32_t maxIndices,
                      const GfxPrimitiveType renderMode, DynamicVBOChunkHandle& handle) override
        {
            m_Device.Record("DynamicVBO.GetChunk", vertexStride, maxVertices, maxIndices, renderMode);
            // Raised just around the pool's own work, so BeginBufferWrite turns down the pool's
            // writes while writes a test makes to other buffers outside this call still go
            // through.
            m_Device.m_RefusingDynamicVBOWrites = m_Device.knobs.failDynamicVBOChunks;
            const bool obtained =
                GenericDynamicVBO::GetChunk(vertexStride, maxVertices, maxIndices, renderMode, handle);
            // Lowered ahead of the early return below; otherwise one refused chunk would make
            // every later BeginBufferWrite fail.
            m_Device.m_RefusingDynamicVBOWrites = false;
            if (!obtained)
                return false;
            // Held by unique_ptr so that the record stays at the same address when m_Chunks grows,
            // and a test may keep a pointer to it while it obtains more chunks.
            std::unique_ptr<DynamicChunk> chunk(new DynamicChunk);
            chunk->stride = vertexStride;
            chunk->maxVertices = maxVertices;
            chunk->maxIndices = maxIndices;
            chunk->topology = renderMode;
            // The size before push_back is the index the new record will get: with two chunks
            // held, the third is entered as index 2. Should an identifier come again, the entry
            // moves to the newer record and the older one stays readable in m_Chunks.
            m_ChunkOfID[handle.chunkID] = m_Chunks.size();
            m_Chunks.push_back(std::move(chunk));
            return true;
        }
        // The log line and the call to the pool happen for any handle; the copy is made only if
        // ChunkOf finds a record for it. The pool's release must come last, as it may change what
        // the handle's memory holds.
        void ReleaseChunk(DynamicVBOChunkHandle& handle, const uint32_t vertexCount, const uint32_t indexCount) override
        {
            m_Device.Record("DynamicVBO.ReleaseChunk", handle.chunkID, vertexCount, indexCount);
            if (DynamicChunk* const chunk = ChunkOf(handle))
            {
                // What the user wrote, before quads are turned into triangles.
                chunk->released = true;
                // The counts the user passes at release, which the copies below are sized by, not
                // the limits given to GetChunk.
                chunk->vertexCount = vertexCount;
                chunk->indexCount = indexCount;
                // The byte pointer makes the addition below count bytes, the 16-bit one makes it
                // count indices, so indexCount is used without multiplying by the element size.
                const uint8_t* const vertices = static_cast<const uint8_t*>(handle.vertexData);
                const uint16_t* const indices = static_cast<const uint16_t*>(handle.indexData);
                // A chunk may lack one of the two memories, for example indices when none were
                // asked for; the matching copy then stays empty.
                if (vertices != nullptr)
                    chunk->vertices.assign(vertices, vertices + size_t(chunk->stride) * vertexCount);
                if (indices != nullptr)
                    chunk->indices.assign(indices, indices + indexCount);
            }
            GenericDynamicVBO::ReleaseChunk(handle, vertexCount, indexCount);
        }
        // Logs only the number of ranges; the ranges themselves are kept in the chunk's record.
        // The bindings are passed to the pool but appear in neither.
        void DrawChunk(const DynamicVBOChunkHandle& handle, const VertexChannelBindings& bindings,
                       const uint32_t channelMask, VertexDeclaration* declaration, const ChunkDrawRange* ranges,
                       const int rangeCount) override
        {
            m_Device.Record("DynamicVBO.DrawChunk", handle.chunkID, channelMask, declaration, rangeCount);
            if (DynamicChunk* const chunk = ChunkOf(handle))
            {
                // Raised once per call, whatever rangeCount is.
                chunk->drawCount += 1;
                // Ranges of successive draws follow each other without a mark between them; the
                // rangeCount values in the log tell where one draw ends.
                chunk->drawnRanges.insert(chunk->drawnRanges.end(), ranges, ranges + rangeCount);
            }
            GenericDynamicVBO::DrawChunk(handle, bindings, channelMask, declaration, ranges, rangeCount);
        }
        // The kept chunks and the identifier map are left alone here, so chunks of earlier frames
        // remain readable by the test.
        void BeginFrame(const uint16_t frameIndex) override
        {
            m_Device.Record("DynamicVBO.BeginFrame", frameIndex);
            GenericDynamicVBO::BeginFrame(frameIndex);
        }

        // A reference to the live list: it grows with each chunk obtained, so an index into it
        // stays right while an iterator may not.
        const std::vector<std::unique_ptr<DynamicChunk>>& Chunks() const { return m_Chunks; }

    private:
        // Finds the record of a handle, or null if the pool does not regard the handle as valid or
        // no record was entered for its identifier. Callers must test the result.
        DynamicChunk* ChunkOf(const DynamicVBOChunkHandle& handle)
        {
            // The validity test has to come first: m_ChunkOfID is not thinned out when chunks go,
            // so an identifier alone would not tell a stale handle from a live one.
            if (!IsHandleValid(handle))
                return nullptr;
            const auto found = m_ChunkOfID.find(handle.chunkID);
            return found != m_ChunkOfID.end() ? m_Chunks[found->second].get() : nullptr;
        }

        // As a nested class the pool may use the device's private Record and
        // m_RefusingDynamicVBOWrites through this reference.
        RecordingGfxDevice& m_Device;
        std::vector<std::unique_ptr<DynamicChunk>> m_Chunks;
        // Maps a handle's chunkID to an index in m_Chunks, not to a pointer.
        std::map<uint32_t, size_t> m_ChunkOfID;
    };

    // The declaration cache receives the device while it is still being built, which works because
    // the cache's constructor only stores the reference.
    explicit RecordingGfxDevice(const GfxDeviceRenderer renderer = kGfxRendererOpenGLES3x) : m_DeclarationCache(*this)
    {
        // m_Renderer is an inherited field, set in the body since a constructor's initialiser list
        // cannot set a base class's member. SetRendererForTests changes the same field later.
        m_Renderer = renderer;
        // With all three matrices at identity, the getters and the products derived from them have
        // defined values before any Set call.
        m_World.SetIdentity();
        m_View.SetIdentity();
        m_Projection.SetIdentity();
    }

    // The base's resources are released in this body and not left to the base destructor, because
    // here virtual calls still reach the overrides of this class, and its log, caches and counters
    // still exist.
    ~RecordingGfxDevice() override
    {
        ReleaseDeviceBaseResources(*this);
        // After the base's resources, so that declarations outlive whatever in there may still
        // refer to them.
        m_DeclarationCache.Clear();
    }

    Knobs knobs;

    // --- The log

    const std::vector<std::string>& Calls() const { return m_Calls; }
    // Empties the text lines alone. Draws(), StateSets(), the chunk records and the number
    // counters go on, so if vb2 was the last buffer made, the next is number 3 also after a clear.
    void ClearCalls() { m_Calls.clear(); }
    // The logged lines of one operation, in order.
    std::vector<std::string> CallsNamed(const std::string& name) const
    {
        // Returns copies, so the result stays usable after ClearCalls.
        std::vector<std::string> found;
        for (const std::string& call : m_Calls)
        {
            // The character after the name must be the opening bracket, so "SetWorldMatrix" does
            // not pick up "SetWorldMatrixAndType(...)", which has an 'A' at that place. The size
            // test comes first to keep that index inside the line.
            if (call.size() > name.size() && call.compare(0, name.size(), name) == 0 && call[name.size()] == '(')
                found.push_back(call);
        }
        return found;
    }
    // Gives 0 both when the operation was not called and when the recordsCalls knob was off at the
    // time.
    size_t CountCalls(const std::string& name) const { return CallsNamed(name).size(); }

    // The bytes a device buffer holds.
    const std::vector<uint8_t>& BufferBytes(GfxBuffer* buffer) const { return AsRecording(buffer)->bytes; }
    // 0 for null cannot be confused with a buffer, as MakeBuffer starts at 1.
    int BufferNumber(GfxBuffer* buffer) const { return buffer != nullptr ? AsRecording(buffer)->number : 0; }
    // The whole setup of the last SetRenderTargets call, including colour surfaces after the
    // first, which the log line leaves out.
    const RenderTargetSetup& GetCurrentRenderTargets() const { return m_RenderTargets; }
    // Every DrawBuffers call in order.
    const std::vector<DrawRecord>& Draws() const { return m_Draws; }
    // The chunks of the dynamic VBO (made on first use).
    const std::vector<std::unique_ptr<DynamicChunk>>& DynamicChunks()
    {
        // The cast holds because CreateDynamicVBO below makes a RecordingDynamicVBO; a different
        // pool there would break it. When this call is the first use, the creation also shows up
        // in the log.
        return static_cast<RecordingDynamicVBO*>(GetDynamicVBO())->Chunks();
    }
    // Has its own accessor because the log only shows the changes, not the value in force.
    bool GetNegativeScaleWinding() const { return m_NegativeScale; }
    // Counts distinct declarations held by the cache, unlike the "GetVertexDeclaration" lines,
    // which count requests.
    size_t GetVertexDeclarationCount() const { return m_DeclarationCache.GetCount(); }

    // --- Lifetime, state validity and plug-in hand-over

    void InvalidateState() override
    {
        // Written before the default runs, as in the forwarding methods that follow: if the
        // default throws or calls other operations, the cause stands ahead of its effects in the
        // log.
        Record("InvalidateState");
        GfxDevice::InvalidateState();
    }
    void BeforePluginEvent() override
    {
        Record("BeforePluginEvent");
        GfxDevice::BeforePluginEvent();
    }
    void AfterPluginEvent() override
    {
        Record("AfterPluginEvent");
        GfxDevice::AfterPluginEvent();
    }
    // Queries that are const pass to the base without a line: Record changes the log and is not
    // const, so it cannot be called from them. A test's own questions therefore do not disturb the
    // log.
    int GetApiLevel() const override { return GfxDevice::GetApiLevel(); }
    void SetDeviceSetting(const int value) override
    {
        Record("SetDeviceSetting", value);
        GfxDevice::SetDeviceSetting(value);
    }

    // --- Clearing and fixed-function render state

    void Clear(const uint32_t clearFlags, const float color[4], const float depth, const int stencil) override
    {
        // The colour is given channel by channel because the array parameter is really a pointer
        // and would be logged as "ptr". Flags 7, opaque black, depth 1 and stencil 0 give
        // "Clear(7, 0, 0, 0, 1, 1, 0)".
        Record("Clear", clearFlags, color[0], color[1], color[2], color[3], depth, stencil);
    }
    void SetInvertProjectionMatrix(const bool invert) override
    {
        Record("SetInvertProjectionMatrix", invert);
        // The base must hear of it, because GetDeviceProjectionMatrix asks
        // GetInvertProjectionMatrix for the setting.
        GfxDevice::SetInvertProjectionMatrix(invert);
    }
    void BlendBarrier() override { Record("BlendBarrier"); }
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override
    {
        // Logged for each request, also when the state already exists, so the number of lines says
        // nothing about the number of state objects.
        Record("CreateBlendState");
        // Equal descriptions give the same pointer, which lets callers compare states by address.
        // The device keeps ownership. The depth, stencil and raster versions work alike.
        return CachedState<DeviceBlendState>(m_BlendStates, state);
    }
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override
    {
        Record("CreateDepthState");
        return CachedState<DeviceDepthState>(m_DepthStates, state);
    }
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override
    {
        Record("CreateStencilState");
        return CachedState<DeviceStencilState>(m_StencilStates, state);
    }
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override
    {
        Record("CreateRasterState");
        return CachedState<DeviceRasterState>(m_RasterStates, state);
    }
    void SetBlendState(const DeviceBlendState* state) override
    {
        // A state prints only as "ptr" or "null" here; its content goes to StateSets() in words.
        Record("SetBlendState", state);
        // A null state has no description to read, so it leaves a call line but no entry in
        // StateSets().
        if (state != nullptr)
            AddStateSet("blend write=" + std::to_string(state->sourceState.renderTargetWriteMask) +
                        " src=" + std::to_string(state->sourceState.srcBlend) +
                        " dst=" + std::to_string(state->sourceState.dstBlend));
    }
    void SetRasterState(const DeviceRasterState* state) override
    {
        Record("SetRasterState", state);
        // One entry per call, also when the same state is set again; nothing here filters out
        // repeated sets.
        if (state != nullptr)
            AddStateSet("raster cull=" + std::to_string(state->sourceState.cullMode));
    }
    void SetDepthState(const DeviceDepthState* state) override
    {
        Record("SetDepthState", state);
        // depthWrite and depthFunc are written as the numbers stored in the description, so
        // expected texts must use numeric values too.
        if (state != nullptr)
            AddStateSet("depth write=" + std::to_string(state->sourceState.depthWrite) +
                        " func=" + std::to_string(state->sourceState.depthFunc));
    }
    void SetStencilState(const DeviceStencilState* state, const int stencilRef) override
    {
        Record("SetStencilState", state, stencilRef);
        // Leaves after the call line, as the reference value alone would not describe a stencil
        // state.
        if (state == nullptr)
            return;
        // Of the functions and operations only the front face ones go into the text; a test
        // interested in the back face has to look at the description itself.
        const GfxStencilState& s = state->sourceState;
        char text[160];
        // Masks and reference are in hexadecimal, the rest in decimal: a reference of 128 reads
        // "ref=0x80". snprintf is bounded by the array, so a longer text would be cut, not written
        // past the end.
        std::snprintf(text, sizeof(text),
                      "stencil on=%d func=%d read=0x%X write=0x%X pass=%d fail=%d zfail=%d ref=0x%X", s.stencilEnable,
                      s.stencilFuncFront, s.readMask, s.writeMask, s.stencilPassOpFront, s.stencilFailOpFront,
                      s.stencilZFailOpFront, stencilRef);
        AddStateSet(text);
    }
    // The blend, raster, depth and stencil states set, in order, described
    // ("stencil on=1 func=3 read=0x80 ... ref=0x80"); not part of the call log.
    const std::vector<std::string>& StateSets() const { return m_StateSets; }
    // Separate from ClearCalls: a test that wants both lists to start afresh has to call both.
    void ClearStateSets() { m_StateSets.clear(); }
    // The renderer kind the device answers from now on.
    void SetRendererForTests(const GfxDeviceRenderer renderer) { m_Renderer = renderer; }
    void SetStencilRefBits(const int bits) override
    {
        Record("SetStencilRefBits", bits);
        GfxDevice::SetStencilRefBits(bits);
    }
    // Kept in this class and not passed to the base, since GetSRGBWrite is overridden here as well
    // and answers from the same field.
    void SetSRGBWrite(const bool enable) override
    {
        Record("SetSRGBWrite", enable);
        m_SRGBWrite = enable;
    }
    bool GetSRGBWrite() const override { return m_SRGBWrite; }
    void SetUserBackfaceMode(const bool enable) override
    {
        Record("SetUserBackfaceMode", enable);
        // An inherited field, as is m_ForceCullMode below: this class declares neither, so code in
        // the base sees the value set here.
        m_UserBackfaceMode = enable;
    }
    void SetForceCullMode(const int cullMode) override
    {
        Record("SetForceCullMode", cullMode);
        m_ForceCullMode = cullMode;
    }
    void SetWireframe(const bool wireframe) override
    {
        Record("SetWireframe", wireframe);
        m_Wireframe = wireframe;
    }
    bool GetWireframe() const override { return m_Wireframe; }

    // --- Transform matrices

    void SetWorldMatrixAndType(const Matrix4x4f& matrix, const TransformType type) override
    {
        // The line holds all 16 floats of the matrix followed by the number of the transform type.
        Record("SetWorldMatrixAndType", matrix, type);
        GfxDevice::SetWorldMatrixAndType(matrix, type);
    }
    void SetWorldMatrix(const Matrix4x4f& matrix) override
    {
        Record("SetWorldMatrix", matrix);
        // Stored without touching any product; GetWorldViewMatrix works it out when asked, so the
        // order in which world and view are set does not matter.
        m_World = matrix;
    }
    void SetViewMatrix(const Matrix4x4f& matrix) override
    {
        Record("SetViewMatrix", matrix);
        m_View = matrix;
    }
    void SetProjectionMatrix(const Matrix4x4f& matrix) override
    {
        Record("SetProjectionMatrix", matrix);
        m_Projection = matrix;
    }
    // Calculated anew at every call with the view as first factor and the world as second, so no
    // setter has to mark it out of date. The returned reference is to a member that the next call
    // overwrites; copy it to compare two states.
    const Matrix4x4f& GetWorldViewMatrix() const override
    {
        MultiplyMatrices4x4(m_View, m_World, m_WorldView);
        return m_WorldView;
    }
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override
    {
        // The conversion works in place, so it gets a copy. Done on m_Projection itself, a second
        // call would convert the already converted matrix, and GetProjectionMatrix would no longer
        // return what was set.
        m_DeviceProjection = m_Projection;
        // Depends on the capabilities and the invert setting at the time of the call, so the
        // result can change without a new SetProjectionMatrix.
        CalculateDeviceProjectionMatrix(m_DeviceProjection, GetGraphicsCaps().usesOpenGLClipSpace,
                                        GetInvertProjectionMatrix());
        return m_DeviceProjection;
    }
    void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, const bool usesOpenGLClipSpace,
                                         const bool invertY) const override
    {
        GfxDevice::CalculateDeviceProjectionMatrix(matrix, usesOpenGLClipSpace, invertY);
    }
    void SetLODFade(const float fade) override
    {
        Record("SetLODFade", fade);
        GfxDevice::SetLODFade(fade);
    }
    void SetNegativeScaleWinding(const bool negativeScale) override
    {
        Record("SetNegativeScaleWinding", negativeScale);
        // Kept for GetNegativeScaleWinding; no winding is applied to anything.
        m_NegativeScale = negativeScale;
    }

    // --- Viewport and scissor

    void SetViewport(const RectInt& rect) override
    {
        Record("SetViewport", rect);
        // Stored as given, without clipping it to the current render target.
        m_Viewport = rect;
    }
    RectInt GetViewport() const override { return m_Viewport; }
    // Setting a rectangle also turns scissoring on; there is no separate call for that.
    void SetScissorRect(const RectInt& rect) override
    {
        Record("SetScissorRect", rect);
        m_Scissor = rect;
        m_ScissorEnabled = true;
    }
    // The rectangle stays, so GetScissorRect still returns the last one while IsScissorEnabled
    // says false.
    void DisableScissor() override
    {
        Record("DisableScissor");
        m_ScissorEnabled = false;
    }
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    RectInt GetScissorRect() const override { return m_Scissor; }

    // --- Textures, properties and GPU programs

    void SetTextures(const ShaderType stage, const int count, const GfxTextureBinding* bindings) override
    {
        // Each binding becomes textureUnit:samplerUnit:texture, parted by blanks. Two bindings (0,
        // 0, 5) and (1, 1, 7) are logged as "[0:0:5 1:1:7]", the brackets coming from the
        // std::string overload of FormatArgument. With count 0 the list is "[]".
        std::string list;
        for (int i = 0; i < count; ++i)
            list += (i > 0 ? " " : "") + std::to_string(bindings[i].textureUnit) + ":" +
                    std::to_string(bindings[i].samplerUnit) + ":" + std::to_string(bindings[i].texture);
        Record("SetTextures", stage, count, list);
    }
    void SetTextureParams(const TextureID texture, const TextureDimension dimension, const TextureFilterMode filter,
                          const TextureWrapMode wrap, const int anisoLevel, const float mipBias, const bool hasMipMaps,
                          const TextureColorSpace colorSpace, const TextureShadowSamplingMode shadowSampling) override
    {
        // The whole parameter set is in the line, with enumerations as numbers and hasMipMaps as
        // true or false; nothing is stored per texture.
        Record("SetTextureParams", texture, dimension, filter, wrap, anisoLevel, mipBias, hasMipMaps, colorSpace,
               shadowSampling);
    }
    // The sheet's address is passed, since a sheet itself has no text form; the line shows "ptr"
    // and not the properties. The shared version below also runs the base default, this one does
    // not.
    void ApplyPropertySheet(const ShaderPropertySheet& sheet) override { Record("ApplyPropertySheet", &sheet); }
    void ApplySharedPropertySheet(const ShaderPropertySheet& sheet) override
    {
        Record("ApplySharedPropertySheet", &sheet);
        GfxDevice::ApplySharedPropertySheet(sheet);
    }
    GpuProgram* CreateGpuProgram(const ShaderGpuProgramType type, const char* source,
                                 CreateGpuProgramOutput& output) override
    {
        // The source goes into the line in quotes and in full, line breaks included, so such an
        // entry can span many text lines.
        Record("CreateGpuProgram", type, source);
        return GfxDevice::CreateGpuProgram(type, source, output);
    }
    void SetShadersMainThread(ShaderSubProgram* const programs[kShaderTypeCount],
                              const GpuProgramParamLayout* const layouts[kShaderTypeCount],
                              const ShaderPropertySheet* sheet) override
    {
        // Only the vertex and fragment stages appear in the line; programs given for other stages
        // are not logged. Nothing is kept either, which is why IsShaderActive can answer false for
        // every stage.
        Record("SetShadersMainThread", programs[kShaderVertex], programs[kShaderFragment], layouts[kShaderVertex],
               layouts[kShaderFragment], sheet);
    }
    bool IsShaderActive(ShaderType) const override { return false; }
    void DestroySubProgram(ShaderSubProgram* subProgram) override
    {
        Record("DestroySubProgram", subProgram);
        // Really frees the sub-program, so the pointer must not be used after this call.
        DeleteShaderSubProgram(subProgram);
    }
    void DestroyGpuProgram(GpuProgram* program) override
    {
        Record("DestroyGpuProgram", program);
        GfxDevice::DestroyGpuProgram(program);
    }
    void RegisterConstantBuffer(const int propertyIndex, const int size) override
    {
        Record("RegisterConstantBuffer", propertyIndex, size);
    }

    // --- Buffers and buffer drawing

    IndexBuffer* CreateIndexBuffer() override
    {
        // The buffer is made before the log line so that the line can carry its number. With
        // makesBuffers off no number is used up and the line reads "CreateIndexBuffer(null)".
        IndexBuffer* const buffer = knobs.makesBuffers ? MakeBuffer<RecordingIndexBuffer>() : nullptr;
        // The cast picks the FormatArgument overload for GfxBuffer*. Without it the template would
        // match IndexBuffer* exactly and log "ptr" in place of "ib1".
        Record("CreateIndexBuffer", static_cast<GfxBuffer*>(buffer));
        return buffer;
    }
    VertexBuffer* CreateVertexBuffer() override
    {
        // The same order and the same cast as for index buffers, with numbers from the same
        // counter.
        VertexBuffer* const buffer = knobs.makesBuffers ? MakeBuffer<RecordingVertexBuffer>() : nullptr;
        Record("CreateVertexBuffer", static_cast<GfxBuffer*>(buffer));
        return buffer;
    }
    void UpdateBuffer(GfxBuffer* buffer, const GfxBufferMode mode, const GfxBufferLabel label, const size_t size,
                      const void* data, const uint32_t flags) override
    {
        // Logged ahead of the null test, so an update of a null buffer is visible as "null"
        // although it does nothing else.
        Record("UpdateBuffer", buffer, mode, label, size, data, flags);
        if (buffer == nullptr)
            return;
        Buffer* const recording = AsRecording(buffer);
        recording->mode = mode;
        recording->label = label;
        // Drops the old content and zeroes the new, so an update with null data reserves space:
        // size 64 without data leaves 64 zero bytes that BeginBufferWrite can then open.
        recording->bytes.assign(size, 0);
        // memcpy must not be given a null pointer, not even for zero bytes, hence both conditions.
        if (data != nullptr && size > 0)
            std::memcpy(recording->bytes.data(), data, size);
    }
    void* BeginBufferWrite(GfxBuffer* buffer, const size_t offset, const size_t size) override
    {
        // After this line come three reasons to answer null: no buffer, a chunk request under the
        // failDynamicVBOChunks knob, and a range beyond the buffer's end. Callers have to test the
        // result.
        Record("BeginBufferWrite", buffer, offset, size);
        if (buffer == nullptr)
            return nullptr;
        Buffer* const recording = AsRecording(buffer);
        if (m_RefusingDynamicVBOWrites)
            return nullptr;
        // A write does not enlarge the buffer; UpdateBuffer has to have sized it. With 64 bytes
        // held, offset 48 and size 16 reach exactly 64 and are allowed, size 17 is refused.
        if (offset + size > recording->bytes.size())
            return nullptr;
        // Points straight into the stored bytes, so what the caller writes is seen by BufferBytes
        // at once, without waiting for EndBufferWrite.
        return recording->bytes.data() + offset;
    }
    void EndBufferWrite(GfxBuffer* buffer, const size_t bytesWritten) override
    {
        // Nothing to copy back, as the caller wrote into the buffer's own storage; bytesWritten is
        // for the log alone.
        Record("EndBufferWrite", buffer, bytesWritten);
    }
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        // Has to precede the deletion, because formatting the pointer reads the buffer's target
        // and number.
        Record("DeleteBuffer", buffer);
        if (buffer == nullptr)
            return;
        // Undoes the registration from MakeBuffer while the object still exists.
        UnregisterGfxBuffer(*this, *buffer);
        // The label must be the one MakeBuffer allocated with.
        DeleteWithLabel(buffer, MemoryLabel::GfxDevice);
    }
    VertexDeclaration* GetVertexDeclaration(const ChannelLayout& layout) override
    {
        // One line for each request; when the cache has to make a new declaration, a
        // "CreateVertexDeclaration" line follows it. Asking twice for one layout thus shows
        // whether the cache was hit.
        Record("GetVertexDeclaration");
        return m_DeclarationCache.GetVertexDeclaration(layout);
    }
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* vertexStreams, const int streamCount,
                     const DrawBuffersRange* ranges, const int rangeCount, VertexDeclaration* declaration,
                     const VertexChannelBindings& bindings) override
    {
        // One entry per stream, its buffer and its stride joined by a colon and parted by blanks.
        std::string streams;
        for (int i = 0; i < streamCount; ++i)
            streams += (i > 0 ? " " : "") + FormatArgument(vertexStreams[i].buffer) + ":" +
                       std::to_string(vertexStreams[i].stride);
        // One entry per range as topology:indexCount:vertexCount; a range with topology value 0, 6
        // indices and 4 vertices reads "0:6:4". Any other field of a range has to be read from
        // Draws().
        std::string drawn;
        for (int i = 0; i < rangeCount; ++i)
            drawn += (i > 0 ? " " : "") + std::to_string(ranges[i].topology) + ":" +
                     std::to_string(ranges[i].indexCount) + ":" + std::to_string(ranges[i].vertexCount);
        Record("DrawBuffers", indexBuffer, streams, drawn, declaration, bindings.channelMask);
        // Kept whatever the recordsCalls knob says, and with the arrays copied by their counts, so
        // a count of 0 gives an empty vector.
        m_Draws.push_back(
            DrawRecord{indexBuffer, std::vector<VertexStreamSource>(vertexStreams, vertexStreams + streamCount),
                       std::vector<DrawBuffersRange>(ranges, ranges + rangeCount), declaration, bindings.channelMask});
        // Counted as every backend counts a buffer draw.
        GetFrameStats().AddDrawBuffersCall(ranges, rangeCount, indexBuffer != nullptr);
    }

    // --- Geometry jobs, dynamic batching and statistics counters

    void ScheduleGeometryJobs(JobFunc* jobFunction, const GeometryJobData* jobs, const int count) override
    {
        // Only the number of jobs is logged; running them is left to the base default.
        Record("ScheduleGeometryJobs", count);
        GfxDevice::ScheduleGeometryJobs(jobFunction, jobs, count);
    }
    void ScheduleDynamicVBOGeometryJobs(JobFunc* jobFunction, const DynamicVBOGeometryJobData* jobs, const int count,
                                        const GfxPrimitiveType topology, DynamicVBOChunkHandle* outChunk) override
    {
        // The chunk goes out through outChunk after this line, so the line cannot show it; look
        // for the "DynamicVBO" lines and DynamicChunks().
        Record("ScheduleDynamicVBOGeometryJobs", count, topology);
        GfxDevice::ScheduleDynamicVBOGeometryJobs(jobFunction, jobs, count, topology, outChunk);
    }
    void EndGeometryJob(const GeometryJobFence fence) override
    {
        Record("EndGeometryJob", fence);
        GfxDevice::EndGeometryJob(fence);
    }
    void EndAllGeometryJobs() override
    {
        Record("EndAllGeometryJobs");
        GfxDevice::EndAllGeometryJobs();
    }
    void AddBatchingStats(const int triangles, const int vertices, const int draws) override
    {
        // The statistics calls are both logged and counted by the base, so a test can check either
        // the call or the resulting totals.
        Record("AddBatchingStats", triangles, vertices, draws);
        GfxDevice::AddBatchingStats(triangles, vertices, draws);
    }
    void BeginDynamicBatching(const VertexChannelBindings& bindings, const uint32_t channelMask,
                              const uint32_t vertexStride, VertexDeclaration* declaration, const uint32_t maxVertices,
                              const uint32_t maxIndices, const GfxPrimitiveType topology) override
    {
        // The bindings are left out of the line but are passed on. This call, the DynamicBatchMesh
        // calls and EndDynamicBatching belong together in that order, as the base gathers the
        // batch between them.
        Record("BeginDynamicBatching", channelMask, vertexStride, declaration, maxVertices, maxIndices, topology);
        GfxDevice::BeginDynamicBatching(bindings, channelMask, vertexStride, declaration, maxVertices, maxIndices,
                                        topology);
    }
    void DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertexData, const uint32_t firstVertex,
                          const uint32_t vertexCount, const uint16_t* indices, const uint32_t indexCount,
                          const int transformFlags) override
    {
        // The full matrix is logged, while vertex data and indices are not; only the vertex range
        // and index count tell which part of the mesh was meant.
        Record("DynamicBatchMesh", matrix, firstVertex, vertexCount, indexCount, transformFlags);
        GfxDevice::DynamicBatchMesh(matrix, vertexData, firstVertex, vertexCount, indices, indexCount, transformFlags);
    }
    void EndDynamicBatching(const TransformType transformType) override
    {
        Record("EndDynamicBatching", transformType);
        GfxDevice::EndDynamicBatching(transformType);
    }
    void AddDrawCallStats(const int primitives, const int vertices, const int calls) override
    {
        Record("AddDrawCallStats", primitives, vertices, calls);
        GfxDevice::AddDrawCallStats(primitives, vertices, calls);
    }
    void AddSetPassCall() override
    {
        Record("AddSetPassCall");
        GfxDevice::AddSetPassCall();
    }

    // --- Release of shared data

    void ReleaseSharedMeshData(ThreadSharedObject* meshData) override
    {
        // Logged before the base releases its hold, after which the object may be gone. The same
        // goes for the texture data and command arguments below.
        Record("ReleaseSharedMeshData", meshData);
        GfxDevice::ReleaseSharedMeshData(meshData);
    }
    void ReleaseSharedTextureData(SharedTextureData* textureData) override
    {
        Record("ReleaseSharedTextureData", textureData);
        GfxDevice::ReleaseSharedTextureData(textureData);
    }
    void ReleaseAsyncCommandArg(GfxDeviceAsyncCommand::Arg* argument) override
    {
        Record("ReleaseAsyncCommandArg", argument);
        GfxDevice::ReleaseAsyncCommandArg(argument);
    }

    // --- GPU skinning

    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override
    {
        Record("CreateGPUSkinPoseBuffer");
        return GfxDevice::CreateGPUSkinPoseBuffer();
    }
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer) override
    {
        Record("DeleteGPUSkinPoseBuffer", poseBuffer);
    }
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f*, const int boneCount) override
    {
        // The bone matrices are neither read nor kept; the parameter has no name for that reason.
        Record("UpdateSkinPoseBuffer", poseBuffer, boneCount);
    }
    void SkinOnGPU(VertexBuffer* source, GfxBuffer* skinData, GPUSkinPoseBuffer* poseBuffer, VertexBuffer* destination,
                   const int vertexCount, const int bonesPerVertex, const ChannelLayout&,
                   const bool lastThisFrame) override
    {
        // The casts to GfxBuffer* make source and destination appear by number, such as "vb1", as
        // in CreateIndexBuffer. No skinning takes place, so the destination's bytes stay as they
        // were.
        Record("SkinOnGPU", static_cast<GfxBuffer*>(source), skinData, poseBuffer, static_cast<GfxBuffer*>(destination),
               vertexCount, bonesPerVertex, lastThisFrame);
    }

    // --- Render targets and render surfaces

    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        // Only the first colour surface is named, and surfaces print as "surface" or "null", so
        // the line tells how many there are but not which; GetCurrentRenderTargets has the
        // handles.
        Record("SetRenderTargets", setup.colorCount, setup.color[0], setup.depth, setup.mipLevel, setup.cubemapFace);
        // The copy is what the GetActive... queries below answer from.
        m_RenderTargets = setup;
    }
    RenderSurfaceHandle CreateRenderColorSurface(const TextureID texture, const int width, const int height,
                                                 const int samples, const int depth, const TextureDimension dimension,
                                                 const RenderTextureFormat format, const uint32_t createFlags) override
    {
        // The failure knob does not act here but in CreateColorSurfacePlatform, so this line
        // appears for failed creations too.
        Record("CreateRenderColorSurface", texture, width, height, samples, depth, dimension, format, createFlags);
        return GfxDevice::CreateRenderColorSurface(texture, width, height, samples, depth, dimension, format,
                                                   createFlags);
    }
    RenderSurfaceHandle CreateRenderDepthSurface(const TextureID texture, const int width, const int height,
                                                 const int samples, const TextureDimension dimension,
                                                 const DepthBufferFormat format, const uint32_t createFlags) override
    {
        Record("CreateRenderDepthSurface", texture, width, height, samples, dimension, format, createFlags);
        return GfxDevice::CreateRenderDepthSurface(texture, width, height, samples, dimension, format, createFlags);
    }
    void DestroyRenderSurface(RenderSurfaceHandle& handle) override
    {
        // Logged while the handle is as the caller passed it; the base takes it by reference and
        // can change it.
        Record("DestroyRenderSurface", handle);
        GfxDevice::DestroyRenderSurface(handle);
    }
    void ResolveColorSurface(const RenderSurfaceHandle source, const RenderSurfaceHandle destination) override
    {
        // No pixels are copied: the device has no image memory, so resolves are visible in the log
        // alone.
        Record("ResolveColorSurface", source, destination);
    }
    void ResolveDepthIntoTexture(const RenderSurfaceHandle color, const RenderSurfaceHandle depth) override
    {
        Record("ResolveDepthIntoTexture", color, depth);
    }
    void DiscardContents(RenderSurfaceHandle& handle) override
    {
        Record("DiscardContents", handle);
        // The mark is put on the surface's record, where a later reader of loadAction finds it. An
        // invalid handle has no record, so it is just logged.
        if (handle.IsValid())
            handle.object->loadAction = kLoadActionDontCare;
    }
    void ResetActiveSurfaceMarks() override { Record("ResetActiveSurfaceMarks"); }
    void ResetSurfaceMark(RenderSurfaceBase* surface) override { Record("ResetSurfaceMark", surface); }
    RenderSurfaceHandle GetActiveRenderColorSurface(const int index) const override
    {
        // Valid indices run from 0 to kMaxColorSurfaces - 1; others give an empty handle and not a
        // read outside the array. An index at or above colorCount but inside the array returns
        // whatever the setup holds there.
        if (index < 0 || index >= RenderTargetSetup::kMaxColorSurfaces)
            return RenderSurfaceHandle();
        return m_RenderTargets.color[index];
    }
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_RenderTargets.depth; }
    int GetActiveRenderTargetCount() const override { return m_RenderTargets.colorCount; }
    int GetCurrentTargetWidth() const override { return GfxDevice::GetCurrentTargetWidth(); }
    int GetCurrentTargetHeight() const override { return GfxDevice::GetCurrentTargetHeight(); }
    RenderSurfaceHandle GetBackBufferColorSurface() override { return GfxDevice::GetBackBufferColorSurface(); }
    RenderSurfaceHandle GetBackBufferDepthSurface() override { return GfxDevice::GetBackBufferDepthSurface(); }
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
    {
        Record("SetBackBufferColorDepthSurface", color, depth);
        GfxDevice::SetBackBufferColorDepthSurface(color, depth);
    }
    // Tells the base how much to allocate for a surface. The two Create...SurfacePlatform methods
    // cast the record to Surface and write platformObject, which would land behind the allocation
    // if the size of the base record were given.
    int GetRenderSurfaceRecordSize() const override { return static_cast<int>(sizeof(Surface)); }
    RenderSurfaceBase* AllocRenderSurface(const bool colorSurface) override
    {
        Record("AllocRenderSurface", colorSurface);
        return GfxDevice::AllocRenderSurface(colorSurface);
    }
    void DeallocRenderSurface(RenderSurfaceBase* surface) override
    {
        Record("DeallocRenderSurface", surface);
        GfxDevice::DeallocRenderSurface(surface);
    }
    bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, const RenderTextureFormat format) override
    {
        // Ahead of the knob test, so that a refused creation can be seen in the log.
        Record("CreateColorSurfacePlatform", surface, format);
        if (knobs.failColorSurfaceCreation)
            return false;
        // The counter is shared with depth surfaces: creating colour, depth, colour gives 1, 2, 3.
        // The cast relies on the record having the size of a Surface.
        static_cast<Surface*>(surface)->platformObject = ++m_PlatformObjects;
        return true;
    }
    bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, const DepthBufferFormat format) override
    {
        Record("CreateDepthSurfacePlatform", surface, format);
        if (knobs.failDepthSurfaceCreation)
            return false;
        // Draws from the same counter as colour surfaces, so a number names one surface of either
        // kind.
        static_cast<Surface*>(surface)->platformObject = ++m_PlatformObjects;
        return true;
    }
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override
    {
        // platformObject is a mere number, so there is nothing behind it to free.
        Record("DestroyRenderSurfacePlatform", surface);
    }
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override
    {
        Record("CopyRenderSurfaceDesc", destination, source);
        GfxDevice::CopyRenderSurfaceDesc(destination, source);
    }
    bool IsRenderSizeSupported(const int width, const int height, const RenderTextureFormat format,
                               const DepthBufferFormat depthFormat) const override
    {
        return GfxDevice::IsRenderSizeSupported(width, height, format, depthFormat);
    }
    void EndRenderingToSurface(const RenderSurfaceHandle surface, const int value, const int mask) override
    {
        Record("EndRenderingToSurface", surface, value, mask);
    }

    // --- Texture identifiers and texture data

    TextureID CreateTextureID() override
    {
        // The identifier has to exist before it can be logged, so the base runs first here,
        // against the usual order.
        const TextureID texture = GfxDevice::CreateTextureID();
        Record("CreateTextureID", texture);
        return texture;
    }
    void FreeTextureID(const TextureID texture) override { Record("FreeTextureID", texture); }
    void RegisterNativeTexture(const TextureID texture, void* nativeTexture, const TextureDimension dimension) override
    {
        Record("RegisterNativeTexture", texture, nativeTexture, dimension);
        GfxDevice::RegisterNativeTexture(texture, nativeTexture, dimension);
    }
    void UnregisterNativeTexture(const TextureID texture) override
    {
        Record("UnregisterNativeTexture", texture);
        GfxDevice::UnregisterNativeTexture(texture);
    }
    void UploadTexture2D(const TextureID texture, const TextureDimension dimension, const uint8_t* data,
                         const size_t dataSize, const int width, const int height, const TextureFormat format,
                         const int mipCount, const uint32_t uploadFlags, const TextureColorSpace colorSpace,
                         const int encoding) override
    {
        // The pixels are not read or kept: data prints as "ptr" or "null" and only dataSize tells
        // how much was offered. The other upload methods do the same.
        Record("UploadTexture2D", texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags,
               colorSpace, encoding);
    }
    void UploadTextureSubData2D(const TextureID texture, const uint8_t* data, const size_t dataSize, const int mipLevel,
                                const int x, const int y, const int width, const int height, const TextureFormat format,
                                const TextureColorSpace colorSpace) override
    {
        Record("UploadTextureSubData2D", texture, data, dataSize, mipLevel, x, y, width, height, format, colorSpace);
    }
    void UploadTextureCube(const TextureID texture, const uint8_t* data, const size_t dataSize,
                           const size_t faceDataSize, const int size, const TextureFormat format, const int mipCount,
                           const uint32_t uploadFlags, const TextureColorSpace colorSpace) override
    {
        Record("UploadTextureCube", texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags,
               colorSpace);
    }
    void UploadTexture3D(const TextureID texture, const uint8_t* data, const size_t dataSize, const int width,
                         const int height, const int depth, const TextureFormat format, const int mipCount,
                         const uint32_t uploadFlags) override
    {
        Record("UploadTexture3D", texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
    }
    void DeleteTexture(const TextureID texture) override { Record("DeleteTexture", texture); }
    SparseTextureInfo CreateSparseTexture(const TextureID texture, const int width, const int height,
                                          const TextureFormat format, const int mipCount,
                                          const TextureColorSpace colorSpace) override
    {
        Record("CreateSparseTexture", texture, width, height, format, mipCount, colorSpace);
        return GfxDevice::CreateSparseTexture(texture, width, height, format, mipCount, colorSpace);
    }
    void UploadSparseTextureTile(const TextureID texture, const int tileX, const int tileY, const int mip,
                                 const uint8_t* data, const size_t dataSize, const int rowPitch) override
    {
        Record("UploadSparseTextureTile", texture, tileX, tileY, mip, data, dataSize, rowPitch);
    }

    // --- Frames, presentation, device loss and CPU fences

    bool IsThreadable() const override { return true; }
    // m_InsideFrame is inherited, so code in the base can tell whether it runs between BeginFrame
    // and EndFrame. Nothing here checks that the two calls come in pairs.
    void BeginFrame() override
    {
        Record("BeginFrame");
        m_InsideFrame = true;
    }
    void EndFrame() override
    {
        Record("EndFrame");
        m_InsideFrame = false;
    }
    void PresentFrame() override { Record("PresentFrame"); }
    void PresentFrameWithParams(const GfxPresentParams* parameters) override
    {
        Record("PresentFrameWithParams", parameters);
        GfxDevice::PresentFrameWithParams(parameters);
    }
    void SetDynamicVBOFrameIndex(const uint16_t frameIndex) override
    {
        Record("SetDynamicVBOFrameIndex", frameIndex);
        GfxDevice::SetDynamicVBOFrameIndex(frameIndex);
    }
    // The device is never lost, so callers that ask first do not get to HandleInvalidState by
    // themselves; a test can call that directly.
    bool IsValidState() override { return true; }
    bool HandleInvalidState() override
    {
        Record("HandleInvalidState");
        return GfxDevice::HandleInvalidState();
    }
    void BackendHook() override { Record("BackendHook"); }
    void FinishRendering() override { Record("FinishRendering"); }
    uint32_t InsertCPUFence() override
    {
        Record("InsertCPUFence");
        return GfxDevice::InsertCPUFence();
    }
    uint32_t GetNextCPUFence() override { return GfxDevice::GetNextCPUFence(); }
    // Returns at once, as no GPU work is outstanding that a fence could stand for.
    void WaitOnCPUFence(const uint32_t fence) override { Record("WaitOnCPUFence", fence); }
    void AcquireThreadOwnership() override { Record("AcquireThreadOwnership"); }
    void ReleaseThreadOwnership() override { Record("ReleaseThreadOwnership"); }

    // --- Immediate mode

    void ImmediateShape(const ImmediateShapeType shape, const VertexChannelBindings* bindings, const float x,
                        const float y, const float z, const float size) override
    {
        // The bindings go to the base but not into the line. The immediate mode methods all
        // forward, so the base collects the vertices and what it does with them at the end is
        // logged after "ImmediateEnd()".
        Record("ImmediateShape", shape, x, y, z, size);
        GfxDevice::ImmediateShape(shape, bindings, x, y, z, size);
    }
    void ImmediateVertex(const float x, const float y, const float z) override
    {
        Record("ImmediateVertex", x, y, z);
        GfxDevice::ImmediateVertex(x, y, z);
    }
    void ImmediateNormal(const float x, const float y, const float z) override
    {
        Record("ImmediateNormal", x, y, z);
        GfxDevice::ImmediateNormal(x, y, z);
    }
    void ImmediateColor(const float r, const float g, const float b, const float a) override
    {
        Record("ImmediateColor", r, g, b, a);
        GfxDevice::ImmediateColor(r, g, b, a);
    }
    void ImmediateTexCoordAll(const float x, const float y, const float z) override
    {
        Record("ImmediateTexCoordAll", x, y, z);
        GfxDevice::ImmediateTexCoordAll(x, y, z);
    }
    void ImmediateTexCoord(const int unit, const float x, const float y, const float z) override
    {
        Record("ImmediateTexCoord", unit, x, y, z);
        GfxDevice::ImmediateTexCoord(unit, x, y, z);
    }
    void ImmediateBegin(const GfxPrimitiveType type, const VertexChannelBindings* bindings) override
    {
        Record("ImmediateBegin", type, bindings);
        GfxDevice::ImmediateBegin(type, bindings);
    }
    void ImmediateEnd() override
    {
        Record("ImmediateEnd");
        GfxDevice::ImmediateEnd();
    }

    // --- Read-back and grabbing

    bool CaptureScreenshot(const int left, const int bottom, const int width, const int height,
                           uint8_t* rgba32) override
    {
        // Reports failure and leaves the caller's memory as it was, since there is no picture to
        // read; ReadbackImage below does likewise.
        Record("CaptureScreenshot", left, bottom, width, height, rgba32);
        return false;
    }
    bool ReadbackImage(ImageView& image, const int left, const int bottom, const int width, const int height,
                       const int destinationX, const int destinationY) override
    {
        // The address stands in the line because an ImageView has no text form of its own.
        Record("ReadbackImage", &image, left, bottom, width, height, destinationX, destinationY);
        return false;
    }
    void GrabIntoRenderTexture(const RenderSurfaceHandle color, const RenderSurfaceHandle depth, const int x,
                               const int y, const int width, const int height) override
    {
        Record("GrabIntoRenderTexture", color, depth, x, y, width, height);
    }

    // --- Draw preparation, contexts and frame statistics

    void BeforeDrawCall() override { Record("BeforeDrawCall"); }
    void NoOpHook() override { Record("NoOpHook"); }
    void SetActiveContext(void* context) override { Record("SetActiveContext", context); }
    void ResetFrameStats() override
    {
        Record("ResetFrameStats");
        // The base owns the statistics that DrawBuffers adds to, so without this call the totals
        // would run on from frame to frame.
        GfxDevice::ResetFrameStats();
    }
    void BeginFrameStats() override
    {
        Record("BeginFrameStats");
        GfxDevice::BeginFrameStats();
    }
    void EndFrameStats() override
    {
        Record("EndFrameStats");
        GfxDevice::EndFrameStats();
    }
    void SaveStats() override
    {
        Record("SaveStats");
        GfxDevice::SaveStats();
    }
    void RestoreStats() override
    {
        Record("RestoreStats");
        GfxDevice::RestoreStats();
    }
    void SynchronizeStats() override { Record("SynchronizeStats"); }
    void SetGlobalDepthBias(const float bias, const float slopeBias) override
    {
        Record("SetGlobalDepthBias", bias, slopeBias);
        GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    }

    // --- Debug labels

    void SetTextureName(const TextureID texture, const char* name) override { Record("SetTextureName", texture, name); }
    void SetRenderSurfaceName(const RenderSurfaceHandle surface, const char* name) override
    {
        Record("SetRenderSurfaceName", surface, name);
    }
    // Names are quoted and buffers numbered, so a line reads like SetBufferName(vb1, "Quad"); the
    // name is not stored in the buffer.
    void SetBufferName(GfxBuffer* buffer, const char* name) override { Record("SetBufferName", buffer, name); }
    void SetGpuProgramName(GpuProgram* program, const char* name) override
    {
        Record("SetGpuProgramName", program, name);
    }

    // --- Resources, defaults and native access

    void ReloadResources() override { Record("ReloadResources"); }
    void KickRenderThread() override { Record("KickRenderThread"); }
    RenderTextureFormat GetDefaultRTFormat() const override { return GfxDevice::GetDefaultRTFormat(); }
    RenderTextureFormat GetDefaultHDRRTFormat() const override { return GfxDevice::GetDefaultHDRRTFormat(); }
    void* GetNativeGfxDevice() override { return GfxDevice::GetNativeGfxDevice(); }
    void* GetNativeTexturePointer(const TextureID texture) override
    {
        return GfxDevice::GetNativeTexturePointer(texture);
    }
    void IssuePluginEvent(const int eventID) override
    {
        Record("IssuePluginEvent", eventID);
        GfxDevice::IssuePluginEvent(eventID);
    }
    void IssuePluginEventAndData(const GfxPluginEventCallback callback, const int eventData) override
    {
        // The callback is handed on but not logged; only the data value identifies the event in
        // the log.
        Record("IssuePluginEventAndData", eventData);
        GfxDevice::IssuePluginEventAndData(callback, eventData);
    }
    ComputeBufferID CreateComputeBufferID() override
    {
        // Made first for the same reason as in CreateTextureID: the line shows the new identifier.
        const ComputeBufferID buffer = GfxDevice::CreateComputeBufferID();
        Record("CreateComputeBufferID", buffer);
        return buffer;
    }
    void FreeComputeBufferID(const ComputeBufferID buffer) override { Record("FreeComputeBufferID", buffer); }

    // --- Compute and random-write targets

    void SetComputeBufferData(const ComputeBufferID buffer, const void* data, const size_t size) override
    {
        // The data is not stored, so a compute buffer has no content here, unlike vertex and index
        // buffers.
        Record("SetComputeBufferData", buffer, data, size);
    }
    void GetComputeBufferData(const ComputeBufferID buffer, void* destination, const size_t size) override
    {
        // Leaves destination untouched; a test must not expect the bytes given to
        // SetComputeBufferData back.
        Record("GetComputeBufferData", buffer, destination, size);
    }
    void CopyComputeBufferCount(const ComputeBufferID source, const ComputeBufferID destination,
                                const uint32_t offset) override
    {
        Record("CopyComputeBufferCount", source, destination, offset);
    }
    void SetRandomWriteTargetTexture(const int index, const TextureID texture) override
    {
        Record("SetRandomWriteTargetTexture", index, texture);
    }
    void SetRandomWriteTargetBuffer(const int index, const ComputeBufferID buffer) override
    {
        Record("SetRandomWriteTargetBuffer", index, buffer);
    }
    void ClearRandomWriteTargets() override { Record("ClearRandomWriteTargets"); }
    bool HasRandomWriteTargets() const override { return GfxDevice::HasRandomWriteTargets(); }
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, const size_t size) override
    {
        Record("CreateComputeProgram", code, size);
        return GfxDevice::CreateComputeProgram(code, size);
    }
    void DestroyComputeProgram(ComputeProgramHandle& program) override
    {
        // The handle's object member is logged, as a handle as such has no matching
        // FormatArgument. The handle itself is left unchanged.
        Record("DestroyComputeProgram", program.object);
    }
    void ResolveComputeProgramResources(const ComputeProgramHandle program, ComputeShaderKernel&,
                                        ComputeConstantBufferList&, ComputeShaderResources&,
                                        const bool preResolved) override
    {
        Record("ResolveComputeProgramResources", program.object, preResolved);
    }
    void CreateComputeConstantBuffers(const int count, const uint32_t* sizes, ConstantBufferHandle* outBuffers) override
    {
        // The sizes are not part of the line; outBuffers is left to the base default.
        Record("CreateComputeConstantBuffers", count);
        GfxDevice::CreateComputeConstantBuffers(count, sizes, outBuffers);
    }
    void DestroyComputeConstantBuffers(const int count, ConstantBufferHandle*) override
    {
        Record("DestroyComputeConstantBuffers", count);
    }
    void CreateComputeBuffer(const ComputeBufferID buffer, const size_t count, const size_t stride,
                             const uint32_t flags) override
    {
        Record("CreateComputeBuffer", buffer, count, stride, flags);
    }
    void DestroyComputeBuffer(const ComputeBufferID buffer) override { Record("DestroyComputeBuffer", buffer); }
    void SetComputeUniform(const ComputeProgramHandle program, const ComputeProgramParam&, const size_t elements,
                           const void* data) override
    {
        Record("SetComputeUniform", program.object, elements, data);
    }
    void UpdateComputeConstantBuffers(const int count, ConstantBufferHandle*, const uint32_t dirtyMask,
                                      const size_t dataSize, const uint8_t*, const uint32_t*, const uint32_t*,
                                      const int32_t*) override
    {
        Record("UpdateComputeConstantBuffers", count, dirtyMask, dataSize);
    }
    void UpdateComputeResources(const ComputeResourceBindings& resources) override
    {
        // Only the three counts are logged, not which textures or buffers are bound.
        Record("UpdateComputeResources", resources.textureCount, resources.readBufferCount, resources.writtenCount);
    }
    void ResetComputeProgram(ComputeProgramHandle& program) override { Record("ResetComputeProgram", program.object); }
    void DispatchComputeProgram(const ComputeProgramHandle program, const int threadGroupsX, const int threadGroupsY,
                                const int threadGroupsZ) override
    {
        // No program runs; the line is the sole effect of a dispatch.
        Record("DispatchComputeProgram", program.object, threadGroupsX, threadGroupsY, threadGroupsZ);
    }
    void DrawNullGeometry(const GfxPrimitiveType topology, const int vertexCount, const int instanceCount) override
    {
        Record("DrawNullGeometry", topology, vertexCount, instanceCount);
    }
    void DrawNullGeometryIndirect(const GfxPrimitiveType topology, const ComputeBufferID argumentsBuffer,
                                  const uint32_t argumentsOffset) override
    {
        Record("DrawNullGeometryIndirect", topology, argumentsBuffer, argumentsOffset);
    }

    // --- Stereo, displays and backend queries

    void SetStereoTarget(const int eye) override { Record("SetStereoTarget", eye); }
    void StereoHookA(const int value) override { Record("StereoHookA", value); }
    void StereoHookB(const int value) override { Record("StereoHookB", value); }
    void StereoHookC(const int value) override { Record("StereoHookC", value); }
    bool QueryFlagDefaultTrue() override { return GfxDevice::QueryFlagDefaultTrue(); }
    int GetFrameCounter() override { return GfxDevice::GetFrameCounter(); }
    bool QueryFlagDefaultFalse() override { return GfxDevice::QueryFlagDefaultFalse(); }
    bool SetDisplayTarget(const int displayIndex) override
    {
        Record("SetDisplayTarget", displayIndex);
        return GfxDevice::SetDisplayTarget(displayIndex);
    }

    // --- Asynchronous uploads, built-in parameters, asynchronous commands and the dynamic VBO

    void ProcessAsyncTextureUploads(const int timeSliceMilliseconds, const int bufferSizeMB) override
    {
        Record("ProcessAsyncTextureUploads", timeSliceMilliseconds, bufferSizeMB);
        GfxDevice::ProcessAsyncTextureUploads(timeSliceMilliseconds, bufferSizeMB);
    }
    bool SyncAsyncTextureUpload(void* unused, AsyncUploadRequest* request, const uint32_t ticket,
                                const int bufferSizeMB) override
    {
        // The first argument is passed on but left out of the line, so the logged arguments begin
        // with the request.
        Record("SyncAsyncTextureUpload", request, ticket, bufferSizeMB);
        return GfxDevice::SyncAsyncTextureUpload(unused, request, ticket, bufferSizeMB);
    }
    void CopyBuiltinParamsFrom(const GfxDevice& other) override
    {
        Record("CopyBuiltinParamsFrom", &other);
        GfxDevice::CopyBuiltinParamsFrom(other);
    }
    void ExecuteAsyncCommand(const GfxDeviceAsyncCommand::Func command, GfxDeviceAsyncCommand::Arg* argument,
                             JobFence& fence) override
    {
        // Logged before the base gets the command, so lines written by the command itself come
        // later, and the argument is looked at before it can be used up.
        Record("ExecuteAsyncCommand", argument);
        GfxDevice::ExecuteAsyncCommand(command, argument, fence);
    }
    DynamicVBO* CreateDynamicVBO() override
    {
        // DynamicChunks() casts the pool to this very type, so another class must not be returned
        // here. The pool logs to this device, which puts its lines in order with the device's own.
        Record("CreateDynamicVBO");
        return NewWithLabel<RecordingDynamicVBO>(MemoryLabel::GfxDevice, *this);
    }

    // --- GfxThreadableDevice

    void OnDeviceCreated(const bool onRenderThread) override { Record("OnDeviceCreated", onRenderThread); }
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParamLayout* const layouts[kShaderTypeCount],
                              const uint8_t* const parameterBuffers[kShaderTypeCount]) override
    {
        // Both programs are listed, but the layout and the parameter buffer only for the vertex
        // stage. Nothing is kept, so IsShaderActive is not affected.
        Record("SetShadersThreadable", programs[kShaderVertex], programs[kShaderFragment], layouts[kShaderVertex],
               parameterBuffers[kShaderVertex]);
    }

    // --- Formatting of logged arguments (public so tests can build expected lines)

    static std::string FormatArgument(const bool value) { return value ? "true" : "false"; }
    // The quotes keep a missing text apart from the text "null", which is logged with quotes.
    // Without this overload the template would reduce every text to "ptr".
    static std::string FormatArgument(const char* text)
    {
        return text != nullptr ? "\"" + std::string(text) + "\"" : "null";
    }
    // Used for lists put together beforehand; the brackets mark where such a list ends, since it
    // may contain blanks and colons.
    static std::string FormatArgument(const std::string& text) { return "[" + text + "]"; }
    static std::string FormatArgument(const float value) { return FormatFloat(value); }
    // Blanks and not commas part the four numbers, so a rectangle reads as one argument: "(0 0 640
    // 480)".
    static std::string FormatArgument(const RectInt& rect)
    {
        return "(" + std::to_string(rect.x) + " " + std::to_string(rect.y) + " " + std::to_string(rect.width) + " " +
               std::to_string(rect.height) + ")";
    }
    // The floats come in the matrix's own index order, 0 to 15. An identity matrix gives "[1 0 0 0
    // 0 1 0 0 0 0 1 0 0 0 0 1]".
    static std::string FormatArgument(const Matrix4x4f& matrix)
    {
        std::string text = "[";
        for (int i = 0; i < 16; ++i)
            text += (i > 0 ? " " : "") + FormatFloat(matrix[i]);
        return text + "]";
    }
    // Tells a valid handle from an empty one, not one surface from another; compare the handles
    // themselves for that.
    static std::string FormatArgument(const RenderSurfaceHandle& surface)
    {
        return surface.IsValid() ? "surface" : "null";
    }
    // Follows the pointer to read target and number, so the buffer must still exist and must have
    // been made by this device.
    static std::string FormatArgument(GfxBuffer* buffer)
    {
        if (buffer == nullptr)
            return "null";
        const Buffer* const recording = AsRecording(buffer);
        return (buffer->GetTarget() == kGfxBufferTargetIndex ? "ib" : "vb") + std::to_string(recording->number);
    }
    // Takes every type without an overload of its own. The test is made at compile time because
    // std::to_string would not compile for pointers; enumerations are widened to long long and so
    // print their numeric value.
    template <typename T>
    static std::string FormatArgument(const T& value)
    {
        if constexpr (std::is_pointer_v<T>)
            return value != nullptr ? "ptr" : "null";
        else if constexpr (std::is_enum_v<T>)
            return std::to_string(static_cast<long long>(value));
        else if constexpr (std::is_floating_point_v<T>)
            return FormatFloat(static_cast<double>(value));
        else
            return std::to_string(value);
    }

private:
    // Filled by AddStateSet from the four Set...State methods, in the order of the calls.
    std::vector<std::string> m_StateSets;

    // Joins the engine's buffer type with the byte storage. The Buffer part lies at a different
    // address than the GfxBuffer part, so going from one to the other needs the casts in
    // AsRecording.
    class RecordingVertexBuffer : public VertexBuffer, public Buffer
    {
    };
    class RecordingIndexBuffer : public IndexBuffer, public Buffer
    {
    };

    // Supplies the making and freeing that VertexDeclarationCache leaves to its subclass, and
    // reports new declarations to the device's log.
    class RecordingDeclarationCache : public VertexDeclarationCache
    {
    public:
        explicit RecordingDeclarationCache(RecordingGfxDevice& device) : m_Device(device) {}
        // Clearing has to happen here: by the time the base destructor runs,
        // DestroyVertexDeclaration below can no longer be reached through a virtual call. After
        // the device's destructor has cleared the cache there is nothing left to do.
        ~RecordingDeclarationCache() override { Clear(); }

    protected:
        VertexDeclaration* CreateVertexDeclaration(const ChannelLayout& layout) override
        {
            m_Device.Record("CreateVertexDeclaration");
            // Allocated with the label that DestroyVertexDeclaration frees with; the two must be
            // changed together.
            return NewWithLabel<VertexDeclaration>(MemoryLabel::GfxDevice, layout);
        }
        void DestroyVertexDeclaration(VertexDeclaration* declaration) override
        {
            DeleteWithLabel(declaration, MemoryLabel::GfxDevice);
        }

    private:
        RecordingGfxDevice& m_Device;
    };

    // Prints up to six significant digits without trailing zeros: 1.0 gives "1", 0.5 gives "0.5",
    // 1234567 gives "1.23457e+06". Values that differ only beyond the sixth digit look the same in
    // the log.
    static std::string FormatFloat(const double value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", value);
        return text;
    }

    // Gets from the interface pointer to the stored bytes. The target decides which of the two
    // classes the object is; the casts go down to that class, and the return converts up to its
    // Buffer part. The pointer must not be null and must come from MakeBuffer, since static_cast
    // checks nothing.
    static Buffer* AsRecording(GfxBuffer* buffer)
    {
        if (buffer->GetTarget() == kGfxBufferTargetIndex)
            return static_cast<RecordingIndexBuffer*>(static_cast<IndexBuffer*>(buffer));
        return static_cast<RecordingVertexBuffer*>(static_cast<VertexBuffer*>(buffer));
    }

    // Makes, numbers and registers a buffer of either kind; the caller receives it and gives it
    // back through DeleteBuffer.
    template <typename BufferType>
    BufferType* MakeBuffer()
    {
        BufferType* const buffer = NewWithLabel<BufferType>(MemoryLabel::GfxDevice);
        // Counted up before use, so the first buffer is 1. Numbers of deleted buffers are not
        // given out again, which keeps a name in the log tied to one buffer.
        buffer->number = ++m_BufferNumbers;
        RegisterGfxBuffer(*this, *buffer);
        return buffer;
    }

    // Follows the recordsCalls knob like Record, although it fills a different list.
    void AddStateSet(std::string text)
    {
        if (knobs.recordsCalls)
            m_StateSets.push_back(std::move(text));
    }

    // Looks up a state object by the bytes of its description and makes it on first request, once
    // for each distinct description.
    template <typename StateObject, typename Description>
    const StateObject* CachedState(std::map<std::string, std::unique_ptr<StateObject>>& cache,
                                   const Description& description)
    {
        // The length is given explicitly because a description may contain zero bytes, at which a
        // plain character pointer would end the key. The comparison covers every byte of the
        // structure.
        const std::string key(reinterpret_cast<const char*>(&description), sizeof(description));
        // The index operator adds an empty pointer for a new key, and the reference leads to that
        // place in the map, so filling it below stores the object without a second lookup.
        std::unique_ptr<StateObject>& state = cache[key];
        if (!state)
            state.reset(new StateObject{description});
        // The map owns the object and no entry is removed, so the pointer holds until the device
        // is destroyed. Callers must not delete it.
        return state.get();
    }

    // Builds one log line from any number of arguments by giving each to the fitting
    // FormatArgument overload. An argument type without a text form fails to compile, so such
    // things are passed by address or by a member.
    template <typename... Arguments>
    void Record(const char* name, const Arguments&... arguments)
    {
        // Tested before any formatting, so a switched-off log costs no string work here.
        if (!knobs.recordsCalls)
            return;
        std::string line = name;
        line += "(";
        // The comma fold below handles the arguments from left to right, and the flag leaves the
        // separator out before the first one. Without arguments the fold does nothing and the line
        // is "Name()".
        bool first = true;
        ((line += (first ? "" : ", ") + FormatArgument(arguments), first = false), ...);
        line += ")";
        m_Calls.push_back(line);
    }

    std::vector<std::string> m_Calls;
    std::vector<DrawRecord> m_Draws;
    // True only while RecordingDynamicVBO::GetChunk runs the engine's pool with the
    // failDynamicVBOChunks knob set; BeginBufferWrite reads it.
    bool m_RefusingDynamicVBOWrites = false;
    RecordingDeclarationCache m_DeclarationCache;
    // Four maps and not one, because the key is the bare bytes of a description and descriptions
    // of different kinds could have the same bytes.
    std::map<std::string, std::unique_ptr<DeviceBlendState>> m_BlendStates;
    std::map<std::string, std::unique_ptr<DeviceDepthState>> m_DepthStates;
    std::map<std::string, std::unique_ptr<DeviceStencilState>> m_StencilStates;
    std::map<std::string, std::unique_ptr<DeviceRasterState>> m_RasterStates;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    // Mutable because the const getters compute into them and return a reference; they hold
    // results, not settings.
    mutable Matrix4x4f m_WorldView;
    mutable Matrix4x4f m_DeviceProjection;
    // Empty rectangles at the origin until the first Set call.
    RectInt m_Viewport{0, 0, 0, 0};
    RectInt m_Scissor{0, 0, 0, 0};
    // The braces value-initialise the setup, so the render target queries can be asked before
    // SetRenderTargets.
    RenderTargetSetup m_RenderTargets{};
    bool m_ScissorEnabled = false;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_NegativeScale = false;
    // The last number given out, counted separately for buffers and for surfaces; neither is set
    // back while the device exists.
    int m_BufferNumbers = 0;
    int m_PlatformObjects = 0;
};
