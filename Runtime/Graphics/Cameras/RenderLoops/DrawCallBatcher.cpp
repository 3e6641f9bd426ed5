/*
 * Collects consecutive draws that share a shader pass, renderer kind and node queue, and issues
 * them together when one of these changes or Flush is called. AddDraw either appends to the
 * pending list or, for a draw that can't be batched, flushes the list and draws at once. Flush
 * tries the node's batch callback, then the renderer's RenderBatch, then single draws. Waiting
 * draws use the device state current at the flush, so callers must flush before they change that
 * state and once more at the end.
 */
#include "Runtime/Graphics/Cameras/RenderLoops/DrawCallBatcher.h"

#include <cmath>

#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/RenderLoops/PerObjectShaderParams.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Player/Settings/BuildSettings.h"

namespace
{
// A starting capacity; longer runs grow the array.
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
    // Absent build settings count as dynamic batching being off.
    const BuildSettings* const build = GetBuildSettingsPtr();
    return build != nullptr && build->enableDynamicBatching;
}

int NodeIndexInQueue(const RenderNodeQueue& queue, const RenderNode& node)
{
    // The index comes from pointer distance, so the node must be an element of this queue's own
    // storage and not a copy: the third node gives 2. An empty queue gives -1 without touching
    // element 0.
    return queue.GetNodeCount() == 0 ? -1 : int(&node - &queue.GetNode(0));
}

// One draw: the node's draw callback when it has one, else the renderer's.
void DrawOne(GfxDevice& device, BaseRenderer& renderer, const Matrix4x4f& worldMatrix, const int transformType,
             const int subsetIndex, const VertexChannelBindings& bindings, const RenderNodeQueue* const queue,
             const int nodeIndex)
{
    SetObjectMatrix(device, worldMatrix, transformType);
    if (queue != nullptr && nodeIndex >= 0)
    {
        const RenderNode& node = queue->GetNode(size_t(nodeIndex));
        if (node.draw != nullptr)
        {
            node.draw(*queue, node, subsetIndex, bindings);
            return;
        }
    }
    renderer.Render(subsetIndex, bindings);
}
} // namespace

bool IsPassBatchable(const ShaderLab::Pass& pass)
{
    return pass.kind == ShaderLab::Pass::kNormal;
}

// Without a graphics device the pointer stays null, and draws are accepted but issue nothing. The
// null current pass equals no real pass, so the first AddDraw always records its state.
DrawCallBatcher::DrawCallBatcher()
    : ShaderPropertySheet(MemoryLabel::TempAlloc), m_Device(IsGfxDeviceAvailable() ? &GetGfxDevice() : nullptr),
      m_Pending(MemoryLabel::TempAlloc), m_CurrentPass(nullptr), m_CurrentQueue(nullptr), m_CurrentRendererType(-1),
      m_AllowDynamicBatching(true)
{
    m_Pending.reserve(kInitialPendingDraws);
}

DrawCallBatcher::~DrawCallBatcher() = default;

void DrawCallBatcher::AddRendererDraw(BaseRenderer& renderer, const VisibleNode& node, const int subsetIndex,
                                      const ShaderLab::Pass& pass, const VertexChannelBindings& bindings)
{
    // A null queue and index -1 mark a draw that has no queue node, which makes DrawOne go
    // straight to the renderer.
    AddDraw(renderer, node.transform.worldMatrix, node.transform.transformType, subsetIndex, pass, bindings, nullptr,
            -1);
}

void DrawCallBatcher::DrawRendererNow(BaseRenderer& renderer, const VisibleNode& node, const int subsetIndex,
                                      const VertexChannelBindings& bindings)
{
    DrawNow(renderer, node.transform.worldMatrix, node.transform.transformType, subsetIndex, bindings, nullptr, -1);
}

void DrawCallBatcher::AddCustomDraw(const RenderNodeQueue& queue, const RenderNode& node, const int subsetIndex,
                                    const ShaderLab::Pass& pass, const VertexChannelBindings& bindings)
{
    AddDraw(*node.renderer, node.worldMatrix, node.transformType, subsetIndex, pass, bindings, &queue,
            NodeIndexInQueue(queue, node));
}

void DrawCallBatcher::DrawCustomNow(const RenderNodeQueue& queue, const RenderNode& node, const int subsetIndex,
                                    const VertexChannelBindings& bindings)
{
    DrawNow(*node.renderer, node.worldMatrix, node.transformType, subsetIndex, bindings, &queue,
            NodeIndexInQueue(queue, node));
}

