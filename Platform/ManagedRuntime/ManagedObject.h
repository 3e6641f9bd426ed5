#pragma once

#include <cstddef>
#include <cstdint>

struct ManagedClass;

namespace System
{
class String;

// Root of every managed class. Word 0 is the C++ vtable pointer, word 1 the
// monitor word, which caches the class descriptor once an internal call has
// bound the object (zero until then); fields follow in declaration order from
// byte 16. C++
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

    uintptr_t GetMonitorWord() const { return __atomic_load_n(&m_Monitor, __ATOMIC_RELAXED); }

    // GetManagedClass without the virtual call once the monitor word holds
    // it. Only for constructed objects: during a base constructor the
    // virtual answer is the base's class.
    ManagedClass* GetManagedClassCached() const
    {
        const uintptr_t cached = __atomic_load_n(&m_Monitor, __ATOMIC_RELAXED);
        if (cached != 0) [[likely]]
            return reinterpret_cast<ManagedClass*>(cached);
        return CacheManagedClass();
    }

    Object() : m_Monitor(0) {}
    // A copy is its own object: its class is found again.
    Object(const Object&) : m_Monitor(0) {}
    Object& operator=(const Object&) { return *this; }

private:
    ManagedClass* CacheManagedClass() const;

    mutable uintptr_t m_Monitor;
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
