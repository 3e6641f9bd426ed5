/*
 * Draws renderers with one replacement shader, choosing a subshader for each material by a tag.
 * The two entry points build a pass from visible nodes or from render objects, and both then hand
 * it to Schedule, which copies the context, starts the sort and submits the pass. The device later
 * calls Draw, which works from the pass's own node queue and entries. A material without a
 * matching subshader adds no entry and is not drawn.
 */
#include "Runtime/Graphics/Cameras/RenderLoops/ReplacementPass.h"

#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/JobSort.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DrawCallBatcher.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Objects/Transform/TransformType.h"

namespace
{
// Layering key ascending, then sort key ascending, then sort index descending.
struct ReplacementOrder
{
    explicit ReplacementOrder(const JobSortContext&) {}
    bool operator()(const ReplacementPassEntry& a, const ReplacementPassEntry& b) const
    {
        if (a.layeringKey != b.layeringKey)
            return a.layeringKey < b.layeringKey;
        if (a.sortKey != b.sortKey)
            return a.sortKey < b.sortKey;
        // The higher sort index is drawn first, so of two otherwise equal entries with indices 5
        // and 2, the one with 5 leads.
        return a.sortIndex > b.sortIndex;
    }
};

// A null or empty name gives -1, which stands for no tag and makes each material use subshader 0.
int32_t TagOfName(const char* const tagName)
{
    return tagName == nullptr || tagName[0] == '\0' ? -1 : ShaderTagRegistry::GetOrCreate(tagName);
}

// The view is copied here because the node distances are computed with it while the pass is being
// built.
ReplacementPass* CreatePass(const size_t inputCount)
{
    ReplacementPass* const pass = NewWithLabel<ReplacementPass>(MemoryLabel::TempJobAlloc);
    if (pass == nullptr)
        return nullptr;
    pass->CopyCurrentCameraView();
    // Only a first guess at the number of entries; the array grows if more are added.
    pass->entries.reserve(inputCount / 4);
    return pass;
}
} // namespace

ReplacementPass::ReplacementPass() : entries(MemoryLabel::TempJobAlloc)
{
}

// Turns one material slot into an entry. The subshader is found first, so a renderer with no
// matching material puts no node in the queue.
void ReplacementPass::AddEntry(Deroz::Material& material, const bool isDefault, const int slot, const VisibleNode& node,
                               const float distance, Shader& shader, const int32_t tag)
{
    // For a default material the value stays -1, and the lookup then falls back to the tag of that
    // material's shader.
    const int32_t tagValue = isDefault || tag < 0 ? -1 : material.GetTag(tag);
    const int subShader = GetReplacementSubShader(material.GetShader(), shader, tag, tagValue);
    if (subShader < 0)
        return;
    // Slots of one renderer share a node. A renderer with three matching materials gives three
    // entries with the same node index.
    const int nodeIndex = GetOrAddNode(*node.renderer, node.transform.worldMatrix, node.transform.transformType, tag);
    if (nodeIndex < 0)
        return;

    const BaseRenderer& renderer = *node.renderer;
    ReplacementPassEntry entry;
    entry.sortKey =
        RenderNodePassSortKey(subShader, renderer.GetSharedMeshValueA(), distance, material.GetInstanceID());
    entry.nodeIndex = nodeIndex;
    entry.subShaderIndex = subShader;
    // Only the pointer is kept and Draw reads it later, so the shader must stay alive until the
    // device has run the pass.
    entry.shader = &shader;
    entry.materialSlot = slot;
    entry.lodFade = node.lodFade;
    entry.layeringKey = renderer.GetSortingKey();
    entry.sortIndex = uint16_t(renderer.GetSortIndex());
    entries.push_back(entry);
}

void ReplacementPass::RenderNodes(const dynamic_array<VisibleNode>& nodes, Shader& shader, const char* const tagName,
                                  const ShaderPassContext& context)
{
    if (ReplacementPass* const pass = BuildFromNodes(nodes, shader, tagName))
        Schedule(pass, context);
}

void ReplacementPass::Render(const dynamic_array<RenderObjectEntry>& objects, Shader& shader, const char* const tagName,
                             const ShaderPassContext& context)
{
    if (ReplacementPass* const pass = BuildFromObjects(objects, shader, tagName))
        Schedule(pass, context);
}

