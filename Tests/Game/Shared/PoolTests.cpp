/*
 * Tests of PoolManager: spawning, delayed hand-back, culling and the sweeps over registered
 * objects. A prefab with a component derived from PoolableBehaviour gets a list of instances in
 * PoolManager::Pools, while one with no such component, or only the plain base, is instantiated
 * and destroyed. Probe classes registered with the managed runtime record which hooks ran and what
 * they saw. Despawns go through delayed calls even at delay zero, so tests step the clock before
 * they look at the result. Registered objects form a separate list that the pool's own spawns do
 * not fill.
 */
#include <vector>

#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Bosses/BossBase.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/TweenRunner.h"
#include "GameSceneTest.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"
#include "Support/LogCapture.h"

namespace
{
using DerozEngine::GameObject;

// Exact components, for the checks.
testing::AssertionResult At(DerozEngine::Vector3 actual, DerozEngine::Vector3 expected)
{
    // Returning an AssertionResult instead of a bool lets a failed check print the position that
    // was found.
    if (actual.x == expected.x && actual.y == expected.y && actual.z == expected.z)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "at (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}
using DerozEngine::Vector3;
using game::framework::PoolManager;
using game::framework::TweenRunner;

// A pooled component recording its hooks and where its object stood.
class ProbePoolable final : public game::PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnSpawned() override
    {
        ++spawnedHooks;
        // Taken inside the hook, this tells whether the pool moves the object before or after
        // calling its hooks.
        positionAtSpawn = get_transform()->get_position();
    }
    void OnDespawned() override { ++despawnedHooks; }

    // The tests expect 1 after a single hook, so the counters rely on the object's memory starting
    // out as zero.
    int32_t spawnedHooks;
    int32_t despawnedHooks;
    Vector3 positionAtSpawn;
};

// A pooled component whose spawn hook spawns another prefab through the pool.
class SpawningPoolable final : public game::PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnSpawned() override { spawned = PoolManager::Spawn(s_Spawns); }

    GameObject* spawned;
    // Static storage is a root of the collector.
    inline static GameObject* s_Spawns = nullptr;
};

// An actor recording the kinds it dies with.
class ProbeActor final : public game::Actor
{
    DEROZ_MANAGED_CLASS()

public:
    // The offset keeps a death of kind 0, stored as 100, apart from the zero of an actor that
    // never died.
    void Die(const int32_t kind) override { lastDeathKind = kind + 100; }

    int32_t lastDeathKind;
};

class PoolTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // s_Class is static and stays set from one test to the next, so each probe class is
        // registered only by the first test that gets here.
        if (ProbePoolable::s_Class == nullptr)
            RegisterManagedClass<ProbePoolable>(ManagedImageFind("EngineTestScripts"), "", "ProbePoolable")
                .Parent(game::PoolableBehaviour::s_Class);
        if (SpawningPoolable::s_Class == nullptr)
            RegisterManagedClass<SpawningPoolable>(ManagedImageFind("EngineTestScripts"), "", "SpawningPoolable")
                .Parent(game::PoolableBehaviour::s_Class);
        if (ProbeActor::s_Class == nullptr)
            RegisterManagedClass<ProbeActor>(ManagedImageFind("EngineTestScripts"), "", "ProbeActor")
                .Parent(game::Actor::s_Class);
        Deroz::GameObject* const managers = MakeGameObject("Managers", {});
        m_Runner = AddGameScript<TweenRunner>(*managers, "Framework", "TweenRunner");
        m_Pools = AddGameScript<PoolManager>(*managers, "Framework", "PoolManager");
    }

    void TearDown() override
    {
        // Only the cull test sets these two, but they are static and would otherwise still point
        // at its objects in the next test.
        game::GameSceneController::Instance = nullptr;
        game::LevelManager::Instance = nullptr;
        GameSceneTest::TearDown();
    }

    // A prefab (kept inactive, out of the scene's way) with a probe, or with
    // only the plain base when plain is set.
    GameObject* MakePrefab(const bool plain = false)
    {
        // The tests on purged instances search the log for this name, so it must match their
        // expected text.
        Deroz::GameObject* const prefab = MakeGameObject("Shot", {}, false);
        if (plain)
            AddGameScript<game::PoolableBehaviour>(*prefab, "Game", "PoolableBehaviour");
        else
            AddScript(*prefab, "ProbePoolable");
        return WrapperOf<GameObject>(prefab);
    }

    static ProbePoolable* ProbeOf(GameObject* instance) { return instance->GetComponent<ProbePoolable>(); }
    // Valid only after a pooled spawn of this prefab: Pools is still null before the first one,
    // and looking up an absent key throws.
    int32_t PoolSize(GameObject* prefab) { return PoolManager::Pools->get_Item(prefab)->instances->get_Count(); }

    TweenRunner* m_Runner = nullptr;
    PoolManager* m_Pools = nullptr;
};

