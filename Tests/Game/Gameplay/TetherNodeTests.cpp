#include <cmath>
#include <map>
#include <vector>

#include "Game/Gameplay/Swarm/TetherNode.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/EdgeCollider2D.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "SwarmSceneTest.h"

namespace
{
using DerozEngine::Color;
using DerozEngine::Object;
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using game::gameplay::TetherNode;

// The edges' points by instance ID.
std::map<int32_t, std::vector<Vector2>>& EdgePoints()
{
    // Built on first use and kept for the whole run, so its contents carry over from one test to
    // the next unless cleared.
    static std::map<int32_t, std::vector<Vector2>> edges;
    return edges;
}

// Copies the points out of the managed array, so the record does not depend on the array's
// lifetime. A later call replaces the earlier points instead of adding to them.
void SetPoints(DerozEngine::EdgeCollider2D* const edge, System::ArrayOf<Vector2>* const points)
{
    EdgePoints()[edge->GetInstanceID()].assign(points->Data(), points->Data() + points->Length());
}

class TetherNodeTest : public SwarmSceneTest
{
protected:
    void SetUp() override
    {
        SwarmSceneTest::SetUp();
        // Without this, points left by an earlier test could be read as this one's if an instance
        // ID came up again.
        EdgePoints().clear();
        StandInInternalCall("DerozEngine.EdgeCollider2D::set_points(DerozEngine.Vector2[])", &SetPoints);
    }

    // A node at the point: line and edge on the node, the flash and body
    // sprites as children, the sorting sprite under the child "Sprite".
    TetherNode* MakeNode(const float x, const float y)
    {
        Deroz::GameObject* const object = MakeGameObject("Node", {::LineRenderer::kClassID, kEdgeClassID}, false);
        Deroz::GameObject* const flash = MakeGameObject("Flash", {::SpriteRenderer::kClassID});
        Deroz::GameObject* const holder = MakeGameObject("Sprite", {});
        Deroz::GameObject* const body = MakeGameObject("Body", {::SpriteRenderer::kClassID});
        TransformOf(*flash).SetParent(&TransformOf(*object), false);
        TransformOf(*holder).SetParent(&TransformOf(*object), false);
        TransformOf(*body).SetParent(&TransformOf(*holder), false);
        TetherNode* const node = AddGameScript<TetherNode>(*object, "Gameplay", "TetherNode");
        node->flashSprite = Wrap(flash)->GetComponent<DerozEngine::SpriteRenderer>();
        node->bodySprite = Wrap(body)->GetComponent<DerozEngine::SpriteRenderer>();
        // The base colour has no red, so any red seen later comes from the damage flash.
        node->bodySprite->set_color(Color{0.0f, 0.0f, 1.0f, 1.0f});
        node->bodySprite->set_sortingOrder(7);
        node->edge = Wrap(object)->GetComponent<DerozEngine::EdgeCollider2D>();
        node->get_transform()->set_position(Vector3(x, y, 0.0f));
        // Activation comes last, so the script wakes with its sprites, edge, children and position
        // all in place.
        object->Activate();
        return node;
    }

    static bool Alive(TetherNode* const node) { return Object::op_Implicit(node); }
};

TEST_F(TetherNodeTest, OnlyThePlayersSideHurtsANodeAndItsLastHitDestroysIt)
{
    TetherNode* const node = MakeNode(0.0f, 0.0f);
    TetherNode* const partner = MakeNode(2.0f, 0.0f);
    node->LinkTo(partner);
    Step();

    // The node has 25 health. Damage of exactly 25 leaves 0 and counts as death, while 24.9 leaves
    // 0.1 and does not.
    EXPECT_FALSE(node->WouldSurvive(0, 25.0f));
    EXPECT_TRUE(node->WouldSurvive(1, 24.9f)) << "the team is ignored";
    EXPECT_FALSE(node->TakeDamage(1, nullptr, 100.0f));
    EXPECT_FLOAT_EQ(node->health, 25.0f);

    EXPECT_TRUE(node->TakeDamage(0, nullptr, 24.0f));
    EXPECT_FLOAT_EQ(node->health, 1.0f);
    // The flash is sampled twice: 0.3 s after the hit it is well under way, and at 0.3 + 0.8 = 1.1
    // s it has to be over.
    StepFor(0.3);
    const Color flashed = node->bodySprite->get_color();
    EXPECT_GT(flashed.r, 0.4f) << "the body turns red";
    StepFor(0.8);
    const Color back = node->bodySprite->get_color();
    EXPECT_NEAR(back.r, 0.0f, 1e-3f) << "and back to its base colour";
    EXPECT_NEAR(back.b, 1.0f, 1e-3f);
    EXPECT_TRUE(Alive(node));

    // This takes exactly the 1 health left. The killing hit still reports that it did damage, and
    // the node is looked at only after a frame has carried out its removal.
    EXPECT_TRUE(node->TakeDamage(0, nullptr, 1.0f));
    Step();
    EXPECT_FALSE(Alive(node));
}

TEST_F(TetherNodeTest, TheTetherRunsToThePartnerInTheNodesLocalSpace)
{
    TetherNode* const node = MakeNode(1.0f, 1.0f);
    TetherNode* const partner = MakeNode(4.0f, 5.0f);
    node->LinkTo(partner);
    EXPECT_EQ(partner->get_LinkedFrom(), node);
    Step();
    Step();

    EXPECT_EQ(node->line->get_sortingOrder(), 7) << "the line sorts with the sprite child";
    const std::vector<Vector2>& points = EdgePoints()[node->edge->GetInstanceID()];
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[0].x, 0.0f);
    // The edge starts at the node's own origin and ends at the offset to the partner: (4, 5) - (1,
    // 1) = (3, 4).
    EXPECT_FLOAT_EQ(points[1].x, 3.0f);
    EXPECT_FLOAT_EQ(points[1].y, 4.0f);
    EXPECT_TRUE(node->line->get_enabled());
    EXPECT_FALSE(partner->line->get_enabled()) << "a node without partner hides its tether";
    EXPECT_FALSE(partner->edge->get_enabled());
    EXPECT_TRUE(Alive(partner));
}

