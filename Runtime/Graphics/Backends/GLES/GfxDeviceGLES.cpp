#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"

#include <algorithm>

#include "Platform/GLContext/GLContext.h"
#include "Platform/GLContext/PlatformGLContext.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/GLES/ContextTableGLES.h"
#include "Runtime/Graphics/Backends/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Backends/GLES/FramebufferCacheGLES.h"
#include "Runtime/Graphics/Backends/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Backends/GLES/RenderSurfaceGLES.h"
#include "Runtime/Graphics/Backends/GLES/SkinPoseBufferGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureUploadGLES.h"
#include "Runtime/Graphics/Backends/GLES/TransformFeedbackSkinningGLES.h"
#include "Runtime/Graphics/Backends/GLES/VertexInputGLES.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GfxDeviceStats.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Support/NativePlugins.h"

namespace
{
// The framebuffer cache's calls into the device that owns it.
void ClearThroughDeviceGLES(void* const device, const uint32_t flags, const float color[4], const float depth,
                            const int32_t stencil)
{
    static_cast<GfxDeviceGLES*>(device)->PrepareAndClear(flags, color, depth, stencil);
}

void QueueMipGenerationGLES(void* const device, RenderSurfaceGLES* const surface)
{
    static_cast<GfxDeviceGLES*>(device)->QueueMipGeneration(surface);
}

void DeleteTextureThroughDeviceGLES(void* const device, const TextureID texture)
{
    static_cast<GfxDeviceGLES*>(device)->DeleteTexture(texture);
}

void ForgetDestroyedSurfaceGLES(void* const device, RenderSurfaceGLES* const surface)
{
    static_cast<GfxDeviceGLES*>(device)->ForgetQueuedSurface(surface);
}

// The renderer kind a level reports: ES 2.0, ES 3.x or desktop core GL.
GfxDeviceRenderer GetRendererForLevelGLES(const GLESLevel level)
{
    if (level == kGLESLevelES2)
        return kGfxRendererOpenGLES20;
    return IsDesktopGLLevel(level) ? kGfxRendererOpenGLCore : kGfxRendererOpenGLES3x;
}
// The device whose compute buffers programs bind (GL thread only).
GfxDeviceGLES* gComputeBufferDeviceGLES = nullptr;

void BindProgramComputeBufferGLES(const ComputeBufferID buffer, const int32_t bindPoint, const int32_t counterBinding,
                                  const int32_t counterOffset)
{
    if (gComputeBufferDeviceGLES != nullptr)
        gComputeBufferDeviceGLES->BindComputeBuffer(buffer, bindPoint, counterBinding, counterOffset, false, false,
                                                    false);
}
} // namespace

// --- Vertex declarations and buffers

VertexDeclaration* VertexDeclarationCacheGLES::CreateVertexDeclaration(const ChannelLayout& layout)
{
    return NewWithLabel<VertexDeclarationGLES>(MemoryLabel::GfxDevice, layout);
}

void VertexDeclarationCacheGLES::DestroyVertexDeclaration(VertexDeclaration* const declaration)
{
    DeleteWithLabel(declaration, MemoryLabel::GfxDevice);
}

uint32_t GetIndexBufferUsageGLES(const int32_t mode)
{
    return mode >= 0 && mode <= 2 ? static_cast<uint32_t>(mode) + kDataBufferStaticIndices : kDataBufferDynamicIndices;
}

uint32_t GetVertexBufferUsageGLES(const int32_t mode)
{
    return mode >= 0 && mode <= 3 ? static_cast<uint32_t>(mode) : kDataBufferDynamicVertices;
}

DrawBufferDataGLES* GetDrawBufferDataGLES(GfxBuffer* const buffer)
{
    if (buffer == nullptr)
        return nullptr;
    if (buffer->GetTarget() == kGfxBufferTargetIndex)
        return &static_cast<IndexBufferGLES*>(buffer)->data;
    return &static_cast<VertexBufferGLES*>(buffer)->data;
}

DrawBufferDataGLES::~DrawBufferDataGLES()
{
    ReleaseBuffer();
}

void DrawBufferDataGLES::ReleaseBuffer()
{
    if (buffer != nullptr)
        buffer->Release();
    buffer = nullptr;
}

