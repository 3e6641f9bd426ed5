#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Objects/PPtr/PPtr.h"

// A persistent pointer held as the live object, for references the engine
// follows constantly. It serializes exactly like PPtr<T>; reading resolves
// the object at once.
template <class T>
class ResolvedPPtr
{
public:
    ResolvedPPtr() : m_Object(nullptr) {}
    ResolvedPPtr(T* object) : m_Object(object) {}

    operator T*() const { return m_Object; }
    T* operator->() const { return m_Object; }
    int32_t GetInstanceID() const { return m_Object != nullptr ? m_Object->GetInstanceID() : 0; }

    static const char* GetTypeString() { return PPtr<T>::GetTypeString(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        int32_t instanceID = GetInstanceID();
        transfer.TransferPPtr(instanceID);
        if constexpr (requires { transfer.IsWritingBack(); })
        {
            if (transfer.IsWritingBack())
                m_Object = Resolve(instanceID, false);
        }
        else if (transfer.IsReading())
        {
            // Objects read on the loading thread resolve through the persistent manager's thread-safe path.
            const uint32_t flags = transfer.GetFlags();
            const bool onLoadingThread =
                (flags & kTransferOptionSerializedFile) != 0 && (flags & kTransferOptionThreadedObjectRead) != 0;
            m_Object = Resolve(instanceID, onLoadingThread);
        }
    }

private:
    static T* Resolve(const int32_t instanceID, const bool onLoadingThread)
    {
        return static_cast<T*>(
            CheckPersistentPointerTarget(ResolveInstanceID(instanceID, onLoadingThread), T::kClassID));
    }

    T* m_Object;
};

template <class T>
struct SerializeTraits<ResolvedPPtr<T>> : SerializeTraitsForPPtr<ResolvedPPtr<T>>
{
    static const char* GetTypeString() { return PPtr<T>::GetTypeString(); }
};
