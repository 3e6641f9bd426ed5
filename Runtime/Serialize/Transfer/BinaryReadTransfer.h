#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Files/Streams/CachedReader.h"
#include "Runtime/Serialize/Transfer/ByteSwap.h"
#include "Runtime/Serialize/Transfer/MinimumSerializedSize.h"
#include "Runtime/Serialize/Transfer/PersistentPointerHooks.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

// Reads fields as they lie in a CachedReader, in native byte order or, with kSwap,
// in the other one. Every count and length read from the data is checked against the
// bytes left before anything is allocated; a bad one logs the corrupted-file message
// and reads as empty. Bind the reader with GetCachedReader().Init before the walk and
// call End after it.
template <class Derived, bool kSwap>
class BinaryReadTransferBase
{
public:
    explicit BinaryReadTransferBase(const uint32_t options = kTransferOptionsNone,
                                    const MemoryLabel label = MemoryLabel::Serialization, void* userData = nullptr)
        : m_Options(options), m_UserData(userData), m_MemoryLabel(label)
    {
    }

    uint32_t GetFlags() const { return m_Options; }
    void* GetUserData() const { return m_UserData; }
    // What the object being read hands to its fields (a blob's allocator, for one).
    void SetUserData(void* userData) { m_UserData = userData; }
    MemoryLabel GetMemoryLabel() const { return m_MemoryLabel; }
    bool IsReading() const { return true; }
    bool IsWriting() const { return false; }
    Derived& GetTransfer() { return static_cast<Derived&>(*this); }
    CachedReader& GetCachedReader() { return m_Cache; }

    template <class T>
    void Transfer(T& data, const char*, uint32_t = kNoTransferMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, GetTransfer());
    }

    template <class T>
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            // A stored byte may hold any value; only 0 is false.
            uint8_t byte = 0;
            m_Cache.Read(byte);
            data = byte != 0;
        }
        else
        {
            m_Cache.Read(data);
            if constexpr (kSwap)
            {
                SwapEndianBytes(data);
            }
        }
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, uint32_t = kNoTransferMetaFlags)
    {
        using Element = std::remove_cvref_t<decltype(*data.begin())>;
        using Traits = SerializeTraits<Element>;

        int32_t count = 0;
        TransferBasicData(count);
        if (!m_Cache.CheckAvailable(static_cast<uint64_t>(static_cast<uint32_t>(count)) *
                                    MinimumSerializedSize<Element>()))
        {
            ResizeArrayForRead(data, 0);
            return;
        }
        PrepareArrayForRead(data, m_MemoryLabel);

        if constexpr (Traits::kIsBasicType && requires { data.data(); })
        {
            // The read writes every byte (zeros past the data), so plain arrays skip the fill.
            if constexpr (requires { data.resize_uninitialized(size_t{}); })
            {
                data.resize_uninitialized(static_cast<size_t>(count));
            }
            else
            {
                ResizeArrayForRead(data, static_cast<size_t>(count));
            }
            m_Cache.Read(data.data(), static_cast<size_t>(count) * sizeof(Element));
            if constexpr (kSwap)
            {
                for (Element& element : data)
                {
                    SwapEndianBytes(element);
                }
            }
        }
        else
        {
            ResizeArrayForRead(data, static_cast<size_t>(count));
            for (Element& element : data)
            {
                Transfer(element, "data");
            }
        }
    }

    // A byte blob: its count here, its bytes through TransferTypelessData.
    void TransferTypelessDataHeader(const char*, uint32_t& byteCount, uint32_t = kNoTransferMetaFlags)
    {
        int32_t count = 0;
        TransferBasicData(count);
        byteCount = m_Cache.CheckAvailable(static_cast<uint32_t>(count)) ? static_cast<uint32_t>(count) : 0;
    }

    // Reads the bytes, or skips them without a destination, then aligns.
    void TransferTypelessData(const uint32_t byteCount, void* destination)
    {
        if (byteCount == 0)
        {
            return;
        }
        if (destination != nullptr)
        {
            m_Cache.Read(destination, byteCount);
        }
        else
        {
            m_Cache.Skip(byteCount);
        }
        m_Cache.Align4();
    }

    // The body of a persistent pointer field: m_FileID then m_PathID.
    void TransferPPtr(int32_t& instanceID)
    {
        PPtrFileIdentifier identifier;
        TransferBasicData(identifier.m_FileID);
        TransferBasicData(identifier.m_PathID);
        if (m_Options & kTransferOptionSerializedFile)
        {
            instanceID = MapPPtrToInstanceID(identifier);
        }
        else
        {
            instanceID = identifier.m_FileID;
        }
    }

    void ReadDirect(void* destination, const size_t size) { m_Cache.Read(destination, size); }
    void Align() { m_Cache.Align4(); }
    void SetVersion(int) {}
    // Only type trees record meta flags added to the open field.
    void AddMetaFlag(uint32_t) {}

private:
    uint32_t m_Options;
    void* m_UserData;
    MemoryLabel m_MemoryLabel;
    CachedReader m_Cache;
};

class BinaryReadTransfer final : public BinaryReadTransferBase<BinaryReadTransfer, false>
{
public:
    using BinaryReadTransferBase::BinaryReadTransferBase;
};

class SwappedBinaryReadTransfer final : public BinaryReadTransferBase<SwappedBinaryReadTransfer, true>
{
public:
    using BinaryReadTransferBase::BinaryReadTransferBase;
};
