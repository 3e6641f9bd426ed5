#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/SortedIntVector.h"
#include "Runtime/Graphics/Shaders/ShaderBinaryPrograms.h"
#include "Runtime/Graphics/Shaders/ShaderProgram.h"
#include "Runtime/Serialize/GpuPrograms/BinaryGpuProgramData.h"
#include "Runtime/Serialize/GpuPrograms/GpuProgramRecord.h"

namespace
{
int FuzzKeywordIndex(const char*, const size_t length)
{
    // Spread names over the valid range and past it.
    return static_cast<int>(length % 160) - 16;
}

// Builds the sub-program and reads what creation filled, then frees it.
void CreateAndDropSubProgram(const GpuProgramRecord& record, const BinaryShaderData& binaryData)
{
    SortedIntVector names;
    ShaderSubProgram* const subProgram = ShaderLab::CreateSubProgram(record, &names, binaryData);
    if (subProgram == nullptr)
        return;
    const GpuProgramParamLayout& layout = subProgram->GetParamLayout();
    layout.EnsureReady();
    volatile size_t touched = layout.GetValueParams().size() + layout.GetTextureParams().size() +
                              layout.GetBufferParams().size() + names.size();
    (void)touched;
    DeleteWithLabel(subProgram, MemoryLabel::Shader);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    static const bool nameTableReady = (FastPropertyName::InitializeNameTable(), true);
    (void)nameTableReady;
    SetShaderKeywordHook(FuzzKeywordIndex);
    // A copy of exactly size bytes so that any read past the blob is caught.
    const std::vector<uint8_t> blob(data, data + size);
    const uint8_t* start = blob.data();
    GetGpuProgramTypeFromBlob(start, start + blob.size());
    GpuProgramRecord record;
    if (ParseGpuProgramBlob(start, start + blob.size(), record))
        CreateAndDropSubProgram(record, BinaryShaderData());

    // The input as a shader asset's binary data: records naming its first
    // directory entries (and one past them) are created from those entries.
    const BinaryShaderData binaryData{start, blob.size(), "fuzz", 0};
    GpuProgramRecord named;
    for (int32_t index = 0; index < 4; ++index)
    {
        named.blobIndex = index;
        CreateAndDropSubProgram(named, binaryData);
    }
    return 0;
}
