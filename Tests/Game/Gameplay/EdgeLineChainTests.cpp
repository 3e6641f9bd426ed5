/*
 * Checks a chain of links that keeps a line and an edge collider stretched from each link to the
 * next, fires one animator trigger and then drifts to the right. The engine calls it makes are
 * replaced by recorders that store the written values under the component's instance ID. The
 * fixture empties those tables before each test, builds the chain with its links in place, and the
 * tests move links or let time pass and read the tables. A component that was never written has no
 * entry, which is how the tests prove that it was left alone.
 */
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Game/Gameplay/Effects/EdgeLineChain.h"
#include "Game/Shared/Scenery/SceneryLiterals.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Physics2D/EdgeCollider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "SceneryTestSupport.h"

namespace
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using game::gameplay::EdgeLineChain;

// What the chain writes to its lines, colliders and body, by instance ID.
// The sorting layer "Obstacles" is layer 7.
struct ChainStandIns
{
    struct Line
    {
        std::vector<Vector3> positions;
        int32_t layer = -1;
    };
    // The table outlives a test, so Install has to clear it. Reading through operator[] adds an
    // entry, so a check that nothing was written must use count or empty.
    static std::map<int32_t, Line>& Lines()
    {
        static std::map<int32_t, Line> lines;
        return lines;
    }
    static std::map<int32_t, std::vector<Vector2>>& Edges()
    {
        static std::map<int32_t, std::vector<Vector2>> edges;
        return edges;
    }
    static std::map<int32_t, Vector2>& Bodies()
    {
        static std::map<int32_t, Vector2> bodies;
        return bodies;
    }
    static void SetPositions(DerozEngine::LineRenderer* const line, System::ArrayOf<Vector3>* const positions)
    {
        // Copies the values out, so the record stays as it was even if the managed array is filled
        // again later.
        Lines()[line->GetInstanceID()].positions.assign(positions->Data(), positions->Data() + positions->Length());
    }
    static void SetLayer(DerozEngine::Renderer* const renderer, const int32_t layer)
    {
        Lines()[renderer->GetInstanceID()].layer = layer;
    }
    // Any other name gives 0, so a chain asking for the wrong layer fails the check for 7.
    static int32_t NameToID(System::String* const name) { return Utf8(name) == "Obstacles" ? 7 : 0; }
    static void SetPoints(DerozEngine::EdgeCollider2D* const edge, System::ArrayOf<Vector2>* const points)
    {
        Edges()[edge->GetInstanceID()].assign(points->Data(), points->Data() + points->Length());
    }
    static void GetPosition(DerozEngine::Rigidbody2D* const body, Vector2* const position)
    {
        *position = Bodies()[body->GetInstanceID()];
    }
    // The new position is readable at once, whereas the real engine applies it in the next physics
    // step. Movement over a few frames can thus be measured without running physics.
    static void MovePosition(DerozEngine::Rigidbody2D* const body, Vector2* const position)
    {
        Bodies()[body->GetInstanceID()] = *position;
    }
    // The animator's triggers with the frame time each was set at; class 95
    // stands for the animator.
    static std::vector<std::pair<std::string, float>>& Triggers()
    {
        static std::vector<std::pair<std::string, float>> triggers;
        return triggers;
    }
    static void SetTrigger(DerozEngine::Animator*, System::String* const name)
    {
        Triggers().emplace_back(Utf8(name), DerozEngine::Time::get_time());
    }
    static void RegisterAnimator()
    {
        // A plain test behaviour takes the animator's place: it only has to be found as a
        // component, since its trigger call is replaced as well.
        Object::RegisterClass(95, 8, "Animator", sizeof(TestBehaviour<95>), &ProduceObject<TestBehaviour<95>>, false);
    }
    // Run from SetUp for each test. The signatures must match the engine's names to the letter, as
    // they are the keys by which the calls are replaced.
    static void Install()
    {
        Triggers().clear();
        StandInInternalCall("DerozEngine.Animator::SetTriggerString(System.String)", &SetTrigger);
        Lines().clear();
        Edges().clear();
        Bodies().clear();
        StandInInternalCall("DerozEngine.LineRenderer::SetPositions(DerozEngine.Vector3[])", &SetPositions);
        StandInInternalCall("DerozEngine.Renderer::set_sortingLayerID(System.Int32)", &SetLayer);
        StandInInternalCall("DerozEngine.SortingLayer::NameToID(System.String)", &NameToID);
        StandInInternalCall("DerozEngine.EdgeCollider2D::set_points(DerozEngine.Vector2[])", &SetPoints);
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_get_position(DerozEngine.Vector2&)", &GetPosition);
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_CALL_MovePosition(DerozEngine.Rigidbody2D,"
                            "DerozEngine.Vector2&)",
                            &MovePosition);
    }
};

