#pragma once

#include <cstdint>

namespace zivizad::memory
{
// Where blob data takes its storage from. The blob's owner supplies it and owns it by
// value; callers never delete an allocator through this interface.
class Allocator
{
public:
    // At least size bytes aligned as asked, or null.
    virtual void* Allocate(uint64_t size, uint64_t alignment) = 0;
    // Releases what Allocate of this allocator returned; null does nothing.
    virtual void Free(void* pointer) = 0;

protected:
    ~Allocator() = default;
};
} // namespace zivizad::memory
