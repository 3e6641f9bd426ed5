// The missile launcher's salvo schedule, the homing missile's boost, hits
// and lifetime, and the target strike's activation, in a game scene over
// stood-in 2D bodies and colliders.

#include <map>
#include <vector>

#include "Game/Framework/HomingMissile.h"
#include "Game/Framework/MissileLauncher.h"
#include "Game/Framework/UpgradeReceiver.h"
#include "Game/Gameplay/Swarm/TetherNode.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Bosses/BossBase.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/UI/GameUI.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/UI/Controls/Slider.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "SwarmSceneTest.h"

namespace
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using game::framework::HomingMissile;
using game::framework::MissileLauncher;

// Each stood-in body's velocity and the forces it was given.
struct MissileBodies
{
    // The forces fields count calls and hold no sum of strengths, so a test can tell one push from
    // two.
    struct Motion
    {
        Vector2 velocity{0.0f, 0.0f};
        int32_t forces = 0;
        int32_t relativeForces = 0;
    };
    static std::map<DerozEngine::Rigidbody2D*, Motion>& All()
    {
        // Shared by all tests in the program and keyed by body pointer, so it has to be cleared
        // before a test relies on its counts.
        static std::map<DerozEngine::Rigidbody2D*, Motion> bodies;
        return bodies;
    }
    // Looking up an unknown body adds it with zero velocity, so a body that was never pushed reads
    // as standing still.
    static void GetVelocity(DerozEngine::Rigidbody2D* body, Vector2* value) { *value = All()[body].velocity; }
    static void SetVelocity(DerozEngine::Rigidbody2D* body, Vector2* value) { All()[body].velocity = *value; }
    static void SetAngular(DerozEngine::Rigidbody2D*, float) {}
    static void AddForce(DerozEngine::Rigidbody2D* body, Vector2* force, DerozEngine::ForceMode2D)
    {
        // The force goes into the velocity whole, without mass, time step or force mode. Tests can
        // therefore see that a push happened and which way it went, but not a realistic speed.
        All()[body].velocity = All()[body].velocity + *force;
        ++All()[body].forces;
    }
    static void AddRelativeForce(DerozEngine::Rigidbody2D* body, Vector2*, DerozEngine::ForceMode2D)
    {
        // Only counted: the velocity stays as it was, so a launch push cannot disturb a velocity
        // that a test sets afterwards.
        ++All()[body].relativeForces;
    }
};

// An actor counting the strikes it is given.
class ProbeActor final : public game::Actor
{
    DEROZ_MANAGED_CLASS()

public:
    void OnGroupSignal(const bool strongSignal) override
    {
        // Counts instead of setting a flag, so a strike that hit the same actor twice would show
        // as 2.
        ++signals;
        strong = strongSignal;
    }

    int32_t signals;
    bool strong;
};

