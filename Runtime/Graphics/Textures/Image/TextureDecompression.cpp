/*
 * Turns compressed blocks into RGBA32 pixels by checking a request once and handing it to the
 * decoder of its format family. The checks in DecompressImage must come before any decoder,
 * because the ETC and PVRTC decoders are not told how long the source is.
 * CompressedImageSourceBytes supplies the length to check against. ASTC goes through a separate
 * kit whose tables are set up on first use and which reports its own success, so it is the one
 * path that can still return false after the checks.
 */
#include "Runtime/Graphics/Textures/Image/TextureDecompression.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>

#include "Platform/AstcKit/AstcKit.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Textures/Image/EtcDecoder.h"
#include "Runtime/Graphics/Textures/Image/PvrtcDecoder.h"

namespace
{
// The kit's tables are made once; the flag is read without the lock after.
constinit std::mutex s_AstcSetupMutex;
constinit std::atomic<bool> s_AstcSetupDone{false};

// The acquire load pairs with the release store, so a thread that sees the flag set also sees
// finished tables. The flag must be stored after the setup call, or another thread could decode
// with half-built tables.
void EnsureAstcKitReady()
{
    if (s_AstcSetupDone.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> guard(s_AstcSetupMutex);
    // Another thread may have built the tables while this one waited for the lock, so the flag is
    // read again. Relaxed order is enough here because the mutex already orders the two threads.
    if (!s_AstcSetupDone.load(std::memory_order_relaxed))
    {
        AstcKitInitializeTables(&AstcKitErrorHook);
        s_AstcSetupDone.store(true, std::memory_order_release);
    }
}

bool IsEtcFormat(const TextureFormat format)
{
    return format == TextureFormat::ETC_RGB4 || format == TextureFormat::ETC2_RGB ||
           format == TextureFormat::ETC2_RGBA1 || format == TextureFormat::ETC2_RGBA8;
}

// Relies on the four PVRTC formats having consecutive numbers, 30 to 33.
bool IsPvrtcFormat(const TextureFormat format)
{
    return format >= TextureFormat::PVRTC_RGB2 && format <= TextureFormat::PVRTC_RGBA4;
}

bool IsTwoBitPvrtc(const TextureFormat format)
{
    return format == TextureFormat::PVRTC_RGB2 || format == TextureFormat::PVRTC_RGBA2;
}

// Returns the kit's own result. On the scratch path a failed decode leaves the destination
// untouched, since rows are copied only after success.
bool DecodeAstcImage(const TextureFormat format, const int32_t width, const int32_t height, const uint8_t* source,
                     const size_t sourceSize, const int32_t destinationWidth, const int32_t destinationHeight,
                     uint8_t* destination)
{
    EnsureAstcKitReady();
    const int32_t edge = TextureFormatAstcBlockEdge(format);

    // The kit writes width x height x 4 bytes: straight into a destination
    // of the same width that has room for every row, else into a scratch
    // image whose rows are then copied.
    if (destinationWidth == width && destinationHeight >= height)
        return AstcKitDecompressImage(edge, source, sourceSize, width, height, destination);

    // Widened before multiplying: a 32768 x 32768 image takes 4 GiB, more than 32-bit arithmetic
    // can hold.
    const size_t imageBytes = size_t(width) * size_t(height) * 4;
    uint8_t* const image = static_cast<uint8_t*>(DEROZ_MALLOC(MemoryLabel::TempAlloc, imageBytes));
    const bool decoded = AstcKitDecompressImage(edge, source, sourceSize, width, height, image);
    if (decoded)
    {
        const int32_t rows = std::min(height, destinationHeight);
        // The two images advance by different row sizes. A 6-wide image in an 8-wide destination
        // steps 24 bytes in the source and 32 in the destination, and the last 8 bytes of each
        // destination row keep their old contents.
        for (int32_t y = 0; y < rows; ++y)
            std::memcpy(destination + int64_t(y) * destinationWidth * 4, image + int64_t(y) * width * 4,
                        size_t(width) * 4);
    }
    DEROZ_FREE(MemoryLabel::TempAlloc, image);
    return decoded;
}
} // namespace

// Partial blocks count as whole ones: a 5 x 5 ETC2_RGB image needs 2 x 2 blocks of 8 bytes, 32 in
// all, where ImageByteSize gives 13. Use this count, not that one, to decide whether data can be
// decoded.
int64_t CompressedImageSourceBytes(const TextureFormat format, const int32_t width, const int32_t height)
{
    if (width <= 0 || height <= 0)
        return 0;
    if (IsEtcFormat(format))
        return int64_t((width + 3) / 4) * ((height + 3) / 4) * (format == TextureFormat::ETC2_RGBA8 ? 16 : 8);
    if (IsPvrtcFormat(format))
    {
        // A PVRTC block is 8 bytes at both bit rates; the rate only changes how many pixels it
        // covers, and so the number of blocks.
        const PvrtcLayout layout = GetPvrtcLayout(width, height, IsTwoBitPvrtc(format));
        return int64_t(layout.blocksAcross) * layout.blocksDown * 8;
    }
    if (const int32_t edge = TextureFormatAstcBlockEdge(format); edge != 0)
        return int64_t((width + edge - 1) / edge) * ((height + edge - 1) / edge) * 16;
    return 0;
}

bool DecompressImage(const TextureFormat format, const int32_t width, const int32_t height, const uint8_t* source,
                     const size_t sourceSize, const int32_t destinationWidth, const int32_t destinationHeight,
                     uint8_t* destination)
{
    // Returns without logging, unlike the refusals below, which report an error.
    if (!IsDecodableTextureFormat(format))
        return false;

    ErrorAndReturnValueIf(
        width <= 0 || height <= 0 || source == nullptr || destination == nullptr,
        FormatString("Cannot decompress a %d x %d texture of format %d without data", width, height, ToInt(format)),
        false);
    ErrorAndReturnValueIf(destinationWidth < width || destinationHeight < height,
                          FormatString("Decompression destination %d x %d is smaller than the %d x %d texture",
                                       destinationWidth, destinationHeight, width, height),
                          false);
    ErrorAndReturnValueIf(IsPvrtcFormat(format) &&
                              (!std::has_single_bit(uint32_t(width)) || !std::has_single_bit(uint32_t(height))),
                          FormatString("PVRTC texture size %d x %d is not a power of two", width, height), false);
    // Comes after the size and power-of-two checks, so the layout is computed only for sides that
    // have passed them.
    const int64_t needed = CompressedImageSourceBytes(format, width, height);
    ErrorAndReturnValueIf(
        uint64_t(needed) > sourceSize,
        FormatString("Compressed texture data too small: %d x %d of format %d needs %lld bytes, has %llu", width,
                     height, ToInt(format), static_cast<long long>(needed),
                     static_cast<unsigned long long>(sourceSize)),
        false);

    if (IsEtcFormat(format))
    {
        // This decoder gets no source length, so the size check above is what keeps its reads
        // inside the data.
        DecodeEtcImage(format, width, height, source, destinationWidth, destinationHeight, destination);
        return true;
    }
    if (IsPvrtcFormat(format))
    {
        // The destination height is not passed on; the earlier check that the destination covers
        // the image is what bounds the rows written.
        DecodePvrtcImage(width, height, IsTwoBitPvrtc(format), source, destinationWidth, destination);
        return true;
    }
    // Passes the bytes this image needs rather than sourceSize, so data after it, such as further
    // mip levels, is not given to the kit.
    return DecodeAstcImage(format, width, height, source, size_t(needed), destinationWidth, destinationHeight,
                           destination);
}

bool DecompressImage(const TextureFormat format, const int32_t width, const int32_t height, int32_t /*mipLevel*/,
                     const uint8_t* source, const size_t sourceSize, const int32_t destinationWidth,
                     const int32_t destinationHeight, uint8_t* destination)
{
    return DecompressImage(format, width, height, source, sourceSize, destinationWidth, destinationHeight, destination);
}

// Matches raw format numbers, so the ranges must follow the enum. A number outside them, such as
// 60, is printed as it is. Having a family name here does not mean DecompressImage accepts the
// format: DXT, ATC, EAC and Crunch are not in its decodable set.
void PrintDecompressWarning(const TextureFormat format)
{
    const int32_t value = ToInt(format);
    const char* family = nullptr;
    if (value >= 10 && value <= 12)
        family = "DXT";
    else if (value >= 30 && value <= 33)
        family = "PVRTC";
    else if (value == 34)
        family = "ETC";
    else if (value == 35 || value == 36)
        family = "ATC";
    else if (value >= 41 && value <= 44)
        family = "EAC";
    else if (value >= 45 && value <= 47)
        family = "ETC2";
    else if (value >= 48 && value <= 59)
        family = "ASTC";
    else if (value == 28 || value == 29)
        family = "Crunch";

    if (family != nullptr)
        ConsolePrintf("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        ConsolePrintf("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", value);
}

// Handed to the kit when its tables are set up. It prints and returns, so what follows an internal
// error is up to the kit.
void AstcKitErrorHook(const char* sourceFile, const int line)
{
    ConsolePrintf("ASTCenc: Internal error: File=%s Line=%d\n", sourceFile, line);
}
