/*
 * Encodes pixel rows into PNG or JPEG bytes in memory by calling libpng and libjpeg directly,
 * without the runtime's own encoder. The PNG writer streams through a callback that appends to the
 * vector it returns; the JPEG writer lets libjpeg allocate a buffer and copies it out at the end.
 * Neither reports errors to its caller: a fatal library error ends the process.
 */
#pragma once

// PNG and JPEG files written with the libraries directly, for loader tests
// and fuzz seeds.

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <vector>

struct TestPngOptions
{
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    // Gamma chunk value (0: none).
    double gamma = 0.0;
    // Palette images: entries and transparency per entry.
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;
};

inline void TestPngAppend(png_structp png, png_bytep data, size_t size)
{
    // The io pointer is the address of WriteTestPng's local vector, so that vector must outlive
    // the last libpng write.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

inline void TestPngFlush(png_structp)
{
}

// rows: height rows of packed samples, top row first (the file's order).
inline std::vector<uint8_t> WriteTestPng(const int width, const int height, const TestPngOptions& options,
                                         const std::vector<std::vector<uint8_t>>& rows)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a fatal error by jumping back to this point, where the second return is
    // non-zero and aborts.
    if (setjmp(png_jmpbuf(png)))
        std::abort();
    png_set_write_fn(png, &out, &TestPngAppend, &TestPngFlush);
    png_set_IHDR(png, info, width, height, options.bitDepth, options.colorType,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!options.palette.empty())
        png_set_PLTE(png, info, options.palette.data(), int(options.palette.size()));
    if (!options.paletteAlpha.empty())
        png_set_tRNS(png, info, options.paletteAlpha.data(), int(options.paletteAlpha.size()), nullptr);
    if (options.gamma > 0.0)
        png_set_gAMA(png, info, options.gamma);
    // Write transformations such as the byte swap below are set after the header chunks and before
    // the first row.
    png_write_info(png, info);
    if (options.bitDepth == 16)
        png_set_swap(png); // rows hold little-endian samples
    std::vector<png_bytep> pointers;
    // png_write_image reads one pointer per image row, so rows needs at least height entries. For
    // Adam7 it goes over them once per pass by itself.
    for (const auto& row : rows)
        pointers.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// rgb: width x height x 3 bytes, top row first.
inline std::vector<uint8_t> WriteTestJpeg(const int width, const int height, const std::vector<uint8_t>& rgb,
                                          const bool progressive)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The standard handler prints the message and exits on a fatal error, which is why the calls
    // below check nothing.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates with malloc and leaves the freeing to the
    // caller. The pointer and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + size_t(info.next_scanline) * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}
