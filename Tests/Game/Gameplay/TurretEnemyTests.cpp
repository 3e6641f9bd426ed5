// The turret's behaviour step and its pooled debris pieces in a game scene,
// over stood-in 2D bodies.

#include <map>

#include "ActorSceneTest.h"
#include "Game/Framework/TurretEnemy.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedArray.h"

namespace
{
using DerozEngine::Vector2;
using game::framework::DebrisPiece;
using game::framework::TurretEnemy;

// Each stood-in body's velocity, angular velocity and pushes.
struct TurretBodies
{
    struct Motion
    {
        Vector2 velocity{0.0f, 0.0f};
        float angularVelocity = 0.0f;
        int32_t forces = 0;
        int32_t torques = 0;
    };
    // One map serves the whole test program, and its operator[] adds a zeroed Motion for a body
    // seen for the first time. SetUp empties it, since a later body could get the address of one
    // from an earlier test.
    static std::map<DerozEngine::Rigidbody2D*, Motion>& All()
    {
        static std::map<DerozEngine::Rigidbody2D*, Motion> bodies;
        return bodies;
    }
    static void SetVelocity(DerozEngine::Rigidbody2D* body, Vector2* value) { All()[body].velocity = *value; }
    static void SetAngular(DerozEngine::Rigidbody2D* body, float value) { All()[body].angularVelocity = value; }
    // The push goes straight into the velocity, with neither mass nor force mode applied, so a
    // still body pushed once has a velocity equal to the force itself. The bounds in the tests
    // rely on this.
    static void AddForce(DerozEngine::Rigidbody2D* body, Vector2* force, DerozEngine::ForceMode2D)
    {
        All()[body].velocity = All()[body].velocity + *force;
        ++All()[body].forces;
    }
    static void AddTorque(DerozEngine::Rigidbody2D* body, float torque, DerozEngine::ForceMode2D)
    {
        All()[body].angularVelocity += torque;
        ++All()[body].torques;
    }
};

// Builds an inactive piece prefab and a turret at (3, 4). The tests call Move directly and step
// the scene only when timing matters.
class TurretEnemyTest : public ActorSceneTest
{
protected:
    void SetUp() override
    {
        ActorSceneTest::SetUp();
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_set_velocity(DerozEngine.Vector2&)",
                            &TurretBodies::SetVelocity);
        StandInInternalCall("DerozEngine.Rigidbody2D::set_angularVelocity(System.Single)", &TurretBodies::SetAngular);
        StandInInternalCall("DerozEngine.Rigidbody2D::INTERNAL_CALL_AddForce(DerozEngine.Rigidbody2D,"
                            "DerozEngine.Vector2&,DerozEngine.ForceMode2D)",
                            &TurretBodies::AddForce);
        StandInInternalCall("DerozEngine.Rigidbody2D::AddTorque(System.Single,DerozEngine.ForceMode2D)",
                            &TurretBodies::AddTorque);
        // Must come before the objects are made, so that whatever their setup writes is kept and
        // nothing from the previous test is.
        TurretBodies::All().clear();

        // The piece prefab: an inactive pooled piece with its sprite and body.
        Deroz::GameObject* const piece =
            MakeGameObject("Piece", {::SpriteRenderer::kClassID, TestRigidbody2D::kClassID}, false);
        AddGameScript<DebrisPiece>(*piece, "Framework", "DebrisPiece");
        m_Piece = Wrap(piece);

        Deroz::GameObject* const object = MakeGameObject("Turret", {TestRigidbody2D::kClassID}, false);
        m_Turret = AddGameScript<TurretEnemy>(*object, "Framework", "TurretEnemy");
        // Move is called by hand; a disabled behaviour gets no frame updates that would add moves
        // of their own.
        m_Turret->set_enabled(false);
        m_Turret->body = WrapperOf<DerozEngine::Rigidbody2D>(&ComponentOf<TestRigidbody2D>(*object));
        m_Turret->PiecePrefab = m_Piece;
        m_Turret->PieceSpawnPoint = m_Turret->get_transform();
        m_Turret->speed = 2.0f;
        // The turret is 5 units from the origin, which gives the round direction (0.6, 0.8) for
        // the expected numbers below.
        m_Turret->get_transform()->set_position(DerozEngine::Vector3(3.0f, 4.0f, 0.0f));
    }

    void TearDown() override
    {
        // The first test leaves its actor here, so it is dropped while the fixture is still up,
        // ahead of the base teardown.
        m_Pools->set_UniqueActor(nullptr);
        ActorSceneTest::TearDown();
    }

