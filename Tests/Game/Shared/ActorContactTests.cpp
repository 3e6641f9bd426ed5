/*
 * Runs actors, bullets and the player against real 2D physics to check who is hurt by a touch or a
 * shot, what a death drops and how actors move. The fixture places actors and launchers at the
 * origin, so they overlap from the first physics step and a hit needs no flight. Step runs the
 * scripts' frame and FixedStep the physics, and tests call them separately: a shot is out after
 * Step, hits in FixedStep and is back in its pool after the next Step. Random damage is checked by
 * its range or against the loss measured.
 */
#include <functional>

#include "Game/Gameplay/Actors/PlayerHitbox.h"
#include "Game/Gameplay/BulletVariants.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/ArmedActor.h"
#include "Game/Shared/Actors/CoinPickup.h"
#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "RunFlowSceneTest.h"
#include "Runtime/Physics2D/Components/BoxCollider2D.h"
#include "Runtime/Physics2D/Components/CircleCollider2D.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Runtime/Physics2D/Module/Physics2DManager.h"
#include "Runtime/Physics2D/Module/Physics2DSettings.h"
#include "Tests/Runtime/Physics2D/Physics2DSceneFixture.h"

namespace
{
using DerozEngine::GameObject;
using DerozEngine::Vector3;
using game::Actor;

// Compares exactly and leaves z out, which suits positions set from values a float holds exactly,
// such as 2 and 1.
bool SameXY(const Vector3 position, const float x, const float y)
{
    return position.x == x && position.y == y;
}

// The run's scene with the engine's 2D physics: bodies and colliders are
// real and a fixed step reports their triggers to the actors.
class ActorContactTest : public RunFlowSceneTest
{
protected:
    void SetUp() override
    {
        RunFlowSceneTest::SetUp();
        m_Settings = Create<Physics2DSettings>(Physics2DSettings::kClassID);
        m_Settings->Reset();
        SetManagerInContext(kPhysics2DSettings, m_Settings);
        m_Time = Create<TimeManager>(TimeManager::kClassID);
        m_Time->Reset();
        SetManagerInContext(kTimeManager, m_Time);
        m_Physics = GetPhysics2DManagerObject();
        ASSERT_NE(m_Physics, nullptr);
        // A view 16 wide and 10 high with its right edge at x = 8; the stop lines expected below
        // are measured from that edge.
        m_Scene->viewHalfWidth = 8.0f;
        m_Scene->viewHalfHeight = 5.0f;
        SetHealth(100.0f);
    }

    void TearDown() override
    {
        // Bodies and colliders go while the base fixture's scene is still up. The solver tuning is
        // reached by reference and shared between tests, so it is put back for the next one.
        DestroyRootHierarchies();
        RunFlowSceneTest::TearDown();
        GetSolverTuning() = kSolverDefaultTuning;
    }

    static void RegisterGameAndPhysicsClasses()
    {
        RegisterGameSceneTestClasses();
        RegisterPhysics2DSceneClasses();
    }

    // MonoBehaviour is initialized first and cleaned up last, so the two functions run in opposite
    // orders.
    static void InitializeGameAndPhysicsClasses()
    {
        MonoBehaviour::InitializeClass();
        InitializePhysics2DSceneClasses();
    }

    static void CleanupGameAndPhysicsClasses()
    {
        CleanupPhysics2DSceneClasses();
        MonoBehaviour::CleanupClass();
    }

    // The game's and the physics' classes go in as one entry. Each callback is a single function
    // pointer, so the three functions above chain the calls in a fixed order; CanvasGroup is
    // registered by itself.
    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(0, &RegisterGameAndPhysicsClasses, &InitializeGameAndPhysicsClasses, nullptr,
                               &CleanupGameAndPhysicsClasses);
        RegisterClassCallbacks(::UI::CanvasGroup::kClassID, &::UI::CanvasGroup::RegisterClassInfo,
                               &::UI::CanvasGroup::InitializeClass, nullptr, nullptr);
    }

