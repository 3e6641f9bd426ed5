/*
 * Puts stage bosses and their gun, claw, missiles, mines and capsules through scene time and
 * checks their health, moves, timers and contacts. StageBossTest adds the player's scripts and
 * builds bosses whose own update is off, so a test advances them with TickBoss while their timed
 * reactions run on in StepFor. The missile, claw and contact fixtures build on it and swap engine
 * calls for static functions; the state behind those outlives a test and has to be cleared again.
 * A boss starts no move until Setup, PrepareFight and EndIntro have run in that order.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ActorSceneTest.h"
#include "Game/Gameplay/Actors/VariantShooter.h"
#include "Game/Gameplay/Bosses/BossDefinition.h"
#include "Game/Gameplay/Bosses/BossGun.h"
#include "Game/Gameplay/Bosses/ClawArm.h"
#include "Game/Gameplay/Bosses/LoopingSound.h"
#include "Game/Gameplay/Bosses/MineLauncher.h"
#include "Game/Gameplay/Bosses/MissilePod.h"
#include "Game/Gameplay/Bosses/PowerCapsule.h"
#include "Game/Gameplay/Bosses/StageBoss.h"
#include "Game/Gameplay/Bosses/TimedMine.h"
#include "Game/Gameplay/Bosses/TwinMuzzleTurret.h"
#include "Game/Gameplay/HomingMissile.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/Bosses/BossBase.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/PercentValue.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Game/Shared/Scenery/DecorationPalette.h"
#include "Game/Shared/Scenery/PaletteColourizer.h"
#include "GameTestActions.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/RaycastHit2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Names/TagManager.h"

namespace
{
using DerozEngine::Vector3;
using game::gameplay::StageBoss;

// The claw's line tests: a wall layer and the player's, each answering the
// collider set for it at the point set for it.
struct ClawLines
{
    static inline DerozEngine::Collider2D* wall = nullptr;
    static inline DerozEngine::Vector2 wallPoint;
    static inline DerozEngine::Collider2D* player = nullptr;

    // Wall gives layer 9 and every other name gives 10, so the player's layer is whatever is not
    // the wall.
    static int32_t NameToLayer(System::String* const name)
    {
        char buffer[32];
        ManagedStringToUtf8(name, buffer, sizeof buffer);
        return std::string(buffer) == "Wall" ? 9 : 10;
    }
    static int32_t Linecast(DerozEngine::Vector2* const start, DerozEngine::Vector2* const end, const int32_t mask,
                            float, float, DerozEngine::RaycastHit2D* const hit)
    {
        (void)start;
        (void)end;
        *hit = DerozEngine::RaycastHit2D{};
        // The mask must be exactly one layer's bit, 1 << 9 = 512 for the wall or 1 << 10 = 1024
        // for the player. A mask that joins both, 1536, finds nothing.
        DerozEngine::Collider2D* const found = mask == (1 << 9) ? wall : mask == (1 << 10) ? player : nullptr;
        if (found == nullptr)
            return 0;
        hit->m_Collider = found;
        // A player hit reports wallPoint too, so the point tells nothing about where the player
        // stands.
        hit->m_Point = wallPoint;
        return 1;
    }
    static bool Play(DerozEngine::ParticleSystem*) { return true; }
    static DerozEngine::Rigidbody2D* NoBody(DerozEngine::Collider2D*) { return nullptr; }
    static void SetRadius(DerozEngine::ParticleSystem*, float) {}
};

class StageBossTest : public ActorSceneTest
{
protected:
    void SetUp() override
    {
        ActorSceneTest::SetUp();
        RecordedAction::Register(ManagedImageFind("EngineTestScripts"));
        // The call log is static and would carry over from one test to the next, so it is emptied
        // before each one counts from zero.
        RecordedAction::Calls().clear();
        m_Character = AddGameScript<game::framework::PlayerCharacter>(*m_Player, "Framework", "PlayerCharacter");
        m_Movement = AddGameScript<game::PlayerMovement>(*m_Player, "Game", "PlayerMovement");
        AddGameScript<game::PlayerWeapon>(*m_Player, "Game", "PlayerWeapon");
    }

    Deroz::GameObject* Child(Deroz::GameObject* const parent, const char* const name,
                             std::initializer_list<int32_t> classes = {})
    {
        Deroz::GameObject* const child = MakeGameObject(name, classes);
        // With false the child keeps its local pose instead of its world pose, so a part made at
        // the origin ends up at the parent's place and moves with it.
        Wrap(child)->get_transform()->SetParent(Wrap(parent)->get_transform(), false);
        return child;
    }

    // A hostile stage boss of the variant at (4, 0) with every part, its
    // behaviour off, set up and its fight prepared (the intro not closed).
    StageBoss* MakeStageBoss(const int32_t variant)
    {
        Deroz::GameObject* const object = MakeGameObject("StageBoss", {TestRigidbody2D::kClassID}, false);
        StageBoss* const boss = AddGameScript<StageBoss>(*object, "Gameplay", "StageBoss");
        // Switched off while the object is still inactive, so the activation below does not start
        // the boss's own update. Otherwise a frame would advance the boss once by itself and once
        // more through TickBossFor.
        boss->set_enabled(false);
        AddGameScript<game::gameplay::PaletteColourizer>(*object, "Gameplay", "PaletteColourizer");
        object->Activate();
        boss->team = 1;
        boss->speed = 2.0f;
        boss->randomWavePhase = false;
        boss->get_transform()->set_position(Vector3(4.0f, 0.0f, 0.0f));

        Deroz::GameObject* const turret = Child(object, "Turret");
        AddGameScript<game::gameplay::TwinMuzzleTurret>(*turret, "Gameplay", "TwinMuzzleTurret");
        Deroz::GameObject* const sound = Child(object, "Sound", {::AudioSource::kClassID});
        AddGameScript<game::SoundEffect>(*sound, "Game", "SoundEffect");
        AddGameScript<game::gameplay::LoopingSound>(*sound, "Gameplay", "LoopingSound");
        Deroz::GameObject* const pod = Child(object, "Pod");
        AddGameScript<game::gameplay::MissilePod>(*pod, "Gameplay", "MissilePod");
        Deroz::GameObject* const mines = Child(object, "Mines");
        AddGameScript<game::gameplay::MineLauncher>(*mines, "Gameplay", "MineLauncher");
        // The references have to be filled before Setup and PrepareFight at the end, because those
        // two decide by variant which parts are left active.
        boss->turretPart = Wrap(turret);
        boss->soundPart = Wrap(sound);
        boss->podPart = Wrap(pod);
        boss->minePart = Wrap(mines);
        boss->variant1Only = Wrap(Child(object, "FirstOnly"));
        boss->otherVariantsOnly = Wrap(Child(object, "OthersOnly"));
        boss->cover = Wrap(Child(object, "Cover"));
        boss->flashSprite = WrapperOf<DerozEngine::SpriteRenderer>(
            &ComponentOf<::SpriteRenderer>(*Child(object, "Warning", {::SpriteRenderer::kClassID})));

        auto* const palettes = System::ArrayOf<game::gameplay::DecorationPalette*>::From(
            System::Array::New(game::gameplay::DecorationPalette::s_Class, 3));
        // Blank palettes fill all three slots, so that no index the boss may pick gives a null
        // element.
        for (int32_t index = 0; index < 3; ++index)
            (*palettes)[index] =
                static_cast<game::gameplay::DecorationPalette*>(DerozEngine::ScriptableObject::CreateInstance(
                    ManagedClassGetSystemType(game::gameplay::DecorationPalette::s_Class)));
        boss->palettes = palettes;
        auto* const definition =
            static_cast<game::gameplay::BossDefinition*>(DerozEngine::ScriptableObject::CreateInstance(
                ManagedClassGetSystemType(game::gameplay::BossDefinition::s_Class)));
        // The variant reaches the boss only through this definition, so the definition must be
        // assigned before Setup runs.
        definition->bossVariant = variant;
        boss->set_Definition(definition);

        boss->Setup();
        boss->PrepareFight();
        return boss;
    }

    // A move may stand in the list several times, as FireTurret does twice beside a single Rush,
    // so tests need the number of entries. Entries are told apart by the name of the method their
    // delegate calls.
    static int CountMoves(StageBoss* const boss, const char* const name)
    {
        int count = 0;
        for (int32_t index = 0; index < boss->moves->get_Count(); ++index)
            count += boss->moves->get_Item(index)->GetMethod()->name == name ? 1 : 0;
        return count;
    }

    // Frames of the given length in seconds with the boss's own step.
    void TickBossFor(StageBoss* const boss, const double seconds)
    {
        // The small margin absorbs rounding in the summed clock. With frames of 0.02 s, fifty of
        // them may add up to slightly less than 1.0, and without the margin a fifty-first frame
        // would run.
        const double until = Clock::gameTime + seconds - 1e-6;
        while (Clock::gameTime < until)
        {
            // The clock moves first, so TickBoss works with the time of the new frame.
            Step();
            boss->TickBoss();
        }
    }

    // Both scripts sit on the scene's player and show what a boss does to it from outside: whether
    // it can be hit and whether it may move.
    game::framework::PlayerCharacter* m_Character = nullptr;
    game::PlayerMovement* m_Movement = nullptr;
};

TEST_F(StageBossTest, EachVariantHasItsHealthAndShowsItsParts)
{
    struct Case
    {
        int32_t variant;
        float health;
        bool turret, sound, mines;
    };
    // Each round adds another boss to the same scene and the earlier ones stay, so the checks read
    // only the boss just made. Variants 1, 2 and 3 each show a different set of turret, sound and
    // mines.
    for (const Case& c : {Case{1, 500.0f, false, false, true}, Case{2, 748.0f, true, true, false},
                          Case{3, 1496.0f, true, false, false}})
    {
        StageBoss* const boss = MakeStageBoss(c.variant);
        SCOPED_TRACE(c.variant);
        EXPECT_EQ(boss->health, c.health);
        EXPECT_EQ(boss->maxHealth, c.health);
        EXPECT_EQ(boss->turretPart->get_activeSelf(), c.turret);
        EXPECT_EQ(boss->soundPart->get_activeSelf(), c.sound);
        EXPECT_EQ(boss->minePart->get_activeSelf(), c.mines);
        EXPECT_FALSE(boss->podPart->get_activeSelf());
        EXPECT_EQ(boss->variant1Only->get_activeSelf(), c.variant == 1);
        EXPECT_EQ(boss->otherVariantsOnly->get_activeSelf(), c.variant != 1);
        EXPECT_TRUE(boss->holdFire) << "held until the intro closes";
        EXPECT_FALSE(m_Movement->get_MovementEnabled());
        // The five are 90, 80, 70, 60 and 50 percent, which CheckThresholds hands out from the
        // highest down.
        EXPECT_EQ(boss->healthThresholds->get_Count(), 5);
        StepFor(0.05);
    }
}

TEST_F(StageBossTest, OneHitPastEightyReactsAtNinetyOnlyAndArmsTheTurretTwiceAsOftenAsTheRush)
{
    StageBoss* const boss = MakeStageBoss(2);
    // Of 748 health this leaves 590.92, below both the 90 percent mark at 673.2 and the 80 percent
    // mark at 598.4. One call still returns only the higher of the two; the 80 stays for the next
    // call.
    boss->health = 0.79f * boss->maxHealth;
    EXPECT_EQ(boss->CheckThresholds(), 90);
    EXPECT_EQ(CountMoves(boss, "Rush"), 1);
    EXPECT_EQ(CountMoves(boss, "FireTurret"), 0) << "the turret part deploys first";
    // This wait outlasts the turret's deployment, and only then do its entries join the list: one
    // Rush plus two FireTurret makes the three counted below.
    StepFor(1.55);
    EXPECT_EQ(CountMoves(boss, "FireTurret"), 2);
    EXPECT_EQ(boss->moves->get_Count(), 3);

    // Now 336.6 health is under the 50 percent mark of 374, so the four thresholds still waiting
    // come out one per call, in falling order.
    boss->health = 0.45f * boss->maxHealth;
    for (const int32_t passed : {80, 70, 60, 50})
        EXPECT_EQ(boss->CheckThresholds(), passed);
    StepFor(2.0);
    EXPECT_EQ(boss->moves->get_Count(), 3) << "no reaction to 80 down to 50";

    boss->alive = false;
    boss->health = 0.0f;
    EXPECT_EQ(boss->CheckThresholds(), -1) << "none once dead";
}

TEST_F(StageBossTest, NoMoveStartsDuringTheIntroOrTheRush)
{
    StageBoss* const boss = MakeStageBoss(2);
    boss->moveInterval = 1.0f;
    // A recorded action takes the place of a real move, so each start can be counted without any
    // effect on the scene.
    boss->moves->Add(RecordedAction::Make("move"));
    // Three seconds hold three whole intervals, so an empty log is due to the intro and not to a
    // wait that was too short.
    TickBossFor(boss, 3.0);
    EXPECT_TRUE(RecordedAction::Calls().empty()) << "the intro holds the moves";

    boss->EndIntro();
    EXPECT_FALSE(boss->holdFire);
    EXPECT_TRUE(m_Movement->get_MovementEnabled());
    EXPECT_EQ(boss->movementMode, 3);
    // The first move comes almost at once when the intro closes, not a full interval later; the
    // second then follows within the next second.
    TickBossFor(boss, 0.05);
    EXPECT_EQ(RecordedAction::Calls().size(), 1u);
    TickBossFor(boss, 1.0);
    EXPECT_EQ(RecordedAction::Calls().size(), 2u) << "one move a second here";

    boss->Rush();
    EXPECT_TRUE(boss->rushing);
    EXPECT_EQ(boss->movementMode, game::Actor::kStoppedMode);
    // Rushing ends 5 + 2 = 7 s after the call. At 6.9 s it still holds the moves back, though
    // several intervals have gone by, and 0.15 s later, at 7.05 s, it is over.
    TickBossFor(boss, 6.9);
    EXPECT_EQ(RecordedAction::Calls().size(), 2u) << "none while rushing";
    TickBossFor(boss, 0.15);
    EXPECT_FALSE(boss->rushing) << "over 2 s after its 5 s";
    EXPECT_TRUE(boss->get_SpareFlag());
    // The interval ran out during the rush, so the next move follows right after it.
    TickBossFor(boss, 0.05);
    EXPECT_EQ(RecordedAction::Calls().size(), 3u);
}

TEST_F(StageBossTest, TheFirstAndThirdVariantsArmTheirOwnMovesAtNinety)
{
    StageBoss* const first = MakeStageBoss(1);
    // Read before the reaction starts, because the launcher's rise of 1.3 is measured from
    // wherever it stood.
    const float mineHeight = first->minePart->get_transform()->get_localPosition().y;
    // At 85 percent only the 90 threshold is passed, so what is added below belongs to that one
    // reaction.
    first->health = 0.85f * first->maxHealth;
    EXPECT_EQ(first->CheckThresholds(), 90);
    EXPECT_EQ(CountMoves(first, "WarnAndShoot"), 2);
    EXPECT_EQ(CountMoves(first, "LaunchMines"), 0) << "the launcher rises first";
    // The wait covers the whole rise; LaunchMines joins the list at its end, while the two
    // WarnAndShoot entries were there at once.
    StepFor(1.1);
    EXPECT_NEAR(first->minePart->get_transform()->get_localPosition().y, mineHeight + 1.3f, 1e-4f);
    EXPECT_EQ(CountMoves(first, "LaunchMines"), 1);

    StageBoss* const third = MakeStageBoss(3);
    third->health = 0.85f * third->maxHealth;
    EXPECT_EQ(third->CheckThresholds(), 90);
    // Without a parent the cover no longer follows the boss, so it can rise by itself until it is
    // hidden.
    EXPECT_EQ(third->cover->get_transform()->get_parent(), nullptr) << "the cover is shed";
    EXPECT_EQ(CountMoves(third, "FireMissiles"), 1);
    EXPECT_EQ(CountMoves(third, "LaunchClaw"), 1);
    EXPECT_FALSE(third->podPart->get_activeSelf());
    StepFor(0.55);
    EXPECT_TRUE(third->podPart->get_activeSelf()) << "the pod shows 0.5 s later";
    // Together with the wait before, 5.55 s have passed since the reaction, enough for the cover
    // to finish rising and be switched off.
    StepFor(5.0);
    EXPECT_FALSE(third->cover->get_activeSelf()) << "hidden once risen";
}

TEST_F(StageBossTest, TheDefeatHoldsThePlayerClearsTheShotsAndGlidesTheBossToTheCentreOnce)
{
    Deroz::GameObject* const scrollerObject = MakeGameObject("Scroller", {}, false);
    auto* const scroller = AddGameScript<game::BackgroundScroller>(*scrollerObject, "Game", "BackgroundScroller");
    scroller->set_SpeedFactor(1.0f);
    // The object is inactive, so the scroller's wake does not run and cannot register it; the test
    // sets the shared instance itself.
    game::BackgroundScroller::Instance = scroller;
    Deroz::GameObject* const shot = MakeGameObject("HostileShot", {});
    // With its own update off the shot cannot leave the scene by itself, so only the defeat can
    // account for its going.
    AddGameScript<game::Projectile>(*shot, "Gameplay", "Projectile")->set_enabled(false);

    StageBoss* const boss = MakeStageBoss(2);
    boss->EndIntro();
    boss->Die(0);
    EXPECT_FALSE(boss->get_IsAlive());
    EXPECT_TRUE(boss->finishing);
    EXPECT_EQ(boss->movementMode, game::Actor::kStoppedMode);
    EXPECT_FALSE(boss->get_SpareFlag());
    EXPECT_FALSE(boss->get_FacesPlayer());
    EXPECT_TRUE(m_Character->get_Passive());
    EXPECT_FALSE(m_Character->get_Active()) << "the player takes no more hits";
    EXPECT_FALSE(m_Movement->get_MovementEnabled());
    EXPECT_EQ(scroller->get_SpeedFactor(), 0.0f);
    EXPECT_EQ(boss->CheckThresholds(), -1);
    // The second call arrives while the boss is already finishing. The checks after it expect the
    // same single clearing and glide.
    boss->Die(0);
    // The shots are cleared over the following frames, not inside Die, so a little time has to
    // pass before the check.
    StepFor(0.05);
    EXPECT_FALSE(Wrap(shot)->get_activeSelf()) << "the shots go back to the pool";
    StepFor(2.0);
    // The boss began at x = 4, so being below 1 after about two seconds shows that it has covered
    // most of the way.
    EXPECT_LT(boss->get_transform()->get_position().x, 1.0f) << "gliding to the centre";
    EXPECT_LT(game::ManagerBehaviour::Instance->get_transform()->get_position().x, -4.0f) << "the player to the left";
    // The instance is static and would otherwise point at this test's scroller after its scene is
    // gone.
    game::BackgroundScroller::Instance = nullptr;
}

// The restart the ending camera sends when it gives the scene back is the
// first variant's defeat; the same signal at any other time is not.
TEST_F(StageBossTest, OnlyTheRestartAfterTheFirstVariantsEndingCameraDefeatsIt)
{
    StageBoss* const boss = MakeStageBoss(1);
    boss->EndIntro();
    boss->OnGroupSignal(false);
    EXPECT_FALSE(boss->defeated) << "a group signal during the fight";
    EXPECT_TRUE(boss->get_IsAlive());
    // The same signal is sent before and after this line, and this flag is the only thing changed
    // in between, so it alone decides whether the signal counts as the defeat.
    boss->endingHandedOver = true;
    boss->OnGroupSignal(false);
    EXPECT_TRUE(boss->defeated);
    EXPECT_FALSE(boss->get_IsAlive());
    EXPECT_FALSE(m_Character->get_Active()) << "the player takes no more hits";
}

TEST_F(StageBossTest, ClawPointsAlternateAboveAndBelowStartingAbove)
{
    StageBoss* const boss = MakeStageBoss(3);
    // The side flips with each call and x stays put, which gives (6.8, 2.5), (6.8, -2.5) and then
    // the same pair again.
    for (const float side : {1.0f, -1.0f, 1.0f, -1.0f})
    {
        const Vector3 point = boss->NextClawPoint();
        EXPECT_FLOAT_EQ(point.x, 0.85f * 8.0f);
        EXPECT_FLOAT_EQ(point.y, 0.5f * 5.0f * side);
    }
}

// The boss gun two levels under a stage boss whose own behaviour is off; the
// gun starts and updates from the next frame, bursting every 0.1 s at the
// player at (-4, 0).
class BossGunTest : public StageBossTest
{
protected:
    void SetUp() override
    {
        StageBossTest::SetUp();
        Deroz::GameObject* const bullet = MakeGameObject("GunBullet", {TestRigidbody2D::kClassID}, false);
        // The bullets' own update is off, in the prefab and so in its copies, which keeps them
        // from flying off or hitting anything while they are counted.
        AddGameScript<game::Bullet>(*bullet, "Game", "Bullet")->set_enabled(false);
        game::ManagerBehaviour::Instance->get_transform()->set_position(Vector3(-4.0f, 0.0f, 0.0f));

        Deroz::GameObject* const object = MakeGameObject("GunBoss", {TestRigidbody2D::kClassID}, false);
        m_Boss = AddGameScript<StageBoss>(*object, "Gameplay", "StageBoss");
        m_Boss->set_enabled(false);
        object->Activate();
        m_Boss->get_transform()->set_position(Vector3(4.0f, 2.0f, 0.0f));
        // A mode other than the stopped one, so the tests can see the pause change it and the end
        // of the stream bring it back.
        m_Boss->movementMode = 3;
        // The gun stays inactive until its fields are filled, because its start must find the
        // prefabs, barrel and muzzle in place.
        Deroz::GameObject* const gunObject = Child(Child(object, "Mount"), "Gun", {}, false);
        m_Gun = AddGameScript<game::gameplay::BossGun>(*gunObject, "Gameplay", "BossGun");
        m_Gun->projectilePrefab = Wrap(bullet);
        m_Gun->muzzleFlashPrefab = Wrap(MakeGameObject("GunFlash", {}, false));
        m_Gun->barrel = Wrap(Child(gunObject, "Barrel"));
        m_Gun->muzzle = m_Gun->get_transform();
        m_Gun->turnRate = 1.0f;
        // Without jitter the aim depends only on where the gun and the player are, so runs repeat
        // exactly.
        m_Gun->aimJitter = 0.0f;
        m_Gun->fireInterval = 0.1f;
        gunObject->Activate();
    }

    // Hides the base version of the same name to add the active flag. The default of true keeps
    // calls without it working as before.
    Deroz::GameObject* Child(Deroz::GameObject* const parent, const char* const name,
                             std::initializer_list<int32_t> classes = {}, const bool active = true)
    {
        Deroz::GameObject* const child = MakeGameObject(name, classes, active);
        Wrap(child)->get_transform()->SetParent(Wrap(parent)->get_transform(), false);
        return child;
    }

    // Goes through the pool's registered objects and counts those that carry a Bullet, so the
    // muzzle flashes spawned beside the shots are left out.
    int Shots() const
    {
        int shots = 0;
        auto* const registered = m_Pools->RegisteredObjects;
        for (int32_t index = 0; index < registered->get_Count(); ++index)
            shots += registered->get_Item(index)->GetComponent<game::Bullet>() != nullptr ? 1 : 0;
        return shots;
    }

    StageBoss* m_Boss = nullptr;
    game::gameplay::BossGun* m_Gun = nullptr;
};

TEST_F(BossGunTest, EightBurstsThenThePauseAndAStreamAlongTheBarrelThatIsNotCounted)
{
    // The gun looks up its boss when it starts, which happens in this first frame.
    Step();
    ASSERT_EQ(m_Gun->boss, m_Boss) << "the boss two levels up";
    // The clock limit ends the loop if the gun never fires, and the assertion after it then
    // reports the count that was reached.
    while (m_Gun->burstsFired < 8 && Clock::gameTime < 5.0)
        Step();
    ASSERT_EQ(m_Gun->burstsFired, 8);
    // Longer than one interval of 0.1 s, so the ninth burst falls due; it begins the pause and
    // sets the counter back to zero.
    StepFor(0.15);
    EXPECT_TRUE(m_Boss->gunPaused) << "the ninth burst starts the pause";
    EXPECT_EQ(m_Gun->burstsFired, 0);
    EXPECT_EQ(m_Boss->movementMode, game::Actor::kStoppedMode);
    EXPECT_FALSE(m_Boss->get_SpareFlag());
    const int fired = Shots();
    // Now 2.95 s have passed since the eighth burst and the pause began after that burst, so its
    // 3.01 s cannot be over yet.
    StepFor(2.8);
    EXPECT_EQ(Shots(), fired) << "none while paused";
    EXPECT_LT(m_Boss->get_transform()->get_position().y, 2.0f) << "gliding to the centre";

    // This brings the time since the eighth burst to 3.25 s. With the pause starting about 0.1 s
    // after that burst, the stream is due at roughly 3.11 s.
    StepFor(0.3);
    ASSERT_TRUE(m_Boss->gunBurst) << "the stream 3.01 s after the pause began";
    EXPECT_FALSE(m_Boss->gunPaused);
    EXPECT_EQ(m_Gun->burstCount, 1);
    EXPECT_EQ(m_Gun->fireInterval, 0.01f);
    const int streamStart = Shots();
    // The interval of 0.01 s is shorter than a frame of 0.02 s, so the frame rate limits the
    // stream to about 50 shots a second; 45 leaves room for a few frames.
    StepFor(1.0);
    EXPECT_GE(Shots() - streamStart, 45) << "a shot each frame";
    EXPECT_EQ(m_Gun->burstsFired, 0) << "stream bursts are not counted";

    // At least 1.0 + 5.6 = 6.6 s of the stream have passed here, more than its 6.5 s, so the gun's
    // interval and the boss's movement mode must be back at the values from SetUp.
    StepFor(5.6);
    EXPECT_FALSE(m_Boss->gunBurst) << "over after 6.5 s";
    EXPECT_EQ(m_Gun->fireInterval, 0.1f);
    EXPECT_EQ(m_Boss->movementMode, 3);
    EXPECT_TRUE(m_Boss->get_SpareFlag());
    EXPECT_TRUE(m_Boss->get_FacesPlayer());
}

TEST_F(BossGunTest, AFinishingBossStopsThePauseAtTheNextStepStillPaused)
{
    Step();
    // Called directly, so the test need not fire eight bursts first.
    m_Gun->StartPause();
    ASSERT_TRUE(m_Boss->gunPaused);
    StepFor(0.2);
    // The boss starts to finish while the pause is running. The sequence gives up at its next step
    // and leaves gunPaused set, so neither the glide nor the stream may follow in the four seconds
    // after.
    m_Boss->finishing = true;
    StepFor(4.0);
    EXPECT_TRUE(m_Boss->gunPaused);
    EXPECT_FALSE(m_Boss->gunBurst) << "no stream";
    EXPECT_EQ(m_Boss->get_transform()->get_position().y, 2.0f) << "no glide";
}

TEST_F(BossGunTest, PausedWithoutAStreamItNeverFiresAndTurnsToRest)
{
    // Set before the first frame, so the gun is paused from its very start and not one burst gets
    // out.
    m_Boss->gunPaused = true;
    StepFor(2.0);
    EXPECT_EQ(Shots(), 0);
    EXPECT_NEAR(m_Gun->barrel->get_transform()->get_eulerAngles().z, 270.0f, 0.01f);

    m_Boss->gunPaused = false;
    // The pause is lifted and only holdFire remains. One second would hold ten intervals, so a
    // count of zero shows that this flag is enough to keep the gun silent.
    m_Boss->holdFire = true;
    StepFor(1.0);
    EXPECT_EQ(Shots(), 0) << "nor while the boss holds fire";
}

// A claw at the origin reaching from (0, 0) to (-6, 0), with a rope, a
// segment and a body; its behaviour off.
class ClawArmTest : public StageBossTest
{
protected:
    void RegisterTestClasses() override
    {
        StageBossTest::RegisterTestClasses();
        // One callback registers two classes: it is filed under the rope's id but adds the line
        // collider's class as well.
        RegisterClassCallbacks(kRopeClassID, &RegisterClawClasses, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(TagManager::kClassID, &TagManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    void TearDown() override
    {
        // MakeClaw puts its own tag manager into this slot. It is emptied before the base tears
        // the scene down, so nothing later reaches a manager that belonged to this test.
        SetManagerInContext(kTagManager, nullptr);
        StageBossTest::TearDown();
    }

    // The two ids are registered under the names ParticleSystem and Collider2D, but the objects
    // behind them are plain test components. Calls on them therefore need the replacement
    // functions of ClawLines.
    static constexpr int32_t kRopeClassID = 198;
    static constexpr int32_t kLineColliderClassID = 56;

    // The claw's rope and the colliders its line tests answer: stand-ins.
    static void RegisterClawClasses()
    {
        ::Object::RegisterClass(kRopeClassID, 2, "ParticleSystem", sizeof(TestComponent<kRopeClassID>),
                                &ProduceObject<TestComponent<kRopeClassID>>, false);
        ::Object::RegisterClass(kLineColliderClassID, 8, "Collider2D", sizeof(TestBehaviour<kLineColliderClassID>),
                                &ProduceObject<TestBehaviour<kLineColliderClassID>>, false);
    }

    game::gameplay::ClawArm* MakeClaw()
    {
        StandInInternalCall("DerozEngine.LayerMask::NameToLayer(System.String)", &ClawLines::NameToLayer);
        StandInInternalCall("DerozEngine.Physics2D::INTERNAL_CALL_Internal_Linecast(DerozEngine.Vector2&,"
                            "DerozEngine.Vector2&,System.Int32,System.Single,System.Single,"
                            "DerozEngine.RaycastHit2D&)",
                            &ClawLines::Linecast);
        StandInInternalCall("DerozEngine.ParticleSystem::Internal_Play(DerozEngine.ParticleSystem)", &ClawLines::Play);
        StandInInternalCall("DerozEngine.Collider2D::get_attachedRigidbody()", &ClawLines::NoBody);
        StandInInternalCall(
            "DerozEngine.ParticleSystem/ShapeModule::SetRadius(DerozEngine.ParticleSystem,System.Single)",
            &ClawLines::SetRadius);
        // These pointers are static, so without the reset a line test would answer with a collider
        // from an earlier test.
        ClawLines::wall = nullptr;
        ClawLines::player = nullptr;
        // The layers by name whichever lookup the process bound first.
        TagManager* const tags = Create<TagManager>(TagManager::kClassID);
        tags->Reset();
        // The numbers match those ClawLines::NameToLayer returns, so the claw builds the same
        // masks whether the name is resolved there or in the tag manager.
        tags->RegisterLayer(9, "Wall");
        tags->RegisterLayer(10, "Player");
        SetManagerInContext(kTagManager, tags);

        Deroz::GameObject* const object = MakeGameObject("Claw", {TestRigidbody2D::kClassID}, false);
        auto* const claw = AddGameScript<game::gameplay::ClawArm>(*object, "Gameplay", "ClawArm");
        claw->set_enabled(false);
        // The segment is not assigned to a field here: the claw finds it by itself, and the tests
        // then read it from claw->segment.
        Child(object, "Segment", {::SpriteRenderer::kClassID});
        Child(object, "Rope", {kRopeClassID});
        claw->root = Wrap(Child(object, "Root"))->get_transform();
        claw->castFrom = claw->root;
        claw->tip = Wrap(Child(object, "Tip"))->get_transform();
        claw->reachPoint = Wrap(Child(object, "Reach"))->get_transform();
        claw->reachPoint->set_localPosition(Vector3(-6.0f, 0.0f, 0.0f));
        // Must be set before Setup, which keeps it as baseDamage. That copy is the value to
        // restore after a hit has zeroed the damage.
        claw->damage = 7;
        object->Activate();
        claw->Setup();
        return claw;
    }

    DerozEngine::Collider2D* MakeLineCollider(Deroz::GameObject* const object)
    {
        return WrapperOf<DerozEngine::Collider2D>(FakeAddComponent(*object, kLineColliderClassID));
    }
};

TEST_F(ClawArmTest, AWallStopsTheTipAndShortensTheRope)
{
    game::gameplay::ClawArm* const claw = MakeClaw();
    EXPECT_EQ(claw->baseDamage, 7);
    Step();
    // The behaviour is off, so the claw casts its lines and places its parts only when a test
    // calls Tick.
    claw->Tick();
    EXPECT_FLOAT_EQ(claw->tip->get_position().x, -6.0f) << "no wall: at the reach point";
    EXPECT_FLOAT_EQ(claw->segment->get_localScale().y, 6.0f);
    EXPECT_FLOAT_EQ(claw->segment->get_position().x, -3.0f) << "the segment sits halfway";

    ClawLines::wall = MakeLineCollider(MakeGameObject("Wall", {}));
    ClawLines::wallPoint = DerozEngine::Vector2(-2.0f, 0.0f);
    // No frame passes in between, so each Tick casts the line afresh. With the root at 0 and the
    // hit at -2, the segment is scaled to the distance 2 and centred at -1.
    claw->Tick();
    EXPECT_FLOAT_EQ(claw->tip->get_position().x, -2.0f);
    EXPECT_FLOAT_EQ(claw->segment->get_localScale().y, 2.0f);
    EXPECT_FLOAT_EQ(claw->segment->get_position().x, -1.0f);
}

TEST_F(ClawArmTest, APlayerHitZeroesTheDamageForExactlyOneSecond)
{
    game::gameplay::ClawArm* const claw = MakeClaw();
    ClawLines::player = MakeLineCollider(m_Player);
    Step();
    claw->Tick();
    EXPECT_EQ(claw->damage, 0);
    StepFor(0.95);
    // The line still crosses the player here. If this crossing restarted the second, the damage
    // would stay zero until about 1.95 s; instead it is back when 1.05 s have passed.
    claw->Tick();
    EXPECT_EQ(claw->damage, 0) << "a second crossing within the second does nothing";
    StepFor(0.1);
    EXPECT_EQ(claw->damage, 7) << "re-armed a second after the hit";
}

TEST_F(ClawArmTest, ReleasedItDriftsLeftAtItsRateWhereverItIs)
{
    game::gameplay::ClawArm* const claw = MakeClaw();
    // The drift must not depend on the position: each frame takes off 1.59 * 0.02 = 0.0318, so 0
    // becomes -0.0318 and 5 becomes 4.9682.
    for (const float x : {0.0f, 5.0f, -3.0f})
    {
        claw->get_transform()->set_position(Vector3(x, 1.0f, 0.0f));
        // The round before left the claw released, so it is held again to check both states at
        // every position.
        claw->released = false;
        Step();
        claw->Tick();
        EXPECT_FLOAT_EQ(claw->get_transform()->get_position().x, x) << "held before its release";
        claw->released = true;
        Step();
        claw->Tick();
        EXPECT_NEAR(claw->get_transform()->get_position().x, x - 1.59f * 0.02f, 1e-5f);
        EXPECT_FLOAT_EQ(claw->get_transform()->get_position().y, 1.0f);
    }
}

// The missile's body: velocity and forces kept per body, the heading read
// from the object.
struct MissileBodies
{
    static std::map<DerozEngine::Rigidbody2D*, DerozEngine::Vector2>& Velocities()
    {
        // The map lives as long as the process and is keyed by body address. SetUp empties it,
        // since a new body could otherwise inherit the speed of an old one at the same address.
        static std::map<DerozEngine::Rigidbody2D*, DerozEngine::Vector2> velocities;
        return velocities;
    }
    static void GetVelocity(DerozEngine::Rigidbody2D* const body, DerozEngine::Vector2* const value)
    {
        *value = Velocities()[body];
    }
    static void SetVelocity(DerozEngine::Rigidbody2D* const body, DerozEngine::Vector2* const value)
    {
        Velocities()[body] = *value;
    }
    static void SetAngular(DerozEngine::Rigidbody2D*, float) {}
    static void AddForce(DerozEngine::Rigidbody2D* const body, DerozEngine::Vector2* const force,
                         DerozEngine::ForceMode2D)
    {
        // Force simply adds to the velocity, scaled by 0.001, with neither mass nor force mode.
        // The factor keeps the numbers small; the tests read turn rate, heading and lifetime, not
        // speed.
        Velocities()[body] = Velocities()[body] + *force * 0.001f;
    }
};

// A pooled boss missile prefab homing on the player at (-6, 0).
class BossMissileTest : public StageBossTest
{
protected:
    void SetUp() override
    {
        StageBossTest::SetUp();
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_get_velocity(DerozEngine.Vector2&)",
                            &MissileBodies::GetVelocity);
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_set_velocity(DerozEngine.Vector2&)",
                            &MissileBodies::SetVelocity);
        StandInInternalCall("DerozEngine.Rigidbody2D::set_angularVelocity(System.Single)", &MissileBodies::SetAngular);
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_CALL_AddForce(DerozEngine.Rigidbody2D,"
                            "DerozEngine.Vector2&,DerozEngine.ForceMode2D)",
                            &MissileBodies::AddForce);
        // Relative forces go through the same function as world forces, so their direction is not
        // turned with the body.
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_CALL_AddRelativeForce(DerozEngine.Rigidbody2D,"
                            "DerozEngine.Vector2&,DerozEngine.ForceMode2D)",
                            &MissileBodies::AddForce);
        MissileBodies::Velocities().clear();
        game::ManagerBehaviour::Instance->get_transform()->set_position(Vector3(-6.0f, 0.0f, 0.0f));
        Deroz::GameObject* const prefab = MakeGameObject("BossMissile", {TestRigidbody2D::kClassID}, false);
        auto* const missile = AddGameScript<game::gameplay::HomingMissile>(*prefab, "Gameplay", "HomingMissile");
        // Set on the prefab before any copy is made, so each missile spawned from it has the same
        // limit.
        missile->maxTurnRate = 40.0f;
        m_Prefab = Wrap(prefab);
    }

    // Takes a copy from the pool, so a missile returned earlier may come back as the same
    // instance. It starts unrotated on the player's height; from x = 4 it has to turn by half a
    // circle to face the player at x = -6.
    game::gameplay::HomingMissile* Launch(const float x)
    {
        DerozEngine::GameObject* const copy = game::framework::PoolManager::SpawnAt(
            m_Prefab, Vector3(x, 0.0f, 0.0f), DerozEngine::Quaternion::get_identity());
        return game::RequireAlive(copy)->GetComponent<game::gameplay::HomingMissile>();
    }

    DerozEngine::GameObject* m_Prefab = nullptr;
};

TEST_F(BossMissileTest, TheTurnRateGrowsByTwiceTheFrameTimeEachFrameToItsMaximumWhileHoming)
{
    game::gameplay::HomingMissile* const missile = Launch(4.0f);
    EXPECT_TRUE(missile->homing);
    // One frame runs first, so the rate read next is one that growth has already begun from.
    Step();
    float rate = missile->turnRate;
    for (int frame = 0; frame < 5; ++frame)
    {
        Step();
        // With frames of 0.02 s each one multiplies the rate by 1.04, so 10 would become 10.4 and
        // then 10.816, until the maximum of 40 caps it.
        EXPECT_NEAR(missile->turnRate, std::min(rate * (1.0f + 2.0f * 0.02f), 40.0f), 1e-4f) << frame;
        rate = missile->turnRate;
    }
    // Six frames, 0.12 s, have gone by, so this ends at 1.12 s, still homing. The 0.4 s further on
    // end at 1.52 s, just past the limit of 1.5 s.
    StepFor(1.0);
    EXPECT_EQ(missile->turnRate, 40.0f) << "held at its maximum";
    EXPECT_TRUE(missile->homing);
    StepFor(0.4);
    EXPECT_FALSE(missile->homing) << "straight on after 1.5 s";
    EXPECT_LT(missile->get_transform()->get_eulerAngles().z, 181.0f);
    EXPECT_GT(missile->get_transform()->get_eulerAngles().z, 179.0f) << "turned toward the player";
}

TEST_F(BossMissileTest, AnEarlierLifesEndDoesNotCutALaterLifeShort)
{
    game::gameplay::HomingMissile* const missile = Launch(4.0f);
    DerozEngine::GameObject* const object = missile->get_gameObject();
    // The first life ends early, at 3 s, well before its own 10 s. The second starts 4 s after the
    // first launch, so a leftover timer would strike 6 s into it.
    StepFor(3.0);
    game::framework::PoolManager::Despawn(object, 0.0f);
    StepFor(0.1);
    ASSERT_FALSE(object->get_activeSelf()) << "back in the pool";
    StepFor(0.9);
    // Getting the same instance back is what the test rests on: a fresh copy could not be touched
    // by timers of the first life.
    ASSERT_EQ(Launch(4.0f), missile) << "the same instance, its second life";
    EXPECT_TRUE(missile->homing);
    StepFor(1.0);
    EXPECT_TRUE(missile->homing) << "the first life's end of homing is not this life's";
    // 7.5 s into the second life and 11.5 s after the first launch. The next two waits reach 9.8 s
    // and 10.1 s of the second life, on either side of its end.
    StepFor(6.5);
    EXPECT_TRUE(object->get_activeSelf()) << "past the first life's 10 s";
    StepFor(2.3);
    EXPECT_TRUE(object->get_activeSelf());
    StepFor(0.3);
    EXPECT_FALSE(object->get_activeSelf()) << "10 s into its own life";
}

TEST_F(StageBossTest, AVariantShooterShowsTheLookItsTierSelects)
{
    Deroz::GameObject* const object = MakeGameObject("Shooter", {TestRigidbody2D::kClassID}, false);
    auto* const shooter = AddGameScript<game::gameplay::VariantShooter>(*object, "Gameplay", "VariantShooter");
    shooter->set_enabled(false);
    game::gameplay::ShooterVariant* looks[3] = {};
    const char* const names[3] = {"LookA", "LookB", "LookC"};
    for (int index = 0; index < 3; ++index)
    {
        Deroz::GameObject* const child = Child(object, names[index]);
        looks[index] = AddGameScript<game::gameplay::ShooterVariant>(*child, "Gameplay", "ShooterVariant");
        // Each look mounts the weapon on its own transform, so the mount the shooter takes over
        // shows which look was chosen.
        looks[index]->weaponMount = looks[index]->get_transform();
    }
    shooter->variantA = looks[0];
    shooter->variantB = looks[1];
    shooter->variantC = looks[2];
    // Its wake raises (and logs) a null reference here: no level is current.
    object->Activate();
    // Setup asks the current level for the tier and throws as there is none here, so the cases
    // below pass the tier to SelectVariant themselves.
    EXPECT_ANY_THROW(shooter->Setup()) << "the tier comes from the current level";

    struct Case
    {
        int32_t tier;
        int selected;
    };
    // Tiers 1 and 2 have looks of their own and every other tier falls to the third, shown by 3,
    // by 7 above the range and by 0 below it.
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{7, 2}, Case{0, 2}})
    {
        // Cleared in each round, so that finding it true afterwards is the work of this call and
        // not left from the last one.
        shooter->aimsAtTarget = false;
        shooter->SelectVariant(c.tier);
        SCOPED_TRACE(c.tier);
        EXPECT_EQ(shooter->activeVariant, looks[c.selected]);
        EXPECT_EQ(shooter->weaponMount, looks[c.selected]->get_transform());
        for (int index = 0; index < 3; ++index)
            EXPECT_EQ(looks[index]->get_gameObject()->get_activeSelf(), index == c.selected);
        EXPECT_TRUE(shooter->aimsAtTarget);
    }
}

TEST_F(ClawArmTest, TheThirdVariantThrowsItsClawAboveThenBelowAndTheWarningShotGoesOffAfterItsFlash)
{
    game::gameplay::ClawArm* const claw = MakeClaw();
    // MakeClaw leaves the behaviour off. The copies thrown by the boss take over this setting and
    // have to update by themselves, so it is switched on before the claw serves as prefab.
    claw->set_enabled(true);
    StageBoss* const boss = MakeStageBoss(3);
    boss->clawPrefab = claw->get_gameObject();
    Deroz::GameObject* const shot = MakeGameObject("WarningShot", {}, false);
    AddGameScript<game::Projectile>(*shot, "Gameplay", "Projectile")->set_enabled(false);
    boss->spriteShotPrefab = Wrap(shot);
    // Instantiating adds (Clone) to the name, which tells the copies from the prefab they were
    // made from.
    const auto clones = [](const char* const name)
    {
        std::vector<DerozEngine::GameObject*> found;
        dynamic_array<Object*> objects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, objects, true);
        for (Object* const object : objects)
        {
            if (std::string(object->GetName()) == name)
                found.push_back(Wrap(static_cast<Deroz::GameObject*>(object)));
        }
        return found;
    };

    boss->LaunchClaw();
    StepFor(0.55);
    std::vector<DerozEngine::GameObject*> thrown = clones("Claw(Clone)");
    ASSERT_EQ(thrown.size(), 1u);
    auto* const first = thrown[0]->GetComponent<game::gameplay::ClawArm>();
    EXPECT_TRUE(first->released) << "cut loose half a second into the throw";
    EXPECT_GT(first->get_transform()->get_position().y, 1.0f) << "toward the point above";
    boss->LaunchClaw();
    StepFor(0.55);
    thrown = clones("Claw(Clone)");
    ASSERT_EQ(thrown.size(), 2u);
    // The order in which the search returns the two claws is not fixed, so the lower of both is
    // checked; the first one flew upward.
    const float lowest =
        std::min(thrown[0]->get_transform()->get_position().y, thrown[1]->get_transform()->get_position().y);
    EXPECT_LT(lowest, -1.0f) << "the second toward the point below";

    boss->WarnAndShoot();
    // The shot is due between 0.7 s and 0.8 s after the call, so one wait ends just before it and
    // the next just after.
    StepFor(0.7);
    EXPECT_TRUE(clones("WarningShot(Clone)").empty()) << "the warning flashes first";
    StepFor(0.1);
    ASSERT_EQ(clones("WarningShot(Clone)").size(), 1u);
    // The copy carries team 1, taken from the boss that fired it; the prefab was given no team
    // here.
    EXPECT_EQ(clones("WarningShot(Clone)")[0]->GetComponent<game::Projectile>()->get_Team(), 1);
    StepFor(0.8);
    EXPECT_NEAR(boss->flashSprite->get_color().a, 0.0f, 1e-3f) << "the warning fades again";
}

// Contacts through stand-in colliders, tags compared with the object's name;
// the player's weapon counts each hit on the player by its one hit effect.
class BossContactTest : public ClawArmTest
{
protected:
    void SetUp() override
    {
        ClawArmTest::SetUp();
        StandInInternalCall("DerozEngine.Component::CompareTag(System.String)", &TagIsName);
        Deroz::GameObject* const effect = MakeGameObject("HitEffect", {}, false);
        game::PlayerWeapon* const weapon = game::ManagerBehaviour::Instance->get_PlayerWeapon();
        // With a single prefab in the array every hit on the player has to spawn this one, so
        // counting its copies counts the hits.
        weapon->effectPrefabs =
            System::ArrayOf<DerozEngine::GameObject*>::From(System::Array::New(DerozEngine::GameObject::s_Class, 1));
        (*weapon->effectPrefabs)[0] = Wrap(effect);
    }

    // An object counts as tagged with whatever it is called, so a test gives an object its tag by
    // naming it.
    static bool TagIsName(DerozEngine::Component* const component, System::String* const tag)
    {
        char name[64];
        char wanted[64];
        ManagedStringToUtf8(component->get_gameObject()->get_name(), name, sizeof name);
        ManagedStringToUtf8(tag, wanted, sizeof wanted);
        return std::string(name) == wanted;
    }

    static int Hits()
    {
        int hits = 0;
        dynamic_array<Object*> objects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, objects, true);
        for (Object* const object : objects)
            hits += std::string(object->GetName()) == "HitEffect(Clone)" ? 1 : 0;
        return hits;
    }
};

TEST_F(BossContactTest, AHostileBossTouchingThePlayerTwiceWithinItsCooldownHurtsOnce)
{
    Deroz::GameObject* const object = MakeGameObject("Boss", {TestRigidbody2D::kClassID}, false);
    auto* const boss = AddGameScript<game::BossBase>(*object, "Game", "BossBase");
    boss->set_enabled(false);
    object->Activate();
    boss->team = 1;
    boss->contactDamage = 5;
    boss->Setup();
    // The player has to be active to take hits; without this the contact would leave no effect to
    // count.
    m_Character->set_Active(true);
    DerozEngine::Collider2D* const player = MakeLineCollider(m_Player);

    boss->OnTriggerEnter2D(player);
    EXPECT_EQ(Hits(), 1);
    // The second touch comes at 1.0 s and the third at 1.6 s. The third hurts, so the ignored
    // touch did not restart the 1.5 s, which would then have run until 2.5 s.
    StepFor(1.0);
    boss->OnTriggerEnter2D(player);
    EXPECT_EQ(Hits(), 1) << "within 1.5 s of the first";
    StepFor(0.6);
    boss->OnTriggerEnter2D(player);
    EXPECT_EQ(Hits(), 2) << "after the cooldown";
}

TEST_F(BossContactTest, AMineSparesAnInvulnerablePlayerAndAShotIsConsumedByAnUnarmedMine)
{
    m_Character->set_Active(true);
    Deroz::GameObject* const mineObject = MakeGameObject("Mine", {});
    auto* const mine = AddGameScript<game::gameplay::TimedMine>(*mineObject, "Gameplay", "TimedMine");
    DerozEngine::Collider2D* const player = MakeLineCollider(m_Player);
    mine->Arm(5);
    // With this off the player cannot be hurt, and the mine has to hold its explosion back as well
    // as its damage.
    game::ManagerBehaviour::Instance->get_PlayerWeapon()->vulnerable = false;
    mine->OnTriggerEnter2D(player);
    Step();
    EXPECT_EQ(Hits(), 0) << "no hit";
    EXPECT_TRUE(DerozEngine::Object::op_Implicit(mine)) << "nor an explosion";

    // This mine never gets a call to Arm, unlike the first, and must still take the shot out of
    // the scene without going off.
    Deroz::GameObject* const other = MakeGameObject("Unarmed", {});
    auto* const unarmed = AddGameScript<game::gameplay::TimedMine>(*other, "Gameplay", "TimedMine");
    Deroz::GameObject* const shotObject = MakeGameObject("Shot", {});
    AddGameScript<game::Projectile>(*shotObject, "Gameplay", "Projectile")->set_enabled(false);
    unarmed->OnTriggerEnter2D(MakeLineCollider(shotObject));
    StepFor(0.05);
    EXPECT_FALSE(Wrap(shotObject)->get_activeSelf()) << "the player's shot is consumed";
    EXPECT_TRUE(DerozEngine::Object::op_Implicit(unarmed)) << "the unarmed mine stays";

    game::ManagerBehaviour::Instance->get_PlayerWeapon()->vulnerable = true;
    // The very mine that spared the player before is touched again. That it goes off now shows the
    // earlier contact did not use it up.
    mine->OnTriggerEnter2D(player);
    StepFor(0.05);
    EXPECT_EQ(Hits(), 1) << "a player who can be hurt is";
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(mine)) << "and the mine goes off";
}

TEST_F(BossContactTest, ACapsuleOfTierZeroHurtsNobodyDiesAndStartsOneFiveSecondAttack)
{
    AddGameScript<game::PlayerInput>(*m_Player, "Game", "PlayerInput");
    game::PlayerWeapon* const weapon = game::ManagerBehaviour::Instance->get_PlayerWeapon();
    weapon->attackPrefab = Wrap(MakeGameObject("AttackBurst", {}, false));
    // No cooldown fill in this scene: one is taken to run.
    weapon->cooldownRunning = true;
    auto* const state = game::ManagerBehaviour::Instance->get_GameState();
    // ManagedNew is followed by an explicit Construct, so the health is ready to read before a
    // capsule touches the player; it must still be 100 afterwards.
    state->Health = ManagedNew<game::gameplay::PercentValue>();
    state->Health->Construct();
    m_Character->set_Active(true);
    DerozEngine::Collider2D* const player = MakeLineCollider(m_Player);
    // Each call gives a new capsule, since one dies on its first touch. The tier is set before
    // Setup, and its own update stays off.
    const auto capsule = [this]()
    {
        Deroz::GameObject* const object = MakeGameObject("Capsule", {TestRigidbody2D::kClassID}, false);
        auto* const made = AddGameScript<game::gameplay::PowerCapsule>(*object, "Gameplay", "PowerCapsule");
        made->set_enabled(false);
        object->Activate();
        made->hitTier = 0;
        made->Setup();
        return made;
    };
    const auto bursts = []()
    {
        int count = 0;
        dynamic_array<Object*> objects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, objects, true);
        for (Object* const object : objects)
            count += std::string(object->GetName()) == "AttackBurst(Clone)" ? 1 : 0;
        return count;
    };

    game::gameplay::PowerCapsule* const first = capsule();
    first->OnTriggerEnter2D(player);
    EXPECT_EQ(state->Health->get_Value(), 100.0f) << "tier 0 and no base damage";
    EXPECT_FALSE(first->get_IsAlive());
    EXPECT_TRUE(weapon->attacking);
    EXPECT_EQ(bursts(), 1);

    StepFor(2.0);
    game::gameplay::PowerCapsule* const second = capsule();
    second->OnTriggerEnter2D(player);
    EXPECT_FALSE(second->get_IsAlive()) << "the second capsule still dies";
    EXPECT_EQ(bursts(), 1) << "but starts no second attack";
    // This is 5.1 s after the first capsule and 3.1 s after the second. Had the second restarted
    // the attack, it would still be running, until 7 s.
    StepFor(3.1);
    EXPECT_FALSE(weapon->attacking) << "5 s after the first";
    EXPECT_EQ(bursts(), 0);
}
} // namespace
