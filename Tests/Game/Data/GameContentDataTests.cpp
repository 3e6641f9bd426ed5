// The game's levels, stages, awards and guides written by the data builder,
// then loaded by the player started in this process as the level manager and
// the guide load them: every asset of a resource folder, and each stage's
// canvas by its name.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Game/Gameplay/Bosses/BossDefinition.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/NodeGraphUtility.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Levels/DisplayEntry.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/WaveNode.h"
#include "Game/Shared/Tutorial/GuideProfile.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Game/Data/BuiltPlayerTest.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/GameAnimation.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
using game::framework::GuideProfile;
using game::framework::StageDefinition;
using game::gameplay::DisplayEntry;
using game::gameplay::LevelDefinition;

// Describes a player that has content and the two script assemblies but no prefab areas of its own
// choosing. The content is taken by value and moved in, so a caller that passes a named object
// keeps its own unchanged.
PlayerDataDescription ContentData(GameContentDescription content)
{
    PlayerDataDescription description;
    description.assemblies = {"DerozEngine.dll", "DerozGame.dll"};
    description.content = std::move(content);
    return description;
}

// Each run passes a name of its own. The suite's player and the refused build therefore write to
// separate folders, and removing one leaves the other alone.
std::filesystem::path ContentRunFolder(const char* name)
{
    return std::filesystem::path(DEROZ_GAME_TEST_FOLDER) / name;
}

// A null string becomes "(null)", so a missing name shows up as text in a failed comparison and is
// never dereferenced.
std::string Utf8(System::String* text)
{
    return text != nullptr ? DerozGame::Utf8Text(text) : "(null)";
}

// The way back from Utf8, for paths and names handed to the managed loading calls.
System::String* Managed(const std::string& text)
{
    return System::String::NewUtf8(text.c_str());
}

// Starts one player for the whole suite, since building the data and starting the engine for each
// test would repeat the same work. Resources are asked for because the tests load by folder and by
// name, which goes through the resource table. The tests only read what they load, so they do not
// depend on their order.
class GameContentDataTests : public BuiltPlayerTest
{
protected:
    static void SetUpTestSuite()
    {
        // The game's whole data: the stages' waves send its prefabs.
        StartPlayer(ContentRunFolder("content"), GetGamePlayerData(), "deroz_game_content_tests", true);
    }

    // Stops the player and deletes its folder once the suite's last test has run.
    static void TearDownTestSuite() { StopPlayer(); }

    // Copies a folder's assets into a vector in the order they were loaded, which some tests
    // check. A null array gives an empty vector, so callers need only test the size. Null entries
    // are copied too, so each caller checks an entry before using it.
    template <class T>
    static std::vector<T*> LoadFolder(const char* folder)
    {
        std::vector<T*> loaded;
        System::ArrayOf<T*>* const all = DerozEngine::Resources::LoadAll<T>(Managed(folder));
        for (int32_t i = 0; all != nullptr && i < all->Length(); ++i)
            loaded.push_back((*all)[i]);
        return loaded;
    }
};

// Checks the levels by position: a level's number, its tier and its place in the loaded list must
// all agree. The stages are then checked in the same way within their level.
TEST_F(GameContentDataTests, ThreeLevelsOf16StagesLoadInOrderWithTheirPrerequisites)
{
    const std::vector<LevelDefinition*> levels = LoadFolder<LevelDefinition>(game::literals::LevelDefinitionsPath);
    // Must stop the test on failure, because the loop below indexes levels 0 to 2.
    ASSERT_EQ(levels.size(), 3u);
    int32_t stageCount = 0;
    for (int32_t l = 0; l < 3; ++l)
    {
        LevelDefinition* const level = levels[size_t(l)];
        ASSERT_NE(level, nullptr) << l;
        EXPECT_EQ(level->get_LevelNumber(), l);
        EXPECT_EQ(level->get_Tier(), l);
        EXPECT_FALSE(level->get_NeedsSpecialUnlock());
        ASSERT_NE(level->get_Stages(), nullptr) << l;
        // The inner loop reads 16 entries, so a shorter array has to end the test here.
        ASSERT_EQ(level->get_Stages()->Length(), 16) << l;
        for (int32_t s = 0; s < 16; ++s)
        {
            StageDefinition* const stage = (*level->get_Stages())[s];
            ASSERT_NE(stage, nullptr) << l << " " << s;
            // Names count from one while the index counts from zero: s = 0 is Stage1 and s = 15 is
            // Stage16.
            EXPECT_EQ(Utf8(stage->get_name()), "Stage" + std::to_string(s + 1));
            // Indexes 0 to 5 have difficulty 0, 6 to 11 have 1 and 12 to 15 have 2, so Stage7 (s =
            // 6) is the first of difficulty 1.
            EXPECT_EQ(stage->get_Difficulty(), s < 6 ? 0 : (s < 12 ? 1 : 2));
            EXPECT_GE(stage->get_EnemyLevel(), 1);
            EXPECT_GT(stage->get_IntSetting(), 0);
            EXPECT_NE(stage->get_Icon(), nullptr);
            EXPECT_NE(stage->get_CompletedIcon(), nullptr);
            ++stageCount;
        }
        ASSERT_NE(level->get_Prerequisites(), nullptr) << l;
        // The first level needs nothing and each later one needs a single level, so entry 0 may be
        // read only when l is above 0.
        ASSERT_EQ(level->get_Prerequisites()->Length(), l == 0 ? 0 : 1) << l;
        if (l > 0)
        {
            // The prerequisite must be the previous level's loaded object itself, not another with
            // the same number.
            EXPECT_EQ((*level->get_Prerequisites())[0], levels[size_t(l - 1)]);
        }
    }
    // Three levels of 16 stages each.
    EXPECT_EQ(stageCount, 48);
}

