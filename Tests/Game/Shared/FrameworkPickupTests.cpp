// The health pickup, the regeneration item, the area blast, the colour
// pulse, the latching enemy and the upgrade receiver on the managers' object
// of a run, with stand-in 2D colliders and joints.

#include <vector>

#include "Game/Framework/AreaBlast.h"
#include "Game/Framework/ColorPulse.h"
#include "Game/Framework/HealthPickup.h"
#include "Game/Framework/LatchingEnemy.h"
#include "Game/Framework/RegenerationItem.h"
#include "Game/Gameplay/Swarm/TetherNode.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/UI/FillBar.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Joint2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/UI/Graphics/Image.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "RunFlowSceneTest.h"

namespace
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;

constexpr int32_t kColliderClassID = 56;
constexpr int32_t kJointClassID = 229;

// Takes the place of the engine's circle query: it notes the centre and radius of each call and
// answers with a prepared collider. The members are static because the internal call is bound to a
// plain function, which has no fixture to reach.
struct BlastQueries
{
    static inline std::vector<Vector2> points;
    // The collider the query reports, whatever the circle; null means that nothing is found.
    static inline DerozEngine::Collider2D* hit = nullptr;
    static inline std::vector<float> radii;
    static System::ArrayOf<DerozEngine::Collider2D*>* OverlapCircleAll(Vector2* const point, const float radius,
                                                                       const int32_t, const float, const float)
    {
        // The point arrives by address, as the internal call's signature demands, so its value is
        // copied before the call returns.
        points.push_back(*point);
        radii.push_back(radius);
        // Nothing found gives an array of length 0, not null, so a caller can loop over the result
        // in either case.
        auto* const found = System::ArrayOf<DerozEngine::Collider2D*>::From(
            System::Array::New(DerozEngine::Collider2D::s_Class, hit != nullptr ? 1 : 0));
        if (hit != nullptr)
            (*found)[0] = hit;
        return found;
    }
};

// Notes the bodies that joints are connected to, in call order, instead of making a physical
// connection. Which joint it was is not kept.
struct JointCalls
{
    static inline std::vector<DerozEngine::Rigidbody2D*> connected;
    static void SetConnected(DerozEngine::Joint2D*, DerozEngine::Rigidbody2D* const body) { connected.push_back(body); }
};

class FrameworkPickupTest : public RunFlowSceneTest
{
protected:
    void SetUp() override
    {
        RunFlowSceneTest::SetUp();
        m_Pools = AddGameScript<game::framework::PoolManager>(*MakeGameObject("Pools", {}), "Framework", "PoolManager");
        // Stops the manager's own frame updates; spawning through the static PoolManager::Spawn
        // still works in the tests below.
        m_Pools->set_enabled(false);
        // This collider on the managers' object is how a pickup's touch is recognised as the
        // player's.
        FakeAddComponent(*m_Managers, kColliderClassID);
        m_Scene->viewHalfWidth = 8.0f;
        m_Scene->viewHalfHeight = 5.0f;
        // The records are static and still hold what the test before left there. A leftover hit
        // would let a blast damage an object that is gone.
        BlastQueries::points.clear();
        BlastQueries::radii.clear();
        BlastQueries::hit = nullptr;
        JointCalls::connected.clear();
        StandInInternalCall("DerozEngine.Physics2D::INTERNAL_CALL_OverlapCircleAll(DerozEngine.Vector2&,System.Single,"
                            "System.Int32,System.Single,System.Single)",
                            &BlastQueries::OverlapCircleAll);
        StandInInternalCall("DerozEngine.Joint2D::set_connectedBody(DerozEngine.Rigidbody2D)",
                            &JointCalls::SetConnected);
    }

    void RegisterTestClasses() override
    {
        RunFlowSceneTest::RegisterTestClasses();
        RegisterClassCallbacks(kJointClassID, &RegisterStandInClasses, nullptr, nullptr, nullptr);
    }

    static void RegisterStandInClasses()
    {
        ::Object::RegisterClass(kColliderClassID, 8, "Collider2D", sizeof(TestBehaviour<kColliderClassID>),
                                &ProduceObject<TestBehaviour<kColliderClassID>>, false);
        ::Object::RegisterClass(kJointClassID, 8, "Joint2D", sizeof(TestBehaviour<kJointClassID>),
                                &ProduceObject<TestBehaviour<kJointClassID>>, false);
    }

    static DerozEngine::GameObject* Wrap(Deroz::GameObject* const object)
    {
        return WrapperOf<DerozEngine::GameObject>(object);
    }

