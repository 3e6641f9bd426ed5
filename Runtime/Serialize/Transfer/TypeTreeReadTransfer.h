#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Files/Streams/CachedReader.h"
#include "Runtime/Serialize/Transfer/ByteSwap.h"
#include "Runtime/Serialize/Transfer/ConverterRegistry.h"
#include "Runtime/Serialize/Transfer/PersistentPointerHooks.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"

template <class T>
class OffsetPtr;

// One open field of the stored layout.
struct TypeTreeReadFrame
{
    TypeTreeIterator node;
    const char* expectedType;
    int64_t startPosition;
    int32_t expectedVersion;
    int64_t runningPosition;
    TypeTreeIterator nextChild;
};

// One open array: the element read next and the last element position found by skipping.
struct ArrayPositionFrame
{
    int32_t elementIndex;
    int64_t cachedPosition;
    int32_t cachedIndex;
};

// Reads data written with another (older) layout: each field the class asks for is
// found by name in the stored tree, its position computed from the stored layout,
// and it is read, converted, found under a former name, or left as it is.
class TypeTreeReadTransfer
{
public:
    enum FieldResult
    {
        kFieldAbsent = 0,
        kFieldPresent = 1,
        kFieldPresentFixedLayout = 2,
        kFieldOtherType = -1,
    };

    TypeTreeReadTransfer();

    // Precedes GetCachedReader().Init over the same byte range.
    void Setup(const TypeTreeIterator& storedBase, uint64_t startPosition, uint64_t dataSize, uint32_t options,
               MemoryLabel label);
    void SetRenamedFieldTable(const RenamedFieldTable* table) { m_RenamedFields = table; }
    // What the object being read hands to its fields (a blob's allocator, for one).
    void SetUserData(void* userData) { m_UserData = userData; }
    void* GetUserData() const { return m_UserData; }

    uint32_t GetFlags() const { return m_Options; }
    MemoryLabel GetMemoryLabel() const { return m_MemoryLabel; }
    bool IsReading() const { return true; }
    bool IsWriting() const { return false; }
    TypeTreeReadTransfer& GetTransfer() { return *this; }
    CachedReader& GetCachedReader() { return m_Cache; }

    int BeginTransfer(const char* name, const char* typeName, ConversionFunction* converter, bool anyType);
    void EndTransfer();
    int BeginArrayTransfer(const char* name, const char* typeName, int32_t& count);
    void EndArrayTransfer();
    bool DidReadLastField() const { return m_DidReadLastField; }

    void SetVersion(int version);
    bool IsStoredVersion(int version) const;
    bool IsStoredVersionAtMost(int version) const;
    bool IsCurrentVersion() const;
    void SetExpectedTypeName(const char* typeName);
    const TypeTreeReadFrame& GetCurrentFrame() const { return m_Frames.back(); }

    // Element walks of callers that read arrays themselves (script fields).
    // The count of the open array when its elements fit in the data, else 0.
    int32_t BoundOpenArrayCount(int32_t count);
    // Restarts the element numbering of the open array after probing its element node.
    void ResetOpenArrayElementIndex() { m_ArrayFrames.back().elementIndex = 0; }
    // Moves the current (probed, fixed-size) element node to the next element's
    // byte position, so that its members are found from there.
    void PositionFixedElement(int64_t position);

    template <class T>
    void Transfer(T& data, const char* name, uint32_t = kNoTransferMetaFlags)
    {
        using Traits = SerializeTraits<T>;
        ConversionFunction converter = nullptr;
        const int result = BeginTransfer(name, Traits::GetTypeString(), &converter, Traits::kAnyTypeInConvertingRead);
        if (result != kFieldAbsent)
        {
            ReadFoundField(result, converter, data);
        }
    }

    // Reads the current field's stored value at its position (swapped under kTransferOptionSwapBytes).
    template <class T>
    void TransferBasicData(T& data)
    {
        const uint64_t position = static_cast<uint64_t>(m_Frames.back().startPosition);
        if constexpr (std::is_same_v<T, bool>)
        {
            // A stored byte may hold any value; only 0 is false.
            uint8_t byte = 0;
            m_Cache.ReadAt(byte, position);
            data = byte != 0;
        }
        else
        {
            m_Cache.ReadAt(data, position);
            if (m_Options & kTransferOptionSwapBytes)
            {
                SwapEndianBytes(data);
            }
        }
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, uint32_t = kNoTransferMetaFlags);

