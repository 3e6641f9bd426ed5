#pragma once

#include "Platform/ManagedRuntime/ManagedCrossCast.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
// Root of managed interfaces. A class implements an interface by deriving from
// it after System::Object; a reference of interface type points into the
// object, and ManagedObjectFromInterface recovers the object.
class Interface
{
public:
    virtual ~Interface() = default;
};

// Releases what an object holds before the collector frees it.
class IDisposable : public Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual void Dispose() = 0;
};

namespace Collections
{
class IEnumerator : public Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual bool MoveNext() = 0;
    virtual Object* get_Current() = 0;
    virtual void Reset() = 0;
};
} // namespace Collections
} // namespace System

inline System::Object* ManagedObjectFromInterface(System::Interface* pointer)
{
    return ManagedCrossCast<System::Object*>(pointer);
}
