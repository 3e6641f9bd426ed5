/*
 * Exercises an actor's damage, shield, health, death and facing by calling its methods directly on
 * objects that stay inactive. The fixture puts a tween runner, a state manager and a scene
 * controller in place; the last two are reached through static Instance pointers, which outlive a
 * test and so are cleared in teardown. Hits go in through TakeDamage, and the tests then read
 * health, shield, experience and kills. The scene is stepped where a result lands later: a
 * destruction at the frame's end, or the turn of a flip.
 */
#include <string>
#include <vector>

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/TweenRunner.h"
#include "GameSceneTest.h"
#include "GameTestActions.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"

namespace
{
using game::Actor;
using game::framework::GameStateManager;

class ActorTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        RecordedAction::Register(ManagedImageFind("EngineTestScripts"));
        // The recorded calls live in a list shared by the tests, so one left over from an earlier
        // test would spoil the size checks.
        RecordedAction::Calls().clear();
        // Made active, unlike the objects below, so that tweens can advance while a test steps the
        // scene.
        AddGameScript<game::framework::TweenRunner>(*MakeGameObject("Runner", {}), "Framework", "TweenRunner");
        m_Managers = MakeGameObject("Managers", {}, false);
        m_State = AddGameScript<GameStateManager>(*m_Managers, "Framework", "GameStateManager");
        // Set by hand, because the object is inactive and no engine message runs that could do it.
        game::ManagerBehaviour::Instance = m_State;
        Deroz::GameObject* const scene = MakeGameObject("Scene", {}, false);
        game::GameSceneController* const controller =
            AddGameScript<game::GameSceneController>(*scene, "Game", "GameSceneController");
        controller->viewHalfWidth = 8.0f;
        controller->viewHalfHeight = 5.0f;
        game::GameSceneController::Instance = controller;
    }

    void TearDown() override
    {
        // Static pointers survive the fixture. They are cleared before the base teardown so that
        // nothing reaches this test's objects through them later; the tutorial's is included
        // because one test sets it.
        game::ManagerBehaviour::Instance = nullptr;
        game::GameSceneController::Instance = nullptr;
        game::TutorialController::Instance = nullptr;
        GameSceneTest::TearDown();
    }

    // A hostile actor with the health given, set up but not started (its
    // object stays inactive, so no engine message runs).
    Actor* MakeActor(const float health, const float shield = 0.0f)
    {
        Actor* const actor = AddGameScript<Actor>(*MakeGameObject("Enemy", {}, false), "Game", "Actor");
        // Hits in these tests come from team 0, so an actor on team 1 takes them.
        actor->team = 1;
        actor->health = health;
        actor->shieldPoints = shield;
        // Keeps chance out of the setup, so that runs repeat.
        actor->randomWavePhase = false;
        // Has to follow the assignments above: the maximum health and the active shield come from
        // the values present at this point. MakeActor(10) gives a maxHealth of 10.
        actor->Setup();
        return actor;
    }

    // The managed wrapper that TakeDamage takes as the attacker; passing it makes a hit count as
    // the player's.
    DerozEngine::GameObject* ManagersObject() { return WrapperOf<DerozEngine::GameObject>(m_Managers); }

    Deroz::GameObject* m_Managers = nullptr;
    GameStateManager* m_State = nullptr;
};

TEST_F(ActorTest, OwnTeamOrAnUndamageableActorIgnoresTheHit)
{
    Actor* const actor = MakeActor(10.0f);
    EXPECT_FALSE(actor->TakeDamage(1, nullptr, 4.0f)) << "own team";
    actor->damageable = false;
    EXPECT_FALSE(actor->TakeDamage(0, nullptr, 4.0f)) << "not damageable";
    EXPECT_EQ(actor->get_Health(), 10.0f);

    // Would survive: always against its own team, else while health stays above 0.
    EXPECT_TRUE(actor->WouldSurvive(1, 100.0f));
    // The actor is still not damageable here, yet the second answer is false, so that flag plays
    // no part in the forecast. A hit of 9.5 on 10 leaves 0.5 and is survived; one of 10 leaves 0
    // and is not.
    EXPECT_TRUE(actor->WouldSurvive(0, 9.5f));
    EXPECT_FALSE(actor->WouldSurvive(0, 10.0f));
}

// The damage dealers look the interface up on what they hit: the lookup must
// answer the interface of the actor, which lies apart from the object's own
// address, so calls through it reach the actor.
TEST_F(ActorTest, TheDamageInterfaceLookedUpOnTheObjectIsTheActors)
{
    Actor* const actor = MakeActor(10.0f);
    game::IDamageable* const damageable = actor->get_gameObject()->GetComponent<game::IDamageable>();
    // The cast moves the pointer to the interface part of the actor, so equality shows that the
    // lookup made the same adjustment.
    ASSERT_EQ(damageable, static_cast<game::IDamageable*>(actor));
    EXPECT_EQ(actor->GetComponent<game::IDamageable>(), damageable);
    EXPECT_TRUE(damageable->TakeDamage(0, nullptr, 4.0f));
    EXPECT_EQ(actor->get_Health(), 6.0f);
}

