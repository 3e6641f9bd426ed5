// A procedural output cache file as read from the download cache: byte 0
// picks the output's wanted format (the image size the header must
// announce), the rest is the file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Runtime/Graphics/Shaders/Procedural/SubstanceData.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

namespace
{
void* FuzzAllocate(const size_t size, size_t)
{
    return std::malloc(size);
}

void FuzzFree(void* const memory)
{
    std::free(memory);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    if (size < 1)
        return 0;
    // The wanted formats of the four output formats.
    static const int32_t kWanted[4] = {ToInt(TextureFormat::PVRTC_RGBA4), ToInt(TextureFormat::RGBA32),
                                       ToInt(TextureFormat::PVRTC_RGB4), ToInt(TextureFormat::RGBA32)};
    SubstanceOutput output;
    if (ProceduralCacheFile::DecodeFile(data + 1, size - 1, kWanted[data[0] % 4], output, &FuzzAllocate, &FuzzFree))
        std::free(output.pixels);
    return 0;
}
