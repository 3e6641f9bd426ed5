/*
 * Turns graphics calls into commands for the render thread, or passes them straight to the backend
 * when m_Serializing is false. m_Stream points at the current target, which is the ring in context
 * 0 or the recording in context 1. Buffers, surfaces, states and compute objects are handed out as
 * proxies whose backend member is filled later by the render thread, or at once on the direct
 * path. Calls that need an answer use SendsSync and WriteSync, which put a command in the ring and
 * block. AcquireThreadOwnership and ReleaseThreadOwnership bracket direct backend use from the
 * client's thread. Display lists are recorded between BeginRecording and EndRecording, which plays
 * the list once.
 */
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandWriter.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedDisplayList.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedDynamicVBO.h"

using Writer = GfxCommandWriter;

namespace
{
// The ring is created with this size for a threaded client and not at all for an unthreaded one.
// The recording stream below is created in both cases, in growable mode with 64 KiB.
constexpr int32_t kRingSize = 8 * 1024 * 1024;
constexpr int32_t kRecordingSize = 64 * 1024;
constexpr int kMaxCallDepth = 4;
// Stays null until SetGfxSubProgramQuery is called. SetShadersMainThread copes with that by
// treating a program's kind as its stage index and sending null programs.
const GfxSubProgramQuery* gSubProgramQuery = nullptr;

// The declarations the client hands out; the render thread fills them.
class ThreadedVertexDeclarationCache : public VertexDeclarationCache
{
public:
    // Clears the cache here because a virtual call made from the base destructor would no longer
    // reach this class's DestroyVertexDeclaration.
    ~ThreadedVertexDeclarationCache() override { Clear(); }

protected:
    // The new declaration has no backend object yet. GetVertexDeclaration in the client sends the
    // command, or makes the backend call, that supplies one.
    VertexDeclaration* CreateVertexDeclaration(const ChannelLayout& layout) override
    {
        return NewWithLabel<ThreadedVertexDeclaration>(MemoryLabel::GfxThread, layout);
    }
    void DestroyVertexDeclaration(VertexDeclaration* const declaration) override
    {
        DeleteWithLabel(declaration, MemoryLabel::GfxThread);
    }
};

// Uses the raw bytes of the description as the map key. The length is passed explicitly, so zero
// bytes inside the description do not cut the key short. Two descriptions share an entry when
// their bytes are identical.
template <class Description>
std::string KeyOf(const Description& description)
{
    return std::string(reinterpret_cast<const char*>(&description), sizeof(Description));
}

// Takes the state by value so that it can overwrite the write mask with the default one. The byte
// compare then answers whether everything apart from the mask is default.
bool HasDefaultBlendExceptMask(GfxBlendState state)
{
    state.renderTargetWriteMask = GfxBlendState().renderTargetWriteMask;
    const GfxBlendState defaults;
    return std::memcmp(&state, &defaults, sizeof(state)) == 0;
}

// Frees the client-side records and empties the map. It does not touch the backend objects that
// the records point to.
template <class Map>
void DeleteRecords(Map& map)
{
    for (auto& entry : map)
        DeleteWithLabel(entry.second, MemoryLabel::GfxThread);
    map.clear();
}
} // namespace

void SetGfxSubProgramQuery(const GfxSubProgramQuery* const query)
{
    gSubProgramQuery = query;
}

// Prepares the proxies and streams, but there is no backend until AttachBackend. A threaded client
// serialises from the start, so calls made before then go into the ring, while an unthreaded
// client without a backend drops forwarded calls.
GfxDeviceClient::GfxDeviceClient(const bool threaded, const uint32_t flags)
    : m_Flags(flags), m_Threaded(threaded), m_Serializing(threaded), m_Stream(nullptr),
      m_DeclarationCache(NewWithLabel<ThreadedVertexDeclarationCache>(MemoryLabel::GfxThread)),
      m_BackBufferColor(nullptr), m_BackBufferDepth(nullptr), m_PreparedValues(MemoryLabel::GfxThread)
{
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_WorldView.SetIdentity();
    // The index is the mask itself, from 0 to 15, which is what CreateBlendState relies on when it
    // picks a premade entry.
    for (int mask = 0; mask < 16; ++mask)
        m_PremadeBlend[mask].description.renderTargetWriteMask = static_cast<uint32_t>(mask);
    // Lays out the depth states as depthWrite * 9 + depthFunc. Entry 13, for example, gets
    // depthWrite 1 and depthFunc 4, and CreateDepthState computes 1 * 9 + 4 = 13 to find it again.
    for (int i = 0; i < 18; ++i)
        m_PremadeDepth[i].description = GfxDepthState{static_cast<uint8_t>(i / 9), static_cast<uint8_t>(i % 9)};
    for (int cull = 0; cull < 3; ++cull)
        m_PremadeRaster[cull].description = GfxRasterState{cull, 0, 0.0f};
    if (threaded)
        m_Contexts[0].stream.Create(StreamBuffer::kModeThreaded, kRingSize);
    m_Contexts[1].stream.Create(StreamBuffer::kModeGrowable, kRecordingSize);
    // The worker below is given the address of this same stream, so the client and its reader
    // share the object in context 0 and it must not move.
    m_Stream = &m_Contexts[0].stream;
    if ((flags & kGfxCreateClientWithoutWorker) == 0)
        m_Worker = NewWithLabel<GfxDeviceWorker>(MemoryLabel::GfxThread, kMaxCallDepth, &m_Contexts[0].stream);
    // Both back buffer proxies exist for the client's whole life, so handles to them can be given
    // out before the backend is known.
    for (ThreadedRenderSurface** record : {&m_BackBufferColor, &m_BackBufferDepth})
    {
        *record = NewWithLabel<ThreadedRenderSurface>(MemoryLabel::GfxThread);
        // Clears the complete record as raw bytes, so the assignments below have to come after it.
        std::memset(static_cast<void*>(*record), 0, sizeof(ThreadedRenderSurface));
        (*record)->samples = 1;
        (*record)->depth = 1;
        (*record)->dimension = kTexDim2D;
        (*record)->backBuffer = true;
    }
    m_BackBufferColor->colorSurface = true;
}

// Shuts down in a fixed order. The render thread has to answer the quit command before the streams
// it reads are destroyed, and the state records go after the worker, once nothing is left that
// could use them.
GfxDeviceClient::~GfxDeviceClient()
{
    if (m_Threaded && m_Backend != nullptr && m_Worker != nullptr && m_Worker->IsThreaded())
    {
        // Points back at the ring in case a recording was still open. A quit command written to
        // the recording would not reach the worker, and the wait after it would not end.
        m_Stream = &m_Contexts[0].stream;
        Writer::Write<kGfxCommandQuit>(*m_Stream);
        WaitForWorker();
    }
    DeleteWithLabel(m_DeclarationCache, MemoryLabel::GfxThread);
    ReleaseStreams();
    // The worker joins the render thread and destroys the backend.
    DeleteWithLabel(m_Worker, MemoryLabel::GfxThread);
    DeleteRecords(m_BlendStates);
    DeleteRecords(m_DepthStates);
    DeleteRecords(m_StencilStates);
    DeleteRecords(m_RasterStates);
    DeleteWithLabel(m_BackBufferColor, MemoryLabel::GfxThread);
    DeleteWithLabel(m_BackBufferDepth, MemoryLabel::GfxThread);
}

void GfxDeviceClient::ReleaseStreams()
{
    for (GfxRecordingContext& context : m_Contexts)
        context.stream.Destroy();
}

// Connects the client to the started backend and fills in what could not be known earlier: the
// renderer, device setting, frame counter, back buffer surfaces and premade states. A null backend
// is stored and nothing else happens.
void GfxDeviceClient::AttachBackend(GfxThreadableDevice* const backend)
{
    m_Backend = backend;
    if (backend == nullptr)
        return;
    m_Renderer = backend->GetRenderer();
    m_DeviceSetting = backend->GetDeviceSetting();
    m_FrameCounter = backend->GetFrameCounter();
    m_BackBufferColor->backend = backend->GetBackBufferColorSurface().object;
    m_BackBufferDepth->backend = backend->GetBackBufferDepthSurface().object;
    // The premade states are created by direct backend calls from this thread, so the render
    // thread has to give up the device first.
    AcquireThreadOwnership();
    for (ThreadedRasterState& state : m_PremadeRaster)
        state.backend = backend->CreateRasterState(state.description);
    for (ThreadedDepthState& state : m_PremadeDepth)
        state.backend = backend->CreateDepthState(state.description);
    for (ThreadedBlendState& state : m_PremadeBlend)
        state.backend = backend->CreateBlendState(state.description);
    ReleaseThreadOwnership();
}

// Reports how many distinct states of a kind were created through the maps. Premade states are not
// in the maps and do not count. Any kind other than 0, 1 or 2 reports the raster states.
size_t GfxDeviceClient::GetStateMapSize(const int kind) const
{
    switch (kind)
    {
    case 0:
        return m_BlendStates.size();
    case 1:
        return m_DepthStates.size();
    case 2:
        return m_StencilStates.size();
    default:
        return m_RasterStates.size();
    }
}

// --- Writing

template <GfxCommand command>
bool GfxDeviceClient::Writes() const
{
    // Recording sets m_Serializing on an unthreaded client too. A command flagged as threaded-only
    // is still not recorded there, and the backend is called at once instead.
    if constexpr ((GfxCommandTraits<command>::kFlags & kGfxCommandThreadedOnly) != 0)
        return m_Threaded && m_Serializing;
    else
        return m_Serializing;
}

// Marks the recording as failed when a command flagged so in the table is issued inside it. The
// test on the flag is done at compile time, so other commands pay nothing. EndRecording reads the
// mark and then gives the caller no list.
template <GfxCommand command>
void GfxDeviceClient::NoteRecording()
{
    if constexpr ((GfxCommandTraits<command>::kFlags & kGfxCommandSpoilsRecording) != 0)
    {
        if (IsRecording())
            GetCurrentContext().recordingFailed = true;
    }
}

// False both without a worker and with a worker that runs no thread of its own. In those cases
// nobody would signal, so WaitForWorker returns at once.
bool GfxDeviceClient::WaitsForWorker() const
{
    return m_Worker != nullptr && m_Worker->IsThreaded();
}

void GfxDeviceClient::WaitForWorker()
{
    if (WaitsForWorker())
        m_Worker->WaitForSignal();
}

// Writes to the ring directly instead of through m_Stream, because a synchronous command put into
// a recording would not run while the caller waits. Since it returns after the worker has
// signalled, arguments may point to the caller's locals.
template <GfxCommand command, class... Arguments>
void GfxDeviceClient::WriteSync(const Arguments&... arguments)
{
    Writer::Write<command>(m_Contexts[0].stream, arguments...);
    WaitForWorker();
}

// Besides answering whether to send a synchronous command, it marks an open recording as failed.
// Call it once at the point where the operation is really issued, not as a plain query.
bool GfxDeviceClient::SendsSync()
{
    // Nothing would run a recorded synchronous command while its caller
    // waits: it spoils the recording and goes to the ring (or the backend).
    if (IsRecording())
        GetCurrentContext().recordingFailed = true;
    // While this thread owns the device the render thread has released it, so the caller has to
    // use the backend directly. The same holds when the worker has no thread.
    return m_Threaded && m_OwnershipDepth == 0 && WaitsForWorker();
}

