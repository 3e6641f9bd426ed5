/*
 * Compresses pixel rows into a PNG stream through libpng and hands the bytes to a caller-supplied
 * write function. The image entry point converts to RGB24 or RGBA32 when needed, then runs the raw
 * encoder with a writer that appends to a byte array. A write function returning false raises a
 * libpng error, which jumps back to the encoder's setjmp to free the structures and report
 * failure.
 */
#include "Runtime/Graphics/Textures/Image/PngEncoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Runtime/Graphics/Textures/Image/OwnedImage.h"

namespace
{
struct PngEncodeSink
{
    void* sink;
    PngWriteFunction write;
};

void PngEncodeWrite(png_structp png, png_bytep bytes, const size_t byteCount)
{
    const PngEncodeSink& sink = *static_cast<PngEncodeSink*>(png_get_io_ptr(png));
    if (!sink.write(sink.sink, bytes, byteCount))
        png_error(png, "Write Error");
}

// Given a null flush function, libpng would use its default, which treats the io pointer as a
// FILE.
void PngEncodeFlush(png_structp)
{
}

bool AppendToByteArray(void* sink, const uint8_t* bytes, const size_t byteCount)
{
    dynamic_array<uint8_t>& output = *static_cast<dynamic_array<uint8_t>*>(sink);
    const size_t used = output.size();
    // Grows by at least half, so that small writes do not each reallocate: with 4000 of 4096 bytes
    // used, adding 200 reserves 6144, not 4200.
    if (used + byteCount > output.capacity())
        output.reserve(std::max(used + byteCount, output.capacity() + output.capacity() / 2));
    output.resize_uninitialized(used + byteCount);
    std::memcpy(output.data() + used, bytes, byteCount);
    return true;
}
} // namespace

// libpng errors longjmp back here; nothing with a destructor lives in this frame.
bool EncodePNG(const uint8_t* pixels, const int32_t width, const int32_t height, const int32_t rowBytes,
               const TextureFormat format, void* sink, const PngWriteFunction writeFunction)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PngEncodeSink encodeSink = {sink, writeFunction};
    // png, info and encodeSink are set before this point and not reassigned while encoding, so
    // they still hold defined values after a jump.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }

    png_set_write_fn(png, &encodeSink, &PngEncodeWrite, &PngEncodeFlush);
    png_set_compression_level(png, 1);
    // Any format but RGB24 is written as four 8-bit channels, read in R, G, B, A byte order.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 format == TextureFormat::RGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG stores the top row first, so row 0 in memory becomes the bottom of the picture.
    for (int32_t row = height - 1; row >= 0; --row)
        png_write_row(png, pixels + int64_t(row) * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool EncodeImageToPNG(const ImageView& view, dynamic_array<uint8_t>& output)
{
    if (view.IsEmpty())
        return false;
    const TextureFormat target = HasAlphaTextureFormat(view.GetFormat()) ? TextureFormat::RGBA32 : TextureFormat::RGB24;
    OwnedImage converted;
    const ImageView* source = &view;
    if (view.GetFormat() != target)
    {
        converted = OwnedImage(view.GetWidth(), view.GetHeight(), target);
        if (converted.IsEmpty())
            return false;
        converted.Blit(view, kImageBlitCopy);
        source = &converted;
    }

    // The writer appends after the current size, so old contents must go first. A failed encode
    // can leave a partial stream here.
    output.resize_uninitialized(0);
    output.reserve(4096);
    return EncodePNG(source->GetData(), source->GetWidth(), source->GetHeight(), source->GetRowBytes(), target, &output,
                     &AppendToByteArray) &&
           !output.empty();
}
