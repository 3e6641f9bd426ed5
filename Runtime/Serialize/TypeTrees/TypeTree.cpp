/*
 * Builds, walks and compares type trees held as one flat depth-first array. A node's children are
 * the run of deeper nodes right behind it, so iterators find relatives by scanning levels and need
 * no stored links. Names are 32-bit references that lead either into the common buffer or into the
 * tree's own strings. AddChildNode appends at the end, so a subtree must be finished before its
 * next sibling is added. The comparison and the minimum-size sum both recurse through Children and
 * Next.
 */
#include "Runtime/Serialize/TypeTrees/TypeTree.h"

#include <cstring>

#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/TypeTrees/CommonString.h"

const TypeTreeNode& TypeTreeIterator::GetNode() const
{
    return m_Tree->GetNodes()[m_Index];
}

const char* TypeTreeIterator::Type() const
{
    return m_Tree->GetString(GetNode().m_Type);
}

const char* TypeTreeIterator::Name() const
{
    return m_Tree->GetString(GetNode().m_Name);
}

int32_t TypeTreeIterator::GetByteOffset() const
{
    const int32_t index = GetNode().m_Index;
    const dynamic_array<int32_t>& offsets = m_Tree->GetByteOffsets();
    // A field index of -1, or one for which no offset was set, answers -1.
    if (index < 0 || static_cast<size_t>(index) >= offsets.size())
    {
        return -1;
    }
    return offsets[index];
}

TypeTreeIterator TypeTreeIterator::Children() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    const uint32_t next = m_Index + 1;
    // In depth-first order a first child can only be the very next node, one level deeper.
    if (next < nodes.size() && nodes[next].m_Level == nodes[m_Index].m_Level + 1)
    {
        return TypeTreeIterator(m_Tree, next);
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Next() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    const uint8_t level = nodes[m_Index].m_Level;
    for (uint32_t i = m_Index + 1; i < nodes.size(); ++i)
    {
        if (nodes[i].m_Level <= level)
        {
            // The first node that is not deeper ends the subtree. With levels 0 1 2 1, Next of
            // node 1 skips node 2 and gives node 3; a shallower node there would mean no sibling
            // is left.
            return nodes[i].m_Level == level ? TypeTreeIterator(m_Tree, i) : TypeTreeIterator();
        }
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Father() const
{
    const dynamic_array<TypeTreeNode>& nodes = m_Tree->GetNodes();
    const uint8_t level = nodes[m_Index].m_Level;
    if (level == 0)
    {
        return TypeTreeIterator();
    }
    // Walking backwards, the nearest node one level up is the parent.
    for (uint32_t i = m_Index; i-- > 0;)
    {
        if (nodes[i].m_Level == level - 1)
        {
            return TypeTreeIterator(m_Tree, i);
        }
    }
    return TypeTreeIterator();
}

TypeTreeIterator TypeTreeIterator::Last() const
{
    TypeTreeIterator child = Children();
    if (child.IsNull())
    {
        return child;
    }
    for (TypeTreeIterator next = child.Next(); !next.IsNull(); next = next.Next())
    {
        child = next;
    }
    return child;
}

TypeTree::TypeTree(const MemoryLabel label) : m_Nodes(label), m_Strings(label), m_ByteOffsets(label), m_Label(label)
{
    // The root exists from the start, so Root and AddChildNode(0) work on a new tree.
    m_Nodes.push_back(TypeTreeNode());
}

uint32_t TypeTree::AddChildNode(const uint32_t parent)
{
    TypeTreeNode node;
    node.m_Level = static_cast<uint8_t>(m_Nodes[parent].m_Level + 1);
    m_Nodes.push_back(node);
    return static_cast<uint32_t>(m_Nodes.size() - 1);
}

uint32_t TypeTree::StoreString(const char* text)
{
    const char* common = CommonStringLookup(text);
    if (common != nullptr)
    {
        return static_cast<uint32_t>(common - kCommonStringBuffer) | TypeTreeNode::kCommonStringBit;
    }

    // Reuses a name already stored, so equal names within a tree share one reference. The text
    // must not be null here.
    for (size_t offset = 0; offset < m_Strings.size(); offset += std::strlen(m_Strings.data() + offset) + 1)
    {
        if (std::strcmp(m_Strings.data() + offset, text) == 0)
        {
            return static_cast<uint32_t>(offset);
        }
    }

    const uint32_t reference = static_cast<uint32_t>(m_Strings.size());
    m_Strings.insert(m_Strings.end(), text, text + std::strlen(text) + 1);
    return reference;
}

void TypeTree::SetTypeName(const uint32_t node, const char* text)
{
    const uint32_t reference = StoreString(text);
    m_Nodes[node].m_Type = reference;
}

void TypeTree::SetFieldName(const uint32_t node, const char* text)
{
    const uint32_t reference = StoreString(text);
    m_Nodes[node].m_Name = reference;
}

void TypeTree::SetByteOffset(const uint32_t node, const int32_t offset)
{
    const int32_t index = m_Nodes[node].m_Index;
    if (index < 0)
    {
        return;
    }
    if (m_ByteOffsets.size() <= static_cast<size_t>(index))
    {
        // Fills the gap with -1, so fields skipped so far read as having no offset.
        m_ByteOffsets.resize_initialized(static_cast<size_t>(index) + 1, -1);
    }
    m_ByteOffsets[index] = offset;
}

const char* TypeTree::GetString(const uint32_t reference) const
{
    if (reference & TypeTreeNode::kCommonStringBit)
    {
        return kCommonStringBuffer + (reference & ~TypeTreeNode::kCommonStringBit);
    }
    return m_Strings.data() + reference;
}

bool AreTypeTreesEqual(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    const TypeTreeNode& nodeA = a.GetNode();
    const TypeTreeNode& nodeB = b.GetNode();
    if (nodeA.m_ByteSize != nodeB.m_ByteSize || nodeA.m_Version != nodeB.m_Version)
    {
        return false;
    }
    if (!CommonStringEquals(a.Name(), b.Name()) || !CommonStringEquals(a.Type(), b.Type()))
    {
        return false;
    }
    // Only the alignment bit counts, as it changes where the following data lies.
    if ((nodeA.m_MetaFlag & kMetaFlagAlignAfter) != (nodeB.m_MetaFlag & kMetaFlagAlignAfter))
    {
        return false;
    }

    TypeTreeIterator childA = a.Children();
    TypeTreeIterator childB = b.Children();
    while (!childA.IsNull() && !childB.IsNull())
    {
        if (!AreTypeTreesEqual(childA, childB))
        {
            return false;
        }
        childA = childA.Next();
        childB = childB.Next();
    }
    // Both lists must end together; a leftover child means different layouts.
    return childA.IsNull() && childB.IsNull();
}

namespace
{
int64_t SumMinimumBytes(const TypeTreeIterator& node)
{
    const TypeTreeNode& stored = node.GetNode();
    if (stored.m_ByteSize >= 0)
        return stored.m_ByteSize;
    // An array may be empty, so its elements add nothing to the minimum.
    if (stored.m_IsArray)
        return 4;
    int64_t bytes = 0;
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        bytes += SumMinimumBytes(child);
    return bytes;
}
} // namespace

int64_t MinimumStoredByteSize(const TypeTreeIterator& node)
{
    const int64_t bytes = node.IsNull() ? 0 : SumMinimumBytes(node);
    // The floor of 1 keeps the result usable as a divisor, even for a null iterator or a node
    // without children.
    return bytes > 0 ? bytes : 1;
}
