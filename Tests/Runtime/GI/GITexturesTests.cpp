/*
 * Checks the textures that receive GI output: their format, colour space, filter, hide flags and
 * zeroed contents. Lightmap textures are tested once for each listed output kind, and the cubemap
 * once on its own.
 */
#include <gtest/gtest.h>

#include "Runtime/GI/GITextures.h"
#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"
#include "Tests/Runtime/Graphics/Lighting/LightingTestSupport.h"

namespace
{
// Missing or empty data gives false, so a texture that never got its memory fails the check and
// does not pass for having no non-zero byte. The loop covers the whole data block, not just the
// first image.
bool AllZero(const Texture2D& texture)
{
    const SharedTextureData* const data = texture.GetTextureData();
    if (data == nullptr || data->GetDataSize() == 0)
        return false;
    for (int64_t i = 0; i < int64_t(data->GetDataSize()); ++i)
    {
        if (data->GetData()[i] != 0)
            return false;
    }
    return true;
}
} // namespace

using GITexturesTest = LightingTest;

TEST_F(GITexturesTest, LightmapTexturesFollowTheirOutputKind)
{
    // Format and colour space move together in this table: kinds 2 and 3 have lightmap format 2
    // and colour space 0, the others format 0 and colour space 1. The filter is independent of
    // that, with 3 and 4 bilinear and the rest nearest.
    const struct
    {
        int32_t kind;
        int lightmapFormat;
        int colorSpace;
        int filter;
    } kinds[] = {{0, 0, 1, kTexFilterNearest},
                 {2, 2, 0, kTexFilterNearest},
                 {3, 2, 0, kTexFilterBilinear},
                 {4, 0, 1, kTexFilterBilinear},
                 {7, 0, 1, kTexFilterNearest}};
    for (const auto& each : kinds)
    {
        Texture2D* const texture = CreateGILightmapTexture(8, 4, each.kind, "gi output");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetHideFlags(), 61);
        EXPECT_STREQ(texture->GetName(), "gi output");
        EXPECT_EQ(texture->GetDataWidth(), 8);
        EXPECT_EQ(texture->GetTextureFormat(), TextureFormat::RGBA32);
        EXPECT_EQ(texture->GetLightmapFormat(), each.lightmapFormat) << each.kind;
        EXPECT_EQ(texture->GetColorSpace(), each.colorSpace) << each.kind;
        EXPECT_EQ(texture->GetSettings().m_FilterMode, each.filter) << each.kind;
        // The texture may be sampled before the first result is written to it, so its contents
        // must be defined from the start.
        EXPECT_TRUE(AllZero(*texture)) << each.kind;
        EXPECT_TRUE(texture->IsUploaded());
        // Deleted in each round, since the test created it and the next kind makes a new one under
        // the same name.
        Object::Delete(texture);
    }
}

TEST_F(GITexturesTest, TheGICubemapIsATrilinearHiddenCube)
{
    Cubemap* const cubemap = CreateGICubemap(16, true);
    ASSERT_NE(cubemap, nullptr);
    EXPECT_STREQ(cubemap->GetName(), "Deroz GI cubemap");
    EXPECT_EQ(cubemap->GetHideFlags(), 61);
    EXPECT_EQ(cubemap->GetSettings().m_FilterMode, kTexFilterTrilinear);
    EXPECT_EQ(cubemap->GetLightmapFormat(), 2);
    EXPECT_EQ(cubemap->GetColorSpace(), 0);
    // One image for each face of the cube, so the zero check below covers all six.
    EXPECT_EQ(cubemap->GetTextureData()->GetImageCount(), 6);
    EXPECT_TRUE(AllZero(*cubemap));
    Object::Delete(cubemap);
}
