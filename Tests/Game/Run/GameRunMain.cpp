// deroz-game-run: the player with the harness's image (the game probe, the
// scene-flow stand-in and the recording animator calls). It finds its Data
// folder next to its own path, as the player does.

#include "Classes/PlayerMain.h"
#include "Tests/Game/Run/GameRunScripts.h"

// Mesa's shader compiler (LLVM, behind llvmpipe) keeps allocations it never
// frees; with the engine's operator new they show up as leaks at exit. So
// does the D-Bus connection SDL opens for a window on X.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libLLVM\nleak:libdbus-1\n";
}

int main(int argc, char** argv)
{
    SetPlayerImageRegistration(&DerozGameRun::RegisterGameRunImage);
    return PlayerMain(argc, argv);
}
