// Render state, matrices, viewport and clears of the GL device.

#include <cstring>

#include "Runtime/Graphics/Backends/GLES/ContextTableGLES.h"
#include "Runtime/Graphics/Backends/GLES/FramebufferCacheGLES.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Backends/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
// The stored state object of a description: inserted on first use. Set
// elements never move, so the address is the object's identity.
template <typename Set, typename State>
const State* InsertDeviceState(Set& states, const State& state)
{
    return &*states.insert(state).first;
}

bool BlendStateBlends(const DeviceBlendStateGLES& state)
{
    return !(state.srcFactor == GL_ONE && state.dstFactor == GL_ZERO && state.srcFactorAlpha == GL_ONE &&
             state.dstFactorAlpha == GL_ZERO);
}

// Write mask bits: 3 red, 2 green, 1 blue, 0 alpha.
void SendColorMask(GLCallLayerGLES& callLayer, const uint32_t mask)
{
    callLayer.gl.glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
}
} // namespace

// --- State objects

const DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    GfxBlendState description = state;
    description.padding = 0;
    return InsertDeviceState(m_BlendStates, TranslateBlendState(description));
}

const DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    DeviceDepthStateGLES converted;
    converted.sourceState = state;
    converted.sourceState.depthWrite = state.depthWrite != 0 ? 1 : 0;
    converted.glFunc = static_cast<uint16_t>(GetGLCompareFunction(state.depthFunc));
    return InsertDeviceState(m_DepthStates, converted);
}

const DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    GfxStencilState description = state;
    description.padding = 0;
    return InsertDeviceState(m_StencilStates, TranslateStencilState(description));
}

const DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    DeviceRasterStateGLES converted;
    converted.sourceState = state;
    return InsertDeviceState(m_RasterStates, converted);
}

// --- Applying state

const RenderTargetSetup& GfxDeviceGLES::GetActiveSetup() const
{
    const FramebufferCacheGLES& cache = GetFramebufferCache();
    return cache.IsDeferred() ? cache.GetPendingSetup() : cache.GetCurrentSetup();
}

bool GfxDeviceGLES::ActiveColorHasNoStorage() const
{
    const RenderSurfaceBase* const color = GetActiveSetup().color[0].object;
    return color != nullptr && (color->flags & kSurfaceCreateFailed) != 0;
}

bool GfxDeviceGLES::ActiveDepthHasNoStorage() const
{
    const RenderSurfaceBase* const depth = GetActiveSetup().depth.object;
    return depth != nullptr && (depth->flags & kSurfaceCreateFailed) != 0;
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* const state)
{
    if (state == nullptr)
        return;
    const DeviceBlendState* next = state;
    if (ActiveColorHasNoStorage())
    {
        if (next->sourceState.renderTargetWriteMask != 0)
        {
            GfxBlendState description = next->sourceState;
            description.renderTargetWriteMask = 0;
            next = CreateBlendState(description);
        }
    }
    else if (next->sourceState.renderTargetWriteMask == 0)
    {
        next = m_DefaultBlendState;
    }
    ApplyBlendState(static_cast<const DeviceBlendStateGLES*>(next));
}

void GfxDeviceGLES::ApplyBlendState(const DeviceBlendStateGLES* const next)
{
    const DeviceBlendStateGLES* const current = static_cast<const DeviceBlendStateGLES*>(m_State.blendState);
    if (next == current)
        return;
    m_State.blendState = next;
    const uint32_t nextMask = next->sourceState.renderTargetWriteMask;
    if (current == nullptr || current->sourceState.renderTargetWriteMask != nextMask)
        SendColorMask(m_CallLayer, nextMask);

    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool currentBlends = current != nullptr && BlendStateBlends(*current);
    if (BlendStateBlends(*next))
    {
        if (!currentBlends)
            m_CallLayer.Enable(kGLCapBlend);
        if (!currentBlends || current->srcFactor != next->srcFactor || current->dstFactor != next->dstFactor ||
            current->srcFactorAlpha != next->srcFactorAlpha || current->dstFactorAlpha != next->dstFactorAlpha)
            m_CallLayer.gl.glBlendFuncSeparate(next->srcFactor, next->dstFactor, next->srcFactorAlpha,
                                               next->dstFactorAlpha);
        if (!currentBlends || current->blendOp != next->blendOp || current->blendOpAlpha != next->blendOpAlpha)
        {
            if ((next->extensionMark & kBlendNeedsAdvanced) != 0)
            {
                if (caps.hasAdvancedBlend)
                    m_CallLayer.gl.glBlendEquation(next->blendOp);
            }
            else if ((next->extensionMark & kBlendNeedsMinMax) == 0 || caps.hasBlendMinMax)
            {
                m_CallLayer.gl.glBlendEquationSeparate(next->blendOp, next->blendOpAlpha);
            }
        }
    }
    else if (currentBlends || current == nullptr)
    {
        m_CallLayer.Disable(kGLCapBlend);
    }
    if (next->sourceState.alphaToMask != 0)
        m_CallLayer.Enable(kGLCapSampleAlphaToCoverage);
    else
        m_CallLayer.Disable(kGLCapSampleAlphaToCoverage);
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    if (state == nullptr)
        return;
    if (ActiveDepthHasNoStorage())
        state = m_DefaultDepthState;
    ApplyDepthState(static_cast<const DeviceDepthStateGLES*>(state));
}

