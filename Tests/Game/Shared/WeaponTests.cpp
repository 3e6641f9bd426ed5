/*
 * Tests the path of a shot: a launcher reads its interval from the item's weapon data, accepts or
 * refuses the shot, and after the delay takes a projectile from the pool with scaled damage and
 * speed. Upgrades, damage rolls, the play zone and line crossing are checked apart from that path.
 * The fixture supplies the scene controller whose view size the zone is measured from. That zone
 * is static, so it is reset around each test.
 */
#include <algorithm>

#include "Game/Gameplay/LineMath.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/TweenRunner.h"
#include "GameSceneTest.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using game::Projectile;
using game::WeaponLauncher;
using game::framework::PoolManager;

class WeaponTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        Deroz::GameObject* const managers = MakeGameObject("Managers", {});
        AddGameScript<game::framework::TweenRunner>(*managers, "Framework", "TweenRunner");
        AddGameScript<PoolManager>(*managers, "Framework", "PoolManager");
        // The controller sits on an inactive object and is made the instance by hand, so the view
        // size set here is what the projectiles measure.
        game::GameSceneController* const controller = AddGameScript<game::GameSceneController>(
            *MakeGameObject("Scene", {}, false), "Game", "GameSceneController");
        controller->viewHalfWidth = 8.0f;
        controller->viewHalfHeight = 5.0f;
        game::GameSceneController::Instance = controller;
        // A measured zone is kept, so one left by another test would be used again. Zeroing all
        // four edges makes the next projectile measure afresh.
        Projectile::s_ZoneLeft = Projectile::s_ZoneRight = Projectile::s_ZoneTop = Projectile::s_ZoneBottom = 0.0f;
    }

    void TearDown() override
    {
        game::GameSceneController::Instance = nullptr;
        Projectile::s_ZoneLeft = Projectile::s_ZoneRight = Projectile::s_ZoneTop = Projectile::s_ZoneBottom = 0.0f;
        GameSceneTest::TearDown();
    }

    // A shot prefab (kept inactive) of damage 3 +- 1 at speed 5.
    DerozEngine::GameObject* MakeShotPrefab()
    {
        Deroz::GameObject* const prefab = MakeGameObject("Shot", {}, false);
        Projectile* const projectile = AddGameScript<Projectile>(*prefab, "Gameplay", "Projectile");
        projectile->damage = 3.0f;
        projectile->damageVariance = 1.0f;
        return WrapperOf<DerozEngine::GameObject>(prefab);
    }

    // A launcher at the origin with a weapon of that interval firing the shot.
    WeaponLauncher* MakeLauncher(const float interval, DerozEngine::GameObject* shot)
    {
        Deroz::GameObject* const gun = MakeGameObject("Gun", {});
        WeaponLauncher* const launcher = AddGameScript<WeaponLauncher>(*gun, "Game", "WeaponLauncher");
        launcher->muzzle = launcher->get_transform();
        // The chain runs from data to item to launcher, and the data is complete before the
        // launcher receives it. Firing then finds both the interval and the prefab there.
        game::gameplay::WeaponData* const data = Make<game::gameplay::WeaponData>();
        data->fireInterval = interval;
        data->projectilePrefab = shot;
        game::InventoryItem* const item = ManagedNew<game::InventoryItem>();
        item->Construct(data);
        launcher->set_Item(item);
        return launcher;
    }

    template <class T>
    static T* Make()
    {
        // The class asked for is T's own, which is what makes the unchecked cast right. T needs a
        // managed class derived from ScriptableObject.
        return static_cast<T*>(DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(T::s_Class)));
    }

    static game::gameplay::ShopEntry* Upgrade(const int32_t type)
    {
        game::gameplay::ShopEntry* const entry = ManagedNew<game::gameplay::ShopEntry>();
        entry->upgradeType = type;
        return entry;
    }
};

