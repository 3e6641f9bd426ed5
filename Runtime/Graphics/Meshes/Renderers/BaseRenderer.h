#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class RenderNodeQueue;
struct RenderNode;
class ShaderPropertySheet;
class SharedMaterialData;
class Transform;
struct VertexChannelBindings;

// The cached transform data of a renderer, copied as one block into the
// visible nodes of a cull.
struct TransformInfo
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    // TransformType bits of the world matrix.
    int transformType;
};

constexpr uint16_t kNoLightmapIndex = 0xFFFF;
// Renderer kind of the one-frame renderers that cameras cull beside the scene.
constexpr uint8_t kRendererKindIntermediate = 10;
// The render-node flag bits.
enum RenderNodeFlags : uint8_t
{
    kRenderNodeFlagRendererFlag = 1 << 0,
    kRenderNodeFlagTwoSidedShadows = 1 << 1,
    kRenderNodeFlagReceiveShadows = 1 << 2,
};
// m_CastShadows values.
enum ShadowCastingMode : uint8_t
{
    kShadowCastingOff = 0,
    kShadowCastingOn = 1,
    kShadowCastingTwoSided = 2,
    kShadowCastingShadowsOnly = 3,
};

class BaseRenderer;

// One queued draw of the render loops' batcher (88 bytes).
struct PendingDraw
{
    Matrix4x4f worldMatrix;
    BaseRenderer* renderer;
    int32_t customIndex; // -1 for a renderer draw
    int32_t subsetIndex;
    int32_t transformType;
};
static_assert(sizeof(PendingDraw) == 88, "pending draws are 88 bytes");

// Consecutive draws of one pass and renderer kind handed over as one
// multi-draw; the renderer may merge their geometry when dynamicBatching is set.
struct PendingDrawBatch
{
    const PendingDraw* first;
    int count;
    bool dynamicBatching;
};

// What every cullable, drawable renderer offers the culling and the render
// loops: the component renderers, the one-frame renderers and the canvas
// batches derive from it. Not serialized itself; the renderer component
// transfers the m_ fields.
//
// Transform data are cached: setting the transform-dirty or bounds-dirty
// flag makes the next read call UpdateTransformInfo first.
class BaseRenderer
{
public:
    explicit BaseRenderer(uint8_t kind);
    virtual ~BaseRenderer();
    BaseRenderer(const BaseRenderer&) = delete;
    BaseRenderer& operator=(const BaseRenderer&) = delete;

    // --- Drawing
    virtual void Render(int subsetIndex, const VertexChannelBindings& channels) = 0;
    // Whether consecutive draws of this renderer may be queued into one batch.
    virtual bool MayBatch() const { return false; }
    // Draws a batch of this renderer kind in one go; false (the default)
    // leaves the caller to draw each entry alone under its own matrix.
    virtual bool RenderBatch(const PendingDrawBatch&, const VertexChannelBindings&) { return false; }
    // Appends this renderer's node to the queue; a and b are the caller's own
    // values, tag a shader tag whose value each material entry carries.
    virtual void FillRenderNode(RenderNodeQueue& queue, int a, int b, int32_t tag);
    virtual bool GetRenderNodeFlag() const { return false; }
    virtual void PrepareRender() {}

    // --- Culling
    virtual void SetVisibleFlag() { m_Visible = 1; }
    virtual void ClearVisibleFlag() { m_Visible = 0; }
    virtual int GetLayer() const = 0;
    virtual float GetSortingFudge() const { return 0.0f; }
    virtual int GetMaterialCount() const = 0;
    // Instance ID of material slot i, 0 for an empty slot.
    virtual int32_t GetMaterial(int index) const = 0;
    virtual int GetSubsetIndex(int index) const { return index; }
    virtual int GetSharedMeshValueA() const { return 0; }
    virtual int GetSharedMeshValueB() const { return 0; }
    virtual int GetSortIndex() const { return 0; }
    // Recomputes m_TransformInfo (world matrix, transform type, both bounds).
    virtual void UpdateTransformInfo() = 0;
    virtual uint32_t GetLayerMask() const = 0;

    // --- Notifications of the culling and the renderer scene. The renderer
    // component sends "OnWillRenderObject" and its became-visible and
    // became-invisible messages from these; the base does nothing.
    virtual void SendWillRenderObject() {}
    virtual void RendererBecameVisible() {}
    virtual void RendererBecameInvisible() {}

