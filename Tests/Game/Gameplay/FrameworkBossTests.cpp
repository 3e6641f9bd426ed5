// The framework's boss: its thresholds calling in minions, its entry and
// part waves on the owner-checked delayed calls; the turret's tiers and its
// turning parts.

#include <cmath>

#include "Game/Framework/BossEnemy.h"
#include "Game/Framework/TurretEnemy.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "SwarmSceneTest.h"

namespace
{
using DerozEngine::Vector3;
using game::framework::BossEnemy;
using game::framework::TurretEnemy;

// Goes through the runtime's own CreateInstance rather than new, passing T's managed class as a
// System type. The static_cast is unchecked, so T has to be a ScriptableObject class whose s_Class
// is set.
template <class T>
T* MakeAsset()
{
    return static_cast<T*>(DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(T::s_Class)));
}

// Builds a boss whose script is disabled, so nothing runs it each frame. Tests call PrepareEntry
// and CheckThresholds themselves, and StepFor lets the delayed calls queued by PrepareEntry come
// due.
class FrameworkBossTest : public SwarmSceneTest
{
protected:
    void SetUp() override
    {
        SwarmSceneTest::SetUp();
        // The prefab is inactive and keeps the plain name. Copies carry "(Clone)" in theirs, so
        // counting "Minion(Clone)" leaves the prefab out.
        Deroz::GameObject* const minion = MakeGameObject("Minion", {}, false);
        AddGameScript<game::ArmedActor>(*minion, "Game", "ArmedActor")->set_enabled(false);
        m_MinionData = MakeAsset<game::gameplay::EnemyDefinition>();
        m_MinionData->prefab = Wrap(minion);

        Deroz::GameObject* const object = MakeGameObject("Boss", {});
        m_BossObject = object;
        m_Boss = AddGameScript<BossEnemy>(*object, "Framework", "BossEnemy");
        // Only what a test calls runs.
        m_Boss->set_enabled(false);
        // With a maximum of 100, the health value is also the percentage, so a test can write 5.0f
        // to mean five percent.
        m_Boss->health = 100.0f;
        m_Boss->maxHealth = 100.0f;
        m_Boss->MinionData = m_MinionData;
        m_Boss->FinalPart = Wrap(MakeGameObject("FinalPart", {}, false));
        // Two part prefabs and the final part make three objects, which is why each releasing wave
        // adds 3 to PartsOut.
        m_Boss->PartPrefabs =
            System::ArrayOf<DerozEngine::GameObject*>::From(System::Array::New(DerozEngine::GameObject::s_Class, 2));
        (*m_Boss->PartPrefabs)[0] = Wrap(MakeGameObject("PartA", {}, false));
        (*m_Boss->PartPrefabs)[1] = Wrap(MakeGameObject("PartB", {}, false));
        // Differs on both axes from where PrepareEntry puts the boss (x 12, y 0), so the position
        // checks can't pass by leftover values.
        m_Boss->get_transform()->set_position(Vector3(2.0f, 1.5f, 0.0f));
    }

    // Active copies of the parts (the prefabs are inactive).
    static int32_t PartsOut()
    {
        // The names must match those given in SetUp. A renamed prefab would count as zero here and
        // make the tests that expect no parts pass for the wrong reason.
        return CountNamed("PartA(Clone)", true) + CountNamed("PartB(Clone)", true) +
               CountNamed("FinalPart(Clone)", true);
    }

    game::gameplay::EnemyDefinition* m_MinionData = nullptr;
    Deroz::GameObject* m_BossObject = nullptr;
    BossEnemy* m_Boss = nullptr;
};