// Written while serialising, else called on the backend.
#define DEROZ_CLIENT_FORWARD(command, call, ...)                                                                       \
    do                                                                                                                 \
    {                                                                                                                  \
        NoteRecording<command>();                                                                                      \
        if (Writes<command>())                                                                                         \
            Writer::Write<command>(*m_Stream, ##__VA_ARGS__);                                                          \
        else if (m_Backend != nullptr)                                                                                 \
            m_Backend->call;                                                                                           \
    } while (false)

// Sends the block to whichever stream is current, so inside a recording the data becomes part of
// the recorded bytes.
void GfxDeviceClient::WriteBufferData(const void* const data, const size_t size, const bool byAddress)
{
    Writer::WriteBufferData(*m_Stream, data, size, byAddress);
}

// --- State

void GfxDeviceClient::InvalidateState()
{
    // The forwarding macro takes the backend call second and the command's payload after it. The
    // backend call is evaluated only on the direct path, so expressions inside it may read proxy
    // members that the render thread fills in later.
    DEROZ_CLIENT_FORWARD(kGfxCommandInvalidateState, InvalidateState());
}

int GfxDeviceClient::GetApiLevel() const
{
    return m_Backend != nullptr ? m_Backend->GetApiLevel() : 0;
}

// Keeps a client-side copy as well, since the getter must not have to ask the render thread.
void GfxDeviceClient::SetDeviceSetting(const int value)
{
    m_DeviceSetting = value;
    DEROZ_CLIENT_FORWARD(kGfxCommandSetDeviceSetting, SetDeviceSetting(value), value);
}

// Updates the content marks of the bound surfaces before forwarding. The marks used in this class
// are 0 for no contents, 1 after a clear, 2 after a draw and 3 for a surface that had contents
// when it was unbound.
void GfxDeviceClient::Clear(const uint32_t clearFlags, const float color[4], const float depth, const int stencil)
{
    if ((clearFlags & 1u) != 0)
        for (int i = 0; i < m_ActiveColorCount; ++i)
            if (RenderSurfaceBase* const record = m_ActiveColor[i].object)
                static_cast<ThreadedRenderSurface*>(record)->contentMark = 1;
    // Either of the bits 2 and 4 marks the depth surface. Flags of 4 alone therefore mark depth
    // and leave the colour surfaces unchanged, and flags of 7 mark both.
    if ((clearFlags & 6u) != 0 && m_ActiveDepth.object != nullptr)
        static_cast<ThreadedRenderSurface*>(m_ActiveDepth.object)->contentMark = 1;
    DEROZ_CLIENT_FORWARD(kGfxCommandClear, Clear(clearFlags, color, depth, stencil), clearFlags,
                         GfxClearColor{{color[0], color[1], color[2], color[3]}}, depth, stencil);
}

void GfxDeviceClient::SetInvertProjectionMatrix(const bool invert)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandSetInvertProjectionMatrix, SetInvertProjectionMatrix(invert), invert);
}

void GfxDeviceClient::BlendBarrier()
{
    DEROZ_CLIENT_FORWARD(kGfxCommandBlendBarrier, BlendBarrier());
}

// Returns the same record for descriptions with equal bytes, so callers can compare state
// pointers. A new record enters the map before its backend object exists, and a second request
// made before the render thread has caught up sends no second command.
template <class Record, class Description>
Record* GfxDeviceClient::FindOrCreateState(std::map<std::string, Record*>& map, const Description& description,
                                           const GfxCommand command)
{
    const std::string key = KeyOf(description);
    const auto found = map.find(key);
    if (found != map.end())
        return found->second;
    Record* const record = NewWithLabel<Record>(MemoryLabel::GfxThread);
    record->description = description;
    map.emplace(key, record);
    if (m_Serializing)
    {
        // The command id is a runtime value here, so the templated writer cannot be used. The id
        // and record pointer are written by hand in the layout that a header with one fixed field
        // has.
        GfxCommandStream::WriteField<int32_t>(*m_Stream, command);
        GfxCommandStream::WriteField<Record*>(*m_Stream, record);
        // Published at once, by hand, because no Finish call follows this command.
        m_Stream->WriteSubmitData();
    }
    else if (m_Backend != nullptr)
    {
        // The description's type picks the matching backend method at compile time. One template
        // can then serve the four state kinds, and raster is the remaining case.
        if constexpr (std::is_same_v<Description, GfxBlendState>)
            record->backend = m_Backend->CreateBlendState(description);
        else if constexpr (std::is_same_v<Description, GfxDepthState>)
            record->backend = m_Backend->CreateDepthState(description);
        else if constexpr (std::is_same_v<Description, GfxStencilState>)
            record->backend = m_Backend->CreateStencilState(description);
        else
            record->backend = m_Backend->CreateRasterState(description);
    }
    return record;
}

// A state that differs from the default only in a write mask below 16 maps to a premade entry and
// sends no command. Anything else is looked up by its bytes. The returned pointer is a proxy
// disguised as a device state, and SetBlendState casts it back.
const DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    if (m_UsePremadeStates && state.renderTargetWriteMask < 16 && HasDefaultBlendExceptMask(state))
        return reinterpret_cast<const DeviceBlendState*>(&m_PremadeBlend[state.renderTargetWriteMask]);
    return reinterpret_cast<const DeviceBlendState*>(
        FindOrCreateState(m_BlendStates, state, kGfxCommandCreateBlendState));
}

// The range checks keep the index inside the 18 premade entries, with 1 * 9 + 8 = 17 as the
// largest. Values outside them go through the map.
const DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    if (m_UsePremadeStates && state.depthWrite < 2 && state.depthFunc < 9)
        return reinterpret_cast<const DeviceDepthState*>(&m_PremadeDepth[state.depthWrite * 9 + state.depthFunc]);
    return reinterpret_cast<const DeviceDepthState*>(
        FindOrCreateState(m_DepthStates, state, kGfxCommandCreateDepthState));
}

// Stencil states have no premade table, so this one goes straight to the map.
const DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    return reinterpret_cast<const DeviceStencilState*>(
        FindOrCreateState(m_StencilStates, state, kGfxCommandCreateStencilState));
}

// Premade entries cover the three cull modes with both biases at zero. A state with a non-zero
// bias, or a cull mode outside 0 to 2, gets its own record.
const DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    if (m_UsePremadeStates && state.depthBias == 0 && state.slopeScaledDepthBias == 0.0f && state.cullMode >= 0 &&
        state.cullMode < 3)
        return reinterpret_cast<const DeviceRasterState*>(&m_PremadeRaster[state.cullMode]);
    return reinterpret_cast<const DeviceRasterState*>(
        FindOrCreateState(m_RasterStates, state, kGfxCommandCreateRasterState));
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* const state)
{
    const auto* const proxy = reinterpret_cast<const ThreadedBlendState*>(state);
    // The proxy travels in the command, and its backend member is read here just on the direct
    // path. When serialising, the render thread may not have created the backend state yet, but
    // its creation command stands earlier in the same stream.
    DEROZ_CLIENT_FORWARD(kGfxCommandSetBlendState, SetBlendState(proxy != nullptr ? proxy->backend : nullptr), proxy);
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* const state)
{
    const auto* const proxy = reinterpret_cast<const ThreadedRasterState*>(state);
    DEROZ_CLIENT_FORWARD(kGfxCommandSetRasterState, SetRasterState(proxy != nullptr ? proxy->backend : nullptr), proxy);
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* const state)
{
    const auto* const proxy = reinterpret_cast<const ThreadedDepthState*>(state);
    DEROZ_CLIENT_FORWARD(kGfxCommandSetDepthState, SetDepthState(proxy != nullptr ? proxy->backend : nullptr), proxy);
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* const state, const int stencilRef)
{
    const auto* const proxy = reinterpret_cast<const ThreadedStencilState*>(state);
    DEROZ_CLIENT_FORWARD(kGfxCommandSetStencilState,
                         SetStencilState(proxy != nullptr ? proxy->backend : nullptr, stencilRef), proxy, stencilRef);
}

// No command is sent. The value is kept in the base class and in the current context, so a
// recording collects its own bits, which BeginRecording starts at 0.
void GfxDeviceClient::SetStencilRefBits(const int bits)
{
    GfxDevice::SetStencilRefBits(bits);
    GetCurrentContext().stencilRefBits = bits;
}

void GfxDeviceClient::SetSRGBWrite(const bool enable)
{
    m_SRGBWrite = enable;
    DEROZ_CLIENT_FORWARD(kGfxCommandSetSRGBWrite, SetSRGBWrite(enable), enable);
}

void GfxDeviceClient::SetUserBackfaceMode(const bool enable)
{
    m_UserBackfaceMode = enable;
    DEROZ_CLIENT_FORWARD(kGfxCommandSetUserBackfaceMode, SetUserBackfaceMode(enable), enable);
}

void GfxDeviceClient::SetForceCullMode(const int cullMode)
{
    m_ForceCullMode = cullMode;
    DEROZ_CLIENT_FORWARD(kGfxCommandSetForceCullMode, SetForceCullMode(cullMode), cullMode);
}

void GfxDeviceClient::SetWireframe(const bool wireframe)
{
    m_Wireframe = wireframe;
    DEROZ_CLIENT_FORWARD(kGfxCommandSetWireframe, SetWireframe(wireframe), wireframe);
}

// --- Matrices, viewport, scissor

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    // The client keeps its own copy of the matrix, so getters can answer without waiting for the
    // render thread. Bit 1 of the dirty mask means the world matrix changed, 2 the view and 4 the
    // projection.
    m_World = matrix;
    m_MatrixDirty |= 1u;
    DEROZ_CLIENT_FORWARD(kGfxCommandSetWorldMatrix, SetWorldMatrix(matrix), matrix);
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_View = matrix;
    m_MatrixDirty |= 2u;
    DEROZ_CLIENT_FORWARD(kGfxCommandSetViewMatrix, SetViewMatrix(matrix), matrix);
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_MatrixDirty |= 4u;
    DEROZ_CLIENT_FORWARD(kGfxCommandSetProjectionMatrix, SetProjectionMatrix(matrix), matrix);
}

// Recomputes the product lazily, on the first request after a world or view change. If the world
// and projection were set, the mask is 5, 5 & 3 is non-zero, the product is rebuilt and 4 remains.
const Matrix4x4f& GfxDeviceClient::GetWorldViewMatrix() const
{
    if ((m_MatrixDirty & 3u) != 0)
    {
        MultiplyMatrices4x4(m_View, m_World, m_WorldView);
        // Clears the world and view bits and leaves the projection bit alone, because this product
        // does not depend on the projection.
        m_MatrixDirty &= ~3u;
    }
    return m_WorldView;
}

void GfxDeviceClient::SetLODFade(const float fade)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandSetLODFade, SetLODFade(fade), fade);
}

void GfxDeviceClient::SetNegativeScaleWinding(const bool negativeScale)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandSetNegativeScaleWinding, SetNegativeScaleWinding(negativeScale), negativeScale);
}

void GfxDeviceClient::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    DEROZ_CLIENT_FORWARD(kGfxCommandSetViewport, SetViewport(rect), rect);
}

// Setting a rectangle also enables the scissor in the client's cached state. DisableScissor clears
// that flag but keeps the last rectangle.
void GfxDeviceClient::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorEnabled = true;
    DEROZ_CLIENT_FORWARD(kGfxCommandSetScissorRect, SetScissorRect(rect), rect);
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorEnabled = false;
    DEROZ_CLIENT_FORWARD(kGfxCommandDisableScissor, DisableScissor());
}

// --- Textures, properties and programs

void GfxDeviceClient::SetTextures(const ShaderType stage, const int count, const GfxTextureBinding* const bindings)
{
    // Goes through its own encoder because the bindings are a variable-length array, which the
    // forwarding macro cannot write.
    if (m_Serializing)
        Writer::SetTextures(*m_Stream, stage, count, bindings);
    else if (m_Backend != nullptr)
        m_Backend->SetTextures(stage, count, bindings);
}

void GfxDeviceClient::SetTextureParams(const TextureID texture, const TextureDimension dimension,
                                       const TextureFilterMode filter, const TextureWrapMode wrap, const int anisoLevel,
                                       const float mipBias, const bool hasMipMaps, const TextureColorSpace colorSpace,
                                       const TextureShadowSamplingMode shadowSampling)
{
    DEROZ_CLIENT_FORWARD(
        kGfxCommandSetTextureParams,
        SetTextureParams(texture, dimension, filter, wrap, anisoLevel, mipBias, hasMipMaps, colorSpace, shadowSampling),
        texture, dimension, filter, wrap, anisoLevel, mipBias, hasMipMaps, colorSpace, shadowSampling);
}

void GfxDeviceClient::ApplyPropertySheet(const ShaderPropertySheet& sheet)
{
    // The render thread gets the sheet's serialised bytes: the caller may
    // change or free the sheet at once. Without the shader layer's hooks the
    // sheet itself travels, as a shared one does.
    const GfxPropertySheetHooks* const hooks = GetGfxPropertySheetHooks();
    // Three cases end here. Direct calls go to the backend with the sheet itself, a serialising
    // client without usable hooks sends the sheet's address, and an unthreaded client without a
    // backend falls through to a call that does nothing.
    if (!m_Serializing || hooks == nullptr || hooks->serializedSize == nullptr || hooks->serialize == nullptr)
    {
        if (!m_Serializing && m_Backend != nullptr)
            m_Backend->ApplyPropertySheet(sheet);
        else
            ApplySharedPropertySheet(sheet);
        return;
    }
    // m_PreparedValues is scratch memory shared with SetShadersMainThread. It is sized without
    // initialising the bytes, since serialize fills them, and its contents may be overwritten once
    // the writer has copied them into the stream.
    m_PreparedValues.resize_uninitialized(hooks->serializedSize(sheet));
    hooks->serialize(sheet, m_PreparedValues.data());
    Writer::ApplyPropertySheet(*m_Stream, m_PreparedValues.data(), m_PreparedValues.size());
}

// Sends the address of the sheet, not its contents. The sheet has to stay alive and unchanged
// until the render thread has applied it.
void GfxDeviceClient::ApplySharedPropertySheet(const ShaderPropertySheet& sheet)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandApplySharedPropertySheet, ApplySharedPropertySheet(sheet), &sheet);
}

