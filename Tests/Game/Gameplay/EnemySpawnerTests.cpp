/*
 * Checks how enemies are spawned by a lone spawner, by a single slot and by a group of slots, and
 * how a definition supplies the prefab, variant and random choice. The fixture builds definitions
 * and spawners in a test scene, and the tests then advance the clock with Step and StepFor. Timing
 * is checked by stepping to just before and just after a deadline, so the order and the sum of the
 * steps matter. The pool manager's count of registered objects shows how many spawns took place.
 */
#include "ActorSceneTest.h"
#include "Game/Gameplay/Levels/SpawnGroupSet.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Levels/EnemySpawner.h"
#include "Game/Shared/Levels/SpawnSlot.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace
{
using DerozEngine::GameObject;
using DerozEngine::Vector3;
using game::gameplay::EnemyDefinition;
using game::gameplay::EnemySpawner;
using game::gameplay::SpawnSlot;

// Builds on the actor scene, whose pool manager and scene controller the spawning code works with;
// m_Scene->state decides whether respawning may happen.
class EnemySpawnerTest : public ActorSceneTest
{
protected:
    // A definition of an active enemy prefab with an actor.
    EnemyDefinition* MakeDefinition(const bool tracked = false)
    {
        // The prefab is a live, active object in the scene, so an untracked copy of it comes out
        // active.
        Deroz::GameObject* const prefab = MakeGameObject("Enemy", {});
        AddGameScript<game::Actor>(*prefab, "Game", "Actor")->set_enabled(false);
        EnemyDefinition* const definition = static_cast<EnemyDefinition*>(
            DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(EnemyDefinition::s_Class)));
        definition->prefab = Wrap(prefab);
        definition->tracked = tracked;
        return definition;
    }

    // The definition may be null, since it is only stored here; the missing-reference test depends
    // on that. The position has a z of 2 so that flattening a spawn to z = 0 can be seen.
    EnemySpawner* MakeSpawner(EnemyDefinition* const definition, const float interval)
    {
        EnemySpawner* const spawner =
            AddGameScript<EnemySpawner>(*MakeGameObject("Spawner", {}), "Gameplay", "EnemySpawner");
        spawner->definition = definition;
        spawner->interval = interval;
        spawner->enabledForRespawn = true;
        spawner->get_transform()->set_position(Vector3(3.0f, 1.0f, 2.0f));
        return spawner;
    }

    // An empty list gives an array of length 0, which is a different case from a null array.
    static System::ArrayOf<int32_t>* Ints(std::initializer_list<int32_t> values)
    {
        auto* const array = System::ArrayOf<int32_t>::From(
            System::Array::New(ManagedClassOf<int32_t>(), static_cast<uintptr_t>(values.size())));
        int32_t index = 0;
        for (const int32_t value : values)
            (*array)[index++] = value;
        return array;
    }

    // Goes up by one for each spawned enemy, which makes it a check against unwanted extra spawns.
    int32_t Registered() const { return m_Pools->RegisteredObjects->get_Count(); }
};

TEST_F(EnemySpawnerTest, PickChoiceDrawsFromTheChoicesOrGivesFive)
{
    EnemyDefinition* const definition = MakeDefinition();
    EXPECT_EQ(definition->PickChoice(), 5) << "no array";
    definition->choices = Ints({});
    EXPECT_EQ(definition->PickChoice(), 5);
    definition->choices = Ints({7});
    for (int draw = 0; draw < 20; ++draw)
        EXPECT_EQ(definition->PickChoice(), 7);
    definition->choices = Ints({1, 2});
    // Indexed directly by the drawn value, 1 or 2, so element 0 stays unused. The ASSERT in the
    // loop stops the test before a wrong value could index outside the array.
    bool seen[3] = {};
    // With two equally likely values, 200 draws miss one of them with a chance of about 2 *
    // 0.5^200, so a failure means that a value cannot be drawn.
    for (int draw = 0; draw < 200; ++draw)
    {
        const int32_t choice = definition->PickChoice();
        ASSERT_TRUE(choice == 1 || choice == 2) << choice;
        seen[choice] = true;
    }
    EXPECT_TRUE(seen[1] && seen[2]) << "the last element is drawn too";
}

