/*
 * Turns texture data in memory into GL uploads: it picks a format the device accepts, decompresses
 * or converts into a temporary buffer where that differs from the source, and hands the levels to
 * the call layer. Whole-texture and sub-image uploads choose the format through the same function,
 * so the pixels of a later sub-image match the storage made earlier. Sparse textures take a
 * separate path: creation stores tile size, level count and format in a registry keyed by texture
 * identifier, and a tile upload does nothing without that entry.
 */
#include "Runtime/Graphics/Backends/GLES/TextureUploadGLES.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Backends/GLES/DeviceStateGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Runtime/Graphics/Textures/Image/TextureDecompression.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

namespace
{
// What a tile upload needs to know about a sparse texture after its creation: the size of level 0,
// the tile size in texels and the format row its storage was made with.
struct SparseTextureRecordGLES
{
    int32_t width;
    int32_t height;
    int32_t tileWidth;
    int32_t tileHeight;
    // Levels below this number are committed tile by tile; the remaining ones were committed
    // together at creation.
    int32_t committedLevels;
    GLFormatIndex format;
};

using SparseTextureMapGLES =
    std::map<TextureID, SparseTextureRecordGLES, std::less<TextureID>,
             STLLabelAllocator<std::pair<const TextureID, SparseTextureRecordGLES>, MemoryLabel::GfxDevice>>;

// GL thread only.
SparseTextureMapGLES& GetSparseTexturesGLES()
{
    // Function-local, so the map is built at the first call and not at program start.
    static SparseTextureMapGLES records;
    return records;
}

// Formats for which the whole-texture upload sets a channel swizzle when the swizzle mode is 2.
// The test takes the source format, not the upload format.
bool UsesSwizzledRow(const TextureFormat format)
{
    return format == TextureFormat::Alpha8 || format == TextureFormat::Format9 || format == TextureFormat::BGRA32;
}

// Bytes of one level of one face (all depth slices) in the format; 0 for an
// empty or unknown size.
size_t LevelBytes(const int32_t width, const int32_t height, const int32_t depth, const TextureFormat format)
{
    // The size is checked before the cast, so a zero or negative result cannot turn into a huge
    // unsigned number.
    const int64_t bytes = ImageByteSize(width, height, format);
    return bytes > 0 ? static_cast<size_t>(bytes) * static_cast<size_t>(depth) : 0;
}

// A conversion buffer of the upload format's largest level.
uint8_t* AllocateConversionBuffer(const int32_t width, const int32_t height, const int32_t depth,
                                  const TextureFormat format)
{
    // Level 0 is the largest level, so one buffer of its size serves the whole chain. An edge
    // below the format's minimum is raised to it: with a minimum of 4, a 2 x 8 level reserves 4 x
    // 8.
    const int32_t minimum = TextureFormatMinimumSize(format);
    const size_t bytes = LevelBytes(std::max(width, minimum), std::max(height, minimum), depth, format);
    return bytes != 0 ? static_cast<uint8_t*>(DEROZ_MALLOC_ALIGNED(MemoryLabel::TempAlloc, bytes, 16)) : nullptr;
}
} // namespace

bool NeedsDecompression(const TextureFormat format)
{
    if (!IsCompressedTextureFormat(format))
        return false;
    // The range test guards the capability array; a value outside it counts as not needing
    // decompression.
    const int32_t index = static_cast<int32_t>(format);
    return index >= 0 && index < GraphicsCaps::kTextureFormatCount &&
           GetGraphicsCaps().supportsTextureFormat[index] == 0;
}

// Every upload path must take its GL row from this result, because the pixels sent are in this
// format and not in the source's. Decompression is tested first, so an unsupported compressed
// format gives RGBA32 before the switch is reached.
TextureFormat GetUploadFormatGLES(const TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (NeedsDecompression(format))
        return TextureFormat::RGBA32;
    switch (format)
    {
    case TextureFormat::Alpha8:
        // Only a desktop level without swizzle mode 2 expands alpha to four channels; otherwise
        // the single channel is uploaded unchanged.
        return caps.gles.textureSwizzleMode != 2 && IsDesktopGLLevel(caps.gles.level) ? TextureFormat::RGBA32 : format;
    case TextureFormat::ARGB4444:
        return TextureFormat::RGBA4444;
    case TextureFormat::ARGB32:
        return TextureFormat::RGBA32;
    case TextureFormat::ARGBFloat:
        // The order of preference is the source's own layout, then the same precision with
        // reordered channels, and RGBA32, which loses the float range, as the last resort.
        if (caps.supportsTextureFormat[static_cast<int32_t>(TextureFormat::ARGBFloat)] != 0)
            return format;
        return caps.supportsTextureFormat[static_cast<int32_t>(TextureFormat::RGBAFloat)] != 0
                   ? TextureFormat::RGBAFloat
                   : TextureFormat::RGBA32;
    case TextureFormat::BGR24:
        // Converted to R, G, B order at every swizzle mode, so that no
        // swizzle is needed: red and blue stay in place.
        return TextureFormat::RGB24;
    case TextureFormat::BGRA32:
        return caps.supportsTextureFormat[static_cast<int32_t>(TextureFormat::BGRA32)] != 0 ? format
                                                                                            : TextureFormat::RGBA32;
    default:
        return format;
    }
}