// Creation has to return a program, so it is synchronous. The request holds the addresses of
// source, output and the local result, which stay valid because WriteSync returns after the worker
// has answered.
GpuProgram* GfxDeviceClient::CreateGpuProgram(const ShaderGpuProgramType type, const char* const source,
                                              CreateGpuProgramOutput& output)
{
    if (!SendsSync())
        return m_Backend != nullptr ? m_Backend->CreateGpuProgram(type, source, output) : nullptr;
    GpuProgram* program = nullptr;
    // This length leaves out the terminating zero, unlike the name lengths in the writer. For
    // "abc" it is 3 here, and a null source gives 0.
    const int32_t length = source != nullptr ? static_cast<int32_t>(std::strlen(source)) : 0;
    WriteSync<kGfxCommandCreateGpuProgram>(
        GfxGpuProgramRequest{static_cast<int32_t>(type), source, length, &output, &program});
    return program;
}

// Resolves the property values on the calling thread and hands them on as plain bytes, in one of
// two ways. While recording, the values are written stage by stage with patch records, so a later
// call of the list can replace them. Otherwise the values of the stages are packed into one
// scratch buffer that is sent or passed to the backend. The current context's active stages are
// updated in both cases, even without a backend.
void GfxDeviceClient::SetShadersMainThread(ShaderSubProgram* const programs[kShaderTypeCount],
                                           const GpuProgramParamLayout* const layouts[kShaderTypeCount],
                                           const ShaderPropertySheet* const sheet)
{
    GfxRecordingContext& context = GetCurrentContext();
    // The flags describe just the programs of this call, so those of the previous call are cleared
    // first.
    std::memset(context.stageActive, 0, sizeof(context.stageActive));
    GfxShaderProgramsRecord record{};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        // The layout must be ready before its values are prepared further down, and this thread
        // does that work.
        if (layouts[stage] != nullptr)
            layouts[stage]->EnsureReady();
        // Without a query the kind is taken to be the stage itself, and the stage then counts as
        // active.
        const int kind = gSubProgramQuery != nullptr && gSubProgramQuery->stageKind != nullptr
                             ? gSubProgramQuery->stageKind(programs[stage])
                             : stage;
        if (kind == stage)
            context.stageActive[stage] = 1;
        // A program of kind 6 marks stages 1 and 2 as active, whichever slot it was passed in.
        if (kind == 6)
            context.stageActive[1] = context.stageActive[2] = 1;
        record.programs[stage] = gSubProgramQuery != nullptr ? gSubProgramQuery->gpuProgram(programs[stage]) : nullptr;
        record.layouts[stage] = layouts[stage];
    }
    context.shadersSet = true;

    if (!m_Serializing && m_Backend == nullptr)
        return;
    // Both conditions are needed. If this thread owns the device, m_Serializing can be off, and
    // the values then go to the backend directly.
    const bool recording = IsRecording() && m_Serializing;
    if (recording)
    {
        // Each stage's values follow a size word; every value that can change
        // between calls gets a patch record at its place in the recorded bytes.
        Writer::WriteHeader<kGfxCommandSetShadersThreadable>(*m_Stream, record);
        ParamPatchLists stagePatches;
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            if (record.programs[stage] == nullptr)
                continue;
            // Values and patch lists are emptied per stage, so the patch offsets that
            // PrepareValues reports start at 0 for every stage.
            m_PreparedValues.clear();
            for (dynamic_array<ParamPatchRecord>& list : stagePatches.lists)
                list.clear();
            bool needsTextureResolve = false;
            if (layouts[stage] != nullptr)
                layouts[stage]->PrepareValues(nullptr, sheet, m_PreparedValues, 0, &stagePatches, needsTextureResolve);
            const uint32_t size = static_cast<uint32_t>(m_PreparedValues.size());
            // A stage with a program but no layout still writes its size word, with value 0. The
            // reader expects one word for each program in the record.
            GfxCommandStream::WriteField<uint32_t>(*m_Stream, size);
            // Must be read after the size word and before the values, since it is the position in
            // the recording where this stage's values begin.
            const uint32_t at = static_cast<uint32_t>(m_Stream->GetCurrentSize());
            GfxCommandStream::WriteBytes(*m_Stream, m_PreparedValues.data(), size);
            for (int kind = 0; kind < ParamPatchLists::kKindCount; ++kind)
                for (ParamPatchRecord patch : stagePatches.lists[kind])
                {
                    // Turns an offset within the stage into one within the recording. If the
                    // values begin at byte 200 and a patch sits at 16, it is stored as 216. A
                    // change to what is written between the size word and the values would break
                    // these positions.
                    patch.offset += at;
                    context.patches.lists[kind].push_back(patch);
                }
        }
        Writer::Finish<kGfxCommandSetShadersThreadable>(*m_Stream);
        return;
    }

    // The path without recording needs no patches, because the values are used once. Stages
    // without a program or layout keep offset 0 and size 0.
    size_t offsets[kShaderTypeCount] = {};
    uint32_t sizes[kShaderTypeCount] = {};
    m_PreparedValues.clear();
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        if (record.programs[stage] == nullptr || layouts[stage] == nullptr)
            continue;
        // Stages are appended to one buffer, so a stage starts where the previous one ended. If
        // the first stage took 64 bytes, the second gets offset 64, and its size is the growth of
        // the buffer during its own PrepareValues call.
        offsets[stage] = m_PreparedValues.size();
        bool needsTextureResolve = false;
        layouts[stage]->PrepareValues(sheet, nullptr, m_PreparedValues, static_cast<uint32_t>(offsets[stage]), nullptr,
                                      needsTextureResolve);
        sizes[stage] = static_cast<uint32_t>(m_PreparedValues.size() - offsets[stage]);
    }
    // The pointers are formed in a second loop because the buffer may have moved while later
    // stages were appended. Pointers taken inside the first loop could then point to released
    // memory.
    const uint8_t* buffers[kShaderTypeCount] = {};
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
        if (record.programs[stage] != nullptr)
            buffers[stage] = m_PreparedValues.data() + offsets[stage];
    if (m_Serializing)
        Writer::SetShadersThreadable(*m_Stream, record, buffers, sizes);
    else
        m_Backend->SetShadersThreadable(record.programs, record.layouts, buffers);
}

// Answers from the current context, so during a recording it reflects the programs set in the
// recording. A stage outside the valid range gives false.
bool GfxDeviceClient::IsShaderActive(const ShaderType stage) const
{
    return stage >= 0 && stage < kShaderTypeCount && m_Contexts[m_CurrentContext].stageActive[stage] != 0;
}

void GfxDeviceClient::DestroySubProgram(ShaderSubProgram* const subProgram)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandDestroySubProgram, DestroySubProgram(subProgram), subProgram);
}

void GfxDeviceClient::DestroyGpuProgram(GpuProgram* const program)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandDestroyGpuProgram, DestroyGpuProgram(program), program);
}

void GfxDeviceClient::RegisterConstantBuffer(const int propertyIndex, const int size)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandRegisterConstantBuffer, RegisterConstantBuffer(propertyIndex, size), propertyIndex,
                         size);
}

// --- Buffers

IndexBuffer* GfxDeviceClient::CreateIndexBuffer()
{
    // The caller gets a usable proxy at once. Its backend buffer is created later by the command,
    // or right here on the direct path, and later commands may name the proxy because they are
    // read in order.
    ThreadedIndexBuffer* const buffer = NewWithLabel<ThreadedIndexBuffer>(MemoryLabel::GfxThread);
    RegisterGfxBuffer(*this, *buffer);
    if (m_Serializing)
        Writer::Write<kGfxCommandCreateIndexBuffer>(*m_Stream, static_cast<GfxBuffer*>(buffer));
    else if (m_Backend != nullptr)
        buffer->backend = m_Backend->CreateIndexBuffer();
    return buffer;
}

VertexBuffer* GfxDeviceClient::CreateVertexBuffer()
{
    ThreadedVertexBuffer* const buffer = NewWithLabel<ThreadedVertexBuffer>(MemoryLabel::GfxThread);
    RegisterGfxBuffer(*this, *buffer);
    if (m_Serializing)
        Writer::Write<kGfxCommandCreateVertexBuffer>(*m_Stream, static_cast<GfxBuffer*>(buffer));
    else if (m_Backend != nullptr)
        buffer->backend = m_Backend->CreateVertexBuffer();
    return buffer;
}

// Mode, label and size are stored on the proxy at call time, since BeginBufferWrite and other
// client code need them before the render thread has run the command. A buffer without a proxy is
// ignored.
void GfxDeviceClient::UpdateBuffer(GfxBuffer* const buffer, const GfxBufferMode mode, const GfxBufferLabel label,
                                   const size_t size, const void* const data, const uint32_t flags)
{
    ThreadedBuffer* const proxy = GetThreadedBuffer(buffer);
    if (proxy == nullptr)
        return;
    proxy->mode = mode;
    proxy->label = label;
    proxy->size = size;
    if (m_Serializing)
        Writer::UpdateBuffer(*m_Stream, buffer, mode, label, size, data, flags);
    else if (m_Backend != nullptr)
    {
        m_Backend->UpdateBuffer(proxy->backend, mode, label, size, data, flags);
        // The size the backend really has is tracked separately from the requested one. On this
        // path both change together.
        proxy->backendSize = size;
    }
}

// When serialising, the caller cannot map the backend's memory, so it gets a staging block to
// fill. EndBufferWrite then sends the block. On the direct path the backend's own pointer is
// returned.
void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* const buffer, size_t offset, size_t size)
{
    ThreadedBuffer* const proxy = GetThreadedBuffer(buffer);
    if (proxy == nullptr)
        return nullptr;
    if (!m_Serializing)
        return m_Backend != nullptr ? m_Backend->BeginBufferWrite(proxy->backend, offset, size) : nullptr;
    // Offset 0 with size 0 means the whole buffer. For a buffer last updated to 1024 bytes this
    // gives a 1024-byte block, while offset 256 with size 0 stays empty and returns null.
    if (offset == 0 && size == 0)
        size = proxy->size;
    // Frees the block of an earlier write that was not ended, since the proxy has room for one
    // pending write.
    if (proxy->writeStaging != nullptr)
        FreeWithLabel(proxy->writeStaging, MemoryLabel::GfxThread);
    proxy->writeStaging = size != 0 ? DEROZ_MALLOC_ALIGNED(MemoryLabel::GfxThread, size, 32) : nullptr;
    proxy->writeOffset = offset;
    proxy->writeSize = size;
    return proxy->writeStaging;
}

// Sends the bytes that were really written and clears the pending write. With 0 bytes written
// nothing is sent, but the staging block is still released.
void GfxDeviceClient::EndBufferWrite(GfxBuffer* const buffer, const size_t bytesWritten)
{
    ThreadedBuffer* const proxy = GetThreadedBuffer(buffer);
    if (proxy == nullptr)
        return;
    // No staging block while not serialising means that the write was opened on the backend, so it
    // has to be closed there too.
    if (!m_Serializing && proxy->writeStaging == nullptr)
    {
        if (m_Backend != nullptr)
            m_Backend->EndBufferWrite(proxy->backend, bytesWritten);
        return;
    }
    // The count is limited to the staging size, so reporting 2000 bytes for a 1024-byte block
    // sends 1024 and does not read past its end.
    if (bytesWritten != 0 && proxy->writeStaging != nullptr)
        Writer::EndBufferWrite(*m_Stream, buffer, proxy->writeOffset, std::min(bytesWritten, proxy->writeSize),
                               proxy->writeStaging);
    if (proxy->writeStaging != nullptr)
        FreeWithLabel(proxy->writeStaging, MemoryLabel::GfxThread);
    // The pointer and range are reset together. A stale pointer would be freed a second time by
    // the next BeginBufferWrite or by DeleteBuffer.
    proxy->writeStaging = nullptr;
    proxy->writeOffset = 0;
    proxy->writeSize = 0;
}

// Ends the client's use of the buffer. When serialising, the proxy itself is not deleted here,
// because the delete command and earlier commands in the stream still refer to it.
void GfxDeviceClient::DeleteBuffer(GfxBuffer* const buffer)
{
    if (buffer == nullptr)
        return;
    // Undoes the registration made when the buffer was created, and has to happen while the object
    // is still alive.
    UnregisterGfxBuffer(*this, *buffer);
    ThreadedBuffer* const proxy = GetThreadedBuffer(buffer);
    if (proxy->writeStaging != nullptr)
        FreeWithLabel(proxy->writeStaging, MemoryLabel::GfxThread);
    proxy->writeStaging = nullptr;
    if (m_Serializing)
    {
        Writer::Write<kGfxCommandDeleteBuffer>(*m_Stream, buffer);
        return;
    }
    if (m_Backend != nullptr && proxy->backend != nullptr)
        m_Backend->DeleteBuffer(proxy->backend);
    DeleteWithLabel(buffer, MemoryLabel::GfxThread);
}

