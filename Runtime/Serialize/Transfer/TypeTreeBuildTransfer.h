#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

class TypeTree;

// Describes the fields as a TypeTree: one node per field in transfer order, byte
// sizes summed while nodes close, byte offsets of fields that lie in the object's
// memory. The root is opened by the first BeginTransfer.
class TypeTreeBuildTransfer
{
public:
    // Offsets are recorded for fields inside [objectStart, objectStart + objectSize), or
    // with the top bit set for fields inside the second range.
    TypeTreeBuildTransfer(TypeTree& tree, uint32_t options, const void* objectStart = nullptr, size_t objectSize = 0,
                          const void* secondStart = nullptr, size_t secondSize = 0);

    uint32_t GetFlags() const { return m_Options; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    TypeTreeBuildTransfer& GetTransfer() { return *this; }
    TypeTree& GetTypeTree() { return m_Tree; }

    template <class T>
    void Transfer(T& data, const char* name, const uint32_t metaFlags = kNoTransferMetaFlags)
    {
        BeginTransfer(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }

    template <class T>
    void TransferBasicData(T&)
    {
        SetCurrentByteSize(static_cast<int32_t>(sizeof(T)));
    }

    template <class Container>
    void TransferSTLStyleArray(Container&, const uint32_t metaFlags = kNoTransferMetaFlags)
    {
        using Element = std::remove_cvref_t<decltype(*std::declval<Container&>().begin())>;
        BeginArrayTransfer(CommonString::kArray, CommonString::kArray, nullptr, metaFlags);
        Element element{};
        Transfer(element, CommonString::kData);
        EndArrayTransfer();
    }

    void TransferTypelessDataHeader(const char* name, uint32_t& byteCount, uint32_t metaFlags = kNoTransferMetaFlags);
    void TransferTypelessData(uint32_t byteCount, const void* data);
    void TransferPPtr(int32_t& instanceID);

    void BeginTransfer(const char* name, const char* typeName, const void* fieldAddress, uint32_t metaFlags);
    void EndTransfer();
    void BeginArrayTransfer(const char* name, const char* typeName, const void* countAddress, uint32_t metaFlags);
    void EndArrayTransfer();

    // Marks the field just transferred: the stream is aligned after it.
    void Align();
    void SetVersion(int version);
    // ORs meta flags into the open node.
    void AddMetaFlag(uint32_t metaFlags);
    // Replaces the meta flags of the node added last, for stored layouts whose
    // flags do not follow the inheritance from the parent.
    void SetLastNodeMetaFlags(uint32_t metaFlags);

private:
    void SetCurrentByteSize(int32_t size);

    uint32_t m_Options;
    TypeTree& m_Tree;
    // Open nodes, innermost last; empty before the root is opened and after it closed.
    dynamic_array<uint32_t> m_OpenNodes{MemoryLabel::Serialization};
    // Per open node, the child closed last (-1 for none): the field Align marks.
    dynamic_array<int64_t> m_LastClosedChild{MemoryLabel::Serialization};
    const uint8_t* m_ObjectStart;
    size_t m_ObjectSize;
    const uint8_t* m_SecondStart;
    size_t m_SecondSize;
    int32_t m_Index = 0;
    bool m_TypelessDataOpen = false;
};