    template <class T>
    static T& Add(Deroz::GameObject& gameObject)
    {
        Deroz::Component* const component = FakeAddComponent(gameObject, T::kClassID);
        component->PostLoadSetup(4);
        return *static_cast<T*>(component);
    }

    // A box of the player's: the managers' object, tagged as the player.
    void GivePlayerABox()
    {
        m_Managers->SetTag(6);
        Add<BoxCollider2D>(*m_Managers);
    }

    // A started actor at the origin on a free body without gravity, its box
    // a trigger; it does not move.
    Actor* MakeActor(const int32_t team, const float health = 1.0f, const bool trigger = true,
                     const std::function<void(Actor*)>& beforeStart = {})
    {
        // Made inactive, so that the fields are set before the actor wakes; on an active object
        // the script could wake as it is added and see the defaults.
        Deroz::GameObject* const object = MakeGameObject(team == 0 ? "Ally" : "Enemy", {}, false);
        Rigidbody2D& body = Add<Rigidbody2D>(*object);
        body.SetGravityScale(0.0f);
        // A body at rest may fall asleep, and these actors rest from the start; kept awake, they
        // stay in the simulation.
        body.SetSleepMode(kRigidbodyNeverSleep);
        BoxCollider2D& box = Add<BoxCollider2D>(*object);
        box.SetIsTrigger(trigger);
        box.Recreate(false, nullptr);
        Actor* const actor = AddGameScript<Actor>(*object, "Game", "Actor");
        actor->team = team;
        actor->health = health;
        actor->movementMode = Actor::kStoppedMode;
        // With no reward and no random phase an actor behaves alike in each run and drops nothing
        // when it dies; a test that needs a reward sets it afterwards.
        actor->rewardValue = 0;
        actor->randomWavePhase = false;
        // Runs after the defaults and before waking, so a test can override values that are read
        // at start, such as the travel from which the stop line is worked out.
        if (beforeStart)
            beforeStart(actor);
        object->Activate();
        Step(); // wake and start
        return actor;
    }

    // Advances the physics alone, by the length of one frame: 150 of them make 3 s.
    void FixedStep() { m_Physics->SimulateStep(0.02f); }

    // A bullet prefab of damage 10 +- 2 on a kinematic body with a trigger
    // circle, with the pools' manager and the play zone measured afresh.
    GameObject* MakeBulletPrefab(const char* const nameSpace = "Game", const char* const className = "Bullet")
    {
        // Call this once per test, as each call makes another manager. Though disabled, it still
        // serves the tests through Instance and Pools.
        AddGameScript<game::framework::PoolManager>(*MakeGameObject("Pools", {}), "Framework", "PoolManager")
            ->set_enabled(false);
        // The zone is static, so bounds measured in an earlier test would otherwise still hold
        // here.
        game::Projectile::s_ZoneLeft = game::Projectile::s_ZoneRight = 0.0f;
        game::Projectile::s_ZoneTop = game::Projectile::s_ZoneBottom = 0.0f;
        // Inactive, as it only serves as a pattern: the bullets that fly are instances taken from
        // its pool.
        Deroz::GameObject* const prefab = MakeGameObject("Shot", {}, false);
        Add<Rigidbody2D>(*prefab).SetIsKinematic(true);
        CircleCollider2D& circle = Add<CircleCollider2D>(*prefab);
        circle.SetRadius(0.1f);
        circle.SetIsTrigger(true);
        game::Bullet* const bullet = AddGameScript<game::Bullet>(*prefab, nameSpace, className);
        bullet->damage = 10.0f;
        bullet->damageVariance = 2.0f;
        return WrapperOf<GameObject>(prefab);
    }

