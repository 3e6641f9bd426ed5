// Process entry of the player.

#include "Classes/PlayerMain.h"

// Mesa's shader compiler (LLVM, behind llvmpipe) keeps allocations it never
// frees; with the engine's operator new they show up as leaks at exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libLLVM\n";
}

int main(int argc, char** argv)
{
    return PlayerMain(argc, argv);
}
