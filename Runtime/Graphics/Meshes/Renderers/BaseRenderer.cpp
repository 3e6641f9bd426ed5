/*
 * Keeps a renderer's transform data cached and turns a renderer into a draw record in a
 * RenderNodeQueue. FillRenderNode refreshes the cache, copies the renderer's state into a new node
 * and stores the per-material arrays in the queue's byte buffer, addressed by offset because that
 * buffer moves as it grows. Filled nodes hold references to shared material data and the property
 * sheet, which Cleanup gives back, at the latest from the queue's destructor.
 */
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// Sorting layer value 0 and order 0, each offset by 0x8000.
constexpr uint32_t kDefaultSortingKey = 0x80008000u;

RenderNodeServices s_NodeServices = {nullptr, nullptr};
} // namespace

void SetRenderNodeServices(const RenderNodeServices& services)
{
    s_NodeServices = services;
}

BaseRenderer::BaseRenderer(const uint8_t kind)
    : m_TransformInfo(), m_LightmapTilingOffset(1.0f, 1.0f, 0.0f, 0.0f),
      m_LightmapTilingOffsetDynamic(1.0f, 1.0f, 0.0f, 0.0f), m_LightmapIndex(kNoLightmapIndex),
      m_LightmapIndexDynamic(kNoLightmapIndex), m_RendererKind(kind), m_CastShadows(kShadowCastingOn),
      m_ReceiveShadows(1), m_Visible(0), m_ReflectionProbeUsage(0), m_TransformDirty(1), m_BoundsDirty(1),
      m_CustomProperties(nullptr), m_SortingKey(kDefaultSortingKey), m_LightProbeUsage(0), m_ProbeAnchor(),
      m_LightProbeInterpolationHint(-1), m_SceneHandle(-1)
{
    m_TransformInfo.worldMatrix.SetIdentity();
}

BaseRenderer::~BaseRenderer()
{
    SetCustomProperties(nullptr);
}

const TransformInfo& BaseRenderer::GetTransformInfoRefreshed()
{
    if (IsTransformInfoDirty())
    {
        // One update serves both flags, so an override has to recompute the matrix and both bounds
        // whichever flag was set. The flags are cleared afterwards, which also drops a mark set
        // during the update.
        UpdateTransformInfo();
        m_TransformDirty = 0;
        m_BoundsDirty = 0;
    }
    return m_TransformInfo;
}

void BaseRenderer::GetTransformInfo(AABB& outWorldBounds)
{
    outWorldBounds = GetTransformInfoRefreshed().worldAABB;
}

void BaseRenderer::GetLocalAABB(AABB& outLocalBounds)
{
    outLocalBounds = GetTransformInfoRefreshed().localAABB;
}

void BaseRenderer::SetCustomProperties(ShaderPropertySheet* const sheet)
{
    // Retaining first matters when the same sheet is set again: a count of 1 goes to 2 and back,
    // where the reverse order would let it reach 0.
    if (sheet != nullptr)
        sheet->Retain();
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release(MemoryLabel::Shader);
    m_CustomProperties = sheet;
}

