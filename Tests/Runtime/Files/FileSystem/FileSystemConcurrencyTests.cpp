#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/Local/LocalFileSystemHandler.h"
#include "Runtime/Files/Memory/MemoryFileSystem.h"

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
    std::vector<Binder> binders(kThreadCount, Binder{&claiming, fileSystem.GetLocalFileSystem(), &stop, 0});
    Thread threads[kThreadCount];
    for (int index = 0; index < kThreadCount; ++index)
        threads[index].Run(&Binder::Run, &binders[index]);

    for (int round = 0; round < 500; ++round)
    {
        fileSystem.Mount(&claiming);
        fileSystem.Unmount(&claiming);
    }
    fileSystem.RetainMemoryFileSystem();
    stop.store(true);
    for (Thread& thread : threads)
        thread.WaitForExit(false);

    for (const Binder& binder : binders)
        EXPECT_EQ(binder.wrongBindings, 0);
    CleanupFileSystem();
}
