#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Physics2D/Solver/SolverMemory.h"

// Scratch stack of node indices for tree walks: 256 entries inline, doubling
// into the solver heap beyond that. It keeps no pointer to itself, so that a
// walk's count and entries can stay in registers.
class SolverGrowableStack
{
public:
    static constexpr int32_t kInlineCapacity = 256;

    SolverGrowableStack() : m_Heap(nullptr), m_Count(0), m_Capacity(kInlineCapacity) {}
    ~SolverGrowableStack() { SolverFree(m_Heap); }
    SolverGrowableStack(const SolverGrowableStack&) = delete;
    SolverGrowableStack& operator=(const SolverGrowableStack&) = delete;

    void Push(const int32_t element)
    {
        if (m_Count == m_Capacity)
            Grow();
        Data()[m_Count++] = element;
    }
    int32_t Pop() { return Data()[--m_Count]; }
    int32_t GetCount() const { return m_Count; }

private:
    int32_t* Data() { return m_Heap != nullptr ? m_Heap : m_Array; }

    void Grow()
    {
        const int32_t* const old = Data();
        m_Capacity *= 2;
        int32_t* const grown = static_cast<int32_t*>(SolverAlloc(static_cast<size_t>(m_Capacity) * sizeof(int32_t)));
        std::memcpy(grown, old, static_cast<size_t>(m_Count) * sizeof(int32_t));
        SolverFree(m_Heap);
        m_Heap = grown;
    }

    int32_t m_Array[kInlineCapacity];
    int32_t* m_Heap;
    int32_t m_Count;
    int32_t m_Capacity;
};