// Equal layouts share one cached declaration. The created flag makes sure that its command is
// sent, or its backend object fetched, on the first request and not again.
VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const ChannelLayout& layout)
{
    auto* const declaration = static_cast<ThreadedVertexDeclaration*>(m_DeclarationCache->GetVertexDeclaration(layout));
    if (declaration == nullptr || declaration->created)
        return declaration;
    // An unthreaded client takes the backend path even during a recording, so the declaration is
    // ready at once and its creation is not recorded.
    if (m_Threaded && m_Serializing)
        Writer::Write<kGfxCommandGetVertexDeclaration>(*m_Stream, declaration, layout);
    else if (m_Backend != nullptr)
        declaration->backend = m_Backend->GetVertexDeclaration(layout);
    declaration->created = true;
    return declaration;
}

// Marks the bound surfaces as drawn to, then sends the proxies as they are. On the direct path the
// buffers and the declaration are first translated to their backend objects.
void GfxDeviceClient::DrawBuffers(GfxBuffer* const indexBuffer, const VertexStreamSource* const vertexStreams,
                                  const int streamCount, const DrawBuffersRange* const ranges, const int rangeCount,
                                  VertexDeclaration* const declaration, const VertexChannelBindings& bindings)
{
    BeforeDrawCall();
    if (m_Serializing)
    {
        Writer::DrawBuffers(*m_Stream, indexBuffer, vertexStreams, streamCount, ranges, rangeCount, declaration,
                            bindings);
        return;
    }
    if (m_Backend == nullptr)
        return;
    // The translated sources live in a fixed array of 16. A count of 20 is cut to 16 and a
    // negative one becomes 0, and the backend receives the clamped count.
    VertexStreamSource sources[16];
    const int count = std::min(std::max(streamCount, 0), 16);
    for (int i = 0; i < count; ++i)
        sources[i] = VertexStreamSource{GetBackendBuffer(vertexStreams[i].buffer), vertexStreams[i].stride};
    m_Backend->DrawBuffers(GetBackendBuffer(indexBuffer), sources, count, ranges, rangeCount,
                           GetBackendDeclaration(declaration), bindings);
}

void GfxDeviceClient::AddBatchingStats(const int triangles, const int vertices, const int draws)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandAddBatchingStats, AddBatchingStats(triangles, vertices, draws), triangles, vertices,
                         draws);
}

void GfxDeviceClient::AddDrawCallStats(const int primitives, const int vertices, const int calls)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandAddDrawCallStats, AddDrawCallStats(primitives, vertices, calls), primitives,
                         vertices, calls);
}

void GfxDeviceClient::AddSetPassCall()
{
    DEROZ_CLIENT_FORWARD(kGfxCommandAddSetPassCall, AddSetPassCall());
}

void GfxDeviceClient::EndAllGeometryJobs()
{
    GfxDevice::EndAllGeometryJobs();
}

void GfxDeviceClient::BeginDynamicBatching(const VertexChannelBindings& bindings, const uint32_t channelMask,
                                           const uint32_t vertexStride, VertexDeclaration* const declaration,
                                           const uint32_t maxVertices, const uint32_t maxIndices,
                                           const GfxPrimitiveType topology)
{
    // The declaration is sent as a proxy but passed to the backend translated. The vertex and
    // index limits are widened to 64 bits because the fixed fields of the command have that type.
    DEROZ_CLIENT_FORWARD(kGfxCommandBeginDynamicBatching,
                         BeginDynamicBatching(bindings, channelMask, vertexStride, GetBackendDeclaration(declaration),
                                              maxVertices, maxIndices, topology),
                         bindings, channelMask, vertexStride, declaration, static_cast<uint64_t>(maxVertices),
                         static_cast<uint64_t>(maxIndices), topology);
}

void GfxDeviceClient::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertexData,
                                       const uint32_t firstVertex, const uint32_t vertexCount,
                                       const uint16_t* const indices, const uint32_t indexCount,
                                       const int transformFlags)
{
    // The mesh data the addresses point into travels with a reference the
    // caller hands to ReleaseSharedMeshData after this call.
    DEROZ_CLIENT_FORWARD(
        kGfxCommandDynamicBatchMesh,
        DynamicBatchMesh(matrix, vertexData, firstVertex, vertexCount, indices, indexCount, transformFlags), matrix,
        vertexData, firstVertex, vertexCount, indices, indexCount, static_cast<int32_t>(transformFlags));
}

void GfxDeviceClient::EndDynamicBatching(const TransformType transformType)
{
    // The batch is drawn at its end, so this is where the surfaces are marked, not in
    // BeginDynamicBatching or DynamicBatchMesh.
    BeforeDrawCall();
    DEROZ_CLIENT_FORWARD(kGfxCommandEndDynamicBatching, EndDynamicBatching(transformType), transformType);
}

// Travels through the same stream as the draws that use the mesh. The release is therefore carried
// out after them, provided it is called after them.
void GfxDeviceClient::ReleaseSharedMeshData(ThreadSharedObject* const meshData)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandReleaseSharedMeshData, ReleaseSharedMeshData(meshData), meshData);
}

void GfxDeviceClient::ReleaseSharedTextureData(SharedTextureData* const textureData)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandReleaseSharedTextureData, ReleaseSharedTextureData(textureData), textureData);
}

// --- Skinning

GPUSkinPoseBuffer* GfxDeviceClient::CreateGPUSkinPoseBuffer()
{
    // Creates the proxy first and returns it without waiting. As with vertex declarations, an
    // unthreaded client calls the backend directly even while it records.
    ThreadedGPUSkinPoseBuffer* const proxy = NewWithLabel<ThreadedGPUSkinPoseBuffer>(MemoryLabel::GfxThread);
    if (m_Threaded && m_Serializing)
        Writer::Write<kGfxCommandCreateGPUSkinPoseBuffer>(*m_Stream, proxy);
    else if (m_Backend != nullptr)
        proxy->backend = m_Backend->CreateGPUSkinPoseBuffer();
    return reinterpret_cast<GPUSkinPoseBuffer*>(proxy);
}

// Null is ignored. When the command is written, the proxy must survive this call because the
// render thread still has to read it, so it is deleted here on the direct path alone.
void GfxDeviceClient::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* const poseBuffer)
{
    auto* const proxy = reinterpret_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer);
    if (proxy == nullptr)
        return;
    if (m_Threaded && m_Serializing)
    {
        Writer::Write<kGfxCommandDeleteGPUSkinPoseBuffer>(*m_Stream, proxy);
        return;
    }
    if (proxy->backend != nullptr && m_Backend != nullptr)
        m_Backend->DeleteGPUSkinPoseBuffer(proxy->backend);
    DeleteWithLabel(proxy, MemoryLabel::GfxThread);
}

void GfxDeviceClient::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* const poseBuffer, const Matrix4x4f* const bones,
                                           const int boneCount)
{
    auto* const proxy = reinterpret_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer);
    // The bone count is kept on the proxy at call time, with negative counts stored as 0. It is
    // updated before the render thread has seen the matrices.
    if (proxy != nullptr)
        proxy->boneCount = static_cast<uint32_t>(std::max(boneCount, 0));
    if (m_Threaded && m_Serializing)
        Writer::UpdateSkinPoseBuffer(*m_Stream, proxy, bones, boneCount);
    else if (m_Backend != nullptr)
        m_Backend->UpdateSkinPoseBuffer(proxy != nullptr ? proxy->backend : nullptr, bones, boneCount);
}

void GfxDeviceClient::SkinOnGPU(VertexBuffer* const source, GfxBuffer* const skinData,
                                GPUSkinPoseBuffer* const poseBuffer, VertexBuffer* const destination,
                                const int vertexCount, const int bonesPerVertex, const ChannelLayout& layout,
                                const bool lastThisFrame)
{
    auto* const proxy = reinterpret_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer);
    if (Writes<kGfxCommandSkinOnGPU>())
    {
        // The source buffer is sent inside a stream source record with a stride of 0. The payload
        // types must match the command table, which is why the integers and the flag are cast
        // explicitly.
        Writer::Write<kGfxCommandSkinOnGPU>(*m_Stream, GfxStreamSourceRecord{source, 0, 0}, skinData, proxy,
                                            static_cast<GfxBuffer*>(destination), static_cast<int32_t>(vertexCount),
                                            static_cast<int32_t>(bonesPerVertex), layout,
                                            static_cast<uint8_t>(lastThisFrame ? 1 : 0));
        return;
    }
    if (m_Backend != nullptr)
        m_Backend->SkinOnGPU(static_cast<VertexBuffer*>(GetBackendBuffer(source)), GetBackendBuffer(skinData),
                             proxy != nullptr ? proxy->backend : nullptr,
                             static_cast<VertexBuffer*>(GetBackendBuffer(destination)), vertexCount, bonesPerVertex,
                             layout, lastThisFrame);
}

// --- Render targets and surfaces

RenderSurfaceBase* GfxDeviceClient::BackendRecord(const RenderSurfaceHandle handle) const
{
    return GetBackendSurface(handle.object);
}

// Writes one mark to all bound colour surfaces and to the depth surface. The handles hold proxies
// of this client, which is what makes the casts valid.
void GfxDeviceClient::MarkActiveSurfaces(const int32_t mark)
{
    for (int i = 0; i < m_ActiveColorCount; ++i)
        if (m_ActiveColor[i].object != nullptr)
            static_cast<ThreadedRenderSurface*>(m_ActiveColor[i].object)->contentMark = mark;
    if (m_ActiveDepth.object != nullptr)
        static_cast<ThreadedRenderSurface*>(m_ActiveDepth.object)->contentMark = mark;
}

// Resets the two back buffers, which lose their marks at a present and at the start of the frame
// statistics. Other surfaces keep theirs.
void GfxDeviceClient::ClearSurfaceMarks()
{
    m_BackBufferColor->contentMark = 0;
    m_BackBufferDepth->contentMark = 0;
}

// Records the new targets on the client, updates the marks of surfaces that leave, and then sends
// or translates the setup. The cached targets are what Clear, BeforeDrawCall and the size getters
// work on.
void GfxDeviceClient::SetRenderTargets(const RenderTargetSetup& setup)
{
    const int count = std::min(std::max(setup.colorCount, 0), RenderTargetSetup::kMaxColorSurfaces);
    for (int i = 0; i < RenderTargetSetup::kMaxColorSurfaces; ++i)
    {
        // A surface that leaves its slot with contents gets mark 3. With mark 2 it becomes 3, with
        // mark 0 it stays 0, and a surface bound again in the same slot keeps its mark.
        RenderSurfaceBase* const previous = m_ActiveColor[i].object;
        if (previous != nullptr && (i >= count || setup.color[i].object != previous) &&
            static_cast<ThreadedRenderSurface*>(previous)->contentMark != 0)
            static_cast<ThreadedRenderSurface*>(previous)->contentMark = 3;
        // Slots past the count are emptied, so a later call with more targets does not compare
        // against stale handles.
        m_ActiveColor[i] = i < count ? setup.color[i] : RenderSurfaceHandle();
    }
    if (m_ActiveDepth.object != nullptr && m_ActiveDepth.object != setup.depth.object &&
        static_cast<ThreadedRenderSurface*>(m_ActiveDepth.object)->contentMark != 0)
        static_cast<ThreadedRenderSurface*>(m_ActiveDepth.object)->contentMark = 3;
    m_ActiveDepth = setup.depth;
    m_ActiveColorCount = count;
    m_ActiveTargetWord = setup.renderTextureWord;
    // The size comparison reads the proxies and reports a mismatch, but the setup is still
    // applied. Colour back buffers are left out of the check.
    const RenderSurfaceBase* const color = setup.color[0].object;
    const RenderSurfaceBase* const depth = setup.depth.object;
    if (color != nullptr && depth != nullptr && !color->backBuffer &&
        (color->width != depth->width || color->height != depth->height))
        ErrorString("Dimensions of color surface does not match dimensions of depth surface");

    if (m_Serializing)
    {
        Writer::Write<kGfxCommandSetRenderTargets>(*m_Stream, setup);
        return;
    }
    if (m_Backend == nullptr)
        return;
    // Works on a copy, because the caller's setup holds client proxies and has to keep them.
    RenderTargetSetup backend = setup;
    for (int i = 0; i < count; ++i)
    {
        // A proxy without a backend surface is replaced by the backend's own back buffer. This
        // also covers a null handle in one of the first count slots.
        RenderSurfaceBase* const record = BackendRecord(setup.color[i]);
        backend.color[i] = record != nullptr ? RenderSurfaceHandle(record) : m_Backend->GetBackBufferColorSurface();
    }
    RenderSurfaceBase* const depthRecord = BackendRecord(setup.depth);
    backend.depth = depthRecord != nullptr ? RenderSurfaceHandle(depthRecord) : m_Backend->GetBackBufferDepthSurface();
    m_Backend->SetRenderTargets(backend);
}