    // A started launcher at the origin firing the prefab for the team, under
    // the parent when given (a weapon worn there).
    game::WeaponLauncher* MakeLauncher(GameObject* const prefab, const int32_t team,
                                       DerozEngine::Transform* const parent)
    {
        Deroz::GameObject* const gun = MakeGameObject("Gun", {});
        game::WeaponLauncher* const launcher = AddGameScript<game::WeaponLauncher>(*gun, "Game", "WeaponLauncher");
        // False keeps the local position, so a worn launcher sits on its wearer.
        if (parent != nullptr)
            launcher->get_transform()->SetParent(parent, false);
        // The launcher is its own muzzle, so a shot starts where the launcher stands, inside
        // whatever box is there. The immediate hits in the tests depend on this.
        launcher->muzzle = launcher->get_transform();
        auto* const data = static_cast<game::gameplay::WeaponData*>(DerozEngine::ScriptableObject::CreateInstance(
            ManagedClassGetSystemType(game::gameplay::WeaponData::s_Class)));
        data->fireInterval = 0.5f;
        data->projectilePrefab = prefab;
        game::InventoryItem* const item = ManagedNew<game::InventoryItem>();
        item->Construct(data);
        launcher->set_Item(item);
        launcher->set_ShotTeam(team);
        Step();
        return launcher;
    }

    // A bullet that was returned stays in the list and is merely inactive, so the active instances
    // are the shots in flight.
    static int32_t ShotsOut(game::framework::GameObjectPool* const pool)
    {
        int32_t active = 0;
        for (int32_t i = 0; i < pool->instances->get_Count(); ++i)
            active += pool->instances->get_Item(i)->get_activeSelf() ? 1 : 0;
        return active;
    }

    Physics2DSettings* m_Settings = nullptr;
    TimeManager* m_Time = nullptr;
    Physics2DManager* m_Physics = nullptr;
};

TEST_F(ActorContactTest, AHostileActorTouchingThePlayerHitsItAndDiesOnlyWhileThePlayerCanBeHit)
{
    GivePlayerABox();
    m_Weapon->vulnerable = false;
    Actor* const harmless = MakeActor(1);
    harmless->contactDamage = 7;
    FixedStep();
    EXPECT_EQ(Health(), 100.0f);
    EXPECT_TRUE(harmless->get_IsAlive()) << "the player could not be hit";

    // The first actor is removed so that the second alone accounts for the loss: 100 - 7 = 93.
    DerozEngine::Object::Destroy(harmless->get_gameObject());
    m_Weapon->vulnerable = true;
    Actor* const hostile = MakeActor(1);
    hostile->contactDamage = 7;
    FixedStep();
    EXPECT_EQ(Health(), 93.0f) << "the contact damage through the character's hit";
    EXPECT_FALSE(hostile->get_IsAlive());
}

TEST_F(ActorContactTest, APlayerSideActorHurtsTheHostileActorsItTouchesAndGoesWithAHit)
{
    // Both actors stand at the origin and overlap. The enemy survives the ally's hit with 30 - 10
    // = 20, while the ally is spent by that one hit whatever health it had left.
    Actor* const enemy = MakeActor(1, 30.0f);
    Actor* const ally = MakeActor(0);
    ally->hitTier = 2; // 10 by the tier table
    FixedStep();
    EXPECT_FLOAT_EQ(enemy->get_Health(), 20.0f);
    EXPECT_FALSE(ally->get_IsAlive()) << "its hit was taken";
    EXPECT_TRUE(enemy->get_IsAlive());
    EXPECT_EQ(Health(), 100.0f) << "the enemy's contact is with an actor, not the player";
}

