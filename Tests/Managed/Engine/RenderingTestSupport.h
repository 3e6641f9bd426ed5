#pragma once

#include <cstdint>
#include <cstring>

#include "Managed/Engine/Objects/Object.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

// What the engine does when it binds a wrapper to its object, or destroys
// the object (native null).
inline void BindTestWrapper(DerozEngine::Object* wrapper, const int32_t instanceID, void* native)
{
    std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 16, &instanceID, sizeof(instanceID));
    std::memcpy(reinterpret_cast<uint8_t*>(wrapper) + 24, &native, sizeof(native));
}

// A new wrapper of class T bound to a stand-in engine object.
template <class T>
T* NewLiveTestWrapper(const int32_t instanceID)
{
    static int s_StandInObject = 0;
    T* const wrapper = ManagedNew<T>();
    BindTestWrapper(wrapper, instanceID, &s_StandInObject);
    return wrapper;
}
