/*
 * Checks how key names map to codes, how keys, joysticks and mouse movement turn into axis values
 * over time, and how axes are written and read back. The fixture puts a time manager and an input
 * manager into their context slots and drives both from a fake clock at 0.05 s a frame. A test
 * sets device state, then calls Frame to advance the time and process the input, and EndFrame to
 * drop what lasts for one frame only. Results that live for a single frame are therefore read
 * between the two calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyCodes.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"

namespace
{
// The time manager takes its clock as a plain function, so the value returned has to live outside
// the fixture.
double gInputClock = 0.0;

double FakeInputClock()
{
    return gInputClock;
}

// An older stored layout: each axis has only a name and a positive key.
struct StoredAxis
{
    std::string m_Name = "Dash";
    std::string positiveButton = "left shift";
    // The converting read pairs stored fields with the real ones by the names in the type tree, so
    // the names here are spelt as the real axis spells them.
    static const char* GetTypeString() { return "InputAxis"; }
    template <class T>
    void Transfer(T& transfer)
    {
        TRANSFER(m_Name);
        TRANSFER(positiveButton);
    }
};

struct StoredManager
{
    std::vector<StoredAxis> m_Axes = {StoredAxis()};
    static const char* GetTypeString() { return "InputManager"; }
    template <class T>
    void Transfer(T& transfer)
    {
        TRANSFER(m_Axes);
    }
};

// The first two push the Horizontal axis towards 1 and -1; the third triggers both Jump and
// Submit.
constexpr int kRight = 275;
constexpr int kLeft = 276;
constexpr int kSpace = 32;

// The time and input managers in their context slots; frames of the player
// loop's input steps on a clock the test steps.
class InputManagerTests : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        ManagerContext::InitializeClassIDs();
        gInputClock = 10.0;
        m_Time = static_cast<TimeManager*>(Create(TimeManager::kClassID));
        m_Input = static_cast<InputManager*>(Create(InputManager::kClassID));
        ASSERT_TRUE(SetManagerInContext(kTimeManager, m_Time));
        ASSERT_TRUE(SetManagerInContext(kInputManager, m_Input));
        // Installed before ResetTime, so that time starts from the fake clock's 10 s. The two
        // updates, 0.05 s apart, put the first frames behind the test before it begins.
        m_Time->SetClock(&FakeInputClock);
        m_Time->ResetTime(true);
        m_Time->Update();
        gInputClock += 0.05;
        m_Time->Update();
    }

    void TearDown() override
    {
        // Emptied before the base tear-down, so the context keeps no pointer to a manager of a
        // finished test.
        SetManagerInContext(kTimeManager, nullptr);
        SetManagerInContext(kInputManager, nullptr);
        ObjectModelTest::TearDown();
    }

    void RegisterClasses() override { RegisterAllClasses(); }

    static Object* Create(const int32_t classID)
    {
        return Object::CreateByClassID(classID, 0, MemoryLabel::Manager, CreationMode::RegisterNow);
    }

    // One frame of 0.05 s: time, input processing, then the end-of-frame reset.
    // Platform events for the frame come before it.
    void Frame()
    {
        gInputClock += 0.05;
        // Time goes first, so that ProcessInput ramps the axes by this frame's 0.05 s.
        m_Time->Update();
        m_Input->ProcessInput();
    }
    void EndFrame() { m_Input->ResetFrameInput(); }
    void Frames(const int count)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            Frame();
            EndFrame();
        }
    }

    TimeManager* m_Time = nullptr;
    InputManager* m_Input = nullptr;
};
} // namespace

TEST(KeyCodeTests, NamesFollowTheTableBothWays)
{
    struct Case
    {
        const char* name;
        int code;
    };
    // Many rows sit at the ends of a range. Button n of joystick j has the code 330 + 20 * j + n,
    // so button 19 of joystick 11 is 330 + 220 + 19 = 569.
    const Case cases[] = {
        {"backspace", 8},
        {"!", 33},
        {"@", 64},
        {"\\", 92},
        {"z", 122},
        {"world 0", 160},
        {"world 95", 255},
        {"[0]", 256},
        {"[+]", 270},
        {"equals", 272},
        {"page down", 281},
        {"f1", 282},
        {"f15", 296},
        {"numlock", 300},
        {"undo", 322},
        {"mouse 0", 323},
        {"mouse 6", 329},
        {"joystick button 0", 330},
        {"joystick button 19", 349},
        {"joystick 1 button 0", 350},
        {"joystick 11 button 19", 569},
        {"left ctrl", 306},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(NameToKeyCode(c.name), c.code) << c.name;
        EXPECT_STREQ(KeyCodeToName(c.code), c.name);
    }
    // Names are matched with their case, and 0 is the answer for whatever the table lacks, the
    // empty name and null included.
    for (const char* unknown : {"", "%", "Mouse 0", "joystick 12 button 0", "f16"})
        EXPECT_EQ(NameToKeyCode(unknown), 0) << unknown;
    EXPECT_EQ(NameToKeyCode(nullptr), 0);
    // 37 is the character code of the percent sign, refused as a name above; 570 is one past the
    // last joystick button.
    for (const int nameless : {0, 37, 128, 297, 570, -1})
        EXPECT_STREQ(KeyCodeToName(nameless), "") << nameless;
}

TEST_F(InputManagerTests, TheEighteenDefaultAxes)
{
    const InputManager::AxisList& axes = m_Input->GetAxes();
    ASSERT_EQ(axes.size(), 18u);
    EXPECT_EQ(std::string(axes[0].GetName().c_str()), "Horizontal");
    // From here on these are samples from the list: a key axis at 0, a mouse axis at 8, a joystick
    // axis at 10 and the last entry at 17.
    EXPECT_EQ(axes[0].altNegativeKey, NameToKeyCode("a"));
    EXPECT_TRUE(axes[0].snap);
    EXPECT_EQ(axes[2].gravity, 1000.0f);
    EXPECT_EQ(axes[8].type, InputAxis::kMouseMovement);
    EXPECT_EQ(axes[8].axis, 2);
    EXPECT_EQ(axes[10].type, InputAxis::kJoystickAxis);
    EXPECT_TRUE(axes[10].invert);
    EXPECT_EQ(axes[10].dead, 0.19f);
    EXPECT_EQ(std::string(axes[17].GetName().c_str()), "Cancel");
    // Joystick button 1, as 330 + 1.
    EXPECT_EQ(axes[17].altPositiveKey, 331);
}

TEST_F(InputManagerTests, AHeldKeyRampsTheAxisUpAndGravityBringsItBack)
{
    m_Input->SetKeyState(kRight, true);
    Frames(4);
    // The axis climbs by 3 per second: 4 frames * 0.05 s * 3 = 0.6. The raw value does not ramp
    // and is 1 at once.
    EXPECT_NEAR(m_Input->GetAxis("Horizontal"), 0.6f, 1e-5f);
    EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), 1.0f);

    Frames(3); // 0.35 s: past 1/3 s
    // Seven steps of 0.15 would give 1.05; the value is held at 1, which is why it can be compared
    // exactly.
    EXPECT_EQ(m_Input->GetAxis("Horizontal"), 1.0f);

    m_Input->SetKeyState(kRight, false);
    // The fall has the same rate: six frames leave 1 - 6 * 0.15 = 0.1, and the seventh would pass
    // 0 but stops there.
    Frames(6);
    EXPECT_GT(m_Input->GetAxis("Horizontal"), 0.0f);
    Frames(1); // within 1/3 s of the release
    EXPECT_EQ(m_Input->GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputManagerTests, TheOppositeKeySnapsTheAxisToZeroFirst)
{
    m_Input->SetKeyState(kRight, true);
    Frames(2);
    ASSERT_GT(m_Input->GetAxis("Horizontal"), 0.0f);

    m_Input->SetKeyState(kRight, false);
    m_Input->SetKeyState(kLeft, true);
    // The axis stood at 0.3. The frame of the turn only snaps it to 0, though the raw value is
    // already -1, and the next frame takes the first step of 0.15 downwards.
    Frames(1);
    EXPECT_EQ(m_Input->GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), -1.0f);
    Frames(1);
    EXPECT_NEAR(m_Input->GetAxis("Horizontal"), -0.15f, 1e-5f);

    // Both directions: the value holds.
    m_Input->SetKeyState(kRight, true);
    Frames(1);
    EXPECT_NEAR(m_Input->GetAxis("Horizontal"), -0.15f, 1e-5f);
    // The raw value does not hold: the two directions cancel out to 0.
    EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputManagerTests, AKeyPressedAndReleasedWithinOneFrameCountsForThatFrame)
{
    m_Input->SetKeyState(kRight, true);
    // The release arrives before any frame has run. The press is remembered until ResetFrameInput,
    // so a tap shorter than a frame is not lost and still moves the axis by one step.
    m_Input->SetKeyState(kRight, false);
    Frame();
    EXPECT_NEAR(m_Input->GetAxis("Horizontal"), 0.15f, 1e-5f);
    EXPECT_TRUE(m_Input->GetKey(kRight));
    EXPECT_TRUE(m_Input->GetKeyDown(kRight));
    EXPECT_TRUE(m_Input->GetKeyUp(kRight));
    EndFrame();
    EXPECT_FALSE(m_Input->GetKey(kRight));
    EXPECT_FALSE(m_Input->GetKeyUp(kRight));
}

TEST_F(InputManagerTests, ButtonDownLastsOneFrame)
{
    m_Input->SetKeyState(kSpace, true);
    Frame();
    EXPECT_TRUE(m_Input->GetButtonDown("Jump"));
    EXPECT_TRUE(m_Input->GetButtonDown("Submit")); // space is Submit's alternative too
    EXPECT_FALSE(m_Input->GetButtonDown("Fire1"));
    EndFrame();
    // No new key event comes for this frame: the key still counts as held, but its press ended
    // with the frame before.
    Frame();
    EXPECT_TRUE(m_Input->GetKey(kSpace));
    EXPECT_FALSE(m_Input->GetButtonDown("Jump"));
}

TEST_F(InputManagerTests, KeyCodesOutsideTheTableAreRefused)
{
    // Valid codes run from 0 to kKeyCodeCount - 1. One past the end, a negative code and one far
    // outside must change nothing and read as false.
    m_Input->SetKeyState(kKeyCodeCount, true);
    m_Input->SetKeyState(-1, true);
    m_Input->SetKeyState(100000, false);
    EXPECT_FALSE(m_Input->GetKey(kKeyCodeCount));
    EXPECT_FALSE(m_Input->GetKeyDown(-1));
    EXPECT_FALSE(m_Input->GetKeyUp(100000));
    // The last code of the table works.
    m_Input->SetKeyState(kKeyCodeCount - 1, true);
    EXPECT_TRUE(m_Input->GetKeyDown(kKeyCodeCount - 1));

    // Both limits are exclusive: the first call is out of range by its joystick, the second by its
    // axis. Reading outside the range gives 0.
    m_Input->SetJoystickAxis(InputManager::kJoystickCount, 0, 1.0f);
    m_Input->SetJoystickAxis(1, InputManager::kJoystickAxisCount, 1.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, InputManager::kJoystickAxisCount), 0.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(-1, 0), 0.0f);
}

TEST_F(InputManagerTests, JoysticksCombineAndPassTheDeadZone)
{
    struct Case
    {
        float first, second;
        float expected;
    };
    // The stick with the larger magnitude counts: -2 beats 0.3 and is held at -1. Up to and
    // including 0.19 the result is 0, and beyond that the remainder is rescaled so that a full
    // push still gives (1 - 0.19) / 0.81 = 1.
    const Case cases[] = {
        {0.19f, 0.0f, 0.0f},  {-0.1f, 0.15f, 0.0f}, {1.0f, 0.0f, 1.0f},
        {0.3f, -2.0f, -1.0f}, {0.595f, 0.2f, 0.5f}, // (0.595 - 0.19) / 0.81
    };
    for (const Case& c : cases)
    {
        m_Input->SetJoystickAxis(1, 0, c.first);
        m_Input->SetJoystickAxis(2, 0, c.second);
        Frames(1);
        EXPECT_NEAR(m_Input->GetAxis("Horizontal"), c.expected, 1e-6f) << c.first << " " << c.second;
        // Vertical (joystick axis 1) is inverted.
        m_Input->SetJoystickAxis(3, 1, 1.0f);
        Frames(1);
        EXPECT_EQ(m_Input->GetAxis("Vertical"), -1.0f);
        m_Input->SetJoystickAxis(3, 1, 0.0f);
    }
}

TEST_F(InputManagerTests, AxesSharingANameAnswerTheLargestMagnitude)
{
    // Clears the default axes, so the three added here are the whole list.
    m_Input->RemoveAllAxes();
    for (const int joystick : {1, 2, 3})
    {
        InputAxis axis("Throttle");
        axis.type = InputAxis::kJoystickAxis;
        axis.joyNum = joystick;
        // No dead zone and a sensitivity of 1 pass the stick's value through unchanged, which
        // allows the exact comparisons below.
        axis.dead = 0.0f;
        axis.sensitivity = 1.0f;
        m_Input->AddAxis(axis);
    }
    m_Input->SetJoystickAxis(1, 0, 0.5f);
    m_Input->SetJoystickAxis(2, 0, -0.75f);
    m_Input->SetJoystickAxis(3, 0, 0.75f); // a tie: the earlier axis wins
    Frames(1);
    // -0.75 replaces 0.5, and the later 0.75 does not replace an equal magnitude. A name that no
    // axis has reads as 0.
    EXPECT_EQ(m_Input->GetAxisRaw("Throttle"), -0.75f);
    EXPECT_EQ(m_Input->GetAxisRaw("Brake"), 0.0f);

    // Two Fire1 buttons: whichever is pressed answers.
    m_Input->Reset();
    // Reset has brought back the default axes that were removed above, both Fire1 entries among
    // them.
    m_Input->SetKeyState(NameToKeyCode("joystick button 0"), true);
    Frame();
    EXPECT_EQ(m_Input->GetAxisRaw("Fire1"), 1.0f);
    EXPECT_TRUE(m_Input->GetButtonDown("Fire1"));
}

TEST_F(InputManagerTests, MouseAxesScaleTheFramesMovement)
{
    m_Input->SetMouseDelta(Vector2f(20.0f, -10.0f));
    m_Input->SetScrollDelta(Vector2f(0.0f, 3.0f));
    Frame();
    // Movement is multiplied by 0.1, so 20 gives 2: mouse axes are neither ramped nor limited to
    // 1, and the raw value is scaled in the same way.
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(m_Input->GetAxisRaw("Mouse Y"), -1.0f);
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Mouse ScrollWheel"), 0.3f);
    EndFrame();
    Frame();
    // Movement belongs to one frame, so without a new delta the axis is back at 0 at once, with no
    // gravity.
    EXPECT_EQ(m_Input->GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputManagerTests, ResettingTheInputStateForgetsEverything)
{
    m_Input->SetKeyState(kRight, true);
    m_Input->SetJoystickAxis(4, 2, 0.7f);
    Frames(2);
    // This call does the clearing: the held key, the stick and the partly ramped axis value are
    // gone without another frame.
    m_Input->CheckConsistency();
    EXPECT_FALSE(m_Input->GetKey(kRight));
    EXPECT_EQ(m_Input->GetJoystickAxis(4, 2), 0.0f);
    EXPECT_EQ(m_Input->GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputManagerTests, AxesAreSerializedWithTheirKeysByName)
{
    const std::vector<uint8_t> bytes = WriteObject(*m_Input);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("left ctrl"), std::string::npos);
    EXPECT_NE(text.find("joystick button 1"), std::string::npos);
    EXPECT_EQ(bytes.size() % 4, 0u);

    InputManager* const copy = static_cast<InputManager*>(Create(InputManager::kClassID));
    // A new manager already has the 18 default axes. Without emptying it, the size check below
    // would pass even if nothing had been read.
    copy->RemoveAllAxes();
    // The returned count must equal the size, so the read neither leaves bytes over nor runs past
    // the end.
    EXPECT_EQ(ReadObject<BinaryReadTransfer>(bytes, *copy), bytes.size());
    ASSERT_EQ(copy->GetAxes().size(), 18u);
    for (size_t index = 0; index < 18; ++index)
    {
        const InputAxis& expected = m_Input->GetAxes()[index];
        const InputAxis& read = copy->GetAxes()[index];
        EXPECT_EQ(std::string(read.GetName().c_str()), expected.GetName().c_str());
        // The hash has to be in step with the name after a read.
        EXPECT_EQ(read.GetNameHash(), expected.GetNameHash());
        EXPECT_EQ(read.positiveKey, expected.positiveKey) << index;
        EXPECT_EQ(read.altPositiveKey, expected.altPositiveKey) << index;
        EXPECT_EQ(read.negativeKey, expected.negativeKey) << index;
        EXPECT_EQ(read.sensitivity, expected.sensitivity) << index;
        EXPECT_EQ(read.snap, expected.snap) << index;
        EXPECT_EQ(read.invert, expected.invert) << index;
        EXPECT_EQ(read.type, expected.type) << index;
        EXPECT_EQ(read.axis, expected.axis) << index;
    }
    // Writing the copy again also covers fields that the loop does not compare, such as gravity
    // and dead.
    EXPECT_EQ(WriteObject(*copy), bytes);
}

TEST_F(InputManagerTests, TheAxisTypeTreeAndTheConvertingRead)
{
    TypeTree tree;
    BuildObjectTypeTree(*m_Input, tree);
    const std::string dump = DumpTypeTree(tree);
    // Each expected text is a full line with its newline, so a change in a field's type, name or
    // any of its numbers makes the search fail.
    EXPECT_NE(dump.find("InputAxis data -1 4 0 3 0x8000\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("string negativeButton -1 17 0 1 0x8800\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("float gravity 4 33 0 1 0x0\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("float sensitivity 4 35 0 1 0x800\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("bool invert 1 37 0 1 0x4000\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("int type 4 38 0 1 0x800\n"), std::string::npos) << dump;

    // A stored layout with only the name and the positive key: the rest keeps
    // the new-axis defaults.
    TypeTree stored;
    std::vector<uint8_t> bytes;
    {
        StoredManager manager;
        // Tree and bytes are made from the same object, because the tree tells the converting read
        // how the bytes are laid out.
        BuildTypeTree(manager, stored);
        bytes = WriteBinary(manager);
    }
    ReadObjectConverted(stored, bytes, *m_Input);
    ASSERT_EQ(m_Input->GetAxes().size(), 1u);
    const InputAxis& axis = m_Input->GetAxes()[0];
    EXPECT_EQ(std::string(axis.GetName().c_str()), "Dash");
    // The code for left shift, translated from the stored name. The negative key was not stored
    // and stays 0, meaning no key.
    EXPECT_EQ(axis.positiveKey, 304);
    EXPECT_EQ(axis.negativeKey, 0);
    EXPECT_EQ(axis.dead, 0.001f);
    // Shows that the axis was made anew and took nothing from the default Horizontal axis that
    // stood at index 0, which climbs at 3 per second.
    EXPECT_EQ(axis.sensitivity, 0.1f);

    m_Input->SetKeyState(304, true);
    Frame();
    EXPECT_TRUE(m_Input->GetButtonDown("Dash"));

    // A stored layout without the list keeps the axes there are.
    m_Input->Reset();
    TypeTree empty;
    {
        TypeTreeBuildTransfer build(empty, kTransferOptionsNone);
        // Beginning and ending the root with nothing between gives a tree without fields, which
        // matches the empty byte list read below.
        build.BeginTransfer(CommonString::kBase, "InputManager", nullptr, kNoTransferMetaFlags);
        build.EndTransfer();
    }
    ReadObjectConverted(empty, {}, *m_Input);
    // These are the 18 axes restored by Reset. A list missing from the stored layout is not
    // treated as an empty one.
    EXPECT_EQ(m_Input->GetAxes().size(), 18u);
}