TEST_F(ActorContactTest, ADeathDropsTheRewardAtTheActorStaggeredForKindsOtherThanZero)
{
    Deroz::GameObject* const pools = MakeGameObject("Pools", {});
    AddGameScript<game::framework::PoolManager>(*pools, "Framework", "PoolManager")->set_enabled(false);
    Deroz::GameObject* const prefab = MakeGameObject("Coin", {}, false);
    AddGameScript<game::gameplay::CoinPickup>(*prefab, "Gameplay", "CoinPickup");
    m_Scene->pickupPrefab = WrapperOf<GameObject>(prefab);

    Actor* const first = MakeActor(1);
    first->rewardValue = 3;
    first->get_transform()->set_position(Vector3(2.0f, 1.0f, 0.0f));
    // No frame runs between the death and the count, so kind 0 has to make all three coins inside
    // Die. For kind 1 the count is read just as early and still shows the first actor's three.
    first->Die(0);
    System::Collections::Generic::List<GameObject*>* const registered =
        game::framework::PoolManager::Instance->RegisteredObjects;
    ASSERT_EQ(registered->get_Count(), 3) << "all at once, registered";
    EXPECT_TRUE(SameXY(registered->get_Item(0)->get_transform()->get_position(), 2.0f, 1.0f));

    Actor* const second = MakeActor(1);
    second->rewardValue = 3;
    second->Die(1);
    EXPECT_EQ(registered->get_Count(), 3) << "a staggered drop is not registered";
}
TEST_F(ActorContactTest, AShotHitsAnEnemyAtTheNextFixedStepForARollWithinItsVarianceAndGoesBackToItsPool)
{
    GameObject* const prefab = MakeBulletPrefab();
    // The enemy's solid box around the muzzle.
    Actor* const enemy = MakeActor(1, 100.0f, false);
    game::WeaponLauncher* const launcher = MakeLauncher(prefab, 0, nullptr);

    ASSERT_TRUE(launcher->TryFire(5.0f, 0.0f, 0.0f));
    Step();
    game::framework::GameObjectPool* const pool = game::framework::PoolManager::Pools->get_Item(prefab);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(ShotsOut(pool), 1) << "the shot is out";
    EXPECT_EQ(enemy->get_Health(), 100.0f);

    // Damage is 10 with a spread of 2, so the loss is 8 to 12 and the health left 88 to 92; the
    // roll is random, which rules out an exact value.
    FixedStep();
    EXPECT_GE(enemy->get_Health(), 88.0f) << "a roll of at most 12";
    EXPECT_LE(enemy->get_Health(), 92.0f) << "a roll of at least 8";
    Step();
    EXPECT_EQ(ShotsOut(pool), 0) << "back in its pool";
    // An unchanged list size shows that the shot was one of the pool's first instances.
    EXPECT_EQ(pool->instances->get_Count(), game::framework::GameObjectPool::kInitialInstances)
        << "no bullet made beyond the pool";
}

// Experience is the damage the player deals: a shot's source is the shot
// itself, so it counts when the weapon that fired it is worn by the player.
TEST_F(ActorContactTest, AShotFromAWeaponThePlayerWearsGivesExperienceAndOneFromAnotherWearerGivesNone)
{
    GameObject* const prefab = MakeBulletPrefab();
    for (const bool wornByThePlayer : {true, false})
    {
        m_State->set_Experience(0.0f);
        Actor* const enemy = MakeActor(1, 100.0f, false);
        // Both launchers fire for team 0 and differ in their parent alone, so a difference in
        // experience can come only from the wearer.
        game::WeaponLauncher* const launcher = MakeLauncher(prefab, 0, wornByThePlayer ? ManagersTransform() : nullptr);
        ASSERT_TRUE(launcher->TryFire(5.0f, 0.0f, 0.0f));
        Step();
        FixedStep();
        // The loss is measured and the experience compared with it, as a fixed 10 would fail
        // whenever the roll differs.
        const float dealt = 100.0f - enemy->get_Health();
        ASSERT_GE(dealt, 8.0f) << wornByThePlayer;
        EXPECT_FLOAT_EQ(m_State->get_Experience(), wornByThePlayer ? dealt : 0.0f) << wornByThePlayer;
        // Both go before the next pass, whose enemy and launcher stand on the same spot; a
        // leftover enemy could take the next shot.
        DerozEngine::Object::Destroy(enemy->get_gameObject());
        DerozEngine::Object::Destroy(launcher->get_gameObject());
        Step();
    }
}

