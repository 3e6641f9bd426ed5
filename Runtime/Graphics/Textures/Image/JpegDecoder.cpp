/*
 * Decodes a JPEG through libjpeg in two calls that share the library state held in m_LibraryState.
 * ReadHeader builds that state, hooks up a source that pulls bytes from the decoder and publishes
 * the image size; Decode then picks the output colour layout and writes rows straight into the
 * caller's memory. Decode needs a ReadHeader that succeeded and, past its first check, releases
 * the state on every path, so one header read serves one decode.
 */
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Textures/Image/ImageDecoder.h"

// libjpeg reports errors through the error manager's exit, which prints the
// library's message and longjmps back to the setjmp of the calling
// function; nothing with a destructor lives in those frames.
namespace
{
constexpr size_t kJpegSourceBufferBytes = 65536;
// The decompressor's own memory (coefficient buffers of progressive images).
constexpr long kJpegMemoryLimit = 256L * 1024 * 1024;

struct JpegErrorManager
{
    // Has to stay the first member: JpegErrorExit gets a pointer to this part and casts it to the
    // whole struct. JpegDecoderSource relies on the same layout.
    jpeg_error_mgr library;
    jmp_buf jump;
};

// libjpeg expects this callback not to return. The jump makes the pending setjmp return 1, which
// leads into the cleanup branch of ReadHeader or Decode.
void JpegErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}
} // namespace

// The source manager: a 64 KB buffer filled through the decoder's read
// function; a short fill appends an end-of-image marker so that truncated
// data ends cleanly.
struct JpegDecoderSource
{
    jpeg_source_mgr library;
    ImageDecoder* decoder;
    JOCTET* buffer;

    static void Initialize(j_decompress_ptr) {}
    static void Terminate(j_decompress_ptr) {}

    // Always returns TRUE, so the library never suspends. A read of 100 bytes gives 102, with the
    // marker at indices 100 and 101; a read of 0 gives the marker alone.
    static boolean Fill(j_decompress_ptr info)
    {
        JpegDecoderSource& source = *reinterpret_cast<JpegDecoderSource*>(info->src);
        size_t count = static_cast<JpegDecoder*>(source.decoder)->Read(source.buffer, kJpegSourceBufferBytes);
        if (count < kJpegSourceBufferBytes)
        {
            source.buffer[count++] = 0xFF;
            source.buffer[count++] = JPEG_EOI;
        }
        source.library.next_input_byte = source.buffer;
        source.library.bytes_in_buffer = count;
        return TRUE;
    }

    // A skip can exceed the buffer: with 1000 bytes left, a skip of 70000 uses them up, refills,
    // drops another 65536, refills and advances 3464. Past the end of the data each refill still
    // brings two bytes, so the loop ends.
    static void Skip(j_decompress_ptr info, long byteCount)
    {
        if (byteCount <= 0)
            return;
        jpeg_source_mgr& library = *info->src;
        while (size_t(byteCount) > library.bytes_in_buffer)
        {
            byteCount -= long(library.bytes_in_buffer);
            Fill(info);
        }
        library.next_input_byte += byteCount;
        library.bytes_in_buffer -= size_t(byteCount);
    }
};

JpegDecoder::~JpegDecoder()
{
    DestroyLibraryState();
}

// Can be called repeatedly, as both slots are nulled. The library is destroyed first because that
// releases its pools, source and buffer included, and still needs the struct.
void JpegDecoder::DestroyLibraryState()
{
    jpeg_decompress_struct* const info = static_cast<jpeg_decompress_struct*>(m_LibraryState[0]);
    if (info != nullptr)
    {
        jpeg_destroy_decompress(info);
        DEROZ_FREE(MemoryLabel::Texture, info);
    }
    if (m_LibraryState[1] != nullptr)
        DEROZ_FREE(MemoryLabel::Texture, m_LibraryState[1]);
    m_LibraryState[0] = nullptr;
    m_LibraryState[1] = nullptr;
}