bool Near(const Vector2 actual, const Vector2 expected)
{
    return std::abs(actual.x - expected.x) < 1e-5f && std::abs(actual.y - expected.y) < 1e-5f;
}

class EdgeLineChainTest : public SceneryTest
{
protected:
    void SetUp() override
    {
        SceneryTest::SetUp();
        ChainStandIns::Install();
    }

    void RegisterTestClasses() override
    {
        SceneryTest::RegisterTestClasses();
        RegisterClassCallbacks(95, &ChainStandIns::RegisterAnimator, nullptr, nullptr, nullptr);
    }

    void TearDown() override
    {
        GameSceneTest::DestroyRootHierarchies();
        SceneryTest::TearDown();
    }

    // A chain with a body and the Animator its timed trigger needs, its links
    // at the positions, each a line renderer and an edge collider.
    EdgeLineChain* MakeChain(const std::vector<Vector3>& links)
    {
        // Built inactive, so that the chain does not wake before its links exist.
        Deroz::GameObject* const root = MakeGameObject("Chain", {50, 95}, false);
        for (const Vector3 at : links)
        {
            Deroz::GameObject* const link = MakeGameObject("Link", {120, 68});
            TransformOf(*link).SetParent(&TransformOf(*root), false);
            m_Links.push_back(WrapperOf<DerozEngine::GameObject>(link));
            // The position is in world space and is set after parenting, since attaching without
            // keeping the world position could shift the link.
            m_Links.back()->get_transform()->set_position(at);
        }
        EdgeLineChain* const chain = AddGameScript<EdgeLineChain>(*root, "Gameplay", "EdgeLineChain");
        root->Activate();
        return chain;
    }

    int32_t LineID(const size_t link)
    {
        return m_Links[link]->GetComponent<DerozEngine::LineRenderer>()->GetInstanceID();
    }
    int32_t EdgeID(const size_t link)
    {
        return m_Links[link]->GetComponent<DerozEngine::EdgeCollider2D>()->GetInstanceID();
    }

    std::vector<DerozEngine::GameObject*> m_Links;
};