// The canvas a stage starts: prefix + (level number + 1) + separator + the
// stage definition's name.
TEST_F(GameContentDataTests, EveryStageCanvasLoadsByItsNameFromItsFirstWave)
{
    const std::vector<LevelDefinition*> levels = LoadFolder<LevelDefinition>(game::literals::LevelDefinitionsPath);
    ASSERT_EQ(levels.size(), 3u);
    for (LevelDefinition* const level : levels)
    {
        for (int32_t s = 0; s < level->get_Stages()->Length(); ++s)
        {
            StageDefinition* const stage = (*level->get_Stages())[s];
            // The level's number counts from zero but the canvas name from one: Stage4 of level
            // number 0 gives the prefix, "1", the separator and "Stage4".
            const std::string name = std::string(game::literals::StageAssetPrefix) +
                                     std::to_string(level->get_LevelNumber() + 1) +
                                     game::literals::StageAssetSeparator + Utf8(stage->get_name());
            DerozGame::GraphCanvas* const canvas =
                DerozGame::NodeGraphUtility::LoadResource<DerozGame::GraphCanvas>(Managed(name));
            ASSERT_NE(canvas, nullptr) << name;
            // Integer division adds one wave for every three stages: s = 0 to 2 have 3, s = 3 has
            // 4 and s = 15 has 8.
            ASSERT_EQ(canvas->nodes->get_Count(), 3 + s / 3) << name;
            EXPECT_EQ(canvas->get_StartNode(), canvas->nodes->get_Item(0)) << name;
            // Only the last stage of a level, s = 15, has a delay other than the default. 8 can be
            // held exactly as a float, so a plain comparison is enough.
            EXPECT_EQ(canvas->get_DefaultWaveDelay(), s == 15 ? 8.0f : DerozGame::GraphCanvas::kDefaultWaveDelay)
                << name;
            // The waves run in a chain; the last waits for its kills.
            auto* wave = dynamic_cast<game::gameplay::WaveNode*>(canvas->get_StartNode());
            // Starts at one to count the start node itself. When the total equals the node count,
            // no node is left outside the chain.
            int32_t walked = 1;
            while (wave != nullptr && wave->GetNextWave() != nullptr)
            {
                wave = wave->GetNextWave();
                ++walked;
            }
            EXPECT_EQ(walked, canvas->nodes->get_Count()) << name;
            // Wave is null only if the start node was not a wave; otherwise it has stopped at the
            // last one, which the next check needs.
            ASSERT_NE(wave, nullptr) << name;
            EXPECT_EQ(wave->waitForKills, game::gameplay::WaveNode::kWaitsForKills) << name;
        }
    }
}

