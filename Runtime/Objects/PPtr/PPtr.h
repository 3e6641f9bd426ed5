#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

// The object a persistent pointer names, when its class derives from
// classID; otherwise null, with an error (data must not make a typed pointer
// point at an object of another class).
Object* CheckPersistentPointerTarget(Object* object, int32_t classID);

// Room for "PPtr<" + a registered class name + ">".
constexpr size_t kPersistentPointerTypeStringSize = 256;
// Writes "PPtr<" + the class name + ">" into buffer (cut to size - 1) and answers buffer.
const char* FormatPersistentPointerTypeString(int32_t classID, char* buffer, size_t size);

// Routes the transfers' file-relative pointers through the object model's
// LocalIdentifierToInstanceID and InstanceIDToLocalIdentifier.
void InstallPersistentPointerHooks();

// A reference to an engine object of class T by instance ID (0 = none). In a
// serialized file it is the pair (m_FileID, m_PathID).
template <class T>
class PPtr
{
public:
    PPtr() : m_InstanceID(0) {}
    PPtr(const T* object) : m_InstanceID(object != nullptr ? object->GetInstanceID() : 0) {}

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(const int32_t instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    // The live object, else the object loaded from its file; null when there
    // is none or it is not a T.
    operator T*() const
    {
        if (m_InstanceID == 0)
            return nullptr;
        Object* object = Object::IDToPointer(m_InstanceID);
        if (object == nullptr)
            object = LoadPersistentObject(m_InstanceID);
        return static_cast<T*>(CheckPersistentPointerTarget(object, T::kClassID));
    }
    T* operator->() const { return *this; }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }

    static const char* GetTypeString()
    {
        // Formatted once into static storage: nothing to free at exit.
        static char buffer[kPersistentPointerTypeStringSize];
        static const char* const typeString = FormatPersistentPointerTypeString(T::kClassID, buffer, sizeof(buffer));
        return typeString;
    }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(m_InstanceID);
    }

private:
    int32_t m_InstanceID;
};

template <class T>
struct SerializeTraits<PPtr<T>> : SerializeTraitsForPPtr<PPtr<T>>
{
    static const char* GetTypeString() { return PPtr<T>::GetTypeString(); }
};
