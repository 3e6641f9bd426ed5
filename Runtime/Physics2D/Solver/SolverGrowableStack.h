#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Physics2D/Solver/SolverMemory.h"

// Scratch stack of node indices for tree walks: 256 entries inline, doubling
// into the solver heap beyond that.
class SolverGrowableStack
{
public:
    static constexpr int32_t kInlineCapacity = 256;

    SolverGrowableStack() : m_Stack(m_Array), m_Count(0), m_Capacity(kInlineCapacity) {}
    ~SolverGrowableStack()
    {
        if (m_Stack != m_Array)
            SolverFree(m_Stack);
    }
    SolverGrowableStack(const SolverGrowableStack&) = delete;
    SolverGrowableStack& operator=(const SolverGrowableStack&) = delete;

    void Push(const int32_t element)
    {
        if (m_Count == m_Capacity)
            Grow();
        m_Stack[m_Count++] = element;
    }
    int32_t Pop() { return m_Stack[--m_Count]; }
    int32_t GetCount() const { return m_Count; }

private:
    void Grow()
    {
        int32_t* const old = m_Stack;
        m_Capacity *= 2;
        m_Stack = static_cast<int32_t*>(SolverAlloc(static_cast<size_t>(m_Capacity) * sizeof(int32_t)));
        std::memcpy(m_Stack, old, static_cast<size_t>(m_Count) * sizeof(int32_t));
        if (old != m_Array)
            SolverFree(old);
    }

    int32_t* m_Stack;
    int32_t m_Array[kInlineCapacity];
    int32_t m_Count;
    int32_t m_Capacity;
};