void GfxDeviceClient::ResolveColorSurface(const RenderSurfaceHandle source, const RenderSurfaceHandle destination)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandResolveColorSurface,
                         ResolveColorSurface(RenderSurfaceHandle(BackendRecord(source)),
                                             RenderSurfaceHandle(BackendRecord(destination))),
                         source.object, destination.object);
}

void GfxDeviceClient::ResolveDepthIntoTexture(const RenderSurfaceHandle color, const RenderSurfaceHandle depth)
{
    DEROZ_CLIENT_FORWARD(
        kGfxCommandResolveDepthIntoTexture,
        ResolveDepthIntoTexture(RenderSurfaceHandle(BackendRecord(color)), RenderSurfaceHandle(BackendRecord(depth))),
        color.object, depth.object);
}

// Sets the client's mark to 0 first, so a later unbind does not treat the discarded surface as one
// with contents.
void GfxDeviceClient::DiscardContents(RenderSurfaceHandle& handle)
{
    if (handle.object != nullptr)
        static_cast<ThreadedRenderSurface*>(handle.object)->contentMark = 0;
    RenderSurfaceHandle backend(BackendRecord(handle));
    DEROZ_CLIENT_FORWARD(kGfxCommandDiscardContents, DiscardContents(backend), handle.object);
}

void GfxDeviceClient::ResetActiveSurfaceMarks()
{
    MarkActiveSurfaces(0);
}

void GfxDeviceClient::ResetSurfaceMark(RenderSurfaceBase* const surface)
{
    if (surface != nullptr)
        static_cast<ThreadedRenderSurface*>(surface)->contentMark = 0;
}

// An index outside the colour slots gives an empty handle, as does a slot that SetRenderTargets
// left unused.
RenderSurfaceHandle GfxDeviceClient::GetActiveRenderColorSurface(const int index) const
{
    return index >= 0 && index < RenderTargetSetup::kMaxColorSurfaces ? m_ActiveColor[index] : RenderSurfaceHandle();
}

int GfxDeviceClient::GetCurrentTargetWidth() const
{
    const RenderSurfaceBase* const record = m_ActiveColor[0].object;
    if (record == nullptr)
        return 0;
    // A width of 0 on the proxy means that the client was not told the size, as can be the case
    // for a back buffer. The backend's record is asked then. Without a bound colour surface the
    // answer is 0.
    if (record->width == 0 && GetBackendSurface(record) != nullptr)
        return GetBackendSurface(record)->width;
    return record->width;
}

int GfxDeviceClient::GetCurrentTargetHeight() const
{
    const RenderSurfaceBase* const record = m_ActiveColor[0].object;
    if (record == nullptr)
        return 0;
    if (record->height == 0 && GetBackendSurface(record) != nullptr)
        return GetBackendSurface(record)->height;
    return record->height;
}

RenderSurfaceHandle GfxDeviceClient::GetBackBufferColorSurface()
{
    return RenderSurfaceHandle(m_BackBufferColor);
}

RenderSurfaceHandle GfxDeviceClient::GetBackBufferDepthSurface()
{
    return RenderSurfaceHandle(m_BackBufferDepth);
}

// Takes over the descriptions of the given surfaces into the client's own back buffer proxies.
// Handles that were given out earlier stay valid because the proxies themselves are not replaced.
void GfxDeviceClient::SetBackBufferColorDepthSurface(RenderSurfaceBase* const color, RenderSurfaceBase* const depth)
{
    const auto describe = [](ThreadedRenderSurface* const record, const RenderSurfaceBase* const source)
    {
        if (record == nullptr || source == nullptr)
            return;
        // Copies just the RenderSurfaceBase part of the source. The copy also overwrites the
        // backBuffer flag, which is why it is set again afterwards.
        std::memcpy(static_cast<void*>(record), static_cast<const void*>(source), sizeof(RenderSurfaceBase));
        record->backBuffer = true;
    };
    describe(m_BackBufferColor, color);
    describe(m_BackBufferDepth, depth);
    DEROZ_CLIENT_FORWARD(kGfxCommandSetBackBufferColorDepthSurface,
                         SetBackBufferColorDepthSurface(GetBackendSurface(color), GetBackendSurface(depth)), color,
                         depth);
}

// Returns a cleared proxy with usable defaults before the backend surface exists. The kind of
// surface is sent as well, since the backend allocates its own record.
RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(const bool colorSurface)
{
    ThreadedRenderSurface* const record = NewWithLabel<ThreadedRenderSurface>(MemoryLabel::GfxThread);
    std::memset(static_cast<void*>(record), 0, sizeof(ThreadedRenderSurface));
    record->samples = 1;
    record->depth = 1;
    record->dimension = kTexDim2D;
    record->colorSurface = colorSurface;
    if (m_Serializing)
        Writer::Write<kGfxCommandAllocRenderSurface>(*m_Stream, record, colorSurface);
    else if (m_Backend != nullptr)
        record->backend = m_Backend->AllocRenderSurface(colorSurface);
    return record;
}

// When serialising, the record is left alive because the command refers to it by address. On the
// direct path the backend surface goes first, since it is found through the proxy.
void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* const surface)
{
    if (surface == nullptr)
        return;
    if (m_Serializing)
    {
        Writer::Write<kGfxCommandDeallocRenderSurface>(*m_Stream, surface);
        return;
    }
    if (m_Backend != nullptr)
        m_Backend->DeallocRenderSurface(GetBackendSurface(surface));
    DeleteWithLabel(static_cast<ThreadedRenderSurface*>(surface), MemoryLabel::GfxThread);
}

// The result is known just on the direct path. When the command is written this returns true at
// once, so true there means that the request was sent and not that the surface exists.
bool GfxDeviceClient::CreateColorSurfacePlatform(RenderSurfaceBase* const surface, const RenderTextureFormat format)
{
    if (m_Serializing)
    {
        Writer::Write<kGfxCommandCreateColorSurfacePlatform>(*m_Stream, surface, format);
        return true;
    }
    RenderSurfaceBase* const backend = GetBackendSurface(surface);
    if (backend == nullptr || m_Backend == nullptr)
        return false;
    // Size, sample count and the other description fields are set on the proxy. They have to be
    // copied to the backend's record before its create call reads them.
    std::memcpy(static_cast<void*>(backend), static_cast<const void*>(surface), sizeof(RenderSurfaceBase));
    return m_Backend->CreateColorSurfacePlatform(backend, format);
}

// Works as the colour version does: true straight after writing the command, or the description
// copied across and the backend's own result returned.
bool GfxDeviceClient::CreateDepthSurfacePlatform(RenderSurfaceBase* const surface, const DepthBufferFormat format)
{
    if (m_Serializing)
    {
        Writer::Write<kGfxCommandCreateDepthSurfacePlatform>(*m_Stream, surface, format);
        return true;
    }
    RenderSurfaceBase* const backend = GetBackendSurface(surface);
    if (backend == nullptr || m_Backend == nullptr)
        return false;
    std::memcpy(static_cast<void*>(backend), static_cast<const void*>(surface), sizeof(RenderSurfaceBase));
    return m_Backend->CreateDepthSurfacePlatform(backend, format);
}

void GfxDeviceClient::DestroyRenderSurfacePlatform(RenderSurfaceBase* const surface)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandDestroyRenderSurfacePlatform,
                         DestroyRenderSurfacePlatform(GetBackendSurface(surface)), surface);
}

// The client copy happens now, so callers can read the destination's description straight away.
// The command repeats the copy for the backend records. Nothing happens if either surface is null.
void GfxDeviceClient::CopyRenderSurfaceDesc(RenderSurfaceBase* const destination, const RenderSurfaceBase* const source)
{
    if (destination == nullptr || source == nullptr)
        return;
    std::memcpy(static_cast<void*>(destination), static_cast<const void*>(source), sizeof(RenderSurfaceBase));
    DEROZ_CLIENT_FORWARD(kGfxCommandCopyRenderSurfaceDesc,
                         CopyRenderSurfaceDesc(GetBackendSurface(destination), GetBackendSurface(source)), destination,
                         const_cast<RenderSurfaceBase*>(source));
}

// Asks the backend directly without a command or a wait, and uses the base class's rule as long as
// there is no backend.
bool GfxDeviceClient::IsRenderSizeSupported(const int width, const int height, const RenderTextureFormat format,
                                            const DepthBufferFormat depthFormat) const
{
    return m_Backend != nullptr ? m_Backend->IsRenderSizeSupported(width, height, format, depthFormat)
                                : GfxDevice::IsRenderSizeSupported(width, height, format, depthFormat);
}

void GfxDeviceClient::EndRenderingToSurface(const RenderSurfaceHandle surface, const int value, const int mask)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandEndRenderingToSurface,
                         EndRenderingToSurface(RenderSurfaceHandle(BackendRecord(surface)), value, mask),
                         surface.object, value, mask);
}

// --- Texture data (written whenever threaded; they spoil recordings)

void GfxDeviceClient::UploadTexture2D(const TextureID texture, const TextureDimension dimension,
                                      const uint8_t* const data, const size_t dataSize, const int width,
                                      const int height, const TextureFormat format, const int mipCount,
                                      const uint32_t uploadFlags, const TextureColorSpace colorSpace,
                                      const int encoding)
{
    // Called by hand because this method uses its own encoder instead of the forwarding macro. An
    // upload inside a recording makes EndRecording give back no list, although the upload itself
    // is still carried out when the recorded bytes are played.
    NoteRecording<kGfxCommandUploadTexture2D>();
    if (m_Serializing)
        Writer::UploadTexture2D(*m_Stream, texture, dimension, data, dataSize, width, height, format, mipCount,
                                uploadFlags, colorSpace, encoding);
    else if (m_Backend != nullptr)
        m_Backend->UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags,
                                   colorSpace, encoding);
}

void GfxDeviceClient::UploadTextureSubData2D(const TextureID texture, const uint8_t* const data, const size_t dataSize,
                                             const int mipLevel, const int x, const int y, const int width,
                                             const int height, const TextureFormat format,
                                             const TextureColorSpace colorSpace)
{
    // The pixels travel in the stream here, since the writer's encoder for this command has no
    // by-address case.
    NoteRecording<kGfxCommandUploadTextureSubData2D>();
    if (m_Serializing)
        Writer::UploadTextureSubData2D(*m_Stream, texture, data, dataSize, mipLevel, x, y, width, height, format,
                                       colorSpace);
    else if (m_Backend != nullptr)
        m_Backend->UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format, colorSpace);
}

void GfxDeviceClient::UploadTextureCube(const TextureID texture, const uint8_t* const data, const size_t dataSize,
                                        const size_t faceDataSize, const int size, const TextureFormat format,
                                        const int mipCount, const uint32_t uploadFlags,
                                        const TextureColorSpace colorSpace)
{
    NoteRecording<kGfxCommandUploadTextureCube>();
    if (m_Serializing)
        Writer::UploadTextureCube(*m_Stream, texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags,
                                  colorSpace);
    else if (m_Backend != nullptr)
        m_Backend->UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags,
                                     colorSpace);
}

void GfxDeviceClient::UploadTexture3D(const TextureID texture, const uint8_t* const data, const size_t dataSize,
                                      const int width, const int height, const int depth, const TextureFormat format,
                                      const int mipCount, const uint32_t uploadFlags)
{
    NoteRecording<kGfxCommandUploadTexture3D>();
    if (m_Serializing)
        Writer::UploadTexture3D(*m_Stream, texture, data, dataSize, width, height, depth, format, mipCount,
                                uploadFlags);
    else if (m_Backend != nullptr)
        m_Backend->UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
}

void GfxDeviceClient::DeleteTexture(const TextureID texture)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandDeleteTexture, DeleteTexture(texture), texture);
}

// --- Frames, presentation, ownership and fences

SparseTextureInfo GfxDeviceClient::CreateSparseTexture(const TextureID texture, const int width, const int height,
                                                       const TextureFormat format, const int mipCount,
                                                       const TextureColorSpace colorSpace)
{
    // SendsSync below would mark a recording as failed too. This call follows the table's flag, as
    // the other texture methods do.
    NoteRecording<kGfxCommandCreateSparseTexture>();
    if (SendsSync())
    {
        // The reply is a local whose address goes into the command. That works because WriteSync
        // blocks until the worker has filled it in.
        SparseTextureInfo reply{};
        WriteSync<kGfxCommandCreateSparseTexture>(texture, static_cast<int32_t>(width), static_cast<int32_t>(height),
                                                  format, static_cast<int32_t>(mipCount), colorSpace, &reply);
        return reply;
    }
    if (m_Backend != nullptr)
        return m_Backend->CreateSparseTexture(texture, width, height, format, mipCount, colorSpace);
    return GfxDevice::CreateSparseTexture(texture, width, height, format, mipCount, colorSpace);
}