// Every wave of the built stages sends enemies the game has prefabs for;
// later levels send more of them, and each level's last stage ends in the
// stage guardian, one variant stronger each level.
TEST_F(GameContentDataTests, EveryBuiltWaveSendsEnemiesAndEachLevelEndsInItsBoss)
{
    const std::vector<LevelDefinition*> levels = LoadFolder<LevelDefinition>(game::literals::LevelDefinitionsPath);
    ASSERT_EQ(levels.size(), 3u);
    // Enemy totals per stage of the level before. It is empty for the first level, which therefore
    // has nothing to be compared with.
    std::vector<int32_t> previousCounts;
    for (LevelDefinition* const level : levels)
    {
        std::vector<int32_t> counts;
        const int32_t stages = level->get_Stages()->Length();
        for (int32_t s = 0; s < stages; ++s)
        {
            // Built by the same naming rule as in the test above; a changed rule has to be changed
            // in both.
            const std::string name = std::string(game::literals::StageAssetPrefix) +
                                     std::to_string(level->get_LevelNumber() + 1) +
                                     game::literals::StageAssetSeparator + Utf8((*level->get_Stages())[s]->get_name());
            auto* const canvas = DerozGame::NodeGraphUtility::LoadResource<DerozGame::GraphCanvas>(Managed(name));
            ASSERT_NE(canvas, nullptr) << name;
            int32_t enemies = 0;
            // Ends up at the last wave of the chain, and stays null if the start node is not a
            // wave.
            game::gameplay::WaveNode* last = nullptr;
            for (auto* wave = dynamic_cast<game::gameplay::WaveNode*>(canvas->get_StartNode()); wave != nullptr;
                 wave = wave->GetNextWave())
            {
                ASSERT_NE(wave->items, nullptr) << name;
                EXPECT_GT(wave->items->get_Count(), 0) << name << " has a wave without enemies";
                for (int32_t i = 0; i < wave->items->get_Count(); ++i)
                {
                    game::gameplay::EnemyDefinition* const enemy = wave->GetItem(i);
                    ASSERT_NE(enemy, nullptr) << name;
                    // An enemy without a prefab would leave its wave with nothing to send, so the
                    // message names both the stage and the enemy.
                    EXPECT_NE(enemy->get_Prefab(), nullptr) << name << " sends " << Utf8(enemy->get_name());
                }
                enemies += wave->items->get_Count();
                last = wave;
            }
            ASSERT_NE(last, nullptr) << name;
            // The cast is null for an ordinary enemy. Both branches below use that: the level's
            // last stage must have a boss here and the other stages must not. Only the first item
            // of the last wave is looked at.
            auto* const boss = dynamic_cast<game::gameplay::BossDefinition*>(last->GetItem(0));
            if (s == stages - 1)
            {
                ASSERT_NE(boss, nullptr) << name << " ends in no boss";
                // Variants count from one: level number 0 ends in variant 1 and level number 2 in
                // variant 3.
                EXPECT_EQ(boss->get_BossVariant(), level->get_LevelNumber() + 1) << name;
                EXPECT_EQ(Utf8(boss->get_DisplayName()).find('@'), std::string::npos)
                    << "the boss shows its prefab's name: " << Utf8(boss->get_DisplayName());
            }
            else
            {
                EXPECT_EQ(boss, nullptr) << name << " ends in a boss before the level's last stage";
            }
            counts.push_back(enemies);
        }
        // Compares a stage with the one at the same place in the level before. The second
        // condition leaves out the level's last stage, so with 16 stages s runs from 0 to 14; the
        // boss stage need not have more enemies. An equal number fails as well.
        for (size_t s = 0; s < previousCounts.size() && s + 1 < counts.size(); ++s)
            EXPECT_GT(counts[s], previousCounts[s])
                << "stage " << s + 1 << " of level " << level->get_LevelNumber() + 1 << " sends no more enemies";
        // Replaced only after the comparison, or a level would be compared with itself.
        previousCounts = counts;
    }
}

// Loads both folders whole, so a surplus asset changes the count and fails just as a missing one
// does.
TEST_F(GameContentDataTests, TheFourAwardsAndTheGuidesLoadFromTheirFolders)
{
    const std::vector<DisplayEntry*> awards = LoadFolder<DisplayEntry>(game::literals::AwardsPath);
    ASSERT_EQ(awards.size(), 4u);
    std::vector<std::string> names;
    for (DisplayEntry* const award : awards)
    {
        ASSERT_NE(award, nullptr);
        // Gathered in loading order and compared as a whole list below, so a wrong order, a wrong
        // name or a repeated one all fail.
        names.push_back(Utf8(award->get_name()));
        EXPECT_NE(Utf8(award->get_Label()), "");
        EXPECT_GT(award->get_Amount(), 0);
        EXPECT_NE(award->get_Icon(), nullptr);
    }
    // The table's key order.
    EXPECT_EQ(names,
              (std::vector<std::string>{game::literals::EscapeAwardName, game::literals::FullHealthAwardName,
                                        game::literals::HighHealthAwardName, game::literals::NoEscapeAwardName}));

    const std::vector<GuideProfile*> guides = LoadFolder<GuideProfile>(game::literals::GuideProfilesPath);
    ASSERT_EQ(guides.size(), 3u);
    for (GuideProfile* const guide : guides)
    {
        ASSERT_NE(guide, nullptr);
        ASSERT_NE(guide->get_Lines(), nullptr);
        EXPECT_GT(guide->get_Lines()->Length(), 0) << Utf8(guide->get_Name());
        // A guide must have at least one line, but its list of clips may be empty as long as it
        // exists.
        ASSERT_NE(guide->get_TalkClips(), nullptr);
        EXPECT_NE(guide->get_Portrait(), nullptr);
        // The figure's Animator: the guide role's states, each entered on its trigger.
        ASSERT_NE(guide->get_Prefab(), nullptr);
        auto* const managed = guide->get_Prefab()->GetComponent<DerozEngine::Animator>();
        ASSERT_NE(managed, nullptr) << Utf8(guide->get_Name());
        // Steps from the managed component to the run-time Animator, which holds the controller
        // with the clips and names.
        const auto* const animator = static_cast<const ::Animator*>(managed->GetCachedPtr());
        ASSERT_NE(animator, nullptr);
        const RuntimeAnimatorController* const controller = animator->GetController();
        ASSERT_NE(controller, nullptr);
        // One clip for each state of the role.
        ASSERT_EQ(controller->GetAnimationClips().size(), GameGuideRole().states.size());
        for (const AnimatedState& state : GameGuideRole().states)
        {
            // A hash that was never stored could not lead back to the name, so this finds a state
            // missing from the controller even when the number of clips is right.
            EXPECT_EQ(controller->GetStringFromID(zivizad::NameID(state.name)), state.name);
            // A state may have no trigger, and a null one must not be hashed.
            if (state.trigger != nullptr)
            {
                EXPECT_EQ(controller->GetStringFromID(zivizad::NameID(state.trigger)), state.trigger);
            }
        }
    }
}