uint32_t DrawBufferDataGLES::GetGLBuffer() const
{
    return buffer != nullptr ? buffer->GetGLBuffer() : 0;
}

void DrawBufferDataGLES::EnsureBuffer(const size_t bytes)
{
    if (buffer != nullptr && (buffer->GetSize() < bytes || buffer->IsInFlight()))
        ReleaseBuffer();
    if (buffer == nullptr)
        buffer = GetBufferPoolGLES().Acquire(bytes, usage, false);
    if (usage == kDataBufferStaticCopy)
        buffer->EnsureSize(bytes);
}

// --- Creation and destruction

GfxDeviceGLES::GfxDeviceGLES()
{
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_WorldView.SetIdentity();
}

bool GfxDeviceGLES::Init(GLESLevel level)
{
    m_Level = level;
    if (!InitPlatformGLContext(level == kGLESLevelES2 ? 2 : 3))
        return false;

    SetLiveDeviceStateGLES(&m_State);
    m_Renderer = GetRendererForLevelGLES(level);

    m_ContextTable = NewWithLabel<ContextTableGLES>(MemoryLabel::GfxDevice);
    m_CallLayer.Init(level);
    m_Level = level;
    SetCurrentGLCallLayer(&m_CallLayer);

    // The default states: what GL holds after a state reset (no depth test or
    // writes; every colour channel written, no blending; no stencil; back
    // faces culled), and the state that writes no channel.
    GfxDepthState noDepth;
    noDepth.depthWrite = 0;
    noDepth.depthFunc = kFuncDisabled;
    m_DefaultDepthState = CreateDepthState(noDepth);
    GfxBlendState noColor;
    noColor.renderTargetWriteMask = 0;
    m_DefaultBlendState = CreateBlendState(noColor);
    m_State.defaultDepthState = m_DefaultDepthState;
    m_State.defaultBlendState = CreateBlendState(GfxBlendState());
    m_State.defaultStencilState = CreateStencilState(GfxStencilState());
    m_State.defaultRasterState = CreateRasterState(GfxRasterState());
    m_Initialized = true;

    SetActiveContext(GetCurrentEAGLContext());

    const GraphicsCaps& caps = GetGraphicsCaps();
    ConsolePrintf("OPENGL LOG: Creating OpenGL%s%d.%d graphics device\n", IsESLevel(level) ? " ES " : " ",
                  caps.gles.majorVersion, caps.gles.minorVersion);

    m_State.ResetToDefaults(m_CallLayer, m_ContextTable);
    for (uint32_t& sampler : m_State.builtinSamplers)
        sampler = 0;
    m_Viewport = RectInt(0, 0, 0, 0);
    m_Scissor = RectInt(0, 0, 0, 0);

    InvalidateState();
    SetGlobalDepthBias(0.0f, 0.0f);
    gComputeBufferDeviceGLES = this;
    SetComputeBufferBinderGLES(&BindProgramComputeBufferGLES);

    GfxDeviceEvent(this, m_Renderer, kGfxDeviceEventInitialize);
    return true;
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    if (!m_Initialized)
    {
        ReleaseDeviceBaseResources(*this);
        return;
    }
    MakePlatformGLContextCurrent();
    GfxDeviceEvent(this, m_Renderer, kGfxDeviceEventShutdown);
    ReleaseDeviceBaseResources(*this);
    m_ConstantBuffers.Clear();
    SetComputeBufferBinderGLES(nullptr);
    gComputeBufferDeviceGLES = nullptr;
    ReleaseComputeBuffers();
    ReleaseComputeConstantBuffers();
    ReleaseTransformFeedbackShaders(*this);
    DestroyBufferPoolGLES();
    m_VertexDeclarations.Clear();
    if (GetGraphicsCaps().gles.hasSamplerObjects)
    {
        for (uint32_t& sampler : m_State.builtinSamplers)
        {
            if (sampler != 0)
                m_CallLayer.DeleteSampler(sampler);
            sampler = 0;
        }
    }
    if (m_ContextTable->GetCurrent() != nullptr)
        GetFramebufferCache().GetBlit().Release(m_CallLayer);
    DeleteWithLabel(m_ContextTable, MemoryLabel::GfxDevice);
    m_ContextTable = nullptr;
    ClearSparseTexturesGLES();
    EraseAllGLTextureRecords();
    if (GetLiveDeviceStateGLES() == &m_State)
        SetLiveDeviceStateGLES(nullptr);
    if (GetCurrentGLCallLayer() == &m_CallLayer)
        SetCurrentGLCallLayer(nullptr);
}

