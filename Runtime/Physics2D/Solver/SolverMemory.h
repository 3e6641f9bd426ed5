#pragma once

#include <cstddef>

// Heap memory of the solver core: 16-byte aligned blocks under the memory
// label Physics2D.
void* SolverAlloc(size_t size);
// The same with a larger power-of-two alignment.
void* SolverAllocAligned(size_t size, size_t alignment);
void SolverFree(void* pointer);

// printf-style output to standard output (the joints' dumps).
void SolverLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
