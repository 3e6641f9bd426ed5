// Process entry of the player.

#include "Classes/PlayerMain.h"

int main(int argc, char** argv)
{
    return PlayerMain(argc, argv);
}
