/*
 * Measures PNG, JPEG, ASTC and ETC2 work by the engine beside a direct library call or a plain
 * decoder. One synthetic picture feeds the PNG, JPEG and ASTC tests, while ETC2 decodes random
 * blocks. Inputs are built on first use, before a timed loop starts, and then shared as constants,
 * so both sides of a pair read the same bytes. The throughput figures count uncompressed pixel
 * bytes, for encoding as well as decoding. The plain ETC2 decoder is first checked against the
 * engine's output and is timed only if the two agree.
 */
#include <benchmark/benchmark.h>

#include <astcenc.h>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Textures/Image/ImageDecoder.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Runtime/Graphics/Textures/Image/PngEncoder.h"
#include "Runtime/Graphics/Textures/Image/TextureDecompression.h"

// Image codecs on 2048^2 images: the engine's decoders and encoder against
// the libraries called directly with the same settings, and the block
// decoders against astcenc itself and a plain per-texel ETC2 decoder.

namespace
{
// A multiple of 4 but not of 6: ETC2 blocks fit exactly, 512 to a side, while the last ASTC column
// and row are partly filled.
constexpr int32_t kCodecSide = 2048;

// A photograph-like picture: smooth gradients, soft circles and mild noise,
// so the codecs see neither flat colour nor pure noise.
const std::vector<uint8_t>& CodecBenchPicture()
{
    // Built once and returned by reference. Several benchmarks read this same buffer, so nothing
    // may write to it.
    static const std::vector<uint8_t> picture = []
    {
        std::vector<uint8_t> rgba(size_t(kCodecSide) * kCodecSide * 4);
        std::mt19937 random(45);
        for (int32_t y = 0; y < kCodecSide; ++y)
        {
            for (int32_t x = 0; x < kCodecSide; ++x)
            {
                uint8_t* const p = rgba.data() + (size_t(y) * kCodecSide + x) * 4;
                // The circles repeat every 512 pixels, and dx and dy run from -256 to 255 around
                // each centre.
                const int32_t dx = (x % 512) - 256;
                const int32_t dy = (y % 512) - 256;
                // Grows with the square of the distance: 0 at a centre, 256 at the middle of a
                // tile's left edge and 512 at its top left corner. Blue, 255 - ring, thus falls to
                // 0 near the edges and is clamped beyond.
                const int32_t ring = (dx * dx + dy * dy) / 256;
                // The remainder is 0 to 8, so the noise is -4 to 4. One value serves the four
                // channels of a pixel.
                const int32_t noise = int32_t(random() % 9) - 4;
                // The gradient alone spans 0 to 255, as 2047 / 8 is 255; the clamp is there for
                // the noise, which could otherwise wrap a dark pixel to a bright one.
                p[0] = uint8_t(std::clamp(x / 8 + noise, 0, 255));
                p[1] = uint8_t(std::clamp(y / 8 + noise, 0, 255));
                p[2] = uint8_t(std::clamp(255 - ring + noise, 0, 255));
                // Runs from 128 at the top left to 128 + 4094 / 32 = 255 at the bottom right, so
                // alpha carries data that the codecs must keep.
                p[3] = uint8_t(std::clamp(128 + (x + y) / 32 + noise, 0, 255));
            }
        }
        return rgba;
    }();
    return picture;
}

// ---- PNG

void AppendPngBytes(png_structp png, png_bytep bytes, const size_t size)
{
    // The pointer is the vector that EncodePngWithLibpng registers with png_set_write_fn.
    auto* const out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + size);
}

// Nothing is buffered outside the vector, so there is nothing to flush. The empty function is
// still needed, since a null one makes libpng use its default, which expects a FILE.
void FlushPngBytes(png_structp)
{
}

