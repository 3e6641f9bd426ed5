// Motion sensors, controllers, heading and the touch-driven mouse over the
// platform fakes, with the engine's input manager and GUI event queue.

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "Classes/Sensors.h"
#include "Platform/CoreLocation/Location.h"
#include "Platform/CoreMotion/MotionManager.h"
#include "Platform/GameController/GameController.h"
#include "Platform/UIKit/HardwareKeys.h"
#include "Platform/UIKit/Touch.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Platform/SensorReports.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Screen/ScreenManagerIPhone.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
// Orientation code that the query below hands to the sensor code. Tests write it directly, and
// SetUp puts it back to 1 so that no value carries over into the next test.
int gTestContentOrientation = 1;

int TestContentOrientation()
{
    return gTestContentOrientation;
}

// Registers its own settings and input manager in the manager context for each test, while the GUI
// event queue is made once and shared by all of them. Tests drive the fakes, call the sensor or
// touch functions and read the result from the input manager, the queue or the sensor readings.
class SensorsTests : public SettingsManagerTest
{
protected:
    void SetUp() override
    {
        SettingsManagerTest::SetUp();
        static bool queueCreated = false;
        // SetUp runs before each test, but the initialise callbacks must run only once per
        // process. The queue therefore outlives a test and is emptied below every time.
        if (!queueCreated)
        {
            GUIEventManager::RegisterInitCleanup();
            ExecuteInitializeCallbacks();
            queueCreated = true;
        }
        GetGUIEventManager()->Clear();
        m_Settings = Create<PlayerSettings>();
        m_Input = Create<InputManager>();
        // A failed assertion here leaves SetUp early. The test body is then skipped, but TearDown
        // still runs.
        ASSERT_TRUE(SetManagerInContext(kPlayerSettings, m_Settings));
        ASSERT_TRUE(SetManagerInContext(kInputManager, m_Input));
        gTestContentOrientation = 1;
        SetContentOrientationQuery(&TestContentOrientation);
        MotionHardware::Reset();
        ResetSensorReadings();
        ResetTouchInput();
    }

    void TearDown() override
    {
        // The base class is set up first and torn down last, so these resets run before it takes
        // its own state down.
        ResetSensorsAndControllers();
        SetContentOrientationQuery(nullptr);
        GameControllerFake::Reset();
        ReleaseTouchInput();
        SettingsManagerTest::TearDown();
    }

    // One frame's input steps: controllers, then the end-of-frame reset.
    bool ControllerFrameKey(const int keyCode)
    {
        // The key has to be read between the update and the reset, because the reset ends the
        // frame's input.
        UpdateGameControllers();
        const bool down = m_Input->GetKey(keyCode);
        m_Input->ResetFrameInput();
        return down;
    }

    PlayerSettings* m_Settings = nullptr;
    InputManager* m_Input = nullptr;
};

TEST_F(SensorsTests, AccelerationIsTurnedIntoTheContentOrientation)
{
    m_Settings->accelerometerFrequency = 60;
    StartMotionSensors();
    // The same device vector (1, 0) is posted in each case. Orientations 1 and 2 give opposite
    // results, as do 3 and 4, and z passes through unturned.
    const struct
    {
        int orientation;
        float x;
        float y;
    } cases[] = {{1, 1.0f, 0.0f}, {3, 0.0f, 1.0f}, {2, -1.0f, 0.0f}, {4, 0.0f, -1.0f}};
    for (const auto& test : cases)
    {
        gTestContentOrientation = test.orientation;
        // The orientation is changed before the update, and the queue is emptied before the post,
        // so the one sample copied below can only come from this case.
        UpdateMotionSensors();
        ClearAccelerometerQueue();
        MotionHardware::PostAcceleration(1.0, 0.0, 0.5, 3.0);
        AccelerometerSample sample{};
        ASSERT_EQ(CopyAccelerometerSamples(&sample, 1), 1);
        // Exact comparison works because quarter turns only swap or negate the components. A
        // negated zero still equals 0.0f.
        EXPECT_EQ(sample.x, test.x) << test.orientation;
        EXPECT_EQ(sample.y, test.y) << test.orientation;
        EXPECT_EQ(sample.z, 0.5f) << test.orientation;
    }
}

