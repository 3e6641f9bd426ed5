#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/RenderNodePass.h"

struct ReplacementPassEntry
{
    uint32_t sortKey;
    int32_t nodeIndex;
    int32_t subShaderIndex;
    Shader* shader;
    int32_t materialSlot;
    float lodFade;
    uint32_t layeringKey;
    uint16_t sortIndex;
};

// Draws renderers with a replacement shader: each material with every pass of
// the replacement subshader whose tag value matches the material's, using the
// material's properties and keywords. Materials without a match are not drawn.
// Built on the main thread, sorted on jobs, drawn by the device.
class ReplacementPass : public RenderNodePass
{
public:
    ReplacementPass();

    // Every visible node (shadows-only renderers included), every slot of its
    // renderer. An empty tag name uses subshader 0 for every material.
    static void RenderNodes(const dynamic_array<VisibleNode>& nodes, Shader& shader, const char* tagName,
                            const ShaderPassContext& context);
    // The render objects' nodes and slots, at their sort distances.
    static void Render(const dynamic_array<RenderObjectEntry>& objects, Shader& shader, const char* tagName,
                       const ShaderPassContext& context);

    // The builds alone (null without memory): the caller schedules the pass or
    // releases it.
    static ReplacementPass* BuildFromNodes(const dynamic_array<VisibleNode>& nodes, Shader& shader,
                                           const char* tagName);
    static ReplacementPass* BuildFromObjects(const dynamic_array<RenderObjectEntry>& objects, Shader& shader,
                                             const char* tagName);

    // Takes the builder's reference: copies the context, sorts, hands the pass
    // to the device and releases it.
    static void Schedule(ReplacementPass* pass, const ShaderPassContext& context);

    dynamic_array<ReplacementPassEntry> entries;

private:
    void AddEntry(Deroz::Material& material, bool isDefault, int slot, const VisibleNode& node, float distance,
                  Shader& shader, int32_t tag);
    static void Draw(GfxDeviceAsyncCommand::Arg* argument);
};
