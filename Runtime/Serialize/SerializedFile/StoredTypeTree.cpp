/*
 * Rebuilds a type tree from file metadata in either of its two encodings, chosen by format
 * version. The blob form is read in bulk and then validated node by node, while the nested form is
 * read recursively, each node followed by its children. Both fill the caller's tree as they go and
 * return false at the first problem, so a failed tree holds partial data. Sizes and counts are
 * checked before they drive an allocation or a loop.
 */
#include "Runtime/Serialize/SerializedFile/StoredTypeTree.h"

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Serialize/SerializedFile/MetadataReader.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileFormat.h"
#include "Runtime/Serialize/TypeTrees/CommonString.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"

namespace
{

constexpr char kHeaderInvalidMessage[] = "Fatal error while reading file. Header is invalid!";

// The smallest nested node: two empty names, the byte size and the child count.
constexpr uint64_t kMinimumNestedNodeBytes = 2 + 4 + 4;

// The top bit picks the shared string buffer, and the remaining bits are the offset into it;
// otherwise the reference is an offset into the tree's own strings. With no strings of its own, a
// tree can only use shared ones.
bool IsValidStringReference(const uint32_t reference, const dynamic_array<char>& strings)
{
    if (reference & TypeTreeNode::kCommonStringBit)
    {
        return (reference & ~TypeTreeNode::kCommonStringBit) < kCommonStringBufferSize;
    }
    // The tree's own strings end with a zero byte (checked once by the caller).
    return reference < strings.size();
}

bool ReadTypeTreeBlob(MetadataReader& reader, TypeTree& tree)
{
    uint32_t nodeCount = 0;
    uint32_t stringBytes = 0;
    if (!reader.Read(nodeCount) || !reader.Read(stringBytes))
    {
        return false;
    }
    // The sum is made in 64 bits because a damaged count could wrap in 32: 178956971 nodes of 24
    // bytes would come out as 8 and pass the check. Passing it also covers the reads below, whose
    // results are therefore not tested.
    const uint64_t bodyBytes = static_cast<uint64_t>(nodeCount) * kStoredTypeTreeNodeSize + stringBytes;
    if (nodeCount == 0 || bodyBytes > reader.Remaining())
    {
        return false;
    }

    dynamic_array<TypeTreeNode>& nodes = tree.GetNodes();
    nodes.resize_uninitialized(nodeCount);
    for (TypeTreeNode& node : nodes)
    {
        reader.Read(node.m_Version);
        reader.Read(node.m_Level);
        reader.Read(node.m_IsArray);
        reader.Read(node.m_Type);
        reader.Read(node.m_Name);
        reader.Read(node.m_ByteSize);
        reader.Read(node.m_Index);
        reader.Read(node.m_MetaFlag);
    }
    dynamic_array<char>& strings = tree.GetStrings();
    strings.resize_uninitialized(stringBytes);
    reader.ReadBytes(strings.data(), stringBytes);

    // A final zero byte guarantees that a string starting at any offset inside the buffer ends
    // inside it.
    if (!strings.empty() && strings.back() != '\0')
    {
        return false;
    }
    // Depth-first order: the root at level 0, every other node at most one level below
    // the node before it, so parents, children and siblings resolve by level.
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        const TypeTreeNode& node = nodes[i];
        // Levels 0, 1, 2, 2, 1 are accepted; 0, 2 is rejected because the second node would have
        // no parent, and a second 0 because a tree has one root.
        const bool levelValid =
            i == 0 ? node.m_Level == 0 : node.m_Level >= 1 && node.m_Level <= nodes[i - 1].m_Level + 1;
        if (!levelValid || !IsValidStringReference(node.m_Type, strings) ||
            !IsValidStringReference(node.m_Name, strings))
        {
            return false;
        }
    }
    return true;
}

// Old files wrote the 32-bit integer types under their sized names.
const char* CanonicalTypeName(const char* typeName)
{
    // The lookup result is compared by address with the shared constants, so no further string
    // comparison is needed; other names are returned as they came.
    const char* const common = CommonStringLookup(typeName);
    if (common == CommonString::kSInt32)
    {
        return CommonString::kInt;
    }
    if (common == CommonString::kUInt32)
    {
        return CommonString::kUnsignedInt;
    }
    return typeName;
}

bool ReadTypeTreeNode(MetadataReader& reader, const int32_t version, TypeTree& tree, const uint32_t nodeIndex,
                      const int depth)
{
    // The root has depth 0, so depths 0 to 49 are read; the limit bounds the recursion on damaged
    // data.
    ErrorAndReturnValueIf(depth >= kMaxStoredTypeTreeDepth, kHeaderInvalidMessage, false);
    if (!reader.Fits(1, kMinimumNestedNodeBytes))
    {
        return false;
    }

    const TempString typeName(reader.ReadString());
    const TempString fieldName(reader.ReadString());
    int32_t byteSize = 0;
    // These defaults remain for what version 3 does not store: its nodes have no index and no meta
    // flag.
    int32_t index = -1;
    int32_t isArray = 0;
    int32_t nodeVersion = 1;
    int32_t metaFlag = 0;
    int32_t childCount = 0;
    bool read = reader.Read(byteSize);
    if (version == 3)
    {
        read = read && reader.Read(isArray) && reader.Read(nodeVersion) && reader.Read(childCount);
    }
    else
    {
        if (version == 2)
        {
            read = read && reader.Skip(4);
        }
        read = read && reader.Read(index) && reader.Read(isArray) && reader.Read(nodeVersion) &&
               reader.Read(metaFlag) && reader.Read(childCount);
    }
    if (!read)
    {
        return false;
    }
    // The cast turns a negative count into a huge one, so -1 becomes 4294967295 and fails the same
    // test as 5001.
    ErrorAndReturnValueIf(static_cast<uint32_t>(childCount) > kMaxStoredTypeTreeChildren, kHeaderInvalidMessage, false);

    TypeTreeNode& node = tree.GetNodes()[nodeIndex];
    node.m_ByteSize = byteSize;
    node.m_Index = index;
    node.m_IsArray = static_cast<uint8_t>(isArray);
    node.m_Version = static_cast<int16_t>(nodeVersion);
    node.m_MetaFlag = static_cast<uint32_t>(metaFlag);
    tree.SetTypeName(nodeIndex, CanonicalTypeName(typeName.c_str()));
    tree.SetFieldName(nodeIndex, fieldName.c_str());

    for (int32_t child = 0; child < childCount; ++child)
    {
        // Children are addressed by index, and the node reference above is not used from here on,
        // since adding nodes can move the array.
        const uint32_t childIndex = tree.AddChildNode(nodeIndex);
        if (!ReadTypeTreeNode(reader, version, tree, childIndex, depth + 1))
        {
            return false;
        }
    }
    return true;
}

} // namespace

bool ReadStoredTypeTree(MetadataReader& reader, const int32_t version, TypeTree& tree)
{
    if (UsesTypeTreeBlob(version))
    {
        return ReadTypeTreeBlob(reader, tree);
    }
    // Starts at index 0, so the tree must already have its root node; deeper nodes are added
    // during the recursion.
    return ReadTypeTreeNode(reader, version, tree, 0, 0);
}
