#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "Runtime/Core/Memory/STLLabelAllocator.h"

// An ordered set of instance IDs: the objects a scene load keeps, the ones a
// reference walk collects, the live or queued objects of a file.
using InstanceIDSet = std::set<int32_t, std::less<int32_t>, STLLabelAllocator<int32_t, MemoryLabel::Serialization>>;
