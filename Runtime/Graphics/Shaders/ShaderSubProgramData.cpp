/*
 * Unpacks sub-program data into the output array, then walks its directory before accepting it, so
 * callers get either checked data or an empty array.
 */
#include "Runtime/Graphics/Shaders/ShaderSubProgramData.h"

#include <cstring>

#include "Runtime/Files/Compression/CompressionType.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Graphics/Shaders/ShaderBinaryPrograms.h"

namespace
{
bool ShaderDataDirectoryIsValid(const dynamic_array<uint8_t>& data)
{
    if (data.size() < 4)
        return false;
    uint32_t count = 0;
    std::memcpy(&count, data.data(), sizeof(count));
    // Computed in 64 bits because a count of 0x20000000 times 8 would wrap to 0 in 32 bits and
    // pass the test.
    if (uint64_t(count) * 8 + 4 > data.size())
        return false;
    BinaryShaderData view;
    view.data = data.data();
    view.size = data.size();
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* start = nullptr;
        const uint8_t* end = nullptr;
        // Entry lookup does the range check, and one bad entry rejects the whole block.
        if (!FindBinaryShaderDataEntry(view, int32_t(i), start, end))
            return false;
    }
    return true;
}
} // namespace

bool DecompressShaderSubProgramData(const uint8_t* const compressed, const size_t compressedSize,
                                    const uint32_t decompressedSize, dynamic_array<uint8_t>& out)
{
    out.clear();
    out.shrink_to_fit();
    if (decompressedSize == 0 || compressedSize == 0)
        return true;
    // The decompressor takes 32-bit sizes, so a larger input would be cut short by the cast below.
    if (compressedSize > 0xFFFFFFFFu)
        return false;
    IDecompressor* const decompressor = CreateDecompressor(kCompressionLZ4, MemoryLabel::TempAlloc);
    if (decompressor == nullptr)
        return false;
    out.resize_uninitialized(decompressedSize);
    uint32_t sourceSize = uint32_t(compressedSize);
    uint32_t producedSize = decompressedSize;
    const bool decompressed = decompressor->Decompress(compressed, &sourceSize, out.data(), &producedSize) &&
                              producedSize == decompressedSize;
    // Released before the result is judged, so success and failure both free it.
    DeleteDecompressor(decompressor, MemoryLabel::TempAlloc);
    if (decompressed && ShaderDataDirectoryIsValid(out))
        return true;
    out.clear();
    out.shrink_to_fit();
    return false;
}