// Health drops once and then stays at 5, below all four thresholds, yet each CheckThresholds call
// consumes just one of them, from the highest down. One big hit therefore can't call in all the
// minions together.
TEST_F(FrameworkBossTest, AHitFromFullHealthToFivePercentCallsOneMinionThenOnePerLaterHitThenSlowsDown)
{
    m_Boss->PrepareEntry();
    EXPECT_TRUE(m_Boss->ReleasesParts);
    EXPECT_FALSE(m_Boss->engaged);
    EXPECT_EQ(m_Boss->movementMode, game::Actor::kStoppedMode);
    EXPECT_FLOAT_EQ(m_Boss->get_transform()->get_position().x, 12.0f) << "4 beyond the view's half width of 8";
    // The hover point is checked as a range, so any x from 4 to 5 is accepted.
    EXPECT_GE(m_Boss->fixedHoverPoint.x, 4.0f);
    EXPECT_LE(m_Boss->fixedHoverPoint.x, 5.0f);

    m_Boss->health = 5.0f;
    const int32_t expected[] = {75, 50, 25, 10, -1};
    // Running totals, not additions per hit: 75, 50 and 25 each bring one minion. The threshold at
    // 10 is reported but adds none, and -1 means that no threshold is left.
    const int32_t minions[] = {1, 2, 3, 3, 3};
    for (int32_t hit = 0; hit < 5; ++hit)
    {
        EXPECT_EQ(m_Boss->CheckThresholds(), expected[hit]) << "hit " << hit;
        EXPECT_EQ(CountNamed("Minion(Clone)"), minions[hit]) << "hit " << hit;
    }

    // The minion stands just right of the view at the boss's height, with the
    // minion data, registered, not hovering at the player's height.
    DerozEngine::GameObject* const minion = m_Pools->RegisteredObjects->get_Item(0);
    const Vector3 at = minion->get_transform()->get_position();
    // Half a unit beyond the view's half width: 8 + 0.5.
    EXPECT_FLOAT_EQ(at.x, 8.5f);
    EXPECT_FLOAT_EQ(at.y, 0.0f) << "the boss stands at height 0 once placed";
    game::ArmedActor* const actor = minion->GetComponent<game::ArmedActor>();
    EXPECT_EQ(actor->definition, m_MinionData);
    EXPECT_FALSE(actor->get_HoverAtTargetHeight());
}

// Running time against due time: activation at 1.5 s, first wave at 1.5 + 5 = 6.5 s, later waves
// at 14.5, 22.5 and 30.5 s. The checks fall 0.05 s to either side of these moments, so a change to
// any step shifts all the checks after it.
TEST_F(FrameworkBossTest, ALivingBossActivatesAfterOneAndAHalfSecondsAndReleasesPartWavesEightSecondsApart)
{
    m_Boss->PrepareEntry();
    StepFor(1.45);
    EXPECT_FALSE(m_Boss->engaged);
    StepFor(0.1);
    EXPECT_TRUE(m_Boss->engaged);
    // Brings the total to 3.15 s, just past the state change at 3.1 s.
    StepFor(1.6);
    EXPECT_EQ(m_Boss->movementMode, BossEnemy::kRequestedState) << "state 4 after 3.1 s";

    // Total 6.45 s, still 0.05 s short of the first wave.
    StepFor(3.3);
    EXPECT_EQ(PartsOut(), 0);
    StepFor(0.1);
    EXPECT_EQ(PartsOut(), 3) << "the first wave 5 s after activation";
    StepFor(8.0);
    EXPECT_EQ(PartsOut(), 6);

    // The flag is read when a wave comes due, not when it is scheduled. The wave at 22.5 s
    // releases nothing but still queues the next, so turning the flag back on is enough for the
    // wave at 30.5 s to bring the count to 9.
    m_Boss->ReleasesParts = false;
    StepFor(8.0);
    EXPECT_EQ(PartsOut(), 6) << "no parts, but the waves go on";
    m_Boss->ReleasesParts = true;
    StepFor(8.0);
    EXPECT_EQ(PartsOut(), 9);
}

// The delayed calls belong to the boss and must die with it. It is destroyed at 1 s, before
// activation at 1.5 s, and the clock then runs to 21 s, past the times of a living boss's first
// two waves.
TEST_F(FrameworkBossTest, ABossDestroyedWithinOneAndAHalfSecondsIsNeverActivatedAndReleasesNoParts)
{
    m_Boss->PrepareEntry();
    StepFor(1.0);
    // From here on the test looks only at the part counts, because m_Boss and its object are gone.
    DestroyGameObjectHierarchy(*m_BossObject);
    StepFor(20.0);
    EXPECT_EQ(PartsOut(), 0);
}

