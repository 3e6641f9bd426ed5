// The memory manager's overflow path of the parse's string allocator: fuzz
// inputs are shorter than its block, so reaching it is a failure. The log
// goes nowhere, as in the shared stubs.
#include <cstdlib>
#include <string_view>

#include "Runtime/Core/Logging/LogMessage.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

constinit MemoryManager* MemoryManagerInstance::g_Manager = nullptr;

MemoryManager& MemoryManagerInstance::Create()
{
    std::abort();
}

BaseAllocator* MemoryManager::GetAllocator(MemoryLabel) const
{
    std::abort();
}

void Thread::Sleep(double)
{
    std::abort();
}

void LogMessageOnce(std::string_view, int, int)
{
}
