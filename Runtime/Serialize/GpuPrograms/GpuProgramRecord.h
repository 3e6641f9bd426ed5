#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

// What a compiled GPU program needs besides its code: inputs, parameters and bindings.
struct GpuProgramRecord
{
    static constexpr int kMaxVertexTargets = 28;
    static constexpr int kMaxShaderKeywords = 128;

    // Parameter lists hold named entries, so they are labelled vectors rather
    // than dynamic_array (which holds plain data only).
    template <typename T>
    using List = std::vector<T, STLLabelAllocator<T, MemoryLabel::Shader>>;

    struct VectorParameter
    {
        EngineString name;
        int32_t index;
        int32_t count;
        int32_t columns;
    };
    struct MatrixParameter
    {
        EngineString name;
        int32_t index;
        int32_t count;
        int32_t rows;
    };
    struct TextureParameter
    {
        EngineString name;
        int32_t index;
        int32_t dimension;
        int32_t samplerIndex;
    };
    struct BufferParameter
    {
        EngineString name;
        int32_t index;
    };
    struct ConstantBuffer
    {
        EngineString name;
        List<VectorParameter> vectorParameters;
        List<MatrixParameter> matrixParameters;
        int32_t size;
    };
    struct ConstantBufferBinding
    {
        EngineString name;
        int32_t index;
    };
    struct ChannelBindings
    {
        // Source channel per target slot, -1 when unbound.
        int8_t sourceForTarget[kMaxVertexTargets];
        uint32_t boundTargets = 0;
        uint32_t usedSources = 0;
    };

    GpuProgramRecord();

    void AddConstantBuffer(std::string_view name, int32_t size);
    // Parameters go to the constant buffer added last, or to the global lists before any.
    void AddVectorParameter(int32_t index, int32_t count, int32_t columns, std::string_view name);
    void AddMatrixParameter(int32_t index, int32_t count, int32_t rows, std::string_view name);
    void AddTextureParameter(int32_t index, std::string_view name, int32_t dimension, int32_t samplerIndex);
    void AddBufferParameter(std::string_view name, int32_t index);
    void AddConstantBufferBinding(std::string_view name, int32_t index);
    void BindChannel(int32_t source, int32_t target);

    int32_t programType = 0;
    dynamic_array<uint8_t> code{MemoryLabel::DynamicArray};
    int32_t blobIndex = -1;
    ChannelBindings channels;
    uint32_t vertexInputFlags = 0;
    std::bitset<kMaxShaderKeywords> keywords;
    List<VectorParameter> vectorParameters;
    List<MatrixParameter> matrixParameters;
    List<TextureParameter> textureParameters;
    List<BufferParameter> bufferParameters;
    List<ConstantBuffer> constantBuffers;
    List<ConstantBufferBinding> constantBufferBindings;
};
