#include <png.h>

#include <csetjmp>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Textures/Image/ImageDecoder.h"

// libpng reports errors by longjmp back to the setjmp of the calling
// function; nothing with a destructor lives in those frames.
namespace
{
// libpng's own cap on one chunk's memory (text, ICC profiles and the like).
constexpr png_alloc_size_t kPngChunkMemoryLimit = 8 * 1024 * 1024;
// Deflate never inflates one byte to more than this many.
constexpr uint64_t kDeflateMaximumRatio = 1032;
} // namespace

PngDecoder::~PngDecoder()
{
    DestroyLibraryState();
}

void PngDecoder::DestroyLibraryState()
{
    png_structp png = static_cast<png_structp>(m_LibraryState[0]);
    png_infop info = static_cast<png_infop>(m_LibraryState[1]);
    if (png != nullptr)
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    m_LibraryState[0] = nullptr;
    m_LibraryState[1] = nullptr;
    if (m_RowPointers != nullptr)
        DEROZ_FREE(MemoryLabel::TempAlloc, m_RowPointers);
    m_RowPointers = nullptr;
}

void PngDecoder::ReadFromSource(png_structp png, uint8_t* destination, const size_t byteCount)
{
    PngDecoder& decoder = *static_cast<PngDecoder*>(png_get_io_ptr(png));
    if (decoder.Read(destination, byteCount) != byteCount)
        png_error(png, "Read Error");
}

void PngDecoder::ReadHeader()
{
    if (m_Failed)
        return;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    m_LibraryState[0] = png;
    m_LibraryState[1] = info;
    if (info == nullptr)
    {
        DestroyLibraryState();
        Fail();
        return;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        DestroyLibraryState();
        Fail();
        return;
    }

    // Sides beyond the texture limit are refused by the header read itself,
    // before libpng allocates anything for the rows.
    png_set_user_limits(png, kMaxDecodedImageSide, kMaxDecodedImageSide);
    png_set_chunk_malloc_max(png, kPngChunkMemoryLimit);
    // Ancillary chunks the decoder never reads are skipped, not buffered:
    // libpng only warns when one claims more than the limit above and then
    // allocates whatever length the file gives.
    static const png_byte kSkippedChunks[] =
        "bKGD\0eXIf\0hIST\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0tEXt\0tIME\0zTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, int(sizeof(kSkippedChunks) / 5));
    // Checksum errors are ignored from the first chunk on, the header's too.
    if (!m_StrictChecksums)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_read_fn(png, this, reinterpret_cast<png_rw_ptr>(&PngDecoder::ReadFromSource));
    png_read_info(png, info);
    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    // From memory the bytes left are known: rows they cannot inflate to are
    // refused before the caller allocates pixels for them.
    const uint64_t storedRowBytes = uint64_t(png_get_rowbytes(png, info)) + 1;
    if (m_MemorySource != nullptr &&
        storedRowBytes * height > uint64_t(m_MemoryRemaining) * kDeflateMaximumRatio + kDeflateMaximumRatio)
    {
        ErrorString(FormatString("PNG image of %u x %u pixels cannot be held in the %u bytes of its data", width,
                                 height, m_MemoryRemaining));
        DestroyLibraryState();
        Fail();
        return;
    }
    m_Width = int32_t(width);
    m_Height = int32_t(height);
}

bool PngDecoder::Decode(uint8_t* destination, const size_t destinationBytes, const int32_t rowBytes, const bool flip,
                        const TextureFormat format)
{
    if (m_Failed)
        return false;
    if (format != TextureFormat::BGRA32 && format != TextureFormat::ARGB32 && format != TextureFormat::RGBA32)
    {
        DestroyLibraryState();
        Fail();
        return false;
    }
    if (destination == nullptr || !DestinationFits(destinationBytes, rowBytes, 4))
    {
        ErrorString("PNG decode destination is smaller than the image");
        DestroyLibraryState();
        Fail();
        return false;
    }

    png_structp png = static_cast<png_structp>(m_LibraryState[0]);
    png_infop info = static_cast<png_infop>(m_LibraryState[1]);
    if (setjmp(png_jmpbuf(png)))
    {
        DestroyLibraryState();
        Fail();
        return false;
    }

    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    if (format == TextureFormat::BGRA32)
    {
        png_set_bgr(png);
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    else if (format == TextureFormat::ARGB32)
    {
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        png_set_swap_alpha(png);
    }
    else if (!hasAlpha)
    {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }

    if (bitDepth == 16)
        png_set_strip_16(png);
    png_set_packing(png);
    if (!m_StrictChecksums)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);

    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(m_Width) * 4)
        png_error(png, "Unexpected row size after transformations");

    m_RowPointers = static_cast<uint8_t**>(DEROZ_MALLOC(MemoryLabel::TempAlloc, sizeof(uint8_t*) * size_t(m_Height)));
    for (int32_t i = 0; i < m_Height; ++i)
        m_RowPointers[i] = destination + int64_t(flip ? m_Height - 1 - i : i) * rowBytes;
    png_read_image(png, m_RowPointers);
    png_read_end(png, nullptr);

    DEROZ_FREE(MemoryLabel::TempAlloc, m_RowPointers);
    m_RowPointers = nullptr;
    return true;
}
