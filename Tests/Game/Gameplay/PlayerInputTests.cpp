/*
 * Drives PlayerInput against a fake world of touches, keys, mouse, preferences and body position,
 * and checks the target point it answers. A test fills the fake world, calls GetTargetPosition
 * once per imagined frame, and compares both the answer and the state kept between calls: the
 * stored target and the tracked finger. Because that state carries over, the order of the calls
 * within a test matters. Ten screen units make one world unit here, with both origins at the same
 * place, so a touch at (79, 0) lies at 7.9.
 */
#include <gtest/gtest.h>

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/UI/GameUI.h"
#include "GameplayTestSupport.h"
#include "Platform/ManagedRuntime/ManagedException.h"

namespace
{
using DerozEngine::Vector2;
using DerozEngine::Vector3;
using game::PlayerInput;

// Touch phases as MakeTouch takes them. A finger in either of the last two is not captured, and a
// tracked finger that reports kEnded is released.
constexpr int32_t kBegan = 0;
constexpr int32_t kMoved = 1;
constexpr int32_t kEnded = 3;
constexpr int32_t kCancelled = 4;

class PlayerInputTest : public GameplayTest
{
protected:
    // Returns an input that has been through start-up. The option is stored before Start runs, and
    // mode is set after Construct, which fills in defaults, but before Start, which may still
    // change it. A dragControl of 0 gives direct control, 1 gives dragging by finger movement.
    PlayerInput* StartedInput(const int32_t dragControl, const int32_t mode = PlayerInput::kTouchMode)
    {
        FakeWorld().intPrefs[game::literals::PrefTwoWayOption] = dragControl;
        PlayerInput* const input = MakeComponent<PlayerInput>();
        input->Construct();
        input->mode = mode;
        input->Start();
        return input;
    }
};

void ExpectPoint(const Vector2 actual, const float x, const float y, const char* what)
{
    EXPECT_NEAR(actual.x, x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, y, 1e-5f) << what;
}

TEST_F(PlayerInputTest, StartUpDerivesFireFlagsAndWritesTheMissingTouchOffset)
{
    PlayerInput* const input = MakeComponent<PlayerInput>();
    input->Construct();
    // The offset passes through three values in this test: 1.75 from construction, 1.5 once
    // start-up applies setting 0, and 0.5 for setting 1.
    ExpectPoint(input->touchOffset, 1.75f, 0.0f, "before start-up");
    input->manualFire = true;
    input->forceTouchMode = true;
    // Deliberately at odds with forceTouchMode, so that the touch mode found after Start can only
    // come from the flag.
    input->mode = PlayerInput::kKeysAndMouseMode;
    input->Start();
    EXPECT_FALSE(input->autoFire);
    EXPECT_EQ(input->mode, PlayerInput::kTouchMode);
    ExpectPoint(input->noTouchMarker, 999.0f, 999.0f, "marker");
    ExpectPoint(input->lastTouchWorld, 999.0f, 999.0f, "last touch");
    // Counted before it is read: operator[] would insert a 0 for a missing key, and the next check
    // would then pass even if start-up had written nothing.
    ASSERT_EQ(FakeWorld().intPrefs.count(game::literals::PrefTouchOffset), 1u);
    EXPECT_EQ(FakeWorld().intPrefs[game::literals::PrefTouchOffset], 0) << "written when missing";
    ExpectPoint(input->touchOffset, 1.5f, 0.0f, "large offset");

    FakeWorld().intPrefs[game::literals::PrefTouchOffset] = 1;
    // A changed preference takes effect through this call; start-up is not run again.
    input->ApplyTouchOffsetSetting();
    ExpectPoint(input->touchOffset, 0.5f, 0.0f, "small offset");
}

TEST_F(PlayerInputTest, LockAndOverlayAnswerBeforeAnyDevice)
{
    PlayerInput* const input = StartedInput(0);
    FakeWorld().bodyPosition = Vector3(1.0f, 2.0f, 0.0f);
    // Locking keeps the body's position of this moment, (1, 2). The body then moves to (3, 3) so
    // that a lock following the body would be noticed.
    input->SetTargetLocked(true);
    FakeWorld().bodyPosition = Vector3(3.0f, 3.0f, 0.0f);
    FakeWorld().menuOpen = true;
    FakeWorld().touches = {MakeTouch(1, Vector2(30, 30), kMoved)};
    ExpectPoint(input->GetTargetPosition(), 1.0f, 2.0f, "locked, under the overlay, finger down");
    EXPECT_EQ(input->trackedFingerId, -1) << "no touch read while locked";

    // The overlay is still open, so the stored target is looked at before the next query replaces
    // it with the overlay's resting point on the left of the view.
    input->SetTargetLocked(false);
    ExpectPoint(input->target, 3.0f, 3.0f, "unlocking snaps to the body");
    ExpectPoint(input->GetTargetPosition(), -0.75f * kHalfWidth, 0.0f, "overlay");
    ExpectPoint(input->target, -0.75f * kHalfWidth, 0.0f, "stored");
}

TEST_F(PlayerInputTest, DirectControlCapturesNearFingersOnlyAndKeepsThem)
{
    PlayerInput* const input = StartedInput(0);
    struct Case
    {
        const char* what;
        DerozEngine::Touch touch;
        bool captured;
    };
    // The rows share one input and a captured finger stays captured, so the capturing row has to
    // come last. The limit is strict: 8 units from the body is too far, 7.9 is near enough and
    // answers 7.9 + 1.5 = 9.4.
    const Case cases[] = {
        {"at 8 units", MakeTouch(1, Vector2(80, 0), kBegan), false},
        {"ended", MakeTouch(1, Vector2(10, 0), kEnded), false},
        {"cancelled", MakeTouch(1, Vector2(10, 0), kCancelled), false},
        {"at 7.9 units", MakeTouch(1, Vector2(79, 0), kBegan), true},
    };
    for (const Case& row : cases)
    {
        FakeWorld().touches = {row.touch};
        const Vector2 answer = input->GetTargetPosition();
        if (row.captured)
            ExpectPoint(answer, 7.9f + 1.5f, 0.0f, row.what);
        else
            ExpectPoint(answer, 0.0f, 0.0f, row.what); // the (0, 0) target answers the body
        EXPECT_EQ(input->trackedFingerId, row.captured ? 1 : -1) << row.what;
    }

    // Captured: a second finger is ignored, even near the player.
    FakeWorld().touches = {MakeTouch(2, Vector2(5, 5), kBegan), MakeTouch(1, Vector2(60, 20), kMoved)};
    // Finger 1 is found by its id although it is second in the list: (60, 20) is (6, 2) in the
    // world, plus the offset of 1.5 gives (7.5, 2).
    ExpectPoint(input->GetTargetPosition(), 7.5f, 2.0f, "the captured finger, no clamping");
    // Lifted: tracking ends and the stored target holds.
    FakeWorld().touches = {MakeTouch(1, Vector2(60, 20), kEnded)};
    ExpectPoint(input->GetTargetPosition(), 7.5f, 2.0f, "held");
    EXPECT_EQ(input->trackedFingerId, -1);
}

TEST_F(PlayerInputTest, DragControlMovesByFingerDeltasWithinTheClampedView)
{
    PlayerInput* const input = StartedInput(1);
    input->target = Vector2(1.0f, 1.0f);
    // Some 28 units from the origin, yet captured: dragging has no nearness limit. The first frame
    // only notes the finger's point, as there is no earlier one to subtract.
    FakeWorld().touches = {MakeTouch(4, Vector2(200, 200), kBegan)};
    ExpectPoint(input->GetTargetPosition(), 1.0f, 1.0f, "capture: unchanged");
    EXPECT_EQ(input->trackedFingerId, 4);

    FakeWorld().touches = {MakeTouch(4, Vector2(210, 195), kMoved)};
    ExpectPoint(input->GetTargetPosition(), 2.0f, 0.5f, "moved by (1, -0.5)");

    // The finger moves by (29, 20.5) units, far past the view; the target stops at the full half
    // width but at 0.9 of the half height.
    FakeWorld().touches = {MakeTouch(4, Vector2(500, 400), kMoved)};
    ExpectPoint(input->GetTargetPosition(), kHalfWidth, 0.9f * kHalfHeight, "clamped");
    FakeWorld().touches = {MakeTouch(4, Vector2(-900, -900), kMoved)};
    ExpectPoint(input->GetTargetPosition(), -kHalfWidth, -0.9f * kHalfHeight, "clamped below");

    // Another finger examined first resets the previous point: the next
    // delta of the tracked one is zero.
    FakeWorld().touches = {MakeTouch(5, Vector2(0, 0), kBegan), MakeTouch(4, Vector2(-880, -900), kMoved)};
    ExpectPoint(input->GetTargetPosition(), -kHalfWidth, -0.9f * kHalfHeight, "zero delta after another finger");
    // Finger 4 has moved right by 2 units and now by 1 more. From the left edge either move would
    // show in the target, so its staying there proves the delta was dropped.
    FakeWorld().touches = {MakeTouch(5, Vector2(0, 0), kMoved), MakeTouch(4, Vector2(-870, -900), kMoved)};
    ExpectPoint(input->GetTargetPosition(), -kHalfWidth, -0.9f * kHalfHeight, "again reset by finger 5");

    FakeWorld().touches = {};
    ExpectPoint(input->GetTargetPosition(), -kHalfWidth, -0.9f * kHalfHeight, "no touch holds");
    EXPECT_EQ(input->trackedFingerId, -1);
}

TEST_F(PlayerInputTest, KeysAndMouseSetTheTargetAroundTheBody)
{
    PlayerInput* const input = StartedInput(0, PlayerInput::kKeysAndMouseMode);
    FakeWorld().bodyPosition = Vector3(1.0f, -1.0f, 0.0f);
    struct Case
    {
        const char* what;
        std::set<int32_t> keys;
        float x;
        float y;
    };
    // A held key puts the target 2.3 units from the body on its axis, as in -1 + 2.3 = 1.3 for W.
    // Opposite keys do not cancel: down wins over up, and left over right.
    const Case cases[] = {
        {"none", {}, 1.0f, -1.0f},
        {"W", {119}, 1.0f, 1.3f},
        {"up arrow", {273}, 1.0f, 1.3f},
        {"W and S", {119, 115}, 1.0f, -3.3f},
        {"D and A", {100, 97}, -1.3f, -1.0f},
        {"right and down arrows", {275, 274}, 3.3f, -3.3f},
    };
    for (const Case& row : cases)
    {
        FakeWorld().keysHeld = row.keys;
        ExpectPoint(input->GetTargetPosition(), row.x, row.y, row.what);
    }

    FakeWorld().keysHeld = {};
    FakeWorld().mousePosition = Vector3(40.0f, 20.0f, 0.0f);
    FakeWorld().mouseButtonsHeld = {0};
    ExpectPoint(input->GetTargetPosition(), 1.0f, -1.0f, "primary button: keys path");
    FakeWorld().mouseButtonsHeld = {1};
    ExpectPoint(input->GetTargetPosition(), 4.0f, 2.0f, "secondary button follows the pointer");

    FakeWorld().keysHeld = {101, 113};
    EXPECT_TRUE(input->GetKeyE());
    EXPECT_TRUE(input->GetKeyQ());
    input->mode = PlayerInput::kTouchMode;
    EXPECT_FALSE(input->GetKeyE()) << "touch mode ignores a hardware keyboard";
    EXPECT_FALSE(input->GetKeyQ());

    // The E and Q keys and the secondary button are still held, with the pointer at (4, 2), yet
    // this mode reads neither and falls back to the stored target.
    input->mode = 2;
    input->target = Vector2(0.0f, 0.0f);
    FakeWorld().bodyPosition = Vector3(2.0f, 3.0f, 0.0f);
    ExpectPoint(input->GetTargetPosition(), 2.0f, 3.0f, "(0, 0) answers the body");
    ExpectPoint(input->target, 0.0f, 0.0f, "without storing it");
}

TEST_F(PlayerInputTest, MissingSingletonsAndCameraRaiseNullReference)
{
    PlayerInput* const input = StartedInput(0);
    FakeWorld().touches = {MakeTouch(1, Vector2(10, 0), kBegan)};
    FakeWorld().hasCamera = false;
    EXPECT_THROW(input->GetTargetPosition(), AotExceptionWrapper);
    // The camera is put back first, so that the second exception can only be due to the missing
    // game UI.
    FakeWorld().hasCamera = true;
    game::framework::GameUI::Instance = nullptr;
    EXPECT_THROW(input->GetTargetPosition(), AotExceptionWrapper);
}
} // namespace
