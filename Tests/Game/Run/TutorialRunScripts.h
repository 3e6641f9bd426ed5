#pragma once

// The tutorial's run probe. With DEROZ_GAME_PROBE_TUTORIAL set, each
// game-scene frame logs `tutorial step <s> running <0|1> time <scale>
// message <m1..m5|other|-> tips <1> <2> <3> screen <0|1> player (x, y) kills
// <n> enemy <0|1> state <s> progress <stored tutorial progress> missiles
// <player's missiles in flight>`. It logs once `tutorial practice spawner
// <present|missing> definition <..> prefab <..> spawners <count in the
// scene>`, the cut-scene's references and `tutorial kind-1 model <name>
// launcher <0|1>` (the equipped kind-1 item's model, whether it is a missile
// launcher). Called by the probe in the game scene.
namespace DerozGameRun
{
void LogTutorialRun();
} // namespace DerozGameRun