void GfxDeviceGLES::ApplyDepthState(const DeviceDepthStateGLES* const next)
{
    const DeviceDepthStateGLES* const current = static_cast<const DeviceDepthStateGLES*>(m_State.depthState);
    if (next == current)
        return;
    m_State.depthState = next;
    const uint8_t nextFunc = next->sourceState.depthFunc;
    if (current == nullptr || current->sourceState.depthFunc != nextFunc)
    {
        if (nextFunc != kFuncDisabled)
        {
            if (current == nullptr || current->sourceState.depthFunc == kFuncDisabled)
                m_CallLayer.Enable(kGLCapDepthTest);
            m_CallLayer.gl.glDepthFunc(next->glFunc);
        }
        else
        {
            m_CallLayer.Disable(kGLCapDepthTest);
        }
    }
    if (current == nullptr || current->sourceState.depthWrite != next->sourceState.depthWrite)
        m_CallLayer.gl.glDepthMask(next->sourceState.depthWrite != 0 ? GL_TRUE : GL_FALSE);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* const state, const int stencilRef)
{
    if (state == nullptr || (state == m_State.stencilState && stencilRef == m_StencilRef))
        return;
    m_State.stencilState = state;
    m_StencilRef = stencilRef;
    m_CallLayer.SetStencilState(static_cast<const DeviceStencilStateGLES*>(state), static_cast<uint32_t>(stencilRef));
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* const state)
{
    if (state == nullptr)
        return;
    m_RequestedRasterState = state;
    ApplyRasterState(state);
}

void GfxDeviceGLES::ApplyRasterState(const DeviceRasterState* state)
{
    const float globalBias = GetGlobalDepthBias();
    const float globalSlope = GetGlobalSlopeDepthBias();
    if (globalBias != 0.0f || globalSlope != 0.0f)
    {
        GfxRasterState merged = state->sourceState;
        merged.depthBias = state->sourceState.depthBias + static_cast<int32_t>(globalBias);
        merged.slopeScaledDepthBias = state->sourceState.slopeScaledDepthBias + globalSlope;
        state = CreateRasterState(merged);
    }
    if (GetForceCullMode() != kCullUnknown)
    {
        GfxRasterState forced = state->sourceState;
        forced.cullMode = GetForceCullMode();
        state = CreateRasterState(forced);
    }
    const DeviceRasterState* const current = m_State.rasterState;
    if (state == current)
        return;
    m_State.rasterState = state;
    const GfxRasterState& next = state->sourceState;
    if (current == nullptr || current->sourceState.cullMode != next.cullMode)
        m_CallLayer.SetCullMode(static_cast<uint32_t>(next.cullMode));
    if (current == nullptr || current->sourceState.depthBias != next.depthBias ||
        current->sourceState.slopeScaledDepthBias != next.slopeScaledDepthBias)
    {
        m_CallLayer.gl.glPolygonOffset(next.slopeScaledDepthBias, static_cast<float>(next.depthBias));
        if (next.depthBias != 0 || next.slopeScaledDepthBias != 0.0f)
            m_CallLayer.Enable(kGLCapPolygonOffsetFill);
        else
            m_CallLayer.Disable(kGLCapPolygonOffsetFill);
    }
}

