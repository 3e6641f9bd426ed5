/*
 * Checks that decoding an ETC image writes the colour bytes of the texels inside the image and
 * nothing else, and that four kinds of animation binding return an empty serialized property name.
 * The image test decodes each block on its own as the reference and compares it with the matching
 * part of the whole image.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Meshes/Renderers/RendererAnimationBindings.h"
#include "Runtime/Graphics/Textures/Image/EtcDecoder.h"
#include "Runtime/Mono/MonoBehaviourAnimationBinding.h"

// A 6 x 5 image of 2 x 2 blocks: the edge blocks are clipped to the image,
// only red, green and blue are written, and nothing past the destination.
TEST(SharedOperationsTest, ETCImagesKeepTheDestinationsAlpha)
{
    const uint8_t blocks[4][8] = {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0},
                                  {0xF8, 0x07, 0x3C, 0x02, 0x0F, 0xF0, 0x55, 0xAA},
                                  {0x81, 0x42, 0x24, 0x19, 0xC3, 0x3C, 0x99, 0x66},
                                  {0x00, 0xFF, 0x11, 0xEE, 0x22, 0xDD, 0x33, 0xCC}};
    constexpr int32_t kWidth = 6;
    constexpr int32_t kHeight = 5;
    // 6 x 5 texels of 4 bytes take 120 bytes. The 16 after them are a guard, and the filler also
    // stands in for the alpha that must survive.
    std::vector<uint8_t> destination(kWidth * kHeight * 4 + 16, 0x5A);
    DecodeETCImage(destination.data(), &blocks[0][0], kWidth, kHeight, kWidth, kHeight);

    for (int32_t block = 0; block < 4; ++block)
    {
        uint8_t expected[64];
        DecodeEtcBlock(TextureFormat::ETC_RGB4, blocks[block], expected);
        for (int32_t y = 0; y < 4; ++y)
        {
            for (int32_t x = 0; x < 4; ++x)
            {
                // Blocks run row by row, two to a row. Block 3 starts at (4, 4), so only its
                // texels (4, 4) and (5, 4) lie within 6 x 5.
                const int32_t px = (block % 2) * 4 + x;
                const int32_t py = (block / 2) * 4 + y;
                if (px >= kWidth || py >= kHeight)
                    continue;
                const uint8_t* const pixel = &destination[size_t(py * kWidth + px) * 4];
                // Compares three bytes only, because the alpha of the reference block is not
                // copied to the image.
                EXPECT_EQ(std::memcmp(pixel, expected + (y * 4 + x) * 4, 3), 0) << px << ", " << py;
                EXPECT_EQ(pixel[3], 0x5A) << px << ", " << py;
            }
        }
    }
    for (size_t i = kWidth * kHeight * 4; i < destination.size(); ++i)
        EXPECT_EQ(destination[i], 0x5A) << "past the image at " << i;
}

TEST(SharedOperationsTest, BindingsNameNoSerializedProperty)
{
    const RendererAnimationBinding renderer;
    const RendererMaterialAnimationBinding material;
    const SpriteRendererAnimationBinding sprite;
    const MonoBehaviourPropertyBinding script;
    const IAnimationBinding* const bindings[] = {&renderer, &material, &sprite, &script};
    GenericBinding binding;
    binding.attribute = 42;
    for (const IAnimationBinding* const each : bindings)
        EXPECT_TRUE(each->GetSerializedPropertyName(binding).empty());
}
