#include <gtest/gtest.h>

#include "Tests/Support/ManagedExceptionCapture.h"

#include "Managed/Engine/DerozEngineImage.h"
#include "Managed/Engine/GUILayoutItem.h"
#include "Managed/Engine/Input.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"

using DerozEngine::GUIWrappedTextSizer;
using DerozEngine::Input;

namespace
{
// A style that measures every content 40 to 120 wide and 2 per unit of width high.
class MeasuringStyle final : public DerozEngine::GUIStyle
{
    DEROZ_MANAGED_CLASS()

public:
    void CalcMinMaxWidth(DerozEngine::GUIContent*, float* minWidth, float* maxWidth) override
    {
        *minWidth = 40.0f;
        *maxWidth = 120.0f;
    }
    float CalcHeight(DerozEngine::GUIContent*, const float width) override { return width * 2.0f; }
};

class ManagedInputTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
    }
};

// Fills only the finger of touch 0: a record the caller did not zero would
// keep what an earlier call left in it.
void PartialGetTouch(const int index, DerozEngine::Touch* touch)
{
    if (index == 0)
    {
        touch->m_FingerId = 5;
        touch->m_TapCount = 3;
    }
}

TEST_F(ManagedInputTests, GetTouchHandsBackAFreshRecordEachCall)
{
    RegisterInternalCall("DerozEngine.Input::INTERNAL_CALL_GetTouch", &PartialGetTouch);
    const DerozEngine::Touch first = Input::GetTouch(0);
    EXPECT_EQ(first.fingerId(), 5);
    EXPECT_EQ(first.tapCount(), 3);
    const DerozEngine::Touch second = Input::GetTouch(1);
    EXPECT_EQ(second.fingerId(), 0);
    EXPECT_EQ(second.tapCount(), 0);
    // Answered without the engine.
    EXPECT_TRUE(Input::get_touchSupported());
}

TEST_F(ManagedInputTests, WrappedTextTakesOnlyTheSizesNotAlreadyFixed)
{
    MeasuringStyle* const style = ManagedNew<MeasuringStyle>();
    GUIWrappedTextSizer* const sizer = GUIWrappedTextSizer::New(nullptr, style, 12.0f, 0.0f);
    sizer->minWidth = 64.0f;
    sizer->rect.m_Width = 30.0f;
    sizer->CalcWidth();
    EXPECT_EQ(sizer->minWidth, 64.0f);
    EXPECT_EQ(sizer->maxWidth, 120.0f);
    sizer->CalcHeight();
    EXPECT_EQ(sizer->minHeight, 12.0f);
    EXPECT_EQ(sizer->maxHeight, 60.0f);

    // Both heights forced: nothing is measured, not even without a style.
    GUIWrappedTextSizer* const forced = GUIWrappedTextSizer::New(nullptr, nullptr, 12.0f, 24.0f);
    forced->CalcHeight();
    EXPECT_EQ(forced->minHeight, 0.0f);
    const System::Exception* const raised = RaisedManagedException([forced] { forced->CalcWidth(); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
}
} // namespace
