/*
 * Steps a small 2D scene through the physics manager and compares solver bodies, Transforms and
 * delivered messages afterwards. A typical test makes bodies, sets velocities or poses, calls
 * SimulateStep with 0.02 seconds, then reads back the body and the Transform the manager wrote.
 * InterpolatePoses follows where the shown pose should differ from the stepped one. The loop hook
 * test drives time through a namespace variable, so it decides how long each frame lasts. The
 * message tests build on the same fixture and keep static records, which have to be emptied before
 * each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"
#include "Runtime/Physics2D/Module/ContactFilter2D.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Physics2D/Physics2DSceneFixture.h"

namespace
{
// Lives outside the fixture because the time manager is handed a plain function, which cannot
// carry an object's state. The value outlasts a test, so a test using it sets its own start value
// first.
double gPhysics2DClock = 0.0;

double Physics2DTestClock()
{
    return gPhysics2DClock;
}

class Physics2DManagerTests : public Physics2DSceneTest
{
protected:
    // Keeps the list's order, so comparing the result with a vector checks the order of the bodies
    // as well as which ones are filed.
    static std::vector<const Rigidbody2D*> Members(const List<Rigidbody2D>& list)
    {
        std::vector<const Rigidbody2D*> members;
        // The walk ends at a null node or at the list's end marker, so an empty list gives an
        // empty vector.
        for (const ListNode<Rigidbody2D>* node = list.first(); node != nullptr && node != list.end();
             node = node->GetNext())
            members.push_back(node->GetOwner());
        return members;
    }

    // Components are in the order x, y, z, w and hold half the angle: 0.5 radians gives (sin 0.25,
    // 0, 0, cos 0.25), about (0.247, 0, 0, 0.969).
    static Quaternionf TiltAboutX(const float radians)
    {
        return Quaternionf(std::sin(radians * 0.5f), 0.0f, 0.0f, std::cos(radians * 0.5f));
    }
};

TEST_F(Physics2DManagerTests, StartUpRegistersTheModuleAndInstallsTheLoopHooks)
{
    // Both lookups are compared by address with the fixture's manager, so a second instance would
    // fail here.
    EXPECT_EQ(GetIPhysics2D(), m_Manager);
    EXPECT_EQ(GetPhysics2DManager(), m_Manager);
    // The hooks are compared by address; the call through the pointer further down shows that the
    // installed function also reaches this scene's bodies.
    EXPECT_EQ(GetPlayerLoopHooks().physics2DFixedSimulate, &Physics2DFixedStepHook);
    EXPECT_EQ(GetPlayerLoopHooks().physics2DAfterFixedSteps, &Physics2DInterpolationHook);

    // The fixed-step hook steps by the time manager's fixed time step.
    Rigidbody2D& body = MakeBody("Body", 0.0f, 0.0f);
    GetPlayerLoopHooks().physics2DFixedSimulate();
    // The step changes the velocity first, to -9.81 * 0.02 = -0.1962, and then moves the body by
    // that velocity for 0.02 seconds, to -0.003924. Moving first would leave a body that starts at
    // rest at y 0.
    EXPECT_NEAR(body.GetPosition().y, -9.81f * 0.02f * 0.02f, 1e-6f);
}

TEST_F(Physics2DManagerTests, FreeFallOfFiftyStepsIsFollowedByTheTransformEachStep)
{
    Rigidbody2D& body = MakeBody("Falling", 0.0f, 0.0f);
    for (int step = 1; step <= 50; ++step)
    {
        m_Manager->SimulateStep(0.02f);
        // Asserted inside the loop so that the test stops at the first step where Transform and
        // body part, and names that step.
        ASSERT_FLOAT_EQ(TransformOfBody(body).GetPosition().y, body.GetPosition().y) << "step " << step;
    }
    // After step n the speed is n * 9.81 * 0.02, so the drop is 9.81 * 0.0004 * (1 + 2 + ... +
    // 50). The sum is 1275, which gives -5.0031; the exact fall over one second would be -4.905,
    // so the expected value belongs to this step size.
    EXPECT_NEAR(body.GetPosition().y, -9.81f * 0.02f * 0.02f * 1275.0f, 1e-3f);
    EXPECT_NEAR(TransformOfBody(body).GetPosition().y, -5.0031f, 1e-3f);
}

// List 63 takes the body at depth 63 and also the one at depth 70, while depth 62 still has a list
// of its own.
TEST_F(Physics2DManagerTests, BodiesAreFiledByDepthAndDeepOnesShareTheLastListInAddOrder)
{
    // A chain of 71 GameObjects: depth d is chain[d].
    std::vector<Deroz::GameObject*> chain;
    for (int depth = 0; depth <= 70; ++depth)
    {
        // The chain is complete before a body is added, so each body is first filed by its final
        // depth.
        chain.push_back(MakeGameObject("Link", {}));
        if (depth > 0)
            TransformOf(*chain[depth]).SetParent(&TransformOf(*chain[depth - 1]), kSetParentWorldPositionStays);
    }
    // The body at depth 70 joins before the one at 63, so the shared list has to read deepest,
    // at63. Sorting by true depth would give the reverse.
    Rigidbody2D& deepest = AddComponent<Rigidbody2D>(*chain[70]);
    Rigidbody2D& at63 = AddComponent<Rigidbody2D>(*chain[63]);
    Rigidbody2D& at62 = AddComponent<Rigidbody2D>(*chain[62]);
    Rigidbody2D& root = AddComponent<Rigidbody2D>(*chain[0]);

    EXPECT_EQ(Members(m_Manager->GetDepthList(0)), std::vector<const Rigidbody2D*>{&root});
    EXPECT_EQ(Members(m_Manager->GetDepthList(62)), std::vector<const Rigidbody2D*>{&at62});
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Members(m_Manager->GetDepthList(63)), (std::vector<const Rigidbody2D*>{&deepest, &at63}));

    // Re-parenting files a body again by its new depth.
    TransformOf(*chain[70]).SetParent(&TransformOf(*chain[1]), kSetParentWorldPositionStays);
    // The moved object now has two ancestors, chain[0] and chain[1], hence list 2. List 63 is
    // checked as well, to show that the body left it and that the other one stayed.
    EXPECT_EQ(Members(m_Manager->GetDepthList(2)), std::vector<const Rigidbody2D*>{&deepest});
    EXPECT_EQ(Members(m_Manager->GetDepthList(63)), std::vector<const Rigidbody2D*>{&at63});
}

TEST_F(Physics2DManagerTests, ParentIsWrittenBeforeChildAndBothEndAtTheirBodies)
{
    Deroz::GameObject* parent = MakeGameObject("Parent", {});
    Deroz::GameObject* child = MakeGameObject("Child", {});
    TransformOf(*child).SetParent(&TransformOf(*parent), kSetParentWorldPositionStays);
    TransformOf(*child).SetPosition(Vector3f(1.0f, 2.0f, 0.0f));
    // The child joins first: depth, not add order, decides.
    Rigidbody2D& childBody = AddComponent<Rigidbody2D>(*child);
    Rigidbody2D& parentBody = AddComponent<Rigidbody2D>(*parent);
    // The velocities pull apart on purpose. The child's body ends at x 1 - 0.02 = 0.98 while the
    // parent moves by 0.06. If the child were written first, the parent's write would carry it on
    // to 1.04, far outside the tolerance.
    parentBody.SetVelocity(Vector2f(3.0f, 4.0f));
    childBody.SetVelocity(Vector2f(-1.0f, 0.0f));

    m_Manager->SimulateStep(0.02f);
    const Vector3f parentPosition = TransformOf(*parent).GetPosition();
    const Vector3f childPosition = TransformOf(*child).GetPosition();
    EXPECT_FLOAT_EQ(parentPosition.x, parentBody.GetPosition().x);
    EXPECT_FLOAT_EQ(parentPosition.y, parentBody.GetPosition().y);
    // The child's world position is put together from its parent's pose and its own local one, so
    // it is compared with a tolerance; the root's position is held to float equality.
    EXPECT_NEAR(childPosition.x, childBody.GetPosition().x, 1e-5f);
    EXPECT_NEAR(childPosition.y, childBody.GetPosition().y, 1e-5f);
    EXPECT_NEAR(childBody.GetPosition().x, 1.0f - 0.02f, 1e-5f);
}

// A body whose Transform another body's write moves (a kinematic child, or a
// second body on the same GameObject) takes that move before its own pose is
// read, with other bodies written just before it.
TEST_F(Physics2DManagerTests, ABodyMovedByAnotherBodysWriteIsReadAfterThatWrite)
{
    // Checks the solver body and the Transform against the same point. A body that kept its old
    // pose fails here even when its Transform was carried along.
    const auto expectAt = [](const Rigidbody2D& body, const float x, const float y)
    {
        EXPECT_NEAR(body.GetPosition().x, x, 1e-5f);
        EXPECT_NEAR(body.GetPosition().y, y, 1e-5f);
        EXPECT_NEAR(TransformOfBody(body).GetPosition().x, x, 1e-5f);
        EXPECT_NEAR(TransformOfBody(body).GetPosition().y, y, 1e-5f);
    };
    // With no gravity and no velocity these two stand still. They only put earlier entries in the
    // depth list that the parent is filed in.
    for (int i = 0; i < 2; ++i)
        MakeBody("Leaf", static_cast<float>(i) * 3.0f, 10.0f).SetGravityScale(0.0f);
    Rigidbody2D& parent = MakeBody("Parent", 0.0f, 0.0f);
    parent.SetGravityScale(0.0f);
    parent.SetVelocity(Vector2f(3.0f, 4.0f));
    // The child gets no velocity, so its motion comes from the parent's write alone: (3, 4) * 0.02
    // = (0.06, 0.08) takes it from (1, 0) to (1.06, 0.08).
    Rigidbody2D& child = MakeBody("Child", 1.0f, 0.0f, &TransformOfBody(parent));
    child.SetIsKinematic(true);
    m_Manager->SimulateStep(0.02f);
    expectAt(parent, 0.06f, 0.08f);
    expectAt(child, 1.06f, 0.08f);

    Rigidbody2D& mover = MakeBody("Pair", 0.0f, -10.0f);
    mover.SetGravityScale(0.0f);
    mover.SetVelocity(Vector2f(-5.0f, 0.0f));
    // Two bodies on one GameObject share its Transform. The mover's write of -5 * 0.02 = -0.1
    // therefore moves the rider too, though the rider is kinematic and has no velocity.
    Rigidbody2D& rider = AddComponent<Rigidbody2D>(mover.GetGameObject());
    rider.SetIsKinematic(true);
    m_Manager->SimulateStep(0.02f);
    expectAt(mover, -0.1f, -10.0f);
    expectAt(rider, -0.1f, -10.0f);
    // The second step carries the child on by another (0.06, 0.08), so following the parent is not
    // limited to the first write.
    expectAt(child, 1.12f, 0.16f);
}

TEST_F(Physics2DManagerTests, WriteBackTurnsOnlyAboutZAndKeepsTheTilt)
{
    Rigidbody2D& body = MakeBody("Tilted", 0.0f, 0.0f);
    body.SetGravityScale(0.0f);
    const Quaternionf tilt = TiltAboutX(0.5f);
    // The tilt goes on the Transform and contains no turn about Z, so the body's angle starts at 0
    // and the angle read after the step is the turn of that one step.
    TransformOfBody(body).SetRotation(tilt);
    body.SetAngularVelocity(90.0f);

    m_Manager->SimulateStep(0.02f);
    const float angle = body.GetBody()->GetAngle();
    // Angular drag took its share of the velocity before the body turned.
    EXPECT_NEAR(angle, body.GetAngularVelocity() * 0.017453292f * 0.02f, 1e-6f);
    // 90 degrees per second is about 1.5708 radians per second, or 0.0314 radians in one step.
    // This check uses the velocity before drag, so it allows 1e-4 where the one above allows 1e-6.
    EXPECT_NEAR(angle, 90.0f * 0.017453292f * 0.02f, 1e-4f);
    const Quaternionf written = TransformOfBody(body).GetRotation();
    EXPECT_NEAR(GetRotationAngle2D(written), angle, 1e-5f);
    // Undoing the turn about Z leaves the tilt as it was.
    const Quaternionf untilted = Quaternionf(0.0f, 0.0f, std::sin(-angle * 0.5f), std::cos(-angle * 0.5f)) * written;
    EXPECT_NEAR(untilted.x, tilt.x, 1e-5f);
    EXPECT_NEAR(untilted.y, 0.0f, 1e-5f);
    EXPECT_NEAR(untilted.z, 0.0f, 1e-5f);
    EXPECT_NEAR(untilted.w, tilt.w, 1e-5f);
}

// The written rotation is Rz(body angle - current angle) * q, current angle
// 2 atan2(z, w) of q with w made non-negative, whatever q was turned to before
// and however far the body has turned (the half angle's sign shows past 2 pi).
TEST_F(Physics2DManagerTests, WriteBackTurnMatchesTheAngleDifferenceForAnyStartingRotation)
{
    // The start is the Transform's rotation before the step and bodyAngle the solver's angle in
    // radians. They disagree, and the write has to close the gap.
    struct Case
    {
        Quaternionf start;
        float bodyAngle;
    };
    // These are the half-angle terms of a turn by 0.6 radians. In the first case the body stands
    // at 1.0, so the write has to add 0.4.
    const float s = std::sin(0.3f);
    const float c = std::cos(0.3f);
    const Case cases[] = {
        {Quaternionf(0.0f, 0.0f, s, c), 1.0f},           // turned about Z already
        {Quaternionf(0.0f, 0.0f, -s, -c), -2.0f},        // the same turn with w < 0
        {Quaternionf(0.1f, -0.1f, 0.7f, 0.7f), 7.5f},    // tilted and turned, body past 2 pi
        {Quaternionf(0.0f, 0.0f, 1.0f, 0.0f), 0.5f},     // half a turn about Z
        {Quaternionf(1.0f, 0.0f, 0.0f, 0.0f), -9.0f},    // flipped about X: no turn about Z to read
        {Quaternionf(0.6f, 0.8f, 1e-30f, 1e-30f), 3.0f}, // a turn about Z too small to square in float
    };
    for (const Case& entry : cases)
    {
        Rigidbody2D& body = MakeBody("Turned", 0.0f, 0.0f);
        body.SetGravityScale(0.0f);
        TransformOfBody(body).SetRotation(entry.start);
        // Read back from the Transform so that the expected value is built on the rotation
        // actually stored, whatever SetRotation made of the input.
        const Quaternionf start = TransformOfBody(body).GetRotation();
        // Turns the solver body directly, so the Transform still holds the start rotation when the
        // step begins its write.
        body.GetBody()->SetTransform(SolverVec2(0.0f, 0.0f), entry.bodyAngle);

        m_Manager->SimulateStep(0.02f);
        const float angle = body.GetBody()->GetAngle();
        // A quaternion and its negative are the same rotation, but the checks below compare
        // components, so the sign has to be settled first. With w at least 0 the atan2 stays
        // within a quarter turn of 0, and the current angle within half a turn.
        Quaternionf q = start.w < 0.0f ? -start : start;
        // For the start (1, 0, 0, 0) both arguments are 0 and the angle is 0, so the body's angle
        // is applied whole. The start (0, 0, 1, 0) gives pi. The pair of 1e-30 gives pi / 2,
        // although the squares of both would vanish in float.
        const double current = 2.0 * std::atan2(static_cast<double>(q.z), static_cast<double>(q.w));
        const double half = 0.5 * (angle - current);
        const Quaternionf expected =
            Quaternionf(0.0f, 0.0f, static_cast<float>(std::sin(half)), static_cast<float>(std::cos(half))) * q;
        const Quaternionf written = TransformOfBody(body).GetRotation();
        EXPECT_NEAR(written.x, expected.x, 2e-6f) << entry.bodyAngle;
        EXPECT_NEAR(written.y, expected.y, 2e-6f) << entry.bodyAngle;
        EXPECT_NEAR(written.z, expected.z, 2e-6f) << entry.bodyAngle;
        EXPECT_NEAR(written.w, expected.w, 2e-6f) << entry.bodyAngle;
    }
}

TEST_F(Physics2DManagerTests, WriteBackOfATurnAboutZAloneGivesTheBodysTurnWhateverItsLength)
{
    struct Case
    {
        Quaternionf start;
        float bodyAngle;
        Quaternionf expected;
    };
    const float half = 0.5f * 2.5f;
    const Quaternionf turned(0.0f, 0.0f, std::sin(half), std::cos(half));
    // The first two starts have lengths 0.5 and about 1.84, yet both end as the unit rotation (0,
    // 0, 0.949, 0.315), so the start's length does not carry over. The third is only 5e-6 long and
    // ends as identity although the body stands at 2.5. In the last, half of 9 is 4.5, whose
    // cosine is about -0.211, and that sign has to survive.
    const Case cases[] = {
        {Quaternionf(0.0f, 0.0f, 0.3f, 0.4f), 2.5f, turned},                    // half the unit length
        {Quaternionf(0.0f, 0.0f, -1.2f, -1.4f), 2.5f, turned},                  // longer, w < 0
        {Quaternionf(0.0f, 0.0f, 3e-6f, 4e-6f), 2.5f, Quaternionf::identity()}, // too short to normalise
        {Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 9.0f,                             // past 2 pi: w < 0 kept
         Quaternionf(0.0f, 0.0f, std::sin(4.5f), std::cos(4.5f))},
    };
    for (const Case& entry : cases)
    {
        Rigidbody2D& body = MakeBody("TurnedAboutZ", 0.0f, 0.0f);
        body.SetGravityScale(0.0f);
        TransformOfBody(body).SetRotation(entry.start);
        body.GetBody()->SetTransform(SolverVec2(0.0f, 0.0f), entry.bodyAngle);

        m_Manager->SimulateStep(0.02f);
        const Quaternionf written = TransformOfBody(body).GetRotation();
        // Compared exactly: a turn about Z alone may not pick up even a rounding error of tilt.
        // The messages show start.z because three of the cases share the same body angle.
        EXPECT_EQ(written.x, 0.0f) << entry.start.z;
        EXPECT_EQ(written.y, 0.0f) << entry.start.z;
        EXPECT_NEAR(written.z, entry.expected.z, 2e-6f) << entry.start.z;
        EXPECT_NEAR(written.w, entry.expected.w, 2e-6f) << entry.start.z;
    }
}

TEST_F(Physics2DManagerTests, InterpolationBlendsTheLastTwoStepsAndExtrapolationRunsOnByVelocity)
{
    Rigidbody2D& interpolated = MakeBody("Interpolated", 0.0f, 0.0f);
    Rigidbody2D& extrapolated = MakeBody("Extrapolated", 5.0f, 0.0f);
    interpolated.SetInterpolation(kRigidbodyInterpolate);
    extrapolated.SetInterpolation(kRigidbodyExtrapolate);
    // Depth is set on the Transforms, as the bodies' positions have only x and y. The checks on z
    // below show that pose writes leave it alone.
    TransformOfBody(interpolated).SetPosition(Vector3f(0.0f, 0.0f, 3.0f));
    TransformOfBody(extrapolated).SetPosition(Vector3f(5.0f, 0.0f, -2.0f));
    interpolated.SetVelocity(Vector2f(1.0f, 0.0f));
    extrapolated.SetVelocity(Vector2f(1.0f, 0.0f));
    extrapolated.SetAngularVelocity(45.0f);

    m_Manager->SimulateStep(0.02f);
    // Read between the two steps, because the next step replaces the body's position and this pose
    // is the older end of the blend.
    const float previousY = interpolated.GetPosition().y;
    const float previousX = interpolated.GetPosition().x;
    m_Manager->SimulateStep(0.02f);
    const float latestY = interpolated.GetPosition().y;
    const float latestX = interpolated.GetPosition().x;
    const Vector2f extrapolatedAt = extrapolated.GetPosition();
    const Vector2f velocity = extrapolated.GetVelocity();
    const float angle = extrapolated.GetBody()->GetAngle();
    // This is in degrees per second while the solver's angle is in radians, hence the factor
    // 0.017453292 in the check below. At 45 degrees per second, 0.008 seconds add about 0.0063
    // radians.
    const float degreesPerSecond = extrapolated.GetAngularVelocity();

    // 0.008 of a 0.02 step is a share of 0.4. The interpolated body went from x 0.02 to 0.04 and
    // is shown at 0.028, behind its latest pose; the extrapolated one stands at 5.04 and is shown
    // at 5.048, ahead of it.
    m_Manager->InterpolatePoses(0.008f, 0.02f);
    const Vector3f shown = TransformOfBody(interpolated).GetPosition();
    EXPECT_NEAR(shown.x, previousX + 0.4f * (latestX - previousX), 1e-5f);
    EXPECT_NEAR(shown.y, previousY + 0.4f * (latestY - previousY), 1e-5f);
    EXPECT_FLOAT_EQ(shown.z, 3.0f);

    const Vector3f ahead = TransformOfBody(extrapolated).GetPosition();
    EXPECT_NEAR(ahead.x, extrapolatedAt.x + 0.008f * velocity.x, 1e-5f);
    EXPECT_NEAR(ahead.y, extrapolatedAt.y + 0.008f * velocity.y, 1e-5f);
    EXPECT_FLOAT_EQ(ahead.z, -2.0f);
    EXPECT_NEAR(GetRotationAngle2D(TransformOfBody(extrapolated).GetRotation()),
                angle + 0.008f * degreesPerSecond * 0.017453292f, 1e-6f);
    // Interpolation moves Transforms only: the bodies stay at the step's poses.
    EXPECT_FLOAT_EQ(interpolated.GetPosition().y, latestY);
    EXPECT_FLOAT_EQ(extrapolated.GetPosition().x, extrapolatedAt.x);
}

TEST_F(Physics2DManagerTests, TheLoopHooksStepWithTheFixedTimeAndInterpolateByTheFramesShareOfAStep)
{
    Rigidbody2D& body = MakeBody("Looped", 0.0f, 0.0f);
    body.SetInterpolation(kRigidbodyInterpolate);
    // Set before the clock is installed and reset, so that the time manager never reads a value
    // left from elsewhere.
    gPhysics2DClock = 100.0;
    m_Time->SetClock(&Physics2DTestClock);
    m_Time->ResetTime(true);
    m_Time->Update();

    int fixedSteps = 0;
    for (int frame = 0; frame < 6; ++frame)
    {
        // A frame of 0.031 seconds is no multiple of the 0.02 step, so frames leave a remainder
        // for the interpolation to show. The six frames add up to 0.186 seconds, or 9.3 steps, so
        // a remainder is left at the end too.
        gPhysics2DClock += 0.031;
        m_Time->Update();
        while (m_Time->StepFixedTime())
        {
            // Fixed behaviours run before the physics of the same step. The interpolation hook
            // runs once per frame after the loop, when the frame's last step has set the latest
            // pose.
            GetFixedBehaviourManager().Update();
            GetPlayerLoopHooks().physics2DFixedSimulate();
            ++fixedSteps;
        }
        GetPlayerLoopHooks().physics2DAfterFixedSteps();
    }
    ASSERT_GE(fixedSteps, 3);

    // The frame shows the share of the next step that has passed.
    const Rigidbody2DMotionState& motion = body.GetMotionState();
    const float elapsed =
        static_cast<float>(m_Time->GetCurTime()) - static_cast<float>(m_Time->GetFixedTime().currentTime);
    const float t = elapsed / 0.02f;
    // At a share of 0 or 1 the shown pose would equal one of the two step poses, and the blend
    // check below would prove little.
    ASSERT_GT(t, 0.0f);
    ASSERT_LT(t, 1.0f);
    EXPECT_NEAR(TransformOfBody(body).GetPosition().y,
                motion.previousPosition.y + t * (motion.latestPosition.y - motion.previousPosition.y), 1e-5f);
    EXPECT_FLOAT_EQ(motion.latestPosition.y, body.GetPosition().y);
    // Built on the counted steps, so it holds however the time manager splits the frames. Nine
    // steps, for example, would give 0.003924 * 45 = 0.1766 below the start.
    EXPECT_NEAR(body.GetPosition().y, -9.81f * 0.02f * 0.02f * fixedSteps * (fixedSteps + 1) / 2.0f, 1e-4f);
}

TEST_F(Physics2DManagerTests, ContactFilterAnswersByBodyTypesTriggersAndLayersInEitherOrder)
{
    // The object gets its parent before the collider is added, so the collider is created with the
    // body already above it. Without a parent it has no body and counts as static.
    const auto makeCollider = [&](const char* name, const uint32_t layer, Transform* parent) -> Collider2D&
    {
        Deroz::GameObject* gameObject = MakeGameObject(name, {});
        gameObject->SetLayer(layer);
        if (parent != nullptr)
            TransformOf(*gameObject).SetParent(parent, kSetParentWorldPositionStays);
        return *static_cast<Collider2D*>(FakeAddComponent(*gameObject, CircleCollider2D::kClassID));
    };
    Rigidbody2D& dynamic = MakeBody("Dynamic", 0.0f, 0.0f);
    Rigidbody2D& kinematic = MakeBody("Kinematic", 3.0f, 0.0f);
    kinematic.SetIsKinematic(true);
    Collider2D& onDynamic = makeCollider("On dynamic", 5, &TransformOfBody(dynamic));
    Collider2D& onKinematic = makeCollider("On kinematic", 0, &TransformOfBody(kinematic));
    Collider2D& groundA = makeCollider("Ground A", 9, nullptr);
    Collider2D& groundB = makeCollider("Ground B", 0, nullptr);
    ContactFilter2D& filter = GetPhysics2DState()->filter;
    // The fixtures are looked up at each call, so after Recreate the filter is asked about the
    // ones then in place.
    const auto collide = [&](Collider2D& a, Collider2D& b)
    { return filter.ShouldCollide(a.GetFixtures()[0], b.GetFixtures()[0]); };

    // Ground against ground, and kinematic against ground, have no dynamic body on either side and
    // are refused. One dynamic body is enough to let a pair through.
    EXPECT_FALSE(collide(groundA, groundB));
    EXPECT_FALSE(collide(onKinematic, groundB));
    EXPECT_TRUE(collide(onDynamic, groundB));
    EXPECT_TRUE(collide(onDynamic, onKinematic));
    // A trigger lets static and kinematic colliders meet.
    groundB.SetIsTrigger(true);
    groundB.Recreate(false, nullptr);
    EXPECT_TRUE(collide(groundA, groundB));
    EXPECT_TRUE(collide(onKinematic, groundB));

    // Layer 5's row drops layer 9: the pair is ignored whichever fixture comes first.
    EXPECT_TRUE(collide(onDynamic, groundA));
    // Clears one bit of row 5 and leaves row 9 as it is, so the swapped check shows that the
    // answer does not hang on which fixture's row is looked up first. Layer 0 keeps its bit and
    // still collides.
    m_Settings->m_LayerCollisionMatrix[5] &= ~(1u << 9);
    EXPECT_FALSE(collide(onDynamic, groundA));
    EXPECT_FALSE(collide(groundA, onDynamic));
    EXPECT_TRUE(collide(onDynamic, groundB));
    // The world has to hold this same filter, or the answers above would not apply to the pairs it
    // meets while stepping.
    EXPECT_EQ(GetPhysics2DWorld()->GetContactManager().m_ContactFilter, &filter);
}

TEST_F(Physics2DManagerTests, WritingPosesGivesTheTransformMessageBackOnlyToClassesThatHadIt)
{
    Rigidbody2D& body = MakeBody("Writer", 0.0f, 0.0f);
    body.SetInterpolation(kRigidbodyInterpolate);
    const MessageHandler& handler = *GetMessageHandler();
    const int32_t message = kOnTransformChanged.messageID;
    // Asserted first, because support after the writes only shows that it was given back if it was
    // there before them.
    ASSERT_TRUE(handler.HasSupport(CircleCollider2D::kClassID, message));
    ASSERT_TRUE(handler.HasSupport(Rigidbody2D::kClassID, message));

    m_Manager->SimulateStep(0.02f);
    m_Manager->SimulateStep(0.02f);
    // Two steps and an interpolation, so that both kinds of pose write have run before support is
    // checked again.
    m_Manager->InterpolatePoses(0.01f, 0.02f);
    EXPECT_TRUE(handler.HasSupport(CircleCollider2D::kClassID, message));
    EXPECT_TRUE(handler.HasSupport(Rigidbody2D::kClassID, message));
    EXPECT_TRUE(m_Manager->IsTransformSyncEnabled());
}

// Bodies whose game objects carry a component (class 33) that records "OnTransformChanged".
class Physics2DPoseMessageTests : public Physics2DManagerTests
{
protected:
    static constexpr int32_t kListenerClassID = 33;
    // Static because Record is registered as a plain function and has no fixture to reach. The
    // contents therefore outlive a test.
    static inline std::vector<std::string> messages;
    // The next message adds a listener to this game object.
    static inline Deroz::GameObject* growNext = nullptr;

    void SetUp() override
    {
        // The base goes first, and clearing afterwards also drops anything recorded while the
        // scene was being set up.
        Physics2DManagerTests::SetUp();
        messages.clear();
        growNext = nullptr;
    }

    void RegisterHandlers() override
    {
        // The argument kind given here has to match Record, which reads the argument's intValue.
        Deroz::GameObject::RegisterMessageHandler(kListenerClassID, kOnTransformChanged, &Record, kMessageArgumentInt);
    }

    static void Record(Object* receiver, int32_t, const MessageArgument& argument)
    {
        // An entry is the receiver's name and the integer argument, as in "Heard 3". It is stored
        // before a listener is added, so the entries follow the order of delivery.
        messages.push_back(std::string(receiver->GetName()) + " " + std::to_string(argument.value.intValue));
        // The exchange empties growNext before the component is added, so one request adds one
        // listener however many messages follow.
        if (Deroz::GameObject* const target = std::exchange(growNext, nullptr))
            FakeAddComponent(*target, kListenerClassID);
    }
};

TEST_F(Physics2DPoseMessageTests, EachPoseWriteTellsTheOtherListenersOnceAndALateListenerToo)
{
    std::vector<Rigidbody2D*> bodies;
    for (const char* name : {"Quiet", "Heard", "Late"})
    {
        // The size is taken before the body is pushed, which places the three at x 0, 3 and 6.
        Rigidbody2D& body = MakeBody(name, static_cast<float>(bodies.size()) * 3.0f, 0.0f);
        body.SetInterpolation(kRigidbodyInterpolate);
        bodies.push_back(&body);
    }
    FakeAddComponent(bodies[1]->GetGameObject(), kListenerClassID);

    m_Manager->SimulateStep(0.02f);
    m_Manager->SimulateStep(0.02f);
    m_Manager->InterpolatePoses(0.01f, 0.02f);
    // Two steps and one interpolation are three writes, with one message for each. Quiet and Late
    // are written as well but have no listener, so they leave no entry.
    EXPECT_EQ(messages, (std::vector<std::string>{"Heard 3", "Heard 3", "Heard 3"}));

    // A listener added after the module has walked the bodies is told from the next write on.
    messages.clear();
    FakeAddComponent(bodies[2]->GetGameObject(), kListenerClassID);
    m_Manager->SimulateStep(0.02f);
    m_Manager->InterpolatePoses(0.01f, 0.02f);
    // Within one write the bodies are told in the order they were made, so Heard comes before Late
    // both times.
    EXPECT_EQ(messages, (std::vector<std::string>{"Heard 3", "Late 3", "Heard 3", "Late 3"}));
}

TEST_F(Physics2DPoseMessageTests, AListenerAddedWhileTheWritesAreToldIsToldInTheSameDelivery)
{
    Rigidbody2D& first = MakeBody("First", 0.0f, 0.0f);
    Rigidbody2D& second = MakeBody("Second", 3.0f, 0.0f);
    FakeAddComponent(first.GetGameObject(), kListenerClassID);
    FakeAddComponent(second.GetGameObject(), kListenerClassID);
    m_Manager->SimulateStep(0.02f); // the creation's pending changes join the first write
    messages.clear();
    m_Manager->SimulateStep(0.02f);
    EXPECT_EQ(messages, (std::vector<std::string>{"First 3", "Second 3"}));

    // Added behind the listener being told: the same walk reaches it.
    messages.clear();
    growNext = &first.GetGameObject();
    m_Manager->SimulateStep(0.02f);
    // The first "First" message gives that same object a second listener, and the walk goes on to
    // it: two entries for First, one for Second.
    EXPECT_EQ(messages, (std::vector<std::string>{"First 3", "First 3", "Second 3"}));

    // Added to a body written later in the same pass: that write tells it too.
    messages.clear();
    growNext = &second.GetGameObject();
    m_Manager->SimulateStep(0.02f);
    // First still has its two listeners from before. The first message now gives Second another
    // one before Second is told, so each body leaves two entries.
    EXPECT_EQ(messages, (std::vector<std::string>{"First 3", "First 3", "Second 3", "Second 3"}));
}

TEST_F(Physics2DPoseMessageTests, AListenerAddedToAQuietBodyWrittenLaterInThePassIsTold)
{
    Rigidbody2D& first = MakeBody("First", 0.0f, 0.0f);
    Rigidbody2D& second = MakeBody("Second", 3.0f, 0.0f);
    FakeAddComponent(first.GetGameObject(), kListenerClassID);
    m_Manager->SimulateStep(0.02f);
    messages.clear();
    m_Manager->SimulateStep(0.02f);
    // The baseline: Second's pose is written too, but nothing on it listens.
    EXPECT_EQ(messages, (std::vector<std::string>{"First 3"}));

    // Second had no listener when the pass collected its writes; the one the first
    // write's handler gives it is told of its write in the same pass.
    messages.clear();
    growNext = &second.GetGameObject();
    m_Manager->SimulateStep(0.02f);
    EXPECT_EQ(messages, (std::vector<std::string>{"First 3", "Second 3"}));
}

TEST_F(Physics2DManagerTests, ANonFinitePoseIsResetToTheOriginAtRestWhileOthersStepOn)
{
    // Placed away from the origin so that a reset cannot be mistaken for a body that never moved.
    Rigidbody2D& broken = MakeBody("Broken", 4.0f, 4.0f);
    Rigidbody2D& healthy = MakeBody("Healthy", -4.0f, 0.0f);
    // Set on the solver body, so the bad value is in place when the step integrates it into the
    // position.
    broken.GetBody()->SetLinearVelocity(SolverVec2(std::numeric_limits<float>::quiet_NaN(), 0.0f));

    // Opened before the step so that it would catch anything the reset logs; none is expected.
    LogCapture capture;
    m_Manager->SimulateStep(0.02f);
    EXPECT_TRUE(capture.Entries().empty());
    // Exact checks suffice, since a NaN left in a position or velocity would compare unequal to 0.
    EXPECT_EQ(broken.GetPosition(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(broken.GetVelocity(), Vector2f(0.0f, 0.0f));
    EXPECT_EQ(TransformOfBody(broken).GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(healthy.GetPosition().y, -9.81f * 0.02f * 0.02f, 1e-6f);
    EXPECT_FLOAT_EQ(TransformOfBody(healthy).GetPosition().x, -4.0f);
}
} // namespace
