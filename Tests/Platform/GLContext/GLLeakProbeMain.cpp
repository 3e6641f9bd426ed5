// Opens the surfaceless display, creates, uses and destroys a GL ES context and
// closes the display, as a player's start-up and shutdown do. With
// -leak-engine-memory it also drops a heap block of its own (labelled engine
// allocations stay tracked by the memory manager, which reports them itself).
// With -thread-local-block it also loads a module with dlopen and uses its
// thread-local block, and prints "thread-local block at page offset <n>".
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "Platform/GLContext/GLContext.h"
#include "Tests/Support/TestPaths.h"

namespace
{
// Written and cleared so that the block is unreachable at exit.
void* volatile gLeakedBlock = nullptr;

// Loads the module and uses its thread-local block; the block's offset in
// its page, -1 when the module does not load.
int LoadModuleAndUseItsBlock()
{
    void* const module = dlopen(DEROZ_THREAD_LOCAL_BLOCK_MODULE, RTLD_NOW);
    if (module == nullptr)
        return -1;
    const auto block = reinterpret_cast<void* (*)()>(dlsym(module, "DerozThreadLocalBlock"));
    if (block == nullptr)
        return -1;
    return static_cast<int>(reinterpret_cast<uintptr_t>(block()) % 4096);
}
} // namespace

int main(const int argc, char** const argv)
{
    const bool leak = argc > 1 && std::strcmp(argv[1], "-leak-engine-memory") == 0;
    const bool threadLocalBlock = argc > 1 && std::strcmp(argv[1], "-thread-local-block") == 0;

    GLContext* const context = CreateGLContext(GLContextParams(), nullptr);
    if (context == nullptr || !MakeGLContextCurrent(context))
        return 2;
    DestroyGLContext(context);
    ShutdownGLDisplay();

    if (threadLocalBlock)
    {
        // Printed before the exit-time leak check runs.
        std::printf("thread-local block at page offset %d\n", LoadModuleAndUseItsBlock());
        std::fflush(stdout);
    }
    if (leak)
    {
        gLeakedBlock = ::operator new(4096);
        static_cast<char*>(gLeakedBlock)[0] = 1;
        gLeakedBlock = nullptr;
    }
    return 0;
}
