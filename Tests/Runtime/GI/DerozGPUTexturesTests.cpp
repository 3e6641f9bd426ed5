/*
 * Checks the GPU texture objects, their updaters and the allocator behind them. An updater carries
 * the caller's memory address, a texture owns its updater until told to forget it, and ownership
 * is proved by comparing counts of live allocations. The allocator's create calls are expected to
 * answer null, so a failed cube map is told from a held one by the logged errors and the cube map
 * count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/GI/DerozGPUTextures.h"

namespace
{
// The log callback is a plain function without state of its own, so it collects into this static
// list; the list lives on between tests and has to be cleared before use.
std::vector<std::string>& TextureErrors()
{
    static std::vector<std::string> errors;
    return errors;
}

void OnTextureLog(const std::string_view message, std::string_view, const int logType, bool)
{
    if (logType == kLogTypeError)
        TextureErrors().emplace_back(message);
}

Cubemap* FailingCubemap(int32_t, bool)
{
    return nullptr;
}
} // namespace

TEST(DerozGPUTexturesTest, UpdatersAnswerTheirOwnTypeAndAddress)
{
    uint8_t atlas[64] = {};
    DerozGPUTextureUpdater* const updater =
        DerozGPUTextureUpdater::Create(GIKit::kTextureTypeRGBA8, 32, atlas + 8, 4, 2, 0, 6, 1);
    for (int32_t type = 0; type < 8; ++type)
        EXPECT_EQ(updater->IsTextureType(type), type == GIKit::kTextureTypeRGBA8) << type;
    for (const int32_t subImage : {0, 1, 5, -1})
        EXPECT_EQ(updater->GetWriteAddress(subImage), atlas + 8) << subImage;
    EXPECT_EQ(updater->GetPitch(), 32);
    EXPECT_EQ(updater->GetStagingResource(), nullptr);
    EXPECT_TRUE(updater->IsWritable());
    EXPECT_EQ(updater->GetOutputIndex(), 1);

    // Taken when the updater already exists: the texture makes it live + 1, and releasing both
    // ends at live - 1.
    const int64_t live = GIKit::GetLiveAllocationCount();
    DerozGPUTexture* const texture = DerozGPUTexture::Create(updater);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetUpdater(), updater);
    EXPECT_EQ(GIKit::GetLiveAllocationCount(), live + 1);
    // Releasing the texture releases its updater too.
    texture->Release();
    EXPECT_EQ(GIKit::GetLiveAllocationCount(), live - 1);
    EXPECT_EQ(DerozGPUTexture::Create(nullptr), nullptr);
}

TEST(DerozGPUTexturesTest, ATextureWhoseUpdaterIsGoneReleasesOnlyItself)
{
    uint8_t atlas[16] = {};
    DerozGPUTextureUpdater* const updater = DerozGPUTextureUpdater::Create(3, 4, atlas, 1, 1, 0, 6, 0);
    DerozGPUTexture* const texture = DerozGPUTexture::Create(updater);
    updater->Release();
    // The updater is already gone, so the texture must drop its pointer first, or Release would
    // release it a second time.
    texture->ForgetUpdater();
    const int64_t live = GIKit::GetLiveAllocationCount();
    texture->Release();
    EXPECT_EQ(GIKit::GetLiveAllocationCount(), live - 1);
}

TEST(DerozGPUTexturesTest, TheAllocatorAnswersTheKitNone)
{
    TextureErrors().clear();
    RegisterLogCallback(&OnTextureLog);
    DerozGPUTextureAllocator allocator(&FailingCubemap);
    EXPECT_EQ(allocator.CreateTexture(16, 16, 6), nullptr);
    EXPECT_EQ(allocator.CreateVolumeTexture(4, 4, 4, 6), nullptr);
    EXPECT_EQ(allocator.CreateAuxiliaryTexture(), nullptr);
    EXPECT_EQ(allocator.CreateDynamicCubemap(32, 6, 1), nullptr);
    EXPECT_EQ(allocator.CreateDynamicCubemap(32, 6, 1), nullptr);
    // Unregistered ahead of the ASSERT, which leaves the test on failure and would keep the
    // callback in place.
    UnregisterLogCallback(&OnTextureLog);
    // Two errors for five calls: one for each failed cube map, none for the other three kinds.
    ASSERT_EQ(TextureErrors().size(), 2u);
    EXPECT_NE(TextureErrors()[0].find("Error allocating texture for dynamic cubemap."), std::string::npos);
    EXPECT_EQ(allocator.GetCubemapCount(), 0u);
}

#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Tests/Runtime/Graphics/Lighting/LightingTestSupport.h"

using DerozGPUTextureAllocatorTest = LightingTest;

// The kit is answered none, so the allocator keeps the cube map it made and
// destroys it itself.
TEST_F(DerozGPUTextureAllocatorTest, DynamicCubemapsAreHeldAndDestroyedHere)
{
    DerozGPUTextureAllocator allocator;
    EXPECT_EQ(allocator.CreateDynamicCubemap(8, 6, 1), nullptr);
    // Null is the answer on success too, so the count is what shows that a cube map was made.
    ASSERT_EQ(allocator.GetCubemapCount(), 1u);
    dynamic_array<Object*> cubemaps(MemoryLabel::Default);
    Object::FindObjectsOfType(Cubemap::kClassID, cubemaps, false);
    EXPECT_EQ(cubemaps.size(), 1u);
    allocator.ReleaseCubemaps();
    EXPECT_EQ(allocator.GetCubemapCount(), 0u);
    cubemaps.clear();
    Object::FindObjectsOfType(Cubemap::kClassID, cubemaps, false);
    EXPECT_EQ(cubemaps.size(), 0u);
}
