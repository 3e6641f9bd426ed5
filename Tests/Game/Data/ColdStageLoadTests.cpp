// A stage's canvas loaded before anything else of the game's data: its waves
// reach enemy prefabs in another file whose scripts are not loaded yet.

#include <gtest/gtest.h>

#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeGraphUtility.h"
#include "Game/Shared/Actors/ArmedActor.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Levels/WaveNode.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Objects/LoggedLines.h"
#include "Tests/Game/Data/GamePrefabDataTest.h"
#include "Tools/DataBuilder/GameTestStages.h"

namespace
{

TEST_F(GamePrefabDataTests, AStageLoadedFirstBringsItsEnemiesPrefabsWithTheirScripts)
{
    LogCapture capture;
    auto* const stage =
        DerozGame::NodeGraphUtility::LoadResource<DerozGame::GraphCanvas>(System::String::NewUtf8(kThreeWaveTestStage));
    ASSERT_NE(stage, nullptr);
    auto* const wave = dynamic_cast<game::gameplay::WaveNode*>(stage->get_StartNode());
    ASSERT_NE(wave, nullptr);
    ASSERT_NE(wave->GetItem(0), nullptr);
    DerozEngine::GameObject* const enemy = wave->GetItem(0)->get_Prefab();
    ASSERT_NE(enemy, nullptr);
    EXPECT_NE(enemy->GetComponent<game::ArmedActor>(), nullptr) << "the enemy's script has its managed object";
    EXPECT_TRUE(LoggedLines(capture).empty()) << LoggedLines(capture).front();
}

} // namespace
