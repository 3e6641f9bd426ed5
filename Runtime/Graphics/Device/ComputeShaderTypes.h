#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

// A value of a compute kernel: a loose uniform, or a member of a constant
// buffer. base type: GpuProgramBaseType; location: GL location or byte offset.
struct ComputeProgramParam
{
    int32_t name; // property index
    int32_t baseType;
    int32_t location;
    int32_t arraySize;
    int32_t rows;
    int32_t columns;
};

// A resource a kernel binds: names are property indices (-1 none); the
// sampler bind point and dimension are set for textures only.
struct ComputeResourceEntry
{
    int32_t name;
    int32_t secondName;
    int32_t bindPoint;
    int32_t samplerBindPoint;
    int32_t dimension;
};

// Where a kernel's resources are bound in its program. Each buffer has two
// words in bufferWords (its counter kind and its storage binding).
struct ComputeShaderKernel
{
    dynamic_array<ComputeResourceEntry> constantBuffers{MemoryLabel::GfxDevice};
    dynamic_array<ComputeResourceEntry> buffers{MemoryLabel::GfxDevice};
    dynamic_array<uint32_t> bufferWords{MemoryLabel::GfxDevice};
    dynamic_array<ComputeResourceEntry> textures{MemoryLabel::GfxDevice};
    dynamic_array<ComputeResourceEntry> images{MemoryLabel::GfxDevice};
};

// A constant buffer of a compute shader: name, size in bytes, members.
struct ComputeConstantBufferDesc
{
    int32_t name = -1;
    int32_t size = 0;
    std::vector<ComputeProgramParam, STLLabelAllocator<ComputeProgramParam, MemoryLabel::GfxDevice>> members;
};

struct ComputeConstantBufferList
{
    std::vector<ComputeConstantBufferDesc, STLLabelAllocator<ComputeConstantBufferDesc, MemoryLabel::GfxDevice>>
        buffers;
};

// The loose values a compute shader's kernels set.
struct ComputeShaderResources
{
    dynamic_array<ComputeProgramParam> values{MemoryLabel::GfxDevice};
};