    void TransferTypelessDataHeader(const char* name, uint32_t& byteCount, uint32_t = kNoTransferMetaFlags);
    void TransferTypelessData(uint32_t byteCount, void* destination);
    void TransferPPtr(int32_t& instanceID);
    // Reads the named field holding a UInt32 blob array, matched by its name whatever type
    // it was stored with, into storage from the allocator in the user data; the array keeps
    // its values when the field is absent.
    void TransferNamedBlobArray(OffsetPtr<uint32_t>& data, const char* name, uint32_t& count);

    void Align() {}
    // Only type trees record meta flags added to the open field.
    void AddMetaFlag(uint32_t) {}

private:
    // Reads a field that BeginTransfer found: its own transfer, or the converter, then closes it.
    template <class T>
    void ReadFoundField(const int result, const ConversionFunction converter, T& data)
    {
        if (result > 0)
        {
            SerializeTraits<T>::Transfer(data, *this);
        }
        else if (converter != nullptr)
        {
            converter(&data, *this);
        }
        EndTransfer();
    }

    int64_t SkipNode(const TypeTreeIterator& node, int64_t position);
    bool IsAcceptedFormerName(const char* storedName, const char* typeName, const char* name) const;
    // Bounds a count read from the data by the bytes left after position.
    bool CheckCount(int32_t count, int64_t elementBytes, int64_t position);
    // The fewest bytes an element of the open stored array takes.
    int64_t StoredElementMinimumBytes() const;

    uint32_t m_Options = 0;
    MemoryLabel m_MemoryLabel = MemoryLabel::Serialization;
    CachedReader m_Cache;
    int64_t m_StartPosition = 0;
    int64_t m_DataSize = 0;
    TypeTreeIterator m_OldBaseType;
    dynamic_array<TypeTreeReadFrame> m_Frames{MemoryLabel::Serialization};
    dynamic_array<ArrayPositionFrame> m_ArrayFrames{MemoryLabel::Serialization};
    bool m_DidReadLastField = false;
    bool m_TypelessDataOpen = false;
    int64_t m_TypelessDataPosition = 0;
    const RenamedFieldTable* m_RenamedFields = nullptr;
    void* m_UserData = nullptr;
};

template <class Container>
void TypeTreeReadTransfer::TransferSTLStyleArray(Container& data, uint32_t)
{
    using Element = std::remove_cvref_t<decltype(*data.begin())>;
    using Traits = SerializeTraits<Element>;

    int32_t count = static_cast<int32_t>(data.size());
    if (BeginArrayTransfer(CommonString::kArray, CommonString::kArray, count) == kFieldAbsent)
    {
        return;
    }
    // Elements start after the stored count; each takes at least what the
    // stored element layout needs.
    if (!CheckCount(count, StoredElementMinimumBytes(), m_Frames.back().startPosition + 4))
    {
        count = 0;
    }
    PrepareArrayForRead(data, m_MemoryLabel);
    ResizeArrayForRead(data, static_cast<size_t>(count));

    if (count > 0)
    {
        const char* elementType = Traits::GetTypeString();
        const int probe = BeginTransfer(CommonString::kData, elementType, nullptr, Traits::kAnyTypeInConvertingRead);
        m_ArrayFrames.back().elementIndex = 0;
        if (probe == kFieldPresentFixedLayout)
        {
            const size_t probeFrame = m_Frames.size() - 1;
            const int64_t first = m_Frames[probeFrame].startPosition;
            const int64_t elementSize = m_Frames[probeFrame].node.GetNode().m_ByteSize;
            int64_t index = 0;
            for (Element& element : data)
            {
                TypeTreeReadFrame& frame = m_Frames[probeFrame];
                frame.startPosition = frame.runningPosition = first + index * elementSize;
                frame.nextChild = frame.node.Children();
                ++m_ArrayFrames.back().elementIndex;
                Traits::Transfer(element, *this);
                ++index;
            }
            EndTransfer();
        }
        else
        {
            if (probe != kFieldAbsent)
            {
                EndTransfer();
            }
            for (Element& element : data)
            {
                ConversionFunction converter = nullptr;
                const int result =
                    BeginTransfer(CommonString::kData, elementType, &converter, Traits::kAnyTypeInConvertingRead);
                if (result != kFieldAbsent)
                {
                    ReadFoundField(result, converter, element);
                }
            }
        }
    }
    EndArrayTransfer();
}
