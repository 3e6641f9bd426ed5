/*
 * Builds a type tree while an object's fields are walked. The first BeginTransfer takes over the
 * tree's node 0 and later ones add a child to the innermost open node; EndTransfer then folds the
 * closed node's byte size into its parent. Sizes and flags therefore become final only as nodes
 * close. m_OpenNodes and m_LastClosedChild are pushed and popped together, so begins and ends must
 * pair up, and Align must directly follow the field it marks.
 */
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"

#include "Runtime/Serialize/TypeTrees/TypeTree.h"

TypeTreeBuildTransfer::TypeTreeBuildTransfer(TypeTree& tree, const uint32_t options, const void* objectStart,
                                             const size_t objectSize, const void* secondStart, const size_t secondSize)
    : m_Options(options), m_Tree(tree), m_ObjectStart(static_cast<const uint8_t*>(objectStart)),
      m_ObjectSize(objectSize), m_SecondStart(static_cast<const uint8_t*>(secondStart)), m_SecondSize(secondSize)
{
}

void TypeTreeBuildTransfer::BeginTransfer(const char* name, const char* typeName, const void* fieldAddress,
                                          const uint32_t metaFlags)
{
    uint32_t node = 0;
    // Nothing is added for the root, so the tree must already hold node 0.
    if (m_OpenNodes.empty())
    {
        m_Tree.GetNodes()[0].m_MetaFlag = metaFlags;
    }
    else
    {
        const uint32_t parent = m_OpenNodes.back();
        node = m_Tree.AddChildNode(parent);
        // A child inherits its parent's flags, so a hidden or unindexed field makes its whole
        // subtree so. kMetaFlagChildAligned is masked out because it describes the parent's own
        // children.
        m_Tree.GetNodes()[node].m_MetaFlag =
            (metaFlags | m_Tree.GetNodes()[parent].m_MetaFlag) & ~kMetaFlagChildAligned;
    }

    m_Tree.SetTypeName(node, typeName);
    m_Tree.SetFieldName(node, name);
    TypeTreeNode& created = m_Tree.GetNodes()[node];
    created.m_ByteSize = 0;
    if ((m_Options & kTransferOptionSkipNoIndexFields) && (created.m_MetaFlag & kMetaFlagNoIndex))
    {
        created.m_Index = -1;
    }
    else
    {
        // Indices count up in the order fields are opened, parents before children; nodes given -1
        // leave no gap in the numbering.
        created.m_Index = m_Index++;
    }

    if (fieldAddress != nullptr && m_ObjectStart != nullptr && created.m_Index >= 0)
    {
        const uint8_t* address = static_cast<const uint8_t*>(fieldAddress);
        // Offsets are recorded in 32 bits.
        const int64_t offset = address - m_ObjectStart;
        // Without a second range, -1 makes the test below fail.
        const int64_t secondOffset = m_SecondStart != nullptr ? address - m_SecondStart : -1;
        if (offset >= 0 && static_cast<size_t>(offset) < m_ObjectSize)
        {
            m_Tree.SetByteOffset(node, static_cast<int32_t>(offset));
        }
        else if (secondOffset >= 0 && static_cast<size_t>(secondOffset) < m_SecondSize)
        {
            // Byte 16 of the second range is recorded as 0x80000010.
            m_Tree.SetByteOffset(node, static_cast<int32_t>(static_cast<uint32_t>(secondOffset) | 0x80000000u));
        }
    }
    m_OpenNodes.push_back(node);
    m_LastClosedChild.push_back(-1);
}

void TypeTreeBuildTransfer::EndTransfer()
{
    const uint32_t child = m_OpenNodes.back();
    m_OpenNodes.pop_back();
    m_LastClosedChild.pop_back();
    if (m_OpenNodes.empty())
    {
        return;
    }
    m_LastClosedChild.back() = child;

    dynamic_array<TypeTreeNode>& nodes = m_Tree.GetNodes();
    TypeTreeNode& parentNode = nodes[m_OpenNodes.back()];
    const TypeTreeNode& childNode = nodes[child];
    // -1 means variable size and spreads to every enclosing node: an int of 4 bytes beside an
    // array gives -1, while two ints give 8.
    if (parentNode.m_ByteSize == -1 || childNode.m_ByteSize == -1)
    {
        parentNode.m_ByteSize = -1;
    }
    else
    {
        parentNode.m_ByteSize += childNode.m_ByteSize;
    }
    if (childNode.m_MetaFlag & kMetaFlagChildAligned)
    {
        parentNode.m_MetaFlag |= kMetaFlagChildAligned;
    }
}

