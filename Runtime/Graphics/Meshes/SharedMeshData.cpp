/*
 * Releases and copies mesh data, and walks the list of intermediate renderers to tell them of
 * changed bounds or a deleted asset.
 */
#include "Runtime/Graphics/Meshes/SharedMeshData.h"

void BlendShapeData::Clear()
{
    vertices.clear_dealloc();
    shapes.clear_dealloc();
    channels.clear();
    // Clearing a std::vector keeps its capacity, so the memory is given back separately.
    channels.shrink_to_fit();
    fullWeights.clear_dealloc();
}

SharedMeshData::SharedMeshData()
    : indexBuffer(MemoryLabel::VertexData), subMeshes(MemoryLabel::Geometry), bindPoses(MemoryLabel::VertexData),
      skin(MemoryLabel::VertexData), skin2(MemoryLabel::VertexData), skin1(MemoryLabel::VertexData)
{
}

// The base is default-constructed, so the copy does not inherit the source's reference count.
SharedMeshData::SharedMeshData(const SharedMeshData& other)
    : ThreadSharedObject(), vertexData(other.vertexData), indexBuffer(other.indexBuffer), subMeshes(other.subMeshes),
      bindPoses(other.bindPoses), skin(other.skin), skin2(other.skin2), skin1(other.skin1)
{
}

void SharedMeshData::ClearDerivedSkinData()
{
    skin2.clear_dealloc();
    skin1.clear_dealloc();
}

void IntermediateUserList::NotifyBoundsChanged()
{
    for (ListNode<IntermediateRendererLink>* node = m_List.first(); node != nullptr && node != m_List.end();)
    {
        // Fetched before the callback, which may unlink this node.
        ListNode<IntermediateRendererLink>* const next = node->GetNext();
        node->GetOwner()->OnAssetBoundsChanged();
        node = next;
    }
}

void IntermediateUserList::NotifyDeletedAndClear()
{
    for (ListNode<IntermediateRendererLink>* node = m_List.first(); node != nullptr && node != m_List.end();)
    {
        ListNode<IntermediateRendererLink>* const next = node->GetNext();
        node->GetOwner()->OnAssetDeleted();
        node = next;
    }
    // Unlinks whatever nodes the callbacks left in the list; the renderers themselves are not
    // deleted here.
    m_List.clear();
}