    // Returns the collider SetUp added to the managers' object.
    DerozEngine::Collider2D* PlayerCollider() { return Wrap(m_Managers)->GetComponent<DerozEngine::Collider2D>(); }

    game::framework::HealthPickup* MakePickup()
    {
        Deroz::GameObject* const object = MakeGameObject("Pickup", {});
        auto* const pickup = AddGameScript<game::framework::HealthPickup>(*object, "Framework", "HealthPickup");
        // One frame passes first, so a test touches a pickup that has already started.
        Step();
        return pickup;
    }

    static game::gameplay::ShopEntry* Upgrade(const int32_t type)
    {
        auto* const upgrade = ManagedNew<game::gameplay::ShopEntry>();
        upgrade->upgradeType = type;
        return upgrade;
    }

    game::framework::PoolManager* m_Pools = nullptr;
};

TEST_F(FrameworkPickupTest, APickupHealsOnlyThePlayerFiveAFourTimesASecondApartOnceAndClampsAtAHundred)
{
    // Each step adds 5 health. From 90 the second step reaches the maximum of 100, and the
    // remaining two change nothing.
    const struct
    {
        float start;
        std::vector<float> steps;
    } cases[] = {{50.0f, {55.0f, 60.0f, 65.0f, 70.0f}}, {90.0f, {95.0f, 100.0f, 100.0f, 100.0f}}};
    for (const auto& c : cases)
    {
        SetHealth(c.start);
        game::framework::HealthPickup* const pickup = MakePickup();
        // Carries the same kind of collider as the player, so just its owner tells the two touches
        // apart.
        Deroz::GameObject* const other = MakeGameObject("Other", {kColliderClassID});
        pickup->OnTriggerEnter2D(Wrap(other)->GetComponent<DerozEngine::Collider2D>());
        EXPECT_TRUE(pickup->collectable) << "a touch by anything but the player";

        // Two touches in one frame: the first clears the flag.
        pickup->OnTriggerEnter2D(PlayerCollider());
        pickup->OnTriggerEnter2D(PlayerCollider());
        EXPECT_FALSE(pickup->collectable);
        Step();
        // One frame after the touches health is up by 5, not 10: the second touch did nothing.
        EXPECT_EQ(Health(), c.steps[0]);
        // Waits out the half second until the pickup goes. The heals still to come prove that they
        // do not depend on its object. It also puts the later checks about 0.6 s after each heal,
        // clear of the one-second marks.
        StepFor(0.6);
        EXPECT_FALSE(DerozEngine::Object::op_Implicit(pickup)) << "gone half a second after the touch";
        for (size_t step = 1; step < c.steps.size(); ++step)
        {
            StepFor(1.0);
            EXPECT_EQ(Health(), c.steps[step]) << c.start << " step " << step;
        }
        // Time for two more heals, to show that the fourth was the last.
        StepFor(2.0);
        EXPECT_EQ(Health(), c.steps.back());
    }
}

TEST_F(FrameworkPickupTest, APickupDriftsLeftAndLeavesOnceLeftOfTheView)
{
    game::framework::HealthPickup* const pickup = MakePickup();
    // Just inside the left edge at -8. One frame of 0.02 s at 3 units a second moves it 0.06, to
    // -7.96; the next frame takes it past the edge.
    pickup->get_transform()->set_position(Vector3(-7.9f, 1.0f, 0.0f));
    Step();
    EXPECT_NEAR(pickup->get_transform()->get_position().x, -7.96f, 1e-4f) << "3 units a second";
    StepFor(0.1);
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(pickup));
}

TEST_F(FrameworkPickupTest, ARegenerationItemWithUpgradesOfKindsOneTwoAndThreeHealsFiveStepsEveryFourSeconds)
{
    SetHealth(50.0f);
    // Inactive at first, so the upgrades are in place before the healing routine starts.
    Deroz::GameObject* const object = MakeGameObject("Regeneration", {}, false);
    auto* const item = AddGameScript<game::framework::RegenerationItem>(*object, "Framework", "RegenerationItem");
    // Kind 7 goes in with the others to show that a further kind neither raises nor disturbs the
    // two values checked.
    for (const int32_t kind : {1, 2, 3, 7})
        item->ApplyUpgrade(Upgrade(kind));
    EXPECT_EQ(item->healSteps, 5);
    EXPECT_FLOAT_EQ(item->healInterval, 4.0f);
    EXPECT_THROW(item->ApplyUpgrade(nullptr), AotExceptionWrapper);

    object->Activate();
    Step();
    // Just short of the 4 s interval, so nothing has been healed yet.
    StepFor(3.9);
    EXPECT_EQ(Health(), 50.0f);
    // At about 5.2 s: the heal that began at 4 s has made its five steps of 1, the last at 5 s.
    StepFor(1.3);
    EXPECT_EQ(Health(), 55.0f) << "five steps a quarter second apart";
    // At about 9.2 s the second heal, begun at 8 s, is complete. The interval therefore runs from
    // start to start, not from the last step.
    StepFor(4.0);
    EXPECT_EQ(Health(), 60.0f);

    // In the menu the ticks go on but heal nothing.
    m_Scene->state = game::GameSceneController::kMenuState;
    // Covers the ticks at 12 and 16 s, which pass without healing. The one at 20 s, back in play,
    // heals again, and nothing is made up for.
    StepFor(8.0);
    EXPECT_EQ(Health(), 60.0f);
    m_Scene->state = game::GameSceneController::kPlayingState;
    StepFor(4.0);
    EXPECT_EQ(Health(), 65.0f);
}