GfxDevice* CreateGfxDeviceGLES(const GfxDeviceRenderer renderer)
{
    GLESLevel level = kGLESLevelNone;
    switch (renderer)
    {
    case kGfxRendererOpenGLES20:
        level = kGLESLevelES2;
        break;
    case kGfxRendererOpenGLES3x:
        level = GetGLESLevelForRenderer(renderer, kRenderingAPIOpenGLES3);
        break;
    case kGfxRendererOpenGLCore:
        level = GetGLESLevelForRenderer(renderer, kRenderingAPINone);
        break;
    default:
        return nullptr;
    }
    GfxDeviceGLES* const device = NewWithLabel<GfxDeviceGLES>(MemoryLabel::GfxDevice);
    if (device == nullptr)
        return nullptr;
    if (!device->Init(level))
    {
        ErrorString("OpenGL ES: the platform has no GL context; no GL device");
        DeleteWithLabel(device, MemoryLabel::GfxDevice);
        return nullptr;
    }
    return device;
}

void RegisterGfxDeviceGLES()
{
    RegisterGfxBackendFactory(kGfxBackendGL, &CreateGfxDeviceGLES);
    RegisterGlslGpuProgramFactory();
}

void NotifyPlatformFramePresented(GfxDevice& device)
{
    // The player loop's record of this frame, zeroed once the present returns.
    const FrameTimingStats& timing = GetFrameTimingStats();
    const int64_t phaseTimes[DerozFrameStats::kPhaseCount] = {
        int64_t(timing.fixedBehaviourTicks), int64_t(timing.physicsTicks),  int64_t(timing.behaviourTicks),
        int64_t(timing.delayedCallTicks),    int64_t(timing.skinningTicks), int64_t(timing.animationTicks),
        int64_t(timing.renderTicks)};
    DerozFrameStats stats;
    device.HandOverFrameStats(phaseTimes, timing.fixedStepCount, stats);
    NotifyPresent(stats);
}

// --- Lifetime, contexts and frames

void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_State.matrixDirtyBits |= kMatrixDirtyAll;
    m_State.Invalidate(m_CallLayer, m_ContextTable);
    ApplyFrontFace();
    if (m_ContextTable->GetCurrent() != nullptr)
        GetFramebufferCache().Invalidate();
}

void GfxDeviceGLES::BeforePluginEvent()
{
    GetFramebufferCache().FlushPending();
}

void GfxDeviceGLES::AfterPluginEvent()
{
    InvalidateState();
}

int GfxDeviceGLES::GetApiLevel() const
{
    return static_cast<int>(GetGraphicsCaps().gles.level);
}

FramebufferCacheGLES& GfxDeviceGLES::GetFramebufferCache() const
{
    return m_ContextTable->GetCurrent()->framebufferCache;
}

void GfxDeviceGLES::SetActiveContext(void* const context)
{
    ContextDataGLES* const entry = m_ContextTable->SetCurrent(m_CallLayer, context);
    FramebufferCacheGLES& cache = entry->framebufferCache;
    FramebufferCacheHooksGLES hooks;
    hooks.userData = this;
    hooks.clear = &ClearThroughDeviceGLES;
    hooks.queueMipGeneration = &QueueMipGenerationGLES;
    hooks.deleteTexture = &DeleteTextureThroughDeviceGLES;
    hooks.surfaceDestroyed = &ForgetDestroyedSurfaceGLES;
    cache.SetHooks(hooks);

    m_State.Invalidate(m_CallLayer, m_ContextTable);
    RunQueuedMipGeneration();

    // The main context renders into the main display's surface.
    if (entry == m_ContextTable->GetMain() && GetMainDisplayFramebuffer() != 0)
        cache.SetDefaultFramebuffer(GetMainDisplayFramebuffer());
    RenderSurfaceHandle color;
    RenderSurfaceHandle depth;
    cache.OnMadeCurrent(&color, &depth);
    if (entry == m_ContextTable->GetMain())
    {
        for (RenderSurfaceBase* const surface : {color.object, depth.object})
        {
            surface->width = GetMainDisplayWidth();
            surface->height = GetMainDisplayHeight();
        }
        GetFrameStats().SetScreenParams(GetMainDisplayWidth(), GetMainDisplayHeight(), 4, 4, 4, 0);
    }
    GfxDevice::SetBackBufferColorDepthSurface(color.object, depth.object);
}

