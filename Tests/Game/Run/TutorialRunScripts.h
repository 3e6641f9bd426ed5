#pragma once

// The tutorial's run probe. With DEROZ_GAME_PROBE_TUTORIAL set, each
// game-scene frame logs `tutorial step <s> running <0|1> time <scale>
// message <m1..m5|other|-> tips <1> <2> <3> screen <0|1> player (x, y) kills
// <n> enemy <0|1> state <s> progress <stored tutorial progress>` and, when
// the value names it, stands in for what play cannot do: "signal" (the
// missile launcher's ask, AdvanceFromWaiting, in the signal step: the
// tutorial equips no launcher). It logs once `tutorial practice spawner
// <present|missing> definition <..> prefab <..> spawners <count in the
// scene>` and the cut-scene's references, hides the first two hint overlays,
// which the built scene starts showing, once per game UI, and sets the UI
// run's screen-wide music slider aside. Called by the probe in the game
// scene.
namespace DerozGameRun
{
void LogTutorialRun();
} // namespace DerozGameRun
