/*
 * Checks the firing rhythm, modifiers, movement settings and targeting of an armed actor, and
 * where equipment models end up. The fixture keeps a tween runner and a pool manager active and
 * places an inactive player behind ManagerBehaviour::Instance. MakeArmed fills the actor's fields
 * and, if asked, builds weapon data from a gun and a shot prefab; Setup then creates the weapon
 * from it. As the actor's object is inactive, the firing test calls UpdateFiring itself, once
 * before each frame step.
 */
#include "Game/Shared/Actors/ArmedActor.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Items/EquipmentItem.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemDataKind1.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "GameSceneTest.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace
{
using DerozEngine::Vector3;
using game::ArmedActor;

class ArmedActorTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // Active, so that the tween runner and the pool manager get their frame messages; the
        // player and the scene below stay inactive.
        Deroz::GameObject* const managers = MakeGameObject("Managers", {});
        AddGameScript<game::framework::TweenRunner>(*managers, "Framework", "TweenRunner");
        AddGameScript<game::framework::PoolManager>(*managers, "Framework", "PoolManager");
        Deroz::GameObject* const player = MakeGameObject("Player", {}, false);
        game::ManagerBehaviour::Instance =
            AddGameScript<game::framework::GameStateManager>(*player, "Framework", "GameStateManager");
        game::GameSceneController* const controller = AddGameScript<game::GameSceneController>(
            *MakeGameObject("Scene", {}, false), "Game", "GameSceneController");
        controller->viewHalfWidth = 8.0f;
        controller->viewHalfHeight = 5.0f;
        game::GameSceneController::Instance = controller;
    }

    void TearDown() override
    {
        // Both pointers are static and would otherwise still point at this test's objects in the
        // next one.
        game::ManagerBehaviour::Instance = nullptr;
        game::GameSceneController::Instance = nullptr;
        GameSceneTest::TearDown();
    }

    // A hostile armed actor at x 2, set up (its object stays inactive), with
    // a weapon of that interval when armed.
    ArmedActor* MakeArmed(const bool armed, const float interval = 0.4f)
    {
        Deroz::GameObject* const enemy = MakeGameObject("Enemy", {}, false);
        ArmedActor* const actor = AddGameScript<ArmedActor>(*enemy, "Game", "ArmedActor");
        actor->team = 1;
        actor->randomWavePhase = false;
        // Within the view's half width of 8, so the actor may fire until a test moves it out.
        actor->get_transform()->set_position(Vector3(2.0f, 0.0f, 0.0f));
        actor->weaponMount = actor->get_transform();
        if (armed)
        {
            Deroz::GameObject* const gun = MakeGameObject("Gun", {}, false);
            AddGameScript<game::WeaponLauncher>(*gun, "Game", "WeaponLauncher");
            Deroz::GameObject* const shot = MakeGameObject("Shot", {}, false);
            AddGameScript<game::Projectile>(*shot, "Gameplay", "Projectile");
            // Weapon data is a scriptable object, so the engine's CreateInstance makes it;
            // ManagedNew serves the plain managed classes such as ShopEntry.
            game::gameplay::WeaponData* const data =
                static_cast<game::gameplay::WeaponData*>(DerozEngine::ScriptableObject::CreateInstance(
                    ManagedClassGetSystemType(game::gameplay::WeaponData::s_Class)));
            data->prefab = WrapperOf<DerozEngine::GameObject>(gun);
            data->projectilePrefab = WrapperOf<DerozEngine::GameObject>(shot);
            data->fireInterval = interval;
            actor->weaponItem = data;
        }
        // Comes after the weapon data and the mount are assigned, since the weapon is created
        // here. Without weapon data it stays null.
        actor->Setup();
        return actor;
    }

    static game::gameplay::ShopEntry* Modifier(const int32_t kind, const float value)
    {
        game::gameplay::ShopEntry* const entry = ManagedNew<game::gameplay::ShopEntry>();
        // The amount field carries the kind of modifier here, not a quantity.
        entry->amount = kind;
        entry->value = value;
        return entry;
    }
};

