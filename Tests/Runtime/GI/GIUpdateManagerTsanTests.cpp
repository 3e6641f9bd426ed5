/*
 * Stresses the GI update manager with many threads at once, so that a race detector or a wrong
 * final count can expose missing synchronisation. The main thread queues commands for a hundred
 * updates while a worker drains them and four pool threads solve. Output goes to plain memory
 * textures that count the writes. The results are read only after the queue is flushed, and the
 * write counts only after the worker has stopped.
 */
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
    // Does nothing because the allocator below owns the texture. Its write count can thus still be
    // read after the kit has released it.
    void Release() override {}
    GIKit::IGpuTextureUpdater* GetUpdater() override { return this; }
    // Returns the same block whatever the argument. With a pitch of 8 * 4 = 32 bytes it holds
    // exactly 8 rows, so outputs must not be larger than 8 x 8.
    void* GetWriteAddress(int32_t) override { return texels; }
    int32_t GetPitch() override { return 8 * 4; }
    void* GetStagingResource() override { return nullptr; }
    bool IsWritable() override { return true; }
    // May be called from several threads. Relaxed order is enough, because the counter guards no
    // other data and is summed only after the worker has stopped.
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
    // Ignores the requested size and always makes an 8 x 8 texture, which fits the only size the
    // test asks for.
    GIKit::IOutputTexture* CreateTexture(int32_t, int32_t, int32_t) override
    {
        textures.emplace_back(std::make_unique<PlainTexture>());
        // The kit keeps a plain pointer. It stays valid while the vector grows, because only the
        // owning pointers move and not the textures.
        return textures.back().get();
    }
    GIKit::IOutputTexture* CreateDynamicCubemap(int32_t, int32_t, int32_t) override { return nullptr; }
    GIKit::IOutputTexture* CreateVolumeTexture(int32_t, int32_t, int32_t, int32_t) override { return nullptr; }

    // Made on the main thread while it allocates systems.
    std::vector<std::unique_ptr<PlainTexture>> textures;
};
} // namespace

// The main thread queues systems, probe sets, lights and environments while
// the kit's worker drains them and hands the solver's phases to four pool
// threads.
TEST(GIUpdateManagerTsanTest, TheWorkerAndFourPoolThreadsOverAHundredUpdates)
{
    PlainAllocator allocator;
    HLRTThreadGroup* const group = HLRTThreadGroup::Create(4);
    HLRTManager* const manager = HLRTManager::Create(HLRTManager::MakeProperties(&allocator, group));
    // Sixteen systems with the hashes (i, 31 * i). Even numbers are directional, so both variants
    // are solved side by side.
    for (uint64_t i = 1; i <= 16; ++i)
    {
        GIKit::SystemDescription description;
        description.guid = Hash128(i, i * 31);
        description.outputWidth = 8;
        description.outputHeight = 8;
        description.directional = i % 2 == 0;
        manager->AddSystem(manager->AllocateSystem(description));
    }
    constexpr uint32_t kProbes = 6;
    // The kit writes its results straight into this vector, so it must outlive the manager's work
    // and must not be resized. The fill of -1 marks coefficients that were never solved.
    std::vector<float> output(kProbes * GIKit::kProbeCoefficientCount, -1.0f);
    std::vector<float> positions(kProbes * 4);
    for (uint32_t i = 0; i < kProbes * 4; ++i)
        positions[i] = float(i);
    GIKit::RadProbeSetCore core;
    // The guid is derived from the core, so the header is filled in before it is computed.
    core.header[16] = 0x77;
    const Hash128 probeSetGuid = GIKit::GetProbeSetGuid(core);
    manager->AddProbeSet(manager->AllocateProbeSet(&core, 0, positions.data(), kProbes, 9, output.data()));
    std::vector<uint8_t> environment(2 * 2 * 96, 0x40);
    for (int update = 0; update < 100; ++update)
    {
        // True at 5, 15 and so on up to 95, which removes systems 1 to 10 while they may be in use
        // and leaves 16 - 10 = 6.
        if (update % 10 == 5)
            manager->RemoveSystem(Hash128(uint64_t(update / 10 + 1), uint64_t(update / 10 + 1) * 31), false);
        if (update % 7 == 0)
        {
            GIKit::LightRecord light;
            light.type = GIKit::kLightTypePoint;
            // The key cycles through 0, 1 and 2, as updates 0, 7 and 14 show. Later calls change
            // these three lights and add no more.
            manager->UpdateLight(Hash128(uint64_t(update % 3), 1), light, false, true, 0, 1);
        }
        if (update % 20 == 0)
        {
            manager->SetEnvironment(Hash128(0, 8), 2, environment.data());
            manager->EnvironmentChanged();
        }
        manager->SetParameter(GIKit::ObjectKind::ProbeSet, probeSetGuid, GIKit::ObjectParameter::EnvironmentGuid,
                              Hash128(0, 8));
        manager->Update();
    }
    // Waits for the queued work to finish. The counts and probe output below are read without a
    // lock, so they must come after this.
    manager->FlushCommands();
    EXPECT_EQ(manager->GetCompletedUpdateCount(), 100);
    EXPECT_EQ(manager->GetSystemCount(), 6);
    EXPECT_EQ(manager->GetLightCount(), 3);
    EXPECT_EQ(manager->GetEnvironmentResolution(), 2);
    ASSERT_NE(manager->FindProbeSet(probeSetGuid), nullptr);
    EXPECT_EQ(manager->FindProbeSet(probeSetGuid)->environmentGuid, Hash128(0, 8));
    for (uint32_t probe = 0; probe < kProbes; ++probe)
    {
        // The last argument is the number of updates, so the value matches only if none was lost
        // or run twice.
        EXPECT_EQ(output[probe * GIKit::kProbeCoefficientCount + 4],
                  GIKit::MultithreadCpuUpdateManager::SolvedProbeCoefficient(&positions[probe * 4], 4, 3, 100));
    }
    manager->StopWorkerThread();
    int total = 0;
    // Textures of removed systems are still in the list, so their writes count too.
    for (const auto& texture : allocator.textures)
        total += texture->written.load();
    EXPECT_GT(total, 0);
    // Released last, while the allocator and the vectors it was given are still alive.
    manager->Release();
}