void GfxDeviceGLES::SetForceCullMode(const int cullMode)
{
    if (cullMode == GetForceCullMode())
        return;
    m_ForceCullMode = cullMode;
    // From the state the caller set: the applied one has the global bias
    // merged in already.
    if (m_RequestedRasterState != nullptr)
        ApplyRasterState(m_RequestedRasterState);
}

void GfxDeviceGLES::ApplyFrontFace()
{
    m_CallLayer.gl.glFrontFace(m_NegativeScale == GetUserBackfaceMode() ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetUserBackfaceMode(const bool enable)
{
    if (enable == GetUserBackfaceMode())
        return;
    m_UserBackfaceMode = enable;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetNegativeScaleWinding(const bool negativeScale)
{
    if (negativeScale == m_NegativeScale)
        return;
    m_NegativeScale = negativeScale;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetWireframe(bool)
{
}

bool GfxDeviceGLES::GetWireframe() const
{
    return false;
}

void GfxDeviceGLES::SetInvertProjectionMatrix(bool)
{
}

void GfxDeviceGLES::SetSRGBWrite(const bool enable)
{
    m_SRGBWrite = enable;
}

bool GfxDeviceGLES::GetSRGBWrite() const
{
    return false;
}

void GfxDeviceGLES::BlendBarrier()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasAdvancedBlend && !caps.hasAdvancedBlendCoherent && m_CallLayer.gl.glBlendBarrier != nullptr)
        m_CallLayer.gl.glBlendBarrier();
}

// --- Matrices

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_WorldViewValid = false;
    m_State.matrixDirtyBits |= kMatrixDirtyWorld;
}

void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_View = matrix;
    BuiltinShaderParamValues& values = GetBuiltinParamValues();
    values.GetMatrix(kShaderMatView) = matrix;
    MultiplyMatrices4x4(values.GetMatrix(kShaderMatProj), matrix, values.GetMatrix(kShaderMatViewProj));
    m_World.SetIdentity();
    m_WorldViewValid = false;
    m_State.matrixDirtyBits |= kMatrixDirtyWorld | kMatrixDirtyView;
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    GetBuiltinParamValues().GetMatrix(kShaderMatProj) = matrix;
    m_State.matrixDirtyBits |= kMatrixDirtyProjection;
}

const Matrix4x4f& GfxDeviceGLES::GetWorldViewMatrix() const
{
    // The dirty bits stay: they say which matrices the next draw uploads.
    if (!m_WorldViewValid)
    {
        MultiplyMatrices4x4(m_View, m_World, m_WorldView);
        m_WorldViewValid = true;
    }
    return m_WorldView;
}

const Matrix4x4f& GfxDeviceGLES::GetWorldMatrix() const
{
    return m_World;
}

const Matrix4x4f& GfxDeviceGLES::GetViewMatrix() const
{
    return m_View;
}

const Matrix4x4f& GfxDeviceGLES::GetProjectionMatrix() const
{
    return m_Projection;
}

const Matrix4x4f& GfxDeviceGLES::GetDeviceProjectionMatrix() const
{
    return m_Projection;
}

