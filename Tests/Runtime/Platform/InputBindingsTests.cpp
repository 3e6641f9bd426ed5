#include <gtest/gtest.h>

#include "Tests/Support/ManagedExceptionCapture.h"

#include <string>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Input/Input.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/UIKit/Touch.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Platform/InputBindings.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Screen/ScreenManagerIPhone.h"

using DerozEngine::Input;
using DerozEngine::KeyCode;

namespace
{
// Scripts' Input over a real input manager and touch table.
class InputBindingsTests : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        ManagerContext::InitializeClassIDs();
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterInputBindings();
        m_Input = static_cast<InputManager*>(
            Object::CreateByClassID(InputManager::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow));
        ASSERT_TRUE(SetManagerInContext(kInputManager, m_Input));
        ResetTouchInput();
    }

    void TearDown() override
    {
        ReleaseTouchInput();
        SetManagerInContext(kInputManager, nullptr);
        ObjectModelTest::TearDown();
    }

    void RegisterClasses() override { RegisterAllClasses(); }

    static std::string RaisedBy(void (*body)())
    {
        const System::Exception* const exception = RaisedManagedException(body);
        if (exception == nullptr)
            return "nothing";
        return std::string(exception->GetManagedClass()->name) + ": " + ManagedExceptionMessage(exception);
    }

    InputManager* m_Input = nullptr;
};

TEST_F(InputBindingsTests, KeyCodesOutsideTheTableAndMouseButtonsAboveSixRaise)
{
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_EQ(RaisedBy([] { Input::GetKeyInt(570); }), "ArgumentException: Invalid KeyCode enum.");
    EXPECT_EQ(RaisedBy([] { Input::GetKeyDownInt(-1); }), "ArgumentException: Invalid KeyCode enum.");
    EXPECT_EQ(RaisedBy([] { Input::GetMouseButton(7); }), "ArgumentException: Invalid mouse button index.");
    EXPECT_EQ(RaisedBy([] { Input::GetMouseButtonUp(-1); }), "ArgumentException: Invalid mouse button index.");
    EXPECT_EQ(RaisedBy([] { Input::GetAxisRaw(nullptr); }), "NullReferenceException: (null)");
    EXPECT_FALSE(Input::GetKeyInt(569));
}

TEST_F(InputBindingsTests, AKeyPressedAndReleasedInOneFrameReadsDownForThatFrame)
{
    m_Input->SetKeyState(32, true);
    m_Input->SetKeyState(32, false);
    m_Input->SetKeyState(324, true);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));

    m_Input->ResetFrameInput();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    m_Input->SetKeyState(324, false);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputBindingsTests, AxesOfOneNameAnswerTheLargestMagnitude)
{
    m_Input->RemoveAllAxes();
    for (const float value : {0.5f, -1.0f, 1.0f})
    {
        InputAxis axis("Horizontal");
        axis.type = InputAxis::kJoystickAxis;
        axis.value = value;
        m_Input->AddAxis(axis);
    }
    // -1 and 1 tie: the earlier wins.
    EXPECT_EQ(Input::GetAxisRaw(System::String::NewUtf8("Horizontal")), -1.0f);
    EXPECT_EQ(Input::GetAxisRaw(System::String::NewUtf8("Nothing")), 0.0f);
    EXPECT_FALSE(Input::GetButtonDown(System::String::NewUtf8("Nothing")));
}

TEST_F(InputBindingsTests, MouseAndCompositionStateRoundTrip)
{
    m_Input->SetMousePosition(Vector2f(3.0f, 4.0f));
    m_Input->SetScrollDelta(Vector2f(0.0f, -2.0f));
    const DerozEngine::Vector3 position = Input::get_mousePosition();
    EXPECT_EQ(position.x, 3.0f);
    EXPECT_EQ(position.y, 4.0f);
    EXPECT_EQ(position.z, 0.0f);
    EXPECT_EQ(Input::get_mouseScrollDelta().y, -2.0f);
    EXPECT_FALSE(Input::get_mousePresent());

    m_Input->SetCompositionString("ka");
    char text[16];
    ManagedStringToUtf8(Input::get_compositionString(), text, sizeof(text));
    EXPECT_STREQ(text, "ka");
    Input::set_compositionCursorPos(DerozEngine::Vector2{7.0f, 8.0f});
    EXPECT_EQ(m_Input->GetCompositionCursorPosition(), Vector2f(7.0f, 8.0f));
    Input::set_imeCompositionMode(DerozEngine::IMECompositionMode::On);
    EXPECT_EQ(m_Input->GetIMECompositionMode(), 1);
}

TEST_F(InputBindingsTests, TouchesAreThePublishedRecordsAndIndicesAreChecked)
{
    SetScreenSizeFromSurface(100, 200);
    UIView* const view = NewWithLabel<UIView>(MemoryLabel::Default, CGRect{{0.0, 0.0}, {50.0, 100.0}});
    UITouch* const touch = UITouch::Create(view, CGPoint{25.0, 25.0}, 2.0);
    ProcessTouches(&touch, 1, &touch, 1);
    PublishTouchesForFrame();

    ASSERT_EQ(Input::get_touchCount(), 1);
    const DerozEngine::Touch record = Input::GetTouch(0);
    EXPECT_EQ(record.fingerId(), 0);
    EXPECT_EQ(record.phase(), DerozEngine::TouchPhase::Began);
    EXPECT_EQ(record.position().x, 50.0f);
    EXPECT_EQ(record.position().y, 150.0f);
    EXPECT_EQ(record.rawPosition().x, 25.0f);
    EXPECT_EQ(record.pressure(), 1.0f);
    EXPECT_EQ(RaisedBy([] { Input::GetTouch(Input::get_touchCount()); }), "ArgumentException: Index out of bounds.");
    EXPECT_EQ(RaisedBy([] { Input::GetTouch(-1); }), "ArgumentException: Index out of bounds.");
    EXPECT_TRUE(Input::get_touchSupported());

    ClearTouchSlots();
    touch->Release();
    UIView::Destroy(view);
    ResetScreenStateIPhone();
}
} // namespace
