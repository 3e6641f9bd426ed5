#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

// The pointer walk's one operation: the new instance ID for a pointer seen under the
// combined meta flags of its enclosing fields.
class GenerateIDFunctor
{
public:
    virtual ~GenerateIDFunctor() = default;
    virtual int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) = 0;
};

// Visits every persistent pointer, inside arrays and structures too, and hands its
// instance ID to the functor; the result replaces the ID only with write-back.
class PPtrRemapTransfer
{
public:
    PPtrRemapTransfer(uint32_t options, GenerateIDFunctor* functor, bool writeBack, void* userData = nullptr);

    uint32_t GetFlags() const { return m_Options; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* userData) { m_UserData = userData; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    bool IsWritingBack() const { return m_WriteBack; }
    PPtrRemapTransfer& GetTransfer() { return *this; }
    uint32_t GetMetaFlags() const { return m_CurrentMetaFlags; }

    template <class T>
    void Transfer(T& data, const char*, const uint32_t metaFlags = kNoTransferMetaFlags)
    {
        if constexpr (!SerializeTraits<T>::kIsBasicType)
        {
            if (metaFlags == kNoTransferMetaFlags)
            {
                SerializeTraits<T>::Transfer(data, *this);
                return;
            }
            PushMetaFlag(metaFlags);
            SerializeTraits<T>::Transfer(data, *this);
            PopMetaFlag();
        }
    }

    template <class T>
    void TransferBasicData(T&)
    {
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data, uint32_t = kNoTransferMetaFlags)
    {
        using Element = std::remove_cvref_t<decltype(*data.begin())>;
        if constexpr (!SerializeTraits<Element>::kIsBasicType)
        {
            for (Element& element : data)
            {
                Transfer(element, "data");
            }
        }
    }

    void TransferTypelessDataHeader(const char*, uint32_t&, uint32_t = kNoTransferMetaFlags) {}
    void TransferTypelessData(uint32_t, const void*) {}

    void TransferPPtr(int32_t& instanceID)
    {
        const int32_t remapped = m_Functor->GenerateInstanceID(instanceID, m_CurrentMetaFlags);
        if (m_WriteBack)
        {
            instanceID = remapped;
        }
    }

    void PushMetaFlag(uint32_t metaFlags);
    void PopMetaFlag();
    void Align() {}
    void SetVersion(int) {}
    // Only type trees record meta flags added to the open field.
    void AddMetaFlag(uint32_t) {}

private:
    uint32_t m_Options;
    void* m_UserData;
    GenerateIDFunctor* m_Functor;
    dynamic_array<uint32_t> m_MetaFlagStack{MemoryLabel::Serialization};
    uint32_t m_CurrentMetaFlags = 0;
    bool m_WriteBack;
};
