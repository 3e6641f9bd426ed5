/*
 * Fills a GpuProgramRecord piece by piece as a parser meets its parts. The adders append in call
 * order without looking for duplicate names, and the destination of vector and matrix parameters
 * depends on which constant buffers have been added before them.
 */
#include "Runtime/Serialize/GpuPrograms/GpuProgramRecord.h"

GpuProgramRecord::GpuProgramRecord()
{
    // The array has no initialiser of its own, and 0 is a valid source channel, so unbound slots
    // need the explicit -1.
    for (int8_t& source : channels.sourceForTarget)
    {
        source = -1;
    }
    vectorParameters.reserve(8);
    matrixParameters.reserve(4);
    textureParameters.reserve(4);
}

void GpuProgramRecord::AddConstantBuffer(const std::string_view name, const int32_t size)
{
    constantBuffers.push_back({EngineString(name), {}, {}, size});
}

void GpuProgramRecord::AddVectorParameter(const int32_t index, const int32_t count, const int32_t columns,
                                          const std::string_view name)
{
    // Both choices are existing lists, so the reference names the record's own list and the push
    // below lands there.
    List<VectorParameter>& target =
        constantBuffers.empty() ? vectorParameters : constantBuffers.back().vectorParameters;
    target.push_back({EngineString(name), index, count, columns});
}

void GpuProgramRecord::AddMatrixParameter(const int32_t index, const int32_t count, const int32_t rows,
                                          const std::string_view name)
{
    List<MatrixParameter>& target =
        constantBuffers.empty() ? matrixParameters : constantBuffers.back().matrixParameters;
    target.push_back({EngineString(name), index, count, rows});
}

void GpuProgramRecord::AddTextureParameter(const int32_t index, const std::string_view name, const int32_t dimension,
                                           const int32_t samplerIndex)
{
    textureParameters.push_back({EngineString(name), index, dimension, samplerIndex});
}

void GpuProgramRecord::AddBufferParameter(const std::string_view name, const int32_t index)
{
    bufferParameters.push_back({EngineString(name), index});
}

void GpuProgramRecord::AddConstantBufferBinding(const std::string_view name, const int32_t index)
{
    constantBufferBindings.push_back({EngineString(name), index});
}

// Neither argument is checked here: target must be 0 to 27 and source 0 to 31, which
// ParseChannelBindings ensures. Binding source 3 to target 5 stores 3 in slot 5 and sets bit 0x20
// in boundTargets and bit 0x8 in usedSources.
void GpuProgramRecord::BindChannel(const int32_t source, const int32_t target)
{
    channels.sourceForTarget[target] = static_cast<int8_t>(source);
    channels.boundTargets |= 1u << target;
    channels.usedSources |= 1u << source;
}
