/*
 * Runs loader threads that construct path entries in a loop while the main thread mounts and
 * unmounts a handler claiming their path. The first test checks that a lookup during the change
 * yields one of the two valid handlers. The second deletes the handler right after Unmount
 * returns, so a use that outlived Unmount would touch freed memory. Both share an atomic stop flag
 * with their threads and join them before the registry is cleaned up.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/Local/LocalFileSystemHandler.h"
#include "Runtime/Files/Memory/MemoryFileSystem.h"
#include "Support/Eventually.h"
#include "Support/ScopeExit.h"

namespace
{
struct Binder
{
    MemoryFileSystem* claiming;
    LocalFileSystemHandler* local;
    std::atomic<bool>* stop;
    int wrongBindings;

    static void* Run(void* self)
    {
        Binder& binder = *static_cast<Binder*>(self);
        while (!binder.stop->load())
        {
            // The entry lives for one pass of the loop. Its end releases the handler, which
            // Unmount waits for; an entry kept across passes would block the main thread.
            const FileEntry entry("claim/x");
            if (entry.GetHandler() != binder.claiming && entry.GetHandler() != binder.local)
                ++binder.wrongBindings;
        }
        return nullptr;
    }
};
} // namespace

// Loader threads bind entries while the main thread mounts and unmounts.
TEST(FileSystemConcurrencyTests, BindingWhileMountingSeesEitherHandler)
{
    InitializeFileSystem();
    FileSystem& fileSystem = *GetFileSystem();
    MemoryFileSystem claiming("claim");
    std::atomic<bool> stop{false};

    constexpr int kThreadCount = 3;
    // The vector gets its full size here and does not grow, so the pointers handed to the threads
    // stay valid.
    std::vector<Binder> binders(kThreadCount, Binder{&claiming, fileSystem.GetLocalFileSystem(), &stop, 0});
    Thread threads[kThreadCount];
    for (int index = 0; index < kThreadCount; ++index)
        threads[index].Run(&Binder::Run, &binders[index]);

    for (int round = 0; round < 500; ++round)
    {
        fileSystem.Mount(&claiming);
        fileSystem.Unmount(&claiming);
    }
    // This adds one more registry change while the binders still run. The handler has a different
    // prefix, so the expected answers for the claimed path stay the same.
    fileSystem.RetainMemoryFileSystem();
    stop.store(true);
    // The join must come before the counters are read, because wrongBindings is a plain int
    // written by its own thread.
    for (Thread& thread : threads)
        thread.WaitForExit(false);

    for (const Binder& binder : binders)
        EXPECT_EQ(binder.wrongBindings, 0);
    CleanupFileSystem();
}

namespace
{
// Loader threads keep binding entries and reading through whatever handler
// they got, as loaders do while an archive is withdrawn.
struct Loader
{
    FileSystemHandler* archive;
    std::atomic<bool>* stop;
    std::atomic<int>* archiveReads;

    static void* Run(void* self)
    {
        Loader& loader = *static_cast<Loader*>(self);
        while (!loader.stop->load())
        {
            FileEntry entry("claim/x");
            if (entry.GetHandler() == loader.archive)
            {
                // Two calls with a yield between them widen the time spent holding the handler, so
                // that Unmount is likely to meet a loader in the middle of its use.
                entry.Exists();
                Thread::Sleep(0);
                entry.IsDirectory();
                loader.archiveReads->fetch_add(1);
            }
        }
        return nullptr;
    }
};
} // namespace

// The handler is destroyed as soon as Unmount returns: no loader may still
// be inside it (ThreadSanitizer and AddressSanitizer see any that is).
TEST(FileSystemConcurrencyTests, UnmountReturnsOnlyWhenNoLoaderUsesTheHandler)
{
    InitializeFileSystem();
    FileSystem& fileSystem = *GetFileSystem();
    std::atomic<bool> stop{false};
    std::atomic<int> archiveReads{0};

    constexpr int kThreadCount = 3;
    Thread threads[kThreadCount];
    // A failed ASSERT returns from the test early, so stopping, joining and cleaning up are tied
    // to the scope.
    const ScopeExit stopLoaders(
        [&]
        {
            stop.store(true);
            for (Thread& thread : threads)
                thread.WaitForExit(false);
            CleanupFileSystem();
        });

    for (int round = 0; round < 20; ++round)
    {
        MemoryFileSystem* const archive = NewWithLabel<MemoryFileSystem>(MemoryLabel::File, "claim");
        fileSystem.Mount(archive);
        std::vector<Loader> loaders(kThreadCount, Loader{archive, &stop, &archiveReads});
        const int readsBefore = archiveReads.load();
        for (int index = 0; index < kThreadCount; ++index)
            threads[index].Run(&Loader::Run, &loaders[index]);
        // Waits until the archive is really in use. With 3 threads and 10 earlier reads, the total
        // has to reach 14, so at least one loader has read twice.
        ASSERT_TRUE(Eventually([&] { return archiveReads.load() > readsBefore + kThreadCount; }));

        // The loaders are still running here, since stop is set only after the handler is deleted.
        // Unmount itself has to wait for those bound to it.
        fileSystem.Unmount(archive);
        EXPECT_EQ(archive->GetUseCount(), 0);
        DeleteWithLabel(archive, MemoryLabel::File);

        stop.store(true);
        for (Thread& thread : threads)
            thread.WaitForExit(false);
        // The flag has to be lowered again, or the threads of the next round would leave at once
        // and the wait for reads would time out.
        stop.store(false);
    }
}
