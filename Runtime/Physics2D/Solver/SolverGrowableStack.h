#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Physics2D/Solver/SolverMemory.h"

// Scratch stack of node indices for tree walks: 256 entries in an array the
// walk keeps on its own stack frame, doubling into the solver heap beyond
// that. The entries live outside the object so that the count and the data
// pointer can stay in registers through a walk.
class SolverGrowableStack
{
public:
    static constexpr int32_t kInlineCapacity = 256;
    using InlineEntries = int32_t[kInlineCapacity];

    explicit SolverGrowableStack(InlineEntries& entries)
        : m_Inline(entries), m_Data(entries), m_Count(0), m_Capacity(kInlineCapacity)
    {
    }
    ~SolverGrowableStack()
    {
        if (m_Data != m_Inline)
            SolverFree(m_Data);
    }
    SolverGrowableStack(const SolverGrowableStack&) = delete;
    SolverGrowableStack& operator=(const SolverGrowableStack&) = delete;

    void Push(const int32_t element)
    {
        if (m_Count == m_Capacity)
            Grow();
        m_Data[m_Count++] = element;
    }
    int32_t Pop() { return m_Data[--m_Count]; }
    int32_t GetCount() const { return m_Count; }

private:
    void Grow()
    {
        int32_t* const old = m_Data;
        m_Capacity *= 2;
        m_Data = static_cast<int32_t*>(SolverAlloc(static_cast<size_t>(m_Capacity) * sizeof(int32_t)));
        std::memcpy(m_Data, old, static_cast<size_t>(m_Count) * sizeof(int32_t));
        if (old != m_Inline)
            SolverFree(old);
    }

    int32_t* m_Inline;
    int32_t* m_Data;
    int32_t m_Count;
    int32_t m_Capacity;
};
