/*
 * Describes the test stages as plain data: each is a resource name and a list of waves, and a wave
 * leads to the next by listing its index as a follower. Nothing is spawned or written here.
 */
#include "Tools/DataBuilder/GameTestStages.h"

#include "Tools/DataBuilder/GameBossPrefabs.h"
#include "Tools/DataBuilder/GameFrameworkPrefabs.h"
#include "Tools/DataBuilder/GameSwarmPrefabs.h"
#include "Tools/DataBuilder/GameWeaponPrefabs.h"

// The chain runs 0 to 1 to 2 through formations 0, 1 and 2, with two, two and one enemies. Only
// wave 1 sets waitForKills.
std::vector<WaveDescription> GetThreeWaveTestWaves()
{
    std::vector<WaveDescription> waves(3);
    waves[0].formationId = 0;
    waves[0].delay = 3.0f;
    waves[0].followers = {1};
    waves[0].enemies = {kArmedEnemyPrefabName, kArmedEnemyPrefabName};
    waves[1].formationId = 1;
    waves[1].waitForKills = 1;
    waves[1].delay = 3.0f;
    waves[1].followers = {2};
    waves[1].enemies = {kArmedEnemyPrefabName, kArmedEnemyPrefabName};
    waves[2].formationId = 2;
    waves[2].enemies = {kArmedEnemyPrefabName};
    return waves;
}

std::vector<StageCanvasDescription> GetTestStageCanvases()
{
    StageCanvasDescription three;
    three.resourceName = kThreeWaveTestStage;
    three.waves = GetThreeWaveTestWaves();

    StageCanvasDescription twentyOne;
    twentyOne.resourceName = kTwentyOneWaveTestStage;
    twentyOne.defaultWaveDelay = 3.0f;
    twentyOne.waves.resize(21);
    for (size_t w = 0; w < twentyOne.waves.size(); ++w)
    {
        WaveDescription& wave = twentyOne.waves[w];
        // Cycles through formations 0, 1 and 2; the last wave, 20, gets 2.
        wave.formationId = int32_t(w % 3);
        wave.enemies = {kArmedEnemyPrefabName};
        // Wave 20 gets no follower, since index 21 would lie outside the list.
        if (w + 1 < twentyOne.waves.size())
            wave.followers = {int32_t(w + 1)};
    }
    return {three, twentyOne, GetSwarmTestStage(), GetBossTestStage(), GetFrameworkTestStage()};
}