TEST_F(WeaponTest, AShotWithinTheIntervalIsRefusedAndAcceptedOnesLaunchScaledPooledProjectiles)
{
    DerozEngine::GameObject* const prefab = MakeShotPrefab();
    WeaponLauncher* const launcher = MakeLauncher(0.4f, prefab);
    launcher->set_ShotTeam(0);
    launcher->damageBonus = 0.5f;
    launcher->speedBonus = 0.2f;
    Step();

    EXPECT_TRUE(launcher->TryFire(0.0f, 4.0f, 0.1f));
    // The accepted shot starts the interval at once, although its projectile is still waiting for
    // the 0.1 s delay.
    EXPECT_FALSE(launcher->TryFire(0.0f, 4.0f, 0.0f)) << "within the interval";
    EXPECT_EQ(PoolManager::Pools, nullptr) << "the shot waits for its delay";
    // 0.12 s is just past the delay, so the launch has happened and has created the pool.
    StepFor(0.12);
    ASSERT_NE(PoolManager::Pools, nullptr);
    game::framework::GameObjectPool* const pool = PoolManager::Pools->get_Item(prefab);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->instances->get_Count(), game::framework::GameObjectPool::kInitialInstances);

    Projectile* shot = nullptr;
    // The pool is filled with several instances in advance. The fired one is told apart by being
    // active.
    for (int32_t index = 0; index < pool->instances->get_Count(); ++index)
    {
        DerozEngine::GameObject* const instance = pool->instances->get_Item(index);
        if (instance->get_activeSelf())
            shot = instance->GetComponent<Projectile>();
    }
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shot->get_Active());
    EXPECT_EQ(shot->get_Team(), 0);
    // Bonuses are fractions added to one: 3 * 1.5 = 4.5 damage and 5 * 1.2 = 6 speed.
    EXPECT_FLOAT_EQ(shot->get_Damage(), 4.5f);
    EXPECT_FLOAT_EQ(shot->get_Speed(), 6.0f);
    // The variance is not scaled by the bonus, so the roll lies within 4.5 +- 1.
    EXPECT_GE(shot->rolledDamage, 3.5f);
    EXPECT_LE(shot->rolledDamage, 5.5f);
    // Turned by the angle of (shot - target): straight down.
    const Vector3 right = shot->get_transform()->get_right();
    // The shot is at the origin and the target at (0, 4), so the difference is (0, -4). Its angle
    // is -90 degrees, which turns the right axis to (0, -1).
    EXPECT_NEAR(right.x, 0.0f, 1e-5f);
    EXPECT_NEAR(right.y, -1.0f, 1e-5f);

    // With the 0.12 s above, 0.52 s have passed since the first shot, more than the 0.4 s
    // interval.
    StepFor(0.4);
    EXPECT_TRUE(launcher->TryFire(1.0f, 1.0f, 0.0f)) << "the interval has passed";

    // Without a muzzle nothing fires.
    launcher->muzzle = nullptr;
    // Waits out the interval first, so that the missing muzzle is the only reason left for a
    // refusal.
    StepFor(0.5);
    EXPECT_FALSE(launcher->TryFire(1.0f, 1.0f, 0.0f));
}

TEST_F(WeaponTest, UpgradesCutTheIntervalByAQuarterAndCompoundTheBonuses)
{
    WeaponLauncher* const launcher = MakeLauncher(0.4f, MakeShotPrefab());
    launcher->ApplyUpgrade(Upgrade(1));
    EXPECT_FLOAT_EQ(launcher->GetInterval(), 0.3f);
    launcher->ApplyUpgrade(Upgrade(2));
    EXPECT_EQ(launcher->damageBonus, 0.0f) << "a quarter of nothing";
    // Upgrades multiply, so a bonus of 0 would stay 0. Starting values are set by hand to make the
    // growth visible.
    launcher->damageBonus = 0.4f;
    launcher->speedBonus = 0.8f;
    launcher->ApplyUpgrade(Upgrade(2));
    launcher->ApplyUpgrade(Upgrade(3));
    launcher->ApplyUpgrade(Upgrade(4));
    // Each bonus has grown by one factor of 1.25: 0.4 to 0.5 and 0.8 to 1.0. The interval keeps
    // the 0.3 from the first upgrade.
    EXPECT_FLOAT_EQ(launcher->damageBonus, 0.5f);
    EXPECT_FLOAT_EQ(launcher->speedBonus, 1.0f);
    EXPECT_FLOAT_EQ(launcher->GetInterval(), 0.3f);
    EXPECT_THROW(launcher->ApplyUpgrade(nullptr), AotExceptionWrapper);

    // A definition of another class is refused by name.
    launcher->get_Item()->data = Make<game::ItemData>();
    // The interval is remembered once read. Marking it as not read forces the next call back to
    // the definition, where it meets the wrong class.
    launcher->SetInterval(WeaponLauncher::kIntervalNotRead);
    EXPECT_THROW(launcher->GetInterval(), AotExceptionWrapper);
}

