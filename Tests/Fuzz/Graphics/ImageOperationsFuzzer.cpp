// Image operations with formats, sizes, strides and modes chosen by the input,
// each over buffers of exactly the bytes its views cover, so that any access
// outside a view is reported.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Graphics/Textures/Image/ImageOperations.h"
#include "Runtime/Graphics/Textures/Image/OwnedImage.h"
#include "Runtime/Graphics/Textures/Image/PixelLayout.h"

namespace
{
// Turns a byte string into one image operation and its arguments. The first byte selects the
// operation, and every later parameter comes from the same Input cursor, so adding, removing or
// reordering a read changes what saved inputs mean. FuzzImage draws a format, size and stride and
// builds a matching buffer and view, while the mip and block-copy helpers size their own raw
// buffers. Pixel contents come from Fill, which does not move the cursor, so the same bytes can
// serve as pixels and as later parameters.
class Input
{
public:
    Input(const uint8_t* data, const size_t size) : m_Data(data), m_Size(size) {}

    // Past the end this yields 0 without advancing, so a short input still gives every parameter a
    // value, and Range then returns its low bound.
    uint8_t Byte() { return m_Position < m_Size ? m_Data[m_Position++] : 0; }
    int32_t Range(const int32_t low, const int32_t high)
    {
        // Two bytes are consumed per value, and high must not be below low. In Range(-60, 60) a
        // combined value of 300 gives -60 + 300 % 121 = -2.
        const uint32_t value = uint32_t(Byte()) | (uint32_t(Byte()) << 8);
        return low + static_cast<int32_t>(value % uint32_t(high - low + 1));
    }
    TextureFormat Format()
    {
        // Every number of the table, the internal layouts, and a few that are
        // not formats at all.
        const int32_t pick = Range(0, 66);
        if (pick <= 61)
            return static_cast<TextureFormat>(pick);
        // Picks 62 to 66 index this table from 0 to 4, so a pick of 64 gives -1.
        static constexpr int32_t kOthers[] = {1000, 1001, -1, 62, 999};
        return static_cast<TextureFormat>(kOthers[pick - 62]);
    }
    // Fills bytes from the rest of the input, cycling over it.
    void Fill(std::vector<uint8_t>& bytes)
    {
        // The modulo below would divide by zero; the buffer keeps the zeros it was resized with.
        if (m_Size == 0)
            return;
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = m_Data[(m_Position + i) % m_Size];
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

// A view over a buffer of exactly its rows: (height - 1) strides plus one row.
struct FuzzImage
{
    explicit FuzzImage(Input& input)
    {
        format = input.Format();
        width = input.Range(0, 48);
        height = input.Range(0, 48);
        const int32_t pixelBytes = ImageBytesPerPixel(format);
        const int32_t rowBytes = width * pixelBytes + input.Range(0, 7);
        // The last row carries no stride padding, so touching padding after it leaves the buffer.
        // Width 3 at 4 bytes per pixel with 2 extra bytes makes a 14-byte stride, and height 2
        // then needs 14 + 12 = 26 bytes.
        const size_t bytesNeeded = width > 0 && height > 0 && pixelBytes > 0
                                       ? size_t(rowBytes) * size_t(height - 1) + size_t(width) * size_t(pixelBytes)
                                       : 0;
        bytes.resize(bytesNeeded);
        input.Fill(bytes);
        // The view points into bytes, which must not be resized afterwards.
        view = ImageView(width, height, rowBytes, format, bytes.empty() ? nullptr : bytes.data());
    }

    TextureFormat format;
    int32_t width;
    int32_t height;
    std::vector<uint8_t> bytes;
    ImageView view;
};

void FuzzMips(Input& input)
{
    const TextureFormat format = input.Format();
    const int32_t width = input.Range(1, 40);
    const int32_t height = input.Range(1, 40);
    const int32_t depth = input.Range(1, 6);
    const size_t pixelBytes = size_t(ImageBytesPerPixel(format));

    size_t total = 0;
    // Each level halves every dimension, stopping at 1. A 5 x 3 x 1 image over three levels takes
    // 15 + 2 + 1 = 18 pixels.
    for (int32_t w = width, h = height, d = depth, level = 0; level < MipLevelCount3D(width, height, depth); ++level)
    {
        total += pixelBytes * size_t(w) * size_t(h) * size_t(d);
        w = w / 2 > 0 ? w / 2 : 1;
        h = h / 2 > 0 ? h / 2 : 1;
        d = d / 2 > 0 ? d / 2 : 1;
    }
    std::vector<uint8_t> chain(total);
    input.Fill(chain);
    GenerateMipLevels(chain.empty() ? nullptr : chain.data(), width, height, depth, format);
}

void FuzzBlockCopy(Input& input)
{
    const TextureFormat format = input.Format();
    // The two sizes are drawn independently, so the destination may be smaller than the source in
    // either direction.
    const int32_t sourceWidth = input.Range(0, 40);
    const int32_t sourceHeight = input.Range(0, 40);
    const int32_t destinationWidth = input.Range(0, 48);
    const int32_t destinationHeight = input.Range(0, 48);
    const bool zeroRest = (input.Byte() & 1) != 0;
    std::vector<uint8_t> source(size_t(ImageByteSize(sourceWidth, sourceHeight, format)));
    std::vector<uint8_t> destination(size_t(ImageByteSize(destinationWidth, destinationHeight, format)));
    input.Fill(source);
    CopyCompressedImagePadded(format, source.empty() ? nullptr : source.data(), sourceWidth, sourceHeight,
                              destination.empty() ? nullptr : destination.data(), destinationWidth, destinationHeight,
                              zeroRest);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    Input input(data, size);
    switch (input.Byte() % 8)
    {
    case 0:
    {
        FuzzImage source(input);
        FuzzImage destination(input);
        const int32_t mode = input.Range(-1, 4);
        const bool sRGB = (input.Byte() & 1) != 0;
        destination.view.Blit(source.view, sRGB, mode);
        break;
    }
    case 1:
    {
        FuzzImage image(input);
        const ColorRGBA32 color(input.Byte(), input.Byte(), input.Byte(), input.Byte());
        image.view.Clear(color, input.Range(0, 3));
        break;
    }
    case 2:
    {
        FuzzImage image(input);
        image.view.FlipRows();
        break;
    }
    case 3:
        FuzzMips(input);
        break;
    case 4:
    {
        FuzzImage image(input);
        PadImageEdges(image.view, input.Range(-2, 52), input.Range(-2, 52));
        break;
    }
    case 5:
        FuzzBlockCopy(input);
        break;
    case 6:
    {
        FuzzImage source(input);
        FuzzImage destination(input);
        // Images are at most 48 on a side, so these offsets can place the source wholly outside
        // the destination on any side.
        const int32_t x = input.Range(-60, 60);
        const int32_t y = input.Range(-60, 60);
        destination.view.BlitAt(
            x, y,
            source.view.SubView(input.Range(-4, 50), input.Range(-4, 50), input.Range(-4, 50), input.Range(-4, 50)));
        break;
    }
    default:
    {
        FuzzImage source(input);
        OwnedImage image;
        image.CopyFrom(source.view, (input.Byte() & 1) != 0);
        image.Resize(input.Range(0, 40), input.Range(0, 40), input.Format(), input.Range(0, 3));
        // The source is a sub-view of the very image being overwritten, and its 8 x 8 area can
        // reach past an image that Resize left smaller.
        image.CopyFrom(image.SubView(input.Range(0, 8), input.Range(0, 8), 8, 8), false);
        image.Reformat(input.Range(0, 40), input.Range(0, 40), input.Format(), (input.Byte() & 1) != 0);
        break;
    }
    }
    return 0;
}