// Fixture with a missile template, a player at x -6 and makers for enemies, nodes and launchers.
// No physics runs here: the bodies only record what they are told, and the tests call
// OnTriggerEnter2D themselves, so a hit never comes from where objects stand.
class ItemWeaponTest : public SwarmSceneTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because m_Player is used further down.
        SwarmSceneTest::SetUp();
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_get_velocity(DerozEngine.Vector2&)",
                            &MissileBodies::GetVelocity);
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_set_velocity(DerozEngine.Vector2&)",
                            &MissileBodies::SetVelocity);
        StandInInternalCall("DerozEngine.Rigidbody2D::set_angularVelocity(System.Single)", &MissileBodies::SetAngular);
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_CALL_AddForce(DerozEngine.Rigidbody2D,"
                            "DerozEngine.Vector2&,DerozEngine.ForceMode2D)",
                            &MissileBodies::AddForce);
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_CALL_AddRelativeForce(DerozEngine.Rigidbody2D,"
                            "DerozEngine.Vector2&,DerozEngine.ForceMode2D)",
                            &MissileBodies::AddRelativeForce);
        MissileBodies::All().clear();
        Wrap(m_Player)->get_transform()->set_position(Vector3(-6.0f, 0.0f, 0.0f));

        // The template is made inactive, so it does not fly itself; missiles are spawned from it
        // through the pool.
        Deroz::GameObject* const missile = MakeGameObject("Missile", {TestRigidbody2D::kClassID}, false);
        AddGameScript<HomingMissile>(*missile, "Framework", "HomingMissile")->maxTurnRate = 40.0f;
        m_Missile = Wrap(missile);
    }

    // Team 1 is the side that missiles can damage in these tests; the refused-hit test passes 0 to
    // get an actor that turns the hit down. With 100 health, the damage of a hit can be read
    // straight off what is left.
    game::Actor* MakeEnemy(const float x, const int32_t team = 1)
    {
        Deroz::GameObject* const object = MakeGameObject("Enemy", {kColliderClassID});
        game::Actor* const actor = AddGameScript<game::Actor>(*object, "Game", "Actor");
        // Disabled so that the actor's own per-frame code does not change the values set below.
        actor->set_enabled(false);
        actor->team = team;
        actor->alive = true;
        actor->health = 100.0f;
        actor->maxHealth = 100.0f;
        actor->get_transform()->set_position(Vector3(x, 0.0f, 0.0f));
        return actor;
    }

    // A priority target for the launcher, standing at y 2 and disabled like the enemies.
    game::gameplay::TetherNode* MakeNode(const float x)
    {
        Deroz::GameObject* const object = MakeGameObject("Node", {kColliderClassID});
        auto* const node = AddGameScript<game::gameplay::TetherNode>(*object, "Gameplay", "TetherNode");
        node->set_enabled(false);
        node->health = 1000.0f;
        node->get_transform()->set_position(Vector3(x, 2.0f, 0.0f));
        return node;
    }

    // The launch point lies at x -5, one unit right of the player, so that a missile's position
    // shows it started there and not at the player or the origin.
    MissileLauncher* MakeLauncher(const int32_t count)
    {
        Deroz::GameObject* const object = MakeGameObject("Launcher", {});
        MissileLauncher* const launcher = AddGameScript<MissileLauncher>(*object, "Framework", "MissileLauncher");
        launcher->missilePrefab = m_Missile;
        launcher->missileCount = count;
        Deroz::GameObject* const point = MakeGameObject("LaunchPoint", {});
        Wrap(point)->get_transform()->set_position(Vector3(-5.0f, 0.5f, 0.0f));
        launcher->launchPoint = Wrap(point)->get_transform();
        return launcher;
    }

    // The missiles out of the pool now.
    std::vector<HomingMissile*> Flying()
    {
        std::vector<HomingMissile*> missiles;
        dynamic_array<::Object*> objects(MemoryLabel::TempAlloc);
        ::Object::FindObjectsOfType(Deroz::GameObject::kClassID, objects, true);
        for (::Object* const object : objects)
        {
            DerozEngine::GameObject* const wrapper = Wrap(static_cast<Deroz::GameObject*>(object));
            // Three filters: the template is not a launched missile, a missile back in the pool
            // stays in the scene but inactive, and other scene objects have no HomingMissile.
            if (wrapper != m_Missile && wrapper->get_activeSelf() && wrapper->GetComponent<HomingMissile>() != nullptr)
                missiles.push_back(wrapper->GetComponent<HomingMissile>());
        }
        return missiles;
    }

    // The game time of each launch in the next second, from the call.
    std::vector<double> LaunchTimes()
    {
        // Steps through one second and notes the time whenever the number of flying missiles
        // rises. Missiles already in the air at the call are noted at the first step, so earlier
        // ones must be gone. The count also relies on no missile leaving during that second, which
        // holds for untouched missiles because they live five seconds.
        std::vector<double> times;
        const double start = Clock::gameTime;
        size_t flying = 0;
        while (Clock::gameTime < start + 1.0)
        {
            Step();
            // Two launches in one frame give two equal times. A launch made just before the call
            // is first seen after one step, at 0.02 s instead of 0, which the 0.025 tolerance of
            // the salvo test allows for.
            for (size_t count = Flying().size(); flying < count; ++flying)
                times.push_back(Clock::gameTime - start);
        }
        return times;
    }

    // Spawns through the pool without a launcher, so an exploded missile may come back as the same
    // object. A null target gives a missile that flies without homing.
    HomingMissile* Launch(const bool boosted, DerozEngine::Transform* const target)
    {
        DerozEngine::GameObject* const missile = game::framework::PoolManager::Spawn(m_Missile);
        HomingMissile* const homing = missile->GetComponent<HomingMissile>();
        homing->SetTarget(target, boosted);
        return homing;
    }

    // The spawn template, made anew in SetUp. Pooled missiles are copies of it, and Flying leaves
    // it out by comparing pointers.
    DerozEngine::GameObject* m_Missile = nullptr;
};