TEST_F(ArmedActorTest, FiringRunsForTheIntervalThenPausesForTheCooldownOnlyInsideTheView)
{
    ArmedActor* const actor = MakeArmed(true);
    ASSERT_NE(actor->weapon, nullptr);
    EXPECT_EQ(actor->weapon->get_ShotTeam(), 1);
    EXPECT_EQ(actor->weapon->get_Item()->get_Data(), actor->weaponItem);
    // The bare gun object brings no muzzle along, so the launcher's own transform serves as one.
    actor->weapon->muzzle = actor->weapon->get_transform();
    Step();

    // 0.02 s frames: 250 requests fill the 5 s of firing.
    int32_t frames = 0;
    // bursting turns true when the firing time is over and stays true through the pause. The cap
    // of 400 frames, 8 s at 0.02 s each, ends the loop if that never happens.
    while (!actor->bursting && frames < 400)
    {
        actor->UpdateFiring();
        Step();
        ++frames;
    }
    // 250 frames of shots (one more where the summed frame times fall just
    // short of 5 s), then the pause.
    EXPECT_NEAR(frames, 251, 1);
    EXPECT_EQ(actor->fireTimer, 0.0f);
    // A last shot later than 4 s shows that shots went on into the final second, rather than just
    // at the start.
    EXPECT_GT(actor->weapon->lastShotTime, 4.0f) << "the launcher fired along";
    // 45 frames of 0.02 s make 0.9 s. The requests go on during the pause but must not move the
    // timer.
    for (int frame = 0; frame < 45; ++frame)
    {
        actor->UpdateFiring();
        Step();
    }
    EXPECT_TRUE(actor->bursting) << "0.9 s into the 1 s pause";
    EXPECT_EQ(actor->fireTimer, 0.0f);
    // Brings the pause to about 1.02 s. UpdateFiring is not called meanwhile, so the pause ends by
    // passing time and needs no request.
    StepFor(0.12);
    EXPECT_FALSE(actor->bursting);
    actor->UpdateFiring();
    EXPECT_GT(actor->fireTimer, 0.0f);

    // Outside the view horizontally nothing advances.
    const float timer = actor->fireTimer;
    // The view reaches to x 8, so 8.5 lies just outside.
    actor->get_transform()->set_position(Vector3(8.5f, 0.0f, 0.0f));
    actor->UpdateFiring();
    EXPECT_EQ(actor->fireTimer, timer);
}

TEST_F(ArmedActorTest, ModifiersCutTheCooldownAndRaiseTheAccuracyAndMovementKeepsItsSpeedAtMinusFive)
{
    ArmedActor* const actor = MakeArmed(true);
    System::ArrayOf<game::gameplay::ShopEntry*>* const entries =
        System::ArrayOf<game::gameplay::ShopEntry*>::From(System::Array::New(game::gameplay::ShopEntry::s_Class, 2));
    (*entries)[0] = Modifier(4, 0.5f);
    (*entries)[1] = Modifier(5, 0.5f);
    // A value of 0.5 halves the 1 s cooldown and raises the accuracy by half, 0.85 * 1.5 = 1.275.
    // That is below the cap of 2 in GetAccuracy, so field and getter agree; the 3 set next is cut
    // to 2.
    actor->ApplyModifiers(entries);
    EXPECT_FLOAT_EQ(actor->burstCooldown, 0.5f);
    EXPECT_FLOAT_EQ(actor->accuracy, 0.85f * 1.5f);
    EXPECT_FLOAT_EQ(actor->GetAccuracy(), 0.85f * 1.5f);
    actor->accuracy = 3.0f;
    EXPECT_EQ(actor->GetAccuracy(), 2.0f);

    actor->speed = 3.0f;
    // A speed of -5 stands for "keep the present one": the mode still changes to 4 while the speed
    // stays 3.
    actor->SetMovement(4, -5.0f);
    EXPECT_EQ(actor->movementMode, 4);
    EXPECT_EQ(actor->speed, 3.0f);
    actor->SetMovement(2, 1.5f);
    EXPECT_EQ(actor->speed, 1.5f);
}

