/*
 * Pins the declared shape and the starting values of the game's managed classes, without running a
 * frame. Field lists come from class metadata through s_Class, while defaults are read from fresh
 * objects made with ManagedNew and, for nearly all of them, set up by an explicit Construct call.
 * A few static mappings, such as sound numbers to clip slots, are checked as plain functions. The
 * fixture adds nothing to NodeGraphTest, so the tests share no state of their own and each makes
 * the objects it needs.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Game/Shared/Actors/CoinPickup.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Audio/SoundBank.h"
#include "Game/Shared/Effects/GlowEffect.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Game/Shared/Scenery/ParallaxSpawner.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "NodeGraphTestSupport.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"

namespace
{
// Walks only the field list of the class it is given, not its parents, and keeps metadata order.
// Static fields are left out, so adding one does not shift the indexes that the tests check.
std::vector<std::string> FieldNames(const ManagedClass* klass)
{
    std::vector<std::string> names;
    for (const ManagedField* const field : klass->fields)
    {
        if ((field->flags & kFieldAttributeStatic) == 0)
            names.push_back(field->name);
    }
    return names;
}

class SceneDeclarationTest : public NodeGraphTest
{
};

TEST_F(SceneDeclarationTest, TheSceneControllerAndTheManagerBaseKeepTheirFieldOrder)
{
    // The whole vector is compared, so a field that is inserted, dropped, renamed or swapped
    // fails, even when the count stays the same.
    const std::vector<std::string> controller = {
        "openMenuAtStart",
        "keepStageSelection",
        "introRig",
        "introScenery",
        "testStageDefinition",
        "testLevel",
        "sceneAudio",
        "menuClip",
        "playClip",
        "state",
        "tutorialHint",
        "viewHalfWidth",
        "viewHalfHeight",
        "cameraStartPosition",
        "resetProgressAtStart",
        "resetTutorialOnly",
        "forceTutorialProgress",
        "forcedTutorialProgress",
        "finishPrefab",
        "finishInstance",
        "runEnding",
        "lastRunWon",
        "pickupPrefab",
        "mainCameraObject",
    };
    EXPECT_EQ(FieldNames(game::GameSceneController::s_Class), controller);
    EXPECT_EQ(FieldNames(game::ManagerBehaviour::s_Class),
              (std::vector<std::string>{"PlayerCharacterCache", "GameStateCache", "PlayerInputCache",
                                        "PlayerMovementCache", "PlayerWeaponCache"}));
    // Both parent checks look one level up only: they compare the direct parent, not the whole
    // chain of base classes.
    EXPECT_EQ(game::PlayerInput::s_Class->parent, game::ManagerBehaviour::s_Class);
    EXPECT_NE(game::PlayerWeapon::s_Class->parent, game::ManagerBehaviour::s_Class) << "a plain behaviour";

    game::GameSceneController* const scene = ManagedNew<game::GameSceneController>();
    scene->Construct();
    EXPECT_TRUE(scene->openMenuAtStart);
    EXPECT_TRUE(scene->keepStageSelection);
    EXPECT_EQ(scene->forcedTutorialProgress, 50);
    EXPECT_EQ(scene->get_State(), 0);

    const std::vector<std::string> bank = FieldNames(game::SoundBank::s_Class);
    // An assertion rather than an expectation, because the indexes below would run past the end of
    // a shorter list. The 27 fields are clip0 to clip24 at 0 to 24, the source at 25 and one more
    // at 26 whose name is not checked.
    ASSERT_EQ(bank.size(), 27u);
    EXPECT_EQ(bank[0], "clip0");
    EXPECT_EQ(bank[24], "clip24");
    EXPECT_EQ(bank[25], "source");
}

TEST_F(SceneDeclarationTest, SoundNumbersPlayTheirMappedClipSlots)
{
    // Pairs of sound number and slot, picked around the places where the mapping changes: 0 and 6
    // keep their number, 7 jumps to 23, 8, 13 and 20 go one lower, and 21 to 23 are reordered.
    // Numbers just outside 0 to 24 give -1, which is no slot.
    const std::pair<int32_t, int32_t> slots[] = {{0, 0},   {6, 6},   {7, 23},  {8, 7},   {13, 12}, {20, 19},
                                                 {21, 22}, {22, 20}, {23, 21}, {24, 24}, {-1, -1}, {25, -1}};
    for (const auto& [sound, slot] : slots)
        EXPECT_EQ(game::SoundBank::SlotOf(sound), slot) << sound;
}

TEST_F(SceneDeclarationTest, CirclePointsStartAtTheTopAndTiersGiveTheirValues)
{
    // The arguments are centre x, centre y, radius and an angle in degrees that runs clockwise
    // from the top. Around (1, 2) with radius 3, angle 0 gives (1, 2 + 3) and angle 90 gives (1 +
    // 3, 2).
    const DerozEngine::Vector2 top = game::GameSceneController::PointOnCircle(1.0f, 2.0f, 3.0f, 0.0f);
    EXPECT_FLOAT_EQ(top.x, 1.0f);
    EXPECT_FLOAT_EQ(top.y, 5.0f);
    const DerozEngine::Vector2 right = game::GameSceneController::PointOnCircle(1.0f, 2.0f, 3.0f, 90.0f);
    EXPECT_FLOAT_EQ(right.x, 4.0f);
    // Compared with a tolerance because the cosine of 90 degrees is not exactly zero in float
    // arithmetic.
    EXPECT_NEAR(right.y, 2.0f, 1e-5f);

    // The second argument, 7, is the fallback: tiers 1 to 3 ignore it, while 0 and 4, just outside
    // them, return it.
    const std::pair<int32_t, int32_t> tiers[] = {{1, 5}, {2, 10}, {3, 15}, {0, 7}, {4, 7}};
    for (const auto& [tier, value] : tiers)
        EXPECT_EQ(game::framework::PoolManager::TierValue(tier, 7), value) << tier;
}

TEST_F(SceneDeclarationTest, PlayerAndProjectileRecordsStartWithTheirValues)
{
    game::PlayerInput* const input = ManagedNew<game::PlayerInput>();
    input->Construct();
    EXPECT_TRUE(input->inputEnabled);
    EXPECT_TRUE(input->autoFire);
    EXPECT_EQ(input->mode, game::PlayerInput::kTouchMode);
    EXPECT_EQ(input->trackedFingerId, -1);
    EXPECT_EQ(input->touchOffset.x, 1.75f);

    game::PlayerMovement* const movement = ManagedNew<game::PlayerMovement>();
    movement->Construct();
    EXPECT_EQ(movement->speed, 18);
    EXPECT_TRUE(movement->movementEnabled);

    game::framework::PlayerCharacter* const character = ManagedNew<game::framework::PlayerCharacter>();
    character->Construct();
    EXPECT_TRUE(character->DamageImmune && character->Active && character->get_Passive());
    // The setter caps what it stores: 1.3 goes in and 1 is kept.
    character->SetArmour(1.3f);
    EXPECT_EQ(character->Armour, 1.0f);

    game::Bullet* const bullet = ManagedNew<game::Bullet>();
    bullet->Construct();
    EXPECT_EQ(bullet->speed, 5.0f);
    EXPECT_EQ(bullet->damage, 1.0f);
    EXPECT_EQ(bullet->damageVariance, 1.0f);
    EXPECT_TRUE(bullet->inPlay);

    game::framework::GameStateManager* const state = ManagedNew<game::framework::GameStateManager>();
    state->Construct();
    EXPECT_EQ(state->ExperiencePerLevel, 100);
    state->set_Kills(4);
    // Setting 0 after 4 does not clear the count, so this setter must not be relied on as a reset.
    state->set_Kills(0);
    EXPECT_EQ(state->get_Kills(), 4);
}
TEST_F(SceneDeclarationTest, SceneryAndTutorialRecordsStartWithTheirValues)
{
    game::gameplay::ParallaxSpawner* const spawner = ManagedNew<game::gameplay::ParallaxSpawner>();
    spawner->Construct();
    EXPECT_TRUE(spawner->spawningEnabled);
    EXPECT_EQ(spawner->rowCount, 2);
    EXPECT_EQ(spawner->speedScale, 10.0f);
    EXPECT_EQ(spawner->bandSpeed4, 1.6f);
    EXPECT_EQ(spawner->bandFollow1, 30.0f);
    EXPECT_EQ(spawner->spawnDelay0, 1000.0f);
    EXPECT_EQ(spawner->maxActive4, 1);
    // Pins the last instance field, so a field declared after it fails here even though the rest
    // of the list is not compared.
    EXPECT_EQ(FieldNames(game::gameplay::ParallaxSpawner::s_Class).back(), "speedTweenActive");

    game::BackgroundScroller* const scroller = ManagedNew<game::BackgroundScroller>();
    scroller->Construct();
    EXPECT_TRUE(scroller->scrollEnabled);
    EXPECT_EQ(scroller->followRate, 0.4f);
    EXPECT_EQ(scroller->layerCount, 3);
    scroller->ReverseDirection();
    // Read straight after the call with no frame in between, so the reversal takes effect at once.
    EXPECT_EQ(scroller->get_SpeedFactor(), -1.0f) << "the follow stopped";

    game::gameplay::CoinPickup* const coin = ManagedNew<game::gameplay::CoinPickup>();
    coin->Construct();
    EXPECT_EQ(coin->value, 1);
    EXPECT_EQ(coin->driftSpeed, 3.0f);
    coin->SetStaggered(true);
    EXPECT_TRUE(coin->alwaysAttracted) << "a staggered burst's coins fly to the player";

    game::gameplay::GlowEffect* const glow = ManagedNew<game::gameplay::GlowEffect>();
    glow->Construct();
    // -1 has every bit set, so the mask leaves no layer out.
    EXPECT_EQ(glow->glowLayers.m_Mask, -1);

    const std::vector<std::string> tutorial = FieldNames(game::TutorialController::s_Class);
    // Guards the iterator arithmetic below: end() - 3 is undefined on a shorter list. Only the
    // last three names are pinned, so earlier fields can change without failing this test.
    ASSERT_GE(tutorial.size(), 3u);
    EXPECT_EQ((std::vector<std::string>(tutorial.end() - 3, tutorial.end())),
              (std::vector<std::string>{"running", "blocking", "worldUi"}));
    // Its wake (the instance registering only when none is) needs a scene:
    // TutorialTest.ASecondTutorialLeavesTheFirstRegistered.
    EXPECT_FALSE(ManagedNew<game::TutorialController>()->get_Blocking());
}
} // namespace