void GfxDeviceClient::UploadSparseTextureTile(const TextureID texture, const int tileX, const int tileY, const int mip,
                                              const uint8_t* const data, const size_t dataSize, const int rowPitch)
{
    NoteRecording<kGfxCommandUploadSparseTextureTile>();
    if (m_Serializing)
        Writer::UploadSparseTextureTile(*m_Stream, texture, tileX, tileY, mip, data, dataSize, rowPitch);
    else if (m_Backend != nullptr)
        m_Backend->UploadSparseTextureTile(texture, tileX, tileY, mip, data, dataSize, rowPitch);
}

// A threaded client answers true without asking the backend, so this also works before one is
// attached.
bool GfxDeviceClient::IsThreadable() const
{
    return m_Threaded || (m_Backend != nullptr && m_Backend->IsThreadable());
}

// Opens the frame, after waiting for the previous present if one is outstanding. That wait keeps
// the client from running further ahead of the render thread with every frame.
void GfxDeviceClient::BeginFrame()
{
    m_InsideFrame = true;
    if (m_Serializing)
    {
        // The pending flag is set when a present is written. It is cleared below whether or not a
        // wait took place, so the next present asks for a signal again.
        if (m_PresentPending && m_Worker != nullptr && WaitsForWorker())
            m_Worker->WaitForPresent();
        m_PresentPending = false;
        Writer::Write<kGfxCommandBeginFrame>(*m_Stream);
    }
    else if (m_Backend != nullptr)
    {
        m_Backend->BeginFrame();
    }
    if (m_Backend != nullptr)
        m_FrameCounter = m_Backend->GetFrameCounter();
}

void GfxDeviceClient::EndFrame()
{
    // A second EndFrame, or one without BeginFrame, sends nothing. HandleInvalidState relies on
    // the same flag to know whether it has to close and reopen the frame.
    if (!m_InsideFrame)
        return;
    m_InsideFrame = false;
    DEROZ_CLIENT_FORWARD(kGfxCommandEndFrame, EndFrame());
}

void GfxDeviceClient::PresentFrame()
{
    PresentFrameWithParams(nullptr);
}

void GfxDeviceClient::PresentFrameWithParams(const GfxPresentParams* const parameters)
{
    // The marks of the back buffers end with the present, so the next frame starts with both at 0.
    // This happens on the direct path too.
    ClearSurfaceMarks();
    if (!m_Serializing)
    {
        if (m_Backend == nullptr)
            return;
        if (parameters != nullptr)
            m_Backend->PresentFrameWithParams(parameters);
        else
            m_Backend->PresentFrame();
        return;
    }
    // Only the first present since the last BeginFrame asks the render thread for a signal. With
    // two presents in a row the first sends signal 1 and the second 0, which matches the single
    // WaitForPresent in BeginFrame.
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCounter;
    Writer::PresentFrame(*m_Stream, !wasPending, m_PresentCounter, parameters);
}

void GfxDeviceClient::SetDynamicVBOFrameIndex(const uint16_t frameIndex)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandSetDynamicVBOFrameIndex, SetDynamicVBOFrameIndex(frameIndex),
                         static_cast<int32_t>(frameIndex));
}

bool GfxDeviceClient::IsValidState()
{
    return m_Backend == nullptr || m_Backend->IsValidState();
}

// Returns true when the device is usable. Otherwise it finishes the geometry jobs, closes the
// frame, lets the backend recover on this thread and reopens the frame if recovery worked.
bool GfxDeviceClient::HandleInvalidState()
{
    if (m_Backend == nullptr || m_Backend->IsValidState())
        return true;
    // Jobs and frame are ended before ownership changes hands, while their commands can still
    // reach the render thread.
    EndAllGeometryJobs();
    const bool wasInFrame = m_InsideFrame;
    if (wasInFrame)
        EndFrame();
    AcquireThreadOwnership();
    const bool recovered = m_Backend->HandleInvalidState();
    ReleaseThreadOwnership();
    // The frame is reopened after ownership is back with the render thread. If recovery failed,
    // the frame stays closed and the caller gets false.
    if (wasInFrame && recovered)
    {
        BeginFrame();
        return true;
    }
    return recovered;
}

// Blocks until the render thread has carried out everything written before this command, because
// commands are read in order and the reply comes from this one.
void GfxDeviceClient::FinishRendering()
{
    if (SendsSync())
        WriteSync<kGfxCommandFinishRendering>();
    else if (m_Backend != nullptr)
        m_Backend->FinishRendering();
}

// Writes the fence to the ring even during a recording, since a recorded fence would be passed
// when the list is played and not now. The number returned is the count after the increment, so
// the first fence is 1. An unthreaded client returns 0.
uint32_t GfxDeviceClient::InsertCPUFence()
{
    if (!m_Threaded)
        return 0;
    Writer::Write<kGfxCommandInsertCPUFence>(m_Contexts[0].stream);
    return ++m_CPUFenceCount;
}

// Gives the number that the next InsertCPUFence will return, without inserting one. Work can be
// tagged with it before the fence is written.
uint32_t GfxDeviceClient::GetNextCPUFence()
{
    return m_Threaded ? m_CPUFenceCount + 1 : 0;
}

void GfxDeviceClient::WaitOnCPUFence(const uint32_t fence)
{
    if (!m_Threaded)
        return;
    // The difference is read as a signed number, so the test still works when the counter wraps.
    // With a count of 10, fence 11 gives 1 and is rejected, while 10 gives 0 and passes. With a
    // count of 2, fence 4294967295 gives -3 and counts as an older fence.
    ErrorAndReturnIf(static_cast<int32_t>(fence - m_CPUFenceCount) > 0, "CPU fence is invalid or very old!");
    if (m_Worker != nullptr && WaitsForWorker())
        m_Worker->WaitOnCPUFence(fence);
}

// Moves the device from the render thread to the calling thread, so that the backend can be called
// directly. Calls nest, and just the outermost one does the work. An unthreaded client needs no
// handover and returns at once.
void GfxDeviceClient::AcquireThreadOwnership()
{
    if (!m_Threaded)
        return;
    if (m_OwnershipDepth++ != 0)
        return;
    // The command tells the render thread to release the device, hence its name. The wait has to
    // finish before this thread acquires it, or two threads would hold the device together. It
    // goes to the ring because a recording would not be executed now.
    Writer::Write<kGfxCommandReleaseThreadOwnership>(m_Contexts[0].stream);
    WaitForWorker();
    if (m_Backend != nullptr)
        m_Backend->AcquireThreadOwnership();
    ClaimBackendGfxDevice();
    // Calls now go straight to the backend, unless a recording is open. Those still have to be
    // collected in the recording stream.
    m_Serializing = IsRecording();
}

// The counterpart of AcquireThreadOwnership, in reverse order: this thread lets go first, then the
// render thread is told to take the device. With a depth of 2 the call just lowers it to 1. A
// release without a matching acquire is ignored.
void GfxDeviceClient::ReleaseThreadOwnership()
{
    if (!m_Threaded || m_OwnershipDepth == 0)
        return;
    if (--m_OwnershipDepth != 0)
        return;
    if (m_Backend != nullptr)
        m_Backend->ReleaseThreadOwnership();
    m_Serializing = true;
    Writer::Write<kGfxCommandAcquireThreadOwnership>(m_Contexts[0].stream);
    // Waits until the render thread holds the device again, so the caller can rely on the handover
    // being complete when this returns.
    WaitForWorker();
}

// --- Immediate mode

void GfxDeviceClient::ImmediateVertex(const float x, const float y, const float z)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandImmediateVertex, ImmediateVertex(x, y, z), x, y, z);
}

void GfxDeviceClient::ImmediateNormal(const float x, const float y, const float z)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandImmediateNormal, ImmediateNormal(x, y, z), x, y, z);
}

void GfxDeviceClient::ImmediateColor(const float r, const float g, const float b, const float a)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandImmediateColor, ImmediateColor(r, g, b, a), r, g, b, a);
}

void GfxDeviceClient::ImmediateTexCoordAll(const float x, const float y, const float z)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandImmediateTexCoordAll, ImmediateTexCoordAll(x, y, z), x, y, z);
}

void GfxDeviceClient::ImmediateTexCoord(const int unit, const float x, const float y, const float z)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandImmediateTexCoord, ImmediateTexCoord(unit, x, y, z), unit, x, y, z);
}

void GfxDeviceClient::ImmediateBegin(const GfxPrimitiveType type, const VertexChannelBindings* const bindings)
{
    // Uses its own encoder because the bindings are optional and follow the fixed part when
    // present.
    if (m_Serializing)
        Writer::ImmediateBegin(*m_Stream, type, bindings);
    else if (m_Backend != nullptr)
        m_Backend->ImmediateBegin(type, bindings);
}

void GfxDeviceClient::ImmediateEnd()
{
    // The immediate vertices are drawn here, so the surfaces are marked at the end and not in
    // ImmediateBegin.
    BeforeDrawCall();
    DEROZ_CLIENT_FORWARD(kGfxCommandImmediateEnd, ImmediateEnd());
}

// --- Read-backs (synchronous)

bool GfxDeviceClient::CaptureScreenshot(const int left, const int bottom, const int width, const int height,
                                        uint8_t* const rgba32)
{
    // The pixel destination and the result flag are both passed by address. The render thread
    // writes them while this thread waits, so they are complete on return.
    if (!SendsSync())
        return m_Backend != nullptr && m_Backend->CaptureScreenshot(left, bottom, width, height, rgba32);
    bool result = false;
    WriteSync<kGfxCommandCaptureScreenshot>(left, bottom, width, height, rgba32, &result);
    return result;
}

// Works as CaptureScreenshot does, with the image passed by address. Without a synchronous worker
// and without a backend the answer is false and the image is left as it was.
bool GfxDeviceClient::ReadbackImage(ImageView& image, const int left, const int bottom, const int width,
                                    const int height, const int destinationX, const int destinationY)
{
    if (!SendsSync())
        return m_Backend != nullptr &&
               m_Backend->ReadbackImage(image, left, bottom, width, height, destinationX, destinationY);
    bool result = false;
    WriteSync<kGfxCommandReadbackImage>(&image, left, bottom, width, height, destinationX, destinationY, &result);
    return result;
}

void GfxDeviceClient::GrabIntoRenderTexture(const RenderSurfaceHandle color, const RenderSurfaceHandle depth,
                                            const int x, const int y, const int width, const int height)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandGrabIntoRenderTexture,
                         GrabIntoRenderTexture(RenderSurfaceHandle(BackendRecord(color)),
                                               RenderSurfaceHandle(BackendRecord(depth)), x, y, width, height),
                         color.object, depth.object, x, y, width, height);
}

// Has to run before the draw is written or executed. The bound surfaces get mark 2, which replaces
// the 1 left by a clear.
void GfxDeviceClient::BeforeDrawCall()
{
    MarkActiveSurfaces(2);
}

void GfxDeviceClient::SetActiveContext(void* const context)
{
    if (SendsSync())
        WriteSync<kGfxCommandSetActiveContext>(context);
    else if (m_Backend != nullptr)
        m_Backend->SetActiveContext(context);
}

// --- Statistics

void GfxDeviceClient::ResetFrameStats()
{
    // The client counts its own statistics apart from the backend's, so both sets have to be
    // reset. SaveStats and RestoreStats handle the two sets in pairs for the same reason.
    m_ClientStats.ResetCounters();
    DEROZ_CLIENT_FORWARD(kGfxCommandResetFrameStats, ResetFrameStats());
}

void GfxDeviceClient::BeginFrameStats()
{
    ClearSurfaceMarks();
    DEROZ_CLIENT_FORWARD(kGfxCommandBeginFrameStats, BeginFrameStats());
}

void GfxDeviceClient::EndFrameStats()
{
    DEROZ_CLIENT_FORWARD(kGfxCommandEndFrameStats, EndFrameStats());
}

void GfxDeviceClient::SaveStats()
{
    m_SavedClientStats = m_ClientStats;
    DEROZ_CLIENT_FORWARD(kGfxCommandSaveStats, SaveStats());
}

void GfxDeviceClient::RestoreStats()
{
    m_ClientStats = m_SavedClientStats;
    DEROZ_CLIENT_FORWARD(kGfxCommandRestoreStats, RestoreStats());
}