// Three missiles are asked for in each case. One enemy at x 2 gets them 0.1 s apart, while one
// node gets one missile per wave, 0.3 s apart. With nobody there, or only an enemy at -7.5, left
// of the player at -6, Fire refuses and nothing is launched.
TEST_F(ItemWeaponTest, ASalvoGoesToPriorityEnemiesOneAWaveAndToTargetableOnesATenthOfASecondApart)
{
    const struct
    {
        int32_t nodes;
        std::vector<float> enemies;
        bool fired;
        std::vector<double> times;
    } cases[] = {
        {0, {2.0f}, true, {0.0, 0.1, 0.2}},
        {1, {}, true, {0.0, 0.3, 0.6}},
        {0, {}, false, {}},
        {0, {-7.5f}, false, {}},
    };
    for (const auto& c : cases)
    {
        std::vector<game::gameplay::TetherNode*> nodes;
        for (int32_t node = 0; node < c.nodes; ++node)
            nodes.push_back(MakeNode(3.0f));
        std::vector<game::Actor*> enemies;
        for (const float x : c.enemies)
            enemies.push_back(MakeEnemy(x));
        MissileLauncher* const launcher = MakeLauncher(3);
        EXPECT_EQ(launcher->Fire(), c.fired) << c.nodes << " " << c.enemies.size();
        const std::vector<double> times = LaunchTimes();
        // ASSERT, because the loop below indexes both lists by the size of the first.
        ASSERT_EQ(times.size(), c.times.size()) << c.nodes << " " << c.enemies.size();
        for (size_t index = 0; index < times.size(); ++index)
            EXPECT_NEAR(times[index], c.times[index], 0.025) << "missile " << index;
        for (HomingMissile* const missile : Flying())
        {
            // In the refused cases no missile flies, so this body does not run and enemies[0] is
            // not read from an empty list.
            DerozEngine::Component* const wanted =
                c.nodes > 0 ? static_cast<DerozEngine::Component*>(nodes[0]) : enemies[0];
            EXPECT_EQ(missile->target, wanted->get_transform());
            // The stood-in bodies move nothing, so a missile is still close to its launch point up
            // to a second after it left.
            EXPECT_NEAR(missile->get_transform()->get_position().x, -5.0f, 0.2f) << "from the launch point";
            missile->Explode();
        }
        // Lets the exploded missiles go back to the pool. Otherwise LaunchTimes would count them
        // as launches of the next case.
        Step();
        // Destroyed at once so that the next case finds only its own targets.
        for (game::gameplay::TetherNode* const node : nodes)
            DerozEngine::Object::DestroyImmediate(node->get_gameObject());
        for (game::Actor* const enemy : enemies)
            DerozEngine::Object::DestroyImmediate(enemy->get_gameObject());
        DerozEngine::Object::DestroyImmediate(launcher->get_gameObject());
    }
}

