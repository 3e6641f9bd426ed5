/*
 * Holds the shared parts of passes that draw renderers with a substitute shader. A pass gathers
 * renderer nodes, each renderer once, takes a copy of the view and is then submitted to the device
 * together with its sort fence. The free functions choose subshaders and materials and build the
 * keys by which entries are sorted.
 */
#include "Runtime/Graphics/Cameras/RenderLoops/RenderNodePass.h"

#include <cstring>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Objects/PPtr/PPtr.h"

RenderNodePass::RenderNodePass() : nodes(MemoryLabel::TempJobAlloc)
{
    worldToCamera.SetIdentity();
}

RenderNodePass::~RenderNodePass()
{
    nodes.Cleanup();
}

int RenderNodePass::GetOrAddNode(BaseRenderer& renderer, const Matrix4x4f& worldMatrix, const int transformType,
                                 const int32_t tag)
{
    const NodeMap::const_iterator found = m_NodeOfRenderer.find(&renderer);
    if (found != m_NodeOfRenderer.end())
        return found->second;

    // A renderer that adds no node is not remembered, so a later call for it tries again. The
    // matrix and transform type are written after the fill and replace what it stored.
    const size_t index = nodes.GetNodeCount();
    renderer.FillRenderNode(nodes, -1, -1, tag);
    if (nodes.GetNodeCount() != index + 1)
        return -1;
    RenderNode& node = nodes.GetNode(index);
    node.worldMatrix = worldMatrix;
    node.transformType = transformType;
    m_NodeOfRenderer.emplace(&renderer, int(index));
    return int(index);
}

void RenderNodePass::CopyCurrentCameraView()
{
    const RenderManager* const manager = GetRenderManagerPtr();
    if (const Camera* const camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
        worldToCamera = camera->GetWorldToCameraMatrix();
}

// The builder's reference ends here, so the pass must not be touched after this call.
void RenderNodePass::Submit(const GfxDeviceAsyncCommand::Func draw)
{
    if (!IsGfxDeviceAvailable())
    {
        // The sort job may still be writing to the pass's entries, so it must finish before the
        // memory is released.
        SyncJobFence(sortFence);
        Release(MemoryLabel::TempJobAlloc);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.ExecuteAsyncCommand(draw, this, sortFence);
    device.ReleaseAsyncCommandArg(this);
}

int GetReplacementSubShader(const Shader* const materialShader, const Shader& replacement, const int32_t tag,
                            int32_t tagValue)
{
    const ShaderLab::RuntimeShader* const runtime = replacement.GetRuntimeShader();
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return -1;
    if (tag < 0)
        return 0;
    if (tagValue == -1 && materialShader != nullptr && materialShader->GetRuntimeShader() != nullptr)
        tagValue = materialShader->GetRuntimeShader()->GetTag(tag, true);
    if (tagValue == -1)
        return -1;
    return replacement.FindSubShaderWithTagValue(tag, tagValue);
}

uint32_t RenderNodePassSortKey(const int subShaderIndex, const int staticBatchIndex, const float distance,
                               const int32_t materialInstanceID)
{
    uint32_t distanceBits = 0;
    std::memcpy(&distanceBits, &distance, sizeof(distanceBits));
    return (uint32_t(subShaderIndex) & 0x1Fu) << 27 | (uint32_t(staticBatchIndex) & 0xFFu) << 19 |
           (distanceBits >> 22) << 9 | ((uint32_t(materialInstanceID) >> 1) & 0x1Fu) << 4;
}

Deroz::Material* GetSlotMaterial(const BaseRenderer& renderer, const int slot, bool& outIsDefault)
{
    outIsDefault = false;
    const int32_t instanceID = renderer.GetMaterial(slot);
    if (instanceID != 0)
    {
        PPtr<Deroz::Material> reference;
        reference.SetInstanceID(instanceID);
        // An identifier that resolves to no material falls through to the default one.
        if (Deroz::Material* const material = reference)
            return material;
    }
    outIsDefault = true;
    return Deroz::Material::GetDefaultMaterial();
}

float RenderNodePassDistance(const Matrix4x4f& worldToCamera, const AABB& worldBounds)
{
    return worldToCamera.MultiplyPoint3(worldBounds.m_Center).z;
}
