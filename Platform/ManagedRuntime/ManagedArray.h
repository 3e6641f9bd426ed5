#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Platform/ManagedRuntime/ManagedObject.h"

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

    // New zeroed array of the given element class; null for a negative length
    // after raising OverflowException in managed code callers.
    static Array* New(ManagedClass* elementClass, uintptr_t length);

protected:
    Array() {}

private:
    friend struct ManagedLayoutChecks;
    void* m_Bounds;
    uintptr_t m_Length;
};

// Typed view of a managed T[] for managed C++ code. T is a value type or a
// managed reference (pointer).
template <class T>
class ArrayOf final : public Array
{
public:
    T* Data() { return reinterpret_cast<T*>(GetData()); }
    const T* Data() const { return reinterpret_cast<const T*>(GetData()); }
    T& operator[](const intptr_t index)
    {
        CheckIndex(index);
        return Data()[index];
    }
    const T& operator[](const intptr_t index) const
    {
        CheckIndex(index);
        return Data()[index];
    }
    int32_t Length() const { return static_cast<int32_t>(GetLength()); }
};
} // namespace System
