/*
 * Checks type trees, the node lists that describe a serialized type, and the shared buffer of
 * common strings that their names can point into. The string tests walk that buffer and look texts
 * up in it. The tree tests build a tree either from OneUncommonInt through BuildTypeTree or by
 * hand through AddNode, then read nodes by index or through TypeTreeIterator. A name found in the
 * common buffer is kept as an offset with the top bit set, and another name as a plain offset into
 * the tree's own strings.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Serialize/Support/SerializeTestSupport.h"
#include "Runtime/Serialize/TypeTrees/CommonString.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"

namespace
{
struct OneUncommonInt
{
    int32_t m_Counter = 0;

    DECLARE_SERIALIZE(OneUncommonInt)
};

template <class TransferFunction>
void OneUncommonInt::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Counter);
}

// Appends a child of parent with the given names and returns its index.
uint32_t AddNode(TypeTree& tree, const uint32_t parent, const char* type, const char* name, const int32_t byteSize)
{
    const uint32_t node = tree.AddChildNode(parent);
    tree.SetTypeName(node, type);
    tree.SetFieldName(node, name);
    tree.GetNodes()[node].m_ByteSize = byteSize;
    // An index is returned, not a reference, so a caller can go on adding nodes and still name
    // this one.
    return node;
}
} // namespace

TEST(CommonStringTests, BufferOffsetsAreThoseOfTheFileFormat)
{
    EXPECT_EQ(kCommonStringBufferSize, 1043u);
    EXPECT_STREQ(kCommonStringBuffer + 222, "int");
    // Offset 1042 is the buffer's last byte: the 26 characters at 1015 and their terminator end at
    // 1041.
    EXPECT_STREQ(kCommonStringBuffer + 1042, "");
    EXPECT_STREQ(kCommonStringBuffer + 1015, "m_ScriptingClassIdentifier");
    EXPECT_STREQ(kCommonStringBuffer + 894, "TypelessData");
    EXPECT_EQ(CommonString::kInt, kCommonStringBuffer + 222);
    EXPECT_EQ(CommonString::kEmpty, kCommonStringBuffer + 1042);
}

TEST(CommonStringTests, LookupFindsEveryEntryByTextAndNothingElse)
{
    int entries = 0;
    // Each step skips one string and its terminator. The empty string at the end advances by 1,
    // from 1042 to 1043, and ends the loop.
    for (size_t offset = 0; offset < kCommonStringBufferSize; offset += std::strlen(kCommonStringBuffer + offset) + 1)
    {
        // The copy has another address, so finding it proves a comparison by text.
        const std::string copy = kCommonStringBuffer + offset;
        EXPECT_EQ(CommonStringLookup(copy.c_str()), kCommonStringBuffer + offset) << copy;
        EXPECT_EQ(CommonStringLookup(kCommonStringBuffer + offset), kCommonStringBuffer + offset);
        ++entries;
    }
    EXPECT_EQ(entries, 100);
    EXPECT_EQ(CommonStringLookup("m_Counter"), nullptr);
    EXPECT_EQ(CommonStringLookup("Int"), nullptr);
}

TEST(TypeTreeTests, UncommonFieldNameIsStoredInTheTreeAndCommonTypeByReference)
{
    OneUncommonInt object;
    TypeTree tree;
    BuildTypeTree(object, tree, kTransferOptionsNone, "Object");

    ASSERT_EQ(tree.GetNodes().size(), 2u);
    const TypeTreeNode& child = tree.GetNodes()[1];
    EXPECT_EQ(child.m_Type, 222u | 0x80000000u);
    // Without the top bit this is an offset into the tree's own strings. It is 0, so the root
    // stored no string there before this name.
    EXPECT_EQ(child.m_Name, 0u);
    EXPECT_STREQ(tree.GetStrings().data(), "m_Counter");
    EXPECT_EQ(child.m_ByteSize, 4);
    EXPECT_EQ(tree.GetNodes()[0].m_ByteSize, 4);
    EXPECT_EQ(TypeTreeIterator(&tree, 1).GetByteOffset(), 0);
}

TEST(TypeTreeTests, NamesAreStoredOnceAndEmptyNameIsCommon)
{
    TypeTree tree;
    const uint32_t a = AddNode(tree, 0, "MyType", "m_Value", 4);
    const uint32_t b = AddNode(tree, 0, "MyType", "", 4);
    EXPECT_EQ(tree.GetNodes()[a].m_Type, tree.GetNodes()[b].m_Type);
    // 7 + 8 = 15 bytes: the second "MyType" reuses the first one's offset, and the empty name
    // takes no room in the tree.
    EXPECT_EQ(tree.GetStrings().size(), std::strlen("MyType") + 1 + std::strlen("m_Value") + 1);
    EXPECT_EQ(tree.GetNodes()[b].m_Name, 1042u | 0x80000000u);
    EXPECT_EQ(TypeTreeIterator(&tree, b).Name(), CommonString::kEmpty);
}

TEST(TypeTreeTests, SiblingsParentsAndChildren)
{
    // Base { a { deep }, b { c } }: the last child of a has no sibling although b's subtree follows.
    TypeTree tree;
    const uint32_t a = AddNode(tree, 0, "A", "a", -1);
    const uint32_t deep = AddNode(tree, a, "int", "deep", 4);
    const uint32_t b = AddNode(tree, 0, "B", "b", -1);
    const uint32_t c = AddNode(tree, b, "int", "c", 4);

    const TypeTreeIterator root = tree.Root();
    EXPECT_EQ(root.Children().GetNodeIndex(), a);
    // The nodes lie in the order a, deep, b, c, so the sibling of a is found by passing over deep.
    EXPECT_EQ(root.Children().Next().GetNodeIndex(), b);
    EXPECT_TRUE(root.Children().Next().Next().IsNull());
    EXPECT_TRUE(TypeTreeIterator(&tree, deep).Next().IsNull());
    EXPECT_TRUE(TypeTreeIterator(&tree, deep).Children().IsNull());
    EXPECT_EQ(TypeTreeIterator(&tree, c).Father().GetNodeIndex(), b);
    EXPECT_TRUE(root.Father().IsNull());
    // Last gives the last direct child, b, and not c, the last node of the whole tree.
    EXPECT_EQ(root.Last().GetNodeIndex(), b);
}

TEST(TypeTreeTests, EqualityIgnoresIndexAndMetaBitsOtherThanAlign)
{
    OneUncommonInt object;
    TypeTree first;
    TypeTree second;
    BuildTypeTree(object, first);
    BuildTypeTree(object, second);
    EXPECT_TRUE(AreTypeTreesEqual(first.Root(), second.Root()));

    second.GetNodes()[1].m_Index = 17;
    second.GetNodes()[1].m_MetaFlag |= kMetaFlagHidden | kMetaFlagChildAligned;
    EXPECT_TRUE(AreTypeTreesEqual(first.Root(), second.Root()));

    // Alignment moves the bytes that follow in the stream, so this flag has to count as a
    // difference.
    second.GetNodes()[1].m_MetaFlag |= kMetaFlagAlignAfter;
    EXPECT_FALSE(AreTypeTreesEqual(first.Root(), second.Root()));

    TypeTree extraChild;
    BuildTypeTree(object, extraChild);
    // The first children still match here, so the comparison must also notice that one list of
    // children is longer.
    AddNode(extraChild, 0, "int", "m_Other", 4);
    EXPECT_FALSE(AreTypeTreesEqual(first.Root(), extraChild.Root()));
}