void BaseRenderer::FillRenderNode(RenderNodeQueue& queue, const int a, const int b, const int32_t tag)
{
    // The reference holds only while no other node is added to this queue, since growing the node
    // array can move it.
    RenderNode& node = queue.AddNode();
    const TransformInfo& info = GetTransformInfoRefreshed();
    const int materialCount = GetMaterialCount();

    node.valueA = a;
    node.valueB = b;
    node.renderer = this;
    node.rendererKind = m_RendererKind;
    node.materialCount = materialCount;
    node.propertySheetValue = m_CustomProperties != nullptr ? static_cast<int>(m_CustomProperties->GetHash()) : 0;
    node.worldMatrix = info.worldMatrix;
    node.transformType = info.transformType;
    node.lightmapScaleOffset = m_LightmapTilingOffset;
    node.lightmapScaleOffsetDynamic = m_LightmapTilingOffsetDynamic;
    node.lightmapIndex = m_LightmapIndex;
    node.lightmapIndexDynamic = m_LightmapIndexDynamic;
    node.reflectionProbeUsage = m_ReflectionProbeUsage;
    node.worldAABB = info.worldAABB;

    // No probe component is registered here: an anchor only moves the bounds
    // centre to its position.
    node.probeValueA = -1;
    node.probeValueB = -1;
    Vector3f anchorPosition;
    // Only the centre in the node's copy moves; the extents and the renderer's cached bounds stay
    // as they are.
    if (!m_ProbeAnchor.IsNull() && s_NodeServices.getTransformPosition != nullptr &&
        s_NodeServices.getTransformPosition(m_ProbeAnchor.GetInstanceID(), anchorPosition))
        node.worldAABB.m_Center = anchorPosition;

    node.flags = 0;
    if (GetRenderNodeFlag())
        node.flags |= kRenderNodeFlagRendererFlag;
    if (m_CastShadows == kShadowCastingTwoSided)
        node.flags |= kRenderNodeFlagTwoSidedShadows;
    if (m_ReceiveShadows != 0)
        node.flags |= kRenderNodeFlagReceiveShadows;

    const uint32_t count = static_cast<uint32_t>(std::max(materialCount, 0));
    // Only the byte buffer grows below: the node reference stays valid.
    node.materialsOffset = queue.Allocate(count * sizeof(RenderNodeMaterial));
    node.subsetsOffset = queue.Allocate(count * sizeof(int32_t));
    for (uint32_t i = 0; i < count; ++i)
    {
        RenderNodeMaterial entry{nullptr, -1, 0};
        if (s_NodeServices.resolveMaterial != nullptr)
            s_NodeServices.resolveMaterial(GetMaterial(static_cast<int>(i)), tag, entry);
        std::memcpy(queue.GetBytes() + node.materialsOffset + i * sizeof(RenderNodeMaterial), &entry, sizeof(entry));
        const int32_t subset = GetSubsetIndex(static_cast<int>(i));
        std::memcpy(queue.GetBytes() + node.subsetsOffset + i * sizeof(int32_t), &subset, sizeof(subset));
    }

    node.nodeKind = kRenderNodeKindRenderer;
    // Zeroing the node does not cover this: 0 is a valid offset, so a node without custom data
    // needs -1.
    node.customDataOffset = -1;
    node.drawBatched = nullptr;
    node.draw = nullptr;
    node.cleanup = nullptr;
    // The node's own reference keeps the sheet alive if the renderer changes or drops it before
    // the queue is cleaned up.
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Retain();
    node.customProperties = m_CustomProperties;
}

RenderNodeQueue::RenderNodeQueue(const MemoryLabel label) : m_Nodes(label), m_Bytes(label)
{
}

RenderNodeQueue::~RenderNodeQueue()
{
    Cleanup();
}

RenderNode& RenderNodeQueue::AddNode()
{
    RenderNode& node = m_Nodes.push_back();
    // Cleanup can then pass over a node that was never filled: it has no materials and null
    // pointers.
    std::memset(static_cast<void*>(&node), 0, sizeof(RenderNode));
    return node;
}

uint32_t RenderNodeQueue::Allocate(const uint32_t bytes)
{
    // Every array starts 16-byte aligned, so entries are read in place.
    const size_t offset = m_Bytes.size();
    // Rounds up to a multiple of 16: 24 bytes take 32, 0 take 0. The buffer size thus stays a
    // multiple of 16 and is itself the next aligned offset.
    const size_t needed = offset + ((static_cast<size_t>(bytes) + 15) & ~size_t(15));
    // At least doubling keeps repeated small requests from reallocating each time. Pointers into
    // the buffer do not survive the move.
    if (needed > m_Bytes.capacity())
        m_Bytes.reserve(std::max(2 * m_Bytes.capacity(), needed));
    m_Bytes.resize_uninitialized(needed);
    return static_cast<uint32_t>(offset);
}

const RenderNodeMaterial* RenderNodeQueue::GetMaterials(const RenderNode& node) const
{
    return reinterpret_cast<const RenderNodeMaterial*>(m_Bytes.data() + node.materialsOffset);
}

const int32_t* RenderNodeQueue::GetSubsets(const RenderNode& node) const
{
    return reinterpret_cast<const int32_t*>(m_Bytes.data() + node.subsetsOffset);
}

void RenderNodeQueue::Cleanup()
{
    for (RenderNode& node : m_Nodes)
    {
        if (node.cleanup != nullptr)
        {
            // Runs first, while the byte buffer with the custom data and the node's references
            // still exist.
            node.cleanup(*this, node);
            node.cleanup = nullptr;
        }
        const RenderNodeMaterial* const materials = GetMaterials(node);
        for (int i = 0; i < node.materialCount; ++i)
        {
            if (materials[i].sharedData != nullptr)
                static_cast<ThreadSharedObject*>(materials[i].sharedData)->Release(MemoryLabel::Material);
        }
        if (node.customProperties != nullptr)
            node.customProperties->Release(MemoryLabel::Shader);
    }
    // Freed last, as the loop reads the material entries from the bytes; a second call then finds
    // no nodes.
    m_Nodes.clear_dealloc();
    m_Bytes.clear_dealloc();
}