// Both sides are tightly packed: each pass moves the pointers on by one whole image of their own
// format. The destination must hold imageCount images in the destination format. Depth slices of a
// 3D level are converted this way, one image per slice.
void ConvertTextureImages(const TextureFormat sourceFormat, const TextureFormat destinationFormat, const int32_t width,
                          const int32_t height, const int32_t imageCount, const uint8_t* source, uint8_t* destination)
{
    const int32_t sourceRow = static_cast<int32_t>(TextureFormatRowBytes(width, sourceFormat));
    const int32_t destinationRow = static_cast<int32_t>(TextureFormatRowBytes(width, destinationFormat));
    const size_t sourceImage = LevelBytes(width, height, 1, sourceFormat);
    const size_t destinationImage = LevelBytes(width, height, 1, destinationFormat);
    for (int32_t image = 0; image < imageCount; ++image)
    {
        // The cast only satisfies the view's constructor; this view is the source of the blit.
        const ImageView from(width, height, sourceRow, sourceFormat, const_cast<uint8_t*>(source));
        ImageView to(width, height, destinationRow, destinationFormat, destination);
        to.Blit(from, kImageBlitCopy);
        source += sourceImage;
        destination += destinationImage;
    }
}

size_t UploadTextureLevelsGLES(GLCallLayerGLES& callLayer, DeviceStateGLES& state, const uint32_t texture,
                               const TextureDimension dimension, const TextureFormat format, const uint8_t* const data,
                               const size_t dataSize, const size_t bytesPerFace, const int32_t width,
                               const int32_t height, const int32_t depth, int32_t mipCount, const bool sRGB)
{
    // No data: the levels' storage only, for a texture written with sub-image
    // uploads; a compressed level cannot be made without its bytes.
    const TextureFormat uploadFormat = GetUploadFormatGLES(format);
    // The upload format decides, not the source's: a compressed source the device cannot sample
    // becomes RGBA32 and can therefore have its storage made without data.
    const bool storageOnly = data == nullptr && !IsCompressedTextureFormat(uploadFormat);
    ErrorAndReturnValueIf(width < 1 || height < 1 || depth < 1 || mipCount < 1 || (data == nullptr && !storageOnly),
                          FormatString("Texture upload of %d x %d x %d with %d mips and %s data refused", width, height,
                                       depth, mipCount, data != nullptr ? "some" : "no"),
                          0);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The swizzle call below acts on the bound texture and takes no texture name, so the binding
    // has to come first.
    state.SetTexture(callLayer, texture, dimension, 0, kSamplerNone);

    const GLEnumTablesGLES& tables = callLayer.GetEnumTables();
    if (caps.gles.textureSwizzleMode == 2 && UsesSwizzledRow(format))
        callLayer.SetTextureSwizzle(dimension, tables.FormatDescFromTextureFormat(format, sRGB).swizzle);

    const bool decompress = NeedsDecompression(format);
    if (decompress && !storageOnly)
        PrintDecompressWarning(format);
    const GLFormatIndex row = tables.FormatIndexFromTextureFormat(uploadFormat, sRGB);
    const bool immutable = (tables.GetFormatDesc(row).flags & kGLFormatImmutableStorage) != 0;
    // The call layer can return fewer levels than asked for, as some formats have a smallest mip
    // edge. The loops below must use the reduced count, or they would write levels that the
    // texture does not use.
    if (immutable)
        mipCount = callLayer.AllocateTexture(texture, dimension, row, mipCount, width, height, depth);
    if (storageOnly)
    {
        // Immutable storage already covers all faces and levels, so the loop is skipped for it.
        // Mutable storage is specified level by level with null pixels. Nothing is copied, hence
        // the result of 0.
        const int32_t faceCount = dimension == kTexDimCube ? 6 : 1;
        for (int32_t face = 0; face < faceCount && !immutable; ++face)
        {
            for (int32_t level = 0; level < mipCount; ++level)
                callLayer.UploadTextureImage(texture, dimension, dimension == kTexDimCube ? face : -1, row, level,
                                             std::max(width >> level, 1), std::max(height >> level, 1),
                                             std::max(depth >> level, 1), 0, nullptr);
        }
        return 0;
    }

    uint8_t* buffer = nullptr;
    if (decompress || uploadFormat != format)
    {
        buffer = AllocateConversionBuffer(width, height, depth, uploadFormat);
        if (buffer == nullptr)
            return 0;
    }

    const int32_t faceCount = dimension == kTexDimCube ? 6 : 1;
    size_t total = 0;
    bool truncated = false;
    for (int32_t face = 0; face < faceCount && !truncated; ++face)
    {
        // Faces are found by their stride and not by the end of the previous chain, so a reduced
        // mipCount does not shift the later faces. With bytesPerFace 1000, face 2 starts at byte
        // 2000.
        const size_t faceOffset = static_cast<size_t>(face) * bytesPerFace;
        size_t offset = faceOffset;
        for (int32_t level = 0; level < mipCount; ++level)
        {
            // Each edge halves per level and stops at 1: level 5 of a 64 x 16 texture is 2 x 1.
            const int32_t w = std::max(width >> level, 1);
            const int32_t h = std::max(height >> level, 1);
            const int32_t d = std::max(depth >> level, 1);
            const size_t sourceBytes = LevelBytes(w, h, d, format);
            // An offset beyond the data gives 0 available bytes instead of an unsigned wrap, and
            // the pointer is held at the end of the data. With 256 bytes and offset 300, source is
            // data + 256.
            const size_t available = offset < dataSize ? dataSize - offset : 0;
            const uint8_t* const source = data + std::min(offset, dataSize);
            const uint8_t* pixels = source;
            if (decompress)
            {
                // The decoders refuse data shorter than the level: the level
                // is then uploaded as zeros.
                const size_t levelBytes = LevelBytes(w, h, 1, uploadFormat);
                std::memset(buffer, 0, levelBytes);
                // A failed decode may have written part of the level, so the buffer is cleared
                // again. Short data does not stop this branch: later levels go on as zeros, unlike
                // in the branch below.
                if (available == 0 ||
                    !DecompressImage(format, w, h, source, std::min(available, sourceBytes), w, h, buffer))
                    std::memset(buffer, 0, levelBytes);
                pixels = buffer;
            }
            else if (sourceBytes > available)
            {
                ErrorString(FormatString("Texture data of %zu bytes ends inside mip level %d of face %d (%d x %d "
                                         "needs %zu bytes); the rest is not uploaded",
                                         dataSize, level, face, w, h, sourceBytes));
                // The break leaves only the level loop; the flag also ends the face loop. Levels
                // sent before this point stay uploaded and counted.
                truncated = true;
                break;
            }
            else if (uploadFormat != format)
            {
                ConvertTextureImages(format, uploadFormat, w, h, d, source, buffer);
                pixels = buffer;
            }
            const size_t uploadBytes = LevelBytes(w, h, d, uploadFormat);
            callLayer.UploadTextureImage(texture, dimension, dimension == kTexDimCube ? face : -1, row, level, w, h, d,
                                         uploadBytes, pixels);
            total += uploadBytes;
            // The source advances by the source format's size, while the total counts bytes of the
            // upload format; the two differ after a conversion.
            offset += sourceBytes;
        }
    }
    FreeWithLabel(buffer, MemoryLabel::TempAlloc);
    return total;
}