TEST_F(PoolTest, PlainPrefabsAreInstantiatedAtTheOriginAndDestroyedAfterTheDelay)
{
    for (const bool onlyTheBase : {false, true})
    {
        Deroz::GameObject* const native = MakeGameObject("Rock", {});
        if (onlyTheBase)
            AddGameScript<game::PoolableBehaviour>(*native, "Game", "PoolableBehaviour");
        GameObject* const prefab = WrapperOf<GameObject>(native);
        // Moved away from the origin so that a copy keeping the prefab's place would be noticed.
        prefab->get_transform()->set_position(Vector3(4.0f, 5.0f, 0.0f));
        GameObject* const first = PoolManager::Spawn(prefab);
        GameObject* const second = PoolManager::Spawn(prefab);
        EXPECT_NE(first, second);
        EXPECT_TRUE(At(first->get_transform()->get_position(), Vector3(0.0f, 0.0f, 0.0f)));
        EXPECT_EQ(PoolManager::Pools, nullptr) << onlyTheBase;

        // With a delay of 0.1 s the object must still exist at 0.06 s and be gone at 0.12 s.
        PoolManager::Despawn(first, 0.1f);
        StepFor(0.06);
        // The managed wrapper stays non-null after its native object is destroyed, so only this
        // conversion tells whether the object still exists.
        EXPECT_TRUE(DerozEngine::Object::op_Implicit(first));
        StepFor(0.06);
        EXPECT_FALSE(DerozEngine::Object::op_Implicit(first)) << onlyTheBase;
    }
}

TEST_F(PoolTest, TheFirstSpawnPrewarmsEightAndAllInUseGrowsThePool)
{
    GameObject* const prefab = MakePrefab();
    std::vector<GameObject*> spawned;
    spawned.push_back(PoolManager::Spawn(prefab));
    EXPECT_EQ(PoolSize(prefab), 8);
    EXPECT_TRUE(spawned[0]->get_activeSelf());
    EXPECT_EQ(spawned[0]->get_transform()->get_parent(), nullptr);
    int32_t parked = 0;
    // Index 0 is the instance just handed out. The other seven must wait inactive under the pool
    // manager's transform, whereas the spawned one has no parent.
    for (int32_t index = 1; index < 8; ++index)
    {
        GameObject* const waiting = PoolManager::Pools->get_Item(prefab)->instances->get_Item(index);
        parked += !waiting->get_activeSelf() && waiting->get_transform()->get_parent() == m_Pools->get_transform();
    }
    EXPECT_EQ(parked, 7);

    // Eight more spawns: seven use up the parked instances and the eighth finds none free, which
    // adds a single instance and makes nine.
    for (int32_t index = 1; index < 9; ++index)
        spawned.push_back(PoolManager::Spawn(prefab));
    EXPECT_EQ(PoolSize(prefab), 9);
    EXPECT_EQ(ProbeOf(spawned[8])->spawnedHooks, 1);
}

