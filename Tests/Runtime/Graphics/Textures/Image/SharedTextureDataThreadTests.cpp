#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>

#include "Runtime/Core/Memory/MemoryManager.h"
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
