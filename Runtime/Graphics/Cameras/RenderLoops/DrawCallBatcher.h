#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

class GfxDevice;
struct VisibleNode;
struct ShaderPassContext;
namespace ShaderLab
{
class Pass;
}

// The render loops' draw submission: consecutive draws of one shader pass and
// one renderer kind that both allow batching are queued and handed to the
// renderer as one multi-draw; anything else is drawn at once. It is also the
// per-draw property sheet: properties set on it are applied to the device
// before the next draw is queued. Lives on the stack of one pass.
class DrawCallBatcher : public ShaderPropertySheet
{
public:
    DrawCallBatcher();
    ~DrawCallBatcher() override;

    // The bindings are those the pass's application returned.
    void AddRendererDraw(BaseRenderer& renderer, const VisibleNode& node, int subsetIndex, const ShaderLab::Pass& pass,
                         const VertexChannelBindings& bindings);
    // Pending properties applied, no batching.
    void DrawRendererNow(BaseRenderer& renderer, const VisibleNode& node, int subsetIndex,
                         const VertexChannelBindings& bindings);
    // The same for a node of a render node queue (passes that keep their own
    // copy of the renderers' draw data). A node with draw callbacks is drawn
    // through them; runs of batchable nodes of one kind go to the first
    // node's batched-draw callback.
    void AddCustomDraw(const RenderNodeQueue& queue, const RenderNode& node, int subsetIndex,
                       const ShaderLab::Pass& pass, const VertexChannelBindings& bindings);
    void DrawCustomNow(const RenderNodeQueue& queue, const RenderNode& node, int subsetIndex,
                       const VertexChannelBindings& bindings);
    void Flush();
    void ApplyProperties();

    bool HasPendingDraws() const { return !m_Pending.empty(); }
    void SetAllowDynamicBatching(const bool allow) { m_AllowDynamicBatching = allow; }

private:
    // queue and nodeIndex name the node of a custom draw (null and -1 for a
    // renderer draw).
    void AddDraw(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, int transformType, int subsetIndex,
                 const ShaderLab::Pass& pass, const VertexChannelBindings& bindings, const RenderNodeQueue* queue,
                 int nodeIndex);
    void DrawNow(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, int transformType, int subsetIndex,
                 const VertexChannelBindings& bindings, const RenderNodeQueue* queue, int nodeIndex);
    // The pending custom draws through the first node's batched callback;
    // false when it has none.
    bool FlushNodeBatch(bool dynamicBatching);

    GfxDevice* m_Device;
    dynamic_array<PendingDraw> m_Pending;
    const ShaderLab::Pass* m_CurrentPass;
    // The queue of the pending custom draws, null for renderer draws.
    const RenderNodeQueue* m_CurrentQueue;
    int32_t m_CurrentRendererType;
    VertexChannelBindings m_CurrentBindings;
    bool m_AllowDynamicBatching;
};

// Whether a pass may join batches.
bool IsPassBatchable(const ShaderLab::Pass& pass);

// Stores |fade| as the device's LOD fade and sets LOD_FADE_CROSSFADE for a
// positive fade, LOD_FADE_PERCENTAGE for a negative one, neither for 0.
void SetLODFade(GfxDevice& device, ShaderPassContext& context, float fade);
// deroz_WorldTransformParams.w: -1 when mirrored, else +1.
void SetMirroredTransformSign(GfxDevice& device, bool mirrored);