TEST_F(TetherNodeTest, ARingOfSixLosesTheTethersOfADestroyedNode)
{
    std::vector<TetherNode*> ring;
    for (int32_t i = 0; i < 6; ++i)
    {
        // Each step is 60 degrees in radians. With sine for x and cosine for y the ring starts at
        // the top and runs clockwise: node 0 at (0, 3), node 1 near (2.6, 1.5).
        const float angle = static_cast<float>(i) * 1.0471976f;
        ring.push_back(MakeNode(3.0f * std::sin(angle), 3.0f * std::cos(angle)));
    }
    // Adding 5 instead of subtracting 1 matters because i is unsigned: 0 - 1 would wrap to a huge
    // value whose remainder is not 5.
    for (size_t i = 0; i < 6; ++i)
        ring[i]->LinkTo(ring[(i + 5) % 6]);
    Step();
    for (TetherNode* const node : ring)
        EXPECT_TRUE(node->line->get_enabled());

    Object::Destroy(ring[2]->get_gameObject());
    Step();
    // The first Step carries out the destruction, and the second gives the remaining nodes a frame
    // in which to notice it.
    Step();
    EXPECT_FALSE(Alive(ring[2]));
    EXPECT_FALSE(ring[3]->line->get_enabled()) << "node 3's partner was node 2";
    EXPECT_FALSE(ring[3]->edge->get_enabled());
    EXPECT_TRUE(Alive(ring[3])) << "node 4 still links to it";
    EXPECT_TRUE(ring[1]->line->get_enabled()) << "node 1 keeps its tether to node 0";
    // Node 1 has lost the node that linked to it but still has a partner. Either link alone keeps
    // a node alive.
    EXPECT_TRUE(Alive(ring[1]));
}

TEST_F(TetherNodeTest, ANodeNeitherLinkedNorLinkedToExplodesOnTheNextFrame)
{
    Deroz::GameObject* const explosion = MakeGameObject("Explosion", {}, false);
    TetherNode* const lone = MakeNode(2.0f, -1.0f);
    // MakeNode has already activated the node, but no frame has run yet, so the prefab is still in
    // time for the explosion.
    lone->explosionPrefab = Wrap(explosion);
    Step();
    Step();
    EXPECT_FALSE(Alive(lone));
    // Inactive objects are counted too, so a clone of this inactive prefab is found whether or not
    // it was switched on.
    EXPECT_EQ(CountNamed("Explosion(Clone)"), 1);
}

TEST_F(TetherNodeTest, LinkingToNothingClearsThePartnerAndRaisesNothing)
{
    TetherNode* const node = MakeNode(0.0f, 0.0f);
    TetherNode* const partner = MakeNode(1.0f, 0.0f);
    node->LinkTo(partner);
    // Unlinking changes only this node's side, so get_LinkedFrom can name a node that no longer
    // links back; do not read it as proof of a live tether.
    EXPECT_NO_THROW(node->LinkTo(nullptr));
    EXPECT_EQ(node->get_Partner(), nullptr);
    EXPECT_EQ(partner->get_LinkedFrom(), node) << "the old partner keeps its link, as with any relink";
}

TEST_F(TetherNodeTest, NodesLeaveWithoutExplodingWhenTheSceneShowsItsMenu)
{
    TetherNode* const node = MakeNode(0.0f, 0.0f);
    TetherNode* const partner = MakeNode(1.0f, 0.0f);
    node->explosionPrefab = Wrap(MakeGameObject("Explosion", {}, false));
    node->LinkTo(partner);
    Step();
    // The pair is linked and would otherwise live on, so its disappearance in the next frame comes
    // from the menu state and not from missing links.
    m_Scene->state = game::GameSceneController::kMenuState;
    Step();
    EXPECT_FALSE(Alive(node)) << "a node outside a pool is destroyed";
    EXPECT_FALSE(Alive(partner));
    EXPECT_EQ(CountNamed("Explosion(Clone)"), 0) << "handed back, not exploded";
}
} // namespace