// Returns null only if the pass can't be allocated. With no matching materials the pass is
// returned empty and goes through scheduling like any other.
ReplacementPass* ReplacementPass::BuildFromNodes(const dynamic_array<VisibleNode>& nodes, Shader& shader,
                                                 const char* const tagName)
{
    const int32_t tag = TagOfName(tagName);
    ReplacementPass* const pass = CreatePass(nodes.size());
    if (pass == nullptr)
        return nullptr;
    for (const VisibleNode& node : nodes)
    {
        if (node.renderer == nullptr)
            continue;
        // Measured from the centre of the renderer's box, so all its slots share one distance.
        const float distance = RenderNodePassDistance(pass->worldToCamera, node.transform.worldAABB);
        const int count = node.renderer->GetMaterialCount();
        for (int slot = 0; slot < count; ++slot)
        {
            bool isDefault = false;
            if (Deroz::Material* const material = GetSlotMaterial(*node.renderer, slot, isDefault))
                pass->AddEntry(*material, isDefault, slot, node, distance, shader, tag);
        }
    }
    return pass;
}

// Each object already stands for one material slot, so there is no loop over slots. The object's
// own sort distance is used instead of one computed from the view.
ReplacementPass* ReplacementPass::BuildFromObjects(const dynamic_array<RenderObjectEntry>& objects, Shader& shader,
                                                   const char* const tagName)
{
    const int32_t tag = TagOfName(tagName);
    ReplacementPass* const pass = CreatePass(objects.size());
    if (pass == nullptr)
        return nullptr;
    for (const RenderObjectEntry& object : objects)
    {
        if (object.node == nullptr || object.node->renderer == nullptr)
            continue;
        const bool isDefault = object.material == nullptr;
        Deroz::Material* const material = isDefault ? Deroz::Material::GetDefaultMaterial() : object.material;
        if (material != nullptr)
            pass->AddEntry(*material, isDefault, object.materialSlot, *object.node, object.sortDistance, shader, tag);
    }
    return pass;
}

// Takes over the builder's reference to the pass; the caller must not use the pass afterwards.
void ReplacementPass::Schedule(ReplacementPass* const pass, const ShaderPassContext& context)
{
    // The copy lets the caller change its context before the device gets to the draw.
    pass->context.CopyFrom(context);
    const JobSortContext sortContext = {nullptr, nullptr};
    // From here on the job owns the order of the entries, so none may be added. The device is
    // given the fence and draws only after the sort is done.
    StartJobSort<ReplacementPassEntry, ReplacementOrder>(pass->entries.data(), uint32_t(pass->entries.size()),
                                                         sortContext, pass->sortFence);
    pass->Submit(&ReplacementPass::Draw);
}

// Reads geometry and materials from the queue copied at build time, not from the renderers, which
// may have changed since.
void ReplacementPass::Draw(GfxDeviceAsyncCommand::Arg* const argument)
{
    ReplacementPass& pass = *static_cast<ReplacementPass*>(argument);
    GfxDevice& device = GetGfxDevice();
    DrawCallBatcher batcher;
    device.SetViewMatrix(pass.worldToCamera);

    for (const ReplacementPassEntry& entry : pass.entries)
    {
        const RenderNode& node = pass.nodes.GetNode(size_t(entry.nodeIndex));
        // The slot number indexes the node's materials here and its subsets below, so it must be
        // the slot the entry was built from.
        SharedMaterialData* const data = pass.nodes.GetMaterials(node)[entry.materialSlot].sharedData;
        const ShaderLab::RuntimeShader* const runtime = entry.shader->GetRuntimeShader();
        if (data == nullptr || runtime == nullptr)
            continue;
        const int subset = pass.nodes.GetSubsets(node)[entry.materialSlot];
        // Fade and mirroring are set for each entry, with no compare against the previous one.
        SetLODFade(device, pass.context, entry.lodFade);
        SetMirroredTransformSign(device, (node.transformType & kTransformTypeOddNegativeScale) != 0);

        const ShaderLab::SubShader& subShader = runtime->GetSubShader(entry.subShaderIndex);
        for (int j = 0; j < subShader.GetPassCount(); ++j)
        {
            // The material's keywords are added for this one pass and removed again. Without the
            // restore they would pile up and select wrong variants for later materials.
            const ShaderKeywordSet saved = pass.context.keywords;
            pass.context.keywords |= data->keywords;
            const VertexChannelBindings* const bindings =
                subShader.GetPass(j)->ApplyPass(int32_t(data->stateHash), &data->sheet, pass.context, entry.shader, j);
            pass.context.keywords = saved;
            // Null bindings mean that the pass can't be drawn, and the loop goes on with the next
            // one.
            if (bindings != nullptr)
                batcher.DrawCustomNow(pass.nodes, node, subset, *bindings);
        }
    }
    // Frees the node data as soon as drawing ends. The destructor calls Cleanup again, so a second
    // call must do no harm.
    pass.nodes.Cleanup();
}
