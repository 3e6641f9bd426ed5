// The blitter: copies, converts and scales pixels between two image views.
// Modes 0 to 2 work row by row through the row functions; mode 3 is the
// filtered rescale (ImageRescale.cpp). Every read and write stays inside the
// two views: the bilinear scalers' right-hand neighbour at a row's end (weight
// 0) is served from a two-pixel copy of the last pixel.

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Textures/Image/ImageRescale.h"
#include "Runtime/Graphics/Textures/Image/OwnedImage.h"
#include "Runtime/Graphics/Textures/Image/PixelLayout.h"
#include "Runtime/Graphics/Textures/Image/RowConverter.h"
#include "Runtime/Graphics/Textures/Image/RowFunctionTables.h"

namespace
{
// 16.16 positions address at most 32767 pixels with a signed step.
constexpr int32_t kMaxScaledSide = 32767;

struct AxisMapping
{
    // A 16.16 position: the high 16 bits are the source pixel, the low 16 bits the weight of the
    // next one.
    uint32_t start;
    int32_t step;
};

// Maps destination pixels to source positions along one axis. The destination size must not be
// zero, as it is a divisor; Blit turns empty views away first.
AxisMapping MapAxis(const int32_t sourceSize, const int32_t destinationSize, const int32_t mode)
{
    const int64_t s = sourceSize;
    const int64_t d = destinationSize;
    if (mode == kImageBlitNearest)
    {
        // Starting half a step in samples the middle of each destination pixel's span. From 2 to 4
        // pixels the step is 0x8000 and the start 0x4000, giving source pixels 0, 0, 1, 1.
        const int64_t step = (s << 16) / d;
        return {static_cast<uint32_t>(step / 2), static_cast<int32_t>(step)};
    }
    if (d < s)
    {
        // Pixel centres.
        const int64_t step = (s << 16) / d;
        // Bilinear weights count from pixel centres, hence the half pixel taken off. From 4 to 2
        // pixels the step is 0x20000 and the start 0x8000, so the samples lie at 0.5 and 2.5. The
        // step is at least 0x10000 here, so the start cannot go below zero.
        return {static_cast<uint32_t>(step / 2 - 0x8000), static_cast<int32_t>(step)};
    }
    // First and last pixels coincide.
    const int64_t step = ((s << 16) - 0x10000) / std::max<int64_t>(d - 1, 1);
    // From 2 to 4 pixels the step is 0x5555, and the last position, 0xFFFF, falls just short of
    // pixel 1. Truncating the step keeps positions from passing the last source pixel. Equal sizes
    // give a step of 0x10000, one pixel each, and a single source pixel gives a step of 0.
    return {0, static_cast<int32_t>(step)};
}

bool IsFloatFamily(const TextureFormat format)
{
    return FloatSlot(format) >= 0;
}

int32_t MinInt(const int32_t a, const int32_t b)
{
    return a < b ? a : b;
}

// Copies the top-left overlap of the two views and leaves destination pixels outside it as they
// were. Both views must share a format, since one pixel size serves for both.
void CopyRows(const ImageView& destination, const ImageView& source)
{
    const int32_t rows = MinInt(source.GetHeight(), destination.GetHeight());
    const size_t bytes =
        size_t(MinInt(source.GetWidth(), destination.GetWidth())) * size_t(ImageBytesPerPixel(destination.GetFormat()));
    // memmove allows a source row and its destination row to share memory.
    for (int32_t y = 0; y < rows; ++y)
        std::memmove(destination.GetRow(y), source.GetRow(y), bytes);
}

// Converts the overlap row by row; nothing when no converter exists.
void ConvertRows(const ImageView& destination, const ImageView& source)
{
    // The converter is looked up once and then reused for each row.
    RowConverter converter = MakeRowConverter(source.GetFormat(), destination.GetFormat());
    if (!converter.IsValid())
        return;
    const int32_t rows = MinInt(source.GetHeight(), destination.GetHeight());
    RowJob job = {};
    job.count = uint64_t(MinInt(source.GetWidth(), destination.GetWidth()));
    for (int32_t y = 0; y < rows; ++y)
    {
        job.destination = destination.GetRow(y);
        job.source = source.GetRow(y);
        converter.Run(job);
    }
}

bool FitsScaling(const ImageView& destination, const ImageView& source)
{
    // A side of 32768 shifted left by 16 is 2^31, one more than a signed 32-bit step can hold.
    if (source.GetWidth() <= kMaxScaledSide && source.GetHeight() <= kMaxScaledSide &&
        destination.GetWidth() <= kMaxScaledSide && destination.GetHeight() <= kMaxScaledSide)
        return true;
    ErrorString("Image blitter cannot scale images wider or taller than 32767 pixels");
    return false;
}

// Runs a bilinear scaler over one destination row. Pixels whose left sample is
// the source row's last pixel (weight 0 on the right) read a two-pixel copy
// of it instead of the pixel past the row.
void RunBilinearRow(const RowFunction scaler, RowJob job, const int32_t sourceWidth, const int32_t bytesPerPixel)
{
    // Position of the last source pixel. A sample at or beyond it has no right-hand neighbour in
    // the row.
    const int64_t limit = int64_t(sourceWidth - 1) << 16;
    const int64_t start = job.xStart;
    const int64_t step = job.xStep;
    uint64_t safe = 0;
    // Counts the pixels that start before the limit, rounding the division up. With source and
    // destination both 3 wide, the step is 0x10000 and the limit 0x20000, so two pixels are safe
    // and one goes to the tail. A source one pixel wide has limit 0, which sends the whole row to
    // the tail. The step test also guards the division.
    if (start < limit)
        safe = step > 0 ? std::min<uint64_t>(job.count, uint64_t((limit - start + step - 1) / step)) : job.count;

    const uint64_t tail = job.count - safe;
    job.count = safe;
    if (safe != 0)
        scaler(job);
    if (tail == 0)
        return;

    const uint64_t last = uint64_t(sourceWidth - 1) * uint64_t(bytesPerPixel);
    // Room for two pixels of up to 4 bytes, so bytesPerPixel must not exceed 4.
    uint8_t top[8];
    uint8_t bottom[8];
    std::memcpy(top, job.source + last, bytesPerPixel);
    std::memcpy(top + bytesPerPixel, job.source + last, bytesPerPixel);
    std::memcpy(bottom, job.secondSource + last, bytesPerPixel);
    std::memcpy(bottom + bytesPerPixel, job.secondSource + last, bytesPerPixel);

    // Copying the job carries yWeight over, so the tail is still blended between the upper and
    // lower row.
    RowJob edge = job;
    edge.destination = job.destination + safe * uint64_t(bytesPerPixel);
    edge.source = top;
    edge.secondSource = bottom;
    edge.count = tail;
    // With start and step both 0, each tail pixel samples the first copy at weight 0, and the
    // second copy merely makes the neighbour readable.
    edge.xStart = 0;
    edge.xStep = 0;
    scaler(edge);
}

// Picks the first listed format that is already one of the two sides, which saves one conversion:
// RGB565 to RGB24 works in RGB24, as that is listed earlier. If neither side is listed, ARGB32 is
// used and both sides convert.
TextureFormat ChooseBilinearWorkingFormat(const TextureFormat source, const TextureFormat destination)
{
    static constexpr TextureFormat kOrder[] = {TextureFormat::ARGB32, TextureFormat::ABGR32,    TextureFormat::BGRA32,
                                               TextureFormat::RGBA32, TextureFormat::RGB24,     TextureFormat::BGR24,
                                               TextureFormat::RGB565, TextureFormat::ARGB4444,  TextureFormat::RGBA4444,
                                               TextureFormat::Alpha8, TextureFormat::Luminance8};
    for (const TextureFormat format : kOrder)
    {
        if (format == source || format == destination)
            return format;
    }
    return TextureFormat::ARGB32;
}

// Modes 1 and 2 between 8-bit layouts of different sizes.
void ScaleRows(const ImageView& destination, const ImageView& source, const int32_t mode)
{
    const bool bilinear = mode == kImageBlitBilinear;
    TextureFormat working = source.GetFormat();
    if (source.GetFormat() != destination.GetFormat())
    {
        // Nearest sampling converts on the narrower side: when the width shrinks it scales in the
        // source format and converts the shorter result, otherwise it converts the source rows
        // first.
        if (bilinear)
            working = ChooseBilinearWorkingFormat(source.GetFormat(), destination.GetFormat());
        else
            working = destination.GetWidth() < source.GetWidth() ? source.GetFormat() : destination.GetFormat();
    }
    const auto findScaler = [bilinear](const TextureFormat format)
    {
        // Point sampling moves whole pixels, so its function is chosen by pixel size alone;
        // bilinear needs one that knows the format.
        return bilinear ? FindRowConverter(format, format, kRowBilinear)
                        : FindPointSampleRowFunction(ImageBytesPerPixel(format));
    };
    RowFunction scaler = findScaler(working);
    // ARGB32 is the fallback when the chosen format has no scaler. The conversion flags below are
    // computed after this, because they depend on the final working format.
    if (scaler == nullptr)
    {
        working = TextureFormat::ARGB32;
        scaler = findScaler(working);
    }

    RowConverter toWorking;
    RowConverter fromWorking;
    const bool convertSource = source.GetFormat() != working;
    const bool convertDestination = destination.GetFormat() != working;
    if (convertSource)
        toWorking = MakeRowConverter(source.GetFormat(), working);
    if (convertDestination)
        fromWorking = MakeRowConverter(working, destination.GetFormat());
    // Returning here leaves the destination untouched, and nothing has been allocated yet.
    if ((convertSource && !toWorking.IsValid()) || (convertDestination && !fromWorking.IsValid()))
        return;

    const int32_t workingBytes = working == TextureFormat::Luminance8 ? 1 : ImageBytesPerPixel(working);
    const int32_t sourceWidth = source.GetWidth();
    const int32_t sourceHeight = source.GetHeight();
    const int32_t destinationWidth = destination.GetWidth();

    // One block for the temporary rows: the converted source rows (two for
    // bilinear, one for nearest) and the destination row.
    const size_t rowBytes =
        (size_t(std::max(convertSource ? sourceWidth : 0, convertDestination ? destinationWidth : 0)) + 1) *
        size_t(workingBytes);
    // The converted source rows lie first in the block and the destination row follows them. When
    // neither side converts, the count is 0 and no block is allocated.
    const int sourceRowCount = convertSource ? (bilinear ? 2 : 1) : 0;
    const int rowCount = sourceRowCount + (convertDestination ? 1 : 0);
    uint8_t* const block =
        rowCount != 0 ? static_cast<uint8_t*>(DEROZ_MALLOC(MemoryLabel::TempAlloc, rowBytes * rowCount)) : nullptr;
    // The second pointer is a source slot just for bilinear scaling. Nearest sampling asks for
    // slot 0 alone, so it does not write through the second one.
    uint8_t* convertedRows[2] = {block, block != nullptr ? block + rowBytes : nullptr};
    // Source row held by each slot; -1 matches no row, so the first request converts.
    int32_t convertedIndex[2] = {-1, -1};
    uint8_t* const destinationTemporary = convertDestination ? block + rowBytes * sourceRowCount : nullptr;

    // The converted copy of source row y in slot `slot`, reusing what is there.
    const auto convertedRow = [&](const int slot, const int32_t y) -> const uint8_t*
    {
        if (convertedIndex[slot] == y)
            return convertedRows[slot];
        // Neighbouring destination rows often share source rows. After rows 2 and 3, a request for
        // 3 and 4 finds row 3 in slot 1, swaps it into slot 0 and converts just row 4.
        const int other = 1 - slot;
        if (sourceRowCount == 2 && convertedIndex[other] == y)
        {
            std::swap(convertedRows[0], convertedRows[1]);
            std::swap(convertedIndex[0], convertedIndex[1]);
            if (convertedIndex[slot] == y)
                return convertedRows[slot];
        }
        RowJob job = {};
        job.destination = convertedRows[slot];
        job.source = source.GetRow(y);
        job.count = uint64_t(sourceWidth);
        toWorking.Run(job);
        convertedIndex[slot] = y;
        return convertedRows[slot];
    };

    const AxisMapping xMap = MapAxis(sourceWidth, destinationWidth, mode);
    const AxisMapping yMap = MapAxis(sourceHeight, destination.GetHeight(), mode);
    uint32_t y = yMap.start;
    for (int32_t row = 0; row < destination.GetHeight(); ++row)
    {
        // Both rows are clamped to the last one, so at the bottom edge y0 and y1 coincide and the
        // vertical weight has no effect.
        const int32_t y0 = MinInt(static_cast<int32_t>(y >> 16), sourceHeight - 1);
        const int32_t y1 = MinInt(y0 + 1, sourceHeight - 1);

        RowJob job = {};
        job.count = uint64_t(destinationWidth);
        job.xStart = xMap.start;
        job.xStep = xMap.step;
        // The fraction of the position is the weight of the lower row.
        job.yWeight = static_cast<int32_t>(y & 0xFFFF);
        job.destination = convertDestination ? destinationTemporary : destination.GetRow(row);
        if (convertSource)
        {
            // Row y0 is fetched first, since this call may swap the slots. The call for y1 then
            // finds y0 in slot 0 and can overwrite slot 1 alone, so job.source keeps its contents.
            job.source = convertedRow(0, y0);
            job.secondSource = bilinear ? (y1 == y0 ? job.source : convertedRow(1, y1)) : job.source;
        }
        else
        {
            job.source = source.GetRow(y0);
            job.secondSource = source.GetRow(y1);
        }

        if (bilinear)
            RunBilinearRow(scaler, job, sourceWidth, workingBytes);
        else
            scaler(job);

        if (convertDestination)
        {
            // The scaled row is complete in the working format before it is converted into the
            // view.
            RowJob out = {};
            out.destination = destination.GetRow(row);
            out.source = destinationTemporary;
            out.count = uint64_t(destinationWidth);
            fromWorking.Run(out);
        }
        // Unsigned arithmetic matters for the final advance: from 32767 rows to 1 the start is
        // 0x3FFF0000 and the step 0x7FFF0000, and their sum exceeds the signed range.
        y += static_cast<uint32_t>(yMap.step);
    }

    if (block != nullptr)
        DEROZ_FREE(MemoryLabel::TempAlloc, block);
}

// Bilinear scaling of a four-float layout into the same layout.
void ScaleFloatRows(const ImageView& destination, const ImageView& source)
{
    // Both views must hold 16-byte pixels of four floats in the same layout, which CanScaleFloat
    // checks beforehand. The channel order does not matter, as each component is blended with its
    // own counterpart.
    const AxisMapping xMap = MapAxis(source.GetWidth(), destination.GetWidth(), kImageBlitBilinear);
    const AxisMapping yMap = MapAxis(source.GetHeight(), destination.GetHeight(), kImageBlitBilinear);
    const int32_t lastColumn = source.GetWidth() - 1;
    const int32_t lastRow = source.GetHeight() - 1;

    uint32_t y = yMap.start;
    for (int32_t row = 0; row < destination.GetHeight(); ++row)
    {
        const int32_t y0 = MinInt(static_cast<int32_t>(y >> 16), lastRow);
        const int32_t y1 = MinInt(y0 + 1, lastRow);
        // Lies in the range 0 to just under 1, so the weights 1 - fy and fy add up to 1.
        const float fy = static_cast<float>(y & 0xFFFF) / 65536.0f;
        const uint8_t* const top = source.GetRow(y0);
        const uint8_t* const bottom = source.GetRow(y1);
        uint8_t* const out = destination.GetRow(row);

        uint32_t x = xMap.start;
        for (int32_t column = 0; column < destination.GetWidth(); ++column)
        {
            const int32_t x0 = MinInt(static_cast<int32_t>(x >> 16), lastColumn);
            // Clamping the neighbour keeps reads inside the row, which the byte scalers achieve
            // with a copied edge pixel.
            const int32_t x1 = MinInt(x0 + 1, lastColumn);
            const float fx = static_cast<float>(x & 0xFFFF) / 65536.0f;
            float result[4];
            for (int c = 0; c < 4; ++c)
            {
                float topLeft, topRight, bottomLeft, bottomRight;
                // Byte offset of component c: component 2 of pixel 2 is at 16 x 2 + 4 x 2 = 40.
                const size_t left = 16 * size_t(x0) + 4 * size_t(c);
                const size_t right = 16 * size_t(x1) + 4 * size_t(c);
                std::memcpy(&topLeft, top + left, 4);
                std::memcpy(&topRight, top + right, 4);
                std::memcpy(&bottomLeft, bottom + left, 4);
                std::memcpy(&bottomRight, bottom + right, 4);
                // Blends horizontally in both rows, then vertically. Halving both axes gives fx =
                // fy = 0.5, so each of the four samples has weight 0.25. Results are not clamped,
                // so values outside 0..1 are kept.
                result[c] = (topLeft * (1.0f - fx) + topRight * fx) * (1.0f - fy) +
                            (bottomLeft * (1.0f - fx) + bottomRight * fx) * fy;
            }
            std::memcpy(out + 16 * size_t(column), result, 16);
            x += static_cast<uint32_t>(xMap.step);
        }
        y += static_cast<uint32_t>(yMap.step);
    }
}

// The float blitter scales only a four-float layout into itself.
bool CanScaleFloat(const TextureFormat source, const TextureFormat destination)
{
    ErrorAndReturnValueIf(source != destination,
                          "Bilinear floating-point blitter is not supported for different pixel formats", false);
    // Of the float family, RGBAFloat and ARGBFloat pass: RGBAHalf takes 8 bytes per pixel and
    // RGBFloat 12.
    ErrorAndReturnValueIf(ImageBytesPerPixel(source) != 16 || IsHalfFormat(source),
                          "Bilinear floating-point blitter is only supported for RGBA float formats", false);
    return true;
}

// Step 5 of the blitter: either side is a float or half layout.
void BlitFloat(const ImageView& destination, const ImageView& source, const bool scale)
{
    if (!scale)
    {
        // Without scaling, the row converters handle layouts on either side, limited to the
        // overlap.
        ConvertRows(destination, source);
        return;
    }

    const TextureFormat sourceFormat = source.GetFormat();
    const TextureFormat destinationFormat = destination.GetFormat();
    if (IsFloatFamily(sourceFormat) && IsFloatFamily(destinationFormat))
    {
        // A refusal has already logged its reason, and the destination keeps its pixels.
        if (CanScaleFloat(sourceFormat, destinationFormat))
            ScaleFloatRows(destination, source);
        return;
    }

    // Between the families the scale runs in the float layout; refuse before
    // any work when it cannot, or when no converter links the two layouts.
    const TextureFormat floatFormat = IsFloatFamily(sourceFormat) ? sourceFormat : destinationFormat;
    // Passing the float format on both sides satisfies the equality check, which leaves the
    // four-float test to decide.
    if (!CanScaleFloat(floatFormat, floatFormat) || !MakeRowConverter(sourceFormat, destinationFormat).IsValid())
        return;

    if (IsFloatFamily(sourceFormat))
    {
        // A float source is scaled first, at the destination's size, and converted afterwards, so
        // rounding to the destination format happens once, after blending.
        OwnedImage scaled(destination.GetWidth(), destination.GetHeight(), sourceFormat);
        if (scaled.IsEmpty())
            return;
        ScaleFloatRows(scaled, source);
        ConvertRows(destination, scaled);
    }
    else
    {
        // Here the source is converted at its own size first, so the blending again runs on
        // floats. The temporary has the source's dimensions, not the destination's.
        OwnedImage converted(source.GetWidth(), source.GetHeight(), destinationFormat);
        if (converted.IsEmpty())
            return;
        ConvertRows(converted, source);
        ScaleFloatRows(destination, converted);
    }
}
} // namespace

