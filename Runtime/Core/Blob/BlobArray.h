#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Blob/OffsetPtr.h"

// An array inside a blob: its element count, then an offset pointer to the contiguous
// elements (null when the array is empty). Like OffsetPtr it is not copyable.
template <class T>
struct BlobArray
{
    using value_type = T;

    uint32_t m_Size = 0;
    OffsetPtr<T> m_Data;

    uint32_t size() const { return m_Data.IsNull() ? 0 : m_Size; }
    bool empty() const { return size() == 0; }
    T* begin() const { return m_Data.Get(); }
    T* end() const { return m_Data.Get() + size(); }
    T& operator[](const size_t index) const { return m_Data.Get()[index]; }
};

// A fixed-capacity array held in place: exactly N elements and no count.
template <class T, size_t N>
struct staticvector
{
    using value_type = T;
    static constexpr size_t kCapacity = N;

    T m_Data[N];

    static constexpr size_t size() { return N; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + N; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + N; }
    T& operator[](const size_t index) { return m_Data[index]; }
    const T& operator[](const size_t index) const { return m_Data[index]; }
};
