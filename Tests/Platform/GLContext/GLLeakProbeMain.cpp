// Opens the surfaceless display, creates, uses and destroys a GL ES context and
// closes the display, as a player's start-up and shutdown do. With
// -leak-engine-memory it also drops a heap block of its own (labelled engine
// allocations stay tracked by the memory manager, which reports them itself).
#include <cstring>
#include <new>

#include "Platform/GLContext/GLContext.h"

namespace
{
// Written and cleared so that the block is unreachable at exit.
void* volatile gLeakedBlock = nullptr;
} // namespace

int main(const int argc, char** const argv)
{
    const bool leak = argc > 1 && std::strcmp(argv[1], "-leak-engine-memory") == 0;

    GLContext* const context = CreateGLContext(GLContextParams(), nullptr);
    if (context == nullptr || !MakeGLContextCurrent(context))
        return 2;
    DestroyGLContext(context);
    ShutdownGLDisplay();

    if (leak)
    {
        gLeakedBlock = ::operator new(4096);
        static_cast<char*>(gLeakedBlock)[0] = 1;
        gLeakedBlock = nullptr;
    }
    return 0;
}
