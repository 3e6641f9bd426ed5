// deroz-hook-table: the player with the image of the hook table probe. It
// finds its Data folder next to its own path, as the player does.

#include "Classes/PlayerMain.h"
#include "Tests/Classes/HookTable/HookTableProbe.h"

int main(int argc, char** argv)
{
    SetPlayerImageRegistration(&DerozHookTable::RegisterHookTableImage);
    return PlayerMain(argc, argv);
}
