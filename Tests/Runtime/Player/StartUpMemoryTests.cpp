// Built with the engine's global operator new/delete, so that memory taken
// without a label shows up under the new/delete allocator of the overview.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/Jobs/BackgroundJobQueue.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"

namespace
{

// The "used" figure of one allocator's line of the memory overview.
size_t OverviewUsedBytes(const char* allocatorName)
{
    TempString overview;
    GetMemoryManager().AppendMemoryOverview(overview);
    const std::string text(overview.c_str());
    const std::string prefix = std::string("[ ") + allocatorName + " ] used: ";
    const size_t start = text.find(prefix);
    if (start == std::string::npos)
        return 0;
    size_t used = 0;
    if (std::sscanf(text.c_str() + start + prefix.size(), "%zuB", &used) != 1)
        return 0;
    return used;
}

} // namespace

TEST(StartUpMemoryTests, TheOverviewAttributesTheEngineManagersToTheirLabels)
{
    InitializeEngineRuntime();
    const size_t objectBytesBefore = OverviewUsedBytes("ALLOC_GAMEOBJECT");
    InitializeEngine();
    InitializeEngineMessageHandlers();

    struct ManagerCase
    {
        const char* manager;
        const void* block;
        MemoryLabel label;
    };
    const ManagerCase cases[] = {
        {"file system", GetFileSystem(), MemoryLabel::File},
        {"background job queue", &BackgroundJobQueue::Get(), MemoryLabel::JobScheduler},
        {"asynchronous reader", GetAsyncReadManagerPtr(), MemoryLabel::Manager},
        {"behaviour manager", &GetBehaviourManager(), MemoryLabel::BaseObject},
    };
    MemoryManager& memory = GetMemoryManager();
    for (const ManagerCase& test : cases)
    {
        SCOPED_TRACE(test.manager);
        ASSERT_NE(test.block, nullptr);
        const BaseAllocator* const owner = memory.GetAllocatorContainingPtr(test.block);
        ASSERT_NE(owner, nullptr);
        EXPECT_EQ(owner, memory.GetAllocator(test.label)) << owner->GetName();
        EXPECT_GE(OverviewUsedBytes(owner->GetName()), owner->GetPtrSize(test.block));
    }
    // The new/delete allocator keeps no figures, so a manager made with a
    // plain new would be missing from the overview.
    EXPECT_EQ(OverviewUsedBytes("IOS new_delete"), 0u);

    // The class registry's maps and their nodes went to the object allocator.
    EXPECT_GT(OverviewUsedBytes("ALLOC_GAMEOBJECT"), objectBytesBefore);

    CleanupEngine();
    ShutdownEngineRuntime();
}
