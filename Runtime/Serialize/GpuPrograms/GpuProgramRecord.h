#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"

// What a compiled GPU program needs besides its code: inputs, parameters and bindings.
struct GpuProgramRecord
{
    static constexpr int kMaxVertexTargets = 28;
    static constexpr int kMaxShaderKeywords = 128;

    struct VectorParameter
    {
        std::string name;
        int32_t index;
        int32_t count;
        int32_t columns;
    };
    struct MatrixParameter
    {
        std::string name;
        int32_t index;
        int32_t count;
        int32_t rows;
    };
    struct TextureParameter
    {
        std::string name;
        int32_t index;
        int32_t dimension;
        int32_t samplerIndex;
    };
    struct BufferParameter
    {
        std::string name;
        int32_t index;
    };
    struct ConstantBuffer
    {
        std::string name;
        std::vector<VectorParameter> vectorParameters;
        std::vector<MatrixParameter> matrixParameters;
        int32_t size;
    };
    struct ConstantBufferBinding
    {
        std::string name;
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

    void AddConstantBuffer(const std::string& name, int32_t size);
    // Parameters go to the constant buffer added last, or to the global lists before any.
    void AddVectorParameter(int32_t index, int32_t count, int32_t columns, const std::string& name);
    void AddMatrixParameter(int32_t index, int32_t count, int32_t rows, const std::string& name);
    void AddTextureParameter(int32_t index, const std::string& name, int32_t dimension, int32_t samplerIndex);
    void AddBufferParameter(const std::string& name, int32_t index);
    void AddConstantBufferBinding(const std::string& name, int32_t index);
    void BindChannel(int32_t source, int32_t target);

    int32_t programType = 0;
    dynamic_array<uint8_t> code{MemoryLabel::DynamicArray};
    int32_t blobIndex = -1;
    ChannelBindings channels;
    uint32_t vertexInputFlags = 0;
    std::bitset<kMaxShaderKeywords> keywords;
    std::vector<VectorParameter> vectorParameters;
    std::vector<MatrixParameter> matrixParameters;
    std::vector<TextureParameter> textureParameters;
    std::vector<BufferParameter> bufferParameters;
    std::vector<ConstantBuffer> constantBuffers;
    std::vector<ConstantBufferBinding> constantBufferBindings;
};