    int32_t ActivePieces() { return int32_t(Pieces().size()); }
    // The pieces out of the pool now.
    std::vector<DebrisPiece*> Pieces()
    {
        std::vector<DebrisPiece*> pieces;
        dynamic_array<Object*> objects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, objects, true);
        for (Object* const object : objects)
        {
            DerozEngine::GameObject* const wrapper = Wrap(static_cast<Deroz::GameObject*>(object));
            // The prefab carries a DebrisPiece too and is ruled out by identity; pieces back in
            // the pool are ruled out by being inactive.
            if (wrapper != m_Piece && wrapper->get_activeSelf() && wrapper->GetComponent<DebrisPiece>() != nullptr)
                pieces.push_back(wrapper->GetComponent<DebrisPiece>());
        }
        return pieces;
    }

    DerozEngine::GameObject* m_Piece = nullptr;
    TurretEnemy* m_Turret = nullptr;
};

TEST_F(TurretEnemyTest, WithTheUniqueActorAliveItClosesInAtOnePointFourTimesItsSpeedAndEmitsNothing)
{
    Deroz::GameObject* const actor = MakeGameObject("Unique", {});
    m_Pools->set_UniqueActor(Wrap(actor));
    Clock::delta = 0.1f;
    EXPECT_FALSE(m_Turret->Move());
    const DerozEngine::Vector3 moved = m_Turret->get_transform()->get_position();
    // The step is 2.0 * 1.4 * 0.1 = 0.28 towards the actor at the origin: 3 - 0.28 * 0.6 = 2.832
    // and 4 - 0.28 * 0.8 = 3.776.
    EXPECT_NEAR(moved.x, 2.832f, 1e-4f);
    EXPECT_NEAR(moved.y, 3.776f, 1e-4f);
    EXPECT_NEAR(m_Turret->target.x, 2.832f, 1e-4f);
    EXPECT_FALSE(m_Turret->PiecesOut);
    EXPECT_TRUE(Pieces().empty());
}

TEST_F(TurretEnemyTest, ActingItSendsOneSetOfThreePushedPiecesThatFadeBackAndComeAgainStillAndColoured)
{
    // No unique actor is set in this test, which is what makes Move return true and send pieces.
    ASSERT_TRUE(m_Turret->Move());
    EXPECT_TRUE(m_Turret->PiecesOut);
    ASSERT_EQ(Pieces().size(), 3u);
    // Acting again within 0.3 s sends none.
    Step();
    EXPECT_TRUE(m_Turret->Move());
    EXPECT_EQ(Pieces().size(), 3u);
    // Lets the pushes happen while the total time is still below the 0.3 s at which the fade
    // starts.
    StepFor(0.05);
    for (DebrisPiece* const piece : Pieces())
    {
        const TurretBodies::Motion& motion = TurretBodies::All()[piece->GetComponent<DerozEngine::Rigidbody2D>()];
        EXPECT_EQ(motion.forces, 1);
        EXPECT_EQ(motion.torques, 1);
        // One push on a still body makes the recorded velocity the force, so this bounds the force
        // to 10 per axis, and the next line the torque to 100.
        EXPECT_LE(std::fabs(motion.velocity.x), 10.0f);
        EXPECT_LE(std::fabs(motion.angularVelocity), 100.0f);
    }

    // The fade starts at 0.3 s and frees the turret for the next set; the
    // pieces go back to their pool once faded.
    StepFor(0.3);
    EXPECT_FALSE(m_Turret->PiecesOut);
    StepFor(0.35);
    EXPECT_EQ(ActivePieces(), 0);

    // A reused piece starts still and fully coloured.
    ASSERT_TRUE(m_Turret->Move());
    ASSERT_EQ(ActivePieces(), 3);
    for (DebrisPiece* const piece : Pieces())
    {
        // Read before any further step, so the new push has not come yet. The map still holds what
        // the first set did to these bodies, so zeros here mean the reuse wrote them.
        const TurretBodies::Motion& motion = TurretBodies::All()[piece->GetComponent<DerozEngine::Rigidbody2D>()];
        EXPECT_EQ(motion.velocity.x, 0.0f);
        EXPECT_EQ(motion.angularVelocity, 0.0f);
        EXPECT_FLOAT_EQ(piece->Renderer->get_color().a, 1.0f);
    }
}
} // namespace
