/*
 * Creates the Metal device and runs its frames, render passes, render targets, viewport state and
 * final blit. Setting targets only records a setup; the encoder opens later, at a clear or when a
 * draw needs it. Ending a pass closes the encoder and points the setup back at the back buffer, so
 * a target switch ends the old pass before it stores the new setup. A command buffer handed over
 * for commit carries a handler that reports its frame through a counted tracker. The platform
 * layer supplies device, queue and surfaces through hooks and calls the free functions at the end.
 */
#include "Runtime/Graphics/Backends/Metal/GfxDeviceMetal.h"

#include <algorithm>
#include <string>

#include "Platform/Metal/Metal.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/Metal/GpuProgramMetal.h"
#include "Runtime/Graphics/Device/DeviceTextureMap.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
// Starts with every hook null, and callers test each one before use. The hooks have to be set
// before a device is created, because without getMetalDevice the creation returns null.
MetalPlatformHooks gPlatformHooks = {};

// Looked up once per device creation; the device needs all of them.
const char* const kMetalClassNames[] = {
    "MTLDepthStencilDescriptor",
    "MTLStencilDescriptor",
    "MTLRenderPipelineDescriptor",
    "MTLRenderPipelineColorAttachmentDescriptor",
    "MTLRenderPassDescriptor",
    "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor",
    "MTLRenderPassDepthAttachmentDescriptor",
    "MTLRenderPassStencilAttachmentDescriptor",
    "MTLSamplerDescriptor",
    "MTLVertexDescriptor",
    "MTLVertexAttributeDescriptor",
    "MTLVertexBufferLayoutDescriptor",
    "MTLTextureDescriptor",
};

// A completion handler's context: the frame of the commit and the tracker it
// reports to, which outlives the device while handlers are pending.
struct CompletionRecord
{
    // Holds one counted reference, taken in TakeCommandBufferForCommit and given back by the
    // handler.
    MetalFrameTracker* tracker;
    uint32_t frame;
};

// Metal may run this on a thread of its own, hence the atomic store. The frame is published before
// the reference is dropped, since that drop may free the tracker. The record was made for this one
// call and is deleted here.
void RecordCompletedFrame(void* const context, MTLCommandBuffer*)
{
    CompletionRecord* const record = static_cast<CompletionRecord*>(context);
    record->tracker->lastCompleted.store(record->frame, std::memory_order_release);
    ReleaseFrameTracker(record->tracker);
    DeleteWithLabel(record, MemoryLabel::GfxDevice);
}

// The Final Blit's shaders.
const char* const kFinalBlitSource =
    "#include <metal_stdlib>\n"
    "using namespace metal;\n"
    "struct VertexIn { float4 position [[attribute(0)]]; };\n"
    "struct VertexOut { float4 position [[position]]; float2 uv; };\n"
    "vertex VertexOut vprog(VertexIn in [[stage_in]]) {\n"
    "    VertexOut out; out.position = float4(in.position.xy, 0.0, 1.0); out.uv = in.position.zw; return out; }\n"
    "constexpr sampler blitSampler(address::clamp_to_edge, filter::linear);\n"
    "fragment half4 fshader(VertexOut in [[stage_in]], texture2d<half> source [[texture(0)]]) {\n"
    "    return source.sample(blitSampler, in.uv); }\n";
} // namespace

// Replaces the whole set, so a hook left null in the argument is switched off even if it was set
// before.
void SetMetalPlatformHooks(const MetalPlatformHooks& hooks)
{
    gPlatformHooks = hooks;
}

const MetalPlatformHooks& GetMetalPlatformHooks()
{
    return gPlatformHooks;
}

// --- Creation

GfxDevice* CreateGfxDeviceMetal(const GfxDeviceRenderer renderer)
{
    // A null result means no Metal device: for another renderer, a missing class or a platform
    // layer that supplies no device. Nothing has been allocated by then, so the caller has nothing
    // to undo.
    if (renderer != kGfxRendererMetal)
        return nullptr;
    for (const char* const name : kMetalClassNames)
    {
        if (MetalBundleClassNamed(name) == nullptr)
        {
            ErrorString(std::string("Metal: class ") + name + " not found; no Metal device");
            return nullptr;
        }
    }

    uint32_t width = 0;
    uint32_t height = 0;
    if (gPlatformHooks.initMainDisplayRendering != nullptr)
        gPlatformHooks.initMainDisplayRendering(width, height);
    ConsolePrintf("Init: screen size %ux%u\n", width, height);

    MTLDevice* const device = gPlatformHooks.getMetalDevice != nullptr ? gPlatformHooks.getMetalDevice() : nullptr;
    if (device == nullptr)
        return nullptr;
    // The queue may be null. The device is still created, but EnsureCommandBuffer then yields no
    // command buffer and BeginPass opens no pass.
    MTLCommandQueue* const queue =
        gPlatformHooks.getMainDisplayCommandQueue != nullptr ? gPlatformHooks.getMainDisplayCommandQueue() : nullptr;
    // The capabilities are filled in before the device exists, since its methods read them;
    // SetProjectionMatrix, for one, takes the clip-space convention from there.
    InitializeMetalCaps(*device);
    return NewWithLabel<GfxDeviceMetal>(MemoryLabel::GfxDevice, device, queue);
}

