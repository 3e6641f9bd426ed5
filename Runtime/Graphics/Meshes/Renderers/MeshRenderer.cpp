#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"

#include <algorithm>
#include <limits>

#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/MeshBatching.h"
#include "Runtime/Graphics/Device/MeshDraws.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"

namespace
{
constexpr uint32_t kAdditionalStreamsMetaFlags = 1;

void OnMeshRendererMeshModified(Object* receiver, int32_t, const MessageArgument&)
{
    static_cast<MeshRenderer*>(receiver)->OnTransformChanged();
}

void OnMeshRendererMeshDeleted(Object* receiver, int32_t, const MessageArgument&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshDeleted();
}

void ReleaseShared(ThreadSharedObject* const object)
{
    if (object != nullptr)
        object->Release(MemoryLabel::VertexData);
}
} // namespace

MeshRenderer::MeshRenderer(const MemoryLabel label)
    : Renderer(kRendererTypeMesh, label), m_MeshUserNode(this), m_CachedMesh(nullptr), m_Mesh(),
      m_AdditionalVertexStreams()
{
}

MeshRenderer::~MeshRenderer() = default;

template <class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Renderer::Transfer(transfer);
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", kAdditionalStreamsMetaFlags);
}

IMPLEMENT_OBJECT_TRANSFERS(MeshRenderer, "MeshRenderer", 1)

void MeshRenderer::RegisterClassInfo()
{
    if (Object::FindClassInfo(Renderer::kClassID) == nullptr)
        Renderer::RegisterClassInfo();
    Object::RegisterClass(kClassID, Renderer::kClassID, "MeshRenderer", sizeof(MeshRenderer),
                          &ProduceObject<MeshRenderer>, false);
}

void MeshRenderer::InitializeClass()
{
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMeshBounds, &OnMeshRendererMeshModified,
                                              kMessageArgumentNone);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMesh, &OnMeshRendererMeshModified,
                                              kMessageArgumentNone);
    Deroz::GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnMeshRendererMeshDeleted,
                                              kOnDidModifyMeshDelete.parameterClassID);
}

void MeshRenderer::PrepareForDelete()
{
    m_MeshUserNode.RemoveFromList();
    Renderer::PrepareForDelete();
}

void MeshRenderer::PostLoadSetup(const int mode)
{
    Renderer::PostLoadSetup(mode);
    UpdateCachedMesh();
}

void MeshRenderer::SetSharedMesh(const PPtr<Mesh>& mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* const mesh = m_Mesh;
    if (mesh == m_CachedMesh)
        return;
    // Static-batch subsets belong to the previous mesh; a first assignment
    // keeps the loaded ones.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_CachedMesh = mesh;
    SetTransformDirty();
    SetDirty();

    m_MeshUserNode.RemoveFromList();
    if (mesh != nullptr)
        mesh->AddUser(m_MeshUserNode);
}

void MeshRenderer::UpdateLocalAABB()
{
    AABB& bounds = m_TransformInfo.localAABB;
    if (m_CachedMesh == nullptr)
    {
        bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    if (GetSubsetIndices().empty())
    {
        bounds = m_CachedMesh->GetLocalAABB();
        return;
    }

    const uint32_t subMeshCount = m_CachedMesh->GetSubMeshCount();
    const int materialCount = GetMaterialCount();
    if (materialCount == 1)
    {
        const uint32_t subMesh = static_cast<uint32_t>(GetSubsetIndex(0));
        bounds = subMesh < subMeshCount ? m_CachedMesh->GetSubMeshRecord(subMesh).localAABB
                                        : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }

    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    Vector3f minimum(kInfinity, kInfinity, kInfinity);
    Vector3f maximum(-kInfinity, -kInfinity, -kInfinity);
    for (int i = 0; i < materialCount; ++i)
    {
        const uint32_t subMesh = static_cast<uint32_t>(GetSubsetIndex(i));
        // A subset past the mesh's sub-meshes (a stale static batch) adds nothing.
        if (subMesh >= subMeshCount)
            continue;
        const AABB& box = m_CachedMesh->GetSubMeshRecord(subMesh).localAABB;
        const Vector3f low = box.m_Center - box.m_Extent;
        const Vector3f high = box.m_Center + box.m_Extent;
        minimum = Vector3f(std::min(minimum.x, low.x), std::min(minimum.y, low.y), std::min(minimum.z, low.z));
        maximum = Vector3f(std::max(maximum.x, high.x), std::max(maximum.y, high.y), std::max(maximum.z, high.z));
    }
    if (minimum.x > maximum.x)
    {
        bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }
    bounds = AABB((maximum + minimum) * 0.5f, (maximum - minimum) * 0.5f);
}

Mesh* MeshRenderer::GetAdditionalVertexStreamsMesh() const
{
    return m_AdditionalVertexStreams;
}

int32_t MeshRenderer::GetStaticBatchMeshID() const
{
    return m_CachedMesh != nullptr && !GetSubsetIndices().empty() ? m_CachedMesh->GetInstanceID() : 0;
}

uint32_t MeshRenderer::GetMeshHandle() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshHandle() : 0;
}