TEST_F(ArmedActorTest, AnUnarmedActorRaisesWhenItFiresAndThePlayersSideNeverDefects)
{
    ArmedActor* const actor = MakeArmed(false);
    EXPECT_EQ(actor->weapon, nullptr);
    EXPECT_THROW(actor->FireAt(false, DerozEngine::Vector2(0.0f, 0.0f)), AotExceptionWrapper);
    // Holding fire is decided before the weapon is touched, so the call that raised above now
    // returns quietly.
    actor->holdFire = true;
    actor->FireAt(false, DerozEngine::Vector2(0.0f, 0.0f)); // held: nothing asked of the weapon

    actor->team = 0;
    // Team 0 is the player's side, so the call leaves the movement mode at 0.
    actor->Defect();
    EXPECT_EQ(actor->movementMode, 0) << "already on the player's side";
    EXPECT_EQ(actor->maxHealth, 1.0f);
    // A null second argument answers false instead of raising.
    EXPECT_FALSE(ArmedActor::HasAnimatorParameter(System::String::NewUtf8("Fire"), nullptr));

    // A hostile actor targets the player.
    actor->team = 1;
    // The target is the object behind the static Instance, found even though it is inactive.
    EXPECT_EQ(actor->FindTarget(true), game::ManagerBehaviour::Instance->get_gameObject());
}
TEST_F(ArmedActorTest, EquipmentModelsGoUnderThePlayersMountOfTheirKindAtTheOrigin)
{
    DerozEngine::Transform* const player = game::ManagerBehaviour::Instance->get_transform();
    // The player at (1, 2) and the mount 0.5 to its right, at (1.5, 2), both lie off the origin.
    // With the (4, 4) passed to SpawnModel, each place the model could land is distinct, so the
    // check for 0, 0 is conclusive.
    player->set_position(Vector3(1.0f, 2.0f, 0.0f));
    // The item finds its mount by this name, so the object has to carry exactly that literal.
    Deroz::GameObject* const mountObject = MakeGameObject(game::literals::Kind1MountName, {});
    DerozEngine::Transform* const mount = WrapperOf<DerozEngine::GameObject>(mountObject)->get_transform();
    mount->SetParent(player);
    mount->set_localPosition(Vector3(0.5f, 0.0f, 0.0f));

    game::gameplay::ItemDataKind1* const data =
        static_cast<game::gameplay::ItemDataKind1*>(DerozEngine::ScriptableObject::CreateInstance(
            ManagedClassGetSystemType(game::gameplay::ItemDataKind1::s_Class)));
    data->prefab = WrapperOf<DerozEngine::GameObject>(MakeGameObject("Boots", {}, false));
    game::gameplay::EquipmentItem* const item = ManagedNew<game::gameplay::EquipmentItem>();
    // Resolves the player as root and the mount below it, which SpawnModel then uses as the
    // parent.
    item->Construct(data);
    EXPECT_EQ(item->root, player);
    EXPECT_EQ(item->mount, mount);
    DerozEngine::GameObject* const model =
        item->SpawnModel(Vector3(4.0f, 4.0f, 0.0f), DerozEngine::Quaternion::get_identity());
    EXPECT_EQ(item->instance, model);
    EXPECT_EQ(model->get_transform()->get_parent(), mount);
    const Vector3 at = model->get_transform()->get_position();
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.y, 0.0f);

    // Construct takes its root from this pointer, so without it a managed exception is raised.
    // Teardown merely sets it to null again.
    game::ManagerBehaviour::Instance = nullptr;
    EXPECT_THROW(ManagedNew<game::gameplay::EquipmentItem>()->Construct(data), AotExceptionWrapper)
        << "no managers' object";
}
} // namespace