// The player's hitbox hands a hostile shot's roll to the character; the
// player's own shots fly through it.
TEST_F(ActorContactTest, AHostileShotHurtsThePlayerThroughItsHitboxAndThePlayersOwnShotPassesThrough)
{
    GameObject* const prefab = MakeBulletPrefab();
    GivePlayerABox();
    AddGameScript<game::gameplay::PlayerHitbox>(*m_Managers, "Gameplay", "PlayerHitbox");

    game::WeaponLauncher* const hostile = MakeLauncher(prefab, 1, nullptr);
    ASSERT_TRUE(hostile->TryFire(-5.0f, 0.0f, 0.0f));
    Step();
    FixedStep();
    EXPECT_GE(Health(), 88.0f) << "a roll of at most 12";
    EXPECT_LE(Health(), 92.0f) << "a roll of at least 8";
    Step();
    game::framework::GameObjectPool* const pool = game::framework::PoolManager::Pools->get_Item(prefab);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(ShotsOut(pool), 0) << "the hit shot is back in its pool";

    // The hostile roll has already lowered the health, so the later checks compare with this value
    // and not with 100.
    const float before = Health();
    game::WeaponLauncher* const own = MakeLauncher(prefab, 0, ManagersTransform());
    ASSERT_TRUE(own->TryFire(5.0f, 0.0f, 0.0f));
    Step();
    FixedStep();
    Step();
    EXPECT_EQ(Health(), before);
    EXPECT_EQ(ShotsOut(pool), 1) << "the player's shot flies on";

    // Not while the weapon takes no hits.
    m_Weapon->vulnerable = false;
    // Asking the hitbox directly shows the refusal itself: TakeDamage returns false and the health
    // stays, without another shot being fired.
    game::IDamageable* const hitbox = WrapperOf<GameObject>(m_Managers)->GetComponent<game::IDamageable>();
    ASSERT_NE(hitbox, nullptr);
    EXPECT_FALSE(hitbox->TakeDamage(1, nullptr, 10.0f));
    EXPECT_EQ(Health(), before);
}

// Hostile shots bend toward the pools' unique actor; the player's side's fly
// straight on.
TEST_F(ActorContactTest, OnlyAHostileShotBendsTowardTheUniqueActor)
{
    GameObject* const prefab = MakeBulletPrefab();
    Actor* const unique = MakeActor(1);
    unique->get_transform()->set_position(Vector3(0.0f, 5.0f, 0.0f));
    game::framework::PoolManager::Instance->set_UniqueActor(unique);
    for (const int32_t team : {0, 1})
    {
        game::WeaponLauncher* const launcher = MakeLauncher(prefab, team, nullptr);
        // From (-3, 0) the unit direction to the unique actor at (0, 5) has a y of 5 / sqrt(34),
        // about 0.86, above the 0.5 asked for. The aim point (5, 0) is level with the launcher, so
        // a straight shot keeps y at 0.
        launcher->get_transform()->set_position(Vector3(-3.0f, 0.0f, 0.0f));
        ASSERT_TRUE(launcher->TryFire(5.0f, 0.0f, 0.0f));
        Step();
        Step();
        game::framework::GameObjectPool* const pool = game::framework::PoolManager::Pools->get_Item(prefab);
        game::Bullet* shot = nullptr;
        // Each pass despawns its own shot at the end, so the active instance found here is the one
        // just fired.
        for (int32_t i = 0; i < pool->instances->get_Count(); ++i)
        {
            if (pool->instances->get_Item(i)->get_activeSelf())
                shot = pool->instances->get_Item(i)->GetComponent<game::Bullet>();
        }
        ASSERT_NE(shot, nullptr) << team;
        EXPECT_EQ(shot->get_Team(), team);
        if (team == 0)
            EXPECT_EQ(shot->direction.y, 0.0f) << "straight toward its aim point";
        else
            EXPECT_GT(shot->direction.y, 0.5f) << "toward the unique actor above";
        shot->DespawnNow();
        DerozEngine::Object::Destroy(launcher->get_gameObject());
        Step();
    }
    game::framework::PoolManager::Instance->set_UniqueActor(nullptr);
}

