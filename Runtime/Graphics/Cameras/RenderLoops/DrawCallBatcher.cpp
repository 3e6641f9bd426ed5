#include "Runtime/Graphics/Cameras/RenderLoops/DrawCallBatcher.h"

#include <cmath>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Graphics/Cameras/RenderLoops/PerObjectShaderParams.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Player/Settings/BuildSettings.h"

namespace
{
constexpr size_t kInitialPendingDraws = 128;
constexpr int kShaderVecWorldTransformParams = 37;
constexpr int kKeywordLODFadePercentage = 29;
constexpr int kKeywordLODFadeCrossfade = 30;

void SetObjectMatrix(GfxDevice& device, const Matrix4x4f& matrix, const int transformType)
{
    device.SetWorldMatrixAndType(matrix, TransformType(transformType));
}

bool BuildAllowsDynamicBatching()
{
    const BuildSettings* const build = GetBuildSettingsPtr();
    return build != nullptr && build->enableDynamicBatching;
}
} // namespace

bool IsPassBatchable(const ShaderLab::Pass& pass)
{
    return pass.kind == ShaderLab::Pass::kNormal;
}

DrawCallBatcher::DrawCallBatcher()
    : ShaderPropertySheet(MemoryLabel::TempAlloc), m_Device(IsGfxDeviceAvailable() ? &GetGfxDevice() : nullptr),
      m_Pending(MemoryLabel::TempAlloc), m_CurrentPass(nullptr), m_CurrentRendererType(-1), m_AllowDynamicBatching(true)
{
    m_Pending.reserve(kInitialPendingDraws);
}

DrawCallBatcher::~DrawCallBatcher() = default;

void DrawCallBatcher::AddRendererDraw(BaseRenderer& renderer, const VisibleNode& node, const int subsetIndex,
                                      const ShaderLab::Pass& pass, const VertexChannelBindings& bindings)
{
    AddDraw(renderer, node.transform.worldMatrix, node.transform.transformType, subsetIndex, pass, bindings);
}

void DrawCallBatcher::DrawRendererNow(BaseRenderer& renderer, const VisibleNode& node, const int subsetIndex,
                                      const VertexChannelBindings& bindings)
{
    DrawNow(renderer, node.transform.worldMatrix, node.transform.transformType, subsetIndex, bindings);
}

void DrawCallBatcher::AddCustomDraw(const RenderNode& node, const int subsetIndex, const ShaderLab::Pass& pass,
                                    const VertexChannelBindings& bindings)
{
    AddDraw(*node.renderer, node.worldMatrix, node.transformType, subsetIndex, pass, bindings);
}

void DrawCallBatcher::DrawCustomNow(const RenderNode& node, const int subsetIndex,
                                    const VertexChannelBindings& bindings)
{
    DrawNow(*node.renderer, node.worldMatrix, node.transformType, subsetIndex, bindings);
}

void DrawCallBatcher::AddDraw(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, const int transformType,
                              const int subsetIndex, const ShaderLab::Pass& pass, const VertexChannelBindings& bindings)
{
    if (GetPropertyCount() > 0)
        ApplyProperties();

    const bool batchable = IsPassBatchable(pass) && renderer.MayBatch();
    const int32_t rendererType = renderer.GetRendererKind();
    if (&pass != m_CurrentPass || rendererType != m_CurrentRendererType || !batchable)
    {
        Flush();
        m_CurrentPass = &pass;
        m_CurrentRendererType = rendererType;
        m_CurrentBindings = bindings;
    }

    if (batchable)
    {
        m_Pending.push_back(PendingDraw{worldMatrix, &renderer, -1, subsetIndex, transformType});
        return;
    }
    if (m_Device == nullptr)
        return;
    SetObjectMatrix(*m_Device, worldMatrix, transformType);
    renderer.Render(subsetIndex, bindings);
}

void DrawCallBatcher::DrawNow(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, const int transformType,
                              const int subsetIndex, const VertexChannelBindings& bindings)
{
    if (GetPropertyCount() > 0)
        ApplyProperties();
    if (m_Device == nullptr)
        return;
    SetObjectMatrix(*m_Device, worldMatrix, transformType);
    renderer.Render(subsetIndex, bindings);
}

void DrawCallBatcher::Flush()
{
    if (m_Pending.empty())
        return;
    if (m_Device != nullptr)
    {
        const PendingDraw& first = m_Pending[0];
        if (m_Pending.size() == 1)
        {
            SetObjectMatrix(*m_Device, first.worldMatrix, first.transformType);
            first.renderer->Render(first.subsetIndex, m_CurrentBindings);
        }
        else
        {
            const PendingDrawBatch batch = {m_Pending.data(), int(m_Pending.size()),
                                            m_AllowDynamicBatching && BuildAllowsDynamicBatching()};
            if (!first.renderer->RenderBatch(batch, m_CurrentBindings))
            {
                for (const PendingDraw& draw : m_Pending)
                {
                    SetObjectMatrix(*m_Device, draw.worldMatrix, draw.transformType);
                    draw.renderer->Render(draw.subsetIndex, m_CurrentBindings);
                }
            }
        }
    }
    m_Pending.clear();
}

void DrawCallBatcher::ApplyProperties()
{
    if (m_Device != nullptr)
    {
        // Built-in values stay in the device's table for the passes applied later.
        MirrorBuiltinVectors(*this, m_Device->GetBuiltinParamValues());
        m_Device->ApplyPropertySheet(*this);
    }
    Clear(true);
}

void SetLODFade(GfxDevice& device, ShaderPassContext& context, const float fade)
{
    device.SetLODFade(std::fabs(fade));
    context.keywords.Disable(kKeywordLODFadePercentage);
    context.keywords.Disable(kKeywordLODFadeCrossfade);
    if (fade > 0.0f)
        context.keywords.Enable(kKeywordLODFadeCrossfade);
    else if (fade < 0.0f)
        context.keywords.Enable(kKeywordLODFadePercentage);
}

void SetMirroredTransformSign(GfxDevice& device, const bool mirrored)
{
    device.GetBuiltinParamValues().GetVector(kShaderVecWorldTransformParams).w = mirrored ? -1.0f : 1.0f;
}
