#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Files/Streams/CachedWriter.h"
#include "Runtime/Serialize/Transfer/ByteSwap.h"
#include "Runtime/Serialize/Transfer/PersistentPointerHooks.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

// Writes fields to a CachedWriter in native byte order, or in the other one when the
// options carry kTransferOptionSwapBytes (data for the swapped reader). Bind the writer
// with GetCachedWriter().Init before the walk and End it after.
class BinaryWriteTransfer
{
public:
    explicit BinaryWriteTransfer(const uint32_t options = kTransferOptionsNone, void* userData = nullptr)
        : m_Options(options), m_UserData(userData)
    {
    }

    uint32_t GetFlags() const { return m_Options; }
    void* GetUserData() const { return m_UserData; }
    // What the object being written hands to its fields (a blob's allocator, for one).
    void SetUserData(void* userData) { m_UserData = userData; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return true; }
    BinaryWriteTransfer& GetTransfer() { return *this; }
    CachedWriter& GetCachedWriter() { return m_Cache; }

    template <class T>
    void Transfer(T& data, const char*, uint32_t = kNoTransferMetaFlags)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T>
    void TransferBasicData(const T& data)
    {
        if (m_Options & kTransferOptionSwapBytes)
        {
            T swapped = data;
            SwapEndianBytes(swapped);
            m_Cache.Write(swapped);
            return;
        }
        m_Cache.Write(data);
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, uint32_t = kNoTransferMetaFlags)
    {
        using Element = std::remove_cvref_t<decltype(*data.begin())>;
        const int32_t count = static_cast<int32_t>(data.size());
        TransferBasicData(count);
        if constexpr (SerializeTraits<Element>::kIsBasicType && requires { data.data(); })
        {
            if (sizeof(Element) == 1 || !(m_Options & kTransferOptionSwapBytes))
            {
                m_Cache.Write(data.data(), static_cast<size_t>(count) * sizeof(Element));
                return;
            }
        }
        for (Element& element : data)
        {
            Transfer(element, "data");
        }
    }

    void TransferTypelessDataHeader(const char*, uint32_t& byteCount, uint32_t = kNoTransferMetaFlags)
    {
        TransferBasicData(static_cast<int32_t>(byteCount));
    }

    void TransferTypelessData(const uint32_t byteCount, const void* source)
    {
        if (byteCount == 0)
        {
            return;
        }
        m_Cache.Write(source, byteCount);
        m_Cache.Align4();
    }

    void TransferPPtr(int32_t& instanceID)
    {
        PPtrFileIdentifier identifier;
        if (m_Options & kTransferOptionSerializedFile)
        {
            identifier = MapInstanceIDToPPtr(instanceID);
        }
        else
        {
            identifier.m_FileID = instanceID;
        }
        TransferBasicData(identifier.m_FileID);
        TransferBasicData(identifier.m_PathID);
    }

    void Align() { m_Cache.Align4(); }
    void SetVersion(int) {}
    // Only type trees record meta flags added to the open field.
    void AddMetaFlag(uint32_t) {}

private:
    uint32_t m_Options;
    void* m_UserData;
    CachedWriter m_Cache;
};