void UploadTextureSubImageGLES(GLCallLayerGLES& callLayer, DeviceStateGLES& state, const uint32_t texture,
                               const TextureFormat format, const uint8_t* const data, const size_t dataSize,
                               const int32_t mipLevel, const int32_t x, const int32_t y, const int32_t width,
                               const int32_t height, const bool sRGB)
{
    ErrorAndReturnIf(width < 1 || height < 1 || data == nullptr || LevelBytes(width, height, 1, format) > dataSize,
                     FormatString("Texture sub-image upload of %d x %d from %zu bytes refused", width, height,
                                  data != nullptr ? dataSize : 0));
    const TextureFormat uploadFormat = GetUploadFormatGLES(format);
    state.SetTexture(callLayer, texture, kTexDim2D, 0, kSamplerNone);
    const GLFormatIndex row = callLayer.GetEnumTables().FormatIndexFromTextureFormat(uploadFormat, sRGB);
    if (uploadFormat == format)
    {
        // No conversion is needed, so the caller's data goes straight to GL without a temporary
        // copy.
        callLayer.UploadTextureSubImage(texture, kTexDim2D, row, mipLevel, x, y, 0, width, height, 1, dataSize, data);
        return;
    }
    uint8_t* const buffer = AllocateConversionBuffer(width, height, 1, uploadFormat);
    if (buffer == nullptr)
        return;
    if (NeedsDecompression(format))
    {
        // As in the whole-texture upload, a rectangle that cannot be decoded is sent as zeros and
        // not skipped.
        std::memset(buffer, 0, LevelBytes(width, height, 1, uploadFormat));
        if (!DecompressImage(format, width, height, data, dataSize, width, height, buffer))
            std::memset(buffer, 0, LevelBytes(width, height, 1, uploadFormat));
    }
    else
    {
        ConvertTextureImages(format, uploadFormat, width, height, 1, data, buffer);
    }
    callLayer.UploadTextureSubImage(texture, kTexDim2D, row, mipLevel, x, y, 0, width, height, 1,
                                    LevelBytes(width, height, 1, uploadFormat), buffer);
    FreeWithLabel(buffer, MemoryLabel::TempAlloc);
}