void ImageView::Blit(const ImageView& source, const bool sRGB, const int32_t mode)
{
    if (IsEmpty() || source.IsEmpty())
        return;
    // Handled before the mode range check, which would reject it. The sRGB flag is used on this
    // path alone.
    if (mode == kImageBlitRescale)
    {
        RescaleImage(*this, source, sRGB);
        return;
    }
    // An unknown mode leaves the destination unchanged.
    if (mode < kImageBlitCopy || mode > kImageBlitBilinear)
        return;

    // The scaling modes fall back to a plain copy or conversion when the sizes match. Copy mode
    // never scales: with different sizes it works on the overlap.
    const bool scale = mode != kImageBlitCopy && (source.m_Width != m_Width || source.m_Height != m_Height);
    const bool convert = source.m_Format != m_Format;
    if (scale && !FitsScaling(*this, source))
        return;

    // The order of these tests matters. Equal formats without scaling are copied whatever their
    // family, and the float test must precede the last two branches, because ScaleRows works on
    // 8-bit layouts.
    if (!scale && !convert)
        CopyRows(*this, source);
    else if (IsFloatFamily(source.m_Format) || IsFloatFamily(m_Format))
        BlitFloat(*this, source, scale);
    else if (!scale)
        ConvertRows(*this, source);
    else
        ScaleRows(*this, source, mode);
}