void GfxDeviceGLES::ForgetContext(void* const context)
{
    if (m_ContextTable != nullptr)
        m_ContextTable->Remove(context);
}

size_t GfxDeviceGLES::GetContextCount() const
{
    return m_ContextTable != nullptr ? m_ContextTable->GetContextCount() : 0;
}

void GfxDeviceGLES::BeginFrame()
{
    m_InsideFrame = true;
    GetFramebufferCache().ActivateTarget(FramebufferCacheGLES::kDefaultSetup, true);
}

void GfxDeviceGLES::EndFrame()
{
    GetFramebufferCache().DiscardBackBufferDepth();
    GetBufferPoolGLES().EndFrame();
    m_InsideFrame = false;
}

void GfxDeviceGLES::PresentFrame()
{
    NotifyPlatformFramePresented(*this);
}

bool GfxDeviceGLES::IsThreadable() const
{
    return true;
}

bool GfxDeviceGLES::IsValidState()
{
    return true;
}

bool GfxDeviceGLES::HandleInvalidState()
{
    bool lost = false;
    if (!QueryPlatformGLContextLost(lost))
        return false;
    if (lost)
        ReloadResources();
    InvalidateState();
    return true;
}

void GfxDeviceGLES::FinishRendering()
{
    m_CallLayer.Submit(1);
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    MakePlatformGLContextCurrent();
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    m_CallLayer.Submit(0);
    ClearCurrentPlatformGLContext();
}

void GfxDeviceGLES::ReloadResources()
{
    GetBufferPoolGLES().DropAll();
    ReleaseTransformFeedbackShaders(*this);
    ReloadDeviceResources(kReloadAll);
    m_ContextTable->ForgetAll();
    InvalidateState();
}

bool GfxDeviceGLES::QueryFlagDefaultFalse()
{
    return false;
}

bool GfxDeviceGLES::SetDisplayTarget(int)
{
    return false;
}

int GfxDeviceGLES::QueryContextValue(const int which)
{
    if (m_ContextTable->GetCurrent() == nullptr)
        return -1;
    return GetFramebufferCache().StateValue(which);
}

void GfxDeviceGLES::SetStereoTarget(const int eye)
{
    const uint32_t buffer = eye == 0 ? GL_BACK_LEFT : GL_BACK_RIGHT;
    m_CallLayer.DrawBuffers(1, &buffer);
}

void GfxDeviceGLES::SetLineSmoothing(const bool on)
{
    // No GLES level has line smoothing; desktop core profiles only.
    if (!IsDesktopGLLevel(m_Level))
        return;
    if (on)
        m_CallLayer.Enable(kGLCapLineSmooth);
    else
        m_CallLayer.Disable(kGLCapLineSmooth);
}

RenderTextureFormat GfxDeviceGLES::GetDefaultRTFormat() const
{
    return GetGraphicsCaps().defaultRenderTextureFormat;
}

RenderTextureFormat GfxDeviceGLES::GetDefaultHDRRTFormat() const
{
    return GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf] != 0 ? kRTFormatARGBHalf
                                                                                 : GetDefaultRTFormat();
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    // One buffer per chunk, sized exactly.
    return CreateGenericDynamicVBO(*this, 1, 0, 0);
}

void GfxDeviceGLES::OnDeviceCreated(bool)
{
}

// --- Programs