// libpng's encoder called directly with the engine's settings: RGBA, 8 bits,
// level 1, default filters, the last row first. Returns the byte count.
size_t EncodePngWithLibpng(const uint8_t* rgba, const int32_t side, std::vector<uint8_t>& out, const int level)
{
    // Clearing keeps the vector's capacity, so repeated encodes into the same vector can reuse its
    // memory.
    out.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point with a nonzero value, and the process
    // then stops.
    if (setjmp(png_jmpbuf(png)))
        std::abort();
    png_set_write_fn(png, &out, &AppendPngBytes, &FlushPngBytes);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, png_uint_32(side), png_uint_32(side), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The file ends up holding the picture upside down; a decoder that flips its rows restores the
    // original orientation.
    for (int32_t row = side - 1; row >= 0; --row)
        png_write_row(png, rgba + size_t(row) * side * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out.size();
}

// The picture as a PNG file at libpng's default level.
const std::vector<uint8_t>& CodecBenchPng()
{
    static const std::vector<uint8_t> file = []
    {
        std::vector<uint8_t> bytes;
        // The level affects the size of the file and the work of inflating it, not the decoded
        // pixels. The encode benchmarks time level 1 instead.
        EncodePngWithLibpng(CodecBenchPicture().data(), kCodecSide, bytes, 6);
        return bytes;
    }();
    return file;
}

// A read position in a PNG held in memory. It doesn't own the bytes, so the file must stay alive
// while libpng reads.
struct PngMemoryReader
{
    const uint8_t* bytes;
    size_t remaining;
};

void ReadPngBytes(png_structp png, png_bytep destination, const size_t size)
{
    auto* const reader = static_cast<PngMemoryReader*>(png_get_io_ptr(png));
    // png_error doesn't return, so a short file never reaches the copy below and remaining can't
    // wrap below zero.
    if (size > reader->remaining)
        png_error(png, "Read Error");
    std::memcpy(destination, reader->bytes, size);
    reader->bytes += size;
    reader->remaining -= size;
}

// The engine's loader path: ARGB32, the file's last row first.
void BM_PngDecodeEngine(benchmark::State& state)
{
    const std::vector<uint8_t>& file = CodecBenchPng();
    std::vector<uint8_t> pixels(size_t(kCodecSide) * kCodecSide * 4);
    for (auto _ : state)
    {
        // A new decoder for each iteration keeps its setup and header reading in the measured
        // time, as the libpng version does with its structures.
        PngDecoder decoder;
        decoder.SetSourceMemory(file.data(), file.size());
        if (!decoder.Decode(pixels.data(), pixels.size(), kCodecSide * 4, true, TextureFormat::ARGB32))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_PngDecodeEngine)->Unit(benchmark::kMillisecond);

// libpng with the same transforms (alpha first, interlace handling) into the
// same flipped rows.
void BM_PngDecodeLibpng(benchmark::State& state)
{
    const std::vector<uint8_t>& file = CodecBenchPng();
    std::vector<uint8_t> pixels(size_t(kCodecSide) * kCodecSide * 4);
    std::vector<png_bytep> rows(kCodecSide);
    // Row 0 of the file goes to memory row 2047 and row 2047 to memory row 0. The table is built
    // once, outside the timing.
    for (int32_t i = 0; i < kCodecSide; ++i)
        rows[size_t(i)] = pixels.data() + size_t(kCodecSide - 1 - i) * kCodecSide * 4;
    for (auto _ : state)
    {
        // The read position moves forward during decoding, so each iteration needs a fresh one.
        PngMemoryReader reader = {file.data(), file.size()};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png)))
            std::abort();
        png_set_read_fn(png, &reader, &ReadPngBytes);
        png_read_info(png, info);
        // Turns the file's R, G, B, A into A, R, G, B, the layout the engine is asked for.
        // Transforms must be set before png_read_update_info, which applies them to the row
        // format.
        png_set_swap_alpha(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        png_read_image(png, rows.data());
        // Reads what follows the pixels up to the end of the file; the null says that no trailing
        // information is wanted.
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_PngDecodeLibpng)->Unit(benchmark::kMillisecond);

void BM_PngEncodeEngine(benchmark::State& state)
{
    const std::vector<uint8_t>& picture = CodecBenchPicture();
    // The view takes a writable pointer, hence the cast. Writing through it would alter the
    // picture the other benchmarks share.
    const ImageView view(kCodecSide, kCodecSide, kCodecSide * 4, TextureFormat::RGBA32,
                         const_cast<uint8_t*>(picture.data()));
    dynamic_array<uint8_t> encoded(MemoryLabel::TempAlloc);
    for (auto _ : state)
    {
        if (!EncodeImageToPNG(view, encoded))
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(encoded.data());
    }
    // Size of the last encode. Compression speed means little without it, because a faster encoder
    // may simply be compressing less.
    state.counters["bytes_out"] = double(encoded.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.size()));
}
BENCHMARK(BM_PngEncodeEngine)->Unit(benchmark::kMillisecond);