TEST_F(ActorTest, TheShieldAbsorbsFirstAndBreaksOnlyBelowZero)
{
    struct Case
    {
        const char* what;
        float shield;
        float hit;
        float shieldAfter;
        bool activeAfter;
        float healthAfter;
        size_t brokenCalls;
    };
    // The shield keeps its points minus the hit: 3 - 5 = -2 and 3 - 100 = -97 break it, while 5 -
    // 5 = 0 leaves it active, because breaking needs a value below zero. In both broken rows
    // health drops from 100 to 97.
    const Case cases[] = {
        {"3 hit for 5 passes 3", 3.0f, 5.0f, -2.0f, false, 97.0f, 1},
        {"3 hit for 100 passes 3", 3.0f, 100.0f, -97.0f, false, 97.0f, 1},
        {"5 hit for 5 holds at 0", 5.0f, 5.0f, 0.0f, true, 100.0f, 0},
    };
    for (const Case& row : cases)
    {
        // The rows share the one list, so a callback of the row before must not be counted again.
        RecordedAction::Calls().clear();
        Actor* const actor = MakeActor(100.0f, row.shield);
        ASSERT_TRUE(actor->shieldActive) << row.what;
        actor->onShieldBroken = RecordedAction::Make("broken");
        EXPECT_TRUE(actor->TakeDamage(0, nullptr, row.hit)) << row.what;
        EXPECT_EQ(actor->shieldPoints, row.shieldAfter) << row.what;
        EXPECT_EQ(actor->shieldActive, row.activeAfter) << row.what;
        EXPECT_EQ(actor->get_Health(), row.healthAfter) << row.what;
        EXPECT_EQ(RecordedAction::Calls().size(), row.brokenCalls) << row.what;

        // A broken shield never calls back again; one held at 0 passes everything.
        EXPECT_TRUE(actor->TakeDamage(0, nullptr, 1.0f));
        // The second hit of 1 reaches health in full in each row: 97 becomes 96, and 100 becomes
        // 99 behind the shield held at 0.
        EXPECT_EQ(actor->get_Health(), row.healthAfter - 1.0f) << row.what;
        EXPECT_EQ(actor->shieldActive, row.activeAfter) << row.what;
        EXPECT_EQ(RecordedAction::Calls().size(), row.brokenCalls) << row.what;
    }
}

TEST_F(ActorTest, HealthStaysWithinZeroAndTheMaximumAndThePlayersHitsGiveExperience)
{
    Actor* const actor = MakeActor(10.0f);
    EXPECT_EQ(actor->maxHealth, 10.0f);
    actor->SetHealth(25.0f);
    EXPECT_EQ(actor->get_Health(), 10.0f);
    actor->SetHealth(-3.0f);
    EXPECT_EQ(actor->get_Health(), 0.0f);
    // Back to full, so that the hits below count down from 10: 10 - 4 - 2 = 4.
    actor->SetHealth(10.0f);

    // Experience grows by the damage dealt, here 4, when the attacker is the managers' object. The
    // next hit has no attacker and lowers health alone.
    EXPECT_TRUE(actor->TakeDamage(0, ManagersObject(), 4.0f));
    EXPECT_EQ(m_State->get_Experience(), 4.0f);
    EXPECT_TRUE(actor->TakeDamage(0, nullptr, 2.0f));
    EXPECT_EQ(m_State->get_Experience(), 4.0f) << "only the player's hits count";
    EXPECT_EQ(actor->get_Health(), 4.0f);
    EXPECT_TRUE(actor->get_IsAlive());
}

TEST_F(ActorTest, AKillCountsOnlyInARunningTutorialAndNeedsNoTutorial)
{
    // The round without a tutorial has to come first, because the Instance set in the second round
    // stays until teardown.
    for (const bool tutorial : {false, true})
    {
        if (tutorial)
        {
            game::TutorialController* const controller = AddGameScript<game::TutorialController>(
                *MakeGameObject("Tutorial", {}, false), "Game", "TutorialController");
            controller->running = true;
            game::TutorialController::Instance = controller;
        }
        Actor* const actor = MakeActor(3.0f);
        // The hit of 5 exceeds the 3 health: health stops at 0, and the killing hit still returns
        // true.
        EXPECT_TRUE(actor->TakeDamage(0, nullptr, 5.0f));
        EXPECT_EQ(actor->get_Health(), 0.0f);
        EXPECT_FALSE(actor->get_IsAlive());
        EXPECT_EQ(m_State->get_Kills(), tutorial ? 1 : 0);
        Step(); // the destruction lands at the end of the frame
        // The pointer itself does not turn null, so the engine's own conversion to bool is asked
        // whether the object still lives.
        EXPECT_FALSE(DerozEngine::Object::op_Implicit(actor)) << tutorial;
    }
}

TEST_F(ActorTest, FlipTogglesOnEveryCallButTurnsOnlyWhenIdle)
{
    Actor* const actor = MakeActor(1.0f);
    // The differing y scale shows that a turn mirrors x and leaves y alone.
    actor->get_transform()->set_localScale(DerozEngine::Vector3(1.0f, 2.0f, 1.0f));
    EXPECT_TRUE(actor->IsFacingRight());
    // The first call starts the turn and returns true. The second finds it under way and returns
    // false, yet still toggles the flag, which is back at false after two calls.
    EXPECT_TRUE(actor->Flip());
    EXPECT_FALSE(actor->Flip()) << "busy";
    EXPECT_FALSE(actor->facingToggled) << "toggled twice";
    // Long enough for the turn to finish and release flipBusy.
    StepFor(0.3);
    const DerozEngine::Vector3 scale = actor->get_transform()->get_localScale();
    EXPECT_EQ(scale.x, -1.0f);
    EXPECT_EQ(scale.y, 2.0f);
    EXPECT_FALSE(actor->IsFacingRight());
    EXPECT_FALSE(actor->flipBusy);
    EXPECT_THROW(actor->GetVariant(), AotExceptionWrapper) << "no definition";
}
} // namespace
