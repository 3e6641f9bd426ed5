#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/RenderNodePass.h"

struct DepthPassEntry
{
    uint32_t sortKey;
    int32_t nodeIndex;
    int32_t subShaderIndex;
    Shader* shader;
    int32_t materialSlot;
    float lodFade;
};

// The culling's replacement shader and tag: no shader and tag -1 when none.
struct DepthPassReplacement
{
    Shader* shader;
    int32_t tag;
};

// Draws the depth of opaque renderers (render queue 2500 and below) with the
// shadow-caster pass of each material's subshader, or of the replacement
// subshader chosen as the replacement pass does. Materials above the queue,
// empty slots and subshaders without a shadow caster are not drawn.
class DepthPass : public RenderNodePass
{
public:
    DepthPass();

    // Visible nodes; shadows-only renderers are skipped.
    static void RenderNodes(const dynamic_array<VisibleNode>& nodes, const DepthPassReplacement& replacement,
                            bool disableDynamicBatching, const ShaderPassContext& context);
    static void Render(const dynamic_array<RenderObjectEntry>& objects, const DepthPassReplacement& replacement,
                       bool disableDynamicBatching, const ShaderPassContext& context);

    // The builds alone (null without memory): the caller schedules the pass or
    // releases it.
    static DepthPass* BuildFromNodes(const dynamic_array<VisibleNode>& nodes, const DepthPassReplacement& replacement,
                                     bool disableDynamicBatching);
    static DepthPass* BuildFromObjects(const dynamic_array<RenderObjectEntry>& objects,
                                       const DepthPassReplacement& replacement, bool disableDynamicBatching);

    // Takes the builder's reference: copies the context, sorts, hands the pass
    // to the device and releases it.
    static void Schedule(DepthPass* pass, const ShaderPassContext& context);

    dynamic_array<DepthPassEntry> entries;
    bool disableDynamicBatching;

private:
    void AddEntry(Deroz::Material& material, int slot, const VisibleNode& node, float distance,
                  const DepthPassReplacement& replacement);
    static void Draw(GfxDeviceAsyncCommand::Arg* argument);
};
