/*
 * Checks how a GI update manager spreads its solving over a pool of worker threads, using plain
 * memory in place of GPU textures. A typical test hands an allocator and a thread group to a
 * manager, adds systems, calls Update and then FlushCommands, and reads the counts left by the
 * workers only after that flush. Releasing the manager comes last, while the allocator and its
 * textures still live, because the release is checked through them. Other tests drive a group
 * directly and judge it by its console lines, which are gathered in static storage under a mutex.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GI/HLRTThreadGroup.h"

namespace
{
// Console lines from any thread.
class ThreadSafeConsole
{
public:
    ThreadSafeConsole()
    {
        // Clearing comes before the callback is set, so a new capture starts empty and loses no
        // line logged after that.
        Lines().clear();
        SetConsoleOutputCallback(&ThreadSafeConsole::Callback);
    }
    ~ThreadSafeConsole() { SetConsoleOutputCallback(nullptr); }
    int Count(const std::string& text) const
    {
        // Counts lines that hold the text anywhere, each line once at most, so callers can pass
        // just a fragment of a message.
        std::lock_guard<std::mutex> lock(Mutex());
        int count = 0;
        for (const std::string& line : Lines())
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

private:
    // The mutex and the list are function statics because the callback is a plain function pointer
    // with no object to reach. Two captures alive at once would therefore share their lines.
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static int Callback(int, const char* format, va_list arguments)
    {
        // A longer message is cut to 511 characters and a terminator, so Count matches only text
        // within that part. Formatting goes to a local buffer first, and the lock covers just the
        // append.
        char text[512];
        vsnprintf(text, sizeof(text), format, arguments);
        std::lock_guard<std::mutex> lock(Mutex());
        Lines().emplace_back(text);
        return 0;
    }
};

// Output textures whose updater counts the kit's writes; the test owns them.
class CountingTexture final : public GIKit::IOutputTexture, public GIKit::IGpuTextureUpdater
{
public:
    // Borrows the texel memory, which its owner must keep alive for as long as the manager may
    // write to it.
    CountingTexture(uint8_t* texels, int32_t pitch) : m_Texels(texels), m_Pitch(pitch) {}
    // Sets a flag and frees nothing, so tests can still read the counts after the manager has let
    // go of the texture.
    void Release() override { released = true; }
    GIKit::IGpuTextureUpdater* GetUpdater() override { return this; }
    // Address of the output's first texel. The following rows lie m_Pitch bytes apart, which can
    // be more than the output's own width when it sits inside an atlas.
    void* GetWriteAddress(int32_t) override { return m_Texels; }
    int32_t GetPitch() override { return m_Pitch; }
    void* GetStagingResource() override { return nullptr; }
    bool IsWritable() override { return true; }
    // Pool threads may report writes at the same time, hence the atomic. Relaxed order is enough
    // because the count publishes no other data.
    void OnOutputWritten() override { written.fetch_add(1, std::memory_order_relaxed); }
    void OnBeginWrite() override {}
    void OnEndWrite() override {}
    void OnDiscard() override {}
    bool IsTextureType(int32_t type) override { return type == GIKit::kTextureTypeRGBA8; }

    std::atomic<int> written{0};
    bool released = false;

private:
    uint8_t* m_Texels;
    int32_t m_Pitch;
};

// Hands out one counting texture of 4 x 4 texels per request.
class CountingAllocator final : public GIKit::IGpuTextureAllocator
{
public:
    GIKit::IOutputTexture* CreateAuxiliaryTexture() override { return nullptr; }
    GIKit::IOutputTexture* CreateTexture(int32_t, int32_t, int32_t) override
    {
        // 64 bytes are 4 x 4 texels of 4 bytes, and the pitch of 16 is one row of them. The
        // requested size is ignored, so systems using this allocator must not exceed 4 x 4, the
        // default of TestSystem.
        pixels.emplace_back(std::make_unique<uint8_t[]>(64));
        textures.emplace_back(std::make_unique<CountingTexture>(pixels.back().get(), 16));
        return textures.back().get();
    }
    GIKit::IOutputTexture* CreateDynamicCubemap(int32_t, int32_t, int32_t) override { return nullptr; }
    GIKit::IOutputTexture* CreateVolumeTexture(int32_t, int32_t, int32_t, int32_t) override { return nullptr; }

    // Each texel block is its own heap allocation, so the addresses held by the textures stay
    // valid when the vectors grow.
    std::vector<std::unique_ptr<uint8_t[]>> pixels;
    std::vector<std::unique_ptr<CountingTexture>> textures;
};

// A plain kit manager, allocated as the kit allocates its managers.
GIKit::MultithreadCpuUpdateManager* CreateKitManager(const GIKit::UpdateManagerProperties& properties)
{
    return new (GIKit::Allocate(sizeof(GIKit::MultithreadCpuUpdateManager), 16, "test"))
        GIKit::MultithreadCpuUpdateManager(properties, nullptr);
}

// The second guid word is the complement of the first, so different ids give different guids and
// the guid is never all zero.
GIKit::SystemDescription TestSystem(const uint64_t id, const int32_t width = 4, const int32_t height = 4)
{
    GIKit::SystemDescription description;
    description.guid = Hash128(id, ~id);
    description.outputWidth = width;
    description.outputHeight = height;
    return description;
}
} // namespace

TEST(HLRTThreadGroupTest, WorkerThreadCountsFollowTheCpuUsage)
{
    struct Case
    {
        int32_t processors;
        float percent;
        int32_t expected;
    };
    // The share is rounded down and then kept between 1 and the processor count: 3 processors at
    // 99% give 2.97 and so 2 threads, 0% and -5% still give 1, and 250% of 4 stays at 4.
    const Case cases[] = {{4, 25.0f, 1}, {4, 100.0f, 4}, {4, 0.0f, 1},  {4, 250.0f, 4},
                          {4, -5.0f, 1}, {8, 50.0f, 4},  {3, 99.0f, 2}, {1, 100.0f, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CalculateGIWorkerThreadCount(c.processors, c.percent), c.expected)
            << c.processors << " at " << c.percent;
}

TEST(HLRTThreadGroupTest, TheManagerIsMadeWithTheRunTimesProperties)
{
    // Declared before the manager is made, so it is still there when the manager releases its
    // textures.
    CountingAllocator allocator;
    HLRTThreadGroup* const group = HLRTThreadGroup::Create(2);
    HLRTManager* const manager = HLRTManager::Create(HLRTManager::MakeProperties(&allocator, group));
    const GIKit::UpdateManagerProperties& properties = manager->GetProperties();
    EXPECT_EQ(properties.textureAllocator, &allocator);
    EXPECT_EQ(properties.ownedObject, nullptr);
    EXPECT_EQ(properties.m_IrradianceOutputFormat, 6);
    EXPECT_EQ(properties.m_CubemapOutputFormat, 6);
    EXPECT_EQ(properties.m_OutputFormatByteOrder, 1);
    EXPECT_EQ(properties.m_SolveType, 1);
    EXPECT_EQ(properties.dynamicObjectFormat, 4);
    EXPECT_EQ(properties.dynamicObjectLayout, 0);
    EXPECT_EQ(properties.m_ThreadGroup, group);
    EXPECT_EQ(properties.m_Limiter, nullptr);
    EXPECT_EQ(properties.m_WorkerThreadAffinity, -1);
    EXPECT_EQ(properties.m_InputLightingPrecisionHint, 0);
    EXPECT_FALSE(properties.m_UseEntireProbeSetSolver);
    // Its systems are atlas-writing ones.
    GIKit::CpuSystem* const system = manager->AllocateSystem(TestSystem(9));
    EXPECT_NE(dynamic_cast<AtlasedSystem*>(system), nullptr);
    manager->AddSystem(system);
    // Group and system were handed to the manager, so the test releases neither of them itself.
    manager->Release();
}

TEST(HLRTThreadGroupTest, StoppingAGroupThatNeverRanDoesNothing)
{
    ThreadSafeConsole console;
    HLRTThreadGroup* const group = HLRTThreadGroup::Create(3);
    EXPECT_EQ(group->GetNumThreads(), 3);
    // Neither call may log or block, although no thread was ever started. The second one shows
    // that stopping can be repeated.
    group->StopThreads();
    group->StopThreads();
    group->Release();
    EXPECT_EQ(console.Count("worker threads"), 0);
}

TEST(HLRTThreadGroupTest, StartingAgainJoinsTheOldThreadsFirst)
{
    ThreadSafeConsole console;
    HLRTThreadGroup* const group = HLRTThreadGroup::Create(2);
    group->StartThreads();
    group->StartThreads();
    // The setup line is logged once per start, not once per thread, so two starts give two lines.
    EXPECT_EQ(console.Count("Setting up 2 worker threads for Enlighten.\n"), 2);
    group->StopThreads();
    group->StopThreads();
    // Two starts of two threads each give four lines. They are counted after the stop, when the
    // group's threads are no longer running.
    EXPECT_EQ(console.Count("  Thread -> id: "), 4);
    EXPECT_EQ(console.Count("-> priority: 1 \n"), 4);
    group->Release();
}

// The manager's own worker drives the group: every system is solved exactly
// once per update whatever the number of pool threads.
TEST(HLRTThreadGroupTest, EveryTaskRunsExactlyOncePerUpdate)
{
    ThreadSafeConsole console;
    for (const int32_t threads : {1, 4})
    {
        CountingAllocator allocator;
        HLRTThreadGroup* const group = HLRTThreadGroup::Create(threads);
        HLRTManager* const manager = HLRTManager::Create(HLRTManager::MakeProperties(&allocator, group));
        for (uint64_t i = 1; i <= 12; ++i)
            manager->AddSystem(manager->AllocateSystem(TestSystem(i)));
        EXPECT_EQ(manager->GetSystemCount(), 12);
        // Several updates are queued without waiting in between, so a skipped or doubled solve
        // would show in the totals after the flush.
        for (int update = 0; update < 5; ++update)
            manager->Update();
        manager->FlushCommands();
        EXPECT_EQ(manager->GetCompletedUpdateCount(), 5) << threads;
        EXPECT_FALSE(manager->IsBusy());
        // One texture per system. This must hold before the loop below, which would pass without
        // checking anything if the list were empty.
        ASSERT_EQ(allocator.textures.size(), 12u);
        for (const auto& texture : allocator.textures)
            EXPECT_EQ(texture->written.load(), 5) << threads;
        manager->Release();
        for (const auto& texture : allocator.textures)
            EXPECT_TRUE(texture->released);
    }
    // The capture spans both rounds, and each group may set up its threads just once. Starting
    // them anew for each of the five updates would give 5 here.
    EXPECT_EQ(console.Count("Setting up 1 worker threads for Enlighten.\n"), 1);
    EXPECT_EQ(console.Count("Setting up 4 worker threads for Enlighten.\n"), 1);
}

// A task on an empty queue takes one kit step; the group still waits for
// every pool thread.
TEST(HLRTThreadGroupTest, ATaskOnAnEmptyQueueTakesOneStep)
{
    ThreadSafeConsole console;
    GIKit::MultithreadCpuUpdateManager empty{GIKit::UpdateManagerProperties(), nullptr};
    GIKit::CpuWorker worker(empty);
    GIKit::TaskProcessor task{&worker, nullptr, 0};
    RunWorkerTask(task);
    EXPECT_EQ(empty.GetPhaseStepCount(), 1u);

    // This group lives on the stack and is stopped explicitly, unlike the groups above that are
    // handed to a manager.
    HLRTThreadGroup group(4);
    group.StartThreads();
    // ExecuteTasks is given no count, so the array holds one task for each of the group's four
    // threads.
    GIKit::TaskProcessor tasks[4];
    for (int32_t i = 0; i < 4; ++i)
        tasks[i] = GIKit::TaskProcessor{&worker, nullptr, i};
    group.ExecuteTasks(tasks, "Enlighten Solvers");
    // One step came from the direct RunWorkerTask call and four from the pool. Reading the count
    // right after ExecuteTasks relies on that call returning only when all four tasks are done.
    EXPECT_EQ(empty.GetPhaseStepCount(), 5u);
    group.StopThreads();
}

// The solver writes every texel of a system's output through its updater's
// address and pitch, and nothing around it.
TEST(HLRTThreadGroupTest, SolvedOutputsAreWrittenThroughTheUpdater)
{
    ThreadSafeConsole console;
    // A 3 x 2 output at (1, 1) of a 5-texel-wide atlas.
    constexpr int32_t kPitch = 5 * 4;
    // Four rows of 20 bytes, filled with a marker so that a stray write beside the output shows
    // up.
    std::vector<uint8_t> atlas(kPitch * 4, 0xEE);
    // The output starts 20 + 4 = 24 bytes in, which is texel (1, 1).
    CountingTexture texture(atlas.data() + kPitch + 4, kPitch);
    struct OneTexture final : GIKit::IGpuTextureAllocator
    {
        GIKit::IOutputTexture* CreateAuxiliaryTexture() override { return nullptr; }
        GIKit::IOutputTexture* CreateTexture(int32_t, int32_t, int32_t) override { return texture; }
        GIKit::IOutputTexture* CreateDynamicCubemap(int32_t, int32_t, int32_t) override { return nullptr; }
        GIKit::IOutputTexture* CreateVolumeTexture(int32_t, int32_t, int32_t, int32_t) override { return nullptr; }
        GIKit::IOutputTexture* texture = nullptr;
    } allocator;
    // A local class cannot use the function's local variables, so the texture is passed in through
    // a member.
    allocator.texture = &texture;
    GIKit::UpdateManagerProperties properties;
    properties.textureAllocator = &allocator;
    properties.m_ThreadGroup = HLRTThreadGroup::Create(2);
    GIKit::MultithreadCpuUpdateManager* const manager = CreateKitManager(properties);
    const GIKit::SystemDescription description = TestSystem(0x1020, 3, 2);
    manager->AddSystem(manager->AllocateSystem(description));
    manager->Update();
    manager->FlushCommands();
    EXPECT_EQ(texture.written.load(), 1);
    for (int32_t y = 0; y < 4; ++y)
    {
        for (int32_t x = 0; x < 5; ++x)
        {
            uint32_t texel = 0;
            // Copying the bytes avoids reading the byte array through a pointer of another type.
            std::memcpy(&texel, atlas.data() + y * kPitch + x * 4, 4);
            const bool inside = x >= 1 && x < 4 && y >= 1 && y < 3;
            // SolvedTexel takes coordinates relative to the output, so atlas texel (3, 2) is
            // compared with its texel (2, 1).
            const uint32_t expected =
                inside ? GIKit::MultithreadCpuUpdateManager::SolvedTexel(description.guid, 0, x - 1, y - 1, 1)
                       : 0xEEEEEEEEu;
            EXPECT_EQ(texel, expected) << x << ", " << y;
        }
    }
    manager->Release();
    EXPECT_TRUE(texture.released);
}