void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                         const GpuProgramParamLayout* const layouts[kShaderTypeCount],
                                         const uint8_t* const parameterBuffers[kShaderTypeCount])
{
    GpuProgram* const program = programs[kShaderVertex];
    if (program == nullptr || program->GetProgramKind() != kShaderGpuProgramGLCore32 ||
        layouts[kShaderVertex] == nullptr)
    {
        m_Program = nullptr;
        m_ProgramLayout = nullptr;
        return;
    }
    m_Program = static_cast<GlslGpuProgramGLES*>(program);
    m_ProgramLayout = layouts[kShaderVertex];
    // The program's blocks take their bindings; blocks of earlier programs
    // give theirs up.
    m_ConstantBuffers.ClearBindings();
    for (size_t i = 0; i < m_ProgramLayout->GetConstantBufferCount(); ++i)
    {
        const GpuProgramConstantBuffer& block = m_ProgramLayout->GetConstantBuffer(i);
        m_ConstantBuffers.Find(static_cast<uint32_t>(block.name), block.bindIndex, static_cast<uint32_t>(block.size));
    }
    if (parameterBuffers[kShaderVertex] != nullptr)
        m_Program->ApplyParameters(*m_ProgramLayout, parameterBuffers[kShaderVertex], &m_ConstantBuffers);
}

void GfxDeviceGLES::SetShadersMainThread(ShaderSubProgram* const[kShaderTypeCount],
                                         const GpuProgramParamLayout* const[kShaderTypeCount],
                                         const ShaderPropertySheet*)
{
    ErrorString("GfxDeviceGLES: SetShadersMainThread is not supported; programs are set through "
                "SetShadersThreadable");
}

bool GfxDeviceGLES::IsShaderActive(const ShaderType stage) const
{
    if (m_Program == nullptr || stage <= kShaderNone || stage >= kShaderTypeCount)
        return false;
    return m_Program->HasStage(static_cast<GlslGpuProgramGLES::StageSlot>(stage));
}

void GfxDeviceGLES::ApplyPropertySheet(const ShaderPropertySheet& sheet)
{
    if (m_Program == nullptr || m_ProgramLayout == nullptr)
        return;
    m_ScratchParams.clear();
    m_ProgramLayout->PrepareSheetValues(sheet, m_ScratchParams);
    m_Program->ApplyParameters(*m_ProgramLayout, m_ScratchParams.data(), &m_ConstantBuffers);
}

void GfxDeviceGLES::DestroySubProgram(ShaderSubProgram* const subProgram)
{
    // Commands run at once on this device: nothing still uses the variant.
    DeleteShaderSubProgram(subProgram);
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* const program)
{
    if (program == m_Program)
    {
        m_Program = nullptr;
        m_ProgramLayout = nullptr;
    }
    DeleteWithLabel(program, MemoryLabel::GfxDevice);
}

void GfxDeviceGLES::RegisterConstantBuffer(const int propertyIndex, const int size)
{
    if (propertyIndex >= 0 && size > 0)
        m_ConstantBuffers.Add(static_cast<uint32_t>(propertyIndex), static_cast<uint32_t>(size));
}

// --- Buffers

IndexBuffer* GfxDeviceGLES::CreateIndexBuffer()
{
    IndexBufferGLES* const buffer = NewWithLabel<IndexBufferGLES>(MemoryLabel::GfxDevice);
    RegisterGfxBuffer(*this, *buffer);
    return buffer;
}

