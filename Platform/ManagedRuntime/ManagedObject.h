#pragma once

#include <cstddef>
#include <cstdint>

struct ManagedClass;

namespace System
{
class String;

// Root of every managed class. Word 0 is the C++ vtable pointer, word 1 the
// monitor word; fields follow in declaration order from byte 16. C++
// constructors only set the object up (allocation zeroes memory); a managed
// constructor is a separately registered method. Destructors never run: the
// collector reclaims the memory and Finalize is the only clean-up hook.
class Object
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual ManagedClass* GetManagedClass() const { return s_Class; }
    virtual String* ToString();
    virtual bool Equals(Object* other);
    virtual int32_t GetHashCode();
    // Runs at the main thread's finalizer drain point, once, for classes
    // registered with a finalizer.
    virtual void Finalize() {}

    uintptr_t GetMonitorWord() const { return m_Monitor; }

    Object() {}

private:
    uintptr_t m_Monitor;
};
} // namespace System

constexpr size_t kManagedObjectHeaderSize = 2 * sizeof(void*);

// Declares the class descriptor slot of a managed class and answers it through
// the one virtual call ScriptingObjectGetClass makes.
#define DEROZ_MANAGED_CLASS()                                                                                          \
public:                                                                                                                \
    inline static ManagedClass* s_Class = nullptr;                                                                     \
    ManagedClass* GetManagedClass() const override                                                                     \
    {                                                                                                                  \
        return s_Class;                                                                                                \
    }                                                                                                                  \
                                                                                                                       \
private:
