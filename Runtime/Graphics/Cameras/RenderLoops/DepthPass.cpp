/*
 * Builds a list of depth draws from visible renderers, sorts it by key and draws it with
 * shadow-caster passes. The builders copy the camera view into a new pass, then filter materials
 * through AddEntry, which stores a node index and a sort key per draw. Schedule copies the shader
 * context, starts the sort and submits Draw, so a pass has to be fully built before it is
 * scheduled. Draw then walks the entries in order, applies a shader pass when the shared state
 * changes and lets a DrawCallBatcher join the draws between changes.
 */
#include "Runtime/Graphics/Cameras/RenderLoops/DepthPass.h"

#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/JobSort.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DrawCallBatcher.h"
#include "Runtime/Graphics/Cameras/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Graphics/Device/BuiltinShaderParams.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Objects/Transform/TransformType.h"

namespace
{
constexpr int kShaderVecLightShadowBias = 50;

struct DepthOrder
{
    // The sort context is ignored because the key holds all that the order needs. Entries with
    // equal keys compare as equivalent, so this comparison sets no order between them.
    explicit DepthOrder(const JobSortContext&) {}
    bool operator()(const DepthPassEntry& a, const DepthPassEntry& b) const { return a.sortKey < b.sortKey; }
};

DepthPass* CreatePass(const size_t inputCount, const bool disableDynamicBatching)
{
    DepthPass* const pass = NewWithLabel<DepthPass>(MemoryLabel::TempJobAlloc);
    if (pass == nullptr)
        return nullptr;
    // The view has to be in place before entries are added: BuildFromNodes measures its distances
    // with worldToCamera.
    pass->CopyCurrentCameraView();
    pass->disableDynamicBatching = disableDynamicBatching;
    // Half the input is a starting capacity, not a limit: 200 inputs reserve room for 100 entries,
    // and push_back grows the array beyond that.
    pass->entries.reserve(inputCount / 2);
    return pass;
}

// A directional light with hard shadows, not screen-space: "SHADOWS_DEPTH",
// and "SHADOWS_NATIVE" where the device compares shadow maps natively.
void SetDepthShadowKeywords(ShaderPassContext& context)
{
    context.keywords.Enable(kShaderKeywordShadowsDepth);
    if (GetGraphicsCaps().hasShadowCompare)
        context.keywords.Enable(ShaderKeywordRegistry::GetOrCreate("SHADOWS_NATIVE"));
}

// What a run of entries shares so that they draw with one applied pass.
struct DepthDrawState
{
    // Compared by address, so different materials can share a run when they point at the same
    // shared data.
    const SharedMaterialData* data;
    const Shader* shader;
    int32_t subShaderIndex;
    float lodFade;
    int32_t propertyBlock;

    bool operator==(const DepthDrawState& other) const
    {
        return data == other.data && shader == other.shader && subShaderIndex == other.subShaderIndex &&
               ForwardLODFadesEqual(lodFade, other.lodFade) && propertyBlock == other.propertyBlock;
    }
};
} // namespace

DepthPass::DepthPass() : entries(MemoryLabel::TempJobAlloc), disableDynamicBatching(false)
{
}