TEST_F(SensorsTests, TheAccelerometerRunsAtTheSettingsFrequencyAndStartsOnce)
{
    m_Settings->accelerometerFrequency = 60;
    StartMotionSensors();
    EXPECT_DOUBLE_EQ(MotionHardware::GetAccelerometerUpdateInterval(), 1.0 / 60.0);
    StartMotionSensors();
    // The second start is ignored while the sensors run, so the count stays at 1.
    EXPECT_EQ(MotionHardware::GetAccelerometerStarts(), 1);
    // Without this reset the next start would be ignored as a repeat, and the zero frequency case
    // would prove nothing.
    ResetSensorsAndControllers();

    m_Settings->accelerometerFrequency = 0;
    StartMotionSensors();
    // The start count is not cleared by the reset above, so 1 still means that frequency 0 started
    // nothing.
    EXPECT_EQ(MotionHardware::GetAccelerometerStarts(), 1);
    MotionHardware::PostAcceleration(1.0, 0.0, 0.0, 1.0);
    EXPECT_EQ(GetAccelerometerSampleCount(), 0);
}

TEST_F(SensorsTests, DeviceMotionAndAttitudeAreReportedInContentSpace)
{
    // The gyroscope switch is off: nothing is read, the attitude stays the identity.
    StartMotionSensors();
    MotionHardware::SetGyroRate(CMRotationRate{1.0, 2.0, 3.0});
    UpdateMotionSensors();
    EXPECT_EQ(GetSensorReadings().rotationRate.x, 0.0f);
    // The attitude is a quaternion with w last, so the identity is (0, 0, 0, 1).
    EXPECT_EQ(GetSensorReadings().attitude[3], 1.0f);

    // A quarter turn about z in landscape right undoes the content's turn.
    float attitude[4] = {0.0f, 0.0f, 0.70710677f, 0.70710677f};
    // The input is a 90 degree turn about z, with sin 45 and cos 45 both about 0.7071. The result
    // is (0, 0, 0, -1), which is the same rotation as the identity, because a quaternion and its
    // negative describe one rotation. That is why w is compared with -1.
    CompensateAttitudeForOrientation(3, attitude);
    EXPECT_NEAR(attitude[2], 0.0f, 1e-6f);
    EXPECT_NEAR(attitude[3], -1.0f, 1e-6f);
}

TEST_F(SensorsTests, APausePressLastsOneFrameAndTwoPressesCancel)
{
    GameControllerFake::InstallFramework();
    GCController* const controller = GameControllerFake::Connect(true, false);
    // Button key codes are 330 + 20 * joystick + button, where joystick 0 stands for any joystick.
    // Joystick 2 button 13 is 370 + 13 = 383.
    constexpr int kJoystick1Button0 = 350;
    constexpr int kJoystickButton0 = 330;
    EXPECT_FALSE(ControllerFrameKey(kJoystick1Button0)); // installs the pause handler

    GameControllerFake::PressPause(controller);
    // The helper is not used here because it resets the frame's input before the key-down edge
    // could be checked.
    UpdateGameControllers();
    EXPECT_TRUE(m_Input->GetKeyDown(kJoystick1Button0));
    EXPECT_TRUE(m_Input->GetKeyDown(kJoystickButton0));
    m_Input->ResetFrameInput();
    EXPECT_FALSE(ControllerFrameKey(kJoystick1Button0));
    EXPECT_FALSE(m_Input->GetKey(kJoystickButton0));

    GameControllerFake::PressPause(controller);
    GameControllerFake::PressPause(controller);
    // Both presses fall between two updates, so this update finds nothing to report.
    EXPECT_FALSE(ControllerFrameKey(kJoystick1Button0));
}