    // Refreshes when dirty, then copies the world bounds.
    void GetTransformInfo(AABB& outWorldBounds);
    void GetLocalAABB(AABB& outLocalBounds);
    // Refreshes when dirty.
    const TransformInfo& GetTransformInfoRefreshed();
    const TransformInfo& GetCachedTransformInfo() const { return m_TransformInfo; }
    // Asks for the cache lines of the transform data (under 128 bytes: at
    // most three lines) and of its dirty flags, for a copy made a little later.
    void PrefetchTransformInfo() const
    {
        const char* const first = reinterpret_cast<const char*>(&m_TransformInfo);
        __builtin_prefetch(first);
        __builtin_prefetch(first + 64);
        __builtin_prefetch(first + sizeof(TransformInfo) - 1);
        __builtin_prefetch(&m_TransformDirty);
    }
    bool IsTransformInfoDirty() const { return (m_TransformDirty | m_BoundsDirty) != 0; }
    bool IsTransformDirty() const { return m_TransformDirty != 0; }
    bool IsBoundsDirty() const { return m_BoundsDirty != 0; }
    void SetTransformDirty() { m_TransformDirty = 1; }
    void SetBoundsDirty() { m_BoundsDirty = 1; }

    uint8_t GetRendererKind() const { return m_RendererKind; }
    bool IsVisible() const { return m_Visible != 0; }
    uint8_t GetCastShadows() const { return m_CastShadows; }
    void SetCastShadows(const uint8_t mode) { m_CastShadows = mode; }
    bool GetReceiveShadows() const { return m_ReceiveShadows != 0; }
    void SetReceiveShadows(const bool receive) { m_ReceiveShadows = receive ? 1 : 0; }
    uint16_t GetLightmapIndex() const { return m_LightmapIndex; }
    uint16_t GetLightmapIndexDynamic() const { return m_LightmapIndexDynamic; }
    void SetLightmapIndex(const uint16_t index) { m_LightmapIndex = index; }
    void SetLightmapIndexDynamic(const uint16_t index) { m_LightmapIndexDynamic = index; }
    const Vector4f& GetLightmapTilingOffset() const { return m_LightmapTilingOffset; }
    void SetLightmapTilingOffset(const Vector4f& value) { m_LightmapTilingOffset = value; }
    const Vector4f& GetLightmapTilingOffsetDynamic() const { return m_LightmapTilingOffsetDynamic; }
    void SetLightmapTilingOffsetDynamic(const Vector4f& value) { m_LightmapTilingOffsetDynamic = value; }
    int GetReflectionProbeUsage() const { return m_ReflectionProbeUsage; }
    void SetReflectionProbeUsage(const int usage) { m_ReflectionProbeUsage = usage; }
    int GetLightProbeUsage() const { return m_LightProbeUsage; }
    void SetLightProbeUsage(const int usage) { m_LightProbeUsage = usage; }
    // The light-probe cell found last for this renderer (-1 none); the
    // interpolation starts its walk there and updates it.
    int32_t& GetLightProbeInterpolationHint() { return m_LightProbeInterpolationHint; }
    int32_t GetLightProbeInterpolationHint() const { return m_LightProbeInterpolationHint; }
    const PPtr<Transform>& GetProbeAnchor() const { return m_ProbeAnchor; }
    void SetProbeAnchor(const PPtr<Transform>& anchor) { m_ProbeAnchor = anchor; }
    // ((sorting layer value + 0x8000) << 16) | (sorting order + 0x8000).
    uint32_t GetSortingKey() const { return m_SortingKey; }
    void SetSortingKey(const uint32_t key) { m_SortingKey = key; }

    // Takes a reference to the sheet (null clears); drops the previous one.
    void SetCustomProperties(ShaderPropertySheet* sheet);
    ShaderPropertySheet* GetCustomProperties() const { return m_CustomProperties; }

    // The renderer scene's handle of this renderer, -1 outside the scene.
    int32_t GetSceneHandle() const { return m_SceneHandle; }
    void SetSceneHandle(const int32_t handle) { m_SceneHandle = handle; }

protected:
    TransformInfo m_TransformInfo;

private:
    Vector4f m_LightmapTilingOffset;
    Vector4f m_LightmapTilingOffsetDynamic;
    uint16_t m_LightmapIndex;
    uint16_t m_LightmapIndexDynamic;
    uint8_t m_RendererKind;
    uint8_t m_CastShadows;
    uint8_t m_ReceiveShadows;
    uint8_t m_Visible;
    int m_ReflectionProbeUsage;
    uint8_t m_TransformDirty;
    uint8_t m_BoundsDirty;
    ShaderPropertySheet* m_CustomProperties;
    uint32_t m_SortingKey;
    int m_LightProbeUsage;
    PPtr<Transform> m_ProbeAnchor;
    int32_t m_LightProbeInterpolationHint;
    int32_t m_SceneHandle;
};

// One shared-material entry of a node, in the queue's byte buffer.
struct RenderNodeMaterial
{
    SharedMaterialData* sharedData; // one reference taken
    int32_t tagValue;               // -1: no such tag, or an empty slot
    int32_t padding;
};
static_assert(sizeof(RenderNodeMaterial) == 16);