TEST_F(PoolTest, APrefabIsPooledOrNotAsItsComponentsAreAtEachSpawn)
{
    GameObject* const prefab = MakePrefab();
    GameObject* const pooled = PoolManager::Spawn(prefab);
    ASSERT_EQ(PoolSize(prefab), 8);
    EXPECT_EQ(PoolManager::Pools->get_Item(prefab)->instances->get_Item(0), pooled);

    // The component is taken off the prefab itself. Its pool with eight instances stays, but this
    // spawn passes it by and makes a plain copy.
    DerozEngine::Object::DestroyImmediate(ProbeOf(prefab));
    GameObject* const plain = PoolManager::Spawn(prefab);
    EXPECT_EQ(ProbeOf(plain), nullptr) << "instantiated from the prefab as it is now";
    EXPECT_EQ(PoolSize(prefab), 8);

    AddScript(*static_cast<Deroz::GameObject*>(prefab->GetCachedPtr()), "ProbePoolable");
    // The old pool is used again instead of a new one being filled. Instance 0 is still taken, so
    // the first free one is at index 1.
    EXPECT_EQ(PoolManager::Spawn(prefab), PoolManager::Pools->get_Item(prefab)->instances->get_Item(1));
}

TEST_F(PoolTest, ASpawnTakesTheFirstInstanceFreedByOtherCodeInListOrder)
{
    GameObject* const prefab = MakePrefab();
    std::vector<GameObject*> taken;
    for (int32_t index = 0; index < 4; ++index)
        taken.push_back(PoolManager::Spawn(prefab));
    auto instanceAt = [&](const int32_t index)
    { return PoolManager::Pools->get_Item(prefab)->instances->get_Item(index); };

    // Deactivated without a despawn, behind instances taken since.
    taken[1]->SetActive(false);
    EXPECT_EQ(PoolManager::Spawn(prefab), taken[1]);
    EXPECT_EQ(PoolManager::Spawn(prefab), instanceAt(4));

    // Destroyed while taken: purged with its warning, the next free one handed out.
    DestroyObjectWithChecks(static_cast<Deroz::GameObject*>(taken[2]->GetCachedPtr()), true);
    // Capturing starts after the destruction, so only messages written by the spawn are counted.
    LogCapture log;
    GameObject* const next = PoolManager::Spawn(prefab);
    EXPECT_EQ(CountContaining(log, "A pooled instance of Shot"), 1);
    EXPECT_EQ(PoolSize(prefab), 7);
    // Dropping index 2 moves the later instances down by one, so the one formerly at 5 is now at
    // 4. The lookup has to come after the spawn to see the shifted list.
    EXPECT_EQ(next, instanceAt(4)) << "the first free one once the destroyed one is gone";
    EXPECT_TRUE(next->get_activeSelf());
}

TEST_F(PoolTest, ASpawnHookThatSpawnsAgainLeavesTheOtherComponentsOfItsObjectTheirHooks)
{
    SpawningPoolable::s_Spawns = MakePrefab();
    // This fills the inner prefab's pool beforehand and takes one instance, so the spawn made
    // inside the hook gets a parked one and the pool still counts eight.
    PoolManager::Spawn(SpawningPoolable::s_Spawns);
    // The spawning component between two others, whatever the order of the walk.
    Deroz::GameObject* const native = MakeGameObject("Launcher", {}, false);
    AddScript(*native, "ProbePoolable");
    AddScript(*native, "SpawningPoolable");
    AddScript(*native, "ProbePoolable");
    GameObject* const launcher = PoolManager::Spawn(WrapperOf<GameObject>(native));

    GameObject* const spawned = launcher->GetComponent<SpawningPoolable>()->spawned;
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(ProbeOf(spawned)->spawnedHooks, 1);
    EXPECT_EQ(PoolSize(SpawningPoolable::s_Spawns), 8);
    System::ArrayOf<game::PoolableBehaviour*>* const components = launcher->GetComponents<game::PoolableBehaviour>();
    ASSERT_EQ(components->Length(), 3);
    // A walk keeping its component list in storage shared between spawns would have it overwritten
    // by the inner spawn. A count of exactly 1 on all three shows that none was skipped or called
    // twice.
    for (int32_t index = 0; index < components->Length(); ++index)
        EXPECT_EQ((*components)[index]->spawnCount, 1) << index;
    SpawningPoolable::s_Spawns = nullptr;
}

