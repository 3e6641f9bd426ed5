#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Runtime/Graphics/Textures/Image/RowConverter.h"
#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"

namespace
{
std::atomic<int> g_Destroyed{0};

class CountedTextureData : public SharedTextureData
{
public:
    CountedTextureData() : SharedTextureData(MemoryLabel::Texture, 8, 8, TextureFormat::RGBA32, 256, 1, 1, false, true)
    {
    }
    ~CountedTextureData() override { g_Destroyed.fetch_add(1); }
};
} // namespace

// The main thread and an upload thread hold the same block; the last of many
// releases on either side destroys it exactly once, after every holder's reads.
TEST(SharedTextureDataThreadTests, TwoHoldersDestroyTheBlockOnce)
{
    for (int round = 0; round < 200; ++round)
    {
        g_Destroyed.store(0);
        void* const storage = NewWithLabel(sizeof(CountedTextureData), MemoryLabel::Texture,
                                           alignof(CountedTextureData), __FILE__, __LINE__);
        CountedTextureData* const data = new (storage) CountedTextureData();
        data->GetData()[0] = 1;

        constexpr int kHolds = 50;
        const auto holder = [data]
        {
            for (int i = 0; i < kHolds; ++i)
            {
                data->Retain();
                volatile uint8_t read = data->GetData()[0];
                (void)read;
                data->Release(MemoryLabel::Texture);
            }
        };
        data->Retain();
        std::thread other(
            [&]
            {
                holder();
                data->Release(MemoryLabel::Texture);
            });
        holder();
        data->Release(MemoryLabel::Texture);
        other.join();
        ASSERT_EQ(g_Destroyed.load(), 1);
    }
}

// The grey and half tables are complete before any image work: the first
// conversions of a process, on two threads at once, only read them.
TEST(ImageThreadTests, FirstConversionsOnTwoThreadsOnlyReadTheTables)
{
    const auto blits = []
    {
        const uint8_t colour[3 * 2] = {255, 255, 255, 10, 20, 30};
        uint8_t grey[2] = {};
        RowConverter toGrey = MakeRowConverter(TextureFormat::RGB24, TextureFormat::Luminance8);
        RowJob job = {};
        job.destination = grey;
        job.source = colour;
        job.count = 2;
        RunRowConverter(toGrey, job);
        EXPECT_EQ(grey[0], 254);
        const float values[4] = {0.5f, 1.0f, 2.0f, 65520.0f};
        uint16_t halves[4] = {};
        ImageView(4, 1, 8, TextureFormat::RHalf, halves)
            .Blit(ImageView(4, 1, 16, TextureFormat::RFloat, const_cast<float*>(values)), kImageBlitCopy);
        EXPECT_EQ(halves[3], 0x7C00);
    };
    std::thread other(blits);
    blits();
    other.join();
}
