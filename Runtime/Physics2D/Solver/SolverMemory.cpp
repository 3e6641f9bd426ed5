/*
 * Routes the solver's heap blocks through the engine's labelled allocator and its text through
 * vprintf; a block must be freed under the same label it was allocated with, which SolverFree
 * ensures.
 */
#include "Runtime/Physics2D/Solver/SolverMemory.h"

#include <cstdarg>
#include <cstdio>

#include "Runtime/Core/Memory/MemoryManager.h"

void* SolverAlloc(const size_t size)
{
    return MallocWithLabel(size, 16, MemoryLabel::Physics2D, 0, __FILE__, __LINE__);
}

void* SolverAllocAligned(const size_t size, const size_t alignment)
{
    return MallocWithLabel(size, alignment, MemoryLabel::Physics2D, 0, __FILE__, __LINE__);
}

void SolverFree(void* pointer)
{
    FreeWithLabel(pointer, MemoryLabel::Physics2D);
}

void SolverLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}