VertexBuffer* GfxDeviceGLES::CreateVertexBuffer()
{
    VertexBufferGLES* const buffer = NewWithLabel<VertexBufferGLES>(MemoryLabel::GfxDevice);
    RegisterGfxBuffer(*this, *buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateBuffer(GfxBuffer* const buffer, const GfxBufferMode mode, const GfxBufferLabel label,
                                 const size_t size, const void* const data, uint32_t)
{
    DrawBufferDataGLES* const record = GetDrawBufferDataGLES(buffer);
    if (record == nullptr)
        return;
    record->label = label;
    if (mode != record->mode)
    {
        record->mode = mode;
        record->usage = buffer->GetTarget() == kGfxBufferTargetIndex ? GetIndexBufferUsageGLES(mode)
                                                                     : GetVertexBufferUsageGLES(mode);
        record->ReleaseBuffer();
    }
    record->size = size;
    if (size == 0)
        return;
    record->EnsureBuffer(size);
    if (data != nullptr)
        record->buffer->Upload(0, size, data);
}

void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* const buffer, const size_t offset, size_t size)
{
    DrawBufferDataGLES* const record = GetDrawBufferDataGLES(buffer);
    if (record == nullptr || offset > record->size)
        return nullptr;
    if (size == 0 || size > record->size - offset)
        size = record->size - offset;
    if (GetGraphicsCaps().gles.hasMapBufferRange)
    {
        uint32_t access = 0;
        if (record->mode == kGfxBufferModeDynamic)
        {
            record->EnsureBuffer(offset + size);
            access =
                GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
        }
        else if (record->mode == kGfxBufferModeStreamOut)
        {
            // A write at a later offset continues in the buffer of the first.
            if (offset == 0 || record->buffer == nullptr)
                record->EnsureBuffer(record->size);
            access = GL_MAP_WRITE_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
        }
        else
        {
            return nullptr;
        }
        void* const pointer = record->buffer->Map(offset, size, access);
        if (pointer == nullptr)
            return nullptr;
        record->mapped = true;
        record->writeOffset = offset;
        return pointer;
    }
    record->cpuCopy.resize_uninitialized(record->size);
    record->writeOffset = offset;
    return record->cpuCopy.data() + offset;
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* const buffer, const size_t bytesWritten)
{
    DrawBufferDataGLES* const record = GetDrawBufferDataGLES(buffer);
    if (record == nullptr)
        return;
    if (record->mapped)
    {
        record->buffer->FlushMapped(0, bytesWritten);
        record->buffer->Unmap();
        record->mapped = false;
        return;
    }
    const size_t available =
        record->cpuCopy.size() > record->writeOffset ? record->cpuCopy.size() - record->writeOffset : 0;
    const size_t bytes = std::min(bytesWritten, available);
    if (bytes != 0)
    {
        record->EnsureBuffer(record->writeOffset + bytes);
        record->buffer->Upload(record->writeOffset, bytes, record->cpuCopy.data() + record->writeOffset);
    }
    if (record->mode == kGfxBufferModeImmutable)
        record->cpuCopy.clear_dealloc();
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* const buffer)
{
    if (buffer == nullptr)
        return;
    UnregisterGfxBuffer(*this, *buffer);
    DeleteWithLabel(buffer, MemoryLabel::GfxDevice);
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const ChannelLayout& layout)
{
    return m_VertexDeclarations.GetVertexDeclaration(layout);
}

// --- GPU skinning pose buffers

GPUSkinPoseBuffer* GfxDeviceGLES::CreateGPUSkinPoseBuffer()
{
    if (!GetGraphicsCaps().hasTransformFeedback)
        return nullptr;
    return NewWithLabel<TransformFeedbackSkinPoseBuffer>(MemoryLabel::GfxDevice);
}

void GfxDeviceGLES::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* const poseBuffer)
{
    DeleteWithLabel(poseBuffer, MemoryLabel::GfxDevice);
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* const poseBuffer, const Matrix4x4f* const bones,
                                         const int boneCount)
{
    if (poseBuffer != nullptr)
        UpdateSkinPoseBufferGLES(m_CallLayer, *static_cast<TransformFeedbackSkinPoseBuffer*>(poseBuffer), bones,
                                 boneCount);
}

void GfxDeviceGLES::SkinOnGPU(VertexBuffer* const source, GfxBuffer* const skinData,
                              GPUSkinPoseBuffer* const poseBuffer, VertexBuffer* const destination,
                              const int vertexCount, const int bonesPerVertex, const ChannelLayout& layout, bool)
{
    if (source == nullptr || poseBuffer == nullptr || destination == nullptr || vertexCount <= 0)
        return;
    const bool normal = layout.channels[kShaderChannelNormal].dimension != 0;
    const bool tangent = layout.channels[kShaderChannelTangent].dimension != 0;
    uint32_t channels = 0;
    if (layout.channels[kShaderChannelVertex].dimension != 0)
        channels |= kSkinChannelPosition;
    if (normal)
        channels |= kSkinChannelNormal;
    if (tangent)
        channels |= kSkinChannelTangent;
    const uint32_t stride = 12 + (normal ? 12 : 0) + (tangent ? 16 : 0);
    SkinOnGPUGLES(*this, VertexStreamSource{source, stride}, skinData,
                  *static_cast<TransformFeedbackSkinPoseBuffer*>(poseBuffer), destination,
                  static_cast<uint32_t>(vertexCount), static_cast<uint32_t>(std::max(bonesPerVertex, 0)), channels,
                  true);
}

