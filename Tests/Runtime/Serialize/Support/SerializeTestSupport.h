/*
 * Helpers that push an object through one kind of transfer in memory. WriteBinary yields
 * contiguous bytes, ReadBinary reads them back in either byte order, BuildTypeTree describes the
 * layout, and ReadConverted uses such a tree to read bytes by their stored layout. Both readers
 * cut the bytes into blocks with TestBlocks, so a test can choose where block borders fall.
 * DumpTypeTree turns a tree into text for comparison.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Files/Streams/BlockMemoryCacheWriter.h"
#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"

// A persistent pointer as the object model will declare it, reduced to its instance ID.
struct TestPPtr
{
    int32_t m_InstanceID = 0;

    static const char* GetTypeString() { return "PPtr<Object>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Only the instance ID is handed over; the transfer decides on the stored form, 12 bytes
        // made of a file ID and a path ID.
        transfer.TransferPPtr(m_InstanceID);
    }
    bool operator==(const TestPPtr&) const = default;
};

template <>
struct SerializeTraits<TestPPtr> : SerializeTraitsForPPtr<TestPPtr>
{
    static const char* GetTypeString() { return "PPtr<Object>"; }
};

// Bytes written by BinaryWriteTransfer into 256-byte memory blocks, made contiguous.
template <class T>
std::vector<uint8_t> WriteBinary(T& object, const uint32_t options = kTransferOptionsNone)
{
    BlockMemoryCacheWriter cache(MemoryLabel::TempAlloc);
    BinaryWriteTransfer transfer(options);
    transfer.GetCachedWriter().Init(&cache);
    object.Transfer(transfer);
    // Writing is ended before the cache is asked for its length and blocks, from which the result
    // is sized and filled.
    transfer.GetCachedWriter().End();

    std::vector<uint8_t> bytes(static_cast<size_t>(cache.GetFileLength()));
    MemoryCacherReadBlocks reader(cache.GetBlocks(), cache.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
    reader.DirectRead(bytes.data(), 0, bytes.size());
    return bytes;
}

// Splits a byte vector into blocks of blockSize for MemoryCacherReadBlocks.
class TestBlocks
{
public:
    // The block size must be above zero, since the loop advances by it.
    TestBlocks(const std::vector<uint8_t>& bytes, const size_t blockSize) : m_BlockSize(blockSize)
    {
        // The second condition makes one zeroed block even for empty input, so there is at least
        // one block pointer.
        for (size_t offset = 0; offset < bytes.size() || offset == 0; offset += blockSize)
        {
            m_Storage.emplace_back(blockSize, 0);
            // The last block takes what is left and keeps its zero padding: 10 bytes in blocks of
            // 4 give counts of 4, 4 and 2. The true length is kept in m_Length, so the padding is
            // not part of the data.
            const size_t count = std::min(blockSize, bytes.size() - std::min(bytes.size(), offset));
            std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      bytes.begin() + static_cast<std::ptrdiff_t>(offset + count), m_Storage.back().begin());
        }
        for (std::vector<uint8_t>& block : m_Storage)
        {
            m_Pointers.push_back(block.data());
        }
        m_Length = bytes.size();
    }

    MemoryCacherReadBlocks MakeCacher() const
    {
        // Hands out pointers into this object's storage, so the TestBlocks must stay alive while
        // the cacher is in use.
        return MemoryCacherReadBlocks(m_Pointers.data(), m_Length, m_BlockSize);
    }

private:
    std::vector<std::vector<uint8_t>> m_Storage;
    std::vector<uint8_t*> m_Pointers;
    uint64_t m_Length = 0;
    size_t m_BlockSize;
};

// Reads an object with a binary read kind; answers the position End reported.
template <class ReadTransfer, class T>
uint64_t ReadBinary(const std::vector<uint8_t>& bytes, T& object, const uint32_t options = kTransferOptionsNone,
                    const size_t blockSize = 256)
{
    TestBlocks blocks(bytes, blockSize);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    ReadTransfer transfer(options);
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    // The object's fields are transferred directly, with no enclosing root, just as WriteBinary
    // wrote them.
    object.Transfer(transfer);
    return transfer.GetCachedReader().End();
}

// Builds the tree of an object under the root name "Base".
template <class T>
void BuildTypeTree(T& object, TypeTree& tree, const uint32_t options = kTransferOptionsNone,
                   const char* rootType = SerializeTraits<T>::GetTypeString())
{
    // The object's address and size go along with the tree, which lets the builder relate field
    // addresses to offsets in the object.
    TypeTreeBuildTransfer transfer(tree, options, &object, sizeof(T));
    transfer.BeginTransfer(CommonString::kBase, rootType, &object, kNoTransferMetaFlags);
    object.Transfer(transfer);
    transfer.EndTransfer();
}

// Reads an object whose data was written with the layout of storedTree.
template <class T>
void ReadConverted(const TypeTree& storedTree, const std::vector<uint8_t>& bytes, T& object,
                   const uint32_t options = kTransferOptionsNone, const RenamedFieldTable* renamed = nullptr,
                   const char* rootName = CommonString::kBase, const size_t blockSize = 256)
{
    TestBlocks blocks(bytes, blockSize);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    TypeTreeReadTransfer transfer;
    // The stored tree, not the class, describes the bytes here. Its root name has to match
    // rootName, whose default is the name BuildTypeTree gives.
    transfer.Setup(storedTree.Root(), 0, bytes.size(), options, MemoryLabel::TempAlloc);
    transfer.SetRenamedFieldTable(renamed);
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    transfer.BeginTransfer(rootName, SerializeTraits<T>::GetTypeString(), nullptr, true);
    object.Transfer(transfer);
    // Closes the root opened above, before the reader itself is ended.
    transfer.EndTransfer();
    transfer.GetCachedReader().End();
}

// One line per node: indentation by level, type, name, byte size, index, array flag, version, meta flags.
inline std::string DumpTypeTree(const TypeTree& tree)
{
    std::string text;
    for (uint32_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        const TypeTreeNode& data = node.GetNode();
        char line[256];
        // The width argument applies to an empty string and so prints only spaces: a node at level
        // 2 is indented by 4.
        std::snprintf(line, sizeof(line), "%*s%s %s %d %d %d %d 0x%x\n", data.m_Level * 2, "", node.Type(), node.Name(),
                      data.m_ByteSize, data.m_Index, data.m_IsArray, data.m_Version, data.m_MetaFlag);
        text += line;
    }
    return text;
}