TEST_F(EnemySpawnerTest, ASpawnSetsTheSharedVariantGivesTheActorItsDefinitionAndRegistersIt)
{
    EnemyDefinition* const definition = MakeDefinition();
    EnemySpawner* const spawner = MakeSpawner(definition, 1.0f);
    // Differs from the definition's own variant, so the 2 read back below can only come from the
    // spawner.
    spawner->variant = 2;
    GameObject* const enemy = spawner->Spawn();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(spawner->instance, enemy);
    EXPECT_EQ(definition->get_Variant(), 2) << "written into the shared definition";
    EXPECT_EQ(enemy->GetComponent<game::Actor>()->get_Definition(), definition);
    EXPECT_EQ(enemy->GetComponent<game::Actor>()->GetVariant(), 2);
    EXPECT_EQ(Registered(), 1);
    const Vector3 at = enemy->get_transform()->get_position();
    EXPECT_EQ(at.x, 3.0f);
    EXPECT_EQ(at.y, 1.0f);
    EXPECT_EQ(at.z, 0.0f) << "flattened onto the play plane";
    EXPECT_TRUE(enemy->get_activeSelf());

    // The same spawner now ignores its own position: x lies between 1.2 * 8 = 9.6 and 1.5 * 8 =
    // 12, where 8 is the view's half-width, and y between -4 and 4.
    spawner->spawnBeyondRightEdge = true;
    const Vector3 beyond = spawner->Spawn()->get_transform()->get_position();
    EXPECT_GE(beyond.x, 1.2f * 8.0f);
    EXPECT_LE(beyond.x, 1.5f * 8.0f);
    EXPECT_LE(beyond.y * beyond.y, 4.0f * 4.0f);
}

TEST_F(EnemySpawnerTest, ATrackedSpawnStaysHiddenForTwoAndAHalfSeconds)
{
    EnemySpawner* const spawner = MakeSpawner(MakeDefinition(true), 1.0f);
    GameObject* const enemy = spawner->Spawn();
    EXPECT_FALSE(enemy->get_activeSelf());
    // 2.4 s is just short of the 2.5 s delay, and the further 0.2 s makes 2.6 s, just past it.
    StepFor(2.4);
    EXPECT_FALSE(enemy->get_activeSelf());
    StepFor(0.2);
    EXPECT_TRUE(enemy->get_activeSelf());
}

TEST_F(EnemySpawnerTest, ADestroyedInstanceComesBackAtTheNextIntervalOnlyWhilePlaying)
{
    EnemySpawner* const spawner = MakeSpawner(MakeDefinition(), 1.0f);
    m_Scene->state = game::GameSceneController::kMenuState;
    spawner->StartRespawning();
    // Checks come at 1 s, 2 s, 3 s and so on from the start. This stops at 1.5 s, so the check at
    // 1 s has passed in the menu state and spawned nothing.
    StepFor(1.5);
    EXPECT_EQ(spawner->instance, nullptr) << "not in the menu";

    m_Scene->state = game::GameSceneController::kPlayingState;
    StepFor(0.6);
    GameObject* const first = spawner->instance;
    ASSERT_NE(first, nullptr) << "at the 2 s check";
    // Now at 4.1 s, past the checks at 3 s and 4 s. The count of 1 shows that neither spawned a
    // second enemy.
    StepFor(2.0);
    EXPECT_EQ(spawner->instance, first) << "a live instance is kept";
    EXPECT_EQ(Registered(), 1);

    // Destroyed at 4.1 s: at 4.6 s there is still no enemy, and at 5.2 s the check at 5 s has
    // replaced it. The spawner's pointer is not reset by the destruction, so the tests ask
    // op_Implicit whether the object is alive instead of comparing with null.
    DerozEngine::Object::DestroyImmediate(first);
    StepFor(0.5);
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(spawner->instance)) << "only at the next interval";
    StepFor(0.6);
    ASSERT_TRUE(DerozEngine::Object::op_Implicit(spawner->instance));
    GameObject* const second = spawner->instance;

    m_Scene->state = game::GameSceneController::kMenuState;
    DerozEngine::Object::DestroyImmediate(second);
    StepFor(3.0);
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(spawner->instance));
    // Playing again, so only the respawn switch can hold the spawner back during these three
    // seconds.
    m_Scene->state = game::GameSceneController::kPlayingState;
    spawner->set_Respawning(false);
    StepFor(3.0);
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(spawner->instance)) << "respawning switched off";
}

