/*
 * Rescales one image into another with the stb resampler, working in a single layout that both
 * formats can be converted to or from. RescaleImage picks that layout, converts the source into a
 * temporary image if the resampler cannot read it as it stands, and resamples. The result goes
 * straight into the destination when its layout allows, else through a second temporary image and
 * a converting blit. If no layout fits or a temporary image comes out empty, the destination is
 * left untouched.
 */
#include "Runtime/Graphics/Textures/Image/ImageRescale.h"

#include <cstdint>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Textures/Image/OwnedImage.h"
#include "Runtime/Graphics/Textures/Image/PixelLayout.h"
#include "Runtime/Graphics/Textures/Image/RowConverter.h"

// The resampler's implementation is compiled here, once, with its work memory
// on the temporary label.
#define STBIR_MALLOC(size, context)                                                                                    \
    ((void)(context), MallocWithLabel((size), kDefaultMemoryAlignment, MemoryLabel::TempAlloc, 0, __FILE__, __LINE__))
// Both macros must be defined before the stb header is included, and the label here must match the
// one used to allocate.
#define STBIR_FREE(pointer, context) ((void)(context), FreeWithLabel((pointer), MemoryLabel::TempAlloc))
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

namespace
{
// Describes a pixel format in the resampler's terms. The alpha channel is an index within the
// pixel, so it is 0 for ARGB32 and 3 for RGBA32.
struct ResampleLayout
{
    TextureFormat format;
    stbir_datatype type;
    int channels;
    int alphaChannel;
};

// The order matters, because ChooseCommonLayout takes the first entry that matches either side.
// RGBA32 with BGRA32 meets in RGBA32, and RGB24 with RGBA32 meets in RGB24, whichever of them is
// the source.
constexpr ResampleLayout kResampleLayouts[] = {
    {TextureFormat::Alpha8, STBIR_TYPE_UINT8, 1, 0},
    {TextureFormat::RGB24, STBIR_TYPE_UINT8, 3, STBIR_ALPHA_CHANNEL_NONE},
    {TextureFormat::BGR24, STBIR_TYPE_UINT8, 3, STBIR_ALPHA_CHANNEL_NONE},
    {TextureFormat::RGBA32, STBIR_TYPE_UINT8, 4, 3},
    {TextureFormat::BGRA32, STBIR_TYPE_UINT8, 4, 3},
    {TextureFormat::ARGB32, STBIR_TYPE_UINT8, 4, 0},
    {TextureFormat::RGBFloat, STBIR_TYPE_FLOAT, 3, STBIR_ALPHA_CHANNEL_NONE},
    {TextureFormat::ARGBFloat, STBIR_TYPE_FLOAT, 4, 0},
    {TextureFormat::RGBAFloat, STBIR_TYPE_FLOAT, 4, 3},
};

const ResampleLayout* FindResampleLayout(const TextureFormat format)
{
    for (const ResampleLayout& layout : kResampleLayouts)
    {
        if (layout.format == format)
            return &layout;
    }
    return nullptr;
}

// The layout both images meet in: the first resampler layout that either
// format is, else the nearest wider 8-bit layout of a 16-bit one.
const ResampleLayout* ChooseCommonLayout(const TextureFormat source, const TextureFormat destination)
{
    for (const ResampleLayout& layout : kResampleLayouts)
    {
        if (layout.format == source || layout.format == destination)
            return &layout;
    }
    const auto either = [&](const TextureFormat format) { return source == format || destination == format; };
    // Reached only when neither format is in the table. The tests run in order too, so ARGB4444
    // with RGB565 meets in ARGB32.
    if (either(TextureFormat::ARGB4444))
        return FindResampleLayout(TextureFormat::ARGB32);
    if (either(TextureFormat::RGBA4444))
        return FindResampleLayout(TextureFormat::RGBA32);
    if (either(TextureFormat::RGB565))
        return FindResampleLayout(TextureFormat::RGB24);
    return nullptr;
}

// Equal formats pass without asking for a row converter, since their pixels need no conversion.
bool CanConvert(const TextureFormat source, const TextureFormat destination)
{
    return source == destination || MakeRowConverter(source, destination).IsValid();
}

// The resampler reads and writes whole rows at the given stride, and floats
// as aligned values: a view is handed over directly only when its rows do not
// overlap and its floats are aligned.
bool IsDirect(const ImageView& view, const ResampleLayout& layout)
{
    // The comparison also turns away a negative stride, so a view whose rows run backwards in
    // memory goes through a temporary image.
    const int64_t rowBytes = view.GetRowBytes();
    if (view.GetFormat() != layout.format || rowBytes < int64_t(view.GetWidth()) * ImageBytesPerPixel(layout.format))
        return false;
    if (layout.type == STBIR_TYPE_FLOAT)
        return rowBytes % alignof(float) == 0 && reinterpret_cast<uintptr_t>(view.GetData()) % alignof(float) == 0;
    return true;
}

void Resample(const ImageView& destination, const ImageView& source, const ResampleLayout& layout, const bool sRGB)
{
    // Each axis chooses its own filter: Mitchell when it shrinks, cubic B-spline when it grows or
    // stays equal. Going from 100x50 to 50x80 uses Mitchell across and the B-spline down.
    const stbir_filter horizontal =
        destination.GetWidth() < source.GetWidth() ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    const stbir_filter vertical =
        destination.GetHeight() < source.GetHeight() ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    // The 0 after the alpha channel is the flags argument. With no flags stb treats alpha as not
    // premultiplied and weights the colours by it while filtering.
    stbir_resize(source.GetData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(), destination.GetData(),
                 destination.GetWidth(), destination.GetHeight(), destination.GetRowBytes(), layout.type,
                 layout.channels, layout.alphaChannel, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, horizontal, vertical,
                 sRGB ? STBIR_COLORSPACE_SRGB : STBIR_COLORSPACE_LINEAR, nullptr);
}
} // namespace

void RescaleImage(ImageView& destination, const ImageView& source, const bool sRGB)
{
    const ResampleLayout* const layout = ChooseCommonLayout(source.GetFormat(), destination.GetFormat());
    // Both conversions are checked before anything is allocated or written, so an unreachable
    // format costs nothing.
    if (layout == nullptr || !CanConvert(source.GetFormat(), layout->format) ||
        !CanConvert(layout->format, destination.GetFormat()))
        return;

    // Declared outside the branch because input may point at it until the resampling is done.
    OwnedImage convertedSource;
    const ImageView* input = &source;
    if (!IsDirect(source, *layout))
    {
        convertedSource = OwnedImage(source.GetWidth(), source.GetHeight(), layout->format);
        if (convertedSource.IsEmpty())
            return;
        // Both images have the same size, so the copy only changes the format and covers every
        // pixel.
        convertedSource.Blit(source, kImageBlitCopy);
        input = &convertedSource;
    }

    if (IsDirect(destination, *layout))
    {
        Resample(destination, *input, *layout, sRGB);
        return;
    }
    // Used when the destination has another format, or a stride or alignment the resampler cannot
    // take; the final blit writes it in the destination's own layout.
    OwnedImage resampled(destination.GetWidth(), destination.GetHeight(), layout->format);
    if (resampled.IsEmpty())
        return;
    Resample(resampled, *input, *layout, sRGB);
    destination.Blit(resampled, kImageBlitCopy);
}