class TurretTierTest : public SwarmSceneTest
{
protected:
    // Each call makes a fresh definition, turret and pair of parts, so cases in a loop don't share
    // state. The turret starts at height 4, away from the player's height in the tier test, which
    // makes a move to that height visible.
    TurretEnemy* MakeTurret(const int32_t tier)
    {
        auto* const definition = MakeAsset<game::gameplay::EnemyDefinition>();
        // The tier reaches the turret through the definition's valueA, so the definition has to be
        // assigned before Begin is called.
        definition->valueA = tier;
        Deroz::GameObject* const object = MakeGameObject("Turret", {TestRigidbody2D::kClassID}, false);
        TurretEnemy* const turret = AddGameScript<TurretEnemy>(*object, "Framework", "TurretEnemy");
        turret->set_enabled(false);
        turret->definition = definition;
        turret->PartA = Wrap(MakeGameObject("PartA", {}));
        turret->PartB = Wrap(MakeGameObject("PartB", {}));
        turret->get_transform()->set_position(Vector3(3.0f, 4.0f, 0.0f));
        return turret;
    }
};

// Firing and pause time add up to 5 s in each case (2.5 + 2.5, 3.5 + 1.5, 4.5 + 0.5). Tiers
// outside the known range, here 5 and -1, behave like tier 0.
TEST_F(TurretTierTest, TheTierSetsFiringAndPauseTimesAndOnlyTiersOneAndTwoMeetThePlayersHeight)
{
    // A new turret holds the armed actor's construction values.
    EXPECT_FLOAT_EQ(MakeTurret(0)->fireInterval, 5.0f);

    Wrap(m_Player)->get_transform()->set_position(Vector3(-5.0f, -2.0f, 0.0f));
    struct Case
    {
        int32_t tier;
        float firing;
        float pause;
        float y;
    };
    for (const Case& c : {Case{0, 2.5f, 2.5f, 4.0f}, Case{1, 3.5f, 1.5f, -2.0f}, Case{2, 4.5f, 0.5f, -2.0f},
                          Case{5, 2.5f, 2.5f, 4.0f}, Case{-1, 2.5f, 2.5f, 4.0f}})
    {
        TurretEnemy* const turret = MakeTurret(c.tier);
        // Both flags start as true, so the later checks prove that Begin clears them.
        turret->engaged = true;
        turret->set_HoverAtTargetHeight(true);
        turret->Begin();
        EXPECT_FLOAT_EQ(turret->fireInterval, c.firing) << "tier " << c.tier;
        EXPECT_FLOAT_EQ(turret->burstCooldown, c.pause) << "tier " << c.tier;
        EXPECT_FALSE(turret->engaged) << "tier " << c.tier;
        EXPECT_FALSE(turret->get_HoverAtTargetHeight()) << "tier " << c.tier;
        const Vector3 at = turret->get_transform()->get_position();
        // Only the height may follow the player; x stays at 3 although the player stands at -5.
        EXPECT_FLOAT_EQ(at.x, 3.0f) << "tier " << c.tier;
        EXPECT_FLOAT_EQ(at.y, c.y) << "tier " << c.tier;
    }
}

// Calls Tick once by hand and compares the angles of both parts for a player at the origin and a
// turret at (3, 4).
TEST_F(TurretTierTest, EachTickTurnsBothPartsTowardThePlayer)
{
    TurretEnemy* const turret = MakeTurret(0);
    // Not woken: without its body the armed actor's step stays out.
    turret->alive = false;
    turret->PartA->get_transform()->set_position(Vector3(3.0f, 4.0f, 0.0f));
    Wrap(m_Player)->get_transform()->set_position(Vector3(0.0f, 0.0f, 0.0f));
    turret->Tick();
    // atan2(3, 4) = 36.87 degrees.
    EXPECT_NEAR(turret->PartA->get_transform()->get_eulerAngles().z, 360.0f - 36.8699f, 1e-3f);
    // 53.13 degrees, a quarter turn on from PartA's 323.13 once wrapped at 360. The two parts'
    // images thus need different rest directions.
    EXPECT_NEAR(turret->PartB->get_transform()->get_eulerAngles().z, 90.0f - 36.8699f, 1e-3f);
}
} // namespace
