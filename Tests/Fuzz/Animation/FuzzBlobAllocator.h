#pragma once

#include <cstdint>
#include <cstdlib>

#include "Runtime/Core/Blob/ChainedAllocator.h"

// The asset's chained allocator, checking that no single request of a read takes more than
// twice the input (fixed-size records up to the largest one aside).
class FuzzBlobAllocator final : public zivizad::memory::Allocator
{
public:
    FuzzBlobAllocator(const uint64_t inputSize, const uint64_t largestRecord)
        : m_Limit(inputSize * 2 > largestRecord ? inputSize * 2 : largestRecord), m_Chain(4096)
    {
    }

    void* Allocate(const uint64_t size, const uint64_t alignment) override
    {
        if (size > m_Limit)
            __builtin_trap();
        return m_Chain.Allocate(size, alignment);
    }
    void Free(void*) override {}

    zivizad::memory::ChainedAllocator& Chain() { return m_Chain; }

private:
    uint64_t m_Limit;
    zivizad::memory::ChainedAllocator m_Chain;
};
