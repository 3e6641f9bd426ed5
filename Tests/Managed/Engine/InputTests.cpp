#include <gtest/gtest.h>

#include "Tests/Support/ManagedExceptionCapture.h"

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Input/Input.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"

using DerozEngine::Input;

namespace
{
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
} // namespace