void DepthPass::AddEntry(Deroz::Material& material, const int slot, const VisibleNode& node, const float distance,
                         const DepthPassReplacement& replacement)
{
    // Tested first, so a material above the opaque range costs no shader lookup and adds no node.
    if (material.GetActualRenderQueue() > kQueueOpaqueLast)
        return;
    Shader* const materialShader = material.GetShader();
    Shader* shader = materialShader;
    // Stays -1 when no subshader can be chosen, for example when there is no replacement and the
    // material has no shader; the check below then drops the material.
    int subShader = -1;
    if (replacement.shader != nullptr)
    {
        // A negative tag means there is no tag to look up, so the material is not asked and -1 is
        // passed on as the value.
        const int32_t tagValue = replacement.tag >= 0 ? material.GetTag(replacement.tag) : -1;
        subShader = GetReplacementSubShader(materialShader, *replacement.shader, replacement.tag, tagValue);
        shader = replacement.shader;
    }
    else if (materialShader != nullptr && materialShader->GetRuntimeShader() != nullptr)
    {
        subShader = materialShader->GetActiveSubShaderIndex();
    }
    int casterIndex = 0;
    // The index test comes first so that a negative subshader never reaches the shader. The caster
    // index found here is discarded, since Draw looks the pass up again.
    if (subShader < 0 || shader == nullptr || shader->GetShadowCasterPass(subShader, casterIndex) == nullptr)
        return;

    // The node is requested after the material has passed the tests above, so a renderer whose
    // materials are all rejected adds nothing to the queue.
    const int nodeIndex =
        GetOrAddNode(*node.renderer, node.transform.worldMatrix, node.transform.transformType, replacement.tag);
    if (nodeIndex < 0)
        return;
    DepthPassEntry entry;
    entry.sortKey =
        RenderNodePassSortKey(subShader, node.renderer->GetSharedMeshValueA(), distance, material.GetInstanceID());
    entry.nodeIndex = nodeIndex;
    entry.subShaderIndex = subShader;
    entry.shader = shader;
    entry.materialSlot = slot;
    entry.lodFade = node.lodFade;
    entries.push_back(entry);
}

void DepthPass::RenderNodes(const dynamic_array<VisibleNode>& nodes, const DepthPassReplacement& replacement,
                            const bool disableDynamicBatching, const ShaderPassContext& context)
{
    if (DepthPass* const pass = BuildFromNodes(nodes, replacement, disableDynamicBatching))
        Schedule(pass, context);
}

void DepthPass::Render(const dynamic_array<RenderObjectEntry>& objects, const DepthPassReplacement& replacement,
                       const bool disableDynamicBatching, const ShaderPassContext& context)
{
    if (DepthPass* const pass = BuildFromObjects(objects, replacement, disableDynamicBatching))
        Schedule(pass, context);
}

DepthPass* DepthPass::BuildFromNodes(const dynamic_array<VisibleNode>& nodes, const DepthPassReplacement& replacement,
                                     const bool disableDynamicBatching)
{
    DepthPass* const pass = CreatePass(nodes.size(), disableDynamicBatching);
    if (pass == nullptr)
        return nullptr;
    for (const VisibleNode& node : nodes)
    {
        if (node.renderer == nullptr || node.renderer->GetCastShadows() == kShadowCastingShadowsOnly)
            continue;
        // Measured once per renderer, so all its material slots enter the sort key with the same
        // distance.
        const float distance = RenderNodePassDistance(pass->worldToCamera, node.transform.worldAABB);
        const int count = node.renderer->GetMaterialCount();
        for (int slot = 0; slot < count; ++slot)
        {
            bool isDefault = false;
            Deroz::Material* const material = GetSlotMaterial(*node.renderer, slot, isDefault);
            if (material != nullptr && !isDefault)
                pass->AddEntry(*material, slot, node, distance, replacement);
        }
    }
    return pass;
}

DepthPass* DepthPass::BuildFromObjects(const dynamic_array<RenderObjectEntry>& objects,
                                       const DepthPassReplacement& replacement, const bool disableDynamicBatching)
{
    DepthPass* const pass = CreatePass(objects.size(), disableDynamicBatching);
    if (pass == nullptr)
        return nullptr;
    for (const RenderObjectEntry& object : objects)
    {
        // The distance is taken from the entry's own sortDistance, whereas BuildFromNodes computes
        // it from the bounds.
        if (object.node != nullptr && object.node->renderer != nullptr && object.material != nullptr)
            pass->AddEntry(*object.material, object.materialSlot, *object.node, object.sortDistance, replacement);
    }
    return pass;
}

