/*
 * Takes a boss through its health thresholds, its rings of linked nodes, its glide into view and
 * its waves of minions. CheckThresholds raises the phase and builds a ring, and UpdateRing then
 * watches the ring's nodes and sends the waves. The phase connects these steps: 1 is the first
 * ring, 3 the second, and 4 follows once the last node of the first ring is gone. Time passes only
 * through Step and StepFor, so each test decides how much of a timed move has run before it looks.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "Game/Gameplay/Orbiter.h"
#include "Game/Gameplay/Swarm/SwarmBoss.h"
#include "Game/Gameplay/Swarm/TetherNode.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Pair.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "SwarmSceneTest.h"

namespace
{
using DerozEngine::Object;
using DerozEngine::Vector3;
using game::gameplay::SwarmBoss;
using game::gameplay::TetherNode;

// The boss stays unstarted (its start needs the game UI, the level manager
// and the music): the tests drive its steps with the thresholds of its start.
class SwarmBossTest : public SwarmSceneTest
{
protected:
    void SetUp() override
    {
        SwarmSceneTest::SetUp();
        // The prefab stays inactive so that it never runs as a node itself; a running node without
        // links would explode.
        Deroz::GameObject* const nodePrefab = MakeGameObject("Node", {}, false);
        AddGameScript<TetherNode>(*nodePrefab, "Gameplay", "TetherNode");
        AddGameScript<game::gameplay::Orbiter>(*nodePrefab, "Gameplay", "Orbiter");

        Deroz::GameObject* const object = MakeGameObject("Boss", {TestRigidbody2D::kClassID}, false);
        m_Boss = AddGameScript<SwarmBoss>(*object, "Gameplay", "SwarmBoss");
        m_Boss->body = Wrap(object)->GetComponent<DerozEngine::Rigidbody2D>();
        m_Boss->ringNodePrefab = Wrap(nodePrefab);
        m_Boss->introRunning = true;
        // With a maximum of 100, health values read directly as the percentages the thresholds
        // use.
        m_Boss->health = 100.0f;
        m_Boss->maxHealth = 100.0f;
        m_Boss->healthThresholds = ManagedNew<System::Collections::Generic::List<SwarmBoss::Threshold*>>();
        // The list runs from high to low, the order in which falling health meets the thresholds.
        for (const int32_t percent : {85, 40, 25})
        {
            SwarmBoss::Threshold* const threshold = ManagedNew<SwarmBoss::Threshold>();
            threshold->Construct(percent, false);
            m_Boss->healthThresholds->Add(threshold);
        }
        m_Boss->get_transform()->set_position(Vector3(4.0f, 1.0f, 0.0f));
    }

    // Sets the health outright instead of subtracting damage and checks the thresholds once, so
    // one call passes at most one of them. Calling it again with the same health can therefore
    // still pass the next. The short run afterwards gives what the check started a few frames
    // before the test looks.
    void Hit(const float health)
    {
        m_Boss->health = health;
        m_Boss->CheckThresholds();
        StepFor(0.05);
    }

    SwarmBoss* m_Boss = nullptr;
};

TEST_F(SwarmBossTest, ThresholdsPassOneAtATimeAndEachRingClosesOnSixOrbitingNodes)
{
    Hit(30.0f);
    EXPECT_TRUE(m_Boss->holdFire) << "from 90 % to 30 % only the 85 threshold passes";
    EXPECT_EQ(m_Boss->phase, 1);
    ASSERT_NE(m_Boss->ringNodes, nullptr);
    ASSERT_EQ(m_Boss->ringNodes->Length(), 6);
    for (int32_t i = 0; i < 6; ++i)
    {
        TetherNode* const node = (*m_Boss->ringNodes)[i];
        ASSERT_TRUE(Object::op_Implicit(node));
        // (i + 5) % 6 is the node before i, wrapping round: node 1 has node 0 as its partner, and
        // node 0 has node 5.
        EXPECT_EQ(node->get_Partner(), (*m_Boss->ringNodes)[(i + 5) % 6]) << i;
        EXPECT_EQ(node->GetComponent<game::gameplay::Orbiter>()->center, m_Boss->get_transform());
    }
    EXPECT_EQ(m_Boss->movementMode, game::Actor::kStoppedMode);
    // After this wait the nodes are on their final circle. The boss stands at (4, 1) and the
    // radius is 3, so the top of the circle is (4, 1 + 3) = (4, 4).
    StepFor(0.8);
    const Vector3 first = (*m_Boss->ringNodes)[0]->get_transform()->get_position();
    EXPECT_NEAR(first.x, 4.0f, 1e-3f) << "node 0 at the top of the circle";
    EXPECT_NEAR(first.y, 4.0f, 1e-3f);

    // Held directly, so that the check after the next hit is about this very node, whatever
    // ringNodes contains by then.
    TetherNode* const oldNode = (*m_Boss->ringNodes)[0];
    Hit(30.0f);
    EXPECT_FALSE(m_Boss->holdFire) << "the next hit passes 40";
    EXPECT_FALSE(Object::op_Implicit(oldNode)) << "the first ring is gone";
    EXPECT_EQ(m_Boss->phase, 3) << "a second ring";
}

TEST_F(SwarmBossTest, TheGlideInTakesThreeSecondsLessTheSpeedAndNoneAtOrPastThree)
{
    struct Case
    {
        float speed;
        double before;
        double after;
    };
    // The glide lasts 3 minus the speed, in seconds. At 2.5 that is 0.5 s: still gliding after 0.4
    // s, and done after 0.4 + 0.2 = 0.6 s. At 3 and 4 nothing is left to wait for, so both waits
    // are zero.
    for (const Case c : {Case{2.5f, 0.4, 0.2}, Case{3.0f, 0.0, 0.0}, Case{4.0f, 0.0, 0.0}})
    {
        // One boss serves all the cases, so mode and position are put back each time. Otherwise
        // the hover mode left by the case before would satisfy the check without any glide.
        m_Boss->movementMode = game::Actor::kStoppedMode;
        m_Boss->get_transform()->set_position(Vector3(12.0f, 0.0f, 0.0f));
        m_Boss->speed = c.speed;
        m_Boss->Enter();
        StepFor(c.before);
        if (c.before > 0.0)
        {
            EXPECT_EQ(m_Boss->movementMode, game::Actor::kStoppedMode) << c.speed;
        }
        StepFor(c.after);
        EXPECT_EQ(m_Boss->movementMode, game::Actor::kHoverMode) << c.speed;
        EXPECT_NEAR(m_Boss->get_transform()->get_position().x, 4.5f, 1e-3f) << c.speed;
    }
}

TEST_F(SwarmBossTest, TheLastNodeGoneInPhaseOneFreesTheGunsAndHovers)
{
    Hit(80.0f);
    ASSERT_EQ(m_Boss->phase, 1);
    // Set by hand so that finding it false at the end shows that losing the ring cleared it.
    m_Boss->followUniqueActor = true;
    for (int32_t i = 0; i < 5; ++i)
        Object::Destroy((*m_Boss->ringNodes)[i]->get_gameObject());
    // Destroy takes effect only as the frame ends, so without this Step the five nodes would still
    // count as alive. More frames would not do either: node 5 has lost both its neighbours, and a
    // node without links explodes by itself.
    Step();
    m_Boss->UpdateRing();
    EXPECT_EQ(m_Boss->phase, 1) << "one node left";
    Object::Destroy((*m_Boss->ringNodes)[5]->get_gameObject());
    Step();
    m_Boss->UpdateRing();
    EXPECT_EQ(m_Boss->phase, 4);
    EXPECT_EQ(m_Boss->movementMode, game::Actor::kHoverMode);
    EXPECT_FALSE(m_Boss->holdFire);
    EXPECT_FALSE(m_Boss->followUniqueActor);
}

TEST_F(SwarmBossTest, TheBossesFrameUpdatesItsRing)
{
    Hit(80.0f);
    ASSERT_EQ(m_Boss->phase, 1);
    for (int32_t i = 0; i < 6; ++i)
        Object::Destroy((*m_Boss->ringNodes)[i]->get_gameObject());
    Step();
    // Nothing in this test calls UpdateRing, so phase 4 can only be reached through Tick.
    m_Boss->Tick();
    EXPECT_EQ(m_Boss->phase, 4) << "its frame runs the boss tick";
}

TEST_F(SwarmBossTest, WavesOfFourComeOnlyInPhaseOneAtMostOncePerInterval)
{
    Deroz::GameObject* const minion = MakeGameObject("Minion", {}, false);
    AddGameScript<game::ArmedActor>(*minion, "Game", "ArmedActor");
    auto* const definition =
        static_cast<game::gameplay::EnemyDefinition*>(DerozEngine::ScriptableObject::CreateInstance(
            ManagedClassGetSystemType(game::gameplay::EnemyDefinition::s_Class)));
    definition->prefab = Wrap(minion);
    m_Boss->minionDefinition = definition;

    Hit(80.0f);
    StepFor(10.1);
    // The wait before this makes a wave due. The first call sends it and the second, with no time
    // in between, must add nothing: 4 minions, not 8.
    m_Boss->UpdateRing();
    m_Boss->UpdateRing();
    ASSERT_EQ(CountNamed("Minion(Clone)"), 4) << "one wave";
    dynamic_array<::Object*> objects(MemoryLabel::TempAlloc);
    ::Object::FindObjectsOfType(Deroz::GameObject::kClassID, objects, true);
    std::vector<float> heights;
    for (::Object* const object : objects)
    {
        auto* const gameObject = static_cast<Deroz::GameObject*>(object);
        if (gameObject->GetName() != std::string("Minion(Clone)"))
            continue;
        game::ArmedActor* const actor = Wrap(gameObject)->GetComponent<game::ArmedActor>();
        heights.push_back(actor->get_transform()->get_position().y);
        EXPECT_FLOAT_EQ(actor->get_transform()->get_position().x, 10.0f);
        EXPECT_FLOAT_EQ(actor->speed, 2.0f);
        EXPECT_EQ(actor->definition, definition);
    }
    // The search promises no order, so the heights are sorted before they are compared. The wave
    // lies evenly about y = 0, with its widest gap, from -2 to 2, in the middle.
    std::sort(heights.begin(), heights.end());
    EXPECT_EQ(heights, (std::vector<float>{-4.0f, -2.0f, 2.0f, 4.0f}));

    StepFor(5.0);
    m_Boss->UpdateRing();
    EXPECT_EQ(CountNamed("Minion(Clone)"), 4) << "not before the interval";
    m_Boss->phase = 3;
    // By now 5 + 6 = 11 s have passed since the wave, longer than the 10.1 s that brought the
    // first one, so only the phase can be holding the next back.
    StepFor(6.0);
    m_Boss->UpdateRing();
    EXPECT_EQ(CountNamed("Minion(Clone)"), 4) << "no waves in the second ring";
}
} // namespace