// Checks the four upgrade kinds by their joint result: together they take the launcher from 3
// missiles to 9 and set the boost. Which kind gives which part is not told apart here.
TEST_F(ItemWeaponTest, UpgradesAddMissilesAndBoostThemAndARunningTutorialHoldsTheSalvo)
{
    MakeEnemy(2.0f);
    MissileLauncher* const launcher = MakeLauncher(3);
    for (const int32_t kind : {1, 2, 3, 0})
    {
        auto* const upgrade = ManagedNew<game::gameplay::ShopEntry>();
        upgrade->upgradeType = kind;
        launcher->ApplyUpgrade(upgrade);
    }
    EXPECT_EQ(launcher->missileCount, 9);
    EXPECT_TRUE(launcher->boosted);

    // The tutorial's fire permission is refused outside its waiting step.
    auto* const tutorial = ManagedNew<game::TutorialController>();
    tutorial->running = true;
    game::TutorialController::Instance = tutorial;
    EXPECT_FALSE(launcher->Activate(Vector2(0.0f, 0.0f)));
    // Instance is static and would go on refusing, so it is cleared before the second activation.
    // The empty second that follows shows that the refused salvo was dropped and not merely put
    // off.
    game::TutorialController::Instance = nullptr;
    EXPECT_TRUE(LaunchTimes().empty());

    EXPECT_TRUE(launcher->Activate(Vector2(0.0f, 0.0f)));
    // At 0.1 s apart the ninth missile leaves at about 0.8 s, inside the one second that
    // LaunchTimes watches.
    EXPECT_EQ(LaunchTimes().size(), 9u) << "the one enemy listed nine times";
    // 1120 is the plain thrust of 700 times 1.6, so the upgrade's boost reached the missiles
    // themselves.
    for (HomingMissile* const missile : Flying())
        EXPECT_FLOAT_EQ(missile->currentThrust, 1120.0f);
}

// The plain missile has thrust 700 and speed cap 6; boosted, these become 700 x 1.6 = 1120 and 6 x
// 1.5 = 9.
TEST_F(ItemWeaponTest, BoostedMissilesThrustOnePointSixTimesAndReachOnePointFiveTimesTheSpeed)
{
    game::Actor* const enemy = MakeEnemy(2.0f);
    for (const bool boosted : {false, true})
    {
        // Cleared before the launch, not after it, so that the launch push is counted. Without
        // clearing, a body reused from the pool would keep the count of the first pass and show 2.
        MissileBodies::All().clear();
        HomingMissile* const missile = Launch(boosted, enemy->get_transform());
        EXPECT_FLOAT_EQ(missile->currentThrust, boosted ? 1120.0f : 700.0f);
        // 100 is far above both caps, so one step is enough to show the cap at work.
        MissileBodies::All()[missile->body].velocity = Vector2(0.0f, 100.0f);
        Step();
        const Vector2 velocity = MissileBodies::All()[missile->body].velocity;
        EXPECT_NEAR(velocity.get_magnitude(), boosted ? 9.0f : 6.0f, 1e-3f) << "capped while homing";
        EXPECT_EQ(MissileBodies::All()[missile->body].relativeForces, 1) << "one push at launch";
        missile->Explode();
        Step();
    }
}

// Starting at turn rate 10, one frame raises it to 10.4, and the missile turns 0.02 x 10.4 x 90 =
// 18.72 degrees. With a maximum of 10.2 the rate stops there and the turn is 0.02 x 10.2 x 90 =
// 18.36. A dead target leaves both the rate and the heading alone.
TEST_F(ItemWeaponTest, AMissileTurnsTowardALiveTargetFasterEachFrameUpToItsMaximumTurnRate)
{
    const struct
    {
        float maxTurnRate;
        bool alive;
        float turnRate;
        float angle;
    } cases[] = {{40.0f, true, 10.4f, 18.72f}, {10.2f, true, 10.2f, 18.36f}, {40.0f, false, 10.0f, 0.0f}};
    game::Actor* const enemy = MakeEnemy(0.0f);
    // Straight above the missile's position, so a missile with identity rotation has exactly 90
    // degrees to turn.
    enemy->get_transform()->set_position(Vector3(-6.0f, 5.0f, 0.0f));
    for (const auto& c : cases)
    {
        enemy->alive = c.alive;
        HomingMissile* const missile = Launch(false, enemy->get_transform());
        // Set after the launch, so that each case starts from the same rate, place and heading
        // whatever the launch or an earlier use left in them.
        missile->turnRate = 10.0f;
        missile->maxTurnRate = c.maxTurnRate;
        missile->get_transform()->set_position(Vector3(-6.0f, 0.0f, 0.0f));
        missile->get_transform()->set_rotation(DerozEngine::Quaternion::get_identity());
        // One frame of 0.02 s: the slerp covers 0.02 x the grown turn rate of the 90 degrees.
        Step();
        EXPECT_NEAR(missile->turnRate, c.turnRate, 1e-4f) << c.maxTurnRate << " " << c.alive;
        EXPECT_NEAR(missile->get_transform()->get_eulerAngles().z, c.angle, 0.05f) << c.maxTurnRate << " " << c.alive;
        missile->Explode();
        Step();
    }
}