TEST_F(EnemySpawnerTest, MissingReferencesRaiseNullReferenceErrors)
{
    EnemySpawner* const spawner = MakeSpawner(nullptr, 1.0f);
    EXPECT_THROW(spawner->Spawn(), AotExceptionWrapper) << "no definition";
    EnemyDefinition* const definition = MakeDefinition();
    spawner->definition = definition;
    definition->prefab = nullptr;
    EXPECT_THROW(spawner->Spawn(), AotExceptionWrapper) << "no prefab";
    // Neither failed spawn leaves a trace: no instance is stored and nothing is registered.
    EXPECT_EQ(spawner->instance, nullptr);
    EXPECT_EQ(Registered(), 0);
}

TEST_F(EnemySpawnerTest, ATrackedSlotSpawnIsActiveAHundredthOfASecondThenHiddenForTwoAndAHalf)
{
    SpawnSlot* const slot = ManagedNew<SpawnSlot>();
    // ManagedNew only allocates here; Construct hands over the definition and must run before the
    // first Spawn.
    slot->Construct(MakeDefinition(true));
    GameObject* const enemy = slot->Spawn(1, Vector3(4.0f, 2.0f, 0.0f));
    EXPECT_EQ(slot->get_Instance(), enemy);
    EXPECT_EQ(slot->get_Definition()->get_Variant(), 1);
    EXPECT_TRUE(enemy->get_activeSelf());
    // One step is enough to pass the hundredth of a second. Unlike the spawner, which hides a
    // tracked enemy at once, the slot leaves it active until then.
    Step();
    EXPECT_FALSE(enemy->get_activeSelf());
    StepFor(2.4);
    EXPECT_FALSE(enemy->get_activeSelf());
    StepFor(0.2);
    EXPECT_TRUE(enemy->get_activeSelf());

    slot->DestroyInstance();
    // The second call finds the instance already given up for destruction and must do no harm. The
    // step after it lets a delayed destruction finish before the check.
    slot->DestroyInstance();
    Step();
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(slot->get_Instance()));
    // Signalling a slot whose enemy is gone must not raise; an exception here would fail the test.
    slot->Signal(true);
}

TEST_F(EnemySpawnerTest, AGroupSpawnsAtMostOnceInThreeSecondsAndNotWhilePaused)
{
    auto* const definitions = System::ArrayOf<EnemyDefinition*>::From(System::Array::New(EnemyDefinition::s_Class, 2));
    (*definitions)[0] = MakeDefinition();
    (*definitions)[1] = MakeDefinition();
    (*definitions)[1]->set_Variant(2);
    game::gameplay::SpawnGroupSet* const group = ManagedNew<game::gameplay::SpawnGroupSet>();
    group->Construct(definitions);
    ASSERT_EQ(group->slots->Length(), 2);

    // The last spawn time starts at 0, so a group made early in the scene has to wait as if it had
    // just spawned.
    EXPECT_FALSE(group->TrySpawnAll()) << "3 s after the last spawn time of 0";
    StepFor(3.0);
    EXPECT_TRUE(group->TrySpawnAll());
    EXPECT_EQ(Registered(), 2);
    for (int32_t index = 0; index < 2; ++index)
    {
        const Vector3 at = (*group->slots)[index]->get_Instance()->get_transform()->get_position();
        // 9.6 is 1.2 * 8, the near limit for spawns beyond the right edge.
        EXPECT_GE(at.x, 9.6f) << index;
    }
    EXPECT_EQ((*definitions)[1]->get_Variant(), 2) << "each slot spawns its definition's current variant";
    StepFor(2.9);
    EXPECT_FALSE(group->TrySpawnAll()) << "within 3 s";
    // 2.9 + 0.2 = 3.1 s since the last spawn, so the wait is over and only the pause can refuse
    // the next attempt.
    StepFor(0.2);
    group->set_Paused(true);
    EXPECT_FALSE(group->TrySpawnAll());
    // Also lifts the pause. The group can spawn again straight away, so the refused attempt did
    // not start a new wait.
    group->DestroyAll();
    EXPECT_FALSE(group->get_Paused());
    EXPECT_TRUE(group->TrySpawnAll());
    // Two spawns of two enemies: destroying the first pair does not lower the count.
    EXPECT_EQ(Registered(), 4);
}
} // namespace
