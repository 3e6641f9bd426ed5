#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class SortedIntVector;
class ShaderMessageList;
class ShaderSubProgram;
struct GpuProgramRecord;
enum ShaderGpuProgramType : int32_t;

namespace ShaderLab
{
class Program;
// One SubProgram block as parsed, or one entry of a shader asset's binary
// shader data once read.
using ParserSubProgram = GpuProgramRecord;
} // namespace ShaderLab

// A shader asset's decompressed binary shader data and what messages name
// it by. A null data pointer means the asset has none.
struct BinaryShaderData
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    const char* shaderName = nullptr; // null: "<unknown shader>"
    int32_t instanceID = 0;
};

// Entry `index` of the data's directory; false when the data is absent, the
// index is not below the entry count, or the entry lies outside the data.
bool FindBinaryShaderDataEntry(const BinaryShaderData& data, int32_t index, const uint8_t*& start, const uint8_t*& end);

// Whether the device can run programs of the type.
bool CheckGpuProgramTypeUsable(ShaderGpuProgramType type);

// Whether a SubProgram block with the platform text belongs to another
// renderer than the device's.
bool SkipSubProgramForRenderer(GfxDeviceRenderer renderer, const char* platformText);

// Whether a BindChannels pair is allowed; a refused pair adds
// "Invalid channel binding (%d to %d)" to the list at line 0.
bool ValidateChannelBinding(int32_t source, int32_t target, ShaderMessageList* messages);

namespace ShaderLab
{
// The sub-program of a record; a record that names an entry of the binary
// data is created from that entry when it reads. Null when the device cannot
// run its type.
ShaderSubProgram* CreateSubProgram(const ParserSubProgram& record, SortedIntVector* propertyNames,
                                   const BinaryShaderData& binaryData);
// The program of a pass's slot from its records; holds one reference.
Program* CreateProgram(const ParserSubProgram* const* records, size_t recordCount, int slot, int32_t sourceIndex,
                       SortedIntVector* propertyNames, const BinaryShaderData& binaryData);
} // namespace ShaderLab
