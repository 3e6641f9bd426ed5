/*
 * Turns a renderer's mesh into draws along two paths. Render and RenderBatch draw straight from
 * the live renderer and its cached mesh. FillRenderNode instead records a node whose
 * MeshRenderingData holds references to the mesh's shared records, and the node callbacks later
 * draw from that data through MeshNodeGeometry and finally release it. Both paths fill
 * MeshBatchItem entries for grouped draws. UpdateCachedMesh keeps the cached pointer, the
 * static-batch subsets and the membership in the mesh's user list in step, and bounds, handles and
 * draws all depend on that pointer.
 */
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "Runtime/Core/Memory/STLLabelAllocator.h"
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
    // Bounds changes and mesh data changes both arrive here and are handled in the same way as a
    // moved transform.
    static_cast<MeshRenderer*>(receiver)->OnTransformChanged();
}

void OnMeshRendererMeshDeleted(Object* receiver, int32_t, const MessageArgument&)
{
    static_cast<MeshRenderer*>(receiver)->OnMeshDeleted();
}

void ReleaseShared(ThreadSharedObject* const object)
{
    // Null is a normal input: a renderer without additional streams leaves two of the four records
    // unset.
    if (object != nullptr)
        object->Release(MemoryLabel::VertexData);
}

// The device's view of the geometry a mesh node holds: the shared records
// its MeshRenderingData references, the additional streams included.
class MeshNodeGeometry final : public DrawableMesh
{
public:
    // Only the address is kept, so the MeshRenderingData must outlive this object.
    explicit MeshNodeGeometry(const MeshRenderingData& data) : m_Data(&data), m_VertexView{} {}

    bool GetMeshBuffers(MeshBuffers& out, const uint32_t channelMask, DrawableMesh*) override
    {
        // The mesh argument is ignored because the node's data already holds its additional
        // streams.
        return m_Data->GetMeshBuffers(channelMask, out);
    }
    uint32_t GetSubMeshCount() const override { return uint32_t(m_Data->meshData->subMeshes.size()); }
    SubMeshDescription GetSubMesh(const uint32_t index) const override
    {
        // The index is not checked here, so callers must keep it below GetSubMeshCount.
        return DescribeSubMesh(m_Data->meshData->subMeshes[index]);
    }
    uint32_t GetVertexCount() const override { return m_Data->meshData->vertexData.GetVertexCount(); }
    uint32_t GetIndexCount() const override { return m_Data->meshData->GetIndexCount(); }
    const VertexBufferData* GetVertexBufferData() const override
    {
        const VertexData& vertices = m_Data->meshData->vertexData;
        if (vertices.GetData() == nullptr)
            return nullptr;
        // The view is refilled on each call and the returned pointer leads into this object. It is
        // valid only while the geometry lives, and the next call overwrites what it shows.
        DescribeVertexData(vertices, m_VertexView);
        return &m_VertexView;
    }
    const uint16_t* GetIndexData() const override
    {
        return m_Data->meshData->indexBuffer.empty() ? nullptr : m_Data->meshData->GetIndices();
    }
    ThreadSharedObject* AcquireSharedMeshData() override
    {
        // Adds a reference on behalf of the caller, who has to release it; the node's own
        // reference is unaffected.
        m_Data->meshData->Retain();
        return m_Data->meshData;
    }

private:
    const MeshRenderingData* m_Data;
    mutable VertexBufferData m_VertexView;
};

