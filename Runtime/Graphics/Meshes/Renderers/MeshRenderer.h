#pragma once

#include <cstdint>

#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"

class GfxBuffer;
class Mesh;
class SharedMeshRenderingData;
struct MeshBuffers;
struct SharedMeshData;

// Draws the mesh its MeshFilter names with the renderer's materials. It
// keeps the resolved mesh and sits in the mesh's user list, so mesh changes
// arrive as messages and drawing never resolves the pointer.
class MeshRenderer : public Renderer
{
public:
    static constexpr int32_t kClassID = 23;

    explicit MeshRenderer(MemoryLabel label);
    ~MeshRenderer() override;

    void PrepareForDelete() override;
    void PostLoadSetup(int mode) override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    void UpdateLocalAABB() override;

    void SetSharedMesh(const PPtr<Mesh>& mesh);
    const PPtr<Mesh>& GetSharedMesh() const { return m_Mesh; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetAdditionalVertexStreamsMesh() const;
    void SetAdditionalVertexStreams(const PPtr<Mesh>& mesh) { m_AdditionalVertexStreams = mesh; }
    // Resolves the mesh pointer; a different mesh drops the static-batch
    // subsets of the previous one and joins the new mesh's user list.
    void UpdateCachedMesh();
    void OnMeshDeleted() { m_CachedMesh = nullptr; }

    bool SupportsBatching() const { return true; }
    // The cached mesh's instance ID for a statically batched renderer, else 0.
    int32_t GetStaticBatchMeshID() const;
    uint32_t GetMeshHandle() const;

    // Draws one sub-mesh with the renderer's custom properties applied.
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    bool MayBatch() const override { return SupportsBatching(); }
    // Without a cached mesh no node. Otherwise the base node as a mesh node:
    // mesh handle, static-batch mesh ID, a MeshRenderingData as custom data
    // and the mesh node callbacks below. Uploads pending mesh data first.
    void FillRenderNode(RenderNodeQueue& queue, int a, int b, int32_t tag) override;
    // A run of mesh renderers' draws: static-batch runs and small meshes merged.
    bool RenderBatch(const PendingDrawBatch& batch, const VertexChannelBindings& channels) override;

    static void RegisterClassInfo();
    static void InitializeClass();

private:
    ListNode<Object> m_MeshUserNode;
    Mesh* m_CachedMesh;
    PPtr<Mesh> m_Mesh;
    PPtr<Mesh> m_AdditionalVertexStreams;
};

// What a mesh render node keeps of its meshes for the frame: one reference
// on each shared record, so a mesh deleted meanwhile keeps its buffers until
// the node is released.
struct MeshRenderingData
{
    SharedMeshData* meshData;
    SharedMeshData* additionalMeshData;
    SharedMeshRenderingData* renderingData;
    SharedMeshRenderingData* additionalRenderingData;
    int32_t rendererID;
    // Replaces stream 0's vertex buffer when set.
    GfxBuffer* stream0Override;

    void Init(Mesh& mesh, Mesh* additionalMesh, int32_t rendererInstanceID, GfxBuffer* stream0);
    // Returns the four references.
    void Release();
    // The buffers and declaration of a draw reading the channels; false
    // (and empty) without uploaded vertex data.
    bool GetMeshBuffers(uint32_t channels, MeshBuffers& out) const;
};
static_assert(sizeof(MeshRenderingData) == 48, "mesh nodes carry 48 bytes of custom data");

// The callbacks of mesh render nodes. They read only the nodes' own
// MeshRenderingData, never the renderer or the mesh object, so a mesh deleted
// during the frame is drawn from the references its nodes hold.
// A run of mesh nodes: static-batch runs in one draw, small meshes merged.
void DrawMeshNodesBatched(const RenderNodeQueue& queue, const RenderNodeBatchEntry* entries, int count,
                          const VertexChannelBindings& channels, bool dynamicBatching);
// One node's sub-mesh under its world matrix and custom properties.
void DrawMeshNode(const RenderNodeQueue& queue, const RenderNode& node, int subsetIndex,
                  const VertexChannelBindings& channels);
// Returns the node's four references (VertexData label).
void ReleaseMeshNodeData(RenderNodeQueue& queue, RenderNode& node);
