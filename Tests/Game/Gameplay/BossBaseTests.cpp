/*
 * Drives bosses, a charger, a power capsule and boss weapons through a small built scene and
 * checks what they do at given moments. The fixture puts a level manager and a game UI into their
 * static instances and takes them out again afterwards. Bosses are mostly set up with their
 * behaviour switched off, so a test calls a method directly, then lets time pass with Step or
 * StepFor and reads public fields. Timed behaviour is caught between two checks, one just before
 * the expected moment and one just after. Completion callbacks are seen through RecordedAction,
 * whose list of calls is shared by the tests.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "ActorSceneTest.h"
#include "Game/Gameplay/Actors/ChargerEnemy.h"
#include "Game/Gameplay/BossEnemy.h"
#include "Game/Gameplay/Bosses/MineLauncher.h"
#include "Game/Gameplay/Bosses/MissilePod.h"
#include "Game/Gameplay/Bosses/PowerCapsule.h"
#include "Game/Gameplay/Bosses/TimedMine.h"
#include "Game/Gameplay/Bosses/TwinMuzzleTurret.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/Bosses/BossBase.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/UI/GameUI.h"
#include "GameTestActions.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Canvas/CanvasGroup.h"

namespace
{
using DerozEngine::Vector3;
using game::BossBase;
using Calls = std::vector<std::string>;

class BossBaseTest : public ActorSceneTest
{
protected:
    // The base set-up has to come first, because the character script goes onto the m_Player it
    // leaves behind. The recorded calls are cleared here since the list outlives a single test,
    // and an old "done" would make a later comparison fail.
    void SetUp() override
    {
        ActorSceneTest::SetUp();
        RecordedAction::Register(ManagedImageFind("EngineTestScripts"));
        RecordedAction::Calls().clear();
        m_Character = AddGameScript<game::framework::PlayerCharacter>(*m_Player, "Framework", "PlayerCharacter");
        m_Levels = AddGameScript<game::LevelManager>(*MakeGameObject("Levels", {}, false), "Game", "LevelManager");
        game::LevelManager::Instance = m_Levels;
        // Not woken: its own children are not built here.
        m_UI = AddGameScript<game::framework::GameUI>(*MakeGameObject("GameUI", {}, false), "Framework", "GameUI");
        // The UI is never woken, so nothing fills this field by itself; the test hands it a canvas
        // group on a separate object.
        m_UI->bossHealthGroup = WrapperOf<DerozEngine::CanvasGroup>(&ComponentOf<::UI::CanvasGroup>(
            *MakeGameObject("BossBar", {::UI::RectTransform::kClassID, ::UI::CanvasGroup::kClassID})));
        game::framework::GameUI::Instance = m_UI;
    }

    // The static instances are emptied before the base takes the scene down, so that neither keeps
    // pointing at an object of a finished test.
    void TearDown() override
    {
        game::framework::GameUI::Instance = nullptr;
        game::LevelManager::Instance = nullptr;
        ActorSceneTest::TearDown();
    }

    // A hostile boss at (4, 1) with a stand-in body, set up; its behaviour is
    // off, so only what a test calls runs (and the coroutines it starts).
    BossBase* MakeBoss()
    {
        // Made inactive so that the script can be added and disabled before Activate; the other
        // way round it would be enabled at the moment the object wakes.
        Deroz::GameObject* const object = MakeGameObject("Boss", {TestRigidbody2D::kClassID}, false);
        BossBase* const boss = AddGameScript<BossBase>(*object, "Game", "BossBase");
        boss->set_enabled(false);
        object->Activate();
        boss->team = 1;
        // With a maximum of 100, health points and percentages are the same number: health 60 is
        // 60 %, which the threshold tests rely on.
        boss->health = 100.0f;
        boss->maxHealth = 100.0f;
        boss->speed = 2.0f;
        boss->randomWavePhase = false;
        // The charge tests measure the return against this start: x 4, y 1.
        boss->get_transform()->set_position(Vector3(4.0f, 1.0f, 0.0f));
        boss->Setup();
        return boss;
    }

    // The live game object of that name, or null.
    static Deroz::GameObject* FindNamed(const char* const name)
    {
        dynamic_array<Object*> objects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, objects, true);
        for (Object* const object : objects)
        {
            // Wrapping one side in std::string compares the characters; two plain pointers would
            // be compared by address. With several objects of one name, the first in the list
            // wins.
            if (std::string(object->GetName()) == name)
                return static_cast<Deroz::GameObject*>(object);
        }
        return nullptr;
    }

    // The whole name must match, so counting "Missile(Clone)" leaves out the prefab itself, which
    // is called "Missile".
    static int CountNamed(const char* const name)
    {
        int count = 0;
        dynamic_array<Object*> objects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, objects, true);
        for (Object* const object : objects)
            count += std::string(object->GetName()) == name ? 1 : 0;
        return count;
    }

    // Thresholds are appended, so the order of the calls is the order in the boss's list. Call it
    // after Setup, as the tests here do.
    static void AddThreshold(BossBase* const boss, const int32_t percent)
    {
        BossBase::Threshold* const threshold = ManagedNew<BossBase::Threshold>();
        threshold->Construct(percent, false);
        boss->healthThresholds->Add(threshold);
    }

    // Sits on the player's own object; the defeat test reads from it whether the player has been
    // switched off.
    game::framework::PlayerCharacter* m_Character = nullptr;
    game::LevelManager* m_Levels = nullptr;
    game::framework::GameUI* m_UI = nullptr;
};

// CheckThresholds returns the percentage it has just passed, or -1 for none, and passes at most
// one per call. A drop to 20 % crosses both 50 and 25, so it takes two calls to report them, and a
// third gives -1 because 10 is not reached yet.
TEST_F(BossBaseTest, OneThresholdIsPassedPerCheckInTheirOrder)
{
    BossBase* const boss = MakeBoss();
    for (const int32_t percent : {50, 25, 10})
        AddThreshold(boss, percent);
    boss->health = 60.0f;
    EXPECT_EQ(boss->CheckThresholds(), -1);
    boss->health = 20.0f;
    EXPECT_EQ(boss->CheckThresholds(), 50) << "the hit from 60 % to 20 %";
    EXPECT_EQ(boss->CheckThresholds(), 25) << "the next hit";
    EXPECT_EQ(boss->CheckThresholds(), -1);
    // Exactly 10 of 100 counts as passed, so the comparison includes the threshold itself.
    boss->health = 10.0f;
    EXPECT_EQ(boss->CheckThresholds(), 10) << "at the threshold itself";
}

// A negative duration selects the default. The callback is absent after 1.45 s and present after
// 1.55 s, which places that default at about 1.5 s.
TEST_F(BossBaseTest, AChargeWithoutDashCallsBackAfterItsDefaultDurationWhereItStarted)
{
    BossBase* const boss = MakeBoss();
    boss->Charge(RecordedAction::Make("done"), false, -1.0f);
    EXPECT_TRUE(boss->charging);
    EXPECT_TRUE(boss->holdFire);
    EXPECT_EQ(boss->movementMode, game::Actor::kStoppedMode);
    StepFor(1.45);
    EXPECT_TRUE(RecordedAction::Calls().empty());
    StepFor(0.1);
    EXPECT_EQ(RecordedAction::Calls(), Calls{"done"});
    // Compared exactly, without a tolerance: the end of the shake must put the saved position
    // back, not merely come close to it.
    const Vector3 at = boss->get_transform()->get_position();
    EXPECT_EQ(at.x, 4.0f) << "the shake ends where it began";
    EXPECT_EQ(at.y, 1.0f);
}

// Follows one dash charge through marker, wait, dash, return and rest. The boss starts at x 4 and
// aims at x -2, where the manager instance is placed before the charge begins.
TEST_F(BossBaseTest, ADashChargeShowsItsMarkerThenDashesOutAndBackWithoutSwingingPastItsAim)
{
    BossBase* const boss = MakeBoss();
    game::ManagerBehaviour::Instance->get_transform()->set_position(Vector3(-2.0f, 1.0f, 0.0f));
    boss->Charge(RecordedAction::Make("back"), true, 1.5f);
    Deroz::GameObject* const marker = FindNamed("Boss_ChargeMarker");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(WrapperOf<DerozEngine::GameObject>(marker)->get_transform()->get_position().x, -2.0f);

    StepFor(0.7);
    // The target still has an x of 0 after 0.7 s, which shows that the 1.5 s charge has not yet
    // begun to move it.
    EXPECT_EQ(boss->target.x, 0.0f) << "no dash step yet";
    // The shake still holds the boss near its start while the dash begins.
    float nearest = 4.0f;
    // The target is sampled after each frame and the lowest x kept, so the check does not depend
    // on which of the five frames reaches furthest. Below 2 means at least a third of the six
    // units from 4 to -2.
    for (int frame = 0; frame < 5; ++frame)
    {
        Step();
        nearest = std::min(nearest, boss->target.x);
    }
    EXPECT_LT(nearest, 2.0f) << "dashing toward the player's old position";

    StepFor(2.0);
    EXPECT_EQ(RecordedAction::Calls(), Calls{"back"});
    EXPECT_FALSE(boss->charging);
    // The return is only near the start, so a whole unit of tolerance is allowed, unlike the exact
    // check for a charge without a dash.
    EXPECT_NEAR(boss->get_transform()->get_position().x, 4.0f, 1.0f) << "back near its start";
    EXPECT_EQ(boss->movementMode, 3);
    // The same introRunning flag also covers the rest after a charge. It is still set here and
    // must be cleared within the next 2.5 s.
    EXPECT_TRUE(boss->introRunning) << "resting 3 s after the charge";
    StepFor(2.5);
    EXPECT_FALSE(boss->introRunning);
    EXPECT_EQ(FindNamed("Boss_ChargeMarker"), nullptr) << "the marker is gone";
}

// Without a prefab or an area Explode returns false, and Defeat then kills without waiting for
// explosions. Calling Defeat a second time on the dead boss must do no harm to the sequence that
// follows.
TEST_F(BossBaseTest, ADefeatWithoutExplosionsDiesAtOnceAndTheLevelResumesOnce)
{
    BossBase* const boss = MakeBoss();
    // Switched off first, so that finding it active later can only come from the resume. That
    // resume is bracketed between 1.4 s and 1.6 s after the defeat.
    m_Levels->set_Active(false);
    EXPECT_FALSE(boss->Explode(3)) << "no prefab, no area";
    boss->Defeat();
    boss->Defeat();
    EXPECT_FALSE(boss->get_IsAlive());
    EXPECT_FALSE(m_Character->get_Active());
    StepFor(1.4);
    EXPECT_FALSE(m_Levels->Active);
    StepFor(0.2);
    EXPECT_TRUE(m_Levels->Active) << "1.5 s after the death";
}
// Walks a BossEnemy down through its three thresholds and checks the tactics each one selects:
// rage charge and second weapon at 50, holding fire at 25, shooting again at 10.
TEST_F(BossBaseTest, TheStagedBossPassesOneThresholdPerHitAndSwitchesItsTactics)
{
    Deroz::GameObject* const object =
        MakeGameObject("Staged", {TestRigidbody2D::kClassID, ::AudioSource::kClassID}, false);
    AddGameScript<game::SoundEffect>(*object, "Game", "SoundEffect");
    auto* const boss = AddGameScript<game::gameplay::BossEnemy>(*object, "Gameplay", "BossEnemy");
    boss->set_enabled(false);
    object->Activate();
    boss->team = 1;
    boss->health = 100.0f;
    boss->maxHealth = 100.0f;
    boss->speed = 2.0f;
    boss->randomWavePhase = false;
    // The boss serves as its own mount, so the second weapon has somewhere to go without a child
    // object being built.
    boss->weaponMount = boss->get_transform();
    Deroz::GameObject* const gun = MakeGameObject("Gun", {}, false);
    AddGameScript<game::WeaponLauncher>(*gun, "Game", "WeaponLauncher");
    Deroz::GameObject* const shot = MakeGameObject("Shot", {}, false);
    AddGameScript<game::Projectile>(*shot, "Gameplay", "Projectile");
    auto* const second = static_cast<game::gameplay::WeaponData*>(
        DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(game::gameplay::WeaponData::s_Class)));
    // The weapon data needs both prefabs: one carries the launcher the boss will wear, the other
    // the projectile it shoots. Both are left inactive, as they are only templates.
    second->prefab = WrapperOf<DerozEngine::GameObject>(gun);
    second->projectilePrefab = WrapperOf<DerozEngine::GameObject>(shot);
    boss->secondWeapon = second;
    boss->rageClip = WrapperOf<DerozEngine::AudioClip>(MakeToneClip());
    boss->Setup();
    for (const int32_t percent : {50, 25, 10})
        AddThreshold(boss, percent);
    Step();

    // Saved before the first threshold, because both later factors are measured against this value
    // and not against the speed of the moment. For a speed of 2 they give 3 after the first
    // threshold and 1.5 after the last.
    const float speed = boss->speed;
    boss->health = 40.0f;
    EXPECT_EQ(boss->CheckThresholds(), 50) << "100 % to 40 %: only the first";
    ASSERT_NE(boss->weapon, nullptr) << "the second weapon worn";
    EXPECT_EQ(boss->weapon->GetInterval(), 0.3f);
    EXPECT_TRUE(boss->charging) << "the rage charge";
    // Long enough for the rage charge to run out; only then are the attack state and the raised
    // speed in place.
    StepFor(4.1);
    EXPECT_EQ(boss->attackState, 1) << "shooting after the rage";
    EXPECT_FALSE(boss->holdFire);
    EXPECT_FLOAT_EQ(boss->speed, 1.5f * speed);

    boss->health = 20.0f;
    EXPECT_EQ(boss->CheckThresholds(), 25) << "the next hit";
    EXPECT_EQ(boss->attackState, 2);
    EXPECT_TRUE(boss->holdFire);
    // Unlike the first threshold, this one changes the tactics without starting a charge, so no
    // waiting is needed before the checks.
    EXPECT_FALSE(boss->charging);
    boss->health = 5.0f;
    EXPECT_EQ(boss->CheckThresholds(), 10);
    EXPECT_EQ(boss->attackState, 1);
    EXPECT_FLOAT_EQ(boss->speed, 0.75f * speed);
}
// Covers two separate rules of the charger: how far apart its targets lie, and how damage counts
// while it is paused.
TEST_F(BossBaseTest, AChargerHopsMoreThanFiveEachTimeAndTakesDoubleDamagePaused)
{
    Deroz::GameObject* const object = MakeGameObject("Charger", {TestRigidbody2D::kClassID}, false);
    auto* const charger = AddGameScript<game::gameplay::ChargerEnemy>(*object, "Gameplay", "ChargerEnemy");
    charger->set_enabled(false);
    object->Activate();
    charger->team = 1;
    charger->health = 10.0f;
    charger->maxHealth = 10.0f;
    charger->randomWavePhase = false;
    charger->Setup();
    // The targets vary from hop to hop, so fifty are tried in a row. Each is compared with the one
    // before it, and a distance of 5 or less stops the test and prints the number of the hop.
    for (int hop = 0; hop < 50; ++hop)
    {
        const DerozEngine::Vector2 previous = charger->target;
        charger->PickChargeTarget(false);
        ASSERT_GT(DerozEngine::Vector2::Distance(previous, charger->target), 5.0f) << hop;
        EXPECT_GE(charger->target.x, -4.0f);
        EXPECT_LE(charger->target.y, 3.5f);
    }

    // Pause sets the speed to 0, so the value has to be kept here to check that it comes back.
    const float speed = charger->speed;
    charger->Pause();
    EXPECT_EQ(charger->speed, 0.0f);
    EXPECT_TRUE(charger->TakeDamage(0, nullptr, 3.0f));
    // Paused, a hit of 3 counts twice: 10 - 6 = 4. After the pause has ended, a hit of 1 counts
    // once: 4 - 1 = 3.
    EXPECT_EQ(charger->get_Health(), 4.0f) << "a paused charger hit for 3 loses 6";
    StepFor(1.05);
    EXPECT_FALSE(charger->paused);
    EXPECT_EQ(charger->speed, speed);
    EXPECT_TRUE(charger->TakeDamage(0, nullptr, 1.0f));
    EXPECT_EQ(charger->get_Health(), 3.0f);
}
// Begin picks the spin speed, which may be negative for the other direction, so only its range can
// be checked.
TEST_F(BossBaseTest, ACapsuleSpinsWithinFortyDegreesASecondAboutItsOwnAxis)
{
    Deroz::GameObject* const object = MakeGameObject("Capsule", {TestRigidbody2D::kClassID}, false);
    auto* const capsule = AddGameScript<game::gameplay::PowerCapsule>(*object, "Gameplay", "PowerCapsule");
    capsule->team = 1;
    capsule->health = 1.0f;
    capsule->maxHealth = 1.0f;
    capsule->randomWavePhase = false;
    capsule->Setup();
    capsule->Begin();
    EXPECT_GE(capsule->spinSpeed, -40.0f);
    EXPECT_LE(capsule->spinSpeed, 40.0f);

    // A fixed speed replaces the picked one to make the angle predictable. The object stays
    // inactive, so the single explicit Spin does the turning: 30 x 0.02 = 0.6 degrees after the
    // frame that Step provides.
    capsule->spinSpeed = 30.0f;
    Step();
    capsule->Spin();
    const Vector3 euler = capsule->get_transform()->get_eulerAngles();
    EXPECT_NEAR(euler.z, 0.6f, 1e-3f) << "0.02 s at 30 degrees a second";
}
// Follows a salvo of four from launch to the last fuse. The owner is marked alive by hand, and the
// player's place decides where the mines land.
TEST_F(BossBaseTest, FourMinesLandHalfASecondApartAUnitFurtherRightEachAndArm)
{
    BossBase* const boss = MakeBoss();
    boss->alive = true;
    game::ManagerBehaviour::Instance->get_transform()->set_position(Vector3(-6.0f, 0.0f, 0.0f));
    Deroz::GameObject* const prefab = MakeGameObject("Mine", {});
    AddGameScript<game::gameplay::TimedMine>(*prefab, "Gameplay", "TimedMine");
    Deroz::GameObject* const object = MakeGameObject("Launcher", {}, false);
    auto* const launcher = AddGameScript<game::gameplay::MineLauncher>(*object, "Gameplay", "MineLauncher");
    launcher->minePrefab = Wrap(prefab);
    launcher->get_transform()->set_position(Vector3(4.0f, 0.0f, 0.0f));
    object->Activate();
    Step();
    // The first frame looks for a child to launch from and finds none, so the launcher's own
    // transform is assigned after that frame.
    EXPECT_EQ(launcher->launchPoint, nullptr) << "no child of the launch point's name";
    launcher->launchPoint = launcher->get_transform();

    // Searches afresh on each call and returns nothing stored, since mines vanish during the test
    // and a kept pointer could outlive its mine. The prefab, named plain "Mine", is not included.
    const auto mines = [this]()
    {
        std::vector<game::gameplay::TimedMine*> found;
        dynamic_array<Object*> objects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, objects, true);
        for (Object* const candidate : objects)
        {
            auto* const wrapper = WrapperOf<DerozEngine::GameObject>(candidate);
            if (std::string(candidate->GetName()) != "Mine(Clone)")
                continue;
            found.push_back(wrapper->GetComponent<game::gameplay::TimedMine>());
        }
        return found;
    };
    launcher->Launch(4, boss);
    Step();
    EXPECT_EQ(mines().size(), 1u) << "the first in the next frame";
    // One frame and 0.43 s come to 0.45 s, just short of the second launch; another 0.1 s gives
    // 0.55 s, just past it.
    StepFor(0.43);
    EXPECT_EQ(mines().size(), 1u);
    StepFor(0.1);
    EXPECT_EQ(mines().size(), 2u);
    StepFor(1.0);
    ASSERT_EQ(mines().size(), 4u) << "at 0, 0.5, 1.0 and 1.5 s";
    // Gives the last mine, launched at 1.5 s, more than a second to land and arm.
    StepFor(1.2);
    // 70 % of the way from x 4 to the player at x -6 is x -3, then i + [-1.5, 1.5].
    for (game::gameplay::TimedMine* const mine : mines())
    {
        EXPECT_TRUE(mine->armed);
        const float x = mine->get_transform()->get_position().x;
        // The search does not tell which mine was launched first, so each is held to the range of
        // the whole salvo: from -4.5 for the first at its leftmost to 1.5 for the fourth at its
        // rightmost.
        EXPECT_GE(x, -3.0f - 1.5f - 1e-3f);
        EXPECT_LE(x, -3.0f + 3.0f + 1.5f + 1e-3f);
    }
    StepFor(5.0);
    EXPECT_TRUE(mines().empty()) << "each gone with its fuse";
}
// The second missile falls between 0.72 s and 0.82 s. The third would be due at 1.5 s, but the
// owner dies before that, and the count stays at two well beyond it.
TEST_F(BossBaseTest, APodLaunchesItsMissilesThreeQuartersOfASecondApartWhileItsOwnerLives)
{
    BossBase* const boss = MakeBoss();
    boss->alive = true;
    Deroz::GameObject* const object = MakeGameObject("Pod", {});
    auto* const pod = AddGameScript<game::gameplay::MissilePod>(*object, "Gameplay", "MissilePod");
    Step();
    pod->launchPoint = pod->get_transform();
    pod->missilePrefab = Wrap(MakeGameObject("Missile", {}, false));
    const auto launched = [this]() { return CountNamed("Missile(Clone)"); };

    pod->Launch(3, boss);
    Step();
    EXPECT_EQ(launched(), 1);
    StepFor(0.7);
    EXPECT_EQ(launched(), 1);
    StepFor(0.1);
    EXPECT_EQ(launched(), 2) << "0.75 s later";
    boss->alive = false;
    StepFor(1.0);
    EXPECT_EQ(launched(), 2) << "not for a dead owner";
}
// A boss may start a salvo while its pod is still hidden (not yet started):
// the first missile leaves all the same, from the pod's launch point.
TEST_F(BossBaseTest, APodStillHiddenWhenItsSalvoStartsLaunchesFromItsLaunchPoint)
{
    BossBase* const boss = MakeBoss();
    boss->alive = true;
    Deroz::GameObject* const pod = MakeGameObject("Pod", {}, false);
    DerozEngine::GameObject* const point = Wrap(MakeGameObject("LaunchPoint", {}));
    // The child is attached before anything is launched, so it can be found under the hidden pod.
    // Nothing in the test activates the pod, yet launchPoint must refer to this child at the end.
    point->get_transform()->SetParent(Wrap(pod)->get_transform(), false);
    auto* const launcher = AddGameScript<game::gameplay::MissilePod>(*pod, "Gameplay", "MissilePod");
    launcher->missilePrefab = Wrap(MakeGameObject("Missile", {}, false));

    launcher->Launch(1, boss);
    Step();
    EXPECT_EQ(CountNamed("Missile(Clone)"), 1);
    EXPECT_EQ(launcher->launchPoint, point->get_transform());
}
// The number of registered pool objects serves as the count of shots. A volley is two shots with a
// pause between them, and the target must be alive for each.
TEST_F(BossBaseTest, ATwinTurretWhoseTargetDiesDuringThePauseFiresNoSecondShot)
{
    BossBase* const boss = MakeBoss();
    boss->alive = true;
    Deroz::GameObject* const object = MakeGameObject("Twin", {});
    auto* const twin = AddGameScript<game::gameplay::TwinMuzzleTurret>(*object, "Gameplay", "TwinMuzzleTurret");
    twin->muzzleA = twin->get_transform();
    twin->muzzleB = twin->get_transform();
    // Each pass pairs the address of a prefab field with a name, so one body fills both fields.
    // The projectile scripts are switched off, leaving the shots idle once spawned.
    for (auto [prefab, name] : {std::pair{&twin->shotPrefabA, "ShotA"}, std::pair{&twin->shotPrefabB, "ShotB"}})
    {
        Deroz::GameObject* const shot = MakeGameObject(name, {}, false);
        AddGameScript<game::Projectile>(*shot, "Gameplay", "Projectile")->set_enabled(false);
        *prefab = Wrap(shot);
    }

    twin->Fire(boss);
    StepFor(1.05);
    EXPECT_EQ(m_Pools->RegisteredObjects->get_Count(), 2) << "both muzzles fired";
    twin->Fire(boss);
    // Dies after the first shot of the second volley has left but before the pause is over, so the
    // count goes from 2 to 3 and not to 4.
    boss->alive = false;
    StepFor(1.05);
    EXPECT_EQ(m_Pools->RegisteredObjects->get_Count(), 3) << "two shots of the first volley, one of the second";
    twin->Fire(boss);
    // Checked without letting time pass: Fire itself must refuse a dead target, first shot
    // included.
    EXPECT_EQ(m_Pools->RegisteredObjects->get_Count(), 3) << "nothing for a dead target";
}
} // namespace
