#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Memory/MemoryManager.h"

// Growable array of plain elements whose buffer carries a memory label. It
// can view a buffer it does not own (top bit of the capacity); such a buffer
// is never freed or reallocated, and the first growth copies out of it.
// Elements are copied and moved with memcpy/memmove, never constructed or
// destroyed one by one.
template <typename T, size_t kAlignment = alignof(T)>
class dynamic_array
{
    static_assert(std::is_trivially_copyable_v<T>, "dynamic_array holds plain data");

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    explicit dynamic_array(const MemoryLabel label = MemoryLabel::DynamicArray)
        : m_Data(nullptr), m_Label(label), m_Size(0), m_Capacity(0)
    {
    }
    dynamic_array(const size_t size, const MemoryLabel label) : dynamic_array(label) { resize_uninitialized(size); }
    dynamic_array(const size_t size, const T& value, const MemoryLabel label) : dynamic_array(label)
    {
        resize_initialized(size, value);
    }
    dynamic_array(const dynamic_array& other) : dynamic_array(other.m_Label) { assign(other.begin(), other.end()); }
    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }
    ~dynamic_array() { Deallocate(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            Deallocate();
            m_Data = other.m_Data;
            m_Label = other.m_Label;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
        }
        return *this;
    }

    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity & ~kNotOwnedBit; }
    bool empty() const { return m_Size == 0; }
    bool owns_data() const { return (m_Capacity & kNotOwnedBit) == 0; }
    MemoryLabel get_memory_label() const { return m_Label; }
    // Only while nothing is allocated: the label pays for the buffer.
    void set_memory_label(const MemoryLabel label) { m_Label = label; }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }
    T& operator[](const size_t index) { return m_Data[index]; }
    const T& operator[](const size_t index) const { return m_Data[index]; }
    T& front() { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& front() const { return m_Data[0]; }
    const T& back() const { return m_Data[m_Size - 1]; }

    void reserve(const size_t count)
    {
        if (capacity() >= count)
            return;
        Reallocate(count);
    }

    void assign(const T* first, const T* last)
    {
        const size_t count = static_cast<size_t>(last - first);
        if (capacity() < count)
            Reallocate(count);
        if (count != 0)
            std::memmove(m_Data, first, count * sizeof(T));
        m_Size = count;
    }

    // Views an outside buffer of count elements without owning it.
    void assign_external(T* first, T* last)
    {
        Deallocate();
        m_Data = first;
        m_Size = static_cast<size_t>(last - first);
        m_Capacity = m_Size | kNotOwnedBit;
    }

    // Empty, viewing an outside buffer with room for capacity elements; growing past it
    // moves the elements to an owned buffer, the outside one left as it is.
    void assign_external_room(T* first, const size_t capacity)
    {
        Deallocate();
        m_Data = first;
        m_Size = 0;
        m_Capacity = capacity | kNotOwnedBit;
    }

    T* insert(T* position, const T* first, const T* last)
    {
        const size_t index = static_cast<size_t>(position - m_Data);
        const size_t count = static_cast<size_t>(last - first);
        // The source may live in this array's buffer.
        if (count != 0 && first >= m_Data && first < m_Data + m_Size)
        {
            dynamic_array copy(m_Label);
            copy.assign(first, last);
            return insert(m_Data + index, copy.begin(), copy.end());
        }
        const size_t newSize = m_Size + count;
        if (newSize > capacity())
            Reallocate(Larger(2 * capacity(), newSize));
        if (m_Size != index)
            std::memmove(m_Data + index + count, m_Data + index, (m_Size - index) * sizeof(T));
        if (count != 0)
            std::memcpy(static_cast<void*>(m_Data + index), first, count * sizeof(T));
        m_Size = newSize;
        return m_Data + index;
    }

    T* insert(T* position, const T& value) { return insert(position, &value, &value + 1); }

    T& push_back(const T& value)
    {
        if (m_Size + 1 > capacity())
        {
            const T copy = value;
            Reallocate(capacity() == 0 ? 1 : 2 * capacity());
            std::memcpy(static_cast<void*>(m_Data + m_Size), &copy, sizeof(T));
        }
        else
        {
            std::memcpy(static_cast<void*>(m_Data + m_Size), &value, sizeof(T));
        }
        return m_Data[m_Size++];
    }

    // A new last element left uninitialised.
    T& push_back()
    {
        if (m_Size + 1 > capacity())
            Reallocate(capacity() == 0 ? 1 : 2 * capacity());
        return m_Data[m_Size++];
    }

    void pop_back() { --m_Size; }

    void resize_uninitialized(const size_t size)
    {
        if (size > capacity())
            Reallocate(size);
        m_Size = size;
    }

    void resize_initialized(const size_t size, const T& value = T())
    {
        const size_t oldSize = m_Size;
        resize_uninitialized(size);
        for (size_t i = oldSize; i < size; ++i)
            std::memcpy(static_cast<void*>(m_Data + i), &value, sizeof(T));
    }

    T* erase(T* first, T* last)
    {
        const size_t count = static_cast<size_t>(last - first);
        if (last != end())
            std::memmove(first, last, static_cast<size_t>(end() - last) * sizeof(T));
        m_Size -= count;
        return first;
    }

    T* erase(T* position) { return erase(position, position + 1); }

    void clear() { m_Size = 0; }

    // Cuts an owned buffer down to the elements in use (none: no buffer).
    void shrink_to_fit()
    {
        if (!owns_data() || capacity() == m_Size)
            return;
        if (m_Size == 0)
        {
            clear_dealloc();
            return;
        }
        Reallocate(m_Size);
    }

    // Empties the array and gives its buffer back.
    void clear_dealloc()
    {
        Deallocate();
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    void swap(dynamic_array& other)
    {
        dynamic_array temporary(static_cast<dynamic_array&&>(other));
        other = static_cast<dynamic_array&&>(*this);
        *this = static_cast<dynamic_array&&>(temporary);
    }

private:
    static constexpr size_t kNotOwnedBit = size_t(1) << 63;

    static size_t Larger(const size_t a, const size_t b) { return a > b ? a : b; }

    void Deallocate()
    {
        if (owns_data() && m_Data != nullptr)
            FreeWithLabel(m_Data, m_Label);
    }

    // Takes an owned buffer of exactly count elements.
    void Reallocate(const size_t count)
    {
        size_t bytes = 0;
        if (__builtin_mul_overflow(count, sizeof(T), &bytes))
            bytes = SIZE_MAX;
        T* newData = nullptr;
        if (owns_data())
        {
            newData = static_cast<T*>(ReallocWithLabel(m_Data, bytes, kAlignment, m_Label, 0, __FILE__, __LINE__));
        }
        else
        {
            newData = static_cast<T*>(MallocWithLabel(bytes, kAlignment, m_Label, 0, __FILE__, __LINE__));
            if (newData != nullptr && m_Size != 0)
                std::memcpy(static_cast<void*>(newData), m_Data, m_Size * sizeof(T));
        }
        // The memory manager has reported the failure; the array cannot go on.
        if (newData == nullptr)
            std::abort();
        m_Data = newData;
        m_Capacity = count;
    }

    T* m_Data;
    MemoryLabel m_Label;
    size_t m_Size;
    size_t m_Capacity;
};
