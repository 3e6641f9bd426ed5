#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Memory/LowLevelAllocator.h"

// Makes the system heap refuse requests of at least the given size while alive.
class SystemHeapRefusal
{
public:
    explicit SystemHeapRefusal(const size_t threshold) { LowLevelAllocator::SetRefusalThreshold(threshold); }
    ~SystemHeapRefusal() { LowLevelAllocator::SetRefusalThreshold(SIZE_MAX); }
    SystemHeapRefusal(const SystemHeapRefusal&) = delete;
    SystemHeapRefusal& operator=(const SystemHeapRefusal&) = delete;
};
