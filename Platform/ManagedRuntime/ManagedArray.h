#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Platform/ManagedRuntime/ManagedObject.h"

struct ManagedCoreLibrary;
struct ManagedLayoutChecks;

namespace System
{
// One-dimensional array: bounds pointer at 16 (null), length at 24, elements
// from 32. The array class is chosen at run time, so it lives in a hidden
// word in front of the object header (ManagedHeap).
class Array : public Object
{
public:
    inline static ManagedClass* s_Class = nullptr;

    ManagedClass* GetManagedClass() const final;

    uintptr_t GetLength() const { return m_Length; }
    uint8_t* GetData() { return reinterpret_cast<uint8_t*>(this) + kDataOffset; }
    const uint8_t* GetData() const { return reinterpret_cast<const uint8_t*>(this) + kDataOffset; }

    // Raises IndexOutOfRangeException for an index outside the array.
    void CheckIndex(intptr_t index) const;

    static constexpr size_t kDataOffset = 32;

    // New zeroed array of the given element class; null when the class is
    // missing or the size cannot be allocated.
    static Array* New(ManagedClass* elementClass, uintptr_t length);

    Array() {}

private:
    friend struct ::ManagedLayoutChecks;
    void* m_Bounds;
    uintptr_t m_Length;
};

// Typed view of a managed T[] for managed C++ code (T a value type or a
// managed reference). Not a C++ subclass of Array: one run-time-typed Array
// object serves every element type, so the view is reached by reinterpret_cast.
template <class T>
class ArrayOf final
{
public:
    static ArrayOf* From(Array* array) { return reinterpret_cast<ArrayOf*>(array); }
    Array* AsArray() { return reinterpret_cast<Array*>(this); }
    const Array* AsArray() const { return reinterpret_cast<const Array*>(this); }

    T* Data() { return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(this) + Array::kDataOffset); }
    const T* Data() const
    {
        return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(this) + Array::kDataOffset);
    }
    T& operator[](const intptr_t index)
    {
        AsArray()->CheckIndex(index);
        return Data()[index];
    }
    const T& operator[](const intptr_t index) const
    {
        AsArray()->CheckIndex(index);
        return Data()[index];
    }
    int32_t Length() const { return static_cast<int32_t>(AsArray()->GetLength()); }

private:
    ArrayOf() = delete;
};
} // namespace System