void JpegDecoder::ReadHeader()
{
    if (m_Failed)
        return;
    jpeg_decompress_struct* const info =
        static_cast<jpeg_decompress_struct*>(DEROZ_MALLOC(MemoryLabel::Texture, sizeof(jpeg_decompress_struct)));
    JpegErrorManager* const errors =
        static_cast<JpegErrorManager*>(DEROZ_MALLOC(MemoryLabel::Texture, sizeof(JpegErrorManager)));
    std::memset(info, 0, sizeof(*info));
    std::memset(errors, 0, sizeof(*errors));
    m_LibraryState[0] = info;
    m_LibraryState[1] = errors;

    info->err = jpeg_std_error(&errors->library);
    errors->library.error_exit = &JpegErrorExit;
    // Armed before jpeg_create_decompress, which can already raise an error; both blocks are in
    // m_LibraryState by then, so the cleanup finds them.
    if (setjmp(errors->jump))
    {
        DestroyLibraryState();
        Fail();
        return;
    }
    jpeg_create_decompress(info);
    info->mem->max_memory_to_use = kJpegMemoryLimit;

    // The permanent pool lasts until the decompressor is destroyed, so source and buffer survive
    // from here into Decode and need no free of their own.
    JpegDecoderSource* const source = static_cast<JpegDecoderSource*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegDecoderSource)));
    source->decoder = this;
    // Two spare bytes for the end-of-image marker of a short fill.
    source->buffer = static_cast<JOCTET*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kJpegSourceBufferBytes + 2));
    source->library.init_source = &JpegDecoderSource::Initialize;
    source->library.fill_input_buffer = &JpegDecoderSource::Fill;
    source->library.skip_input_data = &JpegDecoderSource::Skip;
    source->library.resync_to_restart = &jpeg_resync_to_restart;
    source->library.term_source = &JpegDecoderSource::Terminate;
    info->src = &source->library;
    // Initialize does nothing, so the first bytes are loaded here.
    JpegDecoderSource::Fill(info);

    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK || info->image_height == 0)
    {
        DestroyLibraryState();
        Fail();
        return;
    }
    m_Width = int32_t(info->image_width);
    m_Height = int32_t(info->image_height);
}

bool JpegDecoder::Decode(uint8_t* destination, const size_t destinationBytes, const int32_t rowBytes, const bool flip,
                         const TextureFormat format)
{
    if (m_Failed)
        return false;

    J_COLOR_SPACE colorSpace;
    int32_t bytesPerPixel = 4;
    switch (format)
    {
    case TextureFormat::RGB24:
        colorSpace = JCS_RGB;
        bytesPerPixel = 3;
        break;
    case TextureFormat::BGR24:
        colorSpace = JCS_EXT_BGR;
        bytesPerPixel = 3;
        break;
    case TextureFormat::RGBA32:
        colorSpace = JCS_EXT_RGBA;
        break;
    case TextureFormat::ARGB32:
        colorSpace = JCS_EXT_ARGB;
        break;
    case TextureFormat::BGRA32:
        colorSpace = JCS_EXT_BGRA;
        break;
    default:
        DestroyLibraryState();
        Fail();
        return false;
    }
    if (destination == nullptr || !DestinationFits(destinationBytes, rowBytes, bytesPerPixel))
    {
        ErrorString("JPEG decode destination is smaller than the image");
        DestroyLibraryState();
        Fail();
        return false;
    }

    jpeg_decompress_struct* const info = static_cast<jpeg_decompress_struct*>(m_LibraryState[0]);
    JpegErrorManager* const errors = static_cast<JpegErrorManager*>(m_LibraryState[1]);
    // A new jump target is needed, as the one set in ReadHeader ended when that function returned.
    if (setjmp(errors->jump))
    {
        DestroyLibraryState();
        Fail();
        return false;
    }

    // Set after the header read, which chooses a default, and before the start, which fixes the
    // output layout.
    info->out_color_space = colorSpace;
    if (!jpeg_start_decompress(info) || int32_t(info->output_width) != m_Width ||
        int32_t(info->output_height) != m_Height)
    {
        DestroyLibraryState();
        Fail();
        return false;
    }
    while (info->output_scanline < info->output_height)
    {
        // With a height of 4 and flip, row 0 lands in row 3. Each read advances output_scanline,
        // which ends the loop.
        const int32_t row = int32_t(info->output_scanline);
        JSAMPROW target = destination + int64_t(flip ? m_Height - 1 - row : row) * rowBytes;
        jpeg_read_scanlines(info, &target, 1);
    }
    jpeg_finish_decompress(info);
    DestroyLibraryState();
    return true;
}