TEST_F(SensorsTests, ControllerElementsBecomeAxesAndButtons)
{
    GameControllerFake::InstallFramework();
    // The order of connection gives the joystick number: this controller is joystick 1 and the
    // next one is joystick 2.
    GCController* const extended = GameControllerFake::Connect(true, true);
    GCController* const plain = GameControllerFake::Connect(false, false);
    extended->extendedGamepad()->leftThumbstick.yAxis.value = 1.0f;
    extended->extendedGamepad()->rightThumbstick.xAxis.value = 0.25f;
    extended->extendedGamepad()->buttonA.value = 0.5f;
    extended->motion()->gravity.z = -1.0;
    plain->gamepad()->dpad.xAxis.value = -1.0f;
    plain->gamepad()->buttonB.value = 1.0f;
    UpdateGameControllers();

    // The thumbstick's y axis is negated on the way in, 1.0 becoming -1.0, while its x axis keeps
    // its sign.
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 1), -1.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 2), 0.25f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 14), 1.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 17), -1.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(2, 0), -1.0f);
    // Button A at 0.5 already counts as held. One press sets both the joystick's own key and the
    // key for any joystick.
    EXPECT_TRUE(m_Input->GetKey(350 + 14)); // joystick 1 button 14
    EXPECT_TRUE(m_Input->GetKey(330 + 14)); // joystick button 14
    EXPECT_TRUE(m_Input->GetKey(370 + 13)); // joystick 2 button 13
    // Button 12 was set on neither controller, so the key for any joystick must stay up.
    EXPECT_FALSE(m_Input->GetKey(330 + 12));

    // Without the framework there are no controllers, only released buttons.
    GameControllerFake::Reset();
    ResetSensorsAndControllers();
    m_Input->ResetFrameInput();
    UpdateGameControllers();
    EXPECT_FALSE(m_Input->GetKey(330 + 14));
}

TEST_F(SensorsTests, HeadingsAndLocationsReachTheReports)
{
    // The stored heading is the reported one plus 0, 180, 90 or 270 degrees for orientations 1, 2,
    // 3 and 4, wrapped at 360. In the last case 300 + 90 = 390 becomes 30.
    const struct
    {
        int orientation;
        double heading;
        float stored;
    } cases[] = {{4, 10.0, 280.0f}, {1, 10.0, 10.0f}, {2, 90.0, 270.0f}, {3, 300.0, 30.0f}};
    for (const auto& test : cases)
    {
        gTestContentOrientation = test.orientation;
        GetLocationServiceDelegate().locationManagerDidUpdateHeading(
            CLHeading{test.heading, test.heading, 1.0, 0.0, 0.0, 5.0});
        EXPECT_EQ(GetSensorReadings().heading.magneticHeading, test.stored) << test.orientation;
        EXPECT_EQ(GetSensorReadings().heading.trueHeading, test.stored) << test.orientation;
    }
    // Reads what the last case left behind, which was delivered in orientation 3.
    EXPECT_EQ(GetSensorReadings().heading.rawY, 1.0f);
    EXPECT_EQ(GetLocationServiceDelegate().headingStatus, LocationServiceDelegate::kRunning);

    const CLLocation locations[] = {{1.0, 10.0, 20.0, 30.0, 5.0, 6.0}, {2.0, 48.5, 9.25, 400.0, 65.0, 10.0}};
    // When several locations arrive together the last one is kept, hence 48.5 and not 10.0.
    GetLocationServiceDelegate().locationManagerDidUpdateLocations(locations, 2);
    EXPECT_EQ(GetSensorReadings().location.latitude, 48.5f);
    EXPECT_EQ(GetSensorReadings().location.timestamp, 2.0);
    GetLocationServiceDelegate().locationManagerDidFailWithError();
    EXPECT_EQ(GetLocationServiceDelegate().locationStatus, LocationServiceDelegate::kFailed);
}

