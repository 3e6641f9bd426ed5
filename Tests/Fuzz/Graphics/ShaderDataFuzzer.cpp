// A shader asset's stored sub-program data: the stored size (first four
// bytes), then the LZ4 bytes; what decompresses and passes the directory
// check has its first entries made into sub-programs (no device).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Files/Compression/Lz4Decompressor.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/SortedIntVector.h"
#include "Runtime/Graphics/Shaders/ShaderBinaryPrograms.h"
#include "Runtime/Graphics/Shaders/ShaderProgram.h"
#include "Runtime/Graphics/Shaders/ShaderSubProgramData.h"
#include "Runtime/Serialize/GpuPrograms/GpuProgramRecord.h"

// The compression factory without the LZMA decoder: LZ4 is all the data uses.
IDecompressor* CreateDecompressor(int32_t, MemoryLabel)
{
    return new Lz4Decompressor();
}

void DeleteDecompressor(IDecompressor* decompressor, MemoryLabel)
{
    delete decompressor;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    static const bool nameTableReady = (FastPropertyName::InitializeNameTable(), true);
    (void)nameTableReady;
    if (size < 4)
        return 0;
    uint32_t decompressedSize = 0;
    std::memcpy(&decompressedSize, data, sizeof(decompressedSize));
    // Bounded like a real asset's data, so the fuzzer does not spend its
    // memory on huge claimed sizes.
    decompressedSize &= 0xFFFFF;
    const std::vector<uint8_t> compressed(data + 4, data + size);
    dynamic_array<uint8_t> decompressed(MemoryLabel::Shader);
    if (!DecompressShaderSubProgramData(compressed.data(), compressed.size(), decompressedSize, decompressed))
        return 0;
    const BinaryShaderData binaryData{decompressed.data(), decompressed.size(), "fuzz", 0};
    for (int32_t index = 0; index < 4; ++index)
    {
        GpuProgramRecord named;
        named.blobIndex = index;
        SortedIntVector names;
        ShaderSubProgram* const subProgram = ShaderLab::CreateSubProgram(named, &names, binaryData);
        if (subProgram != nullptr)
            DeleteWithLabel(subProgram, MemoryLabel::Shader);
    }
    return 0;
}