// Takes one missile through a foreign collider, a refusal by its target and then a hit that
// counts, to show that a refusal does not use the missile up.
TEST_F(ItemWeaponTest, ARefusedHitForgetsTheTargetAndFliesStraightUncappedATakenOneExplodes)
{
    game::Actor* const refusing = MakeEnemy(2.0f, 0);
    HomingMissile* const missile = Launch(false, refusing->get_transform());
    missile->OnTriggerEnter2D(MakeNode(1.0f)->GetComponent<DerozEngine::Collider2D>());
    EXPECT_NE(missile->target, nullptr) << "only the target's collider counts while it has one";
    missile->OnTriggerEnter2D(refusing->GetComponent<DerozEngine::Collider2D>());
    EXPECT_EQ(missile->target, nullptr);
    EXPECT_TRUE(missile->get_gameObject()->get_activeSelf());
    MissileBodies::All()[missile->body].velocity = Vector2(100.0f, 0.0f);
    Step();
    EXPECT_GT(MissileBodies::All()[missile->body].velocity.x, 100.0f) << "flying straight, no cap";

    game::Actor* const taking = MakeEnemy(3.0f);
    missile->OnTriggerEnter2D(taking->GetComponent<DerozEngine::Collider2D>());
    // A hit takes 25 of the 100 health. The missile is disarmed at once but stays active until the
    // next step.
    EXPECT_FLOAT_EQ(taking->health, 75.0f);
    EXPECT_FALSE(missile->armed);
    Step();
    EXPECT_FALSE(missile->get_gameObject()->get_activeSelf());
}

// The same 25 damage costs an ordinary enemy 25 and a boss 25 / 5 = 5, leaving 75 and 95.
TEST_F(ItemWeaponTest, WithoutATargetAMissileHitsAnyTargetableEnemyAndABossTakesAFifthOfTheDamage)
{
    // The boss reports its health to the game UI's boss bar.
    auto* const ui =
        AddGameScript<game::framework::GameUI>(*MakeGameObject("GameUI", {}, false), "Framework", "GameUI");
    ui->bossHealthSlider = AddUIControl<DerozEngine::UI::Slider>("BossBar", "Slider");
    // Set by hand for the boss's report and cleared at the end, since the static pointer outlives
    // this test's scene.
    game::framework::GameUI::Instance = ui;
    Deroz::GameObject* const bossObject = MakeGameObject("Boss", {kColliderClassID});
    auto* const boss = AddGameScript<game::BossBase>(*bossObject, "Game", "BossBase");
    boss->set_enabled(false);
    boss->team = 1;
    boss->alive = true;
    boss->health = 100.0f;
    boss->maxHealth = 100.0f;
    game::Actor* const enemy = MakeEnemy(3.0f);

    for (const auto& [hit, health] : {std::pair<game::Actor*, float>{boss, 95.0f}, {enemy, 75.0f}})
    {
        HomingMissile* const missile = Launch(false, nullptr);
        missile->OnTriggerEnter2D(hit->GetComponent<DerozEngine::Collider2D>());
        EXPECT_FLOAT_EQ(hit->health, health);
        EXPECT_FALSE(missile->armed);
        // Lets the exploded missile leave before the next pass launches one.
        Step();
    }
    game::framework::GameUI::Instance = nullptr;
}