TEST_F(PoolTest, SpawnAtPlacesTheInstanceAfterItsSpawnHooks)
{
    GameObject* const prefab = MakePrefab();
    GameObject* const shot =
        PoolManager::SpawnAt(prefab, Vector3(3.0f, 2.0f, 0.0f), DerozEngine::Quaternion::get_identity());
    EXPECT_TRUE(At(shot->get_transform()->get_position(), Vector3(3.0f, 2.0f, 0.0f)));
    PoolManager::Despawn(shot, 0.0f);
    EXPECT_TRUE(shot->get_activeSelf()) << "the hand-back runs from a delayed call";
    Step();
    EXPECT_FALSE(shot->get_activeSelf());
    EXPECT_TRUE(At(shot->get_transform()->get_position(), Vector3(3.0f, 2.0f, 0.0f))) << "parked where it was";

    GameObject* const again =
        PoolManager::SpawnAt(prefab, Vector3(-1.0f, 0.0f, 0.0f), DerozEngine::Quaternion::get_identity());
    EXPECT_EQ(again, shot);
    // At hook time the object still stands where its previous life ended, so a spawn hook cannot
    // count on the position passed to SpawnAt.
    EXPECT_TRUE(At(ProbeOf(again)->positionAtSpawn, Vector3(3.0f, 2.0f, 0.0f)));
    EXPECT_TRUE(At(again->get_transform()->get_position(), Vector3(-1.0f, 0.0f, 0.0f)));
}

TEST_F(PoolTest, ADespawnPendingRefusesASecondOneAndAPendingOneKeepsTheObjectTaken)
{
    GameObject* const prefab = MakePrefab();
    GameObject* const shot = PoolManager::Spawn(prefab);
    PoolManager::Despawn(shot, 0.5f);
    // The first request wins although this one is shorter: at 0.2 s the object is still active,
    // and at 0.52 s it has gone back with a single hook call.
    PoolManager::Despawn(shot, 0.1f);
    StepFor(0.2);
    EXPECT_TRUE(shot->get_activeSelf());
    EXPECT_NE(PoolManager::Spawn(prefab), shot) << "still taken while its despawn waits";
    StepFor(0.32);
    EXPECT_FALSE(shot->get_activeSelf());
    EXPECT_EQ(ProbeOf(shot)->despawnedHooks, 1);
}

TEST_F(PoolTest, AStaleHandBackNeverEndsALaterLife)
{
    GameObject* const prefab = MakePrefab();
    GameObject* const shot = PoolManager::Spawn(prefab);
    ProbePoolable* const probe = ProbeOf(shot);
    probe->Despawn(2.0f);
    StepFor(1.0);
    // Called directly on the component, because the pool would not hand out an instance that is
    // still active. It begins a second life while the hand-back of the first is waiting.
    probe->Spawned();
    probe->Despawn(5.0f);
    StepFor(1.5);
    EXPECT_TRUE(shot->get_activeSelf()) << "the first hand-back, due at 2 s, was for the earlier life";
    EXPECT_EQ(probe->despawnedHooks, 0);
    // The second request was made at 1 s and is due at 6 s. The clock now reaches 6.1 s, and one
    // hook call in total shows that the stale hand-back did nothing.
    StepFor(3.6);
    EXPECT_FALSE(shot->get_activeSelf());
    EXPECT_EQ(probe->despawnedHooks, 1);
}

TEST_F(PoolTest, AHandBackThatRanServesTheNextDespawnAndAPendingOneKeepsItsLife)
{
    GameObject* const prefab = MakePrefab();
    GameObject* const shot = PoolManager::Spawn(prefab);
    ProbePoolable* const probe = ProbeOf(shot);
    for (int cycle = 0; cycle < 2; ++cycle)
    {
        probe->Despawn(0.1f);
        StepFor(0.2);
        EXPECT_FALSE(shot->get_activeSelf()) << cycle;
        EXPECT_EQ(probe->despawnedHooks, cycle + 1);
        // Besides beginning a new life this has to activate the object again, since nothing else
        // does so before the later check that it is active.
        probe->Spawned();
    }
    // The same overlap of two lives as in the previous test, now after two completed hand-backs,
    // so state left behind by those would show. The third hook call belongs to the request due 6 s
    // from here.
    probe->Despawn(2.0f);
    StepFor(1.0);
    probe->Spawned();
    probe->Despawn(5.0f);
    StepFor(1.5);
    EXPECT_TRUE(shot->get_activeSelf()) << "the hand-back due at 2 s was for the earlier life";
    EXPECT_EQ(probe->despawnedHooks, 2);
    StepFor(3.6);
    EXPECT_FALSE(shot->get_activeSelf());
    EXPECT_EQ(probe->despawnedHooks, 3);
}

