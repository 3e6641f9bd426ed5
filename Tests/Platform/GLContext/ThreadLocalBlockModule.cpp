// A module loaded with dlopen, as the GL driver is: its thread-local block is
// allocated by malloc on a thread's first use (too large for the C library to
// place anywhere else).
namespace
{
thread_local char tBlock[256 * 1024] = {1};
} // namespace

// The address of the calling thread's block, allocated by this first use.
extern "C" void* DerozThreadLocalBlock()
{
    return tBlock;
}
