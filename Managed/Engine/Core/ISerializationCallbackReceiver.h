#pragma once

#include "Platform/ManagedRuntime/SystemInterface.h"

struct ManagedClass;

namespace DerozEngine
{
// Implemented by serialized classes that prepare their fields before a write
// and rebuild state from them after a read.
class ISerializationCallbackReceiver : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual void OnBeforeSerialize() = 0;
    virtual void OnAfterDeserialize() = 0;
};
} // namespace DerozEngine
