/*
 * Checks how PlayerMovement carries the body towards the target PlayerInput answers, both frame by
 * frame and through its coroutine. The input is locked, so a test chooses the target by writing
 * input->target. Step measures how far the body has come since the last call and, when following
 * is on, requests a move; the fake world records that request, and the body gets there only when
 * RunFakePhysicsStep applies it. Tests therefore look at the recorded moves or run the physics
 * step before measuring again.
 */
#include <gtest/gtest.h>

#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "GameTestActions.h"
#include "GameplayTestSupport.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

namespace
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using game::PlayerInput;
using game::PlayerMovement;

class PlayerMovementTest : public GameplayTest
{
protected:
    void SetUp() override
    {
        GameplayTest::SetUp();
        input = MakeComponent<PlayerInput>();
        input->Construct();
        input->targetLocked = true; // the target the tests set is the answer
        body = static_cast<DerozEngine::Rigidbody2D*>(MakeSceneObject(DerozEngine::Rigidbody2D::s_Class));
        // Start looks its companions up by class, so they are registered before a test calls it.
        // The last test removes the body again to get a movement without one.
        FakeWorld().components[PlayerInput::s_Class] = input;
        FakeWorld().components[DerozEngine::Rigidbody2D::s_Class] = body;
        movement = MakeComponent<PlayerMovement>();
        movement->Construct();
    }

    // Started, following on, the body at the point with no step pending.
    void StartAt(const Vector2 point)
    {
        // The order matters: Start puts the body at its start position and leaves following off,
        // so the position, the flag and the move list are set afterwards. It can be called again
        // for the next row of a table.
        movement->Start();
        movement->set_MovementEnabled(true);
        FakeWorld().rigidbodyPosition = point;
        movement->lastPosition = point;
        FakeWorld().moves.clear();
    }

    PlayerInput* input = nullptr;
    DerozEngine::Rigidbody2D* body = nullptr;
    PlayerMovement* movement = nullptr;
};

TEST_F(PlayerMovementTest, StartUpPlacesTheBodyAtTheStartWithFollowingOff)
{
    // Away from the start position, so that the placement is visible: Start must bring the body to
    // 2.5 units inside the left edge, at height 0.
    FakeWorld().bodyPosition = Vector3(3.0f, 3.0f, 0.0f);
    movement->Start();
    EXPECT_EQ(movement->startPosition.x, 2.5f - kHalfWidth);
    EXPECT_EQ(FakeWorld().bodyPosition.x, 2.5f - kHalfWidth);
    EXPECT_EQ(FakeWorld().bodyPosition.y, 0.0f);
    EXPECT_EQ(movement->lastPosition.x, 2.5f - kHalfWidth);
    EXPECT_EQ(movement->body, body);
    EXPECT_FALSE(movement->get_MovementEnabled());

    // Following off: no move, but the step is still measured.
    FakeWorld().rigidbodyPosition = Vector2(2.5f - kHalfWidth, 0.4f);
    movement->Step();
    EXPECT_TRUE(FakeWorld().moves.empty());
    EXPECT_NEAR(movement->get_StepDistance(), 0.4f, 1e-6f);
}

TEST_F(PlayerMovementTest, StepCoversSpeedTimesFrameTimeOfTheClampedGap)
{
    struct Case
    {
        const char* what;
        float deltaTime;
        Vector2 target;
        Vector2 reached;
    };
    // The part of the gap covered is 18 times the frame time, at most 1. At 1/60 s that is 0.3, so
    // (2, -1) gives (0.6, -0.3); at 0.5 s it would be 9 and is held at 1, which lands without
    // overshooting. The target is limited to the view before the gap is taken.
    const Case cases[] = {
        {"1/60 s covers 0.3", 1.0f / 60.0f, Vector2(2.0f, -1.0f), Vector2(0.6f, -0.3f)},
        {"1/18 s lands", 1.0f / 18.0f, Vector2(2.0f, -1.0f), Vector2(2.0f, -1.0f)},
        {"longer still lands", 0.5f, Vector2(2.0f, -1.0f), Vector2(2.0f, -1.0f)},
        {"clamped to the view", 1.0f, Vector2(20.0f, 20.0f), Vector2(kHalfWidth, 0.9f * kHalfHeight)},
        {"clamped below", 1.0f, Vector2(-20.0f, -20.0f), Vector2(-kHalfWidth, -0.9f * kHalfHeight)},
    };
    for (const Case& row : cases)
    {
        StartAt(Vector2(0.0f, 0.0f));
        FakeWorld().deltaTime = row.deltaTime;
        input->target = row.target;
        movement->Step();
        ASSERT_EQ(FakeWorld().moves.size(), 1u) << row.what;
        EXPECT_NEAR(FakeWorld().moves[0].x, row.reached.x, 1e-5f) << row.what;
        EXPECT_NEAR(FakeWorld().moves[0].y, row.reached.y, 1e-5f) << row.what;
    }
}

