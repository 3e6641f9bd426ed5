// The few engine services the fuzzed readers call, without the engine's allocators
// and log sinks, so that every allocation is the sanitizer's own.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

void LogMessage(const char*, int, const char*, int, int, int, int, int64_t)
{
}

// The fuzz targets never run start-up, so nothing registered here is ever
// initialised (the common-string index stays absent and lookups scan).
void RegisterInitCleanupCallbacks(InitCleanupFunction, InitCleanupFunction, int, void*)
{
}

// MallocWithLabel and FreeWithLabel are inline and end here: no thread has a
// temporary stack in the fuzz targets.
void* ManagerMallocWithLabel(const size_t size, const size_t alignment, MemoryLabel, int, const char*, int)
{
    void* block = nullptr;
    if (posix_memalign(&block, std::max<size_t>(alignment, sizeof(void*)), size == 0 ? 1 : size) != 0)
    {
        std::abort();
    }
    return block;
}

void ManagerFreeWithLabel(void* pointer, MemoryLabel)
{
    std::free(pointer);
}

void* ReallocWithLabel(void* pointer, const size_t size, const size_t alignment, const MemoryLabel label,
                       const int options, const char* file, const int line)
{
    void* block = MallocWithLabel(size, alignment, label, options, file, line);
    if (pointer != nullptr)
    {
        std::memcpy(block, pointer, std::min(size, malloc_usable_size(pointer)));
        std::free(pointer);
    }
    return block;
}

void* NewWithLabel(const size_t size, const MemoryLabel label, const size_t alignment, const char* file, const int line)
{
    return MallocWithLabel(size, alignment, label, 0, file, line);
}

void DeleteWithLabel(void* pointer, const MemoryLabel label) noexcept
{
    FreeWithLabel(pointer, label);
}

// Weak: targets that compile the real string utilities or threads use theirs.
__attribute__((weak)) EngineString FormatString(const char* format, ...)
{
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return EngineString(buffer);
}

// Engine strings stop the process on an impossible length.
__attribute__((weak)) void FatalTrap()
{
    std::abort();
}
