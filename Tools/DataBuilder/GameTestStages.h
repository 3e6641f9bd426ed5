#pragma once

#include <vector>

#include "Tools/DataBuilder/StageCanvases.h"

// The game data's test stages, whose waves spawn the "ArmedEnemy" prefab:
//  "Stages/Test_3Waves": two enemies at once 5 s in, two more 3 s later in a
//    wave that holds the next until they are killed, then one.
//  "Stages/Test_21Waves": 21 waves of one enemy each, a wave every 3 s.
//  "Stages/Test_Swarm": two enemies, then the swarm boss (GameSwarmPrefabs.h).
//  "Stages/Test_Framework": the turret and the hazard, then the framework's
//    boss (GameFrameworkPrefabs.h).
inline constexpr const char* kThreeWaveTestStage = "Stages/Test_3Waves";
inline constexpr const char* kTwentyOneWaveTestStage = "Stages/Test_21Waves";

// The waves of the three-wave stage, for a stage of the content as well.
std::vector<WaveDescription> GetThreeWaveTestWaves();
std::vector<StageCanvasDescription> GetTestStageCanvases();
