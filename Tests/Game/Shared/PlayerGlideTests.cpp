/*
 * Checks that PlayerMovement::GlideToStart brings the player to startPosition within about a
 * second while following is off, and that following returns 0.3 s later unless the caller asked to
 * stay stopped.
 */
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/TweenRunner.h"
#include "GameSceneTest.h"
#include "Managed/Engine/Objects/Transform.h"

namespace
{
using DerozEngine::Vector3;
using game::PlayerMovement;

class PlayerGlideTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        AddGameScript<game::framework::TweenRunner>(*MakeGameObject("Runner", {}), "Framework", "TweenRunner");
        m_Movement = AddGameScript<PlayerMovement>(*MakeGameObject("Player", {}), "Game", "PlayerMovement");
        // Only the glide runs: the per-frame step (it needs a body) is off.
        m_Movement->set_enabled(false);
        m_Movement->startPosition = Vector3(-5.5f, 0.0f, 0.0f);
        m_Movement->get_transform()->set_position(Vector3(2.0f, 3.0f, 0.0f));
        m_Movement->set_MovementEnabled(true);
    }

    PlayerMovement* m_Movement = nullptr;
};

TEST_F(PlayerGlideTest, FollowingResumesThreeTenthsOfASecondAfterTheOneSecondGlideUnlessAskedToStay)
{
    // The first pass ends at the start position, so each pass puts the player back at (2, 3) and
    // turns following on again before it glides.
    for (const bool stayStopped : {false, true})
    {
        m_Movement->get_transform()->set_position(Vector3(2.0f, 3.0f, 0.0f));
        m_Movement->set_MovementEnabled(true);
        m_Movement->GlideToStart(stayStopped);
        EXPECT_FALSE(m_Movement->get_MovementEnabled());
        EXPECT_EQ(m_Movement->get_StepDistance(), 0.0f);

        StepFor(1.02);
        const Vector3 reached = m_Movement->get_transform()->get_position();
        EXPECT_EQ(reached.x, -5.5f) << stayStopped;
        EXPECT_EQ(reached.y, 0.0f) << stayStopped;
        // The two checks bracket the expected 1 + 0.3 = 1.3 s with 0.02 s on either side, which
        // leaves room for whole frames.
        StepFor(0.26); // 1.28 s after the call
        EXPECT_FALSE(m_Movement->get_MovementEnabled()) << stayStopped;
        StepFor(0.04); // 1.32 s
        EXPECT_EQ(m_Movement->get_MovementEnabled(), !stayStopped);
        // The long wait shows that a glide asked to stay stopped does not resume late.
        StepFor(2.0);
        EXPECT_EQ(m_Movement->get_MovementEnabled(), !stayStopped);
    }
}
} // namespace
