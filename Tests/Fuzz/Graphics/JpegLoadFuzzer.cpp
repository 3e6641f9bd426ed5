// Bytes from the input loaded into a texture stand-in the way a script loads
// an image: JPEG first, PNG when the bytes are not one, the error image when
// neither decodes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "Runtime/Graphics/Textures/ImageLoading.h"
#include "Tests/Runtime/Graphics/Textures/FakeImageTarget.h"

// Loading writes no files; the PNG file writer beside it is not fuzzed.
bool WriteBytesToFile(const void*, uint64_t, std::string_view)
{
    return false;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    FakeImageTarget texture;
    // Larger images only exercise the headers: their pixels would be memory, not coverage.
    texture.maxPixels = int64_t(1) << 22;
    const bool loaded = LoadImageIntoTexture(texture, data, size, false, true);
    // A failed load always leaves the 8 x 8 error image.
    if (!loaded && (texture.image.GetWidth() != 8 || texture.image.GetHeight() != 8))
        __builtin_trap();
    return 0;
}