MeshBatchItem MakeNodeBatchItem(const RenderNode& node, DrawableMesh& geometry, const MeshRenderingData& data,
                                const int32_t subsetIndex)
{
    MeshBatchItem item{};
    // The item stores a bare pointer, so the geometry has to stay at this address until the draw
    // call returns.
    item.mesh = &geometry;
    item.additionalStreams = nullptr;
    item.worldMatrix = node.worldMatrix;
    item.transformType = TransformType(node.transformType);
    item.subMeshIndex = subsetIndex;
    item.staticBatchKey = node.staticBatchMeshID;
    // The geometry's buffers already carry the additional streams, which
    // dynamic batching cannot merge.
    item.forbidDynamicBatching = data.additionalMeshData != nullptr;
    return item;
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
    // The main mesh is not transferred here; it reaches the renderer through SetSharedMesh, which
    // MeshFilter calls.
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
    // Leaves the mesh's user list before the base teardown, so the mesh no longer reaches this
    // renderer through the node.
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
    // An unchanged mesh returns early, which keeps the loaded subsets and the existing list
    // membership. This also covers null staying null.
    if (mesh == m_CachedMesh)
        return;
    // Static-batch subsets belong to the previous mesh; a first assignment
    // keeps the loaded ones.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_CachedMesh = mesh;
    SetTransformDirty();
    SetDirty();

    // One node serves whichever mesh is current, so it leaves the old list before joining a new
    // one. With a null mesh it ends up in no list.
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
    // Without subset indices the renderer shows the whole mesh, so the mesh's own bounds apply.
    if (GetSubsetIndices().empty())
    {
        bounds = m_CachedMesh->GetLocalAABB();
        return;
    }

    const uint32_t subMeshCount = m_CachedMesh->GetSubMeshCount();
    const int materialCount = GetMaterialCount();
    if (materialCount == 1)
    {
        // The unsigned cast turns a negative index into a huge one, so the single comparison below
        // rejects both ends of the range.
        const uint32_t subMesh = static_cast<uint32_t>(GetSubsetIndex(0));
        bounds = subMesh < subMeshCount ? m_CachedMesh->GetSubMeshRecord(subMesh).localAABB
                                        : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        return;
    }

    // Starts from an inverted box, so the first valid sub-mesh replaces both corners. For example,
    // boxes spanning 0 to 2 and 5 to 9 on x give a minimum of 0 and a maximum of 9, stored as
    // centre 4.5 and extent 4.5.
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
    // Still inverted means that no subset was valid or that there were no materials. Stopping here
    // keeps infinities out of the centre and extent, where adding opposite infinities would give
    // NaN.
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
    // Custom properties go to the device before the draw that reads them.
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
        // The cast requires every draw in the batch to come from a MeshRenderer.
        const MeshRenderer& renderer = *static_cast<const MeshRenderer*>(draw.renderer);
        // Renderers without a mesh are dropped, so the item count can be lower than batch.count.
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

void MeshRenderer::FillRenderNode(RenderNodeQueue& queue, const int a, const int b, const int32_t tag)
{
    if (m_CachedMesh == nullptr)
        return;
    // Pending changes are uploaded before Init takes its references, because a node can supply
    // buffers only from uploaded vertex data.
    if ((m_CachedMesh->GetState() & (Mesh::kVerticesDirty | Mesh::kIndicesDirty)) != 0)
        m_CachedMesh->UploadMeshData();

    // The index is read before the base call, which is expected to append its node there; the
    // fields below then turn that node into a mesh node.
    const size_t index = queue.GetNodeCount();
    Renderer::FillRenderNode(queue, a, b, tag);
    RenderNode& node = queue.GetNode(index);
    node.nodeKind = kRenderNodeKindMesh;
    node.meshHandle = GetMeshHandle();
    node.staticBatchMeshID = GetStaticBatchMeshID();
    node.customDataOffset = int32_t(queue.AllocateData(sizeof(MeshRenderingData)));
    // The references taken here belong to the node, and the cleanup callback set below gives them
    // back. The null last argument leaves stream 0 with the mesh's own buffer.
    queue.GetCustomData<MeshRenderingData>(node)->Init(*m_CachedMesh, GetAdditionalVertexStreamsMesh(), GetInstanceID(),
                                                       nullptr);
    node.drawBatched = &DrawMeshNodesBatched;
    node.draw = &DrawMeshNode;
    node.cleanup = &ReleaseMeshNodeData;
}

void DrawMeshNodesBatched(const RenderNodeQueue& queue, const RenderNodeBatchEntry* const entries, const int count,
                          const VertexChannelBindings& channels, const bool dynamicBatching)
{
    // Also guards the read of entries[0] further down.
    if (count <= 0)
        return;
    std::vector<MeshNodeGeometry, STLLabelAllocator<MeshNodeGeometry, MemoryLabel::TempAlloc>> geometries;
    // This reserve is needed for correctness, not just speed. Each item points at an element of
    // geometries, and growing the vector during the loop would move the elements and leave earlier
    // items dangling.
    geometries.reserve(size_t(count));
    dynamic_array<MeshBatchItem> items(MemoryLabel::TempAlloc);
    items.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        const RenderNode& node = *entries[i].node;
        const MeshRenderingData* const data = queue.GetCustomData<MeshRenderingData>(node);
        if (data == nullptr)
            continue;
        MeshNodeGeometry& geometry = geometries.emplace_back(*data);
        items.push_back(MakeNodeBatchItem(node, geometry, *data, entries[i].subsetIndex));
    }
    // The render loops batch only nodes whose custom properties are equal.
    const MeshBatchPass pass{&channels, entries[0].node->customProperties, true, dynamicBatching};
    DrawMeshBatch(GetGfxDevice(), items.data(), int(items.size()), pass);
}

void DrawMeshNode(const RenderNodeQueue& queue, const RenderNode& node, const int subsetIndex,
                  const VertexChannelBindings& channels)
{
    const MeshRenderingData* const data = queue.GetCustomData<MeshRenderingData>(node);
    if (data == nullptr)
        return;
    // The geometry lives on the stack, which is enough because the draw call below is its only
    // user.
    MeshNodeGeometry geometry(*data);
    DrawMeshBatchItem(GetGfxDevice(), MakeNodeBatchItem(node, geometry, *data, subsetIndex), channels,
                      node.customProperties);
}

void ReleaseMeshNodeData(RenderNodeQueue& queue, RenderNode& node)
{
    if (MeshRenderingData* const data = queue.GetCustomData<MeshRenderingData>(node))
        data->Release();
}

// Overwrites all four pointers without releasing them, so it must run on fresh storage or after
// Release. Each acquired record is paired with one release there.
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
    // Clearing the pointers makes a second Release do nothing, since ReleaseShared skips null.
    meshData = additionalMeshData = nullptr;
    renderingData = additionalRenderingData = nullptr;
}

bool MeshRenderingData::GetMeshBuffers(const uint32_t channels, MeshBuffers& out) const
{
    // Without an additional mesh the second pair is simply two nulls.
    return GetSharedMeshBuffers(out, channels, SharedMeshStreams{meshData, renderingData},
                                SharedMeshStreams{additionalMeshData, additionalRenderingData}, stream0Override);
}
