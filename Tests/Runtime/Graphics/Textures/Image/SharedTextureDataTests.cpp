/*
 * Checks how a texture's pixel block is laid out: where each mip level of each image starts, how
 * many bytes the block holds, what it is filled with, and when a view is refused. Blocks come from
 * CreateData and are read through GetMipImage or MipImage; the first test also lays a
 * TexturePixelsRef over the same bytes and expects the same addresses. A block is given back with
 * Release under the memory label it was created with. The last test needs no block, only a small
 * stack array.
 */
#include <gtest/gtest.h>

#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"

namespace
{
// Builds the object by placement new in labelled storage, so callers end its life with Release and
// the same label, not with delete. The image size passed on is the mip chain of one image; the
// image count goes in separately.
SharedTextureData* CreateData(const int32_t width, const int32_t height, const TextureFormat format,
                              const int32_t imageCount, const int32_t mipCount, const bool fill, const bool allocate)
{
    void* const storage =
        NewWithLabel(sizeof(SharedTextureData), MemoryLabel::Texture, alignof(SharedTextureData), __FILE__, __LINE__);
    const int64_t imageSize = MipChainByteSize(width, height, format, mipCount);
    return new (storage)
        SharedTextureData(MemoryLabel::Texture, width, height, format, imageSize, imageCount, mipCount, fill, allocate);
}
} // namespace

TEST(SharedTextureDataTests, MipImagesLieWhereTheChainPutsThem)
{
    struct Case
    {
        int32_t width, height;
        TextureFormat format;
        int32_t imageCount, mipCount;
        int32_t image, mip;
        bool found;
        int32_t levelWidth, levelHeight;
        // Bytes from the start of the block: whole chains of the earlier images, then the larger
        // levels of this one. Mip 2 of a 4 x 4 RGBA32 image lies at 64 + 16 = 80.
        int64_t offset;
    };
    const Case cases[] = {
        {4, 4, TextureFormat::RGBA32, 1, 3, 0, 2, true, 1, 1, 80},
        {4, 4, TextureFormat::ARGB32, 1, 3, 0, 1, true, 2, 2, 64},
        {1, 8, TextureFormat::Alpha8, 1, 4, 0, 3, true, 1, 1, 8 + 4 + 2},
        {4, 2, TextureFormat::RGB24, 6, 2, 5, 1, true, 2, 1, 5 * (24 + 6) + 24},
        // Indices outside the block's images and levels.
        {4, 4, TextureFormat::RGBA32, 1, 3, 1, 0, false, 0, 0, 0},
        {4, 4, TextureFormat::RGBA32, 1, 3, 0, 3, false, 0, 0, 0},
        {4, 4, TextureFormat::RGBA32, 1, 3, -1, 0, false, 0, 0, 0},
        // Block-compressed: no views.
        {8, 8, TextureFormat::DXT5, 1, 2, 0, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << ToInt(c.format) << " image " << c.image << " mip " << c.mip);
        SharedTextureData* const data = CreateData(c.width, c.height, c.format, c.imageCount, c.mipCount, true, true);
        // Starts as a recognisable 1 x 1 view, so that a refused call which still wrote to it
        // would show.
        ImageView view(1, 1, 1, TextureFormat::Alpha8, data);
        EXPECT_EQ(data->GetMipImage(c.image, c.mip, view), c.found);
        if (c.found)
        {
            EXPECT_EQ(view.GetWidth(), c.levelWidth);
            EXPECT_EQ(view.GetHeight(), c.levelHeight);
            // Rows are packed without padding: a level 2 pixels wide in RGB24 has rows of 6 bytes.
            EXPECT_EQ(view.GetRowBytes(), c.levelWidth * TextureFormatBytesPerPixel(c.format));
            EXPECT_EQ(view.GetData(), data->GetData() + c.offset);
            EXPECT_EQ(data->MipImage(c.image, c.mip).GetData(), view.GetData());

            const TexturePixelsRef ref = {
                data->GetData(), data->GetImageSize(), c.width, c.height, c.imageCount, c.format, c.mipCount};
            EXPECT_EQ(ref.GetMipImage(c.image, c.mip).GetData(), view.GetData());
        }
        else
        {
            // Left as it was.
            EXPECT_EQ(view.GetWidth(), 1);
            EXPECT_TRUE(data->MipImage(c.image, c.mip).IsEmpty());
        }
        data->Release(MemoryLabel::Texture);
    }
}

TEST(SharedTextureDataTests, BlockSizeFillAndTail)
{
    SharedTextureData* const filled = CreateData(4, 4, TextureFormat::RGBA32, 2, 3, true, true);
    // One RGBA32 chain is 64 + 16 + 4 = 84 bytes. Two images follow each other, and 4 tail bytes
    // come after the last; the loop below expects the fill value in the tail too.
    ASSERT_EQ(filled->GetDataSize(), size_t(2 * 84 + 4));
    for (size_t i = 0; i < filled->GetDataSize(); ++i)
        ASSERT_EQ(filled->GetData()[i], 0xCD) << i;
    filled->Release(MemoryLabel::Texture);

    SharedTextureData* const compressed = CreateData(8, 8, TextureFormat::ETC2_RGBA8, 1, 1, true, true);
    // A block-compressed format gets no tail, so the size is exactly that of the image.
    EXPECT_EQ(compressed->GetDataSize(), size_t(ImageByteSize(8, 8, TextureFormat::ETC2_RGBA8)));
    compressed->Release(MemoryLabel::Texture);

    // Without allocation the dimensions are set but there are no bytes, so even levels within
    // range are refused.
    SharedTextureData* const empty = CreateData(4, 4, TextureFormat::RGBA32, 1, 3, true, false);
    EXPECT_EQ(empty->GetDataSize(), 0u);
    ImageView view;
    for (int32_t mip = 0; mip < 3; ++mip)
        EXPECT_FALSE(empty->GetMipImage(0, mip, view));
    empty->Release(MemoryLabel::Texture);

    // The tail is as long as one pixel, 4 channels x 4 bytes here, and 0 for formats without a
    // size per pixel.
    EXPECT_EQ(GetTexturePixelTailBytes(TextureFormat::RGBAFloat), 16);
    EXPECT_EQ(GetTexturePixelTailBytes(TextureFormat::ASTC_RGBA_12x12), 0);
    EXPECT_EQ(GetTexturePixelTailBytes(TextureFormat::CrunchFormat28), 0);
}

TEST(SharedTextureDataTests, PixelsRefClearKeepsTheFormat)
{
    uint8_t pixels[16] = {};
    // 2 x 2 pixels of 4 bytes use the array exactly.
    TexturePixelsRef ref = {pixels, 16, 2, 2, 1, TextureFormat::RGBA32, 1};
    EXPECT_FALSE(ref.GetMipImage(0, 0).IsEmpty());
    ref.Clear();
    EXPECT_EQ(ref.pixels, nullptr);
    EXPECT_EQ(ref.imageSize, 0);
    EXPECT_EQ(ref.width, 0);
    EXPECT_EQ(ref.mipCount, 0);
    EXPECT_EQ(ref.format, TextureFormat::RGBA32);
    EXPECT_TRUE(ref.GetMipImage(0, 0).IsEmpty());
}