TEST_F(FrameworkPickupTest, ABlastAtTheOriginDestroysItselfAndDamagesNothingElsewhereItHitsForThirtyOne)
{
    Deroz::GameObject* const node = MakeGameObject("Node", {kColliderClassID});
    auto* const damageable = AddGameScript<game::gameplay::TetherNode>(*node, "Gameplay", "TetherNode");
    // Its own frame updates are not wanted here; a disabled component can still be damaged.
    damageable->set_enabled(false);
    damageable->health = 100.0f;
    BlastQueries::hit = Wrap(node)->GetComponent<DerozEngine::Collider2D>();

    auto* const blast =
        AddGameScript<game::framework::AreaBlast>(*MakeGameObject("Blast", {}), "Framework", "AreaBlast");
    blast->blastEffectPrefab = Wrap(MakeGameObject("BlastEffect", {}, false));
    // The exact origin counts as no place to explode: the call returns false, and the blast is
    // gone after the next frame.
    EXPECT_FALSE(blast->Explode(Vector2(0.0f, 0.0f)));
    Step();
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(blast));
    EXPECT_TRUE(BlastQueries::points.empty());
    EXPECT_FLOAT_EQ(damageable->health, 100.0f);

    // A second blast is needed because the first has destroyed itself.
    auto* const second =
        AddGameScript<game::framework::AreaBlast>(*MakeGameObject("Blast", {}), "Framework", "AreaBlast");
    second->blastEffectPrefab = Wrap(MakeGameObject("BlastEffect", {}, false));
    EXPECT_TRUE(second->Explode(Vector2(1.0f, -2.0f)));
    ASSERT_EQ(BlastQueries::points.size(), 1u);
    EXPECT_FLOAT_EQ(BlastQueries::points[0].y, -2.0f);
    EXPECT_FLOAT_EQ(BlastQueries::radii[0], 5.0f);
    // 100 - 31 = 69.
    EXPECT_FLOAT_EQ(damageable->health, 69.0f);

    // At 0.5 the three points weigh 0.25, 0.5 and 0.25, so x = 0.5 * 2 + 0.25 * 4 = 2 and y = 0.5
    // * 4 = 2.
    const Vector3 mid = game::framework::AreaBlast::QuadraticBezier(
        0.5f, Vector3(0.0f, 0.0f, 0.0f), Vector3(2.0f, 4.0f, 0.0f), Vector3(4.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(mid.x, 2.0f);
    EXPECT_FLOAT_EQ(mid.y, 2.0f);
}

TEST_F(FrameworkPickupTest, ALatchedEnemyHurtsAStillPlayerEverySecondLetsGoOfAMovingOneAndLeavesInTheMenu)
{
    Deroz::GameObject* const body = MakeGameObject("Body", {TestRigidbody2D::kClassID});
    // The enemy connects its joint to this body below the managers' object, so it has to be there
    // before the first spawn.
    Wrap(body)->get_transform()->SetParent(ManagersTransform(), false);
    Deroz::GameObject* const prefab = MakeGameObject("Latcher", {}, false);
    // The joint and the attach point hang below the prefab, so a pooled copy brings its own.
    Deroz::GameObject* const joint = MakeGameObject("Latch", {kJointClassID});
    Wrap(joint)->get_transform()->SetParent(Wrap(prefab)->get_transform(), false);
    Wrap(MakeGameObject("AttachPoint", {}))->get_transform()->SetParent(Wrap(prefab)->get_transform(), false);
    AddGameScript<game::framework::LatchingEnemy>(*prefab, "Framework", "LatchingEnemy");

    auto spawn = [&]
    {
        DerozEngine::GameObject* const spawned = game::framework::PoolManager::Spawn(Wrap(prefab));
        // One frame lets the spawned enemy latch on before a test looks at it.
        Step();
        return spawned->GetComponent<game::framework::LatchingEnemy>();
    };
    game::framework::LatchingEnemy* const enemy = spawn();
    ASSERT_EQ(JointCalls::connected.size(), 1u);
    EXPECT_EQ(JointCalls::connected[0], Wrap(body)->GetComponent<DerozEngine::Rigidbody2D>());
    EXPECT_TRUE(enemy->latchJoint->get_enabled());

    m_Movement->signedStep = 0.0f;
    // Stops halfway between two hits: those at 1, 2 and 3 s have landed, 3 * 2 = 6 damage.
    StepFor(3.5);
    EXPECT_TRUE(enemy->attached);
    EXPECT_EQ(Health(), 100.0f - 3 * 2.0f) << "two a second from the first second on";

    // Moving 0.5 a frame takes a grip of 1 a frame: 100 frames shake it off.
    m_Movement->signedStep = -0.5f;
    // 100 frames of 0.02 s are 2 s; the extra 0.1 s leaves room for rounding. The step is
    // negative, so movement to either side must be judged by its size.
    StepFor(2.1);
    EXPECT_FALSE(enemy->attached);
    EXPECT_FALSE(enemy->latchJoint->get_enabled());
    // Hits may still land while the grip wears off, so health is read after the release rather
    // than worked out.
    const float released = Health();
    StepFor(1.1);
    EXPECT_FALSE(enemy->get_gameObject()->get_activeSelf()) << "back in the pool a second after letting go";
    StepFor(2.0);
    EXPECT_EQ(Health(), released) << "its routine ended with its life";

    m_Movement->signedStep = 0.0f;
    game::framework::LatchingEnemy* const again = spawn();
    // The pool hands out the same instance again, so attachment and the full grip of 100 have to
    // be restored on each spawn.
    EXPECT_EQ(again, enemy) << "the pool's instance";
    EXPECT_TRUE(again->attached);
    EXPECT_FLOAT_EQ(again->grip, 100.0f);
    m_Scene->state = game::GameSceneController::kMenuState;
    StepFor(0.1);
    EXPECT_FALSE(again->get_gameObject()->get_activeSelf()) << "the menu sends it back at once";
}

TEST_F(FrameworkPickupTest, AColourPulseFollowsTheSineOfGameTimeOnlyWhileActive)
{
    Deroz::GameObject* const object = MakeRect("Pulse");
    DerozEngine::UI::Image* const image = AddUIScript<DerozEngine::UI::Image>(*object, "Image");
    auto* const pulse = AddGameScript<game::framework::ColorPulse>(*object, "Framework", "ColorPulse");
    pulse->colorA = DerozEngine::Color{0.0f, 0.0f, 0.0f, 1.0f};
    pulse->colorB = DerozEngine::Color{1.0f, 0.5f, 0.0f, 1.0f};
    // A quarter turn of the sine, where it is 1 and the colour is wholly colorB. The clock is set
    // and Update called by hand, so no frame time slips in.
    Clock::gameTime = 1.5707963;
    pulse->Update();
    EXPECT_NEAR(image->get_color().r, 1.0f, 1e-4f);
    EXPECT_NEAR(image->get_color().g, 0.5f, 1e-4f);
    object->Deactivate(0);
    // The sine is 0 here and would give another colour, so an unchanged red shows that Update left
    // the image alone.
    Clock::gameTime = 0.0;
    pulse->Update();
    EXPECT_NEAR(image->get_color().r, 1.0f, 1e-4f) << "left alone while inactive";
}

TEST_F(FrameworkPickupTest, AFillBarClampsThroughItsImageAndWithoutOneRaisesANullReference)
{
    Deroz::GameObject* const object = MakeRect("Bar");
    auto* const bar = AddGameScript<game::framework::FillBar>(*object, "Framework", "FillBar");
    // No image is assigned yet, so the call raises a managed exception; the next line supplies
    // one.
    EXPECT_THROW(bar->SetFill(0.5f), AotExceptionWrapper);
    bar->fillImage = AddUIControl<DerozEngine::UI::Image>("Fill", "Image");
    // Amount passed and fill shown: 0.25 goes through unchanged, 1.5 is cut to 1 and -1 is raised
    // to 0.
    for (const auto& [amount, shown] : {std::pair{0.25f, 0.25f}, std::pair{1.5f, 1.0f}, std::pair{-1.0f, 0.0f}})
    {
        bar->SetFill(amount);
        EXPECT_FLOAT_EQ(bar->fillImage->get_fillAmount(), shown) << amount;
    }
}
} // namespace