// Mode 0 walks left until its stop line (set at start from the travel, in
// percent of the view's width from its right edge) and stands; seven seconds
// after its start an actor still right of the view leaves.
TEST_F(ActorContactTest, AStraightActorStopsAtItsStopLineAndOnlyOneStillRightOfTheViewLeavesAtSevenSeconds)
{
    struct Case
    {
        const char* what;
        float startX;
        float travelPercent;
        float stopX;
        bool leaves;
    };
    // The stop line is 8 - 16 * travel / 100: 25 gives 8 - 4 = 4, inside the view, and -25 gives 8
    // + 4 = 12, right of it. Only the second actor is therefore still outside the view at seven
    // seconds.
    const Case cases[] = {
        {"stops inside the view", 10.0f, 25.0f, 4.0f, false},
        {"stops right of the view", 14.0f, -25.0f, 12.0f, true},
    };
    for (const Case& row : cases)
    {
        Actor* const actor = MakeActor(1, 1.0f, true,
                                       [&](Actor* const made)
                                       {
                                           made->movementMode = 0;
                                           made->travelPercent = row.travelPercent;
                                           made->get_transform()->set_position(Vector3(row.startX, 1.0f, 0.0f));
                                       });
        EXPECT_FLOAT_EQ(actor->stopX, row.stopX) << row.what;
        for (int frame = 0; frame < 150; ++frame) // 3 s
        {
            Step();
            FixedStep();
        }
        const float stopped = actor->get_transform()->get_position().x;
        // An actor may pass the line by part of a frame's travel, so up to 0.2 is allowed. Once it
        // stands, its x must not change at all, which the exact comparison below checks.
        EXPECT_LE(stopped, row.stopX) << row.what;
        EXPECT_GT(stopped, row.stopX - 0.2f) << row.what;
        EXPECT_FLOAT_EQ(actor->get_transform()->get_position().y, 1.0f) << row.what;

        // 150 + 195 = 345 frames of 0.02 s are 6.9 s, just short of the limit; the ten frames
        // after them reach 7.1 s.
        for (int frame = 0; frame < 195; ++frame) // to 6.9 s
        {
            Step();
            FixedStep();
        }
        ASSERT_TRUE(DerozEngine::Object::op_Implicit(actor)) << row.what;
        EXPECT_EQ(actor->get_transform()->get_position().x, stopped) << row.what << ": it stands";
        for (int frame = 0; frame < 10; ++frame)
            Step();
        // op_Implicit tells whether the engine's object still exists, as the pointer itself stays
        // non-null after a destroy. An actor that left is not touched again, hence the condition
        // before Destroy.
        EXPECT_EQ(DerozEngine::Object::op_Implicit(actor), !row.leaves) << row.what;
        if (!row.leaves)
            DerozEngine::Object::Destroy(actor->get_gameObject());
        Step();
    }
}