TEST_F(PoolTest, TheCullDespawnsObjectsOutsideTheViewBoxAndCountsEscapedActors)
{
    // Both controllers sit on inactive objects and are put into Instance by hand, as the cull only
    // needs their fields.
    Deroz::GameObject* const sceneObject = MakeGameObject("Scene", {}, false);
    auto* const scene = AddGameScript<game::GameSceneController>(*sceneObject, "Game", "GameSceneController");
    scene->viewHalfWidth = 3.0f;
    scene->viewHalfHeight = 5.0f;
    game::GameSceneController::Instance = scene;
    Deroz::GameObject* const levelObject = MakeGameObject("Levels", {}, false);
    auto* const levels = AddGameScript<game::LevelManager>(*levelObject, "Game", "LevelManager");
    game::StageState* const stage = ManagedNew<game::StageState>();
    stage->Construct(nullptr, nullptr);
    levels->CurrentStage = stage;
    game::LevelManager::Instance = levels;

    struct Case
    {
        Vector3 position;
        bool actor;
        bool culled;
    };
    // The cases bracket the edges of the box for half extents 3 and 5: the right edge lies between
    // 16.0 and 16.6, the left one around -3.5 to -3.4. The box therefore reaches much further to
    // the right than to the left. Vertically 7.6 is out and -7.4 is still in.
    const Case cases[] = {{{16.6f, 0.0f, 0.0f}, true, true},
                          {{-3.5f, 0.0f, 0.0f}, false, true},
                          {{0.0f, 7.6f, 0.0f}, false, true},
                          {{16.0f, 0.0f, 0.0f}, true, false},
                          {{-3.4f, -7.4f, 0.0f}, false, false}};
    std::vector<GameObject*> objects;
    for (const Case& entry : cases)
    {
        Deroz::GameObject* const native = MakeGameObject("Enemy", {});
        // Of the three culled objects only the first is a living actor, which is why the stage
        // counts one escape and not three.
        if (entry.actor)
            AddGameScript<game::Actor>(*native, "Game", "Actor")->alive = true;
        GameObject* const object = WrapperOf<GameObject>(native);
        object->get_transform()->set_position(entry.position);
        m_Pools->Register(object);
        objects.push_back(object);
    }

    m_Pools->CullOutOfView();
    // Removal happens through a delayed call, so the objects are gone only after a frame.
    Step();
    for (size_t index = 0; index < objects.size(); ++index)
    {
        EXPECT_EQ(DerozEngine::Object::op_Implicit(objects[index]), !cases[index].culled) << index;
        EXPECT_EQ(m_Pools->RegisteredObjects->IndexOf(objects[index]) >= 0, !cases[index].culled) << index;
    }
    EXPECT_EQ(stage->get_EscapedCount(), 1);
    EXPECT_EQ(stage->get_EscapedSpecialCount(), 0);
}

TEST_F(PoolTest, DespawnAllEmptiesTheRegistry)
{
    GameObject* const prefab = MakePrefab();
    std::vector<GameObject*> shots;
    for (int index = 0; index < 5; ++index)
    {
        shots.push_back(PoolManager::Spawn(prefab));
        m_Pools->Register(shots.back());
    }
    m_Pools->DespawnAll();
    EXPECT_EQ(m_Pools->RegisteredObjects->get_Count(), 0);
    // The registry is empty as soon as DespawnAll returns, but the shots turn inactive a frame
    // later.
    Step();
    for (GameObject* const shot : shots)
        EXPECT_FALSE(shot->get_activeSelf());
}

