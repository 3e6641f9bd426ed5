/*
 * Checks burn damage spread over time and the end of a splitting bullet, on instances taken from
 * the pool. A burn is spawned from an inactive prefab, then Attach binds it to a target and sets
 * its damage per tick; from there on, stepping the scene drives it. An instance that has gone back
 * to the pool is recognised by its inactive object. The pool manager and the tween runner sit on
 * an active object, and the state manager collects the experience.
 */
#include "Game/Gameplay/BulletVariants.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "GameSceneTest.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"

namespace
{
using game::Actor;
using game::framework::PoolManager;
using game::gameplay::BurnEffect;

class BurnEffectTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        Deroz::GameObject* const managers = MakeGameObject("Managers", {});
        AddGameScript<game::framework::TweenRunner>(*managers, "Framework", "TweenRunner");
        AddGameScript<PoolManager>(*managers, "Framework", "PoolManager");
        m_State = AddGameScript<game::framework::GameStateManager>(*MakeGameObject("Player", {}, false), "Framework",
                                                                   "GameStateManager");
        game::ManagerBehaviour::Instance = m_State;
        Deroz::GameObject* const prefab = MakeGameObject("Burn", {}, false);
        AddGameScript<BurnEffect>(*prefab, "Gameplay", "BurnEffect");
        m_Prefab = WrapperOf<DerozEngine::GameObject>(prefab);
    }

    void TearDown() override
    {
        // The pointer is static and would otherwise outlive the state manager of this test.
        game::ManagerBehaviour::Instance = nullptr;
        GameSceneTest::TearDown();
    }

    // A hostile actor of 100 health (set up, its object inactive).
    Actor* MakeTarget()
    {
        Actor* const actor = AddGameScript<Actor>(*MakeGameObject("Enemy", {}, false), "Game", "Actor");
        actor->team = 1;
        // Well above the 10 damage of the longest burn, so the target never dies in the middle of
        // a test.
        actor->health = 100.0f;
        actor->randomWavePhase = false;
        actor->Setup();
        return actor;
    }

    // Takes an instance from the pool, not the prefab itself, so each test attaches a pooled copy.
    BurnEffect* Spawn() { return PoolManager::Spawn(m_Prefab)->GetComponent<BurnEffect>(); }

    game::framework::GameStateManager* m_State = nullptr;
    DerozEngine::GameObject* m_Prefab = nullptr;
};

TEST_F(BurnEffectTest, ABurnDealsItsTotalInFourQuartersThreeQuartersOfASecondApartThenLeaves)
{
    Actor* const target = MakeTarget();
    BurnEffect* const burn = Spawn();
    ASSERT_EQ(burn->Attach(target->get_gameObject(), 10.0f), burn);
    // The total is split over four ticks: 10 / 4 = 2.5.
    EXPECT_EQ(burn->damagePerTick, 2.5f);

    // Ticks at 0.75, 1.5, 2.25 and 3 s; the fourth hands the burn back.
    const float healthAfter[] = {97.5f, 95.0f, 92.5f, 90.0f};
    // Moves the checks just past the ticks, to about 0.8, 1.55, 2.3 and 3.05 s, so rounding in the
    // summed frame times cannot put a check before its tick.
    StepFor(0.05);
    for (int tick = 0; tick < 4; ++tick)
    {
        StepFor(0.75);
        EXPECT_FLOAT_EQ(target->get_Health(), healthAfter[tick]);
        EXPECT_EQ(burn->get_gameObject()->get_activeSelf(), tick < 3) << tick;
    }
    EXPECT_EQ(m_State->get_Experience(), 10.0f) << "burns count as the player's hits";
    // A further interval passes to show that no fifth tick follows.
    StepFor(0.75);
    EXPECT_FLOAT_EQ(target->get_Health(), 90.0f);
}

TEST_F(BurnEffectTest, AGoneTargetEndsTheBurnAtItsNextTickAndATargetWithoutDamageTakesNone)
{
    Actor* const target = MakeTarget();
    BurnEffect* const burn = Spawn();
    burn->Attach(target->get_gameObject(), 8.0f);
    // Destroys the engine object beneath the managed wrapper while the burn still holds its
    // target, so the loss is noticed at the next tick, 0.75 s in.
    DestroyObjectWithChecks(static_cast<Deroz::GameObject*>(target->get_gameObject()->GetCachedPtr()), true);
    StepFor(0.8);
    EXPECT_FALSE(burn->get_gameObject()->get_activeSelf());

    BurnEffect* const other = Spawn();
    Deroz::GameObject* const rock = MakeGameObject("Rock", {}, false);
    // The rock has nothing that takes damage, so Attach returns null and leaves no target. The
    // damage per tick, 8 / 4 = 2, is set all the same.
    EXPECT_EQ(other->Attach(WrapperOf<DerozEngine::GameObject>(rock), 8.0f), nullptr);
    EXPECT_EQ(other->target, nullptr);
    EXPECT_EQ(other->damagePerTick, 2.0f);
}

TEST_F(BurnEffectTest, ASplitChildNeverSplitsAgain)
{
    Deroz::GameObject* const prefab = MakeGameObject("Splitter", {}, false);
    AddGameScript<game::gameplay::SplittingBullet>(*prefab, "Gameplay", "SplittingBullet");
    DerozEngine::GameObject* const fired = PoolManager::Spawn(WrapperOf<DerozEngine::GameObject>(prefab));
    auto* const child = fired->GetComponent<game::gameplay::SplittingBullet>();
    EXPECT_EQ(child->generation, 1);
    EXPECT_TRUE(child->collides);
    // A freshly spawned bullet has generation 1; 2 marks it as a child of a split.
    child->generation = 2;
    // A child could show up as a further pool or as a further instance in the existing one, so
    // both counts are compared after the hit.
    const int32_t pooled = PoolManager::Pools->get_Count();
    child->OnHit(MakeTarget()->get_gameObject());
    StepFor(0.05);
    EXPECT_FALSE(fired->get_activeSelf()) << "back in the pool";
    EXPECT_EQ(PoolManager::Pools->get_Count(), pooled);
    EXPECT_EQ(PoolManager::Pools->ValueAt(0)->instances->get_Count(),
              game::framework::GameObjectPool::kInitialInstances)
        << "no child spawned";
}
} // namespace
