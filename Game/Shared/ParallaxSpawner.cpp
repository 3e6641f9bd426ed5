/*
 * Sets a new spawner's defaults; from band 1 to band 4 the speeds rise and the follow values fall.
 */
#include "Game/Shared/ParallaxSpawner.h"

namespace game::gameplay
{
void ParallaxSpawner::Construct()
{
    spawningEnabled = true;
    rowCount = 2;
    speed = 1.0f;
    speedScale = 10.0f;
    direction = 1;
    bandSpeed1 = 1.1f;
    bandSpeed2 = 1.2f;
    bandSpeed3 = 1.4f;
    bandSpeed4 = 1.6f;
    bandFollow1 = 30.0f;
    bandFollow2 = 25.0f;
    bandFollow3 = 20.0f;
    bandFollow4 = 15.0f;
    // Index 0 has a delay and a limit but no band speed or follow value.
    spawnDelay0 = 1000.0f;
    spawnDelay1 = 15.0f;
    spawnDelay2 = 15.0f;
    spawnDelay3 = 15.0f;
    spawnDelay4 = 15.0f;
    maxActive0 = 1;
    maxActive1 = 1;
    maxActive2 = 1;
    maxActive3 = 1;
    maxActive4 = 1;
}
} // namespace game::gameplay
