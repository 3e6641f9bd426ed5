// Process entry of the player.

#include "Classes/PlayerMain.h"

// Mesa's shader compiler (LLVM, behind llvmpipe) keeps allocations it never
// frees; with the engine's operator new they show up as leaks at exit. So
// does the D-Bus connection SDL opens for a window on X.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libLLVM\nleak:libdbus-1\n";
}

int main(int argc, char** argv)
{
    return PlayerMain(argc, argv);
}