TEST_F(PlayerMovementTest, SignedStepIsNegativeOnlyWhenTheBodyWentDown)
{
    struct Case
    {
        const char* what;
        Vector2 to;
        float step;
    };
    // The size is the distance travelled and the sign looks at height alone, so a sideways move of
    // 0.5 counts as positive.
    const Case cases[] = {
        {"up", Vector2(1.0f, 1.5f), 0.5f},
        {"down", Vector2(1.0f, 0.5f), -0.5f},
        {"sideways", Vector2(1.5f, 1.0f), 0.5f},
        {"still", Vector2(1.0f, 1.0f), 0.0f},
    };
    for (const Case& row : cases)
    {
        StartAt(Vector2(1.0f, 1.0f));
        movement->set_MovementEnabled(false);
        FakeWorld().rigidbodyPosition = row.to;
        movement->Step();
        EXPECT_NEAR(movement->get_StepDistance(), row.step, 1e-6f) << row.what;
        EXPECT_EQ(movement->lastPosition.y, row.to.y) << row.what;
    }

    // Following: the move lands in the physics step, so the next step reports it.
    StartAt(Vector2(0.0f, 0.0f));
    // Long enough to cover the whole gap in one move, so the second measurement is the full -2.
    FakeWorld().deltaTime = 1.0f;
    input->target = Vector2(0.0f, -2.0f);
    movement->Step();
    EXPECT_EQ(movement->get_StepDistance(), 0.0f);
    RunFakePhysicsStep();
    movement->Step();
    EXPECT_NEAR(movement->get_StepDistance(), -2.0f, 1e-6f);
}

TEST_F(PlayerMovementTest, FollowingResumesAfterAGlideUnlessAskedToStayStopped)
{
    for (const bool stayStopped : {false, true})
    {
        // Switched off on both passes, because the first one leaves following on and would hide a
        // failure of the second.
        movement->set_MovementEnabled(false);
        game::PlayerFollowResume* const resume = ManagedNew<game::PlayerFollowResume>();
        resume->movement = movement;
        resume->stayStopped = stayStopped;
        resume->Run();
        EXPECT_EQ(movement->get_MovementEnabled(), !stayStopped);
    }
}

TEST_F(PlayerMovementTest, MoveToRoutineCallsBackAtTheFirstFixedStepWithinAQuarterUnit)
{
    RecordedAction::Register(TestImage());
    // The list of recorded calls is static, so entries from an earlier test are dropped first.
    RecordedAction::Calls().clear();
    StartAt(Vector2(0.0f, 0.0f));
    FakeWorld().deltaTime = 0.02f;
    // 30 x 0.02 covers 0.6 of the gap a step: 1.2, 1.68, 1.872 (0.128 away).
    System::Collections::IEnumerator* const routine =
        movement->MoveToRoutine(Vector2(2.0f, 0.0f), RecordedAction::Make("arrived"), 30.0f);
    const float reached[] = {1.2f, 1.68f, 1.872f};
    // The gap shrinks from 2 to 0.8, 0.32 and 0.128. At 0.32 the routine still has to move; 0.128
    // is within the quarter unit.
    for (const float x : reached)
    {
        ASSERT_TRUE(routine->MoveNext());
        EXPECT_EQ(routine->get_Current()->GetManagedClass(), DerozEngine::WaitForFixedUpdate::s_Class);
        ASSERT_FALSE(FakeWorld().moves.empty());
        EXPECT_NEAR(FakeWorld().moves.back().x, x, 1e-5f);
        EXPECT_TRUE(RecordedAction::Calls().empty());
        // Applies the requested move. Without it the next MoveNext would find the same gap and
        // request the same point again.
        RunFakePhysicsStep();
    }
    // The fourth call finds the body near enough, so it runs the callback and ends without another
    // move.
    EXPECT_FALSE(routine->MoveNext());
    EXPECT_EQ(RecordedAction::Calls(), std::vector<std::string>{"arrived"});
    EXPECT_EQ(FakeWorld().moves.size(), 3u);

    // Already there: no move, and no callback is fine.
    EXPECT_FALSE(movement->MoveToRoutine(Vector2(1.9f, 0.1f), nullptr, 30.0f)->MoveNext());
    // From (1.872, 0) that target is only about 0.1 away, so the move count stays at three.
    EXPECT_EQ(FakeWorld().moves.size(), 3u);
}

TEST_F(PlayerMovementTest, MissingBodyOrControllerRaisesNullReference)
{
    // Start gets through without a body; the exception comes at the first Step, which needs its
    // position.
    FakeWorld().components.erase(DerozEngine::Rigidbody2D::s_Class);
    movement->Start();
    EXPECT_THROW(movement->Step(), AotExceptionWrapper);

    game::GameSceneController::Instance = nullptr;
    EXPECT_THROW(movement->PlaceAtStart(), AotExceptionWrapper);
    movement->ComputeStartPosition(); // tests for the controller first
    EXPECT_THROW(movement->GlideToStart(false), AotExceptionWrapper) << "no tween runner";
}
} // namespace