void GfxDeviceGLES::ApplyPerDrawMatrices()
{
    const uint32_t dirty = m_State.matrixDirtyBits;
    GetWorldViewMatrix();
    m_State.matrixDirtyBits = 0;
    if (m_Program == nullptr || m_ProgramLayout == nullptr || dirty == 0)
        return;

    const PerDrawMatrixBinding* const bindings = m_ProgramLayout->GetPerDrawMatrixBindings();
    const bool worldOrView = (dirty & (kMatrixDirtyWorld | kMatrixDirtyView)) != 0;
    const bool world = (dirty & kMatrixDirtyWorld) != 0;
    bool wroteConstantBuffer = false;
    for (int index = 0; index < kBuiltinPerDrawMatrixCount; ++index)
    {
        const PerDrawMatrixBinding& binding = bindings[index];
        if (binding.location < 0)
            continue;
        Matrix4x4f value;
        switch (index)
        {
        case 0: // mvp
            MultiplyMatrices4x4(m_Projection, m_WorldView, value);
            break;
        case 1: // modelview0
            if (!worldOrView)
                continue;
            value = m_WorldView;
            break;
        case 2: // _Object2World
            if (!world)
                continue;
            value = m_World;
            break;
        case 3: // _World2Object
            if (!world)
                continue;
            InvertMatrix4x4_General3D(&m_World[0], &value[0]);
            break;
        case 4: // transpose_modelview0
            if (!worldOrView)
                continue;
            value = m_WorldView;
            value.Transpose();
            break;
        default: // invtrans_modelview0
            if (!worldOrView)
                continue;
            InvertMatrix4x4_General3D(&m_WorldView[0], &value[0]);
            value.Transpose();
            break;
        }
        if (binding.constantBufferWord == 0)
        {
            m_CallLayer.gl.glUniformMatrix4fv(binding.location, 1, GL_FALSE, &value[0]);
            continue;
        }
        // Inside a uniform block: the word names the block (low 16 bits) and
        // its binding (high 16 bits); the location is the byte offset.
        const int32_t name = static_cast<int32_t>(binding.constantBufferWord & 0xFFFF);
        const int32_t bindIndex = static_cast<int32_t>(binding.constantBufferWord >> 16);
        for (size_t i = 0; i < m_ProgramLayout->GetConstantBufferCount(); ++i)
        {
            const GpuProgramConstantBuffer& buffer = m_ProgramLayout->GetConstantBuffer(i);
            if ((buffer.name & 0xFFFF) != name || buffer.bindIndex != bindIndex)
                continue;
            const int found = m_ConstantBuffers.Find(static_cast<uint32_t>(buffer.name), bindIndex,
                                                     static_cast<uint32_t>(buffer.size));
            if (found >= 0)
            {
                m_ConstantBuffers.SetData(found, static_cast<size_t>(binding.location), &value[0], sizeof(float) * 16);
                wroteConstantBuffer = true;
            }
            break;
        }
    }
    if (wroteConstantBuffer)
        m_ConstantBuffers.Commit();
}

// --- Viewport and scissor

void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    GetFramebufferCache().SetViewport(rect);
}

RectInt GfxDeviceGLES::GetViewport() const
{
    return m_Viewport;
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    if (!m_ScissorEnabled)
    {
        m_CallLayer.Enable(kGLCapScissorTest);
        m_ScissorEnabled = true;
    }
    m_Scissor = rect;
    GetFramebufferCache().SetScissor(rect);
}

void GfxDeviceGLES::DisableScissor()
{
    if (!m_ScissorEnabled)
        return;
    m_CallLayer.Disable(kGLCapScissorTest);
    m_ScissorEnabled = false;
}

bool GfxDeviceGLES::IsScissorEnabled() const
{
    return m_ScissorEnabled;
}

RectInt GfxDeviceGLES::GetScissorRect() const
{
    return m_Scissor;
}

// --- Clears

void GfxDeviceGLES::Clear(const uint32_t clearFlags, const float color[4], const float depth, const int stencil)
{
    FramebufferCacheGLES& cache = GetFramebufferCache();
    if (cache.IsDeferred())
        RunQueuedMipGeneration();
    cache.Clear(clearFlags & kGfxClearAll, color, depth, stencil);
}

void GfxDeviceGLES::PrepareAndClear(const uint32_t flags, const float color[4], const float depth,
                                    const int32_t stencil)
{
    uint32_t mask = 0;
    if ((flags & kGfxClearColor) != 0)
    {
        GfxBlendState description = m_State.blendState != nullptr ? m_State.blendState->sourceState : GfxBlendState();
        description.renderTargetWriteMask = 15;
        ApplyBlendState(static_cast<const DeviceBlendStateGLES*>(CreateBlendState(description)));
        mask |= GL_COLOR_BUFFER_BIT;
        if (GetGraphicsCaps().gles.hasCoverageSample)
            mask |= 0x8000;
    }
    if ((flags & kGfxClearDepth) != 0)
    {
        GfxDepthState description = m_State.depthState != nullptr ? m_State.depthState->sourceState : GfxDepthState();
        description.depthWrite = 1;
        ApplyDepthState(static_cast<const DeviceDepthStateGLES*>(CreateDepthState(description)));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & kGfxClearStencil) != 0)
    {
        GfxStencilState description =
            m_State.stencilState != nullptr ? m_State.stencilState->sourceState : GfxStencilState();
        description.writeMask = 255;
        SetStencilState(CreateStencilState(description), m_StencilRef);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    m_CallLayer.Clear(mask, color, depth, stencil);
}