// Render-node kinds: the renderer draws itself, or a mesh node drawn from
// its custom data.
constexpr int kRenderNodeKindRenderer = 0;
constexpr int kRenderNodeKindMesh = 1;

// One node of a run handed to a node's batched-draw callback.
struct RenderNodeBatchEntry
{
    const RenderNode* node;
    int32_t subsetIndex;
};

// What a renderer may leave in its node so that the render loops draw the
// node without calling back into the renderer: a run of nodes of one kind, a
// single node (its world matrix is already set on the device), and the
// release of the node's custom data after the frame. Each may be null; the
// loops then use the renderer's own Render / RenderBatch.
using RenderNodeDrawBatchedCallback = void (*)(const RenderNodeQueue& queue, const RenderNodeBatchEntry* entries,
                                               int count, const VertexChannelBindings& channels, bool dynamicBatching);
using RenderNodeDrawCallback = void (*)(const RenderNodeQueue& queue, const RenderNode& node, int subsetIndex,
                                        const VertexChannelBindings& channels);
using RenderNodeCleanupCallback = void (*)(RenderNodeQueue& queue, RenderNode& node);

// The draw record of one renderer that the render loops sort and draw.
struct RenderNode
{
    int valueA;
    int valueB;
    Matrix4x4f worldMatrix;
    int transformType;
    int materialCount;
    int propertySheetValue;    // hash of the custom property sheet, 0 without one
    uint32_t meshHandle;       // mesh nodes: the mesh's handle, else 0
    int32_t staticBatchMeshID; // mesh nodes: the combined mesh of a static batch, else 0
    Vector4f lightmapScaleOffset;
    Vector4f lightmapScaleOffsetDynamic;
    uint16_t lightmapIndex;
    uint16_t lightmapIndexDynamic;
    int reflectionProbeUsage;
    int64_t probeValueA; // -1 without a probe
    int probeValueB;     // -1 without a probe
    AABB worldAABB;
    uint32_t materialsOffset; // count x RenderNodeMaterial in the byte buffer
    uint32_t subsetsOffset;   // count x int32 in the byte buffer
    int32_t customDataOffset; // in the queue's byte buffer, -1 without custom data
    RenderNodeDrawBatchedCallback drawBatched;
    RenderNodeDrawCallback draw;
    RenderNodeCleanupCallback cleanup;
    uint8_t flags; // RenderNodeFlags
    int rendererKind;
    int nodeKind; // kRenderNodeKind...
    BaseRenderer* renderer;
    ShaderPropertySheet* customProperties; // one reference taken, or null
};

// What filling a node asks of the material system and the object model.
struct RenderNodeServices
{
    // Fills the entry of a slot's material instance ID (0: empty slot): its
    // shared data with a reference taken, and its value for the tag.
    void (*resolveMaterial)(int32_t materialInstanceID, int32_t tag, RenderNodeMaterial& out);
    // The world position of a live transform; false when there is none.
    bool (*getTransformPosition)(int32_t transformInstanceID, Vector3f& outPosition);
};
// Without services material entries stay empty (no shared data, tag value
// -1) and probe anchors are not resolved.
void SetRenderNodeServices(const RenderNodeServices& services);

// The nodes of one render loop or culling job and the byte buffer holding
// their material and subset arrays.
class RenderNodeQueue
{
public:
    explicit RenderNodeQueue(MemoryLabel label = MemoryLabel::TempAlloc);
    ~RenderNodeQueue();
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    // A new zeroed node at the end.
    RenderNode& AddNode();
    // Reserves bytes in the byte buffer; answers their offset.
    uint32_t Allocate(uint32_t bytes);
    // The same for a node's custom data (16-byte aligned, uninitialised).
    uint32_t AllocateData(const uint32_t bytes) { return Allocate(bytes); }
    // Runs every node's cleanup callback, releases the nodes' references and
    // frees both arrays.
    void Cleanup();

    size_t GetNodeCount() const { return m_Nodes.size(); }
    RenderNode& GetNode(const size_t index) { return m_Nodes[index]; }
    const RenderNode& GetNode(const size_t index) const { return m_Nodes[index]; }
    const RenderNodeMaterial* GetMaterials(const RenderNode& node) const;
    const int32_t* GetSubsets(const RenderNode& node) const;
    uint8_t* GetBytes() { return m_Bytes.data(); }
    // A node's custom data; null for a node without.
    template <class T>
    T* GetCustomData(const RenderNode& node)
    {
        return node.customDataOffset < 0 ? nullptr : reinterpret_cast<T*>(m_Bytes.data() + node.customDataOffset);
    }
    template <class T>
    const T* GetCustomData(const RenderNode& node) const
    {
        return node.customDataOffset < 0 ? nullptr : reinterpret_cast<const T*>(m_Bytes.data() + node.customDataOffset);
    }

private:
    dynamic_array<RenderNode> m_Nodes;
    dynamic_array<uint8_t, 16> m_Bytes;
};