void DrawCallBatcher::AddDraw(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, const int transformType,
                              const int subsetIndex, const ShaderLab::Pass& pass, const VertexChannelBindings& bindings,
                              const RenderNodeQueue* const queue, const int nodeIndex)
{
    if (GetPropertyCount() > 0)
        ApplyProperties();

    // Both the shader pass and the renderer have to agree before a draw may wait.
    const bool batchable = IsPassBatchable(pass) && renderer.MayBatch();
    const int32_t rendererType = renderer.GetRendererKind();
    if (&pass != m_CurrentPass || rendererType != m_CurrentRendererType || queue != m_CurrentQueue || !batchable)
    {
        // Flush reads the current queue and bindings, so it has to run before they are replaced. A
        // draw that can't be batched also lands here, which keeps the order: with A and B waiting,
        // an unbatchable C first sends out A and B, then is drawn itself.
        Flush();
        m_CurrentPass = &pass;
        m_CurrentRendererType = rendererType;
        m_CurrentQueue = queue;
        m_CurrentBindings = bindings;
    }

    if (batchable)
    {
        m_Pending.push_back(PendingDraw{worldMatrix, &renderer, nodeIndex, subsetIndex, transformType});
        return;
    }
    if (m_Device == nullptr)
        return;
    DrawOne(*m_Device, renderer, worldMatrix, transformType, subsetIndex, bindings, queue, nodeIndex);
}

// Draws at once and leaves the pending list as it is, so draws added earlier and still waiting
// come out after this one.
void DrawCallBatcher::DrawNow(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, const int transformType,
                              const int subsetIndex, const VertexChannelBindings& bindings,
                              const RenderNodeQueue* const queue, const int nodeIndex)
{
    if (GetPropertyCount() > 0)
        ApplyProperties();
    if (m_Device == nullptr)
        return;
    DrawOne(*m_Device, renderer, worldMatrix, transformType, subsetIndex, bindings, queue, nodeIndex);
}

bool DrawCallBatcher::FlushNodeBatch(const bool dynamicBatching)
{
    // The list must not be empty; Flush calls this with two or more draws. The first draw can
    // speak for the rest because a change of queue or renderer kind would have flushed the list.
    if (m_CurrentQueue == nullptr || m_Pending[0].customIndex < 0)
        return false;
    const RenderNode& first = m_CurrentQueue->GetNode(size_t(m_Pending[0].customIndex));
    // Returning false here has drawn nothing, so Flush can go on to RenderBatch without drawing
    // anything twice.
    if (first.drawBatched == nullptr)
        return false;
    dynamic_array<RenderNodeBatchEntry> entries(MemoryLabel::TempAlloc);
    entries.reserve(m_Pending.size());
    for (const PendingDraw& draw : m_Pending)
        entries.push_back(RenderNodeBatchEntry{&m_CurrentQueue->GetNode(size_t(draw.customIndex)), draw.subsetIndex});
    first.drawBatched(*m_CurrentQueue, entries.data(), int(entries.size()), m_CurrentBindings, dynamicBatching);
    return true;
}

void DrawCallBatcher::Flush()
{
    if (m_Pending.empty())
        return;
    if (m_Device != nullptr)
    {
        const PendingDraw& first = m_Pending[0];
        // Batching needs the consent of both the caller and the build settings. The result is
        // passed on to the batch calls as a flag; it doesn't stop them from being tried.
        const bool dynamicBatching = m_AllowDynamicBatching && BuildAllowsDynamicBatching();
        // A lone draw skips the batch paths and their temporary entry array.
        if (m_Pending.size() == 1)
        {
            DrawOne(*m_Device, *first.renderer, first.worldMatrix, first.transformType, first.subsetIndex,
                    m_CurrentBindings, m_CurrentQueue, first.customIndex);
        }
        else if (!FlushNodeBatch(dynamicBatching))
        {
            const PendingDrawBatch batch = {m_Pending.data(), int(m_Pending.size()), dynamicBatching};
            // A false result means the renderer did not take the batch, so each draw is issued
            // singly. Three waiting draws thus end as one batch call or as three DrawOne calls.
            if (!first.renderer->RenderBatch(batch, m_CurrentBindings))
            {
                for (const PendingDraw& draw : m_Pending)
                    DrawOne(*m_Device, *draw.renderer, draw.worldMatrix, draw.transformType, draw.subsetIndex,
                            m_CurrentBindings, m_CurrentQueue, draw.customIndex);
            }
        }
    }
    // Cleared even without a device, so the list can't keep growing when nothing can be drawn. It
    // comes last because the code above holds references into the list.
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
    // Emptied once handed over, so the same values are not applied again for the next draw.
    Clear(true);
}

void SetLODFade(GfxDevice& device, ShaderPassContext& context, const float fade)
{
    // The device gets the size of the fade and the keywords carry its sign: 0.25 sends 0.25 with
    // the crossfade keyword, -0.25 sends 0.25 with the percentage keyword, and 0 leaves both off.
    // Both are cleared first so that a keyword from an earlier fade can't remain beside the new
    // one.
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
    // Only w is written; the vector's other components keep their values.
    device.GetBuiltinParamValues().GetVector(kShaderVecWorldTransformParams).w = mirrored ? -1.0f : 1.0f;
}