void DepthPass::Schedule(DepthPass* const pass, const ShaderPassContext& context)
{
    // Draw changes keywords in this copy, so the caller's context is left untouched and need not
    // outlive the call.
    pass->context.CopyFrom(context);
    const JobSortContext sortContext = {nullptr, nullptr};
    StartJobSort<DepthPassEntry, DepthOrder>(pass->entries.data(), uint32_t(pass->entries.size()), sortContext,
                                             pass->sortFence);
    pass->Submit(&DepthPass::Draw);
}

void DepthPass::Draw(GfxDeviceAsyncCommand::Arg* const argument)
{
    DepthPass& pass = *static_cast<DepthPass*>(argument);
    GfxDevice& device = GetGfxDevice();
    DrawCallBatcher batcher;
    batcher.SetAllowDynamicBatching(!pass.disableDynamicBatching);
    device.SetViewMatrix(pass.worldToCamera);
    // The shadow-caster pass is reused here for plain depth, so the shadow bias vector is zeroed
    // before the first pass is applied.
    device.GetBuiltinParamValues().GetVector(kShaderVecLightShadowBias) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    SetDepthShadowKeywords(pass.context);

    // The null data pointer matches no entry, because entries without data are skipped below. The
    // first drawn entry therefore takes the branch that applies a pass.
    DepthDrawState previous = {nullptr, nullptr, -1, 0.0f, 0};
    const ShaderLab::Pass* applied = nullptr;
    const VertexChannelBindings* bindings = nullptr;
    for (const DepthPassEntry& entry : pass.entries)
    {
        const RenderNode& node = pass.nodes.GetNode(size_t(entry.nodeIndex));
        SharedMaterialData* const data = pass.nodes.GetMaterials(node)[entry.materialSlot].sharedData;
        // Skipping leaves the previous state alone, so entries on either side of this one can
        // still belong to the same run.
        if (data == nullptr)
            continue;
        const DepthDrawState state = {data, entry.shader, entry.subShaderIndex, entry.lodFade, node.propertySheetValue};
        if (state == previous)
        {
            // With dynamic batching off, an entry whose mesh value is 0 starts a new batch even
            // though the state is unchanged. Three such entries in a row are drawn one by one.
            if (pass.disableDynamicBatching && node.renderer->GetSharedMeshValueA() == 0)
                batcher.Flush();
        }
        else
        {
            // Waiting draws use whatever the device has set when they are issued, so they must go
            // out before the fade, sign and pass below change.
            batcher.Flush();
            previous = state;
            SetLODFade(device, pass.context, entry.lodFade);
            SetMirroredTransformSign(device, (node.transformType & kTransformTypeOddNegativeScale) != 0);
            int passIndex = 0;
            ShaderLab::Pass* const caster = entry.shader->GetShadowCasterPass(entry.subShaderIndex, passIndex);
            // Both pointers are renewed for each run. If there is no caster or ApplyPass returns
            // null, the remaining entries of the run are skipped too instead of drawing with the
            // last run's pass.
            applied = caster;
            bindings = nullptr;
            if (caster != nullptr)
            {
                // Saved after SetLODFade, so the fade keyword is part of the set. The material's
                // keywords are added for this one ApplyPass and removed again, or they would leak
                // into the next material.
                const ShaderKeywordSet saved = pass.context.keywords;
                pass.context.keywords |= data->keywords;
                bindings =
                    caster->ApplyPass(int32_t(data->stateHash), &data->sheet, pass.context, entry.shader, passIndex);
                pass.context.keywords = saved;
            }
        }
        if (applied != nullptr && bindings != nullptr)
            batcher.AddCustomDraw(pass.nodes, node, pass.nodes.GetSubsets(node)[entry.materialSlot], *applied,
                                  *bindings);
    }
    // The last run is still waiting here, and the batcher's destructor does not flush. This must
    // come before Cleanup, because the waiting draws refer to nodes by index in the queue.
    batcher.Flush();
    pass.nodes.Cleanup();
}