void RegisterGfxDeviceMetal()
{
    RegisterGfxBackendFactory(kGfxBackendMetal, &CreateGfxDeviceMetal);
    RegisterGpuProgramFactory(kGfxBackendMetal, &CreateGpuProgramMetalForFactory);
}

// The renderer check is what makes the cast valid. The platform functions at the end of the file
// go through here, so they have no effect while another backend, or none, is active.
GfxDeviceMetal* FindGfxDeviceMetal()
{
    if (!IsGfxDeviceAvailable())
        return nullptr;
    GfxDevice& device = GetBackendGfxDevice();
    return device.GetRenderer() == kGfxRendererMetal ? static_cast<GfxDeviceMetal*>(&device) : nullptr;
}

// fetch_sub returns the count before the decrement, so 1 means this was the last reference. With
// two commits pending the count is 3; whichever of the device and the two handlers lets go last
// deletes the tracker. The acquire-release order makes earlier writes by the others visible before
// that.
void ReleaseFrameTracker(MetalFrameTracker* const tracker)
{
    if (tracker->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DeleteWithLabel(tracker, MemoryLabel::GfxDevice);
}

GfxDeviceMetal::GfxDeviceMetal(MTLDevice* const device, MTLCommandQueue* const queue)
    : m_Device(device), m_Queue(queue), m_FrameTracker(NewWithLabel<MetalFrameTracker>(MemoryLabel::GfxDevice))
{
    // The device keeps its own references to both objects and releases them in the destructor; the
    // platform layer's references are left untouched.
    MTLObject::Retain(m_Device);
    MTLObject::Retain(m_Queue);
    m_Renderer = kGfxRendererMetal;
    m_UserBackfaceMode = false;
    m_DeviceSetting = -1;
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_DeviceProjection.SetIdentity();
    m_WorldView.SetIdentity();

    // The ring's first slot is ready before the first frame.
    TakeFreshConstantBuffer();
    // DrawBuffers binds this buffer for attributes the mesh lacks, so they read as 1 in all four
    // components.
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_DefaultAttributes = m_Device->newBufferWithBytes(white, sizeof(white), 0);
    m_DefaultAttributes->setLabel("DefaultAttributes");

    // Marks all cached state as unknown, so the first draw sends everything to the encoder.
    InvalidateState();
    ResetFrameStats();
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    // An encoder must be ended before it is released, and ending the pass may still add mipmap
    // work to the command buffer, so this comes before anything is freed.
    EndPass();
    ReleaseDeviceBaseResources(*this);
    m_VertexDeclarations.Clear();
    for (auto& entry : m_Pipelines)
        MTLObject::Release(entry.second);
    for (auto& entry : m_DepthStencilStates)
        MTLObject::Release(entry.second);
    for (auto& entry : m_Samplers)
        MTLObject::Release(entry.second);
    for (auto& entry : m_BlendStates)
        DeleteWithLabel(entry.second, MemoryLabel::GfxDevice);
    for (auto& entry : m_DepthStates)
        DeleteWithLabel(entry.second, MemoryLabel::GfxDevice);
    for (auto& entry : m_StencilStates)
        DeleteWithLabel(entry.second, MemoryLabel::GfxDevice);
    for (auto& entry : m_RasterStates)
        DeleteWithLabel(entry.second, MemoryLabel::GfxDevice);

    // Every record of the texture map is this device's.
    if (DeviceTextureMap* const map = GetDeviceTextureMap())
    {
        // The identifiers are gathered first because removing a texture changes the map, which
        // must not happen while it is being walked.
        dynamic_array<TextureID> identifiers(MemoryLabel::GfxDevice);
        for (const auto& entry : *map)
            identifiers.push_back(entry.first);
        for (const TextureID texture : identifiers)
            RemoveTexture(texture);
    }
    for (RingSlot& slot : m_ConstantRing)
        MTLObject::Release(slot.buffer);
    MTLObject::Release(m_DefaultAttributes);
    MTLObject::Release(m_BlitLibrary);
    MTLObject::Release(m_BlitVertices);
    MTLObject::Release(m_BlitIndices);
    MTLObject::Release(m_BlitPipeline);
    MTLObject::Release(m_BlitTarget);
    // Only the textures are released; the two surface records stay. Their pointers are cleared so
    // that later code holding a record sees an empty surface.
    for (RenderSurfaceHandle handle : {GetBackBufferColorSurface(), GetBackBufferDepthSurface()})
    {
        if (RenderSurfaceMetal* const record = AsMetal(handle.object))
        {
            MTLObject::Release(record->texture);
            MTLObject::Release(record->secondTexture);
            record->texture = nullptr;
            record->secondTexture = nullptr;
        }
    }
    MTLObject::Release(m_CommandBuffer);
    MTLObject::Release(m_Queue);
    MTLObject::Release(m_Device);
    // Drops only the device's own reference. Handlers of command buffers still running on the GPU
    // keep the tracker alive and can report after the device is gone.
    ReleaseFrameTracker(m_FrameTracker);
}

void* GfxDeviceMetal::GetNativeGfxDevice()
{
    return m_Device;
}

DynamicVBO* GfxDeviceMetal::CreateDynamicVBO()
{
    // UpdateBuffer treats stream-out as a dynamic mode, so buffers filled in this mode have four
    // copies to rotate through.
    return CreateGenericDynamicVBO(*this, kGfxBufferModeStreamOut, 4 * 1024 * 1024, 64 * 1024);
}

// --- State validity

void GfxDeviceMetal::InvalidateState()
{
    // Forgets what the encoder was last told. This is needed whenever encoding moves to a new
    // encoder, because that one starts with default state, and a cached pipeline or vertex buffer
    // would wrongly be skipped as already set.
    GfxDevice::InvalidateState();
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    m_TexturesDirty = true;
    m_CurrentPipeline = nullptr;
    for (int i = 0; i < 4; ++i)
    {
        m_CurrentVertexBuffers[i] = nullptr;
        // A draw with a base vertex of 0 or more has an offset of at least 0, so -1 can't match
        // and forces the next bind.
        m_CurrentVertexOffsets[i] = -1;
    }
    m_StencilRef = -1;
}

void GfxDeviceMetal::SetInvertProjectionMatrix(const bool invert)
{
    if (invert == GetInvertProjectionMatrix())
        return;
    // The flag has to change first, as SetProjectionMatrix reads it when it builds the device
    // matrix. That matrix is made from the caller's original projection, not from the converted
    // one.
    GfxDevice::SetInvertProjectionMatrix(invert);
    SetProjectionMatrix(m_Projection);
    m_RasterDirty = true;
    // The inversion is part of the depth-stencil key, so a different state object may be needed.
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetUserBackfaceMode(const bool enable)
{
    // An unchanged value returns early, here and in the next setters, so that repeated calls don't
    // make the next draw send the raster state again.
    if (m_UserBackfaceMode == enable)
        return;
    m_UserBackfaceMode = enable;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetNegativeScaleWinding(const bool negativeScale)
{
    if (m_NegativeScale == negativeScale)
        return;
    m_NegativeScale = negativeScale;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetForceCullMode(const int cullMode)
{
    if (m_ForceCullMode == cullMode)
        return;
    m_ForceCullMode = cullMode;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetWireframe(const bool wireframe)
{
    if (m_Wireframe == wireframe)
        return;
    m_Wireframe = wireframe;
    m_RasterDirty = true;
}

bool GfxDeviceMetal::GetWireframe() const
{
    return m_Wireframe;
}

void GfxDeviceMetal::SetSRGBWrite(const bool enable)
{
    m_SRGBWrite = enable;
}

bool GfxDeviceMetal::GetSRGBWrite() const
{
    return m_SRGBWrite;
}

// --- Frames

void GfxDeviceMetal::EnsureCommandBuffer()
{
    // The command buffer is made on demand: TakeCommandBufferForCommit leaves none behind, and the
    // next user gets a new one here. With one already present the call does nothing, so it can be
    // made before any encoding.
    if (m_CommandBuffer == nullptr && m_Queue != nullptr)
        m_CommandBuffer = m_Queue->commandBuffer();
}

// The frame number rises first, because the constant ring and the buffers stamp their last use
// with it. Work encoded from here on belongs to the new frame.
void GfxDeviceMetal::StartFrame(RenderSurfaceBase* const color, RenderSurfaceBase* const depth)
{
    m_FrameNumber.fetch_add(1, std::memory_order_relaxed);
    EnsureCommandBuffer();
    SetBackBufferColorDepthSurface(color, depth);
    RenderSurfaceBase* const backColor = GetBackBufferColorSurface().object;
    RenderSurfaceBase* const backDepth = GetBackBufferDepthSurface().object;
    if (backColor != nullptr)
        backColor->loadAction = kLoadActionClear;
    if (backDepth != nullptr)
        backDepth->loadAction = kLoadActionClear;

    RenderTargetSetup setup = {};
    setup.colorCount = 1;
    setup.color[0] = RenderSurfaceHandle(backColor);
    setup.depth = RenderSurfaceHandle(backDepth);
    setup.mipLevel = 0;
    // -1 stands for a target that isn't a cube face; BeginPass clamps it to slice 0.
    setup.cubemapFace = -1;
    if (backColor != nullptr)
    {
        // The action moves into this setup, and the surface goes back to load, so a later setup
        // built from the surface doesn't inherit the clear.
        setup.colorLoadAction[0] = backColor->loadAction;
        backColor->loadAction = kLoadActionLoad;
    }
    if (backDepth != nullptr)
    {
        setup.depthLoadAction = backDepth->loadAction;
        backDepth->loadAction = kLoadActionLoad;
    }
    SetRenderTargets(setup);
    // Comes after the frame number has changed, so the slot is compared and stamped with the new
    // number.
    AdvanceConstantRing();
}

// Hands the command buffer to the caller, who commits it. The member is cleared first, so later
// encoding goes to a new buffer. Any open pass must be ended before this, since Metal doesn't
// accept a commit with an active encoder. With no buffer, nothing is registered and null is
// returned.
MTLCommandBuffer* GfxDeviceMetal::TakeCommandBufferForCommit()
{
    MTLCommandBuffer* const buffer = m_CommandBuffer;
    m_CommandBuffer = nullptr;
    if (buffer == nullptr)
        return nullptr;
    // The reference is taken before the handler is added, so the tracker is covered from the
    // moment the handler exists. Relaxed order is enough for the increment, because the device
    // already holds a reference at this point.
    m_FrameTracker->references.fetch_add(1, std::memory_order_relaxed);
    CompletionRecord* const record =
        NewWithLabel<CompletionRecord>(MemoryLabel::GfxDevice, CompletionRecord{m_FrameTracker, GetFrameNumber()});
    buffer->addCompletedHandler(&RecordCompletedFrame, record);
    return buffer;
}

void GfxDeviceMetal::BeginFrame()
{
    const uint32_t frame = GetFrameNumber();
    // The hooks run only if the frame number differs from the one noted at the last takeover, so a
    // repeated BeginFrame under the same number doesn't fetch the display surfaces again.
    if (int64_t(frame) != m_TakenOverFrame)
    {
        if (gPlatformHooks.startFrameRendering != nullptr)
            gPlatformHooks.startFrameRendering();
        RenderSurfaceBase* const color = gPlatformHooks.getMainDisplayColorSurface != nullptr
                                             ? gPlatformHooks.getMainDisplayColorSurface()
                                             : nullptr;
        RenderSurfaceBase* const depth = gPlatformHooks.getMainDisplayDepthSurface != nullptr
                                             ? gPlatformHooks.getMainDisplayDepthSurface()
                                             : nullptr;
        // When the platform gives neither surface, the previous back buffer stays in place.
        if (color != nullptr || depth != nullptr)
            SetBackBufferColorDepthSurface(color, depth);
        m_TakenOverFrame = frame;
    }
    m_InsideFrame = true;
    EnsureCommandBuffer();
}

void GfxDeviceMetal::EndFrame()
{
    m_InsideFrame = false;
}

void GfxDeviceMetal::PresentFrame()
{
    // The pass is closed before the hook runs, so the command buffer is ready to be committed from
    // there. The cached state is dropped afterwards, as the next frame encodes into a new encoder.
    EndPass();
    if (gPlatformHooks.notifyPresent != nullptr)
        gPlatformHooks.notifyPresent(*this);
    InvalidateState();
}

// --- Passes

void GfxDeviceMetal::EnsurePass()
{
    if (!m_PassOpen)
    {
        // With no clear flags the colour goes unused. Depth 1 and stencil 0 do matter: BeginPass
        // applies them when the setup's depth load action is clear.
        const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        BeginPass(0, black, 1.0f, 0);
    }
}

// Turns the recorded setup into a Metal pass and opens its encoder. Any earlier pass must have
// ended, since a command buffer takes one encoder at a time. Without a command buffer or encoder
// the pass stays closed, and later calls see a null encoder.
void GfxDeviceMetal::BeginPass(const uint32_t clearFlags, const float color[4], const float depth, const int stencil)
{
    EnsureCommandBuffer();
    if (m_CommandBuffer == nullptr)
        return;
    MTLRenderPassDescriptor pass;
    // Keeps the face within the six slices of a cube map: -1 becomes 0, and 7 would become 5.
    const uint32_t slice = uint32_t(std::clamp(m_ActiveSetup.cubemapFace, 0, 5));
    const uint32_t level = uint32_t(std::max(m_ActiveSetup.mipLevel, 0));
    for (int i = 0; i < m_ActiveSetup.colorCount && i < RenderTargetSetup::kMaxColorSurfaces; ++i)
    {
        RenderSurfaceMetal* const surface = AsMetal(m_ActiveSetup.color[i].object);
        if (surface == nullptr || surface->texture == nullptr)
            continue;
        MTLRenderPassColorAttachmentDescriptor& attachment = pass.colorAttachments[i];
        attachment.texture = surface->texture;
        attachment.slice = slice;
        attachment.level = level;
        attachment.clearColor = MTLClearColor{color[0], color[1], color[2], color[3]};
        // A requested clear wins over the surface's own load action. DontCare lets the GPU skip
        // reading the old contents, which are then undefined.
        if ((clearFlags & kGfxClearColor) != 0)
            attachment.loadAction = MTLLoadActionClear;
        else if (surface->loadAction == kLoadActionDontCare)
            attachment.loadAction = MTLLoadActionDontCare;
        else
            attachment.loadAction = MTLLoadActionLoad;
        // A multisampled colour surface is resolved into its second texture when the pass ends,
        // and the samples themselves aren't stored. This takes precedence over the setup's store
        // action.
        if (surface->samples >= 2)
        {
            attachment.storeAction = MTLStoreActionMultisampleResolve;
            attachment.resolveTexture = surface->secondTexture;
        }
        else if (m_ActiveSetup.colorStoreAction[i] == kMetalStoreActionNotNeeded)
            attachment.storeAction = MTLStoreActionDontCare;
        else
            attachment.storeAction = MTLStoreActionStore;
    }
    if (RenderSurfaceMetal* const surface = AsMetal(m_ActiveSetup.depth.object))
    {
        const uint8_t depthLoad = m_ActiveSetup.depthLoadAction;
        // Multisampled depth is dropped at the end of the pass, as nothing here resolves it; a
        // later pass can't load it.
        const MTLStoreAction store =
            m_ActiveSetup.depthStoreAction == kMetalStoreActionNotNeeded || surface->samples >= 2
                ? MTLStoreActionDontCare
                : MTLStoreActionStore;
        // Depth and stencil share the setup's load action, but each has its own clear flag, so one
        // can be cleared while the other is loaded.
        const auto loadFor = [depthLoad](const bool clear)
        {
            if (clear || depthLoad == kLoadActionClear)
                return MTLLoadActionClear;
            return depthLoad == kLoadActionDontCare ? MTLLoadActionDontCare : MTLLoadActionLoad;
        };
        if (surface->texture != nullptr)
        {
            pass.depthAttachment.texture = surface->texture;
            pass.depthAttachment.slice = slice;
            pass.depthAttachment.clearDepth = depth;
            pass.depthAttachment.loadAction = loadFor((clearFlags & kGfxClearDepth) != 0);
            pass.depthAttachment.storeAction = store;
        }
        // For a depth surface the second texture holds the stencil; for a colour surface, above,
        // it is the resolve target.
        if (surface->secondTexture != nullptr)
        {
            pass.stencilAttachment.texture = surface->secondTexture;
            pass.stencilAttachment.slice = slice;
            pass.stencilAttachment.clearStencil = uint32_t(stencil);
            pass.stencilAttachment.loadAction = loadFor((clearFlags & kGfxClearStencil) != 0);
            pass.stencilAttachment.storeAction = store;
        }
    }
    m_Encoder = m_CommandBuffer->renderCommandEncoderWithDescriptor(pass);
    if (m_Encoder == nullptr)
        return;
    m_PassOpen = true;
    // A new encoder knows nothing of rectangles set while no pass was open, so they are sent now.
    // m_PassOpen has to be true by then, or the call would return early.
    ApplyViewportAndScissor();
}

// Can be called without an open pass; it then only resets the setup. Afterwards the active target
// is the back buffer with a full-size viewport and scissor, so a caller that wants other targets
// must set them again.
void GfxDeviceMetal::EndPass()
{
    if (m_PassOpen && m_Encoder != nullptr)
    {
        m_Encoder->endEncoding();
        // Mipmaps are built for the first colour target only, and only if it has both the mipmap
        // and the automatic flag. It needs a blit encoder, which can't be opened until the render
        // encoder has ended.
        RenderSurfaceMetal* const color = AsMetal(m_ActiveSetup.color[0].object);
        const int autoMips = kSurfaceMetalMipMaps | kSurfaceMetalAutoMips;
        if (color != nullptr && color->texture != nullptr && (color->flags & autoMips) == autoMips &&
            m_CommandBuffer != nullptr)
        {
            if (MTLBlitCommandEncoder* const blit = m_CommandBuffer->blitCommandEncoder())
            {
                blit->generateMipmapsForTexture(color->texture);
                blit->endEncoding();
            }
        }
    }
    m_Encoder = nullptr;
    m_PassOpen = false;

    RenderSurfaceBase* const backColor = GetBackBufferColorSurface().object;
    m_ActiveSetup.color[0] = RenderSurfaceHandle(backColor);
    for (int i = 1; i < RenderTargetSetup::kMaxColorSurfaces; ++i)
        m_ActiveSetup.color[i].Reset();
    m_ActiveSetup.colorCount = 1;
    m_ActiveSetup.depth = GetBackBufferDepthSurface();
    m_ActiveSetup.mipLevel = 0;
    // A full rectangle stays the same when flipped for the back buffer, so the converted copies
    // can be set directly, without ToMetalRect.
    const RectInt full(0, 0, backColor != nullptr ? backColor->width : 0, backColor != nullptr ? backColor->height : 0);
    m_Viewport = full;
    m_Scissor = full;
    m_MetalViewport = full;
    m_MetalScissor = full;
}

void GfxDeviceMetal::Clear(const uint32_t clearFlags, const float color[4], const float depth, const int stencil)
{
    // Metal clears attachments only when a pass begins. With a pass already open the platform's
    // quad does the clearing; otherwise a new pass opens with the clear as its load action, which
    // costs no draw.
    if (m_PassOpen)
    {
        if (gPlatformHooks.clearWithQuad != nullptr)
            gPlatformHooks.clearWithQuad(clearFlags & kGfxClearAll, color);
        return;
    }
    BeginPass(clearFlags & kGfxClearAll, color, depth, stencil);
}

// --- Render targets

void GfxDeviceMetal::SetRenderTargets(const RenderTargetSetup& setup)
{
    // The surfaces, colour count, mip level, cube face and the word after them.
    constexpr size_t kComparedBytes = offsetof(RenderTargetSetup, flags);
    // The comparison is by bytes, so padding counts as well; setups should start out zeroed, as
    // the one in StartFrame does. An equal setup keeps the pass open and avoids storing and
    // reloading the targets.
    if (std::memcmp(&setup, &m_ActiveSetup, kComparedBytes) == 0)
        return;
    ++GetFrameStats().counters.renderTargetSwitches;
    InvalidateState();
    // Must come before ApplySetup: EndPass still needs the old colour target for its mipmaps, and
    // it overwrites the setup when it is done.
    EndPass();
    ApplySetup(setup);
}

// Switches without comparing, so even identical targets start a new pass, and the switch isn't
// counted in the frame statistics.
void GfxDeviceMetal::SetRenderTargetsImmediate(const RenderTargetSetup& setup)
{
    EndPass();
    ApplySetup(setup);
}

void GfxDeviceMetal::ApplySetup(const RenderTargetSetup& setup)
{
    m_ActiveSetup = setup;
    // Comes after the assignment, because the rectangles are sized and flipped according to the
    // new first colour target.
    SetViewportAndScissorToTarget();
}

void GfxDeviceMetal::SetViewportAndScissorToTarget()
{
    const RenderSurfaceBase* const color = m_ActiveSetup.color[0].object;
    const int mip = std::max(m_ActiveSetup.mipLevel, 0);
    // Uses the size of the chosen mip level: a target 256 wide at level 3 gets a width of 32.
    // Without a colour target the rectangle is empty.
    const RectInt full(0, 0, color != nullptr ? color->width >> mip : 0, color != nullptr ? color->height >> mip : 0);
    SetViewport(full);
    SetScissorRect(full);
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(const int index) const
{
    return index >= 0 && index < RenderTargetSetup::kMaxColorSurfaces ? m_ActiveSetup.color[index]
                                                                      : RenderSurfaceHandle();
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderDepthSurface() const
{
    return m_ActiveSetup.depth;
}

int GfxDeviceMetal::GetActiveRenderTargetCount() const
{
    return m_ActiveSetup.colorCount;
}

// Nothing is left to do here: resolving is part of the pass's store action, and EndPass builds the
// mipmaps.
void GfxDeviceMetal::EndRenderingToSurface(RenderSurfaceHandle, int, int)
{
}

// --- Viewport and scissor

RectInt GfxDeviceMetal::ToMetalRect(const RectInt& rect) const
{
    // The engine's rectangles count y from the bottom, Metal's from the top, so those for the back
    // buffer are flipped. At a height of 100, y 10 with height 20 becomes y 70. Other targets keep
    // the rectangle unchanged.
    const RenderSurfaceBase* const color = m_ActiveSetup.color[0].object;
    if (color == nullptr || !color->backBuffer)
        return rect;
    const int surfaceHeight = color->height;
    RectInt flipped = rect;
    flipped.y = std::max(0, surfaceHeight - rect.y - rect.height);
    // Cuts off the part beyond the surface: at a height of 100, y 90 with height 20 becomes y 0
    // with height 10.
    if (rect.y + rect.height > surfaceHeight)
        flipped.height = std::max(surfaceHeight - rect.y, 0);
    return flipped;
}

void GfxDeviceMetal::ApplyViewportAndScissor()
{
    if (!m_PassOpen || m_Encoder == nullptr)
        return;
    m_Encoder->setViewport(MTLViewport{double(m_MetalViewport.x), double(m_MetalViewport.y),
                                       double(m_MetalViewport.width), double(m_MetalViewport.height), 0.0, 1.0});
    // The scissor fields are unsigned, so negative values are raised to 0; -5 would otherwise turn
    // into a number above four billion.
    m_Encoder->setScissorRect(
        MTLScissorRect{uint32_t(std::max(m_MetalScissor.x, 0)), uint32_t(std::max(m_MetalScissor.y, 0)),
                       uint32_t(std::max(m_MetalScissor.width, 0)), uint32_t(std::max(m_MetalScissor.height, 0))});
}

void GfxDeviceMetal::SetViewport(const RectInt& rect)
{
    // Stores both forms: the caller's rectangle for GetViewport and the converted one for the
    // encoder. With no pass open nothing is sent, and BeginPass applies the stored one later.
    m_Viewport = rect;
    m_MetalViewport = ToMetalRect(rect);
    if (m_PassOpen && m_Encoder != nullptr)
        m_Encoder->setViewport(MTLViewport{double(m_MetalViewport.x), double(m_MetalViewport.y),
                                           double(m_MetalViewport.width), double(m_MetalViewport.height), 0.0, 1.0});
}

RectInt GfxDeviceMetal::GetViewport() const
{
    return m_Viewport;
}

void GfxDeviceMetal::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_MetalScissor = ToMetalRect(rect);
    if (m_PassOpen && m_Encoder != nullptr)
        m_Encoder->setScissorRect(
            MTLScissorRect{uint32_t(std::max(m_MetalScissor.x, 0)), uint32_t(std::max(m_MetalScissor.y, 0)),
                           uint32_t(std::max(m_MetalScissor.width, 0)), uint32_t(std::max(m_MetalScissor.height, 0))});
}

// The scissor test can't be turned off in Metal, so it is set to cover the whole target instead.
void GfxDeviceMetal::DisableScissor()
{
    const RenderSurfaceBase* const color = m_ActiveSetup.color[0].object;
    SetScissorRect(RectInt(0, 0, color != nullptr ? color->width : 0, color != nullptr ? color->height : 0));
}

bool GfxDeviceMetal::IsScissorEnabled() const
{
    return false;
}

RectInt GfxDeviceMetal::GetScissorRect() const
{
    return m_Scissor;
}

// --- The Final Blit

void GfxDeviceMetal::PrepareFinalBlit(RenderSurfaceBase* const target)
{
    RenderSurfaceMetal* const surface = AsMetal(target);
    if (surface == nullptr || surface->texture == nullptr)
        return;
    // Retained before the old target is released, so that preparing the same texture twice can't
    // free it in between.
    MTLObject::Retain(surface->texture);
    MTLObject::Release(m_BlitTarget);
    m_BlitTarget = surface->texture;
    if (m_BlitLibrary == nullptr)
    {
        NSError* error = nullptr;
        m_BlitLibrary = m_Device->newLibraryWithSource(kFinalBlitSource, &error);
        MTLObject::Release(error);
        // Each vertex is x, y, u, v, which the shader splits into position and texture coordinate.
        // The top left corner (-1, 1) has v = 0 and the bottom left v = 1, so v runs downwards, as
        // in Metal textures.
        const float vertices[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
        const uint16_t indices[6] = {0, 1, 2, 2, 3, 0};
        m_BlitVertices = m_Device->newBufferWithBytes(vertices, sizeof(vertices), 0);
        m_BlitIndices = m_Device->newBufferWithBytes(indices, sizeof(indices), 0);
    }
    const uint32_t format = surface->texture->pixelFormat();
    // The library and the quad are kept for good, but a pipeline is tied to its target's pixel
    // format, so a new format needs a new one. After a failed attempt the pipeline is null and the
    // next call tries again.
    if (m_BlitPipeline != nullptr && format == m_BlitFormat)
        return;
    MTLObject::Release(m_BlitPipeline);
    m_BlitPipeline = nullptr;
    m_BlitFormat = format;
    if (m_BlitLibrary == nullptr)
        return;

    MTLRenderPipelineDescriptor descriptor;
    descriptor.label = "Final Blit";
    descriptor.vertexFunction = m_BlitLibrary->newFunctionWithName("vprog");
    descriptor.fragmentFunction = m_BlitLibrary->newFunctionWithName("fshader");
    descriptor.vertexDescriptor.attributes[0] = MTLVertexAttributeDescriptor{MTLVertexFormatFloat4, 0, 0};
    // 16 bytes are the four floats of one vertex.
    descriptor.vertexDescriptor.layouts[0] = MTLVertexBufferLayoutDescriptor{16, MTLVertexStepFunctionPerVertex, 1};
    descriptor.colorAttachments[0].pixelFormat = static_cast<MTLPixelFormat>(format);
    descriptor.sampleCount = 1;
    NSError* error = nullptr;
    m_BlitPipeline = m_Device->newRenderPipelineStateWithDescriptor(descriptor, &error);
    if (error != nullptr)
        ConsolePrintf("Metal: Error creating pipeline state: %s\n%s\n", error->localizedDescription(),
                      error->localizedFailureReason() != nullptr ? error->localizedFailureReason() : "");
    MTLObject::Release(error);
    // The functions came from "new" calls and are owned here; the finished pipeline doesn't need
    // these references.
    MTLObject::Release(descriptor.vertexFunction);
    MTLObject::Release(descriptor.fragmentFunction);
}

void GfxDeviceMetal::DrawFinalBlit(const TextureID source)
{
    // Ends the encoder directly instead of through EndPass, so no mipmaps are built and the active
    // setup stays. A later draw reopens a pass on the same targets.
    if (m_PassOpen && m_Encoder != nullptr)
        m_Encoder->endEncoding();
    m_Encoder = nullptr;
    m_PassOpen = false;
    EnsureCommandBuffer();
    const MetalTextureRecord* const record = FindTextureRecord(source);
    // PrepareFinalBlit must have run before, as it supplies the target and the pipeline. If
    // anything is missing, nothing is drawn, but the pass has been closed all the same.
    if (record == nullptr || record->texture == nullptr || m_BlitTarget == nullptr || m_BlitPipeline == nullptr ||
        m_CommandBuffer == nullptr)
        return;
    MTLRenderPassDescriptor pass;
    pass.colorAttachments[0].texture = m_BlitTarget;
    // The quad covers the whole target, so its old contents needn't be loaded.
    pass.colorAttachments[0].loadAction = MTLLoadActionDontCare;
    pass.colorAttachments[0].storeAction = MTLStoreActionStore;
    MTLRenderCommandEncoder* const encoder = m_CommandBuffer->renderCommandEncoderWithDescriptor(pass);
    if (encoder == nullptr)
        return;
    encoder->setRenderPipelineState(m_BlitPipeline);
    encoder->setCullMode(MTLCullModeNone);
    encoder->setVertexBuffer(m_BlitVertices, 0, 0);
    encoder->setFragmentTexture(record->texture, 0);
    encoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, 6, MTLIndexTypeUInt16, m_BlitIndices, 0, 1);
    encoder->endEncoding();
}

// --- The platform layer's calls

void StartMetalFrame(RenderSurfaceBase* const color, RenderSurfaceBase* const depth)
{
    if (GfxDeviceMetal* const device = FindGfxDeviceMetal())
        device->StartFrame(color, depth);
}

MTLCommandBuffer* TakeMetalCommandBufferForCommit()
{
    // Null means either that there is no Metal device or that nothing has been encoded since the
    // last commit; in both cases there is nothing to commit.
    GfxDeviceMetal* const device = FindGfxDeviceMetal();
    return device != nullptr ? device->TakeCommandBufferForCommit() : nullptr;
}

// Only lends the buffer for more encoding: the device keeps it and adds no completion handler. To
// commit, use TakeMetalCommandBufferForCommit.
MTLCommandBuffer* GetCurrentMetalDeviceCommandBuffer()
{
    GfxDeviceMetal* const device = FindGfxDeviceMetal();
    return device != nullptr ? device->GetCurrentCommandBuffer() : nullptr;
}

void SetMetalBackBuffer(RenderSurfaceBase* const color, RenderSurfaceBase* const depth)
{
    if (GfxDeviceMetal* const device = FindGfxDeviceMetal())
        device->SetBackBufferColorDepthSurface(color, depth);
}

void SetRenderTargetsImmediate(const RenderTargetSetup& setup)
{
    if (GfxDeviceMetal* const device = FindGfxDeviceMetal())
        device->SetRenderTargetsImmediate(setup);
}

void PrepareFinalBlit(RenderSurfaceBase* const target)
{
    if (GfxDeviceMetal* const device = FindGfxDeviceMetal())
        device->PrepareFinalBlit(target);
}

void DrawFinalBlit(const TextureID source)
{
    if (GfxDeviceMetal* const device = FindGfxDeviceMetal())
        device->DrawFinalBlit(source);
}