TEST_F(SensorsTests, TwoFingersPressTheFirstTwoMouseButtonsAndLiftingReleasesThem)
{
    // The height matters for the pointer. The fingers' mean is (20, 170) counted from the top, the
    // mouse position counts from the bottom and gives 200 - 170 = 30, and the GUI events keep 170.
    SetScreenSizeFromSurface(100, 200);
    UIView* const view = NewWithLabel<UIView>(MemoryLabel::Default, CGRect{{0.0, 0.0}, {100.0, 200.0}});
    // Publishing reaches the mouse through this hook, so it must be set before the first
    // publication.
    SetTouchPublicationHook(&TouchMouseEmulation);
    std::vector<UITouch*> touches = {UITouch::Create(view, CGPoint{10.0, 150.0}, 1.0),
                                     UITouch::Create(view, CGPoint{30.0, 190.0}, 1.0)};
    ProcessTouches(touches.data(), 2, touches.data(), 2);
    PublishTouchesForFrame();
    EXPECT_TRUE(m_Input->GetKey(323));
    EXPECT_TRUE(m_Input->GetKey(324));
    EXPECT_FALSE(m_Input->GetKey(325));
    // The pointer is the mean of both fingers.
    EXPECT_EQ(m_Input->GetMousePosition(), Vector2f(20.0f, 30.0f));
    GUIEventManager& queue = *GetGUIEventManager();
    ASSERT_EQ(queue.GetCount(), 3); // move, then button 0 and 1 down
    EXPECT_EQ(queue.GetEventAt(0)->type, InputEvent::kMouseMove);
    EXPECT_EQ(queue.GetEventAt(1)->type, InputEvent::kMouseDown);
    EXPECT_EQ(queue.GetEventAt(1)->mousePosition, Vector2f(20.0f, 170.0f));
    EXPECT_EQ(queue.GetEventAt(2)->button, 1);
    // Both are emptied so that the counts and edges below belong to the release alone.
    queue.Clear();
    m_Input->ResetFrameInput();

    // Each finger is moved to where it already is, so only its phase and timestamp change.
    for (UITouch* const touch : touches)
        touch->MoveTo(touch->locationInView(view), UITouchPhaseEnded, 2.0);
    ProcessTouches(touches.data(), 2, touches.data(), 2);
    PublishTouchesForFrame(); // published as ended
    EXPECT_FALSE(m_Input->GetKey(323));
    EXPECT_FALSE(m_Input->GetKey(324));
    EXPECT_TRUE(m_Input->GetKeyUp(323));
    ASSERT_EQ(queue.GetCount(), 4);
    // Each button is released by a pair of events: i = 0 covers events 0 and 1 for button 0, and i
    // = 2 covers events 2 and 3 for button 1. The second of each pair lies far outside the screen.
    for (int i = 0; i < 4; i += 2)
    {
        EXPECT_EQ(queue.GetEventAt(i)->type, InputEvent::kMouseUp);
        EXPECT_EQ(queue.GetEventAt(i)->button, i / 2);
        EXPECT_EQ(queue.GetEventAt(i + 1)->type, InputEvent::kMouseUp);
        EXPECT_EQ(queue.GetEventAt(i + 1)->mousePosition, Vector2f(FLT_MAX, FLT_MAX));
    }

    // The slots are cleared before the touches are released, and the view they were created on
    // goes last.
    ClearTouchSlots();
    for (UITouch* const touch : touches)
        touch->Release();
    UIView::Destroy(view);
    ResetScreenStateIPhone();
}
TEST_F(SensorsTests, HardwareKeysBecomeKeyDownAndKeyUpGUIEvents)
{
    PlatformHardwareKeys::Post(HardwareKeyEvent{97, 'A', 1, true});
    PlatformHardwareKeys::Post(HardwareKeyEvent{97, 0, 1, false});
    // Moves the waiting platform events into the GUI queue in the order they were posted, and
    // leaves the platform's queue empty so that a second call would not repeat them.
    QueueHardwareKeys();
    GUIEventManager& queue = *GetGUIEventManager();
    ASSERT_EQ(queue.GetCount(), 2);
    EXPECT_EQ(queue.GetEventAt(0)->type, InputEvent::kKeyDown);
    EXPECT_EQ(queue.GetEventAt(0)->keyCode, 97);
    EXPECT_EQ(queue.GetEventAt(0)->character, 'A');
    EXPECT_EQ(queue.GetEventAt(0)->modifiers, 1);
    EXPECT_EQ(queue.GetEventAt(0)->displayIndex, 0);
    EXPECT_EQ(queue.GetEventAt(1)->type, InputEvent::kKeyUp);
    EXPECT_EQ(PlatformHardwareKeys::GetCount(), 0);
    queue.Clear();
}
} // namespace