// Each broken content is refused; the first also stops a build. (A stage
// without waves is the stage canvases' refusal.)
TEST(GameContentRefusalTests, BrokenContentIsRefused)
{
    const GameContentDescription good = GetGameContent();
    // The unbroken content has to pass first. Otherwise every refusal below could come from a
    // fault common to all cases and not from the one change each makes.
    EXPECT_TRUE(GameContent::Check(good));
    // Copies the good content, lets the case change the copy and returns it. No case sees
    // another's change, because good itself is never touched.
    const auto with = [&](auto change)
    {
        GameContentDescription content = good;
        change(content);
        return content;
    };
    // Each case breaks one rule, mostly by the smallest step over a limit, such as tier 3 where 2
    // is the highest. Prerequisites are indexes into the levels, so {1} in levels[1] names the
    // level itself and {2} in levels[0] a later one. The level without stages must stay first,
    // because the build below takes cases[0].
    const struct
    {
        const char* what;
        GameContentDescription content;
    } cases[] = {
        {"a level without stages", with([](GameContentDescription& c) { c.levels[1].stages.clear(); })},
        {"a tier above 2", with([](GameContentDescription& c) { c.levels[0].tier = 3; })},
        {"a prerequisite of the level itself",
         with([](GameContentDescription& c) { c.levels[1].prerequisites = {1}; })},
        {"a prerequisite of a later level", with([](GameContentDescription& c) { c.levels[0].prerequisites = {2}; })},
        {"a stage without a name", with([](GameContentDescription& c) { c.levels[2].stages[3].name.clear(); })},
        {"two stages of one name",
         with([](GameContentDescription& c) { c.levels[0].stages[1].name = c.levels[0].stages[0].name; })},
        {"a difficulty above 2", with([](GameContentDescription& c) { c.levels[0].stages[0].difficulty = 3; })},
        {"a negative reward", with([](GameContentDescription& c) { c.levels[0].stages[0].coinReward = -1; })},
        {"an unknown award", with([](GameContentDescription& c) { c.awards[0].name = "Bravery"; })},
        {"an award given twice", with([](GameContentDescription& c) { c.awards[1].name = c.awards[0].name; })},
        {"a missing award", with([](GameContentDescription& c) { c.awards.pop_back(); })},
        {"no guide", with([](GameContentDescription& c) { c.guides.clear(); })},
        {"two guides of one name", with([](GameContentDescription& c) { c.guides[1].name = c.guides[0].name; })},
    };
    // Goes on after a failure, so one run reports every broken content that was accepted.
    for (const auto& broken : cases)
        EXPECT_FALSE(GameContent::Check(broken.content)) << broken.what;

    const std::filesystem::path folder = ContentRunFolder("refused-content");
    std::filesystem::create_directories(folder / "Data");
    const std::string data = (folder / "Data").string();
    // Check alone does not show that a build obeys it, so one broken content goes through the real
    // builder, which must report failure.
    EXPECT_FALSE(BuildPlayerDataInFreshEngine(data.c_str(), ContentData(cases[0].content), "deroz_game_content_tests"));
    // A refused build must leave neither its content file nor the player's main data file, or a
    // later start could pick up half-written data.
    EXPECT_FALSE(std::filesystem::exists(folder / "Data" / GameContent::kContentFile));
    EXPECT_FALSE(std::filesystem::exists(folder / "Data" / "globalgamemanagers"));
    // This test does not use the player fixture, so no StopPlayer runs after it and it has to
    // clean up the runtime and the folder itself.
    CleanupScriptingRuntime();
    std::filesystem::remove_all(folder);
}
} // namespace