// N links give N - 1 segments: link i draws to link i + 1 and the last one draws nothing. Lines
// hold world positions, while collider points are relative to the link that owns them.
TEST_F(EdgeLineChainTest, FourLinksGetThreeLinesAndCollidersInTheirLinksLocalSpace)
{
    MakeChain(
        {Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(2.0f, 1.0f, 0.0f), Vector3(3.0f, 1.0f, 0.0f)});
    m_Links[1]->get_transform()->set_rotation(DerozEngine::Quaternion::Euler(0.0f, 0.0f, 90.0f));
    m_Links[2]->get_transform()->set_localScale(Vector3(2.0f, 2.0f, 2.0f));
    Step();

    for (size_t i = 0; i < 3; ++i)
    {
        const ChainStandIns::Line& line = ChainStandIns::Lines()[LineID(i)];
        ASSERT_EQ(line.positions.size(), 2u) << i;
        EXPECT_TRUE(SameVector(line.positions[0], m_Links[i]->get_transform()->get_position()));
        EXPECT_TRUE(SameVector(line.positions[1], m_Links[i + 1]->get_transform()->get_position()));
        EXPECT_EQ(line.layer, 7);
        // Orders go up in twos, 0, 2 and 4, which leaves a free order between neighbouring
        // segments.
        EXPECT_EQ(PieceStandIns::Orders()[LineID(i)], static_cast<int32_t>(2 * i));
    }
    EXPECT_EQ(ChainStandIns::Lines().count(LineID(3)), 0u) << "the last link's line is never written";
    EXPECT_EQ(ChainStandIns::Edges().count(EdgeID(3)), 0u);

    // Undoing a turn of 90 degrees maps (x, y) to (y, -x), so (1, 1) becomes (1, -1). Undoing a
    // scale of 2 halves (1, 0).
    struct Case
    {
        size_t link;
        Vector2 end;
    };
    // Link 1 turned 90 degrees sees the next link, (1, 1) away, at (1, -1);
    // link 2 scaled 2 sees (1, 0) at (0.5, 0).
    for (const Case c : {Case{0, Vector2(1.0f, 0.0f)}, Case{1, Vector2(1.0f, -1.0f)}, Case{2, Vector2(0.5f, 0.0f)}})
    {
        const std::vector<Vector2>& points = ChainStandIns::Edges()[EdgeID(c.link)];
        ASSERT_EQ(points.size(), 2u) << c.link;
        // The segment starts at the link itself, which is the origin of its own space whatever its
        // turn or scale.
        EXPECT_TRUE(Near(points[0], Vector2(0.0f, 0.0f))) << c.link;
        EXPECT_TRUE(Near(points[1], c.end)) << c.link << ": (" << points[1].x << ", " << points[1].y << ")";
    }

    // Links moved between frames: the lines follow on the next one.
    m_Links[3]->get_transform()->set_position(Vector3(5.0f, 0.0f, 0.0f));
    Step();
    EXPECT_TRUE(
        SameVector(ChainStandIns::Lines()[LineID(2)].positions[1], m_Links[3]->get_transform()->get_position()));
    // The end was at x = 3 before the move, so this rules out that both sides of the check above
    // still hold the old position.
    EXPECT_GT(ChainStandIns::Lines()[LineID(2)].positions[1].x, 4.0f);
}

// One link has no next one, so there is no segment. Both tables have to be empty, not just hold
// empty lists.
TEST_F(EdgeLineChainTest, ASingleLinkWritesNothing)
{
    MakeChain({Vector3(1.0f, 0.0f, 0.0f)});
    Step();
    EXPECT_TRUE(ChainStandIns::Lines().empty());
    EXPECT_TRUE(ChainStandIns::Edges().empty());
}

// The approach starts in the first frame at 0.02 s, the trigger follows 2.5 s later at 2.52 s, and
// the drift 3 s later at about 3.02 s.
TEST_F(EdgeLineChainTest, TheChainsTriggerFiresAtTwoAndAHalfSecondsAndItDriftsRightFromThree)
{
    EdgeLineChain* const chain = MakeChain({Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)});
    // Ends between the trigger and the drift, so one has to have happened and the other not.
    StepFor(2.9); // the approach began in the first frame, at 0.02 s
    ASSERT_EQ(ChainStandIns::Triggers().size(), 1u) << "the trigger once";
    EXPECT_EQ(ChainStandIns::Triggers()[0].first, game::literals::ChainArrivedTrigger);
    // The tolerance is one frame of 0.02 s plus rounding.
    EXPECT_NEAR(ChainStandIns::Triggers()[0].second, 2.52f, 0.021f);
    EXPECT_FALSE(chain->drifting);
    StepFor(0.15);
    ASSERT_TRUE(chain->drifting) << "3 s after the approach began";
    const int32_t body = chain->body->GetInstanceID();
    const float from = ChainStandIns::Bodies()[body].x;
    StepFor(0.1); // five 0.02 s frames
    // 0.159 over five frames is 0.0318 a frame, or about 1.59 units a second.
    EXPECT_NEAR(ChainStandIns::Bodies()[body].x - from, 0.159f, 1e-4f);
    // The target is set from the position before the step, and the body has since moved 0.0318,
    // which the tolerance of 0.04 allows for.
    EXPECT_NEAR(chain->driftTarget.x - 1.0f, ChainStandIns::Bodies()[body].x, 0.04f)
        << "one unit right of the body before the last step";
    // Leaves time for a completion to fire a second trigger if the glide had run to its end.
    StepFor(1.0);
    EXPECT_EQ(ChainStandIns::Triggers().size(), 1u) << "the glide ended early: no completion";
}
} // namespace
