#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

// Property-name indices kept in ascending (signed) order without duplicates:
// the names a shader pass's programs read.
class SortedIntVector
{
public:
    struct InsertResult
    {
        size_t position;
        bool inserted;
    };

    explicit SortedIntVector(const MemoryLabel label = MemoryLabel::Shader) : m_Values(label) {}

    // Binary search for the first element not less than the value; the value
    // goes there unless that element equals it.
    InsertResult InsertUnique(const int32_t value)
    {
        size_t low = 0;
        size_t high = m_Values.size();
        while (low < high)
        {
            const size_t middle = low + (high - low) / 2;
            if (m_Values[middle] < value)
                low = middle + 1;
            else
                high = middle;
        }
        if (low < m_Values.size() && m_Values[low] == value)
            return InsertResult{low, false};
        m_Values.insert(m_Values.begin() + low, value);
        return InsertResult{low, true};
    }

    size_t size() const { return m_Values.size(); }
    bool empty() const { return m_Values.size() == 0; }
    int32_t operator[](const size_t index) const { return m_Values[index]; }
    const int32_t* begin() const { return m_Values.begin(); }
    const int32_t* end() const { return m_Values.end(); }
    void clear() { m_Values.clear(); }

private:
    dynamic_array<int32_t> m_Values;
};
