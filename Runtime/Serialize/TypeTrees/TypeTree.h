#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Serialize/TypeTrees/TypeTreeNode.h"
#include <cstdint>

class TypeTree;

// A node of a tree by index; adding nodes may move the node array, so iterators
// never hold node addresses. A null iterator stands for "none".
class TypeTreeIterator
{
public:
    TypeTreeIterator() = default;
    TypeTreeIterator(const TypeTree* tree, uint32_t index) : m_Tree(tree), m_Index(index) {}

    bool IsNull() const { return m_Tree == nullptr; }
    const TypeTree* GetTree() const { return m_Tree; }
    uint32_t GetNodeIndex() const { return m_Index; }
    const TypeTreeNode& GetNode() const;

    const char* Type() const;
    const char* Name() const;
    int32_t GetByteOffset() const;

    TypeTreeIterator Children() const;
    TypeTreeIterator Next() const;
    TypeTreeIterator Father() const;
    TypeTreeIterator Last() const;

    bool operator==(const TypeTreeIterator& other) const = default;

private:
    const TypeTree* m_Tree = nullptr;
    uint32_t m_Index = 0;
};

// The serialized layout of one class: a flat depth-first node array (each node's
// level replaces child pointers), a buffer of names that are not common strings,
// and the byte offsets of the fields by field index.
class TypeTree
{
public:
    explicit TypeTree(MemoryLabel label = MemoryLabel::TypeTree);

    TypeTreeIterator Root() const { return TypeTreeIterator(this, 0); }
    const dynamic_array<TypeTreeNode>& GetNodes() const { return m_Nodes; }
    dynamic_array<TypeTreeNode>& GetNodes() { return m_Nodes; }
    const dynamic_array<char>& GetStrings() const { return m_Strings; }
    dynamic_array<char>& GetStrings() { return m_Strings; }
    const dynamic_array<int32_t>& GetByteOffsets() const { return m_ByteOffsets; }
    MemoryLabel GetMemoryLabel() const { return m_Label; }

    // Appends a child of the parent node; children are added depth-first, each right
    // after its predecessor's subtree.
    uint32_t AddChildNode(uint32_t parent);
    void SetTypeName(uint32_t node, const char* text);
    void SetFieldName(uint32_t node, const char* text);
    void SetByteOffset(uint32_t node, int32_t offset);

    // Resolves a string reference against the common buffer or this tree's strings.
    const char* GetString(uint32_t reference) const;

private:
    uint32_t StoreString(const char* text);

    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_Strings;
    dynamic_array<int32_t> m_ByteOffsets;
    MemoryLabel m_Label;
};

// Equal byte size, version, names, type names and 0x4000 meta flag, and pairwise
// equal children; m_Index and the other meta bits do not take part.
bool AreTypeTreesEqual(const TypeTreeIterator& a, const TypeTreeIterator& b);

// The fewest bytes a value of the node's layout takes in a stream, at least 1:
// a node of fixed size its size, an array its 4-byte count, any other node the
// sum over its children (alignment ignored). Readers divide the bytes left by
// it to bound an element count read from data.
int64_t MinimumStoredByteSize(const TypeTreeIterator& node);