// A hundred splits of fired bullets take their children from the fired
// bullet's own pool; each child is of the second generation, passes through
// what its parent hit and keeps the parent's shooter.
TEST_F(ActorContactTest, AHundredSplitsAddNoPoolAndTheChildrenPassWhatTheParentHitAndKeepItsShooter)
{
    GameObject* const prefab = MakeBulletPrefab("Gameplay", "SplittingBullet");
    Actor* const target = MakeActor(1, 100.0f, false);
    GameObject* const gun = WrapperOf<GameObject>(MakeGameObject("Gun", {}));
    // Each round uses five bullets, one fired and four children, so a hundred rounds use 500. The
    // pool can keep its initial size only because they come back and are used again.
    for (int split = 0; split < 100; ++split)
    {
        auto* const fired =
            game::framework::PoolManager::Spawn(prefab)->GetComponent<game::gameplay::SplittingBullet>();
        fired->shooter = gun;
        fired->Launch(0, 5.0f, 0.0f);
        // The hit is called directly, so no overlap or physics step is needed; the target passed
        // here must end up as each child's ignoredObject.
        fired->OnHit(target->get_gameObject());
        Step();

        game::framework::GameObjectPool* const pool = game::framework::PoolManager::Pools->get_Item(prefab);
        int32_t children = 0;
        for (int32_t i = 0; i < pool->instances->get_Count(); ++i)
        {
            GameObject* const instance = pool->instances->get_Item(i);
            if (!instance->get_activeSelf())
                continue;
            auto* const child = instance->GetComponent<game::gameplay::SplittingBullet>();
            ++children;
            EXPECT_EQ(child->generation, 2);
            EXPECT_EQ(child->ignoredObject, target->get_gameObject());
            EXPECT_EQ(child->shooter, gun);
            child->DespawnNow();
        }
        ASSERT_EQ(children, 4) << "split " << split << ": the fired bullet is back, its four children out";
        Step();
    }
    EXPECT_EQ(game::framework::PoolManager::Pools->get_Count(), 1);
    EXPECT_EQ(game::framework::PoolManager::Pools->get_Item(prefab)->instances->get_Count(),
              game::framework::GameObjectPool::kInitialInstances);
}

// Mode 4 glides to a point near the right edge over 4.5 s less the speed; at
// a speed of 4.5 or more the glide is instant instead of a negative time.
TEST_F(ActorContactTest, AHoverGlideTakesFourAndAHalfSecondsLessTheSpeedAndIsInstantFromFourAndAHalf)
{
    struct Case
    {
        float speed;
        bool instant;
    };
    // The glide lasts 4.5 less the speed: 5 gives -0.5 and 4.5 gives 0, both instant, while 3.5
    // gives 1 s.
    for (const Case row : {Case{5.0f, true}, Case{4.5f, true}, Case{3.5f, false}})
    {
        // Built by hand since MakeActor adds a plain Actor; as there, the object stays inactive
        // until its fields are set.
        Deroz::GameObject* const object = MakeGameObject("Armed", {}, false);
        Add<Rigidbody2D>(*object).SetIsKinematic(true);
        game::ArmedActor* const armed = AddGameScript<game::ArmedActor>(*object, "Game", "ArmedActor");
        armed->team = 1;
        armed->randomWavePhase = false;
        armed->movementMode = Actor::kHoverMode;
        armed->baseSpeed = row.speed;
        armed->get_transform()->set_position(Vector3(2.0f, 0.0f, 0.0f));
        object->Activate();
        Step(); // wake and start
        Step(); // the glide begins
        const float x = armed->get_transform()->get_position().x;
        if (row.instant)
        {
            // The hover point lies between 6 and 7, short of the view's edge at 8, and an instant
            // glide has covered the way from x = 2 in its first frame.
            EXPECT_GE(x, 6.0f) << row.speed << ": there at once";
            EXPECT_LE(x, 7.0f) << row.speed;
        }
        else
        {
            EXPECT_LT(x, 2.5f) << row.speed << ": a glide of 1 s";
            StepFor(1.1);
            EXPECT_GE(armed->get_transform()->get_position().x, 6.0f) << row.speed;
            EXPECT_LE(armed->get_transform()->get_position().x, 7.0f) << row.speed;
        }
        DerozEngine::Object::Destroy(armed->get_gameObject());
        Step();
    }
}
} // namespace