SparseTextureInfo CreateSparseTextureGLES(GLCallLayerGLES& callLayer, DeviceStateGLES& state, const TextureID texture,
                                          const int32_t width, const int32_t height, const GLFormatIndex format,
                                          const int32_t mipCount)
{
    // The old entry goes before anything can fail, so a failed creation leaves no stale tile size
    // behind for later tile uploads.
    GetSparseTexturesGLES().erase(texture);
    GLTextureRecord* const record = FindOrCreateGLTextureRecord(texture);
    if (record == nullptr)
        return SparseTextureInfo{1, 1};
    if (record->texture == 0)
    {
        record->texture = callLayer.GenTexture();
        record->dimension = kTexDim2D;
    }
    // CreateSparseTexture works on the texture bound to the target and does no binding itself.
    state.SetTexture(callLayer, record->texture, kTexDim2D, 0, kSamplerNone);
    int32_t tileWidth = 1;
    int32_t tileHeight = 1;
    int32_t committedLevels = 0;
    if (!callLayer.CreateSparseTexture(kTexDim2D, format, mipCount, width, height, tileWidth, tileHeight,
                                       committedLevels))
        return SparseTextureInfo{1, 1};
    GetSparseTexturesGLES()[texture] =
        SparseTextureRecordGLES{width, height, tileWidth, tileHeight, committedLevels, format};
    return SparseTextureInfo{tileWidth, tileHeight};
}

void UploadSparseTileGLES(GLCallLayerGLES& callLayer, DeviceStateGLES& state, const TextureID texture,
                          const int32_t tileX, const int32_t tileY, const int32_t mip, const uint8_t* const data,
                          const size_t dataSize)
{
    // Tiles of a texture that was never created as sparse, or was forgotten since, are ignored
    // without a message.
    const SparseTextureMapGLES::const_iterator found = GetSparseTexturesGLES().find(texture);
    if (found == GetSparseTexturesGLES().end() || mip < 0 || tileX < 0 || tileY < 0)
        return;
    const SparseTextureRecordGLES& sparse = found->second;
    GLTextureRecord* const record = FindOrCreateGLTextureRecord(texture);
    if (record == nullptr)
        return;
    if (record->texture == 0)
        record->texture = callLayer.GenTexture();
    state.SetTexture(callLayer, record->texture, kTexDim2D, 0, kSamplerNone);

    // Tile coordinates count tiles, GL wants texels: tile 3 with a width of 128 starts at x = 384.
    const int32_t x = tileX * sparse.tileWidth;
    const int32_t y = tileY * sparse.tileHeight;
    // Pages must be committed before the pixels are written to them. Levels from committedLevels
    // up share the memory committed at creation, so they are neither committed nor released here.
    if (mip < sparse.committedLevels)
        callLayer.CommitSparsePages(kTexDim2D, mip, x, y, 0, sparse.tileWidth, sparse.tileHeight, 1, data != nullptr);
    if (data == nullptr)
        return;
    // A level smaller than a tile limits the rectangle: a 1024 wide texture at mip 4 is 64 wide,
    // so a 128 wide tile uploads 64 texels.
    const int32_t width = std::min(sparse.tileWidth, std::max(sparse.width >> mip, 1));
    const int32_t height = std::min(sparse.tileHeight, std::max(sparse.height >> mip, 1));
    callLayer.UploadTextureSubImage(record->texture, kTexDim2D, sparse.format, mip, x, y, 0, width, height, 1, dataSize,
                                    data);
}

void ForgetSparseTexture(const TextureID texture)
{
    // Drops the registry entry only; the GL texture and its record are left as they are.
    GetSparseTexturesGLES().erase(texture);
}

void ClearSparseTexturesGLES()
{
    GetSparseTexturesGLES().clear();
}