void MeshRenderer::Render(const int subsetIndex, const VertexChannelBindings& channels)
{
    if (m_CachedMesh == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    if (const ShaderPropertySheet* const properties = GetCustomProperties())
        device.ApplyPropertySheet(*properties);
    DrawMeshRaw(device, channels, *m_CachedMesh, subsetIndex, GetAdditionalVertexStreamsMesh());
}

bool MeshRenderer::RenderBatch(const PendingDrawBatch& batch, const VertexChannelBindings& channels)
{
    dynamic_array<MeshBatchItem> items(MemoryLabel::TempAlloc);
    items.reserve(size_t(batch.count));
    for (int i = 0; i < batch.count; ++i)
    {
        const PendingDraw& draw = batch.first[i];
        const MeshRenderer& renderer = *static_cast<const MeshRenderer*>(draw.renderer);
        if (renderer.m_CachedMesh == nullptr)
            continue;
        MeshBatchItem item{};
        item.mesh = renderer.m_CachedMesh;
        item.additionalStreams = renderer.GetAdditionalVertexStreamsMesh();
        item.worldMatrix = draw.worldMatrix;
        item.transformType = TransformType(draw.transformType);
        item.subMeshIndex = draw.subsetIndex;
        item.staticBatchKey = renderer.GetStaticBatchMeshID();
        items.push_back(item);
    }
    // The render loops batch only draws whose custom properties are equal.
    const ShaderPropertySheet* const properties =
        batch.count > 0 ? batch.first[0].renderer->GetCustomProperties() : nullptr;
    const MeshBatchPass pass{&channels, properties, false, batch.dynamicBatching};
    DrawMeshBatch(GetGfxDevice(), items.data(), int(items.size()), pass);
    return true;
}

void MeshRenderingData::Init(Mesh& mesh, Mesh* const additionalMesh, const int32_t rendererInstanceID,
                             GfxBuffer* const stream0)
{
    meshData = mesh.AcquireSharedMeshData();
    renderingData = mesh.AcquireSharedMeshRenderingData();
    additionalMeshData = additionalMesh != nullptr ? additionalMesh->AcquireSharedMeshData() : nullptr;
    additionalRenderingData = additionalMesh != nullptr ? additionalMesh->AcquireSharedMeshRenderingData() : nullptr;
    rendererID = rendererInstanceID;
    stream0Override = stream0;
}

void MeshRenderingData::Release()
{
    ReleaseShared(meshData);
    ReleaseShared(additionalMeshData);
    ReleaseShared(renderingData);
    ReleaseShared(additionalRenderingData);
    meshData = additionalMeshData = nullptr;
    renderingData = additionalRenderingData = nullptr;
}

bool MeshRenderingData::GetMeshBuffers(const uint32_t channels, MeshBuffers& out) const
{
    return GetSharedMeshBuffers(out, channels, SharedMeshStreams{meshData, renderingData},
                                SharedMeshStreams{additionalMeshData, additionalRenderingData}, stream0Override);
}