void BM_PngEncodeLibpng(benchmark::State& state)
{
    const std::vector<uint8_t>& picture = CodecBenchPicture();
    std::vector<uint8_t> encoded;
    for (auto _ : state)
    {
        // Level 1 and the reversed row order are the settings meant to match the engine's encoder.
        EncodePngWithLibpng(picture.data(), kCodecSide, encoded, 1);
        benchmark::DoNotOptimize(encoded.data());
    }
    state.counters["bytes_out"] = double(encoded.size());
    // Counts raw pixels taken in, not PNG bytes written, so encoders with different output sizes
    // stay comparable.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(picture.size()));
}
BENCHMARK(BM_PngEncodeLibpng)->Unit(benchmark::kMillisecond);

// ---- JPEG

const std::vector<uint8_t>& CodecBenchJpeg()
{
    static const std::vector<uint8_t> file = []
    {
        const std::vector<uint8_t>& picture = CodecBenchPicture();
        std::vector<uint8_t> rgb(size_t(kCodecSide) * kCodecSide * 3);
        // Drops alpha by stepping 3 bytes in the target and 4 in the source: pixel 2 is copied
        // from offset 8 to offset 6.
        for (size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4)
            std::memcpy(&rgb[i], &picture[j], 3);
        jpeg_compress_struct info;
        jpeg_error_mgr errors;
        // Must be set before jpeg_create_compress, which already reports through it. The standard
        // handler ends the process on a fatal error, so the calls below have no error checks.
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        // Starting from null and 0 makes libjpeg allocate the output itself and enlarge it as
        // needed; the caller then has to free it.
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = JDIMENSION(kCodecSide);
        info.image_height = JDIMENSION(kCodecSide);
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // The defaults depend on the input colour space, so that is set first. Quality comes
        // after, because this call would reset it.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        jpeg_start_compress(&info, TRUE);
        // jpeg_write_scanlines advances next_scanline, which ends the loop. The rows go in top
        // first, unlike in the PNG, so the flipping decoders leave this picture upside down.
        while (info.next_scanline < info.image_height)
        {
            JSAMPROW row = rgb.data() + size_t(info.next_scanline) * kCodecSide * 3;
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        // The buffer and its size are final only after jpeg_finish_compress. The bytes are copied
        // out before the library's block is freed.
        std::vector<uint8_t> bytes(buffer, buffer + size);
        std::free(buffer);
        return bytes;
    }();
    return file;
}

// The engine's loader path: RGB24, the file's last row first.
void BM_JpegDecodeEngine(benchmark::State& state)
{
    const std::vector<uint8_t>& file = CodecBenchJpeg();
    std::vector<uint8_t> pixels(size_t(kCodecSide) * kCodecSide * 3);
    for (auto _ : state)
    {
        JpegDecoder decoder;
        decoder.SetSourceMemory(file.data(), file.size());
        // The row length is 2048 * 3 = 6144 bytes, with no padding between rows.
        if (!decoder.Decode(pixels.data(), pixels.size(), kCodecSide * 3, true, TextureFormat::RGB24))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_JpegDecodeEngine)->Unit(benchmark::kMillisecond);

// libjpeg from memory, default decompression settings, RGB out, same rows.
void BM_JpegDecodeLibjpeg(benchmark::State& state)
{
    const std::vector<uint8_t>& file = CodecBenchJpeg();
    std::vector<uint8_t> pixels(size_t(kCodecSide) * kCodecSide * 3);
    for (auto _ : state)
    {
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
        jpeg_read_header(&info, TRUE);
        // jpeg_read_header picks a default output colour space, so the choice must come after it
        // and before decompression starts.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height)
        {
            // Scanline 0 is written to memory row 2047. The address is worked out from
            // output_scanline on each pass, since jpeg_read_scanlines advances it.
            JSAMPROW row = pixels.data() + size_t(kCodecSide - 1 - int32_t(info.output_scanline)) * kCodecSide * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_JpegDecodeLibjpeg)->Unit(benchmark::kMillisecond);

// ---- ASTC 6x6

const astcenc_swizzle kCodecBenchIdentity = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};

// The picture encoded by astcenc at 6 x 6 (fastest preset).
const std::vector<uint8_t>& CodecBenchAstc6x6()
{
    static const std::vector<uint8_t> blocks = []
    {
        // Rounds up: (2048 + 5) / 6 = 342 blocks, of which 341 cover 2046 pixels and the last one
        // the remaining 2. At 16 bytes a block the data takes 342 * 342 * 16 = 1,871,424 bytes.
        const size_t blocksPerSide = size_t(kCodecSide + 5) / 6;
        std::vector<uint8_t> bytes(blocksPerSide * blocksPerSide * 16);
        astcenc_config config;
        astcenc_context* codec = nullptr;
        if (astcenc_config_init(ASTCENC_PRF_LDR, 6, 6, 1, ASTCENC_PRE_FASTEST, 0, &config) != ASTCENC_SUCCESS ||
            astcenc_context_alloc(&config, 1, &codec) != ASTCENC_SUCCESS)
            std::abort();
        // astcenc takes one pointer per depth slice, and a flat image has one. The cast drops
        // const for the interface; compression just reads the pixels.
        void* slices[1] = {const_cast<uint8_t*>(CodecBenchPicture().data())};
        astcenc_image image{unsigned(kCodecSide), unsigned(kCodecSide), 1, ASTCENC_TYPE_U8, slices};
        // The final 0 is the thread index, the sole one for a context allocated with one thread.
        if (astcenc_compress_image(codec, &image, &kCodecBenchIdentity, bytes.data(), bytes.size(), 0) !=
            ASTCENC_SUCCESS)
            std::abort();
        astcenc_context_free(codec);
        return bytes;
    }();
    return blocks;
}

void BM_Astc6x6DecodeEngine(benchmark::State& state)
{
    const std::vector<uint8_t>& blocks = CodecBenchAstc6x6();
    std::vector<uint8_t> pixels(size_t(kCodecSide) * kCodecSide * 4);
    // The kit's contexts are made once per process, by the first decode.
    DecompressImage(TextureFormat::ASTC_RGBA_6x6, 6, 6, blocks.data(), 16, 6, 6, pixels.data());
    for (auto _ : state)
    {
        if (!DecompressImage(TextureFormat::ASTC_RGBA_6x6, kCodecSide, kCodecSide, blocks.data(), blocks.size(),
                             kCodecSide, kCodecSide, pixels.data()))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_Astc6x6DecodeEngine)->Unit(benchmark::kMillisecond);

// One astcenc_decompress_image per image on a decompress-only context.
void BM_Astc6x6DecodeAstcenc(benchmark::State& state)
{
    const std::vector<uint8_t>& blocks = CodecBenchAstc6x6();
    std::vector<uint8_t> pixels(size_t(kCodecSide) * kCodecSide * 4);
    // The context is made before the loop, so its setup isn't timed; this matches the engine's
    // side, which warms up with one small decode.
    astcenc_config config;
    astcenc_context* codec = nullptr;
    if (astcenc_config_init(ASTCENC_PRF_LDR, 6, 6, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY, &config) !=
            ASTCENC_SUCCESS ||
        astcenc_context_alloc(&config, 1, &codec) != ASTCENC_SUCCESS)
    {
        state.SkipWithError("no astcenc context");
        return;
    }
    // Here the slice is the output: decompression writes into the pixels vector.
    void* slices[1] = {pixels.data()};
    astcenc_image image{unsigned(kCodecSide), unsigned(kCodecSide), 1, ASTCENC_TYPE_U8, slices};
    for (auto _ : state)
    {
        astcenc_decompress_image(codec, blocks.data(), blocks.size(), &image, &kCodecBenchIdentity, 0);
        // Readies the context for the next image, as it is reused across iterations.
        astcenc_decompress_reset(codec);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    astcenc_context_free(codec);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_Astc6x6DecodeAstcenc)->Unit(benchmark::kMillisecond);

// ---- ETC2_RGBA8

constexpr int kPlainEtcModifiers[8][4] = {
    {2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},     {13, 42, -13, -42},
    {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183},
};
// Colour distances for the T and H modes, chosen by a 3-bit index.
constexpr int kPlainEtcDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};
// Each alpha block names one of these 16 rows and gives every texel a 3-bit column. The chosen
// entry is multiplied by the block's own factor before it is added to the base.
constexpr int kPlainEacModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

// The first byte ends up in bits 63 to 56, so the bit positions used below don't depend on the
// machine's byte order.
uint64_t PlainBigEndianWord(const uint8_t* bytes)
{
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word = (word << 8) | bytes[i];
    return word;
}

// Takes count bits starting at bit low, with bit 0 the least significant. From 0xB4, low 2 and
// count 3 give 5. The count must stay below 64 for the shift to be valid.
int PlainBits(const uint64_t word, const int low, const int count)
{
    return int((word >> low) & ((uint64_t(1) << count) - 1));
}

int PlainClamp(const int value)
{
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// Reads three bits as two's complement: 0 to 3 stay, 4 becomes -4 and 7 becomes -1.
int PlainSigned3(const int value)
{
    return value >= 4 ? value - 8 : value;
}

// Widens to 8 bits by repeating the top bits in the gap, so that the largest input gives 255. With
// 5 bits, 17 becomes 136 | 4 = 140; with 4 bits, 9 becomes 153. It needs at least 4 bits, as fewer
// would make the second shift negative.
int PlainExtend(const int value, const int bits)
{
    return (value << (8 - bits)) | (value >> (2 * bits - 8));
}

// One texel decoded on its own, the way a texel fetch would: the block's
// words are read and its mode is worked out again for every texel.
void PlainEtc2Rgba8Texel(const uint8_t* blocks, const int32_t blocksAcross, const int32_t x, const int32_t y,
                         uint8_t* out)
{
    // Blocks lie row by row, 16 bytes each. With 512 across, texel (5, 9) is in block column 1 of
    // block row 2, at byte (2 * 512 + 1) * 16 = 16,400.
    const uint8_t* const block = blocks + (size_t(y / 4) * size_t(blocksAcross) + size_t(x / 4)) * 16;
    const uint64_t alpha = PlainBigEndianWord(block);
    const uint64_t color = PlainBigEndianWord(block + 8);
    const int bx = x & 3;
    const int by = y & 3;
    // Texels are numbered down the columns, not along the rows: bx 2 and by 1 give texel 9.
    const int i = bx * 4 + by;

    // Base value in bits 56 to 63, factor in 52 to 55, table row in 48 to 51. The texel indices
    // run downwards from bits 45 to 47 for texel 0 to bits 0 to 2 for texel 15. A base of 100,
    // factor 3, row 0 and index 7 give 100 + 14 * 3 = 142.
    out[3] = uint8_t(PlainClamp(PlainBits(alpha, 56, 8) +
                                kPlainEacModifiers[PlainBits(alpha, 48, 4)][PlainBits(alpha, 45 - 3 * i, 3)] *
                                    PlainBits(alpha, 52, 4)));

    // The two bits of a texel's index lie 16 positions apart, the high one in the upper group. In
    // the modifier table the high bit selects the negative half and the low bit the larger step.
    const int index = (PlainBits(color, 16 + i, 1) << 1) | PlainBits(color, i, 1);
    int rgb[3];
    // A clear bit 33 means two separate 4-bit base colours. When it is set, the block holds a
    // 5-bit base and a signed difference, and the extra modes are hidden in differences that
    // overflow.
    if (PlainBits(color, 33, 1) == 0)
    {
        // Bit 32 splits the block into top and bottom halves when set, and into left and right
        // halves when clear.
        const int sub = PlainBits(color, 32, 1) != 0 ? by >> 1 : bx >> 1;
        const int modifier = kPlainEtcModifiers[PlainBits(color, sub == 0 ? 37 : 34, 3)][index];
        // For red, green and blue the first half's base starts at bits 60, 52 and 44, the second
        // half's at 56, 48 and 40.
        for (int c = 0; c < 3; ++c)
            rgb[c] = PlainClamp(PlainExtend(PlainBits(color, 60 - 8 * c - 4 * sub, 4), 4) + modifier);
    }
    else
    {
        const int base[3] = {PlainBits(color, 59, 5), PlainBits(color, 51, 5), PlainBits(color, 43, 5)};
        const int delta[3] = {PlainSigned3(PlainBits(color, 56, 3)), PlainSigned3(PlainBits(color, 48, 3)),
                              PlainSigned3(PlainBits(color, 40, 3))};
        // A sum outside 0 to 31 can't be a colour, so it marks a special mode: base 30 with
        // difference 3 gives 33. Red is tested first, then green, then blue, and the order matters
        // because a block may overflow in more than one channel.
        if (base[0] + delta[0] < 0 || base[0] + delta[0] > 31)
        {
            // T mode.
            const int distance = kPlainEtcDistances[(PlainBits(color, 34, 2) << 1) | PlainBits(color, 32, 1)];
            // Red comes in two pieces around bit 58. That bit and bits 61 to 63 carry no colour,
            // which leaves them free to force the overflow that selects this mode.
            const int c0[3] = {PlainExtend((PlainBits(color, 59, 2) << 2) | PlainBits(color, 56, 2), 4),
                               PlainExtend(PlainBits(color, 52, 4), 4), PlainExtend(PlainBits(color, 48, 4), 4)};
            const int c1[3] = {PlainExtend(PlainBits(color, 44, 4), 4), PlainExtend(PlainBits(color, 40, 4), 4),
                               PlainExtend(PlainBits(color, 36, 4), 4)};
            // Index 0 is the first colour unchanged; 1, 2 and 3 are the second colour raised by
            // the distance, unchanged and lowered.
            const int offsets[4] = {0, distance, 0, -distance};
            for (int c = 0; c < 3; ++c)
                rgb[c] = PlainClamp((index == 0 ? c0[c] : c1[c]) + offsets[index]);
        }
        else if (base[1] + delta[1] < 0 || base[1] + delta[1] > 31)
        {
            // H mode.
            const int r0 = PlainBits(color, 59, 4);
            // Green and blue are split as well, stepping over bits 53 to 55 and bit 50, which are
            // used to make the green sum overflow.
            const int g0 = (PlainBits(color, 56, 3) << 1) | PlainBits(color, 52, 1);
            const int b0 = (PlainBits(color, 51, 1) << 3) | PlainBits(color, 47, 3);
            const int r1 = PlainBits(color, 43, 4);
            const int g1 = PlainBits(color, 39, 4);
            const int b1 = PlainBits(color, 35, 4);
            // The lowest bit of the distance index isn't stored but follows from the order of the
            // two colours. With 0x555 first and 0x554 second it is 1; if bit 34 is set and bit 32
            // clear, the index is 4 | 0 | 1 = 5 and the distance 32.
            const int order = ((r0 << 8) | (g0 << 4) | b0) >= ((r1 << 8) | (g1 << 4) | b1) ? 1 : 0;
            const int distance =
                kPlainEtcDistances[(PlainBits(color, 34, 1) << 2) | (PlainBits(color, 32, 1) << 1) | order];
            const int first[3] = {r0, g0, b0};
            const int second[3] = {r1, g1, b1};
            // The index's high bit selects the colour and its low bit the sign of the distance.
            for (int c = 0; c < 3; ++c)
                rgb[c] = PlainClamp(PlainExtend(index < 2 ? first[c] : second[c], 4) +
                                    ((index & 1) == 0 ? distance : -distance));
        }
        else if (base[2] + delta[2] < 0 || base[2] + delta[2] > 31)
        {
            // Planar mode.
            const int o[3] = {
                PlainExtend(PlainBits(color, 57, 6), 6),
                PlainExtend((PlainBits(color, 56, 1) << 6) | PlainBits(color, 49, 6), 7),
                PlainExtend((PlainBits(color, 48, 1) << 5) | (PlainBits(color, 43, 2) << 3) | PlainBits(color, 39, 3),
                            6)};
            // The colours for four texels to the right of the origin and four texels below it,
            // with 6 bits for red and blue and 7 for green.
            const int h[3] = {PlainExtend((PlainBits(color, 34, 5) << 1) | PlainBits(color, 32, 1), 6),
                              PlainExtend(PlainBits(color, 25, 7), 7), PlainExtend(PlainBits(color, 19, 6), 6)};
            const int v[3] = {PlainExtend(PlainBits(color, 13, 6), 6), PlainExtend(PlainBits(color, 6, 7), 7),
                              PlainExtend(PlainBits(color, 0, 6), 6)};
            // Interpolates in quarters, and the added 2 rounds to nearest. With o 100, h 140, v
            // 100 and bx 2 the result is (80 + 400 + 2) >> 2 = 120. Far corners can leave the byte
            // range, hence the clamp.
            for (int c = 0; c < 3; ++c)
                rgb[c] = PlainClamp((bx * (h[c] - o[c]) + by * (v[c] - o[c]) + 4 * o[c] + 2) >> 2);
        }
        else
        {
            // No channel overflowed, so base plus difference is within 0 to 31. A base of 20 with
            // difference -3 gives the second half 17, widened to 140 before the modifier is added.
            const int sub = PlainBits(color, 32, 1) != 0 ? by >> 1 : bx >> 1;
            const int modifier = kPlainEtcModifiers[PlainBits(color, sub == 0 ? 37 : 34, 3)][index];
            for (int c = 0; c < 3; ++c)
                rgb[c] = PlainClamp(PlainExtend(base[c] + (sub == 0 ? 0 : delta[c]), 5) + modifier);
        }
    }
    // Each branch has clamped its results, so the narrowing loses nothing.
    out[0] = uint8_t(rgb[0]);
    out[1] = uint8_t(rgb[1]);
    out[2] = uint8_t(rgb[2]);
}

// Random blocks: every colour mode and alpha table in about their natural shares.
const std::vector<uint8_t>& CodecBenchEtc2Blocks()
{
    static const std::vector<uint8_t> blocks = []
    {
        // 512 * 512 blocks of 16 bytes, 4,194,304 bytes in total. The fixed seed makes the mix of
        // modes the same from run to run.
        std::vector<uint8_t> bytes(size_t(kCodecSide / 4) * (kCodecSide / 4) * 16);
        std::mt19937 random(47);
        for (uint8_t& byte : bytes)
            byte = uint8_t(random());
        return bytes;
    }();
    return blocks;
}

void BM_Etc2Rgba8DecodeEngine(benchmark::State& state)
{
    const std::vector<uint8_t>& blocks = CodecBenchEtc2Blocks();
    std::vector<uint8_t> pixels(size_t(kCodecSide) * kCodecSide * 4);
    for (auto _ : state)
    {
        // Reads the same shared blocks as the per-texel decoder, so both meet the same sequence of
        // modes.
        if (!DecompressImage(TextureFormat::ETC2_RGBA8, kCodecSide, kCodecSide, blocks.data(), blocks.size(),
                             kCodecSide, kCodecSide, pixels.data()))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_Etc2Rgba8DecodeEngine)->Unit(benchmark::kMillisecond);

void BM_Etc2Rgba8DecodePlainPerTexel(benchmark::State& state)
{
    const std::vector<uint8_t>& blocks = CodecBenchEtc2Blocks();
    std::vector<uint8_t> pixels(size_t(kCodecSide) * kCodecSide * 4);
    // The peer must do the same work: its texels equal the engine's.
    std::vector<uint8_t> engine(pixels.size());
    DecompressImage(TextureFormat::ETC2_RGBA8, kCodecSide, kCodecSide, blocks.data(), blocks.size(), kCodecSide,
                    kCodecSide, engine.data());
    // A full decode outside the timing. It has to cover the whole image, because with random
    // blocks a mistake in a rare mode might show in few texels.
    for (int32_t y = 0; y < kCodecSide; ++y)
        for (int32_t x = 0; x < kCodecSide; ++x)
            PlainEtc2Rgba8Texel(blocks.data(), kCodecSide / 4, x, y, pixels.data() + (size_t(y) * kCodecSide + x) * 4);
    // Compares all four channels byte for byte; a single difference stops the benchmark before it
    // reports a time.
    if (pixels != engine)
    {
        state.SkipWithError("the per-texel decoder differs from the engine's");
        return;
    }

    for (auto _ : state)
    {
        for (int32_t y = 0; y < kCodecSide; ++y)
        {
            // Found once per row, so the inner loop adds little beyond the texel decoding itself.
            uint8_t* const row = pixels.data() + size_t(y) * kCodecSide * 4;
            for (int32_t x = 0; x < kCodecSide; ++x)
                PlainEtc2Rgba8Texel(blocks.data(), kCodecSide / 4, x, y, row + size_t(x) * 4);
        }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    // Counts decoded RGBA bytes, as the engine's benchmark does, not the smaller block data.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
}
BENCHMARK(BM_Etc2Rgba8DecodePlainPerTexel)->Unit(benchmark::kMillisecond);
} // namespace