// Two checks of the five-second life: a missile left alone is there at 4.9 s and gone at 5.1 s,
// and a reused one counts from its latest launch.
TEST_F(ItemWeaponTest, AMissileLeavesFiveSecondsAfterEachLaunchEvenWhenReusedEarlier)
{
    HomingMissile* const missile = Launch(false, nullptr);
    StepFor(4.9);
    EXPECT_TRUE(missile->get_gameObject()->get_activeSelf());
    StepFor(0.2);
    EXPECT_FALSE(missile->get_gameObject()->get_activeSelf());

    // Exploded at 1 s and launched again at 2 s: the first life's expiry at
    // 5 s leaves the second alone, which ends at 7 s.
    HomingMissile* const again = Launch(false, nullptr);
    // The case only means something if the pool hands back the same object, so a different one
    // ends the test here.
    ASSERT_EQ(again, missile);
    StepFor(1.0);
    again->Explode();
    StepFor(1.0);
    ASSERT_EQ(Launch(false, nullptr), missile);
    // 2 + 3.1 = 5.1 s, just past the expiry of the first life; the next 2 s lead to 7.1 s, just
    // past that of the second.
    StepFor(3.1);
    EXPECT_TRUE(missile->get_gameObject()->get_activeSelf());
    StepFor(2.0);
    EXPECT_FALSE(missile->get_gameObject()->get_activeSelf());
}

// The strike picks its targets on activation and hits them two seconds later, so the test changes
// the scene in between and looks on both sides of that moment.
TEST_F(ItemWeaponTest, TheStrikeIsRefusedWithoutTargetableEnemiesAndHitsThoseThatReactTwoSecondsLater)
{
    // The class pointer is static, so the class is registered only when no earlier run in this
    // process has done it. Actor's class has to exist by then, as it is the parent.
    if (ProbeActor::s_Class == nullptr)
        RegisterManagedClass<ProbeActor>(ManagedImageFind("EngineTestScripts"), "", "ProbeActor")
            .Parent(game::Actor::s_Class);
    Deroz::GameObject* const object = MakeGameObject("Receiver", {});
    auto* const receiver = AddGameScript<game::framework::UpgradeReceiver>(*object, "Framework", "UpgradeReceiver");
    EXPECT_FALSE(receiver->Activate(Vector2(0.0f, 0.0f)));
    // Longer than the strike's two seconds, so nothing begun by the refused call could still reach
    // the probes made below.
    StepFor(2.5);

    auto probe = [&](const bool reacts)
    {
        Deroz::GameObject* const enemy = MakeGameObject("Probe", {});
        ProbeActor* const actor = ManagedOf<ProbeActor>(*AddScript(*enemy, "ProbeActor"));
        actor->set_enabled(false);
        actor->reactsToGroupSignal = reacts;
        return actor;
    };
    ProbeActor* const reacting = probe(true);
    ProbeActor* const unmoved = probe(false);
    ProbeActor* const gone = probe(true);
    auto* const third = ManagedNew<game::gameplay::ShopEntry>();
    third->upgradeType = 3;
    receiver->ReceiveUpgrade(third);
    EXPECT_TRUE(receiver->Activate(Vector2(0.0f, 0.0f)));
    // The probe that does not react is listed too: whether an actor reacts matters when the strike
    // lands, not when targets are gathered.
    EXPECT_EQ(receiver->strikeTargets->Length(), 3);
    // Destroyed after being listed, so the strike has to get past a dead entry and still hit the
    // others.
    DerozEngine::Object::DestroyImmediate(gone->get_gameObject());
    StepFor(1.9);
    EXPECT_EQ(reacting->signals, 0);
    // 1.9 + 0.2 = 2.1 s, just past the two-second delay.
    StepFor(0.2);
    EXPECT_EQ(reacting->signals, 1);
    EXPECT_TRUE(reacting->strong) << "the stronger strike after the third kind";
    EXPECT_EQ(unmoved->signals, 0);
}
} // namespace