// Brings the backend's counters to the client without stalling. A threaded client takes the last
// set that the worker has made available and then asks for a new one, so the numbers belong to an
// earlier request. An unthreaded client copies the current ones.
void GfxDeviceClient::SynchronizeStats()
{
    if (!m_Threaded)
    {
        if (m_Backend != nullptr)
            GetFrameStats().CopyCountersFrom(m_Backend->GetFrameStats());
        return;
    }
    if (m_Worker != nullptr)
    {
        // Copied through a local, which the worker fills in, so the client's statistics are not
        // touched from two sides.
        GfxDeviceStats last;
        m_Worker->GetLastFrameStats(last);
        GetFrameStats().CopyCountersFrom(last);
    }
    // Written to the ring so that the request is served even while a recording is open. Its result
    // is picked up by the next call of this method.
    Writer::Write<kGfxCommandSynchronizeStats>(m_Contexts[0].stream);
}

void GfxDeviceClient::SetGlobalDepthBias(const float bias, const float slopeBias)
{
    // The base class keeps the values for the client's getters, and the command brings them to the
    // backend.
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    DEROZ_CLIENT_FORWARD(kGfxCommandSetGlobalDepthBias, SetGlobalDepthBias(bias, slopeBias), bias, slopeBias);
}

// --- Names (they spoil recordings)

void GfxDeviceClient::SetTextureName(const TextureID texture, const char* const name)
{
    // The name's characters follow the fixed part, so an encoder of its own is used and the
    // recording mark has to be set by hand. The text is copied into the stream and the caller may
    // free it afterwards.
    NoteRecording<kGfxCommandSetTextureName>();
    if (m_Serializing)
        Writer::SetTextureName(*m_Stream, texture, name);
    else if (m_Backend != nullptr)
        m_Backend->SetTextureName(texture, name);
}

void GfxDeviceClient::SetBufferName(GfxBuffer* const buffer, const char* const name)
{
    NoteRecording<kGfxCommandSetBufferName>();
    if (m_Serializing)
        Writer::SetBufferName(*m_Stream, buffer, name);
    else if (m_Backend != nullptr)
        m_Backend->SetBufferName(GetBackendBuffer(buffer), name);
}

// --- Queries and native access

void GfxDeviceClient::KickRenderThread()
{
    // Publishes what has been written to the ring so far without adding a command. It addresses
    // the ring by name, so it also works while m_Stream points at a recording.
    if (m_Threaded)
        m_Contexts[0].stream.WriteSubmitData();
}

RenderTextureFormat GfxDeviceClient::GetDefaultRTFormat() const
{
    return m_Backend != nullptr ? m_Backend->GetDefaultRTFormat() : GfxDevice::GetDefaultRTFormat();
}

RenderTextureFormat GfxDeviceClient::GetDefaultHDRRTFormat() const
{
    return m_Backend != nullptr ? m_Backend->GetDefaultHDRRTFormat() : GfxDevice::GetDefaultHDRRTFormat();
}

// The native device is fetched while this thread owns the device, which makes the call wait for
// the render thread twice. It is therefore too costly to use per draw.
void* GfxDeviceClient::GetNativeGfxDevice()
{
    if (m_Backend == nullptr)
        return nullptr;
    AcquireThreadOwnership();
    void* const native = m_Backend->GetNativeGfxDevice();
    ReleaseThreadOwnership();
    return native;
}

void* GfxDeviceClient::GetNativeTexturePointer(const TextureID texture)
{
    if (m_Backend == nullptr)
        return nullptr;
    AcquireThreadOwnership();
    void* const native = m_Backend->GetNativeTexturePointer(texture);
    ReleaseThreadOwnership();
    return native;
}

void GfxDeviceClient::IssuePluginEvent(const int eventID)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandIssuePluginEvent, IssuePluginEvent(eventID), eventID);
}

void GfxDeviceClient::SetRandomWriteTargetTexture(const int index, const TextureID texture)
{
    // Tracked on the client so that HasRandomWriteTargets can answer without a round trip. The
    // flag covers textures and buffers together, and ClearRandomWriteTargets resets it for both.
    m_RandomWriteTargetSet = true;
    DEROZ_CLIENT_FORWARD(kGfxCommandSetRandomWriteTargetTexture, SetRandomWriteTargetTexture(index, texture), index,
                         texture);
}

void GfxDeviceClient::SetRandomWriteTargetBuffer(const int index, const ComputeBufferID buffer)
{
    m_RandomWriteTargetSet = true;
    DEROZ_CLIENT_FORWARD(kGfxCommandSetRandomWriteTargetBuffer, SetRandomWriteTargetBuffer(index, buffer), index,
                         buffer);
}

void GfxDeviceClient::ClearRandomWriteTargets()
{
    m_RandomWriteTargetSet = false;
    DEROZ_CLIENT_FORWARD(kGfxCommandClearRandomWriteTargets, ClearRandomWriteTargets());
}

bool GfxDeviceClient::HasRandomWriteTargets() const
{
    return m_RandomWriteTargetSet;
}

void GfxDeviceClient::DrawNullGeometry(const GfxPrimitiveType topology, const int vertexCount, const int instanceCount)
{
    BeforeDrawCall();
    DEROZ_CLIENT_FORWARD(kGfxCommandDrawNullGeometry, DrawNullGeometry(topology, vertexCount, instanceCount), topology,
                         vertexCount, instanceCount);
}

void GfxDeviceClient::DrawNullGeometryIndirect(const GfxPrimitiveType topology, const ComputeBufferID argumentsBuffer,
                                               const uint32_t argumentsOffset)
{
    // The vertex count is in a buffer the client cannot read, but the bound surfaces are marked as
    // drawn to all the same.
    BeforeDrawCall();
    DEROZ_CLIENT_FORWARD(kGfxCommandDrawNullGeometryIndirect,
                         DrawNullGeometryIndirect(topology, argumentsBuffer, argumentsOffset), topology,
                         argumentsBuffer, argumentsOffset);
}

// --- Compute (the program travels as a box the render thread fills)

namespace
{
// The handles this client gives out hold a box, not a backend program. This and BackendProgram
// below are valid for handles made by CreateComputeProgram here.
ComputeProgramBox* BoxOf(const ComputeProgramHandle& program)
{
    return static_cast<ComputeProgramBox*>(program.object);
}
// Gives the real handle from the box, or an empty one if the handle is empty.
ComputeProgramHandle BackendProgram(const ComputeProgramHandle& program)
{
    return BoxOf(program) != nullptr ? BoxOf(program)->handle : ComputeProgramHandle();
}
} // namespace

void GfxDeviceClient::SetComputeBufferData(const ComputeBufferID buffer, const void* const data, const size_t size)
{
    NoteRecording<kGfxCommandSetComputeBufferData>();
    if (m_Serializing)
        Writer::SetComputeBufferData(*m_Stream, buffer, data, size);
    else if (m_Backend != nullptr)
        m_Backend->SetComputeBufferData(buffer, data, size);
}

void GfxDeviceClient::GetComputeBufferData(const ComputeBufferID buffer, void* const destination, const size_t size)
{
    // Reads back into the caller's memory, so it waits for the render thread. The call flushes the
    // pipeline of work written before it and should be used sparingly.
    if (SendsSync())
        WriteSync<kGfxCommandGetComputeBufferData>(buffer, static_cast<uint64_t>(size), destination);
    else if (m_Backend != nullptr)
        m_Backend->GetComputeBufferData(buffer, destination, size);
}

void GfxDeviceClient::CopyComputeBufferCount(const ComputeBufferID source, const ComputeBufferID destination,
                                             const uint32_t offset)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandCopyComputeBufferCount, CopyComputeBufferCount(source, destination, offset), source,
                         destination, offset);
}

// Returns a handle to a box before the program exists. The render thread stores the backend's
// handle in the box, and later commands name the same box, so they find the program when their
// turn comes.
ComputeProgramHandle GfxDeviceClient::CreateComputeProgram(const uint8_t* const code, const size_t size)
{
    NoteRecording<kGfxCommandCreateComputeProgram>();
    ComputeProgramBox* const box = NewWithLabel<ComputeProgramBox>(MemoryLabel::GfxThread);
    if (m_Serializing)
        Writer::CreateComputeProgram(*m_Stream, box, code, size);
    else if (m_Backend != nullptr)
        box->handle = m_Backend->CreateComputeProgram(code, size);
    ComputeProgramHandle handle;
    handle.object = box;
    return handle;
}

// The caller's handle is emptied first, so it cannot be used again after this call. When
// serialising, the box itself stays alive for the command, and on the direct path it is deleted
// here.
void GfxDeviceClient::DestroyComputeProgram(ComputeProgramHandle& program)
{
    ComputeProgramBox* const box = BoxOf(program);
    program.object = nullptr;
    if (box == nullptr)
        return;
    if (m_Serializing)
    {
        Writer::Write<kGfxCommandDestroyComputeProgram>(*m_Stream, box);
        return;
    }
    if (m_Backend != nullptr)
        m_Backend->DestroyComputeProgram(box->handle);
    DeleteWithLabel(box, MemoryLabel::GfxThread);
}

void GfxDeviceClient::ResetComputeProgram(ComputeProgramHandle& program)
{
    ComputeProgramHandle backend = BackendProgram(program);
    DEROZ_CLIENT_FORWARD(kGfxCommandResetComputeProgram, ResetComputeProgram(backend), BoxOf(program));
}

void GfxDeviceClient::DispatchComputeProgram(const ComputeProgramHandle program, const int threadGroupsX,
                                             const int threadGroupsY, const int threadGroupsZ)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandDispatchComputeProgram,
                         DispatchComputeProgram(BackendProgram(program), threadGroupsX, threadGroupsY, threadGroupsZ),
                         BoxOf(program), threadGroupsX, threadGroupsY, threadGroupsZ);
}

// Kernel, constant buffer list and resources are passed by address and changed in place. That is
// possible because the synchronous path does not return before the render thread has finished with
// them.
void GfxDeviceClient::ResolveComputeProgramResources(const ComputeProgramHandle program, ComputeShaderKernel& kernel,
                                                     ComputeConstantBufferList& constantBuffers,
                                                     ComputeShaderResources& resources, const bool preResolved)
{
    if (SendsSync())
        WriteSync<kGfxCommandResolveComputeProgramResources>(BoxOf(program), &kernel, &constantBuffers, &resources,
                                                             preResolved);
    else if (m_Backend != nullptr)
        m_Backend->ResolveComputeProgramResources(BackendProgram(program), kernel, constantBuffers, resources,
                                                  preResolved);
}

// Gives out up to 16 boxes, and outBuffers is filled before the backend has created anything.
// Entries past the sixteenth are left untouched.
void GfxDeviceClient::CreateComputeConstantBuffers(const int count, const uint32_t* const sizes,
                                                   ConstantBufferHandle* const outBuffers)
{
    const int boxCount = std::clamp(count, 0, Writer::kMaxComputeConstantBuffers);
    ConstantBufferBox* boxes[Writer::kMaxComputeConstantBuffers] = {};
    for (int i = 0; i < boxCount; ++i)
    {
        boxes[i] = NewWithLabel<ConstantBufferBox>(MemoryLabel::GfxThread);
        // The size has to be stored in the box, because the command sends the box pointers and not
        // the sizes array.
        boxes[i]->size = static_cast<int32_t>(sizes[i]);
        outBuffers[i].object = boxes[i];
    }
    if (m_Serializing)
    {
        Writer::CreateComputeConstantBuffers(*m_Stream, boxCount, boxes);
        return;
    }
    if (m_Backend == nullptr)
        return;
    // The backend fills plain handles, which are then moved into the boxes, so the caller's
    // handles keep pointing at boxes on this path too.
    ConstantBufferHandle handles[Writer::kMaxComputeConstantBuffers];
    m_Backend->CreateComputeConstantBuffers(boxCount, sizes, handles);
    for (int i = 0; i < boxCount; ++i)
        boxes[i]->handle = handles[i];
}

// Empties the caller's handles while it collects the boxes, before anything is destroyed. When
// serialising, the boxes are left for the command that names them.
void GfxDeviceClient::DestroyComputeConstantBuffers(const int count, ConstantBufferHandle* const buffers)
{
    const int boxCount = std::clamp(count, 0, Writer::kMaxComputeConstantBuffers);
    ConstantBufferBox* boxes[Writer::kMaxComputeConstantBuffers] = {};
    for (int i = 0; i < boxCount; ++i)
    {
        boxes[i] = static_cast<ConstantBufferBox*>(buffers[i].object);
        buffers[i].object = nullptr;
    }
    if (m_Serializing)
    {
        Writer::DestroyComputeConstantBuffers(*m_Stream, boxCount, boxes);
        return;
    }
    ConstantBufferHandle handles[Writer::kMaxComputeConstantBuffers];
    for (int i = 0; i < boxCount; ++i)
    {
        // An empty slot keeps its default handle, so the backend gets an array of the full count
        // with positions unchanged.
        if (boxes[i] != nullptr)
            handles[i] = boxes[i]->handle;
    }
    if (m_Backend != nullptr)
        m_Backend->DestroyComputeConstantBuffers(boxCount, handles);
    for (int i = 0; i < boxCount; ++i)
        DeleteWithLabel(boxes[i], MemoryLabel::GfxThread);
}