void TypeTreeBuildTransfer::BeginArrayTransfer(const char* name, const char* typeName, const void* countAddress,
                                               const uint32_t metaFlags)
{
    // The array node gets no address; the count child carries it instead.
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_Tree.GetNodes()[m_OpenNodes.back()].m_IsArray = 1;

    BeginTransfer(CommonString::kSize, CommonString::kInt, countAddress, kNoTransferMetaFlags);
    SetCurrentByteSize(4);
    EndTransfer();
}

void TypeTreeBuildTransfer::EndArrayTransfer()
{
    // Replaces the sum of the count and one element, which says nothing about the stored length.
    // This must precede EndTransfer, which passes the size on to the parent.
    SetCurrentByteSize(-1);
    EndTransfer();
}

void TypeTreeBuildTransfer::TransferTypelessDataHeader(const char* name, uint32_t& byteCount, const uint32_t metaFlags)
{
    BeginArrayTransfer(name, CommonString::kTypelessData, &byteCount, metaFlags);
    uint8_t element = 0;
    Transfer(element, CommonString::kData);
    m_TypelessDataOpen = true;
    EndArrayTransfer();
    // The array is closed by now, so the alignment mark lands on the array node and not on its
    // element.
    Align();
}

void TypeTreeBuildTransfer::TransferTypelessData(uint32_t, const void*)
{
    m_TypelessDataOpen = false;
}

// Describes a pointer as 4 + 8 = 12 bytes of fixed size, under the type node the caller has
// opened.
void TypeTreeBuildTransfer::TransferPPtr(int32_t& instanceID)
{
    BeginTransfer("m_FileID", CommonString::kInt, &instanceID, kMetaFlagHidden);
    SetCurrentByteSize(4);
    EndTransfer();
    // The pointer holds no such field in memory: no byte offset.
    BeginTransfer("m_PathID", CommonString::kSInt64, nullptr, kMetaFlagHidden);
    SetCurrentByteSize(8);
    EndTransfer();
}

// Only flags change here; padding is not added to any byte size. Without an open node or a closed
// child there is nothing to mark.
void TypeTreeBuildTransfer::Align()
{
    if (m_OpenNodes.empty())
    {
        return;
    }
    const uint32_t current = m_OpenNodes.back();
    const int64_t last = m_LastClosedChild.back();
    if (last < 0)
    {
        return;
    }
    dynamic_array<TypeTreeNode>& nodes = m_Tree.GetNodes();
    nodes[static_cast<size_t>(last)].m_MetaFlag |= kMetaFlagAlignAfter;
    nodes[current].m_MetaFlag |= kMetaFlagChildAligned;
}

void TypeTreeBuildTransfer::SetVersion(const int version)
{
    if (!m_OpenNodes.empty())
    {
        m_Tree.GetNodes()[m_OpenNodes.back()].m_Version = static_cast<int16_t>(version);
    }
}

// Children opened later inherit these flags; those already added do not.
void TypeTreeBuildTransfer::AddMetaFlag(const uint32_t metaFlags)
{
    if (!m_OpenNodes.empty())
    {
        m_Tree.GetNodes()[m_OpenNodes.back()].m_MetaFlag |= metaFlags;
    }
}

void TypeTreeBuildTransfer::SetCurrentByteSize(const int32_t size)
{
    m_Tree.GetNodes()[m_OpenNodes.back()].m_ByteSize = size;
}

void TypeTreeBuildTransfer::SetLastNodeMetaFlags(const uint32_t metaFlags)
{
    dynamic_array<TypeTreeNode>& nodes = m_Tree.GetNodes();
    if (!nodes.empty())
        nodes.back().m_MetaFlag = metaFlags;
}