TEST_F(PoolTest, APurgedInstanceIsDroppedWithAWarningNamingThePrefab)
{
    GameObject* const prefab = MakePrefab();
    GameObject* const first = PoolManager::Spawn(prefab);
    // Here the instance is destroyed while parked, not while taken as in the earlier test. The
    // spawn must drop it all the same, leaving seven.
    PoolManager::Despawn(first, 0.0f);
    Step();
    DestroyObjectWithChecks(static_cast<Deroz::GameObject*>(first->GetCachedPtr()), true);
    LogCapture log;
    GameObject* const next = PoolManager::Spawn(prefab);
    EXPECT_TRUE(DerozEngine::Object::op_Implicit(next));
    EXPECT_EQ(PoolSize(prefab), 7);
    EXPECT_EQ(CountContaining(log, "A pooled instance of Shot"), 1);
}

TEST_F(PoolTest, DespawnAfterDelayHandsItsObjectBackAfterItsDelay)
{
    Deroz::GameObject* const native = MakeGameObject("Spark", {}, false);
    AddScript(*native, "ProbePoolable");
    AddGameScript<game::gameplay::DespawnAfterDelay>(*native, "Gameplay", "DespawnAfterDelay");
    GameObject* const prefab = WrapperOf<GameObject>(native);
    GameObject* const spark = PoolManager::Spawn(prefab);
    // The test never sets the delay, so this checks the component's own default. The checks at 0.9
    // s and 1.1 s lie on either side of it.
    EXPECT_EQ(spark->GetComponent<game::gameplay::DespawnAfterDelay>()->despawnDelay, 1.0f);
    StepFor(0.9);
    EXPECT_TRUE(spark->get_activeSelf());
    StepFor(0.2);
    EXPECT_FALSE(spark->get_activeSelf());
}
TEST_F(PoolTest, SweepsKillActorsButBossesAndTheTargetIsTheLastArmedOneOfAnotherObject)
{
    // Inactive objects: the actors' own start-up stays out of the way.
    auto actorAt = [this](const float x, const int32_t team) -> ProbeActor*
    {
        Deroz::GameObject* const native = MakeGameObject("Enemy", {}, false);
        MonoBehaviour* const behaviour = AddScript(*native, "ProbeActor");
        ProbeActor* const actor = ManagedOf<ProbeActor>(*behaviour);
        actor->team = team;
        actor->get_transform()->set_position(Vector3(x, 0.0f, 0.0f));
        m_Pools->Register(actor->get_gameObject());
        return actor;
    };
    ProbeActor* const near = actorAt(1.0f, 1);
    ProbeActor* const last = actorAt(50.0f, 2);
    ProbeActor* const neutral = actorAt(2.0f, 0);
    Deroz::GameObject* const bossObject = MakeGameObject("Boss", {}, false);
    game::BossBase* const boss = AddGameScript<game::BossBase>(*bossObject, "Game", "BossBase");
    // Team 0 keeps the boss out of the target search, as it does the neutral actor, even though
    // both are registered after the two armed ones.
    boss->team = 0;
    boss->alive = true;
    m_Pools->Register(WrapperOf<GameObject>(bossObject));

    // The search runs over the registered objects and leaves out the asker: asked from the first
    // armed actor it gives the second, and the other way round. Without an asker it finds nothing.
    EXPECT_EQ(m_Pools->FindRegisteredTarget(near->get_transform()), last->get_gameObject());
    EXPECT_EQ(m_Pools->FindRegisteredTarget(last->get_transform()), near->get_gameObject()) << "never the asker";
    EXPECT_EQ(m_Pools->FindRegisteredTarget(nullptr), nullptr);

    // The sweep passes kind 0 to Die, which the probe stores as 100. ProbeActor::Die only records
    // the kind, so the actors themselves stay as they are.
    m_Pools->KillRegisteredActors();
    EXPECT_EQ(near->lastDeathKind, 100) << "kind 0";
    EXPECT_EQ(last->lastDeathKind, 100);
    EXPECT_EQ(neutral->lastDeathKind, 100);
    EXPECT_TRUE(boss->get_IsAlive()) << "bosses are exempt";
    EXPECT_EQ(m_Pools->RegisteredObjects->get_Count(), 4) << "a sweep kills, it does not unregister";
}
} // namespace