void GfxDeviceClient::UpdateComputeConstantBuffers(const int count, ConstantBufferHandle* const buffers,
                                                   const uint32_t dirtyMask, const size_t dataSize,
                                                   const uint8_t* const data, const uint32_t* const sizes,
                                                   const uint32_t* const offsets, const int32_t* const bindings)
{
    const int entryCount = std::clamp(count, 0, Writer::kMaxComputeConstantBuffers);
    if (m_Serializing)
    {
        // Gathers the values at one index of the four parallel arrays into one entry, which is
        // what the command carries. Count 3 gives three entries, and the rest of the zeroed array
        // is not sent.
        GfxConstantBufferEntry entries[Writer::kMaxComputeConstantBuffers] = {};
        for (int i = 0; i < entryCount; ++i)
            entries[i] = GfxConstantBufferEntry{static_cast<ConstantBufferBox*>(buffers[i].object), bindings[i],
                                                static_cast<int32_t>(sizes[i]), static_cast<int32_t>(offsets[i])};
        Writer::UpdateComputeConstantBuffers(*m_Stream, entryCount, entries, dirtyMask, data, dataSize);
        return;
    }
    if (m_Backend == nullptr)
        return;
    ConstantBufferHandle handles[Writer::kMaxComputeConstantBuffers];
    for (int i = 0; i < entryCount; ++i)
    {
        // An empty buffer handle becomes an empty backend handle instead of being skipped, because
        // dirtyMask, sizes, offsets and bindings are passed on with their original indices.
        if (const ConstantBufferBox* const box = static_cast<const ConstantBufferBox*>(buffers[i].object))
            handles[i] = box->handle;
    }
    m_Backend->UpdateComputeConstantBuffers(entryCount, handles, dirtyMask, dataSize, data, sizes, offsets, bindings);
}

void GfxDeviceClient::UpdateComputeResources(const ComputeResourceBindings& resources)
{
    if (m_Serializing)
        Writer::UpdateComputeResources(*m_Stream, resources);
    else if (m_Backend != nullptr)
        m_Backend->UpdateComputeResources(resources);
}

void GfxDeviceClient::CreateComputeBuffer(const ComputeBufferID buffer, const size_t count, const size_t stride,
                                          const uint32_t flags)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandCreateComputeBuffer, CreateComputeBuffer(buffer, count, stride, flags), buffer,
                         static_cast<uint64_t>(count), static_cast<uint64_t>(stride), flags);
}

void GfxDeviceClient::DestroyComputeBuffer(const ComputeBufferID buffer)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandDestroyComputeBuffer, DestroyComputeBuffer(buffer), buffer);
}

// --- Textures made outside, plug-ins, jobs, stereo and names

void GfxDeviceClient::RegisterNativeTexture(const TextureID texture, void* const nativeTexture,
                                            const TextureDimension dimension)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandRegisterNativeTexture, RegisterNativeTexture(texture, nativeTexture, dimension),
                         texture, nativeTexture, dimension);
}

void GfxDeviceClient::UnregisterNativeTexture(const TextureID texture)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandUnregisterNativeTexture, UnregisterNativeTexture(texture), texture);
}

void GfxDeviceClient::IssuePluginEventAndData(const GfxPluginEventCallback callback, const int eventData)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandIssuePluginEventAndData, IssuePluginEventAndData(callback, eventData), callback,
                         eventData);
}

void GfxDeviceClient::EndGeometryJob(const GeometryJobFence fence)
{
    // Handled by the base class, without a command written here.
    GfxDevice::EndGeometryJob(fence);
}

void GfxDeviceClient::ReleaseAsyncCommandArg(GfxDeviceAsyncCommand::Arg* const argument)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandReleaseAsyncCommandArg, ReleaseAsyncCommandArg(argument), argument);
}

void GfxDeviceClient::SetStereoTarget(const int eye)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandSetStereoTarget, SetStereoTarget(eye), eye);
}

void GfxDeviceClient::StereoHookA(const int value)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandStereoHookA, StereoHookA(value), value);
}

void GfxDeviceClient::StereoHookB(const int value)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandStereoHookB, StereoHookB(value), value);
}

void GfxDeviceClient::StereoHookC(const int value)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandStereoHookC, StereoHookC(value), value);
}

bool GfxDeviceClient::SetDisplayTarget(const int displayIndex)
{
    // The result cannot be known without waiting, so a serialising client sends the command and
    // returns false. Here false does not mean that the change was refused.
    if (m_Serializing)
    {
        Writer::Write<kGfxCommandSetDisplayTarget>(*m_Stream, displayIndex);
        return false;
    }
    return m_Backend != nullptr && m_Backend->SetDisplayTarget(displayIndex);
}

void GfxDeviceClient::SetRenderSurfaceName(const RenderSurfaceHandle surface, const char* const name)
{
    NoteRecording<kGfxCommandSetRenderSurfaceName>();
    // The proxy is sent when serialising and translated to the backend surface otherwise. An
    // unthreaded client that is not recording names the surface at once.
    if (m_Serializing)
        Writer::SetRenderSurfaceName(*m_Stream, surface.object, name);
    else if (m_Backend != nullptr)
        m_Backend->SetRenderSurfaceName(RenderSurfaceHandle(BackendRecord(surface)), name);
}

void GfxDeviceClient::SetGpuProgramName(GpuProgram* const program, const char* const name)
{
    NoteRecording<kGfxCommandSetGpuProgramName>();
    if (m_Serializing)
        Writer::SetGpuProgramName(*m_Stream, program, name);
    else if (m_Backend != nullptr)
        m_Backend->SetGpuProgramName(program, name);
}

void GfxDeviceClient::ProcessAsyncTextureUploads(const int timeSliceMilliseconds, const int bufferSizeMB)
{
    DEROZ_CLIENT_FORWARD(kGfxCommandProcessAsyncTextureUploads,
                         ProcessAsyncTextureUploads(timeSliceMilliseconds, bufferSizeMB),
                         static_cast<int32_t>(timeSliceMilliseconds), static_cast<int32_t>(bufferSizeMB));
}

// Waits until the requested upload is done. It returns true after the synchronous command, and
// also when there is no backend that could have work left. Otherwise the backend's answer is
// passed on.
bool GfxDeviceClient::SyncAsyncTextureUpload(void* const unused, AsyncUploadRequest* const request,
                                             const uint32_t ticket, const int bufferSizeMB)
{
    if (SendsSync())
    {
        WriteSync<kGfxCommandSyncAsyncTextureUpload>(unused, GfxAsyncUploadTicket{request, ticket, 0},
                                                     static_cast<int32_t>(bufferSizeMB));
        return true;
    }
    return m_Backend == nullptr || m_Backend->SyncAsyncTextureUpload(unused, request, ticket, bufferSizeMB);
}

bool GfxDeviceClient::QueryFlagDefaultTrue()
{
    return m_Backend != nullptr ? m_Backend->QueryFlagDefaultTrue() : true;
}

// Copies the parameters through the base class and then empties the active targets. Surfaces of
// another device must not stay there, because MarkActiveSurfaces casts what it finds to this
// client's own proxy type.
void GfxDeviceClient::CopyBuiltinParamsFrom(const GfxDevice& other)
{
    GfxDevice::CopyBuiltinParamsFrom(other);
    for (RenderSurfaceHandle& handle : m_ActiveColor)
        handle.Reset();
    m_ActiveDepth.Reset();
}

DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    // The dynamic VBO gets a reference to this client and so must not outlive it.
    return NewWithLabel<ThreadedDynamicVBO>(MemoryLabel::GfxDevice, *this);
}

// --- Display lists

bool GfxDeviceClient::BeginRecording()
{
    // Recordings do not nest, as there is one recording context. A second call returns false and
    // leaves the open recording untouched.
    if (m_RecordingDepth > 0)
        return false;
    ++m_RecordingDepth;
    GfxRecordingContext& previous = m_Contexts[m_CurrentContext];
    GfxRecordingContext& next = m_Contexts[1];
    // The recording starts with the caller's active stages, so IsShaderActive gives the same
    // answers until the recording sets programs of its own. The other fields start fresh.
    std::memcpy(next.stageActive, previous.stageActive, sizeof(next.stageActive));
    next.shadersSet = false;
    next.recordingFailed = false;
    next.stencilRefBits = 0;
    m_CurrentContext = 1;
    m_Stream = &next.stream;
    // Turns serialising on even for an unthreaded client, which is how its calls get into the
    // recording instead of the backend.
    m_Serializing = true;
    return true;
}

// Closes the recording, builds a display list from it, switches back to the ring and plays the
// list once. The caller receives the list if the recording can be replayed. Otherwise the result
// is false and the output pointer is null. Without an open recording nothing else happens.
bool GfxDeviceClient::EndRecording(ThreadedDisplayList** const outList, const ShaderPropertySheet* const sheet)
{
    if (outList != nullptr)
        *outList = nullptr;
    if (m_RecordingDepth == 0)
        return false;
    GfxRecordingContext& context = m_Contexts[1];
    // The end marker has to be part of the recorded bytes, so it is written before the buffer and
    // its size are handed to the list.
    Writer::Write<kGfxCommandEndDisplayList>(context.stream);
    ThreadedDisplayList* const list =
        NewWithLabel<ThreadedDisplayList>(MemoryLabel::GfxThread, *this, context.stream.GetBuffer(),
                                          static_cast<size_t>(context.stream.GetCurrentSize()), context);
    // Read before the context is cleared for the next recording. The list is also constructed
    // earlier, since the stream's bytes and the patch lists are gone after the lines below.
    const bool failed = context.recordingFailed;
    context.stream.Reset();
    for (dynamic_array<ParamPatchRecord>& patches : context.patches.lists)
        patches.clear();
    context.recordingFailed = false;
    context.shadersSet = false;
    --m_RecordingDepth;
    m_CurrentContext = 0;
    m_Stream = &m_Contexts[0].stream;
    // Recomputes the mode instead of restoring an old value. A threaded client goes back to
    // writing unless this thread owns the device, and an unthreaded client goes back to direct
    // calls.
    m_Serializing = m_Threaded && m_OwnershipDepth == 0;
    // The recorded calls have not been carried out so far, so the list is played now, after
    // m_Stream and m_Serializing are back to normal. This applies to a failed recording too. Its
    // commands still take effect once, and just the replay is refused.
    list->Call(sheet);
    if (failed)
    {
        list->Release(MemoryLabel::GfxThread);
        return false;
    }
    if (outList != nullptr)
        *outList = list;
    else
        list->Release(MemoryLabel::GfxThread);
    return true;
}

// --- Creation

GfxDevice* CreateGfxDeviceClient(const GfxDeviceRenderer renderer, const uint32_t flags)
{
    // This flag decides whether the client serialises through the ring. Whether a separate thread
    // reads the ring is decided later by the worker's startup arguments, so a threaded client can
    // exist with a worker that has no thread.
    const bool threaded = (flags & kGfxCreateThreaded) != 0;
    GfxDeviceClient* const client = NewWithLabel<GfxDeviceClient>(MemoryLabel::GfxDevice, threaded, flags);
    // A client without a worker is returned before any backend is created, so AttachBackend is not
    // called here. The setter of the base class is named explicitly, because the client's own
    // version would also write a command.
    if ((flags & kGfxCreateClientWithoutWorker) != 0)
    {
        client->GfxDevice::SetDeviceSetting(1);
        return client;
    }
    GfxDeviceWorker* const worker = client->GetWorker();
    GfxThreadableDevice* const backend =
        worker != nullptr ? worker->Startup(renderer, threaded && (flags & kGfxCreateWorkerWithoutThread) == 0,
                                            flags & kGfxCreateBackendHint)
                          : nullptr;
    // If startup fails the client is deleted, which deletes its worker as well, and the caller
    // gets null.
    if (backend == nullptr)
    {
        DeleteWithLabel(client, MemoryLabel::GfxDevice);
        return nullptr;
    }
    client->AttachBackend(backend);
    // The backend's creation callback runs on this thread, so it needs ownership. AttachBackend
    // has already returned ownership to the render thread, which is why it is taken again.
    client->AcquireThreadOwnership();
    backend->OnDeviceCreated(false);
    client->ReleaseThreadOwnership();
    return client;
}