// --- Draws

void GfxDeviceGLES::BeforeDrawCall()
{
    FramebufferCacheGLES& cache = GetFramebufferCache();
    if (cache.IsDeferred())
        RunQueuedMipGeneration();
    cache.FlushPending();
    ApplyPerDrawMatrices();
    m_ConstantBuffers.Commit();
    if (GetGraphicsCaps().hasComputeShaders)
        BindRandomWriteTargets();
    m_State.IssuePendingBarriers(m_CallLayer);
}

void GfxDeviceGLES::SetupVertexInput(const VertexStreamSource* const streams, const int streamCount,
                                     const VertexDeclaration* const declaration, const VertexChannelBindings& bindings,
                                     const uint32_t firstVertex, const uint32_t defaultVertexCount)
{
    BindVertexInputsGLES(*this, m_CallLayer, bindings, declaration->GetLayout(), streams, firstVertex, streamCount,
                         defaultVertexCount);
}

void GfxDeviceGLES::DrawBuffers(GfxBuffer* const indexBuffer, const VertexStreamSource* const vertexStreams,
                                const int streamCount, const DrawBuffersRange* const ranges, const int rangeCount,
                                VertexDeclaration* const declaration, const VertexChannelBindings& bindings)
{
    if (declaration == nullptr || rangeCount <= 0 || ranges == nullptr)
        return;
    uint32_t maxVertices = 0;
    for (int i = 0; i < rangeCount; ++i)
        maxVertices = std::max(maxVertices, ranges[i].vertexCount);

    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool baseVertexSupport = caps.gles.hasDrawBaseVertex;
    if (baseVertexSupport)
        SetupVertexInput(vertexStreams, streamCount, declaration, bindings, 0, maxVertices);
    BeforeDrawCall();

    DrawBufferDataGLES* const indices = GetDrawBufferDataGLES(indexBuffer);
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        int32_t baseVertex = static_cast<int32_t>(range.baseVertex);
        if (!baseVertexSupport)
        {
            if (i == 0 || range.baseVertex != ranges[i - 1].baseVertex)
                SetupVertexInput(vertexStreams, streamCount, declaration, bindings, range.baseVertex, maxVertices);
            baseVertex = 0;
        }
        if (m_Program != nullptr && m_Program->HasStage(GlslGpuProgramGLES::kSlotGeometry) &&
            m_Program->GetGeometryInputPrimitive() != range.topology)
            LogMessageOnce("The given primitive topology does not match with the topology expected by the geometry "
                           "shader",
                           kLogModeError, 0);
        const bool points = range.topology == kPrimitivePoints && caps.isNotES2;
        if (points)
            m_CallLayer.Enable(kGLCapProgramPointSize);
        if (indices != nullptr)
        {
            m_CallLayer.BindElementArrayBuffer(indices->GetGLBuffer());
            m_CallLayer.DrawElements(range.topology, range.firstIndexByte, range.indexCount, baseVertex,
                                     range.instanceCount);
        }
        else
        {
            m_CallLayer.DrawArrays(range.topology, range.firstVertex, range.vertexCount, range.instanceCount);
        }
        if (points)
            m_CallLayer.Disable(kGLCapProgramPointSize);
    }
    GetFrameStats().AddDrawBuffersCall(ranges, rangeCount, indices != nullptr);

    if (indices != nullptr && indices->buffer != nullptr)
        indices->buffer->RecordUse();
    m_ConstantBuffers.RecordUse();
    for (int i = 0; i < streamCount; ++i)
    {
        DrawBufferDataGLES* const stream = GetDrawBufferDataGLES(vertexStreams[i].buffer);
        if (stream != nullptr && stream->buffer != nullptr)
            stream->buffer->RecordUse();
    }
}

void GfxDeviceGLES::DrawNullGeometry(const GfxPrimitiveType topology, const int vertexCount, const int instanceCount)
{
    if (vertexCount <= 0)
        return;
    BeforeDrawCall();
    m_CallLayer.DrawArrays(topology, 0, static_cast<uint32_t>(vertexCount),
                           static_cast<uint32_t>(std::max(instanceCount, 1)));
}