TEST_F(WeaponTest, LinesCrossWhereBothRunAndParallelOnesGiveTheOrigin)
{
    struct Case
    {
        const char* what;
        // Four points as x, y pairs: the first two lie on one line, the last two on the other.
        float line[8];
        Vector2 point;
    };
    // The last case crosses at x = 3 although the first pair spans only 0 to 1, so the points
    // define whole lines, not segments. The parallel case returns the origin as a fallback, so
    // that result alone does not prove a crossing there.
    const Case cases[] = {
        {"diagonals", {0, 0, 1, 1, 0, 1, 1, 0}, Vector2(0.5f, 0.5f)},
        {"parallel", {0, 0, 1, 1, 0, 1, 1, 2}, Vector2(0.0f, 0.0f)},
        {"beyond the segments", {0, 0, 1, 0, 3, -1, 3, 1}, Vector2(3.0f, 0.0f)},
    };
    for (const Case& row : cases)
    {
        const float* l = row.line;
        const Vector2 point = game::gameplay::LineMath::Intersect(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]);
        EXPECT_NEAR(point.x, row.point.x, 1e-6f) << row.what;
        EXPECT_NEAR(point.y, row.point.y, 1e-6f) << row.what;
    }
}

TEST_F(WeaponTest, DamageRollsStayWithinTheVarianceAndOneTo5000)
{
    Projectile* const projectile =
        AddGameScript<Projectile>(*MakeGameObject("Shot", {}, false), "Gameplay", "Projectile");
    struct Case
    {
        float damage;
        float variance;
        float low;
        float high;
    };
    // The limits apply after the variance: 0 is raised to 1, and 9000 +- 10 is cut to 5000 at both
    // ends.
    const Case cases[] = {{3.0f, 1.0f, 2.0f, 4.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {9000.0f, 10.0f, 5000.0f, 5000.0f}};
    for (const Case& row : cases)
    {
        projectile->damage = row.damage;
        projectile->damageVariance = row.variance;
        // Both start outside 1 to 5000, so the first roll replaces them.
        float lowest = 1e9f;
        float highest = -1e9f;
        for (int roll = 0; roll < 2000; ++roll)
        {
            projectile->RollDamage();
            lowest = std::min(lowest, projectile->rolledDamage);
            highest = std::max(highest, projectile->rolledDamage);
        }
        EXPECT_GE(lowest, row.low) << row.damage;
        EXPECT_LE(highest, row.high) << row.damage;
        // The rolls must also reach both ends of the range. In the first case 0.05 is a fortieth
        // of the width, so 2000 evenly spread rolls practically cannot miss it.
        EXPECT_LE(lowest, row.low + 0.05f) << row.damage;
        EXPECT_GE(highest, row.high - 0.05f) << row.damage;
    }
    // The variance is still 10 from the last case, so this roll may land above 1. The second call
    // sets the same damage without variance and must still roll again, giving exactly 1.
    projectile->set_Damage(0.0f);
    projectile->damageVariance = 0.0f;
    projectile->set_Damage(0.0f);
    EXPECT_EQ(projectile->rolledDamage, 1.0f) << "setting the damage rolls again";
}

TEST_F(WeaponTest, ThePlayZoneIsMeasuredOnceAndLeansRight)
{
    Projectile* const projectile =
        AddGameScript<Projectile>(*MakeGameObject("Shot", {}, false), "Gameplay", "Projectile");
    projectile->Begin();
    // From a half view of 8 by 5: the left edge is the view's own, the right has 1 unit more, and
    // top and bottom have 2 more each.
    EXPECT_EQ(Projectile::s_ZoneLeft, -8.0f);
    EXPECT_EQ(Projectile::s_ZoneRight, 9.0f);
    EXPECT_EQ(Projectile::s_ZoneTop, 7.0f);
    EXPECT_EQ(Projectile::s_ZoneBottom, -7.0f);
    game::GameSceneController::Instance->viewHalfWidth = 20.0f;
    projectile->Begin();
    EXPECT_EQ(Projectile::s_ZoneLeft, -8.0f) << "never measured again";

    // In flight beyond the right edge: out of play, back to the pool later.
    projectile->active = true;
    // Both flags are set by hand to put the projectile in flight without a launcher.
    projectile->inPlay = true;
    projectile->get_transform()->set_position(Vector3(9.5f, 0.0f, 0.0f));
    projectile->Tick();
    EXPECT_FALSE(projectile->inPlay);
    projectile->inPlay = true;
    // Just inside the right edge at 9 and the top at 7, so neither axis may end the flight.
    projectile->get_transform()->set_position(Vector3(8.9f, 6.9f, 0.0f));
    projectile->Tick();
    EXPECT_TRUE(projectile->inPlay) << "inside the zone";
}
} // namespace
