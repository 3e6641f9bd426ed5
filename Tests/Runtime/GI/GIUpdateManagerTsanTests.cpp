#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GI/HLRTThreadGroup.h"

namespace
{
// Output textures over memory of their own, counting the kit's writes.
class PlainTexture final : public GIKit::IOutputTexture, public GIKit::IGpuTextureUpdater
{
public:
    void Release() override {}
    GIKit::IGpuTextureUpdater* GetUpdater() override { return this; }
    void* GetWriteAddress(int32_t) override { return texels; }
    int32_t GetPitch() override { return 8 * 4; }
    void* GetStagingResource() override { return nullptr; }
    bool IsWritable() override { return true; }
    void OnOutputWritten() override { written.fetch_add(1, std::memory_order_relaxed); }
    void OnBeginWrite() override {}
    void OnEndWrite() override {}
    void OnDiscard() override {}
    bool IsTextureType(int32_t type) override { return type == GIKit::kTextureTypeRGBA8; }

    uint8_t texels[8 * 8 * 4] = {};
    std::atomic<int> written{0};
};

class PlainAllocator final : public GIKit::IGpuTextureAllocator
{
public:
    GIKit::IOutputTexture* CreateAuxiliaryTexture() override { return nullptr; }
    GIKit::IOutputTexture* CreateTexture(int32_t, int32_t, int32_t) override
    {
        textures.emplace_back(std::make_unique<PlainTexture>());
        return textures.back().get();
    }
    GIKit::IOutputTexture* CreateDynamicCubemap(int32_t, int32_t, int32_t) override { return nullptr; }
    GIKit::IOutputTexture* CreateVolumeTexture(int32_t, int32_t, int32_t, int32_t) override { return nullptr; }

    // Made on the kit's worker, read by the test after a flush.
    std::vector<std::unique_ptr<PlainTexture>> textures;
};
} // namespace

// The main thread queues systems and updates while the kit's worker drains
// them and hands the solver's phases to four pool threads.
TEST(GIUpdateManagerTsanTest, TheWorkerAndFourPoolThreadsOverAHundredUpdates)
{
    PlainAllocator allocator;
    HLRTThreadGroup* const group = HLRTThreadGroup::Create(4);
    HLRTManager* const manager = HLRTManager::Create(HLRTManager::MakeProperties(&allocator, group));
    for (uint64_t i = 1; i <= 16; ++i)
    {
        GIKit::SystemDescription description;
        description.guid = Hash128(i, i * 31);
        description.outputWidth = 8;
        description.outputHeight = 8;
        description.directional = i % 2 == 0;
        manager->EnqueueAddSystem(description);
    }
    for (int update = 0; update < 100; ++update)
    {
        if (update % 10 == 5)
            manager->EnqueueRemoveSystem(Hash128(uint64_t(update / 10 + 1), uint64_t(update / 10 + 1) * 31));
        manager->Update();
    }
    manager->FlushCommands();
    EXPECT_EQ(manager->GetCompletedUpdateCount(), 100);
    EXPECT_EQ(manager->GetSystemCount(), 6);
    manager->StopWorkerThread();
    int total = 0;
    for (const auto& texture : allocator.textures)
        total += texture->written.load();
    EXPECT_GT(total, 0);
    manager->Release();
}
